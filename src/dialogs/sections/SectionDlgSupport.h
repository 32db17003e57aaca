#pragma once
// Small pieces the section, note and page-number dialogs share.
#include "foundation/ui/DlgFormManager.h"
#include "platform/ui/Controls.h"

namespace section_dlg {

using platform::ui::Place;

// Reports the first shown, enabled edit whose text is no valid value;
// false when there is one. Hidden boxes the user cannot correct do not
// hold the dialog up.
inline bool ValidateShownEdits(TDlgFormManager& manager) {
    for (TEditValidation* e : manager.Edits) {
        platform::ui::Control& c = e->EditControl();
        if (!c.Visible() || !c.Enabled() || e->IsEmpty() || e->IsValid()) continue;
        e->ReportInvalid();
        return false;
    }
    return true;
}

}  // namespace section_dlg
