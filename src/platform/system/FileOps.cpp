#include "platform/system/FileOps.h"
#include "platform/files/FdIo.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"

namespace platform {

namespace {

bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

// Percent-encoding of a path for a trash record: everything but unreserved
// characters and "/".
std::string EncodePath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

}  // namespace

bool WipeFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail(error, "Cannot open \"" + path + "\" for writing", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = errno ? errno : EINVAL;
        ::close(fd);
        return Fail(error, "Not a regular file \"" + path + "\"", err);
    }
    std::vector<char> zeros(65536, 0);
    uint64_t left = static_cast<uint64_t>(st.st_size);
    bool ok = true;
    int err = 0;
    while (left > 0 && ok) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
        ok = detail::WriteAllToFd(fd, zeros.data(), n);
        if (!ok) err = errno;
        left -= n;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    ::close(fd);
    if (!ok) return Fail(error, "Cannot overwrite \"" + path + "\"", err);
    if (::unlink(path.c_str()) != 0) return Fail(error, "Cannot delete \"" + path + "\"", errno);
    return true;
}

uint64_t AllocationUnitOf(const std::string& path) {
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) return 4096;
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    return unit ? unit : 4096;
}

bool CopyRegularFile(const std::string& from, const std::string& to, bool overwrite, std::string* error) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return Fail(error, "Cannot read \"" + from + "\"", errno);
    if (!S_ISREG(st.st_mode)) return Fail(error, "Not a regular file \"" + from + "\"", EINVAL);
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0 && !overwrite) return Fail(error, "\"" + to + "\" exists", EEXIST);
    std::string bytes, reason;
    if (!ReadWholeFile(from, bytes, &reason)) {
        if (error) *error = reason;
        return false;
    }
    AtomicWriteResult r = WriteFileAtomically(to, bytes, st.st_mode & 07777);
    if (!r.Ok && error) *error = r.Error;
    return r.Ok;
}

bool MoveToTrash(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) return Fail(error, "Cannot find \"" + path + "\"", ec.value());
    struct stat st {};
    if (::lstat(abs.c_str(), &st) != 0) return Fail(error, "Cannot find \"" + path + "\"", errno);
    std::string trash = DataHome() + "/Trash";
    if (!MakeFolderTree(trash + "/files", 0700) || !MakeFolderTree(trash + "/info", 0700))
        return Fail(error, "Cannot make the trash folder", errno);

    std::string base = abs.filename().string();
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    std::string record = "[Trash Info]\nPath=" + EncodePath(abs.string()) + "\nDeletionDate=" + when + "\n";
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        std::string info = trash + "/info/" + name + ".trashinfo";
        // The record is made first and exclusively: it reserves the name.
        int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(error, "Cannot write to the trash", errno);
        }
        bool written = detail::WriteAllToFd(fd, record.data(), record.size());
        ::close(fd);
        std::string dest = trash + "/files/" + name;
        struct stat existing {};
        if (written && ::lstat(dest.c_str(), &existing) == 0) {  // the name is taken in files/
            ::unlink(info.c_str());
            continue;
        }
        if (written && ::rename(abs.c_str(), dest.c_str()) == 0) return true;
        int err = written ? errno : EIO;
        ::unlink(info.c_str());
        return Fail(error, "Cannot move \"" + path + "\" to the trash", err);
    }
    return Fail(error, "Cannot move \"" + path + "\" to the trash", EEXIST);
}

}  // namespace platform
