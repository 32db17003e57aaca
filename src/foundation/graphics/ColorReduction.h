#pragma once
// Colour reduction and picture conversion: counting a bitmap's colours,
// exact 1-, 4- and 8-bit palette bitmaps for pictures with few colours,
// reduction of full-colour pictures to 2..256 colours (most frequent colours
// or an octree with Sierra error diffusion), rotating and fading, metafiles
// rendered into bitmaps and bitmaps wrapped in metafiles, and the program's
// own resources (raw data and id-to-text tables).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"

class TJpegImage;

// A colour as a palette key: blue + green * 256 + red * 65536.
using TColorKey = uint32_t;

struct TPaletteEntry {
    uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
};

// Nearest palette entries, remembered per 5-bit cell of the colour cube.
class TColorLookup {
public:
    explicit TColorLookup(const std::vector<TPaletteEntry>& palette);
    // The entry for a colour and its palette colour.
    int Lookup(uint8_t red, uint8_t green, uint8_t blue, TPaletteEntry& color);
    const std::vector<TPaletteEntry>& Palette() const { return Palette_; }

private:
    std::vector<TPaletteEntry> Palette_;
    std::vector<int16_t> Cells_; // 32768, -1 = not yet known
};

// Sierra error diffusion over a serpentine scan.
class TDitherer {
public:
    TDitherer(int32_t width, TColorLookup& lookup, bool dither);
    // The palette index of the pixel at the current position; moves on.
    int Next(uint8_t red, uint8_t green, uint8_t blue);
    void NextRow();
    int Direction() const { return Direction_; }

private:
    int Direction_ = 1;
    int32_t Width_;
    int32_t Position_ = 2;
    bool NoDither_;
    TColorLookup& Lookup_;
    // Error rows per channel: current, next, after next; two guard cells each side.
    std::array<std::array<std::vector<int32_t>, 3>, 3> Rows_;
};

class TOctreeNode {
public:
    bool Leaf = false;
    int64_t PixelCount = 0;
    int64_t RedSum = 0, GreenSum = 0, BlueSum = 0;
    TOctreeNode* NextReducible = nullptr;
    std::array<std::unique_ptr<TOctreeNode>, 8> Children;
};

class TColorQuantizer {
public:
    explicit TColorQuantizer(int maxColors);
    void AddColor(uint8_t red, uint8_t green, uint8_t blue);
    std::vector<TPaletteEntry> Palette() const;
    int LeafCount() const { return Leaves_; }

private:
    void Reduce();
    std::unique_ptr<TOctreeNode> Root_;
    int Leaves_ = 0;
    std::array<TOctreeNode*, 8> Reducible_{};
    int MaxColors_;
};

// Adds each distinct colour key of the bitmap to the list (rows from the
// last), stopping after the row in which the list passed 256 entries; a
// transparent bitmap adds white when it is missing.
void CountBitmapColors(const platform::Bitmap& bitmap, std::vector<TColorKey>& colors);
// Turns a bitmap of at most 256 colours into an exact 1-, 4- or 8-bit
// palette bitmap; a bitmap with more colours is left as it is.
void ReduceBitmapColors(platform::Bitmap& bitmap);
// A new 8-bit bitmap with at most 2^(n+1) colours.
platform::Bitmap ReduceColors(platform::Bitmap& bitmap, int n);
platform::Bitmap QuantizeBitmap(platform::Bitmap& bitmap, int n);
// Turns the bitmap 90 degrees counter-clockwise.
void RotateBitmap90(platform::Bitmap& bitmap);
// Makes it 24-bit and moves every channel 70 % towards white.
void FadeBitmap(platform::Bitmap& bitmap);

// Renders the metafile on white at the given size (width 0: the picture's
// own frame size), then makes an exact palette bitmap when it can.
void RenderMetafileToBitmap(const platform::Metafile& metafile, platform::Bitmap& bitmap, platform::Size size);
std::unique_ptr<platform::Bitmap> RenderMetafileToHBitmap(const platform::Metafile& metafile, platform::Size size);
// The same rendering as a JPEG file held by `jpeg`; false, and `jpeg` as it
// was, when nothing could be rendered or encoded.
bool RenderMetafileToJpeg(const platform::Metafile& metafile, TJpegImage& jpeg, platform::Size size);
// A picture of the bitmap's size with the bitmap drawn at 0,0; the
// transparent colour of a transparent bitmap is painted white.
platform::Metafile BitmapToMetafile(const platform::Bitmap& bitmap);

// The program's resources by name and type.
std::string ResourcePath(std::string_view name, std::string_view type);
bool LockResourceData(std::string_view name, std::string_view type, std::string_view& data);
bool SaveResourceToFile(std::string_view name, std::string_view type, const std::string& fileName);
// A JPEG picture among the program's resources; false when there is none
// by that name or it does not read as JPEG.
bool LoadJpegResource(std::string_view name, TJpegImage& jpeg);

// Id-to-text tables (all numbers 32-bit little-endian): count n, n keys
// ascending, n entries of offset * 256 + length, then the texts.
std::string GetIdString(std::string_view table, uint32_t id);
void LoadIdStrings(std::string_view table, std::vector<std::pair<std::string, uint32_t>>& list);
