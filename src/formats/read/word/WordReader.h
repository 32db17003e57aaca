#pragma once
// The Word binary document reader (Word 97-2003 and Word 6.0/95 files): the
// bytes of the compound file in, the document's text filled. Every count
// and offset read from the file is checked against its stream before it is
// used, so a damaged or crafted file ends the read with a message.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TDoc;
struct TReaderInput;

// Reads the document into `doc`, a fresh document (one empty paragraph, one
// section). False when the file is encrypted or cannot be read (its
// message shown when input.FromFile).
bool ReadWordDoc(TDoc& doc, TReaderInput& input);

// True when the bytes are a compound file whose "WordDocument" stream
// starts a Word 97 or Word 6/95 file, wherever the container keeps it.
bool IsWordDocumentFile(std::string_view bytes);

// True when the bytes are a compound file holding a password-protected
// package ("EncryptionInfo" and "EncryptedPackage").
bool IsEncryptedPackageFile(std::string_view bytes);

namespace word {

// One piece of the piece table: characters [cpStart, cpEnd) at byte offset
// fc of the document stream, 8-bit or UTF-16.
struct TPiece {
    uint32_t cpStart = 0, cpEnd = 0;
    uint32_t fc = 0;
    bool eightBit = true;
    uint16_t prm = 0;
    std::string sprms;   // the property modifier's sprms, resolved
};

// The strings of a string table (STTB) with their indexes: UTF-16 when a
// Word 97 table starts with 0xFFFF, else bytes of the system code page.
// A string or its extra data past the table's end ends the table.
std::vector<std::pair<size_t, std::u16string>> ParseStringTable(std::string_view sttb, bool word97);

// One entry of a font table: its name, the alternative name it may carry
// (empty when none) and its character set. Names are bytes of the system
// code page.
struct TFontEntry {
    std::string name, altName;
    uint8_t charset = 0;
};

// The entries of a font table block (Word 97: a 32-bit count, then the
// entries; Word 6/95: a 16-bit length, then entries to the block's end).
// False when an entry or the count runs past the block.
bool ParseFontTable(std::string_view block, bool word97, std::vector<TFontEntry>& fonts);

// One style description of a style sheet, as the file gives it.
struct TStyleEntry {
    uint32_t number = 0;         // its position in the sheet
    uint16_t sti = 0;            // built-in identifier (4094: user style)
    uint8_t kind = 0;            // 1 paragraph, 2 character
    uint16_t basedOn = 4095, next = 4095;   // file numbers, 4095 none
    std::string name;            // bytes of the system code page
    std::string parSprms, charSprms;
};

// The style descriptions of a style sheet block; empty slots are left
// out. False when the header, a description, its name or a property
// exception runs past its bounds.
bool ParseStyleSheet(std::string_view block, bool word97, std::vector<TStyleEntry>& styles);

// The sprms a piece's property modifier stands for: a group of the CLX
// (odd prm) or one sprm in the prm itself.
std::string PrmSprms(uint16_t prm, bool word97, const std::vector<std::string_view>& groups);

// The pieces of a CLX; false when the CLX is malformed (sizes past its end,
// character positions that go backwards).
bool ParsePieceTable(std::string_view clx, bool word97, std::vector<TPiece>& pieces);

} // namespace word
