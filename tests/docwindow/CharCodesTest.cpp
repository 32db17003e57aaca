// Characters typed by their code: the prefix decides the code page, and
// codes that name no character are refused.
#include <gtest/gtest.h>

#include "DocWindowFixture.h"
#include "docwindow/CharCodes.h"

namespace {

TEST(CharCodesTest, ThePrefixChoosesTheCodePage) {
    struct Case {
        const char* code;
        char16_t ch;
        TCharCodeKind kind;
    } cases[] = {
        {"0169", u'\u00A9', cckAnsi},      // copyright sign
        {"169", u'\u2310', cckOem},        // reversed not sign of code page 437
        {"00937", u'\u03A9', cckUnicode},  // omega
        {"X3A9", u'\u03A9', cckUnicode},   // the same in hexadecimal
        {"1", u'\u263A', cckOem},          // the graphic 437 shows for a control code
        {"65", u'A', cckOem},
        {"8364", u'\u20AC', cckUnicode},   // past 255 only Unicode is possible
        {"0256", u'\u0100', cckUnicode},
        {"0173", char16_t(16), cckAnsi},   // the soft hyphen is the optional hyphen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TCharCode out;
        ASSERT_TRUE(CharFromCodeText(c.code, out));
        EXPECT_EQ(out.Char, c.ch);
        EXPECT_EQ(out.Kind, c.kind);
    }
}

TEST(CharCodesTest, CodesThatNameNoCharacterAreRefused) {
    for (const char* code : {"", "0", "65534", "0065534", "031", "0031", "X", "12a", "XZZ", "99999999999"}) {
        SCOPED_TRACE(code);
        TCharCode out;
        EXPECT_FALSE(CharFromCodeText(code, out));
    }
}

class InsertByCodeTest : public docwindow_test::DocWindowFixture {};

TEST_F(InsertByCodeTest, TheCharacterGoesInAtTheCaretAsTypedText) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ab\\par}");
    Caret(0, 1);
    EXPECT_TRUE(form().InsertCharByCode("0169"));
    EXPECT_EQ(Text(0), "a\xA9"
                       "b");
    EXPECT_TRUE(form().InsertCharByCode("00937"));
    EXPECT_EQ(doc().Par(0)->Text.Size, 5);
    EXPECT_EQ(doc().Caret.Offset, 3);
    EXPECT_FALSE(form().InsertCharByCode("65534"));
    EXPECT_EQ(doc().Par(0)->Text.Size, 5);
}

}  // namespace
