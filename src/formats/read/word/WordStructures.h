#pragma once
// The structures beside a Word file's text and what the reader makes of
// them: tables of character positions (PLCs), sections, header and footer
// stories, lists and pictures.
#include <cstddef>
#include <cstdint>
#include <memory>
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

class TDoc;
class TAutoList;

namespace word {

// The list definitions (LSTF records, then their levels) and the list
// overrides of a Word 97 file become the document's lists: an override
// that restarts numbering or changes a level gets a list of its own,
// another one joins the list made for its definition. A record that does
// not fit its block ends the reading of lists; the lists made stay.
// Returns the number of lists made.
size_t ReadListTables(std::string_view definitions, std::string_view overrides, TDoc& doc,
                      const std::vector<int32_t>& fonts);

// A paragraph in the list of override number `number` (1-based): the
// list's level formats under the paragraph's own; nothing when no list
// has the number.
void ApplyListOverride(const TDoc& doc, uint16_t number, TParFormat& target);
// The same with the list found: its level's formats and the list.
void ApplyListLevel(const TAutoList& list, TParFormat& target);

// A Word 6/95 paragraph numbering record: a list of its own for the
// paragraph (the load joins such lists afterwards).
void ApplyParagraphNumbering(TDoc& doc, std::string_view anld, TParFormat& target,
                             const std::vector<int32_t>& fonts);

} // namespace word

class TDocPicture;

namespace word {

// A picture of a picture record (PICF: its 32-bit length, header and
// data, `record` the whole of it): a Windows metafile for the metafile
// mapping modes, else (Word 97) the drawing records after the header with
// their blip: enhanced or Windows metafile, JPEG, PNG or device-independent
// bitmap. Sized by the record's goal size and scale. nullptr when the
// record holds no picture that can be shown; lengths that do not fit end
// the walk.
std::unique_ptr<TDocPicture> PictureFromRecord(TDoc& doc, std::string_view record, bool word97);

// The picture of a blip record (its 8-byte header and data); nullptr for
// a blip type that is not read or data that does not decode.
std::unique_ptr<TDocPicture> PictureFromBlip(TDoc& doc, std::string_view blip);

} // namespace word

namespace word {

// The blip store entry (BSE: its 36 bytes, name and perhaps its blip)
// whose blip the shape `spid` of the drawing group shows; empty when the
// group has no such shape or the shape shows no blip of the store.
std::string_view FindShapeBlipEntry(std::string_view drawingGroup, uint32_t spid);

} // namespace word
