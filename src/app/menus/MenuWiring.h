#pragma once
// Menus built from the menu resources and kept in step with the commands:
// building the main menu (with the upgrade of a customised one), wiring
// items to commands with their key texts, refreshing enabled and checked
// states before a menu shows, and the generated lists (favorites, recent
// documents, windows) that follow their placeholder items.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/graphics/MenuResources.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
class ImageList;
}

namespace platform::ui {
class Component;
class MenuItem;
class PopupMenu;
} // namespace platform::ui

// --- Building ---------------------------------------------------------------------------
// Makes live items under the parent from resource items (ANSI captions).
void BuildMenuItems(platform::ui::MenuItem* parent, const std::vector<TMenuResourceItem>& items);
// Brings a customised main menu saved by an older version up to date: the
// old install item (660) goes, then each command of the new-command table
// newer than lastRunVersion is put next to its anchor (the first item of
// that command, depth first) unless it stands there already. True when
// anything changed.
bool UpgradeMainMenuData(std::vector<TMenuResourceItem>& items, int32_t lastRunVersion);
// The items of a live menu as resource items, for writing back.
std::vector<TMenuResourceItem> MenuItemsToResource(const platform::ui::MenuItem* parent);
// A popup menu from the named resource, wired and refreshed each time it
// shows; owned by owner.
platform::ui::PopupMenu* CreatePopupFromResource(platform::ui::Component* owner, const std::string& name);

// --- Wiring and state -----------------------------------------------------------------
// Caption + Tab + the text of the command's first hot key; the caption
// alone when the command has no key.
std::string CaptionWithHotKey(const std::string& caption, int32_t command);
// Every item with a command gets the command as its click, loses any old
// key text and, with ShowHotKeys on, gets its current key (the numbered
// window items never). Keys are drawn by the menu, never bound by it: they
// reach their commands once, through the hot-key manager.
void WireMenu(platform::ui::MenuItem* root);
// Where the menus find a command's picture: the image list holding it and
// its index there (nullptr: the command has none). The toolbars install
// their own pictures, so a command looks the same in a menu as on its
// button. Returns the previous source.
using TMenuImageSource = std::function<const platform::ImageList*(int32_t command, int& index)>;
TMenuImageSource SetMenuImageSource(TMenuImageSource source);
// The commands of the menu and its submenus show their pictures beside
// their captions (on), or none (off). Wiring a menu switches them on.
void SetMenuImages(platform::ui::MenuItem* root, bool on);
// Enabled, checked, visible and changing captions of every item, before
// the menu shows. popup: the menu is a popup menu (view toggles show no
// check there).
void UpdateMenu(platform::ui::MenuItem* root, bool popup);
// When a sibling shares the item's accelerator letter, the item takes the
// first letter or digit of its caption (before any Tab) that no sibling
// uses, or none when every one is taken; "&&" stays a literal ampersand.
void AssignUniqueAccelerator(platform::ui::MenuItem& item);
// Runs the item's command; a command chosen in a popup menu runs with the
// manager's popup flag set.
void MenuItemClick(platform::ui::MenuItem& item);
// Frees the item's separators that stand first, last or after another
// separator, counting only visible items and non-marker items.
void RemoveRedundantSeparators(platform::ui::MenuItem* item);
// The tags of generated-list places and their end markers.
bool IsMenuMarkerTag(int32_t tag);

// --- Generated lists -------------------------------------------------------------------
// Each regenerates the items after every placeholder of its kind in the
// menu when its stale flag of the command manager is set, then clears it.
void RefreshFavoritesMenu(platform::ui::MenuItem* root);
void RefreshRecentMenu(platform::ui::MenuItem* root);
void RefreshWindowMenu(platform::ui::MenuItem* root);
// The folder the favorites are searched below (empty: none).
void SetFavoritesFolder(const std::string& folder);

// The word-completion options the word-list editor of Tools | Zoriz Izid
// shows above its list: their states as the dialog's controls hold them.
struct TZorizIzidControls {
    bool Enable = false;            // "Enable Zoriz Izid"
    bool Collect = false;           // "Collect words for Zoriz Izid" (the spellchecker's flag)
    bool ExcludeEncrypted = false;  // "Exclude password-protected documents"
    int32_t AddedLength = 2;        // "Suggestions must be longer ... by at least"
    bool AddedLengthValid = true;   // the number box holds a number of 1-20
    bool CollectEnabled = false, ExcludeEnabled = false, AddedLengthEnabled = false;
};
inline constexpr int32_t kZorizIzidWordLength = 63;  // the longest word the editor takes
// Fills the controls from the options and the spellchecker's collect flag.
void AddZorizIzidOptions(TZorizIzidControls& controls, bool spellcheckerCollects);
void UpdateZorizIzidStates(TZorizIzidControls& controls);
// The Enable box was clicked to `checked`: word completion needs spelling
// checked as the user types, which the user is offered to switch on;
// declined, the box stays clear. The option follows the box.
void ZorizIzidEnableClick(TZorizIzidControls& controls, bool checked);
// The OK check: false with the message to show when the number is not valid.
bool ValidateZorizIzidOptions(const TZorizIzidControls& controls, std::string& message);

// The check of a clip's new name: true, or false with the message to show.
// otherNames: the files of the clip's folder; ownName: the clip's file.
bool ValidateClipName(const std::string& name, const std::string& extension,
                      const std::vector<std::string>& otherNames, const std::string& ownName,
                      std::string& message);

// The save dialog's answer to a change of its type list: the name without
// its folder, with the extension of the format of that filter entry; the
// mouse position goes into the random pool as the user moves.
std::string SaveAsDlgTypeChange(int filterIndex, const std::string& fileName);

// The file name with its extension replaced by the one of the chosen save
// format ("rtf", "doc", ...); the name alone when it had none.
std::string ChangeFileNameExtension(const std::string& fileName, const std::string& extension);
