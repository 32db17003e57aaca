// RTF writer: documents built in memory, written, and read back through
// the RTF reader; the written structure; escapes; a compact file save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/model/TextAccess.h"
#include "document/model/DocObjects.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "platform/text/CodePages.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/DocSave.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/rtf/RtfSlotSupport.h"
#include "formats/write/rtf/RtfWriter.h"
#include "support/TestSupport.h"

namespace {

using save_test::AppendText;
using save_test::AppendUnicode;
using save_test::FinishPar;

TPar& NewPar(TDoc& doc, bool first) {
    TPar& par = first ? *doc.Par(0) : doc.AppendParagraph(stMain);
    par.Content.Clear();
    return par;
}

void Attr(TPar& par, int attr, int32_t value) { AppendParagraphTag(par.Content, uint8_t(attr), value); }

std::string WriteWhole(TDoc& doc) {
    std::string out;
    EXPECT_TRUE(WriteRtfToString(doc, save_test::WholeMain(doc), out));
    return out;
}

// A document with something of every kind the round trip must keep.
struct TRichDoc {
    TDoc Doc{true};
    int32_t Courier = 0;
    TRichDoc() {
        rtf_test::EnsureManagers();
        Courier = FontManager->FontIndex("Courier New", 0, false);
        TStyleList& styles = *Doc.Styles;
        if (styles.Count() == 0) styles.Add().Name = "Normal";
        TStyle& quote = styles.Add();
        quote.Name = "Quote";
        quote.BasedOn = 0;
        quote.Next = 0;
        quote.CharFormat[caItalic] = 1;
        quote.ParFormat[paLeftIndent] = 567;
        TStyle& strong = styles.Add();
        strong.Name = "Strong quote";
        strong.BasedOn = styles.Count() - 2;  // on "Quote"
        strong.CharFormat[caBold] = 1;

        TTabTable tabs;
        tabs.Add(PackTabStop(1440, ttCenter, tlDots));
        tabs.Add(PackTabStop(2000, ttBar, tlNone));
        tabs.Add(PackTabStop(4320, ttDecimal, tlNone));
        const int32_t tabTable = TabManager->InternTable(tabs);

        TPar& p0 = NewPar(Doc, true);
        AppendText(p0, "Plain ");
        Attr(p0, caBold, 1);
        AppendText(p0, "bold");
        Attr(p0, caBold, 0);
        AppendText(p0, " then ");
        Attr(p0, caItalic, 1);
        Attr(p0, caSize, 32);
        AppendText(p0, "big italic");
        Attr(p0, caSize, 24);
        Attr(p0, caFont, Courier);
        Attr(p0, caColor, 0x0000FF);
        AppendText(p0, " red mono");
        Attr(p0, caItalic, 0);
        Attr(p0, caUnderline, ulDouble);
        Attr(p0, caHighlight, 0x00FFFF);
        AppendText(p0, " marked\t");
        FinishPar(p0);
        p0.Format[paAlignment] = 3;
        p0.Format[paLeftIndent] = 720;
        p0.Format[paFirstIndent] = -360;
        p0.Format[paRightIndent] = 144;
        p0.Format[paSpaceBefore] = 120;
        p0.Format[paSpaceAfter] = -20;
        p0.Format[paLineSpacing] = 360;
        p0.Format[paLineSpacingMultiple] = 1;
        p0.Format[paTabTable] = tabTable;

        TPar& p1 = NewPar(Doc, false);
        AppendText(p1, "Ligature ");
        AppendUnicode(p1, u'\xFB01');
        AppendText(p1, " and Han ");
        AppendUnicode(p1, u'\x4E2D');
        AppendText(p1, " caf\xE9");
        FinishPar(p1);
        p1.Format[paStyle] = 1;
        p1.Format[paLeftIndent] = 567;
        p1.Format[paAlignment] = 1;
        p1.Format[paKeepWithNext] = 1;

        // The first section ends after the second paragraph.
        TPar& p2 = NewPar(Doc, false);
        AppendText(p2, "Second section");
        FinishPar(p2);
        p2.Format[paStyle] = 2;
        TSection& second = Doc.AddSection();
        second.Assign(*Doc.Sections.front());
        second.PageParams.Height = 16838;
        Doc.SetSectionBreak(1, *Doc.Sections.front());
        Doc.Sections.front()->Format.BreakKind = sbOddPage;
        Doc.UpdateSections();
    }
};

// The reader leaves the empty paragraph after the last mark for the load
// entry to drop.
void ExpectSameParagraphs(const TDoc& written, const rtf_test::TReadDoc& read) {
    const int count = written.StoryParCount[stMain];
    ASSERT_EQ(read.MainCount(), count + 1);
    EXPECT_EQ(read.Main(count).Text.Size, 0);
    for (int i = 0; i < count; ++i) {
        const TPar& a = *written.Par(i);
        const TPar& b = read.Main(i);
        EXPECT_EQ(rtf_test::Plain(b), rtf_test::Plain(a)) << "paragraph " << i;
        for (int n = 0; n < a.Text.Size; ++n) {
            const TCharFormat fa = rtf_test::FormatAt(a, n);
            const TCharFormat fb = rtf_test::FormatAt(b, n);
            for (int k = 0; k < CharAttributeCount; ++k) {
                if (k != caCharStyle) EXPECT_EQ(fb[k], fa[k]) << "paragraph " << i << " char " << n << " attr " << k;
            }
        }
        for (int k = 0; k < ParAttributeCount; ++k)
            EXPECT_EQ(b.Format[k], a.Format[k]) << "paragraph " << i << " attribute " << k;
        // Unicode characters come back as the same tags.
        std::vector<int> wa, wb;
        for (auto [kind, value] : rtf_test::Tags(a))
            if (kind == tkUnicodeChar) wa.push_back(value & 0xFFFF);
        for (auto [kind, value] : rtf_test::Tags(b))
            if (kind == tkUnicodeChar) wb.push_back(value & 0xFFFF);
        EXPECT_EQ(wb, wa) << "paragraph " << i;
    }
}

TEST(RtfWriter, RichDocumentReadsBackToTheSameModel) {
    TRichDoc rich;
    const std::string rtf = WriteWhole(rich.Doc);
    const rtf_test::TReadDoc read = rtf_test::Read(rtf);
    ASSERT_TRUE(read.Ok);
    ExpectSameParagraphs(rich.Doc, read);

    // Styles: names, inheritance and what each one sets of its own.
    const TStyleList& a = *rich.Doc.Styles;
    const TStyleList& b = *read.Doc->Styles;
    ASSERT_EQ(b.Count(), a.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(b[i].Name, a[i].Name);
        EXPECT_EQ(b[i].BasedOn, a[i].BasedOn) << a[i].Name;
        for (int k : {caBold, caItalic}) EXPECT_EQ(b[i].CharFormat[k], a[i].CharFormat[k]) << a[i].Name << " " << k;
        EXPECT_EQ(b[i].ParFormat[paLeftIndent], a[i].ParFormat[paLeftIndent]) << a[i].Name;
    }

    // Two sections, the second taller, the first ending on an odd page.
    ASSERT_EQ(read.Doc->Sections.size(), 2u);
    EXPECT_EQ(read.Doc->Sections[0]->Format.BreakKind, sbOddPage);
    EXPECT_EQ(read.Doc->Sections[1]->PageParams.Height, 16838);
    EXPECT_EQ(read.Doc->Sections[1]->PageParams.Width, rich.Doc.Sections[0]->PageParams.Width);
}

TEST(RtfWriter, StructureIsBalancedAndTheHeaderInOrder) {
    TRichDoc rich;
    const std::string rtf = WriteWhole(rich.Doc);
    ASSERT_EQ(rtf.rfind("{\\rtf1\\ansi\\deflang", 0), 0u);
    int depth = 0;
    bool closedEarly = false;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;  // an escaped brace or backslash is text
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth == 0 && i + 1 != rtf.size()) closedEarly = true;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(closedEarly);
    std::vector<size_t> at;
    for (const char* mark : {"{\\fonttbl", "{\\colortbl;", "{\\stylesheet", "{\\*\\listtable", "{\\*\\listoverridetable",
                             "{\\*\\generator Velmoria Word Processor ", "{\\info", "\\htmautsp\\useltbaln", "\\fet0",
                             "\\plain"}) {
        at.push_back(rtf.find(mark));
        EXPECT_NE(at.back(), std::string::npos) << mark;
    }
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << i;
    // Colour table: auto, then the colours the text uses.
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
    EXPECT_NE(rtf.find("\\red255\\green255\\blue0;"), std::string::npos);
    EXPECT_NE(rtf.find("\\sbasedon1"), std::string::npos);
    EXPECT_NE(rtf.find("{\\*\\cs3\\additive Default Paragraph Font;}"), std::string::npos);
}

// The document's second language goes out right after the default language
// when it is set, and nothing is said of it when it is not.
TEST(RtfWriter, SecondLanguageReadsBack) {
    rtf_test::EnsureManagers();
    for (const int32_t language : {0, 1031}) {
        TDoc doc(true);
        save_test::FillDoc(doc, {"text"});
        doc.SecondLanguage = language;
        const std::string rtf = WriteWhole(doc);
        const std::string deflang = "\\deflang" + std::to_string(DefaultCharFormat[caLanguage]);
        const size_t at = rtf.find(deflang);
        ASSERT_NE(at, std::string::npos) << rtf;
        EXPECT_EQ(rtf.compare(at + deflang.size(), 14, "\\deflangcoding") == 0, language != 0) << rtf;
        EXPECT_EQ(rtf.find("\\deflangcoding" + std::to_string(language)) != std::string::npos, language != 0) << rtf;
        const rtf_test::TReadDoc read = rtf_test::Read(rtf);
        ASSERT_TRUE(read.Ok);
        EXPECT_EQ(read.Doc->SecondLanguage, language);
    }
}

TEST(RtfWriter, BodyWordsForFormattingChanges) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    TPar& p0 = NewPar(doc, true);
    AppendText(p0, "a ");
    Attr(p0, caBold, 1);
    AppendText(p0, "bold");
    Attr(p0, caBold, 0);
    AppendText(p0, " x ");
    Attr(p0, caBold, 1);
    AppendText(p0, "b");
    Attr(p0, caBold, 0);
    Attr(p0, caItalic, 1);
    AppendText(p0, "i");
    AppendUnicode(p0, u'\xFB01');
    FinishPar(p0);
    p0.Format[paLeftIndent] = 360;
    TPar& p1 = NewPar(doc, false);
    AppendText(p1, "next");
    FinishPar(p1);
    p1.Format[paLeftIndent] = 720;
    p1.Format[paSpaceBefore] = -20;
    TTabTable bar;
    bar.Add(PackTabStop(2000, ttBar, tlNone));
    p1.Format[paTabTable] = TabManager->InternTable(bar);
    const std::string rtf = WriteWhole(doc);
    const struct {
        const char* Text;
        bool Present;
    } cases[] = {
        {"{\\b bold}", true},              // undone right after: a group of its own
        {"\\b b\\b0\\i i", true},          // undone together with another change: plain words
        {"\\u-1279?", true},               // U+FB01 as a signed unit
        {"\\li720\\sb280\\sbauto1\\tb2000", true},  // only what changed, no reset
        {"\\pard\\li720", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rtf.find(c.Text) != std::string::npos, c.Present) << c.Text << "\n" << rtf;
    const rtf_test::TReadDoc read = rtf_test::Read(rtf);
    ExpectSameParagraphs(doc, read);
}

TEST(RtfWriter, SpecialBytesAreEscapedAndReadBack) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    TPar& p = NewPar(doc, true);
    AppendText(p, "a{b}c\\d caf\xE9 ");
    p.Content.AppendByte(0x05);  // a stray control byte in the text
    AppendText(p, "z");
    FinishPar(p);
    doc.DocProps.Title = u"R\xE9sum\xE9 {x}";
    doc.DocProps.Author = u"Plain {a}";
    const std::string rtf = WriteWhole(doc);
    for (const char* text : {"a\\{b\\}c\\\\d caf\\'e9 \\'05z", "{\\upr{\\title R\\'e9sum\\'e9 \\{x\\}}{\\*\\ud{\\title R\\u233?sum\\u233? \\{x\\}}}}",
                             "{\\author Plain \\{a\\}}"})
        EXPECT_NE(rtf.find(text), std::string::npos) << text << "\n" << rtf;
    const rtf_test::TReadDoc read = rtf_test::Read(rtf);
    ASSERT_TRUE(read.Ok);
    // A control byte is no character of the model: the reader drops it.
    EXPECT_EQ(rtf_test::Plain(read.Main(0)), "a{b}c\\d caf\xE9 z\x02");
    EXPECT_EQ(read.Doc->DocProps.Title, doc.DocProps.Title);
    EXPECT_EQ(read.Doc->DocProps.Author, doc.DocProps.Author);
}

TEST(RtfWriter, CompactFileSaveThroughTheSaveEntry) {
    rtf_test::EnsureManagers();
    const rtf_write_test::RealRtfWriterScope realWriter;
    testing_support::TempDir dir;
    TDoc doc(true);
    save_test::FillDoc(doc, {"caf\xE9 one", "two"});
    doc.FileName = (dir / "c.rtf").string();
    const bool compact = Options.LoadSave.SuperCmpctSave;
    Options.LoadSave.SuperCmpctSave = true;
    TDocSavingOptions options;
    options.Range = save_test::WholeMain(doc);
    options.Format = dfmtRtf;
    options.Flags = sfCopy;
    const uint8_t result = SaveDocToFile(doc, options);
    Options.LoadSave.SuperCmpctSave = compact;
    ASSERT_EQ(result, srSaved);
    const std::string rtf = testing_support::ReadFileBytes(doc.FileName);
    EXPECT_NE(rtf.find("caf\xE9 one\\\r"), std::string::npos) << rtf;
    for (size_t at = rtf.find("\\par"); at != std::string::npos; at = rtf.find("\\par", at + 1))
        EXPECT_EQ(rtf.compare(at, 5, "\\pard"), 0) << at;
    EXPECT_EQ(rtf.back(), '}');
    const rtf_test::TReadDoc read = rtf_test::Read(rtf);
    ExpectSameParagraphs(doc, read);
}

// Bytes of a font entry with the default character set are code page 1252
// text to this program, whatever the first character set of the installed
// family. The font table must not declare a character set whose code page
// reads those bytes as other characters.
TEST(RtfWriter, FontsOfTheDefaultCharacterSetKeepTheirCharacters) {
    rtf_test::EnsureManagers();
    const int32_t family = FontManager->FamilyIndex("Caladea");
    ASSERT_GE(family, 0);
    struct Restore {
        int32_t Family, Charset;
        ~Restore() { FontManager->Families[size_t(Family)].Charset = Charset; }
    } restore{family, FontManager->Families[size_t(family)].Charset};
    const struct {
        int32_t FamilyCharset;
        const char* Declared;
    } cases[] = {
        {platform::kCharsetGreek, "\\fcharset0 Caladea;"},    // a symbol font enumerated as Greek first
        {platform::kCharsetRussian, "\\fcharset0 Caladea;"},
        {platform::kCharsetAnsi, "\\fcharset0 Caladea;"},
    };
    for (const auto& c : cases) {
        FontManager->Families[size_t(family)].Charset = c.FamilyCharset;
        const int32_t font = FontManager->FontIndex("Caladea", 1, false);
        ASSERT_EQ(FontManager->CharsetOf(font), 1);
        TDoc doc(true);
        TPar& p = NewPar(doc, true);
        AppendText(p, "a ");
        Attr(p, caFont, font);
        AppendText(p, "\xD7\xF7");  // multiplication and division signs
        Attr(p, caFont, DefaultCharFormat[caFont]);
        AppendText(p, " b");
        FinishPar(p);
        const std::u16string before = GetParagraphWideText(doc, 0);
        ASSERT_NE(before.find(u"\u00D7\u00F7"), std::u16string::npos);
        const std::string rtf = WriteWhole(doc);
        const std::string declared = "\\f" + std::to_string(font) + c.Declared;
        EXPECT_NE(rtf.find(declared), std::string::npos) << declared << "\n" << rtf;
        const rtf_test::TReadDoc read = rtf_test::Read(rtf);
        ASSERT_TRUE(read.Ok);
        EXPECT_EQ(GetParagraphWideText(*read.Doc, 0), before) << c.FamilyCharset << "\n" << rtf;
    }
}

// A settings value is compact even though it goes to memory, and reads back;
// an ordinary memory copy of the same document is not.
TEST(RtfWriter, SettingsValuesAreCompact) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    save_test::FillDoc(doc, {"caf\xE9 one", "two"});
    std::string value, copy;
    ASSERT_TRUE(WriteRtfSettingsValue(doc, value));
    ASSERT_TRUE(WriteRtfToString(doc, save_test::WholeMain(doc), copy));
    EXPECT_EQ(doc.Flag(dfStoringSettingsValue), 0);
    EXPECT_NE(value.find("caf\xE9 one\\\r"), std::string::npos) << value;
    EXPECT_EQ(value.find("\\par\r"), std::string::npos) << value;
    EXPECT_EQ(copy.find("caf\xE9"), std::string::npos) << copy;
    EXPECT_NE(copy.find("caf\\'e9 one\\par"), std::string::npos) << copy;
    ExpectSameParagraphs(doc, rtf_test::Read(value));
}

// Part of a paragraph copied to memory: no section settings, no closing
// paragraph mark, and only the characters of the range.
TEST(RtfWriter, PartOfAParagraphCopiesOnlyItsCharacters) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    save_test::FillDoc(doc, {"one two three", "four"});
    doc.UpdateSections();
    TFragment range{};
    MakeFragment(0, 4, 0, 7, range);
    std::string rtf;
    ASSERT_TRUE(WriteRtfToString(doc, range, rtf));
    EXPECT_EQ(rtf.find("\\paperw"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\par\r"), std::string::npos) << rtf;
    const rtf_test::TReadDoc read = rtf_test::Read(rtf);
    ASSERT_EQ(read.MainCount(), 1);
    EXPECT_EQ(rtf_test::Plain(read.Main(0)), "two");
}

// A style's hot key and a two-level list as the reader builds them come
// back the same; the paragraph after the list resets with "\\pard".
TEST(RtfWriter, HotKeysAndListsSurviveARoundTrip) {
    const std::string source =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{Normal;}{\\s1{\\*\\keycode \\shift\\ctrl \\fn5}"
        "\\sbasedon0\\snext0\\b heading 1;}}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext \\'02\\'00.;}{\\levelnumbers \\'01;}"
        "\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext \\'02\\'01);}{\\levelnumbers \\'01;}"
        "\\fi-360\\li1440}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\fi-360\\li720 one\\par\\pard\\ls1\\ilvl1\\fi-360\\li1440 two\\par\\pard after\\par}";
    const rtf_test::TReadDoc first = rtf_test::Read(source);
    ASSERT_TRUE(first.Ok);
    ASSERT_EQ(first.Doc->Lists.size(), 1u);
    TDoc& doc = *first.Doc;
    TFragment range{};
    const int32_t last = doc.StoryParCount[stMain] - 1;
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    // A laid-out list paragraph carries its label; the file shows it to
    // readers that do not know lists.
    TPar& numbered = *doc.Par(0);
    numbered.LabelPar = std::make_unique<TPar>(&doc);
    AppendText(*numbered.LabelPar, "3.\t");
    BuildPlainText(numbered.LabelPar->Content, numbered.LabelPar->Text);
    std::string rtf;
    ASSERT_TRUE(WriteRtfToString(doc, range, rtf));
    EXPECT_NE(rtf.find("{\\listtext\\plain\\f0\\fs24\\pard 3.\\tab\r\n}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\keycode \\shift\\ctrl \\fn5}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\leveltext \\'02\\'00.;}{\\levelnumbers \\'01;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\pard after"), std::string::npos) << rtf;
    const rtf_test::TReadDoc second = rtf_test::Read(rtf);
    ASSERT_TRUE(second.Ok);
    ASSERT_EQ(second.Doc->Styles->Count(), doc.Styles->Count());
    EXPECT_EQ((*second.Doc->Styles)[1].HotKey, (*doc.Styles)[1].HotKey);
    EXPECT_EQ((*second.Doc->Styles)[1].Name, "heading 1");
    ASSERT_EQ(second.Doc->Lists.size(), 1u);
    const TAutoList& a = *doc.Lists[0];
    const TAutoList& b = *second.Doc->Lists[0];
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(b.Levels[l].LevelText, a.Levels[l].LevelText) << l;
        EXPECT_EQ(b.Levels[l].StartAt, a.Levels[l].StartAt) << l;
        EXPECT_EQ(b.Levels[l].NumberFormat, a.Levels[l].NumberFormat) << l;
        EXPECT_EQ(b.Levels[l].ParFormat[paLeftIndent], a.Levels[l].ParFormat[paLeftIndent]) << l;
    }
    ASSERT_EQ(second.MainCount(), first.MainCount());
    for (int i = 0; i < first.MainCount(); ++i) {
        EXPECT_EQ(rtf_test::Plain(second.Main(i)), rtf_test::Plain(first.Main(i))) << i;
        for (int k : {paList, paListLevel, paLeftIndent, paFirstIndent})
            EXPECT_EQ(second.Main(i).Format[k] != 0, first.Main(i).Format[k] != 0) << i << " " << k;
        EXPECT_EQ(second.Main(i).Format[paListLevel], first.Main(i).Format[paListLevel]) << i;
        EXPECT_EQ(second.Main(i).Format[paLeftIndent], first.Main(i).Format[paLeftIndent]) << i;
    }
}

TEST(RtfWriter, TheFontTableKeepsTheKindOfEachFace) {
    // faces no system has: only the kind tells a reader what to fall back to
    const std::string source =
        "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Kind Test Code;}{\\f1\\froman\\fprq2 Kind Test Book;}"
        "{\\f2\\fnil\\fprq1 Kind Test Pitch;}{\\f3\\fswiss Kind Test Plain;}}\\f0 a\\f1 b\\f2 c\\f3 d}";
    const rtf_test::TReadDoc first = rtf_test::Read(source);
    ASSERT_TRUE(first.Ok);
    const std::string rtf = WriteWhole(*first.Doc);
    for (const char* entry : {"\\fmodern\\fprq1\\fcharset0 Kind Test Code;", "\\froman\\fprq2\\fcharset0 Kind Test Book;",
                              "\\fnil\\fprq1\\fcharset0 Kind Test Pitch;", "\\fswiss\\fcharset0 Kind Test Plain;"})
        EXPECT_NE(rtf.find(entry), std::string::npos) << entry << "\n" << rtf.substr(0, 600);
}

// A hanging list paragraph gets a list tab stop at its left indent in the
// file, which other readers need to place the text after the label; this
// program's reader makes no stop of it, so the document reads back as it was.
TEST(RtfWriter, HangingListParagraphsCarryAListTab) {
    const std::string source =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.;}{\\levelnumbers \\'01;}"
        "\\fi-360\\li720}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\fi-360\\li720 hanging\\par"
        "\\pard\\ls1\\fi-360\\li720\\tqr\\tx720 own\\par"
        "\\pard\\fi-360\\li720 nolist\\par"
        "\\pard\\ls1\\li720 flush\\par}";
    const rtf_test::TReadDoc first = rtf_test::Read(source);
    ASSERT_TRUE(first.Ok);
    const std::string rtf = WriteWhole(*first.Doc);
    const size_t listTab = rtf.find("\\jclisttab\\tx720");
    ASSERT_NE(listTab, std::string::npos) << rtf;
    EXPECT_LT(listTab, rtf.find("hanging")) << rtf;
    // Only the paragraph that hangs without a stop of its own there.
    EXPECT_EQ(rtf.find("\\jclisttab", listTab + 1), std::string::npos) << rtf;
    const rtf_test::TReadDoc second = rtf_test::Read(rtf);
    ASSERT_TRUE(second.Ok);
    ASSERT_EQ(second.MainCount(), first.MainCount());
    for (int i = 0; i < first.MainCount(); ++i) {
        const int32_t a = first.Main(i).Format[paTabTable], b = second.Main(i).Format[paTabTable];
        ASSERT_EQ(a >= 0, b >= 0) << i << "\n" << rtf;
        if (a >= 0) EXPECT_EQ(*TabManager->Table(b), *TabManager->Table(a)) << i;
    }
}

// A picture goes out with its size in hundredths of a millimetre and in
// twips and its PNG data, and comes back as the same object.
TEST(RtfWriter, PicturesKeepTheirSizeAndData) {
    platform::Bitmap bitmap(3, 2);
    const std::string png = EncodePng(bitmap);
    std::string hex;
    for (unsigned char c : png) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const rtf_test::TReadDoc first =
        rtf_test::Read("{\\rtf1\\ansi a{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + hex + "}b\\par}");
    ASSERT_TRUE(first.Ok);
    ASSERT_EQ(first.Doc->Objects.size(), 1u);
    first.Doc->Objects[0]->LockAspectRatio = 0;
    TFragment range{};
    MakeFragment(0, 0, 0, first.Main(0).Text.Size, range);
    std::string rtf;
    ASSERT_TRUE(WriteRtfToString(*first.Doc, range, rtf));
    EXPECT_NE(rtf.find("{\\pict{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}\\pngblip"
                       "\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 89504e47"),
              std::string::npos)
        << rtf;
    const rtf_test::TReadDoc second = rtf_test::Read(rtf);
    ASSERT_EQ(second.Doc->Objects.size(), 1u);
    EXPECT_EQ(second.Doc->Objects[0]->Width, 1440);
    EXPECT_EQ(second.Doc->Objects[0]->Height, 720);
    EXPECT_EQ(rtf_test::Plain(second.Main(0)), rtf_test::Plain(first.Main(0)));

    // A size near the 32-bit limit in twips: its hundredths of a millimetre
    // are held to the largest number instead of wrapping to a negative one.
    first.Doc->Objects[0]->Width = INT32_MAX - 100;
    first.Doc->Objects[0]->Height = INT32_MIN + 100;
    ASSERT_TRUE(WriteRtfToString(*first.Doc, range, rtf));
    EXPECT_NE(rtf.find("\\picw2147483647\\pich-2147483648\\picwgoal2147483547\\pichgoal-2147483548 "),
              std::string::npos)
        << rtf.substr(0, 2000);
}

// A picture bullet goes into the list table's picture group and its level
// names it there.
TEST(RtfWriter, PictureBulletsGoIntoTheListTable) {
    platform::Bitmap bitmap(3, 2);
    const std::string png = EncodePng(bitmap);
    std::string hex;
    for (unsigned char c : png) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const std::string source =
        "{\\rtf1\\ansi{\\*\\listtable{\\*\\listpicture{\\*\\shppict{\\pict\\pngblip\\picwgoal200\\pichgoal200 " + hex +
        "}}}{\\list\\listsimple{\\listlevel\\levelnfc23\\levelpicture0{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}"
        "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\pard\\ls1\\fi-360\\li720 item\\par}";
    const rtf_test::TReadDoc first = rtf_test::Read(source);
    ASSERT_TRUE(first.Ok);
    ASSERT_EQ(first.Doc->Lists.size(), 1u);
    ASSERT_NE(first.Doc->Lists[0]->Levels[0].PictureBullet, nullptr);
    TFragment range{};
    MakeFragment(0, 0, 0, first.Main(0).Text.Size, range);
    std::string rtf;
    ASSERT_TRUE(WriteRtfToString(*first.Doc, range, rtf));
    EXPECT_NE(rtf.find("{\\*\\listtable{\\*\\listpicture{\\*\\shppict{\\pict\\pngblip"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\levelnfc23\\levelpicture0"), std::string::npos) << rtf;
    const rtf_test::TReadDoc second = rtf_test::Read(rtf);
    ASSERT_EQ(second.Doc->Lists.size(), 1u);
    EXPECT_NE(second.Doc->Lists[0]->Levels[0].PictureBullet, nullptr);
    EXPECT_EQ(second.Doc->Lists[0]->Levels[0].LevelText, first.Doc->Lists[0]->Levels[0].LevelText);
}

// Fields, bookmarks, notes and headers as the reader builds them: read,
// written and read again, the two models agree.
TEST(RtfWriter, FieldsNotesAndHeadersSurviveARoundTrip) {
    const std::string source =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\header\\pard Head text\\par}"
        "Before {\\field{\\*\\fldinst{ PAGE }}{\\fldrslt{7}}} after "
        "{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark} note"
        "{\\cs1\\chftn{\\footnote\\pard\\plain{\\cs1\\chftn} Note text}}. End\\par}";
    const rtf_test::TReadDoc first = rtf_test::Read(source);
    ASSERT_TRUE(first.Ok);
    TDoc& doc = *first.Doc;
    TFragment range{};
    const int32_t last = doc.StoryParCount[stMain] - 1;
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    std::string rtf;
    ASSERT_TRUE(WriteRtfToString(doc, range, rtf));
    for (const char* text : {"{\\field{\\*\\fldinst{", "PAGE", "{\\*\\bkmkstart mark}", "{\\*\\bkmkend mark}",
                             "{\\footnote", "\\header"})
        EXPECT_NE(rtf.find(text), std::string::npos) << text << "\n" << rtf;
    const rtf_test::TReadDoc second = rtf_test::Read(rtf);
    ASSERT_TRUE(second.Ok);
    for (int story = 0; story < StoryCount; ++story)
        EXPECT_EQ(second.Doc->StoryParCount[story], doc.StoryParCount[story]) << "story " << story << "\n" << rtf;
    // Every paragraph of every story: the same text, the same formats at
    // each character and the same field marks in the same order (the
    // reader may put redundant attribute tags in between).
    auto marks = [](const TPar& par) {
        std::vector<std::pair<int, int>> out;
        for (auto [kind, value] : rtf_test::Tags(par))
            if (kind == tkFieldStart || kind == tkFieldEnd || kind == tkSpecialChar) out.emplace_back(kind, value);
        return out;
    };
    const int count = std::min(second.Doc->ParCount(), first.Doc->ParCount());
    for (int i = 0; i < count; ++i) {
        const TPar& a = *first.Doc->Par(i);
        const TPar& b = *second.Doc->Par(i);
        EXPECT_EQ(rtf_test::Plain(b), rtf_test::Plain(a)) << i;
        EXPECT_EQ(marks(b), marks(a)) << i << "\n" << rtf;
        for (int n = 0; n < a.Text.Size; ++n) {
            const TCharFormat fa = rtf_test::FormatAt(a, n);
            const TCharFormat fb = rtf_test::FormatAt(b, n);
            for (int k = 0; k < CharAttributeCount; ++k) {
                if (k != caCharStyle) EXPECT_EQ(fb[k], fa[k]) << "paragraph " << i << " char " << n << " attr " << k;
            }
        }
    }
    ASSERT_EQ(second.Doc->FieldTable.size(), doc.FieldTable.size());
    for (size_t i = 0; i < doc.FieldTable.size(); ++i) {
        EXPECT_EQ(second.Doc->FieldTable[i]->Kind, doc.FieldTable[i]->Kind) << i;
        EXPECT_EQ(second.Doc->FieldTable[i]->Instruction, doc.FieldTable[i]->Instruction) << i;
    }
}

}  // namespace
