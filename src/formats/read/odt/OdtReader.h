#pragma once
// The OpenDocument text reader's one entry: the bytes of an ODF text
// package (a document or a template) in, the document filled. The load
// entry, the tests, the benchmarks and the fuzz target all come in here.
// Parts are read from the archive in memory; nothing is unpacked to disk
// and nothing outside the package is fetched.
#include <cstdint>
#include <string_view>

class TDoc;
struct TReaderInput;

// Reads the package into `doc`, a fresh document (one empty paragraph, one
// section). False, after the message "Error opening document "%s"." when
// input.FromFile, when it is no readable text package: no archive, a
// content.xml that does not parse or holds no office:text, a part too
// large for its limits. What was read stays for the load entry to discard.
bool ReadOdt(TDoc& doc, TReaderInput& input);

// A length ("2.54cm", "72pt", "10mm", "1in", "6pc", "96px") in twips; a bare
// number or an unknown unit reads as twips. False when no number starts it.
bool OdfLengthToTwips(std::u16string_view text, int32_t& twips);
