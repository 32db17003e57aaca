#pragma once
// Menus from the program's menu resources. A menu resource is a sequence of
// entries: an item is a caption length byte (0..253), the ANSI caption ("-"
// for a separator) and the command id (signed 32-bit little-endian, 0 for
// separators and submenu openers); the byte 254 opens the submenu of the
// item just read and 255 closes the current submenu level. The menu writer
// of customised menus writes the same form.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One menu item as the loader builds it; the menu window of the main form
// turns the tree into its own items.
struct TMenuResourceItem {
    std::string Caption;          // ANSI, with "&" accelerator marks
    int32_t Tag = 0;              // the command id
    bool Enabled = true;
    std::vector<TMenuResourceItem> Items;  // the submenu
    bool Checked = false;         // items made at run time only (a resource has no check marks)
};

// A menu: its items and whether owner-drawn command images are on.
struct TMenuResource {
    std::vector<TMenuResourceItem> Items;
    bool Images = true;
};

inline constexpr int32_t cmDocumentProject = 1310;
inline constexpr int32_t cmToolbars = 6030;
inline constexpr int32_t cmEmptyListPlaceholder = 1000002000;

// What the loader needs of the command manager and the menu-customisation
// dialog; all optional.
struct TMenuLoadServices {
    std::function<bool()> CustomizingMenus;                // the dialog is open
    std::function<bool(int32_t)> IsPlaceholderCommand;     // list-generating ids
    std::function<std::string(int32_t)> CommandHint;
    // The bytes of a menu resource by name ("DOCPROJECT"); empty when absent.
    // Unset: the built-in resource "menus/<name>".
    std::function<std::string_view(std::string_view)> FindMenuResource;
};
void SetMenuLoadServices(TMenuLoadServices services);

// Parses the data into the menu's items (after those it already has).
// Returns whether items that the data added under the Document Project or
// Toolbars submenus were removed (those are always built from their own
// resources).
bool LoadMenuFromData(TMenuResource& menu, const uint8_t* data, size_t size);
// Sets the images switch, then loads the named resource.
bool LoadMenuResource(TMenuResource& menu, std::string_view resourceName, bool images);
// Loads a resource into a temporary menu (images on) and moves its items,
// in order, to the front of the item's submenu.
void AppendMenuResourceItems(TMenuResourceItem& item, std::string_view resourceName);
// The writer of the same form: every item's caption is cut at its first tab
// (the key text a wired menu shows) and to 253 bytes, the longest a length
// byte below the submenu marks can give; placeholders (isPlaceholder, and the
// empty-list marker) are written as "?" and never with their generated
// items. Returns the bytes of the whole menu bar.
std::vector<uint8_t> SaveMenuToMemory(const std::vector<TMenuResourceItem>& items,
                                      const std::function<bool(int32_t)>& isPlaceholder);

// Depth first: for each item, its submenu (last item first) is searched
// before the item itself. nullptr when no item has the id.
TMenuResourceItem* FindMenuItemByTag(std::vector<TMenuResourceItem>& items, int32_t commandId);
