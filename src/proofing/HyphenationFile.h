#pragma once
// The hyphenation data file, Hyphenation.dat (little-endian):
//   magic D2 C3 07 AA, then one zlib stream per language, then a directory of
//   12-byte entries (language, offset, compressed size) and its size in bytes
//   as the last four bytes.
// A language block inflates to: pattern text (CR LF lines) with its length
// before it, exception text (front-coded lower-case words) with its length,
// a 32-bit field readers skip (the writer stores the masks' size), and one
// little-endian break mask per exception word of 1-4 bytes by its length.
//
// The file comes from outside the program: every offset, size, length,
// prefix and mask is checked, and a block that breaks any of them is no data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint8_t kHyphMagic[4] = {0xD2, 0xC3, 0x07, 0xAA};
// No language block inflates past this; a larger one is damaged.
constexpr size_t kMaxHyphBlock = 64u << 20;

// Exception words with their masks (bit i: a division after i characters),
// kept in one buffer; sorted for look-up.
class THyphExceptions {
public:
    void Add(std::string_view word, uint32_t mask);
    // Sorts by bytes; of equal words the first added stays.
    void Sort();
    bool Find(std::string_view word, uint32_t& mask) const;
    size_t Size() const { return entries_.size(); }
    std::string_view Word(size_t i) const {
        return std::string_view(text_).substr(entries_[i].Offset, entries_[i].Length);
    }
    uint32_t Mask(size_t i) const { return entries_[i].Mask; }
    void Clear();

private:
    struct TEntry {
        uint32_t Offset;
        uint32_t Length;
        uint32_t Mask;
    };
    std::string text_;
    std::vector<TEntry> entries_;
};

struct THyphBlock {
    std::vector<std::string> Patterns;
    THyphExceptions Exceptions;
};

// The mask bytes of an exception word of `length` characters.
size_t HyphMaskSize(size_t length);

// Unpacks an inflated block; false (and `block` empty) when anything is out of range.
bool DecodeHyphBlock(std::string_view raw, THyphBlock& block);
// Packs a block; the exceptions are written sorted and front-coded.
std::string EncodeHyphBlock(const std::vector<std::string>& patterns, const THyphExceptions& exceptions);

// zlib; Inflate fails on a damaged stream, trailing bytes or more than `limit` bytes out.
bool InflateHyphBlock(std::string_view compressed, std::string& raw, size_t limit = kMaxHyphBlock);
std::string DeflateHyphBlock(std::string_view raw);

struct THyphDirEntry {
    int32_t Language = 0;
    uint32_t Offset = 0;
    uint32_t Size = 0;
    bool Valid = false;  // the block lies between the magic and the directory
};

enum THyphFileState : uint8_t { hfsOk, hfsWrongMagic, hfsBadDirectory };

// Checks the magic and reads the directory from the file's last bytes;
// `tail` holds the last min(size, tailBytes) bytes of a file of `fileSize` bytes.
THyphFileState ParseHyphHeader(std::string_view head4, uint64_t fileSize, std::string_view tail,
                               std::vector<THyphDirEntry>& directory);

// A whole file from (language, compressed block) pairs.
std::string BuildHyphFile(const std::vector<std::pair<int32_t, std::string>>& blocks);

// The file in memory as the manager reads it: directory, then each block
// decoded; used by the fuzz target and the tests. Returns the state.
THyphFileState ReadHyphFileInMemory(std::string_view file, std::vector<THyphDirEntry>& directory,
                                    std::vector<THyphBlock>& blocks, std::vector<bool>& blockOk,
                                    size_t limit = kMaxHyphBlock);
