#pragma once
// The state of one WriteRtf call, shared by the header, body and section
// parts of the writer. Everything is written into a local buffer that is
// handed to the output layer in large pieces.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Doc.h"
#include "foundation/styles/Formats.h"
#include "formats/read/RtfControlWords.h"
#include "formats/write/DocSave.h"

class TDocObject;
class TField;
class TSection;

class TRtfWriter {
public:
    explicit TRtfWriter(TSaveContext& ctx);

    // The whole file: header, tables, information group, body.
    void Run();

    // --- Output primitives (RtfWriterOutput.cpp) ---------------------------------
    void Raw(std::string_view bytes);
    void RawByte(char c);
    void Word(int32_t index);                  // "\word"
    void Toggle(int32_t index, int32_t on);    // "\word" or "\word0" (low byte tested)
    void Number(int32_t index, int32_t n);     // "\wordN"
    void OpenGroup() { RawByte('{'); }
    void CloseGroup() { RawByte('}'); }
    void StarGroup(int32_t index);             // "{\*\word"
    // Document bytes as RTF text (class 1 unchanged, specials escaped, the rest hex or raw).
    void Text(std::string_view ansi);
    // UTF-16 text: "\uN?" for units of 128 and above.
    void WideText(std::u16string_view wide);
    // The leading run of high or control bytes; returns the bytes consumed.
    int32_t HighRun(const uint8_t* bytes, int32_t n, bool forceHex = false);
    void Hex(const uint8_t* bytes, int32_t n);
    void InfoText(int32_t index, std::u16string_view text);
    void ParagraphMark();                      // "\par" or a backslash and CR in Compact mode
    void Flush();                              // hands the buffer to the output layer

    // --- Header (RtfWriterHeader.cpp) --------------------------------------------
    void FontTable();
    void ColorTable();
    void Stylesheet();
    void ListTables();
    void InfoGroup();
    void DocSettings();
    int32_t ColorIndex(int32_t color) const;

    // --- Body (RtfWriterBody.cpp) --------------------------------------------------
    void Body();
    void Paragraph(int32_t index, int32_t start, int32_t end);
    // index: the paragraph's place in the document, -1 for a list label.
    void ParagraphText(TPar& par, int32_t index, int32_t start, int32_t end);
    void ListLabel(const TPar& par);
    void CharAttribute(int32_t attr, int32_t value);
    void CharDiff(const TCharFormat& target, int first = 0);
    void ParDiff(const TParFormat& next, const TParFormat& old);
    bool ParFormat(const TParFormat& next, const TParFormat& old);
    // after: the content offset just behind the mark.
    void FieldMark(bool start, int32_t value, int32_t after = -1);
    void Note();
    void PushFormats();
    void PopFormats();
    // The paragraphs between a note text's or header's marks; false when
    // the document holds no such marks.
    bool StoryFieldRange(const TField& field, TFragment& range) const;
    // A whole story range (notes, headers, footers) with the writer's formats kept.
    void StoryRange(const TFragment& range, bool dropLastMark);

    // --- Sections (RtfWriterSections.cpp) ------------------------------------------
    void Section(const TSection& section, bool first);
    void SectionBreakKind(const TSection& section);
    void HeaderFooter(const TField* field, int32_t word, bool first, const TSection& section);
    void Picture(int32_t objectIndex);
    void PictureObject(TDocObject* object);

    // State.
    TSaveContext& Ctx;
    TDoc& Doc;
    std::string Out;
    TCharFormat CurChar{};
    TParFormat CurPar{};
    const TPar* CurParagraph = nullptr;
    std::vector<TCharFormat> CharStack;
    std::vector<TParFormat> ParStack;
    std::vector<const TField*> OpenFields;
    const TField* PendingNote = nullptr;
    const TSection* RefSection = nullptr;  // page settings later sections are compared with
    bool SuppressText = false;
    bool Compact = false;
    bool NeedsDelimiter = false;
    bool InStylesheet = false;
    bool InListTable = false;
    bool PngPictures = false;
    bool NotePending = false;
    bool WritingListText = false;
    const TPar* LabelOwner = nullptr;      // the paragraph whose label is being written
    int32_t StoryDepth = 0;                // notes inside notes are not written
    int32_t StyleCount = 0;
};

// Days since 1899-12-30 to calendar parts (for the information group).
struct TRtfDateParts {
    int32_t Year, Month, Day, Hour, Minute, Second;
};
TRtfDateParts RtfDateParts(double dateTime);
