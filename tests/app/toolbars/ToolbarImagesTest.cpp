// The command pictures: every id of the map has a built-in picture that
// renders at both sizes, aliases and the look-up, and the colour bar.
#include <gtest/gtest.h>

#include "app/commands/CommandFormat.h"
#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarSettings.h"
#include "foundation/storage/Options.h"
#include "platform/Resources.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Checks the command pictures from id to pixel. CommandIds fixes a picture's position, LoadImages
// fills an image list per size in that order, and GetCommandImageIndex leads from an id or alias
// to the position. Blank pictures are caught by counting covered pixels, repeated loading by
// counters, and wrong drawing by reading single pixels of a bitmap. The colour bar also depends on
// the global options and Format Brush, which its test saves and restores.
TEST(ToolbarImages, EveryMapIdHasAPictureThatRendersAtBothSizes) {
    TToolbarButtonImages images;
    ASSERT_EQ(images.CommandIds.size(), 287u);
    EXPECT_TRUE(std::is_sorted(images.CommandIds.begin(), images.CommandIds.end()));
    TToolbarSettings settings;
    settings.SetDefaults();
    settings.LargeButtons = true;
    images.LoadImages(settings);
    ASSERT_EQ(images.Normal16.Count(), 287);
    ASSERT_EQ(images.Normal32.Count(), 287);
    for (size_t i = 0; i < images.CommandIds.size(); ++i) {
        const int32_t id = images.CommandIds[i];
        EXPECT_FALSE(CommandPictureSource(id).empty()) << id;
        for (const platform::ImageList* list : {&images.Normal16, &images.Normal32}) {
            EXPECT_GT(list->CoveredPixels(int(i), false), list->ImageSize()) << id;
            EXPECT_GT(list->CoveredPixels(int(i), true), list->ImageSize()) << id << " greyed";
        }
    }
    for (const char* name : {kMoreCommandsPicture, kDocBarClosePicture}) {
        platform::ImageList list(16);
        EXPECT_TRUE(list.AddSvg(platform::ResourceData(name))) << name;
        EXPECT_TRUE(list.HasPicture(0)) << name;
    }
}

TEST(ToolbarImages, BadSourceKeepsItsIndex) {
    platform::ImageList list(16);
    // Source that cannot be read returns false yet still takes index 0, so the good picture lands
    // on 1. Without this, one bad picture would shift all later ones away from their ids.
    EXPECT_FALSE(list.AddSvg("<svg this is not"));
    EXPECT_TRUE(list.AddSvg(CommandPictureSource(100)));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.HasPicture(0));
    EXPECT_TRUE(list.HasPicture(1));
    // An index past the end answers false.
    EXPECT_FALSE(list.HasPicture(7));
}

TEST(ToolbarImages, CommandImageIndex) {
    TToolbarButtonImages images;
    const struct {
        int32_t id;
        // A known id gives its position in the sorted list, from 0 for id 0 to 286 for the last of
        // the 287. Negative ids, gaps such as 999 and values beyond the last id give -1.
        int expected;
    } cases[] = {{0, 0}, {100, 1}, {120, 3}, {999, -1}, {-5, -1}, {1000010011, 286}, {INT32_MAX, -1}};
    for (const auto& c : cases) EXPECT_EQ(images.GetCommandImageIndex(c.id), c.expected) << c.id;
    // An alias shares the picture of another command, and two aliases may share one, as 4231 and
    // 9531 do with 150200.
    const struct {
        int32_t alias, of;
    } aliases[] = {{15830, 702}, {4230, 3640}, {4231, 150200}, {9531, 150200}, {90403, 90040}, {12442, 12440}};
    for (const auto& a : aliases)
        EXPECT_EQ(images.GetCommandImageIndex(a.alias), images.GetCommandImageIndex(a.of)) << a.alias;
}

TEST(ToolbarImages, LargeListsLoadOnce) {
    TToolbarButtonImages images;
    TToolbarSettings settings;
    settings.SetDefaults();
    images.LoadImages(settings);
    // The default settings use small buttons, so only the 16-pixel list is loaded at first.
    EXPECT_EQ(images.Loads16, 1);
    EXPECT_EQ(images.Loads32, 0);
    // The first round loads the large list; going back to small and to large again must reuse both
    // lists, so each counter ends at 1.
    for (bool large : {true, false, true}) {
        settings.LargeButtons = large;
        images.LoadImages(settings);
    }
    EXPECT_EQ(images.Loads16, 1);
    EXPECT_EQ(images.Loads32, 1);
    EXPECT_EQ(images.Normal32.Count(), 287);
}

TEST(ToolbarImages, ColorBar) {
    // A copy, not a reference, since the brush itself is changed below.
    const TFormatBrushState savedBrush = FormatBrush();
    const int32_t savedHilite = Options.Internal.HiliteCol;
    const int32_t savedFont = Options.Internal.FontCol;
    // Colours keep red in the lowest byte, so yellow is 0x0000FFFF and blue 0x00FF0000.
    Options.Internal.HiliteCol = 0x0000FFFF;  // yellow
    Options.Internal.FontCol = 0x00FF0000;    // blue
    EXPECT_EQ(ColorBarColor(704), 0x0000FFFFu);
    EXPECT_EQ(ColorBarColor(705), 0x00FF0000u);
    // 0x80000000 stands for no bar, here because command 100 has no colour.
    EXPECT_EQ(ColorBarColor(100), 0x80000000u);

    // The brush leaves the highlight alone and sets automatic font colour.
    FormatBrush().Tool = ptFormatBrush;
    // Everything is cleared first and the font colour set after it; the other order would wipe the
    // colour.
    for (int i = 0; i < CharAttributeCount; ++i) FormatBrush().CharFormat[i] = NotSet;
    FormatBrush().CharFormat[caColor] = int32_t(0xFF000000u);
    EXPECT_EQ(ColorBarColor(704), 0x80000000u);
    EXPECT_NE(ColorBarColor(705), 0x80000000u);
    // Automatic is resolved to a real colour, so neither marker value may come back.
    EXPECT_NE(ColorBarColor(705), 0xFF000000u);

    platform::Bitmap bitmap(21, 21, 32);
    bitmap.Fill(0x00FFFFFF);
    {
        platform::DeviceContext dc(bitmap);
        DrawColorBar(dc, {0, 0, 21, 21}, 704);  // nothing: not set in the brush
    }
    EXPECT_EQ(bitmap.Pixel(10, 15), 0x00FFFFFFu);
    // With the brush put back, the yellow from the options counts again and the same call now
    // draws.
    FormatBrush() = savedBrush;
    {
        platform::DeviceContext dc(bitmap);
        DrawColorBar(dc, {0, 0, 21, 21}, 704);
    }
    // The bar runs from (3, 14) to (18, 18).
    EXPECT_EQ(bitmap.Pixel(10, 15), 0x0000FFFFu);
    // Row 12 lies above the bar's top at 14, and in the next check column 1 lies left of its edge
    // at 3; both must stay white.
    EXPECT_EQ(bitmap.Pixel(10, 12), 0x00FFFFFFu);
    EXPECT_EQ(bitmap.Pixel(1, 15), 0x00FFFFFFu);
    Options.Internal.HiliteCol = savedHilite;
    Options.Internal.FontCol = savedFont;
}

TEST(ToolbarImages, DrawCommandImageOnOlive) {
    TToolbarButtonImages images;
    TToolbarSettings settings;
    settings.SetDefaults();
    images.LoadImages(settings);
    platform::Bitmap bitmap;
    // Id 999 has no picture, so only the olive ground is painted; the call also gives the empty
    // bitmap its size.
    images.DrawCommandImage(999, bitmap);
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_EQ(bitmap.Pixel(8, 8), 0x00008080u);
    images.DrawCommandImage(3200, bitmap);  // the red cross of Delete crosses the middle
    EXPECT_NE(bitmap.Pixel(8, 8), 0x00008080u);
}

} // namespace
