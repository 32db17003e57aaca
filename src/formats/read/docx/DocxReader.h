#pragma once
// The DOCX reader's one entry: the bytes of a WordprocessingML package in,
// the document filled. The load entry, the tests, the benchmarks and the
// fuzz target all come in here. Parts are read from the archive in memory;
// nothing is unpacked to disk and nothing outside the package is fetched
// (pictures linked outside it become INCLUDEPICTURE fields).
#include <string>
#include <string_view>

class TDoc;
struct TReaderInput;

// Reads the package into `doc`, a fresh document (one empty paragraph, one
// section). False when it is no readable package (its message shown when
// input.FromFile); what was read stays for the load entry to discard.
bool ReadDocx(TDoc& doc, TReaderInput& input);
