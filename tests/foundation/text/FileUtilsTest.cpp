#include "foundation/text/FileUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

TPathVarFolders PortableFolders() {
    TPathVarFolders f;
    f.documentsFolder = "/media/ann/STICK/Velmoria/";
    f.portable = true;
    f.portableDrive = "/media/ann/STICK";
    return f;
}

TEST(StoredPathForm, EncodeAndDecode) {
    TPathVarFolders home;
    home.documentsFolder = "/home/ann/Documents/Velmoria/";
    const TPathVarFolders stick = PortableFolders();
    TPathVarFolders writingNewCopy = stick;
    writingNewCopy.suppressDriveForm = true;

    struct Case { const char* name; TPathVarFolders folders; std::string path; std::string stored; };
    const Case cases[] = {
        {"inside documents", home, "/home/ann/Documents/Velmoria/Letters/a.rtf", "%Letters/a.rtf"},
        {"outside", home, "/home/ann/b.rtf", "/home/ann/b.rtf"},
        {"folder differing in case", home, "/home/ann/documents/velmoria/a.rtf", "/home/ann/documents/velmoria/a.rtf"},
        {"not portable: no drive form", home, "/media/ann/STICK/a.rtf", "/media/ann/STICK/a.rtf"},
        {"documents of a portable copy", stick, "/media/ann/STICK/Velmoria/a.rtf", "%a.rtf"},
        {"portable drive", stick, "/media/ann/STICK/Documents/a.rtf", "%%/Documents/a.rtf"},
        {"sibling mount is not the drive", stick, "/media/ann/STICK2/a.rtf", "/media/ann/STICK2/a.rtf"},
        {"drive form suppressed", writingNewCopy, "/media/ann/STICK/Documents/a.rtf", "/media/ann/STICK/Documents/a.rtf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodePathVars(c.path, c.folders), c.stored) << c.name;
        EXPECT_EQ(DecodePathVars(c.stored, c.folders), c.path) << c.name;
    }
    // Older stored paths name the drive with a variable of their own.
    EXPECT_EQ(DecodePathVars("%U3_DEVICE_PATH%/Documents/a.rtf", stick), "/media/ann/STICK/Documents/a.rtf");
    EXPECT_EQ(DecodePathVars("%u3_device_path%/a", stick), "/media/ann/STICK/Velmoria/u3_device_path%/a");

    // A path stored inside the documents folder moves with it to another
    // computer and another user.
    TPathVarFolders other;
    other.documentsFolder = "/home/bob/Docs/Velmoria/";
    EXPECT_EQ(DecodePathVars(EncodePathVars("/home/ann/Documents/Velmoria/x/y.rtf", home), other),
              "/home/bob/Docs/Velmoria/x/y.rtf");
}

TEST(StoredPathForm, PortableDriveMountedUnderAnotherName) {
    TempDir dir;
    const std::string media = dir.str() + "/media";
    fs::create_directories(media + "/STICK_1/Documents");
    WriteFileBytes(media + "/STICK_1/Documents/a.rtf", "x");
    TPathVarFolders f;
    f.portable = true;
    f.portableDrive = media + "/STICK_1";

    std::string moved = media + "/STICK/Documents/a.rtf";   // where it lay last time
    AdjustPortableDriveLetter(moved, f);
    EXPECT_EQ(moved, media + "/STICK_1/Documents/a.rtf");

    std::string missing = media + "/STICK/Documents/none.rtf";
    AdjustPortableDriveLetter(missing, f);
    EXPECT_EQ(missing, media + "/STICK/Documents/none.rtf");

    std::string elsewhere = "/srv/Documents/a.rtf";
    AdjustPortableDriveLetter(elsewhere, f);
    EXPECT_EQ(elsewhere, "/srv/Documents/a.rtf");

    f.portable = false;
    std::string notPortable = media + "/STICK/Documents/a.rtf";
    AdjustPortableDriveLetter(notPortable, f);
    EXPECT_EQ(notPortable, media + "/STICK/Documents/a.rtf");
}

// Points the program's temporary folder at a test folder for one test.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.str() + "/tmp";
        ASSERT_TRUE(SetTempFolderBase(folder_));
    }
    void TearDown() override {
        SetOtherInstanceCheck(nullptr);
        ResetTempFolder();
    }
    std::string In(const std::string& name) const { return folder_ + "/" + name; }
    TempDir dir_;
    std::string folder_;
};

TEST_F(TempFolderTest, FolderIsPrivate) {
    EXPECT_EQ(GetTempFolder(), folder_ + "/");
    const auto status = fs::symlink_status(folder_);
    ASSERT_TRUE(fs::is_directory(status));
    EXPECT_EQ(static_cast<unsigned>(status.permissions()) & 0777, 0700u);

    // A temporary folder that is a link to somewhere else is refused.
    fs::create_directory(dir_ / "other");
    fs::create_directory_symlink(dir_ / "other", dir_ / "linked");
    EXPECT_FALSE(SetTempFolderBase(dir_.str() + "/linked"));
    EXPECT_EQ(GetTempFolder(), folder_ + "/");
}

TEST_F(TempFolderTest, NamesAreStableUntilTakenAndSkipPlantedLinks) {
    EXPECT_EQ(MakeTempFileName(".rtf"), In("~Vel0.rtf"));
    EXPECT_EQ(MakeTempFileName(".rtf"), In("~Vel0.rtf"));   // not created, so the same again
    EXPECT_EQ(MakeTempFileNameBare(".exe"), In("Vel0.exe"));
    const std::pair<TTempFileKind, const char*> kinds[] = {
        {tfkTmp, "~Vel0.tmp"}, {tfkVad, "~Vel0.vad"}, {tfkRtf, "~Vel0.rtf"}, {tfkBmp, "~Vel0.bmp"}};
    for (const auto& [kind, name] : kinds) EXPECT_EQ(MakeTempFileNameOfKind(kind), In(name));

    WriteFileBytes(In("~Vel0.rtf"), "");
    fs::create_symlink(dir_ / "victim", In("~Vel1.rtf"));   // dangling: still a taken name
    EXPECT_EQ(MakeTempFileName(".rtf"), In("~Vel2.rtf"));

    // Exclusive creation passes over names that exist or are links.
    WriteFileBytes(dir_ / "victim", "precious");
    const std::string made = CreateTempFileExclusive(".rtf");
    EXPECT_EQ(made, In("~Vel2.rtf"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made)));
    EXPECT_EQ(ReadFileBytes(dir_ / "victim"), "precious");

    EXPECT_EQ(MakeTempSubfolder(), In("~Vel0/"));
    EXPECT_EQ(MakeTempSubfolder(), In("~Vel1/"));
    EXPECT_TRUE(fs::is_directory(In("~Vel1")));

    EXPECT_TRUE(IsValidTempFileName("~Vel9.tmp"));
    EXPECT_FALSE(fs::exists(In("~Vel9.tmp")));             // created and deleted again
    EXPECT_TRUE(IsValidTempFileName(In("~Vel0.rtf")));     // exists
    EXPECT_FALSE(IsValidTempFileName(In("~Vel1.rtf")));    // a link is never valid
}

TEST_F(TempFolderTest, LeftoversAreWipedWithoutFollowingLinks) {
    WriteFileBytes(dir_ / "outside.txt", "keep");
    WriteFileBytes(In("~Vel0.tmp"), "old");
    fs::create_directories(In("~Vel3/inner"));
    WriteFileBytes(In("~Vel3/inner/x"), "old");
    fs::create_symlink(dir_ / "outside.txt", In("~Vel4.rtf"));
    fs::create_directory_symlink(dir_.path(), In("~Vel5"));
    WriteFileBytes(In("mine.txt"), "other program's");
    WriteFileBytes(In("Velmoria Word Processor Setup.exe"), "setup");

    SetOtherInstanceCheck([] { return true; });
    RemoveLeftoverTempFiles();
    EXPECT_TRUE(fs::exists(In("~Vel0.tmp")));   // another copy still uses them

    SetOtherInstanceCheck([] { return false; });
    RemoveLeftoverTempFiles();
    for (const char* gone : {"~Vel0.tmp", "~Vel3", "~Vel4.rtf", "~Vel5", "Velmoria Word Processor Setup.exe"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(In(gone)))) << gone;
    EXPECT_TRUE(fs::exists(In("mine.txt")));
    EXPECT_EQ(ReadFileBytes(dir_ / "outside.txt"), "keep");
    EXPECT_TRUE(fs::exists(dir_ / "tmp"));
}

TEST(FileSizeTexts, FormatByteSize) {
    struct Case { uint64_t n; const char* text; };
    const Case cases[] = {
        {0, "0 bytes"},          {1000, "1 000 bytes"},   {65534, "65 534 bytes"},
        {65535, "64 KB"},        {2097152, "2 MB"},       {2097153, "2 048 KB"},
        {16777214, "16 384 KB"}, {16777215, "16,00 MB"},  {20000000, "19,07 MB"},
        {5368709120ull, "5 120,00 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByteSizeWith(c.n, ","), c.text) << c.n;
}

TEST(FileSizeTexts, SizesOfFilesAndFolders) {
    TempDir dir;
    WriteFileBytes(dir / "a", std::string(10, 'a'));
    EXPECT_EQ(GetFileSizeByName((dir / "a").string()), 10u);
    EXPECT_EQ(GetFileSizeByName((dir / "none").string()), kInvalidFileSizeValue);
    const uint64_t onDisk = GetFileSizeOnDisk((dir / "a").string());
    EXPECT_GE(onDisk, 10u);
    EXPECT_EQ(onDisk % 512, 0u);
    EXPECT_EQ(FormatFileSize((dir / "a").string()), "10 bytes");
}

TEST(FileTimes, DosResolutionAndSecondsSinceTheCalendarStart) {
    TempDir dir;
    const std::string f = (dir / "t").string();
    ASSERT_TRUE(SaveTextToFile(f, "abc"));
    EXPECT_EQ(ReadFileBytes(f), "abc");
    const double modified = GetFileModifiedTime(f);
    const int64_t seconds = DateTimeToSeconds(modified);
    EXPECT_EQ(seconds % 2, 0);
    EXPECT_LE(std::abs(DateTimeToSeconds(NowDateTimeValue()) - seconds), 120);

    EXPECT_DOUBLE_EQ(EncodeDateTimeValue(1899, 12, 30, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTimeValue(2000, 1, 1, 12, 0, 0), 36526.5);
    EXPECT_EQ(DateTimeToSeconds(EncodeDateTimeValue(1, 1, 1, 0, 0, 1)), 86401);
    EXPECT_EQ(DateTimeToSeconds(36526.5), (36526 + 693594) * 86400LL + 43200);
    EXPECT_FALSE(SaveTextToFile((dir / "no" / "f").string(), "x"));
}

TEST(MenuCaptions, EscapeAndHint) {
    const std::pair<const char*, const char*> escapes[] = {
        {"-", "- "}, {"Save & Close", "Save && Close"}, {"&File", "&&File"}, {"--", "--"}};
    for (const auto& [in, out] : escapes) EXPECT_EQ(EscapeMenuCaption(in), out) << in;
    const std::pair<const char*, const char*> hints[] = {
        {"&Open", "Open"}, {"Save && Close", "Save & Close"}, {"&Print\tCtrl+P", "Print (Ctrl+P)"},
        {"AT&&&T", "AT&T"}, {"Tail&", "Tail&"}};
    for (const auto& [in, out] : hints) EXPECT_EQ(MenuCaptionToHint(in), out) << in;
}

TEST(ProcessIdentity, GuidTextAndUser) {
    const std::string g = NewGuidText();
    EXPECT_EQ(g.size(), 36u);
    EXPECT_EQ(g.find('{'), std::string::npos);
    EXPECT_FALSE(GetWindowsUserName().empty());
    QueuePendingProgram("/tmp/setup", "--quiet");
    std::string path, params;
    EXPECT_TRUE(PendingProgram(path, params));
    RunPendingProgram();
    EXPECT_FALSE(PendingProgram(path, params));
}

} // namespace

namespace {

TEST(ShellPaths, ExistingPathsBecomeFullAndTidy) {
    TempDir dir;
    fs::create_directories(dir / "a" / "b");
    EXPECT_EQ(ShellNormalizePath(dir.str() + "/a/./b/../b"), dir.str() + "/a/b");
    EXPECT_EQ(ShellNormalizePath(dir.str() + "/a/"), dir.str() + "/a/");
    EXPECT_EQ(ShellNormalizePath(dir.str() + "/missing/../a"), dir.str() + "/missing/../a");
    EXPECT_EQ(ShellNormalizePath("no such thing"), "no such thing");
}

} // namespace
