// Live menus from the menu resources, and the upgrade of a customised main
// menu saved by an older version.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/menus/MenuWiring.h"
#include "app/save/SaveAsWeb.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Cursor.h"
#include "platform/text/CodePages.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

std::string AnsiToUtf8(const std::string& text) { return platform::Utf16ToUtf8(platform::BytesToUtf16(text, 1252)); }
std::string Utf8ToAnsi(const std::string& text) {
    return platform::Utf16ToBytes(platform::Utf8ToUtf16(text), 1252);
}

// Depth first, each item before its sub-items: the list holding the first
// item of the command and the item's index in it.
bool FindFirst(std::vector<TMenuResourceItem>& items, int32_t command, std::vector<TMenuResourceItem>*& list,
               size_t& index) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Tag == command) {
            list = &items;
            index = i;
            return true;
        }
        if (FindFirst(items[i].Items, command, list, index)) return true;
    }
    return false;
}

bool DeleteAll(std::vector<TMenuResourceItem>& items, int32_t command) {
    bool deleted = false;
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i].Tag == command) {
            items.erase(items.begin() + std::ptrdiff_t(i));
            deleted = true;
        } else if (DeleteAll(items[i].Items, command)) {
            deleted = true;
        }
    }
    return deleted;
}

} // namespace

void BuildMenuItems(pu::MenuItem* parent, const std::vector<TMenuResourceItem>& items) {
    for (const TMenuResourceItem& source : items) {
        auto* item = new pu::MenuItem(parent);
        item->Command = source.Tag;
        item->SetCaption(AnsiToUtf8(source.Caption));
        item->SetEnabled(source.Enabled);
        parent->Add(item);
        BuildMenuItems(item, source.Items);
    }
}

std::vector<TMenuResourceItem> MenuItemsToResource(const pu::MenuItem* parent) {
    std::vector<TMenuResourceItem> items;
    for (int i = 0; parent && i < parent->Count(); ++i) {
        const pu::MenuItem* live = parent->Items(i);
        TMenuResourceItem item;
        item.Caption = Utf8ToAnsi(live->Caption());
        item.Tag = live->Command;
        item.Enabled = live->Enabled();
        item.Items = MenuItemsToResource(live);
        items.push_back(std::move(item));
    }
    return items;
}

bool UpgradeMainMenuData(std::vector<TMenuResourceItem>& items, int32_t lastRunVersion) {
    bool changed = false;
    // The install item of older versions ran another command: it goes
    // first, so that the new placeholder of the table takes its place
    // rather than being removed with it.
    if (lastRunVersion < 10605008) changed |= DeleteAll(items, cmToolsInstallPortable);
    for (const TNewCommand& row : NewCommandTable) {
        if (lastRunVersion >= row.Version || row.Anchor == 0) continue;
        std::vector<TMenuResourceItem>* list = nullptr;
        size_t index = 0;
        if (!FindFirst(items, std::abs(row.Anchor), list, index)) continue;
        const size_t at = row.Anchor > 0 ? index + 1 : index;
        // Already there on the chosen side: the user put it there.
        const size_t neighbour = row.Anchor > 0 ? index + 1 : index - 1;
        if ((row.Anchor > 0 || index > 0) && neighbour < list->size() && (*list)[neighbour].Tag == row.Id) continue;
        TMenuResourceItem added;
        added.Tag = row.Id;
        added.Caption = IsPlaceholderCommand(row.Id) ? "?" : Utf8ToAnsi(GetCommandManager().GetMenuCaption(row.Id));
        list->insert(list->begin() + std::ptrdiff_t(at), std::move(added));
        changed = true;
    }
    return changed;
}

pu::PopupMenu* CreatePopupFromResource(pu::Component* owner, const std::string& name) {
    auto* popup = new pu::PopupMenu(owner);
    TMenuResource resource;
    LoadMenuResource(resource, name, true);
    BuildMenuItems(popup->Items(), resource.Items);
    WireMenu(popup->Items());
    const bool toolbarMenu = name == "TLBAR";
    popup->OnPopup = [popup, toolbarMenu](pu::Component*) {
        // The toolbar menu of a toolbar past the first three (its tag is
        // its index) has no customising of its own.
        TCommandManager& m = GetCommandManager();
        const bool other = toolbarMenu && popup->PopupComponent && popup->PopupComponent->Tag > 2;
        if (other) m.Flags |= cfOtherToolbarPopup;
        UpdateMenu(popup->Items(), true);
        RemoveRedundantSeparators(popup->Items());
        m.Flags &= ~uint32_t(cfOtherToolbarPopup);
    };
    return popup;
}

std::string ChangeFileNameExtension(const std::string& fileName, const std::string& extension) {
    const size_t slash = fileName.find_last_of('/');
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty()) return name;
    const size_t dot = name.find_last_of('.');
    // A leading dot names a hidden file; it is no extension.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + "." + extension;
}

std::string SaveAsDlgTypeChange(int filterIndex, const std::string& fileName) {
    static const char* const kExtensions[] = {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"};
    const int32_t format = FormatOfSaveFilterIndex(filterIndex);
    const platform::Point mouse = platform::CursorScreenPos();
    for (int32_t v : {mouse.x, mouse.y}) {
        MixEntropy(uint8_t(v));
        MixEntropy(uint8_t(v >> 8));
    }
    if (filterIndex == kWebPageSaveFilterIndex) return ChangeFileNameExtension(fileName, "htm");
    if (format < 0 || format >= int32_t(std::size(kExtensions))) return {};
    return ChangeFileNameExtension(fileName, kExtensions[format]);
}

