// The OpenDocument reader's pages: master pages and page layouts into the
// sections' page setup, headers and footers into their story, section
// columns, and the breaks of text sections and of tables.
#include <algorithm>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "foundation/text/CodePages.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/read/odt/OdtReaderState.h"

namespace {

// Text that doesn't parse as a length gives the fallback exactly as passed in; a parsed length is
// cut to kOdtMaxTwips on either side of zero, so later sums of a few lengths stay small.
int32_t Twips(std::u16string_view v, int32_t fallback) {
    int32_t t;
    if (!OdfLengthToTwips(v, t)) return fallback;
    return std::clamp(t, -kOdtMaxTwips, kOdtMaxTwips);
}

// Looks at the first character alone. An empty value and one such as "1" both give 0.
int32_t NumFormatCode(std::u16string_view v) {
    if (v.empty()) return 0;
    return v[0] == u'a' ? 1 : v[0] == u'A' ? 2 : v[0] == u'i' ? 3 : v[0] == u'I' ? 4 : 0;
}

// Text holds one byte for a break while Content holds the matching tag; this test reads just the
// byte.
bool EndsWithSectionBreak(const TPar& par) {
    return par.Text.Size > 0 && uint8_t(par.Text.Data[par.Text.Size - 1]) == scSectionBreak;
}

// The paragraph's final paragraph-end tag, replaced by a section break.
void MakeSectionBreak(TPar& par, const TSection& section) {
    // Both halves are checked before either is touched: Text must end in a paragraph end and
    // Content in a special-character tag. Otherwise the paragraph stays as it was, so callers test
    // EndsWithSectionBreak again before they add a section.
    if (par.Text.Size == 0 || uint8_t(par.Text.Data[par.Text.Size - 1]) != scParagraphEnd) return;
    const int32_t at = par.Content.Size - ParTagSize;
    if (at < 0 || !IsTagAt(par.Content, at) || TagKindAt(par.Content.Data + at) != tkSpecialChar) return;
    par.Content.SetSize(at);
    par.Text.SetSize(par.Text.Size - 1);
    AppendParagraphTag(par.Content, tkSectionBreak, section.Handle);
    par.Text.AppendByte(scSectionBreak);
}

} // namespace

// Turns the pending master page name into page setup. The newest main-story paragraph, at n - 1,
// is the one the new page begins with, so the break goes on the one before it, at n - 2. With a
// single paragraph there is nothing to break after, and the existing section takes the master page
// itself.
void TOdtReader::ChangeMasterPage() {
    const std::u16string name = PendingMasterPage;
    // Cleared before the sub-story test, so a request that is dropped there doesn't linger for a
    // later paragraph.
    PendingMasterPage.clear();
    if (Doc.Flag(dfLoadIntoSubStory)) return;
    const int32_t n = Doc.StoryParCount[stMain];
    if (n > 1 && Doc.Sections.size() < kOdtMaxSections) {
        TPar& previous = *Doc.Par(n - 2);
        // A paragraph that already ends in a section break has its following section open, so that
        // section is reused rather than a second, empty one added.
        if (!EndsWithSectionBreak(previous)) {
            MakeSectionBreak(previous, *Doc.Sections.back());
            if (EndsWithSectionBreak(previous)) {
                TSection& next = Doc.AddSection();
                next.SetDefaults();
                next.Format.BreakKind = sbNextPage;
            }
        }
    }
    TSection& section = *Doc.Sections.back();
    SectionMasters[&section] = name;
    // ApplyMasterPage walks header and footer content through this same reader, which can change
    // the running formats. They are put back afterwards so that the body text goes on unaffected,
    // and CurList is null meanwhile to keep header paragraphs out of the body's list.
    const TCharFormat cur = CurFormat, last = LastFormat, base = ParBaseFormat;
    TAutoList* list = CurList;
    CurList = nullptr;
    ApplyMasterPage(name, section);
    CurFormat = cur;
    LastFormat = last;
    ParBaseFormat = base;
    CurList = list;
}

// Fills the section from the named master page: headers and footers first, then the page layout's
// sizes, columns and header distances. An unknown name changes nothing, and a master page without
// a known layout still gives its headers. The previous section stays null for the first one.
void TOdtReader::ApplyMasterPage(const std::u16string& name, TSection& section) {
    const TSection* previous = nullptr;
    for (size_t i = 1; i < Doc.Sections.size(); ++i)
        if (Doc.Sections[i].get() == &section) previous = Doc.Sections[i - 1].get();
    const TXML& master =
        StylesRoot->FindChild("office:master-styles").FindChildWithAttr("style:master-page", "style:name", name);
    if (master.IsEmpty()) return;
    if (!Doc.Flag(dfLoadIntoSubStory)) {
        const TXML& leftHeader = master.FindChild("style:header-left");
        const TXML& leftFooter = master.FindChild("style:footer-left");
        HeaderFooter(master.FindChild("style:header"), hfHeader, section, previous);
        HeaderFooter(leftHeader, hfEvenHeader, section, previous);
        HeaderFooter(master.FindChild("style:footer"), hfFooter, section, previous);
        HeaderFooter(leftFooter, hfEvenFooter, section, previous);
        // The odd/even switch is taken from the first section's master page alone; later sections
        // leave it as it is.
        if (&section == Doc.Sections.front().get())
            section.PageParams.DifferentOddEven = (!leftHeader.IsEmpty() || !leftFooter.IsEmpty()) ? 1 : 0;
    }
    const TXML& layout = FindAutomatic(*StylesRoot, "style:page-layout", master.Attr("style:page-layout-name"));
    if (layout.IsEmpty()) return;
    const TXML& props = layout.FindChild("style:page-layout-properties");
    TPageParams& p = section.PageParams;
    std::u16string v;
    // The present value is the fallback, so an unreadable length keeps it. Width and height get a
    // floor of 720 twips, half an inch; margins may go down to 0.
    if (props.GetAttr("fo:page-width", v)) p.Width = std::clamp(Twips(v, p.Width), 720, kOdtMaxTwips);
    if (props.GetAttr("fo:page-height", v)) p.Height = std::clamp(Twips(v, p.Height), 720, kOdtMaxTwips);
    if (props.GetAttr("fo:margin-left", v)) p.LeftMargin = std::clamp(Twips(v, p.LeftMargin), 0, kOdtMaxTwips);
    if (props.GetAttr("fo:margin-right", v)) p.RightMargin = std::clamp(Twips(v, p.RightMargin), 0, kOdtMaxTwips);
    if (props.GetAttr("fo:margin-top", v)) p.TopMargin = std::clamp(Twips(v, p.TopMargin), 0, kOdtMaxTwips);
    if (props.GetAttr("fo:margin-bottom", v)) p.BottomMargin = std::clamp(Twips(v, p.BottomMargin), 0, kOdtMaxTwips);
    if (props.GetAttr("style:print-orientation", v)) p.Orientation = v == u"portrait" ? 0 : 1;
    if (props.GetAttr("style:num-format", v)) {
        section.PageNumberFormat = uint8_t(NumFormatCode(v));
        // Page numbers restart at 1 where the format changes, for example from "i" (3) in one
        // section to "1" (0) in the next.
        if (previous && previous->PageNumberFormat != section.PageNumberFormat) section.PageNumberStart = 1;
    }
    // Must follow the width and the side margins above, since column widths are shares of the
    // space between those margins.
    ReadColumns(props, section);
    // The file measures the body from the header; the model measures the
    // header from the page edge and the body from the page edge.
    const TXML& header = layout.FindChild("style:header-style").FindChild("style:header-footer-properties");
    // The old top margin becomes the header distance, and the body moves down by the larger of the
    // header's bottom margin and its minimum height. With a top margin of 1134, a bottom margin of
    // 283 and a minimum height of 567, HeaderDistance is 1134 and TopMargin 1701.
    if (header.GetAttr("fo:margin-bottom", v)) {
        std::u16string minHeight;
        const int32_t gap = std::max(Twips(v, 0), header.GetAttr("fo:min-height", minHeight) ? Twips(minHeight, 0) : 0);
        p.HeaderDistance = p.TopMargin;
        p.TopMargin = std::clamp(p.TopMargin + std::max(gap, 0), 0, kOdtMaxTwips);
    }
    const TXML& footer = layout.FindChild("style:footer-style").FindChild("style:header-footer-properties");
    if (footer.GetAttr("fo:margin-top", v)) {
        std::u16string minHeight;
        const int32_t gap = std::max(Twips(v, 0), footer.GetAttr("fo:min-height", minHeight) ? Twips(minHeight, 0) : 0);
        p.FooterDistance = p.BottomMargin;
        p.BottomMargin = std::clamp(p.BottomMargin + std::max(gap, 0), 0, kOdtMaxTwips);
    }
    ValidatePageParams(p);
}

// Reads one header or footer into a list of its own by pointing the reader's state at it, wraps
// the paragraphs in a field, and hands them to the header story at the end. The section's slot is
// set only if some text came out; otherwise the field is dropped and the slot stays untouched.
void TOdtReader::HeaderFooter(const TXML& element, int32_t slot, TSection& section, const TSection* previous) {
    // Past the limit a section keeps the headers it continues.
    if (StoryPars[stHeadersFooters].size() >= size_t(kOdtMaxHeaderParagraphs)) return;
    auto* field = new TField;
    field->Kind = uint8_t(fkHeaderFooter);
    std::vector<std::unique_ptr<TPar>> pars;
    const bool savedInParagraph = InParagraph;
    const int savedStory = Story;
    std::vector<std::unique_ptr<TPar>>* savedList = List;
    TPar* savedCur = Fields.CurPar;
    // Paragraphs the header defers are its own, read at its paragraphs' ends.
    std::vector<const TXML*> savedDeferred = std::move(Deferred);
    const bool savedRunning = DeferredRunning;
    Deferred.clear();
    DeferredRunning = false;
    InParagraph = false;
    Story = 3;
    List = &pars;
    // List has to point at the local paragraphs by now, so that the new paragraph lands there and
    // not in the body.
    Fields.CurPar = &NewParagraph();
    const int32_t mark = RegisterReaderField(Fields, field);
    AppendParagraphTag(CurPar().Content, tkFieldStart, mark);
    if (element.IsEmpty()) {
        // A header the previous section had does not go on under a master page without one.
        if (previous && previous->HeaderFooter[slot]) AppendSpecial(scParagraphEnd);
    } else {
        Walk(element);
        // The walk leaves an empty paragraph behind the last one. It goes first, so that the field
        // end lands on the last paragraph with text; if a lone empty paragraph remains, the
        // element held nothing.
        if (pars.size() > 1 && pars.back()->Text.Size == 0) pars.pop_back();
        if (pars.size() == 1 && pars.back()->Text.Size == 0) pars.clear();
    }
    if (!pars.empty() && pars.back()->Text.Size > 0) {
        AppendParagraphTag(pars.back()->Content, tkFieldEnd, mark);
        section.HeaderFooter[slot] = field;
    } else {
        pars.clear();
        DropReaderField(Fields, field);  // frees it
    }
    Deferred = std::move(savedDeferred);
    DeferredRunning = savedRunning;
    List = savedList;
    // The header's paragraphs may be gone by now, so CurPar must go back to the body's paragraph
    // before reading continues.
    Fields.CurPar = savedCur;
    Story = savedStory;
    InParagraph = savedInParagraph;
    if (!pars.empty()) AddStoryParagraphs(pars, stHeadersFooters);
}

// Sets the column count, gaps and widths. Relative widths are collected as weights first and
// turned into twips once the count, the gaps and the sum are known. Without a columns element the
// section's format is left alone.
void TOdtReader::ReadColumns(const TXML& props, TSection& section) {
    const TXML& columns = props.FindChild("style:columns");
    if (columns.IsEmpty()) return;
    TSectFormat& f = section.Format;
    std::u16string v;
    f.ColumnCount = std::clamp(OdfInteger(columns.Attr("fo:column-count"), 1), 1, MaxSectionColumns);
    const int32_t gap = columns.GetAttr("fo:column-gap", v) ? std::clamp(Twips(v, 0), 0, kOdtMaxTwips) : 0;
    f.ColumnSpacing = gap;
    f.EqualColumns = 0;
    int32_t weights[MaxSectionColumns] = {};
    int32_t i = 0;
    for (const auto& c : columns) {
        if (c->Tag != "style:column" || i >= MaxSectionColumns) continue;
        TColumnRect& r = f.Columns[i];
        std::u16string rel = c->Attr("style:rel-width");
        // The last character is cut off as the unit mark, so "4820*" gives a weight of 4820. A
        // missing value falls back to the width the column already has.
        if (rel.size() > 1) weights[i] = std::clamp(OdfInteger(rel.substr(0, rel.size() - 1), 0), 0, 1000000);
        else weights[i] = std::max(0, r.Width);
        r.Spacing = c->GetAttr("fo:end-indent", v) ? std::clamp(Twips(v, 0), 0, kOdtMaxTwips) : gap;
        // The space between two columns is the first one's end indent plus the second one's start
        // indent: 283 and 283 give 566.
        if (i > 0 && c->GetAttr("fo:start-indent", v))
            f.Columns[i - 1].Spacing = std::clamp(f.Columns[i - 1].Spacing + Twips(v, 0), 0, kOdtMaxTwips);
        ++i;
    }
    const TXML& sep = columns.FindChild("style:column-sep");
    f.LineBetween = !sep.IsEmpty() && sep.Attr("style:style") != u"none" ? 1 : 0;
    const int32_t count = f.ColumnCount;
    // Columns counted but not described keep their present width as weight.
    if (i < count)
        for (int32_t k = i; k < count; ++k) weights[k] = std::max(0, f.Columns[k].Width);
    int64_t sum = 0;
    for (int32_t k = 0; k < count; ++k) sum += weights[k];
    const int32_t available = std::max(0, section.PageParams.Width - section.PageParams.LeftMargin -
                                              section.PageParams.RightMargin);
    if (sum <= 0) {
        // No usable widths: the columns share the width equally.
        f.EqualColumns = 1;
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        // Each column gives up half the gap on each side where it has a neighbour. Weights 1 and 3
        // over 9600 twips with a gap of 480 give 2400 - 240 = 2160 and 7200 - 240 = 6960, which
        // with the gap make 9600 again. The product needs 64 bits.
        int64_t w = int64_t(weights[k]) * available / sum;
        if (k + 1 < count) w -= f.Columns[k].Spacing / 2;
        if (k > 0) w -= f.Columns[k - 1].Spacing / 2;
        f.Columns[k].Width = int32_t(std::clamp<int64_t>(w, 0, kOdtMaxTwips));
    }
}

// Walks the text section first, then sets breaks around the paragraphs it added, found by
// comparing the story count before and after. Nested sections, and those for which two more
// sections would pass the limit, are read as plain text.
void TOdtReader::SectionElement(const TXML& e) {
    if (!TakesSections() || InSection || Doc.Sections.size() + 2 > kOdtMaxSections) {
        Walk(e);
        return;
    }
    InSection = true;
    const int32_t before = Doc.StoryParCount[stMain];
    TSection* last = Doc.Sections.back().get();
    // The text after the section goes on with the page setup before it.
    TSection outside(&Doc);
    // A copy is needed because the section it is taken from may receive this text section's
    // columns below.
    outside.Assign(*last);
    const std::u16string master = SectionMasters.count(last) ? SectionMasters[last] : std::u16string();
    Walk(e);
    const int32_t after = Doc.StoryParCount[stMain];
    if (after > before) {
        // The paragraph at before - 2 is the last finished one ahead of the section. When there is
        // none, or it already ends in a break, no further section is opened in front.
        if (before > 1 && !EndsWithSectionBreak(*Doc.Par(before - 2))) {
            MakeSectionBreak(*Doc.Par(before - 2), *last);
            last->Format.BreakKind = sbContinuous;
            TSection& inside = Doc.AddSection();
            inside.Assign(outside);
            SectionMasters[&inside] = master;
        }
        TSection& inside = *Doc.Sections.back();
        const TXML& style = FindAutomatic(*ContentRoot, "style:style", e.Attr("text:style-name"));
        if (!style.IsEmpty()) ReadColumns(style.FindChild("style:section-properties"), inside);
        TPar& lastPar = *Doc.Par(after - 2);
        if (!EndsWithSectionBreak(lastPar)) {
            MakeSectionBreak(lastPar, inside);
            inside.Format.BreakKind = sbContinuous;
            TSection& following = Doc.AddSection();
            following.Assign(outside);
            following.Format.BreakKind = sbContinuous;
            SectionMasters[&following] = master;
        }
    }
    InSection = false;
}

// Only notes the wanted page in PendingMasterPage, for ChangeMasterPage to take up; this must
// happen before the walk reaches the table's paragraphs. A master page name wins over a plain page
// break, which is expressed as a change to "Standard".
void TOdtReader::TableElement(const TXML& e) {
    std::u16string name;
    if (TakesSections() && e.GetAttr("table:style-name", name)) {
        const TXML& style = FindAutomatic(*ContentRoot, "style:style", name);
        std::u16string master;
        if (style.GetAttr("style:master-page-name", master) && !master.empty()) PendingMasterPage = master;
        else if (style.FindChild("style:table-properties").Attr("fo:break-before") == u"page")
            PendingMasterPage = u"Standard";
    }
    Walk(e);
}

// The walk leaves an empty paragraph after the last one; when a section
// break stands before it, the section the break opened holds nothing, so
// both go and the break becomes the paragraph end it was.
void TOdtReader::FinishSections() {
    const int32_t n = Doc.StoryParCount[stMain];
    if (n < 2 || Doc.Sections.size() < 2) return;
    TPar& last = *Doc.Par(n - 1);
    TPar& previous = *Doc.Par(n - 2);
    if (last.Text.Size != 0 || !EndsWithSectionBreak(previous)) return;
    Doc.Paragraphs.erase(Doc.Paragraphs.begin() + (n - 1));
    Doc.StoryParCount[stMain] -= 1;
    // Paragraphs of other stories follow the main story in the same list, so their indexes move
    // down by one.
    for (int32_t i = n - 1; i < Doc.ParCount(); ++i) Doc.Paragraphs[size_t(i)]->Index = i;
    // The map is keyed by the section's address, so the entry goes before pop_back frees the
    // section.
    SectionMasters.erase(Doc.Sections.back().get());
    Doc.Sections.pop_back();
    const int32_t at = previous.Content.Size - ParTagSize;
    if (at >= 0 && IsTagAt(previous.Content, at) && TagKindAt(previous.Content.Data + at) == tkSectionBreak) {
        previous.Content.SetSize(at);
        previous.Text.SetSize(previous.Text.Size - 1);
        AppendParagraphTag(previous.Content, tkSpecialChar, scParagraphEnd);
        previous.Text.AppendByte(scParagraphEnd);
    }
    Doc.SetFlag(dfSectionsDirty, true);
    // The paragraph erased above may have been the current one.
    Fields.CurPar = &previous;
}
