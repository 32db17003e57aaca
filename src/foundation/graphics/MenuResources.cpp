#include "foundation/graphics/MenuResources.h"

#include <deque>

#include "platform/Resources.h"

namespace {

TMenuLoadServices& Services() {
    static TMenuLoadServices s;
    return s;
}

// Menus are a few levels deep; deeper data is damaged and its rest ignored
// (the tree is freed recursively, so its depth must stay small).
constexpr size_t kMaxMenuDepth = 32;
// A resource that names its own Document Project or Toolbars id must not
// load itself for ever.
int g_resourceNesting = 0;
constexpr int kMaxResourceNesting = 4;

std::string_view MenuResourceBytes(std::string_view name) {
    if (Services().FindMenuResource) return Services().FindMenuResource(name);
    return platform::ResourceData("menus/" + std::string(name));
}

} // namespace

void SetMenuLoadServices(TMenuLoadServices services) { Services() = std::move(services); }

bool LoadMenuFromData(TMenuResource& menu, const uint8_t* data, size_t size) {
    const TMenuLoadServices& sv = Services();
    const bool customizing = sv.CustomizingMenus && sv.CustomizingMenus();
    // The open levels; a level that belongs to no item (254 with nothing
    // before it) collects into a list of its own that is dropped at the end.
    struct Level {
        std::vector<TMenuResourceItem>* items;
        bool discarded;
    };
    std::vector<Level> stack{{&menu.Items, false}};
    std::deque<std::vector<TMenuResourceItem>> discards;
    TMenuResourceItem* last = nullptr; // the item read just before
    struct Fixed {
        std::vector<size_t> path; // indexes from the top down to the item
        size_t count;
    };
    std::vector<Fixed> fixed;
    size_t pos = 0;
    while (pos < size) {
        const uint8_t b = data[pos];
        if (b == 254) {
            ++pos;
            if (stack.size() >= kMaxMenuDepth) break;
            if (last) {
                stack.push_back({&last->Items, stack.back().discarded});
            } else {
                discards.emplace_back();
                stack.push_back({&discards.back(), true});
            }
            last = nullptr;
            continue;
        }
        if (b == 255) {
            ++pos;
            if (stack.size() > 1) stack.pop_back();
            last = nullptr;
            continue;
        }
        const size_t n = b;
        if (size - pos < 1 + n + 4) break; // a cut-off item ends the menu
        TMenuResourceItem item;
        item.Caption.assign(reinterpret_cast<const char*>(data + pos + 1), n);
        uint32_t id = 0;
        for (int k = 3; k >= 0; --k) id = (id << 8) | data[pos + 1 + n + size_t(k)];
        item.Tag = int32_t(id);
        pos += 1 + n + 4;
        std::vector<TMenuResourceItem>& level = *stack.back().items;
        bool fixedItem = false;
        if (customizing) {
            if (sv.IsPlaceholderCommand && sv.IsPlaceholderCommand(item.Tag) && sv.CommandHint)
                item.Caption = sv.CommandHint(item.Tag);
            if (item.Tag == cmEmptyListPlaceholder) {
                item.Caption = "(Empty)";
                item.Enabled = false;
            }
        } else if (item.Tag == cmEmptyListPlaceholder) {
            last = nullptr;
            continue;
        } else if (item.Tag == cmDocumentProject || item.Tag == cmToolbars) {
            const bool project = item.Tag == cmDocumentProject;
            item.Caption = project ? "Document Project" : "Toolbars";
            AppendMenuResourceItems(item, project ? "DOCPROJECT" : "TLBAR");
            fixedItem = !stack.back().discarded;
        }
        level.push_back(std::move(item));
        last = &level.back();
        if (fixedItem) {
            Fixed f;
            for (size_t d = 1; d < stack.size(); ++d) f.path.push_back(stack[d - 1].items->size() - 1);
            f.path.push_back(level.size() - 1);
            f.count = last->Items.size();
            fixed.push_back(std::move(f));
        }
    }
    // Whatever the data put under the two fixed submenus goes again.
    bool removed = false;
    for (const Fixed& f : fixed) {
        std::vector<TMenuResourceItem>* items = &menu.Items;
        TMenuResourceItem* item = nullptr;
        for (size_t idx : f.path) {
            if (idx >= items->size()) {
                item = nullptr;
                break;
            }
            item = &(*items)[idx];
            items = &item->Items;
        }
        if (item && item->Items.size() > f.count) {
            item->Items.resize(f.count);
            removed = true;
        }
    }
    return removed;
}

bool LoadMenuResource(TMenuResource& menu, std::string_view resourceName, bool images) {
    menu.Images = images;
    const std::string_view bytes = MenuResourceBytes(resourceName);
    return LoadMenuFromData(menu, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void AppendMenuResourceItems(TMenuResourceItem& item, std::string_view resourceName) {
    if (g_resourceNesting >= kMaxResourceNesting) return;
    ++g_resourceNesting;
    TMenuResource temp;
    LoadMenuResource(temp, resourceName, true);
    --g_resourceNesting;
    item.Items.insert(item.Items.begin(), std::make_move_iterator(temp.Items.begin()),
                      std::make_move_iterator(temp.Items.end()));
}

namespace {
TMenuResourceItem* FindInItem(TMenuResourceItem& item, int32_t commandId) {
    for (size_t i = item.Items.size(); i-- > 0;)
        if (TMenuResourceItem* hit = FindInItem(item.Items[i], commandId)) return hit;
    return item.Tag == commandId ? &item : nullptr;
}
} // namespace

TMenuResourceItem* FindMenuItemByTag(std::vector<TMenuResourceItem>& items, int32_t commandId) {
    for (size_t i = items.size(); i-- > 0;)
        if (TMenuResourceItem* hit = FindInItem(items[i], commandId)) return hit;
    return nullptr;
}

namespace {
constexpr size_t kMaxCaptionBytes = 253;

void WriteMenuItem(const TMenuResourceItem& item, const std::function<bool(int32_t)>& isPlaceholder,
                   std::vector<uint8_t>& out, size_t depth) {
    const bool placeholder = item.Tag == cmEmptyListPlaceholder || (isPlaceholder && isPlaceholder(item.Tag));
    std::string caption = placeholder ? std::string("?") : item.Caption.substr(0, item.Caption.find('\t'));
    if (caption.size() > kMaxCaptionBytes) caption.resize(kMaxCaptionBytes);
    out.push_back(uint8_t(caption.size()));
    out.insert(out.end(), caption.begin(), caption.end());
    const uint32_t id = uint32_t(item.Tag);
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(id >> (8 * k)));
    // The reader stops at the same depth, so deeper levels are not written.
    if (placeholder || item.Items.empty() || depth + 1 >= kMaxMenuDepth) return;
    out.push_back(254);
    for (const TMenuResourceItem& child : item.Items) WriteMenuItem(child, isPlaceholder, out, depth + 1);
    out.push_back(255);
}
} // namespace

std::vector<uint8_t> SaveMenuToMemory(const std::vector<TMenuResourceItem>& items,
                                      const std::function<bool(int32_t)>& isPlaceholder) {
    std::vector<uint8_t> out;
    for (const TMenuResourceItem& item : items) WriteMenuItem(item, isPlaceholder, out, 0);
    return out;
}
