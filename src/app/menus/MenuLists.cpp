// The generated lists of the main menu (favorites, recent documents,
// windows) and the name check of renamed clips.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/frame/MainForm.h"
#include "app/menus/MenuWiring.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathUtils.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

// Rebuilds the changing parts of the main menu in place and holds the checks behind the Zoriz Izid
// options and clip renaming. A placeholder item marks where a list belongs, and a hidden end
// marker, added with each non-empty list, tells the next refresh how far the old one reaches. Each
// of the three refreshes returns at once unless its stale flag is set in the command manager,
// passes Regenerate a fill callback for its own items, and clears the flag last. The options and
// clip-name functions at the end touch no menu.
constexpr int32_t kFavoritesFolderTag = 1000001000;
constexpr int32_t kRemoveObsolete = 340, kRemoveAll = 343, kOtherWindows = 90100;
constexpr int32_t kMaxNumberedWindows = 9;
// MeasureMenuText counts 7 pixels per UTF-16 unit, so 42 units (294 pixels) stay within this width
// and a 43rd (301) does not.
constexpr int32_t kListWidth = 300;  // pixels a path may take in a list
constexpr int32_t kSoundOpened = 2020;

std::string g_favoritesFolder;

// Ignores case, then orders by the bytes of the lower-case UTF-8 text, not by a language's rules:
// "z" sorts before "é". Both the favorites order and the clip-name check rest on it.
int CompareText(const std::string& a, const std::string& b) {
    const std::string la = platform::ToLowerUtf8(a), lb = platform::ToLowerUtf8(b);
    return la < lb ? -1 : la > lb ? 1 : 0;
}

// The captions are measured as the menu font shows them, near enough: an
// average character width of the menu font.
int32_t MeasureMenuText(std::string_view text) { return int32_t(platform::Utf8ToUtf16(text).size()) * 7; }

// The parent is both the owner passed to the constructor and the menu the item is inserted in. The
// item is returned so that the caller can add a handler, a check mark or hide it.
pu::MenuItem* NewItem(pu::MenuItem* parent, int index, const std::string& caption, int32_t tag) {
    auto* item = new pu::MenuItem(parent);
    item->SetCaption(caption);
    item->Command = tag;
    parent->Insert(index, item);
    return item;
}

// Walks every submenu, children first; in each, from the last item to the
// first, frees what stands between a placeholder and its end marker and
// lets fill put the new list after the placeholder. True when a
// placeholder was found in that submenu.
void Regenerate(pu::MenuItem& menu, int32_t placeholder, int32_t endMarker,
                const std::function<void(pu::MenuItem& menu, int at)>& fill, bool tidy) {
    // The submenus are walked before this level is filled, so the recursion never enters submenus
    // that fill adds here.
    for (int i = 0; i < menu.Count(); ++i)
        if (menu.Items(i)->Count() > 0) Regenerate(*menu.Items(i), placeholder, endMarker, fill, tidy);
    bool found = false;
    int end = -1;
    // Going from last to first keeps the indices still to be visited unaffected by what is deleted
    // or inserted behind the placeholder.
    for (int i = menu.Count(); i-- > 0;) {
        const int32_t tag = menu.Items(i)->Command;
        if (tag == endMarker) end = i;
        if (tag != placeholder) continue;
        found = true;
        // With the placeholder at 2 and the end marker at 6, items 6, 5, 4 and 3 go, the marker
        // included, and fill starts at 3. If no marker was met, as when the last list was empty,
        // nothing is deleted.
        if (end > i)
            for (int k = end; k > i; --k) menu.Delete(k);
        // Forgotten so that another placeholder earlier in the same submenu cannot delete up to
        // this marker.
        end = -1;
        fill(menu, i + 1);
    }
    if (found && tidy) RemoveRedundantSeparators(&menu);
}

// Folders come before links, each group by caption without regard to case, and every nested folder
// is sorted the same way. Folders are recognised by their tag alone.
void SortFavorites(pu::MenuItem& level) {
    auto before = [](const pu::MenuItem* a, const pu::MenuItem* b) {
        const bool fa = a->Command == kFavoritesFolderTag, fb = b->Command == kFavoritesFolderTag;
        if (fa != fb) return fa;
        return CompareText(a->Caption(), b->Caption()) < 0;
    };
    std::vector<pu::MenuItem*> items;
    for (int i = 0; i < level.Count(); ++i) items.push_back(level.Items(i));
    std::stable_sort(items.begin(), items.end(), before);
    // Inserting an item where it already hangs changes nothing: each comes
    // out first, then goes back in its sorted place.
    for (pu::MenuItem* item : items) level.Remove(item);
    for (size_t i = 0; i < items.size(); ++i) level.Insert(int(i), items[i]);
    for (pu::MenuItem* item : items)
        if (item->Count() > 0) SortFavorites(*item);
}

// Shows the last path component of the link's target, extension included: a target
// "/docs/report.doc" gives "report.doc". A link that cannot be resolved shows its own file name
// without the extension.
std::string FavoriteCaption(const std::string& link) {
    std::string target;
    if (!ResolveShortcut(link, target) || target.empty()) target = std::filesystem::path(link).replace_extension().string();
    const size_t slash = target.find_last_of('/');
    return EscapeMenuCaption(slash == std::string::npos ? target : target.substr(slash + 1));
}

} // namespace

// Only stores the path. The menu follows when RefreshFavoritesMenu next runs with cfFavoritesStale
// set.
void SetFavoritesFolder(const std::string& folder) { g_favoritesFolder = folder; }

// Collects the shortcut files below the favorites folder and mirrors its subfolders as submenus.
// An unset or missing folder gives an empty list, and the old items are still removed.
void RefreshFavoritesMenu(pu::MenuItem* root) {
    TCommandManager& m = GetCommandManager();
    if (!root || !(m.Flags & cfFavoritesStale)) return;
    m.Favorites.clear();
    std::error_code ec;
    if (!g_favoritesFolder.empty() && std::filesystem::is_directory(g_favoritesFolder, ec)) {
        // The error_code forms keep a file system error from throwing; an error while advancing
        // ends the walk, and the links found so far are used.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 g_favoritesFolder, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::filesystem::path& p = it->path();
            if (it->is_regular_file(ec) && IsShortcutFile(p.string()))
                m.Favorites.push_back(p.string());
        }
        // Sorted before the menu is built, because the position in this vector becomes the item's
        // tag and the index its click handler uses.
        std::sort(m.Favorites.begin(), m.Favorites.end());
    }
    const std::filesystem::path base(g_favoritesFolder);
    auto fill = [&m, &base](pu::MenuItem& menu, int at) {
        if (m.Favorites.empty()) return;
        // The tree is built and sorted under a temporary root, so SortFavorites does not reorder
        // the fixed items of the real menu.
        pu::MenuItem temp(nullptr);
        for (size_t i = 0; i < m.Favorites.size(); ++i) {
            const std::filesystem::path rel = std::filesystem::path(m.Favorites[i]).lexically_relative(base);
            if (rel.empty()) continue;
            pu::MenuItem* level = &temp;
            // Every component but the last is a folder: "Work/Letters/a.lnk" finds or creates
            // Work, then Letters inside it, and the link becomes an item of Letters.
            for (auto part = rel.begin(); std::next(part) != rel.end(); ++part) {
                const std::string caption = EscapeMenuCaption(part->string());
                pu::MenuItem* folder = nullptr;
                for (int k = level->Count(); k-- > 0 && !folder;)
                    if (level->Items(k)->Caption() == caption) folder = level->Items(k);
                if (!folder) folder = NewItem(level, level->Count(), caption, kFavoritesFolderTag);
                level = folder;
            }
            // The tag is zero or negative, so Regenerate cannot take a link for a placeholder or
            // end marker, which are positive.
            pu::MenuItem* leaf = NewItem(level, level->Count(), FavoriteCaption(m.Favorites[i]), -int32_t(i));
            // Captures the index, not the path, and resolves the shortcut at the click. The bounds
            // check is needed because Favorites may have been refilled with fewer entries since.
            leaf->OnClick = [i](pu::Component*) {
                const TCommandManager& manager = GetCommandManager();
                if (i >= manager.Favorites.size()) return;
                std::string target;
                if (!ResolveShortcut(manager.Favorites[i], target)) return;
                if (Shell().OpenFile(target)) PlayEvent(kSoundOpened);
            };
        }
        SortFavorites(temp);
        // The sorted items then move over one by one; the loop always takes item 0 and ends only
        // because inserting an item elsewhere takes it out of temp.
        NewItem(&menu, at++, "-", 0);
        while (temp.Count() > 0) menu.Insert(at++, temp.Items(0));
        NewItem(&menu, at++, "-", 0);
        // Without this hidden marker the next refresh would not find the end of the list and would
        // add a second one beside it.
        NewItem(&menu, at, "?", 1251)->SetVisible(false);
    };
    // Tidying is left to Regenerate here, while the recent and window lists do it at the end of
    // their own fill.
    Regenerate(*root, 1250, 1251, fill, true);
    m.Flags &= ~uint32_t(cfFavoritesStale);
}

void RefreshRecentMenu(pu::MenuItem* root) {
    TCommandManager& m = GetCommandManager();
    if (!root || !(m.Flags & cfRecentStale)) return;
    const std::vector<std::string> recent = OptionsHolder().RecentDocs.Items;
    auto fill = [&recent](pu::MenuItem& menu, int at) {
        if (!recent.empty()) {
            NewItem(&menu, at++, "-", 0);
            for (size_t i = 0; i < recent.size(); ++i) {
                // Shortened first and escaped afterwards, so characters added by escaping neither
                // count towards the width nor get cut apart.
                const std::string caption =
                    EscapeMenuCaption(ShortenPathToWidth(recent[i], MeasureMenuText, kListWidth, Options.General.FullPaths));
                pu::MenuItem* item = NewItem(&menu, at++, caption, -int32_t(i));
                // The handler keeps its own copy of the path, so a click opens the document the
                // item shows even if the recent list has changed.
                const std::string path = recent[i];
                item->OnClick = [path](pu::Component*) {
                    if (Shell().OpenDocument(path, 7, 0)) PlayEvent(kSoundOpened);
                };
            }
            NewItem(&menu, at++, "-", 0);
            NewItem(&menu, at++, "Remove Obsolete", kRemoveObsolete);
            NewItem(&menu, at++, "Remove All", kRemoveAll);
            NewItem(&menu, at++, "-", 0);
            NewItem(&menu, at, "?", 1301)->SetVisible(false);
        }
        RemoveRedundantSeparators(&menu);
    };
    Regenerate(*root, 1300, 1301, fill, false);
    // Runs after the rebuild because the two Remove items are created with a command number and no
    // handler.
    WireMenu(root);
    m.Flags &= ~uint32_t(cfRecentStale);
}

// Lists up to nine open documents with the active one checked. With none open only the old list is
// removed.
void RefreshWindowMenu(pu::MenuItem* root) {
    TCommandManager& m = GetCommandManager();
    if (!root || !(m.Flags & cfWindowListStale)) return;
    const TShell& shell = Shell();
    auto fill = [&shell](pu::MenuItem& menu, int at) {
        const std::vector<TDoc*>& docs = shell.Docs();
        if (!docs.empty()) {
            NewItem(&menu, at++, "-", 0);
            const int shown = std::min<int>(int(docs.size()), kMaxNumberedWindows);
            for (int n = 0; n < shown; ++n) {
                const TDoc* doc = docs[size_t(n)];
                std::string name = doc->FileName;
                {
                    const size_t slash = name.find_last_of('/');
                    if (slash != std::string::npos && !Options.General.FullPaths) name = name.substr(slash + 1);
                }
                // The leading "&" makes the digit the access key, and is added outside the
                // escaping so that it keeps that meaning. The item's command is cmWindowActivate1
                // + n, so those nine command numbers must be consecutive.
                const std::string caption = "&" + std::to_string(n + 1) + " " +
                    EscapeMenuCaption(ShortenPathToWidth(name, MeasureMenuText, kListWidth, true));
                pu::MenuItem* item = NewItem(&menu, at++, caption, cmWindowActivate1 + n);
                item->RadioItem = true;
                item->SetChecked(doc == shell.ActiveDoc());
            }
            if (int(docs.size()) > kMaxNumberedWindows) {
                const auto active = std::find(docs.begin(), docs.end(), shell.ActiveDoc());
                pu::MenuItem* other = NewItem(&menu, at++, "Other...", kOtherWindows);
                // With 12 documents, nine are listed and "Other..." is checked when the active one
                // has index 9 to 11. An active document that is not in the list checks nothing.
                other->SetChecked(active != docs.end() && active - docs.begin() >= kMaxNumberedWindows);
            }
            NewItem(&menu, at++, "-", 0);
            NewItem(&menu, at, "?", 90301)->SetVisible(false);
        }
        RemoveRedundantSeparators(&menu);
    };
    Regenerate(*root, 90300, 90301, fill, false);
    WireMenu(root);
    m.Flags &= ~uint32_t(cfWindowListStale);
}

// Must run after each change of Enable or Collect, since the three enabled states are derived from
// them. Excluding encrypted documents needs both.
void UpdateZorizIzidStates(TZorizIzidControls& c) {
    c.CollectEnabled = c.Enable;
    c.AddedLengthEnabled = c.Enable;
    c.ExcludeEnabled = c.Enable && c.Collect;
}

void AddZorizIzidOptions(TZorizIzidControls& c, bool spellcheckerCollects) {
    c.Enable = Options.Edit.ZorizIzid;
    c.Collect = spellcheckerCollects;
    c.ExcludeEncrypted = Options.Edit.ZorizIzid_DontCollectEncDoc;
    // A stored value outside the range is pulled to the nearest limit, 0 to 1 and 50 to 20, so the
    // dialog opens with a number that ValidateZorizIzidOptions accepts.
    c.AddedLength = std::clamp(Options.Edit.ZorizIzid_SuggAddedLength, 1, 20);
    c.AddedLengthValid = true;
    UpdateZorizIzidStates(c);
}

// May turn the feature off again, so the caller's check box has to follow c.Enable, not the value
// passed in. The option is written on the click itself.
void ZorizIzidEnableClick(TZorizIzidControls& c, bool checked) {
    constexpr uint16_t kCheckAsYouType = 0x80;
    constexpr uint8_t kAskCheckAsYouType = 39;
    c.Enable = checked;
    if (checked && !(Options.Flags2 & kCheckAsYouType)) {
        const uint16_t answer = ShowOptionalMessage(
            "The Velmoria Zoriz Izid feature needs Spellcheck-As-You-Type (Tools | Options > Spellcheck) to be "
            "active.\r\rDo you want to enable Spellcheck-As-You-Type?",
            mkConfirmation, kAskCheckAsYouType);
        // Any answer but Yes counts as a refusal and leaves the spellcheck flag as it was.
        if (answer == mrYes) {
            Options.Flags2 |= kCheckAsYouType;
            // Every document is checked again, and shows it.
            for (TDoc* doc : Shell().Docs()) ForgetDocSpellState(doc);
            Shell().RequestRelayout();
        } else {
            c.Enable = false;
        }
    }
    Options.Edit.ZorizIzid = c.Enable;
    UpdateZorizIzidStates(c);
}

// The range matches the clamp in AddZorizIzidOptions. The message is set only on failure.
bool ValidateZorizIzidOptions(const TZorizIzidControls& c, std::string& message) {
    if (c.AddedLengthValid && c.AddedLength >= 1 && c.AddedLength <= 20) return true;
    message = "Please enter a number from 1 to 20.";
    return false;
}

bool ValidateClipName(const std::string& name, const std::string& extension,
                      const std::vector<std::string>& otherNames, const std::string& ownName, std::string& message) {
    const std::u16string wide = platform::Utf8ToUtf16(name);
    if (wide.empty()) {
        message = "Please specify a non-blank clip name.";
        return false;
    }
    // Counts UTF-16 units: 128 pass, 129 do not, and a character outside the basic plane counts as
    // two.
    if (wide.size() > 128) {
        message = "The clip name is too long.";
        return false;
    }
    // File-name characters the clip library cannot store, and the
    // typographic quotation marks (U+201E, U+201C, U+201D, U+00AB, U+00BB).
    static const std::u16string invalid = u"\"*/:<>?[]{}\\|\u201E\u201C\u201D\u00AB\u00BB";
    for (char16_t c : wide)
        if (invalid.find(c) != std::u16string::npos) {
            message = "The clip name contains invalid character: \"" + platform::Utf16ToUtf8(std::u16string(1, c)) + "\"";
            return false;
        }
    // The names in otherNames are compared with the extension attached, so it is added here; an
    // empty extension adds no dot.
    const std::string fileName = extension.empty() ? name : name + "." + extension;
    for (const std::string& other : otherNames)
        if (CompareText(other, fileName) == 0 && CompareText(other, ownName) != 0) {
            message = "A clip with same name (\"" + fileName +
                      "\") is already present in the current clip folder. Please choose a different name.";
            return false;
        }
    return true;
}
