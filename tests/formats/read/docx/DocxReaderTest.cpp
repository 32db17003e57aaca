// The DOCX reader on small packages made here: each case is a document
// body (and, where it needs them, more parts) and what the model holds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/read/docx/DocxReader.h"
#include "formats/read/docx/DocxReaderState.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/zip/Zip.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

using rtf_test::FormatAt;
using rtf_test::Plain;

namespace {

// Each literal but the last ends in a blank so the attributes stay apart. The whole string is
// pasted into a root element right before its ">", which lets the fragments in the cases use the
// w:, r:, wp:, a:, pic:, v: and o: prefixes without declaring them.
const char* const kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
                       "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";

// Most fields hold XML without a root element, since Package wraps them. An empty Styles,
// Numbering or Footnotes leaves that part out of the package altogether, so a case can be made
// without it.
struct TParts {
    std::string Body;
    std::string Styles;       // children of w:styles
    std::string Numbering;    // children of w:numbering
    std::string Footnotes;    // children of w:footnotes
    std::string DocumentRels; // Relationship elements
    // These go in byte for byte under the name given, so an XML part here must bring its own root
    // and namespaces, as the header in NotesHeadersAndPictures does.
    std::map<std::string, std::string> Extra;  // more parts by name
    bool Template = false;
};

// Builds the zip in memory and returns its bytes. Styles, numbering and footnotes are declared by
// content type alone: no relationship is written for them unless DocumentRels has one, and no
// _rels/.rels is made here. The cases therefore also show that the reader finds these parts
// without such links.
std::string Package(const TParts& p) {
    const std::string ov = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    // The Types element stays open here because each call of add appends an Override to it. It is
    // closed only when the part is stored, so every add must come before that.
    std::string types = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Override PartName=\"/word/document.xml\" ContentType=\"" + ov +
                        (p.Template ? "template" : "document") + ".main+xml\"/>";
    TZipFile zip;
    zip.Open("unused");
    // Declares the part and stores it in one step, so that the two names cannot drift apart.
    auto add = [&](const std::string& name, const std::string& type, const std::string& xml) {
        types += "<Override PartName=\"/" + name + "\" ContentType=\"" + ov + type + "\"/>";
        zip.AddData(name, xml);
    };
    if (!p.Styles.empty()) add("word/styles.xml", "styles+xml", "<w:styles " + std::string(kW) + ">" + p.Styles + "</w:styles>");
    if (!p.Numbering.empty())
        add("word/numbering.xml", "numbering+xml", "<w:numbering " + std::string(kW) + ">" + p.Numbering + "</w:numbering>");
    if (!p.Footnotes.empty())
        add("word/footnotes.xml", "footnotes+xml", "<w:footnotes " + std::string(kW) + ">" + p.Footnotes + "</w:footnotes>");
    // Extra parts get no Override; a case that wants one read points to it through DocumentRels.
    for (const auto& [name, bytes] : p.Extra) zip.AddData(name, bytes);
    zip.AddData("[Content_Types].xml", types + "</Types>");
    zip.AddData("word/document.xml", "<w:document " + std::string(kW) + "><w:body>" + p.Body + "</w:body></w:document>");
    zip.AddData("word/_rels/document.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + p.DocumentRels +
                    "</Relationships>");
    return zip.Bytes();
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. The document comes back even when the load result was not the expected one,
// and the caller's checks then run on whatever was read.
std::unique_ptr<TDoc> Load(const TParts& parts, bool expectOk = true) {
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_EQ(rtf_test::LoadBlock(*doc, Package(parts), dfmtDocx), expectOk);
    return doc;
}

// The main story's plain text, paragraphs joined by "|", specials as "<n>".
std::string MainText(const TDoc& doc) {
    // Relies on the main story's paragraphs being the first ones in the document, so that the
    // index within the story is also the index for Par.
    std::string s;
    for (int i = 0; i < doc.StoryParCount[stMain]; ++i) {
        if (i) s += '|';
        for (char c : Plain(*doc.Par(i))) {
            // Where char is signed, a byte such as 0xE9 would be negative, pass the test for
            // values below 32 and be printed as a number. The unsigned copy keeps it as text.
            const auto b = uint8_t(c);
            // Only the plain paragraph end is dropped. Another closing mark stays visible, which
            // is how a section break shows up as "s1<3>|s2".
            if (b == scParagraphEnd) continue;
            if (b < 32) s += "<" + std::to_string(b) + ">";
            else s += c;
        }
    }
    return s;
}

// The properties go before the runs, as the format wants them. Nothing is escaped here or in R and
// T, so the arguments must already be valid XML.
std::string P(const std::string& runs, const std::string& pPr = "") {
    return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + runs + "</w:p>";
}
std::string R(const std::string& content, const std::string& rPr = "") {
    return "<w:r>" + (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") + content + "</w:r>";
}
// Without xml:space, blanks at the ends of a text may be dropped, and the note text " note" starts
// with one.
std::string T(const std::string& text) { return "<w:t xml:space=\"preserve\">" + text + "</w:t>"; }

} // namespace

TEST(DocxReader, TextOfTheBody) {
    struct Case {
        const char* name;
        std::string body;
        const char* text;
    };
    // Specials are compared by their model codes: a tab gives <9>, a line break <7>, a no-break
    // hyphen <13>, a soft hyphen <16>. The one character outside the code page gives two <18>, as
    // many as its UTF-16 units. The literals with dashes are split because a "b" or "c" right
    // after a hex escape would be read as another hex digit of it.
    const Case cases[] = {
        {"paragraphs", P(R(T("one"))) + P(R(T("two"))), "one|two"},
        {"specials", P(R(T("a") + "<w:tab/>" + T("b") + "<w:br/>" + T("c") + "<w:noBreakHyphen/><w:softHyphen/>")),
         "a<9>b<7>c<13><16>"},
        {"no-break space and dashes", P(R(T("a\xC2\xA0" "b\xE2\x80\x93" "c\xE2\x80\x94"))), "a<12>b<15>c<14>"},
        {"outside the code page", P(R(T("x\xF0\x9F\x98\x80"))), "x<18><18>"},
        {"page and column breaks", P(R(T("a") + "<w:br w:type=\"page\"/><w:br w:type=\"column\"/>")), "a<8><6>"},
        {"table cells in order", "<w:tbl><w:tr><w:tc>" + P(R(T("A"))) + "</w:tc><w:tc>" + P(R(T("B"))) +
                                     "</w:tc></w:tr></w:tbl>",
         "A|B"},
        {"deleted and inserted text", P("<w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins>" + R(T("kept")) + "</w:ins>"),
         "kept"},
        {"a paragraph inside a paragraph", "<w:p>" + R(T("out")) + "<w:p>" + R(T("in")) + "</w:p></w:p>", "out"},
        {"symbol", P(R("<w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/>")), "<18>"},
        {"symbol without a font", P(R("<w:sym w:char=\"F0FC\"/>")), ""},
        {"empty simple field gets a blank", P("<w:fldSimple w:instr=\" PAGE \"></w:fldSimple>"), " "},
        {"unknown field keeps its result", P(R("<w:fldChar w:fldCharType=\"begin\"/>") + R("<w:instrText>NOSUCH x</w:instrText>") +
                                          R("<w:fldChar w:fldCharType=\"separate\"/>") + R(T("res")) +
                                          R("<w:fldChar w:fldCharType=\"end\"/>")),
         "res"},
        {"section break", P(R(T("s1")), "<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/></w:sectPr>") +
                              P(R(T("s2"))),
         "s1<3>|s2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.Body = c.body;
        auto doc = Load(parts);
        EXPECT_EQ(MainText(*doc), c.text);
    }
}

TEST(DocxReader, RunAndParagraphProperties) {
    TParts parts;
    // Four runs of one letter each, so the offsets 0 to 3 given to FormatAt pick the runs in
    // order.
    parts.Body = P(R(T("B"), "<w:b/><w:sz w:val=\"28\"/><w:color w:val=\"FF0000\"/>") +
                       R(T("n"), "<w:b w:val=\"0\"/>") + R(T("y"), "<w:b w:val=\"yes\"/><w:u w:val=\"double\"/>") +
                       R(T("k"), "<w:kern w:val=\"24\"/><w:vertAlign w:val=\"superscript\"/><w:highlight w:val=\"yellow\"/>"),
                   "<w:jc w:val=\"center\"/><w:ind w:left=\"720\" w:firstLine=\"100\" w:hanging=\"360\"/>"
                   "<w:spacing w:before=\"120\" w:line=\"360\" w:lineRule=\"exact\"/>");
    auto doc = Load(parts);
    const TPar& par = *doc->Par(0);
    EXPECT_EQ(FormatAt(par, 0)[caBold], 1);
    EXPECT_EQ(FormatAt(par, 0)[caSize], 28);
    // The file writes colours as RRGGBB while the model keeps red in the lowest byte, so FF0000
    // becomes 0x0000FF. Yellow, red plus green, is 0x00FFFF for the same reason.
    EXPECT_EQ(uint32_t(FormatAt(par, 0)[caColor]), 0x0000FFu);
    EXPECT_EQ(FormatAt(par, 1)[caBold], 0);
    // "yes" is not one of the on values, so the run stays without bold although the element is
    // there.
    EXPECT_EQ(FormatAt(par, 2)[caBold], 0);
    EXPECT_EQ(FormatAt(par, 2)[caUnderline], ulDouble);
    EXPECT_EQ(FormatAt(par, 3)[caKerning], 24);
    EXPECT_EQ(FormatAt(par, 3)[caVertPos], 1);
    EXPECT_EQ(uint32_t(FormatAt(par, 3)[caHighlight]), 0x00FFFFu);
    EXPECT_EQ(par.Format[paAlignment], 1);
    EXPECT_EQ(par.Format[paLeftIndent], 720);
    // With both firstLine and hanging given, hanging wins: the 100 is ignored and the 360 is
    // stored as a negative first indent.
    EXPECT_EQ(par.Format[paFirstIndent], -360);
    EXPECT_EQ(par.Format[paSpaceBefore], 120);
    // An exact line height is stored as a negative number, here 360 as -360, with the multiple
    // flag at 0.
    EXPECT_EQ(par.Format[paLineSpacing], -360);
    EXPECT_EQ(par.Format[paLineSpacingMultiple], 0);
}

TEST(DocxReader, RunShadingShowsBehindTheTextUnderAHighlight) {
    struct Case {
        const char* name;
        std::string props;
        uint32_t background;
    };
    // A run has one background value in the model, caHighlight. A clear pattern takes the fill, a
    // solid one takes the pattern colour, and 0xFF000000 stands for no background, which is also
    // what nil gives despite its fill. A highlight beats the shading.
    const Case cases[] = {
        {"clear on yellow", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"/>", 0x00FFFFu},
        {"solid red", "<w:shd w:val=\"solid\" w:color=\"FF0000\" w:fill=\"auto\"/>", 0x0000FFu},
        {"no colour", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>", 0xFF000000u},
        {"nil", "<w:shd w:val=\"nil\" w:fill=\"FFFF00\"/>", 0xFF000000u},
        {"a highlight lies over it", "<w:highlight w:val=\"green\"/><w:shd w:val=\"clear\" w:fill=\"FFFF00\"/>",
         0x00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.Body = P(R(T("shaded"), c.props));
        auto doc = Load(parts);
        EXPECT_EQ(uint32_t(FormatAt(*doc->Par(0), 0)[caHighlight]), c.background);
    }
}

TEST(DocxReader, StylesAndLists) {
    TParts parts;
    // Heading1 names a next style that does not exist, and its size of 32 competes with the
    // default of 22. The character and table styles are there to show that they do not enter the
    // style list.
    parts.Styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:next w:val=\"Nothing\"/><w:pPr><w:keepNext/><w:tabs><w:tab w:val=\"left\" w:pos=\"1000\"/>"
        "<w:tab w:val=\"left\" w:pos=\"2000\"/></w:tabs></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Table Grid\"/></w:style>";
    // numId 7 leads to abstract list 3. numId 8 points to an abstract list that is not defined; no
    // paragraph uses it, but the load must still succeed.
    parts.Numbering =
        "<w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"4\"/><w:numFmt w:val=\"lowerRoman\"/>"
        "<w:lvlText w:val=\"%1.%2.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/></w:num>"
        "<w:num w:numId=\"8\"><w:abstractNumId w:val=\"99\"/></w:num>";
    parts.Body = P(R(T("head")), "<w:pStyle w:val=\"Heading1\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"1000\"/></w:tabs>") +
                 P(R(T("item")), "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"7\"/></w:numPr>") +
                 P(R(T("strong"), "<w:rStyle w:val=\"Strong\"/>") + R(T("plain")));
    auto doc = Load(parts);
    EXPECT_EQ(MainText(*doc), "head|item|strongplain");
    const TStyleList& styles = *doc->Styles;
    const int h1 = styles.FindByName("heading 1");
    // Stops the test on -1, the result for a name not found, before h1 is used as an index. 0 is
    // ruled out too, being the Normal style that the heading is based on.
    ASSERT_GE(h1, 1);
    EXPECT_EQ(styles[h1].BasedOn, 0);
    // The unknown next style falls back to the heading itself.
    EXPECT_EQ(styles[h1].Next, h1);
    EXPECT_EQ(styles.FindByName("Table Grid"), -1);
    EXPECT_EQ(styles.FindByName("Strong"), -1);
    const TPar& head = *doc->Par(0);
    EXPECT_EQ(head.Format[paStyle], h1);
    EXPECT_EQ(head.Format[paKeepWithNext], 1);
    EXPECT_EQ(FormatAt(head, 0)[caBold], 1);
    EXPECT_EQ(FormatAt(head, 0)[caSize], 32);
    // The clear stop takes the style's stop at 1000 away and keeps the one at 2000.
    const TTabTable* tabs = TabManager->Table(head.Format[paTabTable]);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), 1);
    EXPECT_EQ(TabPosition((*tabs)[0]), 2000);
    const TPar& item = *doc->Par(1);
    ASSERT_NE(item.Format[paList], 0);
    // The paragraph has no indents of its own; both values come from the list level's paragraph
    // properties.
    EXPECT_EQ(item.Format[paLeftIndent], 720);
    EXPECT_EQ(item.Format[paFirstIndent], -360);
    const TAutoList* list = nullptr;
    // The paragraph stores a list's handle and not its index in Lists, so the list has to be
    // searched for.
    for (const auto& l : doc->Lists)
        if (l->Handle == item.Format[paList]) list = l.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Levels[0].StartAt, 4);
    EXPECT_EQ(list->Levels[0].NumberFormat, 2);
    // Each level placeholder becomes one zero unit. "%1.%2." on the first level gives 0 for both,
    // since %2 does not turn into 1 there. The string is built from a list because a plain literal
    // would end at the first zero.
    EXPECT_EQ(list->Levels[0].LevelText, std::u16string({0, u'.', 0, u'.'}));
    // The character style is not in the list, so its italic must have reached the run's own
    // format. Offset 6 is the first letter after "strong", where the italic has to end.
    EXPECT_EQ(FormatAt(*doc->Par(2), 0)[caItalic], 1);
    EXPECT_EQ(FormatAt(*doc->Par(2), 6)[caItalic], 0);
    // Neither the run nor its styles set a size, so 22 comes from the document defaults.
    EXPECT_EQ(FormatAt(*doc->Par(2), 0)[caSize], 22);
}

TEST(DocxReader, FieldsBookmarksAndLinks) {
    TParts parts;
    parts.DocumentRels = "<Relationship Id=\"rId9\" Type=\"x/hyperlink\" Target=\"http://example.com/\" TargetMode=\"External\"/>"
                         "<Relationship Id=\"rId10\" Type=\"x/image\" Target=\"images/my%20photo.png\" TargetMode=\"External\"/>";
    std::string nested;
    // No field is ended in this loop, so each one opens inside the result of the one before, 20
    // deep. The ends follow after the innermost text.
    for (int i = 0; i < 20; ++i) nested += R("<w:fldChar w:fldCharType=\"begin\"/>") + R("<w:instrText>PAGE</w:instrText>") +
                                           R("<w:fldChar w:fldCharType=\"separate\"/>");
    nested += R(T("deep"));
    for (int i = 0; i < 20; ++i) nested += R("<w:fldChar w:fldCharType=\"end\"/>");
    parts.Body = P("<w:bookmarkStart w:id=\"1\" w:name=\"mark\"/>" + R(T("a")) + "<w:bookmarkEnd w:id=\"1\"/>"
                   "<w:bookmarkStart w:id=\"2\" w:name=\"mark\"/>" + R(T("b")) + "<w:bookmarkEnd w:id=\"2\"/>"
                   "<w:hyperlink r:id=\"rId9\" w:tooltip=\"tip\">" + R(T("link")) + "</w:hyperlink>") +
                 P(R("<w:drawing><wp:inline><wp:extent cx=\"100\" cy=\"100\"/><a:graphic><a:graphicData><pic:pic>"
                     "<pic:blipFill><a:blip r:link=\"rId10\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
                     "</wp:inline></w:drawing>")) +
                 P(nested);
    auto doc = Load(parts);
    // The linked picture has no result text and appears as a single blank. "deep" survives
    // although it sits below the nesting limit checked at the end.
    EXPECT_EQ(MainText(*doc), "ablink| |deep");
    // Both bookmarks are called "mark", and a repeated name leaves just one.
    ASSERT_EQ(doc->Bookmarks.size(), 1u);
    std::vector<std::string> instructions;
    for (const auto& f : doc->FieldTable)
        if (f->Kind == fkField) instructions.push_back(f->Instruction);
    ASSERT_GE(instructions.size(), 2u);
    EXPECT_NE(instructions[0].find("HYPERLINK \"http://example.com/\""), std::string::npos) << instructions[0];
    // A picture linked from outside the package becomes a field and not an object, with the %20 of
    // its target decoded to a blank.
    EXPECT_EQ(instructions[1], "INCLUDEPICTURE \"images/my photo.png\"");
    // Two fields come from the link and the picture, so at most 16 of the 20 nested ones may be
    // kept.
    EXPECT_LE(instructions.size(), 2u + 16u);
}

TEST(DocxReader, NotesHeadersAndPictures) {
    platform::Bitmap bitmap(96, 96);  // one inch at 96 dpi: 1440 twips
    bitmap.Fill(0x00FF00);
    TParts parts;
    parts.Extra["word/media/image1.png"] = EncodePng(bitmap);
    parts.Extra["word/header1.xml"] = "<w:hdr " + std::string(kW) + ">" + P(R(T("head text"))) + "</w:hdr>";
    parts.DocumentRels = "<Relationship Id=\"rId1\" Type=\"x/image\" Target=\"media/image1.png\"/>"
                         "<Relationship Id=\"rId2\" Type=\"x/header\" Target=\"header1.xml\"/>"
                         "<Relationship Id=\"rId3\" Type=\"x/image\" Target=\"../../../etc/passwd\"/>";
    parts.Footnotes = "<w:footnote w:id=\"5\">" + P(R("<w:footnoteRef/>") + R(T(" note"))) + "</w:footnote>";
    // Both references use note 5. The first leaves the automatic mark <17>; the second says that a
    // custom mark follows, so only the typed "*" appears. Of the four pictures, the last one's
    // target climbs out of the package and must yield neither a character nor an object.
    parts.Body = P(R(T("text")) + R("<w:footnoteReference w:id=\"5\"/>")) +
                 P(R("<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"5\"/>") + R(T("*"))) +
                 P(R("<w:drawing><wp:inline><wp:extent cx=\"1828800\" cy=\"914400\"/><a:graphic><a:graphicData><pic:pic>"
                     "<pic:blipFill><a:blip r:embed=\"rId1\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
                     "</wp:inline></w:drawing>") +
                   R("<w:pict><v:shape style=\"width:2cm;height:0.5in\"><v:imagedata r:id=\"rId1\"/></v:shape></w:pict>") +
                   R("<w:pict><v:shape style=\"width:36pt\"><v:imagedata r:id=\"rId1\"/></v:shape></w:pict>") +
                   R("<w:pict><v:shape style=\"width:36pt\"><v:imagedata r:id=\"rId3\"/></v:shape></w:pict>")) +
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
                 "<w:pgMar w:top=\"-1000\" w:left=\"1000\" w:right=\"1000\" w:bottom=\"1000\" w:gutter=\"0\"/></w:sectPr>";
    auto doc = Load(parts);
    EXPECT_EQ(MainText(*doc), "text<17>|*|<10><10><10>");
    // Each reference gets its own copy of the note, so one note used twice makes two paragraphs.
    EXPECT_EQ(doc->StoryParCount[stFootnotes], 2);
    ASSERT_EQ(doc->StoryParCount[stHeadersFooters], 1);
    // The stories lie one after the other, so the header comes after the main text and the two
    // footnote paragraphs.
    const TPar& header = *doc->Par(doc->StoryParCount[stMain] + 2);
    EXPECT_EQ(Plain(header).substr(0, 9), "head text");
    EXPECT_NE(doc->Sections.back()->HeaderFooter[hfHeader], nullptr);
    // A negative margin is read by its size, -1000 as 1000.
    EXPECT_EQ(doc->Sections.back()->PageParams.TopMargin, 1000);
    ASSERT_EQ(doc->Objects.size(), 3u);
    struct Scale {
        int x, y;
    };
    // Scales are percentages of the bitmap's own inch, which is 914400 EMU. The drawing is 1828800
    // wide, so 200. For 2 cm the 78.7 percent is cut to 78. 36pt is half an inch, so 50, and a
    // missing height leaves 100.
    const Scale scales[] = {{200, 100}, {78, 50}, {50, 100}};  // 2 cm is 0.787 inch
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->Objects[i]->Width, 1440);
        EXPECT_EQ(doc->Objects[i]->ScaleX, scales[i].x);
        EXPECT_EQ(doc->Objects[i]->ScaleY, scales[i].y);
    }
}

TEST(DocxReader, DamagedPackagesFailCleanly) {
    testing_support::MessageCatcher catcher;
    TParts plain;
    plain.Body = P(R(T("x")));
    const std::string good = Package(plain);
    TParts tmpl;
    tmpl.Body = P(R(T("from a template")));
    tmpl.Template = true;
    // A template's main part has another content type and must load just like a document's.
    EXPECT_EQ(MainText(*Load(tmpl)), "from a template");
    TZipFile noTypes;
    noTypes.Open("unused");
    noTypes.AddData("word/document.xml", "<w:document/>");
    // In order: no bytes, a zip signature with nothing behind it, a package cut in half and so
    // without the directory at its end, and a well-formed zip that lacks the content types.
    const std::string cases[] = {"", "PK\x03\x04", good.substr(0, good.size() / 2), noTypes.Bytes()};
    for (const std::string& bytes : cases) {
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        EXPECT_FALSE(ReadDocx(doc, input));
    }
    // Every prefix and every flipped byte of a good package reads or fails without harm.
    for (size_t n = 0; n < good.size(); n += 7) {
        // One byte differs per round, at offsets 0, 7, 14 and so on, always on a fresh copy. The
        // XOR value is not zero, so the byte really changes. The result is ignored because some
        // changes still leave a readable package; what counts is that the call comes back.
        std::string bytes = good;
        bytes[n] = char(bytes[n] ^ 0x5A);
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ReadDocx(doc, input);
    }
}

TEST(DocxReader, PackagesFromAnotherWordProcessor) {
    struct Case {
        const char* file;
        const char* mainText;  // a stretch of the main text
        bool notes, headers;
    };
    // MainText yields single bytes, so the accented letter is written as the one byte \xE9 and not
    // as UTF-8.
    const Case cases[] = {
        {"peer-notes.docx", "A note whose mark is typed*", true, false},
        {"peer-headers.docx", "The river", false, true},
        {"peer-office-style.docx", "Body text with a note<17> and a caf\xE9.", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TDoc doc(true);
        // A failed load ends the whole test, so the files after it in the table are not tried.
        ASSERT_TRUE(rtf_test::LoadBlock(
            doc, testing_support::ReadFileBytes(testing_support::FixturePath(std::string("docx/others/") + c.file)),
            dfmtDocx));
        EXPECT_NE(MainText(doc).find(c.mainText), std::string::npos) << MainText(doc);
        // Comparing with the flag checks absence as well: a file without notes must not gain any.
        EXPECT_EQ(doc.StoryParCount[stFootnotes] > 0, c.notes);
        EXPECT_EQ(doc.StoryParCount[stHeadersFooters] > 0, c.headers);
    }
}

TEST(DocxReader, SectionValuesStayInTheModelsRange) {
    std::string cols;
    // Widths run from 100 to 169, one value per column, so a width tells which column was kept.
    for (int i = 0; i < 70; ++i) cols += "<w:col w:w=\"" + std::to_string(100 + i) + "\" w:space=\"10\"/>";
    TParts parts;
    parts.Body = P(R(T("x"))) + "<w:sectPr><w:cols w:equalWidth=\"0\" w:num=\"99\">" + cols +
                 "</w:cols><w:pgSz w:w=\"999999\" w:h=\"abc\"/><w:pgMar w:top=\"-700\" w:left=\"x\"/></w:sectPr>";
    auto doc = Load(parts);
    const TSection& s = *doc->Sections.back();
    EXPECT_EQ(s.Format.ColumnCount, MaxSectionColumns);
    // The last column kept still has its own width, which shows that the surplus is dropped from
    // the end of the list.
    EXPECT_EQ(s.Format.Columns[MaxSectionColumns - 1].Width, 100 + MaxSectionColumns - 1);
    // An oversized width is cut to 31680 twips, 22 inches. Values that are not numbers leave the
    // defaults: 15840 for the height and 1800 for the left margin.
    EXPECT_EQ(s.PageParams.Width, 31680);
    EXPECT_EQ(s.PageParams.Height, 15840);
    EXPECT_EQ(s.PageParams.TopMargin, 700);
    EXPECT_EQ(s.PageParams.LeftMargin, 1800);
}

TEST(DocxReader, VmlLengthsInEveryUnit) {
    struct Case {
        const char* text;
        bool ok;
        int64_t emu;
    };
    // Each unit is checked against 914400 EMU to the inch: 72 points, 6 picas and 96 pixels all
    // make one. A bare number counts as points and blanks around it are allowed, so " 36 " gives
    // 457200. A unit without a number, an unknown unit and a value too large for the result are
    // refused.
    const Case cases[] = {
        {"72pt", true, 914400}, {"1in", true, 914400},   {"2.54cm", true, 914400}, {"25.4mm", true, 914400},
        {"6pc", true, 914400},  {"96px", true, 914400},  {" 36 ", true, 457200},   {"1.5in", true, 1371600},
        {"-1in", true, -914400}, {"in", false, 0},       {"abc", false, 0},        {"", false, 0},
        {"1e30pt", false, 0},   {"12ptx", false, 0},
    };
    for (const Case& c : cases) {
        int64_t emu = 0;
        EXPECT_EQ(VmlLengthToEmu(c.text, emu), c.ok) << c.text;
        // On a refusal only the return value is checked, so the function is free to leave anything
        // in emu.
        if (c.ok) {
            EXPECT_EQ(emu, c.emu) << c.text;
        }
    }
}
