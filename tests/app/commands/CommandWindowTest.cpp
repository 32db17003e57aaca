// The window group on real document windows: our own tiling, Minimize All
// and its undo, the active window's state, side by side with two
// documents, and the help group's hooks.
#include "app/MainTestSupport.h"
#include "app/core/CommandDialogs.h"
#include "app/core/CommandIds.h"
#include "app/commands/CommandWindow.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

// The main window with the document window installed, without the
// program's start (which installs services the later tests must not see).
class WindowCommandTest : public main_test::MainTest {
protected:
    // The document window is installed before the main window is shown, and every test here opens
    // its documents after both.
    void SetUp() override {
        MainTest::SetUp();
        InstallDocWindow();
        main->Show();
    }
    void TearDown() override {
        // The hooks go first: the tests' lambdas capture locals of the test body by reference, and
        // those are gone by now. The documents are then closed and the events pumped while the
        // document window is still installed.
        CommandDialogs() = TCommandDialogs{};
        GetDocDispatcher().CloseAll();
        platform::ui::PumpEvents();
        UninstallDocWindow();
        MainTest::TearDown();
    }
    // No message loop runs during a test, so queued window events and idle work happen when this
    // is called. Tests call it after a command or a window change and before reading bounds or
    // states that may depend on that work.
    static void Settle() {
        pu::PumpEvents(20);
        pu::RunIdleHandler();
    }
    static pu::Form& WindowOf(TDoc& doc) { return *DocFormOf(doc); }

    // The program with n normal document windows in a 900x640 main window.
    void StartWith(int n) {
        TMainForm& mainForm = *main;
        mainForm.SetWindowState(pu::wsNormal);
        mainForm.SetBounds(0, 0, 900, 640);
        Settle();
        // Documents left from an earlier call are closed first, so a test can call this repeatedly
        // and index Docs from 0.
        GetDocDispatcher().CloseAll();
        Options.Maximize = false;
        // A failed ASSERT leaves this helper but not the test that called it, which is why callers
        // check the size of Docs again before indexing it.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("w" + std::to_string(i) + ".rtf", 1), 7, 0));
        Settle();
    }
};

}  // namespace

TEST(TileRectsTest, RowsAndColumnsCoverTheAreaWithoutGaps) {
    struct TCase {
        int32_t Count;
        platform::Size Area;
        bool Horizontal;
        std::vector<platform::Rect> Expected;
    };
    // No windows or an area without width gives an empty list. Divisions that leave a remainder
    // round the inner edges down and end the last tile on the area's edge: 200 over three rows
    // puts edges at 66, 133 and 200, so the heights are 66, 67 and 67; 301 over two columns gives
    // widths of 150 and 151.
    const TCase cases[] = {
        {0, {300, 200}, true, {}},
        {2, {0, 200}, true, {}},
        {3, {300, 200}, true, {{0, 0, 300, 66}, {0, 66, 300, 133}, {0, 133, 300, 200}}},
        {2, {301, 200}, false, {{0, 0, 150, 200}, {150, 0, 301, 200}}},
    };
    for (const TCase& c : cases) EXPECT_EQ(TileRects(c.Count, c.Area, c.Horizontal), c.Expected);
}

TEST_F(WindowCommandTest, TileHorizontalStacksFullWidthWindows) {
    StartWith(3);
    auto& docs = GetDocDispatcher().Docs;
    ASSERT_EQ(docs.size(), 3u);
    GetCommandManager().Execute(90020);
    Settle();
    const platform::Size area = GetMainForm()->MDIAreaSize();
    std::vector<int32_t> tops;
    for (TDoc* d : docs) {
        const platform::Rect r = WindowOf(*d).BoundsRect();
        EXPECT_EQ(r.Width(), area.cx);
        tops.push_back(r.top);
    }
    // The order of Docs need not be the order of the tiles from top to bottom, so the tops are
    // sorted before they are compared.
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(tops.front(), 0);
    EXPECT_LT(tops[1], tops[2]);
}

// Each window covers one case of the undo: a is minimised by the command but restored by hand
// before the undo, b is minimised by the command and left so, and c was minimised beforehand. Only
// b is changed by the undo.
TEST_F(WindowCommandTest, UndoMinimizeAllRestoresOnlyWhatItMinimised) {
    StartWith(3);
    auto& docs = GetDocDispatcher().Docs;
    ASSERT_EQ(docs.size(), 3u);
    pu::Form& a = WindowOf(*docs[0]);
    pu::Form& b = WindowOf(*docs[1]);
    pu::Form& c = WindowOf(*docs[2]);
    c.SetWindowState(pu::wsMinimized);
    Settle();
    GetCommandManager().Execute(90060);
    Settle();
    for (pu::Form* w : {&a, &b, &c}) EXPECT_EQ(w->GetWindowState(), pu::wsMinimized);
    a.SetWindowState(pu::wsNormal);  // the user restores one meanwhile
    Settle();
    GetCommandManager().Execute(90080);
    Settle();
    EXPECT_EQ(a.GetWindowState(), pu::wsNormal);
    EXPECT_EQ(b.GetWindowState(), pu::wsNormal);
    EXPECT_EQ(c.GetWindowState(), pu::wsMinimized) << "minimised before: not the command's";
}

TEST_F(WindowCommandTest, SideBySideWithTwoDocumentsPairsThemWithoutAsking) {
    StartWith(2);
    int asked = 0;
    // Returning null stands for a cancelled choice. The counter tells the cases apart: it must
    // stay 0 while two documents can be paired without a question, and reach 1 once there is a
    // third.
    CommandDialogs().ChooseDocumentWindow = [&](const std::string&, int32_t, const TDoc*) -> TDoc* {
        ++asked;
        return nullptr;
    };
    TDocDispatcher& dispatcher = GetDocDispatcher();
    GetCommandManager().Execute(cmWindowSideBySide);
    Settle();
    EXPECT_TRUE(dispatcher.SideBySideOn());
    EXPECT_EQ(asked, 0);
    // The same command ends the pairing when side by side is already on.
    GetCommandManager().Execute(cmWindowSideBySide);
    Settle();
    EXPECT_FALSE(dispatcher.SideBySideOn());
    // A third document: the user is asked, and a cancelled choice pairs nothing.
    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("third.rtf", 1), 7, 0));
    Settle();
    GetCommandManager().Execute(cmWindowSideBySide);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(dispatcher.SideBySideOn());
}

// Undo that reached into the other document of the pair activates a
// document at the next idle pass; with synchronous scrolling the partner
// lines up on it there, keeping its own horizontal place.
TEST_F(WindowCommandTest, TheIdlePassLinesThePartnerUpOnTheDocumentItActivates) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (const bool sync : {true, false}) {
        // Each pass closes the documents of the one before, so indexes 0 and 1 are this pass's
        // left and right documents.
        StartWith(0);
        for (const char* name : {"left.rtf", "right.rtf"})
            ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc(name, 240), 7, 0));
        Settle();
        TDoc& first = *dispatcher.Docs.at(0);
        TDoc& second = *dispatcher.Docs.at(1);
        Options.Internal.SideBySide_SyncScroll = sync;
        dispatcher.SideBySide(&first, &second);
        // Both documents are laid out to their end before any scrolling, as the test relies on the
        // first really reaching 900.
        for (TDoc* doc : {&first, &second}) Paginate(*doc, 0, PaginateToEnd, 0);
        Settle();
        // The first drifts alone: a scroll marked as the pair's own is not passed on.
        first.Flags[dfSyncScrolling] = 1;
        first.ScrollTo(platform::Point{first.ScrollOrigin[0], 900});
        ASSERT_EQ(first.ScrollOrigin[1], 900) << sync;
        // The partner's place is read after the first has drifted. It must differ from 900, or the
        // check after the idle pass could not tell lining up from staying put.
        const int32_t partnerX = second.ScrollOrigin[0], partnerY = second.ScrollOrigin[1];
        ASSERT_NE(partnerY, 900);
        // The second document is made active so that the idle pass has a real switch to make.
        // AppIdle is called directly, with the request left in DocToActivate.
        dispatcher.ActivateDocument(&second);
        main->DocToActivate = &first;
        main->AppIdle();
        EXPECT_EQ(GetActiveDoc(), &first) << sync;
        // With synchronous scrolling the partner's vertical origin becomes 900 plus the first
        // document's third origin value; without it the partner keeps the place recorded above.
        EXPECT_EQ(second.ScrollOrigin[1], sync ? 900 + first.ScrollOrigin[2] : partnerY) << sync;
        EXPECT_EQ(second.ScrollOrigin[0], partnerX) << sync;
    }
}

TEST_F(WindowCommandTest, HelpCommandsReachTheirServices) {
    StartWith(1);
    std::vector<std::string> reached;
    CommandDialogs().ShowHelpContents = [&] { reached.push_back("contents"); };
    CommandDialogs().ShowAboutWindow = [&] { reached.push_back("about"); };
    CommandDialogs().RunUpdateCheck = [&] { reached.push_back("updates"); };
    GetCommandManager().Execute(cmHelp);
    GetCommandManager().Execute(cmHelpAbout);
    GetCommandManager().Execute(101210);
    GetCommandManager().Execute(101300);  // no command: nothing
    // Comparing the whole list checks that each hook ran once and in order, and that the last
    // number added no entry.
    EXPECT_EQ(reached, (std::vector<std::string>{"contents", "about", "updates"}));
}

TEST_F(WindowCommandTest, FullScreenHidesWhatItDoesNotKeepAndGivesEveryPlacementBack) {
    StartWith(3);
    auto& docs = GetDocDispatcher().Docs;
    ASSERT_EQ(docs.size(), 3u);
    pu::Form& a = WindowOf(*docs[0]);
    pu::Form& b = WindowOf(*docs[1]);
    pu::Form& c = WindowOf(*docs[2]);
    // The two normal windows get different places and sizes, so swapped or shared placements would
    // show up after leaving full screen.
    a.SetBounds(10, 20, 300, 200);
    b.SetBounds(40, 60, 320, 220);
    c.SetWindowState(pu::wsMinimized);
    Settle();
    const platform::Rect aBefore = a.BoundsRect(), bBefore = b.BoundsRect();
    // FS_GUI holds the bits of what stays visible. With 0x40 alone, asking about 0x40 answers not
    // hidden, while 0x04, whose bit is clear, answers hidden.
    Options.View.FS_GUI = 0x40;  // the status bar stays, the menu bar goes
    GetCommandManager().Execute(cmViewFullScreen);
    Settle();
    EXPECT_TRUE(main->InFullScreen);
    EXPECT_TRUE(main->FullScreen());
    EXPECT_FALSE(main->MenuBarVisible());
    EXPECT_TRUE(main->HiddenInFullScreen(0x04)) << "rulers";
    EXPECT_FALSE(main->HiddenInFullScreen(0x40)) << "status bar";
    EXPECT_EQ(WindowOf(*GetDocDispatcher().ActiveDoc).GetWindowState(), pu::wsMaximized);

    // Running the command again leaves full screen. The minimised window must come back minimised,
    // not normal like the other two.
    GetCommandManager().Execute(cmViewFullScreen);
    Settle();
    EXPECT_FALSE(main->InFullScreen);
    EXPECT_FALSE(main->FullScreen());
    EXPECT_TRUE(main->MenuBarVisible());
    EXPECT_EQ(a.GetWindowState(), pu::wsNormal);
    EXPECT_EQ(b.GetWindowState(), pu::wsNormal);
    EXPECT_EQ(c.GetWindowState(), pu::wsMinimized);
    EXPECT_EQ(a.BoundsRect(), aBefore);
    EXPECT_EQ(b.BoundsRect(), bBefore);
}

TEST_F(WindowCommandTest, HidingWhiteSpaceKeepsTheLastVisiblePageInPlace) {
    StartWith(0);
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("long.rtf", 240), 7, 0));
    Settle();
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    WindowOf(doc).SetWindowState(pu::wsMaximized);
    Paginate(doc, 0, PaginateToEnd, 0);
    Settle();
    ASSERT_GT(doc.Pages.size(), 3u);
    // Scrolling well into the document puts page space above the view, so hiding white space moves
    // the visible pages unless the scroll origin is corrected as well.
    doc.ScrollTo(platform::Point{doc.ScrollOrigin[0], doc.ScrollOrigin[1] + 1500});
    Settle();
    // The page number goes out through the reference because the check after the command must
    // measure this same page, even if another one has become the last visible. The result is the
    // page's top relative to the view: a top of 2000 with the origin at 1500 gives 500, and if the
    // top moves to 1900 the origin has to become 1400.
    auto screenTopOfLastPage = [&](int32_t& page) {
        page = LastVisiblePage(doc, VisibleViewRect(doc, doc.Form->TextArea()));
        platform::Rect r{};
        EXPECT_TRUE(GetPageRect(doc, page, r));
        return r.top - doc.ScrollOrigin[1];
    };
    int32_t page = -1;
    const int32_t before = screenTopOfLastPage(page);
    // The command switches the option over, so the test compares with the value found here and
    // works from either starting state.
    const bool hidden = Options.View.HideWhiteSpace;
    GetCommandManager().Execute(8110);
    Settle();
    EXPECT_NE(Options.View.HideWhiteSpace, hidden);
    platform::Rect r{};
    ASSERT_TRUE(GetPageRect(doc, page, r));
    EXPECT_EQ(r.top - doc.ScrollOrigin[1], before) << "page " << page;
}
