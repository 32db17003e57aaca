// Every command the program offers by default (its menus and pop-up menus,
// toolbars, floating bars, the Control Board's pages and the hot keys) does
// something when it is enabled: run in a prepared document, it changes the
// document, what the window shows, a setting or the clipboard, or it opens
// a window. The few that cannot show it here are listed with the reason.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/MainTestSupport.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/board/ControlBoard.h"
#include "app/toolbars/FloatingToolbar.h"
#include "app/commands/CommandEditSelect.h"
#include "app/clipboard/RareviVize.h"
#include "app/toolbars/ToolbarManager.h"
#include "app/toolbars/ToolbarSettings.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"

namespace {

namespace pu = platform::ui;

// Where an id is offered first, by id.
using TOffered = std::map<int32_t, std::string>;

void Offer(TOffered& offered, int32_t id, const std::string& where) {
    if (id > 0 && id != ToolbarSeparatorId) offered.emplace(id, where);
}

// The ids of the built-in menus: one item a line, its id after the last tab.
void ReadMenus(TOffered& offered) {
    std::ifstream in(std::string(VEL_SOURCE_DIR) + "/resources/menus/Menus.txt");
    ASSERT_TRUE(in) << "the menu resource";
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        const size_t tab = line.rfind('\t');
        if (tab != std::string::npos) Offer(offered, std::stoi(line.substr(tab + 1)), "menu " + section);
    }
}

// The hot-key table: the key, a tab, the id.
void ReadHotKeys(TOffered& offered) {
    std::ifstream in(std::string(VEL_SOURCE_DIR) + "/resources/hotkeys/HotKeyTable.txt");
    ASSERT_TRUE(in) << "the hot-key resource";
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, id;
        if (std::getline(fields, key, '\t') && std::getline(fields, id, '\t'))
            Offer(offered, std::stoi(id), "hot key " + key);
    }
}

TOffered OfferedCommands() {
    TOffered offered;
    ReadMenus(offered);
    ReadHotKeys(offered);
    for (int i = 0; i < kToolbarCount; ++i) {
        for (int32_t id : DefaultToolbarCommands(i)) Offer(offered, id, "toolbar " + std::to_string(i));
        for (int32_t id : DefaultAlternativeCommands(i)) Offer(offered, id, "toolbar " + std::to_string(i));
    }
    for (uint8_t kind = 0; kind < kFloatingToolbarKinds; ++kind)
        for (int32_t id : FloatingToolbarCommands(kind)) Offer(offered, id, "floating bar " + std::to_string(kind));
    for (int page = 0; page < kControlBoardPages; ++page) {
        const int32_t* ids = ControlBoardToolbarCommands(page);
        for (int k = 0; ids && k < 7 && ids[k] != 0; ++k)
            if (ids[k] != kToolbarSeparator) Offer(offered, ids[k], "Control Board page " + std::to_string(page));
    }
    return offered;
}

// Commands that show no effect in the prepared document, and why. Each is
// covered where its reason lies.
struct TStatedException {
    std::vector<int32_t> Ids;
    const char* Reason;
};
const TStatedException kStatedExceptions[] = {
    {{cmFileExit}, "ends the program (the main road's exit test runs it)"},
    {{345, 346, 349, 350}, "tidy a file history that a fresh start has not filled"},
    {{1245}, "heads the Favorites submenu: its items are the commands"},
    {{3460, 3480}, "act on the Rarevi Vize's content, empty after a fresh start"},
    {{3925}, "splits paragraphs at their line breaks; the prepared text has none"},
    {{4530, 4532, 4533, 4535, 4536}, "act on the bookmark highlighted on its page; a fresh page highlights none"},
    {{5000}, "updates fields; the prepared document has none"},
    {{5200, 5205, 5210, 5212, 5213}, "act on the clip highlighted in the clip library, empty in the test's folders"},
    {{9340}, "promotes a list item; the prepared one is on the top level"},
    {{9351}, "resumes the list before; the prepared list has none before it"},
    {{12150}, "its toolbar button opens the colour palette that chooses the colour; alone it has nothing to apply"},
    {{12600}, "clears the history of languages used, empty after a fresh start"},
    {{15811, 15812, 15813, 15814, 15820, 15830},
     "act on the Format Palette item highlighted on its page; a fresh page highlights none"},
    {{90105}, "activates the first document, which is the active one"},
    {{90405, 90406}, "act on a side-by-side view; the prepared window stands alone"},
};

const TStatedException* ExceptionOf(int32_t id) {
    for (const TStatedException& e : kStatedExceptions)
        if (std::find(e.Ids.begin(), e.Ids.end(), id) != e.Ids.end()) return &e;
    return nullptr;
}

// What the settings would write, key by key.
class TRecordingStore : public TSettingsStorage {
public:
    void OpenKey(const std::string& name) override { current_ = RootPath + name; }
    void WriteBool(const std::string& name, bool v) override { WriteString(name, v ? "1" : "0"); }
    void WriteInteger(const std::string& name, int32_t v) override { WriteString(name, std::to_string(v)); }
    void WriteString(const std::string& name, const std::string& v) override { values[current_ + "\\" + name] = v; }
    std::map<std::string, std::string> values;

private:
    std::string current_;
};

std::string Settings() {
    TRecordingStore store;
    OptionsHolder().WriteOptions(Options, store);
    std::ostringstream out;
    for (const auto& [key, value] : store.values) out << key << '=' << value << '\n';
    const TFormatBrushState& brush = FormatBrush();
    out << "tool " << int(brush.Tool) << " chars " << brush.CharFilled << " pars " << TParFormatClipboard.Filled;
    return out.str();
}

// What a document and its window show.
std::string DocumentState(TDoc& doc) {
    std::ostringstream out;
    out << doc.FileName << " modified " << doc.Modified << " undo " << doc.UndoIndex << " caret " << doc.Caret.Par
        << ':' << doc.Caret.Offset << " view " << int(doc.ViewMode) << " preview " << int(doc.PrintPreview) << " zoom "
        << doc.Zoom << '/' << int(doc.ZoomMode) << " header " << (doc.EditedHeaderFooter != nullptr) << " hide "
        << doc.HideMainText << " hyphenate " << int(doc.AutoHyphenate) << " scroll " << doc.ScrollOrigin[0] << ','
        << doc.ScrollOrigin[1] << " lists " << doc.Lists.size() << " bookmarks " << doc.Bookmarks.size()
        << " objects " << doc.Objects.size() << " sections " << doc.Sections.size() << " listitems "
        << doc.Flag(dfListItemsSelected) << '\n';
    if (doc.Selection)
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
            const TFragment& f = doc.Selection->Items(i);
            out << "sel " << f.Start.Par << ':' << f.Start.Offset << '-' << f.End.Par << ':' << f.End.Offset << '\n';
        }
    for (int32_t p = 0; p < doc.ParCount(); ++p) {
        const TPar* par = doc.Par(p);
        if (!par) continue;
        out << std::string(reinterpret_cast<const char*>(par->Text.Data), size_t(std::max(0, par->Text.Size)));
        for (int32_t w : par->Format.Values) out << ' ' << w;
        out << '\n';
    }
    if (const auto* window = dynamic_cast<const pu::Form*>(doc.Form)) {
        const platform::Rect r = window->BoundsRect();
        out << "window " << int(window->GetWindowState()) << ' ' << r.left << ',' << r.top << ',' << r.right << ','
            << r.bottom << '\n';
    }
    return out.str();
}

// Every file below the folder with its size: what a command wrote.
std::string Files(const std::filesystem::path& folder) {
    std::ostringstream out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            out << it->path().string() << ' ' << it->file_size(ec) << ' '
                << it->last_write_time(ec).time_since_epoch().count() << '\n';
    return out.str();
}

struct TSnapshot {
    std::string Documents, Settings, Files, RareviVize;
    uint32_t Clipboard = 0;
    const void* Focus = nullptr;
    bool FullScreen = false, Overwrite = false, AlternativeToolbars = false, RareviVizeCollects = false;
    bool operator==(const TSnapshot&) const = default;
};

TSnapshot Snapshot(const std::filesystem::path& folder) {
    TSnapshot s;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    std::ostringstream docs;
    for (TDoc* doc : dispatcher.Docs) docs << (doc == dispatcher.ActiveDoc ? "* " : "  ") << DocumentState(*doc);
    s.Documents = docs.str();
    s.Settings = Settings();
    s.Clipboard = platform::ClipboardChangeCount();
    s.Focus = pu::FocusedControl();
    if (TMainForm* main = GetMainForm()) s.FullScreen = main->InFullScreen;
    s.Overwrite = OverwriteMode();
    if (TClipboardManager* clipboard = ClipboardManager()) {
        s.RareviVizeCollects = clipboard->RareviVizeCollects;
        if (clipboard->HasRareviVize()) s.RareviVize = DocumentState(*clipboard->GetRareviVize()->Doc);
    }
    if (TToolbarManager* toolbars = ToolbarManager()) s.AlternativeToolbars = toolbars->AlternativeSet;
    s.Files = Files(folder);
    return s;
}

// Two sections, a bookmark in the first, a bulleted list in the second
// (its items indented by their own format, as files carry them).
constexpr char kPreparedDocument[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fnil Liberation Sans;}}"
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\'b7;}"
    "{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid7}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
    "\\pard\\f0\\fs24\\lang1033 {\\*\\bkmkstart mark}Bookmarked{\\*\\bkmkend mark} words in the first section.\\par "
    "Second paragraph of the first section.\\sect "
    "\\pard\\ls1\\fi-360\\li720 first Item of the list\\par \\pard\\ls1\\fi-360\\li720 second item of the list\\par "
    "\\pard Last paragraph of the second section.\\par }";

class OfferedCommandsTest : public main_test::ProgramTest {
protected:
    static void Settle() {
        pu::PumpEvents();
        pu::RunIdleHandler();
    }

    // The document opened afresh with "first Item" of the first list item
    // selected, its window focused and the Control Board showing the page
    // (the Sections page unless another is given).
    TDoc& Prepare(int page = cbSections) {
        TDocDispatcher& dispatcher = GetDocDispatcher();
        dispatcher.CloseAll();
        // A command before may have saved over it.
        testing_support::WriteFileBytes(path_, kPreparedDocument);
        Options = options_;
        // The toolbars are back as after the start (a command before may
        // have hidden one, switched the sets or gone full screen), so that
        // the commands that put the keyboard in a toolbar box find it.
        if (GetMainForm()->InFullScreen) GetMainForm()->SwitchFullScreen();
        if (TToolbarManager* toolbars = ToolbarManager()) {
            if (toolbars->AlternativeSet) toolbars->SwitchToolbars();
            for (int i = 0; i < 3; ++i)
                if (toolbars->Settings.Toolbars[size_t(i)].Visible != toolbarsShown_[size_t(i)])
                    GetCommandManager().Execute(6040 + i);
        }
        FormatBrush().Tool = 0;
        FormatBrush().CharFilled = false;
        TParFormatClipboard.Filled = false;
        platform::ClearClipboard();
        // The Rarevi Vize starts empty, as after a fresh start.
        if (TClipboardManager* clipboard = ClipboardManager(); clipboard && clipboard->HasRareviVize())
            clipboard->GetRareviVize()->Empty();
        EXPECT_TRUE(dispatcher.OpenDocument(path_, 7, odfNormalOpen));
        TDoc& doc = *dispatcher.ActiveDoc;
        Select(doc, 2, 0, 0, 10, 2);
        // Typing inserts again, as after a start (Insert switches it).
        if (OverwriteMode()) GetCommandManager().Execute(3720);
        if (auto* window = dynamic_cast<pu::Control*>(doc.Form)) window->SetFocus();
        Options.View.ControlBoard = true;
        Options.View.ControlBoardTab = uint8_t(page);
        GetMainForm()->UpdateUI();
        Settle();
        return doc;
    }

    void StartProgram() {
        path_ = (dir / "prepared.rtf").string();
        testing_support::WriteFileBytes(path_, kPreparedDocument);
        ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path_}));
        pu::PumpEvents(20);
        options_ = Options;
        for (int i = 0; i < 3; ++i) toolbarsShown_[size_t(i)] = ToolbarManager()->Settings.Toolbars[size_t(i)].Visible;
        // Every page of the Control Board made once, as a user who looked
        // at each has them.
        Options.View.ControlBoard = true;
        for (int page = 0; page < kControlBoardPages; ++page) {
            Options.View.ControlBoardTab = uint8_t(page);
            GetMainForm()->UpdateUI();
            Settle();
        }
    }

    void TearDown() override {
        main_test::ProgramTest::TearDown();
        // The folders worked out under the test's own variables are forgotten.
        ResetProgramFolders();
    }

    std::string path_;
    TOptions options_;
    std::array<bool, 3> toolbarsShown_{};
};

TEST_F(OfferedCommandsTest, EveryEnabledCommandOfferedDoesSomething) {
    // Nothing leaves the test's folders: settings, data and the desktop.
    testing_support::ScopedEnv home("HOME", dir.str());
    testing_support::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    testing_support::ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    testing_support::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    ResetProgramFolders();
    StartProgram();
    const std::string savedBackupFolder =
        std::exchange(OptionsHolder().Settings.BackupFolder, (dir / "backups").string() + "/");

    int opened = 0;
    pu::BlockingWindowObserver oldObserver = pu::SetBlockingWindowObserver([&](pu::Component&) {
        ++opened;
        return true;
    });
    pu::DialogHook oldDialog = pu::SetDialogHook([&](pu::DialogRequest&) {
        ++opened;
        return false;
    });
    platform::Launcher oldLauncher = platform::SetLauncher([&](const std::vector<std::string>&, std::string&) {
        ++opened;
        return true;
    });
    testing_support::MessageCatcher messages(mrCancel);

    const TOffered offered = OfferedCommands();
    ASSERT_GT(offered.size(), 300u);
    std::vector<std::string> idle, stale;
    int ran = 0;
    for (const auto& [id, where] : offered) {
        // Parameter commands carry a value (their toolbar boxes and menus
        // give it) and generated lists stand for items made at run time.
        if (id >= cmFirstParam || IsPlaceholderCommand(id)) continue;
        if (id == cmFileExit) continue;
        SCOPED_TRACE(id);
        // A page's own commands act on what is highlighted there.
        const std::string pagePrefix = "Control Board page ";
        Prepare(where.rfind(pagePrefix, 0) == 0 ? std::stoi(where.substr(pagePrefix.size())) : cbSections);
        if (!GetCommandManager().IsEnabled(id)) continue;
        EXPECT_TRUE(CommandHasWorker(id)) << id;
        const std::vector<pu::Form*> shownBefore = pu::ShownForms();
        const size_t messagesBefore = messages.messages.size();
        const int openedBefore = opened;
        const TSnapshot before = Snapshot(dir.path());
        const bool checkedBefore = GetCommandManager().IsChecked(id);
        GetCommandManager().Execute(id);
        Settle();
        ++ran;
        bool windowOpened = opened != openedBefore || messages.messages.size() != messagesBefore;
        for (pu::Form* form : pu::ShownForms())
            if (std::find(shownBefore.begin(), shownBefore.end(), form) == shownBefore.end()) {
                windowOpened = true;
                form->Close();
            }
        const bool changed = windowOpened || !(Snapshot(dir.path()) == before);
        // Choosing the choice already made (a zoom, a view, an alignment)
        // rightly leaves everything as it was.
        const bool currentChoice = checkedBefore && GetCommandManager().IsChecked(id);
        const TStatedException* exception = ExceptionOf(id);
        if (!changed && !currentChoice && !exception) idle.push_back(std::to_string(id) + " (" + where + ")");
        if (changed && exception) stale.push_back(std::to_string(id));
        Settle();
    }
    pu::SetBlockingWindowObserver(std::move(oldObserver));
    pu::SetDialogHook(std::move(oldDialog));
    platform::SetLauncher(std::move(oldLauncher));
    GetDocDispatcher().CloseAll();
    OptionsHolder().Settings.BackupFolder = savedBackupFolder;

    EXPECT_GT(ran, 200);
    auto join = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items) text += "\n  " + item;
        return text;
    };
    EXPECT_TRUE(idle.empty()) << "enabled, yet nothing happened:" << join(idle);
    EXPECT_TRUE(stale.empty()) << "stated as exceptions, yet they did something:" << join(stale);
}

// An id that no group runs is refused, wherever it is asked about.
TEST_F(OfferedCommandsTest, AnIdNoGroupRunsIsDisabled) {
    StartProgram();
    for (int32_t id : {0, 99, 59999, 18000, 250000, 1000002000}) {
        EXPECT_FALSE(CommandHasWorker(id)) << id;
        EXPECT_FALSE(GetCommandManager().IsEnabled(id)) << id;
    }
    EXPECT_TRUE(GetCommandManager().IsEnabled(cmFileOpen));
}

}  // namespace
