#pragma once
// Which keyboard layout a text was wrongly typed with, and which one it
// should have been typed with; the conversion then retypes it key by key.
#include <cstdint>
#include <functional>

#include "foundation/ui/DlgButtons.h"

class TLayoutManager;
namespace platform::ui {
class ListBox;
}

class TChooseKeyLayoutForm : public TStdDlgForm {
public:
    TChooseKeyLayoutForm(platform::ui::Component* owner, const TLayoutManager& layouts, int32_t source,
                         int32_t destination);
    platform::ui::ListBox* SrcLayoutLstBx = nullptr;
    platform::ui::ListBox* DestLayoutLstBx = nullptr;
    int32_t Source = 0;
    int32_t Destination = 0;
    // A click in one list: that side's choice; the two sides never match.
    void LayoutClick(bool sourceSide);

private:
    void Reselect();
    int32_t count_ = 0;
    bool selecting_ = false;
};

// Shows the dialog with the pair selected; on OK the chosen pair, true.
bool ChooseKeyboardLayouts(const TLayoutManager& layouts, int32_t& source, int32_t& destination);

using TChooseKeyLayoutShownHook = std::function<void(TChooseKeyLayoutForm& form)>;
TChooseKeyLayoutShownHook SetChooseKeyLayoutShownHook(TChooseKeyLayoutShownHook hook);
