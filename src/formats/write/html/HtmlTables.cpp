/*
 * Defines the constant HTML tables and the lookups that turn a colour, a character or an alignment
 * value into its HTML text.
 */
#include "formats/write/html/HtmlTables.h"

// The keys hold blue in the high byte and red in the low one, so red is 0x0000FF and navy
// 0x800000.
const THTML_Color HTML_Colors[HTML_ColorCount] = {
    {0x000000, "black"}, {0x008000, "green"},  {0xC0C0C0, "silver"}, {0x00FF00, "lime"},
    {0x808080, "gray"},  {0x008080, "olive"},  {0xFFFFFF, "white"},  {0x00FFFF, "yellow"},
    {0x000080, "maroon"}, {0x800000, "navy"},  {0x0000FF, "red"},    {0xFF0000, "blue"},
    {0x800080, "purple"}, {0x808000, "teal"},  {0xFF00FF, "fuchsia"}, {0xFFFF00, "aqua"},
};

// FindHtmlEntity stops at the first larger key, so an entry out of order would not be found. The
// keys from 0x84 to 0x94 are Windows-1252 codes of marks that, but for the ellipsis, also appear
// under their Unicode codes.
const THTML_ReservedChar HTML_ReservedChars[HTML_ReservedCharCount] = {
    {0x0022, "&quot;"},  {0x0026, "&amp;"},   {0x003C, "&lt;"},    {0x003E, "&gt;"},
    {0x0084, "&bdquo;"}, {0x0085, "&hellip;"}, {0x0091, "&lsquo;"}, {0x0092, "&rsquo;"},
    {0x0093, "&ldquo;"}, {0x0094, "&rdquo;"}, {0x00A0, "&nbsp;"},  {0x2018, "&lsquo;"},
    {0x2019, "&rsquo;"}, {0x201C, "&ldquo;"}, {0x201D, "&rdquo;"}, {0x201E, "&bdquo;"},
};

const char* const HTML_AlignNames[4] = {"left", "center", "right", "justify"};
const char* const HTML_PageBreakValues[2] = {"auto", "avoid"};
const char* const HTML_NotePrefixes[2] = {"foot", "end"};

std::string ColorToHTML(int32_t color) {
    const uint32_t value = uint32_t(color);
    // All 32 bits are compared, so 0xFF000000 does not match black and is written as "#000000".
    for (const THTML_Color& c : HTML_Colors)
        if (c.Color == value) return c.Name;
    static const char* digits = "0123456789abcdef";
    std::string s = "#";
    // Going up from the low byte puts red first: 0x00112233 gives "#332211".
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t byte = (value >> shift) & 0xFF;
        s += digits[byte >> 4];
        s += digits[byte & 15];
    }
    return s;
}

const char* FindHtmlEntity(char16_t c) {
    for (const THTML_ReservedChar& r : HTML_ReservedChars) {
        if (r.Char > c) break;
        if (r.Char == c) return r.Entity;
    }
    return nullptr;
}

const char* HtmlAlignName(int32_t alignment) {
    return alignment >= 0 && alignment <= 3 ? HTML_AlignNames[alignment] : HTML_AlignNames[0];
}
