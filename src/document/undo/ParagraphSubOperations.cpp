// Paragraph order steps.
#include "document/undo/ParagraphSubOperations.h"

#include <algorithm>
#include <cstring>

#include "document/model/Doc.h"

namespace {
int ComparePlainTexts(const TPar& a, const TPar& b) {
    // The paragraph marks take no part in the order.
    int32_t la = std::max(0, a.Text.Size - 1), lb = std::max(0, b.Text.Size - 1);
    int c = std::memcmp(a.Text.Data, b.Text.Data, size_t(std::min(la, lb)));
    if (c != 0) return c;
    return la < lb ? -1 : la > lb ? 1 : 0;
}
TParagraphCompare gCompare = ComparePlainTexts;

void Reindex(TDoc& doc, int32_t from, int32_t to) {
    for (int32_t i = std::max(0, from); i <= to && i < doc.ParCount(); ++i) doc.Paragraphs[size_t(i)]->Index = i;
}

void ParagraphsReordered(TDoc& doc) {
    RenumberListsNow(doc);
    doc.SetFlag(dfOutlineChanged, true);
    doc.SetFlag(dfSectionsDirty, true);
    doc.SetFlag(dfFieldTableDirty, true);
}
}  // namespace

void SetParagraphCompare(TParagraphCompare compare) { gCompare = compare ? compare : ComparePlainTexts; }

// --- TSortParsOperation ---------------------------------------------------------

void TSortParsOperation::Swap(int32_t a, int32_t b) {
    std::swap(Doc->Paragraphs[size_t(a)], Doc->Paragraphs[size_t(b)]);
    Swaps.emplace_back(a, b);
    int32_t low = std::min(a, b);
    if (LowestMoved == NotSet || low < LowestMoved) LowestMoved = low;
}

void TSortParsOperation::QuickSort(int32_t lo, int32_t hi) {
    // Iterative on the larger side, recursive on the smaller: the depth
    // stays logarithmic whatever the texts are.
    while (lo < hi) {
        auto less = [&](int32_t i, int32_t j) {
            int c = gCompare(*Doc->Paragraphs[size_t(i)], *Doc->Paragraphs[size_t(j)]);
            return Order == 1 ? c > 0 : c < 0;
        };
        int32_t mid = lo + (hi - lo) / 2;
        if (mid != hi) Swap(mid, hi);
        int32_t store = lo;
        for (int32_t i = lo; i < hi; ++i)
            if (less(i, hi)) {
                if (i != store) Swap(i, store);
                ++store;
            }
        if (store != hi) Swap(store, hi);
        if (store - lo < hi - store) {
            QuickSort(lo, store - 1);
            lo = store + 1;
        } else {
            QuickSort(store + 1, hi);
            hi = store - 1;
        }
    }
}

void TSortParsOperation::Undo() {
    TDoc& doc = *Doc;
    if (First < 0 || Last >= doc.ParCount() || First > Last) return;
    if (!Sorted) {
        QuickSort(First, Last);
        Sorted = 1;
    } else {
        for (auto [a, b] : Swaps) std::swap(doc.Paragraphs[size_t(a)], doc.Paragraphs[size_t(b)]);
    }
    std::reverse(Swaps.begin(), Swaps.end());
    Reindex(doc, First, Last);
    if (!Swaps.empty()) {
        for (int32_t i = First; i <= Last; ++i) doc.Paragraphs[size_t(i)]->Invalidate(false);
        MarkRewrapFrom(doc, LowestMoved == NotSet ? First : LowestMoved);
        doc.PostActions->FullRefresh = 1;
    }
    ParagraphsReordered(doc);
    MergePostActions(doc);
}

// --- TMoveParsOperation -----------------------------------------------------------

void TMoveParsOperation::Undo() {
    TDoc& doc = *Doc;
    int32_t n = doc.ParCount();
    if (Count <= 0 || First < 0 || First + Count > n || Destination < 0 || Destination + Count > n) return;
    int32_t low = std::min(First, Destination);
    MarkRewrapFrom(doc, low);
    if (First != Destination) {
        auto& list = doc.Paragraphs;
        if (Destination < First)
            std::rotate(list.begin() + Destination, list.begin() + First, list.begin() + First + Count);
        else
            std::rotate(list.begin() + First, list.begin() + First + Count, list.begin() + Destination + Count);
        std::swap(First, Destination);
    }
    Reindex(doc, low, n - 1);
    for (int32_t i = First; i < First + Count; ++i) doc.Paragraphs[size_t(i)]->Invalidate(false);
    if (StoryChange && FromStory >= 0 && FromStory < StoryCount && ToStory >= 0 && ToStory < StoryCount) {
        doc.StoryParCount[FromStory] -= Count;
        doc.StoryParCount[ToStory] += Count;
        std::swap(FromStory, ToStory);
    }
    ParagraphsReordered(doc);
    RequestFullRefresh(doc);
}
