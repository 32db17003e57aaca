// Scrolling while a drag is held beyond the text area or a ruler: timer 3
// scrolls by a step that grows with the pointer's distance beyond its zone,
// then repeats the pointer's last move so the selection or the dragged
// marker follows the content that came into view.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "docwindow/DocForm.h"
#include "docwindow/Ruler.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/TextAccess.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Messages.h"

using namespace platform;
using namespace platform::ui;

namespace {

// The text area's inner zone: a pointer beyond it scrolls.
constexpr int32_t kZoneInset = 10;
// A pending selection drag (the press may still become a drag of the
// selection) does not scroll before this many milliseconds.
constexpr int64_t kDragPendingDelayMs = 200;
// A vertical ruler scrolls only while more page lies beyond its end.
constexpr int32_t kRulerEdgeRoom = 20;

// Packs x into the low word and y into the high one, as a mouse message carries them. Negative
// coordinates, normal beyond an edge, survive as 16-bit two's complement: (-3, 5) gives
// 0x0005FFFD.
intptr_t PointParam(Point p) { return intptr_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x)); }

}  // namespace

// Five ninths of the distance, rounded to nearest and mirrored for negatives: 1 gives 1, 9 gives
// 5, 100 gives 56. A distance of at least 1 never rounds down to no scroll.
int32_t AutoScrollStep(int32_t distance) {
    return distance >= 0 ? (distance * 5 + 4) / 9 : -((-distance * 5 + 4) / 9);
}

// Records the pointer for AutoScrollTick and decides whether the timer runs. Moves replayed by the
// tick leave PointerTick alone, so it keeps the time of the last real move.
void TDocForm::UpdateDragAutoScroll(Point client, uintptr_t keys) {
    if (!autoScrollMove_) PointerTick = TickCountMs();
    AutoScrollPoint = client;
    AutoScrollKeys = keys;
    // Null tells the tick that the text, not a ruler, is being dragged.
    AutoScrollRuler = nullptr;
    const bool dragging = (keys & MK_LBUTTON) && (State & (dwsMouseSelecting | dwsBlockSelecting | dwsDragPending));
    Rect zone = textArea_;
    zone.left += kZoneInset, zone.top += kZoneInset, zone.right -= kZoneInset, zone.bottom -= kZoneInset;
    const bool outside = client.x < zone.left || client.x >= zone.right || client.y < zone.top || client.y >= zone.bottom;
    RunAutoScrollTimer(dragging && outside);
}

// The state bit mirrors the timer, so repeated calls during a drag neither set it again nor kill
// one that is not running.
void TDocForm::RunAutoScrollTimer(bool run) {
    if (run) {
        if (!(State & dwsAutoScrollTimer)) {
            State |= dwsAutoScrollTimer;
            SetTimer(kAutoScrollTimer, 1);
        }
    } else if (State & dwsAutoScrollTimer) {
        State &= ~dwsAutoScrollTimer;
        KillTimer(kAutoScrollTimer);
    }
}

// The ruler's counterpart of UpdateDragAutoScroll: the point is in the ruler's own coordinates,
// and only its length counts, without an inset.
void TDocForm::UpdateRulerAutoScroll(TRuler& ruler, Point point, uintptr_t keys) {
    if (!autoScrollMove_) PointerTick = TickCountMs();
    AutoScrollPoint = point;
    AutoScrollKeys = keys;
    AutoScrollRuler = &ruler;
    const bool outside = ruler.Vertical() ? point.y < 0 || point.y >= ruler.Height()
                                          : point.x < 0 || point.x >= ruler.Width();
    RunAutoScrollTimer(ruler.DragMode() != rdNone && outside);
}

// One timer step: works out a new origin from the recorded pointer, clamps it, scrolls and replays
// the move. The replay passes through the update methods again, which stop the timer once the drag
// no longer calls for it.
void TDocForm::AutoScrollTick() {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    Point origin{doc.ScrollOrigin[0], doc.ScrollOrigin[1]};
    const Point p = AutoScrollPoint;
    TRuler* ruler = AutoScrollRuler;
    // A recorded ruler that is neither of the form's two current ones is not dereferenced; the
    // tick then goes on as for a text drag.
    if (ruler && ruler != Ruler && ruler != VerRuler) ruler = nullptr;
    if (ruler && ruler->DragMode() != rdNone && !ruler->Vertical()) {
        if (p.x < 0) origin.x -= AutoScrollStep(-p.x);
        else if (p.x >= ruler->Width()) origin.x += AutoScrollStep(p.x - ruler->Width());
    } else if (ruler && ruler->DragMode() != rdNone) {
        const TRulerBands g = ruler->Bands();
        // Upwards only while the top band starts above row 20 of the ruler, downwards only while
        // the bottom band ends within or beyond its last 20 rows.
        if (p.y < 0 && g.TopBand.top < kRulerEdgeRoom) origin.y -= AutoScrollStep(-p.y);
        else if (p.y >= ruler->Height() && ruler->Height() - kRulerEdgeRoom < g.BottomBand.bottom)
            origin.y += AutoScrollStep(p.y - ruler->Height());
    } else if (ruler) {
        return;  // the ruler's drag ended
    } else {
        // PointerTick restarts with each real move, so a pending drag scrolls only after the
        // pointer has rested for the delay.
        if ((State & dwsDragPending) && TickCountMs() - PointerTick < kDragPendingDelayMs) return;
        Rect zone = textArea_;
        zone.left += kZoneInset, zone.top += kZoneInset, zone.right -= kZoneInset, zone.bottom -= kZoneInset;
        // The right and bottom edges lie outside the zone, hence the + 1: with a zone of 10 to
        // 490, both x = 9 and x = 490 are at distance 1. The axes are independent, so a corner
        // scrolls both ways.
        if (p.x < zone.left) origin.x -= AutoScrollStep(zone.left - p.x);
        else if (p.x >= zone.right) origin.x += AutoScrollStep(p.x - zone.right + 1);
        if (p.y < zone.top) origin.y -= AutoScrollStep(zone.top - p.y);
        else if (p.y >= zone.bottom) origin.y += AutoScrollStep(p.y - zone.bottom + 1);
    }
    doc.ClampScrollPos(origin);
    // At the end of the document clamping gives back the old origin: nothing is scrolled or
    // replayed, though the timer runs on.
    if (origin.x == doc.ScrollOrigin[0] && origin.y == doc.ScrollOrigin[1]) return;
    ClearTransientMarks();
    doc.ScrollTo(origin);
    // The gesture follows the content that came into view.
    autoScrollMove_ = true;
    // The same client point now lies over other content. autoScrollMove_ must stay set until the
    // handler has run, or the replay would count as a real move and restart the pending delay.
    if (ruler) SendMessage(ruler, WM_MOUSEMOVE, AutoScrollKeys, PointParam(p));
    else Perform(WM_MOUSEMOVE, AutoScrollKeys, PointParam(p));
    autoScrollMove_ = false;
}

// --- The vertical thumb's hint ---------------------------------------------------------------

namespace {

// A small frame with lines of bold text on the tooltip colours.
class TThumbHintWindow : public Control {
public:
    explicit TThumbHintWindow(Component* owner) : Control(owner) { SetColor(clInfoBk); }
    std::vector<std::u16string> Lines;
    // Shared with the form, which measures the lines in this font to size the window; a different
    // font here would clip them.
    static FontDesc HintFont() {
        FontDesc f;
        f.Name = "Liberation Sans";
        f.Bold = true;
        return f;
    }

protected:
    void PaintControl(DeviceContext& dc) override {
        const Rect all{0, 0, Width(), Height()};
        dc.FillRect(all, SolidBrush(ResolveColor(clInfoBk)));
        const FontHandle font = MakeFontHandle(HintFont());
        const FontHandle old = dc.SelectFont(font);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(ResolveColor(clInfoText));
        int32_t y = 2;
        for (const std::u16string& line : Lines) {
            dc.TextOutW(2, y, line);
            y += dc.TextExtentW(u"Ag").cy;
        }
        dc.SelectFont(old);
        DrawFrame3D(dc, all, true);
    }
};

constexpr int32_t kHeadingChars = 100;

// The level is meaningful only when this returns true: body text may write an out-of-range value
// to it. A true result guarantees 0 to 8, which callers use as an index into nine slots.
bool IsHeadingPar(const TDoc& doc, int32_t par, int32_t& level) {
    const TPar* p = doc.Par(par);
    if (!p || doc.StoryOf(par) != stMain) return false;
    level = p->Format[paOutlineLevel];
    return level >= 0 && level <= 8;
}

// Tries the index stored in the paragraph first and searches the whole list only when that index
// is stale; -1 when the paragraph is not found.
int32_t ParIndexOfLine(const TDoc& doc, const TLine* line) {
    if (!line || !line->Par) return -1;
    const int32_t i = line->Par->Index;
    if (doc.Par(i) == line->Par) return i;
    for (int32_t p = 0; p < int32_t(doc.Paragraphs.size()); ++p)
        if (doc.Paragraphs[size_t(p)].get() == line->Par) return p;
    return -1;
}

}  // namespace

// Runs for each thumb movement: picks the page, collects its governing headings, then rebuilds the
// hint only if its text changed. The first call of a drag resets the cached page and text;
// VerScrlBar95CancelMode ends the drag.
void TDocForm::VerScrlBar95TrackBarDrag(int32_t position) {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    const int32_t pageCount = int32_t(doc.Pages.size());
    if (pageCount <= 1) return;
    if (!(State & dwsThumbHint)) {
        State |= dwsThumbHint;
        thumbPage_ = NoCaretX;
        thumbText_.clear();
        if (!thumbHint_) {
            thumbHint_ = new TThumbHintWindow(this);
            thumbHint_->SetParent(this);
        }
    }
    // The page whose centre comes nearest the middle of the text area.
    Rect first{};
    GetPageRect(doc, 0, first);
    // Counts the pages side by side in the first row: tops of 0, 0 and 900 give 2. The search
    // below then steps row by row and names the row's first page.
    int32_t across = 1;
    for (Rect r{}; across < pageCount && GetPageRect(doc, across, r) && r.top == first.top;) ++across;
    const int32_t half = textArea_.Height() / 2;
    int32_t chosen = 0;
    int64_t best = INT64_MAX;
    for (int32_t i = 0; i < pageCount; i += across) {
        Rect r{};
        if (!GetPageRect(doc, i, r)) break;
        const int64_t d = std::abs(int64_t(r.top + r.bottom) / 2 - half - position);
        // Distances shrink and then grow down the document, so the first one that is no better
        // ends the search. With half 300, position 700 and page centres 450 and 1370, the
        // distances are 550 and 370: the second page wins.
        if (d >= best) break;
        best = d;
        chosen = i;
    }
    chosen = std::min(chosen, pageCount - 1);
    const bool draft = doc.ViewMode == vmDraft;
    // In draft view the heading depends on the position within the page too, so the same page must
    // be looked at again.
    if (!draft && chosen == thumbPage_) return;
    thumbPage_ = chosen;

    // The headings that govern the page, one slot per outline level.
    const TPage& page = *doc.Pages[size_t(chosen)];
    std::vector<int32_t> pars;
    for (const TLine* line : page.BodyLines) {
        const int32_t p = ParIndexOfLine(doc, line);
        if (p >= 0 && (pars.empty() || pars.back() != p)) pars.push_back(p);
    }
    int32_t start = -1, level = 0;
    if (draft) {
        // Backwards, so the heading found is the last one that starts above the middle of the
        // view.
        for (size_t i = page.BodyLines.size(); i-- > 0;) {
            const TLine* line = page.BodyLines[i];
            const int32_t p = ParIndexOfLine(doc, line);
            if (p >= 0 && IsHeadingPar(doc, p, level) && line->Top < position + half) {
                start = p;
                break;
            }
        }
    } else {
        for (int32_t p : pars)
            if (IsHeadingPar(doc, p, level)) {
                start = p;
                break;
            }
    }
    // No heading found on the page: the nearest one before its first paragraph still governs it.
    if (start < 0 && !pars.empty())
        for (int32_t p = pars.front() - 1; p >= 0; --p)
            if (IsHeadingPar(doc, p, level)) {
                start = p;
                break;
            }
    int32_t slots[9];
    std::fill(std::begin(slots), std::end(slots), -1);
    if (start >= 0) {
        IsHeadingPar(doc, start, level);
        slots[level] = start;
        int32_t last = level;
        // Going back, only a heading of a smaller level than the last one taken is an ancestor.
        // From level 2, preceding levels 2, 1, 1, 0 (nearest first) yield the nearest 1 and the 0.
        for (int32_t p = start - 1; p >= 0 && last > 0; --p) {
            int32_t l = 0;
            if (IsHeadingPar(doc, p, l) && l < last) slots[l] = p, last = l;
        }
        last = level;
        // Going on, subheadings are taken while they get deeper: after level 1, the levels 2, 3, 2
        // fill slots 2 and 3 and stop. A start from an earlier page is not in pars and adds none.
        auto it = std::find(pars.begin(), pars.end(), start);
        if (it != pars.end())
            for (++it; it != pars.end() && last < 8; ++it) {
                int32_t l = 0;
                if (!IsHeadingPar(doc, *it, l)) continue;
                if (l <= last) break;
                slots[l] = *it;
                last = l;
            }
    }
    std::vector<std::u16string> lines;
    if (!draft) {
        const std::string caption = "Page " + std::to_string(chosen + 1);
        lines.emplace_back(caption.begin(), caption.end());
    }
    // Nothing is drawn on this bitmap; it only provides a device context for measuring text.
    Bitmap measure(1, 1);
    DeviceContext dc(measure);
    const FontHandle font = MakeFontHandle(TThumbHintWindow::HintFont());
    const FontHandle oldFont = dc.SelectFont(font);
    const int32_t room = ScreenSize().cx * 2 / 5;
    // Indents by the number of headings already shown, not by level: levels 0 and 3 alone get 0
    // and 7 spaces.
    int32_t g = 0;
    for (int32_t slot : slots) {
        if (slot < 0) continue;
        std::u16string text = GetParagraphWideText(doc, slot);
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() < 32)) text.pop_back();
        if (int32_t(text.size()) > kHeadingChars) text = text.substr(0, kHeadingChars) + u"\u2026";
        std::u16string line = std::u16string(size_t(7 * g), u' ') + text;
        // After the first pass, which swaps the last character for an ellipsis, each pass shortens
        // the line by one. The size limit keeps one character after the indent, so the loop ends
        // even when nothing fits.
        while (dc.TextExtentW(line).cx + 6 > room && line.size() > size_t(7 * g) + 1) {
            if (line.back() == u'\u2026') line.pop_back();
            line.pop_back();
            line += u"\u2026";
        }
        lines.push_back(line);
        ++g;
    }
    // The width only grows during a drag, so the hint does not jump about as headings change.
    for (const std::u16string& line : lines) thumbHintWidth_ = std::max(thumbHintWidth_, dc.TextExtentW(line).cx + 6);
    const int32_t lineHeight = dc.TextExtentW(u"Ag").cy;
    dc.SelectFont(oldFont);

    std::u16string text;
    for (const std::u16string& line : lines) text += (text.empty() ? u"" : u"\n") + line;
    if (text == thumbText_) return;
    thumbText_ = text;
    auto* hint = static_cast<TThumbHintWindow*>(thumbHint_);
    // Reached only in draft view, as other views always have the page line.
    if (text.empty()) {
        hint->SetVisible(false);
        return;
    }
    hint->Lines = lines;
    const int32_t w = thumbHintWidth_ + 4, h = int32_t(lines.size()) * lineHeight + 4 + 4;
    hint->SetBounds(std::max(0, textArea_.right - w), textArea_.top, w, h);
    hint->SetVisible(true);
    hint->Invalidate();
}

// Resets what the drag accumulated, so the next hint is measured afresh; the window itself is only
// hidden, for reuse.
void TDocForm::VerScrlBar95CancelMode() {
    if (!(State & dwsThumbHint)) return;
    State &= ~dwsThumbHint;
    thumbHintWidth_ = 0;
    thumbText_.clear();
    thumbPage_ = NoCaretX;
    if (thumbHint_) thumbHint_->SetVisible(false);
}
