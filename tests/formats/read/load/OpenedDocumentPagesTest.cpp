// One document written as other word processors write it, holding all that
// a page shows at once: a header and footer with page numbers and the page
// count, footnotes and endnotes sharing the last page, an inline and a
// floating picture, Cyrillic and Greek text (as bytes in fonts of their
// code pages and as Unicode escapes), a symbol font and a code paragraph.
// Opened, laid out and painted page by page into a recording context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Engine.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/Section.h"
#include "document/model/TextAccess.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "foundation/graphics/Fonts.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/text/CodePages.h"
#include "support/PaintedText.h"
#include "support/TestSupport.h"

namespace {

using testing_support::PaintedRun;

class OpenedDocumentPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureManagers();
        savedDefault_ = DefaultCharFormat;
        DefaultCharFormat[caFont] = FontManager->TimesNewRoman;
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallDocumentEngine();
        savedLookups_ = GetDocFieldLookups();
        InstallEditing();  // fields, notes and headers as the program has them
        doc_ = std::make_unique<TDoc>(true);
        const std::string rtf =
            testing_support::ReadFileBytes(testing_support::FixturePath("rtf/shown/everything.rtf"));
        ASSERT_TRUE(testing_support::LoadFromMemory(*doc_, rtf));
        doc_->SetFlag(dfNoWindow, false);
        ClearLayout(*doc_);
        RepaginateAll(*doc_);
        ASSERT_TRUE(LayoutComplete(*doc_));
        // the totals the headers read, stored as the idle refresh stores them
        UpdateStatisticsFields(*doc_);
    }
    void TearDown() override {
        doc_.reset();
        SetParLineBreaker(previousBreaker_);
        SetFieldTableUpdater(nullptr);
        SetDocFieldLookups(savedLookups_);
        DefaultCharFormat = savedDefault_;
        CurrentFont = nullptr;
    }

    TDoc& D() { return *doc_; }
    // The text of a field's result.
    std::string ResultOf(TField& f) {
        TFragment r;
        if (!GetFieldRange(D(), f, r)) return "<gone>";
        return platform::Utf16ToUtf8(GetFragmentWideText(D(), r, true));
    }
    // One page painted as for printing.
    platform::Metafile PaintPage(int32_t page) { return testing_support::PaintPageAsPrinted(D(), page); }
    static std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }
    // The text of note lines, each after its mark, one "|" after each line.
    static std::string NoteText(const std::vector<TLine*>& lines) {
        std::string s;
        for (const TLine* l : lines) {
            std::string text(reinterpret_cast<const char*>(l->Par->Text.Data) + l->Start, size_t(l->Count));
            while (!text.empty() && uint8_t(text.back()) < 0x20) text.pop_back();  // the paragraph's end
            s += text.substr(text.find(' ') + 1) + "|";
        }
        return s;
    }

    std::unique_ptr<TDoc> doc_;
    TParLineBreaker previousBreaker_ = nullptr;
    TDocFieldLookups savedLookups_{};
    TCharFormat savedDefault_{};
};

TEST_F(OpenedDocumentPagesTest, EachPageShowsItsHeaderFooterAndNotes) {
    // Three pages, as another word processor lays the file out too (the
    // heading at the top keeps its space before): footnotes 1-3 at the foot
    // of the first, 4 and 5 at the foot of the second, and the two endnotes,
    // which follow the text, at the top of the third; the page count the
    // file stored (1) is brought up to date.
    ASSERT_EQ(3u, D().Pages.size());
    const struct {
        const char* header;
        const char* footer;
        const char* endnotes;
        const char* footnotes;
    } expected[] = {
        {"Survey notes: sheet 1 of 3", "Page 1 of 3", "",
         "Spelled as the headman wrote them.|Copied from the printed gazetteer.|The second chain arrived in "
         "autumn.|"},
        {"Survey notes: sheet 2 of 3", "Page 2 of 3", "",
         "Sounded again the next year with the same result.|Paper was short all winter.|"},
        {"Survey notes: sheet 3 of 3", "Page 3 of 3",
         "The charts were those of the first expedition.|The runner took nine days.|", ""},
    };
    const TSection& section = *D().Sections.front();
    for (int32_t page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const TPage& p = *D().Pages[size_t(page)];
        ASSERT_NE(nullptr, p.Header);
        ASSERT_NE(nullptr, p.Footer);
        const std::string painted = Utf8(testing_support::PaintedString(PaintPage(page)));
        EXPECT_NE(std::string::npos, painted.find(expected[page].header)) << painted;
        EXPECT_NE(std::string::npos, painted.find(expected[page].footer)) << painted;
        // the fields hold what was painted for this page
        EXPECT_EQ(expected[page].header, ResultOf(*p.Header).substr(0, std::string(expected[page].header).size()));
        EXPECT_EQ(expected[page].footer, ResultOf(*p.Footer).substr(0, std::string(expected[page].footer).size()));

        // The note lines, each note a line of its own after its mark.
        EXPECT_EQ(expected[page].endnotes, NoteText(p.EndnoteLines));
        EXPECT_EQ(expected[page].footnotes, NoteText(p.FootnoteLines));
        // ...and painted there
        for (const char* notes : {expected[page].endnotes, expected[page].footnotes})
            for (size_t at = 0, bar; (bar = std::string(notes).find('|', at)) != std::string::npos; at = bar + 1)
                EXPECT_NE(std::string::npos, painted.find(std::string(notes).substr(at, bar - at))) << notes;

        // Footnotes end on the text area's bottom edge; endnotes follow the
        // text directly, above the footnotes, or start the page the text left.
        if (p.FootnoteLines.empty()) {
            ASSERT_FALSE(p.EndnoteLines.empty());
            EXPECT_TRUE(p.BodyLines.empty());
            EXPECT_LE(p.EndnoteLines.front()->Top, section.PageParams.TopMarginPx + p.EndnoteLines.front()->Height);
            continue;
        }
        const TLine& body = *p.BodyLines.back();
        const TLine& last = *p.FootnoteLines.back();
        const int32_t textBottom = section.PageParams.TopMarginPx + section.PageParams.TextHeightPx - p.FooterExtra;
        EXPECT_LE(last.Top + last.Height, textBottom);
        EXPECT_GT(last.Top + last.Height, textBottom - last.Height);
        if (!p.EndnoteLines.empty()) {
            EXPECT_EQ(body.Top + body.Height, p.EndnoteLines.front()->Top);
            EXPECT_LE(p.EndnoteLines.back()->Top + p.EndnoteLines.back()->Height, p.FootnoteLines.front()->Top);
        } else {
            EXPECT_GE(p.FootnoteLines.front()->Top, body.Top + body.Height);
        }
    }
    EXPECT_FALSE(CanUndo(D()));
    EXPECT_EQ(0, D().Modified);
}

TEST_F(OpenedDocumentPagesTest, PaintedTextIsTheRightCharactersInTheRightFaces) {
    const std::vector<PaintedRun> runs = testing_support::PaintedRuns(PaintPage(0));
    std::u16string all;
    for (const PaintedRun& r : runs) all += r.Text;
    // Each text as the reader must show it; every character in a face that has it.
    const std::u16string shown[] = {
        u"Cyrillic: Москва and in Greek: Αθήνα.",                      // bytes of code pages 1251 and 1253
        u"escapes: Киев and Θεσσαλονίκη, with Ω at the end.",          // Unicode escapes
        u"Symbol font: α β γ Δ π °±∞ as the instrument",               // a symbol font's own letters
        u"for (int i = 0; i < n; ++i) total += chain[i];",
    };
    for (const std::u16string& s : shown) EXPECT_NE(std::u16string::npos, all.find(s)) << Utf8(s) << "\n" << Utf8(all);
    for (const PaintedRun& r : runs) {
        ASSERT_TRUE(r.Font);
        for (char16_t ch : r.Text) EXPECT_TRUE(r.Font->HasGlyph(ch)) << "U+" << std::hex << int(ch) << " " << Utf8(r.Text);
    }
    // The code paragraph keeps its columns: a fixed-pitch face, every
    // character as wide as the next.
    bool sawCode = false;
    for (const PaintedRun& r : runs) {
        if (r.Text.find(u"chain[i]") == std::u16string::npos && r.Text.find(u"for (int") == std::u16string::npos) continue;
        sawCode = true;
        EXPECT_EQ(0, r.Font->Metrics().PitchAndFamily & platform::kTmVariablePitch) << r.Font->FaceName();
        for (int32_t a : r.Advances) EXPECT_EQ(r.Advances.front(), a);
    }
    EXPECT_TRUE(sawCode);
}

TEST_F(OpenedDocumentPagesTest, BothPicturesArePaintedOnTheFirstPageAtTheirSize) {
    struct Drawn {
        platform::Rect at;
        platform::ColorRef colour;
    };
    std::vector<Drawn> drawn;
    for (int32_t page = 0; page < int32_t(D().Pages.size()); ++page) {
        const platform::Metafile mf = PaintPage(page);
        for (const platform::MetafileRecord& r : mf.Records()) {
            if (r.kind != platform::MetafileRecord::kBitmap || !r.bitmap) continue;
            EXPECT_EQ(0, page) << "a picture on page " << page + 1;
            drawn.push_back({{r.v[0], r.v[1], r.v[2], r.v[3]}, r.bitmap->Pixel(r.bitmap->Width() / 2, r.bitmap->Height() / 2)});
        }
    }
    // inline: 640 x 320 twips; floating: one inch square (pixels at 96 per inch)
    ASSERT_EQ(2u, drawn.size());
    const struct {
        platform::ColorRef colour;
        int32_t width, height;
    } expected[] = {{0x00C800, 43, 21}, {0xFF0000, 96, 96}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].colour, drawn[i].colour);
        EXPECT_NEAR(expected[i].width, drawn[i].at.right - drawn[i].at.left, 1);
        EXPECT_NEAR(expected[i].height, drawn[i].at.bottom - drawn[i].at.top, 1);
    }
    // the inline one stands in its line, after the words before it
    EXPECT_GT(drawn[0].at.left, 96 + 50);
}

}  // namespace
