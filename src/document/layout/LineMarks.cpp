/*
 * Paints what surrounds the text of one laid-out line: colour behind it, signs in place of tabs
 * and breaks, strokes under misspelt words, and marks in the margin. The painters work from a
 * shared TLinePaintState, turning character indexes counted from the line's start into pixels
 * through StateX. Ranges stored per paragraph, such as fields and spelling problems, are first cut
 * to the line and shifted by its start. Spell checking runs through two file-wide hooks set from
 * outside, and CheckLineSpelling has to come before PaintMisspellings in the same paint, since it
 * reports just those changes that the current clip box does not cover.
 */
#include "document/layout/LineMarks.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParObjectLink.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"
#include "proofing/SpellcheckManager.h"

using platform::ColorRef;
using platform::Rect;

namespace {

constexpr ColorRef kSilver = 0xC0C0C0;
constexpr ColorRef kGrey = 0x808080;
constexpr int32_t kFieldTypeSymbol = 57;
constexpr int32_t kFieldTypeHyperlink = 88;

// Takes a size rather than edges; a zero or negative size draws nothing, so callers can pass
// computed sizes unchecked.
void FillSolid(platform::DeviceContext& dc, int32_t l, int32_t t, int32_t w, int32_t h, ColorRef c) {
    if (w <= 0 || h <= 0) return;
    dc.FillRect(Rect{l, t, l + w, t + h}, platform::SolidBrush(c));
}

}  // namespace

// Callers ask for k + 1 to get the right edge of character k. An index outside the array gives the
// nearest edge, so a range wholly past the end comes out with zero width; without any edges every
// index gives TextLeft.
int32_t StateX(const TLinePaintState& s, int32_t n) {
    if (s.X.empty()) return s.TextLeft;
    n = std::clamp(n, 0, int32_t(s.X.size()) - 1);
    return s.X[size_t(n)];
}

// Returns 0 for a code that has no display character. Several codes share one result, so it cannot
// be mapped back to the code.
uint8_t MarkDisplayChar(uint8_t code) {
    switch (code) {
        case scParagraphEnd: return 182;
        case 4:
        case 5: return 164;
        case scNonBreakingSpace: return 176;
        case scNonBreakingHyphen:
        case scEnDash: return 150;
        case scEmDash: return 151;
        case scOptionalHyphen: return '-';
        case scEnSpace:
        case scEmSpace:
        case scQuarterEmSpace: return 149;
        default: return 0;
    }
}

// An unknown leader gives a blank. Entries 3 and 6 are both underscores, but PaintTab draws just 3
// as an unbroken line; 6 is spaced like the dots.
char LeaderChar(int32_t leader) {
    static const char kLeaders[] = {' ', '.', '-', '_', 't', 'X', '_'};
    return leader >= 0 && leader < int32_t(sizeof kLeaders) ? kLeaders[leader] : ' ';
}

bool MarkShown(const TLinePaintView& view, uint8_t bit) { return view.ShowMarks && (view.MarkTypes & bit) != 0; }

// Automatic and unset colours take the line's own AutoText as it stands; others lose their top
// byte before the colour adjustment.
ColorRef PaintColor(const TLinePaintState& s, uint32_t color) {
    if (color == platform::kAutoColor || color == uint32_t(NotSet)) return s.AutoText;
    return ApplySmartColor(color & 0xFFFFFF);
}

// For marks drawn as shapes; CharMarkColor has its own switch and colour, so the two kinds can
// differ. Both fall back to the text colour.
ColorRef MarkColor(const TLinePaintState& s) { return s.SymbolColorForDrawn ? s.SymbolColorDrawn : s.TextColor; }

ColorRef CharMarkColor(const TLinePaintState& s) { return s.SymbolColorForChars ? s.SymbolColorChars : s.TextColor; }

// The order matters to PaintBreakMark, which treats 2 and above as section breaks. A kind out of
// range reads "Page Break".
const char* BreakLabel(int32_t kind) {
    static const char* const kLabels[] = {"Page Break", "Column Break", "Section Break (Continuous)",
                                          "Section Break (Next Page)", "Section Break (Even Page)",
                                          "Section Break (Odd Page)"};
    return kind >= 0 && kind < 6 ? kLabels[kind] : kLabels[0];
}

// --- Backgrounds --------------------------------------------------------------------

void PaintHighlight(TLinePaintState& s) {
    // Walks the line's bytes with two counters: i in bytes, k in characters, the unit RunRect
    // expects. A run is filled when the colour changes and once more at the end. With three
    // letters, a highlight tag and two letters, fill(3) paints characters 0 to 2 in the starting
    // colour, then fill(5) paints 3 and 4 in the new one.
    TLine& line = *s.Line;
    const TMemory& content = line.Par->Content;
    TCharFormat f;
    // The highlight may have been set on an earlier line, so the first run takes its colour from
    // the format at the line's start.
    FormatTableRecord(line.StartFormat, f);
    uint32_t color = uint32_t(f[caHighlight]);
    int32_t from = 0, k = 0;
    // Paints characters from up to but not including to; RunRect takes the last character itself,
    // hence to - 1. Automatic and unset both mean no highlight.
    auto fill = [&](int32_t to) {
        if (color != platform::kAutoColor && color != uint32_t(NotSet) && to > from)
            s.DC->FillRect(RunRect(s, from, to - 1), platform::SolidBrush(ApplySmartColor(color & 0xFFFFFF)));
    };
    // Both ends are held inside the buffer, so line offsets that reach past the content cannot
    // make the loop read beyond it.
    const int32_t begin = std::clamp(line.StartByte, 0, content.Size);
    const int32_t end = std::clamp(line.StartByte + line.ByteCount, begin, content.Size);
    for (int32_t i = begin; i < end;) {
        const uint8_t* p = content.Data + i;
        // A non-zero byte is one character; a zero byte opens a tag of ParTagSize bytes.
        if (*p != 0) {
            ++k;
            ++i;
            continue;
        }
        // A tag cut off by the line's end is not read; the run so far is still filled after the
        // loop.
        if (i + ParTagSize > end) break;
        const uint8_t kind = TagKindAt(p);
        const int32_t value = TagValueAt(p);
        i += ParTagSize;
        if (kind == caHighlight) {
            fill(k);
            color = uint32_t(value);
            from = k;
        } else if (kind == tkSectionBreak ||
                   (kind == tkSpecialChar && value >= scParagraphEnd && value <= scPageBreak)) {
            // paragraph marks and breaks are never highlighted
            break;
        } else if (IsCharacterKind(kind)) {
            // Tags that stand for a character take up an index of their own. Counting other tags
            // too, or leaving these out, would shift every later highlight against the text.
            ++k;
        }
    }
    // Also reached from the breaks above, where k has not counted the paragraph mark or break, so
    // the fill stops before it.
    fill(k);
}

void PaintFieldShading(TLinePaintState& s) {
    TDoc& doc = *s.Doc;
    // Setting 2 shades whether or not marks are shown, except in print preview; setting 1 shades
    // while marks are shown; any other value shades nothing.
    const bool wanted = s.View.FieldShading == 2 ? !doc.PrintPreview : s.View.FieldShading == 1 && s.View.ShowMarks;
    if (!wanted || doc.FieldTable.empty() || s.Printing) return;
    TLine& line = *s.Line;
    const int32_t par = line.Par->Index;
    const int32_t lineStart = line.Start, lineEnd = line.Start + line.Count;
    const ColorRef color = ApplySmartColor(s.Dimmed ? kGrey : kSilver);
    for (const auto& owned : doc.FieldTable) {
        const TField* field = owned.get();
        if (!field || field->Kind != fkField) continue;
        if (field->Type == kFieldTypeSymbol || field->Type == kFieldTypeHyperlink) continue;
        const TFragment& r = field->Range;
        if (r.Start.Par > par || r.End.Par < par) continue;
        // A field that began in an earlier paragraph or ends in a later one is open on that side.
        // For a field from paragraph 3 to 5 and a line of paragraph 4 with start 20 and count 30,
        // a is 0 and b is 30: the whole line. Limiting to the line before subtracting its start
        // keeps the extreme values from overflowing.
        const int32_t from = r.Start.Par < par ? INT32_MIN : r.Start.Offset;
        const int32_t to = r.End.Par > par ? INT32_MAX : r.End.Offset;
        const int32_t a = std::max(from, lineStart) - lineStart;
        const int32_t b = std::min(to, lineEnd) - lineStart;
        if (a < b) s.DC->FillRect(RunRect(s, a, b - 1), platform::SolidBrush(color));
    }
}

// --- Drawn marks --------------------------------------------------------------------

void PaintTab(TLinePaintState& s, int32_t k, uint8_t tagByte2, int32_t textTop, int32_t ascent) {
    platform::DeviceContext& dc = *s.DC;
    const int32_t left = StateX(s, k), right = StateX(s, k + 1);
    const int32_t width = right - left;
    // One byte packs both: the low four bits are the tab type, the high four the leader. 0x31
    // gives type 1 and leader 3.
    const int32_t type = tagByte2 % 16, leader = tagByte2 / 16;
    // The leader is cut at the tab's ends only: the underscores of a line
    // leader lie below the baseline, outside the ascent.
    const int32_t descent = CurrentFont ? CurrentFont->Metrics.Descent : 0;
    const Rect cell{left, textTop, right, textTop + std::max(1, ascent + descent)};

    // The arrow does not replace the leader; a tab that has both gets both.
    if (MarkShown(s.View, lmTabs) && width > 0) {
        // a 10 x 5 arrow: the shaft, then the head narrowing to its point
        const int32_t ax = left + (width - 10) / 2, ay = textTop + (ascent - 5) / 2;
        const ColorRef c = MarkColor(s);
        FillSolid(dc, ax, ay + 2, 6, 1, c);
        FillSolid(dc, ax + 5, ay, 2, 5, c);
        FillSolid(dc, ax + 7, ay + 1, 2, 3, c);
        FillSolid(dc, ax + 7, ay + 2, 3, 1, c);
    }
    if (leader <= 0 || width <= 0) return;
    const char c = LeaderChar(leader);
    const int32_t w = dc.TextExtent(std::string_view(&c, 1)).cx;
    if (w <= 0) return;
    // Whole leader characters that fit, rounded down; a tab narrower than one gives 0, which draws
    // nothing except for the solid line.
    int32_t n = width / w;
    if (leader == 3) {
        // a solid line: a few more underscores than fit, cut at the tab's end
        n += std::max(1, n / 5);
        // In a tab 100 wide with 7-pixel underscores, 14 fit and 2 are added, making 112 pixels;
        // the clip cuts the excess, so no gap is left at the right end.
        const std::string text(size_t(n), c);
        NoteTextInk(s, textTop, text);
        dc.ExtTextOut(left, textTop, platform::kTextClipped, &cell, text);
        return;
    }
    if (n <= 0) return;
    // The leftover pixels go before the first character, so the leader ends flush with the tab's
    // right edge. At width 100 and 7 per character, 14 characters leave 2 pixels and the row
    // starts 2 in; type 1 halves that to 1.
    int32_t start = width % w;
    if (type == 1) start /= 2;
    const std::string text(size_t(n), c);
    // Fixed advances keep the row exactly n * w wide, which the placement above relies on.
    const std::vector<int32_t> dx(size_t(n), w);
    NoteTextInk(s, textTop, text);
    dc.ExtTextOut(left + start, textTop, platform::kTextClipped, &cell, text, dx.data());
}

void PaintLineBreakMark(TLinePaintState& s, int32_t k, int32_t textTop, int32_t ascent) {
    // The cell's width follows the zoom while the drawn sign stays 11 pixels wide, centred in it:
    // a 22-pixel cell puts the sign 5 pixels in.
    const int32_t cellW = s.Doc->ApplyZoomX(11);
    const int32_t bx = StateX(s, k) + (cellW - 11) / 2, by = textTop + (ascent - 7) / 2;
    const ColorRef c = MarkColor(s);
    platform::DeviceContext& dc = *s.DC;
    FillSolid(dc, bx + 1, by + 4, 9, 1, c);   // the bar
    FillSolid(dc, bx, by + 3, 2, 3, c);       // the head, pointing left
    FillSolid(dc, bx + 2, by + 2, 2, 5, c);
    FillSolid(dc, bx + 9, by, 1, 4, c);       // the stroke up at the right
}

void PaintBreakMark(TLinePaintState& s, int32_t k, int32_t kind, int32_t textTop, int32_t ascent) {
    platform::DeviceContext& dc = *s.DC;
    // The label needs its own font, selected before it is measured because the extent decides its
    // position. The context's earlier font is put back at the end, for whatever is drawn next.
    const platform::FontHandle saved = dc.CurrentFont();
    TCharFormat f = DefaultCharFormat;
    if (FontManager && FontManager->Arial >= 0) f[caFont] = FontManager->Arial;
    f[caSize] = 16;
    if (FontManager) {
        FontManager->SelectFont(f, s.Doc->ZoomedFontHeight(16), DrawingDC());
        if (CurrentFont) dc.SelectFont(CurrentFont->Handle);
    }
    const char* label = BreakLabel(kind);
    const platform::Size ext = dc.TextExtent(label);
    const int32_t left = StateX(s, k);
    // a narrow break still gets room for its label
    const int32_t b = std::max(StateX(s, k + 1) - left, ext.cx + 30);
    // With a cell of 40 and a label of 80, b is 110 and the label starts 15 pixels in, running
    // past the cell's right edge.
    const int32_t labelX = left + (b - ext.cx) / 2;
    const int32_t labelY = textTop + std::max(0, (ascent - ext.cy) / 2);
    const ColorRef c = MarkColor(s);
    if (ext.cx < b - 2) {
        const int32_t y = labelY + ext.cy / 2;
        auto dotted = [&](int32_t x1, int32_t x2, int32_t yy) {
            if (kind == 0)
                DrawDottedLineH(dc, x1, x2, yy, c);
            else
                DrawDottedLineH3(dc, x1, x2, yy, c);
        };
        // Section breaks get two dotted rows two pixels apart, page and column breaks one. The
        // rows stop short of the label on both sides so that the dots do not run through it.
        for (int line = 0; line < (kind >= 2 ? 2 : 1); ++line) {
            const int32_t yy = y + line * 2;
            dotted(left, labelX - 2, yy);
            dotted(labelX + ext.cx + 1, left + b - 1, yy);
        }
    }
    const ColorRef savedColor = dc.SetTextColor(c);
    NoteTextInk(s, labelY, label);
    dc.TextOut(labelX, labelY, label);
    dc.SetTextColor(savedColor);
    dc.SelectFont(saved);
}

void PaintOptionalHyphenMark(TLinePaintState& s, int32_t k, int32_t textTop, int32_t ascent, int32_t descent) {
    const int32_t left = StateX(s, k), width = StateX(s, k + 1) - left;
    const int32_t cx = left + width / 2;
    // The stem leaves two pixels free above and below the text's height: ascent and descent of 16
    // together give 12 rows. On tiny text it is still one row high.
    const int32_t top = textTop + 2, h = std::max(1, ascent + descent - 4);
    const ColorRef c = MarkColor(s);
    platform::DeviceContext& dc = *s.DC;
    FillSolid(dc, cx, top, 1, h, c);
    FillSolid(dc, cx + 1, top - 1, 3, 1, c);
    FillSolid(dc, cx - 3, top + h - 1, 3, 1, c);
}

// --- Misspellings -------------------------------------------------------------------

namespace {
// The recorded spelling problems painting shows for a paragraph; 0 when none are shown.
int32_t ShownProblemCount(const TLinePaintState& s, const TPar& par) {
    // Labels, printing and print preview show no problems. Problems recorded under other
    // dictionaries than the manager's present ones are out of date and count as none; without a
    // manager that test is skipped.
    if (!s.View.MarkMisspellings || s.Printing || s.Doc->PrintPreview || (par.Flags & pfLabel)) return 0;
    const TSpellcheckManager* manager = GetSpellcheckManager();
    if (manager && par.SpellDictionaries != manager->Dictionaries()) return 0;
    return par.ProblemCount();
}
}  // namespace

namespace {
// Null until set. Without the check hook CheckLineSpelling does nothing; without the changed hook
// it still checks but reports no differences.
TLineSpellcheck gLineSpellcheck = nullptr;
TLineMarksChanged gLineMarksChanged = nullptr;

// The paragraph's problems that reach into a line of it.
std::vector<TSpellProblem> ProblemsOn(const TPar& par, const TLine& line) {
    // Holds copies, because CheckLineSpelling compares this list with the paragraph's problems
    // after the check may have changed them.
    std::vector<TSpellProblem> on;
    const int32_t count = par.ProblemCount();
    for (int32_t i = 0; i < count; ++i) {
        const TSpellProblem& p = par.Problem(i);
        // Ends are exclusive: a problem from 5 to 9 does not reach a line starting at 9. Empty
        // ranges never match.
        if (std::max(p.Start, line.Start) < std::min(p.End, line.Start + line.Count)) on.push_back(p);
    }
    return on;
}

bool SameProblem(const TSpellProblem& a, const TSpellProblem& b) {
    return a.Start == b.Start && a.End == b.End && a.Kind == b.Kind;
}
}  // namespace

void SetLineSpellcheck(TLineSpellcheck check) { gLineSpellcheck = check; }
void SetLineMarksChanged(TLineMarksChanged changed) { gLineMarksChanged = changed; }

// Checks the line if needed, then compares its problems before and after. Differences inside the
// clip box are left to the paint in progress; others go to the changed hook so that they can be
// painted again.
void CheckLineSpelling(TLinePaintState& s) {
    if (!gLineSpellcheck || !s.View.MarkMisspellings || s.Printing || s.Doc->PrintPreview || !s.Line->Par) return;
    TPar& par = *s.Line->Par;
    if (par.Flags & pfLabel) return;
    const TLine& line = *s.Line;
    const int32_t index = par.Index;
    // The check is given an index, not the paragraph, so the index has to lead back to this very
    // paragraph.
    if (s.Doc->Par(index) != &par) return;
    // A header's or footer's lines are checked whenever they are painted
    // (the check starts their paragraph afresh): their page fields show
    // each page's own text, which no edit announces.
    if (s.Doc->StoryOf(index) != stHeadersFooters &&
        par.IsSpellChecked(line.Start, std::min(line.Start + line.Count, par.Text.Size)))
        return;
    // Asked before the check, which may alter what counts as shown.
    const bool shown = ShownProblemCount(s, par) > 0;
    std::vector<TSpellProblem> before = ProblemsOn(par, line);
    gLineSpellcheck(*s.Doc, index, line.Start, line.Start + line.Count);
    // The hook is outside code, so the paragraph is looked up once more before its problems are
    // read again.
    if (!gLineMarksChanged || s.Doc->Par(index) != &par) return;
    // Problems kept across an edit were shown as they stood; where the check
    // changed one outside what is painted now, that part is painted again.
    std::vector<TSpellProblem> after = ShownProblemCount(s, par) > 0 ? ProblemsOn(par, line) : std::vector<TSpellProblem>{};
    // Problems that were not shown left nothing on screen to remove, so their going is not
    // reported.
    if (!shown) before.clear();
    // Without a device context the rectangle is empty, so changes on a band of any height count as
    // not painted.
    const Rect clip = s.DC ? s.DC->ClipBox() : Rect{};
    const auto report = [&](const std::vector<TSpellProblem>& these, const std::vector<TSpellProblem>& others) {
        for (const TSpellProblem& p : these) {
            if (std::any_of(others.begin(), others.end(), [&](const TSpellProblem& q) { return SameProblem(p, q); }))
                continue;
            const int32_t a = std::max(p.Start - line.Start, 0), b = std::min(p.End - line.Start, line.Count);
            const bool painted = clip.top <= s.BandTop && clip.bottom >= s.BandTop + s.PaintHeight &&
                                 clip.left <= StateX(s, a) && clip.right >= StateX(s, b);
            if (!painted) gLineMarksChanged(*s.Doc, *s.Line, a, b);
        }
    };
    // The first call finds problems that went, the second those that came. One that shrinks from
    // 4..9 to 4..8 differs in its end and shows up in both, covering the old strokes and the new.
    report(before, after);
    report(after, before);
}

// Applies the same conditions as PaintMisspellings, but without drawing or needing pixel
// positions.
bool ShowsMisspellings(const TLinePaintState& s, const TLine& line) {
    if (!line.Par) return false;
    const TPar& par = *line.Par;
    const int32_t count = ShownProblemCount(s, par);
    for (int32_t i = 0; i < count; ++i) {
        const TSpellProblem& p = par.Problem(i);
        if (std::max(p.Start - line.Start, 0) < std::min(p.End - line.Start, line.Count)) return true;
    }
    return false;
}

namespace {
// The row of a zigzag's middle, from the band's top (its strokes take the
// row above and the one below).
int32_t ZigzagCentre(const TLinePaintState& s) {
    // Clearing the position gives the baseline of text neither raised nor lowered, so the zigzag
    // keeps one height along the line.
    TCharFormat plain = DefaultCharFormat;
    plain[caPosition] = 0;
    return LineBaseline(s, plain) + 2;
}
}  // namespace

int32_t MarksReachBelow(TDoc& doc, TLine& line) {
    if (!line.Par) return 0;
    TLinePaintState s;
    s.Doc = &doc;
    s.Line = &line;
    s.BandTop = 0;
    return std::max(0, ZigzagCentre(s) + 2 - LinePaintHeight(line));
}

// Overhanging text counts whether or not marks are asked for.
bool InkReachesBelow(TDoc& doc, TLine& line, bool marks) {
    return line.Overhangs || (marks && MarksReachBelow(doc, line) > 0);
}

void PaintMisspellings(TLinePaintState& s) {
    TLine& line = *s.Line;
    const TPar& par = *line.Par;
    const int32_t count = ShownProblemCount(s, par);
    if (count <= 0) return;

    const int32_t c = ZigzagCentre(s);
    platform::DeviceContext& dc = *s.DC;
    // Runs backwards, so where two problems overlap the one earlier in the list is painted last
    // and its colour stays.
    for (int32_t i = count - 1; i >= 0; --i) {
        const TSpellProblem& p = par.Problem(i);
        const int32_t a = std::max(p.Start - line.Start, 0);
        const int32_t b = std::min(p.End - line.Start, line.Count);
        if (a >= b) continue;
        const int32_t x1 = StateX(s, a), x2 = StateX(s, b);
        if (x2 <= x1) continue;
        // The zigzag's corners lie on even distances from the band's left
        // edge (above the centre at multiples of 4, below it between), so
        // pieces of neighbouring lines and ranges meet. Set pixel by pixel:
        // the 45-degree strokes are exactly one pixel per column.
        const ColorRef color = ApplySmartColor(uint32_t(p.Kind) & 0xFFFFFF);
        // Set just when a problem has a visible width on this line, so it records that strokes
        // were drawn, not that problems exist.
        line.ShowedMarks = 1;
        for (int32_t x = x1; x < x2; ++x) {
            // The second modulo keeps the remainder between 0 and 3 left of the band's edge too: a
            // distance of -1 gives -1, then 3. Remainder 0 is the upper corner, 2 the lower, 1 and
            // 3 the centre row.
            const int32_t m = (((x - s.BandLeft) % 4) + 4) % 4;
            dc.SetPixel(x, m == 0 ? c - 1 : m == 2 ? c + 1 : c, color);
        }
    }
}

// --- Bar tabs -----------------------------------------------------------------------

bool HasBarTabs(const TPar& par) {
    // Labels have no bar tabs, and a missing manager or table counts as none, matching
    // PaintBarTabs.
    const TTabTable* table = TabManager && !(par.Flags & pfLabel) ? TabManager->Table(par.Format[paTabTable]) : nullptr;
    if (!table) return false;
    const auto& stops = table->Stops();
    return std::any_of(stops.begin(), stops.end(), [](int32_t stop) { return TabType(stop) == ttBar; });
}

void PaintBarTabs(TLinePaintState& s) {
    const TPar& par = *s.Line->Par;
    if ((par.Flags & pfLabel) || !TabManager) return;
    const TTabTable* table = TabManager->Table(par.Format[paTabTable]);
    if (!table) return;
    const TDoc& doc = *s.Doc;
    // At least one pixel, so the bar does not vanish at small zooms.
    const int32_t width = std::max(1, doc.TwipsToPixelsX(20));
    for (int32_t stop : table->Stops()) {
        if (TabType(stop) != ttBar) continue;
        const int32_t x = s.TextLeft + doc.TwipsToPixelsX(TabPosition(stop));
        // Inverting depends on what is already there: a second pass over the same pixels undoes
        // the bar, so a band must get this once per paint, after its background.
        s.DC->InvertRect(Rect{x, s.BandTop, x + width, s.BandTop + s.PaintHeight});
    }
}

// --- Bookmark brackets --------------------------------------------------------------

void PaintParagraphIcons(TLinePaintState& s, int32_t textLeft) {
    const TLine& line = *s.Line;
    const TPar& par = *line.Par;
    if (!s.View.ShowMarks || s.Printing || !line.IsFirstLine() || (par.Flags & pfLabel)) return;
    const TDoc& doc = *s.Doc;
    const int32_t story = doc.StoryOf(par.Index);
    // Notes, headers and footers get no keep-with-next icon, and the page-break icon is limited to
    // the main text; keep-lines shows in any story.
    const bool keepNext = par.Format[paKeepWithNext] == 1 && story != stFootnotes && story != stEndnotes &&
                          story != stHeadersFooters;
    const bool keepLines = par.Format[paKeepLines] == 1;
    const bool breakBefore = par.Format[paPageBreakBefore] == 1 && story == stMain;
    if (!keepNext && !keepLines && !breakBefore) return;
    // 12 by 10 pixels, shrunk with the zoom below 75 %.
    const int32_t w = doc.Zoom < 75 ? std::max(1, 12 * doc.Zoom / 100) : 12;
    const int32_t h = doc.Zoom < 75 ? std::max(1, 10 * doc.Zoom / 100) : 10;
    // Icons are placed from the text outwards: x starts two icon widths left of it and moves
    // further left after each one drawn, so a missing icon leaves no gap.
    int32_t x = textLeft - 2 * w;
    const int32_t y = s.BandTop + doc.ApplyZoom(line.SpaceAbove()) +
                      (doc.ApplyZoom(line.Ascent + line.Descent) - h) / 2;
    const ColorRef c = MarkColor(s);
    struct TBox {
        int8_t l, t, w, h;  // on the 12 x 10 grid
    };
    auto draw = [&](std::initializer_list<TBox> boxes) {
        for (const TBox& b : boxes) {
            const int32_t l = x + b.l * w / 12, t = y + b.t * h / 10;
            // Sizes are differences of scaled edges, so boxes that touch on the grid still touch
            // when shrunk. At half zoom w is 6, and column 4 runs from 2 to 2, which is nothing;
            // the minimum of 1 keeps such thin strokes visible.
            FillSolid(*s.DC, l, t, std::max(1, (b.l + b.w) * w / 12 - b.l * w / 12),
                      std::max(1, (b.t + b.h) * h / 10 - b.t * h / 10), c);
        }
    };
    if (keepNext) {
        // two lines held by a link
        draw({{1, 1, 8, 1}, {1, 8, 8, 1}, {9, 1, 1, 8}, {10, 4, 2, 1}});
        x -= w + 2;
    }
    if (keepLines) {
        // three lines in a bracket
        draw({{1, 0, 1, 10}, {1, 0, 3, 1}, {1, 9, 3, 1}, {4, 2, 7, 1}, {4, 5, 7, 1}, {4, 8, 7, 1}});
        x -= w + 1;
    }
    if (breakBefore) {
        // a dashed break over an arrow down
        draw({{0, 1, 3, 1}, {4, 1, 3, 1}, {8, 1, 3, 1}, {5, 3, 1, 5}, {3, 6, 5, 1}, {4, 7, 3, 1}, {5, 8, 1, 1}});
    }
}

void PaintBookmarkBracket(TLinePaintState& s, int32_t k, bool isStart) {
    const TLine& line = *s.Line;
    const TDoc& doc = *s.Doc;
    TCharFormat plain = DefaultCharFormat;
    // A raised or lowered position would move the baseline, so it is cleared and the bracket
    // stands at the line's plain text height.
    plain[caPosition] = 0;
    const int32_t baseline = LineBaseline(s, plain);
    const int32_t top = baseline - doc.ApplyZoom(line.TextAscent);
    const int32_t bottom = baseline + doc.ApplyZoom(line.Descent);
    // Both arms are two pixels thick; in less than four rows they would overlap and no longer read
    // as a bracket.
    if (bottom - top < 4) return;
    const ColorRef c = s.Dimmed ? ApplySmartColor(kSilver) : s.AutoText;
    const int32_t x = StateX(s, k);
    platform::DeviceContext& dc = *s.DC;
    // "[" stands left of a bookmark's start, "]" right of its end
    const int32_t left = isStart ? x - 5 : x;
    // The upright is on the side away from the bookmarked text. For x = 100 the opening bracket
    // covers 95 to 99 with its bar at 95 and 96, the closing one 100 to 104 with its bar at 103
    // and 104.
    const int32_t bar = isStart ? left : left + 3;
    FillSolid(dc, bar, top, 2, bottom - top, c);
    FillSolid(dc, left, top, 5, 2, c);
    FillSolid(dc, left, bottom - 2, 5, 2, c);
}
