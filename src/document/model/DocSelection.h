#pragma once
// The document's selection and the formats the user interface shows for
// it: the common character and paragraph format of everything selected
// (differing attributes are NotSet, "mixed"), and with a bare caret the
// formats left and right of it and the format typed text will get.
//
// These work on a TDoc from outside it; the per-document state they keep
// beside the document (anchor, common formats, formats around the caret)
// lives in TSelectionState, reached through SelectionStateOf.
#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/Doc.h"
#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"

class TDocObject;
class TField;

// The largest number of fragments a selection holds.
inline constexpr int32_t MaxSelectionFragments = 0x7FFF;
// Line hint of a selection start: search its line from the paragraph's end.
inline constexpr int32_t LineHintFromEnd = 0x7FFFFFFF;

// Flags of Select.
enum TSelectFlag : int32_t {
    sfNoUIRefresh = 1,
    sfNoOldSelection = 2,  // do not keep the old selection for repainting
    sfAddFragment = 4,     // add a fragment instead of replacing the selection
    sfRaw = 8,             // keep overlaps and order, no format update, no old selection
    sfAddFirst = 16,       // put an added fragment first
};

struct TSelectionState {
    int32_t AnchorPar = 0;
    int32_t AnchorOffset = 0;
    TCharFormat SelCharFormat = DefaultCharFormat;  // common format, or the pending caret format
    TParFormat SelParFormat = DefaultParFormat;
    TCharFormat LeftFormat = DefaultCharFormat;     // left of the insertion point
    TCharFormat RightFormat = DefaultCharFormat;    // right of it: what text after an insertion keeps
    TCharFormat DeletedFormat = DefaultCharFormat;  // first character of a range about to go
    TCharFormat FollowingFormat = DefaultCharFormat;  // the character after that range
    int32_t SearchState = 0;     // 0: search the whole text
    uint8_t SearchCompanion = 0;
    uint8_t SearchExtra = 0;
    // The side panel's remembered items (bookmark, list, style, section); -1 none.
    int32_t BoardItems[4] = {-1, -1, -1, -1};
};

// The state of a document, made on first use. ForgetSelectionState drops
// it; a document that is freed must do so.
TSelectionState& SelectionStateOf(const TDoc& doc);
void ForgetSelectionState(const TDoc& doc);

// The main window's pointer modes that change what typed text looks like.
enum TPointerMode : int32_t { pmNormal = 0, pmFormatBrush = 1, pmHighlight = 2, pmFontColor = 3 };
struct TPointerModeState {
    int32_t Mode = pmNormal;
    TCharFormat BrushFormat{};  // NotSet where the brush carries nothing
    int32_t HighlightColor = 0;
    int32_t FontColor = 0;
};

// What selection changes need of the window, the main window and the
// keyboard. Each hook may be left empty; an empty hook does nothing.
struct TSelectionHooks {
    void (*RequestUpdateUI)() = nullptr;
    void (*SelectionChanged)(TDoc& doc) = nullptr;  // mouse pointer refresh, caret pop-ups hidden
    void (*RepaintRange)(TDoc& doc, const TFragment& range) = nullptr;
    void (*RepaintAll)(TDoc& doc) = nullptr;
    // The keyboard's language and its font applied to a typing format.
    void (*ApplyKeyboardLanguage)(TDoc& doc, TCharFormat& format) = nullptr;
    bool (*PointerMode)(TPointerModeState& state) = nullptr;
    // For ShowMoreSelections: the layout's full pagination, whether a range
    // shows in the window, whether the caret rectangle at pos (laid out
    // first) lies below the window's bottom, and moving the caret.
    void (*RepaginateAll)(TDoc& doc) = nullptr;
    bool (*IsRangeVisible)(TDoc& doc, const TFragment& range) = nullptr;
    bool (*CaretBelowWindow)(TDoc& doc, const TDocPos& pos) = nullptr;
    void (*GoTo)(TDoc& doc, const TDocPos& pos, int32_t lineHint) = nullptr;
};
// Installs the hooks; returns the previous ones.
TSelectionHooks SetSelectionHooks(const TSelectionHooks& hooks);

// --- Queries ---------------------------------------------------------------------
bool HasSelection(const TDoc& doc);
bool HasSingleSelection(const TDoc& doc);
bool InSelection(const TDoc& doc, const TDocPos& pos);
void JoinAdjacentFragments(const TDoc& doc, TCompoundFragment& fragments);
bool IsContiguousSelection(const TDoc& doc);
// The story of the caret or of all fragments; 255 when they differ.
int32_t SelectionStory(const TDoc& doc);
bool InNoteStory(const TDoc& doc);
// Exactly one picture or object character of one paragraph.
bool IsObjectRange(const TDoc& doc, const TFragment& range);
bool IsObjectSelected(const TDoc& doc);
// The picture or OLE object whose character is at pos, else nullptr.
TDocObject* ObjectAt(const TDoc& doc, const TDocPos& pos);
struct TSelectedObject {
    TDocObject* Object;
    int32_t Par;
};
// True when a selected character is a picture or an OLE object; the list
// (when given) receives those whose object is known.
bool SelectedObjects(const TDoc& doc, std::vector<TSelectedObject>* list);
bool RangeContainsControlChar(const TDoc& doc, const TFragment& range);
// A field of the field table overlaps the range without lying inside it.
bool RangeCutsField(const TDoc& doc, const TFragment& range);
// A copy of the selection, or one fragment at offset 0 of the caret paragraph.
std::unique_ptr<TCompoundFragment> SelectionOrCaretParagraph(const TDoc& doc);
// A non-empty range, not a single object, whose ends lie at word boundaries.
bool IsWholeWordRange(const TDoc& doc, const TFragment& range);
bool AllWholeWordRanges(const TDoc& doc, const TCompoundFragment& fragments);
// The range lies in a note story and overlaps the paragraph mark that ends a note text.
bool RangeCoversNoteEnd(const TDoc& doc, const TFragment& range);
bool SelectionCoversNoteEnd(const TDoc& doc);
// The document has notes and a one-character note reference starts at pos.
bool IsNoteReferenceAt(const TDoc& doc, const TDocPos& pos);
// The note-text fields of a note story, in document order.
std::vector<TField*> ListNoteTexts(const TDoc& doc, int32_t story);
// A selected paragraph (or the caret's) has a style that carries a list.
bool SelectionHasListStyle(const TDoc& doc);

// --- Story ranges ------------------------------------------------------------------
void WholeRange(const TDoc& doc, TFragment& range);
void MainTextRange(const TDoc& doc, TFragment& range);
// The header or footer being edited; false (range zeroed) when none is.
bool HeaderFooterRange(const TDoc& doc, TFragment& range);
void CurrentStoryRange(const TDoc& doc, TFragment& range);
void TextAndNotesRange(const TDoc& doc, TFragment& range);

// --- Changes -------------------------------------------------------------------------
void Select(TDoc& doc, int32_t startPar, int32_t startOffset, int32_t flags, int32_t endOffset,
            int32_t endPar);
void SelectStory(TDoc& doc);
void Deselect(TDoc& doc, int32_t flags);
void InvertSelection(TDoc& doc);
void ComplementFragments(const TDoc& doc, TCompoundFragment& fragments, const TFragment& bounds);
void CaretToSelectionStart(TDoc& doc);
// Brings the next selected fragment that is out of view into it: the first
// one below the window, else the last one out of view.
void ShowMoreSelections(TDoc& doc);
void NormalizeFragment(TDoc& doc, int32_t& startPar, int32_t& startOffset, int32_t& endOffset,
                       int32_t& endPar);

// --- Repainting --------------------------------------------------------------------
void RepaintRange(TDoc& doc, const TFragment& range);
void RepaintSelectionChange(TDoc& doc, const TFragment& range);

// --- Formats -------------------------------------------------------------------------
void UpdateSelectionFormat(TDoc& doc);
void RangeParFormat(const TDoc& doc, const TFragment& range, TParFormat& format, bool merge);
void RangeCharFormat(const TDoc& doc, const TFragment& range, TCharFormat& format, bool merge);
bool RangeFormatDiffers(const TDoc& doc, const TFragment& range, const TCharFormat& format);
// The format of the character before the position (offset 0: of the first
// character); next to a field's end the field's own look is left out
// unless state flag 81 is set.
void ParCharFormatAt(const TDoc& doc, int32_t par, int32_t offset, TCharFormat& format);
void CharFormatAt(const TDoc& doc, const TDocPos& pos, TCharFormat& format);
// The format of character k as its tags set it (no field adjustment); the
// paragraph is normalised first.
void FormatOfChar(TPar& par, int32_t k, TCharFormat& format);
int32_t LanguageAt(const TDoc& doc, int32_t par, int32_t offset);
bool ItalicAt(const TDoc& doc, int32_t par, int32_t offset);
void UpdateFormatState(TDoc& doc, const TDocPos& pos, bool force);
void CaptureRangeFormats(TDoc& doc, const TFragment& range);
int32_t LineHeight(const TDoc& doc, int32_t naturalHeight, int32_t textHeight, const TParFormat& format);
