#pragma once
// The working state the line breaker, the painter and the font manager use
// in turn (the layout is single-threaded): the character format being
// applied while a paragraph's tags are walked, the metrics of the last
// display font, and the table of start formats that lines refer to.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/styles/Formats.h"

class TDoc;
class TDocObject;
class TField;
class TPar;

// The format being applied (sizes and kerning thresholds in measure scale
// while lines are broken).
inline TCharFormat& CurrentFormat = LineLayoutCharFormat;
// Ascent and descent of the full-size font of the last SelectDisplayFont.
extern int32_t CurrentAscent;
extern int32_t CurrentDescent;

struct TLayoutWorkState {
    // Measuring a line again at the display zoom: every character fits.
    bool MeasuringAtDisplayZoom = false;
};
extern TLayoutWorkState LayoutWorkState;

// Flags of SelectDisplayFont.
enum : int {
    sdfZoomed = 1,       // zoomed height, else the base height
    sdfKerning = 2,      // make the font's kerning pairs current
    sdfVertPos = 4,      // make the superscript/subscript font
    sdfSmallCaps = 8,    // small caps use the reduced size
    sdfSelectInDC = 16,  // the font goes into the target DC (kerning read there)
};
// Makes the font of a character format current for measuring and drawing.
void SelectDisplayFont(TDoc& doc, const TCharFormat& format, int flags);

// What FontUsesWideText gives as the code page of text in the Symbol face
// where that face is not installed: its codes are read as the characters
// they stand for. Not a real code page number.
constexpr int32_t kSymbolFacePage = -42;
// Whether text in this font-table entry is measured and drawn character by
// character in UTF-16: true for every character set but the symbol and the
// Western one, and for the Symbol face where it is not installed.
// codePage receives the page its bytes are read in (1252 when
// false). Measuring and painting both ask here, so a character is drawn
// with the glyph it was measured with.
bool FontUsesWideText(int32_t fontIndex, int32_t& codePage);
// The bytes of a run in that code page, one UTF-16 unit per byte (a byte
// the page has no character for gives U+FFFD).
std::u16string WideTextOfBytes(std::string_view bytes, int32_t codePage);
// Whether text of that code page holds characters of two bytes.
bool IsDoubleByteCodePage(int32_t codePage);
// The character a lead and a trail byte of such a page make (U+FFFD when
// they make none; every such page stays in the basic plane).
char16_t DoubleByteChar(uint8_t lead, uint8_t trail, int32_t codePage);
// Whether byte i of text in such a page is the trail byte of the character
// before it; the text begins on a character's first byte.
bool IsTrailByteAt(std::string_view chars, size_t i, int32_t codePage);
// Whether `offset` of paragraph `par` falls between the lead and the trail
// byte of a double-byte character: the caret, a click and a deletion never
// stop there, so the pair stays one character.
bool InsideDoubleByteChar(const TDoc& doc, int32_t par, int32_t offset);
// The code page whose letters capitals are made in for text FontUsesWideText
// answered for: its own single-byte page, else 0 (the Western rules).
int32_t CaseCodePage(bool wide, int32_t codePage);

// Horizontal and vertical measure scale: eighths, or the zoom percentage
// while the document measures at display zoom.
int32_t ToMeasureScaleX(const TDoc& doc, int32_t v);
int32_t ToMeasureScaleY(const TDoc& doc, int32_t v);
int32_t FromMeasureScaleX(const TDoc& doc, int32_t v);
int32_t FromMeasureScaleY(const TDoc& doc, int32_t v);

// Start formats of lines. Lines name the format in effect at their first
// byte by an index into one table of distinct records, so that painting
// and the display-zoom pass start from the same format the breaker had.
// Records are interned by all 92 bytes; the table only grows.
int32_t FormatTableIndex(const TCharFormat& format);
// The record with size and kerning threshold back in half-points.
void FormatTableRecord(int32_t index, TCharFormat& format);
int32_t FormatTableCount();

// The object a picture or OLE tag names: the tag's value is the object's
// 1-based place in the object list of the paragraph's document; nullptr
// when no object is there.
TDocObject* DocumentObjectOfTag(const TPar& par, uint8_t kind, int32_t value);

// What the layout needs of embedded objects and notes; the units that own
// them install these. Objects are found in the document's object list
// unless a unit installs its own lookup; until the others are installed a
// note mark shows as "?" and a SYMBOL field keeps the surrounding font.
struct TLineLayoutLinks {
    // The object a picture or OLE tag names (kind 28 or 29), or nullptr.
    TDocObject* (*ObjectOfTag)(const TPar& par, uint8_t kind, int32_t value) = DocumentObjectOfTag;
    // The mark text of the note whose mark tag starts at `offset` of the
    // paragraph's tagged buffer; false when none is found.
    bool (*NoteMarkText)(const TPar& par, int32_t offset, std::string& text) = nullptr;
    // For a field-end value: the note-reference field it closes (nullptr
    // when it is none) and whether its note is an endnote.
    TField* (*NoteReferenceOf)(const TPar& par, int32_t value, bool& endnote) = nullptr;
    // For a field-start value: the font a SYMBOL field names for its
    // character; false when the field is none or names no font.
    bool (*SymbolFieldFont)(const TPar& par, int32_t value, std::string& fontName) = nullptr;
};
void SetLineLayoutLinks(const TLineLayoutLinks& links);
const TLineLayoutLinks& GetLineLayoutLinks();
