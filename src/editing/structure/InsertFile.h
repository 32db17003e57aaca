#pragma once
// Inserting another document at the caret: a file read by name, or a
// document open in the program written out and read back, its text with
// its notes, pictures, styles and lists, as one undo step. A file that
// cannot be read inserts nothing and records nothing; the reader has told
// the user why.
#include <cstdint>
#include <functional>
#include <string>

#include "document/model/Positions.h"

class TDoc;

// What the program around the document says and keeps about insertions;
// the program installs them (all optional).
struct TInsertFileHooks {
    // A clip of the clip library is being inserted.
    bool (*InsertingClip)() = nullptr;
    // The file went in: the program's list of inserted files.
    void (*FileInserted)(const std::string& fileName) = nullptr;
    // The picture file went in: the program's list of picture files.
    void (*PictureInserted)(const std::string& fileName) = nullptr;
    // Clip options: the clip keeps its own font; the clip's formats are
    // not adapted to the text it goes into.
    bool (*KeepClipFont)() = nullptr;
    bool (*KeepClipFormats)() = nullptr;
};
void SetInsertFileHooks(const TInsertFileHooks& hooks);
const TInsertFileHooks& GetInsertFileHooks();

// Runs `work` as one operation of that kind (an index of the operation
// names): committed when it made steps, nothing recorded when it made none
// or the document has no window. A step that throws is taken back and the
// user told. True when something was committed.
bool RunInsertion(TDoc& doc, uint8_t kind, const std::function<void()>& work);
// Where inserted content goes: the caret, or the selection's place (its
// text deleted first when ReplaceSel is on).
TDocPos InsertionPoint(TDoc& doc);

// Inserts the file (or the open document of that name) at the caret,
// over the selection when ReplaceSel is on; `format` is the reader's
// format number (7: detect). True when something was inserted.
bool InsertFile(TDoc& doc, const std::string& fileName, int32_t format);
