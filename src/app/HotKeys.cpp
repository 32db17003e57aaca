// The hot-key manager: key strokes that no window took become commands.
#include "app/HotKeys.h"


#include "app/Command.h"
#include "app/DocDispatcher.h"
#include "platform/keyboard/KeyTables.h"

namespace {

// Modifier bits of a packed key; the same bits as the shift state's.
enum : uint8_t { hkShift = 1, hkAlt = 2, hkCtrl = 4 };

struct TDefaultHotKey {
    THotKey Key;
    int32_t Command;
};

// The built-in keys of the commands the program runs so far, in command
// order; the chord prefixes come first and run nothing.
constexpr TDefaultHotKey DefaultHotKeys[] = {
    {MakeHotKey(hkCtrl, 'K'), 0},
    {MakeHotKey(hkCtrl | hkShift, 'K'), 0},
    {MakeHotKey(hkShift | hkAlt, 'K'), 0},
    {MakeHotKey(hkCtrl, 'N'), cmFileNew},
    {MakeHotKey(hkCtrl, 'O'), cmFileOpen},
    {MakeHotKey(hkCtrl, 'W'), cmFileClose},
    {MakeHotKey(hkCtrl, 'S'), cmFileSave},
    {MakeHotKey(0, platform::ui::VK_F2), cmFileSave},
    {MakeHotKey(0, platform::ui::VK_F12), cmFileSaveAs},
    {MakeHotKey(0, platform::ui::VK_RETURN), cmEditInsertParagraphEnd},
    {MakeHotKey(hkShift, platform::ui::VK_RETURN), cmEditInsertLineBreak},
    {MakeHotKey(hkCtrl, platform::ui::VK_RETURN), cmEditInsertPageBreak},
    {MakeHotKey(0, platform::ui::VK_TAB), cmEditInsertTab},
    {MakeHotKey(0, platform::ui::VK_DELETE), cmEditDelete},
    {MakeHotKey(0, platform::ui::VK_BACK), cmEditDeleteBackspace},
    {MakeHotKey(hkShift, platform::ui::VK_BACK), cmEditDeleteBackspace},
    {MakeHotKey(hkCtrl, platform::ui::VK_BACK), cmEditDeletePreviousWord},
    {MakeHotKey(hkCtrl, platform::ui::VK_DELETE), cmEditDeleteNextWord},
    {MakeHotKey(hkCtrl, 'F'), cmEditFind},
    {MakeHotKey(hkCtrl, 'H'), cmEditReplace},
    {MakeHotKey(0, platform::ui::VK_F3), cmEditFindNext},
    {MakeHotKey(hkShift, platform::ui::VK_F5), cmEditFindNext},
    {MakeHotKey(hkCtrl | hkShift, platform::ui::VK_F5), cmEditReplaceNext},
    {MakeHotKey(hkCtrl | hkShift | hkAlt, platform::ui::VK_F5), cmEditRepeatFind},
    {MakeHotKey(hkShift | hkAlt, platform::ui::VK_F5), cmEditReplaceAll},
    {MakeHotKey(hkCtrl | hkAlt, 'Y'), cmEditReplaceAll},
    {MakeHotKey(hkCtrl, 'A'), cmEditSelectAll},
    {MakeHotKey(hkCtrl, platform::ui::VK_NUMPAD0 + 5), cmEditSelectAll},
    {MakeHotKey(hkCtrl, 'C'), cmEditCopy},
    {MakeHotKey(0, platform::ui::VK_INSERT), cmEditToggleOverwrite},
    {MakeHotKey(hkCtrl, platform::ui::VK_INSERT), cmEditCopy},
    {MakeHotKey(hkCtrl, 'X'), cmEditCut},
    {MakeHotKey(hkShift, platform::ui::VK_DELETE), cmEditCut},
    {MakeHotKey(hkCtrl, 'V'), cmEditPaste},
    {MakeHotKey(hkShift, platform::ui::VK_INSERT), cmEditPaste},
    {MakeHotKey(hkCtrl, 'Z'), cmEditUndo},
    {MakeHotKey(hkAlt, platform::ui::VK_BACK), cmEditUndo},
    {MakeHotKey(hkCtrl, 'Y'), cmEditRedo},
    {MakeHotKey(hkCtrl | hkShift, 'Z'), cmEditRedo},
    {MakeHotKey(hkShift | hkAlt, platform::ui::VK_BACK), cmEditRedo},
    {MakeHotKey(hkAlt, '1'), cmWindowActivate1},
    {MakeHotKey(hkAlt, '2'), cmWindowActivate1 + 1},
    {MakeHotKey(hkAlt, '3'), cmWindowActivate1 + 2},
    {MakeHotKey(hkAlt, '4'), cmWindowActivate1 + 3},
    {MakeHotKey(hkAlt, '5'), cmWindowActivate1 + 4},
    {MakeHotKey(hkAlt, '6'), cmWindowActivate1 + 5},
    {MakeHotKey(hkAlt, '7'), cmWindowActivate1 + 6},
    {MakeHotKey(hkAlt, '8'), cmWindowActivate1 + 7},
    {MakeHotKey(hkAlt, '9'), cmWindowActivate1 + 8},
};
constexpr int32_t ChordPrefixCount = 3;

constexpr uint16_t VK_CLEAR = 12;
constexpr uint16_t VK_NUMPAD5 = platform::ui::VK_NUMPAD0 + 5;

uint8_t Modifiers(THotKey key) { return uint8_t(key & 0xFF); }
uint8_t FirstStroke(THotKey key) { return uint8_t((key >> 8) & 0xFF); }
uint8_t SecondStroke(THotKey key) { return uint8_t((key >> 16) & 0xFF); }

std::string KeyName(uint8_t vk) {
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

} // namespace

bool THotKeyManager::IsChordPrefix(THotKey key) const {
    if (key == 0) return false;
    for (int32_t i = 0; i < ChordPrefixCount; ++i)
        if (DefaultHotKeys[i].Key == key) return true;
    return false;
}

int32_t THotKeyManager::FindCommandForKey(THotKey key) const {
    if (key == 0) return -1;
    for (const TDefaultHotKey& entry : DefaultHotKeys)
        if (entry.Key == key) return entry.Command;
    return -1;
}

std::vector<THotKey> THotKeyManager::GetKeysForCommand(int32_t command) const {
    std::vector<THotKey> keys;
    for (const TDefaultHotKey& entry : DefaultHotKeys)
        if (entry.Command == command) keys.push_back(entry.Key);
    return keys;
}

std::string THotKeyManager::HotKeyToText(THotKey key) {
    if (key == 0) return {};
    std::string text = StrokeText(Modifiers(key), FirstStroke(key));
    if (SecondStroke(key) != 0) text += ", " + KeyName(SecondStroke(key));
    return text;
}

bool THotKeyManager::ProcessKey(uint16_t virtualKey, platform::ui::ShiftState shift) {
    // Modifier keys alone leave a pending chord prefix waiting.
    if (virtualKey >= platform::ui::VK_SHIFT && virtualKey <= platform::ui::VK_MENU) return false;
    if (virtualKey > 0xFF) return false;
    shift &= hkShift | hkAlt | hkCtrl;
    uint16_t vk = virtualKey;
    // Ctrl with keypad 5 while NumLock is off arrives as Clear.
    if (vk == VK_CLEAR && shift != hkAlt) vk = VK_NUMPAD5;

    if (IsChordPrefix(PendingKey))
        PendingKey = (PendingKey & 0xFF00FFFFu) | (THotKey(vk) << 16);
    else
        PendingKey = MakeHotKey(shift, uint8_t(vk));
    const THotKey key = PendingKey;
    if (!IsChordPrefix(PendingKey)) PendingKey = 0;

    if (const int32_t command = FindCommandForKey(key); command >= 0) {
        const int32_t outer = RunningCommand;
        RunningCommand = command;
        GetCommandManager().Execute(command);
        RunningCommand = outer;
        return true;
    }
    // An unassigned chord's second stroke is taken while a document is open,
    // so it does not type; without a document nothing would take it.
    if (!GetActiveDoc()) return false;
    MarkActivity();
    return SecondStroke(key) != 0;
}

THotKeyManager& GetHotKeyManager() {
    static THotKeyManager manager;
    return manager;
}
