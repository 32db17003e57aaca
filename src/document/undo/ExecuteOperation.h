#pragma once
// The one edit entry: ExecuteOperation opens an operation, runs the worker
// that an operation code names, closes the scope, refreshes and commits.
// Workers live in the editing units and install themselves in the table
// here; a code whose worker is not installed reports that it is not
// available and changes nothing.
//
// A worker that fails (throws) leaves nothing behind: the steps it already
// applied are taken back, the change ends, the error is shown and the
// document stays open as it was.
#include <cstdint>
#include <functional>
#include <span>

class TDoc;

enum TDocOperationKind : uint8_t {
    okChangePageSettings = 0, okFormatParagraphs, okFormatFont, okStepFontSize, okFormatBrush,
    okShrinkPageCount, okFormatTabs, okResetFormat, okStepParagraphFormat, okApplyStyle,
    okFormatStyleList, okUpdateStyle, okInsertString, okInsertChar, okPasteFromRareviVize,
    okDeleteText, okReplaceText, okMoveText, okDuplicateText, okJoinParagraphs,
    okSplitParagraphs, okSortParagraphs, okMoveParagraphs, okFormatPictures, okChangeCase,
    okChangeDefaultLanguage, okClickAndType, okAutoCorrectTyped, okAutoCorrectRange, okFormatSections,
    okInsertBookmark, okRemoveBookmark, okEditField, okRemoveHyperlink, okDeactivateHyperlinks,
    okMakeHyperlink, okHyperlinksToUrl, okInsertTableOfContents, okRemoveTableOfContents, okInsertField,
    okUpdateFields, okFieldsToText, okChangeSectionBreak, okSameAsPrevious, okAssignSectionFormat,
    okInsertSymbol, okPageNumbers, okEnvelope, okHyphenationOptions, okFieldProperties,
    okApplyList, okRemoveListFormatting, okDeleteListFormat, okNewListFromTemplate, okConvertToManualList,
    okProcessImages, okListLevelsFormat, okListFormat, okInsertNote, okConvertNotes,
};
inline constexpr int32_t OperationCodeCount = 60;

// A[i] is the i-th untyped argument pointer, as the code's table row says.
using TOperationArgs = std::span<void* const>;

struct TOperationWorker {
    // Adds steps to the open operation; the result is the worker's own
    // (the sort's "anything sorted").
    std::function<bool(TDoc& doc, TOperationArgs args)> Run;
    // After a committed operation: the code's follow-up operations.
    std::function<void(TDoc& doc, TOperationArgs args)> FollowUp;
    // Whether or not anything was committed: the code's end actions.
    std::function<void(TDoc& doc, TOperationArgs args, bool result)> EndAction;
};
// Installs (or, with an empty Run, removes) the worker of a code.
void SetOperationWorker(uint8_t code, TOperationWorker worker);
bool HasOperationWorker(uint8_t code);

// The kind an operation of this code takes (some depend on the arguments).
uint8_t OperationKindOfCode(uint8_t code, TOperationArgs args);

// Runs one operation; state flag 98 then tells whether one was committed.
void ExecuteOperation(TDoc& doc, uint8_t code, TOperationArgs args = {});
// Marks the last operation of the undo list as undone and redone together
// with the one before it (for follow-ups and multi-step commands).
void LinkLastOperation(TDoc& doc);
