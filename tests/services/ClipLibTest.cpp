// The clip library: scanning the folder tree, comparing rescans, the look-up
// behind the pop-up, thumbnails and icons.
#include "services/ClipLib.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/OptionsHolder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Builds small clip folders in a temporary directory, scans them and checks the tree, the change
// reports of a rescan, the look-up and the thumbnails. TClipLibFolder holds the tree, and
// TClipLibrary scans it again and compares. InlinePreviewCache() is one cache shared by the tests,
// and a rescan drops thumbnails of rewritten clips from it. PngOf makes pictures whose size is
// known, and InkBox measures where they land in a thumbnail.
std::vector<std::string> SubfolderNames(const TClipLibFolder& f) {
    std::vector<std::string> names;
    for (const auto& s : f.Subfolders) names.push_back(s->Name);
    return names;
}

std::vector<std::string> ClipNames(const TClipLibFolder& f) {
    std::vector<std::string> names;
    for (const auto& c : f.Clips) names.push_back(c.Name);
    return names;
}

// A picture of one colour.
std::string PngOf(int32_t w, int32_t h, platform::ColorRef color) {
    platform::Bitmap b(w, h, 24);
    b.Fill(color);
    return EncodePng(b);
}

// Two lower-case digits a byte, the form in which RTF carries picture data.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, since a byte such as 89 would otherwise be negative and index in front of the
    // digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The bounding box of the pixels that are not white.
platform::Rect InkBox(const platform::Bitmap& b) {
    // Starts inside out, so that the first pixel with ink sets all four edges. Right and bottom
    // are exclusive.
    platform::Rect r{b.Width(), b.Height(), 0, 0};
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if ((b.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    // A pixel with ink makes right at least 1, so 0 means the bitmap is blank.
    return r.right == 0 ? platform::Rect{} : r;
}

class ClipLibTest : public ::testing::Test {
protected:
    // The cache outlives a test, so a thumbnail from an earlier one could answer for a new file at
    // the same path.
    void SetUp() override { InlinePreviewCache().Clear(); }
    void TearDown() override {
        InlinePreviewCache().Clear();
        InlinePreviewCache().OnDropped = {};
    }
    // The final slash matters: folder paths in the tree end with one, and the tests append
    // relative names to it.
    std::string Root() const { return (dir_.path() / "Clip Library").string() + "/"; }
    // Makes the folders on the way, the library's root included. A second call for the same name
    // rewrites the clip.
    void File(const std::string& rel, const std::string& bytes = "x") {
        const fs::path p = fs::path(Root()) / rel;
        fs::create_directories(p.parent_path());
        WriteFileBytes(p, bytes);
    }
    void Folder(const std::string& rel) { fs::create_directories(fs::path(Root()) / rel); }
    TempDir dir_;
};

TEST_F(ClipLibTest, ScanOrdersFoldersAndClipsAndPutsTheBuiltInFoldersLast) {
    File("Zeta/b.txt");
    File("alpha/B.rtf");
    File("alpha/a.txt");
    File("alpha/.hidden");
    File("symbols/star.png");
    File("Beta/deep/er/clip.txt");
    File("root clip.txt");
    // Points at a sibling. If links were followed, Zeta's clips would turn up a second time under
    // alpha.
    fs::create_directory_symlink(fs::path(Root()) / "Zeta", fs::path(Root()) / "alpha" / "loop");

    TClipLibFolder root;
    root.Scan(Root());
    EXPECT_TRUE(fs::is_directory(fs::path(Root()) / "Images")) << "the root gets its Images folder";
    EXPECT_EQ(root.Name, "Clip Library");
    EXPECT_EQ(root.Path, Root());
    // Sorted without regard to case, so alpha comes before Beta; Images and symbols follow, though
    // both would sort before Zeta.
    EXPECT_EQ(SubfolderNames(root), (std::vector<std::string>{"alpha", "Beta", "Zeta", "Images", "symbols"}));
    EXPECT_EQ(ClipNames(root), (std::vector<std::string>{"root clip.txt"}));
    const TClipLibFolder& alpha = *root.Subfolders[0];
    EXPECT_EQ(ClipNames(alpha), (std::vector<std::string>{"a.txt", "B.rtf"})) << "no hidden files, no folder links";
    EXPECT_TRUE(alpha.Subfolders.empty());
    EXPECT_EQ(alpha.Path, Root() + "alpha/");
    EXPECT_EQ(alpha.Parent, &root);

    // The built-in folders are found in any letter case, and so is a path.
    const TClipLibFolder* symbols = root.Subfolders[4].get();
    TClipLibFolder* er = root.FindByPath(Root() + "BETA/Deep/er/");
    ASSERT_NE(er, nullptr);
    EXPECT_EQ(ClipNames(*er), (std::vector<std::string>{"clip.txt"}));
    struct Row {
        const TClipLibFolder* folder;
        bool images, symbols;
    } rows[] = {
        {&root, false, false},
        {root.Subfolders[3].get(), true, false},
        {symbols, false, true},
        {er, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsInImagesFolder(r.folder), r.images) << r.folder->Path;
        EXPECT_EQ(IsInSymbolsFolder(r.folder), r.symbols) << r.folder->Path;
    }
}

TEST_F(ClipLibTest, ARootWithoutSymbolsAndAnUnreadableRoot) {
    Folder("Other");
    TClipLibFolder root;
    root.Scan(Root());
    // Images is made when missing, Symbols is not.
    EXPECT_EQ(SubfolderNames(root), (std::vector<std::string>{"Other", "Images"}));

    // A root that cannot be made (a file stands in the way) scans empty.
    WriteFileBytes(dir_.path() / "blocked", "x");
    TClipLibFolder none;
    // No Images folder appears either, as its parent cannot be made.
    none.Scan((dir_.path() / "blocked" / "Clip Library").string() + "/");
    EXPECT_TRUE(none.Subfolders.empty());
    EXPECT_TRUE(none.Clips.empty());
}

TEST_F(ClipLibTest, RescanTellsWhatChangedAndKeepsFolderObjectsForClipChanges) {
    File("Texts/one.txt", "one");
    File("Texts/Sub/two.txt", "two");
    TClipLibrary library(Root());
    ASSERT_EQ(library.Rescan(), ccFoldersChanged) << "the first scan builds the tree";

    // Shifts the time the file already has, so 24 hours leave the time of day as it was.
    const auto setTime = [&](const std::string& rel, std::chrono::hours shift) {
        const fs::path p = fs::path(Root()) / rel;
        fs::last_write_time(p, fs::last_write_time(p) + shift);
    };
    // The rows build on each other, each starting from the tree the last one left, so their order
    // counts. Texts/ stays through all of them and serves as the folder to watch. The rewritten
    // clip grows from 3 bytes to 10, so its size gives it away even if the time does not.
    struct Row {
        const char* what;
        std::function<void()> change;
        int expected;
    } rows[] = {
        {"nothing", [] {}, ccUnchanged},
        {"rename a clip", [&] { fs::rename(fs::path(Root()) / "Texts/one.txt", fs::path(Root()) / "Texts/uno.txt"); },
         ccClipsChanged},
        {"add a clip", [&] { File("Texts/Sub/three.txt"); }, ccClipsChanged},
        {"rewrite a clip with other content", [&] { File("Texts/Sub/two.txt", "longer two"); }, ccClipsChanged},
        // The same time of day on another day is another version of the clip.
        {"rewrite a clip a day later", [&] { setTime("Texts/Sub/two.txt", std::chrono::hours(24)); }, ccClipsChanged},
        {"add a folder deep down", [&] { Folder("Texts/Sub/New"); }, ccFoldersChanged},
        {"rename a folder", [&] { fs::rename(fs::path(Root()) / "Texts/Sub", fs::path(Root()) / "Texts/Sup"); },
         ccFoldersChanged},
        {"remove a folder", [&] { fs::remove_all(fs::path(Root()) / "Texts/Sup"); }, ccFoldersChanged},
    };
    for (const Row& r : rows) {
        // Looked up again in each round, because a folder change may replace the objects.
        TClipLibFolder* before = library.Root()->FindByPath(Root() + "Texts/");
        ASSERT_NE(before, nullptr);
        r.change();
        EXPECT_EQ(library.Rescan(), r.expected) << r.what;
        TClipLibFolder* after = library.Root()->FindByPath(Root() + "Texts/");
        // A pointer to a folder stays good across clip changes; after a folder change nothing is
        // promised.
        if (r.expected != ccFoldersChanged) EXPECT_EQ(after, before) << r.what << ": the folder object stays";
        EXPECT_EQ(library.Rescan(), ccUnchanged) << r.what << ": a second rescan finds nothing new";
    }
    EXPECT_EQ(ClipNames(*library.Root()->FindByPath(Root() + "Texts/")), (std::vector<std::string>{"uno.txt"}));
}

TEST_F(ClipLibTest, CompareClipFoldersLooksAtNamesCountsAndStamps) {
    TClipLibFolder a, b;
    a.Name = b.Name = "Root";
    a.Clips = {{"x.txt", {1, 1}}, {"y.txt", {2, 2}}};
    b.Clips = a.Clips;
    EXPECT_EQ(CompareClipFolders(a, b), ccUnchanged);
    b.Name = "ROOT";
    EXPECT_EQ(CompareClipFolders(a, b), ccUnchanged) << "folder names compare without case";
    b.Clips[1].Name = "Y.txt";
    EXPECT_EQ(CompareClipFolders(a, b), ccClipsChanged) << "clip names compare exactly";
    b.Clips = a.Clips;
    b.Clips[0].Stamp.Size = 3;
    EXPECT_EQ(CompareClipFolders(a, b), ccClipsChanged);
    // The clip sizes still differ here, so this also shows that a folder change outranks a clip
    // change.
    b.Subfolders.push_back(std::make_unique<TClipLibFolder>(&b));
    EXPECT_EQ(CompareClipFolders(a, b), ccFoldersChanged);
}

TEST_F(ClipLibTest, CollectClipsByModeAndPrefix) {
    File("Abcde/abc one.txt");
    File("Abcde/other.txt");
    File("Images/ABC picture.png");
    File("Images/Small/abcd.gif");
    File("Images/Small/zz.gif");
    File("imaginary/x.txt");
    TClipLibFolder root;
    root.Scan(Root());
    struct Row {
        int mode;
        const char* prefix;
        const char* current;
        std::vector<std::string> expected;
    } rows[] = {
        {cmClipsAnywhere, "abc", "", {"Abcde/abc one.txt", "Images/ABC picture.png", "Images/Small/abcd.gif"}},
        {cmClipsAnywhere, "abcd", "", {"Images/Small/abcd.gif"}},
        {cmClipsAnywhere, "nothing", "", {}},
        {cmFolders, "ima", "", {"imaginary/", "Images/"}},
        {cmFolders, "SMA", "", {"Images/Small/"}},
        {cmClipsOfCurrentFolder, "", "Images/Small/", {"Images/Small/zz.gif", "Images/Small/abcd.gif"}},
        {cmClipsOfCurrentFolder, "z", "images/small/", {"Images/Small/zz.gif"}},
        {cmClipsOfCurrentFolder, "", "Gone/", {}},
    };
    // The prefix is tried on clip names in the two clip modes, so the folder Abcde adds nothing
    // for "abcd", and on folder names at any depth in cmFolders. A folder's own clips come before
    // those of its subfolders. cmClipsOfCurrentFolder lists the clips in reverse, zz before abcd,
    // and a folder that is gone gives none.
    for (const Row& r : rows) {
        std::vector<TClipMatch> found;
        CollectClips(root, r.prefix, r.mode, found, Root() + r.current);
        std::vector<std::string> paths;
        for (const TClipMatch& m : found) {
            // A starts-with test; without it the cut below would give a meaningless path.
            ASSERT_EQ(m.Path.rfind(Root(), 0), 0u);
            paths.push_back(m.Path.substr(Root().size()));
            EXPECT_EQ(m.Path.rfind(m.Folder->Path, 0), 0u) << "each find names its folder";
        }
        EXPECT_EQ(paths, r.expected) << "mode " << r.mode << " prefix " << r.prefix;
    }
}

TEST(ClipPictureFit, SizesRoundHalvesToEvenAndKeepTwoPixels) {
    struct Row {
        int32_t w, h, largest, ew, eh;
    } rows[] = {
        {400, 100, 40, 40, 10},  {400, 100, 30, 30, 8},  {30, 20, 40, 30, 20}, {40, 40, 40, 40, 40},
        {1000, 10, 40, 40, 2},   {80, 13, 40, 40, 6},   {80, 15, 40, 40, 8},  {100, 400, 30, 8, 30},
    };
    for (const Row& r : rows) {
        int32_t w = 0, h = 0;
        // The longer side is brought down to largest and the other scaled: 400x100 into 30 gives
        // 7.5, rounded to 8, while 80x13 into 40 gives 6.5, rounded to 6. 1000x10 would give 0.4
        // and is held at 2. 30x20 fits already and is not enlarged.
        FitClipPicture(r.w, r.h, r.largest, w, h);
        EXPECT_EQ(w, r.ew) << r.w << "x" << r.h << " into " << r.largest;
        EXPECT_EQ(h, r.eh) << r.w << "x" << r.h << " into " << r.largest;
    }
}

TEST_F(ClipLibTest, PictureThumbnailsAreCentredAndCachedUntilTheClipChanges) {
    const platform::ColorRef red = platform::MakeColor(200, 0, 0);
    File("Images/wide.png", PngOf(400, 100, red));
    File("Symbols/wide.png", PngOf(400, 100, red));
    // The right signature with a body that cannot be decoded.
    File("Images/damaged.png", "\x89PNG\r\n\x1a\nnot really");
    TClipLibrary library(Root());
    library.Rescan();
    TClipLibFolder* images = library.Root()->FindByPath(Root() + "Images/");
    TClipLibFolder* symbols = library.Root()->FindByPath(Root() + "Symbols/");
    ASSERT_TRUE(images && symbols);

    struct Row {
        TClipLibFolder* folder;
        // Centred in 40x40. Images lets the picture fill 40, so 40x10 runs from 15 to 25 down;
        // Symbols allows 30, so 30x8 starts at 5 across and 16 down.
        platform::Rect ink;
    } rows[] = {{images, {0, 15, 40, 25}}, {symbols, {5, 16, 35, 24}}};
    for (const Row& r : rows) {
        platform::Bitmap thumb;
        ASSERT_TRUE(InlinePreviewCache().GetThumbnail(r.folder->Path + "wide.png", r.folder, thumb));
        EXPECT_EQ(thumb.Width(), 40);
        EXPECT_EQ(thumb.Height(), 40);
        EXPECT_EQ(InkBox(thumb), r.ink) << r.folder->Name;
    }
    // The size is that of the clip, not of the thumbnail, and the path is matched without case.
    EXPECT_EQ(InlinePreviewCache().GetHint(Root() + "IMAGES/wide.png"), "wide.png\nSize: 400x100 pixels");

    // A damaged clip is white and not kept: the next request tries again.
    platform::Bitmap thumb;
    EXPECT_FALSE(InlinePreviewCache().GetThumbnail(Root() + "Images/damaged.png", images, thumb));
    EXPECT_EQ(thumb.Width(), 40);
    EXPECT_EQ(InkBox(thumb), platform::Rect{});
    EXPECT_FALSE(InlinePreviewCache().IsCached(Root() + "Images/damaged.png"));
    EXPECT_EQ(InlinePreviewCache().GetHint(Root() + "Images/damaged.png"), "");

    // Rewriting a clip drops its thumbnail at the next rescan, and only its.
    int told = 0;
    InlinePreviewCache().OnDropped = [&told] { ++told; };
    File("Images/wide.png", PngOf(10, 10, red));
    EXPECT_EQ(library.Rescan(), ccClipsChanged);
    EXPECT_FALSE(InlinePreviewCache().IsCached(Root() + "Images/wide.png"));
    EXPECT_TRUE(InlinePreviewCache().IsCached(Root() + "Symbols/wide.png"));
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(InlinePreviewCache().GetThumbnail(Root() + "Images/wide.png", images, thumb));
    EXPECT_EQ(InkBox(thumb), (platform::Rect{15, 15, 25, 25})) << "a small picture keeps its size";
}

TEST_F(ClipLibTest, DocumentThumbnailsShowTheFirstCharacter) {
    testing_support::EnsureManagers();
    const std::string picture = Hex(PngOf(4, 4, platform::MakeColor(0, 0, 255)));
    const std::string pictureFirst =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\pict\\pngblip\\picw4\\pich4 " + picture + "}A\\par}";
    {
        // Makes sure of the premise: if the picture did not come first in the paragraph, finding
        // no blue below would prove nothing.
        TDoc check(true);
        ASSERT_TRUE(testing_support::LoadFromMemory(check, pictureFirst));
        ASSERT_EQ(check.Paragraphs[0]->Text.Data[0], scPicture) << "the clip starts with a picture";
    }
    File("Texts/picture first.rtf", pictureFirst);
    File("Texts/plain.txt", "W");
    File("Texts/empty.txt", "");
    // The first paragraph is the one that counts; the text in the second gives no thumbnail.
    File("Texts/empty paragraph.rtf", "{\\rtf1\\ansi\\par second\\par}");
    TClipLibFolder root;
    root.Scan(Root());
    TClipLibFolder* texts = root.FindByPath(Root() + "Texts/");
    ASSERT_NE(texts, nullptr);

    platform::Bitmap a, w;
    ASSERT_TRUE(InlinePreviewCache().GetThumbnail(texts->Path + "picture first.rtf", texts, a));
    ASSERT_TRUE(InlinePreviewCache().GetThumbnail(texts->Path + "plain.txt", texts, w));
    const platform::Rect inkA = InkBox(a), inkW = InkBox(w);
    EXPECT_FALSE(inkA.IsEmpty());
    EXPECT_GT(inkW.Width(), inkA.Width()) << "W is wider than A: the letter, not the picture, is drawn";
    int blue = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            const platform::ColorRef c = a.Pixel(x, y);
            // The comparison adds 1 for a clearly blue pixel; the limits leave out the grey edges
            // of a letter.
            blue += platform::ColorBlue(c) > 128 && platform::ColorRed(c) < 64;
        }
    EXPECT_EQ(blue, 0) << "the picture in front of the letter is not drawn";
    // Two pixels of play, since a letter's ink need not sit exactly in the middle of its width.
    EXPECT_NEAR((inkA.left + inkA.right) / 2.0, 20.0, 2.0) << "centred";
    EXPECT_EQ(InlinePreviewCache().GetHint(texts->Path + "plain.txt"), "") << "documents have no picture size";

    for (const char* name : {"empty.txt", "empty paragraph.rtf", "missing.txt"}) {
        platform::Bitmap thumb;
        // Like a damaged picture: no success, a white bitmap and nothing kept, so a clip that gets
        // text later is tried again.
        EXPECT_FALSE(InlinePreviewCache().GetThumbnail(texts->Path + name, texts, thumb)) << name;
        EXPECT_EQ(InkBox(thumb), platform::Rect{}) << name;
        EXPECT_FALSE(InlinePreviewCache().IsCached(texts->Path + name)) << name;
    }
}

TEST(ClipLibraryRoot, LivesInTheProgramDocumentsFolder) {
    // A reference into the shared options, so the loop changes the setting itself and the copy has
    // to be put back.
    std::string& documents = OptionsHolder().Startup.ProgramDocumentsFolder;
    const std::string saved = documents;
    for (const char* folder : {"/home/u/Documents/Velmoria/", "/home/u/Documents/Velmoria"}) {
        documents = folder;
        EXPECT_EQ(ClipLibraryRootPath(), "/home/u/Documents/Velmoria/Clip Library/");
    }
    documents = saved;
}

TEST(ClipIconCache, IconFilesGetTheirOwnIconsOtherFilesShareByType) {
    int asked = 0;
    // Counts the look-ups the cache cannot answer itself.
    TClipIconCache cache([&asked](const std::string&) {
        ++asked;
        return platform::Bitmap(16, 16, 24);
    });
    const platform::Bitmap* t1 = cache.GetIcon("/c/one.txt");
    const platform::Bitmap* t2 = cache.GetIcon("/c/TWO.TXT");
    const platform::Bitmap* i1 = cache.GetIcon("/c/one.ico");
    const platform::Bitmap* i2 = cache.GetIcon("/c/two.ico");
    // Equal pointers mean one stored icon. The type is matched without case, so TWO.TXT finds the
    // icon of one.txt.
    EXPECT_EQ(t1, t2);
    EXPECT_NE(i1, i2);
    EXPECT_EQ(cache.GetIcon("/C/ONE.ico"), i1) << "a path is cached without case";
    // One look-up for .txt and one for each .ico file; the repeat in other case adds none.
    EXPECT_EQ(asked, 3);
}

TEST(ClipNames, DisplayNameAndPictureKind) {
    struct Row {
        const char* file;
        const char* display;
        bool picture;
    } rows[] = {
        {"/a/b/Letter head.rtf", "Letter head", false}, {"Star.PNG", "Star", true}, {"x.tar.gz", "x.tar", false},
        {"noext", "noext", false},                       {"photo.jpeg", "photo", true},
    };
    for (const Row& r : rows) {
        // The folder and the last extension go: x.tar.gz becomes x.tar.
        EXPECT_EQ(ClipDisplayName(r.file), r.display);
        // The extension is matched without case, as Star.PNG shows.
        EXPECT_EQ(IsPictureClip(r.file), r.picture) << r.file;
    }
}

} // namespace
