#include "document/layout/Pagination.h"

#include <algorithm>
#include <optional>
#include <chrono>
#include <memory>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/storage/Options.h"

namespace {

TPaginationProgress progressSink = nullptr;
TAfterPagination afterPagination = nullptr;

// Space above the first footnote and the first endnote line of a page, for
// the separator line.
constexpr int32_t kNoteSeparator = 18;
// Column balancing shortens the columns in steps of this many base pixels.
constexpr int32_t kBalanceStep = 5;

enum TNoteStory : int32_t { nsFoot = 0, nsEnd = 1 };

// A column page while it is filled: the lines placed in one column of one
// section band, its note areas and the note text still pending after it.
struct TColumn {
    int32_t Column = -1;
    int32_t BandY = 0;   // top of the section band on the page
    int32_t Band = 0;    // index of the band on the page
    std::vector<TLine*> Body;
    std::vector<TLine*> Notes[2];
    int32_t Used = 0;    // body height
    int32_t NoteHeight[2] = {0, 0};
    std::vector<TFragment> Pending[2];
    bool NoteTopSuppressed = false;  // a note paragraph at the top gave up its space before

    bool HasNotes() const { return !Notes[0].empty() || !Notes[1].empty(); }
    int32_t NotesTotal() const { return NoteHeight[0] + NoteHeight[1]; }
    int32_t Total() const { return Used + NotesTotal(); }
};

// A paragraph line's height without what pagination added to it.
void ResetExtras(TLine& line) {
    line.Height -= line.ExtraTop1 + line.ExtraTop2;
    line.ExtraTop1 = 0;
    line.ExtraTop2 = 0;
}

class TPaginator {
public:
    TPaginator(TDoc& doc, int32_t untilPage, int32_t basePageCount)
        : doc_(doc), until_(untilPage), base_(basePageCount) {
        mainEnd_ = doc.StoryParCount[stMain];
        printLayout_ = doc.ViewMode == vmPrintLayout;
        CollectNoteReferences();
        PlanNoteQueues();
    }

    void Run(int32_t fromPage);
    // The walk went past the end of the text with no note text left.
    bool ReachedEnd() const { return reachedEnd_; }

private:
    // --- Set-up ---------------------------------------------------------------------
    void CollectNoteReferences() {
        for (const auto& owned : doc_.FieldTable) {
            TField* f = owned.get();
            if (!f || f->Kind != fkNoteReference || !f->NoteText) continue;
            const int32_t par = f->Range.End.Par;
            if (par < 0 || par >= mainEnd_) continue;
            refs_[par].push_back(f);
            const TFragment& text = f->NoteText->Range;
            for (int32_t p = std::max(text.Start.Par, mainEnd_); p <= text.End.Par && p < doc_.ParCount(); ++p)
                noteRefPar_.emplace(p, par);
            (f->NoteText->NoteKind == nkEndnote ? endnoteRefs_ : footnoteRefs_).push_back(f);
        }
        auto byPosition = [](const TField* a, const TField* b) { return CompareDocPos(a->Range.End, b->Range.End) < 0; };
        for (auto& [par, list] : refs_) std::stable_sort(list.begin(), list.end(), byPosition);
        std::stable_sort(endnoteRefs_.begin(), endnoteRefs_.end(), byPosition);
        std::stable_sort(footnoteRefs_.begin(), footnoteRefs_.end(), byPosition);
        for (size_t i = 0; i < footnoteRefs_.size(); ++i) refOrder_[footnoteRefs_[i]] = i;
        for (size_t i = 0; i < endnoteRefs_.size(); ++i) refOrder_[endnoteRefs_[i]] = i;
    }

    // --- Geometry -------------------------------------------------------------------
    TSection* SectionOfPar(int32_t par) {
        if (mainEnd_ == 0) return doc_.Sections.empty() ? nullptr : doc_.Sections.front().get();
        par = std::clamp(par, 0, mainEnd_ - 1);
        // Asked several times for every paragraph placed, mostly of the
        // one section the page is in; the sections stay as they are while
        // pages are laid out.
        if (lastSection_ && par >= lastSection_->FirstPar && par <= lastSection_->LastPar) return lastSection_;
        TSection* s = doc_.SectionOf(par);
        if (s && par >= s->FirstPar && par <= s->LastPar) lastSection_ = s;
        return s;
    }
    TSection* PageSection(int32_t par) {
        TSection* s = SectionOfPar(par);
        return s ? const_cast<TSection*>(doc_.PageSectionOfSection(s)) : nullptr;
    }
    int32_t TopOfText() const { return printLayout_ ? params_->TopMarginPx : 0; }
    int32_t TextHeight() const { return params_->TextHeightPx; }

    // --- Pages ------------------------------------------------------------------------
    void SetPageSection() {
        int32_t par = par_;
        if (!columns_.empty() && !columns_.front().Body.empty()) par = columns_.front().Body.front()->Par->Index;
        TSection* s = PageSection(par);
        static TPageParams fallback = [] {
            TPageParams p;
            SetDefaultPageParams(p);
            return p;
        }();
        params_ = s ? &s->PageParams : &fallback;
        pageSection_ = s;
    }

    void StartPage() {
        columns_.clear();
        held_.clear();
        header_ = footer_ = nullptr;
        headerExtra_ = footerExtra_ = 0;
        bands_ = 0;
        if (!printLayout_ || doc_.Flag(dfRenderOnly)) return;
        const int32_t firstPar = std::min(par_, std::max(0, mainEnd_ - 1));
        TSection* section = SectionOfPar(firstPar);
        if (!section) return;
        const TPageParams& own = section->PageParams;
        int32_t headerKind = hfHeader, footerKind = hfFooter;
        if (own.DifferentFirstPage && firstPar == section->FirstPar && line_ == 0 && par_ < mainEnd_) {
            headerKind = hfFirstHeader;
            footerKind = hfFirstFooter;
        } else if (own.DifferentOddEven && doc_.Pages.size() % 2 == 1) {
            headerKind = hfEvenHeader;
            footerKind = hfEvenFooter;
        }
        // Each page's header and footer show that page's number, section and totals.
        const int32_t page = int32_t(doc_.Pages.size());
        if ((header_ = HeaderFooterOfSection(doc_, *section, headerKind))) {
            UpdateHeaderFooterFieldsForPage(doc_, *header_, page, section);
            const int32_t stacked = StackHeaderFooter(doc_, *header_, true, *params_, nullptr);
            headerExtra_ = std::max(0, doc_.TwipsToBasePixels(params_->HeaderDistance) + stacked - params_->TopMarginPx);
        }
        if ((footer_ = HeaderFooterOfSection(doc_, *section, footerKind))) {
            UpdateHeaderFooterFieldsForPage(doc_, *footer_, page, section);
            const int32_t stacked = StackHeaderFooter(doc_, *footer_, false, *params_, nullptr);
            footerExtra_ =
                std::max(0, doc_.TwipsToBasePixels(params_->FooterDistance) + stacked - params_->BottomMarginPx);
        }
    }

    void ClosePage();
    void ShowProgress();

    // --- Filling ----------------------------------------------------------------------
    int32_t FitSection(int32_t y, int32_t height, int32_t& usedHeight);
    int32_t FillColumns(const TSection& section, int32_t y, int32_t height);
    int32_t FillColumn(TColumn& col, const TSection& section, int32_t width, int32_t height);
    int32_t PlaceParagraph(TColumn& col, TPar& par, int32_t width, int32_t height);
    int32_t PlaceLines(TColumn& col, TPar& par, int32_t first, int32_t maxCount, int32_t width, int32_t height,
                       bool& forced);
    bool PlaceNewNotes(TColumn& col, const std::vector<TField*>& refs, int32_t refBottom, int32_t width,
                       int32_t height, bool mustPlace);
    void PlaceContinuedNotes(TColumn& col, int32_t story, int32_t width, int32_t height);
    void PrepareParagraph(TPar& par, int32_t width);
    void PrepareNoteParagraph(TPar& par, int32_t width) { PrepareParagraph(par, width); }
    std::vector<TLine*> NoteLines(const TFragment& range, int32_t width);
    void QueueNotesAfter(TColumn& col, int32_t par);
    void PlanNoteQueues();
    bool NumberNotesInLine(const TLine& line, const std::vector<TField*>& refs);
    const TLine* RefLine(const TField& ref);

    // The paragraph ends its section with a break (the text's last one does not).
    bool EndsSection(int32_t par) {
        if (par < 0 || par >= mainEnd_ - 1) return false;
        const TSection* s = SectionOfPar(par);
        return s && s->LastPar == par;
    }
    bool PageHasContent() const {
        for (const TColumn& c : columns_)
            if (!c.Body.empty() || c.HasNotes()) return true;
        return false;
    }
    bool ColumnHasLines(const TColumn& col) const { return !col.Body.empty() || col.BandY > 0; }
    // Whether a note line gets the separator space above it: the first note
    // line of its kind on the page; in Draft view, where the notes follow
    // the text as one run, only the first line of the note story.
    bool SeparatorAbove(const TColumn& col, int32_t story, const TLine& line) const {
        if (printLayout_) return col.Notes[story].empty();
        return line.Index == 0 && line.Par->Index == doc_.StoryStart(story == nsFoot ? stFootnotes : stEndnotes);
    }
    // The section a note line belongs to: that of its reference.
    TSection* NoteSection(const TLine& line) {
        const auto it = noteRefPar_.find(line.Par->Index);
        return it != noteRefPar_.end() ? SectionOfPar(it->second) : doc_.SectionOf(line.Par->Index);
    }
    // Whether the page so far (its earlier column pages and `col`) holds
    // note lines of `story` that belong to a section other than `section`.
    bool NotesOfAnotherSection(const TColumn& col, int32_t story, const TSection* section) {
        auto other = [&](const TColumn& c) {
            return !c.Notes[story].empty() && NoteSection(*c.Notes[story].front()) != section;
        };
        for (const TColumn& c : columns_)
            if (other(c)) return true;
        return other(col);
    }
    bool AnythingPending() const { return !pending_[0].empty() || !pending_[1].empty(); }

    TDoc& doc_;
    int32_t until_;
    int32_t base_;
    int32_t mainEnd_ = 0;
    bool printLayout_ = true;
    bool showProgress_ = false;
    std::unordered_map<int32_t, std::vector<TField*>> refs_;  // note references by paragraph
    std::unordered_map<const TField*, size_t> refOrder_;  // position in footnoteRefs_ or endnoteRefs_
    std::unordered_map<int32_t, int32_t> noteRefPar_;  // note text paragraph -> its reference's paragraph
    std::vector<TField*> footnoteRefs_;
    std::vector<TField*> endnoteRefs_;
    // note texts queued once a paragraph is placed: endnotes after their
    // section or the text, in Draft view every note after the text
    std::unordered_map<int32_t, std::vector<TField*>> queueAt_;

    bool reachedEnd_ = false;
    // The paragraphs with lines in the columns of the page being built: a
    // page's few, looked through rather than hashed.
    std::vector<const TPar*> held_;
    bool Held(const TPar* par) const { return std::find(held_.begin(), held_.end(), par) != held_.end(); }
    void Hold(const TPar* par) {
        if (!Held(par)) held_.push_back(par);
    }
    TSection* lastSection_ = nullptr;
    // where the walk stands
    int32_t par_ = 0;
    int32_t line_ = 0;
    std::vector<TFragment> pending_[2];
    bool columnBreakSeen_ = false;
    bool pageBreakSeen_ = false;
    // A note paragraph opening an empty page gives up its space before; off
    // for one column laid out again because body text came above the notes.
    bool noteTopSuppression_ = true;

    // the page being built
    std::vector<TColumn> columns_;
    int32_t bands_ = 0;
    const TPageParams* params_ = nullptr;
    TSection* pageSection_ = nullptr;
    TField* header_ = nullptr;
    TField* footer_ = nullptr;
    int32_t headerExtra_ = 0;
    int32_t footerExtra_ = 0;
};

// --- Paragraph preparation ----------------------------------------------------------------

void TPaginator::PrepareParagraph(TPar& par, int32_t width) {
    // Lines already on a kept page, or held by a column of the page being
    // built, must stay as they are: those pages point at them.
    if (par.Lines && !par.Lines->empty() && (par.Lines->front()->Page || Held(&par))) return;
    const bool laidOut = (par.Flags & pfLaidOut) && par.Lines && !par.Lines->empty();
    if (laidOut) {
        const int32_t indent = par.Format[paRightIndent] == NotSet ? 0 : par.Format[paRightIndent];
        const int32_t avail = ToMeasureScaleX(doc_, doc_.TwipsToBasePixels(std::max(0, width - indent)));
        if (par.Lines->front()->AvailWidth == avail) return;
    }
    RelayoutParagraph(par, width);
}

// --- Notes ------------------------------------------------------------------------------------

std::vector<TLine*> TPaginator::NoteLines(const TFragment& range, int32_t width) {
    std::vector<TLine*> lines;
    const int32_t first = std::max(range.Start.Par, 0);
    int32_t last = std::min(range.End.Par, doc_.ParCount() - 1);
    if (last > first && range.End.Offset <= 0) --last;
    for (int32_t p = first; p <= last; ++p) {
        // a note range that strays out of the note stories is damaged: its
        // paragraphs may stand on pages already
        const int32_t story = doc_.StoryOf(p);
        if (story != stFootnotes && story != stEndnotes) continue;
        TPar& par = *doc_.Paragraphs[size_t(p)];
        PrepareNoteParagraph(par, width);
        if (!par.Lines) continue;
        for (auto& line : *par.Lines) {
            if (p == first && line->Start + line->Count <= range.Start.Offset && !line->IsLastLine()) continue;
            lines.push_back(line.get());
        }
    }
    return lines;
}

// The range of a note's text that is still to place from `line` on.
TFragment RestOfNote(const TFragment& range, const TLine& line) {
    TFragment rest = range;
    rest.Start.Par = line.Par->Index;
    rest.Start.Offset = line.Start;
    return rest;
}

TFragment NoteRange(const TField& ref) {
    const TField& text = *ref.NoteText;
    return text.Range;
}

// Appends a note line to the column's note area of `story`.
void AddNoteLine(TColumn& col, int32_t story, TLine& line, int32_t overlap, bool separator) {
    ResetExtras(line);
    if (separator) {
        line.ExtraTop1 = kNoteSeparator;
        line.Height += kNoteSeparator;
    }
    line.Column = col.Column;
    line.SpaceOverlap = overlap;
    col.Notes[story].push_back(&line);
    col.NoteHeight[story] += line.Height - overlap;
}

// The space a note paragraph's first line gives up to the note before it.
int32_t NoteOverlap(TDoc& doc, const TColumn& col, int32_t story, const TLine& line) {
    if (line.Index != 0 || col.Notes[story].empty()) return 0;
    const int32_t before = EffectiveSpaceBefore(*line.Par);
    if (before <= 0) return 0;
    const TLine& previous = *col.Notes[story].back();
    if (previous.Par == line.Par) return 0;
    return doc.TwipsToBasePixels(std::min(EffectiveSpaceAfter(*previous.Par), before));
}

// Height a note line will take when added to the column.
int32_t NoteLineHeight(const TLine& line, bool separator) {
    const int32_t plain = line.Height - line.ExtraTop1 - line.ExtraTop2;
    return plain + (separator ? kNoteSeparator : 0);
}

void TPaginator::PlaceContinuedNotes(TColumn& col, int32_t story, int32_t width, int32_t height) {
    std::vector<TFragment>& pending = col.Pending[story];
    while (!pending.empty()) {
        const TFragment range = pending.front();
        std::vector<TLine*> lines = NoteLines(range, width);
        size_t placed = 0;
        for (TLine* line : lines) {
            const bool empty = col.Body.empty() && !col.HasNotes() && col.BandY == 0;
            int32_t overlap = NoteOverlap(doc_, col, story, *line);
            if (empty && printLayout_ && line->Index == 0) {
                const int32_t before = doc_.TwipsToBasePixels(EffectiveSpaceBefore(*line->Par));
                if (before > 0 && noteTopSuppression_) {
                    overlap = before;
                    col.NoteTopSuppressed = true;
                } else if (before > 0) {
                    noteTopSuppression_ = true;
                }
            }
            const bool separator = SeparatorAbove(col, story, *line);
            const int32_t h = NoteLineHeight(*line, separator) - overlap;
            if (!empty && col.Total() + h > height) break;
            AddNoteLine(col, story, *line, overlap, separator);
            Hold(line->Par);
            ++placed;
        }
        if (placed == lines.size()) {
            pending.erase(pending.begin());
            continue;
        }
        if (placed > 0) pending.front() = RestOfNote(range, *lines[placed]);
        return;  // the column is full of note text
    }
}

bool TPaginator::PlaceNewNotes(TColumn& col, const std::vector<TField*>& refs, int32_t refHeight, int32_t width,
                               int32_t height, bool mustPlace) {
    for (size_t r = 0; r < refs.size(); ++r) {
        const TFragment range = NoteRange(*refs[r]);
        if (!col.Pending[nsFoot].empty()) {
            // older note text waits: this one follows it
            col.Pending[nsFoot].push_back(range);
            continue;
        }
        std::vector<TLine*> lines = NoteLines(range, width);
        // how many lines fit below the reference line
        size_t fit = 0;
        int32_t sum = 0;
        {
            TColumn probe;
            probe.Notes[nsFoot] = col.Notes[nsFoot];
            for (TLine* line : lines) {
                const int32_t overlap = NoteOverlap(doc_, probe, nsFoot, *line);
                const int32_t h = NoteLineHeight(*line, SeparatorAbove(probe, nsFoot, *line)) - overlap;
                if (col.Used + refHeight + col.NotesTotal() + sum + h > height) break;
                sum += h;
                probe.Notes[nsFoot].push_back(line);
                ++fit;
            }
        }
        if (fit < lines.size()) {
            // a note is split only where its own paragraph allows it
            const TPar* splitPar = lines[fit]->Par;
            const bool keepLines = splitPar->Format[paKeepLines] != 0;
            const bool widow = splitPar->Format[paWidowControl] != 0;
            const size_t remaining = lines.size() - fit;
            if (widow && remaining == 1 && fit >= 3) --fit;
            const bool acceptable = fit > 0 && !keepLines && (!widow || (fit >= 2 && lines.size() - fit >= 2));
            if (!acceptable) {
                if (!mustPlace) return false;
                // the reference line stands alone at the top of a column:
                // its note continues on the next page rather than never
                fit = std::min(fit, lines.size());
            }
        }
        for (size_t i = 0; i < fit; ++i)
            AddNoteLine(col, nsFoot, *lines[i], NoteOverlap(doc_, col, nsFoot, *lines[i]),
                        SeparatorAbove(col, nsFoot, *lines[i]));
        for (size_t i = 0; i < fit; ++i) Hold(lines[i]->Par);
        if (fit < lines.size()) col.Pending[nsFoot].push_back(RestOfNote(range, *lines[fit]));
    }
    return true;
}

void TPaginator::PlanNoteQueues() {
    if (mainEnd_ == 0) return;
    const int32_t end = mainEnd_ - 1;
    if (!printLayout_) {
        for (TField* f : footnoteRefs_) queueAt_[end].push_back(f);
        for (TField* f : endnoteRefs_) queueAt_[end].push_back(f);
        return;
    }
    // The last section decides whether endnotes wait for the end of the
    // text. Otherwise a section that places them at its end collects its
    // own and those of the sections just before it that suppress theirs.
    const TSection* last = SectionOfPar(end);
    const bool atDocumentEnd = !last || last->EndnoteOptions.Position == EndnotesAtDocumentEnd;
    for (TField* f : endnoteRefs_) {
        int32_t at = end;
        if (!atDocumentEnd) {
            size_t steps = 0;
            for (const TSection* s = SectionOfPar(f->Range.End.Par); s && steps++ < doc_.Sections.size();
                 s = SectionOfPar(s->LastPar + 1)) {
                if (s->LastPar >= end) break;
                if (s->PageParams.SuppressEndnotes) continue;
                if (s->EndnoteOptions.Position == 0) at = s->LastPar;
                break;
            }
        }
        queueAt_[at].push_back(f);
    }
}

void TPaginator::QueueNotesAfter(TColumn& col, int32_t par) {
    const auto it = queueAt_.find(par);
    if (it == queueAt_.end()) return;
    for (TField* f : it->second)
        col.Pending[f->NoteText->NoteKind == nkEndnote ? nsEnd : nsFoot].push_back(NoteRange(*f));
}

// --- Note numbers ------------------------------------------------------------------------------

// The reference's end mark is the character before its range end.
bool RefInLine(const TField& ref, const TLine& line) {
    int32_t at = std::max(ref.Range.End.Offset - 1, 0);
    if (ref.Range.Start.Par == ref.Range.End.Par) at = std::max(at, ref.Range.Start.Offset);
    return line.Par && ref.Range.End.Par == line.Par->Index && at >= line.Start && at < line.Start + line.Count;
}

const TLine* TPaginator::RefLine(const TField& ref) {
    const TPar* par = doc_.Par(ref.Range.End.Par);
    if (!par || !par->Lines) return nullptr;
    for (const auto& line : *par->Lines)
        if (RefInLine(ref, *line)) return line.get();
    return nullptr;
}

// Numbers the automatically numbered notes referenced in the line: one
// more than the reference before, or the start number where the section's
// numbering restarts (each section, or for footnotes each page). True when
// a number text changed.
bool TPaginator::NumberNotesInLine(const TLine& line, const std::vector<TField*>& refs) {
    bool changed = false;
    for (TField* ref : refs) {
        if (!ref->AutoNumber || !RefInLine(*ref, line)) continue;
        const bool endnote = ref->NoteText->NoteKind == nkEndnote;
        const std::vector<TField*>& order = endnote ? endnoteRefs_ : footnoteRefs_;
        const TField* previous = nullptr;
        for (size_t i = refOrder_[ref]; i-- > 0;)
            if (order[i]->AutoNumber) {
                previous = order[i];
                break;
            }
        TSection* section = SectionOfPar(ref->Range.End.Par);
        if (!section) continue;
        const TNoteOptions& options = endnote ? section->EndnoteOptions : section->FootnoteOptions;
        int32_t number = options.StartAt;
        if (previous) {
            number = previous->Number + 1;
            if (printLayout_ && options.Restart == 1 && SectionOfPar(previous->Range.End.Par) != section)
                number = options.StartAt;
            // a reference line with a page stands on a page already closed
            if (!endnote && options.Restart == 2) {
                const TLine* at = RefLine(*previous);
                if (at && at->Page) number = options.StartAt;
            }
        }
        if (!SetNoteNumber(*ref, *section, number)) continue;
        changed = true;
        // the note text shows the number too: lay it out again unless it stands on a page
        int32_t first = 0, last = -1;
        if (FieldParRange(doc_, *ref->NoteText, first, last)) {
            TPar& text = *doc_.Paragraphs[size_t(first)];
            const int32_t story = doc_.StoryOf(first);
            if ((story == stFootnotes || story == stEndnotes) && !(text.Lines && !text.Lines->empty() && text.Lines->front()->Page))
                text.Flags &= uint8_t(~pfLaidOut);
        }
    }
    return changed;
}

// --- Lines -----------------------------------------------------------------------------------

int32_t TPaginator::PlaceLines(TColumn& col, TPar& par, int32_t first, int32_t maxCount, int32_t width,
                               int32_t height, bool& forced) {
    forced = false;
    TLineList& lines = *par.Lines;
    int32_t placed = 0;
    const auto refsIt = refs_.find(par.Index);
    for (int32_t k = first; k < int32_t(lines.size()) && placed < maxCount; ++k) {
        // note numbers follow the reference before; a changed number text
        // changes the line, which is then broken again from here
        if (refsIt != refs_.end()) {
            for (int guard = 0; guard < 8 && NumberNotesInLine(*lines[size_t(k)], refsIt->second); ++guard)
                par.BreakIntoLines(k, std::max(0, width - (par.Format[paRightIndent] == NotSet ? 0 : par.Format[paRightIndent])));
            if (k >= int32_t(lines.size())) break;
        }
        TLine& line = *lines[size_t(k)];
        if (line.HasFittedObject && k != first && ColumnHasLines(col)) break;
        int32_t overlap = 0;
        if (k == 0) {
            const bool top = col.Used == 0 && col.BandY == 0 && col.Body.empty();
            const TPar* prev = doc_.Par(par.Index - 1);
            const bool prevBreak = prev && prev->Lines && !prev->Lines->empty() &&
                                   prev->Lines->back()->EndsWithPageOrColumnBreak() &&
                                   doc_.StoryOf(prev->Index) == stMain;
            // The text's first paragraph keeps its space before, as one
            // after a break does; only a page the text flowed onto drops it.
            const bool textStart = par.Index == doc_.StoryStart(stMain);
            if (top && printLayout_) {
                if (!par.Format[paPageBreakBefore] && !prevBreak && !textStart) overlap = line.SpaceAbove();
            } else if (!col.Body.empty() && col.Body.back()->Par == prev && prev) {
                const int32_t before = EffectiveSpaceBefore(par);
                if (before > 0 && SectionOfPar(prev->Index) == SectionOfPar(par.Index))
                    overlap = doc_.TwipsToBasePixels(std::min(EffectiveSpaceAfter(*prev), before));
            }
        }
        const int32_t counted = (col.HasNotes() ? line.Height : line.TextBottom()) - overlap;
        bool fits = col.Used + col.NotesTotal() + counted <= height;
        const bool mustPlace = col.Body.empty() && col.BandY == 0 && !col.HasNotes();
        if (!fits && (mustPlace || (line.IsBreakOnly() && !col.HasNotes()))) fits = true;
        if (!fits) break;
        // footnotes referenced in the line go on the same page
        if (printLayout_ && refsIt != refs_.end()) {
            std::vector<TField*> here;
            for (TField* f : refsIt->second)
                if (f->NoteText->NoteKind == nkFootnote && RefInLine(*f, line)) here.push_back(f);
            if (!here.empty()) {
                const TColumn saved = col;
                if (!PlaceNewNotes(col, here, counted, width, height, mustPlace)) {
                    col = saved;
                    break;
                }
            }
        }
        line.Column = col.Column;
        line.SpaceOverlap = overlap;
        line.Top = TopOfText() + headerExtra_ + col.BandY + col.Used - overlap;
        col.Used += line.Height - overlap;
        col.Body.push_back(&line);
        ++placed;
        if (line.EndsWithPageOrColumnBreak() && k < int32_t(lines.size()) - 1) {
            forced = true;
            break;
        }
        if (line.EndsWithPageOrColumnBreak()) forced = true;
        if (line.HasFittedObject) break;  // nothing follows an object scaled to the page
    }
    if (placed > 0) Hold(&par);
    return placed;
}

// 0 nothing placed, 2 placed partly, 3 placed completely.
int32_t TPaginator::PlaceParagraph(TColumn& col, TPar& par, int32_t width, int32_t height) {
    if (!par.Lines || par.Lines->empty()) return 3;  // nothing to show
    const int32_t first = std::clamp(line_, 0, int32_t(par.Lines->size()));
    const int32_t total = int32_t(par.Lines->size());
    if (first >= total) return 3;
    if (printLayout_ && first == 0 && par.Format[paPageBreakBefore] &&
        (PageHasContent() || !col.Body.empty() || col.HasNotes()))
        return 0;
    // The notes of another section keep the rest of the page to
    // themselves: its text would run into them.
    if (!pageBreakSeen_)
        for (int32_t story : {int32_t(nsFoot), int32_t(nsEnd)})
            if (NotesOfAnotherSection(col, story, SectionOfPar(par.Index))) return 0;
    // Try all lines; the keep and widow rules then decide how many are
    // placed for real, with the notes that come with them. A paragraph
    // without note references only adds body lines, which are taken back
    // from the column itself; otherwise the lines are tried on a copy.
    const bool hasLines = ColumnHasLines(col);
    const bool plain = refs_.find(par.Index) == refs_.end();
    const size_t bodyBefore = col.Body.size();
    const int32_t usedBefore = col.Used;
    std::optional<TColumn> trial;
    if (!plain) trial = col;
    bool forced = false;
    const int32_t fitted = PlaceLines(plain ? col : *trial, par, first, total, width, height, forced);
    const int32_t remaining = total - first;
    int32_t take = fitted;
    if (fitted < remaining && !forced) {
        if (par.Format[paKeepLines] && first == 0 && hasLines) take = 0;
        if (take > 0 && par.Format[paWidowControl]) {
            if (first == 0 && fitted == 1 && hasLines) {
                take = 0;
            } else if (remaining - fitted == 1) {
                if (first == 0 && total == 3 && fitted == 2 && hasLines)
                    take = 0;
                else if (fitted >= 3)
                    take = fitted - 1;
            }
        }
    }
    if (take == fitted) {
        if (!plain) col = std::move(*trial);
    } else {
        if (plain) {
            col.Body.resize(bodyBefore);
            col.Used = usedBefore;
        }
        if (take > 0) PlaceLines(col, par, first, take, width, height, forced);
    }
    if (take == 0) return 0;
    line_ = first + take;
    return line_ >= total ? 3 : 2;
}

// --- Columns ----------------------------------------------------------------------------------

// 0 column full, 1 section ended, 4 past the text with nothing pending.
int32_t TPaginator::FillColumn(TColumn& col, const TSection& section, int32_t width, int32_t height) {
    const TColumn initial = col;
    const int32_t startPar = par_, startLine = line_;
    for (int32_t s : {int32_t(nsFoot), int32_t(nsEnd)}) {
        if (s == nsEnd && !col.Pending[nsFoot].empty()) break;
        PlaceContinuedNotes(col, s, width, height);
    }
    if (!col.Pending[nsFoot].empty() || !col.Pending[nsEnd].empty()) return 0;
    if (par_ >= mainEnd_) return 4;

    // the keep-with-next chain: where it starts and the column as it was
    bool chain = false;
    int32_t chainPar = 0;
    TColumn chainColumn;
    bool chainAtTop = false;
    auto breakChain = [&]() {
        col = std::move(chainColumn);
        par_ = chainPar;
        line_ = 0;
        chain = false;
        return 0;
    };

    while (par_ < mainEnd_) {
        TPar& par = *doc_.Paragraphs[size_t(par_)];
        PrepareParagraph(par, width);
        const TSection* parSection = SectionOfPar(par_);
        const bool startsSection = parSection && parSection->FirstPar == par_ && par_ > 0;
        const bool keepWithNext = printLayout_ && par.Format[paKeepWithNext] && !EndsSection(par_);
        std::optional<TColumn> before;
        if (!chain && keepWithNext) before = col;
        const int32_t first = line_;
        const int32_t r = PlaceParagraph(col, par, width, height);
        if (r != 0 && col.NoteTopSuppressed && !col.Body.empty()) {
            // the notes no longer open the page: lay the column out again
            // with their space before kept
            noteTopSuppression_ = false;
            col = initial;
            par_ = startPar;
            line_ = startLine;
            return FillColumn(col, section, width, height);
        }
        bool endsInBreak = false;
        if (r != 0)
            for (size_t i = col.Body.size(); i-- > 0 && col.Body[i]->Par == &par;)
                if (col.Body[i]->EndsWithPageOrColumnBreak() && !col.Body[i]->IsLastLine()) endsInBreak = true;
        if (chain) {
            const bool stays = keepWithNext && !startsSection;
            if (r == 0) {
                if (!chainAtTop && !par.Format[paPageBreakBefore] && !startsSection) return breakChain();
                chain = false;
            } else if (r == 2) {
                if (stays && !chainAtTop && !endsInBreak) return breakChain();
                chain = false;
            } else if (!stays || endsInBreak) {
                chain = false;
            }
        } else if (keepWithNext && first == 0 && r == 3 && !endsInBreak) {
            chain = true;
            chainPar = par_;
            chainAtTop = before->Body.empty() && before->BandY == 0;
            chainColumn = std::move(*before);
        }
        if (r == 0) return 0;
        if (r == 2) return 0;
        // the paragraph is placed completely
        ++par_;
        line_ = 0;
        if (queueAt_.count(par_ - 1)) {
            QueueNotesAfter(col, par_ - 1);
            for (int32_t s : {int32_t(nsFoot), int32_t(nsEnd)}) {
                if (s == nsEnd && !col.Pending[nsFoot].empty()) break;
                PlaceContinuedNotes(col, s, width, height);
            }
        }
        const bool pending = !col.Pending[nsFoot].empty() || !col.Pending[nsEnd].empty();
        if (par_ >= mainEnd_) return pending ? 0 : 4;
        if (EndsSection(par_ - 1) || SectionOfPar(par_) != &section) return pending ? 0 : 1;
        if (!col.Body.empty() && col.Body.back()->EndsWithPageOrColumnBreak()) return 0;
    }
    return 4;
}

// The section's band on the page: its columns from left to right.
int32_t TPaginator::FillColumns(const TSection& section, int32_t y, int32_t height) {
    const int32_t n = printLayout_ ? std::clamp(section.Format.ColumnCount, 1, MaxSectionColumns) : 1;
    for (int32_t i = 0; i < n; ++i) {
        TColumn col;
        col.Body.reserve(64);  // a page's lines, mostly without growing
        col.Column = n == 1 ? -1 : i;
        col.BandY = y;
        col.Band = bands_;
        const TColumn* previous = columns_.empty() ? nullptr : &columns_.back();
        col.Pending[0] = previous ? previous->Pending[0] : pending_[0];
        col.Pending[1] = previous ? previous->Pending[1] : pending_[1];
        int32_t width = params_->TextWidth;
        if (n > 1) {
            TColumnRect r{};
            section.ColumnGeometry(i, r);
            width = r.Width;
        }
        const int32_t r = FillColumn(col, section, width, height);
        const bool empty = col.Body.empty() && !col.HasNotes();
        columns_.push_back(std::move(col));
        const TColumn& done = columns_.back();
        if (r == 1 || r == 4) return r;
        if (!done.Body.empty()) {
            const TLine& last = *done.Body.back();
            if (last.Count > 0 && last.CharAt(last.Count - 1) == scColumnBreak) columnBreakSeen_ = true;
            if (last.EndsWithPageOrColumnBreak() && last.CharAt(last.Count - 1) != scColumnBreak) {
                pageBreakSeen_ = true;
                return 0;
            }
        }
        if (i == 0 && empty) return 0;
    }
    return 0;
}

int32_t TPaginator::FitSection(int32_t y, int32_t height, int32_t& usedHeight) {
    usedHeight = 0;
    const std::vector<TFragment>& carried = columns_.empty() ? pending_[0] : columns_.back().Pending[0];
    const std::vector<TFragment>& carriedEnd = columns_.empty() ? pending_[1] : columns_.back().Pending[1];
    if (par_ >= mainEnd_ && carried.empty() && carriedEnd.empty()) return 4;
    TSection* section = SectionOfPar(par_);
    if (!section) return 4;
    if (par_ == section->FirstPar && line_ == 0) section->EndsWithBottomFootnotes = 0;
    columnBreakSeen_ = pageBreakSeen_ = false;

    // the state to go back to when the band is laid out again
    const int32_t startPar = par_, startLine = line_;
    const size_t startColumns = columns_.size();
    auto rewind = [&]() {
        par_ = startPar;
        line_ = startLine;
        columns_.resize(startColumns);
    };
    auto tallest = [&]() {
        int32_t t = 0;
        for (size_t i = startColumns; i < columns_.size(); ++i) t = std::max(t, columns_[i].Total());
        return t;
    };

    int32_t r = FillColumns(*section, y, height);
    // A section ending on this page with its footnotes at the bottom of the
    // page leaves the rest of the page to them: a continuous section after
    // it starts on the next page.
    if (r == 1 && printLayout_ && section->Format.BreakKind == sbContinuous) {
        bool notes = false;
        for (size_t i = startColumns; i < columns_.size(); ++i) notes = notes || !columns_[i].Notes[nsFoot].empty();
        section->EndsWithBottomFootnotes = notes && section->FootnoteOptions.Position == 1;
        if (section->EndsWithBottomFootnotes) r = 0;
    }
    const int32_t columnCount = std::clamp(section->Format.ColumnCount, 1, MaxSectionColumns);
    if (r == 1 && printLayout_ && columnCount >= 2 && section->Format.BreakKind == sbContinuous &&
        !columnBreakSeen_ && columns_.size() > startColumns) {
        const TColumn& firstColumn = columns_[startColumns];
        if (firstColumn.Body.size() + firstColumn.Notes[0].size() + firstColumn.Notes[1].size() >= 2) {
            // balance: shorten the columns while the section still ends here
            int32_t best = tallest(), bestHeight = height;
            for (int32_t h = firstColumn.Total() - kBalanceStep; h > 0; h -= kBalanceStep) {
                rewind();
                if (FillColumns(*section, y, h) != 1) break;
                if (const int32_t t = tallest(); t < best) {
                    best = t;
                    bestHeight = h;
                }
            }
            rewind();
            r = FillColumns(*section, y, bestHeight);
        }
    }
    usedHeight = tallest();
    ++bands_;
    return r;
}

// --- Closing a page ---------------------------------------------------------------------------

void TPaginator::ClosePage() {
    auto page = new TPage(&doc_, int32_t(doc_.Pages.size()));
    TOwned<TPage> owned(page, [](TPage* p) { delete p; });
    const TPageParams* params = params_;
    if (columns_.empty() || (!PageHasContent())) {
        // a page without lines takes its sizes from the page before
        if (!doc_.Pages.empty())
            if (TSection* s = doc_.SectionOfPage(int32_t(doc_.Pages.size()) - 1)) params = &doc_.PageSectionOfSection(s)->PageParams;
    }
    int32_t bodyHeight = 0;
    for (int32_t band = 0; band < bands_ || (band == 0 && !columns_.empty()); ++band) {
        int32_t t = 0;
        for (const TColumn& c : columns_)
            if (c.Band == band) t = std::max(t, c.Used);
        bodyHeight += t;
    }
    const int32_t textTop = TopOfText() + headerExtra_;
    const int32_t textBottom = TopOfText() + params->TextHeightPx - footerExtra_;
    for (TColumn& col : columns_) {
        page->BodyLines.insert(page->BodyLines.end(), col.Body.begin(), col.Body.end());
        page->Lines.insert(page->Lines.end(), col.Body.begin(), col.Body.end());
        int32_t y = col.Body.empty() ? textTop + col.BandY : col.Body.back()->Top + col.Body.back()->Height;
        // footnotes at the bottom of the page sit on the text area's bottom edge
        if (printLayout_ && !col.Notes[nsFoot].empty()) {
            TLine& firstNote = *col.Notes[nsFoot].front();
            const TSection* s = col.Body.empty() ? pageSection_ : SectionOfPar(col.Body.front()->Par->Index);
            if (!s || s->FootnoteOptions.Position != 2) {
                int32_t push = textBottom - y - col.NoteHeight[nsFoot] - col.NoteHeight[nsEnd];
                const TLine& lastNote = *col.Notes[nsFoot].back();
                if (lastNote.IsLastLine()) push += doc_.TwipsToBasePixels(EffectiveSpaceAfter(*lastNote.Par));
                if (push > firstNote.ExtraTop2) {
                    const int32_t grow = push - firstNote.ExtraTop2;
                    firstNote.ExtraTop2 = push;
                    firstNote.Height += grow;
                    col.NoteHeight[nsFoot] += grow;
                }
            }
        }
        // Footnotes kept at the bottom of the page leave the endnotes right
        // below the text, so these come first there.
        bool endnotesFirst = false;
        if (printLayout_ && !col.Notes[nsEnd].empty()) {
            const TSection* s = NoteSection(*col.Notes[nsEnd].front());
            endnotesFirst = s && s->FootnoteOptions.Position == 1;
        }
        for (int32_t story : {endnotesFirst ? int32_t(nsEnd) : int32_t(nsFoot), endnotesFirst ? int32_t(nsFoot) : int32_t(nsEnd)}) {
            for (TLine* line : col.Notes[story]) {
                line->Top = y - line->SpaceOverlap;
                y = line->Top + line->Height;
                page->Lines.push_back(line);
            }
            auto& target = story == nsFoot ? page->FootnoteLines : page->EndnoteLines;
            target.insert(target.end(), col.Notes[story].begin(), col.Notes[story].end());
        }
        page->FootnoteHeight += col.NoteHeight[nsFoot];
        page->EndnoteHeight += col.NoteHeight[nsEnd];
    }
    if (!columns_.empty()) {
        page->Column = columns_.front().Column;
        for (int32_t story : {0, 1}) {
            TMemory& out = story == 0 ? page->PendingFootnotes : page->PendingEndnotes;
            for (const TFragment& f : columns_.back().Pending[story]) out.Append(&f, int32_t(sizeof f));
            pending_[story] = columns_.back().Pending[story];
        }
    }
    page->BodyHeight = bodyHeight + page->FootnoteHeight + page->EndnoteHeight;
    for (size_t i = 0; i < page->Lines.size(); ++i) {
        page->Lines[i]->Page = page;
        page->Lines[i]->PageLineIndex = int32_t(i);
    }
    // Hidden white space: the page is cut to the span of its lines, 5 base
    // pixels above the first line's top
    if (printLayout_ && !doc_.PrintPreview && Options.View.HideWhiteSpace && !page->Lines.empty()) {
        int32_t highest = INT32_MAX, lowest = INT32_MIN;
        for (const TLine* l : page->Lines) {
            highest = std::min(highest, l->Top);
            lowest = std::max(lowest, l->Top + l->Height);
        }
        page->TopCut = std::max(page->Lines.front()->Top, params->TopMarginPx) - 5;
        page->VisibleHeight = (lowest - page->TopCut - 5) - std::max(0, highest - page->TopCut - 5);
        for (TLine* l : page->Lines) l->Top -= page->TopCut;
    }
    page->PageWidth = params->Width;
    page->PageHeight = params->Height;
    page->LeftMargin = params->LeftMargin;
    page->HeaderExtra = headerExtra_;
    page->FooterExtra = footerExtra_;
    page->Header = header_;
    page->Footer = footer_;
    doc_.Pages.push_back(std::move(owned));
    columns_.clear();
    bands_ = 0;
    ShowProgress();
}

void TPaginator::ShowProgress() {
    const int32_t count = int32_t(doc_.Pages.size());
    if (!showProgress_ || !progressSink || count - base_ <= 10 || count % 7 != 0) return;
    char text[64];
    std::snprintf(text, sizeof text, "Creating pages: %d", count);
    progressSink(doc_, text);
}

// --- The walk ---------------------------------------------------------------------------------

void TPaginator::Run(int32_t fromPage) {
    int32_t count = int32_t(doc_.Pages.size());
    int32_t a = std::clamp(fromPage, 0, count);
    // note text may have flowed onto page a from the page before
    while (a > 0 && a < count && doc_.Pages[size_t(a)]->HasNoteLines()) --a;
    doc_.Pages.erase(doc_.Pages.begin() + a, doc_.Pages.end());
    ForgetViewPagesFrom(doc_, a);
    doc_.Flags[dfPageListChanged] = 1;

    // continue after the last body line on a kept page
    par_ = 0;
    line_ = 0;
    for (int32_t i = a - 1; i >= 0; --i) {
        const TPage& page = *doc_.Pages[size_t(i)];
        const TLine* kept = page.LastBodyLine();
        if (!kept) continue;
        const TLine& last = *kept;
        par_ = last.Par->Index;
        line_ = last.Index + 1;
        if (last.IsLastLine()) {
            ++par_;
            line_ = 0;
        }
        break;
    }
    if (a > 0) {
        const TPage& previous = *doc_.Pages[size_t(a - 1)];
        for (int32_t story : {0, 1}) {
            const TMemory& m = story == 0 ? previous.PendingFootnotes : previous.PendingEndnotes;
            const auto* f = reinterpret_cast<const TFragment*>(m.Data);
            pending_[story].assign(f, f + m.Size / int32_t(sizeof(TFragment)));
        }
    }
    if (a > 0 && par_ >= mainEnd_ && !AnythingPending()) {
        reachedEnd_ = true;  // nothing left to lay out
        return;
    }

    showProgress_ = !doc_.Flag(dfPaginatingForPrint) && int64_t(until_) - base_ >= 10 && !doc_.EditedHeaderFooter &&
                    printLayout_;

    SetPageSection();
    StartPage();
    int32_t y = 0;
    int32_t emptyRun = 0;
    for (;;) {
        // a section that starts on an even or odd page may need an empty page first
        if (y == 0 && columns_.empty() && printLayout_ && !doc_.Pages.empty() && par_ < mainEnd_) {
            const TPage& previous = *doc_.Pages.back();
            if (const TLine* lastLine = previous.LastBodyLine()) {
                const TSection* ended = SectionOfPar(lastLine->Par->Index);
                const int32_t index = int32_t(doc_.Pages.size());
                if (ended && ended != SectionOfPar(par_) &&
                    ((ended->Format.BreakKind == sbEvenPage && index % 2 == 0) ||
                     (ended->Format.BreakKind == sbOddPage && index % 2 == 1))) {
                    ClosePage();
                    SetPageSection();
                    StartPage();
                }
            }
        }
        const TSection* section = SectionOfPar(par_);
        int32_t used = 0;
        const int32_t r = FitSection(y, TextHeight() - footerExtra_ - headerExtra_ - y, used);
        if (r == 1 && section && section->Format.BreakKind == sbContinuous && par_ < mainEnd_ &&
            !pageBreakSeen_) {
            y += used;
            continue;
        }
        ClosePage();
        if (r == 4) {
            reachedEnd_ = !AnythingPending();
            break;
        }
        const TPage& last = *doc_.Pages.back();
        emptyRun = last.Lines.empty() ? emptyRun + 1 : 0;
        const bool more = int64_t(until_) >= int64_t(doc_.Pages.size()) || last.Lines.empty() ||
                          last.HasPendingNotes();
        if (!more || emptyRun > 2) break;
        SetPageSection();
        StartPage();
        y = 0;
    }
}

}  // namespace

void Paginate(TDoc& doc, int32_t fromPage, int32_t untilPage, int32_t basePageCount) {
    doc.BeginChange();
    doc.UpdateSections();
    doc.UpdatePixelMetrics();
    // notes are found by their fields' ranges, which a freshly read
    // document has not had worked out yet
    UpdateFieldTable(doc);
    // The header or footer being edited is laid out like any other while
    // the pages are rebuilt, each page writing its own numbers into it: its
    // lines leave every page, and its paragraphs (text and lines, as they
    // stand for the page it is edited on) are put aside until the end.
    TField* edited = doc.EditedHeaderFooter;
    std::vector<TPar*> editedPars;
    std::vector<std::unique_ptr<TSavedParLayout>> editedLayouts;
    if (edited) {
        for (auto& page : doc.Pages) page->RemoveHeaderFooterLines();
        int32_t first = 0, last = -1;
        if (FieldParRange(doc, *edited, first, last))
            for (int32_t p = first; p <= last; ++p) {
                if (doc.StoryOf(p) != stHeadersFooters) continue;
                editedPars.push_back(doc.Paragraphs[size_t(p)].get());
                editedLayouts.push_back(std::make_unique<TSavedParLayout>());
                editedPars.back()->DetachLayout(*editedLayouts.back());
            }
    }
    const int32_t before = int32_t(doc.Pages.size());
    bool reachedEnd = false;
    {
        TPaginator paginator(doc, untilPage, basePageCount);
        paginator.Run(fromPage);
        reachedEnd = paginator.ReachedEnd();
    }
    if (edited) {
        for (size_t i = 0; i < editedLayouts.size(); ++i) editedPars[i]->RestoreLayout(*editedLayouts[i]);
        // Its marks stand where they stood before the pages were rebuilt.
        if (!editedLayouts.empty()) doc.SetFlag(dfFieldTableDirty, true);
        const int32_t at = doc.EditedHeaderFooterPage;
        if (at >= 0 && at < int32_t(doc.Pages.size())) doc.Pages[size_t(at)]->LayoutHeaderFooter(*edited);
    }
    // A text whose last paragraph cannot be laid out (no line breaker)
    // completes when the walk has passed its end.
    const bool complete =
        LayoutComplete(doc) || (reachedEnd && !doc.Pages.empty() && !doc.Pages.back()->HasPendingNotes());
    doc.SetFlag(dfPaginated, complete);
    if (complete) {
        doc.SetFlag(dfPageListChanged, false);
        doc.SetFlag(dfPageFieldsStale, std::min(fromPage, before) < int32_t(doc.Pages.size()));
    }
    if (const auto hook = GetDocLayoutHooks().UpdateViewLayout) hook(doc);
    if (afterPagination) afterPagination(doc);
    doc.EndChange();
}

bool LayoutComplete(const TDoc& doc) {
    if (doc.Pages.empty()) return false;
    if (doc.Pages.back()->HasPendingNotes()) return false;
    const int32_t mainCount = doc.StoryParCount[stMain];
    if (mainCount <= 0) return true;
    // the text's last paragraph must have its last line on a page (one
    // not laid out yet has not been reached)
    const TPar* last = doc.Par(mainCount - 1);
    if (!last || !last->Lines || last->Lines->empty()) return false;
    const TPage* page = last->Lines->back()->Page;
    return page && doc.PageIndexOf(page) >= 0;
}

bool ContinuePagination(TDoc& doc) {
    if (doc.Flag(dfPaginated)) return true;
    const int32_t n = int32_t(doc.Pages.size());
    Paginate(doc, n, n + 5, n);
    return doc.Flag(dfPaginated) != 0;
}

bool ContinuePaginationFor(TDoc& doc, int32_t budgetMs) {
    if (doc.Flag(dfSpellPainting)) return doc.Flag(dfPaginated) != 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, budgetMs));
    while (!doc.Flag(dfPaginated)) {
        const int32_t pages = int32_t(doc.Pages.size());
        ContinuePagination(doc);
        if (doc.Flag(dfPaginated) || int32_t(doc.Pages.size()) <= pages) break;  // done, or no progress
        if (std::chrono::steady_clock::now() >= end) break;
    }
    return doc.Flag(dfPaginated) != 0;
}

TAfterPagination SetAfterPagination(TAfterPagination hook) {
    TAfterPagination old = afterPagination;
    afterPagination = hook;
    return old;
}

TPaginationProgress SetPaginationProgress(TPaginationProgress progress) {
    TPaginationProgress old = progressSink;
    progressSink = progress;
    return old;
}
