/*
 * Lets the user pick a source document or template and some of its styles, and hands both back
 * without importing anything. The list of sources, the loader and the test for open documents come
 * from one program-wide set of callbacks, so it must be installed before the dialog runs. Picking
 * a source loads it and refills the style list; OK copies the choice into the caller's info. The
 * loaded document stays owned by the form until OK passes it to the caller, and is otherwise
 * released with the form.
 */
#include "dialogs/styles/ImportStylesDlg.h"

#include <algorithm>
#include <utility>

#include "dialogs/styles/StyleDlgSupport.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/Unicode.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;
using style_dlg::NameOf;
using style_dlg::Place;

namespace {

TImportStylesShownHook g_shown;
TImportStyleSources g_sources;

// A plain prefix test, case-sensitive, so the folder must end in its separator or "/tpl" would
// also match "/tplold/a". The folder itself does not count, which leaves at least one character
// after the prefix for callers that cut it off.
bool InFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void SetImportStyleSources(TImportStyleSources sources) { g_sources = std::move(sources); }

// Resetting to the document already held frees nothing. The open test is made at this moment, so a
// document opened or closed since loading is treated by its present state.
void TImportSource::Reset(TDoc* doc) {
    if (doc_ && doc_ != doc && !(g_sources.IsOpen && g_sources.IsOpen(doc_))) delete doc_;
    doc_ = doc;
}

TImportStylesForm::TImportStylesForm(pu::Component* owner, const TStyleList& target, TImportStylesInfo& info)
    : TStdDlgForm(owner), info_(info) {
    Name = "ImportStylesForm";
    SetText("Import Styles");
    SetPosition(pu::poScreenCenter);
    auto* heading = Place<pu::Label>(this, this, 8, 8, 464, 58);
    pu::FontDesc bold = heading->Font();
    bold.Bold = true;
    heading->SetFont(bold);
    heading->SetText(
        "Please choose from the list below the document or template\nwhose styles you want to apply to the active "
        "document.\nSelect the styles to import, then click OK.");
    auto* srcLbl = Place<pu::Label>(this, this, 8, 72, 200, 16);
    srcLbl->SetText("&Documents && templates:");
    SrcStyleLstLstBx = Place<pu::ListBox>(this, this, 8, 90, 226, 200);
    srcLbl->SetFocusControl(SrcStyleLstLstBx);
    auto* stylesLbl = Place<pu::Label>(this, this, 242, 72, 226, 16);
    stylesLbl->SetText("&Styles to import:");
    StylesToImportLstBx = Place<pu::ListBox>(this, this, 242, 90, 226, 200);
    StylesToImportLstBx->SetMultiSelect(true);
    stylesLbl->SetFocusControl(StylesToImportLstBx);
    SetClientSize(476, 334);
    ScaleToDpi();
    Buttons->PlaceButtons();

    // The target's own document is no source.
    const std::string own = target.Doc ? target.Doc->FileName : std::string();
    // Paths is not reordered after the filter below: the list box shows sorted captions, and each
    // item carries its index into Paths.
    if (g_sources.List) Paths = g_sources.List();
    Paths.erase(std::remove_if(Paths.begin(), Paths.end(),
                               [&](const std::string& p) {
                                   return !own.empty() && platform::SameTextNoCaseUtf8(p, own);
                               }),
                Paths.end());
    const std::string folder = g_sources.TemplatesFolder ? g_sources.TemplatesFolder() : std::string();
    std::vector<std::pair<std::string, int32_t>> items;
    for (size_t i = 0; i < Paths.size(); ++i) {
        const std::string& p = Paths[i];
        items.emplace_back(InFolder(p, folder) ? "Template \"" + p.substr(folder.size()) + "\""
                                               : "Document \"" + FileNameOf(p) + "\"",
                           int32_t(i));
    }
    style_dlg::SortNames(items);
    // The first source is chosen unless the one used last time is still offered; -1 means there
    // are none.
    int chosen = items.empty() ? -1 : 0;
    for (size_t k = 0; k < items.size(); ++k) {
        SrcStyleLstLstBx->AddItem(items[k].first, items[k].second);
        if (platform::SameTextNoCaseUtf8(Paths[size_t(items[k].second)], Options.Internal.ImportStyles_LastUsedFile))
            chosen = int(k);
    }
    SrcStyleLstLstBx->SetItemIndex(chosen);
    // The handler is set after the initial choice, so the direct call below is what fills the
    // style list for it.
    SrcStyleLstLstBx->OnClick = [this](pu::Component*) { SrcStyleLstLstBxClick(); };
    SrcStyleLstLstBxClick();
}

void TImportStylesForm::SrcStyleLstLstBxClick() {
    StylesToImportLstBx->ClearItems();
    // The previous source is let go before the next is loaded, so the form holds one source at a
    // time.
    Source.Reset(nullptr);
    loadedPath_.clear();
    const int item = SrcStyleLstLstBx->ItemIndex();
    if (item < 0 || !g_sources.Load) return;
    const std::string& path = Paths[size_t(SrcStyleLstLstBx->ItemObject(item))];
    const std::string folder = g_sources.TemplatesFolder ? g_sources.TemplatesFolder() : std::string();
    const bool inTemplates = InFolder(path, folder);
    // A template is loaded by its path below the folder: with folder "/tpl/", "/tpl/a/b" is passed
    // as "a/b" and true.
    Source.Reset(g_sources.Load(inTemplates ? path.substr(folder.size()) : path, inTemplates));
    // The full path is kept, since the next opening compares it with the entries of Paths.
    loadedPath_ = path;
    const TDoc* doc = Source.Get();
    if (!doc || !doc->Styles) return;
    std::vector<std::pair<std::string, int32_t>> names;
    for (int i = 0; i < doc->Styles->Count(); ++i) names.emplace_back(NameOf((*doc->Styles)[i]), i);
    style_dlg::SortNames(names);
    for (const auto& [name, i] : names) StylesToImportLstBx->AddItem(name, i);
}

void TImportStylesForm::DlgButtonClick(pu::Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        if (StylesToImportLstBx->SelCount() == 0 || !Source.Get() || !Source.Get()->Styles) {
            ShowMessageBox("Please select the styles to be imported.", mkInformation, mbOK);
            StylesToImportLstBx->SetFocus();
            SetModalResult(pu::kModalNone);
            return;
        }
        // A borrowed pointer into the source document: it stays valid only while that document
        // lives, which is why OK releases the document to the caller.
        info_.Source = Source.Get()->Styles.get();
        info_.Selected.clear();
        for (int i = 0; i < StylesToImportLstBx->ItemCount(); ++i)
            if (StylesToImportLstBx->Selected(i)) info_.Selected.push_back(int32_t(StylesToImportLstBx->ItemObject(i)));
        // The box is in name order, so the collected indexes may come as 5, 2; they are handed
        // over ascending.
        std::sort(info_.Selected.begin(), info_.Selected.end());
        info_.OnlySelected = true;
        Options.Internal.ImportStyles_LastUsedFile = loadedPath_;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteImportStylesDialog(const TStyleList& target, TImportStylesInfo& info, TDoc*& source) {
    source = nullptr;
    TImportStylesForm form(nullptr, target, info);
    form.SetActiveControl(form.StylesToImportLstBx);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != pu::kModalOk) {
        info.Source = nullptr;
        info.Selected.clear();
        return false;
    }
    // Without the release the form's destructor could free the document that info.Source points
    // into.
    source = form.Source.Release();
    return true;
}

TImportStylesShownHook SetImportStylesShownHook(TImportStylesShownHook hook) {
    TImportStylesShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
