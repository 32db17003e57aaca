#include "proofing/LanguageTools.h"

bool IsApostrophe(uint8_t c, int32_t /*language*/) {
    return c == '\'' || c == 0x92;  // ASCII apostrophe and the right single quote of 1252
}

bool IsElisionLanguage(int32_t language) {
    int32_t primary = language & 0x3FF;
    return primary == 12 || primary == 16;
}
