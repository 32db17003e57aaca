#pragma once
// The small drawings of the two-sided printing wizard and prompt: a printer
// with its input tray (and, for the output questions, its output tray), over
// which the code's bits lay the sheets, the print on them and the arrows.
#include <cstdint>

#include "platform/gdi/Bitmap.h"

// Bits of a picture code.
enum : uint8_t {
    dpFrontPrinted = 1,    // the sheet in the input tray printed on its upper side
    dpBackPrinted = 2,     // ... on its lower side
    dpArrowUp = 4,         // the blank side goes up
    dpArrowDown = 8,       // the blank side goes down
    dpStackInTray = 16,    // a stack of sheets in the input tray
    dpOutputPrinted = 32,  // the sheet in the output tray shows its print
    dpOutputSheet = 64,    // a sheet in the output tray
};

inline constexpr int32_t kDuplexPictureSize = 80;

// The picture of the code (bits 0..6), kDuplexPictureSize square, on white.
platform::Bitmap ComposeDuplexPicture(uint8_t code);
