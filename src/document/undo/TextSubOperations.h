#pragma once
// Steps that change text: inserting or removing a stretch of tagged content
// (within one paragraph or over paragraph breaks), replacing characters in
// place, and the empty step that only marks a paragraph for the refresh.
//
// Content buffer: the paragraphs' tagged bytes; between paragraphs a byte
// 29, and after it an optional byte 30 with the 76-byte TParFormat of the
// paragraph that ended at the 29 (only where it differs from the previous
// one). The last, partial paragraph has no separator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/undo/SubOperation.h"
#include "foundation/storage/Memory.h"

class TPar;
class TSection;
struct TParFormat;

inline constexpr uint8_t ContentParSeparator = 29;
inline constexpr uint8_t ContentParFormat = 30;

class TNullOperation : public TSubOperation {
public:
    TNullOperation(TDoc& doc, int32_t par) : TSubOperation(doc), Par(par) {}
    int32_t Par;
    void Undo() override;
};

// Alternates between "content in the document" (buffer empty) and
// "content in the buffer". A worker deleting text creates it in the
// document with the range set; a worker inserting creates it out of the
// document with the content and the start set; either applies it with Redo.
class TInsDelOperation : public TSubOperation {
public:
    TInsDelOperation(TDoc& doc, bool inDocument);
    ~TInsDelOperation() override;

    // Attribute tags at the insertion point that belong to the text before it.
    int32_t Count = INT32_MIN;
    uint8_t Story = 0;
    uint8_t InDocument;
    int32_t StartPar = 0;
    int32_t StartOffset = 0;
    int32_t EndPar = 0;
    int32_t EndOffset = 0;
    int32_t InsertedLength = 0;
    int32_t Breaks = 0;
    uint8_t OwnsObjects = 1;
    TMemory Content;
    // Tags a removal put at the join to keep the following text's format;
    // the insertion takes them out again so the paragraph is as it was.
    int32_t JoinTags = 0;
    // The tags the content holds behind its last character (a field's end
    // mark and the formats after it): taking the content out again takes
    // the field marks among them too, so undo leaves no mark behind.
    TMemory TrailingTags;

    void Undo() override;

private:
    void Remove();
    void Insert();
    void RemoveWithinParagraph();
    void RemoveOverParagraphs();
    void RemoveToListEnd();
    void InsertWithinParagraph();
    void InsertOverParagraphs();
    // A plain break at a paragraph's very start: the paragraph stays, an
    // empty one with the given content and format goes in before it.
    void InsertEmptyBefore(TPar& f, const TMemory& content, const TParFormat& format);
    void InsertAtListEnd();
    void ReleaseSections();
    void ReturnSections();
    // The text changed from paragraph `from` on: paragraphs [at, at + added)
    // are new, and those after them moved by `shift` places.
    void Finish(int32_t from, int32_t at, int32_t added, int32_t shift);
    // Sections whose breaks are in the content while it is out of the document.
    std::vector<std::unique_ptr<TSection>> heldSections_;
};

// Replaces characters in place with others of the same count; the text
// bytes of both buffers exchange.
class TFastReplaceTextOperation : public TSubOperation {
public:
    TFastReplaceTextOperation(TDoc& doc, int32_t par, int32_t offset, std::string text)
        : TSubOperation(doc), Par(par), Offset(offset), Text(std::move(text)) {}
    int32_t Par;
    int32_t Offset;
    std::string Text;
    void Undo() override;
};
