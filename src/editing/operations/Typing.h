#pragma once
// Typing and text insertion: typed characters, plain text and ready content
// enter the document here, each as one insert/delete step of the open
// operation. Nothing here refreshes or commits: the steps and the post
// actions (caret, selection) are left to whoever opened the operation.
#include <cstdint>

#include "document/model/Positions.h"
#include "foundation/storage/Memory.h"

class TDoc;

// The insertion flags: one word through every insertion, deletion, move
// and paste entry.
enum TInsertFlag : uint16_t {
    ifHasFollowingFormat = 0x0001,  // the content already ends with the following text's format
    ifSelectInserted = 0x0002,
    ifNotOwner = 0x0004,            // the caller enters and frees the content's objects
    ifNoParFormatCarry = 0x0008,
    ifKeepOrphans = 0x0010,         // leave note texts and headers/footers of deleted references
    ifSmartSpaces = 0x0020,
    ifSmartSpacesWholeWords = 0x0040,
    ifBackward = 0x0080,
    ifFieldsToText = 0x0100,
    ifListJoin = 0x0200,
    ifWideText = 0x0400,            // the text buffer holds UTF-16 characters
    ifNoSectionTransfer = 0x0800,
    ifCaretAfterMove = 0x1000,
};

// Inserts content at pos into the story; returns the caret after it.
TDocPos InsertContent(TDoc& doc, const TMemory& content, const TDocPos& pos, uint16_t flags, int32_t story,
                      int32_t breaks);
// Plain text (ANSI, or UTF-16 with ifWideText) at pos in the typing format;
// returns the caret after it (pos when the text held nothing to insert).
TDocPos InsertText(TDoc& doc, const TMemory& text, const TDocPos& pos, uint16_t flags);
// Typed input at the caret: replaces a single selection when typing
// replaces selections, else goes after the first fragment.
bool TypeText(TDoc& doc, const TMemory& text, uint16_t flags);
// Ready content at the caret, replacing the selection as TypeText does.
bool InsertContentAtCaret(TDoc& doc, const TMemory& content, int32_t breaks, uint16_t flags);

// Whether the main window is in overtype mode; installed by the main
// window (none: insert mode).
void SetOvertypeQuery(bool (*query)());
bool OvertypeMode();

// Installs the workers of the typing, insertion, deletion and replacement
// operation codes into the operation table.
void InstallTypingWorkers();
