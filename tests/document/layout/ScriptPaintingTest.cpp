// Text of other scripts, symbol fonts and faces that are not installed, as
// painted: a loaded document's lines are painted into a recording context
// and the recorded text is read back as the characters the glyphs show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/LinePainter.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParLayoutLink.h"
#include "foundation/graphics/Fonts.h"
#include "platform/gdi/Metafile.h"
#include "support/PaintedText.h"
#include "support/TestSupport.h"

namespace {

using PaintedText = testing_support::PaintedRun;

class ScriptPaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureManagers();
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallLineBreaker();
        doc_ = std::make_unique<TDoc>(true);
        const std::string rtf =
            testing_support::ReadFileBytes(testing_support::FixturePath("rtf/shown/scripts.rtf"));
        ASSERT_TRUE(testing_support::LoadFromMemory(*doc_, rtf));
        ASSERT_GE(doc_->ParCount(), 8);
        for (int32_t i = 0; i < doc_->ParCount(); ++i) BreakParagraphIntoLines(*doc_->Par(i), 0, 12000);
    }
    void TearDown() override {
        doc_.reset();
        SetParLineBreaker(previousBreaker_);
        CurrentFont = nullptr;
    }

    TLine& FirstLine(int32_t par) { return *(*doc_->Par(par)->Lines)[0]; }

    static TLinePaintView Plain() {
        TLinePaintView v;
        v.ShowMarks = false;
        v.FieldShading = 0;
        v.MarkMisspellings = false;
        return v;
    }

    // Paints the first line of a paragraph as for printing into a recording
    // context and reads back every text call.
    std::vector<PaintedText> Painted(int32_t par) {
        platform::Metafile mf;
        {
            platform::DeviceContext dc(mf, platform::Size{2000, 200});
            doc_->PushFlag(dfRenderForOutput);
            PaintLine(FirstLine(par), dc, 0, 0, TLineBand{10, 1800}, Plain());
            doc_->PopFlags(1);
        }
        return testing_support::PaintedRuns(mf);
    }
    std::u16string PaintedString(int32_t par) {
        std::u16string s;
        for (const PaintedText& t : Painted(par)) s += t.Text;
        return s;
    }

    std::unique_ptr<TDoc> doc_;
    TParLineBreaker previousBreaker_ = nullptr;
};

TEST_F(ScriptPaintingTest, TextOfOtherCodePagesPaintsAsItsOwnCharacters) {
    struct Case {
        int32_t par;
        std::u16string shown;
    };
    const Case cases[] = {
        {0, u"Cyrillic bytes: Русский and Greek bytes: Ελληνικά."},
        {1, u"Escapes inside Latin: Русский text Ελληνικά and alpha α end."},
        {2, u"Symbol font: αβγδπ ∀∈∞ done."},
        {7, u"ЯБЛОКО ЁЖ ΏΡΑ"},  // all capitals, made in each font's own code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paragraph " << c.par);
        EXPECT_EQ(PaintedString(c.par), c.shown);
        // and the face drawing them has every one of them
        for (const PaintedText& t : Painted(c.par))
            for (char16_t ch : t.Text) EXPECT_TRUE(t.Font->HasGlyph(ch)) << "U+" << std::hex << int(ch);
    }
}

TEST_F(ScriptPaintingTest, AMissingFaceFallsBackToAFaceOfItsKind) {
    // Every paragraph here is in a face that is not installed; the font
    // table says what kind of face each is.
    struct Case {
        int32_t par;
        bool fixedPitch;
        uint8_t family;
    };
    const Case cases[] = {
        {3, true, platform::kFamilyModern},   // a code face of the modern family
        {4, true, platform::kFamilyModern},   // only its pitch is known
        {5, false, platform::kFamilyRoman},   // a roman face: a serif stands in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paragraph " << c.par);
        const std::vector<PaintedText> painted = Painted(c.par);
        ASSERT_FALSE(painted.empty());
        std::vector<int32_t> advances;
        for (const PaintedText& t : painted) {
            ASSERT_TRUE(t.Font);
            const uint8_t bits = t.Font->Metrics().PitchAndFamily;
            EXPECT_EQ((bits & platform::kTmVariablePitch) == 0, c.fixedPitch) << t.Font->FaceName();
            EXPECT_EQ(int(bits & 0xF0), int(c.family)) << t.Font->FaceName();
            advances.insert(advances.end(), t.Advances.begin(), t.Advances.end());
        }
        // a code listing keeps its columns: every character as wide as the next
        if (c.fixedPitch) {
            for (int32_t a : advances) EXPECT_EQ(a, advances.front());
        }
    }
}

TEST_F(ScriptPaintingTest, ACharacterNoFaceHasShowsAMarkInItsPlace) {
    // "No glyph: " then two ideographs none of the installed faces has
    TLine& line = FirstLine(6);
    canvas_test::Canvas c(1200, 80);
    doc_->PushFlag(dfRenderForOutput);
    PaintLine(line, c.dc, 0, 0, TLineBand{10, 1100}, Plain());
    doc_->PopFlags(1);
    const int32_t height = LinePaintHeight(line);
    for (int32_t k : {10, 11}) {
        const int32_t a = 10 + LineDisplayX(line, k), b = 10 + LineDisplayX(line, k + 1);
        ASSERT_GT(b - a, 2) << "char " << k;
        EXPECT_TRUE(c.InkIn(a, b, 0, height)) << "char " << k;
    }
    // the space before them stays blank
    EXPECT_FALSE(c.InkIn(10 + LineDisplayX(line, 9) + 1, 10 + LineDisplayX(line, 10) - 1, 0, height));
}

}  // namespace
