#pragma once
// TMainForm: the one main window, an MDI frame whose children are the
// document windows. It carries the menu bar and the status bar, answers
// the running-instance requests of a second start, owns the program's
// timers and their background work (pagination, spelling, the font cache,
// timed backups and Safe Copies), and runs the idle pass that refreshes
// the interface on request. The document model reaches it through its
// host (app/AppDocHost.h); GetMainForm is nullptr until the main window
// exists, and callers then leave it alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ui/FormEx.h"

class TDoc;
class TInstanceReceiver;
namespace platform::ui {
class MainMenu;
class MenuItem;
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

// The background spelling state of a document: how far the check came.
struct TDocSpellState {
    uint8_t State = ssNotChecked;
    int32_t CheckPar = 0;      // the paragraph the check continues at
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
    void UpdateMainCaption();
    void UpdateDocCaptions();
    void UpdateStatusBar();
    // Width and height left for document windows.
    platform::Size DocumentArea() const;

    // --- Start-up and shutdown (MainForm.cpp) ------------------------------------------------
    // Enabled, with no modal dialog or message box open.
    bool AcceptsInput() const;
    void BuildMainMenu();
    // The window takes the size, place and maximised state the settings
    // keep, and gives them back to the settings before they are saved.
    void ApplyStoredPlacement();
    void StorePlacement();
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

    // --- State ----------------------------------------------------------------------------------
    std::string BaseCaption;
    bool InCloseQuery = false;
    bool OptionsSaved = false;  // the end of the session saved them already
    bool CloseApproved = false;
    bool Terminating = false;
    bool HandlingException = false;
    bool BackupRunning = false;
    bool ShowTipsRequested = false;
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
    platform::ui::MainMenu* MainMenu = nullptr;
    platform::ui::MenuItem* WindowMenu = nullptr;
    // The Edit menu's Paste: the command, then the clipboard history and
    // the item that clears it.
    platform::ui::MenuItem* PasteMenu = nullptr;
    uint32_t PasteMenuVersion = 0;

private:
    void RebuildPasteMenu();
    void UpdateMenuStates(platform::ui::MenuItem* item);
    void RebuildWindowMenu();
    std::unique_ptr<TInstanceReceiver> receiver_;
};

TMainForm* GetMainForm();
// Installs the main window (nullptr: none); returns the previous one.
TMainForm* SetMainForm(TMainForm* form);

// The document dispatcher tells the main window that a document goes.
void MainFormForgetDoc(const TDoc* doc);

// The main window's drop target (MainFormDrop.cpp): files dropped beside the
// document windows open as documents.
void InstallMainFormDropTarget(TMainForm& form);
void RemoveMainFormDropTarget(TMainForm& form);
