#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/text/Numbering.h"

namespace {

// The expected texts are written in UTF-8 here; the results are code page
// 1252, which agrees with Latin-1 for every letter these languages use.
std::string Ansi(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (next & 0x3F)));
        }
    }
    return out;
}

enum : uint16_t { German = 7, English = 9, Spanish = 10, French = 12 };

struct WordsCase {
    uint16_t lang;
    int32_t n;
    const char* cardinal;
    const char* ordinal;
};

} // namespace

TEST(Numbering, LettersAtTheirEdges) {
    const struct { int32_t n; const char* text; } cases[] = {
        {INT_MIN, ""}, {-1, ""}, {0, ""}, {1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {28, "BB"},
        {52, "ZZ"}, {53, "AAA"}, {78, "ZZZ"}, {79, "AAAA"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToLetters(c.n), c.text) << c.n;
    EXPECT_EQ(NumberToLetters(26 * 1000), std::string(1000, 'Z'));
}

TEST(Numbering, RomanNumeralsAtTheirEdges) {
    const struct { int32_t n; const char* text; } cases[] = {
        {INT_MIN, ""}, {-5, ""}, {0, ""}, {1, "I"}, {3, "III"}, {4, "IV"}, {5, "V"}, {8, "VIII"}, {9, "IX"},
        {14, "XIV"}, {40, "XL"}, {49, "XLIX"}, {90, "XC"}, {400, "CD"}, {444, "CDXLIV"}, {900, "CM"},
        {1994, "MCMXCIV"}, {3888, "MMMDCCCLXXXVIII"}, {3999, "MMMCMXCIX"},
        // Past 3999 every further thousand is one more "M".
        {4000, "MMMM"}, {4999, "MMMMCMXCIX"}, {12345, "MMMMMMMMMMMMCCCXLV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberToRoman(c.n), c.text) << c.n;
        if (c.n > 0) {
            EXPECT_EQ(RomanToNumber(c.text, -1), c.n) << c.text;
        }
    }
    for (int32_t n = 1; n <= 5000; ++n) ASSERT_EQ(RomanToNumber(NumberToRoman(n), -1), n);
}

TEST(Numbering, ReadingRomanNumerals) {
    const struct { const char* text; int32_t value; } cases[] = {
        {"", 0}, {"MCMXCIV", 1994}, {"IIII", 4}, {"IIV", 5}, {"VX", 5}, {"IM", 999},
        {"mc", -7}, {"MCx", -7}, {"X1", -7}, {" I", -7}, {"I ", -7},
    };
    for (const auto& c : cases) EXPECT_EQ(RomanToNumber(c.text, -7), c.value) << c.text;
    // Enough "M"s to pass the 32-bit range give the default, not a wrapped number.
    EXPECT_EQ(RomanToNumber(std::string(2147483, 'M'), -7), 2147483000);
    EXPECT_EQ(RomanToNumber(std::string(2147484, 'M'), -7), -7);
}

TEST(Numbering, OrdinalSuffixes) {
    const struct { uint16_t lang; int32_t n; const char* text; } cases[] = {
        {English, 0, "0th"}, {English, 1, "1st"}, {English, 2, "2nd"}, {English, 3, "3rd"}, {English, 4, "4th"},
        {English, 11, "11th"}, {English, 12, "12th"}, {English, 13, "13th"}, {English, 21, "21st"},
        {English, 22, "22nd"}, {English, 101, "101st"}, {English, 111, "111th"}, {English, 1003, "1003rd"},
        {English, -1, "-1st"}, {1033, 2, "2nd"}, {25 /* Russian: not listed */, 3, "3rd"},
        {French, 1, "1er"}, {French, 2, "2e"}, {French, 21, "21e"}, {1036, 1, "1er"},
        {29, 1, "1:a"}, {29, 2, "2:a"}, {29, 3, "3:e"}, {29, 11, "11:e"}, {29, 12, "12:e"},
        {29, 21, "21:a"}, {29, 112, "112:e"},
        {German, 7, "7."}, {5, 1, "1."}, {11, 3, "3."}, {20, 10, "10."},
        {Spanish, 3, "3º"}, {16, 1, "1º"}, {22, 8, "8º"}, {19, 5, "5e"},
        {3, 1, "1r"}, {3, 2, "2n"}, {3, 3, "3r"}, {3, 4, "4t"}, {3, 5, "5è"}, {3, 14, "14è"}, {3, 21, "21è"},
        {6, 1, "1ste"}, {6, 2, "2nden"}, {6, 3, "3dje"}, {6, 4, "4rde"}, {6, 5, "5te"}, {6, 7, "7nde"},
        {6, 11, "11te"}, {6, 30, "30te"}, {6, 100, "100ende"}, {6, 101, "101ste"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToOrdinal(c.n, c.lang), Ansi(c.text)) << c.lang << " " << c.n;
}

TEST(Numbering, WordsInEachLanguage) {
    const WordsCase cases[] = {
        // German: one word; "ein" in front of und/hundert/tausend.
        {German, 0, "Null", "Nullte"}, {German, 1, "Eins", "Erste"}, {German, 2, "Zwei", "Zweite"},
        {German, 3, "Drei", "Dritte"}, {German, 7, "Sieben", "Siebente"}, {German, 8, "Acht", "Achte"},
        {German, 12, "Zwölf", "Zwölfte"}, {German, 17, "Siebzehn", "Siebzehnte"},
        {German, 19, "Neunzehn", "Neunzehnte"}, {German, 20, "Zwanzig", "Zwanzigste"},
        {German, 21, "Einundzwanzig", "Einundzwanzigste"}, {German, 30, "Dreißig", "Dreißigste"},
        {German, 99, "Neunundneunzig", "Neunundneunzigste"}, {German, 100, "Hundert", "Hundertste"},
        {German, 101, "Hunderteins", "Hunderterste"}, {German, 999, "Neunhundertneunundneunzig", nullptr},
        {German, 1000, "Eintausend", "Eintausendste"}, {German, 1001, "Eintausendeins", "Eintausenderste"},
        {German, 1100, "Eintausendeinhundert", "Eintausendeinhundertste"},
        {German, 1234, "Eintausendzweihundertvierunddreißig", nullptr}, {German, 2000, "Zweitausend", nullptr},
        {German, 21000, "Einundzwanzigtausend", nullptr},
        {German, 99999, "Neunundneunzigtausendneunhundertneunundneunzig", nullptr},
        {German, 101000, "Hunderteintausend", nullptr},
        {German, 999999, "Neunhundertneunundneunzigtausendneunhundertneunundneunzig", nullptr},
        {German, 1000000, "1000000", "1000000."},
        // English.
        {English, 0, "Zero", "Zeroth"}, {English, 1, "One", "First"}, {English, 2, "Two", "Second"},
        {English, 3, "Three", "Third"}, {English, 4, "Four", "Fourth"}, {English, 5, "Five", "Fifth"},
        {English, 9, "Nine", "Ninth"}, {English, 11, "Eleven", "Eleventh"}, {English, 12, "Twelve", "Twelfth"},
        {English, 19, "Nineteen", "Nineteenth"}, {English, 20, "Twenty", "Twentieth"},
        {English, 21, "Twenty-one", "Twenty-first"}, {English, 40, "Forty", "Fortieth"},
        {English, 42, "Forty-two", "Forty-second"}, {English, 99, "Ninety-nine", "Ninety-ninth"},
        {English, 100, "One hundred", "One hundredth"}, {English, 101, "One hundred one", "One hundred first"},
        {English, 1000, "One thousand", "One thousandth"},
        {English, 1000021, "One million twenty-one", "One million twenty-first"},
        {English, 2000000000, "Two billion", "Two billionth"},
        {English, INT_MAX, "Two billion one hundred forty-seven million four hundred eighty-three thousand "
                           "six hundred forty-seven", nullptr},
        {English, -3, "-3", "-3rd"}, {0, 40, "Forty", "Fortieth"}, {1033, 8, "Eight", "Eighth"},
        // Spanish: cien alone, ciento before more, the hundreds' own forms, un before mil.
        {Spanish, 0, "Cero", "Cero"}, {Spanish, 1, "Uno", "Uno"}, {Spanish, 16, "Dieciséis", nullptr},
        {Spanish, 21, "Veintiuno", nullptr}, {Spanish, 22, "Veintidós", nullptr},
        {Spanish, 29, "Veintinueve", nullptr}, {Spanish, 30, "Treinta", nullptr},
        {Spanish, 31, "Treinta y uno", nullptr}, {Spanish, 99, "Noventa y nueve", nullptr},
        {Spanish, 100, "Cien", "Cien"}, {Spanish, 101, "Ciento uno", nullptr},
        {Spanish, 500, "Quinientos", nullptr}, {Spanish, 555, "Quinientos cincuenta y cinco", nullptr},
        {Spanish, 700, "Setecientos", nullptr}, {Spanish, 900, "Novecientos", nullptr},
        {Spanish, 1000, "Mil", nullptr}, {Spanish, 1100, "Mil cien", nullptr},
        {Spanish, 2000, "Dos mil", nullptr}, {Spanish, 21000, "Veintiún mil", nullptr},
        {Spanish, 31000, "Treinta y un mil", nullptr},
        {Spanish, 99999, "Noventa y nueve mil novecientos noventa y nueve", nullptr},
        {Spanish, 100000, "Cien mil", nullptr}, {Spanish, 101000, "Ciento un mil", nullptr},
        {Spanish, 1000000, "1000000", "1000000º"},
        // French.
        {French, 0, "Zéro", "Zéro"}, {French, 1, "Un", "Premier"}, {French, 2, "Deux", "Deuxième"},
        {French, 4, "Quatre", "Quatrième"}, {French, 5, "Cinq", "Cinquième"}, {French, 9, "Neuf", "Neuvième"},
        {French, 17, "Dix-sept", "Dix-septième"}, {French, 21, "Vingt et un", "Vingt et unième"},
        {French, 22, "Vingt-deux", nullptr}, {French, 60, "Soixante", "Soixantième"},
        {French, 61, "Soixante et un", nullptr}, {French, 70, "Soixante-dix", nullptr},
        {French, 71, "Soixante et onze", nullptr}, {French, 72, "Soixante-douze", nullptr},
        {French, 80, "Quatre-vingts", "Quatre-vingtième"}, {French, 81, "Quatre-vingt-un", nullptr},
        {French, 91, "Quatre-vingt-onze", nullptr}, {French, 99, "Quatre-vingt-dix-neuf", nullptr},
        {French, 100, "Cent", "Centième"}, {French, 101, "Cent un", nullptr},
        {French, 200, "Deux cents", "Deux centième"}, {French, 201, "Deux cent un", nullptr},
        {French, 1000, "Mille", "Millième"}, {French, 1001, "Mille un", nullptr},
        {French, 2000, "Deux mille", nullptr}, {French, 80000, "Quatre-vingt mille", nullptr},
        {French, 200000, "Deux cent mille", nullptr},
        {French, 999999, "Neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf", nullptr},
        {French, 1000000, "1000000", "1000000e"},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lang << " " << c.n);
        EXPECT_EQ(NumberToWords(c.n, c.lang), Ansi(c.cardinal));
        if (c.ordinal) {
            EXPECT_EQ(NumberToOrdinalWords(c.n, c.lang), Ansi(c.ordinal));
        }
    }
}
