// The wheel in the document window, driven by real toolkit wheel events:
// every started notch scrolls one step of the desktop's wheel lines, Shift
// scrolls by pages, Ctrl zooms by 10 %, a touchpad scrolls by its pixels.
#include <gtest/gtest.h>

#include <string>

#include "DocWindowFixture.h"
#include "foundation/ui/ProgramControls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

using namespace docwindow_test;
using namespace platform::ui;

namespace {

// Enough paragraphs to scroll through many screens.
std::string LongDocument() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < 200; ++i) rtf += "A line of text to scroll past.\\par ";
    return rtf + "}";
}

class DocFormWheelTest : public DocWindowFixture {
protected:
    int32_t Y() { return doc().ScrollOrigin[1]; }
    // Scrolls down far enough that an upward turn has room too.
    void Middle() {
        doc().ScrollTo(platform::Point{doc().ScrollOrigin[0], 600});
        ASSERT_EQ(Y(), 600);
    }
    int32_t LineStep() { return WheelScrollLines() * form().VerScrlBar95->SmallChange; }
};

TEST_F(DocFormWheelTest, EveryStartedNotchScrollsOneStepEitherWay) {
    Open(LongDocument());
    ASSERT_LT(LineStep(), form().VerScrlBar95->LargeChange);  // lines, not pages, at this size
    struct Case {
        int delta;
        int steps;  // downwards positive
    } cases[] = {{-120, 1}, {-60, 1}, {-240, 2}, {-121, 2}, {120, -1}, {60, -1}, {240, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        Middle();
        SimulateWheel(form(), c.delta);
        EXPECT_EQ(Y(), 600 + c.steps * LineStep());
    }
}

TEST_F(DocFormWheelTest, ShiftScrollsByPagesAndTheViewStopsAtItsTop) {
    Open(LongDocument());
    Middle();
    SimulateWheel(form(), -120, ssShift);
    EXPECT_EQ(Y(), 600 + form().VerScrlBar95->LargeChange);
    doc().ScrollTo(platform::Point{doc().ScrollOrigin[0], 10});
    SimulateWheel(form(), 480);
    EXPECT_EQ(Y(), 0);
}

TEST_F(DocFormWheelTest, TouchpadScrollsByItsPixels) {
    Open(LongDocument());
    Middle();
    SimulateWheel(form(), -7, 0, -1, -1, true);
    EXPECT_EQ(Y(), 607);
    SimulateWheel(form(), 30, 0, -1, -1, true);
    EXPECT_EQ(Y(), 577);
}

TEST_F(DocFormWheelTest, CtrlZoomsByTenPercentAndCtrlShiftDoesNothing) {
    Open(LongDocument());
    ASSERT_EQ(doc().Zoom, 100);
    SimulateWheel(form(), 120, ssCtrl);
    EXPECT_EQ(doc().Zoom, 110);
    SimulateWheel(form(), -120, ssCtrl);
    SimulateWheel(form(), -120, ssCtrl);
    EXPECT_EQ(doc().Zoom, 90);
    Middle();
    SimulateWheel(form(), 120, ssCtrl | ssShift);
    SimulateWheel(form(), -120, ssCtrl | ssShift);
    EXPECT_EQ(doc().Zoom, 90);
    EXPECT_EQ(Y(), 600);
}

TEST_F(DocFormWheelTest, ZoomStaysWithinItsLimits) {
    Open(LongDocument());
    doc().SetZoom(MaxZoom - 5);
    SimulateWheel(form(), 120, ssCtrl);
    EXPECT_EQ(doc().Zoom, MaxZoom);
    SimulateWheel(form(), 120, ssCtrl);
    EXPECT_EQ(doc().Zoom, MaxZoom);
    doc().SetZoom(MinZoom + 5);
    SimulateWheel(form(), -120, ssCtrl);
    EXPECT_EQ(doc().Zoom, MinZoom);
}

} // namespace
