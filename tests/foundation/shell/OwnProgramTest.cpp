// Another copy of the program starts as our own executable with an argument
// vector: a quote or a switch inside a path stays part of that argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/UtilsStartup.h"
#include "platform/system/Shell.h"

namespace {

class OwnProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramLocation();
        platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        platform::SetLauncher({});
        SetProgramLocation(saved_);
    }
    std::vector<std::vector<std::string>> launched;

private:
    TProgramLocation saved_;
};

TEST_F(OwnProgramTest, StartsTheExecutableWithEachArgumentWhole) {
    TProgramLocation here;
    here.Path = "/opt/my \"velmoria\"/bin/velmoria";
    here.Folder = "/opt/my \"velmoria\"/bin/";
    SetProgramLocation(here);
    const struct {
        std::vector<std::string> Args;
    } cases[] = {
        {TestCopyArguments()},
        {{"-lsi", "-sfn", "/tmp/a\" -dls \"b.ini"}},
        {{}},
    };
    for (const auto& c : cases) {
        launched.clear();
        EXPECT_TRUE(StartOwnProgram(c.Args));
        std::vector<std::string> expected{here.Path};
        expected.insert(expected.end(), c.Args.begin(), c.Args.end());
        ASSERT_EQ(1u, launched.size());
        EXPECT_EQ(expected, launched[0]);
    }
    EXPECT_EQ((std::vector<std::string>{"-dls", "-dss"}), TestCopyArguments());
}

TEST_F(OwnProgramTest, AnUnknownExecutableStartsNothing) {
    SetProgramLocation(TProgramLocation{});
    std::string error;
    EXPECT_FALSE(StartOwnProgram(TestCopyArguments(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(launched.empty());
}

}  // namespace
