#pragma once
// "Footnote & Endnote": inserts a footnote or an endnote at the caret and
// sets the note options of the sections of a scope (where notes stand,
// their number format, start and restart rule, the look of their marks);
// and "Convert Notes", which turns footnotes into endnotes or back.
//
// In section mode (the Sections panel) the dialog only edits the options
// of one section: no Insert, Convert, custom mark or scope.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/model/Section.h"
#include "foundation/styles/Formats.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

struct TInsertNoteOptions {
    TCharFormat FootnoteRef{};    // the look of footnote marks
    TCharFormat EndnoteRef{};
    std::u16string CustomMark;    // empty: numbered automatically
    std::string CustomMarkFont;   // the custom mark's font, empty: the text's
    int32_t CustomMarkLang = 0;   // the language the mark's character set comes from
    uint8_t Kind = 1;             // 1 footnote, 2 endnote
};

// The dialog's results.
enum TFootnoteDialogResult : int32_t { fdrInsert = 0, fdrCancel = 1, fdrApply = 2 };

// The symbol picker "Symbol..." opens: in, the remembered font and code;
// out, the chosen ones. False when cancelled. Without a picker the button
// is disabled.
using TNoteSymbolChooser = std::function<bool(std::string& font, int32_t& code)>;
void SetNoteSymbolChooser(TNoteSymbolChooser chooser);

class TFootnoteFrm : public TStdDlgForm {
public:
    TFootnoteFrm(platform::ui::Component* owner, TDoc& doc, const TNoteOptions& footnotes,
                 const TNoteOptions& endnotes, bool sectionMode, const TInsertNoteOptions& options);

    platform::ui::RadioButton* FootnoteBtn = nullptr;
    platform::ui::RadioButton* EndnoteBtn = nullptr;
    platform::ui::ComboBox* FootnoteLocCmbBx = nullptr;
    platform::ui::ComboBox* EndnoteLocCmbBx = nullptr;
    platform::ui::ComboBox* FormatCmbBx = nullptr;
    platform::ui::Edit* CustomMarkEdt = nullptr;
    platform::ui::Button* SymbolBtn = nullptr;
    TUpDownEdit* StartAtEdt = nullptr;
    platform::ui::Button* FontBtn = nullptr;
    platform::ui::ComboBox* NumberingCmbBx = nullptr;
    platform::ui::ComboBox* ApplyToCmbBx = nullptr;
    platform::ui::Label* ApplyToLbl = nullptr;
    platform::ui::Label* CustomMarkLbl = nullptr;
    platform::ui::Button* ConvertBtn = nullptr;

    TNoteOptions Footnotes{};
    TNoteOptions Endnotes{};
    TInsertNoteOptions Options{};
    bool SectionMode = false;
    std::vector<int32_t> Scopes;  // the scope number of each "Apply to" item
    int32_t Result = fdrCancel;
    // A symbol chosen with "Symbol..." (0: the mark is typed text).
    int32_t SymbolCode = 0;
    std::string SymbolFont;

    int32_t Scope() const;
    TNoteOptions& Chosen() { return Options.Kind == 2 ? Endnotes : Footnotes; }

    void ShowKind();
    void KindClick(uint8_t kind);
    void LocationChange(platform::ui::ComboBox* box);
    void FormatChange();
    void StartAtChange();
    void NumberingChange();
    void CustomMarkChange();
    void SymbolBtnClick();
    void FontBtnClick();
    void ConvertBtnClick();
    void InsertDblClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    TDoc& doc_;
    bool showing_ = false;
};

// The dialog on the two option records and the insertion options; in the
// result's order: Insert, Cancel, Apply. On Insert and Apply the records
// are updated and, outside section mode, the scope is the chosen one.
int32_t ExecuteFootnoteDialog(TDoc& doc, TNoteOptions& footnotes, TNoteOptions& endnotes, bool sectionMode,
                              TInsertNoteOptions& options, int32_t& scope);

class TConvertNotesForm : public TStdDlgForm {
public:
    TConvertNotesForm(platform::ui::Component* owner, bool footnotes, bool endnotes);
    platform::ui::RadioButton* ToEndnotesBtn = nullptr;
    platform::ui::RadioButton* ToFootnotesBtn = nullptr;
    platform::ui::RadioButton* SwapBtn = nullptr;
};

// "Convert Notes" on the document's notes; true when the conversion ran.
bool ExecuteConvertNotesDialog(TDoc& doc);

// The insert-note command: the dialog on the caret section's options; on
// Insert and Apply the options go to the scope, and Insert then puts a note
// at the caret (one undo step with the options). True unless cancelled.
bool RunInsertNoteCommand(TDoc& doc);

// The note options of one section (the Sections panel): the dialog in
// section mode; its OK applies them to that section as one undo step. True
// when anything changed.
bool EditSectionNoteOptions(TDoc& doc, TSection& section);

// Called with the dialogs before they show (tests drive them from here).
using TFootnoteShownHook = std::function<void(TFootnoteFrm& form)>;
using TConvertNotesShownHook = std::function<void(TConvertNotesForm& form)>;
TFootnoteShownHook SetFootnoteShownHook(TFootnoteShownHook hook);
TConvertNotesShownHook SetConvertNotesShownHook(TConvertNotesShownHook hook);
