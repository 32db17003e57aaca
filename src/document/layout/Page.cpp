/*
 * Keeps a page's lines, stacks header and footer paragraphs into lines, and paints the page.
 * Paragraphs own their lines; a page holds plain pointers to them in Lines and BodyLines, and the
 * line's Page points back. A header or footer reaches the page in two ways: LayoutHeaderFooter
 * adds its lines to Lines, while PaintHeaderFooter lays it out afresh during Paint. Both go
 * through StackHeaderFooter, which breaks the paragraphs again and drops their former lines, so
 * pointers to those must be removed or the layouts put aside beforehand. Tops and heights are base
 * pixels, zoomed when painted.
 */
#include "document/layout/Page.h"

#include <algorithm>
#include <memory>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/LinePainter.h"
#include "document/layout/PageGuides.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/DeviceContext.h"

TPage::TPage(TDoc* doc, int32_t index) : Doc(doc), Index(index) {}

// A line that has since moved to another page keeps its new back pointer; lines still pointing
// here are cleared so that they don't refer to a destroyed page.
TPage::~TPage() {
    for (TLine* line : Lines)
        if (line && line->Page == this) line->Page = nullptr;
}

// Header and footer lines are passed over because their paragraphs lie in another story and don't
// tell which section the page shows. A page without other lines gives nullptr, and callers then
// fall back on SectionOfPage.
TSection* TPage::FirstSection() const {
    if (!Doc) return nullptr;
    for (TLine* line : Lines)
        if (line && line->Par && Doc->StoryOf(line->Par->Index) != stHeadersFooters)
            return Doc->SectionOf(line->Par->Index);
    return nullptr;
}

TLine* TPage::FirstBodyLine() const {
    for (TLine* line : BodyLines)
        if (line && line->Par) return line;
    return nullptr;
}

TLine* TPage::LastBodyLine() const {
    for (auto it = BodyLines.rbegin(); it != BodyLines.rend(); ++it)
        if (*it && (*it)->Par) return *it;
    return nullptr;
}

// Detaches the lines without destroying them, since their paragraphs own them. The back pointers
// are cleared before the erase, while the lines can still be reached through Lines.
void TPage::RemoveHeaderFooterLines() {
    if (!Doc) return;
    auto isHeaderFooter = [&](TLine* line) {
        return line && line->Par && Doc->StoryOf(line->Par->Index) == stHeadersFooters;
    };
    for (TLine* line : Lines)
        if (isHeaderFooter(line) && line->Page == this) line->Page = nullptr;
    Lines.erase(std::remove_if(Lines.begin(), Lines.end(), isHeaderFooter), Lines.end());
}

void TPage::LayoutHeaderFooter(TField& field) {
    // Must come before StackHeaderFooter: that call resets the paragraphs' lines, and Lines would
    // be left with pointers to dropped ones.
    RemoveHeaderFooterLines();
    if (!Doc) return;
    TSection* section = FirstSection();
    if (!section) section = Doc->SectionOfPage(Index);
    if (!section) return;
    const TSection* pageSection = Doc->PageSectionOfSection(section);
    const int32_t kind = HeaderFooterKindOf(*Doc, field);
    std::vector<TLine*> lines;
    // A field that fills no section's slot (kind -1) is stacked as a header, from the top of the
    // page.
    StackHeaderFooter(*Doc, field, kind < 0 || IsHeaderSlot(kind), pageSection->PageParams, &lines);
    for (TLine* line : lines) {
        line->Page = this;
        // Taken before the push, so the number equals the line's position in Lines.
        line->PageLineIndex = int32_t(Lines.size());
        Lines.push_back(line);
    }
}

// --- Headers and footers ------------------------------------------------------------

int32_t HeaderFooterKindOf(const TDoc& doc, const TField& field) {
    for (const auto& s : doc.Sections)
        for (int32_t k = 0; k < 6; ++k)
            if (s->HeaderFooter[k] == &field) return k;
    return -1;
}

// An empty slot inherits from an earlier section. Order is judged by FirstPar, not by place in
// doc.Sections: with the slot filled in sections starting at paragraphs 0 and 40, a section
// starting at 90 gets the one from 40. Gives nullptr when no earlier section fills the slot.
TField* HeaderFooterOfSection(TDoc& doc, const TSection& section, int32_t kind) {
    if (kind < 0 || kind >= 6) return nullptr;
    if (section.HeaderFooter[kind]) return section.HeaderFooter[kind];
    // the nearest earlier section in text order that fills the slot
    const TSection* best = nullptr;
    for (const auto& s : doc.Sections) {
        if (s.get() == &section || !s->HeaderFooter[kind] || s->FirstPar >= section.FirstPar) continue;
        if (!best || s->FirstPar > best->FirstPar) best = s.get();
    }
    return best ? best->HeaderFooter[kind] : nullptr;
}

namespace {
// List value 0 means no list, so two paragraphs outside lists don't count as sharing one.
bool SameList(const TPar& a, const TPar& b) { return a.Format[paList] != 0 && a.Format[paList] == b.Format[paList]; }

// Space in twips on one side of a paragraph; step is -1 for the neighbour above, +1 for the one
// below. The value -20 asks for computed space: 280, or 0 when suppressed or when the neighbour in
// the same story belongs to the same list. Other values are used as they are, even where
// suppression applies, with negative and unset ones counting as 0.
int32_t HeaderFooterSpacing(const TDoc& doc, const TPar& par, int attribute, int step, bool suppressed) {
    const int32_t v = par.Format[attribute];
    if (v != -20) return v > 0 && v != NotSet ? v : 0;
    if (suppressed) return 0;
    const TPar* other = doc.Par(par.Index + step);
    if (other && doc.StoryOf(other->Index) == doc.StoryOf(par.Index) && SameList(par, *other)) return 0;
    return 280;
}
}  // namespace

// Computed space is suppressed above a header's first paragraph; a footer's first paragraph keeps
// it. HeaderFooterSpaceAfter mirrors this for a footer's last paragraph.
int32_t HeaderFooterSpaceBefore(const TDoc& doc, const TPar& par, bool header, int32_t firstPar) {
    return HeaderFooterSpacing(doc, par, paSpaceBefore, -1, header && par.Index == firstPar);
}

int32_t HeaderFooterSpaceAfter(const TDoc& doc, const TPar& par, bool header, int32_t lastPar) {
    return HeaderFooterSpacing(doc, par, paSpaceAfter, +1, !header && par.Index == lastPar);
}

// The field's stored range is the default, which an installed look-up may replace. The result is
// inclusive and clamped to the document; false means that nothing is left, as in a document
// without paragraphs.
bool FieldParRange(const TDoc& doc, const TField& field, int32_t& firstPar, int32_t& lastPar) {
    TFragment range = field.Range;
    if (const auto lookup = GetDocFieldLookups().FieldRange) lookup(doc, field, range);
    firstPar = std::max(0, range.Start.Par);
    lastPar = std::min(doc.ParCount() - 1, range.End.Par);
    return firstPar <= lastPar;
}

// Invalidates pointers to the paragraph's earlier lines. The right indent narrows the width, an
// unset one counts as 0, and the width never drops below 0. The laid-out flag follows the
// breaker's result, so a failed break doesn't leave a stale flag.
void RelayoutParagraph(TPar& par, int32_t widthTwips) {
    const int32_t indent = par.Format[paRightIndent];
    const int32_t width = std::max(0, widthTwips - (indent == NotSet ? 0 : indent));
    par.Lines.reset();
    par.NormalizeTags();
    if (par.BreakIntoLines(0, width))
        par.Flags |= pfLaidOut;
    else
        par.Flags &= uint8_t(~pfLaidOut);
}

// Breaks the field's paragraphs again and sets the lines' tops in base pixels from the page's top.
// Returns the stacked height without the header or footer distance; `out`, when given, is appended
// to, not cleared.
int32_t StackHeaderFooter(TDoc& doc, TField& field, bool header, const TPageParams& params,
                          std::vector<TLine*>* out) {
    int32_t first = 0, last = -1;
    if (!FieldParRange(doc, field, first, last)) return 0;
    // Headers and footers may take up to 80 percent of the page height: 800 of 1000 base pixels.
    // The product is formed in 64 bits so that it can't overflow.
    const int32_t limit = int32_t(int64_t(doc.TwipsToBasePixels(params.Height)) * 80 / 100);
    const int32_t distance = doc.TwipsToBasePixels(header ? params.HeaderDistance : params.FooterDistance);
    std::vector<TLine*> lines;
    std::vector<int32_t> overlaps;
    int32_t stacked = 0;
    int32_t previousAfter = 0;
    for (int32_t p = first; p <= last; ++p) {
        // only header/footer text is laid out here: a damaged range must not
        // re-break paragraphs whose lines stand on pages
        if (doc.StoryOf(p) != stHeadersFooters) continue;
        TPar& par = *doc.Paragraphs[size_t(p)];
        const int32_t before = HeaderFooterSpaceBefore(doc, par, header, first);
        const int32_t after = HeaderFooterSpaceAfter(doc, par, header, last);
        RelayoutParagraph(par, params.TextWidth);
        if (!par.Lines || par.Lines->empty()) continue;
        // the breaker spaced the paragraph by the body rules; these are ours
        TLine& firstLine = *par.Lines->front();
        TLine& lastLine = *par.Lines->back();
        // Swaps the body spacing for the header's own. In a paragraph of one line, firstLine and
        // lastLine are the same object and both corrections add up on it; the clamp to 0 further
        // down catches a negative result.
        firstLine.Height += doc.TwipsToBasePixels(before) - doc.TwipsToBasePixels(EffectiveSpaceBefore(par));
        lastLine.Height += doc.TwipsToBasePixels(after) - doc.TwipsToBasePixels(EffectiveSpaceAfter(par));
        for (auto& owned : *par.Lines) {
            TLine& line = *owned;
            // A negative column makes Paint keep the page's left margin instead of asking for
            // column geometry.
            line.Column = -1;
            int32_t overlap = 0;
            // Adjoining spaces merge into the larger one. With 280 twips after the previous
            // paragraph and 200 before this one, the overlap is 200, leaving 280 between them
            // instead of 480.
            if (line.Index == 0 && p != first && before > 0)
                overlap = doc.TwipsToBasePixels(std::min(previousAfter, before));
            line.SpaceOverlap = overlap;
            line.Height = std::max(0, line.Height);
            // A line beyond the limit stays in the list with height 0 and adds nothing to the
            // stack, so a later, lower line may still fit.
            if (stacked + line.Height - overlap > limit) {
                line.Height = 0;
                overlap = 0;
                line.SpaceOverlap = 0;
            }
            line.Top = distance + stacked - overlap;
            stacked += line.Height - overlap;
            lines.push_back(&line);
            overlaps.push_back(overlap);
        }
        previousAfter = after;
    }
    // A footer is placed up from the page's bottom, which needs the full stacked height, hence a
    // second pass. With page height 1000, distance 50, and lines of height 20 and 30 where the
    // second overlaps by 10, stacked is 40: the tops become 910 and 920, and the last line ends at
    // 950.
    if (!header) {
        const int32_t pageHeight = doc.TwipsToBasePixels(params.Height);
        int32_t s = stacked;
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i]->Top = pageHeight - distance - s - overlaps[i];
            s -= lines[i]->Height - overlaps[i];
        }
    }
    if (out) out->insert(out->end(), lines.begin(), lines.end());
    return stacked;
}

// --- Painting -------------------------------------------------------------------------

namespace {

// Paints the lines of a header or footer laid out for this page. Lines of
// the header or footer being edited elsewhere keep their own page: their
// layouts are put aside while this page's copy is made and painted.
void PaintHeaderFooter(TPage& page, TField& field, bool header, const TPageParams& params,
                       platform::DeviceContext& dc, int32_t x, int32_t y, const TLineBand& band) {
    TDoc& doc = *page.Doc;
    if (doc.EditedHeaderFooter == &field && doc.EditedHeaderFooterPage == page.Index) return;  // in Lines
    int32_t first = 0, last = -1;
    if (!FieldParRange(doc, field, first, last)) return;
    std::vector<TPar*> savedPars;
    std::vector<std::unique_ptr<TSavedParLayout>> saved;
    // Done when any header or footer is being edited, not just this one. The lines must be
    // detached before StackHeaderFooter resets them, because the page being edited still points to
    // them.
    if (doc.EditedHeaderFooter)
        for (int32_t p = first; p <= last; ++p) {
            if (doc.StoryOf(p) != stHeadersFooters) continue;
            savedPars.push_back(doc.Paragraphs[size_t(p)].get());
            saved.push_back(std::make_unique<TSavedParLayout>());
            savedPars.back()->DetachLayout(*saved.back());
        }
    // One header serves many pages: its page number, section and totals
    // are this page's while it is painted here.
    UpdateHeaderFooterFieldsForPage(doc, field, page.Index, page.FirstSection());
    std::vector<TLine*> lines;
    // Runs after the field update, since line breaking has to measure the text this page will
    // show.
    StackHeaderFooter(doc, field, header, params, &lines);
    const platform::Rect clip = dc.ClipBox();
    for (TLine* line : lines) {
        if (line->Height <= 0) continue;
        const int32_t top = y + doc.ApplyZoom(line->Top);
        if (top >= clip.bottom || top + LinePaintHeight(*line) <= clip.top) continue;
        PaintLine(*line, dc, x, top, band);
    }
    // The header being edited on another page gets that page's numbers
    // back: its saved text and lines return below, and the field table
    // must place its fields in that text.
    const int32_t editedOn = doc.EditedHeaderFooterPage;
    if (doc.EditedHeaderFooter == &field && editedOn >= 0 && editedOn < int32_t(doc.Pages.size()))
        UpdateHeaderFooterFieldsForPage(doc, field, editedOn, doc.Pages[size_t(editedOn)]->FirstSection());
    for (size_t i = 0; i < saved.size(); ++i) savedPars[i]->RestoreLayout(*saved[i]);
}

}  // namespace

// Painting goes from back to front: page background, guides and frames, header and footer, lines,
// then column separators. Output rendering leaves out the background, the clip to the page and the
// visibility tests. A fromParagraph without a line on this page leaves start at 0, so all lines
// are considered.
void TPage::Paint(platform::DeviceContext& dc, int32_t x, int32_t y, int32_t fromParagraph) {
    if (!Doc) return;
    TDoc& doc = *Doc;
    TSection* section = FirstSection();
    if (!section) section = doc.SectionOfPage(Index);
    if (!section) return;
    const TPageParams& params = doc.PageSectionOfSection(section)->PageParams;
    const bool printing = doc.Flag(dfRenderForOutput) != 0;
    const int32_t width = doc.TwipsToPixelsX(PageWidth > 0 ? PageWidth : params.Width);
    const int32_t height = doc.TwipsToPixelsY(PageHeight > 0 ? PageHeight : params.Height);
    int32_t leftTwips = 0, rightTwips = 0, leftPx = 0, rightPx = 0;
    PageSideMargins(doc, params, Index, leftTwips, rightTwips, leftPx, rightPx);

    // Pairs with RestoreDC at the end, which also lifts the page clip; a return in between would
    // leave it in force for the caller.
    const int saved = dc.SaveDC();
    if (!printing) {
        dc.IntersectClipRect(platform::Rect{x, y, x + width, y + height});
        dc.FillRect(platform::Rect{x, y, x + width, y + height},
                    platform::SolidBrush(PagePaletteColor(csPageBackground, 0xFFFFFF)));
    }
    const TPageFrame frame{x, y, width, height, leftPx, rightPx};
    PaintMarginGuides(*this, params, frame, dc);
    PaintHeaderFooterFrames(*this, params, frame, dc);
    const TLineBand pageBand{leftPx, width};
    const bool hideWhiteSpace = Options.View.HideWhiteSpace && doc.ViewMode == vmPrintLayout && !doc.PrintPreview;
    if (!hideWhiteSpace || doc.PrintPreview) {
        if (Header) PaintHeaderFooter(*this, *Header, true, params, dc, x, y, pageBand);
        if (Footer) PaintHeaderFooter(*this, *Footer, false, params, dc, x, y, pageBand);
    }

    // the lines, from the one before fromParagraph's first line
    size_t start = 0;
    if (fromParagraph != PaintAllParagraphs) {
        for (size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i] && Lines[i]->Par && Lines[i]->Par->Index == fromParagraph) {
                start = i > 0 ? i - 1 : 0;
                break;
            }
    }
    const platform::Rect clip = dc.ClipBox();
    for (size_t i = start; i < Lines.size(); ++i) {
        if (!Lines[i] || !Lines[i]->Par) continue;
        TLine& line = *Lines[i];
        TLineBand band = pageBand;
        if (line.Column >= 0) {
            // The line's own section gives the column, as a page can hold several sections with
            // different columns.
            if (TSection* own = doc.SectionOf(line.Par->Index)) {
                TColumnRect r{};
                own->ColumnGeometry(line.Column, r);
                band.TextLeft = leftPx + doc.TwipsToPixelsX(r.X);
            }
        }
        const int32_t top = y + doc.ApplyZoom(line.Top);
        if (!printing) {
            // Skips on rather than ending the loop: Lines isn't sorted by Top, because
            // LayoutHeaderFooter appends header lines after those already there.
            if (top >= clip.bottom) continue;
            const int32_t bottom = top + LinePaintHeight(line);
            if (bottom <= clip.top || !dc.RectVisible(platform::Rect{x, top, x + width, bottom})) continue;
        }
        PaintLine(line, dc, x, top, band);
    }

    // lines between the columns of every section that asks for them
    const platform::ColorRef ink = PagePaletteColor(csAutoText, 0x000000);
    const int32_t thickness = printing ? std::max(1, doc.TwipsToPixelsX(20)) : 1;
    for (const auto& s : doc.Sections) {
        const int32_t columns = std::clamp(s->Format.ColumnCount, 1, MaxSectionColumns);
        if (!s->Format.LineBetween || columns < 2 || doc.ViewMode != vmPrintLayout) continue;
        // The separators span from the highest to the lowest of the section's column lines on this
        // page. Without such a line the start values stay inverted and the section is skipped.
        int32_t bandTop = INT32_MAX, bandBottom = INT32_MIN;
        for (TLine* line : BodyLines) {
            if (!line || !line->Par || line->Column < 0 || line->Column >= columns) continue;
            if (line->Par->Index < s->FirstPar || line->Par->Index > s->LastPar) continue;
            bandTop = std::min(bandTop, line->Top);
            bandBottom = std::max(bandBottom, line->Top + line->Height);
        }
        if (bandTop > bandBottom) continue;
        const platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::Solid, thickness, ink});
        // Every gap of the band has its line, also beside columns the text
        // did not reach (a section that ends early on its page).
        for (int32_t c = 1; c < columns; ++c) {
            TColumnRect previous{};
            s->ColumnGeometry(c - 1, previous);
            // Half the spacing past the previous column's right edge: X 0, width 4000 and spacing
            // 700 give 4350 twips from the text's left edge.
            const int32_t middle = x + leftPx + doc.TwipsToPixelsX(previous.X + previous.Width + previous.Spacing / 2);
            const int32_t lx = middle + thickness / 2;
            dc.MoveTo(lx, y + doc.ApplyZoom(bandTop));
            dc.LineTo(lx, y + doc.ApplyZoom(bandBottom));
        }
        dc.SelectPen(old);
    }
    dc.RestoreDC(saved);
}
