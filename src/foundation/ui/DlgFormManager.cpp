#include "foundation/ui/DlgFormManager.h"

#include <algorithm>

void TDlgFormManager::AddValidationEdit(TEditValidation* edit) {
    if (edit && std::find(Edits.begin(), Edits.end(), edit) == Edits.end()) Edits.push_back(edit);
}

void TDlgFormManager::ReleaseEdit(TEditValidation* edit) {
    Protected.erase(std::remove(Protected.begin(), Protected.end(), edit), Protected.end());
}

bool TDlgFormManager::IsProtected(const TEditValidation* edit) const {
    return std::find(Protected.begin(), Protected.end(), edit) != Protected.end();
}

TEditValidation* TDlgFormManager::EditOf(platform::ui::Component* control) const {
    for (TEditValidation* e : Edits)
        if (&e->EditControl() == control) return e;
    return nullptr;
}

void TDlgFormManager::ProtectInvalidEdits() {
    Protected.clear();
    if (RewriteAll) return;
    for (TEditValidation* e : Edits) {
        platform::ui::Control& c = e->EditControl();
        if (c.Visible() && c.Enabled() && !e->IsEmpty() && !e->IsValid()) Protected.push_back(e);
    }
}

void TDlgFormManager::ControlChanged(platform::ui::Component* control) {
    if (!Active) return;
    ChangingControl = control;
    if (OnGetDataFromControls) OnGetDataFromControls(control);
    TEditValidation* edit = EditOf(control);
    const bool added = edit && !IsProtected(edit);
    if (added) Protected.push_back(edit);
    if (OnSetDataToControls) OnSetDataToControls(this);
    if (added) ReleaseEdit(edit);
    ChangingControl = nullptr;
}

bool TDlgFormManager::CanWriteEdit(const TEditValidation* edit) const { return !IsProtected(edit); }

bool TDlgFormManager::CanReadEdit(const TEditValidation* edit) const {
    return !IsProtected(edit) && !edit->IsEmpty();
}

bool TDlgFormManager::ValidateEdits() {
    for (TEditValidation* e : Edits) {
        if (!e->IsEmpty() && !e->IsValid()) {
            e->ReportInvalid();
            return false;
        }
    }
    return true;
}

void TDlgFormManager::RewriteAllControls() {
    RewriteAll = true;
    ProtectInvalidEdits();
    if (OnSetDataToControls) OnSetDataToControls(this);
    RewriteAll = false;
}
