#pragma once
// What the graphics code asks of the main window and the document
// dispatcher, which live in layers above it. Those register their handlers
// when they are made; until then the calls do nothing.
#include <cstdint>
#include <functional>

namespace graphics_services {

// Lays out and repaints every open document (after the screen colours changed).
void SetRelayoutAllHandler(std::function<void()> handler);
void RelayoutAll();

// Moves the main window's progress display (started by the caller) to a position.
void SetProgressStepHandler(std::function<void(int32_t)> handler);
void ProgressStep(int32_t position);

} // namespace graphics_services

// Set by the e-book writer around its picture conversions: palette bitmaps
// made meanwhile are always 8-bit.
extern bool ConvertingEbookPictures;
