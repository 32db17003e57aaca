// The document window around its document: the text area between rulers
// and scroll bars, client and view coordinates, painting the pages, the
// caret it draws where the document's caret is, closing with the save
// question, and the end of gestures on cancel mode and lost focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "DocWindowFixture.h"
#include "docwindow/Ruler.h"
#include "docwindow/ViewLines.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Par.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/ProgramControls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

using namespace docwindow_test;
using namespace platform;
using namespace platform::ui;

namespace {

class DocFormTest : public DocWindowFixture {
protected:
    void TearDown() override {
        OptionsHolder().Settings.EditViewFlags = TViewFlags{};
        SetDocWindowCloser(nullptr);
        DocWindowFixture::TearDown();
    }
    // Dark pixels inside a client rectangle of the window's picture.
    static int Ink(const Bitmap& picture, const Rect& r) {
        DeviceContext dc(const_cast<Bitmap&>(picture));
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const ColorRef c = dc.GetPixel(x, y);
                if (c != 0xFFFFFFFF && (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && ((c >> 16) & 0xFF) < 96) ++ink;
            }
        return ink;
    }
};

TEST_F(DocFormTest, TheTextAreaIsWhatRulersAndScrollBarsLeave) {
    struct Case {
        const char* name;
        bool ruler, verRuler;
        uint8_t scrollBars;
        bool wantVertical, wantButtons;
    } cases[] = {
        {"everything", true, true, 3, true, true},
        {"no scroll bars", true, true, 0, false, false},
        {"no rulers, vertical bar", false, false, 2, true, true},
    };
    TDocForm& f = Open(ThreeParagraphs(), 1000, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TViewFlags& flags = OptionsHolder().Settings.EditViewFlags;
        flags.Ruler = c.ruler;
        flags.VerRuler = c.verRuler;
        flags.ScrollBars = c.scrollBars;
        f.Relayout();
        const Rect client = f.ClientRect();
        EXPECT_EQ(f.VerScrlBar95->Visible(), c.wantVertical);
        EXPECT_EQ(f.NavPanel->Visible(), c.wantButtons);
        // A page narrower than the window needs no horizontal bar.
        EXPECT_FALSE(f.HorScrlBar95->Visible());
        const Rect area = f.TextArea();
        EXPECT_EQ(area.left, c.verRuler ? f.VerRuler->Width() : 0);
        EXPECT_EQ(area.top, c.ruler ? f.Ruler->Height() : 0);
        EXPECT_EQ(area.right, client.right - (c.wantVertical ? ScrollBarExtent() : 0));
        EXPECT_EQ(area.bottom, client.bottom);
        EXPECT_EQ(f.VerScrlBar95->PageSize(), area.Height());
    }
    // Print Preview has no view buttons but keeps the browse buttons.
    OptionsHolder().Settings.PreviewViewFlags.ScrollBars = 2;
    doc().PrintPreview = 1;
    f.LayoutControls(f.ClientRect());
    EXPECT_FALSE(f.ViewPanel->Visible());
    EXPECT_TRUE(f.NavPanel->Visible());
    doc().PrintPreview = 0;

    // Zoomed in, the page is wider than the window: the horizontal bar shows.
    OptionsHolder().Settings.EditViewFlags.ScrollBars = 3;
    doc().SetZoom(300);
    f.Relayout();
    EXPECT_TRUE(f.HorScrlBar95->Visible());
    EXPECT_EQ(f.TextArea().bottom, f.ClientRect().bottom - ScrollBarExtent());
}

TEST_F(DocFormTest, ClientAndViewPointsRoundTripAtEveryZoomAndScroll) {
    TDocForm& f = Open(ThreeParagraphs(), 500, 400);
    for (int32_t zoom : {50, 100, 250}) {
        doc().SetZoom(zoom);
        f.Relayout();
        for (Point origin : {Point{0, 0}, Point{37, 120}, Point{200, 500}}) {
            SCOPED_TRACE(std::to_string(zoom) + "% at " + std::to_string(origin.x) + "," + std::to_string(origin.y));
            doc().ScrollTo(origin);
            const Point at{doc().ScrollOrigin[0], doc().ScrollOrigin[1]};
            // The text area's corner shows the scroll origin.
            EXPECT_EQ(f.ClientToDoc(Point{f.TextArea().left, f.TextArea().top}).x, at.x);
            EXPECT_EQ(f.ClientToDoc(Point{f.TextArea().left, f.TextArea().top}).y, at.y);
            for (Point p : {Point{0, 0}, Point{13, 250}, Point{480, 7}}) {
                const Point back = f.DocToClient(f.ClientToDoc(p));
                EXPECT_EQ(back.x, p.x);
                EXPECT_EQ(back.y, p.y);
            }
        }
    }
    // The scroll bars follow the document's scrolling.
    EXPECT_EQ(f.VerScrlBar95->Position(), doc().ScrollOrigin[1]);
}

TEST_F(DocFormTest, TheScrollBarScrollsTheView) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < 120; ++i) rtf += "Line " + std::to_string(i) + "\\par ";
    TDocForm& f = Open(rtf + "}", 500, 400);
    f.VerScrlBar95->Scroll(scPageDown);
    EXPECT_EQ(doc().ScrollOrigin[1], f.VerScrlBar95->Position());
    EXPECT_GT(doc().ScrollOrigin[1], 0);
}

TEST_F(DocFormTest, ThePaintedWindowShowsTheTextAndTheCaretWhereTheDocumentHasIt) {
    TDocForm& f = Open(ThreeParagraphs(), 700, 500);
    Caret(1, 10);
    PumpEvents(10);
    const TCaretState& c = CaretStateOf(doc());
    const Rect caret = f.CaretClientRect();
    ASSERT_FALSE(caret.IsEmpty()) << "the caret shows once the document is done";
    const Point at = f.DocToClient(Point{c.X, c.Y});
    EXPECT_EQ(caret.left, at.x);
    EXPECT_EQ(caret.top, at.y);
    EXPECT_EQ(caret.Height(), c.Height);

    // Every line is on the first page: ink lies on its lines.
    const Bitmap picture = CaptureControl(f);
    const TLine& line = *(*doc().Par(1)->Lines)[0];
    const TPage& page = *line.Page;
    const Point lineTop = f.DocToClient(Point{page.Rect.left, page.Rect.top + doc().ApplyZoom(line.Top)});
    const Rect lineBand{lineTop.x, lineTop.y, lineTop.x + page.Rect.Width(), lineTop.y + doc().ApplyZoom(line.Height)};
    EXPECT_GT(Ink(picture, lineBand), 200);
    // The page's margin above the text holds none.
    const Point pageTop = f.DocToClient(Point{page.Rect.left, page.Rect.top});
    EXPECT_EQ(Ink(picture, Rect{pageTop.x + 2, pageTop.y + 2, pageTop.x + page.Rect.Width() - 2, pageTop.y + 40}), 0);

    // Typing moves the drawn caret with the document's.
    ASSERT_TRUE(SimulateTyping("abc"));
    PumpEvents(10);
    const Point now = f.DocToClient(Point{CaretStateOf(doc()).X, CaretStateOf(doc()).Y});
    EXPECT_GT(now.x, at.x);
    EXPECT_EQ(f.CaretClientRect().left, now.x);
}

TEST_F(DocFormTest, ASelectionOrLostFocusHidesTheCaret) {
    TDocForm& f = Open(ThreeParagraphs());
    Caret(0, 2);
    PumpEvents(10);
    EXPECT_TRUE(f.State & dwsCaretShown);
    Key(VK_RIGHT, ssShift);
    PumpEvents(10);
    EXPECT_FALSE(f.CanShowCaret());
    EXPECT_TRUE(f.CaretClientRect().IsEmpty());

    f.State |= dwsDragPending | dwsMouseSelecting | dwsBlockSelecting | dwsCapsLockPressed;
    f.Perform(WM_KILLFOCUS);
    // Losing the focus ends the drag and the selecting, not block selection.
    EXPECT_FALSE(f.State & (dwsDragPending | dwsMouseSelecting | dwsCaretShown));
    EXPECT_TRUE(f.State & dwsBlockSelecting);
    f.Perform(WM_CANCELMODE);
    EXPECT_FALSE(f.State & dwsBlockSelecting);
    EXPECT_TRUE(f.State & dwsCapsLockPressed);  // not a gesture
}

// What the screen shows, not a fresh painting, must carry the highlight:
// one left behind where the window was never told to repaint is caught.
// While another window (Go To) has the focus the caret stays in sight as a
// steady mark, painted where the document's caret is; taking the mark away,
// or the window getting the focus back, paints the text as it was.
TEST_F(DocFormTest, TheCaretMarkShowsTheCaretWhileAnotherWindowHasTheFocus) {
    TDocForm& f = Open(ThreeParagraphs(), 700, 500);
    Caret(1, 10);
    PumpEvents(10);
    f.Perform(WM_KILLFOCUS);
    PumpEvents(10);
    const TCaretState& c = CaretStateOf(doc());
    const Point at = f.DocToClient(Point{c.X, c.Y});
    const Rect caret{at.x, at.y, at.x + std::max(1, c.Width), at.y + c.Height};
    const auto changed = [&caret](const Bitmap& a, const Bitmap& b) {
        DeviceContext da(const_cast<Bitmap&>(a)), db(const_cast<Bitmap&>(b));
        int n = 0;
        for (int y = caret.top; y < caret.bottom; ++y)
            for (int x = caret.left; x < caret.right; ++x) n += da.GetPixel(x, y) != db.GetPixel(x, y);
        return n;
    };
    const Bitmap without = CaptureControl(f);
    f.ShowCaretMark(true);
    PumpEvents(10);
    const Bitmap marked = CaptureControl(f);
    EXPECT_GE(changed(without, marked), c.Height / 2);
    PumpEvents(700);  // it does not blink away
    EXPECT_EQ(0, changed(marked, CaptureControl(f)));
    f.ShowCaretMark(false);
    PumpEvents(10);
    EXPECT_EQ(0, changed(without, CaptureControl(f)));
    f.ShowCaretMark(true);
    f.Perform(WM_SETFOCUS);
    EXPECT_FALSE(f.State & dwsCaretMark);
}

TEST_F(DocFormTest, TheSelectionHighlightShowsOnTheScreenWhileTheSelectionLasts) {
    TDocForm& f = Open(ThreeParagraphs(), 700, 500);
    // Dark pixels on the long paragraph's first line, on the screen and freshly painted.
    auto inkOnLine = [&](bool fresh) {
        PumpEvents(20);
        TLine& line = *(*doc().Par(1)->Lines)[0];
        const Rect r = LineViewRect(doc(), line);
        const Point a = f.DocToClient(Point{r.left, r.top}), b = f.DocToClient(Point{r.right, r.bottom});
        return Ink(fresh ? CaptureControl(f) : CaptureShown(f), Rect{a.x, a.y, b.x, b.y});
    };
    Caret(1, 0);
    const int plain = inkOnLine(false);
    ASSERT_GT(plain, 50);
    const auto selectAll = [&] { Key('A', ssCtrl); };
    const auto click = [&] {
        const Rect r = LineViewRect(doc(), *doc().Par(2)->Lines->front());
        const Point at = f.DocToClient(Point{r.left + 2, (r.top + r.bottom) / 2});
        f.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(at.x, at.y));
        f.Perform(WM_LBUTTONUP, 0, MakePointParam(at.x, at.y));
    };
    struct Step {
        uint16_t key;
        ShiftState shift;
        std::function<void()> action;
    };
    const Step shiftRight{VK_RIGHT, ssShift, {}};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool highlighted;
    } cases[] = {
        {"Shift+Right", {shiftRight, shiftRight, shiftRight, shiftRight, shiftRight, shiftRight}, true},
        {"Shift+Ctrl+Right", {{VK_RIGHT, ssShift | ssCtrl, {}}, {VK_RIGHT, ssShift | ssCtrl, {}}}, true},
        {"Shift+End", {{VK_END, ssShift, {}}}, true},
        {"Shift+Ctrl+Right, then Left", {{VK_RIGHT, ssShift | ssCtrl, {}}, {VK_LEFT, 0, {}}}, false},
        {"select all", {{0, 0, selectAll}}, true},
        {"select all, then Right", {{0, 0, selectAll}, {VK_RIGHT, 0, {}}}, false},
        {"select all, then End", {{0, 0, selectAll}, {VK_END, 0, {}}}, false},
        {"select all, then a click", {{0, 0, selectAll}, {0, 0, click}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(doc(), 1, 0, scfCollapse, 0);
        f.InvalidateView();
        for (const Step& s : c.steps) {
            if (s.action)
                s.action();
            else
                Key(s.key, s.shift);
        }
        const int shown = inkOnLine(false);
        EXPECT_NEAR(shown, inkOnLine(true), 60) << "the screen is not what the window paints";
        if (c.highlighted)
            EXPECT_GT(shown, plain + 250) << "no highlight on the screen";
        else
            EXPECT_LE(shown, plain + 150) << "the highlight stayed on the screen";
    }
}

TEST_F(DocFormTest, ClosingAModifiedDocumentAsksFirst) {
    TDocForm& f = Open(ThreeParagraphs());
    std::vector<TDoc*> closed;
    SetDocWindowCloser([&](TDoc& d) { closed.push_back(&d); });
    Caret(0, 0);
    ASSERT_TRUE(SimulateTyping("x"));
    PumpEvents();
    ASSERT_TRUE(doc().Modified);
    {
        testing_support::MessageCatcher cancel(mrCancel);
        f.Close();
        ASSERT_EQ(cancel.messages.size(), 1u);
        EXPECT_NE(cancel.messages[0].Text.find("has been modified. Save changes?"), std::string::npos);
    }
    EXPECT_TRUE(closed.empty());
    {
        testing_support::MessageCatcher no(mrNo);
        f.Close();
        EXPECT_EQ(no.messages.size(), 1u);
    }
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], &doc());

    // The Rarevi Vize closes without a question.
    doc().SetFlag(dfRareviVize, true);
    testing_support::MessageCatcher none(mrCancel);
    f.Close();
    EXPECT_TRUE(none.messages.empty());
    EXPECT_EQ(closed.size(), 2u);
}

TEST_F(DocFormTest, AClickInTheTextPutsTheCaretThere) {
    TDocForm& f = Open(ThreeParagraphs());
    TLine& line = *(*doc().Par(1)->Lines)[1];
    const Rect r = LineViewRect(doc(), line);
    // A little right of the boundary before the line's eleventh character.
    const Point at = f.DocToClient(Point{LineViewX(doc(), line, 10) + 1, (r.top + r.bottom) / 2});
    f.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(at.x, at.y));
    PumpEvents();
    EXPECT_EQ(doc().Caret.Par, 1);
    EXPECT_EQ(doc().Caret.Offset, line.Start + 10);
    EXPECT_EQ(doc().Caret.Line, 1);
    // Below the last line and left of the text: the nearest line, the nearest character.
    TLine& last = *doc().Par(doc().StoryEnd(stMain))->Lines->back();
    const Point below = f.DocToClient(Point{r.left - 30, LineViewRect(doc(), last).bottom + 40});
    f.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(below.x, below.y));
    PumpEvents();
    EXPECT_EQ(doc().Caret.Par, doc().StoryEnd(stMain));
    EXPECT_EQ(doc().Caret.Offset, 0);
}

TEST_F(DocFormTest, AKeyWhoseCommandClosesTheWindowEndsCleanly) {
    Open(ThreeParagraphs());
    TDoc* doc = doc_.release();  // the dispatcher frees what it closes
    Key('W', ssCtrl);
    PumpEvents();
    EXPECT_FALSE(GetDocDispatcher().HasDoc(doc));
}

TEST_F(DocFormTest, AWindowIsNeverSmallerThanAHundredPixels) {
    TDocForm& f = Open(ThreeParagraphs());
    f.SetBounds(0, 0, 30, 40);
    EXPECT_EQ(f.Width(), 100);
    EXPECT_EQ(f.Height(), 100);
}

TEST_F(DocFormTest, TheRulerFollowsThePage) {
    TDocForm& f = Open(ThreeParagraphs(), 900, 500);
    f.RefreshRulers();
    const TRulerBands b = f.Ruler->Bands();
    const TPage& page = *doc().Pages.front();
    EXPECT_EQ(b.PageBand.left, f.DocToClient(Point{page.Rect.left, 0}).x);
    EXPECT_NEAR(b.PageBand.Width(), page.Rect.Width(), 1);
    EXPECT_GT(b.TextBand.left, b.PageBand.left);
    EXPECT_EQ(f.Ruler->Shown().PixelsPerInch, doc().PixelsPerInchX);
    EXPECT_GT(Ink(CaptureControl(*f.Ruler), Rect{b.TextBand.left, 0, b.TextBand.right, f.Ruler->Height()}), 10);
}

}  // namespace
