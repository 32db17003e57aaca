// What a desktop program's users take for granted, through the program as
// it starts: small windows that take Esc and select what they show, web
// pictures of a paste that cannot hold the window, the wait cursor over long
// work, the toolbar's pictures in the menus, the file type's icon on a
// document window, and the tips at start.
#include <map>
#include <string>
#include <vector>

#include "app/MainTestSupport.h"
#include "app/core/Command.h"
#include "app/find/FindReplaceDlg.h"
#include "app/frame/MainForm.h"
#include "app/menus/MenuWiring.h"
#include "app/startup/ProgramMain.h"
#include "dialogs/page/GoToWnd.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "docwindow/DocWindow.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/desktop/FileTypeIcon.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Busy.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"
#include "support/StallingHttpServer.h"

namespace {

namespace pu = platform::ui;

class DesktopHabitsTest : public main_test::ProgramTest {
protected:
    void TearDown() override {
        pu::SetBlockingWindowObserver({});
        ProgramTest::TearDown();
    }
    TDoc& StartWithFile() {
        const std::string path = WriteDoc("letter.rtf", 12);
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        pu::PumpEvents(20);
        TDoc* doc = GetActiveDoc();
        EXPECT_NE(doc, nullptr);
        return *doc;
    }
    void Run(int32_t command) {
        GetCommandManager().Execute(command);
        pu::PumpEvents(20);
    }
};

// --- Small windows ----------------------------------------------------------------------

TEST_F(DesktopHabitsTest, GoToAndFindSelectWhatTheyShowAndGoToClosesWithEsc) {
    StartWithFile();
    Run(4500);
    TGoToForm* goTo = GoToWindow();
    ASSERT_TRUE(goTo && goTo->Showing());
    forms_testing::FocusOn(*goTo->NumUpDnEdt);
    ASSERT_TRUE(pu::SimulateTyping("2"));
    pu::PumpEvents();
    EXPECT_EQ(goTo->NumUpDnEdt->GetText(), "2");
    // Esc closes it, wherever in it the focus is.
    ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
    pu::PumpEvents(20);
    EXPECT_FALSE(goTo->Visible());
    // Shown again, the number it holds is selected: typing replaces it.
    Run(4500);
    ASSERT_TRUE(goTo->Visible());
    EXPECT_EQ(goTo->NumUpDnEdt->GetText(), "2");
    EXPECT_EQ(goTo->NumUpDnEdt->SelLength(), 1);
    goTo->SetVisible(false);

    Run(3640);
    TFindReplaceForm* find = FindReplaceFormIfExists();
    ASSERT_TRUE(find && find->Showing());
    find->FindCmbBx->SetText("earlier words");
    find->SetVisible(false);
    Run(3640);
    // It shows the word at the caret or what it held: either way all of it is selected.
    EXPECT_FALSE(find->FindCmbBx->GetText().empty());
    EXPECT_EQ(find->FindCmbBx->SelLength(), int(find->FindCmbBx->GetText().size()));
}

// --- Pictures of a paste from the web ----------------------------------------------------------

std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

struct PasteOutcome {
    int pictures = 0;
    std::vector<std::string> links;  // the picture fields' instructions
};

PasteOutcome Outcome(const TDoc& doc) {
    PasteOutcome o;
    for (const auto& par : doc.Paragraphs) {
        const TMemory& c = par->Content;
        for (int32_t off = 0; off + ParTagSize <= c.Size; ++off)
            if (IsTagAt(c, off) && TagKindAt(c.Data + off) == tkPicture) ++o.pictures;
    }
    for (const auto& f : doc.FieldTable)
        if (f && f->Kind == fkField && f->Instruction.rfind("INCLUDEPICTURE", 0) == 0) o.links.push_back(f->Instruction);
    std::sort(o.links.begin(), o.links.end());
    return o;
}

class WebPastePicturesTest : public DesktopHabitsTest {
protected:
    void SetUp() override {
        DesktopHabitsTest::SetUp();
        saved_ = Options.LoadSave;
        Options.LoadSave.DnldImgsFromWeb = true;
    }
    void TearDown() override {
        Options.LoadSave = saved_;
        DesktopHabitsTest::TearDown();
    }
    // Two pictures on a server that stalls and one that comes, copied from
    // a page of that server.
    void OfferPage(const testing_support::StallingHttpServer& server) {
        auto field = [](const std::string& address) {
            return "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + address + "\"}{\\fldrslt x}}\\par ";
        };
        const std::string rtf = "{\\rtf1\\ansi " + field("stall/one.png") + field("stall/two.png") + field("/pic.png") + "}";
        ASSERT_TRUE(platform::PutClipboardItems({{"text/html", "<p>x</p>"},
                                                 {"text/rtf", rtf},
                                                 {"text/x-moz-url-priv", Utf16(server.Url("/page.html"))}}));
    }
    TLoadSaveOptions saved_;
};

TEST_F(WebPastePicturesTest, AllPicturesAreAskedAtOnceAndTheSlowOnesStayLinksPastTheLimit) {
    testing_support::StallingHttpServer server({{"/pic.png", EncodePng(platform::Bitmap(5, 5))}});
    if (!server.Port()) GTEST_SKIP() << "no local socket";
    TDoc& doc = StartWithFile();
    // Long enough for a picture that comes on a machine busy with a whole
    // test run under the sanitizers: the slow ones keep the paste waiting
    // this long in any case.
    Options.LoadSave.DnldImgsFromWeb_TimeLimit = 10000;
    OfferPage(server);
    Run(3360);
    const PasteOutcome o = Outcome(doc);
    EXPECT_EQ(o.pictures, 1);
    EXPECT_EQ(o.links, (std::vector<std::string>{"INCLUDEPICTURE \"" + server.Url("/pic.png") + "\"",
                                                 "INCLUDEPICTURE \"" + server.Url("/stall/one.png") + "\"",
                                                 "INCLUDEPICTURE \"" + server.Url("/stall/two.png") + "\""}));
    // Every picture was asked for, the stalling ones together, within one limit.
    std::vector<std::string> asked = server.Requests();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/pic.png", "/stall/one.png", "/stall/two.png"}));
    EXPECT_EQ(GetCommandManager().Flags & (cfLongScan | cfLongScanInterrupted), 0u);
    EXPECT_TRUE(GetMainForm()->Enabled());
}

TEST_F(WebPastePicturesTest, EscStopsTheDownloadsAndThePicturesStayLinks) {
    testing_support::StallingHttpServer server({});
    if (!server.Port()) GTEST_SKIP() << "no local socket";
    TDoc& doc = StartWithFile();
    Options.LoadSave.DnldImgsFromWeb_TimeLimit = 600000;  // only Esc ends this wait
    OfferPage(server);
    ASSERT_TRUE(pu::ApplicationActive());
    // Esc as soon as the paste lets the window's messages run.
    pu::Timer press(GetMainForm());
    press.SetInterval(1);
    press.OnTimer = [&press](pu::Component*) {
        press.SetEnabled(false);
        pu::SimulateKey(pu::VK_ESCAPE);
    };
    press.SetEnabled(true);
    Run(3360);
    const PasteOutcome o = Outcome(doc);
    EXPECT_EQ(o.pictures, 0);
    EXPECT_EQ(o.links.size(), 3u);
    EXPECT_EQ(GetCommandManager().Flags & (cfLongScan | cfLongScanInterrupted), 0u);
}

// --- The wait cursor ------------------------------------------------------------------------

TEST_F(DesktopHabitsTest, LongWorkShowsTheWaitCursorUntilTheNextIdlePass) {
    StartWithFile();
    pu::RunIdleHandler();
    ASSERT_FALSE(pu::BusyCursorShown());
    const std::string other = WriteDoc("other.rtf", 40);
    const uint32_t before = pu::BusyCursorCount();
    ASSERT_TRUE(GetDocDispatcher().OpenFile(other));
    EXPECT_GT(pu::BusyCursorCount(), before);
    pu::RunIdleHandler();
    EXPECT_FALSE(pu::BusyCursorShown());
}

// --- Pictures in menus, icons of windows ----------------------------------------------------------

TEST_F(DesktopHabitsTest, MenusShowTheToolbarsPicturesBesideTheirCommands) {
    StartWithFile();
    TMainForm* mainForm = GetMainForm();
    ASSERT_TRUE(mainForm && mainForm->MainMenu);
    for (const int32_t command : {3340, 3360, 3640, 4500, 12000}) {
        const pu::MenuItem* item = mainForm->MainMenu->Items()->FindByCommand(command);
        ASSERT_NE(item, nullptr) << command;
        EXPECT_TRUE(item->HasImage()) << command;
    }
    // A popup built from the menu resources is wired the same way.
    pu::PopupMenu* popup = CreatePopupFromResource(mainForm, "OPEN");
    ASSERT_NE(popup, nullptr);
    const pu::MenuItem* open = popup->Items()->FindByCommand(122);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->HasImage());
    delete popup;
}

TEST_F(DesktopHabitsTest, DocumentWindowsShowTheirFileTypesIcon) {
    TDoc& doc = StartWithFile();
    if (platform::FileTypeIcon("x.rtf").IsEmpty()) GTEST_SKIP() << "the icon theme has no picture for rich text";
    pu::RunIdleHandler();
    auto* window = dynamic_cast<pu::Form*>(doc.Form);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IconName().empty());
}

// --- Tips ----------------------------------------------------------------------------------

TEST_F(DesktopHabitsTest, TipsShowAtAStartWithoutDocumentsOnceTheProgramHasRunAFewTimes) {
    // The settings of a user who has run the program five times before.
    Options.Internal.AdviseAtStartUp = true;
    Options.Internal.RunCount = 5;
    ASSERT_TRUE(OptionsHolder().SaveOptions());
    std::vector<std::string> shown;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* form = dynamic_cast<pu::Form*>(&window)) shown.push_back(form->GetText());
        return true;
    });
    ASSERT_TRUE(ProgramStartUp({"-dss"}));
    EXPECT_EQ(Options.Internal.RunCount, 6);
    pu::PumpEvents(20);
    pu::RunIdleHandler();
    pu::PumpEvents(20);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Velmoria Tips"), shown.end()) << shown.size();
}

// --- Pictures for a person to look at (under a window manager) ---------------------------------

TEST_F(DesktopHabitsTest, PicturesOfWindowsWhereTheyOpen) {
    const std::string out = testing_support::ShotDir();
    if (out.empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    StartWithFile();
    TMainForm* mainForm = GetMainForm();
    mainForm->SetWindowState(pu::wsNormal);
    mainForm->SetBounds(200, 120, 900, 640);
    pu::PumpEvents(200);
    auto shot = [&](const std::string& name) {
        pu::PumpEvents(300);
        EXPECT_TRUE(pu::SaveScreenImage(out + "/" + name + ".png"));
    };
    Run(4500);
    shot("window-goto");
    HideGoToWindow();
    Run(3580);
    shot("window-symbol");
    Run(3640);
    pu::SetBlockingWindowObserver([&](pu::Component&) {
        shot("window-font-over-find");
        return true;
    });
    Run(12000);
    pu::SetBlockingWindowObserver({});
    Run(890);
    shot("window-overused");
    Run(100000);
    shot("window-help");
}

}  // namespace
