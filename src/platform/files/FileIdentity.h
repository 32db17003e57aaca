#pragma once
// Who owns a file and what it is, read without following a link, plus the
// permission bits and the last-write time. Saves keep a file's permissions
// when they replace it; restoring temporary copies checks ownership first.
#include <cstdint>
#include <string>

namespace platform {

struct TFileIdentity {
    bool Exists = false;     // something is at the path (a link counts)
    bool IsRegular = false;  // a regular file, not a link, folder or device
    bool IsLink = false;
    uint32_t Owner = 0;      // user id of the owner
    unsigned Mode = 0;       // permission bits (07777)
};
// lstat of the path: a symbolic link is described as itself.
TFileIdentity FileIdentityOf(const std::string& path);

// The user id this process acts as (the effective one).
uint32_t CurrentUserId();

// Sets the last-write time (seconds since 1970, UTC); false when that fails.
bool SetFileModifiedTime(const std::string& path, int64_t utcSeconds);

} // namespace platform
