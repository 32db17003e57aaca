// The command groups: one routine per id range, each running the commands
// the program has so far on the manager's target document and ignoring the
// rest of its range.
#include "app/commands/FavoritesCommands.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/commands/CommandBrowse.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditClipboard.h"
#include "app/commands/CommandEditFields.h"
#include "app/commands/CommandEditSelect.h"
#include "app/commands/CommandEditTyping.h"
#include "app/commands/CommandFile.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/clipboard/RareviVize.h"
#include "app/find/FindReplaceDlg.h"
#include "app/save/SaveCommands.h"
#include "app/commands/ZoomCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/undo/Operation.h"
#include "editing/operations/Calculator.h"
#include "editing/operations/Paste.h"
#include "editing/structure/InsertPicture.h"
#include "formats/read/DocLoad.h"
#include "foundation/storage/Options.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/UiServices.h"
#include "platform/files/Files.h"
#include "services/ClipLib.h"

namespace {

// Sound events of the commands.
enum : int32_t {
    seNewDocument = 2000,
    seOpenDocument = 2020,
    seCloseDocument = 2040,
    seSaveDocument = 2060,
    seUndo = 2540,
    seRedo = 2560,
};

void PlayIfSaved(uint8_t result) {
    if (result == scSaved) PlayEvent(seSaveDocument);
}

// The open dialog, then each chosen file while more documents may open.
void OpenDocumentsCommand() {
    TShell& shell = Shell();
    const auto& dialog = CommandHooks().OpenDocumentDialog;
    if (!shell.CanOpenMore() || !dialog) return;
    std::vector<std::string> files;
    int32_t format = kDetectDocFormat;
    bool readOnly = false;
    if (!dialog(files, format, &readOnly)) return;
    for (const std::string& file : files) {
        if (!shell.CanOpenMore()) break;
        if (shell.OpenDocument(file, format, readOnly ? odfReadOnly : 0)) PlayEvent(seOpenDocument);
    }
}

} // namespace

// ---- File, options and tools ---------------------------------------------------------

void TCommandManager::ExecuteFileCommand(int32_t id) {
    TShell& shell = Shell();
    TDoc* doc = TargetDoc();
    switch (id) {
    case cmFileNew:
        if (shell.NewDocument(std::string(), DefaultDocumentFormat(), false))
            PlayEvent(seNewDocument);
        break;
    case cmFileOpen:
        OpenDocumentsCommand();
        break;
    case cmFileClose:
        if (doc && shell.QueryCloseDocument(*doc)) PlayEvent(seCloseDocument);
        AskToCloseProject(*this);
        break;
    case cmFileSave:
        if (doc) PlayIfSaved(DocSave(*doc));
        break;
    case cmFileSaveAs:
        if (doc) PlayIfSaved(DocSaveAs(*doc, doc->FileName, true));
        break;
    case cmFileSaveCopyAs:
        if (doc) PlayIfSaved(DocSaveCopyAs(*doc));
        break;
    case cmFileSaveAsTemplate:
        if (doc) PlayIfSaved(DocSaveAsTemplate(*doc));
        break;
    case cmClearClipboardHistory:
        if (TClipboardManager* clipboard = ClipboardManager()) clipboard->ClearHistory();
        break;
    case cmFileExit:
        if (CommandHooks().CloseMainForm) CommandHooks().CloseMainForm();
        break;
    default:
        ExecuteMoreFileCommand(*this, id);
        break;
    }
    Shell().RequestUpdateUI();
}

// ---- Edit and insert -----------------------------------------------------------------

void TCommandManager::ExecuteEditCommand(int32_t id) {
    TDoc* doc = TargetDoc();
    if (doc) AccumulateEditingTime(*doc);
    // The Rarevi Vize's switches and its emptying need no document.
    if (ExecuteRareviVizeCommand(doc, id) || ExecuteFieldsCommand(doc, id) || ExecuteBrowseCommand(doc, id)) return;
    if (!doc) return;
    switch (id) {
    case cmEditSelectAll:
        SelectStory(*doc);
        break;
    case cmEditUndo:
        UndoOperations(*doc, true);
        PlayEvent(seUndo);
        break;
    case cmEditRedo:
        RedoOperations(*doc);
        PlayEvent(seRedo);
        break;
    case cmEditUndoAll:
        UndoAll(*doc);
        PlayEvent(seUndo);
        break;
    case cmEditRedoAll:
        RedoAll(*doc);
        PlayEvent(seRedo);
        break;
    case cmEditFind:
    case cmEditReplace:
        ShowFindReplace(id == cmEditFind ? 0 : 1);
        break;
    case cmEditFindNext:
    case cmEditReplaceNext:
    case cmEditRepeatFind:
    case cmEditReplaceAll:
        FindReplaceForm().RepeatFind(uint8_t(id - cmEditFindNext));
        break;
    case cmEditCalculate:
        Calculate(*doc);
        break;
    case cmEditInsertPicture: {
        const std::string lastFolder;
        ExecuteWithParam(204500, &lastFolder);
        break;
    }
    case cmEditInsertClipart: {
        // The clip library's pictures: the dialog opens in its "Images"
        // folder, made when missing.
        const std::string& root = ClipLibrary().RootPath();
        const std::string images = root.empty() ? std::string() : root + "Images/";
        if (!images.empty()) platform::CreateFolders(images);
        ExecuteWithParam(204500, &images);
        break;
    }
    default:
        if (!ExecuteClipboardCommand(*doc, id) && !ExecuteSelectAndStructureCommand(*doc, id))
            ExecuteTypingCommand(*doc, id);
        break;
    }
}

// ---- Parameter commands ------------------------------------------------------------------

void TCommandManager::ExecuteFavoriteCommand(int32_t id, const void* param) {
    // An address found in a document's text (param: the text). It came from
    // the document, not from the user, so every file is asked about.
    if (id == cmParamAddFavorite && param) AddFavoriteCommand(*static_cast<const TAddToFavorites_Options*>(param));
    if (id == cmParamOpenAddress && param) {
        const auto& address = *static_cast<const std::string*>(param);
        if (!address.empty()) OpenUrlOrFile(address, true);
    }
}
void TCommandManager::ExecutePasteParamCommand(int32_t id, const void* param) {
    TDoc* doc = TargetDoc();
    if (!doc || !param) return;
    switch (id) {
    case cmParamPasteFormat:
        // The clipboard format chosen (a format the clipboard lacks pastes
        // nothing).
        Paste(*doc, false, *static_cast<const int32_t*>(param));
        break;
    case cmParamGoToKind:
        // The Go To window, which leaves header and footer editing itself.
        if (CommandDialogs().ShowGoToWindowOfKind)
            CommandDialogs().ShowGoToWindowOfKind(*static_cast<const int32_t*>(param));
        else if (CommandDialogs().ShowGoToWindow)
            CommandDialogs().ShowGoToWindow();
        break;
    case cmParamInsertPicture: {
        // Insert Picture: a folder given opens the dialog there with no
        // name; otherwise a dialog that never had a name starts in the
        // user's pictures folder. The dialog remembers both between runs.
        static std::string folder, fileName;
        const auto& dialog = CommandDialogs().ExecuteOpenPictureDialog;
        if (!dialog) break;
        const auto& given = *static_cast<const std::string*>(param);
        if (!given.empty()) {
            folder = given;
            fileName.clear();
        } else if (fileName.empty()) {
            folder = GetSpecialFolderPath(CSIDL_MYPICTURES);
        }
        std::vector<std::string> files;
        int32_t filterIndex = 1;
        if (!dialog(folder, fileName, files, filterIndex)) break;
        for (const std::string& file : files)
            if (TargetDoc() == doc) LoadPicture(*doc, file, filterIndex - 1, lpInsertAtCaret);
        break;
    }
    case cmParamChangeCase: {
        // A case-change variant: upper, lower, inverted, sentence, heading.
        static constexpr int32_t kCaseCommands[] = {3980, 4000, 4020, 4025, 4030};
        const int16_t variant = *static_cast<const int16_t*>(param);
        if (variant >= 1 && variant <= 5) Execute(kCaseCommands[variant - 1]);
        break;
    }
    default: break;
    }
}
