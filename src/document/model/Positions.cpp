#include "document/model/Positions.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "foundation/styles/Formats.h"

void MakeDocPos(int32_t par, int32_t offset, TDocPos& pos) {
    pos.Par = par;
    pos.Offset = offset;
}

void MakeFragment(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset,
                  TFragment& fragment) {
    MakeDocPos(startPar, startOffset, fragment.Start);
    MakeDocPos(endPar, endOffset, fragment.End);
}

int CompareDocPos(const TDocPos& a, const TDocPos& b) {
    if (a.Par != b.Par) return a.Par < b.Par ? -1 : 1;
    if (a.Offset != b.Offset) return a.Offset < b.Offset ? -1 : 1;
    return 0;
}

bool FragmentIsEmpty(const TFragment& fragment) {
    return CompareDocPos(fragment.Start, fragment.End) == 0;
}

bool SameFragment(const TFragment& a, const TFragment& b) {
    return CompareDocPos(a.Start, b.Start) == 0 && CompareDocPos(a.End, b.End) == 0;
}

bool DocPosInFragment(const TDocPos& pos, const TFragment& fragment) {
    return CompareDocPos(fragment.Start, pos) <= 0 && CompareDocPos(pos, fragment.End) < 0;
}

bool IntersectFragments(TFragment* out, const TFragment& a, const TFragment& b) {
    TFragment r;
    r.Start = CompareDocPos(a.Start, b.Start) >= 0 ? a.Start : b.Start;
    r.End = CompareDocPos(b.End, a.End) <= 0 ? b.End : a.End;
    if (out) *out = r;
    return CompareDocPos(r.Start, r.End) < 0;
}

int FragmentDifference(TFragment& out1, TFragment& out2, const TFragment& a, const TFragment& b) {
    if (FragmentIsEmpty(a)) {
        if (FragmentIsEmpty(b)) return 0;
        out1 = b;
        return 1;
    }
    if (FragmentIsEmpty(b)) {
        out1 = a;
        return 1;
    }
    if (CompareDocPos(a.Start, b.Start) < 0) {
        out1 = a;
        out2 = b;
    } else {
        out1 = b;
        out2 = a;
    }
    if (CompareDocPos(out1.End, out2.Start) < 0) return 2;
    int ends = CompareDocPos(out1.End, out2.End);
    if (CompareDocPos(out1.Start, out2.Start) == 0) {
        if (ends == 0) return 0;
        if (ends > 0) {
            out1.Start = out2.End;
        } else {
            out1.Start = out1.End;
            out1.End = out2.End;
        }
        return 1;
    }
    if (ends == 0) {
        out1.End = out2.Start;
        return 1;
    }
    TDocPos oldEnd = out1.End;
    if (ends > 0) {
        // out2 lies inside out1.
        out1.End = out2.Start;
        out2.Start = out2.End;
        out2.End = oldEnd;
    } else {
        out1.End = out2.Start;
        out2.Start = oldEnd;
    }
    return 2;
}

bool DocPosInSelection(const TDocPos& pos, const TCompoundFragment& selection) {
    for (int32_t i = selection.Count() - 1; i >= 0; --i)
        if (DocPosInFragment(pos, selection.Items(i))) return true;
    return false;
}

void SpanToFragment(const TDocSpan& span, TFragment& fragment) {
    fragment.Start = span.Pos;
    fragment.End = span.Pos;
    fragment.End.Offset += span.Length;
}

bool ContainsBreakChar(const char* chars, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (chars[i] == 6 || chars[i] == 7 || chars[i] == 8) return true;
    return false;
}

bool ContainsTabChar(const char* chars, int32_t count) {
    return count > 0 && std::memchr(chars, 9, size_t(count)) != nullptr;
}

// --- TCompoundFragment ---

TCompoundFragment::TCompoundFragment() { Reset(); }

void TCompoundFragment::Refresh() {
    int32_t n = Count();
    First = n > 0 ? &Items(0) : nullptr;
    Last = n > 0 ? &Items(n - 1) : nullptr;
}

void TCompoundFragment::SetCount(int32_t n) {
    SetSize(n * int32_t(sizeof(TFragment)));
    Refresh();
}

bool TCompoundFragment::IsCaret() const {
    return Count() == 1 && FragmentIsEmpty(Items(0));
}

void TCompoundFragment::Reset() {
    SetCount(1);
    std::memset(Data, 0, sizeof(TFragment));
    Block = 0;
}

void TCompoundFragment::Bounds(TFragment& fragment) const {
    if (Count() == 0) {
        fragment = TFragment{};
        return;
    }
    fragment.Start = Items(0).Start;
    fragment.End = Items(Count() - 1).End;
}

void TCompoundFragment::SetSingle(int32_t startPar, int32_t startOffset, int32_t endPar,
                                  int32_t endOffset) {
    SetCount(1);
    MakeFragment(startPar, startOffset, endPar, endOffset, Items(0));
    Block = 0;
}

void TCompoundFragment::Assign(const TMemory& other) {
    if (&other == this) return;
    int32_t bytes = other.Size - other.Size % int32_t(sizeof(TFragment));
    SetData(other.Data, bytes);
    if (auto* compound = dynamic_cast<const TCompoundFragment*>(&other)) Block = compound->Block;
    if (Count() == 0) {
        // A selection is never empty: a buffer without fragments becomes a caret at the start.
        Reset();
        return;
    }
    Refresh();
}

bool TCompoundFragment::Equals(const TCompoundFragment& other) const {
    if (Count() != other.Count()) return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!SameFragment(Items(i), other.Items(i))) return false;
    return true;
}

void TCompoundFragment::Delete(int32_t i) {
    assert(i >= 0 && i < Count());
    TMemory::Delete(i * int32_t(sizeof(TFragment)), int32_t(sizeof(TFragment)));
    Refresh();
}

void TCompoundFragment::Insert(int32_t i, const TFragment& fragment) {
    assert(i >= 0 && i <= Count());
    TMemory::Insert(&fragment, i * int32_t(sizeof(TFragment)), int32_t(sizeof(TFragment)));
    Refresh();
}

void TCompoundFragment::Normalize() {
    for (int32_t i = Count() - 1; i >= 1; --i) {
        TFragment& before = Items(i - 1);
        const TFragment& f = Items(i);
        if (CompareDocPos(f.Start, before.End) <= 0) {
            // A fragment reaching no further than the one before must not shorten it.
            if (CompareDocPos(f.End, before.End) > 0) before.End = f.End;
            Delete(i);
        }
    }
    for (int32_t i = Count() - 1; i >= 0 && Count() > 1; --i)
        if (FragmentIsEmpty(Items(i))) Delete(i);
}

void TCompoundFragment::ShiftForReplace(const TDocPos& pos, int32_t oldLength, int32_t newLength) {
    if (oldLength == newLength) return;
    int32_t replacedEnd = pos.Offset + oldLength;
    int32_t lastNew = pos.Offset + std::max(0, newLength - 1);
    auto shift = [&](TDocPos& p) {
        if (p.Par != pos.Par || p.Offset <= pos.Offset) return;
        if (p.Offset < replacedEnd)
            p.Offset = std::min(p.Offset, lastNew);
        else
            p.Offset += newLength - oldLength;
    };
    for (int32_t i = 0; i < Count(); ++i) {
        shift(Items(i).Start);
        shift(Items(i).End);
    }
    Normalize();
}

void TCompoundFragment::ShiftForEdit(const TFragment& deleted, const TFragment& inserted) {
    if (SameFragment(deleted, inserted)) return;
    auto afterDeletion = [&](TDocPos& p) {
        if (CompareDocPos(deleted.Start, p) <= 0 && CompareDocPos(p, deleted.End) < 0) {
            p = deleted.Start;
        } else if (CompareDocPos(p, deleted.End) >= 0) {
            if (p.Par == deleted.End.Par) p.Offset += deleted.Start.Offset - deleted.End.Offset;
            p.Par += deleted.Start.Par - deleted.End.Par;
        }
    };
    auto afterInsertion = [&](TDocPos& p, bool isStart) {
        int c = CompareDocPos(p, inserted.Start);
        if (isStart ? c <= 0 : c < 0) return;
        if (p.Par == inserted.Start.Par) {
            p.Par = inserted.End.Par;
            p.Offset += inserted.End.Offset - inserted.Start.Offset;
        } else {
            p.Par += inserted.End.Par - inserted.Start.Par;
        }
    };
    for (int32_t i = 0; i < Count(); ++i) {
        TFragment& f = Items(i);
        afterDeletion(f.Start);
        afterInsertion(f.Start, true);
        afterDeletion(f.End);
        afterInsertion(f.End, false);
    }
    Normalize();
}

// --- TPostActions ---

TPostActions::TPostActions() : Selection(std::make_unique<TCompoundFragment>()) { Reset(); }

void TPostActions::Reset() {
    FullRefresh = 0;
    FirstChangedPar = NotSet;
    FirstChangedPage = NotSet;
    Selection->Reset();
}

void TPostActions::Assign(const TPostActions& source) {
    if (&source == this) return;
    FullRefresh = source.FullRefresh;
    FirstChangedPar = source.FirstChangedPar;
    FirstChangedPage = source.FirstChangedPage;
    Caret = source.Caret;
    Selection->Assign(*source.Selection);
}
