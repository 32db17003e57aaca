// The HTML writer: runs, fonts, colours, alignment, blanks, breaks, tabs,
// links, bookmarks, notes and pictures, with hostile values in every
// place a document value reaches the page; the page is well-formed and
// holds nothing a browser would run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/layout/LineBreaker.h"
#include "document/model/DocObjects.h"
#include "document/model/ParLayoutLink.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/DocSave.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/html/HtmlCheck.h"
#include "formats/write/html/HtmlWriter.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/text/FileUtils.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Face 1 carries a quote and angle brackets in its name, for the hostile face case. In the colour
// table the empty entry before the first semicolon is the automatic colour, which makes \cf1 red
// and \cf2 blue.
const char* kFonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman a\"x<y>;}}";
const char* kColors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// Puts the body behind both tables, so it can use \f0, \f1, \cf1 and \cf2 at once; text that names
// no font gets face 0 through \deff0. A failed load is recorded, but the document is still
// returned and the test goes on.
std::unique_ptr<TDoc> Load(const std::string& body) {
    rtf_test::EnsureManagers();
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_TRUE(rtf_test::LoadBlock(*doc, std::string("{\\rtf1\\ansi\\deff0") + kFonts + kColors + body + "}", 0));
    return doc;
}

std::string Page(const std::string& body, bool clipboard = false) {
    auto doc = Load(body);
    std::string html;
    EXPECT_TRUE(WriteHtmlToString(*doc, save_test::WholeMain(*doc), clipboard, html));
    return html;
}

// The first \chftn is the mark in the running text, the second the mark that opens the note
// itself. \ftnalt turns the same construction into an endnote.
const std::string kNote = "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} F.}";
const std::string kEndnote = "{\\super\\chftn}{\\footnote\\ftnalt\\pard\\plain{\\super\\chftn} E.}";

// The target goes between the quotes unchanged, so one that holds a quote or a backslash has to be
// escaped by the caller; the tooltip case spells out its own field for that reason. The closing
// \par is why a dropped link shows up as ">click</p>".
std::string Link(const std::string& target, const std::string& text = "click") {
    return "{\\field{\\*\\fldinst HYPERLINK \"" + target + "\"}{\\fldrslt " + text + "}}\\par ";
}

// Every case loads a document of its own, and the fragments are looked up in any order. \fs24
// counts half points, so the text is 12 pt and the raised run is expected at 9.6 pt, four fifths
// of it. In the note cases footnotes and endnotes keep separate counters: with a footnote, an
// endnote and a footnote the marks are [1], [i] and [2], and a [3] would mean one shared counter.
TEST(HtmlWriter, PagesOfTheCases) {
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"runs", "\\f0\\fs24 Plain {\\b bold} {\\i it} {\\ul un} {\\strike st} {\\super up}\\par ",
         {"<b>bold</b>", "<i>it</i>", "<u>un</u>", "<s>st</s>", "<sup><span style=\"font-size:9.6pt;\">up</span></sup>"},
         {}},
        {"head rule", "\\f0\\fs24 Text\\par ", {"<style>p{margin-top:0pt;margin-bottom:0pt;font-family:'Arial';font-size:12pt}</style>"}, {}},
        {"colour", "Some {\\cf1 red} {\\cf2 blue}\\par ", {"color:red\">red<", "color:blue\">blue<"}, {}},
        {"alignment", "Left\\par\\qc Centred\\par\\qj Justified\\par ",
         {"<p style=\"text-align:center\">Centred</p>", "<p style=\"text-align:justify\">Justified</p>"}, {}},
        {"blanks", "a  b\\par  lead\\par ", {"a&nbsp; b", "&nbsp;lead"}, {}},
        {"break before mark", "a\\line\\par ", {"a<br>&nbsp;</p>"}, {}},
        {"empty paragraph", "\\par x\\par ", {"<p>&nbsp;</p>"}, {}},
        {"automatic spacing", "\\pard\\sbauto1\\saauto1 First\\par \\pard\\sbauto1\\saauto1 Second\\par ",
         {"<p style=\"margin-bottom:14pt\">First", "<p style=\"margin-top:14pt;margin-bottom:14pt\">Second"}, {}},
        {"tab", "a\\tab b\\par ", {"a&nbsp;&nbsp;&nbsp;"}, {}},
        {"special characters", "a\\emdash b\\endash c\\~d\\_e\\-f\\par ", {"a&mdash;b&ndash;c&nbsp;d-e&shy;f"}, {}},
        {"text is text", "<script>alert(1)</script> & \\ldblquote q\\rdblquote\\par ",
         {"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &ldquo;q&rdquo;"}, {"<script"}},
        {"hostile face", "{\\f1 odd}\\par ", {"font-family:'a\\22 x\\3C y\\3E '"}, {"a\"x<y>"}},
        {"web link", Link("http://example.com/?a=1&b=2", "site"), {"<a href=\"http://example.com/?a=1&amp;b=2\"", ">site</a>"}, {}},
        {"www link", Link("WWW.example.com"), {"href=\"http://WWW.example.com\""}, {}},
        {"mail link", Link("someone@example.org"), {"href=\"mailto:someone@example.org\""}, {}},
        {"javascript", Link("javascript:alert(1)"), {">click</p>"}, {"<a ", "javascript"}},
        {"mixed case", Link("JaVaScript:alert(1)"), {">click</p>"}, {"<a ", "JaVaScript"}},
        {"data", Link("data:text/html,x"), {">click</p>"}, {"<a ", "data:"}},
        {"tooltip", "{\\field{\\*\\fldinst HYPERLINK \"http://x.org\" \\\\o \"say \\\\\"hi\\\\\" <b>\"}{\\fldrslt tip}}\\par ",
         {"title=\"say &quot;hi&quot; &lt;b&gt;\""}, {}},
        {"bookmark", "a{\\*\\bkmkstart x\"><script>}b{\\*\\bkmkend x\"><script>}c\\par ",
         {"<a name=\"x&quot;&gt;&lt;script&gt;\"></a>"}, {"<script"}},
        {"bookmark in a link", "{\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt a{\\*\\bkmkstart m}b{\\*\\bkmkend m}}}\\par ",
         {"<span id=\"m\"></span>"}, {"<a name=\"m\""}},
        {"link over two paragraphs", "{\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt one\\par two}}\\par ",
         {">one</a></p>", "<p><a href=\"http://x.org\""}, {}},
        {"footnote", "Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.}\\par ",
         {"<a name=\"_footnoteref1\" href=\"#_footnote1\">[1]</a>", "<hr align=left size=1 width=\"33%\">",
          " id=\"_footnote1\"", "<a href=\"#_footnoteref1\">[1]</a>", "The note."},
         {}},
        {"footnotes and endnotes numbered apart", "A" + kNote + "B" + kEndnote + "C" + kNote + "\\par ",
         {"href=\"#_footnote1\">[1]</a>", "href=\"#_endnote1\">[i]</a>", "href=\"#_footnote2\">[2]</a>",
          "<a href=\"#_endnoteref1\">[i]</a>"},
         {"[3]", "[ii]"}},
        {"a blank after a note at a line's start", kNote + " after\\par ", {"</sup> after"}, {"&nbsp;after"}},
        {"numbered through the page in the section's format",
         "\\ftnnrlc\\aftnnauc\\ftnrstpg A" + kNote + "\\page B" + kEndnote + "C" + kNote + "\\par ",
         {"href=\"#_footnote1\">[i]</a>", "href=\"#_endnote1\">[A]</a>", "href=\"#_footnote2\">[ii]</a>",
          "<a href=\"#_footnoteref2\">[ii]</a>"},
         {"[1]", "[2]"}},
    };
    for (const auto& c : cases) {
        const std::string html = Page(c.body);
        for (const std::string& p : c.present) EXPECT_NE(html.find(p), std::string::npos) << c.name << ": " << p << "\n" << html;
        for (const std::string& a : c.absent) EXPECT_EQ(html.find(a), std::string::npos) << c.name << ": " << a << "\n" << html;
        EXPECT_EQ(html_check::Check(html), "") << c.name << "\n" << html;
        // rfind from position 0 can match at the very start and nowhere else, so this tests how
        // the page begins.
        EXPECT_EQ(html.rfind("<html>\r\n\r\n<head>\r\n", 0), 0u) << c.name;
    }
}

// Fillers between "a" and "b": as many as the laid-out tab is wide.
size_t TabFillers(const std::string& body, const std::string& filler, int zoom = 100) {
    // The program lays documents out with its line breaker; so does this page.
    const TParLineBreaker previous = SetParLineBreaker(nullptr);
    // Follows the call with null above, which hands back the breaker in use; the other order would
    // save the newly installed one instead of the caller's.
    InstallLineBreaker();
    // Puts the caller's breaker back on every way out, the early return included. It is declared
    // before the document, so the document is destroyed first, while the installed breaker is
    // still in place.
    struct TRestore {
        TParLineBreaker breaker;
        ~TRestore() { SetParLineBreaker(breaker); }
    } restore{previous};
    auto doc = Load(body);
    // The zoom has to be set before the page is written, since the tab is measured during the
    // write.
    if (zoom != 100) doc->SetZoom(zoom);
    std::string html;
    EXPECT_TRUE(WriteHtmlToString(*doc, save_test::WholeMain(*doc), false, html));
    const size_t a = html.find(">a"), b = html.find("b</p>");
    // Zero lies above none of the lower bounds the callers test, so a page without the two letters
    // fails there. Past this check b is at least a + 2, because the character at a + 1 is the "a"
    // itself, and the subtraction below cannot wrap.
    if (a == std::string::npos || b == std::string::npos || b < a) return 0;
    // For ">a&nbsp;&nbsp;b</p>" a is 0 and b is 14, which leaves 12 characters between them: two
    // fillers of six.
    const std::string between = html.substr(a + 2, b - a - 2);
    size_t n = 0;
    for (size_t at = between.find(filler); at != std::string::npos; at = between.find(filler, at + filler.size())) ++n;
    // The fillers must account for the whole gap; a tag, a plain blank or another character among
    // them makes the product smaller than the length.
    EXPECT_EQ(n * filler.size(), between.size()) << between;
    return n;
}

TEST(HtmlWriter, TabsAsWideAsTheLayout) {
    // The stops are at 720 and 5760 twips, half an inch and four inches. The "a" takes the same
    // width from both, which pushes the ratio above eight: if it took 120 twips, 600 would stand
    // against 5640, or 9.4 times. That is why the upper bound is ten and not nearer to eight.
    const size_t nearStop = TabFillers("\\f0\\fs24\\tx720 a\\tab b\\par ", "&nbsp;");
    const size_t farStop = TabFillers("\\f0\\fs24\\tx5760 a\\tab b\\par ", "&nbsp;");
    // With one or two fillers, rounding to whole ones would swamp the ratio tested next.
    ASSERT_GT(nearStop, 2u);
    // Eight times as far (less the "a"): about eight times the fillers.
    EXPECT_GT(farStop, nearStop * 7);
    EXPECT_LT(farStop, nearStop * 10);
    // The leader the layout recorded is the filler.
    const struct {
        // A leader word applies to the tab stop that follows it, so it is placed ahead of \tx.
        // Dots, hyphens and underscores have widths of their own, so a third of the count for
        // blanks serves as a loose lower bound.
        const char* leader;
        const char* filler;
    } leaders[] = {{"\\tldot", "."}, {"\\tlhyph", "-"}, {"\\tlul", "_"}};
    for (const auto& l : leaders)
        EXPECT_GT(TabFillers(std::string("\\f0\\fs24") + l.leader + "\\tx5760 a\\tab b\\par ", l.filler), farStop / 3)
            << l.leader;
    // Measured at the document's zoom: the count barely moves.
    const size_t zoomed = TabFillers("\\f0\\fs24\\tx5760 a\\tab b\\par ", "&nbsp;", 200);
    // Both sides are multiplied by ten to stay in whole numbers: the count may differ by less than
    // a fifth. With 80 fillers at zoom 100, 65 to 95 would pass at zoom 200.
    EXPECT_GT(zoomed * 10, farStop * 8);
    EXPECT_LT(zoomed * 10, farStop * 12);
}

// Smart colours: on a page background the text colours are adapted to it,
// the automatic colour included; without smart colours, and on the
// clipboard (which has no background), colours stay.
TEST(HtmlWriter, SmartColoursFollowTheBackground) {
    // Options is shared by all tests of the program, so both settings are saved here and put back
    // after the loop. The checks in between are EXPECTs, which do not leave the test and so cannot
    // skip the restore.
    const TSaveAsWebOptions savedWeb = Options.SaveAsWeb;
    const bool savedSmart = Options.ColorScheme.SmrtClrs;
    // The fragments pin a colour to its place: ";color:white}" with its brace is the end of the
    // head's rule, where the automatic colour goes, and "color:aqua\">red<" is the run that was
    // red. The value 0x80000000 stands for no background and needs the cast because it does not
    // fit a signed 32-bit number.
    const struct {
        const char* name;
        int32_t background;
        bool smart;
        bool clipboard;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"black page", 0x000000, true, false, {"<body bgcolor=black>", ";color:white}", "color:aqua\">red<"}, {"color:red"}},
        {"white page", 0xFFFFFF, true, false, {"<body bgcolor=white>", "color:red\">red<"}, {}},
        {"smart colours off", 0x000000, false, false, {"<body bgcolor=black>", "color:red\">red<"}, {"color:white", "aqua"}},
        {"no background", int32_t(0x80000000u), true, false, {"<body>", "color:red\">red<"}, {"color:white", "aqua"}},
        {"clipboard", 0x000000, true, true, {"<body>", "color:red\">red<"}, {"bgcolor", "color:white", "aqua"}},
    };
    for (const auto& c : cases) {
        Options.SaveAsWeb.BkClr = c.background;
        Options.ColorScheme.SmrtClrs = c.smart;
        const std::string html = Page("\\f0 Text {\\cf1 red}\\par ", c.clipboard);
        for (const std::string& p : c.present) EXPECT_NE(html.find(p), std::string::npos) << c.name << ": " << p << "\n" << html;
        for (const std::string& a : c.absent) EXPECT_EQ(html.find(a), std::string::npos) << c.name << ": " << a << "\n" << html;
    }
    Options.SaveAsWeb = savedWeb;
    Options.ColorScheme.SmrtClrs = savedSmart;
}

// The title tries to end its element and the author tries to end its attribute. Each is looked for
// in the escaped form its place needs, and the checker then confirms that the nesting survived.
TEST(HtmlWriter, PropertiesAreEscaped) {
    auto doc = Load("Body\\par ");
    doc->DocProps.Title = u"</title><script>x</script>";
    doc->DocProps.Author = u"\"><b>";
    doc->DocProps.Keywords = u"a&b";
    std::string html;
    ASSERT_TRUE(WriteHtmlToString(*doc, save_test::WholeMain(*doc), false, html));
    EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("content=\"&quot;&gt;&lt;b&gt;\""), std::string::npos);
    EXPECT_NE(html.find("content=\"a&amp;b\""), std::string::npos);
    EXPECT_EQ(html_check::Check(html), "");
}

// The fragment header's offsets point at the page and at the fragment.
TEST(HtmlWriter, ClipboardFragmentOffsets) {
    const std::string html = Page("Copied {\\b text}\\par ", true);
    const std::string block = MakeClipboardHtmlFormat(html);
    // Reads the ten characters behind "key:" as a decimal number; stoul accepts leading zeros, so
    // a padded field works. find takes the first match, which is the header's own field because
    // the header precedes the page.
    auto number = [&](const std::string& key) {
        const size_t at = block.find(key + ":");
        EXPECT_NE(at, std::string::npos) << key;
        return size_t(std::stoul(block.substr(at + key.size() + 1, 10)));
    };
    const size_t startHtml = number("StartHTML"), endHtml = number("EndHTML");
    const size_t startFrag = number("StartFragment"), endFrag = number("EndFragment");
    EXPECT_EQ(block.compare(startHtml, 6, "<html>"), 0);
    // The end offsets point one past the last byte, so the page reaches exactly to the end of the
    // block.
    EXPECT_EQ(endHtml, block.size());
    // Has to stop the test: with the offsets the other way round the unsigned difference below
    // would wrap to a huge length.
    ASSERT_LT(startFrag, endFrag);
    const std::string fragment = block.substr(startFrag, endFrag - startFrag);
    EXPECT_NE(fragment.find(">Copied <"), std::string::npos) << fragment;
    // The fragment carries its own formats: the head's rule is not part of it.
    EXPECT_NE(fragment.find("font-family:&#39;Arial&#39;\"><b>text</b>"), std::string::npos) << fragment;
    // Neither marker comment may lie inside the fragment. The end offset is the first character of
    // the closing marker, whose 18 characters are compared next.
    EXPECT_EQ(fragment.find("Fragment"), std::string::npos);
    EXPECT_EQ(block.compare(endFrag, 18, "<!--EndFragment-->"), 0);
}

// Builds a paragraph with a 3 by 2 pixel PNG between "a" and "b", written as two hex digits a
// byte: 0x89 becomes "89". The goal size is in twips, 1440 by 720, or one inch by half an inch; at
// 96 pixels an inch that gives the 96 by 48 the page is expected to state, whatever the bitmap
// measures.
std::string PictureRtf() {
    platform::Bitmap bitmap(3, 2);
    const std::string png = EncodePng(bitmap);
    std::string hex;
    // Unsigned, because a negative char would give a negative index after the shift.
    for (unsigned char c : png) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return "a{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + hex + "}b\\par ";
}

// Changes the document's file name and then saves its whole main text. HTML is requested by sfHtml
// in the flags, while the format itself stays dfmtText.
uint8_t SaveHtml(TDoc& doc, const std::string& file) {
    doc.FileName = file;
    TDocSavingOptions o;
    o.Range = save_test::WholeMain(doc);
    o.Format = dfmtText;
    o.Flags = sfCopy | sfHtml;
    return SaveDocToFile(doc, o);
}

TEST(HtmlWriter, PicturesGoToTheFilesFolder) {
    testing_support::TempDir dir;
    auto doc = Load(PictureRtf());
    ASSERT_EQ(doc->Objects.size(), 1u);
    // The option is global, so it is put back right after the save, ahead of any check that could
    // leave the test. The save itself is checked with EXPECT for the same reason.
    const bool sep = Options.SaveAsWeb.SepFldr;
    Options.SaveAsWeb.SepFldr = true;
    EXPECT_EQ(SaveHtml(*doc, (dir / "page.htm").string()), srSaved);
    Options.SaveAsWeb.SepFldr = sep;
    const std::string html = testing_support::ReadFileBytes(dir / "page.htm");
    EXPECT_NE(html.find("<img border=0 src=\"page_files/Img00001.png\" width=96 height=48>"), std::string::npos) << html;
    const std::string png = testing_support::ReadFileBytes(dir / "page_files" / "Img00001.png");
    // The first byte of a PNG file is not a letter; the name follows at offset 1.
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    EXPECT_EQ(html_check::Check(html), "");
}

// HTML on the clipboard carries its pictures and symbol glyphs as files of
// the clipboard folder, named by file URLs; each copy empties the folder.
TEST(HtmlWriter, TheClipboardsPageCarriesItsPictures) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Marlett;}}" + PictureRtf() +
                                             "{\\f3 K}\\par}", 0));
    const auto page = [&doc](bool clipboard) {
        std::string html;
        EXPECT_TRUE(WriteHtmlToString(doc, save_test::WholeMain(doc), clipboard, html));
        return html;
    };
    const std::regex source("<img border=0 src=\"file://([^\"]+)\"");
    std::vector<std::string> before;
    // The first round has nothing to compare with, as the list of earlier files is still empty;
    // the second one shows that copying again cleared the folder.
    for (int copy = 0; copy < 2; ++copy) {
        const std::string html = page(true);
        std::vector<std::string> files;
        for (std::sregex_iterator it(html.begin(), html.end(), source), end; it != end; ++it) files.push_back((*it)[1]);
        ASSERT_EQ(files.size(), 2u) << html;  // the picture and the glyph
        for (const std::string& f : files) {
            // Normalising both sides keeps a doubled separator or a "." in the temporary folder's
            // path from making equal folders differ.
            EXPECT_EQ(fs::path(f).parent_path().lexically_normal(),
                      (fs::path(GetTempFolder()) / "VelHTMLClip").lexically_normal());
            platform::Bitmap picture;
            EXPECT_TRUE(DecodePng(testing_support::ReadFileBytes(f), picture)) << f;
        }
        // The second copy may use a name again, and such a file rightly exists. Just the names
        // that the new page no longer mentions have to be gone.
        for (const std::string& f : before)
            if (std::find(files.begin(), files.end(), f) == files.end()) EXPECT_FALSE(fs::exists(f)) << f;
        before = files;
    }
    // a page in memory for anyone else has no pictures
    EXPECT_EQ(page(false).find("<img"), std::string::npos);
}

// A picture that cannot be written fails the save, and the page is not written.
TEST(HtmlWriter, FailedPictureFailsTheSave) {
    testing_support::TempDir dir;
    auto doc = Load(PictureRtf());
    // A plain file already has the folder's name, so the folder cannot be created and the picture
    // has nowhere to go.
    testing_support::WriteFileBytes(dir / "page_files", "a file where the folder would go");
    testing_support::MessageCatcher catcher;
    const bool sep = Options.SaveAsWeb.SepFldr;
    Options.SaveAsWeb.SepFldr = true;
    EXPECT_EQ(SaveHtml(*doc, (dir / "page.htm").string()), srFailed);
    Options.SaveAsWeb.SepFldr = sep;
    EXPECT_FALSE(fs::exists(dir / "page.htm"));
}

// Without a separate folder, numbers taken beside the page are skipped.
TEST(HtmlWriter, PictureNamesSkipTakenFiles) {
    testing_support::TempDir dir;
    auto doc = Load(PictureRtf());
    // The file in the way is a GIF while the picture is saved as PNG: a number counts as taken
    // whatever the extension, so the picture gets 00002.
    testing_support::WriteFileBytes(dir / "Img00001.gif", "taken");
    const bool sep = Options.SaveAsWeb.SepFldr;
    Options.SaveAsWeb.SepFldr = false;
    EXPECT_EQ(SaveHtml(*doc, (dir / "page.htm").string()), srSaved);
    Options.SaveAsWeb.SepFldr = sep;
    const std::string html = testing_support::ReadFileBytes(dir / "page.htm");
    EXPECT_NE(html.find("src=\"Img00002.png\""), std::string::npos) << html;
    EXPECT_TRUE(fs::exists(dir / "Img00002.png"));
}

// Symbol fonts: the codes of the faces the symbol table knows go out as
// the characters they stand for, whatever character set the document gives
// the face; codes with no such character become glyph pictures beside the
// page, one file per glyph; a page in memory has no files and keeps text.
TEST(HtmlWriter, SymbolFontCharacters) {
    testing_support::TempDir dir;
    // Symbol is declared twice, with the symbol character set as \f2 and with the Latin one as
    // \f4, to show that the face and not the set decides. The letters "ab" must come out as alpha
    // and beta, "JJ" as two smiling faces, and code A9 as a heart. Marlett's "KK" has no
    // characters to map to and takes the picture path.
    const std::string body = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset2 Wingdings;}"
                             "{\\f4\\fcharset0 Symbol;}{\\f5\\fcharset2 Marlett;}}x{\\f2 ab}{\\f3 JJ}{\\f5 KK}y{\\f4 \\'a9}\\par}";
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, body, 0));
    const bool sep = Options.SaveAsWeb.SepFldr;
    Options.SaveAsWeb.SepFldr = true;
    EXPECT_EQ(SaveHtml(doc, (dir / "page.htm").string()), srSaved);
    Options.SaveAsWeb.SepFldr = sep;
    const std::string html = testing_support::ReadFileBytes(dir / "page.htm");
    // alpha beta, two smiles, Marlett's K twice as a picture (a face with
    // no table of characters), and a heart of Symbol in the Latin set
    EXPECT_NE(html.find("\xCE\xB1\xCE\xB2</span>"), std::string::npos) << html;
    EXPECT_NE(html.find(">\xE2\x98\xBA\xE2\x98\xBA</span>"), std::string::npos) << html;
    EXPECT_NE(html.find(">\xE2\x99\xA5</span>"), std::string::npos) << html;
    std::vector<std::string> sources;
    for (size_t at = html.find("<img border=0 src=\""); at != std::string::npos; at = html.find("<img border=0 src=\"", at + 1)) {
        // 19 is the length of the searched text up to and including the opening quote, so the
        // source runs from here to the next quote.
        const size_t from = at + 19;
        sources.push_back(html.substr(from, html.find('"', from) - from));
    }
    // Stops the test on another count, since both entries are indexed right below.
    ASSERT_EQ(sources.size(), 2u) << html;  // K twice, one picture
    EXPECT_EQ(sources[0], sources[1]);
    for (const std::string& src : sources) {
        EXPECT_EQ(src.rfind("page_files/symbol", 0), 0u) << src;
        // A picture of the glyph: something drawn on the white.
        platform::Bitmap glyph;
        // The source is relative to the page, so joining it to the page's folder finds the file. A
        // picture that cannot be decoded ends the test before its pixels are read.
        ASSERT_TRUE(DecodePng(testing_support::ReadFileBytes(dir / src), glyph)) << src;
        // One pixel that differs from white is enough. The mask drops the top byte, so just the
        // three colour bytes are compared.
        bool inked = false;
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x) inked = inked || (glyph.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_TRUE(inked) << src;
    }
    // Counts the files on disk as well as the names on the page: the boolean adds one for a
    // regular file, and a second copy of the glyph would make two.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir / "page_files")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(html_check::Check(html), "");
    // In memory: no pictures, the text stays.
    std::string memory;
    ASSERT_TRUE(WriteHtmlToString(doc, save_test::WholeMain(doc), false, memory));
    EXPECT_EQ(memory.find("<img"), std::string::npos);
    EXPECT_NE(memory.find("\xCE\xB1\xCE\xB2"), std::string::npos);
    EXPECT_NE(memory.find("\xE2\x98\xBA\xE2\x98\xBA"), std::string::npos) << memory;  // the Wingdings signs, not Greek
}

}  // namespace
