// The Write reader on small files made here: a header page, the text, the
// character and paragraph property pages and a font table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/read/wri/WriReader.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/TabStops.h"
#include "support/TestSupport.h"

using rtf_test::Plain;

namespace {

// Low byte first. It overwrites in place and never grows the string, so both bytes must already
// exist.
void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// One run: the file offset past it and its property bytes (none: the
// default properties, bfprop 0xFFFF). `cch` overrides the count byte.
struct TRun {
    uint32_t lim;
    std::string props;
    bool defaults = false;
    // A negative value means the real size of props. Setting it makes the page claim more bytes
    // than were stored.
    int cch = -1;
};

// Describes a file by its parts; Build turns them into bytes without changing them. A test can
// therefore copy Sample, alter one field and build a file that differs in that respect.
struct TWriFile {
    std::string text;
    std::vector<TRun> chars, pars;  // fcLim relative to the text start when below 128
    std::vector<std::string> fonts;
    bool fontsContinueOnNextPage = false;
    bool noFontTable = false;

    // Each 128-byte page holds 6-byte entries growing up from byte 4 and property bytes growing
    // down from byte 127, which itself holds the run count. When the two would meet, the remaining
    // runs go to a further page.
    static std::string Pages(const std::vector<TRun>& runs) {
        std::string out;
        size_t i = 0;
        // The second condition gives one page, with a count of 0, even when there are no runs.
        while (i < runs.size() || out.empty()) {
            std::string page(128, '\0');
            size_t n = 0, propEnd = 127;
            while (i < runs.size()) {
                const TRun& r = runs[i];
                // A run with default properties costs only its entry; the others also need their
                // property bytes and a count byte.
                const size_t need = r.defaults ? 0 : r.props.size() + 1;
                // Counts the entry about to be added. After a 78-byte paragraph run propEnd is 127
                // - 79 = 48; a second such run needs 4 + 12 + 79 = 95 and moves to the next page,
                // while a default run needs 16 and stays.
                if (4 + 6 * (n + 1) + need > propEnd) break;
                uint16_t bfprop = 0xFFFF;
                if (!r.defaults) {
                    propEnd -= need;
                    page[propEnd] = char(r.cch >= 0 ? r.cch : int(r.props.size()));
                    page.replace(propEnd + 1, r.props.size(), r.props);
                    // The stored offset counts from byte 4, where the entries begin. Six property
                    // bytes and their count start at 120 on an empty page, so 116 is stored.
                    bfprop = uint16_t(propEnd - 4);
                }
                Put32(page, 4 + 6 * n, r.lim);
                Put16(page, 4 + 6 * n + 4, bfprop);
                ++n;
                ++i;
            }
            page[127] = char(n);
            out += page;
            // Ends the loop when there are no runs, and also when a run is too big even for an
            // empty page, which would otherwise be tried again for ever.
            if (n == 0) break;
        }
        return out;
    }

    // Writes the header page last, because its offsets and page numbers are known only once the
    // rest is in place. Each part is padded to 128 bytes, so dividing the size by 128 gives the
    // number of the next page.
    std::string Build() const {
        std::string f(128, '\0');
        f += text;
        // Taken before the padding, so that the zeros filling up the last text page do not count
        // as text.
        const uint32_t fcMac = uint32_t(f.size());
        f.resize((f.size() + 127) / 128 * 128, '\0');
        f += Pages(chars);
        const size_t pnPara = f.size() / 128;
        f += Pages(pars);
        const size_t pnFfntb = f.size() / 128;
        if (!noFontTable) {
            std::string table(2, '\0');
            Put16(table, 0, uint16_t(fonts.size()));
            for (size_t k = 0; k < fonts.size(); ++k) {
                // After the first font the mark 0xFFFF stands where a record length would, and the
                // next record begins on the following page. The table itself starts on a page
                // boundary, so rounding its own size finds that place.
                if (fontsContinueOnNextPage && k == 1) {
                    table += std::string("\xFF\xFF", 2);
                    table.resize((table.size() + 127) / 128 * 128, '\0');
                }
                std::string rec(2, '\0');
                rec += char(0x10);  // family
                rec += fonts[k] + '\0';
                // The length leaves out its own two bytes: "Arial" gives 1 family byte + 5 letters
                // + 1 zero = 7.
                Put16(rec, 0, uint16_t(rec.size() - 2));
                table += rec;
            }
            // A record length of zero closes the table.
            table += std::string(2, '\0');
            table.resize((table.size() + 127) / 128 * 128, '\0');
            f += table;
        }
        const size_t pnMac = f.size() / 128;
        Put16(f, 0, 0xBE31);
        Put16(f, 4, 0xAB00);
        Put32(f, 14, fcMac);
        Put16(f, 18, uint16_t(pnPara));
        // The five page numbers share one value, so nothing lies between them. Without a font
        // table they equal the page count written at 96, which leaves the table no pages.
        for (size_t at : {20, 22, 24, 26, 28}) Put16(f, at, uint16_t(noFontTable ? pnMac : pnFfntb));
        Put16(f, 96, uint16_t(pnMac));
        return f;
    }
};

// The text follows the 128-byte header page, so text offset 6 is file offset 134. Pages writes run
// limits as they are given, hence the conversion here.
uint32_t At(size_t textOffset) { return uint32_t(128 + textOffset); }

// The font number is split: its low six bits share a byte with bold and italic, and three more go
// into byte 4. Bold and italic in font 1 give 1 | 2 | 4 = 7. A positive pos raises the text.
std::string CharProps(bool bold, bool italic, int font, int halfPoints, bool underline = false, int8_t pos = 0) {
    std::string p(6, '\0');
    p[0] = 1;
    p[1] = char((bold ? 1 : 0) | (italic ? 2 : 0) | ((font & 63) << 2));
    p[2] = char(halfPoints);
    p[3] = char(underline ? 1 : 0);
    p[4] = char((font >> 6) & 7);
    p[5] = char(pos);
    return p;
}

// 78 bytes are 22 fixed ones and room for 14 tab stops of 4 bytes each; the count of tabs is not
// checked. In the flags these tests use 0x06 for a running head and 0x10 for a picture paragraph.
std::string ParProps(int just, int16_t right, int16_t left, int16_t first, int16_t spacing, uint8_t flags = 0,
                     std::vector<std::pair<uint16_t, bool>> tabs = {}) {
    std::string p(78, '\0');
    p[0] = char(61);
    p[1] = char(just);
    p[2] = char(30);
    Put16(p, 4, uint16_t(right));
    // The cast keeps the two's complement bits of negative values: a first indent of -360 is
    // stored as 0xFE98.
    Put16(p, 6, uint16_t(left));
    Put16(p, 8, uint16_t(first));
    Put16(p, 10, uint16_t(spacing));
    p[16] = char(flags);
    for (size_t i = 0; i < tabs.size(); ++i) {
        Put16(p, 22 + 4 * i, tabs[i].first);
        p[22 + 4 * i + 2] = char(tabs[i].second ? 1 : 0);
    }
    return p;
}

struct TRead {
    bool ok = false;
    std::vector<std::string> pars;  // plain text, paragraph ends dropped, specials as <n>
    std::vector<std::string> messages;
    std::unique_ptr<TDoc> doc;
};

// Hands the bytes straight to ReadWri and turns the main story into plain strings. The document is
// kept in the result, so that tests can go on to look at formats and objects.
TRead Read(const std::string& bytes) {
    testing_support::EnsureManagers();
    TRead r;
    r.doc = std::make_unique<TDoc>(true);
    // Has to be in place before the read to catch its messages, and it goes when the function
    // returns, so their texts are copied out below.
    testing_support::MessageCatcher catcher;
    TReaderInput input;
    input.Bytes = bytes;
    input.FileName = "test.wri";
    input.FromFile = true;
    r.ok = ReadWri(*r.doc, input);
    for (int i = 0; i < r.doc->StoryParCount[stMain]; ++i) {
        std::string s;
        for (char c : Plain(*r.doc->Par(i))) {
            // Made unsigned first: where char is signed, letters from 128 up would be negative and
            // pass for control characters in the test against 32.
            const auto b = uint8_t(c);
            if (b == scParagraphEnd) continue;
            if (b < 32) s += "<" + std::to_string(b) + ">";
            else s += c;
        }
        r.pars.push_back(s);
    }
    for (const TMessageRequest& m : catcher.messages) r.messages.push_back(m.Text);
    return r;
}

// Writes the picture character the way Read does, so expected strings match whichever side of 32
// its code lies on.
std::string PictureChar() {
    return uint8_t(scPicture) < 32 ? "<" + std::to_string(scPicture) + ">" : std::string(1, char(scPicture));
}

TCharFormat FormatAt(const TDoc& doc, int par, int offset) {
    TCharFormat f;
    ParCharFormatAt(doc, par, offset, f);
    return f;
}

// Two paragraphs with a bold, italic, underlined superscript word in a
// second font, and a formatted first paragraph with tab stops.
TWriFile Sample() {
    TWriFile f;
    // "world" takes offsets 6 to 10, the tab 11 and "x" 12. The first paragraph ends at 15, past
    // its carriage return and line feed, and the whole text at 23; the run limits below are these
    // numbers.
    f.text = "Hello world\tx\r\nSecond\r\n";
    f.fonts = {"Arial", "Courier New"};
    f.chars = {{At(6), CharProps(false, false, 0, 24)},
               {At(11), CharProps(true, true, 1, 20, true, 3)},
               {At(f.text.size()), {}, true}};
    f.pars = {{At(15), ParProps(1, 360, 720, -360, 360, 0, {{1440, false}, {2880, true}})},
              {At(f.text.size()), {}, true}};
    return f;
}

} // namespace

TEST(WriReader, TextCharacterAndParagraphFormats) {
    const TRead r = Read(Sample().Build());
    ASSERT_TRUE(r.ok);
    // The text ends with a line end, so an empty third paragraph follows "Second".
    ASSERT_EQ(r.pars.size(), 3u);
    EXPECT_EQ(r.pars[0], "Hello world<9>x");
    EXPECT_EQ(r.pars[1], "Second");
    const TDoc& doc = *r.doc;

    const TCharFormat plain = FormatAt(doc, 0, 1);
    EXPECT_EQ(plain[caSize], 24);
    EXPECT_EQ(plain[caBold], 0);
    EXPECT_EQ(FontManager->FaceNameOf(plain[caFont]), FontManager->FaceNameOf(FontManager->FindFontByName("Arial")));
    // Offset 7 lies inside "world", the second character run, whose position of 3 is expected as
    // plain superscript.
    const TCharFormat word = FormatAt(doc, 0, 7);
    EXPECT_EQ(word[caBold], 1);
    EXPECT_EQ(word[caItalic], 1);
    EXPECT_EQ(word[caUnderline], ulSingle);
    EXPECT_EQ(word[caVertPos], 1);
    EXPECT_EQ(word[caSize], 20);
    EXPECT_EQ(word[caFont], FontManager->FindFontByName("Courier New"));
    // A run with the default properties has exactly the default format.
    EXPECT_TRUE(FormatAt(doc, 0, 12) == DefaultCharFormat);
    EXPECT_TRUE(FormatAt(doc, 1, 1) == DefaultCharFormat);

    const TParFormat& p = doc.Par(0)->Format;
    EXPECT_EQ(p[paAlignment], 1);
    EXPECT_EQ(p[paRightIndent], 360);
    EXPECT_EQ(p[paLeftIndent], 720);
    EXPECT_EQ(p[paFirstIndent], -360);
    EXPECT_EQ(p[paLineSpacing], 360);
    // The format holds only a number for the tab table; the stops themselves are kept by
    // TabManager. The file's second kind of tab, stored as 1, must arrive as type 3.
    const TTabTable* tabs = TabManager->Table(p[paTabTable]);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), 2);
    EXPECT_EQ(UnpackTabStop((*tabs)[0]).Position, 1440);
    EXPECT_EQ(UnpackTabStop((*tabs)[0]).Type, 0);
    EXPECT_EQ(UnpackTabStop((*tabs)[1]).Position, 2880);
    EXPECT_EQ(UnpackTabStop((*tabs)[1]).Type, 3);
    EXPECT_TRUE(doc.Par(1)->Format == DefaultParFormat);
}

TEST(WriReader, EdgeCasesOfTheFile) {
    struct Case {
        const char* name;
        TWriFile file;
        std::vector<std::string> pars;
        // Looks at more than the text; empty where the paragraphs alone settle the case.
        std::function<void(const TDoc&)> check;
    };
    std::vector<Case> cases;
    {
        TWriFile f = Sample();
        f.noFontTable = true;
        cases.push_back({"no font table: the default font", f, {"Hello world<9>x", "Second", ""}, [](const TDoc& d) {
                             EXPECT_EQ(FormatAt(d, 0, 7)[caFont], DefaultCharFormat[caFont]);
                             EXPECT_EQ(FormatAt(d, 0, 7)[caBold], 1);
                         }});
    }
    {
        TWriFile f = Sample();
        f.fonts = {"Arial", "Courier New", "Times New Roman"};
        f.fontsContinueOnNextPage = true;
        // Font 2 is found only if numbering runs on over the page break and the mark is not
        // counted as a font. The second run still uses font 1, the first record after the break.
        f.chars[0].props = CharProps(false, false, 2, 24);
        cases.push_back({"font names continued on the next page", f, {"Hello world<9>x", "Second", ""}, [](const TDoc& d) {
                             EXPECT_EQ(FormatAt(d, 0, 1)[caFont], FontManager->FindFontByName("Times New Roman"));
                             EXPECT_EQ(FormatAt(d, 0, 7)[caFont], FontManager->FindFontByName("Courier New"));
                         }});
    }
    {
        TWriFile f = Sample();
        // The count byte becomes 2, which still covers the alignment in byte 1. What lies past the
        // stored bytes must take defaults: indents of 0 and a line spacing of 240.
        f.pars[0].props = f.pars[0].props.substr(0, 2);  // only the first two property bytes
        cases.push_back({"two paragraph property bytes", f, {"Hello world<9>x", "Second", ""}, [](const TDoc& d) {
                             const TParFormat& p = d.Par(0)->Format;
                             EXPECT_EQ(p[paAlignment], 1);
                             EXPECT_EQ(p[paLeftIndent], 0);
                             EXPECT_EQ(p[paFirstIndent], 0);
                             EXPECT_EQ(p[paLineSpacing], 240);
                         }});
    }
    {
        // A running head before the text is dropped.
        TWriFile f;
        f.text = "Head\r\nBody\r\n";
        f.chars = {{At(f.text.size()), {}, true}};
        // "Head" and its line end take 6 bytes, so the running head run stops exactly where the
        // body starts.
        f.pars = {{At(6), ParProps(0, 0, 0, 0, 240, 0x06)}, {At(f.text.size()), {}, true}};
        cases.push_back({"header paragraph dropped", f, {"Body", ""}, nullptr});
    }
    {
        // A picture paragraph: its metafile joins the paragraph after it.
        TWriFile f;
        // The smallest complete metafile: an 18-byte header that gives the size as 12 words, and a
        // 6-byte closing record, 24 bytes together. The lengths are passed explicitly because the
        // data contains zeros.
        std::string wmf = std::string("\x01\x00\x09\x00\x00\x03\x0c\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00", 18) +
                          std::string("\x03\x00\x00\x00\x00\x00", 6);
        std::string header(40, '\0');
        Put16(header, 0, 8);
        Put16(header, 2, 2540);
        Put16(header, 4, 1270);
        Put16(header, 10, 1440);
        Put16(header, 12, 720);
        Put32(header, 32, uint32_t(wmf.size()));
        // Scales are in thousandths, so 500 is expected as 50 percent.
        Put16(header, 36, 500);
        Put16(header, 38, 0);
        f.text = header + wmf + "\r\nAfter\r\n";
        // 40 + 24 + 2 = 66: the paragraph run covers the picture header, the metafile and the line
        // end.
        const size_t picEnd = header.size() + wmf.size() + 2;
        f.chars = {{At(f.text.size()), {}, true}};
        f.pars = {{At(picEnd), ParProps(0, 0, 0, 0, 240, 0x10)}, {At(f.text.size()), {}, true}};
        // The check captures wmf by copy, since it runs in the loop at the end, after this block's
        // variables are gone.
        cases.push_back({"picture joins the next paragraph", f, {PictureChar() + "After", ""},
                         [wmf](const TDoc& d) {
                             ASSERT_EQ(d.Objects.size(), 1u);
                             const TDocObject& o = *d.Objects[0];
                             EXPECT_EQ(o.Width, 1440);
                             EXPECT_EQ(o.Height, 720);
                             EXPECT_EQ(o.ScaleX, 50);
                             EXPECT_EQ(o.ScaleY, 100);  // a scale of 0 is full size
                             EXPECT_EQ(o.Image->PackedData, wmf);
                             EXPECT_EQ(o.Image->MetafilePict.mm, 8);
                             EXPECT_EQ(o.Image->MetafilePict.xExt, 2540);
                         }});
    }
    {
        // A bitmap picture is not read; its paragraph goes all the same.
        TWriFile f;
        std::string header(40, '\0');
        Put16(header, 0, 0xE3);
        Put32(header, 32, 4);
        f.text = header + "abcd\r\nAfter\r\n";
        f.chars = {{At(f.text.size()), {}, true}};
        // 40 header bytes, 4 of data and the line end make 46.
        f.pars = {{At(46), ParProps(0, 0, 0, 0, 240, 0x10)}, {At(f.text.size()), {}, true}};
        cases.push_back({"bitmap picture skipped", f, {"After", ""}, [](const TDoc& d) { EXPECT_TRUE(d.Objects.empty()); }});
    }
    {
        // A picture whose size runs past its paragraph is left out.
        TWriFile f;
        std::string header(40, '\0');
        Put16(header, 0, 8);
        // The paragraph has only 2 bytes of data. A size this near the top of 32 bits would also
        // wrap round when added to an offset in 32 bits, and could then look small enough.
        Put32(header, 32, 0xFFFFFFF0);
        f.text = header + "ab\r\nAfter\r\n";
        f.chars = {{At(f.text.size()), {}, true}};
        f.pars = {{At(44), ParProps(0, 0, 0, 0, 240, 0x10)}, {At(f.text.size()), {}, true}};
        cases.push_back({"picture bigger than the file", f, {"After", ""}, [](const TDoc& d) { EXPECT_TRUE(d.Objects.empty()); }});
    }
    {
        // cch of 255: only the six property bytes are taken.
        TWriFile f = Sample();
        f.chars[1].props = CharProps(true, false, 1, 20) + std::string(100, '\x7F');
        // The 106 stored bytes do not fit beside the first run, so this run goes to a second page
        // with its count byte at 127 - 107 = 20. From there 255 bytes would pass the end of the
        // 128-byte page.
        f.chars[1].cch = 255;
        cases.push_back({"character cch of 255", f, {"Hello world<9>x", "Second", ""}, [](const TDoc& d) {
                             EXPECT_EQ(FormatAt(d, 0, 7)[caBold], 1);
                             EXPECT_EQ(FormatAt(d, 0, 7)[caSize], 20);
                         }});
        TWriFile g = Sample();
        g.pars[0].cch = 255;
        cases.push_back({"paragraph cch of 255", g, {"Hello world<9>x", "Second", ""}, [](const TDoc& d) {
                             EXPECT_EQ(d.Par(0)->Format[paLeftIndent], 720);
                         }});
    }
    {
        // Runs whose ends go backwards: the position still only moves on.
        TWriFile f = Sample();
        // The second limits, 3 and 2, lie behind the first, 11 and 15. Stepping back to them would
        // read text twice; instead these runs cover nothing, and "Second" follows the dropped
        // running head.
        f.chars = {{At(11), CharProps(true, false, 0, 24)}, {At(3), CharProps(false, true, 0, 24)},
                   {At(f.text.size()), {}, true}};
        f.pars = {{At(15), ParProps(0, 0, 0, 0, 240, 0x06)}, {At(2), ParProps(0, 0, 0, 0, 240, 0x06)},
                  {At(f.text.size()), {}, true}};
        cases.push_back({"run ends going backwards", f, {"Second", ""}, nullptr});
        TWriFile g;
        g.text = "abc\r\n";
        g.chars = {{At(0), {}, true}};
        // The limit equals the start of the text, so the running head covers no characters and
        // must not take "abc" with it.
        g.pars = {{At(0), ParProps(0, 0, 0, 0, 240, 0x06)}};
        cases.push_back({"a running head run that ends before the text", g, {"abc", ""}, nullptr});
    }
    for (const Case& c : cases) {
        const TRead r = Read(c.file.Build());
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.pars, c.pars) << c.name;
        // Parts left out, such as a bitmap or an oversized picture, are dropped without a message;
        // the read still counts as a success.
        EXPECT_TRUE(r.messages.empty()) << c.name;
        if (c.check) c.check(*r.doc);
    }
}

TEST(WriReader, DamagedFilesFailWithTheMessage) {
    const std::string good = Sample().Build();
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string textPastEnd = good;
    // Header offset 14 holds the end of the text: one byte past the file is already too much, and
    // 10 lies inside the header page. Offset 18 holds the first paragraph page.
    Put32(textPastEnd, 14, uint32_t(good.size() + 1));
    std::string textBeforeStart = good;
    Put32(textBeforeStart, 14, 10);
    std::string pagesPastEnd = good;
    Put16(pagesPastEnd, 18, 0x7FFF);
    const Case cases[] = {
        {"text past the end", textPastEnd},
        {"text before its start", textBeforeStart},
        {"paragraph pages past the end", pagesPastEnd},
        {"only a header page", good.substr(0, 128)},
    };
    for (const Case& c : cases) {
        const TRead r = Read(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        // Stops the test here when there is no message, because the next line reads the first one.
        ASSERT_EQ(r.messages.size(), 1u) << c.name;
        EXPECT_EQ(r.messages[0], "Error opening document \"test.wri\".") << c.name;
    }
    // Every cut of the file, down to each byte of the header, and a file
    // whose property pages are garbage: no crash, and never more text
    // than the file holds.
    for (size_t n = 0; n < good.size(); n += (n < 130 ? 1 : 7)) {
        const TRead r = Read(good.substr(0, n));
        size_t chars = 0;
        for (const std::string& p : r.pars) chars += p.size();
        EXPECT_LE(chars, n) << n;
    }
    std::string garbage = good;
    // In this sample the text page ends at 256, so the header stays valid and the reader gets as
    // far as the damaged pages. The values run from 5 to 255 and change from byte to byte.
    for (size_t i = 256; i < garbage.size(); ++i) garbage[i] = char(0xFF - (i * 37) % 251);
    // The result is not looked at; returning at all is the test.
    Read(garbage);
}

TEST(WriReader, TheLoadDetectsWriteFilesByTheirContent) {
    testing_support::EnsureManagers();
    testing_support::TempDir dir;
    // The extension says nothing about the format, so only the bytes can give it away.
    const std::string path = (dir / "letter.dat").string();
    testing_support::WriteFileBytes(path, Sample().Build());
    TDoc doc;
    TDocOpeningOptions o;
    o.FileName = path;
    o.Format = kDetectDocFormat;
    ASSERT_TRUE(LoadDocument(doc, o));
    // LoadDocument puts the format it found back into the options, in place of the request to
    // detect it.
    EXPECT_EQ(o.Format, dfmtWrite);
    EXPECT_EQ(Plain(*doc.Par(0)).substr(0, 11), "Hello world");
}
