#pragma once
// The PC1 stream cipher with a 128-bit key: one pass of it, its key and its
// running state. Every step derives a keystream byte from the key and the
// state and then folds a feedback byte into all 16 key bytes, so the
// keystream depends on everything that went through the pass before.
#include <cstddef>
#include <cstdint>

// Key and running state of one pass, in the order encrypted-document code
// keeps them. Setting a key clears the state.
struct TPc1Pass {
    uint8_t Key[16] = {};
    uint16_t Si = 0;
    uint16_t X1a2 = 0;

    void SetKey(const uint8_t key[16]);
    void Wipe();

    // The next keystream byte; the state advances, the key stays.
    uint8_t Keystream();
    // XORs f into every key byte.
    void Feedback(uint8_t f);

    // Writing direction: the plain byte is the feedback.
    uint8_t EncryptByte(uint8_t plain) {
        const uint8_t out = plain ^ Keystream();
        Feedback(plain);
        return out;
    }
    // Reading direction: the byte produced is the feedback.
    uint8_t DecryptByte(uint8_t cipher) {
        const uint8_t plain = cipher ^ Keystream();
        Feedback(plain);
        return plain;
    }
};
static_assert(sizeof(TPc1Pass) == 20, "key and state keep their fixed layout");
