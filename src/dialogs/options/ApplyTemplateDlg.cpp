/*
 * Lets the user pick a document or template and gives its styles and page settings to the active
 * document, with an optional live preview. The preview is a real operation on the document,
 * recognized by its serial number: OK leaves it in place, while Cancel, unticking the preview or
 * choosing another source undoes it. Where sources come from and how they are loaded is supplied
 * through g_sources.
 */
#include "dialogs/options/ApplyTemplateDlg.h"

#include <algorithm>
#include <utility>

#include "dialogs/styles/StyleDlgSupport.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Section.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/operations/FormatPage.h"
#include "editing/structure/InsertFile.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/PathNames.h"
#include "platform/text/Unicode.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TApplyTemplateSources g_sources;
TApplyTemplateShownHook g_shown;
// Where the dialog was closed last in this run; unset: centred.
bool g_placed = false;
platform::Point g_position;

constexpr uint8_t kApplyTemplateOperation = 38;

// A plain prefix test with exact case. Callers cut the folder's length off the path, so with the
// folder "T/" the path "T/a.dot" becomes "a.dot".
bool InFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// The id of the step the next Undo takes back; 0 when none.
int32_t UndoableSerial(const TDoc& doc) {
    const TOperation* op = CanUndo(doc) ? OperationAt(doc, doc.UndoIndex) : nullptr;
    return op ? op->Serial : 0;
}

}  // namespace

void SetApplyTemplateSources(TApplyTemplateSources sources) { g_sources = std::move(sources); }

void ForgetApplyTemplatePosition() { g_placed = false; }

// Page settings come from the source's first section and go to the whole main text. The styles are
// imported into a copy of the document's list, which is then applied as a format change. Returns
// false when either side has no styles.
bool ApplyDocumentTemplate(TDoc& doc, const TDoc& source) {
    if (!doc.Styles || !source.Styles) return false;
    return RunInsertion(doc, kApplyTemplateOperation, [&] {
        TFragment main;
        MainTextRange(doc, main);
        if (!source.Sections.empty()) {
            TPageParams page = source.Sections.front()->PageParams;
            ChangePageParams(doc, page, main);
        }
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->Styles = std::make_unique<TStyleList>(&doc);
        info->Styles->Assign(*doc.Styles);
        TImportStylesInfo import;
        import.Mode = 1;  // same-named styles take the source's definition
        import.Source = source.Styles.get();
        for (int i = 0; i < source.Styles->Count(); ++i) import.Selected.push_back(i);
        if (!info->Styles->ImportStyles(import, false)) return;
        FormatStyleList(doc, nullptr, &main, std::move(info));
    });
}

TApplyTemplateForm::TApplyTemplateForm(Component* owner, TDoc& doc) : TStdDlgForm(owner), doc_(doc) {
    Name = "ApplyTemplateForm";
    SetText("Apply Document Template");
    SetPosition(g_placed ? poDesigned : poScreenCenter);
    auto* text = Place<Label>(this, this, 12, 10, 420, 32);
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    text->SetText(
        "Please choose from the list below the &document or template whose styles and page settings you wish to "
        "apply to the active document:");
    TemplateLstBx = Place<ListBox>(this, this, 12, 48, 420, 190);
    text->SetFocusControl(TemplateLstBx);
    PreviewChkBx = Place<CheckBox>(this, this, 12, 248, 200, 20);
    PreviewChkBx->SetText("Enable &preview");
    PreviewChkBx->SetChecked(Options.Internal.ApplyTemplatePreview);
    SetClientSize(444, 310);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Placed after scaling and button layout, so the width and height passed on are the final
    // ones.
    if (g_placed) SetBounds(g_position.x, g_position.y, Width(), Height());

    // The document's own file is no source.
    const std::string own = doc.FileName;
    if (g_sources.List) Paths = g_sources.List();
    Paths.erase(std::remove_if(Paths.begin(), Paths.end(),
                               [&](const std::string& p) { return !own.empty() && p == own; }),
                Paths.end());
    const std::string folder = g_sources.TemplatesFolder ? g_sources.TemplatesFolder() : std::string();
    std::vector<std::pair<std::string, int32_t>> items;
    for (size_t i = 0; i < Paths.size(); ++i) {
        const std::string& p = Paths[i];
        // Each item carries its index into Paths, because sorting separates the display order from
        // the order of Paths.
        items.emplace_back(InFolder(p, folder) ? "Template \"" + p.substr(folder.size()) + "\""
                                               : "Document \"" + FileNameOf(p) + "\"",
                           int32_t(i));
    }
    style_dlg::SortNames(items);
    for (const auto& item : items) TemplateLstBx->AddItem(item.first, item.second);
    if (!items.empty()) TemplateLstBx->SetItemIndex(0);
    // The handlers are attached after the first item is selected, so building the form applies
    // nothing.
    TemplateLstBx->OnClick = [this](Component* c) { ControlChange(c); };
    TemplateLstBx->OnDblClick = [this](Component*) {
        if (TemplateLstBx->ItemIndex() >= 0) Buttons->ButtonsByKind[dbkOK]->Click();
    };
    PreviewChkBx->OnClick = [this](Component* c) { ControlChange(c); };
}

TApplyTemplateForm::~TApplyTemplateForm() {
    g_placed = true;
    g_position = {Left(), Top()};
    FreeSource();
}

// The preview counts as in effect while its step is the next one to undo. A serial of 0 (no step)
// or -1 (already undone) fails the first test, so two missing steps never match.
bool TApplyTemplateForm::InEffect() const {
    return appliedOperation_ > 0 && appliedOperation_ == UndoableSerial(doc_);
}

void TApplyTemplateForm::FreeSource() {
    // A source that is also open in the program belongs to it and is just let go.
    if (source_ && !(g_sources.IsOpen && g_sources.IsOpen(source_))) delete source_;
    source_ = nullptr;
}

// Pass false for refresh when another preview follows at once, which spares a redraw of the state
// in between.
void TApplyTemplateForm::UndoInEffect(bool refresh) {
    if (!InEffect()) return;
    UndoOperations(doc_, refresh);
    // The preview is no edit of the user's: nothing of it is left to redo.
    ClearRedo(doc_);
    appliedOperation_ = -1;
}

void TApplyTemplateForm::ApplySelected() {
    const int item = TemplateLstBx->ItemIndex();
    if (item < 0 || !g_sources.Load) return;
    FreeSource();
    const std::string& path = Paths[size_t(TemplateLstBx->ItemObject(item))];
    const std::string folder = g_sources.TemplatesFolder ? g_sources.TemplatesFolder() : std::string();
    // Templates are loaded by their name within the templates folder, other documents by their
    // full path.
    source_ = g_sources.Load(InFolder(path, folder) ? path.substr(folder.size()) : path);
    if (!source_) return;
    // The old preview is taken back once the new source has loaded, so that previews replace each
    // other instead of piling up.
    UndoInEffect(false);
    if (ApplyDocumentTemplate(doc_, *source_)) appliedOperation_ = UndoableSerial(doc_);
}

void TApplyTemplateForm::ControlChange(Component* sender) {
    // Stops a second run when applying a source sets off another control event.
    if (changing_) return;
    changing_ = true;
    if (sender == PreviewChkBx) Options.Internal.ApplyTemplatePreview = PreviewChkBx->Checked();
    // With the preview off, choosing an item changes nothing until OK.
    if (PreviewChkBx->Checked()) ApplySelected();
    else if (sender == PreviewChkBx) UndoInEffect(true);
    changing_ = false;
}

void TApplyTemplateForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // A preview already in effect is the result, so OK does not apply it a second time. Both cases
    // are settled before the base class handles the button.
    if (b && b->Kind == dbkOK && !InEffect()) ApplySelected();
    if (b && b->Kind == dbkCancel) UndoInEffect(true);
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteApplyTemplateDialog(TDoc& doc) {
    TApplyTemplateForm form(nullptr, doc);
    // Shows the preview of the first item before the dialog opens. Passing the list box as sender
    // leaves the preview option untouched.
    if (form.PreviewChkBx->Checked()) form.ControlChange(form.TemplateLstBx);
    if (g_shown) g_shown(form);
    return form.ShowModal() == kModalOk;
}

// Returns the former hook, so a caller can put it back.
TApplyTemplateShownHook SetApplyTemplateShownHook(TApplyTemplateShownHook hook) {
    TApplyTemplateShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
