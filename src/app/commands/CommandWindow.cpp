// The object group (pictures, section breaks, page numbers, the Format
// Brush's apply), the window group (arranging, minimising, activating and
// pairing document windows) and the help group.
#include <algorithm>
#include <unordered_map>

#include "app/core/Command.h"
#include "app/board/FormatPalette.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/commands/CommandWindow.h"
#include "app/core/Shell.h"
#include "app/board/SectionCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Section.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Options.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

// The product's home page (help command "on the Web").
constexpr char HomePageAddress[] = "https://www.velmoria.org/";

// Event ids handed to PlayEvent: the first once the Format Brush has been applied, the second just
// before the About window opens.
enum : int32_t { seApplyBrush = 10080, seAbout = 9000 };

// Buttons of the Control Board's pages that stand for a menu (the kinds of
// section break to insert, the Format Palette item's properties): their
// command opens it.
const char* ButtonMenuOf(int32_t id) {
    switch (id) {
    case cmSectionPageInsertBreak: return "INSSECTBREAK";
    case cmPaletteEditFormat: return "FMTPALEDIT";
    // Null tells ExecuteObjectCommand that the id is no menu button, so it goes on to its other
    // cases.
    default: return nullptr;
    }
}

// Opens the named menu at the pointer's place on the screen; a name that yields no menu does
// nothing.
void ShowMenuAtPointer(const char* name) {
    pu::PopupMenu* menu = Shell().PopupMenuFromResource(name);
    if (!menu) return;
    const platform::Point at = GetCursorScreenPos();
    menu->Popup(at.x, at.y);
}

// Gives null both for a null document and for one whose Form is not a pu::Form, so callers need a
// single test.
pu::Form* WindowOf(const TDoc* doc) { return doc ? dynamic_cast<pu::Form*>(doc->Form) : nullptr; }

// The document windows of the main window, in child order.
std::vector<pu::Form*> DocumentWindows() {
    std::vector<pu::Form*> out;
    // Documents without a window are left out, so an index into this list need not match the same
    // index in Shell().Docs().
    for (TDoc* doc : Shell().Docs())
        if (pu::Form* w = WindowOf(doc)) out.push_back(w);
    return out;
}

// Windows Minimize All minimised, with the state each had before. Only
// windows still open are looked up, so a closed one is simply forgotten.
std::unordered_map<const pu::Form*, pu::WindowState>& MinimizedByCommand() {
    // One map for the whole run of the program, shared by Minimize All, Undo Minimize All and
    // AnyWindowMinimizedByCommand. The keys are only compared with the windows now open and never
    // followed.
    static std::unordered_map<const pu::Form*, pu::WindowState> marks;
    return marks;
}

} // namespace

// Walks the open windows and not the map, so marks left by closed windows do not count. It tests
// the mark, not the present state: a window restored by hand still counts until Undo Minimize All
// removes its mark.
bool AnyWindowMinimizedByCommand() {
    const auto& marks = MinimizedByCommand();
    for (const pu::Form* w : DocumentWindows())
        if (marks.count(w)) return true;
    return false;
}

// Where tiled windows go: `count` rows one under another (horizontal) or
// columns side by side (vertical) over the whole area.
std::vector<platform::Rect> TileRects(int32_t count, platform::Size area, bool horizontal) {
    std::vector<platform::Rect> out;
    // The empty result also keeps the tiling command from shrinking windows to nothing, since it
    // moves one window per rectangle returned.
    if (count <= 0 || area.cx <= 0 || area.cy <= 0) return out;
    const int32_t span = horizontal ? area.cy : area.cx;
    for (int32_t i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the rounding and lets neighbours share an edge. A
        // span of 100 for 3 windows gives 0-33, 33-66 and 66-100; a fixed step of 33 would leave
        // the last pixel uncovered.
        const int32_t from = span * i / count, to = span * (i + 1) / count;
        out.push_back(horizontal ? platform::Rect{0, from, area.cx, to} : platform::Rect{from, 0, to, area.cy});
    }
    return out;
}

// ---- Objects ---------------------------------------------------------------------------------------

void TCommandManager::ExecuteObjectCommand(int32_t id) {
    // Menu buttons come first because opening a menu needs no document. Each way out of this
    // method, early or late, asks for a UI update.
    if (const char* menu = ButtonMenuOf(id)) {
        ShowMenuAtPointer(menu);
        return Shell().RequestUpdateUI();
    }
    // The Format Palette's commands need no document.
    if (RunFormatPaletteCommand(id)) return Shell().RequestUpdateUI();
    TDoc* doc = TargetDoc();
    if (!doc) return Shell().RequestUpdateUI();
    // Counted once a document is known and before the id is matched, so it also happens for a
    // dialog the user then cancels.
    AccumulateEditingTime(*doc);
    if (ExecuteSectionCommand(*this, *doc, id)) return Shell().RequestUpdateUI();
    if (id >= 15050 && id <= 15057) {
        // The id carries the value: 15050 gives 0, 15053 gives 3 and 15057 gives 7.
        int32_t depth = id - 15050;
        // Operations take their arguments as untyped pointers, so the order and the types here
        // must match what the operation reads; the compiler cannot check them.
        void* args[] = {&depth};
        ExecuteOperation(*doc, okProcessImages, args);
    } else if (id >= 15650 && id <= 15653) {
        // The sections are brought up to date before the lookup, so that the caret's paragraph is
        // matched against the present breaks.
        doc->UpdateSections();
        if (const TSection* section = doc->SectionOf(doc->Caret.Par)) {
            // The break to change is named by the last paragraph of the caret's section.
            int32_t par = section->LastPar;
            // The kind is the id's distance from cmSectionBreakContinuous, so the ids of this
            // group must stay in the order of the break kinds.
            uint8_t kind = uint8_t(id - cmSectionBreakContinuous);
            void* args[] = {&par, &kind};
            ExecuteOperation(*doc, okChangeSectionBreak, args);
        }
    } else if (id == cmObjectApplyFormatBrush) {
        // The operation gets pointers to copies, so the stored brush and the paragraph clipboard
        // stay as they are and can be applied again.
        TCharFormat chars = FormatBrush().CharFormat;
        TParFormat pars = TParFormatClipboard.Format;
        std::string style = TParFormatClipboard.StyleName;
        void* args[] = {&chars, &pars, &style};
        const TDocPos caret = doc->Caret;
        ExecuteOperation(*doc, okFormatBrush, args);
        // The operation may move the caret. It goes back to where it was unless the brush was used
        // on a selection, and only if its paragraph still exists.
        if (!(Flags & cfBrushOnSelection) && doc->Par(caret.Par)) doc->Caret = caret;
        PlayEvent(seApplyBrush);
    } else if (id == cmObjectPicture || id == cmObjectColumns || id == cmObjectPageNumberFormat) {
        const TCommandDialogs& dialogs = CommandDialogs();
        // Picks the hook by id without copying it. A hook nobody has filled is empty, and the
        // command then does nothing.
        const auto& dialog = id == cmObjectPicture   ? dialogs.ExecutePictureFormatDialog
                             : id == cmObjectColumns ? dialogs.ExecuteColumnsDialog
                                           : dialogs.ExecutePageNumberFormatDialog;
        if (dialog) dialog(*doc);
    } else if (id == cmObjectApplyTemplate) {
        if (const auto& dialog = CommandDialogs().ExecuteApplyTemplateDialog) dialog(*doc);
    } else if (id == cmObjectInsertPageNumbers) {
        const auto& dialog = CommandDialogs().ExecuteInsertPageNumbersDialog;
        // The dialog edits a copy: cancelling leaves the stored options alone, while accepting
        // keeps them for the next time and inserts the numbers.
        TPageNumOptions options = Options.PageNum;
        if (dialog && dialog(options)) {
            Options.PageNum = options;
            InsertAutoPageNumbers(*doc, options);
        }
    }
    Shell().RequestUpdateUI();
}

// ---- Windows -------------------------------------------------------------------------------------

void TCommandManager::ExecuteWindowCommand(int32_t id) {
    TShell& shell = Shell();
    pu::Form* main = pu::MainForm();
    switch (id) {
    case cmWindowCascade:
        if (main) main->Cascade();
        break;
    case cmWindowTileHorizontal: case cmWindowTileVertical: {
        // Our own rows or columns: the MDI area's tiling only knows a grid.
        if (!main) break;
        std::vector<pu::Form*> windows;
        // Minimised windows take no part, so they neither move nor leave a gap among the tiles.
        for (pu::Form* w : DocumentWindows())
            if (w->GetWindowState() != pu::wsMinimized) windows.push_back(w);
        // Maximised windows go back to normal first, so that the bounds set below apply to a
        // normal window.
        for (pu::Form* w : windows)
            if (w->GetWindowState() == pu::wsMaximized) w->SetWindowState(pu::wsNormal);
        const auto rects = TileRects(int32_t(windows.size()), main->MDIAreaSize(), id == cmWindowTileHorizontal);
        // The loop runs over the rectangles, which are either one per window or none for an empty
        // area, so windows[i] stays in range.
        for (size_t i = 0; i < rects.size(); ++i) {
            const platform::Rect& r = rects[i];
            // SetBounds takes a position and a size, while the rectangle holds edges. Three
            // columns in an area 900 wide start at 0, 300 and 600 and are each 300 wide.
            windows[i]->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        break;
    }
    case cmWindowMinimizeAll: {
        auto& marks = MinimizedByCommand();
        std::vector<pu::Form*> minimising;
        // All states are noted before the first window is minimised, so a change that minimising
        // one window brings to another is not saved by mistake. Windows already minimised are
        // skipped, so running the command twice keeps the states noted the first time.
        for (pu::Form* w : DocumentWindows())
            if (w->GetWindowState() != pu::wsMinimized) {
                marks[w] = w->GetWindowState();
                minimising.push_back(w);
            }
        for (pu::Form* w : minimising) w->SetWindowState(pu::wsMinimized);
        Shell().UpdateUI();
        break;
    }
    case cmWindowUndoMinimizeAll: {
        auto& marks = MinimizedByCommand();
        for (pu::Form* w : DocumentWindows()) {
            const auto it = marks.find(w);
            // A window that was minimised before Minimize All ran has no mark and stays minimised.
            if (it == marks.end()) continue;
            // A window the user restored meanwhile keeps its state.
            if (w->GetWindowState() == pu::wsMinimized) w->SetWindowState(it->second);
            marks.erase(it);
        }
        // What is left now belongs to windows that have closed since.
        marks.clear();
        Shell().UpdateUI();
        break;
    }
    case cmWindowActivate: {
        const auto& choose = CommandDialogs().ChooseDocumentWindow;
        // A cancelled choice gives null. HasDoc is asked before the result is used, as the chosen
        // document must still be open.
        if (TDoc* chosen = choose ? choose("Activate Window", 35000, nullptr) : nullptr)
            if (shell.HasDoc(chosen)) shell.ActivateDocument(chosen);
        break;
    }
    case cmWindowNormal: case cmWindowMinimize: case cmWindowMaximize:
        // With a main form its active child is meant, otherwise the active document's own window.
        if (pu::Form* w = main ? main->ActiveMDIChild() : WindowOf(shell.ActiveDoc()))
            w->SetWindowState(pu::WindowState(id - cmWindowNormal));
        break;
    case cmWindowSideBySide: {
        // The command is a switch: while a pair is shown, two nulls end it.
        if (shell.SideBySideOn()) {
            shell.SideBySide(nullptr, nullptr);
            break;
        }
        TDoc* active = shell.ActiveDoc();
        if (!active) break;
        const auto& docs = shell.Docs();
        TDoc* other = nullptr;
        // With exactly two documents the partner is plain and nobody is asked; for any other count
        // the user chooses.
        if (docs.size() == 2) {
            other = docs[0] == active ? docs[1] : docs[0];
        } else if (const auto& choose = CommandDialogs().ChooseDocumentWindow) {
            other = choose("View Side by Side With ...", 0, active);
        }
        // A document is never paired with itself or with one no longer open.
        if (other && other != active && shell.HasDoc(other)) shell.SideBySide(active, other);
        break;
    }
    case cmSideBySideSyncScroll: {
        bool& sync = Options.Internal.SideBySide_SyncScroll;
        sync = !sync;
        // The option is flipped even with no pair shown, but scrolling is tied together only while
        // there is one.
        shell.SetSyncScrolling(sync && shell.SideBySideOn());
        TDoc* first = shell.SideBySideDoc(0);
        TDoc* second = shell.SideBySideDoc(1);
        if (first && second) {
            // Slot 2 of each document gets the difference of the two slot 1 values, with opposite
            // signs: 100 in the first and 340 in the second give 240 and -240. This is done
            // whether the option was just switched on or off.
            first->ScrollOrigin[2] = second->ScrollOrigin[1] - first->ScrollOrigin[1];
            second->ScrollOrigin[2] = -first->ScrollOrigin[2];
        }
        Shell().RequestUpdateUI();
        break;
    }
    case cmSideBySideHorizontal: case cmSideBySideVertical: case cmSideBySideRestore:
        // Restore keeps the stored orientation. The other two store theirs even when no pair is
        // shown, and a pair on screen is laid out again by pairing the same documents once more.
        if (id != cmSideBySideRestore) Options.Internal.SideBySide_Orientation = id == cmSideBySideVertical;
        if (shell.SideBySideOn() && shell.SideBySideDoc(0) && shell.SideBySideDoc(1))
            shell.SideBySide(shell.SideBySideDoc(0), shell.SideBySideDoc(1));
        break;
    case cmSideBySideSwap:
        // The pair is laid out again with its places exchanged.
        if (shell.SideBySideOn() && shell.SideBySideDoc(0) && shell.SideBySideDoc(1)) {
            TDoc* first = shell.SideBySideDoc(0);
            TDoc* second = shell.SideBySideDoc(1);
            std::swap(first->ScrollOrigin[2], second->ScrollOrigin[2]);
            shell.SideBySide(second, first);
        }
        break;
    default:
        if (id >= cmWindowActivate1 && id <= cmWindowActivate9) {
            const auto& docs = shell.Docs();
            // The first of these ids means index 0. With three documents open the fourth gives n =
            // 3, which is past the end, and nothing happens.
            const size_t n = size_t(id - cmWindowActivate1);
            if (n < docs.size() && docs[n]) shell.ActivateDocument(docs[n]);
        }
        break;
    }
}

// ---- Help ----------------------------------------------------------------------------------------

void TCommandManager::ExecuteHelpCommand(int32_t id) {
    // Help needs no target document. A dialog hook that is empty makes its command do nothing.
    const TCommandDialogs& dialogs = CommandDialogs();
    if (id == cmHelp) {
        if (dialogs.ShowHelpContents) dialogs.ShowHelpContents();
    } else if (id >= 100060 && id <= 101000) {
        // In this range the command id is itself the topic number.
        ShowHelpTopic(id);
    } else if (id == 101100) {
        // The startup tips are cancelled even if the tips window cannot open now.
        Shell().CancelStartupTips();
        // Without the hook the main form counts as enabled.
        const bool enabled = !CommandHooks().MainFormEnabled || CommandHooks().MainFormEnabled();
        if (enabled && dialogs.ShowTips) dialogs.ShowTips();
    } else if (id == cmHelpOnTheWeb) {
        OpenUrlOrFile(HomePageAddress);
    } else if (id == cmHelpCheckForUpdates) {
        if (dialogs.RunUpdateCheck) dialogs.RunUpdateCheck();
    } else if (id == cmHelpAbout) {
        if (dialogs.ShowAboutWindow) {
            // The sound belongs to the window, so it is not played when there is no About window
            // to show.
            PlayEvent(seAbout);
            dialogs.ShowAboutWindow();
        }
    }
}
