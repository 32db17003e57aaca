#pragma once
// Drives modal windows from inside their own event loop: the action runs
// once, shortly after the loop has started, from a timer the window owns.
#include <functional>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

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

} // namespace forms_testing
