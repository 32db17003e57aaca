#pragma once
// Small system helpers: screen geometry and resolution, the system beep,
// key state, 32-bit block fills, rounded scaling and ISO date texts.
// Date-times are days since 1899-12-30 with the time as the fraction (as in
// FileUtils.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"

// The desktop work area (the screen without panels).
void GetWorkArea(platform::Rect& rect);
// Panels that hide themselves are not reported by this desktop, so the
// rectangle stays as it is.
void LeaveRoomForAutoHideTaskbar(int32_t& left, int32_t& top, int32_t& width, int32_t& height);
// The padded border of themed windows; the window manager draws borders
// here, so 0.
int32_t GetThemedPaddedBorder();

// Beep types: hand 0x10, question 0x20, exclamation 0x30, asterisk 0x40.
// Beeps only when the user's sound scheme (the settings store's
// "AppEvents\Schemes\Apps\.Default\System<Name>\.Current" default value)
// names a sound; a question without one uses the exclamation sound.
void BeepIfSystemSoundSet(uint32_t type);
// Virtual keys the desktop can tell: shift, control, alt (0x10-0x12 and
// their left/right forms 0xA0-0xA5) and the mouse buttons (1, 2, 4).
bool IsKeyDown(uint32_t virtualKey);
// 1 Shift, 4 Ctrl, 8 left button, 16 right button (Alt not reported).
uint32_t GetAsyncShiftState();

// n × screen pixels per inch / 96 and n × p / 100, rounded half away from
// zero as the system's MulDiv does.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
int32_t ScaleToDpi(int32_t n);
int32_t PercentOf(int32_t n, int32_t p);

void FillDWords(uint32_t* p, std::size_t count, uint32_t value);
void FillNotSet(uint32_t* p, std::size_t count);  // 0x80000000
void CopyDWords(const uint32_t* src, uint32_t* dst, std::size_t count);  // ranges may overlap

// year × 365 + month × 31 + day: a rough day count to compare ages.
int32_t DateToDayNumber(double date);
std::string TwoDigitText(int32_t n);
// "YYYY-MM-DDThh:mm:ssZ".
std::string FormatIsoDateTime(double date);
// Accepts "YYYYMMDDThhmmss" with any ":" and "-", one trailing "Z" and a
// fraction of seconds; false for anything else or an invalid date or time.
bool ParseIsoDateTime(const std::string& text, double& date);
