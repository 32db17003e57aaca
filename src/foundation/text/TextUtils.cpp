#include "foundation/text/TextUtils.h"

#include <cmath>
#include <cstdio>

#include "foundation/text/CharTables.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

namespace {

TUnaccentedCapitalsQuery gUnaccentedCapitals = nullptr;

template <typename Str, typename View>
Str ReplaceAllImpl(View text, View search, View replacement) {
    if (search.empty()) return Str(text);
    Str out;
    out.reserve(text.size());
    if (replacement.size() < search.size()) {
        // Every replacement shortens the text, so looking again at what it
        // forms with its neighbours always ends. The text is fed through one
        // character at a time; when the output ends in the searched text,
        // that is the first occurrence left in the whole text, and its
        // replacement goes back in front of the rest to be fed again. This
        // gives what searching again from the start would give, without
        // rescanning the start each time.
        Str pending(text.rbegin(), text.rend());   // the rest of the text, reversed
        while (!pending.empty()) {
            out.push_back(pending.back());
            pending.pop_back();
            if (out.size() >= search.size() && View(out).substr(out.size() - search.size()) == search) {
                out.resize(out.size() - search.size());
                pending.append(replacement.rbegin(), replacement.rend());
            }
        }
        return out;
    }
    // A replacement as long as the searched text or longer: go on after it.
    // Were it searched again, one that contains the searched text would be
    // replaced for ever.
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(search, from);
        if (at == View::npos) break;
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + search.size();
    }
    out.append(text.substr(from));
    return out;
}

// The accented capitals of code page 1252 that lose their accent, with
// the plain letter for each (0xC0..0xDB; 0 keeps the character).
constexpr char kCapitalAccentBase[0xDC - 0xC0] = {
    'A', 'A', 'A', 0, 0, 0, 0, 0,      // C0 À Á Â Ã Ä Å Æ Ç
    'E', 'E', 'E', 0, 'I', 'I', 'I', 0, // C8 È É Ê Ë Ì Í Î Ï
    0, 0, 'O', 'O', 'O', 0, 0, 0,      // D0 Ð Ñ Ò Ó Ô Õ Ö ×
    0, 'U', 'U', 'U'};                 // D8 Ø Ù Ú Û

template <typename Char>
Char StripCapitalAccent(Char c) {
    const unsigned v = static_cast<std::make_unsigned_t<Char>>(c);
    if (v >= 0xC0 && v < 0xDC && kCapitalAccentBase[v - 0xC0]) return static_cast<Char>(kCapitalAccentBase[v - 0xC0]);
    return c;
}

} // namespace

// --- Buffers ----------------------------------------------------------------

int CompareWordPrefix(const char* text, const char* entry, int length) {
    for (int i = 0; i < length; ++i) {
        const auto a = static_cast<signed char>(text[i]);
        const auto b = static_cast<signed char>(entry[i]);
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return -1;   // the text ended inside the entry: never read past its end
    }
    return text[length] == 0 ? 0 : 1;
}

int FindByte(const char* buffer, char byte, int length) {
    for (int i = 0; i < length; ++i)
        if (buffer[i] == byte) return i;
    return -1;
}

int FindWideChar(const char16_t* buffer, char16_t c, int length) {
    for (int i = 0; i < length; ++i)
        if (buffer[i] == c) return i;
    return -1;
}

int FindControlChar(const char* buffer, int length) {
    for (int i = 0; i < length; ++i)
        if (static_cast<uint8_t>(buffer[i]) < 32) return i;
    return length;
}

// --- Replacing ----------------------------------------------------------------

std::string ReplaceAllText(std::string_view text, std::string_view search, std::string_view replacement) {
    return ReplaceAllImpl<std::string>(text, search, replacement);
}

std::u16string ReplaceAllTextW(std::u16string_view text, std::u16string_view search,
                               std::u16string_view replacement) {
    return ReplaceAllImpl<std::u16string>(text, search, replacement);
}

std::string ReplaceChar(std::string_view text, char c, char replacement) {
    std::string out(text);
    for (char& ch : out)
        if (ch == c) ch = replacement;
    return out;
}

std::string BarsToLineBreaks(std::string_view text) { return ReplaceAllText(text, "||", "\r\n"); }
std::string LineBreaksToBars(std::string_view text) { return ReplaceAllText(text, "\r\n", "||"); }

// --- Numbers and hexadecimal --------------------------------------------------

std::string FormatGroupedNumber(double number) {
    char digits[400];
    // Halves round away from zero, as the number format does.
    std::snprintf(digits, sizeof digits, "%.0f", std::round(number));
    std::string_view d(digits);
    std::string out;
    if (!d.empty() && d[0] == '-') {
        out.push_back('-');
        d.remove_prefix(1);
    }
    if (d == "0" && out == "-") out.clear();   // -0.4 rounds to 0
    if (d.empty() || d[0] < '0' || d[0] > '9') return out + std::string(d);   // inf, nan
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(d[i]);
    }
    return out;
}

std::string LocalizeDecimalSeparator(std::string_view text) {
    std::string sep = platform::Utf16ToBytes(platform::Utf8ToUtf16(platform::LocaleDecimalSeparator(0)),
                                             platform::SystemAnsiCodePage());
    if (sep.empty()) sep = ".";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ',' || c == '.') out += sep;
        else out.push_back(c);
    }
    return out;
}

std::string WideToHex(std::u16string_view text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 4);
    for (char16_t c : text) {
        const unsigned lo = c & 0xFF, hi = (c >> 8) & 0xFF;
        out.push_back(kDigits[lo >> 4]);
        out.push_back(kDigits[lo & 15]);
        out.push_back(kDigits[hi >> 4]);
        out.push_back(kDigits[hi & 15]);
    }
    return out;
}

std::u16string HexToWide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size() / 4);
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        uint8_t d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = HexDigitValues[static_cast<uint8_t>(text[i + k])];
            if (d[k] > 15) return out;   // damaged value: keep what was read
        }
        out.push_back(static_cast<char16_t>((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8));
    }
    return out;
}

int32_t HexToInt(std::string_view text) {
    if (text.empty()) return kTextNotSet;
    uint32_t value = 0;
    int significant = 0;   // digits counted from the first non-zero one
    for (char c : text) {
        const uint8_t d = HexDigitValues[static_cast<uint8_t>(c)];
        if (d > 15) return kTextNotSet;
        if (significant == 0 && d == 0) continue;
        // A ninth significant digit means the value does not fit: an
        // overflow, not a value with its high digits cut off.
        if (++significant > 8) return kTextNotSet;
        value = value << 4 | d;
    }
    return value > 0x7FFFFFFFu ? kTextNotSet : static_cast<int32_t>(value);
}

// --- Case and comparison ------------------------------------------------------

bool SameTextLocale(std::string_view a, std::string_view b) {
    return platform::CompareTextUtf8(a, b, true, 0) == 0;
}

std::string UpperCaseForLanguage(uint16_t language, std::string_view text) {
    std::string upper = platform::UpperBytes(text, platform::SystemAnsiCodePage());
    if ((language & 0x3FF) == 12 && gUnaccentedCapitals && gUnaccentedCapitals())
        upper = StripCapitalAccents(upper);
    return upper;
}

bool SameTextForLanguage(uint16_t language, std::string_view a, std::string_view b, int lengthA, int lengthB) {
    if (lengthA != lengthB || lengthA < 0) return false;
    const auto len = static_cast<std::size_t>(lengthA);
    if (len > a.size() || len > b.size()) return false;
    return UpperCaseForLanguage(language, a.substr(0, len)) == UpperCaseForLanguage(language, b.substr(0, len));
}

std::string StripCapitalAccents(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = StripCapitalAccent(c);
    return out;
}

std::u16string StripCapitalAccentsW(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = StripCapitalAccent(c);
    return out;
}

void SetFrenchUnaccentedCapitalsQuery(TUnaccentedCapitalsQuery query) { gUnaccentedCapitals = query; }
