/*
 * Runs two modal dialogs, one for where page numbers stand on the page and one for the numbering
 * of a section. Both forms edit their own copy of the record, and the Execute functions copy it
 * back only when ShowModal returns kModalOk, so cancelling leaves the caller's record as it was.
 * In the placement form a control change refills the copy and repaints the preview. In the format
 * form the radio buttons and the number box update each other, with showing_ silencing their
 * handlers meanwhile. The format command also finds the section and applies a changed result to
 * the document through ExecuteOperation.
 */
#include "dialogs/sections/PageNumberDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/sections/SectionDlgSupport.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/PagePreview.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "foundation/text/ListNumberText.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

using namespace platform::ui;
using section_dlg::Place;

namespace {

TPageNumShownHook g_pageNumShown;
TPgnFmtShownHook g_pgnFmtShown;

constexpr int32_t kStyleCount = 5;  // arabic, lower letters, upper letters, lower roman, upper roman

}  // namespace

// ---- Insert Page Numbers ---------------------------------------------------------------------

TPageNumForm::TPageNumForm(Component* owner, const TPageNumOptions& placement, const TPageParams& page,
                           std::function<bool()> formatCommand)
    : TStdDlgForm(owner), Placement(placement), Page(page), formatCommand_(std::move(formatCommand)) {
    Name = "PageNumForm";
    SetText("Insert Page Numbers");
    SetPosition(poScreenCenter);
    HelpContext = 21000;

    auto* posLabel = Place<Label>(this, this, 8, 8, 180, 16);
    posLabel->SetText("&Position:");
    PositionCmbBx = PlaceDropDownList(this, this, 8, 26, 190);
    PositionCmbBx->SetItems({"Top of page (Header)", "Bottom of page (Footer)"});
    posLabel->SetFocusControl(PositionCmbBx);
    auto* alignLabel = Place<Label>(this, this, 8, 60, 180, 16);
    alignLabel->SetText("&Alignment:");
    AlignmentCmbBx = PlaceDropDownList(this, this, 8, 78, 190);
    AlignmentCmbBx->SetItems({"Left", "Center", "Right", "Inside", "Outside"});
    alignLabel->SetFocusControl(AlignmentCmbBx);
    FirstPageChkBx = Place<CheckBox>(this, this, 8, 116, 190, 20);
    FirstPageChkBx->SetText("&Show number on first page");
    FormatBtn = Place<Button>(this, this, 8, 146, 90, 23);
    FormatBtn->SetText("&Format...");
    FormatBtn->SetVisible(bool(formatCommand_));
    auto* preview = Place<GroupBox>(this, this, 212, 8, 150, 170);
    preview->SetText("Preview");
    PreviewImage = Place<Image>(this, preview, 12, 22, 126, 136);
    SetClientSize(370, 220);

    // A stored value outside the list falls back to a listed item: position 7 selects index 1, the
    // footer, and alignment 9 selects index 2, "Right". The handlers are attached only after these
    // three controls are set.
    PositionCmbBx->SetItemIndex(Placement.PageNumPos <= 1 ? Placement.PageNumPos : 1);
    AlignmentCmbBx->SetItemIndex(Placement.PageNumAlign <= 4 ? Placement.PageNumAlign : 2);
    FirstPageChkBx->SetChecked(Placement.FirstPage);
    PositionCmbBx->OnSelect = [this](Component*) { ControlChange(); };
    AlignmentCmbBx->OnSelect = [this](Component*) { ControlChange(); };
    FirstPageChkBx->OnClick = [this](Component*) { ControlChange(); };
    FormatBtn->OnClick = [this](Component*) { FormatBtnClick(); };

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Comes after scaling because PaintPreview sizes its bitmap from the image control. It also
    // writes the selections back, so a fallback chosen above replaces the out-of-range value in
    // Placement.
    ControlChange();
}

void TPageNumForm::ControlChange() {
    // ItemIndex is negative when nothing is selected; without the clamp to 0 the cast would turn
    // -1 into 255.
    Placement.PageNumPos = uint8_t(std::max(0, PositionCmbBx->ItemIndex()));
    Placement.PageNumAlign = uint8_t(std::max(0, AlignmentCmbBx->ItemIndex()));
    Placement.FirstPage = FirstPageChkBx->Checked();
    PaintPreview();
}

void TPageNumForm::PaintPreview() {
    // A control of zero width or height still gives a bitmap of at least 1 by 1.
    const int w = std::max(1, PreviewImage->Width()), h = std::max(1, PreviewImage->Height());
    // Inside and outside only mean something on a pair of facing pages.
    const bool pair = Placement.PageNumAlign == 3 || Placement.PageNumAlign == 4;
    // The mirrored margins go into a local copy, so that Page keeps its own setting when the user
    // goes back to left, center or right.
    TPageParams page = Page;
    if (pair) page.MirrorMargins = 1;
    platform::Bitmap bitmap(w, h);
    {
        // The inner block ends the device context's life before the bitmap is handed to the image
        // control.
        platform::DeviceContext dc(bitmap);
        const platform::ColorRef face = ResolveColor(clBtnFace);
        dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(face));
        dc.SelectBrush(platform::SolidBrush(face));
        PaintPagePreview(dc, platform::Rect{0, -10, w, h}, page, ppoFrame, nullptr, &Placement, !pair);
    }
    PreviewImage->SetPicture(bitmap);
}

void TPageNumForm::FormatBtnClick() {
    // A true result means the numbering command has already done its work, which cancelling this
    // dialog does not take back; hence "Close". ButtonsByKind is filled by CreateButtons, so this
    // can run only after the constructor has called it.
    if (formatCommand_ && formatCommand_()) Buttons->ButtonsByKind[dbkCancel]->SetText("Close");
}

bool ExecutePageNumbersDialog(TPageNumOptions& placement, const TPageParams& page, std::function<bool()> formatCommand) {
    TPageNumForm form(nullptr, placement, page, std::move(formatCommand));
    if (g_pageNumShown) g_pageNumShown(form);
    if (form.ShowModal() != kModalOk) return false;
    placement = form.Placement;
    return true;
}

// ---- Page Numbering Format -------------------------------------------------------------------

TPgnFmtForm::TPgnFmtForm(Component* owner, const TPageNumbering& numbering) : TStdDlgForm(owner), Numbering(numbering) {
    Name = "PgnFmtForm";
    SetText("Page Numbering Format");
    SetPosition(poScreenCenter);

    auto* formatLabel = Place<Label>(this, this, 8, 11, 100, 16);
    formatLabel->SetText("Default &format:");
    FormatCmbBx = PlaceDropDownList(this, this, 110, 8, 170);
    // Items are added in style order, so the item index is the Format value itself. Style 0 reads
    // "1, 2, 3, 4, 5, 6, 7...".
    for (int32_t style = 0; style < kStyleCount; ++style) {
        std::string s;
        for (int32_t n = 1; n <= 7; ++n) s += NumberToText(n, style) + (n < 7 ? ", " : "...");
        FormatCmbBx->AddItem(s);
    }
    formatLabel->SetFocusControl(FormatCmbBx);
    auto* group = Place<GroupBox>(this, this, 8, 40, 272, 80);
    group->SetText("Numbering");
    ContinueBtn = Place<RadioButton>(this, group, 10, 20, 250, 20);
    ContinueBtn->SetText("&Continue from previous section");
    StartAtBtn = Place<RadioButton>(this, group, 10, 48, 90, 20);
    StartAtBtn->SetText("Start &at:");
    StartAtEdt = Place<TUpDownEdit>(this, group, 102, 47, 70, 21);
    StartAtEdt->PlaceUpDown();
    StartAtEdt->NrOfDigitsAfterSeparator = 0;
    // With a minimum of 0, a typed start cannot be mistaken for -1, the value that stands for
    // continuing from the previous section.
    StartAtEdt->Min = 0;
    StartAtEdt->Max = MaxPageNumberStart;
    StartAtEdt->Increment = 1;
    SetClientSize(288, 170);

    showing_ = true;
    // An unknown format selects no item, and OK then leaves Numbering.Format untouched instead of
    // replacing it with a listed style.
    FormatCmbBx->SetItemIndex(Numbering.Format < kStyleCount ? Numbering.Format : -1);
    if (Numbering.Start == -1) {
        ContinueBtn->SetChecked(true);
        StartAtEdt->SetEmpty(true);
    } else {
        StartAtBtn->SetChecked(true);
        ShowValue(StartAtEdt, Numbering.Start);
    }
    showing_ = false;
    ContinueBtn->OnClick = [this](Component*) { ContinueBtnClick(); };
    StartAtBtn->OnClick = [this](Component*) { StartAtBtnClick(); };
    StartAtEdt->NotifyChanges = true;
    StartAtEdt->OnValueChanged = [this](Component*) { StartAtChange(); };
    StartAtEdt->OnStep = [this](Component*) { StartAtChange(); };

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

// Emptying the box would count as a change of value, so showing_ is held while it happens.
void TPgnFmtForm::ContinueBtnClick() {
    if (showing_ || !ContinueBtn->Checked()) return;
    Numbering.Start = -1;
    showing_ = true;
    StartAtEdt->SetEmpty(true);
    showing_ = false;
}

// Choosing a start of its own begins at 1, whatever number was there before, and shows that 1 in
// the box without going through StartAtChange.
void TPgnFmtForm::StartAtBtnClick() {
    if (showing_ || !StartAtBtn->Checked()) return;
    Numbering.Start = 1;
    showing_ = true;
    StartAtEdt->SetEmpty(false);
    ShowValue(StartAtEdt, 1);
    showing_ = false;
    StartAtEdt->SetFocus();
}

// Takes each valid number as it is typed. An empty box is ignored and an invalid number leaves the
// last valid start in place, since DlgButtonClick checks the text again on OK.
void TPgnFmtForm::StartAtChange() {
    if (showing_ || StartAtEdt->GetText().empty()) return;
    // A number typed while "Continue" is chosen means a start of its own.
    if (!StartAtBtn->Checked()) {
        // Without the guard, checking the button could run StartAtBtnClick, which would overwrite
        // the typed number with 1. Typing 12 under "Continue" thus ends with "Start at" checked
        // and a start of 12.
        showing_ = true;
        StartAtBtn->SetChecked(true);
        showing_ = false;
    }
    if (StartAtEdt->IsValid()) Numbering.Start = ValueOf(StartAtEdt);
}

// Validates before writing anything. On a bad start number the result is reset to kModalNone and
// the base handler is skipped, so the dialog stays open; other buttons go straight to the base
// class.
void TPgnFmtForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        if (StartAtBtn->Checked() && !StartAtEdt->IsValid()) {
            StartAtEdt->ReportInvalid();
            SetModalResult(kModalNone);
            return;
        }
        if (StartAtBtn->Checked()) Numbering.Start = ValueOf(StartAtEdt);
        const int i = FormatCmbBx->ItemIndex();
        if (i >= 0 && i < kStyleCount) Numbering.Format = uint8_t(i);
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecutePageNumberFormatDialog(TPageNumbering& numbering) {
    TPgnFmtForm form(nullptr, numbering);
    if (g_pgnFmtShown) g_pgnFmtShown(form);
    if (form.ShowModal() != kModalOk) return false;
    if (form.Numbering.Format != numbering.Format || form.Numbering.Start != numbering.Start)
        numbering = form.Numbering;
    return true;
}

// Returns false when no section is found or the dialog is cancelled.
bool RunPageNumberFormatCommand(TDoc& doc) {
    doc.UpdateSections();
    TSection* section = nullptr;
    if (EditedHeaderFooterSlot(doc, &section) < 0 || !section) {
        // With a selection, the start of its first range decides, not the caret, which may stand
        // in another section.
        const int32_t par = HasSelection(doc) ? doc.Selection->Items(0).Start.Par : doc.Caret.Par;
        section = doc.SectionOf(par);
    }
    if (!section) return false;
    // The opening values are copied before the dialog runs, so the comparison afterwards does not
    // read the section again.
    const TPageNumbering opened{section->PageNumberFormat, section->PageNumberStart};
    TPageNumbering numbering = opened;
    if (!ExecutePageNumberFormatDialog(numbering)) return false;
    // OK without a change still counts as success but executes no operation, so no empty undo step
    // appears.
    if (numbering.Format == opened.Format && numbering.Start == opened.Start) return true;
    void* args[] = {&numbering};
    ExecuteOperation(doc, okPageNumbers, args);
    return true;
}

// Hands back the previous hook so that the caller can restore it; an empty hook turns the call
// off.
TPageNumShownHook SetPageNumShownHook(TPageNumShownHook hook) {
    TPageNumShownHook old = std::move(g_pageNumShown);
    g_pageNumShown = std::move(hook);
    return old;
}

TPgnFmtShownHook SetPgnFmtShownHook(TPgnFmtShownHook hook) {
    TPgnFmtShownHook old = std::move(g_pgnFmtShown);
    g_pgnFmtShown = std::move(hook);
    return old;
}
