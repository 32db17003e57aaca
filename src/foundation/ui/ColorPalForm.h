#pragma once
// The colour palette popup: one or two wide "special" buttons on top (an
// automatic or no-colour choice), a grid of the palette's colours, and the
// "More Colors..." and "Customize..." buttons; and the colour combo box of
// the dialogs that opens it in place of its list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

inline constexpr uint32_t kAutomaticColor = 0xFF000000u;
inline constexpr uint32_t kNoSwatch = 0xFE000000u;
inline constexpr uint32_t kNoSelectedColor = 0x80000000u;

// Set while a palette popup is open.
extern bool ColorPaletteOpen;

// The palette the popup shows: entry 0 is the automatic colour (no cell),
// entries 1 onward the cells.
std::vector<uint32_t>& ColorPaletteEntries();

class TColorPalForm : public platform::ui::Form {
public:
    explicit TColorPalForm(platform::ui::Component* owner);

    std::array<uint32_t, 2> SpecialValues{kAutomaticColor, kAutomaticColor};
    std::array<uint32_t, 2> SpecialColors{0, 0};
    std::array<std::string, 2> SpecialCaptions{"Automatic", ""};
    std::array<platform::ui::SpeedButton*, 2> SpecialButtons{};
    int ExtraSpecials = 0;  // 0: one special button, 1: two
    std::vector<platform::ui::SpeedButton*> ColorButtons;
    platform::ui::Button* MoreButton = nullptr;
    platform::ui::Button* CustomizeButton = nullptr;
    platform::ui::Control* FocusOwner = nullptr;
    uint32_t CurrentColor = kNoSelectedColor;
    // The clicked button; its Tag is the colour.
    platform::ui::NotifyEvent OnPick;

    // Lays the popup out (command 0 when not opened from a tool bar command).
    void Build(int32_t commandId);
    void HidePopup();
    void MoreColorsClick();
    void CustomizeClick();
    void WndProc(platform::ui::Message& m) override;

protected:
    bool DialogKey(uint16_t key, platform::ui::ShiftState shift) override;

private:
    void FreeButtons();
    void RestoreFocus();
    platform::ui::Bevel* bevel_ = nullptr;
};

class TColorPalComboBox : public platform::ui::ComboBox {
public:
    explicit TColorPalComboBox(platform::ui::Component* owner);
    uint32_t SelectedColor() const { return selected_; }
    void SetSelectedColor(uint32_t color);
    // What the box shows: a special's caption, else the colour's name.
    std::string GetText() const override;
    // The specials the popup offers, with the colours their swatches show.
    uint32_t FirstSpecial = kAutomaticColor, FirstSpecialColor = 0;
    uint32_t SecondSpecial = kAutomaticColor, SecondSpecialColor = 0;
    std::string FirstCaption = "Automatic", SecondCaption;
    bool HasSecondSpecial = false;
    // Opens the popup below the box (what opening its list does).
    void OpenPopup();
    TColorPalForm* Popup() const { return popup_; }

private:
    void PaintEdit(platform::DeviceContext& dc, const platform::Rect& r);
    uint32_t selected_ = kNoSelectedColor;
    TColorPalForm* popup_ = nullptr;
};
