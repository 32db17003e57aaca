/*
 * Paints lines, fills, block transfers, text and metafiles through device contexts and checks the
 * resulting pixels. A typical test wraps a small white bitmap in a DeviceContext, selects pens,
 * brushes, fonts or clips into it, draws, and then reads the bitmap directly through the helpers
 * for rows and inked columns. Metafile tests record a picture or assemble its records byte by
 * byte, load it and play it into such a context. Other tests compare two renderings of the same
 * drawing, such as clipped against whole or window surface against bitmap, so that neither needs
 * stored reference images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContextNative.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PixmapSurface.h"

using namespace platform;

namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
// Red occupies the lowest byte of a ColorRef and blue the highest of the three, the reverse of the
// usual RRGGBB notation.
constexpr ColorRef kRed = 0x0000FF;

Bitmap WhiteBitmap(int w, int h) {
    Bitmap b(w, h, 32);
    b.Fill(kWhite);
    return b;
}

// The pixels of one row as a string: '#' for the given colour, '.' otherwise.
std::string Row(const Bitmap& b, int y, ColorRef ink, int from = 0, int to = -1) {
    // A negative end stands for the full width, so callers can name just a row and a colour.
    if (to < 0) to = b.Width();
    std::string s;
    for (int x = from; x < to; ++x) s += b.Pixel(x, y) == ink ? '#' : '.';
    return s;
}

int CountInk(const Bitmap& b, ColorRef background) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) != background;
    return n;
}

// A face at a height in pixels (negative: the em's, as LogicalFont takes it).
FontHandle FontOf(const char* face, int32_t height) {
    LogicalFont lf;
    lf.Height = height;
    lf.FaceName = face;
    return Font::Create(lf);
}

// Columns holding any pixel that is not the background.
std::vector<int> InkColumns(const Bitmap& b, ColorRef background) {
    // Scans column by column and leaves a column at its first inked pixel, so the result is
    // ascending and free of duplicates. Tests depend on that when they compare it with a computed
    // list.
    std::vector<int> cols;
    for (int x = 0; x < b.Width(); ++x)
        for (int y = 0; y < b.Height(); ++y)
            if (b.Pixel(x, y) != background) { cols.push_back(x); break; }
    return cols;
}

} // namespace

TEST(DeviceContext, LinesAndRectanglesFollowRasterRules) {
    Bitmap b = WhiteBitmap(12, 8);
    DeviceContext dc(b);
    dc.SelectPen({PenStyle::Solid, 1, kBlack});
    dc.MoveTo(1, 1);
    dc.LineTo(6, 1); // the end point is not drawn
    EXPECT_EQ(Row(b, 1, kBlack), ".#####......");
    dc.MoveTo(9, 0);
    dc.LineTo(9, 4);
    // Vertical lines leave out their end point too: from row 0 to row 4 inks rows 0 to 3.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(b.Pixel(9, y) == kBlack, y < 4) << y;
    // End points far outside cost nothing extra and land where the full line would.
    dc.MoveTo(-2000000000, 6);
    // Both ends fit in 32 bits, but their distance of 4,000,000,000 does not fit in a signed
    // 32-bit integer, so the line must be clipped with wider arithmetic.
    dc.LineTo(2000000000, 6);
    EXPECT_EQ(Row(b, 6, kBlack), "############");
    dc.MoveTo(-2000000000, -2000000000);
    dc.LineTo(2000000000, 2000000000);
    // The slope is exactly one, so the visible part runs through pixels with equal coordinates:
    // (7, 7) is on it and (11, 7) is not.
    EXPECT_EQ(b.Pixel(7, 7), kBlack);
    EXPECT_EQ(b.Pixel(11, 7), kWhite);
    // Patterned pens run their rhythm on from segment to segment.
    Bitmap d = WhiteBitmap(12, 1);
    DeviceContext dd(d);
    dd.SetBkMode(BkMode::Transparent);
    dd.SelectPen({PenStyle::Dot, 1, kBlack});
    // The joint at column 4 falls inside the first gap, columns 3 to 5. A pattern restarted there
    // would give "###.###...##" instead.
    const Point path[3] = {{0, 0}, {4, 0}, {12, 0}};
    dd.Polyline(path, 3);
    EXPECT_EQ(Row(d, 0, kBlack), "###...###...");

    Bitmap r = WhiteBitmap(10, 6);
    DeviceContext rc(r);
    rc.SelectPen({PenStyle::Solid, 1, kBlack});
    rc.SelectBrush(SolidBrush(kRed));
    rc.Rectangle(1, 1, 7, 5); // outline on columns 1..6, rows 1..4
    EXPECT_EQ(Row(r, 1, kBlack), ".######...");
    EXPECT_EQ(Row(r, 4, kBlack), ".######...");
    // The one-pixel outline takes columns 1 and 6, which leaves columns 2 to 5 for the brush.
    EXPECT_EQ(Row(r, 2, kRed), "..####....");
    EXPECT_EQ(Row(r, 5, kBlack), "..........");

    // A filled rectangle covers exactly its pixels, the right and bottom edges excluded.
    Bitmap f = WhiteBitmap(6, 4);
    DeviceContext fc(f);
    fc.FillRect({1, 1, 4, 3}, SolidBrush(kBlack));
    // Columns 1 to 3 times rows 1 and 2 make six pixels.
    EXPECT_EQ(CountInk(f, kWhite), 6);
    EXPECT_EQ(Row(f, 1, kBlack), ".###..");
    EXPECT_EQ(Row(f, 3, kBlack), "......");
}

TEST(DeviceContext, ClippingLimitsEveryKindOfPainting) {
    Bitmap b = WhiteBitmap(10, 4);
    DeviceContext dc(b);
    dc.IntersectClipRect({2, 0, 8, 4});
    // Cutting columns 4 and 5 out of 2 to 7 leaves two separate pieces, columns 2 and 3 and
    // columns 6 and 7. A clip kept as a single rectangle could not express this.
    dc.ExcludeClipRect({4, 0, 6, 4});
    // Rows 0, 1 and 2 are each painted by a different call, so one expected pattern covers fills,
    // single pixels and block transfers.
    dc.FillRect({0, 0, 10, 1}, SolidBrush(kBlack));
    for (int x = 0; x < 10; ++x) dc.SetPixel(x, 1, kBlack);
    Bitmap src(10, 1, 32);
    src.Fill(kBlack);
    DeviceContext sdc(src);
    dc.BitBlt(0, 2, 10, 1, &sdc, 0, 0, ropSrcCopy);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(Row(b, y, kBlack), "..##..##..") << y;
    // The box is the bounding rectangle of the region, so it spans the gap that painting leaves
    // out.
    EXPECT_EQ(dc.ClipBox(), (Rect{2, 0, 8, 4}));

    // Saved state brings the old clip back.
    const int saved = dc.SaveDC();
    Region none;
    // An empty region and a null pointer mean opposite things: the empty region lets nothing
    // through, while null, used at the end of the test, removes the clip altogether.
    dc.SelectClipRegion(&none);
    dc.FillRect({0, 3, 10, 4}, SolidBrush(kBlack));
    EXPECT_EQ(Row(b, 3, kBlack), "..........");
    ASSERT_TRUE(dc.RestoreDC(saved));
    dc.FillRect({0, 3, 10, 4}, SolidBrush(kBlack));
    EXPECT_EQ(Row(b, 3, kBlack), "..##..##..");
    dc.SelectClipRegion(nullptr);
    EXPECT_FALSE(dc.HasClipRegion());
}

// A paint that lets several pieces through lets through none of what lies
// between them: painters leave such parts out whole.
TEST(DeviceContext, ARectIsVisibleWhereTheClipAndThePaintedPartMeetIt) {
    Bitmap b = WhiteBitmap(10, 4);
    DeviceContext dc(b);
    dc.IntersectClipRect({2, 0, 8, 4});
    dc.ExcludeClipRect({4, 0, 6, 4});
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    DevicePaintSurface surface(&image);
    // Rows 0 and 1 and rows 6 and 7 are exposed, which leaves a gap at rows 2 to 5 inside the
    // bounding box of the exposed part.
    surface.SetExposed(QRegion(0, 0, 10, 2) + QRegion(0, 6, 10, 2));
    DeviceContext window(surface);
    DeviceContext clipped(surface);
    clipped.IntersectClipRect({0, 0, 5, 10});
    DeviceContext gapped(surface);
    gapped.IntersectClipRect({0, 0, 10, 10});
    gapped.ExcludeClipRect({4, 0, 6, 10});
    DevicePaintSurface oneBand(&image);
    // With a single exposed band only the clip comes in pieces, so the gap in the clip has to be
    // noticed even when the exposed part is one plain rectangle.
    oneBand.SetExposed(QRegion(0, 0, 10, 2));
    DeviceContext gappedBand(oneBand);
    gappedBand.IntersectClipRect({0, 0, 10, 10});
    gappedBand.ExcludeClipRect({4, 0, 6, 10});
    const struct {
        const char* what;
        DeviceContext& dc;
        // A rectangle counts as visible only if some pixel of it lies in both the clip and the
        // exposed part. For example {4, 7, 6, 9} in the clipped context meets the clip in column 4
        // and the lower band in row 7.
        Rect r;
        bool visible;
    } cases[] = {
        {"the gap the clip leaves", dc, {4, 0, 6, 4}, false},
        {"across the gap", dc, {3, 1, 5, 2}, true},
        {"beside the clip", dc, {8, 0, 10, 4}, false},
        {"off the target", dc, {-5, -5, 0, 0}, false},
        {"over all of it", dc, {-5, -5, 50, 50}, true},
        {"between two painted bands", window, {0, 2, 10, 6}, false},
        {"into a band", window, {0, 1, 10, 3}, true},
        {"into the lower band", window, {3, 7, 4, 9}, true},
        {"in a band, outside the clip", clipped, {6, 0, 10, 10}, false},
        {"in a band and the clip", clipped, {4, 7, 6, 9}, true},
        {"in the clip, between the bands", clipped, {0, 3, 5, 5}, false},
        {"in a band, in the clip's gap", gapped, {4, 0, 6, 2}, false},
        {"in a band and a piece of the clip", gapped, {3, 1, 8, 2}, true},
        {"in pieces of the clip, between the bands", gapped, {0, 3, 10, 5}, false},
        {"in the one band, in the clip's gap", gappedBand, {4, 0, 6, 10}, false},
        {"in the one band and the clip", gappedBand, {0, 0, 10, 1}, true},
        {"below the one band", gappedBand, {0, 3, 10, 5}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.dc.RectVisible(c.r), c.visible) << c.what;
}

TEST(DeviceContext, BlockTransfersApplyRasterOperations) {
    // Source pixels, destination pixels and brush colour per column.
    const ColorRef srcPx[4] = {0x000000, 0xFFFFFF, 0x00FF00, 0x0F0F0F};
    const ColorRef dstPx[4] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xF0F0F0};
    const ColorRef brush = 0x123456;
    struct Case {
        uint32_t rop;
        ColorRef expected[4];
    };
    const Case cases[] = {
        {ropSrcCopy, {0x000000, 0xFFFFFF, 0x00FF00, 0x0F0F0F}},
        {ropSrcAnd, {0x000000, 0x0000FF, 0x00FF00, 0x000000}},
        {ropSrcPaint, {0xFFFFFF, 0xFFFFFF, 0x00FF00, 0xFFFFFF}},
        {ropSrcInvert, {0xFFFFFF, 0xFFFF00, 0x000000, 0xFFFFFF}},
        {ropDstInvert, {0x000000, 0xFFFF00, 0xFF00FF, 0x0F0F0F}},
        {ropNotSrcCopy, {0xFFFFFF, 0x000000, 0xFF00FF, 0xF0F0F0}},
        {ropPatCopy, {brush, brush, brush, brush}},
        {ropPatInvert, {0xFFFFFF ^ brush, 0x0000FF ^ brush, 0x00FF00 ^ brush, 0xF0F0F0 ^ brush}},
        {ropBlackness, {0, 0, 0, 0}},
        {ropWhiteness, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        {ropSrcErase, {0x000000, 0xFFFF00, 0x000000, 0x0F0F0F}},    // S and not D
        {ropMergePaint, {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0xF0F0F0}},  // not S or D
        {0x00AA0029, {0xFFFFFF, 0x0000FF, 0x00FF00, 0xF0F0F0}},     // D unchanged (generic path)
    };
    Bitmap src(4, 1, 32);
    for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, srcPx[x]);
    DeviceContext sdc(src);
    for (const Case& c : cases) {
        // The destination is rebuilt for each case because many operations read it, and a leftover
        // result would change the next answer.
        Bitmap dst(4, 1, 32);
        for (int x = 0; x < 4; ++x) dst.SetPixel(x, 0, dstPx[x]);
        DeviceContext dc(dst);
        dc.SelectBrush(SolidBrush(brush));
        EXPECT_TRUE(dc.BitBlt(0, 0, 4, 1, &sdc, 0, 0, c.rop)) << std::hex << c.rop;
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, 0), c.expected[x]) << std::hex << c.rop << " column " << x;
    }
    // 24-bit targets take the same operations.
    Bitmap d24(4, 1, 24);
    for (int x = 0; x < 4; ++x) d24.SetPixel(x, 0, dstPx[x]);
    DeviceContext dc24(d24);
    ASSERT_TRUE(dc24.BitBlt(0, 0, 4, 1, &sdc, 0, 0, ropSrcAnd));
    // White source and red destination leave red under the and operation. The bit count is checked
    // as well, because painting must not convert the bitmap.
    EXPECT_EQ(d24.Pixel(1, 0), 0x0000FFu);
    EXPECT_EQ(d24.BitCount(), 24);
}

TEST(DeviceContext, StretchAndTransparentTransfers) {
    Bitmap src(2, 2, 32);
    src.SetPixel(0, 0, kRed);
    src.SetPixel(1, 0, kBlack);
    src.SetPixel(0, 1, kBlack);
    src.SetPixel(1, 1, kWhite);
    Bitmap dst = WhiteBitmap(4, 4);
    DeviceContext dc(dst);
    DeviceContext sdc(src);
    // Doubling both sides turns each source pixel into a 2 x 2 block with no blending, so the red
    // one at the top left fills columns 0 and 1 of rows 0 and 1.
    ASSERT_TRUE(dc.StretchBlt(0, 0, 4, 4, &sdc, 0, 0, 2, 2, ropSrcCopy));
    EXPECT_EQ(Row(dst, 0, kRed), "##..");
    EXPECT_EQ(Row(dst, 1, kRed), "##..");
    EXPECT_EQ(Row(dst, 3, kBlack), "##..");

    // A transparent bitmap leaves its transparent colour out.
    Bitmap icon(2, 1, 32);
    icon.SetPixel(0, 0, kRed);
    icon.SetPixel(1, 0, 0x00FF00);
    icon.SetTransparent(true);
    icon.SetTransparentColor(0x00FF00);
    Bitmap target(2, 1, 32);
    target.Fill(kBlack);
    DeviceContext tc(target);
    ASSERT_TRUE(tc.DrawBitmap(0, 0, icon));
    EXPECT_EQ(target.Pixel(0, 0), kRed);
    // The green pixel equals the transparent colour, so the black that was already in the target
    // stays.
    EXPECT_EQ(target.Pixel(1, 0), kBlack);

    // A context copying onto itself reads the pixels as they were.
    Bitmap self(4, 1, 32);
    for (int x = 0; x < 4; ++x) self.SetPixel(x, 0, static_cast<ColorRef>(x * 0x10));
    DeviceContext sc(self);
    // Source columns 0 to 2 overlap destination columns 1 to 3. Copying left to right in place
    // would carry the first pixel all the way along and leave 0x00 in column 3 instead of 0x20.
    ASSERT_TRUE(sc.BitBlt(1, 0, 3, 1, &sc, 0, 0, ropSrcCopy));
    EXPECT_EQ(self.Pixel(1, 0), 0x00u);
    EXPECT_EQ(self.Pixel(3, 0), 0x20u);
    // A source copy without a source context reports failure.
    EXPECT_FALSE(dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, ropSrcCopy));
}

TEST(DeviceContext, ExtTextOutPlacesEachGlyphAtItsAdvance) {
    FontHandle font = FontOf("Liberation Sans", -24);
    ASSERT_TRUE(font);

    auto draw = [&](std::string_view text, const int32_t* dx) {
        Bitmap b = WhiteBitmap(200, 40);
        DeviceContext dc(b);
        dc.SelectFont(font);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(kBlack);
        dc.ExtTextOut(10, 5, 0, nullptr, text, dx);
        return b;
    };
    const Bitmap one = draw("I", nullptr);
    const std::vector<int> single = InkColumns(one, kWhite);
    ASSERT_FALSE(single.empty());

    // Advances add up, so the glyphs start at 0, 37 and 37 + 51 = 88. The last entry moves
    // nothing, as no glyph follows it.
    const int32_t dx[3] = {37, 51, 0};
    const Bitmap three = draw("III", dx);
    std::vector<int> expected;
    for (int offset : {0, 37, 88})
        for (int c : single) expected.push_back(c + offset);
    EXPECT_EQ(InkColumns(three, kWhite), expected);

    // Without dx the font's own widths are used, so the glyph after one "I"
    // starts exactly that width further on.
    const int32_t w = font->CharWidth(U'I');
    const Bitmap two = draw("II", nullptr);
    std::vector<int> expectedTwo;
    for (int offset : {0, w})
        for (int c : single) expectedTwo.push_back(c + offset);
    // At natural spacing the smoothed edges of neighbouring glyphs may share a column, so the list
    // is sorted and its duplicates removed to match the form InkColumns returns.
    std::sort(expectedTwo.begin(), expectedTwo.end());
    expectedTwo.erase(std::unique(expectedTwo.begin(), expectedTwo.end()), expectedTwo.end());
    EXPECT_EQ(InkColumns(two, kWhite), expectedTwo);
    // A context with no target can still measure text.
    EXPECT_EQ(DeviceContext().TextExtent("II").cx > 0, true);
}

// How high a text's ink stands is what drawing it inks: never below its
// topmost row, at most the smoothing's rows above; blanks ink nothing; the
// rings and accents of capitals stand higher than the capitals.
TEST(DeviceContext, TheInkTopOfATextIsWhereDrawingItBeginsToInk) {
    FontHandle font = FontOf("Liberation Serif", -32);
    ASSERT_TRUE(font);
    // Starting well below the edge leaves room for accents, so ink above the text's nominal top is
    // not cut off by the bitmap.
    constexpr int kTop = 30;
    struct {
        const char* what;
        std::string bytes;      // in the font's character set
        std::u16string wide;    // the same text as UTF-16, drawn by the other call
    } cases[] = {
        {"lower case", "ace", u"ace"},
        {"a tall letter", "Thb", u"Thb"},
        {"a capital with a ring", "A\xC5", u"A\u00C5"},
        {"an accented capital among others", "EN\xC9\xD1", u"EN\u00C9\u00D1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool wide : {false, true}) {
            Bitmap b = WhiteBitmap(240, 90);
            DeviceContext dc(b);
            dc.SelectFont(font);
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextColor(kBlack);
            // The measured top is an offset from the y passed to the drawing call, so the first
            // inked row should lie near kTop + top.
            const int32_t top = wide ? dc.TextInkTopW(c.wide) : dc.TextInkTop(c.bytes);
            if (wide) dc.TextOutW(10, kTop, c.wide);
            else dc.TextOut(10, kTop, c.bytes);
            int inked = -1;
            // Asking Row for white turns a dot into "not white", so the loop stops at the first
            // row holding even a faintly smoothed pixel.
            for (int y = 0; y < b.Height() && inked < 0; ++y)
                if (Row(b, y, kWhite).find('.') != std::string::npos) inked = y;
            ASSERT_GE(inked, 0);
            // The special value is ruled out first, because the offset arithmetic below has no
            // meaning for it.
            ASSERT_NE(top, DeviceContext::kInkUnknown);
            EXPECT_LE(kTop + top, inked) << (wide ? "wide" : "bytes");
            // The estimate may stand up to two rows above the real ink. With ink first at row 35,
            // kTop + top may be 33, 34 or 35, but not 36.
            EXPECT_GE(kTop + top, inked - 2) << (wide ? "wide" : "bytes");
        }
    }
    DeviceContext dc;
    dc.SelectFont(font);
    // Smaller means higher. The margin of two is as large as the slack allowed above, so the ring
    // must raise the top by more than that slack.
    EXPECT_LT(dc.TextInkTop("\xC5"), dc.TextInkTop("A") - 2);
    EXPECT_EQ(dc.TextInkTop("   "), DeviceContext::kNoInk);
    EXPECT_EQ(dc.TextInkTopW(u""), DeviceContext::kNoInk);
}

TEST(DeviceContext, ACharacterWithoutAGlyphPaintsABoxAndInvisibleOnesNothing) {
    struct Case {
        // The text is UTF-16 for drawing and ch is the same character as one code point for the
        // glyph lookup. The two differ in form for U+13000, which takes two UTF-16 units.
        std::u16string text;
        char32_t ch;
        bool ink;
    };
    const Case cases[] = {
        {u"\uA500", U'\uA500', true},          // a Vai syllable no installed face has
        {u"\U00013000", U'\U00013000', true},  // outside the basic plane, lacking too
        {u"\u2060", U'\u2060', false},         // a word joiner: nothing to show
        {u"\u180E", U'\u180E', false},         // a format character
        {u"\u0085", U'\u0085', false},         // a control
    };
    // one face whose own missing-glyph shape is empty, one whose shape is a box
    for (const char* face : {"Liberation Serif", "Liberation Sans"}) {
        FontHandle font = FontOf(face, -24);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << face << " U+" << std::hex << int(c.ch));
            // The case only makes sense while the face really lacks the character, so a face that
            // has it stops the test here.
            ASSERT_FALSE(font->HasGlyph(c.ch));
            Bitmap b = WhiteBitmap(60, 40);
            DeviceContext dc(b);
            dc.SelectFont(font);
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextColor(kBlack);
            // Two entries are supplied because the character outside the basic plane is two UTF-16
            // units long. The first gives the advance of 20, which places the end of the cell at
            // column 30.
            const int32_t dx[2] = {20, 0};
            dc.ExtTextOutW(10, 5, 0, nullptr, c.text, dx);
            const std::vector<int> cols = InkColumns(b, kWhite);
            EXPECT_EQ(!cols.empty(), c.ink);
            // the box keeps inside the character's own advance
            if (!cols.empty()) {
                // The cell covers columns 10 to 29. The box must leave its first column blank, so
                // that boxes in a row do not run together.
                EXPECT_GT(cols.front(), 10);
                EXPECT_LT(cols.back(), 30);
            }
        }
    }
}

TEST(DeviceContext, ACharacterTheFaceLacksIsDrawnByTheFaceStandingInOnTheSameBaseline) {
    // Caladea has no ideographs; the face standing in draws its own glyph
    // where the run's baseline puts it, at the advance given
    FontHandle latin = FontOf("Caladea", -24);
    const Font::GlyphChoice c = latin->ChooseGlyph(U'\u4E2D');
    ASSERT_NE(c.Face, latin.get());
    FontHandle cjk = FontOf(c.Face->FaceName().c_str(), -24);
    ASSERT_TRUE(cjk->HasGlyph(U'\u4E2D'));
    const int32_t dx[2] = {30, 30};
    Bitmap viaFallback = WhiteBitmap(80, 50), direct = WhiteBitmap(80, 50);
    for (Bitmap* b : {&viaFallback, &direct}) {
        DeviceContext dc(*b);
        const bool own = b == &direct;
        dc.SelectFont(own ? cjk : latin);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(kBlack);
        // The y coordinate is the top of the text cell, and the baseline lies one ascent below it.
        // With ascents of, say, 22 and 27 the direct pass starts at 5 + 22 - 27 = 0, and both
        // baselines land on row 27.
        const int32_t top = 5 + (own ? latin->Metrics().Ascent - cjk->Metrics().Ascent : 0);
        dc.ExtTextOutW(10, top, 0, nullptr, u"\u4E2DA", dx);
    }
    // the Latin letter differs; the ideograph's columns are the same pixels
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(viaFallback.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
    // Two blank bitmaps would also be equal, so ink is required.
    EXPECT_FALSE(InkColumns(viaFallback, kWhite).empty());
}

TEST(DeviceContext, FontsOfAbsurdProportionsDrawWithoutBreakingTheRasteriser) {
    // Pictures select fonts like these; every one must draw, in every size
    // of target, with its glyphs where its advances put them.
    struct Case { int32_t height, width, escapement; };
    // The cases pair tiny heights with huge widths and the reverse, some with a turned baseline,
    // so scaling factors become extreme in either direction.
    const Case cases[] = {
        {1, 28416, 900}, {-1, 793, 0}, {1, 1458, 0}, {-2, 16384, 2700},
        {-200, 1, 0}, {-16384, 1, 0}, {-16384, 0, 0}, {-16384, 16384, 450}, {-13, 60000, 0},
    };
    for (const Case& c : cases) {
        LogicalFont lf;
        lf.Height = c.height;
        lf.Width = c.width;
        lf.Escapement = lf.Orientation = c.escapement;
        lf.FaceName = "Liberation Sans";
        FontHandle font = Font::Create(lf);
        for (int side : {8, 64, 600}) {
            Bitmap b = WhiteBitmap(side, side);
            DeviceContext dc(b);
            dc.SelectFont(font);
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextColor(kBlack);
            dc.TextOut(0, 0, "Wg");
            const int32_t dx[2] = {3, 3};
            // Drawing from the middle with advances of 3 makes the huge glyphs overlap and run off
            // the target, while the other calls use the font's own advances.
            dc.ExtTextOut(side / 2, side / 2, 0, nullptr, "Wg", dx);
            dc.ExtTextOutW(1, side / 3, 0, nullptr, u"\u00c5x");
            // Getting this far for each mix of font and target size is what counts; the width only
            // confirms that the bitmap is still intact.
            EXPECT_EQ(b.Width(), side);
        }
    }
    // A font stretched wider than the rasteriser allows still paints its
    // text, starting where it is asked to.
    LogicalFont wide;
    wide.Height = -20;
    wide.Width = 4000;
    wide.FaceName = "Liberation Sans";
    Bitmap b = WhiteBitmap(400, 40);
    DeviceContext dc(b);
    dc.SelectFont(Font::Create(wide));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(kBlack);
    dc.TextOut(100, 5, "I");
    const std::vector<int> cols = InkColumns(b, kWhite);
    ASSERT_FALSE(cols.empty());
    // Only the left edge is checked: however wide the stretched glyph becomes, its ink may not
    // begin before the requested x.
    EXPECT_GE(cols.front(), 100);
}

TEST(DeviceContext, TextBackgroundFollowsModeAndOpaqueRectangle) {
    FontHandle font = FontOf("Liberation Sans", -16);
    Bitmap b = WhiteBitmap(100, 30);
    DeviceContext dc(b);
    dc.SelectFont(font);
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kRed);
    dc.SetBkMode(BkMode::Opaque);
    dc.TextOut(0, 0, "ab");
    const Size ext = dc.TextExtent("ab");
    // The opaque background fills exactly the measured extent. Its last pixel is at (cx - 1, cy -
    // 1), and the column at cx and the row at cy stay white.
    EXPECT_EQ(b.Pixel(ext.cx - 1, ext.cy - 1), kRed);
    EXPECT_EQ(b.Pixel(ext.cx, 0), kWhite);
    EXPECT_EQ(b.Pixel(0, ext.cy), kWhite);

    dc.SetBkMode(BkMode::Transparent);
    const Rect box{50, 0, 90, 20};
    // The flag fills the whole box with the background colour even though the background mode is
    // transparent, and the clip flag stops the long text at column 90.
    dc.ExtTextOut(52, 2, kTextOpaque | kTextClipped, &box, "Wide text past the box");
    EXPECT_EQ(b.Pixel(89, 19), kRed);
    for (int y = 0; y < 30; ++y) EXPECT_EQ(b.Pixel(95, y), kWhite) << y; // clipped at the box
}

TEST(Metafile, RecordedPictureReplaysScaled) {
    Metafile mf;
    {
        // The recording context lives in its own block, so it is gone before the picture is
        // queried and played.
        DeviceContext rec(mf, {10, 10});
        rec.FillRect({0, 0, 5, 5}, SolidBrush(kRed));
        rec.SelectPen({PenStyle::Solid, 1, kBlack});
        rec.MoveTo(0, 9);
        rec.LineTo(10, 9);
        Bitmap dot(1, 1, 32);
        dot.SetPixel(0, 0, 0x00FF00);
        rec.DrawBitmap(9, 0, dot);
    }
    ASSERT_TRUE(mf.CanPlay());
    EXPECT_EQ(mf.FrameSize(), (Size{10, 10}));
    Bitmap b = WhiteBitmap(30, 30);
    DeviceContext dc(b);
    const Pen before = dc.CurrentPen();
    // A 10 x 10 frame goes into a 20 x 20 rectangle at (5, 5), so a recorded coordinate p lands at
    // 5 + 2p. The fill of 0 to 4 covers 5 to 14, the line at row 9 covers rows 23 and 24, and the
    // dot at column 9 starts at column 23.
    mf.Play(dc, {5, 5, 25, 25});
    EXPECT_EQ(b.Pixel(5, 5), kRed);
    EXPECT_EQ(b.Pixel(14, 14), kRed);
    EXPECT_EQ(b.Pixel(15, 15), kWhite);
    EXPECT_EQ(b.Pixel(10, 23), kBlack);
    EXPECT_EQ(b.Pixel(23, 6), 0x00FF00u);
    EXPECT_EQ(b.Pixel(4, 4), kWhite); // nothing outside the target rectangle
    // Playing selects its own pens and clips to the target rectangle, yet the caller's context
    // must come back as it was.
    EXPECT_EQ(dc.CurrentPen(), before);
    EXPECT_FALSE(dc.HasClipRegion());
}

TEST(Metafile, DamagedOrForeignPicturesDrawAnEmptyFrame) {
    Metafile garbage;
    EXPECT_FALSE(garbage.LoadFromBytes("not a picture at all, just some text bytes"));
    EXPECT_EQ(garbage.GetKind(), Metafile::Kind::Empty);

    // An enhanced-metafile header whose records we do not interpret.
    std::string emf(88, '\0');
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) emf[at + i] = char((v >> (8 * i)) & 0xFF); };
    put32(0, 1);
    put32(4, 88);
    put32(32, 2540); // frame: one inch square
    put32(36, 2540);
    put32(40, 0x464D4520);
    // The reference device has 960 pixels across 254 mm, which is 96 per inch. The frame is given
    // in hundredths of a millimetre, so 2540 is one inch and the frame size comes out as 96 x 96.
    put32(72, 960); put32(76, 960); put32(80, 254); put32(84, 254); // 96 dpi reference
    Metafile foreign;
    ASSERT_TRUE(foreign.LoadFromBytes(emf));
    EXPECT_EQ(foreign.FrameSize(), (Size{96, 96}));
    // A valid header is enough to load the picture, report its size and keep its bytes, but with
    // no records after it there is nothing to play.
    EXPECT_FALSE(foreign.CanPlay());
    EXPECT_EQ(foreign.RawBytes(), emf);
    put32(4, 4000); // header claims more bytes than there are
    EXPECT_FALSE(Metafile().LoadFromBytes(emf));

    for (const Metafile* m : {&garbage, &foreign}) {
        Bitmap b = WhiteBitmap(20, 20);
        DeviceContext dc(b);
        m->Play(dc, {2, 2, 18, 18});
        EXPECT_NE(b.Pixel(2, 2), kWhite);
        EXPECT_NE(b.Pixel(17, 17), kWhite);
        EXPECT_EQ(b.Pixel(10, 10), kWhite);
        EXPECT_EQ(b.Pixel(1, 1), kWhite);
    }
}

TEST(Bitmap, SelectedBitmapSurvivesResizeAndDestruction) {
    // Held by pointer so that the bitmap can be destroyed while the context that selected it lives
    // on.
    auto b = std::make_unique<Bitmap>(4, 4, 32);
    DeviceContext dc(*b);
    dc.FillRect({0, 0, 4, 4}, SolidBrush(kRed));
    ASSERT_TRUE(b->SetSize(8, 2)); // replaces the pixels under the context
    dc.FillRect({0, 0, 8, 2}, SolidBrush(kBlack));
    // Column 7 did not exist in the old 4 x 4 bitmap, so black here proves that the context paints
    // into the new pixels.
    EXPECT_EQ(b->Pixel(7, 1), kBlack);
    b.reset();
    EXPECT_EQ(dc.SelectedBitmap(), nullptr);
    dc.FillRect({0, 0, 8, 2}, SolidBrush(kBlack)); // draws nothing, no crash
    // With no bitmap left to read, the result is a value outside the 24-bit colour range, so it
    // cannot be mistaken for a pixel.
    EXPECT_EQ(dc.GetPixel(0, 0), 0xFFFFFFFFu);

    // A palette bitmap becomes paintable when selected.
    Bitmap pal(2, 2, 8);
    pal.SetPalette({kBlack, kWhite});
    // Selecting converts the bitmap to 32 bits, since a palette holding just black and white has
    // no entry for the red painted next.
    DeviceContext pc(pal);
    pc.FillRect({0, 0, 1, 1}, SolidBrush(kRed));
    EXPECT_EQ(pal.BitCount(), 32);
    EXPECT_EQ(pal.Pixel(0, 0), kRed);

    // 24-bit bitmaps are painted in place and stay 24-bit.
    Bitmap b24 = Bitmap(6, 3, 24);
    DeviceContext c24(b24);
    c24.FillRect({1, 0, 5, 3}, SolidBrush(kRed));
    c24.SelectPen({PenStyle::Solid, 1, 0x00FF00});
    c24.MoveTo(0, 1);
    c24.LineTo(3, 1);
    EXPECT_EQ(b24.BitCount(), 24);
    EXPECT_EQ(b24.Pixel(4, 2), kRed);
    EXPECT_EQ(b24.Pixel(2, 1), 0x00FF00u);
    EXPECT_EQ(b24.Pixel(0, 0), kBlack);
}

namespace {

// A small enhanced metafile: a one-inch frame on a 96-dpi reference device.
struct EmfBuilder {
    std::string bytes = std::string(88, '\0');
    EmfBuilder() {
        Put(0, 1); Put(4, 88); Put(32, 2540); Put(36, 2540); Put(40, 0x464D4520);
        Put(72, 960); Put(76, 960); Put(80, 254); Put(84, 254);
    }
    void Put(size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF); }
    // A record is its type, its total size in bytes and then its 32-bit values. Record(37, {1})
    // appends 12 bytes holding 37, 12 and 1.
    void Record(uint32_t type, std::vector<uint32_t> body) {
        const size_t at = bytes.size();
        // Grows the string first, because Put only overwrites bytes that already exist.
        bytes.resize(at + 8 + 4 * body.size());
        Put(at, type);
        Put(at + 4, static_cast<uint32_t>(8 + 4 * body.size()));
        for (size_t i = 0; i < body.size(); ++i) Put(at + 8 + 4 * i, body[i]);
    }
};

} // namespace

TEST(Metafile, LoadedEnhancedMetafilePlaysItsRecords) {
    for (bool scaled : {false, true}) {
        EmfBuilder e;
        if (scaled) {
            e.Record(17, {8});          // anisotropic mapping
            e.Record(9, {1000, 1000});  // window extent
            e.Record(11, {96, 96});     // viewport extent
        }
        e.Record(39, {1, 0, 0x0000FF, 0});   // red solid brush as object 1
        // Objects are created into a numbered slot and take effect only when selected. The next
        // record sets the high bit of the number, which picks a built-in object instead of a slot.
        e.Record(37, {1});
        e.Record(37, {0x80000008});          // stock null pen
        // With 1000 window units on 96 pixels, 499 maps to about 47.9, so the scaled and unscaled
        // rectangles cover the same quarter of the picture.
        const uint32_t r = scaled ? 499 : 47;
        e.Record(43, {0, 0, r, r});          // rectangle, edges included
        e.Record(14, {0, 0, 0});
        Metafile mf;
        ASSERT_TRUE(mf.LoadFromBytes(e.bytes));
        EXPECT_EQ(mf.GetKind(), Metafile::Kind::Enhanced);
        EXPECT_EQ(mf.FrameSize(), (Size{96, 96}));
        ASSERT_TRUE(mf.CanPlay());
        Bitmap b = WhiteBitmap(96, 96);
        DeviceContext dc(b);
        mf.Play(dc, {0, 0, 96, 96});
        EXPECT_EQ(b.Pixel(10, 10), kRed) << scaled;
        EXPECT_EQ(b.Pixel(40, 40), kRed) << scaled;
        EXPECT_EQ(b.Pixel(60, 60), kWhite) << scaled;
        // Playing leaves the stored bytes as they were loaded.
        EXPECT_EQ(mf.RawBytes(), e.bytes);
    }
    // A record that claims to run past the end stops the reading; what came
    // before still plays.
    EmfBuilder cut;
    cut.Record(39, {1, 0, 0x0000FF, 0});
    cut.Record(37, {1});
    cut.Record(43, {0, 0, 47, 47});
    cut.Record(86, {0, 0, 0, 0, 1000000}); // more points than the record holds
    // The last record has five values and is 8 + 20 = 28 bytes long. Its size field is 4 bytes in,
    // which is 24 bytes before the end.
    cut.Put(cut.bytes.size() - 24, 0x7FFFFFF0); // its size field
    Metafile mf;
    ASSERT_TRUE(mf.LoadFromBytes(cut.bytes));
    Bitmap b = WhiteBitmap(96, 96);
    DeviceContext dc(b);
    mf.Play(dc, {0, 0, 96, 96});
    EXPECT_EQ(b.Pixel(10, 10), kRed);
}

TEST(Metafile, PlaceableWindowsMetafilePlaysItsRecords) {
    std::string w;
    auto u16 = [&](uint32_t v) { w.push_back(char(v & 0xFF)); w.push_back(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    auto rec = [&](uint16_t fn, std::vector<uint16_t> params) {
        // Windows metafile sizes count 16-bit words and include the record's own header: two words
        // of size and one of function, hence 3 plus the parameters.
        u32(static_cast<uint32_t>(3 + params.size()));
        u16(fn);
        for (uint16_t p : params) u16(p);
    };
    // The preamble takes 4 + 2 + 8 + 2 + 4 + 2 = 22 bytes. It alone carries the bounds and the
    // units per inch from which the frame size is worked out.
    u32(0x9AC6CDD7); u16(0);
    u16(0); u16(0); u16(1000); u16(1000); // bounds
    u16(1000);                            // units per inch: the picture is one inch, 96 pixels
    u32(0); u16(0);
    u16(1); u16(9); u16(0x300); u32(0); u16(2); u32(0); u16(0); // header
    rec(0x020B, {0, 0});                 // window origin
    rec(0x020C, {1000, 1000});           // window extent
    rec(0x02FC, {0, 0x00FF, 0x0000, 0}); // red solid brush: object 0
    // Selection is by slot number, and slots fill in order of creation, so the brush is 0 and the
    // pen created next is 1. Swapping the two create records would swap these numbers.
    rec(0x012D, {0});
    rec(0x02FA, {5, 0, 0, 0, 0});        // null pen: object 1
    rec(0x012D, {1});
    // Half of the 1000-unit window is half of 96 pixels, so the red square ends near pixel 48,
    // between the samples at 40 and 60.
    rec(0x041B, {500, 500, 0, 0});       // rectangle: bottom, right, top, left
    rec(0x0000, {});
    Metafile mf;
    ASSERT_TRUE(mf.LoadFromBytes(w));
    EXPECT_EQ(mf.GetKind(), Metafile::Kind::Windows);
    EXPECT_EQ(mf.FrameSize(), (Size{96, 96}));
    ASSERT_TRUE(mf.CanPlay());
    Bitmap b = WhiteBitmap(96, 96);
    DeviceContext dc(b);
    mf.Play(dc, {0, 0, 96, 96});
    EXPECT_EQ(b.Pixel(10, 10), kRed);
    EXPECT_EQ(b.Pixel(40, 40), kRed);
    EXPECT_EQ(b.Pixel(60, 60), kWhite);

    // Cut inside a record: what came before still loads and plays.
    Metafile cut;
    // The last 10 bytes are the 6-byte end record and the final two words of the rectangle, so the
    // cut falls inside the rectangle record.
    ASSERT_TRUE(cut.LoadFromBytes(std::string_view(w).substr(0, w.size() - 10)));
    EXPECT_TRUE(cut.CanPlay());
}

TEST(Metafile, WindowsMetafileMapsItsWindowOntoTheFrameItIsGiven) {
    std::string body;
    auto u16 = [&](uint32_t v) { body.push_back(char(v & 0xFF)); body.push_back(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    auto rec = [&](uint16_t fn, std::vector<uint16_t> params) {
        u32(static_cast<uint32_t>(3 + params.size()));
        u16(fn);
        for (uint16_t p : params) u16(p);
    };
    u16(1); u16(9); u16(0x300); u32(0); u16(2); u32(0); u16(0); // header
    rec(0x020B, {0, 0});
    rec(0x020C, {1000, 1000});
    rec(0x02FC, {0, 0x00FF, 0x0000, 0}); // red solid brush
    rec(0x012D, {0});
    rec(0x02FA, {5, 0, 0, 0, 0});        // null pen
    rec(0x012D, {1});
    rec(0x041B, {500, 500, 0, 0});       // the window's top-left quarter
    rec(0x0000, {});
    // The same records bare (as documents carry them) and behind a
    // placeable preamble that says the picture is one inch.
    const std::string placeable = std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\xE8\x03\xE8\x03\xE8\x03\0\0\0\0\0\0", 22) + body;
    for (const std::string& w : {body, placeable}) {
        const bool bare = w.size() == body.size();
        SCOPED_TRACE(bare ? "bare" : "placeable");
        Metafile mf;
        ASSERT_TRUE(mf.LoadFromBytes(w));
        EXPECT_EQ(mf.GetKind(), Metafile::Kind::Windows);
        // A bare file has no size: nothing to map its window onto yet.
        EXPECT_EQ(mf.CanPlay(), !bare);
        // Going back to 48 after 300 checks that a new frame size replaces the previous one and
        // does not build on it.
        for (int32_t side : {48, 96, 300, 48}) {
            SCOPED_TRACE(side);
            mf.SetFrameSize({side, side});
            ASSERT_TRUE(mf.CanPlay());
            Bitmap b = WhiteBitmap(96, 96);
            DeviceContext dc(b);
            // The target rectangle stays at 96 x 96 whatever the frame size, so the same quarter
            // must come out red each time. A window mapped to fixed pixels would grow or shrink
            // with the frame.
            mf.Play(dc, {0, 0, 96, 96});
            EXPECT_EQ(b.Pixel(4, 4), kRed);
            EXPECT_EQ(b.Pixel(44, 44), kRed);
            // The edge lies at 500 / 1000 * 96 = 48. The samples stand four pixels to either side
            // of it, which leaves room for rounding.
            EXPECT_EQ(b.Pixel(52, 52), kWhite);
            EXPECT_EQ(b.Pixel(52, 4), kWhite);
            EXPECT_EQ(mf.RawBytes(), w);
        }
    }
}

TEST(DeviceContext, WindowSurfacesPaintLikeBitmaps) {
    FontHandle font = FontOf("Liberation Sans", -14);
    Bitmap src(6, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) src.SetPixel(x, y, static_cast<ColorRef>(0x203040 * (x + y)));
    // One drawing routine serves both targets, so a difference can only come from the surface. It
    // mixes fills, outlines, sloped and dotted lines, raster operations and text, each in its own
    // area so that a reported pixel points to the call at fault.
    auto paint = [&](DeviceContext& dc) {
        DeviceContext sdc(src);
        dc.FillRect({2, 2, 30, 12}, SolidBrush(0x00C0FF));
        dc.SelectPen({PenStyle::Solid, 1, kBlack});
        dc.SelectBrush(SolidBrush(kRed));
        dc.Rectangle(34, 2, 50, 14);
        dc.MoveTo(1, 20);
        dc.LineTo(40, 31); // diagonal
        dc.MoveTo(0, 34);
        dc.LineTo(60, 34);
        dc.SetBkMode(BkMode::Transparent);
        dc.SelectPen({PenStyle::Dot, 1, 0x008000});
        const Point path[3] = {{0, 38}, {30, 38}, {30, 50}};
        dc.Polyline(path, 3);
        dc.BitBlt(52, 2, 6, 4, &sdc, 0, 0, ropSrcCopy);
        dc.BitBlt(52, 8, 6, 4, &sdc, 0, 0, ropSrcInvert);
        dc.SelectBrush(SolidBrush(0x0F0F0F));
        dc.PatBlt(40, 40, 10, 6, ropPatInvert);
        dc.SelectFont(font);
        dc.SetTextColor(0x800000);
        const int32_t dx[4] = {9, 11, 9, 10};
        dc.ExtTextOut(2, 52, 0, nullptr, "Wave", dx);
        // The clip is set last so that it limits just the final fill, which then ends at column 19
        // although it asks for 70.
        dc.IntersectClipRect({0, 0, 20, 70});
        dc.FillRect({0, 66, 70, 70}, SolidBrush(kBlack));
    };
    Bitmap onBitmap = WhiteBitmap(70, 70);
    {
        DeviceContext dc(onBitmap);
        paint(dc);
    }
    PixmapSurface window(70, 70);
    {
        // The context on the window surface ends with this block, before the picture is read back.
        DeviceContext dc(window);
        EXPECT_EQ(dc.TargetSize(), (Size{70, 70}));
        paint(dc);
    }
    const Bitmap onWindow = window.ToBitmap();
    int differing = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            if (onWindow.Pixel(x, y) != onBitmap.Pixel(x, y)) {
                // Only the first five differing pixels are described, while the count goes on, so
                // a broad mismatch does not flood the output.
                if (++differing <= 5) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": window "
                                                    << onWindow.Pixel(x, y) << " bitmap " << onBitmap.Pixel(x, y);
            }
    EXPECT_EQ(differing, 0);
    // These two fixed values check the clipped fill itself, since agreement alone would also hold
    // if both targets were wrong in the same way.
    EXPECT_EQ(onWindow.Pixel(19, 67), kBlack);
    EXPECT_EQ(onWindow.Pixel(20, 67), kWhite);
}

// Text drawn after a filled shape is still drawn: the shape leaves the
// painter opaque, which must not cover the glyphs.
TEST(DeviceContext, TextAfterShapesInARestoredStateStillDraws) {
    FontHandle font = FontOf("Liberation Sans", -24);
    ASSERT_TRUE(font);
    struct Case {
        const char* what;
        std::function<void(DeviceContext&)> shapes;
    } cases[] = {
        {"nothing", [](DeviceContext&) {}},
        {"ellipse", [](DeviceContext& dc) { dc.Ellipse(2, 2, 20, 20); }},
        {"rectangle", [](DeviceContext& dc) { dc.Rectangle(2, 2, 20, 20); }},
        {"thin line", [](DeviceContext& dc) { dc.MoveTo(2, 2); dc.LineTo(20, 2); }},
        {"polygon", [](DeviceContext& dc) {
             const Point pts[] = {{2, 2}, {20, 2}, {10, 20}};
             dc.Polygon(pts, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b = WhiteBitmap(200, 40);
        DeviceContext dc(b);
        // The state is saved before the red pen and brush are selected, so restoring drops them
        // again and the text is drawn after a change of state as well as after a shape.
        dc.SaveDC();
        dc.SelectPen(Pen{PenStyle::Solid, 1, kRed});
        dc.SelectBrush(SolidBrush(kRed));
        c.shapes(dc);
        dc.RestoreDC();
        dc.SelectFont(font);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(kBlack);
        dc.TextOut(60, 5, "Text");
        // Counts only fully black pixels from column 60 on. The shapes end by column 20 and are
        // red, so neither they nor the paler smoothed edges can stand in for missing glyphs.
        int ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 60; x < 200; ++x) ink += b.Pixel(x, y) == kBlack;
        EXPECT_GT(ink, 20);
    }
}

// Text painted through a clip, or clipped to its own rectangle, shows
// inside it exactly what the same text painted whole shows there: glyphs
// left out because their ink cannot reach the clip never take pixels with
// them (slanted, stretched and simulated faces reach furthest past their
// advances).
TEST(DeviceContext, TextPaintedThroughAClipMatchesTheWholeTextInsideIt) {
    struct Face { const char* name; int height; int weight; bool italic; int width; };
    const Face faces[] = {
        {"Liberation Serif", -16, 400, false, 0}, {"Liberation Serif", -30, 400, true, 0},
        {"Caladea", -28, 700, true, 0},           {"Liberation Sans", -26, 400, false, 30},
        {"DejaVu Sans", -44, 400, false, 0},
    };
    // The clips include slices one row or one or two columns wide, which cut through glyphs, and
    // bands at the edges that some glyphs do not reach at all.
    const Rect clips[] = {
        {0, 0, 300, 9},    {0, 9, 300, 14},   {0, 40, 300, 60},  {57, 0, 61, 60},
        {100, 20, 102, 24}, {0, 30, 300, 31}, {203, 0, 300, 60}, {1, 1, 2, 59},
    };
    // The string mixes overhanging letters, descenders, accented capitals, a space and a tall bar,
    // so ink leaves the advance cell in several directions.
    const std::u16string text = u"Wafflj\u00c5\u00c7gy fi/|Qx";
    for (const Face& f : faces) {
        LogicalFont lf;
        lf.Height = f.height;
        lf.Weight = f.weight;
        lf.Italic = f.italic;
        lf.Width = f.width;
        lf.FaceName = f.name;
        const FontHandle font = Font::Create(lf);
        // Serves three ways of painting: with no clip, through a clip region of the context, or
        // with the rectangle handed to the text call itself. Position and text stay the same, so
        // the results can be compared pixel by pixel.
        auto paint = [&](Bitmap& b, const Rect* clip, bool ownRect) {
            DeviceContext dc(b);
            if (clip && !ownRect) dc.IntersectClipRect(*clip);
            dc.SelectFont(font);
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextColor(0x202080);
            dc.ExtTextOutW(4, 6, ownRect ? kTextClipped : 0, ownRect ? clip : nullptr, text, nullptr);
        };
        Bitmap whole = WhiteBitmap(300, 60);
        paint(whole, nullptr, false);
        // Without ink in the reference, the comparisons below would hold for a font that draws
        // nothing.
        ASSERT_GT(CountInk(whole, kWhite), 0) << f.name;
        for (const Rect& clip : clips)
            for (const bool ownRect : {false, true}) {
                Bitmap clipped = WhiteBitmap(300, 60);
                paint(clipped, &clip, ownRect);
                int differing = 0;
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 300; ++x) {
                        // Right and bottom edges are excluded: the clip {57, 0, 61, 60} keeps
                        // columns 57 to 60.
                        const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                        // Inside the clip the pixel must equal the whole rendering, smoothing
                        // included, and outside it must still be white. This catches both missing
                        // glyph parts and ink that escapes the clip.
                        differing += clipped.Pixel(x, y) != (inside ? whole.Pixel(x, y) : kWhite);
                    }
                EXPECT_EQ(differing, 0) << f.name << " " << f.height << (ownRect ? " own rectangle " : " clip ")
                                        << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
            }
    }
}
