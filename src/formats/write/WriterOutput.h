#pragma once
// The output layer every writer emits through: buffered writes into the
// shared 64 KB output buffer (file mode) or straight into the caller's
// memory block (memory mode); the progress of a save; the collection of
// the fonts, colours and lists a document uses; and two small queries.
//
// In file mode a flush moves the buffer's bytes into the save's file image
// (encrypting them on the way for an encrypted document); CommitFileImage
// then replaces the file on disk atomically. A failed commit offers Retry
// and Cancel, and the old file stays as it was.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "formats/write/DocSave.h"

class TField;

// Raised when the user cancels a write error; the save entry turns it into
// srFailed.
class ESaveAborted : public std::runtime_error {
public:
    ESaveAborted() : std::runtime_error("save cancelled") {}
};

inline constexpr int32_t OutputBufferMinSize = 65536;

void WriteOutputByte(TSaveContext& ctx, uint8_t b);
void WriteOutputWord(TSaveContext& ctx, uint16_t w);   // low byte first
void WriteOutputBlock(TSaveContext& ctx, const void* data, int32_t count);
void EnsureOutputRoom(TSaveContext& ctx, int32_t count);
void FlushOutput(TSaveContext& ctx);
// The shared buffer holds OutputBufferMinSize bytes of room afterwards.
void PrepareOutputBuffer();
// Tests: the number of flushes that moved bytes since the last call.
int32_t TakeFlushCount();

// Writes the file image to ctx.TargetPath through an atomic replace that
// keeps the old file's permissions (newMode for a new file). A failure
// shows "Error writing file "%s"." with Retry and Cancel; false after Cancel.
bool CommitFileImage(TSaveContext& ctx, unsigned newMode);

void StartSavingProgress(TSaveContext& ctx);
void StepSavingProgress(TSaveContext& ctx);
void EndSavingProgress(TSaveContext& ctx, bool fill);

// Marks the used fonts and lists, numbers the lists, builds UsedColors and
// sets HasDbcsFont (formats below 6, before the writer runs).
void MarkUsedResources(TSaveContext& ctx);
// The export number (1..ListCount) of a list in use; 0 when not in use.
int32_t ListExportNumber(const TSaveContext& ctx, const TAutoList* list);
bool FontIsUsed(const TSaveContext& ctx, int32_t font);

// The header or footer's range lies in one paragraph holding only its mark.
bool IsEmptyHeaderFooter(const TDoc& doc, const TField& headerFooter);
// 1252 for a symbol font, else the code page of the font's character set.
uint32_t FontCodePage(int32_t font);
