// The picture scripts/screenshot takes: the program started with a
// multi-page document at 100 %, its main window saved as a PNG. Runs only
// when VEL_SCREENSHOT names the file (on a real display under xvfb-run).
#include <cstdlib>
#include <filesystem>

#include "app/MainTestSupport.h"
#include "app/startup/ProgramMain.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "formats/read/DocLoad.h"
#include "platform/ui/ComCtrls.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

// Takes PNG pictures of the main window for a person to look at, with just enough checks to show
// that each picture is of the right thing. A test skips itself unless its environment variable
// says where the output goes. Two of the tests drop the fixture's window and run the whole program
// through ProgramStartUp, then undo the channel base and the document window set-up after
// ProgramShutDown. The other keeps the fixture's window and hooks into the load progress to catch
// the bar half-way.
class MainScreenshotTest : public main_test::MainTest {};

TEST_F(MainScreenshotTest, TheMainWindowWithAMultiPageDocument) {
    const char* out = std::getenv("VEL_SCREENSHOT");
    if (!out || !*out) GTEST_SKIP() << "VEL_SCREENSHOT is not set";
    // The fixture's own main window has to go first: ProgramStartUp makes another one, and that is
    // the one GetMainForm returns below.
    main.reset();
    InstallDocWindow();
    SetInstanceChannelBase(dir.str());
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24 ";
    rtf += "{\\b\\fs36 A letter from the harbour\\par}";
    for (int i = 1; i <= 60; ++i)
        rtf += "Paragraph " + std::to_string(i) +
               ": the ferry left the harbour a little after seven, and the gulls followed it out past the "
               "lighthouse until the town was only a line of roofs.\\par ";
    rtf += "}";
    std::string path = (dir / "harbour.rtf").string();
    testing_support::WriteFileBytes(path, rtf);
    // VEL_SCREENSHOT_DOC shows a document of one's own instead.
    const char* own = std::getenv("VEL_SCREENSHOT_DOC");
    // The generated file is written either way, and only the path changes. A document of one's own
    // may have a single page, so the page count check further down is left out for it.
    if (own && *own) path = own;

    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    form->SetWindowState(pu::wsNormal);
    form->SetBounds(0, 0, 1000, 740);
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    doc.SetZoomState(100, zmFixed);
    doc.SetZoom(100);
    TDocForm* window = DocFormOf(doc);
    ASSERT_NE(window, nullptr);
    window->SetFocus();
    // The new size, zoom and focus reach the screen through events and idle work, so both run
    // before the window is captured.
    pu::PumpEvents(300);
    pu::RunIdleHandler();
    if (!own || !*own) {
        EXPECT_GT(doc.Pages.size(), 1u);
    }
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    EXPECT_TRUE(pu::SaveControlImage(*form, out));

    ProgramShutDown();
    pu::PumpEvents();
    SetInstanceChannelBase({});
    UninstallDocWindow();
}

// The status bar half-way through loading a long document: its text and
// progress bar, beside the name VEL_SCREENSHOT gives ("-loading" added).
TEST_F(MainScreenshotTest, TheStatusBarWhileALongDocumentLoads) {
    const char* out = std::getenv("VEL_SCREENSHOT");
    if (!out || !*out) GTEST_SKIP() << "VEL_SCREENSHOT is not set";
    std::filesystem::path shot(out);
    // The addition goes between stem and extension: out/main.png becomes out/main-loading.png.
    shot.replace_filename(shot.stem().string() + "-loading" + shot.extension().string());
    main->SetBounds(0, 0, 1000, 300);
    main->Show();
    main->UpdateUI();
    pu::PumpEvents(50);
    const std::string path = WriteDoc("long.rtf", 20000);
    bool saved = false;
    // Setting empty hooks is the way to get hold of the installed ones. The copy in traced then
    // replaces Step alone.
    TLoadProgress previous = SetLoadProgress({});
    TLoadProgress traced = previous;
    traced.Step = [&](int32_t position) {
        // The real step runs first, so that the position read next is already the new one. The bar
        // ends at 24, which makes 12 half-way, and a picture that failed to save is tried again at
        // the next step.
        previous.Step(position);
        if (saved || main->ProgressBar->Position() < 12) return;
        pu::PumpEvents();
        std::filesystem::create_directories(shot.parent_path());
        saved = pu::SaveControlImage(*main, shot.string());
    };
    SetLoadProgress(traced);
    EXPECT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
    // The traced hook refers to locals of this test, so the previous hooks go back before it
    // returns.
    SetLoadProgress(previous);
    EXPECT_TRUE(saved);
}

// scripts/screenshot menus: the menu bar, then each menu of it open, one
// picture each, into the folder VEL_SCREENSHOT_MENUS names.
TEST_F(MainScreenshotTest, TheMenuBarAndEachMenuOpen) {
    const char* out = std::getenv("VEL_SCREENSHOT_MENUS");
    if (!out || !*out) GTEST_SKIP() << "VEL_SCREENSHOT_MENUS is not set";
    main.reset();
    InstallDocWindow();
    SetInstanceChannelBase(dir.str());
    const std::string path = (dir / "menus.rtf").string();
    testing_support::WriteFileBytes(path, main_test::SampleRtf(3));
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    form->SetWindowState(pu::wsNormal);
    form->SetBounds(0, 0, 1000, 740);
    pu::PumpEvents(300);
    pu::RunIdleHandler();
    std::filesystem::create_directories(out);
    const std::string folder = out;
    // The form sits at 0, 0 and is 1000 by 740, so a screen picture of that size frames it, and a
    // height of 120 keeps just the top strip with the menu bar.
    EXPECT_TRUE(pu::SaveScreenImage(folder + "/menubar.png", 1000, 120));
    pu::MenuItem* root = form->MainMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        pu::MenuItem& title = *root->Items(i);
        ASSERT_TRUE(pu::SimulateMenuOpen(title)) << title.Caption();
        pu::PumpEvents(300);
        EXPECT_TRUE(pu::SaveScreenImage(folder + "/menu-" + std::to_string(i + 1) + ".png", 1000, 740));
        // Each menu is closed before the next one opens, otherwise two menus could end up in one
        // picture. The files count from 1, so item 0 is menu-1.png.
        ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
        pu::PumpEvents(100);
    }
    ProgramShutDown();
    pu::PumpEvents();
    SetInstanceChannelBase({});
    UninstallDocWindow();
}

} // namespace
