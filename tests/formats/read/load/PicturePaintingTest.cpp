// Pictures of an opened document are drawn where they stand on the page:
// every kind the reader takes in (PNG, JPEG, Windows and enhanced
// metafiles), in line with the text and as a floating shape's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/ParObjectLink.h"
#include "document/undo/SubOperation.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixmapSurface.h"
#include "support/TestSupport.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A bare Windows metafile (as RTF carries it) filling its 1000 x 1000
// window with a solid blue rectangle.
std::string BlueWmf() {
    std::string body;
    auto rec = [&](uint16_t fn, std::vector<uint16_t> params) {
        Put32(body, uint32_t(3 + params.size()));
        Put16(body, fn);
        for (uint16_t p : params) Put16(body, p);
    };
    rec(0x020B, {0, 0});                 // window origin
    rec(0x020C, {1000, 1000});           // window extent
    rec(0x02FC, {0, 0x0000, 0x00FF, 0}); // blue solid brush: object 0
    rec(0x012D, {0});
    rec(0x02FA, {5, 0, 0, 0, 0});        // null pen: object 1
    rec(0x012D, {1});
    rec(0x041B, {1000, 1000, 0, 0});     // rectangle: bottom, right, top, left
    rec(0x0000, {});
    std::string w;
    Put16(w, 1); Put16(w, 9); Put16(w, 0x300);
    Put32(w, uint32_t((18 + body.size()) / 2));
    Put16(w, 2); Put32(w, 9); Put16(w, 0);
    return w + body;
}

// An enhanced metafile of one inch filled with magenta.
std::string MagentaEmf() {
    std::string e(88, '\0');
    auto at = [&](size_t pos, uint32_t v) { for (int i = 0; i < 4; ++i) e[pos + i] = char((v >> (8 * i)) & 0xFF); };
    at(0, 1); at(4, 88); at(32, 2540); at(36, 2540); at(40, 0x464D4520);
    at(72, 960); at(76, 960); at(80, 254); at(84, 254);
    auto rec = [&](uint32_t type, std::vector<uint32_t> body) {
        Put32(e, type);
        Put32(e, uint32_t(8 + 4 * body.size()));
        for (uint32_t v : body) Put32(e, v);
    };
    rec(39, {1, 0, 0xFF00FF, 0});  // brush as object 1
    rec(37, {1});
    rec(37, {0x80000008});         // stock null pen
    rec(43, {0, 0, 96, 96});       // rectangle, edges included
    rec(14, {0, 0, 0});
    return e;
}

std::string GreenPng() {
    platform::Bitmap b(40, 20, 24);
    b.Fill(0x00C800);
    return EncodePng(b);
}

class PicturePainting : public ::testing::Test {
protected:
    void SetUp() override {
        rtf_test::EnsureManagers();
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallLineBreaker();
        savedHooks_ = GetDocLayoutHooks();
        InstallViewGeometry();
    }
    void TearDown() override {
        SetDocLayoutHooks(savedHooks_);
        SetParLineBreaker(previousBreaker_);
    }

    // Loads the RTF and paints one of its pages at the zoom, as the window
    // shows it or as printed; `pages` gets the page count.
    static platform::Bitmap PaintPage(const std::string& rtf, int32_t zoom, bool printed, int32_t page = 0,
                                      size_t* pages = nullptr) {
        TDoc doc(true);
        EXPECT_TRUE(rtf_test::LoadBlock(doc, rtf, dfmtRtf));
        doc.UpdateSections();
        doc.SetFlag(dfNoViewLayout, false);
        doc.SetZoom(zoom);
        Paginate(doc, 0, PaginateToEnd, 0);
        UpdateViewLayout(doc);
        if (pages) *pages = doc.Pages.size();
        platform::Rect rect{};
        EXPECT_TRUE(GetPageRect(doc, page, rect));
        const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
        platform::PixmapSurface surface(w, h);
        {
            platform::DeviceContext dc(surface);
            doc.ScrollOrigin[0] = rect.left;
            doc.ScrollOrigin[1] = rect.top;
            SetUpdateRegion(doc, platform::Rect{0, 0, w, h});
            if (printed) doc.PushFlag(dfRenderForOutput);
            PaintPages(doc, dc);
            if (printed) doc.PopFlag();
        }
        return surface.ToBitmap();
    }

private:
    TParLineBreaker previousBreaker_ = nullptr;
    TDocLayoutHooks savedHooks_;
};

// The box round the pixels that match, in the upper left of the page
// where the first lines stand (the rest of the page stays white).
struct InkBox {
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1, count = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
InkBox FindInk(const platform::Bitmap& page, const std::function<bool(platform::ColorRef)>& match) {
    InkBox box;
    for (int32_t y = 0; y < page.Height() / 4; ++y)
        for (int32_t x = 0; x < page.Width() / 2; ++x)
            if (match(page.Pixel(x, y))) {
                box.left = std::min(box.left, x); box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y); box.bottom = std::max(box.bottom, y + 1);
                ++box.count;
            }
    return box;
}

TEST_F(PicturePainting, EveryKindOfPictureIsDrawnAtItsSize) {
    using Match = std::function<bool(platform::ColorRef)>;
    const Match green = [](platform::ColorRef c) { return c == 0x00C800; };
    const Match blue = [](platform::ColorRef c) { return c == 0xFF0000; };
    const Match magenta = [](platform::ColorRef c) { return c == 0xFF00FF; };
    const Match red = [](platform::ColorRef c) {  // a JPEG is only near its colour
        return platform::ColorRed(c) > 150 && platform::ColorGreen(c) < 100 && platform::ColorBlue(c) < 100;
    };
    const std::string jpeg = testing_support::ReadFileBytes(testing_support::FixturePath("pictures/flat-red-16x8.jpg"));
    ASSERT_FALSE(jpeg.empty());
    const std::string wmf = "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 " + Hex(BlueWmf()) + "}";
    struct Case {
        const char* name;
        std::string picture;
        Match match;
        int32_t width, height;  // pixels at 100 %
    } cases[] = {
        {"png", "{\\pict\\pngblip\\picwgoal1200\\pichgoal600 " + Hex(GreenPng()) + "}", green, 80, 40},
        {"jpeg", "{\\pict\\jpegblip\\picwgoal960\\pichgoal480 " + Hex(jpeg) + "}", red, 64, 32},
        {"wmf", wmf, blue, 96, 48},
        {"emf in shppict", "{\\*\\shppict{\\pict\\emfblip\\picwgoal1440\\pichgoal1440 " + Hex(MagentaEmf()) +
                               "}}{\\nonshppict" + wmf + "}", magenta, 96, 96},
        {"floating shape", "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom720}{\\shprslt " + wmf + "}}",
         blue, 96, 48},
    };
    for (const Case& c : cases) {
        for (int32_t zoom : {100, 200}) {
            for (bool printed : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << zoom << "%" << (printed ? ", printed" : ""));
                const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 Before " + c.picture +
                                        " after.\\par}";
                const platform::Bitmap page = PaintPage(rtf, zoom, printed);
                const InkBox ink = FindInk(page, c.match);
                ASSERT_GT(ink.count, 0);
                // A rectangle without outline leaves its last row and column out.
                EXPECT_NEAR(ink.Width(), c.width * zoom / 100, 1 + zoom / 100);
                EXPECT_NEAR(ink.Height(), c.height * zoom / 100, 1 + zoom / 100);
                EXPECT_GE(ink.count, ink.Width() * ink.Height() * 9 / 10);
                // In line with the text: to the right of "Before", on the first line.
                EXPECT_GT(ink.left, 96 * zoom / 100);
                EXPECT_LT(ink.top, 200 * zoom / 100);
            }
        }
    }
}

TEST_F(PicturePainting, PictureBulletsAreDrawnAtTheLabelsSize) {
    // The bullet picture is one pixel; the label shows it about as high as
    // the 12-point text (16 pixels at 100 %), as the line was laid out.
    const std::string rtf = testing_support::ReadFileBytes(testing_support::FixturePath("rtf/picture-bullets.rtf"));
    ASSERT_FALSE(rtf.empty());
    // The labels come from list numbering, installed here for this test only.
    const TUndoServiceHooks savedUndo = GetUndoServiceHooks();
    const TParObjectView* savedView = GetParObjectView();
    InstallListNumbering();
    struct Restore {
        const TUndoServiceHooks& undo;
        const TParObjectView* view;
        ~Restore() {
            SetUndoServiceHooks(undo);
            SetParObjectView(view);
        }
    } restore{savedUndo, savedView};
    for (int32_t zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        const InkBox ink = FindInk(PaintPage(rtf, zoom, false), [](platform::ColorRef c) {
            return platform::ColorGreen(c) > 200 && platform::ColorRed(c) < 80 && platform::ColorBlue(c) < 80;
        });
        ASSERT_GT(ink.count, 0);
        EXPECT_NEAR(ink.Height(), 14 * zoom / 100, 3 * zoom / 100);
        EXPECT_NEAR(ink.Width(), ink.Height(), 1 + zoom / 100);
    }
}

TEST_F(PicturePainting, PicturesDrawingAbsurdTextPaint) {
    // Metafiles that select fonts of absurd proportions (one pixel high,
    // thousands wide) and draw text with them, at their own size and larger.
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(testing_support::FixturePath("wmf/crash")))
        files.push_back(e.path());
    ASSERT_FALSE(files.empty());
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ";
    for (const auto& f : files) {
        // the bytes follow a placeable preamble: a one-inch picture
        const std::string wmf = std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\xE8\x03\xE8\x03\xE8\x03\0\0\0\0\0\0", 22) +
                                testing_support::ReadFileBytes(f);
        rtf += "{\\pict\\wmetafile8\\picw2540\\pich2540\\picwgoal1440\\pichgoal1440 " + Hex(wmf) + "} ";
    }
    rtf += "\\par}";
    for (int32_t zoom : {100, 300}) {
        size_t pages = 0;
        PaintPage(rtf, zoom, false, 0, &pages);
        for (size_t p = 1; p < pages; ++p) PaintPage(rtf, zoom, true, int32_t(p));
    }
}

}  // namespace
