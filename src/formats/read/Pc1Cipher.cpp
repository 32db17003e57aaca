#include "formats/read/Pc1Cipher.h"

#include <cstring>

#include "platform/system/Random.h"

void TPc1Pass::SetKey(const uint8_t key[16]) {
    std::memcpy(Key, key, 16);
    Si = 0;
    X1a2 = 0;
}

void TPc1Pass::Wipe() {
    platform::SecureWipe(this, sizeof(*this));
}

uint8_t TPc1Pass::Keystream() {
    // Eight mixing steps, one per key word; each word is the previous word
    // as its step left it, XOR the next two key bytes (high byte first).
    // All arithmetic wraps at 16 bits.
    uint16_t si = Si, x1a2 = X1a2, x = 0, inter = 0;
    for (uint16_t i = 0; i < 8; ++i) {
        const uint16_t pair = static_cast<uint16_t>((Key[2 * i] << 8) | Key[2 * i + 1]);
        x = static_cast<uint16_t>(i == 0 ? pair : (x ^ pair));
        const uint16_t t = static_cast<uint16_t>(x1a2 + i);
        x1a2 = static_cast<uint16_t>(si + t * 0x4E35u + x * 0x015Au);
        si = static_cast<uint16_t>(x * 0x015Au);
        x = static_cast<uint16_t>(x * 0x4E35u + 1u);
        const uint16_t result = static_cast<uint16_t>(x1a2 ^ x);
        inter = static_cast<uint16_t>(i == 0 ? result : (inter ^ result));
    }
    Si = si;
    X1a2 = x1a2;
    return static_cast<uint8_t>((inter >> 8) ^ (inter & 0xFF));
}

void TPc1Pass::Feedback(uint8_t f) {
    for (uint8_t& k : Key) k ^= f;
}
