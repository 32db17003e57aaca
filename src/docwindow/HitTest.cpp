#include "docwindow/HitTest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/Words.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"

using platform::Point;
using platform::Rect;

namespace {

bool InHeaderFooterStory(const TDoc& doc, const TLine* line) {
    return line && line->Par && doc.StoryOf(line->Par->Index) == stHeadersFooters;
}

// The page under the point, -1 when none. Continues pagination when the
// point lies below the last page while the layout is not complete.
int32_t PageAt(TDoc& doc, Point p, TDocHitInfo& hit) {
    const bool printLayout = doc.ViewMode == vmPrintLayout;
    const bool draft = doc.ViewMode == vmDraft;
    for (size_t i = 0;; ++i) {
        if (i >= doc.Pages.size()) {
            const size_t before = doc.Pages.size();
            if (before == 0 || p.y < doc.Pages.back()->Rect.bottom || doc.Flag(dfPaginated)) break;
            PaginateForView(doc, Rect{p.x, p.y, p.x + 1, p.y + 1});
            if (doc.Pages.size() <= before) break;
            i = before - 1;  // go on with the new pages
            continue;
        }
        const Rect& r = doc.Pages[i]->Rect;
        if (printLayout && !doc.PrintPreview) {
            // The strip above a page belongs to no page; it is wider above
            // a page at the very top of the view.
            const int32_t strip = !Options.View.HideWhiteSpace && r.top <= 10 ? 10 : 5;
            if (p.x >= r.left && p.x < r.right && p.y >= r.top - strip && p.y <= r.top) {
                hit.OnPageGap = 1;
                return -1;
            }
        }
        // Draft view stacks pages: only the height counts.
        if (r.Contains(Point{draft ? r.left : p.x, p.y})) return int32_t(i);
    }
    if (draft && !doc.Pages.empty()) {
        if (p.y <= doc.Pages.front()->Rect.top) return 0;
        if (p.y >= doc.Pages.back()->Rect.bottom) return int32_t(doc.Pages.size()) - 1;
    }
    return -1;
}

// How far x (page-relative) lies left or right of the line's column, 0 inside.
int32_t ColumnDistance(TDoc& doc, const TPage& page, const TLine& line, int32_t x) {
    const TSection* section = line.Par ? doc.SectionOf(line.Par->Index) : nullptr;
    if (!section) return 0;
    TColumnRect column{};
    section->ColumnGeometry(line.Column, column);
    const int32_t left = LineTextLeftOnPage(doc, page, line), right = left + doc.TwipsToPixelsX(column.Width);
    return x < left ? left - x : x > right ? x - right : 0;
}

// The innermost field of a kind (and type: -1 any, exclude: types left
// out) containing the cell; none when it begins exactly at the cell and
// the pointer is not right of the cell's left edge.
TField* FieldUnderPointer(TDoc& doc, const TDocPos& cell, bool rightOfCellStart, uint8_t kind, int32_t type,
                          std::initializer_list<int32_t> exclude = {}) {
    TField* found = nullptr;
    for (const auto& owned : doc.FieldTable) {
        TField* field = owned.get();
        if (!field || field->Kind != kind) continue;
        if (CompareDocPos(field->Range.Start, cell) > 0) break;  // sorted by start
        if (type >= 0 && field->Type != type) continue;
        if (std::find(exclude.begin(), exclude.end(), int32_t(field->Type)) != exclude.end()) continue;
        if (!DocPosInFragment(cell, field->Range)) continue;
        found = field;
    }
    if (found && CompareDocPos(found->Range.Start, cell) == 0 && !rightOfCellStart) return nullptr;
    return found;
}

bool FieldMatches(const TField& field, uint8_t kind, int32_t type, std::initializer_list<int32_t> exclude) {
    if (field.Kind != kind || (type >= 0 && field.Type != type)) return false;
    return std::find(exclude.begin(), exclude.end(), int32_t(field.Type)) == exclude.end();
}

// With the pointer inside the selection the lists hold every field that
// overlaps the selection, the one under the pointer first; note texts go
// in the order of their references in the text.
void FillFromSelection(TDoc& doc, TDocHitInfo& hit) {
    auto fill = [&](std::vector<TField*>& list, uint8_t kind, int32_t type, std::initializer_list<int32_t> exclude) {
        TField* under = list.empty() ? nullptr : list.front();
        list.clear();
        if (under) list.push_back(under);
        for (const auto& owned : doc.FieldTable) {
            TField* field = owned.get();
            if (!field || field == under || !FieldMatches(*field, kind, type, exclude)) continue;
            for (int32_t f = 0; f < doc.Selection->Count(); ++f)
                if (IntersectFragments(nullptr, field->Range, doc.Selection->Items(f))) {
                    list.push_back(field);
                    break;
                }
        }
    };
    fill(hit.Fields, fkField, -1, {ftToc, ftHyperlink});
    fill(hit.Hyperlinks, fkField, ftHyperlink, {});
    fill(hit.NoteReferences, fkNoteReference, -1, {});
    fill(hit.NoteTexts, fkNoteText, -1, {});
    SortNoteTexts(hit.NoteTexts);
}

void AddAction(TClickAndTypeProposal& c, uint8_t kind, int32_t value, int32_t extra = 0) {
    if (c.Count >= int32_t(std::size(c.Actions))) return;
    c.Actions[c.Count++] = TClickAndTypeAction{kind, value, extra};
}

// How to format empty space so that typing can start at the double-clicked
// point: new paragraphs down to it, then an alignment or first-line indent
// that brings the text there. p is the unclamped page-relative point.
void AnalyseClickAndType(TDoc& doc, TPage& page, TLine& line, Point p, TDocHitInfo& hit) {
    TClickAndTypeProposal& c = hit.ClickAndType;
    c = TClickAndTypeProposal{};
    TPar& par = *line.Par;
    TSection* section = doc.SectionOfPage(hit.Pos.Page);
    if (!Options.Edit.ClickType || doc.ViewMode != vmPrintLayout || !section) return;
    if (hit.Zone != hzBody && hit.Zone != hzAbove && hit.Zone != hzLeftOfLine && hit.Zone != hzRightOfLine &&
        hit.Zone != hzBelow)
        return;
    if (hit.InSelection || par.Format[paList] != 0) return;
    const TPageParams& pp = section->PageParams;
    const int32_t leftMargin = doc.TwipsToPixelsX(page.LeftMargin);
    const int32_t textWidthTwips = pp.Width - pp.LeftMargin - pp.RightMargin;
    const int32_t P = p.x - leftMargin;
    if (P < 0 || P > doc.TwipsToPixelsX(textWidthTwips)) return;
    const int32_t height = page.Rect.bottom - page.Rect.top;
    const int32_t story = doc.StoryOf(par.Index);
    const int32_t top = doc.ApplyZoom(line.Top), bottom = top + doc.ApplyZoom(line.Height);
    if (story == stHeadersFooters) {
        if (p.y < top || p.y >= bottom) return;
    } else if (!Options.View.HideWhiteSpace &&
               (p.y < doc.TwipsToPixelsY(pp.TopMargin) || p.y > height - doc.TwipsToPixelsY(pp.BottomMargin))) {
        return;
    }

    auto px = [&](int32_t hundredths) { return doc.TwipsToPixelsX(HundredthInchToTwips(hundredths)); };
    const int32_t d19 = px(19), d25 = px(25), d50 = px(50);
    const TParFormat& f = par.Format;
    const int32_t alignment = f[paAlignment];
    const bool centredOrRight = alignment == 1 || alignment == 2;
    const int32_t L = doc.TwipsToPixelsX(f[paLeftIndent] + std::min(0, f[paFirstIndent]));
    const int32_t R = doc.TwipsToPixelsX(textWidthTwips - f[paRightIndent]);
    const int32_t C = L + (R - L) / 2;
    const int32_t F = LineDisplayX(line, 0);

    // New paragraphs below the last line of the text or of the page, one
    // line pitch each, as long as they fit above the footer.
    int32_t n = 0;
    const bool lastOfText = par.Index == doc.StoryEnd(stMain) && line.IsLastLine();
    const bool lastOfPage = !page.Lines.empty() && page.Lines.back() == &line && (line.IsLastLine() || line.EndsWithBreak());
    if (story != stHeadersFooters && (lastOfText || lastOfPage) && p.y >= bottom) {
        // An empty line of this format has the pitch of the hit line.
        const int32_t pitch = std::max(1, doc.ApplyZoom(line.Height));
        const int32_t room = height - doc.ApplyZoom(page.FooterExtra) - doc.TwipsToPixelsY(pp.BottomMargin);
        for (int32_t b = bottom; b + pitch <= room;) {
            ++n;
            b += pitch;
            if (p.y < b) break;
        }
        if (n > 0) AddAction(c, 0, n);
    }
    c.Paragraph = par.Index + n;

    bool set = false;
    if (n > 0 || par.Text.Size <= 1) {
        const int32_t fromL = P - L;
        auto farFrom = [&](int32_t a) { return std::abs(P - a) >= d19; };
        if (fromL >= doc.TwipsToPixelsX(540) && fromL <= doc.TwipsToPixelsX(900) &&
            (centredOrRight || f[paFirstIndent] == 0) &&
            (n > 0 || (farFrom(L) && farFrom(R) && (centredOrRight || farFrom(F))))) {
            c.Cursor = 30;
            AddAction(c, 1, centredOrRight ? 0 : alignment);
            AddAction(c, 2, 720);
            set = true;
        } else if (P >= R - d50 && P <= R && alignment != 2 &&
                   (n > 0 || (farFrom(L) && (alignment == 1 || farFrom(F))))) {
            c.Cursor = 32;
            AddAction(c, 1, 2);
            set = true;
        } else if (std::abs(P - C) <= d25 && (n > 0 || (alignment != 1 && farFrom(L) && farFrom(R)))) {
            c.Cursor = 31;
            AddAction(c, 1, 1);
            set = true;
        } else if (L <= P && P <= R - d50 && (n > 0 || farFrom(F))) {
            c.Cursor = 29;
            AddAction(c, 1, centredOrRight ? 0 : alignment);
            if (P - L >= d19) {
                AddAction(c, 4, 0);
                AddAction(c, 5, int32_t(int64_t(P) * 1440 / std::max(1, doc.PixelsPerInchX)), 0);
                AddAction(c, 3, 0);
                if (f[paFirstIndent] < 0) AddAction(c, 3, 1);
            }
            set = true;
        }
    }
    // Text already there: a tab stop and a tab character carry the typing
    // out to the point.
    const bool hasText = par.Text.Size > 1;
    const bool hasTab = hasText && std::memchr(par.Text.Data, '\t', size_t(par.Text.Size)) != nullptr;
    if (!set && hasText && L <= P && P <= R && (!hasTab || doc.Flag(dfClickAndType))) {
        const TTabTable* tabs = TabManager ? TabManager->Table(f[paTabTable]) : nullptr;
        const bool noTabs = !tabs || tabs->Count() == 0;
        const bool oneLine = par.Lines && par.Lines->size() == 1;
        // The line's last character is its paragraph mark or break; the text before it.
        const int32_t lastChar = std::max(0, line.Count - 1);
        const int32_t E = LineDisplayX(line, lastChar);
        const int32_t lastOffset = line.Start + lastChar;
        auto twips = [&](int32_t v) { return int32_t(int64_t(v) * 1440 / std::max(1, doc.PixelsPerInchX)); };
        const int32_t middle = twips(F + (E - F) / 2);
        if ((alignment == 0 || alignment == 3) && (line.IsLastLine() || line.EndsWithBreak()) && P - E >= d19) {
            int32_t lastStop = -1;
            if (tabs)
                for (int32_t k = 0; k < tabs->Count(); ++k) lastStop = std::max(lastStop, TabPosition((*tabs)[k]));
            if (lastStop < twips(E)) {
                int32_t kind = 0, at = P;
                if (P < R - d50) {
                    kind = std::abs(P - C) <= d25 ? 1 : 0;
                } else {
                    kind = 2;
                    at = R;
                }
                c.Cursor = kind == 1 ? 31 : kind == 2 ? 32 : 29;
                AddAction(c, 5, twips(at), kind);
                AddAction(c, 3, lastOffset);
                set = true;
            }
        } else if (alignment == 1 && oneLine && noTabs) {
            const int32_t d12 = px(12);
            if (F - P >= d19) {
                c.Cursor = 29;
                AddAction(c, 1, 0);
                AddAction(c, 5, middle, 1);
                AddAction(c, 3, 0);
                if (P - L < d12) {
                    AddAction(c, 6, 0);
                } else {
                    AddAction(c, 5, twips(P), 0);
                    AddAction(c, 3, 0);
                    AddAction(c, 6, 1);
                }
                set = true;
            } else if (P - E >= d19) {
                AddAction(c, 1, 0);
                AddAction(c, 5, middle, 1);
                AddAction(c, 3, 0);
                if (P < R - d50) {
                    c.Cursor = 29;
                    AddAction(c, 5, twips(P), 0);
                } else {
                    c.Cursor = 32;
                    AddAction(c, 5, twips(R), 2);
                }
                // After the first tab went in at 0, the line's end moved on by one.
                AddAction(c, 3, line.Start + line.Count);
                set = true;
            }
        } else if (alignment == 2 && oneLine && noTabs && F - P >= d19) {
            AddAction(c, 1, 0);
            if (std::abs(P - C) > d25) {
                c.Cursor = 29;
                AddAction(c, 5, twips(R), 2);
                AddAction(c, 3, 0);
                if (P - L < px(12)) {
                    AddAction(c, 6, 0);
                } else {
                    AddAction(c, 5, twips(P), 0);
                    AddAction(c, 3, 0);
                    AddAction(c, 6, 1);
                }
            } else {
                c.Cursor = 31;
                AddAction(c, 5, twips(P), 1);
                AddAction(c, 3, 0);
                AddAction(c, 5, twips(R), 2);
                AddAction(c, 3, 0);
                AddAction(c, 6, 1);
            }
            set = true;
        }
    }
    c.Active = set && c.Count > 0;
}

}  // namespace

TField* LinkFieldUnder(const TDocHitInfo& hit) {
    TField* link = hit.Hyperlinks.empty() ? nullptr : hit.Hyperlinks.front();
    TField* other = !hit.Fields.empty() && hit.Fields.front() && FieldHasHyperlinkSwitch(*hit.Fields.front())
                        ? hit.Fields.front()
                        : nullptr;
    if (link && other) return CompareDocPos(other->Range.Start, link->Range.Start) > 0 ? other : link;
    return link ? link : other;
}

void SortNoteTexts(std::vector<TField*>& notes) {
    auto key = [](const TField* note) {
        return note && note->Reference ? note->Reference->Range.Start : TDocPos{INT32_MAX, INT32_MAX, 0, 0};
    };
    std::stable_sort(notes.begin(), notes.end(),
                     [&](const TField* a, const TField* b) { return CompareDocPos(key(a), key(b)) < 0; });
}

int32_t ResizeHandleAt(const Rect& o, Point p) {
    const int32_t midX = o.left + (o.right - o.left) / 2 - 9, midY = o.top + (o.bottom - o.top) / 2 - 9;
    const Point corners[8] = {{o.left - 6, o.top - 6}, {midX, o.top - 6},      {o.right - 12, o.top - 6},
                              {o.left - 6, midY},      {o.right - 12, midY},   {o.left - 6, o.bottom - 6},
                              {midX, o.bottom - 6},    {o.right - 12, o.bottom - 6}};
    int32_t best = 0, bestDistance = INT32_MAX;
    for (int32_t k = 0; k < 8; ++k) {
        const Rect square{corners[k].x, corners[k].y, corners[k].x + 12, corners[k].y + 12};
        if (!square.Contains(p)) continue;
        const int32_t d = std::abs(p.x - (square.left + 6)) + std::abs(p.y - (square.top + 6));
        if (d <= bestDistance) {
            best = k + 1;
            bestDistance = d;
        }
    }
    return best;
}

void HitTestView(TDoc& doc, Point p, TDocHitInfo& hit) {
    hit = TDocHitInfo{};
    const int32_t pageIndex = PageAt(doc, p, hit);
    hit.Pos.Page = pageIndex;
    if (pageIndex < 0 || doc.Pages[size_t(pageIndex)]->Lines.empty()) return;
    TPage& page = *doc.Pages[size_t(pageIndex)];
    hit.Zone = hzBody;
    const int32_t x0 = p.x - page.Rect.left;
    const int32_t y0 = p.y - page.Rect.top;  // kept for the band tests
    int32_t y = y0;

    // The bands above and below the text, and the header and footer.
    bool inEditedBand = false;
    TSection* section = doc.SectionOfPage(pageIndex);
    if (section && (!Options.View.HideWhiteSpace || doc.PrintPreview)) {
        const TPageParams& pp = section->PageParams;
        const bool printLayout = doc.ViewMode == vmPrintLayout;
        const int32_t height = page.Rect.bottom - page.Rect.top;
        const int32_t topMargin = doc.TwipsToPixelsY(pp.TopMargin);
        const int32_t bottomMargin = doc.TwipsToPixelsY(pp.BottomMargin);
        const int32_t headerDistance = doc.TwipsToPixelsY(pp.HeaderDistance);
        const int32_t footerDistance = doc.TwipsToPixelsY(pp.FooterDistance);
        const int32_t headerExtra = doc.ApplyZoom(page.HeaderExtra), footerExtra = doc.ApplyZoom(page.FooterExtra);
        if (page.Header && y < headerDistance) {
            hit.Zone = hzAbove;
            y = headerDistance + 1;
        } else if (!page.Header && printLayout && y < topMargin) {
            hit.Zone = hzAbove;
            y = topMargin + 1;
        }
        const int32_t textEnd = topMargin + headerExtra + doc.ApplyZoom(page.BodyHeight);
        if (page.Footer && y > height - footerDistance) {
            hit.Zone = hzBelow;
            y = height - footerDistance - 2;
        } else if (!page.Footer && printLayout && y > textEnd) {
            hit.Zone = hzBelow;
            y = textEnd - 2;
        }
        const bool editedHere = doc.EditedHeaderFooter && doc.EditedHeaderFooterPage == pageIndex;
        if (page.Header && y0 >= headerDistance && y0 < topMargin + headerExtra) {
            if (!(editedHere && doc.EditedHeaderFooter == page.Header)) {
                hit.Zone = hzHeader;
                return;
            }
            inEditedBand = true;
        } else if (page.Footer && y0 >= height - bottomMargin - footerExtra && y0 <= height - footerDistance) {
            if (!(editedHere && doc.EditedHeaderFooter == page.Footer)) {
                hit.Zone = hzFooter;
                return;
            }
            inEditedBand = true;
        }
    }

    // The line: the lowest one whose top is at or above the point. The
    // edited header or footer's lines come last in the page's list.
    TLine* line = nullptr;
    const auto& lines = page.Lines;
    if (inEditedBand) {
        for (size_t k = lines.size(); k-- > 0 && InHeaderFooterStory(doc, lines[k]);) {
            line = lines[k];
            if (doc.ApplyZoom(lines[k]->Top) <= y) break;
        }
    }
    if (!line) {
        size_t k = lines.size();
        while (k > 0 && InHeaderFooterStory(doc, lines[k - 1])) --k;
        while (k-- > 0) {
            if (!lines[k] || (doc.ApplyZoom(lines[k]->Top) > y && k > 0)) continue;
            line = lines[k];
            break;
        }
    }
    // Lines in columns side by side: a line of another column at the
    // pointer's height wins when its column lies strictly nearer.
    if (line && line->Par && line->Column >= 0 && !inEditedBand) {
        const TSection* section = doc.SectionOf(line->Par->Index);
        int32_t distance = ColumnDistance(doc, page, *line, x0);
        size_t k = std::find(lines.begin(), lines.end(), line) - lines.begin();
        while (k-- > 0) {
            TLine* other = lines[k];
            if (!other) continue;
            if (!other->Par || doc.SectionOf(other->Par->Index) != section || other->Column < 0) break;
            if (other->Column == line->Column || doc.ApplyZoom(other->Top) > y) continue;
            const int32_t d = ColumnDistance(doc, page, *other, x0);
            if (d < distance) {
                line = other;
                distance = d;
            }
        }
    }
    if (!line || !line->Par) {
        hit.Zone = hzNowhere;
        return;
    }
    // The gap above a note separator belongs to the text above it, when
    // that text runs in the same column.
    TNoteSeparatorSpan separator;
    if (NoteSeparatorSpan(doc, *line, separator)) {
        const int32_t d = y - doc.ApplyZoom(line->Top);
        if (d >= doc.ApplyZoom(separator.Start) && d < doc.ApplyZoom(separator.Rule)) {
            const auto at = std::find(lines.begin(), lines.end(), line);
            if (at != lines.begin() && at != lines.end() && *(at - 1) && (*(at - 1))->Par &&
                (*(at - 1))->Column == line->Column)
                line = *(at - 1);
        }
    }
    hit.Line = line;

    // The position in the line.
    const int32_t top = doc.ApplyZoom(line->Top);
    hit.InLineVertically = top <= y && y <= top + doc.ApplyZoom(line->Height);
    int32_t x = x0 - LineTextLeftOnPage(doc, page, *line);
    hit.X = x;
    const int32_t e = LineDisplayX(*line, line->Count), b = LineDisplayX(*line, 0);
    if (x > e) {
        hit.Zone = hzRightOfLine;
        x = e;
    } else if (x < b) {
        const bool label = line->ShowsListLabel();
        if (x < b - (label ? 5 : 10)) hit.Zone = hzLeftOfLine;
        if (label && line->Par->LabelPar->Lines && !line->Par->LabelPar->Lines->empty()) {
            TLine& labelLine = *(*line->Par->LabelPar->Lines)[0];
            const int32_t width = LineDisplayX(labelLine, labelLine.Count) - LineDisplayX(labelLine, 0);
            hit.OnListLabel = x > b - width;
        }
        x = b;
    } else {
        hit.InLineHorizontally = 1;
    }
    // The separator's room, down to 70 % of the way from its rule to the
    // note's text: on no text, and from the rule down on the separator itself.
    if (NoteSeparatorSpan(doc, *line, separator)) {
        const int32_t d = y - top;
        const int32_t rule = doc.ApplyZoom(separator.Rule);
        const int32_t end = doc.ApplyZoom(separator.Rule + (separator.TextTop - separator.Rule) * 70 / 100);
        if (d >= doc.ApplyZoom(separator.Start) && d < end) {
            hit.Zone = hzNowhere;
            hit.OnNoteSeparator = d >= rule;
            hit.SeparatorLine = line;
            hit.Line = nullptr;
            return;
        }
    }
    int32_t i = 0;
    while (i < line->Count && LineDisplayX(*line, i) < x) ++i;

    const int32_t par = line->Par->Index;
    int32_t cell = line->Start + (i > 0 && LineDisplayX(*line, i) > x ? i - 1 : i);
    // A double-byte character is one place: its trail byte stands for its lead.
    if (InsideDoubleByteChar(doc, par, cell)) --cell;
    hit.CellPos = TDocPos{par, cell, -1, line->Index};

    if (hit.InLineVertically && hit.InLineHorizontally && InSelection(doc, hit.CellPos) &&
        !doc.Flag(dfListItemsSelected) && doc.Selection) {
        // A selection that only begins after this line (its paragraph mark
        // reaches the line's end) is not under the pointer.
        const int32_t lineEnd = line->Start + line->Count;
        bool anyBefore = false;
        for (int32_t f = 0; f < doc.Selection->Count(); ++f) {
            const TDocPos& s = doc.Selection->Items(f).Start;
            if (s.Par != par || s.Offset < lineEnd) anyBefore = true;
        }
        hit.InSelection = anyBefore;
    }

    // The nearest boundary; exactly halfway goes right. The caret never
    // stands after a paragraph mark or a break that ends the line.
    int32_t k = i;
    if (i > 0 && LineDisplayX(*line, i) - x > x - LineDisplayX(*line, i - 1)) k = i - 1;
    // Between the bytes of a double-byte character is where it ends (the
    // lead byte holds its whole width).
    if (InsideDoubleByteChar(doc, par, line->Start + k)) ++k;
    if (line->Count > 0 && (line->IsLastLine() || line->EndsWithBreak())) k = std::min(k, line->Count - 1);
    hit.Pos = TDocPos{par, line->Start + k, pageIndex, line->Index};
    hit.CharPos = hit.Pos;
    hit.CharPos.Offset = i > 0 ? line->Start + i - 1 : line->Start;
    if (InsideDoubleByteChar(doc, par, hit.CharPos.Offset)) --hit.CharPos.Offset;
    if (hit.CharPos.Offset - line->Start < line->Count && line->CharAt(hit.CharPos.Offset - line->Start) == ' ')
        hit.CharPos.Offset = NoCharOffset;

    hit.LinkToken = LinkTokenAt(doc, hit.Pos);
    hit.OnLinkToken = hit.InLineVertically && hit.InLineHorizontally && hit.LinkToken.Length > 0 &&
                      hit.LinkToken.Pos.Offset + hit.LinkToken.Length > hit.Pos.Offset;

    // A picture or object under the point, its rectangle standing on the
    // baseline (raised with its text), and its handles while it is selected.
    const int32_t cellIndex = cell - line->Start;
    if (hit.InLineVertically && hit.InLineHorizontally && cellIndex < line->Count &&
        LineDisplayX(*line, cellIndex) < x && (line->CharAt(cellIndex) == 10 || line->CharAt(cellIndex) == 11)) {
        if (TDocObject* object = ObjectAt(doc, hit.CellPos)) {
            hit.OnObject = 1;
            hit.Object = object;
            int32_t sx = 100, sy = 100;
            object->GetScale(sx, sy);
            TCharFormat format{};
            doc.PushFlag(dfPlainCharFormats);
            CharFormatAt(doc, TDocPos{par, cell + 1, -1, line->Index}, format);
            doc.PopFlag();
            const int32_t baseline =
                doc.ApplyZoom(line->SpaceAbove() + line->Ascent) - doc.TwipsToPixelsY(format[caPosition] * 20);
            const int32_t left = LineDisplayX(*line, cellIndex);
            Rect r{left, baseline - doc.ScaledTwipsToPixelsY(object->Height, sy),
                   left + doc.ScaledTwipsToPixelsX(object->Width, sx), baseline};
            // The pointer in the same line coordinates.
            const Point q{x, y - top};
            if (hit.InSelection && IsObjectSelected(doc) && !object->Fitted) hit.Handle = uint8_t(ResizeHandleAt(r, q));
            const int32_t dx = page.Rect.left + LineTextLeftOnPage(doc, page, *line), dy = page.Rect.top + top;
            hit.ObjectRect = Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        }
    }

    if (hit.InLineVertically && hit.InLineHorizontally) {
        const bool right = cellIndex >= line->Count || LineDisplayX(*line, cellIndex) < x;
        auto add = [&](std::vector<TField*>& list, TField* field) {
            if (field) list.push_back(field);
        };
        add(hit.Fields, FieldUnderPointer(doc, hit.CellPos, right, fkField, -1, {ftToc, ftHyperlink}));
        add(hit.Hyperlinks, FieldUnderPointer(doc, hit.CellPos, right, fkField, ftHyperlink));
        add(hit.Tocs, FieldUnderPointer(doc, hit.CellPos, right, fkField, ftToc));
        add(hit.NoteReferences, FieldUnderPointer(doc, hit.CellPos, right, fkNoteReference, -1));
        add(hit.NoteTexts, FieldUnderPointer(doc, hit.CellPos, right, fkNoteText, -1));
        if (hit.InSelection && HasSelection(doc)) FillFromSelection(doc, hit);
        const TDocPos at = hit.CharPos.Offset != NoCharOffset ? hit.CharPos : hit.CellPos;
        hit.NoteReference = FieldUnderPointer(doc, at, true, fkNoteReference, -1);
        const int32_t story = doc.StoryOf(par);
        if (story == stFootnotes || story == stEndnotes)
            hit.NoteMark = FieldUnderPointer(doc, at, true, fkNoteNumberMark, -1);
    }

    if (line->Column < 0 && !doc.PrintPreview && !doc.IsOutsideEditScope(par))
        AnalyseClickAndType(doc, page, *line, Point{x0, y0}, hit);
}
