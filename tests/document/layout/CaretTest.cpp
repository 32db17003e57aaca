// The caret on a paginated document: where it stands against the line's
// measured positions, how it steps back before break characters, its shape
// from the font at the caret, drawing it by inversion and what the window
// is asked to do when it moves.
#include <gtest/gtest.h>

#include "PaginationTestSupport.h"
#include "document/layout/Caret.h"
#include "document/layout/LinePainter.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/DocSelection.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

using namespace layout_test;

namespace {

class FakeWindow : public TDocFormInterface {
public:
    void DetachDocument() override {}
    void FreeNow() override {}
    platform::Rect ClientRect() const override { return Client; }
    bool CanShowCaret() const override { return true; }
    bool RequestShowCaret() override {
        ++Shown;
        return true;
    }
    void HideCaret() override { ++Hidden; }
    void RecreateCaret() override { ++Recreated; }
    platform::Rect Client{0, 0, 400, 300};
    int Shown = 0, Hidden = 0, Recreated = 0;
};

class CaretTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        savedHooks_ = GetDocLayoutHooks();
        InstallViewGeometry();
        doc().SetFlag(dfNoViewLayout, false);
    }
    void TearDown() override {
        ForgetCaretState(doc());
        ForgetSelectionState(doc());
        doc().Form = nullptr;
        SetDocLayoutHooks(savedHooks_);
        PageFixture::TearDown();
    }
    // A two-line paragraph ("Line 1", line break, "Line 2"), paginated.
    TPar& TwoLines() {
        TPar& par = AddLines(2);
        PaginateAll();
        UpdateViewLayout(doc());
        return par;
    }
    int32_t TextLeft(const TPage& page) {
        int32_t lt = 0, rt = 0, lp = 0, rp = 0;
        PageSideMargins(doc(), doc().Sections.front()->PageParams, page.Index, lt, rt, lp, rp);
        return page.Rect.left + lp;
    }
    TDocLayoutHooks savedHooks_{};
};

TEST_F(CaretTest, TheCaretStandsAtEachCharacterOfItsLineAtEveryZoom) {
    TPar& par = TwoLines();
    for (int32_t zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        doc().SetZoom(zoom);
        UpdateViewLayout(doc());
        for (int32_t l = 0; l < 2; ++l) {
            TLine& line = *(*par.Lines)[size_t(l)];
            const TPage& page = *line.Page;
            const int32_t top = page.Rect.top + doc().ApplyZoom(line.Top);
            for (int32_t k = 0; k < line.Count; ++k) {
                GoTo(doc(), par.Index, line.Start + k, 0, 0);
                const TCaretState& caret = CaretStateOf(doc());
                ASSERT_EQ(doc().Caret.Line, l) << k;
                ASSERT_EQ(doc().Caret.Page, 0);
                EXPECT_EQ(caret.X + caret.SlantOffset, TextLeft(page) + LineDisplayX(line, k)) << "line " << l << " char " << k;
                // the caret stands on the baseline, inside the line's band
                EXPECT_EQ(caret.Y + caret.FontAscent,
                          page.Rect.top + doc().ApplyZoom(line.Top + line.SpaceAbove() + line.Ascent));
                // (the display font's ascent may round one pixel above the zoomed line ascent)
                EXPECT_GE(caret.Y, top - 1);
                EXPECT_LE(caret.Y + caret.Height, top + LinePaintHeight(line) + 1);
            }
        }
    }
}

TEST_F(CaretTest, ACaretAfterABreakStaysBeforeItOnTheSameLine) {
    TPar& par = TwoLines();
    const TLine& first = *(*par.Lines)[0];
    ASSERT_TRUE(first.EndsWithBreak());
    const int32_t afterBreak = first.Start + first.Count;  // where the second line starts
    const int32_t end = par.Text.Size;                     // after the paragraph mark
    struct Case {
        const char* name;
        TDocPos at;
        int32_t flags;
        int32_t offset, line;
    } cases[] = {
        {"after the line break, on its line", {par.Index, afterBreak, 0, 0}, 0, afterBreak - 1, 0},
        {"breaks kept when asked", {par.Index, afterBreak, 0, 0}, scfKeepBreaks, afterBreak, 0},
        {"at the start of the next line", {par.Index, afterBreak, 0, 1}, 0, afterBreak, 1},
        {"after the paragraph mark", {par.Index, end, 0, 1}, 0, end - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCaret(doc(), c.at, c.flags);
        EXPECT_EQ(doc().Caret.Offset, c.offset);
        EXPECT_EQ(doc().Caret.Line, c.line);
    }
}

TEST_F(CaretTest, UprightCaretsAreStemsAndItalicCaretsLeanRight) {
    TwoLines();
    TCharFormat& format = SelectionStateOf(doc()).SelCharFormat;
    for (int32_t halfPoints : {16, 24, 48, 72}) {
        for (int italic : {0, 1}) {
            SCOPED_TRACE(std::to_string(halfPoints) + (italic ? " italic" : " upright"));
            format = DefaultCharFormat;
            format[caFont] = serif_;
            format[caSize] = halfPoints;
            format[caItalic] = italic;
            UpdateCaretShape(doc());
            const TCaretState& c = CaretStateOf(doc());
            const int32_t h = c.Height;
            EXPECT_EQ(h, c.FontAscent + c.FontDescent);
            const int32_t stem = h < 16 ? 1 : 2;
            if (!italic) {
                EXPECT_EQ(c.Width, stem);
                EXPECT_EQ(c.Bitmap, nullptr);
                continue;
            }
            const int32_t steps = (h + 3) / 4;
            EXPECT_EQ(c.Width, steps + 1);
            ASSERT_NE(c.Bitmap, nullptr);
            ASSERT_EQ(c.Bitmap->Width(), c.Width);
            ASSERT_EQ(c.Bitmap->Height(), h);
            platform::Bitmap copy(*c.Bitmap);
            platform::DeviceContext dc(copy);
            for (int32_t s = 0; s < steps; ++s) {
                const int32_t y = std::max(0, h - 4 * s - 2);  // inside step s
                EXPECT_EQ(dc.GetPixel(s, y) & 0xFFFFFF, 0xFFFFFFu) << "step " << s;
                if (s + stem < c.Width) {
                    EXPECT_EQ(dc.GetPixel(s + stem, y) & 0xFFFFFF, 0u) << "right of step " << s;
                }
            }
            EXPECT_EQ(dc.GetPixel(0, 0) & 0xFFFFFF, 0u) << "the top-left stays dark: the line leans right";
        }
    }
}

TEST_F(CaretTest, DrawingTheCaretTwiceLeavesThePageAsItWas) {
    TPar& par = TwoLines();
    const TPage& page = Page(0);
    platform::Bitmap pixels(page.Rect.right + 20, page.Rect.bottom + 20, 32);
    platform::DeviceContext dc(pixels);
    PaintWholeView(doc(), dc);
    const platform::Bitmap before(pixels);
    GoTo(doc(), par.Index, 2, 0, 0);
    const TCaretState& c = CaretStateOf(doc());
    DrawCaret(doc(), dc);
    // the caret is inverted where it stands: white page becomes black
    int32_t dark = 0;
    for (int32_t y = c.Y; y < c.Y + c.Height; ++y)
        for (int32_t x = c.X; x < c.X + c.Width; ++x) dark += (dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(dark, c.Height / 2);
    DrawCaret(doc(), dc);
    platform::DeviceContext original(const_cast<platform::Bitmap&>(before));
    for (int32_t y = c.Y - 1; y <= c.Y + c.Height; ++y)
        for (int32_t x = c.X - 1; x <= c.X + c.Width; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), original.GetPixel(x, y)) << x << "," << y;
}

TEST_F(CaretTest, PlacingTheCaretAsksTheWindowToRecreateAndShowIt) {
    TPar& par = TwoLines();
    FakeWindow window;
    doc().Form = &window;
    GoTo(doc(), par.Index, 3, 0, 0);
    EXPECT_GE(window.Hidden, 1);
    EXPECT_EQ(window.Recreated, 1);
    EXPECT_EQ(window.Shown, 1);
    EXPECT_TRUE(IsCaretVisible(doc()));
    // unmoved and visible: nothing more with the if-moved flag
    SetCaret(doc(), doc().Caret, scfIfMoved);
    EXPECT_EQ(window.Recreated, 1);
    // scrolled away: the caret is no longer visible and placing it again does the work
    doc().ScrollOrigin[1] = Page(0).Rect.bottom + 50;
    EXPECT_FALSE(IsCaretVisible(doc()));
    SetCaret(doc(), doc().Caret, scfIfMoved);
    EXPECT_EQ(window.Recreated, 2);
    doc().ScrollOrigin[1] = 0;
}

TEST_F(CaretTest, ShiftMovesExtendTheSelectionFromTheAnchorAndMovesCollapseIt) {
    TPar& par = TwoLines();
    GoTo(doc(), par.Index, 2, 0, 0);
    MoveCaret(doc(), TDocPos{par.Index, 5, NotSet, 0}, false, 39);
    ASSERT_TRUE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 5);
    EXPECT_EQ(doc().Selection->Items(0).Start.Offset, 2);
    EXPECT_EQ(doc().Selection->Items(0).End.Offset, 5);
    // back past the anchor: the selection runs the other way from the same anchor
    MoveCaret(doc(), TDocPos{par.Index, 1, NotSet, 0}, false, 37);
    ASSERT_TRUE(HasSelection(doc()));
    EXPECT_EQ(doc().Selection->Items(0).Start.Offset, 1);
    EXPECT_EQ(doc().Selection->Items(0).End.Offset, 2);
    // onto the anchor: nothing is selected and the caret stands there
    MoveCaret(doc(), TDocPos{par.Index, 2, NotSet, 0}, false, 39);
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 2);
    // a plain move collapses a selection
    MoveCaret(doc(), TDocPos{par.Index, 4, NotSet, 0}, false, 39);
    ASSERT_TRUE(HasSelection(doc()));
    MoveCaret(doc(), TDocPos{par.Index, 3, NotSet, 0}, true, 37);
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 3);
    EXPECT_EQ(CaretStateOf(doc()).X + CaretStateOf(doc()).SlantOffset,
              TextLeft(Page(0)) + LineDisplayX(*(*par.Lines)[0], 3));
}

TEST_F(CaretTest, StepsCrossParagraphBoundariesAndStopAtTheEnds) {
    TPar& a = AddLines(1);  // "Line 1" and its mark: 7 characters
    TPar& b = AddLines(1);
    ASSERT_EQ(a.Text.Size, 7);
    TPar& note = Lines(doc().AppendParagraph(stFootnotes), 1, "Note");
    struct Case {
        const char* name;
        bool forward;
        TDocPos from;
        bool moved;
        int32_t par, offset;
    } cases[] = {
        {"back inside a paragraph", false, {b.Index, 3, 0, 0}, true, b.Index, 2},
        {"back over a paragraph start", false, {b.Index, 0, 0, 0}, true, a.Index, 6},
        {"back at the document start", false, {a.Index, 0, 0, 0}, false, a.Index, 0},
        {"forward over a mark", true, {a.Index, 6, 0, 0}, true, b.Index, 0},
        {"forward at the main text's last mark", true, {b.Index, 6, 0, 0}, false, b.Index, 6},
        {"forward inside another story", true, {note.Index, 1, 0, 0}, true, note.Index, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDocPos p = c.from;
        EXPECT_EQ(c.forward ? StepForward(doc(), p) : StepBack(doc(), p), c.moved);
        EXPECT_EQ(p.Par, c.par);
        EXPECT_EQ(p.Offset, c.offset);
    }
}

TEST_F(CaretTest, ScrollingARectIntoViewMovesTheLeastOrKeepsContext) {
    FakeWindow window;  // 400 x 300
    doc().Form = &window;
    doc().ViewExtent = platform::Rect{0, 0, 2000, 5000};
    struct Case {
        const char* name;
        platform::Rect rect;
        int32_t mode;
        uint8_t zoomMode;
        platform::Point origin;
    } cases[] = {
        {"inside: no move", {600, 1100, 610, 1120}, 0, zmFixed, {500, 1000}},
        {"left of the view", {300, 1100, 310, 1120}, 0, zmFixed, {300, 1000}},
        {"left with a fifth of context", {300, 1100, 310, 1120}, 3, zmFixed, {220, 1000}},
        {"no sideways context at text width", {300, 1100, 310, 1120}, 3, zmTextWidth, {300, 1000}},
        {"right of the view", {950, 1100, 960, 1120}, 0, zmFixed, {560, 1000}},
        {"below: bottom to the window's bottom", {600, 1400, 610, 1420}, 0, zmFixed, {500, 1120}},
        {"above: top to the window's top", {600, 900, 610, 920}, 0, zmFixed, {500, 900}},
        {"mode 1 keeps it in the top half", {600, 1200, 610, 1220}, 1, zmFixed, {500, 1070}},
        {"taller than the window: its top", {600, 1400, 610, 1800}, 0, zmFixed, {500, 1400}},
        {"clamped to the extent", {1990, 4990, 2000, 5000}, 0, zmFixed, {1600, 4700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc().ScrollOrigin[0] = 500;
        doc().ScrollOrigin[1] = 1000;
        doc().ZoomMode = c.zoomMode;
        const platform::Point got = ScrollToRect(doc(), c.rect, c.mode);
        EXPECT_EQ(got.x, c.origin.x);
        EXPECT_EQ(got.y, c.origin.y);
    }
    doc().ZoomMode = zmFixed;
    doc().ScrollOrigin[0] = doc().ScrollOrigin[1] = 0;
}

TEST_F(CaretTest, PlacingTheCaretScrollsItIntoTheWindow) {
    const Metrics m = Measure();
    AddFiller(m.Fit(m.TextArea) * 3);
    PaginateAll();
    FakeWindow window;
    window.Client = platform::Rect{0, 0, 300, 120};
    doc().Form = &window;
    UpdateViewLayout(doc());
    const int32_t last = doc().ParCount() - 1;
    GoTo(doc(), last, 0, 0, 0);
    ASSERT_EQ(doc().Caret.Page, PageCount() - 1);
    EXPECT_GT(doc().ScrollOrigin[1], 0);
    EXPECT_TRUE(IsCaretVisible(doc()));
    GoTo(doc(), 0, 0, 0, 0);
    EXPECT_TRUE(IsCaretVisible(doc()));
    EXPECT_LT(doc().ScrollOrigin[1], Page(0).Rect.bottom);
}

}  // namespace
