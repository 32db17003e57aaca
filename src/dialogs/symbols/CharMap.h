#pragma once
// The character map of the Insert Symbol window: a grid of 16 columns of
// one font's characters (or of favourites, each in its own font) with a
// scroll bar, a magnified copy of the selected character while one is
// picked, and the owner's code and subset boxes kept in step.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TCharMap;

// No code, no row: "none" in every argument that takes one.
inline constexpr int32_t kNoCode = static_cast<int32_t>(0x80000000u);

// What a map needs of the window it sits on.
class TCharMapOwner {
public:
    virtual ~TCharMapOwner() = default;
    // The code box: its number (kNoCode when it holds none) and its mode.
    virtual int32_t CodeBoxNumber() const = 0;
    virtual bool HexCodes() const = 0;
    virtual void ShowCode(const std::string& text) = 0;
    // The subset box: refilled with (name, range index) items, and its item
    // for a range chosen.
    virtual void FillSubsets(const std::vector<std::pair<std::string, int32_t>>& items) = 0;
    virtual void SelectSubset(int32_t range) = 0;
    // The map the user selected in last.
    virtual TCharMap* ActiveMap() const = 0;
    virtual void SetActiveMap(TCharMap* map) = 0;
    // The buttons and the hot-key box after a change of selection.
    virtual void SelectionChanged() = 0;
};

// The magnified copy of the selected cell: a borderless window on top that
// never takes the activation or the focus; its clicks go to the map.
class TSymbolLargePreviewForm : public platform::ui::Form {
public:
    TSymbolLargePreviewForm(platform::ui::Component* owner, TCharMap& map);
    char16_t Code = 0;
    platform::FontHandle PreviewFont;

private:
    TCharMap& map_;
};

class TCharMap : public platform::ui::Control {
public:
    TCharMap(platform::ui::Component* owner, TCharMapOwner& window, int32_t visibleRows);
    ~TCharMap() override;

    // The font whose characters the map shows; RecreateFonts loads them.
    std::string FontName;
    // Favourites carry a font per cell (empty: every cell in FontName).
    std::vector<std::string> EntryFonts;
    // When set, the codes shown in place of the font's own.
    std::vector<uint16_t> FixedCodes;
    bool UseFixedCodes = false;

    const std::vector<uint16_t>& Codes() const { return codes_; }
    bool FromCmap() const { return fromCmap_; }
    int32_t Columns() const { return kColumns; }
    int32_t VisibleRows() const { return visibleRows_; }
    int32_t TotalRows() const { return totalRows_; }
    int32_t TopRow() const { return topRow_; }
    int32_t SelectedCode() const { return selectedCode_; }
    int32_t SelectedIndex() const { return selectedIndex_; }
    const std::string& SelectedFont() const { return selectedFont_; }
    bool PreviewShown() const { return previewShown_; }
    int32_t CellWidth() const { return cellWidth_; }
    int32_t CellHeight() const { return cellHeight_; }
    platform::ui::ScrollBar* ScrollBar() const { return scrollBar_; }
    TSymbolLargePreviewForm* Preview() const { return preview_; }

    // Builds the cell and preview fonts and reloads the codes (the fixed
    // ones, else the font's), then the owner's subsets and the selection.
    void RecreateFonts();
    // Sets the codes directly (favourites; EntryFonts parallel to them).
    void SetCodes(std::vector<uint16_t> codes);
    // The one way the selection changes. scrollRow kNoCode: none given.
    void SelectCode(int32_t code, const std::string& entryFont, int32_t scrollRow, bool showPreview);
    // The cell index at a client point; kNoCode past the codes, or with
    // `nearest` the closest existing visible cell (0 when there is none).
    int32_t CellAt(int x, int y, bool nearest) const;
    // The owner's current symbol is this map's selection.
    bool HoldsCurrentSymbol() const;
    void UpdateRowCount();
    void AdjustSize();
    // A key as the map handles it; false when it is not one of the map's.
    bool HandleKey(uint16_t key);
    void HandleWheel(int delta, bool shift);
    // The favourites strip's hint for a point ("Symbol (a9)").
    std::string HintAt(int x, int y) const;

    // The subsets of a list of codes: each range's name with its index, in
    // code order, and "Specials" (kNoCode) last when a code has no range.
    static std::vector<std::pair<std::string, int32_t>> SubsetsOf(const std::vector<uint16_t>& codes);
    static constexpr int32_t kColumns = 16;

protected:
    bool WantsKey(uint16_t key, platform::ui::ShiftState shift) const override;

private:
    void Paint(platform::DeviceContext& dc);
    void PaintCell(platform::DeviceContext& dc, int32_t index, const platform::Rect& r, bool current);
    void ShowPreview();
    void SetTopRow(int32_t row);
    void SelectIndex(int32_t index, bool preview);
    void MouseSelect(int x, int y);
    void EndTracking();
    std::string CodeText(int32_t code) const;
    platform::FontHandle FontFor(const std::string& name, int32_t halfPoints) const;

    TCharMapOwner& window_;
    std::vector<uint16_t> codes_;
    bool fromCmap_ = false;
    platform::FontHandle cellFont_;
    platform::FontHandle previewFont_;
    int32_t visibleRows_ = 5;
    int32_t totalRows_ = 5;
    int32_t topRow_ = 0;
    int32_t cellWidth_ = 30;
    int32_t cellHeight_ = 32;
    int32_t selectedCode_ = 0;
    int32_t selectedIndex_ = 0;
    std::string selectedFont_;
    bool previewShown_ = false;
    bool tracking_ = false;
    int lastY_ = 0;  // the pointer while a cell is picked
    bool settingScroll_ = false;
    platform::ui::ScrollBar* scrollBar_ = nullptr;
    TSymbolLargePreviewForm* preview_ = nullptr;
};
