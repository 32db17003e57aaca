// Wiring menu items to commands and bringing them up to date before a
// menu shows.
#include "app/MenuWiring.h"

#include <algorithm>
#include <initializer_list>

#include "app/Command.h"
#include "app/DocDispatcher.h"
#include "app/HotKeys.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

// Both ends belong to the range.
bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

bool IsOneOf(int32_t id, std::initializer_list<int32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Turns "&Save\tCtrl+S" into "&Save"; a caption without a tab comes back whole, since the search
// then gives npos.
std::string WithoutKeyText(const std::string& caption) { return caption.substr(0, caption.find('\t')); }

// The menu item is part of a popup menu (its root belongs to one).
bool InPopupMenu(const pu::MenuItem& item) {
    // Climbs to the topmost item, because a submenu's own items do not show which menu they hang
    // in; the owner of that root does.
    const pu::MenuItem* top = &item;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<const pu::PopupMenu*>(top->Owner()) != nullptr;
}

// Checked in the main menu only: the view toggles of popup menus hide or
// show the thing they sit on, so a check there tells nothing.
bool CheckedInMainMenuOnly(int32_t tag) {
    return IsOneOf(tag, {6000, 6020, 6060, 6065, 6080, 6081, 6100, 6140, 8100, 8101, 8110});
}

// These tags take their check mark from the command manager in main and popup menus alike. A tag
// listed here is not looked at by the later branches of UpdateItem.
bool ChecksItsState(int32_t tag) {
    return IsOneOf(tag, {290, 825, 828, 875, 3485, 3486, 4534, 4535, 6130, 6131, 6250, 6270, 6280, 6400, 6500,
                         7000, 7200, 7300, 7340, 9320, 9321, 9322}) ||
           InRange(tag, 700, 706) || InRange(tag, 6040, 6042) || InRange(tag, 6120, 6125) ||
           InRange(tag, 6170, 6174) || InRange(tag, 6520, 6528) || InRange(tag, 6560, 6564);
}

// Gives the first document in the dispatcher's list that is not the active one, without its
// folder; empty when there is no other. It names the partner unambiguously only when two documents
// are open, which is when UpdateItem uses it.
std::string OtherDocName(const TDoc* active) {
    for (const TDoc* doc : GetDocDispatcher().Docs)
        if (doc != active) {
            const size_t slash = doc->FileName.find_last_of('/');
            return slash == std::string::npos ? doc->FileName : doc->FileName.substr(slash + 1);
        }
    return {};
}

// Sets the enabled state of every item, then applies the first branch that matches the tag. Since
// the branches exclude each other, a tag needing two treatments must get both in one branch.
void UpdateItem(pu::MenuItem& item, bool popup) {
    TCommandManager& m = GetCommandManager();
    const int32_t tag = item.Command;
    const bool enabled = m.IsEnabled(tag);
    item.SetEnabled(enabled);
    const bool keys = Options.Internal.ShowHotKeys;
    if (ChecksItsState(tag)) {
        item.SetChecked(m.IsChecked(tag));
    } else if (CheckedInMainMenuOnly(tag)) {
        item.SetChecked(!popup && m.IsChecked(tag));
    } else if (tag == 3840 || tag == 3860) {
        const bool undo = tag == 3840;
        std::string caption;
        TDoc* doc = m.TargetDoc();
        if (enabled && doc) {
            // UndoIndex is the operation undone next and the one after it is redone next: with
            // UndoIndex 4, Undo names operation 4 and Redo names operation 5. If no operation is
            // found there, the caption falls back to the plain word.
            const TOperation* op = OperationAt(*doc, undo ? doc->UndoIndex : doc->UndoIndex + 1);
            const std::string name = op ? OperationName(op->Kind) : "operation";
            caption = std::string(undo ? "&Undo " : "&Redo ") + EscapeMenuCaption(name);
            if (keys) caption = CaptionWithHotKey(caption, tag);
        } else {
            caption = undo ? "No operation to undo" : "No operation to redo";
        }
        item.SetCaption(caption);
    } else if (InRange(tag, 1000, 1099)) {
        // The format a new document takes by default, in popup menus only.
        item.SetDefault(popup && tag == 1000 + Options.NewDoc_Index);
    } else if (tag == 5200) {
        item.SetDefault(true);
    } else if (tag == 15000) {
        TDoc* doc = m.TargetDoc();
        std::vector<TSelectedObject> objects;
        // The item is the default only in a popup menu, when its command is enabled and the
        // document has selected objects. The document is tested first, as SelectedObjects
        // dereferences it.
        item.SetDefault(popup && enabled && doc && SelectedObjects(*doc, &objects));
    } else if (IsMenuMarkerTag(tag)) {
        // Markers only label a place in the menu and are not for the user to see;
        // RemoveRedundantSeparators skips them once they are hidden.
        item.SetVisible(false);
    } else if (tag == 880) {
        item.SetVisible(enabled);
    } else if (tag == 6220) {
        item.SetVisible(!(m.Flags & cfOtherToolbarPopup));
    } else if (tag == 150325) {
        item.SetVisible(!(m.Flags & cfOtherToolbarPopup));
    } else if (tag == 150330) {
        // This item has no state of its own and shows exactly when command 880 is enabled, as 880
        // itself does. Tags 150205, 150215, 150310 and 150311 below follow other commands in the
        // same way.
        item.SetVisible(m.IsEnabled(880));
    } else if (InRange(tag, 15050, 15057)) {
        item.SetVisible(enabled);
    } else if (tag == 150205) {
        item.SetVisible(m.IsEnabled(15050));
    } else if (tag == 150215) {
        item.SetVisible(m.IsEnabled(9340) || m.IsEnabled(9341));
    } else if (tag == 150310 || tag == 150311) {
        item.SetVisible(m.IsEnabled(15650));
    } else if (tag == 4510 || tag == 4511) {
        const TDoc* doc = m.TargetDoc();
        item.SetVisible(doc && !doc->Bookmarks.empty());
    } else if (tag == 150222) {
        TDoc* doc = m.TargetDoc();
        const size_t links = doc ? SelectedHyperlinks(*doc).size() : 0;
        // One link gives "&Hyperlink", three give "&Hyperlinks (3)"; without a document the count
        // is 0.
        item.SetCaption(links == 1 ? "&Hyperlink" : "&Hyperlinks (" + std::to_string(links) + ")");
    } else if (tag == cmWindowSideBySide) {
        TDoc* active = GetDocDispatcher().ActiveDoc;
        std::string caption;
        // While the mode is on the item ends it. Otherwise the partner is named only if exactly
        // two documents are open, since with more the user still has to choose.
        if (GetDocDispatcher().SideBySideOn()) caption = "Close Side by Side";
        else if (GetDocDispatcher().Docs.size() == 2)
            caption = "View Side by Side With \"" + EscapeMenuCaption(OtherDocName(active)) + "\"";
        else caption = "View Side by Side With ...";
        item.SetCaption(keys ? CaptionWithHotKey(caption, tag) : caption);
    } else if (tag == cmToolsInstallPortable) {
        item.SetCaption(CaptionWithHotKey("Install to PC...", tag));
    }
}

// Goes through submenus as well. Items with command 0, such as separators and plain titles, are
// left as they are, though their children are updated.
void UpdateTree(pu::MenuItem& parent, bool popup) {
    for (int i = 0; i < parent.Count(); ++i) {
        pu::MenuItem* item = parent.Items(i);
        if (item->Count() > 0) UpdateTree(*item, popup);
        if (item->Command != 0) UpdateItem(*item, popup);
    }
}

void WireTree(pu::MenuItem& parent) {
    for (int i = parent.Count(); i-- > 0;) {
        pu::MenuItem* item = parent.Items(i);
        if (item->Count() > 0) WireTree(*item);
        const int32_t tag = item->Command;
        if (tag == 0) continue;
        // A handler set earlier is kept, so items with their own action are not redirected to the
        // command.
        if (!item->OnClick) item->OnClick = [](pu::Component* sender) {
            if (auto* clicked = dynamic_cast<pu::MenuItem*>(sender)) MenuItemClick(*clicked);
        };
        // The old key text is cut off first, so wiring a menu again replaces the key and does not
        // add a second one.
        std::string caption = WithoutKeyText(item->Caption());
        if (Options.Internal.ShowHotKeys && !InRange(tag, cmWindowActivate1, cmWindowActivate9))
            caption = CaptionWithHotKey(caption, tag);
        item->SetCaption(caption);
    }
}

} // namespace

bool IsMenuMarkerTag(int32_t tag) { return IsOneOf(tag, {1250, 1251, 1300, 1301, 90300, 90301}); }

// Only the first key in table order is shown: a command with Ctrl+S as its first key gets a tab
// and "Ctrl+S" after its caption. A command without keys keeps the caption unchanged.
std::string CaptionWithHotKey(const std::string& caption, int32_t command) {
    const std::vector<THotKey> keys = GetHotKeyManager().GetKeysForCommand(command);
    if (keys.empty()) return caption;
    return caption + "\t" + THotKeyManager::HotKeyToText(keys.front());
}

void WireMenu(pu::MenuItem* root) {
    if (root) WireTree(*root);
}

void UpdateMenu(pu::MenuItem* root, bool popup) {
    if (root) UpdateTree(*root, popup);
}

void MenuItemClick(pu::MenuItem& item) {
    TCommandManager& m = GetCommandManager();
    // Worked out before the command runs, and the item is not read after it, because a command may
    // rebuild the menu the item belongs to.
    const bool popup = InPopupMenu(item);
    // The flag is up only while the command runs, which lets the command tell a popup menu from
    // the main menu.
    if (popup) m.Flags |= cfFromPopupMenu;
    m.Execute(item.Command);
    if (popup) m.Flags &= ~uint32_t(cfFromPopupMenu);
}

void RemoveRedundantSeparators(pu::MenuItem* item) {
    if (!item) return;
    // Hidden ordinary items still count as neighbours, but hidden markers do not. Markers
    // therefore have to be hidden by UpdateMenu before this runs.
    auto counts = [](const pu::MenuItem* i) { return i->Visible() || !IsMenuMarkerTag(i->Command); };
    // Runs from the end so that a deletion does not shift the items still to be visited.
    for (int i = item->Count(); i-- > 0;) {
        pu::MenuItem* sep = item->Items(i);
        if (!sep->IsSeparator()) continue;
        const pu::MenuItem* before = nullptr;
        for (int k = i - 1; k >= 0 && !before; --k)
            if (counts(item->Items(k))) before = item->Items(k);
        bool after = false;
        for (int k = i + 1; k < item->Count() && !after; ++k) after = counts(item->Items(k));
        // A separator goes if nothing counts before it or after it, or if the nearest counted item
        // before it is a separator. For example "-, Copy, -, -, Paste, -" loses its last, its
        // second middle and its first separator, leaving "Copy, -, Paste".
        if (!before || !after || before->IsSeparator()) item->Delete(i);
    }
}
