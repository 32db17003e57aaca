#pragma once
// File-system services: existence, sizes, times, private folders, files
// created exclusively, listings that do not follow links, and the drive
// (mount) a path lives on. Paths are UTF-8.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr uint64_t kInvalidFileSize = UINT64_MAX;

bool FileExists(const std::string& path);    // a regular file (links followed)
bool FolderExists(const std::string& path);  // a folder (links followed)
bool PathExists(const std::string& path);    // anything, links followed
bool PathExistsNoFollow(const std::string& path); // anything, a link itself counts
bool IsSymbolicLink(const std::string& path);

uint64_t FileSize(const std::string& path);           // kInvalidFileSize when unreadable
uint64_t AllocationUnitSize(const std::string& path); // block size of its file system; 4096 when unknown

// Times of a file as seconds since 1970 (UTC). The creation time is the
// birth time where the file system keeps one, else the modification time.
struct TFileTimes {
    int64_t created = 0;
    int64_t modified = 0;
};
bool GetFileTimes(const std::string& path, TFileTimes& times);
// The modification time in nanoseconds since 1970 and the size of a file
// (links followed), from one look at it; false when it cannot be read.
bool GetFileStamp(const std::string& path, int64_t& modifiedNs, uint64_t& size);

// Local time of a UTC moment: broken down, for dates shown to the user.
struct TLocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};
TLocalTime ToLocalTime(int64_t utcSeconds);
TLocalTime CurrentLocalTime();

// Creates the folder and its parents (0700 for the ones made); true when it
// exists afterwards.
bool CreateFolders(const std::string& path);

// The system's temporary folder ($TMPDIR when absolute and a folder, else /tmp).
std::string SystemTempFolder();
// Makes sure path is a private folder of this user: created 0700 when
// missing; refused (false, with a reason) when it is a symbolic link, not a
// folder or owned by someone else; its mode is narrowed to 0700.
bool EnsurePrivateFolder(const std::string& path, std::string* reason = nullptr);
// "<base>/velmoria-<uid>" made private with EnsurePrivateFolder; empty on failure.
std::string PrivateTempFolder(const std::string& base);

// Creates a new file with mode 0600 that must not exist yet and is never a
// symbolic link; false when the name is taken or cannot be created.
bool CreateNewFileExclusive(const std::string& path);
// Creates a new folder (0700) that must not exist yet.
bool CreateNewFolder(const std::string& path);
// Removes a file or a link itself (never what a link points at).
bool RemoveFileNoFollow(const std::string& path);
bool RemoveEmptyFolder(const std::string& path);
// Overwrites a regular file's bytes with zeros and removes it; a symbolic
// link is removed without touching its target. False when it fails.
bool WipeFileNoFollow(const std::string& path);
// Overwrites and removes a folder's tree without following links.
bool WipeFolderNoFollow(const std::string& path);

struct TFolderEntry {
    std::string name;
    bool isFolder = false;   // a real folder, not a link to one
    bool isLink = false;
};
// Entries of a folder (without "." and ".."), links not followed.
std::vector<TFolderEntry> ListFolder(const std::string& path);

// Writes bytes to a file, created or truncated; false when that fails.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// --- Drives ---------------------------------------------------------------
// On Linux a "drive" is the mount a path lives on. Types keep the system's
// drive-type numbers.
enum class TDriveType : uint32_t {
    Unknown = 0, NoRoot = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6
};

// One line of /proc/self/mountinfo.
struct TMountEntry {
    uint32_t major = 0, minor = 0;
    std::string mountPoint;   // octal escapes decoded
    std::string fsType;
    std::string source;
};
// Parses mountinfo text; malformed lines are skipped.
std::vector<TMountEntry> ParseMountInfo(std::string_view text);
// The mount holding path (longest mount point that is a prefix of it by
// whole components); nullptr when none.
const TMountEntry* FindMountOf(const std::vector<TMountEntry>& mounts, std::string_view path);

// What is known of the block device behind a mount.
struct TBlockDeviceInfo {
    bool found = false;       // a block device exists for major:minor
    bool removable = false;   // its (or its parent disk's) sysfs "removable" flag
    bool onUsbOrFirewire = false; // its sysfs path passes a USB or FireWire bus
};
using TBlockDeviceProbe = std::function<TBlockDeviceInfo(uint32_t major, uint32_t minor)>;
// The sysfs probe used by the running program.
TBlockDeviceInfo ProbeBlockDevice(uint32_t major, uint32_t minor);

// Drive type of a mount: removable media mount points (/media/..., /run/media/...)
// and removable block devices are Removable; network file systems Remote;
// optical Cd-Rom; memory file systems RamDisk; other block devices Fixed.
TDriveType ClassifyMount(const TMountEntry& mount, const TBlockDeviceProbe& probe);
// Removable or attached by USB/FireWire: the portable-copy test.
bool IsRemovableMount(const TMountEntry& mount, const TBlockDeviceProbe& probe);

// The running system's answers (reads /proc/self/mountinfo each call).
TDriveType DriveTypeOf(const std::string& path);
bool IsOnRemovableDrive(const std::string& path);
// Mount point of path ("/" at worst); empty when mountinfo cannot be read.
std::string DriveOf(const std::string& path);
// The drives a person can store files on: every mount that is a fixed,
// removable or network drive (optical, memory and kernel file systems left
// out, each device once, at its shortest mount point), root first.
struct TDriveEntry {
    std::string Root;        // the mount point
    std::string Label;       // the volume label, or a network drive's source; may be empty
    TDriveType Type = TDriveType::Unknown;
    bool Removable = false;  // IsRemovableMount
};
std::vector<TDriveEntry> ListStorageDrives();
// Total size in bytes of the file system holding path; 0 when unknown.
uint64_t DriveCapacity(const std::string& path);

// --- Process and identity -------------------------------------------------
std::string UserAccountName();   // empty on failure
bool IsProcessPrivileged();      // running as root
// 16 random bytes as a GUID text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
// (version 4); empty when no randomness is available.
std::string NewGuidString();

} // namespace platform
