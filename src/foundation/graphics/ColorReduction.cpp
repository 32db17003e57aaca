#include "foundation/graphics/ColorReduction.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "foundation/graphics/GraphicsServices.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/storage/Memory.h"
#include "platform/Resources.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/DeviceContext.h"

using platform::Bitmap;

namespace {

inline TColorKey KeyOf(platform::ColorRef c) {
    return static_cast<TColorKey>(platform::ColorBlue(c)) | (static_cast<TColorKey>(platform::ColorGreen(c)) << 8) |
           (static_cast<TColorKey>(platform::ColorRed(c)) << 16);
}
constexpr TColorKey kWhiteKey = 0xFFFFFF;

// Pixels of a 24-bit row as keys (the row holds blue, green, red bytes).
inline TColorKey RowKey(const uint8_t* row, int32_t x) {
    const uint8_t* p = row + 3 * x;
    return static_cast<TColorKey>(p[0]) | (static_cast<TColorKey>(p[1]) << 8) | (static_cast<TColorKey>(p[2]) << 16);
}

void Put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xFF)); s.push_back(char(v >> 8)); }
void Put32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF)); }

int Distance(const TPaletteEntry& e, int r, int g, int b) {
    return std::abs(e.Red - r) + std::abs(e.Green - g) + std::abs(e.Blue - b);
}

std::vector<TPaletteEntry> BlackAndWhite() {
    return {TPaletteEntry{0, 0, 0, 0}, TPaletteEntry{255, 255, 255, 0}};
}

Bitmap PaletteBitmap(int32_t w, int32_t h, const std::vector<TPaletteEntry>& palette) {
    Bitmap out(w, h, 8);
    std::vector<platform::ColorRef> colors;
    for (const TPaletteEntry& e : palette) colors.push_back(platform::MakeColor(e.Red, e.Green, e.Blue));
    out.SetPalette(colors);
    return out;
}

} // namespace

// ---- TColorLookup ----------------------------------------------------------

TColorLookup::TColorLookup(const std::vector<TPaletteEntry>& palette) : Palette_(palette), Cells_(32768, -1) {
    for (size_t i = 0; i < Palette_.size() && i < 32768; ++i) {
        const TPaletteEntry& e = Palette_[i];
        const size_t cell = (e.Blue >> 3) * 1024u + (e.Green >> 3) * 32u + (e.Red >> 3);
        if (Cells_[cell] == -1) Cells_[cell] = static_cast<int16_t>(i);
    }
}

int TColorLookup::Lookup(uint8_t red, uint8_t green, uint8_t blue, TPaletteEntry& color) {
    if (Palette_.empty()) {
        color = TPaletteEntry{};
        return 0;
    }
    const size_t cell = (blue >> 3) * 1024u + (green >> 3) * 32u + (red >> 3);
    int index = Cells_[cell];
    if (index < 0) {
        int best = 1 << 30;
        for (size_t i = 0; i < Palette_.size(); ++i) {
            const int d = Distance(Palette_[i], red, green, blue);
            if (d < best) { best = d; index = static_cast<int>(i); }
        }
        Cells_[cell] = static_cast<int16_t>(index);
    }
    color = Palette_[static_cast<size_t>(index)];
    return index;
}

// ---- TDitherer -------------------------------------------------------------

TDitherer::TDitherer(int32_t width, TColorLookup& lookup, bool dither)
    : Width_(std::max(width, 0)), NoDither_(!dither), Lookup_(lookup) {
    for (auto& channel : Rows_)
        for (auto& row : channel) row.assign(static_cast<size_t>(Width_) + 4, 0);
}

int TDitherer::Next(uint8_t red, uint8_t green, uint8_t blue) {
    TPaletteEntry p;
    if (NoDither_) {
        Position_ += Direction_;
        return Lookup_.Lookup(red, green, blue, p);
    }
    const size_t pos = static_cast<size_t>(Position_);
    int32_t c[3] = {red, green, blue};
    for (int k = 0; k < 3; ++k) c[k] = std::clamp(c[k] + (Rows_[static_cast<size_t>(k)][0][pos] + 16) / 32, 0, 255);
    const int index = Lookup_.Lookup(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), p);
    const int32_t pal[3] = {p.Red, p.Green, p.Blue};
    const int d = Direction_;
    for (int k = 0; k < 3; ++k) {
        const int32_t e = c[k] - pal[k];
        auto& rows = Rows_[static_cast<size_t>(k)];
        auto at = [&](std::vector<int32_t>& row, int offset) -> int32_t& {
            return row[static_cast<size_t>(Position_ + offset * d)];
        };
        at(rows[0], 1) += 5 * e;
        at(rows[0], 2) += 3 * e;
        at(rows[1], -2) += 2 * e;
        at(rows[1], -1) += 4 * e;
        at(rows[1], 0) += 5 * e;
        at(rows[1], 1) += 4 * e;
        at(rows[1], 2) += 2 * e;
        at(rows[2], -1) += 2 * e;
        at(rows[2], 0) += 3 * e;
        at(rows[2], 1) += 2 * e;
    }
    Position_ += Direction_;
    return index;
}

void TDitherer::NextRow() {
    for (auto& rows : Rows_) {
        std::fill(rows[0].begin(), rows[0].end(), 0);
        std::rotate(rows.begin(), rows.begin() + 1, rows.end()); // current becomes the row after next
    }
    Direction_ = -Direction_;
    Position_ = Direction_ > 0 ? 2 : Width_ + 1;
}

// ---- TColorQuantizer ---------------------------------------------------------

TColorQuantizer::TColorQuantizer(int maxColors) : Root_(std::make_unique<TOctreeNode>()), MaxColors_(std::max(1, maxColors)) {
    Reducible_[0] = Root_.get();
}

void TColorQuantizer::AddColor(uint8_t red, uint8_t green, uint8_t blue) {
    TOctreeNode* node = Root_.get();
    for (int depth = 0; !node->Leaf; ++depth) {
        const int bit = 7 - depth;
        const int child = (((red >> bit) & 1) << 2) | (((green >> bit) & 1) << 1) | ((blue >> bit) & 1);
        auto& slot = node->Children[static_cast<size_t>(child)];
        if (!slot) {
            slot = std::make_unique<TOctreeNode>();
            if (depth + 1 == 8) {
                slot->Leaf = true;
                ++Leaves_;
            } else {
                slot->NextReducible = Reducible_[static_cast<size_t>(depth + 1)];
                Reducible_[static_cast<size_t>(depth + 1)] = slot.get();
            }
        }
        node = slot.get();
    }
    ++node->PixelCount;
    node->RedSum += red;
    node->GreenSum += green;
    node->BlueSum += blue;
    while (Leaves_ > MaxColors_) Reduce();
}

void TColorQuantizer::Reduce() {
    int depth = 7;
    while (depth > 0 && !Reducible_[static_cast<size_t>(depth)]) --depth;
    TOctreeNode* node = Reducible_[static_cast<size_t>(depth)];
    if (!node) node = Root_.get();
    else Reducible_[static_cast<size_t>(depth)] = node->NextReducible;
    int children = 0;
    for (auto& c : node->Children) {
        if (!c) continue;
        node->PixelCount += c->PixelCount;
        node->RedSum += c->RedSum;
        node->GreenSum += c->GreenSum;
        node->BlueSum += c->BlueSum;
        c.reset();
        ++children;
    }
    if (!node->Leaf) {
        node->Leaf = true;
        Leaves_ -= children - 1;
    } else {
        Leaves_ = std::max(Leaves_, 1);
    }
    // A reduced root is the one leaf left; it can shrink no further.
    if (node == Root_.get()) { Reducible_.fill(nullptr); Leaves_ = std::min(Leaves_, MaxColors_); }
}

std::vector<TPaletteEntry> TColorQuantizer::Palette() const {
    std::vector<TPaletteEntry> out;
    // The tree is at most nine levels deep, so an explicit stack stays tiny.
    std::vector<const TOctreeNode*> stack{Root_.get()};
    while (!stack.empty()) {
        const TOctreeNode* n = stack.back();
        stack.pop_back();
        if (n->Leaf) {
            TPaletteEntry e;
            if (n->PixelCount > 0) {
                e.Red = static_cast<uint8_t>(n->RedSum / n->PixelCount);
                e.Green = static_cast<uint8_t>(n->GreenSum / n->PixelCount);
                e.Blue = static_cast<uint8_t>(n->BlueSum / n->PixelCount);
            }
            out.push_back(e);
            continue;
        }
        for (int i = 7; i >= 0; --i)
            if (n->Children[static_cast<size_t>(i)]) stack.push_back(n->Children[static_cast<size_t>(i)].get());
    }
    return out;
}

// ---- Counting and exact palettes ----------------------------------------------

void CountBitmapColors(const Bitmap& bitmap, std::vector<TColorKey>& colors) {
    std::unordered_set<TColorKey> seen(colors.begin(), colors.end());
    for (int32_t y = bitmap.Height() - 1; y >= 0; --y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const TColorKey k = KeyOf(bitmap.Pixel(x, y));
            if (seen.insert(k).second) colors.push_back(k);
        }
        if (colors.size() > 256) break;
    }
    if (bitmap.Transparent() && seen.find(kWhiteKey) == seen.end()) colors.push_back(kWhiteKey);
}

void ReduceBitmapColors(Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return;
    bitmap.SetBitCount(24);
    std::vector<TColorKey> keys;
    CountBitmapColors(bitmap, keys);
    if (keys.size() > 256) return;
    if (ConvertingEbookPictures && keys.size() >= 3 && keys.size() <= 16) {
        std::unordered_set<TColorKey> have(keys.begin(), keys.end());
        for (TColorKey k = 0; keys.size() < 17; ++k)
            if (!have.count(k)) keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    const int bits = keys.size() <= 2 ? 1 : keys.size() <= 16 ? 4 : 8;
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    uint32_t rowBytes = bits == 1 ? static_cast<uint32_t>(w / 8 + (w % 8 ? 1 : 0))
                      : bits == 4 ? static_cast<uint32_t>(w / 2 + (w % 2))
                                  : static_cast<uint32_t>(w);
    rowBytes = (rowBytes + 3) & ~3u;
    const uint32_t tableEntries = 1u << bits;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(h);

    // The picture is written as a BMP file and read back: the bitmap then
    // carries exactly the palette and pixels a saved file would.
    std::string bmp = "BM";
    Put32(bmp, 54 + 4 * tableEntries + imageSize);
    Put32(bmp, 0);
    Put32(bmp, 54 + 4 * tableEntries);
    Put32(bmp, 40);
    Put32(bmp, static_cast<uint32_t>(w));
    Put32(bmp, static_cast<uint32_t>(h));
    Put16(bmp, 1);
    Put16(bmp, static_cast<uint16_t>(bits));
    Put32(bmp, 0);
    Put32(bmp, imageSize);
    Put32(bmp, 0); Put32(bmp, 0); Put32(bmp, 0); Put32(bmp, 0);
    for (uint32_t i = 0; i < tableEntries; ++i) Put32(bmp, i < keys.size() ? keys[i] : 0);

    const bool transparent = bitmap.Transparent();
    const TColorKey transparentKey = KeyOf(bitmap.TransparentColor());
    auto indexOf = [&](TColorKey k) {
        if (transparent && k == transparentKey) k = kWhiteKey;
        return static_cast<uint32_t>(std::lower_bound(keys.begin(), keys.end(), k) - keys.begin());
    };
    std::string row(rowBytes, '\0');
    for (int32_t y = h - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), '\0');
        const uint8_t* src = bitmap.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t idx = indexOf(RowKey(src, x));
            if (bits == 1) row[static_cast<size_t>(x / 8)] |= char((idx & 1) << (7 - x % 8));
            else if (bits == 4) row[static_cast<size_t>(x / 2)] |= char((idx & 0x0F) << (x % 2 ? 0 : 4));
            else row[static_cast<size_t>(x)] = char(idx);
        }
        bmp += row;
    }
    Bitmap loaded;
    if (!platform::ReadBmp(bmp, loaded)) return;
    const bool wasTransparent = bitmap.Transparent();
    const platform::ColorRef tc = bitmap.TransparentColor();
    bitmap = std::move(loaded);
    bitmap.SetTransparent(wasTransparent);
    if (wasTransparent) bitmap.SetTransparentColor(tc);
}

// ---- Reduction to a few colours -------------------------------------------------

Bitmap ReduceColors(Bitmap& bitmap, int n) {
    bitmap.SetBitCount(24);
    n = std::clamp(n, 0, 7);
    if (n >= 4) return QuantizeBitmap(bitmap, n);
    const int32_t w = bitmap.Width(), h = bitmap.Height();

    struct Bucket {
        std::vector<TColorKey> keys;
        std::vector<int64_t> counts;
    };
    std::vector<Bucket> buckets(256);
    for (int32_t y = h - 1; y >= 0; --y) {
        const uint8_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const TColorKey k = RowKey(row, x);
            Bucket& b = buckets[k & 0xFF];
            auto it = std::lower_bound(b.keys.begin(), b.keys.end(), k);
            const size_t at = static_cast<size_t>(it - b.keys.begin());
            if (it != b.keys.end() && *it == k) {
                ++b.counts[at];
                continue;
            }
            b.keys.insert(it, k);
            b.counts.insert(b.counts.begin() + static_cast<std::ptrdiff_t>(at), 1);
            if (b.keys.size() > 256) return QuantizeBitmap(bitmap, n);
        }
        graphics_services::ProgressStep(h - y);
    }
    std::vector<std::pair<int64_t, TColorKey>> all;
    for (const Bucket& b : buckets)
        for (size_t i = 0; i < b.keys.size(); ++i) all.emplace_back(b.counts[i], b.keys[i]);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<TPaletteEntry> palette;
    if (n == 0) {
        palette = BlackAndWhite();
    } else {
        const size_t m = size_t{1} << (n + 1);
        for (size_t i = 0; i < all.size() && i < m; ++i) {
            const TColorKey k = all[i].second;
            palette.push_back(TPaletteEntry{static_cast<uint8_t>(k >> 16), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k), 0});
        }
        if (palette.empty()) palette = BlackAndWhite();
    }
    Bitmap out = PaletteBitmap(w, h, palette);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = bitmap.ScanLine(y);
        uint8_t* dst = out.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = src + 3 * x;
            int best = 1 << 30, index = 0;
            for (int i = static_cast<int>(palette.size()) - 1; i >= 0; --i) {
                const int d = Distance(palette[static_cast<size_t>(i)], p[2], p[1], p[0]);
                if (d <= best) { best = d; index = i; }
            }
            dst[x] = static_cast<uint8_t>(index);
        }
        graphics_services::ProgressStep(h + y);
    }
    return out;
}

Bitmap QuantizeBitmap(Bitmap& bitmap, int n) {
    bitmap.SetBitCount(24);
    n = std::clamp(n, 0, 7);
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    std::vector<TPaletteEntry> palette;
    if (n == 0) {
        palette = BlackAndWhite();
    } else {
        TColorQuantizer q(1 << (n + 1));
        for (int32_t y = h - 1; y >= 0; --y) {
            const uint8_t* row = bitmap.ScanLine(y);
            for (int32_t x = 0; x < w; ++x) q.AddColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
        palette = q.Palette();
        if (palette.empty()) palette = BlackAndWhite();
    }
    Bitmap out = PaletteBitmap(w, h, palette);
    TColorLookup lookup(palette);
    TDitherer ditherer(w, lookup, n >= 5);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = bitmap.ScanLine(y);
        uint8_t* dst = out.ScanLine(y);
        const bool forward = ditherer.Direction() > 0;
        for (int32_t i = 0; i < w; ++i) {
            const int32_t x = forward ? i : w - 1 - i;
            const uint8_t* p = src + 3 * x;
            dst[x] = static_cast<uint8_t>(ditherer.Next(p[2], p[1], p[0]));
        }
        ditherer.NextRow();
        graphics_services::ProgressStep(y + 1);
    }
    return out;
}

// ---- Rotating and fading ------------------------------------------------------------

void RotateBitmap90(Bitmap& bitmap) {
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const int bits = bitmap.BitCount();
    Bitmap out(h, w, bits);
    if (bits <= 8) out.SetPalette(bitmap.Palette());
    // Every format keeps its pixels: the top row becomes the left column,
    // its left end at the bottom.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (bits <= 8) out.SetPixelIndex(y, w - 1 - x, bitmap.PixelIndex(x, y));
            else out.SetPixel(y, w - 1 - x, bitmap.Pixel(x, y));
        }
    const bool transparent = bitmap.Transparent();
    const platform::ColorRef tc = bitmap.TransparentColor();
    bitmap = std::move(out);
    bitmap.SetTransparent(transparent);
    if (transparent) bitmap.SetTransparentColor(tc);
}

void FadeBitmap(Bitmap& bitmap) {
    bitmap.SetBitCount(24);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int32_t i = 0; i < 3 * bitmap.Width(); ++i) row[i] = static_cast<uint8_t>(row[i] + (255 - row[i]) * 7 / 10);
    }
}

// ---- Metafiles and bitmaps --------------------------------------------------------------

void RenderMetafileToBitmap(const platform::Metafile& metafile, Bitmap& bitmap, platform::Size size) {
    if (size.cx == 0) size = metafile.FrameSize();
    size.cx = std::clamp(size.cx, 1, Bitmap::kMaxSide);
    size.cy = std::clamp(size.cy, 1, Bitmap::kMaxSide);
    Bitmap canvas(size.cx, size.cy, 32);
    if (canvas.IsEmpty()) return;
    canvas.Fill(0xFFFFFF);
    {
        platform::DeviceContext dc(canvas);
        metafile.Play(dc, {0, 0, size.cx, size.cy});
    }
    canvas.SetBitCount(24);
    bitmap = std::move(canvas);
    ReduceBitmapColors(bitmap);
}

std::unique_ptr<Bitmap> RenderMetafileToHBitmap(const platform::Metafile& metafile, platform::Size size) {
    auto out = std::make_unique<Bitmap>();
    RenderMetafileToBitmap(metafile, *out, size);
    if (out->IsEmpty()) return nullptr;
    return out;
}

bool RenderMetafileToJpeg(const platform::Metafile& metafile, TJpegImage& jpeg, platform::Size size) {
    Bitmap bitmap;
    RenderMetafileToBitmap(metafile, bitmap, size);
    if (bitmap.IsEmpty()) return false;
    const std::string bytes = EncodeJpeg(bitmap);
    TJpegImage made;
    if (bytes.empty() || !made.LoadFromBytes(bytes)) return false;
    jpeg = std::move(made);
    return true;
}

platform::Metafile BitmapToMetafile(const Bitmap& bitmap) {
    platform::Metafile mf;
    if (bitmap.IsEmpty()) return mf;
    Bitmap copy = bitmap;
    if (bitmap.Transparent()) {
        const platform::ColorRef tc = bitmap.TransparentColor();
        copy.SetBitCount(24);
        for (int32_t y = 0; y < copy.Height(); ++y)
            for (int32_t x = 0; x < copy.Width(); ++x)
                if (copy.Pixel(x, y) == tc) copy.SetPixel(x, y, 0xFFFFFF);
        copy.SetTransparent(false);
    }
    platform::DeviceContext rec(mf, {bitmap.Width(), bitmap.Height()});
    rec.DrawBitmap(0, 0, copy);
    return mf;
}

// ---- Resources ------------------------------------------------------------------------------

std::string ResourcePath(std::string_view name, std::string_view type) {
    std::string t(type);
    for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (t == "bitmap") return "images/" + std::string(name) + ".bmp";
    if (t == "jpeg") return "images/" + std::string(name) + ".jpg";
    if (t == "tips") return "tips/" + std::string(name) + ".txt";
    return t + "/" + std::string(name);
}

bool LockResourceData(std::string_view name, std::string_view type, std::string_view& data) {
    return platform::FindResource(ResourcePath(name, type), data);
}

bool SaveResourceToFile(std::string_view name, std::string_view type, const std::string& fileName) {
    std::string_view data;
    if (!LockResourceData(name, type, data)) return false;
    try {
        TMemory m;
        m.SetData(data.data(), static_cast<int32_t>(data.size()));
        m.SaveToFile(fileName);
        return true;
    } catch (...) {
        return false;
    }
}

bool LoadJpegResource(std::string_view name, TJpegImage& jpeg) {
    std::string_view data;
    if (!LockResourceData(name, "JPEG", data)) return false;
    TJpegImage loaded;
    if (!loaded.LoadFromBytes(data)) return false;
    jpeg = std::move(loaded);
    return true;
}

namespace {

uint32_t TableU32(std::string_view t, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(t[at])) | (static_cast<uint32_t>(static_cast<uint8_t>(t[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[at + 2])) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(t[at + 3])) << 24);
}

// The number of entries whose keys and entries lie inside the table.
size_t TableCount(std::string_view t) {
    if (t.size() < 4) return 0;
    const size_t n = TableU32(t, 0);
    if (n > (t.size() - 4) / 8) return 0;
    return n;
}

std::string EntryText(std::string_view t, size_t n, size_t i) {
    const uint32_t e = TableU32(t, 4 + 4 * n + 4 * i);
    const size_t offset = e >> 8, length = e & 0xFF;
    if (offset > t.size() || length > t.size() - offset) return {};
    return std::string(t.substr(offset, length));
}

} // namespace

std::string GetIdString(std::string_view table, uint32_t id) {
    const size_t n = TableCount(table);
    size_t lo = 0, hi = n;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const uint32_t key = TableU32(table, 4 + 4 * mid);
        if (key == id) return EntryText(table, n, mid);
        if (key < id) lo = mid + 1;
        else hi = mid;
    }
    return {};
}

void LoadIdStrings(std::string_view table, std::vector<std::pair<std::string, uint32_t>>& list) {
    list.clear();
    const size_t n = TableCount(table);
    for (size_t i = 0; i < n; ++i) list.emplace_back(EntryText(table, n, i), TableU32(table, 4 + 4 * i));
}
