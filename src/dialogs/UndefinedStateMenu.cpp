/*
 * Builds one pop-up menu shared by several fields and takes over each field's mouse-up handler, so
 * that the menu knows which field to clear.
 */
#include "dialogs/UndefinedStateMenu.h"

#include <utility>

using namespace platform::ui;


PopupMenu* MakeUndefinedStateMenu(Component* owner, std::initializer_list<Control*> fields,
                                  std::function<void(Component*)> clear) {
    auto* menu = new PopupMenu(owner);
    auto* item = new MenuItem(menu);
    item->SetCaption("Set &Undefined State");
    item->OnClick = [menu, clear = std::move(clear)](Component*) { clear(menu->PopupComponent); };
    menu->Items()->Add(item);
    for (Control* c : fields) {
        c->OnMouseUp = [menu, c](Component*, MouseButton button, ShiftState, int x, int y) {
            if (button != mbRight) return;
            // Set before the menu opens, because the item's handler reads the field from here.
            menu->PopupComponent = c;
            const auto at = c->ClientToScreen({x, y});
            menu->Popup(at.x, at.y);
        };
    }
    return menu;
}

