#pragma once
// The hot-key manager: turns key strokes that no window took into commands.
// For now it knows the built-in single-stroke keys of the commands the
// program runs so far and the chord prefixes (Ctrl+K, Ctrl+Shift+K,
// Shift+Alt+K), whose second strokes it consumes; user overrides, parameter
// and symbol keys and the style keys of the document come with the rest of
// the manager.
//
// Packed keys: byte 0 the modifiers (bit 0 Shift, bit 1 Alt, bit 2 Ctrl),
// byte 1 the virtual key, byte 2 the second stroke of a chord (0 for a single
// stroke); 0 is no key.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"

using THotKey = uint32_t;

constexpr THotKey MakeHotKey(uint8_t modifiers, uint8_t virtualKey, uint8_t secondStroke = 0) {
    return THotKey(modifiers) | (THotKey(virtualKey) << 8) | (THotKey(secondStroke) << 16);
}

class THotKeyManager {
public:
    // The common lookup of a key-down: true when the key was consumed (a
    // command ran, or a chord prefix or a chord's second stroke was taken).
    // Only the Shift, Alt and Ctrl bits of the shift state count.
    bool ProcessKey(uint16_t virtualKey, platform::ui::ShiftState shift);

    // The command of a key, or -1; a chord prefix gives command 0.
    int32_t FindCommandForKey(THotKey key) const;
    // The keys of a command in table order (empty when it has none).
    std::vector<THotKey> GetKeysForCommand(int32_t command) const;
    bool IsChordPrefix(THotKey key) const;
    // "Ctrl+S", "F12", "Ctrl+K, Y".
    static std::string HotKeyToText(THotKey key);

    // The key being processed: 0 between keys, or a chord prefix that waits
    // for its second stroke.
    THotKey PendingKey = 0;
    // While a key's command runs: that command (commands that read the
    // held keys tell a key stroke from a click by it); else 0.
    int32_t RunningCommand = 0;
};

THotKeyManager& GetHotKeyManager();
