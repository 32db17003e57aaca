/*
 * Carries out the commands that delete text, insert a special character or switch overwrite mode.
 * ExecuteTypingCommand chooses by id; deletions work out a range and end in RunDelete, insertions
 * fill a byte buffer, and both change the text through ExecuteOperation. Document flags set around
 * that call describe the edit to the code it runs, so they must be in place before it and undone
 * after it. Each deletion first checks for the end mark of a note and, if it is covered, shows a
 * message and changes nothing.
 */
#include "app/CommandEditTyping.h"

#include <algorithm>

#include "app/CommandIds.h"
#include "app/MainForm.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"

namespace {

enum : int32_t { seDeletion = 2300, seBreakKeystroke = 12400 };

constexpr const char* NoteEndMessage =
    "Sorry, but deleting the last paragraph mark of a footnote/endnote is not allowed.\r"
    "To remove a whole footnote/endnote, you must delete the corresponding footnote/endnote reference mark in "
    "the document main text. The note itself will be removed automatically.";

// The characters of ids 3000-3027, by id - 3000 (0: wide, see below).
constexpr uint8_t InsertedChars[28] = {0x0D, 0x0B, 0x0C, 0x09, 0xA9, 0xAE, 0x99, 0xA0, 0x10, 0x1F,
                                       0x85, 0x97, 0x96, 0x27, 0x91, 0x92, 0x93, 0x94, 0xAB, 0xBB,
                                       0x84, 0x93, 0x0F, 0xA7, 0xB6, 0,    0,    0};
// The em, en and four-per-em spaces of ids 3025 to 3027, reached with index - 25.
constexpr char16_t WideChars[3] = {0x2003, 0x2002, 0x2005};

// The start of a single selection, else the caret.
TDocPos Position(const TDoc& doc) {
    if (HasSingleSelection(doc) && doc.Selection && doc.Selection->First) return doc.Selection->First->Start;
    return doc.Caret;
}

// A story whose first and last paragraphs are the same and whose length is at most 1 holds nothing
// but its paragraph mark.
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

// The operation reads its arguments by position, so their order must not change. Null fragments
// mean that start and end alone give the range.
void RunDelete(TDoc& doc, const TCompoundFragment* fragments, TDocPos start, TDocPos end, uint16_t flags) {
    void* args[] = {const_cast<TCompoundFragment*>(fragments), &start, &end, &flags};
    ExecuteOperation(doc, okDeleteText, args);
}

// Whether every selected character that lies inside one paragraph is a
// word separator: then smart deletion has no words to tidy around.
bool SelectionIsSeparatorsOnly(const TDoc& doc) {
    // The selection is dereferenced without a test, so callers must make sure that there is one.
    const TCompoundFragment& sel = *doc.Selection;
    bool complete = false;
    for (int32_t i = sel.Count() - 1; i >= 0; --i) {
        const TFragment& f = sel.Items(i);
        // Fragments that span paragraphs are skipped. If no fragment lies inside one paragraph,
        // complete stays false and smart deletion remains on.
        if (f.Start.Par != f.End.Par) continue;
        const TPar* par = doc.Par(f.Start.Par);
        if (!par) continue;
        // For a selected ", " both characters are separators and the answer is true; for "a," the
        // first one already ends the search with false.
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
    uint16_t flags = ifBackward;
    if (Options.Edit.WiseCutPaste && !SelectionIsSeparatorsOnly(doc)) flags |= ifSmartSpacesWholeWords;
    // Worked out before the deletion, which changes the selection and the story it is compared
    // with.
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
            inParagraph = true;
        } else {
            // At the start of a paragraph Backspace removes the previous paragraph's mark: if that
            // paragraph has length 6, the range runs from its offset 5 to the caret. The first
            // paragraph of a story has nothing before it to join.
            if (start.Par <= doc.StoryStart(doc.StoryOf(start.Par))) return;
            start.Par -= 1;
            start.Offset = std::max(0, ParLength(doc, start.Par) - 1);
        }
    } else {
        // The length includes the mark. With length 6, offset 4 deletes one character, while
        // offset 5 is on the mark and takes the joining branch.
        if (end.Offset + 1 >= ParLength(doc, end.Par)) {
            // The paragraph mark: joins the next paragraph of the story.
            if (end.Par >= doc.StoryEnd(doc.StoryOf(end.Par))) return;
            end.Par += 1;
            end.Offset = 0;
        } else {
            end.Offset += 1;
        }
    }
    TFragment range{start, end};
    if (RangeCoversNoteEnd(doc, range)) {
        ShowMessageBox(NoteEndMessage, mkInformation, mbOK);
        return;
    }
    const TPar* par = doc.Par(start.Par);
    // Read before the deletion, as the character is gone afterwards. It is 0 when there is no
    // paragraph or no character at that offset.
    const uint8_t c = par && start.Offset < par->Text.Size ? uint8_t(par->Text.Data[start.Offset]) : 0;
    // The test for c >= 32 must come first: c is 0 when par is null, so the call through par is
    // then skipped.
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
        // A space or character 12 counts as a space and 'a' (97) as a character; other control
        // characters, such as a tab (9), set neither mark.
        if (c == ' ' || c == 12)
            op.TypedSpace = 1;
        else if (c > 32)
            op.TypedChar = 1;
    }
    PlayEvent(seDeletion);
}

// Delete Previous Word / Delete Next Word.
void DeleteWord(TDoc& doc, bool previous) {
    // The position must be taken before Deselect, because it may be the start of the selection.
    // The selected text itself is not deleted as such, only the word next to that start.
    const TDocPos pos = Position(doc);
    Deselect(doc, 0);
    TDocPos start = pos, end = pos;
    if (previous)
        start = PrevWordStart(doc, pos);
    else
        end = NextWordStart(doc, pos);
    // No word boundary was found in that direction: no operation runs and no sound plays, though
    // the selection is already dropped.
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

// Expects an id from 3000 to 3027, which ExecuteTypingCommand ensures; index goes into the tables
// unchecked.
void InsertCharacter(TDoc& doc, int32_t id) {
    const int32_t index = id - cmEditInsertParagraphEnd;
    const bool isBreak = id == 3000 || id == 3001 || id == 3002 || id == 3022;
    TMemory buffer;
    uint16_t flags = 0;
    if (id == 3002 || id == 3022) {
        // A page or column break starts its own paragraph.
        const TDocPos at = Position(doc);
        // At offset 3 a page break puts 0D 0C into the buffer; at offset 0 the paragraph is
        // already new and 0C alone is enough.
        if (at.Offset >= 1) buffer.AppendByte(0x0D);
    }
    if (index >= 25) {
        const char16_t ch = WideChars[index - 25];
        // Low byte first: id 3025 gives 0x2003, stored as 03 20. The flag marks the buffer as
        // wide, and the ids that prepend a single-byte 0D never come here.
        buffer.AppendByte(uint8_t(ch & 0xFF));
        buffer.AppendByte(uint8_t(ch >> 8));
        flags |= ifWideText;
    } else {
        buffer.AppendByte(InsertedChars[index]);
    }
    if (isBreak) doc.SetFlag(dfBreakInserted, true);
    // Needs its PopFlag right after the operation; an early return between the two would leave the
    // flag pushed.
    doc.PushFlag(dfInsertingCommand);
    void* args[] = {&buffer, &flags};
    ExecuteOperation(doc, okInsertChar, args);
    doc.PopFlag();
    if (isBreak) {
        doc.SetFlag(dfBreakInserted, false);
        PlayEvent(seBreakKeystroke);
    }
}

}  // namespace

// Gives other code the same path as the Delete key on a selection, with the note check and the
// sound. Something must be selected.
void DeleteSelectedText(TDoc& doc) { DeleteSelection(doc); }

namespace {
bool gOverwrite = false;
}

bool OverwriteMode() { return gOverwrite; }

void SetOverwriteMode(bool on) {
    gOverwrite = on;
    // The query is installed only while overwrite is on. The plus sign turns the lambda into a
    // function pointer, so that both branches of the conditional have a common type.
    SetOvertypeQuery(on ? +[] { return gOverwrite; } : nullptr);
    if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();  // Ins/Ovr
}

// True means that the id belongs here, even if nothing could be deleted; false leaves it to the
// caller.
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
    case cmEditToggleOverwrite: SetOverwriteMode(!gOverwrite); return true;
    default: return false;
    }
}
