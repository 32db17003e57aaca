#pragma once
// ZIP archives: the container of the package formats. TZipFile writes an
// archive (stored or raw-deflated entries, 32-bit sizes), ZipFolder packs a
// folder, and TUnpackedZip indexes an archive held in memory and hands out
// its entries with every offset and length checked against the bytes.
// Entry names are UTF-8; a name outside ASCII sets the UTF-8 flag (bit 11).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The CRC-32 of ZIP, continued over the data (0 to start).
uint32_t UpdateCRC32(uint32_t crc, const void* data, size_t length);

// ----- writing -------------------------------------------------------------

// MS-DOS date and time of the fixed moment that package writers stamp on
// their entries, so that saving the same document twice gives the same bytes.
constexpr uint16_t kZipFixedDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr uint16_t kZipFixedTime = 0;

// Whether TZipFile::AddFile shows its progress ("Zipping file "%s" ...")
// on the main window; on at first. A batch conversion turns it off while
// it runs.
extern bool ZipShowProgress;
// Where that progress goes; the main window installs it, every member may
// be empty.
struct TZipProgress {
    std::function<void(int32_t maximum, const std::string& text)> Start;
    std::function<void(int32_t position)> Step;
    std::function<void(bool fill)> End;
    std::function<std::string(const std::string& text)> ShortenToWidth;
};
TZipProgress SetZipProgress(TZipProgress progress);

class TZipFile {
public:
    std::string FileName;
    std::vector<std::string> Names;  // entry names as stored, in order added
    bool StoreFlag = false;          // while set, entries are stored uncompressed
    bool Failed = false;

    TZipFile() = default;

    // Starts a new archive to be written to path by Close(); the file is
    // not touched until then.
    bool Open(const std::string& path);
    // Adds the file's contents under the name (made unique); false after
    // the message "Cannot open file "%s"." or when the entry cannot be made.
    bool AddFile(const std::string& sourcePath, std::string entryName);
    // Adds bytes under the name (made unique), stamped with the given time.
    bool AddData(std::string entryName, std::string_view data,
                 uint16_t dosDate = kZipFixedDate, uint16_t dosTime = kZipFixedTime);
    // Writes the archive over FileName (a temporary file renamed over it,
    // never deleting the old one first); false, leaving the old file as it
    // was, when that fails or an entry failed.
    bool Close();
    // The whole archive as Close() would write it.
    std::string Bytes() const;
    int32_t EntryCount() const { return Count; }

private:
    std::string UniqueName(std::string name) const;
    bool AddFileContents(const std::string& sourcePath, std::string entryName);
    std::set<std::string> Taken;  // Names, lower-cased, for the uniqueness test
    std::string Out;         // local headers and data so far
    std::string CentralDir;  // central directory records so far
    int32_t Count = 0;
    bool IsOpen = false;
};

// Writes every file below the folder (sorted, subfolders included, symbolic
// links not followed) into a new archive. A non-empty mimeType becomes the
// first entry "mimetype", stored, as the ePub container asks; when it cannot
// be added the archive fails too. Nothing is left behind on failure.
bool ZipFolder(const std::string& folder, const std::string& archivePath, std::string_view mimeType = {});

// ----- reading -------------------------------------------------------------

// Limits on what one archive may ask of us; past any of them the archive
// counts as damaged.
struct TZipLimits {
    size_t MaxEntries = 20000;
    uint64_t MaxEntrySize = 256ull << 20;     // one entry, inflated
    uint64_t MaxTotalInflated = 1ull << 30;   // everything one reader inflates
};

struct TPackedFile {
    uint64_t Data = 0;  // offset of the entry's first data byte in the archive
    uint32_t CompressedSize = 0;
    uint32_t Size = 0;
    uint32_t Crc = 0;
    bool Deflated = false;
};

enum class TZipState : uint8_t {
    Ok,          // read whole
    NotZip,      // no archive here
    Damaged,     // an offset, length or limit was out of bounds; entries before it stay
    Encrypted,   // an encrypted entry ended the index
};

class TUnpackedZip {
public:
    explicit TUnpackedZip(std::string archive, TZipLimits limits = {});

    TZipState State() const { return StateValue; }
    // Entry names, folded (no "." or ".." steps, "/" separators), in order.
    const std::vector<std::string>& Names() const { return Order; }
    bool Has(std::string_view name) const;
    // Whether the archive holds more than one entry of that name (Read
    // hands out the first): a package like that is damaged.
    bool IsDuplicated(std::string_view name) const;
    // The entry's bytes; false when it is missing, damaged (its data
    // inflates to another size or fails its CRC) or would pass a limit.
    bool Read(std::string_view name, std::string& out);
    // Writes the entry to that name below folder, creating folders inside it
    // only; false when the entry is missing or unreadable, or when the path
    // would leave the folder or pass through a symbolic link.
    bool ExtractEntry(const std::string& folder, std::string_view name);

private:
    const TPackedFile* Find(std::string_view name) const;
    std::string Archive;
    TZipLimits Limits;
    TZipState StateValue = TZipState::NotZip;
    std::map<std::string, TPackedFile> Index;  // keyed by the ASCII-lower-cased name
    std::vector<std::string> Order;
    std::set<std::string> Duplicates;  // keys of names met more than once
    uint64_t Inflated = 0;
};

// Package part names. Folds a name into the archive's form: "/" separators,
// no "." or ".." steps, no leading "/". Empty (a missing part) when the name
// climbs above the root, holds a drive, a scheme, a backslash-rooted path or
// a NUL, or is empty.
std::string FoldZipName(std::string_view name);
// Resolves a relationship target against the part that refers to it: "/"
// from the root, otherwise relative to the source part's folder, with
// percent escapes decoded. Empty when the result is no part name.
std::string ResolvePartName(std::string_view sourcePart, std::string_view target);
