#pragma once
// Controls that show small list previews offer a cramped one at full size:
// they register as hosts, and while the pointer rests on such an item the
// main window shows a "Full preview" button beside it, whose window draws
// the item through its host.
#include <cstdint>
#include <functional>
#include <vector>

#include "editing/lists/ListPreview.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
}
namespace platform::ui {
class Control;
}

// What a host tells about the item under a screen point.
struct TListPreviewHit {
    platform::Point Button;  // screen: the button's top-left corner
    platform::Point Origin;  // screen: the full preview's top-left corner
    TListPreviewInfo Info;   // the item's (its size, top offset and index)
};

struct TListPreviewHost {
    platform::ui::Control* Control = nullptr;
    // True when the item under the point offers a full preview.
    std::function<bool(platform::Point screen, TListPreviewHit& hit)> HitTest;
    // The full preview of item (Info.ItemIndex) into rect.
    std::function<void(platform::DeviceContext& dc, const platform::Rect& rect, int32_t item)> Draw;
};

// Hosts register for as long as they live.
void AddListPreviewHost(TListPreviewHost* host);
void RemoveListPreviewHost(TListPreviewHost* host);
const std::vector<TListPreviewHost*>& ListPreviewHosts();
// Runs when a host goes (the main window lets go of a button showing for it).
void SetListPreviewHostRemoved(std::function<void(TListPreviewHost* host)> removed);
