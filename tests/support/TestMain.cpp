// Test entry: the UI application object exists before any test runs, so
// tests of fonts, painting and controls work headless (offscreen platform).
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::EnsureApplication(argc, argv);
    int rc = RUN_ALL_TESTS();
    platform::ShutdownApplication();
    return rc;
}
