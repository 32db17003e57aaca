// The per-document tables kept in the settings as zlib-packed binary values:
// the writing data (a fixed-size record per document) and the e-book
// metadata (a block per document). Paths are in the stored path form and
// front-coded against the previous entry.
#include <zlib.h>

#include <cstring>

#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/OptionsPaths.h"

namespace {

// A damaged or hostile blob must not make us allocate without bound.
constexpr size_t kMaxUnpackedSize = 64u << 20;
constexpr size_t kMaxFrontShared = 18;

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    uLongf size = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK) return {};
    out.resize(size);
    return out;
}

// Empty on any damage.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& data) {
    if (data.empty()) return {};
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    std::vector<uint8_t> out;
    uint8_t buf[16384];
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        if (out.size() > kMaxUnpackedSize) { rc = Z_DATA_ERROR; break; }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) { rc = Z_DATA_ERROR; break; }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    return out;
}

// Front coding: a text sharing n > 1 leading characters with the previous
// one becomes the character 13 + n and the rest.
std::string FrontCode(const std::string& text, const std::string& previous) {
    size_t n = 0;
    while (n < kMaxFrontShared && n < text.size() && n < previous.size() && text[n] == previous[n]) ++n;
    if (n <= 1) return text;
    return std::string(1, char(13 + n)) + text.substr(n);
}

std::string FrontExpand(const std::string& text, const std::string& previous) {
    if (text.empty()) return text;
    unsigned char c = uint8_t(text[0]);
    if (c < 14 || c > 31) return text;
    size_t n = std::min<size_t>(c - 13, previous.size());
    return previous.substr(0, n) + text.substr(1);
}

struct Reader {
    const std::vector<uint8_t>& d;
    size_t pos = 0;
    bool ok = true;
    bool Has(size_t n) const { return ok && d.size() - pos >= n; }
    uint8_t U8() { if (!Has(1)) { ok = false; return 0; } return d[pos++]; }
    uint32_t U32() {
        if (!Has(4)) { ok = false; return 0; }
        uint32_t v = uint32_t(d[pos]) | uint32_t(d[pos + 1]) << 8 | uint32_t(d[pos + 2]) << 16 | uint32_t(d[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    uint16_t U16() {
        if (!Has(2)) { ok = false; return 0; }
        uint16_t v = uint16_t(d[pos] | d[pos + 1] << 8);
        pos += 2;
        return v;
    }
    std::string Text(size_t n) {
        if (!Has(n)) { ok = false; return {}; }
        std::string s(reinterpret_cast<const char*>(d.data() + pos), n);
        pos += n;
        return s;
    }
};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The path's entry text, or false when it cannot be stored (a byte holds its length).
bool PathEntry(const std::string& path, std::string& previous, std::string& entry) {
    std::string stored = EncodeStoredPath(path);
    entry = FrontCode(stored, previous);
    if (entry.empty() || entry.size() > 255) return false;
    previous = stored;
    return true;
}

} // namespace

std::vector<uint8_t> PackWritingData(const std::map<std::string, TWritingRecord>& table) {
    if (table.empty()) return {};
    std::vector<uint8_t> raw = {12, 0};
    std::string previous, entry;
    for (const auto& [path, rec] : table) {
        if (!PathEntry(path, previous, entry)) continue;
        raw.push_back(uint8_t(entry.size()));
        raw.insert(raw.end(), entry.begin(), entry.end());
        raw.insert(raw.end(), rec.begin(), rec.end());
    }
    return Deflate(raw);
}

std::map<std::string, TWritingRecord> UnpackWritingData(const std::vector<uint8_t>& blob) {
    std::map<std::string, TWritingRecord> table;
    std::vector<uint8_t> raw = Inflate(blob);
    Reader r{raw};
    const size_t recordLength = r.U16();
    if (!r.ok || recordLength == 0) return table;
    std::string previous;
    while (r.ok && r.pos < raw.size()) {
        std::string stored = FrontExpand(r.Text(r.U8()), previous);
        std::string rec = r.Text(recordLength);
        if (!r.ok) break;
        previous = stored;
        TWritingRecord record{};
        std::memcpy(record.data(), rec.data(), std::min(rec.size(), record.size()));
        table[DecodeStoredPath(stored)] = record;
    }
    return table;
}

std::vector<uint8_t> PackEbookMeta(const std::map<std::string, std::vector<uint8_t>>& table) {
    if (table.empty()) return {};
    std::vector<uint8_t> raw;
    std::string previous, entry;
    for (const auto& [path, data] : table) {
        if (!PathEntry(path, previous, entry)) continue;
        raw.push_back(uint8_t(entry.size()));
        raw.insert(raw.end(), entry.begin(), entry.end());
        PutU32(raw, uint32_t(data.size()));
        raw.insert(raw.end(), data.begin(), data.end());
    }
    return Deflate(raw);
}

std::map<std::string, std::vector<uint8_t>> UnpackEbookMeta(const std::vector<uint8_t>& blob) {
    std::map<std::string, std::vector<uint8_t>> table;
    std::vector<uint8_t> raw = Inflate(blob);
    Reader r{raw};
    std::string previous;
    while (r.ok && r.pos < raw.size()) {
        std::string stored = FrontExpand(r.Text(r.U8()), previous);
        uint32_t n = r.U32();
        std::string data = r.Text(n);
        if (!r.ok) break;
        previous = stored;
        table[DecodeStoredPath(stored)] = std::vector<uint8_t>(data.begin(), data.end());
    }
    return table;
}
