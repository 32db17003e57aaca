// The command manager: the frame every command runs in (caret pop-ups
// closed, the enabling test, the Click-and-Type flag, the group by range,
// the activity mark and the drop-downs closed afterwards), the target
// document, and the clipboard messages of the command windows.
#include "app/Command.h"

#include <algorithm>
#include <chrono>

#include "app/ClipboardManager.h"
#include "app/CommandBrowse.h"
#include "app/CommandEditFields.h"
#include "app/DocDispatcher.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "foundation/storage/Memory.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Messages.h"

namespace {

TCommandHooks g_hooks;
TCommandSpy g_spy;
int64_t g_lastActivity = 0;

struct TRange {
    int32_t First, Last;
    TCommandGroup Group;
};

// The plain commands below 200000 and the parameter commands from 200000.
constexpr TRange PlainRanges[] = {
    {cmFirstFile, cmLastFile, cgFile},
    {cmFirstEdit, cmLastEdit, cgEdit},
    {cmFirstView, cmLastView, cgView},
    {cmFirstParagraph, cmLastParagraph, cgParagraph},
    {cmFirstFont, cmLastFont, cgFont},
    {cmFirstObject, cmLastObject, cgObject},
    {cmFirstWindow, cmLastWindow, cgWindow},
    {cmFirstHelp, cmLastHelp, cgHelp},
    {cmFirstParamFavorites, cmLastParamFavorites, cgParamFavorites},
    {cmFirstParamPaste, cmLastParamPaste, cgParamPaste},
    {cmFirstParamZoom, cmLastParamZoom, cgParamZoom},
    {cmFirstParamStyle, cmLastParamStyle, cgParamStyle},
    {cmFirstParamFont, cmLastParamFont, cgParamFont},
};

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// Editing and formatting commands end a pending Click and Type: the click
// that would undo it no longer belongs to the last operation.
bool ClearsClickAndType(int32_t id) {
    if (id < cmFirstParam) return InRange(id, cmFirstEdit, cmLastEdit) || InRange(id, cmFirstParagraph, cmLastObject);
    // Zoom and favorites leave it; the font and style parameter commands
    // (with the block after them) end it.
    return InRange(id, cmFirstParamPaste, cmLastParamPaste) || InRange(id, cmFirstParamStyle, 217999);
}

} // namespace

TCommandGroup CommandGroupOf(int32_t id) {
    for (const TRange& r : PlainRanges)
        if (InRange(id, r.First, r.Last)) return r.Group;
    return cgNone;
}

TCommandHooks SetCommandHooks(TCommandHooks hooks) {
    TCommandHooks old = std::move(g_hooks);
    g_hooks = std::move(hooks);
    return old;
}
const TCommandHooks& CommandHooks() { return g_hooks; }

TCommandSpy SetCommandSpy(TCommandSpy spy) {
    TCommandSpy old = std::move(g_spy);
    g_spy = std::move(spy);
    return old;
}

int64_t ActivityClockNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
void MarkActivity() { g_lastActivity = ActivityClockNow(); }
int64_t LastActivityTime() { return g_lastActivity; }

// ---- TCommandManager ---------------------------------------------------------------

TCommandManager::TCommandManager() : SavedPlacements(std::make_unique<TMemory>()) {}
TCommandManager::~TCommandManager() = default;

TDoc* TCommandManager::TargetDoc() const { return FTargetDoc ? FTargetDoc : GetActiveDoc(); }

void TCommandManager::ForgetDoc(const TDoc* doc) {
    if (doc && FTargetDoc == doc) FTargetDoc = nullptr;
}

namespace {

// What runs after every command that returned normally.
void AfterCommand() {
    MarkActivity();
    if (g_hooks.CloseDropDowns) g_hooks.CloseDropDowns();
}

} // namespace

void TCommandManager::Execute(int32_t id) {
    if (g_hooks.HideCaretPopups) g_hooks.HideCaretPopups();
    if (IsEnabled(id)) {
        if (TDoc* doc = TargetDoc(); doc && id < cmFirstParam && ClearsClickAndType(id))
            doc->SetFlag(dfClickAndType, false);
        const TCommandGroup group = id < cmFirstParam ? CommandGroupOf(id) : cgNone;
        if (group != cgNone && !(g_spy && g_spy(group, id, nullptr))) {
            switch (group) {
            case cgFile: ExecuteFileCommand(id); break;
            case cgEdit: ExecuteEditCommand(id); break;
            case cgView: ExecuteViewCommand(id); break;
            case cgParagraph: ExecuteParagraphCommand(id); break;
            case cgFont: ExecuteFontCommand(id); break;
            case cgObject: ExecuteObjectCommand(id); break;
            case cgWindow: ExecuteWindowCommand(id); break;
            case cgHelp: ExecuteHelpCommand(id); break;
            default: break;
            }
        }
    }
    AfterCommand();
}

void TCommandManager::ExecuteWithParam(int32_t id, const void* param) {
    if (g_hooks.HideCaretPopups) g_hooks.HideCaretPopups();
    if (IsEnabled(id)) {
        if (TDoc* doc = TargetDoc(); doc && id >= cmFirstParam && ClearsClickAndType(id))
            doc->SetFlag(dfClickAndType, false);
        const TCommandGroup group = id >= cmFirstParam ? CommandGroupOf(id) : cgNone;
        if (group != cgNone && !(g_spy && g_spy(group, id, param))) {
            switch (group) {
            case cgParamFavorites: ExecuteFavoriteCommand(id, param); break;
            case cgParamPaste: ExecutePasteParamCommand(id, param); break;
            case cgParamZoom: ExecuteZoomCommand(id, param); break;
            case cgParamStyle: ExecuteStyleParamCommand(id, param); break;
            case cgParamFont: ExecuteFontParamCommand(id, param); break;
            default: break;
            }
        }
    }
    AfterCommand();
}

bool TCommandManager::HandleClipboardMessage(platform::ui::Message& m) {
    int32_t id;
    switch (m.Msg) {
    case platform::ui::WM_CUT: id = cmEditCut; break;
    case platform::ui::WM_COPY: id = cmEditCopy; break;
    case platform::ui::WM_PASTE: id = cmEditPaste; break;
    case platform::ui::WM_CLEAR: id = cmEditDelete; break;
    default: return false;
    }
    Execute(id);
    m.Result = 1;
    return true;
}

// ---- Enabling -----------------------------------------------------------------------
// The least the commands need for now: commands that act on a document wait
// for one, Undo and Redo follow the undo list, Save follows the document.
// The full rules of every group replace this function.

namespace {

bool AnyDocNeedsSaving() {
    const auto& docs = GetDocDispatcher().Docs;
    return std::any_of(docs.begin(), docs.end(), [](const TDoc* d) { return d && d->NeedsSaving(); });
}

bool FileCommandNeedsNoDoc(int32_t id) {
    switch (id) {
    case 100: case 105: case 120: case 122: case 123: case 125: case 233: case 340: case 343: case 345:
    case 346: case 351: case 352: case 635: case 650: case 660: case 1200: case 1245: case 1250:
    case 1260: case 1270: case 1310: case 1311: case 1312:
        return true;
    default:
        return InRange(id, 640, 644) || InRange(id, 1000, 1099);
    }
}

// The clipboard's change count at the last paste test.
uint32_t g_seenClipboardChange = 0;

} // namespace

bool TCommandManager::PasteEnabled() {
    // A drop pastes what it carries, whatever the clipboard holds.
    if (ClipboardManager() && ClipboardManager()->ReadingDrag()) return true;
    const uint32_t change = platform::ClipboardChangeCount();
    if (change != g_seenClipboardChange) Flags |= cfClipboardStale;
    if (Flags & cfClipboardStale) {
        TClipboardManager* manager = ClipboardManager();
        // A clipboard another program holds open keeps the old answer
        // until it can be read.
        if (manager && manager->OpenClipboardFormats(0)) {
            ClipboardHasContent = manager->HasPasteableContent();
            manager->CloseClipboardFormats();
            Flags &= ~uint32_t(cfClipboardStale);
            g_seenClipboardChange = change;
        }
    }
    return ClipboardHasContent;
}

bool TCommandManager::IsEnabled(int32_t id) {
    TDoc* doc = TargetDoc();
    if (id >= cmFirstParam) {
        if (id == cmParamPasteFormat) return IsEnabled(cmEditPaste);
        if (InRange(id, cmFirstParamPaste, 217999)) return doc != nullptr;
        return true;
    }
    switch (CommandGroupOf(id)) {
    case cgFile:
        if (FileCommandNeedsNoDoc(id)) return true;
        if (id == cmFileSave) return doc && doc->NeedsSaving();
        if (id == cmFileSaveAll) return AnyDocNeedsSaving();
        if (id == cmFileExit) return !g_hooks.MainFormEnabled || g_hooks.MainFormEnabled();
        return doc != nullptr;
    case cgEdit:
        // Commands whose dialog or service is not there yet stay disabled.
        if (IsServiceCommand(id)) return HasEditCommandService(id) && (doc || id == 5105 || id == 5215);
        if (id >= cmBrowseKindFirst && id < cmBrowseKindFirst + BrowseKindCount)
            return BrowseKindAvailable(id - cmBrowseKindFirst);
        switch (id) {
        case 3485: case 3486: case 5105: case 5215: return true;
        case cmEditUndo: case cmEditUndoAll: return doc && CanUndo(*doc);
        case cmEditRedo: case cmEditRedoAll: return doc && CanRedo(*doc);
        case cmEditCopy: case cmEditCopyAsHtml: case cmEditCut: return doc && HasSelection(*doc);
        case cmEditPasteSpecial: return doc && g_hooks.PasteSpecialDialog && PasteEnabled();
        case cmEditPaste: case cmEditPasteAsEnvironment: return doc && PasteEnabled();
        default: return doc != nullptr;
        }
    case cgView:
        if (id == 1310 || id == cmViewToolbarOptions || id == 6400 || id == cmViewFullScreen) return true;
        return doc != nullptr;
    case cgWindow:
        if (InRange(id, cmWindowActivate1, cmWindowActivate9))
            return int32_t(GetDocDispatcher().Docs.size()) > id - cmWindowActivate1;
        if (id == cmWindowSideBySide) return GetDocDispatcher().Docs.size() > 1;
        return doc != nullptr;
    case cgHelp:
    case cgNone:
        return true;
    default:
        return doc != nullptr;
    }
}

// ---- The one instance ----------------------------------------------------------------

TCommandManager& GetCommandManager() {
    static TCommandManager manager;
    return manager;
}

void InstallCommandManager() {
    SetClipboardMessageSink([](platform::ui::Message& m) { return GetCommandManager().HandleClipboardMessage(m); });
}
