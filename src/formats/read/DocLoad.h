#pragma once
// The one entry through which a document enters the model: a named file or
// a memory block is read into a fresh document (one empty paragraph, one
// section). The entry checks the requested format or detects it from the
// content (never from the file name), runs the reader of the format, runs
// the post-load fix-ups, closes the last paragraph and places the caret.
//
// Every failure has been reported (or was declined by the user) when the
// entry returns false; callers show nothing of their own and discard the
// document.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/read/PostLoad.h"

class TDoc;

// Format numbers beyond the model's own (TDocFormat, Doc.h).
inline constexpr int32_t kDetectDocFormat = 7;
inline constexpr int32_t kFailedDocFormat = -1;

// Name shown in messages and short name of a format (DocFormatTable.h);
// empty for numbers no format has.
const char* DocFormatName(int32_t format);
const char* DocFormatShortName(int32_t format);

// What the caller asks of a load (fields in this order).
struct TDocOpeningOptions {
    uint8_t Mode = 0;            // 0: read the file FileName; other: the memory block Buffer/Length
    int32_t Format = kDetectDocFormat;  // in: format or 7 to detect; out: format read, -1 failed/declined
    std::string FileName;        // UTF-8; also the name the document takes
    const void* Buffer = nullptr;
    int32_t Length = 0;
    int32_t ParCount = 0;        // out: paragraphs read
};

// The document dispatcher's open flags that the load reads.
enum : uint16_t {
    dofReadOnly = 1 << 3,
    dofTemplate = 1 << 5,
    dofNoCopyQuestion = 1 << 6,
    dofInsertClip = 1 << 7,
};
// Open flags for the loads that follow (the dispatcher sets them around a
// load); returns the previous set.
uint16_t SetDocOpenFlags(uint16_t flags);

// Reads a document. Should become TDoc::Load.
bool LoadDocument(TDoc& doc, TDocOpeningOptions& options);

// --- Format detection -------------------------------------------------------
// What the format tests look at: the start of the content and its whole size.
struct TFormatProbe {
    std::string_view Start;  // at least the first 64 KB (all of a smaller file)
    uint64_t Size = 0;
    // Whole content when available (memory blocks, files read whole): the
    // package formats need to look inside the archive.
    std::string_view Whole;
};
bool IsDocFormatValid(int32_t format, const TFormatProbe& probe);
// The first format of the table (DocFormatTable.h: Write, encrypted, ODT,
// DOCX, Word, RTF in that order) whose probe accepts the content; plain
// text when none does.
int32_t DetectDocFormat(const TFormatProbe& probe);
// True when any byte is below 9 or in 17..30: content no text file holds.
// Text that starts with a UTF-16 byte-order mark is text.
bool LooksBinary(std::string_view start);

// --- Readers ----------------------------------------------------------------
// A reader: content in (the whole file or block), the document filled.
// `fileName` is empty for memory blocks (no message then). False when it
// failed (its message shown).
struct TReaderInput {
    std::string_view Bytes;
    std::string FileName;
    bool FromFile = false;
    // Filled by the reader when it knows them: caret to restore (-1 none)
    // and whether it read complete style formats or a list table.
    int32_t CaretPar = -1;
    int32_t CaretOffset = -1;
    int32_t OrigFormat = INT32_MIN;
    bool StyleFormatsAreDeltas = true;
    bool ListTableRead = false;
    // The character styles read, for the note reference styles.
    std::vector<TImportedStyle> CharStyles;
    // The template a text or Write file from a file starts from; null: none.
    const TDoc* TemplateDoc = nullptr;
};

// The template text and Write files opened from a file start from: the
// default template of their format, null for none (a file of the templates
// folder, or no template to be had). `owned` tells that the caller frees
// what it got (it is no open document). The document dispatcher installs it.
using TLoadTemplateProvider = std::function<TDoc*(int32_t format, const std::string& fileName, bool& owned)>;
TLoadTemplateProvider SetLoadTemplateProvider(TLoadTemplateProvider provider);
using TDocReader = bool (*)(TDoc& doc, TReaderInput& input);
// Installs the reader of a format's row; nullptr removes it. Formats
// without a reader are refused with a message. Returns the previous one.
TDocReader SetDocReader(int32_t format, TDocReader reader);

// How the load reaches files. The tests replace it to play files that the
// running user could otherwise always write (root) or read.
struct TDocFileAccess {
    // Opens the existing file for reading and writing and closes it again:
    // 0 when that works, else the error number (ENOENT, EACCES, EROFS...).
    int (*ProbeWritable)(const std::string& path) = nullptr;
    // Reads the whole file: 0 when it was read, else the error number.
    // `opened` tells whether the file could be opened at all.
    int (*ReadAll)(const std::string& path, std::string& bytes, bool& opened) = nullptr;
};
// Installs file access (members left empty take the standard ones);
// returns the previous one.
TDocFileAccess SetDocFileAccess(TDocFileAccess access);

// --- Progress ---------------------------------------------------------------
// The main window's progress display during a load from a file: started
// with the file's size and "Loading document "%s" ...", stepped with the
// readers' byte offsets, ended when the load is over. Every member may be
// empty (nothing is shown); memory loads show nothing.
struct TLoadProgress {
    std::function<void(int32_t maximum, const std::string& text)> Start;
    std::function<void(int32_t position)> Step;
    std::function<void(bool fill)> End;
    std::function<std::string(const std::string& fileName)> ShortenToWidth;  // to 350 pixels
    std::function<bool()> BatchConversionRunning;  // no progress while it runs
};
// Installs the display; returns the previous one.
TLoadProgress SetLoadProgress(TLoadProgress progress);

// Readers tell how far they came through the content (a byte offset from
// its start). Cheap between steps, so a reader may call it for every token.
extern size_t gNextReadingProgressOffset;
void ReportReadingProgress(size_t offset);
inline void StepReadingProgress(size_t offset) {
    if (offset >= gNextReadingProgressOffset) ReportReadingProgress(offset);
}
