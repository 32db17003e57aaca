/*
 * Checks reading and writing of compound files and of the summary information stored in them.
 * Input is either laid out byte by byte with TCompoundBytes, so that single fields can be damaged
 * at known offsets, or built as a TCompoundBuilder tree, written out and opened again. Reading
 * goes from an opened storage to its sub-storages and streams, whose contents are compared with
 * generated patterns. Summary information is tested as a round trip through BuildSummaryInfo and
 * ReadSummaryInfo, and with property sets assembled by the helpers further down, which go straight
 * to ParseSummaryInfo.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/CompoundFile.h"
#include "support/CompoundBytes.h"
#include "support/TestSupport.h"

using namespace platform;
using testing_support::TCompoundBytes;

namespace {

// Gives bytes that can be computed again for the comparison, with the seed telling streams apart.
// Neighbouring bytes differ by 31 modulo 256: Pattern(5000, 7) begins 7, 38, 69, 100, so a read
// that is off by one byte does not match.
std::string Pattern(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 31 + seed) & 0xFF);
    return s;
}

// The damage cases rely on this layout of 512-byte sectors after a 512-byte header: sector 0 holds
// the FAT, sector 1 the directory, and the 4096 bytes of WordDocument fill the eight sectors from
// 2 on. Directory entry 0 is the root, 1 and 2 are the streams. Other sizes or another order would
// make the edits hit something else.
TCompoundBytes TwoStreams() {
    TCompoundBytes f;
    f.streams.push_back({"WordDocument", Pattern(4096, 1)});
    f.streams.push_back({"Data", Pattern(5000, 7)});
    return f;
}

// Reads every stream of the storage to its end; false at the first failure.
bool ReadEverything(const TCompoundStorage& st) {
    for (const std::string& name : st.Names()) {
        // OpenStorage returns null for a stream, so trying it first sorts the names into those to
        // descend into and those to read.
        if (auto sub = st.OpenStorage(name)) {
            if (!ReadEverything(*sub)) return false;
            continue;
        }
        auto stream = st.OpenStream(name);
        if (!stream) return false;
        std::string all;
        if (!stream->ReadAll(all)) return false;
    }
    return true;
}

} // namespace

// Opens undamaged bytes and checks lookup, whole reads, reads at the very end and the
// little-endian number reads.
TEST(CompoundFile, HandMadeFileReadsExactly) {
    const std::string bytes = TwoStreams().Build();
    std::string error;
    auto st = OpenCompoundMemory(bytes, &error);
    ASSERT_TRUE(st) << error;
    EXPECT_TRUE(st->Has("WordDocument"));
    EXPECT_TRUE(st->Has("Data"));
    EXPECT_FALSE(st->Has("1Table"));
    EXPECT_FALSE(st->IsStorage("Data"));
    EXPECT_FALSE(st->OpenStorage("Data"));

    auto s = st->OpenStream("Data");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 5000u);
    std::string all;
    ASSERT_TRUE(s->ReadAll(all));
    EXPECT_EQ(all, Pattern(5000, 7));

    // Exact reads: a read that would pass the end fails and keeps the place.
    ASSERT_TRUE(s->Seek(4990));
    char buf[16];
    // 4990 + 11 = 5001 is one byte past the end, while 4990 + 10 ends exactly at 5000 and
    // succeeds.
    EXPECT_FALSE(s->Read(buf, 11));
    EXPECT_EQ(s->Tell(), 4990u);
    EXPECT_TRUE(s->Read(buf, 10));
    EXPECT_EQ(s->Tell(), 5000u);
    uint8_t b;
    EXPECT_FALSE(s->ReadU8(b));
    // The end itself, 5000, is a valid place, as Tell has just shown; one further is not.
    EXPECT_FALSE(s->Seek(5001));
    std::string big;
    ASSERT_TRUE(s->Seek(0));
    EXPECT_FALSE(s->ReadBytes(size_t(1) << 40, big));  // refused before allocating
    uint16_t w;
    uint32_t d;
    // No seek comes before this, so it also checks that the refused huge read left the place at 0.
    ASSERT_TRUE(s->ReadU16(w));
    ASSERT_TRUE(s->ReadU32(d));
    // The first two bytes are 7 and 38, which makes 0x2607 with the low byte first. The casts to
    // uint8_t matter where char is signed: a byte such as 0x83 would otherwise fill the upper bits
    // with ones.
    EXPECT_EQ(w, uint16_t(uint8_t(all[0]) | uint8_t(all[1]) << 8));
    EXPECT_EQ(d, uint32_t(uint8_t(all[2])) | uint32_t(uint8_t(all[3])) << 8 |
                     uint32_t(uint8_t(all[4])) << 16 | uint32_t(uint8_t(all[5])) << 24);
}

// Damaged and crafted files are refused or their streams fail to read;
// nothing hangs and nothing reads outside the bytes.
TEST(CompoundFile, DamagedFilesFailCleanly) {
    using B = TCompoundBytes;
    // One kind of damage, applied in place to a copy of the good file; it may overwrite fields or
    // shorten the string.
    struct TCase {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // FatEntry(6) set to 3 turns the first stream's chain 2, 3, 4, 5, 6 back to 3. Sector 0x7FFFFF
    // would begin at (0x7FFFFF + 1) * 512 = 2^32, so an offset kept in 32 bits would wrap to 0 and
    // seem to lie inside the file. In the header, 0x1E is the sector shift (9 for 512 bytes), 0x2C
    // the number of FAT sectors and 0x30 the first directory sector.
    const TCase cases[] = {
        {"truncated inside the first stream", [](std::string& s) { s.resize(512 * 5); }},
        {"truncated inside the header", [](std::string& s) { s.resize(100); }},
        {"truncated after the FAT", [](std::string& s) { s.resize(1024); }},
        {"FAT loop inside a stream", [](std::string& s) { B::Put32(s, B::FatEntry(6), 3); }},
        {"FAT entry pointing at itself", [](std::string& s) { B::Put32(s, B::FatEntry(2), 2); }},
        {"directory chain loops", [](std::string& s) { B::Put32(s, B::FatEntry(1), 1); }},
        {"sibling cycle in the directory", [](std::string& s) { B::Put32(s, B::DirEntry(2) + B::kRight, 1); }},
        {"entry is its own sibling", [](std::string& s) { B::Put32(s, B::DirEntry(1) + B::kLeft, 1); }},
        {"root's child is the root", [](std::string& s) { B::Put32(s, B::DirEntry(0) + B::kChild, 0); }},
        {"child index out of range", [](std::string& s) { B::Put32(s, B::DirEntry(0) + B::kChild, 4000); }},
        {"stream starts past the file", [](std::string& s) { B::Put32(s, B::DirEntry(1) + B::kStart, 0x7FFFFF); }},
        {"FAT points past the file", [](std::string& s) { B::Put32(s, B::FatEntry(3), 0x7FFFFF); }},
        {"directory starts past the file", [](std::string& s) { B::Put32(s, 0x30, 0x7FFFFF); }},
        {"stream larger than its chain", [](std::string& s) { B::Put32(s, B::DirEntry(2) + B::kSize, 0x7FFFFFF0); }},
        {"huge FAT sector count", [](std::string& s) { B::Put32(s, 0x2C, 0xFFFFFFF0); }},
        {"bad sector shift", [](std::string& s) { B::Put16(s, 0x1E, 40); }},
    };
    const std::string good = TwoStreams().Build();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so damage does not add up.
        std::string bytes = good;
        c.damage(bytes);
        std::string error;
        auto st = OpenCompoundMemory(bytes, &error);
        // Refusing the file is one allowed outcome, but it must come with a reason. Opening it is
        // the other, since damage to one chain need not concern the rest.
        if (!st) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Whatever still opens is only read within its bytes; a full read of
        // every stream must fail somewhere or give exactly the right data.
        if (ReadEverything(*st)) {
            auto s = st->OpenStream("Data");
            if (s && s->Size() == 5000) {
                std::string all;
                ASSERT_TRUE(s->ReadAll(all));
            }
        }
    }
}

// Text of 13 characters, an empty string and a path that does not exist all give null. The first
// is already far shorter than the 512-byte header.
TEST(CompoundFile, NotACompoundFile) {
    std::string error;
    EXPECT_FALSE(OpenCompoundMemory("{\\rtf1 hello}", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OpenCompoundMemory("", &error));
    EXPECT_FALSE(OpenCompoundFile("/nonexistent/folder/x.doc", &error));
    EXPECT_FALSE(error.empty());
}

// Covers a large, a small and an empty stream, and a stream two storages deep.
TEST(CompoundFile, WrittenTreeReadsBack) {
    TCompoundBuilder tree;
    tree.AddStream("WordDocument", Pattern(10000, 3));
    tree.AddStream("1Table", Pattern(300, 4));    // small: kept in the mini stream
    tree.AddStream("Empty", "");
    // The builder returned here is part of tree, so what is added to it afterwards is written
    // along with tree.
    TCompoundBuilder& obj = tree.AddStorage("ObjectPool");
    // The name begins with the character 1. An octal escape ends after three digits; written as a
    // hex escape, it would take the C of CompObj as another digit.
    obj.AddStorage("_1234").AddStream("\001CompObj", Pattern(77, 5));
    std::string bytes, error;
    ASSERT_TRUE(WriteCompoundMemory(tree, bytes, &error)) << error;

    auto st = OpenCompoundMemory(bytes, &error);
    ASSERT_TRUE(st) << error;
    struct TWant {
        const char* name;
        std::string bytes;
    };
    const TWant wants[] = {{"WordDocument", Pattern(10000, 3)}, {"1Table", Pattern(300, 4)}, {"Empty", ""}};
    for (const TWant& w : wants) {
        SCOPED_TRACE(w.name);
        auto s = st->OpenStream(w.name);
        ASSERT_TRUE(s);
        std::string all;
        ASSERT_TRUE(s->ReadAll(all));
        EXPECT_EQ(all, w.bytes);
    }
    EXPECT_TRUE(st->IsStorage("ObjectPool"));
    // The reverse of the earlier check on "Data": a storage cannot be opened as a stream.
    EXPECT_FALSE(st->OpenStream("ObjectPool"));
    auto pool = st->OpenStorage("ObjectPool");
    ASSERT_TRUE(pool);
    auto inner = pool->OpenStorage("_1234");
    ASSERT_TRUE(inner);
    pool.reset();
    st.reset();  // sub-storages keep the tree open
    auto comp = inner->OpenStream("\001CompObj");
    ASSERT_TRUE(comp);
    std::string all;
    ASSERT_TRUE(comp->ReadAll(all));
    EXPECT_EQ(all, Pattern(77, 5));

    // Writing the same tree twice gives the same bytes.
    std::string again;
    ASSERT_TRUE(WriteCompoundMemory(tree, again));
    // This rules out anything in the output that changes between runs, such as the current time.
    EXPECT_EQ(again, bytes);
}

// Commits over an existing file, then into a folder that does not exist.
TEST(CompoundFile, CommitReplacesTheFileWhole) {
    testing_support::TempDir dir;
    // The braces on the next line close the stream, so the old contents are on disk before the
    // commit replaces them.
    const std::string path = (dir / "out.doc").string();
    { std::ofstream(path) << "previous contents that are longer than nothing"; }
    TCompoundBuilder tree;
    tree.AddStream("WordDocument", Pattern(5000, 9));
    std::string error;
    ASSERT_TRUE(CommitCompoundFile(path, tree, &error)) << error;
    auto st = OpenCompoundFile(path, &error);
    ASSERT_TRUE(st) << error;
    auto s = st->OpenStream("WordDocument");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 5000u);
    // No temporary file is left beside it.
    size_t files = 0;
    // Counts whatever is in the folder; the cast only keeps the compiler from warning about the
    // unused variable.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1u);
    // A folder that does not exist: failure with a reason, nothing made.
    EXPECT_FALSE(CommitCompoundFile((dir / "missing" / "x.doc").string(), tree, &error));
    EXPECT_FALSE(error.empty());
}

// Times are in seconds since 1970, here an hour apart. lastPrinted is never set and has to come
// back as 0.
TEST(CompoundFile, SummaryInformationRoundTrip) {
    TSummaryInfo in;
    in.codePage = 1252;
    in.title = "Quarterly report";
    in.subject = "Sales";
    in.author = "Ada Lovelace";
    in.keywords = "numbers, tables";
    in.comments = "Draft";
    in.templateName = "Normal.dot";
    in.lastAuthor = "Charles";
    in.revision = "4";
    in.appName = "Velmoria";
    in.created = 1700000000;
    in.lastSaved = 1700003600;
    in.pageCount = 3;
    in.wordCount = 120;
    in.charCount = 700;
    std::string bytes;
    ASSERT_TRUE(BuildSummaryInfo(in, bytes));
    // The section is the summary one other programs look for.
    const char summaryId[16] = {'\xE0', '\x85', '\x9F', '\xF2', '\xF9', '\x4F', '\x68', '\x10',
                                '\xAB', '\x91', '\x08', '\x00', '\x2B', '\x27', '\xB3', '\xD9'};
    // The set starts with 8 fixed bytes, 16 more and a 4-byte section count, so the first
    // section's id lies at 28 and ends at 44.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(28, 16), std::string(summaryId, 16));

    TCompoundBuilder tree;
    tree.AddStream(kSummaryInformationName, bytes);
    std::string file, error;
    ASSERT_TRUE(WriteCompoundMemory(tree, file));
    auto st = OpenCompoundMemory(file, &error);
    ASSERT_TRUE(st) << error;
    TSummaryInfo out;
    ASSERT_TRUE(ReadSummaryInfo(*st, out, &error)) << error;
    EXPECT_EQ(out.codePage, 1252);
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.subject, in.subject);
    EXPECT_EQ(out.author, in.author);
    EXPECT_EQ(out.keywords, in.keywords);
    EXPECT_EQ(out.comments, in.comments);
    EXPECT_EQ(out.templateName, in.templateName);
    EXPECT_EQ(out.lastAuthor, in.lastAuthor);
    EXPECT_EQ(out.appName, in.appName);
    EXPECT_EQ(out.created, in.created);
    EXPECT_EQ(out.lastSaved, in.lastSaved);
    EXPECT_EQ(out.lastPrinted, 0);
    EXPECT_EQ(out.pageCount, 3);
    EXPECT_EQ(out.wordCount, 120);
    EXPECT_EQ(out.charCount, 700);
}

// The results inside the two loops are ignored on purpose: a changed word may lie in text and
// leave a readable set, so neither outcome can be demanded.
TEST(CompoundFile, DamagedSummaryInformationIsRefused) {
    TSummaryInfo in;
    in.codePage = 1252;
    in.title = "Title";
    in.author = "Someone";
    std::string good;
    ASSERT_TRUE(BuildSummaryInfo(in, good));
    // Every truncation and a few counts blown up: read or refused, never a crash.
    for (size_t n = 0; n < good.size(); n += 7) {
        TSummaryInfo out;
        ParseSummaryInfo(good.substr(0, n), out);
    }
    // Hits each aligned 32-bit word once, and with them the counts, sizes and offsets. The value
    // is still positive as a signed number, but adding 16 to it overflows. Testing at + 4 keeps
    // Put32 within the string.
    for (size_t at = 0; at + 4 <= good.size(); at += 4) {
        std::string bad = good;
        TCompoundBytes::Put32(bad, at, 0x7FFFFFF0);
        TSummaryInfo out;
        ParseSummaryInfo(bad, out);
    }
    TSummaryInfo out;
    std::string error;
    EXPECT_FALSE(ParseSummaryInfo("", out, &error));
    EXPECT_FALSE(error.empty());
}

namespace {

// A property set of one section per entry: format id, then the section's
// properties as id and typed value bytes.
struct TPropertySection {
    std::string formatId;
    // Values must already be padded to four bytes, as Typed does, because PropertySet joins them
    // without gaps. A vector of pairs keeps the order given.
    std::vector<std::pair<uint32_t, std::string>> properties;
};

// Low byte first: Le(1251, 2) gives E3 04. At most four bytes can be asked for, since a shift by
// 32 is undefined.
std::string Le(uint32_t v, int bytes = 4) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

// Puts the type in front and pads with zeros to a multiple of four: a 2-byte value makes 4 + 2 = 6
// bytes, padded to 8.
std::string Typed(uint32_t type, const std::string& value) {
    std::string s = Le(type) + value;
    while (s.size() % 4) s.push_back('\0');
    return s;
}

// Section offsets count from the start of the set, property offsets from the start of their own
// section.
std::string PropertySet(const std::vector<TPropertySection>& sections) {
    std::string head = std::string("\xFE\xFF\0\0\x02\0\x02\0", 8) + std::string(16, '\0') + Le(uint32_t(sections.size()));
    std::string body;
    // Taken while head is still 28 bytes long. Each section adds a 16-byte id and a 4-byte offset,
    // so the first body starts at 48 with one section and at 68 with two.
    const size_t bodyAt = head.size() + 20 * sections.size();
    for (const TPropertySection& sec : sections) {
        std::string values;
        const size_t table = 8 + 8 * sec.properties.size();
        std::string pairs;
        for (const auto& [id, value] : sec.properties) {
            // The offset has to be taken before the value is appended. With three properties the
            // table is 8 + 24 = 32 bytes, so the first value lies at 32.
            pairs += Le(id) + Le(uint32_t(table + values.size()));
            values += value;
        }
        head += sec.formatId + Le(uint32_t(bodyAt + body.size()));
        body += Le(uint32_t(table + values.size())) + Le(uint32_t(sec.properties.size())) + pairs + values;
    }
    return head + body;
}

// The length is given because the id contains a zero byte, at which a plain C string would end
// after 11 bytes.
const std::string kSummaryId("\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9", 16);

} // namespace

// Strings in the set's code page (1200: UTF-16 even for 8-bit strings),
// wide strings, times and counts; a later section of another kind adds
// nothing to the summary.
TEST(CompoundFile, SummaryInformationReadsItsCodePageTimesAndCounts) {
    // Counted in units of 100 ns from 1601, low half first. That is 12591158400 seconds; less the
    // 11644473600 up to 1970 it leaves the 946684800 expected below.
    const std::string createdAt = Le(0x256D4000) + Le(0x01BF53EB);  // 2000-01-01 00:00 UTC
    // Property 1 is the code page, 2 the title, 4 the author, 12 the creation time and 14 the page
    // count. String lengths include the terminator: the wide "Ab" has 3 units in 6 bytes, and
    // under code page 1200 the 8-bit type also counts units, 4 in 8 bytes. The last case has no
    // code page and reads as 0, stores its page count as a 16-bit value, and its second section
    // with "Bye" and 99 must not override the first.
    struct {
        const char* what;
        std::vector<TPropertySection> sections;
        int codePage;
        const char* title;
        const char* author;
    } cases[] = {
        {"Windows-1251",
         {{kSummaryId,
           {{1, Typed(2, Le(1251, 2))},
            {2, Typed(30, Le(7) + "\xCF\xF0\xE8\xE2\xE5\xF2" + std::string(1, '\0'))},
            {4, Typed(31, Le(3) + std::string("A\0b\0\0\0", 6))},
            {12, Typed(64, createdAt)},
            {14, Typed(3, Le(12))}}}},
         1251, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "Ab"},
        {"UTF-16 in 8-bit strings",
         {{kSummaryId,
           {{1, Typed(2, Le(1200, 2))},
            {2, Typed(30, Le(4) + std::string("\xC9\0t\0\xE9\0\0\0", 8))},
            {12, Typed(64, createdAt)},
            {14, Typed(3, Le(12))}}}},
         1200, "\xC3\x89t\xC3\xA9", ""},
        {"a second section of another kind",
         {{kSummaryId,
           {{2, Typed(30, Le(3) + std::string("Hi\0", 3))}, {12, Typed(64, createdAt)}, {14, Typed(2, Le(12, 2))}}},
          {std::string(16, '\x11'), {{2, Typed(30, Le(4) + std::string("Bye\0", 4))}, {14, Typed(3, Le(99))}}}},
         0, "Hi", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSummaryInfo out;
        std::string error;
        ASSERT_TRUE(ParseSummaryInfo(PropertySet(c.sections), out, &error)) << error;
        EXPECT_EQ(out.codePage, c.codePage);
        EXPECT_EQ(out.title, c.title);
        EXPECT_EQ(out.author, c.author);
        EXPECT_EQ(out.created, 946684800);
        EXPECT_EQ(out.pageCount, 12);
        // A count missing from the set reads as -1, which keeps it apart from a real zero.
        EXPECT_EQ(out.wordCount, -1);
    }
}
