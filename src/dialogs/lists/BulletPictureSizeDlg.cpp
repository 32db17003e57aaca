/*
 * Lets the user choose between a variable and a fixed size for a picture bullet and stores the
 * choice in the level's caSize word. The constructor reads that word into FixedSize and the radio
 * buttons, ControlChange keeps FixedSize in step with the edit box, and painting lends the level
 * the current choice for the length of one drawing. The lasting write happens in
 * ExecuteBulletPictureSizeDialog after OK, so Cancel has nothing to undo. FixedSize counts points
 * but the word counts half-points, hence the factor 2 between them.
 */
#include "dialogs/lists/BulletPictureSizeDlg.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "dialogs/DialogValues.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "foundation/text/Units.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TBulPicSizeShownHook g_shown;
constexpr int32_t kMinSize = 2, kMaxSize = 2000;

}  // namespace

int32_t SuggestedBulletPictureSize(const TDoc& doc, int32_t pictureHeightTwips) {
    const int32_t pixels = doc.TwipsToBasePixels(pictureHeightTwips);
    for (int32_t i = kMinSize; i <= kMaxSize; ++i) {
        // The font tried is 85 percent of size i, in half-points: i = 10 gives lround(17.0) = 17,
        // i = 2 gives lround(3.4) = 3.
        const int32_t halfPoints = int32_t(std::lround(2.0 * i * 85 / 100));
        if (std::abs(doc.FontHeightForSize(halfPoints)) >= pixels) return i;
    }
    // Reached when even kMaxSize gives a font lower than the picture; the answer is then the
    // picture's height in whole points.
    return TwipsToHundredthPt(pictureHeightTwips) / 100;
}

TBulPicSizeFrm::TBulPicSizeFrm(Component* owner, TAutoList& list, int32_t level, TDoc& doc,
                               const TGenerateListPreviewOptions* options, uint32_t flags)
    : TStdDlgForm(owner), list_(list), level_(level), doc_(doc), options_(options), flags_(flags) {
    Name = "BulPicSizeFrm";
    SetText("Bullet Picture Size");
    SetPosition(poScreenCenter);
    VariableRadBtn = Place<RadioButton>(this, this, 8, 8, 420, 20);
    VariableRadBtn->SetText("&Variable size (relative to font size of corresponding paragraph end mark)");
    FixedRadBtn = Place<RadioButton>(this, this, 8, 34, 100, 20);
    FixedRadBtn->SetText("&Fixed size:");
    SizeEdt = Place<TUpDownEdit>(this, this, 110, 32, 70, 21);
    SizeEdt->PlaceUpDown();
    SizeEdt->NrOfDigitsAfterSeparator = 0;
    SizeEdt->SetTailString(" pt");
    SizeEdt->Min = kMinSize;
    SizeEdt->Max = kMaxSize;
    SizeEdt->Increment = 1;
    Place<Label>(this, this, 8, 64, 100, 16)->SetText("Preview:");
    PreviewBox = Place<PaintBox>(this, this, 8, 82, 195, 105);
    PreviewBox->OnPaint = [this](Control*, platform::DeviceContext& dc) {
        TListLevel& lv = list_.Level(level_);
        // The drawing works on the list itself, so the word must be put back afterwards; otherwise
        // a mere repaint would change the level even if the user cancels.
        const int32_t saved = lv.CharFormat[caSize];
        lv.CharFormat[caSize] = FixedRadBtn->Checked() ? FixedSize * 2 : NotSet;
        DrawListPreview(&list_, level_, doc_, nullptr, options_, flags_, 1, platform::Rect{1, 1, 194, 104}, dc);
        lv.CharFormat[caSize] = saved;
        dc.FrameRect(platform::Rect{0, 0, 195, 105}, platform::SolidBrush(ResolveColor(clWindowText)));
    };

    const TListLevel& lv = list.Level(level);
    const int32_t word = lv.CharFormat[caSize];
    if (word == NotSet) {
        FixedSize = lv.PictureBullet ? SuggestedBulletPictureSize(doc, lv.PictureBullet->Height) : 12;
        VariableRadBtn->SetChecked(true);
    } else {
        FixedSize = word / 2;
        FixedRadBtn->SetChecked(true);
    }
    ShowValue(SizeEdt, FixedSize);
    SizeEdt->SetEnabled(FixedRadBtn->Checked());
    // Attached after the first values are set, so that filling the controls does not run
    // ControlChange.
    VariableRadBtn->OnClick = FixedRadBtn->OnClick = [this](Component*) { ControlChange(); };
    SizeEdt->OnChange = [this](Component*) { ControlChange(); };
    SetClientSize(440, 230);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

void TBulPicSizeFrm::ControlChange() {
    SizeEdt->SetEnabled(FixedRadBtn->Checked());
    // While the text is invalid, FixedSize and the preview stay at the last valid number.
    if (SizeEdt->IsValid()) FixedSize = ValueOf(SizeEdt);
    PreviewBox->Invalidate();
}

void TBulPicSizeFrm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // A variable size ignores the edit box, so its text can block OK only while Fixed is
        // chosen.
        if (FixedRadBtn->Checked() && !SizeEdt->IsValid()) {
            SizeEdt->ReportInvalid();
            SetModalResult(kModalNone);
            return;
        }
        if (FixedRadBtn->Checked()) FixedSize = ValueOf(SizeEdt);
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteBulletPictureSizeDialog(TAutoList& list, int32_t level, TDoc& doc,
                                    const TGenerateListPreviewOptions* options, uint32_t flags) {
    TBulPicSizeFrm form(nullptr, list, level, doc, options, flags);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    list.Level(level).CharFormat[caSize] = form.FixedRadBtn->Checked() ? form.FixedSize * 2 : NotSet;
    return true;
}

TBulPicSizeShownHook SetBulPicSizeShownHook(TBulPicSizeShownHook hook) {
    TBulPicSizeShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
