// The DOCX writer: every RTF reader fixture saved as DOCX and read again
// keeps its text, formats, styles, lists, notes, headers, fields and
// pictures; saving twice gives the same bytes; every part is well-formed,
// every element's children stand in the schema's order, the archive passes
// unzip and another word processor sees the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/DocSave.h"
#include "formats/write/RoundTripSupport.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/docx/DocxWriter.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/xml/XML.h"
#include "foundation/zip/Zip.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string SaveDocx(TDoc& doc) {
    TMemory target;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Format = dfmtDocx;
    o.Target = &target;
    o.Range = save_test::WholeMain(doc);
    EXPECT_EQ(SaveDocToFile(doc, o), srSaved);
    return std::string(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
}

std::string StoryText(const TDoc& doc, int story) {
    std::string s;
    const int32_t start = doc.StoryStart(story);
    for (int32_t i = start; i < start + doc.StoryParCount[story]; ++i) {
        for (char c : rtf_test::Plain(*doc.Par(i))) {
            const auto b = uint8_t(c);
            if (b == scParagraphEnd || b == scSectionBreak) continue;  // the last paragraph's mark varies
            s += b < 32 ? "<" + std::to_string(b) + ">" : std::string(1, c);
        }
        s += '|';
    }
    return s;
}

struct TSummary {
    std::string Main, Notes, Endnotes, Headers;
    size_t Fields = 0, Bookmarks = 0, Pictures = 0, Lists = 0, Sections = 0;
    std::u16string Title, Author;
    double Created = 0;
    std::vector<std::string> StyleNames;
    std::vector<TCharFormat> FirstFormats;  // the format at each main paragraph's first character
    std::string Faces;  // face and character set at each main character where they change
};

TSummary Summarise(const TDoc& doc) {
    TSummary s;
    s.Main = StoryText(doc, stMain);
    s.Notes = StoryText(doc, stFootnotes);
    s.Endnotes = StoryText(doc, stEndnotes);
    s.Headers = StoryText(doc, stHeadersFooters);
    for (const auto& f : doc.FieldTable)
        if (f && f->Kind == fkField) ++s.Fields;
    s.Bookmarks = doc.Bookmarks.size();
    s.Title = doc.DocProps.Title;
    s.Author = doc.DocProps.Author;
    s.Created = doc.DocProps.Created;
    // Pictures in the text and picture bullets in the lists.
    for (const auto& par : doc.Paragraphs)
        for (const auto& [kind, value] : rtf_test::Tags(*par)) s.Pictures += kind == tkPicture;
    for (int i = 0; i < doc.StoryParCount[stMain]; ++i) {
        const int32_t handle = doc.Par(i)->Format[paList];
        for (const auto& l : doc.Lists)
            if (l->Handle == handle && handle != 0)
                s.Pictures += 1000 * (l->Level(doc.Par(i)->Format[paListLevel]).PictureBullet != nullptr);
    }
    s.Sections = doc.Sections.size();
    for (int i = 0; doc.Styles && i < doc.Styles->Count(); ++i) s.StyleNames.push_back((*doc.Styles)[i].Name);
    for (int i = 0; i < doc.StoryParCount[stMain]; ++i) {
        const TPar& p = *doc.Par(i);
        if (p.Text.Size == 0) continue;
        s.FirstFormats.push_back(rtf_test::FormatAt(p, 0));
        std::string last;
        for (int n = 0; n < p.Text.Size; ++n) {
            if (p.Text.Data[n] == scParagraphEnd || p.Text.Data[n] == scSectionBreak) continue;  // no glyph
            const int32_t font = rtf_test::FormatAt(p, n)[caFont];
            const std::string face = FontManager->FaceNameOf(font) + "/" + std::to_string(FontManager->CharsetOf(font));
            if (face != last) s.Faces += face + "@" + std::to_string(n) + " ";
            last = face;
        }
        s.Lists += p.Format[paList] != 0 && p.Format[paList] != NotSet;
    }
    return s;
}

// Every element with a schema sequence has its children in that order.
void CheckOrder(const TXML& n, const std::string& part) {
    if (const auto* seq = DocxChildSequence(n.Tag)) {
        size_t last = 0;
        for (size_t i = 0; i < n.Count(); ++i) {
            const auto at = std::find(seq->begin(), seq->end(), n[i].Tag);
            ASSERT_NE(at, seq->end()) << part << ": " << n[i].Tag << " in " << n.Tag;
            const size_t rank = size_t(at - seq->begin());
            EXPECT_LE(last, rank) << part << ": " << n[i].Tag << " after " << (*seq)[last] << " in " << n.Tag;
            last = rank;
        }
    }
    for (size_t i = 0; i < n.Count(); ++i) CheckOrder(n[i], part);
}

} // namespace

TEST(DocxWriter, RtfFixturesRoundTrip) {
    rtf_test::EnsureManagers();
    const auto fixtures = save_test::RtfFixtures();
    ASSERT_FALSE(fixtures.empty());
    for (const fs::path& path : fixtures) {
        SCOPED_TRACE(path.filename().string());
        TDoc original(true);
        ASSERT_TRUE(rtf_test::LoadBlock(original, testing_support::ReadFileBytes(path), dfmtRtf));
        const std::string docx = SaveDocx(original);
        ASSERT_FALSE(docx.empty());
        EXPECT_EQ(SaveDocx(original), docx) << "saving twice gives other bytes";
        TDoc back(true);
        ASSERT_TRUE(rtf_test::LoadBlock(back, docx, dfmtDocx));
        const TSummary a = Summarise(original), b = Summarise(back);
        EXPECT_EQ(b.Main, a.Main);
        EXPECT_EQ(b.Notes, a.Notes);
        EXPECT_EQ(b.Endnotes, a.Endnotes);
        EXPECT_EQ(b.Headers, a.Headers);
        EXPECT_EQ(b.Fields, a.Fields);
        EXPECT_EQ(b.Bookmarks, a.Bookmarks);
        EXPECT_EQ(b.Pictures, a.Pictures);
        EXPECT_EQ(b.Sections, a.Sections);
        EXPECT_EQ(b.Faces, a.Faces) << "first difference at "
                                    << std::mismatch(a.Faces.begin(), a.Faces.end(), b.Faces.begin(), b.Faces.end()).first -
                                           a.Faces.begin();
        EXPECT_EQ(b.Title, a.Title);
        EXPECT_EQ(b.Author, a.Author);
        EXPECT_NEAR(b.Created, a.Created, 1.0 / 86400);
        EXPECT_EQ(b.Lists, a.Lists);
        // A document without a style sheet gets the Normal style it implies.
        EXPECT_EQ(b.StyleNames, a.StyleNames.empty() ? std::vector<std::string>{"Normal"} : a.StyleNames);
        ASSERT_EQ(b.FirstFormats.size(), a.FirstFormats.size());
        for (size_t i = 0; i < a.FirstFormats.size(); ++i)
            for (int at : {caBold, caItalic, caUnderline, caSize, caColor, caVertPos})
                EXPECT_EQ(b.FirstFormats[i][at], a.FirstFormats[i][at]) << "paragraph " << i << " attribute " << at;

        // The package itself: its parts in schema order, with unique picture ids.
        TUnpackedZip zip(docx);
        ASSERT_EQ(zip.State(), TZipState::Ok);
        std::vector<std::string> docPrIds;
        for (const std::string& name : zip.Names()) {
            if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels"))
                continue;
            std::string bytes;
            ASSERT_TRUE(zip.Read(name, bytes)) << name;
            EXPECT_EQ(bytes.substr(0, 56), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r");
            TXMLRun run;
            const TXML& root = run.Parse(bytes);
            CheckOrder(root, name);
            for (size_t at = bytes.find("<wp:docPr id=\""); at != std::string::npos; at = bytes.find("<wp:docPr id=\"", at + 1))
                docPrIds.push_back(bytes.substr(at + 14, bytes.find('"', at + 14) - at - 14));
        }
        std::sort(docPrIds.begin(), docPrIds.end());
        EXPECT_EQ(std::adjacent_find(docPrIds.begin(), docPrIds.end()), docPrIds.end()) << "two pictures share an id";
    }
}

// The package's bytes depend on the document alone: saving twice, or
// saving the same file loaded a second time, gives the same bytes, for
// documents from every package reader as for RTF.
TEST(DocxWriter, SavesOfOneDocumentAreTheSameBytes) {
    rtf_test::EnsureManagers();
    std::vector<std::pair<fs::path, int32_t>> sources;
    for (const char* folder : {"docx", "odt"})
        for (const auto& e : fs::recursive_directory_iterator(testing_support::FixturePath(folder)))
            if (e.path().extension() == ".docx" || e.path().extension() == ".odt")
                sources.emplace_back(e.path(), e.path().extension() == ".docx" ? dfmtDocx : dfmtOdt);
    for (const fs::path& rtf : save_test::RtfFixtures()) sources.emplace_back(rtf, dfmtRtf);
    std::sort(sources.begin(), sources.end());
    ASSERT_GT(sources.size(), 3u);
    for (const auto& [path, format] : sources) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = testing_support::ReadFileBytes(path);
        TDoc first(true), second(true);
        ASSERT_TRUE(rtf_test::LoadBlock(first, bytes, format));
        ASSERT_TRUE(rtf_test::LoadBlock(second, bytes, format));
        const std::string docx = SaveDocx(first);
        ASSERT_FALSE(docx.empty());
        EXPECT_TRUE(SaveDocx(first) == docx) << "saving twice gives other bytes";
        EXPECT_TRUE(SaveDocx(second) == docx) << "the same file loaded again saves to other bytes";
    }
}

TEST(DocxWriter, PartsAreWellFormedAndTheArchivePasses) {
    if (!save_test::Have("xmllint") || !save_test::Have("unzip")) GTEST_SKIP() << "xmllint or unzip is not installed";
    rtf_test::EnsureManagers();
    testing_support::TempDir dir;
    for (const fs::path& path : save_test::RtfFixtures()) {
        SCOPED_TRACE(path.filename().string());
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, testing_support::ReadFileBytes(path), dfmtRtf));
        const fs::path file = dir / (path.stem().string() + ".docx");
        testing_support::WriteFileBytes(file, SaveDocx(doc));
        EXPECT_EQ(std::system(("unzip -tq '" + file.string() + "' >/dev/null").c_str()), 0);
        const fs::path unpacked = dir / path.stem().string();
        ASSERT_EQ(std::system(("unzip -qo '" + file.string() + "' -d '" + unpacked.string() + "'").c_str()), 0);
        for (const auto& e : fs::recursive_directory_iterator(unpacked)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".xml" && ext != ".rels") continue;
            EXPECT_EQ(std::system(("xmllint --noout '" + e.path().string() + "' 2>/dev/null").c_str()), 0)
                << e.path().string();
        }
    }
}

TEST(DocxWriter, AnotherWordProcessorSeesTheText) {
    if (!save_test::Have("soffice")) GTEST_SKIP() << "no other word processor is installed";
    rtf_test::EnsureManagers();
    testing_support::TempDir dir;
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1 Hello {\\b bold} world\\par Second paragraph\\par}", dfmtRtf));
    const fs::path file = dir / "peer.docx";
    testing_support::WriteFileBytes(file, SaveDocx(doc));
    const std::string cmd = "cd '" + dir.str() + "' && HOME='" + dir.str() +
                            "' timeout 120 soffice --headless --convert-to txt:Text peer.docx >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string text = testing_support::ReadFileBytes(dir / "peer.txt");
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    EXPECT_NE(text.find("Hello bold world"), std::string::npos) << text;
    EXPECT_NE(text.find("Second paragraph"), std::string::npos) << text;
}

TEST(DocxWriter, OwnValuesAndPropertiesReadBack) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(
        doc,
        "{\\rtf1{\\colortbl;\\red255\\green254\\blue0;\\red255\\green255\\blue0;}"
        "\\pard\\fi-360\\li720\\sb120\\sl-360\\slmult0 {\\highlight1 near}{\\highlight2 pure}"
        "{\\up6\\expnd4\\ulwave\\ulc2 raised}\\par}",
        dfmtRtf));
    const std::string docx = SaveDocx(doc);
    TUnpackedZip zip(docx);
    std::string body;
    ASSERT_TRUE(zip.Read("word/document.xml", body));
    EXPECT_NE(body.find("<w:highlight w:val=\"yellow\"/><!-- zel:hilite="), std::string::npos) << body;
    EXPECT_NE(body.find("<w:ind w:left=\"720\" w:hanging=\"360\"/>"), std::string::npos);
    EXPECT_NE(body.find("w:line=\"360\" w:lineRule=\"exact\""), std::string::npos);
    TDoc back(true);
    ASSERT_TRUE(rtf_test::LoadBlock(back, docx, dfmtDocx));
    const TPar& a = *doc.Par(0);
    const TPar& b = *back.Par(0);
    for (int n : {0, 4, 8})
        for (int at : {caHighlight, caPosition, caSpacing, caUnderline, caUnderlineColor})
            EXPECT_EQ(rtf_test::FormatAt(b, n)[at], rtf_test::FormatAt(a, n)[at]) << "char " << n << " attr " << at;
    for (int at : {paFirstIndent, paLeftIndent, paSpaceBefore, paLineSpacing, paLineSpacingMultiple})
        EXPECT_EQ(b.Format[at], a.Format[at]) << at;
}

TEST(DocxWriter, OwnCommentValuesTravel) {
    rtf_test::EnsureManagers();
    const bool savedOption = Options.LoadSave.SaveCaretPos;
    Options.LoadSave.SaveCaretPos = true;
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Quote;}}one\\par two two\\par}",
                                    dfmtRtf));
    const int quote = doc.Styles->FindByName("Quote");
    ASSERT_GE(quote, 0);
    (*doc.Styles)[quote].HotKey = 0x431;
    doc.DefaultLanguage = 1031;
    doc.Caret = TDocPos{1, 3, 0, 0};
    const std::string docx = SaveDocx(doc);
    TDoc back(true);
    ASSERT_TRUE(rtf_test::LoadBlock(back, docx, dfmtDocx));
    Options.LoadSave.SaveCaretPos = savedOption;
    EXPECT_EQ((*back.Styles)[back.Styles->FindByName("Quote")].HotKey, 0x431);
    EXPECT_EQ(back.DefaultLanguage, 1031);
    EXPECT_EQ(back.Caret.Par, 1);
    EXPECT_EQ(back.Caret.Offset, 3);
    // The caret travels as our own comments in the extended properties.
    TUnpackedZip zip(docx);
    std::string app;
    ASSERT_TRUE(zip.Read("docProps/app.xml", app));
    EXPECT_NE(app.find("<!-- zel:caretPosPar=1 --><!-- zel:caretPosChar=3 -->"), std::string::npos) << app;
}

TEST(DocxWriter, APartOfTheTextSavesAlone) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1 first line\\par {\\b second} line\\par third line\\par}", dfmtRtf));
    struct Case {
        int32_t fromPar, fromOffset, toPar, toOffset;
        const char* text;
    };
    const Case cases[] = {
        {0, 6, 0, 10, "line|"},
        {0, 6, 1, 6, "line|second|"},
        {1, 0, 2, 5, "second line|third|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TMemory target;
        TDocSavingOptions o;
        o.ToMemory = 1;
        o.Format = dfmtDocx;
        o.Target = &target;
        MakeFragment(c.fromPar, c.fromOffset, c.toPar, c.toOffset, o.Range);
        ASSERT_EQ(SaveDocToFile(doc, o), srSaved);
        TDoc back(true);
        ASSERT_TRUE(rtf_test::LoadBlock(back, std::string(reinterpret_cast<const char*>(target.Data), size_t(target.Size)),
                                        dfmtDocx));
        EXPECT_EQ(StoryText(back, stMain), c.text);
    }
}

namespace {

// An empty first-page header is left out in the first section, where it
// would show nothing, and written in a later one, where leaving it out
// would bring back the previous section's.
TEST(DocxWriter, EmptyFirstPageHeadersAreWrittenOnlyWhereTheyHideAnother) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc,
                                    "{\\rtf1 \\sectd\\titlepg {\\header \\pard top\\par}{\\headerf \\pard\\par}"
                                    "\\pard one\\par\\sect \\sectd\\titlepg {\\header \\pard top\\par}"
                                    "{\\headerf \\pard\\par}\\pard two\\par}",
                                    dfmtRtf));
    ASSERT_EQ(2u, doc.Sections.size());
    for (const auto& s : doc.Sections) ASSERT_NE(nullptr, s->HeaderFooter[hfFirstHeader]);
    TDoc back(true);
    ASSERT_TRUE(rtf_test::LoadBlock(back, SaveDocx(doc), dfmtDocx));
    back.UpdateSections();
    ASSERT_EQ(2u, back.Sections.size());
    const TSection* first = back.SectionOf(0);
    const TSection* second = back.SectionOf(back.StoryParCount[stMain] - 1);
    ASSERT_TRUE(first && second && first != second);
    EXPECT_EQ(nullptr, first->HeaderFooter[hfFirstHeader]);
    EXPECT_NE(nullptr, second->HeaderFooter[hfFirstHeader]);
    EXPECT_NE(nullptr, first->HeaderFooter[hfHeader]);
}

}  // namespace

namespace {

// A list level refers back to the style that puts paragraphs on it, so
// other programs keep the heading numbering tied to its styles.
TEST(DocxWriter, ListLevelsNameTheStylesThatUseThem) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(
        doc,
        "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\ilvl1 Numbered Two;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\s1\\ls1\\ilvl1 item\\par}",
        dfmtRtf));
    TUnpackedZip zip(SaveDocx(doc));
    std::string numbering;
    ASSERT_TRUE(zip.Read("word/numbering.xml", numbering));
    const size_t level1 = numbering.find("<w:lvl w:ilvl=\"1\"");
    ASSERT_NE(std::string::npos, level1);
    const size_t end = numbering.find("</w:lvl>", level1);
    const std::string lvl = numbering.substr(level1, end - level1);
    EXPECT_NE(std::string::npos, lvl.find("<w:pStyle w:val=\"NumberedTwo\"/>")) << lvl;
    const size_t level0 = numbering.find("<w:lvl w:ilvl=\"0\"");
    ASSERT_NE(std::string::npos, level0);
    EXPECT_EQ(std::string::npos, numbering.substr(level0, numbering.find("</w:lvl>", level0) - level0).find("w:pStyle"));
}

}  // namespace
