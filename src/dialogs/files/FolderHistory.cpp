/*
 * Builds the item list of a folder history box, tells from a picked index what was meant, and
 * edits a sorted copy of the history. The item order made by FolderHistoryItems is what
 * ClassifyHistoryPick relies on, so the two must change together. Edits reach the real list only
 * through Apply.
 */
#include "dialogs/files/FolderHistory.h"

#include <algorithm>

#include "foundation/storage/FileList.h"
#include "platform/text/Unicode.h"

namespace {

// A separator longer than this would only mean the measure is broken.
constexpr size_t kMaxSeparator = 512;

// Names that compare equal are ordered by their bytes, so sort and upper_bound see one definite
// order.
bool SortsBefore(const std::string& a, const std::string& b) {
    const int c = platform::CompareTextUtf8(a, b, true);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

std::vector<std::string> FolderHistoryItems(const TFileList* list, const TTextMeasure& measure, int32_t width,
                                            int32_t boxWidth) {
    std::vector<std::string> items;
    if (list && !list->Items.empty()) {
        for (const std::string& folder : list->Items)
            items.push_back(measure ? ShortenPathToWidth(folder, measure, width, true) : folder);
        // Dashes are added until the measured text reaches boxWidth; with no measure a single dash
        // stays.
        std::string separator = "-";
        while (separator.size() < kMaxSeparator && measure && measure(separator) < boxWidth) separator += '-';
        items.push_back(separator);
        items.push_back(kRemoveObsoleteItem);
        items.push_back(kRemoveAllItem);
    }
    items.push_back(kEditHistoryItem);
    return items;
}

THistoryPick ClassifyHistoryPick(int index, int itemCount) {
    if (index < 0 || index >= itemCount) return THistoryPick::None;
    // With 3 folders there are 7 items: index 2 is 5 from the end, a folder, and index 3 is 4 from
    // it, the separator.
    switch (itemCount - index) {
    case 1: return THistoryPick::EditList;
    case 2: return THistoryPick::RemoveAll;
    case 3: return THistoryPick::RemoveObsolete;
    case 4: return THistoryPick::Separator;
    default: return THistoryPick::Folder;
    }
}

TFolderHistoryEdit::TFolderHistoryEdit(const TFileList& list) : Items(list.Items), Locked(list.Locked) {
    std::sort(Items.begin(), Items.end(), SortsBefore);
    Selected = Items.empty() ? -1 : 0;
}

void TFolderHistoryEdit::Add(std::string folder) {
    if (folder.empty()) return;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    auto it = std::find_if(Items.begin(), Items.end(),
                           [&](const std::string& item) { return platform::SameTextNoCaseUtf8(item, folder); });
    // upper_bound needs Items still sorted.
    if (it == Items.end()) it = Items.insert(std::upper_bound(Items.begin(), Items.end(), folder, SortsBefore), folder);
    Selected = static_cast<int>(it - Items.begin());
}

void TFolderHistoryEdit::Remove() {
    if (Selected < 0 || Selected >= static_cast<int>(Items.size())) return;
    Items.erase(Items.begin() + Selected);
    // Removing index 2 of 3 selects 1; removing the only folder gives -1.
    Selected = std::min(Selected, static_cast<int>(Items.size()) - 1);
}

void TFolderHistoryEdit::Apply(TFileList& list) const {
    list.Items = Items;
    list.Locked = Locked;
}
