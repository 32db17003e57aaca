#pragma once
// Finding the password of an encrypted document being opened: a password
// remembered for the file or by the password dialog, else the user is
// asked until the whole file checks out or they give up.
#include <cstdint>
#include <functional>
#include <string>

#include "formats/read/Encryption.h"

// Asks for the password of a file being opened ("Specify Password" for
// opening): true with the typed password (UTF-8), false on Cancel. The
// dialog that answers it comes later; until then it is replaceable, and
// the default answers Cancel.
using TPasswordPrompt = std::function<bool(const std::string& fileName, std::string& password)>;
// Installs a prompt; returns the previous one. An empty function restores
// the default.
TPasswordPrompt SetPasswordPrompt(TPasswordPrompt prompt);

// The opening password remembered for this run (scrambled key bytes;
// empty: none). It is only ever a password that opened a file: a typed
// one is kept once the whole file checked out with it while bit 0 of
// `ReuseEncPass` is set. Never written anywhere.
std::string& RememberedOpeningPassword();

// What the loader hands over for the first decrypting fill of its buffer.
struct TEncryptedLoad {
    TEncryptedFileSource* File = nullptr;   // the file being loaded
    std::string FileName;                   // UTF-8, for messages and the preview match
    std::string* DocPassword = nullptr;     // the document's password, scrambled; empty: none yet
    uint8_t* Header = nullptr;              // the buffer's first 42 bytes, keyed on when valid (may be null)
    bool Batch = false;                     // the batch conversion runs: no progress
    // The file preview's remembered file and password (scrambled), kept by
    // the dispatcher while a preview or the Save As dialog shows the file.
    const std::string* PreviewFileName = nullptr;
    const std::string* PreviewPassword = nullptr;
    // The password the password dialog's remember box kept (scrambled),
    // offered when bit 0 of `ReuseEncPass` is set.
    const std::string* RememberedPassword = nullptr;
    uint8_t ReuseEncPass = 0;
    // A preview's load: no password is asked for and no progress shown;
    // without a password at hand it fails silently.
    bool Quiet = false;
};

// The loop of asking and checking. True with a valid password: the
// document keeps it scrambled and the manager is keyed on `Header`. False
// when the user gave up (the load ends silently) or the file is no
// encrypted document at all (after an error message); the document then
// keeps no password. The file position is restored after each check.
bool AskPasswordAndVerify(TEncryptedLoad& load);

extern const char* const kIncorrectPasswordText;
