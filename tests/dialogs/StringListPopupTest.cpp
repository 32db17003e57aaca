// The string-list pop-up: its size, the scroll buttons and their
// auto-repeat, keys and type-ahead, the view it keeps between pop-ups and
// where it opens near the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/StringListPopup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Simulate.h"
#include "foundation/ui/DialogDriver.h"

namespace {

using namespace platform::ui;

// Counting from 1000 keeps the number at four digits for lists of this size, so 300 entries run
// from "Entry 1000" to "Entry 1299" and no two share a text.
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back("Entry " + std::to_string(1000 + i));
    return list;
}

class StringListPopupTest : public ::testing::Test {
protected:
    // The callback given in Open captures the fixture, so the pop-up must be gone before the
    // fixture is, even when an assertion ends a test early.
    void TearDown() override { CloseStringListPopup(); }
    // Opens the pop-up with the auto-repeat left to the test's own ticks.
    TBrowseStrListForm& Open(const std::vector<std::string>& list, platform::Point at = {10, 10}) {
        // The record starts empty at each opening, so what a test finds in it belongs to the
        // latest pop-up.
        chosen.clear();
        ShowStringListPopup(list, at, [this](int i) { chosen.push_back(i); });
        TBrowseStrListForm* f = StringListPopup();
        EXPECT_NE(f, nullptr);
        f->RepeatTimer->SetEnabled(false);
        forms_testing::FocusOn(*f->Area);
        return *f;
    }
    static platform::Point Centre(const platform::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    std::vector<int> chosen;
};

TEST_F(StringListPopupTest, AShortListFitsWithoutButtons) {
    ShowStringListPopup({}, {0, 0}, [](int) {});
    EXPECT_EQ(StringListPopup(), nullptr) << "an empty list shows nothing";
    TBrowseStrListForm& f = Open({"Introduction", "Summary", "Appendix_A"});
    EXPECT_FALSE(f.ScrollMode);
    EXPECT_EQ(f.Page, 3);
    // Three rows plus 6 pixels of frame: without scroll mode no height goes to button rows.
    EXPECT_EQ(f.ClientHeight(), 3 * f.RowHeight + 6);
    EXPECT_EQ(f.ButtonAt(5, 2), bbNone);
    // A click on a row chooses it; the pop-up closes after the callback.
    const platform::Rect list = f.ListRect();
    // Three pixels below the first row's height lies inside the second row, which is index 1.
    SimulateClick(*f.Area, list.left + 20, list.top + f.RowHeight + 3);
    PumpEvents(0);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(StringListPopup(), nullptr);
}

TEST_F(StringListPopupTest, ScrollButtonsRepeatFromTheSecondTick) {
    const std::vector<std::string> list = Numbered(300);
    TBrowseStrListForm& f = Open(list);
    ASSERT_TRUE(f.ScrollMode);
    const int screenHeight = ScreenSize().cy;
    // The pop-up may take three quarters of the screen's height; 6 pixels go to the frame and two
    // rows to the buttons. With a screen 1000 high and rows of 20, (750 - 6) / 20 gives 37 rows,
    // so the page is 35.
    EXPECT_EQ(f.Page, (screenHeight * 3 / 4 - 6) / f.RowHeight - 2);
    EXPECT_LE(f.ClientHeight(), screenHeight * 3 / 4);
    EXPECT_FALSE(f.ButtonEnabled(bbLineUp)) << "nothing above the first row";
    EXPECT_TRUE(f.ButtonEnabled(bbLineDown));
    // Held line down: the first tick waits, each later one scrolls once,
    // and letting go adds no further step.
    const platform::Point down = Centre(f.ButtonRect(bbLineDown));
    SimulateMouseDown(*f.Area, down.x, down.y);
    EXPECT_EQ(f.Pressed, bbLineDown);
    const int expected[] = {0, 1, 2};
    for (int top : expected) {
        f.Tick();
        EXPECT_EQ(f.TopIndex, top);
    }
    SimulateMouseUp(*f.Area, down.x, down.y);
    // The second and third ticks have already scrolled twice. A release that also counted as a
    // click would make this 3.
    EXPECT_EQ(f.TopIndex, 2);
    EXPECT_EQ(f.Pressed, bbNone);
    // Single clicks of each button, from that view.
    struct TCase {
        int8_t Button;
        int Top;
    };
    const int page = f.Page, last = int(list.size()) - page;
    // Each case starts from the view the one before it left, so their order matters. A page step
    // moves by page - 1 and keeps one row in sight. With a page of 35 the tops are 3, 37, 36, 2,
    // 265, 265, 0 and 0; the repeated values show that scrolling stops at both ends.
    const TCase cases[] = {{bbLineDown, 3}, {bbPageDown, 3 + page - 1}, {bbLineUp, 2 + page - 1},
                           {bbPageUp, 2}, {bbLast, last}, {bbLineDown, last}, {bbFirst, 0}, {bbLineUp, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Button));
        SimulateClick(*f.Area, Centre(f.ButtonRect(c.Button)).x, Centre(f.ButtonRect(c.Button)).y);
        EXPECT_EQ(f.TopIndex, c.Top);
    }
    // A press that leaves its button neither repeats nor scrolls.
    SimulateMouseDown(*f.Area, down.x, down.y);
    // The view stands at 0 here. Had the press gone on repeating, the second tick would move it to
    // 1, and a release counted for the button under the mouse would jump to the end.
    SimulateMouseMove(*f.Area, Centre(f.ButtonRect(bbLast)).x, Centre(f.ButtonRect(bbLast)).y);
    f.Tick();
    f.Tick();
    SimulateMouseUp(*f.Area, Centre(f.ButtonRect(bbLast)).x, Centre(f.ButtonRect(bbLast)).y);
    EXPECT_EQ(f.TopIndex, 0);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(StringListPopupTest, KeysAndTypeAhead) {
    TBrowseStrListForm& f = Open({"Alpha", "Beta", "chapter", "Charlie", "CHARTS", "delta"});
    struct TStep {
        const char* Typed;   // characters; "" presses the key
        uint16_t Key;
        int Selected;
        const char* Search;  // the type-ahead text afterwards
    };
    // The steps build on each other. Matching ignores case and keeps the current row while it
    // still fits: "ChA" stays on "chapter" (2), "ChAr" moves to "Charlie" (3) and "ChArt" to
    // "CHARTS" (4). The "x" matches nothing, so the selection stays and the text is dropped, which
    // lets "b" start a new search. An arrow key drops the text as well.
    const TStep steps[] = {
        {"", VK_END, 5, ""},       {"", VK_HOME, 0, ""},     {"", VK_DOWN, 1, ""},  {"", VK_UP, 0, ""},
        {"C", 0, 2, "C"},          {"h", 0, 2, "Ch"},        {"A", 0, 2, "ChA"},    {"r", 0, 3, "ChAr"},
        {"t", 0, 4, "ChArt"},      {"x", 0, 4, ""},          {"b", 0, 1, "b"},      {"", VK_DOWN, 2, ""},
        {"", VK_NEXT, 5, ""},      {"", VK_PRIOR, 0, ""},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(std::string(s.Typed) + std::to_string(s.Key));
        if (*s.Typed) SimulateTyping(s.Typed);
        else SimulateKey(s.Key);
        EXPECT_EQ(f.Selected, s.Selected);
        // The expected text is plain ASCII, so widening it byte by byte gives the right UTF-16
        // string.
        EXPECT_EQ(f.Typed, std::u16string(s.Search, s.Search + std::string(s.Search).size()));
    }
    // The last step left row 0 selected, so one Down followed by Enter chooses row 1.
    SimulateKey(VK_DOWN);
    SimulateKey(VK_RETURN);
    PumpEvents(0);
    EXPECT_EQ(chosen, std::vector<int>{1});
    // Esc closes without a choice.
    Open({"one", "two"});
    SimulateKey(VK_ESCAPE);
    PumpEvents(0);
    EXPECT_EQ(StringListPopup(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(StringListPopupTest, AnUnchangedListReopensAsItClosed) {
    const std::vector<std::string> list = Numbered(300);
    {
        TBrowseStrListForm& f = Open(list);
        f.ScrollBy(bbPageDown);
        f.Select(f.TopIndex + 4);
        EXPECT_GT(f.TopIndex, 0);
    }
    // Both values are read while the pop-up is still open, as closing it destroys what they are
    // read from. With a page of 35 they are 34 and 38.
    const int top = StringListPopup()->TopIndex, selected = StringListPopup()->Selected;
    CloseStringListPopup();
    TBrowseStrListForm& again = Open(list);
    EXPECT_EQ(again.TopIndex, top);
    EXPECT_EQ(again.Selected, selected);
    const int page = again.Page;
    CloseStringListPopup();
    // Each remembered row counts only while its entry keeps its text.
    struct TCase {
        int Renamed;         // the entry renamed
        int Top, Selected;   // what the pop-up then shows
    };
    // If the selected entry was renamed, the old top row is kept and becomes the selection. If the
    // top entry was renamed, the selection is kept and the view scrolls just far enough to show it
    // as the last row: 38 - 35 + 1 = 4.
    const TCase cases[] = {{selected, top, top}, {top, selected - page + 1, selected}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Renamed);
        CloseStringListPopup();
        Open(list).Select(selected);  // the remembered view again
        // The expected values below are computed from this top row, so the case means nothing
        // unless the view was restored first.
        ASSERT_EQ(StringListPopup()->TopIndex, top);
        CloseStringListPopup();
        std::vector<std::string> changed = list;
        changed[c.Renamed] = "Renamed";
        TBrowseStrListForm& f = Open(changed);
        EXPECT_EQ(f.Selected, c.Selected);
        EXPECT_EQ(f.TopIndex, std::max(0, c.Top));
    }
}

TEST_F(StringListPopupTest, OpensInsideTheScreen) {
    const platform::Size screen = ScreenSize();
    struct TCase {
        platform::Point At;
        bool Left, Above;    // shifted left of, opened above the point
    };
    // The second point lies 5 pixels from the bottom right corner. On a screen of 1920 by 1080
    // that is (1915, 1075): the right edge is pushed back to 1920, while the bottom edge rests on
    // the point at 1075. The third point is off the screen, and the pop-up is moved in to
    // coordinates of at least 0.
    const TCase cases[] = {{{10, 10}, false, false},
                           {{screen.cx - 5, screen.cy - 5}, true, true},
                           {{-50, -50}, false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.At.x);
        TBrowseStrListForm& f = Open({"Introduction", "Summary", "Appendix_A"}, c.At);
        EXPECT_GE(f.Left(), 0);
        EXPECT_GE(f.Top(), 0);
        EXPECT_LE(f.Left() + f.Width(), screen.cx);
        EXPECT_LE(f.Top() + f.Height(), screen.cy);
        if (c.Left) EXPECT_EQ(f.Left() + f.Width(), screen.cx);
        if (c.Above) EXPECT_EQ(f.Top() + f.Height(), c.At.y);
        // A point left of the screen cannot be the left edge, so the exact position is checked
        // just for points inside it.
        if (!c.Left && c.At.x >= 0) EXPECT_EQ(f.Left(), c.At.x);
        CloseStringListPopup();
    }
}

}  // namespace
