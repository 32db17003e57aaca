#pragma once
// Positions, ranges and the selection list, plus the post-action record that
// tells the refresh what an edit touched. Positions are ordered by paragraph
// and character offset only; Page and Line are carried along for layout.
#include <cstdint>
#include <memory>

#include "foundation/storage/Memory.h"

struct TDocPos {
    int32_t Par;     // paragraph index in the document's one paragraph list
    int32_t Offset;  // character index in the paragraph's plain text
    int32_t Page;    // page showing the position (layout, hit testing)
    int32_t Line;    // line inside the paragraph (layout); lower bound of line searches
};
static_assert(sizeof(TDocPos) == 16);

struct TFragment {
    TDocPos Start;
    TDocPos End;     // exclusive
};
static_assert(sizeof(TFragment) == 32);

// A stretch inside one paragraph.
struct TDocSpan {
    TDocPos Pos;
    int32_t Length;  // characters
};
static_assert(sizeof(TDocSpan) == 20);

void MakeDocPos(int32_t par, int32_t offset, TDocPos& pos);
void MakeFragment(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset,
                  TFragment& fragment);
int CompareDocPos(const TDocPos& a, const TDocPos& b);
bool FragmentIsEmpty(const TFragment& fragment);
bool SameFragment(const TFragment& a, const TFragment& b);
bool DocPosInFragment(const TDocPos& pos, const TFragment& fragment);
// The later start (a's on a tie) and the earlier end (b's on a tie); out is
// written whenever given; true when the intersection is not empty.
bool IntersectFragments(TFragment* out, const TFragment& a, const TFragment& b);
// The text covered by exactly one of a and b, as 0, 1 or 2 fragments.
int FragmentDifference(TFragment& out1, TFragment& out2, const TFragment& a, const TFragment& b);
class TCompoundFragment;
// Some fragment of the selection contains pos (tested from the last one back).
bool DocPosInSelection(const TDocPos& pos, const TCompoundFragment& selection);
void SpanToFragment(const TDocSpan& span, TFragment& fragment);
bool ContainsBreakChar(const char* chars, int32_t count);  // page, line or column break
bool ContainsTabChar(const char* chars, int32_t count);

// The selection: fragments stored one after another in the TMemory buffer.
// It always holds at least one fragment.
class TCompoundFragment : public TMemory {
public:
    TCompoundFragment();  // one zero fragment, Block false

    void Assign(const TMemory& other) override;  // fragments and Block

    int32_t Block = 0;           // a column block selection
    TFragment* First = nullptr;  // refreshed after every change
    TFragment* Last = nullptr;

    int32_t Count() const { return Size / int32_t(sizeof(TFragment)); }
    void SetCount(int32_t n);  // new fragments are uninitialised
    TFragment& Items(int32_t i) { return reinterpret_cast<TFragment*>(Data)[i]; }
    const TFragment& Items(int32_t i) const { return reinterpret_cast<const TFragment*>(Data)[i]; }
    bool IsCaret() const;
    void Reset();
    void Bounds(TFragment& fragment) const;
    void SetSingle(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset);
    bool Equals(const TCompoundFragment& other) const;
    void Delete(int32_t i);
    void Insert(int32_t i, const TFragment& fragment);
    void Normalize();
    void ShiftForReplace(const TDocPos& pos, int32_t oldLength, int32_t newLength);
    void ShiftForEdit(const TFragment& deleted, const TFragment& inserted);

private:
    void Refresh();
};

// What must be redone on screen after an edit.
class TPostActions {
public:
    TPostActions();
    TPostActions(const TPostActions&) = delete;
    TPostActions& operator=(const TPostActions&) = delete;

    int32_t FullRefresh = 0;            // 32-bit boolean
    int32_t FirstChangedPar = INT32_MIN;   // NotSet: none
    int32_t FirstChangedPage = INT32_MIN;  // NotSet: from the start
    TDocPos Caret{};
    std::unique_ptr<TCompoundFragment> Selection;

    void Reset();  // the caret is left as it is
    void Assign(const TPostActions& source);
};
