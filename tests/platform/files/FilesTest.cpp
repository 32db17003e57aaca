#include "platform/files/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

unsigned ModeOf(const fs::path& p) {
    return static_cast<unsigned>(fs::symlink_status(p).permissions()) & 07777;
}

TEST(PlatformPrivateFolder, CreatedNarrowedOrRefused) {
    TempDir dir;
    const std::string fresh = (dir / "a" / "b").string();
    ASSERT_TRUE(platform::EnsurePrivateFolder(fresh));
    EXPECT_EQ(ModeOf(fresh), 0700u);

    const fs::path open = dir / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms(0777));
    ASSERT_TRUE(platform::EnsurePrivateFolder(open.string()));
    EXPECT_EQ(ModeOf(open), 0700u);

    // A link someone planted in place of the folder is refused, and the
    // folder it points at keeps its mode.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms(0755));
    fs::create_directory_symlink(elsewhere, dir / "link");
    std::string reason;
    EXPECT_FALSE(platform::EnsurePrivateFolder((dir / "link").string(), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ModeOf(elsewhere), 0755u);

    WriteFileBytes(dir / "file", "x");
    EXPECT_FALSE(platform::EnsurePrivateFolder((dir / "file").string()));

    const std::string tmp = platform::PrivateTempFolder(dir.str());
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(ModeOf(tmp), 0700u);
}

TEST(PlatformExclusiveFiles, NeverReuseANameOrFollowALink) {
    TempDir dir;
    const fs::path target = dir / "target";
    WriteFileBytes(target, "precious");
    const fs::path link = dir / "planted";
    fs::create_symlink(target, link);
    EXPECT_FALSE(platform::CreateNewFileExclusive(link.string()));
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_FALSE(platform::CreateNewFileExclusive((dir / "dangling").string()));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_FALSE(platform::CreateNewFileExclusive(target.string()));

    const fs::path fresh = dir / "fresh";
    ASSERT_TRUE(platform::CreateNewFileExclusive(fresh.string()));
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_EQ(ReadFileBytes(target), "precious");
}

TEST(PlatformWipe, RemovesLinksButNotWhatTheyPointAt) {
    TempDir dir;
    const fs::path outside = dir / "outside.txt";
    WriteFileBytes(outside, "keep me");
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "sub" / "deeper");
    WriteFileBytes(tree / "sub" / "deeper" / "f.txt", "secret");
    fs::create_symlink(outside, tree / "sub" / "to-file");
    fs::create_directory_symlink(dir.path(), tree / "to-parent");

    EXPECT_TRUE(platform::WipeFileNoFollow((tree / "sub" / "to-file").string()));
    EXPECT_EQ(ReadFileBytes(outside), "keep me");
    fs::create_symlink(outside, tree / "sub" / "to-file");

    EXPECT_TRUE(platform::WipeFolderNoFollow(tree.string()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(ReadFileBytes(outside), "keep me");

    const auto entries = platform::ListFolder(dir.str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "outside.txt");
    EXPECT_FALSE(platform::WipeFileNoFollow((dir / "missing").string()));
}

TEST(PlatformFiles, SizesTimesAndWrites) {
    TempDir dir;
    const fs::path f = dir / "f.bin";
    ASSERT_TRUE(platform::WriteWholeFile(f.string(), std::string(1000, 'x')));
    EXPECT_EQ(platform::FileSize(f.string()), 1000u);
    EXPECT_EQ(platform::FileSize((dir / "none").string()), platform::kInvalidFileSize);
    EXPECT_EQ(platform::FileSize(dir.str()), platform::kInvalidFileSize);
    platform::TFileTimes t;
    ASSERT_TRUE(platform::GetFileTimes(f.string(), t));
    EXPECT_GT(t.modified, 1600000000);
    EXPECT_LE(t.created, t.modified + 1);
    EXPECT_FALSE(platform::GetFileTimes((dir / "none").string(), t));
    EXPECT_FALSE(platform::WriteWholeFile((dir / "no" / "such" / "f").string(), "x"));
}

// A slice of a real mountinfo, with optional fields, an escaped blank and
// lines that are cut or malformed.
const char* const kMountInfo =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "25 22 0:5 / /proc rw,nosuid - proc proc rw\n"
    "30 22 0:26 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,size=3270140k\n"
    "40 22 8:17 / /media/ann/MY\\040STICK rw,nosuid shared:300 master:1 - vfat /dev/sdb1 rw\n"
    "41 22 8:33 / /run/media/bob/CARD rw - exfat /dev/sdc1 rw\n"
    "42 22 8:49 / /mnt/usbdisk rw - ext4 /dev/sdd1 rw\n"
    "43 22 8:65 / /mnt/backup rw - ext4 /dev/sde1 rw\n"
    "44 22 0:50 / /net/share rw - nfs4 server:/export rw\n"
    "45 22 11:0 / /mnt/cdrom ro - iso9660 /dev/sr0 ro\n"
    "46 22 259:3 / /home rw - ext4 /dev/nvme0n1p3 rw\n"
    "garbage line\n"
    "47 22 x:y / /bad rw - ext4 /dev/bad rw\n"
    "48 22 8:1 / /cut rw\n";

platform::TBlockDeviceInfo FakeProbe(uint32_t major, uint32_t minor) {
    platform::TBlockDeviceInfo info;
    if (major == 8 || major == 259 || major == 11) info.found = true;
    if (major == 8 && minor == 49) info.removable = true;          // a card reader slot
    if (major == 8 && minor == 65) info.onUsbOrFirewire = true;    // an external disk
    return info;
}

TEST(PlatformMounts, ParsesMountInfoAndFindsTheMountOfAPath) {
    const auto mounts = platform::ParseMountInfo(kMountInfo);
    ASSERT_EQ(mounts.size(), 10u);
    EXPECT_EQ(mounts[3].mountPoint, "/media/ann/MY STICK");
    EXPECT_EQ(mounts[3].fsType, "vfat");
    EXPECT_EQ(mounts[3].source, "/dev/sdb1");
    EXPECT_EQ(mounts[3].major, 8u);
    EXPECT_EQ(mounts[3].minor, 17u);

    struct Case { const char* path; const char* mount; };
    const Case cases[] = {
        {"/media/ann/MY STICK/Velmoria/velmoria", "/media/ann/MY STICK"},
        {"/media/ann/MY STICKER/x", "/"},      // a whole component, not a prefix of one
        {"/home/ann/doc.rtf", "/home"},
        {"/homework/doc.rtf", "/"},
        {"/run/media/bob/CARD", "/run/media/bob/CARD"},
        {"/run/user/1000", "/run"},
    };
    for (const auto& c : cases) {
        const platform::TMountEntry* m = platform::FindMountOf(mounts, c.path);
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->mountPoint, c.mount) << c.path;
    }
    EXPECT_EQ(platform::FindMountOf(mounts, "relative/path"), nullptr);
}

TEST(PlatformMounts, ClassifiesDrivesForThePortableTest) {
    using platform::TDriveType;
    const auto mounts = platform::ParseMountInfo(kMountInfo);
    struct Case { const char* path; TDriveType type; bool removable; };
    const Case cases[] = {
        {"/media/ann/MY STICK/v", TDriveType::Removable, true},
        {"/run/media/bob/CARD/v", TDriveType::Removable, true},
        {"/mnt/usbdisk/v", TDriveType::Removable, true},    // sysfs removable flag
        {"/mnt/backup/v", TDriveType::Fixed, true},         // fixed disk on USB
        {"/home/ann/v", TDriveType::Fixed, false},
        {"/net/share/v", TDriveType::Remote, false},
        {"/mnt/cdrom/v", TDriveType::CdRom, false},
        {"/run/v", TDriveType::RamDisk, false},
        {"/proc/self", TDriveType::NoRoot, false},
    };
    for (const auto& c : cases) {
        const platform::TMountEntry* m = platform::FindMountOf(mounts, c.path);
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(platform::ClassifyMount(*m, FakeProbe), c.type) << c.path;
        EXPECT_EQ(platform::IsRemovableMount(*m, FakeProbe), c.removable) << c.path;
    }
    // The running system answers for its own folders without failing.
    EXPECT_FALSE(platform::DriveOf("/").empty());
    EXPECT_FALSE(platform::IsOnRemovableDrive("/proc"));
}

TEST(PlatformIdentity, GuidIsVersionFourText) {
    const std::string a = platform::NewGuidString(), b = platform::NewGuidString();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    EXPECT_FALSE(platform::UserAccountName().empty());
}

} // namespace
