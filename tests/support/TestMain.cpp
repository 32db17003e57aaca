// Test entry: the UI application object exists before any test runs, so
// tests of fonts, painting and controls work headless (offscreen platform).
// CTest's test discovery runs this without the test environment, so the
// headless platform and the project's private font set are defaults here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string fonts = std::string(VEL_SOURCE_DIR) + "/tests/fontconfig/fonts.conf";
    setenv("FONTCONFIG_FILE", fonts.c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::EnsureApplication(argc, argv);
    int rc = RUN_ALL_TESTS();
    platform::ShutdownApplication();
    return rc;
}
