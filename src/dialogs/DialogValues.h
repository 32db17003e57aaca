// Reading and showing the values of a dialog's number edits.
#pragma once

#include <cstdint>

#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"

// The edit's text read as a value (range checked); false when it cannot be.
inline bool Readable(const TDlgFormManager& m, const TValidationEdit* e) { return m.CanReadEdit(e) && e->IsValid(); }

inline int32_t ValueOf(const TValidationEdit* e) {
    int32_t v = 0;
    e->ParseText(e->GetText(), v);
    return v;
}

// Shows a value even when it lies outside the edit's range: such a value
// is reported when the dialog is confirmed, never changed silently.
inline void ShowValue(TValidationEdit* e, int32_t v) {
    const bool check = e->CheckRange;
    e->CheckRange = false;
    e->SetValue(v);
    e->CheckRange = check;
}
