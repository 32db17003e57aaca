#include "platform/files/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TFileIdentity FileIdentityOf(const std::string& path) {
    TFileIdentity id;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return id;
    id.Exists = true;
    id.IsLink = S_ISLNK(st.st_mode);
    id.IsRegular = S_ISREG(st.st_mode);
    id.Owner = static_cast<uint32_t>(st.st_uid);
    id.Mode = static_cast<unsigned>(st.st_mode & 07777);
    return id;
}

uint32_t CurrentUserId() { return static_cast<uint32_t>(::geteuid()); }

bool SetFileModifiedTime(const std::string& path, int64_t utcSeconds) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(utcSeconds);
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace platform
