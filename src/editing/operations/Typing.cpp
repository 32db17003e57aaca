#include "editing/operations/Typing.h"

#include <algorithm>
#include <memory>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/operations/DeleteText.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/SmartSpacing.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/styles/Styles.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"

namespace {

bool (*gOvertype)() = nullptr;

bool Overtype() { return gOvertype && gOvertype(); }

void PostCaret(TDoc& doc, const TDocPos& caret) {
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

// Moves the caret to the end of the first fragment and drops the selection.
void CaretToFirstFragmentEnd(TDoc& doc) {
    TDocPos end = doc.Selection->Items(0).End;
    // A fragment that ends after a paragraph's mark leaves the caret in front of it.
    if (doc.Par(end.Par)) end.Offset = std::min(end.Offset, std::max(ParLength(doc, end.Par) - 1, 0));
    doc.Selection->Reset();
    doc.Caret = end;
    doc.PostActions->Selection->Reset();
    PostCaret(doc, end);
}

// The steps shared by typed text and inserted content: what to do with a
// selection before the new text goes in. True when the selection was
// replaced (the text is in, nothing more to do).
template <class Replace>
bool HandleSelection(TDoc& doc, Replace replace) {
    if (HasSingleSelection(doc) && Options.Edit.ReplaceSel) {
        if (SelectionCoversNoteEnd(doc)) {
            doc.PushFlagOff(dfNoPaint);
            ShowInfo("Sorry but you cannot replace the last paragraph end mark of a footnote/endnote.\r"
                     "The new text will be inserted immediately after the current selection.");
            doc.PopFlag();
            CaretToFirstFragmentEnd(doc);
            return false;
        }
        const TFragment f = doc.Selection->Items(0);
        replace(f.Start, f.End);
        return true;
    }
    if (HasSelection(doc)) CaretToFirstFragmentEnd(doc);
    return false;
}

// Overtype takes the character after the caret, never the paragraph mark.
void OvertypeAfter(TDoc& doc, const TDocPos& caret, uint16_t flags) {
    if (caret.Offset >= ParLength(doc, caret.Par) - 1) return;
    TDocPos next = caret;
    ++next.Offset;
    DeleteText(doc, nullptr, caret, next, flags);
}

template <class T>
T ArgOr(TOperationArgs args, size_t i, T fallback) {
    return i < args.size() && args[i] ? *static_cast<const T*>(args[i]) : fallback;
}

}  // namespace

void SetOvertypeQuery(bool (*query)()) { gOvertype = query; }

bool OvertypeMode() { return Overtype(); }

TDocPos InsertContent(TDoc& doc, const TMemory& content, const TDocPos& pos, uint16_t flags, int32_t story,
                      int32_t breaks) {
    // Text goes in before a paragraph's mark, never after it: content behind
    // the mark would no longer belong to any paragraph.
    TDocPos P = pos;
    if (doc.Par(P.Par)) P.Offset = std::clamp(P.Offset, 0, std::max(ParLength(doc, P.Par) - 1, 0));
    // Fields starting at the point start after the new text.
    const bool ownMarks = !doc.Flag(dfFieldMarksByCaller);
    if (ownMarks) DetachFieldMarks(doc, P, P, true);
    auto op = std::make_unique<TInsDelOperation>(doc, false);
    op->Content.SetData(content.Data, content.Size);
    if (!(flags & ifHasFollowingFormat)) AppendFormatTags(op->Content, SelectionStateOf(doc).RightFormat);
    op->StartPar = P.Par;
    op->StartOffset = P.Offset;
    // The content goes in front of any attribute tags at the point: it ends
    // with the format on its left, so those tags keep applying to the text
    // after it.
    op->Count = 0;
    op->Breaks = breaks;
    op->Story = uint8_t(story);
    op->OwnsObjects = (flags & ifNotOwner) ? 0 : 1;
    op->Redo();
    TDocPos E{op->EndPar, op->EndOffset, 0, 0};
    doc.PostActions->Selection->Reset();
    AddSubOperation(doc, std::move(op));
    if (ownMarks) ReattachFieldMarks(doc, E, E);

    TDocPos caret = E;
    TDocPos selStart = P, selEnd = E;
    if (flags & ifSmartSpaces) {
        TSmartSpaceResult r1, r2;
        AdjustSmartSpaces(doc, E, r1);
        // The start needs its own look unless the end's adjustment took
        // everything that was inserted.
        bool atStart = E.Par != P.Par || P.Offset < E.Offset - r1.RemovedBefore;
        if (atStart) AdjustSmartSpaces(doc, P, r2);
        caret.Offset += r1.Inserted - r1.RemovedBefore;
        if (E.Par == P.Par) caret.Offset += r2.Inserted - r2.RemovedBefore - r2.RemovedAfter;
        selEnd = caret;
        selEnd.Offset -= r1.Inserted;
        if (atStart) {
            selStart = P;
            selStart.Offset += r2.Inserted - r2.RemovedBefore;
        } else {
            selStart = selEnd;
        }
    }
    if (flags & ifSelectInserted)
        doc.PostActions->Selection->SetSingle(selStart.Par, selStart.Offset, selEnd.Par, selEnd.Offset);
    PostCaret(doc, caret);
    return caret;
}

TDocPos InsertText(TDoc& doc, const TMemory& text, const TDocPos& pos, uint16_t flags) {
    TMemory content;
    int32_t breaks = 0;
    // Section breaks in the text make sections like the one the text goes
    // into, each ending at its break with the break's kind. They wait at the
    // front of the section list until the text step puts their breaks in.
    TSection* into = doc.StoryOf(pos.Par) == stMain ? doc.SectionOf(pos.Par) : nullptr;
    TSection* firstMade = nullptr;
    auto newSection = [&](uint8_t kind) -> int32_t {
        if (!into || kind > sbOddPage) return 0;
        TSection& made = doc.AddSection();
        made.Assign(*into);
        made.Format.BreakKind = kind;
        auto it = std::find_if(doc.Sections.begin(), doc.Sections.end(),
                               [&](const std::unique_ptr<TSection>& s) { return s.get() == &made; });
        std::rotate(doc.Sections.begin(), it, it + 1);
        if (!firstMade) firstMade = &made;
        return made.Handle;
    };
    bool produced = TextToContent(text.Data, text.Size, (flags & ifWideText) != 0, doc.TypingFormat,
                                  SelectionStateOf(doc).RightFormat, content, breaks, newSection);
    if (!produced) {
        PostCaret(doc, pos);
        return pos;
    }
    TDocPos end = InsertContent(doc, content, pos, uint16_t(flags | ifHasFollowingFormat), doc.StoryOf(pos.Par), breaks);
    if (firstMade) {
        // The text before the first new break keeps the headers and footers
        // it showed; the section after it has none of its own and shows the
        // same ones.
        TField* kept[6];
        TField* none[6] = {};
        for (int32_t k = 0; k < 6; ++k) kept[k] = into->HeaderFooter[k];
        SetSectionHeaders(doc, *firstMade, kept);
        SetSectionHeaders(doc, *into, none);
        doc.PostActions->Caret = end;
        MergePostActions(doc);
    }
    return end;
}

// Enter at a paragraph's end: the new paragraph takes its style's next
// style (body text after a heading), and Enter on an empty list item ends
// the list for it and for the new paragraph.
static void AfterEnterAtParagraphEnd(TDoc& doc, const TDocPos& caret) {
    TPar* p = doc.Par(caret.Par);
    if (!p || caret.Offset != ParLength(doc, caret.Par) - 1) return;
    const int32_t style = p->Format[paStyle];
    const TStyle* s = doc.Styles ? doc.Styles->Style(style) : nullptr;
    if (s && s->Next >= 0 && s->Next != style && doc.Styles->Style(s->Next)) {
        TFragment range;
        MakeFragment(caret.Par, 0, caret.Par, caret.Offset, range);
        ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, s->Next);
        doc.SetFlag(dfKeepPendingFormat, false);
        // The caret stays in the new paragraph, not where the style put it.
        doc.PostActions->Selection->Reset();
        PostCaret(doc, caret);
    }
    const TPar* previous = caret.Par > 0 ? doc.Par(caret.Par - 1) : nullptr;
    if (previous && ParLength(doc, caret.Par - 1) <= 1 && previous->Format[paList] != 0 &&
        doc.StoryOf(caret.Par - 1) == doc.StoryOf(caret.Par)) {
        doc.Selection->SetSingle(caret.Par - 1, 0, caret.Par, caret.Offset);
        RemoveList(doc);
        doc.Selection->Reset();
        doc.PostActions->Selection->Reset();
        PostCaret(doc, caret);
        doc.SetFlag(dfKeepPendingFormat, true);
    }
}

bool TypeText(TDoc& doc, const TMemory& text, uint16_t flags) {
    if (HandleSelection(doc, [&](const TDocPos& s, const TDocPos& e) { ReplaceText(doc, s, e, text, flags); }))
        return true;
    UpdateFormatState(doc, doc.Caret, false);
    TDocPos caret = InsertText(doc, text, doc.Caret, flags);
    bool oneChar = (flags & ifWideText) ? text.Size == 2 : text.Size == 1;
    uint16_t c = oneChar ? ((flags & ifWideText) ? uint16_t(text.Data[0] | text.Data[1] << 8) : text.Data[0]) : 0;
    if (Overtype() && oneChar && (c >= 32 || c == 9) && !doc.Flag(dfInPaste)) OvertypeAfter(doc, caret, flags);
    if (oneChar && c == 13) AfterEnterAtParagraphEnd(doc, caret);
    return true;
}

bool InsertContentAtCaret(TDoc& doc, const TMemory& content, int32_t breaks, uint16_t flags) {
    if (HandleSelection(doc, [&](const TDocPos& s, const TDocPos& e) {
            ReplaceWithContent(doc, s, e, content, breaks, flags);
        }))
        return true;
    TDocPos caret = InsertContent(doc, content, doc.Caret, flags, doc.StoryOf(doc.Caret.Par), breaks);
    if (Overtype() && !doc.Flag(dfInPaste) && doc.Flag(dfTypingSymbol)) OvertypeAfter(doc, caret, flags);
    return true;
}

void InstallTypingWorkers() {
    // Arguments as the operation table passes them: pointers to the values.
    SetOperationWorker(okInsertString, {[](TDoc& doc, TOperationArgs a) {
                                            if (a.empty() || !a[0]) return false;
                                            return InsertContentAtCaret(doc, *static_cast<const TMemory*>(a[0]),
                                                                        ArgOr<int32_t>(a, 1, 0),
                                                                        ArgOr<uint16_t>(a, 2, 0));
                                        },
                                        {},
                                        {}});
    SetOperationWorker(okInsertChar, {[](TDoc& doc, TOperationArgs a) {
                                          if (a.empty() || !a[0]) return false;
                                          return TypeText(doc, *static_cast<const TMemory*>(a[0]),
                                                          ArgOr<uint16_t>(a, 1, 0));
                                      },
                                      {},
                                      {}});
    SetOperationWorker(okDeleteText, {[](TDoc& doc, TOperationArgs a) {
                                          if (a.size() < 3 || !a[1] || !a[2]) return false;
                                          auto* fragment = static_cast<const TCompoundFragment*>(a[0]);
                                          return DeleteText(doc, fragment, *static_cast<const TDocPos*>(a[1]),
                                                            *static_cast<const TDocPos*>(a[2]),
                                                            ArgOr<uint16_t>(a, 3, 0));
                                      },
                                      {},
                                      {}});
    SetOperationWorker(okReplaceText, {[](TDoc& doc, TOperationArgs a) {
                                           if (a.size() < 3 || !a[0] || !a[1] || !a[2]) return false;
                                           ReplaceText(doc, *static_cast<const TDocPos*>(a[0]),
                                                       *static_cast<const TDocPos*>(a[1]),
                                                       *static_cast<const TMemory*>(a[2]), ArgOr<uint16_t>(a, 3, 0));
                                           return true;
                                       },
                                       {},
                                       {}});
}
