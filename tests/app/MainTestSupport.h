#pragma once
// Shared set-up of the main-window and dispatcher tests: the program's
// services as main() installs them, a main window that lives for the test,
// a private temporary folder, and every document the test opened closed
// again afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "support/TestSupport.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "app/startup/ProgramMain.h"
#include "app/save/SaveCommands.h"
#include "docwindow/DocWindow.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Simulate.h"
#include "document/Engine.h"
#include "document/model/Doc.h"
#include "editing/Editing.h"
#include "editing/structure/DocCopy.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/TabStops.h"
#include "foundation/UtilsStartup.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/FileUtils.h"

namespace main_test {

// A small RTF document of `paragraphs` paragraphs ("Paragraph 1" ...).
inline std::string SampleRtf(int paragraphs, const std::string& word = "Paragraph") {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 1; i <= paragraphs; ++i) rtf += word + " " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

class MainTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ManagersCreated()) {
            // Managers a lighter test set up stay theirs: the program's own
            // are made fresh and freed alone, never the borrowed ones.
            borrowedFonts_ = std::exchange(FontManager, nullptr);
            borrowedTabs_ = std::exchange(TabManager, nullptr);
            CreateManagers();
            createdManagers_ = true;
        }
        InstallDocumentEngine();
        InstallEditing();
        RegisterRtfWriter();
        InstallCommandManager();
        savedOptions_ = Options;
        savedStartingUp_ = StartingUp;
        StartingUp = false;
        ParseCommandLine(std::vector<std::string>{});
        // The program's temporary files go beside the documents, not over
        // them: documents in the temporary folder are saved under a new name.
        std::filesystem::create_directories(dir / "tmp");
        SetTempFolderBase((dir / "tmp").string());
        // Backups and new documents go below the program's documents folder;
        // keep them in the test folder, never in the working folder.
        savedDocumentsFolder_ = OptionsHolder().Startup.ProgramDocumentsFolder;
        OptionsHolder().Startup.ProgramDocumentsFolder = (dir / "documents").string() + "/";
        TDocDispatcher& dispatcher = GetDocDispatcher();
        dispatcher.OpenedCount = 0;
        dispatcher.Flags = 0;
        dispatcher.DocsToReopen.clear();
        dispatcher.DocToActivate.clear();
        // Files in the temporary folder are saved through the save dialog;
        // here the user takes the name proposed.
        TSaveCommandHooks hooks;
        hooks.SaveDialog = [](TSaveDialogRequest&) { return true; };
        savedSaveHooks_ = SetSaveCommandHooks(std::move(hooks));
        // Every test starts from an empty clipboard and clipboard history:
        // what an earlier test copied must not show in this one's menus.
        platform::ClearClipboard();
        if (TClipboardManager* clipboard = ClipboardManager()) clipboard->ClearHistory();
        main = std::make_unique<TMainForm>(nullptr);
        main->BuildMainMenu();
    }
    void TearDown() override {
        GetDocDispatcher().CloseAll();
        main.reset();
        SetSaveCommandHooks(std::move(savedSaveHooks_));
        ResetTempFolder();
        OptionsHolder().Startup.ProgramDocumentsFolder = savedDocumentsFolder_;
        Options = savedOptions_;
        StartingUp = savedStartingUp_;
        if (createdManagers_) {
            FreeManagers();
            FontManager = borrowedFonts_;
            TabManager = borrowedTabs_;
        }
    }

    // Writes an RTF file into the test folder and returns its path.
    std::string WriteDoc(const std::string& name, int paragraphs = 3) {
        const std::string path = (dir / name).string();
        testing_support::WriteFileBytes(path, SampleRtf(paragraphs));
        return path;
    }

    testing_support::TempDir dir;
    std::unique_ptr<TMainForm> main;

private:
    TOptions savedOptions_;
    std::string savedDocumentsFolder_;
    TSaveCommandHooks savedSaveHooks_;
    bool savedStartingUp_ = false;
    bool createdManagers_ = false;
    TFontManager* borrowedFonts_ = nullptr;
    TTabManager* borrowedTabs_ = nullptr;
};

// A clock the test moves by hand.
struct FakeClock {
    int64_t now = 1'000'000;
    int64_t idle = 0;
    int64_t step = 0;  // added on every reading of the time
    void Install(TMainForm& form) {
        form.Clock.Now = [this] { return now += step; };
        form.Clock.InputIdleMs = [this] { return idle; };
    }
};

// The whole program as it starts: it makes its own main window, with the
// document window installed and a private running-instance channel.
class ProgramTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        main.reset();  // the program makes its own
        InstallProgramServices();
        SetInstanceChannelBase(dir.str());
    }
    void TearDown() override {
        ProgramShutDown();
        platform::ui::PumpEvents();
        SetInstanceChannelBase({});
        UninstallDocWindow();
        MainTest::TearDown();
    }
};

} // namespace main_test
