// The document window's context-menu commands on the fields under the
// pointer: open, select, copy, convert, update and delete hyperlinks,
// fields and tables of contents, and go between notes and references.
#include <algorithm>

#include "app/clipboard/ClipboardManager.h"
#include "app/commands/CommandEditClipboard.h"
#include "app/commands/CommandEditFields.h"
#include "app/core/CommandIds.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParObjectLink.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/TableOfContents.h"
#include "document/layout/PagePainter.h"
#include "foundation/storage/Options.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/ui/MessageBox.h"

namespace {

TPointerFieldsProvider& Provider() {
    static TPointerFieldsProvider provider;
    return provider;
}

constexpr const char* NoteEndMessage =
    "Sorry, but deleting the last paragraph mark of a footnote/endnote is not allowed.\r"
    "To remove a whole footnote/endnote, you must delete the corresponding footnote/endnote reference mark in "
    "the document main text. The note itself will be removed automatically.";

// Field look-ups may give null; filtering here lets the commands use front() of a list built by
// CaretFields without testing it.
void AddIf(std::vector<TField*>& list, TField* field) {
    if (field) list.push_back(field);
}

bool Less(const TDocPos& a, const TDocPos& b) { return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset); }

// Accepts null, so callers can pass a note's Reference or NoteText straight on; a field without a
// range leaves the caret where it is.
void GoToField(TDoc& doc, TField* field) {
    TFragment range{};
    if (!field || !GetFieldRange(doc, *field, range)) return;
    GoTo(doc, range.Start.Par, range.Start.Offset, scfCollapse, 0);
    ScrollCaretIntoView(doc, 0);
}

// Update of the first field's type only, over the selection or the field.
void UpdateFieldCommand(TDoc& doc, TField& field) {
    TFieldTypeSet only;
    only.set(field.Type);
    TFragment range{};
    const bool selection = HasSelection(doc);
    // The field's own range is needed only without a selection. With one, the field merely
    // supplies the type, and its range is not asked for.
    if (!selection && !GetFieldRange(doc, field, range)) return;
    // One of the first two slots is null: the operation gets either the selection or the single
    // range, followed by the types to update.
    void* args[] = {selection ? doc.Selection.get() : nullptr, selection ? nullptr : &range, &only};
    ExecuteOperation(doc, okUpdateFields, args);
}

}  // namespace

// Returns the replaced provider so that the caller can put it back; installing an empty one makes
// PointerFields fall back to CaretFields.
TPointerFieldsProvider SetPointerFieldsProvider(TPointerFieldsProvider provider) {
    TPointerFieldsProvider previous = std::move(Provider());
    Provider() = std::move(provider);
    return previous;
}

TPointerFields PointerFields(TDoc& doc) { return Provider() ? Provider()(doc) : CaretFields(doc); }

TPointerFields CaretFields(TDoc& doc) {
    TPointerFields lists;
    // The look-ups below work on the field table, so it is rebuilt first. The lists hold plain
    // pointers to fields the document owns and are meant for immediate use.
    RebuildFieldTable(doc);
    // Of a selection only the start of its first fragment is looked at, not the fields further
    // inside it.
    const TDocPos at = HasSelection(doc) ? doc.Selection->Items(0).Start : doc.Caret;
    AddIf(lists.Hyperlinks, FieldAt(doc, at, nullptr, {}, ftHyperlink, fkField));
    AddIf(lists.Tocs, FieldAt(doc, at, nullptr, {}, ftToc, fkField));
    TFieldTypeSet links;
    links.set(ftHyperlink);
    AddIf(lists.Fields, FieldAt(doc, at, nullptr, links, AnyFieldType, fkField));
    AddIf(lists.NoteRefs, FieldAt(doc, at, nullptr, {}, AnyFieldType, fkNoteReference));
    AddIf(lists.Notes, FieldAt(doc, at, nullptr, {}, AnyFieldType, fkNoteText));
    return lists;
}

void SelectFieldRanges(TDoc& doc, const std::vector<TField*>& fields) {
    std::vector<TFragment> ranges;
    for (TField* f : fields) {
        TFragment r{};
        if (f && GetFieldRange(doc, *f, r)) ranges.push_back(r);
    }
    // With no usable range the selection and the caret are left exactly as they were, so a caller
    // that then tests HasSelection sees the earlier selection.
    if (ranges.empty()) return;
    // Text order makes the last element the range that starts furthest on, which is where the
    // caret goes below.
    std::sort(ranges.begin(), ranges.end(), [](const TFragment& a, const TFragment& b) { return Less(a.Start, b.Start); });
    doc.Selection->SetCount(int32_t(ranges.size()));
    for (size_t i = 0; i < ranges.size(); ++i) doc.Selection->Items(int32_t(i)) = ranges[i];
    doc.Selection->Normalize();
    doc.Caret = ranges.back().End;
    UpdateSelectionFormat(doc);
    if (!doc.Flag(dfNoPainting)) doc.Repaint();
}

// Copies by selecting the fields for a moment and running the ordinary Copy command, then puts
// back the earlier selection and caret. Painting of the selection is held off meanwhile, so the
// detour should not show.
void CopyFieldRanges(TDoc& doc, const std::vector<TField*>& fields) {
    doc.PushFlag(dfNoSelectionRepaint);
    TCompoundFragment kept;
    kept.Assign(*doc.Selection);
    const TDocPos caret = doc.Caret;
    SelectFieldRanges(doc, fields);
    if (HasSelection(doc)) ExecuteClipboardCommand(doc, cmEditCopy);
    doc.Selection->Assign(kept);
    doc.Caret = caret;
    // SelectFieldRanges had set the selection's format for the fields; it has to be worked out
    // again for the restored selection.
    UpdateSelectionFormat(doc);
    doc.PopFlag();
}

void DeleteFieldRanges(TDoc& doc, const std::vector<TField*>& fields) {
    doc.PushFlag(dfNoSelectionRepaint);
    SelectFieldRanges(doc, fields);
    // The flag is taken off before the early returns and the message box, so no path leaves it
    // behind.
    doc.PopFlag();
    if (!HasSelection(doc)) return;
    // On refusal the document is unchanged, but the fields stay selected.
    if (SelectionCoversNoteEnd(doc)) {
        ShowMessageBox(NoteEndMessage, mkInformation, mbOK);
        return;
    }
    TCompoundFragment& sel = *doc.Selection;
    // Start and end span the whole selection: fragments 2 to 5 and 9 to 12 give 2 and 12. The
    // fragments themselves go along in the first slot.
    TDocPos start = sel.Items(0).Start, end = sel.Items(sel.Count() - 1).End;
    uint16_t flags = 0;
    void* args[] = {&sel, &start, &end, &flags};
    ExecuteOperation(doc, okDeleteText, args);
}

bool ExecuteFieldListCommand(TDoc& doc, int32_t id) {
    // This first switch keeps PointerFields, which may call the provider or rebuild the field
    // table, from running for foreign commands. A new command has to be entered here as well as in
    // the switch below, or it is never reached.
    switch (id) {
    case cmHyperlinkOpen: case cmHyperlinkSelect: case cmHyperlinkCopy: case cmHyperlinkDelete:
    case cmTocUpdateAll: case cmTocUpdatePageNumbers: case cmTocSelect: case cmTocCopy: case cmTocConvertToText:
    case cmTocDelete:
    case cmFieldUpdate: case cmFieldSelect: case cmFieldCopy: case cmFieldConvertToText: case cmFieldDelete:
    case cmNoteRefGoToFootnote: case cmNoteRefGoToEndnote: case cmNoteConvertToFootnotes: case cmNoteConvertToEndnotes:
    case cmNoteSwap: case cmNoteGoToFootnoteReference: case cmNoteGoToEndnoteReference: case cmNoteDelete:
        break;
    default:
        return false;
    }
    const TPointerFields lists = PointerFields(doc);
    switch (id) {
    case cmHyperlinkOpen:
        if (!lists.Hyperlinks.empty()) FollowHyperlink(doc, *lists.Hyperlinks.front());
        break;
    case cmHyperlinkSelect: SelectFieldRanges(doc, lists.Hyperlinks); break;
    case cmHyperlinkCopy: {
        // The text formats then hold the links' addresses.
        TClipboardManager* manager = ClipboardManager();
        // The list is filled for the duration of this copy and emptied straight after it, so that
        // a later ordinary copy does not meet these links.
        if (manager) manager->HyperlinkList = lists.Hyperlinks;
        CopyFieldRanges(doc, lists.Hyperlinks);
        if (manager) manager->HyperlinkList.clear();
        break;
    }
    case cmHyperlinkDelete: DeleteFieldRanges(doc, lists.Hyperlinks); break;
    case cmTocUpdateAll:
        if (!lists.Tocs.empty()) {
            // Built again from the headings, with the table's own options.
            TFragment range{};
            if (!GetFieldRange(doc, *lists.Tocs.front(), range)) break;
            // The selection is collapsed to the table's start before the operation, so the request
            // starts from the existing table and not from wherever the caret was.
            doc.Selection->Reset();
            doc.Caret = range.Start;
            doc.Selection->SetSingle(range.Start.Par, range.Start.Offset, range.Start.Par, range.Start.Offset);
            TTocRequest request;
            // The options come from the stored setting Options.Internal.TOC.
            request.Options = Options.Internal.TOC;
            request.Update = true;
            int32_t count = 0;
            void* args[] = {&request, &count};
            ExecuteOperation(doc, okInsertTableOfContents, args);
        }
        break;
    case cmTocUpdatePageNumbers:
        if (!lists.Tocs.empty()) {
            // Pages are settled first, because the page references updated below take their
            // numbers from them.
            RepaginateAll(doc);
            TFragment range{};
            if (!GetFieldRange(doc, *lists.Tocs.front(), range)) break;
            TFieldTypeSet pageRefs;
            // Limits the update to page references inside the table's range; fields of other types
            // there are not touched.
            pageRefs.set(ftPageRef);
            void* args[] = {nullptr, &range, &pageRefs};
            ExecuteOperation(doc, okUpdateFields, args);
        }
        break;
    case cmTocSelect: SelectFieldRanges(doc, lists.Tocs); break;
    case cmTocCopy: CopyFieldRanges(doc, lists.Tocs); break;
    case cmTocConvertToText:
        // The same operation starts cmTocDelete, which then deletes the text as well; here the
        // text is left standing.
        if (!lists.Tocs.empty()) {
            void* args[] = {lists.Tocs.front()};
            ExecuteOperation(doc, okRemoveTableOfContents, args);
        }
        break;
    case cmTocDelete:
        if (!lists.Tocs.empty()) {
            // The table's text goes too, undone with the removal.
            TFragment range{};
            // The range is read while the field still exists, since the operation below removes
            // it. An empty range skips the deletion of text.
            GetFieldRange(doc, *lists.Tocs.front(), range);
            void* args[] = {lists.Tocs.front()};
            ExecuteOperation(doc, okRemoveTableOfContents, args);
            // Kept now because the flag speaks of the latest operation and is read again after the
            // deletion.
            const bool removed = doc.Flag(dfCommitted) != 0;
            if (range.Start.Par != range.End.Par || range.Start.Offset != range.End.Offset) {
                TDocPos start = range.Start, end = range.End;
                uint16_t flags = 0;
                void* del[] = {nullptr, &start, &end, &flags};
                ExecuteOperation(doc, okDeleteText, del);
                // The two operations are joined only if both were committed; otherwise the
                // deletion could be tied to an operation that has nothing to do with it.
                if (removed && doc.Flag(dfCommitted)) LinkLastOperation(doc);
            }
        }
        break;
    case cmFieldUpdate:
        if (!lists.Fields.empty()) UpdateFieldCommand(doc, *lists.Fields.front());
        break;
    case cmFieldSelect: SelectFieldRanges(doc, lists.Fields); break;
    case cmFieldCopy: CopyFieldRanges(doc, lists.Fields); break;
    case cmFieldConvertToText:
        if (!lists.Fields.empty()) {
            // The operation takes a pointer to a modifiable vector, and lists is const, hence the
            // copy.
            std::vector<TField*> fields = lists.Fields;
            void* args[] = {&fields};
            ExecuteOperation(doc, okFieldsToText, args);
        }
        break;
    case cmFieldDelete: DeleteFieldRanges(doc, lists.Fields); break;
    case cmNoteRefGoToFootnote:
    case cmNoteRefGoToEndnote:
        // One path serves footnotes and endnotes, as the reference itself knows its note text.
        if (!lists.NoteRefs.empty()) GoToField(doc, lists.NoteRefs.front()->NoteText);
        break;
    case cmNoteConvertToFootnotes:
    case cmNoteConvertToEndnotes:
    case cmNoteSwap: {
        // Footnotes become endnotes and the other way round: the notes
        // chosen, else those of the references.
        std::vector<TField*> notes = lists.Notes;
        if (notes.empty())
            for (TField* r : lists.NoteRefs) AddIf(notes, r->NoteText);
        if (notes.empty()) break;
        void* args[] = {&notes};
        ExecuteOperation(doc, okConvertNotes, args);
        break;
    }
    case cmNoteGoToFootnoteReference:
    case cmNoteGoToEndnoteReference:
        if (!lists.Notes.empty()) GoToField(doc, lists.Notes.front()->Reference);
        break;
    case cmNoteDelete: {
        std::vector<TField*> refs;
        // The reference marks are deleted, not the note texts; the note follows its mark, as
        // NoteEndMessage explains to the user.
        for (TField* n : lists.Notes) AddIf(refs, n->Reference);
        DeleteFieldRanges(doc, refs);
        break;
    }
    default: break;
    }
    // The command counts as handled even if no field was found for it.
    return true;
}
