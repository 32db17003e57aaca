#pragma once
// The message dialog every message box ends in: an icon by kind, the
// word-wrapped text, a row of buttons from the button set and, for optional
// messages, a "Do not ask again" box whose explanation unfolds below the
// dialog. Built at run time for each message and freed after it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TRichViewer;

// Caption (with its "&") and modal result of a button by its bit number.
const char* MessageButtonCaption(uint8_t bit);

// The captions joined for the explanation, each between "^b" and "^d":
// "^bYes^d or ^bNo^d", "^bA^d, ^bB^d, or ^bC^d" and so on.
std::string JoinButtonCaptions(const std::vector<std::string>& captions);
// The explanation of the "Do not ask again" box with the button list filled in.
std::string OptionalMessageExplanation(const std::string& buttonList);

class TMessageDlgForm : public platform::ui::Form {
public:
    explicit TMessageDlgForm(const TMessageRequest& info);

    // The dialog's parts (for the dialog's own code and its tests).
    platform::ui::CheckBox* DontAskBox = nullptr;    // optional messages only
    TRichViewer* Explanation = nullptr;              // optional messages with more than OK
    platform::ui::Bevel* ExplanationBevel = nullptr;
    platform::ui::Image* IconImage = nullptr;        // kinds 0..3
    platform::ui::Label* TextLabel = nullptr;
    std::vector<platform::ui::Button*> Buttons;      // in row order
    platform::ui::Button* ButtonOfBit(uint8_t bit) const;
    // Base units of the dialog font.
    int HorMargin = 0, VerMargin = 0, ButtonWidth = 0, ButtonHeight = 0, ButtonGap = 0;

protected:
    bool DialogKey(uint16_t key, platform::ui::ShiftState shift) override;

private:
    void DontAskClicked();
    void ButtonClicked(platform::ui::Button* b);
    TMessageButtons buttons_;
    uint8_t optionalId_;
    uint8_t cancelBit_ = 255;
    bool escaping_ = false;
};

// Runs the dialog for the request and returns the modal result: the
// remembered answer of an optional message at once, otherwise the button
// pressed (a box closed with Esc or the close box whose set has no Cancel
// answers No when it has No, else OK).
int32_t RunMessageDialog(const TMessageRequest& info);

// Called with every dialog after it is built and before it shows (tests drive
// the dialog from here; the screenshot tool takes its picture).
using TMessageDlgShownHook = std::function<void(TMessageDlgForm& form)>;
TMessageDlgShownHook SetMessageDialogShownHook(TMessageDlgShownHook hook);
