#include "app/commands/CommandEditTyping.h"

#include <algorithm>
#include <vector>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/CommandIds.h"
#include "app/clipboard/RareviVize.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Words.h"
#include "document/layout/Caret.h"
#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"

namespace {

enum : int32_t { seAutoCorrect = 2200, seDeletion = 2300, seBreakKeystroke = 12400 };

constexpr const char* NoteEndMessage =
    "Sorry, but deleting the last paragraph mark of a footnote/endnote is not allowed.\r"
    "To remove a whole footnote/endnote, you must delete the corresponding footnote/endnote reference mark in "
    "the document main text. The note itself will be removed automatically.";

// The characters of ids 3000-3027, by id - 3000 (0: wide, see below).
constexpr uint8_t InsertedChars[28] = {0x0D, 0x0B, 0x0C, 0x09, 0xA9, 0xAE, 0x99, 0xA0, 0x10, 0x1F,
                                       0x85, 0x97, 0x96, 0x27, 0x91, 0x92, 0x93, 0x94, 0xAB, 0xBB,
                                       0x84, 0x93, 0x0F, 0xA7, 0xB6, 0,    0,    0};
constexpr char16_t WideChars[3] = {0x2003, 0x2002, 0x2005};

// The start of a single selection, else the caret.
TDocPos Position(const TDoc& doc) {
    if (HasSingleSelection(doc) && doc.Selection && doc.Selection->First) return doc.Selection->First->Start;
    return doc.Caret;
}

bool CurrentStoryIsOneEmptyParagraph(const TDoc& doc) {
    const int32_t story = doc.StoryOf(doc.Caret.Par);
    return doc.StoryStart(story) == doc.StoryEnd(story) && ParLength(doc, doc.Caret.Par) <= 1;
}

bool SelectionIsWholeStory(const TDoc& doc) {
    if (!HasSingleSelection(doc) || !doc.Selection || !doc.Selection->First) return false;
    TFragment story{};
    CurrentStoryRange(doc, story);
    const TFragment& s = *doc.Selection->First;
    return s.Start.Par == story.Start.Par && s.Start.Offset == story.Start.Offset && s.End.Par == story.End.Par &&
           s.End.Offset == story.End.Offset;
}

void RunDelete(TDoc& doc, const TCompoundFragment* fragments, TDocPos start, TDocPos end, uint16_t flags) {
    void* args[] = {const_cast<TCompoundFragment*>(fragments), &start, &end, &flags};
    ExecuteOperation(doc, okDeleteText, args);
}

// Whether every selected character that lies inside one paragraph is a
// word separator: then smart deletion has no words to tidy around.
bool SelectionIsSeparatorsOnly(const TDoc& doc) {
    const TCompoundFragment& sel = *doc.Selection;
    bool complete = false;
    for (int32_t i = sel.Count() - 1; i >= 0; --i) {
        const TFragment& f = sel.Items(i);
        if (f.Start.Par != f.End.Par) continue;
        const TPar* par = doc.Par(f.Start.Par);
        if (!par) continue;
        for (int32_t k = f.Start.Offset; k < f.End.Offset && k < par->Text.Size; ++k)
            if (!par->IsWordDelimiter(uint8_t(par->Text.Data[k]), k)) return false;
        complete = true;
    }
    return complete;
}

void DeleteSelection(TDoc& doc) {
    if (SelectionCoversNoteEnd(doc)) {
        ShowMessageBox(NoteEndMessage, mkInformation, mbOK);
        return;
    }
    // All of the Rarevi Vize's text selected: the bank is emptied, which
    // also puts its starting formats back.
    if (doc.Flag(dfRareviVize) && SelectionIsWholeStory(doc) && doc.StoryOf(doc.Caret.Par) == stMain) {
        if (TClipboardManager* manager = ClipboardManager();
            manager && manager->HasRareviVize() && manager->GetRareviVize()->Doc.get() == &doc) {
            manager->GetRareviVize()->Empty();
            return;
        }
    }
    uint16_t flags = ifBackward;
    if (Options.Edit.WiseCutPaste && !SelectionIsSeparatorsOnly(doc)) flags |= ifSmartSpacesWholeWords;
    const bool whole = SelectionIsWholeStory(doc);
    if (whole) doc.SetFlag(dfWholeStoryDeleted, true);
    const TCompoundFragment& sel = *doc.Selection;
    RunDelete(doc, &sel, sel.First->Start, sel.Last->End, flags);
    if (whole) doc.SetFlag(dfWholeStoryDeleted, false);
    PlayEvent(seDeletion);
}

// Delete (forward) and Backspace of one character or the selection.
void DeleteCharacter(TDoc& doc, bool backward) {
    const uint16_t flags = backward ? uint16_t(ifListJoin) : uint16_t(ifBackward);
    if (HasSelection(doc)) {
        DeleteSelection(doc);
        return;
    }
    TDocPos start = doc.Caret, end = doc.Caret;
    bool inParagraph = false;
    if (backward) {
        if (start.Offset > 0) {
            start.Offset -= 1;
            if (InsideDoubleByteChar(doc, start.Par, start.Offset)) start.Offset -= 1;
            inParagraph = true;
        } else {
            if (start.Par <= doc.StoryStart(doc.StoryOf(start.Par))) return;
            start.Par -= 1;
            start.Offset = std::max(0, ParLength(doc, start.Par) - 1);
        }
    } else {
        if (end.Offset + 1 >= ParLength(doc, end.Par)) {
            // The paragraph mark: joins the next paragraph of the story.
            if (end.Par >= doc.StoryEnd(doc.StoryOf(end.Par))) return;
            end.Par += 1;
            end.Offset = 0;
        } else {
            end.Offset += 1;
            if (InsideDoubleByteChar(doc, end.Par, end.Offset)) end.Offset += 1;
        }
    }
    TFragment range{start, end};
    if (RangeCoversNoteEnd(doc, range)) {
        ShowMessageBox(NoteEndMessage, mkInformation, mbOK);
        return;
    }
    const TPar* par = doc.Par(start.Par);
    const uint8_t c = par && start.Offset < par->Text.Size ? uint8_t(par->Text.Data[start.Offset]) : 0;
    const bool wordChar = c >= 32 && !par->IsWordDelimiter(c, start.Offset);
    if (backward) doc.SetFlag(dfBackspace, true);
    if (inParagraph) doc.SetFlag(dfTypingAlone, true);
    if (wordChar) doc.SetFlag(dfWordCharDeleted, true);
    const bool emptyStory = CurrentStoryIsOneEmptyParagraph(doc);
    if (emptyStory) doc.SetFlag(dfWholeStoryDeleted, true);
    RunDelete(doc, nullptr, start, end, flags);
    if (emptyStory) doc.SetFlag(dfWholeStoryDeleted, false);
    if (wordChar) doc.SetFlag(dfWordCharDeleted, false);
    if (inParagraph) doc.SetFlag(dfTypingAlone, false);
    if (doc.Flag(dfCommitted) && doc.UndoIndex >= 0 && doc.UndoIndex < int32_t(doc.UndoList.size())) {
        // Single-character deletions group for undo with each other, never
        // with the typing before them.
        TOperation& op = *doc.UndoList[size_t(doc.UndoIndex)];
        op.TypingGroup = 1;
        if (c == ' ' || c == 12)
            op.TypedSpace = 1;
        else if (c > 32)
            op.TypedChar = 1;
    }
    PlayEvent(seDeletion);
}

// Delete Previous Word / Delete Next Word.
void DeleteWord(TDoc& doc, bool previous) {
    const TDocPos pos = Position(doc);
    Deselect(doc, 0);
    TDocPos start = pos, end = pos;
    if (previous)
        start = PrevWordStart(doc, pos);
    else
        end = NextWordStart(doc, pos);
    if (start.Par == end.Par && start.Offset == end.Offset) return;
    TFragment range{start, end};
    if (RangeCoversNoteEnd(doc, range)) {
        ShowMessageBox(NoteEndMessage, mkInformation, mbOK);
        return;
    }
    uint16_t flags = previous ? 0 : uint16_t(ifBackward);
    if (Options.Edit.WiseCutPaste) flags |= ifSmartSpaces;
    RunDelete(doc, nullptr, start, end, flags);
    PlayEvent(seDeletion);
}

// The laid-out line holding the position: its first character and its
// length; a paragraph without a layout counts as one line.
void LineAt(TDoc& doc, TDocPos pos, int32_t& start, int32_t& count, bool& last) {
    EnsureLaidOut(doc, pos, false);
    const TPar* par = doc.Par(pos.Par);
    start = 0;
    count = std::max(0, ParLength(doc, pos.Par));
    last = true;
    if (!par || par->LineCount() == 0) return;
    const int32_t line = par->LineAtOffset(pos.Offset, 0, false);
    const TLine& l = *(*par->Lines)[size_t(line)];
    start = l.Start;
    count = l.Count;
    last = line == par->LineCount() - 1;
}

// Delete Current Line (3280), to Beginning of Line (3300), to End of Line (3320).
void DeleteLinePart(TDoc& doc, int32_t id) {
    const TDocPos pos = Position(doc);
    Deselect(doc, 0);
    int32_t start = 0, count = 0;
    bool lastLine = true;
    LineAt(doc, pos, start, count, lastLine);
    TDocPos from{pos.Par, start, 0, 0}, to{pos.Par, start + count, 0, 0};
    if (id == cmEditDeleteToLineStart) to.Offset = pos.Offset;
    if (id == cmEditDeleteToLineEnd) {
        from.Offset = pos.Offset;
        // The paragraph's mark and a line's closing break stay.
        const TPar* par = doc.Par(pos.Par);
        const int32_t lastChar = to.Offset - 1;
        const uint8_t c = par && lastChar >= 0 && lastChar < par->Text.Size ? uint8_t(par->Text.Data[lastChar]) : 0;
        if (lastLine || c == 0x0B || c == 0x0C || c == 0x0F) to.Offset -= 1;
    }
    // The whole last line ends with the paragraph's mark, which stays.
    if (id == cmEditDeleteLine && lastLine) to.Offset = std::min(to.Offset, ParLength(doc, pos.Par) - 1);
    if (to.Offset <= from.Offset) return;
    TFragment range{from, to};
    if (RangeCoversNoteEnd(doc, range)) {
        ShowMessageBox(NoteEndMessage, mkInformation, mbOK);
        return;
    }
    RunDelete(doc, nullptr, from, to, uint16_t(ifBackward | ifSmartSpaces));
    if (id != cmEditDeleteToLineEnd) {
        const int32_t offset = std::min(from.Offset, std::max(0, ParLength(doc, pos.Par) - 1));
        GoTo(doc, pos.Par, offset, scfCollapse, 0);
    }
    PlayEvent(seDeletion);
}

// The list a paragraph belongs to (0: none).
int32_t ListOf(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    if (!p) return 0;
    const int32_t list = p->Format[paList];
    return list == NotSet ? 0 : list;
}

// Steps 3-7 of one insertion into the current selection or caret; true
// when an operation was recorded.
bool InsertCharacterOnce(TDoc& doc, int32_t id, const TMemory& buffer, uint16_t flags, bool single) {
    const bool isBreak = id == cmEditInsertParagraphEnd || id == cmEditInsertLineBreak || id == cmEditInsertPageBreak ||
                         id == cmEditInsertColumnBreak;
    // A new list item takes the look of the text it was split from.
    bool keepFormat = false;
    TCharFormat kept{};
    int32_t list = 0;
    if (id == cmEditInsertParagraphEnd) {
        const TDocPos at = HasSelection(doc) ? doc.Selection->Items(0).Start : doc.Caret;
        list = ListOf(doc, at.Par);
        if (list != 0) {
            CharFormatAt(doc, at, kept);
            keepFormat = true;
        }
    }
    if (isBreak) doc.SetFlag(dfBreakInserted, true);
    doc.PushFlag(dfInsertingCommand);
    TMemory copy;
    copy.Append(buffer.Data, buffer.Size);
    uint16_t f = flags;
    void* args[] = {&copy, &f};
    ExecuteOperation(doc, okInsertChar, args);
    doc.PopFlag();
    const bool recorded = doc.Flag(dfCommitted) != 0;
    if (single && keepFormat && recorded && ListOf(doc, doc.Caret.Par) == list) {
        const bool without = Options.Edit.FmtWithoutSel;
        Options.Edit.FmtWithoutSel = false;
        uint8_t formatFlags = 0;
        void* formatArgs[] = {doc.Selection.get(), nullptr, &kept, &formatFlags};
        ExecuteOperation(doc, okFormatFont, formatArgs);
        Options.Edit.FmtWithoutSel = without;
        // The format belongs to the break: one undo step.
        if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
    }
    if (isBreak) {
        doc.SetFlag(dfBreakInserted, false);
        if (single) PlayEvent(seBreakKeystroke);
    }
    // Enter ends a paragraph: AutoCorrect looks at its last word and at a
    // typed bullet or number at its start.
    if (id == cmEditInsertParagraphEnd && single && recorded && Options.Autocorrect.AsYouType &&
        HasOperationWorker(okAutoCorrectTyped)) {
        TMemory typed;
        typed.AppendByte(13);
        TDocPos at = doc.Caret;
        void* acArgs[] = {&typed, &at};
        ExecuteOperation(doc, okAutoCorrectTyped, acArgs);
        if (doc.Flag(dfCommitted)) PlayEvent(seAutoCorrect);
    }
    return recorded;
}

void InsertCharacter(TDoc& doc, int32_t id) {
    const int32_t index = id - cmEditInsertParagraphEnd;
    TMemory buffer;
    uint16_t flags = 0;
    if (id == cmEditInsertPageBreak || id == cmEditInsertColumnBreak) {
        // A page or column break starts its own paragraph.
        const TDocPos at = Position(doc);
        if (at.Offset >= 1) buffer.AppendByte(0x0D);
    }
    if (index >= 25) {
        const char16_t ch = WideChars[index - 25];
        buffer.AppendByte(uint8_t(ch & 0xFF));
        buffer.AppendByte(uint8_t(ch >> 8));
        flags |= ifWideText;
    } else {
        buffer.AppendByte(InsertedChars[index]);
    }
    const int32_t count = doc.Selection->Count();
    if (count <= 1 || !Options.Edit.ReplaceSel) {
        InsertCharacterOnce(doc, id, buffer, flags, true);
        return;
    }
    // Every fragment gets the character, last first so that the earlier
    // ones keep their place; the whole is one undo step.
    TCompoundFragment kept;
    kept.Assign(*doc.Selection);
    const auto& hooks = GetOperationHooks();
    if (hooks.ProgressStart) hooks.ProgressStart(count, "Performing insert symbol ...");
    int32_t first = -1;
    std::vector<TFragment> made(static_cast<size_t>(count));
    for (int32_t i = count - 1; i >= 0; --i) {
        const TFragment f = kept.Items(i);
        doc.Selection->Reset();
        doc.Selection->SetSingle(f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset);
        doc.Caret = f.End;
        if (InsertCharacterOnce(doc, id, buffer, flags, false)) {
            if (first < 0) first = doc.UndoIndex;
            else if (TOperation* op = OperationAt(doc, doc.UndoIndex)) op->LinkedToPrevious = 1;
        }
        made[size_t(i)] = TFragment{f.Start, doc.Caret};
        if (hooks.ProgressStep) hooks.ProgressStep();
    }
    if (hooks.ProgressEnd) hooks.ProgressEnd();
    if (first < 0) {
        doc.Selection->Assign(kept);
        return;
    }
    // Undo gives back the fragments as they were selected.
    if (TOperation* op = OperationAt(doc, first)) op->SelectionBefore->Assign(kept);
    // What went in stays selected, fragment by fragment, when it stayed in
    // its paragraph (a later fragment of the same paragraph moved by what
    // went in before it).
    bool sameParagraphs = true;
    for (const TFragment& m : made) sameParagraphs = sameParagraphs && m.Start.Par == m.End.Par;
    if (!sameParagraphs) return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t shift = 0;
        for (int32_t k = 0; k < i; ++k) {
            const TFragment& before = kept.Items(k);
            if (before.End.Par != made[size_t(i)].Start.Par || before.Start.Par != before.End.Par) continue;
            shift += (made[size_t(k)].End.Offset - made[size_t(k)].Start.Offset) - (before.End.Offset - before.Start.Offset);
        }
        made[size_t(i)].Start.Offset += shift;
        made[size_t(i)].End.Offset += shift;
    }
    doc.Selection->SetCount(count);
    for (int32_t i = 0; i < count; ++i) doc.Selection->Items(i) = made[size_t(i)];
    doc.Caret = made.back().End;
    UpdateSelectionFormat(doc);
}

}  // namespace

void DeleteSelectedText(TDoc& doc) { DeleteSelection(doc); }

bool ExecuteTypingCommand(TDoc& doc, int32_t id) {
    if (id >= cmEditInsertParagraphEnd && id <= cmEditInsertParagraphEnd + 27) {
        InsertCharacter(doc, id);
        return true;
    }
    switch (id) {
    case cmEditDelete: DeleteCharacter(doc, false); return true;
    case cmEditDeleteBackspace: DeleteCharacter(doc, true); return true;
    case cmEditDeletePreviousWord: DeleteWord(doc, true); return true;
    case cmEditDeleteNextWord: DeleteWord(doc, false); return true;
    case cmEditDeleteLine: case cmEditDeleteToLineStart: case cmEditDeleteToLineEnd:
        DeleteLinePart(doc, id);
        return true;
    case cmEditSelectLine: {
        // Select Current Line.
        const TDocPos pos = Position(doc);
        int32_t start = 0, count = 0;
        bool last = true;
        LineAt(doc, pos, start, count, last);
        doc.Selection->Reset();
        doc.Selection->SetSingle(pos.Par, start, pos.Par, start + count);
        doc.Caret = TDocPos{pos.Par, start + count, 0, 0};
        CaretToSelectionStart(doc);
        UpdateSelectionFormat(doc);
        doc.Repaint();
        return true;
    }
    default: return false;
    }
}
