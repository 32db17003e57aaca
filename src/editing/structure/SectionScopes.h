#pragma once
// Page settings, column layouts and note options applied to the "Apply to"
// scopes of the page, column and note dialogs and of the rulers, each call
// one undoable operation. "This point forward" and "Selected text" first
// cut the text into sections of their own with continuous breaks.
#include <cstdint>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"
#include "document/model/Section.h"

class TDoc;

// The note options for the sections of a scope and the document's two
// note-reference formats.
struct TNoteFormatChange {
    TNoteOptions Footnotes{};
    TNoteOptions Endnotes{};
    TCharFormat FootnoteRef{};
    TCharFormat EndnoteRef{};
};

// What goes to the sections: one of the three, by `What` (TApplyToWhat).
struct TSectionFormatChange {
    int32_t What = awColumns;
    const TPageParams* Page = nullptr;          // awPageSettings: fields not set stay
    const TSectFormat* Format = nullptr;        // awColumns
    const TNoteFormatChange* Notes = nullptr;   // awNoteOptions
};

// Applies the change to the sections of `range` when one is given, else to
// those of the scope (TApplyToScope). True when anything changed (and an
// undo step was recorded on a document with a window). A scope or kind out
// of range, or a change without its data, changes nothing.
bool ApplySectionFormat(TDoc& doc, int32_t scope, const TFragment* range, const TSectionFormatChange& change);

// A continuous section break at pos, as the scopes insert it: the break
// takes the place of the paragraph mark at pos (or of the one before a
// paragraph start), else the paragraph is split there. Returns the
// paragraph that now ends the new section, -1 when pos is no place for a
// break (outside the main text, or already a section edge). `split` tells
// whether a paragraph was added.
int32_t InsertContinuousBreak(TDoc& doc, const TDocPos& pos, bool& split);

// Whether pos lies on the start or end of a section of the main text.
bool IsSectionEdge(TDoc& doc, const TDocPos& pos);
