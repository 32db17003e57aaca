#pragma once
// The right button's popup menu of the document window: composed of the
// parts that fit the place clicked, each a popup menu resource.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/commands/CommandEditFields.h"
#include "foundation/graphics/MenuResources.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;

namespace platform::ui {
class PopupMenu;
}

// Parts of the popup, in the order they are shown.
enum TPopupPart : uint32_t {
    ppClipboard = 0x1,
    ppTextFormat = 0x2,
    ppObject = 0x4,
    ppField = 0x8,
    ppHyperlink = 0x10,
    ppToc = 0x20,
    ppNoteReference = 0x40,
    ppNote = 0x80,
    ppList = 0x100,
};

// The items of each part of the mask in bit order, a separator between two
// parts (the link and table-of-contents parts follow a field's part, or
// each other, without one: they are one place).
std::vector<TMenuResourceItem> ComposePopupItems(uint32_t parts);

// The spelling part for the word last checked at the caret: its suggestions
// first (item tags -1 - index), then the dictionary and option items, the
// same list again in "Add to AutoCorrect" and the recent languages (the
// first six, then the spellchecker's) in "Language", tagged -id. A word
// whose language has no spellchecker gets an item saying so and the
// languages; empty when that word is not flagged.
std::vector<TMenuResourceItem> ComposeSpellingItems();
// A suggestion item chosen: the word is replaced by that suggestion.
void ChooseSuggestion(int32_t index);
// An "Add to AutoCorrect" item chosen: AutoCorrect replaces the misspelt
// word by that suggestion from now on, and the spelling engines restart to
// take the pair in.
void ChooseAutoCorrectTarget(int32_t index);
// A "Language" item chosen: the word gets that language, as one undo step.
void ChooseWordLanguage(int32_t lcid);

// The field parts the spelling menu adds for the fields at its word: the
// field, link and table of contents found; the note references, or else
// the note texts (never both).
uint32_t SpellingMenuParts(const TPointerFields& lists);

// The fields the last right click's popup offers commands for, while the
// caret and selection stay where that popup left them and every one of
// them is still in the document; else those at the caret.
TPointerFields WindowPointerFields(TDoc& doc);

// The popup menu of the items as it is shown, each item running what it
// offers (the generated items by the submenu they are in).
std::unique_ptr<platform::ui::PopupMenu> BuildPopupMenu(const std::vector<TMenuResourceItem>& items);

// Shows the items as a popup menu at a screen point and runs the command
// picked. Tests replace it; returns the previous one (empty: the menu).
using TPopupShower = std::function<void(const std::vector<TMenuResourceItem>& items, platform::Point screen)>;
TPopupShower SetPopupShower(TPopupShower shower);
