#pragma once
// Builders for the selection and text-access tests: paragraphs made of
// text runs and tags, and a font table with a font under two character
// sets and a symbol font.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "document/model/Doc.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"

namespace text_test {

struct Piece {
    std::string Text;  // a text run, or empty for a tag
    int32_t Kind = -1;
    int32_t Value = 0;
};
inline Piece T(std::string text) { return Piece{std::move(text)}; }
inline Piece Tag(int32_t kind, int32_t value) { return Piece{std::string(), kind, value}; }
inline Piece Special(int32_t code) { return Tag(tkSpecialChar, code); }
inline Piece Uni(char16_t c) { return Tag(tkUnicodeChar, c); }

// The pieces, then a paragraph mark.
inline void Build(TPar& par, std::initializer_list<Piece> pieces) {
    par.Content.Clear();
    for (const Piece& p : pieces) {
        if (p.Kind < 0)
            par.Content.Append(p.Text.data(), int32_t(p.Text.size()));
        else
            AppendParagraphTag(par.Content, uint8_t(p.Kind), p.Value);
    }
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// Font 0 and 1 are one font (ANSI and Central European character sets),
// 2 another ANSI font, 3 a symbol font.
class Fonts : public TFontTableView {
public:
    int32_t FontIdOf(int32_t index) const override { return index <= 1 ? 0 : index; }
    int32_t CharsetOf(int32_t index) const override { return index == 1 ? 238 : index == 3 ? SymbolCharset : 0; }
};

class FontScope {
public:
    FontScope() : previous_(SetFontTableView(&fonts_)) {}
    ~FontScope() { SetFontTableView(previous_); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    Fonts fonts_;
    const TFontTableView* previous_;
};

}  // namespace text_test
