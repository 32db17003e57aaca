#pragma once
// How a second start of the program finds the copy that runs already and
// hands it requests: every main window listens on a local socket in a
// folder only this user can enter ($XDG_RUNTIME_DIR/velmoria-instances, or
// /tmp/velmoria-<uid> when the runtime folder is missing or not private),
// and a sender connects to each in turn. Both ends check that the peer is
// the same user (the socket's peer credentials), and requests and answers
// have a fixed frame with a bounded text, so a stray process can neither
// drive the program nor make it read without end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct InstanceRequest {
    uint8_t Code = 0;        // low 7 bits are used
    int64_t Argument = 0;
    std::string Text;        // a path (UTF-8), at most kMaxInstanceText bytes
};
inline constexpr size_t kMaxInstanceText = 32 * 1024;

// The folder of the listening sockets, made (0700) when missing; base
// overrides the runtime folder (tests). Empty when no private folder can be
// had (then nothing is listened on or sent).
std::string InstanceChannelFolder(const std::string& base = {});

// The receiving end, owned by the main window.
class InstanceListener {
public:
    using Handler = std::function<int64_t(const InstanceRequest&)>;
    // Listens in InstanceChannelFolder(base); Listening() tells whether it could.
    explicit InstanceListener(Handler handler, const std::string& base = {});
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    bool Listening() const;
    const std::string& Address() const { return path_; }
    // Answers the connections waiting now, or waits up to timeoutMs for one
    // (0: do not wait). Returns how many requests were answered.
    int Serve(int timeoutMs = 0);
    // Serves from the UI event loop from now on (needs the application).
    void AttachToEventLoop();

private:
    Handler handler_;
    std::string path_;
    int fd_ = -1;
    struct Notifier;
    std::unique_ptr<Notifier> notifier_;
    bool ServeOne(int clientFd);
};

// The listening copies of this user, newest first; stale sockets of copies
// that ended are removed on the way.
std::vector<std::string> FindInstanceAddresses(const std::string& base = {});

// Sends one request and waits (a few seconds at most) for the answer.
// False when the copy cannot be reached or is not this user's.
bool SendInstanceMessage(const std::string& address, const InstanceRequest& request, int64_t& answer);

} // namespace platform
