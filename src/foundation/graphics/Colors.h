#pragma once
// Screen colours: 13 configurable slots, schemes that name a colour for
// some of them (stored as hexadecimal text), palettes of ready brushes made
// from schemes, and display names of colours.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/GdiTypes.h"

using TColor = uint32_t; // 0x00BBGGRR; 0xFF000000 = automatic

constexpr TColor clAutoColor = 0xFF000000u;
constexpr int kColorSlotCount = 13;

enum TColorSlot : int {
    csAutoText = 0, csSpecialSymbol = 1, csPageBackground = 2, csPageMarginBorder = 3, csInterpageSpace = 4,
    csPageBorderShadow = 5, csRulerBackground = 6, csRulerMargin = 7, csRulerCore = 8, csRulerText = 9,
    csRulerTab = 10, csRulerGrayedTab = 11, csRulerNewTab = 12,
};

// The built-in default of each slot: a word with a zero high byte is a
// system colour index, any other word a fixed colour in its low 24 bits.
extern const std::array<uint32_t, kColorSlotCount> kDefaultSlotColors;

class TColorScheme {
public:
    TColorScheme(); // all colours -1 (built-in default), empty name
    void Assign(const TColorScheme& source); // colours only, not the name
    TColor GetColor(int slot) const;
    std::string SaveToHex() const;
    void LoadFromHex(const std::string& text);

    std::string Name;
    std::array<int32_t, kColorSlotCount> Colors; // -1 = the slot's built-in default
};

class TPaletteColor {
public:
    // The solid brush of the colour, made on first use.
    const platform::Brush& GetBrush();
    bool HasBrush() const { return Brush_.has_value(); }
    void SetColor(TColor c);
    TColor Color = 0;
private:
    std::optional<platform::Brush> Brush_;
};

class TColorPalette {
public:
    void LoadScheme(const TColorScheme& scheme);
    TPaletteColor& operator[](int slot) { return Colors[static_cast<size_t>(slot)]; }
    std::array<TPaletteColor, kColorSlotCount> Colors;
};

class TColorManager {
public:
    TColorManager();
    static bool SameColors(const TColorScheme& a, const TColorScheme& b);
    // The fixed palette that printing and the print preview use.
    TColorPalette& DefaultPalette();
    TColorPalette& UserPalette() { return *UserPalette_; }
    TColorPalette& CurrentPalette() { return *Current_; }
    bool UsingUserPalette() const { return Current_ == UserPalette_.get(); }
    // Loads the user palette from the options' scheme, remakes the default
    // palette (system colours may have changed) and re-lays out every document.
    void ApplyScheme();
    void ApplyScheme(const TColorScheme& userScheme);
    void UseSchemeColors();
    void UseDefaultColors();
    // "Auto", a standard colour's name, or "RGB r g b".
    static std::string ColorName(TColor c);

private:
    std::unique_ptr<TColorPalette> DefaultPalette_;
    std::unique_ptr<TColorPalette> UserPalette_;
    TColorPalette* Current_ = nullptr;
};

// The 40 standard colours with their names.
struct TStandardColor {
    TColor Color;
    const char* Name;
};
extern const std::array<TStandardColor, 40> kStandardColors;

// The one colour manager, made with the Foundation managers; nullptr before.
TColorManager* GetColorManager();
void CreateColorManager();
void FreeColorManager();
