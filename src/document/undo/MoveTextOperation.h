#pragma once
// TMoveTextOperation: text moved from one place to another. Each call
// moves the text that stands at Source to Target (a position in the
// document as it is before the call) and then describes the way back, so
// undo and redo are the same call.
//
// The moved text keeps its look: it takes the format it had with it, and
// the text at its new place keeps its own.
#include <cstdint>

#include "document/model/Positions.h"
#include "document/undo/SubOperation.h"

class TMoveTextOperation : public TSubOperation {
public:
    TMoveTextOperation(TDoc& doc, const TFragment& source, const TDocPos& target);
    int32_t Identity = INT32_MIN;
    int32_t SourceStartPar, SourceStartOffset;
    int32_t SourceEndPar, SourceEndOffset;
    int32_t TargetPar, TargetOffset;
    void Undo() override;
};
