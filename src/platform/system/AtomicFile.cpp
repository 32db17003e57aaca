#include "platform/system/AtomicFile.h"
#include "platform/files/FdIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

}  // namespace

void SimulateDiskFullAfter(long long bytes) { gDiskFullAfter = bytes < 0 ? -1 : bytes; }

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode,
                                      unsigned folderMode) {
    AtomicWriteResult result;
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folderMode != 0 && !MakeFolders(folder, folderMode, result.Error)) return result;

    std::string tmpl = (folder.empty() ? std::string(".") : folder.string()) + "/." +
                       target.filename().string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        result.Error = ErrnoText("Cannot create a file in \"" + folder.string() + "\"", errno);
        return result;
    }
    int err = 0;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || (err = errno, false);
    if (ok && gDiskFullAfter >= 0 && static_cast<unsigned long long>(gDiskFullAfter) < bytes.size()) {
        WriteAll(fd, bytes.data(), static_cast<size_t>(gDiskFullAfter), err);
        ok = false;
        err = ENOSPC;
    }
    ok = ok && WriteAll(fd, bytes.data(), bytes.size(), err);
    ok = ok && (::fsync(fd) == 0 || (err = errno, false));
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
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

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("Cannot open \"" + path + "\"", errno);
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("Cannot read \"" + path + "\"", errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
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
