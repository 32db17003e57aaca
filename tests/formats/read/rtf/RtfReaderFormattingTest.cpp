// RTF reader: character and paragraph formatting, tab stops, sections and
// document settings.
#include <gtest/gtest.h>

#include "RtfReaderTestSupport.h"
#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"

using namespace rtf_test;

namespace {

// Each case is a document of its own, so nothing carries over to the next. Several cases set a
// valid value first and then a bad one, which tells "left unchanged" apart from "reset to the
// default".
TEST(RtfReaderFormatting, CharacterWordsAndTheirLimits) {
    struct Case {
        const char* words;
        int attr;
        int32_t value;
    } cases[] = {
        {"\\fs2", caSize, 2},
        {"\\fs30\\fs1", caSize, 30},       // out of range: unchanged
        {"\\fs30\\fs2001", caSize, 30},
        {"\\up7", caPosition, 3},
        {"\\dn7", caPosition, -3},
        {"\\dn-7", caPosition, 3},
        {"\\expnd-2", caSpacing, -10},
        {"\\expndtw-2", caSpacing, -2},
        {"\\b2", caBold, 2},              // toggles keep the parameter itself
        {"\\b\\b0", caBold, 0},
        {"\\ul", caUnderline, 1},
        {"\\uldb", caUnderline, 3},
        {"\\ulthldash", caUnderline, 55},
        {"\\striked1", caDoubleStrike, 1},
        {"\\super", caVertPos, 1},
        {"\\sub\\nosupersub", caVertPos, 0},
        {"\\charscalex0", caCharScale, DefaultCharFormat[caCharScale]},
        {"\\charscalex150", caCharScale, 150},
        {"\\lang1049", caLanguage, 1049},
        {"\\lang7", caLanguage, 0x407},
        {"\\b\\i\\fs40\\plain", caBold, 0},
        // Absurd numbers: cut to the largest a page can show, or ignored.
        {"\\fs30\\fs999999999", caSize, 30},
        {"\\up999999999", caPosition, 1584},
        {"\\dn999999999", caPosition, -1584},
        {"\\expnd999999999", caSpacing, 31680},
        {"\\expndtw-999999999", caSpacing, -31680},
        {"\\kerning999999999", caKerning, 3168},
    };
    for (const Case& c : cases) {
        // The space in front of x only ends the last control word, so x is character 0.
        TReadDoc r = Read(std::string("{\\rtf1 ") + c.words + " x}");
        EXPECT_EQ(FormatAt(r.Main(0), 0)[c.attr], c.value) << c.words;
    }
}

// Colours are stored with red in the lowest byte, so "\red255" reads back as 0x0000FF and
// "\blue255" as 0xFF0000. The value 0xFF000000 stands for automatic.
TEST(RtfReaderFormatting, ColoursComeFromTheTableByPosition) {
    const std::string table = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    // The ";" right after "\colortbl" closes an empty entry 0, which makes red entry 1 and blue
    // entry 2; "\cf5" therefore points past the end.
    TReadDoc r = Read("{\\rtf1" + table + "\\cf1 a\\cf2 b\\cf5 c\\cf0 d\\highlight2 e\\ulc1 f}");
    const TPar& p = r.Main(0);
    EXPECT_EQ(Plain(p), "abcdef");
    EXPECT_EQ(uint32_t(FormatAt(p, 0)[caColor]), 0x0000FFu);
    EXPECT_EQ(uint32_t(FormatAt(p, 1)[caColor]), 0xFF0000u);
    EXPECT_EQ(uint32_t(FormatAt(p, 2)[caColor]), 0xFF000000u);  // beyond the table: automatic
    EXPECT_EQ(uint32_t(FormatAt(p, 3)[caColor]), 0xFF000000u);  // the leading ";": automatic
    EXPECT_EQ(uint32_t(FormatAt(p, 4)[caHighlight]), 0xFF0000u);
    EXPECT_EQ(uint32_t(FormatAt(p, 5)[caUnderlineColor]), 0x0000FFu);

    // Without the leading ";" black is entry 0 itself, so "\cf0" must give plain 0 and not the
    // automatic value.
    r = Read("{\\rtf1{\\colortbl\\red0\\green0\\blue0;}\\cf0 x}");  // no automatic entry
    EXPECT_EQ(uint32_t(FormatAt(r.Main(0), 0)[caColor]), 0u);
}

// Some words aren't taken literally: "\sl0" and "\sl1000" both give 240, "\sbauto1" stores the
// marker -20 in place of a distance, and "\hyphpar" is stored inverted because the attribute says
// "no hyphenation". Levels that are too high are cut to the last one, 9 for the outline and 8 for
// lists.
TEST(RtfReaderFormatting, ParagraphWords) {
    struct Case {
        const char* words;
        int attr;
        int32_t value;
    } cases[] = {
        {"\\li720\\fi-360\\ri100", paFirstIndent, -360},
        {"\\li720", paLeftIndent, 720},
        {"\\ri100", paRightIndent, 100},
        {"\\qc", paAlignment, 1},
        {"\\qj", paAlignment, 3},
        {"\\sl0", paLineSpacing, 240},
        {"\\sl1000", paLineSpacing, 240},
        {"\\sl360\\slmult1", paLineSpacingMultiple, 1},
        {"\\sl-360\\slmult1", paLineSpacingMultiple, 0},  // exact spacing is never a multiple
        {"\\sbauto1", paSpaceBefore, -20},
        {"\\sbauto1\\sbauto0", paSpaceBefore, 0},
        {"\\sb120\\sbauto0", paSpaceBefore, 120},
        {"\\sa80", paSpaceAfter, 80},
        {"\\keepn", paKeepWithNext, 1},
        {"\\keep\\keepoff", paKeepLines, 0},
        {"\\pagebb", paPageBreakBefore, 1},
        {"\\hyphpar", paNoHyphenation, 0},
        {"\\hyphpar0", paNoHyphenation, 1},
        {"\\outlinelevel3", paOutlineLevel, 3},
        {"\\outlinelevel12", paOutlineLevel, 9},
        {"\\ilvl20", paListLevel, 8},
        {"\\qc\\li500\\pard", paLeftIndent, DefaultParFormat[paLeftIndent]},
    };
    for (const Case& c : cases) {
        TReadDoc r = Read(std::string("{\\rtf1 ") + c.words + " x\\par}");
        EXPECT_EQ(r.Main(0).Format[c.attr], c.value) << c.words;
        // The closing "\par" opens a second, empty paragraph. It has the same format because only
        // "\pard" resets paragraph words.
        EXPECT_EQ(r.Main(1).Format[c.attr], c.value) << c.words << " (carried to the next paragraph)";
    }
}

// Alignment and leader words hold for the next "\tx" only: 5000 becomes right-aligned with dots,
// while 6000 falls back to 0 and 0. The bar tab from "\tb7000" is an ordinary entry with alignment
// 4.
TEST(RtfReaderFormatting, TabStopsBecomeTheParagraphsTable) {
    TReadDoc r = Read("{\\rtf1\\pard\\tqr\\tldot\\tx5000\\tx6000\\jclisttab\\tx360\\tb7000 x\\par}");
    // The paragraph stores just the id of a table kept by TabManager, so the stops have to be
    // looked up there.
    const int32_t id = r.Main(0).Format[paTabTable];
    ASSERT_GE(id, 0);
    const TTabTable* table = TabManager->Table(id);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 3);  // the list tab adds nothing
    EXPECT_EQ((*table)[0], PackTabStop(5000, 2, 1));
    EXPECT_EQ((*table)[1], PackTabStop(6000, 0, 0));
    EXPECT_EQ((*table)[2], PackTabStop(7000, 4, 0));
}

TEST(RtfReaderFormatting, SectionsAndPageSettings) {
    TReadDoc r = Read(
        "{\\rtf1\\paperw11906\\paperh16838\\margl1000\\sbkodd one\\sect\\sectd\\sbkpage\\cols2\\colsx500"
        "\\pgnlcrm\\pgnstarts4\\ftnnruc two\\sect\\sbknone three}");
    TDoc& d = *r.Doc;
    ASSERT_EQ(d.Sections.size(), 3u);
    EXPECT_EQ(r.MainCount(), 3);
    // "\sect" ends the paragraph too and leaves \x03 as its last character, which is why three
    // sections give three paragraphs without any "\par".
    EXPECT_EQ(Plain(r.Main(0)), "one\x03");
    EXPECT_EQ(d.Sections[0]->PageParams.Width, 11906);
    EXPECT_EQ(d.Sections[0]->PageParams.LeftMargin, 1000);
    EXPECT_EQ(d.Sections[1]->PageParams.Width, 11906);   // "\sectd" keeps the first section's page
    EXPECT_EQ(d.Sections[0]->Format.BreakKind, 1);       // "\sbkpage" of the section after it
    EXPECT_EQ(d.Sections[1]->Format.BreakKind, 0);       // set from within the section that follows
    EXPECT_EQ(d.Sections[1]->Format.ColumnCount, 2);
    EXPECT_EQ(d.Sections[1]->Format.ColumnSpacing, 500);
    EXPECT_EQ(d.Sections[1]->PageNumberFormat, 3);
    EXPECT_EQ(d.Sections[1]->PageNumberStart, 4);
    EXPECT_EQ(d.Sections[1]->FootnoteOptions.NumberFormat, 1);

    // The start number holds whichever side of the restart word it stands.
    r = Read("{\\rtf1 a\\sect\\sectd\\pgnstarts5\\pgnrestart b\\sect\\sectd\\pgnrestart c}");
    ASSERT_EQ(r.Doc->Sections.size(), 3u);
    // "\pgnrestart" alone means start at 1, but it must not overwrite the 5 set before it. In the
    // third section "\sectd" has cleared that 5, so 1 is right there.
    EXPECT_EQ(r.Doc->Sections[1]->PageNumberStart, 5);
    EXPECT_EQ(r.Doc->Sections[2]->PageNumberStart, 1);

    // A newly built document supplies the expected break kind, so the check doesn't spell out the
    // default. A break word is stored on the section before its own, and a single section has none
    // before it.
    TDoc fresh;
    r = Read("{\\rtf1\\sbkodd\\sectd x}");  // one section: neither word changes anything
    EXPECT_EQ(r.Doc->Sections[0]->Format.BreakKind, fresh.Sections[0]->Format.BreakKind);

    // Restricted reading ends paragraphs instead of sections and drops page breaks.
    TRtfReadOptions restricted;
    restricted.Restricted = true;
    r = Read("{\\rtf1 a\\page b\\sect c}", restricted);
    EXPECT_EQ(r.Doc->Sections.size(), 1u);
    // "\page" leaves nothing between a and b, and "\sect" leaves the paragraph mark \x02 where an
    // unrestricted read leaves \x03.
    EXPECT_EQ(Plain(r.Main(0)), "ab\x02");
}

TEST(RtfReaderFormatting, DocumentSettings) {
    TReadDoc r = Read("{\\rtf1\\deftab0\\viewscale150\\viewzk2\\hyphauto1\\hyphhotz200\\widowctrl\\dskparnr3\\dskcharnr7 x}");
    // A tab width of 0 is not accepted; 720 twips, half an inch, is used in its place.
    EXPECT_EQ(r.Doc->DefaultTabWidth, 720);
    EXPECT_EQ(r.Doc->Zoom, 150);
    EXPECT_EQ(r.Doc->ZoomMode, 1);
    EXPECT_EQ(r.Doc->AutoHyphenate, 1);
    EXPECT_EQ(r.Doc->HyphenationZone, 200);
    EXPECT_EQ(r.Main(0).Format[paWidowControl], 1);
    // The caret is returned in the result and not in the document. The numbers come back as
    // written, although this text has a single character, so they are not fitted to the text.
    EXPECT_EQ(r.Result.CaretPar, 3);
    EXPECT_EQ(r.Result.CaretOffset, 7);
}

// The letters a and b both end up without underline, but for opposite reasons: one word is ignored
// and the other takes effect. The letter c carries the same words outside the field and shows that
// the filter stops there.
TEST(RtfReaderFormatting, TableOfContentsLinksKeepOnlyTheHyperlinkStylesFormatting) {
    const std::string head = "{\\rtf1{\\stylesheet{\\*\\cs15\\ul\\cf1 hyperlink;}}{\\colortbl;\\red0\\green0\\blue255;}";
    TReadDoc r = Read(head +
                      "{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt {\\cs15\\ul a\\ul0 b}}}{\\cs15\\ul c}}");
    const TPar& p = r.Main(0);
    ASSERT_EQ(Plain(p), "abc");
    EXPECT_EQ(FormatAt(p, 0)[caUnderline], 0);  // "\\ul" repeats the style: dropped
    EXPECT_EQ(FormatAt(p, 1)[caUnderline], 0);  // "\\ul0" differs from it: applied
    EXPECT_EQ(FormatAt(p, 2)[caUnderline], 1);  // outside the table of contents nothing is filtered
}

}  // namespace
