#pragma once
// The field table: every TField of a document (fields, bookmarks, note
// texts and references, note number marks, headers and footers) lives in
// TDoc::FieldTable, and the text holds only each field's two marks. This
// unit keeps the fields' ranges current, finds fields by position, keeps
// field marks whole when text around them is deleted or inserted, and
// inserts and removes fields. Every change is a step of the open operation
// (TInsDelFieldOperation, TEditFieldOperation), so all of it is undoable;
// outside an operation the steps are applied and forgotten.
//
// A field mark's value names its field by its position in FieldTable (from
// 1), as the readers and writers agree. Positions therefore never move: a
// field that leaves the table leaves an empty slot behind, and a new field
// takes a new slot at the end. Searches use a separate order by position.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Positions.h"

class TDoc;
class TField;

// Sets of field types, indexed by type code (types above 95 are never members).
using TFieldTypeSet = std::bitset<96>;
TFieldTypeSet FieldTypes(std::initializer_list<int32_t> types);
inline bool FieldTypeIn(const TFieldTypeSet& set, int32_t type) { return type >= 0 && type < 96 && set.test(size_t(type)); }

// Kind 255 in the look-ups: fields, note references and note number marks.
inline constexpr uint8_t AnyFieldKind = 255;
inline constexpr uint8_t AnyFieldType = 255;

// --- The table ---------------------------------------------------------------------
// Rescans the dirty paragraphs when the table is marked dirty.
void RebuildFieldTable(TDoc& doc);
// Callers that know which paragraphs changed (and that no field came or
// went) rescan only those: set the range, rebuild, reset.
// last = 0x7FFFFFFF: to the last paragraph.
void SetFieldDirtyRange(TDoc& doc, int32_t first, int32_t last);
void ResetFieldDirtyRange(TDoc& doc);
// The field's range after a rebuild; false when the field is not in the
// text (its marks went with deleted text, or it is not in the table).
bool GetFieldRange(TDoc& doc, const TField& field, TFragment& range);
// Fields in order of their start positions (the table's search order).
const std::vector<TField*>& FieldsByPosition(TDoc& doc);
// Index interval of FieldsByPosition holding every field overlapping the
// range; -1, -1 when there are none. Callers test each candidate.
void FindFieldCandidates(TDoc& doc, const TFragment& range, int32_t& first, int32_t& last);
// The innermost field of the kind (and type) whose range holds pos
// (start <= pos < end) and whose type is not excluded; nullptr when none.
TField* FieldAt(TDoc& doc, const TDocPos& pos, TFragment* range, const TFieldTypeSet& excluded,
                uint8_t type = AnyFieldType, uint8_t kind = AnyFieldKind);
// FieldAt for kind 0 at the caret, or at the start of the first fragment
// when the selection does not hold the caret.
TField* FieldAtCaret(TDoc& doc, TFragment* range, uint8_t type = AnyFieldType);
// Appends each field of the kind (and type) overlapping one of the
// fragment's ranges, each once.
void FieldsInFragment(TDoc& doc, const TCompoundFragment& fragment, uint8_t kind, std::vector<TField*>& list,
                      uint8_t type = AnyFieldType);
// A note reference of that note kind (255 any) starts inside the range.
bool RangeHoldsNotes(TDoc& doc, const TFragment& range, uint8_t noteKind = 255);
// A field of kind 0 with a type in the set lies wholly in the header/footer story.
bool HeaderFooterHasFields(TDoc& doc, const TFieldTypeSet& types);
// Bookmark names compare case-insensitively in the user's locale.
TField* FindBookmark(TDoc& doc, std::string_view name);
bool BookmarkExists(TDoc& doc, std::string_view name, const std::vector<TField*>* extra = nullptr);
// The bookmarks, sorted by name (or in document order when the option
// BkmkSort is set); brought up to date first.
const std::vector<TField*>& BookmarkNameList(TDoc& doc);
// The bookmarks a user is shown: names that begin with "_" are the
// programs' own (contents entries, the caret's place) and stay hidden.
std::vector<TField*> ShownBookmarks(TDoc& doc);

// Mark values and their fields: FieldOfMark and MarkOfField of
// editing/structure/FieldMarks.h.

// --- Marks -------------------------------------------------------------------------
enum TFieldMarkWhich : int32_t { fmwStart = 0, fmwEnd = 1 };
// Inserts (inText false: the mark is out and goes in) or removes (inText
// true) one mark of a field at (par, offset), `place` marks after the
// field marks and attribute tags already there (-1: after all of them).
void AddFieldMarkOperation(TDoc& doc, TField& field, int32_t par, int32_t offset, int32_t place, bool inText,
                           int32_t which);
// Takes a new field (ownership passes to the table) and inserts its marks:
// the start mark in front of any marks already at the start, the end mark
// after any already at the end.
TField& InsertFieldMarks(TDoc& doc, TField* field, const TDocPos& start, const TDocPos& end);
// Removes both marks and takes the field out of the table; the text
// between them stays (a field becomes plain text keeping its result).
void RemoveField(TDoc& doc, TField& field);
// Turns fields into text, last first (the readers' post-load fix-ups and
// "remove fields" use it).
void FieldsToText(TDoc& doc, const std::vector<TField*>& fields);
// Around a deletion of [start, end) (startsOnly false) or an insertion at
// a point (start == end, startsOnly true): take the marks that must
// survive out, then put them back at A (marks found at A) or B.
void DetachFieldMarks(TDoc& doc, const TDocPos& start, const TDocPos& end, bool startsOnly);
void ReattachFieldMarks(TDoc& doc, const TDocPos& a, const TDocPos& b);
// Detach/reattach calls still open.
int32_t FieldMarkNesting(const TDoc& doc);

// --- Field operations ------------------------------------------------------------
// Exchanges a field's instruction (a bookmark's name) for text; undoable.
void SetFieldText(TDoc& doc, TField& field, std::string text);
// Types a placeholder ("a" for NUMWORDS, "?" otherwise) at the caret and
// makes it a field of the type with the type's name and the argument as
// instruction; the caret goes to its end. Returns the new field.
TField* InsertField(TDoc& doc, uint8_t type, std::string_view argument);

// Hooks of neighbours that the marks need: note texts put back in the
// order of their references after marks moved (the notes unit installs it).
struct TFieldTableHooks {
    void (*ReorderNoteTexts)(TDoc& doc) = nullptr;
};
void SetFieldTableHooks(const TFieldTableHooks& hooks);

// Installs the table's look-ups into the model (ranges, the updater the
// note references use). InstallFieldWorkers calls it.
void InstallFieldTable();
