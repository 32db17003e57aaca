/*
 * Supplies the style dialogs with hot-key editing, key ownership and style sources, and turns an
 * accepted style list into one document operation. The key services work on plain controls and
 * numbers, so the dialogs need not know the hot-key classes. Both service sets are moved into
 * place, so the local structures must not be used afterwards.
 */
#include "app/startup/StyleDialogs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/menus/HotKeyDialogs.h"
#include "app/menus/HotKeys.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "dialogs/styles/EditStyleDlg.h"
#include "dialogs/styles/ImportStylesDlg.h"
#include "dialogs/styles/StyleListDlg.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/StructureSubOperations.h"

void InstallStyleDialogs() {
    TStyleKeyServices keys;
    keys.CreateKeyBox = [](platform::ui::Component* owner) -> platform::ui::Control* {
        auto* box = new THotKeyBox(owner);
        box->SupportsComplexHotKeys = false;  // a style takes one stroke
        return box;
    };
    keys.BoxKey = [](platform::ui::Control* box) -> uint32_t {
        auto* b = dynamic_cast<THotKeyBox*>(box);
        // A control of another class, or null, reads as key 0, the value for no key.
        return b ? b->Value() : 0;
    };
    keys.SetBoxKey = [](platform::ui::Control* box, uint32_t key) {
        if (auto* b = dynamic_cast<THotKeyBox*>(box)) b->SetValue(key);
    };
    keys.KeyText = [](uint32_t key) { return THotKeyManager::HotKeyToText(key); };
    keys.FindOwner = [](uint32_t key) {
        TStyleKeyOwner result;
        const TKeyOwner owner = FindKeyOwner(key);
        if (owner.What == TKeyOwner::None) return result;
        result.Found = true;
        result.Name = owner.Name;
        // The owner and key are captured by value, because the dialog may call Take long after
        // this lambda has returned. When nobody owns the key, Found is left alone and Take stays
        // unset.
        result.Take = [owner, key] { TakeKeyFromOwner(owner, key); };
        return result;
    };
    keys.KeysChanged = [] {
        // Menus and the toolbar buttons' hints show the keys.
        if (TMainForm* main = GetMainForm()) main->WireAllMenus();
        // The table entry is looked up at each change and may be empty, so the order in which the
        // dialogs are installed does not matter.
        if (const auto& rebuild = CommandDialogs().RebuildToolbars) rebuild();
    };
    SetStyleKeyServices(std::move(keys));

    TImportStyleSources sources;
    sources.List = [] { return GetDocDispatcher().ListTemplatesAndDocuments(); };
    sources.TemplatesFolder = [] { return GetDocDispatcher().TemplatesFolder(); };
    sources.Load = [](const std::string& path, bool) { return GetDocDispatcher().GetTemplateDoc(path); };
    sources.IsOpen = [](const TDoc* doc) {
        const auto& docs = Shell().Docs();
        return std::find(docs.begin(), docs.end(), doc) != docs.end();
    };
    SetImportStyleSources(std::move(sources));

    CommandDialogs().ExecuteStyleListDialog = [](TDoc& doc) {
        // The selection format must be brought up to date before its paStyle entry is read below.
        UpdateSelectionFormat(doc);
        auto info = std::make_unique<TFormatStyleListInfo>();
        const int32_t caret = SelectionStateOf(doc).SelParFormat[paStyle];
        // A selection without one common style gives NotSet, which the dialog receives as -1.
        info->Current = caret == NotSet ? -1 : caret;
        // On Cancel the unique_ptr frees the info and the document is left untouched.
        if (!ExecuteStyleListDialog(*info, doc)) return false;
        // OK without a change and without a style to apply leaves no step.
        if (!info->Styles && info->Current < 0) return true;
        // release() gives up ownership: from here on the operation has the info, and this function
        // must neither free nor read it.
        void* args[] = {info.release()};
        ExecuteOperation(doc, okFormatStyleList, args);
        return true;
    };
}
