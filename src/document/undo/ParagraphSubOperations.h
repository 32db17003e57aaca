#pragma once
// Steps that reorder paragraphs: sorting a run of paragraphs and moving a
// block of them.
#include <cstdint>
#include <utility>
#include <vector>

#include "document/undo/SubOperation.h"

class TPar;

// The comparison the sort uses: negative, 0 or positive. The paragraph
// tools install theirs; until then plain texts compare byte by byte.
using TParagraphCompare = int (*)(const TPar& a, const TPar& b);
void SetParagraphCompare(TParagraphCompare compare);

// The first call sorts First..Last and logs its swaps; every later call
// replays the log, which is reversed after each call, so calls alternate
// between the two orders.
class TSortParsOperation : public TSubOperation {
public:
    TSortParsOperation(TDoc& doc, uint8_t order, int32_t first, int32_t last)
        : TSubOperation(doc), First(first), Last(last), Order(order) {}
    uint8_t Sorted = 0;
    int32_t LowestMoved = INT32_MIN;
    std::vector<std::pair<int32_t, int32_t>> Swaps;
    int32_t First;
    int32_t Last;
    uint8_t Order;  // 1 descending
    void Undo() override;

private:
    void Swap(int32_t a, int32_t b);
    void QuickSort(int32_t lo, int32_t hi);
};

// Moves Count paragraphs starting at First so that they start at
// Destination (an index in the list as it is after the move); then the two
// swap roles, so the next call moves the block back. With StoryChange the
// block also passes from one story to the other.
class TMoveParsOperation : public TSubOperation {
public:
    TMoveParsOperation(TDoc& doc, int32_t first, int32_t count, int32_t destination)
        : TSubOperation(doc), First(first), Count(count), Destination(destination) {}
    int32_t First;
    int32_t Count;
    int32_t Destination;
    uint8_t StoryChange = 0;
    int32_t FromStory = 0;
    int32_t ToStory = 0;
    void Undo() override;
};
