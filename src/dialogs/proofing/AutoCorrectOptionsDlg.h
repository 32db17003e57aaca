#pragma once
// The AutoCorrect options of one language and the global switches: the
// main dialog (switches, quote style, the replacement pairs), the Smart
// Space Management dialog (which punctuation takes a space before or
// after it) and the language's additional options. The dialogs change the
// options live, so the engine sees them while the dialog is open; Cancel
// puts back what was there when the dialog opened.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/storage/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "platform/ui/StdCtrls.h"
#include "proofing/AutoCorrect.h"

class TAutocorrectOptionsForm : public TStdDlgForm {
public:
    TAutocorrectOptionsForm(platform::ui::Component* owner, int32_t language);

    platform::ui::CheckBox* AsYouTypeChkBx = nullptr;
    platform::ui::CheckBox* InitCapsChkBx = nullptr;
    platform::ui::CheckBox* CapSentChkBx = nullptr;
    platform::ui::Button* CapSentExceptBtn = nullptr;
    platform::ui::CheckBox* CapsLockChkBx = nullptr;
    platform::ui::CheckBox* RmvSpacesChkBx = nullptr;
    platform::ui::Button* RulesBtn = nullptr;
    platform::ui::CheckBox* RplcQuotesChkBx = nullptr;
    platform::ui::RadioButton* QuoteRadBtns[4] = {};  // “ ”, « », „ “, » «
    platform::ui::CheckBox* FmtUrlChkBx = nullptr;
    platform::ui::CheckBox* OrdinalChkBx = nullptr;
    platform::ui::Button* OrdinalBtn = nullptr;
    platform::ui::Button* FileExtBtn = nullptr;
    platform::ui::Button* OtherExBtn = nullptr;
    platform::ui::CheckBox* FractChkBx = nullptr;
    platform::ui::CheckBox* NumberingChkBx = nullptr;
    platform::ui::CheckBox* RplcChkBx = nullptr;
    platform::ui::Edit* RplcEdt = nullptr;
    platform::ui::Edit* WithEdt = nullptr;
    platform::ui::ListBox* RplcLstBx = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* RplcBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* RestoreBtn = nullptr;
    platform::ui::CheckBox* SplchkChkBx = nullptr;
    platform::ui::Button* MoreOptBtn = nullptr;

    TAutocorrectLangOptions& Lang;
    std::unique_ptr<TAutocorrectLangOptions> SavedLang;
    TAutocorrectOptions SavedOptions;
    std::vector<std::string> SavedFileExts;

    void ControlChange();
    void UpdateControls(bool fromListClick = false);
    void RplcLstBxClick();
    void AddBtnClick();
    void RplcBtnClick();
    void DelBtnClick();
    void RestoreBtnClick();
    void RulesBtnClick();
    void MoreOptBtnClick();
    // The lists edited in the word list editor.
    void CapSentExceptBtnClick();
    void OrdinalBtnClick();
    void FileExtBtnClick();
    void OtherExBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;
    // Puts back the options as they were when the dialog opened.
    void RestoreSaved();

private:
    void FillList();
    std::string FromText() const;  // RplcEdt in the language's code page
    bool updating_ = false;
};

class TAutocorrectRulesForm : public TStdDlgForm {
public:
    TAutocorrectRulesForm(platform::ui::Component* owner, const TAutocorrectLangOptions& options);
    platform::ui::Edit* RightAdjEdt = nullptr;  // space BEFORE these
    platform::ui::Edit* LeftAdjEdt = nullptr;   // space AFTER these
    platform::ui::CheckBox* TwoSpacesChkBx = nullptr;
    platform::ui::CheckBox* NonbrSpcsChkBx = nullptr;
    // Copies the dialog's state into the options.
    void Apply(TAutocorrectLangOptions& options) const;
};

class TLangSpecificFlagsForm : public TStdDlgForm {
public:
    TLangSpecificFlagsForm(platform::ui::Component* owner, const std::string& caption, const TLangSpecificFlags& row,
                           int32_t flags);
    platform::ui::CheckBox* Items[3] = {};
    int32_t Count = 0;
    int32_t Apply(int32_t flags) const;
};

// The main dialog for a language, with the text to replace filled in when
// given; true on OK.
bool RunAutoCorrectOptions(int32_t language, const std::string& replaceText);
bool RunSmartSpaceRules(TAutocorrectLangOptions& options);
bool EditLangSpecificFlags(const std::string& caption, const TLangSpecificFlags& row, int32_t& flags);
// What the exception lists accept: a sentence-ending abbreviation ("etc.",
// "Mr.") and a file extension without its dot.
bool IsCapSentException(const std::string& text);
bool IsFileExtension(const std::string& text);

// Tests drive the dialogs from inside their modal loops through these.
void SetAutoCorrectOptionsShownHook(std::function<void(TAutocorrectOptionsForm&)> hook);
void SetSmartSpaceRulesShownHook(std::function<void(TAutocorrectRulesForm&)> hook);
void SetLangSpecificFlagsShownHook(std::function<void(TLangSpecificFlagsForm&)> hook);
