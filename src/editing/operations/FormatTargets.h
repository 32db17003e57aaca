#pragma once
// What the formatting workers share: the fragments they work on and the
// post actions they leave.
#include <memory>

#include "document/model/Doc.h"
#include "document/model/Positions.h"
#include "document/undo/Refresh.h"

// A normalised copy of the range (it wins), else of the fragments, else of
// the document's selection.
inline std::unique_ptr<TCompoundFragment> FormatWorkFragments(const TDoc& doc, const TCompoundFragment* fragments,
                                                              const TFragment* range) {
    auto work = std::make_unique<TCompoundFragment>();
    if (range)
        work->SetSingle(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset);
    else
        work->Assign(fragments ? *fragments : *doc.Selection);
    // A selection that is only a caret does not say where the caret is.
    if (!range && !fragments && work->IsCaret())
        work->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    work->Normalize();
    return work;
}

// Every worker ends with the caret and (unless told otherwise) the current
// selection in the post actions, merged.
inline void FormatPostActions(TDoc& doc, bool clearSelection) {
    TPostActions& actions = *doc.PostActions;
    if (clearSelection) {
        actions.Selection->Reset();
        actions.Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    } else {
        actions.Selection->Assign(*doc.Selection);
    }
    actions.Caret = doc.Caret;
    RefreshMergePostActions(doc);
}
