// The Sections page's description of a section, for one section and for
// the middle one of three, compared as text with its markup made readable.
#include <gtest/gtest.h>

#include <string>

#include "app/board/SectionDescription.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/storage/Options.h"
#include "foundation/text/Units.h"

namespace {

// Links as [n:text], title links as {n:text}, boxes (-) (+), check boxes
// [ ] [x], bold *, grey ~, line ends as new lines, hard spaces as _.
std::string Readable(const std::string& markup) {
    // Turns each control byte into a visible mark, so a failed comparison prints readable text. A
    // whole link, \x01\x02 42\x03Section 1\x01, comes out as [42:Section 1].
    std::string out;
    // The same byte opens and closes a link, so these flags tell which bracket is due. Links and
    // title links toggle separately.
    bool inLink = false, inTitle = false;
    for (size_t i = 0; i < markup.size(); ++i) {
        // The unsigned cast matters for the hard space: where char is signed, 0xA0 would be
        // negative and would never match its case below.
        const uint8_t c = uint8_t(markup[i]);
        switch (c) {
        case 1: out += inLink ? "]" : "["; inLink = !inLink; break;
        case 4: out += inTitle ? "}" : "{"; inTitle = !inTitle; break;
        case 2: {
            const size_t end = markup.find('\x03', i);
            // Copies the hidden link number between bytes 2 and 3. Leaving i on the 3 lets the
            // loop's own ++i step over it, so neither the digits nor the 3 are printed twice.
            out += markup.substr(i + 1, end - i - 1) + ":";
            i = end;
            break;
        }
        case 5: out += "(-)"; break;
        case 6: out += "(+)"; break;
        case 7: out += "[ ]"; break;
        case 8: out += "[x]"; break;
        case 9: out += "*"; break;
        case 11: out += "~"; break;
        case 13: out += "\n"; break;
        case 0xA0: out += "_"; break;
        default: out += char(c);
        }
    }
    return out;
}

// Pins the global options that the description depends on, so the expected texts hold whatever the
// options were before.
class SectionDescriptionTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        // The whole structure is copied, not just the two changed fields, so later changes inside
        // a test are undone as well.
        saved_ = Options;
        // The expected texts give paper and margins in inches; another unit would change those
        // lines.
        Options.General.Measurements = muInches;
        // One bit per category, with 255 setting bits 0 to 7, so each category is unfolded and its
        // body can be compared.
        Options.Internal.SectMan_PropCategories = 255;
    }
    // Options is global, so it has to be put back here or later tests would run with these
    // settings.
    void TearDown() override {
        Options = saved_;
        StructureTest::TearDown();
    }
    TOptions saved_;
};

} // namespace

// A document with one section has no break before or after it, so the text starts at category 1
// and has no Breaks category. The whole text is compared, so a change to any wording, link number
// or blank line fails here.
TEST_F(SectionDescriptionTest, OneSection) {
    // RTF measures are twips, 1440 to the inch: 12240 by 15840 is 8 1/2 by 11 inches, and each
    // 1440 margin reads as 1". Only an odd page header is defined, so the other five header and
    // footer lines must offer Create.
    Load("\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
         "\\sectd{\\header\\pard Top\\par}\\pard one\\par");
    doc->UpdateSections();
    ASSERT_EQ(doc->Sections.size(), 1u);
    // Header and footer links come in blocks of four. The odd header's block starts at 18, so View
    // is 19 and Delete is 21; the odd footer's starts at 26, which is its Create link.
    EXPECT_EQ(Readable(DescribeSection(*doc, 0)),
        "[1:(-)]*{1:Page Settings:*}\n"
        "Paper format: US Letter, 8 1/2 x 11 in, portrait orientation. [9:Change...]\n"
        "\n"
        "Margins: left 1\", top 1\", right 1\", bottom 1\", header 0.5\", footer 0.5\". [10:Change...]\n"
        "\n"
        "[11:[ ]]Mirror margins in all the document sections.\n"
        "\n"
        "[2:(-)]*{2:Column Settings:*}\n"
        "1 column. [8:Change...]\n"
        "\n"
        "[3:(-)]*{3:Page Numbering:*}\n"
        "Default number format: 1, 2, 3, 4, 5, ...; numbering continues from previous section. [13:Change...]\n"
        "\n"
        "[4:(-)]*{4:Headers/Footers:*}\n"
        "Odd Page header. [19:View_/_Edit] or [21:Delete]\n"
        "No own Odd Page footer. [26:Create]\n"
        "No own Even Page header. [14:Create]\n"
        "No own Even Page footer. [22:Create]\n"
        "No own First Page header. [30:Create]\n"
        "No own First Page footer. [34:Create]\n"
        "\n"
        "[38:[ ]]Different header and footer on the first page of Section 1.\n"
        "\n"
        "[39:[ ]]Different headers/footers on odd and even pages in all the document sections.\n"
        "\n"
        "[5:(-)]*{5:Footnotes/Endnotes:*}\n"
        "Footnote location: bottom of page; number format: 1, 2, 3, 4, ...; footnote numbering starts at: 1; numbering continues from previous section. [40:Change...]\n"
        "\n"
        "Endnote location: end of document; number format: i, ii, iii, iv, ...; endnote numbering starts at: i; numbering continues from previous section. [41:Change...]\n"
        "\n"
        "[12:[x]]Suppress endnotes");
    // Section indexes count from 0, so 1 lies past the only section and must give no text.
    EXPECT_EQ(DescribeSection(*doc, 1), "");
}

// The middle section has neighbours on both sides, so its text also covers both breaks, a header
// taken over from Section 1 and the note about a continuous break.
TEST_F(SectionDescriptionTest, MiddleOfThreeSections) {
    // The break before Section 2 comes from its own \sbknone, while the break after it comes from
    // Section 3's \sbkodd. Section 3's footer must not show up in Section 2, since inheritance
    // runs only from earlier sections to later ones.
    Load("\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
         "\\sectd{\\header\\pard Top\\par}\\pard one\\par\\sect"
         "\\sectd\\sbknone\\cols2\\linebetcol \\pard two\\par\\sect"
         "\\sectd\\sbkodd{\\footer\\pard Foot\\par}\\pard three\\par");
    doc->UpdateSections();
    ASSERT_EQ(doc->Sections.size(), 3u);
    // Links to a section are numbered 42 plus its index, so Section 1 is 42. Link 20 is the odd
    // header block's start, 18, plus 2: create an own header in place of the inherited one.
    EXPECT_EQ(Readable(DescribeSection(*doc, 1)),
        "[0:(-)]*{0:Breaks:*}\n"
        "[6:Continuous section break] before.\n"
        "[7:Odd page section break] after.\n"
        "\n"
        "[1:(-)]*{1:Page Settings:*}\n"
        "Paper format: US Letter, 8 1/2 x 11 in, portrait orientation. [9:Change...]\n"
        "\n"
        "Margins: left 1\", top 1\", right 1\", bottom 1\", header 0.5\", footer 0.5\". [10:Change...]\n"
        "\n"
        "*Note:* The above settings are those of Section 2. Even so, the pages of Section 2 currently display with the margins and page format of [42:Section 1]. This is because Section 2 is separated from [42:Section 1] by a *Continuous* Section Break. If you want the Section 2 pages to display with their own individual settings, you need to change the *type* of section break separating Section 2 from [42:Section 1].\n"
        "[6:Click here to change break type]\n"
        "\n"
        "[11:[ ]]Mirror margins in all the document sections.\n"
        "\n"
        "[2:(-)]*{2:Column Settings:*}\n"
        "2 columns; equal column width; line between columns. [8:Change...]\n"
        "\n"
        "[3:(-)]*{3:Page Numbering:*}\n"
        "Default number format: 1, 2, 3, 4, 5, ...; numbering continues from previous section. [13:Change...]\n"
        "\n"
        "[4:(-)]*{4:Headers/Footers:*}\n"
        "Section 2 has no defined individual Odd Page header. The Odd pages of Section 2 are currently using the Odd Page header of [42:Section 1]. [20:Create own Odd Page header for Section 2].\n"
        "No own Odd Page footer. [26:Create]\n"
        "No own Even Page header. [14:Create]\n"
        "No own Even Page footer. [22:Create]\n"
        "No own First Page header. [30:Create]\n"
        "No own First Page footer. [34:Create]\n"
        "\n"
        "[38:[ ]]Different header and footer on the first page of Section 2.\n"
        "\n"
        "[39:[ ]]Different headers/footers on odd and even pages in all the document sections.\n"
        "\n"
        "[5:(-)]*{5:Footnotes/Endnotes:*}\n"
        "Footnote location: bottom of page; number format: 1, 2, 3, 4, ...; footnote numbering starts at: 1; numbering continues from previous section. [40:Change...]\n"
        "\n"
        "Endnote location: end of document; number format: i, ii, iii, iv, ...; endnote numbering starts at: i; numbering continues from previous section. [41:Change...]\n"
        "\n"
        "[12:[x]]Suppress endnotes");
    // A collapsed category shows its title alone.
    Options.Internal.SectMan_PropCategories = 255 & ~(1 << 1);
    // Clearing bit 1 gives 253, which folds Page Settings alone. The box turns from (-) to (+),
    // the title loses its colon, and the blank line right after it shows that the body is gone.
    EXPECT_NE(Readable(DescribeSection(*doc, 1)).find("[1:(+)]*{1:Page Settings*}\n\n"), std::string::npos);
}

// A header holding just an empty paragraph is treated differently by position: in the first
// section it counts as missing, while in a later section it is reported as blank and can be viewed
// or deleted.
TEST_F(SectionDescriptionTest, BlankHeadersAndFooters) {
    Load("\\sectd{\\header\\pard\\par}\\pard one\\par\\sect"
         "\\sectd \\pard two\\par\\sect"
         "\\sectd{\\footer\\pard\\par}\\pard three\\par");
    doc->UpdateSections();
    ASSERT_EQ(doc->Sections.size(), 3u);
    struct Case {
        const char* what;
        int32_t section;
        // The line ends at both sides make the search match a complete line, so a longer sentence
        // containing the same words does not pass.
        const char* line;
    } cases[] = {
        {"the first section's blank header counts as none", 0, "\nNo own Odd Page header. [18:Create]\n"},
        {"nor is it inherited", 1, "\nNo own Odd Page header. [18:Create]\n"},
        {"a later section's blank footer", 2, "\nBlank Odd Page footer. [27:View_/_Edit] or [29:Delete]\n"},
    };
    for (const Case& c : cases) {
        // Only the line in question is searched for, since this document sets no paper size or
        // margins and the rest of the text is not under test. The full text is printed on failure.
        const std::string text = Readable(DescribeSection(*doc, c.section));
        EXPECT_NE(text.find(c.line), std::string::npos) << c.what << "\n" << text;
    }
}
