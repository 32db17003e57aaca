// The command manager: the frame every command runs in (caret pop-ups
// closed, the enabling test, the Click-and-Type flag, the group by range,
// the activity mark and the drop-downs closed afterwards), the target
// document, and the clipboard messages of the command windows.
#include "app/core/Command.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "app/core/CommandDialogs.h"
#include "app/core/FormatBrush.h"
#include "app/core/Shell.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Par.h"
#include "document/undo/Operation.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjects.h"
#include "editing/lists/ListNumbering.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"

namespace {

// The state below is shared by the whole program. Hooks may be empty, so each one is tested before
// it is called.
TCommandHooks g_hooks;
TPasteTest g_pasteTest;
// The registered ranges by (first, last) id.
std::map<std::pair<int32_t, int32_t>, TCommandEnabledTest> g_ranges;
// Check tests by command id; GetCheckState asks them before its own rules.
std::map<int32_t, std::function<bool()>> g_checks;
// Asked just before a command would run; when it returns true the command counts as handled and
// its group is not called.
TCommandSpy g_spy;
// Told of each id given to Execute, before the enabling test, so it also sees commands that are
// then refused. ExecuteWithParam does not call it.
TCommandObserver g_observer;
// In milliseconds of ActivityClockNow; 0 until the first MarkActivity.
int64_t g_lastActivity = 0;

// Both ends belong to the range.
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
    // The second range runs from the first paragraph id to the last object id, so it takes in
    // whatever ids lie between the two groups as well.
    if (id < cmFirstParam) return InRange(id, cmFirstEdit, cmLastEdit) || InRange(id, cmFirstParagraph, cmLastObject);
    // Zoom and favorites leave it; the font and style parameter commands
    // (with the block after them) end it.
    return InRange(id, cmFirstParamPaste, cmLastParamPaste) || InRange(id, cmFirstParamStyle, 217999);
}

} // namespace

// The first matching range wins. For an id in none of them the answer is cgNone, and both Execute
// functions then run nothing.
TCommandGroup CommandGroupOf(int32_t id) {
    for (const TRange& r : PlainRanges)
        if (InRange(id, r.First, r.Last)) return r.Group;
    return cgNone;
}

// Replaces the whole set, not single hooks. To change one, start from a copy of CommandHooks(), as
// otherwise the others are lost; the returned old set lets a caller restore it.
TCommandHooks SetCommandHooks(TCommandHooks hooks) {
    TCommandHooks old = std::move(g_hooks);
    g_hooks = std::move(hooks);
    return old;
}
const TCommandHooks& CommandHooks() { return g_hooks; }

// Registering the same pair again replaces its test. Ranges that overlap but differ in an end are
// kept side by side, and IsEnabled asks them in order of first id, then last id.
void RegisterCommandRange(int32_t first, int32_t last, TCommandEnabledTest enabled) {
    g_ranges[{first, last}] = std::move(enabled);
}

void RegisterCommandCheck(int32_t id, std::function<bool()> checked) { g_checks[id] = std::move(checked); }

void SetPasteTest(TPasteTest test) { g_pasteTest = std::move(test); }

// Returns the observer it replaces, so that a temporary one can put it back.
TCommandObserver SetCommandObserver(TCommandObserver observer) {
    TCommandObserver old = std::move(g_observer);
    g_observer = std::move(observer);
    return old;
}

TCommandSpy SetCommandSpy(TCommandSpy spy) {
    TCommandSpy old = std::move(g_spy);
    g_spy = std::move(spy);
    return old;
}

// The steady clock does not jump when the system time is set, but its values mean something only
// when compared with each other.
int64_t ActivityClockNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
void MarkActivity() { g_lastActivity = ActivityClockNow(); }
int64_t LastActivityTime() { return g_lastActivity; }

// ---- TCommandManager ---------------------------------------------------------------

TCommandManager::TCommandManager() : SavedPlacements(std::make_unique<TMemory>()) {}
TCommandManager::~TCommandManager() = default;

// A document set in FTargetDoc goes before the active one. The result is null when there is
// neither, so callers have to test it.
TDoc* TCommandManager::TargetDoc() const { return FTargetDoc ? FTargetDoc : Shell().ActiveDoc(); }

// FTargetDoc is a plain pointer, so this has to be called before that document is destroyed.
// Afterwards commands go to the active document again.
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

// Runs a command without a parameter. The pop-ups are closed and AfterCommand runs even when the
// command is refused, so a refused command still counts as activity. An id from cmFirstParam up
// gets the group cgNone here and runs nothing; it belongs to ExecuteWithParam.
void TCommandManager::Execute(int32_t id) {
    if (g_observer) g_observer(id);
    if (g_hooks.HideCaretPopups) g_hooks.HideCaretPopups();
    if (IsEnabled(id)) {
        // Cleared before the command runs, so that a flag the command itself sets is not wiped out
        // afterwards.
        if (TDoc* doc = TargetDoc(); doc && id < cmFirstParam && ClearsClickAndType(id))
            doc->SetFlag(dfClickAndType, false);
        const TCommandGroup group = id < cmFirstParam ? CommandGroupOf(id) : cgNone;
        // The spy is asked only for an id that has a group, and gets a null parameter here.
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

// The counterpart of Execute for ids from cmFirstParam up; a lower id runs nothing. The parameter
// is passed on as an untyped pointer, so the caller must give the type that the id's worker reads.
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

// Turns the window messages for cut, copy, paste and clear into commands. A message it knows is
// reported as handled even when the command was disabled, because Execute gives no answer; other
// messages are left untouched for the caller.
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
// Each group's rules by id; an id without a rule of its own is enabled
// exactly when there is a document. Nothing is cached but the clipboard
// answer, so every call reflects the state as it is now. A command whose
// dialog or worker is not in the program (CommandHasWorker) is refused too.

namespace {

// The value of PointerTool() while the format brush is in use; many formatting commands are
// refused during that time.
constexpr int32_t kFormatBrushTool = 2;
constexpr uint8_t kSectionBreakChar = 3;  // in a paragraph's plain buffer

// Null entries in the document list are passed over.
bool AnyDocNeedsSaving() {
    const auto& docs = Shell().Docs();
    return std::any_of(docs.begin(), docs.end(), [](const TDoc* d) { return d && d->NeedsSaving(); });
}

// Time or typing has been counted for the document's writing speed.
bool HasWritingData(const TDoc& doc) {
    const TEditStatistics& stats = EditStatisticsOf(doc);
    return stats.EditingTime != 0 || stats.TypedCharCount != 0;
}

// The pointer tool the tool commands keep, unless a window answers for it.
int32_t PointerTool() { return g_hooks.PointerTool ? g_hooks.PointerTool() : FormatBrush().Tool; }
bool BrushActive() { return PointerTool() == kFormatBrushTool; }
// A null EditedHeaderFooter means that the caret works in the main text or a note.
bool EditsHeaderFooter(const TDoc& doc) { return doc.EditedHeaderFooter != nullptr; }
bool InPreview(const TDoc& doc) { return doc.PrintPreview != 0; }
bool PrintLayout(const TDoc& doc) { return doc.ViewMode == vmPrintLayout; }

bool IsOneOf(int32_t id, std::initializer_list<int32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Without the hook the program counts as not in full-screen mode, so ShownInFullScreen then hides
// nothing.
bool FullScreen() { return CommandDialogs().FullScreenOn && CommandDialogs().FullScreenOn(); }
// Full-screen mode hides the screen elements whose bit of FS_GUI is clear,
// and their commands with them.
bool ShownInFullScreen(uint8_t bit) { return !FullScreen() || (Options.View.FS_GUI & bit) != 0; }
// The bits of FS_GUI. With FS_GUI at 0x42, full-screen mode keeps the commands of the toolbars
// (0x2) and the status bar (0x40), while those of the rulers (0x4) are refused.
constexpr uint8_t kFsToolbars = 0x2, kFsRulers = 0x4, kFsScrollBars = 0x8, kFsControlBoard = 0x10,
                  kFsDocumentBar = 0x20, kFsStatusBar = 0x40;

// File, options and tools (100-2999).
bool FileEnabled(int32_t id, TDoc* doc) {
    // These work without a document, so they are answered before the switch, whose default asks
    // for one.
    if (IsOneOf(id, {cmFileNew, cmFileNewFromTemplate, cmFileOpen, cmFileViewBackups, cmFileBackupOptions,
                     cmFileDocumentTemplates, cmFileBatchConversion, cmRecentRemoveObsolete, cmRecentRemoveAll,
                     cmInsertFileHistoryRemoveObsolete, cmInsertFileHistoryRemoveAll, cmOpenHistoryRemoveObsolete,
                     cmOpenHistoryRemoveAll, cmToolsMenus, cmToolsFileAssociations, cmToolsInstallPortable,
                     cmToolsEnvelopes, cmFileFavoritesMenu, cmFileFavoritesList, cmFavoritesAdd,
                     cmFavoritesOrganize}) ||
        InRange(id, cmToolsOptions, cmToolsStatusBar) || InRange(id, 1000, 1099) ||
        InRange(id, cmFileProjectMenu, cmProjectOpen))
        return true;
    switch (id) {
    case cmFileSave: return doc && doc->NeedsSaving();
    case cmFileSaveAll: return AnyDocNeedsSaving();
    // Exit is refused while the hook reports the main form as disabled; without a hook it is
    // available.
    case cmFileExit: return !g_hooks.MainFormEnabled || g_hooks.MainFormEnabled();
    case cmToolsFormatPicker: return !BrushActive();
    case cmSpellNoSuggestions: case cmSpellNoSpellchecker: return false;
    case cmSpellAddToDictionary: {
        const auto& misspelled = CommandDialogs().WordAtCaretMisspelled;
        return doc && misspelled && misspelled(*doc);
    }
    // Bit 0x80 is spelling as you type, without which there is nothing to underline. The command's
    // own on/off state is bit 0x100, read in GetCheckState.
    case cmUnderlineMisspellings: return (Options.Flags2 & 0x80) != 0;
    // Word completion learns words of one language only.
    case cmToolsAddToWordCompletion:
        // NotSet in the selection's format means that the selected text has more than one
        // language.
        return doc && HasSelection(*doc) && SelectionStateOf(*doc).SelCharFormat[caLanguage] != NotSet;
    case cmToolsNextMisspelling: return doc && !InPreview(*doc);
    // No outside thesaurus on this system.
    case cmToolsThesaurus: return false;
    case cmResetWritingData: return doc && HasWritingData(*doc);
    case cmResetAllWritingData: {
        // Either stored writing data or counts in an open document are enough to have something to
        // reset.
        if (!OptionsHolder().WritingData.empty()) return true;
        const auto& docs = Shell().Docs();
        return std::any_of(docs.begin(), docs.end(), [](const TDoc* d) { return HasWritingData(*d); });
    }
    default: return doc != nullptr;
    }
}

// Edit and insert (3000-5999).
bool EditEnabled(TCommandManager& m, int32_t id, TDoc* doc) {
    if (IsOneOf(id, {cmRareviVizeCollects, cmRareviVizeCollectsPlainText, cmEditAddressBooks, cmClipLibraryOptions}))
        return true;
    if (!doc) return false;
    switch (id) {
    case cmEditInsertPageBreak: case cmEditInsertColumnBreak: case cmEditInsertSectionContinuous:
    case cmEditInsertSectionNextPage: case cmEditInsertSectionEvenPage: case cmEditInsertSectionOddPage:
    case cmEditSelectPage: case cmEditSelectSection: case cmTocInsert: case cmTocUpdateAll: case cmTocUpdatePageNumbers:
        // Breaks, page and section selection and the table of contents belong to the main text, so
        // both a header or footer being edited and a caret in a note rule them out.
        return !EditsHeaderFooter(*doc) && !InNoteStory(*doc);
    case cmNoteInsertFootnote: case cmNoteInsertEndnote: return doc->StoryOf(doc->Caret.Par) != stHeadersFooters;
    case cmEditCopy: case cmEditCopyAsHtml: case cmEditCut: case cmClipLibraryAdd: return HasSelection(*doc);
    // Goes through the manager because it keeps the remembered clipboard answer.
    case cmEditPaste: case cmEditPasteAsEnvironment: return m.PasteEnabled();
    case cmEditPasteSpecial: return g_hooks.PasteSpecialDialog && m.PasteEnabled();
    // Both halves must be available. Asking through IsEnabled applies the worker test and any
    // registered range to each half too.
    case cmEditPasteAllFormatting: return m.IsEnabled(cmParPasteFormat) && m.IsEnabled(cmFontPasteFormat);
    case cmEditSaveSelectionAs: return !EditsHeaderFooter(*doc) && HasSelection(*doc);
    case cmEditSavePictureAs: {
        std::vector<TSelectedObject> objects;
        // The answer is the return value; the list is there because the call fills one.
        return SelectedObjects(*doc, &objects);
    }
    case cmEditUndo: case cmEditUndoAll: return CanUndo(*doc);
    case cmEditRedo: case cmEditRedoAll: return CanRedo(*doc);
    case cmEditPreviousBrowseObject: case cmEditNextBrowseObject:
        return !(doc->ViewMode == vmDraft && Options.Internal.NavObjType == 4);
    case cmBookmarkNew: case cmNoteOptions: return !EditsHeaderFooter(*doc);
    case cmBookmarkPrevious: case cmBookmarkNext: return !EditsHeaderFooter(*doc) && !doc->Bookmarks.empty();
    // With several links selected it would be unclear which one to edit or open.
    case cmHyperlinkEdit: case cmHyperlinkOpen: return SelectedHyperlinks(*doc).size() == 1;
    case cmHyperlinkBack: return CanGoBackInLinkHistory(*doc);
    case cmHyperlinkForward: return CanGoForwardInLinkHistory(*doc);
    case cmHyperlinkConvertToUrl: {
        const std::vector<TField*> links = SelectedHyperlinks(*doc);
        return std::any_of(links.begin(), links.end(), [doc](const TField* f) { return HyperlinkShowsOtherText(*doc, *f); });
    }
    case cmBookmarkGoTo: case cmBookmarkRename: case cmBookmarkDelete: case cmBookmarkSortByName:
    case cmBookmarkSortByLocation: case cmBookmarkLinkSelection:
        return !doc->Bookmarks.empty();
    default: return true;
    }
}

// The view elements kept for the current mode.
const TViewFlags& ViewFlagsOf(const TDoc* doc) {
    // Print preview and editing keep separate view flags. Without a document the editing ones
    // apply.
    const TOptionsHolderSettings& s = OptionsHolder().Settings;
    return doc && InPreview(*doc) ? s.PreviewViewFlags : s.EditViewFlags;
}

// View (6000-8999).
bool ViewEnabled(int32_t id, TDoc* doc) {
    if (IsOneOf(id, {cmFileProjectMenu, cmViewToolbarOptions, cmViewRareviVize, cmViewFullScreen})) return true;
    // The toolbar commands look at the active document, while the other rules here use the target
    // document, which may be another one.
    const TDoc* active = Shell().ActiveDoc();
    switch (id) {
    case cmToolbarStandard: case cmToolbarFormatting: case cmToolbarExtended: case cmViewCustomizeToolbars:
    case cmViewSwitchToolbars:
        return ShownInFullScreen(kFsToolbars) && !(active && InPreview(*active));
    case cmToolbarLargeButtons: case cmToolbarDropDownMenus: case cmToolbarComboBoxHints:
        return ShownInFullScreen(kFsToolbars);
    case cmViewSpecialSymbols: return doc && !InPreview(*doc);
    case cmViewMarginBorders: return doc && PrintLayout(*doc) && !InPreview(*doc);
    case cmViewRuler: return doc && ShownInFullScreen(kFsRulers);
    case cmViewVerticalRuler: return doc && ShownInFullScreen(kFsRulers) && PrintLayout(*doc);
    case cmViewHorizontalScrollBar:
        // The bar is refused where the view fits its width to the window: zoom to page width or
        // text width, and draft view wrapped to the window.
        return doc && ShownInFullScreen(kFsScrollBars) && doc->ZoomMode != zmPageWidth &&
               doc->ZoomMode != zmTextWidth && !(doc->ViewMode == vmDraft && Options.View.Draft_WrapToWnd);
    case cmViewVerticalScrollBar: return doc && ShownInFullScreen(kFsScrollBars);
    case cmViewDocumentBar: return doc && ShownInFullScreen(kFsDocumentBar);
    case cmViewStatusBar: return doc && ShownInFullScreen(kFsStatusBar);
    case cmZoomPageWidth: case cmZoomWholePage: case cmZoomTwoPages: return doc && PrintLayout(*doc);
    case cmZoomTextWidth: return doc && !(doc->ViewMode == vmDraft && Options.View.Draft_WrapToWnd);
    case cmViewControlBoard: return doc && !InPreview(*doc) && ShownInFullScreen(kFsControlBoard);
    case cmViewHideMainText: case cmHeaderFooterSameAsPrevious: case cmHeaderFooterSwitch:
    case cmHeaderFooterShowPrevious: case cmHeaderFooterShowNext:
        return doc && EditsHeaderFooter(*doc);
    case cmViewDraft: case cmViewPrintLayout: case cmViewHideWhiteSpace: return doc && !InPreview(*doc);
    default: return doc != nullptr;
    }
}

// The format names one list (not mixed, not none).
bool HasOneList(const TParFormat& par) { return par[paList] != NotSet && par[paList] != 0; }

bool ParagraphEnabled(int32_t id, TDoc* doc) {
    if (!doc) return false;
    // These would change the selection directly, so they are refused while the brush is the
    // pointer tool, before the selection's format is read.
    if (IsOneOf(id, {cmParIncreaseIndent, cmParDecreaseIndent, cmParIncreaseOutdent, cmParDecreaseOutdent,
                     cmParToggleSpaceBefore, cmParToggleSpaceAfter, cmParToggleSpaceBeforeAfter, cmParResetFormat,
                     cmParStyleDialog, cmParUpdateStyle, cmParListDialog, cmListBullets, cmListNumbering,
                     cmListOutline}))
        return !BrushActive();
    const TParFormat& par = SelectionStateOf(*doc).SelParFormat;
    switch (id) {
    case cmParPasteFormat: return TParFormatClipboard.Filled;
    case cmListSelectWhole: case cmListConvertToManual: return par[paList] != NotSet && par[paList] != 0;
    case cmListSelectLevel: {
        // HasOneList keeps a mixed or missing list from being looked up. Kind 2 is the kind
        // GetCheckState shows as an outline list, and the level has to be the same across the
        // selection.
        const TAutoList* list = HasOneList(par) ? ListOfHandle(*doc, par[paList]) : nullptr;
        return list && list->Kind() == 2 && par[paListLevel] != NotSet;
    }
    // Bullet symbol, bullet picture, picture to the clipboard: whole list
    // items of one list and one bullet level are selected.
    case cmListBulletSymbol: case cmListBulletPicture: case cmListBulletPictureToClipboard: {
        // A mixed level is refused first, because the level is used below to look into the list.
        if (!doc->Flag(dfListItemsSelected) || par[paListLevel] == NotSet) return false;
        const TAutoList* list = HasOneList(par) ? ListOfHandle(*doc, par[paList]) : nullptr;
        if (!list || !list->LevelIsBullet(par[paListLevel])) return false;
        // The symbol and picture commands need no more than a bullet level; copying the picture
        // also needs the level to have one.
        return id != cmListBulletPictureToClipboard || list->Level(par[paListLevel]).PictureBullet != nullptr;
    }
    case cmListEditFormat: case cmListRemoveBullets: return doc->Flag(dfListItemsSelected) != 0;
    default: return true;
    }
}

bool FontEnabled(int32_t id, TDoc* doc) {
    // The language history is not part of a document, so this comes before the document test.
    if (id == cmFontClearLanguageHistory) return true;
    if (!doc) return false;
    if (IsOneOf(id, {cmFontUnderlineColor, cmFontShrink, cmFontGrow, cmFontShrinkToPredefined, cmFontGrowToPredefined,
                     cmFontScaling, cmFontResetFormat, cmFontCompress, cmFontExpand, cmFontOffsetUp, cmFontOffsetDown}))
        return !BrushActive();
    // The page count depends on the page layout of the main text, hence print layout and no header
    // or footer being edited.
    if (id == cmFontShrinkPageCount) return !EditsHeaderFooter(*doc) && PrintLayout(*doc);
    // Asks for the character half of the brush. The paragraph half is TParFormatClipboard.Filled,
    // and cmEditPasteAllFormatting needs both.
    if (id == cmFontPasteFormat) return FormatBrush().CharFilled;
    return true;
}

// Some selected picture has more colours than 2^bits.
bool SelectionHasMoreColoursThan(const TDoc& doc, int bits) {
    std::vector<TSelectedObject> objects;
    // The result is not needed: with no objects the list stays empty and the answer is false.
    SelectedObjects(doc, &objects);
    for (const TSelectedObject& o : objects)
        if (auto* picture = dynamic_cast<TDocPicture*>(o.Object); picture && picture->Image)
            if (picture->Image->ColorCount() > (1 << bits)) return true;
    return false;
}

// Without the hook the count is 0, which fails the tests for more than one style below.
int32_t PaletteStyleCount() {
    const auto& count = CommandDialogs().FormatPaletteStyleCount;
    return count ? count() : 0;
}

bool ObjectEnabled(int32_t id, TDoc* doc) {
    // The palette commands are answered before the document test. Most of them are refused while
    // the brush is active, but cmPaletteApply is not, since it is the command shown as checked
    // during that time.
    if (id == cmPaletteAddFormat) return !BrushActive();
    // The Format Palette's commands need no document.
    if (id == cmPaletteEditFormat || id == cmPaletteDeleteFormat || (id >= 15811 && id <= 15814))
        return !BrushActive() && PaletteStyleCount() > 1;
    if (id == cmPaletteRestoreDefault) {
        const auto& modified = CommandDialogs().FormatPaletteModified;
        return !BrushActive() && modified && modified();
    }
    if (id == cmPaletteApply) return PaletteStyleCount() > 1;
    if (!doc) return false;
    // The offset gives the bits per pixel: 15050 asks for more than 2 colours (1 bit), 15057 for
    // more than 256 (8 bits).
    if (InRange(id, 15050, 15057)) return SelectionHasMoreColoursThan(*doc, id - 15049);
    switch (id) {
    case cmObjectPicture: {
        std::vector<TSelectedObject> objects;
        return SelectedObjects(*doc, &objects);
    }
    case cmObjectApplyTemplate: case cmObjectColumns: return !EditsHeaderFooter(*doc);
    case cmSectionBreakContinuous: case cmSectionBreakNextPage: case cmSectionBreakEvenPage:
    case cmSectionBreakOddPage: {
        // The caret's paragraph ends its section with a break.
        const TPar* par = doc->Par(doc->Caret.Par);
        // The size and data tests must come first, because the line below reads the last character
        // at Size - 1.
        if (EditsHeaderFooter(*doc) || !par || par->Text.Size <= 0 || !par->Text.Data) return false;
        return par->Text.Data[par->Text.Size - 1] == kSectionBreakChar;
    }
    default: return true;
    }
}

bool WindowEnabled(int32_t id, TDoc* doc) {
    const size_t open = Shell().Docs().size();
    // With three documents open, the offsets 0 to 2 are enabled and the fourth command is refused.
    if (InRange(id, cmWindowActivate1, cmWindowActivate9)) return int32_t(open) > id - cmWindowActivate1;
    if (id == cmWindowSideBySide) return open > 1;
    // Enabled while at least one document window is not minimized yet. Without a document the test
    // is skipped and the last line refuses the command.
    if (id == cmWindowMinimizeAll && doc) {
        const auto& docs = Shell().Docs();
        return std::any_of(docs.begin(), docs.end(), [](const TDoc* d) {
            // The cast gives null for a document without a window of this class; such a document
            // does not count.
            const auto* window = dynamic_cast<const platform::ui::Form*>(d->Form);
            return window && window->GetWindowState() != platform::ui::wsMinimized;
        });
    }
    if (InRange(id, cmWindowNormal, cmWindowMaximize) && doc) {
        const auto* window = dynamic_cast<const platform::ui::Form*>(doc->Form);
        // The states are numbered like the offsets from cmWindowNormal: 0 normal, 1 minimized, 2
        // maximized, and -1 for no window. A maximized window thus refuses the command at offset 2
        // and accepts the other two; -1 refuses them all.
        const int32_t state = !window ? -1
                              : window->GetWindowState() == platform::ui::wsMinimized ? 1
                              : window->GetWindowState() == platform::ui::wsMaximized ? 2
                                                                                       : 0;
        return state >= 0 && state != id - cmWindowNormal;
    }
    return doc != nullptr;
}

// The clipboard's change count at the last paste test.
uint32_t g_seenClipboardChange = 0;

} // namespace

// Tells whether there is something to paste. The clipboard is tested again only when its change
// count moved or the stale flag is set; otherwise the remembered answer serves, which keeps
// repeated enabling tests cheap.
bool TCommandManager::PasteEnabled() {
    // A drop pastes what it carries, whatever the clipboard holds.
    if (g_pasteTest.ReadingDrag && g_pasteTest.ReadingDrag()) return true;
    // Read before the clipboard is tested, so a change that happens during the test shows as a new
    // count at the next call.
    const uint32_t change = platform::ClipboardChangeCount();
    if (change != g_seenClipboardChange) Flags |= cfClipboardStale;
    if (Flags & cfClipboardStale) {
        // A clipboard another program holds open keeps the old answer
        // until it can be read.
        if (const std::optional<bool> pasteable = g_pasteTest.Pasteable ? g_pasteTest.Pasteable() : std::nullopt) {
            // The answer, the flag and the seen count change together, and only after a successful
            // read. With no answer the flag stays set and the next call tries again.
            ClipboardHasContent = *pasteable;
            Flags &= ~uint32_t(cfClipboardStale);
            g_seenClipboardChange = change;
        }
    }
    return ClipboardHasContent;
}

// Decides in a fixed order: a missing worker refuses at once, parameter commands follow their own
// short rules, then the registered ranges are asked, and last the rules of the command's group. It
// may be called from those rules again, as cmEditPasteAllFormatting does.
bool TCommandManager::IsEnabled(int32_t id) {
    TDoc* doc = TargetDoc();
    // An id no group runs is no command: offering it enabled would promise
    // something that never happens.
    if (!CommandHasWorker(id)) return false;
    if (id >= cmFirstParam) {
        // Follows the plain paste command, and so the clipboard.
        if (id == cmParamPasteFormat) return IsEnabled(cmEditPaste);
        // Ids from the first paste to the last font parameter command need a document; other
        // parameter ids do not.
        if (InRange(id, cmFirstParamPaste, cmLastParamFont)) return doc != nullptr;
        return true;
    }
    // A registered test goes before the built-in rules. One that returns no value leaves the
    // decision to the next matching range and finally to the group.
    for (const auto& [range, enabled] : g_ranges)
        if (InRange(id, range.first, range.second) && enabled)
            if (const std::optional<bool> answer = enabled(id, doc)) return *answer;
    switch (CommandGroupOf(id)) {
    case cgFile: return FileEnabled(id, doc);
    case cgEdit: return EditEnabled(*this, id, doc);
    case cgView: return ViewEnabled(id, doc);
    case cgParagraph: return ParagraphEnabled(id, doc);
    case cgFont: return FontEnabled(id, doc);
    case cgObject: return ObjectEnabled(id, doc);
    case cgWindow: return WindowEnabled(id, doc);
    case cgHelp:
    case cgNone:
    default:
        return true;
    }
}

namespace {

// 2 when the word is mixed, else 0 when the test holds, else 1.
int32_t MixedOrOn(int32_t word, bool on) { return word == NotSet ? 2 : on ? 0 : 1; }

// The id must lie between cmFontUnderline and cmFontDoubleWaveUnderline, which the caller tests,
// because the offset is used unchecked as an index. Offset 5, for example, gives underline value
// 9. A new command in that range needs its entry here.
int32_t UnderlineOfCommand(int32_t id) {
    static constexpr int32_t kinds[] = {1, 2, 3, 4, 7, 9, 11, 39, 43};
    return kinds[id - cmFontUnderline];
}

} // namespace

// Returns 0 for checked, 1 for unchecked and 2 for mixed. Apart from the section breaks it does
// not ask whether the command is enabled, so a disabled command can still show as checked.
int32_t TCommandManager::GetCheckState(int32_t id) {
    TDoc* doc = TargetDoc();
    TCharFormat chars;
    TParFormat pars;
    if (doc) {
        chars = SelectionStateOf(*doc).SelCharFormat;
        pars = SelectionStateOf(*doc).SelParFormat;
    } else {
        // Gives the format words a defined value without a document; StateOf and the cases below
        // then answer 1 before NotSet could be taken for mixed.
        std::fill(std::begin(chars.Values), std::end(chars.Values), NotSet);
        std::fill(std::begin(pars.Values), std::end(pars.Values), NotSet);
    }
    const TViewFlags& view = ViewFlagsOf(doc);
    auto on = [](bool v) { return v ? 0 : 1; };
    // A registered check replaces the built-in rule and can say checked or unchecked, but not
    // mixed.
    if (const auto check = g_checks.find(id); check != g_checks.end() && check->second) return on(check->second());
    // Without a document the format buttons show unchecked, not mixed.
    auto StateOf = [doc](int32_t word, bool v) { return doc ? MixedOrOn(word, v) : 1; };
    // Here and in the ranges below, the offset from the first id is the stored option value, so
    // the ids have to keep the order of those values.
    if (InRange(id, cmToolsNormalPointer, cmToolsFormatPicker)) return on(PointerTool() == id - cmToolsNormalPointer);
    if (InRange(id, cmBrowseKindFirst, cmBrowseKindLast))
        return on(Options.Internal.NavObjType == id - cmBrowseKindFirst);
    if (InRange(id, 6120, 6125)) return on(Options.View.DocBarAlign == id - 6120);
    if (InRange(id, cmDocMapLevel1Only, cmDocMapAllLevels))
        return on(Options.View.DocMap_Lvls == id - cmDocMapLevel1Only);
    if (InRange(id, cmDocMapFontLargest, cmDocMapFontSmallest))
        return on(Options.View.DocMap_FntSize == id - cmDocMapFontLargest);
    if (InRange(id, cmParAlignLeft, cmParAlignJustify))
        return StateOf(pars[paAlignment], pars[paAlignment] == id - cmParAlignLeft);
    if (InRange(id, cmParKeepWithNext, cmParWidowControl)) {
        // The paragraph attributes from paKeepWithNext on must stand in the same order as their
        // commands.
        const int32_t word = pars[paKeepWithNext + (id - cmParKeepWithNext)];
        return StateOf(word, word != 0);
    }
    if (InRange(id, cmFontUnderline, cmFontDoubleWaveUnderline))
        return StateOf(chars[caUnderline], chars[caUnderline] == UnderlineOfCommand(id));
    switch (id) {
    case cmFilePrintPreview: return on(doc && InPreview(*doc));
    case cmSpellAsYouType: return on(Options.Flags2 & 0x80);
    case cmToolsAutoHyphenate: return on(doc && doc->AutoHyphenate);
    case cmUnderlineMisspellings: return on(Options.Flags2 & 0x100);
    case cmBookmarkSortByName: case cmBookmarkSortByLocation:
        return on(Options.Internal.BkmkSort == id - cmBookmarkSortByName);
    case cmToolbarStandard: case cmToolbarFormatting: case cmToolbarExtended: case cmToolbarLargeButtons:
    case cmToolbarDropDownMenus: case cmToolbarComboBoxHints: {
        const auto& state = CommandDialogs().ToolbarOptionState;
        // The hook's answer is already a check state, so it is passed on without on().
        return state ? state(id) : 1;
    }
    case cmViewSpecialSymbols: return on(Options.View.SpecSymbols);
    case cmViewMarginBorders: return on(Options.View.MarginBorders);
    case cmViewRuler: return on(view.Ruler);
    case cmViewVerticalRuler: return on(view.VerRuler);
    // ScrollBars is 1 for the horizontal bar, 2 for the vertical one and 3 for both.
    case cmViewHorizontalScrollBar: return on(view.ScrollBars == 1 || view.ScrollBars == 3);
    case cmViewVerticalScrollBar: return on(view.ScrollBars == 2 || view.ScrollBars == 3);
    case cmViewDocumentBar: return on(Options.View.DocBar);
    case cmDocBarFlatButtons: return on(Options.View.FlatDocBar);
    case cmDocBarFileExtensions: return on(Options.View.DocBarFileExts);
    case cmViewStatusBar: return on(view.StatusBar);
    case cmViewControlBoard: return on(Options.View.ControlBoard);
    case cmViewHideWhiteSpace: return on(Options.View.HideWhiteSpace);
    case cmViewFullScreen: return on(FullScreen());
    case cmZoomPageWidth: return on(doc && doc->ZoomMode == zmPageWidth);
    case cmZoomTextWidth: return on(doc && doc->ZoomMode == zmTextWidth);
    case cmZoomWholePage: return on(doc && doc->ZoomMode == zmWholePage);
    case cmZoomTwoPages: return on(doc && doc->ZoomMode == zmTwoPages);
    // A fitted zoom that happens to come out at 100 % does not check this, since its mode is not
    // zmFixed.
    case cmZoom100: return on(doc && doc->ZoomMode == zmFixed && doc->Zoom == 100);
    case cmViewHeaderFooter: return on(doc && EditsHeaderFooter(*doc));
    case cmViewHideMainText: return on(doc && doc->HideMainText);
    case cmViewDraft: return on(doc && doc->ViewMode == vmDraft);
    case cmViewPrintLayout: return on(doc && doc->ViewMode == vmPrintLayout);
    case cmParSingleSpacing: case cmParOneAndHalfSpacing: case cmParDoubleSpacing: {
        if (!doc) return 1;
        // One mixed word is enough to make the spacing mixed.
        if (pars[paLineSpacing] == NotSet || pars[paLineSpacingMultiple] == NotSet) return 2;
        // A single line is 240, so one and a half is 360 and double 480. The value counts as such
        // only when the multiple flag is 1; a spacing of 240 without it checks none of the three.
        const int32_t want = id == cmParSingleSpacing ? 240 : id == cmParOneAndHalfSpacing ? 360 : 480;
        return on(pars[paLineSpacingMultiple] == 1 && pars[paLineSpacing] == want);
    }
    case cmListBullets: case cmListNumbering: case cmListOutline: {
        if (!doc) return 1;
        // A mixed list is answered before the lookup, so NotSet is never used as a handle. No
        // list, or a handle that finds none, shows as unchecked.
        if (pars[paList] == NotSet) return 2;
        const TAutoList* list = pars[paList] != 0 ? ListOfHandle(*doc, pars[paList]) : nullptr;
        if (!list) return 1;
        // The outline button depends on the list alone. It is answered before the level test, so a
        // selection across several levels still shows it checked; bullets and numbering show mixed
        // there.
        if (id == cmListOutline) return on(list->Kind() == 2);
        if (pars[paListLevel] == NotSet) return 2;
        return on(id == cmListBullets ? list->LevelIsBullet(pars[paListLevel])
                                      : list->LevelIsNumbered(pars[paListLevel]));
    }
    case cmFontBold: return StateOf(chars[caBold], chars[caBold] != 0);
    case cmFontItalic: return StateOf(chars[caItalic], chars[caItalic] != 0);
    case cmFontStrikeout: return StateOf(chars[caStrike], chars[caStrike] != 0);
    case cmFontDoubleStrikeout: return StateOf(chars[caDoubleStrike], chars[caDoubleStrike] != 0);
    case cmFontSmallCaps: return StateOf(chars[caSmallCaps], chars[caSmallCaps] != 0);
    case cmFontAllCaps: return StateOf(chars[caAllCaps], chars[caAllCaps] != 0);
    case cmFontShadow: return StateOf(chars[caShadow], chars[caShadow] != 0);
    // Superscript (1) and subscript (2) are values of one attribute, so the two cannot be checked
    // together.
    case cmFontSuperscript: return StateOf(chars[caVertPos], chars[caVertPos] == 1);
    case cmFontSubscript: return StateOf(chars[caVertPos], chars[caVertPos] == 2);
    case cmPaletteApply: return on(BrushActive());
    case cmSectionBreakContinuous: case cmSectionBreakNextPage: case cmSectionBreakEvenPage:
    case cmSectionBreakOddPage: {
        // The break that ends the caret's paragraph, when it has that kind.
        if (!doc || !IsEnabled(id)) return 1;
        // Brings the sections up to date before one is looked up by paragraph.
        doc->UpdateSections();
        const TSection* section = doc->SectionOf(doc->Caret.Par);
        // The caret's paragraph must be the last of its section, and the kind of break is the
        // offset from cmSectionBreakContinuous.
        return on(section && section->LastPar == doc->Caret.Par &&
                  section->Format.BreakKind == id - cmSectionBreakContinuous);
    }
    case cmSideBySideSyncScroll: return on(Options.Internal.SideBySide_SyncScroll);
    case cmSideBySideHorizontal: case cmSideBySideVertical:
        return on(int32_t(Options.Internal.SideBySide_Orientation) == id - cmSideBySideHorizontal);
    // Commands without a state of their own are simply unchecked.
    default: return 1;
    }
}

// Mixed (2) counts as not checked; use GetCheckState where the difference matters.
bool TCommandManager::IsChecked(int32_t id) { return GetCheckState(id) == 0; }

// ---- The one instance ----------------------------------------------------------------

TCommandManager& GetCommandManager() {
    // Created at the first call and shared from then on, so the target document and the clipboard
    // answer are the same for all callers.
    static TCommandManager manager;
    return manager;
}
