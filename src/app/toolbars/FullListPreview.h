#pragma once
// The "Full preview" button that rests beside a cramped list preview under
// the pointer, and the borderless window that shows the preview at full
// size. Hosts register in dialogs/lists/ListPreviewHost.h; the main
// window's idle pass moves the button.
#include <cstdint>

#include "dialogs/lists/ListPreviewHost.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Forms.h"

namespace platform::ui {
class SpeedButton;
}

class TFullListPreviewButtonForm : public platform::ui::Form {
public:
    TFullListPreviewButtonForm();
    TListPreviewHost* Host = nullptr;
    TListPreviewHit Hit;
    platform::ui::SpeedButton* Button = nullptr;
    // The button goes away and the item's full preview shows.
    void ShowFullPreview();
    void WndProc(platform::ui::Message& m) override;
};

class TFullListPreviewForm : public platform::ui::Form {
public:
    TFullListPreviewForm(TListPreviewHost* host, int32_t item);
    ~TFullListPreviewForm() override;
    TListPreviewHost* Host;
    int32_t Item;
    void WndProc(platform::ui::Message& m) override;
};

// Where a full preview of `size` (frame included) shows: at the origin
// moved up by the top offset, then kept inside the work area (moved left
// or up to end at its far edge, never past its near edge).
platform::Rect PlaceFullPreview(platform::Point origin, int32_t topOffset, platform::Size size,
                                const platform::Rect& workArea);

// The idle pass: with the pointer at `screen` over `under`, the button
// shows beside the item a host offers, stays while the pointer is on it,
// and hides otherwise. Nothing while a full preview is open.
void UpdateListPreviewButton(platform::Point screen, platform::ui::Control* under);
// The button and the full preview now (nullptr when there is none).
TFullListPreviewButtonForm* ListPreviewButton();
TFullListPreviewForm* FullListPreview();
// The main window goes: so do both.
void FreeListPreviewButton();
