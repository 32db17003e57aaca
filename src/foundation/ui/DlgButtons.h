#pragma once
// The OK / Cancel / Apply row most dialogs share, and the standard dialog
// form that owns one.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/ui/FormEx.h"
#include "platform/ui/StdCtrls.h"

class TDlgButtons;

enum TDlgButtonKind : uint8_t { dbkOK = 0, dbkCancel = 1, dbkApply = 2 };
inline constexpr uint8_t kNoDlgButton = 255;

class TDlgButton : public platform::ui::Button {
public:
    TDlgButton(TDlgButtons& row, platform::ui::Control* parent, uint8_t kind);
    const uint8_t Kind;
};

enum TDlgButtonAlignment : uint8_t { dbaLeft, dbaCentered, dbaRight };

class TDlgButtons : public platform::ui::Component {
public:
    // The row's owner is the form its buttons sit on.
    explicit TDlgButtons(platform::ui::Form* form);
    ~TDlgButtons() override;

    TDlgButtonAlignment ButtonAlignment = dbaRight;
    int ButtonWidth = 74;
    int ButtonHeight = 22;
    int HorMargin = 8;
    int VerMargin = 8;
    int Clearance = 6;
    // Character k tells where button kind k stands: "0" first, "1" second,
    // "2" third; a blank leaves it out. "01": OK, Cancel; "021": OK, Apply, Cancel.
    std::string ButtonIndexes = "01";
    platform::ui::NotifyEvent OnClick;  // with the clicked button

    std::array<TDlgButton*, 3> ButtonsByKind{};
    uint8_t LastButton = kNoDlgButton;

    // Scales the measures to the screen, then creates the buttons.
    void ScaleAndCreate();
    // Frees the buttons and makes them again from ButtonIndexes.
    void CreateButtons();
    // Puts the buttons at their places for the form's client size.
    void PlaceButtons();
    void ButtonClick(TDlgButton* button);
    // Run after the row was set up from a stored form: ScaleAndCreate.
    void Loaded() { ScaleAndCreate(); }

private:
    void FreeButtons();
    platform::ui::Form* form_;
    std::array<int, 3> place_{};
    int count_ = 0;
};

class TStdDlgForm : public TFormEx {
public:
    explicit TStdDlgForm(platform::ui::Component* owner);
    TDlgButtons* Buttons = nullptr;
    // The row's click handler; dialogs override it. The base closes with OK
    // when the sender is not one of the row's buttons.
    virtual void DlgButtonClick(platform::ui::Component* sender);
    void WndProc(platform::ui::Message& m) override;

protected:
    void Notification(platform::ui::Component* component, bool inserted) override;
};
