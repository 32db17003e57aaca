#pragma once
// Lengths in the user's measurement unit, the standard paper and envelope
// sizes, the finer scale text is measured on, highlight colours, underline
// styles and version numbers.
//
// Document geometry is twips (1440 an inch); dialogs hold lengths as
// hundredths of the user's unit (the `General` `Measurements` option).
#include <array>
#include <cstdint>
#include <string>

// The user's unit, as stored in `Measurements`.
enum TMeasureUnit : uint8_t { muCentimetres = 0, muInches = 1, muPoints = 2, muPicas = 3, muMillimetres = 4 };

struct TPredefinedPageInfo {
    int32_t Width;      // twips; -1 for "custom"
    int32_t Height;
    int16_t PaperCode;  // the printer driver's paper code, 0 when it has none
    const char* Name;   // the two dimensions are marked with "^" so they can be swapped
};

constexpr int kPredefinedPageCount = 36;
constexpr int kFirstEnvelopePreset = 13;
constexpr int kLastEnvelopePreset = 34;
constexpr int kCustomPagePreset = 35;
extern const std::array<TPredefinedPageInfo, kPredefinedPageCount> PredefinedPages;

// First of the sheets and envelopes (0..34) matching within 20 twips in either
// orientation; 35 ("custom") when none.
int FindPredefinedPage(int32_t width, int32_t height);
// The same over the envelopes only; -1 when none.
int FindEnvelopePreset(int32_t width, int32_t height);
int PaperCodeForSize(int32_t width, int32_t height);

// Windows-style MulDiv: a * b / c computed in 64 bits and rounded half away
// from zero; -1 when c is 0 or the result does not fit 32 bits.
int32_t MulDiv32(int32_t a, int32_t b, int32_t c);

int32_t TwipsToHundredthCm(int32_t n);
int32_t TwipsToHundredthInch(int32_t n);
int32_t TwipsToHundredthPt(int32_t n);
int32_t TwipsToHundredthPica(int32_t n);
int32_t TwipsToHundredthMm(int32_t n);
int32_t HundredthCmToTwips(int32_t n);
int32_t HundredthInchToTwips(int32_t n);
int32_t HundredthPtToTwips(int32_t n);
int32_t HundredthPicaToTwips(int32_t n);
int32_t HundredthMmToTwips(int32_t n);

// Twips to hundredths of a unit and back; the one-argument forms use the
// `Measurements` option.
int32_t TwipsToUnits(int32_t twips, TMeasureUnit unit);
int32_t UnitsToTwips(int32_t hundredths, TMeasureUnit unit);
int32_t TwipsToUnits(int32_t twips);
int32_t UnitsToTwips(int32_t hundredths);
TMeasureUnit CurrentMeasureUnit();

std::string MeasureUnitSuffix(TMeasureUnit unit);
std::string MeasureUnitSuffix();
// Centimetres, inches and picas as hundredths / 100 in the shortest decimal
// form; points and millimetres rounded to whole numbers; then the suffix.
std::string FormatTwipsInUnits(int32_t twips, TMeasureUnit unit);
std::string FormatTwipsInUnits(int32_t twips);

// Highlight colours, index 1..16, as stored colour values (0x00BBGGRR).
extern const std::array<uint32_t, 16> HighlightColors;
// 0 for automatic (0xFF000000), else the index of the nearest highlight
// colour by the sum of component differences; the first wins a tie.
int NearestHighlightColor(uint32_t color);
bool IsNotHighlightColor(uint32_t color);

struct TUnderlineStyleInfo {
    uint8_t Value;
    const char* Description;
};
extern const std::array<TUnderlineStyleInfo, 18> UnderlineStyles;
// Position of the attribute value in the underline table; -1 when absent.
int UnderlineStyleIndex(int32_t value);

// "a.b.c.d" as a*10000000 + b*100000 + c*1000 + d; missing or non-numeric
// parts count 0.
int32_t VersionToNumber(const std::string& text);

// The measuring scale: layout values in eighths, or scaled by a zoom factor
// when the document computes zoomed positions.
int32_t ToMeasureScale(int32_t v);
int32_t FromMeasureScale(int32_t v);
int32_t ToMeasureScaleZoomed(int32_t v, int32_t zoom);
int32_t FromMeasureScaleZoomed(int32_t v, int32_t zoom);
// FromMeasureScale without a document.
int32_t FromEighths(int32_t v);
