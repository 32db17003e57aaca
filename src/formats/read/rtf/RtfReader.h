#pragma once
// The RTF reader's one entry: RTF bytes in, the document filled. The load
// entry, the clipboard, templates, the tests and the fuzz target all come
// in here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/read/PostLoad.h"

class TDoc;

struct TRtfReadOptions {
    // Inserting into an existing story: no sections, page or column breaks,
    // headers, footers or notes come in.
    bool Restricted = false;
    // The name shown in the message when reading fails; empty: no message
    // (memory blocks, the clipboard).
    std::string FileName;
    // Bytes to pass over first (the header of an encrypted document).
    size_t StartOffset = 0;
};

// What the reader leaves for the load entry besides the document.
struct TRtfReadResult {
    int32_t CaretPar = -1;       // "\dskparnr", -1 when absent
    int32_t CaretOffset = -1;    // "\dskcharnr"
    int32_t OrigFormat = INT32_MIN;  // Safe Copy origin format, NotSet when none
    int32_t GeneratorVersion = 0;    // this program's version that wrote the file, 0 other writers
    bool StyleFormatsAreDeltas = true;  // false: the style sheet gave complete formats
    bool ListTableRead = false;
    // The character styles of the style sheet, for the note reference styles.
    std::vector<TImportedStyle> CharStyles;
};

// Reads the RTF text into `doc`, a fresh document (one empty paragraph, one
// section): text is appended to its last main-story paragraph, notes and
// headers and footers to their stories. Damaged input never raises: what
// can be read is read. False only when the model gave up (then the message
// for FileName has been shown).
bool ReadRtf(TDoc& doc, const char* data, size_t size, const TRtfReadOptions& options,
             TRtfReadResult* result = nullptr);
