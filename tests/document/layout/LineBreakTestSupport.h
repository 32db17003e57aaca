#pragma once
// A document with the real font manager and the line breaker installed,
// paragraphs built from text and tags, and the font widths the expected
// breaks are worked out from.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Doc.h"
#include "document/model/ParLayoutLink.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/text/Units.h"

namespace layout_test {

// Builds a paragraph's tagged buffer piece by piece.
class ParBuilder {
public:
    explicit ParBuilder(TPar& par) : par_(par) { par_.Content.Clear(); }
    ParBuilder& Text(std::string_view text) {
        par_.Content.Append(text.data(), int32_t(text.size()));
        return *this;
    }
    ParBuilder& Attr(int kind, int32_t value) {
        AppendParagraphTag(par_.Content, uint8_t(kind), value);
        return *this;
    }
    ParBuilder& Special(uint8_t code) {
        AppendParagraphTag(par_.Content, tkSpecialChar, code);
        return *this;
    }
    ParBuilder& Tab() { return Special(scTab); }
    // Closes the paragraph with its mark and rebuilds the plain buffer.
    void End() {
        Special(scParagraphEnd);
        BuildPlainText(par_.Content, par_.Text);
        par_.Invalidate();
    }

private:
    TPar& par_;
};

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedDefault_ = DefaultCharFormat;
        fonts_ = std::make_unique<TFontManager>();
        FontManager = fonts_.get();
        serif_ = fonts_->FontIndex("Liberation Serif", 0, false);
        sans_ = fonts_->FontIndex("Liberation Sans", 0, false);
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallLineBreaker();
        doc_ = std::make_unique<TDoc>(true);
    }
    void TearDown() override {
        doc_.reset();
        SetParLineBreaker(previousBreaker_);
        CurrentFont = nullptr;
        CurrentKerningPairs = nullptr;
        FontManager = nullptr;
        fonts_.reset();
        DefaultCharFormat = savedDefault_;
    }

    TDoc& doc() { return *doc_; }
    // A main-story paragraph starting in `font` at `halfPoints`.
    TPar& NewPar(ParBuilder*& builder, int32_t font, int32_t halfPoints) {
        TPar& par = doc_->AppendParagraph(stMain);
        builders_.push_back(std::make_unique<ParBuilder>(par));
        builder = builders_.back().get();
        builder->Attr(caFont, font).Attr(caSize, halfPoints);
        return par;
    }
    void Break(TPar& par, int32_t widthTwips) { BreakParagraphIntoLines(par, 0, widthTwips); }
    TLine& Line(TPar& par, size_t i) { return *(*par.Lines)[i]; }
    // The right limit in measure units for a width in twips.
    int32_t Avail(int32_t twips) { return ToMeasureScale(doc_->TwipsToBasePixels(twips)); }

    // The widths the layout measures with: the font eight times the size.
    std::array<int32_t, 256> Widths(int32_t font, int32_t halfPoints) {
        TCharFormat f = DefaultCharFormat;
        f[caFont] = font;
        f[caSize] = halfPoints * 8;
        fonts_->SelectFont(f, doc_->FontHeightForSize(halfPoints * 8), nullptr);
        std::array<int32_t, 256> w{};
        for (int i = 0; i < 256; ++i) w[size_t(i)] = CurrentFont->Widths[i];
        return w;
    }
    int32_t TextWidth(const std::array<int32_t, 256>& w, std::string_view s) {
        int32_t x = 0;
        for (char c : s) x += w[uint8_t(c)];
        return x;
    }

    std::unique_ptr<TFontManager> fonts_;
    std::unique_ptr<TDoc> doc_;
    std::vector<std::unique_ptr<ParBuilder>> builders_;
    int32_t serif_ = -1;
    int32_t sans_ = -1;
    TParLineBreaker previousBreaker_ = nullptr;
    TCharFormat savedDefault_{};
};

// Greedy breaks of plain prose as the rules give them: a line takes
// characters while they fit; blanks may hang past the margin; a character
// that does not fit ends the line after the last space or hyphen, or just
// before itself when there is none; a line takes at least one character.
// Returns the start of every line.
inline std::vector<int32_t> ModelBreaks(std::string_view text, const std::array<int32_t, 256>& w, int32_t avail,
                                        int32_t startX = 0) {
    std::vector<int32_t> starts;
    const int32_t n = int32_t(text.size());
    int32_t i = 0;
    while (i < n) {
        starts.push_back(i);
        int32_t x = startX, j = i, lastBreak = -1;
        bool blanksOver = false;
        for (; j < n; ++j) {
            const auto c = uint8_t(text[size_t(j)]);
            const bool fits = x + w[c] <= avail;
            if (!fits) {
                if (c == ' ') {
                    blanksOver = true;
                } else if (j > i || blanksOver) {
                    break;
                }
            }
            x += w[c];
            if (c == ' ' || c == '-') lastBreak = j + 1;
        }
        if (j >= n) break;
        i = lastBreak > i ? lastBreak : j;
    }
    return starts;
}

inline const char* kProse =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot to see "
    "the second buoy. Most of the passengers stayed below with their coffee and newspapers; a few stood at "
    "the rail and watched the town shrink into a row of pale houses under the hill. Somewhere near the "
    "stern a child was counting gulls aloud, losing track at eleven and starting again, well-pleased each time.";

}  // namespace layout_test
