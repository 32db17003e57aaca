// WAVE reader: any input has data inside itself or none, and reads padded
// to any length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/Sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input lets the address checker see reads past it.
    std::vector<uint8_t> copy(data, data + size);
    TWaveStream w(copy.data(), copy.size());
    if (w.DataOffset() + w.DataSize() > size) std::abort();
    if (w.DataSize() && (w.BlockAlign() == 0 || w.AvgBytesPerSec() == 0)) std::abort();
    std::vector<uint8_t> out(4096);
    w.ReadPadded(out.data(), out.size());
    w.Seek(-1, 2);
    w.ReadPadded(out.data(), 3);
    return 0;
}
