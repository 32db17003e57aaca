// The hot-key manager: key strokes that no window took become commands,
// styles, symbols, parameter values or Format Palette items.
#include "app/menus/HotKeys.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/core/CommandIds.h"
#include "app/core/DocWindowLink.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "formats/read/Encryption.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/TextUtils.h"
#include "platform/keyboard/AppHotKeys.h"
#include "platform/keyboard/KeyState.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/Idle.h"
#include "foundation/Seams.h"

namespace pu = platform::ui;

namespace {

// The rows must stay in ascending order of command, with the rows of one command side by side,
// because GetDefaultKeysForCommand finds them by binary search. The first three rows have a second
// role: their keys are the chord prefixes.
constexpr THotKeyRow kDefaultRows[] = {
#include "app/menus/HotKeyTable.inc"
};
// Counts rows from the top of kDefaultRows, so a row put in before or among the first three
// changes which keys wait for a second stroke.
constexpr int32_t ChordPrefixCount = 3;

constexpr uint16_t VK_NUMPAD5 = pu::VK_NUMPAD0 + 5;
// The text "-2147483648" reads as this value too, so it counts as unreadable.
constexpr int32_t NoNumber = int32_t(0x80000000u);

// A key is packed by bytes: modifiers lowest, then the first stroke, then the second. With first
// stroke K (0x4B) and second stroke B (0x42) it is 0x00424B00 plus the modifier bits. The second
// stroke has no modifiers of its own, and 0 there means a single-stroke key.
uint8_t Modifiers(THotKey key) { return uint8_t(key & 0xFF); }
uint8_t FirstStroke(THotKey key) { return uint8_t((key >> 8) & 0xFF); }
uint8_t SecondStroke(THotKey key) { return uint8_t((key >> 16) & 0xFF); }

// Covers the general Shift, Ctrl and Alt codes 16 to 18, not the separate codes of the left and
// right keys.
bool IsModifierVk(uint16_t vk) { return vk >= pu::VK_SHIFT && vk <= pu::VK_MENU; }
bool IsKeypadDigit(uint16_t vk) { return vk >= pu::VK_NUMPAD0 && vk <= pu::VK_NUMPAD0 + 9; }

// --- Little-endian words of the override blob ---------------------------------------------------

uint32_t Word(const std::vector<uint8_t>& blob, size_t at) {
    // Reads four bytes without a bounds check, so the caller must know that at + 3 lies inside the
    // blob. Each byte is widened before the shift; a byte of 0x80 or more shifted by 24 would not
    // fit an int.
    return uint32_t(blob[at]) | uint32_t(blob[at + 1]) << 8 | uint32_t(blob[at + 2]) << 16 |
           uint32_t(blob[at + 3]) << 24;
}

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// One command's changed keys. In the blob a record is the command, the key count and then the
// keys, each a four-byte word, so two keys take 16 bytes. Offset holds only until the blob is next
// changed.
struct TOverrideRecord {
    int32_t Command;
    size_t Offset;  // of the record
    uint32_t Count;
};

// The records of the blob in order. A record whose keys run past the blob
// (a damaged setting) ends the walk: what lies behind it is not trusted.
std::vector<TOverrideRecord> Records(const std::vector<uint8_t>& blob) {
    std::vector<TOverrideRecord> records;
    size_t at = 0;
    // A blob normally ends with one zero word, and the strict comparison stops the walk there.
    // With one record of one key the blob has 16 bytes: the record ends at 12, and 12 + 4 < 16 is
    // false.
    while (at + 4 < blob.size()) {
        if (at + 8 > blob.size()) break;
        const uint32_t count = Word(blob, at + 4);
        // Worked out in 64 bits so that a huge count cannot wrap round. A count of 0x40000000
        // times 4 is 0 in 32 bits and would pass the size test below.
        const uint64_t end = uint64_t(at) + 8 + uint64_t(count) * 4;
        if (end > blob.size()) break;
        records.push_back({int32_t(Word(blob, at)), at, count});
        at = size_t(end);
    }
    return records;
}

// Relies on Records having checked that the keys lie inside this same blob, unchanged since.
std::vector<THotKey> KeysOf(const std::vector<uint8_t>& blob, const TOverrideRecord& r) {
    std::vector<THotKey> keys;
    keys.reserve(r.Count);
    for (uint32_t i = 0; i < r.Count; ++i) keys.push_back(Word(blob, r.Offset + 8 + 4 * size_t(i)));
    return keys;
}

// Gives the first match, and the result points into the caller's vector, which must outlive it.
const TOverrideRecord* RecordOf(const std::vector<TOverrideRecord>& records, int32_t command) {
    for (const TOverrideRecord& r : records)
        if (r.Command == command) return &r;
    return nullptr;
}

// --- Lines of the parameter and symbol lists ----------------------------------------------------

std::vector<std::string> SplitTabs(const std::string& line) {
    // Empty fields are kept, so n tabs give n + 1 fields and an empty line gives one. The symbol
    // lookups rely on this when they ask for exactly three.
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    return fields;
}

// A signed decimal number; anything else reads as 0x80000000, which no key
// and no value equals.
int32_t Number(const std::string& text) {
    int32_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // The whole text has to be used up: "12x" stops before the end, and "2147483648" is out of
    // range for 32 signed bits. Both give NoNumber.
    return ec == std::errc() && p == end && !text.empty() ? v : NoNumber;
}

// The line's value and key: the text before the last tab and the number after it.
bool SplitParamLine(const std::string& line, std::string& value, THotKey& key) {
    // Splitting at the last tab leaves earlier tabs in the value: "A", tab, "B", tab, "12" gives
    // the value "A", tab, "B" and the key 12. True says only that a tab was found, not that the
    // number could be read.
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos) return false;
    value = line.substr(0, tab);
    key = THotKey(Number(line.substr(tab + 1)));
    return true;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // Text that ends in a line break gets no extra empty line, and empty text gives no lines at
    // all. Two breaks in a row do give an empty line between them.
    while (from < text.size()) {
        size_t end = text.find_first_of("\r\n", from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        // Takes CR LF as one break. In "a\r\nb" the break is found at 1, end moves to 2 and the
        // next line starts at 3. A lone CR or LF is a break too.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        from = end + 1;
    }
    return lines;
}

// --- Key names ---------------------------------------------------------------------------------

std::string KeyName(uint8_t vk) {
    // Indexed by the virtual key less 32, so the order must follow the key codes: Left is 37 and
    // sits at index 5.
    static const char* const Navigation[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
    switch (vk) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 12: return "5 (NumPad)";
    case 13: return "Enter";
    case 19: return "Pause";
    case 27: return "Esc";
    case 45: return "Ins";
    case 46: return "Del";
    case 106: return "* (NumPad)";
    case 107: return "+ (NumPad)";
    case 109: return "- (NumPad)";
    case 111: return "/ (NumPad)";
    default: break;
    }
    if (vk >= 32 && vk <= 40) return Navigation[vk - 32];
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, char(vk));
    if (vk >= 96 && vk <= 105) return std::string(1, char('0' + vk - 96)) + " (NumPad)";
    if (vk >= 112 && vk <= 135) return "F" + std::to_string(vk - 111);
    // HotKeyToText looks for this empty name and then gives no text for the whole key.
    if (vk == 108 || vk == 110) return {};  // keypad keys without a one-character name
    // Punctuation keys are named by what they type on the current layout.
    uint8_t c = 0;
    if (platform::KeyToByte(vk, 0, platform::ActiveKeyboardLayout(), c) && c > 32 && c < 127)
        return std::string(1, char(c));
    return std::string(1, char(vk));
}

std::string StrokeText(uint8_t modifiers, uint8_t vk) {
    std::string text;
    if (modifiers & hkCtrl) text += "Ctrl+";
    if (modifiers & hkShift) text += "Shift+";
    if (modifiers & hkAlt) text += "Alt+";
    return text + KeyName(vk);
}

// Clears a flag when the scope ends, however it ends.
struct TFlagScope {
    bool& Flag;
    explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
};

} // namespace

// The span refers to the static table itself, so callers may keep it.
std::span<const THotKeyRow> DefaultHotKeyTable() { return kDefaultRows; }

// Built on the first call, so start-up code can fill the hooks whatever the order in which static
// objects are set up.
THotKeyHooks& HotKeyHooks() {
    static THotKeyHooks hooks;
    return hooks;
}

THotKeyManager::THotKeyManager() { ClearOverrides(); }

void THotKeyManager::ClearOverrides() {
    // No overrides is not an empty blob but a lone zero word. Records reads nothing from it, and
    // SetKeysForCommand puts new records in front of it.
    Overrides.assign(4, 0);
}

// --- Keys and commands -------------------------------------------------------------------------

bool THotKeyManager::IsChordPrefix(THotKey key) const {
    // An idle manager has PendingKey 0, which must not pass for a prefix.
    if (key == 0) return false;
    // Looks at the default table and not at the overrides: these keys stay prefixes even after the
    // user has changed the keys of their commands.
    for (int32_t i = 0; i < ChordPrefixCount; ++i)
        if (kDefaultRows[i].Key == key) return true;
    return false;
}

int32_t THotKeyManager::FindCommandForKey(THotKey key) const {
    if (key == 0) return -1;
    // Changed keys come before defaults. If a command with default Ctrl+B was given Ctrl+D
    // instead, Ctrl+D is found here. Ctrl+B is not; it reaches the command's default row below,
    // where the current keys are only Ctrl+D, and the answer is -1.
    for (const TOverrideRecord& r : Records(Overrides)) {
        const std::vector<THotKey> keys = KeysOf(Overrides, r);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return r.Command;
    }
    for (const THotKeyRow& row : kDefaultRows) {
        if (row.Key != key) continue;
        // A default whose command's keys were changed no longer counts.
        const std::vector<THotKey> keys = GetKeysForCommand(row.Command);
        return std::find(keys.begin(), keys.end(), key) != keys.end() ? row.Command : -1;
    }
    return -1;
}

std::vector<THotKey> THotKeyManager::GetDefaultKeysForCommand(int32_t command) const {
    std::vector<THotKey> keys;
    // Finds the first row whose command is not below the one asked for; the loop then collects the
    // neighbouring rows of the same command. A command without default keys gives an empty list.
    const auto* first = std::lower_bound(std::begin(kDefaultRows), std::end(kDefaultRows), command,
                                         [](const THotKeyRow& row, int32_t c) { return row.Command < c; });
    for (const auto* row = first; row != std::end(kDefaultRows) && row->Command == command; ++row)
        keys.push_back(row->Key);
    return keys;
}

std::vector<THotKey> THotKeyManager::GetKeysForCommand(int32_t command) const {
    const std::vector<TOverrideRecord> records = Records(Overrides);
    // A record replaces the default keys as a whole. One with a count of 0 means that the command
    // has no key, which is not the same as having no record.
    if (const TOverrideRecord* r = RecordOf(records, command)) return KeysOf(Overrides, *r);
    return GetDefaultKeysForCommand(command);
}

// Without its record the command has its default keys again. The erase moves everything behind it,
// so records read before this call have wrong offsets after it.
void THotKeyManager::DeleteOverride(int32_t command) {
    const std::vector<TOverrideRecord> records = Records(Overrides);
    const TOverrideRecord* r = RecordOf(records, command);
    if (!r) return;
    const auto from = Overrides.begin() + std::ptrdiff_t(r->Offset);
    Overrides.erase(from, from + std::ptrdiff_t(8 + 4 * size_t(r->Count)));
}

void THotKeyManager::SetKeysForCommand(int32_t command, const std::vector<THotKey>& keys) {
    // The old record goes first, so that setting keys again does not leave two records for one
    // command.
    DeleteOverride(command);
    // A loaded blob can be too short to hold even the closing zero word; it is then started
    // afresh.
    if (Overrides.size() < 4) ClearOverrides();
    std::vector<uint8_t> record;
    PutWord(record, uint32_t(command));
    PutWord(record, uint32_t(keys.size()));
    for (THotKey k : keys) PutWord(record, k);
    // Goes in at the front, which keeps the zero word last and puts the new record ahead of any
    // damaged part where Records would stop. Two keys add 16 bytes, so an empty blob of 4 grows to
    // 20.
    Overrides.insert(Overrides.begin(), record.begin(), record.end());
}

// Starts from the keys in force, so the first change to a command copies its defaults into the new
// record. It does not look for another owner of the key or for a duplicate. The new key goes last,
// and RegisterGlobalHotKeys uses the first.
void THotKeyManager::AddKey(int32_t command, THotKey key) {
    std::vector<THotKey> keys = GetKeysForCommand(command);
    keys.push_back(key);
    SetKeysForCommand(command, keys);
}

// Taking away the last key leaves a record with no keys, and this is what keeps the defaults from
// coming back. The record is written even if the command did not have the key.
void THotKeyManager::RemoveKey(int32_t command, THotKey key) {
    std::vector<THotKey> keys = GetKeysForCommand(command);
    if (auto it = std::find(keys.begin(), keys.end(), key); it != keys.end()) keys.erase(it);
    SetKeysForCommand(command, keys);
}

// --- Parameter and symbol keys -----------------------------------------------------------------

THotKey THotKeyManager::FindParamHotKey(int list, const TVarCommand_Param& param, int& line) const {
    line = -1;
    if (list < 0 || list >= HotKeyParamListCount) return 0;
    const std::vector<std::string>& lines = ParamHotKeys[list];
    // Searched from the end because AddParamHotKey appends: when a value has several lines, the
    // newest one counts.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        std::string value;
        THotKey key = 0;
        if (!SplitParamLine(lines[size_t(i)], value, key)) continue;
        const int32_t number = list == hplFontNames ? 0 : Number(value);
        // Font names must match exactly, including case. The other lists compare numbers, and the
        // NoNumber test keeps an unreadable line from matching a parameter whose value happens to
        // be 0x80000000.
        const bool same = list == hplFontNames ? value == param.Text : number != NoNumber && number == param.Value;
        if (!same) continue;
        line = i;
        return key;
    }
    return 0;
}

// Returns the line number, or -1 with list and param left untouched. Lower-numbered lists win over
// higher ones, and within a list the last line wins.
int THotKeyManager::FindParamForKey(THotKey key, int& list, TVarCommand_Param& param) const {
    if (key == 0) return -1;
    for (int l = 0; l < HotKeyParamListCount; ++l) {
        const std::vector<std::string>& lines = ParamHotKeys[l];
        for (int i = int(lines.size()) - 1; i >= 0; --i) {
            std::string value;
            THotKey k = 0;
            if (!SplitParamLine(lines[size_t(i)], value, k) || k != key) continue;
            list = l;
            param = {};
            if (l == hplFontNames) param.Text = value;
            else param.Value = Number(value);
            return i;
        }
    }
    return -1;
}

void THotKeyManager::AddParamHotKey(int list, const TVarCommand_Param& param, THotKey key) {
    if (list < 0 || list >= HotKeyParamListCount) return;
    const std::string value = list == hplFontNames ? param.Text : std::to_string(param.Value);
    // The key is written as a signed number because Number reads only the signed range. Value 12
    // with key 19200 becomes "12", tab, "19200". Earlier lines for the same value stay, and their
    // keys still lead to it.
    ParamHotKeys[list].push_back(value + "\t" + std::to_string(int32_t(key)));
}

// A symbol line holds font, character code and key, parted by tabs, and lines with any other
// number of fields are passed over. As with parameters, the last matching line counts.
THotKey THotKeyManager::FindSymbolHotKey(int32_t code, const std::string& fontName, int& line) const {
    line = -1;
    for (int i = int(SymbolHotKeys.size()) - 1; i >= 0; --i) {
        const std::vector<std::string> f = SplitTabs(SymbolHotKeys[size_t(i)]);
        if (f.size() != 3 || f[0] != fontName || Number(f[1]) != code) continue;
        line = i;
        return THotKey(Number(f[2]));
    }
    return 0;
}

// Sets code and fontName only when a line has the key; on -1 they keep what the caller put in.
int THotKeyManager::FindSymbolForKey(THotKey key, int32_t& code, std::string& fontName) const {
    if (key == 0) return -1;
    for (int i = int(SymbolHotKeys.size()) - 1; i >= 0; --i) {
        const std::vector<std::string> f = SplitTabs(SymbolHotKeys[size_t(i)]);
        if (f.size() != 3 || THotKey(Number(f[2])) != key) continue;
        fontName = f[0];
        code = Number(f[1]);
        return i;
    }
    return -1;
}

void THotKeyManager::ListFreeHotKeys(std::vector<THotKey>& keys, bool withChords) const {
    // The modifier sets in the order the keys are listed. Alt alone is not among them.
    const uint8_t sets[] = {0, hkCtrl, hkShift, hkCtrl | hkShift, hkCtrl | hkAlt, hkShift | hkAlt,
                            hkCtrl | hkShift | hkAlt};
    const auto& palette = HotKeyHooks().FormatPaletteHasKey;
    auto tryKey = [&](THotKey key) {
        int list = 0, line = 0;
        int32_t code = 0;
        std::string font;
        TVarCommand_Param param;
        // A key is free only when no command, parameter value, symbol or Format Palette item has
        // it. The values found are not used, just whether something was found.
        if (FindCommandForKey(key) != -1 || FindParamForKey(key, list, param) != -1 ||
            FindSymbolForKey(key, code, font) != -1 || (palette && palette(key)))
            return;
        (void)line;
        keys.push_back(key);
    };
    // Tries letters, digits and F1 to F12 for one modifier set or one prefix, with make packing
    // each stroke into a key. Four of the seven sets allow letters, one allows digits and all
    // allow F keys: 104 + 10 + 84, so at most 198 single-stroke keys are listed.
    auto strokes = [&](auto&& make, bool chord, uint8_t mods) {
        // Letters cannot be keys where they would type (no modifier, Shift,
        // Alt alone, AltGr's Ctrl+Alt); as second strokes they can.
        const bool letters = chord || !(mods == 0 || mods == hkShift || mods == hkAlt || mods == (hkCtrl | hkAlt));
        if (letters)
            for (uint8_t c = 'A'; c <= 'Z'; ++c) tryKey(make(c));
        // Among single strokes digits are offered with Ctrl alone; as second strokes they are
        // always tried.
        if (chord || mods == hkCtrl)
            for (uint8_t c = '0'; c <= '9'; ++c) tryKey(make(c));
        for (uint8_t f = 0; f < 12; ++f) tryKey(make(uint8_t(pu::VK_F1 + f)));
    };
    for (uint8_t mods : sets) strokes([mods](uint8_t vk) { return MakeHotKey(mods, vk); }, false, mods);
    if (!withChords) return;
    for (int32_t i = 0; i < ChordPrefixCount; ++i) {
        const THotKey prefix = kDefaultRows[i].Key;
        // A prefix has nothing in its third byte, so the second stroke can simply be added with
        // OR. Each prefix tries 26 + 10 + 12 = 48 chords, 144 for all three.
        strokes([prefix](uint8_t vk) { return prefix | THotKey(vk) << 16; }, true, 0);
    }
}

// --- Texts -------------------------------------------------------------------------------------

std::string THotKeyManager::HotKeyToText(THotKey key) {
    if (key == 0) return {};
    const uint8_t vk = FirstStroke(key);
    // A keypad key without a one-character name has no text at all.
    if (vk >= 96 && vk <= 111 && KeyName(vk).empty()) return {};
    std::string text = StrokeText(Modifiers(key), vk);
    // The second stroke is named without modifiers, as in "Ctrl+K, B".
    if (SecondStroke(key) != 0) text += ", " + KeyName(SecondStroke(key));
    return text;
}

// --- Keys from the windows ---------------------------------------------------------------------

bool THotKeyManager::CNKeyDown(uint16_t virtualKey, pu::ShiftState shift) {
    // Each key down adds to the encryption manager's entropy, whether or not it turns out to be a
    // hot key.
    EncryptionManager().AddEntropy(uint8_t(virtualKey));
    const auto& fullScreen = CommandDialogs().FullScreenOn;
    // Comes before ProcessKey, so in full screen Esc runs the view command even if something else
    // has Esc as its key.
    if (virtualKey == pu::VK_ESCAPE && fullScreen && fullScreen()) {
        GetCommandManager().Execute(cmViewFullScreen);
        return true;
    }
    return ProcessKey(virtualKey, shift);
}

void THotKeyManager::CNKeyUp(uint16_t, pu::ShiftState) {
    // Double Ctrl is no business of ours: the toolbar manager sees every key
    // of every window once through the program's key observer.
}

bool THotKeyManager::ProcessKey(uint16_t virtualKey, pu::ShiftState shift) {
    // Modifier keys alone leave a pending chord prefix waiting.
    if (IsModifierVk(virtualKey)) return false;
    // AltGr types characters; what it types is never a Ctrl+Alt command.
    if (platform::AltGrHeld()) return false;
    // A stroke has one byte in the packed key, and 0 there means no stroke.
    if (virtualKey == 0 || virtualKey > 0xFF) return false;
    // Other state bits would end up in the packed key and keep it from equalling any stored one.
    shift &= hkShift | hkAlt | hkCtrl;
    uint16_t vk = virtualKey;
    // Ctrl with keypad 5 while NumLock is off arrives as Clear.
    if (vk == pu::VK_CLEAR && shift != hkAlt) vk = VK_NUMPAD5;

    // After a prefix the new stroke goes into the third byte and its modifiers are dropped, so
    // with a prefix Ctrl+K both B and Ctrl+B complete the chord "Ctrl+K, B". Otherwise a new key
    // starts.
    if (IsChordPrefix(PendingKey))
        PendingKey = (PendingKey & 0xFF00FFFFu) | (THotKey(vk) << 16);
    else
        PendingKey = MakeHotKey(shift, uint8_t(vk));
    // A copy, because PendingKey is shared and can change if further keys are processed while the
    // command runs.
    const THotKey key = PendingKey;
    const bool result = ExecuteHotKey(key);
    // A prefix stays pending for the next stroke. A completed chord has its third byte set, so it
    // no longer equals a prefix and is cleared like any other key.
    if (!IsChordPrefix(PendingKey)) PendingKey = 0;
    return result;
}

// Asks the possible owners in a fixed order and stops at the first that has the key: commands,
// then the active document's styles, symbols, parameter values and Format Palette items. True
// means that the key is taken and must not type.
bool THotKeyManager::ExecuteHotKey(THotKey key) {
    TFlagScope executing(Executing);
    // Commands need no document, so they are looked up before the checks for one.
    if (const int32_t command = FindCommandForKey(key); command != -1) {
        // Tells WMSysChar that the character following this key down needs no second lookup.
        Handled = true;
        // One command can run inside another; putting the old number back lets the outer one still
        // be seen as running.
        const int32_t outer = RunningCommand;
        RunningCommand = command;
        GetCommandManager().Execute(command);
        RunningCommand = outer;
        return true;
    }
    TDoc* doc = GetActiveDoc();
    if (!doc) return false;
    // While the view is not ready nothing below is tried, and even a completed chord is reported
    // as not taken.
    if (TDocWindowLink* form = DocWindowOf(*doc); form && !form->IsViewReady()) return false;
    bool done = false;
    // The document's styles.
    if (doc->Styles && doc->Styles->HasHotKey(int32_t(key))) {
        Handled = true;
        int32_t index = doc->Styles->FindByHotKey(int32_t(key));
        uint8_t reset = 1;
        // The arguments go as untyped pointers, so their order and exact types must match what
        // okApplyStyle reads.
        void* args[] = {&index, &reset};
        ExecuteOperation(*doc, okApplyStyle, args);
        done = true;
    }
    // Symbols; lines that do not read as a symbol go.
    for (int i = int(SymbolHotKeys.size()) - 1; !done && i >= 0; --i) {
        // Walking backwards lets the newest line win and makes the erase below harmless to the
        // loop, since the lines still to come keep their positions.
        const std::vector<std::string> f = SplitTabs(SymbolHotKeys[size_t(i)]);
        const int32_t code = f.size() == 3 ? Number(f[1]) : NoNumber;
        const int32_t k = f.size() == 3 ? Number(f[2]) : NoNumber;
        // The upper limit keeps the code within one char16_t, to which it is cast below. Lines
        // erased here are also gone from the settings at the next save.
        if (f.size() != 3 || f[0].empty() || code < 32 || code > 65535 || k == NoNumber) {
            SymbolHotKeys.erase(SymbolHotKeys.begin() + i);
            continue;
        }
        if (THotKey(k) != key) continue;
        Handled = true;
        char16_t ch = char16_t(code);
        std::string font = f[0];
        void* args[] = {&ch, &font};
        ExecuteOperation(*doc, okInsertSymbol, args);
        done = true;
    }
    // Parameter values.
    int list = 0;
    TVarCommand_Param param;
    if (!done && FindParamForKey(key, list, param) != -1) {
        Handled = true;
        done = true;
        TCommandManager& commands = GetCommandManager();
        const auto& pointer = CommandHooks().PointerTool;
        // Without the hook the tool counts as 0, so the colour cases below run command 705 or 704.
        const int32_t tool = pointer ? pointer() : 0;
        switch (list) {
        case hplFontNames: commands.ExecuteWithParam(cmParamFontName, &param); break;
        case hplFontSizes: commands.ExecuteWithParam(cmParamFontSize, &param); break;
        case hplFontColors:
            // The colour is stored and the toolbars are repainted before any command runs. If the
            // tool is already 5, command 12520 runs instead of 705, and only with a selection;
            // without one, just the stored colour changes.
            Options.Internal.FontCol = param.Value;
            RepaintToolbarsAndPalette();
            if (tool != 5) commands.Execute(705);
            else if (HasSelection(*doc)) commands.Execute(12520);
            break;
        default:
            Options.Internal.HiliteCol = param.Value;
            RepaintToolbarsAndPalette();
            if (tool != 4) commands.Execute(704);
            else if (HasSelection(*doc)) commands.Execute(12500);
            break;
        }
    }
    // Format Palette items.
    if (!done) {
        if (const auto& apply = HotKeyHooks().ApplyFormatPaletteKey; apply && apply(key)) {
            Handled = true;
            done = true;
        }
    }
    MarkActivity();
    // A completed chord is taken even when nothing has it, so it does not type.
    return done || SecondStroke(key) != 0;
}

bool THotKeyManager::WMSysKeyDown(uint16_t virtualKey, pu::ShiftState shift) {
    EncryptionManager().AddEntropy(uint8_t(virtualKey));
    // Every key down with Alt starts as not handled. The branches below or ExecuteHotKey set the
    // flag, and WMSysChar reads it when the character arrives.
    Handled = false;
    shift &= hkShift | hkAlt | hkCtrl;
    const bool alt = (shift & hkAlt) != 0;
    const bool numLock = platform::NumLockOn();
    // With NumLock off the keypad digits arrive as navigation keys, Clear or Insert instead of as
    // digits.
    const bool keypadNavigation = (virtualKey >= pu::VK_PRIOR && virtualKey <= pu::VK_DOWN) ||
                                  virtualKey == pu::VK_CLEAR || virtualKey == pu::VK_INSERT;
    if (alt && ((!numLock && keypadNavigation) || (numLock && IsKeypadDigit(virtualKey)))) KeypadCharPending = true;
    // Starts a character code typed with Alt held: keypad digits for a plain number, or a leading
    // X that also lets A to F follow. Alt with X, 2, 0, A, C collects "X20AC". Until Alt is
    // released these keys do not reach ProcessKey.
    if (alt && numLock && !CollectingAltCode && GetActiveDoc() && (IsKeypadDigit(virtualKey) || virtualKey == 'X')) {
        CollectingAltCode = true;
        if (virtualKey == 'X') {
            AltCode = "X";
            Handled = true;  // the X that Alt types is not looked up
        } else {
            AltCode = std::string(1, char('0' + virtualKey - pu::VK_NUMPAD0));
        }
        return true;
    }
    if (CollectingAltCode && alt && numLock) {
        if (IsKeypadDigit(virtualKey)) {
            AltCode += char('0' + virtualKey - pu::VK_NUMPAD0);
            return true;
        }
        if (!AltCode.empty() && AltCode[0] == 'X' && virtualKey >= 'A' && virtualKey <= 'F') {
            AltCode += char(virtualKey);
            Handled = true;
            return true;
        }
    }
    // Any other key breaks off the code. AltCode may keep its old text, since the next start
    // overwrites it.
    CollectingAltCode = false;
    if (IsModifierVk(virtualKey)) return false;
    return ProcessKey(virtualKey, shift);
}

// While a code is being collected all key releases are swallowed; that of Alt completes it.
bool THotKeyManager::WMSysKeyUp(uint16_t virtualKey) {
    if (!CollectingAltCode) return false;
    if (virtualKey != pu::VK_MENU) return true;
    CollectingAltCode = false;
    // AltCode is emptied before the insertion, so nothing is left over even when there is no
    // document to take the character.
    const std::string code = std::exchange(AltCode, std::string());
    if (TDoc* doc = GetActiveDoc())
        if (TDocWindowLink* form = DocWindowOf(*doc)) form->InsertCharByCode(code);
    return true;
}

bool THotKeyManager::WMSysChar(char16_t ch, pu::ShiftState shift) {
    EncryptionManager().AddEntropy(uint8_t(ch));
    // The key down has already run something or belongs to a character code; a lookup here would
    // run it twice.
    if (Handled) return false;
    uint16_t vk = ch;
    if (ch >= 128) {
        // A character of the layout's code page: the key that types it.
        const uint16_t scan = platform::KeyScanForByte(uint8_t(ch), platform::ActiveKeyboardLayout());
        if (ch > 0xFF || scan == platform::kNoKey) return false;
        // The low byte is the key; the modifiers in the high byte are dropped, as shift already
        // tells what is held.
        vk = scan & 0xFF;
    } else if (ch >= 'a' && ch <= 'z') {
        vk = uint16_t(ch - 32);  // a letter's key is its capital
    }
    return ProcessKey(vk, shift);
}

// --- Application-wide keys ---------------------------------------------------------------------

void THotKeyManager::RegisterGlobalHotKeys(std::span<const int32_t> commands) {
    // The previous set goes first, so calling this again after keys have changed leaves no old key
    // registered.
    UnregisterGlobalHotKeys();
    for (int32_t command : commands) {
        const std::vector<THotKey> keys = GetKeysForCommand(command);
        if (keys.empty()) continue;
        // A chord registers only its first stroke. Another owner of the key
        // makes the registration fail quietly; the id is kept all the same.
        platform::RegisterAppHotKey(command, Modifiers(keys.front()), FirstStroke(keys.front()));
        // The command number doubles as the registration id, which is how the handler below knows
        // what to run.
        registered_.push_back(command);
    }
    // One handler serves the commands and Esc alike, so EscapeHotKeyId must differ from every
    // command number. It is set even when the list of commands is empty.
    platform::SetAppHotKeyHandler([](int32_t id) {
        if (id == EscapeHotKeyId) {
            GetHotKeyManager().EscapeHotKeyPressed();
            return;
        }
        GetCommandManager().Execute(id);
    });
}

void THotKeyManager::UnregisterGlobalHotKeys() {
    for (int32_t id : registered_) platform::UnregisterAppHotKey(id);
    registered_.clear();
}

void THotKeyManager::EscapeHotKeyPressed() {
    TCommandManager& commands = GetCommandManager();
    if (commands.Flags & cfLongScan) {
        // Only the program the user is working in stops its scan.
        if (!pu::ApplicationActive()) return;
        // Only marks the scan as interrupted; the Esc is used up and is not passed on to the
        // focused window.
        commands.Flags |= cfLongScanInterrupted;
        UnregisterEscapeHotKey();
        return;
    }
    // What holds the mouse lets go; then the key goes on to the focused
    // window as if it had never been taken.
    if (const auto& esc = HotKeyHooks().EscapePressed) esc();
    // One press ends the registration; RegisterEscapeHotKey has to be called again to catch the
    // next.
    UnregisterEscapeHotKey();
    platform::PostKeyToFocus(pu::VK_ESCAPE);
}

void THotKeyManager::RegisterEscapeHotKey() {
    // The flag is not a counter: after two calls a single UnregisterEscapeHotKey gives the key
    // back. It records the request and not its success, as the result of the registration is not
    // looked at.
    if (escRegistered_) return;
    platform::RegisterAppHotKey(EscapeHotKeyId, 0, pu::VK_ESCAPE);
    escRegistered_ = true;
}

void THotKeyManager::UnregisterEscapeHotKey() {
    if (!escRegistered_) return;
    platform::UnregisterAppHotKey(EscapeHotKeyId);
    escRegistered_ = false;
}

// --- Settings ----------------------------------------------------------------------------------

void THotKeyManager::LoadSettings(TSettingsStorage& store) {
    // The root path is put back after each read, so every name is looked up from the same place.
    const std::string root = store.RootPath;
    Overrides = store.ReadBinary("HotKeyOverridesEx");
    store.RootPath = root;
    // With no stored setting the blob still needs its closing zero word.
    if (Overrides.empty()) PutWord(Overrides, 0);
    auto readList = [&](const std::string& name) {
        const std::string text = store.ReadLongString(name, std::string());
        store.RootPath = root;
        return SplitLines(BarsToLineBreaks(text));
    };
    // The list number is part of the setting's name, so renumbering the lists would load stored
    // keys into the wrong one.
    for (int i = 0; i < HotKeyParamListCount; ++i) ParamHotKeys[i] = readList("ComplexCmdHotKeys" + std::to_string(i));
    SymbolHotKeys = readList("SymbolHotKeys");
    FavSymbols = readList("FavSymbols");
}

void THotKeyManager::SaveSettings(TSettingsStorage& store) const {
    const std::string root = store.RootPath;
    // The blob is stored as it stands, closing zero word included.
    store.WriteBinary("HotKeyOverridesEx", Overrides.data(), Overrides.size());
    store.RootPath = root;
    auto writeList = [&](const std::string& name, const std::vector<std::string>& lines) {
        // The reverse of readList in LoadSettings: lines are joined with CR LF and the breaks then
        // become bars.
        store.WriteLongString(name, LineBreaksToBars(JoinLines(lines)));
        store.RootPath = root;
    };
    for (int i = 0; i < HotKeyParamListCount; ++i) writeList("ComplexCmdHotKeys" + std::to_string(i), ParamHotKeys[i]);
    writeList("SymbolHotKeys", SymbolHotKeys);
    writeList("FavSymbols", FavSymbols);
}

THotKeyManager& GetHotKeyManager() {
    static THotKeyManager manager;
    return manager;
}

void InstallHotKeySettings() {
    static bool installed = false;
    // A second hook would write the same settings twice at each save.
    if (installed) return;
    installed = true;
    OptionsHolder().AddWriteHook([](TSettingsStorage& store, bool) { GetHotKeyManager().SaveSettings(store); });
}

// What the program's start fills here.
DECLARE_SEAM("THotKeyHooks.ApplyFormatPaletteKey", HotKeyHooks().ApplyFormatPaletteKey);
DECLARE_SEAM("THotKeyHooks.FormatPaletteHasKey", HotKeyHooks().FormatPaletteHasKey);
DECLARE_SEAM("THotKeyHooks.ClearFormatPaletteKey", HotKeyHooks().ClearFormatPaletteKey);
// EscapeHotKeyPressed tests this hook before calling it, so it may stay empty.
DECLARE_OPTIONAL_SEAM("THotKeyHooks.EscapePressed", HotKeyHooks().EscapePressed);
