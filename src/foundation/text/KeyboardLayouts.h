#pragma once
// The keyboard layouts the user works with, and the conversion of a
// character typed on one of them into the character the same key gives on
// another (the text tool that repairs text typed with the wrong layout).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSettingsStorage;

struct TLayout {
    uint32_t Handle = 0;          // low word: the language id
    std::string LanguageName;     // TLangManager::LanguageName of that id
    // Entry c: the key that gives byte c on this layout (virtual key in the
    // low byte, shift state in the high byte); 0xFFFF when no key does.
    std::array<uint16_t, 256> KeyTable{};
    uint8_t Charset = 0;          // font character set of the layout's locale
};

class TLayoutManager {
public:
    TLayoutManager();

    // Rebuilds the list from the layouts the user works with and remembers
    // which one is active.
    void Refresh();
    const std::vector<std::unique_ptr<TLayout>>& Layouts() const { return layouts_; }
    int ActiveIndex() const { return activeIndex_; }
    int Count() const { return static_cast<int>(layouts_.size()); }

    // The last layout whose language id is langId; the active index when none.
    int IndexOfLanguage(int32_t langId) const;
    // Byte c as typed on layout `from` becomes what the same key gives on
    // layout `to` (indexes into Layouts()). Unknown indexes and characters
    // no key of `from` gives come back unchanged; control characters become
    // spaces.
    uint8_t ConvertChar(uint8_t c, int from, int to) const;
    std::string ConvertText(const std::string& text, int from, int to) const;
    static uint32_t ActiveLayout();
    // Makes layout `index` the active one (the desktop's too where it lets
    // us); false for an index out of the list.
    bool Activate(int index);

    // The layout list is a setting (key "Internal\KeyboardLayouts": "List",
    // short names separated by spaces or commas such as "us ru", and
    // "Active"), since the desktop does not tell us. Applies it to the
    // platform layer and refreshes; an absent or empty list keeps the
    // platform's default.
    void LoadLayoutSetting(TSettingsStorage& store);
    static void SaveLayoutSetting(TSettingsStorage& store, const std::string& list, const std::string& active);

private:
    std::vector<std::unique_ptr<TLayout>> layouts_;
    int activeIndex_ = -1;
};
