#include <gtest/gtest.h>

#include "foundation/text/CharTables.h"

namespace {

struct Membership {
    uint8_t cls;
    unsigned c;
    bool member;
};

} // namespace

TEST(CharTables, ClassMembersAtTheirEdges) {
    BuildCharTables(false);
    const Membership cases[] = {
        {ccWordSeparators, 1, false}, {ccWordSeparators, 2, true}, {ccWordSeparators, 15, true},
        {ccWordSeparators, 16, false}, {ccWordSeparators, 17, true}, {ccWordSeparators, 18, false},
        {ccWordSeparators, ' ', true}, {ccWordSeparators, '@', true}, {ccWordSeparators, '&', false},
        {ccWordSeparators, '\'', false}, {ccWordSeparators, '`', false}, {ccWordSeparators, 'a', false},
        {ccWordSeparators, '0', false}, {ccWordSeparators, 128, true}, {ccWordSeparators, 129, false},
        {ccWordSeparators, 187, true}, {ccWordSeparators, 191, false},
        {ccBreakCodes, 8, true}, {ccBreakCodes, 9, false},
        {ccSoftBreaks, '-', true}, {ccSoftBreaks, 12, false},
        {ccSentenceEnd, '?', true}, {ccSentenceEnd, ',', false},
        {ccSpaceLike, 12, true}, {ccSpaceLike, 13, false},
        {ccQuotes, 145, true}, {ccQuotes, 149, false},
        {ccSpaceBefore, '$', true}, {ccSpaceBefore, '!', false}, {ccSpaceBefore, 191, false},
        {ccSpaceAfter, 17, true}, {ccSpaceAfter, '(', false},
        {ccSpaceBeforeFrench, '$', false}, {ccSpaceAfterFrench, ':', false}, {ccSpaceAfterFrench, ';', true},
        {ccNonPrintable, 0, true}, {ccNonPrintable, 31, true}, {ccNonPrintable, 32, false},
        {ccNonPrintable, '\\', true}, {ccNonPrintable, 160, true},
        {ccFileNameSeparators, '/', true}, {ccFileNameSeparators, '.', false},
    };
    for (const Membership& m : cases)
        EXPECT_EQ(IsCharInClass(m.cls, static_cast<uint8_t>(m.c)), m.member) << "class " << int(m.cls) << " #" << m.c;
    EXPECT_FALSE(IsCharInClass(kCharClassCount, ' '));
}

TEST(CharTables, SpanishUsersGetTheInvertedMarksAsSeparators) {
    BuildCharTables(true);
    for (unsigned c : {161u, 191u}) {
        EXPECT_TRUE(IsCharInClass(ccWordSeparators, static_cast<uint8_t>(c)));
        EXPECT_TRUE(IsCharInClass(ccSpaceBefore, static_cast<uint8_t>(c)));
        EXPECT_FALSE(IsCharInClass(ccSpaceAfter, static_cast<uint8_t>(c)));
        EXPECT_EQ(PunctuationChars[c], 1);
    }
    BuildCharTables(false);
    EXPECT_FALSE(IsCharInClass(ccWordSeparators, 191));
    EXPECT_EQ(PunctuationChars[191], 0);
}

TEST(CharTables, DerivedTables) {
    BuildCharTables(false);
    for (unsigned c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        EXPECT_EQ(PrintableChars[c], !IsCharInClass(ccNonPrintable, static_cast<uint8_t>(c)));
        EXPECT_EQ(DigitChars[c], c >= '0' && c <= '9');
        EXPECT_EQ(LatinLowerCaseMap[c], upper ? c + 32 : c);
        EXPECT_EQ(LatinLetterMap[c], upper ? c + 32 : lower ? c : 0);
        EXPECT_EQ(PunctuationChars[c], c == ' ' ? 0 : CharClassTables[ccWordSeparators][c]);
    }
    // Accented letters are not folded by the Latin maps.
    EXPECT_EQ(LatinLowerCaseMap[0xC4], 0xC4);
    EXPECT_EQ(HexDigitValues['0'], 0);
    EXPECT_EQ(HexDigitValues['9'], 9);
    EXPECT_EQ(HexDigitValues['a'], 10);
    EXPECT_EQ(HexDigitValues['F'], 15);
    EXPECT_EQ(HexDigitValues['g'], 0xFF);
    EXPECT_EQ(HexDigitValues['/'], 0xFF);
    EXPECT_EQ(SpecialCharDisplayMap[2], 182);
    EXPECT_EQ(SpecialCharDisplayMap[12], 176);
    EXPECT_EQ(SpecialCharDisplayMap[16], '-');
    EXPECT_EQ(SpecialCharDisplayMap[3], 0);
    EXPECT_EQ(SpecialCharCodeMap[31], 16);
    EXPECT_EQ(SpecialCharCodeMap[160], 12);
    EXPECT_EQ(SpecialCharCodeMap[10], 0);
    int breaks = 0;
    for (unsigned c = 0; c < 256; ++c) breaks += BreakAfterChars[c];
    EXPECT_EQ(breaks, 9);
    EXPECT_EQ(BreakAfterChars[12], 0);   // no break after a no-break space
}

TEST(CharTables, SpecialCharCodeOfUtf16Characters) {
    const struct { char16_t c; uint8_t code; } cases[] = {
        {u'\t', 9}, {150, 15}, {0x2013, 15}, {151, 14}, {0x2014, 14}, {160, 12}, {173, 13},
        {0x2011, 13}, {0x2002, 19}, {0x2003, 20}, {0x2005, 21},
        {u' ', kNotSpecialChar}, {0x2004, kNotSpecialChar}, {u'\r', kNotSpecialChar}, {0xFFFF, kNotSpecialChar},
    };
    for (const auto& c : cases) EXPECT_EQ(SpecialCharCode(c.c), c.code) << int(c.c);
}
