// The list preview: which levels a box shows, the size of picture
// bullets, and what the gallery's entries look like drawn.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/lists/ListGallery.h"
#include "document/model/DocObjects.h"
#include "editing/lists/ListPreview.h"
#include "foundation/graphics/SymbolFonts.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/SettingsStorage.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// The fixture gives each test an unloaded gallery backed by its own store_, and tests that need
// entries call LoadListGallery themselves. The gallery outlives a single test, so it is freed both
// before and after. Draw paints one preview into a fresh bitmap, and Count and Inked then turn the
// pixels into numbers a test can compare.
class ListPreviewTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        FreeListGallery();
        // The function captures this fixture and hands out the address of its member, so TearDown
        // has to replace it before the fixture is destroyed.
        SetListGalleryStore([this] { return &store_; });  // the null store: first start
        Open("\\pard one\\par", 0, 0, 0, 0);
    }
    void TearDown() override {
        SetListGalleryStore({});
        FreeListGallery();
        DialogTest::TearDown();
    }
    // Pixels of the bitmap in the colour, inside the rectangle.
    static int Count(const platform::Bitmap& b, uint32_t color, platform::Rect r) {
        // Pixels are masked to their low 24 bits before they are compared, so callers pass plain
        // 24-bit colours. The rectangle's right and bottom edges are excluded, which makes the
        // greatest possible count Width() * Height(), the figure Inked subtracts from.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += (b.Pixel(x, y) & 0xFFFFFF) == color;
        return n;
    }
    // Everything that is not pure white counts as ink, so the grey edges of smoothed glyphs and
    // the silver bars are included. In a 120 by 60 box with 7000 white pixels the result is 7200 -
    // 7000 = 200.
    static int Inked(const platform::Bitmap& b, platform::Rect r) {
        return r.Width() * r.Height() - Count(b, 0xFFFFFF, r);
    }
    // The device context is declared after the bitmap it draws on and is therefore destroyed
    // first. The preview always gets the whole bitmap as its box, and info is filled only for
    // tests that ask about the layout.
    platform::Bitmap Draw(const TAutoList* list, int32_t level, uint32_t flags, int32_t w, int32_t h,
                          TListPreviewInfo* info = nullptr, int32_t levelCount = NotSet) {
        platform::Bitmap b(w, h, 24);
        platform::DeviceContext dc(b);
        DrawListPreview(list, level, *doc, info, nullptr, flags, levelCount, platform::Rect{0, 0, w, h}, dc);
        return b;
    }
    TSettingsStorage store_;
};

// Levels run from 0 to 8. Four rows can therefore start no later than level 5, and a box 1000
// pixels high still shows 9 rows although more lines would fit. When the box is cramped, the
// current level takes the first row instead of being surrounded by its neighbours.
TEST_F(ListPreviewTest, RowsShownForTheBoxAndLevel) {
    struct TCase {
        int32_t Height, Line, LevelCount, Current;
        bool Single;
        int32_t Count, First;
        bool Cramped;
    } cases[] = {
        {170, 16, NotSet, 6, false, 4, 4, false},  // levels 4 to 7
        {170, 16, NotSet, 8, false, 4, 5, false},  // never past the last level
        {170, 16, NotSet, 6, true, 4, 0, false},   // a single-level list starts at its level
        {40, 16, NotSet, 3, false, 2, 3, true},    // cramped: the current level first
        {1000, 16, NotSet, 0, false, 9, 0, false},
        {69, 16, 1, 5, false, 1, 5, false},        // bullet box
        {0, 0, NotSet, NotSet, false, 2, 0, true}, // nothing to draw in: no division by zero
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << "/" << c.Line << "/" << c.Current);
        const TListPreviewRows r = ListPreviewRows(c.Height, c.Line, c.LevelCount, c.Single, c.Current);
        EXPECT_EQ(r.Count, c.Count);
        EXPECT_EQ(r.First, c.First);
        EXPECT_EQ(r.Cramped, c.Cramped);
    }
    const TListPreviewRows r = ListPreviewRows(170, 16, NotSet, 6, false);
    EXPECT_EQ(r.GapAbove + r.GapBelow, 3);  // (170 - 128 - 14) div 8
    // The expected height is the 16-pixel line plus the 3 pixels of both gaps together, 16 + 3 =
    // 19.
    EXPECT_EQ(r.RowHeight, 19);
}

// The 4:1 picture keeps its shape in both label sizes, 60 by 15 and 56 by 14. In the box case the
// box sets the limit and not the large label size: 90 % of 69 is 62.1, cut to 62.
TEST_F(ListPreviewTest, PictureBulletSizes) {
    TDocPicture picture(doc.get());
    struct TCase {
        int32_t W, H, LabelSize;
        bool Box;
        int32_t Width, Height;
    } cases[] = {
        {400, 100, 28, false, 60, 15},  // scaled by 64/60
        {400, 100, 24, false, 56, 14},  // fits
        {400, 0, 28, false, 2, 2},      // no height: the minimum, never a division by zero
        {0, 100, 28, false, 2, 2},
        {100, 100, 200, true, 62, 62},  // 90 % of a 69-pixel box
        {100, 100, NotSet, false, 14, 14},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " " << c.LabelSize);
        // The table gives pixels but the picture stores twips, so both sides are converted through
        // the document first. The fitted size comes back in pixels again.
        picture.Width = doc->BasePixelsToTwips(c.W);
        picture.Height = doc->BasePixelsToTwips(c.H);
        // No row expects 0, so a call that left its two results unwritten would fail here.
        int32_t w = 0, h = 0;
        FitPictureBulletSize(*doc, picture, c.LabelSize, c.Box, platform::Rect{0, 0, 69, 69}, w, h);
        EXPECT_EQ(w, c.Width);
        EXPECT_EQ(h, c.Height);
    }
}

// The base is bold with size 30. A bulleted level drops the bold and keeps the size, while a
// numbered level keeps the bold and lets its own size 20 win over the 30.
TEST_F(ListPreviewTest, LabelFormatOfBulletedAndNumberedLevels) {
    TCharFormat base = DefaultCharFormat;
    base[caBold] = 1;
    base[caSize] = 30;
    TListLevel bullet;
    bullet.NumberFormat = 23;
    TListLevel number;
    number.NumberFormat = 0;
    number.CharFormat[caSize] = 20;
    TCharFormat f;
    GetListLabelFormat(bullet, base, f);
    EXPECT_EQ(f[caBold], 0);
    EXPECT_EQ(f[caSize], 30);
    // The same f is used again on purpose: it still holds the bullet's result, so the call must
    // overwrite the whole format, turning bold from 0 back to 1.
    GetListLabelFormat(number, base, f);
    EXPECT_EQ(f[caBold], 1);
    EXPECT_EQ(f[caSize], 20);
}

TEST_F(ListPreviewTest, TheDefaultMarkInItsKindsColour) {
    LoadListGallery(false);
    // The mark is looked for in the right-hand 20 pixels of the top 14 rows of the 120-pixel box.
    const platform::Rect mark{100, 0, 120, 14};
    // Indexed by list kind, so the array needs one colour for each value below ListKindCount.
    const uint32_t colors[] = {0x0000FF, 0x008000, 0xFF0000};
    for (int kind = 0; kind < ListKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const TAutoList* def = ListGalleryDefaultEntry(kind);
        const platform::Bitmap with = Draw(def, 0, lpfDefaultMark, 120, 170);
        EXPECT_GT(Count(with, colors[kind], mark), 3);
        // The second drawing without the flag proves that the coloured pixels belong to the mark
        // and not to the label or the bars.
        const platform::Bitmap without = Draw(def, 0, 0, 120, 170);
        EXPECT_EQ(Count(without, colors[kind], mark), 0);
    }
}

TEST_F(ListPreviewTest, OutlinePreviewOffersAFullPreview) {
    LoadListGallery(false);
    const TAutoList* outline = ListGallery().Kinds[lkOutline][1];
    TListPreviewInfo info;
    const platform::Bitmap b = Draw(outline, 6, 0, 120, 170, &info);
    EXPECT_TRUE(info.FullPreviewOffered);
    // The full bounds are larger than the 120 by 170 box in both directions, which is the
    // situation in which the larger preview is offered.
    EXPECT_GT(info.FullBounds.right, 120);
    EXPECT_GT(info.FullBounds.bottom, 170);
    EXPECT_GT(info.TopOffset, 0);
    // The current level's bars are black, the others silver.
    EXPECT_GT(Count(b, 0x000000, platform::Rect{0, 0, 120, 170}), 20);
    EXPECT_GT(Count(b, 0xC0C0C0, platform::Rect{0, 0, 120, 170}), 100);
    const TAutoList* simple = ListGallery().Kinds[lkNumbered][0];
    // The info of the outline drawing is passed in again, so this call also has to clear the offer
    // left in it. The list fits the 300-pixel box and its bounds end exactly at the box's edge.
    Draw(simple, 0, 0, 300, 170, &info);
    EXPECT_FALSE(info.FullPreviewOffered);
    EXPECT_EQ(info.FullBounds.right, 300);
}

TEST_F(ListPreviewTest, NoListMixedAndBulletBox) {
    LoadListGallery(false);
    const platform::Bitmap none = Draw(nullptr, NotSet, 0, 120, 60);
    const platform::Bitmap mixed = Draw(MixedListPreview(), NotSet, 0, 120, 60);
    EXPECT_GT(Inked(none, platform::Rect{0, 0, 120, 60}), 20);
    EXPECT_GT(Inked(mixed, platform::Rect{0, 0, 120, 60}), 20);
    // Both pictures must show something, and comparing their ink tells the two apart: a picture
    // used for both cases would give equal counts and fail.
    EXPECT_GT(Inked(none, platform::Rect{0, 0, 120, 60}), Inked(mixed, platform::Rect{0, 0, 120, 60}));
    // A bullet box draws the label alone: no silver bars.
    const platform::Bitmap box = Draw(ListGallery().Kinds[lkBulleted][0], 0, lpfBulletBox, 69, 69, nullptr, 1);
    EXPECT_EQ(Count(box, 0xC0C0C0, platform::Rect{0, 0, 69, 69}), 0);
    // The label has to reach the middle 30 by 30 pixels of the 69-pixel box. A label left at the
    // edge, as in a normal row, could pass the silver check but not this one.
    EXPECT_GT(Inked(box, platform::Rect{20, 20, 50, 50}), 4);
}

// The rows cover a face name in another case, a code with and without the 0xF000 offset (0xF0B7
// and 0xB7 give the same bullet), and the two ways a code passes through unchanged: a face that is
// no symbol font, and a code outside the symbol range such as 0x1234.
TEST_F(ListPreviewTest, SymbolCodesDrawAsUnicode) {
    struct TCase {
        const char* Face;
        char16_t Code, Shown;
    } cases[] = {
        {"Symbol", 0xF0B7, u'\u2022'},   {"symbol", 0xB7, u'\u2022'},   {"Wingdings", 0xF0A7, u'\u25AA'},
        {"Wingdings", 0xF0FC, u'\u2714'}, {"Wingdings", 0xF081, u'\u2460'}, {"Arial", 0xF0B7, 0xF0B7},
        {"Wingdings", 0x1234, 0x1234},    {"Wingdings", 0xF0E0, u'\u2192'}, {"Symbol", 0xF04A, u'\u03D1'},
    };
    for (const TCase& c : cases) EXPECT_EQ(SymbolCodeToUnicode(c.Face, c.Code), c.Shown) << c.Face << int(c.Code);
}

}  // namespace

namespace {

// Previews of gallery entries against pictures a person has looked at
// (tests/fixtures/lists; VEL_UPDATE_GOLDEN=1 writes them anew). Font
// rasterising may move a few edge pixels; a changed layout moves many.
TEST_F(ListPreviewTest, GoldenPreviews) {
    LoadListGallery(false);
    struct TCase {
        const char* File;
        int32_t Kind, Entry, Level;
        uint32_t Flags;
    } cases[] = {
        {"preview-bulleted-default.png", lkBulleted, 0, 0, lpfDefaultMark},
        {"preview-wingdings.png", lkBulleted, 6, 0, 0},
        {"preview-numbered-roman.png", lkNumbered, 2, 0, 0},
        {"preview-outline-level6.png", lkOutline, 1, 6, lpfDefaultMark},
    };
    for (const TCase& c : cases) {
        // Entries are picked by their position in the gallery, so reordering the built-in entries
        // changes the pictures even when the drawing code stays the same.
        const platform::Bitmap b = Draw(ListGallery().Kinds[c.Kind][size_t(c.Entry)], c.Level, c.Flags, 120, 170);
        dialog_test::ExpectGolden(b, std::string("lists/") + c.File);
    }
}

}  // namespace

namespace {

// Lists as damaged files leave them still draw, in any box.
TEST_F(ListPreviewTest, DamagedListsDrawWithoutHarm) {
    // The picture is declared before the table because one lambda captures it by reference and
    // leaves its address in the list. It must live until the last drawing is done.
    TDocPicture flat(doc.get());
    flat.Width = 600;
    flat.Height = 0;
    struct TCase {
        const char* Name;
        std::function<void(TAutoList&)> Damage;
    } cases[] = {
        {"unknown font and huge size",
         [](TAutoList& l) {
             l.Levels[0].CharFormat[caFont] = 99999;
             // 1 << 30 still fits an int32_t, but doubling it does not, so arithmetic on such a
             // size or indent is pushed to the edge of the type.
             l.Levels[0].CharFormat[caSize] = 1 << 30;
         }},
        {"placeholders past the last level", [](TAutoList& l) { l.Levels[0].LevelText = {char16_t(30), u'.', 8}; }},
        {"indents far out", [](TAutoList& l) {
             l.Levels[0].ParFormat[paLeftIndent] = 1 << 30;
             l.Levels[0].ParFormat[paFirstIndent] = -(1 << 30);
         }},
        {"a picture bullet without height", [&flat](TAutoList& l) { l.Levels[0].PictureBullet = &flat; }},
        {"a long level text", [](TAutoList& l) { l.Levels[0].LevelText = std::u16string(255, u'W'); }},
    };
    // The boxes are a normal preview, a single pixel, a strip too narrow for any label, and an
    // empty rectangle.
    const platform::Rect boxes[] = {{0, 0, 120, 170}, {0, 0, 1, 1}, {0, 0, 3, 400}, {0, 0, 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a new, intact one-level list, so one kind of damage never adds to
        // another.
        TAutoList list;
        list.SingleLevel = 1;
        list.Levels[0].NumberFormat = 0;
        // The number 0 is the placeholder for level 0. The text is built from a character list
        // because a string literal would end at that zero character.
        list.Levels[0].LevelText = {0, u'.'};
        c.Damage(list);
        for (const platform::Rect& r : boxes) {
            // The bitmap is at least one pixel in each direction, so there is always a surface to
            // draw on. The empty rectangle itself is still passed to the drawing unchanged.
            platform::Bitmap b(std::max(1, r.Width()), std::max(1, r.Height()), 24);
            platform::DeviceContext dc(b);
            for (uint32_t flags : {0u, uint32_t(lpfBulletBox | lpfDefaultMark)}) {
                TListPreviewInfo info;
                // There is nothing to compare: the test passes when every call returns, so a crash
                // or an endless loop is what it catches. Each box is drawn with and without the
                // flags and with two level counts.
                DrawListPreview(&list, 0, *doc, &info, nullptr, flags, NotSet, r, dc);
                DrawListPreview(&list, 0, *doc, &info, nullptr, flags, 1, r, dc);
            }
        }
    }
}

}  // namespace
