// Paragraph formatting (alignment, indents, spacing, tabs) applied and
// undone, stepping spacing, page settings limits and the format brush.
#include "FormattingTestSupport.h"

namespace {

using formatting_test::FormattingFixture;
using formatting_test::NoChars;
using formatting_test::NoPars;

class FormattingParagraphTest : public FormattingFixture {};

TEST_F(FormattingParagraphTest, AttributesOfTheSelectedParagraphsApplyAndUndo) {
    Fill({"one", "two", "three"});
    const std::string original = undo_test::Snapshot(doc());
    SelectRange(0, 1, 1, 1);
    TParFormat f = NoPars();
    f[paAlignment] = 1;
    f[paLeftIndent] = 720;
    f[paFirstIndent] = -360;
    f[paSpaceBefore] = 120;
    f[paSpaceAfter] = 240;
    f[paTabTable] = 4;
    Paragraphs(f);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    for (int32_t p : {0, 1})
        for (int a : {paAlignment, paLeftIndent, paFirstIndent, paSpaceBefore, paSpaceAfter, paTabTable})
            EXPECT_EQ(doc().Par(p)->Format[a], f[a]) << p << " " << a;
    EXPECT_EQ(doc().Par(2)->Format, DefaultParFormat);
    const std::string formatted = undo_test::Snapshot(doc());
    UndoOperations(doc(), true);
    EXPECT_EQ(undo_test::Snapshot(doc()), original);
    RedoOperations(doc());
    EXPECT_EQ(undo_test::Snapshot(doc()), formatted);

    // Values the paragraphs already have make no step.
    Paragraphs(f);
    EXPECT_FALSE(doc().Flag(dfCommitted));
}

TEST_F(FormattingParagraphTest, OneIndentGivenKeepsTheOther) {
    struct Case {
        const char* name;
        int32_t c0, c1, f0, f1, first, left;
    };
    const Case cases[] = {
        {"both given", -360, 1440, 200, 300, 200, 300},
        {"left of a hanging paragraph keeps its displayed edge", -360, 1440, NotSet, 720, -360, 1080},
        {"left of an ordinary paragraph", 360, 1440, NotSet, 720, 360, 720},
        {"hanging first line from a plain paragraph", 0, 720, -360, NotSet, -360, 1080},
        {"first line of a hanging paragraph", -360, 1080, 200, NotSet, 200, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t first = 0, left = 0;
        ResolveIndents(c.c0, c.c1, c.f0, c.f1, first, left);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(FormattingParagraphTest, SpacingStepsAndTheirLimits) {
    Fill({"one", "two"});
    doc().Par(0)->Format[paSpaceBefore] = -20;
    doc().Par(1)->Format[paSpaceBefore] = 40;
    struct Case {
        int32_t par;
        uint8_t variant;
        int32_t want;
    };
    const Case cases[] = {
        {0, spSpaceBeforeMore, 340},
        {1, spSpaceBeforeLess, 0},
    };
    for (const Case& c : cases) {
        TFragment range;
        MakeFragment(c.par, 0, c.par, 0, range);
        uint8_t variant = c.variant;
        int32_t step = 0;
        void* args[] = {nullptr, &range, &variant, &step};
        ExecuteOperation(doc(), okStepParagraphFormat, args);
        EXPECT_EQ(doc().Par(c.par)->Format[paSpaceBefore], c.want) << int(c.variant);
    }
}

TEST_F(FormattingParagraphTest, DefaultTabDistanceChangesAndUndoes) {
    Fill({"one"});
    Caret(0, 1);
    TFormatTabsArgs tabs;
    tabs.DefaultTabWidth = 360;
    void* args[] = {&tabs};
    ExecuteOperation(doc(), okFormatTabs, args);
    EXPECT_EQ(doc().DefaultTabWidth, 360);
    UndoOperations(doc(), true);
    EXPECT_EQ(doc().DefaultTabWidth, 720);
}

TEST_F(FormattingParagraphTest, PageMarginsBeyondThePageAreClamped) {
    Fill({"one"});
    TSection& s = *doc().Sections.front();
    const TPageParams before = s.PageParams;
    TPageParams p;
    std::memset(&p, 0, sizeof p);
    for (int32_t* v : {&p.Width, &p.Height, &p.LeftMargin, &p.RightMargin, &p.TopMargin, &p.BottomMargin,
                       &p.HeaderDistance, &p.FooterDistance, &p.TextWidth})
        *v = NotSet;
    p.LeftMargin = 1000000;
    EXPECT_EQ(PageParamsMode(p), 0);
    TFragment range;
    MakeFragment(0, 0, 0, 0, range);
    void* args[] = {&p, &range};
    ExecuteOperation(doc(), okChangePageSettings, args);
    EXPECT_EQ(s.PageParams.LeftMargin, before.Width - before.RightMargin - 180);
    UndoOperations(doc(), true);
    EXPECT_EQ(s.PageParams.LeftMargin, before.LeftMargin);
}

TEST_F(FormattingParagraphTest, TheFormatBrushCopiesCharacterAndParagraphFormats) {
    Fill({"source text", "target text"});
    TCharFormat chars = NoChars();
    chars[caItalic] = 1;
    chars[caSize] = 28;
    TParFormat pars = NoPars();
    pars[paAlignment] = 2;
    pars[paSpaceAfter] = 120;
    SelectRange(1, 0, 1, 6);
    void* args[] = {&chars, &pars, nullptr};
    ExecuteOperation(doc(), okFormatBrush, args);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    EXPECT_EQ(At(1, 0, caItalic), 1);
    EXPECT_EQ(At(1, 5, caSize), 28);
    EXPECT_EQ(At(1, 7, caItalic), 0);
    EXPECT_EQ(doc().Par(1)->Format[paAlignment], 2);
    EXPECT_EQ(doc().Par(1)->Format[paSpaceAfter], 120);
    EXPECT_EQ(doc().Par(0)->Format[paAlignment], DefaultParFormat[paAlignment]);
    // One operation: one undo takes both back.
    UndoOperations(doc(), true);
    EXPECT_EQ(At(1, 0, caItalic), 0);
    EXPECT_EQ(doc().Par(1)->Format[paAlignment], DefaultParFormat[paAlignment]);
}

}  // namespace
