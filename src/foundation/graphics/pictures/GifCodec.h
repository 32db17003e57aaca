#pragma once
// GIF files of any bitmap: a GIF holds at most 256 colours, so a bitmap of
// direct colours is first made a palette bitmap, exactly when it has at most
// 256 colours and quantized to 256 otherwise.
#include <string>

#include "platform/gdi/Bitmap.h"

// Empty for an empty bitmap.
std::string EncodeGif(const platform::Bitmap& bitmap);
