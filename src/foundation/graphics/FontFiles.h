#pragma once
// What a font file tells about itself: the characters a face covers (its
// "cmap" table) and the family and style of every face in a file (its
// "name" and "head" tables). Font files are outside input: every offset,
// count and length is checked against the bytes at hand.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class DeviceContext;
}

// The codes a face covers, from its "cmap" table: the segments of the first
// Windows Unicode (or symbol) record when that subtable has format 4, else
// 0..255; codes below 32, 128..160 and 173 are left out. True when the codes
// came from the table.
bool ReadFontCharCodes(std::string_view cmap, std::vector<uint16_t>& codes);
// The same for the font selected in a device context.
bool GetFontCharCodes(platform::DeviceContext* dc, std::vector<uint16_t>& codes);

// One face of a font file.
struct TFontFileFace {
    std::string Family;   // ANSI
    int32_t Style = 0;    // 0 regular, 1 bold, 2 italic, 3 bold italic
};
// The faces of a font file (a single font or a collection); faces without
// a readable family name are left out, and so is anything reaching past the
// end of the data.
std::vector<TFontFileFace> ReadFontFileFaces(std::string_view data);

// Every installed font file with its family and style: names are the family
// names (sorted, case-insensitive) each with the index of its file entry;
// files are (path, style). A family lacking some of the four styles gets an
// entry for each missing style, pointing to its file of the lowest style.
void ListInstalledFontFiles(std::vector<std::pair<std::string, int32_t>>& names,
                            std::vector<std::pair<std::string, int32_t>>& files);
// The same over a given list of files (the installed ones above).
void ListFontFiles(const std::vector<std::string>& paths, std::vector<std::pair<std::string, int32_t>>& names,
                   std::vector<std::pair<std::string, int32_t>>& files);
