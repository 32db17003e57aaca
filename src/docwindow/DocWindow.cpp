#include "docwindow/DocWindow.h"

#include <algorithm>

#include "app/DocDispatcher.h"
#include "app/MainForm.h"
#include "docwindow/DocForm.h"
#include "docwindow/ViewLines.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/undo/Refresh.h"

namespace {

TDocWindowCloser gCloser;
bool gInstalled = false;
TDocFormFactory gPreviousFactory = nullptr;
// The hooks in place before ours: documents without a window keep them.
TRefreshHooks gPreviousRefresh;
TSelectionHooks gPreviousSelection;

TDocFormInterface* MakeDocForm(TDoc& doc) { return new TDocForm(doc); }

// The line of a paragraph that holds the offset, when it is on a page.
TLine* PlacedLineAt(TDoc& doc, const TDocPos& pos) {
    TPar* par = doc.Par(pos.Par);
    if (!par || !par->Lines || par->Lines->empty()) return nullptr;
    const int32_t i = std::clamp(par->LineAtOffset(pos.Offset, 0, false), 0, int32_t(par->Lines->size()) - 1);
    TLine* line = (*par->Lines)[size_t(i)].get();
    return line->Page ? line : nullptr;
}

platform::Rect ViewOf(TDocForm& form) { return VisibleViewRect(*form.Doc(), form.TextArea()); }

// Repaints the view's full width between two heights (view pixels).
void InvalidateBand(TDocForm& form, int32_t top, int32_t bottom) {
    const platform::Rect view = ViewOf(form);
    form.InvalidateViewRect(platform::Rect{view.left, std::max(top, view.top), view.right, std::min(bottom, view.bottom)});
}

// --- Refresh hooks -----------------------------------------------------------------------

bool VisiblePages(TDoc& doc, int32_t& first, int32_t& last) {
    TDocForm* form = DocFormOf(doc);
    if (!form) return gPreviousRefresh.VisiblePages && gPreviousRefresh.VisiblePages(doc, first, last);
    if (doc.Pages.empty()) return false;
    const platform::Rect view = ViewOf(*form);
    first = FirstVisiblePage(doc, view);
    last = LastVisiblePage(doc, view);
    return last >= first;
}

bool RangeVisible(TDoc& doc, const TFragment& range) {
    if (!DocFormOf(doc)) {
        if (gPreviousRefresh.IsRangeVisible) return gPreviousRefresh.IsRangeVisible(doc, range);
        return gPreviousSelection.IsRangeVisible && gPreviousSelection.IsRangeVisible(doc, range);
    }
    for (TDocPos pos : {range.Start, range.End}) {
        TLine* line = PlacedLineAt(doc, pos);
        if (!line) continue;
        pos.Line = line->Index;
        if (PositionInView(doc, pos)) return true;
    }
    return false;
}

void LayOutTo(TDoc& doc, TDocPos& pos) {
    if (!DocFormOf(doc)) {
        if (gPreviousRefresh.EnsureLaidOut) gPreviousRefresh.EnsureLaidOut(doc, pos);
        return;
    }
    // The refresh keeps the pages before the change and may have dropped
    // the caret's: they are made again in one go up to the page the caret
    // was on, so that a keystroke makes no pages far beyond it.
    const TPar* par = doc.Par(pos.Par);
    const int32_t count = int32_t(doc.Pages.size());
    const bool placed = par && par->Lines && !par->Lines->empty() && par->Lines->back()->Page;
    if (par && !placed && doc.StoryOf(pos.Par) == stMain && !doc.Flag(dfPaginated) && pos.Page != NotSet &&
        pos.Page >= count)
        Paginate(doc, count, pos.Page, count);
    EnsureLaidOut(doc, pos, false);
}

void CaretShapeAndPlace(TDoc& doc) {
    if (!DocFormOf(doc)) {
        if (gPreviousRefresh.UpdateCaret) gPreviousRefresh.UpdateCaret(doc);
        return;
    }
    UpdateCaretShape(doc);
    ComputeCaretXY(doc);
}

void ScrollToCaret(TDoc& doc, int32_t mode) {
    if (!DocFormOf(doc)) {
        if (gPreviousRefresh.ScrollCaretIntoView) gPreviousRefresh.ScrollCaretIntoView(doc, mode);
        return;
    }
    ScrollCaretIntoView(doc, mode);
}

void PaintChangedLine(TDoc& doc, TLine& line) {
    TDocForm* form = DocFormOf(doc);
    if (!form) {
        if (gPreviousRefresh.PaintLine) gPreviousRefresh.PaintLine(doc, line);
        return;
    }
    if (!line.Page) return;
    const platform::Rect r = LineViewRect(doc, line);
    // Glyphs may hang a little below their line.
    InvalidateBand(*form, r.top, r.bottom + std::max(2, r.Height() / 6));
}

void PaintPagesFrom(TDoc& doc, int32_t page, int32_t fromPar) {
    TDocForm* form = DocFormOf(doc);
    if (!form) {
        if (gPreviousRefresh.PaintPagesFrom) gPreviousRefresh.PaintPagesFrom(doc, page, fromPar);
        return;
    }
    platform::Rect pageRect{};
    if (!GetPageRect(doc, page, pageRect)) {
        form->InvalidateView();
        return;
    }
    int32_t top = pageRect.top;
    // From the line before the paragraph's first line on that page on.
    if (const TPar* par = doc.Par(fromPar); par && par->Lines)
        for (const auto& line : *par->Lines)
            if (line->Page == doc.Pages[size_t(page)].get()) {
                top = std::max(pageRect.top, LineViewRect(doc, *line).top - doc.ApplyZoom(line->Height));
                break;
            }
    // Pages after it that show what they showed before need nothing: the
    // band ends with the page, frame and shadow included, and each later
    // visible page that changed is repainted on its own.
    const platform::Rect view = ViewOf(*form);
    const auto& before = RefreshStateOf(doc).PagesBefore;
    const auto lookAt = [&](int32_t index) -> const TPageLook* {
        for (const TPageLook& look : before)
            if (look.Index == index) return &look;
        return nullptr;
    };
    std::vector<int32_t> changed;
    // The band's page must keep its place, or what lies around it moved.
    const TPageLook* own = lookAt(page);
    bool known = own && own->Left == pageRect.left && own->Top == pageRect.top && own->Right == pageRect.right &&
                 own->Bottom == pageRect.bottom;
    const int32_t last = std::min(LastVisiblePage(doc, view), int32_t(doc.Pages.size()) - 1);
    for (int32_t q = page + 1; known && q <= last; ++q) {
        const TPageLook* look = lookAt(q);
        if (!look) known = false;
        else if (!PageLooksAsBefore(doc, *look)) changed.push_back(q);
    }
    if (!known) {
        InvalidateBand(*form, top, view.bottom);
        return;
    }
    constexpr int32_t kFrame = 5;  // the frame and shadow around a page
    InvalidateBand(*form, top, pageRect.bottom + kFrame);
    for (int32_t q : changed) {
        const platform::Rect& r = doc.Pages[size_t(q)]->Rect;
        InvalidateBand(*form, r.top - kFrame, r.bottom + kFrame);
    }
}

void PlaceCaret(TDoc& doc, const TDocPos& caret) {
    if (!DocFormOf(doc)) {
        if (gPreviousRefresh.SetCaret) gPreviousRefresh.SetCaret(doc, caret);
        return;
    }
    SetCaret(doc, caret, 0);
}

void RequestUpdate(TDoc& doc) {
    if (!DocFormOf(doc)) {
        if (gPreviousRefresh.RequestUpdateUI) gPreviousRefresh.RequestUpdateUI(doc);
        return;
    }
    if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
}

// --- Selection hooks -------------------------------------------------------------------------

void RepaintSelectionRange(TDoc& doc, const TFragment& range) {
    TDocForm* form = DocFormOf(doc);
    if (!form) {
        if (gPreviousSelection.RepaintRange) gPreviousSelection.RepaintRange(doc, range);
        return;
    }
    const platform::Rect view = ViewOf(*form);
    const TLine* first = PlacedLineAt(doc, range.Start);
    const TLine* last = PlacedLineAt(doc, range.End);
    const int32_t top = first ? LineViewRect(doc, *const_cast<TLine*>(first)).top : view.top;
    const int32_t bottom = last ? LineViewRect(doc, *const_cast<TLine*>(last)).bottom : view.bottom;
    InvalidateBand(*form, top, std::max(bottom, top + 1));
}

void RepaintWholeView(TDoc& doc) {
    if (TDocForm* form = DocFormOf(doc))
        form->InvalidateView();
    else if (gPreviousSelection.RepaintAll)
        gPreviousSelection.RepaintAll(doc);
}

}  // namespace

void InstallDocWindow() {
    if (gInstalled) return;
    gInstalled = true;
    gPreviousFactory = SetDocFormFactory(MakeDocForm);

    TRefreshHooks refresh;
    refresh.VisiblePages = VisiblePages;
    refresh.IsRangeVisible = RangeVisible;
    refresh.EnsureLaidOut = LayOutTo;
    refresh.UpdateCaret = CaretShapeAndPlace;
    refresh.ScrollCaretIntoView = ScrollToCaret;
    refresh.PaintLine = PaintChangedLine;
    refresh.PaintPagesFrom = PaintPagesFrom;
    refresh.SetCaret = PlaceCaret;
    refresh.RequestUpdateUI = RequestUpdate;
    gPreviousRefresh = SetRefreshHooks(refresh);

    gPreviousSelection = SetSelectionHooks(TSelectionHooks{});
    TSelectionHooks selection = gPreviousSelection;
    selection.RepaintRange = RepaintSelectionRange;
    selection.RepaintAll = RepaintWholeView;
    if (!selection.IsRangeVisible) selection.IsRangeVisible = RangeVisible;
    SetSelectionHooks(selection);
}

void UninstallDocWindow() {
    if (!gInstalled) return;
    gInstalled = false;
    SetDocFormFactory(gPreviousFactory);
    SetRefreshHooks(gPreviousRefresh);
    SetSelectionHooks(gPreviousSelection);
    gPreviousRefresh = {};
    gPreviousSelection = {};
}

TDocWindowCloser SetDocWindowCloser(TDocWindowCloser closer) {
    TDocWindowCloser previous = std::move(gCloser);
    gCloser = std::move(closer);
    return previous;
}

void CloseDocumentOfWindow(TDoc& doc) {
    if (gCloser)
        gCloser(doc);
    else
        GetDocDispatcher().CloseDocument(&doc, false);
}
