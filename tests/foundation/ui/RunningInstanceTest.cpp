// Handing a second start's documents to the running copy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/text/CommandLine.h"
#include "foundation/ui/RunningInstance.h"
#include "support/TestSupport.h"

namespace {

struct Seen {
    uint8_t code;
    std::string path;
};

class RunningInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { SetInstanceChannelBase(base.str()); }
    void TearDown() override { SetInstanceChannelBase({}); }
    // The running copy, answering on its own thread as its main window would.
    void StartCopy(bool canOpen, bool minimized) {
        copy = std::make_unique<TInstanceReceiver>([=, this](uint8_t code, int64_t, const std::string& path) -> int64_t {
            seen.push_back({code, path});
            if (code == irCanOpen) return canOpen ? 1 : 0;
            if (code == irIsMinimized) return minimized ? 1 : 0;
            return 0;
        });
        ASSERT_TRUE(copy->Listening());
        server = std::thread([this] {
            while (!done) copy->Serve(20);
        });
    }
    void TearDownCopy() {
        done = true;
        if (server.joinable()) server.join();
        copy.reset();
    }
    ~RunningInstanceTest() override { TearDownCopy(); }
    testing_support::TempDir base;
    std::unique_ptr<TInstanceReceiver> copy;
    std::vector<Seen> seen;
    std::thread server;
    std::atomic<bool> done{false};
};

TEST_F(RunningInstanceTest, DocumentsAreHandedOverInOrder) {
    StartCopy(true, true);
    // while the copy is this process's own receiver, it is not "another copy"
    EXPECT_TRUE(FindRunningInstance(rmAny).empty());
    EXPECT_FALSE(OtherInstanceRuns());
    // a second start: its own receiver is newer and is passed over
    TInstanceReceiver second([](uint8_t, int64_t, const std::string&) -> int64_t { return 0; });
    EXPECT_TRUE(OtherInstanceRuns());
    EXPECT_EQ(FindRunningInstance(rmAny), FindRunningInstance(rmOpen));
    seen.clear();
    EXPECT_TRUE(ForwardToRunningInstance(cmOpenDocuments, {"/docs/a.rtf", "/docs/b c.rtf"}, false, false));
    ASSERT_EQ(seen.size(), 5u);
    const uint8_t codes[] = {irCanOpen, irIsMinimized, irRestore, irOpenFile, irOpenFile};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i].code, codes[i]) << i;
    EXPECT_EQ(seen[3].path, "/docs/a.rtf");
    EXPECT_EQ(seen[4].path, "/docs/b c.rtf");

    // printing ends by minimising a copy that was minimised
    seen.clear();
    EXPECT_TRUE(ForwardToRunningInstance(cmPrintDocuments, {"/docs/a.rtf"}, false, false));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3].code, irPrintFile);
    EXPECT_EQ(seen[4].code, irMinimize);
    TearDownCopy();
}

TEST_F(RunningInstanceTest, NothingIsForwardedWhenItShouldNotBe) {
    EXPECT_FALSE(ForwardToRunningInstance(cmOpenDocuments, {"/docs/a.rtf"}, false, false)); // no copy runs
    StartCopy(false, false);
    TInstanceReceiver second([](uint8_t, int64_t, const std::string&) -> int64_t { return 1; });
    // a copy that cannot open now
    EXPECT_FALSE(ForwardToRunningInstance(cmOpenDocuments, {"/docs/a.rtf"}, false, false));
    size_t asked = seen.size();
    // a document project opens in the new copy; PrintTo and NoPrintDialog print here
    EXPECT_FALSE(ForwardToRunningInstance(cmOpenDocuments, {"/docs/a.rtf", "/docs/p.VDPR"}, false, false));
    EXPECT_FALSE(ForwardToRunningInstance(cmPrintDocuments, {"/docs/a.rtf"}, true, false));
    EXPECT_FALSE(ForwardToRunningInstance(cmPrintDocuments, {"/docs/a.rtf"}, false, true));
    EXPECT_FALSE(ForwardToRunningInstance(cmNoDocuments, {}, false, false));
    TearDownCopy();
    EXPECT_EQ(seen.size(), asked);
}

} // namespace
