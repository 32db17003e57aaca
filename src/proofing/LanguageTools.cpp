/*
 * Folds apostrophes and quotes, trims English and Dutch endings and recognises Roman numerals,
 * working byte by byte and keeping no state between calls. Both normalising functions rely on
 * IsApostrophe. NormalizeWord folds apostrophes before it compares endings, because its ending
 * lists hold only the straight one, and applies the AutoCorrect transform last, to the stripped
 * word.
 */
#include "proofing/LanguageTools.h"

#include "foundation/text/Numbering.h"
#include "platform/text/CodePages.h"
#include "proofing/Spellchecker.h"

#include <cstring>

bool IsApostrophe(uint8_t c, int32_t language) {
    if (c == 39 || c == 96 || c == 145 || c == 146) return true;
    if (c != 180) return false;
    // The acute accent counts only where it stays itself between the
    // language's page and the system's.
    uint32_t cp = CodePageOfLcid(language);
    char16_t wide = platform::ByteToUtf16(cp, 180);
    uint8_t back = 0;
    return wide != 0xFFFD && platform::Utf16ToByte(platform::SystemAnsiCodePage(), wide, back) && back == 180;
}

bool IsElisionLanguage(int32_t language) {
    int32_t primary = language & 0x3FF;
    return primary == 12 || primary == 16;
}

// One byte replaces one byte, so the length and any offsets into the text stay valid.
std::string NormalizeQuotes(std::string_view text, int32_t lcid) {
    std::string out(text);
    for (char& ch : out) {
        uint8_t c = uint8_t(ch);
        if (c == 132 || c == 147 || c == 148 || c == 171 || c == 187) ch = '"';
        else if (IsApostrophe(c, lcid)) ch = '\'';
    }
    return out;
}

void NormalizeWord(std::string& word, int32_t lcid, bool stripEnding) {
    for (char& ch : word) {
        if (ch == '\r') ch = '-';
        else if (IsApostrophe(uint8_t(ch), lcid)) ch = '\'';
    }
    int32_t primary = lcid & 0x3FF;
    if (stripEnding && (primary == 9 || primary == 19) && word.size() > 2) {
        if (word.back() == '\'') {
            word.pop_back();
        } else {
            static const char* const kEnglish[] = {"'d", "'ll", "'re", "'s", "'ve"};
            static const char* const kDutch[] = {"'s"};
            const char* const* list = primary == 9 ? kEnglish : kDutch;
            size_t n = primary == 9 ? 5 : 1;
            for (size_t i = 0; i < n; ++i) {
                size_t len = std::strlen(list[i]);
                // An ending is never the whole word, so the result cannot become empty.
                if (word.size() <= len) continue;
                bool match = true;
                for (size_t k = 0; k < len && match; ++k) {
                    char a = word[word.size() - len + k], b = list[i][k];
                    // Setting bit 0x20 makes the letters compare without case: "We'LL" loses its
                    // ending just as "we'll" does.
                    match = (a | 0x20) == (b | 0x20) || a == b;
                }
                if (match) {
                    word.resize(word.size() - len);
                    break;
                }
            }
        }
    }
    if (primary == 9 || primary == 12) ApplyAutoCorrectTransform(word, lcid, false);
}

bool IsSmallRomanNumeral(std::string_view word) {
    if (word.empty() || word.size() > 16) return false;
    // strchr would accept a zero byte as the end of its string, so that byte is refused
    // separately.
    for (char c : word)
        if (!std::strchr("CDILMVX", c) || c == '\0') return false;
    int32_t v = RomanToNumber(word, 0);
    // Only the written form of its own value counts ("IIII" and "IC" do not).
    return v > 0 && v <= 2500 && NumberToRoman(v) == word;
}
