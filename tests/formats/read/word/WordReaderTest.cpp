// The Word reader on small files made here: a compound file with a FIB, the
// text after it and a piece table in the table stream.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/Section.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/TabStops.h"
#include "foundation/styles/Styles.h"
#include "formats/read/word/WordReader.h"
#include "formats/read/word/WordStructures.h"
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
    uint16_t ident = 0;               // nonzero: the mark in place of the version's own
    uint16_t flags = 0x0200;          // tables in "1Table"
    std::vector<TPieceText> pieces;
    std::function<void(std::string& fib, std::string& clx)> damage;
    bool dropTable = false;
    size_t truncateWord = 0;          // nonzero: the stream is cut to this size
    // Character runs (byte offsets in the text, sprms) and the sprms of the
    // one paragraph run that covers all the text (Word 97 only).
    struct TRun {
        uint32_t from, to;
        std::string grpprl;
    };
    std::vector<TRun> chpRuns;
    std::string papSprms;
    bool hasPapx = false;
    std::string dataStream;           // nonempty: a "Data" stream
    std::string assoc;                // the associated strings (Word 97)
    std::string fontTable;            // the font table block
    std::string styleSheet;           // the style sheet block (Word 97)
    std::string sepx;                 // nonempty: one section with these sprms (Word 97)
    uint32_t sepxCount = 0;           // nonzero: the SEPX's byte count as stored
    // Nonempty: the sections (Word 97), each its end (the character after
    // its break) and its sprms; "none" stands for a descriptor without.
    std::vector<std::pair<uint32_t, std::string>> sections;
    uint16_t papStyle = 0;            // the style number of the paragraph run
    std::vector<std::pair<std::string, std::string>> moreStreams;
    // The lengths of the stories after the main text (whose length is the
    // rest of the pieces' characters), and more tables of the table stream
    // by the FIB offset of their fc (Word 97).
    uint32_t ccpFtn = 0, ccpHdd = 0, ccpEdn = 0;
    std::vector<std::pair<size_t, std::string>> tables;
    std::function<void(std::string& chpPage, std::string& papPage)> damagePages;

    // An FKP page with the runs (file offsets) and their exceptions.
    static std::string Page(const std::vector<TRun>& runs, bool paragraph, uint16_t style = 0) {
        std::string page(512, '\0');
        const size_t n = runs.size(), entry = paragraph ? 13 : 1;
        for (size_t i = 0; i < n; ++i) Put32(page, 4 * i, runs[i].from);
        Put32(page, 4 * n, n ? runs.back().to : 0);
        size_t at = 510;
        for (size_t i = 0; i < n; ++i) {
            if (runs[i].grpprl.empty() && !paragraph) continue;
            std::string ex = runs[i].grpprl;
            if (paragraph) {
                ex = std::string{char(style & 0xFF), char(style >> 8)} + ex;
                if (ex.size() % 2 == 0) ex += '\0';      // 2 * cb - 1 bytes
            }
            at -= ex.size() + 1;
            at &= ~size_t(1);
            page[at] = char(paragraph ? (ex.size() + 1) / 2 : ex.size());
            page.replace(at + 1, ex.size(), ex);
            page[4 * (n + 1) + entry * i] = char(at / 2);
        }
        page[511] = char(n);
        return page;
    }

    std::string Build() const {
        std::string fib(1536, '\0');
        Put16(fib, 0, ident ? ident : word97 ? 0xA5EC : 0xA5DC);
        Put16(fib, 2, word97 ? 193 : ident ? 101 : 104);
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
        Put32(fib, ccpText, cp - ccpFtn - ccpHdd - ccpEdn);
        Put32(fib, word97 ? 0x50 : 0x38, ccpFtn);
        Put32(fib, word97 ? 0x54 : 0x3C, ccpHdd);
        Put32(fib, word97 ? 0x60 : 0x48, ccpEdn);
        Put32(fib, 0x18, uint32_t(fib.size()));   // fcMin of a plain Word 6 file
        if (damage) damage(fib, clx);
        std::string word = fib + text;
        std::string table;
        if (word97) {
            Put32(word, fcClx, 0);
            Put32(word, fcClx + 4, uint32_t(clx.size()));
            table = clx;
            if (!chpRuns.empty() || hasPapx) {
                // The pages follow the text; the bin tables follow the CLX.
                word.resize((word.size() + 511) / 512 * 512, '\0');
                std::vector<TRun> chp;
                for (const TRun& r : chpRuns) chp.push_back({uint32_t(1536 + r.from), uint32_t(1536 + r.to), r.grpprl});
                std::string chpPage = Page(chp, false);
                std::string papPage = Page({{1536, uint32_t(1536 + text.size()), papSprms}}, true, papStyle);
                if (damagePages) damagePages(chpPage, papPage);
                const uint32_t chpNumber = uint32_t(word.size() / 512);
                word += chpPage + papPage;
                auto bin = [&](uint32_t pageNumber, size_t fibAt) {
                    std::string plc(12, '\0');
                    Put32(plc, 0, 1536);
                    Put32(plc, 4, uint32_t(1536 + text.size()));
                    Put32(plc, 8, pageNumber);
                    Put32(word, fibAt, uint32_t(table.size()));
                    Put32(word, fibAt + 4, uint32_t(plc.size()));
                    table += plc;
                };
                if (!chpRuns.empty()) bin(chpNumber, 0xFA);
                if (hasPapx) bin(chpNumber + 1, 0x102);
            }
            if (!sections.empty()) {
                const size_t n = sections.size();
                std::string plc(4 * (n + 1) + 12 * n, '\0');
                for (size_t i = 0; i < n; ++i) {
                    Put32(plc, 4 * (i + 1), sections[i].first);
                    if (sections[i].second == "none") {
                        Put32(plc, 4 * (n + 1) + 12 * i + 2, 0xFFFFFFFF);
                        continue;
                    }
                    Put32(plc, 4 * (n + 1) + 12 * i + 2, uint32_t(word.size()));
                    std::string bytes = std::string(2, '\0') + sections[i].second;
                    Put16(bytes, 0, uint16_t(sections[i].second.size()));
                    word += bytes;
                }
                Put32(word, 0xCA, uint32_t(table.size()));
                Put32(word, 0xCE, uint32_t(plc.size()));
                table += plc;
            } else if (!sepx.empty()) {
                std::string plc(20, '\0');
                Put32(plc, 4, cp + 1);
                Put32(plc, 10, uint32_t(word.size()));
                std::string bytes = std::string(2, '\0') + sepx;
                Put16(bytes, 0, uint16_t(sepxCount ? sepxCount : sepx.size()));
                word += bytes;
                Put32(word, 0xCA, uint32_t(table.size()));
                Put32(word, 0xCE, uint32_t(plc.size()));
                table += plc;
            }
            for (const auto& [at, bytes] : tables) {
                Put32(word, at, uint32_t(table.size()));
                Put32(word, at + 4, uint32_t(bytes.size()));
                table += bytes;
            }
            if (!styleSheet.empty()) {
                Put32(word, 0xA2, uint32_t(table.size()));
                Put32(word, 0xA6, uint32_t(styleSheet.size()));
                table += styleSheet;
            }
            if (!fontTable.empty()) {
                Put32(word, 0x112, uint32_t(table.size()));
                Put32(word, 0x116, uint32_t(fontTable.size()));
                table += fontTable;
            }
            if (!assoc.empty()) {
                Put32(word, 0x19A, uint32_t(table.size()));
                Put32(word, 0x19E, uint32_t(assoc.size()));
                table += assoc;
            }
        } else {
            Put32(word, fcClx, uint32_t(word.size()));
            Put32(word, fcClx + 4, uint32_t(clx.size()));
            word += clx;
            if (!fontTable.empty()) {
                Put32(word, 0xD0, uint32_t(word.size()));
                Put32(word, 0xD4, uint32_t(fontTable.size()));
                word += fontTable;
            }
            // The tables and the sections live in the document stream.
            for (const auto& [at, bytes] : tables) {
                Put32(word, at, uint32_t(word.size()));
                Put32(word, at + 4, uint32_t(bytes.size()));
                word += bytes;
            }
            if (!sections.empty()) {
                const size_t n = sections.size();
                std::string plc(4 * (n + 1) + 12 * n, '\0');
                for (size_t i = 0; i < n; ++i) {
                    Put32(plc, 4 * (i + 1), sections[i].first);
                    Put32(plc, 4 * (n + 1) + 12 * i + 2, uint32_t(word.size()));
                    std::string bytes = std::string(2, '\0') + sections[i].second;
                    Put16(bytes, 0, uint16_t(sections[i].second.size()));
                    word += bytes;
                }
                Put32(word, 0x88, uint32_t(word.size()));
                Put32(word, 0x8C, uint32_t(plc.size()));
                word += plc;
            }
        }
        if (truncateWord) word.resize(truncateWord);
        platform::TCompoundBuilder tree;
        tree.AddStream("WordDocument", word);
        if (word97 && !dropTable) tree.AddStream((flags & 0x0200) ? "1Table" : "0Table", table);
        if (!dataStream.empty()) tree.AddStream("Data", dataStream);
        for (const auto& [name, bytes] : moreStreams) tree.AddStream(name, bytes);
        std::string out;
        EXPECT_TRUE(platform::WriteCompoundMemory(tree, out));
        return out;
    }
};

// A PLC: the positions, then the entries.
std::string Plc(const std::vector<uint32_t>& cps, const std::vector<std::string>& entries = {}) {
    std::string s(4 * cps.size(), '\0');
    for (size_t i = 0; i < cps.size(); ++i) Put32(s, 4 * i, cps[i]);
    for (const std::string& e : entries) s += e;
    return s;
}
std::string U16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

// Paragraph content with its field marks: "{b" a bookmark start, "{r" a
// note reference, "{n" a note text, "{h" a header or footer, "}" an end.
std::string Marked(const TDoc& doc, const TPar& par) {
    std::string out;
    const TMemory& c = par.Content;
    for (int32_t off = 0; off < c.Size;) {
        if (!IsTagAt(c, off)) {
            out += char(c.Data[off++]);
            continue;
        }
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t v = TagValueAt(c.Data + off);
        if (kind == tkFieldStart) {
            const TField* f = v >= 1 && size_t(v) <= doc.FieldTable.size() ? doc.FieldTable[size_t(v - 1)].get() : nullptr;
            out += "{";
            out += !f ? '?' : f->Kind == fkBookmark ? 'b' : f->Kind == fkNoteReference ? 'r'
                 : f->Kind == fkNoteText ? 'n' : f->Kind == fkHeaderFooter ? 'h' : 'f';
        } else if (kind == tkFieldEnd) {
            out += "}";
        } else if (kind == tkSpecialChar && v != scParagraphEnd) {
            out += "<" + std::to_string(v) + ">";
        } else if (kind == tkSectionBreak) {
            out += "<3>";
        }
        off += ParTagSize;
    }
    return out;
}

std::string StoryText(const TDoc& doc, int32_t story) {
    std::string s;
    for (int32_t i = doc.StoryStart(story); i < doc.StoryStart(story) + doc.StoryParCount[story]; ++i)
        s += (s.empty() ? "" : "|") + Marked(doc, *doc.Par(i));
    return s;
}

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

// A font table entry: the name, then the alternative name when given.
std::string FontEntry(bool word97, const std::string& name, uint8_t charset, const std::string& alt = "") {
    std::string e(word97 ? 40 : 6, '\0');
    const std::string names = name + '\0' + (alt.empty() ? "" : alt + '\0');
    for (char c : names) {
        if (word97) e += {c, '\0'};
        else e += c;
    }
    e[0] = char(e.size() - 1);
    e[4] = char(charset);
    e[5] = char(alt.empty() ? 0 : name.size() + 1);
    return e;
}

std::string FontTable(bool word97, const std::vector<std::string>& entries) {
    std::string t(word97 ? 4 : 2, '\0');
    for (const std::string& e : entries) t += e;
    if (word97) Put32(t, 0, uint32_t(entries.size()));
    else Put16(t, 0, uint16_t(t.size()));
    return t;
}

// A Word 97 style description: identifier, kind, based-on and next
// numbers, name, and its paragraph and character sprms.
struct TStd {
    uint16_t sti = 4094;
    uint8_t kind = 1;
    uint16_t basedOn = 4095, next = 0;
    std::u16string name;
    std::string parSprms, charSprms;
    bool word97 = true;   // else the name is a count byte and its bytes
};

std::string StdBytes(const TStd& d) {
    std::string e(10, '\0');
    Put16(e, 0, d.sti);
    Put16(e, 2, uint16_t(d.kind | d.basedOn << 4));
    Put16(e, 4, uint16_t(d.next << 4));
    if (d.word97) {
        e += {char(d.name.size()), '\0'};
        for (char16_t c : d.name) e += {char(c & 0xFF), char(c >> 8)};
        e += std::string(2, '\0');
    } else {
        e += char(d.name.size());
        for (char16_t c : d.name) e += char(c);
        e += '\0';
    }
    auto upx = [&](const std::string& bytes) {
        if (e.size() % 2) e += '\0';
        e += {char(bytes.size() & 0xFF), char(bytes.size() >> 8)};
        e += bytes;
    };
    if (d.kind == 1) upx(std::string(2, '\0') + d.parSprms);
    upx(d.charSprms);
    return e;
}

// A style sheet; an empty string stands for an empty slot.
std::string StyleSheet(const std::vector<std::string>& stds) {
    std::string s(20, '\0');
    Put16(s, 0, 18);
    Put16(s, 2, uint16_t(stds.size()));
    Put16(s, 4, 10);
    for (const std::string& d : stds) {
        s += {char(d.size() & 0xFF), char(d.size() >> 8)};
        s += d;
    }
    return s;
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
    const std::string bytes = OnePiece(u"Loaded\r").Build();
    ASSERT_TRUE(rtf_test::LoadBlock(doc, bytes, dfmtDoc));
    EXPECT_EQ(Plain(*doc.Par(0)).substr(0, 6), "Loaded");
    // A small file keeps its Word stream in the mini stream; it is found.
    const std::string_view v(bytes);
    TFormatProbe probe{v.substr(0, 65536), v.size(), v};
    EXPECT_EQ(DetectDocFormat(probe), dfmtDoc);
    EXPECT_TRUE(IsWordDocumentFile(bytes));
    EXPECT_FALSE(IsWordDocumentFile("{\\rtf1 x}"));
}

// Word 6 and Word 95 builds that marked their files 0xA697 to 0xA699 wrote
// the same Word 6/95 file: it is found to be a Word file and read as one.
TEST(WordReader, TheOtherWord6MarksAreWord6Files) {
    for (const uint16_t ident : {0xA697, 0xA698, 0xA699}) {
        SCOPED_TRACE(ident);
        for (const bool fastSaved : {false, true}) {
            TWordFile f = OnePiece(u"Six and ninety-five\r", true);
            f.word97 = false;
            f.ident = ident;
            if (fastSaved) f.flags = 0x0004;
            const std::string bytes = f.Build();
            const TReadResult r = ReadFile(bytes);
            EXPECT_TRUE(r.ok);
            EXPECT_TRUE(r.messages.empty());
            EXPECT_EQ(r.text, "Six and ninety-five|");
            const std::string_view v(bytes);
            EXPECT_EQ(DetectDocFormat(TFormatProbe{v.substr(0, 65536), v.size(), v}), dfmtDoc);
            EXPECT_TRUE(IsWordDocumentFile(bytes));
        }
    }
    // another mark is no Word file
    TWordFile other = OnePiece(u"x\r", true);
    other.word97 = false;
    other.ident = 0xA69A;
    EXPECT_FALSE(IsWordDocumentFile(other.Build()));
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

TEST(WordReader, CharacterAndParagraphFormats) {
    testing_support::EnsureManagers();
    // "Bold plain" in UTF-16: bytes 0..7 are "Bold", the rest plain; the
    // paragraph is centred with a left indent.
    TWordFile f = OnePiece(u"Bold plain\r");
    f.chpRuns = {{0, 8, std::string("\x35\x08\x01\x43\x4A\x1C\x00", 7)}, {8, 22, ""}};
    f.hasPapx = true;
    f.papSprms = std::string("\x03\x24\x01\x0F\x84\xA0\x05", 7);
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
    const TPar& par = *doc.Par(0);
    EXPECT_EQ(Plain(par).substr(0, 10), "Bold plain");
    EXPECT_EQ(rtf_test::FormatAt(par, 0)[caBold], 1);
    EXPECT_EQ(rtf_test::FormatAt(par, 0)[caSize], 28);
    EXPECT_EQ(rtf_test::FormatAt(par, 5)[caBold], 0);
    EXPECT_EQ(rtf_test::FormatAt(par, 5)[caSize], 20);
    EXPECT_EQ(par.Format[paAlignment], 1);
    EXPECT_EQ(par.Format[paLeftIndent], 1440);
}

TEST(WordReader, DamagedPropertyPagesKeepTheText) {
    struct TCase {
        const char* name;
        std::function<void(std::string&, std::string&)> damage;
        std::string papSprms;
        std::string data;
        bool ok = true;
    };
    // A huge PAPX whose bytes in the data stream name the same PAPX again.
    const std::string selfHuge = std::string("\x06\x00", 2) + std::string("\x46\x66\x00\x00\x00\x00", 6);
    const TCase cases[] = {
        {"crun 255", [](std::string& c, std::string&) { c[511] = char(255); }, "", ""},
        {"paragraph crun 255", [](std::string&, std::string& p) { p[511] = char(255); }, "", ""},
        {"CHPX past the page", [](std::string& c, std::string&) { c[4 * 3] = char(255); c[510] = 9; }, "", ""},
        {"sprm past its grpprl", [](std::string&, std::string&) {}, std::string("\x03\x24\x01\x0F\x84", 5), ""},
        {"self-referring huge PAPX", [](std::string&, std::string&) {}, std::string("\x46\x66\x00\x00\x00\x00", 6), selfHuge},
        {"huge PAPX without a data stream", [](std::string&, std::string&) {}, std::string("\x46\x66\x00\x00\x00\x00", 6), "", false},
        {"huge PAPX past the data stream", [](std::string&, std::string&) {}, std::string("\x46\x66\x00\x00\x01\x00", 6), "xx", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"Bold plain\r");
        f.chpRuns = {{0, 8, std::string("\x35\x08\x01", 3)}, {8, 22, ""}};
        f.hasPapx = true;
        f.papSprms = c.papSprms;
        f.dataStream = c.data;
        f.damagePages = c.damage;
        const TReadResult r = ReadFile(f.Build());
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r.text, "Bold plain|");
            EXPECT_TRUE(r.messages.empty());
        } else {
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_EQ(r.messages[0], kReadError);
        }
    }
}

// A file another word processor wrote (from libreoffice-sample.rtf beside it).
TEST(WordReader, FileFromAnotherProgram) {
    testing_support::EnsureManagers();
    const std::string bytes = testing_support::ReadFileBytes(testing_support::FixturePath("doc/libreoffice-sample.doc"));
    const std::string_view v(bytes);
    TFormatProbe probe{v.substr(0, 65536), v.size(), v};
    EXPECT_EQ(DetectDocFormat(probe), dfmtDoc);
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, bytes, dfmtDoc));
    ASSERT_GE(doc.StoryParCount[stMain], 2);
    const TPar& first = *doc.Par(0);
    EXPECT_EQ(Plain(first).substr(0, 31), "Plain words and bold words here");
    EXPECT_NE(rtf_test::FormatAt(first, 0)[caBold], 1);
    EXPECT_EQ(rtf_test::FormatAt(first, 16)[caBold], 1);
    EXPECT_NE(rtf_test::FormatAt(first, 27)[caBold], 1);
    // Its style sheet: built-in styles by their own names, user styles by
    // the file's, each on its based-on style; the text takes Normal's 12 points.
    const TStyleList& styles = *doc.Styles;
    ASSERT_GE(styles.Count(), 4);
    EXPECT_EQ(styles[0].Name, "Normal");
    EXPECT_EQ(styles[1].Name, "Heading");
    EXPECT_EQ(styles[1].BuiltInType, -1);
    EXPECT_EQ(styles[3].Name, "List");
    EXPECT_EQ(styles[styles[3].BasedOn].Name, "Body Text");
    EXPECT_EQ(first.Format[paStyle], 0);
    EXPECT_EQ(rtf_test::FormatAt(first, 0)[caSize], 24);
    // Its one section: Letter paper with one-inch margins all round.
    const TPageParams& page = doc.Sections.back()->PageParams;
    EXPECT_EQ(page.Width, 12240);
    EXPECT_EQ(page.Height, 15840);
    EXPECT_EQ(page.LeftMargin, 1440);
    EXPECT_EQ(page.RightMargin, 1440);
    // The run names its face by a number of the file's font table.
    EXPECT_EQ(FontManager->FaceNameOf(rtf_test::FormatAt(first, 0)[caFont]), "Times New Roman");
    const TPar& second = *doc.Par(1);
    EXPECT_EQ(second.Format[paAlignment], 1);
    // "é" is in the code page; "€" too (0x80 in 1252).
    EXPECT_NE(Plain(second).find("caf\xE9"), std::string::npos);
}

// Sections, headers and footers, notes, a bookmark and lists as another
// word processor writes them (from libreoffice-structure.rtf beside it).
TEST(WordReader, StructureFromAnotherProgram) {
    testing_support::EnsureManagers();
    const std::string bytes =
        testing_support::ReadFileBytes(testing_support::FixturePath("doc/libreoffice-structure.doc"));
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, bytes, dfmtDoc));
    ASSERT_EQ(doc.Sections.size(), 2u);
    const TSection& one = *doc.Sections[0];
    const TSection& two = *doc.Sections[1];
    EXPECT_EQ(one.Format.BreakKind, sbOddPage);
    EXPECT_EQ(two.PageParams.Orientation, 1);
    EXPECT_EQ(two.PageParams.Width, 15840);
    EXPECT_EQ(two.Format.ColumnCount, 2);
    auto storyText = [&](const TField* f) {
        if (!f) return std::string("(none)");
        const TPar* p = doc.Par(f->Range.Start.Par);
        return p ? Plain(*p).substr(0, 13) : std::string("(bad)");
    };
    EXPECT_EQ(storyText(one.HeaderFooter[hfHeader]), "Header of one");
    EXPECT_EQ(storyText(one.HeaderFooter[hfFooter]), "Footer of one");
    EXPECT_EQ(storyText(two.HeaderFooter[hfHeader]), "Header of two");
    EXPECT_EQ(doc.StoryParCount[stFootnotes], 1);
    EXPECT_EQ(doc.StoryParCount[stEndnotes], 1);
    EXPECT_NE(Plain(*doc.Par(doc.StoryStart(stFootnotes))).find("The footnote text."), std::string::npos);
    EXPECT_NE(Plain(*doc.Par(doc.StoryStart(stEndnotes))).find("The endnote text."), std::string::npos);
    bool place = false;
    for (const TField* b : doc.Bookmarks) place = place || b->Instruction == "place";
    EXPECT_TRUE(place);
    int hyperlinks = 0, pages = 0;
    for (const auto& f : doc.FieldTable) {
        if (f->Kind == fkField && f->Type == ftHyperlink && f->Instruction.find("https://example.org/") != std::string::npos)
            ++hyperlinks;
        if (f->Kind == fkField && f->Type == ftPage) ++pages;
    }
    EXPECT_EQ(hyperlinks, 1);
    EXPECT_EQ(pages, 1);
    // The numbered paragraphs share a list starting at 3; the bullet has its own.
    int32_t numbered = -1, bullet = -1;
    for (int i = 0; i < doc.StoryParCount[stMain]; ++i) {
        const std::string text = Plain(*doc.Par(i));
        if (text.rfind("First numbered", 0) == 0) numbered = doc.Par(i)->Format[paList];
        if (text.rfind("Second numbered", 0) == 0) EXPECT_EQ(doc.Par(i)->Format[paList], numbered);
        if (text.rfind("A bullet", 0) == 0) bullet = doc.Par(i)->Format[paList];
        EXPECT_EQ(doc.Par(i)->Format[paInTable], 0) << i;
    }
    ASSERT_GT(numbered, 0);
    ASSERT_GT(bullet, 0);
    EXPECT_NE(numbered, bullet);
    for (const auto& l : doc.Lists) {
        if (l->Handle == numbered) EXPECT_EQ(l->Levels[0].StartAt, 3);
        if (l->Handle == bullet) EXPECT_TRUE(l->LevelIsBullet(0));
    }
}

TEST(WordReader, PieceSprms) {
    testing_support::EnsureManagers();
    struct TCase {
        const char* name;
        uint16_t prm;
        std::string group;   // one property-modifier group of the CLX
        int attr;
        bool paragraph;
        int32_t value;
    };
    const TCase cases[] = {
        {"single sprm: alignment 10 gives left", 0x0A0A, "", paAlignment, true, 0},
        {"single sprm: centred", 0x010A, "", paAlignment, true, 1},
        {"single sprm: bold", 0x01AA, "", caBold, false, 1},
        {"group: italic and size", 0x0001, std::string("\x36\x08\x01\x43\x4A\x30\x00", 7), caSize, false, 48},
        {"group index past the groups", 0x0003, std::string("\x36\x08\x01", 3), caItalic, false, 0},
        {"unknown single sprm", 0x0102, "", caBold, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"abc\r");
        f.damage = [&](std::string&, std::string& clx) {
            // The prm of the one piece, and the group before the table.
            Put16(clx, clx.size() - 2, c.prm);
            if (!c.group.empty()) {
                std::string g = "\x01" + std::string(2, '\0') + c.group;
                Put16(g, 1, uint16_t(c.group.size()));
                clx = g + clx;
            }
        };
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
        const TPar& par = *doc.Par(0);
        EXPECT_EQ(Plain(par).substr(0, 3), "abc");
        if (c.paragraph) EXPECT_EQ(par.Format[c.attr], c.value);
        else for (int i = 0; i < 3; ++i) EXPECT_EQ(rtf_test::FormatAt(par, i)[c.attr], c.value) << i;
    }
}

namespace {

// A Word 97 string table of UTF-16 strings, no extra data.
std::string WideTable(const std::vector<std::u16string>& strings) {
    std::string s(6, '\0');
    Put16(s, 0, 0xFFFF);
    Put16(s, 2, uint16_t(strings.size()));
    for (const std::u16string& t : strings) {
        std::string n(2, '\0');
        Put16(n, 0, uint16_t(t.size()));
        s += n;
        for (char16_t c : t) s += {char(c & 0xFF), char(c >> 8)};
    }
    return s;
}

} // namespace

TEST(WordReader, StringTables) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool word97;
        std::vector<std::u16string> strings;
    };
    std::string ansi = std::string("\x02\x00\x01\x00", 4) + "\x02" + "ab" + "X" + "\x01" + "c" + "Y";
    std::string cut = WideTable({u"one", u"two"});
    cut.resize(cut.size() - 2);
    std::string huge = WideTable({u"x"});
    Put16(huge, 2, 0xFFF0);
    std::string longString = WideTable({u"x"});
    Put16(longString, 6, 0x7FFF);
    const TCase cases[] = {
        {"UTF-16", WideTable({u"", u"", u"Title \x4E2D"}), true, {u"", u"", u"Title \x4E2D"}},
        {"ANSI with extra data", ansi, true, {u"ab", u"c"}},
        {"Word 6", std::string("\x09\x00", 2) + "\x03" + "abc" + "\x02" + "de", false, {u"abc", u"de"}},
        {"last string cut off", cut, true, {u"one"}},
        {"count past the table", huge, true, {u"x"}},
        {"string length past the table", longString, true, {}},
        {"empty", "", true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> got;
        for (auto& [index, text] : word::ParseStringTable(c.bytes, c.word97)) {
            EXPECT_EQ(index, got.size());
            got.push_back(text);
        }
        EXPECT_EQ(got, c.strings);
    }
}

TEST(WordReader, FontTables) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool word97;
        bool ok;
        std::vector<std::string> names, alts;
        std::vector<int> charsets;
    };
    std::string countPast = FontTable(true, {FontEntry(true, "Arial", 0)});
    Put32(countPast, 0, 2);
    std::string hugeCount = FontTable(true, {FontEntry(true, "Arial", 0)});
    Put32(hugeCount, 0, 0xFFFFFFFF);
    std::string sizePast = FontTable(true, {FontEntry(true, "Arial", 0)});
    sizePast.resize(sizePast.size() - 4);
    std::string shortEntry = FontTable(true, {std::string(10, '\x09')});
    std::string padded6 = FontTable(false, {FontEntry(false, "Courier", 0)}) + std::string(3, '\0');
    std::string cut6 = FontTable(false, {FontEntry(false, "Courier", 0)});
    Put16(cut6, 0, uint16_t(cut6.size() + 1));
    cut6[2] = char(uint8_t(cut6[2]) + 1);
    const TCase cases[] = {
        {"Word 97 names, charsets and alternative names",
         FontTable(true, {FontEntry(true, "Times New Roman", 0), FontEntry(true, "Symbol", 2),
                          FontEntry(true, "Nowhere", 0, "Arial")}),
         true, true, {"Times New Roman", "Symbol", "Nowhere"}, {"", "", "Arial"}, {0, 2, 0}},
        {"Word 6 entries to the block's length", padded6, false, true, {"Courier"}, {""}, {0}},
        {"Word 6 alternative name", FontTable(false, {FontEntry(false, "Helv", 0, "Arial")}), false, true,
         {"Helv"}, {"Arial"}, {0}},
        {"empty", "", true, true, {}, {}, {}},
        {"count past the entries", countPast, true, false, {}, {}, {}},
        {"count past any block", hugeCount, true, false, {}, {}, {}},
        {"entry past the block", sizePast, true, false, {}, {}, {}},
        {"entry shorter than its fixed part", shortEntry, true, false, {}, {}, {}},
        {"Word 6 entry past the block", cut6, false, false, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<word::TFontEntry> fonts;
        EXPECT_EQ(word::ParseFontTable(c.bytes, c.word97, fonts), c.ok);
        if (!c.ok) continue;
        std::vector<std::string> names, alts;
        std::vector<int> charsets;
        for (const word::TFontEntry& f : fonts) {
            names.push_back(f.name);
            alts.push_back(f.altName);
            charsets.push_back(f.charset);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(alts, c.alts);
        EXPECT_EQ(charsets, c.charsets);
    }
}

TEST(WordReader, RunsTakeTheirFontsFromTheFontTable) {
    testing_support::EnsureManagers();
    struct TCase {
        const char* name;
        std::vector<std::string> fonts;
        int ftc;
        std::string face;   // empty: the default font
        std::string more = "";   // sprms after the font's
    };
    const std::string eastAsianFont("\x50\x4A\x01\x00", 4), hint("\x6F\x28\x01", 3);
    const TCase cases[] = {
        {"second entry", {"Liberation Serif", "DejaVu Sans"}, 1, "DejaVu Sans"},
        {"East Asian text takes its East Asian font", {"Liberation Serif", "DejaVu Sans"}, 0, "DejaVu Sans",
         eastAsianFont + hint},
        {"an East Asian font without the hint is not shown", {"Liberation Serif", "DejaVu Sans"}, 0,
         "Liberation Serif", eastAsianFont},
        {"alternative name of a face not installed", {"", "DejaVu Sans Mono"}, 0, "DejaVu Sans Mono"},
        {"number past the table", {"DejaVu Sans"}, 5, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"Face\r");
        f.chpRuns = {{0, 8, std::string("\x4F\x4A", 2) + char(c.ftc) + '\0' + c.more}, {8, 10, ""}};
        std::vector<std::string> entries;
        for (const std::string& name : c.fonts)
            entries.push_back(name.empty() ? FontEntry(true, "No Such Face Here", 0, "DejaVu Sans Mono")
                                           : FontEntry(true, name, 0));
        f.fontTable = FontTable(true, entries);
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
        const int32_t font = rtf_test::FormatAt(*doc.Par(0), 0)[caFont];
        if (c.face.empty()) EXPECT_EQ(font, DefaultCharFormat[caFont]);
        else EXPECT_EQ(FontManager->FaceNameOf(font), c.face);
    }
    // A font table whose count runs past its entries ends the read.
    TWordFile cut = OnePiece(u"Face\r");
    std::string table = FontTable(true, {FontEntry(true, "Arial", 0)});
    Put32(table, 0, 3);
    cut.fontTable = table;
    const TReadResult r = ReadFile(cut.Build());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], kReadError);
}

TEST(WordReader, StyleSheets) {
    const std::string normal = StdBytes({0, 1, 4095, 0, u"Normal", "", std::string("\x43\x4A\x18\x00", 4)});
    const std::string quote = StdBytes({4094, 1, 0, 1, u"Quote,Cite", "\x03\x24\x01", "\x35\x08\x01"});
    const std::string emphasis = StdBytes({4094, 2, 4095, 2, u"Emphasis", "", "\x36\x08\x01"});
    std::string headerPast = StyleSheet({normal});
    Put16(headerPast, 0, 0xFFF0);
    std::string stdPast = StyleSheet({normal});
    stdPast.resize(stdPast.size() - 1);
    std::string namePast = normal;
    Put16(namePast, 10, 0x7000);
    std::string upxPast = normal;
    Put16(upxPast, upxPast.size() - 6, 0x0100);
    struct TCase {
        const char* name;
        std::string bytes;
        bool ok;
        std::vector<std::string> names;
        std::vector<int> kinds, basedOn;
    };
    const TCase cases[] = {
        {"paragraph, character and empty slot", StyleSheet({normal, "", quote, emphasis}), true,
         {"Normal", "Quote,Cite", "Emphasis"}, {1, 1, 2}, {4095, 0, 4095}},
        {"count past the descriptions", StyleSheet({normal}).substr(0, 20), true, {}, {}, {}},
        {"header past the block", headerPast, false, {}, {}, {}},
        {"description past the block", stdPast, false, {}, {}, {}},
        {"name past its description", StyleSheet({namePast}), false, {}, {}, {}},
        {"property exception past its description", StyleSheet({upxPast}), false, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<word::TStyleEntry> styles;
        EXPECT_EQ(word::ParseStyleSheet(c.bytes, true, styles), c.ok);
        if (!c.ok) continue;
        std::vector<std::string> names;
        std::vector<int> kinds, basedOn;
        for (const word::TStyleEntry& e : styles) {
            names.push_back(e.name);
            kinds.push_back(e.kind);
            basedOn.push_back(e.basedOn);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(basedOn, c.basedOn);
    }
    std::vector<word::TStyleEntry> styles;
    ASSERT_TRUE(word::ParseStyleSheet(StyleSheet({quote}), true, styles));
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].parSprms, "\x03\x24\x01");
    EXPECT_EQ(styles[0].charSprms, "\x35\x08\x01");
}

TEST(WordReader, ParagraphsAndRunsStartFromTheirStyle) {
    testing_support::EnsureManagers();
    // Normal is 12 points; "Quote" on Normal is centred and bold; the
    // paragraph's own exception adds a left indent.
    TWordFile f = OnePiece(u"Quoted\r");
    f.chpRuns = {{0, 14, ""}};
    f.hasPapx = true;
    f.papStyle = 2;
    f.papSprms = std::string("\x0F\x84\xA0\x05", 4);
    f.styleSheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", "", std::string("\x43\x4A\x18\x00", 4)}),
                               StdBytes({1, 1, 0, 0, u"heading 1", "", ""}),
                               StdBytes({4094, 1, 0, 2, u"Quote,Cite", "\x03\x24\x01", "\x35\x08\x01"}),
                               StdBytes({4094, 2, 4095, 3, u"Emphasis", "", "\x36\x08\x01"})});
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
    const TStyleList& styles = *doc.Styles;
    ASSERT_EQ(styles.Count(), 3);   // character styles are not the document's
    EXPECT_EQ(styles[1].Name, BuiltInStyleName(1));
    EXPECT_EQ(styles[2].Name, "Quote");
    EXPECT_EQ(styles[2].BasedOn, 0);
    const TPar& par = *doc.Par(0);
    EXPECT_EQ(par.Format[paStyle], 2);
    EXPECT_EQ(par.Format[paAlignment], 1);
    EXPECT_EQ(par.Format[paLeftIndent], 1440);
    EXPECT_EQ(rtf_test::FormatAt(par, 0)[caBold], 1);
    EXPECT_EQ(rtf_test::FormatAt(par, 0)[caSize], 24);
    // A style sheet that does not fit its block ends the read.
    TWordFile bad = OnePiece(u"Quoted\r");
    bad.styleSheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", "", ""})});
    Put16(bad.styleSheet, 20, 0x7FFF);
    const TReadResult r = ReadFile(bad.Build());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], kReadError);
}

TEST(WordReader, StyleSprmRestylesItsParagraph) {
    testing_support::EnsureManagers();
    // Normal is left-aligned; "Quote" is centred, indented right and bold.
    const std::string sheet =
        StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", "", ""}),
                    StdBytes({4094, 1, 0, 1, u"Quote", std::string("\x03\x24\x01\x0E\x84\xD0\x02", 7), "\x35\x08\x01"})});
    const std::string quote("\x00\x46\x01\x00", 4);
    const std::string leftIndent("\x0F\x84\xA0\x05", 4);   // 1440
    struct TCase {
        const char* name;
        std::string sprms, pieceGroup;
        int32_t style, alignment, rightIndent, leftIndent, bold;
    };
    const TCase cases[] = {
        {"the exception names another style", quote + leftIndent, "", 1, 1, 720, 1440, 1},
        {"what came before the style sprm is the style's", leftIndent + quote, "", 1, 1, 720, 0, 1},
        {"a style number no style has gives the first", std::string("\x00\x46\x09\x00", 4), "", 0, 0, 0, 0, 0},
        {"a piece names the style without its formats", "", quote, 1, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"Quoted\r");
        f.chpRuns = {{0, 14, ""}};
        f.hasPapx = true;
        f.papSprms = c.sprms;
        f.styleSheet = sheet;
        if (!c.pieceGroup.empty())
            f.damage = [&](std::string&, std::string& clx) {
                Put16(clx, clx.size() - 2, 0x0001);   // the piece takes group 0
                std::string g = "\x01" + std::string(2, '\0') + c.pieceGroup;
                Put16(g, 1, uint16_t(c.pieceGroup.size()));
                clx = g + clx;
            };
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
        const TPar& par = *doc.Par(0);
        EXPECT_EQ(Plain(par).substr(0, 6), "Quoted");
        EXPECT_EQ(par.Format[paStyle], c.style);
        EXPECT_EQ(par.Format[paAlignment], c.alignment);
        EXPECT_EQ(par.Format[paRightIndent], c.rightIndent);
        EXPECT_EQ(par.Format[paLeftIndent], c.leftIndent);
        EXPECT_EQ(rtf_test::FormatAt(par, 0)[caBold], c.bold);
    }
}

TEST(WordReader, RunsCarryTheirCharacterStyle) {
    testing_support::EnsureManagers();
    // "Emphasis" (3) is italic; "Strong Emphasis" (4) on it adds bold; the
    // built-in footnote reference style (5) is named by its type.
    TWordFile f = OnePiece(u"plain styled\r");
    f.chpRuns = {{0, 12, ""}, {12, 24, std::string("\x30\x4A\x04\x00", 4)}, {24, 26, ""}};
    f.styleSheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", "", ""}), "", "",
                               StdBytes({4094, 2, 4095, 3, u"Emphasis,Em", "", "\x36\x08\x01"}),
                               StdBytes({4094, 2, 3, 4, u"Strong Emphasis", "", "\x35\x08\x01"}),
                               StdBytes({38, 2, 4095, 5, u"ignored", "", std::string("\x48\x2A\x01", 3)})});
    TDoc doc(true);
    TReaderInput input;
    const std::string bytes = f.Build();
    input.Bytes = bytes;
    testing_support::EnsureManagers();
    ASSERT_TRUE(ReadWordDoc(doc, input));
    const TPar& par = *doc.Par(0);
    EXPECT_EQ(rtf_test::FormatAt(par, 0)[caCharStyle], -1);
    EXPECT_NE(rtf_test::FormatAt(par, 0)[caItalic], 1);
    const TCharFormat styled = rtf_test::FormatAt(par, 7);
    EXPECT_EQ(styled[caCharStyle], 4);
    EXPECT_EQ(styled[caItalic], 1);
    EXPECT_EQ(styled[caBold], 1);
    ASSERT_EQ(input.CharStyles.size(), 3u);
    EXPECT_EQ(input.CharStyles[0].Name, "Emphasis");
    EXPECT_EQ(input.CharStyles[1].Value, 4);
    EXPECT_EQ(input.CharStyles[1].CharFormat[caItalic], 1);
    EXPECT_EQ(input.CharStyles[2].Name, BuiltInStyleName(38));
    EXPECT_EQ(input.CharStyles[2].CharFormat[caVertPos], 1);
}

TEST(WordReader, HyperlinkStyleInsideATableOfContents) {
    testing_support::EnsureManagers();
    // "Hyperlink" (built in, 3) underlines; "Marked" (user, 4) is bold.
    const std::string sheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", "", ""}), "", "",
                                          StdBytes({85, 2, 4095, 3, u"Hyperlink", "", "\x3E\x2A\x01"}),
                                          StdBytes({4094, 2, 4095, 4, u"Marked", "", "\x35\x08\x01"})});
    const auto fieldTable = [](uint8_t type) {
        return Plc({0, 6, 12, 14}, {std::string{'\x13', char(type)}, std::string("\x14\x00", 2), "\x15\x80"});
    };
    struct TCase {
        const char* name;
        uint8_t fieldType;
        uint16_t style;
        bool underlined, bold;
    };
    const TCase cases[] = {
        {"hyperlink style in a table of contents: only named", 13, 3, false, false},
        {"hyperlink style in another field: applied", 88, 3, true, false},
        {"another style in a table of contents: applied", 13, 4, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"\x13 TOC \x14" u"Entry\x15\r");
        f.chpRuns = {{0, 14, ""}, {14, 24, std::string("\x30\x4A", 2) + U16(c.style)}, {24, 28, ""}};
        f.styleSheet = sheet;
        f.tables = {{0x11A, fieldTable(c.fieldType)}};
        TDoc doc(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        const TCharFormat entry = rtf_test::FormatAt(*doc.Par(0), 1);
        EXPECT_EQ(entry[caCharStyle], c.style);
        EXPECT_EQ(entry[caUnderline] > 0, c.underlined);
        EXPECT_EQ(entry[caBold] == 1, c.bold);
    }
}

TEST(WordReader, SectionSetup) {
    testing_support::EnsureManagers();
    // A4 landscape, margins of 1 and 2 centimetres (the top one stored
    // negative), three columns 0.5 inch apart, page numbers from 5 in
    // lower Roman.
    const std::string sprms = std::string("\x1D\x30\x02", 3) + "\x1F\xB0\x3B\x41" + "\x20\xB0\xEC\x2D" +
                              "\x21\xB0\x37\x02" + "\x22\xB0\x6E\x04" + "\x23\x90\xC9\xFD" +
                              std::string("\x0B\x50\x02\x00", 4) + std::string("\x0C\x90\xD0\x02", 4) +
                              "\x0E\x30\x02" + std::string("\x1C\x50\x05\x00", 4) + "\x11\x30\x01";
    TWordFile f = OnePiece(u"Page\r");
    f.sepx = sprms;
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
    const TSection& s = *doc.Sections.back();
    EXPECT_EQ(s.PageParams.Orientation, 1);
    EXPECT_EQ(s.PageParams.Width, 16699);
    EXPECT_EQ(s.PageParams.Height, 11756);
    EXPECT_EQ(s.PageParams.LeftMargin, 567);
    EXPECT_EQ(s.PageParams.RightMargin, 1134);
    EXPECT_EQ(s.PageParams.TopMargin, 567);
    EXPECT_EQ(s.PageParams.BottomMargin, 1440);   // not given: the default
    EXPECT_EQ(s.Format.ColumnCount, 3);
    EXPECT_EQ(s.Format.ColumnSpacing, 720);
    EXPECT_EQ(s.PageNumberFormat, 3);
    EXPECT_EQ(s.PageNumberStart, 5);
    // A section's properties past the document stream end the read.
    TWordFile bad = OnePiece(u"Page\r");
    bad.sepx = sprms;
    bad.sepxCount = 0xFFFF;
    const TReadResult r = ReadFile(bad.Build());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], kReadError);
}

std::vector<std::string> SectionSummaries(const TDoc& doc) {
    std::vector<std::string> out;
    for (const auto& s : doc.Sections)
        out.push_back(std::to_string(s->PageParams.Width) + "x" + std::to_string(s->PageParams.Height) + " cols " +
                      std::to_string(s->Format.ColumnCount) + " break " + std::to_string(s->Format.BreakKind) +
                      " top " + std::to_string(s->PageParams.TopMargin));
    return out;
}

TEST(WordReader, EverySectionOfTheTable) {
    testing_support::EnsureManagers();
    const std::string continuous("\x09\x30\x00", 3), oddPage = "\x09\x30\x04", newColumn = "\x09\x30\x01";
    const std::string landscape = std::string("\x1D\x30\x02", 3) + "\x1F\xB0\xA0\x3D" + "\x20\xB0\xD0\x2F";
    const std::string manyColumns = std::string("\x0B\x50\x64\x00", 4);
    const std::string negativeTop = "\x23\x90\xC9\xFD";
    struct TCase {
        const char* name;
        std::u16string text;
        std::vector<std::pair<uint32_t, std::string>> sections;
        const char* mainText;
        std::vector<std::string> summaries;
    };
    const TCase cases[] = {
        {"no section table: the default page", u"one\r", {}, "one", {"12240x15840 cols 1 break 1 top 1440"}},
        {"three sections, breaks taken from the next one",
         u"one\x0Ctwo\x0Cthree\r",
         {{4, ""}, {8, continuous + landscape + negativeTop}, {15, oddPage + manyColumns}},
         "one<3>|two<3>|three",
         {"12240x15840 cols 1 break 0 top 1440", "15776x12240 cols 1 break 3 top 567",
          "12240x15840 cols 64 break 1 top 1440"}},
        {"a new-column start keeps the kind; no properties give the defaults",
         u"a\x0C" u"b\r",
         {{2, landscape}, {5, "none"}},
         "a<3>|b",
         {"15776x12240 cols 1 break 1 top 1440", "12240x15840 cols 1 break 1 top 1440"}},
        {"a page break inside a section stays one", u"a\x0C" u"b\r", {{5, newColumn}}, "a<8>b",
         {"12240x15840 cols 1 break 1 top 1440"}},
    };
    // Note options of a section: footnotes in lower Roman from 4, restarting each page; no endnotes here.
    {
        TWordFile f = OnePiece(u"a\r");
        f.sections = {{3, std::string("\x40\x50\x02\x00\x3F\x50\x04\x00\x3C\x30\x02\x12\x30\x00", 14)}};
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
        const TSection& s = *doc.Sections[0];
        EXPECT_EQ(s.FootnoteOptions.NumberFormat, 2);
        EXPECT_EQ(s.FootnoteOptions.StartAt, 4);
        EXPECT_EQ(s.FootnoteOptions.Restart, 2);
        EXPECT_EQ(s.PageParams.SuppressEndnotes, 1);
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(c.text);
        f.sections = c.sections;
        TDoc doc(true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, f.Build(), dfmtDoc));
        EXPECT_EQ(MainText(doc), c.mainText);
        EXPECT_EQ(SectionSummaries(doc), c.summaries);
    }
    // A section's properties past the document stream end the read.
    TWordFile badSepx = OnePiece(u"a\x0C" u"b\r");
    badSepx.sepx = continuous;
    badSepx.sepxCount = 0x7FFF;
    const TReadResult r = ReadFile(badSepx.Build());
    EXPECT_FALSE(r.ok);
}

// A Word 97 file with notes, headers and bookmarks: the main text, then
// the footnote, header and endnote stories in one piece.
TWordFile StoriesFile() {
    TWordFile f = OnePiece(std::u16string(u"See\x02 and*.\rNext\r") + u"\x02 Foot\r\r" + u"Head\r\rFoot\r\r\r" +
                           u"* End\r\r");
    f.ccpFtn = 8;
    f.ccpHdd = 13;
    f.ccpEdn = 7;
    f.tables = {
        {0xAA, Plc({3, 4}, {U16(1)})},               // footnote reference, numbered
        {0xB2, Plc({0, 7, 8})},                       // footnote text
        {0x20A, Plc({8, 9}, {U16(0)})},              // endnote reference, a custom mark
        {0x212, Plc({0, 6, 7})},                      // endnote text
        // Six empty separators; the even header is empty, the header and
        // the footer have text, the first-page ones are empty.
        {0xF2, Plc({0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 12, 12, 12})},
        // Bookmarks: "first" over the first paragraph, "word" over "S", a
        // second "word" (a name taken) over "ex".
        {0x142, std::string("\xFF\xFF\x03\x00\x00\x00", 6) + U16(5) + std::string("f\0i\0r\0s\0t\0", 10) + U16(4) +
                    std::string("w\0o\0r\0d\0", 8) + U16(4) + std::string("w\0o\0r\0d\0", 8)},
        {0x14A, Plc({0, 0, 12, 16}, {U16(1) + U16(0), U16(0) + U16(0), U16(2) + U16(0)})},
        {0x152, Plc({1, 11, 14, 16})},
    };
    return f;
}

TEST(WordReader, NotesHeadersAndBookmarks) {
    testing_support::EnsureManagers();
    const std::string bytes = StoriesFile().Build();
    TDoc doc(true);
    TReaderInput input;
    input.Bytes = bytes;
    ASSERT_TRUE(ReadWordDoc(doc, input));
    EXPECT_EQ(StoryText(doc, stMain), "{b{bS}ee{r<17>} and{r*}.}|Next|");
    EXPECT_EQ(StoryText(doc, stFootnotes), "{n<17> Foot}");
    EXPECT_EQ(StoryText(doc, stEndnotes), "{n* End}");
    EXPECT_EQ(StoryText(doc, stHeadersFooters), "{hHead}|{hFoot}");
    const TSection& s = *doc.Sections[0];
    for (int slot : {0, 2, 4, 5}) EXPECT_EQ(s.HeaderFooter[slot], nullptr) << slot;
    ASSERT_NE(s.HeaderFooter[1], nullptr);
    ASSERT_NE(s.HeaderFooter[3], nullptr);
    EXPECT_NE(s.HeaderFooter[1], s.HeaderFooter[3]);
    std::vector<std::string> names;
    for (const TField* b : doc.Bookmarks) names.push_back(b->Instruction);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "word"}));
    // The references and the texts know each other.
    std::vector<const TField*> refs;
    for (const auto& f : doc.FieldTable)
        if (f->Kind == fkNoteReference) refs.push_back(f.get());
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0]->AutoNumber, 1);
    EXPECT_EQ(refs[1]->AutoNumber, 0);
    ASSERT_NE(refs[0]->NoteText, nullptr);
    EXPECT_EQ(refs[0]->NoteText->Reference, refs[0]);
    EXPECT_EQ(refs[0]->NoteText->NoteKind, nkFootnote);
    EXPECT_EQ(refs[1]->NoteText->NoteKind, nkEndnote);
    // Through the load entry the document is whole.
    TDoc loaded(true);
    ASSERT_TRUE(rtf_test::LoadBlock(loaded, bytes, dfmtDoc));
    EXPECT_EQ(loaded.StoryParCount[stFootnotes], 1);
    EXPECT_EQ(loaded.StoryParCount[stHeadersFooters], 2);
}

TEST(WordReader, FieldsKeepTheirInstructionAndResult) {
    testing_support::EnsureManagers();
    struct TCase {
        const char* name;
        std::vector<TPieceText> pieces;
        std::string fieldTable;            // the main text's field table, when given
        const char* marked;
        std::vector<std::string> instructions;
        std::vector<int> types;
    };
    const TCase cases[] = {
        {"hyperlink and a page number without result",
         {{u"\x13 HYPERLINK \"http://x.example/\" \x14site\x15 and \x13PAGE\x14\x15.\r"}}, "",
         "{fsite} and {f }.|", {"HYPERLINK \"http://x.example/\" ", "PAGE"}, {ftHyperlink, ftPage}},
        {"a field inside an instruction is part of it",
         {{u"\x13IF \x13PAGE\x14" u"1\x15 = 1 \x14yes\x15\r"}}, "", "{fyes}|", {"IF  = 1 "}, {}},
        {"instruction over two pieces", {{u"\x13HYPER", true}, {u"LINK \"a\"\x14go\x15\r"}}, "", "{fgo}|",
         {"HYPERLINK \"a\""}, {ftHyperlink}},
        {"end at a paragraph start", {{u"\x13PAGE\x14" u"1\r\x15next\r"}}, "", "{f1}|next|", {"PAGE"}, {ftPage}},
        {"type from the field table", {{u"\x13 PAGE \x14" u"3\x15\r"}}, Plc({0, 3, 5, 6}, {"\x13\x21", std::string("\x14\x00", 2), "\x15\x80"}),
         "{f3}|", {"PAGE"}, {ftPage}},
        {"field without separator", {{u"\x13PAGE\x15x\r"}}, "", "x|", {}, {}},
        {"symbol without separator", {{u"\x13 SYMBOL 65 \\f \"Symbol\" \x15x\r"}}, "", "{fA}x|",
         {"SYMBOL 65 \\f \"Symbol\""}, {ftSymbol}},
        {"symbol by the field table, a code below 32 gives nothing", {{u"\x13 SYMBOL 9 \x15x\r"}},
         Plc({0, 11, 13}, {std::string("\x13\x39", 2), "\x15\x80"}), "x|", {}, {}},
        {"symbol by the field table, no instruction", {{u"\x13\x15x\r"}},
         Plc({0, 1, 3}, {std::string("\x13\x39", 2), "\x15\x80"}), "x|", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f;
        f.pieces = c.pieces;
        if (!c.fieldTable.empty()) f.tables = {{0x11A, c.fieldTable}};
        const std::string bytes = f.Build();
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_EQ(StoryText(doc, stMain), c.marked);
        std::vector<std::string> instructions;
        std::vector<int> types;
        for (const auto& field : doc.FieldTable) {
            instructions.push_back(field->Instruction);
            types.push_back(field->Type);
        }
        EXPECT_EQ(instructions.size(), c.instructions.size());
        if (!c.types.empty()) EXPECT_EQ(types, c.types);
        for (size_t i = 0; i < std::min(instructions.size(), c.instructions.size()); ++i)
            EXPECT_NE(instructions[i].find(c.instructions[i].substr(0, 4)), std::string::npos) << instructions[i];
    }
}

// A picture record: the PICF header (68 bytes) and its data.
std::string Picf(uint16_t mm, int16_t goalX, int16_t goalY, uint16_t mx, uint16_t my, uint16_t brcl,
                 const std::string& data) {
    std::string r(68, '\0');
    Put32(r, 0, uint32_t(68 + data.size()));
    Put16(r, 4, 68);
    Put16(r, 6, mm);
    Put16(r, 8, 2540);
    Put16(r, 10, 1270);
    Put16(r, 28, uint16_t(goalX));
    Put16(r, 30, uint16_t(goalY));
    Put16(r, 32, mx);
    Put16(r, 34, my);
    Put16(r, 44, brcl);
    return r + data;
}
std::string ArtRecord(uint16_t type, uint16_t instance, const std::string& data) {
    std::string r(8, '\0');
    Put16(r, 0, uint16_t(instance << 4));
    Put16(r, 2, type);
    Put32(r, 4, uint32_t(data.size()));
    return r + data;
}
// A PNG file of one pixel.
std::string OnePixelPng() {
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(png), sizeof(png));
}

TEST(WordReader, PicturesInLineWithTheText) {
    testing_support::EnsureManagers();
    // Shape properties clearing the aspect-ratio lock, then a blip store
    // entry holding a PNG blip.
    const std::string unlocked = ArtRecord(0xF004, 0xF, ArtRecord(0xF00B, 1, std::string("\x7F\x00\x00\x00\x00\x00", 6)));
    const std::string pngBlip = ArtRecord(0xF01E, 0x6E0, std::string(17, '\x01') + OnePixelPng());
    const std::string bse = ArtRecord(0xF007, 6, std::string(36, '\0') + pngBlip);
    const std::string special = std::string("\x55\x08\x01", 3) + std::string("\x03\x6A\x00\x00\x00\x00", 6);
    std::string hugeLength = Picf(8, 100, 100, 1000, 1000, 0, "");
    Put32(hugeLength, 0, 0xFFFFFFFF);
    struct TCase {
        const char* name;
        std::string data;
        std::string sprms;
        bool ok;
        const char* text;
        int kind;                  // -1: no picture
        int32_t width, scaleX, lock, fitted;
        std::string pieceGroup = "";   // the piece's sprms
    };
    const std::string pieceScale("\x01\xCE\x04\xF4\x01\x00\x00", 7);   // across 50 %, down as it was
    const TCase cases[] = {
        {"the piece's scale replaces the record's", Picf(8, 2000, 1000, 1000, 1000, 0, "METAFILEBITS"), special, true,
         "a<10>b|", TDocObjectImage::ikMetafile, 2000, 50, 1, 0, pieceScale},
        {"PNG blip", Picf(100, 1440, 720, 1000, 1000, 0, unlocked + bse), special, true, "a<10>b|",
         TDocObjectImage::ikBitmap, 1440, 100, 0, 0},
        {"Windows metafile at half size, fitted", Picf(8, 2000, 1000, 500, 500, 1, "METAFILEBITS"), special, true,
         "a<10>b|", TDocObjectImage::ikMetafile, 2000, 50, 1, 1},
        {"scale past the model's folded into the size", Picf(100, 120, 60, 12000, 12000, 0, bse), special, true,
         "a<10>b|", TDocObjectImage::ikBitmap, 1440, 100, 1, 0},
        {"mapping mode 99: no picture", Picf(99, 100, 100, 1000, 1000, 0, "x"), special, true, "ab|", -1, 0, 0, 0, 0},
        {"an object: no picture", Picf(8, 100, 100, 1000, 1000, 0, "x"), special + "\x0A\x08\x01", true, "ab|", -1,
         0, 0, 0, 0},
        {"not special: dropped", Picf(8, 100, 100, 1000, 1000, 0, "x"), "", true, "ab|", -1, 0, 0, 0, 0},
        {"blip past its entry", Picf(100, 100, 100, 1000, 1000, 0, bse.substr(0, bse.size() - 5)), special, true,
         "ab|", -1, 0, 0, 0, 0},
        {"record length past the data stream", hugeLength, special, false, "", -1, 0, 0, 0, 0},
        {"no data stream", "", special, false, "", -1, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"a\x01" u"b\r");
        f.chpRuns = {{0, 2, ""}, {2, 4, c.sprms}, {4, 8, ""}};
        f.dataStream = c.data;
        if (!c.pieceGroup.empty())
            f.damage = [&](std::string&, std::string& clx) {
                Put16(clx, clx.size() - 2, 0x0001);   // the piece takes group 0
                std::string g = "\x01" + std::string(2, '\0') + c.pieceGroup;
                Put16(g, 1, uint16_t(c.pieceGroup.size()));
                clx = g + clx;
            };
        const std::string bytes = f.Build();
        const TReadResult r = ReadFile(bytes);
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_EQ(r.messages[0], kReadError);
            continue;
        }
        EXPECT_EQ(r.text, c.text);
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        ASSERT_EQ(doc.Objects.size(), c.kind < 0 ? 0u : 1u);
        if (c.kind < 0) continue;
        const TDocObject& o = *doc.Objects[0];
        EXPECT_EQ(o.Image->Kind, c.kind);
        EXPECT_EQ(o.Width, c.width);
        EXPECT_EQ(o.ScaleX, c.scaleX);
        if (!c.pieceGroup.empty()) EXPECT_EQ(o.ScaleY, 100);
        EXPECT_EQ(o.LockAspectRatio, c.lock);
        EXPECT_EQ(o.Fitted, c.fitted);
    }
}

TEST(WordReader, FloatingPicturesStandAtTheirAnchor) {
    testing_support::EnsureManagers();
    const std::string pngBlip = ArtRecord(0xF01E, 0x6E0, std::string(17, '\x01') + OnePixelPng());
    auto bse = [&](uint32_t delay) {
        std::string e(36, '\0');
        Put32(e, 20, uint32_t(pngBlip.size()));
        Put32(e, 28, delay);
        return ArtRecord(0xF007, 6, e + pngBlip);
    };
    auto group = [&](uint32_t shape, uint32_t pib, uint32_t delay) {
        std::string fsp(8, '\0');
        Put32(fsp, 0, shape);
        std::string opt(6, '\0');
        Put16(opt, 0, 0x4104);
        Put32(opt, 2, pib);
        return std::string(2, '\0') +   // bytes before the records are passed over
               ArtRecord(0xF000, 0xF, ArtRecord(0xF001, 0xF, bse(delay))) +
               ArtRecord(0xF002, 0xF, ArtRecord(0xF003, 0xF, ArtRecord(0xF004, 0xF, ArtRecord(0xF00A, 0, fsp) +
                                                                                     ArtRecord(0xF00B, 1, opt))));
    };
    auto anchor = [](uint32_t cp, uint32_t shape) {
        std::string a(26, '\0');
        Put32(a, 0, shape);
        Put32(a, 12, 2880);
        Put32(a, 16, 1440);
        return Plc({cp, cp + 1}, {a});
    };
    struct TCase {
        const char* name;
        std::string anchors, dgg;
        bool ok;
        size_t pictures;
    };
    const TCase cases[] = {
        {"shape found by its id", anchor(1, 1026), group(1026, 1, 0), true, 1},
        {"shape found by its id less 1024", anchor(1, 1026), group(2, 1, 0), true, 1},
        {"no anchor at the character", anchor(0, 1026), group(1026, 1, 0), true, 0},
        {"blip number past the store", anchor(1, 1026), group(1026, 5, 0), true, 0},
        {"blip past the document stream", anchor(1, 1026), group(1026, 1, 0x7FFFFFF0), false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"a\x08" u"b\r");
        f.chpRuns = {{0, 2, ""}, {2, 4, std::string("\x55\x08\x01", 3)}, {4, 8, ""}};
        f.tables = {{0x1DA, c.anchors}, {0x22A, c.dgg}};
        const std::string bytes = f.Build();
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ASSERT_EQ(ReadWordDoc(doc, input), c.ok);
        if (!c.ok) continue;
        ASSERT_EQ(doc.Objects.size(), c.pictures);
        EXPECT_EQ(MainText(doc), c.pictures ? "a<10>b|" : "ab|");
        if (!c.pictures) continue;
        EXPECT_EQ(doc.Objects[0]->Width, 2880);
        EXPECT_EQ(doc.Objects[0]->Height, 1440);
        EXPECT_EQ(doc.Objects[0]->ScaleX, 100);
    }
}

// A picture as another word processor writes it (from libreoffice-picture.rtf).
TEST(WordReader, PictureFromAnotherProgram) {
    testing_support::EnsureManagers();
    const std::string bytes = testing_support::ReadFileBytes(testing_support::FixturePath("doc/libreoffice-picture.doc"));
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, bytes, dfmtDoc));
    ASSERT_EQ(doc.Objects.size(), 1u);
    const TDocObject& o = *doc.Objects[0];
    EXPECT_EQ(int64_t(o.Width) * o.ScaleX / 100, 1440);
    EXPECT_EQ(int64_t(o.Height) * o.ScaleY / 100, 720);
    EXPECT_EQ(Plain(*doc.Par(0)), std::string("Before ") + char(scPicture) + " after." + char(scParagraphEnd));
}

// The same stories in a Word 6/95 file: the header table holds only the
// stories there are (a header and a footer, as the section says), the
// bookmark names are bytes, and a field stands in the footnote.
TEST(WordReader, Word6NotesHeadersBookmarksAndFields) {
    testing_support::EnsureManagers();
    TWordFile f = OnePiece(std::u16string(u"See\x02 and*.\rNext\r") + u"\x02 \x13PAGE\x14" u"1\x15\r\r" +
                               u"Head\r\rFoot\r\r\r" + u"* End\r\r",
                           true);
    f.word97 = false;
    f.ccpFtn = 12;
    f.ccpHdd = 13;
    f.ccpEdn = 7;
    f.sections = {{17, std::string{char(153), char(0x0A)}}};
    f.tables = {
        {0x68, Plc({3, 4}, {U16(1)})},
        {0x70, Plc({0, 11, 12})},
        {0x1D2, Plc({8, 9}, {U16(0)})},
        {0x1DA, Plc({0, 6, 7})},
        {0xB0, Plc({0, 6, 12, 12})},
        {0x100, std::string("\x0C\x00\x05" "first\x03" "two", 12)},
        {0x108, Plc({0, 12, 16}, {U16(0) + U16(0), U16(1) + U16(0)})},
        {0x110, Plc({11, 14, 16})},
    };
    const std::string bytes = f.Build();
    TDoc doc(true);
    TReaderInput input;
    input.Bytes = bytes;
    ASSERT_TRUE(ReadWordDoc(doc, input));
    EXPECT_EQ(StoryText(doc, stMain), "{bSee{r<17>} and{r*}.}|N{bex}t|");
    EXPECT_EQ(StoryText(doc, stFootnotes), "{n<17> {f1}}");
    EXPECT_EQ(StoryText(doc, stEndnotes), "{n* End}");
    EXPECT_EQ(StoryText(doc, stHeadersFooters), "{hHead}|{hFoot}");
    const TSection& s = *doc.Sections[0];
    EXPECT_NE(s.HeaderFooter[hfHeader], nullptr);
    EXPECT_NE(s.HeaderFooter[hfFooter], nullptr);
    EXPECT_EQ(s.HeaderFooter[hfFirstHeader], nullptr);
    std::vector<std::string> names;
    for (const TField* b : doc.Bookmarks) names.push_back(b->Instruction);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "two"}));
}

TEST(WordReader, DeletedTextAndSymbols) {
    testing_support::EnsureManagers();
    const std::string symbol = std::string("\x55\x08\x01\x09\x6A\x00\x00\xE8\xF0", 9);   // font 0, 0xF0E8
    const std::string deleted = std::string("\x00\x08\x01", 3);
    struct TCase {
        const char* name;
        std::u16string text;
        std::vector<TWordFile::TRun> runs;
        std::vector<std::pair<uint32_t, std::string>> sections;
        const char* marked;
        bool symbol;   // one SYMBOL field
    };
    const TCase cases[] = {
        {"deleted run left out", u"gone kept\r", {{0, 10, deleted}, {10, 20, ""}}, {}, "kept|", false},
        {"a deleted section break survives", u"a\x0C" u"b\r", {{0, 2, ""}, {2, 4, deleted}, {4, 8, ""}},
         {{2, ""}, {5, ""}}, "a<3>|b|", false},
        {"symbol of a symbol font", u"x(y\r", {{0, 2, ""}, {2, 4, symbol}, {4, 8, ""}}, {}, "x{f}y|", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(c.text);
        f.chpRuns = c.runs;
        f.sections = c.sections;
        f.fontTable = FontTable(true, {FontEntry(true, "Wingdings", 2)});
        const std::string bytes = f.Build();
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_EQ(StoryText(doc, stMain), c.marked);
        ASSERT_EQ(doc.FieldTable.size(), c.symbol ? 1u : 0u);
        if (!c.symbol) continue;
        EXPECT_EQ(doc.FieldTable[0]->Type, FieldTypeSymbol);
        int32_t code = 0;
        std::string face;
        ParseSymbolField(doc.FieldTable[0]->Instruction, code, face);
        EXPECT_EQ(code, 0xF0E8);
        EXPECT_EQ(face, "Wingdings");
        EXPECT_EQ(rtf_test::FormatAt(*doc.Par(0), 0)[caFont], rtf_test::FormatAt(*doc.Par(0), 2)[caFont]);
    }
}

TEST(WordReader, HeaderTableSixStoriesASection) {
    struct TCase {
        const char* name;
        std::vector<uint32_t> cps;
        bool word97;
        uint8_t separators;
        std::vector<uint8_t> sections;
        std::vector<uint32_t> expected;
    };
    const TCase cases[] = {
        {"Word 97: the separators go", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true, 0, {0},
         {6, 7, 8, 9, 10, 11, 12}},
        // A footnote separator, then a header (bit 1) and a first footer (bit 5).
        {"Word 6: missing stories put in empty", {0, 4, 9, 15}, false, 0x01, {0x22},
         {4, 4, 9, 9, 9, 9, 15}},
        {"Word 6: two sections, the second without stories", {0, 5, 9}, false, 0, {0x02, 0x00, 0x08},
         {0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9, 9}},
        {"fewer positions than separators", {0, 3}, true, 0, {}, {}},
        {"no table", {}, false, 0xFF, {0xFF}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(word::NormalizeHeaderTable(c.cps, c.word97, c.separators, c.sections), c.expected);
    }
}

TEST(WordReader, DamagedStoryTablesKeepTheText) {
    testing_support::EnsureManagers();
    struct TCase {
        const char* name;
        std::function<void(TWordFile&)> damage;
        bool ok;
    };
    const TCase cases[] = {
        {"note text table missing", [](TWordFile& f) { f.tables.erase(f.tables.begin() + 1); }, true},
        {"note texts going backwards", [](TWordFile& f) { f.tables[1].second = Plc({7, 0, 8}); }, true},
        {"header table past the story", [](TWordFile& f) { f.tables[4].second = Plc({0, 0, 0, 0, 0, 0, 0, 900, 0xFFFFFFF0}); }, true},
        {"bookmark end index past the ends", [](TWordFile& f) { f.tables[6].second = Plc({0, 16}, {U16(0x7FFF) + U16(0)}); }, true},
        {"bookmark names past their table", [](TWordFile& f) { f.tables[5].second = std::string("\xFF\xFF\x03\x00\x00\x00\x40\x00", 8); }, true},
        {"story lengths past 32 bits", [](TWordFile& f) { f.ccpEdn = 0xFFFFFFF0; }, true},
    };
    // A deleted footnote reference: neither it nor its note is read; the endnote stays.
    {
        TWordFile f = StoriesFile();
        f.chpRuns = {{0, 6, ""}, {6, 8, std::string("\x00\x08\x01", 3)}, {8, 88, ""}};
        const std::string bytes = f.Build();
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_EQ(StoryText(doc, stMain), "{b{bS}ee and{r*}.}|Next|");
        EXPECT_EQ(doc.StoryParCount[stFootnotes], 0);
        EXPECT_EQ(StoryText(doc, stEndnotes), "{n* End}");
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = StoriesFile();
        c.damage(f);
        const TReadResult r = ReadFile(f.Build());
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) EXPECT_EQ(r.text.substr(0, 3), "See");
    }
}

// A list level record: start, number format, justification, what follows
// the number, its paragraph and character sprms and its number text.
std::string Lvl(uint32_t startAt, uint8_t nfc, const std::string& papx, const std::string& chpx,
                const std::u16string& text) {
    std::string l(28, '\0');
    Put32(l, 0, startAt);
    l[4] = char(nfc);
    l[24] = char(chpx.size());
    l[25] = char(papx.size());
    l += papx + chpx + U16(uint16_t(text.size()));
    for (char16_t c : text) l += U16(c);
    return l;
}

std::string Lstf(uint32_t lsid, bool simple) {
    std::string l(28, '\0');
    Put32(l, 0, lsid);
    l[26] = simple ? 1 : 0;
    return l;
}

// List overrides: each its list id and its level overrides (bytes).
std::string Lfos(const std::vector<std::pair<uint32_t, std::vector<std::string>>>& lfos) {
    std::string s(4, '\0');
    Put32(s, 0, uint32_t(lfos.size()));
    for (const auto& [lsid, levels] : lfos) {
        std::string r(16, '\0');
        Put32(r, 0, lsid);
        r[12] = char(levels.size());
        s += r;
    }
    for (const auto& [lsid, levels] : lfos) {
        s += std::string(4, '\xFF');
        for (const std::string& l : levels) s += l;
    }
    return s;
}

std::string LfoLvl(uint32_t startAt, uint8_t flags) {
    std::string l(8, '\0');
    Put32(l, 0, startAt);
    l[4] = char(flags);
    return l;
}

TEST(WordReader, ListsFromDefinitionsAndOverrides) {
    testing_support::EnsureManagers();
    const std::string indents = std::string("\x0F\x84\xD0\x02", 4) + "\x11\x84\x98\xFE";   // left 720, first -360
    std::string nine;
    for (int l = 0; l < 9; ++l) nine += Lvl(1, l == 2 ? 23 : 4, "", "", l == 2 ? u"\xF0B7" : u"\x01)");
    const std::u16string dot(u"\x00.", 2);
    const std::string definitions = std::string("\x02\x00", 2) + Lstf(100, true) + Lstf(200, false) +
                                    Lvl(3, 0, indents, "\x35\x08\x01", dot) + nine;
    const std::string overrides = Lfos({
        {100, {}},                                  // list 1
        {100, {}},                                  // joins list 1
        {100, {LfoLvl(7, 0x10)}},                   // restarts at 7: a list of its own
        {999, {LfoLvl(2, 0x10)}},                   // no such definition
        {200, {LfoLvl(0, 0x21) + Lvl(5, 2, "", "", u"(\x01)")}},   // level 1 replaced
    });
    struct TCase {
        const char* name;
        uint16_t ilfo;
        uint8_t ilvl;
        int32_t startAt;       // of the paragraph's list level
        std::u16string text;
        int32_t leftIndent;
    };
    const TCase cases[] = {
        {"first override", 1, 0, 3, dot, 720},
        {"override joining the first", 2, 0, 3, dot, 720},
        {"override restarting", 3, 0, 7, dot, 720},
        {"nine-level list, its bullet from the symbol font", 5, 2, 1, u"\xB7", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"Item\r");
        f.hasPapx = true;
        f.papSprms = std::string("\x0A\x26", 2) + char(c.ilvl) + std::string("\x0B\x46", 2) + U16(c.ilfo);
        f.tables = {{0x2E2, definitions}, {0x2EA, overrides}};
        TDoc doc(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_TRUE(input.ListTableRead);
        ASSERT_EQ(doc.Lists.size(), 3u);
        EXPECT_EQ(doc.Lists[0]->OverrideNumbers, (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(doc.Lists[1]->OverrideNumbers, (std::vector<int32_t>{2}));
        EXPECT_EQ(doc.Lists[2]->ListId, 200);
        EXPECT_EQ(doc.Lists[2]->Levels[1].LevelText, u"(\x01)");
        EXPECT_EQ(doc.Lists[2]->Levels[1].StartAt, 5);
        EXPECT_EQ(doc.Lists[2]->Levels[2].LevelText, u"\xB7");
        EXPECT_EQ(doc.Lists[0]->Levels[0].CharFormat[caBold], 1);
        const TPar& par = *doc.Par(0);
        const TAutoList* list = nullptr;
        for (const auto& l : doc.Lists)
            if (l->Handle == par.Format[paList]) list = l.get();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Levels[c.ilvl].StartAt, c.startAt);
        EXPECT_EQ(list->Levels[c.ilvl].LevelText, c.text);
        EXPECT_EQ(par.Format[paLeftIndent] == NotSet ? 0 : par.Format[paLeftIndent], c.leftIndent);
    }
    // A paragraph style that numbers its paragraphs: they take its list and the level's indent.
    {
        TWordFile f = OnePiece(u"Item\r");
        f.hasPapx = true;
        f.papStyle = 1;
        f.styleSheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", "", ""}),
                                   StdBytes({4094, 1, 0, 1, u"Numbered", std::string("\x0B\x46\x01\x00", 4), ""})});
        f.tables = {{0x2E2, definitions}, {0x2EA, overrides}};
        TDoc doc(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        const TPar& par = *doc.Par(0);
        EXPECT_EQ(par.Format[paStyle], 1);
        EXPECT_EQ(par.Format[paList], doc.Lists[0]->Handle);
        EXPECT_EQ(par.Format[paLeftIndent], 720);
    }
    // Damaged tables: the text stays, with the lists that fit.
    for (const auto& [name, lst, lfo] : std::vector<std::tuple<const char*, std::string, std::string>>{
             {"definitions past their block", std::string("\xFF\x00", 2) + Lstf(100, true), overrides},
             {"a level past its block", definitions.substr(0, 70), overrides},
             {"override count past the block", definitions, std::string("\xFF\xFF\xFF\x0F", 4)},
             {"level override past the block", definitions, overrides.substr(0, overrides.size() - 3)}}) {
        SCOPED_TRACE(name);
        TWordFile f = OnePiece(u"Item\r");
        f.hasPapx = true;
        f.papSprms = std::string("\x0B\x46\x05\x00", 4);
        f.tables = {{0x2E2, lst}, {0x2EA, lfo}};
        const TReadResult r = ReadFile(f.Build());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, "Item|");
    }
}

// Tab changes: deletions at positions (with tolerances in the second
// form), then additions as (position, descriptor) pairs.
std::string TabsPapx(const std::vector<int16_t>& dels, const std::vector<std::pair<int16_t, uint8_t>>& adds) {
    std::string o = {char(dels.size())};
    for (int16_t d : dels) o += U16(uint16_t(d));
    o += char(adds.size());
    for (const auto& a : adds) o += U16(uint16_t(a.first));
    for (const auto& a : adds) o += char(a.second);
    return std::string("\x0D\xC6", 2) + char(o.size()) + o;
}
std::string TabsWithTolerances(const std::vector<std::pair<int16_t, int16_t>>& dels,
                               const std::vector<std::pair<int16_t, uint8_t>>& adds) {
    std::string o = {char(dels.size())};
    for (const auto& d : dels) o += U16(uint16_t(d.first));
    for (const auto& d : dels) o += U16(uint16_t(d.second));
    o += char(adds.size());
    for (const auto& a : adds) o += U16(uint16_t(a.first));
    for (const auto& a : adds) o += char(a.second);
    return std::string("\x15\xC6", 2) + char(o.size()) + o;
}

// "position:type:leader" of each stop of a paragraph, in order.
std::string TabsOf(const TPar& par) {
    const TTabTable* t = TabManager->Table(par.Format[paTabTable]);
    std::string out;
    for (int i = 0; t && i < t->Count(); ++i) {
        const TTabStopInfo s = UnpackTabStop((*t)[i]);
        out += (out.empty() ? "" : " ") + std::to_string(s.Position) + ":" + std::to_string(s.Type) + ":" +
               std::to_string(s.Leader);
    }
    return out;
}

TEST(WordReader, TabStopsOfParagraphsStylesAndListLevels) {
    testing_support::EnsureManagers();
    const std::string styleTabs = TabsPapx({}, {{2880, 0x02}});   // the style: a right stop at 2 inches
    struct TCase {
        const char* name;
        std::string sprms;
        std::string tabs;
    };
    const TCase cases[] = {
        {"added, the style's kept", TabsPapx({}, {{720, 0x00}, {1440, 0x0A}}), "720:0:0 1440:2:1 2880:2:0"},
        {"list tab adds nothing, kind 5 is left, leader 5 is a line", TabsPapx({}, {{720, 0x06}, {1440, 0x2D}}),
         "1440:0:3 2880:2:0"},
        {"the style's stop deleted", TabsPapx({2880}, {{720, 0x01}}), "720:1:0"},
        {"an addition replaces the stop at its place", TabsPapx({}, {{2880, 0x13}}), "2880:3:2"},
        {"the style's stop deleted from 25 twips off", TabsPapx({2856}, {}), ""},
        {"a deletion 26 twips off keeps the stop", TabsPapx({2854}, {}), "2880:2:0"},
        {"a tolerance under 25 deletes within 25", TabsPapx({}, {{1445, 0}, {1460, 0}, {1480, 0}}) +
                                                        TabsWithTolerances({{1440, 10}}, {}),
         "1480:0:0 2880:2:0"},
        {"deleted within a wider tolerance", TabsPapx({}, {{1445, 0}, {1480, 0}, {1500, 0}}) +
                                                 TabsWithTolerances({{1440, 50}}, {}),
         "1500:0:0 2880:2:0"},
        {"counts past the operand change nothing", std::string("\x0D\xC6\x02\x05\x00", 5), "2880:2:0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"Tabs\r");
        f.hasPapx = true;
        f.papSprms = c.sprms;
        f.styleSheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", styleTabs, ""})});
        TDoc doc(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_EQ(TabsOf(*doc.Par(0)), c.tabs);
    }
    // A list level's stops join the paragraph's own, whichever comes first.
    const std::string definitions = std::string("\x01\x00", 2) + Lstf(100, true) +
                                    Lvl(1, 0, TabsPapx({}, {{360, 0x00}}), "", u"\x00.");
    for (const auto& [name, sprms] : std::vector<std::pair<const char*, std::string>>{
             {"list first", std::string("\x0B\x46\x01\x00", 4) + TabsPapx({}, {{2000, 0x00}})},
             {"own stops first", TabsPapx({}, {{2000, 0x00}}) + std::string("\x0B\x46\x01\x00", 4)}}) {
        SCOPED_TRACE(name);
        TWordFile f = OnePiece(u"Item\r");
        f.hasPapx = true;
        f.papSprms = sprms;
        f.tables = {{0x2E2, definitions}, {0x2EA, Lfos({{100, {}}})}};
        TDoc doc(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        ASSERT_EQ(doc.Lists.size(), 1u);
        EXPECT_EQ(doc.Par(0)->Format[paList], doc.Lists[0]->Handle);
        EXPECT_EQ(TabsOf(*doc.Par(0)), "360:0:0 2000:0:0");
    }
    // A style based on another changes its stops from the based-on style's.
    {
        TWordFile f = OnePiece(u"Tabs\r");
        f.hasPapx = true;
        f.papStyle = 1;
        f.styleSheet = StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", styleTabs, ""}),
                                   StdBytes({4094, 1, 0, 1, u"Wide", TabsPapx({}, {{4320, 0x00}}), ""})});
        TDoc doc(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_EQ(TabsOf(*doc.Par(0)), "2880:2:0 4320:0:0");
    }
}

TEST(WordReader, Word6ParagraphNumbering) {
    testing_support::EnsureManagers();
    TDoc doc(true);
    const word::TParListHooks hooks{nullptr, [&](std::string_view anld, TParFormat& t) {
                                        word::ApplyParagraphNumbering(doc, anld, t, {});
                                    }};
    // A numbered level "(1)" in bold from 4; a bullet; numbering level 12 turns the record off.
    std::string numbered(52, '\0');
    numbered[0] = 0;
    numbered[1] = 1;
    numbered[2] = 1;
    numbered[3] = 0x10;
    numbered[4] = 0x08;
    numbered[10] = 4;
    numbered[20] = '(';
    numbered[21] = ')';
    std::string bullet(52, '\0');
    bullet[0] = 23;
    bullet[1] = 1;
    bullet[20] = char(0xB7);
    auto sprm = [](uint8_t level, const std::string& anld) {
        return std::string{char(13), char(level), char(12), char(anld.size())} + anld;
    };
    struct TCase {
        const char* name;
        std::string grpprl;
        size_t lists;
        std::u16string text;
        int32_t startAt, bold;
    };
    const TCase cases[] = {
        {"numbered", sprm(10, numbered), 1, std::u16string(u"(\x00)", 3), 4, 1},
        {"bullet", sprm(1, bullet), 1, u"\xB7", 0, NotSet},
        {"level 12 turns it off", sprm(12, numbered), 0, u"", 0, NotSet},
        {"record shorter than its fields", std::string{char(12), char(3), 'a', 'b', 'c'}, 0, u"", 0, NotSet},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Lists.clear();
        TParFormat f;
        for (int a = 0; a < ParAttributeCount; ++a) f[a] = NotSet;
        word::ApplyParSprms(c.grpprl, false, f, nullptr, false, &hooks);
        ASSERT_EQ(doc.Lists.size(), c.lists);
        if (!c.lists) continue;
        EXPECT_EQ(f[paList], doc.Lists[0]->Handle);
        EXPECT_EQ(doc.Lists[0]->Levels[0].LevelText, c.text);
        EXPECT_EQ(doc.Lists[0]->Levels[0].StartAt, c.startAt);
        EXPECT_EQ(doc.Lists[0]->Levels[0].CharFormat[caBold], c.bold);
    }
    // A paragraph style with a numbering record numbers its paragraphs
    // through one list of its own.
    {
        std::string styleSprms = std::string{char(13), char(10), char(12), char(numbered.size())} + numbered;
        TWordFile f = OnePiece(u"One\rTwo\r", true);
        f.word97 = false;
        f.flags = 0;
        f.tables = {{0x60, StyleSheet({StdBytes({0, 1, 4095, 0, u"Normal", styleSprms, "", false})})}};
        TDoc read(true);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(read, input));
        ASSERT_EQ(read.Lists.size(), 1u);
        EXPECT_EQ(read.Lists[0]->Levels[0].LevelText, std::u16string(u"(\x00)", 3));
        for (int p = 0; p < 2; ++p) EXPECT_EQ(read.Par(p)->Format[paList], read.Lists[0]->Handle) << p;
    }
}

TEST(WordReader, DocumentSettingsRecord) {
    testing_support::EnsureManagers();
    struct TCase {
        const char* name;
        std::function<void(std::string&)> set;
        std::function<void(const TDoc&)> check;
    };
    const TCase cases[] = {
        {"facing pages, mirror margins, hyphenation",
         [](std::string& d) { d[0] = 1; d[6] = 0x20; d[5] = 0x18; Put16(d, 14, 200); Put16(d, 16, 3); },
         [](const TDoc& doc) {
             EXPECT_EQ(doc.Sections[0]->PageParams.DifferentOddEven, 1);
             EXPECT_EQ(doc.Sections[0]->PageParams.MirrorMargins, 1);
             EXPECT_EQ(doc.AutoHyphenate, 1);
             EXPECT_EQ(doc.HyphenateCaps, 1);
             EXPECT_EQ(doc.HyphenationZone, 200);
             EXPECT_EQ(doc.ConsecutiveHyphenLimit, 3);
         }},
        {"tab width 0 keeps the default; one given is taken",
         [](std::string& d) { Put16(d, 10, 0); },
         [](const TDoc& doc) { EXPECT_EQ(doc.DefaultTabWidth, 720); }},
        {"tab width", [](std::string& d) { Put16(d, 10, 567); }, [](const TDoc& doc) { EXPECT_EQ(doc.DefaultTabWidth, 567); }},
        {"zoom out of range, page width",
         [](std::string& d) { Put16(d, 82, uint16_t(5 << 3 | 2 << 12)); },
         [](const TDoc& doc) {
             EXPECT_EQ(doc.Zoom, 100);
             EXPECT_EQ(doc.ZoomMode, zmPageWidth);
         }},
        {"zoom 150 on the whole page",
         [](std::string& d) { Put16(d, 82, uint16_t(150 << 3 | 1 << 12)); },
         [](const TDoc& doc) {
             EXPECT_EQ(doc.Zoom, 150);
             EXPECT_EQ(doc.ZoomMode, zmWholePage);
         }},
        {"notes: a start number 0 taken as 1, formats, restart, position",
         [](std::string& d) {
             d[0] = 0x40;                    // footnotes beneath the text
             Put16(d, 2, uint16_t(0 << 2 | 1));
             Put16(d, 52, uint16_t(5 << 2 | 2));
             Put16(d, 54, 3);
             Put16(d, 492, 2);
             Put16(d, 494, 9);
         },
         [](const TDoc& doc) {
             const TSection& s = *doc.Sections[0];
             EXPECT_EQ(s.FootnoteOptions.Position, 2);
             EXPECT_EQ(s.FootnoteOptions.StartAt, 1);
             EXPECT_EQ(s.FootnoteOptions.Restart, 1);
             EXPECT_EQ(s.FootnoteOptions.NumberFormat, 2);
             EXPECT_EQ(s.EndnoteOptions.StartAt, 5);
             EXPECT_EQ(s.EndnoteOptions.Restart, 2);
             EXPECT_EQ(s.EndnoteOptions.Position, 3);
             EXPECT_EQ(doc.Sections[1]->FootnoteOptions.NumberFormat, 2);   // the next section starts from them
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"a\x0C" u"b\r");
        f.sections = {{2, ""}, {5, ""}};
        std::string dop(500, '\0');
        c.set(dop);
        f.tables = {{0x192, dop}};
        const std::string bytes = f.Build();
        TDoc doc(true);
        TReaderInput input;
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        ASSERT_EQ(doc.Sections.size(), 2u);
        c.check(doc);
    }
}

TEST(WordReader, DocumentProperties) {
    testing_support::EnsureManagers();
    struct TCase {
        const char* name;
        int codePage;           // 0: no summary stream
        std::u16string title, author;
    };
    const TCase cases[] = {
        {"associated strings alone", 0, u"Assoc title", u"Assoc author"},
        {"summary in code page 1252 wins", 1252, u"Summary title", u"Summary author"},
        {"summary in UTF-8 wins", 65001, u"Summary title", u"Summary author"},
        {"summary in code page 932 is not taken", 932, u"Assoc title", u"Assoc author"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWordFile f = OnePiece(u"text\r");
        f.assoc = WideTable({u"", u"", u"Assoc title", u"", u"", u"", u"Assoc author"});
        if (c.codePage) {
            platform::TSummaryInfo si;
            si.codePage = c.codePage;
            si.title = "Summary title";
            si.author = "Summary author";
            std::string bytes;
            ASSERT_TRUE(platform::BuildSummaryInfo(si, bytes));
            f.moreStreams.push_back({platform::kSummaryInformationName, bytes});
        }
        TDoc doc(true);
        const TReadResult r = ReadFile(f.Build());
        ASSERT_TRUE(r.ok);
        TReaderInput input;
        const std::string bytes = f.Build();
        input.Bytes = bytes;
        ASSERT_TRUE(ReadWordDoc(doc, input));
        EXPECT_EQ(doc.DocProps.Title, c.title);
        EXPECT_EQ(doc.DocProps.Author, c.author);
    }
}
