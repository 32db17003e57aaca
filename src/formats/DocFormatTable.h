#pragma once
// The document formats, one row each: the number a format has in settings
// and files, its names and extension, the test that recognises its
// content, its reader and its writer. Loading, saving, detection and the
// format names all look here, so a format is added or changed in one row.
#include <cstdint>
#include <span>
#include <string>

#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"

struct TSaveContext;

// True when the content is a file of the format.
using TFormatProbeFn = bool (*)(const TFormatProbe& probe);
// Writes the save's range in the format: srSaved or srFailed (after its message).
using TFormatWriterFn = uint8_t (*)(TSaveContext& ctx);

struct TDocFormatRow {
    int32_t Number;          // TDocFormat; stored in settings and files, never renumbered
    const char* Name;        // shown in messages and the statistics
    const char* ShortName;   // settings, the command line, the RTF header
    const char* Extension;   // of new files, without the dot
    TFormatProbeFn Probe;    // nullptr: any content will do (plain text, the last resort)
    TDocReader Reader;       // nullptr: documents of the format cannot be read yet
    TFormatWriterFn Writer;
    bool Saveable;           // offered by the save commands
};

// Every row, in the order detection tries them: the first whose probe
// accepts the content names its format.
std::span<const TDocFormatRow> DocFormatRows();
// The row of a format number; nullptr for numbers no format has.
const TDocFormatRow* FindDocFormat(int32_t number);
// The saveable format whose extension the file name has (any case); -1
// when it has none of theirs.
int32_t SaveableFormatOfFileName(const std::string& fileName);
