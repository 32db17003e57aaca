#pragma once
// Copies of document text that travel through the document's own file
// format: a range is written as RTF and read back into a hidden document,
// and a hidden document becomes content for insertion into another. Editing
// lies below the readers and writers, so the copy itself is a hook that
// the formats layer installs at start-up (InstallEditingCopyHooks).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "document/model/Positions.h"
#include "foundation/storage/Memory.h"

class TDoc;
class TField;

struct TDocCopyHooks {
    // Writes `range` of `source` as RTF and reads it into `target`, a fresh
    // hidden document; false when either step failed.
    bool (*CopyRange)(TDoc& source, const TFragment& range, TDoc& target) = nullptr;
    // Reads RTF text into `target`, a fresh hidden document; false when it
    // cannot be read.
    bool (*LoadRtf)(TDoc& target, std::string_view rtf) = nullptr;
};
void SetDocCopyHooks(const TDocCopyHooks& hooks);
const TDocCopyHooks& GetDocCopyHooks();
// Installs the RTF copy; defined by the formats layer
// (formats/write/EditingCopyHooks.cpp). Start-up and tests call it.
void InstallEditingCopyHooks();

// A hidden copy of the range, read with flag 50 when `subStory`; nullptr
// when no copy hook is installed or the copy failed.
std::unique_ptr<TDoc> CopyRangeToHiddenDoc(TDoc& source, const TFragment& range, bool subStory);

// The main text of `source` as content for `target`: paragraphs joined by
// separators with their formats, the first one opening with the default
// format's tags, the last one without its mark. Styles are matched by
// name (Normal when the target has no style of that name). Fields come
// along as new fields of the target (listed in `adopted`; the caller adds
// a TKeepFieldsOperation for them after inserting), or with `fieldsToText`
// only their text does. Returns false when the source holds nothing to
// insert.
// With `endsWithBreak` (the copied range took its last paragraph's mark)
// every paragraph ends with its separator.
bool DocumentToContent(TDoc& target, TDoc& source, bool fieldsToText, TMemory& content, int32_t& breaks,
                       std::vector<TField*>& adopted, bool endsWithBreak = false);
// Whether a copy of the range ends with a paragraph break.
bool RangeEndsWithBreak(const TFragment& range);
