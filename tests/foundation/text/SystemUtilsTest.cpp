#include <gtest/gtest.h>

#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemUtils.h"

TEST(SystemUtils, IsoDateTimeTexts) {
    const double when = EncodeDateTimeValue(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(FormatIsoDateTime(when), "2024-03-05T07:08:09Z");
    EXPECT_EQ(FormatIsoDateTime(EncodeDateTimeValue(1999, 12, 31, 23, 59, 59)), "1999-12-31T23:59:59Z");

    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"2024-03-05T07:08:09Z", true},      {"2024-03-05T07:08:09.123Z", true},
        {"20240305T070809", true},           {"2024-3-05T07:08:09Z", false},
        {"2024-03-5T07:08:09Z", false},      {"2023-02-29T00:00:00Z", false},
        {"2024-03-05", false},               {"2024-03-05T24:00:00Z", false},
        {"2024-03-05T07:08:09ZZ", false},    {"2024-0a-05T07:08:09", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double parsed = -1;
        EXPECT_EQ(ParseIsoDateTime(c.text, parsed), c.ok);
        if (c.ok) {
            EXPECT_NEAR(parsed, when, 1e-9);
        }
    }
    double leap = 0;
    ASSERT_TRUE(ParseIsoDateTime("2024-02-29T12:00:00Z", leap));
    EXPECT_EQ(FormatIsoDateTime(leap), "2024-02-29T12:00:00Z");
    EXPECT_EQ(DateToDayNumber(when), 2024 * 365 + 3 * 31 + 5);
    EXPECT_EQ(TwoDigitText(7), "07");
    EXPECT_EQ(TwoDigitText(12), "12");
}

TEST(SystemUtils, RoundedScalingAndDWordBlocks) {
    EXPECT_EQ(MulDiv(3, 1, 2), 2);     // halves round away from zero
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, 2, 2), INT32_MAX);  // no overflow in between
    EXPECT_EQ(PercentOf(33, 50), 17);

    uint32_t block[6] = {};
    FillDWords(block, 3, 7);
    FillNotSet(block + 3, 2);
    EXPECT_EQ(block[2], 7u);
    EXPECT_EQ(block[4], 0x80000000u);
    EXPECT_EQ(block[5], 0u);
    CopyDWords(block, block + 1, 5);  // overlapping
    EXPECT_EQ(block[0], 7u);
    EXPECT_EQ(block[3], 7u);
    EXPECT_EQ(block[5], 0x80000000u);
}
