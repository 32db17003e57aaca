#pragma once
// Constant tables shared by every writer that produces HTML or XHTML: the
// named colours with the colour-to-text conversion, the reserved
// characters with their entities, the CSS alignment names, the page-break
// values and the two note-name prefixes.
#include <cstdint>
#include <string>

struct THTML_Color {
    uint32_t Color;    // 0x00BBGGRR
    const char* Name;
};
inline constexpr int HTML_ColorCount = 16;
extern const THTML_Color HTML_Colors[HTML_ColorCount];

struct THTML_ReservedChar {
    char16_t Char;
    const char* Entity;
};
// In increasing order of the character.
inline constexpr int HTML_ReservedCharCount = 16;
extern const THTML_ReservedChar HTML_ReservedChars[HTML_ReservedCharCount];

// By paragraph alignment 0 left, 1 centre, 2 right, 3 justified.
extern const char* const HTML_AlignNames[4];
// Page-break values: 0 "auto", 1 "avoid".
extern const char* const HTML_PageBreakValues[2];
// By note kind: 0 footnote, 1 endnote ("_footnote1", "_endnoteref2").
extern const char* const HTML_NotePrefixes[2];

// A named colour when the whole value matches one, else "#rrggbb" from the
// three low bytes (the automatic colour included).
std::string ColorToHTML(int32_t color);

// The named entity of a character ("&ldquo;"), or nullptr. Only pages use
// the names beyond the four XML knows; chapters read without a DTD write
// those characters as themselves.
const char* FindHtmlEntity(char16_t c);
// The alignment name, "left" for values out of range.
const char* HtmlAlignName(int32_t alignment);
