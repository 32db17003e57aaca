#include "platform/ipc/InstanceChannel.h"

#include "platform/files/Files.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>

namespace platform {
namespace {

constexpr uint32_t kMagic = 0x564C4D49;      // "VLMI"
constexpr uint32_t kAnswerMagic = 0x564C4D41; // "VLMA"
constexpr uint8_t kVersion = 1;
constexpr int kIoTimeoutMs = 3000;
constexpr const char* kPrefix = "instance-";

// A folder is private when it is a real folder (not a link), ours, and
// closed to the group and others.
bool PrivateFolder(const std::string& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return PrivateFolder(path);
}

bool WriteAll(int fd, const void* data, size_t len) {
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        pollfd pfd{fd, POLLOUT, 0};
        if (poll(&pfd, 1, kIoTimeoutMs) <= 0) return false;
        const ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        p += n;
        len -= size_t(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t len) {
    char* p = static_cast<char*>(data);
    while (len > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, kIoTimeoutMs) <= 0) return false;
        const ssize_t n = recv(fd, p, len, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        p += n;
        len -= size_t(n);
    }
    return true;
}

bool SameUserPeer(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    return cred.uid == getuid();
}

void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t GetU32(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
void PutI64(unsigned char* p, int64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(uint64_t(v) >> (8 * i));
}
int64_t GetI64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return int64_t(v);
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Request frame: magic, version, code, 2 reserved, argument (8), text
// length (4), text. Answer frame: magic, answer (8). Little-endian.
constexpr size_t kHeader = 4 + 1 + 1 + 2 + 8 + 4;
constexpr size_t kAnswer = 4 + 8;

} // namespace

std::string InstanceChannelFolder(const std::string& base) {
    std::string root = base;
    if (root.empty()) {
        const char* xdg = std::getenv("XDG_RUNTIME_DIR");
        if (xdg && xdg[0] == '/' && PrivateFolder(xdg)) root = xdg;
    }
    if (!root.empty()) {
        const std::string folder = root + "/velmoria-instances";
        if (MakePrivateFolder(folder)) return folder;
        if (!base.empty()) return {};
    }
    // Without a runtime folder: one of the user's own in the temporary folder.
    const std::string folder = SystemTempFolder() + "/velmoria-" + std::to_string(getuid());
    return MakePrivateFolder(folder) ? folder : std::string();
}

struct InstanceListener::Notifier {
    std::unique_ptr<QSocketNotifier> notifier;
};

InstanceListener::InstanceListener(Handler handler, const std::string& base) : handler_(std::move(handler)) {
    const std::string folder = InstanceChannelFolder(base);
    if (folder.empty()) return;
    // The name sorts by start time, so the newest copy is asked first.
    // (and is unique: a process may listen more than once, as tests do)
    static unsigned sequence = 0;
    path_ = folder + "/" + kPrefix + std::to_string(time(nullptr)) + "-" + std::to_string(getpid()) + "-" +
            std::to_string(++sequence);
    sockaddr_un addr;
    if (!FillAddress(path_, addr)) {
        path_.clear();
        return;
    }
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return;
    unlink(path_.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path_.c_str(), 0600) != 0 ||
        listen(fd_, 8) != 0) {
        close(fd_);
        fd_ = -1;
        unlink(path_.c_str());
        path_.clear();
    }
}

InstanceListener::~InstanceListener() {
    notifier_.reset();
    if (fd_ >= 0) {
        close(fd_);
        unlink(path_.c_str());
    }
}

bool InstanceListener::Listening() const { return fd_ >= 0; }

bool InstanceListener::ServeOne(int client) {
    bool served = false;
    unsigned char head[kHeader];
    if (SameUserPeer(client) && ReadAll(client, head, kHeader) && GetU32(head) == kMagic && head[4] == kVersion) {
        const uint32_t len = GetU32(head + 16);
        if (len <= kMaxInstanceText) {
            InstanceRequest req;
            req.Code = uint8_t(head[5] & 0x7F);
            req.Argument = GetI64(head + 8);
            req.Text.resize(len);
            if (len == 0 || ReadAll(client, req.Text.data(), len)) {
                const int64_t answer = handler_ ? handler_(req) : 0;
                unsigned char out[kAnswer];
                PutU32(out, kAnswerMagic);
                PutI64(out + 4, answer);
                served = WriteAll(client, out, kAnswer);
            }
        }
    }
    close(client);
    return served;
}

int InstanceListener::Serve(int timeoutMs) {
    if (fd_ < 0) return 0;
    int count = 0;
    for (;;) {
        pollfd pfd{fd_, POLLIN, 0};
        if (poll(&pfd, 1, count == 0 ? timeoutMs : 0) <= 0) break;
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        if (ServeOne(client)) ++count;
    }
    return count;
}

void InstanceListener::AttachToEventLoop() {
    if (fd_ < 0 || notifier_) return;
    notifier_ = std::make_unique<Notifier>();
    notifier_->notifier = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_->notifier.get(), &QSocketNotifier::activated, [this] { Serve(0); });
}

std::vector<std::string> FindInstanceAddresses(const std::string& base) {
    std::vector<std::string> found;
    const std::string folder = InstanceChannelFolder(base);
    if (folder.empty()) return found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, kPrefix, std::strlen(kPrefix)) == 0) names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // newest first: compare the start time numerically, then the pid
        const long long ta = std::atoll(a.c_str() + std::strlen(kPrefix));
        const long long tb = std::atoll(b.c_str() + std::strlen(kPrefix));
        return ta != tb ? ta > tb : a > b;
    });
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) continue;
        sockaddr_un addr;
        if (!FillAddress(path, addr)) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        const bool alive = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        const int err = errno;
        close(fd);
        if (alive) found.push_back(path);
        else if (err == ECONNREFUSED) unlink(path.c_str()); // its copy has ended
    }
    return found;
}

bool SendInstanceMessage(const std::string& address, const InstanceRequest& request, int64_t& answer) {
    answer = 0;
    if (request.Text.size() > kMaxInstanceText) return false;
    sockaddr_un addr;
    if (!FillAddress(address, addr)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && SameUserPeer(fd);
    if (ok) {
        unsigned char head[kHeader] = {};
        PutU32(head, kMagic);
        head[4] = kVersion;
        head[5] = uint8_t(request.Code & 0x7F);
        PutI64(head + 8, request.Argument);
        PutU32(head + 16, uint32_t(request.Text.size()));
        ok = WriteAll(fd, head, kHeader) && WriteAll(fd, request.Text.data(), request.Text.size());
    }
    if (ok) {
        unsigned char in[kAnswer];
        ok = ReadAll(fd, in, kAnswer) && GetU32(in) == kAnswerMagic;
        if (ok) answer = GetI64(in + 4);
    }
    close(fd);
    return ok;
}

} // namespace platform
