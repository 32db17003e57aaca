#pragma once
// The DOCX writer: a range of the document as a WordprocessingML package.
// Every part is built as an XML tree, its elements in the schema's order,
// and the package is packed in memory; the save entry writes the file
// atomically, so a failed save leaves the old file as it was. The writer
// changes nothing in the document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDoc;
struct TSaveContext;

// The slot writer of format 2: srSaved, or srFailed after its message.
uint8_t WriteDocx(TSaveContext& ctx);

// The schema's child sequence of the elements we write with children of
// their own (by tag, prefix included); the tests check every written
// element against these.
const std::vector<std::string_view>* DocxChildSequence(std::string_view tag);
