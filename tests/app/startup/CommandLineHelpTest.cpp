// A start that asks for its usage or its version prints it and ends
// without a window or a session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/MainForm.h"
#include "app/startup/ProgramMain.h"
#include "platform/Application.h"

namespace {

int RunProgram(std::vector<std::string> args, std::string& out) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    const int rc = ProgramMain(int(argv.size()), argv.data());
    out = testing::internal::GetCapturedStdout();
    return rc;
}

TEST(CommandLineHelp, UsageAndVersionPrintAndEndWithoutAWindow) {
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"velmoria", "--help"}, "Usage: velmoria"},
        {{"velmoria", "-h"}, "-dls, -DontLoadSettings"},
        {{"velmoria", "letter.rtf", "--help"}, "Usage: velmoria"},
        {{"velmoria", "--version"}, "Velmoria Word Processor 1.6.6.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string out;
        EXPECT_EQ(RunProgram(c.args, out), 0);
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
        EXPECT_EQ(GetMainForm(), nullptr);
    }
    // The version is the one the program's files carry.
    EXPECT_EQ(platform::BuildVersion(), "1.6.6.1");
}

}  // namespace
