#include "foundation/storage/Memory.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMinCapacity = 128;

bool PointsInto(const void* p, const uint8_t* block, int32_t size) {
    auto* b = static_cast<const uint8_t*>(p);
    return block && size > 0 && std::less_equal<const uint8_t*>()(block, b) &&
           std::less<const uint8_t*>()(b, block + size);
}

} // namespace

TMemory::~TMemory() {
    if (Size > 0 || Capacity > 0) std::free(Data);
}

int32_t TMemory::CapacityFor(int32_t n) {
    int64_t c = kMinCapacity;
    while (c < n) c *= 2;
    if (c > INT32_MAX) throw std::bad_alloc();  // 2 GB is the largest block a 32-bit size names
    return int32_t(c);
}

void TMemory::SetSize(int32_t n) {
    assert(n >= 0);
    if (n == Size) return;
    if (n < 0) throw std::bad_alloc();
    if (n == 0) {
        std::free(Data);
        Data = nullptr;
        Capacity = 0;
        Size = 0;
        return;
    }
    if (n <= Capacity) {
        Size = n;
        return;
    }
    int32_t capacity = CapacityFor(n);
    void* block = Capacity > 0 ? std::realloc(Data, size_t(capacity)) : std::malloc(size_t(capacity));
    if (!block) throw std::bad_alloc();
    Data = static_cast<uint8_t*>(block);
    Capacity = capacity;
    Size = n;
}

void TMemory::Clear() { SetSize(0); }

void TMemory::Attach(void* block, int32_t length) {
    Clear();
    if (length <= 0) {
        // An empty buffer holds no block, so nobody else would ever free it.
        std::free(block);
        return;
    }
    Data = static_cast<uint8_t*>(block);
    Capacity = length;
    Size = length;
}

void TMemory::Append(const void* source, int32_t length) {
    Insert(source, Size, length);
}

void TMemory::AppendByte(uint8_t value) {
    SetSize(Size + 1);
    Data[Size - 1] = value;
}

void TMemory::AppendWord(uint16_t value) {
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    Append(b, 2);
}

void TMemory::AppendDWord(uint32_t value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    Append(b, 4);
}

void TMemory::AppendMemory(const TMemory& other) {
    Append(other.Data, other.Size);
}

void TMemory::Insert(const void* source, int32_t position, int32_t length) {
    assert(position >= 0 && position <= Size && length >= 0);
    if (length <= 0) return;
    // A source inside our own bytes would be moved or freed by the growth
    // and the shift below; copy it out first.
    std::vector<uint8_t> own;
    if (PointsInto(source, Data, Size)) {
        own.assign(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + length);
        source = own.data();
    }
    int32_t oldSize = Size;
    if (int64_t(Size) + length > INT32_MAX) throw std::bad_alloc();
    SetSize(Size + length);
    if (position < oldSize) std::memmove(Data + position + length, Data + position, size_t(oldSize - position));
    std::memcpy(Data + position, source, size_t(length));
}

void TMemory::Delete(int32_t position, int32_t length) {
    assert(position >= 0 && length >= 0 && position + length <= Size);
    if (length <= 0) return;
    int32_t tail = Size - position - length;
    if (tail > 0) std::memmove(Data + position, Data + position + length, size_t(tail));
    SetSize(Size - length);
}

void TMemory::SetData(const void* source, int32_t length) {
    std::vector<uint8_t> own;
    if (length > 0 && PointsInto(source, Data, Size)) {
        own.assign(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + length);
        source = own.data();
    }
    SetSize(length);
    if (length > 0) std::memcpy(Data, source, size_t(length));
}

void TMemory::Assign(const TMemory& other) {
    if (&other == this) return;
    SetData(other.Data, other.Size);
}

void TMemory::ReadAt(void* destination, int32_t position, int32_t length) const {
    assert(position >= 0 && length >= 0 && position + length <= Size);
    if (length > 0) std::memcpy(destination, Data + position, size_t(length));
}

void TMemory::LoadFromFile(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) throw EFileError("Cannot open file \"" + fileName + "\"", fileName);
    struct Closer { std::FILE* f; ~Closer() { std::fclose(f); } } closer{f};
    if (std::fseek(f, 0, SEEK_END) != 0) throw EFileError("Cannot read file \"" + fileName + "\"", fileName);
    long length = std::ftell(f);
    if (length < 0) throw EFileError("Cannot read file \"" + fileName + "\"", fileName);
    if (length > INT32_MAX) throw EFileError("File \"" + fileName + "\" is too large", fileName);
    std::rewind(f);
    // Read into a separate buffer so that a failed read leaves ours as it was.
    TMemory loaded;
    loaded.SetSize(int32_t(length));
    if (length > 0 && std::fread(loaded.Data, 1, size_t(length), f) != size_t(length))
        throw EFileError("Cannot read file \"" + fileName + "\"", fileName);
    std::swap(Capacity, loaded.Capacity);
    std::swap(Data, loaded.Data);
    std::swap(Size, loaded.Size);
}

void TMemory::SaveToFile(const std::string& fileName) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(fileName);
    // Replace what a symbolic link points at, not the link itself.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    std::random_device rd;
    fs::path temp;
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "~Vel%08x.tmp", unsigned(rd()));
        temp = folder / name;
        f = std::fopen(temp.c_str(), "wbx");  // exclusive: never reuse somebody's file
    }
    if (!f) throw EFileError("Cannot create file \"" + fileName + "\"", fileName);
    bool ok = Size <= 0 || std::fwrite(Data, 1, size_t(Size), f) == size_t(Size);
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::file_status old = fs::status(target, ec);
        if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
        ec.clear();
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        throw EFileError("Cannot write file \"" + fileName + "\"", fileName);
    }
}

void TMemory::GrowExternal(uint8_t*& block, int32_t& capacity, int32_t needed) {
    // The caller's block is lent to a scratch buffer, grown by the same rule
    // and handed back; the scratch buffer never frees it.
    TMemory scratch;
    scratch.Data = block;
    scratch.Capacity = capacity;
    scratch.Size = capacity;
    try {
        scratch.SetSize(needed);
    } catch (...) {
        scratch.Data = nullptr;
        scratch.Capacity = scratch.Size = 0;
        throw;
    }
    block = scratch.Data;
    capacity = scratch.Capacity;
    scratch.Data = nullptr;
    scratch.Capacity = scratch.Size = 0;
}
