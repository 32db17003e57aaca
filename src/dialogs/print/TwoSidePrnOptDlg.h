#pragma once
// The two-sided printing wizard: whether the printer prints both sides
// itself and, if not, on which side of a sheet it prints and how its output
// lands; for a duplex printer, book or tablet binding. Its answers are the
// printer's duplex profile.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/FormEx.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "services/print/PrintLayout.h"

class TTwoSidePrnOptForm : public TFormEx {
public:
    TTwoSidePrnOptForm(platform::ui::Component* owner, const TDuplexCode& code, const std::string& printer);

    enum TPage : uint8_t { pgMain, pgNonDuplex1, pgNonDuplex2, pgDuplex };

    platform::ui::Label* MainLbl = nullptr;
    platform::ui::Panel* Pages[4] = {};
    platform::ui::RadioButton* NonDuplexRadBtn = nullptr;
    platform::ui::RadioButton* DuplexRadBtn = nullptr;
    platform::ui::RadioButton* PrintsToTopRadBtn = nullptr;
    platform::ui::RadioButton* PrintsToBtmRadBtn = nullptr;
    platform::ui::RadioButton* OutputTopPrintedRadBtn = nullptr;
    platform::ui::RadioButton* OutputTopBlankRadBtn = nullptr;
    platform::ui::RadioButton* BookRadBtn = nullptr;
    platform::ui::RadioButton* TabletRadBtn = nullptr;
    platform::ui::Button* HelpBtn = nullptr;
    platform::ui::Button* BackBtn = nullptr;
    platform::ui::Button* NextBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

    TDuplexCode Code;
    TPage Page = pgMain;

    void NextClick();
    void BackClick();
    void ChoiceClick();
    void Update();

private:
    bool updating_ = false;  // the radio buttons are being set from Code
};

// Shows the wizard for the printer; on OK the code holds the answers.
bool ExecuteTwoSidePrnOptions(TDuplexCode& code, const std::string& printer);

using TTwoSidePrnOptShownHook = std::function<void(TTwoSidePrnOptForm& form)>;
TTwoSidePrnOptShownHook SetTwoSidePrnOptShownHook(TTwoSidePrnOptShownHook hook);

// The prompt before a manual two-sided pass: what to put in the tray, its
// picture and, before the second pass, the tip about turning the stack.
class TTwoSidePrintForm : public TStdDlgForm {
public:
    TTwoSidePrintForm(platform::ui::Component* owner, const std::string& printer, const std::string& text,
                      int32_t pass, bool printsFront);
    platform::ui::Image* PictureImg = nullptr;
    platform::ui::Label* TextLbl = nullptr;
    platform::ui::Button* TipBtn = nullptr;  // the second pass only
};

// True on OK (go on printing), false on Cancel.
bool ExecuteTwoSidePrintPrompt(const std::string& printer, const std::string& text, int32_t pass, bool printsFront);
using TTwoSidePrintShownHook = std::function<void(TTwoSidePrintForm& form)>;
TTwoSidePrintShownHook SetTwoSidePrintShownHook(TTwoSidePrintShownHook hook);
