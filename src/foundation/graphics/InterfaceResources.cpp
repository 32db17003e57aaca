#include "foundation/graphics/InterfaceResources.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/graphics/ColorReduction.h"
#include "foundation/text/TextUtils.h"
#include "platform/gdi/Bmp.h"

// ---- TCaretBitmap -------------------------------------------------------------

TCaretBitmap::TCaretBitmap()
    : Header_(std::make_unique<TCaretBitmapHeader>()), DC_(std::make_unique<platform::DeviceContext>()) {}

TCaretBitmap::~TCaretBitmap() {
    DC_->SelectBitmap(nullptr);
}

void TCaretBitmap::SetSize(int32_t width, int32_t height) {
    if (width == Header_->Width && height == Header_->Height) return;
    // The new bitmap is made before the old one goes, so callers comparing
    // bitmaps never see the same object for two sizes.
    auto next = std::make_unique<platform::Bitmap>(std::max(width, 0), std::max(height, 0), 32);
    DC_->SelectBitmap(nullptr);
    Bitmap_ = std::move(next);
    Header_->Width = width;
    Header_->Height = height;
    if (!Bitmap_->IsEmpty()) DC_->SelectBitmap(Bitmap_.get());
}

// ---- TTipManager ----------------------------------------------------------------

namespace {
std::string_view TipsResource() {
    std::string_view data;
    LockResourceData("TIPS", "TIPS", data);
    return data;
}
} // namespace

TTipManager::TTipManager() : TTipManager(TipsResource()) {}

TTipManager::TTipManager(std::string_view tips) : Random_(std::random_device{}()) {
    Tips.SetData(tips.data(), static_cast<int32_t>(std::min<size_t>(tips.size(), INT32_MAX)));
    Split();
}

void TTipManager::Split() {
    LineStarts.clear();
    const char* data = reinterpret_cast<const char*>(Tips.Data);
    int32_t start = 0;
    while (start < Tips.Size) {
        LineStarts.push_back(start);
        const int cr = FindByte(data + start, '\r', Tips.Size - start);
        if (cr < 0) break;
        start += cr + 1;
    }
}

TTip TTipManager::GetTip(int32_t line) const {
    TTip tip;
    if (line < 0 || line >= LineCount()) return tip;
    const char* data = reinterpret_cast<const char*>(Tips.Data);
    const int32_t start = LineStarts[static_cast<size_t>(line)];
    const int cr = FindByte(data + start, '\r', Tips.Size - start);
    const int32_t n = cr < 0 ? Tips.Size - start : cr;
    const std::string text(data + start, static_cast<size_t>(n));
    int32_t k = 0;
    while (k < n && text[static_cast<size_t>(n - 1 - k)] >= '0' && text[static_cast<size_t>(n - 1 - k)] <= '9') ++k;
    if (k > 0 && k < n && text[static_cast<size_t>(n - k - 1)] == '#') {
        uint32_t topic = 0; // unsigned: a runaway number wraps instead of overflowing
        for (int32_t i = n - k; i < n; ++i) topic = topic * 10 + static_cast<uint32_t>(text[static_cast<size_t>(i)] - '0');
        tip.Topic = static_cast<int32_t>(topic);
        tip.Text = text.substr(0, static_cast<size_t>(n - k - 1));
    } else {
        tip.Text = text;
    }
    return tip;
}

TTip TTipManager::NextTip() {
    const int32_t lines = LineCount();
    if (lines == 0) return TTip{}; // no tips: nothing to draw from
    const int32_t h = static_cast<int32_t>(History.size());
    if (Position < h - 2) {
        ++Position;
        return GetTip(History[static_cast<size_t>(Position + 1)]);
    }
    if (static_cast<int32_t>(Shown.size()) >= lines) Shown.clear();
    std::uniform_int_distribution<int32_t> pick(0, lines - 1);
    int32_t line;
    do {
        line = pick(Random_);
    } while (std::find(Shown.begin(), Shown.end(), line) != Shown.end());
    Shown.push_back(line);
    History.push_back(line);
    Position = static_cast<int32_t>(History.size()) - 2;
    return GetTip(History[static_cast<size_t>(Position + 1)]);
}

TTip TTipManager::PreviousTip() {
    // The tips window offers this only while there is a tip before the current one.
    if (Position < 0 || Position >= static_cast<int32_t>(History.size())) return TTip{};
    TTip tip = GetTip(History[static_cast<size_t>(Position)]);
    --Position;
    return tip;
}

// ---- TStatusBarIcons ------------------------------------------------------------

std::unique_ptr<platform::Bitmap> TStatusBarIcons::Load(const char* name) {
    ++Loads_;
    auto bmp = std::make_unique<platform::Bitmap>();
    std::string_view data;
    // A missing or damaged image leaves an empty bitmap: the status bar
    // then simply draws nothing for it.
    if (LockResourceData(name, "BITMAP", data)) platform::ReadBmp(data, *bmp);
    return bmp;
}

const platform::Bitmap* TStatusBarIcons::Icon(int index) {
    if (index < 0 || index > 2) return nullptr;
    auto& slot = Icons_[index];
    if (!slot) {
        const std::string name = "STATB" + std::to_string(index);
        slot = Load(name.c_str());
    }
    return slot.get();
}

const platform::Bitmap* TStatusBarIcons::SpellcheckIcon() {
    if (!Spellcheck_) Spellcheck_ = Load("SPLCHKSTAT");
    return Spellcheck_.get();
}

namespace {
std::unique_ptr<TStatusBarIcons>& IconsSlot() {
    static std::unique_ptr<TStatusBarIcons> icons;
    return icons;
}
} // namespace

TStatusBarIcons& GetStatusBarIcons() {
    if (!IconsSlot()) IconsSlot() = std::make_unique<TStatusBarIcons>();
    return *IconsSlot();
}
void FreeStatusBarIcons() { IconsSlot().reset(); }

// ---- TFrequencyMemList --------------------------------------------------------------

TFrequencyMemList::TFrequencyMemList(int32_t recordSize) : RecordSize(std::max(recordSize, 0)) {}

int32_t TFrequencyMemList::IndexOf(const void* record) const {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (std::memcmp(Items[static_cast<size_t>(i)].get(), record, static_cast<size_t>(RecordSize)) == 0) return i;
    return -1;
}

void TFrequencyMemList::Add(const void* record, int32_t weight) {
    const bool wasEmpty = Items.empty();
    int32_t j = IndexOf(record);
    if (j >= 0) {
        // Weights of a whole document add up; keep the sum inside 32 bits.
        const int64_t sum = static_cast<int64_t>(Counts[static_cast<size_t>(j)]) + weight;
        Counts[static_cast<size_t>(j)] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    } else {
        auto copy = std::make_unique<uint8_t[]>(static_cast<size_t>(RecordSize) + 1);
        std::memcpy(copy.get(), record, static_cast<size_t>(RecordSize));
        Items.push_back(std::move(copy));
        Counts.push_back(weight);
        j = Count() - 1;
    }
    if (wasEmpty) {
        MostFrequent = j;
        Maximum = weight;
    } else if (Counts[static_cast<size_t>(j)] > Maximum) {
        Maximum = Counts[static_cast<size_t>(j)];
        MostFrequent = j;
    }
}
