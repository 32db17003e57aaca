#pragma once
// TMainForm: the one main window, an MDI frame whose children are the
// document windows. It carries the menu bar and the status bar, answers
// the running-instance requests of a second start, owns the program's
// timers and their background work (pagination, spelling, the font cache,
// timed backups and Safe Copies), and runs the idle pass that refreshes
// the interface on request. The document model reaches it through its
// host (app/frame/AppDocHost.h), panes, commands and the document window
// through the shell (app/core/Shell.h); GetMainForm is nullptr until the
// main window exists, and callers then leave it alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ui/FormEx.h"

class TDoc;
class TInstanceReceiver;
class TDocBar;
namespace platform::ui {
class MainMenu;
class MenuItem;
class PopupMenu;
class ProgressBar;
class StatusBar;
}

// Messages of the main window.
inline constexpr uint32_t WM_INSTANCE_REQUEST = platform::ui::WM_USER + 1000;
inline constexpr uint32_t WM_LATE_STARTUP = platform::ui::WM_USER + 1020;
// Ends the message loop from within it (print mode after printing).
inline constexpr uint32_t WM_PROGRAM_QUIT = platform::ui::WM_USER + 1021;

// Timers of the main window.
enum : uintptr_t {
    tmPaginate = 1,        // 100 ms: background pagination
    tmFontCache = 2,       // 15 s: the shared fonts re-sorted by use
    tmSpellcheck = 9,      // 10 ms: background spelling
    tmSpellAnimation = 10, // 300 ms: the spelling icon while a check runs
    tmCallback = 12,       // 150 ms: the callback a tool window registered
    tmService = 100,       // 100 ms: timed backups and Safe Copies
};

// Spell states of a document as the background check sees them.
enum : uint8_t { ssNotChecked = 0, ssClean = 2, ssDoubtful = 3, ssMisspelled = 4, ssChecking = 5 };

// Where the timers' rules read the time: a steady millisecond clock and
// the time since the user's last input. Tests give their own.
struct TMainClock {
    std::function<int64_t()> Now;
    std::function<int64_t()> InputIdleMs;
};

// What the background spellcheck needs of the spelling engine. The check
// itself belongs to the spellcheck manager; until it is installed nothing
// is checked beyond skipping paragraphs already checked.
struct TBackgroundSpellcheckHooks {
    // Checks the next part of the document from its check position and
    // moves the position on.
    std::function<void(TDoc& doc)> CheckNextPart;
    // Whether spelling is checked as the user types (bit 7 of Flags2 by default).
    std::function<bool()> CheckAsYouType;
};
TBackgroundSpellcheckHooks SetBackgroundSpellcheckHooks(TBackgroundSpellcheckHooks hooks);
// Ties the background check, the painted lines' check and the restart after
// every change to the document spelling code.
void InstallBackgroundSpelling();
// Starts the background check of a document again from its start.
void RestartDocumentSpellcheck(TDoc& doc);

// The background spelling state of a document: how far the check came.
struct TDocSpellState {
    uint8_t State = ssNotChecked;
    int32_t CheckPar = 0;      // the paragraph the check continues at
    int32_t CheckOffset = 0;   // and the character in it
    bool FoundMisspellings = false;
    bool FoundDoubtful = false;
};
TDocSpellState& DocSpellState(const TDoc& doc);
void ForgetDocSpellState(const TDoc* doc);

class TMainForm : public TCommandForm {
public:
    explicit TMainForm(platform::ui::Component* owner = nullptr);
    ~TMainForm() override;

    // --- Refresh on request (AppIdle.cpp) -------------------------------------------------
    // Marks menus, the status bar and the captions stale; the next idle pass refreshes them.
    void RequestUpdateUI() { UIStale = true; }
    bool UIStale = false;
    bool UIUpdatesSuppressed = false;
    // Refreshes now everything that depends on the active document.
    void UpdateUI();
    // The idle pass: refreshes what was requested and runs the deferred jobs.
    void AppIdle();
    // The wait cursor at once, for a long step on the window's thread; the
    // next idle pass gives the pointer its own shape back.
    void SetBusyCursor();
    // The pointer over a document window takes the shape for what lies
    // under it again.
    void RefreshMouseCursor();
    bool MouseCursorRefreshRequested = false;
    void UpdateMainCaption();
    void UpdateDocCaptions();
    void UpdateStatusBar();
    // Width and height left for document windows.
    platform::Size DocumentArea() const;

    // --- Start-up and shutdown (MainForm.cpp) ------------------------------------------------
    // Enabled, with no modal dialog or message box open.
    bool AcceptsInput() const;
    void BuildMainMenu();
    // After the menu customisation changed the saved menu: built again from it.
    void RebuildMainMenu();
    // Every menu made here wired again (after hot keys or menus changed).
    void WireAllMenus();
    // The window takes the size, place and maximised state the settings
    // keep, and gives them back to the settings before they are saved,
    // with whether the Rarevi Vize's window is to come back next time.
    void ApplyStoredPlacement();
    void StoreWindowStates();
    // Starts answering the running-instance requests of later starts.
    void StartInstanceReceiver();
    // A request of a later start (code, path); the answer goes back to it.
    int64_t WMInstanceRequest(uint8_t code, const std::string& path);
    // The late start-up step, posted once after the start-up documents.
    void WMLateStartup();
    // The session ends: settings saved, every document closed without
    // questions. False when the close query refused.
    bool WMQueryEndSession();
    // Every document window's question first, then the main window's own.
    bool CloseQuery() override;
    void FormCloseQuery(bool& canClose);
    void WndProc(platform::ui::Message& m) override;
    // The window is never made smaller than kMinMainFormSize either way.
    void SetBounds(int left, int top, int width, int height) override;
    static constexpr int kMinMainFormSize = 370;
    // An error that escaped a handler: reported; when it broke off a change
    // of a document, that document is offered an emergency save and closed
    // so that the program goes on with the others.
    void AppException(const std::string& message);

    // --- Full screen (MainFormFullScreen.cpp) -----------------------------------------------
    // Enters or leaves full-screen mode: the window fills the screen, the
    // parts FS_GUI does not keep are hidden, and every document window's
    // placement from before comes back on leaving.
    void SwitchFullScreen();
    bool InFullScreen = false;
    // Whether full-screen mode hides a part (a bit of FS_GUI: 1 the menu
    // bar, 4 the rulers, 8 the scroll bars, 0x10 the Control Board, 0x20 the
    // document bar, 0x40 the status bar).
    bool HiddenInFullScreen(uint8_t part) const;
    struct TSavedPlacement {
        TDoc* Doc;
        uint8_t State;          // platform::ui::WindowState
        platform::Rect Bounds;  // the normal bounds
    };
    std::vector<TSavedPlacement> FullScreenPlacements;
    TDoc* FullScreenSideBySide[2] = {nullptr, nullptr};

    // --- Timers (MainTimers.cpp) ------------------------------------------------------------
    void StartTimers();
    void StopTimers();
    void WMTimer(uintptr_t id);
    void BackgroundPaginate(TDoc& doc);
    void BackgroundSpellcheck();
    void TimedBackups();
    void SafeCopyRound();
    TMainClock Clock;
    int64_t Now() const;
    int64_t InputIdleMs() const;
    // The periodic callback of an open tool window (timer 12); empty when none.
    std::function<void()> Timer12Callback;

    // --- Status bar and progress (StatusBar.cpp) -----------------------------------------------
    // 0: the panels; 1: one text with the progress bar; 2: one text only.
    void SetStatusMode(uint8_t mode);
    std::string GetStatusText() const;
    void SetStatusText(const std::string& text);
    // Status texts nest: the outermost push remembers the mode and the
    // text, the pop that ends the nesting brings them back.
    void PushStatus();
    void PopStatus();
    // Progress in 25 steps of `maximum`; the bar only ever moves forward.
    // Nothing happens while the status bar is hidden.
    void ProgressStart(int32_t maximum, const std::string& text);
    void ProgressStep(int32_t position);
    void ProgressEnd(bool fill);
    // Keeps a running progress aside for an inner one and brings it back.
    void SaveProgress();
    void RestoreProgress();
    // A file name shortened to 350 pixels of the window's font, for status texts.
    std::string ShortenToWidth(const std::string& text) const;
    // Whether the status bar is on (the view option, and in full screen its bit of FS_GUI).
    bool StatusBarShown() const;
    // The text of the panel of a kind (0-12); nothing when it is not shown.
    void SetPanelText(int32_t kind, const std::string& text);
    int PanelIndexOfKind(int32_t kind) const;
    // The kind of the panel at a status-bar point (255: none) and its index.
    uint8_t StatusPanelAt(int x, int y, int& index) const;
    // Icons of the status-icon panel: 0 Safe Copy made, 1 restored, 2 encrypted.
    bool StatusIconState(int icon) const;
    void StatusBarDblClick(int x, int y);
    // Paints the status icons and the spelling book.
    void StatusBarDrawPanel(platform::DeviceContext& dc, int index, const platform::Rect& rect);
    std::string StatusBarHint(int x, int y) const;
    // The menu a right click on the bar shows: "STATBAR", "STATBAR_SPLCHCK",
    // "STATBAR_WRITINGDATA", "BOOKMARKS" (the document's bookmarks, to go
    // to one) or none (empty).
    std::string StatusBarPopupMenuName(int x, int y) const;
    void ShowStatusBarPopup(int x, int y);
    // The menu a right click at the point shows, ready to pop up; nullptr
    // for none or for the bookmark list (which ShowStatusBarPopup makes).
    platform::ui::PopupMenu* StatusBarPopup(int x, int y);
    platform::ui::ProgressBar* ProgressBar = nullptr;
    uint8_t StatusMode = 0;
    struct TStatusBarState {
        int32_t Nesting = 0;
        uint8_t SavedMode = 0;
        std::string SavedText;
    } StatusState;
    // The panels shown and the widths of their kinds, which only grow.
    struct TPanelCache {
        uint16_t Set = 0;  // 0 forces a rebuild
        uint8_t ViewMode = 0;
        int32_t Widths[13] = {};
    } PanelCache;
    int32_t ProgressMaximum = 0;
    int32_t ProgressCurrent = 0;  // the step shown, 0-25
    bool ProgressShown = false;
    struct TProgressBarInfo {
        bool Saved = false;
        int32_t Position = 0;
        int32_t Maximum = 0;
        int32_t Current = 0;
        std::string Text;
        int32_t BarLeft = 0;
    } SavedProgressInfo;
    // The page count shown while the document is paginated again.
    int32_t ShownPageCount = 0;

    // --- State ----------------------------------------------------------------------------------
    std::string BaseCaption;
    bool InCloseQuery = false;
    bool OptionsSaved = false;  // the end of the session saved them already
    bool CloseApproved = false;
    bool Terminating = false;
    bool HandlingException = false;
    bool BackupRunning = false;
    bool ShowTipsRequested = false;
    // The Rarevi Vize shows at the next idle pass (it was open at the last exit).
    bool ShowRareviVizeRequested = false;
    bool RelayoutRequested = false;
    bool QueuedMessageShowing = false;
    // The document undo or redo of another document wants active next.
    TDoc* DocToActivate = nullptr;
    uint8_t SpellAnimationFrame = 0;
    // The tick of the last Safe Copy round; no round starts during another.
    int64_t LastSafeCopyTick = 0;
    bool SafeCopyRunning = false;
    // When each document's timed backup was last tried.
    std::unordered_map<const TDoc*, int64_t> LastBackupTry;
    bool TimersRunning = false;

    platform::ui::StatusBar* StatusBar = nullptr;
    // The bar of open documents (DocBar.cpp), shown, placed and filled by
    // UpdateDocBar from the options and the dispatcher's documents.
    TDocBar* DocBar = nullptr;
    void UpdateDocBar();
    platform::ui::MainMenu* MainMenu = nullptr;
    // The menu holding the window list.
    platform::ui::MenuItem* WindowMenu = nullptr;
    // The generated lists of the main menu that are stale, made again.
    void RefreshMenuLists();
    // The popup menu of a menu resource ("DOCBAR", "STATBAR"...), made on
    // first use, wired, and refreshed whenever it shows.
    platform::ui::PopupMenu* CreatePopupFromResource(const std::string& name);
    std::unordered_map<std::string, platform::ui::PopupMenu*> PopupMenus;
    // The Edit menu's Paste: the command, then the clipboard history and
    // the item that clears it.
    platform::ui::MenuItem* PasteMenu = nullptr;
    uint32_t PasteMenuVersion = 0;

private:
    void RebuildPasteMenu();
    void FillMainMenu(bool upgrade);
    std::unique_ptr<TInstanceReceiver> receiver_;
};

// The version of the last run (M * 10^7 + mm * 10^5 + rr * 10^3 + bbb),
// read from the settings at start-up; the main menu and the new commands
// compare with it.
extern int32_t LastRunVersion;

TMainForm* GetMainForm();
// Installs the main window (nullptr: none); returns the previous one.
TMainForm* SetMainForm(TMainForm* form);

// The document dispatcher tells the main window that a document goes.
void MainFormForgetDoc(const TDoc* doc);
void ForgetStatusBarDoc(const TDoc* doc);
// The counts the status bar shows wait for a pause in the typing of a long document.
bool StatusBarCountsStale();
// Points the progress of loads, saves, long operations, counts, searches,
// the encryption and pagination at the main window's status bar (while
// there is none they show nothing).
void InstallStatusBarSinks();

// The main window's drop target (MainFormDrop.cpp): files dropped beside the
// document windows open as documents.
void InstallMainFormDropTarget(TMainForm& form);
void RemoveMainFormDropTarget(TMainForm& form);
