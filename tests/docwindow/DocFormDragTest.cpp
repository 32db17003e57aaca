// Gestures of the document window beyond placing the caret, driven by real
// toolkit mouse events: dragging the selection to move or copy it, resizing
// a picture by its handles, the Easy Hand, the Magnifying Glass and the
// zoom steps. Each change is one undo step that gives the document back
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "DocWindowFixture.h"
#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/board/FormatPalette.h"
#include "app/commands/ZoomCommands.h"
#include "docwindow/HitTest.h"
#include "document/layout/Caret.h"
#include "document/layout/Page.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "editing/structure/DocCopy.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"

using namespace docwindow_test;
using namespace platform::ui;
using platform::Point;

namespace {

// Base for the gesture tests. It adds a byte comparison of the whole document, composed mouse
// gestures and a way to choose the pointer tool, and it puts the command hooks back after each
// test.
class DocFormGestureTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        InstallEditingCopyHooks();  // copies travel through RTF
    }
    void TearDown() override {
        // The hooks were saved when the fixture was constructed, before SetUp ran. Restoring them
        // also removes a tool set by UseTool, which would otherwise stay active in the next test.
        SetCommandHooks(savedHooks_);
        DocWindowFixture::TearDown();
    }
    // Writes the whole document as RTF. Tests take this string before a gesture and compare it
    // afterwards, so a change that the RTF does not show goes unnoticed here.
    std::string Bytes() {
        TFragment all;
        WholeRange(doc(), all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(doc(), all, out));
        return out;
    }
    // One undo gives the document back as it was, and it was the only step.
    void ExpectOneUndoStep(const std::string& before) {
        // The undo list has to be empty before the gesture, or the last check below would find an
        // older step. Loops over cases rely on this too: each case leaves the document undone for
        // the next.
        ASSERT_TRUE(CanUndo(doc()));
        GetCommandManager().Execute(cmEditUndo);
        PumpEvents();
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(CanUndo(doc()));
    }
    void Drag(Point from, Point to, ShiftState s = 0) {
        // A short move of 3 pixels comes before the jump to the target, so the form sees the
        // pointer leave the press point gradually. The same shift state goes with all four events,
        // which means that Ctrl counts as held from the press to the release.
        SimulateMouseDown(form(), from.x, from.y, s);
        SimulateMouseMove(form(), from.x + 3, from.y, s);
        SimulateMouseMove(form(), to.x, to.y, s);
        SimulateMouseUp(form(), to.x, to.y, s);
    }
    void SelectWord(Point p) {
        // A double click arrives as a full click followed by a double press and its release, so
        // all four events are sent in that order.
        SimulateMouseDown(form(), p.x, p.y);
        SimulateMouseUp(form(), p.x, p.y);
        SimulateMouseDoubleDown(form(), p.x, p.y);
        SimulateMouseUp(form(), p.x, p.y);
        // Enough moves that the next press is no third click.
        for (int i = 0; i < 3; ++i) SimulateMouseHover(form(), p.x + 40 + i, p.y + 40);
    }
    void UseTool(int32_t tool) {
        // Starts from the hooks in force and replaces only the pointer tool, so the others keep
        // working. The lambda holds the tool by value and stays valid after this method returns.
        TCommandHooks hooks = CommandHooks();
        hooks.PointerTool = [tool] { return tool; };
        SetCommandHooks(hooks);
    }
    TCommandHooks savedHooks_ = CommandHooks();
};

TEST_F(DocFormGestureTest, DraggingTheSelectionMovesItOrCopiesItWithCtrlInOneUndoStep) {
    Open(TwoShortParagraphs());
    struct Case {
        const char* what;
        ShiftState shift;
        int32_t toPar, toOffset;
        bool changes;
        const char* first;   // paragraph 0 afterwards, when it changes
        bool secondHasBeta;  // "beta" arrived in paragraph 1
    };
    // In "Alpha beta gamma." the word "beta" takes offsets 6 to 9, so a press at 8 lands inside
    // the selection. Offset 16 lies between "gamma" and its full stop, and a move there gives
    // "Alpha gamma beta." with the blanks adjusted.
    const Case cases[] = {
        {"moved into the next paragraph", 0, 1, 7, true, "Alpha gamma. Delta epsilon.", true},
        {"copied with Ctrl", ssCtrl, 1, 7, true, "Alpha beta gamma. Delta epsilon.", true},
        {"moved onto itself", 0, 0, 8, false, nullptr, false},
        // Whole words go between words: inside its own word the copy goes to the word's edge.
        {"copied into itself", ssCtrl, 0, 8, true, "Alpha beta beta gamma. Delta epsilon.", false},
        {"moved to the end of the sentence", 0, 0, 16, true, "Alpha gamma beta. Delta epsilon.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Bytes();
        const Point target = PointAt(c.toPar, c.toOffset);
        SelectWord(PointAt(0, 8));
        ASSERT_TRUE(HasSelection(doc()));
        Drag(PointAt(0, 8), target, c.shift);
        // No drag state may survive the release, not even when the drop changed nothing.
        EXPECT_EQ(form().State & (dwsDragPending | dwsDropMarker | dwsCopyDrag), 0u);
        if (!c.changes) {
            EXPECT_EQ(Bytes(), before);
            EXPECT_FALSE(HasSelection(doc()));  // the selection collapsed where it was dropped
            EXPECT_FALSE(CanUndo(doc()));
            // This case made no undo step, so there is nothing to take back before the next one.
            continue;
        }
        EXPECT_EQ(Text(0), c.first);
        EXPECT_EQ(Text(1).find("beta") != std::string::npos, c.secondHasBeta) << Text(1);
        ExpectOneUndoStep(before);
    }
}

TEST_F(DocFormGestureTest, CtrlDragEndingAtTheEndOfTheRangeCopiesThere) {
    Open(TwoShortParagraphs());
    const std::string before = Bytes();
    SelectWord(PointAt(0, 8));
    // The end is read from the selection instead of being written as a number, so the test holds
    // whether or not the blank after the word is selected.
    const TFragment word = doc().Selection->Items(0);
    // The drop lands on the range's end: a copy goes there, a move would not.
    Drag(PointAt(0, 8), PointAt(0, word.End.Offset), ssCtrl);
    EXPECT_NE(Text(0), "Alpha beta gamma. Delta epsilon.");
    // The original is still at offset 6. The search from 7 on can then only find the copy.
    EXPECT_EQ(Text(0).find("beta"), 6u);
    EXPECT_NE(Text(0).find("beta", 7), std::string::npos) << Text(0);
    ExpectOneUndoStep(before);
}

TEST_F(DocFormGestureTest, DraggingShowsTheStatusTextAndTheMarkerUntilTheRelease) {
    Open(TwoShortParagraphs());
    SelectWord(PointAt(0, 8));
    const Point from = PointAt(0, 8), to = PointAt(1, 7);
    // The press and the move are sent one by one, without Drag, so that the state can be checked
    // while the button is still down.
    SimulateMouseDown(form(), from.x, from.y);
    SimulateMouseMove(form(), to.x, to.y);
    PumpEvents(20);  // the marker outlives the repaint of the pages under it
    EXPECT_TRUE(form().State & dwsDropMarker);
    EXPECT_EQ(form().StatusText, "Move to where?   Hold the Ctrl key down to copy");
    // Ctrl alone, the pointer at rest, turns the move into a copy and back.
    form().Perform(WM_KEYDOWN, VK_CONTROL, ssCtrl);
    EXPECT_EQ(form().StatusText, "Copy to where?");
    form().Perform(WM_KEYUP, VK_CONTROL, 0);
    EXPECT_EQ(form().StatusText, "Move to where?   Hold the Ctrl key down to copy");
    // Here Ctrl comes with the mouse event instead of a key message, and the text has to follow
    // that as well.
    SimulateMouseMove(form(), to.x + 1, to.y, ssCtrl);
    EXPECT_EQ(form().StatusText, "Copy to where?");
    SimulateMouseUp(form(), to.x + 1, to.y, ssCtrl);
    EXPECT_EQ(form().StatusText, "");
    // The release came with Ctrl, so the word stays in its old place. A move would have taken it
    // out.
    EXPECT_EQ(Text(0), "Alpha beta gamma. Delta epsilon.");
}

TEST_F(DocFormGestureTest, WithDragAndDropOffTheSelectionNeverMoves) {
    Open(TwoShortParagraphs());
    // The destructor turns the option back on however the test ends, including an early return
    // from a failed assertion. The option is global and would otherwise affect later tests.
    struct Restore {
        ~Restore() { Options.Edit.DragDrop = true; }
    } restore;
    Options.Edit.DragDrop = false;
    const std::string before = Bytes();
    SelectWord(PointAt(0, 8));
    Drag(PointAt(0, 8), PointAt(1, 7));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(CanUndo(doc()));
}

// ---- Picture handles --------------------------------------------------------------------

class PictureResizeTest : public DocFormGestureTest {
protected:
    // Selects the picture and returns the client point of a handle.
    Point Handle(int handle) {
        // The picture is the character at offset 3, so its middle lies halfway between the caret
        // points of offsets 3 and 4. The click selects it before the hit test asks for its
        // rectangle.
        const Point a = PointAt(0, 3), b = PointAt(0, 4);
        const Point on{(a.x + b.x) / 2, a.y};
        SimulateMouseDown(form(), on.x, on.y);
        SimulateMouseUp(form(), on.x, on.y);
        TDocHitInfo hit;
        form().HitTest(on, hit);
        EXPECT_TRUE(hit.OnObject);
        object_ = hit.Object;
        // The rectangle is copied because the second hit test below overwrites the same result. It
        // is in document coordinates, hence the conversion to client coordinates further down.
        const platform::Rect r = hit.ObjectRect;
        // The outer points lie one pixel inside the rectangle, so that they still hit the picture.
        const int x[] = {r.left + 1, (r.left + r.right) / 2, r.right - 1};
        const int y[] = {r.top + 1, (r.top + r.bottom) / 2, r.bottom - 1};
        // Handles run from 1 to 8, row by row without the centre, and entry 0 only fills the gap.
        // Handle 5 has column 2 and row 1, the middle of the right edge; handle 8 has column 2 and
        // row 2, the bottom right corner.
        static const int col[] = {0, 0, 1, 2, 0, 2, 0, 1, 2}, row[] = {0, 0, 0, 0, 1, 1, 2, 2, 2};
        const Point p = form().DocToClient(Point{x[col[handle]], y[row[handle]]});
        form().HitTest(p, hit);
        // Confirms that the form gives the point the same handle number, so a wrong table shows up
        // here and not as a wrong scale later.
        EXPECT_EQ(hit.Handle, handle);
        return p;
    }
    // Set by Handle to the picture it hit, and not owned here. The tests read the scale through it
    // after the drag and after the undo.
    TDocObject* object_ = nullptr;
};

TEST_F(PictureResizeTest, AHandleDragRescalesThePictureInOneUndoStep) {
    Open(TextWithAPicture());
    // The picture is 900 x 300 twips: 60 x 20 pixels at 100 %.
    struct Case {
        const char* what;
        int handle;
        int dx, dy;
        int32_t scaleX, scaleY;  // 0: no operation at all
    };
    // Dragging the right edge by 60 makes 60 pixels into 120, so 200 %. The left edge moved in by
    // 30 leaves 30, so 50 %. An edge ignores movement along itself, as the 30 across in the second
    // case shows. The corner dragged out by 5000 would pass 8000 % and stops at 1000 %.
    const Case cases[] = {
        {"right edge, twice as wide", 5, 60, 0, 200, 100},
        {"bottom edge, only the height", 7, 30, 20, 100, 200},
        {"corner far out, 1000 % and the aspect kept", 8, 5000, 0, 1000, 1000},
        {"corner far in, 5 % each way", 8, -5000, -5000, 5, 5},
        {"left edge, half as wide", 4, 30, 0, 50, 100},
        {"released where it went down", 8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Bytes();
        const Point p = Handle(c.handle);
        ASSERT_NE(object_, nullptr);
        SimulateMouseDown(form(), p.x, p.y);
        // The resize starts with the press, before any movement.
        EXPECT_TRUE(form().State & dwsPictureResizing);
        // The window's top-left corner is as far as the pointer goes up and left.
        const Point half{std::max(0, p.x + c.dx / 2), std::max(0, p.y + c.dy / 2)};
        const Point to{std::max(0, p.x + c.dx), std::max(0, p.y + c.dy)};
        // The stop halfway must leave no trace in the result. For the right edge it is 30 pixels
        // out, which is 150 %, and the final 60 give 200 % of the original width.
        SimulateMouseMove(form(), half.x, half.y);
        SimulateMouseMove(form(), to.x, to.y);
        if (c.scaleX) {
            char status[96];
            std::snprintf(status, sizeof status, "Picture size: %d%% on width, %d%% on height", c.scaleX, c.scaleY);
            EXPECT_EQ(form().StatusText, status);
        }
        SimulateMouseUp(form(), to.x, to.y);
        EXPECT_FALSE(form().State & dwsPictureResizing);
        // A press and release on the same spot must not leave an empty undo step.
        if (!c.scaleX) {
            EXPECT_FALSE(CanUndo(doc()));
            continue;
        }
        EXPECT_EQ(object_->ScaleX, c.scaleX);
        EXPECT_EQ(object_->ScaleY, c.scaleY);
        ExpectOneUndoStep(before);
        // The undo must reach the object itself and not just the written RTF. The next case also
        // counts its percentages from 100.
        EXPECT_EQ(object_->ScaleX, 100);
    }
}

TEST_F(PictureResizeTest, APictureDeletedDuringTheDragEndsTheResize) {
    Open(TextWithAPicture());
    const Point p = Handle(8);
    SimulateMouseDown(form(), p.x, p.y);
    SimulateMouseMove(form(), p.x + 20, p.y + 10);
    ASSERT_TRUE(form().State & dwsPictureResizing);
    // The picture is deleted while the button is still down. The move and the release that follow
    // must cope with a resize whose object has left the text.
    Key(VK_DELETE);
    SimulateMouseMove(form(), p.x + 40, p.y + 20);
    SimulateMouseUp(form(), p.x + 40, p.y + 20);
    EXPECT_FALSE(form().State & dwsPictureResizing);
    EXPECT_EQ(Text(0).size(), 6u);  // "Ab  cd": the picture went
}

// ---- The view's tools ------------------------------------------------------------------

std::string LongDocument() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    // 200 short paragraphs run over more than one page, which gives the scrolling tests their room
    // and the zoom step test its gap between pages.
    for (int i = 0; i < 200; ++i) rtf += "A line of text to scroll past.\\par ";
    return rtf + "}";
}

TEST_F(DocFormGestureTest, TheMagnifyingGlassZoomsInWithTheLeftButtonAndOutWithTheRight) {
    Open(LongDocument());
    UseTool(dptMagnifyingGlass);
    struct Case {
        const char* what;
        MouseButton button;
        ShiftState shift;
        int32_t zoom;  // afterwards, from 100 %
    };
    const Case cases[] = {
        {"left: in by 25", mbLeft, 0, 125},
        {"left with Ctrl: in by 10", mbLeft, ssCtrl, 110},
        {"left with Shift: in by 100", mbLeft, ssShift, 200},
        {"right: out by 25", mbRight, 0, 75},
        {"right with Ctrl: out by 10", mbRight, ssCtrl, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from 100, so the expected values do not build on one another.
        doc().SetZoom(100);
        SimulateButton(form(), c.button, true, 300, 200, c.shift);
        SimulateButton(form(), c.button, false, 300, 200, c.shift);
        EXPECT_EQ(doc().Zoom, c.zoom);
        EXPECT_EQ(doc().ZoomMode, zmFixed);
    }
    // Zooming in keeps the point clicked where it was.
    doc().SetZoom(100);
    doc().ScrollTo(Point{0, 600});
    TDocHitInfo before, after;
    form().HitTest(Point{300, 200}, before);
    SimulateButton(form(), mbLeft, true, 300, 200);
    SimulateButton(form(), mbLeft, false, 300, 200);
    form().HitTest(Point{300, 200}, after);
    // Only the paragraph is compared, so a small shift from rounding within it does not fail the
    // test.
    EXPECT_EQ(after.Pos.Par, before.Pos.Par);
}

// The format picker adds the character format under the pointer to the
// Format Palette, leaving the document alone, and hands back the normal
// pointer; off the pages it picks nothing.
TEST_F(DocFormGestureTest, TheFormatPickerAddsTheFormatUnderThePointerToThePalette) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\pard plain \\b bold\\b0  text\\par}");
    // The palette is shared between tests. Dropping it and loading the defaults gives a known
    // start, and the count taken next is the base for the checks below.
    FreeFormatPalette();
    FormatPalette().LoadDefaults();
    const int32_t items = FormatPalette().Count();
    int normalPointer = 0;
    const TCommandSpy previous = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        if (id == 700) ++normalPointer;
        return id == 700;
    });
    // The text reads "plain bold text", where "bold" takes offsets 6 to 9, so offset 8 is inside
    // it.
    const Point onBold = PointAt(0, 8);
    doc().ScrollTo(Point{0, 0});
    const platform::Rect page = doc().Pages.at(0)->Rect;
    // Three pixels above the top edge of the first page. The view is scrolled to the top first so
    // that this strip is visible, and the zone check below proves that the point is off the page.
    const Point offPage = form().DocToClient(Point{(page.left + page.right) / 2, page.top - 3});
    TDocHitInfo gap;
    form().HitTest(offPage, gap);
    ASSERT_EQ(gap.Zone, hzNowhere);
    const std::string before = Bytes();
    UseTool(dptFormatPicker);
    struct Case {
        const char* what;
        Point at;
        int32_t items, normalPointer;
    } cases[] = {{"off the page", offPage, items, 0}, {"on bold text", onBold, items + 1, 1}};
    // The expected counts are running totals, so the order matters: the miss comes first and must
    // leave both numbers alone, then the hit raises each by one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulateMouseDown(form(), c.at.x, c.at.y);
        SimulateMouseUp(form(), c.at.x, c.at.y);
        EXPECT_EQ(FormatPalette().Count(), c.items);
        EXPECT_EQ(normalPointer, c.normalPointer);
    }
    SetCommandSpy(previous);
    // The palette now holds items + 1 entries and the new one is the last. Item counts from 1, so
    // this index reaches it.
    const TStyle* picked = FormatPalette().Item(items + 1);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->Name, "Format 1");
    EXPECT_EQ(picked->CharFormat[caBold], 1);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(CanUndo(doc()));
    FreeFormatPalette();
}

TEST_F(DocFormGestureTest, TheZoomStepNamesThePageUnderThePointOrNoneOnTheGap) {
    Open(LongDocument());
    ASSERT_GT(doc().Pages.size(), 1u);
    std::vector<TZoomStepParam> steps;
    const TCommandSpy previous = SetCommandSpy([&](TCommandGroup, int32_t id, const void* param) {
        // The parameter is copied into the vector, so the checks at the end do not depend on how
        // long the sender keeps it.
        if (id == cmParamZoomStep && param) steps.push_back(*static_cast<const TZoomStepParam*>(param));
        return id == cmParamZoomStep;
    });
    UseTool(dptMagnifyingGlass);
    // Scrolled so that the gap between the first two pages is in view.
    const platform::Rect first = doc().Pages[0]->Rect, second = doc().Pages[1]->Rect;
    doc().ScrollTo(Point{0, first.bottom - 200});
    const Point onPage = form().DocToClient(Point{(first.left + first.right) / 2, first.bottom - 50});
    // Both points are worked out before the clicks. The expected values therefore hold only while
    // the view neither scrolls nor zooms between the two.
    const Point onGap = form().DocToClient(Point{(first.left + first.right) / 2, (first.bottom + second.top) / 2});
    for (const Point p : {onPage, onGap}) {
        SimulateMouseDown(form(), p.x, p.y);
        SimulateMouseUp(form(), p.x, p.y);
    }
    // The last step comes from a command and not from a click, so it has no pointer position and
    // has to use the centre of the text area.
    UseTool(dptNormal);
    GetCommandManager().Execute(cmZoomIn10);  // the centre of the text area
    // The spy refers to a local vector, so it is taken out before the first assertion that can
    // leave the test.
    SetCommandSpy(previous);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].Page, 0);
    // On a page the height is measured from the top of that page, so the top is subtracted. A page
    // from 10 to 1000 would give 1000 - 50 - 10 = 940.
    EXPECT_EQ(steps[0].PageY, first.bottom - 50 - first.top);
    EXPECT_EQ(steps[1].Page, NoZoomPage);
    EXPECT_EQ(steps[1].PageY, (first.bottom + second.top) / 2);  // the view point itself
    const platform::Rect area = form().TextArea();
    EXPECT_EQ(steps[2].X, area.Width() / 2);
    EXPECT_EQ(steps[2].Y, area.Height() / 2);
    EXPECT_EQ(steps[2].Step, 10);
    EXPECT_TRUE(steps[2].ZoomIn);
}

TEST_F(DocFormGestureTest, ZoomStepCommandsGoByTenPercentAndStopAtTheLimits) {
    Open(LongDocument());
    struct Case {
        int32_t from, id, to;
    } cases[] = {{100, cmZoomIn10, 110}, {100, cmZoomOut10, 90}, {MaxZoom, cmZoomIn10, MaxZoom}, {MinZoom + 5, cmZoomOut10, MinZoom}};
    // The last two cases meet the limits. From MinZoom + 5 a full step would end 5 below the
    // minimum, so the zoom stops at MinZoom instead of refusing the step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        doc().SetZoom(c.from);
        GetCommandManager().Execute(c.id);
        EXPECT_EQ(doc().Zoom, c.to);
    }
}

TEST_F(DocFormGestureTest, TheEasyHandDragsTheViewAndStopsAtItsEnds) {
    Open(LongDocument());
    UseTool(dptEasyHand);
    doc().ScrollTo(Point{0, 600});
    SimulateMouseDown(form(), 300, 300);
    EXPECT_TRUE(form().State & dwsPanning);
    SimulateMouseMove(form(), 300, 200);
    // The pointer went up by 100, from 300 to 200, and the page follows the hand, so the origin
    // grows from 600 to 700.
    EXPECT_EQ(doc().ScrollOrigin[1], 700);
    SimulateMouseMove(form(), 300, 5000);  // far past the top
    // The pointer is now 4700 below the press, which would put the origin far below zero, so it is
    // held at 0.
    EXPECT_EQ(doc().ScrollOrigin[1], 0);
    SimulateMouseUp(form(), 300, 5000);
    EXPECT_FALSE(form().State & dwsPanning);
    EXPECT_FALSE(HasSelection(doc()));
}

TEST_F(DocFormGestureTest, TheMiddleButtonShowsTheDirectionUntilItIsReleased) {
    Open(LongDocument());
    SimulateButton(form(), mbMiddle, true, 300, 300);
    EXPECT_TRUE(form().State & dwsWheelAutoScroll);
    const int32_t y = doc().ScrollOrigin[1];
    SimulateMouseHover(form(), 300, 400);
    // The timer message is sent by hand, so the test does not have to wait for a real tick. The
    // pointer rests 100 pixels below the press at this point.
    form().Perform(WM_TIMER, kWheelAutoScrollTimer);
    EXPECT_GT(doc().ScrollOrigin[1], y);  // below the origin the view runs down
    SimulateButton(form(), mbMiddle, false, 300, 400);
    EXPECT_FALSE(form().State & dwsWheelAutoScroll);
}

} // namespace

namespace {

// Main text with a page break, and a footnote of two paragraphs.
std::string NoteFixture() {
    // The first main paragraph carries the footnote reference and the second the page break. Those
    // are the two things the refused drags below depend on.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
           "Alpha beta{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} first note line\\par second note line} "
           "gamma.\\par Before\\page After\\par}";
}

TEST_F(DocFormGestureTest, DragsThatNotesCannotTakeAreRefusedWithAMessage) {
    Open(NoteFixture());
    std::vector<std::string> messages;
    // Collects the text and answers OK at once, so no dialog waits for a user.
    const TMessagePresenter previous = SetMessagePresenter([&](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return uint16_t(mrOk);
    });
    // Paragraphs of all stories share one numbering, so the first note paragraph is found through
    // StoryStart and the last by adding the count less one. With two note paragraphs, last is note
    // + 1.
    const int32_t note = doc().StoryStart(stFootnotes);
    ASSERT_GT(doc().StoryParCount[stFootnotes], 1);
    const int32_t last = note + doc().StoryParCount[stFootnotes] - 1;
    const int32_t mainLast = doc().StoryParCount[stMain] - 1;
    struct Case {
        const char* what;
        int32_t fromPar, fromOffset, toPar, toOffset;  // the selection
        int32_t dropPar, dropOffset;
        const char* message;
    };
    // The end offset decides what is selected. ParLength itself takes in the paragraph mark, which
    // the first case needs. One less stops before the mark in the second case, so the page break
    // is what the note refuses there.
    const Case cases[] = {
        {"the note's last mark", last, 2, last, ParLength(doc(), last), 0, 2,
         "Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
         "footnote/endnote."},
        {"a page break into a note", 1, 0, mainLast, ParLength(doc(), mainLast) - 1, note, 4,
         "Sorry, but this action is not possible in footnotes/endnotes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const std::string before = Bytes();
        const Point target = PointAt(c.dropPar, c.dropOffset);
        // One character into the selection, so that the press takes hold of it and starts a drag.
        const Point inside = PointAt(c.fromPar, c.fromOffset + 1);
        // For the end of the range the offset comes before the paragraph, the reverse of the order
        // for the start.
        Select(doc(), c.fromPar, c.fromOffset, 0, c.toOffset, c.toPar);
        ASSERT_TRUE(HasSelection(doc()));
        Drag(inside, target);
        // Exactly one message: the refusal is neither silent nor repeated by the moves of the
        // drag.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(CanUndo(doc()));
    }
    // The presenter refers to the local message list and has to go before that list does.
    SetMessagePresenter(previous);
}

} // namespace
