#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "foundation/storage/Options.h"
#include "foundation/text/Units.h"

namespace {

TEST(Units, ConversionsBetweenTwipsAndHundredths) {
    struct Case {
        TMeasureUnit unit;
        int32_t twips;
        int32_t hundredths;  // twips -> hundredths
        int32_t back;        // hundredths -> twips
    };
    const Case cases[] = {
        {muInches, 1440, 100, 1440},
        {muInches, 1441, 100, 1440},
        {muCentimetres, 1440, 254, 1440},
        {muCentimetres, 567, 100, 567},     // 1 cm is 566.9 twips
        {muPoints, 20, 100, 20},            // 1 pt
        {muPoints, 30, 150, 30},
        {muPoints, 31, 160, 32},            // whole tenths of a point
        {muPicas, 240, 100, 240},           // 1 pica = 12 pt
        {muMillimetres, 1440, 2540, 1440},
        {muMillimetres, 57, 100, 57},
        {muInches, -1440, -100, -1440},
        {muCentimetres, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.unit) << " " << c.twips);
        EXPECT_EQ(TwipsToUnits(c.twips, c.unit), c.hundredths);
        EXPECT_EQ(UnitsToTwips(c.hundredths, c.unit), c.back);
    }
    EXPECT_EQ(HundredthCmToTwips(254), 1440);
    EXPECT_EQ(HundredthMmToTwips(2540), 1440);
    EXPECT_EQ(HundredthPicaToTwips(600), 1440);
}

TEST(Units, MulDivRoundsHalfAwayFromZeroAndRefusesOverflow) {
    EXPECT_EQ(MulDiv32(5, 1, 2), 3);
    EXPECT_EQ(MulDiv32(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv32(7, 1, 0), -1);
    EXPECT_EQ(MulDiv32(2147483647, 2, 1), -1);
    EXPECT_EQ(MulDiv32(2147483647, 2, 2), 2147483647);
}

TEST(Units, FormattingFollowsTheUserUnit) {
    const uint8_t saved = Options.General.Measurements;
    struct Case {
        uint8_t unit;
        int32_t twips;
        const char* text;
    };
    const Case cases[] = {
        {muMillimetres, 1440, "25 mm"}, {muInches, 1440, "1\""},   {muInches, 1800, "1.25\""},
        {muCentimetres, 1440, "2.54 cm"}, {muPoints, 30, "2 pt"}, {muPicas, 360, "1.5 pi"},
        {muCentimetres, 0, "0 cm"},
    };
    for (const Case& c : cases) {
        Options.General.Measurements = c.unit;
        EXPECT_EQ(FormatTwipsInUnits(c.twips), c.text);
        EXPECT_EQ(TwipsToUnits(c.twips), TwipsToUnits(c.twips, TMeasureUnit(c.unit)));
    }
    Options.General.Measurements = 9;  // damaged: centimetres
    EXPECT_EQ(MeasureUnitSuffix(), " cm");
    Options.General.Measurements = saved;
}

TEST(Units, PaperPresetsMatchWithinTwentyTwipsEitherWay) {
    EXPECT_EQ(FindPredefinedPage(11906, 16838), 9);  // A4
    EXPECT_EQ(FindPredefinedPage(16838, 11906), 9);  // A4 landscape
    EXPECT_EQ(FindPredefinedPage(11930, 16838), 35);
    EXPECT_EQ(FindPredefinedPage(12240, 15840), 0);
    EXPECT_EQ(PaperCodeForSize(11905, 16838), 9);
    EXPECT_EQ(PaperCodeForSize(1, 1), 0);
    EXPECT_EQ(FindEnvelopePreset(9360, 5220), 18);   // the default envelope, landscape
    EXPECT_EQ(FindEnvelopePreset(11905, 16838), -1); // a sheet is no envelope
    // Every preset finds itself (the first of equal sizes), envelopes only among envelopes.
    for (int i = 0; i < kCustomPagePreset; ++i) {
        const auto& p = PredefinedPages[size_t(i)];
        int found = FindPredefinedPage(p.Width, p.Height);
        EXPECT_EQ(PredefinedPages[size_t(found)].Width, p.Width) << i;
        EXPECT_LE(found, i);
        int env = FindEnvelopePreset(p.Width, p.Height);
        EXPECT_EQ(env >= 0, i >= kFirstEnvelopePreset) << i;
        // The name marks both dimensions for swapping.
        EXPECT_EQ(std::count(p.Name, p.Name + std::strlen(p.Name), '^'), 4) << i;
    }
    EXPECT_EQ(PredefinedPages[35].Width, -1);
}

TEST(Units, HighlightColorsAndUnderlineStyles) {
    EXPECT_EQ(NearestHighlightColor(0xFF000000u), 0);
    EXPECT_EQ(NearestHighlightColor(0x00FFFF), 7);   // yellow as stored
    EXPECT_EQ(NearestHighlightColor(0x000000), 1);
    EXPECT_EQ(NearestHighlightColor(0x7F7F7F), 15);  // nearer 0x808080 than 0xC0C0C0
    EXPECT_EQ(NearestHighlightColor(0xFEFEFE), 8);
    EXPECT_FALSE(IsNotHighlightColor(0x808000));
    EXPECT_TRUE(IsNotHighlightColor(0x7F7F7F));
    EXPECT_EQ(UnderlineStyleIndex(0), 0);
    EXPECT_EQ(UnderlineStyleIndex(55), 17);
    EXPECT_EQ(UnderlineStyleIndex(5), -1);
    EXPECT_STREQ(UnderlineStyles[size_t(UnderlineStyleIndex(11))].Description, "wave underline");
}

TEST(Units, VersionNumbers) {
    EXPECT_EQ(VersionToNumber("1.6.6.1"), 10606001);
    EXPECT_EQ(VersionToNumber("2"), 20000000);
    EXPECT_EQ(VersionToNumber("1.x.3"), 10003000);
    EXPECT_EQ(VersionToNumber("1.2.3.4.5"), 10203009);
    EXPECT_EQ(VersionToNumber(""), 0);
}

TEST(Units, MeasuringScaleRoundsHalfUpAndRoundTrips) {
    EXPECT_EQ(FromEighths(12), 2);
    EXPECT_EQ(FromEighths(11), 1);
    EXPECT_EQ(ToMeasureScale(3), 24);
    EXPECT_EQ(ToMeasureScale(-1), -15);
    for (int32_t v = -300; v <= 300; ++v) {
        ASSERT_EQ(FromMeasureScale(ToMeasureScale(v)), v) << v;
        // A zoom of 800 is the unzoomed scale, both ways.
        ASSERT_EQ(ToMeasureScaleZoomed(v, 800), ToMeasureScale(v)) << v;
        ASSERT_EQ(FromMeasureScaleZoomed(v, 800), FromMeasureScale(v)) << v;
    }
    // Halves measured against the zoom: 1 * 100 / 400 is a quarter, so 0.
    EXPECT_EQ(FromMeasureScaleZoomed(1, 400), 0);
    EXPECT_EQ(FromMeasureScaleZoomed(2, 400), 1);
    EXPECT_EQ(ToMeasureScaleZoomed(3, 150), 5);   // 4.5 rounds up
}

} // namespace
