// Character formatting: attributes over a selection applied and undone
// exactly, the word at a bare caret, the pending caret format, effects
// that exclude each other and stepping sizes.
#include "FormattingTestSupport.h"

namespace {

using formatting_test::FormattingFixture;
using formatting_test::NoChars;

class FormattingCharacterTest : public FormattingFixture {};

TEST_F(FormattingCharacterTest, AttributesOverASelectionApplyAndUndoExactly) {
    Fill({"alpha beta", "gamma delta"});
    const std::string original = undo_test::Snapshot(doc());
    SelectRange(0, 6, 1, 5);  // "beta" .. "gamma"
    TCharFormat f = NoChars();
    f[caBold] = 1;
    f[caItalic] = 1;
    f[caSize] = 36;
    f[caFont] = 3;
    f[caColor] = 0x0000FF;
    f[caUnderline] = ulDouble;
    Font(f);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    const std::string formatted = undo_test::Snapshot(doc());
    for (int a : {caBold, caItalic, caSize, caFont, caColor, caUnderline}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(At(0, 6, a), f[a]);
        EXPECT_EQ(At(0, 9, a), f[a]);
        EXPECT_EQ(At(1, 4, a), f[a]);
        EXPECT_EQ(At(0, 5, a), DefaultCharFormat[a]);  // before the selection
        EXPECT_EQ(At(1, 5, a), DefaultCharFormat[a]);  // after it
    }
    UndoOperations(doc(), true);
    EXPECT_EQ(undo_test::Snapshot(doc()), original);
    RedoOperations(doc());
    EXPECT_EQ(undo_test::Snapshot(doc()), formatted);
}

TEST_F(FormattingCharacterTest, AFormatThatSetsNothingMakesNoStep) {
    Fill({"alpha"});
    SelectRange(0, 0, 0, 3);
    TCharFormat f = NoChars();
    f[caHighlight] = HighlightNotGiven;
    Font(f);
    EXPECT_FALSE(doc().Flag(dfCommitted));
    EXPECT_FALSE(CanUndo(doc()));
}

TEST_F(FormattingCharacterTest, ABareCaretFormatsItsWordOrSetsThePendingFormat) {
    Options.Edit.FmtWithoutSel = true;
    Fill({"alpha beta"});
    TCharFormat f = NoChars();
    f[caBold] = 1;
    Caret(0, 2);  // inside "alpha"
    Font(f);
    EXPECT_TRUE(doc().Flag(dfCommitted));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(At(0, k, caBold), 1) << k;
    EXPECT_EQ(At(0, 5, caBold), 0);

    // After the word's last letter nothing is formatted: the format waits
    // for the next typed text.
    Caret(0, 10);
    doc().SetFlag(dfScreenUpdates, true);
    f[caBold] = NotSet;
    f[caItalic] = 1;
    Font(f);
    EXPECT_FALSE(doc().Flag(dfCommitted));
    EXPECT_EQ(At(0, 9, caItalic), 0);
    EXPECT_EQ(SelectionStateOf(doc()).SelCharFormat[caItalic], 1);
    EXPECT_TRUE(doc().Flag(dfPendingCaretFormat));
}

TEST_F(FormattingCharacterTest, RivalEffectsClearEachOtherTheHigherWinning) {
    struct Case {
        const char* name;
        int set1, set2;      // given as 1
        int winner, loser;
    };
    const Case cases[] = {
        {"strike and double strike", caStrike, caDoubleStrike, caDoubleStrike, caStrike},
        {"small caps and all caps", caSmallCaps, caAllCaps, caAllCaps, caSmallCaps},
        {"shadow and emboss", caShadow, caEmboss, caEmboss, caShadow},
        {"outline and engrave", caOutline, caEngrave, caEngrave, caOutline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCharFormat f = NoChars();
        f[c.set1] = 1;
        f[c.set2] = 1;
        ResolveExclusiveEffects(f);
        EXPECT_EQ(f[c.winner], 1);
        EXPECT_EQ(f[c.loser], 0);
    }
    TCharFormat f = NoChars();
    f[caShadow] = 1;
    ResolveExclusiveEffects(f);
    EXPECT_EQ(f[caEmboss], 0);
    EXPECT_EQ(f[caEngrave], 0);
    EXPECT_EQ(f[caOutline], NotSet);  // not a rival of shadow
}

TEST_F(FormattingCharacterTest, SteppedValues) {
    struct Case {
        int32_t v, s, attribute, want;
    };
    const Case cases[] = {
        {24, 2000, caSize, 28},     // grow to the next predefined size
        {144, 2000, caSize, 144},   // none above
        {19, -2000, caSize, 18},    // shrink to the one below
        {16, -2000, caSize, 16},    // none below
        {24, 2, caSize, 26},
        {3, -5, caSize, 2},         // clamped
        {24, 2150, caSize, 36},     // percent
        {7, 2, caSpacing, 10},      // rounded to the step of 2 first
        {19990, 40, caSpacing, 20000},
        {999, 5, caPosition, 1000},
        {0, 1, caBold, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StepAttributeValue(c.v, c.s, c.attribute), c.want) << c.v << " " << c.s;
}

TEST_F(FormattingCharacterTest, AMixedSelectionStepsEachRunFromItsOwnSize) {
    Fill({"aaaa"});
    TPar& par = *doc().Par(0);
    InsertParagraphTag(par.Content, 0, caSize, 20);
    InsertParagraphTag(par.Content, ParTagSize + 2, caSize, 24);  // "aa" at 10 pt, "aa" at 12 pt
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
    SelectRange(0, 0, 0, 4);
    ASSERT_EQ(SelectionStateOf(doc()).SelCharFormat[caSize], NotSet);
    int32_t attribute = caSize, step = 2;
    void* args[] = {&attribute, &step};
    ExecuteOperation(doc(), okStepFontSize, args);
    EXPECT_EQ(At(0, 0, caSize), 22);
    EXPECT_EQ(At(0, 1, caSize), 22);
    EXPECT_EQ(At(0, 2, caSize), 26);
    EXPECT_EQ(At(0, 3, caSize), 26);
    UndoOperations(doc(), true);
    EXPECT_EQ(At(0, 0, caSize), 20);
    EXPECT_EQ(At(0, 3, caSize), 24);
}

}  // namespace
