// The main window around its document windows, as a start makes them: how
// document windows open, where they go, what the title bar says, where the
// keyboard goes back to, and the window's own size and state.
#include "app/MainTestSupport.h"
#include "app/startup/ProgramMain.h"
#include "dialogs/options/OptionsDlg.h"
#include "foundation/ui/DialogDriver.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "foundation/graphics/Fonts.h"
#include "platform/ui/Menus.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

class MainWindowTest : public main_test::ProgramTest {
protected:
    // What the user sees once the program has caught up.
    static void Settle() {
        pu::PumpEvents(20);
        pu::RunIdleHandler();
    }
    static pu::Form& WindowOf(TDoc& doc) { return *DocFormOf(doc); }
};

TEST_F(MainWindowTest, DocumentsOpenMaximisedAndTheTitleNamesTheActiveOne) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", a, b}));
    Settle();
    TMainForm& mainForm = *GetMainForm();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    TDoc& docA = *dispatcher.Docs[0];
    TDoc& docB = *dispatcher.Docs[1];
    EXPECT_EQ(WindowOf(docB).GetWindowState(), pu::wsMaximized);
    EXPECT_EQ(mainForm.GetText(), "Velmoria Word Processor - [b.rtf]");

    // The user brings the other window forward, as the Window menu or a click does.
    WindowOf(docA).BringToFront();
    Settle();
    EXPECT_EQ(GetActiveDoc(), &docA);
    EXPECT_EQ(WindowOf(docA).GetWindowState(), pu::wsMaximized);
    EXPECT_EQ(mainForm.GetText(), "Velmoria Word Processor - [a.rtf]");

    // A third document opens maximised over the others too.
    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("c.rtf"), 7, odfNormalOpen));
    Settle();
    TDoc& docC = *dispatcher.Docs.back();
    EXPECT_EQ(WindowOf(docC).GetWindowState(), pu::wsMaximized);
    // Maximised as the user sees it: over the whole area, not where the cascade put it.
    const pu::Form& shownC = WindowOf(docC);
    EXPECT_GE(pu::CaptureShown(const_cast<pu::Form&>(shownC)).Width(), mainForm.MDIAreaSize().cx - 10);
    EXPECT_EQ(mainForm.GetText(), "Velmoria Word Processor - [c.rtf]");

    dispatcher.CloseDocument(&docC, true);
    Settle();
    ASSERT_NE(GetActiveDoc(), nullptr);
    EXPECT_EQ(WindowOf(*GetActiveDoc()).GetWindowState(), pu::wsMaximized) << "the next window is not maximised";
    EXPECT_EQ(mainForm.GetText(), "Velmoria Word Processor - [" + WindowOf(*GetActiveDoc()).GetText() + "]");
    dispatcher.CloseAll();
    Settle();
    EXPECT_EQ(mainForm.GetText(), "Velmoria Word Processor");
}

TEST_F(MainWindowTest, AMenuClosedWithEscGivesTheKeyboardBackToTheDocument) {
    const std::string a = WriteDoc("a.rtf");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", a}));
    Settle();
    TDoc& doc = *GetActiveDoc();
    DocFormOf(doc)->SetFocus();
    Settle();
    ASSERT_TRUE(pu::SimulateTyping("x"));
    Settle();
    pu::MenuItem* file = GetMainForm()->MainMenu->Items()->Items(0);
    // The second time the keyboard sits on the main window itself as the
    // menu opens, as a window manager leaves it when a click on the bar
    // activates the window first.
    for (const char* typed : {"y", "z"}) {
        if (*typed == 'z') GetMainForm()->SetFocus();
        ASSERT_TRUE(pu::SimulateMenuOpen(*file));
        Settle();
        ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
        Settle();
        ASSERT_TRUE(pu::SimulateTyping(typed));
        Settle();
    }
    const TPar& par = *doc.Par(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(par.Text.Data), 3), "xyz") << "a typed key went nowhere";
}

TEST_F(MainWindowTest, TheStartUpDocumentOpensMaximised) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    Settle();
    ASSERT_EQ(GetDocDispatcher().Docs.size(), 1u);
    pu::Form& window = WindowOf(*GetActiveDoc());
    EXPECT_EQ(window.GetWindowState(), pu::wsMaximized);
    const platform::Size area = GetMainForm()->MDIAreaSize();
    // It fills the area as the user sees it.
    EXPECT_GE(pu::CaptureShown(window).Width(), area.cx - 10);
    EXPECT_NE(GetMainForm()->GetText().find(" - [" + window.GetText() + "]"), std::string::npos);
}

TEST_F(MainWindowTest, NormalWindowsCascadeInsideTheDocumentArea) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    TMainForm& mainForm = *GetMainForm();
    mainForm.SetWindowState(pu::wsNormal);
    mainForm.SetBounds(0, 0, 900, 640);
    Settle();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    dispatcher.CloseAll();
    Options.Maximize = false;
    const platform::Size area = mainForm.DocumentArea();
    ASSERT_GT(area.cy, 300);
    platform::Rect previous{};
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("n" + std::to_string(i) + ".rtf", 1), 7, odfNormalOpen));
        Settle();
        pu::Form& window = WindowOf(*dispatcher.Docs.back());
        SCOPED_TRACE(i);
        EXPECT_EQ(window.GetWindowState(), pu::wsNormal);
        const platform::Rect r = window.BoundsRect();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, area.cx);
        EXPECT_LE(r.bottom, area.cy) << "below the document area";
        EXPECT_GE(r.Height(), 100);
        if (i > 0) EXPECT_NE(r.top, previous.top) << "on top of the one before";
        previous = r;
    }
}

TEST_F(MainWindowTest, TheMainWindowKeepsItsSizeAndMaximisedStateAcrossRuns) {
    const std::string ini = (dir / "settings.ini").string();
    const std::vector<std::string> start{"-lsi", "-ssi", "-sfn", ini};
    // The first run: maximised, as the settings have it before anything is stored.
    ASSERT_TRUE(ProgramStartUp(start));
    Settle();
    EXPECT_EQ(GetMainForm()->GetWindowState(), pu::wsMaximized);
    GetMainForm()->SetWindowState(pu::wsNormal);
    Settle();
    GetMainForm()->SetBounds(40, 50, 700, 500);
    Settle();
    ProgramShutDown();

    ASSERT_TRUE(ProgramStartUp(start));
    Settle();
    TMainForm* mainForm = GetMainForm();
    EXPECT_EQ(mainForm->GetWindowState(), pu::wsNormal);
    EXPECT_EQ(mainForm->BoundsRect(), (platform::Rect{40, 50, 740, 550}));
    mainForm->SetWindowState(pu::wsMaximized);
    Settle();
    ProgramShutDown();

    // Maximised again, and a restore gives the size of before.
    ASSERT_TRUE(ProgramStartUp(start));
    Settle();
    mainForm = GetMainForm();
    EXPECT_EQ(mainForm->GetWindowState(), pu::wsMaximized);
    EXPECT_EQ(mainForm->NormalBoundsRect(), (platform::Rect{40, 50, 740, 550}));
}

TEST_F(MainWindowTest, FileNewAndTheStartUpDocumentShareTheTemplatesFont) {
    // Settings of its own, so that the start writes the templates as a real one does.
    ASSERT_TRUE(ProgramStartUp({"-lsi", "-ssi", "-sfn", (dir / "settings.ini").string()}));
    Settle();
    ASSERT_EQ(GetDocDispatcher().Docs.size(), 1u);
    TDoc& startUp = *GetDocDispatcher().Docs[0];
    GetCommandManager().Execute(cmFileNew);
    Settle();
    ASSERT_EQ(GetDocDispatcher().Docs.size(), 2u);
    TDoc& fresh = *GetDocDispatcher().Docs[1];
    // What the user types in each.
    auto typingFont = [](TDoc& doc) {
        GetDocDispatcher().ActivateDocument(&doc);
        DocFormOf(doc)->SetFocus();
        Settle();
        EXPECT_TRUE(pu::SimulateTyping("x"));
        Settle();
        TCharFormat f;
        CharFormatAt(doc, TDocPos{0, 1, 0, 0}, f);
        return FontManager->FaceNameOf(f[caFont]) + " " + std::to_string(f[caSize]);
    };
    EXPECT_EQ(typingFont(startUp), typingFont(fresh));
}

} // namespace

namespace {

// "Show full paths" changes the document windows' captions at OK, not at
// the next start.
TEST_F(MainWindowTest, ShowFullPathsRenamesTheWindowsAtOk) {
    const std::string a = WriteDoc("a.rtf");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", a}));
    Settle();
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    ASSERT_EQ(WindowOf(doc).GetText(), "a.rtf");
    for (bool on : {true, false}) {
        SetOptionsShownHook([on](TOptionsEditorForm& f) {
            forms_testing::AfterShow(f, [&f, on] {
                f.FullPathsChkBx->SetChecked(on);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        GetCommandManager().Execute(640);
        SetOptionsShownHook({});
        Settle();
        EXPECT_EQ(WindowOf(doc).GetText(), on ? a : "a.rtf");
    }
}

}  // namespace
