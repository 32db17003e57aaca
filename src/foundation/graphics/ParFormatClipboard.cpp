#include "foundation/graphics/ParFormatClipboard.h"

TParFormatClipboardRecord TParFormatClipboard;

bool IsCharFormatUnset(const TCharFormat& f) {
    for (int i = 0; i < CharAttributeCount; ++i)
        if (f[i] != NotSet) return false;
    return true;
}

bool CharFormatHasUnset(const TCharFormat& f) {
    for (int i = 0; i < CharAttributeCount; ++i)
        if (f[i] == NotSet) return true;
    return false;
}

bool IsParFormatUnset(const TParFormat& f) {
    for (int i = 0; i < ParAttributeCount; ++i)
        if (f[i] != NotSet) return false;
    return true;
}

bool SameParFormat(const TParFormat& a, const TParFormat& b) { return a == b; }

void SetParFormatClipboard(const TParFormat& format, const std::string& styleDisplayName) {
    TParFormatClipboard.Format = format;
    for (int w : {paStyle, paOutlineLevel, paList, paListLevel, paInTable}) TParFormatClipboard.Format[w] = NotSet;
    TParFormatClipboard.StyleName = styleDisplayName;
    TParFormatClipboard.Filled = true;
}
