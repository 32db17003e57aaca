#pragma once
// A fixture for the reader tests that lay out what they load: the managers
// and the program's line breaker, the breaker that was there put back after.
#include <gtest/gtest.h>

#include "document/layout/LineBreaker.h"
#include "document/model/ParLayoutLink.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"

namespace reader_test {

class LineBreakerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rtf_test::EnsureManagers();
        previous_ = SetParLineBreaker(nullptr);
        InstallLineBreaker();
    }
    void TearDown() override { SetParLineBreaker(previous_); }

private:
    TParLineBreaker previous_ = nullptr;
};

} // namespace reader_test
