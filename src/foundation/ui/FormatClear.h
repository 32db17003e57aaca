#pragma once
// Marks every attribute of a format as not set (0x80000000): the start of
// a common format or a "change only what the user touched" format.
#include "foundation/styles/Formats.h"

void ClearCharFormat(TCharFormat& format);
void ClearParFormat(TParFormat& format);
