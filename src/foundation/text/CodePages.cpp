#include "foundation/text/CodePages.h"

#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/SymbolFontCodes.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

struct TTagEntry {
    const char* tag;
    uint16_t id;
};

// Sorted by text (byte order): LangIdFromTag searches it by halves.
constexpr TTagEntry kFullTags[] = {
    {"af-ZA", 1078}, {"am-ET", 1118}, {"ar-AE", 14337}, {"ar-BH", 15361}, {"ar-DZ", 5121},
    {"ar-EG", 3073}, {"ar-IQ", 2049}, {"ar-JO", 11265}, {"ar-KW", 13313}, {"ar-LB", 12289},
    {"ar-LY", 4097}, {"ar-MA", 6145}, {"ar-OM", 8193}, {"ar-QA", 16385}, {"ar-SA", 1025},
    {"ar-SY", 10241}, {"ar-TN", 7169}, {"ar-YE", 9217}, {"as-IN", 1101}, {"az-AZ-Cyrl", 2092},
    {"az-AZ-Latn", 1068}, {"be-BY", 1059}, {"ber-DZ", 2143}, {"bg-BG", 1026}, {"bn-IN", 1093},
    {"bo-BT", 2129}, {"bo-CN", 1105}, {"ca-AD", 1027}, {"cs-CZ", 1029}, {"cy-GB", 1106},
    {"da-DK", 1030}, {"de-AT", 3079}, {"de-CH", 2055}, {"de-DE", 1031}, {"de-LI", 5127},
    {"de-LU", 4103}, {"div-MV", 1125}, {"el-GR", 1032}, {"en-AU", 3081}, {"en-BZ", 10249},
    {"en-CA", 4105}, {"en-CB", 9225}, {"en-GB", 2057}, {"en-IE", 6153}, {"en-IN", 16393},
    {"en-JA", 8201}, {"en-MY", 17417}, {"en-NZ", 5129}, {"en-PH", 13321}, {"en-SG", 18441},
    {"en-TT", 11273}, {"en-US", 1033}, {"en-ZA", 7177}, {"en-ZW", 12297}, {"es-AR", 11274},
    {"es-BO", 16394}, {"es-CL", 13322}, {"es-CO", 9226}, {"es-CR", 5130}, {"es-DO", 7178},
    {"es-EC", 12298}, {"es-ES", 3082}, {"es-ES-ts", 1034}, {"es-GT", 4106}, {"es-HN", 18442},
    {"es-MX", 2058}, {"es-NI", 19466}, {"es-PA", 6154}, {"es-PE", 10250}, {"es-PR", 20490},
    {"es-PY", 15370}, {"es-SV", 17418}, {"es-UR", 14346}, {"es-US", 21514}, {"es-VE", 8202},
    {"et-EE", 1061}, {"eu-ES", 1069}, {"fa-IR", 1065}, {"fi-FI", 1035}, {"fil-PH", 1124},
    {"fo-FO", 1080}, {"fr-BE", 2060}, {"fr-CA", 3084}, {"fr-CH", 4108}, {"fr-FR", 1036},
    {"fr-LU", 5132}, {"fr-MC", 6156}, {"fy-NL", 1122}, {"ga-IE", 2108}, {"gl-ES", 1110},
    {"gu-IN", 1095}, {"ha-NG-Latn", 1128}, {"he-IL", 1037}, {"hi-IN", 1081}, {"hr-BA", 4122},
    {"hr-HR", 1050}, {"hu-HU", 1038}, {"hy-AM", 1067}, {"id-ID", 1057}, {"ii-CN", 1144},
    {"is-IS", 1039}, {"it-CH", 2064}, {"it-IT", 1040}, {"iu-CA-Cans", 1117}, {"ja-JP", 1041},
    {"ka-GE", 1079}, {"kk-KZ", 1087}, {"km-KH", 1107}, {"kn-IN", 1099}, {"kok-IN", 1111},
    {"ko-KR", 1042}, {"ky-KG", 1088}, {"lo-LA", 1108}, {"lt-LT", 1063}, {"lv-LV", 1062},
    {"mi-NZ", 1153}, {"mk-MK", 1071}, {"ml-IN", 1100}, {"mn-MN", 2128}, {"mr-IN", 1102},
    {"ms-BN", 2110}, {"ms-MY", 1086}, {"mt-MT", 1082}, {"nb-NO", 1044}, {"ne-NP", 1121},
    {"nl-BE", 2067}, {"nl-NL", 1043}, {"nn-NO", 2068}, {"or-IN", 1096}, {"pa-IN", 1094},
    {"pl-PL", 1045}, {"ps-AF", 1123}, {"pt-BR", 1046}, {"pt-PT", 2070}, {"quz-BO", 1131},
    {"quz-EC", 2155}, {"quz-PE", 3179}, {"ro-RO", 1048}, {"ru-RU", 1049}, {"sa-IN", 1103},
    {"se-SE", 1083}, {"si-LK", 1115}, {"sk-SK", 1051}, {"sl-SI", 1060}, {"sq-AL", 1052},
    {"sr-SP-Cyrl", 3098}, {"sr-SP-Latn", 2074}, {"sv-FI", 2077}, {"sv-SE", 1053}, {"sw-KE", 1089},
    {"syr-SY", 1114}, {"ta-IN", 1097}, {"te-IN", 1098}, {"tg-TJ-Cyrl", 1064}, {"th-TH", 1054},
    {"tk-TM", 1090}, {"tn-ZA", 1074}, {"tr-IN", 2080}, {"tr-TR", 1055}, {"tt-RU", 1092},
    {"ug-CN", 1152}, {"uk-UA", 1058}, {"ur-PK", 1056}, {"uz-UZ-Cyrl", 2115}, {"uz-UZ-Latn", 1091},
    {"vi-VN", 1066}, {"xh-ZA", 1076}, {"yo-NG", 1130}, {"zh-CN", 2052}, {"zh-HK", 3076},
    {"zh-MO", 5124}, {"zh-SG", 4100}, {"zh-TW", 1028}, {"zu-ZA", 1077},
};

constexpr TTagEntry kPrimaryTags[] = {
    {"af", 54}, {"ar", 1},  {"as", 77}, {"az", 44}, {"be", 35}, {"bg", 2},  {"bn", 69},
    {"ca", 3},  {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},  {"en", 9},  {"es", 10},
    {"et", 37}, {"eu", 45}, {"fa", 41}, {"fi", 11}, {"fo", 56}, {"fr", 12}, {"gl", 86},
    {"gu", 71}, {"he", 13}, {"hi", 57}, {"hr", 26}, {"hu", 14}, {"hy", 43}, {"id", 33},
    {"is", 15}, {"it", 16}, {"ja", 17}, {"ka", 55}, {"kk", 63}, {"kn", 75}, {"ko", 18},
    {"ks", 96}, {"ky", 64}, {"lt", 39}, {"lv", 38}, {"mk", 47}, {"ml", 76}, {"mn", 80},
    {"mr", 78}, {"ms", 62}, {"ne", 97}, {"nl", 19}, {"no", 20}, {"or", 72}, {"pl", 21},
    {"pt", 22}, {"ro", 24}, {"ru", 25}, {"sa", 79}, {"sd", 89}, {"sh", 26}, {"sk", 27},
    {"sl", 36}, {"sq", 28}, {"sv", 29}, {"sw", 65}, {"ta", 73}, {"te", 74}, {"th", 30},
    {"tr", 31}, {"tt", 68}, {"uk", 34}, {"ur", 32}, {"uz", 67}, {"vi", 42}, {"zh", 4},
};

template <size_t N>
const TTagEntry* SearchTags(const TTagEntry (&table)[N], std::string_view tag) {
    const TTagEntry* first = table;
    const TTagEntry* last = table + N;
    const TTagEntry* it = std::lower_bound(first, last, tag, [](const TTagEntry& e, std::string_view t) {
        return std::string_view(e.tag) < t;
    });
    return (it != last && std::string_view(it->tag) == tag) ? it : nullptr;
}

std::atomic<bool> gNeutral{false};

} // namespace

uint16_t LangIdFromTag(std::string_view tag) {
    if (tag.empty()) return 0;
    if (tag[0] >= '0' && tag[0] <= '9') {
        uint32_t v = 0;
        for (char c : tag) {
            if (c < '0' || c > '9') return 0;
            v = v * 10 + static_cast<uint32_t>(c - '0');
            if (v > 0xFFFF) return 0;
        }
        return static_cast<uint16_t>(v);
    }
    const size_t dash = tag.find('-');
    if (dash == std::string_view::npos || dash < 2) return 0;
    if (const TTagEntry* e = SearchTags(kFullTags, tag)) return e->id;
    if (const TTagEntry* e = SearchTags(kPrimaryTags, tag.substr(0, dash)))
        return static_cast<uint16_t>(e->id + 1024);
    return 0;
}

std::string LangTagFromId(uint16_t langId) {
    for (const auto& e : kFullTags)
        if (e.id == langId) return e.tag;
    return std::to_string(langId);
}

uint32_t LocaleAnsiCodePage(uint16_t langId) {
    return platform::LocaleDefaultAnsiCodePage(langId);
}

uint8_t LocaleCharset(uint16_t langId, bool fallback) {
    uint8_t charset = 0;
    const uint32_t page = LocaleAnsiCodePage(langId);
    if (page == 0 || !platform::CodePageToCharset(page, charset)) charset = 0;
    if (fallback && charset == 0 && !platform::CodePageToCharset(platform::SystemAnsiCodePage(), charset))
        charset = 0;
    return charset;
}

std::string LocaleLanguageName(uint16_t langId) {
    return platform::LocaleLanguageDisplayName(langId);
}

uint32_t UserAnsiCodePage() { return platform::SystemAnsiCodePage(); }

uint32_t CharsetToCodePage(uint8_t charset) {
    uint32_t page = 0;
    return platform::CharsetToCodePage(charset, page) ? page : UserAnsiCodePage();
}

uint8_t CodePageToCharset(uint32_t codePage) {
    uint8_t charset = 0;
    if (platform::CodePageToCharset(codePage, charset)) return charset;
    // The default charset: that of the user locale's ANSI code page.
    if (platform::CodePageToCharset(UserAnsiCodePage(), charset)) return charset;
    return platform::kCharsetAnsi;
}

void SetNeutralDashesAndSpace(bool neutral) { gNeutral.store(neutral); }
bool NeutralDashesAndSpace() { return gNeutral.load(); }

namespace {

// Which code page a character suggests, for the characters outside Latin-1
// that tell one Windows page from another. Nearly all of them lie below
// U+0700, so a flat table answers those; the few punctuation marks above
// are listed on their own.
constexpr char16_t kTableEnd = 0x700;

struct TCharPageTable {
    std::array<uint16_t, kTableEnd> pages{};   // 0: no page
    void Add(uint16_t page, std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
        for (const auto& r : ranges)
            for (uint32_t c = r.first; c <= r.second; ++c)
                if (c < kTableEnd && pages[c] == 0) pages[c] = page;
    }
    TCharPageTable() {
        Add(1252, {{272, 272}, {338, 339}, {352, 353}, {376, 376}, {381, 382}, {393, 393}, {401, 402},
                   {710, 710}, {713, 714}, {730, 730}, {732, 732}, {769, 769}, {772, 773}, {776, 776},
                   {778, 778}, {807, 807}});
        Add(1257, {{256, 257}, {274, 275}, {278, 279}, {290, 291}, {298, 299}, {302, 303}, {310, 311},
                   {315, 316}, {325, 326}, {332, 333}, {342, 343}, {362, 363}, {370, 371}});
        Add(1250, {{258, 263}, {268, 271}, {273, 273}, {280, 283}, {313, 314}, {317, 318}, {321, 324},
                   {327, 328}, {336, 337}, {340, 341}, {344, 347}, {350, 351}, {354, 357}, {366, 369},
                   {377, 380}, {699, 699}, {711, 711}, {728, 729}, {731, 731}, {733, 733}, {774, 775},
                   {780, 780}});
        Add(1254, {{286, 287}, {304, 305}, {771, 771}, {782, 782}});
        Add(1253, {{781, 781}, {900, 902}, {904, 906}, {908, 908}, {910, 974}});
        Add(1251, {{1025, 1036}, {1038, 1103}, {1105, 1116}, {1118, 1119}, {1168, 1169}});
        Add(1255, {{1456, 1475}, {1488, 1514}, {1520, 1524}});
        Add(1256, {{1548, 1548}, {1563, 1563}, {1567, 1567}, {1569, 1594}, {1600, 1618}, {1657, 1657},
                   {1662, 1662}, {1670, 1670}, {1672, 1672}, {1681, 1681}, {1688, 1688}, {1705, 1705},
                   {1711, 1711}, {1722, 1722}, {1726, 1726}, {1729, 1729}, {1740, 1740}, {1746, 1746}});
    }
};

const TCharPageTable& CharPages() {
    static const TCharPageTable table;
    return table;
}

} // namespace

uint32_t CodePageOfChar(char16_t c, uint32_t defaultCodePage) {
    if (c <= 255) {
        if (c == 150 || c == 151 || c == 160) return NeutralDashesAndSpace() ? defaultCodePage : 1252;
        if (c <= 149 || (c >= 152 && c <= 159) || c >= 161) return 1252;
        return defaultCodePage;
    }
    if (c < kTableEnd) {
        const uint16_t page = CharPages().pages[c];
        return page ? page : defaultCodePage;
    }
    switch (c) {
    case 8216: case 8217: case 8220: case 8221: case 8222: case 8230: case 8364:
        return 1252;   // quotes, ellipsis and the euro sign
    default:
        return defaultCodePage;
    }
}

uint32_t BestCodePageFor(const char16_t* chars, size_t count, uint32_t defaultCodePage) {
    // CodePageOfChar only ever names the pages 1250 to 1257.
    size_t counts[8] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint32_t page = CodePageOfChar(chars[i], kCodePageNotSet);
        if (page >= 1250 && page <= 1257) ++counts[page - 1250];
    }
    uint32_t best = defaultCodePage;
    size_t bestCount = 0;
    for (uint32_t k = 0; k < 8; ++k) {   // ascending: the lowest page wins a tie
        if (counts[k] > bestCount) {
            best = 1250 + k;
            bestCount = counts[k];
        }
    }
    return best;
}

namespace {

// Whether the single-byte page gives every ASCII character its own byte
// (asked once per page a thread meets in a row).
bool AsciiStandsForItself(uint32_t page) {
    thread_local uint32_t lastPage = 0;
    thread_local bool lastAnswer = false;
    if (page == lastPage) return lastAnswer;
    bool same = true;
    for (char16_t c = 0; c < 0x80 && same; ++c) {
        uint8_t b = 0;
        same = platform::Utf16ToByte(page, c, b) && b == c;
    }
    lastPage = page;
    lastAnswer = same;
    return same;
}

// One byte per UTF-16 unit, so that byte positions equal character positions.
void ConvertAligned(const char16_t* chars, size_t start, size_t end, uint32_t page, std::string& bytes) {
    if (!platform::IsSingleByteCodePage(page)) {
        for (size_t i = start; i < end; ++i) bytes[i] = chars[i] < 0x80 ? static_cast<char>(chars[i]) : '?';
        return;
    }
    const bool ascii = AsciiStandsForItself(page);
    for (size_t i = start; i < end; ++i) {
        const char16_t c = chars[i];
        if (ascii && c < 0x80) {
            bytes[i] = static_cast<char>(c);
            continue;
        }
        uint8_t b = 0;
        bytes[i] = platform::Utf16ToByte(page, c, b) ? static_cast<char>(b) : '?';
    }
}

} // namespace

std::string WideToBestCodePage(const char16_t* chars, size_t count, uint32_t& codePage) {
    codePage = BestCodePageFor(chars, count, UserAnsiCodePage());
    std::string bytes(count, '\0');
    ConvertAligned(chars, 0, count, codePage, bytes);
    return bytes;
}

void WideToCodePageRuns(const char16_t* chars, size_t count, std::string& bytes,
                        std::vector<uint32_t>& runEnds, std::vector<uint32_t>& runCodePages) {
    bytes.clear();
    runEnds.clear();
    runCodePages.clear();
    if (count == 0) return;
    bytes.assign(count, '\0');
    size_t start = 0;
    uint32_t page = CodePageOfChar(chars[0], kCodePageNotSet);
    auto close = [&](size_t end) {
        ConvertAligned(chars, start, end, page == kCodePageNotSet ? UserAnsiCodePage() : page, bytes);
        runEnds.push_back(static_cast<uint32_t>(end));
        runCodePages.push_back(page);
    };
    for (size_t i = 1; i < count; ++i) {
        const uint32_t p = CodePageOfChar(chars[i], kCodePageNotSet);
        if (p != page) {
            close(i);
            start = i;
            page = p;
        }
    }
    close(count);
}

std::string WideToCodePage(std::u16string_view text, uint32_t codePage) {
    return platform::Utf16ToBytes(text, codePage);
}

std::u16string CodePageToWide(std::string_view text, uint32_t codePage) {
    return platform::BytesToUtf16(text, codePage);
}

size_t WideToUtf8Buffer(const char16_t* units, size_t byteLength, char* buffer) {
    const std::string s = platform::Utf16ToUtf8(std::u16string_view(units, byteLength / 2));
    std::copy(s.begin(), s.end(), buffer);
    return s.size();
}

std::string WideToUtf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::u16string Utf8ToWide(std::string_view text) {
    // Decoding ends at a zero byte: callers hand in buffers of C strings.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return platform::Utf8ToUtf16(text);
}

namespace {

// The fallback for Mac bytes whose character Windows-1252 lacks.
constexpr uint8_t kMacRomanApprox[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0xA0, 0xB0, 0xA2, 0xA3, 0xA7, 0xA5, 0xB6, 0xDF, 0xAE, 0xA9, 0xAA, 0xB4, 0xA8, 0xAD, 0xC6, 0xD8,
    0xB0, 0xB1, 0xB2, 0xB3, 0xA5, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xAA, 0xBA, 0xBD, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xC3, 0xC4, 0xC5, 0xC6, 0xAB, 0xBB, 0xC9, 0xA0, 0xC0, 0xC3, 0xD5, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xF7, 0xD7, 0xFF, 0xD9, 0xDA, 0xA4, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xB7, 0xE2, 0xE3, 0xE4, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xF0, 0xD2, 0xDA, 0xDB, 0xD9, 0xF5, 0xF6, 0xF7, 0xAF, 0xF9, 0xFA, 0xFB, 0xB8, 0xFD, 0xFE, 0xFF,
};

// Mac bytes go to the Windows-1252 byte of the same character (quotes,
// dashes, ellipsis, daggers, the ligatures...); only characters 1252 has no
// place for take the nearest-looking byte of the table above.
const std::array<uint8_t, 128>& MacRomanTable() {
    static const std::array<uint8_t, 128> table = [] {
        std::array<uint8_t, 128> t{};
        for (int i = 0; i < 128; ++i) {
            const char16_t c = platform::ByteToUtf16(platform::kCodePageMacRoman, static_cast<uint8_t>(128 + i));
            uint8_t b = 0;
            t[i] = (c != 0xFFFD && platform::Utf16ToByte(1252, c, b) && b >= 0x80) ? b : kMacRomanApprox[i];
        }
        return t;
    }();
    return table;
}

} // namespace

std::string MacRomanToAnsi(std::string_view bytes) {
    const auto& table = MacRomanTable();
    std::string out(bytes);
    for (auto& ch : out) {
        const uint8_t b = static_cast<uint8_t>(ch);
        if (b >= 128) ch = static_cast<char>(table[b - 128]);
    }
    return out;
}

namespace {
constexpr char16_t kOem437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
}  // namespace

char16_t OemUpperHalfToUnicode(uint8_t byte) { return byte < 128 ? char16_t(byte) : kOem437High[byte - 128]; }


char16_t SymbolFaceByteToUnicode(uint8_t byte) {
    if (byte < 0x20) return char16_t(byte);
    return SymbolFaceCharToUnicode(byte);
}
