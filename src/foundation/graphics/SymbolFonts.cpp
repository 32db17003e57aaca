#include "foundation/graphics/SymbolFonts.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/fonts/Font.h"

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

using TPair = std::pair<uint8_t, char16_t>;

// Symbol: the signs and Greek letters its codes stand for.
constexpr TPair kSymbol[] = {
    {0x22, u'\u2200'}, {0x24, u'\u2203'}, {0x27, u'\u220B'}, {0x2A, u'\u2217'}, {0x2D, u'\u2212'},
    {0x40, u'\u2245'}, {0x41, u'\u0391'}, {0x42, u'\u0392'}, {0x43, u'\u03A7'}, {0x44, u'\u0394'},
    {0x45, u'\u0395'}, {0x46, u'\u03A6'}, {0x47, u'\u0393'}, {0x48, u'\u0397'}, {0x49, u'\u0399'},
    {0x4B, u'\u039A'}, {0x4C, u'\u039B'}, {0x4D, u'\u039C'}, {0x4E, u'\u039D'}, {0x4F, u'\u039F'},
    {0x50, u'\u03A0'}, {0x51, u'\u0398'}, {0x52, u'\u03A1'}, {0x53, u'\u03A3'}, {0x54, u'\u03A4'},
    {0x55, u'\u03A5'}, {0x57, u'\u03A9'}, {0x58, u'\u039E'}, {0x59, u'\u03A8'}, {0x5A, u'\u0396'},
    {0x5C, u'\u2234'}, {0x5E, u'\u22A5'}, {0x61, u'\u03B1'}, {0x62, u'\u03B2'}, {0x63, u'\u03C7'},
    {0x64, u'\u03B4'}, {0x65, u'\u03B5'}, {0x66, u'\u03C6'}, {0x67, u'\u03B3'}, {0x68, u'\u03B7'},
    {0x69, u'\u03B9'}, {0x6B, u'\u03BA'}, {0x6C, u'\u03BB'}, {0x6D, u'\u03BC'}, {0x6E, u'\u03BD'},
    {0x6F, u'\u03BF'}, {0x70, u'\u03C0'}, {0x71, u'\u03B8'}, {0x72, u'\u03C1'}, {0x73, u'\u03C3'},
    {0x74, u'\u03C4'}, {0x75, u'\u03C5'}, {0x77, u'\u03C9'}, {0x78, u'\u03BE'}, {0x79, u'\u03C8'},
    {0x7A, u'\u03B6'}, {0x7E, u'\u223C'}, {0xA5, u'\u221E'}, {0xA7, u'\u2663'}, {0xA8, u'\u2666'},
    {0xA9, u'\u2665'}, {0xAA, u'\u2660'}, {0xAB, u'\u2194'}, {0xAC, u'\u2190'}, {0xAD, u'\u2191'},
    {0xAE, u'\u2192'}, {0xAF, u'\u2193'}, {0xB0, u'\u00B0'}, {0xB1, u'\u00B1'}, {0xB4, u'\u00D7'},
    {0xB5, u'\u221D'}, {0xB6, u'\u2202'}, {0xB7, u'\u2022'}, {0xB8, u'\u00F7'}, {0xB9, u'\u2260'},
    {0xBA, u'\u2261'}, {0xBB, u'\u2248'}, {0xBC, u'\u2026'}, {0xC4, u'\u2297'}, {0xC5, u'\u2295'},
    {0xC6, u'\u2205'}, {0xC7, u'\u2229'}, {0xC8, u'\u222A'}, {0xD0, u'\u2220'}, {0xD1, u'\u2207'},
    {0xD6, u'\u221A'}, {0xD7, u'\u22C5'}, {0xD8, u'\u00AC'}, {0xD9, u'\u2227'}, {0xDA, u'\u2228'},
    {0xDB, u'\u21D4'}, {0xDC, u'\u21D0'}, {0xDD, u'\u21D1'}, {0xDE, u'\u21D2'}, {0xDF, u'\u21D3'},
    {0xE0, u'\u25CA'}, {0xF2, u'\u222B'},
};

// Wingdings: the pictographs most used as bullets and marks.
constexpr TPair kWingdings[] = {
    {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'}, {0x6F, u'\u25A1'}, {0x70, u'\u25FB'},
    {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u2B27'}, {0x74, u'\u29EB'}, {0x75, u'\u25C6'},
    {0x76, u'\u2756'}, {0x77, u'\u2B25'}, {0x78, u'\u2327'}, {0x7D, u'\u275D'}, {0x7E, u'\u275E'},
    {0x80, u'\u24EA'}, {0x81, u'\u2460'}, {0x82, u'\u2461'}, {0x83, u'\u2462'}, {0x84, u'\u2463'},
    {0x85, u'\u2464'}, {0x86, u'\u2465'}, {0x87, u'\u2466'}, {0x88, u'\u2467'}, {0x89, u'\u2468'},
    {0x8A, u'\u2469'}, {0x9F, u'\u2022'}, {0xA0, u'\u25AA'}, {0xA1, u'\u25CB'}, {0xA2, u'\u2B55'},
    {0xA4, u'\u25C9'}, {0xA5, u'\u25CE'}, {0xA7, u'\u25AA'}, {0xA8, u'\u25FB'}, {0xAA, u'\u2726'},
    {0xAB, u'\u2605'}, {0xAC, u'\u2736'}, {0xAE, u'\u2739'}, {0xD8, u'\u27A2'}, {0xDF, u'\u2190'},
    {0xE0, u'\u2192'}, {0xE1, u'\u2191'}, {0xE2, u'\u2193'}, {0xE8, u'\u2794'}, {0xEF, u'\u21E6'},
    {0xF0, u'\u21E8'}, {0xFB, u'\u2718'}, {0xFC, u'\u2714'}, {0xFD, u'\u2612'}, {0xFE, u'\u2611'},
};

template <size_t N>
char16_t Look(const TPair (&table)[N], uint8_t code, char16_t fallback) {
    const auto it = std::lower_bound(std::begin(table), std::end(table), code,
                                     [](const TPair& p, uint8_t c) { return p.first < c; });
    return it != std::end(table) && it->first == code ? it->second : fallback;
}

}  // namespace

bool IsMappedSymbolFace(std::string_view face) {
    const std::string f = Lower(face);
    return f == "symbol" || f == "wingdings";
}

char16_t SymbolCodeToUnicode(std::string_view face, char16_t code) {
    const std::string f = Lower(face);
    uint32_t byte = code;
    if (byte >= 0xF000 && byte <= 0xF0FF) byte -= 0xF000;
    if (byte > 0xFF) return code;
    if (f == "symbol") return Look(kSymbol, uint8_t(byte), code);
    if (f == "wingdings") return Look(kWingdings, uint8_t(byte), code);
    return code;
}

std::u16string SymbolTextToUnicode(std::string_view face, std::u16string_view text) {
    std::u16string out(text);
    if (!IsMappedSymbolFace(face)) return out;
    for (char16_t& c : out) c = SymbolCodeToUnicode(face, c);
    return out;
}

const char* SymbolStandInFace() {
    static const char* face = [] {
        for (const char* name : {"OpenSymbol", "DejaVu Sans"}) {
            platform::LogicalFont lf;
            lf.FaceName = name;
            const auto font = platform::Font::Create(lf);
            if (font && font->FaceName() == name) return name;
        }
        return "DejaVu Sans";
    }();
    return face;
}
