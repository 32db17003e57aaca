// The edit commands that select, restructure paragraphs, change case,
// insert section breaks and paste in other forms.
#include "app/commands/CommandEditSelect.h"

#include <memory>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/commands/CommandEditClipboard.h"
#include "app/commands/CommandEditTyping.h"
#include "app/core/CommandIds.h"
#include "app/core/Shell.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Sentences.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/TextTools.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"
#include "editing/operations/Paste.h"
#include "foundation/storage/Memory.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"

namespace {

enum : int32_t { seBreakKeystroke = 12400 };

constexpr const char* NonContiguousMessage =
    "Currently, a number of non-contiguous fragments are selected in this document. The \"%s\" operation cannot be "
    "applied to such a multiple selection.\r\rPlease, select a single fragment and try again.";
constexpr const char* NotInNotesMessage = "Sorry, but this action is not possible in footnotes/endnotes.";

std::string Named(const char* text, const char* name) {
    std::string out = text;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, name);
    return out;
}

// The start of a single selection, else the caret.
TDocPos Position(const TDoc& doc) {
    if (HasSingleSelection(doc) && doc.Selection && doc.Selection->First) return doc.Selection->First->Start;
    return doc.Caret;
}

void SelectRange(TDoc& doc, const TDocPos& start, const TDocPos& end) {
    doc.Selection->Reset();
    doc.Selection->SetSingle(start.Par, start.Offset, end.Par, end.Offset);
    doc.Caret = end;
    CaretToSelectionStart(doc);
    UpdateSelectionFormat(doc);
    doc.Repaint();
}

TDocPos At(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// A multiple selection that is not one range refuses the command; a
// contiguous one is joined first. False when refused.
bool TakeContiguous(TDoc& doc, const char* operation) {
    if (doc.Selection->Count() > 1) {
        if (!IsContiguousSelection(doc)) {
            ShowInfo(Named(NonContiguousMessage, operation));
            return false;
        }
        JoinAdjacentFragments(doc, *doc.Selection);
    }
    return true;
}

// The first and last paragraph the selection (or the caret) touches.
void ParagraphRange(const TDoc& doc, int32_t& first, int32_t& last) {
    std::unique_ptr<TCompoundFragment> range = SelectionOrCaretParagraph(doc);
    TFragment bounds{};
    range->Bounds(bounds);
    first = bounds.Start.Par;
    last = bounds.End.Par;
    // A range that ends at the start of a paragraph leaves that paragraph out.
    if (last > first && bounds.End.Offset == 0) --last;
}

void ParagraphOperation(TDoc& doc, uint8_t code, const char* name, const uint8_t* extra = nullptr) {
    if (!TakeContiguous(doc, name)) return;
    int32_t first = 0, last = 0;
    ParagraphRange(doc, first, last);
    if (extra) {
        uint8_t value = *extra;
        void* args[] = {&first, &last, &value};
        ExecuteOperation(doc, code, args);
    } else {
        void* args[] = {&first, &last};
        ExecuteOperation(doc, code, args);
    }
}

void ChangeCaseCommand(TDoc& doc, uint8_t variant) {
    TFragment bounds{};
    doc.Selection->Bounds(bounds);
    uint8_t flags = 2;
    uint8_t v = variant;
    void* args[] = {doc.Selection.get(), &bounds, &v, &flags};
    ExecuteOperation(doc, okChangeCase, args);
}

// The keyboard-layout conversion: to the layout before the active one
// (3940), or the pair the user confirms in the layout dialog (3960).
void ConvertLayoutCommand(TDoc& doc, bool withDialog) {
    TFragment bounds{};
    doc.Selection->Bounds(bounds);
    uint8_t flags = 2;
    uint8_t variant = cvKeyboardLayout;
    TLayoutConversion conversion;
    conversion.Mode = withDialog ? 1 : 0;
    void* args[] = {doc.Selection.get(), &bounds, &variant, &flags, &conversion};
    ExecuteOperation(doc, okChangeCase, args);
}

// Paste All Formatting: the paragraph and the font format brushed in
// earlier, each an operation of its own, named and undone as one.
void PasteAllFormatting(TDoc& doc) {
    constexpr uint8_t kPasteAllFormattingKind = 14;
    TCommandManager& commands = GetCommandManager();
    const int32_t before = doc.UndoIndex;
    commands.Execute(cmParPasteFormat);
    const int32_t between = doc.UndoIndex;
    commands.Execute(cmFontPasteFormat);
    const int32_t after = doc.UndoIndex;
    for (int32_t i = before + 1; i <= after; ++i)
        if (TOperation* op = OperationAt(doc, i)) op->Kind = kPasteAllFormattingKind;
    if (between == before + 1 && after == between + 1) LinkLastOperation(doc);
}

void SectionBreak(TDoc& doc, uint8_t kind) {
    TMemory buffer;
    buffer.AppendByte(0x0C);
    buffer.AppendByte(0x00);
    buffer.AppendByte(kind);
    uint16_t flags = 0;
    doc.SetFlag(dfBreakInserted, true);
    doc.PushFlag(dfInsertingCommand);
    void* args[] = {&buffer, &flags};
    ExecuteOperation(doc, okInsertChar, args);
    doc.PopFlag();
    doc.SetFlag(dfBreakInserted, false);
    PlayEvent(seBreakKeystroke);
}

void SelectWord(TDoc& doc) {
    TDocPos pos = Position(doc);
    // At a paragraph's end the word before it counts.
    if (pos.Offset > 0 && pos.Offset >= ParLength(doc, pos.Par) - 1) pos.Offset -= 1;
    TDocSpan word = WordAt(doc, pos);
    if (word.Length <= 0) {
        SelectRange(doc, pos, pos);
        return;
    }
    SelectRange(doc, word.Pos, At(word.Pos.Par, word.Pos.Offset + word.Length));
}

void SelectParagraph(TDoc& doc) {
    const int32_t par = Position(doc).Par;
    const int32_t length = ParLength(doc, par);
    SelectRange(doc, At(par, 0), At(par, length));
}

void SelectSection(TDoc& doc) {
    const TSection* section = doc.SectionOf(Position(doc).Par);
    if (!section) return;
    SelectRange(doc, At(section->FirstPar, 0), At(section->LastPar, ParLength(doc, section->LastPar)));
}

bool gOverwrite = false;
bool OverwriteQuery() { return gOverwrite; }

constexpr uint8_t kDuplicateKind = 24;  // "duplicate text"

// Copies the selection to just after itself, as one undo step.
void DuplicateSelection(TDoc& doc) {
    constexpr const char* name = "duplicate text";
    if (!HasSelection(doc)) {
        ShowInfo(Named("The \"%s\" operation can only be applied to a selection of text.\rMake a selection and try "
                       "again.",
                       name));
        return;
    }
    if (doc.Selection->Count() > 1 && !IsContiguousSelection(doc)) {
        ShowInfo(Named(NonContiguousMessage, name));
        return;
    }
    if (SelectionCoversNoteEnd(doc)) {
        ShowInfo("Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
                 "footnote/endnote.");
        return;
    }
    JoinAdjacentFragments(doc, *doc.Selection);
    TFragment range = doc.Selection->Items(0);
    range.End = doc.Selection->Items(doc.Selection->Count() - 1).End;
    uint16_t flags = ifSelectInserted;
    if (Options.Edit.WiseCutPaste && doc.Selection->Count() == 1 && IsWholeWordRange(doc, range))
        flags |= ifSmartSpaces;
    const int32_t storyEnd = doc.StoryEnd(doc.StoryOf(range.End.Par));
    const int32_t endLength = ParLength(doc, range.End.Par);
    const size_t steps = doc.UndoList.size();
    bool addedBreak = false;
    if (range.End.Par == storyEnd && range.End.Offset >= endLength) {
        // A whole last paragraph: it needs a paragraph after it to be copied
        // into, and its mark is not copied.
        TCompoundFragment selected;
        selected.Assign(*doc.Selection);
        range.End.Offset = endLength - 1;
        doc.Selection->Reset();
        doc.Caret = range.End;
        doc.Selection->SetSingle(range.End.Par, range.End.Offset, range.End.Par, range.End.Offset);
        const bool asYouType = Options.Autocorrect.AsYouType;
        Options.Autocorrect.AsYouType = false;
        ExecuteTypingCommand(doc, cmEditInsertParagraphEnd);
        Options.Autocorrect.AsYouType = asYouType;
        if (doc.UndoList.size() > steps) {
            addedBreak = true;
            TOperation* op = OperationAt(doc, doc.UndoIndex);
            op->Kind = kDuplicateKind;
            op->SelectionBefore->Assign(selected);
        }
    }
    // The copy goes after the selection, or to the next paragraph's start
    // when the selection ends at its paragraph's end.
    TDocPos target = range.End;
    if (target.Offset >= ParLength(doc, target.Par) - 1 && target.Offset > 0 && target.Par < doc.ParCount() - 1) {
        target.Par += 1;
        target.Offset = 0;
    }
    doc.SetFlag(dfBreakInserted, true);
    void* args[] = {nullptr, &range.Start, &range.End, &target, &flags};
    ExecuteOperation(doc, okDuplicateText, args);
    doc.SetFlag(dfBreakInserted, false);
    if (addedBreak && doc.Flag(dfCommitted)) {
        LinkLastOperation(doc);
        SelectRange(doc, range.Start, range.End);
    }
}

}  // namespace

bool OverwriteMode() { return gOverwrite; }

bool ExecuteSelectAndStructureCommand(TDoc& doc, int32_t id) {
    switch (id) {
    case cmEditInsertSectionContinuous: case cmEditInsertSectionNextPage: case cmEditInsertSectionEvenPage:
    case cmEditInsertSectionOddPage:
        SectionBreak(doc, uint8_t(id - cmEditInsertSectionContinuous));
        return true;
    case cmEditCopyAsHtml: {
        TCommandManager& manager = GetCommandManager();
        manager.Flags |= cfCopyAsHtml;
        ExecuteClipboardCommand(doc, cmEditCopy);
        manager.Flags &= ~uint32_t(cfCopyAsHtml);
        return true;
    }
    case cmEditPasteAsEnvironment:
        Paste(doc, true, cfAutomatic);
        return true;
    case cmEditPasteSpecial: {
        const auto& dialog = CommandHooks().PasteSpecialDialog;
        int32_t format = cfAutomatic;
        if (dialog && dialog(doc, format)) Paste(doc, false, format);
        return true;
    }
    case cmEditToggleOverwrite:
        gOverwrite = !gOverwrite;
        SetOvertypeQuery(OverwriteQuery);
        Shell().UpdateUI();
        PlayEvent(2520);
        return true;
    case cmEditDuplicateSelection:
        DuplicateSelection(doc);
        return true;
    case cmEditCenterHorizontally:
        // Half of what the laid-out view is wider than the window's text area.
        if (doc.Form) {
            const platform::Rect area = doc.Form->TextArea();
            const int32_t x = ((doc.ViewExtent.right - doc.ViewExtent.left) - (area.right - area.left)) / 2;
            doc.ScrollTo(platform::Point{x, doc.ScrollOrigin[1]});
        }
        return true;
    case cmEditInvertSelection:
        InvertSelection(doc);
        return true;
    case cmEditSelectWord:
        SelectWord(doc);
        return true;
    case cmEditSelectSentence: {
        const TFragment sentence = SentenceAt(doc, Position(doc));
        SelectRange(doc, sentence.Start, sentence.End);
        return true;
    }
    case cmEditSelectParagraph:
        SelectParagraph(doc);
        return true;
    case cmEditSelectSection:
        SelectSection(doc);
        return true;
    case cmEditGoToLastModification:
        GoToLastModification(doc);
        return true;
    case cmEditJoinParagraphs:
        ParagraphOperation(doc, okJoinParagraphs, "join paragraphs");
        return true;
    case cmEditSplitParagraphs:
        ParagraphOperation(doc, okSplitParagraphs, "split paragraphs");
        return true;
    case cmEditSortAscending:
    case cmEditSortDescending: {
        if (InNoteStory(doc)) {
            ShowInfo(NotInNotesMessage);
            return true;
        }
        const uint8_t descending = id == cmEditSortDescending ? 1 : 0;
        ParagraphOperation(doc, okSortParagraphs, "sort paragraphs", &descending);
        return true;
    }
    case cmEditMoveParagraphsUp:
    case cmEditMoveParagraphsDown: {
        if (InNoteStory(doc)) {
            ShowInfo(NotInNotesMessage);
            return true;
        }
        if (!TakeContiguous(doc, "move paragraphs")) return true;
        int32_t direction = id == cmEditMoveParagraphsUp ? -1 : 1;
        void* args[] = {&direction};
        ExecuteOperation(doc, okMoveParagraphs, args);
        return true;
    }
    case cmEditCopyAllFormatting:
        GetCommandManager().Execute(cmParCopyFormat);
        GetCommandManager().Execute(cmFontCopyFormat);
        return true;
    case cmEditPasteAllFormatting: PasteAllFormatting(doc); return true;
    case cmEditNextKeyboardLayout: ConvertLayoutCommand(doc, false); return true;
    case cmEditConvertKeyboardLayouts: ConvertLayoutCommand(doc, true); return true;
    case cmEditUppercase: ChangeCaseCommand(doc, 1); return true;
    case cmEditLowercase: ChangeCaseCommand(doc, 2); return true;
    case cmEditInvertCapitals: ChangeCaseCommand(doc, 3); return true;
    case cmEditSentenceCase: ChangeCaseCommand(doc, 4); return true;
    case cmEditHeadingCase: ChangeCaseCommand(doc, 5); return true;
    default:
        return false;
    }
}
