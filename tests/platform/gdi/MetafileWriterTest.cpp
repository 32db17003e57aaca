/*
 * Checks that pictures survive being written as metafile bytes and loaded again, by rendering both
 * sides and comparing pixels. The sources are a recording DeviceContext, a bitmap, a fixture and
 * hand-built records; they go out through SaveEmf, SaveWmf or EmfToWmf, and return through
 * LoadFromBytes and Render. Bitmaps must match exactly, while drawings are compared by
 * DifferentShare within a small tolerance, after InkPixels has shown that the expected picture is
 * not blank. WMF bytes without the placeable header get a SetFrameSize call before rendering. The
 * last test feeds in broken records and checks that output stays bounded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

// The white fill comes first because InkPixels counts whatever is not white, and because areas a
// picture leaves untouched must be equal on both sides of a comparison.
Bitmap Render(const Metafile& mf, Size size) {
    Bitmap b(size.cx, size.cy, 32);
    b.Fill(kWhite);
    DeviceContext dc(b);
    mf.Play(dc, {0, 0, size.cx, size.cy});
    return b;
}

// Share of pixels whose colour differs by more than a small amount.
double DifferentShare(const Bitmap& a, const Bitmap& b) {
    // A size mismatch counts as wholly different: 1 is above every tolerance used in these tests,
    // so the comparison fails without reading pixels out of range.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 1;
    int64_t diff = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const ColorRef p = a.Pixel(x, y), q = b.Pixel(x, y);
            const int d = std::abs(ColorRed(p) - ColorRed(q)) + std::abs(ColorGreen(p) - ColorGreen(q)) + std::abs(ColorBlue(p) - ColorBlue(q));
            // The three channel differences are summed before the test, so 16 + 16 + 16 = 48 still
            // passes as equal and 49 counts. This absorbs slight shading differences along edges.
            diff += d > 48;
        }
    return static_cast<double>(diff) / (static_cast<double>(a.Width()) * a.Height());
}

// Guards the comparisons: two blank pictures would agree perfectly, so tests first require a
// minimum of ink in the expected one.
int64_t InkPixels(const Bitmap& b) {
    int64_t n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) != kWhite;
    return n;
}

// A file that cannot be opened yields an empty string, not an error, so the caller has to check
// for that.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(testing_support::FixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture using every kind of record a recording context makes.
Metafile RecordedPicture() {
    Metafile mf;
    DeviceContext rec(mf, {60, 40});
    // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    rec.FillRect({0, 0, 30, 20}, SolidBrush(0x0000FF));
    rec.SelectPen({PenStyle::Solid, 3, 0x008000});
    rec.SelectBrush(SolidBrush(0xFF0000));
    rec.Rectangle(32, 2, 58, 18);
    rec.Ellipse(2, 22, 28, 38);
    rec.RoundRect(32, 22, 58, 38, 8, 8);
    rec.MoveTo(0, 39);
    rec.LineTo(59, 21);
    const Point tri[3] = {{40, 25}, {50, 35}, {30, 35}};
    rec.Polygon(tri, 3);
    rec.SetPixel(59, 0, 0x00FFFF);
    LogicalFont lf;
    lf.Height = -12;
    lf.FaceName = "DejaVu Sans";
    rec.SelectFont(Font::Create(lf));
    rec.SetBkMode(BkMode::Transparent);
    rec.SetTextColor(0x000000);
    rec.ExtTextOut(4, 4, 0, nullptr, "Ab", nullptr);
    Bitmap dots(3, 2, 24);
    dots.Fill(0x00FF00);
    dots.SetPixel(1, 1, 0xFF00FF);
    // The 3 by 2 bitmap lands on a 6 by 4 area, so its pixels are doubled both ways; the one
    // odd-coloured dot reveals a flip or shift.
    rec.StretchDrawBitmap({20, 10, 26, 14}, dots, {0, 0, 3, 2});
    return mf;
}

} // namespace

TEST(MetafileWriter, ABitmapsMetafilesPlayBackToTheSamePixels) {
    // An odd width, so rows carry padding in the file.
    Bitmap bmp(13, 7, 24);
    // Red depends on x alone and green on y alone, and neither wraps (12 * 19 = 228, 6 * 37 =
    // 222). No two pixels are therefore equal, and a swapped row or column cannot go unnoticed.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) bmp.SetPixel(x, y, MakeColor(uint8_t(x * 19), uint8_t(y * 37), uint8_t((x + y) * 11)));
    const Metafile emf = Metafile::FromBitmap(bmp);
    ASSERT_EQ(emf.GetKind(), Metafile::Kind::Enhanced);
    EXPECT_EQ(emf.FrameSize(), (Size{13, 7}));
    struct Case { const char* name; std::string bytes; bool bare; };
    const Case cases[] = {
        {"emf", emf.SaveEmf(), false},
        {"placeable wmf", emf.SaveWmf(true), false},
        {"bare wmf", emf.SaveWmf(false), true},
        {"converted emf", EmfToWmf(BitmapToEmf(bmp)), true},
    };
    for (const Case& c : cases) {
        Metafile back;
        ASSERT_TRUE(back.LoadFromBytes(c.bytes)) << c.name;
        // A bare WMF has no placeable header to state its size, so the test supplies it. For the
        // other forms the size must come from the bytes themselves, which the next check proves.
        if (c.bare) back.SetFrameSize({13, 7});
        EXPECT_EQ(back.FrameSize(), (Size{13, 7})) << c.name;
        Bitmap shown = Render(back, {13, 7});
        // Render works at 32 bits per pixel; the copy is brought to the source's 24 before the
        // exact comparison.
        shown.SetBitCount(24);
        EXPECT_TRUE(shown.SamePixels(bmp)) << c.name;
    }
}

TEST(MetafileWriter, WrittenPicturesRenderLikeTheirSourceAndTheSameEachTime) {
    const Metafile recorded = RecordedPicture();
    const Bitmap expected = Render(recorded, {60, 40});
    // The first filled rectangle covers 30 * 20 = 600 pixels by itself, so more than 600 means
    // that something outside it was drawn too.
    ASSERT_GT(InkPixels(expected), 600);

    const std::string emf = recorded.SaveEmf();
    // The picture is recorded afresh here, so equal bytes show that nothing specific to one
    // recording or one moment gets into the file.
    EXPECT_EQ(emf, RecordedPicture().SaveEmf());
    Metafile fromEmf;
    ASSERT_TRUE(fromEmf.LoadFromBytes(emf));
    EXPECT_EQ(fromEmf.FrameSize(), (Size{60, 40}));
    EXPECT_LT(DifferentShare(Render(fromEmf, {60, 40}), expected), 0.01);

    for (bool placeable : {true, false}) {
        // Both the live recording and its reloaded EMF must convert well. The cast gives the
        // list's two pointers the same type, without which the loop's initializer list could not
        // be deduced.
        for (const Metafile* source : {&recorded, static_cast<const Metafile*>(&fromEmf)}) {
            const std::string wmf = source->SaveWmf(placeable);
            EXPECT_EQ(wmf, source->SaveWmf(placeable));
            Metafile back;
            ASSERT_TRUE(back.LoadFromBytes(wmf));
            if (!placeable) back.SetFrameSize({60, 40});
            EXPECT_LT(DifferentShare(Render(back, {60, 40}), expected), 0.01) << placeable;
            // Drawn larger, the window stretches with the picture.
            EXPECT_LT(DifferentShare(Render(back, {120, 80}), Render(recorded, {120, 80})), 0.03) << placeable;
        }
    }
    // A loaded WMF keeps its bytes; without its preamble it gains a window.
    const std::string placeable = recorded.SaveWmf(true);
    Metafile wmf;
    ASSERT_TRUE(wmf.LoadFromBytes(placeable));
    // Byte equality, not mere likeness: loading and saving in the same form must not re-encode the
    // records.
    EXPECT_EQ(wmf.SaveWmf(true), placeable);
    Metafile bare;
    ASSERT_TRUE(bare.LoadFromBytes(wmf.SaveWmf(false)));
    bare.SetFrameSize({60, 40});
    EXPECT_LT(DifferentShare(Render(bare, {60, 40}), expected), 0.01);
}

TEST(MetafileWriter, AnEnhancedMetafileFromAnotherProgramAndItsWmfRenderAlike) {
    const std::string emf = ReadFixture("emf/shapes.emf");
    ASSERT_FALSE(emf.empty());
    Metafile source;
    ASSERT_TRUE(source.LoadFromBytes(emf));
    const Size frame = source.FrameSize();
    const Bitmap expected = Render(source, frame);
    // At least a twentieth of the frame must be inked, a limit that follows whatever size the
    // fixture declares.
    ASSERT_GT(InkPixels(expected), frame.cx * frame.cy / 20);
    // The ellipse is a path of curves: it shows, blue, at its centre.
    const ColorRef centre = expected.Pixel(frame.cx * 70 / 96, frame.cy * 20 / 64);
    EXPECT_GT(ColorBlue(centre), 160);
    // White paper has full blue as well, so it would pass the check above; the low red value is
    // what tells the ellipse from empty background.
    EXPECT_LT(ColorRed(centre), 100);
    const std::string wmf = EmfToWmf(emf);
    EXPECT_EQ(wmf, EmfToWmf(emf));
    Metafile back;
    ASSERT_TRUE(back.LoadFromBytes(wmf));
    back.SetFrameSize(frame);
    EXPECT_GT(back.Records().size(), 20u); // translated record by record, not one bitmap
    EXPECT_LT(DifferentShare(Render(back, frame), expected), 0.02);
    EXPECT_TRUE(EmfToWmf("not a metafile at all, just some words").empty());
}

TEST(MetafileWriter, RecordsWithoutAWindowsFormMakeTheWholePictureOneBitmap) {
    // An enhanced metafile with a red rectangle and a record the
    // translation does not know (a gradient fill): its Windows form is one
    // bitmap of the whole picture, and it looks the same.
    std::string e(88, '\0');
    // Stores a value low byte first, as EMF fields are laid out. It indexes e anew on each call,
    // so it keeps working after record has resized the string.
    auto put = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) e[at + i] = char((v >> (8 * i)) & 0xFF); };
    // Appends one record: type, total size in bytes, then the body. The size includes the 8 bytes
    // of type and size, so the rectangle's four values make 8 + 16 = 24.
    auto record = [&](uint32_t type, std::vector<uint32_t> body) {
        const size_t at = e.size();
        e.resize(at + 8 + 4 * body.size());
        put(at, type);
        put(at + 4, static_cast<uint32_t>(8 + 4 * body.size()));
        for (size_t i = 0; i < body.size(); ++i) put(at + 8 + 4 * i, body[i]);
    };
    put(0, 1); put(4, 88); put(32, 1270); put(36, 1270); put(40, 0x464D4520);
    // These fields fix the picture's size. The frame of 1270 hundredths of a millimetre is 12.7
    // mm, and a device of 960 pixels over 254 mm makes that 12.7 * 960 / 254 = 48 pixels, the size
    // rendered at the end.
    put(72, 960); put(76, 960); put(80, 254); put(84, 254);
    record(39, {1, 0, 0x0000FF, 0});
    record(37, {1});
    record(43, {4, 4, 40, 40});
    record(118, {0, 0, 0, 0, 0, 0, 0});
    record(14, {0, 0, 0});
    Metafile source;
    ASSERT_TRUE(source.LoadFromBytes(e));
    Metafile back;
    ASSERT_TRUE(back.LoadFromBytes(EmfToWmf(e)));
    back.SetFrameSize(source.FrameSize());
    // One bitmap record and nothing else: a rectangle record left beside it would mean that the
    // picture was translated in part.
    ASSERT_EQ(back.Records().size(), 1u);
    EXPECT_EQ(back.Records()[0].kind, MetafileRecord::kBitmap);
    EXPECT_TRUE(Render(back, {48, 48}).SamePixels(Render(source, {48, 48})));
}

TEST(MetafileWriter, TextKeepsItsCharactersOrTheWholePictureBecomesABitmap) {
    struct Case {
        const char* name;
        std::u16string text;
        bool translated;
    };
    // U+20AC cut to its low byte would become 0xAC, another character, so the second case needs a
    // real code page conversion. In the third, one character without a place in the code page is
    // enough to give up translation for the whole text.
    const Case cases[] = {
        {"ASCII", u"Ab", true},
        {"the font's code page beyond ASCII", u"\u00E9\u20AC", true},
        {"a character the code page lacks", u"A\u0416", false},
    };
    for (const Case& c : cases) {
        Metafile mf;
        {
            // The inner block ends the recording context before the metafile is played and saved.
            DeviceContext rec(mf, {48, 24});
            LogicalFont lf;
            lf.Height = -16;
            lf.FaceName = "DejaVu Sans";
            lf.CharSet = 0; // the ANSI code page
            rec.SelectFont(Font::Create(lf));
            rec.ExtTextOutW(2, 2, 0, nullptr, c.text, nullptr);
        }
        const Bitmap expected = Render(mf, {48, 24});
        ASSERT_GT(InkPixels(expected), 20) << c.name;
        Metafile back;
        ASSERT_TRUE(back.LoadFromBytes(mf.SaveWmf(true))) << c.name;
        const bool asBitmap = back.Records().size() == 1 && back.Records()[0].kind == MetafileRecord::kBitmap;
        EXPECT_EQ(!asBitmap, c.translated) << c.name;
        EXPECT_LT(DifferentShare(Render(back, {48, 24}), expected), 0.01) << c.name;
        Metafile emf;
        // The EMF form is judged by its looks alone, and must hold for the third text too, which
        // the WMF can carry only as a bitmap.
        ASSERT_TRUE(emf.LoadFromBytes(mf.SaveEmf())) << c.name;
        EXPECT_LT(DifferentShare(Render(emf, {48, 24}), expected), 0.01) << c.name;
    }
}

TEST(MetafileWriter, AbsurdRecordsAreSkippedWithoutCrashOrHugeAllocation) {
    std::string emfHeader(88, '\0');
    auto put = [](std::string& s, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF); };
    put(emfHeader, 0, 1); put(emfHeader, 4, 88); put(emfHeader, 32, 2540); put(emfHeader, 36, 2540);
    put(emfHeader, 40, 0x464D4520);
    // A nonzero sizeOverride goes into the size field while the string keeps its true length,
    // which lets a record claim more than it has.
    auto emfRecord = [&](uint32_t type, std::vector<uint32_t> body, uint32_t sizeOverride = 0) {
        std::string r(8 + 4 * body.size(), '\0');
        put(r, 0, type);
        put(r, 4, sizeOverride ? sizeOverride : static_cast<uint32_t>(r.size()));
        for (size_t i = 0; i < body.size(); ++i) put(r, 8 + 4 * i, body[i]);
        return r;
    };
    auto repeat = [](const std::string& r, size_t n) {
        std::string s;
        s.reserve(r.size() * n);
        for (size_t i = 0; i < n; ++i) s += r;
        return s;
    };
    // The explicit length 6 matters: the literal contains zero bytes, and without it the string
    // would end after the first character. With the 12 zeros it makes an 18-byte header.
    auto wmf = [](std::string records) {
        std::string w = std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(12, '\0');
        return w + records;
    };
    // WMF sizes count 16-bit words and include the record's own header: 4 size bytes and 2
    // function bytes are 3 words, so four parameters give 7.
    auto wmfRecord = [](uint16_t fn, std::vector<uint16_t> params, uint32_t words = 0) {
        std::string r;
        const uint32_t size = words ? words : static_cast<uint32_t>(3 + params.size());
        for (int i = 0; i < 4; ++i) r += char((size >> (8 * i)) & 0xFF);
        r += char(fn & 0xFF);
        r += char(fn >> 8);
        for (uint16_t p : params) { r += char(p & 0xFF); r += char(p >> 8); }
        return r;
    };
    // A stretched bitmap whose header claims a picture of 2^31 pixels a side.
    std::vector<uint32_t> hugeDib(18 + 10, 0);
    hugeDib[8 + 4] = 80; hugeDib[8 + 5] = 40; hugeDib[8 + 6] = 120; hugeDib[8 + 7] = 4;
    hugeDib[18] = 40; hugeDib[19] = 0x7FFFFFFF; hugeDib[20] = 0x7FFFFFFF; hugeDib[21] = 0x00180001;
    struct Case { const char* name; std::string bytes; };
    // Several cases aim at arithmetic as well as bounds. 0x40000000 points of 8 bytes come to
    // 2^33, which is zero in 32 bits, so a size check done in 32 bits would accept that polygon.
    const Case cases[] = {
        {"emf: a hundred thousand saves", emfHeader + repeat(emfRecord(33, {}), 100000)},
        {"emf: objects at absurd handles", emfHeader + emfRecord(39, {0xFFFFFFFF, 0, 0xFF, 0}) + emfRecord(39, {0, 0, 0xFF, 0}) +
                                                emfRecord(37, {0xFFFFFFFF}) + emfRecord(40, {0x7FFFFFFF})},
        {"emf: more points than the record holds", emfHeader + emfRecord(3, {0, 0, 10, 10, 0x40000000, 1, 2, 3, 4})},
        {"emf: text longer than its record", emfHeader + emfRecord(84, std::vector<uint32_t>(17, 0xFFFFFFFF))},
        {"emf: record size past the end", emfHeader + emfRecord(43, {0, 0, 5, 5}, 0xFFFFFFF0)},
        {"emf: record size zero", emfHeader + emfRecord(43, {0, 0, 5, 5}, 0) + emfRecord(43, {0, 0, 5, 5})},
        {"emf: a bitmap claiming gigapixels", emfHeader + emfRecord(81, hugeDib)},
        {"emf: a million tiny records", emfHeader + repeat(emfRecord(27, {1, 1}), 1'100'000)},
        {"wmf: a hundred thousand saves", wmf(repeat(wmfRecord(0x001E, {}), 100000))},
        {"wmf: polygon claiming 65535 points", wmf(wmfRecord(0x0324, {0xFFFF, 1, 2}))},
        {"wmf: objects never deleted", wmf(repeat(wmfRecord(0x02FC, {0, 0xFF, 0, 0}), 10000) + wmfRecord(0x012D, {9999}))},
        {"wmf: select and delete beyond the table", wmf(wmfRecord(0x012D, {0xFFFF}) + wmfRecord(0x01F0, {0xFFFF}))},
        {"wmf: record size past the end", wmf(wmfRecord(0x041B, {1, 2, 3, 4}, 0x7FFFFFFF))},
        {"wmf: text count past its record", wmf(wmfRecord(0x0A32, {0, 0, 0xFFFF, 6, 0, 0, 0, 0}))},
        {"wmf: stretched bitmap with a truncated header", wmf(wmfRecord(0x0F43, {0x20, 0xCC, 0, 1, 1, 0, 0, 1, 1, 0, 0, 40, 0}))},
    };
    for (const Case& c : cases) {
        Metafile mf;
        // Refusing the bytes outright is an acceptable result; the limits below apply to input
        // that loads.
        if (!mf.LoadFromBytes(c.bytes)) continue;
        mf.SetFrameSize({32, 32});
        Bitmap b = Render(mf, {32, 32});
        (void)b;
        // Writing the picture out again stays within its own size.
        EXPECT_LT(mf.SaveEmf().size(), c.bytes.size() * 4 + 4096) << c.name;
        // The added 12,000,000 bytes leave room for the one-bitmap form, whose size follows the
        // picture's dimensions and not the length of the input.
        EXPECT_LT(mf.SaveWmf(true).size(), c.bytes.size() * 4 + 4'000'000 * 3 + 4096) << c.name;
        // At most a million records may be kept; the case with 1,100,000 tiny ones is there to go
        // past that number.
        EXPECT_LT(mf.Records().size(), 1'000'001u) << c.name;
    }
}
