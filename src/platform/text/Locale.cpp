#include "platform/text/Locale.h"

#include "platform/text/CodePages.h"
#include "platform/text/IcuLocale.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <atomic>
#include <memory>

namespace platform {
namespace {

using text_detail::IcuLocaleName;

// A language id is a primary language (low 10 bits) and a sublanguage
// (high 6 bits). The system's default ANSI code pages by primary language;
// pages that depend on the script are picked by sublanguage below.
struct TAnsiEntry {
    uint16_t primary;
    uint16_t codePage;
};
constexpr TAnsiEntry kAnsiByPrimary[] = {
    // Western European and other Latin-1 languages
    {0x03, 1252}, {0x06, 1252}, {0x07, 1252}, {0x09, 1252}, {0x0A, 1252}, {0x0B, 1252},
    {0x0C, 1252}, {0x0F, 1252}, {0x10, 1252}, {0x13, 1252}, {0x14, 1252}, {0x16, 1252},
    {0x17, 1252}, {0x21, 1252}, {0x2D, 1252}, {0x32, 1252}, {0x34, 1252}, {0x35, 1252},
    {0x36, 1252}, {0x38, 1252}, {0x3B, 1252}, {0x3C, 1252}, {0x3E, 1252}, {0x41, 1252},
    {0x52, 1252}, {0x56, 1252}, {0x62, 1252}, {0x64, 1252}, {0x68, 1252}, {0x6A, 1252},
    {0x6B, 1252}, {0x6E, 1252}, {0x70, 1252}, {0x7E, 1252}, {0x82, 1252}, {0x83, 1252},
    {0x91, 1252},
    // Central European
    {0x05, 1250}, {0x0E, 1250}, {0x15, 1250}, {0x18, 1250}, {0x1B, 1250}, {0x1C, 1250},
    {0x24, 1250}, {0x2E, 1250}, {0x42, 1250},
    // Cyrillic
    {0x02, 1251}, {0x19, 1251}, {0x22, 1251}, {0x23, 1251}, {0x28, 1251}, {0x2F, 1251},
    {0x3F, 1251}, {0x40, 1251}, {0x44, 1251}, {0x6D, 1251}, {0x85, 1251},
    {0x08, 1253},                                   // Greek
    {0x1F, 1254},                                   // Turkish
    {0x0D, 1255},                                   // Hebrew
    {0x01, 1256}, {0x20, 1256}, {0x29, 1256}, {0x59, 1256}, {0x80, 1256}, {0x8C, 1256},
    {0x92, 1256},                                   // Arabic script
    {0x25, 1257}, {0x26, 1257}, {0x27, 1257},       // Baltic
    {0x2A, 1258},                                   // Vietnamese
    {0x1E, 874},                                    // Thai
    {0x11, 932}, {0x12, 949},                       // Japanese, Korean
};

uint32_t ScriptDependentPage(uint16_t langId, bool& handled) {
    handled = true;
    const uint16_t primary = langId & 0x3FF;
    const uint16_t sub = langId >> 10;
    switch (primary) {
    case 0x04:   // Chinese: traditional in Taiwan, Hong Kong and Macao
        return (sub == 1 || sub == 3 || sub == 5) ? 950 : 936;
    case 0x1A:   // Croatian, Serbian, Bosnian: Cyrillic sublanguages
        return (sub == 3 || sub == 7 || sub == 8) ? 1251 : 1250;
    case 0x2C:   // Azeri
    case 0x43:   // Uzbek
        return sub == 2 ? 1251 : 1254;
    case 0x50:   // Mongolian: Cyrillic only
        return sub == 1 ? 1251 : 0;
    default:
        handled = false;
        return 0;
    }
}

struct TNumberFormatCloser {
    void operator()(UNumberFormat* f) const { unum_close(f); }
};
struct TDateFormatCloser {
    void operator()(UDateFormat* f) const { udat_close(f); }
};

std::string Symbol(uint16_t langId, UNumberFormatSymbol which, const char* fallback) {
    const std::string loc = IcuLocaleName(langId);
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormat, TNumberFormatCloser> f(
        unum_open(UNUM_DECIMAL, nullptr, 0, loc.empty() ? nullptr : loc.c_str(), nullptr, &err));
    if (U_FAILURE(err) || !f) return fallback;
    UChar buf[16];
    int32_t n = unum_getSymbol(f.get(), which, buf, 16, &err);
    if (U_FAILURE(err) || n <= 0 || n > 16) return fallback;
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n)));
}

// ICU's pattern letters written as the system's picture letters.
std::string ToPicture(const std::u16string& pattern) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i];
        if (c == u'\'') {   // quoted literal, '' is a quote
            size_t j = i + 1;
            std::u16string lit;
            while (j < pattern.size()) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') { lit += u'\''; j += 2; continue; }
                    break;
                }
                lit += pattern[j++];
            }
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                out += "''";
                i += 2;
                continue;
            }
            out += "'" + Utf16ToUtf8(lit) + "'";
            i = j + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
        case u'y': case u'u': out += run == 2 ? "yy" : "yyyy"; break;
        case u'M': case u'L': out += std::string(run > 4 ? 4 : run, 'M'); break;
        case u'd': out += run >= 2 ? "dd" : "d"; break;
        case u'E': case u'c': case u'e': out += run >= 4 ? "dddd" : "ddd"; break;
        case u'h': case u'K': out += run >= 2 ? "hh" : "h"; break;
        case u'H': case u'k': out += run >= 2 ? "HH" : "H"; break;
        case u'm': out += run >= 2 ? "mm" : "m"; break;
        case u's': out += run >= 2 ? "ss" : "s"; break;
        case u'a': case u'b': case u'B': out += "tt"; break;
        case u'G': case u'z': case u'Z': case u'v': case u'V': case u'O': case u'X': case u'x':
        case u'S':
            break;   // eras, zones and fractions have no picture letter
        case u'\u202F':
        case u'\u00A0':
            out += std::string(run, ' ');   // pictures use plain blanks
            break;
        default:
            out += Utf16ToUtf8(std::u16string(run, c));
            break;
        }
        i += run;
    }
    // Dropped fields can leave separators at the ends.
    while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

std::string Pattern(uint16_t langId, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle,
                    const char* fallback) {
    const std::string loc = IcuLocaleName(langId);
    if (loc.empty()) return fallback;
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UDateFormat, TDateFormatCloser> f(
        udat_open(timeStyle, dateStyle, loc.c_str(), nullptr, 0, nullptr, 0, &err));
    if (U_FAILURE(err) || !f) return fallback;
    UChar buf[128];
    int32_t n = udat_toPattern(f.get(), false, buf, 128, &err);
    if (U_FAILURE(err) || n <= 0 || n > 128) return fallback;
    return ToPicture(std::u16string(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n)));
}

} // namespace

bool IsKnownLocale(uint16_t langId) {
    if (langId == 0) langId = UserDefaultLangId();
    const std::string loc = IcuLocaleName(langId);
    if (loc.empty()) return false;
    // For a sublanguage it does not know, ICU answers with the bare language,
    // whose id is the language's neutral one: that name is not this id's.
    const uint16_t primary = langId & 0x3FF;
    return primary == langId || uloc_getLCID(loc.c_str()) != primary;
}

uint16_t UserDefaultLangId() {
    uint32_t id = uloc_getLCID(IcuLocaleName(0).c_str());
    if (id == 0 || id == 0x7F || id > 0xFFFF) return 1033;   // 0x7F: the invariant locale
    return static_cast<uint16_t>(id);
}

std::string LocaleTag(uint16_t langId) {
    if (langId == 0) langId = UserDefaultLangId();
    const std::string loc = IcuLocaleName(langId);
    if (loc.empty()) return {};
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = uloc_toLanguageTag(loc.c_str(), tag, sizeof tag - 1, false, &err);
    if (U_FAILURE(err) || n <= 0) return {};
    return std::string(tag);
}

uint16_t LangIdFromLocaleTag(std::string_view tag) {
    if (tag.empty() || tag.size() > 64) return 0;
    const std::string t(tag);
    char loc[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode err = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(t.c_str(), loc, sizeof loc - 1, &parsed, &err);
    if (U_FAILURE(err) || parsed != static_cast<int32_t>(t.size())) return 0;
    uint32_t id = uloc_getLCID(loc);
    return id > 0xFFFF ? 0 : static_cast<uint16_t>(id);
}

namespace {

uint32_t LookUpDefaultAnsiCodePage(uint16_t langId) {
    if (!IsKnownLocale(langId)) return 0;
    bool handled = false;
    uint32_t page = ScriptDependentPage(langId, handled);
    if (handled) return page;
    const uint16_t primary = langId & 0x3FF;
    for (const auto& e : kAnsiByPrimary)
        if (e.primary == primary) return e.codePage;
    return 0;
}

}  // namespace

uint32_t LocaleDefaultAnsiCodePage(uint16_t langId) {
    if (langId == 0) langId = UserDefaultLangId();
    // Asked for several times per key typed (text conversions, corrections):
    // the answer for an id never changes, and asking the locale data costs
    // microseconds. Kept as the page plus one, 0 for not yet asked.
    static std::atomic<uint32_t> known[0x10000];
    const uint32_t kept = known[langId].load(std::memory_order_relaxed);
    if (kept != 0) return kept - 1;
    const uint32_t page = LookUpDefaultAnsiCodePage(langId);
    known[langId].store(page + 1, std::memory_order_relaxed);
    return page;
}

std::string LocaleLanguageDisplayName(uint16_t langId) {
    if (langId == 0) langId = UserDefaultLangId();
    if (!IsKnownLocale(langId)) return {};
    const std::string loc = IcuLocaleName(langId);
    UChar buf[160];
    UErrorCode err = U_ZERO_ERROR;
    // The interface is English, so are the names it shows.
    int32_t n = uloc_getDisplayName(loc.c_str(), "en", buf, 160, &err);
    if (U_FAILURE(err) || n <= 0 || n > 160) return {};
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n)));
}

std::string LocaleLanguageEnglishName(uint16_t langId) {
    if (langId != 0 && !IsKnownLocale(langId)) return {};
    const std::string loc = IcuLocaleName(langId);
    UChar buf[160];
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = uloc_getDisplayLanguage(loc.c_str(), "en", buf, 160, &err);
    if (U_FAILURE(err) || n <= 0 || n > 160) return {};
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n)));
}

std::string LocaleDecimalSeparator(uint16_t langId) {
    return Symbol(langId, UNUM_DECIMAL_SEPARATOR_SYMBOL, ".");
}

std::string LocaleThousandSeparator(uint16_t langId) {
    return Symbol(langId, UNUM_GROUPING_SEPARATOR_SYMBOL, ",");
}

std::string LocaleListSeparator(uint16_t langId) {
    return LocaleDecimalSeparator(langId) == "," ? ";" : ",";
}

std::string LocaleShortDateFormat(uint16_t langId) {
    return Pattern(langId, UDAT_NONE, UDAT_SHORT, "M/d/yyyy");
}

std::string LocaleLongDateFormat(uint16_t langId) {
    return Pattern(langId, UDAT_NONE, UDAT_FULL, "dddd, MMMM d, yyyy");
}

std::string LocaleTimeFormat(uint16_t langId) {
    return Pattern(langId, UDAT_MEDIUM, UDAT_NONE, "h:mm:ss tt");
}

} // namespace platform
