#include "platform/files/Files.h"
#include "platform/files/FdIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace platform {
namespace {

std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[4096];
    while (out.size() < limit) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool PathExistsNoFollow(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsSymbolicLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

uint64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kInvalidFileSize;
    return static_cast<uint64_t>(st.st_size);
}

uint64_t AllocationUnitSize(const std::string& path) {
    struct statvfs vs;
    if (::statvfs(path.c_str(), &vs) != 0 || vs.f_bsize == 0) return 4096;
    return vs.f_bsize;
}

uint64_t DriveCapacity(const std::string& path) {
    struct statvfs vs;
    if (::statvfs(path.c_str(), &vs) != 0) return 0;
    return uint64_t(vs.f_blocks) * (vs.f_frsize ? vs.f_frsize : vs.f_bsize);
}

bool GetFileStamp(const std::string& path, int64_t& modifiedNs, uint64_t& size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
    size = uint64_t(st.st_size);
    return true;
}

bool GetFileTimes(const std::string& path, TFileTimes& times) {
#ifdef STATX_BTIME
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) == 0) {
        times.modified = sx.stx_mtime.tv_sec;
        times.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
        return true;
    }
    return false;
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    times.modified = st.st_mtime;
    times.created = st.st_mtime;
    return true;
#endif
}

TLocalTime ToLocalTime(int64_t utcSeconds) {
    TLocalTime t;
    time_t tt = static_cast<time_t>(utcSeconds);
    struct tm tmv;
    if (!::localtime_r(&tt, &tmv)) return t;
    t.year = tmv.tm_year + 1900;
    t.month = tmv.tm_mon + 1;
    t.day = tmv.tm_mday;
    t.hour = tmv.tm_hour;
    t.minute = tmv.tm_min;
    t.second = tmv.tm_sec > 59 ? 59 : tmv.tm_sec;
    return t;
}

TLocalTime CurrentLocalTime() {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    TLocalTime t = ToLocalTime(ts.tv_sec);
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    return t;
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    if (FolderExists(path)) return true;
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && !FolderExists(partial)) {
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    return FolderExists(path);
}

std::string SystemTempFolder() {
    const char* env = ::getenv("TMPDIR");
    if (env && env[0] == '/' && FolderExists(env)) return env;
    return "/tmp";
}

bool EnsurePrivateFolder(const std::string& path, std::string* reason) {
    auto fail = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (path.empty()) return fail("no folder name");
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (errno == ENOENT && CreateFolders(path)) {
            // made with its parents
        } else {
            return fail("the folder cannot be created");
        }
    }
    // Open the folder itself without following a link, then check what we
    // opened: the checks and the mode change act on the same object.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (IsSymbolicLink(path)) return fail("the folder is a symbolic link");
        return fail("the folder cannot be opened");
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISDIR(st.st_mode)) { ::close(fd); return fail("the name is not a folder"); }
    if (ok && st.st_uid != ::geteuid()) { ::close(fd); return fail("the folder belongs to another user"); }
    if (ok && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        ::close(fd);
        return fail("the folder's permissions cannot be narrowed");
    }
    ::close(fd);
    if (!ok) return fail("the folder cannot be examined");
    return true;
}

std::string PrivateTempFolder(const std::string& base) {
    std::string folder = JoinPath(base, "velmoria-" + std::to_string(::geteuid()));
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

bool CreateNewFileExclusive(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool CreateNewFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0;
}

bool RemoveFileNoFollow(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

bool WipeFileNoFollow(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
        int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat fst;
            // Only overwrite the very file we examined.
            if (::fstat(fd, &fst) == 0 && fst.st_ino == st.st_ino && fst.st_dev == st.st_dev) {
                static const char zeros[4096] = {};
                off_t left = fst.st_size;
                bool ok = true;
                while (ok && left > 0) {
                    size_t chunk = left > static_cast<off_t>(sizeof zeros) ? sizeof zeros : static_cast<size_t>(left);
                    ok = detail::WriteAllToFd(fd, zeros, chunk);
                    left -= static_cast<off_t>(chunk);
                }
                if (ok) ::fsync(fd);
            }
            ::close(fd);
        }
    }
    return ::unlink(path.c_str()) == 0;
}

bool WipeFolderNoFollow(const std::string& path) {
    // Depth-first with an explicit stack: a deep tree cannot exhaust ours.
    struct TItem {
        std::string path;
        bool expanded;
    };
    std::vector<TItem> stack{{path, false}};
    bool ok = true;
    size_t guard = 0;
    while (!stack.empty() && guard++ < 1000000) {
        TItem& top = stack.back();
        if (top.expanded) {
            ok = RemoveEmptyFolder(top.path) && ok;
            stack.pop_back();
            continue;
        }
        top.expanded = true;
        const std::string folder = top.path;
        for (const auto& e : ListFolder(folder)) {
            const std::string child = JoinPath(folder, e.name);
            if (e.isFolder)
                stack.push_back({child, false});
            else
                ok = WipeFileNoFollow(child) && ok;
        }
    }
    return ok && !PathExistsNoFollow(path);
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
    std::vector<TFolderEntry> out;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return out;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return out;
    }
    while (struct dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        TFolderEntry e;
        e.name = d->d_name;
        struct stat st;
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            e.isLink = S_ISLNK(st.st_mode);
            e.isFolder = S_ISDIR(st.st_mode);
        }
        out.push_back(std::move(e));
    }
    ::closedir(dir);
    return out;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = detail::WriteAllToFd(fd, bytes.data(), bytes.size());
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// --- Drives ---------------------------------------------------------------

namespace {

// Mount points in mountinfo escape blanks, tabs, newlines and backslashes
// as three octal digits.
std::string DecodeMountField(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) parts.push_back(line.substr(i, j - i));
        i = j;
    }
    return parts;
}

bool ParseUint(std::string_view s, uint32_t& out) {
    if (s.empty() || s.size() > 9) return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    out = v;
    return true;
}

bool StartsWithPath(std::string_view path, std::string_view prefix) {
    if (prefix == "/") return !path.empty() && path[0] == '/';
    if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

bool IsUnderMediaFolder(const std::string& mountPoint) {
    return (StartsWithPath(mountPoint, "/media") && mountPoint != "/media") ||
           (StartsWithPath(mountPoint, "/run/media") && mountPoint != "/run/media");
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> list) {
    for (const char* x : list)
        if (s == x) return true;
    return false;
}

} // namespace

std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
    std::vector<TMountEntry> out;
    size_t pos = 0;
    while (pos < text.size() && out.size() < 100000) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        std::vector<std::string_view> f = SplitBlanks(line);
        if (f.size() < 7) continue;
        size_t dash = 0;
        for (size_t k = 6; k < f.size(); ++k)
            if (f[k] == "-") { dash = k; break; }
        if (dash == 0 || dash + 1 >= f.size()) continue;
        const std::string_view mm = f[2];
        const size_t colon = mm.find(':');
        TMountEntry e;
        if (colon == std::string_view::npos || !ParseUint(mm.substr(0, colon), e.major) ||
            !ParseUint(mm.substr(colon + 1), e.minor))
            continue;
        e.mountPoint = DecodeMountField(f[4]);
        if (e.mountPoint.empty() || e.mountPoint[0] != '/') continue;
        e.fsType = DecodeMountField(f[dash + 1]);
        if (dash + 2 < f.size()) e.source = DecodeMountField(f[dash + 2]);
        out.push_back(std::move(e));
    }
    return out;
}

const TMountEntry* FindMountOf(const std::vector<TMountEntry>& mounts, std::string_view path) {
    const TMountEntry* best = nullptr;
    // Later lines stack over earlier ones on the same mount point, so on a
    // tie the last one wins.
    for (const auto& m : mounts) {
        if (!StartsWithPath(path, m.mountPoint)) continue;
        if (!best || m.mountPoint.size() >= best->mountPoint.size()) best = &m;
    }
    return best;
}

TBlockDeviceInfo ProbeBlockDevice(uint32_t major, uint32_t minor) {
    TBlockDeviceInfo info;
    const std::string dev = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char target[4096];
    ssize_t n = ::readlink(dev.c_str(), target, sizeof target - 1);
    if (n <= 0) return info;
    target[n] = 0;
    info.found = true;
    const std::string link(target);
    info.onUsbOrFirewire = link.find("/usb") != std::string::npos || link.find("/firewire") != std::string::npos;
    // A partition has no "removable" flag of its own; its disk (the parent
    // folder) has.
    for (const char* rel : {"/removable", "/../removable"}) {
        std::string flag = ReadSmallFile(dev + rel, 16);
        if (!flag.empty()) {
            info.removable = flag[0] == '1';
            break;
        }
    }
    return info;
}

TDriveType ClassifyMount(const TMountEntry& mount, const TBlockDeviceProbe& probe) {
    const std::string& fs = mount.fsType;
    if (IsOneOf(fs, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph",
                     "glusterfs", "fuse.sshfs", "davfs", "fuse.davfs2"}))
        return TDriveType::Remote;
    if (IsOneOf(fs, {"iso9660", "udf"})) return TDriveType::CdRom;
    if (IsOneOf(fs, {"tmpfs", "ramfs"})) return TDriveType::RamDisk;
    if (IsUnderMediaFolder(mount.mountPoint)) return TDriveType::Removable;
    TBlockDeviceInfo info;
    if (mount.major != 0 && probe) info = probe(mount.major, mount.minor);
    if (info.found) return info.removable ? TDriveType::Removable : TDriveType::Fixed;
    // Kernel and virtual file systems (proc, sysfs, overlay ...) have no drive.
    if (IsOneOf(fs, {"overlay", "btrfs", "zfs", "xfs", "ext4", "ext3", "ext2", "f2fs"}))
        return TDriveType::Fixed;
    return TDriveType::NoRoot;
}

bool IsRemovableMount(const TMountEntry& mount, const TBlockDeviceProbe& probe) {
    const TDriveType type = ClassifyMount(mount, probe);
    if (type == TDriveType::Removable) return true;
    if (type != TDriveType::Fixed || mount.major == 0 || !probe) return false;
    // A fixed disk on a USB or FireWire bus is an external drive.
    return probe(mount.major, mount.minor).onUsbOrFirewire;
}

namespace {

std::vector<TMountEntry> SystemMounts() {
    return ParseMountInfo(ReadSmallFile("/proc/self/mountinfo", 8u << 20));
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return JoinPath(cwd, path);
}

} // namespace

std::vector<TDriveEntry> ListStorageDrives() {
    // Labels are the names of the links in /dev/disk/by-label (escaped as
    // udev escapes them) pointing at the mounted device.
    std::vector<std::pair<std::string, std::string>> labels;  // device path, label
    for (const TFolderEntry& e : ListFolder("/dev/disk/by-label")) {
        std::error_code ec;
        const std::filesystem::path target =
            std::filesystem::canonical(std::filesystem::path("/dev/disk/by-label") / e.name, ec);
        if (ec) continue;
        std::string label;
        for (size_t i = 0; i < e.name.size(); ++i) {
            if (e.name[i] == '\\' && i + 3 < e.name.size() && e.name[i + 1] == 'x') {
                label += char(std::strtol(e.name.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
            } else {
                label += e.name[i];
            }
        }
        labels.emplace_back(target.string(), label);
    }
    std::vector<TDriveEntry> drives;
    std::vector<std::pair<uint32_t, uint32_t>> devices;
    std::vector<TMountEntry> mounts = SystemMounts();
    std::sort(mounts.begin(), mounts.end(),
              [](const TMountEntry& a, const TMountEntry& b) { return a.mountPoint.size() < b.mountPoint.size(); });
    for (const TMountEntry& m : mounts) {
        if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
        bool system = false;
        for (const char* prefix : {"/proc", "/sys", "/dev", "/snap", "/run"})
            if (StartsWithPath(m.mountPoint, prefix)) system = true;
        if (system && !IsUnderMediaFolder(m.mountPoint)) continue;
        const TDriveType type = ClassifyMount(m, ProbeBlockDevice);
        if (type != TDriveType::Fixed && type != TDriveType::Removable && type != TDriveType::Remote) continue;
        const std::pair<uint32_t, uint32_t> device{m.major, m.minor};
        if (std::find(devices.begin(), devices.end(), device) != devices.end()) continue;
        devices.push_back(device);
        TDriveEntry d;
        d.Root = m.mountPoint;
        d.Type = type;
        d.Removable = IsRemovableMount(m, ProbeBlockDevice);
        if (type == TDriveType::Remote) {
            d.Label = m.source;
        } else {
            std::error_code ec;
            const std::string source = std::filesystem::weakly_canonical(m.source, ec).string();
            for (const auto& [device, label] : labels)
                if (device == source) d.Label = label;
        }
        drives.push_back(std::move(d));
    }
    return drives;
}

TDriveType DriveTypeOf(const std::string& path) {
    const auto mounts = SystemMounts();
    const TMountEntry* m = FindMountOf(mounts, Absolute(path));
    return m ? ClassifyMount(*m, ProbeBlockDevice) : TDriveType::NoRoot;
}

bool IsOnRemovableDrive(const std::string& path) {
    const auto mounts = SystemMounts();
    const TMountEntry* m = FindMountOf(mounts, Absolute(path));
    return m && IsRemovableMount(*m, ProbeBlockDevice);
}

std::string DriveOf(const std::string& path) {
    const auto mounts = SystemMounts();
    if (mounts.empty()) return {};
    const TMountEntry* m = FindMountOf(mounts, Absolute(path));
    return m ? m->mountPoint : std::string("/");
}

// --- Process and identity -------------------------------------------------

std::string UserAccountName() {
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &result) != 0 || !result || !pw.pw_name)
        return {};
    return pw.pw_name;
}

bool IsProcessPrivileged() { return ::geteuid() == 0; }

std::string NewGuidString() {
    unsigned char b[16];
    std::string raw = ReadSmallFile("/dev/urandom", 16);
    if (raw.size() != 16) return {};
    std::memcpy(b, raw.data(), 16);
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

} // namespace platform
