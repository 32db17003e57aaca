// The Menus dialog and the editing of the main menu's tree.
#include "app/menus/MenuCustomize.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/CommandIds.h"
#include "app/core/Shell.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarCustomizeDlg.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"

using namespace platform::ui;

// Edits the tree of the main menu and shows it in a dialog that draws the open menus as a picture.
// TMenuEditor keeps the tree in Items and the selection in Current, a path with one index per
// level, and its operations address items by such paths. The form turns mouse, key and button
// input into editor calls, then calls Changed, which lays out the boxes that painting and hit
// testing share. Edits stay in the editor until OK writes them to the options; ExecuteMenusDialog
// then has the live menus rebuilt and wired again.
bool MenuEditorOpen = false;

namespace {

// Called with the dialog after its construction and just before it is shown modally; while empty
// it is skipped.
TMenusDialogShown g_shown;

// Captions in the menu tree are code page 1252 bytes, while the controls and the command manager
// work in UTF-8, so text is converted whenever it crosses between them.
std::string AnsiToUtf8(const std::string& text) { return platform::Utf16ToUtf8(platform::BytesToUtf16(text, 1252)); }
std::string Utf8ToAnsi(const std::string& text) { return platform::Utf16ToBytes(platform::Utf8ToUtf16(text), 1252); }

bool IsMarker(const TMenuResourceItem& item) { return item.Tag == cmEmptyListPlaceholder; }
// A separator is known by its caption alone; its Tag plays no part in the test.
bool IsSeparator(const TMenuResourceItem& item) { return item.Caption == "-"; }

// The marker is a disabled item standing for a submenu without items. It gives the selection
// something to rest on, so a path into an empty submenu still names an item.
TMenuResourceItem MarkerItem() { return {"(Empty)", cmEmptyListPlaceholder, false, {}}; }

// The menu loaded as the editor shows it: markers kept as "(Empty)",
// placeholders named by their hints.
void LoadForEditing(std::vector<TMenuResourceItem>& items, const std::vector<uint8_t>* data) {
    // The load services are shared state read by the menu loader, so they are set just for the
    // loads below and reset to empty ones afterwards. Otherwise later loads would also run as if
    // menus were being customised.
    TMenuLoadServices services;
    services.CustomizingMenus = [] { return true; };
    services.IsPlaceholderCommand = IsPlaceholderCommand;
    services.CommandHint = [](int32_t id) { return GetCommandManager().GetCommandHint(id, false, true); };
    SetMenuLoadServices(std::move(services));
    TMenuResource menu;
    if (data && !data->empty()) LoadMenuFromData(menu, data->data(), data->size());
    // Reached with items only if the stored data produced some. Missing, empty or fruitless data
    // all fall back to the built-in main menu.
    if (menu.Items.empty()) LoadMenuResource(menu, "MAIN", true);
    SetMenuLoadServices({});
    items = std::move(menu.Items);
    // Every menu of the bar holds at least the marker, so that it can be selected.
    for (TMenuResourceItem& title : items) TMenuEditor::NormalizeEmptyMarker(title.Items);
}

// The accelerator letter of a caption (upper case), or 0.
char Accelerator(const std::string& caption) {
    // The bound i + 1 < size leaves out a trailing '&', which has no letter after it. In "Save &&
    // E&xit" the doubled mark is stepped over as a pair and the result is 'X'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast matters because captions hold bytes above 127, which may be negative as char,
        // and toupper is undefined for those.
        return char(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

std::string Hint(int32_t id) { return GetCommandManager().GetCommandHint(id, false, true); }

} // namespace

// --- The editor --------------------------------------------------------------------------------

void TMenuEditor::Load(const std::vector<uint8_t>& stored) {
    // Loading replaces the whole tree, so old paths mean nothing any more: the selection and the
    // duplicate marks are dropped before the first menu is selected. Modified goes back to false,
    // which tells OKClick that there is nothing to store.
    LoadForEditing(Items, &stored);
    Current.clear();
    Modified = false;
    Duplicates.clear();
    Select({0});
}

void TMenuEditor::LoadDefault() {
    LoadForEditing(Items, nullptr);
    Current.clear();
    Modified = false;
    Duplicates.clear();
    Select({0});
}

std::vector<uint8_t> TMenuEditor::Save() const {
    // Key texts after a tab and the editor's own captions do not go in.
    return SaveMenuToMemory(Items, IsPlaceholderCommand);
}

// Walks one level down per index and returns null for an index out of range, and also for the
// empty path. The pointer goes straight into the tree, so inserting or erasing items can
// invalidate it; look the item up again after such a change.
TMenuResourceItem* TMenuEditor::Item(const TMenuPath& path) {
    std::vector<TMenuResourceItem>* level = &Items;
    TMenuResourceItem* item = nullptr;
    for (size_t index : path) {
        if (index >= level->size()) return nullptr;
        item = &(*level)[index];
        level = &item->Items;
    }
    return item;
}

// The list that holds the item of the path: the bar itself for one index, otherwise the parent's
// Items. Only the parent has to exist. The last index is not checked, which lets a path one past
// the last item serve as a place to insert.
std::vector<TMenuResourceItem>* TMenuEditor::Siblings(const TMenuPath& path) {
    if (path.empty()) return nullptr;
    if (path.size() == 1) return &Items;
    TMenuResourceItem* parent = Item(TMenuPath(path.begin(), path.end() - 1));
    return parent ? &parent->Items : nullptr;
}

// A path of one index means a title of the bar and is extended to the first item of its menu, so
// {2} becomes {2, 0}. A path that names no item leaves Current as it was, but the duplicate marks
// are cleared in either case. That is why CheckDuplicates has to run after an edit and not before
// it.
void TMenuEditor::Select(TMenuPath path) {
    Duplicates.clear();
    if (Items.empty()) {
        Current.clear();
        return;
    }
    if (path.empty()) path = {0};
    if (path.size() == 1) {
        path[0] = std::min(path[0], Items.size() - 1);
        // Guarantees that index 0 exists, so the extended path is valid even for a menu that has
        // just become empty.
        NormalizeEmptyMarker(Items[path[0]].Items);
        path.push_back(0);
    }
    if (!Item(path)) return;
    Current = std::move(path);
}

bool TMenuEditor::CanAdd() {
    const auto* siblings = Siblings(Current);
    return siblings && siblings->size() < kMaxSubmenuItems;
}

// Limits the nesting. With a path of 6 indices selected, the new header also has 6 and its items
// have 7; from one of those items no further submenu can be made.
bool TMenuEditor::CanNewSubmenu() { return CanAdd() && Current.size() <= 6; }

bool TMenuEditor::CanRename() {
    const TMenuResourceItem* item = Item(Current);
    // Separators and markers are recognised by what they hold, so a new caption would break them
    // or mean nothing, and placeholder commands do not carry a caption of their own here.
    return item && !IsSeparator(*item) && !IsMarker(*item) && !IsPlaceholderCommand(item->Tag);
}

bool TMenuEditor::CanDelete() {
    const TMenuResourceItem* item = Item(Current);
    return item && !IsMarker(*item);
}

bool TMenuEditor::CanMoveUp() { return Current.size() >= 2 && Current.back() > 0; }

bool TMenuEditor::CanMoveDown() {
    const auto* siblings = Siblings(Current);
    return siblings && Current.size() >= 2 && Current.back() + 1 < siblings->size();
}

// Inserts below the selected item. If the marker of an empty submenu is selected, the place is 1,
// and InsertCommand brings it back to 0 when the marker goes.
void TMenuEditor::AddCommand(int32_t id) {
    if (Current.empty() || !CanAdd()) return;
    TMenuPath at = Current;
    at.back() += 1;
    InsertCommand(id, at);
}

// The last index of the place is where the new item goes, and one beyond the end is clamped to an
// append. A place on the bar itself is refused, since its path has a single index, and so is a
// submenu that already holds kMaxSubmenuItems. False means the tree is unchanged.
bool TMenuEditor::InsertCommand(int32_t id, const TMenuPath& place) {
    if (place.size() < 2) return false;
    auto* siblings = Siblings(place);
    if (!siblings || siblings->size() >= kMaxSubmenuItems) return false;
    TMenuResourceItem item;
    if (id == ToolbarSeparatorId) {
        item.Caption = "-";
    } else {
        item.Tag = id;
        item.Caption = Utf8ToAnsi(CaptionWithHotKey(GetCommandManager().GetMenuCaption(id, true), id));
    }
    const size_t at = std::min(place.back(), siblings->size());
    siblings->insert(siblings->begin() + std::ptrdiff_t(at), std::move(item));
    // The marker goes once the submenu has something else.
    const bool markerBefore = at > 0 && IsMarker((*siblings)[at - 1]);
    // With two or more entries the marker is removed, which shifts what follows it by one.
    // Inserting at 1 after a lone marker therefore ends at 0, while inserting at 0 before the
    // marker needs no correction. The position has to be settled before the accelerator and the
    // selection use it.
    NormalizeEmptyMarker(*siblings);
    TMenuPath path = place;
    path.back() = markerBefore ? at - 1 : at;
    AssignUniqueAccelerator(*siblings, path.back());
    Modified = true;
    Select(path);
    return true;
}

void TMenuEditor::Delete() {
    auto* siblings = Siblings(Current);
    if (!siblings || !CanDelete()) return;
    // The selection stays at the same position, which then holds the item that followed, or moves
    // to the new last one. Deleting index 4 of five items selects index 3.
    const size_t at = Current.back();
    siblings->erase(siblings->begin() + std::ptrdiff_t(at));
    TMenuPath path = Current;
    if (Current.size() == 1) {
        // A menu of the bar went: the next one (or the last) is selected.
        if (Items.empty()) {
            Current.clear();
            Modified = true;
            return;
        }
        path = {std::min(at, Items.size() - 1)};
    } else {
        // Normalising comes first: it puts a marker into a submenu that has just lost its last
        // item, so size() - 1 below cannot wrap around.
        NormalizeEmptyMarker(*siblings);
        path.back() = std::min(at, siblings->size() - 1);
    }
    Modified = true;
    Select(path);
}

// Swaps the item with its neighbour within the same submenu and lets the selection follow it. The
// CanMove checks keep both indices in range; at either end nothing happens.
void TMenuEditor::Move(int delta) {
    auto* siblings = Siblings(Current);
    if (!siblings || (delta < 0 ? !CanMoveUp() : !CanMoveDown())) return;
    const size_t from = Current.back();
    const size_t to = delta < 0 ? from - 1 : from + 1;
    std::swap((*siblings)[from], (*siblings)[to]);
    TMenuPath path = Current;
    path.back() = to;
    Modified = true;
    Select(path);
}

// Returns the message to show, or an empty string for a usable caption. The length is taken after
// conversion to 1252, as that is the stored form: an "é" is two bytes in UTF-8 but counts as one
// here.
std::string TMenuEditor::CaptionProblem(const std::string& utf8Caption) {
    if (utf8Caption.empty()) return "Please specify a nonempty menu item caption.";
    // The length byte of the stored form leaves room for 253 bytes.
    if (Utf8ToAnsi(utf8Caption).size() > kMaxMenuCaptionBytes)
        return "A menu item caption can be at most " + std::to_string(kMaxMenuCaptionBytes) + " characters long.";
    return {};
}

std::string TMenuEditor::Rename(const std::string& utf8Caption) {
    TMenuResourceItem* item = Item(Current);
    if (!item || !CanRename()) return {};
    if (std::string problem = CaptionProblem(utf8Caption); !problem.empty()) return problem;
    // The tab and the key text after it survive the renaming, so "Open\tCtrl+O" renamed to "Load"
    // becomes "Load\tCtrl+O". An empty result means either success or that the selected item
    // cannot be renamed.
    const size_t tab = item->Caption.find('\t');
    item->Caption = Utf8ToAnsi(utf8Caption) + (tab == std::string::npos ? std::string() : item->Caption.substr(tab));
    AssignUniqueAccelerator(*Siblings(Current), Current.back());
    Modified = true;
    return {};
}

std::string TMenuEditor::NewSubmenu(const std::string& utf8Caption) {
    auto* siblings = Siblings(Current);
    if (!siblings || !CanNewSubmenu()) return {};
    if (std::string problem = CaptionProblem(utf8Caption); !problem.empty()) return problem;
    TMenuResourceItem item;
    item.Caption = Utf8ToAnsi(utf8Caption);
    // The new submenu gets its marker before it is inserted, so that the path ending in 0 selected
    // below names an existing item. The user can then add commands into it directly.
    NormalizeEmptyMarker(item.Items);
    const size_t at = Current.back() + 1;
    siblings->insert(siblings->begin() + std::ptrdiff_t(at), std::move(item));
    // Reading at - 1 is always valid, since the place is one after the selected item and so at
    // least 1.
    const bool markerBefore = IsMarker((*siblings)[at - 1]);
    NormalizeEmptyMarker(*siblings);
    TMenuPath path = Current;
    path.back() = markerBefore ? at - 1 : at;
    AssignUniqueAccelerator(*siblings, path.back());
    path.push_back(0);
    Modified = true;
    Select(path);
    return {};
}

// Decides whether a drag may end at the target and gives the place as a parent path and an index.
// Both are counted with the dragged item still in the tree; MoveItem corrects them once it has
// been taken out.
bool TMenuEditor::DropPlace(const TMenuPath& dragged, const TMenuPath& target, bool below, TMenuPath& parent,
                            size_t& index) {
    if (dragged.size() < 2 || target.size() < 2 || !Item(dragged) || !Item(target)) return false;
    // Not onto itself nor into its own submenus.
    if (target.size() >= dragged.size() && std::equal(dragged.begin(), dragged.end(), target.begin())) return false;
    parent.assign(target.begin(), target.end() - 1);
    index = target.back() + (below ? 1 : 0);
    const bool sameSubmenu = parent.size() == dragged.size() - 1 &&
                             std::equal(parent.begin(), parent.end(), dragged.begin());
    // Both gaps next to the item leave it where it is: for an item at index 2 these are the
    // insertion indices 2 and 3.
    if (sameSubmenu && (index == dragged.back() || index == dragged.back() + 1)) return false;
    const auto* siblings = Siblings(target);
    // A move within one submenu does not make it longer, so a full submenu still accepts it.
    return siblings && (sameSubmenu || siblings->size() < kMaxSubmenuItems);
}

// Expects a place that DropPlace has accepted. The item is taken out first, so the parent path and
// the index, both counted before that, are adjusted before the item goes in again.
void TMenuEditor::MoveItem(const TMenuPath& dragged, const TMenuPath& parent, size_t index) {
    auto* from = Siblings(dragged);
    TMenuResourceItem* header = Item(parent);
    if (!from || !header) return;
    TMenuResourceItem moved = std::move((*from)[dragged.back()]);
    from->erase(from->begin() + std::ptrdiff_t(dragged.back()));
    // The header's path may shift when the item left a submenu before it.
    TMenuPath to = parent;
    const TMenuPath fromParent(dragged.begin(), dragged.end() - 1);
    // The parent path changes only if it runs through the list the item left, at a later index.
    // Moving {1, 0} into the submenu of {1, 3} finds that submenu at {1, 2} after the removal.
    if (to.size() >= dragged.size() && std::equal(fromParent.begin(), fromParent.end(), to.begin()) &&
        to[dragged.size() - 1] > dragged.back())
        --to[dragged.size() - 1];
    const bool sameSubmenu = to == fromParent;
    // In the same list everything behind the removed item has moved up by one: item 1 dropped
    // below item 3 comes with index 4 and is inserted at 3.
    if (sameSubmenu && index > dragged.back()) --index;
    NormalizeEmptyMarker(*from);
    // The earlier pointer may no longer point to the header, because the erase moved items, so it
    // is looked up by the corrected path.
    header = Item(to);
    if (!header) return;
    std::vector<TMenuResourceItem>& into = header->Items;
    index = std::min(index, into.size());
    into.insert(into.begin() + std::ptrdiff_t(index), std::move(moved));
    // Dropping below a lone marker gives index 1. Once the marker has been removed the item is at
    // 0, and the accelerator and the selection must use that.
    const bool markerBefore = index > 0 && IsMarker(into[index - 1]);
    NormalizeEmptyMarker(into);
    if (markerBefore) --index;
    AssignUniqueAccelerator(into, index);
    TMenuPath selected = to;
    selected.push_back(index);
    Modified = true;
    Select(selected);
}

// Looks for commands that occur more than once in the submenu of the selection, fills Duplicates
// with their paths for painting, and returns a message or an empty string. Separators, markers,
// submenu headers and items without a command are left out.
std::string TMenuEditor::CheckDuplicates() {
    Duplicates.clear();
    auto* siblings = Siblings(Current);
    if (!siblings) return {};
    std::vector<int32_t> named;
    for (size_t i = 0; i < siblings->size(); ++i) {
        const TMenuResourceItem& a = (*siblings)[i];
        if (!a.Items.empty() || IsSeparator(a) || IsMarker(a) || a.Tag == 0) continue;
        // Zero can mean "none found", as j starts at 1 or higher. For copies at 0, 2 and 5, item 0
        // is paired with 5 and then 2 with 5, so every copy is marked while the command is named
        // only once in the message.
        size_t last = 0;
        for (size_t j = i + 1; j < siblings->size(); ++j)
            if ((*siblings)[j].Tag == a.Tag && (*siblings)[j].Items.empty()) last = j;
        if (!last) continue;
        TMenuPath p = Current;
        p.back() = i;
        Duplicates.push_back(p);
        p.back() = last;
        Duplicates.push_back(p);
        if (std::find(named.begin(), named.end(), a.Tag) == named.end()) named.push_back(a.Tag);
    }
    if (named.empty()) return {};
    std::string list;
    for (int32_t id : named) list += "\r" + Hint(id);
    return "The current menu contains the following duplicate command(s):\r" + list +
           "\r\rYou might wish to remove duplicate entries.";
}

void TMenuEditor::Key(uint16_t vk) {
    auto* siblings = Siblings(Current);
    if (!siblings || Current.size() < 2) return;
    TMenuPath path = Current;
    const size_t n = siblings->size();
    switch (vk) {
    case VK_HOME: case VK_PRIOR: path.back() = 0; break;
    case VK_END: case VK_NEXT: path.back() = n - 1; break;
    case VK_UP:
        if (n < 2) return;
        // Adding n before subtracting 1 keeps the unsigned index from going below zero: with three
        // items, 0 goes to (0 + 3 - 1) % 3 = 2.
        path.back() = (path.back() + n - 1) % n;
        break;
    case VK_DOWN:
        if (n < 2) return;
        path.back() = (path.back() + 1) % n;
        break;
    case VK_RIGHT:
        // Right opens the submenu of the selected item, or goes to the next menu of the bar if
        // there is none to open. The path of one index then relies on Select to extend it to that
        // menu's first item. The sub-items of a placeholder command are not entered.
        if (const TMenuResourceItem* item = Item(Current); item && !item->Items.empty() && !IsPlaceholderCommand(item->Tag)) {
            path.push_back(0);
        } else {
            path = {(Current[0] + 1) % Items.size()};
        }
        break;
    case VK_LEFT:
        // Deeper than a menu of the bar, Left goes back to the header of the submenu; directly in
        // such a menu it goes to the previous title, wrapping at the first.
        if (Current.size() > 2) path.pop_back();
        else path = {(Current[0] + Items.size() - 1) % Items.size()};
        break;
    default:
        Duplicates.clear();
        return;
    }
    Select(path);
}

// Keeps the rule that a submenu shows the marker only while it has nothing else. It must run after
// each insertion or removal, and since it may erase an entry, indices behind a marker are stale
// afterwards.
void TMenuEditor::NormalizeEmptyMarker(std::vector<TMenuResourceItem>& submenu) {
    if (submenu.empty()) {
        submenu.push_back(MarkerItem());
        return;
    }
    if (submenu.size() >= 2)
        submenu.erase(std::remove_if(submenu.begin(), submenu.end(), IsMarker), submenu.end());
}

// Changes the caption only if its letter is already used by a sibling; a caption without a letter,
// or with a free one, stays as it is. With F taken, "&Find" becomes "F&ind". If no character is
// free, the caption ends up without a mark.
void TMenuEditor::AssignUniqueAccelerator(std::vector<TMenuResourceItem>& siblings, size_t index) {
    if (index >= siblings.size()) return;
    std::string& caption = siblings[index].Caption;
    const char letter = Accelerator(caption);
    std::string used;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (i != index)
            if (const char c = Accelerator(siblings[i].Caption)) used += c;
    if (!letter || used.find(letter) == std::string::npos) return;
    // Single marks go ("&&" stays a literal ampersand).
    std::string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                plain += "&&";
                ++i;
            }
            continue;
        }
        plain += caption[i];
    }
    // The search stops at the tab, so no letter of the key text is ever marked. Without a tab,
    // find gives npos and min picks the length.
    const size_t end = std::min(plain.find('\t'), plain.size());
    for (size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(plain[i]);
        if (c == '&') {
            ++i;
            continue;
        }
        if (!std::isalnum(c) || used.find(char(std::toupper(c))) != std::string::npos) continue;
        plain.insert(i, 1, '&');
        break;
    }
    caption = plain;
}

// --- The dialog --------------------------------------------------------------------------------

namespace {

constexpr int kPictureWidth = 440, kPictureHeight = 390;
// Pointer shapes (platform cursor ids) while an item or command is dragged:
// where a release drops it, where a release does nothing, and off the
// picture, where a release removes the dragged item.
constexpr int32_t kCursorArrow = 1, kCursorNoDrop = 7, kCursorDrag = 8, kCursorDragRemove = 44;
// The order is part of the logic: CmdCmbBxChange turns the position into a category bit, and
// position 8, the last, stands for all of them.
const char* const kMenuCategories[] = {"File",  "Edit",          "View",        "Insert",      "Format",
                                       "Tools", "Window and Help", "Special Menu Commands", "All Commands"};

Button* MakeButton(Form* form, const std::string& text, int x, int y, int w, int h = 23) {
    auto* b = new Button(form);
    b->SetParent(form);
    b->SetText(text);
    b->SetBounds(x, y, w, h);
    return b;
}

std::string ShownCaption(const TMenuResourceItem& item) {
    std::string caption = AnsiToUtf8(item.Caption);
    // Items show their key as the wired menu does, when the option is on.
    if (Options.Internal.ShowHotKeys && item.Tag != 0 && item.Items.empty() && caption.find('\t') == std::string::npos)
        caption = CaptionWithHotKey(caption, item.Tag);
    std::string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        if (caption[i] == '&') ++i;
        shown += caption[i];
    }
    // The tab becomes spaces here because both LayoutMenu, which measures, and the painting take
    // their text from this function. The boxes then fit exactly what is drawn.
    if (const size_t tab = shown.find('\t'); tab != std::string::npos) shown.replace(tab, 1, "    ");
    return shown;
}

} // namespace

TCustomizeMenuFrm::TCustomizeMenuFrm(Component* owner) : TFormEx(owner) {
    Name = "CustomizeMenuFrm";
    SetText("Menus");
    SetPosition(poScreenCenter);
    SetHelpContext(21800);
    PaintBx = new PaintBox(this);
    PaintBx->SetParent(this);
    PaintBx->SetBounds(8, 8, kPictureWidth, kPictureHeight);
    const int x = 456;
    AddBtn = MakeButton(this, "<<", x, 8, 40);
    DelBtn = MakeButton(this, ">>", x, 36, 40);
    UpBtn = MakeButton(this, "Up", x + 46, 8, 40);
    DownBtn = MakeButton(this, "Down", x + 46, 36, 40);
    auto* label = new Label(this);
    label->SetParent(this);
    label->SetText("Available &commands:");
    label->SetBounds(x, 68, 160, 15);
    CmdCmbBx = new ComboBox(this, csDropDownList);
    CmdCmbBx->SetParent(this);
    CmdCmbBx->SetBounds(x, 84, 160, 21);
    CmdLstBx = new ListBox(this, lbOwnerDrawFixed);
    CmdLstBx->SetParent(this);
    CmdLstBx->SetBounds(x, 110, 160, 170);
    CmdLstBx->SetItemHeight(24);
    CmdLstBx->OnMouseDown = [this](Component*, MouseButton button, ShiftState, int mx, int my) {
        if (button == mbLeft) CommandMouseDown(mx, my);
    };
    CmdLstBx->OnMouseMove = [this](Component*, ShiftState, int mx, int my) { CommandMouseMove(mx, my); };
    CmdLstBx->OnMouseUp = [this](Component*, MouseButton button, ShiftState, int mx, int my) {
        if (button == mbLeft) CommandMouseUp(mx, my);
    };
    CmdLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                  uint8_t state) { DrawCommandListItem(*CmdLstBx, index, dc, rect, (state & odSelected) != 0); };
    RenBtn = MakeButton(this, "Re&name...", x, 286, 160);
    NewSubMenuBtn = MakeButton(this, "New &Submenu...", x, 312, 160);
    RestoreBtn = MakeButton(this, "&Restore Default", x, 338, 160);
    ShowHotKeyChkBx = new CheckBox(this);
    ShowHotKeyChkBx->SetParent(this);
    ShowHotKeyChkBx->SetText("Display command &hot keys in menus");
    ShowHotKeyChkBx->SetBounds(8, 404, 300, 19);
    // Unlike Cancel, this button gets no modal result, because OKClick has to store the edited
    // menu before it closes the dialog.
    OKBtn = MakeButton(this, "OK", 456, 402, 78);
    OKBtn->SetDefault(true);
    CancelBtn = MakeButton(this, "Cancel", 540, 402, 78);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(kModalCancel);
    SetClientSize(625, 430);

    for (const char* c : kMenuCategories) CmdCmbBx->AddItem(c);
    CmdCmbBx->SetItemIndex(0);
    CmdCmbBx->OnChange = [this](Component*) { CmdCmbBxChange(); };
    AddBtn->OnClick = [this](Component*) { AddClick(); };
    DelBtn->OnClick = [this](Component*) { DelClick(); };
    UpBtn->OnClick = [this](Component*) {
        Editor.Move(-1);
        Changed();
    };
    DownBtn->OnClick = [this](Component*) {
        Editor.Move(1);
        Changed();
    };
    RenBtn->OnClick = [this](Component*) { RenameClick(); };
    NewSubMenuBtn->OnClick = [this](Component*) { NewSubmenuClick(); };
    RestoreBtn->OnClick = [this](Component*) { RestoreClick(); };
    OKBtn->OnClick = [this](Component*) { OKClick(); };
    ShowHotKeyChkBx->OnClick = [this](Component*) {
        // Until the constructor has finished, setting the box to the stored option must not count
        // as a click, which would write the option and reload the menu.
        if (!initialised_) return;
        // The option acts at once; edits not confirmed yet are dropped.
        Options.Internal.ShowHotKeys = ShowHotKeyChkBx->Checked();
        Editor.Load(Options.Internal.MainMenuData);
        Changed();
    };
    // Paints from Boxes and the editor's state without changing either, so the layout must be
    // brought up to date first. A box whose path no longer names an item is skipped.
    PaintBx->OnPaint = [this](Control*, platform::DeviceContext& dc) {
        dc.SelectFont(MakeFontHandle(PaintBx->Font()));
        dc.FillRect({0, 0, PaintBx->Width(), PaintBx->Height()},
                    platform::SolidBrush(platform::SystemColor(platform::kColorBtnShadow)));
        dc.SetBkMode(platform::BkMode::Transparent);
        for (const TBox& b : Boxes) {
            const TMenuResourceItem* item = Editor.Item(b.Path);
            if (!item) continue;
            // True for the selected item and for every header that leads to it: with Current {1,
            // 2, 0} the boxes {1}, {1, 2} and {1, 2, 0} are highlighted. The duplicate colour
            // takes precedence over this one.
            const bool onPath = b.Path.size() <= Editor.Current.size() &&
                                std::equal(b.Path.begin(), b.Path.end(), Editor.Current.begin());
            const bool duplicate = std::find(Editor.Duplicates.begin(), Editor.Duplicates.end(), b.Path) !=
                                   Editor.Duplicates.end();
            const int32_t back = duplicate ? platform::kColorWindowText
                                 : onPath  ? platform::kColorHighlight
                                           : platform::kColorMenu;
            dc.FillRect(b.Box, platform::SolidBrush(platform::SystemColor(back)));
            dc.SetTextColor(platform::SystemColor(onPath || duplicate ? platform::kColorHighlightText
                                                                      : platform::kColorMenuText));
            if (IsSeparator(*item)) {
                const int y = (b.Box.top + b.Box.bottom) / 2;
                dc.FillRect({b.Box.left + 2, y, b.Box.right - 2, y + 1},
                            platform::SolidBrush(platform::SystemColor(platform::kColorBtnShadow)));
            } else {
                const std::string text = ShownCaption(*item);
                dc.TextOutW(b.Box.left + 5, b.Box.top + 2, platform::Utf8ToUtf16(text));
            }
            if (b.Path.size() > 1 && !item->Items.empty()) {
                // A right-pointing triangle 7 pixels high.
                const int mid = (b.Box.top + b.Box.bottom) / 2;
                const platform::Brush ink = platform::SolidBrush(dc.TextColor());
                // Draws four columns, each one pixel wide and shorter than the one before: column
                // 0 runs from mid - 3 up to mid + 4 and is 7 pixels high, column 3 is a single
                // pixel.
                for (int k = 0; k < 4; ++k)
                    dc.FillRect({b.Box.right - 14 + k, mid - 3 + k, b.Box.right - 13 + k, mid + 4 - k}, ink);
            }
        }
        if (!DropMark.empty()) {
            // The insertion mark: a 2-pixel line across the submenu with end
            // bars, at the top of the item the drop goes before (or the
            // bottom of the last item).
            auto boxOf = [this](const TMenuPath& path) -> const platform::Rect* {
                for (const TBox& b : Boxes)
                    if (b.Path == path) return &b.Box;
                return nullptr;
            };
            const platform::Rect* at = boxOf(DropMark);
            int y = at ? at->top : 0;
            // A mark behind the last item has no box of its own. In a submenu of three, index 3
            // uses the bottom edge of the box with index 2.
            if (!at && DropMark.back() > 0) {
                TMenuPath last = DropMark;
                last.back() -= 1;
                at = boxOf(last);
                if (at) y = at->bottom;
            }
            if (at) {
                const platform::Brush ink = platform::SolidBrush(platform::SystemColor(platform::kColorWindowText));
                dc.FillRect({at->left, y - 1, at->right, y + 1}, ink);
                dc.FillRect({at->left, y - 3, at->left + 2, y + 3}, ink);
                dc.FillRect({at->right - 2, y - 3, at->right, y + 3}, ink);
            }
        }
    };
    PaintBx->OnMouseDown = [this](Component*, MouseButton button, ShiftState shift, int mx, int my) {
        if (button == mbRight && dragging_) {
            CancelPictureDrag();  // a right press cancels the drag
            return;
        }
        if (button != mbLeft || (shift & (ssShift | ssCtrl | ssAlt))) return;
        const TMenuPath path = ItemAt({mx, my});
        if (path.empty()) return;
        Editor.Select(path);
        Changed();
        // Items below the bar can be dragged elsewhere, or off the picture to remove them.
        const TMenuResourceItem* item = Editor.Item(path);
        // The press only remembers what could be dragged; an empty path means nothing. Titles of
        // the bar and markers are therefore selected by a click but never dragged.
        dragPath_ = path.size() > 1 && item && !IsMarker(*item) ? path : TMenuPath{};
        dragFrom_ = {mx, my};
        dragging_ = false;
    };
    PaintBx->OnMouseMove = [this](Component*, ShiftState shift, int mx, int my) {
        if (dragPath_.empty() || !(shift & ssLeft)) return;
        // The pointer has to travel more than 4 pixels, so a slightly shaky click does not move an
        // item. Once begun, the drag goes on even if the pointer returns to where it started.
        if (std::abs(mx - dragFrom_.x) > 4 || std::abs(my - dragFrom_.y) > 4) dragging_ = true;
        if (!dragging_) return;
        TMenuPath parent;
        size_t index = 0;
        const TPictureDrop drop = PictureDropAt({mx, my}, parent, index);
        SetControlCursor(*PaintBx, drop == pdMove ? kCursorDrag : drop == pdRemove ? kCursorDragRemove : kCursorNoDrop);
        if (drop == pdMove) parent.push_back(index);
        else parent.clear();
        ShowDropMark(std::move(parent));
    };
    PaintBx->OnMouseUp = [this](Component*, MouseButton button, ShiftState, int mx, int my) {
        if (button != mbLeft) return;
        const TMenuPath dragged = dragPath_;
        const bool dragging = dragging_;
        TMenuPath parent;
        size_t index = 0;
        // The drop is worked out before CancelPictureDrag, which clears the dragged path that
        // PictureDropAt reads. For the same reason the path and the flag are copied above.
        const TPictureDrop drop = dragging ? PictureDropAt({mx, my}, parent, index) : pdNone;
        CancelPictureDrag();
        if (!dragging || dragged.empty() || drop == pdNone) return;
        if (drop == pdRemove) {
            // Dropped off the picture: the item goes, as with ">>".
            Editor.Select(dragged);
            Editor.Delete();
            Changed();
            return;
        }
        Editor.MoveItem(dragged, parent, index);
        const std::string duplicates = Editor.CheckDuplicates();
        Changed();
        if (!duplicates.empty()) ShowMessageBox(duplicates, mkInformation, mbOK);
    };
    PaintBx->OnDblClick = [this](Component*) {
        if (Editor.Current.size() > 1 && Editor.CanRename()) RenameClick();
    };
    KeyPreview = true;
    OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
        if (key == VK_ESCAPE && (dragging_ || commandDragging_)) {
            // Esc ends a drag where it is, changing nothing; the dialog stays.
            CancelPictureDrag();
            CancelCommandDrag();
            key = 0;
            return;
        }
        // The lists and buttons keep their keys; the picture takes the arrows.
        if (CmdLstBx->Focused() || CmdCmbBx->Focused()) return;
        if (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END ||
            key == VK_PRIOR || key == VK_NEXT) {
            Editor.Key(key);
            Changed();
            key = 0;
        }
    };

    // The tree must be loaded before the layout, which reads both the items and the selection, and
    // the buttons depend on the selection as well.
    Editor.Load(Options.Internal.MainMenuData);
    ShowHotKeyChkBx->SetChecked(Options.Internal.ShowHotKeys);
    CmdCmbBxChange();
    LayoutMenu();
    UpdateButtons();
    initialised_ = true;
}

// Tells what a release at this point of the picture would do. Off the picture removes the item, an
// empty area or a refused place does nothing, and over an item the lower half of its box means
// below and the upper half above.
TCustomizeMenuFrm::TPictureDrop TCustomizeMenuFrm::PictureDropAt(platform::Point p, TMenuPath& parent,
                                                                  size_t& index) {
    if (dragPath_.empty()) return pdNone;
    if (p.x < 0 || p.y < 0 || p.x >= PaintBx->Width() || p.y >= PaintBx->Height()) return pdRemove;
    const TMenuPath target = ItemAt(p);
    if (target.empty()) return pdNone;
    const auto box = std::find_if(Boxes.begin(), Boxes.end(), [&](const TBox& b) { return b.Path == target; });
    const bool below = box != Boxes.end() && p.y > (box->Box.top + box->Box.bottom) / 2;
    return Editor.DropPlace(dragPath_, target, below, parent, index) ? pdMove : pdNone;
}

void TCustomizeMenuFrm::ShowDropMark(TMenuPath mark) {
    if (mark == DropMark) return;
    DropMark = std::move(mark);
    PaintBx->Invalidate();
}

// Also runs at the end of a plain click, when only the remembered path has to go. The cursor and
// the insertion mark are reset only if a drag had really begun.
void TCustomizeMenuFrm::CancelPictureDrag() {
    const bool dragged = std::exchange(dragging_, false);
    dragPath_.clear();
    if (!dragged) return;
    SetControlCursor(*PaintBx, kCursorArrow);
    ShowDropMark({});
}

void TCustomizeMenuFrm::CancelCommandDrag() {
    const bool dragged = std::exchange(commandDragging_, false);
    commandDrag_ = -1;
    if (!dragged) return;
    SetControlCursor(*CmdLstBx, kCursorArrow);
    ShowDropMark({});
}

// During a command drag the positions come relative to the list. With the picture at (8, 8) and
// the list at (456, 110), borders aside, the list point (-200, 20) is (256, 130) in the dialog and
// (248, 122) in the picture.
platform::Point TCustomizeMenuFrm::PictureOf(int listX, int listY) const {
    // The picture sits in the dialog itself: through the dialog's client pixels.
    const platform::Point form = ScreenToClient(CmdLstBx->ClientToScreen({listX, listY}));
    return {form.x - PaintBx->Left(), form.y - PaintBx->Top()};
}

// Gives the path at which the command would be inserted, or an empty path if it cannot go there.
// The lower half of an item gives the index after it, which may be one past the last item;
// InsertCommand and the mark both accept that.
TMenuPath TCustomizeMenuFrm::CommandDropPlace(platform::Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= PaintBx->Width() || p.y >= PaintBx->Height()) return {};
    TMenuPath target = ItemAt(p);
    if (target.size() < 2) return {};  // nothing there, or a title of the bar
    const auto box = std::find_if(Boxes.begin(), Boxes.end(), [&](const TBox& b) { return b.Path == target; });
    if (box != Boxes.end() && p.y > (box->Box.top + box->Box.bottom) / 2) target.back() += 1;
    return target;
}

// Remembers the row under the pointer; a negative row means none, and the move handler then does
// nothing.
void TCustomizeMenuFrm::CommandMouseDown(int x, int y) {
    commandDrag_ = CmdLstBx->ItemAtPos({x, y});
    commandDragging_ = false;
    commandFrom_ = {x, y};
}

void TCustomizeMenuFrm::CommandMouseMove(int x, int y) {
    if (commandDrag_ < 0) return;
    if (!commandDragging_ && std::abs(x - commandFrom_.x) <= 4 && std::abs(y - commandFrom_.y) <= 4) return;
    commandDragging_ = true;
    TMenuPath mark = CommandDropPlace(PictureOf(x, y));
    if (!mark.empty()) {
        const TMenuResourceItem* header = Editor.Item(TMenuPath(mark.begin(), mark.end() - 1));
        // Applies the same limit as InsertCommand, so a full submenu shows the no-drop cursor
        // before the button is released.
        if (!header || header->Items.size() >= kMaxSubmenuItems) mark.clear();
    }
    SetControlCursor(*CmdLstBx, mark.empty() ? kCursorNoDrop : kCursorDrag);
    ShowDropMark(std::move(mark));
}

void TCustomizeMenuFrm::CommandMouseUp(int x, int y) {
    const int row = commandDrag_;
    const bool dragged = commandDragging_;
    // The row and the flag are copied first because this call resets both. It also takes away the
    // cursor and the mark before a message box can appear.
    CancelCommandDrag();
    if (!dragged || row < 0 || row >= CmdLstBx->ItemCount()) return;
    const TMenuPath place = CommandDropPlace(PictureOf(x, y));
    if (place.empty() || !Editor.InsertCommand(int32_t(CmdLstBx->ItemObject(row)), place)) {
        PaintBx->Invalidate();
        return;
    }
    const std::string duplicates = Editor.CheckDuplicates();
    Changed();
    if (!duplicates.empty()) ShowMessageBox(duplicates, mkInformation, mbOK);
}

void TCustomizeMenuFrm::CmdCmbBxChange() {
    CmdLstBx->ClearItems();
    const int category = std::max(0, CmdCmbBx->ItemIndex());
    std::vector<std::pair<std::string, int32_t>> commands;
    // Position 3, for example, asks for bit 0x008, while All Commands asks for all nine bits at
    // once.
    GetCommandManager().FillCommandsByCategory(commands, category == 8 ? uint16_t(0x1FF) : uint16_t(1u << category));
    std::erase_if(commands, [](const auto& c) { return c.second == 6263 || c.second > 199999; });
    // Only the full list is sorted, by name and then by id; a single category keeps the order in
    // which the command manager gives it.
    if (category == 8) std::sort(commands.begin(), commands.end());
    // The separator is always the first row, so there is a row to select even if a category yields
    // no commands.
    CmdLstBx->AddItem("Separator", ToolbarSeparatorId);
    for (const auto& c : commands) CmdLstBx->AddItem(c.first, c.second);
    CmdLstBx->SetItemIndex(0);
}

// Rebuilds all boxes from the tree and the selection: first the bar, then one submenu for each
// index of Current except the last. With {1, 2, 0} these are the menu of title 1 and the submenu
// of its item 2.
void TCustomizeMenuFrm::LayoutMenu() {
    Boxes.clear();
    platform::DeviceContext dc;
    dc.SelectFont(MakeFontHandle(PaintBx->Font()));
    auto measure = [&](const TMenuResourceItem& item) {
        if (IsSeparator(item)) return platform::Size{20, 8};
        return dc.TextExtentW(platform::Utf8ToUtf16(ShownCaption(item)));
    };
    // The bar across the top, each open submenu below or beside its item.
    int left = 5;
    for (size_t i = 0; i < Editor.Items.size(); ++i) {
        const platform::Size s = measure(Editor.Items[i]);
        Boxes.push_back({{i}, {left, 5, left + s.cx + 12, 5 + s.cy + 4}});
        left += s.cx + 12;
    }
    TMenuPath path;
    for (size_t depth = 0; depth + 1 < Editor.Current.size(); ++depth) {
        path.push_back(Editor.Current[depth]);
        const TMenuResourceItem* parent = Editor.Item(path);
        if (!parent) break;
        const auto it = std::find_if(Boxes.begin(), Boxes.end(), [&](const TBox& b) { return b.Path == path; });
        if (it == Boxes.end()) break;
        // A copy, not a reference: the push_back calls below may reallocate Boxes and would leave
        // a reference or the iterator dangling.
        const platform::Rect anchor = it->Box;
        int x = depth == 0 ? anchor.left + 2 : anchor.right + 4;
        int y = depth == 0 ? anchor.bottom + 2 : anchor.top;
        int width = 0;
        const size_t first = Boxes.size();
        for (size_t k = 0; k < parent->Items.size(); ++k) {
            const platform::Size s = measure(parent->Items[k]);
            const int h = std::max<int>(s.cy + 4, 10);
            TMenuPath child = path;
            child.push_back(k);
            Boxes.push_back({child, {x, y, x + s.cx + 24, y + h}});
            width = std::max<int>(width, s.cx + 24);
            y += h;
        }
        // The widest item sets the width for the whole submenu. This has to be done before the
        // next level, which is placed beside the right edge of its header.
        for (size_t k = first; k < Boxes.size(); ++k) Boxes[k].Box.right = Boxes[k].Box.left + width;
    }
    PaintBx->Invalidate();
}

TMenuPath TCustomizeMenuFrm::ItemAt(platform::Point p) const {
    // Searches backwards because deeper submenus are added and painted later. Where boxes overlap,
    // the one the user sees on top is the one found.
    for (auto it = Boxes.rbegin(); it != Boxes.rend(); ++it)
        if (p.x >= it->Box.left && p.x < it->Box.right && p.y >= it->Box.top && p.y < it->Box.bottom) return it->Path;
    return {};
}

void TCustomizeMenuFrm::UpdateButtons() {
    AddBtn->SetEnabled(Editor.CanAdd());
    NewSubMenuBtn->SetEnabled(Editor.CanNewSubmenu());
    RenBtn->SetEnabled(Editor.CanRename());
    DelBtn->SetEnabled(Editor.CanDelete());
    UpBtn->SetEnabled(Editor.CanMoveUp());
    DownBtn->SetEnabled(Editor.CanMoveDown());
}

// Needed after each change of the tree or the selection: the old boxes hold paths that may now
// name other items, and the buttons follow the selection.
void TCustomizeMenuFrm::Changed() {
    LayoutMenu();
    UpdateButtons();
}

void TCustomizeMenuFrm::AddClick() {
    const int i = CmdLstBx->ItemIndex();
    if (i < 0) return;
    Editor.AddCommand(int32_t(CmdLstBx->ItemObject(i)));
    // Comes after AddCommand, whose selection of the new item clears earlier marks, and before the
    // message box, so that the duplicates are marked in the picture while the message is shown.
    const std::string duplicates = Editor.CheckDuplicates();
    Changed();
    if (!duplicates.empty()) ShowMessageBox(duplicates, mkInformation, mbOK);
}

void TCustomizeMenuFrm::DelClick() {
    Editor.Delete();
    Changed();
}

namespace {

bool AskCaption(std::string& text, const std::string& title) {
    // Uses the same check as the editor, so a caption accepted here is not refused by Rename or
    // NewSubmenu, and the callers can ignore the message those return.
    return EditString(text, title, [](const std::string& typed) {
        const std::string problem = TMenuEditor::CaptionProblem(typed);
        if (problem.empty()) return true;
        ShowMessageBox(problem, mkWarning, mbOK);
        return false;
    });
}

} // namespace

void TCustomizeMenuFrm::RenameClick() {
    const TMenuResourceItem* item = Editor.Item(Editor.Current);
    if (!item || !Editor.CanRename()) return;
    // Only the part before the tab is offered for editing; Rename puts the key text back.
    std::string text = AnsiToUtf8(item->Caption.substr(0, item->Caption.find('\t')));
    if (!AskCaption(text, "Rename Menu Item")) return;
    Editor.Rename(text);
    Changed();
}

void TCustomizeMenuFrm::NewSubmenuClick() {
    if (!Editor.CanNewSubmenu()) return;
    std::string text;
    if (!AskCaption(text, "New Sub Menu")) return;
    Editor.NewSubmenu(text);
    Changed();
}

void TCustomizeMenuFrm::RestoreClick() {
    if (ShowMessageBox("Do you want to restore the original main menus of Velmoria?", mkConfirmation, mbYes | mbNo) !=
        mrYes)
        return;
    // The stored menu goes at once, whatever ends the dialog.
    Options.Internal.MainMenuData.clear();
    // Modified is false after this, so OK does not write the default menu into the options. They
    // stay empty, which stands for the built-in menu, unless another edit follows.
    Editor.LoadDefault();
    Changed();
}

void TCustomizeMenuFrm::OKClick() {
    // Saving only after an edit keeps an empty stored menu empty when the user merely looked at
    // the dialog.
    if (Editor.Modified) Options.Internal.MainMenuData = Editor.Save();
    SetModalResult(kModalOk);
}

void ExecuteMenusDialog() {
    // The check box changes the option at once, so the former value is kept here to be put back
    // when the dialog ends without OK.
    const bool showHotKeys = Options.Internal.ShowHotKeys;
    MenuEditorOpen = true;
    bool ok = false;
    {
        // The inner block destroys the form before MenuEditorOpen goes back to false and before
        // the live menus are rebuilt.
        TCustomizeMenuFrm form(nullptr);
        if (g_shown) g_shown(form);
        ok = form.ShowModal() == kModalOk;
    }
    MenuEditorOpen = false;
    if (!ok) {
        Options.Internal.ShowHotKeys = showHotKeys;
        return;
    }
    // The main menu is rebuilt before the wiring, so that the new items get wired too. The stale
    // flags are added to those already set and mark the favourites, recent and window lists as out
    // of date.
    Shell().RebuildMainMenu();
    Shell().WireAllMenus();
    Shell().RequestUpdateUI();
    GetCommandManager().Flags |= cfFavoritesStale | cfRecentStale | cfWindowListStale;
}

// Returns the former hook, so a caller can put it back when it is done.
TMenusDialogShown SetMenusDialogShownHook(TMenusDialogShown hook) {
    TMenusDialogShown old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

void InstallMenusDialog() { CommandDialogs().ShowMenusDialog = [] { ExecuteMenusDialog(); }; }
