// The list units' members of the command dialog table: the Bullets and
// Numbering dialog on the selection, the List Gallery's default templates
// (and its place in the settings written at exit), and the list
// operations' dialog for style list formats.
#include <memory>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/startup/FormattingDialogs.h"
#include "app/board/ControlBoard.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/lists/ListManager.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "foundation/styles/Styles.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"

namespace {

// The Bullets and Numbering command: the selection's list in the dialog,
// the result applied as one step.
bool RunListFormatDialog(TDoc& doc) {
    UpdateSelectionFormat(doc);
    const TParFormat& sel = SelectionStateOf(doc).SelParFormat;
    const TAutoList* list = nullptr;
    TAutoList* own = nullptr;
    if (sel[paList] == NotSet) list = MixedListPreview();
    else if (sel[paList] != 0) list = own = ListOfHandle(doc, sel[paList]);
    if (own && !CheckListNotStyleControlled(doc)) return false;
    // The dialog starts from the indents the text shows (of the whole list
    // when one list item was picked to edit its list); the definition is
    // put back afterwards, the result applied to it as it was.
    TAutoList kept;
    if (own) {
        kept.Assign(*own);
        TakeListIndentsFromText(doc, *own, (GetCommandManager().Flags & cfWholeListDialog) != 0);
    }
    const auto putBack = [&] {
        if (own) own->Assign(kept);
    };
    int32_t level = sel[paListLevel] == NotSet ? 0 : sel[paListLevel];
    TGenerateListPreviewOptions options;
    options.List = list == MixedListPreview() ? nullptr : list;
    // The preview names the styles that use the list, at their levels.
    if (options.List && doc.Styles)
        for (int i = 0; i < doc.Styles->Count(); ++i) {
            const TStyle& style = (*doc.Styles)[i];
            if (style.ParFormat[paList] != options.List->Handle) continue;
            const int32_t at = style.ParFormat[paListLevel];
            options.StyleNames.emplace_back(style.DisplayName.empty() ? style.Name : style.DisplayName,
                                            options.List->SingleLevel || at == NotSet ? 0 : at);
        }
    std::unique_ptr<TAutoList> result;
    int32_t applyTo = 0;
    if (!ExecuteListFormatDialog(list, level, doc, "List", &applyTo, &options, lfdGallery | lfdNoListItem | lfdApplyTo,
                                 result)) {
        putBack();
        return false;
    }
    const bool isList = own != nullptr;
    // OK without a change leaves the paragraphs as they are.
    const bool unchanged = isList && result && SameAutoList(*list, *result, false);
    putBack();
    if (!result) {
        if (list) ExecuteOperation(doc, okRemoveListFormatting);
        return true;
    }
    if (unchanged) return true;
    if (isList && applyTo == 1) {
        void* args[] = {const_cast<TAutoList*>(list), result.get()};
        ExecuteOperation(doc, okListFormat, args);
        return true;
    }
    TAutoList* target = FindMatchingList(doc, *result, nullptr);
    if (!target) target = &AddDocList(doc, std::move(result));
    void* args[] = {target};
    ExecuteOperation(doc, okApplyList, args);
    return true;
}

}  // namespace

void InstallListCommandDialogs(TCommandDialogs& d) {
    d.DefaultListTemplate = [](int32_t kind) -> const TAutoList* { return ListGalleryDefaultEntry(kind); };
    d.ExecuteListFormatDialog = RunListFormatDialog;
    InstallListFormatDialogHooks();
    TControlBoard::SetPageFactory(cbLists, [](TControlBoard& board, platform::ui::Control* sheet) -> platform::ui::Control* {
        auto* page = new TListManager(&board);
        page->MemoryOf = [](TDoc& doc) {
            TBoardDocState& state = BoardStateOf(doc);
            return TListPageMemory{&state.CurrentList, &state.ListPageTop};
        };
        page->SetParent(sheet);
        page->SetAlign(platform::ui::alClient);
        page->OnResize = [page](platform::ui::Component*) { page->Arrange(page->Width(), page->Height()); };
        page->Arrange(sheet->ClientWidth(), sheet->ClientHeight());
        return page;
    });
    TControlBoard::SetPageRefresh(cbLists, [](platform::ui::Control* panel, TDoc& doc) {
        if (auto* lists = dynamic_cast<TListManager*>(panel)) lists->Refresh(&doc);
    });
    SetBulletPictureChooser([](std::string& folder, std::string& fileName) {
        const auto& open = CommandDialogs().ExecuteOpenPictureDialog;
        if (!open) return false;
        std::vector<std::string> files;
        int32_t filter = 1;
        if (!open(folder, fileName, files, filter) || files.empty()) return false;
        fileName = files.front();
        return true;
    });
    SetListCommandPictures(DrawCommandPicture);
    static bool writeHookAdded = false;
    if (!writeHookAdded) {
        writeHookAdded = true;
        OptionsHolder().AddWriteHook([](TSettingsStorage& store, bool) { WriteListGallery(store); });
    }
}
