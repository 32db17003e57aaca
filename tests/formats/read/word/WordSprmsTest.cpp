// Decoding Word's property exceptions: sprm lengths, grpprl walks, FKP
// pages and the character and paragraph sprms, on hand-made bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/read/word/WordSprms.h"

using namespace word;

namespace {

// Each value goes through uint8_t, so 0xFF becomes one byte, and the bytes are appended one at a
// time, so zeros stay in the string where a C string literal would end.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(uint8_t(b));
    return s;
}

// Starts with each attribute at NotSet, so a test can tell an attribute that a sprm wrote from one
// it left alone, even when the written value is 0.
TCharFormat Unset() {
    TCharFormat f;
    for (int a = 0; a < CharAttributeCount; ++a) f[a] = NotSet;
    return f;
}
TParFormat UnsetPar() {
    TParFormat f;
    for (int a = 0; a < ParAttributeCount; ++a) f[a] = NotSet;
    return f;
}

// A character FKP page with the given runs: (fc start, fc end, CHPX sprms).
struct TRun {
    // Half-open range. ChpPage stores the starts and only the last run's end, so runs must be
    // given in ascending order and without gaps.
    uint32_t from, to;
    std::string grpprl;
};
// Lays out n + 1 four-byte offsets, then n one-byte entries, with the exceptions packed downwards
// from byte 510 and the run count in the last byte. Nothing checks that the two areas stay apart,
// so callers must keep the runs few and short.
std::string ChpPage(const std::vector<TRun>& runs) {
    std::string page(kFkpSize, '\0');
    const size_t n = runs.size();
    // Writes the offset low byte first, whatever the byte order of the machine running the test.
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) page[at + i] = char(v >> (8 * i)); };
    for (size_t i = 0; i < n; ++i) put32(4 * i, runs[i].from);
    put32(4 * n, n ? runs.back().to : 0);
    size_t at = 510;
    for (size_t i = 0; i < n; ++i) {
        // The entry keeps its zero from the page's initial fill, which FindInFkp reports as an
        // empty exception.
        if (runs[i].grpprl.empty()) continue;
        at -= runs[i].grpprl.size() + 1;
        // An entry holds half the exception's offset, so the offset has to be even. Three bytes of
        // bold need 4 with their count: 510 - 4 = 506, already even, and the entry becomes 253.
        at &= ~size_t(1);
        page[at] = char(runs[i].grpprl.size());
        page.replace(at + 1, runs[i].grpprl.size(), runs[i].grpprl);
        page[4 * (n + 1) + i] = char(at / 2);
    }
    page[kFkpSize - 1] = char(n);
    return page;
}

} // namespace

TEST(WordSprms, Lengths) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool word97;
        // The whole sprm, opcode and any count bytes included; 0 means that the sprm does not fit
        // in the bytes given.
        size_t length;
    };
    // Word 97 opcodes take two bytes, low byte first, and their top three bits give the operand
    // size: 0x4A43 has 2 there, a word, so 2 + 2 = 4. A table definition's two-byte count is one
    // more than the bytes after it: 2 + 2 + (2 - 1) = 5. Tab changes with a count of 255 are
    // measured from their own tables, 4 bytes a deletion and 3 an addition: 2 + 1 + 1 + 4 + 1 + 3
    // = 12.
    const TCase cases[] = {
        {"byte operand", B({0x35, 0x08, 1}), true, 3},
        {"word operand", B({0x43, 0x4A, 24, 0}), true, 4},
        {"long operand", B({0x70, 0x68, 1, 2, 3, 4}), true, 6},
        {"three-byte operand", B({0x00, 0xE0, 1, 2, 3}), true, 5},
        {"counted operand", B({0x00, 0xC6, 2, 7, 7}), true, 5},
        {"counted operand past its end", B({0x00, 0xC6, 9, 7}), true, 0},
        {"table definition", B({0x08, 0xD6, 2, 0, 1, 1}), true, 5},
        {"tab changes, short form", B({0x15, 0xC6, 2, 0, 0}), true, 5},
        {"tab changes, long form", B({0x15, 0xC6, 255, 1, 0xA0, 5, 10, 0, 1, 0x40, 0x0B, 0}), true, 12},
        {"tab changes whose counts pass the operand", B({0x15, 0xC6, 255, 200, 0, 0}), true, 0},
        {"tab changes whose additions pass the operand", B({0x15, 0xC6, 255, 0, 90, 0}), true, 0},
        {"opcode alone", B({0x35}), true, 0},
        {"word operand cut", B({0x43, 0x4A, 24}), true, 0},
        {"Word 6 byte operand", B({85, 1}), false, 2},
        {"Word 6 counted", B({3, 2, 0, 0}), false, 4},
        {"Word 6 unknown opcode", B({60}), false, 1},
        {"Word 6 table definition", B({188, 1, 0, 9}), false, 3},
        {"Word 6 counted past its end", B({68, 40, 0}), false, 0},
        {"Word 6 tab changes past the operand", B({23, 255, 3, 0}), false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SprmLength(c.bytes, c.word97), c.length);
    }
}

TEST(WordSprms, SprmPastItsGrpprlEndsTheWalk) {
    // Bold, then a size sprm whose operand is cut off, then italic.
    const std::string grpprl = B({0x35, 0x08, 1, 0x43, 0x4A, 24});
    // Counts only the sprms handed to the callback. The size sprm needs four bytes and has three,
    // so the count must stop at 1.
    int seen = 0;
    WalkSprms(grpprl, true, [&](uint16_t, std::string_view) { ++seen; });
    EXPECT_EQ(seen, 1);
    TCharFormat f = Unset();
    ApplyCharSprms(grpprl, true, DefaultCharFormat, f);
    EXPECT_EQ(f[caBold], 1);
    // The one operand byte present, 24, must not be taken as a size.
    EXPECT_EQ(f[caSize], NotSet);
}

// Applies each grpprl to an unset format, so the value checked comes from the sprms alone, with
// the base format consulted only where an operand refers to it.
TEST(WordSprms, CharacterSprms) {
    struct TCase {
        const char* name;
        std::string grpprl;
        bool word97;
        int attr;
        int32_t value;
        int32_t base = 0;   // the attribute without the exception
    };
    // For toggles 0x80 takes the base value and 0x81 its opposite; two opposites lead back to the
    // base, so the attribute ends unset. Colours are 0xBBGGRR, which makes red 0x0000FF. The
    // position is halved towards zero: 0xFFF9 is -7, giving -3. In the old shading word the low
    // five bits are the fore colour, the next five the back and the rest the pattern: 0x00E0 is
    // back 7 with pattern 0, and 0x0406 is fore 6 with pattern 1.
    const TCase cases[] = {
        {"bold on", B({0x35, 0x08, 1}), true, caBold, 1},
        {"opposite of bold style", B({0x35, 0x08, 0x81}), true, caBold, 0, 1},
        {"two opposites cancel", B({0x35, 0x08, 0x81, 0x35, 0x08, 0x81}), true, caBold, NotSet, 1},
        {"as the style", B({0x36, 0x08, 0x80}), true, caItalic, 1, 1},
        {"size", B({0x43, 0x4A, 28, 0}), true, caSize, 28},
        {"colour index 0 is automatic", B({0x42, 0x2A, 0}), true, caColor, int32_t(0xFF000000)},
        {"colour index 20 is automatic", B({0x42, 0x2A, 20}), true, caColor, int32_t(0xFF000000)},
        {"colour index 6", B({0x42, 0x2A, 6}), true, caColor, 0x0000FF},
        {"raise -7 half-points", B({0x45, 0x48, 0xF9, 0xFF}), true, caPosition, -3},
        {"unknown underline kind", B({0x3E, 0x2A, 5}), true, caUnderline, 1},
        {"double underline", B({0x3E, 0x2A, 3}), true, caUnderline, 3},
        {"scale 700 ignored", B({0x52, 0x48, 0xBC, 0x02}), true, caCharScale, NotSet},
        {"scale 150", B({0x52, 0x48, 150, 0}), true, caCharScale, 150},
        {"superscript", B({0x48, 0x2A, 1}), true, caVertPos, 1},
        {"highlight yellow", B({0x0C, 0x2A, 7}), true, caHighlight, 0x00FFFF},
        // Shading behind text as another program writes it: the old form
        // (fore, back and pattern in a word), then the full-colour one.
        {"old shading, clear on yellow", B({0x66, 0x48, 0xE0, 0x00}), true, caHighlight, 0x00FFFF},
        {"old shading, solid red", B({0x66, 0x48, 0x06, 0x04}), true, caHighlight, 0x0000FF},
        {"full-colour shading wins", B({0x66, 0x48, 0xE0, 0x00, 0x71, 0xCA, 10, 0, 0, 0, 0xFF, 0x80, 0xFF, 0x80, 0, 0, 0}),
         true, caHighlight, 0x80FF80},
        {"full-colour shading before the old form", B({0x71, 0xCA, 10, 0, 0, 0, 0xFF, 0x80, 0xFF, 0x80, 0, 0, 0,
                                                       0x66, 0x48, 0xE0, 0x00}),
         true, caHighlight, 0x80FF80},
        {"automatic background sets nothing", B({0x71, 0xCA, 10, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0}), true,
         caHighlight, NotSet},
        {"nil shading sets nothing", B({0x71, 0xCA, 10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}), true,
         caHighlight, NotSet},
        {"a highlight lies over shading", B({0x71, 0xCA, 10, 0, 0, 0, 0xFF, 0x80, 0xFF, 0x80, 0, 0, 0, 0x0C, 0x2A, 4}),
         true, caHighlight, 0x00FF00},
        {"Word 6 bold", B({85, 1}), false, caBold, 1},
        {"Word 6 size", B({99, 30, 0}), false, caSize, 30},
        {"Word 6 colour", B({98, 2}), false, caColor, 0xFF0000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCharFormat base = DefaultCharFormat;
        // Only the attribute under test differs from the defaults. The base stays separate from f,
        // so a value that merely sits in the base cannot pass for one the sprms set.
        base[c.attr] = c.base;
        TCharFormat f = Unset();
        ApplyCharSprms(c.grpprl, c.word97, base, f);
        EXPECT_EQ(f[c.attr], c.value);
    }
}

TEST(WordSprms, FontSprmsGoThroughTheFontMap) {
    // The position is the font number in the file and the value is the number expected in the
    // format, so file font 1 must come out as 9. Neither value equals its index, which would show
    // a number passed through unmapped.
    const std::vector<int32_t> fonts = {7, 9};
    struct TCase {
        const char* name;
        std::string grpprl;
        bool word97;
        // A pointer, so that a row can have no map at all. That differs from a number past the
        // map: without a map caFont stays unset, while a number too high gives the default font.
        const std::vector<int32_t>* map;
        int32_t value;
    };
    // 0xFFFF must count as 65535, past the two entries; read as a signed -1 it would slip under a
    // check of the upper bound alone.
    const TCase cases[] = {
        {"second font", B({0x4F, 0x4A, 1, 0}), true, &fonts, 9},
        {"number past the map", B({0x4F, 0x4A, 2, 0}), true, &fonts, DefaultCharFormat[caFont]},
        {"Word 6 first font", B({93, 0, 0}), false, &fonts, 7},
        {"Word 6 number past the map", B({93, 0xFF, 0xFF}), false, &fonts, DefaultCharFormat[caFont]},
        {"no map: passed over", B({0x4F, 0x4A, 1, 0}), true, nullptr, NotSet},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCharFormat f = Unset();
        ApplyCharSprms(c.grpprl, c.word97, DefaultCharFormat, f, c.map);
        EXPECT_EQ(f[caFont], c.value);
    }
}

TEST(WordSprms, CharacterStyleSprm) {
    // Style 3 sets italic and 14 points; style 5 only a colour.
    std::vector<TCharStyleFormat> styles(2);
    // Styles are found by this number and not by their index: number 3 sits at index 0 and number
    // 5 at index 1. Sprm operand 4 therefore matches nothing and leaves even caCharStyle unset.
    styles[0].number = 3;
    styles[0].format = Unset();
    styles[0].format[caItalic] = 1;
    styles[0].format[caSize] = 28;
    styles[1].number = 5;
    styles[1].format = Unset();
    styles[1].format[caColor] = 0xFF;
    struct TCase {
        const char* name;
        std::string grpprl;
        bool word97;
        int32_t charStyle, italic, size, bold;
    };
    // Sprms apply in the order they stand. Size 20 after the style replaces its 28, while the same
    // size before it is overwritten. A style writes only what its own format sets, so style 5
    // leaves italic and size unset.
    const TCase cases[] = {
        {"style, then a sprm of the run", B({0x30, 0x4A, 3, 0, 0x43, 0x4A, 20, 0}), true, 3, 1, 20, NotSet},
        {"a sprm of the run, then the style", B({0x43, 0x4A, 20, 0, 0x30, 0x4A, 3, 0}), true, 3, 1, 28, NotSet},
        {"style leaves the other words", B({0x30, 0x4A, 5, 0, 0x35, 0x08, 1}), true, 5, NotSet, NotSet, 1},
        {"Word 6 style", B({80, 3, 0}), false, 3, 1, 28, NotSet},
        {"number no style has", B({0x30, 0x4A, 4, 0}), true, NotSet, NotSet, NotSet, NotSet},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCharFormat f = Unset();
        ApplyCharSprms(c.grpprl, c.word97, DefaultCharFormat, f, nullptr, &styles);
        EXPECT_EQ(f[caCharStyle], c.charStyle);
        EXPECT_EQ(f[caItalic], c.italic);
        EXPECT_EQ(f[caSize], c.size);
        EXPECT_EQ(f[caBold], c.bold);
    }
    // Without the styles the sprm is passed over.
    TCharFormat f = Unset();
    ApplyCharSprms(B({0x30, 0x4A, 3, 0}), true, DefaultCharFormat, f);
    EXPECT_EQ(f[caCharStyle], NotSet);
}

// Each row starts from a new record and looks at one word of it, so an unknown sprm must leave
// that word at its initial NotSet.
TEST(WordSprms, SectionSprms) {
    using R = TSectRecord;
    struct TCase {
        const char* name;
        std::string grpprl;
        bool word97;
        int word;
        int32_t value;
    };
    // The width 0x9C10 would be negative as a signed word, so it must be read unsigned. Margins
    // are signed and lose the sign: 0xFA60 is -1440 and gives 1440. The column operand is one less
    // than the count, so 2 means 3 columns.
    const TCase cases[] = {
        {"page width taken unsigned", B({0x1F, 0xB0, 0x10, 0x9C}), true, R::PageWidth, 0x9C10},
        {"negative top margin is its absolute value", B({0x23, 0x90, 0x60, 0xFA}), true, R::TopMargin, 1440},
        {"negative bottom margin", B({0x24, 0x90, 0xFF, 0xFF}), true, R::BottomMargin, 1},
        {"columns count from zero", B({0x0B, 0x50, 2, 0}), true, R::ColumnCount, 3},
        {"break code", B({0x09, 0x30, 3}), true, R::BreakCode, 3},
        {"Word 6 left margin", B({166, 0x40, 0x06}), false, R::LeftMargin, 1600},
        {"Word 6 negative top margin", B({168, 0x60, 0xFA}), false, R::TopMargin, 1440},
        {"unknown sprm leaves it unset", B({0x99, 0x30, 1}), true, R::BreakCode, NotSet},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSectRecord r;
        ApplySectSprms(c.grpprl, c.word97, r);
        EXPECT_EQ(r.words[c.word], c.value);
    }
    TSectRecord r;
    // The operands are a column index byte and a width or spacing word: index 1 with 0x0E10 gives
    // 3600. Index 70 has to be turned down before it is used to reach into the array.
    ApplySectSprms(B({0x03, 0xF2, 1, 0x10, 0x0E, 0x04, 0xF2, 70, 1, 0}), true, r);
    EXPECT_EQ(r.columnWidth[1], 3600);
    EXPECT_EQ(r.columnSpacing[1], NotSet);   // column 70 is past the table
}

TEST(WordSprms, ParagraphSprms) {
    struct TCase {
        const char* name;
        std::string grpprl;
        bool word97;
        int attr;
        int32_t value;
    };
    // Indents are signed words, so 0xFE98 is -360. Codes out of range fall back to 0 instead of
    // reaching the format, as alignment 10 and list level 12 show. Automatic spacing is stored as
    // the marker -20, and line spacing comes from the first word of its four-byte operand.
    const TCase cases[] = {
        {"centred", B({0x03, 0x24, 1}), true, paAlignment, 1},
        {"alignment 10 becomes left", B({0x03, 0x24, 10}), true, paAlignment, 0},
        {"left indent", B({0x0F, 0x84, 0xA0, 0x05}), true, paLeftIndent, 1440},
        {"negative first line", B({0x11, 0x84, 0x98, 0xFE}), true, paFirstIndent, -360},
        {"space after", B({0x14, 0xA4, 120, 0}), true, paSpaceAfter, 120},
        {"automatic space before", B({0x5B, 0x24, 1}), true, paSpaceBefore, -20},
        {"line spacing", B({0x12, 0x64, 0xF0, 0, 1, 0}), true, paLineSpacing, 240},
        {"list level 12 becomes 0", B({0x0A, 0x26, 12}), true, paListLevel, 0},
        {"Word 6 alignment as it is", B({5, 2}), false, paAlignment, 2},
        {"Word 6 right indent", B({16, 100, 0}), false, paRightIndent, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TParFormat f = UnsetPar();
        // No row holds the sprm that names a huge PAPX, so no reader is needed.
        ApplyParSprms(c.grpprl, c.word97, f, nullptr);
        EXPECT_EQ(f[c.attr], c.value);
    }
}

TEST(WordSprms, HugePapxIsNotFollowedFromInsideAnother) {
    // The huge PAPX at offset 0 names itself again.
    int reads = 0;
    // Stands in for reading the data stream: it hands back right alignment followed by the same
    // sprm that led here. A walk that followed that second reference would come back to offset 0
    // without end.
    THugePapxReader huge = [&](uint32_t offset, std::string& grpprl) {
        ++reads;
        EXPECT_EQ(offset, 0u);
        grpprl = B({0x03, 0x24, 2, 0x46, 0x66, 0, 0, 0, 0});
        return true;
    };
    TParFormat f = UnsetPar();
    ApplyParSprms(B({0x46, 0x66, 0, 0, 0, 0}), true, f, huge);
    EXPECT_EQ(reads, 1);
    // The sprms that came with the huge PAPX still count; only the reference nested in them is
    // passed over.
    EXPECT_EQ(f[paAlignment], 2);
}

TEST(WordSprms, FkpPages) {
    const std::string bold = B({0x35, 0x08, 1});
    // The three offsets fill bytes 0 to 11, so the entries are bytes 12 and 13. The bold exception
    // starts at 506, with its count there and its sprm in 507 to 509; the damage cases below rely
    // on these places.
    const std::string page = ChpPage({{1536, 1540, bold}, {1540, 1550, ""}});
    std::string_view ex;
    uint32_t a = 0, b = 0;
    // The third argument chooses paragraph pages and the fourth the Word 97 layout. On success a
    // and b receive the bounds of the run around the position, here 1536 and 1540.
    ASSERT_TRUE(FindInFkp(page, 1537, false, true, ex, a, b));
    EXPECT_EQ(ex, bold);
    EXPECT_EQ(a, 1536u);
    EXPECT_EQ(b, 1540u);
    ASSERT_TRUE(FindInFkp(page, 1545, false, true, ex, a, b));
    EXPECT_TRUE(ex.empty());   // offset 0: no exception
    // A run's end is exclusive, so 1550 belongs to no run, and neither does 10, which lies before
    // the first.
    EXPECT_FALSE(FindInFkp(page, 1550, false, true, ex, a, b));
    EXPECT_FALSE(FindInFkp(page, 10, false, true, ex, a, b));

    struct TBad {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Each row breaks one bound. A count of 255 would need 256 offsets, 1024 bytes. Entry 2 points
    // at byte 4, among the offsets. Entry 255 points at 510, from where 5 bytes cannot fit. A
    // length of 200 at 506 runs off the page.
    const TBad bad[] = {
        {"crun 255: the offsets do not fit", [](std::string& p) { p[kFkpSize - 1] = char(255); }},
        {"crun 0", [](std::string& p) { p[kFkpSize - 1] = 0; }},
        {"exception inside the run table", [](std::string& p) { p[12] = 2; }},
        {"exception at the page's end running past it", [](std::string& p) {
             p[12] = char(255);
             p[510] = 5;
         }},
        {"exception running past the page", [](std::string& p) {
             // The entry is 253, which a signed char would turn negative, so it is widened through
             // uint8_t before doubling.
             const size_t at = 2 * size_t(uint8_t(p[12]));
             p[at] = char(200);
         }},
    };
    for (const TBad& c : bad) {
        SCOPED_TRACE(c.name);
        // A new copy for each row keeps one kind of damage from hiding behind another.
        std::string p = page;
        c.damage(p);
        EXPECT_FALSE(FindInFkp(p, 1537, false, true, ex, a, b));
    }
    EXPECT_FALSE(FindInFkp(page.substr(0, 100), 1537, false, true, ex, a, b));

    // Paragraph pages of Word 97: 13-byte entries, cb counted in words.
    std::string pap(kFkpSize, '\0');
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) pap[at + i] = char(v >> (8 * i)); };
    put32(0, 100);
    put32(4, 200);
    // One run has two offsets, so its entry starts at byte 8. The entry's first byte is half the
    // exception's offset, and the other twelve stay zero.
    pap[8] = char(400 / 2);
    pap[400] = 3;                     // 2 * 3 - 1 = 5 bytes: style and one sprm
    pap.replace(401, 5, B({0, 0, 0x03, 0x24, 1}));
    pap[kFkpSize - 1] = 1;
    ASSERT_TRUE(FindInFkp(pap, 150, true, true, ex, a, b));
    // PapxSprms drops the two-byte style number at the front: 5 bytes leave the 3 of the alignment
    // sprm.
    EXPECT_EQ(PapxSprms(ex, true), B({0x03, 0x24, 1}));
    pap[400] = char(100);             // 199 bytes: past the page
    EXPECT_FALSE(FindInFkp(pap, 150, true, true, ex, a, b));

    // The zero-cb form: cb' words, all of them the exception's, so an even
    // exception keeps its last sprm (here keep lines, then keep with next).
    pap[400] = 0;
    pap[401] = 4;                     // 2 * 4 = 8 bytes
    pap.replace(402, 8, B({0, 0, 0x05, 0x24, 1, 0x06, 0x24, 1}));
    ASSERT_TRUE(FindInFkp(pap, 150, true, true, ex, a, b));
    // 8 bytes less the style number leave two whole sprms. Taking one byte off here, as the other
    // form does, would cut the second one short.
    EXPECT_EQ(PapxSprms(ex, true), B({0x05, 0x24, 1, 0x06, 0x24, 1}));
}
