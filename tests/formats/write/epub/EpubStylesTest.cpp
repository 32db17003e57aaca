// The e-book's style sheet: lengths in em of the group's base size, the
// paragraph and run declarations, which format counts as the most
// frequent, and a group's element rule and classes.
#include <gtest/gtest.h>

#include <string>

#include "formats/write/epub/EpubStyles.h"

namespace {

TEST(EpubStyles, LengthsInEm) {
    const struct {
        int64_t twips;
        int32_t base;
        const char* css;
    } cases[] = {
        {283, 22, "1.3em;"},  {0, 22, "0;"},      {120, 24, ".5em;"},      {-120, 24, "-.5em;"},
        {360, 24, "1.5em;"},  {1, 24, ".0042em;"}, {100000, 24, "417em;"}, {240, NotSet, "1em;"},
        {240, 0, "1em;"},
    };
    for (const auto& c : cases) EXPECT_EQ(TwipsToEm(c.twips, c.base), c.css) << c.twips << " at " << c.base;
}

TParFormat Unset() {
    TParFormat f;
    for (int i = 0; i < ParAttributeCount; ++i) f[i] = NotSet;
    return f;
}

TEST(EpubStyles, ParagraphDeclarations) {
    const struct {
        int word, value, word2, value2;
        const char* css;
    } cases[] = {
        {paLineSpacing, 360, paLineSpacingMultiple, 1, "line-height:150%;"},
        {paLineSpacing, -360, paLineSpacingMultiple, 0, "line-height:1.5em;"},  // exactly 18 pt at 12 pt
        {paFirstIndent, 0, paAlignment, 3, "text-indent:0;text-align:justify;"},
        {paWidowControl, 1, paKeepWithNext, 1, "page-break-after:avoid;widows:2;orphans:2;"},
        {paSpaceBefore, -20, paSpaceAfter, 240, "margin-top:0;margin-bottom:1em;"},
        {paAlignment, 7, paStyle, 3, ""},  // out of range, and a word a style sheet has no use for
    };
    for (const auto& c : cases) {
        TParFormat f = Unset();
        f[c.word] = c.value;
        f[c.word2] = c.value2;
        StripParFormatForCss(f);
        EXPECT_EQ(ParFormatToCss(f, 24), c.css);
    }
}

TEST(EpubStyles, TheFirstRecordStaysMostFrequentUntilOutgrown) {
    TFrequencyList<int> list;
    const struct {
        int record;
        int64_t weight;
        int top;
    } steps[] = {{10, 1, 0}, {20, 1, 0}, {20, 1, 1}, {30, 5, 1}, {10, 1, 1}, {30, 0, 2}};
    for (const auto& s : steps) {
        list.Add(s.record, s.weight);
        EXPECT_EQ(list.Top, s.top) << s.record;
    }
}

TCssRun CssRun(int32_t size, int32_t bold, int32_t underline = 0) {
    TCssRun r;
    r.Format = DefaultCharFormat;
    r.Format[caFont] = 0;
    r.Format[caSize] = size;
    r.Format[caBold] = bold;
    r.Format[caUnderline] = underline;
    return r;
}

TEST(EpubStyles, AGroupsElementRuleAndClasses) {
    const TCssFaceLookup face = [](int32_t) { return TCssFace{"Body Face", ",serif"}; };
    TParFormat indented = DefaultParFormat;
    StripParFormatForCss(indented);
    indented[paFirstIndent] = 283;
    // Body text in one format: one element rule, no classes for its runs.
    TStyleGroup body;
    body.Pars.Add(indented, 1);
    body.Runs.Add(CssRun(22, 0), 100);
    FinishStyleGroup(body);
    const std::string rule = StyleGroupElementRule(body, 0, face);
    EXPECT_EQ(rule.rfind("p{text-indent:1.3em;", 0), 0u) << rule;
    EXPECT_NE(rule.find("font-family:'Body Face',serif;font-size:100%"), std::string::npos) << rule;
    EXPECT_EQ(StyleGroupRunClasses(body, 0, face), "");
    EXPECT_EQ(StyleGroupParClass(body, 0, indented), "");
    // The closing record puts the first line flush.
    EXPECT_EQ(StyleGroupParClasses(body, 0), ".p1{text-indent:0}\r\n");

    // A heading that is not bold overrides the reader's bold headings; an
    // underlined most frequent run leaves the underline to a class.
    TStyleGroup heading;
    heading.Pars.Add(indented, 1);
    heading.Runs.Add(CssRun(32, 0, 1), 10);
    heading.Runs.Add(CssRun(32, 1), 1);
    FinishStyleGroup(heading);
    const std::string h = StyleGroupElementRule(heading, 2, face);
    EXPECT_EQ(h.rfind("h2{", 0), 0u) << h;
    EXPECT_NE(h.find("font-weight:normal"), std::string::npos) << h;
    EXPECT_EQ(h.find("underline"), std::string::npos) << h;
    const std::string classes = StyleGroupRunClasses(heading, 2, face);
    EXPECT_NE(classes.find(".th21{text-decoration:underline}"), std::string::npos) << classes;
    EXPECT_NE(classes.find(".th22{font-weight:bold}"), std::string::npos) << classes;
    EXPECT_EQ(StyleGroupRunClass(heading, 2, CssRun(32, 1)), "th22");
    EXPECT_EQ(StyleGroupRunClass(heading, 2, CssRun(32, 0)), "");
}

// A list kind gets a class only for a marker other than the reader's
// default or an indent; its items repeat the body text's characters.
TEST(EpubStyles, ListRules) {
    TListFormats lists;
    const struct {
        TListFormatRecord record;
        const char* attr;
    } cases[] = {
        {{NotSet, 0}, ""},                    // decimal, begun below level 0
        {{720, 0}, " class=\"l1\""},          // decimal, indented
        {{0, 4}, " class=\"l2\""},            // lower-alpha
        {{360, 22}, " class=\"l3\""},         // decimal with a leading zero
        {{-100, 23}, ""},                     // a bullet without an indent
    };
    for (const auto& c : cases) lists.Records.Add(c.record, 1);
    EXPECT_EQ(ListClassRules(lists, 24),
              ".l1{margin-left:3em}\r\n.l2{list-style-type:lower-alpha}\r\n"
              ".l3{list-style-type:decimal-leading-zero;margin-left:1.5em}\r\n");
    for (const auto& c : cases) EXPECT_EQ(ListClassAttr(lists, c.record), c.attr) << c.record.Indent;
    EXPECT_EQ(ListClassAttr(lists, {1, 1}), "");  // not a kind of this book
    EXPECT_EQ(ListItemRules("font-size:100%;"),
              ".li1{font-size:100%}\r\n.linone{list-style-type:none}\r\n.linone1{font-size:100%;list-style-type:none}\r\n");
}

}  // namespace
