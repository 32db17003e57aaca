// The pattern compiler: every caret code and operator, and the refusals
// with their messages.
#include <gtest/gtest.h>

#include <string>

#include "editing/find/SearchPattern.h"
#include "platform/text/CodePages.h"

namespace {

// Compiles pattern texts into the global FindPattern or ReplacePattern and compares either the
// resulting tree, which Shape prints in a short notation, or the message in PatternError. The next
// compile of the same kind replaces the tree, so each check has to come right after its own
// compile. Replacements that name a group depend on the find pattern compiled last, which must
// therefore come first. The message is copied into the result here, so it can still be read after
// a later compile.
struct TCompiled {
    bool ok;
    std::string error;
};

// The context is new on each call, so the whole-word option can't carry over from one pattern to
// the next. Any kind other than pkFind compiles into ReplacePattern.
TCompiled CompileText(const std::u16string& text, bool wildcards, uint8_t kind, bool wholeWords = false) {
    TPatternContext context;
    context.WholeWords = wholeWords;
    int32_t position = 1;
    TToken& root = kind == pkFind ? FindPattern : ReplacePattern;
    bool ok = root.Compile(text, position, wildcards, kind, 0, context);
    return {ok, PatternError};
}

// The tables are written as UTF-8 bytes: "\xc2\xa0" becomes the one character U+00A0 before the
// compiler sees it.
std::u16string U(const char* utf8) { return platform::Utf8ToUtf16(utf8); }

// The tree as text: kind and code of each item, with repetitions.
std::string Shape(const TToken& seq) {
    std::string s;
    for (const auto& t : seq.Items) {
        if (!s.empty()) s += ' ';
        switch (t->Kind) {
        // The "!" tells a code named by a caret from a typed character: "^t" prints "c9!", a typed
        // tab "c9".
        case tkChar: s += "c" + std::to_string(t->Code) + (t->CodeExact ? "!" : ""); break;
        // Only the number of ranges is printed, so a test passes whatever the ranges contain, as
        // long as their count is right.
        case tkClass: s += "[" + std::to_string(t->Ranges.size()) + "]"; break;
        case tkNegClass: s += "[!" + std::to_string(t->Ranges.size()) + "]"; break;
        // GroupIndex counts from 0 and the notation from 1: index 0 prints as "\1". The whole
        // found text, "^&", prints as "\0", which means it is stored as index -1.
        case tkGroupRef: s += "\\" + std::to_string(t->GroupIndex + 1); break;
        case tkWordStart: s += "<"; break;
        case tkWordEnd: s += ">"; break;
        case tkParStart: s += "<<"; break;
        case tkSequence: s += "(" + Shape(*t) + ")"; break;
        }
        // An item matched exactly once gets no suffix, so its Greedy flag isn't visible in the
        // text. "a{3}" prints "c97{3,3}g", and the lazy "a@" prints "c97{1,inf}".
        if (t->MinRepeat != 1 || t->MaxRepeat != 1)
            s += "{" + std::to_string(t->MinRepeat) + "," +
                 (t->MaxRepeat == Unbounded ? std::string("inf") : std::to_string(t->MaxRepeat)) + "}" +
                 (t->Greedy ? "g" : "");
    }
    return s;
}

TEST(SearchPatternTest, CaretCodesAndPlainCharacters) {
    struct Case {
        const char* pattern;
        uint8_t kind;
        const char* shape;
    } cases[] = {
        {"ab", pkFind, "c97 c98"},
        {"^p^l^n^m^b^t", pkFind, "c2! c7! c6! c8! c3! c9!"},
        {"^g^f^e^s^~^-", pkFind, "c10! c28! c29! c12! c13! c16!"},
        {"^+^=^^^?^#^$^U^L", pkFind, "c14! c15! c94! c22! c23! c24! c25! c26!"},
        {"^w", pkFind, "[6]{1,inf}g"},
        // Numeric codes: Unicode, the control values, the code pages.
        {"^u8212", pkFind, "c14!"},
        {"^300", pkFind, "c300!"},
        {"^u65", pkFind, "c65!"},
        {"^9^11^12^13^14", pkFind, "c9! c7! c8! c2! c6!"},
        {"^1^2", pkFind, "c10! c17!"},
        {"^151", pkFind, "c249!"},  // the OEM page's byte 151 is ù
        // Typed special characters become their codes.
        {"a\t\xc2\xa0\xe2\x80\x93\xe2\x80\x94", pkFind, "c97 c9 c12 c15 c14"},
        // The replacement's own codes.
        {"^&x", pkReplace, "\\0 c120"},
        {"^c^p", pkReplace, "c31! c2!"},
    };
    for (const Case& c : cases) {
        auto r = CompileText(U(c.pattern), false, c.kind);
        // Has to be fatal: a refused pattern has no items, and comparing its shape would only hide
        // the message.
        ASSERT_TRUE(r.ok) << c.pattern << ": " << r.error;
        EXPECT_EQ(c.shape, Shape(c.kind == pkFind ? FindPattern : ReplacePattern)) << c.pattern;
    }
}

// The leading zero selects the page: "^0151" gives code 14 here, while "^151" in the table above
// gives 249. The expected values hold only where the keyboard's ANSI page has these characters at
// 151 and 160.
TEST(SearchPatternTest, AnsiCodeOfTheKeyboardLocale) {
    // '^0151' takes the byte from the keyboard's ANSI page (1252 here: the em dash).
    ASSERT_TRUE(CompileText(u"^0151", false, pkFind).ok);
    EXPECT_EQ("c14!", Shape(FindPattern));
    ASSERT_TRUE(CompileText(u"^0160", false, pkFind).ok);
    EXPECT_EQ("c12!", Shape(FindPattern));
}

// Counts in braces are greedy, "@" and "*" are lazy. An open count on "?" is lazy too: "?{2,}" has
// no "g", but "?{2,5}" has one. A group follows what it begins with: "(a*){2}" is greedy,
// "(?*){2}" is not.
TEST(SearchPatternTest, WildcardOperators) {
    struct Case {
        const char* pattern;
        const char* shape;
    } cases[] = {
        {"a?b", "c97 c22 c98"},
        {"a*b", "c97 c22{0,inf} c98"},
        {"a@", "c97{1,inf}"},
        {"a{3}", "c97{3,3}g"},
        {"a{2,}", "c97{2,inf}g"},
        {"a{1 , 3}", "c97{1,3}g"},
        {"a{1-3}b{2:4}", "c97{1,3}g c98{2,4}g"},
        {"?{2,}", "c22{2,inf}"},
        {"?{2,5}", "c22{2,5}g"},
        {"[a-c]", "[1]"},
        {"[a-z]", "[3]"},  // with U+00E6 and U+0153
        {"[!^p^b]", "[!2]"},
        {"[^w]", "[6]"},
        {"[\\]\\-x]", "[3]"},
        {"(ab)\\1", "(c97 c98) \\1"},
        {"(a?)@", "(c97 c22){1,inf}"},
        {"(a*){2}", "(c97 c22{0,inf}){2,2}g"},
        {"(?*){2}", "(c22 c22{0,inf}){2,2}"},
        {"<cat>", "< c99 c97 c116 >"},
        {"<<x", "<< c120"},
        {"<<<x", "<< < c120"},
        {"\\(\\*", "c40 c42"},
    };
    for (const Case& c : cases) {
        auto r = CompileText(U(c.pattern), true, pkFind);
        ASSERT_TRUE(r.ok) << c.pattern << ": " << r.error;
        EXPECT_EQ(c.shape, Shape(FindPattern)) << c.pattern;
    }
    // Context splits.
    ASSERT_TRUE(CompileText(u"abc|def|ghi", true, pkFind).ok);
    // The splits are indexes into Items, and the bars add no item of their own: three letters come
    // before the first bar and six before the second, so "def" is items 3 to 5.
    EXPECT_EQ(3, FindPattern.Split1);
    EXPECT_EQ(6, FindPattern.Split2);
    ASSERT_TRUE(CompileText(u"the|cat", true, pkFind).ok);
    EXPECT_EQ(3, FindPattern.Split1);
    EXPECT_EQ(NoSplit, FindPattern.Split2);
    // In a replacement only "\" is an operator.
    ASSERT_TRUE(CompileText(u"(a)", true, pkFind).ok);
    // The find pattern above is needed for its group, or "\1" would be refused. The other
    // operators come out as their character codes, such as 63 for "?", which is 22 in a find
    // pattern.
    ASSERT_TRUE(CompileText(u"[x]*?\\1", true, pkReplace).ok);
    EXPECT_EQ("c91 c120 c93 c42 c63 \\1", Shape(ReplacePattern));
}

TEST(SearchPatternTest, WholeWordsPutAnchorsAroundWordText) {
    ASSERT_TRUE(CompileText(u"cat", false, pkFind, true).ok);
    EXPECT_EQ("< c99 c97 c116 >", Shape(FindPattern));
    ASSERT_TRUE(CompileText(u"123", false, pkFind, true).ok);
    EXPECT_EQ("c49 c50 c51", Shape(FindPattern));
    // Each end is decided by itself: the letter gets its anchor, the full stop gets none.
    ASSERT_TRUE(CompileText(u"a.", false, pkFind, true).ok);
    EXPECT_EQ("< c97 c46", Shape(FindPattern));
    // With wildcards the option does nothing.
    ASSERT_TRUE(CompileText(u"cat", true, pkFind, true).ok);
    EXPECT_EQ("c99 c97 c116", Shape(FindPattern));
}

TEST(SearchPatternTest, BuiltInPatternsOfAFormatSearch) {
    TPatternContext context;
    int32_t position = 1;
    ASSERT_TRUE(FindPattern.Compile(u"", position, false, pkFind, 0, context));
    // Typed as "?{1,}" this would be lazy; the built-in form takes the longest run.
    EXPECT_EQ("c22{1,inf}g", Shape(FindPattern));  // built-in: greedy
    context.ParagraphFormatSearched = true;
    // Compile is given this variable, not a constant, so it is set back before the second run.
    position = 1;
    ASSERT_TRUE(FindPattern.Compile(u"", position, false, pkFind, 0, context));
    EXPECT_EQ("[!2]{0,inf}g [2]{0,1}g", Shape(FindPattern));
}

TEST(SearchPatternTest, OptionalHyphensAreSkippedUnlessThePatternNamesThem) {
    ASSERT_TRUE(CompileText(u"ab", false, pkFind).ok);
    EXPECT_TRUE(IgnoreOptionalHyphens);
    ASSERT_TRUE(CompileText(u"a^-b", false, pkFind).ok);
    // The flag belongs to the last compiled pattern: naming the hyphen once turns it from true to
    // false.
    EXPECT_FALSE(IgnoreOptionalHyphens);
}

// Some rows differ from valid ones by little. "a{1 , 3}" compiles, but a space before the closing
// bracket does not. "(a*){2}" compiles, but the same group under "@" is refused, without a
// message. "^1" is valid in a find pattern and refused in a replacement. In "(a\1)" the group is
// not closed yet where it is named, so its number is not valid.
TEST(SearchPatternTest, InvalidPatternsAndTheirMessages) {
    struct Case {
        const char* pattern;
        bool wildcards;
        uint8_t kind;
        const char* error;  // "" : invalid without a message
    } cases[] = {
        {"ab^", false, pkFind, "\"^\" must be followed by a character to form a valid special character."},
        {"^x", false, pkFind, "\"^x\" is not allowed."},
        {"^l^P", false, pkFind, "\"^P\" is not allowed."},
        {"^u5", false, pkFind, "\"^u5\" is not allowed."},
        {"^07", false, pkFind, "\"^07\" is not allowed."},
        {"^&", false, pkFind, "\"^&\" is not allowed."},
        {"^c", false, pkFind, "\"^c\" is not allowed."},
        {"^b", false, pkReplace, "\"^b\" is not allowed."},
        {"^w", false, pkReplace, "\"^w\" is not allowed."},
        {"^?", false, pkReplace, "\"^?\" is not allowed."},
        {"^1", false, pkReplace, "\"^1\" is not allowed."},
        {"^2", false, pkReplace, "\"^2\" is not allowed."},
        {"a\x01", false, pkFind, ""},
        {"a{2,1}", true, pkFind, "\"{2,1}\" is not allowed."},
        {"a{0}", true, pkFind, "\"{0}\" is not allowed."},
        {"a{0,0}", true, pkFind, "\"{0,0}\" is not allowed."},
        {"a{x}", true, pkFind, "\"{x}\" is not allowed."},
        {"a{1;2}", true, pkFind, "\"{1;2}\" is not allowed."},
        {"a{1, 3 }", true, pkFind, "Missing closing bracket \"}\"."},
        {"a{1", true, pkFind, "Missing closing bracket \"}\"."},
        {"{2}", true, pkFind, "\"{\" must be preceded by a character."},
        {"a|{2}", true, pkFind, "\"|{\" is not allowed."},
        {"@", true, pkFind, "\"@\" must be preceded by a character."},
        {"a|@", true, pkFind, "\"|@\" is not allowed."},
        {"(*)@", true, pkFind, ""},
        {"(a*)@", true, pkFind, ""},
        {"(*a)@", true, pkFind, ""},
        {"(*){1,}", true, pkFind, ""},
        {"((a))", true, pkFind, "\"(...(...)...)\" is not allowed."},
        {"a(", true, pkFind, "Missing closing bracket \")\"."},
        {"(ab", true, pkFind, "Missing closing bracket \")\"."},
        {"ab)", true, pkFind, "Closing bracket \")\" with no opening bracket."},
        {"a]", true, pkFind, "Closing bracket \"]\" with no opening bracket."},
        {"a}", true, pkFind, "Closing bracket \"}\" with no opening bracket."},
        {"a><b", true, pkFind, "\"><\" is not allowed."},
        {"<<<<a", true, pkFind, "\"<<<<\" is not allowed."},
        {"<>", true, pkFind, "\"<>\" is not allowed."},
        {"<", true, pkFind, ""},
        {"<<>", true, pkFind, "\"<>\" is not allowed."},
        {"a[", true, pkFind, "Missing closing bracket \"]\"."},
        {"[ab", true, pkFind, "Missing closing bracket \"]\"."},
        {"[]", true, pkFind, "\"[]\" is not allowed."},
        {"[-a]", true, pkFind, "\"[-\" is not allowed."},
        {"[a-]", true, pkFind, "\"...-]\" is not allowed."},
        {"[z-a]", true, pkFind, "\"[...z-a...\" is not allowed."},
        {"[a-c-e]", true, pkFind, "\"[...--\" is not allowed."},
        {"[^t-z]", true, pkFind, "\"[^...-\" is not allowed."},
        {"[a-^t]", true, pkFind, "\"[...-^...\" is not allowed."},
        {"[a^?]", true, pkFind, "\"[...^?...]\" is not allowed."},
        {"[a\\]", true, pkFind, "\"\\\" must be followed by a character."},
        {"a||b", true, pkFind, "\"||\" is not allowed."},
        {"a|b|c|d", true, pkFind, "\"...|...|...|...\" is not allowed."},
        {"(a|b)", true, pkFind, "\"(...|...)\" is not allowed."},
        {"a\\", true, pkFind, "\"\\\" must be followed by a character."},
        {"\\1", true, pkFind, "\"\\1\" is not a valid group number."},
        {"(a)\\0", true, pkFind, "\"\\0\" is not a valid group number."},
        {"(a\\1)", true, pkFind, "\"\\1\" is not a valid group number."},
    };
    for (const Case& c : cases) {
        auto r = CompileText(U(c.pattern), c.wildcards, c.kind);
        EXPECT_FALSE(r.ok) << c.pattern;
        // Rows with an empty message follow rows that set one, so this also fails if a compile
        // leaves the earlier message standing.
        EXPECT_EQ(c.error, r.error) << c.pattern;
        // A refused pattern leaves nothing for the matcher.
        EXPECT_TRUE((c.kind == pkFind ? FindPattern : ReplacePattern).Items.empty()) << c.pattern;
    }
}

TEST(SearchPatternTest, ReplacementGroupsMustLieInTheFoundText) {
    ASSERT_TRUE(CompileText(u"(a)(b)", true, pkFind).ok);
    EXPECT_TRUE(CompileText(u"\\2\\1", true, pkReplace).ok);
    // The find pattern has two groups, so 3 is out of range.
    auto r = CompileText(u"\\3", true, pkReplace);
    EXPECT_EQ("\"\\3\" is not a valid group number.", r.error);
    // A replacement can't use the whole found text and one of its groups together.
    r = CompileText(u"\\1 ^&", true, pkReplace);
    EXPECT_EQ("\"^&...\\n\" is not allowed.", r.error);
    // A group in the context part cannot be used.
    ASSERT_TRUE(CompileText(u"(a)|(b)", true, pkFind).ok);
    r = CompileText(u"\\1", true, pkReplace);
    EXPECT_EQ("\"\\1\" is not allowed.", r.error);
    // Groups keep their numbers across the bar: the one in the found part is 2, although it is the
    // only one that can be used.
    EXPECT_TRUE(CompileText(u"\\2", true, pkReplace).ok);
    // Without wildcards a backslash is text, and an empty replacement is valid.
    ASSERT_TRUE(CompileText(u"\\1", false, pkReplace).ok);
    EXPECT_EQ("c92 c49", Shape(ReplacePattern));
    EXPECT_TRUE(CompileText(u"", false, pkReplace).ok);
}

}  // namespace
