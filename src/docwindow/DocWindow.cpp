#include "docwindow/DocWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/Shell.h"
#include "docwindow/CompletionPopup.h"
#include "docwindow/DocFormPopup.h"
#include "docwindow/DocForm.h"
#include "docwindow/ViewLines.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/LineMarks.h"
#include "document/layout/LinePainter.h"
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
TPointerFieldsProvider gPreviousPointerFields;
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

// Where a line's painting may reach below its rectangle: glyphs of a line
// that overhangs hang down a little, and zigzags may reach into the line
// below.
int32_t LineInkBottom(TDoc& doc, TLine& line, const platform::Rect& r) {
    if (line.Overhangs) return r.bottom + std::max(2, r.Height() / 6);
    return std::max(r.bottom, r.top + LinePaintHeight(line) + MarksReachBelow(doc, line));
}

// The band of a changed line that looks as before up to character `from`
// (0: the whole line): from there on, widened to the left by the line's
// height for the ink of slanted and overhanging glyphs that reaches back
// past their place, and down to where its ink may reach; up by the rows
// the old line's glyphs reached into the line above (`inkAbove`, -1: not
// known, a line's height), which that line paints again without them.
void InvalidateChangedLine(TDocForm& form, TDoc& doc, TLine& line, int32_t from, int32_t inkAbove = 0) {
    const platform::Rect r = LineViewRect(doc, line);
    const platform::Rect view = ViewOf(form);
    const int32_t left =
        from > 0 ? std::max(view.left, LineViewX(doc, line, from) - std::max(8, r.Height())) : view.left;
    const int32_t above = inkAbove < 0 ? r.Height() : inkAbove;
    form.InvalidateViewRect(platform::Rect{left, std::max(r.top - above, view.top), view.right,
                                           std::min(LineInkBottom(doc, line, r), view.bottom)});
}

void PaintChangedLine(TDoc& doc, TLine& line) {
    TDocForm* form = DocFormOf(doc);
    if (!form) {
        if (gPreviousRefresh.PaintLine) gPreviousRefresh.PaintLine(doc, line);
        return;
    }
    if (line.Page) InvalidateChangedLine(*form, doc, line, 0);
}

// The characters of a changed line that look as the old line's did, moved
// along it (TLineLook), move as pixels: only the part from where the line
// may look different to a little past where the moved part begins is
// painted (glyphs reach beyond their places), and the proofing marks over
// the moved part when their zigzag no longer falls on its grid. The moved
// part reaches to the page's right edge, where the line's band ends: behind
// the text there is only the page. False, with nothing done, when anything
// else in the band might not move along: ink of the lines around reaching
// in, columns, bar tabs, a fitted object, a gesture's marks.
bool MoveLineTail(TDocForm& form, TDoc& doc, TLine& line, const TLineLook& look) {
    if (look.MovedFrom <= look.From || look.MovedFrom >= line.Count || !line.Page || !line.Par) return false;
    if (!form.IsViewReady() || doc.ViewMode != vmPrintLayout) return false;
    if (form.GestureBits() & (dwsDropMarker | dwsPictureResizing)) return false;
    if (line.Overhangs || line.HasFittedObject || HasBarTabs(*line.Par)) return false;
    // glyphs that reached into the line above stay there, unmoved
    if (look.InkAbove != 0) return false;
    if (!doc.Selection->IsCaret()) return false;
    const TPage& page = *line.Page;
    const size_t index = size_t(line.PageLineIndex);
    if (page.Column >= 0 || line.PageLineIndex < 0 || index >= page.Lines.size() || page.Lines[index] != &line)
        return false;
    // The move spans the page's width: beside it, another column may stay.
    for (const TLine* other : page.Lines)
        if (!other || other->Column > 0) return false;
    for (size_t i = index > 0 ? index - 1 : 0; i <= index + 2 && i < page.Lines.size(); ++i)
        if (page.Lines[i] != &line && page.Lines[i]->Overhangs) return false;
    const platform::Rect r = LineViewRect(doc, line);
    const platform::Rect view = ViewOf(form);
    const int32_t height = r.Height(), reach = std::max(8, height);
    const int32_t right = std::min(page.Rect.right, view.right);
    const int32_t movedX = LineViewX(doc, line, look.MovedFrom);
    // A zigzag of the line above may reach down into this band: its rows stay.
    TLine* above = index > 0 ? page.Lines[index - 1] : nullptr;
    const int32_t top = std::max(r.top + (above && above->ShowedMarks ? MarksReachBelow(doc, *above) : 0), view.top);
    const int32_t bottom = std::min(r.top + LinePaintHeight(line), view.bottom);
    const int32_t from = movedX - look.Shift + reach;  // the old place of the moved part, past reaching ink
    if (bottom - top < 2 || right - std::max(from, from + look.Shift) < reach) return false;
    const platform::Point tl = form.DocToClient(platform::Point{from, top});
    platform::Rect client{tl.x, tl.y, tl.x + (right - from), tl.y + (bottom - top)};
    if (look.Shift < 0) client.left += look.Shift;
    if (!form.ClipToTextArea(client)) return false;
    if (look.Shift != 0) form.MovePixels(look.Shift, 0, client);
    // The line's zigzags may reach down into the band below: under the
    // painted part, and under the moved one when marks moved with it.
    const TPar& par = *line.Par;
    const int32_t count = par.ProblemCount();
    bool marks = false;
    for (int32_t i = 0; i < count && !marks; ++i)
        marks = par.Problem(i).End > line.Start + look.MovedFrom && par.Problem(i).Start < line.Start + line.Count;
    const int32_t low = std::min(std::max(bottom, LineInkBottom(doc, line, r)), view.bottom);
    const int32_t left = std::max(view.left, LineViewX(doc, line, look.From) - reach);
    form.InvalidateViewRect(platform::Rect{left, std::max(r.top, view.top), movedX + reach, low});
    if (top > r.top) form.InvalidateViewRect(platform::Rect{left, r.top, right, top});
    if (bottom < low && marks) form.InvalidateViewRect(platform::Rect{left, bottom, right, low});
    // A zigzag keeps its grid only when moved by a multiple of its period.
    for (int32_t i = 0; i < count && look.Shift % 4 != 0; ++i) {
        const TSpellProblem& p = par.Problem(i);
        const int32_t a = std::max(p.Start - line.Start, look.MovedFrom), b = std::min(p.End - line.Start, line.Count);
        if (a < b)
            form.InvalidateViewRect(
                platform::Rect{LineViewX(doc, line, a) - 2, r.top, LineViewX(doc, line, b) + 2, low});
    }
    return true;
}

void PaintChangedLineFrom(TDoc& doc, TLine& line, const TLineLook& look) {
    TDocForm* form = DocFormOf(doc);
    if (!form) {
        if (gPreviousRefresh.PaintLineFrom) gPreviousRefresh.PaintLineFrom(doc, line, look);
        else if (gPreviousRefresh.PaintLine) gPreviousRefresh.PaintLine(doc, line);
        return;
    }
    if (line.Page && !MoveLineTail(*form, doc, line, look))
        InvalidateChangedLine(*form, doc, line, look.From, look.InkAbove);
}

// A line's spelling marks that its check changed outside the part being
// painted: from a little before to a little after, and the strip below the
// line that its zigzag may reach into.
// It is told while the window paints: the part is asked of the next paint.
void RepaintLineMarks(TDoc& doc, TLine& line, int32_t from, int32_t to) {
    TDocForm* form = DocFormOf(doc);
    if (!form || !line.Page) return;
    const platform::Rect r = LineViewRect(doc, line);
    const platform::Point tl = form->DocToClient(platform::Point{LineViewX(doc, line, from) - 2, r.top});
    const platform::Point br = form->DocToClient(platform::Point{LineViewX(doc, line, to) + 2, LineInkBottom(doc, line, r)});
    platform::Rect client{tl.x, tl.y, br.x, br.y};
    if (form->ClipToTextArea(client)) form->InvalidateRect(client);
}

// A line's glyphs reach into the line above where a paint left that out:
// the rows above it are painted again, the line above drawing them.
void RepaintAboveLine(TDoc& doc, TLine& line, int32_t rows) {
    TDocForm* form = DocFormOf(doc);
    if (!form || !line.Page) return;
    const platform::Rect r = LineViewBand(doc, line);
    const platform::Rect& page = line.Page->Rect;
    const platform::Point tl = form->DocToClient(platform::Point{page.left, r.top - rows});
    const platform::Point br = form->DocToClient(platform::Point{page.right, r.top});
    platform::Rect client{tl.x, tl.y, br.x, br.y};
    if (form->ClipToTextArea(client)) form->InvalidateRect(client);
}

// A line gained or lost above moves the lines below it on their page, and
// on the pages after it, by one distance: the run of lines that kept
// their objects and heights and all moved by one distance moves as pixels,
// and only the rest of the page, from `top` down, is painted. False, with
// nothing done, when the page shows anything else that might not move
// along (notes, columns, headers, footers). Lines that had gone before the
// look was taken cannot hide inside a run: their places hold new lines.
bool ShiftPageLines(TDoc& doc, TDocForm& form, const TPageLook* look, int32_t index, int32_t top,
                    const platform::Rect& view) {
    constexpr int32_t kFrame = 5;
    if (!look || look->Header || look->Footer || look->Heights.size() != look->Lines.size() ||
        look->InkBelow.size() != look->Lines.size())
        return false;
    if (index < 0 || index >= int32_t(doc.Pages.size())) return false;
    const TPage& page = *doc.Pages[size_t(index)];
    if (page.Header || page.Footer || !page.FootnoteLines.empty() || !page.EndnoteLines.empty()) return false;
    // The move spans the page's width: beside a column that moved, the
    // next one may have stayed.
    if (page.Column >= 0) return false;
    for (const TLine* line : page.Lines)
        if (!line || line->Column > 0) return false;
    const platform::Rect& r = page.Rect;
    if (r.left != look->Left || r.top != look->Top || r.right != look->Right || r.bottom != look->Bottom) return false;
    // Where each line was, by its serial: a page's few dozen, sorted.
    std::vector<std::pair<uint64_t, size_t>> oldAt;
    oldAt.reserve(look->Lines.size());
    for (size_t i = 0; i < look->Lines.size(); ++i) oldAt.emplace_back(look->Lines[i].first, i);
    std::sort(oldAt.begin(), oldAt.end());
    const auto wasAt = [&](uint64_t serial) -> const std::pair<uint64_t, size_t>* {
        auto it = std::lower_bound(oldAt.begin(), oldAt.end(), std::pair<uint64_t, size_t>{serial, 0});
        return it != oldAt.end() && it->first == serial ? &*it : nullptr;
    };
    // The longest run of lines that sit in the same order, moved by one distance.
    size_t bestNew = 0, bestOld = 0, bestCount = 0;
    int32_t bestShift = 0;
    const auto& lines = page.Lines;
    for (size_t n = 0; n < lines.size();) {
        const TLine* line = lines[n];
        const auto* it = wasAt(line->Serial);
        if (!it) {
            ++n;
            continue;
        }
        const size_t o = it->second;
        const int32_t shift = doc.ApplyZoom(line->Top) - doc.ApplyZoom(look->Lines[o].second);
        size_t k = 0;
        while (n + k < lines.size() && o + k < look->Lines.size()) {
            const TLine* l = lines[n + k];
            if (l->Serial != look->Lines[o + k].first || l->Height != look->Heights[o + k] ||
                doc.ApplyZoom(l->Top) - doc.ApplyZoom(look->Lines[o + k].second) != shift)
                break;
            ++k;
        }
        if (k == 0) {
            ++n;
            continue;
        }
        if (shift != 0 && k > bestCount) {
            bestNew = n, bestOld = o, bestCount = k, bestShift = shift;
        }
        n += k;
    }
    if (bestCount == 0) return false;
    const TLine& firstLine = *lines[bestNew];
    const TLine& lastLine = *lines[bestNew + bestCount - 1];
    // Where the run was, in view pixels.
    const int32_t from = r.top + doc.ApplyZoom(look->Lines[bestOld].second);
    const int32_t to = r.top + doc.ApplyZoom(look->Lines[bestOld + bestCount - 1].second) +
                       std::max(1, doc.ApplyZoom(lastLine.Height));
    // Glyphs or zigzags of the line above, where it was or where it is now,
    // may reach into the run's first line: then its upper part is painted
    // again where it lands.
    const int32_t overhang = std::max(2, doc.ApplyZoom(firstLine.Height) / 6);
    TLine* above = bestNew > 0 ? lines[bestNew - 1] : nullptr;
    const bool reached =
        (bestOld > 0 && look->InkBelow[bestOld - 1]) ||
        (above && InkReachesBelow(doc, *above, above->ShowedMarks || (above->Par && above->Par->HasMisspellings)));
    const int32_t landFrom = from + bestShift, landTo = to + bestShift;
    const int32_t landTop = landFrom + (reached ? overhang : 0), landBottom = std::min(landTo, r.bottom);
    if (std::min(from, landFrom) < top || landBottom - landTop < 2 * overhang) return false;
    // The move takes the window's pixels, so only what the window shows of
    // the run moves; the toolkit paints what the move uncovers.
    platform::Rect moved{r.left, std::max(std::min(from, landFrom), view.top), r.right,
                         std::min({std::max(to, landTo), view.bottom, r.bottom})};
    const int32_t distance = std::abs(bestShift);
    if (moved.bottom - moved.top <= distance) return false;
    // Beside a page alone on its rows lies only the view's grey and the
    // page's frame and shadow, alike all down its side: the rows move
    // across the whole view, and what a scroll uncovered beside the page
    // needs no paint.
    if (moved.top >= r.top + kFrame && moved.bottom <= r.bottom) {
        bool alone = true;
        const int32_t last = std::min(LastVisiblePage(doc, view), int32_t(doc.Pages.size()) - 1);
        for (int32_t q = std::max(0, FirstVisiblePage(doc, view)); alone && q <= last; ++q) {
            const platform::Rect& other = doc.Pages[size_t(q)]->Rect;
            if (q != index && other.top - kFrame < moved.bottom && other.bottom + kFrame > moved.top) alone = false;
        }
        if (alone) {
            moved.left = view.left;
            moved.right = view.right;
        }
    }
    const platform::Point tl = form.DocToClient(platform::Point{moved.left, moved.top});
    platform::Rect client{tl.x, tl.y, tl.x + moved.Width(), tl.y + moved.Height()};
    if (!form.ClipToTextArea(client) || client.Height() <= distance) return false;
    form.MovePixels(0, bestShift, client);
    InvalidateBand(form, top, landTop);
    InvalidateBand(form, landBottom, r.bottom + kFrame);
    return true;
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
    // Text flows on into the next column, whose lines start higher on the
    // page than the change: a page with columns is painted from its top.
    const TPage& bandPage = *doc.Pages[size_t(page)];
    const bool columns = bandPage.Column >= 0 || std::any_of(bandPage.Lines.begin(), bandPage.Lines.end(),
                                                             [](const TLine* l) { return l && l->Column > 0; });
    // From the line before the paragraph's first line on that page on; a
    // paragraph broken again with a line more or less from its first
    // changed line on: the lines before it kept their text and places.
    // The band's page may come before the paragraph's (the page of the
    // paragraph before, when this one begins a page): the first changed
    // line then bounds what its own page repaints.
    int32_t changedPage = -1, changedTop = 0;
    const auto& before = RefreshStateOf(doc).PagesBefore;
    const auto lookAt = [&](int32_t index) -> const TPageLook* {
        for (const TPageLook& look : before)
            if (look.Index == index) return &look;
        return nullptr;
    };
    // From a line on, and from as far up as the glyphs of the line that
    // stood below the line above reached into it (marks of capitals, a ring
    // or an accent, stand above the face's ascent): the line above paints
    // that part again without them. Not known, from a line height above.
    const auto fromAbove = [&](const TLine& line) {
        const int32_t top = LineViewBand(doc, line).top;
        const TPage* page = line.Page;
        const size_t index = size_t(line.PageLineIndex);
        if (!page || line.PageLineIndex < 0 || index >= page->Lines.size() || page->Lines[index] != &line)
            return top - doc.ApplyZoom(line.Height);
        if (index == 0) return top;  // the margin above shows no line's ink
        const TLine* above = page->Lines[index - 1];
        const TPageLook* look = lookAt(page->Index);
        if (!above || !look || look->InkAbove.size() != look->Lines.size()) return top - doc.ApplyZoom(line.Height);
        for (size_t i = 0; i + 1 < look->Lines.size(); ++i) {
            if (look->Lines[i].first != above->Serial) continue;
            const int32_t reach = look->InkAbove[i + 1];
            return top - (reach < 0 ? doc.ApplyZoom(line.Height) : reach);
        }
        // the line above was the old page's last, or not on it
        const bool last = !look->Lines.empty() && look->Lines.back().first == above->Serial;
        return last ? top : top - doc.ApplyZoom(line.Height);
    };
    if (const TPar* par = doc.Par(fromPar); par && par->Lines && !columns) {
        const TRefreshState& state = RefreshStateOf(doc);
        const auto& kept = state.KeptLinesPar == fromPar ? state.KeptLines : std::vector<TRefreshState::TKeptLine>{};
        TLine* first = nullptr;
        TLine* firstChanged = nullptr;
        for (size_t i = 0; i < par->Lines->size(); ++i) {
            TLine* line = (*par->Lines)[i].get();
            const bool same = i < kept.size() && line->Page && line->Page->Index == kept[i].Page &&
                              line->Top == kept[i].Top && line->Height == kept[i].Height;
            if (line->Page == &bandPage) {
                if (!first) first = line;
                if (!same) {
                    firstChanged = line;
                    break;
                }
            }
            if (!same) {
                if (line->Page && line->Page->Index > bandPage.Index) {
                    changedPage = line->Page->Index;
                    changedTop = fromAbove(*line);
                }
                break;
            }
        }
        if (TLine* from = firstChanged ? firstChanged : first)
            top = std::max(pageRect.top, fromAbove(*from));
    }
    // Pages after it that show what they showed before need nothing: the
    // band ends with the page, frame and shadow included, and each later
    // visible page that changed is repainted on its own.
    const platform::Rect view = ViewOf(*form);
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
    // After a vertical scroll of the view the window shows the old pages at
    // the new origin, so the lines that moved on their pages still move as
    // pixels from where the scroll left them: the lines below a line gained
    // at the window's bottom go back to where they were.
    const bool shifts = !RefreshStateOf(doc).ViewMovedAcross && form->IsViewReady() && !(form->GestureBits() & dwsDropMarker);
    // The change may have left the band's page itself as it was, the
    // change beginning on a later one.
    if (!PageLooksAsBefore(doc, *own) && (!shifts || !ShiftPageLines(doc, *form, own, page, top, view)))
        InvalidateBand(*form, top, pageRect.bottom + kFrame);
    for (int32_t q : changed) {
        const platform::Rect& r = doc.Pages[size_t(q)]->Rect;
        const TPageLook* look = lookAt(q);
        // A header or footer may show the page count: such a page is painted whole.
        const bool placed = look->Left == r.left && look->Top == r.top && look->Right == r.right &&
                            look->Bottom == r.bottom && !look->Header && !look->Footer;
        const int32_t from = q == changedPage && placed ? std::max(r.top - kFrame, changedTop) : r.top - kFrame;
        if (!shifts || !ShiftPageLines(doc, *form, look, q, from, view)) InvalidateBand(*form, from, r.bottom + kFrame);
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
    Shell().RequestUpdateUI();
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
    gPreviousPointerFields = SetPointerFieldsProvider(WindowPointerFields);

    TRefreshHooks refresh;
    refresh.VisiblePages = VisiblePages;
    refresh.IsRangeVisible = RangeVisible;
    refresh.EnsureLaidOut = LayOutTo;
    refresh.UpdateCaret = CaretShapeAndPlace;
    refresh.ScrollCaretIntoView = ScrollToCaret;
    refresh.PaintLine = PaintChangedLine;
    refresh.PaintLineFrom = PaintChangedLineFrom;
    refresh.PaintPagesFrom = PaintPagesFrom;
    refresh.SetCaret = PlaceCaret;
    refresh.RequestUpdateUI = RequestUpdate;
    gPreviousRefresh = SetRefreshHooks(refresh);
    SetLineMarksChanged(RepaintLineMarks);
    SetLineInkAbove(RepaintAboveLine);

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
    FreeCompletionPopup();
    SetDocFormFactory(gPreviousFactory);
    SetPointerFieldsProvider(std::move(gPreviousPointerFields));
    gPreviousPointerFields = {};
    SetRefreshHooks(gPreviousRefresh);
    SetLineMarksChanged(nullptr);
    SetLineInkAbove(nullptr);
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
        Shell().CloseDocument(&doc, false);
}
