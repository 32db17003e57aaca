#pragma once
// Kerning pairs of the device fonts the layout uses, cached per font key.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/styles/Formats.h"
#include "foundation/storage/Memory.h"

namespace platform {
class DeviceContext;
}

// The pairs of one font: the buffer holds 8-byte records (first character
// 16 bits, second 16 bits, amount signed 32 bits) grouped by first character
// and ascending by second within a group; the index has one slot per first
// byte code. Assign (inherited) copies the records only.
class TKerningPairs : public TMemory {
public:
    struct TSlot {
        int32_t First = 0;   // the first pair with this first character
        int32_t Count = 0;   // how many follow it
    };
    TSlot Index[256];
    TCharFormat Format{};
    int32_t Height = 0;

    int32_t PairCount() const { return Size / 8; }
    // Takes the pairs and builds the index; pairs whose first character is
    // not a byte code have no slot and are left out.
    void SetPairs(const void* pairs, int32_t count);
    // The kerning between two byte codes; 0 when the font has none.
    int32_t KernAmount(uint16_t first, uint16_t second) const;
};

class TKerningManager {
public:
    std::vector<std::unique_ptr<TKerningPairs>> List;
    // Makes the pairs of the font for (format, height) current, reading them
    // from the font selected in the DC (or the current shared font) once.
    void SelectPairs(const TCharFormat& format, int32_t height, platform::DeviceContext* dc);
    void Clear();
};

extern TKerningManager* KerningManager;
extern TKerningPairs* CurrentKerningPairs;
