/*
 * Turns the raw section data of a Word file into the model's section settings. ParsePlc splits a
 * table of character positions from its fixed-size entries. A section record is meant to pass
 * through CompleteSectRecord, which fills unset words with defaults, before FillSection clamps its
 * values into a TSection. BreakKindOfCode translates break codes, and NormalizeHeaderTable brings
 * the header positions of both file formats to one layout.
 */
#include <algorithm>

#include "document/model/Section.h"
#include "formats/read/word/WordFormat.h"
#include "formats/read/word/WordStructures.h"

namespace word {

namespace {

// 22 inches at 1440 twips to the inch.
constexpr int32_t kMaxTwips = 31680;

} // namespace

TPlc ParsePlc(std::string_view bytes, size_t entrySize) {
    TPlc plc;
    plc.entrySize = entrySize;
    // At least two positions and one entry must be there; a shorter block gives a table with no
    // positions. The test also keeps the subtraction below from wrapping.
    if (bytes.size() < 4 + 4 + entrySize) return plc;
    // n entries come with n + 1 positions, the last one closing the last entry. With 12-byte
    // entries, 36 bytes give (36 - 4) / 16 = 2 entries: 12 bytes of positions, then 24 of data.
    const size_t n = (bytes.size() - 4) / (4 + entrySize);
    plc.cps.reserve(n + 1);
    for (size_t i = 0; i <= n; ++i) plc.cps.push_back(Le32(bytes, 4 * i));
    plc.data = std::string(bytes.substr(4 * (n + 1), n * entrySize));
    return plc;
}

// The note options are left out on purpose of this table: they stay NotSet, which FillSection
// reads as "keep what the section has".
void CompleteSectRecord(TSectRecord& r) {
    using R = TSectRecord;
    static const std::pair<int, int32_t> defaults[] = {
        {R::Orientation, 1},
        {R::PageWidth, kDefaultPageWidth},
        {R::PageHeight, kDefaultPageHeight},
        {R::LeftMargin, kDefaultLeftMargin},
        {R::RightMargin, kDefaultRightMargin},
        {R::TopMargin, kDefaultTopMargin},
        {R::BottomMargin, kDefaultBottomMargin},
        {R::HeaderDistance, kDefaultHeaderDistance},
        {R::FooterDistance, kDefaultFooterDistance},
        {R::TitlePage, 0},
        {R::HeaderBits, 0},
        {R::ColumnCount, 1},
        {R::BreakCode, kDefaultBreakCode},
        {R::EvenlySpaced, 1},
        {R::ColumnSpacing, kDefaultColumnSpacing},
        {R::LineBetween, 0},
        {R::PageNumberFormat, 0},
        {R::PageNumberStart, 1},
        {R::PageNumberRestart, 0},
        {R::EndnotesHere, 1},
    };
    for (const auto& [w, v] : defaults)
        if (r.words[w] == NotSet) r.words[w] = v;
}

// Expects a completed record: apart from column sizes and note options, words are clamped or
// tested without a check for NotSet.
void FillSection(TSection& s, const TSectRecord& r) {
    using R = TSectRecord;
    auto get = [&](int w, int32_t lo, int32_t hi) { return std::clamp(r.words[w], lo, hi); };
    TPageParams& p = s.PageParams;
    p.Orientation = r.words[R::Orientation] != 1 ? 1 : 0;
    p.Width = get(R::PageWidth, 720, kMaxTwips);
    p.Height = get(R::PageHeight, 720, kMaxTwips);
    p.LeftMargin = get(R::LeftMargin, 0, kMaxTwips);
    p.RightMargin = get(R::RightMargin, 0, kMaxTwips);
    p.TopMargin = get(R::TopMargin, 0, kMaxTwips);
    p.BottomMargin = get(R::BottomMargin, 0, kMaxTwips);
    p.HeaderDistance = get(R::HeaderDistance, 0, kMaxTwips);
    p.FooterDistance = get(R::FooterDistance, 0, kMaxTwips);
    p.DifferentFirstPage = r.words[R::TitlePage] ? 1 : 0;
    s.Format.ColumnCount = get(R::ColumnCount, 1, MaxSectionColumns);
    s.Format.EqualColumns = r.words[R::EvenlySpaced] ? 1 : 0;
    s.Format.ColumnSpacing = get(R::ColumnSpacing, 0, kMaxTwips);
    s.Format.LineBetween = r.words[R::LineBetween] ? 1 : 0;
    for (int i = 0; i < MaxSectionColumns; ++i) {
        if (r.columnWidth[i] != NotSet) s.Format.Columns[i].Width = std::clamp(r.columnWidth[i], 0, kMaxTwips);
        if (r.columnSpacing[i] != NotSet) s.Format.Columns[i].Spacing = std::clamp(r.columnSpacing[i], 0, kMaxTwips);
    }
    // Indexed by the file's format number: 1 becomes 4, 4 becomes 1, and a number outside 0 to 4
    // becomes 0.
    static const uint8_t kNumberFormats[] = {0, 4, 3, 2, 1};
    const int32_t nfc = r.words[R::PageNumberFormat];
    s.PageNumberFormat = nfc >= 0 && nfc < 5 ? kNumberFormats[nfc] : 0;
    // -1 means that numbering continues from the section before.
    s.PageNumberStart = r.words[R::PageNumberRestart] ? get(R::PageNumberStart, 0, 32767) : -1;
    // Note options the section gives replace those it started from.
    auto take = [&](int w, int32_t& option, int32_t lo, int32_t hi) {
        if (r.words[w] != NotSet) option = std::clamp(r.words[w], lo, hi);
    };
    // Restart is held in a byte while take writes an int32_t, so it goes through a local that
    // starts with the present value.
    int32_t restart = s.FootnoteOptions.Restart;
    take(R::FootnotePosition, s.FootnoteOptions.Position, 0, 3);
    take(R::FootnoteNumberFormat, s.FootnoteOptions.NumberFormat, 0, 4);
    take(R::FootnoteStart, s.FootnoteOptions.StartAt, 1, 16383);
    take(R::FootnoteRestart, restart, 0, 2);
    s.FootnoteOptions.Restart = uint8_t(restart);
    restart = s.EndnoteOptions.Restart;
    take(R::EndnoteNumberFormat, s.EndnoteOptions.NumberFormat, 0, 4);
    take(R::EndnoteStart, s.EndnoteOptions.StartAt, 1, 16383);
    take(R::EndnoteRestart, restart, 0, 2);
    s.EndnoteOptions.Restart = uint8_t(restart);
    s.PageParams.SuppressEndnotes = r.words[R::EndnotesHere] == 0 ? 1 : 0;
}

// Code 1 and unknown codes keep the caller's previous kind.
int32_t BreakKindOfCode(int32_t code, int32_t previous) {
    switch (code) {
    case 0: return sbContinuous;
    case 2: return sbNextPage;
    case 3: return sbEvenPage;
    case 4: return sbOddPage;
    default: return previous;
    }
}

// Word 6/95 stores positions just for the stories whose bit is set. Repeating a position at an
// absent story makes it empty: bits 000101 with {0, 5, 9} become {0, 5, 5, 9, 9, 9, 9}, so story 1
// runs from 5 to 5 and story 2 from 5 to 9.
std::vector<uint32_t> NormalizeHeaderTable(std::vector<uint32_t> cps, bool word97, uint8_t separatorBits,
                                           const std::vector<uint8_t>& sectionBits) {
    if (cps.empty()) return cps;
    if (!word97) {
        size_t at = 0;
        auto fill = [&](uint8_t bits) {
            for (int story = 0; story < 6; ++story, ++at) {
                if (bits & (1 << story)) continue;
                const size_t from = std::min(at, cps.size() - 1);
                cps.insert(cps.begin() + std::ptrdiff_t(std::min(at, cps.size())), cps[from]);
            }
        };
        fill(uint8_t(separatorBits & 0x3F));
        for (uint8_t bits : sectionBits) fill(bits);
    }
    // The first six stories are the separators; without them, story s of section n starts at index
    // 6 * n + s.
    cps.erase(cps.begin(), cps.begin() + std::ptrdiff_t(std::min<size_t>(6, cps.size())));
    return cps;
}

} // namespace word
