#pragma once
// TCommandManager: the one entry through which menus, toolbars, hot keys,
// the document window and the panels run user commands. Execute asks
// whether a command is enabled now, hands it to the group that owns its id
// range and afterwards notes user activity and closes the toolbars'
// drop-down windows. The manager also holds the state commands share: the
// document they act on when it is not the active one, the flags that tell a
// command how it was invoked, and the command text tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CommandIds.h"

class TDoc;
class TMemory;
namespace platform::ui {
struct Message;
}

// Flags of the manager: how the running command was invoked and which
// generated lists are stale.
enum TCommandFlag : uint32_t {
    cfClipboardStale = 0x1,          // examine the clipboard again before the paste test
    cfPasteFromDrop = 0x2,           // the paste in progress comes from a drop
    cfBrowseRepeatsFind = 0x4,       // browse buttons repeat the last find, silently
    cfCopyWithoutRtf = 0x8,          // a plain-text clip: the copy offers no RTF
    cfSpellcheckFromWord = 0x10,     // the spellcheck dialog starts from a flagged word
    cfFavoritesStale = 0x20,
    cfRecentStale = 0x40,
    cfWindowListStale = 0x80,
    cfFromPopupMenu = 0x100,
    cfForceListApply = 0x200,        // apply a list even over one of the same kind
    cfOtherToolbarPopup = 0x400,
    cfBrushOnSelection = 0x800,      // the Format Brush applies to the existing selection
    cfFromSectionsPanel = 0x1000,
    cfSectionPageSettings = 0x2000,  // with cfFromSectionsPanel: page settings of the section
    cfPortableSettings = 0x4000,     // settings are written for a portable copy
    cfWholeListDialog = 0x8000,
    cfCopyAsHtml = 0x10000,
    cfLongScan = 0x20000,            // a long scan that Esc may interrupt is running
    cfLongScanInterrupted = 0x40000,
};
inline constexpr uint32_t InitialCommandFlags = 0xE1;

// The value of a parameter command or a parameter hot key: a font name, a
// font size in half-points, a font or highlight colour.
struct TVarCommand_Param {
    std::string Text;
    int32_t Value = 0;
};

// The value of the zoom command: a percentage for kind 0, else a fit kind
// (1 page width, 2 text width, 3 whole page, 4 two pages).
struct TZoomParam {
    int16_t Percent = 100;
    uint8_t Kind = 0;
};

// The value of the step zoom (cmParamZoomStep): the Magnifying Glass, the wheel.
inline constexpr int32_t NoZoomPage = int32_t(0x80000000);

struct TZoomStepParam {
    bool ZoomIn = true;
    int32_t X = 0, Y = 0;        // the point, client pixels from the text area's top-left corner
    int32_t Page = NoZoomPage;   // the page under the point, or NoZoomPage
    int32_t PageX = 0, PageY = 0;  // the point from that page's top-left corner (view pixels;
                                   // the view point itself on no page)
    int32_t Step = 25;           // percent
};

// The group that runs an id, by its range.
enum TCommandGroup : int32_t {
    cgNone = 0, cgFile, cgEdit, cgView, cgParagraph, cgFont, cgObject, cgWindow, cgHelp,
    cgParamFavorites, cgParamPaste, cgParamZoom, cgParamStyle, cgParamFont,
};
TCommandGroup CommandGroupOf(int32_t id);

// Categories of the customisation dialogs: eight rows of up to 87 ids.
inline constexpr int32_t CommandCategoryCount = 8;
inline constexpr int32_t CommandCategorySlots = 87;
extern const int32_t CommandCategoryTable[CommandCategoryCount][CommandCategorySlots];
// The eight category names and "All Commands".
extern const char* const CommandCategoryNames[CommandCategoryCount + 1];

// Commands added since older settings: {id, version it appeared in, menu anchor}.
struct TNewCommand {
    int32_t Id;
    int32_t Version;   // major*10000000 + minor*100000 + release*1000 + build
    int32_t Anchor;    // insert after it when positive, before -Anchor when negative, nowhere when 0
};
inline constexpr int32_t NewCommandCount = 6;
extern const TNewCommand NewCommandTable[NewCommandCount];

// Ids that stand for generated menu content or captions that change at run time.
bool IsPlaceholderCommand(int32_t id);

// What the manager needs of windows that come later. Every member may stay
// empty: an empty one does nothing (or answers the stated default).
struct TCommandHooks {
    std::function<void()> HideCaretPopups;   // clip-name and word-completion pop-ups
    std::function<void()> CloseDropDowns;    // the toolbars' drop-down windows
    std::function<int32_t()> PointerTool;    // 0 normal pointer … 6 format picker; empty: 0
    std::function<bool()> DoubleCtrlSwitchesToolbars;  // empty: off
    std::function<void()> ShowNewCommands;   // the New Commands dialog, modal
    std::function<bool()> MainFormEnabled;   // no modal window is open; empty: true
    std::function<void()> CloseMainForm;     // Exit; empty: nothing
    // The main window's open dialog ("Open Document", several files): false
    // when cancelled, else the chosen files and the format to read them in
    // (7: detect). With readOnly the dialog offers "Open as read-only" and
    // tells whether it was ticked. Empty: Open does nothing.
    std::function<bool(std::vector<std::string>& files, int32_t& format, bool* readOnly)> OpenDocumentDialog;
    // Brings a document and its window to the front (before a question
    // about it); empty: nothing.
    std::function<void(TDoc& doc)> ActivateDocument;
    // The Paste Special dialog: false when cancelled, else the clipboard
    // format chosen. Empty: Paste Special is disabled.
    std::function<bool(TDoc& doc, int32_t& format)> PasteSpecialDialog;
    // After each character typed into a document (the caret pop-ups look
    // at what was typed); empty: nothing.
    std::function<void(TDoc& doc)> CharTyped;
    // A key in a document window while a caret pop-up shows: true when the
    // pop-up took it. Empty: false.
    std::function<bool(uint16_t key)> CaretPopupKey;
};
TCommandHooks SetCommandHooks(TCommandHooks hooks);  // returns the previous ones
const TCommandHooks& CommandHooks();

// Parts of the program above the manager (panes, command groups with state
// of their own) answer whether an id of theirs is enabled: the program's
// start registers each range. nullopt leaves the id to the manager's own
// rules. Registering a range again replaces what it had.
using TCommandEnabledTest = std::function<std::optional<bool>(int32_t id, TDoc* doc)>;
void RegisterCommandRange(int32_t first, int32_t last, TCommandEnabledTest enabled);
// Likewise for a command whose check mark shows the state of a part above
// the manager (a window of its own): true shows it checked.
void RegisterCommandCheck(int32_t id, std::function<bool()> checked);

// The clipboard as the paste test sees it; the clipboard manager installs
// it when it is set (SetClipboardManager). Without one nothing is pasteable.
struct TPasteTest {
    std::function<bool()> ReadingDrag;              // a drop is being pasted; empty: false
    std::function<std::optional<bool>()> Pasteable;  // nullopt: the clipboard is held open elsewhere
};
void SetPasteTest(TPasteTest test);

// A seam for tests and tracing: when installed, every command that passes
// the enabling test is offered to it before its group runs; returning true
// takes the command (the group routine is not run).
using TCommandSpy = std::function<bool(TCommandGroup group, int32_t id, const void* param)>;
TCommandSpy SetCommandSpy(TCommandSpy spy);
// Sees every id handed to Execute, enabled or not, before anything runs
// (tests: which command a key or a click asked for).
using TCommandObserver = std::function<void(int32_t id)>;
TCommandObserver SetCommandObserver(TCommandObserver observer);

class TCommandManager {
public:
    TCommandManager();
    ~TCommandManager();
    TCommandManager(const TCommandManager&) = delete;
    TCommandManager& operator=(const TCommandManager&) = delete;

    // --- Execution --------------------------------------------------------------------
    // Runs a command id below 200000; ids in no range do nothing.
    void Execute(int32_t id);
    // Runs a parameter command (id 200000 or more); param points to its record.
    void ExecuteWithParam(int32_t id, const void* param);
    // FTargetDoc when set, else the active document; nullptr without documents.
    TDoc* TargetDoc() const;
    // WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR become Cut, Copy, Paste, Delete
    // with the result 1; true for those, false (untouched) for other messages.
    bool HandleClipboardMessage(platform::ui::Message& m);
    // A document that goes must not stay the target.
    void ForgetDoc(const TDoc* doc);

    // --- The groups, by id range (each ignores the ids it does not know yet) ---
    void ExecuteFileCommand(int32_t id);       // 100-2999
    void ExecuteEditCommand(int32_t id);       // 3000-5999
    void ExecuteViewCommand(int32_t id);       // 6000-8999
    void ExecuteParagraphCommand(int32_t id);  // 9000-11999
    void ExecuteFontCommand(int32_t id);       // 12000-14999
    void ExecuteObjectCommand(int32_t id);     // 15000-17999
    void ExecuteWindowCommand(int32_t id);     // 90000-92999
    void ExecuteHelpCommand(int32_t id);       // 100000-102999
    void ExecuteFavoriteCommand(int32_t id, const void* param);    // 200000-202999
    void ExecutePasteParamCommand(int32_t id, const void* param);  // 203000-205999
    void ExecuteZoomCommand(int32_t id, const void* param);        // 206000-208999
    void ExecuteStyleParamCommand(int32_t id, const void* param);  // 209000-211999
    void ExecuteFontParamCommand(int32_t id, const void* param);   // 212000-214999

    // --- Enabling ---------------------------------------------------------------------
    bool IsEnabled(int32_t id);
    // 0 checked, 1 not checked, 2 mixed (the selection differs).
    int32_t GetCheckState(int32_t id);
    bool IsChecked(int32_t id);
    // Whether the clipboard holds something to paste; looks at the
    // clipboard again only after it changed (ClipboardHasContent caches it).
    bool PasteEnabled();

    // --- Texts ------------------------------------------------------------------------
    void LoadTextTables();
    std::string GetCommandHint(int32_t id, bool withHotKey = false, bool quiet = false,
                               bool withCategory = false);
    std::string GetMenuCaption(int32_t id, bool keepAmpersands = false);
    // kind 0 font name, 1 font size, 2 font colour, 3 highlight colour.
    std::string GetParamCommandText(int32_t kind, const TVarCommand_Param& param);
    // Appends (hint, id) for each id of the chosen category rows (bit k: row
    // k) that the list does not hold yet.
    void FillCommandsByCategory(std::vector<std::pair<std::string, int32_t>>& list, uint16_t categoryMask);
    // Lists the commands newer than the settings' version and shows them.
    void CollectNewCommands(int32_t lastRunVersion);

    // --- Fields -------------------------------------------------------------------------
    std::unique_ptr<TMemory> HintTable;      // "COMMANDHINTS", loaded on first use
    std::unique_ptr<TMemory> CaptionTable;   // "MENUCOMMANDS"
    bool ClipboardHasContent = false;
    std::unique_ptr<TMemory> SavedPlacements;  // window placements of full-screen mode
    TDoc* FTargetDoc = nullptr;
    uint32_t Flags = InitialCommandFlags;
    std::vector<std::string> Favorites;      // shortcut files of the favorites folder
    std::vector<int32_t> NewCommands;

private:
    std::string LookupText(const TMemory* table, int32_t id);
    std::string SpecialText(int32_t id, bool& special);
};

TCommandManager& GetCommandManager();

// The time of the last user activity, from which background work measures
// idleness (milliseconds of a steady clock).
void MarkActivity();
int64_t LastActivityTime();
int64_t ActivityClockNow();
