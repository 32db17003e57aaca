#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "foundation/text/SystemFolders.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Points HOME and the XDG folders into a temporary folder for one test.
using testing_support::ScopedEnv;

std::vector<std::string> Relative(const std::vector<std::string>& paths, const fs::path& base) {
    std::vector<std::string> r;
    for (const std::string& p : paths) r.push_back(p.substr(base.string().size() + 1));
    return r;
}

}  // namespace

TEST(SystemFolders, ProgramFoldersFollowTheXdgFolders) {
    testing_support::TempDir dir;
    ScopedEnv home("HOME", (dir / "home").string());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").string());
    fs::create_directories(dir / "config");
    testing_support::WriteFileBytes(dir / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n");
    ResetProgramFolders();
    const std::string d = dir.str();
    struct Case {
        TProgramFolderKind kind;
        std::string expected;
    } cases[] = {
        {pfkSharedData, d + "/data/velmoria/"},      {pfkHidden, d + "/data/velmoria/Hidden/"},
        {pfkPublic, d + "/data/velmoria/Public/"},   {pfkUserSettings, d + "/config/velmoria/"},
        {pfkDocuments, d + "/home/My Docs/Velmoria/"}, {pfkSpellcheck, d + "/home/My Docs/Velmoria/Spellcheck/"},
        {pfkCache, d + "/cache/velmoria/"},          {pfkRuntime, d + "/run/velmoria/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GetProgramFolder(c.kind), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    EXPECT_EQ(fs::status(d + "/run/velmoria").permissions() & fs::perms::all, fs::perms::owner_all);
    ResetProgramFolders();

    // The shell's folder numbers the program asks for: the browser cache
    // and the pictures folder, created on demand.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_INTERNET_CACHE), d + "/cache/");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), d + "/home/Pictures/");
    EXPECT_TRUE(fs::is_directory(d + "/home/Pictures"));
    EXPECT_EQ(GetSpecialFolderPath(0x3f), "");
}

TEST(SystemFolders, FindFilesRecursiveOrderMaskAndEmptyFolders) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "b" / "deep");
    fs::create_directories(dir / "empty");
    testing_support::WriteFileBytes(dir / "top.htm", "x");
    testing_support::WriteFileBytes(dir / "top.html", "x");
    testing_support::WriteFileBytes(dir / "b" / "IN.HTM", "x");
    testing_support::WriteFileBytes(dir / "b" / "deep" / "d.htm", "x");
    fs::create_directory_symlink(dir / "b", dir / "loop");  // not followed

    std::vector<std::string> found;
    FindFilesRecursive(dir.str(), "*.htm", found, false);
    EXPECT_EQ(Relative(found, dir.path()), (std::vector<std::string>{"b/deep/d.htm", "b/IN.HTM", "top.htm"}));

    found.clear();
    FindFilesRecursive(dir.str(), "*.txt", found, true);
    // "b" holds the added "b/deep/", so it is not added itself.
    EXPECT_EQ(Relative(found, dir.path()), (std::vector<std::string>{"b/deep/", "empty/"}));

    found.clear();
    FindFilesRecursive(dir.str(), "top.*", found, false);
    EXPECT_EQ(Relative(found, dir.path()), (std::vector<std::string>{"top.htm", "top.html"}));

    uint64_t size = 0;
    ASSERT_TRUE(GetFolderSizeOnDisk(dir.str(), size));
    EXPECT_EQ(size, 4 * GetClusterSize(dir.str()));
    EXPECT_FALSE(GetFolderSizeOnDisk((dir / "none").string(), size));

    EXPECT_FALSE(IsFolderEmpty((dir / "b").string()));
    EXPECT_TRUE(IsFolderEmpty((dir / "empty").string()));
    EXPECT_TRUE(IsFolderEmpty((dir / "missing").string()));
    RemoveEmptySubfolders(dir.str());
    EXPECT_FALSE(fs::exists(dir / "empty"));
    EXPECT_TRUE(fs::exists(dir / "b"));
}

TEST(SystemFolders, CopyFolderTreeIntoItselfAndOverwrite) {
    testing_support::TempDir dir;
    fs::path src = dir / "src";
    fs::create_directories(src / "sub");
    testing_support::WriteFileBytes(src / "a.txt", "new a");
    testing_support::WriteFileBytes(src / "sub" / "b.txt", "new b");

    // The destination lies inside the source: it must not be copied again.
    ASSERT_TRUE(CopyFolderTree(src.string(), (src / "copy").string(), false));
    EXPECT_EQ(testing_support::ReadFileBytes(src / "copy" / "sub" / "b.txt"), "new b");
    EXPECT_FALSE(fs::exists(src / "copy" / "copy"));

    fs::path dst = dir / "dst";
    fs::create_directories(dst);
    testing_support::WriteFileBytes(dst / "a.txt", "old a");
    ASSERT_TRUE(CopyFolderTree(src.string(), dst.string(), false));
    EXPECT_EQ(testing_support::ReadFileBytes(dst / "a.txt"), "old a");
    ASSERT_TRUE(CopyFolderTree(src.string(), dst.string(), true));
    EXPECT_EQ(testing_support::ReadFileBytes(dst / "a.txt"), "new a");
    EXPECT_FALSE(CopyFolderTree((dir / "none").string(), dst.string(), true));
}

TEST(SystemFolders, WipeOverwritesThenDeletesAndReportsFailure) {
    testing_support::TempDir dir;
    fs::path file = dir / "secret.txt";
    testing_support::WriteFileBytes(file, "top secret");
    // A second name of the same file shows what the wipe wrote into it.
    fs::create_hard_link(file, dir / "witness");
    ASSERT_TRUE(WipeAndDeleteFile(file.string()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "witness"), std::string(10, '\0'));

    EXPECT_FALSE(WipeAndDeleteFile((dir / "missing").string()));
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(WipeAndDeleteFile((dir / "folder").string()));
    // A link is not followed: its target stays as it is.
    testing_support::WriteFileBytes(dir / "target", "keep");
    fs::create_symlink(dir / "target", dir / "link");
    EXPECT_FALSE(WipeAndDeleteFile((dir / "link").string()));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "target"), "keep");

    // Folders: every file wiped, links removed without touching their targets.
    fs::path tree = dir / "tree";
    fs::create_directories(tree / "sub");
    testing_support::WriteFileBytes(tree / "sub" / "f", "data");
    fs::create_hard_link(tree / "sub" / "f", dir / "witness2");
    fs::create_symlink(dir / "target", tree / "sub" / "outside");
    ASSERT_TRUE(WipeAndDeleteFolder(tree.string()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "witness2"), std::string(4, '\0'));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "target"), "keep");
}

TEST(SystemFolders, RecycleBinKeepsARecordToRestoreFrom) {
    testing_support::TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    testing_support::WriteFileBytes(dir / "old report.rtf", "1");
    ASSERT_TRUE(DeleteToRecycleBin((dir / "old report.rtf").string()));
    testing_support::WriteFileBytes(dir / "old report.rtf", "2");
    ASSERT_TRUE(DeleteToRecycleBin((dir / "old report.rtf").string()));
    EXPECT_FALSE(fs::exists(dir / "old report.rtf"));
    fs::path trash = dir / "data" / "Trash";
    EXPECT_EQ(testing_support::ReadFileBytes(trash / "files" / "old report.rtf"), "1");
    EXPECT_EQ(testing_support::ReadFileBytes(trash / "files" / "old report.rtf.2"), "2");
    std::string info = testing_support::ReadFileBytes(trash / "info" / "old report.rtf.trashinfo");
    EXPECT_NE(info.find("[Trash Info]\nPath=" + dir.str() + "/old%20report.rtf\nDeletionDate="), std::string::npos)
        << info;
    EXPECT_FALSE(DeleteToRecycleBin((dir / "missing").string()));
}

TEST(SystemFolders, PathHelpers) {
    std::string p = "/a/b";
    IncludeTrailingBackslash(p);
    EXPECT_EQ(p, "/a/b/");
    IncludeTrailingBackslash(p);
    EXPECT_EQ(p, "/a/b/");
    std::string empty;
    IncludeTrailingBackslash(empty);
    EXPECT_EQ(empty, "");
    std::vector<std::string> parts;
    SplitPathComponents("/home//user/docs/", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"/", "home", "user", "docs"}));
    SplitPathComponents("rel/x", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"rel", "x"}));
}
