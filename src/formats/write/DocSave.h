#pragma once
// The one exit of a document into a file or a memory block: SaveDocToFile
// runs the writer of the format over a range of the document and, after an
// ordinary save to the document's own file, brings the document's state up
// to date (format, modified flag, undo marker, recent files).
//
// A file is never written in place: the writers fill the file image
// through the output layer (WriterOutput.h) and the save replaces the file
// atomically at the end (a temporary file beside it, flushed, renamed over
// it, the old file's permissions kept). A failed or cancelled save leaves
// the old file exactly as it was.
//
// The writers of RTF, Word, DOCX and HTML are filled into slots by their
// units; an empty slot reports that the format cannot be written yet. The
// slot writer of RTF writes the RTF alone: for an encrypted document the
// save wraps it into the encrypted container itself.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Positions.h"
#include "foundation/storage/Memory.h"

class TAutoList;

// Flags of TDocSavingOptions.
enum : uint8_t {
    sfCopy = 1,      // save a copy: the document's state is left as it is
    sfOneLine = 2,   // plain text on one line with plain stand-ins
    sfHtml = 4,      // write HTML whatever Format says
    sfUtf16 = 8,     // plain text as UTF-16
};

// Results of SaveDocToFile and of every writer.
enum : uint8_t { srSaved = 0, srFailed = 2 };

// Document state flags the save reads and sets.
enum TSaveDocFlag : int32_t {
    sdfUntitled = 45,
    sdfSavingSelection = 48,
    sdfAllListsUsed = 54,
    sdfRestoredSafeCopy = 63,
    sdfSafeCopyHeld = 64,
    sdfChangedSinceSafeCopy = 67,
    sdfWritingSafeCopy = 68,
    sdfSaving = 69,
    sdfWritingBackup = 70,
    sdfExplicitBackup = 71,
    sdfRareviVize = 93,
    sdfSaveFieldsStale = 104,
    // The document is being written as a settings value (the list gallery
    // and the like): compact RTF, whatever the output.
    sdfStoringSettingsValue = 112,
};

struct TDocSavingOptions {
    uint8_t ToMemory = 0;        // 1: append to Target instead of writing the document's file
    TFragment Range{};           // what to write
    int32_t Format = dfmtRtf;    // 0 RTF, 1 Word, 2 DOCX, 3 and 5 as RTF, 4 encrypted, 6+ plain text
    TMemory* Target = nullptr;   // memory mode: the block the writer appends to (not owned)
    std::string OrigName;        // name shown for backups and Safe Copies
    uint8_t Flags = 0;           // sfCopy | sfOneLine | sfHtml | sfUtf16
};

// The state of one save, shared by every writer.
struct TSaveContext {
    TDoc* Doc = nullptr;
    uint8_t ToMemory = 0;
    TFragment Range{};
    int32_t Format = dfmtRtf;
    TMemory* Target = nullptr;
    std::string OrigName;
    uint8_t Flags = 0;
    int32_t Written = 0;       // bytes already moved out of the output buffer
    int32_t Pending = 0;       // bytes waiting in the output buffer
    int32_t ProgressPos = 0;   // paragraph position for the progress bar
    std::vector<uint32_t> UsedColors;
    int32_t ListCount = 0;
    bool HasDbcsFont = false;
    bool RangeHasFootnotes = false;
    bool RangeHasEndnotes = false;

    // Used marks of the font table, by font index (MarkUsedResources).
    std::vector<uint8_t> UsedFonts;
    // The lists in use with their export numbers 1..ListCount, in document order.
    std::vector<std::pair<const TAutoList*, int32_t>> ExportedLists;

    // File mode: the bytes of the new file, replaced over the old one at the end.
    std::string FileImage;
    std::string TargetPath;
    bool Encrypting = false;   // format 4: the output behind the header is encrypted
};

// A writer: result srSaved or srFailed (after its own message).
using TDocWriter = std::function<uint8_t(TSaveContext&)>;
enum TWriterSlot : int32_t { wsRtf = 0, wsWord = 1, wsDocx = 2, wsHtml = 3, WriterSlotCount = 4 };
// Fills a slot; returns the writer it held (empty: none).
TDocWriter SetDocWriter(TWriterSlot slot, TDocWriter writer);
bool HasDocWriter(TWriterSlot slot);

// What the save needs of the windows and lists above it. Every member may
// stay empty; the main window installs the real ones.
struct TSaveServices {
    std::function<void(const std::string& fileName)> AddRecentFile;   // recent files, menu rebuilt
    std::function<void()> RequestUpdateUI;
    std::function<void()> UpdateUINow;
    std::function<void(int32_t maximum, const std::string& text)> ProgressStart;
    std::function<void(int32_t position)> ProgressStep;
    std::function<void(bool fill)> ProgressEnd;
    std::function<std::string(const std::string& text)> ShortenToWidth;  // to 350 pixels
    std::function<bool()> BatchConversionRunning;
    std::function<std::string()> ClipLibraryFolder;   // with "/"; empty: none
    std::function<void()> ClipLibraryChanged;
    std::function<std::string()> RareviVizeFileName;
};
// Installs the services; returns the previous ones.
TSaveServices SetSaveServices(TSaveServices services);
const TSaveServices& SaveServices();

// TDoc::SaveToFile. In file mode the file written is the document's
// FileName. Returns srSaved or srFailed (messages already shown).
uint8_t SaveDocToFile(TDoc& doc, const TDocSavingOptions& options);

// The document's password as the loader and the password dialog keep it:
// the key bytes scrambled by the encryption manager. Empty: none.
const std::string& DocScrambledPassword(const TDoc& doc);
void SetDocScrambledPassword(TDoc& doc, const std::string& scrambled);

// "Error writing file "%s"."
std::string WriteErrorText(const std::string& fileName);
