#include "platform/text/Unicode.h"

#include "platform/text/CodePages.h"
#include "platform/text/IcuLocale.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace text_detail {

std::string IcuLocaleName(uint16_t langId) {
    if (langId == 0) {
        // The C/POSIX locale of a bare environment stands for US English.
        const std::string def = uloc_getDefault();
        if (def.empty() || def == "en_US_POSIX" || def == "c" || def == "root") return "en_US";
        return def;
    }
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = uloc_getLocaleForLCID(langId, name, sizeof name, &err);
    if (U_FAILURE(err) || n <= 0) return {};
    return std::string(name, static_cast<size_t>(n) < sizeof name ? static_cast<size_t>(n) : sizeof name - 1);
}

} // namespace text_detail

namespace {

using text_detail::IcuLocaleName;

template <typename Fn>
std::u16string MapCase(std::u16string_view text, uint16_t langId, Fn fn) {
    std::u16string out;
    if (text.empty()) return out;
    const std::string loc = IcuLocaleName(langId);
    out.resize(text.size() + 8);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                   reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                   loc.c_str(), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(n));
        err = U_ZERO_ERROR;
        n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
               reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
               loc.c_str(), &err);
    }
    if (U_FAILURE(err)) return std::u16string(text);
    out.resize(static_cast<size_t>(n));
    return out;
}

struct TCollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Opening a collator is costly; one per locale and strength lives for the run.
// ucol_strcoll on a shared collator is safe from several threads.
const UCollator* CollatorFor(uint16_t langId, bool ignoreCase) {
    static std::mutex lock;
    static std::map<std::pair<std::string, bool>, std::unique_ptr<UCollator, TCollatorCloser>> cache;
    std::string loc = IcuLocaleName(langId);
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_pair(loc, ignoreCase);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    UErrorCode err = U_ZERO_ERROR;
    UCollator* c = ucol_open(loc.c_str(), &err);
    if (U_FAILURE(err) || !c) {
        err = U_ZERO_ERROR;
        c = ucol_open("", &err);
        if (U_FAILURE(err)) return nullptr;
    }
    ucol_setStrength(c, ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY);
    auto& slot = cache[key];
    slot.reset(c);
    return c;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

std::u16string ToUpper(std::u16string_view text, uint16_t langId) {
    return MapCase(text, langId, u_strToUpper);
}

std::u16string ToLower(std::u16string_view text, uint16_t langId) {
    return MapCase(text, langId, u_strToLower);
}

std::string ToUpperUtf8(std::string_view text, uint16_t langId) {
    return Utf16ToUtf8(ToUpper(Utf8ToUtf16(text), langId));
}

std::string ToLowerUtf8(std::string_view text, uint16_t langId) {
    return Utf16ToUtf8(ToLower(Utf8ToUtf16(text), langId));
}

char16_t CharToUpper(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    UChar32 u = u_toupper(c);
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t CharToLower(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    UChar32 u = u_tolower(c);
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

std::u16string MapUpperSimple(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = CharToUpper(c);
    return out;
}

std::u16string MapLowerSimple(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = CharToLower(c);
    return out;
}

namespace {

std::string MapBytes(std::string_view bytes, uint32_t codePage, bool upper) {
    if (codePage == kCodePageUtf8) {
        std::u16string w = Utf8ToUtf16(bytes);
        return Utf16ToUtf8(upper ? MapUpperSimple(w) : MapLowerSimple(w));
    }
    std::string out(bytes);
    if (codePage == kCodePageSymbol) return out;   // glyph numbers have no case
    if (!IsCodePageSupported(codePage)) codePage = 1252;
    if (!IsSingleByteCodePage(codePage)) {
        for (size_t i = 0; i < out.size(); ++i) {
            const uint8_t b = static_cast<uint8_t>(out[i]);
            if (IsLeadByte(codePage, b)) { ++i; continue; }
            if (upper && b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 32);
            if (!upper && b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 32);
        }
        return out;
    }
    for (auto& ch : out) {
        const uint8_t b = static_cast<uint8_t>(ch);
        const char16_t c = ByteToUtf16(codePage, b);
        const char16_t m = upper ? CharToUpper(c) : CharToLower(c);
        uint8_t mb = 0;
        if (m != c && Utf16ToByte(codePage, m, mb)) ch = static_cast<char>(mb);
    }
    return out;
}

} // namespace

std::string UpperBytes(std::string_view bytes, uint32_t codePage) { return MapBytes(bytes, codePage, true); }
std::string LowerBytes(std::string_view bytes, uint32_t codePage) { return MapBytes(bytes, codePage, false); }

int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase, uint16_t langId) {
    const UCollator* c = CollatorFor(langId, ignoreCase);
    if (!c) {   // no collator at all: code-unit order, still honouring ignoreCase for equality
        if (ignoreCase && SameTextNoCase(a, b)) return 0;
        return Sign(a.compare(b));
    }
    UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.data()),
                                      static_cast<int32_t>(a.size()),
                                      reinterpret_cast<const UChar*>(b.data()),
                                      static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int CompareTextUtf8(std::string_view a, std::string_view b, bool ignoreCase, uint16_t langId) {
    return CompareText(Utf8ToUtf16(a), Utf8ToUtf16(b), ignoreCase, langId);
}

bool SameTextNoCase(std::u16string_view a, std::u16string_view b) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t r = u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                                 reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                                 U_FOLD_CASE_DEFAULT, &err);
    return U_SUCCESS(err) && r == 0;
}

bool SameTextNoCaseUtf8(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Between 7-bit texts, case folding only maps A-Z to a-z: names are
    // mostly such, and looking one up compares it with many.
    auto ascii = [](std::string_view s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    if (ascii(a) && ascii(b)) {
        if (a.size() != b.size()) return false;
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        for (size_t i = 0; i < a.size(); ++i)
            if (fold(a[i]) != fold(b[i])) return false;
        return true;
    }
    return SameTextNoCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

bool IsCharAlpha(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }
bool IsCharAlphaNumeric(char32_t c) { return u_isalnum(static_cast<UChar32>(c)); }
bool IsCharUpper(char32_t c) { return u_isupper(static_cast<UChar32>(c)); }
bool IsCharLower(char32_t c) { return u_islower(static_cast<UChar32>(c)); }
bool IsCharDigit(char32_t c) { return u_isdigit(static_cast<UChar32>(c)); }
bool IsCharSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

char16_t CharSearchKey(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    if (U16_IS_SURROGATE(c)) return c;
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&err);
    UChar32 base = c;
    if (U_SUCCESS(err)) {
        UChar buf[8];
        UChar src[1] = {c};
        int32_t n = unorm2_normalize(nfd, src, 1, buf, 8, &err);
        if (U_SUCCESS(err) && n >= 1 && !U16_IS_SURROGATE(buf[0])) base = buf[0];
    }
    UChar32 folded = u_foldCase(base, U_FOLD_CASE_DEFAULT);
    return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
}

} // namespace platform
