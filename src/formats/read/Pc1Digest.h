#pragma once
// The 16-byte digest of encrypted documents, built on the PC1 cipher: a
// pass keyed with a fixed initial value runs over the input, each input
// byte feeding back into the key while the next digest byte is stirred,
// then 160 further rounds feed the digest back into itself. Password keys
// and the check trailer of every encrypted file depend on it, so the
// initial value and the round count can never change.
#include <cstddef>
#include <cstdint>

// The fixed key the digest starts from. Public by nature (it only makes
// this digest ours), not a secret: the password alone protects a file.
extern const uint8_t kPc1DigestInitialKey[16];

// Digest of `length` bytes into `digest` (16 bytes). The output may
// overlap the input.
void Pc1Digest(const void* data, size_t length, uint8_t digest[16]);
