#pragma once
// Hand-made compound files for tests: 512-byte sectors, one FAT sector, one
// directory sector and every stream in whole sectors (streams of at least
// 4096 bytes, so no mini stream is needed). Tests patch the bytes at the
// offsets below to make damaged files.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct TCompoundBytes {
    static constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
    static constexpr size_t kFatOffset = 512;        // sector 0
    static constexpr size_t kDirOffset = 1024;       // sector 1
    static constexpr size_t kFirstData = 2;          // first stream sector

    struct TStream {
        std::string name;   // ASCII
        std::string bytes;  // padded to whole sectors in the file
    };
    std::vector<TStream> streams;   // at most 3, all children of the root

    static void Put16(std::string& s, size_t at, uint16_t v) {
        s[at] = char(v & 0xFF);
        s[at + 1] = char(v >> 8);
    }
    static void Put32(std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    static size_t FatEntry(uint32_t sector) { return kFatOffset + 4 * sector; }
    static size_t DirEntry(uint32_t index) { return kDirOffset + 128 * index; }
    // Field offsets inside a directory entry.
    static constexpr size_t kLeft = 0x44, kRight = 0x48, kChild = 0x4C, kStart = 0x74, kSize = 0x78;

    std::string Build() const {
        std::string out(512, '\0');
        const char sig[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
        out.replace(0, 8, sig, 8);
        Put16(out, 0x18, 0x3E);
        Put16(out, 0x1A, 3);
        Put16(out, 0x1C, 0xFFFE);
        Put16(out, 0x1E, 9);
        Put16(out, 0x20, 6);
        Put32(out, 0x2C, 1);        // FAT sectors
        Put32(out, 0x30, 1);        // directory start
        Put32(out, 0x38, 4096);     // mini stream cutoff
        Put32(out, 0x3C, kEnd);     // no mini FAT
        Put32(out, 0x44, kEnd);     // no extra DIFAT
        for (size_t i = 0; i < 109; ++i) Put32(out, 0x4C + 4 * i, i == 0 ? 0 : kFree);
        out.resize(512 * (kFirstData + 1), '\0');
        for (uint32_t i = 0; i < 128; ++i) Put32(out, FatEntry(i), kFree);
        Put32(out, FatEntry(0), kFatSect);
        Put32(out, FatEntry(1), kEnd);
        // Directory: root, then the streams as a right-leaning sibling chain.
        for (uint32_t i = 0; i < 4; ++i) {
            Put32(out, DirEntry(i) + kLeft, kNone);
            Put32(out, DirEntry(i) + kRight, kNone);
            Put32(out, DirEntry(i) + kChild, kNone);
        }
        auto name = [&](uint32_t entry, const std::string& n) {
            for (size_t c = 0; c < n.size() && c < 31; ++c) Put16(out, DirEntry(entry) + 2 * c, uint8_t(n[c]));
            Put16(out, DirEntry(entry) + 0x40, uint16_t(2 * (n.size() + 1)));
        };
        name(0, "Root Entry");
        out[DirEntry(0) + 0x42] = 5;
        out[DirEntry(0) + 0x43] = 1;
        Put32(out, DirEntry(0) + kStart, kEnd);
        if (!streams.empty()) Put32(out, DirEntry(0) + kChild, 1);
        uint32_t sector = kFirstData;
        for (uint32_t i = 0; i < streams.size() && i < 3; ++i) {
            const uint32_t e = i + 1;
            name(e, streams[i].name);
            out[DirEntry(e) + 0x42] = 2;
            out[DirEntry(e) + 0x43] = 1;
            if (i + 1 < streams.size()) Put32(out, DirEntry(e) + kRight, e + 1);
            const size_t count = (streams[i].bytes.size() + 511) / 512;
            Put32(out, DirEntry(e) + kStart, count ? sector : kEnd);
            Put32(out, DirEntry(e) + kSize, uint32_t(streams[i].bytes.size()));
            for (size_t k = 0; k < count; ++k, ++sector)
                Put32(out, FatEntry(sector), k + 1 < count ? sector + 1 : kEnd);
            std::string data = streams[i].bytes;
            data.resize(count * 512, '\0');
            out += data;
        }
        return out;
    }
};

} // namespace testing_support
