#pragma once
// The data manager of dialogs whose controls depend on each other (font and
// paragraph dialogs): a change in one control makes the dialog read all its
// controls into its data and write the data back, but an edit whose text the
// user is still typing (invalid, not empty) is neither read nor overwritten.
#include <vector>

#include "platform/ui/Controls.h"

// What the manager needs of a validating edit (the number edits).
class TEditValidation {
public:
    virtual ~TEditValidation() = default;
    virtual platform::ui::Control& EditControl() = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsValid() const = 0;
    // Shows the user what is wrong and focuses the edit.
    virtual void ReportInvalid() = 0;
};

class TDlgFormManager : public platform::ui::Component {
public:
    explicit TDlgFormManager(platform::ui::Component* owner) : platform::ui::Component(owner) {}

    platform::ui::NotifyEvent OnGetDataFromControls;  // with the changing control
    platform::ui::NotifyEvent OnSetDataToControls;    // with the manager

    std::vector<TEditValidation*> Edits;
    std::vector<TEditValidation*> Protected;
    bool Active = false;
    bool RewriteAll = false;
    platform::ui::Component* ChangingControl = nullptr;

    void AddValidationEdit(TEditValidation* edit);
    void ReleaseEdit(TEditValidation* edit);
    // Protects every shown, enabled edit holding an invalid text.
    void ProtectInvalidEdits();
    // Bound to every control's change event.
    void ControlChanged(platform::ui::Component* control);
    bool CanWriteEdit(const TEditValidation* edit) const;
    bool CanReadEdit(const TEditValidation* edit) const;
    // Reports the first invalid edit; false when there is one.
    bool ValidateEdits();
    // Writes every control from the data at once (pasting a whole format).
    void RewriteAllControls();

private:
    bool IsProtected(const TEditValidation* edit) const;
    TEditValidation* EditOf(platform::ui::Component* control) const;
};
