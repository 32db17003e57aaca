#include "foundation/graphics/FontFiles.h"

#include <algorithm>
#include <fstream>

#include "foundation/graphics/FontNames.h"
#include "platform/fonts/Font.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"

namespace {

// Reads answer false past the end instead of reading it.
struct Bytes {
    std::string_view d;
    bool Fits(uint64_t at, uint64_t len) const { return at <= d.size() && len <= d.size() - at; }
    bool U16(uint64_t at, uint16_t& v) const {
        if (!Fits(at, 2)) return false;
        v = uint16_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
        return true;
    }
    bool U32(uint64_t at, uint32_t& v) const {
        uint16_t hi = 0, lo = 0;
        if (!U16(at, hi) || !U16(at + 2, lo)) return false;
        v = (uint32_t(hi) << 16) | lo;
        return true;
    }
};

constexpr uint32_t Tag(const char (&t)[5]) { return platform::FontTableTag(t); }
constexpr uint32_t kMaxTables = 1024;
constexpr uint32_t kMaxCollectionFonts = 1024;
constexpr uint64_t kMaxFontFile = 512ull << 20;

void AddSegment(std::vector<uint16_t>& codes, uint32_t start, uint32_t end) {
    if ((start <= 31 && end <= 31) || end == 0xFFFF) return;
    for (uint32_t c = std::max<uint32_t>(32, start); c <= end; ++c)
        if ((c < 128 || c > 160) && c != 173) codes.push_back(uint16_t(c));
}

// A table of one font inside the file: its start and length, clipped to the
// data; false when the table is missing or starts past the end.
bool FindTable(const Bytes& b, uint64_t font, uint16_t numTables, uint32_t tag, uint64_t& at, uint64_t& len) {
    for (uint32_t i = numTables; i-- > 0;) {
        const uint64_t rec = font + 12 + uint64_t(i) * 16;
        uint32_t t = 0, off = 0, length = 0;
        if (!b.U32(rec, t) || !b.U32(rec + 8, off) || !b.U32(rec + 12, length)) continue;
        if (t != tag) continue;
        if (off >= b.d.size()) return false;
        at = off;
        len = std::min<uint64_t>(length, b.d.size() - off);
        return true;
    }
    return false;
}

std::string DecodeName(std::string_view raw, uint16_t encoding) {
    std::string out;
    if (encoding == 1) {
        std::u16string text;
        for (size_t i = 0; i + 1 < raw.size(); i += 2)
            text.push_back(char16_t((uint8_t(raw[i]) << 8) | uint8_t(raw[i + 1])));
        out = platform::Utf16ToBytes(text, platform::SystemAnsiCodePage());
    } else {
        out.assign(raw);
    }
    const size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    return out;
}

void ReadOneFont(const Bytes& b, uint64_t font, std::vector<TFontFileFace>& faces) {
    uint16_t numTables = 0;
    if (!b.U16(font + 4, numTables) || numTables > kMaxTables) return;
    if (!b.Fits(font + 12, uint64_t(numTables) * 16)) return;
    uint64_t name = 0, nameLen = 0;
    if (!FindTable(b, font, numTables, Tag("name"), name, nameLen)) return;
    const Bytes nt{b.d.substr(size_t(name), size_t(nameLen))};
    uint16_t count = 0, stringOffset = 0;
    if (!nt.U16(2, count) || !nt.U16(4, stringOffset)) return;
    std::string family;
    for (uint32_t i = 0; i < count && family.empty(); ++i) {
        const uint64_t rec = 6 + uint64_t(i) * 12;
        uint16_t encoding = 0, nameId = 0, length = 0, offset = 0;
        if (!nt.U16(rec + 2, encoding) || !nt.U16(rec + 6, nameId) || !nt.U16(rec + 8, length) ||
            !nt.U16(rec + 10, offset))
            break; // the records run past the table
        if (nameId != 1 || offset == 0) continue;
        const uint64_t at = uint64_t(stringOffset) + offset;
        if (!nt.Fits(at, length)) continue;
        family = DecodeName(nt.d.substr(size_t(at), length), encoding);
    }
    if (family.empty()) return;
    uint64_t head = 0, headLen = 0;
    if (!FindTable(b, font, numTables, Tag("head"), head, headLen) || headLen < 46) return;
    uint16_t macStyle = 0;
    if (!b.U16(head + 44, macStyle)) return;
    faces.push_back({family, int32_t(macStyle & 3)});
}

} // namespace

bool ReadFontCharCodes(std::string_view cmap, std::vector<uint16_t>& codes) {
    codes.clear();
    const Bytes b{cmap};
    uint16_t numTables = 0;
    bool fromTable = false;
    if (b.U16(2, numTables)) {
        for (uint32_t i = 0; i < numTables; ++i) {
            uint16_t platformId = 0, encoding = 0;
            uint32_t offset = 0;
            const uint64_t rec = 4 + uint64_t(i) * 8;
            if (!b.U16(rec, platformId) || !b.U16(rec + 2, encoding) || !b.U32(rec + 4, offset)) break;
            if (platformId != 3 || (encoding != 0 && encoding != 1)) continue;
            // only this record counts, whatever its format
            uint16_t format = 0, segX2 = 0;
            if (b.U16(offset, format) && format == 4 && b.U16(uint64_t(offset) + 6, segX2)) {
                const uint16_t segs = segX2 / 2;
                const uint64_t ends = uint64_t(offset) + 14, starts = ends + segX2 + 2;
                if (b.Fits(ends, uint64_t(segs) * 2) && b.Fits(starts, uint64_t(segs) * 2)) {
                    for (uint32_t s = 0; s + 1 < segs; ++s) {
                        uint16_t start = 0, end = 0;
                        b.U16(starts + uint64_t(s) * 2, start);
                        b.U16(ends + uint64_t(s) * 2, end);
                        AddSegment(codes, start, end);
                    }
                    fromTable = true;
                }
            }
            break;
        }
    }
    if (!fromTable) AddSegment(codes, 0, 255);
    return fromTable;
}

bool GetFontCharCodes(platform::DeviceContext* dc, std::vector<uint16_t>& codes) {
    platform::FontHandle font = dc ? dc->CurrentFont() : nullptr;
    return ReadFontCharCodes(font ? font->FontData(platform::FontTableTag("cmap")) : std::string(), codes);
}

std::vector<TFontFileFace> ReadFontFileFaces(std::string_view data) {
    std::vector<TFontFileFace> faces;
    const Bytes b{data};
    uint32_t tag = 0;
    if (!b.Fits(0, 12) || !b.U32(0, tag)) return faces;
    if (tag == 0x00010000 || tag == Tag("OTTO")) {
        ReadOneFont(b, 0, faces);
    } else if (tag == Tag("ttcf")) {
        uint32_t n = 0;
        if (!b.U32(8, n)) return faces;
        n = std::min(n, kMaxCollectionFonts);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t off = 0;
            if (!b.U32(12 + uint64_t(i) * 4, off)) break;
            ReadOneFont(b, off, faces);
        }
    }
    return faces;
}

void ListFontFiles(const std::vector<std::string>& paths, std::vector<std::pair<std::string, int32_t>>& names,
                   std::vector<std::pair<std::string, int32_t>>& files) {
    names.clear();
    files.clear();
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < 12 || uint64_t(size) > kMaxFontFile) continue;
        in.seekg(0);
        std::string data(size_t(size), '\0');
        if (!in.read(data.data(), size)) continue;
        for (const TFontFileFace& face : ReadFontFileFaces(data)) {
            names.emplace_back(face.Family, int32_t(files.size()));
            files.emplace_back(path, face.Style);
        }
    }
    auto byName = [](const auto& a, const auto& b) { return CompareFaceNames(a.first, b.first) < 0; };
    std::stable_sort(names.begin(), names.end(), byName);
    const size_t listed = names.size();
    for (size_t run = 0; run < listed;) {
        size_t end = run + 1;
        while (end < listed && SameFaceName(names[end].first, names[run].first)) ++end;
        bool have[4] = {false, false, false, false};
        int32_t lowest = -1;
        for (size_t i = run; i < end; ++i) {
            const auto& file = files[size_t(names[i].second)];
            have[file.second & 3] = true;
            if (lowest < 0 || file.second < files[size_t(lowest)].second) lowest = names[i].second;
        }
        const std::string family = names[run].first;
        const std::string path = files[size_t(lowest)].first;
        for (int32_t style = 0; style < 4; ++style) {
            if (have[style]) continue;
            names.emplace_back(family, int32_t(files.size()));
            files.emplace_back(path, style);
        }
        run = end;
    }
    std::stable_sort(names.begin(), names.end(), byName);
}

void ListInstalledFontFiles(std::vector<std::pair<std::string, int32_t>>& names,
                            std::vector<std::pair<std::string, int32_t>>& files) {
    ListFontFiles(platform::InstalledFontFiles(), names, files);
}
