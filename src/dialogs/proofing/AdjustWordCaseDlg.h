#pragma once
// "Add Word To Dictionary": the capitalisation a word with capitals is kept
// in (all lower case with its three patterns, a capital first, or all upper
// case), asked before the word goes into a user dictionary.
#include <cstdint>
#include <functional>

#include "foundation/ui/DlgButtons.h"
#include "proofing/UserDictionaries.h"

class TAdjustWordCaseFrm : public TStdDlgForm {
public:
    TAdjustWordCaseFrm(platform::ui::Component* owner, const TWordCaseChoice& choice);

    platform::ui::Label* Explanation = nullptr;
    platform::ui::RadioButton* RadBtn1 = nullptr;
    platform::ui::RadioButton* RadBtn2 = nullptr;
    platform::ui::RadioButton* RadBtn3 = nullptr;
    platform::ui::Label* L1 = nullptr;
    platform::ui::Label* L2 = nullptr;
    platform::ui::Label* L3 = nullptr;

    // 1, 2 or 3: the option checked.
    int32_t Choice() const;
};

// 1, 2 or 3 for the option taken on OK, 0 on Cancel.
int32_t RunAdjustWordCase(const TWordCaseChoice& choice);
// Makes the dialog the question AdjustWordCase asks.
void InstallAdjustWordCaseDialog();

// Called with the dialog before it shows (tests drive it from here).
using TAdjustWordCaseShownHook = std::function<void(TAdjustWordCaseFrm& form)>;
TAdjustWordCaseShownHook SetAdjustWordCaseShownHook(TAdjustWordCaseShownHook hook);
