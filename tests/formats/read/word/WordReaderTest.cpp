// The Word reader on small files made here: a compound file with a FIB, the
// text after it and a piece table in the table stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "formats/read/word/WordReader.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "platform/ole/CompoundFile.h"
#include "support/CompoundBytes.h"
#include "support/TestSupport.h"

using rtf_test::Plain;
using testing_support::TCompoundBytes;

namespace {

void Put16(std::string& s, size_t at, uint16_t v) { TCompoundBytes::Put16(s, at, v); }
void Put32(std::string& s, size_t at, uint32_t v) { TCompoundBytes::Put32(s, at, v); }

// One piece of text as the file keeps it.
struct TPieceText {
    std::u16string text;
    bool eightBit = false;   // stored compressed (Word 97) or as bytes (Word 6/95)
};

// A Word file: Word 97 by default, its pieces stored one after the other
// behind the FIB.
struct TWordFile {
    bool word97 = true;
    uint16_t flags = 0x0200;          // tables in "1Table"
    std::vector<TPieceText> pieces;
    std::function<void(std::string& fib, std::string& clx)> damage;
    bool dropTable = false;
    size_t truncateWord = 0;          // nonzero: the stream is cut to this size

    std::string Build() const {
        std::string fib(1536, '\0');
        Put16(fib, 0, word97 ? 0xA5EC : 0xA5DC);
        Put16(fib, 2, word97 ? 193 : 104);
        Put16(fib, 0x0A, flags);
        std::string text;
        std::string plc, pcds;
        uint32_t cp = 0;
        for (const TPieceText& p : pieces) {
            const uint32_t fc = uint32_t(fib.size() + text.size());
            plc.resize(plc.size() + 4);
            Put32(plc, plc.size() - 4, cp);
            std::string pcd(8, '\0');
            if (p.eightBit) {
                for (char16_t c : p.text) text += char(uint8_t(c));
                Put32(pcd, 2, word97 ? (fc * 2) | 0x40000000 : fc);
            } else {
                for (char16_t c : p.text) text += {char(c & 0xFF), char(c >> 8)};
                Put32(pcd, 2, fc);
            }
            pcds += pcd;
            cp += uint32_t(p.text.size());
        }
        plc.resize(plc.size() + 4);
        Put32(plc, plc.size() - 4, cp);
        std::string clx = "\x02" + std::string(4, '\0') + plc + pcds;
        Put32(clx, 1, uint32_t(plc.size() + pcds.size()));
        const size_t ccpText = word97 ? 0x4C : 0x34, fcClx = word97 ? 0x1A2 : 0x160;
        Put32(fib, ccpText, cp);
        Put32(fib, 0x18, uint32_t(fib.size()));   // fcMin of a plain Word 6 file
        if (damage) damage(fib, clx);
        std::string word = fib + text;
        std::string table;
        if (word97) {
            Put32(word, fcClx, 0);
            Put32(word, fcClx + 4, uint32_t(clx.size()));
            table = clx;
        } else {
            Put32(word, fcClx, uint32_t(word.size()));
            Put32(word, fcClx + 4, uint32_t(clx.size()));
            word += clx;
        }
        if (truncateWord) word.resize(truncateWord);
        platform::TCompoundBuilder tree;
        tree.AddStream("WordDocument", word);
        if (word97 && !dropTable) tree.AddStream((flags & 0x0200) ? "1Table" : "0Table", table);
        std::string out;
        EXPECT_TRUE(platform::WriteCompoundMemory(tree, out));
        return out;
    }
};

std::string MainText(const TDoc& doc) {
    std::string s;
    for (int i = 0; i < doc.StoryParCount[stMain]; ++i) {
        if (i) s += '|';
        for (char c : Plain(*doc.Par(i))) {
            const auto b = uint8_t(c);
            if (b == scParagraphEnd) continue;
            if (b < 32) s += "<" + std::to_string(b) + ">";
            else s += c;
        }
    }
    return s;
}

struct TReadResult {
    bool ok = false;
    std::string text;
    std::vector<std::string> messages;
};

TReadResult ReadFile(const std::string& bytes) {
    testing_support::EnsureManagers();
    TDoc doc(true);
    testing_support::MessageCatcher catcher;
    TReaderInput input;
    input.Bytes = bytes;
    input.FileName = "test.doc";
    input.FromFile = true;
    TReadResult r;
    r.ok = ReadWordDoc(doc, input);
    r.text = MainText(doc);
    for (const TMessageRequest& m : catcher.messages) r.messages.push_back(m.Text);
    return r;
}

TWordFile OnePiece(std::u16string text, bool eightBit = false) {
    TWordFile f;
    f.pieces.push_back({std::move(text), eightBit});
    return f;
}

const char kReadError[] = "Error opening document \"test.doc\".";
const char kEncrypted[] =
    "Document \"test.doc\" cannot be opened because Velmoria does not support MS Word encrypted documents.";

} // namespace

TEST(WordReader, TextOfThePieces) {
    struct TCase {
        const char* name;
        TWordFile file;
        const char* text;
    };
    TWordFile twoPieces;
    twoPieces.pieces = {{u"one\r", true}, {u"two\r", false}};
    TWordFile zeroTable = OnePiece(u"from 0Table\r");
    zeroTable.flags = 0;
    TWordFile word6 = OnePiece(u"plain six\r", true);
    word6.word97 = false;
    TWordFile word6Complex = OnePiece(u"fast saved\r", true);
    word6Complex.word97 = false;
    word6Complex.flags = 0x0004;
    std::u16string deep;
    for (int i = 0; i < 20; ++i) deep += u"\x13X\x14";
    deep += u"r";
    for (int i = 0; i < 20; ++i) deep += u"\x15";
    deep += u"\r";
    const TCase cases[] = {
        {"UTF-16 piece", OnePiece(u"Hello\rworld\r"), "Hello|world|"},
        {"compressed piece", OnePiece(u"abc\r", true), "abc|"},
        {"8-bit and UTF-16 pieces", twoPieces, "one|two|"},
        {"tables in 0Table", zeroTable, "from 0Table|"},
        {"plain Word 6 run from fcMin", word6, "plain six|"},
        {"fast-saved Word 6 piece table", word6Complex, "fast saved|"},
        {"specials", OnePiece(u"a\tb\x0B" u"c\x0C" u"d\x0E" u"e\x1E\x1F\xA0\x2013\x2014\r"), "a<9>b<7>c<8>d<6>e<13><16><12><15><14>|"},
        {"cell marks end paragraphs", OnePiece(u"A\x07" u"B\x07\r"), "A|B||"},
        {"outside the code page", OnePiece(u"x\x4E2D\r"), "x<18>|"},
        {"field result kept, instruction dropped", OnePiece(u"a\x13 PAGE \x14" u"7\x15" u"b\r"), "a7b|"},
        {"field without result", OnePiece(u"a\x13 TOC \x15" u"b\r"), "ab|"},
        {"20 nested fields", OnePiece(deep), "r|"},
        {"unpaired field marks", OnePiece(u"\x15\x14z\x13q\r"), "z"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TReadResult r = ReadFile(c.file.Build());
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.text, c.text);
    }
}

TEST(WordReader, BadFilesGiveOneClearMessage) {
    struct TCase {
        const char* name;
        TWordFile file;
        const char* message;
    };
    auto damaged = [](std::function<void(std::string&, std::string&)> d) {
        TWordFile f = OnePiece(u"text\r");
        f.damage = std::move(d);
        return f;
    };
    TWordFile noTable = OnePiece(u"x\r");
    noTable.dropTable = true;
    TWordFile truncated = OnePiece(u"a long enough text\r");
    truncated.truncateWord = 1540;
    TWordFile shortFib = OnePiece(u"x\r");
    shortFib.truncateWord = 0x100;
    TWordFile encrypted97 = OnePiece(u"secret\r");
    encrypted97.flags |= 0x0100;
    TWordFile obfuscated = OnePiece(u"secret\r");
    obfuscated.flags |= 0x0100 | 0x8000;
    TWordFile encrypted6 = OnePiece(u"secret\r", true);
    encrypted6.word97 = false;
    encrypted6.flags = 0x0100;
    const TCase cases[] = {
        {"no table stream", noTable, kReadError},
        {"text past the stream", truncated, kReadError},
        {"FIB cut short", shortFib, kReadError},
        {"CLX length past the table", damaged([](std::string& fib, std::string&) { (void)fib; }), nullptr},
        {"piece table lcb huge", damaged([](std::string&, std::string& clx) { Put32(clx, 1, 0xFFFFFFF0); }), kReadError},
        {"piece fc far outside", damaged([](std::string&, std::string& clx) { Put32(clx, clx.size() - 6, 0x3FFFFFF0); }), kReadError},
        {"text length huge", damaged([](std::string& fib, std::string& clx) { Put32(fib, 0x4C, 0x7FFFFFFF); Put32(clx, 9, 0x7FFFFFFF); }), kReadError},
        {"positions going backwards", damaged([](std::string&, std::string& clx) { Put32(clx, 5, 100); }), kReadError},
        {"a sprm group longer than the CLX", damaged([](std::string&, std::string& clx) { clx = "\x01\xFF\xFF" + clx; }), kReadError},
        {"not a Word stream", damaged([](std::string& fib, std::string&) { Put16(fib, 0, 0x1234); }), kReadError},
        {"Word 97 encrypted", encrypted97, kEncrypted},
        {"Word 97 obfuscated", obfuscated, kEncrypted},
        {"Word 6 encrypted", encrypted6, kEncrypted},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TReadResult r = ReadFile(c.file.Build());
        if (!c.message) {
            EXPECT_TRUE(r.ok);
            continue;
        }
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], c.message);
        if (std::string(c.message) == kEncrypted) EXPECT_EQ(r.text, "");
    }
}

TEST(WordReader, PasswordProtectedPackageIsRefusedAsEncrypted) {
    platform::TCompoundBuilder tree;
    tree.AddStream("EncryptionInfo", std::string(200, '\x04'));
    tree.AddStream("EncryptedPackage", std::string(5000, '\x5A'));
    std::string bytes;
    ASSERT_TRUE(platform::WriteCompoundMemory(tree, bytes));
    EXPECT_TRUE(IsEncryptedPackageFile(bytes));
    const TReadResult r = ReadFile(bytes);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], kEncrypted);
    // Detection hands it to the Word reader, not to the plain-text question.
    const std::string_view v(bytes);
    TFormatProbe probe{v.substr(0, 65536), v.size(), v};
    EXPECT_EQ(DetectDocFormat(probe), dfmtDoc);
}

TEST(WordReader, LoadsThroughTheLoadEntry) {
    testing_support::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, OnePiece(u"Loaded\r").Build(), dfmtDoc));
    EXPECT_EQ(Plain(*doc.Par(0)).substr(0, 6), "Loaded");
}

TEST(WordReader, PieceTableDecoding) {
    // Word 97: bit 30 marks 8-bit text at half the offset.
    std::string clx = "\x02" + std::string(4 + 8 + 8, '\0');
    Put32(clx, 1, 8 + 8);
    Put32(clx, 5, 0);
    Put32(clx, 9, 10);
    Put32(clx, 13 + 2, 0x40000A00);
    Put16(clx, 13 + 6, 0x0A0A);
    std::vector<word::TPiece> pieces;
    ASSERT_TRUE(word::ParsePieceTable(clx, true, pieces));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].eightBit);
    EXPECT_EQ(pieces[0].fc, 0x500u);
    EXPECT_EQ(pieces[0].prm, 0x0A0A);
    EXPECT_EQ(pieces[0].cpEnd, 10u);
    // A group of property modifiers filling the whole CLX leaves no table.
    EXPECT_FALSE(word::ParsePieceTable(std::string("\x01\x02\x00\xAA\xBB", 5), true, pieces));
    EXPECT_FALSE(word::ParsePieceTable("", true, pieces));
}
