// Books made from small documents: the container, the package document,
// the table of contents and the chapters are sound and point only at
// files that are there; document text stays text; a failed export keeps
// the old book and leaves the document as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/undo/Operation.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/Editing.h"
#include "editing/structure/Notes.h"
#include "formats/read/DocLoad.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/batch/BatchConversion.h"
#include "formats/write/epub/EpubExport.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "foundation/xml/XML.h"
#include "foundation/zip/Zip.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Opens the RTF group without closing it; whoever uses it adds the body and the last brace. The
// second font's name holds a quote, a semicolon, a colon and angle brackets, which
// HostileTextStaysText expects to find escaped in the style sheet.
const char* kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss a\";x:y<b>;}}";

// Builds a whole RTF file around the body and loads it. A failed load is reported by EXPECT, yet
// the document is still returned, so the calling test runs on.
std::unique_ptr<TDoc> Load(const std::string& body) {
    rtf_test::EnsureManagers();
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_TRUE(rtf_test::LoadBlock(*doc, std::string(kHead) + body + "}", 0));
    return doc;
}

// Cuts each UTF-16 unit down to one char, which is right for ASCII alone. That is enough for the
// ids, paths and media types compared here; labels are kept as UTF-16 in TBook instead.
std::string Attr(const TXML& node, const char* name) {
    std::u16string v;
    node.GetAttr(name, v);
    return std::string(v.begin(), v.end());
}

// What xmllint, without the network and without loading a DTD, finds
// wrong with an XML file of a book; empty when it finds nothing or is not
// installed.
std::string XmllintComplaints(const std::string& bytes) {
    // Being static, the search for the command runs once per process, however many files are
    // checked.
    static const bool have = std::system("command -v xmllint >/dev/null 2>&1") == 0;
    // Without the tool the answer is the same as for a sound file, so the callers' comparison with
    // an empty string passes.
    if (!have) return {};
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "f.xml", bytes);
    // Both output streams go to the log, since the answer depends on what was printed as well as
    // on the exit status.
    const std::string command = "xmllint --nonet --noout '" + (dir / "f.xml").string() + "' >'" + (dir / "log").string() + "' 2>&1";
    // Some errors (an entity the unread DTD would define) still exit with 0.
    const bool ok = std::system(command.c_str()) == 0;
    const std::string log = testing_support::ReadFileBytes(dir / "log");
    // The blank added to the log keeps the answer from being empty when the command fails without
    // printing anything.
    return ok && log.empty() ? std::string() : log + " ";
}

// Opens a written book and checks what every book must hold; the names of
// its chapters in spine order.
struct TBook {
    // Kept open so that a test can read further files, such as the style sheet, after OpenBook has
    // returned.
    std::unique_ptr<TUnpackedZip> Zip;
    // Addresses relative to the Ops folder, as the manifest gives them; put "Ops/" in front to
    // read one from the zip.
    std::vector<std::string> Spine;
    // In reading order, a parent before its children, with the "#" part kept. NavLabels runs
    // parallel to it.
    std::vector<std::string> NavSources;
    std::vector<std::u16string> NavLabels;
    // The text of the XHTML items joined in manifest order, the notes included. A search here says
    // that some chapter holds a text, not which one.
    std::string AllChapters;
};

// Follows the path a reader takes: container, package document, manifest, spine, table of
// contents. It uses EXPECT throughout, because ASSERT works only in functions that return nothing;
// a broken book therefore gives several failures and still comes back.
TBook OpenBook(const fs::path& file) {
    TBook book;
    // A local zip header is 30 bytes long, then comes the name. "mimetype" has 8 letters, so the
    // text begins at 38, and its 20 letters end at 58, the least size asked for.
    const std::string bytes = testing_support::ReadFileBytes(file);
    // "mimetype" first, stored, with no extra field: its text at offset 38.
    EXPECT_GE(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    // The two bytes at offset 8 are the compression method, 0 for stored. The length 2 is given
    // because a string built from the literal alone would end at its first zero.
    EXPECT_EQ(bytes.substr(8, 2), std::string("\0\0", 2)) << "stored";
    EXPECT_EQ(bytes.substr(38, 20), "application/epub+zip");
    book.Zip = std::make_unique<TUnpackedZip>(bytes);
    TUnpackedZip& zip = *book.Zip;
    EXPECT_EQ(zip.State(), TZipState::Ok);
    EXPECT_EQ(zip.Names().front(), "mimetype");

    TXMLRun run;
    std::string container, opfBytes, ncxBytes;
    EXPECT_TRUE(zip.Read("META-INF/container.xml", container));
    const TXML& rootfile = run.Parse(container).FindChild("rootfiles").FindChild("rootfile");
    EXPECT_EQ(Attr(rootfile, "full-path"), "Ops/content.opf");
    EXPECT_TRUE(zip.Read("Ops/content.opf", opfBytes));
    EXPECT_EQ(XmllintComplaints(opfBytes), "");
    const TXML& opf = run.Parse(opfBytes);
    EXPECT_EQ(opf.Tag, "package");
    // Gathered while walking the manifest, so that the spine can be held against it afterwards.
    std::vector<std::string> ids;
    for (const auto& item : opf.FindChild("manifest")) {
        const std::string href = "Ops/" + Attr(*item, "href");
        EXPECT_TRUE(zip.Has(href)) << href;
        ids.push_back(Attr(*item, "id"));
        if (Attr(*item, "media-type") == "application/xhtml+xml") {
            std::string chapter;
            EXPECT_TRUE(zip.Read(href, chapter));
            // A separate parser for the chapter: the loop is still walking the tree that run
            // handed out by reference.
            TXMLRun chapterRun;
            const TXML& html = chapterRun.Parse(chapter);
            EXPECT_EQ(html.Tag, "html") << href;
            EXPECT_FALSE(html.FindChild("body").IsEmpty()) << href;
            // XML predefines five entities and this is not one of them; a no-break space has to be
            // written as the character itself.
            EXPECT_EQ(chapter.find("&nbsp;"), std::string::npos) << href;
            EXPECT_EQ(XmllintComplaints(chapter), "") << href;
            book.AllChapters += chapter;
        }
    }
    for (const auto& ref : opf.FindChild("spine")) {
        const std::string idref = Attr(*ref, "idref");
        EXPECT_NE(std::find(ids.begin(), ids.end(), idref), ids.end()) << idref;
        // Turns the spine's id into the file's address by a second walk through the manifest. An
        // id used twice there would add two entries and upset the tests that compare the spine's
        // length.
        for (const auto& item : opf.FindChild("manifest"))
            if (Attr(*item, "id") == idref) book.Spine.push_back(Attr(*item, "href"));
    }
    EXPECT_TRUE(zip.Read("Ops/toc.ncx", ncxBytes));
    EXPECT_EQ(XmllintComplaints(ncxBytes), "");
    const TXML& ncx = run.Parse(ncxBytes);
    EXPECT_EQ(ncx.Tag, "ncx");
    // Counted across all levels, so playOrder must run 1, 2, 3 through parents and children alike
    // and not start again inside a nested entry.
    int32_t order = 0;
    // A std::function, because the lambda calls itself and so needs a name it can capture.
    std::function<void(const TXML&)> walk = [&](const TXML& node) {
        for (const auto& point : node) {
            // An entry's label and content are its children too, beside the nested entries; they
            // are read below through FindChild.
            if (point->Tag != "navPoint") continue;
            EXPECT_EQ(Attr(*point, "playOrder"), std::to_string(++order));
            const std::string src = Attr(point->FindChild("content"), "src");
            book.NavSources.push_back(src);
            book.NavLabels.push_back(point->FindChild("navLabel").FindChild("text").Text);
            // Cuts the anchor off: "001.html#ncx2" asks for Ops/001.html. Without a "#" find gives
            // npos, and substr then keeps the whole address.
            EXPECT_TRUE(zip.Has("Ops/" + src.substr(0, src.find('#')))) << src;
            walk(*point);
        }
    };
    walk(ncx.FindChild("navMap"));
    // The walk checks nothing in an empty table, so at least one entry is demanded here.
    EXPECT_GT(order, 0);
    return book;
}

// The reference checker's complaints about a book; empty when it finds
// none or is not installed.
bool HaveEpubCheck() {
    // Needs both the jar at this path and a Java runtime to start it. Tests that check nothing
    // else use this to skip themselves.
    return fs::exists("/usr/share/java/epubcheck.jar") && std::system("command -v java >/dev/null 2>&1") == 0;
}
std::string EpubCheckComplaints(const fs::path& book) {
    // The other tests compare the answer with an empty string, so on a machine without the checker
    // they still do the rest of their work.
    if (!HaveEpubCheck()) return {};
    const fs::path log = book.string() + ".log";
    const std::string command = "java -jar /usr/share/java/epubcheck.jar '" + book.string() + "' >'" + log.string() + "' 2>&1";
    return std::system(command.c_str()) == 0 ? std::string() : testing_support::ReadFileBytes(log);
}

// Author and identifier are fixed, as the package document's tests look for them: "Ann Marie
// Smith" has to come out as "Smith, Ann Marie" in the sort name.
TSaveDocAsEbook_Options Meta(const char16_t* title) {
    TSaveDocAsEbook_Options o;
    o.Title = title;
    o.Author = u"Ann Marie Smith";
    o.Identifier = u"urn:test:1";
    return o;
}

TEST(EpubExport, ABookOfHeadingsNotesAndBreaks) {
    testing_support::TempDir dir;
    // The paragraphs before the page break are One, Body one, One point one and More text. The
    // deeper heading has index 2 among them, which gives its link the anchor ncx2.
    auto doc = Load(
        "{\\outlinelevel0 One\\par}Body one{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} First note.}}\\par "
        "{\\outlinelevel1 One point one\\par}More text\\par "
        "\\page {\\outlinelevel0 Two\\par}Body two\\par ");
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "b.epub").string(), Meta(u"My <Book>")));
    const TBook book = OpenBook(dir / "b.epub");
    ASSERT_GE(book.Spine.size(), 3u);
    EXPECT_EQ(book.Spine.front(), "001.html");
    EXPECT_EQ(book.Spine.back(), "notes.html");
    // Three headings make three entries; the notes file is in the spine but has no entry here.
    ASSERT_EQ(book.NavSources.size(), 3u);
    EXPECT_EQ(book.NavSources[0], "001.html");
    EXPECT_EQ(book.NavSources[1], "001.html#ncx2");  // a deeper heading shares the file
    EXPECT_EQ(book.NavSources[2], "002.html");
    EXPECT_NE(book.AllChapters.find("<title>My &lt;Book&gt;</title>"), std::string::npos);
    EXPECT_NE(book.AllChapters.find("href=\"notes.html#a"), std::string::npos);
    EXPECT_NE(book.AllChapters.find("href=\"001.html#a"), std::string::npos);  // the note links back
    std::string opf;
    book.Zip->Read("Ops/content.opf", opf);
    EXPECT_NE(opf.find("opf:file-as=\"Smith, Ann Marie\""), std::string::npos);
    EXPECT_NE(opf.find("<dc:identifier id=\"BookId\">urn:test:1</dc:identifier>"), std::string::npos);
}

// A picture of the given size in twips, shown at scale percent of it.
std::string Picture(int32_t width, int32_t height, int32_t scale = 100) {
    // The bitmap is 3 by 2 pixels whatever size is asked for. The size in the document comes from
    // the goal values in twips, 15 to a pixel at 96 dpi: 300 twips are 20 pixels, and at a scale
    // of 200 they are 40.
    const std::string png = EncodePng(platform::Bitmap(3, 2));
    std::string hex;
    // Read as unsigned, since a negative char shifted right would index in front of the digits.
    for (unsigned char c : png) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const std::string scaled = "\\picscalex" + std::to_string(scale) + "\\picscaley" + std::to_string(scale);
    // The blank after the height ends the control word; without it the first hex digits could be
    // read as part of the number.
    return "{\\pict\\pngblip" + scaled + "\\picwgoal" + std::to_string(width) + "\\pichgoal" + std::to_string(height) + " " +
           hex + "}";
}

TEST(EpubExport, PicturesAndTheCover) {
    testing_support::TempDir dir;
    // A large picture alone in the first paragraph is the cover, a JPEG
    // picture shown as a page of its own; a small one used twice is one file.
    const std::string small = Picture(300, 300);
    auto doc = Load(Picture(4500, 6000) + "\\par Text " + small + " and " + small + "\\par ");
    // Marks the document as one shown in a window. The export works on the document itself, so the
    // two checks after the save make sure that nothing of that work is left.
    doc->SetFlag(dfNoWindow, false);
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "p.epub").string(), Meta(u"P")));
    EXPECT_FALSE(doc->Objects[0]->Fitted);  // the open document is as it was
    EXPECT_FALSE(CanRedo(*doc));
    const TBook book = OpenBook(dir / "p.epub");
    std::string opf, jpeg;
    book.Zip->Read("Ops/content.opf", opf);
    EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover\"/>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("<item id=\"cover\" href=\"images/cover.jpg\" media-type=\"image/jpeg\"/>"), std::string::npos);
    EXPECT_NE(opf.find("<reference type=\"cover\" title=\"Cover\" href=\"001.html\"/>"), std::string::npos);
    EXPECT_NE(opf.find("href=\"images/img2.png\""), std::string::npos);
    // The small picture stands twice in the text. The cover counts as the first picture and the
    // small one as the second, so an img3 would mean that it had been written twice.
    EXPECT_EQ(opf.find("img3"), std::string::npos);
    ASSERT_TRUE(book.Zip->Read("Ops/images/cover.jpg", jpeg));
    // The picture went in as a PNG, so the signature shows that it was encoded anew and not just
    // given another name.
    EXPECT_TRUE(IsJpegSignature(jpeg));
    EXPECT_NE(book.AllChapters.find("<img src=\"images/cover.jpg\" style=\"height:100%;max-width:100%\" alt=\"cover.jpg\"/>"),
              std::string::npos) << book.AllChapters;
    EXPECT_EQ(EpubCheckComplaints(dir / "p.epub"), "");
}

// The "_ebook_cover" bookmark chooses the cover: over any picture it is the
// cover; empty at the start, there is none. Without it the first large
// picture is.
TEST(EpubExport, TheCoverBookmarkChoosesTheCover) {
    const std::string large = Picture(4500, 6000), small = Picture(300, 300);
    // The case with an empty bookmark writes its name in other capitals. Were names matched by
    // case, the large picture would become the cover and the case would fail. In "bookmark over
    // text" the bookmark also rules the large picture out, although it covers none itself.
    const struct {
        const char* name;
        std::string body;
        bool cover;
    } cases[] = {
        {"bookmarked small picture", "Text\\par {\\*\\bkmkstart _ebook_cover}" + small + "{\\*\\bkmkend _ebook_cover}\\par More\\par ", true},
        {"empty bookmark", "{\\*\\bkmkstart _Ebook_Cover}{\\*\\bkmkend _Ebook_Cover}" + large + "\\par Text\\par ", false},
        {"bookmark over text", "{\\*\\bkmkstart _ebook_cover}Text{\\*\\bkmkend _ebook_cover}\\par " + large + "\\par ", false},
        {"no bookmark", large + "\\par Text\\par ", true},
        {"no bookmark, large picture later", "Text\\par More " + large + " text\\par ", true},
        {"no bookmark, small pictures only", small + "\\par Text\\par ", false},
        {"bookmarked small picture inside text", "Text {\\*\\bkmkstart _ebook_cover}" + small + "{\\*\\bkmkend _ebook_cover} more\\par ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        auto doc = Load(c.body);
        ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "c.epub").string(), Meta(u"C")));
        const TBook book = OpenBook(dir / "c.epub");
        std::string opf;
        book.Zip->Read("Ops/content.opf", opf);
        // The package document and the zip must agree: the cover entry and the cover file are
        // either both there or both missing.
        EXPECT_EQ(opf.find("<meta name=\"cover\" content=\"cover\"/>") != std::string::npos, c.cover) << opf;
        EXPECT_EQ(book.Zip->Has("Ops/images/cover.jpg"), c.cover);
    }
}

TEST(EpubExport, ListsAreHtmlListsOrTheirLabelsAsText) {
    // The same fixture goes through both settings, so the difference in markup can come from the
    // option alone.
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "labels as text" : "HTML lists");
        testing_support::TempDir dir;
        rtf_test::EnsureManagers();
        InstallEditing();  // list numbers and labels, as a loaded document shows them
        TDoc doc(true);
        TDocOpeningOptions open;
        open.FileName = testing_support::FixturePath("rtf/old-numbering.rtf").string();
        open.Format = kDetectDocFormat;
        ASSERT_TRUE(LoadDocument(doc, open));
        // The option is global to the process. It is put back right after the export and before
        // the ASSERT, which would leave the function at once and hand the changed value to later
        // tests.
        const bool saved = Options.LoadSave.EbookForceManualLists;
        Options.LoadSave.EbookForceManualLists = manual;
        const bool ok = SaveDocAsEbook(doc, (dir / "l.epub").string(), Meta(u"L"));
        Options.LoadSave.EbookForceManualLists = saved;
        ASSERT_TRUE(ok);
        const std::string c = OpenBook(dir / "l.epub").AllChapters;
        if (manual) {
            EXPECT_EQ(c.find("<ol"), std::string::npos);
            // With labels as text the number is part of the paragraph. In HTML lists the reader
            // draws it, so there the item holds the bare words.
            EXPECT_NE(c.find("1. Open the box."), std::string::npos) << c;
            EXPECT_NE(c.find("\u2022 A screwdriver."), std::string::npos) << c;
        } else {
            // Items hold their text; the list's class gives its indent.
            EXPECT_NE(c.find("<ol class=\"l0\">\r\n<li class=\"li1\">Open the box.\r\n</li>\r\n"
                             "<li class=\"li1\">Take out the parts.\r\n"), std::string::npos) << c;
            EXPECT_NE(c.find("<ul class=\"l1\">\r\n<li class=\"li1\">A screwdriver.\r\n"), std::string::npos);
            // Numbers on two levels are more than a reader numbers: text.
            EXPECT_NE(c.find(". Part one</p>"), std::string::npos);
            // The line before finds the label's end in front of "Part one"; this one makes sure
            // the same paragraph is not a list item as well, which would show two numbers.
            EXPECT_EQ(c.find("<li class=\"li1\">Part one"), std::string::npos);
        }
    }
}

// A list becomes an HTML list when a reader draws the same labels: a
// bullet of one symbol, or numbers from 1 with a point; other labels stay
// text. Skipped levels hold items without a marker.
TEST(EpubExport, WhichListsAreHtmlLists) {
    // One list level with a bullet from the Symbol font. The code -3913 is 0xF0B7 as a signed
    // 16-bit number, the private-use form of the font's character B7. The text stops after \li
    // with the group open: users add the indent and the closing brace.
    const std::string symbolLevel = "{\\listlevel\\levelnfc23\\levelstartat1\\levelfollow0{\\leveltext\\'01\\u-3913 ?;}"
                                    "{\\levelnumbers;}\\f2\\fi-360\\li";
    // List 1 has the Symbol bullet, 2 a star, 3 letters from the first, 4 numbers starting at 2,
    // and 5 three levels of Symbol bullets. The overrides tie \ls1 to \ls5 to the lists of the
    // same number, so item() can name a list by it.
    const std::string head =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f2\\fnil\\fcharset2 Symbol;}}{\\*\\listtable"
        "{\\list\\listsimple" + symbolLevel + "720}\\listid1}"
        "{\\list\\listsimple{\\listlevel\\levelnfc23\\levelstartat1\\levelfollow0{\\leveltext\\'01*;}{\\levelnumbers;}"
        "\\fi-360\\li720}\\listid2}"
        "{\\list\\listsimple{\\listlevel\\levelnfc4\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid3}"
        "{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat2\\levelfollow0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid4}"
        "{\\list" + symbolLevel + "720}" + symbolLevel + "1440}" + symbolLevel + "2160}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2\\listoverridecount0\\ls2}"
        "{\\listoverride\\listid3\\listoverridecount0\\ls3}{\\listoverride\\listid4\\listoverridecount0\\ls4}"
        "{\\listoverride\\listid5\\listoverridecount0\\ls5}}";
    // Levels count from 0 and each indents by another 720 twips: item(5, 2, ...) writes \ilvl2 and
    // \li2160.
    auto item = [](int list, int level, const std::string& text) {
        return "\\pard\\ls" + std::to_string(list) + "\\ilvl" + std::to_string(level) + "\\fi-360\\li" +
               std::to_string(720 * (level + 1)) + " " + text + "\\par ";
    };
    // The first level's 720 twips are 36 points, 3em of RTF's default 12 point text, hence the
    // margin in the rules. In the skipped level, "Deep" goes from level 0 to 2; the item between
    // them takes class linone so that no bullet appears without text.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> chapter, css;
    } cases[] = {
        {"symbol bullets", item(1, 0, "One") + item(1, 0, "Two") + "\\pard After\\par ",
         {"<ul class=\"l0\">\r\n<li class=\"li1\">One\r\n</li>\r\n<li class=\"li1\">Two\r\n</li>\r\n</ul>\r\n<p"},
         {".li1{", ".linone{list-style-type:none}", ".l0{margin-left:3em}"}},
        {"ordinary bullet", item(2, 0, "Star"), {"<p", "* Star</p>"}, {}},
        {"letters from 1", item(3, 0, "First") + item(3, 0, "Second"),
         {"<ol class=\"l0\">\r\n<li class=\"li1\">First\r\n</li>\r\n<li class=\"li1\">Second"},
         {".l0{list-style-type:lower-alpha;margin-left:3em}"}},
        {"numbers from 2", item(4, 0, "Later"), {"2. Later</p>"}, {}},
        {"a skipped level", item(5, 0, "Top") + item(5, 2, "Deep") + item(5, 0, "Back"),
         {"<li class=\"li1\">Top\r\n<ul>\r\n<li class=\"linone\">\r\n<ul>\r\n<li>Deep\r\n</li>\r\n</ul>\r\n</li>\r\n</ul>\r\n"
          "</li>\r\n<li class=\"li1\">Back\r\n</li>\r\n</ul>"},
         {}},
        {"begun at a deeper level", item(5, 1, "Inner"),
         {"<ul>\r\n<li class=\"linone1\">\r\n<ul>\r\n<li>Inner\r\n</li>\r\n</ul>\r\n</li>\r\n</ul>"}, {".linone1{"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        rtf_test::EnsureManagers();
        InstallEditing();
        // A fresh document for each case, so that no list goes on counting from the case before.
        TDoc doc(true);
        // Loaded directly and not through Load, because these cases need their own head with the
        // list tables.
        ASSERT_TRUE(rtf_test::LoadBlock(doc, head + c.body + "}", 0));
        ASSERT_TRUE(SaveDocAsEbook(doc, (dir / "l.epub").string(), Meta(u"L")));
        const TBook book = OpenBook(dir / "l.epub");
        std::string css;
        book.Zip->Read("Ops/style.css", css);
        for (const std::string& text : c.chapter) EXPECT_NE(book.AllChapters.find(text), std::string::npos) << text << "\n" << book.AllChapters;
        for (const std::string& rule : c.css) EXPECT_NE(css.find(rule), std::string::npos) << rule << "\n" << css;
        EXPECT_EQ(EpubCheckComplaints(dir / "l.epub"), "");
    }
}

// The markup each kind of content becomes in a chapter file.
TEST(EpubExport, ChapterMarkupForms) {
    // Some forms lose or gain characters. A tab becomes a blank and an optional hyphen disappears.
    // A line break at the end of a paragraph is followed by a no-break space, since browsers show
    // no empty line for a closing <br/>. A heading struck through is hidden, and its bookmark
    // moves to the next paragraph so that links to it still have a target.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> chapter;
    } cases[] = {
        {"file head", "Text\\par ",
         {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n", "</head>\r\n<body>\r\n",
          "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
          "<meta name=\"Generator\" content=\"Velmoria Word Processor 1.6.6.1\"/>\r\n"
          "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\r\n<title>M</title>\r\n</head>"}},
        {"picture named by its file", "Text " + Picture(300, 300, 200) + "\\par ",
         {"Text <img src=\"images/img1.png\" width=\"40\" height=\"40\" alt=\"img1.png\"/></p>"}},
        {"bookmark", "a{\\*\\bkmkstart m}b{\\*\\bkmkend m}c\\par ", {">a<a id=\"a1\"></a>bc</p>"}},
        {"tab, no-break and optional hyphens", "x\\tab y\\_z\\-v\\par ", {">x y-zv</p>"}},
        {"line break ending the paragraph", "end\\line\\par ", {">end<br/>\u00A0</p>"}},
        {"line break inside", "one\\line two\\par ", {">one<br/>two</p>"}},
        {"footnote mark in braces",
         "Body{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} First note.}}\\par ",
         {"Body<a id=\"a1\"></a><a href=\"notes.html#a2\"><span class=\"t1\">{1}</span></a></p>",
          "><a id=\"a2\"></a><a href=\"001.html#a1\">{1}</a> "}},
        {"hidden heading's anchors wait for the next paragraph",
         "{\\outlinelevel0\\strike Gone{\\*\\bkmkstart h}{\\*\\bkmkend h}\\par}Text\\par ",
         {"<body>\r\n<p class=\"p1\"><a id=\"a1\"></a>Text</p>\r\n</body>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        auto doc = Load(c.body);
        ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "m.epub").string(), Meta(u"M")));
        const TBook book = OpenBook(dir / "m.epub");
        for (const std::string& text : c.chapter)
            EXPECT_NE(book.AllChapters.find(text), std::string::npos) << text << "\n" << book.AllChapters;
        // The note marks in these documents are superscript; that must arrive as a class of the
        // style sheet and not as an element.
        EXPECT_EQ(book.AllChapters.find("<sup"), std::string::npos);
    }
}

// Blanks a reader would collapse, breaks a reader has no use for, note
// marks and cross-references to notes, and pictures at their own size.
TEST(EpubExport, SpacesBreaksNotesAndPictureSizes) {
    // The two notes differ in \ftnalt, which makes the second an endnote, and in their text, F. or
    // E., by which the cases tell them apart in the notes file.
    const std::string note = "{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} F.}}";
    const std::string endnote = "{\\super\\chftn{\\footnote\\ftnalt\\pard\\plain{\\super\\chftn} E.}}";
    // In a row of blanks the last stays an ordinary one and those before it turn into no-break
    // spaces: three tabs give two of them and a blank. Where the format changes between two tabs,
    // the second is the no-break one. Footnotes and endnotes count apart, and in the notes file
    // the footnotes come first.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> present, absent;  // present: in this order
    } cases[] = {
        {"two tabs", "x\\tab\\tab y\\par ", {">x\u00A0 y</p>"}, {}},
        {"three tabs", "x\\tab\\tab\\tab y\\par ", {">x\u00A0\u00A0 y</p>"}, {}},
        {"a blank before a tab", "x \\tab y\\par ", {">x\u00A0 y</p>"}, {}},
        {"a tab across a format change", "x\\tab{\\b\\tab y}\\par ", {"x <span class=\"t1\">\u00A0y</span>"}, {}},
        {"column break", "one\\column two\\par ", {">one two</p>"}, {"<br/>"}},
        {"page break in a note", "Body{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} A\\page B}}\\par ",
         {"A B</"}, {"<br/>"}},
        {"picture at its own size", "Text " + Picture(45, 30) + "\\par ",
         {"<img src=\"images/img1.png\" alt=\"img1.png\"/>"}, {"width="}},
        {"picture shown larger", "Text " + Picture(45, 30, 200) + "\\par ",
         {"<img src=\"images/img1.png\" width=\"6\" height=\"4\" alt=\"img1.png\"/>"}, {}},
        {"footnotes and endnotes numbered apart", "A" + note + " B" + endnote + " C" + note + "\\par ",
         {"{1}", "{i}", "{2}", "{1}</a>", "F.", "{2}</a>", "F.", "{i}</a>", "E."}, {"{3}", "{ii}"}},
        {"the first section's number format", "\\ftnnrlc\\aftnnauc A" + note + " B" + endnote + " C" + note + "\\par ",
         {"{i}", "{A}", "{ii}", "{i}</a>", "F.", "{ii}</a>", "F.", "{A}</a>", "E."}, {"{1}", "{2}"}},
        {"a note with a mark of its own", "Text*{\\footnote\\pard\\plain * Own note.}\\par ",
         {"href=\"notes.html#a", "{*}</", "href=\"001.html#a", "{*}</a> ", "Own note."}, {"{1}", "* Own note."}},
        {"cross-reference to a note",
         "A{\\*\\bkmkstart n1}" + note + "{\\*\\bkmkend n1} see {\\field{\\*\\fldinst NOTEREF n1 \\\\h}{\\fldrslt 9}}.\\par ",
         {" see <a href=\"notes.html#a"}, {">9<", "{9}"}},
        {"cross-reference without its switch",
         "A{\\*\\bkmkstart n1}" + note + "{\\*\\bkmkend n1} see {\\field{\\*\\fldinst NOTEREF n1}{\\fldrslt 9}}.\\par ",
         {" see 9.</p>"}, {}},
        {"cross-reference to no note", "A see {\\field{\\*\\fldinst NOTEREF nowhere \\\\h}{\\fldrslt 9}}.\\par ",
         {" see 9.</p>"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        auto doc = Load(c.body);
        ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "s.epub").string(), Meta(u"S")));
        const TBook book = OpenBook(dir / "s.epub");
        // Each search starts behind the last text found. That checks the order, and a text listed
        // twice, like "F.", must really be there twice.
        size_t at = 0;
        for (const std::string& text : c.present) {
            at = book.AllChapters.find(text, at);
            EXPECT_NE(at, std::string::npos) << text << "\n" << book.AllChapters;
            // Going on would add to npos and wrap round to a small offset, and the texts after
            // this one would give misleading results.
            if (at == std::string::npos) break;
            at += text.size();
        }
        for (const std::string& text : c.absent)
            EXPECT_EQ(book.AllChapters.find(text), std::string::npos) << text << "\n" << book.AllChapters;
    }
}

// A cross-reference to a note links to the note, its number in braces
// where the field's text was, on the line; in the notes the note's number
// links back to its reference.
TEST(EpubExport, ACrossReferenceLinksToItsNote) {
    testing_support::TempDir dir;
    // The field's stored result is a raised 9, a number no note has, so any 9 left in the link's
    // paragraph comes from the old text.
    auto doc = Load("A{\\*\\bkmkstart n1}{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} F.}}{\\*\\bkmkend n1}"
                    " see {\\field{\\*\\fldinst NOTEREF n1 \\\\h \\\\f}{\\fldrslt {\\super 9}}}.\\par ");
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "r.epub").string(), Meta(u"R")));
    const TBook book = OpenBook(dir / "r.epub");
    std::string notes;
    ASSERT_TRUE(book.Zip->Read("Ops/notes.html", notes));
    const size_t link = book.AllChapters.find(" see <a href=\"notes.html#a");
    ASSERT_NE(link, std::string::npos) << book.AllChapters;
    // The address starts 14 characters into the match, so 16 is already inside "notes.html" and
    // the next "#" belongs to this link. The id runs from there to the closing quote.
    const size_t from = link + 16, hash = book.AllChapters.find('#', from);
    const std::string id = book.AllChapters.substr(hash + 1, book.AllChapters.find('"', hash) - hash - 1);
    EXPECT_NE(notes.find("<a id=\"" + id + "\"></a>"), std::string::npos) << id << "\n" << notes;
    // Cut at the paragraph's end, so that the checks below see the link and what follows it but
    // nothing of the notes.
    const std::string after = book.AllChapters.substr(link, book.AllChapters.find("</p>", link) - link);
    // The full stop right behind the link shows that the number took the field's place on the
    // line, without a break or a blank.
    EXPECT_NE(after.find(">{1}</a>."), std::string::npos) << after;
    EXPECT_EQ(after.find("9"), std::string::npos) << after;
}

// Notes made in the program open their text with a number mark: it links
// back, an automatic number and a mark of the note's own alike.
TEST(EpubExport, NumberMarksOfInsertedNotesLinkBack) {
    testing_support::TempDir dir;
    auto doc = Load("Some words here\\par ");
    InstallEditing();
    doc->SetFlag(dfNoWindow, false);
    // The second note goes in behind the place of the first, so the two marks stand in the text in
    // the order of this list.
    for (const std::u16string mark : {u"", u"#"}) {
        const int32_t at = mark.empty() ? 2 : 6;
        doc->Caret = TDocPos{0, at, 0, 0};
        // Caret and selection are put on the same spot with nothing selected, so the note is
        // inserted without replacing any text.
        doc->Selection->Reset();
        doc->Selection->SetSingle(0, at, 0, at);
        TInsertNoteParams p;
        p.CustomMark = mark;
        // The operation receives the address of p; p and the array live until the end of this
        // round, past the call.
        void* args[] = {&p};
        ExecuteOperation(*doc, okInsertNote, args);
    }
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "n.epub").string(), Meta(u"N")));
    const TBook book = OpenBook(dir / "n.epub");
    std::string text, notes;
    ASSERT_TRUE(book.Zip->Read("Ops/001.html", text));
    ASSERT_TRUE(book.Zip->Read("Ops/notes.html", notes));
    for (const char* mark : {"{1}", "{#}"}) {
        SCOPED_TRACE(mark);
        // The reference: its anchor, a link to the note's anchor; the note's mark: a link back to that anchor.
        const size_t ref = text.find(mark);
        ASSERT_NE(ref, std::string::npos) << text;
        // Searches backwards from the mark, which finds the nearest anchor and link in front of it
        // and so this note's own, even with both notes in one paragraph.
        const size_t id = text.rfind("<a id=\"", ref), href = text.rfind("href=\"notes.html#", ref);
        ASSERT_NE(href, std::string::npos);
        // The offsets are the lengths of the texts searched for: 7 for the opening of the anchor
        // and 17 for the link up to and including "#".
        const std::string refId = text.substr(id + 7, text.find('"', id + 7) - id - 7);
        const std::string noteId = text.substr(href + 17, text.find('"', href + 17) - href - 17);
        const size_t back = notes.find("href=\"001.html#" + refId + "\"");
        ASSERT_NE(back, std::string::npos) << refId << "\n" << notes;
        // The note's anchor must come before its link back. A missing anchor gives npos, the
        // largest value there is, so that fails here too.
        EXPECT_LT(notes.rfind("<a id=\"" + noteId + "\"></a>", back), back) << notes;
        // The mark has to appear before the link closes, that is, inside the link's text.
        EXPECT_LT(notes.find(mark, back), notes.find("</a>", back)) << notes;
    }
}

// Symbol fonts: the Symbol face's codes that stand for a character are
// that character; other codes are small pictures of their glyph, one file
// per glyph, each an item of the package.
TEST(EpubExport, SymbolFontCharactersArePicturesOrCharacters) {
    testing_support::TempDir dir;
    rtf_test::EnsureManagers();
    // Loaded with a font table of its own: \f2 and \f4 are the same Symbol face, once with the
    // symbol character set and once with the Latin one, and both must lead to characters.
    TDoc doc(true);
    // Marlett has no table of characters: its codes are pictures.
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset2 Wingdings;}"
                                         "{\\f4\\fcharset0 Symbol;}{\\f5\\fcharset2 Marlett;}}"
                                         "x{\\f2 ab}{\\f3 JJ}{\\f5 K}y{\\f3\\u61514?}{\\f4 \\'a9}\\par}", 0));
    ASSERT_TRUE(SaveDocAsEbook(doc, (dir / "g.epub").string(), Meta(u"G")));
    const TBook book = OpenBook(dir / "g.epub");  // every item is there
    const std::string& c = book.AllChapters;
    // alpha beta, two smiles, Marlett's K as a picture; then a smile as a
    // Unicode character and a heart of Symbol in the Latin character set
    EXPECT_NE(c.find("\xCE\xB1\xCE\xB2\xE2\x98\xBA\xE2\x98\xBA"), std::string::npos) << c;
    EXPECT_NE(c.find("<img src=\"images/img1.png\" alt=\"img1.png\"/>"), std::string::npos) << c;
    // The code 61514 is 0xF04A, the private-use form of 0x4A, the letter J. It must give the same
    // smile as the two plain J before it.
    EXPECT_NE(c.find(">y</span>\xE2\x98\xBA\xE2\x99\xA5</p>"), std::string::npos) << c;
    std::string opf, png;
    book.Zip->Read("Ops/content.opf", opf);
    EXPECT_NE(opf.find("<item id=\"img1\" href=\"images/img1.png\" media-type=\"image/png\"/>"), std::string::npos) << opf;
    // Marlett's K is the one glyph here that needs a picture, so a second image would mean that a
    // known character was drawn as well.
    EXPECT_EQ(opf.find("img2"), std::string::npos);
    ASSERT_TRUE(book.Zip->Read("Ops/images/img1.png", png));
    platform::Bitmap glyph;
    ASSERT_TRUE(DecodePng(png, glyph));
    // A picture of the right name could still be blank. One pixel that is not white is enough; the
    // mask leaves the top byte out of the comparison.
    bool inked = false;
    for (int y = 0; y < glyph.Height(); ++y)
        for (int x = 0; x < glyph.Width(); ++x) inked = inked || (glyph.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(inked);
    EXPECT_EQ(EpubCheckComplaints(dir / "g.epub"), "");
}

// Text looks as the window shows it: capitals as capital letters (small
// ones at four fifths of the size), one face in two character sets as one
// face, and automatic spacing as the layout resolves it.
TEST(EpubExport, TextAndSpacingAsTheWindowShowsThem) {
    // Small capitals split each word: the capital keeps its size and the rest goes into a span.
    // With automatic spacing the first paragraph of the page gets no space above it, so it has a
    // class of its own and differs from the second.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> chapter, css;
    } cases[] = {
        {"small capitals", "Body {\\scaps Small Caps}\\par ",
         {">Body S<span class=\"t1\">MALL</span> C<span class=\"t1\">APS</span></p>"}, {".t1{font-size:.79em}"}},
        {"all capitals", "Body {\\caps all caps}\\par ", {">Body ALL CAPS</p>"}, {}},
        {"one face in two character sets", "Plain {\\f3 central} text\\par ", {">Plain central text</p>"}, {}},
        {"automatic spacing", "\\pard\\sbauto1\\saauto1 First\\par \\pard\\sbauto1\\saauto1 Second\\par "
                              "\\pard\\sbauto1\\saauto1 Third\\par ",
         {"<p class=\"p0\">First</p>", "\">Second</p>"}, {"margin-top:1.2em;margin-bottom:1.2em", ".p0{text-indent:0;margin-top:0}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        rtf_test::EnsureManagers();
        TDoc doc(true);
        // \f0 and \f3 name the same face and differ in the character set. The third case expects
        // the text to run on without a span where they meet.
        ASSERT_TRUE(rtf_test::LoadBlock(
            doc, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f3\\froman\\fcharset238 Times;}}" + c.body + "}", 0));
        ASSERT_TRUE(SaveDocAsEbook(doc, (dir / "w.epub").string(), Meta(u"W")));
        const TBook book = OpenBook(dir / "w.epub");
        std::string css;
        book.Zip->Read("Ops/style.css", css);
        for (const std::string& text : c.chapter) EXPECT_NE(book.AllChapters.find(text), std::string::npos) << text << "\n" << book.AllChapters;
        for (const std::string& rule : c.css) EXPECT_NE(css.find(rule), std::string::npos) << rule << "\n" << css;
    }
}

TEST(EpubExport, AnUntitledFirstPageIsNamedInTheDocumentsLanguage) {
    // The language comes from the document's text: \lang1053 is Swedish and \lang1031 German. The
    // page break matters as well, as a book in one file takes the book's title for its label.
    const struct {
        const char* body;
        const char16_t* label;
    } cases[] = {
        {"One page\\par ", u"Book"},                                    // a single file: the book's title
        {"First\\par \\page Second\\par ", u"Title page"},
        {"\\lang1053 F\\u246?rst\\par \\page Andra\\par ", u"Titelsida"},
        {"\\lang1031 Erste\\par \\page Zweite\\par ", u"Titelblatt"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        auto doc = Load(c.body);
        ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "t.epub").string(), Meta(u"Book"))) << c.body;
        const TBook book = OpenBook(dir / "t.epub");
        // Stops this test before the first label is read from a table that has none.
        ASSERT_FALSE(book.NavLabels.empty()) << c.body;
        EXPECT_EQ(book.NavLabels[0], c.label) << c.body;
    }
}

TEST(EpubExport, EmbeddedFontsAreThereUnlessExcepted) {
    const uint8_t savedMode = Options.LoadSave.EbookFntSave;
    const std::string savedExceptions = Options.LoadSave.EbookFntEmbedEx;
    // The options are global, so mode and exceptions are both kept above and put back after the
    // loop. The value 2 makes the export embed fonts.
    Options.LoadSave.EbookFntSave = 2;
    // The second list names the face in other capitals and behind another name, so it must be
    // split at the bars and compared without regard to case.
    for (const char* exceptions : {"", "Other||liberation SANS"}) {
        SCOPED_TRACE(exceptions);
        Options.LoadSave.EbookFntEmbedEx = exceptions;
        rtf_test::EnsureManagers();
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}"
                                             "Plain {\\b bold}\\par }", 0));
        testing_support::TempDir dir;
        ASSERT_TRUE(SaveDocAsEbook(doc, (dir / "f.epub").string(), Meta(u"F")));
        const TBook book = OpenBook(dir / "f.epub");  // every manifest item is there
        EXPECT_EQ(EpubCheckComplaints(dir / "f.epub"), "");
        std::string opf, css;
        book.Zip->Read("Ops/content.opf", opf);
        book.Zip->Read("Ops/style.css", css);
        if (*exceptions) {
            // File and rule must go together: a rule without its file would point at nothing in
            // the book.
            EXPECT_EQ(opf.find("fonts/"), std::string::npos);
            EXPECT_EQ(css.find("@font-face"), std::string::npos);
        } else {
            // The bold word needs the face's bold file, which is listed in the package and named
            // by a rule for that weight. The two addresses must match.
            EXPECT_NE(opf.find("href=\"fonts/LiberationSans-Bold.ttf\" media-type=\"application/vnd.ms-opentype\""),
                      std::string::npos) << opf;
            EXPECT_NE(css.find("@font-face{font-family:'Liberation Sans';font-style:normal;font-weight:bold;"
                               "src:url('fonts/LiberationSans-Bold.ttf')}"), std::string::npos) << css;
        }
    }
    Options.LoadSave.EbookFntSave = savedMode;
    Options.LoadSave.EbookFntEmbedEx = savedExceptions;
}

TEST(EpubExport, APictureFittedToThePageIsTheCoverPage) {
    testing_support::TempDir dir;
    auto doc = Load(Picture(4500, 6000) + "\\par Text\\par ");
    ASSERT_FALSE(doc->Objects.empty());
    // Set on the loaded document, since Picture writes nothing that would mark the picture as
    // fitted.
    doc->Objects[0]->Fitted = 1;
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "c.epub").string(), Meta(u"C")));
    const TBook book = OpenBook(dir / "c.epub");
    // No page break stands in the body; the fitted picture alone sends the text to a second file.
    EXPECT_EQ(book.Spine, (std::vector<std::string>{"001.html", "002.html"}));
    std::string opf, cover;
    book.Zip->Read("Ops/content.opf", opf);
    book.Zip->Read("Ops/001.html", cover);
    // Takes the cover page out of the linear reading order, while the guide's reference still
    // leads to it.
    EXPECT_NE(opf.find("<itemref idref=\"id001\" linear=\"no\"/>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("<reference type=\"cover\" title=\"Cover\" href=\"001.html\"/>"), std::string::npos);
    // The cover page has a style sheet of its own, which must be listed in the manifest and also
    // linked from the page.
    EXPECT_NE(opf.find("href=\"cover.css\""), std::string::npos);
    EXPECT_NE(cover.find("href=\"cover.css\""), std::string::npos);
    EXPECT_NE(cover.find("<p class=\"p0\"><img src=\"images/cover.jpg\""), std::string::npos) << cover;
    EXPECT_EQ(EpubCheckComplaints(dir / "c.epub"), "");
}

TEST(EpubExport, PageMarginsAreNumbersWithAPoint) {
    // Several fields change below, so the whole group is copied and put back in one step.
    TLoadSaveOptions saved = Options.LoadSave;
    Options.LoadSave.EbookSaveMarg = true;
    Options.LoadSave.EbookMargUnit = 1;  // in
    // A decimal comma is accepted in what the user types, but the rule needs a point: 0,5 becomes
    // 0.5in.
    Options.LoadSave.EbookMargL = "0,5";
    // The number ends at the first character that cannot belong to it, so 1in is all that reaches
    // the style sheet.
    Options.LoadSave.EbookMargR = "1}body{x:y";  // typed text never becomes a rule
    Options.LoadSave.EbookMargT = "";
    Options.LoadSave.EbookMargB = "2.25";
    testing_support::TempDir dir;
    auto doc = Load("Text\\par ");
    const bool ok = SaveDocAsEbook(*doc, (dir / "m.epub").string(), Meta(u"M"));
    // Put back before the ASSERT below, which would otherwise leave the test with the changed
    // options in place.
    Options.LoadSave = saved;
    ASSERT_TRUE(ok);
    const TBook book = OpenBook(dir / "m.epub");
    std::string css;
    book.Zip->Read("Ops/style.css", css);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the style sheet begins with the page rule.
    EXPECT_EQ(css.rfind("@page{margin-left:0.5in;margin-right:1in;margin-top:0in;margin-bottom:2.25in}\r\nbody{margin:0}\r\n", 0), 0u)
        << css;
}

TEST(EpubExport, HostileTextStaysText) {
    testing_support::TempDir dir;
    // Writes a link field in a paragraph of its own; the target goes into the field's instruction
    // exactly as given.
    auto link = [](const std::string& target, const std::string& text) {
        return "{\\field{\\*\\fldinst HYPERLINK \"" + target + "\"}{\\fldrslt " + text + "}}\\par ";
    };
    // The markup characters arrive by several ways: body text, a font name, link targets, a
    // bookmark's name and, through Meta, the title. Each ends up in another place of the book with
    // its own escaping.
    auto doc = Load("<script>alert(1)</script> & \\ldblquote q\\rdblquote\\emdash\\~x\\par "
                    "{\\f1 odd face}\\par " +
                    link("javascript:alert(1)", "js") + link("JaVaScript:x", "js2") + link("data:text/html,x", "data") +
                    link("file:///etc/passwd", "file") + link("someone@example.org", "mail") +
                    link("http://example.com/?a=1&b=2", "web") +
                    "a{\\*\\bkmkstart x\"><script>}b{\\*\\bkmkend x\"><script>}c\\par ");
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "h.epub").string(), Meta(u"t\"<x>")));
    const TBook book = OpenBook(dir / "h.epub");
    const std::string& c = book.AllChapters;
    EXPECT_NE(c.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; \u201Cq\u201D\u2014\u00A0x"), std::string::npos);
    EXPECT_EQ(c.find("<script"), std::string::npos);
    // A link of a refused kind loses its address. The second spelling shows that the scheme is
    // compared without regard to case.
    for (const char* scheme : {"javascript", "JaVaScript", "data:", "file:"})
        EXPECT_EQ(c.find(std::string("href=\"") + scheme), std::string::npos) << scheme;
    // The document gives a bare address; the scheme is added by the export.
    EXPECT_NE(c.find("href=\"mailto:someone@example.org\""), std::string::npos);
    EXPECT_NE(c.find("href=\"http://example.com/?a=1&amp;b=2\""), std::string::npos);
    std::string css;
    book.Zip->Read("Ops/style.css", css);
    // A CSS escape is a backslash and hex digits, ended by a blank. Without the blank, the b after
    // \3C would be read as a further digit and change the character.
    EXPECT_NE(css.find("font-family:'a\\22 ;x:y\\3C b\\3E '"), std::string::npos) << css;
}

TEST(EpubExport, AFailedExportKeepsTheOldBookAndTheDocument) {
    testing_support::TempDir dir;
    auto doc = Load("Text\\par ");
    const fs::path target = dir / "old.epub";
    testing_support::WriteFileBytes(target, "old book");
    // Taken before the exports and compared after both, as a failure must undo what the export did
    // to the document on its way.
    const int32_t pars = doc->ParCount();
    const size_t undo = doc->UndoList.size(), flags = doc->FlagStack.size();
    // A target inside a folder that does not exist cannot be written.
    EXPECT_FALSE(SaveDocAsEbook(*doc, (dir / "missing" / "x.epub").string(), Meta(u"T")));
    // The export must fail on the missing folder and not create it.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A folder in the target's place cannot be replaced.
    fs::create_directory(dir / "folder.epub");
    EXPECT_FALSE(SaveDocAsEbook(*doc, (dir / "folder.epub").string(), Meta(u"T")));
    EXPECT_TRUE(fs::is_directory(dir / "folder.epub"));
    EXPECT_EQ(testing_support::ReadFileBytes(target), "old book");
    EXPECT_EQ(doc->ParCount(), pars);
    EXPECT_EQ(doc->UndoList.size(), undo);
    EXPECT_EQ(doc->FlagStack.size(), flags);
    // Nothing but what was there before.
    size_t count = 0;
    // The loop needs only the number of entries; the cast to void keeps the compiler from warning
    // about the unused e.
    for (const auto& e : fs::directory_iterator(dir.path())) (void)e, ++count;
    // The old book and the folder. A third entry would be a temporary file left behind by a failed
    // export.
    EXPECT_EQ(count, 2u);
}

TEST(EpubExport, TheBatchWritesBooksAndCountsOneThatFails) {
    rtf_test::EnsureManagers();
    testing_support::TempDir src, dest;
    testing_support::WriteFileBytes(src / "a.rtf", std::string(kHead) + "Hello\\par }");
    testing_support::WriteFileBytes(src / "b.rtf", std::string(kHead) + "World\\par }");
    // Lets one of the two files fail while the other can be written, so the batch must go on past
    // a failure whichever comes first.
    fs::create_directories(dest / "b.epub");  // a folder where b's book would go
    testing_support::MessageCatcher catcher;
    TBatchConversionJob job;
    job.SourceFolder = src.str();
    job.DestFolder = dest.str();
    job.Masks = {"*.rtf"};
    // Fills the job's format, flags and extension from the name; a job without them has no target,
    // so the test stops if the name is unknown.
    ASSERT_TRUE(BatchTargetFormat("EPUB", job.Format, job.Flags, job.Extension));
    const TBatchConversionResult r = RunBatchConversion(job);
    EXPECT_EQ(r.Converted, 1);
    EXPECT_EQ(r.Failed, 1);
    const TBook book = OpenBook(dest / "a.epub");
    EXPECT_NE(book.AllChapters.find("Hello"), std::string::npos);
    EXPECT_NE(book.AllChapters.find("<title>a</title>"), std::string::npos);  // titled by its file
    // One message for one failed file. The ASSERT also guards the access to the first message
    // below.
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("Error writing file"), std::string::npos);
}

TEST(EpubExport, AuthorSortNames) {
    // The last word is taken as the surname and moves to the front. A suffix like "Jr." is not a
    // surname and stays at the end; "La" goes along with the surname while "de" remains with the
    // first names.
    const struct {
        const char* name;
        const char* fileAs;
    } cases[] = {
        {"", ""},
        {"Plato", "Plato"},
        {"John Ronald Tolkien", "Tolkien, John Ronald"},
        {"Martin Luther King Jr.", "King, Martin Luther Jr."},
        {"Jean de La Fontaine", "La Fontaine, Jean de"},
        {"Smith, John", "John, Smith"},
    };
    for (const auto& c : cases) EXPECT_EQ(AuthorFileAs(c.name), c.fileAs) << c.name;
}

// The guide's table of contents and start come from the document's TOC
// field when no "toc" or "start" bookmark names them; every href's anchor
// is in its chapter.
TEST(EpubExport, TheGuideFindsTheTableOfContentsField) {
    // A table with one entry: the outer field is the TOC, and its result holds a link to the
    // bookmark _Toc1, which the bodies below put on the heading.
    const std::string toc =
        "{\\field{\\*\\fldinst TOC \\\\o \"1-3\" \\\\h}{\\fldrslt {\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc1\"}"
        "{\\fldrslt Chapter}}\\par }}";
    // The "start" bookmark lies in the text behind the heading, so its anchor can be told from the
    // heading's by its place in the chapter.
    const std::string chapter = "\\page {\\outlinelevel0 {\\*\\bkmkstart _Toc1}Chapter{\\*\\bkmkend _Toc1}\\par}Text "
                                "{\\*\\bkmkstart start}here{\\*\\bkmkend start}\\par ";
    // In the last case substr(6) drops the six characters of "\page ", so heading and text stay in
    // the first file; with no table there, the guide must have no entry for one.
    const struct {
        const char* name;
        std::string body;
        std::string tocFile, startFile;  // empty: no reference of that type
        bool startIsBookmark;            // the "start" bookmark rather than the link's
    } cases[] = {
        {"field", "Front\\par " + toc + "\\page {\\outlinelevel0 {\\*\\bkmkstart _Toc1}Chapter{\\*\\bkmkend _Toc1}\\par}Text\\par ",
         "001.html", "002.html", false},
        {"field in a bookmark", "Front\\par {\\*\\bkmkstart Contents}" + toc + "{\\*\\bkmkend Contents}" + chapter, "001.html",
         "002.html", true},
        {"no field", "Front\\par " + chapter.substr(6), "", "001.html", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        auto doc = Load(c.body);
        ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "t.epub").string(), Meta(u"Guide")));
        const TBook book = OpenBook(dir / "t.epub");
        std::string opfBytes;
        ASSERT_TRUE(book.Zip->Read("Ops/content.opf", opfBytes));
        TXMLRun run;
        std::map<std::string, std::string> refs;
        for (const auto& ref : run.Parse(opfBytes).FindChild("guide")) refs[Attr(*ref, "type")] = Attr(*ref, "href");
        // Checks one reference of the guide and returns its address. Where no file is expected,
        // the reference itself must be missing.
        auto check = [&](const char* type, const std::string& file) {
            if (file.empty()) {
                EXPECT_EQ(refs.count(type), 0u) << type;
                // Written as a std::string because all the returns of a lambda must have the same
                // type.
                return std::string();
            }
            // A missing reference gives an empty address here, which the comparison with the
            // expected file then reports.
            const std::string href = refs[type];
            const size_t hash = href.find('#');
            EXPECT_EQ(href.substr(0, hash), file) << type << " " << href;
            // An address without an anchor points at the whole file, so there is no id to look
            // for.
            if (hash == std::string::npos) return href;
            std::string text;
            EXPECT_TRUE(book.Zip->Read("Ops/" + file, text));
            EXPECT_NE(text.find("id=\"" + href.substr(hash + 1) + "\""), std::string::npos) << href;
            return href;
        };
        check("toc", c.tocFile);
        // The guide calls the place where reading starts "text".
        const std::string start = check("text", c.startFile);
        // The bookmark "start" wins over the first link of the table.
        std::string chapterText;
        ASSERT_TRUE(book.Zip->Read("Ops/" + c.startFile, chapterText));
        const size_t here = chapterText.find("here");
        // If the address had no "#", npos + 1 would be 0 and the whole address would be looked for
        // as an id; the ASSERT below then stops the test.
        const size_t at = chapterText.find("id=\"" + start.substr(start.find('#') + 1) + "\"");
        ASSERT_NE(at, std::string::npos);
        // The bookmark's anchor must lie between "Text" and "here". The link's target is the
        // heading in front of "Text", and the body of that case has no "here" at all, so there the
        // right side is false.
        EXPECT_EQ(c.startIsBookmark, here != std::string::npos && at > chapterText.find("Text") && at < here) << chapterText;
    }
}

// A page break inside a paragraph and a picture zoomed to fill the page in
// the middle of text each start a chapter of their own; an open document
// ends the export as it was, with nothing to redo.
TEST(EpubExport, PageBreaksAndPagePicturesSplitChapters) {
    // The last case has nothing after its picture, and the two texts listed mean that no empty
    // third chapter may follow.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> texts;  // the text each chapter file holds, in spine order
    } cases[] = {
        {"page break", "Before\\page After\\par End\\par ", {"Before", "After"}},
        {"two page breaks", "One\\page Two\\page Three\\par ", {"One", "Two", "Three"}},
        {"page picture", "Before " + Picture(4500, 6000) + " after\\par ", {"Before", "<img", "after"}},
        {"page picture ending its paragraph", "Before " + Picture(4500, 6000) + "\\par ", {"Before", "<img"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        auto doc = Load(c.body);
        // Makes the pictures page pictures; bodies without one have nothing to change here.
        for (auto& o : doc->Objects) o->Fitted = 1;
        doc->SetFlag(dfNoWindow, false);
        // Splitting at a break inside a paragraph touches the document's paragraphs, so their
        // number, the undo list and the flags are noted first and compared after the save.
        const int32_t pars = doc->ParCount();
        const size_t undo = doc->UndoList.size(), flags = doc->FlagStack.size();
        ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "s.epub").string(), Meta(u"S")));
        EXPECT_EQ(doc->ParCount(), pars);
        EXPECT_EQ(doc->UndoList.size(), undo);
        EXPECT_EQ(doc->FlagStack.size(), flags);
        EXPECT_FALSE(CanRedo(*doc));
        const TBook book = OpenBook(dir / "s.epub");
        // Must hold before the loop, which uses one index for the spine and the texts.
        ASSERT_EQ(book.Spine.size(), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) {
            std::string chapter;
            book.Zip->Read("Ops/" + book.Spine[i], chapter);
            // Leaves out the head, whose title and links are no part of the chapter's text.
            const std::string body = chapter.substr(chapter.find("<body>"));
            EXPECT_NE(body.find(c.texts[i]), std::string::npos) << body;
            // A text may not show up in another chapter either; otherwise content copied into two
            // files would go unnoticed.
            for (size_t k = 0; k < c.texts.size(); ++k) {
                if (k == i) continue;
                EXPECT_EQ(body.find(c.texts[k]), std::string::npos) << body;
            }
        }
        // A page break that has become a new file must not leave a line break behind as well.
        EXPECT_EQ(book.AllChapters.find("<br/>"), std::string::npos);
    }
}

// The style sheet follows the formats the text uses most: body text in one
// format is the "p" rule with no classes, a heading style is its own
// element, and only what differs gets a class.
TEST(EpubExport, TheStyleSheetHasARuleForEachStyleGroup) {
    testing_support::TempDir dir;
    rtf_test::EnsureManagers();
    const std::string head = std::string(kHead).substr(0, std::string(kHead).size() - 0) +
                             "{\\stylesheet{\\s0 Normal;}{\\s1\\fs32 heading 1;}}";
    // The body text is 11 point (\fs22) and the heading 16 (\fs32). Three body paragraphs share
    // one format, which makes it the commonest.
    auto doc = std::make_unique<TDoc>(true);
    ASSERT_TRUE(rtf_test::LoadBlock(
        *doc, head + "{\\pard\\s1\\fs32 Chapter\\par}\\pard\\fi283\\fs22 First body text here.\\par "
                     "\\pard\\fi283\\fs22 Second with {\\b bold} words in it.\\par \\pard\\fi283\\fs22 Third.\\par }", 0));
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "s.epub").string(), Meta(u"S")));
    const TBook book = OpenBook(dir / "s.epub");
    std::string css;
    book.Zip->Read("Ops/style.css", css);
    // The indent is measured in the text's own size: 283 twips are 14.15 points, and divided by 11
    // that is about 1.3em.
    EXPECT_NE(css.find("\r\np{text-indent:1.3em;"), std::string::npos) << css;
    EXPECT_NE(css.find("font-family:'Times';font-size:100%"), std::string::npos) << css;  // not installed: no family
    EXPECT_NE(css.find("\r\nh1{"), std::string::npos) << css;
    // Browsers draw h1 bold by themselves, so a heading that is not bold has to say so.
    EXPECT_NE(css.find("font-weight:normal"), std::string::npos) << css;  // the heading's text is not bold
    EXPECT_NE(css.find("{font-weight:bold}"), std::string::npos) << css;
    const std::string& c = book.AllChapters;
    EXPECT_NE(c.find("<h1"), std::string::npos) << c;
    EXPECT_NE(c.find("<p>First body text here.</p>"), std::string::npos) << c;
    const size_t bold = c.find(">bold</span>");
    ASSERT_NE(bold, std::string::npos) << c;
    EXPECT_NE(c.rfind("<span class=\"t", bold), std::string::npos);
    // The first span after "First" is the last one before the bold word, so there is no other
    // between them.
    EXPECT_EQ(c.find("<span class=\"t", c.find("First")), c.rfind("<span class=\"t", bold));  // only the bold run
    EXPECT_EQ(EpubCheckComplaints(dir / "s.epub"), "");
}

// The reference checker, where it is installed.
TEST(EpubExport, TheCheckerFindsNoError) {
    if (!HaveEpubCheck()) GTEST_SKIP() << "epubcheck is not installed";
    testing_support::TempDir dir;
    // Puts the risky parts into one book: a note, a font name with markup characters, a link whose
    // address is dropped, a second chapter and a picture.
    auto doc = Load("{\\outlinelevel0 One\\par}Body{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} Note.}}\\par "
                    "{\\f1 <odd> & face}{\\field{\\*\\fldinst HYPERLINK \"javascript:x\"}{\\fldrslt js}}\\par "
                    "\\page {\\outlinelevel0 Two\\par}" + Picture(300, 300) + "x\\par ");
    const fs::path book = dir / "c.epub";
    // With the fonts embedded as well.
    const uint8_t savedMode = Options.LoadSave.EbookFntSave;
    Options.LoadSave.EbookFntSave = 2;
    const bool saved = SaveDocAsEbook(*doc, book.string(), Meta(u"Checked"));
    // Put back before the ASSERT, so that a failed save does not leave font embedding on for other
    // tests.
    Options.LoadSave.EbookFntSave = savedMode;
    ASSERT_TRUE(saved);
    EXPECT_EQ(EpubCheckComplaints(book), "");
}

}  // namespace

// The books made from every RTF, DOCX and ODT fixture pass epubcheck: every
// internal link (tables of contents that link bookmarks, note marks and
// their way back) resolves in the chapter holding its target. One test per
// fixture: epubcheck takes its time on each.
std::vector<std::string> BookFixtures() {
    std::vector<std::string> fixtures;
    // With an error code the walk does not throw. The list is made while the tests are being
    // registered, where an exception would end the whole program; a missing folder just gives no
    // fixtures.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(testing_support::FixturePath(""), ec), end; !ec && it != end; it.increment(ec)) {
        // Compared as written, so a file with its extension in capitals is passed over.
        const std::string ext = it->path().extension().string();
        // inputs kept because they once broke a reader are no documents
        if (it->is_regular_file() && (ext == ".rtf" || ext == ".docx" || ext == ".odt") &&
            it->path().string().find("/crash/") == std::string::npos)
            fixtures.push_back(it->path().lexically_relative(testing_support::FixturePath("")).string());
    }
    // The order in which a folder is read is not fixed; sorting keeps the tests in the same order
    // on every machine.
    std::sort(fixtures.begin(), fixtures.end());
    return fixtures;
}

// Needs no set-up of its own; it only carries the fixture's path, relative to the fixture folder,
// as the parameter.
class EpubCheckedFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(EpubCheckedFixture, MakesABookEpubcheckAccepts) {
    // Comes before the loading, as without the checker the result could not be judged anyway.
    if (!HaveEpubCheck()) GTEST_SKIP() << "epubcheck is not installed";
    rtf_test::EnsureManagers();
    InstallEditing();
    const fs::path fixture = testing_support::FixturePath(GetParam());
    TDoc doc(true);
    TDocOpeningOptions open;
    open.FileName = fixture.string();
    open.Format = kDetectDocFormat;
    // Catches the messages that loading or saving may raise; they are not compared, as this test
    // asks only whether the book is sound.
    testing_support::MessageCatcher messages;
    ASSERT_TRUE(LoadDocument(doc, open));
    testing_support::TempDir dir;
    const fs::path book = dir / "book.epub";
    // The options come from the document and its path, not from Meta, so the fixtures' own
    // properties reach the package document too.
    ASSERT_TRUE(SaveDocAsEbook(doc, book.string(), EbookOptionsOf(doc, fixture.string())));
    EXPECT_EQ(EpubCheckComplaints(book), "");
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, EpubCheckedFixture, ::testing::ValuesIn(BookFixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "rtf/old-numbering.rtf" becomes "rtf_old_numbering_rtf". They must
                             // also be unique: two fixtures whose paths differ just in such signs
                             // would clash.
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a char beyond ASCII can have.
                             for (const char c : info.param) name += std::isalnum(uint8_t(c)) ? c : '_';
                             return name;
                         });

// A table of contents as other word processors write it: links to
// bookmarks on the headings of later chapters, a bookmark that starts in
// the paragraph before its heading, one on a page break, and note marks;
// every link resolves in the chapter that holds its target.
TEST(EpubExport, BookmarkLinksResolveInTheChaptersOfTheirTargets) {
    if (!HaveEpubCheck()) GTEST_SKIP() << "epubcheck is not installed";
    // Built by a lambda called on the spot, so the string can be const. It holds four links, one
    // for each of the bookmarks in the body below.
    const std::string link = [] {
        std::string s;
        for (int i = 1; i <= 4; ++i)
            s += "{\\field{\\*\\fldinst HYPERLINK \\\\l \"__RefHeading___Toc" + std::to_string(i) + "_1\"}{\\fldrslt Part " +
                 std::to_string(i) + "}}\\par ";
        return s;
    }();
    // Each bookmark sits differently: the first around its heading's text, the second from before
    // the page break to behind the heading, the third empty, and the fourth on a deeper heading.
    // The two page breaks separate the table, Part 1 and Part 2.
    const std::string body =
        "{\\field{\\*\\fldinst TOC \\\\o \"1-3\" \\\\h}{\\fldrslt " + link + "}}"
        "\\page {\\outlinelevel0{\\*\\bkmkstart __RefHeading___Toc1_1}Part 1{\\*\\bkmkend __RefHeading___Toc1_1}\\par}"
        "Text{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} A note.}}\\par "
        "{\\*\\bkmkstart __RefHeading___Toc2_1}\\page {\\outlinelevel0 Part 2\\par}{\\*\\bkmkend __RefHeading___Toc2_1}"
        "More\\par {\\outlinelevel0 {\\*\\bkmkstart __RefHeading___Toc3_1}{\\*\\bkmkend __RefHeading___Toc3_1}Part 3\\par}"
        "{\\outlinelevel1 {\\*\\bkmkstart __RefHeading___Toc4_1}Part 4{\\*\\bkmkend __RefHeading___Toc4_1}\\par}End\\par ";
    testing_support::TempDir dir;
    auto doc = Load(body);
    ASSERT_TRUE(SaveDocAsEbook(*doc, (dir / "t.epub").string(), Meta(u"T")));
    const TBook book = OpenBook(dir / "t.epub");
    EXPECT_EQ(std::count_if(book.Spine.begin(), book.Spine.end(), [](const std::string&) { return true; }) >= 3, true);
    // A book without links would satisfy the checker too, so this first makes sure that some link
    // leads to an anchor.
    EXPECT_NE(book.AllChapters.find("#a"), std::string::npos) << book.AllChapters;
    EXPECT_EQ(EpubCheckComplaints(dir / "t.epub"), "");
}
