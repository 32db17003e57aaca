#pragma once
// The plain-text reader: one paragraph per line, every paragraph starting
// from the same formats. Single-byte text is taken in the document's code
// page as it stands; text with a UTF-8 or UTF-16 byte-order mark, and
// well-formed UTF-8 without one, is decoded, and each character the
// document's code page cannot hold becomes a Unicode character tag.
#include <cstdint>
#include <string_view>

#include "foundation/styles/Formats.h"

class TDoc;

enum class TTextEncoding : uint8_t { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding of a text and the length of its byte-order mark.
TTextEncoding DetectTextEncoding(std::string_view bytes, size_t& bomLength);

struct TPlainTextOptions {
    // Starting formats of every paragraph; the prefix is one attribute tag
    // for each attribute of CharFormat that differs from the defaults.
    TCharFormat CharFormat = DefaultCharFormat;
    TParFormat ParFormat = DefaultParFormat;
};

// Appends the text to the document's last main-story paragraph and the
// paragraphs after it. The last paragraph is left without a paragraph
// mark (the load entry decides). True when read; with the document's
// flag 123 (a preview that wants no text) nothing is read.
bool ReadPlainText(TDoc& doc, std::string_view bytes, const TPlainTextOptions& options = {});

