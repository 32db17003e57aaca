#include "foundation/graphics/Kerning.h"

#include <cstring>

#include "foundation/graphics/Fonts.h"
#include "platform/gdi/DeviceContext.h"

TKerningManager* KerningManager = nullptr;
TKerningPairs* CurrentKerningPairs = nullptr;

namespace {
struct PairRecord {
    uint16_t first;
    uint16_t second;
    int32_t amount;
};
static_assert(sizeof(PairRecord) == 8);

PairRecord PairAt(const TKerningPairs& k, int32_t i) {
    PairRecord r;
    std::memcpy(&r, k.Data + size_t(i) * 8, 8);
    return r;
}
} // namespace

void TKerningPairs::SetPairs(const void* pairs, int32_t count) {
    Clear();
    for (TSlot& s : Index) s = TSlot{};
    const auto* src = static_cast<const uint8_t*>(pairs);
    for (int32_t i = 0; i < count; ++i) {
        PairRecord r;
        std::memcpy(&r, src + size_t(i) * 8, 8);
        if (r.first > 255) continue;
        TSlot& slot = Index[r.first];
        if (slot.Count == 0) slot.First = PairCount();
        ++slot.Count;
        Append(&r, 8);
    }
}

int32_t TKerningPairs::KernAmount(uint16_t first, uint16_t second) const {
    if (first > 255) return 0;
    const TSlot& slot = Index[first];
    if (slot.Count <= 0) return 0;
    const int32_t low = slot.First;
    int32_t i = slot.First + slot.Count - 1;
    if (low < 0 || i >= PairCount()) return 0;
    for (; i >= low; --i) {
        const PairRecord r = PairAt(*this, i);
        const uint8_t s = uint8_t(r.second & 0xFF);
        if (s < second) return 0;
        if (s == second) return r.amount;
    }
    return 0;
}

void TKerningManager::SelectPairs(const TCharFormat& format, int32_t height, platform::DeviceContext* dc) {
    if (CurrentKerningPairs && SameFontKey(CurrentKerningPairs->Format, format, CurrentKerningPairs->Height, height))
        return;
    for (size_t i = List.size(); i-- > 0;) {
        CurrentKerningPairs = List[i].get();
        if (SameFontKey(List[i]->Format, format, List[i]->Height, height)) return;
    }
    platform::FontHandle font;
    if (dc) font = dc->CurrentFont();
    if (!font && CurrentFont) font = CurrentFont->Handle;
    auto pairs = std::make_unique<TKerningPairs>();
    pairs->Format = format;
    pairs->Height = height;
    if (font) {
        const auto& list = font->KerningPairs();
        pairs->SetPairs(list.data(), int32_t(list.size()));
    } else {
        pairs->SetPairs(nullptr, 0);
    }
    CurrentKerningPairs = pairs.get();
    List.push_back(std::move(pairs));
}

void TKerningManager::Clear() {
    List.clear();
    CurrentKerningPairs = nullptr;
}
