#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/text/PathUtils.h"
#include "support/TestSupport.h"

namespace {

// One unit per character, so the widths in the cases are plain lengths.
int32_t CharCount(std::string_view text) {
    int32_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

TEST(PathUtils, ShortenPathToWidth) {
    const std::string path = "/Documents/Letters/2024/name.rtf";   // 32 characters
    const struct { const char* path; int32_t width; bool full; const char* result; } cases[] = {
        {path.c_str(), 100, true, "/Documents/Letters/2024/name.rtf"},
        {path.c_str(), 32, true, "/Documents/Letters/2024/name.rtf"},
        // Inner folders go one by one, the first folder stays longest.
        {path.c_str(), 31, true, "/Documents/.../2024/name.rtf"},
        {path.c_str(), 28, true, "/Documents/.../2024/name.rtf"},
        {path.c_str(), 27, true, "/Documents/.../name.rtf"},
        {path.c_str(), 23, true, "/Documents/.../name.rtf"},
        {path.c_str(), 22, true, "/.../name.rtf"},
        {path.c_str(), 5, true, "/.../name.rtf"},   // a short name is not cut
        // Without full paths only the name is shown.
        {path.c_str(), 100, false, "name.rtf"},
        {path.c_str(), 3, false, "name.rtf"},
        // A long name loses leading characters behind "..." but keeps ten.
        {"/a/b/ThisIsAVeryLongName.rtf", 18, false, "...eryLongName.rtf"},
        {"/a/b/ThisIsAVeryLongName.rtf", 5, false, "...ngName.rtf"},
        {"/a/b/ThisIsAVeryLongName.rtf", 22, true, "/.../...ryLongName.rtf"},
        {"/a/b/Überlängedateiname.rtf", 5, false, "...einame.rtf"},
        // A folder is always shown as a path.
        {"/Documents/Letters/", 100, false, "/Documents/Letters/"},
        {"name.rtf", 100, true, "name.rtf"},
        {"", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " @" << c.width << (c.full ? " full" : ""));
        EXPECT_EQ(ShortenPathToWidth(c.path, CharCount, c.width, c.full), c.result);
    }
}

TEST(PathUtils, RemoveFileExt) {
    const struct { const char* name; const char* result; } cases[] = {
        {"letter.rtf", "letter"}, {"letter.backup.rtf", "letter.backup"}, {"/home/u/letter", "/home/u/letter"},
        {"/home/u.v/letter", "/home/u.v/letter"}, {"/home/u/.profile", "/home/u/.profile"},
        {"/home/u/letter.", "/home/u/letter"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoveFileExt(c.name), c.result) << c.name;
}

TEST(PathUtils, CurrentFolderStack) {
    testing_support::TempDir first, second;
    const auto original = std::filesystem::current_path();
    std::filesystem::current_path(first.path());
    PushCurrentDir();
    std::filesystem::current_path(second.path());
    PushCurrentDir();
    std::filesystem::current_path(original);
    EXPECT_EQ(GetCurrentFolder(), original.string() + "/");

    PopCurrentDir();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(second.path()));
    PopCurrentDir();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(first.path()));
    EXPECT_EQ(GetCurrentFolder().back(), '/');
    PopCurrentDir();   // empty: stays
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(first.path()));
    std::filesystem::current_path(original);
}
