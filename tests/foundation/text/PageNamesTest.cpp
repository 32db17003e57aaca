// Display names of paper presets.
#include <gtest/gtest.h>

#include "foundation/text/PageNames.h"
#include "foundation/text/Units.h"

namespace {

TEST(PageNames, DimensionsChangePlacesForLandscape) {
    EXPECT_EQ(PredefinedPageName(0, false), "US Letter, 8 1/2 x 11 in");
    EXPECT_EQ(PredefinedPageName(0, true), "US Letter, 11 x 8 1/2 in");
    for (int i = 0; i < kPredefinedPageCount; ++i) {
        EXPECT_EQ(PredefinedPageName(i, false).find('^'), std::string::npos) << i;
        EXPECT_EQ(PredefinedPageName(i, true).size(), PredefinedPageName(i, false).size()) << i;
    }
    EXPECT_EQ(PredefinedPageName(-1, false), "");
    EXPECT_EQ(PredefinedPageName(kPredefinedPageCount, true), "");
}

} // namespace
