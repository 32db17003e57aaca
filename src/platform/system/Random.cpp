#include "platform/system/Random.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace platform {

namespace {

bool FillFromUrandom(uint8_t* p, size_t length) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, p + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == length;
}

} // namespace

bool FillRandomBytes(void* block, size_t length) {
    auto* p = static_cast<uint8_t*>(block);
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::getrandom(p + done, length - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Kernels without the call: the device gives the same source.
            return FillFromUrandom(p + done, length - done);
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

void SecureWipe(void* block, size_t length) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(block);
    for (size_t i = 0; i < length; ++i) p[i] = 0;
}

} // namespace platform
