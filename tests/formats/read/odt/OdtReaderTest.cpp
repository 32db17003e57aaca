// The OpenDocument reader on small packages made here: each case is a body
// (and, where it needs them, styles, master pages or more parts) and what
// the model holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <algorithm>

using namespace std::string_literals;

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/zip/Zip.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

using rtf_test::FormatAt;
using rtf_test::Plain;

namespace {

// The pieces one test package is made of. Package pastes the strings into the XML without
// escaping, so a case must supply well-formed markup and escape its own text. Members left alone
// give empty elements or, for Meta and Settings, no part at all.
struct TOdf {
    std::string Body;         // children of office:text
    std::string AutoStyles;   // children of office:automatic-styles in content.xml
    std::string Styles;       // children of office:styles in styles.xml
    std::string StylesAuto;   // children of office:automatic-styles in styles.xml
    std::string Masters;      // children of office:master-styles
    std::string FontDecls;    // children of office:font-face-decls in content.xml
    std::string Meta;         // children of office:meta
    std::string Settings;     // children of office:settings
    // Further parts by name, written byte for byte after the standard ones. A case that brings its
    // own content.xml here also sets NoContent, or the package would get two parts of that name.
    std::map<std::string, std::string> Extra;
    std::string Mime = "application/vnd.oasis.opendocument.text";
    bool NoContent = false;
};

// Builds the zip in memory and returns its bytes. The OpenDocument format wants the mimetype part
// first and uncompressed, so StoreFlag is on for that part and off for the rest. The root elements
// declare no namespaces; the tests depend on the reader going by prefixes such as text: and
// office: as they are written.
std::string Package(const TOdf& p) {
    TZipFile zip;
    zip.Open("unused");
    zip.StoreFlag = true;
    zip.AddData("mimetype", p.Mime);
    zip.StoreFlag = false;
    if (!p.NoContent)
        zip.AddData("content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content>"
                                   "<office:font-face-decls>" + p.FontDecls + "</office:font-face-decls>"
                                   "<office:automatic-styles>" + p.AutoStyles + "</office:automatic-styles>"
                                   "<office:body><office:text>" + p.Body + "</office:text></office:body>"
                                   "</office:document-content>");
    zip.AddData("styles.xml", "<office:document-styles><office:styles>" + p.Styles +
                                  "</office:styles><office:automatic-styles>" + p.StylesAuto +
                                  "</office:automatic-styles><office:master-styles>" + p.Masters +
                                  "</office:master-styles></office:document-styles>");
    // meta.xml and settings.xml are left out when their strings are empty, so most tests also show
    // that a package reads without them.
    if (!p.Meta.empty())
        zip.AddData("meta.xml", "<office:document-meta><office:meta>" + p.Meta + "</office:meta></office:document-meta>");
    if (!p.Settings.empty())
        zip.AddData("settings.xml",
                    "<office:document-settings><office:settings>" + p.Settings + "</office:settings></office:document-settings>");
    for (const auto& [name, bytes] : p.Extra) zip.AddData(name, bytes);
    return zip.Bytes();
}

// Runs the parts through the same block loader as the other formats' tests. The managers are set
// up first, because tests look at FontManager and TabManager after the load. A wrong result is
// reported without ending the test, and the document comes back either way for the caller to look
// at.
std::unique_ptr<TDoc> Load(const TOdf& parts, bool expectOk = true) {
    rtf_test::EnsureManagers();
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_EQ(rtf_test::LoadBlock(*doc, Package(parts), dfmtOdt), expectOk);
    return doc;
}

// A story's plain text, paragraphs joined by "|", specials as "<n>".
std::string StoryText(const TDoc& doc, int story) {
    int first = 0;
    // Stories lie one after another in the paragraph list, so the counts of the earlier stories
    // add up to this story's first index.
    for (int s = 0; s < story; ++s) first += doc.StoryParCount[s];
    std::string s;
    for (int i = first; i < first + doc.StoryParCount[story]; ++i) {
        if (i > first) s += '|';
        for (char c : Plain(*doc.Par(i))) {
            const auto b = uint8_t(c);
            // The closing mark is dropped before the test for control characters, or it would show
            // up as a number at the end of a paragraph.
            if (b == scParagraphEnd) continue;
            // Specials are written as decimal numbers: a tab, byte 9, becomes <9>. Expected
            // strings can then spell out marks that would not be visible in a failure message.
            if (b < 32) s += "<" + std::to_string(b) + ">";
            else s += c;
        }
    }
    return s;
}
std::string MainText(const TDoc& doc) { return StoryText(doc, stMain); }

// The content goes in as markup, so callers can nest spans, notes and frames in it. With no style
// given the attribute is left out altogether, which is a different input from a style name that is
// not found.
std::string P(const std::string& content, const std::string& style = "") {
    return "<text:p" + (style.empty() ? "" : " text:style-name=\"" + style + "\"") + ">" + content + "</text:p>";
}

// A paragraph style with its paragraph and text properties.
std::string ParStyle(const std::string& name, const std::string& parProps, const std::string& textProps,
                     const std::string& extra = "") {
    return "<style:style style:name=\"" + name + "\" style:family=\"paragraph\" " + extra + ">"
           "<style:paragraph-properties " + parProps + "/><style:text-properties " + textProps + "/></style:style>";
}
std::string TextStyle(const std::string& name, const std::string& textProps) {
    return "<style:style style:name=\"" + name + "\" style:family=\"text\"><style:text-properties " + textProps +
           "/></style:style>";
}

// Adds a master page and its layout, tied together by the layout name: master "Wide" would get
// layout "LWide". Both strings are appended to, so calls add up. A test that assigns StylesAuto or
// Masters must do so before the call, since an assignment afterwards would throw the layout or the
// master page away.
std::string MasterAndLayout(TOdf& p, const std::string& master, const std::string& layoutProps,
                            const std::string& content = "") {
    p.StylesAuto += "<style:page-layout style:name=\"L" + master + "\"><style:page-layout-properties " + layoutProps +
                    "/></style:page-layout>";
    p.Masters += "<style:master-page style:name=\"" + master + "\" style:page-layout-name=\"L" + master + "\">" +
                 content + "</style:master-page>";
    return master;
}

// Gives the nth field of a kind in table order, counting from 0, or null when there are too few.
// The kind is compared first, so nth counts down on matching fields and not on others. The field
// still belongs to the document, and the pointer is good only while that document lives.
const TField* FieldOfKind(const TDoc& doc, uint8_t kind, size_t nth = 0) {
    for (const auto& f : doc.FieldTable)
        if (f->Kind == kind && nth-- == 0) return f.get();
    return nullptr;
}

} // namespace

TEST(OdtReader, TextOfTheBody) {
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    // Some limits in these rows: a text:s without a count is one blank, a count of -2 gives none,
    // and 99999999999 is cut to 1024 blanks. The character U+1F600 is a pair in UTF-16 and leaves
    // two <18> marks. Paragraphs of a text box wait until the paragraph holding the frame is
    // complete, so "after" joins "before" and "inside" follows as a paragraph of its own.
    const Case cases[] = {
        {"paragraphs and headings", P("one") + "<text:h text:outline-level=\"1\">two</text:h>", "one|two"},
        {"spaces", P("a<text:s text:c=\"3\"/>b<text:s/>c<text:s text:c=\"-2\"/>d"), "a   b cd"},
        {"a huge space count", P("a<text:s text:c=\"99999999999\"/>b"), "a" + std::string(1024, ' ') + "b"},
        {"tab and line break", P("a<text:tab/>b<text:line-break/>c"), "a<9>b<7>c"},
        {"soft hyphen, dashes and no-break space", P("a\xC2\xAD" "b\xE2\x80\x93" "c\xC2\xA0" "d"), "a<16>b<15>c<12>d"},
        {"outside the code page", P("x\xF0\x9F\x98\x80"), "x<18><18>"},
        {"span text", P("a<text:span text:style-name=\"none\">b</text:span>c"), "abc"},
        {"unknown elements vanish with their content", P("a<zz:thing>lots of text</zz:thing>b") + "<zz:block>" + P("x") + "</zz:block>",
         "ab"},
        {"walked elements keep their text", P("<text:sequence>1</text:sequence> <text:sender-city>Town</text:sender-city>"),
         "1 Town"},
        {"table cells become paragraphs",
         "<table:table><table:table-column/><table:table-row><table:table-cell>" + P("A") +
             "</table:table-cell><table:table-cell>" + P("B") + "</table:table-cell></table:table-row></table:table>",
         "A|B"},
        {"text box paragraphs follow their paragraph",
         P("before<draw:frame><draw:text-box>" + P("inside") + "</draw:text-box></draw:frame>after") + P("next"),
         "beforeafter|inside|next"},
        {"an empty body", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOdf parts;
        parts.Body = c.body;
        auto doc = Load(parts);
        EXPECT_EQ(MainText(*doc), c.text);
    }
}

TEST(OdtReader, HeadingsTakeTheirLevelAndStyle) {
    TOdf parts;
    // The body's headings name no style. The first must find "Heading 2" through its outline level
    // of 2 alone.
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("Heading 2", "", "fo:font-weight=\"bold\"", "style:parent-style-name=\"Standard\"");
    parts.Body = "<text:h text:outline-level=\"2\">Title</text:h>" + P("body") +
                 "<text:h text:outline-level=\"x\">odd</text:h>";
    auto doc = Load(parts);
    ASSERT_EQ(doc->StoryParCount[stMain], 3);
    // The paragraph's paStyle is an index into the document's style table, followed here to
    // compare the name.
    const TStyle& heading = (*doc->Styles)[doc->Par(0)->Format[paStyle]];
    EXPECT_EQ(heading.Name, "Heading 2");
    // Outline levels count from 0 in the model, so level 2 of the file is stored as 1. Body text
    // has 9.
    EXPECT_EQ(doc->Par(0)->Format[paOutlineLevel], 1);
    EXPECT_EQ(FormatAt(*doc->Par(0), 0)[caBold], 1);
    EXPECT_EQ(doc->Par(1)->Format[paOutlineLevel], 9);
    EXPECT_EQ(doc->Par(2)->Format[paOutlineLevel], 9);  // an unreadable level is body text
}

// In a justified paragraph the reader sets a tab, <9>, before the line break, <7>, so that the
// short line is not stretched to the margin. The left-aligned paragraph gets none. The third
// paragraph is justified too, but its line already has a tab and no second one is added.
TEST(OdtReader, LineBreakInAJustifiedParagraphKeepsTheLineLeft) {
    TOdf parts;
    parts.AutoStyles = ParStyle("J", "fo:text-align=\"justify\"", "") + ParStyle("L", "fo:text-align=\"start\"", "");
    parts.Body = P("a<text:line-break/>b", "J") + P("a<text:line-break/>b", "L") + P("a<text:tab/>b<text:line-break/>c", "J");
    auto doc = Load(parts);
    EXPECT_EQ(MainText(*doc), "a<9><7>b|a<7>b|a<9>b<7>c");
}

TEST(OdtReader, DocumentPropertiesAndSettings) {
    TOdf parts;
    parts.Body = P("x");
    // The creator of the document and its last editor are separate elements and must land in
    // Author and LastAuthor. The second date cannot be read, which must leave its property at 0
    // without failing the load.
    parts.Meta = "<dc:title>The title</dc:title><dc:subject>Subj</dc:subject><dc:description>Notes</dc:description>"
                 "<meta:initial-creator>Ann</meta:initial-creator><dc:creator>Bob</dc:creator>"
                 "<meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword>"
                 "<meta:creation-date>2020-05-17T10:30:00</meta:creation-date><dc:date>not a date</dc:date>";
    // The zoom lies three levels deep, in a map entry inside "Views"; the factor is a plain
    // percentage.
    parts.Settings = "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
                     "<config:config-item-map-entry><config:config-item config:name=\"ZoomType\">0</config:config-item>"
                     "<config:config-item config:name=\"ZoomFactor\">150</config:config-item>"
                     "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>";
    auto doc = Load(parts);
    const TDocProps& p = doc->DocProps;
    EXPECT_EQ(p.Title, u"The title");
    EXPECT_EQ(p.Subject, u"Subj");
    EXPECT_EQ(p.Comments, u"Notes");
    EXPECT_EQ(p.Author, u"Ann");
    EXPECT_EQ(p.LastAuthor, u"Bob");
    // Repeated keyword elements are joined into one string with a comma and a blank.
    EXPECT_EQ(p.Keywords, u"one, two");
    // Dates are days with a fraction, counted from 30 December 1899. The 17th of May 2020 is day
    // 43968, and 10:30 is 10.5 / 24 = 0.4375 of a day.
    EXPECT_NEAR(p.Created, 43968.4375, 1e-6);
    EXPECT_EQ(p.Revised, 0);
    EXPECT_EQ(doc->Zoom, 150);
}

TEST(OdtReader, DamagedPackagesFailWithTheMessage) {
    TOdf good;
    good.Body = P("x");
    TOdf noContent = good;
    noContent.NoContent = true;
    // The next packages replace content.xml through Extra: one with text that is not XML, one with
    // well-formed XML whose body holds a spreadsheet in place of a text. otherKind keeps the good
    // content and differs just in its mimetype.
    TOdf corrupt = good;
    corrupt.NoContent = true;
    corrupt.Extra["content.xml"] = "this is not XML at all";
    TOdf noText = good;
    noText.NoContent = true;
    noText.Extra["content.xml"] = "<office:document-content><office:body><office:spreadsheet/></office:body></office:document-content>";
    TOdf otherKind = good;
    otherKind.Mime = "application/vnd.oasis.opendocument.spreadsheet";
    const std::string bytes = Package(good);
    // In order: no bytes, a bare zip signature, half a package, no content.xml, content that is
    // not XML, a body without text, and another document kind. A zip keeps its directory at the
    // end, so the half package has lost it.
    const std::string cases[] = {"", "PK\x03\x04", bytes.substr(0, bytes.size() / 2), Package(noContent),
                                 Package(corrupt), Package(noText), Package(otherKind)};
    testing_support::MessageCatcher catcher;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TDoc doc(true);
        // ReadOdt is called directly here, with a file name in the input, because the message is
        // expected to quote that name.
        TReaderInput input;
        input.Bytes = cases[i];
        input.FileName = "bad.odt";
        input.FromFile = true;
        // Emptied for each case, so the count of one below belongs to this read alone. A second
        // message for the same failure would fail the test as well.
        catcher.messages.clear();
        EXPECT_FALSE(ReadOdt(doc, input));
        // This one is an ASSERT because the next line reads element 0.
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Error opening document \"bad.odt\".");
    }
    // A text template has a mimetype of its own and must read like a document, in contrast to the
    // spreadsheet above.
    TOdf tmpl = good;
    tmpl.Mime = "application/vnd.oasis.opendocument.text-template";
    EXPECT_EQ(MainText(*Load(tmpl)), "x");
}

// The results of ReadOdt are ignored on purpose: a damaged package may fail or may still read, and
// the test passes as long as the calls return. It is of most use in builds that check memory
// access.
TEST(OdtReader, EveryPrefixAndFlippedByteFailsOrReadsWithoutHarm) {
    TOdf parts;
    parts.Styles = ParStyle("Standard", "fo:margin-left=\"1cm\"", "fo:font-size=\"12pt\"");
    parts.AutoStyles = TextStyle("T1", "fo:font-weight=\"bold\"");
    // The body mixes a styled span, a footnote and a list, so that damage can reach the code for
    // styles, notes and lists as well as the zip and XML layers.
    parts.Body = P("a<text:span text:style-name=\"T1\">b</text:span><text:note text:note-class=\"footnote\">"
                   "<text:note-body>" + P("n") + "</text:note-body></text:note>") +
                 "<text:list><text:list-item>" + P("item") + "</text:list-item></text:list>";
    const std::string good = Package(parts);
    testing_support::MessageCatcher catcher;
    // Steps of 7 sample the package to keep the run short. The first round, with n = 0, reads an
    // empty prefix and a package whose first byte is changed.
    for (size_t n = 0; n < good.size(); n += 7) {
        TDoc doc(true);
        TReaderInput input;
        const std::string prefix = good.substr(0, n);
        input.Bytes = prefix;
        ReadOdt(doc, input);
        std::string flipped = good;
        // XOR with a value other than 0 is sure to change the byte. Only this one position differs
        // from the good package.
        flipped[n] = char(flipped[n] ^ 0x5A);
        // A second document is used so that whatever the prefix left in the first cannot influence
        // this read.
        TDoc doc2(true);
        TReaderInput input2;
        input2.Bytes = flipped;
        ReadOdt(doc2, input2);
    }
}

TEST(OdtReader, MeasuresInEveryUnit) {
    struct Case {
        const char16_t* text;
        bool ok;
        int32_t twips;
    };
    // An inch is 1440 twips, and 2.54cm, 72pt, 6pc and 96px are all one inch. 10mm is 566.9 twips
    // and comes out as 567. A bare number is taken as twips, with 12.5 giving 12, and an unknown
    // unit such as em is passed over. Text that does not begin with a number is refused.
    const Case cases[] = {
        {u"2.54cm", true, 1440}, {u"1in", true, 1440},  {u"72pt", true, 1440}, {u"25.4mm", true, 1440},
        {u"10mm", true, 567},    {u"6pc", true, 1440},  {u"96px", true, 1440}, {u"-0.5in", true, -720},
        {u"300", true, 300},     {u"12.5", true, 12},   {u"3em", true, 3},     {u"cm", false, 0},
        {u"", false, 0},         {u"in2", false, 0},
    };
    for (const Case& c : cases) {
        // The cast to narrow characters loses nothing here, as the texts are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        int32_t t = 0;
        EXPECT_EQ(OdfLengthToTwips(c.text, t), c.ok);
        // The output is compared on success alone; what it holds after a refusal is not fixed by
        // this test.
        if (c.ok) EXPECT_EQ(t, c.twips);
    }
}

TEST(OdtReader, TextPropertiesOfASpan) {
    struct Case {
        const char* props;
        int attr;
        int32_t value;
    };
    // Sizes are in half points: 12pt is 24, and 0.25in is 18 points, so 36. Colours keep red in
    // the low byte, which turns #FF8000 into 0x0080FF, while pure green looks the same both ways.
    // 0xFF000000 stands for no colour of its own, as with a transparent background or the window's
    // font colour, which wins over fo:color. Weights of 600 and 700 are bold, 400 is not. A
    // spacing of 0.05cm is 28.3 twips, stored as 28.
    const Case cases[] = {
        {"fo:font-size=\"12pt\"", caSize, 24},
        {"fo:font-size=\"0.25in\"", caSize, 36},
        {"fo:font-size=\"200%\"", caSize, 48},  // of the paragraph's 12 points
        {"fo:font-weight=\"bold\"", caBold, 1},
        {"fo:font-weight=\"700\"", caBold, 1},
        {"fo:font-weight=\"600\"", caBold, 1},
        {"fo:font-weight=\"400\"", caBold, 0},
        {"fo:font-weight=\"normal\"", caBold, 0},
        {"fo:font-style=\"italic\"", caItalic, 1},
        {"style:text-line-through-style=\"solid\"", caStrike, 1},
        {"style:text-line-through-style=\"solid\" style:text-line-through-type=\"double\"", caDoubleStrike, 1},
        {"style:text-underline-style=\"solid\"", caUnderline, 1},
        {"style:text-underline-style=\"solid\" style:text-underline-width=\"bold\"", caUnderline, 6},
        {"style:text-underline-style=\"solid\" style:text-underline-width=\"bold\" style:text-underline-type=\"double\"",
         caUnderline, 3},
        {"style:text-underline-style=\"wave\" style:text-underline-type=\"double\"", caUnderline, 43},
        {"style:text-underline-style=\"dotted\" style:text-underline-width=\"bold\"", caUnderline, 20},
        {"style:text-underline-style=\"solid\" style:text-underline-mode=\"skip-white-space\"", caUnderline, 2},
        {"style:text-underline-color=\"#00FF00\"", caUnderlineColor, 0x00FF00},
        {"fo:font-variant=\"small-caps\"", caSmallCaps, 1},
        {"fo:text-transform=\"uppercase\"", caAllCaps, 1},
        {"fo:text-shadow=\"1pt 1pt\"", caShadow, 1},
        {"style:text-outline=\"true\"", caOutline, 1},
        {"style:font-relief=\"embossed\"", caEmboss, 1},
        {"style:font-relief=\"engraved\"", caEngrave, 1},
        {"fo:color=\"#FF8000\"", caColor, 0x0080FF},
        {"fo:color=\"#FF8000\" style:use-window-font-color=\"true\"", caColor, int32_t(0xFF000000u)},
        {"fo:background-color=\"#FFFF00\"", caHighlight, 0x00FFFF},
        {"fo:background-color=\"transparent\"", caHighlight, int32_t(0xFF000000u)},
        {"style:text-position=\"super 58%\"", caVertPos, 1},
        {"style:text-position=\"sub 58%\"", caVertPos, 2},
        {"style:text-scale=\"150%\"", caCharScale, 150},
        {"fo:letter-spacing=\"0.05cm\"", caSpacing, 28},
        {"style:letter-kerning=\"true\"", caKerning, 20},
        {"fo:language=\"zxx\"", caLanguage, 1024},
        {"fo:language=\"de\" fo:country=\"DE\"", caLanguage, 0x0407},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        TOdf parts;
        // The 12 points of Standard are the base for the 200% row: 24 points, or 48 half points.
        parts.Styles = ParStyle("Standard", "", "fo:font-size=\"12pt\"");
        parts.AutoStyles = TextStyle("T1", c.props);
        parts.Body = P("a<text:span text:style-name=\"T1\">b</text:span>c");
        auto doc = Load(parts);
        const TPar& par = *doc->Par(0);
        // The text is "abc" with the span around "b", so index 1 lies inside the span, and indexes
        // 0 and 2 lie before and after it.
        EXPECT_EQ(FormatAt(par, 1)[c.attr], c.value);
        // After the span the paragraph's own format is back.
        EXPECT_EQ(FormatAt(par, 2)[c.attr], FormatAt(par, 0)[c.attr]);
    }
}

TEST(OdtReader, ParagraphPropertiesOfAStyle) {
    struct Case {
        const char* props;
        int attr;
        int32_t value;
    };
    // Line spacing shares one number with a flag. A percentage is a part of 240, so 150% is 360
    // with paLineSpacingMultiple set. An exact height is stored negative, 0.5in as -720, and a
    // least height positive, as 720. Extra spacing is added to a single line: 1pt is 20 twips, so
    // 240 + 20 = 260. Hyphenation is turned round, because the model stores its absence.
    const Case cases[] = {
        {"fo:margin-left=\"2.54cm\"", paLeftIndent, 1440},
        {"fo:margin-left=\"1in\"", paLeftIndent, 1440},
        {"fo:margin-left=\"72pt\"", paLeftIndent, 1440},
        {"fo:margin-left=\"10mm\"", paLeftIndent, 567},
        {"fo:margin-right=\"0.5in\"", paRightIndent, 720},
        {"fo:text-indent=\"-0.25in\"", paFirstIndent, -360},
        {"fo:margin-top=\"6pt\"", paSpaceBefore, 120},
        {"fo:margin-bottom=\"12pt\"", paSpaceAfter, 240},
        {"fo:line-height=\"150%\"", paLineSpacing, 360},
        {"fo:line-height=\"150%\"", paLineSpacingMultiple, 1},
        {"fo:line-height=\"0.5in\"", paLineSpacing, -720},
        {"fo:line-height=\"normal\"", paLineSpacing, 240},
        {"fo:line-height=\"normal\"", paLineSpacingMultiple, 1},
        {"style:line-height-at-least=\"0.5in\"", paLineSpacing, 720},
        {"style:line-spacing=\"1pt\"", paLineSpacing, 260},
        {"fo:text-align=\"center\"", paAlignment, 1},
        {"fo:text-align=\"end\"", paAlignment, 2},
        {"fo:text-align=\"justify\"", paAlignment, 3},
        {"fo:keep-with-next=\"always\"", paKeepWithNext, 1},
        {"fo:keep-together=\"always\"", paKeepLines, 1},
        {"fo:break-before=\"page\"", paPageBreakBefore, 1},
        {"fo:orphans=\"2\"", paWidowControl, 1},
        {"fo:widows=\"0\"", paWidowControl, 0},
        {"fo:hyphenate=\"true\"", paNoHyphenation, 0},
        {"fo:hyphenate=\"false\"", paNoHyphenation, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        TOdf parts;
        parts.Styles = ParStyle("Standard", "", "") + ParStyle("S", c.props, "", "style:parent-style-name=\"Standard\"");
        parts.Body = P("x", "S");
        auto doc = Load(parts);
        EXPECT_EQ(doc->Par(0)->Format[c.attr], c.value);
        // Standard is declared first and has index 0, so S is style 1. The value must be in the
        // style itself as well as in the paragraph that uses it, or a later change to the style
        // would start from wrong values.
        EXPECT_EQ((*doc->Styles)[1].ParFormat[c.attr], c.value);
    }
}

TEST(OdtReader, StylesInheritFromParentsAndDefaults) {
    TOdf parts;
    // Big hangs on Standard and Child on Big, while Half names no parent and so stands on the
    // default style. The declaration order matters to the checks below, which use it as index:
    // Standard 0, Big 1, Half 2, OnHalf 3, Child 4.
    parts.Styles = "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"10pt\"/>"
                   "</style:default-style>" +
                   ParStyle("Standard", "", "fo:font-size=\"12pt\"") +
                   ParStyle("Big", "fo:margin-left=\"1in\"", "fo:font-size=\"150%\"", "style:parent-style-name=\"Standard\"") +
                   ParStyle("Half", "", "fo:font-size=\"50%\"") +
                   ParStyle("OnHalf", "", "fo:font-size=\"150%\"", "style:parent-style-name=\"Half\"") +
                   ParStyle("Child", "", "fo:font-weight=\"bold\"", "style:parent-style-name=\"Big\" style:display-name=\"Child style\"");
    // Automatic styles do not become entries of the style table. P1 is resolved through Child, Big
    // and Standard, and its own centring goes to the paragraph.
    parts.AutoStyles = ParStyle("P1", "fo:text-align=\"center\"", "", "style:parent-style-name=\"Child\"") +
                       ParStyle("P2", "", "fo:font-size=\"200%\"");
    parts.Body = P("a", "Big") + P("b", "OnHalf") + P("c", "P1") + P("d", "P2") + P("e", "NoSuchStyle");
    auto doc = Load(parts);
    ASSERT_EQ(doc->StoryParCount[stMain], 5);
    EXPECT_EQ(FormatAt(*doc->Par(0), 0)[caSize], 36);  // 150 % of 12 points
    // Half is 5 points, and 150% of that is 7.5 points, or 15 half points.
    EXPECT_EQ(FormatAt(*doc->Par(1), 0)[caSize], 15);  // 150 % of 50 % of the default 10 points
    const TPar& auto1 = *doc->Par(2);
    EXPECT_EQ(auto1.Format[paAlignment], 1);
    EXPECT_EQ(auto1.Format[paLeftIndent], 1440);
    EXPECT_EQ(FormatAt(auto1, 0)[caBold], 1);
    EXPECT_EQ(FormatAt(auto1, 0)[caSize], 36);
    // The paragraph points at the nearest named style, the parent of its automatic style, which is
    // listed under its display name and not under "Child".
    EXPECT_EQ((*doc->Styles)[auto1.Format[paStyle]].Name, "Child style");
    EXPECT_EQ(FormatAt(*doc->Par(3), 0)[caSize], 40);  // a parentless automatic style stands on the defaults
    EXPECT_EQ(doc->Par(4)->Format[paStyle], 0);        // a style not found is the first
    // The styles keep what they declare; relative sizes become the size they resolve to.
    EXPECT_EQ((*doc->Styles)[1].CharFormat[caSize], 36);
    EXPECT_EQ((*doc->Styles)[4].CharFormat[caBold], 1);
    // BasedOn is an index into the same table: 1 is Big.
    EXPECT_EQ((*doc->Styles)[4].BasedOn, 1);
}

TEST(OdtReader, FontsComeFromTheFaceDeclarations) {
    TOdf parts;
    // The declared family is a list in the manner of CSS. The first entry counts and loses its
    // quotes, so "Sans1" leads to DejaVu Sans. T2 names a face without a declaration, and that
    // name is then used as the face itself.
    parts.FontDecls = "<style:font-face style:name=\"Sans1\" svg:font-family=\"'DejaVu Sans', sans-serif\"/>";
    parts.AutoStyles = TextStyle("T1", "style:font-name=\"Sans1\"") + TextStyle("T2", "style:font-name=\"DejaVu Serif\"");
    parts.Body = P("<text:span text:style-name=\"T1\">a</text:span><text:span text:style-name=\"T2\">b</text:span>");
    auto doc = Load(parts);
    ASSERT_TRUE(FontManager);
    EXPECT_EQ(FontManager->FaceNameOf(FormatAt(*doc->Par(0), 0)[caFont]), "DejaVu Sans");
    EXPECT_EQ(FontManager->FaceNameOf(FormatAt(*doc->Par(0), 1)[caFont]), "DejaVu Serif");
}

TEST(OdtReader, TabStops) {
    // Unpacks a paragraph's tab table into pairs of position and type. A negative index means that
    // the paragraph has no table and gives an empty list. The table stores position and type in
    // one integer, hence the two accessors.
    auto stops = [](const TDoc&, int32_t index) {
        std::vector<std::pair<int32_t, int>> out;
        if (index < 0 || !TabManager) return out;
        for (int32_t s : TabManager->Table(index)->Stops()) out.emplace_back(TabPosition(s), int(TabType(s)));
        return out;
    };
    // The stops are out of order on purpose, and the one at 0cm must be missing from the result in
    // both runs.
    const std::string tabs = "<style:tab-stops><style:tab-stop style:position=\"0cm\"/>"
                             "<style:tab-stop style:position=\"2in\" style:type=\"right\"/>"
                             "<style:tab-stop style:position=\"1in\"/></style:tab-stops>";
    // Positions count from the paragraph's left indent unless the settings say otherwise. The
    // indent of 0.5in is 720 twips, so the stop at 1in ends up at 2160 in the first run and at
    // 1440 in the second, where TabsRelativeToIndent is false.
    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative);
        TOdf parts;
        if (!relative)
            parts.Settings = "<config:config-item-set config:name=\"ooo:configuration-settings\">"
                             "<config:config-item config:name=\"TabsRelativeToIndent\">false</config:config-item>"
                             "</config:config-item-set>";
        parts.Styles = ParStyle("Standard", "", "") +
                       "<style:style style:name=\"T\" style:family=\"paragraph\"><style:paragraph-properties "
                       "fo:margin-left=\"0.5in\">" + tabs + "</style:paragraph-properties></style:style>" +
                       "<style:style style:name=\"E\" style:family=\"paragraph\"><style:paragraph-properties>"
                       "<style:tab-stops/></style:paragraph-properties></style:style>";
        parts.Body = P("x", "T") + P("y", "E");
        auto doc = Load(parts);
        const int32_t shift = relative ? 720 : 0;
        const std::vector<std::pair<int32_t, int>> expected = {{1440 + shift, 0}, {2880 + shift, 2}};
        EXPECT_EQ(stops(*doc, doc->Par(0)->Format[paTabTable]), expected);
        // Style E has a tab-stops element without stops, and that must leave the index at -1 and
        // not point to an empty table.
        EXPECT_EQ(doc->Par(1)->Format[paTabTable], -1);
    }
}

// Paragraphs refer to styles by index, with 0 as the fallback, so the table needs at least one
// entry. Where the package declares no paragraph style, the reader supplies "Normal".
TEST(OdtReader, WithoutParagraphStylesTheDocumentGetsNormal) {
    TOdf parts;
    parts.Body = P("x");
    auto doc = Load(parts);
    ASSERT_GE(doc->Styles->Count(), 1);
    EXPECT_EQ((*doc->Styles)[0].Name, "Normal");
    EXPECT_EQ(doc->Par(0)->Format[paStyle], 0);
}

namespace {
std::string ListStyle(const std::string& name, const std::string& levels) {
    return "<text:list-style style:name=\"" + name + "\">" + levels + "</text:list-style>";
}
// The level number is 1-based, as in the file format. attrs land on the level element, props on
// its list-level-properties, and inner becomes the content of the latter, which is where the label
// alignment goes.
std::string NumberLevel(int level, const std::string& attrs, const std::string& props = "",
                        const std::string& inner = "") {
    return "<text:list-level-style-number text:level=\"" + std::to_string(level) + "\" " + attrs + ">" +
           "<style:list-level-properties " + props + ">" + inner + "</style:list-level-properties></text:list-level-style-number>";
}
std::string Item(const std::string& content) { return "<text:list-item>" + content + "</text:list-item>"; }
} // namespace

TEST(OdtReader, ListLevelsFromListStyles) {
    struct Case {
        const char* name;
        std::string level;  // a level style at level 2
        int32_t format;
        std::u16string text;
    };
    // In a level's text the characters \0 and \1 stand for the numbers of the first and second
    // level. Showing two levels with a suffix of "." gives \0.\1. and so two dots. The s suffix on
    // that literal is needed: it keeps the length, while a plain literal would end at the leading
    // zero.
    const Case cases[] = {
        {"number with suffix and two levels shown",
         NumberLevel(2, "style:num-format=\"1\" style:num-suffix=\".\" text:display-levels=\"2\""), 0, u"\0.\1."s},
        {"letters with prefix", NumberLevel(2, "style:num-format=\"a\" style:num-prefix=\"(\" style:num-suffix=\")\""), 4,
         u"(\1)"},
        {"upper roman", NumberLevel(2, "style:num-format=\"I\""), 1, u"\1"},
        {"no number", NumberLevel(2, "style:num-format=\"\""), 255, u""},
        {"bullet", "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"\xE2\x80\xA2\"/>", 23, u"\u2022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOdf parts;
        parts.AutoStyles = ListStyle("L1", c.level);
        // The inner list names no style and must take L1 from the list around it. Its paragraph is
        // then at the second level, stored as 1, and both lists together make one entry in
        // doc->Lists.
        parts.Body = "<text:list text:style-name=\"L1\">" + Item("<text:list>" + Item(P("x")) + "</text:list>") + "</text:list>";
        auto doc = Load(parts);
        ASSERT_EQ(doc->Lists.size(), 1u);
        const TListLevel& level = doc->Lists[0]->Levels[1];
        EXPECT_EQ(level.NumberFormat, c.format);
        EXPECT_EQ(level.LevelText, c.text);
        EXPECT_EQ(doc->Par(0)->Format[paList], doc->Lists[0]->Handle);
        EXPECT_EQ(doc->Par(0)->Format[paListLevel], 1);
    }
}

TEST(OdtReader, ListItemsAndTheirIndents) {
    TOdf parts;
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("Indented", "fo:margin-left=\"2in\"", "");
    parts.AutoStyles =
        ListStyle("L1", NumberLevel(1, "style:num-format=\"1\" text:start-value=\"3\"",
                                    "text:list-level-position-and-space-mode=\"label-alignment\"",
                                    "<style:list-level-label-alignment text:label-followed-by=\"space\" "
                                    "fo:margin-left=\"0.5in\" fo:text-indent=\"-0.25in\"/>")) +
        ListStyle("L2", NumberLevel(1, "style:num-format=\"1\"", "text:space-before=\"0.25in\""));
    // The order of these paragraphs is the order of the rows below. The list "first" is taken up
    // again by its xml:id after a plain paragraph, and the last list wants to continue an id that
    // does not exist.
    parts.Body = "<text:list text:style-name=\"L1\" xml:id=\"first\">" + Item(P("one") + P("more of one")) +
                 "<text:list-header>" + P("header") + "</text:list-header>" + Item(P("styled", "Indented")) + "</text:list>" +
                 P("plain") +
                 "<text:list text:continue-list=\"first\">" + Item(P("three")) + "</text:list>" +
                 "<text:list text:style-name=\"L2\">" + Item(P("relative", "Indented")) + "</text:list>" +
                 "<text:list text:continue-list=\"nobody\">" + Item(P("orphan")) + "</text:list>";
    auto doc = Load(parts);
    ASSERT_EQ(doc->StoryParCount[stMain], 8);
    // Two lists and not four: the continuing list shares the first one's entry, and the one that
    // finds nothing to continue makes none.
    ASSERT_EQ(doc->Lists.size(), 2u);
    const TAutoList& l1 = *doc->Lists[0];
    EXPECT_EQ(l1.Levels[0].StartAt, 3);
    EXPECT_EQ(l1.Levels[0].Follow, lfSpace);
    struct Row {
        int32_t list, left, first;
    };
    const int32_t h1 = l1.Handle, h2 = doc->Lists[1]->Handle;
    // The row of 3240 is the style's 2in, 2880 twips, plus the level's 360. Under L1 the same
    // style stays at 2880, because a label-aligned level gives way to it.
    const Row rows[] = {
        {h1, 720, -360},  // one
        {0, 720, 0},      // the item's second paragraph: its indent, no list
        {0, 720, 0},      // a list header
        {h1, 2880, 0},    // a style's own indent wins
        {0, 0, 0},        // outside the list
        {h1, 720, -360},  // continues the first list
        {h2, 3240, 0},    // a relative level adds to the style's indent
        {0, 0, 0},        // continues no list
    };
    auto check = [&](int par, const Row& r) {
        SCOPED_TRACE(par);
        const TParFormat& f = doc->Par(par)->Format;
        // A paragraph outside a list may hold NotSet or 0; the rows treat both as 0.
        EXPECT_EQ(f[paList] == NotSet ? 0 : f[paList], r.list);
        EXPECT_EQ(f[paLeftIndent], r.left);
        EXPECT_EQ(f[paFirstIndent], r.first);
    };
    for (int i = 0; i < 8; ++i) check(i, rows[i]);
}

TEST(OdtReader, ContinuedNumberingFindsTheListOfTheSameStyle) {
    TOdf parts;
    parts.AutoStyles = ListStyle("A", NumberLevel(1, "style:num-format=\"1\"")) + ListStyle("B", NumberLevel(1, "style:num-format=\"a\""));
    // The third list continues numbering after a list of another style has come between. It must
    // join the first list, whose style it shares, and not the nearest one. The fourth names a
    // style that is declared nowhere and falls back to the entry at the end of doc->Lists.
    parts.Body = "<text:list text:style-name=\"A\">" + Item(P("a1")) + "</text:list>" +
                 "<text:list text:style-name=\"B\">" + Item(P("b1")) + "</text:list>" +
                 "<text:list text:style-name=\"A\" text:continue-numbering=\"true\">" + Item(P("a2")) + "</text:list>" +
                 "<text:list text:style-name=\"C\" text:continue-numbering=\"true\">" + Item(P("last")) + "</text:list>";
    auto doc = Load(parts);
    ASSERT_EQ(doc->Lists.size(), 2u);
    EXPECT_EQ(doc->Par(2)->Format[paList], doc->Par(0)->Format[paList]);
    EXPECT_EQ(doc->Par(3)->Format[paList], doc->Lists.back()->Handle);
}

TEST(OdtReader, NotesGoToTheirStories) {
    TOdf parts;
    const std::string body = "<text:note-body>" + P("note text") + "</text:note-body>";
    // Three notes: a numbered footnote, an endnote with a label of its own and an empty body, and
    // a note without a class. The last is dropped together with its text, so nothing stands
    // between "c" and "d".
    parts.Body = P("a<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>" + body +
                   "</text:note>b<text:note text:note-class=\"endnote\"><text:note-citation text:label=\"*\">*</text:note-citation>"
                   "<text:note-body/></text:note>c<text:note>" + body + "</text:note>d");
    parts.Styles = "<text:notes-configuration text:note-class=\"footnote\" style:num-format=\"i\" "
                   "text:footnotes-position=\"document\" text:start-value=\"4\"/>";
    auto doc = Load(parts);
    // The footnote's reference is the mark <17>, which also opens the note's text in its own
    // story. The endnote shows its label "*" as plain text in place of a mark.
    EXPECT_EQ(MainText(*doc), "a<17>b*cd");
    EXPECT_EQ(StoryText(*doc, stFootnotes), "<17>note text");
    EXPECT_EQ(StoryText(*doc, stEndnotes), " ");  // an empty note holds a blank
    const TField* ref = FieldOfKind(*doc, fkNoteReference);
    ASSERT_TRUE(ref);
    // 1 marks a reference that numbers itself; the reference with a label of its own has 0.
    EXPECT_EQ(ref->AutoNumber, 1);
    ASSERT_TRUE(ref->NoteText);
    EXPECT_EQ(ref->NoteText->NoteKind, nkFootnote);
    // The second reference in table order is the endnote's.
    const TField* custom = FieldOfKind(*doc, fkNoteReference, 1);
    ASSERT_TRUE(custom && custom->NoteText);
    EXPECT_EQ(custom->AutoNumber, 0);
    EXPECT_EQ(custom->NoteText->NoteKind, nkEndnote);
    EXPECT_EQ(FormatAt(*doc->Par(0), 1)[caVertPos], 1);  // the reference is raised
    EXPECT_EQ(FormatAt(*doc->Par(0), 2)[caVertPos], 0);
    // The notes configuration stands among the styles, yet the model keeps it with the section.
    const TNoteOptions& o = doc->Sections[0]->FootnoteOptions;
    EXPECT_EQ(o.NumberFormat, 2);
    EXPECT_EQ(o.Position, 3);
    // The start value in the file is what counting begins after: 4 there means that the first note
    // is number 5.
    EXPECT_EQ(o.StartAt, 5);
}

TEST(OdtReader, FieldInstructions) {
    struct Case {
        const char* name;
        std::string element;
        const char* instruction;
    };
    // The pictures of the last checks are put together from these elements. For the date, a long
    // day gives dd, the month MM and a long year yyyy, with the text elements between them. For
    // the time, short hours give h, minutes mm and the am-pm element tt.
    const std::string dateStyle =
        "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>.</number:text>"
        "<number:month/><number:text>.</number:text><number:year number:style=\"long\"/></number:date-style>"
        "<number:time-style style:name=\"N2\"><number:hours number:style=\"short\"/><number:text>:</number:text>"
        "<number:minutes/><number:am-pm/></number:time-style>";
    // A number format turns into a switch whose letter case carries meaning: "i" gives roman in
    // small letters, "A" gives ALPHABETIC in capitals. Without a format there is no switch. The
    // chapter row has no heading styles in its package, so the field falls back to the built-in
    // name for its level.
    const Case cases[] = {
        {"page number", "<text:page-number>3</text:page-number>", "PAGE"},
        {"page number in roman", "<text:page-number style:num-format=\"i\">iii</text:page-number>", "PAGE \\* roman"},
        {"page count", "<text:page-count style:num-format=\"A\">C</text:page-count>", "NUMPAGES \\* ALPHABETIC"},
        {"words", "<text:word-count>9</text:word-count>", "NUMWORDS"},
        {"title", "<text:title>T</text:title>", "TITLE"},
        {"author", "<text:initial-creator>A</text:initial-creator>", "AUTHOR"},
        {"file name", "<text:file-name text:display=\"full\">f</text:file-name>", "FILENAME \\p"},
        {"date with a picture", "<text:date style:data-style-name=\"N1\">1.1.2020</text:date>", "DATE \\@ \"dd.MM.yyyy\""},
        {"time with a picture", "<text:time style:data-style-name=\"N2\">1:00</text:time>", "TIME \\@ \"h:mmtt\""},
        {"chapter", "<text:chapter text:outline-level=\"2\">c</text:chapter>", "STYLEREF \"Heading 2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOdf parts;
        parts.AutoStyles = dateStyle;
        // The text inside the element is the result the writing program last showed. The checks
        // look at the instruction and leave that result aside.
        parts.Body = P("a" + c.element + "b");
        auto doc = Load(parts);
        const TField* f = FieldOfKind(*doc, fkField);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Instruction, c.instruction);
    }
}

TEST(OdtReader, LinksAndBookmarks) {
    TOdf parts;
    // The second link has no text of its own and still leaves a blank. With the blank between the
    // links this makes the two blanks after "site". "here" is a point, "span" reaches over two
    // paragraphs, and the last paragraph ends a bookmark that was not begun.
    parts.Body = P("<text:a xlink:href=\"http://example.com/page#part\">site</text:a> <text:a xlink:href=\"#mark\"></text:a>"
                   "<text:bookmark text:name=\"here\"/>") +
                 P("<text:bookmark-start text:name=\"span\"/>from") + P("to<text:bookmark-end text:name=\"span\"/>") +
                 P("<text:bookmark-end text:name=\"never started\"/>x");
    auto doc = Load(parts);
    EXPECT_EQ(MainText(*doc), "site  |from|to|x");
    const TField* link = FieldOfKind(*doc, fkField);
    ASSERT_TRUE(link);
    std::string target, location, tooltip;
    // The instruction is taken apart with the model's own parser, so the test does not depend on
    // how quotes and switches are laid out in it. The address is split at "#" into target and
    // location.
    ParseHyperlinkField(link->Instruction, target, location, tooltip);
    EXPECT_EQ(target, "http://example.com/page");
    EXPECT_EQ(location, "part");
    // The link text shows as links are shown; the text after it does not.
    EXPECT_EQ(FormatAt(*doc->Par(0), 0)[caUnderline], Options.Edit.HLinkULine ? ulSingle : ulNone);
    EXPECT_EQ(FormatAt(*doc->Par(0), 0)[caColor], Options.Edit.HLinkColor);
    // Index 4 is the blank right after the four letters of "site".
    EXPECT_EQ(FormatAt(*doc->Par(0), 4)[caUnderline], ulNone);
    // The end without a start must not count, which leaves two.
    ASSERT_EQ(doc->Bookmarks.size(), 2u);
    std::vector<std::string> names;
    for (const TField* b : doc->Bookmarks) names.push_back(b->Instruction);
    // Sorted, because the order of doc->Bookmarks is not what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"here", "span"}));
}

TEST(OdtReader, TableOfContentsLinksPointAtTheHeadings) {
    TOdf parts;
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("Heading 1", "", "", "style:default-outline-level=\"1\"") +
                   ParStyle("Heading 3", "", "", "style:default-outline-level=\"3\"");
    // The source asks for outline levels up to 2, so the level-three heading must not be taken for
    // the target of an entry, although it comes before the other two. The link addresses in the
    // entries end in "|outline" and do not name a bookmark that exists in the body.
    parts.Body = "<text:table-of-content><text:table-of-content-source text:outline-level=\"2\"/><text:index-body>" +
                 P("<text:a xlink:href=\"#__RefHeading__1|outline\">Intro</text:a>") +
                 P("<text:a xlink:href=\"#__RefHeading__2|outline\">Deeper</text:a>") +
                 "</text:index-body></text:table-of-content>" +
                 "<text:h text:style-name=\"Heading 3\" text:outline-level=\"3\">Too deep</text:h>" +
                 "<text:h text:style-name=\"Heading 1\" text:outline-level=\"1\">Intro</text:h>" +
                 "<text:h text:style-name=\"Heading 1\" text:outline-level=\"1\">Deeper</text:h>";
    auto doc = Load(parts);
    EXPECT_EQ(MainText(*doc), "Intro|Deeper|Too deep|Intro|Deeper");
    // The field of the table itself comes before those of its entries, so the first one found is
    // the TOC.
    const TField* toc = FieldOfKind(*doc, fkField);
    ASSERT_TRUE(toc);
    EXPECT_EQ(toc->Instruction, "TOC \\h \\o \"1-9\"");
    std::vector<std::string> locations;
    for (const auto& f : doc->FieldTable) {
        // The TOC and the links in it are of the same kind, fkField; the type tells them apart.
        if (f->Kind != fkField || f->Type != ftHyperlink) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(f->Instruction, target, location, tooltip);
        locations.push_back(location);
    }
    // The reader makes up its own bookmark names, h1 and h2, and the links are turned to them.
    EXPECT_EQ(locations, (std::vector<std::string>{"h1", "h2"}));
    ASSERT_EQ(doc->Bookmarks.size(), 2u);
    // The bookmarks stand at the start of the two level-one headings.
    std::vector<int32_t> pars;
    // Main story paragraphs 0 and 1 are the entries and 2 is the level-three heading, which leaves
    // 3 and 4 for the targets.
    for (const TField* b : doc->Bookmarks) pars.push_back(b->Range.Start.Par);
    std::sort(pars.begin(), pars.end());
    EXPECT_EQ(pars, (std::vector<int32_t>{3, 4}));
}

TEST(OdtReader, MasterPagesMakeSections) {
    TOdf parts;
    MasterAndLayout(parts, "Standard",
                    "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\" "
                    "fo:margin-top=\"1in\" fo:margin-bottom=\"0.5in\" style:print-orientation=\"portrait\"",
                    "<style:header>" + P("head") + "</style:header><style:header-left>" + P("left head") +
                        "</style:header-left><style:footer>" + P("foot") + "</style:footer>");
    // The second layout is written out because it needs a header-style beside its page properties,
    // which MasterAndLayout cannot give. It names no margins.
    parts.StylesAuto += "<style:page-layout style:name=\"LWide\"><style:page-layout-properties fo:page-width=\"11in\" "
                        "fo:page-height=\"8.5in\" style:print-orientation=\"landscape\" style:num-format=\"i\"/>"
                        "<style:header-style><style:header-footer-properties fo:margin-bottom=\"0.25in\" "
                        "fo:min-height=\"0.5in\"/></style:header-style></style:page-layout>";
    parts.Masters += "<style:master-page style:name=\"Wide\" style:page-layout-name=\"LWide\"/>";
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("Landscape", "", "", "style:master-page-name=\"Wide\"");
    // The second paragraph's style names a master page, and that starts a section there. The third
    // names none and stays in it.
    parts.Body = P("first") + P("second", "Landscape") + P("third");
    auto doc = Load(parts);
    // The mark <3> at the end of "first" is the section break. It belongs to the last paragraph of
    // the section it closes.
    EXPECT_EQ(MainText(*doc), "first<3>|second|third");
    ASSERT_EQ(doc->Sections.size(), 2u);
    const TSection& a = *doc->Sections[0];
    const TSection& b = *doc->Sections[1];
    // In twips, 8.5in is 12240 and 11in is 15840.
    EXPECT_EQ(a.PageParams.Width, 12240);
    EXPECT_EQ(a.PageParams.Height, 15840);
    EXPECT_EQ(a.PageParams.BottomMargin, 720);
    EXPECT_EQ(a.PageParams.DifferentOddEven, 1);  // a left header asks for facing pages
    // Checked before the story's text, so that a header missing from the section is reported as
    // such.
    ASSERT_TRUE(a.HeaderFooter[hfHeader] && a.HeaderFooter[hfEvenHeader] && a.HeaderFooter[hfFooter]);
    // The second section's master page has none: empty ones hide those of the first.
    EXPECT_EQ(StoryText(*doc, stHeadersFooters), "head|left head|foot|||");
    EXPECT_EQ(b.Format.BreakKind, sbNextPage);
    EXPECT_EQ(b.PageParams.Orientation, 1);
    EXPECT_EQ(b.PageParams.Width, 15840);
    EXPECT_EQ(b.PageNumberFormat, 3);
    EXPECT_EQ(b.PageNumberStart, 1);  // a new number format starts again
    // The header sits where the top margin was; the body starts below it.
    EXPECT_EQ(b.PageParams.HeaderDistance, 1440);
    // 2160 is the header distance of 1440 plus the header's least height of 0.5in, or 720. The
    // header's own bottom margin of 0.25in is not added on top of that.
    EXPECT_EQ(b.PageParams.TopMargin, 2160);
    // Headers and footers do not go on under a master page that has none.
    ASSERT_TRUE(b.HeaderFooter[hfHeader] && b.HeaderFooter[hfFooter]);
    EXPECT_EQ(b.HeaderFooter[hfFirstHeader], nullptr);
}

TEST(OdtReader, HeaderTextFindsTheAutomaticStylesOfItsOwnPart) {
    TOdf parts;
    parts.Styles = ParStyle("Standard", "", "");
    // Both parts may use the same automatic style name for different styles. P1 is centred in
    // content.xml and set to the end in styles.xml, and header text must be resolved against the
    // latter. One shared table of names would give both paragraphs the same alignment.
    parts.AutoStyles = ParStyle("P1", "fo:text-align=\"center\"", "", "style:parent-style-name=\"Standard\"");
    parts.StylesAuto = ParStyle("P1", "fo:text-align=\"end\"", "", "style:parent-style-name=\"Standard\"");
    MasterAndLayout(parts, "Standard", "", "<style:header>" + P("head", "P1") + "</style:header>");
    parts.Body = P("body", "P1");
    auto doc = Load(parts);
    ASSERT_EQ(doc->StoryParCount[stHeadersFooters], 1);
    EXPECT_EQ(doc->Par(0)->Format[paAlignment], 1);
    // Headers lie behind the other stories in the paragraph list, so the index is the sum of the
    // counts before theirs.
    int first = 0;
    for (int s = 0; s < stHeadersFooters; ++s) first += doc->StoryParCount[s];
    EXPECT_EQ(doc->Par(first)->Format[paAlignment], 2);
}

TEST(OdtReader, TextSectionsWithColumns) {
    struct Case {
        const char* name;
        std::string columns;
        int32_t count, equal, line;
        std::vector<int32_t> widths;
    };
    // For the weighted case the page is 8.5in less two margins of 1in, or 9360 twips. Weights of 1
    // and 3 split that into 2340 and 7020. The inner indents of 0.25in take 360 from either column
    // and together form the gap. Weights that add up to 0 cannot be shared out, so the reader
    // falls back to equal columns.
    const Case cases[] = {
        {"two equal columns", "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5in\"/>", 2, 1, 0, {}},
        {"weighted columns with a line",
         "<style:columns fo:column-count=\"2\" fo:column-gap=\"0in\"><style:column-sep style:width=\"0.01in\"/>"
         "<style:column style:rel-width=\"1*\" fo:start-indent=\"0in\" fo:end-indent=\"0.25in\"/>"
         "<style:column style:rel-width=\"3*\" fo:start-indent=\"0.25in\" fo:end-indent=\"0in\"/></style:columns>",
         2, 0, 1, {2340 - 360, 7020 - 360}},  // a quarter and three quarters of 6.5 inches, less the gap of 0.5 inch
        {"widths adding up to nothing",
         "<style:columns fo:column-count=\"2\"><style:column style:rel-width=\"0*\"/><style:column style:rel-width=\"0*\"/>"
         "</style:columns>",
         2, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOdf parts;
        MasterAndLayout(parts, "Standard", "fo:page-width=\"8.5in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"");
        parts.AutoStyles = "<style:style style:name=\"Sect1\" style:family=\"section\"><style:section-properties>" +
                           c.columns + "</style:section-properties></style:style>";
        parts.Body = P("before") + "<text:section text:style-name=\"Sect1\" text:name=\"S\">" + P("in one") + P("in two") +
                     "</text:section>" + P("after");
        auto doc = Load(parts);
        // A text section needs a break before it and one after it, which makes three sections out
        // of one page style. Both breaks are continuous, so the text goes on down the same page.
        EXPECT_EQ(MainText(*doc), "before<3>|in one|in two<3>|after");
        ASSERT_EQ(doc->Sections.size(), 3u);
        EXPECT_EQ(doc->Sections[0]->Format.BreakKind, sbContinuous);
        EXPECT_EQ(doc->Sections[0]->Format.ColumnCount, 1);
        const TSectFormat& f = doc->Sections[1]->Format;
        EXPECT_EQ(f.BreakKind, sbContinuous);
        EXPECT_EQ(f.ColumnCount, c.count);
        EXPECT_EQ(f.EqualColumns, c.equal);
        EXPECT_EQ(f.LineBetween, c.line);
        // Widths are compared for the cases that list them; with equal columns the list is empty.
        for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(f.Columns[i].Width, c.widths[i]) << i;
        // After the text section the document is back to one column and keeps the width of the
        // master page.
        EXPECT_EQ(doc->Sections[2]->Format.ColumnCount, 1);
        EXPECT_EQ(doc->Sections[2]->PageParams.Width, 12240);
    }
}

TEST(OdtReader, ATableThatBreaksThePageStartsASection) {
    TOdf parts;
    MasterAndLayout(parts, "Standard", "fo:page-width=\"8.5in\"");
    parts.AutoStyles = "<style:style style:name=\"Tab1\" style:family=\"table\"><style:table-properties fo:break-before=\"page\"/>"
                       "</style:style>";
    // Table cells are read as paragraphs, so a page break asked for by the table needs another
    // carrier. The reader starts a next-page section in front of the first cell.
    parts.Body = P("before") + "<table:table table:style-name=\"Tab1\"><table:table-row><table:table-cell>" + P("cell") +
                 "</table:table-cell></table:table-row></table:table>";
    auto doc = Load(parts);
    EXPECT_EQ(MainText(*doc), "before<3>|cell");
    ASSERT_EQ(doc->Sections.size(), 2u);
    EXPECT_EQ(doc->Sections[1]->Format.BreakKind, sbNextPage);
    // The new section has to repeat the page size of the one before it.
    EXPECT_EQ(doc->Sections[1]->PageParams.Width, 12240);
}

TEST(OdtReader, FramesShowPicturesOfThePackageOnly) {
    platform::Bitmap bitmap(96, 96);  // one inch at 96 dpi: 1440 twips
    bitmap.Fill(0x0000FF);
    struct Case {
        const char* name;
        std::string frame;
        int pictures;
        int32_t scaleX, scaleY;
    };
    auto frame = [](const std::string& size, const std::string& href) {
        return "<draw:frame " + size + "><draw:image xlink:href=\"" + href + "\"/></draw:frame>";
    };
    const std::string size = "svg:width=\"2in\" svg:height=\"0.5in\"";
    // Scales are percentages of the picture's natural size of one inch: a frame 2in wide and 0.5in
    // high gives 200 and 50, and 25.4mm by 50.8mm gives 100 and 200. A frame needs both width and
    // height. References that lead out of the package, or to a part that is no picture, give no
    // object.
    const Case cases[] = {
        {"a picture of the package", frame(size, "Pictures/a.png"), 1, 200, 50},
        {"a relative step", frame(size, "./Pictures/a.png"), 1, 200, 50},
        {"a size in millimetres", frame("svg:width=\"25.4mm\" svg:height=\"50.8mm\"", "Pictures/a.png"), 1, 100, 200},
        {"no size", frame("svg:width=\"2in\"", "Pictures/a.png"), 0, 0, 0},
        {"out of the package", frame(size, "../Pictures/a.png"), 0, 0, 0},
        {"an absolute file", frame(size, "file:///tmp/a.png"), 0, 0, 0},
        {"a web address", frame(size, "http://example.com/a.png"), 0, 0, 0},
        {"a part that is no picture", frame(size, "content.xml"), 0, 0, 0},
        {"a part that is missing", frame(size, "Pictures/none.png"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOdf parts;
        parts.Extra["Pictures/a.png"] = EncodePng(bitmap);
        parts.Body = P("a" + c.frame + "b");
        auto doc = Load(parts);
        ASSERT_EQ(int(doc->Objects.size()), c.pictures);
        // The picture stands in the text as the mark <10>. A refused frame must leave no mark
        // behind, since a mark without an object would have nothing to show.
        EXPECT_EQ(MainText(*doc), c.pictures ? "a<10>b" : "ab");
        if (!c.pictures) continue;
        EXPECT_EQ(doc->Objects[0]->ScaleX, c.scaleX);
        EXPECT_EQ(doc->Objects[0]->ScaleY, c.scaleY);
    }
}

TEST(OdtReader, OutlineStyleNumbersTheHeadingStylesAndChapterFieldsNameThem) {
    platform::Bitmap bitmap(8, 8);
    bitmap.Fill(0xFF0000);
    TOdf parts;
    parts.Extra["Pictures/bullet.png"] = EncodePng(bitmap);
    // The first heading style has an internal name, with _20_ for the blank, and a display name.
    // Body text refers to it by the internal one. Both heading styles are at level one, so the
    // level alone does not decide which of them the chapter field should name.
    parts.Styles = ParStyle("Standard", "", "") +
                   ParStyle("Heading_20_1", "", "", "style:display-name=\"Heading 1\" style:default-outline-level=\"1\"") +
                   ParStyle("Chapter", "", "", "style:default-outline-level=\"1\"") +
                   "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" "
                   "style:num-format=\"I\" style:num-suffix=\".\"><style:list-level-properties "
                   "text:list-level-position-and-space-mode=\"label-alignment\"><style:list-level-label-alignment "
                   "fo:margin-left=\"0.5in\" fo:text-indent=\"-0.5in\"/></style:list-level-properties>"
                   "</text:outline-level-style></text:outline-style>";
    parts.AutoStyles = ListStyle("Pic", "<text:list-level-style-image text:level=\"1\" xlink:href=\"Pictures/bullet.png\"/>");
    parts.Body = "<text:h text:style-name=\"Chapter\" text:outline-level=\"1\">A</text:h>"
                 "<text:h text:style-name=\"Chapter\" text:outline-level=\"1\">B</text:h>"
                 "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">C</text:h>" +
                 P("<text:chapter text:outline-level=\"1\">B</text:chapter>") +
                 "<text:list text:style-name=\"Pic\">" + Item(P("pictured")) + "</text:list>";
    auto doc = Load(parts);
    // One list comes from the outline style and one from the list in the body. The outline's
    // stands first.
    ASSERT_EQ(doc->Lists.size(), 2u);
    const TAutoList& outline = *doc->Lists[0];
    EXPECT_EQ(outline.Levels[0].NumberFormat, 1);
    EXPECT_EQ(outline.Levels[0].LevelText, u"\0."s);
    const TStyle& heading = (*doc->Styles)[1];
    // The outline style reaches the headings through their styles: a style with a default outline
    // level gets the list and the matching level, stored from 0.
    EXPECT_EQ(heading.ParFormat[paList], outline.Handle);
    EXPECT_EQ(heading.ParFormat[paListLevel], 0);
    // Paragraph 2 uses that heading style and gets the level's margin of 0.5in as its indent.
    EXPECT_EQ(doc->Par(2)->Format[paLeftIndent], 720);
    // The chapter field names the level-one style most headings use.
    const TField* chapter = FieldOfKind(*doc, fkField);
    ASSERT_TRUE(chapter);
    // "Chapter" is used by two of the headings and "Heading 1" by one.
    EXPECT_EQ(chapter->Instruction, "STYLEREF \"Chapter\"");
    // A picture bullet still has the format and text of an ordinary bullet beside the picture.
    const TListLevel& bullet = doc->Lists[1]->Levels[0];
    EXPECT_EQ(bullet.NumberFormat, 23);
    EXPECT_EQ(bullet.LevelText, u"\uF0B7");
    EXPECT_NE(bullet.PictureBullet, nullptr);
}

TEST(OdtReader, SymbolFaceTextAndLabelsThatShowNothing) {
    TOdf parts;
    parts.FontDecls = "<style:font-face style:name=\"Symbol\" svg:font-family=\"Symbol\"/>";
    parts.AutoStyles = TextStyle("T1", "style:font-name=\"Symbol\"");
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("Heading 1", "", "", "style:default-outline-level=\"1\"") +
                   "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" "
                   "style:num-format=\"\"/></text:outline-style>";
    parts.Body = P("x<text:span text:style-name=\"T1\">\xEF\x81\xA1\xEF\x81\xA2</text:span>y");
    auto doc = Load(parts);
    // U+F061 and U+F062 are the face's bytes "a" and "b" in its symbol set.
    EXPECT_EQ(MainText(*doc), "xaby");
    // The text is "xaby": indexes 1 and 2 come from the span in the symbol face, 3 is the "y"
    // after it. Charset 2 is the symbol set, and it must end with the span, or the letters after
    // it would be drawn as symbols.
    const TPar& par = *doc->Par(0);
    ASSERT_TRUE(FontManager);
    EXPECT_EQ(FontManager->CharsetOf(FormatAt(par, 1)[caFont]), 2);
    EXPECT_NE(FontManager->CharsetOf(FormatAt(par, 3)[caFont]), 2);
    ASSERT_FALSE(doc->Lists.empty());
    // The outline level shows no label, so nothing may follow it either; a tab or blank there
    // would push the heading's text to the right.
    EXPECT_EQ(doc->Lists[0]->Levels[0].Follow, lfNothing);
}

TEST(OdtReader, HeadersReadForEverySectionStayWithinTheLimit) {
    // Two master pages with long headers, taken turn about by 400
    // paragraphs: each section would read its header again.
    TOdf parts;
    // One header has 2000 paragraphs. With 400 sections that would come to 800000 header
    // paragraphs if it were read for each of them.
    std::string header = "<style:header>";
    for (int i = 0; i < 2000; ++i) header += P("header line");
    header += "</style:header>";
    MasterAndLayout(parts, "MA", "", header);
    MasterAndLayout(parts, "MB", "", header);
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("A", "", "", "style:master-page-name=\"MA\"") +
                   ParStyle("B", "", "", "style:master-page-name=\"MB\"");
    // Neighbouring paragraphs take different master pages, so each one changes the page style and
    // none can share the section before it.
    for (int i = 0; i < 400; ++i) parts.Body += P("x", i % 2 ? "A" : "B");
    auto doc = Load(parts);
    // The limit applies to headers; the body must still be complete.
    EXPECT_EQ(doc->StoryParCount[stMain], 400);
    // The upper bound leaves room for one more header of 2000 paragraphs beyond 100000. The lower
    // bound shows that headers are read up to the limit and not given up early.
    EXPECT_LE(doc->StoryParCount[stHeadersFooters], 100000 + 2000);
    EXPECT_GE(doc->StoryParCount[stHeadersFooters], 100000);
}
