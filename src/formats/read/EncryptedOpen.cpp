/*
 * Finds a password that opens an encrypted document by looping between getting a candidate and
 * decrypting the file to test it. Candidates come first from the load record the caller fills in,
 * then from the installed prompt. Passwords pass through here scrambled, and scrambling or
 * unscrambling re-keys the one shared encryption manager, so keying it on the document's header
 * has to come last. The prompt and the remembered password live in function-local statics and so
 * outlast a single load.
 */
#include "formats/read/EncryptedOpen.h"

#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/Unicode.h"

const char* const kIncorrectPasswordText =
    "Incorrect password. Would you like to try opening this encrypted document with another password?";

namespace {

TPasswordPrompt& Prompt() {
    static TPasswordPrompt prompt;
    return prompt;
}

bool AskPassword(const std::string& fileName, std::string& password) {
    return Prompt() ? Prompt()(fileName, password) : false;
}

// The view covers just the bytes really read, so a short file cannot match on the zero filling of
// the buffer. The position is put back whether or not the test passed.
bool IsEncryptedFile(TEncryptedFileSource& file) {
    uint64_t size = 0, pos = file.Position();
    char start[kEncryptedSignatureLength] = {};
    size_t got = 0;
    const bool ok = file.GetSize(size) && file.Seek(0) && file.Read(start, sizeof start, got) &&
                    LooksLikeEncryptedDocument(std::string_view(start, got), size);
    file.Seek(pos);
    return ok;
}

} // namespace

std::string& RememberedOpeningPassword() {
    static std::string scrambled;
    return scrambled;
}

TPasswordPrompt SetPasswordPrompt(TPasswordPrompt prompt) {
    TPasswordPrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

bool AskPasswordAndVerify(TEncryptedLoad& load) {
    if (!load.File || !load.DocPassword) return false;
    std::string& password = *load.DocPassword;
    TEncryptionManager& m = EncryptionManager();

    // Asking for a password of something that is no encrypted document
    // would only end in "incorrect password" forever.
    if (!IsEncryptedFile(*load.File)) {
        WipeString(password);
        ShowMessageBox("The file \"" + load.FileName + "\" is not a valid encrypted document.", mkError, mbOK);
        return false;
    }

    bool remembered = false;
    if (password.empty()) {
        // The preview's password is tied to a file name and goes first; the remembered one is tied
        // to none and is merely a guess.
        if (load.PreviewFileName && load.PreviewPassword && !load.PreviewPassword->empty() &&
            platform::SameTextNoCaseUtf8(*load.PreviewFileName, load.FileName)) {
            password = *load.PreviewPassword;
            remembered = true;
        } else if ((load.ReuseEncPass & 1) && load.RememberedPassword && !load.RememberedPassword->empty()) {
            password = *load.RememberedPassword;
            remembered = true;
        }
    }

    bool valid = false;
    bool typedNow = false;  // the password came from the prompt just now
    for (;;) {
        if (password.empty()) {
            if (load.Quiet) break;
            std::string typed;
            const bool ok = AskPassword(load.FileName, typed);
            if (ok && !typed.empty()) {
                std::string key = PasswordKeyBytes(typed);
                password = m.EncryptString(key);
                WipeString(key);
            }
            WipeString(typed);
            if (!ok) break;
            // OK with an empty field lands here; Cancel has already left the loop.
            if (password.empty()) {
                // No password cannot open anything: the same question as a wrong one.
                if (ShowMessageBox(kIncorrectPasswordText, mkConfirmation, mbYes | mbNo) != mrYes) break;
                continue;
            }
            remembered = false;
            typedNow = true;
        }
        const TEncryptionProgress& progress = EncryptionProgress();
        const bool showProgress = !load.Batch && !load.Quiet;
        // The check reports through these same hooks, so the load's display is closed before it
        // and started again after it with the file size as maximum.
        if (showProgress && progress.End) progress.End(false);
        const uint64_t position = load.File->Position();
        valid = CheckEncryptedFile(*load.File, load.FileName, password, load.Batch || load.Quiet);
        load.File->Seek(position);
        if (showProgress && progress.Start) {
            uint64_t size = 0;
            load.File->GetSize(size);
            progress.Start(static_cast<int64_t>(size), "Loading document \"" + load.FileName + "\" ...");
        }
        if (valid) break;
        typedNow = false;
        WipeString(password);
        // A stored password that fails leads to the prompt without a message, since the user typed
        // nothing wrong. In a quiet load the next pass finds the password empty and leaves the
        // loop.
        if (remembered) {
            remembered = false;
            continue;
        }
        if (load.Quiet) break;
        if (ShowMessageBox(kIncorrectPasswordText, mkConfirmation, mbYes | mbNo) != mrYes) break;
    }
    if (!valid) {
        WipeString(password);
        return false;
    }
    if (typedNow && (Options.LoadSave.ReuseEncPass & 1)) {
        std::string& kept = RememberedOpeningPassword();
        // Wiped before the assignment, which could otherwise leave the tail of a longer old value
        // behind or drop its buffer unwiped.
        WipeString(kept);
        kept = password;
    }
    if (load.Header) {
        // DecryptString re-keys the manager, so it must run before OpenHeader, which leaves the
        // content keys in place for the loader's first Decrypt.
        std::string key = m.DecryptString(password);
        m.OpenHeader(load.Header, key);
        WipeString(key);
    }
    return true;
}
