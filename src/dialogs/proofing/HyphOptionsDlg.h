#pragma once
// The Hyphenation dialog (a document's hyphenation options, and the start
// of hand hyphenation) and the Customize Hyphenation dialog (the user's own
// hyphenated words of one language, which win over the built-in data).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/undo/FormatSubOperations.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"

// Answers of RunHyphenationOptions.
enum : int { hoOk = 0, hoCancel = 1, hoManual = 2 };

class THyphOptForm : public TStdDlgForm {
public:
    THyphOptForm(platform::ui::Component* owner, const THyphenationOptions& options, int32_t language);

    platform::ui::CheckBox* AutoChkBx = nullptr;
    platform::ui::CheckBox* CapsChkBx = nullptr;
    TUpDownEdit* HyphZoneUpDnEdt = nullptr;
    TUpDownEdit* ConsecHyphLimitUpDnEdt = nullptr;
    platform::ui::Button* CustomizeBtn = nullptr;
    platform::ui::Button* ManualBtn = nullptr;

    THyphenationOptions Options;
    int32_t Language = 0;

    void CustomizeBtnClick();
    void ManualBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    bool Validate();
    void TakeValues();
};

class TCustomizeHyphForm : public TStdDlgForm {
public:
    TCustomizeHyphForm(platform::ui::Component* owner, const std::vector<std::string>& userWords,
                       const std::vector<std::string>& hyphenated, int32_t language, const std::string& initial);

    platform::ui::Edit* PatternEdt = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::ListBox* PatternLstBx = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* LoadBtn = nullptr;
    platform::ui::Button* SaveBtn = nullptr;

    // Sorted (case ignored), index-aligned with PatternLstBx.
    std::vector<std::string> Words;
    int32_t Language = 0;

    // The edit's text without spaces, with "--" collapsed and no "-" at the ends.
    std::string NormalizedText() const;
    void PatternEdtChange();
    void AddBtnClick();
    void PatternLstBxClick();
    void DelBtnClick();
    void LoadBtnClick();
    void SaveBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;
    // The folder the file dialogs open in.
    static std::string FileFolder();

private:
    void UpdateState(bool fromList);
    int32_t InsertIndex(const std::string& word) const;
    bool updating_ = false;
};

// 0 for OK, 1 for Cancel, 2 for Manual; on 0 and 2 the options hold the
// dialog's values. Cancel also takes back the custom words changed meanwhile.
int RunHyphenationOptions(THyphenationOptions& options, int32_t language);
// True on OK, after which both lists hold the edited words.
bool RunCustomizeHyphenation(std::vector<std::string>& userWords, std::vector<std::string>& hyphenated,
                             int32_t language, const std::string& initial);

// Called with the dialogs before they show (tests drive them from here).
using THyphOptShownHook = std::function<void(THyphOptForm& form)>;
using TCustomizeHyphShownHook = std::function<void(TCustomizeHyphForm& form)>;
THyphOptShownHook SetHyphOptShownHook(THyphOptShownHook hook);
TCustomizeHyphShownHook SetCustomizeHyphShownHook(TCustomizeHyphShownHook hook);
