#pragma once
// The numbers of the document formats, as settings and files store them;
// they never change. The formats layer gives each its row of names,
// content probe, reader and writer (formats/DocFormatTable.h).
#include <cstdint>

enum TDocFormat : int32_t {
    dfmtRtf = 0, dfmtDoc = 1, dfmtDocx = 2, dfmtOdt = 3, dfmtEncrypted = 4, dfmtWrite = 5, dfmtText = 6,
};
