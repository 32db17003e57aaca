#pragma once
// The edit commands for fields, links, bookmarks, notes, inserted files and
// clips. Commands that open a dialog (Date and Time, Field, Hyperlink,
// Table of Contents, Footnote, Symbol, Go To, the address books, the clip
// library's options) run through the command-dialog table; those that open
// a window or service the table has no member for (the clip library and
// bookmark panels, saving a selection or picture, field properties) run
// through a service the window providing it installs. Until then either
// kind is disabled.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDoc;
class TField;

// A command's service: it receives the command's target document (nullptr
// when none is open).
using TEditCommandService = std::function<void(TDoc* doc)>;
// Installs (or, empty, removes) the service of a command id.
void SetEditCommandService(int32_t id, TEditCommandService service);
// Whether the id is one that waits for a service.
bool IsServiceCommand(int32_t id);
bool HasEditCommandService(int32_t id);

// Runs the command when it is one of these; false for any other id.
bool ExecuteFieldsCommand(TDoc* doc, int32_t id);

// Whether a bookmark name may be given (spaces count as "_"): not empty,
// no separator or forbidden character, a letter first, not taken in the
// document. A refusal says why.
bool BookmarkNameCheck(TDoc& doc, const std::string& name);

// Opening a clip for editing: a clip open as a document is activated, one
// of a document type is opened as a document, and any other goes to the
// desktop only through the checked opener, which asks before anything
// that could run.
void EditClipFile(const std::string& path);

// The instruction of a DATE or TIME field for a picture and a case option
// (1 Upper, 2 Lower, 3 FirstCap, 4 Caps; 0 none).
std::string DateFieldInstruction(const std::string& picture, uint8_t caseOption);

// The fields under the pointer while the document window's context menu is
// open, for the context menu's commands: the innermost field, hyperlink,
// table of contents, note reference and note text. The window installs the
// provider (returned: the previous one); unset, the fields at the caret
// stand in.
struct TPointerFields {
    std::vector<TField*> Fields, Hyperlinks, Tocs, NoteRefs, Notes;
};
using TPointerFieldsProvider = std::function<TPointerFields(TDoc& doc)>;
TPointerFieldsProvider SetPointerFieldsProvider(TPointerFieldsProvider provider);
TPointerFields PointerFields(TDoc& doc);
// The innermost of each kind at the caret, or at the selection's start.
TPointerFields CaretFields(TDoc& doc);

// The fields' ranges selected (in text order), copied, deleted.
void SelectFieldRanges(TDoc& doc, const std::vector<TField*>& fields);
void CopyFieldRanges(TDoc& doc, const std::vector<TField*>& fields);
void DeleteFieldRanges(TDoc& doc, const std::vector<TField*>& fields);

// The context menu's commands on those fields (false for other ids).
bool ExecuteFieldListCommand(TDoc& doc, int32_t id);
