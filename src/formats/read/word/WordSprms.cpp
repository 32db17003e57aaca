/*
 * Reads the property changes (sprms) of Word files and applies them to character, paragraph and
 * section records. FindInFkp locates the exception covering a file offset, and PapxSprms strips
 * what precedes the sprms of a paragraph exception. WalkSprms then cuts the group into opcode and
 * operand with SprmLength, and the three Apply functions translate each opcode in a callback.
 * Sprms are applied in file order, so a later one generally overrides an earlier one. Word 97 has
 * 16-bit opcodes that tell their operand size, while Word 6/95 has one-byte opcodes whose sizes
 * come from a table.
 */
#include "formats/read/word/WordSprms.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"
#include "formats/read/ReaderUtils.h"

namespace word {

namespace {

// Operand sizes of the one-byte opcodes of Word 6/95; 255: a count byte follows.
uint8_t Word6OperandSize(uint8_t op) {
    // Built once, on the first call. Opcodes in no range keep size 0, so SprmLength gives them a
    // length of 1 and the walk steps over the opcode byte alone.
    struct T { uint8_t v[256] = {}; };
    static const T table = [] {
        struct R { int from, to, size; };
        const R ranges[] = {
            {2, 2, 2}, {3, 3, 255}, {4, 11, 1}, {12, 12, 255}, {13, 14, 1}, {15, 15, 255}, {16, 19, 2},
            {20, 20, 4}, {21, 22, 2}, {23, 23, 255}, {24, 25, 1}, {26, 28, 2}, {29, 29, 1}, {30, 36, 2},
            {37, 37, 1}, {38, 43, 2}, {44, 44, 1}, {45, 49, 2}, {50, 51, 1}, {65, 67, 1}, {68, 68, 255},
            {69, 69, 2}, {70, 70, 4}, {71, 71, 1}, {72, 72, 2}, {73, 73, 3}, {74, 74, 255}, {75, 75, 1},
            {80, 80, 2}, {81, 82, 255}, {85, 92, 1}, {93, 93, 2}, {94, 94, 1}, {95, 95, 3}, {96, 97, 2},
            {98, 98, 1}, {99, 99, 2}, {100, 102, 1}, {103, 103, 255}, {104, 104, 1}, {105, 106, 255},
            {107, 107, 2}, {108, 108, 255}, {109, 110, 2}, {117, 119, 1}, {120, 120, 255}, {121, 124, 2},
            {131, 132, 2}, {133, 133, 255}, {136, 137, 3}, {138, 139, 1}, {140, 141, 2}, {142, 143, 1},
            {144, 145, 2}, {146, 147, 1}, {148, 149, 2}, {150, 153, 1}, {154, 157, 2}, {158, 159, 1},
            {160, 161, 2}, {162, 162, 1}, {164, 171, 2}, {182, 184, 2}, {185, 186, 1}, {187, 187, 12},
            {188, 188, 255}, {189, 189, 2}, {190, 191, 255}, {192, 192, 4}, {193, 193, 5}, {194, 194, 4},
            {195, 195, 2}, {196, 196, 4}, {197, 198, 2}, {199, 199, 5}, {200, 200, 4},
        };
        T t;
        for (const R& r : ranges)
            for (int i = r.from; i <= r.to; ++i) t.v[i] = uint8_t(r.size);
        return t;
    }();
    return table.v[op];
}

// How near a deleted position a stop is taken away with it, in twips.
constexpr int32_t kTabDeleteTolerance = 25;

// Length of a tab-change operand with tolerances starting at its count
// byte; 0 when its counts do not fit the bytes there are.
size_t ChgTabsOperandLength(std::string_view op) {
    if (op.empty()) return 0;
    const uint8_t count = uint8_t(op[0]);
    // Below 255 the count byte is the number of bytes after it. 255 says that the length does not
    // fit a byte and has to be worked out from the numbers of deletions and additions.
    if (count < 255) return size_t(count) + 1 <= op.size() ? size_t(count) + 1 : 0;
    if (op.size() < 2) return 0;
    const size_t del = uint8_t(op[1]);
    const size_t addAt = 2 + 4 * del;
    if (addAt >= op.size()) return 0;
    const size_t add = uint8_t(op[addAt]);
    // Three count bytes, four bytes for each deletion (position and tolerance) and three for each
    // addition (position and descriptor). 60 deletions and 10 additions take 3 + 240 + 30 = 273
    // bytes.
    const size_t total = 3 + 4 * del + 3 * add;
    return total <= op.size() ? total : 0;
}

// A tab change over the paragraph's tab table (word 15; none when not set):
// deletions of the stops within 25 twips of each position, or within its
// own tolerance where that is wider, then additions, each replacing a stop
// at its position. The counts are checked against the operand: what does
// not fit ends the change there.
void ChangeTabs(std::string_view o, bool tolerances, TParFormat& t) {
    // The change is made on a copy, and the paragraph gets the index of the table interned at the
    // end. The table it had is not edited in place.
    TTabTable work;
    if (TabManager && t[paTabTable] != NotSet)
        if (const TTabTable* own = TabManager->Table(t[paTabTable])) work.Assign(*own);
    // Byte 0 is the operand's own count byte, which WalkSprms leaves in; the number of deletions
    // follows it.
    size_t at = 1;
    const size_t del = at < o.size() ? uint8_t(o[at]) : 0;
    ++at;
    // Positions come first as one block, then the tolerances as another of the same size, which is
    // why the tolerance of deletion i is read 2 * del bytes after its position.
    const size_t delEnd = at + (tolerances ? 4 : 2) * del;
    // If the deletion block runs past the operand, no deletion is made, and the additions are
    // skipped too, since their place is then unknown.
    for (size_t i = 0; i < del && delEnd <= o.size(); ++i) {
        const int32_t pos = int16_t(Le16(o, at + 2 * i));
        const int32_t own = tolerances ? std::abs(int32_t(int16_t(Le16(o, at + 2 * del + 2 * i)))) : 0;
        // A tolerance narrower than 25 twips is widened: with a tolerance of 10, deleting at 1440
        // still removes a stop at 1420.
        const int32_t tol = std::max(own, kTabDeleteTolerance);
        TTabTable kept;
        for (int32_t stop : work.Stops())
            if (std::abs(TabPosition(stop) - pos) > tol) kept.Add(stop);
        work.Assign(kept);
    }
    if (delEnd <= o.size()) {
        at = delEnd;
        const size_t add = at < o.size() ? uint8_t(o[at]) : 0;
        ++at;
        if (at + 3 * add <= o.size()) {
            for (size_t i = 0; i < add; ++i) {
                const int32_t pos = std::max<int32_t>(int16_t(Le16(o, at + 2 * i)), MinTabPosition);
                // The descriptors follow the whole block of added positions, one byte each.
                const uint8_t d = uint8_t(o[at + 2 * add + i]);
                // The low three bits are the alignment and the next three the leader: 0x0A gives
                // alignment 2 and leader 1.
                const int jc = d & 7, leader = (d >> 3) & 7;
                if (jc == 6) continue;   // a list's own tab, not a stop
                // Removes a stop already at this position first, so that the new one takes its
                // place instead of standing beside it.
                work.DeleteAt(pos);
                // Alignments without a counterpart fall back to 0, and leaders above 3 become 3.
                work.Add(PackTabStop(pos, jc <= 4 ? jc : 0, leader < 4 ? leader : 3));
            }
        }
    }
    work.Sort();
    t[paTabTable] = TabManager ? TabManager->InternTable(work) : -1;
}

// The built-in type of the hyperlink character style.
constexpr int32_t kHyperlinkStyle = 85;

// Resolves a toggle operand against the value underneath: 0 and 1 stand for themselves, 0x80 takes
// the base as it is (NotSet included) and 0x81 its opposite. With a base of 1, 0x81 gives 0; an
// unset base counts as off and gives 1. For other operands the low bit decides.
int32_t Toggle(uint8_t v, int32_t base) {
    if (v == 0 || v == 1) return v;
    if (v == 0x80) return base;
    if (v == 0x81) return base == NotSet ? 1 : (base & 1) ^ 1;
    return v & 1;
}

// Word's numbered colours, with red in the low byte: number 2 is blue, 0xFF0000. Entry 0 is the
// automatic colour, which is also what callers use for numbers above 16.
const uint32_t kPalette[17] = {0xFF000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
                               0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

// The colour shading shows behind text: the old form's word (foreground
// and background colour numbers, pattern) and the full-colour operand.
uint32_t Shading80Color(uint16_t shd) {
    // Bits 0 to 4 hold the foreground number, 5 to 9 the background and 10 to 15 the pattern:
    // 0x0040 is an automatic foreground on background 2, blue, with pattern 0.
    const uint32_t fore = kPalette[(shd & 31) <= 16 ? shd & 31 : 0];
    const uint32_t back = kPalette[((shd >> 5) & 31) <= 16 ? (shd >> 5) & 31 : 0];
    return ShadingShownColor(fore, back, shd >> 10);
}
uint32_t ShadingColor(std::string_view o) {   // after the count byte: two colours, a pattern
    // One count byte, two 4-byte colours and a 2-byte pattern make 11; a shorter operand counts as
    // automatic, that is, as no shading.
    if (o.size() < 11) return 0xFF000000;
    auto color = [&](size_t at) {
        const uint32_t c = Le32(o, at);
        return (c >> 24) != 0 ? 0xFF000000 : c;   // its last byte set: automatic
    };
    return ShadingShownColor(color(1), color(5), Le16(o, 9));
}

// A kind not in the list becomes 1, so the text stays underlined though its style of line is lost.
int32_t Underline(uint8_t v) {
    switch (v) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 9: case 10: case 11:
    case 20: case 23: case 25: case 26: case 27: case 39: case 43: case 55: return v;
    default: return 1;
    }
}

} // namespace

// Gives the length of the first sprm in b, opcode included, or 0 when it is cut off. A nonzero
// result fits within b, and WalkSprms relies on that to cut operands and to move forward.
size_t SprmLength(std::string_view b, bool word97) {
    if (word97) {
        if (b.size() < 2) return 0;
        const uint16_t op = Le16(b, 0);
        size_t total = 0;
        // The top three bits of a Word 97 opcode give the operand size. 0x4A43 >> 13 is 2: a
        // two-byte operand, 4 bytes in total; 0x6870 gives 3: a four-byte operand, 6 in total.
        switch (op >> 13) {
        case 0: case 1: total = 3; break;
        case 2: case 4: case 5: total = 4; break;
        case 3: total = 6; break;
        case 7: total = 5; break;
        default:
            if (op == 0xC615) {
                const size_t n = ChgTabsOperandLength(b.substr(2));
                total = n ? 2 + n : 0;
            } else if (op == 0xD606 || op == 0xD608) {
                // These two have a 16-bit count that is one more than the bytes after it: 2 for
                // the opcode, 2 for the count and count - 1 of data make count + 3.
                total = b.size() >= 4 ? size_t(Le16(b, 2)) + 3 : 0;
            } else {
                total = b.size() >= 3 ? size_t(uint8_t(b[2])) + 3 : 0;
            }
        }
        return total && total <= b.size() ? total : 0;
    }
    if (b.empty()) return 0;
    const uint8_t op = uint8_t(b[0]);
    size_t total = 0;
    // Opcodes 23, 188 and 190 are handled before the size table, because its mark 255 stands for a
    // plain count byte and would measure them wrongly.
    if (op == 23) {
        const size_t n = ChgTabsOperandLength(b.substr(1));
        total = n ? 1 + n : 0;
    } else if (op == 188 || op == 190) {
        // The 16-bit count is again one too high: 1 + 2 + count - 1.
        total = b.size() >= 3 ? size_t(Le16(b, 1)) + 2 : 0;
    } else {
        const uint8_t size = Word6OperandSize(op);
        if (size == 255) total = b.size() >= 2 ? size_t(uint8_t(b[1])) + 2 : 0;
        else total = size_t(size) + 1;
    }
    return total && total <= b.size() ? total : 0;
}

// The operand passed on is a view into grpprl and still begins with the count byte when the sprm
// has one. A callback that keeps it beyond the life of grpprl has to copy it.
void WalkSprms(std::string_view grpprl, bool word97,
               const std::function<void(uint16_t, std::string_view)>& each) {
    size_t at = 0;
    const size_t opLen = word97 ? 2 : 1;
    while (at < grpprl.size()) {
        const size_t len = SprmLength(grpprl.substr(at), word97);
        if (len == 0) return;  // runs past the grpprl: the rest is not read
        const uint16_t op = word97 ? Le16(grpprl, at) : uint8_t(grpprl[at]);
        each(op, grpprl.substr(at + opLen, len - opLen));
        at += len;
    }
}

// A page holds crun + 1 ascending file offsets, then crun entries, with crun itself in the last
// byte. True with an empty exception means that the run has no changes; false means that no run
// covers fc or that the page is malformed.
bool FindInFkp(std::string_view page, uint32_t fc, bool paragraph, bool word97, std::string_view& exception,
               uint32_t& runStart, uint32_t& runEnd) {
    if (page.size() != kFkpSize) return false;
    const size_t crun = uint8_t(page[kFkpSize - 1]);
    // Size of an entry; just its first byte, the place of the exception, is used here.
    const size_t entry = paragraph ? (word97 ? 13 : 7) : 1;
    const size_t offsetsEnd = 4 * (crun + 1);
    // The run table and its entries must fit before the count byte.
    if (crun == 0 || offsetsEnd + entry * crun > kFkpSize - 1) return false;
    for (size_t j = 0; j < crun; ++j) {
        const uint32_t a = Le32(page, 4 * j), b = Le32(page, 4 * (j + 1));
        // Runs include their start but not their end, so an offset on a boundary belongs to the
        // run that begins there.
        if (!(a <= fc && fc < b)) continue;
        runStart = a;
        runEnd = b;
        // Places are stored halved so that one byte can reach across the page: 0x40 means byte
        // 128. Zero marks a run without an exception.
        const size_t at = 2 * size_t(uint8_t(page[offsetsEnd + entry * j]));
        exception = {};
        if (at == 0) return true;
        // An exception lies between the entries and the count byte; a place elsewhere would read
        // the tables as properties.
        if (at < offsetsEnd + entry * crun || at >= kFkpSize - 1) return false;
        size_t start = at + 1, len = uint8_t(page[at]);
        if (paragraph) {
            if (word97) {
                // Word 97 paragraph lengths take two forms. A nonzero byte 5 means 2 * 5 - 1 = 9
                // bytes right after it; a zero byte followed by 5 means 10 bytes after the second
                // one.
                if (len == 0) {
                    if (at + 1 >= kFkpSize - 1) return false;
                    len = 2 * size_t(uint8_t(page[at + 1]));
                    start = at + 2;
                } else {
                    len = 2 * len - 1;
                }
            } else {
                // Word 6/95 counts a paragraph exception in 16-bit words; character exceptions, in
                // both formats, are counted in bytes.
                len = 2 * len;
            }
        }
        if (start + len > kFkpSize - 1) return false;
        exception = page.substr(start, len);
        return true;
    }
    return false;
}

// Starting with everything NotSet lets CompleteSectRecord and FillSection tell a value the file
// gave, even 0, from one it left out.
TSectRecord::TSectRecord() {
    for (int32_t& w : words) w = NotSet;
    for (int i = 0; i < 64; ++i) columnWidth[i] = columnSpacing[i] = NotSet;
}

// Stores values nearly as the file gives them; limits are applied later, in FillSection. Sprms not
// mentioned leave their words alone, so several groups can be laid over one record.
void ApplySectSprms(std::string_view grpprl, bool word97, TSectRecord& t) {
    using R = TSectRecord;
    WalkSprms(grpprl, word97, [&](uint16_t op, std::string_view o) {
        const uint8_t b = o.empty() ? 0 : uint8_t(o[0]);
        const int32_t u = Le16(o, 0);
        // Top and bottom margins can be negative in the file; the record takes their size alone,
        // so -1440 becomes 1440.
        const int32_t margin = std::abs(int32_t(int16_t(Le16(o, 0))));
        int word = -1, value = u;
        // Adding 0x10000 to Word 6/95 opcodes keeps them clear of the 16-bit Word 97 ones, so one
        // switch serves both: opcode 162 becomes 0x100A2.
        switch (word97 ? int32_t(op) : int32_t(op) + 0x10000) {
        case 0x301D: case 0x10000 + 162: word = R::Orientation; value = b; break;
        case 0xB01F: case 0x10000 + 164: word = R::PageWidth; break;
        case 0xB020: case 0x10000 + 165: word = R::PageHeight; break;
        case 0xB021: case 0x10000 + 166: word = R::LeftMargin; break;
        case 0xB022: case 0x10000 + 167: word = R::RightMargin; break;
        case 0x9023: case 0x10000 + 168: word = R::TopMargin; value = margin; break;
        case 0x9024: case 0x10000 + 169: word = R::BottomMargin; value = margin; break;
        case 0xB017: case 0x10000 + 156: word = R::HeaderDistance; break;
        case 0xB018: case 0x10000 + 157: word = R::FooterDistance; break;
        case 0x300A: case 0x10000 + 143: word = R::TitlePage; value = b; break;
        case 0x10000 + 153: word = R::HeaderBits; value = b; break;
        // The file stores one less than the number of columns: 0 is a single column, 1 is two.
        case 0x500B: case 0x10000 + 144: word = R::ColumnCount; value = u + 1; break;
        case 0x3009: case 0x10000 + 142: word = R::BreakCode; value = b; break;
        case 0x3005: case 0x10000 + 138: word = R::EvenlySpaced; value = b; break;
        case 0x900C: case 0x10000 + 145: word = R::ColumnSpacing; break;
        case 0x3019: case 0x10000 + 158: word = R::LineBetween; value = b; break;
        case 0x300E: case 0x10000 + 147: word = R::PageNumberFormat; value = b; break;
        case 0x501C: case 0x10000 + 161: word = R::PageNumberStart; break;
        case 0x3011: case 0x10000 + 150: word = R::PageNumberRestart; value = b; break;
        // The footnote and endnote options have Word 97 opcodes alone here. Word 6/95 sprms leave
        // these words as they were.
        case 0x303B: word = R::FootnotePosition; value = b; break;
        case 0x5040: word = R::FootnoteNumberFormat; break;
        case 0x503F: word = R::FootnoteStart; break;
        case 0x303C: word = R::FootnoteRestart; value = b; break;
        case 0x5042: word = R::EndnoteNumberFormat; break;
        case 0x5041: word = R::EndnoteStart; break;
        case 0x303E: word = R::EndnoteRestart; value = b; break;
        case 0x3012: case 0x10000 + 151: word = R::EndnotesHere; value = b; break;
        // The operand is a column index and a 16-bit size. It goes to the column arrays, so word
        // stays -1 and nothing is stored below.
        case 0xF203: case 0x10000 + 136:
            if (b < 64 && o.size() >= 3) t.columnWidth[b] = Le16(o, 1);
            break;
        case 0xF204: case 0x10000 + 137:
            if (b < 64 && o.size() >= 3) t.columnSpacing[b] = Le16(o, 1);
            break;
        default: break;
        }
        if (word >= 0) t.words[word] = value;
    });
}

// The sprms come after the paragraph's style number, two bytes in Word 97 and one in Word 6/95. An
// exception holding no more than that gives an empty view.
std::string_view PapxSprms(std::string_view papx, bool word97) {
    const size_t skip = word97 ? 2 : 1;
    return papx.size() > skip ? papx.substr(skip) : std::string_view();
}

// Changes are written to t, while base supplies the values that toggles refer to. Without fonts or
// styles, the sprms that need them are ignored and t keeps what it had.
void ApplyCharSprms(std::string_view grpprl, bool word97, const TCharFormat& base, TCharFormat& t,
                    const std::vector<int32_t>* fonts, const std::vector<TCharStyleFormat>* styles,
                    bool inContents) {
    auto font = [&](uint16_t ftc) {
        if (!fonts) return;
        // A font number past the table gets the default font, so t does not end up with an index
        // into nothing.
        t[caFont] = ftc < fonts->size() ? (*fonts)[ftc] : DefaultCharFormat[caFont];
    };
    auto toggle = [&](int attr, uint8_t v) {
        // 0x7FFF0081 marks an opposite still to be resolved. A second 0x81 removes the mark and
        // leaves the attribute NotSet, so the base shows through; a plain 0 or 1 overwrites it.
        // Marks left after the walk are resolved against base, so none leaves this function.
        if (v == 0x81 && t[attr] == 0x7FFF0081) {  // two opposites cancel
            t[attr] = NotSet;
            return;
        }
        t[attr] = v == 0x81 ? 0x7FFF0081 : Toggle(v, base[attr]);
    };
    // Copies the set attributes of the style into t, over those from earlier sprms; sprms that
    // follow can still change them. An unknown style number changes nothing.
    auto charStyle = [&](uint16_t number) {
        if (!styles) return;
        const TCharStyleFormat* found = nullptr;
        // The search does not stop at the first match, so the last style with this number wins.
        for (const TCharStyleFormat& s : *styles)
            if (s.number == number) found = &s;
        if (!found) return;
        // In contents, a hyperlink is tagged with its style, but the style's formatting is not
        // copied, so the entry keeps its own look.
        if (inContents && found->builtIn == kHyperlinkStyle) {
            t[caCharStyle] = int32_t(number);
            return;
        }
        static const int kToggles[] = {caBold, caItalic, caStrike, caDoubleStrike, caOutline,
                                       caShadow, caSmallCaps, caAllCaps, caEmboss, caEngrave};
        for (int a = CharAttributeCount - 1; a >= 0; --a) {
            const int32_t v = found->format[a];
            if (v == NotSet || a == caCharStyle) continue;
            if (std::find(std::begin(kToggles), std::end(kToggles), a) != std::end(kToggles))
                toggle(a, v ? 1 : 0);
            else
                t[a] = v;
        }
        t[caCharStyle] = int32_t(number);
    };
    // Shading behind text shows as its background unless a highlight of
    // the same exception lies over it; shading of no colour leaves what the
    // text had.
    bool highlighted = false, shaded = false;
    uint32_t shading = 0;
    WalkSprms(grpprl, word97, [&](uint16_t op, std::string_view o) {
        const uint8_t b = o.empty() ? 0 : uint8_t(o[0]);
        const int16_t w = int16_t(Le16(o, 0));
        if (word97) {
            // This first switch just notes highlight and shading, whose result depends on both and
            // is settled after the walk. The second one applies the attributes.
            switch (op) {
            case 0x2A0C: highlighted = true; break;
            // The old form counts just while no shading was seen, whereas the full-colour form
            // below replaces what is there. When both are given, full colour wins in either order.
            case 0x4866: if (!shaded) shading = Shading80Color(uint16_t(w)); shaded = true; break;
            case 0xCA71: shading = ShadingColor(o); shaded = true; break;
            default: break;
            }
            switch (op) {
            case 0x0835: toggle(caBold, b); break;
            case 0x0836: toggle(caItalic, b); break;
            case 0x0837: toggle(caStrike, b); break;
            case 0x2A53: toggle(caDoubleStrike, b); break;
            case 0x0838: toggle(caOutline, b); break;
            case 0x0839: toggle(caShadow, b); break;
            case 0x083A: toggle(caSmallCaps, b); break;
            case 0x083B: toggle(caAllCaps, b); break;
            case 0x0858: toggle(caEmboss, b); break;
            case 0x0854: toggle(caEngrave, b); break;
            case 0x4A43: t[caSize] = uint16_t(w); break;
            case 0x4A4F: font(uint16_t(w)); break;
            case 0x2A3E: t[caUnderline] = Underline(b); break;
            case 0x6877: t[caUnderlineColor] = int32_t(Le32(o, 0)); break;
            case 0x6870: t[caColor] = int32_t(Le32(o, 0)); break;
            case 0x2A42: t[caColor] = int32_t(b <= 16 ? kPalette[b] : kPalette[0]); break;
            case 0x2A0C: t[caHighlight] = int32_t((b & 31) <= 16 ? kPalette[b & 31] : kPalette[0]); break;
            case 0x2A48: t[caVertPos] = b <= 2 ? b : 0; break;
            // Scales outside 1 to 600 percent are dropped, leaving the earlier value in place.
            case 0x4852: if (uint16_t(w) >= 1 && uint16_t(w) <= 600) t[caCharScale] = uint16_t(w); break;
            case 0x8840: t[caSpacing] = w; break;
            // The file counts in half points. Division truncates toward zero: 7 becomes 3 and -7
            // becomes -3.
            case 0x4845: t[caPosition] = w / 2; break;
            case 0x484B: t[caKerning] = uint16_t(w); break;
            case 0x4A30: charStyle(uint16_t(w)); break;
            default: break;
            }
        } else {
            switch (op) {
            case 85: toggle(caBold, b); break;
            case 86: toggle(caItalic, b); break;
            case 87: toggle(caStrike, b); break;
            case 88: toggle(caOutline, b); break;
            case 89: toggle(caShadow, b); break;
            case 90: toggle(caSmallCaps, b); break;
            case 91: toggle(caAllCaps, b); break;
            case 99: t[caSize] = uint16_t(w); break;
            case 93: font(uint16_t(w)); break;
            case 94: t[caUnderline] = Underline(b); break;
            case 98: t[caColor] = int32_t(b <= 16 ? kPalette[b] : kPalette[0]); break;
            case 104: t[caVertPos] = b <= 2 ? b : 0; break;
            case 96: t[caSpacing] = w; break;
            case 101: t[caPosition] = w / 2; break;
            case 107: t[caKerning] = uint16_t(w); break;
            case 80: charStyle(uint16_t(w)); break;
            default: break;
            }
        }
    });
    // Shading is carried by the highlight attribute, so a highlight sprm in this group, even one
    // of automatic colour, takes precedence over it.
    if (shaded && !highlighted && shading != 0xFF000000) t[caHighlight] = int32_t(shading);
    // An opposite that stayed single inverts what the text has.
    for (int a = 0; a < CharAttributeCount; ++a)
        if (t[a] == 0x7FFF0081) t[a] = Toggle(0x81, base[a]);
}

// Applies paragraph sprms straight to t. List and style changes go through the optional hooks,
// which get t as the sprms so far have left it, so the order of sprms matters to them.
void ApplyParSprms(std::string_view grpprl, bool word97, TParFormat& t, const THugePapxReader& huge, bool fromHuge,
                   const TParListHooks* lists) {
    int lastLevelSprm = -1;   // Word 6: numbering level 12 turns the numbering record off
    WalkSprms(grpprl, word97, [&](uint16_t op, std::string_view o) {
        const uint8_t b = o.empty() ? 0 : uint8_t(o[0]);
        const int16_t w = int16_t(Le16(o, 0));
        if (word97) {
            switch (op) {
            case 0x2403: case 0x2461: t[paAlignment] = b > 3 ? 0 : b; break;
            case 0x2405: t[paKeepLines] = b; break;
            case 0x2406: t[paKeepWithNext] = b; break;
            case 0x2407: t[paPageBreakBefore] = b; break;
            case 0x242A: t[paNoHyphenation] = b; break;
            case 0x2431: t[paWidowControl] = b; break;
            case 0x260A: t[paListLevel] = b > 8 ? 0 : b; break;
            case 0x2640: t[paOutlineLevel] = b; break;
            // The indents have two Word 97 opcodes each; both write the same field, so the later
            // one in the group counts.
            case 0x845D: case 0x840E: t[paRightIndent] = w; break;
            case 0x845E: case 0x840F: t[paLeftIndent] = w; break;
            case 0x8460: case 0x8411: t[paFirstIndent] = w; break;
            case 0x6412: t[paLineSpacing] = w; t[paLineSpacingMultiple] = int16_t(Le16(o, 2)); break;
            case 0xA413: t[paSpaceBefore] = uint16_t(w); break;
            case 0xA414: t[paSpaceAfter] = uint16_t(w); break;
            // -20 stands for automatic spacing. Switching it off clears that mark alone: a spacing
            // of 240 set before stays 240, while -20 goes to 0.
            case 0x245B: if (b) t[paSpaceBefore] = -20; else if (t[paSpaceBefore] == -20) t[paSpaceBefore] = 0; break;
            case 0x245C: if (b) t[paSpaceAfter] = -20; else if (t[paSpaceAfter] == -20) t[paSpaceAfter] = 0; break;
            case 0x6645: case 0x6646: {
                // A huge PAPX's own sprms are applied, but a huge PAPX named
                // from inside one is not followed: it could name itself.
                std::string more;
                // The operand tells the huge reader where the further sprms are. They are applied
                // at this point, so sprms after this one still override them.
                if (!fromHuge && huge && huge(Le32(o, 0), more)) ApplyParSprms(more, word97, t, huge, true, lists);
                break;
            }
            case 0x4600: if (lists && lists->restyle) lists->restyle(w, t); break;
            // The two tab sprms differ in that 0xC615 gives a tolerance for each deletion.
            case 0xC60D: ChangeTabs(o, false, t); break;
            case 0xC615: ChangeTabs(o, true, t); break;
            case 0x460B:
                if (lists && lists->overrideNumber && uint16_t(w) != 0) lists->overrideNumber(uint16_t(w), t);
                break;
            default: break;
            }
        } else {
            switch (op) {
            case 5: t[paAlignment] = b; break;
            case 7: t[paKeepLines] = b; break;
            case 8: t[paKeepWithNext] = b; break;
            case 9: t[paPageBreakBefore] = b; break;
            case 44: t[paNoHyphenation] = b; break;
            case 51: t[paWidowControl] = b; break;
            case 16: t[paRightIndent] = w; break;
            case 17: t[paLeftIndent] = w; break;
            case 19: t[paFirstIndent] = w; break;
            case 20: t[paLineSpacing] = w; t[paLineSpacingMultiple] = int16_t(Le16(o, 2)); break;
            case 21: t[paSpaceBefore] = uint16_t(w); break;
            case 22: t[paSpaceAfter] = uint16_t(w); break;
            case 2: if (lists && lists->restyle) lists->restyle(w, t); break;
            case 15: ChangeTabs(o, false, t); break;
            case 23: ChangeTabs(o, true, t); break;
            case 13:
                // Levels 1 to 9 in the file are 0 to 8 in the model; other values, 12 among them,
                // give level 0. The raw value is kept because the numbering record below needs to
                // see a 12.
                t[paListLevel] = b >= 1 && b <= 9 ? b - 1 : 0;
                lastLevelSprm = b;
                break;
            case 12:
                // Level 12 suppresses the record when its sprm comes before this one; a level sprm
                // that comes later has no effect on it. The hook gets the record without its count
                // byte.
                if (lists && lists->numbering && lastLevelSprm != 12 && !o.empty()) lists->numbering(o.substr(1), t);
                break;
            default: break;
            }
        }
    });
}

} // namespace word
