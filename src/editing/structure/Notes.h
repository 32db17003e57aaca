#pragma once
// Footnotes and endnotes: a note reference in the text (its mark, numbered
// automatically or a custom mark) linked to a note text in the footnote or
// endnote story, which opens with a number mark showing the same number.
// The numbers themselves are given by pagination, in reference order and
// with each section's numbering options.
#include <cstdint>
#include <string>
#include <vector>

class TDoc;
class TField;

struct TInsertNoteParams {
    std::u16string CustomMark;  // empty: numbered automatically
    std::string MarkFont;       // the custom mark's font, empty: the text's
    uint32_t Locale = 0;        // character set source of the mark font
    int32_t Story = 1;          // 1 footnote, 2 endnote
};

// Inserts a note at the caret (over the selection's first fragment); the
// caret goes into the new note text after its mark.
void InsertNote(TDoc& doc, const TInsertNoteParams& params);
// Footnotes become endnotes and endnotes footnotes (note texts given),
// each restyled for its new kind and moved to the start of its new story.
void ConvertNotes(TDoc& doc, const std::vector<TField*>& noteTexts);
// Puts the note texts of both note stories into the order of their
// references, as steps of the open operation.
void ReorderNoteTexts(TDoc& doc);
// The note texts of a story (1 or 2) in story order.
std::vector<TField*> NoteTextsOf(TDoc& doc, int32_t story);

// Installs the workers and the note order the field marks ask for:
//   okInsertNote    TInsertNoteParams*
//   okConvertNotes  std::vector<TField*>* note texts (null: those of the selection)
void InstallNoteWorkers();
