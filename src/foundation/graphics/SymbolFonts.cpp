#include "foundation/graphics/SymbolFonts.h"

#include "platform/fonts/Font.h"
#include "platform/text/SymbolFontCodes.h"

bool IsMappedSymbolFace(std::string_view face) { return IsMappedSymbolFont(face); }

char16_t SymbolCodeToUnicode(std::string_view face, char16_t code) {
    const char16_t mapped = SymbolFontCharToUnicode(face, code);
    return mapped ? mapped : code;
}

std::u16string SymbolTextToUnicode(std::string_view face, std::u16string_view text) {
    std::u16string out(text);
    if (!IsMappedSymbolFont(face)) return out;
    for (char16_t& c : out) c = SymbolCodeToUnicode(face, c);
    return out;
}

const char* SymbolStandInFace() {
    static const char* face = [] {
        for (const char* name : SymbolStandInFaces) {
            platform::LogicalFont lf;
            lf.FaceName = name;
            const auto font = platform::Font::Create(lf);
            if (font && font->FaceName() == name) return name;
        }
        return SymbolStandInFaces[1];
    }();
    return face;
}
