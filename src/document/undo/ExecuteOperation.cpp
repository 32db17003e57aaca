// ExecuteOperation and its table of workers.
#include "document/undo/ExecuteOperation.h"

#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "document/undo/SubOperation.h"
#include "foundation/ui/MessageBox.h"

namespace {
std::array<TOperationWorker, OperationCodeCount>& Workers() {
    static std::array<TOperationWorker, OperationCodeCount> workers;
    return workers;
}

// Kinds by code; the codes whose kind depends on their arguments are
// settled in OperationKindOfCode.
constexpr uint8_t kKindOfCode[OperationCodeCount] = {
    1, 5, 9, 9, 10, 4, 6, 5, 5, 7,        // 0-9
    7, 28, 15, 15, 13, 20, 15, 21, 24, 25,  // 10-19
    26, 27, 61, 37, 29, 41, 42, 43, 43, 44, // 20-29
    45, 45, 0, 46, 47, 46, 46, 48, 50, 49,  // 30-39
    51, 50, 52, 54, 44, 16, 55, 56, 59, 51, // 40-49
    60, 60, 60, 60, 60, 37, 60, 60, 62, 62, // 50-59
};

template <class T>
bool ArgValue(TOperationArgs args, size_t i, T& value) {
    if (i >= args.size() || !args[i]) return false;
    value = *static_cast<const T*>(args[i]);
    return true;
}

// Codes whose worker must not scroll the caret.
bool NoScrollCode(uint8_t code) {
    return code == okChangePageSettings || code == okShrinkPageCount || code == okUpdateStyle;
}

// A message box shown during the operation took the caret away.
void RecreateCaretAfterMessage(TDoc& doc) {
    if (doc.Flag(dfMessageShown) && doc.Form && doc.Form->CanShowCaret()) doc.Form->RecreateCaret();
}

// Puts the document back as it was before a failed worker and reports it.
void RecoverFromWorkerFailure(TDoc& doc, std::unique_ptr<TOperation> op, size_t openDepth, size_t flagDepth,
                              const std::string& what) {
    // The failed operation's scope, and any the worker opened and did not
    // close, end first; a caller's own open operation stays current.
    while (doc.OpenOperations.size() > openDepth) doc.OpenOperations.pop_back();
    if (doc.FlagStack.size() > flagDepth) doc.PopFlags(int32_t(doc.FlagStack.size() - flagDepth));
    BeginOperation(doc, nullptr);  // the rollback itself records nothing
    op->Rollback();
    EndOperationScope(doc);
    op.reset();
    // The rollback's marks are in the current post actions; merge them so
    // that the refresh repaints what the worker had touched.
    MergePostActions(doc);
    RefreshAfterChangeNow(doc);
    doc.EndChange();
    for (int32_t n : {dfInOperation, dfPaintRequested, dfNoPaint, dfCommitted}) doc.SetFlag(n, false);
    std::string text = "The operation could not be completed:\r" + what + "\rThe document has not been changed.";
    ShowError(text);
    RecreateCaretAfterMessage(doc);
}
}  // namespace

void SetOperationWorker(uint8_t code, TOperationWorker worker) {
    if (code >= OperationCodeCount) return;
    Workers()[code] = std::move(worker);
}

bool HasOperationWorker(uint8_t code) { return code < OperationCodeCount && bool(Workers()[code].Run); }

uint8_t OperationKindOfCode(uint8_t code, TOperationArgs args) {
    if (code >= OperationCodeCount) return 0;
    uint8_t b = 0;
    switch (code) {
    case okResetFormat:
        return ArgValue(args, 2, b) && b != 0 ? 9 : 5;
    case okStepParagraphFormat:
        return ArgValue(args, 2, b) && (b == 6 || b == 7) ? 60 : 5;
    case okFormatStyleList:
        // A style list to put in place makes it a change of the styles;
        // without one the operation only edits the lists of styles.
        if (args.size() > 0 && args[0] && static_cast<const TFormatStyleListInfo*>(args[0])->Styles) return 8;
        return 7;
    case okChangeCase:
        ArgValue(args, 2, b);
        return uint8_t(29 + (b <= 6 ? b : 0));
    default:
        return kKindOfCode[code];
    }
}

void LinkLastOperation(TDoc& doc) {
    if (!doc.UndoList.empty()) doc.UndoList.back()->LinkedToPrevious = 1;
}

void ExecuteOperation(TDoc& doc, uint8_t code, TOperationArgs args) {
    doc.BeginChange();
    bool scroll = true;
    doc.SetFlag(dfInOperation, true);
    doc.SetFlag(dfNoPaint, true);
    doc.SetFlag(dfCommitted, false);
    doc.SetFlag(dfMessageShown, false);

    auto op = std::make_unique<TOperation>(doc, 0);
    size_t openDepth = doc.OpenOperations.size();
    size_t flagDepth = doc.FlagStack.size();
    BeginOperation(doc, op.get());

    bool result = false;
    const TOperationWorker* worker = code < OperationCodeCount ? &Workers()[code] : nullptr;
    if (code < OperationCodeCount) {
        op->Kind = OperationKindOfCode(code, args);
        if (NoScrollCode(code)) scroll = false;
        if (!worker->Run) {
            char text[200];
            std::snprintf(text, sizeof text, "The \"%s\" operation is not available.", OperationName(op->Kind));
            ShowInfo(text);
        } else {
            if (code == okInsertString || code == okInsertChar) UpdateFormatState(doc, doc.Caret, false);
            if (code == okChangeCase) doc.SetFlag(dfNoPaint, false);
            if (code == okPasteFromRareviVize) doc.PushFlag(dfInPaste);
            try {
                result = worker->Run(doc, args);
            } catch (const std::exception& e) {
                RecoverFromWorkerFailure(doc, std::move(op), openDepth, flagDepth, e.what());
                return;
            } catch (...) {
                RecoverFromWorkerFailure(doc, std::move(op), openDepth, flagDepth, "Unknown error.");
                return;
            }
            if (code == okPasteFromRareviVize) doc.PopFlag();
            if (code == okClickAndType && !op->IsEmpty()) doc.SetFlag(dfClickAndType, true);
        }
    }
    // A worker that leaves scopes open is a bug; closing them here keeps
    // later operations from landing in a stale one.
    while (doc.OpenOperations.size() > openDepth + 1) doc.OpenOperations.pop_back();
    EndOperationScope(doc);

    if (doc.Flag(dfPaintRequested)) {
        // The window and rulers were asked to paint while painting was held:
        // everything is repainted.
        doc.PostActions->FullRefresh = 1;
        MergePostActions(doc);
        if (doc.Form) doc.Form->RefreshRulers();
    }

    bool committed = false;
    if (!op->IsEmpty() && !doc.Flag(dfNoWindow)) {
        op->SaveFieldResultsAfter();
        if (!scroll) doc.PushFlag(dfNoCaretScroll);
        RefreshAfterChangeNow(doc);
        uint8_t over = CaptionOverride(doc);
        if (over != 255) {
            op->Kind = over;
            SetCaptionOverride(doc, 255);
        }
        CommitOperation(doc, std::move(op));
        if (!scroll) doc.PopFlag();
        doc.SetFlag(dfCommitted, true);
        doc.SetFlag(dfPristine, false);
        doc.SetFlag(dfFieldTableDirty, true);
        committed = true;
        if (worker && worker->FollowUp) worker->FollowUp(doc, args);
        doc.SetFlag(dfCommitted, true);
    }
    // An empty operation, or one of a document without a window, is
    // dropped: no refresh, no undo record; the changes stay.
    op.reset();
    (void)committed;

    doc.EndChange();
    for (int32_t n : {dfInOperation, dfPaintRequested, dfNoPaint}) doc.SetFlag(n, false);
    if (worker && worker->EndAction) worker->EndAction(doc, args, result);
    RecreateCaretAfterMessage(doc);
}
