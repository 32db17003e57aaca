#include <gtest/gtest.h>

#include "foundation/graphics/Colors.h"
#include "foundation/graphics/GraphicsServices.h"

namespace {

struct SystemColorScope {
    ~SystemColorScope() { platform::ClearSystemColorOverrides(); }
};

} // namespace

TEST(ColorScheme, HexTextRoundTripsAndStopsAtTheLastSetColour) {
    TColorScheme one;
    one.Colors[0] = 0x00FF0000;
    EXPECT_EQ(one.SaveToHex(), "00FF0000");
    EXPECT_EQ(TColorScheme().SaveToHex(), "");

    TColorScheme gap;
    gap.Colors[2] = 0x123;
    EXPECT_EQ(gap.SaveToHex(), "FFFFFFFFFFFFFFFF00000123");

    TColorScheme full;
    for (int i = 0; i < kColorSlotCount; ++i) full.Colors[static_cast<size_t>(i)] = 0x010101 * i + 0xA0;
    const std::string hex = full.SaveToHex();
    EXPECT_EQ(hex.size(), 104u);
    TColorScheme back;
    back.LoadFromHex(hex);
    EXPECT_TRUE(TColorManager::SameColors(full, back));
    EXPECT_EQ(back.Name, "");

    TColorScheme partial;
    partial.Colors.fill(7);
    partial.LoadFromHex("00ff00aa000000BBCCDD"); // two colours, lower case allowed, tail ignored
    EXPECT_EQ(partial.Colors[0], 0x00FF00AA);
    EXPECT_EQ(partial.Colors[1], 0x000000BB);
    EXPECT_EQ(partial.Colors[2], -1);
    partial.LoadFromHex("");
    for (int32_t c : partial.Colors) EXPECT_EQ(c, -1);
}

TEST(ColorScheme, UnsetSlotsTakeTheirBuiltInDefault) {
    SystemColorScope restore;
    platform::SetSystemColorOverride(platform::kColorWindow, 0x00EEDDCC);
    TColorScheme s;
    EXPECT_EQ(s.GetColor(csPageMarginBorder), 0xFF0000u);
    EXPECT_EQ(s.GetColor(csRulerNewTab), 0x0000FFu);
    EXPECT_EQ(s.GetColor(csPageBackground), 0x00EEDDCCu);
    platform::SetSystemColorOverride(platform::kColorWindow, 0x00112233);
    EXPECT_EQ(s.GetColor(csPageBackground), 0x00112233u);
    s.Colors[csPageBackground] = 0x000080;
    EXPECT_EQ(s.GetColor(csPageBackground), 0x000080u);
    TColorScheme copy;
    copy.Name = "mine";
    copy.Assign(s);
    EXPECT_EQ(copy.Name, "mine");
    EXPECT_TRUE(TColorManager::SameColors(copy, s));
}

TEST(ColorManager, PalettesBrushesAndColourNames) {
    SystemColorScope restore;
    platform::SetSystemColorOverride(platform::kColorBtnFace, 0x00C8C8C8);
    int relayouts = 0;
    graphics_services::SetRelayoutAllHandler([&] { ++relayouts; });

    TColorManager m;
    EXPECT_TRUE(m.UsingUserPalette());
    TColorPalette& def = m.DefaultPalette();
    EXPECT_EQ(def[csAutoText].Color, 0x000000u);
    EXPECT_EQ(def[csPageBackground].Color, 0xFFFFFFu);
    EXPECT_EQ(def[csInterpageSpace].Color, 0x808080u);
    EXPECT_EQ(def[csRulerBackground].Color, 0x00C8C8C8u);
    m.UseDefaultColors();
    EXPECT_EQ(&m.CurrentPalette(), &def);

    // Remaking the default palette while it is current keeps the current one valid.
    TColorScheme user;
    user.Colors[csPageBackground] = 0x00303030;
    m.ApplyScheme(user);
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(m.CurrentPalette()[csPageBackground].Color, 0xFFFFFFu);
    m.UseSchemeColors();
    EXPECT_EQ(m.CurrentPalette()[csPageBackground].Color, 0x00303030u);

    TPaletteColor c;
    c.SetColor(0x0000FF);
    EXPECT_FALSE(c.HasBrush());
    EXPECT_EQ(c.GetBrush().color, 0x0000FFu);
    EXPECT_TRUE(c.HasBrush());
    c.SetColor(0x00FF00);
    EXPECT_FALSE(c.HasBrush());
    EXPECT_EQ(c.GetBrush().color, 0x00FF00u);

    EXPECT_EQ(TColorManager::ColorName(0xFF000000), "Auto");
    EXPECT_EQ(TColorManager::ColorName(0x0000FF), "Red");
    EXPECT_EQ(TColorManager::ColorName(0xFFFFFF), "White");
    EXPECT_EQ(TColorManager::ColorName(0x123456), "RGB 86 52 18");
    graphics_services::SetRelayoutAllHandler(nullptr);
}
