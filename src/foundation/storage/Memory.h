#pragma once
// TMemory: the growable byte buffer under most variable-length data of the
// program (paragraph buffers, the selection, line arrays, settings blobs,
// file images). It keeps its block at a power-of-two capacity of at least
// 128 bytes so that repeated appends cost amortised constant time.
//
// Positions and lengths are byte counts. Callers keep them inside the
// buffer; the operations assert that in debug builds and do nothing more.
#include <cstdint>
#include <stdexcept>
#include <string>

// Raised by LoadFromFile and SaveToFile when the file cannot be opened,
// read or written; the caller shows its own file message.
class EFileError : public std::runtime_error {
public:
    EFileError(const std::string& what, std::string fileName)
        : std::runtime_error(what), FileName(std::move(fileName)) {}
    std::string FileName;
};

class TMemory {
public:
    TMemory() = default;
    virtual ~TMemory();
    TMemory(const TMemory&) = delete;
    TMemory& operator=(const TMemory&) = delete;

    // The one overridable operation: take over a copy of another buffer's
    // bytes (a derived buffer copies its own fields as well).
    virtual void Assign(const TMemory& other);

    // Fields in this order; a new buffer has all of them zero.
    int32_t Capacity = 0;     // bytes allocated for Data; 0 when no block is held
    uint8_t* Data = nullptr;  // the owned block (malloc'd); valid while Capacity > 0
    int32_t Size = 0;         // bytes in use, 0 <= Size <= Capacity

    // The growth rule: the same size does nothing; 0 frees the block;
    // shrinking keeps the block; growing takes the smallest power of two
    // (at least 128) that holds n. Throws std::bad_alloc when memory is out.
    void SetSize(int32_t n);
    void Clear();
    // Takes over a block allocated with malloc; its length becomes both
    // Capacity and Size.
    void Attach(void* block, int32_t length);

    // The source may lie inside this buffer's own bytes.
    void Append(const void* source, int32_t length);
    void AppendByte(uint8_t value);
    void AppendWord(uint16_t value);    // little-endian
    void AppendDWord(uint32_t value);   // little-endian
    void AppendMemory(const TMemory& other);
    // position == Size appends. The source may lie inside this buffer.
    void Insert(const void* source, int32_t position, int32_t length);
    void Delete(int32_t position, int32_t length);
    void SetData(const void* source, int32_t length);
    void ReadAt(void* destination, int32_t position, int32_t length) const;

    // Whole-file transfers. LoadFromFile refuses files above 2 GB; SaveToFile
    // writes a temporary file beside the target and renames it over the
    // target only when every byte is written, so a failed save never leaves
    // a half-written file in place of a good one.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // The growth rule applied to a block owned by somebody else (the line
    // layout's raw arrays): block and capacity are updated in place and the
    // contents kept. Call it only when needed exceeds capacity.
    static void GrowExternal(uint8_t*& block, int32_t& capacity, int32_t needed);

    // The capacity the growth rule gives for n > 0 bytes.
    static int32_t CapacityFor(int32_t n);
};
