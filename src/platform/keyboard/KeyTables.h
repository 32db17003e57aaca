#pragma once
// Keyboard layouts. Linux gives a program no way to ask "which key makes this
// character on that layout", so we carry our own tables for the layouts we
// convert text between: for every key its virtual-key code (the codes the
// Windows layouts of the same name assign, so converted text matches what
// users of those layouts expect) and the characters it gives unshifted,
// shifted and with AltGr.
//
// A layout is named by a 32-bit handle whose low word is its language id
// (0x04090409 US English). The list of layouts the user works with is not read
// from the desktop; the program sets it from a setting (SetKeyboardLayoutList).
//
// Characters are single bytes in the layout's ANSI code page, as the text of a
// paragraph is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using KeyboardLayoutHandle = uint32_t;

// Shift-state bits in the high byte of a key-scan result.
enum : uint16_t { ksShift = 0x100, ksCtrl = 0x200, ksAlt = 0x400 };
// The key-scan result for a character no key gives.
inline constexpr uint16_t kNoKey = 0xFFFF;

// Every layout we have a table for, in a fixed order.
std::vector<KeyboardLayoutHandle> KnownKeyboardLayouts();
bool IsKnownKeyboardLayout(KeyboardLayoutHandle layout);
// Short names ("us", "de", "fr", "ru", "gr"), as the setting stores them.
std::string KeyboardLayoutShortName(KeyboardLayoutHandle layout); // empty when unknown
// 0 when the name is unknown; case-insensitive.
KeyboardLayoutHandle KeyboardLayoutFromShortName(std::string_view name);
// The ANSI code page of the layout's language (1252, 1251, 1253 …); 0 when unknown.
uint16_t KeyboardLayoutCodePage(KeyboardLayoutHandle layout);

// The key that gives byte c on the layout: virtual key in the low byte, shift
// state (ksShift, ksCtrl, ksAlt) in the high byte; kNoKey when none does.
// The unshifted layer is searched first, then shift, then AltGr.
uint16_t KeyScanForByte(uint8_t c, KeyboardLayoutHandle layout);

// The byte the key gives on the layout with the given shift state (Ctrl and
// Alt are not modelled apart from AltGr = ksCtrl | ksAlt). Returns false when
// the key gives nothing there or its character has no byte in the layout's
// code page. Dead keys give their spacing accent.
bool KeyToByte(uint8_t virtualKey, uint16_t shiftState, KeyboardLayoutHandle layout, uint8_t& out);

// The layouts the user works with, in order, and the active one. Until the
// program sets them: US English plus the layout of the user's locale (from
// LANG) when we know it, the latter active.
std::vector<KeyboardLayoutHandle> KeyboardLayoutList();
KeyboardLayoutHandle ActiveKeyboardLayout();
// Unknown handles are dropped; an empty result falls back to US English. The
// active layout becomes `active` when it is in the list, else the first.
void SetKeyboardLayoutList(const std::vector<KeyboardLayoutHandle>& layouts, KeyboardLayoutHandle active);

// Makes a layout of the list the active one. The desktop is asked to switch
// too (KDE's keyboard service, else the XKB group on X11; nothing outside a
// desktop session), or, when one is installed, the activator instead. False
// when the layout is not in the list; the desktop refusing leaves the
// program's own layout switched.
using KeyboardLayoutActivator = bool (*)(KeyboardLayoutHandle layout);
void SetKeyboardLayoutActivator(KeyboardLayoutActivator activator);
bool ActivateKeyboardLayout(KeyboardLayoutHandle layout);

} // namespace platform
