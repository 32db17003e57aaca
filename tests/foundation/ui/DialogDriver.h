#pragma once
// Drives modal windows from inside their own event loop: the action runs
// once, shortly after the loop has started, from a timer the window owns.
#include <functional>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Simulate.h"

namespace forms_testing {

inline void AfterShow(platform::ui::Form& form, std::function<void()> action, int ms = 5) {
    auto* t = new platform::ui::Timer(&form);
    t->SetInterval(static_cast<uint32_t>(ms));
    t->OnTimer = [t, action = std::move(action)](platform::ui::Component*) {
        t->SetEnabled(false);
        action();
    };
    t->SetEnabled(true);
}

// Gives the control the keyboard focus and waits until it has it, so the
// keys that follow reach it however busy the machine is. The request is
// repeated while waiting: a window that closed just before can take the
// activation back after the first request was made, and then the focus
// asked for never arrives.
inline void FocusOn(platform::ui::Control& c) {
    for (int i = 0; i < 500 && !c.Focused(); ++i) {
        c.SetFocus();
        platform::ui::PumpEvents(10);
    }
}

} // namespace forms_testing
