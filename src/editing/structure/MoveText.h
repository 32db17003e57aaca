#pragma once
// Moving and duplicating text: drag and drop inside a document, "duplicate
// text", and moving whole paragraphs up or down. A single range moves as
// one move step, so its formatting, fields and objects travel unchanged; a
// copy, or several fragments, travel through a hidden copy of the text.
// Flags are the insertion flags of Typing.h.
#include <cstdint>

#include "document/model/Positions.h"

class TDoc;

void MoveText(TDoc& doc, const TCompoundFragment* fragments, TDocPos start, TDocPos end, TDocPos destination,
              uint16_t flags);
void DuplicateText(TDoc& doc, const TCompoundFragment* fragments, TDocPos start, TDocPos end, TDocPos destination,
                   uint16_t flags);
// Moves the selected paragraphs (the caret's without a selection) one up
// (direction -1) or down (1) within their story; false when refused.
bool MoveParagraphs(TDoc& doc, int32_t direction);

// Installs the workers of okMoveText, okDuplicateText and okMoveParagraphs:
//   okMoveText, okDuplicateText  TCompoundFragment* or null, TDocPos* start, TDocPos* end,
//                                TDocPos* destination, uint16_t* flags
//   okMoveParagraphs             int32_t* direction
void InstallMoveTextWorkers();
