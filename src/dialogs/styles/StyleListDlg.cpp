/*
 * Edits a working copy of a document's style list and records what changed in terms of the
 * original indexes. The free functions do the creating, modifying, deleting and importing; the
 * dialog's buttons call them and rebuild the tree, while EditDocumentStyles runs a single one of
 * them without the dialog and executes the result as an operation. A table parallel to the working
 * list maps each style to its original index, or -1 for a new one, and has to be kept in step with
 * additions and deletions. List definitions are edited in the document itself, so copies are taken
 * first and put back when the user cancels.
 */
#include "dialogs/styles/StyleListDlg.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/styles/EditStyleDlg.h"
#include "dialogs/styles/ImportStylesDlg.h"
#include "dialogs/styles/StyleDlgSupport.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;
using style_dlg::NameOf;
using style_dlg::Place;

namespace {

TStyleListShownHook g_shown;

// Works without a style manager too, falling back on its static counterpart.
void RefreshBuiltInTypes(TStyleList& list) {
    if (StyleManager) StyleManager->UpdateBuiltInTypes(list);
    else TStyleManager::ApplyBuiltInTypes(list);
}

std::string JoinNames(const TStyleList& list, const std::vector<int32_t>& indexes) {
    std::string out;
    for (int32_t i : indexes) {
        if (const TStyle* s = list.Style(i)) {
            if (!out.empty()) out += ", ";
            out += NameOf(*s);
        }
    }
    return out;
}

// Keeps the index records free of duplicates when the same style is edited several times.
void AddOnce(std::vector<int32_t>& v, int32_t x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

}  // namespace

// --- The working list's bookkeeping ------------------------------------------------------

void TStyleListWork::MarkChanged(int32_t current) {
    // New styles have no original index and are not recorded; their presence shows in the longer
    // list. With Initial {0, 2, -1}, marking 1 records 2 and marking 2 records nothing.
    if (current < 0 || size_t(current) >= Initial.size() || Initial[size_t(current)] < 0) return;
    AddOnce(Info.Changed, Initial[size_t(current)]);
}

// Descendants inherit from the style, so a change to it can change them as well. The family is
// read from the working list as it stands at the call.
void TStyleListWork::MarkChangedWithDescendants(int32_t current) {
    MarkChanged(current);
    std::vector<int32_t> family;
    if (Info.Styles) Info.Styles->GetDescendants(current, family, true);
    for (int32_t d : family) MarkChanged(d);
}

// Returns true only if something was deleted; selected then holds an index valid in the shortened
// list. On false neither the list nor the records have been touched.
bool ConfirmAndDeleteStyle(TStyleListWork& work, int32_t& selected) {
    TStyleList* list = work.Info.Styles.get();
    const TStyle* style = list ? list->Style(selected) : nullptr;
    if (!style) return false;
    const std::string name = NameOf(*style);
    // The default style must stay: index 0 is the base given to new styles and the fallback
    // selection.
    if (style->BuiltInType == 0) {
        ShowMessageBox("Style \"" + name + "\" is the default style and cannot be deleted.", mkInformation, mbOK);
        return false;
    }
    std::vector<int32_t> family;
    list->GetDescendants(selected, family, true);
    uint16_t answer = mrCancel;
    if (!family.empty()) {
        answer = ShowMessageBox("The following styles are based on the \"" + name + "\" style:\r\r\r" +
                                    JoinNames(*list, family) + "\r\r\rClick \"Yes\" to delete \"" + name +
                                    "\" with all its derivatives.\r\rClick \"No\" to delete \"" + name + "\" alone.",
                                mkConfirmation, mbYes | mbNo | mbCancel);
    } else {
        answer = ShowMessageBox("Are you sure that you want to delete style \"" + name + "\"?", mkConfirmation,
                                mbYes | mbNo);
        // This question has no Cancel button, and its No means "delete nothing", whereas No in the
        // question above means "delete this one alone". Mapping it to Cancel keeps the two apart
        // below.
        if (answer == mrNo) answer = mrCancel;
    }
    if (answer != mrYes && answer != mrNo) return false;

    std::vector<int32_t> doomed{selected};
    if (answer == mrYes) doomed.insert(doomed.end(), family.begin(), family.end());
    // Sorted because the binary searches below and the deletion from the back rely on ascending
    // order.
    std::sort(doomed.begin(), doomed.end());
    for (int32_t d : doomed) {
        const int32_t initial = work.Initial[size_t(d)];
        // A style created in this session was never in the document, so there is no deletion to
        // report.
        if (initial < 0) continue;
        AddOnce(work.Info.Deleted, initial);
        // A style edited earlier and deleted now is reported as deleted only.
        work.Info.Changed.erase(std::remove(work.Info.Changed.begin(), work.Info.Changed.end(), initial),
                                work.Info.Changed.end());
    }
    // The surviving descendants lose an ancestor, so they count as changed. This must come before
    // the deletion, while the family's indexes still fit the table.
    if (answer == mrNo)
        for (int32_t d : family) work.MarkChanged(d);

    // The mark and the selection keep their styles across the renumbering.
    auto follow = [&](int32_t index) {
        // Maps an index before the deletion to the one after it by subtracting the doomed indexes
        // below it. With doomed {2, 5}, 3 becomes 2, 6 becomes 4, and 5 itself becomes -1.
        if (index < 0) return index;
        if (std::binary_search(doomed.begin(), doomed.end(), index)) return -1;
        return index - int32_t(std::lower_bound(doomed.begin(), doomed.end(), index) - doomed.begin());
    };
    // The selection moves to the nearest ancestor that survives. It has to be found now, while the
    // style and its base links still exist.
    int32_t next = style->BasedOn;
    while (next >= 0 && std::binary_search(doomed.begin(), doomed.end(), next)) next = (*list)[next].BasedOn;
    next = follow(next);
    work.Info.Current = follow(work.Info.Current);
    // From the highest index down, so a removal does not shift those still to be removed. The
    // table loses the same entry each time and stays parallel to the list.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        list->DeleteStyle(*it);
        work.Initial.erase(work.Initial.begin() + *it);
    }
    // A style without a base leaves the selection on the first style.
    selected = next < 0 ? 0 : next;
    return true;
}

bool ImportStylesIntoList(TStyleListWork& work, int32_t& selected) {
    TStyleList* list = work.Info.Styles.get();
    if (!list || !list->Doc) return false;
    TImportStylesInfo import;
    import.Mode = 1;  // same-named styles may be replaced after asking
    TDoc* source = nullptr;
    if (!ExecuteImportStylesDialog(*list, import, source)) return false;
    // Takes over the loaded document, so it is released on each way out of this function, unless
    // it is open in the program. It must live to the end, because the list definitions below are
    // copied from it.
    TImportSource owned(source);
    // Import keeps the destination as it was on Cancel or any error.
    if (!list->ImportStyles(import, true)) return false;
    // The table is brought up to the new length before anything is marked, and imported styles get
    // -1 like newly created ones.
    for (int i = int(work.Initial.size()); i < list->Count(); ++i) work.Initial.push_back(-1);
    for (int32_t a : import.Added)
        if (a >= 0 && size_t(a) < work.Initial.size()) work.Initial[size_t(a)] = -1;
    // Replaced styles keep their original index and are reported as changed; MarkChanged passes
    // over those that were new themselves.
    for (int32_t r : import.Replaced) work.MarkChanged(r);
    // The first added style is selected, or failing that the first replaced one; if there is
    // neither, the selection stays.
    if (!import.Added.empty()) selected = import.Added.front();
    else if (!import.Replaced.empty()) selected = import.Replaced.front();

    // Styles that name a list of the source document get a copy of it in
    // this document; styles that named the same source list share one copy.
    TDoc& doc = *list->Doc;
    // Remembers which source lists were already copied. If two imported styles name source handle
    // 7 and its copy gets handle 12, the first makes the copy and the second is only pointed at
    // 12.
    std::vector<std::pair<int32_t, int32_t>> copied;  // source handle, new handle
    for (int i = 0; i < list->Count(); ++i) {
        TStyle& s = (*list)[i];
        // Styles whose handle the document can resolve are left alone, so only handles unknown
        // here are looked up in the source.
        if (!s.HasList() || ListOfHandle(doc, s.ParFormat[paList])) continue;
        const int32_t handle = s.ParFormat[paList];
        auto done = std::find_if(copied.begin(), copied.end(), [&](const auto& p) { return p.first == handle; });
        if (done != copied.end()) {
            s.ParFormat[paList] = done->second;
            continue;
        }
        const TAutoList* from = source ? ListOfHandle(*source, handle) : nullptr;
        if (!from) {
            s.ParFormat[paList] = 0;  // the list is nowhere to be had
            continue;
        }
        auto copy = std::make_unique<TAutoList>();
        copy->AssignToDoc(*from, doc);
        TAutoList& added = AddDocList(doc, std::move(copy));
        // The copy's own handle is recorded, since the style must name the list by its handle in
        // this document, not by the one it had in the source.
        copied.emplace_back(handle, added.Handle);
        s.ParFormat[paList] = added.Handle;
    }
    return true;
}

// --- The dialog ---------------------------------------------------------------------------

TEditStyleListForm::TEditStyleListForm(pu::Component* owner, TFormatStyleListInfo& info)
    : TStdDlgForm(owner), Work{info, {}} {
    Name = "EditStyleListForm";
    SetText("Style");
    SetPosition(pu::poScreenCenter);
    HelpContext = 12000;
    Buttons->ButtonIndexes = "021";
    Buttons->CreateButtons();

    auto* stylesLbl = Place<pu::Label>(this, this, 8, 8, 200, 16);
    stylesLbl->SetText("&Styles:");
    StyleTreeView = Place<pu::TreeView>(this, this, 8, 26, 240, 250);
    StyleTreeView->Name = "StyleTreeView";
    stylesLbl->SetFocusControl(StyleTreeView);
    TreeRadBtn = Place<pu::RadioButton>(this, this, 8, 282, 80, 20);
    TreeRadBtn->SetText("&tree");
    ListRadBtn = Place<pu::RadioButton>(this, this, 96, 282, 80, 20);
    ListRadBtn->SetText("&list");

    const char* captions[4] = {"&New...", "&Modify...", "&Delete", "&Import..."};
    pu::Button** buttons[4] = {&NewStyleBtn, &EditStyleBtn, &DelStyleBtn, &ImportStylesBtn};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = Place<pu::Button>(this, this, 260, 26 + i * 32, 100, 25);
        (*buttons[i])->SetText(captions[i]);
    }
    auto* descBox = Place<pu::GroupBox>(this, this, 8, 308, 352, 80);
    descBox->SetText("Description");
    StyleDescStrLbl = Place<pu::Label>(this, descBox, 8, 18, 336, 56);
    StyleDescStrLbl->SetWordWrap(true);

    SetClientSize(368, 430);
    ScaleToDpi();
    Buttons->PlaceButtons();

    // At the start each working style is its own original: three styles give {0, 1, 2}.
    const TStyleList* list = info.Styles.get();
    for (int i = 0; list && i < list->Count(); ++i) Work.Initial.push_back(i);
    // A current index outside the list, such as -1, falls back to the first style.
    Selected = info.Current >= 0 && list && info.Current < list->Count() ? info.Current : 0;
    (Options.Internal.StyleListViewKind == 1 ? ListRadBtn : TreeRadBtn)->SetChecked(true);

    StyleTreeView->OnChange = [this](pu::Component*) { StyleTreeViewChange(); };
    // A double click passes the tree itself as sender, which the button handler treats like Apply.
    StyleTreeView->OnDblClick = [this](pu::Component*) { DlgButtonClick(StyleTreeView); };
    TreeRadBtn->OnClick = [this](pu::Component*) { StyleViewRadBtnsClick(); };
    ListRadBtn->OnClick = [this](pu::Component*) { StyleViewRadBtnsClick(); };
    NewStyleBtn->OnClick = [this](pu::Component*) { NewStyleBtnClick(); };
    EditStyleBtn->OnClick = [this](pu::Component*) { EditStyleBtnClick(); };
    DelStyleBtn->OnClick = [this](pu::Component*) { DelStyleBtnClick(); };
    ImportStylesBtn->OnClick = [this](pu::Component*) { ImportStylesBtnClick(); };
    // Comes last, because it needs the selection and the checked radio button set above.
    BuildTree();
}

// A depth-first walk with its own stack; children are pushed in reverse so that they are visited
// from top to bottom. Returns null when no node carries the index.
pu::TreeNode* TEditStyleListForm::FindStyleNode(int32_t style) const {
    std::vector<pu::TreeNode*> stack;
    for (int i = StyleTreeView->TopCount(); i-- > 0;) stack.push_back(StyleTreeView->TopItem(i));
    pu::TreeNode* found = nullptr;
    while (!stack.empty()) {
        pu::TreeNode* n = stack.back();
        stack.pop_back();
        if (!n) continue;
        if (n->Data == style) found = n;
        for (int i = n->Count(); i-- > 0;) stack.push_back(n->Item(i));
    }
    return found;
}

// Rebuilds the tree from the working list and selects the node of Selected again. Needed after
// anything that renames, adds, removes or renumbers styles, since the nodes carry list indexes and
// captions.
void TEditStyleListForm::BuildTree() {
    // Clearing and selecting may fire the tree's change event, which would otherwise overwrite
    // Selected halfway through. The description is therefore refreshed by hand at the end.
    updating_ = true;
    StyleTreeView->Clear();
    const TStyleList* list = Work.Info.Styles.get();
    if (list) {
        std::vector<std::pair<std::string, int32_t>> names;
        for (int i = 0; i < list->Count(); ++i) names.emplace_back(NameOf((*list)[i]), i);
        style_dlg::SortNames(names);
        const bool flat = ListRadBtn->Checked();
        auto text = [this](const std::string& name, int32_t i) {
            // Marks the current style; with Current at -1 no caption is marked.
            return i == Work.Info.Current ? ">>> " + name + " <<<" : name;
        };
        // Parents before children: a style's node is added once its base's is.
        std::vector<pu::TreeNode*> node(size_t(list->Count()), nullptr);
        std::vector<bool> placed(size_t(list->Count()), false);
        auto isRoot = [&](int32_t i) {
            // In list view each style is a root. In tree view so is one whose base is missing, out
            // of range or the style itself, as no parent node could be found for it.
            const int32_t base = (*list)[i].BasedOn;
            return flat || base < 0 || base >= list->Count() || base == i;
        };
        std::function<void(pu::TreeNode*, int32_t)> addChildren = [&](pu::TreeNode* parent, int32_t base) {
            // Going through the sorted names at each level puts siblings in name order too.
            for (const auto& [name, i] : names) {
                if (placed[size_t(i)] || isRoot(i) || (*list)[i].BasedOn != base) continue;
                placed[size_t(i)] = true;
                node[size_t(i)] = StyleTreeView->AddChild(parent, text(name, i), i);
                addChildren(node[size_t(i)], i);
            }
        };
        for (const auto& [name, i] : names) {
            if (!isRoot(i)) continue;
            placed[size_t(i)] = true;
            node[size_t(i)] = StyleTreeView->AddChild(nullptr, text(name, i), i);
            if (!flat) addChildren(node[size_t(i)], i);
        }
        // A cycle the readers left would hide its styles: show them as roots.
        for (const auto& [name, i] : names)
            if (!placed[size_t(i)]) StyleTreeView->AddChild(nullptr, text(name, i), i);
        if (!flat) StyleTreeView->FullExpand();
    }
    if (pu::TreeNode* n = FindStyleNode(Selected)) StyleTreeView->SetSelected(n);
    updating_ = false;
    ShowDescription();
}

void TEditStyleListForm::ShowDescription() {
    const TStyle* s = Work.Info.Styles ? Work.Info.Styles->Style(Selected) : nullptr;
    StyleDescStrLbl->SetText(s ? s->Describe(true) : std::string());
}

void TEditStyleListForm::StyleTreeViewChange() {
    if (updating_) return;
    // With nothing selected in the tree the last selection is kept.
    if (pu::TreeNode* n = StyleTreeView->Selected()) Selected = int32_t(n->Data);
    ShowDescription();
}

void TEditStyleListForm::StyleViewRadBtnsClick() {
    Options.Internal.StyleListViewKind = ListRadBtn->Checked() ? 1 : 0;
    BuildTree();
}

// The dialog works on a copy, so Cancel leaves the style in the list as it was. True means the
// list was changed and the change recorded.
bool EditStyleInList(TStyleListWork& work, int32_t index, uint32_t flags) {
    TStyleList* list = work.Info.Styles.get();
    if (!list || !list->Style(index)) return false;
    TStyle copy(list, (*list)[index]);
    // The dialog reads the list being edited from the style's owner.
    copy.Owner = list;
    if (!ExecuteEditStyleDialog(copy, index, flags)) return false;
    // The index has to be valid in both list and table, so a new style needs its table entry
    // before it gets here.
    work.MarkChangedWithDescendants(index);
    (*list)[index].Assign(copy);
    RefreshBuiltInTypes(*list);
    return true;
}

// Adds the style before showing the dialog, which needs an index in the list, and takes it out
// again on Cancel. Selected changes only on success.
bool NewStyleInList(TStyleListWork& work, int32_t& selected) {
    TStyleList* list = work.Info.Styles.get();
    if (!list) return false;
    std::string name;
    for (int n = 1;; ++n) {
        name = "Style " + std::to_string(n);
        // Takes the first number free both as name and as display name: with "Style 1" and "Style
        // 2" present the result is "Style 3".
        if (list->FindByName(name) < 0 && list->FindByDisplayName(name) < 0) break;
    }
    TStyle& fresh = list->Add();
    const int32_t index = list->Count() - 1;
    fresh.Name = fresh.DisplayName = name;
    fresh.BasedOn = 0;
    // The new style is followed by itself until the user picks another next style.
    fresh.Next = index;
    work.Initial.push_back(-1);
    RefreshBuiltInTypes(*list);
    if (EditStyleInList(work, index, esdNewStyle)) {
        selected = index;
        return true;
    }
    // The new style is the last in both list and table, so removing it renumbers nothing.
    list->DeleteStyle(index);
    work.Initial.pop_back();
    return false;
}

bool TEditStyleListForm::EditStyle(int32_t index, uint32_t flags) { return EditStyleInList(Work, index, flags); }

void TEditStyleListForm::NewStyleBtnClick() {
    if (NewStyleInList(Work, Selected)) BuildTree();
    else ShowDescription();
}

void TEditStyleListForm::EditStyleBtnClick() {
    if (EditStyle(Selected, 0)) BuildTree();
}

void TEditStyleListForm::DelStyleBtnClick() {
    if (!ConfirmAndDeleteStyle(Work, Selected)) return;
    BuildTree();
}

void TEditStyleListForm::ImportStylesBtnClick() {
    if (!ImportStylesIntoList(Work, Selected)) return;
    BuildTree();
}

// Starts a drag. The descendants are collected once here and then serve each target test; an
// invalid index leaves no drag active, so no target is accepted.
void TEditStyleListForm::BeginDrag(int32_t style) {
    dragged_ = -1;
    draggedFamily_.clear();
    const TStyleList* list = Work.Info.Styles.get();
    if (!list || !list->Style(style)) return;
    dragged_ = style;
    list->GetDescendants(style, draggedFamily_, true);
}

bool TEditStyleListForm::AcceptsDrop(int32_t target) const {
    const TStyleList* list = Work.Info.Styles.get();
    if (dragged_ < 0 || !list || !list->Style(target) || !list->Style(dragged_)) return false;
    // Dropping a style on itself would make it its own base, and dropping it on its present base
    // would change nothing.
    if (target == dragged_ || target == (*list)[dragged_].BasedOn) return false;
    // A descendant as the new base would close a cycle: if B is based on A, A cannot be dropped on
    // B.
    return std::find(draggedFamily_.begin(), draggedFamily_.end(), target) == draggedFamily_.end();
}

bool TEditStyleListForm::DropOn(int32_t target) {
    // The test needs the drag state, so it comes before the state is cleared. The drag ends
    // whether or not the drop is accepted.
    const bool ok = AcceptsDrop(target);
    const int32_t dragged = dragged_;
    dragged_ = -1;
    draggedFamily_.clear();
    if (!ok) return false;
    (*Work.Info.Styles)[dragged].BasedOn = target;
    Work.MarkChangedWithDescendants(dragged);
    Selected = dragged;
    BuildTree();
    return true;
}

// Compares pairs of styles for equal shown names and for shared hot keys. False keeps the dialog
// open.
bool TEditStyleListForm::Validate() {
    TStyleList* list = Work.Info.Styles.get();
    if (!list) return true;
    for (int i = 0; i < list->Count(); ++i) {
        for (int j = i + 1; j < list->Count(); ++j) {
            const TStyle& a = (*list)[i];
            const TStyle& b = (*list)[j];
            // Shown names are compared without regard to case, so "Body" and "body" clash.
            if (platform::CompareTextUtf8(NameOf(a), NameOf(b), true) == 0) {
                ShowMessageBox("The style list being edited contains several styles with the same \"" + NameOf(b) +
                                   "\" name. Duplicate names are not allowed. Please rename style(s).",
                               mkInformation, mbOK);
                Selected = j;
                BuildTree();
                // The second of the pair is opened for renaming, with its name editable even if it
                // is built in. The result is false even after a rename, so the user has to confirm
                // the dialog again.
                if (EditStyle(j, esdNameEditable)) BuildTree();
                return false;
            }
            // Zero means no hot key, so styles without one do not clash. A shared key is only
            // warned about: Ignore accepts it, Cancel returns to the dialog.
            if (a.HotKey != 0 && a.HotKey == b.HotKey) {
                const std::string key = StyleKeyServices().KeyText ? StyleKeyServices().KeyText(uint32_t(a.HotKey))
                                                                   : std::to_string(a.HotKey);
                const uint16_t answer =
                    ShowMessageBox("Styles \"" + NameOf(a) + "\" and \"" + NameOf(b) + "\" have same hot key (" +
                                       key + ").",
                                   mkWarning, mbCancel | mbIgnore);
                return answer == mrIgnore;
            }
        }
    }
    return true;
}

void TEditStyleListForm::DlgButtonClick(pu::Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    const bool apply = sender == StyleTreeView || (b && b->Kind == dbkApply);
    if (apply || (b && b->Kind == dbkOK)) {
        dragged_ = -1;
        if (!Validate()) {
            SetModalResult(pu::kModalNone);
            return;
        }
        // Apply also names the style to be applied to the selection; plain OK passes -1, so only
        // the list changes are taken.
        Work.Info.Current = apply ? Selected : -1;
        SetModalResult(pu::kModalOk);
        return;
    }
    dragged_ = -1;
    TStdDlgForm::DlgButtonClick(sender);
}

// On true, info.Styles holds the edited list, or null when no style was added, changed or deleted;
// the current index may still ask for a style to be applied. On false the list definitions are
// back as they were.
bool ExecuteStyleListDialog(TFormatStyleListInfo& info, TDoc& doc) {
    if (!doc.Styles) return false;
    // Taken before the form can open any dialog that edits the definitions in place.
    style_dlg::TSavedLists saved(&doc);
    info.Styles = std::make_unique<TStyleList>(&doc);
    info.Styles->Assign(*doc.Styles);
    const int openedCount = doc.Styles->Count();
    bool ok = false;
    {
        // The block destroys the form, which works on info.Styles, before that list may be dropped
        // below.
        TEditStyleListForm form(nullptr, info);
        form.SetActiveControl(form.StyleTreeView);
        if (g_shown) g_shown(form);
        ok = form.ShowModal() == pu::kModalOk;
    }
    // Added styles appear in neither record, so the count is compared as well. An addition offset
    // by a deletion leaves the count equal, but then the deletion is on record.
    if (!ok || (info.Deleted.empty() && info.Changed.empty() && info.Styles->Count() == openedCount))
        info.Styles.reset();
    if (ok) {
        // The count is read first, because Release empties the saved copies.
        info.ListsBefore = saved.Count();
        info.SavedLists = saved.Release();
    } else {
        saved.Restore();
        info.Current = -1;
    }
    return ok;
}

// Returns the previous hook so that the caller can put it back.
TStyleListShownHook SetStyleListShownHook(TStyleListShownHook hook) {
    TStyleListShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

// Runs one edit on a fresh working copy and executes it as a style list operation. The caller's
// current index is updated only if the operation went through.
bool EditDocumentStyles(TDoc& doc, TStyleListEdit edit, int32_t& current) {
    if (!doc.Styles) return false;
    style_dlg::TSavedLists saved(&doc);
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Styles = std::make_unique<TStyleList>(&doc);
    info->Styles->Assign(*doc.Styles);
    TStyleListWork work{*info, {}};
    for (int32_t i = 0; i < doc.Styles->Count(); ++i) work.Initial.push_back(i);
    int32_t selected = current;
    bool changed = false;
    switch (edit) {
    case sleNew: changed = NewStyleInList(work, selected); break;
    case sleModify: changed = EditStyleInList(work, selected, 0); break;
    case sleDelete: changed = ConfirmAndDeleteStyle(work, selected); break;
    case sleImport: changed = ImportStylesIntoList(work, selected); break;
    }
    if (!changed) {
        // Undoes in-place edits of the list definitions and drops those added meanwhile.
        saved.Restore();
        return false;
    }
    info->ListsBefore = saved.Count();
    info->SavedLists = saved.Release();
    info->Current = -1;  // nothing is applied to the selection
    const int32_t before = doc.UndoIndex;
    doc.PushFlag(dfNoCaretScroll);
    // Ownership is given up here, and work still refers to the same info, so neither may be used
    // after the call.
    void* args[] = {info.release()};
    ExecuteOperation(doc, okFormatStyleList, args);
    doc.PopFlag();
    // An unchanged undo index is taken to mean that the operation did not happen.
    if (doc.UndoIndex == before) return false;
    current = selected;
    return true;
}
