// Text of other scripts, symbol fonts and faces that are not installed, as
// painted: a loaded document's lines are painted into a recording context
// and the recorded text is read back as the characters the glyphs show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "document/layout/LayoutState.h"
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
        // and the face drawing them (or one standing in) has every one of them
        for (const PaintedText& t : Painted(c.par))
            for (char16_t ch : t.Text) EXPECT_TRUE(t.Font->CanShow(ch)) << "U+" << std::hex << int(ch);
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
    // "No glyph: " then two Vai syllables none of the installed faces has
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

// Documents whose text the faces they name cannot draw: a Latin face
// holding other scripts (a DOCX), and text in double-byte code pages (an
// RTF with Shift-JIS and GBK runs).
class FallbackPaintingTest : public ::testing::Test {
protected:
    void TearDown() override {
        doc_.reset();
        SetParLineBreaker(previousBreaker_);
        CurrentFont = nullptr;
    }
    void Load(const std::string& fixture, int32_t format, int32_t width = 12000) {
        LoadBytes(testing_support::ReadFileBytes(testing_support::FixturePath(fixture)), format, width);
    }
    void LoadBytes(const std::string& bytes, int32_t format, int32_t width = 12000) {
        testing_support::EnsureManagers();
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallLineBreaker();
        doc_ = std::make_unique<TDoc>(true);
        ASSERT_TRUE(testing_support::LoadFromMemory(*doc_, bytes, format));
        for (int32_t i = 0; i < doc_->ParCount(); ++i) BreakParagraphIntoLines(*doc_->Par(i), 0, width);
    }
    TLine& Line(int32_t par, size_t index = 0) { return *(*doc_->Par(par)->Lines)[index]; }
    std::vector<PaintedText> Painted(TLine& line) {
        platform::Metafile mf;
        {
            platform::DeviceContext dc(mf, platform::Size{2000, 200});
            doc_->PushFlag(dfRenderForOutput);
            TLinePaintView v;
            v.ShowMarks = false;
            v.FieldShading = 0;
            v.MarkMisspellings = false;
            PaintLine(line, dc, 0, 0, TLineBand{10, 1800}, v);
            doc_->PopFlags(1);
        }
        return testing_support::PaintedRuns(mf);
    }
    static std::u16string Text(const std::vector<PaintedText>& runs) {
        std::u16string s;
        for (const PaintedText& t : runs) s += t.Text;
        return s;
    }

    std::unique_ptr<TDoc> doc_;
    TParLineBreaker previousBreaker_ = nullptr;
};

TEST_F(FallbackPaintingTest, ALatinFaceHoldingOtherScriptsDrawsThemFromFacesThatHaveThem) {
    Load("docx/shown/fallback-faces.docx", 2);
    ASSERT_GE(doc_->ParCount(), 6);
    const std::u16string shown[] = {
        u"Contents in a Latin face", u"Русский текст", u"Ελληνικά γράμματα", u"日本語のテキスト", u"中文目录",
        u"Chapter 1 Глава Κεφάλαιο 第一章 目录",
    };
    const TLine& latin = Line(0);
    for (int32_t par = 0; par < 6; ++par) {
        SCOPED_TRACE(testing::Message() << "paragraph " << par);
        const std::vector<PaintedText> runs = Painted(Line(par));
        EXPECT_EQ(Text(runs), shown[par]);
        for (const PaintedText& t : runs) {
            ASSERT_TRUE(t.Font);
            // Cambria is drawn in its metric twin, which has Latin letters only
            EXPECT_EQ(t.Font->FaceName(), "Caladea");
            for (size_t i = 0; i < t.Text.size(); ++i) {
                const char16_t ch = t.Text[i];
                const platform::Font::GlyphChoice c = t.Font->ChooseGlyph(ch);
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(ch));
                // no missing-glyph box: an installed face has every one
                EXPECT_NE(c.Glyph, 0u);
                ASSERT_TRUE(c.Face);
                EXPECT_EQ(c.Face == t.Font.get(), ch < 0x250);
                // the layout gave each the width of the glyph drawn: the
                // ideographs take a full em, not the box's width
                if (ch >= 0x3000) {
                    EXPECT_LE(std::abs(t.Advances[i] - t.Font->PixelSize()), 1);
                }
            }
        }
        // a few glyphs from a face standing in leave the line as high as
        // the face the text asks for makes it
        EXPECT_EQ(Line(par).Ascent, latin.Ascent);
        EXPECT_EQ(Line(par).Descent, latin.Descent);
    }
}

TEST_F(FallbackPaintingTest, DoubleByteTextIsMeasuredAndDrawnCharacterByCharacter) {
    Load("codepages/double-byte.rtf", 0);
    ASSERT_GE(doc_->ParCount(), 3);
    EXPECT_EQ(Text(Painted(Line(0))), u"Japanese: 日本語ソ ｱ end.");
    EXPECT_EQ(Text(Painted(Line(1))), u"Chinese: 中文字体 end.");
    // in the line, the lead byte takes the character's width and the trail
    // none: the caret before and after the trail stands at one place
    TLine& jp = Line(0);
    const int32_t lead = 10;  // "Japanese: " then the first pair
    const int32_t em = LineDisplayX(jp, lead + 1) - LineDisplayX(jp, lead);
    EXPECT_GT(em, LineDisplayX(jp, 1) - LineDisplayX(jp, 0));
    EXPECT_EQ(LineDisplayX(jp, lead + 2), LineDisplayX(jp, lead + 1));
}

TEST_F(FallbackPaintingTest, LinesOfDoubleByteTextNeverEndBetweenTheTwoBytesOfACharacter) {
    Load("codepages/double-byte.rtf", 0, 2000);
    TPar& par = *doc_->Par(2);
    ASSERT_GT(par.Lines->size(), 2u);
    const std::string_view text(reinterpret_cast<const char*>(par.Text.Data), size_t(par.Text.Size));
    std::u16string painted;
    for (size_t i = 0; i < par.Lines->size(); ++i) {
        TLine& line = Line(2, i);
        EXPECT_FALSE(IsTrailByteAt(text, size_t(line.Start), 932)) << "line " << i;
        painted += Text(Painted(line));
    }
    std::u16string sentences;
    for (int i = 0; i < 6; ++i) sentences += u"日本語の文章を書きます。";
    EXPECT_EQ(painted, sentences);
}

TEST_F(FallbackPaintingTest, TextInAMissingSymbolFaceStandsAsHighAsTextOfItsKind) {
    // Greek letters and a sign typed in the Symbol face, then the same
    // codes in the two faces a missing face of signs may be measured in
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fprq2 Liberation Serif;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}"
        "{\\f2\\fswiss\\fprq2 Liberation Sans;}}"
        "\\pard\\plain\\f1\\fs24 abgd\"\\par\\pard\\plain\\f0\\fs24 abgd\"\\par"
        "\\pard\\plain\\f2\\fs24 abgd\"\\par}";
    LoadBytes(rtf, 0);
    const std::vector<PaintedText> runs = Painted(Line(0));
    EXPECT_EQ(Text(runs), u"αβγδ∀");
    ASSERT_FALSE(runs.empty());
    // the face of its kind (the font table the program saw first tells
    // which), never the face that draws the sign the text faces lack
    const std::string face = runs[0].Font->FaceName();
    ASSERT_TRUE(face == "Liberation Serif" || face == "Liberation Sans") << face;
    const TLine& kind = Line(face == "Liberation Serif" ? 1 : 2);
    EXPECT_EQ(Line(0).Ascent, kind.Ascent);
    EXPECT_EQ(Line(0).Descent, kind.Descent);
}

}  // namespace
