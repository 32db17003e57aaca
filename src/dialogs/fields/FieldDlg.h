#pragma once
// The Field dialog: inserts a field of one of 25 kinds (document
// properties, dates and times, counts, page and section numbers, page,
// style and note references) or changes the kind and switches of fields.
// It works on the instruction text after the field's keyword; every
// instruction it builds ends in "\* MERGEFORMAT".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/text/DateFormats.h"
#include "foundation/ui/DlgButtons.h"

class TDoc;
class TField;

// Options of a kind: which formatting it offers.
enum : uint8_t {
    fkoNoCase = 0x01,     // no case formatting
    fkoNumber = 0x02,     // a number format
    fkoDate = 0x04,       // a date picture
    fkoTime = 0x08,       // a time picture
    fkoStyle = 0x10,      // a style name
    fkoSearch = 0x20,     // search the page from the top or the bottom
    fkoBookmark = 0x40,   // a bookmark
};

struct TFieldKind {
    uint8_t Type;             // field type code
    const char* Switch;       // the variant switch that starts the instruction, or ""
    uint8_t Options;
    const char* Name;         // as listed
    const char* Description;  // shown with a full stop
};
inline constexpr int kFieldKindCount = 25;
extern const TFieldKind kFieldKinds[kFieldKindCount];

// The name of a bookmark that starts at the note reference; else a new
// bookmark "_Ref<n>" (the smallest n no bookmark uses) is made on the
// reference, the caret and selection staying where they are. Empty when
// the reference is not in the text.
std::string GetNoteBookmark(TDoc& doc, TField& noteReference);

class TFieldForm : public TStdDlgForm {
public:
    // instructions: one per edited field (one empty line for a new field).
    TFieldForm(platform::ui::Component* owner, TDoc& doc, uint8_t type, const std::vector<std::string>& instructions);

    platform::ui::ListBox* FieldsLstBx = nullptr;
    platform::ui::Label* DescriptionLbl = nullptr;
    platform::ui::Label* CaseLbl = nullptr;
    platform::ui::ComboBox* CaseCmbBx = nullptr;
    platform::ui::Label* NumberLbl = nullptr;
    platform::ui::ComboBox* NumberCmbBx = nullptr;
    platform::ui::Label* DateLbl = nullptr;
    platform::ui::ListBox* DateLstBx = nullptr;
    platform::ui::Label* TimeLbl = nullptr;
    platform::ui::ListBox* TimeLstBx = nullptr;
    platform::ui::Label* StyleLbl = nullptr;
    platform::ui::ListBox* StyleLstBx = nullptr;
    platform::ui::GroupBox* SearchGrp = nullptr;
    platform::ui::RadioButton* SearchTopRb = nullptr;
    platform::ui::RadioButton* SearchBottomRb = nullptr;
    platform::ui::Label* BookmarkLbl = nullptr;
    platform::ui::ListBox* BookmarkLstBx = nullptr;
    platform::ui::CheckBox* HyperlinkChkBx = nullptr;
    platform::ui::CheckBox* RelativeChkBx = nullptr;
    platform::ui::Label* RefToLbl = nullptr;
    platform::ui::ComboBox* RefToCmbBx = nullptr;  // footnote, endnote
    platform::ui::CheckBox* FormattedChkBx = nullptr;
    platform::ui::CheckBox* NoteHyperlinkChkBx = nullptr;
    platform::ui::Label* NoteLbl = nullptr;
    platform::ui::ListBox* NoteLstBx[2] = {};  // footnotes, endnotes

    // The kind selected in the list; -1 when none.
    int Kind() const;
    void SelectKind(int kind);
    void KindChange();
    // The instruction of each edited field, built from the choices.
    std::vector<std::string> BuildInstructions();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    struct TRead {
        std::string Style, Bookmark, NoteBookmark;
    };
    void FillDates(const TDateTimeParts* when);
    void ReadInstructions(const std::vector<std::string>& instructions);
    void UpdateOk();
    TDoc& doc_;
    uint32_t lang_ = 0;
    std::vector<TRead> read_;
    std::vector<std::string> datePictures_;  // by item of the date list
    std::vector<std::string> timePictures_;
    std::vector<TField*> notes_[2];          // by item of the note lists
    std::string ownDatePicture_;             // an edited field's picture the list lacks
    bool numberChosen_ = false;              // the user picked a number format
};

// True on OK: type becomes the chosen kind's and each instruction the
// built one.
bool ExecuteFieldDialog(TDoc& doc, uint8_t& type, std::vector<std::string>& instructions);
// Insert Field: the dialog, then the field at the caret; one undo step.
bool InsertFieldByDialog(TDoc& doc);
// Field properties of the given fields: their kind and switches; one undo step.
bool EditFieldsByDialog(TDoc& doc, const std::vector<TField*>& fields);

// Called with the dialog before it shows (tests drive it from here).
using TFieldShownHook = std::function<void(TFieldForm& form)>;
TFieldShownHook SetFieldShownHook(TFieldShownHook hook);
