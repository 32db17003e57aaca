#pragma once
// What the text model needs to know of the font manager's font table:
// the font id of an entry (entries of one font under different character
// sets share it) and the character set of an entry (2 = symbol). The font
// manager installs its table with SetFontTableView; until it does, every
// index is its own font in the ANSI character set.
#include <cstdint>

inline constexpr int32_t SymbolCharset = 2;

class TFontTableView {
public:
    virtual ~TFontTableView() = default;
    virtual int32_t FontIdOf(int32_t fontIndex) const = 0;
    virtual int32_t CharsetOf(int32_t fontIndex) const = 0;
};

// Installs the table (nullptr restores the stand-in); returns the previous one.
const TFontTableView* SetFontTableView(const TFontTableView* view);
int32_t FontIdOfEntry(int32_t fontIndex);
int32_t CharsetOfEntry(int32_t fontIndex);
inline bool IsSymbolFontEntry(int32_t fontIndex) { return CharsetOfEntry(fontIndex) == SymbolCharset; }
