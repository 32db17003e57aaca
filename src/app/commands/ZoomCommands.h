#pragma once
// Zooming by steps: the Zoom -10 % and +10 % commands, and the parameter
// command that zooms around a point (the Magnifying Glass, the wheel).
#include "app/core/Command.h"

// The zoom of the target document: current + step (in) or - step (out),
// within 10-500 %; unchanged, nothing happens; else the zoom becomes a fixed
// one and the given point stays where it is on the screen.
void RunZoomStep(const TZoomStepParam& param);
// cmZoomOut10 / cmZoomIn10; false for other ids.
bool RunZoomViewCommand(int32_t id);
