#pragma once
// Pair kerning of an OpenType face, read from its GPOS 'kern' feature (pair
// adjustment lookups, also behind extension lookups) or, when the face has
// none, from the classic 'kern' table (format 0). Both tables come from the
// font file, so every offset and count is checked against the table's size.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SfntKerning {
public:
    // Takes the raw 'GPOS' and 'kern' tables (either may be empty).
    void Load(std::string gpos, std::string kern);
    bool Empty() const { return subtables_.empty() && kernPairs_.empty(); }
    // Horizontal kerning between two glyphs in font units (0 when none).
    int32_t Amount(uint16_t first, uint16_t second) const;
    // Whether any pair has `first` as its first glyph (a quick filter).
    bool HasFirst(uint16_t first) const;

private:
    struct PairSubtable {
        uint32_t offset = 0;     // of the PairPos subtable inside gpos_
        uint16_t lookup = 0;     // index of the lookup it belongs to
    };
    struct KernPair { uint32_t key; int16_t value; };
    std::string gpos_;
    std::vector<PairSubtable> subtables_;
    std::vector<KernPair> kernPairs_; // sorted by key = first << 16 | second

    bool SubtableAmount(uint32_t at, uint16_t first, uint16_t second, int32_t& amount) const;
    int CoverageIndex(uint32_t at, uint16_t glyph) const;
    int ClassOf(uint32_t at, uint16_t glyph) const;
};

} // namespace platform
