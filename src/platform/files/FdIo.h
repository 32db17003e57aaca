#pragma once
// Whole-buffer writes to a file descriptor, for the platform layer's own use.
#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace platform::detail {

// Writes every byte, going on after short writes and interrupted calls.
// False with errno set when the system refuses.
inline bool WriteAllToFd(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace platform::detail
