#include "foundation/storage/FileList.h"

#include <algorithm>
#include <filesystem>

#include "foundation/storage/RegistryEx.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/FileUtils.h"
#include "platform/text/Unicode.h"

namespace {

// Item i is stored under the one-character name of code 65 + i: "A" .. "Z",
// "[", "\", "]", "^".
std::string SlotName(int i) { return std::string(1, static_cast<char>(65 + i)); }

}  // namespace

TFileList::TFileList(uint8_t kind) : Kind(kind) {}

void TFileList::Load(TSettingsStorage& store) {
    int32_t count = store.ReadInteger("Count", 0, MaxStored, 0);
    for (int32_t i = count - 1; i >= 0; --i) {
        std::string path = DecodePathVars(store.ReadString(SlotName(i), std::string()));
        if (!path.empty()) Items.insert(Items.begin(), path);
    }
    if (Kind == flkFolders) Locked = store.ReadBool("Locked", false);
}

void TFileList::Save(TSettingsStorage& store) const {
    // The registry keeps values between saves: a shorter list must not
    // leave its old tail behind.
    if (auto* registry = dynamic_cast<TRegistryEx*>(&store))
        for (int i = 0; i < MaxStored; ++i) registry->DeleteValue(SlotName(i));
    // Past the thirtieth slot the names would run into lower-case letters,
    // which stores that ignore case read as "A", "B", ... again; the loader
    // reads thirty items at most anyway.
    int count = static_cast<int>(std::min<size_t>(Items.size(), MaxStored));
    store.WriteInteger("Count", count);
    for (int i = 0; i < count; ++i) store.WriteString(SlotName(i), EncodePathVars(Items[static_cast<size_t>(i)]));
    if (Kind == flkFolders) store.WriteBool("Locked", Locked);
}

void TFileList::Add(const std::string& path, int maxItems) {
    if (Locked) return;
    auto it = std::find_if(Items.begin(), Items.end(),
                           [&](const std::string& item) { return platform::SameTextNoCaseUtf8(item, path); });
    if (it != Items.end()) {
        Items.erase(it);
    } else {
        while (!Items.empty() && static_cast<int>(Items.size()) > maxItems - 1) Items.pop_back();
    }
    if (maxItems > 0) Items.insert(Items.begin(), path);
}

void TFileList::Trim(int maxItems) {
    if (Locked) return;
    while (!Items.empty() && static_cast<int>(Items.size()) > maxItems) Items.pop_back();
}

void TFileList::RemoveMissing() {
    std::error_code ec;
    for (size_t i = Items.size(); i-- > 0;) {
        const std::string& item = Items[i];
        // The dialogs' histories are file lists of folders (names ending in
        // "/"): those are checked as folders, or cleaning one would empty it.
        const bool folder = Kind == flkFolders || (!item.empty() && item.back() == '/');
        bool keep = !folder ? std::filesystem::is_regular_file(item, ec)
                                     // A folder on a removable drive may just be unplugged.
                                     : IsRemovableDrive(item) || std::filesystem::is_directory(item, ec);
        if (!keep) Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
