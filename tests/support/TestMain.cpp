// Test entry: the UI application object exists before any test runs, so
// tests of fonts, painting and controls work headless (offscreen platform).
// A test binary started by hand runs as under CTest: its own folders, the
// headless platform and the project's private font set.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "support/PrivateFolders.h"

int main(int argc, char** argv) {
    testing_support::UsePrivateFolders();
    ::testing::InitGoogleTest(&argc, argv);
    platform::EnsureApplication(argc, argv);
    int rc = RUN_ALL_TESTS();
    platform::ShutdownApplication();
    return rc;
}
