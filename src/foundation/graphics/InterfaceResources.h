#pragma once
// Small holders of user-interface resources: the bitmap behind the slanted
// caret of italic text, the tips of the day with their history, the
// status-bar images, and a counting list of fixed-size records that finds
// the most frequent one (the writers' prevailing formats).
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/storage/Memory.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

// The header of the caret bitmap: a 1-bit bitmap information block with a
// black and a white colour entry.
struct TCaretBitmapHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t Planes = 1;
    uint16_t BitCount = 1;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
    uint32_t Colors[2] = {0x000000, 0xFFFFFF};
};
static_assert(sizeof(TCaretBitmapHeader) == 48, "bitmap information with two colour entries");

class TCaretBitmap {
public:
    TCaretBitmap();
    ~TCaretBitmap();
    TCaretBitmap(const TCaretBitmap&) = delete;
    TCaretBitmap& operator=(const TCaretBitmap&) = delete;

    // Nothing when the size is unchanged; otherwise a new screen-compatible
    // bitmap of that size replaces the old one (and is selected into the DC).
    void SetSize(int32_t width, int32_t height);
    int32_t Width() const { return Header_->Width; }
    int32_t Height() const { return Header_->Height; }
    const TCaretBitmapHeader& Header() const { return *Header_; }
    platform::DeviceContext& DC() { return *DC_; }
    platform::Bitmap* Bitmap() { return Bitmap_.get(); } // nullptr before the first size

private:
    std::unique_ptr<TCaretBitmapHeader> Header_;
    std::unique_ptr<platform::DeviceContext> DC_;
    std::unique_ptr<platform::Bitmap> Bitmap_;
};

struct TTip {
    std::string Text;   // ANSI, markup left in place for the tips window
    int32_t Topic = 0;  // help topic, 0 = none
};

class TTipManager {
public:
    TTipManager();                          // reads the built-in "TIPS" resource
    explicit TTipManager(std::string_view tips); // the same from given bytes
    TTip GetTip(int32_t line) const;
    TTip NextTip();
    TTip PreviousTip();
    int32_t LineCount() const { return static_cast<int32_t>(LineStarts.size()); }
    void Seed(uint32_t seed) { Random_.seed(seed); }

    TMemory Tips;
    std::vector<int32_t> LineStarts;
    std::vector<int32_t> History;
    int32_t Position = -1;
    std::vector<int32_t> Shown;

private:
    void Split();
    std::mt19937 Random_;
};

class TStatusBarIcons {
public:
    // Indicators 0 (Safe Copy created), 1 (restored from a Safe Copy) and
    // 2 (encrypted); loaded on first use. nullptr for other indexes.
    const platform::Bitmap* Icon(int index);
    // The spelling-state strip: eleven images 21 pixels wide side by side.
    const platform::Bitmap* SpellcheckIcon();
    int LoadCount() const { return Loads_; }

private:
    std::unique_ptr<platform::Bitmap> Load(const char* name);
    std::unique_ptr<platform::Bitmap> Icons_[3];
    std::unique_ptr<platform::Bitmap> Spellcheck_;
    int Loads_ = 0;
};

// The one status-bar icon holder, made on first use.
TStatusBarIcons& GetStatusBarIcons();
void FreeStatusBarIcons();

class TFrequencyMemList {
public:
    explicit TFrequencyMemList(int32_t recordSize);
    void Add(const void* record, int32_t weight);
    int32_t IndexOf(const void* record) const;
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    const uint8_t* Item(int32_t index) const { return Items[static_cast<size_t>(index)].get(); }

    std::vector<std::unique_ptr<uint8_t[]>> Items;
    std::vector<int32_t> Counts;
    int32_t RecordSize;
    int32_t Maximum = 0;
    int32_t MostFrequent = 0;
};
