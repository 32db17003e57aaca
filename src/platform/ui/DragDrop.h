#pragma once
// Drag and drop between windows and programs. A control takes drops through
// the drop target it registers (told of a drag's arrival, its moves, its
// leaving and its drop), and starts a drag of data of its own with
// DoDragDrop. Data travel as the clipboard's do: formats named by MIME
// types, each with its bytes.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Controls.h"

namespace platform::ui {

// What a drop does with the data (bits; the source allows a set of them).
enum DropEffect : uint32_t { deNone = 0, deCopy = 1, deMove = 2, deLink = 4 };

struct DragInfo {
    const std::vector<ClipboardItem>* Items = nullptr;  // the formats on offer and their bytes
    platform::Point Client{};   // the pointer, client pixels of the target
    ShiftState Shift = 0;       // keys and buttons held
    uint32_t Allowed = deNone;  // what the source allows
    Control* Source = nullptr;  // our control the drag started from; nullptr: another program
};

// Each answer is the effect the drop would have (or had): one of the
// allowed ones, or deNone to refuse.
class DropTarget {
public:
    virtual ~DropTarget() = default;
    virtual uint32_t DragEnter(const DragInfo& info) = 0;
    virtual uint32_t DragOver(const DragInfo& info) = 0;
    virtual void DragLeave() = 0;
    virtual uint32_t Drop(const DragInfo& info) = 0;
};

// Registers the control's drop target (nullptr: takes no drops). The
// caller keeps the target alive while it is registered.
void SetDropTarget(Control& control, DropTarget* target);
DropTarget* GetDropTarget(const Control& control);

// Drags the items from the control until the button is released: the
// effect the drop took, deNone when nothing took it.
uint32_t DoDragDrop(Control& source, const std::vector<ClipboardItem>& items, uint32_t allowed);
// Stands in for the desktop's drag loop (tests); returns the previous one,
// an empty one restores the desktop's.
using DragLoop = std::function<uint32_t(Control& source, const std::vector<ClipboardItem>& items, uint32_t allowed)>;
DragLoop SetDragLoop(DragLoop loop);

// A drag arriving over a control as the toolkit brings it: enter, a move,
// then the drop at the client point (or a leave when `drop` is false).
// Returns the effect the control took (deNone: refused).
uint32_t SimulateDrop(Control& control, const std::vector<ClipboardItem>& items, int x, int y, ShiftState shift = 0,
                      uint32_t allowed = deCopy | deMove, Control* source = nullptr, bool drop = true);

} // namespace platform::ui
