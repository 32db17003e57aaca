#include <gtest/gtest.h>

#include "foundation/styles/Styles.h"
#include "support/TestSupport.h"

namespace {

TStyle& AddStyle(TStyleList& list, const std::string& name, int32_t basedOn, int32_t next = 0) {
    TStyle& s = list.Add();
    s.Name = name;
    s.DisplayName = name;
    s.BasedOn = basedOn;
    s.Next = next;
    return s;
}

TEST(StylesResolve, UnsetAttributesComeAlongTheBasedOnChain) {
    TStyleList list;
    TStyle& root = AddStyle(list, "Root", -1);
    root.CharFormat[caSize] = 30;
    root.CharFormat[caBold] = 1;
    root.CharFormat[caLanguage] = 0x407;
    root.ParFormat[paSpaceAfter] = 100;
    root.ParFormat[paOutlineLevel] = 3;  // not inherited
    TStyle& middle = AddStyle(list, "Middle", 0);
    middle.CharFormat[caSize] = 40;
    TStyle& leaf = AddStyle(list, "Leaf", 1);
    leaf.CharFormat[caItalic] = 1;

    TCharFormat cf;
    TParFormat pf;
    GetEffectiveStyleFormat(leaf, &cf, &pf, 0);
    EXPECT_EQ(cf[caSize], 40);       // nearest definition wins
    EXPECT_EQ(cf[caBold], 1);        // from the root
    EXPECT_EQ(cf[caItalic], 1);      // its own
    EXPECT_EQ(cf[caFont], DefaultCharFormat[caFont]);
    EXPECT_EQ(cf[caLanguage], NotSet);
    EXPECT_EQ(pf[paSpaceAfter], 100);
    EXPECT_EQ(pf[paOutlineLevel], 9);  // body text: outline level is the style's own
    EXPECT_EQ(pf[paListLevel], 0);
    EXPECT_EQ(pf[paWidowControl], 0);
    EXPECT_EQ(pf[paInTable], NotSet);

    GetEffectiveStyleFormat(leaf, &cf, &pf, esfFromNotSet | esfKeepLanguage);
    EXPECT_EQ(cf[caFont], NotSet);
    EXPECT_EQ(cf[caLanguage], 0x407);
    EXPECT_EQ(pf[paOutlineLevel], NotSet);
    EXPECT_EQ(pf[paListLevel], NotSet);

    // An empty style without base gives the document defaults.
    TStyle& plain = AddStyle(list, "Plain", -1);
    GetEffectiveStyleFormat(plain, &cf, nullptr, 0);
    TCharFormat expected = DefaultCharFormat;
    expected[caLanguage] = NotSet;
    EXPECT_EQ(cf, expected);
}

TEST(StylesResolve, BasedOnCycleIsBrokenAndResolutionEnds) {
    TStyleList list;
    TStyle& a = AddStyle(list, "A", 2);
    a.CharFormat[caBold] = 1;
    TStyle& b = AddStyle(list, "B", 0);
    b.CharFormat[caSize] = 50;
    TStyle& c = AddStyle(list, "C", 1);
    AddStyle(list, "Self", 3);
    AddStyle(list, "Wild", 999);  // an index a damaged file might hold

    TCharFormat cf;
    GetEffectiveStyleFormat(c, &cf, nullptr, 0);
    EXPECT_EQ(cf[caSize], 50);
    // The walk from A met the cycle at B, whose link back to A was cut.
    EXPECT_EQ(list[1].BasedOn, -1);
    EXPECT_EQ(list[0].BasedOn, 2);
    // Every chain now ends.
    for (int i = 0; i < list.Count(); ++i) {
        int steps = 0;
        for (int32_t k = list[i].BasedOn; k != -1; k = list[k].BasedOn) ASSERT_LT(++steps, list.Count());
    }
    EXPECT_EQ(list[3].BasedOn, -1);
    EXPECT_EQ(list[4].BasedOn, -1);
    EXPECT_EQ(list.RepairReferences(), 0);

    std::vector<int32_t> ancestors;
    list.GetAncestors(0, ancestors);
    EXPECT_EQ(ancestors, (std::vector<int32_t>{2, 1}));
}

TEST(StylesResolve, IndentMergeKeepsTheHangingFirstLine) {
    struct Case { int32_t t0, t1, s0, s1, r0, r1; };
    const Case cases[] = {
        {-360, 1080, NotSet, 720, -360, 1080},   // only left: displayed left indent becomes 720
        {-360, 1080, -200, NotSet, -200, 920},   // only first: displayed left stays 720
        {100, 500, NotSet, 300, 100, 300},
        {NotSet, NotSet, NotSet, 300, NotSet, 300},
        {-360, 1080, NotSet, NotSet, -360, 1080},
        {-360, 1080, 50, 60, 50, 60},
    };
    for (const Case& k : cases) {
        TParFormat target{}, source;
        for (auto& v : source.Values) v = NotSet;
        target[paFirstIndent] = k.t0;
        target[paLeftIndent] = k.t1;
        source[paFirstIndent] = k.s0;
        source[paLeftIndent] = k.s1;
        OverlayParFormat(target, source);
        EXPECT_EQ(target[paFirstIndent], k.r0) << k.t0 << "," << k.t1 << " + " << k.s0 << "," << k.s1;
        EXPECT_EQ(target[paLeftIndent], k.r1) << k.t0 << "," << k.t1 << " + " << k.s0 << "," << k.s1;
    }
}

TEST(StylesBuiltIn, DefaultListAndNames) {
    TStyleManager manager(7);
    const TStyleList& list = manager.DefaultList();
    ASSERT_EQ(list.Count(), 24);
    const struct { int index; const char* name; int type; int basedOn; int next; } expect[] = {
        {0, "Normal", 0, -1, 0},        {1, "Heading 1", 1, 0, 0},      {9, "Heading 9", 9, 0, 0},
        {10, "Header", 31, 0, 10},      {11, "Footer", 32, 0, 11},      {12, "TOC Title", 91, -1, -1},
        {13, "TOC 1", 19, -1, -1},      {21, "TOC 9", 27, -1, -1},      {22, "Footnote Text", 29, 0, 22},
        {23, "Endnote Text", 43, 0, 23},
    };
    for (const auto& e : expect) {
        const TStyle& s = list[e.index];
        EXPECT_EQ(s.Name, e.name);
        EXPECT_EQ(s.DisplayName, e.name);
        EXPECT_EQ(s.BuiltInType, e.type) << e.name;
        EXPECT_EQ(s.BasedOn, e.basedOn) << e.name;
        EXPECT_EQ(s.Next, e.next) << e.name;
        EXPECT_EQ(s.ParFormat[paStyle], e.index);
    }
    EXPECT_EQ(list[0].CharFormat[caFont], 7);
    EXPECT_EQ(list[0].CharFormat[caSize], 20);
    EXPECT_EQ(list[3].ParFormat[paOutlineLevel], 2);
    EXPECT_EQ(list[3].ParFormat[paListLevel], 2);
    EXPECT_EQ(list[15].ParFormat[paLeftIndent], 480);
    EXPECT_EQ(list[12].ParFormat[paAlignment], 1);
    EXPECT_EQ(list[12].ParFormat[paSpaceBefore], 120);
    EXPECT_EQ(list[12].CharFormat[caBold], 1);

    EXPECT_STREQ(BuiltInStyleName(28), "Normal Indent");
    EXPECT_STREQ(BuiltInStyleName(65), "Default Paragraph Font");
    EXPECT_STREQ(BuiltInStyleName(91), "TOC Title");
    EXPECT_STREQ(BuiltInStyleName(92), "");

    TStyleList doc;
    AddStyle(doc, "heading 3", -1);
    AddStyle(doc, "My Style", -1).DisplayName = "old";
    AddStyle(doc, "MACRO TEXT", -1);
    manager.UpdateBuiltInTypes(doc);
    EXPECT_EQ(doc[0].BuiltInType, 3);
    EXPECT_EQ(doc[0].Name, "Heading 3");
    EXPECT_EQ(doc[0].DisplayName, "Heading 3");
    EXPECT_EQ(doc[0].ParFormat[paOutlineLevel], 2);
    EXPECT_TRUE(doc[0].IsHeading());
    EXPECT_TRUE(doc[0].UsesLowerCaseName());
    EXPECT_EQ(doc[1].BuiltInType, -1);
    EXPECT_EQ(doc[1].DisplayName, "My Style");
    EXPECT_EQ(doc[2].BuiltInType, 45);
    EXPECT_FALSE(doc[2].UsesLowerCaseName());

    manager.BuiltInTypesFrozen = true;
    doc[1].Name = "Title";
    manager.UpdateBuiltInTypes(doc);
    EXPECT_EQ(doc[1].BuiltInType, -1);
}

TEST(StylesList, DeleteRebasesAndRenumbers) {
    TStyleList list;
    AddStyle(list, "Normal", -1, 0);
    AddStyle(list, "Base", 0, 3);
    AddStyle(list, "Gone", 3, 2);
    AddStyle(list, "Far", 0, 2);
    AddStyle(list, "Child", 2, 4);
    list.DeleteStyle(2);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3].Name, "Child");
    EXPECT_EQ(list[3].BasedOn, 2);  // took Gone's base, "Far", now at 2
    EXPECT_EQ(list[3].Next, 3);
    EXPECT_EQ(list[2].Next, 0);     // pointed at the deleted style
    EXPECT_EQ(list[1].Next, 2);
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].ParFormat[paStyle], i);

    list.DeleteStyle(0);  // next references to the first style point at themselves
    EXPECT_EQ(list[0].Name, "Base");
    EXPECT_EQ(list[1].Next, 1);
    EXPECT_EQ(list[0].BasedOn, -1);
}

TEST(StylesList, LookUpsAndDescendants) {
    TStyleList list;
    AddStyle(list, "Normal", -1);
    AddStyle(list, "Quote", 0).HotKey = 65;
    AddStyle(list, "quote", 1);
    AddStyle(list, "Other", 0);
    AddStyle(list, "Deep", 2);
    EXPECT_EQ(list.FindByName("QUOTE"), 2);
    EXPECT_EQ(list.FindByName("none"), -1);
    EXPECT_EQ(list.FindByHotKey(65), 1);
    EXPECT_FALSE(list.HasHotKey(0));
    std::vector<int32_t> d;
    list.GetDescendants(0, d, true);
    EXPECT_EQ(d, (std::vector<int32_t>{1, 2, 4, 3}));
    d.clear();
    list.GetDescendants(0, d, false);
    EXPECT_EQ(d, (std::vector<int32_t>{1, 3}));
}

TEST(StylesList, DescribeNamesTheBaseAndTheHotKey) {
    TStyleList list;
    AddStyle(list, "Normal", -1);
    TStyle& quote = AddStyle(list, "Quote", 0);
    quote.CharFormat[caBold] = 1;
    TStyle& plain = AddStyle(list, "Plain", 0);
    EXPECT_EQ(quote.Describe(true), "Normal + bold");
    EXPECT_EQ(quote.Describe(false), "bold");
    EXPECT_EQ(plain.Describe(true), "Normal");
    SetStyleHotKeyTexter([](int32_t key) { return key == 66 ? std::string("Ctrl+B") : std::string(); });
    quote.HotKey = 66;
    plain.HotKey = 67;
    EXPECT_EQ(quote.Describe(true), "Normal + bold\r\nHot key: Ctrl+B");
    EXPECT_EQ(plain.Describe(true), "Normal");
    SetStyleHotKeyTexter({});
}

struct ImportFixture {
    TStyleList source, dest;
    ImportFixture() {
        AddStyle(source, "Normal", -1, 0);
        AddStyle(source, "Base", 0, 2).CharFormat[caBold] = 1;
        AddStyle(source, "Quote", 1, 2).CharFormat[caItalic] = 1;
        AddStyle(source, "Note", 0, 0).CharFormat[caSize] = 16;
        AddStyle(dest, "Normal", -1, 0).CharFormat[caSize] = 22;
        AddStyle(dest, "Note", 0, 1);
    }
};

TEST(StylesImport, MissingBasedOnIsAddedAndMapped) {
    ImportFixture f;
    TImportStylesInfo info;
    info.Source = &f.source;
    info.Mode = 0;
    info.Selected = {2, 1};
    ASSERT_TRUE(f.dest.ImportStyles(info, true));
    ASSERT_EQ(f.dest.Count(), 4);
    const int quote = f.dest.FindByName("Quote"), base = f.dest.FindByName("Base");
    EXPECT_EQ(quote, 2);
    EXPECT_EQ(base, 3);
    EXPECT_EQ(f.dest[quote].BasedOn, base);
    EXPECT_EQ(f.dest[quote].Next, quote);
    EXPECT_EQ(f.dest[base].BasedOn, 0);
    EXPECT_EQ(f.dest[base].ParFormat[paStyle], base);
    EXPECT_EQ(f.dest[0].CharFormat[caSize], 22);  // mode 0 keeps the destination's
    EXPECT_EQ(info.Added, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(info.Replaced.empty());
}

TEST(StylesImport, ReplacePromptAnswers) {
    {
        // Cancel leaves the destination as it was.
        ImportFixture f;
        testing_support::MessageCatcher catcher(mrCancel);
        TImportStylesInfo info;
        info.Source = &f.source;
        info.Mode = 1;
        info.Selected = {2, 3};
        EXPECT_FALSE(f.dest.ImportStyles(info, true));
        EXPECT_EQ(f.dest.Count(), 2);
        EXPECT_EQ(f.dest[0].CharFormat[caSize], 22);
        ASSERT_FALSE(catcher.messages.empty());
        EXPECT_EQ(catcher.messages[0].Text,
                  "Replace style \"Normal\" in destination style list with corresponding style from source style list?");
        EXPECT_EQ(catcher.messages[0].Kind, mkConfirmation);
    }
    {
        // No to All keeps every later same-named style without asking again.
        ImportFixture f;
        testing_support::MessageCatcher catcher(mrNoToAll);
        TImportStylesInfo info;
        info.Source = &f.source;
        info.Mode = 1;
        info.Selected = {2, 3};
        EXPECT_TRUE(f.dest.ImportStyles(info, true));
        EXPECT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(f.dest[1].CharFormat[caSize], NotSet);
        EXPECT_EQ(f.dest[0].CharFormat[caSize], 22);
        EXPECT_EQ(f.dest.Count(), 4);
    }
    {
        // Yes replaces and maps the replaced style's links.
        ImportFixture f;
        testing_support::MessageCatcher catcher(mrYes);
        TImportStylesInfo info;
        info.Source = &f.source;
        info.Mode = 1;
        info.Selected = {3};
        EXPECT_TRUE(f.dest.ImportStyles(info, true));
        EXPECT_EQ(f.dest[1].CharFormat[caSize], 16);
        EXPECT_EQ(f.dest[1].ParFormat[paStyle], 1);
        EXPECT_EQ(f.dest[0].CharFormat[caSize], NotSet);  // Normal, reached through it, replaced too
        EXPECT_EQ(info.Replaced, (std::vector<int32_t>{1, 0}));
    }
}

TEST(StylesImport, EnsureNormalStyle) {
    TStyleManager manager;
    TStyleList without;
    AddStyle(without, "Body", -1);
    manager.EnsureNormalStyle(without);
    ASSERT_EQ(without.Count(), 2);
    EXPECT_EQ(without[1].Name, "Normal");
    EXPECT_EQ(without[1].Next, 1);
    manager.EnsureNormalStyle(without);
    EXPECT_EQ(without.Count(), 2);
}

} // namespace
