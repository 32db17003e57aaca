// Edit commands that need a document window: the Rarevi Vize's view shows
// it (closing its window only hides it, the bank and its text staying), and
// centring scrolls a wide view to its middle.
#include <algorithm>

#include "app/MainTestSupport.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/startup/ProgramMain.h"
#include "app/clipboard/RareviVize.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/layout/PagePainter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/ui/Idle.h"
#include "support/PaintedText.h"

namespace {

namespace pu = platform::ui;

class EditWindowTest : public main_test::ProgramTest {};

// What a document's window paints, in the window's own pixels.
platform::Metafile PaintedView(TDoc& doc) {
    platform::Metafile picture;
    {
        const platform::Rect area = doc.Form->TextArea();
        platform::DeviceContext dc(picture, platform::Size{area.right, area.bottom});
        // Straight into the recording, not through the window's line bitmaps.
        doc.PushFlag(dfPaintDirect);
        PaintWholeView(doc, dc);
        doc.PopFlag();
    }
    return picture;
}

TEST_F(EditWindowTest, ItsViewShowsItAndClosingOnlyHidesIt) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    pu::PumpEvents(20);
    TClipboardManager* manager = ClipboardManager();
    ASSERT_TRUE(manager);
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GetCommandManager().Execute(cmViewRareviVize);
        pu::PumpEvents(20);
        TDoc* bank = manager->GetRareviVize()->Doc.get();
        ASSERT_TRUE(dispatcher.HasDoc(bank));
        EXPECT_EQ(GetActiveDoc(), bank);
        pu::Form* window = DocFormOf(*bank);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->Visible());
        window->Close();
        pu::PumpEvents(20);
        EXPECT_FALSE(dispatcher.HasDoc(bank));
        EXPECT_FALSE(window->Visible());
        EXPECT_EQ(manager->GetRareviVize()->Doc.get(), bank) << "the bank stays";
    }
}

// The bank's window shows what the bank holds, as any document's window
// shows its text: its file's words are on the painted page, the window is
// called after it, and the View menu shows the view it is in.
TEST_F(EditWindowTest, ItsWindowShowsTheBanksTextInItsView) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    pu::PumpEvents(20);
    TClipboardManager* manager = ClipboardManager();
    ASSERT_TRUE(manager);
    ASSERT_FALSE(manager->HasRareviVize());
    // What an earlier session collected.
    const std::string file = GetRareviVizeFileName();
    ASSERT_FALSE(file.empty());
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    testing_support::WriteFileBytes(file, main_test::SampleRtf(2, "Collected"));
    // The bank opens in the view the setting names (not the default one).
    Options.ViewMode = vmDraft;
    GetCommandManager().Execute(cmViewRareviVize);
    pu::PumpEvents(20);
    pu::RunIdleHandler();
    TDoc& bank = *manager->GetRareviVize()->Doc;
    pu::Form* window = DocFormOf(bank);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Visible());
    EXPECT_EQ(window->GetText(), "Rarevi Vize");
    ASSERT_EQ(GetActiveDoc(), &bank);
    EXPECT_EQ(bank.ViewMode, vmDraft);
    EXPECT_TRUE(GetCommandManager().IsChecked(8100));
    EXPECT_FALSE(GetCommandManager().IsChecked(8101));
    EXPECT_TRUE(GetCommandManager().IsChecked(cmViewRareviVize));
    const std::string painted = platform::Utf16ToUtf8(testing_support::PaintedString(PaintedView(bank)));
    EXPECT_NE(painted.find("Collected 1"), std::string::npos) << painted;
    EXPECT_NE(painted.find("Collected 2"), std::string::npos) << painted;
    // The command again hides the window; the bank stays.
    GetCommandManager().Execute(cmViewRareviVize);
    pu::PumpEvents(20);
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(GetCommandManager().IsChecked(cmViewRareviVize));
    EXPECT_EQ(manager->GetRareviVize()->Doc.get(), &bank);
}

// A window just opened draws its caret on its first character, where the
// page stands in the window as it was given its size, not where it stood
// before: a file from the command line, and the bank shown later.
TEST_F(EditWindowTest, TheCaretOfAWindowJustOpenedStandsOnItsFirstCharacter) {
    const std::string letter = (dir / "letter.rtf").string();
    testing_support::WriteFileBytes(letter, main_test::SampleRtf(2, "Written"));
    for (const bool bank : {false, true}) {
        SCOPED_TRACE(bank ? "the Rarevi Vize" : "a file");
        ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", letter}));
        // A main window wider than the page, which then stands in the middle of it.
        TMainForm& mainForm = *GetMainForm();
        mainForm.SetWindowState(pu::wsNormal);
        mainForm.SetBounds(0, 0, 1200, 900);
        pu::PumpEvents(20);
        pu::RunIdleHandler();
        if (bank) {
            // What an earlier session collected.
            const std::string bankFile = GetRareviVizeFileName();
            std::filesystem::create_directories(std::filesystem::path(bankFile).parent_path());
            testing_support::WriteFileBytes(bankFile, main_test::SampleRtf(2, "Collected"));
            GetCommandManager().Execute(cmViewRareviVize);
        }
        pu::PumpEvents(20);
        pu::RunIdleHandler();
        TDoc* doc = GetActiveDoc();
        ASSERT_TRUE(doc && DocFormOf(*doc));
        TDocForm& window = *DocFormOf(*doc);
        window.SetFocus();
        pu::PumpEvents(20);
        const platform::Rect caret = window.CaretClientRect();
        ASSERT_FALSE(caret.IsEmpty()) << "the focused window shows its caret";
        const std::u16string first = bank ? u"Collected" : u"Written";
        const std::vector<testing_support::PaintedRun> runs = testing_support::PaintedRuns(PaintedView(*doc));
        const auto run = std::find_if(runs.begin(), runs.end(),
                                      [&](const testing_support::PaintedRun& r) { return r.Text.starts_with(first); });
        ASSERT_NE(run, runs.end()) << platform::Utf16ToUtf8(testing_support::PaintedString(PaintedView(*doc)));
        EXPECT_NEAR(caret.left, run->X, 2) << "the text starts at " << run->X;
        ProgramShutDown();
    }
}

// Whether the bank's window was shown when the program ended decides
// whether it shows again at the next start; the document opened from the
// command line stays the active one either way.
TEST_F(EditWindowTest, ItsWindowShownAtExitShowsAgainAtTheNextStart) {
    const std::string ini = (dir / "settings.ini").string();
    const std::string letter = WriteDoc("letter.rtf", 1);
    // Each start opens a document, as the tips of a later run come only to an empty one.
    const std::vector<std::string> start{"-lsi", "-ssi", "-sfn", ini, letter};
    // In order: each run starts where the one before it ended.
    const struct {
        const char* name;
        int toggles;  // times the view command runs before exit
        bool shownNext;
    } cases[] = {
        {"shown at exit", 1, true},
        {"shown again at exit", 0, true},
        {"hidden before exit", 1, false},
        {"still hidden", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ProgramStartUp(start));
        pu::PumpEvents(20);
        pu::RunIdleHandler();
        for (int i = 0; i < c.toggles; ++i) GetCommandManager().Execute(cmViewRareviVize);
        pu::PumpEvents(20);
        ProgramShutDown();

        ASSERT_TRUE(ProgramStartUp(start));
        pu::PumpEvents(20);
        pu::RunIdleHandler();
        pu::PumpEvents(20);
        EXPECT_EQ(GetCommandManager().IsChecked(cmViewRareviVize), c.shownNext);
        TDoc* active = GetActiveDoc();
        ASSERT_TRUE(active);
        EXPECT_EQ(active->FileName, letter);
        if (c.shownNext) {
            TDoc* bank = ClipboardManager()->RareviVizeDoc();
            ASSERT_TRUE(bank && DocFormOf(*bank));
            EXPECT_TRUE(DocFormOf(*bank)->Visible());
        }
        ProgramShutDown();
    }
}

}  // namespace

namespace {

// Center Document Horizontally: a view wider than the window scrolls to
// its middle, the vertical position kept.
TEST_F(EditWindowTest, CenteringScrollsAWideViewToItsMiddle) {
    const std::string file = WriteDoc("wide.rtf", 3);
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", file}));
    pu::PumpEvents(20);
    TDoc* doc = GetActiveDoc();
    ASSERT_TRUE(doc && doc->Form);
    doc->SetZoom(400);
    pu::PumpEvents(20);
    const platform::Rect area = doc->Form->TextArea();
    const int32_t wider = (doc->ViewExtent.right - doc->ViewExtent.left) - (area.right - area.left);
    ASSERT_GT(wider, 1);
    const int32_t y = doc->ScrollOrigin[1];
    GetCommandManager().Execute(4220);
    EXPECT_EQ(doc->ScrollOrigin[0], wider / 2);
    EXPECT_EQ(doc->ScrollOrigin[1], y);
}

}  // namespace
