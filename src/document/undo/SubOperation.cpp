// Refresh marks and the hooks of the units above the model.
#include "document/undo/SubOperation.h"

#include <algorithm>

#include "document/layout/Line.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/undo/Refresh.h"
#include "foundation/Seams.h"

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

namespace {

// The page a changed main-text paragraph is laid out from again: the page
// of its first line, or, when it has none yet (a new paragraph), the page
// of the last laid-out line before it. -1 when nothing before it is laid out.
int32_t ChangedPageOf(const TDoc& doc, int32_t par) {
    for (int32_t p = par; p >= 0 && doc.StoryOf(p) == stMain; --p) {
        const TPar* q = doc.Par(p);
        if (!q || !q->Lines || q->Lines->empty()) continue;
        const TLine* line = (p == par ? q->Lines->front() : q->Lines->back()).get();
        return line && line->Page ? doc.PageIndexOf(line->Page) : -1;
    }
    return -1;
}

// A heading's text changed, or anything else that may have moved or
// re-levelled headings: the side panel's heading list is due for a look.
bool IsHeadingPar(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p && p->Format[paOutlineLevel] != 9;
}

}  // namespace

void MarkRewrapFrom(TDoc& doc, int32_t par) {
    doc.SetFlag(dfHeadingsChanged, true);
    ForgetKeptLinesAt(doc, par);
    TPostActions& actions = *doc.PostActions;
    if (par < 0) par = 0;
    if (par < doc.ParCount() && doc.StoryOf(par) == stMain && !doc.Pages.empty()) {
        // An edit of the main text repaginates from its own page; without
        // one to start from, the whole view is laid out again.
        const int32_t page = ChangedPageOf(doc, par);
        if (page < 0)
            actions.FullRefresh = 1;
        else if (actions.FirstChangedPage == NotSet || page < actions.FirstChangedPage)
            actions.FirstChangedPage = page;
    }
    if (actions.FirstChangedPar == NotSet || par < actions.FirstChangedPar) actions.FirstChangedPar = par;
}

void RewrapParagraph(TDoc& doc, int32_t par) {
    // The page is read before the paragraph's lines are let go.
    MarkRewrapFrom(doc, par);
    if (TPar* p = doc.Par(par)) p->Invalidate(false);
}

void RewrapParagraphAt(TDoc& doc, int32_t par, int32_t offset, int32_t removed, int32_t inserted) {
    // Typing in body text leaves the headings alone: that keeps a keystroke cheap.
    const bool headingsChanged = doc.Flag(dfHeadingsChanged) || IsHeadingPar(doc, par);
    doc.SetFlag(dfHeadingsChanged, headingsChanged);
    if (RewrapParagraphInPlace(doc, par, offset, removed, inserted)) return;
    // As any other change: the lines go before the mark looks for the page.
    if (TPar* p = doc.Par(par)) p->Invalidate(false);
    RewrapParagraph(doc, par);
    doc.SetFlag(dfHeadingsChanged, headingsChanged);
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

// What the program's start fills here.
DECLARE_SEAM("TUndoServiceHooks.RenumberLists", gHooks.RenumberLists);
DECLARE_SEAM("TUndoServiceHooks.RestartSpellcheck", gHooks.RestartSpellcheck);
DECLARE_SEAM("TUndoServiceHooks.ApplyZoomMode", gHooks.ApplyZoomMode);
DECLARE_SEAM("TUndoServiceHooks.RequestSectionPageRefresh", gHooks.RequestSectionPageRefresh);
DECLARE_SEAM("TUndoServiceHooks.RequestStyleListRefresh", gHooks.RequestStyleListRefresh);
