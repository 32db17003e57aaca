#pragma once
// The base forms every window of the program derives from: the common font
// and help handling (TFormEx), pop-ups that go away when they lose the focus
// (TPopupStayOnTopForm), command windows whose clipboard messages become
// commands (TCommandForm) and floating tool windows that remember where
// they were (TFloatingNonModalForm).
#include <cstdint>

#include "platform/ui/Forms.h"

inline constexpr int32_t kNoSavedPosition = static_cast<int32_t>(0x80000000u);

class TFormEx : public platform::ui::Form {
public:
    explicit TFormEx(platform::ui::Component* owner, platform::ui::FormStyle style = platform::ui::fsNormal,
                     platform::ui::FormKind kind = platform::ui::fkNormal);

    // Stores the help context id (0 = none); a non-zero id also shows the
    // title bar's help button.
    void SetHelpContext(int32_t id);
    int32_t GetHelpContext() const { return HelpContext; }
    // The help topic F1 opens: the help context plus the index of the active
    // page of the form's first page control (0 without one).
    int32_t HelpTopic() const;

    // A dialog closed with Cancel (Esc, the close box, Alt+F4) clicks its
    // button row's Cancel button first, so the dialog's button handler sees
    // Cancel however it was closed; the handler may refuse by setting the
    // modal result back to 0.
    bool CloseQuery() override;
    void WndProc(platform::ui::Message& m) override;
};

// The drop shadow of pop-ups is the desktop compositor's on this platform;
// the class keeps the pop-ups' family tree.
class TShadowedForm : public platform::ui::Form {
public:
    explicit TShadowedForm(platform::ui::Component* owner, platform::ui::FormStyle style = platform::ui::fsNormal,
                           platform::ui::FormKind kind = platform::ui::fkNormal)
        : platform::ui::Form(owner, style, kind) {}
};

// Offers every message to the command manager's clipboard handler first
// (cut, copy, paste and clear become commands), then handles it as usual.
class TCommandForm : public platform::ui::Form {
public:
    using platform::ui::Form::Form;
    void WndProc(platform::ui::Message& m) override;
};

// Closes and frees itself when it loses activation or its mode is cancelled.
class TPopupStayOnTopForm : public TShadowedForm {
public:
    explicit TPopupStayOnTopForm(platform::ui::Component* owner,
                                 platform::ui::FormKind kind = platform::ui::fkPopup);
    void WndProc(platform::ui::Message& m) override;
};

// A tool window shown with ShowFloating: its first show places it (over the
// main window's bottom, or at its saved position kept inside the work area).
class TFloatingNonModalForm : public TFormEx {
public:
    explicit TFloatingNonModalForm(platform::ui::Component* owner,
                                   platform::ui::FormStyle style = platform::ui::fsNormal);
    void ShowFloating();
    // What the owner stores at exit: where the window is, or the loaded
    // position when it was never shown.
    platform::Point PositionToSave() const;

    bool PlaceAboveStatusBar = false;
    int32_t ShowCount = 0;
    void KeepInsideWorkArea();
    int32_t SavedLeft = kNoSavedPosition;
    int32_t SavedTop = kNoSavedPosition;
};

// Creates a form of the class without owner, shows it modally and frees it;
// true when it was closed with OK.
template <class TFormClass>
bool ShowFormModal() {
    TFormClass form(nullptr);
    return form.ShowModal() == platform::ui::kModalOk;
}
