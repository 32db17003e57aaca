#pragma once
// The Envelopes dialog: an envelope for one addressee, envelopes for
// several chosen from the address books, or the envelopes selected in the
// document; the return address, the envelope size, where the addresses go
// on it, their fonts and the way the envelope goes into the printer. The
// settings change as the user works and stay whichever button closes it.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/FormEx.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "services/envelopes/Envelopes.h"

class TDoc;

class TEnvelopeForm : public TFormEx {
public:
    TEnvelopeForm(platform::ui::Component* owner, TDoc* active);

    platform::ui::Panel* ModePnl = nullptr;
    platform::ui::RadioButton* ModeRdBtns[3] = {};
    platform::ui::GroupBox* AddrGrp = nullptr;
    platform::ui::Label* DeliveryLbl = nullptr;
    platform::ui::Button* DeliveryBookBtn = nullptr;
    platform::ui::Memo* DeliveryMemo = nullptr;
    platform::ui::Edit* AddrCountEdt = nullptr;
    platform::ui::Label* MultiNoteLbl = nullptr;
    platform::ui::Label* ReturnLbl = nullptr;
    platform::ui::Button* ReturnBookBtn = nullptr;
    platform::ui::CheckBox* OmitChkBx = nullptr;
    platform::ui::Memo* ReturnMemo = nullptr;
    platform::ui::GroupBox* OptionsGrp = nullptr;
    platform::ui::Panel* OptionsPnl = nullptr;
    platform::ui::ComboBox* SizeCmbBx = nullptr;
    TUpDownEdit* WidthEdt = nullptr;
    TUpDownEdit* HeightEdt = nullptr;
    // delivery left, delivery top, return left, return top
    TUpDownEdit* PosEdts[4] = {};
    platform::ui::Label* PosOfLbls[4] = {};
    platform::ui::Button* DeliveryFontBtn = nullptr;
    platform::ui::Button* ReturnFontBtn = nullptr;
    platform::ui::PaintBox* PreviewBox = nullptr;
    platform::ui::Button* PreviewBtn = nullptr;
    platform::ui::Panel* FeedPnl = nullptr;
    platform::ui::PaintBox* FeedBoxes[kEnvelopeFeedMethods] = {};
    platform::ui::RadioButton* FaceUpRdBtn = nullptr;
    platform::ui::RadioButton* FaceDownRdBtn = nullptr;
    platform::ui::Button* PrintBtn = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    TEnvelopeMode Mode() const;
    TEnvAddressList Addresses;  // the chosen addressees (second mode)
    // What the buttons asked for; the caller runs it after the dialog closed.
    enum TAction : uint8_t { eaNone, eaPrint, eaAdd } Action = eaNone;
    TEnvelopeRequest Request() const;
    bool Compact() const { return compact_; }

    // The handlers (tests call them as the controls would).
    void UpdateEnvelopeForm();
    void ModeClick();
    void OmitClick();
    void SizeSelect();
    void SizeEdtChange(TUpDownEdit* edit);
    void PosEdtChange(int index);
    void FeedClick(int method);
    void FaceClick();
    void DeliveryBookClick();
    void ReturnBookClick();
    void MultipleBookClick();
    void FontClick(int32_t styleType);
    void PreviewClick();
    // Checks the input; on a failure shows it, focuses its box, false.
    bool ValidateEnvelopeForm();
    void PrintClick();
    void AddClick();
    void CloseClick();

    // The picture of a feed method, drawn into a box of w x h.
    static void PaintFeedPicture(platform::DeviceContext& dc, int32_t w, int32_t h, int32_t method, bool faceUp,
                                 bool current);

private:
    void StoreReturnAddress();
    void FillSizes();
    void SetFullLayout(bool full);
    void PaintPreview(platform::DeviceContext& dc);
    TDoc* active_ = nullptr;
    bool ready_ = false;
    bool compact_ = false;
    bool recentre_ = false;
    int lastMode_ = -1;
    struct TPlace {
        int x, y, w, h;
    };
    TPlace feedPnl_{}, optionsGrp_{}, printBtn_{}, addBtn_{}, closeBtn_{}, modePnl_{};
    int fullW_ = 0, fullH_ = 0;
};

// What the dialog needs from other windows; empty members are skipped.
struct TEnvelopeDialogHooks {
    // The full-screen picture of one envelope built in `doc`.
    std::function<void(TDoc& doc)> ShowPreview;
    // A new document (command 100) when none is open to add envelopes to.
    std::function<TDoc*()> NewDocument;
    // The font dialog on the address style's character format; true on OK.
    std::function<bool(TCharFormat& format)> FontDialog;
};
TEnvelopeDialogHooks& EnvelopeDialogHooks();

// Command 1200: shows the dialog on the active document (may be null) and
// then prints or adds what it asked for.
void ShowEnvelopesDialog(TDoc* active);

// Called with the dialog before it shows (tests drive it from here).
using TEnvelopeShownHook = std::function<void(TEnvelopeForm& form)>;
TEnvelopeShownHook SetEnvelopeShownHook(TEnvelopeShownHook hook);
