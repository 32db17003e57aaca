#include <gtest/gtest.h>

#include <string>

#include "foundation/graphics/DrawingHelpers.h"

using platform::Bitmap;
using platform::DeviceContext;

namespace {

constexpr TColorRef kWhite = 0xFFFFFF;
constexpr TColorRef kBlack = 0x000000;

Bitmap White(int w, int h) {
    Bitmap b(w, h, 32);
    b.Fill(kWhite);
    return b;
}

std::string Row(const Bitmap& b, int y, TColorRef ink, int from, int to) {
    std::string s;
    for (int x = from; x < to; ++x) s += b.Pixel(x, y) == ink ? '#' : '.';
    return s;
}

// Every row as text, '#' for any pixel that is not white.
std::string Picture(const Bitmap& b) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) s += b.Pixel(x, y) == kWhite ? '.' : '#';
        s += '\n';
    }
    return s;
}

} // namespace

TEST(DrawingHelpers, SmartColoursKeepContrast) {
    struct Case {
        TColorRef color, background, expected;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 0x000000}, // black on white stays
        {0x000000, 0x000000, 0xFFFFFF}, // on a black page it turns white
        {0x000000, 0x808080, 0xFFFFFF}, // grey 128: not dark, but every channel too low
        {0x000000, 0xC0C0C0, 0x000000}, // grey 192 keeps it black
        {0x0000FF, 0xFFFFFF, 0x0000FF}, // red on white stays
        {0x404040, 0xE0E0E0, 0x212121}, // darker page, text darker by the same amount
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdaptColorToBackground(c.color, c.background), c.expected)
            << std::hex << c.color << " on " << c.background;
}

TEST(DrawingHelpers, DottedAndPatternLinesSetTheirPixels) {
    Bitmap b = White(20, 4);
    DeviceContext dc(b);
    DrawDottedLineH(dc, 1, 8, 0, kBlack);
    DrawDottedLineH3(dc, 1, 8, 1, kBlack);
    PaintPatternLineH(dc, 10, 12, 2, kBlack, 0x0000FF); // one period, past x2
    EXPECT_EQ(Row(b, 0, kBlack, 0, 10), ".#.#.#.#..");
    EXPECT_EQ(Row(b, 1, kBlack, 0, 10), ".#..#..#..");
    EXPECT_EQ(Row(b, 2, kBlack, 9, 16), ".#.#...");
    EXPECT_EQ(Row(b, 2, 0x0000FF, 9, 16), "..#.##.");

    Bitmap v = White(2, 12);
    DeviceContext vc(v);
    DrawSparseLineV(vc, 0, 0, 5, kBlack);
    PaintPatternLineV(vc, 1, 0, 0, kBlack, 0x0000FF);
    std::string col, col2;
    for (int y = 0; y < 12; ++y) col += v.Pixel(0, y) == kBlack ? '#' : '.';
    for (int y = 0; y < 6; ++y) col2 += v.Pixel(1, y) == kWhite ? '.' : v.Pixel(1, y) == kBlack ? 'a' : 'b';
    EXPECT_EQ(col, "#.#..#.#....");
    EXPECT_EQ(col2, "ababb.");
}

TEST(DrawingHelpers, WaveLineZigZagsInsideItsBand) {
    Bitmap b = White(16, 9);
    DeviceContext dc(b);
    DrawWaveLine(dc, 0, 13, 4, 0, 6, 1, 1, kBlack);
    // Lower crests where x mod 6 = 0, upper crests half a period later, clipped at x2.
    EXPECT_EQ(Picture(b),
              "................\n"
              "................\n"
              "................\n"
              "...#.....#......\n"
              ".##.##.##.##....\n"
              "#.....#.....#...\n"
              "................\n"
              "................\n"
              "................\n");
    EXPECT_FALSE(dc.HasClipRegion()); // the clip is restored

    Bitmap z = White(8, 8);
    DeviceContext zc(z);
    DrawWaveLine(zc, 0, 7, 4, 0, 0, 1, 1, kBlack); // no period: nothing, and no hang
    DrawWaveLine(zc, 0, 7, 4, 0, 1, 1, 1, kBlack);
    EXPECT_EQ(Picture(z).find('#'), std::string::npos);
}

TEST(DrawingHelpers, DashedFrameKeepsItsRhythmRoundTheCorners) {
    Bitmap b = White(20, 10);
    DeviceContext dc(b);
    DrawDashedFrame(dc, platform::SolidBrush(kBlack), {0, 0, 20, 10});
    EXPECT_EQ(Picture(b),
              "####....####....####\n"
              "#...................\n"
              "#...................\n"
              "#...................\n"
              "...................#\n"
              "...................#\n"
              "...................#\n"
              "...................#\n"
              "#...................\n"
              "##....####....####..\n");
}

TEST(DrawingHelpers, FramesAndClippedFills) {
    Bitmap b = White(6, 5);
    DeviceContext dc(b);
    Draw3DFrame(dc, {0, 0, 6, 5}, kBlack, 0x0000FF);
    EXPECT_EQ(Row(b, 0, kBlack, 0, 6), "#####.");
    EXPECT_EQ(b.Pixel(5, 0), 0x0000FFu);
    EXPECT_EQ(Row(b, 4, 0x0000FF, 0, 6), ".#####");
    EXPECT_EQ(b.Pixel(0, 4), kBlack);

    Bitmap f = White(4, 4);
    DeviceContext fc(f);
    FillClippedRect(-5, -5, 2, 2, fc, platform::SolidBrush(kBlack));
    FillClippedRect(-5, -5, -1, 3, fc, platform::SolidBrush(kBlack)); // nothing left
    EXPECT_EQ(Picture(f), "##..\n##..\n....\n....\n");

    platform::Rect r{0, 0, 10, 10};
    EXPECT_TRUE(ClipRectTo(r, {5, 5, 20, 20}));
    EXPECT_EQ(r, (platform::Rect{5, 5, 10, 10}));
    EXPECT_FALSE(ClipRectTo(r, {10, 0, 12, 5}));
    platform::Region rg(platform::Rect{0, 0, 10, 10});
    SubtractRectFromRegion(rg, {0, 0, 10, 5});
    EXPECT_EQ(rg.Bounds(), (platform::Rect{0, 5, 10, 10}));
}

TEST(DrawingHelpers, UnderlineSamples) {
    struct Case {
        int kind;
        std::string middleRows; // rows mid and mid + 1 of a 30 x 9 sample
    };
    const Case cases[] = {
        {1, "##############################|..............................|"},
        {6, "##############################|##############################|"},
        {4, "##..##..##..##..##..##..##..##|..............................|"},
        {20, "##..##..##..##..##..##..##..##|##..##..##..##..##..##..##..##|"},
        {7, "########....########....######|..............................|"},
        {9, "########..##..########..##..##|..............................|"},
        {10, "########..##..##..########..##|..............................|"},
        {39, "############........##########|..............................|"},
        {99, "..............................|..............................|"},
    };
    for (const Case& c : cases) {
        Bitmap b = White(30, 9);
        DeviceContext dc(b);
        dc.SelectBrush(platform::SolidBrush(kBlack));
        DrawUnderlineSample(dc, {0, 0, 30, 9}, c.kind, false);
        EXPECT_EQ(Row(b, 4, kBlack, 0, 30) + "|" + Row(b, 5, kBlack, 0, 30) + "|", c.middleRows) << c.kind;
    }
    Bitmap dbl = White(10, 9);
    DeviceContext dd(dbl);
    dd.SelectBrush(platform::SolidBrush(kBlack));
    DrawUnderlineSample(dd, {0, 0, 10, 9}, 3, false);
    EXPECT_EQ(Picture(dbl), "..........\n..........\n..........\n##########\n..........\n##########\n"
                            "..........\n..........\n..........\n");

    Bitmap none = White(80, 20);
    DeviceContext nc(none);
    nc.SetTextColor(kBlack);
    DrawUnderlineSample(nc, {0, 0, 80, 20}, 0, true);
    int ink = 0, minX = 80;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            if (none.Pixel(x, y) != kWhite) { ++ink; minX = std::min(minX, x); }
    EXPECT_GT(ink, 20);
    EXPECT_GT(minX, 5); // centred, not at the left edge
}
