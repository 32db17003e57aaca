// Operations, the undo list and its saved-state markers.
#include "document/undo/Operation.h"

#include <cstdio>
#include <map>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/undo/SubOperation.h"
#include "foundation/storage/Options.h"
#include "foundation/Seams.h"

const char* const OperationNames[OperationNameCount] = {
    "operation", "change page settings", "save selection to file", "save picture to file",
    "shrink page count", "format paragraph", "format tabs", "apply style",
    "format document style list", "font format", "format brush", "highlight",
    "font color", "paste", "paste all formatting", "text input",
    "insert symbol", "insert picture", "insert file", "insert function",
    "delete text", "Drag & Drop", "replace text", "Find/Replace",
    "duplicate text", "join paragraphs", "split paragraphs", "sort paragraphs",
    "update style", "convert between keyboard layouts", "upper case", "lower case",
    "invert case", "change case (sentence)", "change case (heading)", "change font character set",
    "calculate expression", "format picture", "apply document template", "spellcheck",
    "change language", "change default language", "Click & Type formatting", "AutoCorrect",
    "format sections", "format bookmarks", "format hyperlinks", "deactivate hyperlinks",
    "Table Of Contents", "insert field", "remove fields", "update fields",
    "change section break", "Header and Footer", "Same as Previous", "Page Numbers",
    "Envelope", "Add to Clip Library", "Insert Clip", "Hyphenation",
    "Lists", "move paragraphs", "footnotes/endnotes", "thesaurus",
};

const char* OperationName(int32_t kind) {
    return kind >= 0 && kind < OperationNameCount ? OperationNames[kind] : OperationNames[0];
}

namespace {
int32_t gSerialCounter = 0;
TOperationHooks gHooks;
// Keyed by the document's address and its process-wide number, so a new
// document at a freed one's address never inherits its override.
std::map<std::pair<const TDoc*, int32_t>, uint8_t> gCaptionOverrides;

int32_t NextSerial() {
    // Serials are never reused while the program runs; after 2^31 - 1
    // operations the counter starts again at 1 (0 means "none").
    gSerialCounter = gSerialCounter == INT32_MAX ? 1 : gSerialCounter + 1;
    return gSerialCounter;
}

void RequestUpdateUI() { GetDocHost().RequestUpdateUI(); }

void UpdateUINow(TDoc& doc) {
    if (gHooks.UpdateUI)
        gHooks.UpdateUI(doc);
    else
        RequestUpdateUI();
}

bool InStory3(const TDoc& doc, const TDocPos& pos) { return doc.StoryOf(pos.Par) == stHeadersFooters; }

void RestoreFieldResults(TDoc& doc, const TFieldResultList* list, TField* headerFooter) {
    if (list && gHooks.RestoreFieldResults) gHooks.RestoreFieldResults(doc, *list, headerFooter);
}

// The markers of saved states: 0x80000000 is a state no index reaches.
int32_t* Markers(TDoc& doc, int i) {
    int32_t* markers[3] = {&doc.SavedUndoIndex, &doc.SafeCopyUndoIndex, &doc.BackupUndoIndex};
    return markers[i];
}

bool GroupsWith(const TOperation& earlier, const TOperation& later, int32_t count, int32_t spaces, bool undo) {
    if (!Options.Edit.GroupUndo) return false;
    if (earlier.TypingGroup != later.TypingGroup) return false;
    if (earlier.CaretAfter.Par != later.CaretAfter.Par) return false;
    int32_t d = earlier.CaretAfter.Offset - later.CaretAfter.Offset;
    if (d < -1 || d > 1) return false;
    if (earlier.TypedChar && later.TypedChar) return true;
    // A space groups with the word before it: undo takes the word and the
    // space after it; redo gives them back together.
    if (undo) {
        if (earlier.TypedChar && later.TypedSpace && count == 1 && spaces == 1) return true;
        if (earlier.TypedSpace && later.TypedChar && spaces == 0) return true;
    } else {
        if (earlier.TypedChar && later.TypedSpace && spaces == 0) return true;
        if (earlier.TypedSpace && later.TypedChar && count == 1 && spaces == 1) return true;
    }
    return false;
}

void FinishUndoRedo(TDoc& doc, bool refresh, bool pushedScroll) {
    if (refresh) RefreshAfterChangeNow(doc);
    if (pushedScroll) doc.PopFlag();
    doc.SetFlag(dfUndoRunning, false);
    doc.SetFlag(dfUndoRedoRunning, false);
    doc.SetFlag(dfTypingAlone, false);
    if (refresh) {
        doc.SetModified(doc.UndoIndex != doc.SavedUndoIndex);
        if (!doc.Flag(dfPairedRunning)) UpdateUINow(doc);
    }
    doc.SetFlag(dfChangedSinceSafeCopy, doc.UndoIndex != doc.SafeCopyUndoIndex);
    doc.SetFlag(dfFieldTableDirty, true);
    doc.SetFlag(dfPristine, false);
    RestartSpellcheckNow(doc);
    doc.EndChange();
}
}  // namespace

void SetOperationHooks(const TOperationHooks& hooks) { gHooks = hooks; }
const TOperationHooks& GetOperationHooks() { return gHooks; }
void RefreshAfterChangeNow(TDoc& doc) {
    if (gHooks.RefreshAfterChange) gHooks.RefreshAfterChange(doc);
}

// --- TOperation ---------------------------------------------------------------------

TOperation::TOperation(TDoc& doc, uint8_t kind) : Doc(&doc), Kind(kind) {
    Serial = NextSerial();
    SelectionBefore = std::make_unique<TCompoundFragment>();
    SelectionBefore->Assign(*doc.Selection);
    SelectionAfter = std::make_unique<TCompoundFragment>();
    CaretBefore = doc.Caret;
    if (doc.EditedHeaderFooter) {
        HeaderFooterBefore = doc.EditedHeaderFooter;
        FieldResultsBefore = std::make_unique<TFieldResultList>();
        if (gHooks.CollectFieldResults) gHooks.CollectFieldResults(doc, *FieldResultsBefore);
    }
}

TOperation::~TOperation() {
    if (PairedOperation && PairedOperation->PairedOperation == this) PairedOperation->PairedOperation = nullptr;
    // Steps go newest first: a later step may refer to what an earlier one holds.
    while (!SubOperations.empty()) SubOperations.pop_back();
}

void TOperation::SaveFieldResultsAfter() {
    if (!Doc->EditedHeaderFooter) return;
    HeaderFooterAfter = Doc->EditedHeaderFooter;
    FieldResultsAfter = std::make_unique<TFieldResultList>();
    if (gHooks.CollectFieldResults) gHooks.CollectFieldResults(*Doc, *FieldResultsAfter);
}

void TOperation::Undo() {
    TDoc& doc = *Doc;
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    TDocPos caret = doc.Caret;
    RestoreFieldResults(doc, FieldResultsAfter.get(), HeaderFooterAfter);
    doc.Caret = caret;

    bool progress = IsLong() && gHooks.ProgressStart;
    if (progress) {
        char text[160];
        std::snprintf(text, sizeof text, "Undoing %s ...", OperationName(Kind));
        gHooks.ProgressStart(int32_t(SubOperations.size()), text);
    }
    for (size_t i = SubOperations.size(); i-- > 0;) {
        TDocPos before = doc.Caret;
        bool outside = !InStory3(doc, before);
        SubOperations[i]->Undo();
        if (outside && InStory3(doc, doc.Caret)) doc.Caret = before;
        if (progress && gHooks.ProgressStep) gHooks.ProgressStep();
    }
    if (progress && gHooks.ProgressEnd) gHooks.ProgressEnd();

    TPostActions& actions = *doc.PostActions;
    if (!selection.IsCaret()) {
        TFragment bounds;
        selection.Bounds(bounds);
        if (actions.FirstChangedPar != NotSet && bounds.End.Par < actions.FirstChangedPar)
            actions.FullRefresh = 1;
    }
    actions.Selection->Assign(*SelectionBefore);
    actions.Caret = CaretBefore;
    MergePostActions(doc);

    if (PairedOperation && !doc.Flag(dfPairedRunning)) {
        TDoc& other = *PairedOperation->Doc;
        if (OperationAt(other, other.UndoIndex) == PairedOperation) {
            other.SetFlag(dfPairedRunning, true);
            UndoOperations(other, true);
            other.SetFlag(dfPairedRunning, false);
            if (gHooks.ActivateLater) gHooks.ActivateLater(ActivateAfterUndo);
        }
    }
}

void TOperation::Redo() {
    TDoc& doc = *Doc;
    TDocPos caret = doc.Caret;
    RestoreFieldResults(doc, FieldResultsBefore.get(), HeaderFooterBefore);
    doc.Caret = caret;

    bool progress = IsLong() && gHooks.ProgressStart;
    if (progress) {
        char text[160];
        std::snprintf(text, sizeof text, "Redoing %s ...", OperationName(Kind));
        gHooks.ProgressStart(int32_t(SubOperations.size()), text);
    }
    for (auto& step : SubOperations) {
        TDocPos before = doc.Caret;
        bool outside = !InStory3(doc, before);
        step->Redo();
        if (outside && InStory3(doc, doc.Caret)) doc.Caret = before;
        if (progress && gHooks.ProgressStep) gHooks.ProgressStep();
    }
    if (progress && gHooks.ProgressEnd) gHooks.ProgressEnd();

    TPostActions& actions = *doc.PostActions;
    actions.Selection->Assign(*SelectionAfter);
    actions.Caret = CaretAfter;
    MergePostActions(doc);

    if (PairedOperation && !doc.Flag(dfPairedRunning)) {
        TDoc& other = *PairedOperation->Doc;
        if (OperationAt(other, other.UndoIndex + 1) == PairedOperation) {
            other.SetFlag(dfPairedRunning, true);
            RedoOperations(other);
            other.SetFlag(dfPairedRunning, false);
            if (gHooks.ActivateLater) gHooks.ActivateLater(ActivateAfterRedo);
        }
    }
}

void TOperation::Rollback() {
    // The document is in the state the last step left, so the steps can be
    // taken back newest first, exactly as Undo would.
    for (size_t i = SubOperations.size(); i-- > 0;) SubOperations[i]->Undo();
    MergePostActions(*Doc);
    while (!SubOperations.empty()) SubOperations.pop_back();
}

// --- The protocol ---------------------------------------------------------------------

void BeginOperation(TDoc& doc, TOperation* operation) { doc.OpenOperations.push_back(operation); }

void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> step) {
    if (!step) return;
    if (TOperation* op = CurrentOperation(doc)) op->SubOperations.push_back(std::move(step));
    // else: applied and not recorded; freed here.
}

void EndOperationScope(TDoc& doc) {
    if (!doc.OpenOperations.empty()) doc.OpenOperations.pop_back();
}

TOperation* CurrentOperation(const TDoc& doc) {
    return doc.OpenOperations.empty() ? nullptr : doc.OpenOperations.back();
}

void CommitOperation(TDoc& doc, std::unique_ptr<TOperation> operation) {
    if (!operation || operation->IsEmpty()) return;
    doc.SetModified(true);
    operation->SelectionAfter->Assign(*doc.Selection);
    operation->CaretAfter = doc.Caret;
    operation->ScrollOnUndo = doc.Flag(dfNoCaretScroll) ? 0 : 1;
    for (int i = 0; i < 3; ++i) {
        int32_t& m = *Markers(doc, i);
        if (m != NotSet && m > doc.UndoIndex) m = NotSet;
    }
    while (int32_t(doc.UndoList.size()) > doc.UndoIndex + 1) doc.UndoList.pop_back();
    doc.UndoList.push_back(MakeOwned(operation.release()));
    doc.UndoIndex = int32_t(doc.UndoList.size()) - 1;
    doc.SetFlag(dfChangedSinceSafeCopy, true);
    doc.SetFlag(dfFieldTableDirty, true);
    doc.SetFlag(dfPristine, false);
    RequestUpdateUI();
}

TOperation* OperationAt(const TDoc& doc, int32_t index) {
    if (index < 0 || index >= int32_t(doc.UndoList.size())) return nullptr;
    return doc.UndoList[size_t(index)].get();
}

void UndoOperations(TDoc& doc, bool refresh) {
    if (doc.UndoIndex < 0) return;
    doc.BeginChange();
    doc.SetFlag(dfUndoRunning, true);
    doc.SetFlag(dfUndoRedoRunning, true);
    int32_t count = 0, spaces = 0;
    TOperation* last = nullptr;
    bool typing = false;
    while (doc.UndoIndex >= 0) {
        TOperation* o = OperationAt(doc, doc.UndoIndex);
        o->Undo();
        last = o;
        typing = o->TypedChar || o->TypedSpace;
        --doc.UndoIndex;
        ++count;
        if (o->TypedSpace) ++spaces;
        TOperation* p = OperationAt(doc, doc.UndoIndex);
        if (!p) break;
        if (GroupsWith(*p, *o, count, spaces, true)) continue;
        if (o->LinkedToPrevious) continue;
        break;
    }
    if (count == 1 && typing) doc.SetFlag(dfTypingAlone, true);
    bool pushed = last && last->ScrollOnUndo == 0;
    if (pushed) doc.PushFlag(dfNoCaretScroll);
    FinishUndoRedo(doc, refresh, pushed);
}

void RedoOperations(TDoc& doc) {
    if (doc.UndoIndex >= int32_t(doc.UndoList.size()) - 1) return;
    doc.BeginChange();
    doc.SetFlag(dfUndoRedoRunning, true);
    int32_t count = 0, spaces = 0;
    TOperation* last = nullptr;
    bool typing = false;
    while (doc.UndoIndex < int32_t(doc.UndoList.size()) - 1) {
        TOperation* o = OperationAt(doc, doc.UndoIndex + 1);
        o->Redo();
        last = o;
        typing = o->TypedChar || o->TypedSpace;
        ++doc.UndoIndex;
        ++count;
        if (o->TypedSpace) ++spaces;
        TOperation* n = OperationAt(doc, doc.UndoIndex + 1);
        if (!n) break;
        if (GroupsWith(*o, *n, count, spaces, false)) continue;
        if (n->LinkedToPrevious) continue;
        break;
    }
    if (count == 1 && typing) doc.SetFlag(dfTypingAlone, true);
    bool pushed = last && last->ScrollOnUndo == 0;
    if (pushed) doc.PushFlag(dfNoCaretScroll);
    FinishUndoRedo(doc, true, pushed);
}

void UndoAll(TDoc& doc) {
    doc.BeginChange();
    doc.SetFlag(dfUndoRunning, true);
    doc.SetFlag(dfUndoRedoRunning, true);
    for (int32_t i = doc.UndoIndex; i >= 0; --i) OperationAt(doc, i)->Undo();
    doc.UndoIndex = -1;
    TOperation* first = OperationAt(doc, 0);
    bool pushed = first && first->ScrollOnUndo == 0;
    if (pushed) doc.PushFlag(dfNoCaretScroll);
    FinishUndoRedo(doc, true, pushed);
}

void RedoAll(TDoc& doc) {
    doc.BeginChange();
    doc.SetFlag(dfUndoRedoRunning, true);
    TOperation* last = nullptr;
    for (int32_t i = doc.UndoIndex + 1; i < int32_t(doc.UndoList.size()); ++i) {
        last = OperationAt(doc, i);
        last->Redo();
    }
    doc.UndoIndex = int32_t(doc.UndoList.size()) - 1;
    bool pushed = last && last->ScrollOnUndo == 0;
    if (pushed) doc.PushFlag(dfNoCaretScroll);
    FinishUndoRedo(doc, true, pushed);
}

void ClearUndo(TDoc& doc) {
    for (int i = 0; i < 3; ++i) {
        int32_t& m = *Markers(doc, i);
        if (m == NotSet) continue;
        m = m > doc.UndoIndex ? m - doc.UndoIndex - 1 : NotSet;
    }
    int32_t drop = doc.UndoIndex + 1;
    if (drop > 0) doc.UndoList.erase(doc.UndoList.begin(), doc.UndoList.begin() + drop);
    doc.UndoIndex = -1;
    RequestUpdateUI();
}

void ClearRedo(TDoc& doc) {
    for (int i = 0; i < 3; ++i) {
        int32_t& m = *Markers(doc, i);
        if (m != NotSet && m > doc.UndoIndex) m = NotSet;
    }
    while (int32_t(doc.UndoList.size()) > doc.UndoIndex + 1) doc.UndoList.pop_back();
    RequestUpdateUI();
}

bool CanUndo(const TDoc& doc) { return doc.UndoIndex >= 0; }
bool CanRedo(const TDoc& doc) { return doc.UndoIndex < int32_t(doc.UndoList.size()) - 1; }

int32_t LastOperationId(const TDoc& doc) {
    return doc.UndoList.empty() ? 0 : doc.UndoList.back()->Serial;
}
int32_t NextOperationId(const TDoc& doc) {
    TOperation* next = OperationAt(doc, doc.UndoIndex + 1);
    return next ? next->Serial : 0;
}

uint8_t CaptionOverride(const TDoc& doc) {
    auto it = gCaptionOverrides.find({&doc, doc.Number});
    return it == gCaptionOverrides.end() ? 255 : it->second;
}
void SetCaptionOverride(TDoc& doc, uint8_t kind) {
    if (kind == 255)
        gCaptionOverrides.erase({&doc, doc.Number});
    else
        gCaptionOverrides[{&doc, doc.Number}] = kind;
}

void MarkSaved(TDoc& doc) {
    doc.SetModified(false);
    if (!Options.Edit.UndoAfterSave) ClearUndo(doc);
    doc.SavedUndoIndex = doc.UndoIndex;
}

namespace {
std::string MenuCaption(const char* verb, const TOperation* op) {
    std::string caption = verb;
    if (!op) return caption;
    caption += ' ';
    for (const char* p = OperationName(op->Kind); *p; ++p) {
        if (*p == '&') caption += '&';
        caption += *p;
    }
    return caption;
}
}  // namespace

std::string UndoCaption(const TDoc& doc) { return MenuCaption("&Undo", OperationAt(doc, doc.UndoIndex)); }
std::string RedoCaption(const TDoc& doc) { return MenuCaption("&Redo", OperationAt(doc, doc.UndoIndex + 1)); }

// What the program's start fills here.
DECLARE_SEAM("TOperationHooks.RefreshAfterChange", gHooks.RefreshAfterChange);
DECLARE_SEAM("TOperationHooks.UpdateUI", gHooks.UpdateUI);
DECLARE_SEAM("TOperationHooks.CollectFieldResults", gHooks.CollectFieldResults);
DECLARE_SEAM("TOperationHooks.RestoreFieldResults", gHooks.RestoreFieldResults);
DECLARE_SEAM("TOperationHooks.ProgressStart", gHooks.ProgressStart);
DECLARE_SEAM("TOperationHooks.ProgressStep", gHooks.ProgressStep);
DECLARE_SEAM("TOperationHooks.ProgressEnd", gHooks.ProgressEnd);
DECLARE_SEAM("TOperationHooks.ActivateLater", gHooks.ActivateLater);
