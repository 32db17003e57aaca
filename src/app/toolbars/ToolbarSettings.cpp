// The toolbar lists and options, their defaults and their keys in the store.
#include "app/toolbars/ToolbarSettings.h"

#include "app/core/CommandIds.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"

// Keeps the built-in command lists, turns command lists into hex text and back, and moves the
// toolbar options between memory and the settings store. At startup the store's root is moved to
// the toolbar key, the general options are read and then a section for each stored toolbar; if the
// store was never marked as filled, the defaults replace what was read. Saving runs from a write
// hook, which reaches the live settings through a file-level pointer. Each toolbar refers back to
// its owning settings, whose callback decides which of its two lists is active.
const char* const kToolbarSectionNames[kStoredToolbarCount] = {"STANDARD", "FORMATTING", "EXTENDED"};
const char* const kToolbarsKey = "Toolbars\\";

namespace {

constexpr int32_t S = ToolbarSeparatorId;

// The row position is the toolbar index used everywhere else, and the first rows must stay in the
// order of kToolbarSectionNames, or a stored section would load into the wrong toolbar.
const TCommandList kMain[kToolbarCount] = {
    // Standard
    {100, 120, 180, 200, 1260, S, 290, 280, 300, 1200, S, 3840, 3860, 3420, 3340, 3360, 3640, 4500, S,
     6000, 206100, 7000, S, 12440, 850, 800, 890, S, 100000, 101120, S, 6263},
    // Formatting
    {209050, 212100, 212200, 12120, 12140, 12160, 12180, 12200, 704, 705, 702, S, 9080, 9081, 9082, 9083,
     S, 9320, 9321, 9322, S},
    // Extended
    {6500, 7200, 5050, 15600, S, 4540, 4531, 3630, 3540, 3560, 3580, 3620, 3600, 3680, 3700, S, 12020,
     12040, 9020, 9040, S, 3980, 4000, 4020, S, 3930, 3931, S, 701, 8050, 600, S},
    // Print Preview
    {290, 280, 180, S, 6172, 6173, 6170, 6171, 6174, 206100, 703, 701, S, 6060, 6065, S, 4500, 12310, S},
    // Header and Footer
    {3570, 3571, 15700, 3630, S, 3540, 3560, S, 260, 7300, S, 7340, S, 7350, 7400, 7401, S},
};

// Covers the stored toolbars only; DefaultAlternativeCommands gives the others their main list.
const TCommandList kAlternative[kStoredToolbarCount] = {
    {220, 203, 205, 202, 230, 231, 160, S, 235, 122, 123, S, 320, 305, S, 3880, 3900, 3200, 3500, 3345,
     3380, S, 860, 863, 875, 880, S, 90000, 90020, 90040, 90060, 90080, S, 640, 100070, S, 6263},
    {12320, 12220, 12240, 12340, 12360, 12380, 12400, 12162, 12166, 12168, 12150, 12170, 12171, S, 9260,
     9120, 9100, 9170, 9140, 9160, 9180, 9200, 9220, 9240, 9243, 9270, 9271, 9272, S, 12000, 9000, 9280,
     9300, 9310, S},
    {3440, 3445, 3460, 3480, 3485, 6400, S, 6172, 6173, 6170, 6171, 6174, S, 6020, 6060, 6065, S, 5051,
     5052, S, 12210, 12215, S, 3920, 3925, 4120, S},
};

// Takes both letter cases, though EncodeCommandList writes capitals; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Not owned. The write hook reads through it at each write, so the settings must outlive their
// registration here.
const TToolbarSettings* gSavedSettings = nullptr;

} // namespace

TCommandList& TSingleToolbarSettings::ActiveCommands() {
    // The callback is tested first because calling an empty std::function throws; without one the
    // main list counts as active. The result refers to the member itself, so edits go into
    // whichever list is active at the time of the call.
    return Owner.AlternativeSetShown && Owner.AlternativeSetShown() ? AlternativeCommands : Commands;
}

const TCommandList& TSingleToolbarSettings::ActiveCommands() const {
    return Owner.AlternativeSetShown && Owner.AlternativeSetShown() ? AlternativeCommands : Commands;
}

// Reads from the key that is open now, so the caller opens the toolbar's section first. A missing
// list becomes an empty one, not the default.
void TSingleToolbarSettings::Load(TSettingsStorage& store) {
    Visible = store.ReadBool("Visible", true);
    Commands = DecodeCommandList(store.ReadString("Commands", ""));
    AlternativeCommands = DecodeCommandList(store.ReadString("AlternativeCommands", ""));
}

void TSingleToolbarSettings::Save(TSettingsStorage& store) const {
    store.WriteBool("Visible", Visible);
    store.WriteString("Commands", EncodeCommandList(Commands));
    store.WriteString("AlternativeCommands", EncodeCommandList(AlternativeCommands));
}

// Every toolbar is bound to this object, through which ActiveCommands reaches the callback.
TToolbarSettings::TToolbarSettings(std::function<bool()> alternativeSet)
    : AlternativeSetShown(std::move(alternativeSet)),
      Toolbars{TSingleToolbarSettings(*this), TSingleToolbarSettings(*this), TSingleToolbarSettings(*this),
               TSingleToolbarSettings(*this), TSingleToolbarSettings(*this)} {}

void TToolbarSettings::SetDefaults() {
    LargeButtons = false;
    DropDownMenus = ComboBoxHints = ShowHotKeys = DblCtrl = true;
    for (int i = 0; i < kToolbarCount; ++i) {
        Toolbars[i].Visible = true;
        SetDefaultToolbarCommands(Toolbars[i], i);
    }
}

// Copies values only: the callback and the toolbars' link to their owner stay those of the target.
void TToolbarSettings::Assign(const TToolbarSettings& source) {
    LargeButtons = source.LargeButtons;
    DropDownMenus = source.DropDownMenus;
    ComboBoxHints = source.ComboBoxHints;
    ShowHotKeys = source.ShowHotKeys;
    DblCtrl = source.DblCtrl;
    for (int i = 0; i < kToolbarCount; ++i) {
        Toolbars[i].Visible = source.Toolbars[i].Visible;
        Toolbars[i].Commands = source.Toolbars[i].Commands;
        Toolbars[i].AlternativeCommands = source.Toolbars[i].AlternativeCommands;
    }
}

// The callback takes no part, so two objects with equal options and lists are equal even if they
// show different sets.
bool TToolbarSettings::operator==(const TToolbarSettings& other) const {
    if (LargeButtons != other.LargeButtons || DropDownMenus != other.DropDownMenus ||
        ComboBoxHints != other.ComboBoxHints || ShowHotKeys != other.ShowHotKeys || DblCtrl != other.DblCtrl)
        return false;
    for (int i = 0; i < kToolbarCount; ++i) {
        const auto& a = Toolbars[i];
        const auto& b = other.Toolbars[i];
        if (a.Visible != b.Visible || a.Commands != b.Commands || a.AlternativeCommands != b.AlternativeCommands)
            return false;
    }
    return true;
}

const TCommandList& DefaultToolbarCommands(int index) {
    // Static, so that the reference returned for an index out of range stays valid.
    static const TCommandList empty;
    return index >= 0 && index < kToolbarCount ? kMain[index] : empty;
}

const TCommandList& DefaultAlternativeCommands(int index) {
    // Toolbars 3 and 4 fall through to their main list, so switching sets does not change their
    // default commands.
    if (index >= 0 && index < kStoredToolbarCount) return kAlternative[index];
    return DefaultToolbarCommands(index);
}

void SetDefaultToolbarCommands(TSingleToolbarSettings& toolbar, int index) {
    toolbar.Commands = DefaultToolbarCommands(index);
    toolbar.AlternativeCommands = DefaultAlternativeCommands(index);
}

// Writes eight hex digits for each id, highest first and without separators: 100, 6000 becomes
// "0000006400001770". The decoder relies on this fixed width.
std::string EncodeCommandList(const TCommandList& list) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(list.size() * 8);
    for (int32_t id : list) {
        const auto v = uint32_t(id);
        for (int shift = 28; shift >= 0; shift -= 4) text += digits[(v >> shift) & 15];
    }
    return text;
}

TCommandList DecodeCommandList(const std::string& text) {
    TCommandList list;
    list.reserve(text.size() / 8);
    // An incomplete group at the end is dropped: 20 characters give two ids and the last four are
    // ignored.
    for (std::size_t group = 0; group + 8 <= text.size(); group += 8) {
        uint32_t v = 0;
        bool valid = true;
        for (std::size_t i = group; i < group + 8; ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0) {
                valid = false;
                break;
            }
            // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out;
            // "0000012C" gives 300.
            v = (v << 4) | uint32_t(d);
        }
        // A damaged group has no meaning; the rest of the list still does.
        if (valid) list.push_back(int32_t(v));
    }
    return list;
}

// Expects RootPath to point at the toolbar key already. The settings are overwritten even when the
// result is false, so the caller must then set defaults.
bool LoadToolbarSettings(TToolbarSettings& settings, TSettingsStorage& store) {
    store.OpenKey("General Settings");
    // Tells a store that was never written from one whose lists were saved empty; both would
    // otherwise read as toolbars without commands.
    const bool available = store.ReadBool("Available", false);
    settings.LargeButtons = store.ReadBool("LargeButtons", false);
    settings.DropDownMenus = store.ReadBool("DropDownMenus", true);
    settings.ComboBoxHints = store.ReadBool("ComboBoxHints", true);
    settings.ShowHotKeys = store.ReadBool("ShowHotKeys", true);
    settings.DblCtrl = store.ReadBool("DblCtrl", true);
    for (int i = 0; i < kStoredToolbarCount; ++i) {
        store.OpenKey(kToolbarSectionNames[i]);
        settings.Toolbars[i].Load(store);
    }
    // These toolbars have no section in the store, so their lists come from the built-in tables at
    // each load; their Visible is left as it was.
    for (int i = kStoredToolbarCount; i < kToolbarCount; ++i)
        SetDefaultToolbarCommands(settings.Toolbars[i], i);
    return available;
}

// Unlike LoadToolbarSettings, moves the root itself, and puts it back at the end because the store
// belongs to the caller.
void SaveToolbarSettings(const TToolbarSettings& settings, TSettingsStorage& store) {
    const std::string root = store.RootPath;
    store.RootPath = root + kToolbarsKey;
    store.OpenKey("General Settings");
    store.WriteBool("Available", true);
    store.WriteBool("LargeButtons", settings.LargeButtons);
    store.WriteBool("DropDownMenus", settings.DropDownMenus);
    store.WriteBool("ComboBoxHints", settings.ComboBoxHints);
    store.WriteBool("ShowHotKeys", settings.ShowHotKeys);
    store.WriteBool("DblCtrl", settings.DblCtrl);
    for (int i = 0; i < kStoredToolbarCount; ++i) {
        store.OpenKey(kToolbarSectionNames[i]);
        settings.Toolbars[i].Save(store);
    }
    store.RootPath = root;
}

void LoadToolbarSettingsAtStartup(TToolbarSettings& settings) {
    TOptionsHolder& holder = OptionsHolder();
    // With this startup option the store is not read at all.
    if (holder.Startup.DontLoadSettings) {
        settings.SetDefaults();
        return;
    }
    TSettingsStorage& store = holder.GetSettingsStorage();
    const std::string root = store.RootPath;
    store.RootPath = root + kToolbarsKey;
    // The defaults also replace any values the failed load has already put in.
    if (!LoadToolbarSettings(settings, store)) settings.SetDefaults();
    store.RootPath = root;
}

// Keeps the pointer, not a copy, so the hook saves the settings as they are at the time of
// writing. Passing nullptr turns saving off while the hook stays installed.
void SetSavedToolbarSettings(const TToolbarSettings* settings) {
    static bool hooked = false;
    gSavedSettings = settings;
    // Later calls only exchange the pointer; adding the hook again would save the toolbars twice
    // at each write.
    if (hooked) return;
    hooked = true;
    OptionsHolder().AddWriteHook([](TSettingsStorage& store, bool) {
        if (gSavedSettings) SaveToolbarSettings(*gSavedSettings, store);
    });
}
