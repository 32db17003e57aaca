#pragma once
// Small one-value dialogs: the percentage of proportional font scaling and
// the list of font sizes the size boxes offer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

class TScaleFontForm : public TStdDlgForm {
public:
    TScaleFontForm(platform::ui::Component* owner, int32_t percent);
    TUpDownEdit* PercentageUpDnEdt = nullptr;
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// The last percentage (remembered on OK, 100 included) starts the dialog;
// true on OK with a percentage other than 100.
bool ExecuteScaleFontDialog(int32_t& percent);

class TFontSizesForm : public TStdDlgForm {
public:
    // sizes: half-points, increasing.
    TFontSizesForm(platform::ui::Component* owner, const std::vector<int32_t>& sizes);
    platform::ui::ListBox* LstBx = nullptr;
    TUpDownEdit* UpDnEdt = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* RestoreBtn = nullptr;
    std::vector<int32_t> Sizes;  // half-points, as listed

    void AddBtnClick();
    void DelBtnClick();
    void RestoreBtnClick();

private:
    void ShowSizes(int selected);
};

// Edits the predefined font sizes; true on OK (they are then replaced).
bool ExecuteFontSizesDialog();

// The open documents' windows to pick one of: each caption with its
// document, in the open-document order.
struct TWindowListItem {
    std::string Caption;
    TDoc* Doc;
};
class TWindowListForm : public TStdDlgForm {
public:
    TWindowListForm(platform::ui::Component* owner, const std::string& caption, std::vector<TWindowListItem> items,
                    int selected);
    platform::ui::ListBox* WndLstBx = nullptr;
    std::vector<TWindowListItem> Items;
};
// The chosen document, or nullptr on Cancel. selected: the item first
// selected (past the end: the last).
TDoc* ChooseDocumentWindow(const std::string& caption, int32_t helpContext, std::vector<TWindowListItem> items,
                           int selected);

// A language from the recent ones, "no language" (flags bit 0) and all.
class TChooseLangForm : public TStdDlgForm {
public:
    TChooseLangForm(platform::ui::Component* owner, int32_t langId, uint32_t flags, const std::string& caption);
    platform::ui::ListBox* LangLstBx = nullptr;
    std::vector<int32_t> Ids;  // the language of each item
};
// LangId becomes the chosen id (NotSet when none was selected). True on OK
// with another language, or on any OK with flags bit 1.
bool ChooseLanguage(int32_t& langId, uint32_t flags, const std::string& caption, int32_t helpContext);
// The Language command: the selection's language chosen and set as one
// undo step. True when it changed.
bool RunLanguageCommand(TDoc& doc);

// Called with the dialogs before they show (tests drive them from here).
using TScaleFontShownHook = std::function<void(TScaleFontForm& form)>;
using TFontSizesShownHook = std::function<void(TFontSizesForm& form)>;
using TWindowListShownHook = std::function<void(TWindowListForm& form)>;
TWindowListShownHook SetWindowListShownHook(TWindowListShownHook hook);
using TChooseLangShownHook = std::function<void(TChooseLangForm& form)>;
TChooseLangShownHook SetChooseLangShownHook(TChooseLangShownHook hook);
TScaleFontShownHook SetScaleFontShownHook(TScaleFontShownHook hook);
TFontSizesShownHook SetFontSizesShownHook(TFontSizesShownHook hook);
