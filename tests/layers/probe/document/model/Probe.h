#pragma once
// An engine header reaching up into the windows.
#include "app/Probe.h"
