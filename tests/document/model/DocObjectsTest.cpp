// Embedded objects: held, drawn into an off-screen image at their frame,
// packed and unpacked losslessly, and damaged packed data that must leave
// the picture packed and drawn as an empty frame (ASan checks the reads).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "foundation/graphics/pictures/PackedPicture.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/DeviceContext.h"
#include "support/TestSupport.h"

using platform::Bitmap;
using platform::ColorRef;
using platform::MakeColor;
using platform::Rect;

namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kEmptyFrame = 0x808080;

// A document at 96 pixels per inch whatever the screen says, so one pixel is 15 twips.
struct Doc96 {
    TDoc doc;
    Doc96() {
        doc.BasePixelsPerInch = doc.PixelsPerInchX = doc.PixelsPerInchY = 96;
    }
};

Bitmap Checker(int32_t w, int32_t h) {
    Bitmap b(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, MakeColor(uint8_t(40 + x * 9), uint8_t(y * 17), uint8_t((x + y) % 2 ? 200 : 10)));
    return b;
}

std::unique_ptr<TDocPicture> BitmapPicture(TDoc* doc, const Bitmap& b) {
    auto pic = std::make_unique<TDocPicture>(doc);
    pic->Width = b.Width() * 15;
    pic->Height = b.Height() * 15;
    pic->Image->SetBitmap(b);
    return pic;
}

void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// An enhanced-metafile header of a 20 x 10 pixel frame at 96 dpi, then an end record.
std::string EmfBytes() {
    std::string b(88 + 20, '\0');
    PutU32(b, 0, 1);
    PutU32(b, 4, 88);
    PutU32(b, 16, 19);
    PutU32(b, 20, 9);
    PutU32(b, 32, 531);  // frame in hundredths of a millimetre
    PutU32(b, 36, 266);
    PutU32(b, 40, 0x464D4520u);
    PutU32(b, 44, 0x10000);
    PutU32(b, 48, uint32_t(b.size()));
    PutU32(b, 52, 2);
    PutU32(b, 72, 1920);
    PutU32(b, 76, 1080);
    PutU32(b, 80, 508);
    PutU32(b, 84, 285);
    PutU32(b, 88, 14);
    PutU32(b, 92, 20);
    return b;
}

std::unique_ptr<TDocPicture> MetafilePicture(TDoc* doc) {
    platform::Metafile m;
    EXPECT_TRUE(m.LoadFromBytes(EmfBytes()));
    auto pic = std::make_unique<TDocPicture>(doc);
    pic->Width = 300;
    pic->Height = 150;
    pic->Image->SetMetafile(m);
    return pic;
}

struct Canvas {
    Bitmap bitmap{60, 40, 24};
    platform::DeviceContext dc{bitmap};
    Canvas() { bitmap.Fill(kWhite); }
    TObjectDrawContext At(Rect r, int32_t par = 0, uint32_t flags = 0) {
        TObjectDrawContext c;
        c.DC = &dc;
        c.Rect = r;
        c.Par = par;
        c.Flags = flags;
        return c;
    }
    bool OnlyWhiteOutside(const Rect& r) const {
        for (int32_t y = 0; y < bitmap.Height(); ++y)
            for (int32_t x = 0; x < bitmap.Width(); ++x)
                if (!r.Contains({x, y}) && bitmap.Pixel(x, y) != kWhite) return false;
        return true;
    }
};

// Shows picture placeholders while alive.
struct Placeholders {
    bool saved = Options.View.PicPlchld;
    Placeholders() { Options.View.PicPlchld = true; }
    ~Placeholders() { Options.View.PicPlchld = saved; }
};

} // namespace

TEST(DocObjects, NewObjectsAndTheirScales) {
    Doc96 d;
    TDocOLEObject ole(&d.doc);
    EXPECT_EQ(ole.GetFormat(), TObjectFormat{});
    EXPECT_EQ(ole.Image->Compressed, 1);
    EXPECT_EQ(ole.Image->MetafilePict.mm, 8);
    ole.Width = 1440;
    ole.Height = 720;
    ole.ScaleX = 50;
    ole.ScaleY = 80;
    int32_t sx = 0, sy = 0;
    ole.GetScale(sx, sy);
    EXPECT_EQ(sx, 50);
    EXPECT_EQ(sy, 80);
    ole.Fitted = 1;
    ole.FitScale = 33;
    ole.GetScale(sx, sy);
    EXPECT_EQ(sx, 33);
    EXPECT_EQ(sy, 33);
    platform::Size px;
    ole.GetPixelSize(px);
    EXPECT_EQ(px, (platform::Size{96, 48}));
    const int64_t before = ole.DataSize();
    ole.NativeData.assign(1000, 'x');
    EXPECT_EQ(ole.DataSize(), before + 1000);
}

TEST(DocObjects, BitmapPictureDrawsAtItsFrame) {
    Doc96 d;
    const Bitmap source = Checker(20, 10);
    auto pic = BitmapPicture(&d.doc, source);
    Canvas canvas;
    const Rect frame{7, 5, 27, 15};
    pic->Draw(canvas.At(frame));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(canvas.bitmap.Pixel(7 + x, 5 + y), source.Pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(canvas.OnlyWhiteOutside(frame));
    // At its own size, 100 % and not dimmed, no display rendering is made.
    EXPECT_EQ(pic->Image->DisplayBitmap, nullptr);
}

TEST(DocObjects, DisplayRenderingFollowsScaleZoomAndDimming) {
    Doc96 d;
    d.doc.AppendParagraph(stMain);
    const int32_t headerPar = d.doc.AppendParagraph(stHeadersFooters).Index;
    ASSERT_TRUE(d.doc.IsDimmedParagraph(headerPar));
    const Bitmap source = Checker(20, 10);
    auto pic = BitmapPicture(&d.doc, source);
    TDocObjectImage& image = *pic->Image;
    Canvas canvas;

    // Dimmed at its own size: a faded rendering, every pixel lighter.
    pic->Draw(canvas.At({0, 0, 20, 10}, headerPar));
    ASSERT_NE(image.DisplayBitmap, nullptr);
    EXPECT_EQ(image.DisplayDimmed, 1);
    EXPECT_GT(platform::ColorRed(canvas.bitmap.Pixel(0, 1)), platform::ColorRed(source.Pixel(0, 1)));

    // Scaled to 200 %: a rendering of the display size, kept while nothing changes.
    pic->ScaleX = pic->ScaleY = 200;
    pic->Draw(canvas.At({0, 0, 40, 20}, 0));
    ASSERT_NE(image.DisplayBitmap, nullptr);
    EXPECT_EQ(image.DisplayBitmap->Width(), 40);
    EXPECT_EQ(image.DisplayBitmap->Height(), 20);
    EXPECT_EQ(image.DisplayDimmed, 0);
    EXPECT_EQ(canvas.bitmap.Pixel(2, 3), source.Pixel(1, 1));
    const Bitmap* kept = image.DisplayBitmap.get();
    pic->Draw(canvas.At({0, 0, 40, 20}, 0));
    EXPECT_EQ(image.DisplayBitmap.get(), kept);

    // The zoom counts like a scale.
    pic->ScaleX = pic->ScaleY = 100;
    d.doc.Zoom = d.doc.ZoomX = 150;
    EXPECT_TRUE(image.UpdateDisplayBitmap(canvas.At({0, 0, 30, 15})));
    EXPECT_EQ(image.DisplayBitmap->Width(), 30);

    // Too large for a rendering unless dimmed; too small likewise.
    d.doc.Zoom = d.doc.ZoomX = 100;
    pic->ScaleX = pic->ScaleY = 20000;  // 4000 x 2000 pixels
    EXPECT_FALSE(image.UpdateDisplayBitmap(canvas.At({0, 0, 60, 40})));
    pic->ScaleX = pic->ScaleY = 5;      // 1 x 1 pixel
    EXPECT_FALSE(image.UpdateDisplayBitmap(canvas.At({0, 0, 1, 1})));
    EXPECT_TRUE(image.UpdateDisplayBitmap(canvas.At({0, 0, 1, 1}, headerPar)));
}

TEST(DocObjects, PrintingStretchesStraightIntoTheTarget) {
    Doc96 d;
    // A recorded picture that covers its whole 10 x 10 frame in black.
    platform::Metafile recorded;
    {
        platform::DeviceContext rec(recorded, {10, 10});
        rec.FillRect({0, 0, 10, 10}, platform::SolidBrush(0));
    }
    TDocPicture meta(&d.doc);
    meta.Width = meta.Height = 150;
    meta.Image->SetMetafile(recorded);
    Canvas canvas;
    meta.Draw(canvas.At({0, 0, 20, 20}, 0, odDirect));
    // Played at its own size and stretched with its right and bottom edge one pixel inside.
    EXPECT_EQ(canvas.bitmap.Pixel(0, 0), 0u);
    EXPECT_EQ(canvas.bitmap.Pixel(18, 18), 0u);
    EXPECT_EQ(canvas.bitmap.Pixel(19, 5), kWhite);
    EXPECT_EQ(canvas.bitmap.Pixel(5, 19), kWhite);
    EXPECT_EQ(meta.Image->DisplayBitmap, nullptr);

    // A bitmap fills the whole rectangle, also when selected (printing draws no selection).
    const Bitmap source = Checker(10, 5);
    auto pic = BitmapPicture(&d.doc, source);
    Canvas printed;
    pic->Draw(printed.At({10, 10, 30, 20}, 0, odDirect | odSelected));
    EXPECT_EQ(printed.bitmap.Pixel(10, 10), source.Pixel(0, 0));
    EXPECT_EQ(printed.bitmap.Pixel(29, 19), source.Pixel(9, 4));
    EXPECT_EQ(pic->Image->DisplayBitmap, nullptr);
}

TEST(DocObjects, BitmapPacksToPngAndComesBackUnchanged) {
    Doc96 d;
    Bitmap source = Checker(13, 9);
    source.SetTransparent(true);
    source.SetTransparentColor(source.Pixel(3, 3));
    auto pic = BitmapPicture(&d.doc, source);
    TDocObjectImage& image = *pic->Image;
    pic->ScaleX = 200;
    ASSERT_TRUE(image.UpdateDisplayBitmap(Canvas().At({0, 0, 26, 9})));
    const Bitmap display = *image.DisplayBitmap;

    image.SetPacked(true);
    EXPECT_EQ(image.Packed, 1);
    EXPECT_EQ(image.Bitmap, nullptr);
    EXPECT_EQ(image.DisplayBitmap, nullptr);
    EXPECT_TRUE(IsPngSignature(image.PackedData));
    EXPECT_FALSE(image.DisplayPacked.empty());
    const std::string packed = image.PackedData;

    image.SetPacked(false);
    EXPECT_EQ(image.Packed, 0);
    ASSERT_NE(image.Bitmap, nullptr);
    EXPECT_TRUE(image.Bitmap->SamePixels(source));
    EXPECT_TRUE(image.Bitmap->Transparent());
    EXPECT_EQ(image.Bitmap->TransparentColor(), source.TransparentColor());
    ASSERT_NE(image.DisplayBitmap, nullptr);
    EXPECT_TRUE(image.DisplayBitmap->SamePixels(display));
    // Packing again reuses the PNG bytes it kept.
    image.SetPacked(true);
    EXPECT_EQ(image.PackedData, packed);
}

TEST(DocObjects, MetafilePacksWithZlibAndRepacksForFree) {
    Doc96 d;
    auto pic = MetafilePicture(&d.doc);
    TDocObjectImage& image = *pic->Image;
    const std::string bits = EmfBytes();

    image.SetPacked(true);
    ASSERT_EQ(image.Packed, 1);
    EXPECT_EQ(image.Metafile, nullptr);
    EXPECT_EQ(image.Compressed, 1);
    EXPECT_EQ(image.IsWindowsMetafile, 0);
    EXPECT_EQ(image.UncompressedSize, int32_t(bits.size()));
    std::string inflated;
    ASSERT_TRUE(UnpackPictureBytes(image.PackedData, image.UncompressedSize, inflated));
    EXPECT_EQ(inflated, bits);
    const std::string packed = image.PackedData;

    for (int round = 0; round < 2; ++round) {
        image.SetPacked(false);
        ASSERT_EQ(image.Packed, 0);
        ASSERT_NE(image.Metafile, nullptr);
        EXPECT_EQ(image.Metafile->RawBytes(), bits);
        EXPECT_EQ(image.Metafile->FrameSize(), (platform::Size{20, 10}));
        image.SetPacked(true);
        EXPECT_EQ(image.PackedData, packed) << "the compressed bits are kept, not made again";
    }

    // Bits a reader stored uncompressed are dropped once the picture is live.
    image.SetPackedMetafile(bits, false, 0, false);
    image.SetPacked(false);
    ASSERT_NE(image.Metafile, nullptr);
    EXPECT_TRUE(image.PackedData.empty());
    image.SetPacked(true);
    EXPECT_EQ(image.Compressed, 1);
    ASSERT_TRUE(UnpackPictureBytes(image.PackedData, image.UncompressedSize, inflated));
    EXPECT_EQ(inflated, bits);

    // Bare Windows-metafile bits take their frame from the mapping extents.
    std::string wmf(18 + 6, '\0');
    wmf[0] = 1;
    wmf[2] = 9;
    wmf[5] = 3;     // version 0x300
    wmf[18] = 3;    // end record: three words, function 0
    image.SetPackedMetafile(wmf, false, 0, true);
    image.MetafilePict = TMetafilePict{8, 2540, 1270};
    image.SetPacked(false);
    ASSERT_NE(image.Metafile, nullptr);
    EXPECT_EQ(image.Metafile->FrameSize(), (platform::Size{96, 48}));
    image.SetPacked(true);
    EXPECT_EQ(image.IsWindowsMetafile, 1);
    image.SetPacked(false);
    ASSERT_NE(image.Metafile, nullptr);
    EXPECT_EQ(image.Metafile->RawBytes(), wmf);

    // A picture recorded in memory has no file form: it stays live.
    platform::Metafile recorded;
    {
        platform::DeviceContext rec(recorded, {10, 10});
        rec.FillRect({0, 0, 5, 5}, platform::SolidBrush(0));
    }
    image.SetMetafile(recorded);
    image.SetPacked(true);
    EXPECT_EQ(image.Packed, 0);
    EXPECT_NE(image.Metafile, nullptr);
}

TEST(DocObjects, DamagedPackedDataStaysPackedAndDrawsAnEmptyFrame) {
    Doc96 d;
    const std::string bits = EmfBytes();
    std::string good;
    ASSERT_TRUE(PackPictureBytes(bits, good));
    std::string corrupted = good;
    corrupted[5] = char(corrupted[5] ^ 0xFF);
    std::string bomb;
    ASSERT_TRUE(PackPictureBytes(std::string(4 << 20, 'A'), bomb));
    const std::string png = EncodePng(Checker(8, 8));
    std::string pngCorrupted = png;
    pngCorrupted[png.size() / 2] = char(pngCorrupted[png.size() / 2] ^ 0x10);

    struct Case {
        const char* name;
        bool bitmap;
        std::string data;
        bool compressed;
        int32_t uncompressedSize;
    } cases[] = {
        {"truncated", false, good.substr(0, good.size() / 2), true, int32_t(bits.size())},
        {"corrupted", false, corrupted, true, int32_t(bits.size())},
        {"length lies high", false, good, true, int32_t(bits.size()) + 1},
        {"length lies very high", false, good, true, INT32_MAX},
        {"length lies low", false, good, true, int32_t(bits.size()) - 1},
        {"negative length", false, good, true, -5},
        {"decompression bomb", false, bomb, true, 4096},
        {"inflates to no metafile", false, bomb, true, 4 << 20},
        {"uncompressed garbage", false, "not a metafile at all", false, 0},
        {"empty", false, "", true, 0},
        {"truncated PNG", true, png.substr(0, png.size() - 30), false, 0},
        {"corrupted PNG", true, pngCorrupted, false, 0},
        {"no PNG", true, "\x89PNG", false, 0},
    };
    for (const Case& c : cases) {
        auto pic = std::make_unique<TDocPicture>(&d.doc);
        pic->Width = 300;
        pic->Height = 150;
        TDocObjectImage& image = *pic->Image;
        if (c.bitmap) image.SetPackedPng(c.data);
        else image.SetPackedMetafile(c.data, c.compressed, c.uncompressedSize, false);
        image.SetPacked(false);
        EXPECT_EQ(image.Packed, 1) << c.name;
        EXPECT_EQ(image.Metafile, nullptr) << c.name;
        EXPECT_EQ(image.Bitmap, nullptr) << c.name;
        EXPECT_EQ(image.PackedData, c.data) << c.name;
        EXPECT_TRUE(image.GetPngData().empty()) << c.name;
        EXPECT_EQ(image.ColorCount(), 0) << c.name;

        Canvas canvas;
        const Rect frame{10, 10, 30, 20};
        pic->Draw(canvas.At(frame));
        EXPECT_EQ(canvas.bitmap.Pixel(10, 10), kEmptyFrame) << c.name;
        EXPECT_EQ(canvas.bitmap.Pixel(29, 19), kEmptyFrame) << c.name;
        EXPECT_EQ(canvas.bitmap.Pixel(20, 15), kWhite) << c.name;
        EXPECT_TRUE(canvas.OnlyWhiteOutside(frame)) << c.name;
    }
}

TEST(DocObjects, PictureNoLoaderReadsKeepsItsBytesAndFrame) {
    Doc96 d;
    // Without its loader, a GIF stands for any type no loader reads.
    struct Unregistered {
        std::unique_ptr<TPictureLoader> loader = RegisterPictureLoader(TPictureType::Gif, nullptr);
        ~Unregistered() { RegisterPictureLoader(TPictureType::Gif, std::move(loader)); }
    } unregistered;
    const std::string gif("GIF89a\x14\x00\x0A\x00\x80\x00\x00rest of the file", 29);
    TLoadedPicture loaded;
    std::string error;
    ASSERT_EQ(LoadPicture(gif, TPictureType::Unknown, loaded, error), TPictureLoadResult::Kept);
    auto pic = CreatePicture(&d.doc, std::move(loaded));
    EXPECT_EQ(pic->Width, 20 * 15);
    EXPECT_EQ(pic->Height, 10 * 15);
    TDocObjectImage& image = *pic->Image;
    EXPECT_EQ(image.Kind, TDocObjectImage::ikUnread);
    EXPECT_EQ(image.SourceType, TPictureType::Gif);
    image.SetPacked(true);
    image.SetPacked(false);
    EXPECT_EQ(image.PackedData, gif);

    Canvas canvas;
    const Rect frame{5, 5, 25, 15};
    pic->Draw(canvas.At(frame));
    EXPECT_EQ(canvas.bitmap.Pixel(5, 5), kEmptyFrame);
    EXPECT_EQ(canvas.bitmap.Pixel(15, 10), kWhite);
    EXPECT_TRUE(canvas.OnlyWhiteOutside(frame));
}

TEST(DocObjects, JpegPictureKeepsItsFileAndReleasesPixelsWhenPacked) {
    Doc96 d;
    const std::string jpeg = testing_support::ReadFileBytes(testing_support::FixturePath("pictures/flat-red-16x8.jpg"));
    ASSERT_FALSE(jpeg.empty());
    TLoadedPicture loaded;
    std::string error;
    ASSERT_EQ(LoadPicture(jpeg, TPictureType::Unknown, loaded, error), TPictureLoadResult::Loaded);
    auto pic = CreatePicture(&d.doc, std::move(loaded));
    TDocObjectImage& image = *pic->Image;
    ASSERT_NE(image.JpegSource, nullptr);
    ASSERT_NE(image.Bitmap, nullptr);
    EXPECT_EQ(pic->Width, 16 * 15);
    const Bitmap decoded = *image.Bitmap;
    const ColorRef red = decoded.Pixel(8, 4);
    EXPECT_GT(platform::ColorRed(red), 180);
    EXPECT_LT(platform::ColorGreen(red), 70);

    ASSERT_NE(image.JpegSource->GetBitmap(), nullptr);
    image.SetPacked(true);
    EXPECT_FALSE(image.JpegSource->HasBitmap());
    EXPECT_EQ(image.JpegSource->Data(), jpeg);  // written back unchanged
    image.SetPacked(false);
    ASSERT_NE(image.Bitmap, nullptr);
    EXPECT_TRUE(image.Bitmap->SamePixels(decoded));

    // A JPEG that does not decode changes nothing.
    EXPECT_FALSE(image.SetJpeg(jpeg.substr(0, 40)));
    EXPECT_TRUE(image.Bitmap->SamePixels(decoded));
    EXPECT_EQ(image.JpegSource->Data(), jpeg);
}

TEST(DocObjects, PlaceholdersNameTheKindOfObject) {
    Placeholders on;
    Doc96 d;
    auto inkExtent = [](const Bitmap& b, const Rect& inside) {
        int32_t left = INT32_MAX, right = -1;
        for (int32_t y = inside.top; y < inside.bottom; ++y)
            for (int32_t x = inside.left; x < inside.right; ++x)
                if (b.Pixel(x, y) != kWhite) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right < 0 ? 0 : right - left + 1;
    };
    const Rect frame{0, 0, 60, 40};
    const Rect inside{1, 1, 59, 39};
    TDocPicture picture(&d.doc);
    TDocOLEObject ole(&d.doc);
    for (TDocObject* object : {static_cast<TDocObject*>(&picture), static_cast<TDocObject*>(&ole)}) {
        object->Width = 900;
        object->Height = 600;
        object->Image->SetBitmap(Checker(60, 40));
        object->Image->SetPacked(true);
    }
    Canvas a, b;
    picture.Draw(a.At(frame));
    ole.Draw(b.At(frame));
    // Still packed: placeholders do not unpack.
    EXPECT_EQ(picture.Image->Packed, 1);
    EXPECT_NE(a.bitmap.Pixel(0, 0), kWhite);  // framed
    const int32_t pictureInk = inkExtent(a.bitmap, inside), oleInk = inkExtent(b.bitmap, inside);
    EXPECT_GT(pictureInk, 10);
    EXPECT_GT(oleInk, pictureInk) << "\"OLE Object\" is wider than \"Picture\"";

    // In Print Preview pictures are drawn, not their placeholders.
    d.doc.PrintPreview = 1;
    Canvas c;
    picture.Draw(c.At(frame));
    EXPECT_EQ(picture.Image->Packed, 0);
    EXPECT_EQ(c.bitmap.Pixel(5, 5), Checker(60, 40).Pixel(5, 5));
}

TEST(DocObjects, SelectionFrameHasHandlesUnlessFitted) {
    const Rect r{10, 10, 50, 34};
    struct Case {
        bool fitted;
        platform::Point inverted[3];
        platform::Point untouched[3];
    } cases[] = {
        // Handles: corners and edge middles 6 x 6, and a one-pixel frame.
        {false, {{12, 12}, {47, 31}, {12, 20}}, {{20, 12}, {30, 20}, {20, 11}}},
        // Fitted: a two-pixel frame and nothing else.
        {true, {{11, 11}, {48, 32}, {30, 11}}, {{12, 12}, {47, 31}, {30, 20}}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        DrawObjectSelection(canvas.dc, r, c.fitted);
        for (auto p : c.inverted) EXPECT_EQ(canvas.bitmap.Pixel(p.x, p.y), 0u) << c.fitted << " " << p.x << "," << p.y;
        for (auto p : c.untouched) EXPECT_EQ(canvas.bitmap.Pixel(p.x, p.y), kWhite) << c.fitted << " " << p.x << "," << p.y;
        EXPECT_EQ(canvas.bitmap.Pixel(10, 10), 0u);  // the frame, inverted once where handle and frame meet
        EXPECT_TRUE(canvas.OnlyWhiteOutside(r));
    }
}

TEST(DocObjects, ColourCountAndPngForWriters) {
    Doc96 d;
    Bitmap many(30, 30, 24);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) many.SetPixel(x, y, MakeColor(uint8_t(x), uint8_t(y), 7));
    auto rich = BitmapPicture(&d.doc, many);
    rich->Image->SetPacked(true);
    const int32_t count = rich->Image->ColorCount();
    EXPECT_GT(count, 256);
    EXPECT_LT(count, 900) << "counting stops after the row that passes 256";

    Bitmap two(8, 8, 24);
    two.Fill(MakeColor(1, 2, 3));
    two.SetPixel(4, 4, MakeColor(9, 9, 9));
    EXPECT_EQ(BitmapPicture(&d.doc, two)->Image->ColorCount(), 2);

    // The writers' PNG is the picture at the object's pixel size.
    auto meta = MetafilePicture(&d.doc);
    meta->Width = 600;  // 40 x 10 pixels
    Bitmap back;
    ASSERT_TRUE(DecodePng(meta->Image->GetPngData(), back));
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(back.Height(), 10);
}

// The writers' PNG is the picture drawn on white at the object's pixel
// size, whether it is asked of the live bitmap or of its packed form, and
// whatever the bitmap's depth or transparency. A packed opaque bitmap at
// its own size gives its packed PNG without being unpacked.
TEST(DocObjects, WritersPngIsTheDrawnPictureLiveOrPacked) {
    struct Case {
        const char* name;
        int bits;
        bool transparent;
        int32_t widthPixels;
        bool staysPacked;
    };
    const Case cases[] = {
        {"opaque 24-bit at its size", 24, false, 13, true},
        {"opaque 24-bit stretched", 24, false, 20, false},
        {"transparent 24-bit", 24, true, 13, false},
        {"palette", 8, false, 13, false},
        {"32-bit", 32, false, 13, false},
    };
    for (const Case& c : cases) {
        Doc96 d;
        Bitmap source = Checker(13, 9);
        if (c.bits != 24) source.SetBitCount(c.bits);
        if (c.transparent) {
            source.SetTransparent(true);
            source.SetTransparentColor(source.Pixel(3, 3));
        }
        Bitmap drawn(c.widthPixels, 9, 24);
        {
            platform::DeviceContext dc(drawn);
            const Rect all{0, 0, c.widthPixels, 9};
            dc.FillRect(all, platform::SolidBrush(kWhite));
            dc.StretchDrawBitmap(all, source, Rect{0, 0, 13, 9});
        }
        const std::string expected = EncodePng(drawn);

        auto live = BitmapPicture(&d.doc, source);
        live->Width = c.widthPixels * 15;
        EXPECT_TRUE(live->Image->GetPngData() == expected) << c.name;

        for (int round = 0; round < 2; ++round) {
            // Packed once, and packed again after an unpack kept its bytes.
            auto packed = BitmapPicture(&d.doc, source);
            packed->Width = c.widthPixels * 15;
            packed->Image->SetPacked(true);
            if (round == 1) {
                packed->Image->SetPacked(false);
                packed->Image->SetPacked(true);
            }
            EXPECT_TRUE(packed->Image->GetPngData() == expected) << c.name << " round " << round;
            EXPECT_EQ(packed->Image->Packed != 0, c.staysPacked) << c.name;
            packed->Image->SetPacked(false);
            ASSERT_NE(packed->Image->Bitmap, nullptr) << c.name;
            EXPECT_TRUE(packed->Image->Bitmap->SamePixels(source)) << c.name;
        }
    }
}
