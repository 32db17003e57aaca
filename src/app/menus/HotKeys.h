#pragma once
// The hot-key manager: turns key strokes that no window took into actions.
// It holds the built-in keys (generated from resources/hotkeys/), the user's
// changes to them (the override blob), keys for parameter values (font
// names, sizes, font and highlight colours) and for symbols, and consults
// the active document's style keys and the Format Palette. It completes
// two-stroke chords (Ctrl+K, then a key), collects Alt+keypad character
// codes, and keeps the application-wide keys (command 845, Esc while the
// mouse is captured) registered.
//
// Packed keys: byte 0 the modifiers (bit 0 Shift, bit 1 Alt, bit 2 Ctrl),
// byte 1 the virtual key, byte 2 the second stroke of a chord (0 for a single
// stroke); 0 is no key.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"

class TSettingsStorage;
struct TVarCommand_Param;

using THotKey = uint32_t;

enum : uint8_t { hkShift = 1, hkAlt = 2, hkCtrl = 4 };

constexpr THotKey MakeHotKey(uint8_t modifiers, uint8_t virtualKey, uint8_t secondStroke = 0) {
    return THotKey(modifiers) | (THotKey(virtualKey) << 8) | (THotKey(secondStroke) << 16);
}

// One row of the built-in table.
struct THotKeyRow {
    THotKey Key;
    int32_t Command;
};
// The built-in keys in increasing command order, the three chord prefixes
// (command 0) first.
std::span<const THotKeyRow> DefaultHotKeyTable();

// The commands whose first key works wherever the focus is in the program.
inline constexpr int32_t GlobalHotKeyCommands[] = {845};
// The id of the Esc key taken while the mouse is captured.
inline constexpr int32_t EscapeHotKeyId = 50;

// Parameter lists: font names, font sizes (half-points), font colours,
// highlight colours.
enum : int { hplFontNames, hplFontSizes, hplFontColors, hplHighlightColors, HotKeyParamListCount };

// What the manager reaches that lives elsewhere; empty members do nothing.
struct THotKeyHooks {
    // The Format Palette item with this key applied; false when none has it.
    std::function<bool(THotKey key)> ApplyFormatPaletteKey;
    // Whether some Format Palette item has the key (free-key listing, dialogs).
    std::function<bool(THotKey key)> FormatPaletteHasKey;
    // The item that has the key loses it (another target takes the key).
    std::function<void(THotKey key)> ClearFormatPaletteKey;
    // The Esc key taken while the mouse is captured: the drag or gesture
    // that holds the mouse is cancelled.
    std::function<void()> EscapePressed;
};
THotKeyHooks& HotKeyHooks();

class THotKeyManager {
public:
    THotKeyManager();

    // --- Keys and commands -------------------------------------------------
    // The command of a key, or -1; a chord prefix gives command 0.
    int32_t FindCommandForKey(THotKey key) const;
    // The command's keys: its override when it has one, else the defaults.
    std::vector<THotKey> GetKeysForCommand(int32_t command) const;
    std::vector<THotKey> GetDefaultKeysForCommand(int32_t command) const;
    // Replaces the command's keys by an override record at the front.
    void SetKeysForCommand(int32_t command, const std::vector<THotKey>& keys);
    void DeleteOverride(int32_t command);
    // The key appended to the command's keys (its first key stays first).
    void AddKey(int32_t command, THotKey key);
    // The first occurrence of the key taken from the command's keys.
    void RemoveKey(int32_t command, THotKey key);
    bool IsChordPrefix(THotKey key) const;
    // The override blob back to its terminator alone.
    void ClearOverrides();

    // --- Parameter and symbol keys ----------------------------------------
    // The key of a parameter value and its line, or 0 and line -1.
    THotKey FindParamHotKey(int list, const TVarCommand_Param& param, int& line) const;
    // The line (and list and value) that has the key; -1 when none.
    int FindParamForKey(THotKey key, int& list, TVarCommand_Param& param) const;
    void AddParamHotKey(int list, const TVarCommand_Param& param, THotKey key);
    THotKey FindSymbolHotKey(int32_t code, const std::string& fontName, int& line) const;
    int FindSymbolForKey(THotKey key, int32_t& code, std::string& fontName) const;
    // Every key no command, parameter value, symbol or palette item has, in
    // a fixed order (modifier sets, then letters, digits, F1-F12).
    void ListFreeHotKeys(std::vector<THotKey>& keys, bool withChords) const;

    // --- Texts ---------------------------------------------------------------
    // "Ctrl+S", "F12", "Ctrl+K, Y", "Ctrl+* (NumPad)".
    static std::string HotKeyToText(THotKey key);

    // --- Keys from the windows ----------------------------------------------
    // A key-down a control passed on: Esc leaves full screen, else ProcessKey.
    bool CNKeyDown(uint16_t virtualKey, platform::ui::ShiftState shift);
    void CNKeyUp(uint16_t virtualKey, platform::ui::ShiftState shift);
    // The common lookup of a key-down: true when the key was consumed (a
    // target ran, or a chord prefix or a chord's second stroke was taken).
    // Only the Shift, Alt and Ctrl bits of the shift state count.
    bool ProcessKey(uint16_t virtualKey, platform::ui::ShiftState shift);
    // Keys with Alt held: Alt codes on the keypad, then ProcessKey.
    bool WMSysKeyDown(uint16_t virtualKey, platform::ui::ShiftState shift);
    // Any key-up: the release of Alt ends an Alt code and types it; key-ups
    // while one is collected are consumed.
    bool WMSysKeyUp(uint16_t virtualKey);
    // A character typed with Alt: looked up by its character (Alt+=).
    bool WMSysChar(char16_t ch, platform::ui::ShiftState shift);
    // Runs the target of a key; true when one ran (or a chord was completed).
    bool ExecuteHotKey(THotKey key);

    // --- Application-wide keys ----------------------------------------------
    void RegisterGlobalHotKeys(std::span<const int32_t> commands);
    void UnregisterGlobalHotKeys();
    void RegisterEscapeHotKey();
    void UnregisterEscapeHotKey();
    // The taken Esc: it interrupts a long scan (only while the program is
    // active), else it ends what holds the mouse and reaches the focused
    // window after all; either way Esc is given back.
    void EscapeHotKeyPressed();
    bool EscapeRegistered() const { return escRegistered_; }
    const std::vector<int32_t>& RegisteredHotKeys() const { return registered_; }

    // --- Settings ------------------------------------------------------------
    void LoadSettings(TSettingsStorage& store);
    void SaveSettings(TSettingsStorage& store) const;

    // The override blob: records {command, count, count keys}, then a 0.
    std::vector<uint8_t> Overrides;
    // Lines "value<Tab>key" (key as a signed decimal).
    std::vector<std::string> ParamHotKeys[HotKeyParamListCount];
    // Lines "font<Tab>code<Tab>key".
    std::vector<std::string> SymbolHotKeys;
    // Lines "name<Tab>code", kept for the Insert Symbol window.
    std::vector<std::string> FavSymbols;

    // The key being processed: 0 between keys, or a chord prefix that waits
    // for its second stroke.
    THotKey PendingKey = 0;
    // While a key's command runs: that command (commands that read the
    // held keys tell a key stroke from a click by it); else 0.
    int32_t RunningCommand = 0;
    // Set while ExecuteHotKey runs.
    bool Executing = false;
    // A key ran a target (or an Alt code took a letter) since the last
    // system key-down: the character that follows is not looked up.
    bool Handled = false;
    // Alt with a keypad key: the character the key would type is not typed.
    bool KeypadCharPending = false;
    bool CollectingAltCode = false;
    std::string AltCode;

private:
    std::vector<int32_t> registered_;
    bool escRegistered_ = false;
};

THotKeyManager& GetHotKeyManager();

// Reads and writes the manager's settings with the options (once).
void InstallHotKeySettings();
