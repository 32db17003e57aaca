/*
 * Registers the workers that edit, insert, update and flatten fields and that insert or remove a
 * table of contents. A worker unpacks untyped argument pointers, calls the editing functions and
 * returns whether it did anything. Where more has to happen, a follow-up runs further operations
 * and links them to the one just committed. File-level variables carry the inserted field, the
 * entry count or the bookmark names from worker to follow-up, since the two are separate callbacks
 * without captured state.
 */
#include "editing/fields/Fields.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/HeaderFooterResults.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/fields/TableOfContents.h"
#include "foundation/ui/MessageBox.h"
#include "document/layout/PagePainter.h"

namespace {

// Captions of the operations (kinds in the operation-name table).
constexpr uint8_t kKindTableOfContents = 48;
constexpr uint8_t kKindInsertField = 49;

// The cast is unchecked, so caller and worker must agree on the type at each index. An index past
// the end gives nullptr just as a null entry does, so a worker treats a left-out trailing argument
// and an explicit nullptr alike.
template <class T>
T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}

// Runs a field update as an operation of its own under `caption`, linked to
// the operation just committed.
void LinkedUpdate(TDoc& doc, const TFragment& range, const TFieldTypeSet& types, uint8_t caption) {
    // The argument array takes non-const pointers, hence the copies; they must live until
    // ExecuteOperation returns.
    TFragment r = range;
    TFieldTypeSet set = types;
    // The fragment slot is null and the range is given, so the update worker goes by the range and
    // ignores the selection.
    void* args[] = {nullptr, &r, &set};
    SetCaptionOverride(doc, caption);
    ExecuteOperation(doc, okUpdateFields, args);
    SetCaptionOverride(doc, 255);
    // An update that committed nothing leaves no operation of its own to link; without the test an
    // earlier one could be linked instead.
    if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
}

// What a worker hands to its follow-up and end actions.
TField* gInsertedField = nullptr;
// Paragraphs in the table just made. It is zeroed before the request is looked at, so a run
// without a request leaves the follow-up nothing to do.
int32_t gTocCount = 0;
std::vector<std::string> gTableBookmarks;

constexpr uint8_t kOptionalRemoveTocBookmarks = 16;

const char* const kNoHeadingsMessage =
    "Velmoria found no paragraph associated with \"Heading\" styles in this document.\r"
    "The Table Of Contents for this document could not be created.\r\r"
    "Note: Velmoria scans for \"Heading\" styles starting from current cursor position\r"
    "down to end of documents, or till another Table Of Contents is encountered.\r"
    "You might need to re-position the cursor to a proper location,\r"
    "or create \"Heading\" style associations for this document.";

// The bookmarks a table of contents brought: the locations of its links
// that name no other file, and those starting exactly at its start.
std::vector<std::string> TableBookmarks(TDoc& doc, TField& toc) {
    std::vector<std::string> names;
    TFragment table;
    if (!GetFieldRange(doc, toc, table)) return names;
    // Drops empty names, names without a bookmark in the document and repeats, so several links to
    // one bookmark give a single name.
    auto add = [&](const std::string& name) {
        if (!name.empty() && FindBookmark(doc, name) &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (TField* f : FieldsByPosition(doc)) {
        // InsertTableOfContents puts a bookmark over the same text as the TOC field, hence the
        // test for equal starts.
        if (f->Kind == fkBookmark && CompareDocPos(f->Range.Start, table.Start) == 0) add(f->Instruction);
        if (f->Kind != fkField || f->Type != ftHyperlink || !DocPosInFragment(f->Range.Start, table)) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(f->Instruction, target, location, tooltip);
        if (target.empty()) add(location);
    }
    return names;
}

}  // namespace

// An entry consists of three callbacks: the work itself, a follow-up that may run operations of
// its own, and an end action that is handed the result. Empty braces stand for a callback that is
// not needed.
void InstallFieldWorkers() {
    InstallFieldTable();
    InstallHeaderFooterResults();

    SetOperationWorker(okEditField, {[](TDoc& doc, TOperationArgs a) {
                                         TField* field = Arg<TField>(a, 0);
                                         std::string* text = Arg<std::string>(a, 1);
                                         // Both arguments are required; when one is missing the
                                         // field keeps its instruction and the operation reports
                                         // false.
                                         if (!field || !text) return false;
                                         SetFieldText(doc, *field, *text);
                                         return true;
                                     },
                                     {},
                                     {}});

    SetOperationWorker(okInsertField,
                       {[](TDoc& doc, TOperationArgs a) {
                            uint8_t* type = Arg<uint8_t>(a, 0);
                            if (!type) return false;
                            std::string* argument = Arg<std::string>(a, 1);
                            gInsertedField = InsertField(doc, *type, argument ? *argument : std::string());
                            // The out pointer is written even when the insertion failed, so the
                            // caller sees nullptr rather than an old value.
                            if (TField** out = Arg<TField*>(a, 2)) *out = gInsertedField;
                            return gInsertedField != nullptr;
                        },
                        [](TDoc& doc, TOperationArgs) {
                            TField* field = gInsertedField;
                            TFragment range;
                            if (!field || !GetFieldRange(doc, *field, range)) return;
                            // Updating just the new field's type leaves the shown results of other
                            // types around it alone, and it gives a first result to a type outside
                            // the default set as well.
                            TFieldTypeSet only;
                            only.set(field->Type);
                            // The update can make the result longer or shorter, so the range read
                            // before it no longer holds and is fetched again for the caret.
                            LinkedUpdate(doc, range, only, kKindInsertField);
                            // The caret stays at the field's end.
                            if (GetFieldRange(doc, *field, range)) doc.Caret = range.End;
                        },
                        {}});

    SetOperationWorker(okUpdateFields, {[](TDoc& doc, TOperationArgs a) {
                                            auto* fragment = Arg<TCompoundFragment>(a, 0);
                                            auto* range = Arg<TFragment>(a, 1);
                                            auto* types = Arg<TFieldTypeSet>(a, 2);
                                            const TFieldTypeSet set = types ? *types : AutoUpdatedFieldTypes();
                                            // With neither fragment nor range the selection
                                            // decides. Passing two null pointers on would make
                                            // UpdateFields cover the main text alone, so the range
                                            // of text and notes is built here for the case without
                                            // a selection.
                                            if (!fragment && !range) {
                                                if (HasSelection(doc)) {
                                                    UpdateFields(doc, doc.Selection.get(), nullptr, set);
                                                } else {
                                                    TFragment all;
                                                    TextAndNotesRange(doc, all);
                                                    UpdateFields(doc, nullptr, &all, set);
                                                }
                                            } else {
                                                UpdateFields(doc, fragment, range, set);
                                            }
                                            // True even when no result changed: having nothing to
                                            // update does not count as a failure.
                                            return true;
                                        },
                                        {},
                                        {}});

    SetOperationWorker(okFieldsToText, {[](TDoc& doc, TOperationArgs a) {
                                            std::vector<TField*> fields;
                                            if (auto* list = Arg<std::vector<TField*>>(a, 0)) {
                                                fields = *list;
                                            } else {
                                                TCompoundFragment where;
                                                where.Assign(*doc.Selection);
                                                // Without a selection the search area is the empty
                                                // range at the caret. If that finds nothing either,
                                                // the field around the caret is taken.
                                                if (!HasSelection(doc)) where.SetSingle(doc.Caret.Par, doc.Caret.Offset,
                                                                                       doc.Caret.Par, doc.Caret.Offset);
                                                // The search asks for fkField, so bookmarks in the
                                                // selection stay; a bookmark becomes text here just
                                                // when the caller lists it, as the table removal
                                                // below does.
                                                FieldsInFragment(doc, where, fkField, fields);
                                                if (fields.empty())
                                                    if (TField* f = FieldAtCaret(doc, nullptr)) fields.push_back(f);
                                            }
                                            FieldsToText(doc, fields);
                                            return !fields.empty();
                                        },
                                        {},
                                        {}});

    SetOperationWorker(okInsertTableOfContents,
                       {[](TDoc& doc, TOperationArgs a) {
                            TTocRequest* request = Arg<TTocRequest>(a, 0);
                            gTocCount = 0;
                            if (!request) return false;
                            gTocCount = InsertTableOfContents(doc, *request);
                            if (int32_t* out = Arg<int32_t>(a, 1)) *out = gTocCount;
                            // No entries means failure, which is what brings up the message in the
                            // end action.
                            return gTocCount > 0;
                        },
                        [](TDoc& doc, TOperationArgs) {
                            if (gTocCount <= 0) return;
                            // InsertTableOfContents leaves the caret at the end of the table, and
                            // TableOfContentsAt looks one character before it; that is how the new
                            // field is found without being handed over.
                            TField* toc = TableOfContentsAt(doc, doc.Caret);
                            TFragment range;
                            if (!toc || !GetFieldRange(doc, *toc, range)) return;
                            // The entries were typed with "?" as page number, and the new table
                            // pushes the text below it down. The pages must be laid out with the
                            // table in place before the page references are computed, or they
                            // would show where the headings stood earlier.
                            RepaginateAll(doc);
                            LinkedUpdate(doc, range, FieldTypes({ftPageRef}), kKindTableOfContents);
                        },
                        [](TDoc&, TOperationArgs, bool result) {
                            if (!result) ShowInfo(kNoHeadingsMessage);
                        }});

    SetOperationWorker(okRemoveTableOfContents,
                       {[](TDoc& doc, TOperationArgs a) {
                            gTableBookmarks.clear();
                            TField* toc = Arg<TField>(a, 0);
                            if (!toc) toc = FieldAtCaret(doc, nullptr, ftToc);
                            if (!toc) return false;
                            // The names have to be read first: the removal turns the links into
                            // plain text and takes away the field whose range is searched.
                            gTableBookmarks = TableBookmarks(doc, *toc);
                            RemoveTableOfContents(doc, *toc);
                            return true;
                        },
                        [](TDoc& doc, TOperationArgs) {
                            if (gTableBookmarks.empty()) return;
                            // The names move into a local list and the shared one is emptied, so
                            // the operations run below cannot disturb the loop and a later removal
                            // starts afresh.
                            const std::vector<std::string> names = std::move(gTableBookmarks);
                            gTableBookmarks.clear();
                            // The question comes after the table is gone, so a refusal keeps the
                            // removal and leaves the bookmarks where they are.
                            if (ShowOptionalMessage("Velmoria is removing a Table of Contents.\r\r"
                                                    "Would you like the corresponding bookmarks to be removed too?",
                                                    mkConfirmation, kOptionalRemoveTocBookmarks) != mrYes)
                                return;
                            // A copy per pass, because the argument array needs a non-const
                            // pointer. Names are used instead of field pointers, so each bookmark
                            // is looked up afresh after the operation before it.
                            for (std::string name : names) {
                                // Without a worker for removing bookmarks, the bookmark is passed
                                // as a one-element list to the fields-to-text operation.
                                if (HasOperationWorker(okRemoveBookmark)) {
                                    void* args[] = {&name};
                                    ExecuteOperation(doc, okRemoveBookmark, args);
                                } else if (TField* b = FindBookmark(doc, name)) {
                                    std::vector<TField*> one{b};
                                    void* args[] = {&one};
                                    ExecuteOperation(doc, okFieldsToText, args);
                                }
                                if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
                            }
                        },
                        {}});
}
