#pragma once
// The one-line text input dialog.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/DlgButtons.h"

// The edit's maximum length for the next EditString (0 = unlimited); callers
// set it (40 for bookmark names, for instance) and reset it to 0 afterwards.
extern int32_t StrEditMaxLength;

// Accepts or refuses the text; a refusing validator shows its own message.
using TStrValidator = std::function<bool(const std::string& text)>;

class TStrEditForm : public TStdDlgForm {
public:
    explicit TStrEditForm(platform::ui::Component* owner);
    platform::ui::Edit* StrEdt = nullptr;
    TStrValidator Validator;
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// Shows the dialog with the caption and the text; on OK the text is taken
// back and true returned.
bool EditString(std::string& text, const std::string& caption, TStrValidator validator = {});

// Called with the dialog before it shows (tests drive it from here).
using TStrEditShownHook = std::function<void(TStrEditForm& form)>;
TStrEditShownHook SetStrEditShownHook(TStrEditShownHook hook);
