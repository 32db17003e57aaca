// The OpenDocument reader on small packages made here: each case is a body
// (and, where it needs them, styles, master pages or more parts) and what
// the model holds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "foundation/Managers.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/zip/Zip.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

using rtf_test::FormatAt;
using rtf_test::Plain;

namespace {

struct TOdf {
    std::string Body;         // children of office:text
    std::string AutoStyles;   // children of office:automatic-styles in content.xml
    std::string Styles;       // children of office:styles in styles.xml
    std::string StylesAuto;   // children of office:automatic-styles in styles.xml
    std::string Masters;      // children of office:master-styles
    std::string FontDecls;    // children of office:font-face-decls in content.xml
    std::string Meta;         // children of office:meta
    std::string Settings;     // children of office:settings
    std::map<std::string, std::string> Extra;
    std::string Mime = "application/vnd.oasis.opendocument.text";
    bool NoContent = false;
};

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
    if (!p.Meta.empty())
        zip.AddData("meta.xml", "<office:document-meta><office:meta>" + p.Meta + "</office:meta></office:document-meta>");
    if (!p.Settings.empty())
        zip.AddData("settings.xml",
                    "<office:document-settings><office:settings>" + p.Settings + "</office:settings></office:document-settings>");
    for (const auto& [name, bytes] : p.Extra) zip.AddData(name, bytes);
    return zip.Bytes();
}

std::unique_ptr<TDoc> Load(const TOdf& parts, bool expectOk = true) {
    rtf_test::EnsureManagers();
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_EQ(rtf_test::LoadBlock(*doc, Package(parts), dfmtOdt), expectOk);
    return doc;
}

// A story's plain text, paragraphs joined by "|", specials as "<n>".
std::string StoryText(const TDoc& doc, int story) {
    int first = 0;
    for (int s = 0; s < story; ++s) first += doc.StoryParCount[s];
    std::string s;
    for (int i = first; i < first + doc.StoryParCount[story]; ++i) {
        if (i > first) s += '|';
        for (char c : Plain(*doc.Par(i))) {
            const auto b = uint8_t(c);
            if (b == scParagraphEnd) continue;
            if (b < 32) s += "<" + std::to_string(b) + ">";
            else s += c;
        }
    }
    return s;
}
std::string MainText(const TDoc& doc) { return StoryText(doc, stMain); }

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

std::string MasterAndLayout(TOdf& p, const std::string& master, const std::string& layoutProps,
                            const std::string& content = "") {
    p.StylesAuto += "<style:page-layout style:name=\"L" + master + "\"><style:page-layout-properties " + layoutProps +
                    "/></style:page-layout>";
    p.Masters += "<style:master-page style:name=\"" + master + "\" style:page-layout-name=\"L" + master + "\">" +
                 content + "</style:master-page>";
    return master;
}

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
        const char* text;
    };
    const Case cases[] = {
        {"paragraphs and headings", P("one") + "<text:h text:outline-level=\"1\">two</text:h>", "one|two"},
        {"spaces", P("a<text:s text:c=\"3\"/>b<text:s/>c<text:s text:c=\"-2\"/>d"), "a   b cd"},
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
    parts.Styles = ParStyle("Standard", "", "") + ParStyle("Heading 2", "", "fo:font-weight=\"bold\"", "style:parent-style-name=\"Standard\"");
    parts.Body = "<text:h text:outline-level=\"2\">Title</text:h>" + P("body") +
                 "<text:h text:outline-level=\"x\">odd</text:h>";
    auto doc = Load(parts);
    ASSERT_EQ(doc->StoryParCount[stMain], 3);
    const TStyle& heading = (*doc->Styles)[doc->Par(0)->Format[paStyle]];
    EXPECT_EQ(heading.Name, "Heading 2");
    EXPECT_EQ(doc->Par(0)->Format[paOutlineLevel], 1);
    EXPECT_EQ(FormatAt(*doc->Par(0), 0)[caBold], 1);
    EXPECT_EQ(doc->Par(1)->Format[paOutlineLevel], 9);
    EXPECT_EQ(doc->Par(2)->Format[paOutlineLevel], 9);  // an unreadable level is body text
}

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
    parts.Meta = "<dc:title>The title</dc:title><dc:subject>Subj</dc:subject><dc:description>Notes</dc:description>"
                 "<meta:initial-creator>Ann</meta:initial-creator><dc:creator>Bob</dc:creator>"
                 "<meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword>"
                 "<meta:creation-date>2020-05-17T10:30:00</meta:creation-date><dc:date>not a date</dc:date>";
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
    EXPECT_EQ(p.Keywords, u"one, two");
    EXPECT_NEAR(p.Created, 43968.4375, 1e-6);
    EXPECT_EQ(p.Revised, 0);
    EXPECT_EQ(doc->Zoom, 150);
}

TEST(OdtReader, DamagedPackagesFailWithTheMessage) {
    TOdf good;
    good.Body = P("x");
    TOdf noContent = good;
    noContent.NoContent = true;
    TOdf corrupt = good;
    corrupt.NoContent = true;
    corrupt.Extra["content.xml"] = "this is not XML at all";
    TOdf noText = good;
    noText.NoContent = true;
    noText.Extra["content.xml"] = "<office:document-content><office:body><office:spreadsheet/></office:body></office:document-content>";
    TOdf otherKind = good;
    otherKind.Mime = "application/vnd.oasis.opendocument.spreadsheet";
    const std::string bytes = Package(good);
    const std::string cases[] = {"", "PK\x03\x04", bytes.substr(0, bytes.size() / 2), Package(noContent),
                                 Package(corrupt), Package(noText), Package(otherKind)};
    testing_support::MessageCatcher catcher;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = cases[i];
        input.FileName = "bad.odt";
        input.FromFile = true;
        catcher.messages.clear();
        EXPECT_FALSE(ReadOdt(doc, input));
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Error opening document \"bad.odt\".");
    }
    TOdf tmpl = good;
    tmpl.Mime = "application/vnd.oasis.opendocument.text-template";
    EXPECT_EQ(MainText(*Load(tmpl)), "x");
}

TEST(OdtReader, EveryPrefixAndFlippedByteFailsOrReadsWithoutHarm) {
    TOdf parts;
    parts.Styles = ParStyle("Standard", "fo:margin-left=\"1cm\"", "fo:font-size=\"12pt\"");
    parts.AutoStyles = TextStyle("T1", "fo:font-weight=\"bold\"");
    parts.Body = P("a<text:span text:style-name=\"T1\">b</text:span><text:note text:note-class=\"footnote\">"
                   "<text:note-body>" + P("n") + "</text:note-body></text:note>") +
                 "<text:list><text:list-item>" + P("item") + "</text:list-item></text:list>";
    const std::string good = Package(parts);
    testing_support::MessageCatcher catcher;
    for (size_t n = 0; n < good.size(); n += 7) {
        TDoc doc(true);
        TReaderInput input;
        const std::string prefix = good.substr(0, n);
        input.Bytes = prefix;
        ReadOdt(doc, input);
        std::string flipped = good;
        flipped[n] = char(flipped[n] ^ 0x5A);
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
    const Case cases[] = {
        {u"2.54cm", true, 1440}, {u"1in", true, 1440},  {u"72pt", true, 1440}, {u"25.4mm", true, 1440},
        {u"10mm", true, 567},    {u"6pc", true, 1440},  {u"96px", true, 1440}, {u"-0.5in", true, -720},
        {u"300", true, 300},     {u"12.5", true, 12},   {u"3em", true, 3},     {u"cm", false, 0},
        {u"", false, 0},         {u"in2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        int32_t t = 0;
        EXPECT_EQ(OdfLengthToTwips(c.text, t), c.ok);
        if (c.ok) EXPECT_EQ(t, c.twips);
    }
}
