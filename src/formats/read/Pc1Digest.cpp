#include "formats/read/Pc1Digest.h"

#include <cstring>

#include "formats/read/Pc1Cipher.h"
#include "platform/system/Random.h"

const uint8_t kPc1DigestInitialKey[16] = {
    0x3A, 0x91, 0xC4, 0x0E, 0x57, 0xB8, 0x26, 0xDF,
    0x6B, 0x12, 0xF0, 0x83, 0x4D, 0xA9, 0x75, 0x1C,
};

void Pc1Digest(const void* data, size_t length, uint8_t digest[16]) {
    const auto* in = static_cast<const uint8_t*>(data);
    TPc1Pass pass;
    pass.SetKey(kPc1DigestInitialKey);
    uint8_t d[16] = {};
    size_t p = 0;
    for (size_t n = 0; n < length; ++n) {
        d[p] = static_cast<uint8_t>(d[p] ^ pass.Keystream());
        pass.Feedback(in[n]);
        p = (p + 1) & 15;
    }
    for (int round = 0; round < 160; ++round) {
        const uint8_t b = d[p];
        d[p] = static_cast<uint8_t>(d[p] ^ pass.Keystream());
        pass.Feedback(b);
        p = (p + 1) & 15;
    }
    std::memcpy(digest, d, 16);
    platform::SecureWipe(d, sizeof d);
    pass.Wipe();
}
