#pragma once
// Device fonts made from a logical-font record: the face the system really
// uses, its text metrics and advance widths at an integer pixel height, its
// kerning pairs and its raw sfnt tables.
//
// Metrics and widths are read with FreeType from the very file that paints
// (platform/fonts/FontNative.h hands the painting code the same face at the
// same pixel size). An advance width is the glyph's design advance scaled to
// the pixel size and rounded to a whole pixel; our hinting leaves the x
// direction alone, so that is also what the painted glyph advances, and the
// painter places every glyph at these widths anyway. Everything is cached
// per face and size: the line breaker asks constantly. All of this runs on
// the user-interface thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Character sets of a logical font (the byte values files and settings use).
enum : uint8_t {
    kAnsiCharset = 0, kDefaultCharset = 1, kSymbolCharset = 2, kMacCharset = 77,
    kShiftJisCharset = 128, kHangulCharset = 129, kJohabCharset = 130,
    kGb2312Charset = 134, kBig5Charset = 136, kGreekCharset = 161,
    kTurkishCharset = 162, kVietnameseCharset = 163, kHebrewCharset = 177,
    kArabicCharset = 178, kBalticCharset = 186, kRussianCharset = 204,
    kThaiCharset = 222, kEastEuropeCharset = 238, kOemCharset = 255,
};

// Pitch and family byte: low 2 bits pitch, bits 4-7 family.
enum : uint8_t {
    kDefaultPitch = 0, kFixedPitch = 1, kVariablePitch = 2,
    kFamilyDontCare = 0x00, kFamilyRoman = 0x10, kFamilySwiss = 0x20,
    kFamilyModern = 0x30, kFamilyScript = 0x40, kFamilyDecorative = 0x50,
};

// Pitch bits of a text-metrics record (set = the property holds).
enum : uint8_t { kTmVariablePitch = 0x01, kTmVector = 0x02, kTmTrueType = 0x04, kTmDevice = 0x08 };

// The logical-font record.
struct LogicalFont {
    // < 0: character (em) height in pixels; > 0: cell height (ascent +
    // descent) in pixels; 0: a default 16-pixel em.
    int32_t Height = 0;
    // Average character width in pixels; 0 keeps the face's own proportions,
    // anything else stretches the glyphs horizontally to reach it.
    int32_t Width = 0;
    int32_t Escapement = 0;
    int32_t Orientation = 0;
    int32_t Weight = 400;        // 400 normal, 700 bold; 0 = 400
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = kDefaultCharset;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    std::string FaceName;        // UTF-8, at most 31 characters are used
};

// The text-metrics record, in pixels.
struct TextMetrics {
    int32_t Height = 0;          // Ascent + Descent
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0; // Height - em
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Weight = 400;
    int32_t Overhang = 0;
    int32_t DigitizedAspectX = 96;
    int32_t DigitizedAspectY = 96;
    uint8_t FirstChar = 32;
    uint8_t LastChar = 255;
    uint8_t DefaultChar = 31;
    uint8_t BreakChar = 32;
    uint8_t Italic = 0;
    uint8_t Underlined = 0;
    uint8_t StruckOut = 0;
    uint8_t PitchAndFamily = 0;  // kTm* bits and the family in bits 4-7
    uint8_t CharSet = 0;
};

// One kerning pair as the system hands it out: 8 bytes, characters as byte
// codes of the font's character set, amount in pixels.
struct KerningPair {
    uint16_t First = 0;
    uint16_t Second = 0;
    int32_t Amount = 0;
};
static_assert(sizeof(KerningPair) == 8, "kerning pairs are stored as 8-byte records");

class FontFace; // the opened face file, shared by every size (Font.cpp)

// A device font. Made once per request and shared (`FontHandle`); all its
// answers are computed when it is made or on first need and then cached.
class Font {
public:
    // Never fails: a face that is not installed is replaced by its
    // metric-compatible face or by the configured fallback, as the system
    // would. The result is shared with earlier equal requests.
    static std::shared_ptr<const Font> Create(const LogicalFont& request);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const LogicalFont& Request() const { return request_; }
    // The family actually used (what the device reports as its text face).
    const std::string& FaceName() const { return faceName_; }
    const TextMetrics& Metrics() const { return metrics_; }
    int32_t PixelSize() const { return ppem_; }       // em height in pixels
    double HorizontalScale() const { return xScale_; } // from LogicalFont::Width
    bool SimulatedBold() const { return fakeBold_; }
    bool SimulatedItalic() const { return fakeItalic_; }
    // The file behind the face and its index inside a collection.
    const std::string& FilePath() const;
    int FaceIndex() const;
    // The code page the font's 8-bit codes are read in (0: symbol, bytes map
    // to the font's symbol area).
    uint16_t CodePage() const { return codePage_; }

    // Advance widths of byte codes first..last (in the font's character
    // set) into out[0..last-first]; codes the character set lacks get the
    // width of the face's default glyph. False when first > last.
    bool CharWidths(uint8_t first, uint8_t last, int32_t* out) const;
    // Advance width of one Unicode character (0 for a face without glyphs).
    int32_t CharWidth(char32_t ch) const;
    // Sum of the widths of 8-bit text.
    int32_t TextWidth(std::string_view bytes) const;
    // Whether this font's own face has a glyph for the character.
    bool HasGlyph(char32_t ch) const;
    // The glyph index painting uses for a Unicode character / a byte code,
    // in this font's own face (0 when it lacks one).
    uint32_t GlyphIndex(char32_t ch) const;
    uint32_t GlyphIndexForByte(uint8_t code) const;

    // The face that draws a character and its glyph there: this font when
    // its face has the character, else the best installed face that has
    // it, at the same size and style (fontconfig's fallback list for the
    // family and the character's script, chosen once per Unicode block);
    // this font with glyph 0 when no installed face has it. Widths measure
    // what is drawn; the font's metrics and so the line's height stay its
    // own.
    struct GlyphChoice {
        const Font* Face = nullptr;
        uint32_t Glyph = 0;
    };
    GlyphChoice ChooseGlyph(char32_t ch) const;
    GlyphChoice ChooseGlyphForByte(uint8_t code) const;
    // Whether this font or a fallback face draws the character.
    bool CanShow(char32_t ch) const { return ChooseGlyph(ch).Glyph != 0; }
    // Advance width of a glyph of this font's own face.
    int32_t GlyphAdvance(uint32_t glyph) const { return Advance(glyph); }
    // The Unicode character a byte code stands for in this font.
    char32_t ByteToChar(uint8_t code) const;

    // The face's kerning pairs between byte codes of its character set, in
    // pixels, grouped by first character and ascending by second within a
    // group; pairs that round to 0 pixels are left out.
    const std::vector<KerningPair>& KerningPairs() const;
    // Kerning between two Unicode characters, in pixels.
    int32_t KernAmount(char32_t first, char32_t second) const;

    // A raw sfnt table by tag ('cmap' = 0x636D6170); tag 0 gives the whole
    // file. Empty when the face has no such table.
    std::string FontData(uint32_t tag) const;

    // Internal (Font.cpp).
    struct Init;
    explicit Font(const Init& init);
    // Internal: what painting keeps of the font (FontNative.cpp).
    struct PaintCache;
    PaintCache& Painting() const;

private:
    LogicalFont request_;
    std::string faceName_;
    TextMetrics metrics_;
    int32_t ppem_ = 16;
    int32_t xppem_ = 16;
    double xScale_ = 1.0;
    bool fakeBold_ = false;
    bool fakeItalic_ = false;
    // A symbol face this system lacks, drawn by a stand-in through the table
    // of what the symbol codes mean.
    bool symbolStandIn_ = false;
    uint16_t codePage_ = 1252;
    std::shared_ptr<FontFace> face_;
    std::vector<int32_t> ansiWidths_;            // 256
    std::vector<uint32_t> ansiGlyphs_;           // 256
    // Made to stand in for a few characters of another font: it does not
    // look further itself.
    bool fallback_ = false;
    // Fallback fonts by Unicode block, best first, made on first need.
    mutable std::vector<std::pair<int32_t, std::vector<std::shared_ptr<const Font>>>> fallbacks_;
    const std::vector<std::shared_ptr<const Font>>& FallbacksFor(char32_t ch) const;
    // characters no face of their block's list has, looked up one by one
    mutable std::vector<std::pair<char32_t, std::shared_ptr<const Font>>> oddFallbacks_;
    // 256 when some byte is drawn by another face: the face and glyph of each
    std::vector<GlyphChoice> ansiChoices_;
    mutable std::vector<KerningPair> kerning_;
    mutable bool kerningRead_ = false;
    mutable std::shared_ptr<PaintCache> painting_;
    int32_t Advance(uint32_t glyph) const;
    int32_t ScaleX(int64_t units) const;
    static std::shared_ptr<const Font> Make(const LogicalFont& request, const std::string& key, bool fallback,
                                            int32_t xppem);
    std::shared_ptr<const Font> MakeFallback(const std::string& family) const;
};

using FontHandle = std::shared_ptr<const Font>;

// Builds a big-endian table tag from its four letters ("kern").
constexpr uint32_t FontTableTag(const char (&t)[5]) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// ---- Installed fonts -------------------------------------------------------

struct FontFamilyInfo {
    std::string Name;            // UTF-8 family name
    std::vector<uint8_t> CharSets; // the character sets the family covers, main one first
    uint8_t PitchAndFamily = 0;  // kTm* bits (kTmVector for outline faces) and the family
};

// Installed families (and private font files), one entry per family name,
// in the order fontconfig lists them.
std::vector<FontFamilyInfo> EnumerateFontFamilies();

// Every installed font file (outline faces, private files included), sorted.
std::vector<std::string> InstalledFontFiles();

// The metric-compatible installed face standing in for a common face that is
// not installed ("Times New Roman" -> "Liberation Serif"); empty when the
// face is installed or has no such stand-in.
std::string MetricCompatibleFace(std::string_view face);
// Whether a family of that name (case-insensitive) is installed.
bool IsFontFamilyInstalled(std::string_view face);

// The characters of the basic plane that the font's face file covers, as
// the system's font catalogue reads them from the file (every cmap format,
// not only the common one), ascending. False when the file cannot be read.
bool FontCoveredChars(const Font& font, std::vector<uint16_t>& codes);

// Private font files visible only to this process. Adding returns false
// when the file cannot be read as a font; both clear the caches of Create.
bool AddPrivateFontFile(const std::string& path);
bool RemovePrivateFontFile(const std::string& path);

// Drops every cached face and size (after the installed fonts changed).
void ClearFontCaches();
// Asks the font catalogue whether fonts were installed or removed since it
// was read (it looks at most every few seconds); when so it is read again,
// the private font files kept, the caches dropped, and the answer is true.
bool BringInstalledFontsUpToDate();
// Grows whenever the installed or private fonts or the caches change.
uint32_t FontGeneration();

} // namespace platform
