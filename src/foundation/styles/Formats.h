#pragma once
// Character and paragraph format vectors. A format is a fixed array of
// signed 32-bit attributes; the index of a character attribute is also the
// kind byte of the paragraph tag that sets it. NotSet (0x80000000) in any
// attribute means "not set" in a style or a format request and "mixed" in
// the common format of several runs or paragraphs.
#include <cstddef>
#include <cstdint>

inline constexpr int32_t NotSet = INT32_MIN;  // 0x80000000

enum TCharAttribute : int32_t {
    caFont = 0,          // index into the font manager's font table
    caSize,              // half-points
    caBold,
    caItalic,
    caStrike,
    caDoubleStrike,
    caUnderline,         // underline kind (Word underline codes)
    caUnderlineColor,    // RGB; 0xFF000000 automatic
    caCharStyle,         // style index; -1 none
    caSmallCaps,
    caAllCaps,
    caShadow,
    caOutline,
    caEmboss,
    caEngrave,
    caColor,             // RGB; 0xFF000000 automatic
    caHighlight,         // RGB; 0xFF000000 none
    caVertPos,           // 0 normal, 1 superscript, 2 subscript
    caCharScale,         // percent
    caSpacing,           // twips between characters; negative condenses
    caPosition,          // baseline shift in points; positive raises
    caKerning,           // kerning from this size on (half-points); 0 none
    caLanguage,          // LCID; 1024 = do not check spelling
};
inline constexpr int CharAttributeCount = 23;

enum TParAttribute : int32_t {
    paFirstIndent = 0,       // twips, relative to the left indent
    paLeftIndent,            // twips
    paLineSpacing,           // twips, or 240ths of single with the flag below
    paLineSpacingMultiple,
    paRightIndent,           // twips
    paAlignment,             // 0 left, 1 centre, 2 right, 3 justified
    paKeepWithNext,
    paKeepLines,
    paPageBreakBefore,
    paWidowControl,
    paNoHyphenation,
    paSpaceBefore,           // twips; -20 automatic
    paSpaceAfter,            // twips; -20 automatic
    paStyle,                 // style index
    paOutlineLevel,          // 0..8; 9 body text
    paTabTable,              // interned tab table; -1 none
    paList,                  // list definition; 0 none
    paListLevel,             // 0..8
    paInTable,
};
inline constexpr int ParAttributeCount = 19;

// Underline kinds (the Word underline codes).
enum TUnderlineKind : int32_t {
    ulNone = 0, ulSingle = 1, ulWords = 2, ulDouble = 3, ulDotted = 4,
    ulThick = 6, ulDash = 7, ulDotDash = 9, ulDotDotDash = 10, ulWave = 11,
    ulDottedHeavy = 20, ulDashedHeavy = 23, ulDotDashHeavy = 25,
    ulDotDotDashHeavy = 26, ulWavyHeavy = 27, ulLongDash = 39,
    ulDoubleWave = 43, ulLongDashHeavy = 55,
};

struct TCharFormat {
    int32_t Values[CharAttributeCount];
    constexpr int32_t& operator[](int i) { return Values[i]; }
    constexpr const int32_t& operator[](int i) const { return Values[i]; }
    // Attribute-by-attribute identity (no font-table look-up; see SameCharFormat).
    friend bool operator==(const TCharFormat& a, const TCharFormat& b) {
        for (int i = 0; i < CharAttributeCount; ++i)
            if (a.Values[i] != b.Values[i]) return false;
        return true;
    }
};
static_assert(sizeof(TCharFormat) == 23 * 4, "TCharFormat is 23 packed int32 attributes");

struct TParFormat {
    int32_t Values[ParAttributeCount];
    constexpr int32_t& operator[](int i) { return Values[i]; }
    constexpr const int32_t& operator[](int i) const { return Values[i]; }
    friend bool operator==(const TParFormat& a, const TParFormat& b) {
        for (int i = 0; i < ParAttributeCount; ++i)
            if (a.Values[i] != b.Values[i]) return false;
        return true;
    }
};
static_assert(sizeof(TParFormat) == 19 * 4, "TParFormat is 19 packed int32 attributes");

// Format constants. They hold their defaults from static initialisation on;
// FillFormatConstants refills them (the document start-up calls it with
// the user's default language).
extern TCharFormat DefaultCharFormat;
extern TParFormat DefaultParFormat;
extern TCharFormat StyleBaseCharFormat;   // default with caFont, caSize NotSet
extern TParFormat StyleBaseParFormat;     // default with both indents, right indent, alignment NotSet
extern TCharFormat LineLayoutCharFormat;  // working copy for the line breaker and painter
extern TCharFormat BoldCharFormat;        // default with caBold 1
void FillFormatConstants(int32_t defaultLanguage);

// Comparisons and merges. The caFont rules treat two font-table entries of
// the same font under different character sets as the same font; the
// font table is reached through FontTableLink.h.
bool SameCharFormat(const TCharFormat& a, const TCharFormat& b);
void MergeCharFormat(TCharFormat& acc, const TCharFormat& fmt);
void FillCharFormat(TCharFormat& fmt, const TCharFormat& source);
void StripCharFormat(TCharFormat& fmt, const TCharFormat& base);
void MergeParFormat(TParFormat& acc, const TParFormat& fmt);
void FillParFormat(TParFormat& fmt, const TParFormat& source);
void StripParFormat(TParFormat& fmt, const TParFormat& base);
