// The toolbar combo boxes in the running program: they follow the caret,
// and a chosen or typed value applies as one undo step; bad input warns and
// changes nothing.
#include "app/MainTestSupport.h"
#include "app/toolbars/ToolbarManager.h"
#include "foundation/ui/ComboBoxHint.h"
#include "platform/ui/Simulate.h"
#include "docwindow/DocForm.h"
#include "document/model/DocSelection.h"
#include "platform/ui/Idle.h"
#include "platform/ui/StdCtrls.h"

namespace {

namespace pu = platform::ui;
using testing_support::MessageCatcher;

// doc stays null until Start has run, so the tests of this fixture begin with Start.
class ToolbarCombosTest : public main_test::ProgramTest {
protected:
    // RTF counts font sizes in half-points: \fs20 makes the first paragraph 10 pt and \fs24 the
    // second 12 pt, the figures the size box must show.
    void Start() {
        const std::string path = (dir / "fonts.rtf").string();
        testing_support::WriteFileBytes(
            path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}{\\f1\\froman Liberation Serif;}}"
                  "\\f0\\fs20 Sans at ten\\par \\f1\\fs24 Serif at twelve\\par }");
        ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        pu::PumpEvents(20);
        doc = GetDocDispatcher().Docs.at(0);
        DocFormOf(*doc)->SetFocus();
        Refresh();
    }
    // Queued events go first, then the boxes are updated directly, so a check after Refresh does
    // not wait for the program's own next update.
    void Refresh() {
        pu::PumpEvents();
        GetMainForm()->UpdateUI();
    }
    // The control found for the command is a panel, and the combo box is its first child; the cast
    // relies on that layout.
    pu::ComboBox& Box(int32_t id) {
        pu::Control* panel = ToolbarManager()->FindCommandControl(id);
        EXPECT_NE(panel, nullptr) << id;
        return *dynamic_cast<pu::ComboBox*>(panel->Controls(0));
    }
    // Gives the whole document as RTF, so comparing two results shows a change of text or
    // formatting anywhere in it, not just at the caret.
    std::string Written() {
        TFragment all;
        WholeRange(*doc, all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(*doc, all, out));
        return out;
    }
    // Types a value into a box and runs it as Enter does.
    void Enter(int32_t id, const std::string& text) {
        pu::ComboBox& box = Box(id);
        box.SetText(text);
        // 13 is the carriage return. ComboKeyPress takes the key by reference and sets it to 0
        // when it has dealt with it, which is required for rejected values as well.
        char16_t key = 13;
        ToolbarManager()->ComboKeyPress(box, key);
        EXPECT_EQ(key, 0);
        Refresh();
    }
    TDoc* doc = nullptr;
};

TEST_F(ToolbarCombosTest, FontAndSizeFollowTheCaret) {
    Start();
    EXPECT_EQ(Box(cmParamFontName).GetText(), "Liberation Sans");
    EXPECT_EQ(Box(cmParamFontSize).GetText(), "10");
    EXPECT_EQ(Box(cmParamZoom).GetText(), std::to_string(doc->Zoom) + "%");
    EXPECT_FALSE(Box(cmParamStyle).GetText().empty());
    // Paragraphs count from 0, so one step down from the first must give Par 1.
    pu::SimulateKey(pu::VK_DOWN);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 1);
    EXPECT_EQ(Box(cmParamFontName).GetText(), "Liberation Serif");
    EXPECT_EQ(Box(cmParamFontSize).GetText(), "12");
}

// The preview beside the open list shows the highlighted font, and goes
// with the list; without the option it never shows.
TEST_F(ToolbarCombosTest, PreviewBesideTheOpenFontList) {
    Start();
    pu::ComboBox& box = Box(cmParamFontName);
    TComboBoxHint* hint = nullptr;
    pu::Control* panel = box.Parent();
    // The hint is found by its type among the components the panel owns; the search ends at the
    // first match.
    for (int i = 0; i < panel->ComponentCount() && !hint; ++i) hint = dynamic_cast<TComboBoxHint*>(panel->Components(i));
    ASSERT_NE(hint, nullptr);
    ASSERT_GT(box.ItemCount(), 1);
    box.SetDroppedDown(true);
    pu::PumpEvents();
    ASSERT_TRUE(box.OnHighlight);
    // Calling the handler with row 1 stands in for the pointer moving over the list. The row
    // exists because more than one item was asserted above.
    box.OnHighlight(&box, 1);
    pu::PumpEvents();
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(hint->Highlighted, 1);
    const platform::Bitmap shot = pu::CaptureControl(*hint);
    // Counts pixels whose low colour byte is below half. Two columns at each side are left out so
    // that a frame there is not taken for text.
    int dark = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 2; x < shot.Width() - 2; ++x) dark += (shot.Pixel(x, y) & 0xFF) < 0x80;
    EXPECT_GT(dark, 20);  // the name is drawn
    box.SetDroppedDown(false);
    pu::PumpEvents();
    EXPECT_FALSE(hint->Visible());

    // The option changes without a toolbar rebuild, so the very next opening of the list has to
    // obey it.
    ToolbarManager()->Settings.ComboBoxHints = false;
    box.SetDroppedDown(true);
    box.OnHighlight(&box, 2);
    pu::PumpEvents();
    EXPECT_FALSE(hint->Visible());
    box.SetDroppedDown(false);
}

TEST_F(ToolbarCombosTest, ATypedSizeAppliesAsOneUndoStep) {
    Start();
    const std::string before = Written();
    // Shift+End selects the line, so the sizes apply to text that is already there.
    pu::SimulateKey(pu::VK_END, pu::ssShift);
    Refresh();
    // A comma works as the decimal sign too, and the box then shows a point. caSize is in
    // half-points: 10.5 gives 21, and 7.5 below gives 15.
    Enter(cmParamFontSize, "10,5");
    EXPECT_EQ(SelectionStateOf(*doc).SelCharFormat[caSize], 21);
    EXPECT_EQ(Box(cmParamFontSize).GetText(), "10.5");
    Enter(cmParamFontSize, "7.5");
    EXPECT_EQ(SelectionStateOf(*doc).SelCharFormat[caSize], 15);
    // Two entries made two undo steps, so the command runs twice to get back to the first text;
    // the font name below needs one run.
    GetCommandManager().Execute(3840);
    GetCommandManager().Execute(3840);
    Refresh();
    EXPECT_EQ(Written(), before);

    Enter(cmParamFontName, "Liberation Serif");
    EXPECT_EQ(Box(cmParamFontName).GetText(), "Liberation Serif");
    GetCommandManager().Execute(3840);
    EXPECT_EQ(Written(), before);
}

TEST_F(ToolbarCombosTest, BadNumbersWarnAndChangeNothing) {
    Start();
    const std::string before = Written();
    const int32_t zoom = doc->Zoom;
    // The zoom limits are tried one step outside, at 9 and 501. A number with too many digits is
    // invalid for the zoom but out of range for the size.
    struct Case {
        int32_t id;
        const char* text;
        const char* warning;
    } cases[] = {
        {cmParamZoom, "9", "The number must be between 10% and 500%."},
        {cmParamZoom, "501", "The number must be between 10% and 500%."},
        {cmParamZoom, "abc", "The specified number is invalid."},
        {cmParamZoom, "99999999999999999999", "The specified number is invalid."},
        {cmParamFontSize, "0.4", "The number must be between 1 and 1000."},
        {cmParamFontSize, "1001", "The number must be between 1 and 1000."},
        {cmParamFontSize, "99999999999999", "The number must be between 1 and 1000."},
        {cmParamFontSize, "big", "The specified number is invalid."},
    };
    for (const Case& c : cases) {
        // A new catcher for each case starts with no messages, so exactly one must come from this
        // entry.
        MessageCatcher catcher;
        Enter(c.id, c.text);
        ASSERT_EQ(catcher.messages.size(), 1u) << c.text;
        EXPECT_EQ(catcher.messages[0].Text, c.warning) << c.text;
    }
    EXPECT_EQ(doc->Zoom, zoom);
    EXPECT_EQ(Written(), before);
    // After the rejected values a good one still works: the space before the percent sign is
    // accepted, and the box drops it.
    Enter(cmParamZoom, "150 %");
    EXPECT_EQ(doc->Zoom, 150);
    EXPECT_EQ(Box(cmParamZoom).GetText(), "150%");
}

} // namespace

namespace {

class ToolbarKeysTest : public main_test::ProgramTest {};

// Ctrl pressed and released twice at the document switches the toolbar sets.
// (The toolkit reports a Ctrl press with Ctrl held, as the desktop does.)
TEST_F(ToolbarKeysTest, DoubleCtrlAtTheDocument) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("keys.rtf")}));
    pu::PumpEvents(20);
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    DocFormOf(doc)->SetFocus();
    pu::PumpEvents();
    TToolbarManager* toolbars = ToolbarManager();
    ASSERT_NE(toolbars, nullptr);
    // A limit of 2^40 keeps the two presses within the double-click time however slowly the
    // machine runs.
    toolbars->DoubleClickTime = [] { return int64_t(1) << 40; };
    EXPECT_FALSE(toolbars->AlternativeSet);
    ASSERT_TRUE(pu::SimulateKey(pu::VK_CONTROL));
    EXPECT_EQ(toolbars->CtrlKeyState, 2);
    ASSERT_TRUE(pu::SimulateKey(pu::VK_CONTROL));
    pu::PumpEvents();
    EXPECT_TRUE(toolbars->AlternativeSet);
    // Ctrl with another key between does not.
    ASSERT_TRUE(pu::SimulateKey(pu::VK_CONTROL));
    ASSERT_TRUE(pu::SimulateKey('A', pu::ssCtrl));
    ASSERT_TRUE(pu::SimulateKey(pu::VK_CONTROL));
    pu::PumpEvents();
    // The set was already the alternative one, so a wrongly counted double press would have
    // switched it back to false.
    EXPECT_TRUE(toolbars->AlternativeSet);
}

} // namespace
