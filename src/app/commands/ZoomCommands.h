#pragma once
// Zooming by steps: the Zoom -10 % and +10 % commands, and the parameter
// command that zooms around a point (the Magnifying Glass, the wheel).
#include <cstdint>

inline constexpr int32_t cmZoomOut10 = 6195;
inline constexpr int32_t cmZoomIn10 = 6196;
inline constexpr int32_t cmParamZoomStep = 206200;

inline constexpr int32_t NoZoomPage = int32_t(0x80000000);

// The parameter of cmParamZoomStep.
struct TZoomStepParam {
    bool ZoomIn = true;
    int32_t X = 0, Y = 0;        // the point, client pixels from the text area's top-left corner
    int32_t Page = NoZoomPage;   // the page under the point, or NoZoomPage
    int32_t PageX = 0, PageY = 0;  // the point from that page's top-left corner (view pixels;
                                   // the view point itself on no page)
    int32_t Step = 25;           // percent
};

// The zoom of the target document: current + step (in) or - step (out),
// within 10-500 %; unchanged, nothing happens; else the zoom becomes a fixed
// one and the given point stays where it is on the screen.
void RunZoomStep(const TZoomStepParam& param);
// cmZoomOut10 / cmZoomIn10; false for other ids.
bool RunZoomViewCommand(int32_t id);
