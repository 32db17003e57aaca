/*
 * Carries a laid-out line from its creation to the pixel widths it is drawn and clicked with.
 * Create starts a line where the paragraph's last one ended, the line breaker fills in its
 * character edges, and FinishLine justifies them and works out the height. CalcCharPositions later
 * measures the same bytes again at display zoom and spreads the rounding over whole-pixel widths,
 * which are kept until the zoom changes. CharX and the two lookups from x to character read those
 * widths. Measuring goes through the shared CurrentFormat, LayoutWorkState and one scratch buffer,
 * so it must not be nested.
 */
#include "document/layout/Line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "document/layout/LayoutState.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/text/SystemUtils.h"

namespace {
// Raised before use, so the first line gets 1. A new line at a freed line's address still has a
// different number.
uint64_t gLineSerial = 0;
}

TLine::TLine(TPar* par) : Par(par), Serial(++gLineSerial) {}

TLine::~TLine() {
    // The page keeps its lists' lengths, but none of them may point at a
    // freed line: the body and note lists are read (page fields, browsing,
    // lines between columns) before the next pagination rebuilds them.
    if (Page) {
        // The remembered index is tried first and trusted only if the slot really holds this line;
        // otherwise the whole list is searched. Slots are set to null, not erased, so the indexes
        // of the other lines stay right.
        std::vector<TLine*>& lines = Page->Lines;
        if (PageLineIndex >= 0 && size_t(PageLineIndex) < lines.size() && lines[size_t(PageLineIndex)] == this)
            lines[size_t(PageLineIndex)] = nullptr;
        else
            std::replace(lines.begin(), lines.end(), this, static_cast<TLine*>(nullptr));
        for (std::vector<TLine*>* list : {&Page->BodyLines, &Page->FootnoteLines, &Page->EndnoteLines})
            std::replace(list->begin(), list->end(), this, static_cast<TLine*>(nullptr));
    }
    std::free(Positions);
}

// Call this before the new line is appended and after the last one has its final counts. StartByte
// runs through the tagged content and Start through the plain text, so the two advance by
// different counts. CurrentFormat must already be the format in effect at the new line's first
// byte.
std::unique_ptr<TLine> TLine::Create(TPar& par) {
    auto line = std::make_unique<TLine>(&par);
    if (par.Lines && !par.Lines->empty()) {
        const TLine& last = *par.Lines->back();
        line->StartByte = last.StartByte + last.ByteCount;
        line->Start = last.Start + last.Count;
    }
    line->StartFormat = FormatTableIndex(CurrentFormat);
    return line;
}

void TLine::EnsurePositions(int32_t count) {
    // A line of n characters has n + 1 edges, so 10 characters need 44 bytes. The capacity is
    // counted in bytes too.
    const int64_t needed = (int64_t(count) + 1) * int64_t(sizeof(int32_t));
    if (needed <= PositionsCapacity) return;
    uint8_t* block = reinterpret_cast<uint8_t*>(Positions);
    TMemory::GrowExternal(block, PositionsCapacity, int32_t(needed));
    Positions = reinterpret_cast<int32_t*>(block);
}

// k counts from the line's start and is checked against the paragraph's text, not against Count: a
// k past the line's end reads into the next line. Outside the text the answer is 0.
uint8_t TLine::CharAt(int32_t k) const {
    const int32_t i = Start + k;
    if (!Par || k < 0 || i < 0 || i >= Par->Text.Size) return 0;
    return Par->Text.Data[i];
}

bool TLine::IsLastLine() const { return Par && Par->Lines && Index == int32_t(Par->Lines->size()) - 1; }

bool TLine::EndsWithBreak() const {
    if (Count <= 0) return false;
    const uint8_t c = CharAt(Count - 1);
    return c == scColumnBreak || c == scLineBreak || c == scPageBreak;
}

bool TLine::EndsWithPageOrColumnBreak() const {
    if (Count <= 0) return false;
    const uint8_t c = CharAt(Count - 1);
    if (c == scColumnBreak || c == scPageBreak) return true;
    if (c != scSectionBreak) return false;
    const TSection* section = Par->SectionBreak();
    if (!section) return false;
    // A section break counts only when the next section starts on a new page; with other kinds the
    // text may go on below the line.
    const int32_t kind = section->Format.BreakKind;
    return kind == sbNextPage || kind == sbEvenPage || kind == sbOddPage;
}

// Looks at the text before the line, not at the line itself, so it is true for the paragraph's
// first line.
bool TLine::FollowsOnlyBreaks() const {
    for (int32_t i = 0; i < Start && i < Par->Text.Size; ++i) {
        const uint8_t c = Par->Text.Data[i];
        if (c != scColumnBreak && c != scPageBreak) return false;
    }
    return true;
}

bool TLine::ShowsListLabel() const {
    const TPar* label = Par ? Par->LabelPar.get() : nullptr;
    if (!label || label->Text.Size == 0) return false;
    // A lone break at the start of a paragraph passes the label on to the first line with
    // something else in it.
    if (Count == 1 && IsBreakOnly()) return false;
    // the first line that is more than a lone column or page break
    if (!Par->Lines) return Index == 0;
    for (int32_t i = 0; i < Index && i < int32_t(Par->Lines->size()); ++i)
        if (!(*Par->Lines)[size_t(i)]->IsBreakOnly()) return false;
    return true;
}

int32_t TLine::SpaceAbove() const {
    if (Par->Flags & pfLabel) {
        // A label's line has no spacing of its own: once painted, it takes the space of the
        // owner's line with the same index, so that both start at the same height.
        if (!Painted || !Par->Owner || !Par->Owner->Lines || Index >= int32_t(Par->Owner->Lines->size())) return 0;
        return (*Par->Owner->Lines)[size_t(Index)]->SpaceAbove();
    }
    int32_t space = ExtraTop1 + ExtraTop2;
    bool first = Index == 0;
    if (Index == 1 && Par->Lines && !Par->Lines->empty() && (*Par->Lines)[0]->IsBreakOnly()) first = true;
    if (first) {
        const uint8_t c = CharAt(0);
        if (c != scSectionBreak && c != scColumnBreak && c != scPageBreak)
            space += Par->Doc->TwipsToBasePixels(EffectiveSpaceBefore(*Par));
    }
    return space;
}

int32_t TLine::ColumnOffsetX() const {
    if (Column < 0 || !Par || !Par->Doc) return 0;
    TDoc& doc = *Par->Doc;
    const TSection* section = doc.SectionOf(Par->Index);
    if (!section) return 0;
    TColumnRect r{};
    section->ColumnGeometry(Column, r);
    int32_t x = doc.TwipsToPixelsX(r.X);
    if (Column > 0) {
        const TSection* pageSection = doc.PageSectionOfSection(section);
        // Columns after the first are also moved by a margin value of the page the line is on; a
        // line without a page is worked out as on page 0.
        int32_t lt = 0, rt = 0, lp = 0, rp = 0;
        PageSideMargins(doc, (pageSection ? pageSection : section)->PageParams, Page ? Page->Index : 0, lt, rt, lp, rp);
        x += lp;
    }
    return x;
}

bool TLine::HoldsSelectedObject() const {
    if (!Par || !Par->Doc || !Par->Doc->Selection || !IsObjectSelected(*Par->Doc)) return false;
    const TFragment& f = *Par->Doc->Selection->First;
    // The range is half open: an object at Start + Count belongs to the next line. Only the start
    // of the selection's first fragment is compared.
    return f.Start.Par == Par->Index && f.Start.Offset >= Start && f.Start.Offset < Start + Count;
}

// --- Justification and vertical metrics --------------------------------------------

namespace {

// round(a / b) for b > 0, halves to even.
int32_t RoundHalfEven(int64_t a, int64_t b) {
    int64_t q = a / b, r = a % b;
    // Division cuts toward zero, so a negative remainder is first moved into 0 to b - 1. Then 5/2
    // gives 2, 7/2 gives 4 and -3/2 gives -2.
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q & 1))) ++q;
    return int32_t(q);
}

bool IsExactSpacing(const TParFormat& f) { return f[paLineSpacingMultiple] == 0 && f[paLineSpacing] < 0; }

}  // namespace

// Works on Positions, which holds Count + 1 edges, and must run once for each measuring: a second
// run would shift centered text again.
void TLine::Justify() {
    if (!Positions || Count <= 0) return;
    int32_t i = Count;
    const uint8_t last = CharAt(i - 1);
    // The closing break and the spaces before it do not count as text, so they take no part in
    // centering, right alignment or stretching.
    if (last >= scParagraphEnd && last <= scPageBreak) --i;
    while (i > 0 && CharAt(i - 1) == ' ') --i;
    int32_t avail = AvailWidth;
    // AvailWidth is in eighths here, so the zoom percentage over 800 gives display pixels: 4000 at
    // 150 % is 750.
    if (LayoutWorkState.MeasuringAtDisplayZoom) avail = MulDiv(AvailWidth, Par->Doc->Zoom, 800);
    // An overfull line has no free space, not a negative amount, and so is not pulled to the left.
    const int32_t free = std::max(0, avail - Positions[i]);
    const int32_t alignment = Par->Format[paAlignment];
    if (alignment == 1 || alignment == 2) {
        const int32_t shift = alignment == 1 ? free / 2 : free;
        for (int32_t k = 0; k <= Count; ++k) Positions[k] += shift;
        return;
    }
    if (alignment != 3 || IsLastLine() || free == 0 || i == 0) return;
    // stretch only after the last tab, or after the leading spaces
    int32_t from = 0;
    // Text up to the last tab keeps its place, since stretching spaces before a tab would move
    // text off its tab stop.
    for (int32_t k = i - 1; k >= 0; --k)
        if (CharAt(k) == scTab) {
            from = k + 1;
            break;
        }
    if (from == 0)
        while (from < i && CharAt(from) == ' ') ++from;
    int32_t spaces = 0;
    for (int32_t k = from; k < i - 1; ++k)
        if (CharAt(k) == ' ') ++spaces;
    if (spaces == 0) return;
    int32_t t = 0, add = 0;
    for (int32_t k = from; k < Count; ++k) {
        if (k < i - 1 && CharAt(k) == ' ') {
            ++t;
            // The running total is rounded, not each share, so the last space ends exactly on the
            // free width. With 10 units over 4 spaces the shifts are 2, 5, 8 and 10, which widens
            // the spaces by 2, 3, 3 and 2.
            add = RoundHalfEven(int64_t(t) * free, spaces);
        }
        // Runs to Count, so the trailing spaces and the break move along with the last word.
        Positions[k + 1] += add;
    }
}

void TLine::FinishLine() {
    TDoc& doc = *Par->Doc;
    Justify();
    // Kept before the conversion, because the next lines turn the metrics from measure scale into
    // base units.
    AscentMeasured = Ascent;
    Ascent = FromMeasureScaleY(doc, Ascent);
    Descent = FromMeasureScaleY(doc, Descent);
    TextAscent = FromMeasureScaleY(doc, TextAscent);
    if (ShowsListLabel() && Par->LabelPar->Lines && !Par->LabelPar->Lines->empty()) {
        // The label's metrics are compared with converted ones, so the label's own line must be
        // finished before this one.
        const TLine& label = *(*Par->LabelPar->Lines)[0];
        Ascent = std::max(Ascent, label.Ascent);
        TextAscent = std::max(TextAscent, label.TextAscent);
        AscentMeasured = std::max(AscentMeasured, label.AscentMeasured);
    }
    const TParFormat& f = Par->Format;
    Height = LineHeight(doc, Ascent + Descent, TextAscent + Descent, f);
    const bool lastLine = IsLastLine();
    // the paragraph after this one in the same story, when it is laid out
    auto nextPar = [&]() -> TPar* {
        TPar* next = doc.Par(Par->Index + 1);
        if (!next || doc.StoryOf(next->Index) != doc.StoryOf(Par->Index) || !(next->Flags & pfLaidOut)) return nullptr;
        return next;
    };
    // Compared before the spacing is added below. A height of 12 for 15 units of text sticks out,
    // but 6 units of space would make it 18 and hide that.
    if (Height < Ascent + Descent) {
        Overhangs = 1;
        if (IsExactSpacing(f)) {
            if (Index > 0) {
                (*Par->Lines)[size_t(Index - 1)]->Overhangs = 1;
            } else if (TPar* prev = doc.Par(Par->Index - 1);
                       prev && prev != Par && doc.StoryOf(prev->Index) == doc.StoryOf(Par->Index) &&
                       (prev->Flags & pfLaidOut) && prev->Lines && !prev->Lines->empty()) {
                // With exact spacing the text can reach up into the line before it, so that line
                // is marked as well, even when it ends the paragraph above in the same story.
                prev->Lines->back()->Overhangs = 1;
            }
        }
    } else if (lastLine) {
        // The next paragraph may have been laid out first, so the mark it would have set on this
        // line is set from this side too.
        if (TPar* next = nextPar(); next && IsExactSpacing(next->Format)) Overhangs = 1;
    }
    const int32_t after = EffectiveSpaceAfter(*Par);
    if (lastLine && after != 0) Overhangs = 1;
    Height += SpaceAbove();
    if (lastLine) Height += doc.TwipsToBasePixels(after);
}

// --- Display widths -------------------------------------------------------------------

namespace {

// Shared by every line: the zoomed pass lends its positions and widths.
struct TZoomScratch {
    // Swapped with a line's own buffer during measuring, so it has to come from the same allocator
    // and be released with free.
    int32_t* Positions = nullptr;
    int32_t Capacity = 0;
    std::vector<int32_t> Natural;
    std::vector<int32_t> Layout;
    std::vector<uint8_t> Given;
    ~TZoomScratch() { std::free(Positions); }
};
TZoomScratch& ZoomScratch() {
    static TZoomScratch scratch;
    return scratch;
}

}  // namespace

void TLine::CalcCharPositions() {
    TDoc& doc = *Par->Doc;
    // Both zooms in one number: 100 and 100 give 6553700. The key covers nothing else, so
    // positions changed at the same zooms do not cause a new calculation.
    const int32_t key = int32_t(uint32_t(doc.ZoomX) << 16 | uint32_t(doc.Zoom & 0xFFFF));
    if (WidthsKey == key) return;
    if (!Positions) EnsurePositions(Count);

    // Natural widths at display zoom: the line's bytes measured again with
    // fonts of the display size.
    TZoomScratch& z = ZoomScratch();
    z.Natural.assign(size_t(Count), 0);
    {
        // BreakLine writes its results into the line itself. What layout decided is held here and
        // put back, so that the second measuring changes only the scratch widths.
        struct TSaved {
            int32_t TextAscent, AvailWidth, Ascent, Descent, ByteCount, Count;
            TField *Foot, *End;
            uint8_t Overhangs, EndsHyphenated, HasFittedObject;
            int16_t InkZoom;
        } saved{TextAscent, AvailWidth, Ascent, Descent, ByteCount, Count, LastFootnoteRef, LastEndnoteRef,
                Overhangs, EndsHyphenated, HasFittedObject, InkZoom};
        const TCharFormat savedFormat = CurrentFormat;
        // The second measuring writes into the scratch buffer, and the line's layout edges stay
        // intact for the width calculation below.
        std::swap(Positions, z.Positions);
        std::swap(PositionsCapacity, z.Capacity);
        // Has to be on before the format is scaled and the font selected, since both conversions
        // ask for it.
        doc.PushFlag(dfZoomedMeasure);
        const bool savedMeasuring = LayoutWorkState.MeasuringAtDisplayZoom;
        LayoutWorkState.MeasuringAtDisplayZoom = true;

        FormatTableRecord(StartFormat, CurrentFormat);
        CurrentFormat[caSize] = ToMeasureScaleY(doc, CurrentFormat[caSize]);
        if (CurrentFormat[caKerning] > 0) CurrentFormat[caKerning] = ToMeasureScaleY(doc, CurrentFormat[caKerning]);
        SelectDisplayFont(doc, CurrentFormat, sdfKerning | sdfVertPos | sdfSmallCaps);
        PrepareLineBreaking(*Par);
        AvailWidth = MulDiv(saved.AvailWidth, doc.Zoom, 800);
        const int32_t start = std::clamp(StartByte, 0, Par->Content.Size);
        TLineCursor cursor{Par->Content.Data + start, std::clamp(saved.ByteCount, 0, Par->Content.Size - start)};
        BreakLine(cursor);
        if (saved.EndsHyphenated && Count > 0) Positions[Count] += HyphenWidth();
        // Back to the layout value before Justify, which scales it to the display zoom itself; the
        // breaker needed it already scaled.
        AvailWidth = saved.AvailWidth;
        Justify();
        // The second pass may end with a different count. Characters it did not reach keep a
        // natural width of 0.
        const int32_t measured = std::min(Count, saved.Count);
        for (int32_t k = 0; k < measured; ++k) z.Natural[size_t(k)] = Positions[k + 1] - Positions[k];

        LayoutWorkState.MeasuringAtDisplayZoom = savedMeasuring;
        doc.PopFlag();
        // After this swap Positions holds the layout edges again, and the scratch keeps any larger
        // buffer for the next line.
        std::swap(Positions, z.Positions);
        std::swap(PositionsCapacity, z.Capacity);
        TextAscent = saved.TextAscent;
        Ascent = saved.Ascent;
        Descent = saved.Descent;
        ByteCount = saved.ByteCount;
        Count = saved.Count;
        LastFootnoteRef = saved.Foot;
        LastEndnoteRef = saved.End;
        Overhangs = saved.Overhangs;
        EndsHyphenated = saved.EndsHyphenated;
        HasFittedObject = saved.HasFittedObject;
        InkZoom = saved.InkZoom;  // measured again, the line holds what it held
        CurrentFormat = savedFormat;
    }

    const int32_t zx = doc.ZoomX;
    StartX = MulDiv(Positions[0], zx, doc.Zoom) / 8;
    z.Layout.resize(size_t(Count));
    PositionsToWidths(Positions, z.Layout.data(), Count);
    z.Given.assign(size_t(Count), 0);
    CharWidths.SetSize(Count * int32_t(sizeof(int32_t)));
    auto* widths = reinterpret_cast<int32_t*>(CharWidths.Data);
    const int32_t* natural = z.Natural.data();
    const int32_t* layout = z.Layout.data();
    // Eighths times a percentage, over 800, gives display pixels: 80 at 150 % is 15.
    int64_t total = int64_t(Positions[0]) * zx / 800;
    int64_t error = 0;
    for (int32_t k = 0; k < Count; ++k) {
        if (CharAt(k) == scTab) {
            // A tab ends where its layout edge falls, measured from the line's start. Rounding
            // gathered before it is thus taken up by the tab, and the error starts again at 0.
            const int64_t w = std::max<int64_t>(0, int64_t(Positions[k + 1]) * zx / 800 - total);
            widths[k] = int32_t(w);
            total += w;
            error = 0;
        } else {
            const int64_t g = int64_t(layout[k]) * zx;
            // The width is cut to whole pixels and the rest is gathered in 800ths: a layout width
            // of 50 at 150 % is 7500, so 9 pixels and 300 left over.
            int64_t w = g / 800;
            const int64_t rem = g % 800;
            total += w;
            error += rem;
            const int64_t n = natural[k];
            // A character clearly wider than its natural width gives up a pixel if its own
            // remainder is under a fifth. With 23 pixels against a natural 20 the surplus of 3 is
            // over the limit of 2, so it becomes 22.
            if (rem < 160 && zx == doc.Zoom && w - n > std::max<int64_t>(1, n * 10 / 100)) {
                --w;
                --total;
                error += MulDiv(100, 800, zx);
            }
            widths[k] = int32_t(w);
        }
        // A pixel is due once the remainders fill one: three of 300 make 900, which gives one
        // pixel and carries 100. At the line's end more than half a pixel is enough.
        if (error >= 800 || (k == Count - 1 && error > 400)) {
            // give the pixel to the nearby character that most lacks one
            int32_t best = -1;
            int64_t bestDiff = 0;
            // Looks at this character and up to five before it, but not across a tab, whose edge
            // is fixed.
            for (int32_t j = k; j >= 0 && j >= k - 5; --j) {
                if (CharAt(j) == scTab) break;
                const int64_t diff = int64_t(natural[j]) - widths[j];
                if (best < 0 || diff > bestDiff) {
                    best = j;
                    bestDiff = diff;
                } else if (diff == bestDiff && diff >= 0 && !z.Given[size_t(j)]) {
                    // Among equals, one that has not been given a pixel goes before one that has,
                    // and then the larger remainder wins.
                    const int64_t rj = int64_t(layout[j]) * zx % 800;
                    const int64_t rb = int64_t(layout[best]) * zx % 800;
                    if (z.Given[size_t(best)] || rj > rb) best = j;
                }
            }
            // When the candidates are all wider than natural already, the pixel waits for a better
            // place until the error reaches 1040, 1.3 pixels.
            if (best >= 0 && (bestDiff >= 0 || error >= 1040)) {
                ++widths[best];
                ++total;
                error -= 800;
                z.Given[size_t(best)] = 1;
            }
        }
    }
    WidthsKey = key;
}

// Gives the left edge of character n in unzoomed pixels: display widths adding up to 45 at 150 %
// count as 30 after StartX. An n past the end gives the line's right edge.
int32_t TLine::CharX(int32_t n) {
    CalcCharPositions();
    n = std::clamp(n, 0, Count);
    const auto* widths = reinterpret_cast<const int32_t*>(CharWidths.Data);
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += widths[k];
    const int32_t zoom = Par->Doc->Zoom;
    if (zoom == 100 || zoom <= 0) return StartX + int32_t(sum);
    int64_t q = sum * 100 / zoom;
    if (sum * 100 % zoom >= 50) ++q;
    return StartX + int32_t(q);
}

int32_t TLine::CharIndexAtX(int32_t x) {
    int32_t previous = 0;
    for (int32_t n = 0; n < Count; ++n) {
        const int32_t cx = CharX(n);
        if (cx >= x) {
            // The nearer edge wins and a tie goes to the later one: between edges 10 and 20, x =
            // 14 gives the earlier character and x = 15 the later.
            if (n > 0 && x - previous < cx - x) return n - 1;
            return n;
        }
        previous = cx;
    }
    // Right of the last edge tried, the last line stops before its final character, so the
    // position stays in front of the paragraph mark.
    return IsLastLine() ? std::max(0, Count - 1) : Count;
}

// Takes zoomed pixels, unlike CharIndexAtX, and accepts the two ends in either order; equal ends
// give an empty range at 0.
void TLine::CharRangeOfXRange(int32_t x1, int32_t x2, int32_t& first, int32_t& last) {
    first = last = 0;
    if (x1 == x2) return;
    if (x1 > x2) std::swap(x1, x2);
    const TDoc& doc = *Par->Doc;
    const int32_t limit = IsLastLine() ? std::max(0, Count - 1) : Count;
    // nearest boundary; a tie goes to the later boundary for the start and
    // to the earlier one for the end
    auto nearest = [&](int32_t x, bool preferLater) {
        int32_t best = 0, bestDist = INT32_MAX;
        for (int32_t n = 0; n <= limit; ++n) {
            const int32_t d = std::abs(doc.ApplyZoom(CharX(n)) - x);
            if (d < bestDist || (d == bestDist && preferLater)) {
                best = n;
                bestDist = d;
            }
        }
        return best;
    };
    first = nearest(x1, true);
    // With the two tie rules a character cut exactly in half is left out: for edges 10, 20 and 30,
    // the range 15 to 25 gives the edge at 20 for both ends, so nothing is covered.
    last = nearest(x2, false);
}

// Counts up to the first zero byte, or maxLength when there is none, and reads no further than
// that.
int32_t TextRunLength(const uint8_t* p, int32_t maxLength) {
    if (!p || maxLength <= 0) return 0;
    const void* zero = std::memchr(p, 0, size_t(maxLength));
    return zero ? int32_t(static_cast<const uint8_t*>(zero) - p) : maxLength;
}

// Reads count + 1 edges, one more than the widths it writes.
void PositionsToWidths(const int32_t* positions, int32_t* widths, int32_t count) {
    for (int32_t k = 0; k < count; ++k) widths[k] = positions[k + 1] - positions[k];
}
