#pragma once
// The tables of character positions (PLCs) beside a Word file's text and
// what the reader makes of them: sections, header and footer stories.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/read/word/WordSprms.h"

class TSection;

namespace word {

// A PLC: n + 1 character positions, then n entries of a fixed size; n is
// what the byte length holds. An empty or too short block is an empty PLC.
struct TPlc {
    std::vector<uint32_t> cps;   // n + 1 positions (empty when n is 0)
    std::string data;            // n entries
    size_t entrySize = 0;
    size_t Count() const { return cps.empty() ? 0 : cps.size() - 1; }
    std::string_view Entry(size_t i) const {
        return std::string_view(data).substr(i * entrySize, entrySize);
    }
};
TPlc ParsePlc(std::string_view bytes, size_t entrySize);

// A section record with every word the file left unsaid at its default.
void CompleteSectRecord(TSectRecord& record);
// A section's page, columns and page numbers from a complete record.
void FillSection(TSection& section, const TSectRecord& record);
// The section break kind a break code gives (0 continuous, 2 new page, 3
// even page, 4 odd page); a new-column break or an unknown code keeps
// `previous`.
int32_t BreakKindOfCode(int32_t code, int32_t previous);

// The header table made six stories a section, separators first: a Word
// 6/95 file keeps only the stories that exist (`separatorBits` for the
// separators, bit 0 footnote separator ... bit 5 endnote continuation
// notice; one presence byte a section, bit 0 even header ... bit 5
// first footer), so an empty story is put in for each that is missing.
// Then the separators are taken off. The result: the start of each
// section's six stories in the order even header, header, even footer,
// footer, first header, first footer, and the end of the last.
std::vector<uint32_t> NormalizeHeaderTable(std::vector<uint32_t> cps, bool word97, uint8_t separatorBits,
                                           const std::vector<uint8_t>& sectionBits);

} // namespace word
