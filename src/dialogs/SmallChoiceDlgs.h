#pragma once
// Small one-value dialogs: the percentage of proportional font scaling and
// the list of font sizes the size boxes offer.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/DialogValues.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ExtCtrls.h"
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
    int RecentCount = 0;       // the recently used languages lead the list
};
// LangId becomes the chosen id (NotSet when none was selected). True on OK
// with another language, or on any OK with flags bit 1.
bool ChooseLanguage(int32_t& langId, uint32_t flags, const std::string& caption, int32_t helpContext);
// The Language command: the selection's language chosen and set as one
// undo step. True when it changed.
bool RunLanguageCommand(TDoc& doc);

// Paste Special: the clipboard's formats the paste tells apart, by name.
struct TPasteSpecialSource {
    // The formats on offer, in list order, each with its name; pasteable:
    // whether the clipboard holds anything a paste takes.
    std::function<std::vector<std::pair<std::string, int32_t>>(bool& pasteable)> ListFormats;
    // Grows whenever the clipboard changes (the list then fills again).
    std::function<uint32_t()> ChangeCount;
};
class TPasteSpecialForm : public TStdDlgForm {
public:
    TPasteSpecialForm(platform::ui::Component* owner, TPasteSpecialSource source, int32_t lastFormat);
    platform::ui::ListBox* FmtLstBx = nullptr;
    std::vector<int32_t> Formats;  // the format of each item
    int32_t LastFormat = 0;
    // Lists what the clipboard offers again, keeping the chosen format.
    void FillList();
    // Fills the list again when the clipboard changed since it was filled.
    void ClipboardCheck();

private:
    TPasteSpecialSource source_;
    uint32_t seen_ = 0;
};
// The chosen format (remembered as the last one) on OK.
bool ExecutePasteSpecialDialog(int32_t& format, TPasteSpecialSource source);

// Default Language: the language new text of the document takes.
class TDefLangForm : public TStdDlgForm {
public:
    // docLanguage: the document's default language, 0 when it has none.
    TDefLangForm(platform::ui::Component* owner, int32_t docLanguage);
    platform::ui::CheckBox* DefLangChkBx = nullptr;
    platform::ui::ComboBox* LangCmbBx = nullptr;
    platform::ui::Button* DefBtn = nullptr;
    std::vector<int32_t> Ids;  // the language of each item
    int RecentCount = 0;       // the recently used languages lead the list
    // The language the dialog stands at: 0 while the box is unchecked.
    int32_t Chosen() const;
    // "Default...": makes the choice the default template's; empty: the
    // button is disabled.
    std::function<void(int32_t language)> ApplyToDefault;
    void DefLangChkBxClick();
};
// The Default language command: the document's default language chosen and
// set as one undo step; applyToDefault asks whether the default template
// takes it and, on Yes, runs the change on that template. True when it
// changed.
bool RunDefaultLanguageCommand(TDoc& doc, const TApplyToDefaultTemplate& applyToDefault);

// Style: a paragraph style of the document chosen by name (find criteria).
class TStyleNameForm : public TStdDlgForm {
public:
    TStyleNameForm(platform::ui::Component* owner, const TDoc* doc, const std::string& name);
    platform::ui::Edit* Edt = nullptr;
    platform::ui::ListBox* LstBx = nullptr;
    platform::ui::Memo* DescMemo = nullptr;
    std::vector<int32_t> StyleIndexes;  // the style of each item
    void EdtChange();
    void LstBxClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    const TDoc* doc_;
    bool writing_ = false;
};
// True on OK with the typed or chosen name (empty: no style criterion).
bool ChooseStyleName(const TDoc* doc, std::string& name);

// Called with the dialogs before they show (tests drive them from here).
using TScaleFontShownHook = std::function<void(TScaleFontForm& form)>;
using TFontSizesShownHook = std::function<void(TFontSizesForm& form)>;
using TWindowListShownHook = std::function<void(TWindowListForm& form)>;
TWindowListShownHook SetWindowListShownHook(TWindowListShownHook hook);
using TChooseLangShownHook = std::function<void(TChooseLangForm& form)>;
TChooseLangShownHook SetChooseLangShownHook(TChooseLangShownHook hook);
TScaleFontShownHook SetScaleFontShownHook(TScaleFontShownHook hook);
TFontSizesShownHook SetFontSizesShownHook(TFontSizesShownHook hook);
using TPasteSpecialShownHook = std::function<void(TPasteSpecialForm& form)>;
TPasteSpecialShownHook SetPasteSpecialShownHook(TPasteSpecialShownHook hook);
using TDefLangShownHook = std::function<void(TDefLangForm& form)>;
TDefLangShownHook SetDefLangShownHook(TDefLangShownHook hook);
using TStyleNameShownHook = std::function<void(TStyleNameForm& form)>;
TStyleNameShownHook SetStyleNameShownHook(TStyleNameShownHook hook);
