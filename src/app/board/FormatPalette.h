#pragma once
// The Format Palette: a user-editable list of named character and
// paragraph formats ("Bold Red", "Font Size 12pt", ...). Applying an item
// formats the selection, or loads the Format Brush when nothing is
// selected. The palette is a private document whose styles 1..n are the
// items; it is kept in the setting "FormatPalette" as RTF, and an
// unchanged built-in palette is kept as an empty setting, so that it
// follows the program's defaults.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/styles/Formats.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Controls.h"

class TDoc;
class TStyle;
class TSettingsStorage;

namespace platform::ui {
class CheckBox;
class Label;
class ListBox;
class SpeedButton;
}

class TFormatPalette {
public:
    // Loads the setting, or the defaults when it is empty or unreadable
    // (always the defaults when settings are not loaded).
    TFormatPalette();
    ~TFormatPalette();
    std::unique_ptr<TDoc> Doc;
    bool Modified = true;

    int32_t Count() const;                 // items
    const TStyle* Item(int32_t item) const;  // 1..Count
    bool LoadFromText(std::string_view text);
    void LoadDefaults();
    // What the setting holds: the palette as RTF, empty while unchanged defaults.
    std::string SettingText();
    void SaveToSettings(TSettingsStorage& storage);
    bool IsLoadedInBrush(int32_t item) const;
    int32_t FindBrushItem() const;
    // Draws item (1..Count) in its own formatting into rect (nullptr dc:
    // only measures) and returns the width its sample takes; with the hot
    // key its text names it. The frames: the brush mark (three red frames)
    // or the selected mark (blue at `inset`).
    int32_t DrawItem(int32_t item, platform::DeviceContext* dc, int32_t inset, bool withHotKey, bool brushMark,
                     bool selected, const platform::Rect& rect) const;
};

// The one palette, made on first use.
TFormatPalette& FormatPalette();
// Drops it (tests, and the program's end).
void FreeFormatPalette();
// Applies item (1..Count) as the user's choice of it.
void ApplyFormatPaletteItem(int32_t item);
// Adds an item "Format n" (the smallest n not yet a name) at the end, with
// the character format given (none: nothing set), highlighted on the page;
// returns its number.
int32_t AddFormatPaletteItem(const TCharFormat* format);
// Writes the palette with the other settings, and gives the commands its counts.
void InstallFormatPaletteSettings();
// Commands 15800 (add), 15811..15814 (edit the highlighted item's font,
// paragraph, name, hot key), 15820 (delete), 15825 (defaults) and 15830
// (apply the highlighted item); false for other ids.
bool RunFormatPaletteCommand(int32_t id);

class TFormatPalManager : public platform::ui::Control {
public:
    explicit TFormatPalManager(platform::ui::Component* owner);
    ~TFormatPalManager() override;
    void RefreshList();
    void ApplyHighlighted();
    void ArrangeControls(int width);
    // The highlighted item one row up (-1) or down (1); nothing at the ends.
    void MoveHighlighted(int step);
    // 15811 font, 15812 paragraph, 15813 name, 15814 hot key of the
    // highlighted item; true when OK changed the palette.
    bool EditHighlighted(int32_t command);
    // Refuses an empty, overlong or already used name with a message.
    bool CheckFormatName(const std::string& name) const;
    platform::ui::Label* Caption = nullptr;
    platform::ui::ListBox* List = nullptr;
    platform::ui::CheckBox* Descriptions = nullptr;
    platform::ui::SpeedButton* UpBtn = nullptr;
    platform::ui::SpeedButton* DownBtn = nullptr;
    int32_t Highlighted = 0;
    void WndProc(platform::ui::Message& m) override;

private:
    // The arrows move the highlighted item only where it can go.
    void UpdateMoveButtons();
    void DrawRow(int index, platform::DeviceContext& dc, const platform::Rect& r, bool selected);
};

TFormatPalManager* FormatPalManager();
