#pragma once
// A most-recently-used list of files or folders that saves itself through
// any settings store, in the current key: "Count" and the items under the
// one-letter names "A", "B", ... ("A" is the most recent), and for folder
// lists "Locked".
#include <cstdint>
#include <string>
#include <vector>

class TSettingsStorage;

class TFileList {
public:
    enum : uint8_t { flkFiles = 0, flkFolders = 1 };
    // At most this many items are stored.
    static constexpr int MaxStored = 30;

    explicit TFileList(uint8_t kind);

    void Load(TSettingsStorage& store);
    void Save(TSettingsStorage& store) const;
    // Moves or inserts `path` at the top; `maxItems` is the user's
    // recent-list length. Nothing happens while locked.
    void Add(const std::string& path, int maxItems);
    void Trim(int maxItems);
    // Drops items that no longer exist (folders on removable drives stay).
    void RemoveMissing();

    // Items are kept in settings in the stored path form (relative to the
    // documents folder or the portable drive, see FileUtils.h).
    uint8_t Kind;
    std::vector<std::string> Items;  // full paths, most recent first
    bool Locked = false;             // persisted by folder lists only
};
