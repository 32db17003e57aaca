/*
 * Runs the Envelopes dialog, whose controls are a view of the envelope settings in Options. A
 * handler writes its setting straight to Options and calls UpdateEnvelopeForm, which loads the
 * controls again from there; ready_ keeps that reload from setting off the handlers. Settings
 * therefore change as the user edits, and Close does not take them back. The form itself neither
 * prints nor adds envelopes: its buttons record an Action, and ShowEnvelopesDialog carries it out
 * once the modal loop has ended.
 */
#include "dialogs/envelopes/EnvelopesDlg.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/PagePreview.h"
#include "document/model/Section.h"
#include "foundation/storage/Options.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "dialogs/DialogValues.h"
#include "platform/gdi/DeviceContext.h"
#include "services/envelopes/AddressBookDialogs.h"

using namespace platform::ui;

namespace {

TEnvelopeShownHook g_shown;

constexpr int32_t kMinSize = 1440, kMaxSize = 31680;  // twips
// the limits of the four position boxes, hundredths of a percent
constexpr int32_t kPosMin[4] = {0, 4000, 0, 0};
// Both arrays follow the index order of PositionSetting: delivery left, delivery top, return left,
// return top. The two top ranges don't meet: the return address starts at 20 % of the height at
// most, the delivery address at 40 % at least.
constexpr int32_t kPosMax[4] = {8000, 8000, 8000, 2000};

// In the order of TEnvelopeMode, since Mode() turns the index of the checked button into the enum
// value.
const char* const kModeTexts[3] = {"Create envelope for a &single addressee",
                                   "Create envelopes for &multiple addressees",
                                   "Print envelope(s) selected in the document"};

Label* AddLabel(Component* owner, Control* parent, const std::string& text, int x, int y, int w = 90) {
    auto* l = Place<Label>(owner, parent, x, y, w, 16);
    l->SetText(text);
    return l;
}

Button* AddButton(Component* owner, Control* parent, const std::string& text, int x, int y, int w, int h = 25) {
    auto* b = Place<Button>(owner, parent, x, y, w, h);
    b->SetText(text);
    return b;
}

Panel* AddPanel(Component* owner, Control* parent, int x, int y, int w, int h) {
    auto* p = Place<Panel>(owner, parent, x, y, w, h);
    p->SetBevelOuter(bvNone);
    p->SetText("");
    return p;
}

// Limits and increment are in the integer units of the box's value: for a position box, counted in
// hundredths of a percent, an increment of 100 is one percent.
TUpDownEdit* NumberEdit(Component* owner, Control* parent, int x, int y, int min, int max, int increment,
                        const std::string& tail) {
    auto* e = Place<TUpDownEdit>(owner, parent, x, y, 80, 21);
    e->PlaceUpDown();
    e->SetTailString(tail);
    e->Min = min;
    e->Max = max;
    e->Increment = increment;
    e->NotifyChanges = true;
    return e;
}

// Returns a reference, so the same call reads a setting and assigns it. Even indexes are
// horizontal and odd ones vertical, which UpdateEnvelopeForm uses to choose between width and
// height. Any index other than 0 to 2 gives the return top, so callers check the range first.
int32_t& PositionSetting(TEnvelopeOptions& o, int index) {
    switch (index) {
    case 0: return o.DA_Left;
    case 1: return o.DA_Top;
    case 2: return o.RA_Left;
    default: return o.RA_Top;
    }
}

// The memo's text as an address: CR LF between lines, no trailing breaks.
std::string MemoAddress(const Memo& memo) { return AddressFromMemoLines(memo.Lines()); }

// Splits at LF and drops one CR before it, so both kinds of line break work: "a\r\nb" gives "a"
// and "b". An empty address gives one empty line, and a break at the end gives an empty last line.
std::vector<std::string> AddressLines(const std::string& address) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (true) {
        const size_t next = address.find('\n', at);
        std::string line = address.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (next == std::string::npos) break;
        at = next + 1;
    }
    return lines;
}

}  // namespace

// The one set of hooks, made at the first call. It is returned by reference so that the program
// can fill it in; the code here tests each hook before calling it.
TEnvelopeDialogHooks& EnvelopeDialogHooks() {
    static TEnvelopeDialogHooks hooks;
    return hooks;
}

TEnvelopeForm::TEnvelopeForm(Component* owner, TDoc* active) : TFormEx(owner), active_(active) {
    Name = "EnvelopeForm";
    SetText("Envelopes");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetHelpContext(37000);
    const TEnvelopeOptions& o = Options.Internal.Envelopes;

    ModePnl = AddPanel(this, this, 8, 8, 552, 70);
    for (int i = 0; i < 3; ++i) {
        ModeRdBtns[i] = Place<RadioButton>(this, ModePnl, 4, 2 + i * 22, 400, 20);
        ModeRdBtns[i]->SetText(kModeTexts[i]);
        ModeRdBtns[i]->OnClick = [this](Component*) { ModeClick(); };
    }

    AddrGrp = Place<GroupBox>(this, this, 8, 82, 552, 150);
    AddrGrp->SetText("Addresses");
    DeliveryLbl = AddLabel(this, AddrGrp, "&Delivery address:", 10, 20, 200);
    DeliveryBookBtn = AddButton(this, AddrGrp, "...", 238, 16, 24, 22);
    // One button serves two modes, so the mode is looked up at the click: the single mode fills
    // the memo, the multiple mode replaces the list of addresses.
    DeliveryBookBtn->OnClick = [this](Component*) {
        if (Mode() == emMultiple) MultipleBookClick();
        else DeliveryBookClick();
    };
    DeliveryMemo = Place<Memo>(this, AddrGrp, 10, 42, 252, 98);
    DeliveryMemo->SetMaxLength(int(kMaxAddressText));
    DeliveryLbl->SetFocusControl(DeliveryMemo);
    // Lies over the delivery memo at the same left and top; UpdateEnvelopeForm shows one or the
    // other by mode.
    AddrCountEdt = Place<Edit>(this, AddrGrp, 10, 42, 252, 21);
    AddrCountEdt->SetReadOnly(true);
    AddrCountEdt->SetColor(ResolveColor(clBtnFace));
    MultiNoteLbl = Place<Label>(this, AddrGrp, 10, 72, 252, 40);
    MultiNoteLbl->SetAutoSize(false);
    MultiNoteLbl->SetWordWrap(true);
    MultiNoteLbl->SetBounds(10, 72, 252, 40);
    MultiNoteLbl->SetText("Envelopes will be printed for all selected addresses.");
    ReturnLbl = AddLabel(this, AddrGrp, "&Return address:", 282, 20, 120);
    OmitChkBx = Place<CheckBox>(this, AddrGrp, 420, 18, 70, 20);
    OmitChkBx->SetText("&Omit");
    OmitChkBx->OnClick = [this](Component*) { OmitClick(); };
    ReturnBookBtn = AddButton(this, AddrGrp, "...", 516, 16, 24, 22);
    ReturnBookBtn->SetHint("Select return address");
    ReturnBookBtn->OnClick = [this](Component*) { ReturnBookClick(); };
    ReturnMemo = Place<Memo>(this, AddrGrp, 282, 42, 258, 98);
    ReturnMemo->SetMaxLength(int(kMaxAddressText));
    ReturnLbl->SetFocusControl(ReturnMemo);
    ReturnMemo->SetLines(AddressLines(ReturnAddressFromStored(o.RetAddr)));

    OptionsGrp = Place<GroupBox>(this, this, 8, 238, 552, 268);
    OptionsGrp->SetText("Options");
    OptionsPnl = AddPanel(this, OptionsGrp, 10, 18, 532, 168);
    Label* sizeLbl = AddLabel(this, OptionsPnl, "Envelope si&ze:", 0, 4);
    SizeCmbBx = new ComboBox(this, csDropDownList);
    SizeCmbBx->SetParent(OptionsPnl);
    SizeCmbBx->SetBounds(96, 0, 270, 22);
    SizeCmbBx->SetDropDownCount(16);
    SizeCmbBx->OnSelect = [this](Component*) { SizeSelect(); };
    sizeLbl->SetFocusControl(SizeCmbBx);
    const std::string unit = MeasureUnitSuffix();
    Label* widthLbl = AddLabel(this, OptionsPnl, "&Width:", 0, 32);
    // The limits are converted to the display unit because the box holds its value in that unit,
    // while Options keeps twips.
    WidthEdt = NumberEdit(this, OptionsPnl, 96, 28, TwipsToUnits(kMinSize), TwipsToUnits(kMaxSize), 10, unit);
    widthLbl->SetFocusControl(WidthEdt);
    WidthEdt->OnValueChanged = [this](Component*) { SizeEdtChange(WidthEdt); };
    Label* heightLbl = AddLabel(this, OptionsPnl, "&Height:", 200, 32, 50);
    HeightEdt = NumberEdit(this, OptionsPnl, 252, 28, TwipsToUnits(kMinSize), TwipsToUnits(kMaxSize), 10, unit);
    heightLbl->SetFocusControl(HeightEdt);
    HeightEdt->OnValueChanged = [this](Component*) { SizeEdtChange(HeightEdt); };
    const char* const posTexts[4] = {"Delivery &left:", "Delivery &top:", "Return l&eft:", "Return to&p:"};
    for (int i = 0; i < 4; ++i) {
        const int y = 56 + i * 28;
        Label* label = AddLabel(this, OptionsPnl, posTexts[i], 0, y + 4);
        PosEdts[i] = NumberEdit(this, OptionsPnl, 96, y, kPosMin[i], kPosMax[i], 100, " %");
        PosEdts[i]->OnValueChanged = [this, i](Component*) { PosEdtChange(i); };
        PosOfLbls[i] = AddLabel(this, OptionsPnl, "", 200, y + 4, 160);
        label->SetFocusControl(PosEdts[i]);
    }
    // each font button on the row of its address
    DeliveryFontBtn = AddButton(this, OptionsPnl, "&Font...", 372, 82, 90, 24);
    DeliveryFontBtn->OnClick = [this](Component*) { FontClick(36); };
    ReturnFontBtn = AddButton(this, OptionsPnl, "Fo&nt...", 372, 138, 90, 24);
    ReturnFontBtn->OnClick = [this](Component*) { FontClick(37); };
    PreviewBox = Place<PaintBox>(this, OptionsPnl, 372, 0, 130, 76);
    PreviewBox->OnPaint = [this](Component*, platform::DeviceContext& dc) { PaintPreview(dc); };
    PreviewBox->OnDblClick = [this](Component*) { PreviewClick(); };
    PreviewBtn = AddButton(this, OptionsPnl, "...", 508, 52, 24, 24);
    PreviewBtn->SetHint("Preview");
    PreviewBtn->OnClick = [this](Component*) { PreviewClick(); };

    FeedPnl = AddPanel(this, OptionsGrp, 10, 190, 532, 70);
    AddLabel(this, FeedPnl, "Feed method:", 0, 0, 200);
    for (int m = 0; m < kEnvelopeFeedMethods; ++m) {
        FeedBoxes[m] = Place<PaintBox>(this, FeedPnl, m * 56, 18, 50, 50);
        // The method and face are read from Options at each paint, so after a change it is enough
        // to invalidate the boxes.
        FeedBoxes[m]->OnPaint = [this, m](Component*, platform::DeviceContext& dc) {
            const TEnvelopeOptions& e = Options.Internal.Envelopes;
            PaintFeedPicture(dc, FeedBoxes[m]->Width(), FeedBoxes[m]->Height(), m, e.FeedFace, e.FeedMethod == m);
        };
        FeedBoxes[m]->OnClick = [this, m](Component*) { FeedClick(m); };
    }
    FaceUpRdBtn = Place<RadioButton>(this, FeedPnl, 352, 22, 150, 20);
    FaceUpRdBtn->SetText("Face &up");
    FaceUpRdBtn->OnClick = [this](Component*) { FaceClick(); };
    FaceDownRdBtn = Place<RadioButton>(this, FeedPnl, 352, 46, 150, 20);
    FaceDownRdBtn->SetText("Fa&ce down");
    FaceDownRdBtn->OnClick = [this](Component*) { FaceClick(); };

    PrintBtn = AddButton(this, this, "Print", 290, 514, 84);
    PrintBtn->SetDefault(true);
    PrintBtn->OnClick = [this](Component*) { PrintClick(); };
    AddBtn = AddButton(this, this, "&Add to Document", 380, 514, 110);
    AddBtn->OnClick = [this](Component*) { AddClick(); };
    CloseBtn = AddButton(this, this, "Close", 496, 514, 64);
    CloseBtn->SetCancel(true);
    CloseBtn->OnClick = [this](Component*) { CloseClick(); };
    SetClientSize(568, 548);
    ScaleToDpi();

    // the full layout as designed, to come back to from the compact one
    auto place = [](Control* c) { return TPlace{c->Left(), c->Top(), c->Width(), c->Height()}; };
    // Taken after ScaleToDpi, so these bounds are already in scaled pixels. SetFullLayout must use
    // them as they are and scale only its own constants.
    feedPnl_ = place(FeedPnl);
    optionsGrp_ = place(OptionsGrp);
    printBtn_ = place(PrintBtn);
    addBtn_ = place(AddBtn);
    closeBtn_ = place(CloseBtn);
    modePnl_ = place(ModePnl);
    fullW_ = ClientWidth();
    fullH_ = ClientHeight();

    // The list must be filled before UpdateEnvelopeForm, which selects a preset by its index in
    // it.
    FillSizes();
    ShowValue(WidthEdt, TwipsToUnits(o.Width));
    ShowValue(HeightEdt, TwipsToUnits(o.Height));
    for (int i = 0; i < 4; ++i) ShowValue(PosEdts[i], PositionSetting(Options.Internal.Envelopes, i));
    // envelopes in the document select the third mode; otherwise it is not offered
    const bool found = active_ && LocateEnvelopes(*active_).Found();
    ModeRdBtns[emSelected]->SetEnabled(found);
    ModeRdBtns[found ? emSelected : emSingle]->SetChecked(true);
    UpdateEnvelopeForm();
    // With envelopes found, the form starts in the compact layout, where the memo's group is
    // hidden and can't take the focus.
    if (!found) SetActiveControl(DeliveryMemo);
}

// Falls back to the single mode if no button is checked.
TEnvelopeMode TEnvelopeForm::Mode() const {
    for (int i = 0; i < 3; ++i)
        if (ModeRdBtns[i]->Checked()) return TEnvelopeMode(i);
    return emSingle;
}

// Copies the memo text and the address list, so the request does not depend on the controls after
// it is made.
TEnvelopeRequest TEnvelopeForm::Request() const {
    TEnvelopeRequest r;
    r.Mode = Mode();
    r.Delivery = MemoAddress(*DeliveryMemo);
    r.Addresses = Addresses;
    return r;
}

// Each item carries its preset number as its object, and the presets are added in order without
// gaps. Preset p thus stands at index p - kFirstEnvelopePreset.
void TEnvelopeForm::FillSizes() {
    SizeCmbBx->ClearItems();
    for (int p = kFirstEnvelopePreset; p <= kLastEnvelopePreset; ++p) SizeCmbBx->AddItem(EnvelopePresetName(p), p);
}

// Switches between the designed layout and the compact one for printing envelopes found in the
// document. Both set the bounds of the mode panel, options group, feed panel and buttons from the
// remembered places, so switching back and forth does not add up shifts.
void TEnvelopeForm::SetFullLayout(bool full) {
    compact_ = !full;
    AddrGrp->SetVisible(full);
    OptionsPnl->SetVisible(full);
    AddBtn->SetVisible(full);
    PreviewBtn->SetVisible(full);
    if (full) {
        ModePnl->SetBounds(modePnl_.x, modePnl_.y, modePnl_.w, modePnl_.h);
        OptionsGrp->SetBounds(optionsGrp_.x, optionsGrp_.y, optionsGrp_.w, optionsGrp_.h);
        FeedPnl->SetBounds(feedPnl_.x, feedPnl_.y, feedPnl_.w, feedPnl_.h);
        PrintBtn->SetBounds(printBtn_.x, printBtn_.y, printBtn_.w, printBtn_.h);
        AddBtn->SetBounds(addBtn_.x, addBtn_.y, addBtn_.w, addBtn_.h);
        CloseBtn->SetBounds(closeBtn_.x, closeBtn_.y, closeBtn_.w, closeBtn_.h);
        SetClientSize(fullW_, fullH_);
        return;
    }
    // the feed method alone: the mode panel, then the feed panel in a
    // group just around it, the two buttons below
    ModePnl->SetBounds(ScaleFrom96(15), ScaleFrom96(25), modePnl_.w, modePnl_.h);
    // Each part is placed from the one above it, so the order of these steps matters. At 96 DPI
    // the mode panel covers 25 to 95, the group starts at 99 and is 70 + 20 = 90 high, the buttons
    // stand at 189 + 8 = 197, and the client area becomes 565 by 224.
    const int groupTop = ModePnl->Top() + ModePnl->Height() + ScaleFrom96(4);
    FeedPnl->SetBounds(ScaleFrom96(5), ScaleFrom96(15), feedPnl_.w, feedPnl_.h);
    OptionsGrp->SetBounds(optionsGrp_.x, groupTop, feedPnl_.w + ScaleFrom96(10), feedPnl_.h + ScaleFrom96(20));
    const int bottom = OptionsGrp->Top() + OptionsGrp->Height();
    PrintBtn->SetBounds(ScaleFrom96(50), bottom + ScaleFrom96(8), printBtn_.w, printBtn_.h);
    CloseBtn->SetBounds(PrintBtn->Left() + PrintBtn->Width() + ScaleFrom96(10), PrintBtn->Top(), closeBtn_.w,
                        closeBtn_.h);
    SetClientSize(OptionsGrp->Left() + OptionsGrp->Width() + ScaleFrom96(15), bottom + ScaleFrom96(35));
}

// Brings every control in line with Options and the chosen mode. ready_ is false from start to
// end, so the handlers of the boxes and buttons changed here return at once instead of writing
// back or calling this method again.
void TEnvelopeForm::UpdateEnvelopeForm() {
    ready_ = false;
    const TEnvelopeOptions& o = Options.Internal.Envelopes;
    const TEnvelopeMode mode = Mode();
    const bool single = mode == emSingle, multiple = mode == emMultiple;
    DeliveryLbl->SetText(multiple ? "&Delivery addresses:" : "&Delivery address:");
    DeliveryBookBtn->SetHint(multiple ? "Select delivery addresses" : "Select delivery address");
    DeliveryMemo->SetVisible(single);
    DeliveryLbl->SetFocusControl(multiple ? static_cast<Control*>(AddrCountEdt) : DeliveryMemo);
    AddrCountEdt->SetVisible(multiple);
    AddrCountEdt->SetText(std::to_string(Addresses.size()) + " address(es) selected");
    MultiNoteLbl->SetVisible(multiple);
    OmitChkBx->SetChecked(o.OmitRetAddr);
    // Omitting the return address locks and greys the memo but keeps its text, so the address is
    // there again when the box is unchecked.
    ReturnMemo->SetReadOnly(o.OmitRetAddr);
    ReturnMemo->SetColor(ResolveColor(o.OmitRetAddr ? clBtnFace : clWindow));
    SetFullLayout(mode != emSelected);
    if (mode != emSelected) {
        const int preset = EnvelopePresetOf(o.Width, o.Height);
        // The index just after the presets, where the "custom" item goes when it is present. An
        // item count above this value means that it is.
        const int customAt = kLastEnvelopePreset - kFirstEnvelopePreset + 1;
        if (SizeCmbBx->ItemCount() > customAt) {
            // the "custom" item goes, and comes back when the size needs it
            FillSizes();
        }
        // A size that matches no preset comes back negative; the extra item then gets the object
        // -1, by which SizeSelect tells it from a preset.
        if (preset >= 0) {
            SizeCmbBx->SetItemIndex(preset - kFirstEnvelopePreset);
        } else {
            SizeCmbBx->AddItem("custom", -1);
            SizeCmbBx->SetItemIndex(customAt);
        }
        // boxes that are empty or read a valid value show the settings; one
        // being typed in with an invalid text keeps it
        auto refill = [](TUpDownEdit* e, int32_t value) {
            if (e->GetText().empty() || e->IsValid()) {
                int32_t shown = 0;
                // A text that already reads as the setting's value is left as typed, so a change
                // in one box does not reformat it or the others under the user's hands.
                if (e->GetText().empty() || !e->ParseText(e->GetText(), shown) || shown != value) ShowValue(e, value);
            }
        };
        refill(WidthEdt, TwipsToUnits(o.Width));
        refill(HeightEdt, TwipsToUnits(o.Height));
        TEnvelopeOptions& settings = Options.Internal.Envelopes;
        for (int i = 0; i < 4; ++i) refill(PosEdts[i], PositionSetting(settings, i));
        const std::string unit = MeasureUnitSuffix();
        for (int i = 0; i < 4; ++i) {
            const int32_t size = i % 2 == 0 ? o.Width : o.Height;
            // The position as a length for the label: a width of 12000 twips at 4000, that is 40
            // %, gives 12000 * 4000 / 10000 = 4800 twips, shown in the user's unit.
            const int32_t twips = int32_t(int64_t(size) * PositionSetting(settings, i) / 10000);
            PosOfLbls[i]->SetText(std::string(i % 2 == 0 ? "of width (" : "of height (") +
                                  WidthEdt->FormatValue(TwipsToUnits(twips)) + ")");
        }
    }
    (o.FeedFace ? FaceUpRdBtn : FaceDownRdBtn)->SetChecked(true);
    // The pictures and the preview draw from Options, so they are repainted after any change to
    // it.
    for (PaintBox* box : FeedBoxes) box->Invalidate();
    PreviewBox->Invalidate();
    // A mode that differs from the last one shown asks for centring. A negative lastMode_ means
    // that none has been shown yet, and then the mode is only recorded.
    if (lastMode_ != int(mode)) {
        if (lastMode_ >= 0) recentre_ = true;
        lastMode_ = int(mode);
    }
    if (recentre_) {
        // the layout changed size: the dialog is centred on the work area again
        const platform::Rect area = ScreenWorkArea();
        // Done after SetFullLayout, since Width and Height must be those of the new layout. The
        // area's own left and top are added because the work area need not start at 0, for example
        // with a taskbar on the left: an area from 60 to 1920 and a dialog 600 wide give 60 +
        // (1860 - 600) / 2 = 690.
        SetBounds(area.left + (area.Width() - Width()) / 2, area.top + (area.Height() - Height()) / 2, Width(),
                  Height());
        recentre_ = false;
    }
    ready_ = true;
}

// Changes made by UpdateEnvelopeForm itself arrive here with ready_ false and are ignored.
void TEnvelopeForm::ModeClick() {
    if (!ready_) return;
    recentre_ = true;
    UpdateEnvelopeForm();
}

void TEnvelopeForm::OmitClick() {
    if (!ready_) return;
    Options.Internal.Envelopes.OmitRetAddr = OmitChkBx->Checked();
    UpdateEnvelopeForm();
}

// Turns a picked preset into a width and height in Options; the preset itself is not stored, but
// found again from the size by EnvelopePresetOf.
void TEnvelopeForm::SizeSelect() {
    if (!ready_) return;
    const int i = SizeCmbBx->ItemIndex();
    if (i < 0) return;
    const int preset = int(SizeCmbBx->ItemObject(i));
    if (preset < kFirstEnvelopePreset) return;  // "custom" changes nothing
    const TEnvelopeSize size = EnvelopeSizeOfPreset(preset);
    Options.Internal.Envelopes.Width = size.Width;
    Options.Internal.Envelopes.Height = size.Height;
    // emptied so that they are filled again from the settings
    ready_ = false;
    // With ready_ false, the two empty texts are not handled as edits. UpdateEnvelopeForm then
    // fills both boxes, even one that held an invalid text, which it would otherwise leave alone.
    WidthEdt->SetText("");
    HeightEdt->SetText("");
    ready_ = true;
    UpdateEnvelopeForm();
}

// An invalid text, such as a half-typed number, is passed over, so Options keeps the last valid
// size and the preview goes on showing it. The clamp holds the stored twips within the limits
// whatever the conversion from the display unit gives.
void TEnvelopeForm::SizeEdtChange(TUpDownEdit* edit) {
    if (!ready_ || !edit->IsValid()) return;
    const int32_t twips = UnitsToTwips(ValueOf(edit));
    (edit == WidthEdt ? Options.Internal.Envelopes.Width : Options.Internal.Envelopes.Height) =
        std::clamp(twips, kMinSize, kMaxSize);
    UpdateEnvelopeForm();
}

// The value goes in without conversion, as the box and the setting both count hundredths of a
// percent.
void TEnvelopeForm::PosEdtChange(int index) {
    if (!ready_ || index < 0 || index > 3 || !PosEdts[index]->IsValid()) return;
    PositionSetting(Options.Internal.Envelopes, index) = ValueOf(PosEdts[index]);
    UpdateEnvelopeForm();
}

// Needs no ready_ test: the pictures are paint boxes, and UpdateEnvelopeForm only invalidates
// them.
void TEnvelopeForm::FeedClick(int method) {
    if (method < 0 || method >= kEnvelopeFeedMethods) return;
    Options.Internal.Envelopes.FeedMethod = uint8_t(method);
    UpdateEnvelopeForm();
}

void TEnvelopeForm::FaceClick() {
    if (!ready_) return;
    Options.Internal.Envelopes.FeedFace = FaceUpRdBtn->Checked();
    UpdateEnvelopeForm();
}

// Takes the first chosen address and replaces the whole memo text. Cancelling or choosing nothing
// keeps what was typed.
void TEnvelopeForm::DeliveryBookClick() {
    if (!CheckAddressBooksExist()) return;
    TEnvAddressList chosen;
    if (!ChooseAddresses("", chosen, false) || chosen.empty()) return;
    DeliveryMemo->SetLines(AddressLines(chosen.front().Address));
    DeliveryMemo->SetFocus();
}

void TEnvelopeForm::ReturnBookClick() {
    if (!CheckAddressBooksExist()) return;
    TEnvAddressList chosen;
    if (!ChooseAddresses("", chosen, false) || chosen.empty()) return;
    ReturnMemo->SetLines(AddressLines(chosen.front().Address));
    ReturnMemo->SetFocus();
}

// The chooser works on a copy of the present list, so cancelling keeps the earlier selection. An
// empty choice is accepted here, unlike in the single mode, and UpdateEnvelopeForm then shows the
// new count.
void TEnvelopeForm::MultipleBookClick() {
    if (!CheckAddressBooksExist()) return;
    TEnvAddressList chosen = Addresses;
    if (!ChooseAddresses("", chosen, true)) return;
    Addresses = std::move(chosen);
    UpdateEnvelopeForm();
}

// Does nothing until the program has supplied a font dialog. The style type tells the two
// addresses apart: the delivery button passes 36, the return button 37.
void TEnvelopeForm::FontClick(int32_t styleType) {
    TEnvelopeDialogHooks& hooks = EnvelopeDialogHooks();
    if (!hooks.FontDialog) return;
    EditEnvelopeAddressFont(styleType, hooks.FontDialog);
}

// Builds the first envelope in a temporary document and shows it. The document lives only until
// this method returns, so the ShowPreview hook must not keep a reference to it.
void TEnvelopeForm::PreviewClick() {
    if (Mode() == emSelected || !ValidateEnvelopeForm()) return;
    TEnvelopeDialogHooks& hooks = EnvelopeDialogHooks();
    if (!hooks.ShowPreview) return;
    // Has to come before BuildEnvelopes below, because the return address given to it is read from
    // Options, not from the memo.
    StoreReturnAddress();
    auto doc = std::make_unique<TDoc>(true);
    doc->FinishInit();
    const TEnvelopeRequest r = Request();
    std::vector<std::string> deliveries = EnvelopeDeliveries(r);
    if (deliveries.size() > 1) deliveries.resize(1);
    if (BuildEnvelopes(*doc, true, deliveries, EnvelopeReturnAddress(Options.Internal.Envelopes)))
        hooks.ShowPreview(*doc);
}

// Checks the addresses first, then the six number boxes, and stops at the first problem so that
// the user gets one message at a time. A failed address check puts the focus in the box it names.
// The settings alone can't tell of a bad number, since an invalid text never reaches them.
bool TEnvelopeForm::ValidateEnvelopeForm() {
    const TEnvelopeCheck check = CheckEnvelopeRequest(Request(), MemoAddress(*ReturnMemo), OmitChkBx->Checked());
    if (!check.Ok()) {
        ShowInfo(check.Message);
        Control* box = check.Box == ebDelivery       ? static_cast<Control*>(DeliveryMemo)
                       : check.Box == ebAddressCount ? static_cast<Control*>(AddrCountEdt)
                                                     : static_cast<Control*>(ReturnMemo);
        box->SetFocus();
        return false;
    }
    TUpDownEdit* boxes[6] = {WidthEdt, HeightEdt, PosEdts[0], PosEdts[1], PosEdts[2], PosEdts[3]};
    for (TUpDownEdit* e : boxes)
        if (!e->IsValid()) {
            e->ReportInvalid();
            return false;
        }
    return true;
}

// The memo has no change handler that writes to Options, unlike the other settings, so each button
// that leaves the form or previews calls this.
void TEnvelopeForm::StoreReturnAddress() {
    Options.Internal.Envelopes.RetAddr = ReturnAddressToStored(MemoAddress(*ReturnMemo));
}

void TEnvelopeForm::PrintClick() {
    StoreReturnAddress();
    // The mode for selected envelopes skips the checks, as the address and size boxes are hidden
    // there and could not be corrected. When a check fails the form stays open, with the return
    // address already stored.
    if (Mode() != emSelected && !ValidateEnvelopeForm()) return;
    Action = eaPrint;
    SetModalResult(kModalOk);
}

void TEnvelopeForm::AddClick() {
    StoreReturnAddress();
    // Adding makes no sense for envelopes already in the document; the button is hidden in that
    // mode and this test backs it up.
    if (Mode() == emSelected || !ValidateEnvelopeForm()) return;
    Action = eaAdd;
    SetModalResult(kModalOk);
}

void TEnvelopeForm::CloseClick() {
    StoreReturnAddress();
    Action = eaNone;
    SetModalResult(kModalCancel);
}

// Draws the page from the width and height in Options with all margins at zero, so the whole
// rectangle stands for the envelope.
void TEnvelopeForm::PaintPreview(platform::DeviceContext& dc) {
    const TEnvelopeOptions& o = Options.Internal.Envelopes;
    TPageParams params;
    SetDefaultPageParams(params);
    params.Width = o.Width;
    params.Height = o.Height;
    params.Orientation = 1;
    params.LeftMargin = params.RightMargin = params.TopMargin = params.BottomMargin = 0;
    const int w = PreviewBox->Width(), h = PreviewBox->Height();
    dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(ResolveColor(clBtnFace)));
    PaintPagePreview(dc, platform::Rect{0, 0, w, h}, params, ppoFrame | ppoEnvelope, nullptr, nullptr, true);
}

// Draws one feed method in proportion to the box, so it follows the DPI scaling. In a box of 50 by
// 50 the tray runs from 6 to 44; a standing envelope is 38 * 2 / 5 = 15 wide and 28 high, a lying
// one 28 wide and 15 high.
void TEnvelopeForm::PaintFeedPicture(platform::DeviceContext& dc, int32_t w, int32_t h, int32_t method, bool faceUp,
                                     bool current) {
    const platform::ColorRef window = ResolveColor(clWindow), ink = 0x00404040, paper = 0x00FFFFFF,
                             back = 0x00C0C0C0;
    dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(window));
    // the tray: a bar along the bottom, the feed direction up
    const int32_t trayL = w / 8, trayR = w - w / 8, trayB = h - h / 8;
    dc.FillRect(platform::Rect{trayL, trayB - 2, trayR, trayB}, platform::SolidBrush(ink));
    // the envelope: standing (short edge first) or lying (long edge first),
    // at the left, the centre or the right of the tray
    const bool portrait = EnvelopeFeedOrientation(method) == 0;
    const int32_t ew = portrait ? (trayR - trayL) * 2 / 5 : (trayR - trayL) * 3 / 4;
    const int32_t eh = portrait ? (trayB - h / 8) * 3 / 4 : (trayB - h / 8) * 2 / 5;
    // The remainder gives the place within a group of three. Standing envelopes run left to right
    // and lying ones the other way: method 3 has slot 0 and place 2, at the right edge.
    const int32_t slot = method % 3;
    // landscape methods: 3 at the tray's far edge face up, 5 at its near
    // edge; the picture shows them at the right and the left
    const int32_t place = portrait ? slot : 2 - slot;
    const int32_t left = place == 0 ? trayL : place == 1 ? (trayL + trayR - ew) / 2 : trayR - ew;
    const int32_t bottom = trayB - 3, top = bottom - eh;
    const platform::Rect env{left, top, left + ew, bottom};
    dc.FillRect(env, platform::SolidBrush(faceUp ? paper : back));
    dc.FrameRect(env, platform::SolidBrush(ink));
    if (faceUp) {
        // the address and the stamp are seen
        const int32_t sx = portrait ? env.left + 2 : env.right - 6, sy = portrait ? env.bottom - 6 : env.top + 2;
        dc.FillRect(platform::Rect{sx, sy, sx + 4, sy + 4}, platform::SolidBrush(ink));
        // Three address lines, 3 pixels apart around the middle of the envelope: at -3, 0 and +3.
        for (int i = 0; i < 3; ++i) {
            const int32_t y = env.top + eh / 2 + i * 3 - 3;
            dc.FillRect(platform::Rect{env.left + ew / 3, y, env.right - ew / 4, y + 1}, platform::SolidBrush(ink));
        }
    } else {
        // the flap is seen: a V across the back
        const platform::Pen pen = platform::Pen{platform::PenStyle::Solid, 1, ink};
        const platform::Pen old = dc.SelectPen(pen);
        // The V opens from the right edge of a standing envelope and from the top edge of a lying
        // one, as if the same envelope had been turned.
        if (portrait) {
            dc.MoveTo(env.right - 1, env.top);
            dc.LineTo(env.left + ew / 2, env.top + eh / 2);
            dc.LineTo(env.right - 1, env.bottom - 1);
        } else {
            dc.MoveTo(env.left, env.top);
            dc.LineTo(env.left + ew / 2, env.top + eh / 2);
            dc.LineTo(env.right - 1, env.top);
        }
        // Puts back the pen that was selected before, as the new one belongs to this block.
        dc.SelectPen(old);
    }
    // Marks the chosen method with two frames one inside the other, drawn last so that the picture
    // does not cover them.
    if (current) {
        const platform::Brush highlight = platform::SolidBrush(ResolveColor(clHighlight));
        dc.FrameRect(platform::Rect{1, 1, 1 + w - 6, 1 + h - 6}, highlight);
        dc.FrameRect(platform::Rect{2, 2, 2 + w - 8, 2 + h - 8}, highlight);
    }
}

// What happens next depends on Action, not on the modal result. The request is taken while the
// form still exists, because it is read from its controls. Without an active document, adding asks
// the NewDocument hook for one and does nothing if it gets none.
void ShowEnvelopesDialog(TDoc* active) {
    TEnvelopeForm form(nullptr, active);
    if (g_shown) g_shown(form);
    form.ShowModal();
    const TEnvelopeRequest request = form.Request();
    switch (form.Action) {
    case TEnvelopeForm::eaPrint: PrintEnvelopes(active, request); break;
    case TEnvelopeForm::eaAdd: {
        TDoc* doc = active;
        TEnvelopeDialogHooks& hooks = EnvelopeDialogHooks();
        if (!doc && hooks.NewDocument) doc = hooks.NewDocument();
        if (doc) AddEnvelopesToDocument(*doc, request);
        break;
    }
    default: break;
    }
}

// Returns the earlier hook, so that a caller can set its own for a while and then put the old one
// back.
TEnvelopeShownHook SetEnvelopeShownHook(TEnvelopeShownHook hook) {
    TEnvelopeShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
