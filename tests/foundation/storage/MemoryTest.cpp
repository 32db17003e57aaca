#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/storage/Memory.h"
#include "support/TestSupport.h"

namespace {

std::string Bytes(const TMemory& m) {
    return m.Size > 0 ? std::string(reinterpret_cast<const char*>(m.Data), size_t(m.Size)) : std::string();
}

void SetText(TMemory& m, const std::string& s) { m.SetData(s.data(), int32_t(s.size())); }

} // namespace

TEST(Memory, GrowthRuleCapacities) {
    TMemory m;
    EXPECT_EQ(m.Size, 0);
    EXPECT_EQ(m.Capacity, 0);
    EXPECT_EQ(m.Data, nullptr);
    m.AppendByte(7);
    EXPECT_EQ(m.Size, 1);
    EXPECT_EQ(m.Capacity, 128);

    struct Step { int32_t size, capacity; };
    const Step steps[] = {{128, 128}, {129, 256}, {256, 256}, {257, 512}, {100, 512},
                          {1000, 1024}, {70000, 131072}, {0, 0}, {1, 128}};
    for (const Step& s : steps) {
        m.SetSize(s.size);
        EXPECT_EQ(m.Size, s.size);
        EXPECT_EQ(m.Capacity, s.capacity) << "size " << s.size;
        EXPECT_EQ(m.Data == nullptr, s.size == 0) << "size " << s.size;
    }
}

TEST(Memory, ShrinkingKeepsBlockAndBytesAndClearFrees) {
    TMemory m;
    SetText(m, std::string(300, 'x') + "tail");
    const uint8_t* block = m.Data;
    m.SetSize(m.Size);  // the same size does nothing
    EXPECT_EQ(m.Data, block);
    m.SetSize(10);
    EXPECT_EQ(m.Data, block);
    EXPECT_EQ(m.Capacity, 512);
    EXPECT_EQ(Bytes(m), std::string(10, 'x'));
    m.Clear();
    EXPECT_EQ(m.Capacity, 0);
    m.AppendByte(1);
    EXPECT_EQ(m.Capacity, 128);
}

TEST(Memory, InsertDeleteAndAppends) {
    TMemory m;
    SetText(m, "abcdef");
    m.Insert("XY", 6, 2);  // at Size: appends
    EXPECT_EQ(Bytes(m), "abcdefXY");
    m.Insert("123", 2, 3);
    EXPECT_EQ(Bytes(m), "ab123cdefXY");
    m.Insert("", 0, 0);
    EXPECT_EQ(Bytes(m), "ab123cdefXY");
    m.Delete(9, 2);  // the last bytes: only the size shrinks
    EXPECT_EQ(Bytes(m), "ab123cdef");
    EXPECT_EQ(m.Capacity, 128);
    m.Delete(1, 4);
    EXPECT_EQ(Bytes(m), "acdef");
    m.Delete(0, m.Size);
    EXPECT_EQ(m.Capacity, 0);
    EXPECT_EQ(m.Data, nullptr);

    m.AppendWord(0x1234);
    m.AppendDWord(0xA1B2C3D4u);
    TMemory other;
    SetText(other, "zz");
    m.AppendMemory(other);
    EXPECT_EQ(Bytes(m), std::string("\x34\x12\xD4\xC3\xB2\xA1zz", 8));
    uint8_t out[4];
    m.ReadAt(out, 2, 4);
    EXPECT_EQ(std::memcmp(out, "\xD4\xC3\xB2\xA1", 4), 0);
}

TEST(Memory, SourceInsideOwnBufferSurvivesGrowthAndShift) {
    // Growing moves the block, and an insert shifts the bytes the source
    // may point at; both must copy what the source held before the call.
    TMemory m;
    SetText(m, std::string(120, 'a') + "01234567");  // exactly 128: the next byte reallocates
    m.Append(m.Data + 120, 8);
    EXPECT_EQ(m.Size, 136);
    EXPECT_EQ(Bytes(m).substr(120), "0123456701234567");

    SetText(m, "abcdef");
    m.Insert(m.Data + 1, 0, 4);  // source lies in the bytes being shifted up
    EXPECT_EQ(Bytes(m), "bcdeabcdef");
    m.SetData(m.Data + 4, 3);
    EXPECT_EQ(Bytes(m), "abc");
}

TEST(Memory, AssignAttachAndGrowExternal) {
    TMemory a, b;
    SetText(a, "hello");
    b.Assign(a);
    EXPECT_EQ(Bytes(b), "hello");
    TMemory empty;
    b.Assign(empty);  // from an empty buffer: the target's block is freed
    EXPECT_EQ(b.Size, 0);
    EXPECT_EQ(b.Capacity, 0);

    void* block = std::malloc(5);
    std::memcpy(block, "12345", 5);
    a.Attach(block, 5);
    EXPECT_EQ(a.Capacity, 5);
    EXPECT_EQ(Bytes(a), "12345");
    a.AppendByte('6');  // grows from an attached block by the usual rule
    EXPECT_EQ(a.Capacity, 128);
    EXPECT_EQ(Bytes(a), "123456");
    a.Attach(std::malloc(4), 0);  // an empty attach holds no block
    EXPECT_EQ(a.Capacity, 0);

    uint8_t* raw = static_cast<uint8_t*>(std::malloc(16));
    std::memcpy(raw, "0123456789abcdef", 16);
    int32_t capacity = 16;
    TMemory::GrowExternal(raw, capacity, 17);
    EXPECT_EQ(capacity, 128);
    EXPECT_EQ(std::memcmp(raw, "0123456789abcdef", 16), 0);
    TMemory::GrowExternal(raw, capacity, 300);
    EXPECT_EQ(capacity, 512);
    EXPECT_EQ(std::memcmp(raw, "0123456789abcdef", 16), 0);
    std::free(raw);
}

TEST(Memory, FilesRoundTripAndFailuresKeepWhatWasThere) {
    testing_support::TempDir dir;
    std::string path = (dir / "blob.bin").string();
    TMemory m;
    SetText(m, std::string("\0\1binary\xff", 9));
    m.SaveToFile(path);
    TMemory loaded;
    SetText(loaded, "old");
    loaded.LoadFromFile(path);
    EXPECT_EQ(Bytes(loaded), Bytes(m));

    // A missing file raises and leaves the buffer as it was.
    EXPECT_THROW(loaded.LoadFromFile((dir / "missing").string()), EFileError);
    EXPECT_EQ(Bytes(loaded), Bytes(m));

    // So does a folder given as a file.
    EXPECT_THROW(loaded.LoadFromFile(dir.str()), EFileError);
    EXPECT_EQ(Bytes(loaded), Bytes(m));

    // A save that cannot replace its target raises and leaves no temporary file behind.
    std::filesystem::create_directory(dir / "folder");
    EXPECT_THROW(m.SaveToFile((dir / "folder").string()), EFileError);
    EXPECT_THROW(m.SaveToFile((dir / "no" / "such" / "place").string()), EFileError);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);  // blob.bin and folder
    EXPECT_EQ(testing_support::ReadFileBytes(path), Bytes(m));

    TMemory none;
    none.SaveToFile(path);  // an empty buffer writes an empty file
    EXPECT_EQ(testing_support::ReadFileBytes(path), "");
}
