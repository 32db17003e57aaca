#pragma once
// "Customize Colors": edits the colours of the palette popup (entries 1
// onward of the palette; entry 0, automatic, is never shown or changed).
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "platform/ui/StdCtrls.h"

class TEditColPalFrm : public TStdDlgForm {
public:
    explicit TEditColPalFrm(platform::ui::Component* owner);

    platform::ui::ListBox* LstBx = nullptr;
    platform::ui::Button *NewBtn = nullptr, *EditBtn = nullptr, *DelBtn = nullptr, *UpBtn = nullptr,
                         *DownBtn = nullptr, *RestoreBtn = nullptr;

    std::vector<uint32_t> Colors() const;
    // What the buttons do, with the colour the colour dialog gave.
    void AddColor(uint32_t color);         // a listed colour is selected instead
    void ChangeSelected(uint32_t color);
    void DeleteSelected();
    void MoveSelected(int direction);      // -1 up, +1 down
    void RestoreDefault();
    void UpdateButtons();
    // Writes the list into the palette (OK).
    void ApplyToPalette() const;
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void SetColors(const std::vector<uint32_t>& colors, int selected);
    std::vector<uint32_t> colors_;
};

bool RunPaletteEditor();

// Called with the editor before it shows (tests drive it from here).
using TPaletteEditorShownHook = std::function<void(TEditColPalFrm& form)>;
TPaletteEditorShownHook SetPaletteEditorShownHook(TPaletteEditorShownHook hook);
