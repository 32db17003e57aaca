// Test entry: the UI application object exists before any test runs, so
// tests of fonts, painting and controls work headless (offscreen platform).
// A test binary started by hand runs as under CTest: its own folders, the
// headless platform and the project's private font set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Application.h"
#include "support/PrivateFolders.h"

int main(int argc, char** argv) {
    testing_support::UsePrivateFolders();
    ::testing::InitGoogleTest(&argc, argv);
    // Tests named Pictures... only save pictures for a person to look at
    // (scripts/screenshot): they are no tests and are left out unless a
    // folder or file for the pictures is named.
    if (!std::getenv("VEL_SCREENSHOT_DIR") && !std::getenv("VEL_SCREENSHOT") && !std::getenv("VEL_SCREENSHOT_MENUS")) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-*.Pictures*" : ":*.Pictures*";
        GTEST_FLAG_SET(filter, filter);
    }
    platform::EnsureApplication(argc, argv);
    int rc = RUN_ALL_TESTS();
    platform::ShutdownApplication();
    return rc;
}
