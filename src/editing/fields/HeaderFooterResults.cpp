/*
 * Reads the displayed results of the fields in the header or footer being edited, and writes such
 * results back into them. The undo machinery calls both functions through its hooks. Writing back
 * stores each text in its field's SavedResult and then runs an ordinary field update under
 * dfRestoringResults.
 */
#include "editing/fields/HeaderFooterResults.h"

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "document/undo/Refresh.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/structure/FieldMarks.h"

void CollectHeaderFooterResults(TDoc& doc, TFieldResultList& list) {
    TFragment range;
    if (!HeaderFooterRange(doc, range)) return;
    const TFieldTypeSet types = AutoUpdatedFieldTypes();
    for (int32_t par = range.Start.Par; par <= range.End.Par; ++par) {
        const TPar* p = doc.Par(par);
        if (!p) continue;
        const TMemory& c = p->Content;
        for (int32_t off = 0; off < c.Size;) {
            // A zero byte opens a tag of ParTagSize bytes; other bytes are text and are stepped
            // over singly. Skipping a tag as a whole keeps zero bytes in its value from being
            // taken for new tags.
            if (c.Data[off] != 0) {
                ++off;
                continue;
            }
            if (off + ParTagSize > c.Size) break;
            if (TagKindAt(c.Data + off) == tkFieldStart) {
                TField* field = FieldOfMark(doc, TagValueAt(c.Data + off));
                TFragment shown;
                if (field && field->Kind == fkField && FieldTypeIn(types, field->Type) &&
                    FindFieldRange(doc, *field, shown))
                    list.push_back({GetFragmentWideText(doc, shown, false), field});
            }
            off += ParTagSize;
        }
    }
}

void RestoreHeaderFooterResults(TDoc& doc, const TFieldResultList& list, TField* headerFooter) {
    // A field the list names may have left the document since (its owner
    // then is an undo step): only fields still in the table take a result.
    bool any = false;
    for (const TFieldResult& r : list)
        if (r.Field && MarkOfField(doc, r.Field)) {
            r.Field->SavedResult = r.Text;
            any = true;
        }
    TFragment range;
    if (!any || !headerFooter || !MarkOfField(doc, headerFooter) || !FindFieldRange(doc, *headerFooter, range)) return;
    // The flag and the saved post actions bracket the update and are undone in reverse order.
    doc.PushFlag(dfRestoringResults);
    BeginOperation(doc, nullptr);
    SavePostActions(doc);
    UpdateFields(doc, nullptr, &range, AutoUpdatedFieldTypes());
    RestorePostActions(doc);
    EndOperationScope(doc);
    doc.PopFlags(1);
}

void InstallHeaderFooterResults() {
    // The present hooks are read first and two of them replaced, so hooks set elsewhere survive.
    TOperationHooks hooks = GetOperationHooks();
    hooks.CollectFieldResults = CollectHeaderFooterResults;
    hooks.RestoreFieldResults = RestoreHeaderFooterResults;
    SetOperationHooks(hooks);
}
