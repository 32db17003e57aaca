// The local socket between running copies: private folder, framing, limits.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/ipc/InstanceChannel.h"
#include "support/TestSupport.h"

namespace {

// InstanceChannelFolder creates the folder when needed and returns its path, or an empty string
// when it will not use what it finds. Loose permissions are refused, not quietly tightened.
TEST(InstanceChannel, FolderIsPrivateOrRefused) {
    testing_support::TempDir base;
    const std::string folder = platform::InstanceChannelFolder(base.str());
    ASSERT_FALSE(folder.empty());
    struct stat st{};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // a folder others may enter is not used
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(platform::InstanceChannelFolder(base.str()).empty());
    chmod(folder.c_str(), 0700);
    // nor a link to somewhere else
    testing_support::TempDir other, target;
    // The link takes the very name the channel folder would have, so the function meets it where
    // it would otherwise create a directory.
    std::filesystem::create_directory_symlink(target.path(), other.path() / "velmoria-instances");
    EXPECT_TRUE(platform::InstanceChannelFolder(other.str()).empty());
}

// Without a folder of its own given, the channel lives in the runtime
// folder, or else in the temporary folder: never a fixed one.
TEST(InstanceChannel, DefaultFolderFollowsTheRuntimeOrTemporaryFolder) {
    testing_support::TempDir runtime, temp;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);  // a runtime folder is private
    testing_support::ScopedEnv tmpdir("TMPDIR", temp.str());
    {
        // TMPDIR is set as well at this point, so the result shows that the runtime folder wins
        // when both are present.
        testing_support::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.str());
        EXPECT_EQ(platform::InstanceChannelFolder({}), runtime.str() + "/velmoria-instances");
    }
    // An empty value counts as no runtime folder. The name in the temporary folder then carries
    // the user id, which keeps users who share that folder apart.
    testing_support::ScopedEnv xdg("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(platform::InstanceChannelFolder({}), temp.str() + "/velmoria-" + std::to_string(getuid()));
}

TEST(InstanceChannel, RequestAndAnswerWithBoundedFrames) {
    testing_support::TempDir base;
    std::vector<platform::InstanceRequest> seen;
    // The answer mixes code and text length, so a single number shows that both arrived.
    platform::InstanceListener listener([&](const platform::InstanceRequest& r) {
        seen.push_back(r);
        return int64_t(r.Code) * 100 + int64_t(r.Text.size());
    }, base.str());
    ASSERT_TRUE(listener.Listening());
    struct stat st{};
    ASSERT_EQ(stat(listener.Address().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::FindInstanceAddresses(base.str()), std::vector<std::string>{listener.Address()});

    std::atomic<bool> done{false};
    // The handler fills seen on this thread. The test reads it only after join, which is why it
    // needs no lock; done is atomic because both threads use it while running.
    std::thread server([&] {
        while (!done) listener.Serve(50);
    });
    int64_t answer = 0;
    platform::InstanceRequest req;
    req.Code = 0x82; // only the low 7 bits travel
    req.Argument = -7;
    req.Text = "/home/u/a b.rtf";
    EXPECT_TRUE(platform::SendInstanceMessage(listener.Address(), req, answer));
    // 0x82 is 130, whose low 7 bits are 2, and the path has 15 characters: 2 * 100 + 15 = 215.
    EXPECT_EQ(answer, 2 * 100 + 15);
    // One character over the limit must fail in the sender; the single entry in seen at the end
    // confirms that the handler was not called for it.
    req.Text.assign(platform::kMaxInstanceText + 1, 'x');
    EXPECT_FALSE(platform::SendInstanceMessage(listener.Address(), req, answer));

    // a client announcing a huge text is dropped without a call
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying at most one byte less than the array leaves the final zero from addr{} in place, so
    // the path stays terminated.
    std::strncpy(addr.sun_path, listener.Address().c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    unsigned char head[20] = {'I', 'M', 'L', 'V', 1, 2, 0, 0};
    // The last four bytes, low byte first, announce a length of 0x7FFFFFFF, and no text follows. A
    // listener that trusted it would allocate 2 GB or wait for data that does not come.
    head[16] = head[17] = head[18] = 0xFF;
    head[19] = 0x7F;
    ASSERT_EQ(send(fd, head, sizeof head, MSG_NOSIGNAL), ssize_t(sizeof head));
    char byte;
    // Zero means an orderly close by the listener; an answer would give 1 and a connection error
    // -1.
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0); // closed, nothing answered
    close(fd);
    done = true;
    server.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Code, 2);
    EXPECT_EQ(seen[0].Argument, -7);
    EXPECT_EQ(seen[0].Text, "/home/u/a b.rtf");
}

TEST(InstanceChannel, StaleSocketsAreRemoved) {
    testing_support::TempDir base;
    const std::string folder = platform::InstanceChannelFolder(base.str());
    const std::string stale = folder + "/instance-1-999999";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, stale.c_str(), sizeof addr.sun_path - 1);
    // Binding creates the socket file and closing the descriptor does not delete it, so the name
    // stays behind with nobody to answer.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd); // bound, never listened: like a copy that ended
    // The search itself cleans up: a socket that nobody serves is left out of the list and its
    // file is deleted.
    EXPECT_TRUE(platform::FindInstanceAddresses(base.str()).empty());
    EXPECT_FALSE(std::filesystem::exists(stale));
    // Starting from 1 makes the reset visible: a failed send must set the answer to 0, not leave
    // the old value.
    int64_t answer = 1;
    EXPECT_FALSE(platform::SendInstanceMessage(stale, {}, answer));
    EXPECT_EQ(answer, 0);
}

} // namespace

#include <chrono>

#include "platform/Application.h"

namespace {

TEST(InstanceChannel, TheEventLoopAnswers) {
    testing_support::TempDir base;
    int calls = 0;
    platform::InstanceListener listener([&](const platform::InstanceRequest& r) {
        ++calls;
        return r.Argument + 1;
    }, base.str());
    // No thread calls Serve here. Once attached, the listener is served from ProcessPendingEvents,
    // so the handler runs on the test's own thread and calls can be a plain int.
    listener.AttachToEventLoop();
    std::atomic<bool> answered{false};
    int64_t answer = 0;
    // Sending waits for the reply, so it needs its own thread; on this one it would block the loop
    // that has to produce the answer.
    std::thread sender([&] {
        platform::InstanceRequest req;
        req.Argument = 41;
        platform::SendInstanceMessage(listener.Address(), req, answer);
        answered = true;
    });
    // The deadline ends the loop after five seconds if no answer comes, so the wait for events
    // cannot go on for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered && std::chrono::steady_clock::now() < until) platform::ProcessPendingEvents();
    // Joining first makes it sound to read answer, which is not atomic and was written by the
    // other thread.
    sender.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, 42);
}

} // namespace
