// The Control Board and its headings page: the heading list as the map
// shows it, its rebuild after edits, and the map driven with the mouse in
// a running program (click, drag, undo).
#include "app/MainTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/board/BookmarkPanel.h"
#include "app/board/ClipLibPanel.h"
#include "app/core/CommandIds.h"
#include "app/board/ControlBoard.h"
#include "app/commands/CommandFormat.h"
#include "app/board/DocMap.h"
#include "app/board/FormatPalette.h"
#include "app/board/SectionPanel.h"
#include "app/board/StylePanel.h"
#include "docwindow/DocForm.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "document/undo/UndoTestSupport.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/ToolBar.h"

namespace {

namespace pu = platform::ui;

std::string Ascii(const std::u16string& s) { return std::string(s.begin(), s.end()); }

void SetLevel(TDoc& doc, int32_t par, int32_t level) { doc.Par(par)->Format[paOutlineLevel] = level; }

// Headings "Intro" (1), "Sub" (2) and "Second" (1), each with a body paragraph.
void FillOutline(TDoc& doc) {
    undo_test::Fill(doc, {"Intro", "Body one", "Sub", "Body two", "Second", "Body three"});
    for (int32_t i = 0; i < 6; ++i) SetLevel(doc, i, 9);
    SetLevel(doc, 0, 0);
    SetLevel(doc, 2, 1);
    SetLevel(doc, 4, 0);
}

std::vector<std::string> Headings(const TDocMapItems& items) {
    std::vector<std::string> out;
    for (const TDocMapItem& it : items.Items) out.push_back(std::to_string(it.Level) + ":" + Ascii(it.Text));
    return out;
}

} // namespace

TEST(DocMapHeadings, TextsAsTheMapShowsThem) {
    const std::string longText(200, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "Intro", "Intro"},
        {"empty", "", "_textless heading_"},
        {"spaces only", "   ", "_textless heading_"},
        {"padded", "  padded  ", "padded"},
        {"long, cut to 128", longText, std::string(128, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDoc doc;
        undo_test::Fill(doc, {c.text});
        SetLevel(doc, 0, 0);
        std::unique_ptr<TDocMapItems> items = MakeHeadingItems(doc);
        ASSERT_EQ(items->Count(), 1);
        EXPECT_EQ(Ascii((*items)[0].Text), c.shown);
    }
}

TEST(DocMapHeadings, RebuildKeepsStatesAndFollowsMovedHeadings) {
    TDoc doc;
    FillOutline(doc);
    ASSERT_TRUE(BuildHeadingList(doc));
    TDocMapItems* list = BoardStateOf(doc).HeadingList.get();
    EXPECT_EQ(Headings(*list), (std::vector<std::string>{"0:Intro", "1:Sub", "0:Second"}));
    (*list)[0].Collapsed = 1;
    (*list)[1].Selected = 1;
    list->TopRow = 1;
    list->HorzScroll = 7;

    // Nothing changed since: no rebuild.
    EXPECT_FALSE(BuildHeadingList(doc));

    // A heading's text changes: a new list that keeps what the user set.
    undo_test::SetText(*doc.Par(4), "Second part");
    doc.SetFlag(dfHeadingsChanged, true);
    ASSERT_TRUE(BuildHeadingList(doc));
    list = BoardStateOf(doc).HeadingList.get();
    EXPECT_EQ(Headings(*list), (std::vector<std::string>{"0:Intro", "1:Sub", "0:Second part"}));
    EXPECT_EQ((*list)[0].Collapsed, 1);
    EXPECT_EQ((*list)[1].Selected, 1);
    EXPECT_EQ(list->TopRow, 1);
    EXPECT_EQ(list->HorzScroll, 7);

    // A paragraph above every heading: the same list, at the new places.
    undo_test::SetText(doc.InsertParagraph(stMain, 0), "Title");
    SetLevel(doc, 0, 9);
    EXPECT_TRUE(doc.Flag(dfHeadingsChanged));
    EXPECT_FALSE(BuildHeadingList(doc));
    EXPECT_EQ((*list)[0].ParIndex, 1);
    EXPECT_EQ((*list)[2].ParIndex, 5);
    ForgetBoardState(&doc);
}

TEST(DocMapHeadings, OnlyHeadingEditsAskForARebuild) {
    TDoc doc;
    FillOutline(doc);
    struct Case {
        const char* what;
        int32_t par;
        bool changed;
    } cases[] = {{"body text", 1, false}, {"a heading", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.SetFlag(dfHeadingsChanged, false);
        RewrapParagraphAt(doc, c.par, 0);
        EXPECT_EQ(doc.Flag(dfHeadingsChanged) != 0, c.changed);
    }
}

namespace {

// A running program with one document of three headings and the board on.
class ControlBoardTest : public main_test::ProgramTest {
protected:
    static void Settle() {
        pu::PumpEvents(20);
        pu::RunIdleHandler();
    }
    // `head`: more of the file's header (list and style tables).
    TDoc& Start(const std::string& head = "") {
        const std::string path = (dir / "outline.rtf").string();
        testing_support::WriteFileBytes(
            path,
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}" + head + "\\f0\\fs24 "
            "\\pard\\outlinelevel0 Intro\\par \\pard Body one\\par \\pard\\outlinelevel1 Sub\\par "
            "\\pard Body two\\par \\pard\\outlinelevel0 Second\\par \\pard Body three\\par }");
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        Settle();
        // The start-up read the settings: the board goes on afterwards.
        Options.View.ControlBoard = true;
        Options.View.ControlBoardTab = 0;
        GetMainForm()->UpdateUI();
        Settle();
        TDoc* doc = GetDocDispatcher().ActiveDoc;
        EXPECT_NE(doc, nullptr);
        return *doc;
    }
    static TDocMap& Map() {
        EXPECT_NE(DocMap(), nullptr);
        return *DocMap();
    }
    static void Refresh() {
        GetMainForm()->UpdateUI();
        Settle();
    }
    // The middle of a row's text in the map's client coordinates.
    static platform::Point RowPoint(int32_t row) {
        TDocMap& map = Map();
        const TDocMapItem& it = map.Items()[map.ItemOfRow(row)];
        return {it.TextRect.left + 6, (row - map.Items().TopRow) * map.RowHeight() + kDocMapTop + map.RowHeight() / 2};
    }
    static std::vector<std::string> Texts(const TDoc& doc) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) out.push_back(undo_test::Plain(doc, i));
        return out;
    }
};

} // namespace

TEST_F(ControlBoardTest, PagesToolBarsAndWidth) {
    Start();
    TControlBoard* board = ControlBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->Visible());
    EXPECT_EQ(board->CurrentPage(), cbHeadings);
    ASSERT_NE(board->PageToolBar(cbHeadings), nullptr);
    EXPECT_EQ(board->PageToolBar(cbHeadings)->ControlCount(), 7);
    // Another page: made on first showing, remembered in the settings.
    EXPECT_EQ(board->PagePanel(cbLists), nullptr);
    board->ShowPage(cbLists);
    EXPECT_NE(board->PagePanel(cbLists), nullptr);
    EXPECT_EQ(Options.View.ControlBoardTab, cbLists);
    EXPECT_TRUE(board->PageButton(cbLists)->Down());
    EXPECT_FALSE(board->PageButton(cbHeadings)->Down());
    board->ShowPage(cbHeadings);

    // The user's width stays between 172 pixels and half the screen, and is kept.
    const int half = pu::ScreenSize().cx / 2;
    struct Case {
        int asked, got;
    } cases[] = {{100, kControlBoardMinWidth}, {250, 250}, {half + 500, std::max(kControlBoardMinWidth, half)}};
    for (const Case& c : cases) {
        board->UserResize(c.asked);
        Settle();
        EXPECT_EQ(board->Width(), c.got) << c.asked;
        EXPECT_EQ(Options.View.ControlBoardWidth, c.got) << c.asked;
    }
    // The close button runs the Control Board command: the board hides.
    ASSERT_TRUE(board->OnCloseRequest);
    board->OnCloseRequest(board);
    Refresh();
    EXPECT_FALSE(Options.View.ControlBoard);
    EXPECT_FALSE(board->Visible());
}

TEST_F(ControlBoardTest, MapFollowsTypingAndLevelChangesKeepingItsStates) {
    TDoc& doc = Start();
    TDocMap& map = Map();
    ASSERT_EQ(Headings(map.Items()), (std::vector<std::string>{"0:Intro", "1:Sub", "0:Second"}));
    EXPECT_EQ(map.RowCount(), 3);
    // Collapse "Intro" (its "Sub" row goes), select "Second" with Ctrl.
    map.Items()[0].Collapsed = 1;
    map.LayoutItems(0);
    EXPECT_EQ(map.RowCount(), 2);
    const platform::Point second = RowPoint(1);
    map.ClickItem(second.x, second.y, false, pu::MK_CONTROL);
    EXPECT_EQ(doc.Caret.Par, 4);

    // A heading typed into shows at the next refresh.
    doc.Caret = TDocPos{4, 6, 0, 0};
    doc.Selection->SetSingle(4, 6, 4, 6);
    TMemory typed;
    for (char c : std::string(" part")) typed.AppendByte(uint8_t(c));
    void* args[] = {&typed};
    ExecuteOperation(doc, okInsertString, args);
    ASSERT_EQ(undo_test::Plain(doc, 4), "Second part");
    Refresh();
    EXPECT_EQ(Headings(map.Items()), (std::vector<std::string>{"0:Intro", "1:Sub", "0:Second part"}));
    EXPECT_EQ(map.Items()[0].Collapsed, 1);
    EXPECT_EQ(map.Items()[2].Selected, 1);

    // A body paragraph made a heading shows too, the states still kept.
    ExecuteOperation(doc, okInsertString, args);  // the caret stays in "Second part"
    doc.Par(5)->Format[paOutlineLevel] = 1;
    doc.SetFlag(dfHeadingsChanged, true);
    Refresh();
    EXPECT_EQ(Headings(map.Items()),
              (std::vector<std::string>{"0:Intro", "1:Sub", "0:Second part part", "1:Body three"}));
    EXPECT_EQ(map.Items()[0].Collapsed, 1);
}

TEST_F(ControlBoardTest, ClickGoesToTheHeadingAndDragsMoveItWithItsBody) {
    TDoc& doc = Start();
    TDocMap& map = Map();
    ASSERT_EQ(map.RowCount(), 3);
    const std::vector<std::string> before = Texts(doc);

    // A click on a row puts the caret on its heading.
    const platform::Point sub = RowPoint(1);
    pu::SimulateClick(map, sub.x, sub.y);
    Settle();
    EXPECT_EQ(doc.Caret.Par, 2);
    EXPECT_EQ(doc.Caret.Offset, 0);

    // A drop on itself changes nothing and leaves the undo list alone.
    const size_t undoCount = doc.UndoList.size();
    const int32_t undoIndex = doc.UndoIndex;
    EXPECT_FALSE(map.MoveSelectedTo(1));
    EXPECT_FALSE(map.MoveSelectedTo(2));  // right after its own block
    EXPECT_EQ(doc.UndoList.size(), undoCount);
    EXPECT_EQ(doc.UndoIndex, undoIndex);
    EXPECT_EQ(Texts(doc), before);

    // "Second" dragged above "Intro": it moves with its body, as one step.
    const platform::Point from = RowPoint(2);
    const platform::Point to{from.x, kDocMapTop + 1};
    pu::SimulateMouseDown(map, from.x, from.y);
    pu::SimulateMouseMove(map, from.x, from.y - 3);
    EXPECT_EQ(pu::ControlCursor(map), 20) << "the finger over a heading's text";
    pu::SimulateMouseMove(map, to.x, to.y);
    EXPECT_EQ(pu::ControlCursor(map), 8) << "the text being dragged";
    pu::SimulateMouseUp(map, to.x, to.y);
    Settle();
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"Second", "Body three", "Intro", "Body one", "Sub", "Body two"}));
    EXPECT_EQ(doc.UndoIndex, undoIndex + 1);
    Refresh();
    EXPECT_EQ(Headings(map.Items()), (std::vector<std::string>{"0:Second", "0:Intro", "1:Sub"}));

    GetCommandManager().Execute(cmEditUndo);  // Ctrl+Z
    EXPECT_EQ(Texts(doc), before);
    Refresh();
    EXPECT_EQ(Headings(map.Items()), (std::vector<std::string>{"0:Intro", "1:Sub", "0:Second"}));
}

TEST_F(ControlBoardTest, LevelDragIsOneUndoStepWithinTheShownLevels) {
    TDoc& doc = Start();
    TDocMap& map = Map();
    // Promoting "Sub" past level 1 is held at level 1; demoting it goes one down.
    struct Case {
        const char* what;
        int32_t levels;
        bool changed;
        int32_t level;
    } cases[] = {{"two up from level 2 holds at 1", -2, true, 0}, {"one down", 1, true, 1}, {"no move", 0, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::Point sub = RowPoint(1);
        map.ClickItem(sub.x, sub.y, false, 0);
        const int32_t undoIndex = doc.UndoIndex;
        EXPECT_EQ(map.ShiftSelectedBy(c.levels), c.changed);
        EXPECT_EQ(doc.Par(2)->Format[paOutlineLevel], c.level);
        EXPECT_EQ(doc.UndoIndex, undoIndex + (c.changed ? 1 : 0));
        Refresh();
    }
    // The commands' bounds: a level-1 heading is not promoted, a level-9 one not demoted.
    map.Items().ClearSelection();
    map.Items()[0].Selected = 1;
    EXPECT_FALSE(map.CanShiftLevel(-1));
    EXPECT_TRUE(map.CanShiftLevel(+1));
    Options.View.DocMap_Lvls = 0;
    EXPECT_FALSE(map.CanShiftLevel(+1));
}

// A heading the pane cuts shows whole in a hint exactly over its row while
// the pointer is on its text; a heading shown whole has none.
TEST_F(ControlBoardTest, CutHeadingShowsWholeInAHintOverItsRow) {
    TDoc& doc = Start();
    ControlBoard()->UserResize(kControlBoardMinWidth);
    Settle();
    doc.Caret = TDocPos{0, 5, 0, 0};
    doc.Selection->SetSingle(0, 5, 0, 5);
    TMemory typed;
    for (char c : std::string(" and then a heading far longer than the pane is wide")) typed.AppendByte(uint8_t(c));
    void* args[] = {&typed};
    ExecuteOperation(doc, okInsertString, args);
    Refresh();
    TDocMap& map = Map();
    ASSERT_EQ(Ascii(map.Items()[0].Text).rfind("Intro and then", 0), 0u);
    const platform::Point intro = RowPoint(0);
    pu::SimulateMouseHover(map, intro.x, intro.y);
    TDocMapHintWindow* hint = map.TextHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(Ascii(hint->Text), Ascii(map.Items()[0].Text));
    const platform::Point row = map.ClientToScreen({map.Items()[0].TextRect.left, kDocMapTop - 1});
    EXPECT_EQ(hint->Left(), row.x);
    EXPECT_EQ(hint->Top(), row.y);
    EXPECT_EQ(hint->Height(), map.RowHeight() + 2);
    if (!testing_support::ShotDir().empty())
        EXPECT_TRUE(pu::SaveScreenImage(testing_support::ShotDir() + "/docmap-hint.png", 400, 300));
    // "Sub" fits: no hint over it.
    const platform::Point sub = RowPoint(1);
    pu::SimulateMouseHover(map, sub.x, sub.y);
    EXPECT_FALSE(hint->Visible());
}

TEST_F(ControlBoardTest, OutlineCopiesAsIndentedText) {
    TDoc& doc = Start();
    TDocMap& map = Map();
    EXPECT_EQ(Ascii(map.OutlineText()), "Intro\r\n\tSub\r\nSecond");
    map.CopyOutline();
    EXPECT_EQ(platform::ClipboardText(), "Intro\r\n\tSub\r\nSecond");
    // Without headings the map says so, and that is what it copies.
    for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) doc.Par(i)->Format[paOutlineLevel] = 9;
    doc.SetFlag(dfHeadingsChanged, true);
    Refresh();
    EXPECT_EQ(map.RowCount(), 0);
    EXPECT_EQ(Ascii(map.OutlineText()), "<No heading in document>");
}

// Pictures of the board's pages for a person to look at
// (scripts/screenshot-dialogs); skipped unless VEL_SCREENSHOT_DIR is set.
// A row of the Format Palette picked in Format Brush mode loads the brush
// and hands the keyboard back to the document; a double click, with the
// brush loaded by its first click, only hands it back and leaves the brush
// on. Outside the mode a click only highlights the row.
TEST_F(ControlBoardTest, FormatPaletteRowsInBrushModeGiveTheDocumentTheKeys) {
    TDoc& doc = Start();
    TControlBoard* board = ControlBoard();
    ASSERT_NE(board, nullptr);
    board->ShowPage(cbFormatPalette);
    Refresh();
    TFormatPalManager* page = FormatPalManager();
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->List->ItemCount(), 4);
    pu::ListBox& list = *page->List;
    TDocForm* window = DocFormOf(doc);
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* what;
        bool brush, twice;
        int row;
        bool documentFocused;
    } cases[] = {
        {"a click outside the mode", false, false, 1, false},
        {"a click in the mode", true, false, 3, true},
        {"a double click in the mode", true, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.brush != (FormatBrush().Tool == ptFormatBrush)) GetCommandManager().Execute(c.brush ? 702 : 700);
        ASSERT_EQ(FormatBrush().Tool == ptFormatBrush, c.brush);
        list.SetFocus();
        pu::PumpEvents();
        ASSERT_EQ(pu::FocusedControl(), &list);
        list.SetItemIndex(c.row);
        list.Click();
        if (c.twice) {
            // The toolkit's second press lands on the list again.
            list.SetFocus();
            pu::PumpEvents();
            ASSERT_TRUE(list.OnDblClick);
            list.OnDblClick(&list);
        }
        pu::PumpEvents();
        EXPECT_EQ(pu::FocusedControl() == window, c.documentFocused);
        EXPECT_EQ(FormatBrush().Tool == ptFormatBrush, c.brush) << "the double click leaves the brush on";
        EXPECT_EQ(FormatPalette().IsLoadedInBrush(c.row + 1), c.brush);
    }
    GetCommandManager().Execute(700);
}

TEST_F(ControlBoardTest, Screenshots) {
    const char* dirName = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dirName) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // A few styles beside Normal, one of them a numbered list.
    TDoc& doc = Start("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
                      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
                      "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b\\fs32 heading 1;}"
                      "{\\s2\\sbasedon1\\i\\fs28 heading 2;}{\\s3\\sbasedon0\\ls1\\ilvl0 Numbered Steps;}"
                      "{\\s4\\sbasedon0\\i\\li720\\ri720 Quote;}}");
    for (auto [name, par] : {std::pair{"Intro_mark", 0}, std::pair{"Second_mark", 4}}) {
        doc.Selection->SetSingle(par, 0, par, 3);
        std::string n = name;
        TField* made = nullptr;
        void* args[] = {&n, &made};
        ExecuteOperation(doc, okInsertBookmark, args);
    }
    TControlBoard* board = ControlBoard();
    ASSERT_NE(board, nullptr);
    board->UserResize(230);
    for (auto [page, file] : {std::pair{cbHeadings, "board-headings.png"}, std::pair{cbBookmarks, "board-bookmarks.png"},
                              std::pair{cbSections, "board-sections.png"}, std::pair{cbStyles, "board-styles-list.png"},
                              std::pair{cbFormatPalette, "board-format-palette.png"}, std::pair{cbLists, "board-lists.png"}}) {
        board->ShowPage(page);
        Refresh();
        pu::PumpEvents(150);
        EXPECT_TRUE(pu::SaveControlImage(*board, std::string(dirName) + "/" + file)) << file;
    }
    // The styles as their based-on tree.
    Options.Internal.StyleManViewKind = 0;
    Refresh();
    pu::PumpEvents(150);
    EXPECT_TRUE(pu::SaveControlImage(*board, std::string(dirName) + "/board-styles-tree.png"));
    // The clip library: a few pictures as thumbnails, then a folder of text clips.
    testing_support::TempDir clips;
    const std::string root = clips.str() + "/Clip Library/";
    const platform::ColorRef colors[] = {0x0000C0, 0x00A000, 0xC00000, 0x00C0C0, 0xC000C0};
    for (int i = 0; i < 5; ++i) {
        platform::Bitmap b(30 + 20 * i, 40, 24);
        b.Fill(colors[i]);
        std::filesystem::create_directories(root + "Images");
        testing_support::WriteFileBytes(root + "Images/picture " + std::to_string(i) + ".png", EncodePng(b));
    }
    std::filesystem::create_directories(root + "Letters");
    for (const char* name : {"Dear Sir.txt", "Kind regards.txt", "A rather long clip name that does not fit.txt"})
        testing_support::WriteFileBytes(root + "Letters/" + name, std::string(name) + " and more");
    UseClipLibraryAt(root);
    const TClipLibraryOptions savedClips = Options.ClipLib;
    for (auto [clip, file] : {std::pair{"Images/picture 2.png", "board-clip-library.png"},
                              std::pair{"Letters/Kind regards.txt", "board-clip-library-names.png"}}) {
        Options.ClipLib.RecentClip = root + clip;
        ClipLibraryFlags().TreeRebuild = true;
        board->ShowPage(cbClipLibrary);
        Refresh();
        pu::PumpEvents(150);
        EXPECT_TRUE(pu::SaveControlImage(*board, std::string(dirName) + "/" + file)) << file;
    }
    Options.ClipLib = savedClips;
    FreeClipLibrary();
}

TEST_F(ControlBoardTest, AClosedDocumentLeavesNoPageHoldingIt) {
    TDoc& doc = Start();
    TControlBoard* board = ControlBoard();
    ASSERT_NE(board, nullptr);
    for (int page : {cbBookmarks, cbSections, cbStyles, cbHeadings}) {
        board->ShowPage(page);
        Refresh();
    }
    ASSERT_EQ(DocMap()->Document(), &doc);
    GetDocDispatcher().CloseDocument(&doc, true);
    Refresh();
    EXPECT_EQ(DocMap()->Document(), nullptr);
    ASSERT_NE(BookmarkPanel(), nullptr);
    EXPECT_EQ(BookmarkPanel()->ItemCount(), 0);
    ASSERT_NE(SectionPanel(), nullptr);
    EXPECT_EQ(SectionPanel()->List->ItemCount(), 0);
    ASSERT_NE(StylePanel(), nullptr);
    EXPECT_EQ(StylePanel()->List->ItemCount(), 0);
}
