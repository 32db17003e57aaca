#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "foundation/graphics/ColorReduction.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/GraphicsServices.h"
#include "platform/gdi/DeviceContext.h"
#include "support/TestSupport.h"

using platform::Bitmap;
using platform::ColorRef;

namespace {

// A w x h picture whose pixel i has colour colors[i % colors.size()].
Bitmap Stripes(int w, int h, const std::vector<ColorRef>& colors) {
    Bitmap b(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, colors[static_cast<size_t>(y * w + x) % colors.size()]);
    return b;
}

std::set<ColorRef> ColorsOf(const Bitmap& b) {
    std::set<ColorRef> s;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) s.insert(b.Pixel(x, y));
    return s;
}

std::vector<ColorRef> Distinct(int n) {
    std::vector<ColorRef> v;
    for (int i = 0; i < n; ++i) v.push_back(platform::MakeColor(uint8_t((i * 37) & 0xFF), uint8_t(i >> 8), uint8_t(255 - i / 3)));
    return v;
}

} // namespace

TEST(ColorReduction, ExactPaletteBitmapsKeepEveryPixel) {
    struct Case {
        int colors;
        int bits;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 4}, Case{16, 4}, Case{17, 8}, Case{256, 8}}) {
        const Bitmap original = Stripes(37, 9, Distinct(c.colors));
        Bitmap b = original;
        ReduceBitmapColors(b);
        EXPECT_EQ(b.BitCount(), c.bits) << c.colors;
        EXPECT_TRUE(b.SamePixels(original)) << c.colors;
        if (c.colors == 2) {
            const auto pal = b.Palette();
            ASSERT_EQ(pal.size(), 2u);
            // Palette in key order (blue + green * 256 + red * 65536).
            auto key = [](ColorRef x) { return ((x & 0xFF) << 16) | (x & 0xFF00) | ((x >> 16) & 0xFF); };
            EXPECT_LT(key(pal[0]), key(pal[1]));
        }
    }
    Bitmap many = Stripes(30, 10, Distinct(257));
    ReduceBitmapColors(many);
    EXPECT_EQ(many.BitCount(), 24); // more than 256 colours: left alone

    // The e-book writer wants 8-bit pictures: small palettes are padded to 17.
    ConvertingEbookPictures = true;
    Bitmap few = Stripes(5, 5, Distinct(3));
    const Bitmap fewOriginal = few;
    ReduceBitmapColors(few);
    ConvertingEbookPictures = false;
    EXPECT_EQ(few.BitCount(), 8);
    EXPECT_TRUE(few.SamePixels(fewOriginal));
}

TEST(ColorReduction, TransparentColourBecomesWhite) {
    Bitmap b = Stripes(4, 4, {0x00FF00, 0x0000FF, 0x000000});
    b.SetTransparent(true);
    b.SetTransparentColor(0x00FF00);
    std::vector<TColorKey> keys;
    CountBitmapColors(b, keys);
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.back(), 0xFFFFFFu);
    ReduceBitmapColors(b);
    EXPECT_EQ(b.BitCount(), 4);
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFu); // was the transparent green
    EXPECT_EQ(b.Pixel(1, 0), 0x0000FFu);
    EXPECT_TRUE(b.Transparent());
}

TEST(ColorReduction, MostFrequentColoursAndOctree) {
    // 20 colours; colour i appears 20 - i times, so the 16 most frequent are 0..15.
    const std::vector<ColorRef> palette = Distinct(20);
    std::vector<ColorRef> pixels;
    for (int i = 0; i < 20; ++i) pixels.insert(pixels.end(), static_cast<size_t>(20 - i), palette[static_cast<size_t>(i)]);
    Bitmap b(static_cast<int>(pixels.size()), 1, 24);
    for (size_t i = 0; i < pixels.size(); ++i) b.SetPixel(static_cast<int>(i), 0, pixels[i]);

    std::vector<int> progress;
    graphics_services::SetProgressStepHandler([&](int32_t p) { progress.push_back(p); });
    Bitmap sixteen = ReduceColors(b, 3);
    graphics_services::SetProgressStepHandler(nullptr);
    EXPECT_EQ(sixteen.BitCount(), 8);
    const std::set<ColorRef> kept = ColorsOf(sixteen);
    EXPECT_EQ(kept, std::set<ColorRef>(palette.begin(), palette.begin() + 16));
    EXPECT_EQ(progress, (std::vector<int>{1, 1})); // counting row 1, then height + row 0

    Bitmap bw = ReduceColors(b, 0);
    for (ColorRef c : ColorsOf(bw)) EXPECT_TRUE(c == 0 || c == 0xFFFFFF);

    // Octree: a smooth ramp of 1024 colours into 64 (dithered) and 16.
    Bitmap ramp(64, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) ramp.SetPixel(x, y, platform::MakeColor(uint8_t(x * 4), uint8_t(y * 16), 128));
    for (int n : {3, 5}) {
        Bitmap r = QuantizeBitmap(ramp, n);
        EXPECT_LE(r.Palette().size(), size_t{1} << (n + 1)) << n;
        EXPECT_LE(ColorsOf(r).size(), size_t{1} << (n + 1)) << n;
        // Every pixel stays near its colour (diffusion spreads, but not far).
        long total = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                const ColorRef a = ramp.Pixel(x, y), q = r.Pixel(x, y);
                total += std::abs(int(a & 0xFF) - int(q & 0xFF)) + std::abs(int((a >> 8) & 0xFF) - int((q >> 8) & 0xFF));
            }
        EXPECT_LT(total / (64 * 16), 60) << n;
    }
    // Too many colours in one bucket send even small n to the octree.
    Bitmap busy(300, 1, 24);
    for (int x = 0; x < 300; ++x) busy.SetPixel(x, 0, platform::MakeColor(uint8_t(x % 256), uint8_t(x / 256), 7));
    EXPECT_LE(ColorsOf(ReduceColors(busy, 2)).size(), 8u);
}

TEST(ColorReduction, LookupAndDitherer) {
    TColorLookup lookup({{0, 0, 0, 0}, {255, 255, 255, 0}, {250, 250, 250, 0}});
    TPaletteEntry e;
    EXPECT_EQ(lookup.Lookup(255, 255, 255, e), 1);
    EXPECT_EQ(lookup.Lookup(10, 10, 10, e), 0);
    EXPECT_EQ(e.Red, 0);
    // 250 shares a cell with 255: the cell keeps the first entry that set it.
    EXPECT_EQ(lookup.Lookup(250, 250, 250, e), 1);

    // Mid grey between black and white dithers to a mix of both.
    TColorLookup bw({{0, 0, 0, 0}, {255, 255, 255, 0}});
    TDitherer d(8, bw, true);
    int white = 0;
    for (int row = 0; row < 8; ++row) {
        for (int i = 0; i < 8; ++i) white += d.Next(128, 128, 128);
        d.NextRow();
    }
    EXPECT_GT(white, 20);
    EXPECT_LT(white, 44);
}

TEST(ColorReduction, RotateAndFade) {
    Bitmap b(3, 2, 24);
    b.SetPixel(0, 0, 0x0000FF);
    b.SetPixel(2, 0, 0x00FF00);
    b.SetPixel(0, 1, 0xFF0000);
    RotateBitmap90(b);
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Pixel(0, 2), 0x0000FFu); // top-left goes to bottom-left
    EXPECT_EQ(b.Pixel(0, 0), 0x00FF00u); // top-right goes to top-left
    EXPECT_EQ(b.Pixel(1, 2), 0xFF0000u);

    Bitmap pal(2, 1, 8);
    pal.SetPalette({0, 0xFFFFFF});
    pal.SetPixelIndex(1, 0, 1);
    RotateBitmap90(pal);
    EXPECT_EQ(pal.PixelIndex(0, 0), 1);

    Bitmap f(2, 1, 32);
    f.SetPixel(0, 0, 0x000000);
    f.SetPixel(1, 0, 0xFFFFFF);
    FadeBitmap(f);
    EXPECT_EQ(f.BitCount(), 24);
    EXPECT_EQ(f.Pixel(0, 0), 0xB2B2B2u); // 178
    EXPECT_EQ(f.Pixel(1, 0), 0xFFFFFFu);
}

TEST(ColorReduction, MetafilesAndBitmapsConvert) {
    Bitmap icon(4, 4, 24);
    icon.Fill(0x0000FF);
    icon.SetPixel(0, 3, 0x00FF00);
    icon.SetTransparent(true); // bottom-left pixel is the transparent colour
    platform::Metafile mf = BitmapToMetafile(icon);
    EXPECT_EQ(mf.FrameSize(), (platform::Size{4, 4}));

    Bitmap out;
    RenderMetafileToBitmap(mf, out, {0, 0});
    ASSERT_EQ(out.Width(), 4);
    EXPECT_EQ(out.BitCount(), 1); // two colours: an exact 1-bit picture
    EXPECT_EQ(out.Pixel(1, 1), 0x0000FFu);
    EXPECT_EQ(out.Pixel(0, 3), 0xFFFFFFu);

    auto scaled = RenderMetafileToHBitmap(mf, {8, 8});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->Width(), 8);
    EXPECT_EQ(scaled->Pixel(7, 0), 0x0000FFu);

    // A damaged picture still renders: white with an empty frame.
    platform::Metafile broken;
    broken.LoadFromBytes("garbage");
    Bitmap frame;
    RenderMetafileToBitmap(broken, frame, {10, 10});
    EXPECT_EQ(frame.Width(), 10);
    EXPECT_EQ(frame.Pixel(5, 5), 0xFFFFFFu);

    // As a JPEG file: the same rendering at the asked size, read back.
    TJpegImage jpeg;
    ASSERT_TRUE(RenderMetafileToJpeg(mf, jpeg, {16, 12}));
    EXPECT_TRUE(IsJpegSignature(jpeg.Data()));
    EXPECT_EQ(jpeg.Width(), 16);
    EXPECT_EQ(jpeg.Height(), 12);
    const Bitmap* decoded = jpeg.GetBitmap();
    ASSERT_NE(decoded, nullptr);
    const uint32_t red = decoded->Pixel(3, 3);  // lossy: near pure red
    EXPECT_GT(red & 0xFF, 200u);
    EXPECT_LT((red >> 8) & 0xFF, 60u);
}

TEST(ColorReduction, JpegResourcesThatAreMissingLeaveTheImageAlone) {
    TJpegImage jpeg;
    ASSERT_TRUE(jpeg.LoadFromBytes(EncodeJpeg(Bitmap(2, 2, 24))));
    EXPECT_FALSE(LoadJpegResource("NO SUCH PICTURE", jpeg));
    EXPECT_EQ(jpeg.Width(), 2);
}

TEST(ColorReduction, IdStringTables) {
    // Keys 5, 9, 20 with texts "five", "nine", "" ; then a damaged entry.
    std::string t;
    auto put = [&](uint32_t v) { for (int i = 0; i < 4; ++i) t.push_back(char((v >> (8 * i)) & 0xFF)); };
    put(4);
    put(5); put(9); put(20); put(30);
    const uint32_t textStart = 4 + 4 * 4 + 4 * 4;
    put((textStart << 8) | 4);
    put(((textStart + 4) << 8) | 4);
    put(((textStart + 8) << 8) | 0);
    put((5000u << 8) | 10); // points past the table
    t += "fivenine";
    EXPECT_EQ(GetIdString(t, 5), "five");
    EXPECT_EQ(GetIdString(t, 9), "nine");
    EXPECT_EQ(GetIdString(t, 20), "");
    EXPECT_EQ(GetIdString(t, 7), "");
    EXPECT_EQ(GetIdString(t, 30), "");
    EXPECT_EQ(GetIdString(t.substr(0, 10), 5), ""); // count larger than the table
    EXPECT_EQ(GetIdString("", 5), "");
    std::vector<std::pair<std::string, uint32_t>> list{{"stale", 1}};
    LoadIdStrings(t, list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1], (std::pair<std::string, uint32_t>{"nine", 9}));

    testing_support::TempDir dir;
    EXPECT_FALSE(SaveResourceToFile("NOSUCH", "RAW", (dir / "x").string()));
    std::string_view data;
    EXPECT_FALSE(LockResourceData("NOSUCH", "RAW", data));
}
