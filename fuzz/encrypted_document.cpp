// Encrypted documents: any input either decrypts to content whose trailer
// matches or fails without reading outside the input; what decrypts
// encrypts and decrypts back to the same content. The password entries
// only add the key derivation to these (tests cover them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/read/Encryption.h"
#include "foundation/ui/MessageBox.h"

namespace {

// The first byte picks a password, so that both matching and mismatching
// keys are reached. Their keys are derived once: the derivation is the
// same for every input and slow by design, and what the input reaches
// begins after it.
const char* const kPasswords[] = {"", "a", "Velmoria", "pass word"};

const TPasswordKey& KeyOf(size_t index) {
    static const TPasswordKey* const keys[] = {new TPasswordKey(kPasswords[0]), new TPasswordKey(kPasswords[1]),
                                               new TPasswordKey(kPasswords[2]), new TPasswordKey(kPasswords[3])};
    return *keys[index];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetMessagesSuppressed(true);
    KeyOf(0);
    // The password entries derive the same keys.
    uint8_t derived[16];
    for (size_t i = 0; i < 4; ++i) {
        EncryptionManager().DerivePasswordKey(kPasswords[i], derived);
        if (std::memcmp(derived, KeyOf(i).Bytes, 16) != 0) std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t choice = size ? data[0] & 3 : 0;
    const TPasswordKey& key = KeyOf(choice);
    const std::string_view file(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);

    std::string rtf;
    if (DecryptDocumentBytes(file, key, rtf)) {
        std::string again, back;
        if (!EncryptDocumentBytes(rtf, key, again) || !DecryptDocumentBytes(again, key, back) || back != rtf)
            std::abort();
    } else if (!rtf.empty()) {
        std::abort();   // no content from a file that did not check out
    }

    // The check over a file, with its read loop and header handling.
    TMemoryFileSource source(file);
    CheckEncryptedFile(source, "fuzz.cod", key, true);
    return 0;
}
