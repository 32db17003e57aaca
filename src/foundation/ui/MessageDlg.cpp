#include "foundation/ui/MessageDlg.h"

#include <algorithm>
#include <memory>

#include "foundation/text/SystemUtils.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/RichViewer.h"
#include "platform/dialogs/MessageSupport.h"
#include "platform/gdi/DeviceContext.h"

using namespace platform::ui;

namespace {

constexpr const char* kButtonCaptions[11] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
                                             "&All", "N&o to All", "Yes to &All", "&Help"};
constexpr uint8_t kButtonCount = 11;
constexpr uint8_t kCancelBit = 3, kNoBit = 1, kOkBit = 2, kYesBit = 0, kRetryBit = 5;

TMessageDlgShownHook g_shownHook;

std::string WithoutAmpersand(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

// Message texts break lines with "\r" (the settings' and resources' habit)
// or "\n"; every "&" shows as itself.
std::string DisplayText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '&') {
            out += "&&";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool Has(TMessageButtons set, uint8_t bit) { return (set >> bit) & 1u; }

platform::StockIcon IconOfKind(TMessageKind kind) {
    switch (kind) {
    case mkWarning: return platform::siWarning;
    case mkError: return platform::siError;
    case mkInformation: return platform::siInformation;
    default: return platform::siQuestion;
    }
}

} // namespace

const char* MessageButtonCaption(uint8_t bit) { return bit < kButtonCount ? kButtonCaptions[bit] : ""; }

std::string JoinButtonCaptions(const std::vector<std::string>& captions) {
    std::string out;
    const size_t n = captions.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += (n == 2) ? " or " : (i + 1 == n ? ", or " : ", ");
        out += "^b" + captions[i] + "^d";
    }
    return out;
}

std::string OptionalMessageExplanation(const std::string& list) {
    return "By checking the \"Do not ask again\" box in this dialog, you have instructed Velmoria not to ask this "
           "question again in the future. Even so, Velmoria still needs to know what course of action to take. "
           "Please click on the relevant button above (" +
           list +
           ") and Velmoria will record your choice of action. Subsequently, the current dialog will not be shown any "
           "more, and in the future Velmoria will automatically behave according to these recorded instructions. "
           "Please be careful. Your choice of answer will become the default answer. This question will not be "
           "asked any more.^p^p^b^RCaution!^d ^BIf you have changed your mind and want Velmoria to ask this "
           "question whenever necessary^A, it is absolutely imperative that you clear the \"Do not ask again\" "
           "check box before pressing " +
           list +
           " in this dialog.^p^pIn the future you might want to reactivate this prompt. This is done through the "
           "Velmoria \"Tools | Options > General > Optional Messages\" dialog. Note that the \"Optional Messages\" "
           "dialog can also be used to change the default behaviour associated with any of the Velmoria optional "
           "dialogs.";
}

TMessageDlgForm::TMessageDlgForm(const TMessageRequest& info)
    : Form(nullptr), buttons_(info.Buttons), optionalId_(info.OptionalId) {
    // A set without buttons would leave only the close box; it gets OK.
    if ((buttons_ & 0x7FF) == 0) buttons_ = mbOK;
    SetBorderStyle(bsDialog);
    SetPosition(poDesigned);
    const std::string caption = info.Caption.empty() ? MessageKindCaption(info.Kind) : info.Caption;
    SetText(caption.empty() ? "Velmoria" : caption);

    // Base units of the dialog font.
    const FontDesc font = Font();
    platform::DeviceContext dc;
    dc.SelectFont(MakeFontHandle(font));
    std::u16string sample;
    for (char16_t c = 32; c <= 255; ++c) sample.push_back(c);
    const platform::Size ext = dc.TextExtentW(sample);
    const int avg = std::max(1, ext.cx / 224), height = std::max(1, ext.cy);
    HorMargin = MulDiv(10, avg, 4);
    VerMargin = MulDiv(8, height, 8);
    ButtonWidth = MulDiv(55, avg, 4);
    ButtonHeight = MulDiv(14, height, 8);
    ButtonGap = MulDiv(4, avg, 4);
    int count = 0;
    for (uint8_t b = 0; b < kButtonCount; ++b) count += Has(buttons_, b);
    const int rowWidth = (ButtonWidth + ButtonGap) * (count - 1) + ButtonWidth;

    // The text, with the icon left of it.
    const std::string text = DisplayText(info.Text);
    const platform::Rect work = ScreenWorkArea();
    const int maxText = std::max(50, std::min(450, ScreenSize().cx / 2));
    platform::Size textSize = platform::MeasureWrappedText(font, WithoutAmpersand(text), maxText);
    const bool hasIcon = info.Kind <= mkConfirmation;
    int textLeft = 0;
    if (hasIcon) {
        textLeft = HorMargin + 32;
        textSize.cy = std::max(textSize.cy, 32);
        IconImage = new Image(this);
        IconImage->SetParent(this);
        IconImage->SetBounds(HorMargin, VerMargin, 32, 32);
        IconImage->SetPicture(platform::StockIconBitmap(IconOfKind(info.Kind), 32, Color()));
    }
    const platform::Rect textRect{HorMargin + textLeft, VerMargin, HorMargin + textLeft + textSize.cx,
                                  VerMargin + textSize.cy};
    const int clientHeight = textRect.bottom + ButtonHeight + 3 * VerMargin;

    int boxWidth = 0;
    if (optionalId_ != kNotOptional) {
        const bool okOnly = buttons_ == mbOK;
        DontAskBox = new CheckBox(this);
        DontAskBox->SetParent(this);
        DontAskBox->SetText(okOnly ? "Do not &show this message again" : "Do not a&sk again");
        boxWidth = ScaleFrom96(okOnly ? 180 : 110);
        const int boxHeight = ScaleFrom96(17);
        DontAskBox->SetBounds(HorMargin / 2, textRect.bottom + 2 * VerMargin + ButtonHeight - boxHeight, boxWidth,
                              boxHeight);
    }
    const int clientWidth =
        std::max<int>(textLeft + textSize.cx, (DontAskBox ? boxWidth + 2 * HorMargin : 0) + rowWidth) + 2 * HorMargin;
    SetClientSize(clientWidth, clientHeight);
    SetBounds(work.left + (work.Width() - Width()) / 2, work.top + (work.Height() - Height()) / 2, Width(), Height());

    TextLabel = new Label(this);
    TextLabel->SetParent(this);
    TextLabel->SetWordWrap(true);
    TextLabel->SetText(text);
    TextLabel->SetBounds(textRect.left, textRect.top, textRect.Width() + 1, textRect.Height());

    // Default and cancel buttons.
    uint8_t defaultBit = info.DefaultButton;
    if (defaultBit >= kButtonCount || !Has(buttons_, defaultBit)) {
        defaultBit = Has(buttons_, kOkBit) ? kOkBit
                     : Has(buttons_, kYesBit) ? kYesBit
                     : Has(buttons_, kRetryBit) ? kRetryBit
                     : Has(buttons_, kCancelBit) ? kCancelBit
                                                 : 255;
    }
    cancelBit_ = Has(buttons_, kCancelBit) ? kCancelBit : Has(buttons_, kNoBit) ? kNoBit : Has(buttons_, kOkBit) ? kOkBit : 255;

    int x = DontAskBox ? (clientWidth - boxWidth - 2 * HorMargin - rowWidth) / 4 + boxWidth + 2 * HorMargin
                       : (clientWidth - rowWidth) / 2;
    const int y = textRect.bottom + VerMargin;
    std::vector<std::string> captions;
    const uint8_t lastBit = (info.LastButton < kButtonCount && Has(buttons_, info.LastButton)) ? info.LastButton : 255;
    auto make = [&](uint8_t bit) {
        auto* b = new Button(this);
        b->SetParent(this);
        b->SetBounds(x, y, ButtonWidth, ButtonHeight);
        x += ButtonWidth + ButtonGap;
        b->SetText(kButtonCaptions[bit]);
        b->SetModalResult(ButtonModalResult(bit));
        b->Tag = bit;
        b->SetDefault(bit == defaultBit);
        b->SetCancel(bit == cancelBit_);
        b->OnClick = [this, b](Component*) { ButtonClicked(b); };
        if (ButtonModalResult(bit) != mrCancel) captions.push_back(WithoutAmpersand(kButtonCaptions[bit]));
        Buttons.push_back(b);
    };
    for (uint8_t bit = 0; bit < kButtonCount; ++bit)
        if (Has(buttons_, bit) && bit != lastBit) make(bit);
    if (lastBit != 255) make(lastBit);
    for (Button* b : Buttons)
        if (b->Default()) SetActiveControl(b);

    if (DontAskBox && buttons_ != mbOK) {
        // The explanation unfolds below the dialog when the box is ticked.
        RichViewerSettings() = TRichViewerSettings{0, 4, clInfoBk, 8};
        Explanation = new TRichViewer(this);
        Explanation->SetParent(this);
        Explanation->SetVisible(false);
        const int vx = HorMargin / 2 + 2, vw = clientWidth - HorMargin - 4;
        Explanation->SetBounds(vx, clientHeight, vw, 10);
        Explanation->SetText(OptionalMessageExplanation(JoinButtonCaptions(captions)));
        const int vh = static_cast<int>(Explanation->Lines.size()) * Explanation->LineHeight +
                       2 * RichViewerSettings().Margin;
        Explanation->SetBounds(vx, clientHeight, vw, vh);
        ExplanationBevel = new Bevel(this);
        ExplanationBevel->SetParent(this);
        ExplanationBevel->SetVisible(false);
        ExplanationBevel->SetBounds(vx - 2, clientHeight - 2, vw + 4, vh + 4);
        DontAskBox->OnClick = [this](Component*) { DontAskClicked(); };
    }
}

Button* TMessageDlgForm::ButtonOfBit(uint8_t bit) const {
    for (Button* b : Buttons)
        if (b->Tag == bit) return b;
    return nullptr;
}

void TMessageDlgForm::DontAskClicked() {
    if (!Explanation) return;
    const bool on = DontAskBox->Checked();
    const int newHeight = on ? Explanation->Top() + Explanation->Height() + 8 : Explanation->Top();
    Explanation->SetVisible(on);
    ExplanationBevel->SetVisible(on);
    SetClientSize(ClientWidth(), newHeight);
    // Stay inside the work area.
    const platform::Rect work = ScreenWorkArea();
    if (Top() + Height() > work.bottom) SetBounds(Left(), std::max(work.top, work.bottom - Height()), Width(), Height());
}

bool TMessageDlgForm::DialogKey(uint16_t key, ShiftState shift) {
    // Esc presses the cancel button, but is no answer to remember.
    const bool was = escaping_;
    escaping_ = key == VK_ESCAPE;
    const bool r = Form::DialogKey(key, shift);
    escaping_ = was;
    return r;
}

void TMessageDlgForm::ButtonClicked(Button* b) {
    if (!DontAskBox || !DontAskBox->Checked() || optionalId_ == kNotOptional) return;
    const auto bit = static_cast<uint8_t>(b->Tag);
    // Cancel is never an answer; neither is whatever Esc pressed.
    if (bit == kCancelBit || escaping_) return;
    RememberOptionalAnswer(optionalId_, bit);
}

int32_t RunMessageDialog(const TMessageRequest& info) {
    if (info.OptionalId != kNotOptional)
        if (const uint16_t r = RememberedOptionalResult(info.OptionalId, info.Buttons)) return r;
    auto form = std::make_unique<TMessageDlgForm>(info);
    if (g_shownHook) g_shownHook(*form);
    const int32_t result = form->ShowModal();
    return ClosedMessageResult(static_cast<uint16_t>(result), info.Buttons);
}

TMessageDlgShownHook SetMessageDialogShownHook(TMessageDlgShownHook hook) {
    TMessageDlgShownHook old = std::move(g_shownHook);
    g_shownHook = std::move(hook);
    return old;
}
