#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Favorites.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ShellOpen.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The documents folder of the path form lies in the test's folder.
class FavoritesFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    TPathVarFolders saved = PathVarFolders();
    std::string root = (dir / "Favorites").string();
    std::string docs = (dir / "docs").string();
    void SetUp() override {
        TPathVarFolders f;
        f.documentsFolder = docs + "/";
        SetPathVarFolders(f);
        fs::create_directories(docs);
    }
    void TearDown() override { SetPathVarFolders(saved); }
    std::string Doc(const std::string& name) {
        const std::string p = docs + "/" + name;
        testing_support::WriteFileBytes(p, "{\\rtf1 x}");
        return p;
    }
};

TEST_F(FavoritesFixture, LinksResolveToTheirDocuments) {
    const std::string outside = (dir / "elsewhere").string();
    fs::create_directories(outside);
    const struct { std::string target; bool inDocs; } cases[] = {
        {docs + "/report.rtf", true},
        {docs + "/sub folder/100% sure #1.rtf", true},
        {outside + "/Grüße\tand\nlines\\.rtf", false},
        {outside + "/a=b [c].txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string link = (dir / "x.desktop").string();
        const std::string form = EncodePathVars(c.target);
        EXPECT_EQ(form[0] == '%', c.inDocs);
        ASSERT_TRUE(CreateShortcut(link, c.target, form, "note"));
        std::string target;
        EXPECT_TRUE(ResolveShortcut(link, target));
        EXPECT_EQ(target, c.target);
        // Without the path form the file URL still leads there.
        ASSERT_TRUE(CreateShortcut(link, c.target, "", ""));
        EXPECT_TRUE(ResolveShortcut(link, target));
        EXPECT_EQ(target, c.target);
    }
    // What is no link of ours leaves the file itself, and never blocks.
    const std::string app = (dir / "app.desktop").string();
    testing_support::WriteFileBytes(app, "[Desktop Entry]\nType=Application\nExec=rm -rf /\nURL=file:///etc\n");
    const std::string lnk = (dir / "old.lnk").string();
    testing_support::WriteFileBytes(lnk, std::string("L\0\0\0\x01\x14\x02", 7));
    const std::string fifo = (dir / "pipe.desktop").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& f : {app, lnk, fifo, (dir / "missing.desktop").string()}) {
        std::string target;
        EXPECT_FALSE(ResolveShortcut(f, target)) << f;
        EXPECT_EQ(target, f);
    }
}

TEST_F(FavoritesFixture, FoldersListDepthFirstWithoutFollowingLinks) {
    fs::create_directories(fs::path(root) / "Work" / "Old");
    fs::create_directories(fs::path(root) / "Home");
    fs::create_directory_symlink(root, fs::path(root) / "Work" / "Loop");
    std::vector<std::string> folders = FavoriteFolders(root);
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], "");
    // Each folder is followed at once by its own.
    const auto work = std::find(folders.begin(), folders.end(), "Work");
    ASSERT_NE(work, folders.end());
    EXPECT_EQ(*(work + 1), "Work/Old");
    EXPECT_EQ(FavoriteFolders((dir / "none").string()), std::vector<std::string>{""});
}

TEST_F(FavoritesFixture, AddingReplacesAndStaysInsideTheFolder) {
    const std::string doc = Doc("report.rtf");
    ASSERT_TRUE(AddFavorite(root, doc, "Work/2026"));
    const std::string link = root + "/Work/2026/report.rtf.desktop";
    EXPECT_TRUE(fs::exists(link));
    ASSERT_TRUE(AddFavorite(root, doc, "Work/2026"));  // again: the same one link
    EXPECT_EQ(FavoriteLinks(root), std::vector<std::string>{link});

    for (const char* bad : {"..", "../out", "a/../../out", "/tmp", "a//b", "a/", "./a"}) {
        std::string error;
        EXPECT_FALSE(AddFavorite(root, doc, bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(AddFavorite(root, "relative.rtf", "", &error));
    EXPECT_EQ(FavoriteLinks(root), std::vector<std::string>{link});
    EXPECT_FALSE(fs::exists(dir / "out"));

    // A folder that cannot be made is told about.
    testing_support::WriteFileBytes(dir / "file", "x");
    EXPECT_FALSE(AddFavorite((dir / "file").string(), doc, "", &error));
    EXPECT_NE(error.find("Cannot create the folder"), std::string::npos) << error;
}

TEST_F(FavoritesFixture, RemoveObsoleteKeepsLinksWhoseDocumentsExist) {
    const std::string kept = Doc("kept.rtf"), moved = Doc("moved.rtf");
    ASSERT_TRUE(AddFavorite(root, kept, ""));
    ASSERT_TRUE(AddFavorite(root, moved, "Old"));
    testing_support::WriteFileBytes(fs::path(root) / "foreign.lnk", "not ours");
    fs::rename(moved, docs + "/elsewhere.rtf");
    EXPECT_EQ(RemoveObsoleteFavorites(FavoriteLinks(root)), 1);
    EXPECT_EQ(FavoriteLinks(root),
              (std::vector<std::string>{root + "/foreign.lnk", root + "/kept.rtf.desktop"}));
}

}  // namespace
