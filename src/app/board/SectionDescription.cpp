// The Sections page's description of one section.
#include "app/board/SectionDescription.h"

#include <cstdio>

#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "editing/fields/FieldTable.h"
#include "foundation/storage/Options.h"
#include "foundation/text/ListNumberText.h"
#include "foundation/text/PageNames.h"
#include "foundation/text/Units.h"

namespace {

// Builds the marked-up text for one section by appending to a single string. DescribeSection
// writes the category headings and calls a category's function only when its heading reports it
// expanded. Those functions put the properties a user can change inside numbered links, so the
// numbers used here must agree with the ones the property box's click handling tests. Section
// numbers in the text start at 1, while indexes into doc.Sections start at 0.
const char* const kCategoryTitles[6] = {"Breaks", "Page Settings", "Column Settings",
                                        "Page Numbering", "Headers/Footers", "Footnotes/Endnotes"};
const char* const kBreakNames[4] = {"continuous section break", "next page section break", "even page section break",
                                    "odd page section break"};

std::string SectionName(int32_t number) { return "Section " + std::to_string(number); }
// Links to sections start at 42, above the property links: Section 1 is link 42 and Section 3 is
// link 44.
std::string SectionLinkTo(int32_t number) { return SectionLink(number + 41, SectionName(number)); }
// The box alone is the link; the words that callers append after it do not react to a click.
std::string CheckBox(int32_t link, bool on) { return SectionLink(link, std::string(1, char(on ? 8 : 7))); }

std::string BreakName(int32_t kind, bool capital) {
    // A kind outside 0 to 3 reads as the next page break. Capitalising relies on the names
    // starting with a plain lower-case letter.
    std::string name = kBreakNames[kind >= 0 && kind < 4 ? kind : 1];
    if (capital) name[0] = char(name[0] - 'a' + 'A');
    return name;
}

// A count of 5 with decimal numbers gives "1, 2, 3, 4, 5, ...": the separator after the last
// number leads into the dots.
std::string NumberSeries(int32_t count, const auto& numberText) {
    std::string s;
    for (int32_t n = 1; n <= count; ++n) s += numberText(n) + ", ";
    return s + "...";
}

// Patterns for one header or footer slot. The placeholders must match the calls in
// DescribeHeadersFooters in number, order and type: Blank and Own take two links, None one,
// Inherited the section number twice and then two links, CreateOwn the number.
struct TSlotTexts {
    const char* Blank;
    const char* None;
    const char* Own;
    const char* Inherited;
    const char* CreateOwn;
};

// Indexed by slot value, so the rows must stay in slot order, which is not the order the lines are
// shown in.
const TSlotTexts kSlots[6] = {
    {"Blank Even Page header. %s or %s", "No own Even Page header. %s", "Even Page header. %s or %s",
     "Section %d has no defined individual Even Page header. The Even pages of Section %d are currently using the "
     "Even Page header of %s. %s.",
     "Create own Even Page header for Section %d"},
    {"Blank Odd Page header. %s or %s", "No own Odd Page header. %s", "Odd Page header. %s or %s",
     "Section %d has no defined individual Odd Page header. The Odd pages of Section %d are currently using the Odd "
     "Page header of %s. %s.",
     "Create own Odd Page header for Section %d"},
    {"Blank Even Page footer. %s or %s", "No own Even Page footer. %s", "Even Page footer. %s or %s",
     "Section %d has no defined individual Even Page footer. The Even pages of Section %d are currently using the "
     "Even Page footer of %s. %s.",
     "Create own Even Page footer for Section %d"},
    {"Blank Odd Page footer. %s or %s", "No own Odd Page footer. %s", "Odd Page footer. %s or %s",
     "Section %d has no defined individual Odd Page footer. The Odd pages of Section %d are currently using the Odd "
     "Page footer of %s. %s.",
     "Create own Odd Page footer for Section %d"},
    {"Blank First Page header. %s or %s", "No own First Page header. %s", "First Page header. %s or %s",
     "Section %d has no defined individual First Page header. The First page of Section %d is currently using the "
     "First Page header of %s. %s.",
     "Create own First Page header for Section %d"},
    {"Blank First Page footer. %s or %s", "No own First Page footer. %s", "First Page footer. %s or %s",
     "Section %d has no defined individual First Page footer. The First page of Section %d is currently using the "
     "First Page footer of %s. %s.",
     "Create own First Page footer for Section %d"},
};

// A header or footer of one empty paragraph.
bool IsBlank(TDoc& doc, const TField* field) {
    // A null field, or one whose range cannot be found, counts as not blank. An empty paragraph
    // has end offset 1 in this range, not 0.
    TFragment range{};
    return field && GetFieldRange(doc, *field, range) && range.Start.Par == range.End.Par && range.End.Offset == 1;
}

bool ShownOnSomePage(const TDoc& doc, const TField* field) {
    for (const auto& page : doc.Pages)
        if (page && (page->Header == field || page->Footer == field)) return true;
    return false;
}

void DescribeBreaks(std::string& text, TDoc& doc, const TSection& s, int32_t number) {
    const int32_t count = int32_t(doc.Sections.size());
    // A section's own BreakKind is the break that ends it, so the break before this section is
    // read from its predecessor. As number starts at 1, the predecessor of Section 3 is at index
    // 1.
    if (number > 1) {
        const TSection& previous = *doc.Sections[size_t(number - 2)];
        text += "\r" + FormatSectionText("%s before.", SectionLink(6, BreakName(previous.Format.BreakKind, true)).c_str());
        if (previous.EndsWithBottomFootnotes)
            text += "\r\r" + FormatSectionText("\tNote:\t %s includes bottom-aligned footnotes on its last page. To avoid mixing "
                                    "footnotes from different sections on the same page, Section %d will start on a "
                                    "new page despite the fact that a continuous section break precedes it.",
                                    SectionLinkTo(number - 1).c_str(), number);
    }
    if (number < count) {
        text += "\r" + FormatSectionText("%s after.", SectionLink(7, BreakName(s.Format.BreakKind, true)).c_str());
        if (s.EndsWithBottomFootnotes)
            text += "\r\r" + FormatSectionText("\tNote:\t Section %d includes bottom-aligned footnotes on its last page. To avoid "
                                    "mixing footnotes from different sections on the same page, %s will start on a new "
                                    "page despite the fact that a continuous section break precedes it.",
                                    number, SectionLinkTo(number + 1).c_str());
    }
}

void DescribePageSettings(std::string& text, TDoc& doc, const TSection& s, int32_t number) {
    const TPageParams& p = s.PageParams;
    const int preset = FindPredefinedPage(p.Width, p.Height);
    std::string paper;
    if (preset == kCustomPagePreset)
        paper = "custom, " + FormatTwipsInUnits(p.Width) + " x " + FormatTwipsInUnits(p.Height);
    else
        paper = PredefinedPageName(preset, p.Orientation != 0);
    text += "\r" + FormatSectionText("Paper format: %s, %s. %s", paper.c_str(),
                          p.Orientation ? "landscape orientation" : "portrait orientation",
                          SectionLink(9, "Change...").c_str());
    text += "\r\r" + FormatSectionText("Margins: left %s, top %s, right %s, bottom %s, header %s, footer %s. %s",
                            FormatTwipsInUnits(p.LeftMargin).c_str(), FormatTwipsInUnits(p.TopMargin).c_str(),
                            FormatTwipsInUnits(p.RightMargin).c_str(), FormatTwipsInUnits(p.BottomMargin).c_str(),
                            FormatTwipsInUnits(p.HeaderDistance).c_str(), FormatTwipsInUnits(p.FooterDistance).c_str(),
                            SectionLink(10, "Change...").c_str());
    // After a continuous break this section can share a page with earlier text and so show with
    // another section's page settings. The note depends on the break alone; the settings are not
    // compared.
    if (number > 1 && doc.Sections[size_t(number - 2)]->Format.BreakKind == sbContinuous) {
        const TSection* pageSection = doc.PageSectionOf(s.FirstPar);
        // Without a page section the previous section is assumed. For Section 4 with a page
        // section at index 0, p2 is 1 and not 3, so the second wording is used: Section 1 gives
        // the settings and Section 3 is the neighbour across the break.
        const int32_t p2 = pageSection ? pageSection->Index + 1 : number - 1;
        const std::string first = SectionLinkTo(p2);
        const std::string change = SectionLink(6, "Click here to change break type");
        if (p2 == number - 1)
            text += "\r\r" + FormatSectionText("\tNote:\t The above settings are those of Section %d. Even so, the pages of "
                                    "Section %d currently display with the margins and page format of %s. This is "
                                    "because Section %d is separated from %s by a \tContinuous\t Section Break. If you "
                                    "want the Section %d pages to display with their own individual settings, you "
                                    "need to change the \ttype\t of section break separating Section %d from %s.\r%s",
                                    number, number, first.c_str(), number, first.c_str(), number, number,
                                    first.c_str(), change.c_str());
        else
            text += "\r\r" + FormatSectionText("\tNote:\t The above settings are those of Section %d. Even so, the pages of "
                                    "Section %d currently display with the margins and page format of %s. This is "
                                    "because Section %d is separated from %s by a series of \tContinuous\t Section "
                                    "Breaks. If you want the Section %d pages to display with their own individual "
                                    "settings, you need to change the \ttype\t of section break separating Section %d "
                                    "from %s.\r%s",
                                    number, number, first.c_str(), number, first.c_str(), number, number,
                                    SectionLinkTo(number - 1).c_str(), change.c_str());
    }
    text += "\r\r" + CheckBox(11, p.MirrorMargins != 0) + "Mirror margins in all the document sections.";
}

void DescribeColumns(std::string& text, const TSection& s) {
    const TSectFormat& f = s.Format;
    if (f.ColumnCount <= 1)
        text += "\r" + FormatSectionText("1 column. %s", SectionLink(8, "Change...").c_str());
    else
        text += "\r" + FormatSectionText("%d columns; %s%s. %s", f.ColumnCount,
                              f.EqualColumns ? "equal column width" : "columns can have different widths",
                              f.LineBetween ? "; line between columns" : "", SectionLink(8, "Change...").c_str());
}

void DescribePageNumbers(std::string& text, const TSection& s) {
    const int32_t style = s.PageNumberFormat;
    const std::string numbers = NumberSeries(5, [style](int32_t n) { return NumberToText(n, style); });
    // -1 marks a section that carries the count on; any other value, 0 included, is shown as an
    // explicit start.
    const std::string start = s.PageNumberStart == -1
                                  ? std::string("numbering continues from previous section")
                                  : "numbering starts at " + NumberToText(s.PageNumberStart, style);
    text += "\r" + FormatSectionText("Default number format: %s; %s. %s", numbers.c_str(), start.c_str(),
                          SectionLink(13, "Change...").c_str());
}

void DescribeHeadersFooters(std::string& text, TDoc& doc, const TSection& s, int32_t number) {
    // The order the lines appear in. Link numbers come from the slot value, not from the position
    // here, so reordering this list leaves the links intact.
    static const int32_t kOrder[6] = {hfHeader, hfFooter, hfEvenHeader, hfEvenFooter, hfFirstHeader, hfFirstFooter};
    // The literal is split because a hex escape takes in every hex digit that follows: written as
    // one, it would swallow the E and d of Edit.
    const std::string view = "View\xA0/\xA0" "Edit";
    std::string notes;
    for (int32_t slot : kOrder) {
        const TSlotTexts& t = kSlots[slot];
        // A slot owns four link numbers: b creates, b + 1 views, b + 2 creates an own one in place
        // of the inherited, b + 3 deletes. Slot 0 has 14 to 17 and slot 5 has 34 to 37, just below
        // the check boxes at 38 and 39.
        const int32_t b = 14 + 4 * slot;
        const TField* own = s.HeaderFooter[slot];
        std::string line;
        // In Section 1 a blank header or footer is described as missing, since there is no earlier
        // one it could replace. In a later section a blank one does replace the inherited text, so
        // it is listed and can be deleted.
        if (own && IsBlank(doc, own)) {
            if (number > 1)
                line = FormatSectionText(t.Blank, SectionLink(b + 1, view).c_str(), SectionLink(b + 3, "Delete").c_str());
            else
                line = FormatSectionText(t.None, SectionLink(b, "Create").c_str());
        } else if (own) {
            line = FormatSectionText(t.Own, SectionLink(b + 1, view).c_str(), SectionLink(b + 3, "Delete").c_str());
            // The pages as background pagination left them tell whether it shows.
            if (!doc.Pages.empty() && !ShownOnSomePage(doc, own))
                line += "\r" + FormatSectionText("\v\tNote:\t currently, none of the document pages use this %s.\v",
                                      slot == hfEvenFooter || slot == hfFooter || slot == hfFirstFooter ? "footer"
                                                                                                         : "header");
        } else {
            // Looks for the nearest earlier section with an own field in this slot. For Section 4
            // the loop tries indexes 2, 1 and 0 and stops at the first hit.
            int32_t found = -1;
            for (int32_t k = number - 2; k >= 0 && found < 0; --k)
                if (doc.Sections[size_t(k)]->HeaderFooter[slot]) found = k;
            // A blank field in Section 1 counts as nothing to inherit, matching how Section 1
            // itself is described; a blank one in a later section is still named as the source.
            if (found < 0 || (found == 0 && IsBlank(doc, doc.Sections[0]->HeaderFooter[slot])))
                line = FormatSectionText(t.None, SectionLink(b, "Create").c_str());
            else
                line = FormatSectionText(t.Inherited, number, number, SectionLinkTo(found + 1).c_str(),
                              SectionLink(b + 2, FormatSectionText(t.CreateOwn, number)).c_str());
        }
        text += "\r" + line;
    }
    text += "\r\r" + CheckBox(38, s.PageParams.DifferentFirstPage != 0) +
            FormatSectionText("Different header and footer on the first page of Section %d.", number);
    text += "\r\r" + CheckBox(39, s.PageParams.DifferentOddEven != 0) +
            "Different headers/footers on odd and even pages in all the document sections.";
}

void DescribeNotes(std::string& text, const TSection& s) {
    const TNoteOptions& f = s.FootnoteOptions;
    const TNoteOptions& e = s.EndnoteOptions;
    // Indexed by the footnote Restart value; 3 or more falls back to the first entry instead of
    // reading past the table.
    static const char* const kFootRestart[3] = {"numbering continues from previous section",
                                                "numbering restarts with each new section",
                                                "numbering restarts on each new page"};
    const std::string fNumbers = NumberSeries(4, [&f](int32_t n) { return NumberFormatText(n, f.NumberFormat); });
    text += "\r" + FormatSectionText("Footnote location: %s; number format: %s; footnote numbering starts at: %s; %s. %s",
                          f.Position == 1 ? "bottom of page" : "below text", fNumbers.c_str(),
                          NumberFormatText(f.StartAt, f.NumberFormat).c_str(), kFootRestart[f.Restart < 3 ? f.Restart : 0],
                          SectionLink(40, "Change...").c_str());
    const std::string eNumbers = NumberSeries(4, [&e](int32_t n) { return NumberFormatText(n, e.NumberFormat); });
    text += "\r\r" + FormatSectionText("Endnote location: %s; number format: %s; endnote numbering starts at: %s; %s. %s",
                            e.Position == EndnotesAtDocumentEnd ? "end of document" : "end of section",
                            eNumbers.c_str(), NumberFormatText(e.StartAt, e.NumberFormat).c_str(),
                            e.Restart == 1 ? "numbering restarts with each new section"
                                           : "numbering continues from previous section",
                            SectionLink(41, "Change...").c_str());
    text += "\r\r" + CheckBox(12, s.PageParams.SuppressEndnotes != 0) + "Suppress endnotes";
}

} // namespace

std::string SectionLink(int32_t number, const std::string& text, bool title) {
    // The same byte opens and closes a link, so links cannot be nested. SectionLink(9,
    // "Change...") gives the bytes 1, 2, "9", 3, "Change...", 1; a title has 4 in place of both
    // 1s.
    const char mark = char(title ? 4 : 1);
    return std::string(1, mark) + '\x02' + std::to_string(number) + '\x03' + text + mark;
}

bool AppendCategoryHeading(std::string& text, int32_t category) {
    // One bit per category: a stored value of 5 has bits 0 and 2 set, so the breaks and the
    // columns are expanded.
    const bool expanded = (Options.Internal.SectMan_PropCategories >> category) & 1;
    if (!text.empty()) text += "\r\r";
    // Box and title carry the same number, but the box is an action link, which answers a click,
    // and the title a title link, which answers a double click.
    text += SectionLink(category, std::string(1, char(expanded ? 5 : 6)));
    // The first tab turns bold on and the tab ending the title turns it off; losing either would
    // reverse bold for the text that follows.
    text += "\t" + SectionLink(category, std::string(kCategoryTitles[category]) + (expanded ? ":" : "") + "\t", true);
    return expanded;
}

std::string DescribeSection(TDoc& doc, int32_t index) {
    if (index < 0 || index >= int32_t(doc.Sections.size()) || !doc.Sections[size_t(index)]) return {};
    const TSection& s = *doc.Sections[size_t(index)];
    const int32_t number = index + 1;
    std::string text;
    // The size test comes first so that a document with one section does not even get the Breaks
    // heading. The condition itself appends the heading, which is why a collapsed category still
    // shows its title.
    if (doc.Sections.size() > 1 && AppendCategoryHeading(text, 0)) DescribeBreaks(text, doc, s, number);
    if (AppendCategoryHeading(text, 1)) DescribePageSettings(text, doc, s, number);
    if (AppendCategoryHeading(text, 2)) DescribeColumns(text, s);
    if (AppendCategoryHeading(text, 3)) DescribePageNumbers(text, s);
    if (AppendCategoryHeading(text, 4)) DescribeHeadersFooters(text, doc, s, number);
    if (AppendCategoryHeading(text, 5)) DescribeNotes(text, s);
    return text;
}
