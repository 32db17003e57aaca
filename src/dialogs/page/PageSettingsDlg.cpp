/*
 * Shows a modal form for editing a page's size, margins and header options, and applies the result
 * to sections of a document. RunPageSettingsCommand collects the caret's page,
 * ExecutePageSettingsDialog lets the form edit a copy of it, and ApplySectionFormat makes the
 * change only after OK. Inside the form, Page is the one source of truth: ReadControl brings
 * control changes into it and ShowPage writes it back to the controls. OK goes through EditsValid,
 * ValidatePageMargins and CheckContinuousSections in that order, and a failure in one keeps the
 * form open. The hooks, the copied page and the last tab index live at file level, so they outlast
 * a single dialog.
 */
#include "dialogs/page/PageSettingsDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/sections/SectionDlgSupport.h"
#include "document/model/Doc.h"
#include "document/model/PagePreview.h"
#include "editing/structure/SectionScopes.h"
#include "foundation/text/PageNames.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "foundation/Seams.h"

using namespace platform::ui;
using section_dlg::Place;

namespace {

// Empty until a setter installs them, so each use tests the hook first.
TPageSettingsShownHook g_shown;
TPrinterMinMarginsHook g_minMargins;
TDefaultTemplateHook g_defaultTemplate;
int g_lastPage = 0;           // the tab page shown last
TPageParams g_clipboard{};    // "Copy"
bool g_clipboardFull = false;

// Limits of the width and height boxes in twips, 1440 to the inch: 1 inch to 22 inches.
constexpr int32_t kMinPageSide = 1440;
constexpr int32_t kMaxPageSide = 31680;
constexpr int32_t kMinTextSide = 180;  // what the margins must leave of the page

// Must keep its "%d": CheckContinuousSections searches for it and replaces those two characters,
// and std::string::replace throws when the search finds nothing.
constexpr const char* kContinuousQuestion =
    "You are about to apply new page settings to one or several sections ending with \"continuous\" section "
    "breaks. Such continuous sequences are always displayed using the same page settings. A change in the page "
    "settings of any such section will affect the whole sequence.\r\rPress \"Yes\" to apply the new page settings "
    "to the current continuous sequence of sections (%d sections will be affected).\r\rPress \"No\" to separate "
    "the selected section(s) with \"next page\" section breaks (other sections will not be affected by the new "
    "page settings).\r\rPress \"Cancel\" to return to the \"Page Settings\" dialog.";
constexpr const char* kPrintableQuestion =
    "One or more margins are set outside the printable area of the default printer.\r\rIf you click \"Yes\", "
    "Velmoria will set minimal values for these margins, and return you to the \"Page Settings\" dialog.\r\rIf "
    "you click \"No\", the current margin values will be kept, and the \"Page Settings\" dialog will be "
    "closed.\r\rIf you click \"Cancel\", no change will be made to the current margin values and you will be "
    "returned to the \"Page Settings\" dialog.";

// One non-null field in the HeaderFooter of one section is enough; the scope chosen in the dialog
// plays no part.
bool HasHeadersOrFooters(TDoc& doc) {
    for (const auto& s : doc.Sections)
        for (const TField* f : s->HeaderFooter)
            if (f) return true;
    return false;
}

// Runs from the start of the section's first paragraph to the end of its last paragraph's text. If
// that last paragraph can't be found, the end offset falls back to 0.
TFragment SectionRange(TDoc& doc, const TSection& s) {
    const TPar* last = doc.Par(s.LastPar);
    return TFragment{TDocPos{s.FirstPar, 0, 0, 0}, TDocPos{s.LastPar, last ? last->Text.Size : 0, 0, 0}};
}

int32_t SectionCount(TDoc& doc, const TFragment& range) {
    return int32_t(doc.SectionsOfRange(range).size());
}

// Leaves Max unset: the constructor sets it for the page size boxes, and ShowPage sets it for
// margins and distances because it depends on the page size. The increment of 10 counts in the
// displayed unit, not in twips.
TUpDownEdit* NumberBox(Component* owner, Control* parent, int x, int y, const std::string& unit) {
    auto* e = Place<TUpDownEdit>(owner, parent, x, y, 90, 21);
    e->PlaceUpDown();
    e->SetTailString(unit);
    e->Min = 0;
    e->Increment = 10;
    return e;
}

Label* BoxLabel(Component* owner, Control* parent, int x, int y, int w, const char* text, Control* focus) {
    auto* l = Place<Label>(owner, parent, x, y, w, 16);
    l->SetText(text);
    if (focus) l->SetFocusControl(focus);
    return l;
}

// Skips a box the manager doesn't let it write, so a refresh leaves that box's text alone while
// Page still holds the value.
void SetBox(TDlgFormManager& m, TUpDownEdit* e, int32_t twips) {
    if (m.CanWriteEdit(e)) ShowValue(e, TwipsToUnits(twips));
}

}  // namespace

// Hands back the previous hook so that a caller can put it back later.
TPrinterMinMarginsHook SetPrinterMinMarginsHook(TPrinterMinMarginsHook hook) {
    TPrinterMinMarginsHook old = std::move(g_minMargins);
    g_minMargins = std::move(hook);
    return old;
}

TDefaultTemplateHook SetPageDefaultTemplateHook(TDefaultTemplateHook hook) {
    TDefaultTemplateHook old = std::move(g_defaultTemplate);
    g_defaultTemplate = std::move(hook);
    return old;
}

// The room for text is checked first and needs no printer. With a width of 12240 and side margins
// of 6000 and 6100, 12280 twips would be needed, so the page is refused. `page` is written only
// when the printer question is answered Yes.
TPageCheck ValidatePageMargins(TDoc& doc, TPageParams& page) {
    // Widened to 64 bits: typed margins may be anything the boxes allow.
    if (int64_t(page.Width) < int64_t(page.LeftMargin) + page.RightMargin + kMinTextSide) {
        ShowMessageBox("The left/right margins are too large for the page width.", mkInformation, mbOK);
        return pcFail;
    }
    if (int64_t(page.Height) < int64_t(page.TopMargin) + page.BottomMargin + kMinTextSide) {
        ShowMessageBox("The top/bottom margins are too large for the page height.", mkInformation, mbOK);
        return pcFail;
    }
    TPageMinMargins min;
    // Without a hook, or when the hook returns false, `min` means nothing and the margins pass
    // without a question.
    if (!g_minMargins || !g_minMargins(page, min)) return pcPass;
    const bool headers = HasHeadersOrFooters(doc);
    // Header and footer distances count only when the document has a header or footer, so a
    // document without them is not questioned about unused values.
    const bool outside = page.LeftMargin < min.Left || page.TopMargin < min.Top || page.RightMargin < min.Right ||
                         page.BottomMargin < min.Bottom ||
                         (headers && (page.HeaderDistance < min.Top || page.FooterDistance < min.Bottom));
    if (!outside) return pcPass;
    switch (ShowOptionalMessage(kPrintableQuestion, mkConfirmation, 23)) {
    case mrYes:
        // Raises only what is too small: with a minimum of 360, a margin of 200 becomes 360 and
        // one of 1440 stays.
        page.LeftMargin = std::max(page.LeftMargin, min.Left);
        page.TopMargin = std::max(page.TopMargin, min.Top);
        page.RightMargin = std::max(page.RightMargin, min.Right);
        page.BottomMargin = std::max(page.BottomMargin, min.Bottom);
        if (headers) {
            page.HeaderDistance = std::max(page.HeaderDistance, min.Top);
            page.FooterDistance = std::max(page.FooterDistance, min.Bottom);
        }
        // The raised margins are not checked again for text room here. The dialog stays open, and
        // the next OK runs the whole check on them.
        return pcStay;
    case mrNo: return pcPass;
    // Cancel and any other answer both count as a refusal, leaving `page` as it came.
    default: return pcFail;
    }
}

// Returns whether OK may go on. `range` is written only on Yes, so callers must test `rangeSet`
// before using it.
bool CheckContinuousSections(TDoc& doc, int32_t scope, TFragment& range, bool& rangeSet) {
    rangeSet = false;
    if (scope != atThisSection && scope != atSelectedSections) return true;
    // Comes before the section lookups and before any FirstPar or LastPar is read for the ranges
    // below.
    doc.UpdateSections();
    TFragment asked{};
    if (scope == atThisSection) {
        TSection* s = doc.SectionOf(doc.Caret.Par);
        if (!s) return true;
        asked = SectionRange(doc, *s);
    } else {
        // Widens the selection to whole sections: a selection from the middle of one section into
        // the next yields the first one's start and the second one's end.
        TFragment sel{};
        doc.Selection->Bounds(sel);
        TSection* first = doc.SectionOf(sel.Start.Par);
        TSection* last = doc.SectionOf(sel.End.Par);
        if (!first || !last) return true;
        asked = TFragment{SectionRange(doc, *first).Start, SectionRange(doc, *last).End};
    }
    TFragment run{};
    ExtendToPageSections(doc, asked, run);
    // Comparing paragraph numbers is enough, as equal ends mean the run reaches no further than
    // what was asked. If paragraphs 10 to 19 were asked for and the run covers 0 to 29, the
    // question is put.
    if (run.Start.Par == asked.Start.Par && run.End.Par == asked.End.Par) return true;
    std::string text = kContinuousQuestion;
    const size_t at = text.find("%d");
    // Counts the sections of the whole run, including the ones the user asked for.
    text.replace(at, 2, std::to_string(SectionCount(doc, run)));
    switch (ShowOptionalMessage(text, mkConfirmation, 7)) {
    case mrYes:
        range = run;
        rangeSet = true;
        return true;
    // Leaves `rangeSet` false, so the caller applies the scope alone.
    case mrNo: return true;
    default: return false;
    }
}

// Builds the controls first, then fills the scope list, connects the handlers and shows the page.
// `page` is copied into Page, so cancelling leaves the caller's values untouched, while `doc` is
// kept by reference and must outlive the form.
TPageFormatForm::TPageFormatForm(Component* owner, TDoc& doc, const TPageParams& page, const TPageSettingsCall& call)
    : TStdDlgForm(owner), Page(page), doc_(doc), call_(call) {
    Name = "PageFormatForm";
    SetText("Page Settings");
    SetPosition(poScreenCenter);
    HelpContext = 4000;
    Manager = new TDlgFormManager(this);
    const std::string unit = MeasureUnitSuffix();

    Pages = Place<PageControl>(this, this, 8, 8, 330, 226);
    auto sheet = [this](const char* text) {
        auto* s = new TabSheet(this);
        s->SetPageControl(Pages);
        s->SetText(text);
        return s;
    };
    // The order of creation gives the tab indexes that call.Page and g_lastPage refer to: 0
    // margins, 1 page format, 2 layout.
    MarginsPage = sheet("Margins");
    FormatPage = sheet("Page Format");
    LayoutPage = sheet("Layout");

    // Margins.
    TopMarginUpDnEdt = NumberBox(this, MarginsPage, 110, 14, unit);
    BoxLabel(this, MarginsPage, 12, 17, 96, "&Top:", TopMarginUpDnEdt);
    BottomMarginUpDnEdt = NumberBox(this, MarginsPage, 110, 42, unit);
    BoxLabel(this, MarginsPage, 12, 45, 96, "&Bottom:", BottomMarginUpDnEdt);
    LeftMarginUpDnEdt = NumberBox(this, MarginsPage, 110, 70, unit);
    LeftLabel = BoxLabel(this, MarginsPage, 12, 73, 96, "&Left:", LeftMarginUpDnEdt);
    RightMarginUpDnEdt = NumberBox(this, MarginsPage, 110, 98, unit);
    RightLabel = BoxLabel(this, MarginsPage, 12, 101, 96, "&Right:", RightMarginUpDnEdt);
    MirrorMarginChkBx = Place<CheckBox>(this, MarginsPage, 12, 128, 200, 20);
    MirrorMarginChkBx->SetText("&Mirror margins");
    auto* edge = Place<GroupBox>(this, MarginsPage, 222, 8, 100, 110);
    edge->SetText("From edge");
    HeadMargUpDnEdt = Place<TUpDownEdit>(this, edge, 8, 38, 66, 21);
    FootMargUpDnEdt = Place<TUpDownEdit>(this, edge, 8, 80, 66, 21);
    for (TUpDownEdit* e : {HeadMargUpDnEdt, FootMargUpDnEdt}) {
        e->PlaceUpDown();
        e->SetTailString(unit);
        e->Min = 0;
        e->Increment = 10;
    }
    BoxLabel(this, edge, 8, 20, 84, "&Header:", HeadMargUpDnEdt);
    BoxLabel(this, edge, 8, 62, 84, "&Footer:", FootMargUpDnEdt);

    // Page Format.
    PredefPageInfoCmbBx = new ComboBox(this, csDropDownList);
    PredefPageInfoCmbBx->SetParent(FormatPage);
    PredefPageInfoCmbBx->SetBounds(12, 30, 300, 21);
    PredefPageInfoCmbBx->SetDropDownCount(11);
    // Item positions equal preset indexes, which PaperSelect and ShowPage rely on. The "custom"
    // entry is left out here and appended by ShowPage when needed.
    for (int i = 0; i < kCustomPagePreset; ++i) PredefPageInfoCmbBx->AddItem(PredefinedPageName(i, false));
    BoxLabel(this, FormatPage, 12, 12, 200, "Paper &format:", PredefPageInfoCmbBx);
    PageWidthUpDnEdt = NumberBox(this, FormatPage, 110, 64, unit);
    BoxLabel(this, FormatPage, 12, 67, 96, "&Width:", PageWidthUpDnEdt);
    PageHeightUpDnEdt = NumberBox(this, FormatPage, 110, 92, unit);
    BoxLabel(this, FormatPage, 12, 95, 96, "&Height:", PageHeightUpDnEdt);
    for (TUpDownEdit* e : {PageWidthUpDnEdt, PageHeightUpDnEdt}) {
        // The boxes work in the user's measuring unit, so the twip limits are converted.
        e->Min = TwipsToUnits(kMinPageSide);
        e->Max = TwipsToUnits(kMaxPageSide);
    }
    auto* orientation = Place<GroupBox>(this, FormatPage, 12, 124, 300, 66);
    orientation->SetText("Page orientation");
    PortraitImage = Place<Image>(this, orientation, 12, 20, 40, 40);
    PortraitRadBtn = Place<RadioButton>(this, orientation, 58, 30, 86, 20);
    PortraitRadBtn->SetText("&Portrait");
    LandscapeImage = Place<Image>(this, orientation, 150, 20, 40, 40);
    LandscapeRadBtn = Place<RadioButton>(this, orientation, 196, 30, 96, 20);
    LandscapeRadBtn->SetText("&Landscape");

    // Layout.
    auto* hf = Place<GroupBox>(this, LayoutPage, 12, 10, 300, 74);
    hf->SetText("Headers and footers");
    DifferHeadFootChkBx = Place<CheckBox>(this, hf, 12, 22, 270, 20);
    DifferHeadFootChkBx->SetText("Different &odd and even");
    DifferFirstPageChkBx = Place<CheckBox>(this, hf, 12, 46, 270, 20);
    DifferFirstPageChkBx->SetText("Different &first page");
    SuppressEndnotesChkBx = Place<CheckBox>(this, LayoutPage, 12, 96, 270, 20);
    SuppressEndnotesChkBx->SetText("&Suppress endnotes");

    // Preview, "Apply to" and the buttons beside the pages.
    auto* preview = Place<GroupBox>(this, this, 348, 8, 160, 226);
    preview->SetText("Preview");
    PreviewImage = Place<Image>(this, preview, 10, 20, 140, 196);

    auto* applyLabel = Place<Label>(this, this, 8, 247, 70, 16);
    applyLabel->SetText("&Apply to:");
    ApplyToCmbBx = new ComboBox(this, csDropDownList);
    ApplyToCmbBx->SetParent(this);
    ApplyToCmbBx->SetBounds(80, 244, 180, 21);
    applyLabel->SetFocusControl(ApplyToCmbBx);
    if (call.SectionOnly) {
        // Scopes still gets its entry although the list is disabled, because Scope() translates
        // the selected item through it.
        Scopes = {atThisSection};
        ApplyToCmbBx->AddItem(ApplyToScopes[atThisSection]);
        ApplyToCmbBx->SetItemIndex(0);
        ApplyToCmbBx->SetEnabled(false);
    } else {
        int32_t choice = 255;
        FillApplyToList(doc, awPageSettings, Scopes, choice);
        // Page settings belong to sections, so a proposed scope of selected text is turned into
        // the whole document before the item is looked up.
        if (choice == atSelectedText) choice = atWholeDocument;
        for (int32_t s : Scopes) ApplyToCmbBx->AddItem(ApplyToScopes[s]);
        // Selects the item at the same position as the proposed scope: a choice found third in
        // Scopes gives index 2. A choice not in the list falls back to the first item, and an
        // empty list selects nothing, which Scope() reports as -1.
        const auto at = std::find(Scopes.begin(), Scopes.end(), choice);
        ApplyToCmbBx->SetItemIndex(Scopes.empty() ? -1 : at == Scopes.end() ? 0 : int(at - Scopes.begin()));
    }

    DefaultBtn = Place<Button>(this, this, 8, 276, 80, 22);
    DefaultBtn->SetText("&Default...");
    // Read once while the form is built, so a hook installed later does not enable the button of
    // an open dialog.
    DefaultBtn->SetEnabled(bool(g_defaultTemplate));
    CopyBtn = Place<Button>(this, this, 94, 276, 70, 22);
    CopyBtn->SetText("Copy");
    PasteBtn = Place<Button>(this, this, 170, 276, 70, 22);
    PasteBtn->SetText("Paste");

    SetClientSize(516, 306);

    auto changed = [this](Component* sender) { ControlChange(sender); };
    for (TUpDownEdit* e : {TopMarginUpDnEdt, BottomMarginUpDnEdt, LeftMarginUpDnEdt, RightMarginUpDnEdt,
                           HeadMargUpDnEdt, FootMargUpDnEdt, PageWidthUpDnEdt, PageHeightUpDnEdt}) {
        // Typing and stepping both lead to ControlChange. Adding the box to the manager also puts
        // it under validation, which EditsValid carries out through the manager's list.
        e->NotifyChanges = true;
        e->OnValueChanged = changed;
        e->OnStep = changed;
        Manager->AddValidationEdit(e);
    }
    for (CheckBox* c : {MirrorMarginChkBx, DifferHeadFootChkBx, DifferFirstPageChkBx, SuppressEndnotesChkBx})
        c->OnClick = changed;
    // Paper and orientation bypass ReadControl, since one click may change width and height
    // together.
    PredefPageInfoCmbBx->OnSelect = [this](Component*) { PaperSelect(); };
    PortraitRadBtn->OnClick = [this](Component*) { OrientationClick(0); };
    LandscapeRadBtn->OnClick = [this](Component*) { OrientationClick(1); };
    // A click on a picture chooses its orientation, as its button does.
    PortraitImage->OnClick = [this](Component*) { PortraitRadBtn->SetChecked(true); };
    LandscapeImage->OnClick = [this](Component*) { LandscapeRadBtn->SetChecked(true); };
    CopyBtn->OnClick = [this](Component*) { CopyClick(); };
    PasteBtn->OnClick = [this](Component*) { PasteClick(); };
    DefaultBtn->OnClick = [this](Component*) { DefaultClick(); };
    Manager->OnGetDataFromControls = [this](Component* sender) { ReadControl(sender); };
    Manager->OnSetDataToControls = [this](Component*) { ShowPage(); };

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    // A negative call.Page falls back to the remembered tab. The clamp keeps either source within
    // the existing tabs, so 7 would open index 2 of the three.
    const int shown = call.Page >= 0 ? call.Page : g_lastPage;
    Pages->SetActivePageIndex(std::clamp(shown, 0, Pages->PageCount() - 1));
    ShowPage();
    // Switched on only after the first fill: ShowPage restores the Active state it found, so it
    // can't be relied on to turn the manager on.
    Manager->Active = true;
}

// Item positions and Scopes run in parallel, so the two must be filled together. Gives -1 when no
// item is selected.
int32_t TPageFormatForm::Scope() const {
    const int i = ApplyToCmbBx->ItemIndex();
    return i >= 0 && i < int(Scopes.size()) ? Scopes[size_t(i)] : -1;
}

// Drops events raised while ShowPage is writing the controls; otherwise half-written controls
// could be read back into Page.
void TPageFormatForm::ControlChange(Component* sender) {
    if (!updating_) Manager->ControlChanged(sender);
}

void TPageFormatForm::ReadControl(Component* sender) {
    // Only the box that changed is read: the others keep their exact
    // twips rather than what their rounded text says.
    struct Box {
        TUpDownEdit* Edit;
        int32_t* Field;
    } boxes[] = {{TopMarginUpDnEdt, &Page.TopMargin},     {BottomMarginUpDnEdt, &Page.BottomMargin},
                 {LeftMarginUpDnEdt, &Page.LeftMargin},   {RightMarginUpDnEdt, &Page.RightMargin},
                 {HeadMargUpDnEdt, &Page.HeaderDistance}, {FootMargUpDnEdt, &Page.FooterDistance},
                 {PageWidthUpDnEdt, &Page.Width},         {PageHeightUpDnEdt, &Page.Height}};
    // Text that can't be read leaves the field at its last value. A margin of 1001 twips shown
    // rounded thus stays 1001 while another box is edited.
    for (const Box& b : boxes)
        if (sender == b.Edit && Readable(*Manager, b.Edit)) *b.Field = UnitsToTwips(ValueOf(b.Edit));
    // Check boxes lose nothing to rounding, so all four are read whichever control changed.
    Page.MirrorMargins = MirrorMarginChkBx->Checked();
    Page.DifferentOddEven = DifferHeadFootChkBx->Checked();
    Page.DifferentFirstPage = DifferFirstPageChkBx->Checked();
    Page.SuppressEndnotes = SuppressEndnotesChkBx->Checked();
}

void TPageFormatForm::PaperSelect() {
    if (updating_) return;
    const int i = PredefPageInfoCmbBx->ItemIndex();
    if (i < 0 || i >= kCustomPagePreset) return;  // "custom" keeps the typed size
    const TPredefinedPageInfo& info = PredefinedPages[size_t(i)];
    // The table's sides are taken as they are for orientation 0 and exchanged otherwise: an entry
    // of 12240 by 15840 gives a landscape page 15840 wide and 12240 high.
    Page.Width = Page.Orientation ? info.Height : info.Width;
    Page.Height = Page.Orientation ? info.Width : info.Height;
    // Both boxes are released before ShowPage, whose SetBox writes a box only if the manager
    // permits it; the new size has to replace what was typed.
    Manager->ReleaseEdit(PageWidthUpDnEdt);
    Manager->ReleaseEdit(PageHeightUpDnEdt);
    ShowPage();
}

// Choosing the current orientation does nothing, so a size the user typed is not turned by a
// repeated click. Margins keep their sides when the page turns.
void TPageFormatForm::OrientationClick(uint8_t orientation) {
    if (updating_ || orientation == Page.Orientation) return;
    // Swaps the sides only when they contradict the new orientation. A 12240 by 15840 page becomes
    // 15840 by 12240 for landscape, whereas a page already wider than high just changes its flag,
    // and a square fits both.
    const bool fits = orientation == 0 ? Page.Width <= Page.Height : Page.Width >= Page.Height;
    if (!fits) std::swap(Page.Width, Page.Height);
    Page.Orientation = orientation;
    Manager->ReleaseEdit(PageWidthUpDnEdt);
    Manager->ReleaseEdit(PageHeightUpDnEdt);
    ShowPage();
}

// Reports the first invalid box and stops, so the user sees one message at a time.
bool TPageFormatForm::EditsValid() {
    for (TEditValidation* e : Manager->Edits) {
        // An empty box is passed over and does not block OK or Copy.
        if (e->IsEmpty() || e->IsValid()) continue;
        // The box may sit on a page not shown: show it before the message.
        for (Control* c = e->EditControl().Parent(); c; c = c->Parent())
            if (auto* sheet = dynamic_cast<TabSheet*>(c)) Pages->SetActivePage(sheet);
        e->ReportInvalid();
        return false;
    }
    return true;
}

// Validates first because Page does not reflect text that could not be read. ShowPage then enables
// Paste, now that g_clipboardFull is set.
void TPageFormatForm::CopyClick() {
    if (!EditsValid()) return;
    g_clipboard = Page;
    g_clipboardFull = true;
    ShowPage();
}

// Replaces the whole of Page, including orientation and header options, so all controls are
// rewritten and not just the boxes.
void TPageFormatForm::PasteClick() {
    if (!g_clipboardFull) return;
    Page = g_clipboard;
    Manager->RewriteAllControls();
}

// Works on the template the hook supplies, always for the whole document and regardless of "Apply
// to". The dialog stays open and its own document is not touched.
void TPageFormatForm::DefaultClick() {
    if (!g_defaultTemplate || !EditsValid()) return;
    // The lambda captures this copy by value, so change.Page points into the lambda's own storage
    // and stays valid while the change runs.
    const TPageParams page = Page;
    g_defaultTemplate("Do you want the current page settings to become the default page settings?",
                      [page](TDoc& templ) {
                          TSectionFormatChange change;
                          change.What = awPageSettings;
                          change.Page = &page;
                          ApplySectionFormat(templ, atWholeDocument, nullptr, change);
                      });
}

// Writes Page to the controls, with the manager inactive and updating_ set so that handlers ignore
// the events this causes. Both are put back at the end, so an early return in between would leave
// the form deaf to input.
void TPageFormatForm::ShowPage() {
    const bool active = Manager->Active;
    Manager->Active = false;
    updating_ = true;
    // Bounds each margin by itself: a height of 15840 allows up to 15660 twips. Two opposite
    // margins can still be too large together, which ValidatePageMargins catches on OK. A page
    // smaller than the text minimum gives 0 and not a negative limit.
    const int32_t vertical = TwipsToUnits(std::max(0, Page.Height - kMinTextSide));
    const int32_t horizontal = TwipsToUnits(std::max(0, Page.Width - kMinTextSide));
    for (TUpDownEdit* e : {TopMarginUpDnEdt, BottomMarginUpDnEdt, HeadMargUpDnEdt, FootMargUpDnEdt}) e->Max = vertical;
    for (TUpDownEdit* e : {LeftMarginUpDnEdt, RightMarginUpDnEdt}) e->Max = horizontal;
    LeftLabel->SetText(Page.MirrorMargins ? "I&nside:" : "&Left:");
    RightLabel->SetText(Page.MirrorMargins ? "&Outside:" : "&Right:");
    SetBox(*Manager, TopMarginUpDnEdt, Page.TopMargin);
    SetBox(*Manager, BottomMarginUpDnEdt, Page.BottomMargin);
    SetBox(*Manager, LeftMarginUpDnEdt, Page.LeftMargin);
    SetBox(*Manager, RightMarginUpDnEdt, Page.RightMargin);
    SetBox(*Manager, HeadMargUpDnEdt, Page.HeaderDistance);
    SetBox(*Manager, FootMargUpDnEdt, Page.FooterDistance);
    SetBox(*Manager, PageWidthUpDnEdt, Page.Width);
    SetBox(*Manager, PageHeightUpDnEdt, Page.Height);
    PortraitRadBtn->SetChecked(Page.Orientation == 0);
    LandscapeRadBtn->SetChecked(Page.Orientation != 0);

    const int preset = FindPredefinedPage(Page.Width, Page.Height);
    if (preset >= kCustomPagePreset) {
        // customShown_ keeps repeated refreshes from appending a second "custom". Being appended
        // last, it is found at ItemCount() - 1.
        if (!customShown_) PredefPageInfoCmbBx->AddItem("custom");
        customShown_ = true;
        PredefPageInfoCmbBx->SetItemIndex(PredefPageInfoCmbBx->ItemCount() - 1);
    } else {
        // Refills the list to drop "custom" once the size matches a preset. The item is selected
        // after this, because clearing the list loses the selection.
        if (customShown_) {
            PredefPageInfoCmbBx->ClearItems();
            for (int i = 0; i < kCustomPagePreset; ++i) PredefPageInfoCmbBx->AddItem(PredefinedPageName(i, false));
        }
        customShown_ = false;
        PredefPageInfoCmbBx->SetItemIndex(preset);
    }
    MirrorMarginChkBx->SetChecked(Page.MirrorMargins != 0);
    DifferHeadFootChkBx->SetChecked(Page.DifferentOddEven != 0);
    DifferFirstPageChkBx->SetChecked(Page.DifferentFirstPage != 0);
    SuppressEndnotesChkBx->SetChecked(Page.SuppressEndnotes != 0);
    PasteBtn->SetEnabled(g_clipboardFull);
    PaintPreview();
    PaintOrientationPictures();
    updating_ = false;
    Manager->Active = active;
}

// Paints the current Page into a fresh bitmap, at least 1 by 1 pixel even if the image has no size
// yet.
void TPageFormatForm::PaintPreview() {
    const int w = std::max(1, PreviewImage->Width()), h = std::max(1, PreviewImage->Height());
    platform::Bitmap bitmap(w, h);
    {
        platform::DeviceContext dc(bitmap);
        const platform::ColorRef face = ResolveColor(clBtnFace);
        dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(face));
        dc.SelectBrush(platform::SolidBrush(face));
        TPageParams shown = Page;
        // Derived on a local copy, leaving Page alone: 12240 less two margins of 1800 gives 8640.
        // Margins wider than the page give 0.
        shown.TextWidth = std::max(0, shown.Width - shown.LeftMargin - shown.RightMargin);
        // The rectangle reaches past the bitmap on each side, so whatever is painted at its outer
        // rim is cut off.
        PaintPagePreview(dc, platform::Rect{-3, -7, w + 3, h + 3}, shown, ppoFrame, nullptr, nullptr,
                         !shown.MirrorMargins);
    }
    PreviewImage->SetPicture(bitmap);
}

namespace {

// A sheet with a few lines of text, upright or on its side, centred in a
// w x h picture; the chosen orientation's sheet is paper white with dark
// edges, the other one greyed.
platform::Bitmap OrientationPicture(int w, int h, bool landscape, bool chosen) {
    // The minimum of 8 leaves `room` at 4 or more, so the sheet keeps a positive size.
    w = std::max(8, w);
    h = std::max(8, h);
    platform::Bitmap bitmap(w, h);
    platform::DeviceContext dc(bitmap);
    const platform::ColorRef face = ResolveColor(clBtnFace);
    const platform::ColorRef edge = ResolveColor(chosen ? clWindowText : clBtnShadow);
    const platform::ColorRef lines = ResolveColor(chosen ? clHighlight : clBtnShadow);
    dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(face));
    // Letter-like proportions: the short side is about 3/4 of the long one.
    const int room = std::min(w, h) - 4;
    // In a 40 by 40 picture, room is 36, so the sheet is 36 by 27 pixels; upright it spans x from
    // 6 to 33 and y from 2 to 38.
    const int longSide = room, shortSide = std::max(4, room * 3 / 4);
    const int sw = landscape ? longSide : shortSide, sh = landscape ? shortSide : longSide;
    const platform::Rect sheet{(w - sw) / 2, (h - sh) / 2, (w - sw) / 2 + sw, (h - sh) / 2 + sh};
    dc.FillRect(sheet, platform::SolidBrush(ResolveColor(chosen ? clWindow : clBtnFace)));
    dc.FrameRect(sheet, platform::SolidBrush(edge));
    // The text: a line every few pixels inside a margin, the last one short.
    const int margin = std::max(3, sw / 6), step = std::max(3, sh / 8);
    const int left = sheet.left + margin, right = sheet.right - margin;
    const int last = sheet.bottom - margin;
    // Draws nothing when the margins use up the sheet's width, as on an 8 by 8 picture. On the 40
    // by 40 upright one, lines start at y 6 and follow every 4 pixels up to 30.
    for (int y = sheet.top + margin; y < last && right > left; y += step) {
        // A line is the last when one more step would reach the lower margin; it gets two thirds
        // of the width.
        const int end = y + step >= last ? left + (right - left) * 2 / 3 : right;
        dc.FillRect(platform::Rect{left, y, end, y + 1}, platform::SolidBrush(lines));
    }
    return bitmap;
}

}  // namespace

// Both pictures are redrawn together, because choosing one orientation greys the other.
void TPageFormatForm::PaintOrientationPictures() {
    const bool landscape = Page.Orientation != 0;
    PortraitImage->SetPicture(OrientationPicture(PortraitImage->Width(), PortraitImage->Height(), false, !landscape));
    LandscapeImage->SetPicture(OrientationPicture(LandscapeImage->Width(), LandscapeImage->Height(), true, landscape));
}

// Only OK is checked; other buttons go straight to the base class, so Cancel works even with
// invalid text in a box.
void TPageFormatForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        bool pass = EditsValid();
        if (pass) {
            // The check gets a copy, and Page takes it over only on pcStay, where the margins tab
            // comes up to show the raised values.
            TPageParams checked = Page;
            const TPageCheck margins = ValidatePageMargins(doc_, checked);
            if (margins == pcStay) {
                Pages->SetActivePage(MarginsPage);
                Page = checked;
                Manager->RewriteAllControls();
            }
            pass = margins == pcPass;
        }
        // Asked last, once the page itself is acceptable. A caller that applies the result itself
        // skips it, and RangeSet then stays false.
        if (pass && !call_.CallerApplies) pass = CheckContinuousSections(doc_, Scope(), Range, RangeSet);
        if (!pass) {
            // Clears the modal result and returns before the base handler, so the dialog stays
            // open.
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// The output parameters are written only on OK; on cancel the caller's values stay as they were.
bool ExecutePageSettingsDialog(TDoc& doc, TPageParams& page, int32_t& applyTo, TFragment& range, bool& rangeSet,
                               const TPageSettingsCall& call) {
    TPageFormatForm form(nullptr, doc, page, call);
    if (g_shown) g_shown(form);
    const bool ok = form.ShowModal() == kModalOk;
    // Remembered after Cancel too. A missing active tab, index -1, is stored as 0.
    g_lastPage = std::max(0, form.Pages->ActivePageIndex());
    if (!ok) return false;
    page = form.Page;
    applyTo = form.Scope();
    rangeSet = form.RangeSet;
    range = form.Range;
    return true;
}

bool RunPageSettingsCommand(TDoc& doc) {
    TPageParams page;
    // Defaults go in first, so that a field GetCaretPageParams leaves alone still has a defined
    // value.
    SetDefaultPageParams(page);
    doc.GetCaretPageParams(page);
    int32_t scope = -1;
    TFragment range{};
    bool rangeSet = false;
    if (!ExecutePageSettingsDialog(doc, page, scope, range, rangeSet)) return false;
    // With neither a scope nor a range there is nothing to apply the page to.
    if (scope < 0 && !rangeSet) return false;
    TSectionFormatChange change;
    change.What = awPageSettings;
    change.Page = &page;
    // A null range leaves the choice of sections to `scope`. The change only points to the local
    // page, which lives until this call returns.
    return ApplySectionFormat(doc, scope, rangeSet ? &range : nullptr, change);
}

TPageSettingsShownHook SetPageSettingsShownHook(TPageSettingsShownHook hook) {
    TPageSettingsShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

// Leaves the installed hooks in place; they are changed through their own setters.
void ResetPageSettingsState() {
    g_lastPage = 0;
    g_clipboard = TPageParams{};
    g_clipboardFull = false;
}

// What the program's start fills here.
DECLARE_SEAM("SetPrinterMinMarginsHook", g_minMargins);
