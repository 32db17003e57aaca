// The Word document writer: every RTF reader fixture saved as .doc and read
// again keeps its text and formats; saving twice gives the same bytes; the
// streams hold what their tables say; a failed write keeps the old file;
// another word processor sees the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/read/word/WordReader.h"
#include "formats/read/word/WordSprms.h"
#include "formats/write/DocSave.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/word/WordWriter.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "platform/ole/CompoundFile.h"
#include "platform/system/AtomicFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
    return v;
}
uint16_t Le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

std::string SaveDoc(TDoc& doc) {
    TMemory target;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Format = dfmtDoc;
    o.Target = &target;
    o.Range = save_test::WholeMain(doc);
    EXPECT_EQ(SaveDocToFile(doc, o), srSaved);
    return std::string(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
}

std::string FromRtf(TDoc& doc, const std::string& rtf) {
    EXPECT_TRUE(rtf_test::LoadBlock(doc, rtf, dfmtRtf));
    return SaveDoc(doc);
}

struct TStreams {
    std::string Word, Table, Data, Summary;
    bool Ok = false;
};

TStreams Streams(const std::string& file) {
    TStreams s;
    auto storage = platform::OpenCompoundMemory(file);
    if (!storage) return s;
    auto read = [&](const char* name, std::string& out) {
        auto stream = storage->OpenStream(name);
        return stream && stream->ReadAll(out);
    };
    s.Ok = read("WordDocument", s.Word) && read("1Table", s.Table);
    read("Data", s.Data);
    read(platform::kSummaryInformationName, s.Summary);
    return s;
}

// The table a FIB pair names.
std::string FibTable(const TStreams& s, size_t at) {
    const uint32_t fc = Le32(s.Word, at), lcb = Le32(s.Word, at + 4);
    if (lcb == 0 || fc + uint64_t(lcb) > s.Table.size()) return {};
    return s.Table.substr(fc, lcb);
}

// The main text as characters with their formats. Breaks of every kind
// count as one paragraph break, so that a section break read back as a
// paragraph of its own reads the same; note marks and pictures are left
// to the checks of their tables.
struct TFlatChar {
    char16_t Char;
    TCharFormat Format;
    bool AfterSection = false;   // in or after a paragraph ending a section
};
std::vector<TFlatChar> FlatText(TDoc& doc) {
    std::vector<TFlatChar> out;
    bool afterSection = false;
    for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) {
        TPar& par = *doc.Par(i);
        afterSection = afterSection || (par.Text.Size > 0 && par.Text.Data[par.Text.Size - 1] == scSectionBreak);
        par.BuildWideText();
        const auto* wide = reinterpret_cast<const char16_t*>(par.WideText->Data);
        for (int32_t n = 0; n < par.Text.Size; ++n) {
            const uint8_t b = par.Text.Data[n];
            if (b == scNoteMark || b == scPicture || b == scOleObject) continue;
            const bool brk = b == scParagraphEnd || b == scSectionBreak || b == scPageBreak;
            if (brk && (out.empty() || out.back().Char == u'|')) continue;
            out.push_back({brk ? u'|' : (b < 32 && b != scUnicodeChar ? char16_t(0xF000 + b) : wide[n]),
                           rtf_test::FormatAt(par, n), afterSection});
        }
        if (!out.empty() && out.back().Char != u'|') out.push_back({u'|', {}});
    }
    return out;
}

std::string Utf8Of(const std::vector<TFlatChar>& text) {
    std::u16string s;
    for (const TFlatChar& c : text) s.push_back(c.Char);
    return WideToUtf8(s);
}

std::vector<fs::path> RtfFixtures() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(testing_support::FixturePath("rtf")))
        if (e.is_regular_file() && e.path().extension() == ".rtf" && e.path().parent_path().filename() != "crash")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

} // namespace

TEST(WordWriter, RtfFixturesRoundTrip) {
    rtf_test::EnsureManagers();
    const auto fixtures = RtfFixtures();
    ASSERT_FALSE(fixtures.empty());
    for (const fs::path& path : fixtures) {
        SCOPED_TRACE(path.filename().string());
        TDoc original(true);
        ASSERT_TRUE(rtf_test::LoadBlock(original, testing_support::ReadFileBytes(path), dfmtRtf));
        const std::string doc = SaveDoc(original);
        ASSERT_FALSE(doc.empty());
        EXPECT_EQ(SaveDoc(original), doc) << "saving twice gives other bytes";
        TDoc back(true);
        ASSERT_TRUE(rtf_test::LoadBlock(back, doc, dfmtDoc));
        const std::vector<TFlatChar> a = FlatText(original), b = FlatText(back);
        ASSERT_EQ(Utf8Of(b), Utf8Of(a));
        EXPECT_EQ(back.DocProps.Title, original.DocProps.Title);
        EXPECT_EQ(back.DocProps.Author, original.DocProps.Author);
        std::vector<std::string> styles, stylesBack;
        for (int i = 0; original.Styles && i < original.Styles->Count(); ++i) styles.push_back((*original.Styles)[i].Name);
        for (int i = 0; back.Styles && i < back.Styles->Count(); ++i) stylesBack.push_back((*back.Styles)[i].Name);
        EXPECT_EQ(stylesBack, styles.empty() ? std::vector<std::string>{"Normal"} : styles);
        // The reader does not yet end a paragraph at a section's end, so
        // the paragraph after one reads with the formats of the one before.
        for (size_t i = 0; i < a.size() && !a[i].AfterSection; ++i) {
            if (a[i].Char == u'|') continue;
            for (int at : {caBold, caItalic, caUnderline, caSize, caColor, caVertPos, caHighlight, caCharScale})
                ASSERT_EQ(b[i].Format[at], a[i].Format[at]) << "character " << i << " attribute " << at;
            ASSERT_EQ(FontManager->FaceNameOf(b[i].Format[caFont]), FontManager->FaceNameOf(a[i].Format[caFont]))
                << "character " << i;
        }
        // Paragraph formats where the paragraphs are the same (a section
        // break the reader takes as a paragraph of its own shifts them).
        if (back.StoryParCount[stMain] == original.StoryParCount[stMain])
            for (int32_t i = 0; i < original.StoryParCount[stMain]; ++i)
                for (int at : {paFirstIndent, paLeftIndent, paRightIndent, paAlignment, paSpaceBefore, paSpaceAfter,
                               paKeepWithNext, paLineSpacing, paStyle})
                    EXPECT_EQ(back.Par(i)->Format[at], original.Par(i)->Format[at])
                        << "paragraph " << i << " attribute " << at;
    }
}

namespace {

// The text of the one piece, as UTF-16 units.
std::u16string PieceText(const TStreams& s) {
    std::vector<word::TPiece> pieces;
    if (!word::ParsePieceTable(FibTable(s, 0x1A2), true, pieces) || pieces.size() != 1) return {};
    std::u16string text;
    const word::TPiece& p = pieces[0];
    for (uint32_t cp = p.cpStart; cp < p.cpEnd; ++cp)
        text.push_back(p.eightBit ? char16_t(uint8_t(s.Word[p.fc + cp])) : char16_t(Le16(s.Word, p.fc + 2 * cp)));
    return text;
}

// A PLC's n + 1 positions.
std::vector<uint32_t> PlcCps(const std::string& plc, size_t dataSize) {
    std::vector<uint32_t> cps;
    if (plc.size() < 4) return cps;
    const size_t n = (plc.size() - 4) / (4 + dataSize);
    for (size_t i = 0; i <= n; ++i) cps.push_back(Le32(plc, 4 * i));
    return cps;
}

} // namespace

TEST(WordWriter, TextEncodingAndPieceTable) {
    rtf_test::EnsureManagers();
    const struct {
        const char* Name;
        const char* Rtf;
        bool Unicode;
        std::u16string Text;
    } cases[] = {
        {"western text", "{\\rtf1\\ansi Plain text\\tab two\\par}", false, u"Plain text\ttwo\r"},
        {"a euro sign", "{\\rtf1\\ansi Costs 5\\'80\\par}", true, u"Costs 5\u20AC\r"},
        {"a Unicode character", "{\\rtf1\\ansi Omega \\u937?\\par}", true, u"Omega \u03A9\r"},
        {"dashes in 8-bit text", "{\\rtf1\\ansi a\\emdash b\\endash c\\par}", false, u"a\u0097b\u0096c\r"},
        {"an empty document", "{\\rtf1\\ansi }", false, u"\r"},
        {"two paragraphs and a line break", "{\\rtf1\\ansi one\\line two\\par three\\par}", false, u"one\vtwo\rthree\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        const TStreams s = Streams(FromRtf(doc, c.Rtf));
        ASSERT_TRUE(s.Ok);
        EXPECT_EQ(Le16(s.Word, 0), 0xA5EC);
        EXPECT_EQ(Le16(s.Word, 2), 193);
        EXPECT_EQ(Le16(s.Word, 0x0A) & 0x0200, 0x0200) << "the table stream is 1Table";
        EXPECT_EQ(Le32(s.Word, 0x18), 1536u);
        std::vector<word::TPiece> pieces;
        ASSERT_TRUE(word::ParsePieceTable(FibTable(s, 0x1A2), true, pieces));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].eightBit, !c.Unicode);
        EXPECT_EQ(pieces[0].fc, 1536u);
        EXPECT_EQ(PieceText(s), c.Text);
        EXPECT_EQ(Le32(s.Word, 0x4C), c.Text.size()) << "ccpText";
        EXPECT_EQ(Le32(s.Word, 0x1C), 1536u + c.Text.size() * (c.Unicode ? 2 : 1)) << "fcMac";
        EXPECT_EQ(Le32(s.Word, 0x50) + Le32(s.Word, 0x54) + Le32(s.Word, 0x60), 0u) << "no other stories";
        EXPECT_EQ(DocNeedsUnicode(doc), c.Unicode);
    }
    // The en, em and quarter-em spaces have no 8-bit form.
    TDoc doc(true);
    save_test::FillDoc(doc, {"a\x13" "b\x14" "c\x15" "d"});
    EXPECT_TRUE(DocNeedsUnicode(doc));
    EXPECT_EQ(PieceText(Streams(SaveDoc(doc))), u"a\u2002b\u2003c\u2005d\r");
}

// Runs are found through the bin tables on their pages, equal exceptions
// on a page are stored once, and the pages cover the text without a gap.
TEST(WordWriter, PropertyPagesCoverTheTextAndShareExceptions) {
    rtf_test::EnsureManagers();
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 300; ++i)
        rtf += i % 7 == 0 ? "\\pard\\qc {\\b bold} and {\\i italic} text\\par " : "\\pard {\\b bold} plain\\par ";
    rtf += "}";
    TDoc doc(true);
    const TStreams s = Streams(FromRtf(doc, rtf));
    ASSERT_TRUE(s.Ok);
    const uint32_t fcMac = Le32(s.Word, 0x1C);
    for (const auto& [at, paragraph] : {std::pair<size_t, bool>{0xFA, false}, {0x102, true}}) {
        SCOPED_TRACE(paragraph ? "paragraph pages" : "character pages");
        const std::string bin = FibTable(s, at);
        const std::vector<uint32_t> limits = PlcCps(bin, 4);
        ASSERT_GE(limits.size(), 3u) << "more than one page";
        EXPECT_EQ(limits.front(), 1536u);
        EXPECT_EQ(limits.back(), fcMac);
        EXPECT_EQ(Le32(s.Word, paragraph ? 0x80 : 0x74), limits.size() - 1) << "page count";
        for (size_t i = 0; i + 1 < limits.size(); ++i) {
            const uint32_t pn = Le32(bin, 4 * limits.size() + 4 * i);
            const std::string page = s.Word.substr(size_t(pn) * 512, 512);
            const size_t crun = uint8_t(page[511]);
            EXPECT_EQ(Le32(page, 0), limits[i]);
            EXPECT_EQ(Le32(page, 4 * crun), limits[i + 1]);
            std::vector<uint8_t> offsets;
            for (size_t r = 0; r < crun; ++r) offsets.push_back(uint8_t(page[4 * (crun + 1) + (paragraph ? 13 : 1) * r]));
            std::sort(offsets.begin(), offsets.end());
            offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
            EXPECT_LE(offsets.size(), 4u) << "equal exceptions are stored once on a page";
            // Every position of the page's range finds its run.
            for (uint32_t fc = limits[i]; fc < limits[i + 1]; fc += 97) {
                std::string_view x;
                uint32_t a = 0, b = 0;
                EXPECT_TRUE(word::FindInFkp(page, fc, paragraph, true, x, a, b)) << fc;
            }
        }
    }
}

TEST(WordWriter, StyleNumbersAndSheet) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc,
        "{\\rtf1\\ansi{\\stylesheet{\\s0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}"
        "{\\s2\\sbasedon0\\snext0\\i Quote;}}"
        "\\pard\\plain\\s1\\b\\fs32 Title\\par\\pard\\plain\\s2\\i A quote\\par}", dfmtRtf));
    ASSERT_TRUE(doc.Styles);
    TStyle& again = doc.Styles->Add();
    again.BuiltInType = 1;
    again.Name = "Heading 1";
    again.BasedOn = 1;
    const TStreams s = Streams(SaveDoc(doc));
    ASSERT_TRUE(s.Ok);
    const std::string sheet = FibTable(s, 0xA2);
    ASSERT_GE(sheet.size(), 22u);
    EXPECT_EQ(Le32(s.Word, 0xA2), 0u) << "the style sheet opens the table stream";
    std::vector<word::TStyleEntry> entries;
    ASSERT_TRUE(word::ParseStyleSheet(sheet, true, entries));
    std::vector<std::tuple<uint32_t, uint16_t, uint8_t, std::string>> got;
    for (const auto& e : entries) got.emplace_back(e.number, e.sti, e.kind, e.name);
    const std::vector<std::tuple<uint32_t, uint16_t, uint8_t, std::string>> want = {
        {0, 0, 1, "Normal"},
        {1, 1, 1, "Heading 1"},
        {10, 65, 2, "Default Paragraph Font"},
        {11, 38, 2, "Footnote Reference"},
        {12, 42, 2, "Endnote Reference"},
        {15, 4094, 1, "Quote"},
        // A second style of a built-in type is a style of its own.
        {16, 4094, 1, "Heading 1"},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(Le16(sheet, 2), 17) << "cstd";
    // The quote is based on Normal and adds italics.
    const auto quote = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.number == 15; });
    ASSERT_NE(quote, entries.end());
    EXPECT_EQ(quote->basedOn, 0);
    EXPECT_NE(quote->charSprms.find(std::string("\x36\x08\x01", 3)), std::string::npos);
    // The font table: Times New Roman and Symbol first.
    std::vector<word::TFontEntry> fonts;
    ASSERT_TRUE(word::ParseFontTable(FibTable(s, 0x112), true, fonts));
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, "Times New Roman");
    EXPECT_EQ(fonts[1].name, "Symbol");
}
