#pragma once
// TField: a range of text with a meaning - a field with an instruction and
// a computed result, a bookmark, a footnote or endnote (its text, its
// reference and the number mark inside its text) or a header/footer. The
// text holds only the two field marks; the fields themselves live in the
// document's field table, which also keeps their ranges current.
//
// Field results and instructions are document bytes in the "ANSI" code
// page; the saved result is UTF-16.
#include <cstdint>
#include <string>

#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParObjectLink.h"
#include "document/model/Positions.h"

class TDoc;
class TSection;

inline constexpr int32_t fkHeaderFooter = 5;  // beside the kinds of ParObjectLink.h

enum TNoteKind : uint8_t { nkFootnote = 0, nkEndnote = 1 };

class TField {
public:
    uint8_t Kind = fkField;
    TFragment Range{};          // start mark to end mark, kept by the field table
    uint8_t StartNested = 0;    // nesting marks of the field table
    uint8_t EndNested = 0;
    std::u16string SavedResult; // a result kept with the field by field update
    uint8_t Type = 0;           // field-type code (kind 0)
    std::string Instruction;    // the instruction (kind 0), the name (bookmark)
    uint8_t NoteKind = nkFootnote;  // of a note text
    TField* Reference = nullptr;    // of a note text: its reference
    int32_t Number = 0;             // of a note reference: its current number
    TField* NoteText = nullptr;     // of a note reference: its note text
    uint8_t AutoNumber = 0;         // of a note reference: numbered (else a custom mark)
    std::string NumberText;         // of a note reference or number mark: the text shown
};

// A PAGEREF or NOTEREF field with the \h switch.
bool FieldHasHyperlinkSwitch(const TField& field);

// The type's name; for a type without one, the instruction's first word,
// or the whole instruction when it starts with a blank.
std::string FieldTypeName(const TField& field);

// The number in the instruction's number style (default style when it
// names none), then the instruction's case switch.
std::string FormatFieldNumber(const TField& field, int32_t number, int32_t defaultStyle);

// A date and time (days since 1899-12-30, fractions the time of day) with
// the instruction's \@ picture, else the language's first date format (its
// first time format for a TIME field), then the case switch. Empty for 0.
std::string FormatFieldDate(const TField& field, uint32_t language, double dateTime);

// The first of "Upper", "Lower", "FirstCap", "Caps" in the instruction
// (case-sensitive, in that order) decides the case of the result.
std::string ApplyFieldCase(const TField& field, const std::string& text);

// Number := number and the number text in the section's footnote or
// endnote format (by the note text's kind); true when the text changed.
bool SetNoteNumber(TField& noteReference, const TSection& section, int32_t number);

// The note reference a NOTEREF field points to through its bookmark, or
// nullptr.
TField* ResolveNoteRefField(const TField& field, TDoc& doc);

// The field table installs how to bring itself up to date; until then
// the fields' ranges are taken as they are.
void SetFieldTableUpdater(void (*update)(TDoc& doc));
// Brings the fields' ranges up to date through the installed updater
// (nothing without one).
void UpdateFieldTable(TDoc& doc);
