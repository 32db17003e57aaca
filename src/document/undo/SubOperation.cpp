// Refresh marks and the hooks of the units above the model.
#include "document/undo/SubOperation.h"

#include <algorithm>

#include "document/model/Doc.h"

namespace {
TUndoServiceHooks gHooks;
}

void SetUndoServiceHooks(const TUndoServiceHooks& hooks) { gHooks = hooks; }
const TUndoServiceHooks& GetUndoServiceHooks() { return gHooks; }
void RenumberListsNow(TDoc& doc) {
    if (gHooks.RenumberLists) gHooks.RenumberLists(doc);
}
void RestartSpellcheckNow(TDoc& doc) {
    if (gHooks.RestartSpellcheck) gHooks.RestartSpellcheck(doc);
}
void ApplyZoomModeNow(TDoc& doc) {
    if (gHooks.ApplyZoomMode) gHooks.ApplyZoomMode(doc);
}
void RequestSectionPageRefreshNow(TDoc& doc) {
    if (gHooks.RequestSectionPageRefresh) gHooks.RequestSectionPageRefresh(doc);
}

void RequestStyleListRefreshNow(TDoc& doc) {
    if (gHooks.RequestStyleListRefresh) gHooks.RequestStyleListRefresh(doc);
}

void MarkRewrapFrom(TDoc& doc, int32_t par) {
    TPostActions& actions = *doc.PostActions;
    if (par < 0) par = 0;
    if (actions.FirstChangedPar == NotSet || par < actions.FirstChangedPar) actions.FirstChangedPar = par;
}

void RewrapParagraph(TDoc& doc, int32_t par) {
    if (TPar* p = doc.Par(par)) p->Invalidate(false);
    MarkRewrapFrom(doc, par);
}

void RequestFullRefresh(TDoc& doc) {
    doc.PostActions->FullRefresh = 1;
    MergePostActions(doc);
}

void MergePostActions(TDoc& doc) {
    // A nil scope records nothing: its changes are not the operation's.
    if (!doc.OpenOperations.empty() && doc.OpenOperations.back() == nullptr) return;
    TPostActions& from = *doc.PostActions;
    TPostActions& to = *doc.PendingActions;
    if (from.FullRefresh) to.FullRefresh = 1;
    if (from.FirstChangedPar != NotSet &&
        (to.FirstChangedPar == NotSet || from.FirstChangedPar < to.FirstChangedPar))
        to.FirstChangedPar = from.FirstChangedPar;
    if (from.FirstChangedPage != NotSet &&
        (to.FirstChangedPage == NotSet || from.FirstChangedPage < to.FirstChangedPage))
        to.FirstChangedPage = from.FirstChangedPage;
    to.Caret = from.Caret;
    to.Selection->Assign(*from.Selection);
    from.Reset();
}
