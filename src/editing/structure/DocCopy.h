#pragma once
// Copies of document text that travel through the document's own file
// format: a range is written as RTF and read back into a hidden document,
// and a hidden document becomes content for insertion into another. Editing
// lies below the readers and writers, so the copy itself is a hook that
// the formats layer installs at start-up (InstallEditingCopyHooks).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Positions.h"
#include "document/undo/SectionSubOperations.h"
#include "foundation/styles/Formats.h"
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
    // Reads the file in `format` (7: detect) into `target`, a fresh hidden
    // document; false, after telling the user why, when it cannot be read.
    bool (*LoadFile)(TDoc& target, const std::string& fileName, int32_t format) = nullptr;
    // The whole of `source` as RTF.
    bool (*WriteWhole)(TDoc& source, std::string& rtf) = nullptr;
};
void SetDocCopyHooks(const TDocCopyHooks& hooks);
const TDocCopyHooks& GetDocCopyHooks();
// Installs the RTF copy; defined by the formats layer
// (formats/write/EditingCopyHooks.cpp). Start-up and tests call it.
void InstallEditingCopyHooks();

// A hidden copy of the range, read with flag 50 when `subStory`; nullptr
// when no copy hook is installed or the copy failed.
std::unique_ptr<TDoc> CopyRangeToHiddenDoc(TDoc& source, const TFragment& range, bool subStory);

// Note texts that came with inserted content, waiting to open the
// target's footnote and endnote stories once the references are in.
struct TBroughtNotes {
    TMemory Content[2];  // footnotes, endnotes; each paragraph with its separator
    int32_t Breaks[2] = {0, 0};
    // Headers and footers of brought sections, for the header/footer story.
    TMemory Headers;
    int32_t HeaderBreaks = 0;
};

// The main text of `source` as content for `target`: paragraphs joined by
// separators with their formats, the first one opening with the default
// format's tags, the last one without its mark. Styles are matched by name,
// else by display name; the styles the text uses that the target lacks are
// imported into it first (as a step of the open operation). Pictures come
// along as copies in the target's object list. Fields come along as new
// fields of the target (listed in `adopted`; the caller adds a
// TKeepFieldsOperation for them after inserting), or with `fieldsToText`
// only their text does. With `notes`, note references come along too and
// the texts of their notes are collected there (InsertBroughtNotes puts
// them in); without it, notes stay behind. Returns false when the source
// holds nothing to insert.
// With `endsWithBreak` (the copied range took its last paragraph's mark)
// every paragraph ends with its separator. With `withSections` (and
// `notes`: the text goes into the main story) the source's section breaks
// come along as new sections of the target, already in its section list
// (the content must then go in), and the texts of their headers and
// footers are collected in `notes` for InsertBroughtNotes.
// With `setup` (and `withSections`), a source whose last section was saved
// whole hands over that section's formatting, its headers and footers
// mapped to the target's copies (their texts collected with the others),
// and its note reference formats: `setup->Taken` says whether it did.
struct TSectionSetup {
    bool Taken = false;
    TSectionFormatting Formatting;
    TCharFormat FootnoteRef{};
    TCharFormat EndnoteRef{};
};
bool InsertDocument(TDoc& target, TDoc& source, bool fieldsToText, TMemory& content, int32_t& breaks,
                    std::vector<TField*>& adopted, bool endsWithBreak = false, TBroughtNotes* notes = nullptr,
                    bool withSections = false, TSectionSetup* setup = nullptr);
// The main text of a plain-text source as UTF-16 text to type: each
// paragraph followed by CR LF, the last one without, special characters
// turned back into the characters typing makes them from. Pictures,
// objects and field marks have no text and stay out.
void PlainTextOfDocument(const TDoc& source, TMemory& text);

// Inserts the collected note texts at the start of their stories and puts
// the note texts in the order of their references, as steps of the open
// operation; the references must be in the text.
void InsertBroughtNotes(TDoc& target, TBroughtNotes& notes);
// Whether a copy of the range ends with a paragraph break.
bool RangeEndsWithBreak(const TFragment& range);
