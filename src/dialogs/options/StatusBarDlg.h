#pragma once
// The Status Bar dialog: which panels the main window's status bar shows.
// Each tick changes the bar at once; Cancel gives back the set it opened with.
#include <cstdint>
#include <functional>

#include "foundation/ui/DlgButtons.h"

namespace platform::ui {
class ListBox;
}

inline constexpr int kStatusPanelKinds = 13;
// The panel names in bit order of the panel set.
extern const char* const kStatusPanelNames[kStatusPanelKinds];

class TCustomizeStatusBar : public TStdDlgForm {
public:
    TCustomizeStatusBar(platform::ui::Component* owner, uint16_t& panels);
    platform::ui::ListBox* ChkLstBx = nullptr;
    const uint16_t Opened;  // the set when the dialog opened

    void ChkLstBxClickCheck();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    uint16_t& panels_;
};

// Runs the dialog on the panel set (the status bar follows at every
// interface refresh); true on OK.
bool ExecuteStatusBarDialog(uint16_t& panels);

using TStatusBarDlgShownHook = std::function<void(TCustomizeStatusBar& form)>;
TStatusBarDlgShownHook SetStatusBarDlgShownHook(TStatusBarDlgShownHook hook);
