#include "foundation/graphics/SymbolFonts.h"

#include "platform/fonts/Font.h"
#include "platform/text/SymbolFontCodes.h"

bool IsMappedSymbolFace(std::string_view face) { return IsMappedSymbolFont(face); }

char32_t SymbolCodeToUnicode(std::string_view face, char16_t code) {
    const char32_t mapped = SymbolFontCharToUnicode(face, code);
    return mapped ? mapped : code;
}

std::u16string SymbolTextToUnicode(std::string_view face, std::u16string_view text) {
    if (!IsMappedSymbolFont(face)) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        const std::u16string mapped = SymbolFontCharText(face, c);
        if (mapped.empty()) out.push_back(c);
        else out += mapped;
    }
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
