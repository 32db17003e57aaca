// Steps with inner operations: tab settings and the style list.
#include "document/undo/StructureSubOperations.h"

#include <algorithm>
#include <utility>

#include "document/model/DocObjects.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "foundation/styles/Styles.h"

namespace {
TStyleListReapply gReapply = nullptr;

// The inner steps toggle on their own; calling them keeps the outer
// operation's selection and caret in charge of the post actions.
void RedoSteps(TOperation& op) {
    for (auto& step : op.SubOperations) step->Redo();
}
void UndoSteps(TOperation& op) {
    for (size_t i = op.SubOperations.size(); i-- > 0;) op.SubOperations[i]->Undo();
}
}  // namespace

void SetStyleListReapply(TStyleListReapply reapply) { gReapply = reapply; }

// --- TFormatTabsOperation ------------------------------------------------------

TFormatTabsOperation::TFormatTabsOperation(TDoc& doc, const TFormatTabsRecord& record)
    : TSubOperation(doc), DefaultTabWidth(record.DefaultTabWidth), TabTable(record.TabTable),
      Fragment(record.Fragment) {}

TFormatTabsOperation::~TFormatTabsOperation() = default;

void TFormatTabsOperation::Undo() {
    TDoc& doc = *Doc;
    if (DefaultTabWidth != doc.DefaultTabWidth) {
        MarkRewrapFrom(doc, 0);
        std::swap(DefaultTabWidth, doc.DefaultTabWidth);
        for (auto& p : doc.Paragraphs) p->Invalidate(false);
        RenumberListsNow(doc);
    }
    if (InnerCreated) {
        RedoSteps(*Inner);
    } else if (TabTable != NotSet) {
        Inner = std::make_unique<TOperation>(doc, 0);
        BeginOperation(doc, Inner.get());
        auto step = std::make_unique<TFormatParsOperation>(doc);
        int32_t last = std::min(Fragment.End.Par, doc.ParCount() - 1);
        for (int32_t par = std::max(0, Fragment.Start.Par); par <= last; ++par)
            if (doc.Par(par)->Format[paTabTable] != TabTable) step->AddGroup(par, {{paTabTable, TabTable}});
        if (!step->IsEmpty()) {
            step->Redo();
            AddSubOperation(doc, std::move(step));
        }
        EndOperationScope(doc);
        InnerCreated = 1;
    }
    MergePostActions(doc);
}

// --- TFormatStyleListOperation ------------------------------------------------------

TFormatStyleListInfo::TFormatStyleListInfo() = default;
TFormatStyleListInfo::~TFormatStyleListInfo() = default;

TFormatStyleListOperation::TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info)
    : TSubOperation(doc), Info(std::move(info)) {}

TFormatStyleListOperation::~TFormatStyleListOperation() = default;

void TFormatStyleListOperation::Redo() {
    TDoc& doc = *Doc;
    if (!Info || !Info->Styles) return;
    std::swap(doc.Styles, Info->Styles);
    if (!Applied) {
        Inner = std::make_unique<TOperation>(doc, 8);
        BeginOperation(doc, Inner.get());
        if (gReapply) gReapply(doc, *Info);
        EndOperationScope(doc);
        Applied = 1;
    } else {
        RedoSteps(*Inner);
    }
    RequestStyleListRefreshNow(doc);
    MergePostActions(doc);
}

void TFormatStyleListOperation::Undo() {
    TDoc& doc = *Doc;
    if (!Info || !Info->Styles || !Applied) return;
    if (Inner) UndoSteps(*Inner);
    std::swap(doc.Styles, Info->Styles);
    RequestStyleListRefreshNow(doc);
    MergePostActions(doc);
}
