// The "Set Undefined State" menu of dialogs that may leave a value unset
// (a Find format, a style): a right click on one of its fields opens it,
// and its one item clears that field's value.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"


// Made on `owner`; `clear` gets the field the menu was opened on.
platform::ui::PopupMenu* MakeUndefinedStateMenu(platform::ui::Component* owner,
                                                std::initializer_list<platform::ui::Control*> fields,
                                                std::function<void(platform::ui::Component*)> clear);

