#include "foundation/graphics/GraphicsServices.h"

#include <utility>
#include "foundation/Seams.h"

bool ConvertingEbookPictures = false;

namespace graphics_services {

namespace {
std::function<void()>& RelayoutHandler() {
    static std::function<void()> h;
    return h;
}
std::function<void(int32_t)>& ProgressHandler() {
    static std::function<void(int32_t)> h;
    return h;
}
} // namespace

void SetRelayoutAllHandler(std::function<void()> handler) { RelayoutHandler() = std::move(handler); }
void RelayoutAll() {
    if (RelayoutHandler()) RelayoutHandler()();
}

void SetProgressStepHandler(std::function<void(int32_t)> handler) { ProgressHandler() = std::move(handler); }
void ProgressStep(int32_t position) {
    if (ProgressHandler()) ProgressHandler()(position);
}

} // namespace graphics_services

// What the program's start fills here.
DECLARE_SEAM("SetRelayoutAllHandler", graphics_services::RelayoutHandler());
