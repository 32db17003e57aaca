#pragma once
// TSubOperation: one reversible step of an operation. Workers build a step
// holding the new state, apply it with Redo and hand it to AddSubOperation.
// Most steps undo by exchanging the state they hold with the document's,
// so the same call twice restores the state before it and Redo is Undo.
//
// Also the refresh marks every step leaves for the refresh after an edit:
// the first paragraph to lay out again, a paragraph re-broken in place, a
// full refresh. They collect in the document's post actions; the refresh
// unit reads them once per operation.
#include <cstdint>

class TDoc;

class TSubOperation {
public:
    explicit TSubOperation(TDoc& doc) : Doc(&doc) {}
    virtual ~TSubOperation() = default;
    TSubOperation(const TSubOperation&) = delete;
    TSubOperation& operator=(const TSubOperation&) = delete;

    virtual void Undo() = 0;
    virtual void Redo() { Undo(); }

    TDoc* Doc;
};

// --- Refresh marks ---------------------------------------------------------------
// Lower the first changed paragraph of the current post actions to par.
void MarkRewrapFrom(TDoc& doc, int32_t par);
// The paragraph must be broken into lines again: it drops its lines and is
// marked changed. (Breaking it in place belongs to the refresh.)
void RewrapParagraph(TDoc& doc, int32_t par);
// The same after a change of its text at one offset: when its lines keep
// their count and heights it is broken again in place and only the changed
// lines are repainted, with nothing to repaginate. `removed` characters at
// the offset gave way to `inserted` ones, when known (-1: not).
void RewrapParagraphAt(TDoc& doc, int32_t par, int32_t offset, int32_t removed = -1, int32_t inserted = -1);
// Marks a full refresh and merges the post actions.
void RequestFullRefresh(TDoc& doc);
// Folds the current post actions into the ones pending for the refresh and
// clears them; inside a scope that records nothing it does nothing.
void MergePostActions(TDoc& doc);

// --- Services of later units --------------------------------------------------------
// What the steps need of units above the model; each does nothing until
// its unit installs it.
struct TUndoServiceHooks {
    void (*RenumberLists)(TDoc& doc) = nullptr;
    void (*RestartSpellcheck)(TDoc& doc) = nullptr;
    // Recomputes the derived page values of a section's parameters.
    void (*ApplyZoomMode)(TDoc& doc) = nullptr;
    // The Control Board's section page.
    void (*RequestSectionPageRefresh)(TDoc& doc) = nullptr;
    // The main window's style lists.
    void (*RequestStyleListRefresh)(TDoc& doc) = nullptr;
};
void SetUndoServiceHooks(const TUndoServiceHooks& hooks);
const TUndoServiceHooks& GetUndoServiceHooks();
void RenumberListsNow(TDoc& doc);
void RestartSpellcheckNow(TDoc& doc);
void ApplyZoomModeNow(TDoc& doc);
void RequestSectionPageRefreshNow(TDoc& doc);
void RequestStyleListRefreshNow(TDoc& doc);
