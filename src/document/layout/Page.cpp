#include "document/layout/Page.h"

#include <algorithm>

#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/Section.h"

TPage::TPage(TDoc* doc, int32_t index) : Doc(doc), Index(index) {}

TPage::~TPage() {
    for (TLine* line : Lines)
        if (line && line->Page == this) line->Page = nullptr;
}

TSection* TPage::FirstSection() const {
    if (!Doc) return nullptr;
    for (TLine* line : Lines)
        if (line && line->Par && Doc->StoryOf(line->Par->Index) != stHeadersFooters)
            return Doc->SectionOf(line->Par->Index);
    return nullptr;
}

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
    RemoveHeaderFooterLines();
    if (!Doc) return;
    TSection* section = FirstSection();
    if (!section) section = Doc->SectionOfPage(Index);
    if (!section) return;
    const TSection* pageSection = Doc->PageSectionOfSection(section);
    const int32_t kind = HeaderFooterKindOf(*Doc, field);
    std::vector<TLine*> lines;
    StackHeaderFooter(*Doc, field, kind < 0 || IsHeaderSlot(kind), pageSection->PageParams, &lines);
    for (TLine* line : lines) {
        line->Page = this;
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
bool SameList(const TPar& a, const TPar& b) { return a.Format[paList] != 0 && a.Format[paList] == b.Format[paList]; }

int32_t HeaderFooterSpacing(const TDoc& doc, const TPar& par, int attribute, int step, bool suppressed) {
    const int32_t v = par.Format[attribute];
    if (v != -20) return v > 0 && v != NotSet ? v : 0;
    if (suppressed) return 0;
    const TPar* other = doc.Par(par.Index + step);
    if (other && doc.StoryOf(other->Index) == doc.StoryOf(par.Index) && SameList(par, *other)) return 0;
    return 280;
}
}  // namespace

int32_t HeaderFooterSpaceBefore(const TDoc& doc, const TPar& par, bool header, int32_t firstPar) {
    return HeaderFooterSpacing(doc, par, paSpaceBefore, -1, header && par.Index == firstPar);
}

int32_t HeaderFooterSpaceAfter(const TDoc& doc, const TPar& par, bool header, int32_t lastPar) {
    return HeaderFooterSpacing(doc, par, paSpaceAfter, +1, !header && par.Index == lastPar);
}

bool FieldParRange(const TDoc& doc, const TField& field, int32_t& firstPar, int32_t& lastPar) {
    TFragment range = field.Range;
    if (const auto lookup = GetDocFieldLookups().FieldRange) lookup(field, range);
    firstPar = std::max(0, range.Start.Par);
    lastPar = std::min(doc.ParCount() - 1, range.End.Par);
    return firstPar <= lastPar;
}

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

int32_t StackHeaderFooter(TDoc& doc, TField& field, bool header, const TPageParams& params,
                          std::vector<TLine*>* out) {
    int32_t first = 0, last = -1;
    if (!FieldParRange(doc, field, first, last)) return 0;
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
        firstLine.Height += doc.TwipsToBasePixels(before) - doc.TwipsToBasePixels(EffectiveSpaceBefore(par));
        lastLine.Height += doc.TwipsToBasePixels(after) - doc.TwipsToBasePixels(EffectiveSpaceAfter(par));
        for (auto& owned : *par.Lines) {
            TLine& line = *owned;
            line.Column = -1;
            int32_t overlap = 0;
            if (line.Index == 0 && p != first && before > 0)
                overlap = doc.TwipsToBasePixels(std::min(previousAfter, before));
            line.SpaceOverlap = overlap;
            line.Height = std::max(0, line.Height);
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
