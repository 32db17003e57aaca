// A second start hands its documents to the running copy: the running
// copy's answers to each request, the whole exchange over a private
// channel folder, and what the second start keeps when a document was not
// taken.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/MainTestSupport.h"
#include "app/core/CommandDialogs.h"
#include "app/startup/InstanceHandOver.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/ipc/InstanceChannel.h"
#include "platform/ui/Simulate.h"

namespace {

using main_test::MainTest;
using testing_support::MessageCatcher;

class HandOverTest : public MainTest {
protected:
    TDocDispatcher& dispatcher = GetDocDispatcher();
};

TEST_F(HandOverTest, TheRunningCopyAnswersEachRequest) {
    EXPECT_EQ(main->WMInstanceRequest(irCanOpen, {}), 1);
    EXPECT_EQ(main->WMInstanceRequest(irIsMinimized, {}), 0);
    EXPECT_EQ(main->WMInstanceRequest(irWithoutSettings, {}), 0);
    ParseCommandLine(std::vector<std::string>{"-dls", "-dss"});
    EXPECT_EQ(main->WMInstanceRequest(irWithoutSettings, {}), 1);
    EXPECT_EQ(main->WMInstanceRequest(0x7F, {}), 0);  // no such request

    // A copy that holds the most documents it may takes no more.
    std::vector<std::unique_ptr<TDoc>> docs;
    for (int i = 0; i < MaxOpenDocuments; ++i) {
        docs.push_back(std::make_unique<TDoc>(true));
        dispatcher.AddDoc(docs.back().get());
    }
    EXPECT_EQ(main->WMInstanceRequest(irCanOpen, {}), 0);
    dispatcher.CloseAll();

    // Ending, it answers nothing.
    main->Terminating = true;
    EXPECT_EQ(main->WMInstanceRequest(irCanOpen, {}), 0);
    main->Terminating = false;
}

TEST_F(HandOverTest, OnlyExistingFilesNamedInFullAreOpened) {
    const std::string a = WriteDoc("a.rtf");
    std::filesystem::create_directory(dir / "folder.rtf");
    MessageCatcher catcher(mrCancel);
    const std::string refused[] = {"", "a.rtf", (dir / "missing.rtf").string(), (dir / "folder.rtf").string(),
                                   "/dev/null", std::string(a).insert(a.size() - 4, 1, '\0')};
    for (const std::string& path : refused) EXPECT_EQ(main->WMInstanceRequest(irOpenFile, path), 0) << path;
    EXPECT_TRUE(dispatcher.Docs.empty());
    EXPECT_TRUE(catcher.messages.empty());

    EXPECT_EQ(main->WMInstanceRequest(irOpenFile, a), 1);
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    // Asked again, it is taken (brought to the front) without a second copy.
    EXPECT_EQ(main->WMInstanceRequest(irOpenFile, a), 1);
    EXPECT_EQ(dispatcher.Docs.size(), 1u);
}

// The running copy's side of a private channel: its main window answers
// while a second start sends from another thread.
class ChannelTest : public HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        SetInstanceChannelBase(dir.str());
        listener = std::make_unique<platform::InstanceListener>(
            [this](const platform::InstanceRequest& r) {
                ++served;
                return main->WMInstanceRequest(r.Code, r.Text);
            },
            dir.str());
        ASSERT_TRUE(listener->Listening());
    }
    void TearDown() override {
        listener.reset();
        SetInstanceChannelBase({});
        HandOverTest::TearDown();
    }
    THandOverResult SecondStart(uint8_t mode, const std::vector<std::string>& documents) {
        THandOverResult result;
        std::atomic<bool> done{false};
        std::thread sender([&] {
            result = HandOverToRunningInstance(mode, documents, false, false);
            done = true;
        });
        while (!done) listener->Serve(20);
        sender.join();
        return result;
    }
    std::unique_ptr<platform::InstanceListener> listener;
    int served = 0;
};

TEST_F(ChannelTest, ASecondStartHandsItsDocumentsOverAndKeepsWhatWasNotTaken) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    const std::string missing = (dir / "missing.rtf").string();
    const THandOverResult result = SecondStart(cmOpenDocuments, {a, missing, b});
    EXPECT_TRUE(result.Found);
    EXPECT_EQ(result.NotTaken, std::vector<std::string>{missing});
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    EXPECT_EQ(dispatcher.Docs[0]->FileName, a);
    EXPECT_EQ(dispatcher.Docs[1]->FileName, b);

    // The channel is this user's alone.
    const std::string folder = platform::InstanceChannelFolder(dir.str());
    struct stat st{};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(listener->Address().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ChannelTest, APrintStartHasTheRunningCopyPrintAndCloseAndStayMinimised) {
    std::vector<int32_t> commands;
    TCommandSpy old = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        commands.push_back(id);
        return id == cmFilePrint;  // no printer here; Close runs for real
    });
    std::function<bool(TDoc&)> savedPrint = std::exchange(CommandDialogs().PrintDocument, [](TDoc&) { return true; });
    main->Show();
    main->SetWindowState(platform::ui::wsMinimized);
    const THandOverResult result = SecondStart(cmPrintDocuments, {WriteDoc("a.rtf")});
    SetCommandSpy(std::move(old));
    CommandDialogs().PrintDocument = std::move(savedPrint);
    EXPECT_TRUE(result.Found);
    EXPECT_TRUE(result.NotTaken.empty());
    EXPECT_EQ(commands, (std::vector<int32_t>{cmFilePrint, cmFileClose}));
    EXPECT_TRUE(dispatcher.Docs.empty());
    EXPECT_EQ(main->GetWindowState(), platform::ui::wsMinimized);
}

TEST_F(ChannelTest, ProjectsAndPlainStartsAreNotHandedOver) {
    const std::string project = (dir / "work.vdpr").string();
    THandOverResult result = SecondStart(cmOpenDocuments, {WriteDoc("a.rtf"), project});
    EXPECT_FALSE(result.Found);
    EXPECT_EQ(result.NotTaken.size(), 2u);
    result = SecondStart(cmNoDocuments, {});
    EXPECT_FALSE(result.Found);
    EXPECT_EQ(served, 0);
    EXPECT_TRUE(dispatcher.Docs.empty());

    // A copy that cannot open now keeps the documents with the new start.
    main->SetEnabled(false);
    result = SecondStart(cmOpenDocuments, {WriteDoc("b.rtf")});
    main->SetEnabled(true);
    EXPECT_FALSE(result.Found);
    EXPECT_EQ(result.NotTaken.size(), 1u);
    EXPECT_TRUE(dispatcher.Docs.empty());
}

// Runs `body` in a child process, as another user (nobody) when asked,
// while the running copy serves; returns the child's exit code.
int InChild(platform::InstanceListener& listener, bool otherUser, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls from here on.
        if (otherUser && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
        _exit(body());
    }
    if (child < 0) return -1;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) listener.Serve(10);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ChannelTest, AnotherUserCanNeitherReachNorDriveTheRunningCopy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as another user";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, listener->Address().c_str(), sizeof addr.sun_path - 1);
    auto connectTo = [addr]() mutable {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
        return fd;
    };
    // The private folder keeps other users away from the socket.
    EXPECT_EQ(InChild(*listener, true, [&] { return connectTo() < 0 ? 0 : 1; }), 0);

    // Even with the folder opened up, the copy checks who is asking and
    // closes the connection unanswered.
    const std::string a = WriteDoc("a.rtf");
    unsigned char frame[20 + 256] = {'I', 'M', 'L', 'V', 1, irOpenFile};
    const uint32_t len = uint32_t(a.size());
    for (int i = 0; i < 4; ++i) frame[16 + i] = uint8_t(len >> (8 * i));
    std::memcpy(frame + 20, a.data(), a.size());
    chmod(platform::InstanceChannelFolder(dir.str()).c_str(), 0755);
    chmod(listener->Address().c_str(), 0666);
    // 0: answered, 1: closed unanswered.
    auto request = [&] {
        const int fd = connectTo();
        if (fd < 0) return 2;
        send(fd, frame, 20 + len, MSG_NOSIGNAL);
        unsigned char answer[12];
        return read(fd, answer, sizeof answer) == ssize_t(sizeof answer) ? 0 : 1;
    };
    const int stranger = InChild(*listener, true, request);
    EXPECT_EQ(served, 0);
    EXPECT_TRUE(dispatcher.Docs.empty());
    const int same = InChild(*listener, false, request);  // the very same request, from this user
    chmod(platform::InstanceChannelFolder(dir.str()).c_str(), 0700);
    EXPECT_EQ(stranger, 1);
    EXPECT_EQ(same, 0);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(dispatcher.Docs.size(), 1u);
}

} // namespace
