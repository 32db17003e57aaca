#include "document/headerfooter/HeaderFooter.h"

#include <algorithm>

#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "document/undo/SubOperation.h"
#include "foundation/storage/Options.h"

namespace {
THeaderFooterHooks gHooks;

void RefreshMainWindow() {
    GetDocHost().RequestUpdateUI();
}

void RemoveSelectionQuietly(TDoc& doc) {
    doc.PushFlag(dfNoSelectionRepaint);
    Deselect(doc, sfNoUIRefresh);
    doc.PopFlag();
}

void TakeOffPage(TDoc& doc) {
    const int32_t at = doc.EditedHeaderFooterPage;
    if (doc.EditedHeaderFooter && at >= 0 && at < int32_t(doc.Pages.size()))
        doc.Pages[size_t(at)]->RemoveHeaderFooterLines();
}

TFragment RangeOf(const TDoc& doc, const TField& f) {
    TFragment range = f.Range;
    if (const auto lookup = GetDocFieldLookups().FieldRange) lookup(doc, f, range);
    return range;
}

bool InTable(const TDoc& doc, const TField* f) {
    return f && std::any_of(doc.FieldTable.begin(), doc.FieldTable.end(),
                            [&](const TOwned<TField>& o) { return o.get() == f; });
}

// The page-dependent fields of hf with the values of a laid-out page.
void UpdateFieldsForPage(TDoc& doc, TField& hf, int32_t page) {
    TSection* section = page >= 0 && page < int32_t(doc.Pages.size()) ? doc.Pages[size_t(page)]->FirstSection() : nullptr;
    UpdateHeaderFooterFieldsForPage(doc, hf, page, section);
}
}  // namespace

void UpdateHeaderFooterFieldsForPage(TDoc& doc, TField& hf, int32_t page, TSection* section) {
    if (!gHooks.UpdatePageFields) return;
    const TDocPos caret = doc.Caret;
    doc.SetFlag(dfHeaderFooterFields, true);
    // No background spellcheck restart and no reordering of note texts
    // for what is only a page's view of the same header.
    doc.PushFlag(dfHeaderFooterLayout);
    doc.PushFlag(dfNoNoteReorder);
    doc.FieldPageNumber = page + 1;
    doc.FieldSection = section;
    BeginOperation(doc, nullptr);
    SavePostActions(doc);
    gHooks.UpdatePageFields(doc, hf);
    RestorePostActions(doc);
    EndOperationScope(doc);
    doc.FieldSection = nullptr;
    doc.PopFlags(2);
    doc.Caret = caret;
    doc.SetFlag(dfHeaderFooterFields, false);
}

void SetHeaderFooterHooks(const THeaderFooterHooks& hooks) { gHooks = hooks; }
const THeaderFooterHooks& GetHeaderFooterHooks() { return gHooks; }

int32_t PageOfPosition(const TDoc& doc, const TDocPos& pos) {
    const TPar* p = doc.Par(pos.Par);
    if (!p || !p->Lines || p->Lines->empty()) return -1;
    const int32_t line = p->LineAtOffset(pos.Offset, 0, false);
    const TLine* l = (*p->Lines)[size_t(std::clamp(line, 0, int32_t(p->Lines->size()) - 1))].get();
    return l && l->Page ? doc.PageIndexOf(l->Page) : -1;
}

int32_t FirstParOfHeaderFooter(const TDoc& doc, const TField& hf) {
    int32_t first = 0, last = -1;
    return FieldParRange(doc, hf, first, last) ? first : -1;
}

void EditHeaderFooter(TDoc& doc, TField* hf, int32_t page, const TDocPos* caret) {
    if (doc.EditedHeaderFooter) {
        RemoveSelectionQuietly(doc);
        TakeOffPage(doc);
        doc.EditedHeaderFooter = nullptr;
        RestartSpellcheckNow(doc);
        if (caret && caret->Par != NotSet) doc.CaretBeforeHeaderFooter = *caret;
        TDocPos back = doc.CaretBeforeHeaderFooter;
        if (!doc.Par(back.Par) || doc.StoryOf(back.Par) == stHeadersFooters) back = TDocPos{0, 0, 0, 0};
        SetCaret(doc, back, scfCollapse);
        doc.Repaint();
        RefreshMainWindow();
        return;
    }
    doc.CaretBeforeHeaderFooter = doc.Caret;
    if (hf && page >= 0 && page < int32_t(doc.Pages.size()) && page != PageOfPosition(doc, doc.Caret)) {
        // The caret goes to the page, without scrolling.
        const TPage& p = *doc.Pages[size_t(page)];
        for (const TLine* line : p.BodyLines)
            if (line && line->Par && doc.StoryOf(line->Par->Index) == stMain) {
                doc.PushFlag(dfNoCaretScroll);
                SetCaret(doc, TDocPos{line->Par->Index, line->Start, 0, 0}, scfCollapse);
                doc.PopFlag();
                break;
            }
    }
    if (doc.PrintPreview) doc.SetPrintPreview(false);
    if (doc.ViewMode != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
    // Headers and footers live in the white space between pages: it shows.
    if (Options.View.HideWhiteSpace) {
        Options.View.HideWhiteSpace = false;
        if (const auto relayout = GetDocLayoutHooks().RelayoutAll) relayout(doc);
        else Paginate(doc, 0, std::max(page, 0) + 1, 0);
    }
    if (gHooks.CreateMissingSlots) gHooks.CreateMissingSlots(doc);
    SelectHeaderFooter(doc, hf, page);
}

void SelectHeaderFooter(TDoc& doc, TField* hf, int32_t page) {
    if (gHooks.CloseToolWindows) gHooks.CloseToolWindows();
    RemoveSelectionQuietly(doc);
    TakeOffPage(doc);
    if (!hf) {
        // The header shown on the caret's page.
        page = PageOfPosition(doc, doc.Caret);
        if (page < 0) page = 0;
        if (page >= int32_t(doc.Pages.size())) Paginate(doc, int32_t(doc.Pages.size()), page, int32_t(doc.Pages.size()));
        if (page < int32_t(doc.Pages.size())) hf = doc.Pages[size_t(page)]->Header;
        if (!hf && !doc.Sections.empty()) {
            TSection* s = doc.SectionOfPage(page);
            if (!s) s = doc.Sections.front().get();
            hf = HeaderFooterOfSection(doc, *s, hfHeader);
        }
        if (!hf) return;
    }
    doc.EditedHeaderFooter = hf;
    doc.EditedHeaderFooterPage = page;
    if (page >= int32_t(doc.Pages.size())) Paginate(doc, int32_t(doc.Pages.size()), page, int32_t(doc.Pages.size()));
    UpdateFieldsForPage(doc, *hf, page);
    RestartSpellcheckNow(doc);
    if (page >= 0 && page < int32_t(doc.Pages.size())) doc.Pages[size_t(page)]->LayoutHeaderFooter(*hf);
    const int32_t first = FirstParOfHeaderFooter(doc, *hf);
    if (first >= 0) {
        doc.Caret = TDocPos{first, 0, page, 0};
        doc.Selection->Reset();
        doc.Selection->SetSingle(first, 0, first, 0);
        UpdateSelectionFormat(doc);
    }
    doc.Repaint();
    RefreshMainWindow();
}

void RefreshEditedHeaderFooter(TDoc& doc) {
    TField* hf = doc.EditedHeaderFooter;
    // Updating its fields never lays the document out again, but a hook
    // further down might: one refresh at a time.
    static bool running = false;
    if (!hf || running) return;
    struct TRunning {
        TRunning() { running = true; }
        ~TRunning() { running = false; }
    } guard;
    const int32_t page = doc.EditedHeaderFooterPage;
    // A page not laid out yet may still come: only a finished layout
    // without it ends the mode.
    if (page >= int32_t(doc.Pages.size()) && !doc.Flag(dfPaginated) && InTable(doc, hf)) return;
    if (!InTable(doc, hf) || page < 0 || page >= int32_t(doc.Pages.size()) ||
        (doc.Pages[size_t(page)]->Header != hf && doc.Pages[size_t(page)]->Footer != hf)) {
        doc.EditedHeaderFooter = nullptr;
        return;
    }
    const TFragment before = RangeOf(doc, *hf);
    const TDocPos caret = doc.Caret;
    doc.PushFlag(dfHeaderFooterLayout);
    UpdateFieldsForPage(doc, *hf, page);
    doc.PopFlag();
    const TFragment after = RangeOf(doc, *hf);
    if (!SameFragment(before, after) && !DocPosInFragment(caret, after)) {
        doc.Caret = after.Start;
        doc.Selection->Reset();
        doc.Selection->SetSingle(after.Start.Par, after.Start.Offset, after.Start.Par, after.Start.Offset);
    } else {
        doc.Caret = caret;
    }
    doc.Pages[size_t(page)]->LayoutHeaderFooter(*hf);
    RefreshMainWindow();
}
