#include "proofing/SpellcheckLexicon.h"

#include "platform/system/AtomicFile.h"
#include "platform/text/WordCollation.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Far beyond any real word list; keeps a hostile header from asking for
// gigabytes before a single byte of it has been checked.
constexpr int64_t kMaxLexiconBytes = 256 << 20;
constexpr int64_t kMaxLexiconWords = 16 << 20;
// deflate cannot expand data more than about 1032 to 1.
constexpr int64_t kMaxInflateRatio = 1100;

uint32_t Le32(const char* p) {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

bool Fail(std::string* error, const char* why, TSpellcheckLexicon& lex) {
    if (error) *error = why;
    lex.WordCount = 0;
    lex.BlockSize = 0;
    lex.WordStarts.clear();
    lex.Block.clear();
    lex.Alphabet.clear();
    lex.FirstIndex.fill(kNoLexiconIndex);
    lex.LastIndex.fill(kNoLexiconIndex);
    return false;
}

// Inflates exactly `rawSize` bytes; anything shorter, longer or broken fails.
bool InflateExactly(std::string_view in, size_t rawSize, std::string& out) {
    out.assign(rawSize, '\0');
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(rawSize);
    int rc = Z_OK;
    while (rc == Z_OK && zs.avail_out > 0) rc = inflate(&zs, Z_NO_FLUSH);
    bool ok = false;
    if (rc == Z_STREAM_END) {
        ok = zs.avail_out == 0;
    } else if (rc == Z_OK || rc == Z_BUF_ERROR) {
        // The buffer is full: the stream must end here, with nothing more.
        if (zs.avail_out == 0) {
            char extra = 0;
            zs.next_out = reinterpret_cast<Bytef*>(&extra);
            zs.avail_out = 1;
            int r2 = inflate(&zs, Z_NO_FLUSH);
            ok = r2 == Z_STREAM_END && zs.avail_out == 1;
        }
    }
    inflateEnd(&zs);
    return ok;
}

} // namespace

std::string_view TSpellcheckLexicon::WordText(int32_t i) const {
    if (i < 0 || i >= WordCount || static_cast<size_t>(i) + 1 >= WordStarts.size()) return {};
    const char* p = Block.data() + WordStarts[static_cast<size_t>(i)];
    return std::string_view(p, std::strlen(p));  // Block always ends in NULs
}

bool TSpellcheckLexicon::HasTail(int32_t i) const {
    if (i < 0 || i >= WordCount) return false;
    size_t span = WordStarts[static_cast<size_t>(i) + 1] - WordStarts[static_cast<size_t>(i)];
    return span > WordText(i).size() + 1;
}

std::vector<std::string> TSpellcheckLexicon::TailCorrections(int32_t i) const {
    std::vector<std::string> out;
    if (!HasTail(i)) return out;
    size_t from = WordStarts[static_cast<size_t>(i)] + WordText(i).size() + 1;
    size_t end = WordStarts[static_cast<size_t>(i) + 1];
    while (from < end) {
        const char* p = Block.data() + from;
        size_t n = strnlen(p, end - from);
        if (n) out.emplace_back(p, n);
        from += n + 1;
    }
    return out;
}

std::pair<int32_t, int32_t> TSpellcheckLexicon::FindCompiled(std::string_view word) const {
    if (word.empty() || WordCount <= 0) return {0, 0};
    uint8_t c = uint8_t(word[0]);
    int32_t lo = FirstIndex[c], hi = LastIndex[c];
    if (lo == kNoLexiconIndex || hi == kNoLexiconIndex || lo > hi || hi >= WordCount) return {0, 0};
    int32_t a = lo, b = hi + 1;
    while (a < b) {
        int32_t mid = a + (b - a) / 2;
        if (order_.Compare(WordText(mid), word) < 0) a = mid + 1; else b = mid;
    }
    int32_t end = a;
    while (end <= hi && order_.Compare(WordText(end), word) == 0) ++end;
    return {a, end};
}

bool IsCompiledLexicon(std::string_view bytes) {
    return bytes.size() >= kLexiconHeaderSize && Le32(bytes.data()) == kLexiconMagic;
}

bool DecodeCompiledLexicon(std::string_view bytes, TSpellcheckLexicon& lex, std::string* error) {
    lex.FirstIndex.fill(kNoLexiconIndex);
    lex.LastIndex.fill(kNoLexiconIndex);
    if (!IsCompiledLexicon(bytes)) return Fail(error, "not a compiled lexicon", lex);
    const int32_t wordCount = static_cast<int32_t>(Le32(bytes.data() + 4));
    const int32_t rawSize = static_cast<int32_t>(Le32(bytes.data() + 8));
    const int32_t blockSize = static_cast<int32_t>(Le32(bytes.data() + 12));
    const int32_t lcid = static_cast<int32_t>(Le32(bytes.data() + 16));
    const bool hasTails = bytes[20] != 0;
    std::string_view body = bytes.substr(kLexiconHeaderSize);
    if (wordCount < 0 || rawSize < 0 || blockSize < 0 || wordCount > kMaxLexiconWords ||
        rawSize > kMaxLexiconBytes || blockSize > kMaxLexiconBytes)
        return Fail(error, "the header's counts are out of range", lex);
    if (static_cast<int64_t>(rawSize) > static_cast<int64_t>(body.size()) * kMaxInflateRatio + 64)
        return Fail(error, "the header's size does not fit the file", lex);
    // Each word takes at least one byte and its end mark in the raw data and
    // at least one byte and its NUL in the block.
    if (static_cast<int64_t>(wordCount) * 2 > rawSize || static_cast<int64_t>(wordCount) * 2 > blockSize ||
        (wordCount == 0) != (rawSize == 0))
        return Fail(error, "the header's counts disagree", lex);
    std::string raw;
    if (rawSize > 0 && !InflateExactly(body, static_cast<size_t>(rawSize), raw))
        return Fail(error, "the compressed words are damaged or of another size", lex);

    lex.Kind = lkCompiled;
    lex.Lcid = lcid;
    lex.SetOrder(TWordOrder(lcid));
    lex.Block.assign(static_cast<size_t>(blockSize) + 4, '\0');
    lex.WordStarts.assign(static_cast<size_t>(wordCount) + 1, 0);
    std::string prev, word;
    size_t pos = 0, out = 0;
    int32_t index = 0;
    const TWordOrder& order = lex.Order();
    while (pos < raw.size()) {
        if (index >= wordCount) return Fail(error, "more words than the header counts", lex);
        size_t shared = 0;
        if (index > 0 && uint8_t(raw[pos]) <= 0x3F) {
            shared = uint8_t(raw[pos]);
            ++pos;
            if (shared > prev.size()) return Fail(error, "a word shares more than the previous one has", lex);
            if (pos >= raw.size()) return Fail(error, "a word ends without its text", lex);
        }
        // The suffix's first byte is always taken, even when it is 0x7F.
        size_t end = raw.find('\x7F', pos + 1);
        if (end == std::string::npos) return Fail(error, "the last word has no end mark", lex);
        word.assign(prev, 0, shared);
        word.append(raw, pos, end - pos);
        pos = end + 1;
        if (!word.empty() && word.back() == '\0') {
            word.pop_back();
            if (word.empty()) return Fail(error, "an empty word", lex);
            uint8_t c = uint8_t(word[0]);
            word[0] = char(order.IsUpper(c) ? order.Lower(c) : order.Upper(c));
        }
        if (word.empty() || word.find('\0') != std::string::npos)
            return Fail(error, "a word holds a NUL", lex);
        if (hasTails && word[0] == '\t') return Fail(error, "an entry without its word", lex);
        if (out + word.size() + 1 > static_cast<size_t>(blockSize))
            return Fail(error, "the words outgrow the header's block size", lex);
        lex.WordStarts[static_cast<size_t>(index)] = static_cast<uint32_t>(out);
        std::memcpy(lex.Block.data() + out, word.data(), word.size());
        out += word.size() + 1;
        uint8_t first = uint8_t(word[0]);
        if (lex.FirstIndex[first] == kNoLexiconIndex) lex.FirstIndex[first] = index;
        lex.LastIndex[first] = index;
        prev.swap(word);
        ++index;
    }
    if (index != wordCount) return Fail(error, "fewer words than the header counts", lex);
    if (out != static_cast<size_t>(blockSize)) return Fail(error, "the words do not fill the header's block size", lex);
    lex.WordStarts[static_cast<size_t>(wordCount)] = static_cast<uint32_t>(out);
    lex.WordCount = wordCount;
    lex.BlockSize = blockSize;

    // A lookup by first byte covers both cases of a letter.
    for (int c = 32; c < 256; ++c) {
        uint8_t u = order.Upper(uint8_t(c)), l = order.Lower(uint8_t(c));
        if (u == l) continue;
        if (lex.FirstIndex[u] == kNoLexiconIndex) {
            lex.FirstIndex[u] = lex.FirstIndex[l];
            lex.LastIndex[u] = lex.LastIndex[l];
        } else if (lex.FirstIndex[l] != kNoLexiconIndex) {
            lex.FirstIndex[u] = std::min(lex.FirstIndex[u], lex.FirstIndex[l]);
            lex.LastIndex[u] = std::max(lex.LastIndex[u], lex.LastIndex[l]);
        }
        lex.FirstIndex[l] = lex.FirstIndex[u];
        lex.LastIndex[l] = lex.LastIndex[u];
    }
    std::array<bool, 256> seen{};
    for (size_t i = 0; i < out; ++i) seen[uint8_t(lex.Block[i])] = true;
    lex.Alphabet.clear();
    for (int c = 32; c < 256; ++c)
        if (seen[static_cast<size_t>(c)]) lex.Alphabet += char(c);
    if (hasTails)
        for (size_t i = 0; i < out; ++i)
            if (lex.Block[i] == '\t') lex.Block[i] = '\0';
    return true;
}

int32_t ReadTextLexicon(std::string_view bytes, TSpellcheckLexicon& lex) {
    std::vector<std::pair<std::string, int64_t>> items;
    int32_t maxSpaces = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t j = bytes.find('\n', i);
        if (j == std::string_view::npos) j = bytes.size();
        std::string_view line = bytes.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        i = j + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';' || line.find('\0') != std::string_view::npos) {
            lex.Modified = 1;
            continue;
        }
        maxSpaces = std::max<int32_t>(maxSpaces, static_cast<int32_t>(std::count(line.begin(), line.end(), ' ')));
        items.emplace_back(std::string(line), 0);
    }
    lex.Words.Assign(std::move(items));
    return maxSpaces;
}

std::string TextLexiconBytes(const TSpellcheckLexicon& lex) {
    std::string out;
    for (const auto& w : lex.Words.Items()) {
        out += w.first;
        out += "\r\n";
    }
    return out;
}

bool SaveTextLexicon(TSpellcheckLexicon& lex, std::string* error) {
    if (lex.Path.empty() || lex.Kind != lkList) return true;
    platform::AtomicWriteResult r = platform::WriteFileAtomically(lex.Path, TextLexiconBytes(lex), 0644);
    if (!r.Ok) {
        if (error) *error = r.Error;
        return false;
    }
    lex.Modified = 0;
    return true;
}

std::string BuildCompiledLexicon(std::vector<std::string> words, int32_t lcid, size_t* dropped) {
    TWordOrder order(lcid);
    const uint16_t lang = static_cast<uint16_t>(lcid >= 0 && lcid <= 0xFFFF ? lcid : 0);
    size_t bad = 0;
    bool hasTails = false;
    struct TEntry { std::string Key, Text; };
    std::vector<TEntry> entries;
    entries.reserve(words.size());
    for (auto& w : words) {
        std::string_view head(w);
        size_t tab = head.find('\t');
        if (tab != std::string_view::npos) head = head.substr(0, tab);
        if (head.empty() || w.find('\0') != std::string::npos || w.find('\x7F') != std::string::npos) {
            ++bad;
            continue;
        }
        if (tab != std::string::npos) hasTails = true;
        entries.push_back({platform::WordSortKey(order.Wide(head), lang), std::move(w)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const TEntry& a, const TEntry& b) { return a.Text == b.Text; }),
                  entries.end());
    std::string raw;
    size_t blockSize = 0;
    const std::string* prev = nullptr;
    for (const TEntry& e : entries) {
        const std::string& w = e.Text;
        blockSize += w.size() + 1;
        if (!prev) {
            raw += w;
        } else {
            const std::string& p = *prev;
            bool toggled = w.size() == p.size() && w.size() > 0 && w.compare(1, std::string::npos, p, 1) == 0 &&
                           w[0] != p[0] &&
                           uint8_t(w[0]) == (order.IsUpper(uint8_t(p[0])) ? order.Lower(uint8_t(p[0])) : order.Upper(uint8_t(p[0])));
            if (toggled) {
                size_t keep = std::min<size_t>(w.size(), 63);
                raw += char(keep);
                raw.append(w, keep, std::string::npos);
                raw += '\0';
            } else {
                size_t shared = 0;
                while (shared < p.size() && shared < w.size() && p[shared] == w[shared]) ++shared;
                shared = std::min<size_t>({shared, 63, w.size() - 1});
                std::string_view suffix = std::string_view(w).substr(shared);
                if (shared > 0 || uint8_t(suffix[0]) <= 0x3F) raw += char(shared);
                raw += suffix;
            }
        }
        raw += '\x7F';
        prev = &w;
    }
    uLongf cap = compressBound(static_cast<uLong>(raw.size()));
    std::string z(cap, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &cap, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    z.resize(cap);
    std::string out;
    PutLe32(out, kLexiconMagic);
    PutLe32(out, static_cast<uint32_t>(entries.size()));
    PutLe32(out, static_cast<uint32_t>(raw.size()));
    PutLe32(out, static_cast<uint32_t>(blockSize));
    PutLe32(out, static_cast<uint32_t>(lcid));
    out += char(hasTails ? 1 : 0);
    out.append(3, '\0');
    if (!entries.empty()) out += z;
    if (dropped) *dropped = bad;
    return out;
}
