// Encrypted documents: any input either decrypts to content whose trailer
// matches or fails without reading outside the input; what decrypts
// encrypts and decrypts back to the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/read/Encryption.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    // The first byte picks a password, so that both matching and
    // mismatching keys are reached.
    static const char* const kPasswords[] = {"", "a", "Velmoria", "pass word"};
    const char* password = size ? kPasswords[data[0] & 3] : "";
    const std::string_view file(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);

    std::string rtf;
    if (DecryptDocumentBytes(file, password, rtf)) {
        std::string again, back;
        if (!EncryptDocumentBytes(rtf, password, again) || !DecryptDocumentBytes(again, password, back) ||
            back != rtf)
            std::abort();
    } else if (!rtf.empty()) {
        std::abort();   // no content from a file that did not check out
    }

    // The check over a file, with its read loop and header handling.
    TMemoryFileSource source(file);
    CheckEncryptedFile(source, "fuzz.cod", EncryptionManager().EncryptString(password), true);
    return 0;
}
