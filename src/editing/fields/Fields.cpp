#include "editing/fields/Fields.h"

#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/fields/TableOfContents.h"

namespace {

// Captions of the operations (kinds in the operation-name table).
constexpr uint8_t kKindTableOfContents = 48;
constexpr uint8_t kKindInsertField = 49;
constexpr uint8_t kKindUpdateFields = 51;

template <class T>
T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}

// Runs a field update as an operation of its own under `caption`, linked to
// the operation just committed.
void LinkedUpdate(TDoc& doc, const TFragment& range, const TFieldTypeSet& types, uint8_t caption) {
    TFragment r = range;
    TFieldTypeSet set = types;
    void* args[] = {nullptr, &r, &set};
    const int32_t undoCount = int32_t(doc.UndoList.size());
    SetCaptionOverride(doc, caption);
    ExecuteOperation(doc, okUpdateFields, args);
    SetCaptionOverride(doc, 255);
    if (doc.Flag(ufCommitted) && int32_t(doc.UndoList.size()) > undoCount) LinkLastOperation(doc);
}

// The new field of the last insert-field operation, for its follow-up.
TField* gInsertedField = nullptr;
int32_t gTocCount = 0;

}  // namespace

void InstallFieldWorkers() {
    InstallFieldTable();

    SetOperationWorker(okEditField, {[](TDoc& doc, TOperationArgs a) {
                                         TField* field = Arg<TField>(a, 0);
                                         std::string* text = Arg<std::string>(a, 1);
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
                            if (TField** out = Arg<TField*>(a, 2)) *out = gInsertedField;
                            return gInsertedField != nullptr;
                        },
                        [](TDoc& doc, TOperationArgs) {
                            TField* field = gInsertedField;
                            TFragment range;
                            if (!field || !GetFieldRange(doc, *field, range)) return;
                            TFieldTypeSet only;
                            only.set(field->Type);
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
                                                if (!HasSelection(doc)) where.SetSingle(doc.Caret.Par, doc.Caret.Offset,
                                                                                       doc.Caret.Par, doc.Caret.Offset);
                                                FieldsInFragment(doc, where, fkField, fields);
                                                if (fields.empty())
                                                    if (TField* f = FieldAtCaret(doc, nullptr)) fields.push_back(f);
                                            }
                                            FieldsToText(doc, fields);
                                            return !fields.empty();
                                        },
                                        {},
                                        {}});

    (void)kKindTableOfContents;
    (void)kKindUpdateFields;
    (void)gTocCount;
}
