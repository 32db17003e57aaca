/*
 * Runs the Columns dialog around one working layout, Layout, which starts from the selection's
 * section format and is measured against the caret's page. A change in a control goes through the
 * form manager to ReadControl, which alters Layout, and ShowLayout then rewrites the boxes,
 * thumbnails and preview from it; a click on a ready-made layout replaces Layout directly. The
 * document's format stays as it was until the dialog closes with OK. Then a copy of the layout is
 * fitted to the page and applied to the chosen scope, which is remembered for the next opening.
 */
#include "dialogs/sections/ColumnsDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/sections/SectionDlgSupport.h"
#include "document/model/Doc.h"
#include "document/model/PagePreview.h"
#include "editing/structure/SectionScopes.h"
#include "foundation/text/Units.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

using namespace platform::ui;
using section_dlg::Place;

namespace {

TColumnsShownHook g_shown;
int32_t g_rememberedScope = 255;  // the scope of the last OK, for the next time

// Indexed by box like ColumnsDialogPresets, so both arrays must keep the same order: box 3 is
// "&Left" here and cpLeft there. The letter after & is the accelerator TPresetLabel answers to.
constexpr const char* kPresetNames[5] = {"&One", "T&wo", "&Three", "&Left", "&Right"};

// From the margins: the stored copy is refreshed only when the view lays out.
int32_t TextWidthOf(const TPageParams& p) { return std::max(0, p.Width - p.LeftMargin - p.RightMargin); }

// The name under a ready-made layout: its accelerator picks the layout, as
// a click on the picture does (the pictures take no focus).
class TPresetLabel : public Label {
public:
    using Label::Label;
    // Left empty, the label ignores its accelerator.
    std::function<void()> OnPick;
    bool Accelerate(char16_t upperChar) override {
        if (!OnPick || AccelChar(GetText()) != upperChar) return false;
        OnPick();
        return true;
    }
};

// NotSet is tested first, so a value that differs between sections shows grayed and is not taken
// for a plain yes or no.
CheckBoxState StateOf(int32_t v) { return v == NotSet ? cbGrayed : v ? cbChecked : cbUnchecked; }
// The inverse of StateOf: a box left grayed gives NotSet back, so reading it does not force a
// value on sections that differ.
int32_t ValueOfState(CheckBoxState s) { return s == cbGrayed ? NotSet : s == cbChecked ? 1 : 0; }

}  // namespace

// Builds the controls in unscaled coordinates, fills them from the document and only then lets
// changes through. The order of the steps matters: the page before the presets, the limits before
// the values, scaling after the last control is placed.
TColumnEditForm::TColumnEditForm(Component* owner, TDoc& doc) : TStdDlgForm(owner) {
    Name = "ColumnEditForm";
    SetText("Columns");
    SetPosition(poScreenCenter);
    HelpContext = 15100;
    Manager = new TDlgFormManager(this);

    // The defaults go in before the document's values, so a field the document call leaves alone
    // still holds something defined. The same is done for Layout below.
    SetDefaultPageParams(Page);
    doc.GetCaretPageParams(Page);
    // Worked out anew in twips: a page 12240 wide with margins of 1800 on both sides gives 8640.
    // The presets, the limits of the edits and the equal-width sum all rest on it, so it must be
    // set before them.
    Page.TextWidth = TextWidthOf(Page);
    SetDefaultSectFormat(Layout);
    doc.GetSelectionSectFormat(Layout);
    presets_ = CalcColumnPresets(Page);

    auto* patterns = Place<GroupBox>(this, this, 8, 8, 330, 112);
    patterns->SetText("Patterns");
    for (int i = 0; i < 5; ++i) {
        PresetBoxes[i] = Place<Image>(this, patterns, 10 + i * 64, 20, 56, 66);
        PresetBoxes[i]->SetTabStop(false);
        PresetBoxes[i]->OnClick = [this, i](Component*) { PresetClick(i); };
        auto* name = Place<TPresetLabel>(this, patterns, 10 + i * 64, 90, 56, 16);
        name->SetText(kPresetNames[i]);
        name->SetAlignment(taCenter);
        // The accelerator and the mouse both end in PresetClick with the same box number.
        name->OnPick = [this, i] { PresetClick(i); };
        name->OnClick = [this, i](Component*) { PresetClick(i); };
        PresetLabels[i] = name;
    }

    auto* countLabel = Place<Label>(this, this, 8, 131, 130, 16);
    countLabel->SetText("&Number of columns:");
    CountEdit = Place<TUpDownEdit>(this, this, 140, 128, 50, 21);
    CountEdit->PlaceUpDown();
    CountEdit->NrOfDigitsAfterSeparator = 0;
    CountEdit->Min = 1;
    CountEdit->Max = MaxSectionColumns;
    CountEdit->Increment = 1;
    countLabel->SetFocusControl(CountEdit);
    LineBetweenChkBx = Place<CheckBox>(this, this, 230, 129, 110, 20);
    LineBetweenChkBx->SetText("Line &between");

    auto* sizes = Place<GroupBox>(this, this, 8, 158, 330, 136);
    sizes->SetText("Width and spacing");
    ColumnHeader = Place<Label>(this, sizes, 10, 18, 50, 16);
    ColumnHeader->SetText("Col #:");
    WidthHeader = Place<Label>(this, sizes, 60, 18, 100, 16);
    WidthHeader->SetText("W&idth:");
    SpacingHeader = Place<Label>(this, sizes, 180, 18, 100, 16);
    SpacingHeader->SetText("&Spacing:");
    const std::string unit = MeasureUnitSuffix();
    // No single width or spacing may exceed the whole text width, here turned into the unit the
    // user measures in.
    const int32_t maxUnits = TwipsToUnits(Page.TextWidth);
    // Three rows serve any number of columns: row r stands for column FirstShown + r, and the
    // scroll bar moves FirstShown.
    for (int r = 0; r < 3; ++r) {
        RowLabels[r] = Place<Label>(this, sizes, 14, 41 + r * 30, 40, 16);
        WidthEdits[r] = Place<TUpDownEdit>(this, sizes, 60, 38 + r * 30, 90, 21);
        SpacingEdits[r] = Place<TUpDownEdit>(this, sizes, 180, 38 + r * 30, 90, 21);
        for (TUpDownEdit* e : {WidthEdits[r], SpacingEdits[r]}) {
            e->PlaceUpDown();
            e->SetTailString(unit);
            e->Min = 0;
            e->Max = maxUnits;
            e->Increment = 10;
        }
    }
    WidthHeader->SetFocusControl(WidthEdits[0]);
    SpacingHeader->SetFocusControl(SpacingEdits[0]);
    RowScrollBar = new ScrollBar(this, sbVertical);
    RowScrollBar->SetParent(sizes);
    RowScrollBar->SetBounds(300, 36, 16, 88);

    EqualChkBx = Place<CheckBox>(this, this, 8, 302, 200, 20);
    EqualChkBx->SetText("&Equal column width");

    auto* applyLabel = Place<Label>(this, this, 8, 333, 80, 16);
    applyLabel->SetText("&Apply to:");
    ApplyToCmbBx = new ComboBox(this, csDropDownList);
    ApplyToCmbBx->SetParent(this);
    ApplyToCmbBx->SetBounds(90, 330, 170, 21);
    applyLabel->SetFocusControl(ApplyToCmbBx);
    // A copy is handed over, so opening the dialog and cancelling it leaves the remembered scope
    // alone.
    int32_t choice = g_rememberedScope;
    FillApplyToList(doc, awColumns, Scopes, choice);
    for (int32_t s : Scopes) ApplyToCmbBx->AddItem(ApplyToScopes[s]);
    const auto at = std::find(Scopes.begin(), Scopes.end(), choice);
    // Items and Scopes run in parallel, so a position in one is the index in the other. With no
    // scopes nothing is selected; a choice that is not offered falls back to the first item.
    ApplyToCmbBx->SetItemIndex(Scopes.empty() ? -1 : at == Scopes.end() ? 0 : int(at - Scopes.begin()));

    auto* preview = Place<GroupBox>(this, this, 348, 8, 150, 204);
    preview->SetText("Preview");
    PreviewImage = Place<Image>(this, preview, 12, 22, 126, 170);

    SetClientSize(508, 400);

    // One handler serves every edit, check box, list and the scroll bar; ReadControl tells them
    // apart by the sender.
    auto changed = [this](Component* sender) { ControlChange(sender); };
    for (TUpDownEdit* e : {CountEdit, WidthEdits[0], WidthEdits[1], WidthEdits[2], SpacingEdits[0], SpacingEdits[1],
                           SpacingEdits[2]}) {
        e->NotifyChanges = true;
        e->OnValueChanged = changed;
        e->OnStep = changed;
        // Registered with the manager because the check on OK goes through it.
        Manager->AddValidationEdit(e);
    }
    LineBetweenChkBx->OnClick = changed;
    EqualChkBx->OnClick = changed;
    RowScrollBar->OnChange = changed;
    ApplyToCmbBx->OnSelect = changed;
    Manager->OnGetDataFromControls = [this](Component* sender) { ReadControl(sender); };
    Manager->OnSetDataToControls = [this](Component*) { ShowLayout(); };

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    ShowLayout();
    // Switched on after the first ShowLayout, which puts back whatever state it found; otherwise
    // filling the boxes could count as input.
    Manager->Active = true;
}

int32_t TColumnEditForm::Scope() const {
    const int i = ApplyToCmbBx->ItemIndex();
    // Also covers an empty list, where the index is -1; ExecuteColumnsDialog then applies nothing.
    return i >= 0 && i < int(Scopes.size()) ? Scopes[size_t(i)] : -1;
}

// Returns 0 for sections with different counts and otherwise forces the stored number into range,
// so a stored 0 reads as 1. ReadControl relies on this limit when it indexes Layout.Columns.
int32_t TColumnEditForm::ColumnCount() const {
    if (Layout.ColumnCount == NotSet) return 0;
    return std::clamp(Layout.ColumnCount, 1, MaxSectionColumns);
}

// `box` is a position on screen, which ColumnsDialogPresets turns into the index of the preset; a
// number out of range is never marked.
bool TColumnEditForm::PresetMarked(int box) const {
    if (box < 0 || box >= 5) return false;
    return SameColumnLayout(presets_[size_t(ColumnsDialogPresets[box])], Layout);
}

// Takes over the whole preset but carries the line between columns and the kind of break across,
// since a preset is only about columns. It bypasses ReadControl and so must refresh the controls
// itself.
void TColumnEditForm::PresetClick(int box) {
    if (box < 0 || box >= 5) return;
    const int32_t line = Layout.LineBetween;
    const int32_t kind = Layout.BreakKind;
    Layout = presets_[size_t(ColumnsDialogPresets[box])];
    Layout.LineBetween = line;
    Layout.BreakKind = kind;
    // The old scroll position may lie beyond the new number of columns.
    FirstShown = 0;
    ShowLayout();
}

void TColumnEditForm::ControlChange(Component* sender) { Manager->ControlChanged(sender); }

// Takes the value of one control into Layout. The count used here is the one before the change,
// which is how growing and shrinking are told apart.
void TColumnEditForm::ReadControl(Component* sender) {
    const int32_t t = Page.TextWidth;
    const int32_t count = ColumnCount();
    if (sender == CountEdit) {
        // An empty or half-typed number leaves the layout as it is.
        if (!CountEdit->IsValid() || CountEdit->GetText().empty()) return;
        const int32_t v = ValueOf(CountEdit);
        // Without this, writing the same count again could rebuild widths the user has set one by
        // one. Mixed sections count as 0, so any number typed there is a change.
        if (v == count) return;
        if (v == 1) {
            const int32_t line = Layout.LineBetween, kind = Layout.BreakKind;
            Layout = presets_[cpOne];
            Layout.LineBetween = line;
            Layout.BreakKind = kind;
        } else if (v > count) {
            // More columns: all of them share the width again, as explicit widths.
            if (Layout.EqualColumns == NotSet) Layout.EqualColumns = 1;
            // Coming from mixed sections, the spacing may be undefined; it needs a real value
            // before the widths are worked out from it.
            if (Layout.ColumnSpacing == NotSet || Layout.ColumnSpacing < 0) Layout.ColumnSpacing = ColumnPresetSpacing;
            if (Layout.LineBetween == NotSet) Layout.LineBetween = 0;
            // The new count must be in place before the expansion, which reads it from the layout.
            Layout.ColumnCount = v;
            ExpandEqualColumns(Layout, Page);
        } else {
            // Fewer columns only lower the count; the widths of those that remain are not refitted
            // until OK.
            Layout.ColumnCount = v;
        }
    } else if (sender == LineBetweenChkBx) {
        Layout.LineBetween = ValueOfState(LineBetweenChkBx->State());
    } else if (sender == EqualChkBx) {
        const int32_t v = ValueOfState(EqualChkBx->State());
        // The widths the columns had stay as the individual ones.
        if (v == 0 && Layout.EqualColumns != 0) ExpandEqualColumns(Layout, Page);
        // Stored last, because the test above needs the old value to see that equal columns are
        // being split.
        Layout.EqualColumns = v;
    } else if (sender == RowScrollBar) {
        FirstShown = RowScrollBar->Position();
    } else if (count > 0) {
        // Only the row that sent the change is read, and its box is mapped to a column by
        // FirstShown.
        for (int r = 0; r < 3; ++r) {
            const int32_t c = FirstShown + r;
            if (c >= count) break;
            if (sender == WidthEdits[r]) {
                if (!Readable(*Manager, WidthEdits[r]) && !WidthEdits[r]->IsValid()) return;
                const int32_t w = UnitsToTwips(ValueOf(WidthEdits[r]));
                // With equal columns the typed width sets the gap, as the total is fixed. In a
                // text width of 8640, three columns of 2400 leave 1440 for two gaps, so 720 each;
                // three of 3000 do not fit and the gap becomes 0. The test for more than one
                // column also prevents a division by zero.
                if (Layout.EqualColumns && count > 1)
                    Layout.ColumnSpacing = std::max(0, t - w * count) / (count - 1);
                else if (!Layout.EqualColumns)
                    Layout.Columns[c].Width = w;
            } else if (sender == SpacingEdits[r]) {
                if (!SpacingEdits[r]->IsValid()) return;
                const int32_t s = UnitsToTwips(ValueOf(SpacingEdits[r]));
                // Equal columns share one gap; otherwise the value belongs to the gap after column
                // c alone.
                if (Layout.EqualColumns) Layout.ColumnSpacing = s;
                else Layout.Columns[c].Spacing = s;
            }
        }
    }
}

// Rewrites every control from Layout, including which of them are visible and usable. Nothing is
// decided here except FirstShown, which is brought back into range.
void TColumnEditForm::ShowLayout() {
    const int32_t count = ColumnCount();
    const bool mixed = count == 0;
    const bool equal = Layout.EqualColumns != 0;
    // Writing the boxes must not read them back (rounded to the unit).
    const bool active = Manager->Active;
    Manager->Active = false;
    PaintPresets();

    if (Manager->CanWriteEdit(CountEdit)) {
        if (mixed) CountEdit->SetEmpty(true);
        else ShowValue(CountEdit, count);
    }
    // The grayed state is offered only while the sections differ, so a value once chosen cannot be
    // clicked back to undefined.
    LineBetweenChkBx->SetAllowGrayed(Layout.LineBetween == NotSet);
    LineBetweenChkBx->SetState(StateOf(Layout.LineBetween));
    EqualChkBx->SetAllowGrayed(Layout.EqualColumns == NotSet);
    EqualChkBx->SetState(StateOf(Layout.EqualColumns));
    // A single column has no line and no widths to equalise. Mixed sections, counted as 0, keep
    // both boxes.
    LineBetweenChkBx->SetVisible(count != 1);
    EqualChkBx->SetVisible(count != 1);

    // The last start that still fills three rows: with 5 columns it is 2, showing columns 3 to 5.
    // Up to three columns always start at 0.
    FirstShown = std::clamp(FirstShown, 0, std::max(0, count - 3));
    // With equal columns only the first row can be edited, so it has to stay in view.
    if (equal) FirstShown = 0;
    ColumnHeader->SetVisible(!mixed);
    WidthHeader->SetVisible(!mixed);
    SpacingHeader->SetVisible(!mixed && count > 1);
    RowScrollBar->SetVisible(!mixed && count > 3);
    RowScrollBar->SetEnabled(!equal);
    if (count > 3) {
        // The positions are possible first columns, not columns, hence the range ends at count -
        // 3. A page step moves by the three rows.
        RowScrollBar->SetParams(FirstShown, 0, count - 3);
        RowScrollBar->LargeChange = 3;
    }
    for (int r = 0; r < 3; ++r) {
        const int32_t c = FirstShown + r;
        const bool shown = !mixed && c < count;
        RowLabels[r]->SetVisible(shown);
        WidthEdits[r]->SetVisible(shown);
        // The last column has no gap after it.
        SpacingEdits[r]->SetVisible(shown && c < count - 1);
        if (!shown) continue;
        RowLabels[r]->SetText(std::to_string(c + 1) + ":");
        TColumnRect rect{};
        // The sizes come from the computed geometry, so equal columns, too, show the width they
        // really get.
        ColumnGeometry(Layout, Page, c, rect);
        // With equal widths one box stands for all, and a single column always fills the text
        // width, so its box is for show only.
        const bool widthOn = count >= 2 && (c == 0 || !equal);
        WidthEdits[r]->SetEnabled(widthOn);
        WidthEdits[r]->SetColor(widthOn ? clWindow : clBtnFace);
        if (Manager->CanWriteEdit(WidthEdits[r])) ShowValue(WidthEdits[r], TwipsToUnits(count == 1 ? Page.TextWidth : rect.Width));
        const bool spacingOn = c == 0 || !equal;
        SpacingEdits[r]->SetEnabled(spacingOn);
        SpacingEdits[r]->SetColor(spacingOn ? clWindow : clBtnFace);
        if (c < count - 1 && Manager->CanWriteEdit(SpacingEdits[r]))
            ShowValue(SpacingEdits[r], TwipsToUnits(rect.Spacing));
    }
    PaintPreview();
    // Restores the former state rather than true, since the constructor calls this before the
    // manager is switched on.
    Manager->Active = active;
}

// Draws the five thumbnails on a default page, not on the caret's page, and frames the one that
// equals Layout.
void TColumnEditForm::PaintPresets() {
    // The thumbnails show a shorter page, and the two- and three-column
    // ones a wider gap, so that the columns read at that size.
    TPageParams page;
    SetDefaultPageParams(page);
    page.Height = page.Height * 3 / 4;
    TColumnPresets shown = CalcColumnPresets(page);
    // Changes only the local copy, by 360 twips or a quarter inch; presets_ keeps the real gaps,
    // which PresetMarked and PresetClick use.
    shown[cpTwo].ColumnSpacing += 360;
    shown[cpThree].ColumnSpacing += 360;
    const platform::ColorRef highlight = ResolveColor(clHighlight);
    for (int i = 0; i < 5; ++i) {
        Image* box = PresetBoxes[i];
        // A bitmap needs at least one pixel each way, even if the box has no size yet.
        const int w = std::max(1, box->Width()), h = std::max(1, box->Height());
        platform::Bitmap bitmap(w, h);
        {
            // The inner block ends the device context before the bitmap is handed to the image.
            platform::DeviceContext dc(bitmap);
            dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(ResolveColor(clWindow)));
            dc.SelectBrush(platform::SolidBrush(ResolveColor(clWindow)));
            // The rectangle reaches past the bitmap on all sides, so whatever is drawn at the
            // page's outer edge is cut off.
            PaintPagePreview(dc, platform::Rect{-9, -9, w + 8, h + 8}, page, 0, &shown[size_t(ColumnsDialogPresets[i])],
                             nullptr, true);
            if (PresetMarked(i)) {
                // Two nested frames, each one pixel thick, make a two-pixel border: in a box 56
                // wide they run from 1 to 51 and from 2 to 50.
                dc.FrameRect(platform::Rect{1, 1, 1 + w - 6, 1 + h - 6}, platform::SolidBrush(highlight));
                dc.FrameRect(platform::Rect{2, 2, 2 + w - 8, 2 + h - 8}, platform::SolidBrush(highlight));
            }
        }
        box->SetPicture(bitmap);
    }
}

// Unlike the thumbnails, this shows the caret's real page with the layout as it stands.
void TColumnEditForm::PaintPreview() {
    const int w = std::max(1, PreviewImage->Width()), h = std::max(1, PreviewImage->Height());
    platform::Bitmap bitmap(w, h);
    {
        platform::DeviceContext dc(bitmap);
        const platform::ColorRef face = ResolveColor(clBtnFace);
        dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(face));
        dc.SelectBrush(platform::SolidBrush(face));
        PaintPagePreview(dc, platform::Rect{-3, -7, w + 3, h + 3}, Page, ppoFrame, &Layout, nullptr, true);
    }
    PreviewImage->SetPicture(bitmap);
}

void TColumnEditForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && !section_dlg::ValidateShownEdits(*Manager)) {
        // Clearing the result and skipping the inherited handler keeps the dialog open on a bad
        // entry. Cancel is not checked.
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteColumnsDialog(TDoc& doc) {
    TColumnEditForm form(nullptr, doc);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    const int32_t scope = form.Scope();
    // OK without a scope changes nothing, not even the view.
    if (scope < 0) return false;
    doc.SetViewMode(vmPrintLayout);
    g_rememberedScope = scope;
    // Works on a copy, so the form's layout stays as the user left it.
    TSectFormat layout = form.Layout;
    layout.BreakKind = 255;  // each section keeps its break
    // Widths are kept as typed while the dialog is open and are fitted to the caret's page only
    // here.
    FitColumnWidths(layout, form.Page);
    TSectionFormatChange change;
    change.What = awColumns;
    // Points to the local copy, which must outlive the call below.
    change.Format = &layout;
    ApplySectionFormat(doc, scope, nullptr, change);
    return true;
}

// Hands back the previous hook, so a caller can put it back afterwards.
TColumnsShownHook SetColumnsShownHook(TColumnsShownHook hook) {
    TColumnsShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
