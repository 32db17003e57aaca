#pragma once
// Pasting the clipboard into the document, and going back to the place of
// the last change. The clipboard itself belongs to the program above the
// engine: the engine reads it through the small TPasteSource seam below,
// and hands dropped or pasted file lists to the document dispatcher
// through TPasteHooks. With no source installed there is nothing to paste.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/model/Positions.h"
#include "foundation/storage/Memory.h"
#include "foundation/styles/Formats.h"

class TDoc;
class TField;

// Standard clipboard format numbers the paste tells apart.
enum TClipFormat : int32_t {
    cfAutomatic = 0,  // requested: the clipboard's best format
    cfText = 1,
    cfBitmap = 2,
    cfUnicodeText = 13,
    cfEnhMetaFile = 14,
    cfHDrop = 15,
    cfDocumentContent = 0x10000,  // tagged content from a document (the program's own format)
};

// What the clipboard holds, as a whole.
enum TPasteContentKind : int32_t {
    pckNothing = 0,
    pckText = 1,
    pckDocument = 2,
    pckPicture = 3,
    pckFiles = 4,
};

// Registered formats whose mere presence changes the paste.
inline constexpr const char* ColumnBlockFormat = "Column Block";          // rectangular text
inline constexpr const char* NonWholeWordsFormat = "Non-whole Words";     // no smart spaces
inline constexpr const char* LinkDescriptorFormat = "FileGroupDescriptor";  // a dragged web shortcut

// The content delivered for one paste target.
struct TPasteData {
    int32_t Format = cfAutomatic;  // the format the clipboard manager chose
    // Plain text (ANSI bytes, or UTF-16 little-endian for cfUnicodeText),
    // the address of a link descriptor, or tagged content (then Breaks is
    // its paragraph count).
    TMemory Content;
    int32_t Breaks = 0;
    // Fields the tagged content brought into the target's table: the paste
    // keeps them with the inserted text, or drops them when none goes in.
    std::vector<TField*> Adopted;
    // The paragraph format of the tagged content's last paragraph, which
    // brings no mark of its own: an empty paragraph it goes into takes its
    // alignment, indents and spacing.
    bool HasLastParFormat = false;
    TParFormat LastParFormat{};
};

// The clipboard as the paste reads it.
class TPasteSource {
public:
    virtual ~TPasteSource() = default;
    // Opens the clipboard, waiting at most timeoutMs; false when it stays busy.
    virtual bool Open(int32_t timeoutMs) = 0;
    virtual void Close() = 0;
    virtual int32_t ContentKind() = 0;
    virtual bool HasFormat(int32_t format) = 0;
    virtual bool HasNamedFormat(const std::string& name) = 0;
    // The format the content will come in: the history item's, the best
    // text format when unformatted, the requested one when present, else
    // the best one.
    virtual int32_t BestPasteFormat(bool unformatted, int32_t requested) = 0;
    // The content for the document target; false when there is none.
    virtual bool ReadPasteData(TDoc& target, bool unformatted, int32_t requested, TPasteData& data) = 0;
    // The file list (CF_HDROP), in order.
    virtual std::vector<std::string> DroppedFiles() = 0;
};
// Frees the fields of content that will not go in (their slots stay empty).
void DropAdoptedFields(TDoc& doc, TPasteData& data);

// Installs the clipboard (nullptr: none); returns the previous one.
TPasteSource* SetPasteSource(TPasteSource* source);

// What the paste needs of the program around the document.
struct TPasteHooks {
    // The document dispatcher's handling of a file list (mode 1: as content).
    std::function<void(TDoc& doc, const std::vector<std::string>& files, int32_t mode)> HandleDroppedFiles;
    // The command manager asks for the pasted text to be selected.
    std::function<bool()> SelectPasted;
    // A user-interface event ("PASTE") to play.
    std::function<void(const char* event)> PlayEvent;
};
TPasteHooks SetPasteHooks(TPasteHooks hooks);
const TPasteHooks& GetPasteHooks();

// Pastes the clipboard at the caret, over the selection or into every
// fragment, as one "paste" operation (none of its own inside a
// replacement). requested: a clipboard format, or cfAutomatic.
void Paste(TDoc& doc, bool unformatted, int32_t requested);

// Column block rows[first..last] into successive laid-out lines of
// paragraph par from line firstLine on, each at the character nearest to
// x; returns the number of rows placed. The offsets are all taken from the
// layout before the first row goes in.
struct TColumnRow {
    std::string Content;  // tagged content, or plain text when Plain
    int32_t Breaks = 0;
    bool Plain = true;
    bool Wide = false;
};
int32_t PasteColumnRows(TDoc& doc, int32_t par, int32_t firstLine, const std::vector<TColumnRow>& rows,
                        int32_t first, int32_t last, int32_t x);

// The caret goes to where the last change was made (or, after everything
// was undone, where the first one was); the selection goes.
void GoToLastModification(TDoc& doc);

// Installs the "^c" replacement hook of the find engine.
void InstallPasteWorkers();
