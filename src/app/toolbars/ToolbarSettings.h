#pragma once
// What the five toolbars hold (lists of command ids) and the toolbar
// options, their built-in defaults, the text form of a stored list and the
// keys below "Toolbars\" in the settings store.
//
// Toolbars by index: 0 Standard, 1 Formatting, 2 Extended (stored), 3 Print
// Preview and 4 Header and Footer (always built in). Each toolbar has a main
// and an alternative list; the manager shows all main or all alternative
// lists at once.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TSettingsStorage;
class TToolbarSettings;

inline constexpr int kToolbarCount = 5;
inline constexpr int kStoredToolbarCount = 3;
// The section names of the stored toolbars, by index.
extern const char* const kToolbarSectionNames[kStoredToolbarCount];
// The key below the settings root that holds everything of the toolbars.
extern const char* const kToolbarsKey;  // "Toolbars\"

using TCommandList = std::vector<int32_t>;

class TSingleToolbarSettings {
public:
    explicit TSingleToolbarSettings(TToolbarSettings& owner) : Owner(owner) {}
    TToolbarSettings& Owner;
    bool Visible = true;
    TCommandList Commands;
    TCommandList AlternativeCommands;

    // The list the toolbars show now (main or alternative set).
    TCommandList& ActiveCommands();
    const TCommandList& ActiveCommands() const;
    // The per-section halves of loading and saving; the store's current key
    // is the toolbar's section.
    void Load(TSettingsStorage& store);
    void Save(TSettingsStorage& store) const;
};

class TToolbarSettings {
public:
    // alternativeSet answers whether the alternative lists are shown; empty: never.
    explicit TToolbarSettings(std::function<bool()> alternativeSet = {});
    TToolbarSettings(const TToolbarSettings&) = delete;
    TToolbarSettings& operator=(const TToolbarSettings&) = delete;

    std::function<bool()> AlternativeSetShown;
    bool LargeButtons = false;
    bool DropDownMenus = true;
    bool ComboBoxHints = true;
    bool ShowHotKeys = true;
    bool DblCtrl = true;
    std::array<TSingleToolbarSettings, kToolbarCount> Toolbars;

    void SetDefaults();
    // Options, Visible flags and both lists of every toolbar.
    void Assign(const TToolbarSettings& source);
    bool operator==(const TToolbarSettings& other) const;
};

// The built-in lists of a toolbar: main for 0..4, alternative for 0..2
// (the last two toolbars show their main list in both sets).
const TCommandList& DefaultToolbarCommands(int index);
const TCommandList& DefaultAlternativeCommands(int index);
void SetDefaultToolbarCommands(TSingleToolbarSettings& toolbar, int index);

// A stored list: eight upper-case hexadecimal digits per id. Decoding
// accepts either case, ignores a trailing incomplete group and skips a
// group holding anything but hexadecimal digits.
std::string EncodeCommandList(const TCommandList& list);
TCommandList DecodeCommandList(const std::string& text);

// The store's root is already the toolbars' key. Returns the "Available"
// value: false when the toolbars were never saved.
bool LoadToolbarSettings(TToolbarSettings& settings, TSettingsStorage& store);
// Sets the store's root to the toolbars' key below the current root, writes,
// and puts the root back.
void SaveToolbarSettings(const TToolbarSettings& settings, TSettingsStorage& store);
// Loads from the options' store under the toolbars' key, taking the
// built-in settings when the store never held toolbars or the program runs
// without loading settings.
void LoadToolbarSettingsAtStartup(TToolbarSettings& settings);

// The settings written whenever the options are saved (nullptr: none).
// The first call adds the options holder's write hook.
void SetSavedToolbarSettings(const TToolbarSettings* settings);
