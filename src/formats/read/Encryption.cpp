/*
 * Derives keys from passwords, makes and opens headers, runs the content stream and checks the
 * trailer of encrypted documents. One shared manager holds the cipher passes and a running check
 * sum, so calls must keep an order: the header keys the passes and zeroes the sum, the content
 * follows in sequence, and the trailer comes last on the same stream. Checking a file and
 * decrypting an image in memory share one routine, which reads through a source interface.
 * Password scrambling borrows the same passes, so it has to stay outside a header-to-trailer run.
 */
#include "formats/read/Encryption.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "formats/read/Pc1Digest.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Cursor.h"
#include "platform/system/Folders.h"
#include "platform/system/Random.h"
#include "platform/text/CodePages.h"

namespace {

constexpr int32_t kPasswordKeyRounds = 2048;
// Must stay at least as large as the header, because the check expects all 42 header bytes in its
// first block.
constexpr size_t kCheckBlockSize = 16384;

uint8_t TickCountLowByte() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    return static_cast<uint8_t>(ms & 0xFF);
}

// The moment as a day count with fraction, days since 30 December 1899.
double DayStamp() {
    using namespace std::chrono;
    // At the system clock's epoch the result is 25569.0, and 43200 seconds later it is 25569.5.
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;
}

// A failed query gives 0 instead of an error, as the value is just one part of the startup seed.
uint32_t FreeSpaceLow32() {
    std::error_code ec;
    const auto info = std::filesystem::space(platform::ExecutableFolder(), ec);
    return ec ? 0u : static_cast<uint32_t>(info.available & 0xFFFFFFFFu);
}

TEncryptionProgress& ProgressHooks() {
    static TEncryptionProgress hooks;
    return hooks;
}

void ProgressStart(int64_t maximum, const std::string& text) {
    if (ProgressHooks().Start) ProgressHooks().Start(maximum, text);
}
void ProgressStep(int64_t position) {
    if (ProgressHooks().Step) ProgressHooks().Step(position);
}
void ProgressEnd(bool fill) {
    if (ProgressHooks().End) ProgressHooks().End(fill);
}

std::string ReadErrorText(const std::string& fileName) {
    return "Error reading file \"" + fileName + "\".";
}

// Reads exactly `length` bytes at `position`. A failure offers Retry and
// Cancel when a file name is given; silent callers just fail.
bool ReadExact(TEncryptedFileSource& file, uint64_t position, void* buffer, size_t length,
               const std::string* fileName) {
    for (;;) {
        size_t got = 0;
        // Each attempt seeks again, since a failed read may have moved the position. A short read
        // counts as a failure: 10000 bytes of 16384 are not accepted.
        if (file.Seek(position) && file.Read(buffer, length, got) && got == length) return true;
        if (!fileName) return false;
        if (ShowMessageBox(ReadErrorText(*fileName), mkError, mbRetry | mbCancel) != mrRetry) return false;
    }
}

// Decrypts and checks a whole file; the plain content goes to `collect`
// when given. Messages and progress only with a file name.
bool VerifyEncrypted(TEncryptedFileSource& file, const uint8_t passwordKey[16],
                     const std::string* fileName, bool showProgress, std::string* collect) {
    uint64_t size = 0;
    // Refusing short files here keeps the subtractions below from wrapping. At the minimum of 59
    // bytes, contentEnd is 43 and the content is one byte.
    if (!file.GetSize(size) || size < kEncryptedMinFileSize) return false;
    if (showProgress) ProgressStart(static_cast<int64_t>(size), "CRC check ...");

    TEncryptionManager& m = EncryptionManager();
    const uint64_t contentEnd = size - kEncryptedTrailerSize;
    uint8_t trailer[kEncryptedTrailerSize];
    std::vector<uint8_t> block(kCheckBlockSize);
    // The trailer is read first but stays encrypted until the content is done, because it
    // continues the content's stream.
    bool valid = ReadExact(file, contentEnd, trailer, sizeof trailer, fileName);
    // With the full size reserved, appending does not reallocate and so leaves no clear text
    // behind in freed buffers.
    if (valid && collect) collect->reserve(static_cast<size_t>(contentEnd - kEncryptedHeaderSize));

    uint64_t pos = 0;
    while (valid && pos < contentEnd) {
        // A file of 20000 bytes has contentEnd 19984 and is read as blocks of 16384 and 3600
        // bytes. The first one yields 16342 content bytes after the header.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kCheckBlockSize, contentEnd - pos));
        if (!ReadExact(file, pos, block.data(), n, fileName)) {
            valid = false;
            break;
        }
        size_t skip = 0;
        if (pos == 0) {
            // contentEnd is at least 43, so the first block holds the header.
            if (std::memcmp(block.data(), kEncryptedSignature, kEncryptedSignatureLength) != 0) {
                valid = false;
                break;
            }
            m.OpenHeaderWithKey(block.data(), passwordKey);
            skip = kEncryptedHeaderSize;
        }
        m.Decrypt(block.data() + skip, n - skip);
        if (collect) collect->append(reinterpret_cast<const char*>(block.data() + skip), n - skip);
        pos += n;
        if (showProgress) ProgressStep(static_cast<int64_t>(pos));
    }
    if (valid) {
        uint8_t kept[16], expected[16];
        // The sum is copied before the trailer is decrypted, because Decrypt folds the trailer's
        // own bytes into the same sum.
        std::memcpy(kept, m.CheckSum(), 16);
        m.Decrypt(trailer, sizeof trailer);
        m.Hash(kept, sizeof kept, expected);
        // Differences are gathered over all 16 bytes without an early exit, so the work does not
        // depend on where the first mismatch lies.
        uint8_t diff = 0;
        for (size_t i = 0; i < 16; ++i) diff |= static_cast<uint8_t>(trailer[i] ^ expected[i]);
        valid = diff == 0;
        platform::SecureWipe(kept, sizeof kept);
        platform::SecureWipe(expected, sizeof expected);
    }
    platform::SecureWipe(block.data(), block.size());
    platform::SecureWipe(trailer, sizeof trailer);
    if (showProgress) ProgressEnd(valid);
    // Content was collected before the trailer could confirm it, so a wrong password or a failed
    // read leaves text here that must not reach the caller.
    if (!valid && collect) WipeString(*collect);
    return valid;
}

} // namespace

// --- TEncryptionManager ------------------------------------------------------

TEncryptionManager::TEncryptionManager() {
    // The four parts fill the seed exactly: 8 + 2 + 2 + 4 = 16 bytes. It must not change
    // afterwards, or strings scrambled earlier could no longer be unscrambled. The casts keep the
    // low 16 bits of the cursor position, so -1 becomes 65535.
    const double stamp = DayStamp();
    const platform::Point cursor = platform::CursorScreenPos();
    const auto x = static_cast<uint16_t>(cursor.x), y = static_cast<uint16_t>(cursor.y);
    const uint32_t space = FreeSpaceLow32();
    std::memcpy(StartupSeed, &stamp, 8);
    std::memcpy(StartupSeed + 8, &x, 2);
    std::memcpy(StartupSeed + 10, &y, 2);
    std::memcpy(StartupSeed + 12, &space, 4);
}

TEncryptionManager::~TEncryptionManager() {
    PassA.Wipe();
    PassB.Wipe();
    platform::SecureWipe(Pool, sizeof Pool);
    platform::SecureWipe(StartupSeed, sizeof StartupSeed);
    platform::SecureWipe(CheckSumBytes, sizeof CheckSumBytes);
}

// XOR keeps what earlier events left in the pool. The index runs as a ring, so the 33rd event
// falls on byte 0 again.
void TEncryptionManager::AddEntropy(uint8_t value) {
    Pool[PoolIndex] = static_cast<uint8_t>(Pool[PoolIndex] ^ value ^ TickCountLowByte());
    PoolIndex = (PoolIndex + 1) % 32;
}

// Callers wipe the key bytes afterwards, so the passes must not go on using these pointers.
void TEncryptionManager::KeyBoth(const uint8_t keyA[16], const uint8_t keyB[16]) {
    PassA.SetKey(keyA);
    PassB.SetKey(keyB);
}

// The index is reset with the bytes: content byte k goes into slot k mod 16, so writer and reader
// must both begin at slot 0.
void TEncryptionManager::ResetCheckSum() {
    std::memset(CheckSumBytes, 0, sizeof CheckSumBytes);
    CheckSumIndex = 0;
}

void TEncryptionManager::Hash(const void* bytes, size_t count, uint8_t digest[16]) const {
    Pc1Digest(bytes, count, digest);
}

// The result depends on the password bytes alone and leaves the passes untouched. The loop digests
// the key onto itself, so Pc1Digest must cope with input and output being the same buffer.
// Progress is told 1 to 2048.
void TEncryptionManager::DerivePasswordKey(std::string_view password, uint8_t key[16],
                                           const std::function<void(int32_t)>& progress) const {
    Pc1Digest(password.data(), password.size(), key);
    for (int32_t i = 0; i < kPasswordKeyRounds; ++i) {
        Pc1Digest(key, 16, key);
        if (progress) progress(i + 1);
    }
}

bool TEncryptionManager::MakeHeader(std::string_view password, bool showProgress,
                                    uint8_t header[kEncryptedHeaderSize]) {
    // The derivation runs inside the callback, after the random bytes have been fetched, so a
    // failing random source shows no progress at all.
    return MakeHeaderKeyedBy(
        [&](uint8_t key[16]) {
            if (showProgress) ProgressStart(kPasswordKeyRounds, "Initializing encryption ...");
            DerivePasswordKey(password, key, showProgress ? std::function<void(int32_t)>(ProgressStep)
                                                          : std::function<void(int32_t)>());
            if (showProgress) ProgressEnd(false);
        },
        header);
}

bool TEncryptionManager::MakeHeaderWithKey(const uint8_t passwordKey[16], uint8_t header[kEncryptedHeaderSize]) {
    return MakeHeaderKeyedBy([&](uint8_t key[16]) { std::memcpy(key, passwordKey, 16); }, header);
}

bool TEncryptionManager::MakeHeaderKeyedBy(const std::function<void(uint8_t key[16])>& passwordKey,
                                           uint8_t header[kEncryptedHeaderSize]) {
    // The pool alone is not enough: it holds only what user events put in
    // it, which is nothing at all in a batch run, and equal pools would give
    // equal content keys and so equal keystreams for different files.
    uint8_t fresh[32];
    if (!platform::FillRandomBytes(fresh, sizeof fresh)) {
        platform::SecureWipe(fresh, sizeof fresh);
        return false;
    }
    // Mixed in by XOR, so entropy gathered from events still counts; an untouched pool of zeros
    // simply becomes the fresh bytes.
    for (size_t i = 0; i < sizeof Pool; ++i) Pool[i] ^= fresh[i];
    platform::SecureWipe(fresh, sizeof fresh);

    uint8_t contentA[16], contentB[16], key[16];
    Hash(Pool, 16, contentA);
    Hash(Pool + 16, 16, contentB);
    // Layout: signature at 0 to 9, first content key at 10 to 25, second at 26 to 41.
    std::memcpy(header, kEncryptedSignature, kEncryptedSignatureLength);
    std::memcpy(header + 10, contentA, 16);
    std::memcpy(header + 26, contentB, 16);

    passwordKey(key);
    KeyBoth(key, key);
    // Both keys are encrypted as one continuous stream, so OpenHeaderWithKey has to decrypt them
    // in this same order.
    Encrypt(header + 10, 16);
    Encrypt(header + 26, 16);
    KeyBoth(contentA, contentB);
    // Encrypting the two keys went into the check sum. It restarts here so that it covers the
    // content alone, and the reader resets at the same point.
    ResetCheckSum();
    platform::SecureWipe(contentA, sizeof contentA);
    platform::SecureWipe(contentB, sizeof contentB);
    platform::SecureWipe(key, sizeof key);
    return true;
}

void TEncryptionManager::OpenHeader(uint8_t header[kEncryptedHeaderSize], std::string_view password) {
    uint8_t key[16];
    DerivePasswordKey(password, key);
    OpenHeaderWithKey(header, key);
    platform::SecureWipe(key, sizeof key);
}

void TEncryptionManager::OpenHeaderWithKey(uint8_t header[kEncryptedHeaderSize], const uint8_t key[16]) {
    KeyBoth(key, key);
    Decrypt(header + 10, 16);
    Decrypt(header + 26, 16);
    // The passes take the content keys straight from the header bytes, so this must precede the
    // wipe below.
    KeyBoth(header + 10, header + 26);
    ResetCheckSum();
    // The clear content keys must not linger in the caller's read buffer;
    // nothing reads these bytes after the header is opened.
    platform::SecureWipe(header + 10, 32);
}

void TEncryptionManager::Encrypt(void* bytes, size_t count) {
    auto* p = static_cast<uint8_t*>(bytes);
    // Pass A then pass B on each byte: the passes keep separate states, so
    // this is the same as running pass A over the block, then pass B.
    for (size_t n = 0; n < count; ++n) {
        const uint8_t c = p[n];
        // The sum takes the clear byte before encryption, as Decrypt takes it after decryption, so
        // both sides reach the same value.
        CheckSumBytes[CheckSumIndex] ^= c;
        CheckSumIndex = (CheckSumIndex + 1) & 15;
        p[n] = PassB.EncryptByte(PassA.EncryptByte(c));
    }
}

void TEncryptionManager::Decrypt(void* bytes, size_t count) {
    auto* p = static_cast<uint8_t*>(bytes);
    for (size_t n = 0; n < count; ++n) {
        // Undoes the passes in reverse order: B was applied last and comes off first.
        const uint8_t c = PassA.DecryptByte(PassB.DecryptByte(p[n]));
        CheckSumBytes[CheckSumIndex] ^= c;
        CheckSumIndex = (CheckSumIndex + 1) & 15;
        p[n] = c;
    }
}

// Keying from the startup seed on every call lets DecryptString find the same keys later. Encrypt
// also advances the check sum, so a file in progress would lose that as well as its keys. Empty
// text stays empty, which the opening code relies on to mean no password.
std::string TEncryptionManager::EncryptString(std::string_view text) {
    uint8_t key[16];
    Hash(StartupSeed, sizeof StartupSeed, key);
    KeyBoth(key, key);
    platform::SecureWipe(key, sizeof key);
    std::string out(text);
    Encrypt(out.data(), out.size());
    return out;
}

// The result is a clear copy, which the caller has to wipe.
std::string TEncryptionManager::DecryptString(std::string_view scrambled) {
    uint8_t key[16];
    Hash(StartupSeed, sizeof StartupSeed, key);
    KeyBoth(key, key);
    platform::SecureWipe(key, sizeof key);
    std::string out(scrambled);
    Decrypt(out.data(), out.size());
    return out;
}

// The first call creates the instance and thereby fixes the startup seed. All users share its
// cipher state, so work on two files must not be interleaved.
TEncryptionManager& EncryptionManager() {
    static TEncryptionManager instance;
    return instance;
}

// --- Services ----------------------------------------------------------------

TEncryptionProgress SetEncryptionProgress(TEncryptionProgress progress) {
    TEncryptionProgress previous = std::move(ProgressHooks());
    ProgressHooks() = std::move(progress);
    return previous;
}

const TEncryptionProgress& EncryptionProgress() { return ProgressHooks(); }

// Growing to the capacity does not reallocate, so the original block is what gets overwritten. A
// string of 5 characters with capacity 15 has all 15 bytes wiped, then ends up empty.
void WipeString(std::string& s) {
    // Reach the whole block, also what an earlier, longer value left in it.
    s.resize(s.capacity());
    platform::SecureWipe(s.data(), s.size());
    s.clear();
}

std::string PasswordKeyBytes(std::string_view utf8Password) {
    std::u16string wide = platform::Utf8ToUtf16(utf8Password);
    bool usedDefault = false;
    std::string ansi = platform::Utf16ToBytes(wide, platform::SystemAnsiCodePage(), '?', &usedDefault);
    // The UTF-16 form is one more clear copy of the password. The length is in bytes: 8 code units
    // take 16.
    platform::SecureWipe(wide.data(), wide.size() * sizeof(char16_t));
    if (usedDefault) {
        WipeString(ansi);
        return std::string(utf8Password);
    }
    return ansi;
}

bool TMemoryFileSource::Seek(uint64_t position) {
    // A position equal to the size is allowed and means the end. Keeping Pos within the size stops
    // the subtraction in Read from wrapping.
    if (position > Bytes.size()) return false;
    Pos = position;
    return true;
}

bool TMemoryFileSource::Read(void* buffer, size_t length, size_t& got) {
    // Near the end the count is cut down: with 100 bytes, Pos 90 and a length of 16, got is 10 and
    // the read still succeeds.
    got = static_cast<size_t>(std::min<uint64_t>(length, Bytes.size() - Pos));
    if (got) std::memcpy(buffer, Bytes.data() + Pos, got);
    Pos += got;
    return true;
}

// A failed open leaves File null; IsOpen reports it, and sizing, seeking and reading then return
// false.
TPathFileSource::TPathFileSource(const std::string& path) : File(std::fopen(path.c_str(), "rb")) {}

TPathFileSource::~TPathFileSource() {
    if (File) std::fclose(File);
}

bool TPathFileSource::GetSize(uint64_t& size) {
    if (!File) return false;
    // The size is found by seeking to the end and back, so Pos stays true without being updated.
    // The argument is set only on success.
    const long here = std::ftell(File);
    if (here < 0 || std::fseek(File, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(File);
    const bool ok = end >= 0 && std::fseek(File, here, SEEK_SET) == 0;
    if (ok) size = static_cast<uint64_t>(end);
    return ok;
}

bool TPathFileSource::Seek(uint64_t position) {
    // fseek takes a long, so larger positions are refused before the cast could change them.
    if (!File || position > static_cast<uint64_t>(LONG_MAX) ||
        std::fseek(File, static_cast<long>(position), SEEK_SET) != 0)
        return false;
    Pos = position;
    return true;
}

bool TPathFileSource::Read(void* buffer, size_t length, size_t& got) {
    got = 0;
    if (!File) return false;
    got = std::fread(buffer, 1, length, File);
    Pos += got;
    // A short count at the end of the file is a success; ferror tells it from a real read error.
    return got == length || !std::ferror(File);
}

TPasswordKey::TPasswordKey(std::string_view password) { EncryptionManager().DerivePasswordKey(password, Bytes); }

TPasswordKey::~TPasswordKey() { platform::SecureWipe(Bytes, sizeof Bytes); }

bool CheckEncryptedFile(TEncryptedFileSource& file, const std::string& fileName,
                        std::string_view scrambledPassword, bool batch) {
    // Unscrambling re-keys the manager, which does no harm here: the check keys it anew from the
    // file's header.
    std::string password = EncryptionManager().DecryptString(scrambledPassword);
    const TPasswordKey key(password);
    WipeString(password);
    return CheckEncryptedFile(file, fileName, key, batch);
}

bool CheckEncryptedFile(TEncryptedFileSource& file, const std::string& fileName, const TPasswordKey& key,
                        bool batch) {
    // The batch flag turns off just the progress; the file name still goes along, so a read error
    // asks for Retry or Cancel even then.
    return VerifyEncrypted(file, key.Bytes, &fileName, !batch, nullptr);
}

bool EncryptDocumentBytes(std::string_view rtf, std::string_view password, std::string& file) {
    file.clear();
    // A file without content would be shorter than any reader accepts.
    if (rtf.empty()) return false;
    // The temporary key lives until the inner call returns and is then wiped by its destructor.
    return EncryptDocumentBytes(rtf, TPasswordKey(password), file);
}

bool EncryptDocumentBytes(std::string_view rtf, const TPasswordKey& key, std::string& file) {
    // The output is cleared before the content is read, so `rtf` must not be a view into `file`.
    file.clear();
    if (rtf.empty()) return false;
    TEncryptionManager& m = EncryptionManager();
    uint8_t header[kEncryptedHeaderSize];
    if (!m.MakeHeaderWithKey(key.Bytes, header)) return false;
    file.reserve(kEncryptedHeaderSize + rtf.size() + kEncryptedTrailerSize);
    file.assign(reinterpret_cast<const char*>(header), sizeof header);
    file.append(rtf);
    // The content is encrypted in the output's own copy, leaving the caller's text unchanged.
    m.Encrypt(file.data() + kEncryptedHeaderSize, rtf.size());
    uint8_t trailer[kEncryptedTrailerSize];
    // The digest is taken before the trailer is encrypted, since Encrypt would alter the sum. One
    // content byte gives 42 + 1 + 16 = 59 bytes, the minimum a reader accepts.
    m.Hash(m.CheckSum(), 16, trailer);
    m.Encrypt(trailer, sizeof trailer);
    file.append(reinterpret_cast<const char*>(trailer), sizeof trailer);
    return true;
}

bool DecryptDocumentBytes(std::string_view file, std::string_view password, std::string& rtf) {
    WipeString(rtf);
    return DecryptDocumentBytes(file, TPasswordKey(password), rtf);
}

bool DecryptDocumentBytes(std::string_view file, const TPasswordKey& key, std::string& rtf) {
    // `file` must not be a view into `rtf`, which is wiped before anything is read.
    WipeString(rtf);
    TMemoryFileSource source(file);
    return VerifyEncrypted(source, key.Bytes, nullptr, false, &rtf);
}

bool LooksLikeEncryptedDocument(std::string_view start, uint64_t fileSize) {
    // A cheap test on signature and size; it says nothing about the password or the trailer. The
    // length of `start` is checked before memcmp so that a short view is not read past its end.
    return fileSize >= kEncryptedMinFileSize && start.size() >= kEncryptedSignatureLength &&
           std::memcmp(start.data(), kEncryptedSignature, kEncryptedSignatureLength) == 0;
}
