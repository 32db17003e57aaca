#pragma once
// Randomness from the operating system and wiping of secrets. Keys, salts
// and content keys come from here; user events only add to it.
#include <cstddef>

namespace platform {

// Fills the block with bytes from the kernel's random source (getrandom,
// else /dev/urandom). False when neither gives the whole block; the block's
// contents are then unspecified and must not be used as a key.
bool FillRandomBytes(void* block, size_t length);

// Overwrites the block with zeros in a way the compiler may not drop, for
// passwords and keys that are no longer needed.
void SecureWipe(void* block, size_t length);

} // namespace platform
