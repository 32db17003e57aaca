#include "foundation/text/Units.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "foundation/storage/Options.h"

const std::array<TPredefinedPageInfo, kPredefinedPageCount> PredefinedPages = {{
    {12240, 15840, 1, "US Letter, ^8 1/2^ x ^11^ in"},
    {12240, 20160, 5, "US Legal, ^8 1/2^ x ^14^ in"},
    {24480, 31680, 0, "C Sheet, ^17^ x ^22^ in"},
    {15840, 24480, 3, "Tabloid, ^11^ x ^17^ in"},
    {7920, 12240, 6, "Statement, ^5 1/2^ x ^8 1/2^ in"},
    {10440, 15120, 7, "Executive, ^7 1/4^ x ^10 1/2^ in"},
    {12240, 18720, 14, "Folio, ^8 1/2^ x ^13^ inch"},
    {12189, 15591, 15, "Quarto, ^215^ x ^275^ mm"},
    {16838, 23811, 8, "A3 sheet, ^297^ x ^420^ mm"},
    {11905, 16838, 9, "A4 Sheet, ^210^ x ^297^ mm"},
    {8391, 11905, 11, "A5 sheet, ^148^ x ^210^ mm"},
    {14173, 20069, 12, "B4 sheet, ^250^ x ^354^ mm"},
    {10318, 14570, 13, "B5 sheet, ^182^ x ^257^ mm"},
    {5580, 12780, 19, "#9 Envelope, ^3 7/8^ x ^8 7/8^ in"},
    {5940, 13680, 20, "#10 Envelope, ^4 1/8^ x ^9 1/2^ in"},
    {6480, 14940, 21, "#11 Envelope, ^4 1/2^ x ^10 3/8^ in"},
    {6840, 15840, 22, "#12 Envelope, ^4 3/4^ x ^11^ in"},
    {7200, 16560, 23, "#14 Envelope, ^5^ x ^11 1/2^ in"},
    {5220, 9360, 38, "6 3/4 Envelope, ^3 5/8^ x ^6 1/2^ in"},
    {5580, 10800, 37, "Monarch Envelope, ^3 7/8^ x ^7 1/2^ in"},
    {18369, 25965, 29, "C3 Envelope, ^324^ x ^458^ mm"},
    {12983, 18369, 30, "C4 Envelope, ^229^ x ^324^ mm"},
    {9184, 12983, 28, "C5 Envelope, ^162^ x ^229^ mm"},
    {6463, 9184, 31, "C6 Envelope, ^114^ x ^162^ mm"},
    {6463, 12983, 32, "C65 Envelope, ^114^ x ^229^ mm"},
    {14173, 20013, 33, "B4 Envelope, ^250^ x ^353^ mm"},
    {9978, 14173, 34, "B5 Envelope, ^176^ x ^250^ mm"},
    {7087, 9978, 35, "B6 Envelope, ^125^ x ^176^ mm"},
    {12472, 17575, 0, "E4 Envelope, ^220^ x ^310^ mm"},
    {8787, 12472, 0, "E5 Envelope, ^155^ x ^220^ mm"},
    {6236, 8787, 0, "E6 Envelope, ^110^ x ^155^ mm"},
    {6236, 12472, 27, "E65 (or DL) Envelope, ^110^ x ^220^ mm"},
    {8787, 12643, 0, "M5 Envelope, ^155^ x ^223^ mm"},
    {6350, 12643, 0, "M65 Envelope, ^112^ x ^223^ mm"},
    {6236, 13039, 36, "Italian Envelope, ^110^ x ^230^ mm"},
    {-1, -1, 0, "custom"},
}};

namespace {

bool SizeMatches(const TPredefinedPageInfo& p, int32_t width, int32_t height) {
    auto near = [](int64_t a, int64_t b) { return std::llabs(a - b) <= 20; };
    return (near(p.Width, width) && near(p.Height, height)) ||
           (near(p.Width, height) && near(p.Height, width));
}

int FindPreset(int first, int last, int32_t width, int32_t height) {
    for (int i = first; i <= last; ++i)
        if (SizeMatches(PredefinedPages[i], width, height)) return i;
    return -1;
}

} // namespace

int FindPredefinedPage(int32_t width, int32_t height) {
    int i = FindPreset(0, kLastEnvelopePreset, width, height);
    return i < 0 ? kCustomPagePreset : i;
}

int FindEnvelopePreset(int32_t width, int32_t height) {
    return FindPreset(kFirstEnvelopePreset, kLastEnvelopePreset, width, height);
}

int PaperCodeForSize(int32_t width, int32_t height) {
    return PredefinedPages[FindPredefinedPage(width, height)].PaperCode;
}

int32_t MulDiv32(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t p = int64_t(a) * int64_t(b);
    int64_t d = c;
    bool negative = (p < 0) != (d < 0);
    uint64_t up = p < 0 ? uint64_t(-p) : uint64_t(p);
    uint64_t ud = d < 0 ? uint64_t(-d) : uint64_t(d);
    uint64_t q = (up + ud / 2) / ud;
    if (q > uint64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1u : 0u)) return -1;
    return negative ? int32_t(-int64_t(q)) : int32_t(q);
}

int32_t TwipsToHundredthCm(int32_t n) { return MulDiv32(n, 25400, 144000); }
int32_t TwipsToHundredthInch(int32_t n) { return MulDiv32(n, 100, 1440); }
int32_t TwipsToHundredthPt(int32_t n) { return MulDiv32(n, 100, 200) * 10; }
int32_t TwipsToHundredthPica(int32_t n) { return MulDiv32(n, 600, 1440); }
int32_t TwipsToHundredthMm(int32_t n) { return MulDiv32(n, 25400, 144000) * 10; }
int32_t HundredthCmToTwips(int32_t n) { return MulDiv32(n, 1440, 254); }
int32_t HundredthInchToTwips(int32_t n) { return MulDiv32(n, 1440, 100); }
int32_t HundredthPtToTwips(int32_t n) { return MulDiv32(n, 20, 100); }
int32_t HundredthPicaToTwips(int32_t n) { return MulDiv32(n, 1440, 600); }
int32_t HundredthMmToTwips(int32_t n) { return MulDiv32(n, 1440, 2540); }

int32_t TwipsToUnits(int32_t twips, TMeasureUnit unit) {
    switch (unit) {
    case muInches: return TwipsToHundredthInch(twips);
    case muPoints: return TwipsToHundredthPt(twips);
    case muPicas: return TwipsToHundredthPica(twips);
    case muMillimetres: return TwipsToHundredthMm(twips);
    default: return TwipsToHundredthCm(twips);
    }
}

int32_t UnitsToTwips(int32_t hundredths, TMeasureUnit unit) {
    switch (unit) {
    case muInches: return HundredthInchToTwips(hundredths);
    case muPoints: return HundredthPtToTwips(hundredths);
    case muPicas: return HundredthPicaToTwips(hundredths);
    case muMillimetres: return HundredthMmToTwips(hundredths);
    default: return HundredthCmToTwips(hundredths);
    }
}

TMeasureUnit CurrentMeasureUnit() {
    uint8_t m = Options.General.Measurements;
    return m <= muMillimetres ? TMeasureUnit(m) : muCentimetres;
}

int32_t TwipsToUnits(int32_t twips) { return TwipsToUnits(twips, CurrentMeasureUnit()); }
int32_t UnitsToTwips(int32_t hundredths) { return UnitsToTwips(hundredths, CurrentMeasureUnit()); }

std::string MeasureUnitSuffix(TMeasureUnit unit) {
    switch (unit) {
    case muInches: return "\"";
    case muPoints: return " pt";
    case muPicas: return " pi";
    case muMillimetres: return " mm";
    default: return " cm";
    }
}

std::string MeasureUnitSuffix() { return MeasureUnitSuffix(CurrentMeasureUnit()); }

std::string FormatTwipsInUnits(int32_t twips, TMeasureUnit unit) {
    int32_t h = TwipsToUnits(twips, unit);
    std::string text;
    if (unit == muPoints || unit == muMillimetres) {
        // Whole numbers, halves away from zero.
        text = std::to_string(MulDiv32(h, 1, 100));
    } else {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, double(h) / 100.0);
        text.assign(buf, r.ptr);
    }
    return text + MeasureUnitSuffix(unit);
}

std::string FormatTwipsInUnits(int32_t twips) { return FormatTwipsInUnits(twips, CurrentMeasureUnit()); }

const std::array<uint32_t, 16> HighlightColors = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

int NearestHighlightColor(uint32_t color) {
    if (color == 0xFF000000u) return 0;
    int best = 1;
    int bestDistance = 765;
    for (int i = 0; i < 16; ++i) {
        uint32_t h = HighlightColors[i];
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d += std::abs(int((color >> shift) & 0xFF) - int((h >> shift) & 0xFF));
        if (d < bestDistance) {
            bestDistance = d;
            best = i + 1;
        }
    }
    return best;
}

bool IsNotHighlightColor(uint32_t color) {
    int i = NearestHighlightColor(color);
    if (i == 0) return false;
    return (color & 0xFFFFFF) != HighlightColors[i - 1] || (color >> 24) != 0;
}

const std::array<TUnderlineStyleInfo, 18> UnderlineStyles = {{
    {0, "not underline"}, {1, "single underline"}, {2, "word underline"},
    {3, "double underline"}, {4, "dotted underline"}, {6, "thick underline"},
    {7, "dash underline"}, {9, "dash-dot underline"}, {10, "dash-dot-dot underline"},
    {11, "wave underline"}, {20, "thick dotted underline"}, {23, "thick dash underline"},
    {25, "thick dash-dot underline"}, {26, "thick dash-dot-dot underline"},
    {27, "heavy wave underline"}, {39, "long dash underline"}, {43, "double wave underline"},
    {55, "thick long dash underline"},
}};

int UnderlineStyleIndex(int32_t value) {
    for (size_t i = 0; i < UnderlineStyles.size(); ++i)
        if (UnderlineStyles[i].Value == value) return int(i);
    return -1;
}

int32_t VersionToNumber(const std::string& text) {
    static const int64_t multipliers[4] = {10000000, 100000, 1000, 1};
    int64_t total = 0;
    size_t part = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        std::string piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        int64_t value = 0;
        auto r = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (r.ec != std::errc() || r.ptr != piece.data() + piece.size()) value = 0;
        total += value * multipliers[part < 4 ? part : 3];
        ++part;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (total > std::numeric_limits<int32_t>::max()) total = std::numeric_limits<int32_t>::max();
    if (total < std::numeric_limits<int32_t>::min()) total = std::numeric_limits<int32_t>::min();
    return int32_t(total);
}

// The scale is eighths without a zoom. Negative values are biased by one
// eighth so that To and From round-trip every value.
int32_t ToMeasureScale(int32_t v) {
    return v >= 0 ? int32_t(int64_t(v) * 8) : int32_t(int64_t(v) * 8 - 7);
}

int32_t FromMeasureScale(int32_t v) {
    if (v >= 0) return v / 8 + ((v & 4) ? 1 : 0);
    int64_t b = 1 - int64_t(v);
    return (b & 4) ? int32_t(-(b / 8)) : int32_t(1 - b / 8);
}

namespace {

// q = num * mul / div with halves rounded up. The half is measured against
// the divisor, so a zoom of 800 (eighths at 100 %) gives exactly the
// unzoomed scale.
int32_t ScaleRounded(int64_t value, int64_t mul, int64_t div) {
    if (div == 0) return 0;
    if (value >= 0) {
        int64_t p = value * mul;
        int64_t q = p / div;
        if ((p % div) * 2 >= div) ++q;
        return int32_t(q);
    }
    int64_t w = 1 - value;
    int64_t p = w * mul;
    int64_t q = p / div;
    int64_t r = 1 - q;
    if ((p % div) * 2 >= div) --r;
    return int32_t(r);
}

} // namespace

int32_t ToMeasureScaleZoomed(int32_t v, int32_t zoom) { return ScaleRounded(v, zoom, 100); }
int32_t FromMeasureScaleZoomed(int32_t v, int32_t zoom) { return ScaleRounded(v, 100, zoom); }

int32_t FromEighths(int32_t v) { return FromMeasureScale(v); }
