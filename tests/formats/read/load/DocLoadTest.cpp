// The load entry: format detection by content, the requested-format path,
// opening failures with Retry and Cancel, read-only files, encrypted
// documents and the closing of the last paragraph.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "formats/read/DocLoad.h"
#include "formats/read/EncryptedOpen.h"
#include "formats/read/Encryption.h"
#include "support/TestSupport.h"

namespace {

using namespace std::string_literals;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// --- Fixtures ---------------------------------------------------------------
void Put16(std::string& s, size_t at, uint32_t v) {
    // Low byte first, as both ZIP and compound files store numbers: 0xA5EC becomes EC A5. The
    // bytes are overwritten in place, so the string must already reach past `at` + 1.
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8 & 0xFF);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    // The low half goes first, so 0x04034B50 is stored as 50 4B 03 04, the "PK" that opens a ZIP
    // entry.
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// A ZIP archive; `deflated` packs the entries with raw deflate.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries, bool deflated) {
    // `out` collects the entries and `central` the matching directory records; the directory has
    // to follow the last entry. The entries come as a list and not a map, so their order is kept
    // and one name can be stored twice, which the damaged-package test uses.
    std::string out, central;
    for (const auto& [name, data] : entries) {
        std::string packed = data;
        if (deflated) {
            // The braces zero the structure, which tells zlib to use its own memory functions.
            z_stream z{};
            // The negative window size asks for a bare deflate stream. ZIP entries carry no zlib
            // header or checksum around their data, so the default form would not unpack.
            deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            // deflateBound gives an upper limit for the packed size. With that much room a single
            // call with Z_FINISH completes the stream, and no loop is needed.
            packed.resize(deflateBound(&z, uLong(data.size())));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            z.avail_in = uInt(data.size());
            z.next_out = reinterpret_cast<Bytef*>(packed.data());
            z.avail_out = uInt(packed.size());
            deflate(&z, Z_FINISH);
            // Cuts the buffer from the upper limit to the bytes really produced, since the sizes
            // in the headers are taken from `packed` below.
            packed.resize(z.total_out);
            deflateEnd(&z);
        }
        // ZIP stores the checksum of the unpacked data, so it is computed from `data` whether the
        // entry is deflated or not.
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        // The fixed part of a local header is 30 bytes. Fields not set here, such as flags, time
        // and extra length, stay zero. The method is 8 for deflate and 0 for stored.
        std::string local(30, '\0');
        Put32(local, 0, 0x04034B50);
        Put16(local, 8, deflated ? 8 : 0);
        Put32(local, 14, crc);
        Put32(local, 18, uint32_t(packed.size()));
        Put32(local, 22, uint32_t(data.size()));
        Put16(local, 26, uint32_t(name.size()));
        std::string dir(46, '\0');
        Put32(dir, 0, 0x02014B50);
        Put16(dir, 10, deflated ? 8 : 0);
        Put32(dir, 16, crc);
        Put32(dir, 20, uint32_t(packed.size()));
        Put32(dir, 24, uint32_t(data.size()));
        Put16(dir, 28, uint32_t(name.size()));
        // The offset of this entry's local header. It must be read before `out` grows below. For a
        // stored "mimetype" entry with 39 bytes of data the first entry takes 30 + 8 + 39 = 77
        // bytes, so a second one would be recorded at 77.
        Put32(dir, 42, uint32_t(out.size()));
        central += dir + name;
        out += local + name + packed;
    }
    // The end record, from which a reader finds the directory: the entry count twice (this disk
    // and in total), then the directory's size and its offset, which is the length of all entries
    // together. The comment length stays zero.
    std::string end(22, '\0');
    Put32(end, 0, 0x06054B50);
    Put16(end, 8, uint32_t(entries.size()));
    Put16(end, 10, uint32_t(entries.size()));
    Put32(end, 12, uint32_t(central.size()));
    Put32(end, 16, uint32_t(out.size()));
    return out + central + end;
}

// Points to a main part, which is enough for a package to be detected as DOCX. The part itself is
// not included, so a package with this entry alone is recognized but cannot be read.
const std::string kDocxTypes =
    "<Types><Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
const std::string kOdtMime = "application/vnd.oasis.opendocument.text";

// A compound file of 512-byte sectors: FAT, directory, and a 4,096-byte
// "WordDocument" stream that starts with `ident` and `nFib`.
std::string CompoundFile(uint32_t ident, uint32_t nFib) {
    // A header of 512 bytes and ten sectors, where sector n starts at 512 * (n + 1). Sector 0
    // holds the FAT, sector 1 the directory, and sectors 2 to 9 the stream: 8 * 512 = 4096 bytes.
    std::string f(512 + 10 * 512, '\0');
    std::memcpy(f.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    Put16(f, 0x18, 0x3E);
    Put16(f, 0x1A, 3);
    Put16(f, 0x1C, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 stands for 512 bytes, and the 6 below for mini
    // sectors of 64.
    Put16(f, 0x1E, 9);
    Put16(f, 0x20, 6);
    Put32(f, 0x2C, 1);
    Put32(f, 0x30, 1);
    // Streams shorter than this limit live in the mini stream. The stream has exactly 4096 bytes,
    // so it lies in ordinary sectors and the file needs no mini FAT.
    Put32(f, 0x38, 4096);
    Put32(f, 0x3C, 0xFFFFFFFE);
    Put32(f, 0x44, 0xFFFFFFFE);
    // The header has room for 109 FAT sector numbers. The first names sector 0, the rest are
    // marked free.
    for (int i = 0; i < 109; ++i) Put32(f, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    const size_t fat = 512, dir = 1024;
    // One sector of FAT has 512 / 4 = 128 entries. All start as free, and the lines below fill in
    // the ten sectors in use.
    for (int i = 0; i < 128; ++i) Put32(f, fat + 4 * i, 0xFFFFFFFF);
    Put32(f, fat, 0xFFFFFFFD);
    Put32(f, fat + 4, 0xFFFFFFFE);
    // Chains the stream: sector 2 points to 3 and so on up to 8, which points to 9. Entry 9 then
    // marks the end of the chain.
    for (int s = 2; s < 9; ++s) Put32(f, fat + 4 * s, uint32_t(s + 1));
    Put32(f, fat + 4 * 9, 0xFFFFFFFE);
    // Fills a directory record of 128 bytes. Names are stored in 16-bit units, and their length
    // counts bytes with the closing zero: "Root Entry" gives 2 * (10 + 1) = 22.
    auto entry = [&](size_t at, const char* name, uint8_t type, uint32_t start, uint32_t size) {
        size_t n = std::strlen(name);
        for (size_t i = 0; i < n; ++i) Put16(f, at + 2 * i, uint8_t(name[i]));
        Put16(f, at + 64, uint32_t(2 * (n + 1)));
        f[at + 66] = char(type);
        Put32(f, at + 116, start);
        Put32(f, at + 120, size);
    };
    entry(dir, "Root Entry", 5, 0xFFFFFFFE, 0);
    entry(dir + 128, "WordDocument", 2, 2, 4096);
    // 512 * 3 = 1536 is the start of sector 2, the first bytes of the stream. The two values
    // written here are what the detection cases vary.
    Put16(f, 512 * 3, ident);
    Put16(f, 512 * 3 + 2, nFib);
    return f;
}

std::string WriteFile() {
    // 256 is a multiple of 128, which detection asks for; one more byte makes the same content
    // plain text. The 'x' fill also lands in header fields not set below, so the file is
    // recognized as Write but refused when it is read.
    std::string w(256, 'x');
    Put16(w, 0, 0xBE31);
    Put16(w, 4, 0xAB00);
    Put16(w, 96, 1);
    return w;
}

std::string EncryptedFile(const std::string& rtf, const std::string& password) {
    std::string file;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(EncryptDocumentBytes(rtf, password, file));
    return file;
}

TFormatProbe Probe(const std::string& bytes) {
    // The head is limited to the first 65536 bytes, while the second field gives the full length
    // of the content.
    return TFormatProbe{std::string_view(bytes).substr(0, 65536), bytes.size(), bytes};
}

// Answers messages from a script (Cancel when it runs out) and records them.
class ScriptedMessages {
public:
    // Installs a presenter that refers to this object through `this`, so the object must stay in
    // place while messages can come. Each test block makes its own, and the destructor puts the
    // previous presenter back.
    explicit ScriptedMessages(std::deque<uint16_t> answers) : answers_(std::move(answers)) {
        previous_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r);
            // Cancel also ends a Retry loop, so a test whose script is too short fails on the
            // message count and does not hang.
            if (answers_.empty()) return uint16_t(mrCancel);
            const uint16_t a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    ~ScriptedMessages() { SetMessagePresenter(previous_); }
    std::vector<TMessageRequest> messages;

private:
    std::deque<uint16_t> answers_;
    TMessagePresenter previous_;
};

// Restores the standard file access and open flags after a test played with them.
struct FileAccessGuard {
    // Runs when the test leaves early through a failed ASSERT too, so no replaced function or flag
    // reaches the next test.
    ~FileAccessGuard() {
        SetDocFileAccess({});
        SetDocOpenFlags(0);
    }
};

bool LoadFile(TDoc& doc, const std::string& path, int32_t format, TDocOpeningOptions* out = nullptr) {
    TDocOpeningOptions o;
    o.FileName = path;
    o.Format = format;
    const bool ok = LoadDocument(doc, o);
    // Copied whether loading succeeded or not: the loader writes the format back into the options,
    // and many tests check it after a refusal.
    if (out) *out = o;
    return ok;
}

std::string ParText(const TDoc& doc, int32_t i) {
    // The text is taken by its size, so a paragraph mark such as \x02 shows up in the result. The
    // placeholder keeps a missing paragraph distinct from an empty one.
    const TPar* p = doc.Par(i);
    return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size)) : "<none>";
}

// What a refused load must leave behind: the one empty paragraph of a new document and no file
// name.
bool Untouched(const TDoc& doc) { return doc.ParCount() == 1 && doc.Par(0)->Text.Size == 0 && doc.FileName.empty(); }

// --- Detection --------------------------------------------------------------
TEST(DocLoad, DetectsEveryFormatByContent) {
    // Many cases lie just at a limit: an nFib of 101 is Word and 100 is not, "{\rtf" needs a sixth
    // byte, and the ODT type may end in "-template" but not in "-master". With both package types
    // present ODT wins, although the DOCX entry comes first.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t format;
    } cases[] = {
        {"RTF", "{\\rtf1 x}", dfmtRtf},
        {"RTF in capitals", "{\\RTF1 x}", dfmtRtf},
        {"five bytes of RTF", "{\\rtf", dfmtText},
        {"Word 97", CompoundFile(0xA5EC, 193), dfmtDoc},
        {"Word 6", CompoundFile(0xA5DC, 101), dfmtDoc},
        {"compound file, old nFib", CompoundFile(0xA5EC, 100), dfmtText},
        {"compound file, no Word ident", CompoundFile(0x1234, 193), dfmtText},
        {"DOCX", Zip({{"[Content_Types].xml", kDocxTypes}}, true), dfmtDocx},
        {"DOCX stored", Zip({{"[Content_Types].xml", kDocxTypes}}, false), dfmtDocx},
        {"ODT", Zip({{"mimetype", kOdtMime}}, false), dfmtOdt},
        {"ODT preferred to DOCX", Zip({{"[Content_Types].xml", kDocxTypes}, {"mimetype", kOdtMime}}, true), dfmtOdt},
        {"ODT template", Zip({{"mimetype", kOdtMime + "-template"}}, false), dfmtOdt},
        {"ODT mimetype with more", Zip({{"mimetype", kOdtMime + "-master"}}, false), dfmtText},
        {"other ZIP", Zip({{"a.txt", "hello"}}, true), dfmtText},
        {"truncated ZIP", Zip({{"mimetype", kOdtMime}}, false).substr(0, 40), dfmtText},
        {"encrypted", EncryptedFile("{\\rtf1 x}", "pw"), dfmtEncrypted},
        {"encrypted signature, 58 bytes", std::string(kEncryptedSignature) + std::string(48, 'x'), dfmtText},
        {"Write", WriteFile(), dfmtWrite},
        {"Write, not a multiple of 128", WriteFile() + "x", dfmtText},
        {"plain text", "Hello\r\nworld", dfmtText},
        {"empty", "", dfmtText},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectDocFormat(Probe(c.bytes)), c.format) << c.name;
}

TEST(DocLoad, BinaryLooking) {
    // The s suffix keeps the embedded zero as part of the string. The literal is split because a
    // hex escape would otherwise take the "c" as a further digit.
    EXPECT_TRUE(LooksBinary("ab\x00" "c"s));
    EXPECT_TRUE(LooksBinary("ab\x1B" "c"));
    EXPECT_TRUE(LooksBinary("\x08"));
    // Tab, line ends, vertical tab, form feed and the codes 0x0E, 0x0F, 0x10 and 0x1F pass as
    // text, as does 0xFF. Codes 0x00, 0x08 and 0x1B above do not.
    EXPECT_FALSE(LooksBinary("a\tb\nc\vd\fe\rf\x0E\x0F\x10\x1F \xFF"));
    EXPECT_FALSE(LooksBinary("\xFF\xFE" "a\x00"s));  // UTF-16 text with its mark
}

// --- Requested formats and questions -----------------------------------------
TEST(DocLoad, RequestedFormatMismatchAsksToDetect) {
    TempDir dir;
    const std::string path = (dir / "notes.rtf").string();
    WriteFileBytes(path, "just text\r\n");
    {
        ScriptedMessages m({mrYes});
        TDoc doc;
        TDocOpeningOptions o;
        ASSERT_TRUE(LoadFile(doc, path, dfmtRtf, &o));
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0].Text, "File \"" + path +
                                          "\" is not a valid file in format \"Rich Text Format\". Attempt to detect "
                                          "real format of the file?");
        EXPECT_EQ(m.messages[0].Kind, mkWarning);
        EXPECT_EQ(m.messages[0].Buttons, mbYes | mbNo);
        // After a Yes the options and the document both carry the detected format, not the
        // requested one.
        EXPECT_EQ(o.Format, dfmtText);
        EXPECT_EQ(doc.Format, dfmtText);
        EXPECT_EQ(ParText(doc, 0), "just text\x02");
        EXPECT_EQ(doc.FileName, path);
    }
    {
        ScriptedMessages m({mrNo});
        TDoc doc;
        TDocOpeningOptions o;
        EXPECT_FALSE(LoadFile(doc, path, dfmtRtf, &o));
        // -1 reports that no format was settled on. A file that is recognized but cannot be read
        // keeps its format instead, as the tests below show.
        EXPECT_EQ(o.Format, -1);
        EXPECT_TRUE(Untouched(doc));
    }
    {
        ScriptedMessages m({});
        TDoc doc;
        // With this flag the mismatch counts as refused at once: the load fails with no question,
        // and the content is not opened as text instead.
        doc.SetFlag(dfFormatMismatchSilent, true);
        TDocOpeningOptions o;
        EXPECT_FALSE(LoadFile(doc, path, dfmtDocx, &o));
        EXPECT_TRUE(m.messages.empty());
        EXPECT_EQ(o.Format, -1);
    }
    {
        // A valid request is read as asked, content that would detect as
        // something else included.
        ScriptedMessages m({});
        const std::string rtfPath = (dir / "x.txt").string();
        WriteFileBytes(rtfPath, "{\\rtf1 abc}");
        TDoc doc;
        TDocOpeningOptions o;
        ASSERT_TRUE(LoadFile(doc, rtfPath, dfmtText, &o));
        EXPECT_EQ(o.Format, dfmtText);
        // The RTF source itself is the paragraph text: plain text accepts whatever it is given, so
        // the request is not questioned. With no line end there is no \x02 either.
        EXPECT_EQ(ParText(doc, 0), "{\\rtf1 abc}");
        EXPECT_TRUE(m.messages.empty());
    }
}

TEST(DocLoad, DetectedFormatsAreReadOrRefused) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int32_t format;
        bool read;
        std::string firstPar;
        const char* refusal = nullptr;  // what the message says; nullptr: the format's name
    } cases[] = {
        {"rtf", "{\\rtf1 Hello}", dfmtRtf, true, "Hello"},
        {"txt", "Hello\r\n", dfmtText, true, "Hello\x02"},
        // A package that names a main part it does not hold is damaged.
        {"docx", Zip({{"[Content_Types].xml", kDocxTypes}}, true), dfmtDocx, false, "", "Error opening document"},
        // A package without content.xml holds no text.
        {"odt", Zip({{"mimetype", kOdtMime}}, false), dfmtOdt, false, "", "Error opening document"},
        // A Word stream without its table stream is damaged.
        {"doc", CompoundFile(0xA5EC, 193), dfmtDoc, false, "", "Error opening document"},
        // A Write header whose text runs past the end of the file is damaged.
        {"wri", WriteFile(), dfmtWrite, false, "", "Error opening document"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / (std::string("f.") + c.name)).string();
        WriteFileBytes(path, c.bytes);
        ScriptedMessages m({});
        TDoc doc;
        TDocOpeningOptions o;
        EXPECT_EQ(LoadFile(doc, path, kDetectDocFormat, &o), c.read) << c.name;
        // Checked for refused files too: detection has already succeeded by the time reading
        // fails.
        EXPECT_EQ(o.Format, c.format) << c.name;
        if (c.read) {
            EXPECT_TRUE(m.messages.empty()) << c.name;
            // The text file ends in a line end, so its paragraph carries the mark \x02. The RTF
            // has no \par, and its last paragraph stays without one.
            EXPECT_EQ(ParText(doc, 0), c.firstPar) << c.name;
        } else {
            ASSERT_EQ(m.messages.size(), 1u) << c.name;
            EXPECT_EQ(m.messages[0].Kind, mkError);
            EXPECT_NE(m.messages[0].Text.find(c.refusal ? c.refusal : DocFormatName(c.format)), std::string::npos)
                << m.messages[0].Text;
            EXPECT_TRUE(Untouched(doc)) << c.name;
        }
    }
}

// Packages that cannot be read as they stand - XML nested past the depth
// a tree keeps, a main part stored twice - are refused with the message,
// never opened as an empty or partial document; the same package made
// sound opens.
TEST(DocLoad, DamagedPackagesAreRefusedWithTheMessage) {
    TempDir dir;
    // Opens `depth` levels, puts a word in the innermost and closes them in reverse, so the XML is
    // well formed and its depth is the sole trouble. The DOCX string opens two elements a level,
    // so 200 levels nest 400 elements; the ODT string opens one, so 300 levels nest 300.
    auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += "deep";
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    // Puts a sound paragraph ahead of the tested content. A reader may have taken it in before it
    // meets the trouble, so the check for an untouched document also covers dropping what was
    // already read.
    const auto docx = [&](const std::string& body) {
        return "<w:document><w:body><w:p><w:r><w:t>first</w:t></w:r></w:p>" + body + "</w:body></w:document>";
    };
    const auto odt = [&](const std::string& text) {
        return "<office:document-content><office:body><office:text><text:p>first</text:p>" + text +
               "</office:text></office:body></office:document-content>";
    };
    const std::string deepDocx = docx(nested("<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", 200));
    const std::string deepOdt = odt(nested("<text:section>", "</text:section>", 300));
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    } cases[] = {
        {"sound.docx", Zip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", docx("")}}, true), true},
        {"deep.docx", Zip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", deepDocx}}, true), false},
        {"twice.docx",
         Zip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", docx("")}, {"word/document.xml", docx("")}},
             true),
         false},
        {"sound.odt", Zip({{"mimetype", kOdtMime}, {"content.xml", odt("")}}, false), true},
        {"deep.odt", Zip({{"mimetype", kOdtMime}, {"content.xml", deepOdt}}, false), false},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        WriteFileBytes(path, c.bytes);
        ScriptedMessages m({});
        TDoc doc;
        // The sound packages come from the same builders as the damaged ones. That they open shows
        // the refusals are due to the nesting or the repeated part, not to the bare XML used here.
        EXPECT_EQ(LoadFile(doc, path, kDetectDocFormat), c.read) << c.name;
        if (c.read) {
            EXPECT_TRUE(m.messages.empty()) << c.name;
            EXPECT_EQ(ParText(doc, 0), "first\x02") << c.name;
        } else {
            ASSERT_EQ(m.messages.size(), 1u) << c.name;
            EXPECT_EQ(m.messages[0].Kind, mkError);
            EXPECT_EQ(m.messages[0].Text, "Error opening document \"" + path + "\".") << c.name;
            EXPECT_TRUE(Untouched(doc)) << c.name;
        }
    }
}

TEST(DocLoad, BinaryContentAsksBeforeOpeningAsText) {
    TempDir dir;
    const std::string path = (dir / "data.bin").string();
    // Six bytes with two control codes among the letters. The literal is split so that \x1B does
    // not take "cd" as further digits, and the s suffix keeps the zero byte.
    WriteFileBytes(path, "ab\x00\x1B" "cd"s);
    const std::string question = "File \"" + path +
                                 "\" does not seem to be a valid text document in any of the formats supported by "
                                 "Velmoria. Would you still like to open it in Velmoria as a plain text document?";
    {
        ScriptedMessages m({mrNo});
        TDoc doc;
        TDocOpeningOptions o;
        EXPECT_FALSE(LoadFile(doc, path, kDetectDocFormat, &o));
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0].Text, question);
        EXPECT_EQ(m.messages[0].OptionalId, 36);
        EXPECT_EQ(o.Format, -1);
        EXPECT_TRUE(Untouched(doc));
    }
    {
        ScriptedMessages m({mrYes});
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        // When the file is opened as text after all, the zero byte and 0x1B are dropped and the
        // letters around them stay.
        EXPECT_EQ(ParText(doc, 0), "abcd");
    }
    {
        ScriptedMessages m({});
        TDoc doc;
        // This flag answers the question in advance with Yes: the file opens as text and nothing
        // is shown.
        doc.SetFlag(dfNoBinaryQuestion, true);
        EXPECT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        EXPECT_TRUE(m.messages.empty());
    }
    {
        // UTF-16 text holds zero bytes but is no binary content.
        const std::string wide = (dir / "wide.txt").string();
        // Starts with the UTF-16 byte order mark, low byte first. Each character here has a zero
        // as its second byte, which would count as binary without the mark.
        WriteFileBytes(wide, "\xFF\xFE" "h\x00i\x00\r\x00\n\x00"s);
        ScriptedMessages m({});
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, wide, kDetectDocFormat));
        EXPECT_TRUE(m.messages.empty());
        EXPECT_EQ(doc.ParCount(), 1);  // the empty line after the last line end is dropped
        EXPECT_EQ(ParText(doc, 0), "hi\x02");
    }
}

// --- Opening and reading failures ---------------------------------------------
TEST(DocLoad, FileThatCannotBeOpenedOffersRetryAndCancel) {
    TempDir dir;
    const std::string missing = (dir / "missing.rtf").string();
    const std::string folder = dir.str();
    // A device is no document either (reading /dev/zero would never end).
    for (const std::string& path : {missing, folder, std::string("/dev/null")}) {
        // The script holds one answer. The first message gets Retry, the second finds the script
        // empty and gets Cancel, so each path must give exactly two messages.
        ScriptedMessages m({mrRetry});  // then Cancel
        TDoc doc;
        TDocOpeningOptions o;
        EXPECT_FALSE(LoadFile(doc, path, kDetectDocFormat, &o));
        ASSERT_EQ(m.messages.size(), 2u) << path;
        for (const TMessageRequest& r : m.messages) {
            EXPECT_EQ(r.Text, "Cannot open file \"" + path + "\".");
            EXPECT_EQ(r.Kind, mkError);
            EXPECT_EQ(r.Buttons, mbRetry | mbCancel);
        }
        EXPECT_EQ(o.Format, -1);
        EXPECT_TRUE(Untouched(doc));
    }
}

// Shared with FailingRead, which is a plain function and cannot capture a counter from the test.
int gReadFailures = 0;
int FailingRead(const std::string&, std::string& bytes, bool& opened) {
    // Says that the file was opened and just reading it failed. This separates "Error reading
    // file" from "Cannot open file".
    opened = true;
    if (gReadFailures > 0) {
        --gReadFailures;
        bytes.clear();
        return EIO;
    }
    bytes = "read at last";
    return 0;
}

TEST(DocLoad, ReadErrorOffersRetryAndCancel) {
    FileAccessGuard guard;
    TempDir dir;
    const std::string path = (dir / "bad.txt").string();
    // The content on disk differs from what FailingRead delivers, so the text of the document
    // shows which of the two was read.
    WriteFileBytes(path, "never seen");
    SetDocFileAccess({nullptr, FailingRead});
    {
        // More failures than attempts, so the second read fails as well and the load ends with
        // Cancel.
        gReadFailures = 100;
        ScriptedMessages m({mrRetry});
        TDoc doc;
        EXPECT_FALSE(LoadFile(doc, path, kDetectDocFormat));
        ASSERT_EQ(m.messages.size(), 2u);
        for (const TMessageRequest& r : m.messages) {
            EXPECT_EQ(r.Text, "Error reading file \"" + path + "\".");
            EXPECT_EQ(r.Kind, mkError);
            EXPECT_EQ(r.Buttons, mbRetry | mbCancel);
        }
        EXPECT_TRUE(Untouched(doc));
    }
    {
        gReadFailures = 1;  // Retry reads the file again
        ScriptedMessages m({mrRetry});
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        EXPECT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(ParText(doc, 0), "read at last");
    }
}

// Stands in for the check whether the file can be written. A nonzero error code means no; here it
// reports missing permission.
int DenyWriting(const std::string&) { return EACCES; }

TEST(DocLoad, FileWeCannotWriteOpensReadOnly) {
    FileAccessGuard guard;
    TempDir dir;
    const std::string path = (dir / "shared.txt").string();
    WriteFileBytes(path, "text");
    {
        // The ordinary case first: the same file opens for writing, so the flag seen below comes
        // from the replaced check or the open flag.
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        EXPECT_FALSE(doc.Flag(dfOpenedReadOnly));
    }
    {
        // Only the write check is replaced; the null entry leaves the standard reading in place,
        // so the real text still arrives. The refusal makes the document read-only and shows no
        // message.
        SetDocFileAccess({DenyWriting, nullptr});
        ScriptedMessages m({});
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        EXPECT_TRUE(doc.Flag(dfOpenedReadOnly));
        EXPECT_TRUE(m.messages.empty());
        EXPECT_EQ(ParText(doc, 0), "text");
        SetDocFileAccess({});
    }
    {
        SetDocOpenFlags(dofReadOnly);
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        EXPECT_TRUE(doc.Flag(dfOpenedReadOnly));
        SetDocOpenFlags(0);
    }
    {
        // A real file without write permission; a privileged run can write
        // it anyway, and then it rightly opens for writing.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        // Mode "r+b" asks for writing without cutting or creating the file, so it finds out
        // whether this process can write it and leaves the content alone.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        const bool privileged = f != nullptr;
        if (f) std::fclose(f);
        TDoc doc;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
        EXPECT_EQ(doc.Flag(dfOpenedReadOnly) != 0, !privileged);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
}

// --- Encrypted documents --------------------------------------------------------
TEST(DocLoad, EncryptedDocumentAsksForItsPassword) {
    TempDir dir;
    const std::string path = (dir / "secret.cod").string();
    WriteFileBytes(path, EncryptedFile("{\\rtf1 Secret text}", "right"));
    std::vector<std::string> typed;
    // Hands out the typed passwords in order. False means that the user closed the dialog, which
    // also stops a loader that asks more often than expected.
    TPasswordPrompt previous = SetPasswordPrompt([&](const std::string&, std::string& password) {
        if (typed.empty()) return false;
        password = typed.front();
        typed.erase(typed.begin());
        return true;
    });
    {
        typed = {"wrong", "right"};
        // One Yes is enough: the wrong password leads to one question, the prompt then delivers
        // the right one, and no further message follows.
        ScriptedMessages m({mrYes});  // "try another password?"
        TDoc doc;
        TDocOpeningOptions o;
        ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat, &o));
        // The format stays the encrypted one although the content inside is RTF.
        EXPECT_EQ(o.Format, dfmtEncrypted);
        EXPECT_EQ(ParText(doc, 0), "Secret text");
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0].Text, kIncorrectPasswordText);
        // The document keeps its password, scrambled, so it can be saved
        // encrypted again; never in the clear.
        EXPECT_FALSE(doc.Password.empty());
        EXPECT_EQ(doc.Password.find("right"), std::string::npos);
        // Rules out the unscrambled key form as well; comparing with the typed text alone would
        // miss it if the two differed.
        EXPECT_NE(doc.Password, PasswordKeyBytes("right"));
    }
    {
        typed = {};  // the user cancels the password dialog
        ScriptedMessages m({});
        TDoc doc;
        TDocOpeningOptions o;
        EXPECT_FALSE(LoadFile(doc, path, kDetectDocFormat, &o));
        // Cancelling is no failed detection: the format is reported, and the load returns false
        // without an error message.
        EXPECT_EQ(o.Format, dfmtEncrypted);
        EXPECT_TRUE(m.messages.empty());
        EXPECT_TRUE(Untouched(doc));
    }
    SetPasswordPrompt(previous);
}

// A reader that gets half way: paragraphs, a section and a field, then fails.
bool HalfReader(TDoc& doc, TReaderInput&) {
    // Adds to several parts of the document, so the test below can see whether each is undone: a
    // paragraph, a section with its break, and an entry in the field table.
    TPar& p = doc.AppendParagraph(stMain);
    p.Text.Append("half", 4);
    p.Content.Append("half", 4);
    doc.SetSectionBreak(0, doc.AddSection());
    doc.FieldTable.push_back(MakeOwned(new TField()));
    return false;
}

TEST(DocLoad, FailedReadLeavesNoHalfDocument) {
    TempDir dir;
    const std::string path = (dir / "half.docx").string();
    // The type entry alone is enough to be detected as DOCX, and detection is what leads to the
    // reader installed below.
    WriteFileBytes(path, Zip({{"[Content_Types].xml", kDocxTypes}}, false));
    const TDocReader previous = SetDocReader(dfmtDocx, HalfReader);
    TDoc doc;
    TDocOpeningOptions o;
    EXPECT_FALSE(LoadFile(doc, path, kDetectDocFormat, &o));
    // The built-in reader goes back before the checks, so a failed one cannot leave HalfReader in
    // place for later tests.
    SetDocReader(dfmtDocx, previous);
    EXPECT_EQ(o.Format, dfmtDocx);
    EXPECT_TRUE(Untouched(doc));
    // Checks the count of the main story apart from Untouched, then the sections and fields, since
    // each is stored on its own and must be reset on its own.
    EXPECT_EQ(doc.StoryParCount[stMain], 1);
    EXPECT_EQ(doc.Sections.size(), 1u);
    EXPECT_TRUE(doc.FieldTable.empty());
}

TEST(DocLoad, LoadedFileTakesNameSizeAndCreationTime) {
    TempDir dir;
    const std::string path = (dir / "dated.txt").string();
    WriteFileBytes(path, "12345");
    TDoc doc;
    ASSERT_TRUE(LoadFile(doc, path, kDetectDocFormat));
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(doc.DocProps.FileSize, 5);
    // Made just now: after 2020-01-01 (43831) and before 2200.
    EXPECT_GT(doc.DocProps.Created, 43831.0);
    EXPECT_LT(doc.DocProps.Created, 109574.0);
}

// A reader whose second section disagrees with the first about settings
// that hold for the whole document.
bool TwoSectionReader(TDoc& doc, TReaderInput&) {
    // Changes just the first section. The one added below keeps its own values, so the load has to
    // carry the settings over from the first.
    TSection& first = *doc.Sections[0];
    first.PageParams.MirrorMargins = 1;
    first.PageParams.DifferentOddEven = 1;
    first.EndnoteOptions.Position = EndnotesAtDocumentEnd;
    doc.Par(0)->Text.Append("a", 1);
    doc.Par(0)->Content.Append("a", 1);
    doc.SetSectionBreak(0, doc.AddSection());
    // The break belongs to paragraph 0, so the second section needs a paragraph of its own, even
    // an empty one.
    doc.AppendParagraph(stMain);
    return true;
}

TEST(DocLoad, SectionsShareDocumentWideSettings) {
    const TDocReader previous = SetDocReader(dfmtWrite, TwoSectionReader);
    const std::string block = "x";
    TDoc doc;
    TDocOpeningOptions o;
    // Mode 1 reads from Buffer and Length instead of a file. The format is taken as given, so the
    // single byte "x" reaches TwoSectionReader although it is no Write file.
    o.Mode = 1;
    o.Format = dfmtWrite;
    o.Buffer = block.data();
    o.Length = 1;
    ASSERT_TRUE(LoadDocument(doc, o));
    SetDocReader(dfmtWrite, previous);
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_EQ(doc.Sections[1]->PageParams.MirrorMargins, 1);
    EXPECT_EQ(doc.Sections[1]->PageParams.DifferentOddEven, 1);
    EXPECT_EQ(doc.Sections[1]->EndnoteOptions.Position, EndnotesAtDocumentEnd);
    // The empty paragraph after the section break is kept: it is the last section's.
    EXPECT_EQ(doc.StoryParCount[stMain], 2);
}

// --- Memory blocks and the last paragraph ---------------------------------------
TEST(DocLoad, LastParagraphGetsItsMarkOnlyInWindowedDocuments) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t format;
        bool windowed;
        std::vector<std::string> pars;
        // Counts paragraphs that end in a mark, not all paragraphs: "a\x02" and "b" give 1, and a
        // lone "abc" gives 0. In a windowed document the last one gets its mark too, so the same
        // text gives 2.
        int32_t parCount;
    } cases[] = {
        {"RTF hidden", "{\\rtf1 abc}", dfmtRtf, false, {"abc"}, 0},
        {"RTF windowed", "{\\rtf1 abc}", dfmtRtf, true, {"abc\x02"}, 1},
        {"text ending in a line end", "a\r\nb\r\n", dfmtText, false, {"a\x02", "b\x02"}, 2},
        {"text without a last line end", "a\r\nb", dfmtText, false, {"a\x02", "b"}, 1},
        {"text windowed", "a\r\nb", dfmtText, true, {"a\x02", "b\x02"}, 2},
        {"empty text windowed", "", dfmtText, true, {"\x02"}, 1},
    };
    for (const Case& c : cases) {
        TDoc doc;
        // Set before loading, because the load itself decides whether the last paragraph gets its
        // mark.
        if (c.windowed) doc.SetFlag(dfHasWindow, true);
        TDocOpeningOptions o;
        o.Mode = 1;
        o.Format = c.format;
        o.Buffer = c.bytes.data();
        o.Length = int32_t(c.bytes.size());
        ASSERT_TRUE(LoadDocument(doc, o)) << c.name;
        std::vector<std::string> pars;
        for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) pars.push_back(ParText(doc, i));
        EXPECT_EQ(pars, c.pars) << c.name;
        EXPECT_EQ(o.ParCount, c.parCount) << c.name;
        EXPECT_TRUE(doc.FileName.empty()) << c.name;  // memory blocks name nothing
    }
}

TEST(DocLoad, MemoryBlockIsTakenInTheFormatGiven) {
    ScriptedMessages m({});
    const std::string bytes = "not RTF at all";
    TDoc doc;
    TDocOpeningOptions o;
    o.Mode = 1;
    o.Format = dfmtRtf;
    o.Buffer = bytes.data();
    o.Length = int32_t(bytes.size());
    // The result is not checked: the point is that the given format stands and nobody is asked,
    // whatever the reader makes of the content.
    LoadDocument(doc, o);
    EXPECT_EQ(o.Format, dfmtRtf);
    EXPECT_TRUE(m.messages.empty());  // no detection, no question

    TDoc empty;
    TDocOpeningOptions none;
    none.Mode = 1;
    none.Format = dfmtText;
    none.Buffer = nullptr;
    // The null buffer decides, not the length, so the document ends up with its single empty
    // paragraph.
    none.Length = 40;  // a length without a block reads nothing
    ASSERT_TRUE(LoadDocument(empty, none));
    EXPECT_EQ(ParText(empty, 0), "");
}

} // namespace
