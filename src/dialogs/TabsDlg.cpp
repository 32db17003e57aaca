/*
 * Edits one tab table and the default tab width in a modal form, with a second small form that
 * asks for a single position. Inside the form the table is a local copy, and row i of the list
 * shows stop i of that copy, so each change to the set of stops refills the list. Selecting a row
 * loads the alignment and leader buttons from the packed stop, and clicking one of those buttons
 * packs the stop again. Only OK interns the copy and writes the parameters; after a cancel the
 * caller's values stay as they were.
 */
#include "dialogs/TabsDlg.h"

#include <string>
#include <utility>

#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

namespace {

TEditTabsShownHook g_tabsShown;
TTabPositionShownHook g_positionShown;

constexpr int32_t kMaxPosition = 31680;  // 22 inches

// Min, Max and the value are in the user's measurement unit, not twips, so callers convert with
// TwipsToUnits on the way in and UnitsToTwips on the way out.
TUpDownEdit* MeasureEdit(Component* owner, Control* parent, int x, int y) {
    auto* e = Place<TUpDownEdit>(owner, parent, x, y, 90, 21);
    e->PlaceUpDown();
    e->SetTailString(MeasureUnitSuffix());
    e->Min = TwipsToUnits(MinTabPosition);
    e->Max = TwipsToUnits(kMaxPosition);
    e->Increment = 10;
    return e;
}

}  // namespace

TEditTabsForm::TEditTabsForm(Component* owner, const TTabParams& params, TTabManager& tabs, bool hideDefault)
    : TStdDlgForm(owner), Params(params), HideDefault(hideDefault), tabs_(tabs) {
    Name = "EditTabsForm";
    SetText("Tabs");
    SetPosition(poScreenCenter);
    HelpContext = 11000;
    // When the manager has no table for this number, the copy stays empty and the dialog starts
    // with no stops.
    if (const TTabTable* t = tabs.Table(params.TabTable)) Table.Assign(*t);

    Place<Label>(this, this, 8, 8, 150, 16)->SetText("&Tab positions:");
    TabStopLstBx = Place<ListBox>(this, this, 8, 26, 150, 150);
    TabStopLstBx->OnClick = [this](Component*) { TabStopLstBxClick(); };
    TabStopLstBx->OnDblClick = [this](Component*) { EditTabStopBtnClick(); };

    auto* align = Place<GroupBox>(this, this, 170, 8, 130, 140);
    align->SetText("Alignment");
    const char* alignNames[5] = {"&left", "&center", "&right", "d&ecimal", "&bar"};
    for (int i = 0; i < 5; ++i) {
        AlignBtns[i] = Place<RadioButton>(this, align, 8, 18 + i * 24, 110, 20);
        AlignBtns[i]->SetText(alignNames[i]);
        AlignBtns[i]->OnClick = [this](Component*) { ControlChange(); };
    }
    auto* leader = Place<GroupBox>(this, this, 310, 8, 130, 116);
    leader->SetText("Leader");
    const char* leaderNames[4] = {"&1 none", "&2 ..........", "&3 ----------", "&4 _____"};
    for (int i = 0; i < 4; ++i) {
        LeaderBtns[i] = Place<RadioButton>(this, leader, 8, 18 + i * 24, 110, 20);
        LeaderBtns[i]->SetText(leaderNames[i]);
        LeaderBtns[i]->OnClick = [this](Component*) { ControlChange(); };
    }

    AddTabStopBtn = Place<Button>(this, this, 170, 156, 84, 22);
    AddTabStopBtn->SetText("&Add...");
    AddTabStopBtn->OnClick = [this](Component*) { AddTabStopBtnClick(); };
    EditTabStopBtn = Place<Button>(this, this, 262, 156, 84, 22);
    EditTabStopBtn->SetText("&Modify...");
    EditTabStopBtn->OnClick = [this](Component*) { EditTabStopBtnClick(); };
    DelTabStopBtn = Place<Button>(this, this, 354, 156, 84, 22);
    DelTabStopBtn->SetText("&Delete");
    DelTabStopBtn->OnClick = [this](Component*) { DelTabStopBtnClick(); };

    auto* defLabel = Place<Label>(this, this, 8, 191, 150, 16);
    defLabel->SetText("Default tab &positions:");
    DefTabStopUpDnEdt = MeasureEdit(this, this, 170, 188);
    // The range check is off while the stored width is put in, since a document may hold one
    // outside Min to Max; it is back on for what the user types.
    DefTabStopUpDnEdt->CheckRange = false;
    DefTabStopUpDnEdt->SetValue(TwipsToUnits(params.DefaultTabWidth));
    DefTabStopUpDnEdt->CheckRange = true;
    defLabel->SetVisible(!hideDefault);
    DefTabStopUpDnEdt->SetVisible(!hideDefault);
    SetClientSize(450, 260);

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Comes last: it formats positions with the default width box and sets the state of the
    // buttons, so all of these must exist.
    FillList();
}

// The list index is checked against the table too, so a caller may index Table with any result
// other than -1.
int TEditTabsForm::Selected() const {
    const int i = TabStopLstBx->ItemIndex();
    return i >= 0 && i < Table.Count() ? i : -1;
}

// Selects the first row whatever was selected before; a caller that wants another stop follows
// with SelectPosition. An empty table leaves nothing selected, and ShowSelected then disables the
// controls.
void TEditTabsForm::FillList() {
    TabStopLstBx->ClearItems();
    for (int i = 0; i < Table.Count(); ++i) TabStopLstBx->AddItem(DefTabStopUpDnEdt->FormatValue(TwipsToUnits(TabPosition(Table[i]))));
    if (Table.Count() > 0) TabStopLstBx->SetItemIndex(0);
    ShowSelected();
}

// Looks the stop up by position rather than index, because sorting may have moved it. An unknown
// position keeps the present selection.
void TEditTabsForm::SelectPosition(int32_t position) {
    const int i = Table.IndexOfPosition(position);
    if (i >= 0) TabStopLstBx->SetItemIndex(i);
    ShowSelected();
}

// Loads the buttons from the selected stop. While showing_ is set ControlChange returns at once,
// so checking a button here can't be taken for a user's choice and written back to the table.
void TEditTabsForm::ShowSelected() {
    showing_ = true;
    const bool any = Table.Count() > 0;
    const int sel = Selected();
    const TTabStopInfo stop = sel >= 0 ? UnpackTabStop(Table[sel]) : TTabStopInfo{};
    const bool bar = sel >= 0 && stop.Type == ttBar;
    for (int i = 0; i < 5; ++i) {
        AlignBtns[i]->SetEnabled(any);
        AlignBtns[i]->SetChecked(sel >= 0 && stop.Type == i);
    }
    // A bar stop shows no leader: its four leader buttons are disabled and unchecked.
    // ControlChange relies on this and does not read them for such a stop.
    for (int i = 0; i < 4; ++i) {
        LeaderBtns[i]->SetEnabled(any && !bar);
        LeaderBtns[i]->SetChecked(sel >= 0 && !bar && stop.Leader == i);
    }
    EditTabStopBtn->SetEnabled(any);
    DelTabStopBtn->SetEnabled(any);
    showing_ = false;
}

void TEditTabsForm::TabStopLstBxClick() { ShowSelected(); }

void TEditTabsForm::ControlChange() {
    if (showing_) return;
    const int sel = Selected();
    if (sel < 0) return;
    const TTabStopInfo old = UnpackTabStop(Table[sel]);
    // Only the first four buttons are tested; with none of them checked the type stays ttBar, the
    // fifth.
    int type = ttBar;
    for (int i = 0; i < 4; ++i)
        if (AlignBtns[i]->Checked()) type = i;
    // A stop that was a bar has no leader button checked, so reading them would give tlLine by
    // default; its old leader is passed on instead.
    int leader = old.Leader;
    if (old.Type != ttBar) {
        leader = tlLine;
        for (int i = 0; i < 3; ++i)
            if (LeaderBtns[i]->Checked()) leader = i;
    }
    // In place: the table stays sorted, the position does not change.
    TTabTable rebuilt;
    for (int i = 0; i < Table.Count(); ++i) rebuilt.Add(i == sel ? PackTabStop(old.Position, type, leader) : Table[i]);
    Table.Assign(rebuilt);
    ShowSelected();
}

void TEditTabsForm::AddTabStopBtnClick() {
    if (Table.Count() >= MaxTabStops) {
        ShowInfo("The Number of Tab Positions in a Tab Table cannot exceed " + std::to_string(MaxTabStops) + ".");
        return;
    }
    // NotSet makes the position box open empty.
    int32_t stop = NotSet;
    if (!ExecuteTabPositionDialog(stop)) return;
    const int32_t position = TabPosition(stop);
    // A position already in the table is not added twice; the existing stop keeps its alignment
    // and leader and is just selected below.
    if (!Table.HasTabAt(position)) {
        Table.Add(stop);
        Table.Sort();
        FillList();
    }
    SelectPosition(position);
}

void TEditTabsForm::EditTabStopBtnClick() {
    const int sel = Selected();
    if (sel < 0) return;
    const TTabStopInfo old = UnpackTabStop(Table[sel]);
    int32_t stop = Table[sel];
    if (!ExecuteTabPositionDialog(stop)) return;
    const int32_t position = TabPosition(stop);
    // The old stop goes before the test for a duplicate. Otherwise a stop confirmed at its own
    // place, say 720 to 720, would find itself there; this way it is removed and added back with
    // the same type and leader.
    Table.DeleteAt(old.Position);
    // A stop already at the new place absorbs the moved one.
    if (!Table.HasTabAt(position)) Table.Add(PackTabStop(position, old.Type, old.Leader));
    Table.Sort();
    FillList();
    SelectPosition(position);
}

void TEditTabsForm::DelTabStopBtnClick() {
    const int sel = Selected();
    if (sel < 0) return;
    Table.DeleteAt(TabPosition(Table[sel]));
    FillList();
}

// On OK the default width is checked first, and an invalid one clears the modal result and returns
// before Params is touched. A hidden width box is neither checked nor read, so DefaultTabWidth
// passes through unchanged.
void TEditTabsForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        if (!HideDefault) {
            if (!DefTabStopUpDnEdt->IsValid()) {
                DefTabStopUpDnEdt->ReportInvalid();
                SetModalResult(kModalNone);
                return;
            }
            DefTabStopUpDnEdt->UpdateValueFromText();
            Params.DefaultTabWidth = UnitsToTwips(DefTabStopUpDnEdt->Value());
        }
        Params.TabTable = tabs_.InternTable(Table);
    }
    TStdDlgForm::DlgButtonClick(sender);
}

TEditTabStopForm::TEditTabStopForm(Component* owner, int32_t position) : TStdDlgForm(owner) {
    Name = "EditTabStopForm";
    SetText("Tab position");
    SetPosition(poScreenCenter);
    Place<Label>(this, this, 8, 11, 100, 16)->SetText("&Tab position:");
    TabPosUpDnEdt = MeasureEdit(this, this, 110, 8);
    if (position == NotSet) {
        TabPosUpDnEdt->SetEmpty(true);
    } else {
        // As with the default width, an existing position is shown even when it lies outside the
        // range allowed for typing.
        TabPosUpDnEdt->CheckRange = false;
        TabPosUpDnEdt->SetValue(TwipsToUnits(TabPosition(position)));
        TabPosUpDnEdt->CheckRange = true;
    }
    SetClientSize(240, 80);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

// Lets OK through only with a valid text, which ExecuteTabPositionDialog counts on when it parses
// the box afterwards.
void TEditTabStopForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && !TabPosUpDnEdt->IsValid()) {
        TabPosUpDnEdt->ReportInvalid();
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// On input only the position part of the packed stop is used, and on output type and leader are
// both 0. A caller that edits a stop must therefore keep its old type and leader itself, as
// EditTabStopBtnClick does. Cancel leaves the argument unchanged.
bool ExecuteTabPositionDialog(int32_t& position) {
    TEditTabStopForm form(nullptr, position);
    if (g_positionShown) g_positionShown(form);
    if (form.ShowModal() != kModalOk) return false;
    int32_t v = 0;
    form.TabPosUpDnEdt->ParseText(form.TabPosUpDnEdt->GetText(), v);
    position = PackTabStop(UnitsToTwips(v), 0, 0);
    return true;
}

bool ExecuteTabsDialog(TTabParams& params, TTabManager& tabs, int32_t initialIndex, bool hideDefault) {
    TEditTabsForm form(nullptr, params, tabs, hideDefault);
    // An index outside the table is ignored, and the first row that FillList selected stays.
    if (initialIndex != NotSet && initialIndex >= 0 && initialIndex < form.Table.Count()) {
        form.TabStopLstBx->SetItemIndex(initialIndex);
        form.TabStopLstBxClick();
    }
    if (g_tabsShown) g_tabsShown(form);
    if (form.ShowModal() != kModalOk) return false;
    params = form.Params;
    return true;
}

// Hands back the hook that was set, so a caller can restore it when done.
TEditTabsShownHook SetEditTabsShownHook(TEditTabsShownHook hook) {
    TEditTabsShownHook old = std::move(g_tabsShown);
    g_tabsShown = std::move(hook);
    return old;
}

TTabPositionShownHook SetTabPositionShownHook(TTabPositionShownHook hook) {
    TTabPositionShownHook old = std::move(g_positionShown);
    g_positionShown = std::move(hook);
    return old;
}
