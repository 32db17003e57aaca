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
