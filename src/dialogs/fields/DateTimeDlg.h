#pragma once
// The Date & Time dialog: the language, one of its date and time pictures
// shown as samples of the moment the dialog opened, a case conversion and
// whether a self-updating field is inserted. It also keeps each language's
// default date and time pictures, and rewrites pictures through the Edit
// Date/Time Format dialog or restores the built-in ones. Everything is done
// on a copy of the format data that replaces the program's only on OK.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/DateFormats.h"
#include "foundation/ui/DlgButtons.h"

class TDoc;

// The case conversions of the "Formatting" list: 0 original, 1 upper,
// 2 lower, 3 the first character upper, 4 every word's first letter upper
// (the rest lower).
std::u16string ApplyDateTimeCase(std::u16string text, uint8_t caseOption);
// The picture with the locale's short and long date ("ddddd", "dddddd")
// written out in the picture letters, as other programs read them.
std::string ExpandLocalePicture(const std::string& picture, uint32_t lang);
// The DATE or TIME instruction after the keyword: the picture switch with
// the expanded, escaped picture, then the case switch of a chosen case.
std::string DateTimeFieldArgument(const std::string& picture, uint32_t lang, uint8_t caseOption);

// The program's date and time format data.
TDateTimeFormatInfo& DateTimeFormats();

class TDateTimeForm : public TStdDlgForm {
public:
    TDateTimeForm(platform::ui::Component* owner, const TDateTimeFormatInfo& formats, uint32_t lang,
                  const TDateTimeParts& moment);

    platform::ui::ListBox* FormatsLstBx = nullptr;
    platform::ui::Button* DefDateBtn = nullptr;
    platform::ui::Button* DefTimeBtn = nullptr;
    platform::ui::Button* EditBtn = nullptr;
    platform::ui::Button* RestoreBtn = nullptr;
    platform::ui::ComboBox* LanguageCmbBx = nullptr;
    platform::ui::ComboBox* CaseCmbBx = nullptr;
    platform::ui::CheckBox* UpdateChkBx = nullptr;

    TDateTimeFormatInfo Formats;  // the copy the dialog edits
    TDateTimeParts Moment;        // what the samples show

    uint32_t Lang() const;
    TLangDateTimeFormatInfo& LangInfo() { return Formats.LangInfo(Lang()); }
    // The picture index of the selected item; -1 when none.
    int SelectedIndex() const;
    bool SelectedIsTime() const;
    // The hint over the list at x on an item (empty: none).
    std::string HintAt(int x, int item);

    void FillList();
    void LanguageChange();
    void CaseChange();
    void DefaultBtnClick(bool time);
    void EditBtnClick();
    void RestoreBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void UpdateButtons();
    void DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& rect, uint8_t state);
};

class TEditDateFmtForm : public TStdDlgForm {
public:
    TEditDateFmtForm(platform::ui::Component* owner, const std::string& picture, bool timeOnly, uint32_t lang,
                     const TDateTimeParts& moment);
    platform::ui::Edit* FormatEdt = nullptr;
    platform::ui::Edit* PreviewEdt = nullptr;
    platform::ui::Label* LegendLbl = nullptr;
    uint32_t Lang;
    TDateTimeParts Moment;
    void FormatChange();
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// Runs the dialog on the program's format data; lang comes in as the
// language to select and goes out as the chosen one. True on OK.
bool ExecuteDateTimeDialog(uint32_t& lang);
// On OK the picture takes the edited text.
bool ExecuteEditDateFormatDialog(std::string& picture, bool timeOnly, uint32_t lang);
// Insert Date and Time: the dialog, then the chosen language's last used
// picture at the caret, as a field or as the text of now; one undo step.
bool InsertDateTimeByDialog(TDoc& doc);
// Inserts picture `index` of the language as a DATE/TIME field or, as the
// settings say, as the text of now; in the language either way.
void InsertDateTimeValue(TDoc& doc, uint32_t lang, int32_t index, const std::string& picture, uint8_t caseOption);

// Called with the dialogs before they show (tests drive them from here).
using TDateTimeShownHook = std::function<void(TDateTimeForm& form)>;
using TEditDateFmtShownHook = std::function<void(TEditDateFmtForm& form)>;
TDateTimeShownHook SetDateTimeShownHook(TDateTimeShownHook hook);
TEditDateFmtShownHook SetEditDateFmtShownHook(TEditDateFmtShownHook hook);
