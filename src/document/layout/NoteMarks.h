#pragma once
// The text a note mark character shows: the number of its note. A mark in
// the main text belongs to the note reference whose start mark stands just
// before it; a mark in a note's own text belongs to the note text around
// it. Line breaking measures the mark with this text and line painting
// draws it, through the links InstallNoteMarkLinks puts in place.
#include <cstdint>
#include <string>

class TField;
class TPar;

// The note reference a note mark at tagged-buffer offset `offset` of `par`
// stands for; nullptr when none is found.
TField* NoteReferenceOfMark(const TPar& par, int32_t offset);

// The mark text of that note reference (its current number text); false
// when the mark has no note or the note has no number yet.
bool NoteMarkText(const TPar& par, int32_t offset, std::string& text);

// For a field-end tag value: the note reference it closes, and whether its
// note is an endnote.
TField* NoteReferenceOfFieldEnd(const TPar& par, int32_t value, bool& endnote);

// Puts the two look-ups above into the line layout links (the others stay).
void InstallNoteMarkLinks();
