/*
 * Puts the clipboard into a document, as typed text, tagged content, a hyperlink, dropped files or
 * a column block laid across successive lines. Paste opens the clipboard source, makes a plan from
 * what it holds and picks the route; PasteOne then reads the data afresh for its target and
 * inserts it. A paste is wrapped in its own undo operation, except dropped files, which leave
 * their own entries, and pastes made with dfPasteInOpenOperation set or through PasteForReplace,
 * which join the operation already open. The source and the hooks are file-wide state set from
 * outside, and many of the steps push document flags that must be popped in matching order.
 */
#include "editing/operations/Paste.h"

#include <algorithm>
#include <memory>

#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/FieldInstruction.h"
#include "document/model/Par.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "editing/find/Search.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/Typing.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/Seams.h"

namespace {

TPasteSource* gSource = nullptr;
TPasteHooks gHooks;

constexpr uint8_t kPasteKind = 13;  // "paste" in the operation names
constexpr int32_t kOpenTimeoutMs = 10000;

// Orders by paragraph and then offset; the Line of a position plays no part, so two positions that
// differ only there count as equal.
bool Before(const TDocPos& a, const TDocPos& b) {
    return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset);
}

bool IsTextFormat(int32_t f) { return f == cfText || f == cfUnicodeText; }
bool IsPictureFormat(int32_t f) { return f == cfBitmap || f == cfEnhMetaFile; }

// Closes the opened clipboard however the paste ends.
struct TClipboardCloser {
    // Not owned. Create the closer only after Open has succeeded, since its destructor calls Close
    // on every way out of the scope.
    TPasteSource* source;
    ~TClipboardCloser() { source->Close(); }
};

void PlayPasteEvent() {
    if (gHooks.PlayEvent) gHooks.PlayEvent("PASTE");
}

// Everything one paste decides before the first target.
struct TPastePlan {
    // Set only when the clipboard also holds text, whatever the caller asked for.
    bool unformatted = false;
    int32_t requested = cfAutomatic;
    bool plain = false;
};

// Plain text of the clipboard split into rows at CR (LF bytes dropped).
std::vector<TColumnRow> PlainRows(const TPasteData& data) {
    // Starts with one open row, so the result is never empty: content without any characters still
    // gives a single empty row.
    std::vector<TColumnRow> rows(1);
    const bool wide = data.Format == cfUnicodeText;
    const int32_t unit = wide ? 2 : 1;
    // The bound takes whole units only, so an odd last byte of wide text is left out instead of
    // being read past the end.
    for (int32_t i = 0; i + unit <= data.Content.Size; i += unit) {
        // Wide units are put together low byte first: the bytes 0D 00 give 13 and end a row.
        const uint16_t c = wide ? uint16_t(data.Content.Data[i] | data.Content.Data[i + 1] << 8) : data.Content.Data[i];
        if (c == 10) continue;
        if (c == 13) {
            rows.emplace_back();
            continue;
        }
        rows.back().Content.append(reinterpret_cast<const char*>(&data.Content.Data[i]), size_t(unit));
    }
    // A block copied with a final line end brings no row after it.
    if (rows.size() > 1 && rows.back().Content.empty()) rows.pop_back();
    // Tells InsertRow how to read the bytes. Example: "ab\r\n\r\ncd\r\n" gives "ab", an empty row
    // and "cd"; the empty row in the middle stays, because it uses up a line of the target.
    for (TColumnRow& r : rows) r.Wide = wide;
    return rows;
}

// Tagged content split into rows through a hidden document: each of its
// paragraphs is one row.
std::vector<TColumnRow> ContentRows(TDoc& doc, const TPasteData& data) {
    // The content is first inserted into a windowless scratch document, then each paragraph,
    // without its mark, is copied out and turned back into content for the target document. The
    // scratch insertion runs under a null operation, so no undo entry is collected for it here.
    std::vector<TColumnRow> rows;
    TDoc block(true);
    block.FinishInit();
    block.SetFlag(dfColumnBlockBuffer, true);
    block.PushFlag(dfNoWindow);
    BeginOperation(block, nullptr);
    InsertContent(block, data.Content, TDocPos{0, 0, 0, 0}, 0, stMain, data.Breaks);
    EndOperationScope(block);
    for (int32_t p = block.StoryStart(stMain); p <= block.StoryEnd(stMain); ++p) {
        TColumnRow row;
        row.Plain = false;
        const int32_t length = ParLength(block, p) - 1;
        if (length > 0) {
            TFragment range{{p, 0, 0, 0}, {p, length, 0, 0}};
            std::unique_ptr<TDoc> copy = CopyRangeToHiddenDoc(block, range, false);
            std::vector<TField*> adopted;
            TMemory content;
            if (copy && InsertDocument(doc, *copy, true, content, row.Breaks, adopted))
                row.Content.assign(reinterpret_cast<const char*>(content.Data), size_t(content.Size));
        }
        // A paragraph that is empty or could not be copied still adds a row, so that the rows
        // after it keep their distance from the first.
        rows.push_back(std::move(row));
    }
    return rows;
}

bool RowIsEmpty(const TColumnRow& row) { return row.Content.empty(); }

// Inserts one row at a collapsed position and returns the position after it. The format state is
// taken from the target position first, so each row follows the formatting of its own line.
TDocPos InsertRow(TDoc& doc, const TColumnRow& row, const TDocPos& at) {
    UpdateFormatState(doc, at, true);
    TMemory bytes;
    bytes.Append(row.Content.data(), int32_t(row.Content.size()));
    if (row.Plain) {
        doc.PushFlag(dfTextFromClipboard);
        TDocPos end = InsertText(doc, bytes, at, row.Wide ? uint16_t(ifWideText) : uint16_t(0));
        doc.PopFlag();
        return end;
    }
    return InsertContent(doc, bytes, at, 0, doc.StoryOf(at.Par), 0);
}

// The caret's x in its laid-out line (0 without a layout).
int32_t CaretX(TDoc& doc, const TDocPos& caret, int32_t& line) {
    line = 0;
    TPar* par = doc.Par(caret.Par);
    if (!par || par->LineCount() == 0) return 0;
    line = par->LineAtOffset(caret.Offset, 0, false);
    TLine& l = *(*par->Lines)[size_t(line)];
    return l.CharX(caret.Offset - l.Start);
}

// Inside the open "paste" operation.
void PasteColumnBlock(TDoc& doc, const TPasteData& data, bool plain) {
    // Content that was asked for as plain, or that arrived as text, is cut at its line ends;
    // anything else goes through the hidden document.
    std::vector<TColumnRow> rows = plain || IsTextFormat(data.Format) ? PlainRows(data) : ContentRows(doc, data);
    if (rows.empty()) return;

    // This flag covers only the reset of the selection and is popped at once; the three pushed
    // afterwards last until the end. The caret is read before the reset, because the block is
    // placed from it.
    doc.PushFlag(dfNoSelectionRepaint);
    const TDocPos caret = doc.Caret;
    doc.Selection->Reset();
    doc.PopFlag();
    doc.PushFlag(dfNoCaretScroll);
    doc.PushFlagOff(dfScreenUpdates);
    doc.PushFlag(dfInPaste);

    int32_t line = 0;
    const int32_t x = CaretX(doc, caret, line);
    const int32_t story = doc.StoryOf(caret.Par);
    const int32_t last = int32_t(rows.size()) - 1;
    int32_t placed = 0;
    for (int32_t par = caret.Par; placed <= last && par <= doc.StoryEnd(story); ++par, line = 0)
        placed += PasteColumnRows(doc, par, line, rows, placed, last, x);
    // Rows left over at the end of the main text get paragraphs of their own.
    if (story == stMain) {
        // Each pass adds one paragraph by inserting a CR just before the last mark of the text,
        // then offers the rows to the new last paragraph. In other stories the leftover rows are
        // not placed.
        TMemory cr;
        cr.Append("\r", 1);
        while (placed <= last) {
            const int32_t end = doc.StoryEnd(stMain);
            UpdateFormatState(doc, TDocPos{end, ParLength(doc, end) - 1, 0, 0}, true);
            InsertText(doc, cr, TDocPos{end, ParLength(doc, end) - 1, 0, 0}, 0);
            placed += PasteColumnRows(doc, doc.StoryEnd(stMain), 0, rows, placed, last, x);
        }
    }
    // Matches the three flags still pushed: dfNoCaretScroll, dfScreenUpdates and dfInPaste. Change
    // the number along with the pushes.
    doc.PopFlags(3);
}

// One target: the content delivered for it goes in at `at` (a collapsed
// position) or, with atCaret, at the caret over the selection. Returns the
// position after it.
TDocPos PasteOne(TDoc& doc, const TPastePlan& plan, bool atCaret, const TDocPos& at, bool smart) {
    // Stays at the target when nothing could be read, so the caller gets back the position it
    // passed in.
    TDocPos end = at;
    TPasteData data;
    doc.PushFlag(dfInPaste);
    // Fields may have been adopted even though the read failed or brought no content; they are
    // dropped here, as no text will refer to them.
    if (!gSource->ReadPasteData(doc, plan.unformatted, plan.requested, data) || data.Content.Size == 0) {
        DropAdoptedFields(doc, data);
        doc.PopFlag();
        return end;
    }
    if (gSource->HasNamedFormat(LinkDescriptorFormat)) {
        DropAdoptedFields(doc, data);
        // A dragged web shortcut: its address becomes a link to itself.
        std::string address(reinterpret_cast<const char*>(data.Content.Data), size_t(data.Content.Size));
        // The text may be followed by a terminator and more bytes; everything from the first zero
        // byte on is cut off.
        address.erase(std::find(address.begin(), address.end(), '\0'), address.end());
        // InsertHyperlink is given no position, so a target other than the caret is first made the
        // caret, with no selection left.
        if (!atCaret) {
            doc.Selection->Reset();
            doc.Caret = at;
        }
        InsertHyperlink(doc, BuildHyperlinkField(address, "", ""), address);
        doc.PopFlag();
        return doc.PendingActions->Caret;
    }
    uint16_t flags = 0;
    // Spaces are adjusted only for a paste at the caret, since the other callers pass smart as
    // false. Pictures, content marked as not being whole words and pastes inside an open operation
    // are left out too.
    if (smart && Options.Edit.WiseCutPaste && !gSource->HasNamedFormat(NonWholeWordsFormat) &&
        !IsPictureFormat(data.Format) && !doc.Flag(dfPasteInOpenOperation))
        flags |= ifSmartSpaces;
    if (gHooks.SelectPasted && gHooks.SelectPasted()) flags |= ifSelectInserted;
    if (data.Format == cfUnicodeText) flags |= ifWideText;
    const bool typed = plan.plain || data.Format == cfText || data.Format == cfUnicodeText;
    // Plain text carries no field references, so fields adopted while reading would stay in the
    // table without any text using them.
    if (typed) DropAdoptedFields(doc, data);
    // The fields go into the table with the text, and out of it on undo.
    if (!data.Adopted.empty()) {
        AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, data.Adopted));
        // The operation has the fields now. Left in the list, they would be dropped by a later
        // DropAdoptedFields on the same data while the text still uses them.
        data.Adopted.clear();
    }
    // Taken before anything is inserted, because the insertion moves the caret and may replace the
    // selection. It is the start of the range that is later searched for lists.
    const TDocPos start = !atCaret ? at : HasSelection(doc) ? doc.Selection->Items(0).Start : doc.Caret;
    // A length of 1 is the paragraph mark alone. This too must be asked before the insertion,
    // which fills the paragraph.
    const bool intoEmptyParagraph = ParLength(doc, start.Par) <= 1 && !HasSelection(doc);
    if (!atCaret) {
        UpdateFormatState(doc, at, true);
    } else {
        // The format the text after the insertion keeps comes from here too:
        // without it, that text took the look left over from earlier.
        UpdateSelectionFormat(doc);
        UpdateFormatState(doc, doc.Caret, false);
    }
    if (typed) {
        doc.PushFlag(dfTextFromClipboard);
        if (atCaret) TypeText(doc, data.Content, flags);
        else end = InsertText(doc, data.Content, at, flags);
        doc.PopFlag();
    } else if (atCaret) {
        InsertContentAtCaret(doc, data.Content, data.Breaks, flags);
    } else {
        end = InsertContent(doc, data.Content, at, flags, doc.StoryOf(at.Par), data.Breaks);
    }
    // The insertions at the caret return no position here; the new caret is read from the pending
    // actions, as the operation is still open.
    if (atCaret) end = doc.PendingActions->Caret;
    if (!typed) {
        TFragment range{start, end};
        // The caret may end up before the start of the insertion, and the range has to run
        // forwards.
        if (Before(range.End, range.Start)) range = {end, start};
        MergeInsertedLists(doc, &range);
        if (intoEmptyParagraph && data.HasLastParFormat) {
            // The pasted paragraph has nothing of the empty one to keep.
            TParFormat look;
            // Everything is unset first, so that the look carries just the eight indent, spacing
            // and alignment values copied below.
            for (int32_t& v : look.Values) v = NotSet;
            for (int a : {paFirstIndent, paLeftIndent, paLineSpacing, paLineSpacingMultiple, paRightIndent, paAlignment,
                          paSpaceBefore, paSpaceAfter})
                look[a] = data.LastParFormat[a];
            // Only the paragraph in which the pasted content ends is formatted; it is the one that
            // still has the mark of the empty paragraph.
            const TFragment last{TDocPos{range.End.Par, 0, 0, 0}, range.End};
            // The caret and selection stay where the paste leaves them.
            const TDocPos caret = doc.PendingActions->Caret;
            TCompoundFragment selection;
            selection.Assign(*doc.PendingActions->Selection);
            FormatParagraphs(doc, nullptr, &last, look);
            doc.PendingActions->Caret = caret;
            doc.PendingActions->Selection->Assign(selection);
        }
    }
    doc.PopFlag();
    return end;
}

// Opening and finishing a "paste" operation of its own.
struct TPasteOperation {
    TDoc& doc;
    std::unique_ptr<TOperation> op;
    TCompoundFragment before;
    // The selection is saved before the change begins, so that the operation records what the user
    // had selected and not what the paste made of it. No destructor undoes these steps: each path
    // that creates this object must call Finish.
    explicit TPasteOperation(TDoc& d) : doc(d) {
        before.Assign(*doc.Selection);
        doc.BeginChange();
        op = std::make_unique<TOperation>(doc, kPasteKind);
        op->SelectionBefore->Assign(before);
        BeginOperation(doc, op.get());
    }
    void Finish() {
        EndOperationScope(doc);
        // An operation that recorded nothing, or one in a windowless document, is not committed
        // and leaves no undo entry; it is discarded by the reset below. EndChange and the paste
        // event follow in either case.
        if (!op->IsEmpty() && !doc.Flag(dfNoWindow)) {
            op->SaveFieldResultsAfter();
            RefreshAfterChangeNow(doc);
            op->SelectionBefore->Assign(before);
            CommitOperation(doc, std::move(op));
            doc.SetFlag(dfCommitted, true);
        }
        op.reset();
        doc.EndChange();
        PlayPasteEvent();
    }
};

// The handler makes undo entries of its own, so no paste operation is opened around it. Afterwards
// the entries are renamed to "paste" and, for a selection of several fragments, chained together
// so that they count as one step.
void PasteFiles(TDoc& doc) {
    const std::vector<std::string> files = gSource->DroppedFiles();
    if (files.empty() || !gHooks.HandleDroppedFiles) return;
    const int32_t lastBefore = int32_t(doc.UndoList.size());
    const int32_t count = doc.Selection->Count();
    int32_t firstDeletion = -1;
    TCompoundFragment saved;
    saved.Assign(*doc.Selection);
    if (count > 1) {
        doc.PushFlag(dfNoPainting);
        // Each fragment goes first, last to first, as deletions of their own.
        for (int32_t i = count - 1; i >= 0; --i) {
            const TFragment f = saved.Items(i);
            TCompoundFragment one;
            one.SetSingle(f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset);
            TDocPos s = f.Start, e = f.End;
            void* args[] = {&one, &s, &e};
            ExecuteOperation(doc, okDeleteText, args);
            // Remembers where the chain begins. If three fragments are deleted as entries 5, 6 and
            // 7, this stays 5, and the entries from 6 up to the last one made by the handler are
            // linked below.
            if (firstDeletion < 0 && int32_t(doc.UndoList.size()) > lastBefore) firstDeletion = doc.UndoIndex;
        }
        doc.Selection->Reset();
        // The first fragment was deleted last and nothing before it changed, so its saved start is
        // still valid.
        doc.Caret = saved.Items(0).Start;
    }
    doc.PushFlag(dfInPaste);
    gHooks.HandleDroppedFiles(doc, files, 1);
    doc.PopFlag();
    if (count > 1) {
        if (firstDeletion >= 0) {
            for (int32_t i = firstDeletion + 1; i <= doc.UndoIndex; ++i) OperationAt(doc, i)->LinkedToPrevious = 1;
            // The first entry of the chain gets the full selection, as its own deletion knew only
            // one fragment.
            TOperation* first = OperationAt(doc, firstDeletion);
            first->SelectionBefore->Assign(saved);
            first->Kind = kPasteKind;
        }
        // Pairs with dfNoPainting, which was pushed under the same condition; dfInPaste has
        // already been popped, so the order holds.
        doc.PopFlag();
    }
    if (int32_t(doc.UndoList.size()) > lastBefore && doc.UndoIndex >= 0) {
        OperationAt(doc, doc.UndoIndex)->Kind = kPasteKind;
        PlayPasteEvent();
    }
}

}  // namespace

// Releases the table slots of fields that came with the data but will not be used. The list is
// emptied, so a second call does nothing.
void DropAdoptedFields(TDoc& doc, TPasteData& data) {
    for (TField* f : data.Adopted) DropFieldSlot(doc, f);
    data.Adopted.clear();
}

// The source is not owned and must outlive its use here. The previous one is returned so that a
// caller can put it back; with null, pasting does nothing.
TPasteSource* SetPasteSource(TPasteSource* source) {
    TPasteSource* previous = gSource;
    gSource = source;
    return previous;
}

TPasteHooks SetPasteHooks(TPasteHooks hooks) {
    TPasteHooks previous = std::move(gHooks);
    gHooks = std::move(hooks);
    return previous;
}
const TPasteHooks& GetPasteHooks() { return gHooks; }

// Puts rows first to last on the lines of one paragraph from firstLine on, each at the character
// nearest to x that the line reports. Returns the number of rows used up, which is 0 for a missing
// paragraph or one without lines left.
int32_t PasteColumnRows(TDoc& doc, int32_t par, int32_t firstLine, const std::vector<TColumnRow>& rows,
                        int32_t first, int32_t last, int32_t x) {
    TPar* p = doc.Par(par);
    if (!p || first > last) return 0;
    // A paragraph without a layout takes one row, at its start.
    const int32_t lines = p->LineCount();
    const int32_t room = lines == 0 ? (firstLine == 0 ? 1 : 0) : std::max(0, lines - firstLine);
    const int32_t used = std::min(room, last - first + 1);
    // All places are looked up before the first insertion, because inserting text may change the
    // lines they are measured on.
    std::vector<int32_t> offsets;
    for (int32_t k = 0; k < used; ++k) {
        if (lines == 0) {
            offsets.push_back(0);
            continue;
        }
        TLine& l = *(*p->Lines)[size_t(firstLine + k)];
        offsets.push_back(l.Start + l.CharIndexAtX(x));
    }
    int32_t inserted = 0;
    for (int32_t k = 0; k < used; ++k) {
        const TColumnRow& row = rows[size_t(first + k)];
        if (RowIsEmpty(row)) continue;
        const int32_t before = ParLength(doc, par);
        // Shifts the place by what earlier rows added: with places 4 and 20, a first row of three
        // characters moves the second to 23. The limit keeps the row in front of the paragraph
        // mark.
        const int32_t offset = std::min(offsets[size_t(k)] + inserted, before - 1);
        InsertRow(doc, row, TDocPos{par, offset, 0, 0});
        // Measured on the paragraph and not on the row, whose size is in bytes and may include
        // tags.
        inserted += ParLength(doc, par) - before;
    }
    // Empty rows count as used, so the caller steps past them and their lines stay as they were.
    return used;
}

// The checks that can end the paste come before an operation is opened, so a refused or empty
// paste leaves no undo entry.
void Paste(TDoc& doc, bool unformatted, int32_t requested) {
    const bool single = doc.Selection->Count() <= 1;
    if (single && Options.Edit.ReplaceSel && HasSelection(doc) && SelectionCoversNoteEnd(doc)) {
        ShowInfo("Sorry, but this action is not possible when the selection includes the last paragraph mark "
                 "of a footnote/endnote.");
        return;
    }
    if (!gSource || !gSource->Open(kOpenTimeoutMs)) return;
    TClipboardCloser closer{gSource};

    TPastePlan plan;
    plan.requested = requested;
    const int32_t kind = gSource->ContentKind();
    const bool holdsText = gSource->HasFormat(cfText) || gSource->HasFormat(cfUnicodeText);
    plan.unformatted = unformatted && holdsText;
    const int32_t chosen = gSource->BestPasteFormat(plan.unformatted, requested);
    // Plain needs both a text format as the best choice and a reason for it: text was requested,
    // formatting was declined, or the clipboard holds nothing richer. PasteOne also treats data
    // that arrives as text as typed, even when this is false.
    plan.plain = IsTextFormat(chosen) && (IsTextFormat(requested) || plan.unformatted ||
                                          (requested == cfAutomatic && kind == pckText));
    if (kind == pckNothing) return;
    const bool inReplace = doc.Flag(dfPasteInOpenOperation);
    const bool columnBlock = gSource->HasNamedFormat(ColumnBlockFormat);

    if (kind == pckFiles) {
        if (!inReplace) PasteFiles(doc);
        return;
    }

    // In a header or footer, or inside a replacement, a column block is not laid out by lines but
    // goes in through PasteOne like other content.
    if (columnBlock && !doc.EditedHeaderFooter && !inReplace) {
        TPasteData data;
        doc.PushFlag(dfInPaste);
        const bool read = gSource->ReadPasteData(doc, plan.unformatted, requested, data);
        doc.PopFlag();
        // Rows are rebuilt from the content with their fields as text.
        DropAdoptedFields(doc, data);
        if (!read || data.Content.Size == 0) return;
        TPasteOperation own(doc);
        PasteColumnBlock(doc, data, plan.plain);
        own.Finish();
        return;
    }

    const int32_t count = doc.Selection->Count();
    std::unique_ptr<TPasteOperation> own;
    // Opened before any fragment is deleted, so that the deletions and the pasted text are undone
    // together. Inside a replacement the caller's operation collects them.
    if (!inReplace) own = std::make_unique<TPasteOperation>(doc);
    if (count > 1 && Options.Edit.ReplaceSel && !columnBlock) {
        TCompoundFragment fragments;
        fragments.Assign(*doc.Selection);
        const auto& ops = GetOperationHooks();
        if (ops.ProgressStart) ops.ProgressStart(count, "Performing paste ...");
        doc.Selection->Reset();
        // From the last fragment, so that the earlier ones keep their place.
        for (int32_t i = count - 1; i >= 0; --i) {
            const TFragment f = fragments.Items(i);
            DeleteRange(doc, f.Start, f.End, 0);
            // The clipboard is read again for each fragment, so every copy gets its own adopted
            // fields. The deletion has emptied the fragment, which makes its start a collapsed
            // position.
            PasteOne(doc, plan, false, f.Start, false);
            if (ops.ProgressStep) ops.ProgressStep();
        }
        if (ops.ProgressEnd) ops.ProgressEnd();
    } else {
        PasteOne(doc, plan, true, doc.Caret, true);
    }
    if (own) own->Finish();
}

namespace {
// The "^c" of a replacement: the clipboard at `at`, inside the
// replacement's operation; returns the position after it.
TDocPos PasteForReplace(TDoc& doc, const TDocPos& at) {
    // Each early return gives back the position unchanged, so the replacement carries on as if the
    // clipboard were empty.
    if (!gSource || !gSource->Open(kOpenTimeoutMs)) return at;
    TClipboardCloser closer{gSource};
    const int32_t kind = gSource->ContentKind();
    if (kind == pckNothing || kind == pckFiles) return at;
    TPastePlan plan;
    plan.plain = kind == pckText;
    return PasteOne(doc, plan, false, at, false);
}
}  // namespace

// Moves the caret to where the latest operation still in effect left it. Nothing moves when that
// place is outside the story the caret is in.
void GoToLastModification(TDoc& doc) {
    TFragment story;
    CurrentStoryRange(doc, story);
    auto inStory = [&](const TDocPos& p) { return p.Par >= story.Start.Par && p.Par <= story.End.Par; };
    constexpr int32_t flags = scfIfMoved | scfCollapse;
    const TOperation* current = OperationAt(doc, doc.UndoIndex);
    if (current) {
        if (inStory(current->CaretAfter))
            GoTo(doc, current->CaretAfter.Par, current->CaretAfter.Offset, flags, current->CaretAfter.Line);
        return;
    }
    // There are entries but none is current, as after undoing everything; the place before the
    // oldest change is used instead.
    if (!doc.UndoList.empty()) {
        const TDocPos& p = doc.UndoList.front()->CaretBefore;
        if (inStory(p)) GoTo(doc, p.Par, p.Offset, flags, p.Line);
        return;
    }
    // Nothing changed yet: the caret stays, the selection goes.
    GoTo(doc, doc.Caret.Par, doc.Caret.Offset, flags, doc.Caret.Line);
}

// Reads the installed hooks and sets them again with one member replaced, so the other search
// hooks are kept.
void InstallPasteWorkers() {
    TSearchHooks hooks = GetSearchHooks();
    hooks.PasteClipboard = PasteForReplace;
    SetSearchHooks(hooks);
}

// What the program's start fills here.
DECLARE_SEAM("TPasteHooks.HandleDroppedFiles", gHooks.HandleDroppedFiles);
// May stay empty: PasteOne then leaves the inserted text unselected.
DECLARE_SEAM("TPasteHooks.SelectPasted", gHooks.SelectPasted);
DECLARE_SEAM("TPasteHooks.PlayEvent", gHooks.PlayEvent);
