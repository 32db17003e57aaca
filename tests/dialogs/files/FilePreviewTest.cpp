// The file dialogs' preview panel: pictures fitted, documents read quietly
// in three layouts, and files that give no preview (missing, folders,
// patterns, pipes, damaged or far too large) answered without a hang,
// a crash or a message.
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/files/FilePreview.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/layout/Pagination.h"
#include "formats/read/DocLoad.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"
#include "support/TestSupport.h"

namespace {

namespace pu = platform::ui;
using dialog_test::DialogTest;

// Gives the raw bytes of one paragraph, with the length taken from Text.Size and not from a
// terminating zero. Where doc.Par returns null the result is an empty string, so a bad index shows
// up as a failed comparison and not as a crash.
std::string ParText(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size)) : std::string();
}

// Puts a newline after every paragraph, so a searched string such as "Title:\tHarbour" can only be
// found inside a single paragraph and never across two.
std::string AllText(const TDoc& doc) {
    std::string text;
    for (int32_t i = 0; i < doc.ParCount(); ++i) text += ParText(doc, i) + "\n";
    return text;
}

// A picture larger than its area is scaled by the tighter of the two sides: 400 x 200 in 100 x 100
// is limited by its width to a quarter, which gives 100 x 50. The last two rows fix how the
// special cases rank: an empty picture gives 0 x 0 despite the minimum, while an empty area still
// gives the minimum of 2 x 2.
TEST(FilePreviewFit, PicturesFitTheirArea) {
    struct Case { platform::Size picture, area, shown; };
    // The two rounding rows only work as a pair. 25 x 500 / 1000 is 12.5 and must give 12, 27 x
    // 500 / 1000 is 13.5 and must give 14. Cutting off the fraction would fail the second row, and
    // rounding halves up would fail the first.
    const Case cases[] = {
        {{100, 100}, {200, 150}, {100, 100}},   // fits: its own size
        {{4000, 3000}, {200, 150}, {200, 150}},
        {{400, 200}, {100, 100}, {100, 50}},
        {{1000, 1}, {100, 100}, {100, 2}},      // never below 2 × 2
        {{25, 1000}, {500, 500}, {12, 500}},    // 12.5: halves go to the even side
        {{27, 1000}, {500, 500}, {14, 500}},    // 13.5
        {{0, 50}, {100, 100}, {0, 0}},          // nothing to show
        {{50, 50}, {0, 0}, {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPictureSize(c.picture, c.area), c.shown) << c.picture.cx << "x" << c.picture.cy;
}

// Every 2 x 2 block of the checkerboard holds two black and two white pixels, so its mean is (0 +
// 255 + 255 + 0) / 4 = 127.5, stored as 127. Scaling that merely picked one pixel of the block
// would give 0 or 255.
TEST(FilePreviewFit, SmoothScalingAveragesThePixels) {
    platform::Bitmap checker(4, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0x000000);
    const platform::Bitmap half = ScaleBitmapSmooth(checker, {2, 2});
    // The size is asserted, not just expected, because the loops below read pixels up to (1, 1).
    ASSERT_EQ(half.Width(), 2);
    ASSERT_EQ(half.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(half.Pixel(x, y) & 0xFF, 127u) << x << "," << y;
    EXPECT_EQ(ScaleBitmapSmooth(platform::Bitmap(), {3, 3}).Width(), 3);  // an empty source gives a blank
}

// Gives each test its own folder holding a small letter and a subfolder, and guards the two global
// preview modes. Choosing a mode in a panel writes it into Options, so without the restore one
// test would decide how the next one starts.
class FilePreviewTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedOpen_ = Options.Internal.OpenDlgPreview;
        savedTemplate_ = Options.Internal.TemplateDlgPreview;
        std::filesystem::create_directory(dir / "sub");
        // The page is 12240 x 15840 twips, or 8.5 x 11 inches at 1440 to the inch, and later tests
        // expect that width. The title serves the check of the properties layout.
        testing_support::WriteFileBytes(dir / "letter.rtf",
                                        "{\\rtf1\\ansi{\\info{\\title Harbour}{\\author Ann}"
                                        "{\\creatim\\yr2024\\mo3\\dy5\\hr10\\min0}{\\revtim\\yr2024\\mo3\\dy5\\hr10\\min0}}"
                                        "\\paperw12240\\paperh15840 Dear Ann,\\par thank you.\\par}");
    }
    void TearDown() override {
        // Cleared before anything else: the picture test installs a hook that refers to a local
        // variable of the test, which no longer exists by now.
        SetPreviewWindowHooks({});
        Options.Internal.OpenDlgPreview = savedOpen_;
        Options.Internal.TemplateDlgPreview = savedTemplate_;
        DialogTest::TearDown();
    }
    // Builds a panel in the order it needs: bounds first, then SetUp, which picks the starting
    // mode from the options, then AreaChanged. A test that wants a certain mode must therefore set
    // the option before calling this. With pictures true the panel shows pictures and hides its
    // mode box.
    std::unique_ptr<TFilePreviewPanel> Panel(bool pictures) {
        auto panel = std::make_unique<TFilePreviewPanel>(pictures);
        panel->SetBounds(0, 0, 280, 320);
        panel->SetUp();
        panel->AreaChanged();
        return panel;
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    testing_support::TempDir dir;
    uint8_t savedOpen_ = 1, savedTemplate_ = 2;
};

// Asks the loader directly first, then sends the difficult files through a panel in each layout,
// and looks at the collected messages after both parts.
TEST_F(FilePreviewTest, FilesThatGiveNoPreviewAreAnsweredQuietly) {
    // Nobody ever writes to this pipe, so a plain blocking open for reading would wait forever.
    // The loader has to recognise it before opening it.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    {
        // A sparse file far above the limit: refused before anything is read.
        std::ofstream big(Path("big.txt"), std::ios::binary);
        // Seeking to the limit plus 10 and writing one byte gives a file 11 bytes over the limit
        // with hardly any disk used. The enclosing block closes the stream, so the full size is on
        // disk before the file is loaded.
        big.seekp(std::streamoff(kMaxPreviewDocumentBytes) + 10);
        big.put('x');
    }
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. The 14 bytes are six up to and including that zero, seven letters and the zero that
    // ends the literal.
    testing_support::WriteFileBytes(dir / "damaged.docx", std::string("PK\x03\x04\x14\x00garbage", 14));
    // Six groups are opened and none is closed, and the picture data breaks off after its first
    // bytes, so the reader meets the end of the file deep inside nested groups.
    testing_support::WriteFileBytes(dir / "damaged.rtf", "{\\rtf1{{{{{\\pict\\pngblip 89504e47");
    struct Case { const char* name; TPreviewLoad result; };
    const Case cases[] = {
        {"", TPreviewLoad::NoFile},           {"missing.rtf", TPreviewLoad::NoFile},
        {"*.rtf", TPreviewLoad::Pattern},     {"sub", TPreviewLoad::Folder},
        {"pipe", TPreviewLoad::NoFile},       {"big.txt", TPreviewLoad::TooLarge},
        {"letter.rtf", TPreviewLoad::Loaded},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDoc> doc;
        // The empty name has to stay empty. Joined to the folder it would name the folder itself,
        // and the row would test a different answer.
        const std::string path = *c.name ? Path(c.name) : std::string();
        EXPECT_EQ(LoadPreviewDocument(path, 7, doc), c.result) << c.name;
        // The document is set exactly when the result is Loaded; each refusal must leave the
        // pointer null.
        EXPECT_EQ(doc != nullptr, c.result == TPreviewLoad::Loaded) << c.name;
    }
    // Damaged files load as far as they can, or not at all; nothing is said.
    for (const char* name : {"damaged.docx", "damaged.rtf"}) {
        std::unique_ptr<TDoc> doc;
        LoadPreviewDocument(Path(name), 7, doc);
    }
    // The streamed part is evaluated only when the expectation fails, that is when there is at
    // least one message, so front() is never called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();

    // One panel takes all fifteen combinations in turn, so whatever a refused file leaves behind
    // is carried into the next one.
    auto panel = Panel(false);
    for (int mode : {pvmReadable, pvmPageLayout, pvmProperties})
        for (const char* name : {"big.txt", "pipe", "damaged.docx", "damaged.rtf", "sub"}) {
            dialog_test::Choose(*panel->ModeBox, mode);
            panel->ShowFile(Path(name));
            // Either there is no document or it is a valid preview: a half loaded document must
            // not stay in the panel.
            EXPECT_FALSE(panel->PreviewDoc() && !panel->PreviewValid()) << name;
            // No pixel is compared here; painting only has to return, with or without a preview.
            // The bitmap is declared before the device context that draws on it and so outlives
            // it.
            platform::Bitmap shot(100, 100, 32);
            platform::DeviceContext dc(shot);
            panel->PaintPreview(dc, panel->PreviewArea());
        }
    // The panel is still in the properties mode, the last one of the loop, and the reason for the
    // refusal must be shown there as well.
    panel->ShowFile(Path("big.txt"));
    EXPECT_FALSE(panel->PreviewValid());
    EXPECT_EQ(panel->EmptyText(), "(Too large to preview)");
    EXPECT_FALSE(panel->PreviewBtn->Visible());
    EXPECT_TRUE(messages.empty());
}

// Walks a single panel through all its modes, so the steps depend on each other: each starts from
// the file, the mode and the size the one before it left.
TEST_F(FilePreviewTest, ModesLayTheSameFileOutDifferently) {
    Options.Internal.OpenDlgPreview = pvmReadable;
    auto panel = Panel(false);
    panel->ShowFile(Path("letter.rtf"));
    ASSERT_TRUE(panel->PreviewValid());
    // Kept to compare addresses further down: the same pointer means that the file was not loaded
    // a second time.
    TDoc* readable = panel->PreviewDoc();
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->ViewMode, vmDraft);
    EXPECT_EQ(readable->Zoom, 100);
    ASSERT_FALSE(readable->Pages.empty());
    // The text is as wide as the area, the page 22 inches high, no margins.
    EXPECT_EQ(readable->Pages[0]->PageHeight, 31680);
    // At 96 pixels and 1440 twips to the inch a pixel is 15 twips, so the panel is 280 x 15 = 4200
    // twips wide. The page is narrower still, because the preview area does not take the whole
    // panel. The height above is 22 x 1440 = 31680.
    EXPECT_LT(readable->Pages[0]->PageWidth, 280 * 15);
    EXPECT_TRUE(panel->PreviewBtn->Visible());
    EXPECT_TRUE(panel->ScrollBar->Visible());

    // The same name again is not read again.
    panel->ShowFile(Path("letter.rtf"));
    EXPECT_EQ(panel->PreviewDoc(), readable);
    // A wider panel lays the same document out to the new width.
    const int32_t narrow = readable->Pages[0]->PageWidth;
    // New bounds are followed by AreaChanged, as in Panel. The old page width was copied out
    // before, since the new layout changes it.
    panel->SetBounds(0, 0, 400, 320);
    panel->AreaChanged();
    ASSERT_TRUE(panel->PreviewValid());
    EXPECT_EQ(panel->PreviewDoc(), readable);
    ASSERT_FALSE(readable->Pages.empty());
    // The panel grew from 280 to 400 pixels, and the page must gain exactly those 120 pixels,
    // which are 1800 twips.
    EXPECT_EQ(readable->Pages[0]->PageWidth, narrow + 120 * 15);

    // There is no new ShowFile call: choosing a mode both stores it in the options and shows the
    // current file again in the new layout.
    dialog_test::Choose(*panel->ModeBox, pvmPageLayout);
    EXPECT_EQ(Options.Internal.OpenDlgPreview, pvmPageLayout);
    ASSERT_TRUE(panel->PreviewValid());
    // The document is fetched anew, as a change of mode may replace it; the earlier pointer is not
    // used from here on.
    TDoc* paged = panel->PreviewDoc();
    EXPECT_EQ(paged->ViewMode, vmPrintLayout);
    EXPECT_EQ(paged->Pages[0]->PageWidth, 12240);  // its own page
    // At 100 % the page would be 12240 / 15 = 816 pixels wide, far more than the 400 of the panel,
    // so the zoom has to drop.
    EXPECT_LT(paged->Zoom, 100);                     // the whole page fits

    dialog_test::Choose(*panel->ModeBox, pvmProperties);
    ASSERT_TRUE(panel->PreviewValid());
    EXPECT_FALSE(panel->PreviewBtn->Visible());
    EXPECT_NE(AllText(*panel->PreviewDoc()).find("Title:\tHarbour"), std::string::npos);

    dialog_test::Choose(*panel->ModeBox, pvmNone);
    EXPECT_FALSE(panel->PreviewValid());
    EXPECT_FALSE(panel->Box->Visible());

    // A pattern typed into the name box clears the preview.
    dialog_test::Choose(*panel->ModeBox, pvmReadable);
    // Valid again without another ShowFile: the panel kept the file name while its preview was
    // switched off.
    ASSERT_TRUE(panel->PreviewValid());
    panel->ShowFile(Path("*.rtf"));
    EXPECT_FALSE(panel->PreviewValid());
    EXPECT_EQ(panel->EmptyText(), "(None)");

    // Painting a laid-out preview paints its page.
    panel->ShowFile(Path("letter.rtf"));
    platform::Bitmap shot(panel->PreviewArea().Width(), panel->PreviewArea().Height(), 32);
    {
        // The block ends the device context before the pixels are read back.
        platform::DeviceContext dc(shot);
        panel->PaintPreview(dc, panel->PreviewArea());
    }
    bool inked = false;
    for (int y = 0; y < shot.Height() && !inked; ++y)
        for (int x = 0; x < shot.Width() && !inked; ++x) inked = (shot.Pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(inked);
}

// The readable layout has a page about as wide as the panel, so a picture of ten inches must be
// scaled down and must not run off the side.
TEST_F(FilePreviewTest, ReadablePreviewShrinksWidePicturesToTheText) {
    platform::Bitmap picture(64, 16, 32);
    picture.Fill(0x00AA00);
    const std::string png = EncodePng(picture);
    std::string hex;
    // The bytes are taken as unsigned. A PNG starts with 0x89, which as a signed char would be
    // negative and index outside the digits; unsigned it splits into 8 and 9 and gives "89".
    for (unsigned char c : png) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    // Ten inches wide, two high.
    testing_support::WriteFileBytes(dir / "wide.rtf", "{\\rtf1\\ansi A picture:\\par{\\pict\\pngblip\\picw64\\pich16"
                                                      "\\picwgoal14400\\pichgoal2880 " + hex + "}\\par}");
    Options.Internal.OpenDlgPreview = pvmReadable;
    auto panel = Panel(false);
    panel->ShowFile(Path("wide.rtf"));
    ASSERT_TRUE(panel->PreviewValid());
    TDoc& doc = *panel->PreviewDoc();
    ASSERT_EQ(doc.Objects.size(), 1u);
    const TDocObject& object = *doc.Objects[0];
    // The scale is a percentage, and the product is formed before the division so that no digits
    // are lost: a width of 14400 at 25 percent is shown as 3600.
    const int64_t shownWidth = int64_t(object.Width) * object.ScaleX / 100;
    EXPECT_LE(shownWidth, doc.Pages[0]->PageWidth);
    // Each scale is a whole number and may be rounded on its own, so a difference of one is
    // allowed.
    EXPECT_NEAR(double(object.ScaleY), double(object.ScaleX), 1.0);  // the shape is kept
}

// Scrolling is what drives the layout here: only part of the document is laid out on loading, and
// the rest follows as the scroll bar is moved to its end.
TEST_F(FilePreviewTest, PagesFurtherDownAreLaidOutWhenScrolledTo) {
    std::string rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840 ";
    // Each text is followed by a page break, the last one too. That makes at least 30 pages, with
    // room for an empty one after them, hence the "at least" at the end of the test.
    for (int i = 0; i < 30; ++i) rtf += "Page " + std::to_string(i + 1) + "\\page ";
    testing_support::WriteFileBytes(dir / "long.rtf", rtf + "}");
    Options.Internal.OpenDlgPreview = pvmPageLayout;
    auto panel = Panel(false);
    panel->ShowFile(Path("long.rtf"));
    ASSERT_TRUE(panel->PreviewValid());
    const size_t first = panel->PreviewDoc()->Pages.size();
    EXPECT_LT(first, 20u);  // only the first pages at once
    EXPECT_FALSE(LayoutComplete(*panel->PreviewDoc()));
    // Max is read anew on each pass, so the bar goes to the end of what is laid out by then. The
    // limit of 20 passes ends the loop even if the layout never completes.
    for (int i = 0; i < 20 && !LayoutComplete(*panel->PreviewDoc()); ++i)
        panel->ScrollBar->SetPosition(panel->ScrollBar->Max());
    EXPECT_TRUE(LayoutComplete(*panel->PreviewDoc()));
    EXPECT_GE(panel->PreviewDoc()->Pages.size(), 30u);
}

// A global, so that the callbacks can count without capturing anything. Its value outlives a run,
// which is why the test sets it back to zero first.
int g_statusTexts = 0;

TEST_F(FilePreviewTest, PreviewLoadsLeaveTheStatusBarAlone) {
    g_statusTexts = 0;
    TLoadProgress progress;
    progress.Start = [](int32_t, const std::string&) { ++g_statusTexts; };
    // Both setters return the display they replace. The old ones are kept here to be put back at
    // the end of the test.
    const TLoadProgress oldLoad = SetLoadProgress(progress);
    const TPaginationProgress oldPages = SetPaginationProgress([](TDoc&, const std::string&) { ++g_statusTexts; });
    for (int mode : {pvmReadable, pvmPageLayout, pvmProperties}) {
        // The mode is set before a fresh panel is made, so each layout goes through a complete
        // load of its own.
        Options.Internal.OpenDlgPreview = uint8_t(mode);
        auto panel = Panel(false);
        panel->ShowFile(Path("letter.rtf"));
        EXPECT_TRUE(panel->PreviewValid());
    }
    EXPECT_EQ(g_statusTexts, 0);
    // The main window's displays are back afterwards.
    EXPECT_TRUE(SetLoadProgress(oldLoad).Start);
    // The call does two jobs: it puts the old display back and returns the one in place until now.
    // That must be the counting one; an empty result would mean that the preview had removed it
    // and not returned it.
    EXPECT_NE(SetPaginationProgress(oldPages), nullptr);
}

TEST_F(FilePreviewTest, TemplateDialogsKeepTheirOwnMode) {
    Options.Internal.OpenDlgPreview = pvmReadable;
    Options.Internal.TemplateDlgPreview = pvmPageLayout;
    // Built by hand and not with Panel, because ModeSetting must point to the template option
    // before SetUp reads the starting mode from it.
    auto panel = std::make_unique<TFilePreviewPanel>(false);
    panel->ModeSetting = &Options.Internal.TemplateDlgPreview;
    panel->SetBounds(0, 0, 280, 320);
    panel->SetUp();
    // The row number in the mode box is the mode's own value, so the two can be compared directly.
    EXPECT_EQ(panel->ModeBox->ItemIndex(), pvmPageLayout);
    dialog_test::Choose(*panel->ModeBox, pvmProperties);
    EXPECT_EQ(Options.Internal.TemplateDlgPreview, pvmProperties);
    EXPECT_EQ(Options.Internal.OpenDlgPreview, pvmReadable);
}

TEST_F(FilePreviewTest, PropertiesPage) {
    // Every string in present must occur in the page's text and none of those in absent may. The
    // label and its value are joined by a tab.
    struct Case {
        const char* what;
        TDocProps props;
        std::vector<const char*> present, absent;
    };
    TDocProps plain;
    plain.Title = u"Harbour";
    // Dates are day numbers whose fraction is the time of day: .5 is 12:00. Created and revised
    // are equal here, and so the page has no line about a modification.
    plain.Created = plain.Revised = 45356.5;
    TDocProps revised = plain;
    // The following day at a quarter of the day, 06:00. As this differs from the creation date,
    // the modification line appears.
    revised.Revised = 45357.25;
    revised.LastAuthor = u"Bea";
    // Copied from the revised case, so the date still differs and only the name is gone. The date
    // line must stay while the author's line disappears.
    TDocProps unnamed = revised;
    unnamed.LastAuthor.clear();
    const Case cases[] = {
        {"no subject", plain, {"Title:\tHarbour", "Subject:\t(None)", "Created on:\t2024-03-05 12:00"},
         {"Last modified on:"}},
        {"revised by another", revised, {"Last modified on:\t2024-03-06 06:00", "Last modified by:\tBea"}, {}},
        {"revised, nobody named", unnamed, {"Last modified on:"}, {"Last modified by:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TDoc> doc = MakePropertiesDocument(c.props, 240);
        ASSERT_NE(doc, nullptr);
        const std::string text = AllText(*doc);
        for (const char* s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
        for (const char* s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s;
        // The hanging indent puts every value at the same place.
        EXPECT_EQ(doc->Par(0)->Format[paLeftIndent], 1728);
    }
}

// One picture panel gets small, wide, oversized and cut off files in turn, then passes the wide
// one on to the large preview.
TEST_F(FilePreviewTest, PicturesShowFittedAndCentred) {
    platform::Bitmap small(40, 20, 32);
    small.Fill(0x0000FF);
    testing_support::WriteFileBytes(dir / "small.png", EncodePng(small));
    platform::Bitmap wide(1200, 300, 32);
    wide.Fill(0x00FF00);
    testing_support::WriteFileBytes(dir / "wide.png", EncodePng(wide));
    // A GIF whose header claims 40000 × 40000 pixels is not decoded; a PNG
    // claiming as much is refused by its reader.
    testing_support::WriteFileBytes(dir / "huge.gif", std::string("GIF89a\x40\x9c\x40\x9c\x00\x00\x00;", 14));
    // Starts from a sound PNG and changes only its header. The width stands at byte 16 and the
    // height at byte 20, both with the high byte first, so 00 00 9C 40 reads as 40000.
    std::string huge = EncodePng(small);
    const unsigned char side[4] = {0x00, 0x00, 0x9C, 0x40};
    huge.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    huge.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored at offset 29, high byte first. Without the new checksum the file could be refused as
    // damaged and the claimed size would not be tested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i) huge[size_t(29 + i)] = char((crc >> (24 - 8 * i)) & 0xFF);
    testing_support::WriteFileBytes(dir / "huge.png", huge);
    // 40 bytes keep the 8 byte signature and the 25 byte header chunk, then stop seven bytes into
    // the next chunk: the size can be read, the pixels cannot.
    testing_support::WriteFileBytes(dir / "broken.png", EncodePng(small).substr(0, 40));

    auto panel = Panel(true);
    EXPECT_FALSE(panel->ModeBox->Visible());
    panel->ShowFile(Path("small.png"));
    ASSERT_TRUE(panel->PreviewValid());
    EXPECT_EQ(panel->FittedPicture().Width(), 40);
    // Searching backwards from position 0 tests whether the caption starts with this text; what
    // follows the comma is left open.
    EXPECT_EQ(panel->CaptionLbl->GetText().rfind(" (40x20), ", 0), 0u);
    const platform::Rect area = panel->PreviewArea();
    platform::Bitmap shot(area.Width(), area.Height(), 32);
    {
        platform::DeviceContext dc(shot);
        panel->PaintPreview(dc, area);
    }
    EXPECT_EQ(shot.Pixel(area.Width() / 2, area.Height() / 2) & 0xFFFFFF, 0x0000FFu);
    // The picture is 40 pixels wide and reaches 20 to each side of the middle, so 25 pixels to the
    // left must already be background.
    EXPECT_NE(shot.Pixel(area.Width() / 2 - 25, area.Height() / 2) & 0xFFFFFF, 0x0000FFu);

    panel->ShowFile(Path("wide.png"));
    ASSERT_TRUE(panel->PreviewValid());
    // At four to one the width is the limit: the picture fills the area from side to side and
    // takes a quarter of that as its height.
    EXPECT_EQ(panel->FittedPicture().Width(), area.Width());
    EXPECT_LT(panel->FittedPicture().Height(), area.Height());

    panel->ShowFile(Path("huge.gif"));
    EXPECT_FALSE(panel->PreviewValid());
    EXPECT_EQ(panel->EmptyText(), "(Too large to preview)");
    panel->ShowFile(Path("huge.png"));
    EXPECT_FALSE(panel->PreviewValid());
    panel->ShowFile(Path("broken.png"));
    EXPECT_FALSE(panel->PreviewValid());
    EXPECT_TRUE(messages.empty());

    // The large preview shows the whole picture.
    panel->ShowFile(Path("wide.png"));
    // Starts at 0, so the test also fails when the hook is never called.
    int shownWidth = 0;
    TPreviewWindowHooks hooks;
    // Stands in for the real window. The width it receives must be the file's 1200 pixels and not
    // that of the picture fitted to the panel.
    hooks.ShowImage = [&](const platform::Bitmap& picture, const std::string&, bool zoomable) {
        shownWidth = picture.Width();
        EXPECT_TRUE(zoomable);
    };
    SetPreviewWindowHooks(hooks);
    panel->ShowFullPreview();
    EXPECT_EQ(shownWidth, 1200);
}

}  // namespace

TEST_F(FilePreviewTest, ThePreviewerPaintsAFilesFirstPageOnThePageColour) {
    TDocPreviewer previewer;
    platform::Bitmap page;
    EXPECT_FALSE(previewer.RenderFirstPage(page));  // nothing loaded yet
    ASSERT_TRUE(previewer.LoadFile(Path("letter.rtf")));
    ASSERT_TRUE(previewer.RenderFirstPage(page));
    // A letter page at 100 % and at least the screen.
    const platform::Rect screen = platform::ui::ScreenWorkArea();
    // The page of 12240 x 15840 twips is 816 x 1056 pixels at 15 twips to the pixel, and 20 more
    // are expected each way. On a larger screen the screen's size is the lower bound.
    EXPECT_GE(page.Width(), std::max<int32_t>(screen.Width(), 816 + 20));
    EXPECT_GE(page.Height(), std::max<int32_t>(screen.Height(), 1056 + 20));
    const uint32_t paper = TDocPreviewer::PageColor();
    EXPECT_EQ(page.Pixel(page.Width() - 1, page.Height() - 1) & 0xFFFFFF, paper);
    int inked = 0;
    // The bitmap was just checked to be at least 836 x 1076, so this corner lies inside it. More
    // than 50 differing pixels are asked for, so that a stray dot does not pass as text.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) inked += (page.Pixel(x, y) & 0xFFFFFF) != paper;
    EXPECT_GT(inked, 50);  // "Dear Ann," is on it
    // A file that does not load leaves it empty.
    EXPECT_FALSE(previewer.LoadFile(Path("missing.rtf")));
    // A failed load also drops the letter loaded before, so that an old page cannot be drawn under
    // a new name.
    EXPECT_EQ(previewer.Document(), nullptr);
    EXPECT_FALSE(previewer.RenderFirstPage(page));
}
