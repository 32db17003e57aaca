#include "formats/read/FormatProbes.h"

#include <cctype>
#include <string>
#include <vector>

#include <zlib.h>

#include "formats/read/Encryption.h"
#include "formats/read/word/WordFormat.h"

namespace {

// --- Little-endian reads that never leave the data -------------------------
uint32_t Le16(std::string_view s, uint64_t at) {
    if (at + 2 > s.size()) return 0;
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8;
}
uint32_t Le32(std::string_view s, uint64_t at) {
    if (at + 4 > s.size()) return 0;
    return Le16(s, at) | Le16(s, at + 2) << 16;
}

// --- ZIP packages: just enough to read one small part -----------------------
constexpr uint64_t kMaxProbedPart = 16u << 20;

bool ZipPart(std::string_view zip, std::string_view name, std::string& out) {
    out.clear();
    if (zip.size() < 22) return false;
    // End of central directory: within the last 64 KB + 22 bytes.
    const uint64_t lowest = zip.size() > 65557 ? zip.size() - 65557 : 0;
    uint64_t eocd = UINT64_MAX;
    for (uint64_t at = zip.size() - 22 + 1; at-- > lowest;)
        if (Le32(zip, at) == 0x06054B50) { eocd = at; break; }
    if (eocd == UINT64_MAX) return false;
    const uint32_t entries = Le16(zip, eocd + 10);
    uint64_t at = Le32(zip, eocd + 16);
    for (uint32_t e = 0; e < entries; ++e) {
        if (Le32(zip, at) != 0x02014B50) return false;
        const uint32_t method = Le16(zip, at + 10);
        const uint64_t packed = Le32(zip, at + 20), size = Le32(zip, at + 24);
        const uint64_t nameLen = Le16(zip, at + 28), extraLen = Le16(zip, at + 30), commentLen = Le16(zip, at + 32);
        const uint64_t local = Le32(zip, at + 42);
        if (at + 46 + nameLen > zip.size()) return false;
        if (zip.substr(at + 46, nameLen) == name) {
            if (Le32(zip, local) != 0x04034B50 || size > kMaxProbedPart) return false;
            const uint64_t data = local + 30 + Le16(zip, local + 26) + Le16(zip, local + 28);
            if (data > zip.size() || packed > zip.size() - data) return false;
            if (method == 0) {
                if (packed != size) return false;
                out.assign(zip.data() + data, packed);
                return true;
            }
            if (method != 8) return false;
            out.resize(size);
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = uInt(packed);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(size);
            const int rc = inflate(&z, Z_FINISH);
            const bool ok = rc == Z_STREAM_END && z.total_out == size;
            inflateEnd(&z);
            if (!ok) out.clear();
            return ok;
        }
        at += 46 + nameLen + extraLen + commentLen;
    }
    return false;
}

bool IsZip(const TFormatProbe& probe) { return probe.Start.size() >= 4 && probe.Start.substr(0, 4) == "PK\x03\x04"; }

// --- Compound files: whether the "WordDocument" stream starts a Word file ----
bool IsWordCompoundFile(std::string_view f) {
    static const char kSig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (f.size() < 512 || f.substr(0, 8) != std::string_view(kSig, 8)) return false;
    const uint32_t shift = Le16(f, 0x1E);
    if (shift != 9 && shift != 12) return false;
    const uint64_t sector = uint64_t(1) << shift;
    const uint64_t perSector = sector / 4;
    auto sectorOffset = [&](uint32_t s) { return (uint64_t(s) + 1) * sector; };

    // The FAT sector numbers: 109 in the header, the rest through the DIFAT chain.
    std::vector<uint32_t> fat;
    const uint32_t fatCount = Le32(f, 0x2C);
    const uint64_t maxSectors = f.size() / sector + 1;
    if (fatCount > maxSectors) return false;
    for (uint32_t i = 0; i < 109 && fat.size() < fatCount; ++i) fat.push_back(Le32(f, 0x4C + 4 * i));
    uint32_t difat = Le32(f, 0x44);
    for (uint64_t guard = 0; fat.size() < fatCount && difat < 0xFFFFFFFA && guard < maxSectors; ++guard) {
        const uint64_t base = sectorOffset(difat);
        for (uint64_t i = 0; i + 1 < perSector && fat.size() < fatCount; ++i) fat.push_back(Le32(f, base + 4 * i));
        difat = Le32(f, base + 4 * (perSector - 1));
    }
    auto next = [&](uint32_t s) -> uint32_t {
        const uint64_t which = s / perSector;
        if (which >= fat.size()) return 0xFFFFFFFE;
        return Le32(f, sectorOffset(fat[which]) + 4 * (s % perSector));
    };

    const uint32_t cutoff = Le32(f, 0x38);
    uint32_t dir = Le32(f, 0x30);
    for (uint64_t guard = 0; dir < 0xFFFFFFFA && guard < maxSectors; ++guard, dir = next(dir)) {
        const uint64_t base = sectorOffset(dir);
        if (base + sector > f.size()) return false;
        for (uint64_t e = 0; e < sector / 128; ++e) {
            const uint64_t entry = base + e * 128;
            const uint32_t nameBytes = Le16(f, entry + 64);
            if (nameBytes != 26 || uint8_t(f[entry + 66]) != 2) continue;  // "WordDocument" + NUL, a stream
            static const char kName[] = "WordDocument";
            bool same = true;
            for (int i = 0; i < 12 && same; ++i) same = Le16(f, entry + 2 * i) == uint32_t(uint8_t(kName[i]));
            if (!same) continue;
            const uint32_t start = Le32(f, entry + 116);
            const uint32_t size = Le32(f, entry + 120);
            // A Word stream is always larger than the mini-stream cut-off.
            if (size < 4 || size < cutoff || start >= 0xFFFFFFFA) return false;
            const uint64_t at = sectorOffset(start);
            const uint32_t ident = Le16(f, at), nFib = Le16(f, at + 2);
            return at + 4 <= f.size() && word::IsWordIdent(uint16_t(ident)) && nFib > 100;
        }
    }
    return false;
}

} // namespace

bool LooksLikeRtfFile(const TFormatProbe& probe) {
    const std::string_view s = probe.Start;
    if (probe.Size <= 5 || s.size() < 5 || s[0] != '{' || s[1] != '\\') return false;
    for (int i = 0; i < 3; ++i)
        if (char(std::tolower(uint8_t(s[2 + i]))) != "rtf"[i]) return false;
    return true;
}

bool LooksLikeWordFile(const TFormatProbe& probe) { return IsWordCompoundFile(probe.Whole); }

bool LooksLikeDocxFile(const TFormatProbe& probe) {
    std::string part;
    if (!IsZip(probe) || !ZipPart(probe.Whole, "[Content_Types].xml", part)) return false;
    return part.find("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml") !=
               std::string::npos ||
           part.find("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml") !=
               std::string::npos;
}

bool LooksLikeOdtFile(const TFormatProbe& probe) {
    std::string part;
    // Documents and templates of text; the other OpenDocument kinds are not ours.
    return IsZip(probe) && ZipPart(probe.Whole, "mimetype", part) &&
           (part == "application/vnd.oasis.opendocument.text" ||
            part == "application/vnd.oasis.opendocument.text-template");
}

bool LooksLikeEncryptedFile(const TFormatProbe& probe) { return LooksLikeEncryptedDocument(probe.Start, probe.Size); }

bool LooksLikeWriteFile(const TFormatProbe& probe) {
    const std::string_view s = probe.Start;
    return probe.Size > 0 && probe.Size % 128 == 0 && (Le16(s, 0) == 0xBE31 || Le16(s, 0) == 0xBE32) &&
           Le16(s, 4) == 0xAB00 && Le16(s, 96) != 0;
}
