#pragma once
// The one editor of every plain list of words or phrases: user
// dictionaries, the words of word completion, the AutoCorrect exception,
// ordinal and file-extension lists, the overused-words custom lists and the
// favourite fonts. The caller hands over a list of 8-bit texts in the code
// page of a language and gets it back edited (kept sorted) on OK; entries
// are typed in a Unicode box, or picked from the caller's choices.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

class TStrLstEditForm;

// An entry (8-bit, in the language's code page) the caller accepts.
using TStrLstValidate = std::function<bool(const std::string& text)>;
// Asked when OK is pressed; false keeps the dialog open.
using TStrLstCanClose = std::function<bool()>;
// Called once after the dialog is built, before it shows.
using TStrLstInit = std::function<void(TStrLstEditForm& form)>;

class TStrLstEditForm : public TStdDlgForm {
public:
    // `choices` non-empty: entries are picked from them instead of typed.
    TStrLstEditForm(platform::ui::Component* owner, const std::vector<std::string>& list,
                    const std::vector<std::string>* choices, const std::string& caption, const std::string& label,
                    int32_t lcid, int32_t helpContext, bool showLoadSave, TStrLstValidate validate,
                    TStrLstCanClose canClose);

    platform::ui::Label* MainLbl = nullptr;
    platform::ui::Edit* StrEdt = nullptr;
    platform::ui::ComboBox* PredefCmbBx = nullptr;
    platform::ui::ListBox* StrLstBx = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* DelAllBtn = nullptr;
    platform::ui::Button* LoadBtn = nullptr;
    platform::ui::Button* SaveBtn = nullptr;
    platform::ui::OpenDialog* OpenDlg = nullptr;
    platform::ui::SaveDialog* SaveDlg = nullptr;

    // The list as edited: sorted, 8-bit.
    const std::vector<std::string>& Items() const { return items_; }
    bool HasChoices() const { return !choices_.empty(); }
    uint32_t CodePage() const { return codePage_; }
    // The entry box's text in the language's code page.
    std::string EntryText() const;

    void StrLstBxClick();
    void AddBtnClick();
    void DelBtnClick();
    void DelAllBtnClick();
    void LoadBtnClick();
    void SaveBtnClick();
    void UpdateButtons();
    void DlgButtonClick(platform::ui::Component* sender) override;

    // Loads `path` as the Load button does; false (list unchanged) when it
    // cannot be read.
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path);

private:
    int Find(const std::string& text) const;  // index of the equal item, or -1
    int Insert(const std::string& text);      // at its sorted place; its index
    void ShowItems(int selected);
    void ScrollToClosest(const std::string& text);
    std::string ToUi(const std::string& bytes) const;

    std::vector<std::string> items_;
    std::vector<std::string> choices_;
    TStrLstValidate validate_;
    TStrLstCanClose canClose_;
    int32_t lcid_ = 0;
    uint32_t codePage_ = 1252;
    bool events_ = true;
    bool fillingFromList_ = false;
};

// Runs the editor; on OK `list` takes the edited items (sorted) and the
// answer is true; on Cancel `list` is untouched. `choices` may be null.
bool EditStringList(std::vector<std::string>& list, const std::vector<std::string>* choices,
                    const std::string& caption, const std::string& label, int32_t lcid, int32_t helpContext,
                    bool showLoadSave, TStrLstValidate validate = {}, TStrLstCanClose canClose = {},
                    TStrLstInit init = {});

// The entry the box shows when the editor opens next (8-bit, in the code
// page of that call's language); it keeps its value until set again.
void SetStrLstInitialEntry(const std::string& text);
const std::string& StrLstInitialEntry();

// Called with the editor once it is built (tests drive it from here).
using TStrLstShownHook = std::function<void(TStrLstEditForm& form)>;
TStrLstShownHook SetStrLstShownHook(TStrLstShownHook hook);

// Makes the editor the one user dictionaries are edited with.
void InstallWordListEditor();
