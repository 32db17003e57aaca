#pragma once
// The Word 97-2003 binary document writer: a range of the document as a
// compound file with the streams "WordDocument", "1Table", "Data" (when
// pictures or very long paragraph properties need it) and the summary
// information. The whole file is built in memory; the save entry replaces
// the target atomically, so a failed save leaves the old file as it was.
// The document is not changed.
#include <cstdint>
#include <string>

class TDoc;
struct TSaveContext;

// The slot writer of format 1: srSaved, or srFailed after its message.
uint8_t WriteDoc(TSaveContext& ctx);

// True when the document's text needs UTF-16 in a Word file: a byte that
// the Western code page would not give back, or a character only Unicode
// holds.
bool DocNeedsUnicode(const TDoc& doc);
