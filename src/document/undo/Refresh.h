#pragma once
// The refresh after an edit. Steps and workers leave marks in the
// document's post actions (the first paragraph to lay out again and its
// page, a full-refresh request, the caret and selection to show); when the
// operation ends, or an undo or redo has run, RefreshAfterChange consumes
// them once: it repaginates from one page before the first changed page,
// restores selection and caret and repaints the changed lines, the pages
// from the first changed paragraph on, or the whole view.
//
// A paragraph whose line count and line heights survive an edit is
// re-broken in place (RefreshRewrapParagraph): its lines keep their page
// places, only those lines are repainted and nothing is repaginated.
//
// What the refresh keeps per document beside TDoc (the saved post actions
// and the changed lines) lives in TRefreshState.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Positions.h"

class TDoc;
class TLine;

// A visible page as the refresh found it, before laying anything out again:
// what it shows is the same afterwards when the page at its index has the
// same place and the same line objects at the same tops, and neither has a
// header or footer.
struct TPageLook {
    int32_t Index = -1;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // view pixels
    const void* Header = nullptr;
    const void* Footer = nullptr;
    std::vector<std::pair<uint64_t, int32_t>> Lines;  // serial and top of each line, in painting order
    std::vector<int32_t> Heights;                     // the height of each of those lines
    std::vector<uint8_t> InkBelow;  // whether each line's drawing reached below its band
    std::vector<int16_t> InkAbove;  // the rows each line's glyphs reached above it (-1: not known)
    bool Complete = true;  // false: a line had gone already
};
// Whether the page now at look.Index shows what it showed then.
bool PageLooksAsBefore(const TDoc& doc, const TPageLook& look);

// How a changed line differs from the line shown in its place before: it
// may look different from character `From` on (0: the whole line). From
// character `MovedFrom` on (0: none) it shows the old line's characters
// again, each `Shift` pixels further right (left when negative), so their
// pixels can move instead of being painted. The old line's glyphs reached
// `InkAbove` rows above its band (-1: not known), into the line above.
struct TLineLook {
    int32_t From = 0;
    int32_t MovedFrom = 0;
    int32_t Shift = 0;
    int32_t InkAbove = 0;
};

struct TRefreshState {
    int32_t DocNumber = 0;  // the document this state was made for
    // Saved (pending, current) pairs, pushed and popped two at a time.
    std::vector<std::unique_ptr<TPostActions>> PostActionStack;
    // (paragraph, line) of lines to repaint, each pair at most once, and
    // for each, at the same index, how it differs from what was shown.
    // MarkLineChanged keeps both.
    std::vector<std::pair<int32_t, int32_t>> ChangedLines;
    std::vector<TLineLook> ChangedLooks;
    // The visible pages before the pages from the first changed one were laid out again.
    std::vector<TPageLook> PagesBefore;
    bool ViewMoved = false;  // the view scrolled while the change was laid out
    bool ViewMovedAcross = false;  // ... and sideways
    // A paragraph broken again with a line more or less: its leading lines
    // that kept their text, as they stood (page number, top, height). Where
    // they stand so again after the pages are laid out, painting starts
    // below them. KeptLinesPar is -1 when nothing is recorded.
    struct TKeptLine {
        int32_t Page = -1, Top = 0, Height = 0;
    };
    int32_t KeptLinesPar = -1;
    bool KeptLinesFresh = false;  // recorded by the edit now being marked
    std::vector<TKeptLine> KeptLines;
};
// The state of a document, made on first use; ForgetRefreshState drops it.
TRefreshState& RefreshStateOf(const TDoc& doc);
void ForgetRefreshState(const TDoc& doc);

// What the refresh needs of the view (visible pages, painting, caret).
// Each hook may be left empty: then the refresh only lays out and keeps
// the selection, and a full refresh asks the document to repaint.
struct TRefreshHooks {
    // The first and last visible page; false when nothing is visible.
    bool (*VisiblePages)(TDoc& doc, int32_t& first, int32_t& last) = nullptr;
    bool (*IsRangeVisible)(TDoc& doc, const TFragment& range) = nullptr;
    void (*EnsureLaidOut)(TDoc& doc, TDocPos& pos) = nullptr;
    void (*UpdateCaret)(TDoc& doc) = nullptr;  // caret shape and x/y
    void (*ScrollCaretIntoView)(TDoc& doc, int32_t mode) = nullptr;
    void (*PaintLine)(TDoc& doc, TLine& line) = nullptr;
    // Paints a line that looks in part as before (TLineLook); when empty,
    // PaintLine paints the whole line.
    void (*PaintLineFrom)(TDoc& doc, TLine& line, const TLineLook& look) = nullptr;
    // Paints page `page` from paragraph `fromPar` on and the visible pages after it.
    void (*PaintPagesFrom)(TDoc& doc, int32_t page, int32_t fromPar) = nullptr;
    void (*SetCaret)(TDoc& doc, const TDocPos& caret) = nullptr;
    void (*RequestUpdateUI)(TDoc& doc) = nullptr;
};
TRefreshHooks SetRefreshHooks(const TRefreshHooks& hooks);  // returns the previous ones

// Records that layout must be redone from paragraph par: a footnote text
// counts from its reference, a keep-with-next chain from its first
// paragraph; the page is that of the paragraph's first line. Merges.
void RefreshMarkRewrapFrom(TDoc& doc, int32_t par);
// Folds the current post actions into the pending ones.
void RefreshMergePostActions(TDoc& doc);
void SavePostActions(TDoc& doc);
void RestorePostActions(TDoc& doc);
void MarkLineChanged(TDoc& doc, int32_t par, int32_t line, const TLineLook& look = {});
void ForgetChangedLinesFrom(TDoc& doc, int32_t par);
// A change is marked at paragraph par: the kept lines recorded for it or a
// later paragraph no longer hold, unless this is the mark of the very edit
// that recorded them.
void ForgetKeptLinesAt(TDoc& doc, int32_t par);
inline constexpr int32_t RewrapAllLines = INT32_MIN;
// Re-breaks one paragraph after its content or format changed, from line
// `first` (RewrapAllLines: all).
void RefreshRewrapParagraph(TDoc& doc, int32_t par, int32_t first = RewrapAllLines);
// The same for an edit at one offset of a laid-out main-text paragraph,
// without marks when it cannot be done: true when the paragraph kept its
// places and the changed lines from the edited one on are marked; false
// with the paragraph as it was, for the caller to mark it for layout.
// `removed` and `inserted` give the edit's size when known (-1: not).
bool RewrapParagraphInPlace(TDoc& doc, int32_t par, int32_t offset, int32_t removed = -1, int32_t inserted = -1);
void RefreshAfterChange(TDoc& doc);

// Puts RefreshAfterChange into the operation hooks (keeping the others).
void InstallRefresh();
