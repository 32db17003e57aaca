// TDoc: building the paragraph list, the four stories and the sections.
#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"

namespace {

// The section handle of a paragraph's closing section-break tag. Field marks
// may follow the break tag at the end of the buffer.
bool BreakTagHandle(const TPar& par, int32_t& handle) {
    const TMemory& c = par.Content;
    // Trailing field marks are stepped over by moving off back, so nothing in the buffer changes.
    // When the result is false, handle keeps the value the caller gave it.
    int32_t off = c.Size;
    while (IsTagBefore(c, off) && IsFieldMarkKind(TagKindAt(c.Data + off - ParTagSize))) off -= ParTagSize;
    if (!IsTagBefore(c, off)) return false;
    const uint8_t* tag = c.Data + off - ParTagSize;
    if (TagKindAt(tag) != tkSectionBreak) return false;
    handle = TagValueAt(tag);
    return true;
}

// Tests the plain text, not the tags. UpdateSections wants both this character and a readable
// break tag before it lets a paragraph close a section.
bool EndsWithSectionBreakChar(const TPar& par) {
    return par.Text.Size > 0 && par.Text.Data[par.Text.Size - 1] == scSectionBreak;
}

}  // namespace

// --- Building --------------------------------------------------------------------

void TDoc::RenumberParagraphs(int32_t from) {
    // Headings after this point have new indexes.
    Flags[dfHeadingsChanged] = 1;
    // Index must equal the paragraph's place in the whole list, across all stories, so everything
    // from the change onwards is renumbered. A negative start is taken as 0.
    for (int32_t i = std::max(from, 0); i < ParCount(); ++i) Paragraphs[size_t(i)]->Index = i;
}

// The index counts within the story and is clamped to 0..count, where count means "after the last
// one". With story counts 5, 2, 0, 3, index 1 in story 1 becomes list position 5 + 1 = 6. The list
// owns the new paragraph; the returned reference stays good when the list grows, because the list
// holds pointers.
TPar& TDoc::InsertParagraph(int32_t story, int32_t index) {
    assert(story >= 0 && story < StoryCount);
    story = std::clamp(story, 0, StoryCount - 1);
    index = std::clamp(index, 0, StoryParCount[story]);
    int32_t at = StoryStart(story) + index;
    auto par = std::make_unique<TPar>(this);
    par->Format = DefaultParFormat;
    TPar& result = *par;
    Paragraphs.insert(Paragraphs.begin() + at, std::move(par));
    ++StoryParCount[story];
    RenumberParagraphs(at);
    // The main text starts at list position 0, so an insertion in a later story moves no section
    // range and needs no rebuild.
    if (story == stMain) Flags[dfSectionsDirty] = 1;
    return result;
}

TPar& TDoc::AppendParagraph(int32_t story) {
    // Clamped here as well as in InsertParagraph, because the count is read from StoryParCount
    // before that call.
    story = std::clamp(story, 0, StoryCount - 1);
    return InsertParagraph(story, StoryParCount[story]);
}

// The handle comes from a running counter and is what break tags store, so it still finds the
// section after the list is reordered. The new section goes to the back and thereby becomes the
// one that takes the text after the last break. The section that was last before it then needs a
// break tag naming it, otherwise UpdateSections leaves it waiting without a new range.
TSection& TDoc::AddSection() {
    auto section = std::make_unique<TSection>(this);
    section->Handle = nextSectionHandle_++;
    section->Index = int32_t(Sections.size());
    TSection& result = *section;
    Sections.push_back(std::move(section));
    Flags[dfSectionsDirty] = 1;
    Flags[dfSectionColumnsDirty] = 1;
    return result;
}

TSection* TDoc::SectionByHandle(int32_t handle) const {
    for (const auto& s : Sections)
        if (s->Handle == handle) return s.get();
    return nullptr;
}

void TDoc::SetSectionBreak(int32_t parIndex, TSection& section) {
    TPar* par = Par(parIndex);
    assert(par && StoryOf(parIndex) == stMain);
    // Repeats the assertion's test for builds in which assert compiles to nothing.
    if (!par || StoryOf(parIndex) != stMain) return;
    TMemory& c = par->Content;
    // The break takes the place of the paragraph mark.
    if (IsTagBefore(c, c.Size)) {
        // The old mark may be a tag or a single plain character. An earlier section break is
        // removed too, so calling this twice on a paragraph replaces the handle instead of
        // stacking two breaks.
        const uint8_t* tag = c.Data + c.Size - ParTagSize;
        uint8_t kind = TagKindAt(tag);
        int32_t value = TagValueAt(tag);
        if ((kind == tkSpecialChar && value == scParagraphEnd) || kind == tkSectionBreak) c.SetSize(c.Size - ParTagSize);
    } else if (c.Size > 0 && c.Data[c.Size - 1] == scParagraphEnd) {
        c.SetSize(c.Size - 1);
    }
    AppendParagraphTag(c, tkSectionBreak, section.Handle);
    // Text is derived from Content and must be rebuilt after the tag is written: UpdateSections
    // looks at the last character of Text before it reads the tag.
    BuildPlainText(c, par->Text);
    par->Invalidate();
    // Two separate flags: the first makes UpdateSections rebuild the ranges, the second makes
    // SectionOf fit the column widths again.
    Flags[dfSectionsDirty] = 1;
    Flags[dfSectionColumnsDirty] = 1;
}

// Takes away the break but not the section it named. That section stays in the list, and the next
// UpdateSections moves it to the front with the others that no break names, unless it is the last
// one.
void TDoc::ClearSectionBreak(int32_t parIndex) {
    TPar* par = Par(parIndex);
    if (!par) return;
    TMemory& c = par->Content;
    if (IsTagBefore(c, c.Size) && TagKindAt(c.Data + c.Size - ParTagSize) == tkSectionBreak)
        c.SetSize(c.Size - ParTagSize);
    AppendParagraphTag(c, tkSpecialChar, scParagraphEnd);
    BuildPlainText(c, par->Text);
    par->Invalidate();
    Flags[dfSectionsDirty] = 1;
    Flags[dfSectionColumnsDirty] = 1;
}

// --- Stories ------------------------------------------------------------------------

int32_t TDoc::StoryOf(int32_t par) const {
    // Walks the running end of each story. With counts 5, 2, 0, 3, paragraph 6 is not below 5 but
    // is below 7, so it lies in story 1; an empty story adds nothing and can't match. Negative
    // indexes and those past the end count as headers and footers.
    if (par < 0) return stHeadersFooters;
    int32_t end = 0;
    for (int32_t s = 0; s < StoryCount; ++s) {
        end += StoryParCount[s];
        if (par < end) return s;
    }
    return stHeadersFooters;
}

// True for the part of the document not being edited: the body while a header or footer is open,
// the headers and footers otherwise. Preview and output rendering have no such split.
bool TDoc::IsOutsideEditScope(int32_t par) const {
    if (PrintPreview || Flag(dfRenderForOutput)) return false;
    const bool inHeaderFooter = StoryOf(par) == stHeadersFooters;
    return inHeaderFooter != (EditedHeaderFooter != nullptr);
}

// The sum of the counts before the story, so an empty story starts where the next one does.
int32_t TDoc::StoryStart(int32_t story) const {
    int32_t start = 0;
    for (int32_t s = 0; s < story && s < StoryCount; ++s) start += StoryParCount[s];
    return start;
}

// The end is inclusive. An empty story ends one before its start, so a loop running up to and
// including the end does nothing; an empty main text gives -1.
int32_t TDoc::StoryEnd(int32_t story) const {
    int32_t count = story >= 0 && story < StoryCount ? StoryParCount[story] : 0;
    return StoryStart(story) + count - 1;
}

bool TDoc::IsDimmedParagraph(int32_t par) const {
    if (Flags[dfRenderForOutput] || PrintPreview) return false;
    // The same condition as in IsOutsideEditScope, written the other way round: header paragraph
    // equals "no header being edited".
    return (StoryOf(par) == stHeadersFooters) == (EditedHeaderFooter == nullptr);
}

// --- Sections -----------------------------------------------------------------------

void TDoc::UpdateSections() {
    // The rebuild is lazy: edits just set the flag, and the look-ups call this first. Code that
    // reads FirstPar, LastPar or SortedSections directly needs this call before it.
    if (!Flags[dfSectionsDirty]) return;
    Flags[dfSectionsDirty] = 0;
    if (Sections.empty()) return;
    int32_t mainEnd = StoryEnd(stMain);
    // No break names the last section; it takes whatever follows the final accepted break.
    TSection* last = Sections.back().get();
    int32_t first = 0;
    int32_t index = 0;
    std::vector<TSection*> placed;
    if (Sections.size() >= 2) {
        // A break tag that names no section, the last section or a section
        // already placed in this walk cannot be honoured: its paragraph then
        // simply belongs to the following section. Damaged input must not
        // give two sections the same paragraphs.
        for (int32_t p = 0; p <= mainEnd; ++p) {
            const TPar& par = *Paragraphs[size_t(p)];
            int32_t handle = 0;
            if (!EndsWithSectionBreakChar(par) || !BreakTagHandle(par, handle)) continue;
            TSection* s = SectionByHandle(handle);
            if (!s || s == last || std::find(placed.begin(), placed.end(), s) != placed.end()) continue;
            placed.push_back(s);
            // Breaks in paragraphs 3 and 7 of a main text ending at 9 give the ranges 0..3, 4..7
            // and, for the last section, 8..9. A break in paragraph 9 itself would leave the last
            // section starting at 10 and ending at 9, which is an empty range.
            s->FirstPar = first;
            s->LastPar = p;
            s->Index = index++;
            first = p + 1;
        }
    }
    // With one section the walk is skipped, but its range must still cover
    // the whole main text (RangeReachesEnd and the look-ups read it).
    last->FirstPar = first;
    last->LastPar = mainEnd;
    last->Index = index;
    // The list itself goes into document order: sections given back by an
    // undo come in at the front, and the page-section walks read the list
    // in order. Sections no break names yet keep waiting at the front.
    if (Sections.size() >= 2) {
        // The pointers are moved, not the sections, so last and the entries of placed remain
        // valid. A moved-from entry holds null and therefore matches nothing in the later passes.
        std::vector<std::unique_ptr<TSection>> ordered;
        ordered.reserve(Sections.size());
        for (auto& s : Sections) {
            if (s.get() == last) continue;
            if (std::find(placed.begin(), placed.end(), s.get()) == placed.end()) ordered.push_back(std::move(s));
        }
        const size_t waiting = ordered.size();
        for (TSection* p : placed)
            for (auto& s : Sections)
                if (s.get() == p) ordered.push_back(std::move(s));
        for (auto& s : Sections)
            if (s.get() == last) ordered.push_back(std::move(s));
        Sections = std::move(ordered);
        // Index counts placed sections from 0 and leaves out the waiting ones. With one section
        // waiting, list positions 1, 2, 3 carry Index 0, 1, 2, so Index can't be used as a list
        // position without a check.
        for (size_t i = waiting; i < Sections.size(); ++i) Sections[i]->Index = int32_t(i - waiting);
    }

    SortedSections.clear();
    for (auto& s : Sections) SortedSections.push_back(s.get());
    // A stable sort keeps list order among sections with the same FirstPar. SectionOf does its
    // binary search in this list.
    std::stable_sort(SortedSections.begin(), SortedSections.end(),
                     [](const TSection* a, const TSection* b) { return a->FirstPar < b->FirstPar; });
    // Must follow the reordering, since the search for the start of a continuous run looks at list
    // neighbours.
    ComputePageExtents();
}

namespace {
// Position of a section in the document-order list.
int32_t SectionPosition(const std::vector<std::unique_ptr<TSection>>& sections, const TSection* s) {
    // Index is tried first and believed if that slot really holds the section; otherwise the list
    // is scanned.
    if (s->Index >= 0 && size_t(s->Index) < sections.size() && sections[size_t(s->Index)].get() == s) return s->Index;
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].get() == s) return int32_t(i);
    return -1;
}

// The first section of the run of continuous breaks that holds position i.
int32_t PageSectionPosition(const std::vector<std::unique_ptr<TSection>>& sections, int32_t i) {
    while (i > 0 && sections[size_t(i - 1)]->Format.BreakKind == sbContinuous) --i;
    // The break between two sections is described by the earlier one. If sections 1 and 2 are
    // continuous and section 0 is not, position 3 steps back over 2 to 1 and stops there.
    return i;
}
}  // namespace

TSection* TDoc::SectionOf(int32_t par) {
    UpdateSections();
    if (Flags[dfSectionColumnsDirty]) {
        // Columns are fitted to the page of the first section in the continuous run, because the
        // sections of a run share that page setup. UpdateSections has to come first, as the runs
        // depend on list order.
        Flags[dfSectionColumnsDirty] = 0;
        for (size_t i = 0; i < Sections.size(); ++i) {
            const TSection& ps = *Sections[size_t(PageSectionPosition(Sections, int32_t(i)))];
            FitColumnWidths(Sections[i]->Format, ps.PageParams);
        }
    }
    if (Sections.empty()) return nullptr;
    int32_t story = StoryOf(par);
    int32_t p = par;
    const TDocFieldLookups& fields = GetDocFieldLookups();
    // A note belongs to the section its reference stands in. Without a look-up, or when the
    // reference is not in the main text, the end of the main text stands in for it.
    auto referencePar = [&](int32_t notePar) {
        int32_t r = fields.NoteReferencePar ? fields.NoteReferencePar(*this, notePar) : -1;
        return r >= 0 && StoryOf(r) == stMain ? r : StoryEnd(stMain);
    };
    if (story == stFootnotes) {
        p = ViewMode == vmDraft ? StoryEnd(stMain) : referencePar(par);
    } else if (story == stEndnotes) {
        bool atEnd = Sections.back()->EndnoteOptions.Position == EndnotesAtDocumentEnd;
        p = atEnd || ViewMode == vmDraft ? StoryEnd(stMain) : referencePar(par);
    }

    // The last section is the answer when no range holds p, which is also how paragraphs in
    // headers and footers end up there unless the edited page decides below.
    TSection* result = Sections.back().get();
    size_t lo = 0, hi = SortedSections.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        TSection* s = SortedSections[mid];
        if (p < s->FirstPar)
            hi = mid;
        else if (p > s->LastPar)
            lo = mid + 1;
        else {
            result = s;
            break;
        }
    }

    if (story == stHeadersFooters && EditedHeaderFooter) {
        const TFragment& range = EditedHeaderFooter->Range;
        // The header or footer being edited belongs to the page it was opened on. SectionOfPage
        // comes back into SectionOf with a paragraph outside the headers, so this branch is not
        // entered a second time.
        if (par >= range.Start.Par && par <= range.End.Par && EditedHeaderFooterPage >= 0 &&
            size_t(EditedHeaderFooterPage) < Pages.size())
            return SectionOfPage(EditedHeaderFooterPage);
    }
    return result;
}

// The section whose page setup applies to the paragraph: the first of its continuous run.
TSection* TDoc::PageSectionOf(int32_t par) {
    TSection* s = SectionOf(par);
    if (!s) return nullptr;
    int32_t i = SectionPosition(Sections, s);
    return i < 0 ? s : Sections[size_t(PageSectionPosition(Sections, i))].get();
}

// Being const, this does not refresh the section list; it relies on an earlier UpdateSections.
const TSection* TDoc::PageSectionOfSection(const TSection* section) const {
    int32_t i = SectionPosition(Sections, section);
    return i < 0 ? section : Sections[size_t(PageSectionPosition(Sections, i))].get();
}

int32_t TDoc::PageIndexOf(const TPage* page) const {
    // Pages are only appended and cut from the end, so the index a page was
    // made with stays its place; the scan is the fallback for a page of
    // another list.
    if (page && page->Index >= 0 && size_t(page->Index) < Pages.size() && Pages[size_t(page->Index)].get() == page)
        return page->Index;
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i].get() == page) return int32_t(i);
    return -1;
}

namespace {
// For every page, the paragraph of its first line outside the headers and
// footers (-1 for a page without such lines). Pages are found through their
// lines' back pointers, so this needs nothing of the page record itself.
std::vector<int32_t> FirstParOfPages(const TDoc& doc) {
    std::vector<int32_t> result(doc.Pages.size(), -1);
    if (doc.Pages.empty()) return result;
    std::unordered_map<const TPage*, size_t> index;
    for (size_t i = 0; i < doc.Pages.size(); ++i) index.emplace(doc.Pages[i].get(), i);
    int32_t end = doc.StoryStart(stHeadersFooters);
    // Paragraphs are visited in ascending order and the first hit is kept, so a page showing both
    // main text and notes reports its main text. A paragraph running over several pages can be the
    // first one of each.
    for (int32_t p = 0; p < end; ++p) {
        const TPar& par = *doc.Paragraphs[size_t(p)];
        if (!par.Lines) continue;
        for (const auto& line : *par.Lines) {
            auto it = line->Page ? index.find(line->Page) : index.end();
            if (it != index.end() && result[it->second] < 0) result[it->second] = p;
        }
    }
    return result;
}
}  // namespace

TSection* TDoc::SectionOfPage(int32_t page) {
    if (Sections.empty()) return nullptr;
    std::vector<int32_t> firstPars = FirstParOfPages(*this);
    if (firstPars.empty()) return Sections.front().get();
    page = std::clamp(page, 0, int32_t(firstPars.size()) - 1);
    // A page without lines of its own takes the section of the nearest earlier page that has some.
    for (int32_t i = page; i >= 0; --i)
        if (firstPars[size_t(i)] >= 0) return PageSectionOf(firstPars[size_t(i)]);
    return Sections.front().get();
}

int32_t TSection::PageCount() const {
    std::vector<int32_t> firstPars = FirstParOfPages(*Doc);
    const TPar* first = Doc->Par(FirstPar);
    int32_t a = -1;
    // Finds the starting page from the first line whose page is still in the document's list;
    // without one the section counts as one page.
    if (first && first->Lines)
        for (const auto& line : *first->Lines)
            if (line->Page && (a = Doc->PageIndexOf(line->Page)) >= 0) break;
    if (a < 0) return 1;
    int32_t count = 1;
    for (size_t j = size_t(a) + 1; j < firstPars.size(); ++j) {
        // Counting stops at the first page that opens beyond the section. For a section 4..7
        // starting on page 2, with later pages opening at 6, 7 and 8, the result is 3. Pages
        // without lines (-1) are counted along.
        if (firstPars[j] > LastPar) break;
        ++count;
    }
    return count;
}

std::vector<TSection*> TDoc::SectionsBetween(int32_t firstPar, int32_t lastPar) {
    std::vector<TSection*> result;
    TSection* a = SectionOf(firstPar);
    TSection* b = SectionOf(lastPar);
    auto ia = std::find(SortedSections.begin(), SortedSections.end(), a);
    auto ib = std::find(SortedSections.begin(), SortedSections.end(), b);
    if (ia == SortedSections.end() || ib == SortedSections.end()) {
        if (a) result.push_back(a);
        if (b && b != a) result.push_back(b);
        return result;
    }
    // The two paragraphs may come in either order; both end sections are included.
    if (ib < ia) std::swap(ia, ib);
    result.assign(ia, ib + 1);
    return result;
}

std::vector<TSection*> TDoc::SectionsOfRange(const TFragment& range) {
    return SectionsBetween(range.Start.Par, range.End.Par);
}

std::vector<TSection*> TDoc::SectionsOfFragments(const TCompoundFragment& fragments) {
    std::vector<TSection*> result;
    for (int32_t i = 0; i < fragments.Count(); ++i)
        for (TSection* s : SectionsOfRange(fragments.Items(i)))
            if (std::find(result.begin(), result.end(), s) == result.end()) result.push_back(s);
    return result;
}

namespace {
// NotSet marks a value on which the merged sections disagree. Fields not handled here keep the
// value of the first section.
void MergeSectFormat(TSectFormat& acc, const TSectFormat& f) {
    if (!SameColumnLayout(acc, f)) {
        acc.ColumnCount = NotSet;
        acc.ColumnSpacing = NotSet;
        for (TColumnRect& c : acc.Columns) c.Width = c.Spacing = NotSet;
    }
    if (acc.LineBetween != f.LineBetween) acc.LineBetween = NotSet;
    if (acc.EqualColumns != f.EqualColumns) acc.EqualColumns = NotSet;
}
}  // namespace

void TDoc::GetSelectionSectFormat(TSectFormat& format) {
    if (Selection->IsCaret()) {
        if (TSection* s = SectionOf(Caret.Par)) format = s->Format;
        return;
    }
    bool started = false;
    for (int32_t i = 0; i < Selection->Count(); ++i) {
        const TFragment& f = Selection->Items(i);
        std::vector<TSection*> sections;
        // Only in the main text can a fragment span several sections; elsewhere its first
        // paragraph decides. With no sections at all, format is left as the caller passed it.
        if (StoryOf(f.Start.Par) == stMain)
            sections = SectionsBetween(f.Start.Par, f.End.Par);
        else if (TSection* s = SectionOf(f.Start.Par))
            sections.push_back(s);
        for (TSection* s : sections) {
            if (!started) {
                format = s->Format;
                started = true;
            } else {
                MergeSectFormat(format, s->Format);
            }
        }
    }
}

void TDoc::GetCaretPageParams(TPageParams& params) {
    if (TSection* s = PageSectionOf(Caret.Par)) params = s->PageParams;
}

// Slots 0 and 1 are the largest page width and height in twips, 2 and 3 the same in unzoomed
// pixels, 4 and 5 in zoomed pixels, and 6 is the widest text area in twips.
void TDoc::GetPageExtents(int32_t (&extents)[7]) {
    UpdateSections();
    std::copy(std::begin(PageExtents), std::end(PageExtents), extents);
}

void TDoc::ComputePageExtents() {
    int32_t width = 0, height = 0, textWidth = 0;
    for (size_t i = 0; i < Sections.size(); ++i) {
        // Sections inside a continuous run have no page of their own and are skipped. Width and
        // height are maximised separately: pages of 12240 x 15840 and 15840 x 12240 give 15840 x
        // 15840.
        if (PageSectionPosition(Sections, int32_t(i)) != int32_t(i)) continue;
        const TPageParams& pp = Sections[i]->PageParams;
        width = std::max(width, pp.Width);
        height = std::max(height, pp.Height);
        textWidth = std::max(textWidth, pp.Width - pp.LeftMargin - pp.RightMargin);
    }
    PageExtents[0] = width;
    PageExtents[1] = height;
    PageExtents[2] = TwipsToBasePixels(width);
    PageExtents[3] = TwipsToBasePixels(height);
    PageExtents[4] = TwipsToPixelsX(width);
    PageExtents[5] = TwipsToPixelsY(height);
    PageExtents[6] = textWidth;
}
