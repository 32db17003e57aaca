#pragma once
// Routines several document readers share: the table of ordinary text
// bytes, style-reference clean-up after a style sheet was read, fields made
// from field instructions and closed at the end of a paragraph, and small
// mappings (language numbers, package paths).
//
// Field marks in paragraph text carry a 32-bit value, never an address.
// While a document is read, a mark's value is the field's serial number in
// TReaderFields::Created (from 1); FinishReaderFields turns every mark into
// the field's final position in TDoc::FieldTable (from 1) once the readers
// have dropped the fields they do not keep.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/styles/Formats.h"

class TDoc;
class TPar;
class TField;
class TStyleList;

// The part of a load that fields need: the document, the paragraph being
// filled, the fields whose end has not been read yet and every field made,
// in the order made.
struct TReaderInput;

// Tells the user a document read from a file could not be opened; a memory
// block fails silently.
void ReportUnreadableFile(const TReaderInput& input);

struct TReaderFields {
    TDoc* Doc = nullptr;
    TPar* CurPar = nullptr;
    std::vector<TField*> PendingFields;  // nullptr where a field was closed; see AddPendingField
    std::unordered_map<const TField*, size_t> PendingIndex;
    size_t ClosedPending = 0;
    std::vector<TField*> Created;  // nullptr where a field was dropped
    std::unordered_map<const TField*, int32_t> Serials;  // field -> mark value, for the fields alive
    TCharFormat DefaultCharFormat = ::DefaultCharFormat;
};

// ---- Text of the package readers ------------------------------------------
// Scratch buffers of the conversion below, kept by a reader between calls.
struct TWideTextScratch {
    std::string Bytes;
    std::vector<uint32_t> Ends, Pages;
};
// Appends UTF-16 text to a paragraph in runs of one code page each. `font`
// is the font of the last font tag in force: a run that the face in force
// cannot show in its character set switches to the same face in the run's
// set (the tag is written and `font` follows). Characters of no code page
// become special characters or Unicode tags; the dashes and the no-break
// space always become special characters.
void AppendWideTextToPar(TPar& par, std::u16string_view text, int32_t& font, TWideTextScratch& scratch);
// One character of no code page: its special character, else a Unicode
// tag; control codes other than tab are dropped.
void AppendUnicodeCharToPar(TPar& par, char16_t c);
// Moves paragraphs read into a list of their own to the end of a story.
void MoveStoryParagraphs(TDoc& doc, std::vector<std::unique_ptr<TPar>>& pars, int32_t story);

// Ordinary bytes: everything a reader may copy as a run of text (not the
// control codes, backslash, braces, the 1252 dashes and the no-break space).
bool IsOrdinaryTextByte(uint8_t b);
// The number of leading ordinary bytes, at most `maximum`.
int32_t PlainRunLength(const char* bytes, size_t maximum);
// Appends a special character (tab, dash, no-break space...) to a paragraph:
// its tag to the content and its code to the plain text.
void AppendSpecialChar(TPar& par, uint8_t code);
// Appends one byte of 1252 text to a paragraph: tab, dashes and the no-break
// space become special characters, other control codes are dropped.
void AppendTextByteToPar(TPar& par, uint8_t b);

// Index of the last style whose file number is `number`; 0 (Normal) when none.
int32_t StyleIndexOfNumber(const TStyleList& styles, int32_t number);
// Next-style numbers become indexes; paragraph-format word 13 := own index.
void ResolveNextStyles(TStyleList& styles);
// Breaks based-on cycles (the style closing one is re-based on Normal) and
// resolves toggle attributes stored as 129 ("the opposite of inherited").
void CleanStyleInheritance(TStyleList& styles, const TCharFormat& defaults);

// The field mark value of a field made through `fields` (0 when unknown).
int32_t ReaderFieldMark(const TReaderFields& fields, const TField* field);
// Adds a field to the document's field table and to Created; returns its mark value.
int32_t RegisterReaderField(TReaderFields& fields, TField* field);
// Removes a field the reader does not keep (its marks must be gone already).
void DropReaderField(TReaderFields& fields, TField* field);
// PendingFields in constant time per field: a closed field leaves a nullptr
// behind, and the list is compacted when they make up half of it.
void AddPendingField(TReaderFields& fields, TField* field);
void RemovePendingField(TReaderFields& fields, const TField* field);
// True when CurPar opens `field` among its leading tags.
bool IsFieldStartInPar(const TReaderFields& fields, const TField* field);
// Appends an end mark for every pending field (last first) to CurPar.
void ClosePendingFields(TReaderFields& fields);
// Rewrites every field mark of the document from serial numbers to field
// table positions and drops marks of fields that are gone.
void FinishReaderFields(TReaderFields& fields);
// The end of a read: every field still pending ends at the end of CurPar,
// the pending list empties, and the marks are finished as above.
void EndReaderFields(TReaderFields& fields);

// Makes a field from an instruction (type 255: look the type up by the
// first word); nullptr for an empty instruction or an unknown name. The
// field is registered, pending, and its start mark is appended to CurPar.
TField* FieldFromInstruction(std::string instruction, int32_t type, TReaderFields& fields);
// The instruction with the field name made canonical and localised format
// switches replaced (exposed for the tests and the other readers).
std::string CanonicalFieldInstruction(std::string instruction, int32_t type);

// Adds `number` to the override numbers of the document's last list whose
// list id is `listId`; false when no list has that id.
bool AddListOverride(TDoc& doc, uint32_t listId, int32_t number);

// 0 the system default; 1..99 the primary language with its default
// sublanguage (0x400 + n); other values unchanged.
int32_t LanguageToLcid(int32_t n);
// "/" becomes "\", and every run of backslashes a single one.
std::string NormalizePathSeparators(std::string path);

// Shading behind text as Word files and their XML give it: the colour that
// shows for a pattern (0 clear, 1 solid, kNilShading none, others dotted)
// of a foreground over a background, 0xFF000000 where none shows.
constexpr int32_t kNilShading = 0xFFFF;
uint32_t ShadingShownColor(uint32_t fore, uint32_t back, int32_t pattern);
