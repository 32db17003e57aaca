#include "platform/system/AtomicFile.h"
#include "platform/files/FdIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

long long gDiskFullAfter = -1;

std::string ErrnoText(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

bool WriteAll(int fd, const char* data, size_t size, int& err) {
    if (detail::WriteAllToFd(fd, data, size)) return true;
    err = errno;
    return false;
}

bool MakeFolders(const std::filesystem::path& folder, unsigned folderMode, std::string& error) {
    if (folder.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    if (!MakeFolders(folder.parent_path() == folder ? std::filesystem::path() : folder.parent_path(),
                     folderMode, error))
        return false;
    if (::mkdir(folder.c_str(), static_cast<mode_t>(folderMode)) != 0 && errno != EEXIST) {
        error = ErrnoText("Cannot create folder \"" + folder.string() + "\"", errno);
        return false;
    }
    return true;
}

// Removes the temporary files of earlier saves of the same target that were
// cut off (the program killed, the machine off): a save holds a lock on its
// temporary file for as long as it writes, so one nobody holds is stale.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Only the very file that was locked goes, not one renamed in meanwhile.
            struct stat now {};
            if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
                now.st_dev == st.st_dev)
                ::unlinkat(dirFd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates the temporary file and takes its lock; a sweep by another save
// may remove the file between the two, so the name is checked again.
int CreateLockedTemporary(std::string& tmpl, int& err) {
    const std::string pattern = tmpl;
    for (int attempt = 0; attempt < 8; ++attempt) {
        tmpl = pattern;
        int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            err = errno;
            return -1;
        }
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(tmpl.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    err = EAGAIN;
    return -1;
}

}  // namespace

void SimulateDiskFullAfter(long long bytes) { gDiskFullAfter = bytes < 0 ? -1 : bytes; }

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode,
                                      unsigned folderMode) {
    AtomicWriteResult result;
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folderMode != 0 && !MakeFolders(folder, folderMode, result.Error)) return result;

    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    RemoveStaleTemporaries(folderName, prefix);
    std::string tmpl = folderName + "/" + prefix + "XXXXXX";
    int err = 0;
    int fd = CreateLockedTemporary(tmpl, err);
    if (fd < 0) {
        result.Error = ErrnoText("Cannot create a file in \"" + folder.string() + "\"", err);
        return result;
    }
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || (err = errno, false);
    if (ok && gDiskFullAfter >= 0 && static_cast<unsigned long long>(gDiskFullAfter) < bytes.size()) {
        WriteAll(fd, bytes.data(), static_cast<size_t>(gDiskFullAfter), err);
        ok = false;
        err = ENOSPC;
    }
    ok = ok && WriteAll(fd, bytes.data(), bytes.size(), err);
    ok = ok && (::fsync(fd) == 0 || (err = errno, false));
    // A duplicate keeps the lock until the rename, so no sweep takes the
    // file in between.
    const int lockFd = ::dup(fd);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (lockFd >= 0) ::close(lockFd);
    if (!ok) {
        ::unlink(tmpl.c_str());
        result.Error = ErrnoText("Cannot write \"" + path + "\"", err);
        return result;
    }
    // The rename itself reaches the disk only with the folder's entry.
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    result.Ok = true;
    return result;
}

namespace {

bool ReadFd(int fd, const std::string& path, std::string& bytes, size_t maxBytes, std::string* error) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("Cannot read \"" + path + "\"", errno);
            bytes.clear();
            return false;
        }
        if (n == 0) return true;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            if (error) *error = "\"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes";
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("Cannot open \"" + path + "\"", errno);
        return false;
    }
    bool ok = ReadFd(fd, path, bytes, bytes.max_size(), error);
    ::close(fd);
    return ok;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes, std::string* error) {
    bytes.clear();
    // Non-blocking, so a FIFO in the file's place cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = ErrnoText("Cannot open \"" + path + "\"", errno);
        return false;
    }
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "\"" + path + "\" is not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        if (error) *error = "\"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        ok = ReadFd(fd, path, bytes, maxBytes, error);
    }
    ::close(fd);
    return ok;
}

std::string SetFileAside(const std::string& path, const std::string& tag) {
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = path + "." + tag + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        // link + unlink never replaces a file that appeared meanwhile.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            ::unlink(path.c_str());
            return candidate;
        }
        if (errno == EEXIST) continue;
        // File systems without hard links: a plain rename (lstat above said
        // the name is free).
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        return {};
    }
    return {};
}

}  // namespace platform
