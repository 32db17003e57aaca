#pragma once
// Encrypted documents: an RTF document inside a password-protected
// container, and the one object that does all of their cryptography.
//
// File layout: the 10-byte signature, the two 16-byte content keys
// encrypted under the password key, the RTF content encrypted by the
// content stream (two PC1 passes keyed with the content keys), and a
// 16-byte trailer: the digest of the content's check sum, encrypted as the
// continuation of the stream. Nothing else is stored.
//
// Passwords are handled as the bytes that key a file (see
// PasswordKeyBytes); the program keeps them only scrambled
// (EncryptString) and wipes every clear copy after use.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "formats/read/Pc1Cipher.h"

constexpr char kEncryptedSignature[] = "987D Ttcad";
constexpr size_t kEncryptedSignatureLength = 10;
constexpr size_t kEncryptedHeaderSize = 42;
constexpr size_t kEncryptedTrailerSize = 16;
// Header, at least one content byte, trailer.
constexpr uint64_t kEncryptedMinFileSize = 59;

class TEncryptionManager {
public:
    TEncryptionManager();
    ~TEncryptionManager();
    TEncryptionManager(const TEncryptionManager&) = delete;
    TEncryptionManager& operator=(const TEncryptionManager&) = delete;

    // Folds an event value (key code, mouse position, handle...) and the
    // tick count into the pool.
    void AddEntropy(uint8_t value);

    // Makes the 42-byte header of a new file and keys the manager for
    // writing it. The content keys come from the pool mixed with fresh
    // bytes of the system's random source; false (nothing keyed, header
    // untouched) when that source fails. `showProgress` reports the key
    // derivation through the encryption progress.
    bool MakeHeader(std::string_view password, bool showProgress, uint8_t header[kEncryptedHeaderSize]);
    // The same with the password key already derived (DerivePasswordKey).
    bool MakeHeaderWithKey(const uint8_t passwordKey[16], uint8_t header[kEncryptedHeaderSize]);
    // Keys the manager for reading from a file's header. The content keys
    // are decrypted in place, taken over and wiped from the header. A wrong
    // password gives wrong keys without an error: only the trailer tells.
    void OpenHeader(uint8_t header[kEncryptedHeaderSize], std::string_view password);
    // The same with the password key already derived (DerivePasswordKey).
    void OpenHeaderWithKey(uint8_t header[kEncryptedHeaderSize], const uint8_t key[16]);

    // The content stream, in place; it continues across calls.
    void Encrypt(void* bytes, size_t count);
    void Decrypt(void* bytes, size_t count);

    // The digest (key A and key B are left as they are).
    void Hash(const void* bytes, size_t count, uint8_t digest[16]) const;
    // The password key: the digest of the password, then 2,048 digests of
    // the digest. `progress` (may be empty) is told each iteration.
    void DerivePasswordKey(std::string_view password, uint8_t key[16],
                           const std::function<void(int32_t)>& progress = {}) const;

    // Scrambling of passwords kept in memory: same length, meaningful only
    // within this run. Both re-key the manager, so they must not run between
    // the header and the trailer of a file.
    std::string EncryptString(std::string_view text);
    std::string DecryptString(std::string_view scrambled);

    // The running check sum of the content (for the trailer).
    const uint8_t* CheckSum() const { return CheckSumBytes; }

private:
    bool MakeHeaderKeyedBy(const std::function<void(uint8_t key[16])>& passwordKey,
                           uint8_t header[kEncryptedHeaderSize]);
    void KeyBoth(const uint8_t keyA[16], const uint8_t keyB[16]);
    void ResetCheckSum();

    // Fields in this order.
    TPc1Pass PassA;
    TPc1Pass PassB;
    int32_t CheckSumIndex = 0;
    uint8_t Pool[32] = {};
    int32_t PoolIndex = 0;
    uint8_t StartupSeed[16] = {};
    uint8_t CheckSumBytes[16] = {};
};

// The one instance, created on first use.
TEncryptionManager& EncryptionManager();

// The progress display the main window lends to long steps; every member
// may be empty (the default shows nothing).
struct TEncryptionProgress {
    std::function<void(int64_t maximum, const std::string& text)> Start;
    std::function<void(int64_t position)> Step;
    std::function<void(bool fill)> End;
};
// Installs a progress display; returns the previous one.
TEncryptionProgress SetEncryptionProgress(TEncryptionProgress progress);
const TEncryptionProgress& EncryptionProgress();

// The bytes that key a file for a password typed as UTF-8: its ANSI form
// (the system code page), as files written elsewhere expect. A password
// with characters that page cannot hold keys with its UTF-8 bytes instead,
// so that distinct passwords never collapse into the same "?" key.
std::string PasswordKeyBytes(std::string_view utf8Password);

// Overwrites a string's characters before it is dropped.
void WipeString(std::string& s);

// A file being checked or read: size, positioning and sequential reads.
class TEncryptedFileSource {
public:
    virtual ~TEncryptedFileSource() = default;
    virtual bool GetSize(uint64_t& size) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Position() const = 0;
    // Reads up to `length` bytes; false on a read error. Fewer bytes than
    // asked for mean the end of the file.
    virtual bool Read(void* buffer, size_t length, size_t& got) = 0;
};

// A file image in memory (tests, previews, the fuzz target).
class TMemoryFileSource : public TEncryptedFileSource {
public:
    explicit TMemoryFileSource(std::string_view bytes) : Bytes(bytes) {}
    bool GetSize(uint64_t& size) override { size = Bytes.size(); return true; }
    bool Seek(uint64_t position) override;
    uint64_t Position() const override { return Pos; }
    bool Read(void* buffer, size_t length, size_t& got) override;
private:
    std::string_view Bytes;
    uint64_t Pos = 0;
};

// A file on disk, opened for reading by its path (UTF-8).
class TPathFileSource : public TEncryptedFileSource {
public:
    explicit TPathFileSource(const std::string& path);
    ~TPathFileSource() override;
    TPathFileSource(const TPathFileSource&) = delete;
    TPathFileSource& operator=(const TPathFileSource&) = delete;
    bool IsOpen() const { return File != nullptr; }
    bool GetSize(uint64_t& size) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override { return Pos; }
    bool Read(void* buffer, size_t length, size_t& got) override;
private:
    std::FILE* File = nullptr;
    uint64_t Pos = 0;
};

// Verifies a whole encrypted file: decrypts it with the (scrambled)
// password and compares the trailer with the digest of the check sum.
// Shows "CRC check ..." progress unless `batch`; a read error offers Retry
// and Cancel ("Error reading file "%s"."), Cancel counting as invalid.
// False for a file too short to hold a header and a trailer, a missing
// signature, a mismatch or a cancelled read. The position is left wherever
// reading stopped.
bool CheckEncryptedFile(TEncryptedFileSource& file, const std::string& fileName,
                        std::string_view scrambledPassword, bool batch = false);

// The pure entries over a whole file image. EncryptDocumentBytes writes
// the header, the encrypted content and the trailer (false when no random
// content keys could be made). DecryptDocumentBytes gives the RTF content
// only when the trailer matches; on any failure `rtf` is left empty. Both
// show nothing.
bool EncryptDocumentBytes(std::string_view rtf, std::string_view password, std::string& file);
bool DecryptDocumentBytes(std::string_view file, std::string_view password, std::string& rtf);

// A password's key, derived once (the derivation is slow by design) for
// callers that read or write many files with one password; wiped when
// dropped. The entries taking it do exactly what the password entries do
// after the derivation.
struct TPasswordKey {
    explicit TPasswordKey(std::string_view password);
    ~TPasswordKey();
    TPasswordKey(const TPasswordKey&) = delete;
    TPasswordKey& operator=(const TPasswordKey&) = delete;
    uint8_t Bytes[16] = {};
};
bool EncryptDocumentBytes(std::string_view rtf, const TPasswordKey& key, std::string& file);
bool DecryptDocumentBytes(std::string_view file, const TPasswordKey& key, std::string& rtf);
// CheckEncryptedFile with the clear password's key.
bool CheckEncryptedFile(TEncryptedFileSource& file, const std::string& fileName, const TPasswordKey& key,
                        bool batch = false);

// Whether a file image starts like an encrypted document (signature and
// the minimum size).
bool LooksLikeEncryptedDocument(std::string_view start, uint64_t fileSize);
