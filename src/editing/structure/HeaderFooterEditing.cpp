/*
 * Creates, copies, shares and removes the headers and footers of sections, and fills them with
 * page numbers. The text of a header or footer lies in the header/footer story between the marks
 * of its field, while a section refers to that field through one of six slots; an empty slot shows
 * an earlier section's field if there is one. Changes therefore come in two parts, one to the
 * story's text and one to the slots through SetSectionHeaders, both as steps of one open
 * operation. Editing moves the caret and selection, so the public operations set them again before
 * they finish. InstallHeaderFooterEditing connects these functions to layout and to the operation
 * dispatcher.
 */
#include "editing/structure/HeaderFooterEditing.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "document/undo/SectionSubOperations.h"
#include "document/undo/TextSubOperations.h"
#include "editing/fields/FieldState.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/OwnOperation.h"
#include "editing/structure/StoryInsert.h"
#include "editing/structure/StyleTypes.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"

// Builds one paragraph: start mark, optional size tag, paragraph end, end mark. The field so runs
// from offset 0 to offset 1, with the paragraph end between its marks.
TField* InsertEmptyHeaderFooter(TDoc& doc, int32_t size) {
    auto* f = new TField;
    f->Kind = uint8_t(fkHeaderFooter);
    doc.FieldTable.push_back(TOwned<TField>(f, [](TField* p) { delete p; }));
    // Read after the push, since a mark value is the field's slot counted from 1.
    const int32_t mark = int32_t(doc.FieldTable.size());
    TMemory content;
    AppendParagraphTag(content, tkFieldStart, mark);
    if (size != NotSet) AppendParagraphTag(content, caSize, size);
    AppendParagraphTag(content, tkSpecialChar, scParagraphEnd);
    AppendParagraphTag(content, tkFieldEnd, mark);
    content.AppendByte(ContentParSeparator);
    doc.PushFlag(dfTypeBeforeFieldStarts);
    InsertAtStoryStart(doc, content, stHeadersFooters, 1);
    doc.PopFlag();
    // Recorded behind the insertion, so that undo takes the field out of the table as well as its
    // marks out of the text.
    AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, std::vector<TField*>{f}));
    return f;
}

namespace {

constexpr uint8_t kHeaderFooterKind = 53;
constexpr uint8_t kSameAsPreviousKind = 54;
constexpr uint8_t kPageNumbersKind = 55;
constexpr uint8_t kFormatSectionsKind = 44;
constexpr uint8_t kRemoveHeaderQuestion = 20;

// Any other value counts as a footer, even -1, so a caller with a slot that may be missing has to
// test for that first.
bool IsHeaderKind(int32_t slot) { return slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader; }

// An empty header or footer: one paragraph holding only its mark, at the
// start of the header/footer story.
TField* MakeEmptyHeaderFooter(TDoc& doc, int32_t slot) {
    TField* f = InsertEmptyHeaderFooter(doc);
    TFragment r;
    if (FindFieldRange(doc, *f, r)) {
        // Without a matching style the result is -1 and the new paragraph keeps the format it was
        // inserted with.
        const int32_t style = doc.Styles ? doc.Styles->FindByType(IsHeaderKind(slot) ? stylHeader : stylFooter) : -1;
        TFragment par{TDocPos{r.Start.Par, 0, 0, 0}, TDocPos{r.Start.Par, 1, 0, 0}};
        if (style >= 0) ApplyStyle(doc, nullptr, &par, nullptr, nullptr, true, style);
    }
    return f;
}

// Accepts a null field, because a section that has nothing of its own in a slot holds nullptr
// there.
bool RangeOf(TDoc& doc, TField* f, TFragment& r) { return f && FindFieldRange(doc, *f, r); }

// Every paragraph of the slot that holds more than its mark is one PAGE
// field from its start to its last character.
bool HoldsOnlyPageNumbers(TDoc& doc, TField& hf) {
    TFragment r;
    // A field whose marks cannot be found has no text to lose, so it does not stand in the way of
    // page numbers.
    if (!FindFieldRange(doc, hf, r)) return true;
    for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParCount(); ++p) {
        const TPar& par = *doc.Par(p);
        // Text.Size counts the paragraph end, so a size of 1 is an empty paragraph.
        if (par.Text.Size <= 1) continue;
        TFragment fr;
        TField* f = FieldAt(doc, TDocPos{p, 0, 0, 0}, &fr, {}, AnyFieldType, fkField);
        // For a two-digit page number Text.Size is 3, so the field must start at 0 and end at
        // offset 2 or later. A paragraph reading "Page 12" with only the number as a field fails.
        if (!f || f->Type != ftPage || fr.Start.Par != p || fr.Start.Offset != 0 || fr.End.Par != p ||
            fr.End.Offset < par.Text.Size - 1)
            return false;
    }
    return true;
}

// Puts a PAGE field at the start of the slot's first paragraph and aligns the slot's paragraphs.
// It moves the caret and selection and does not restore them; the caller does that.
void InsertPageNumber(TDoc& doc, TField* hf, int32_t alignment) {
    TFragment r;
    if (!RangeOf(doc, hf, r)) return;
    // InsertField is given no position and works at the caret, so caret, selection and format
    // state are moved into the header or footer first.
    doc.Caret = TDocPos{r.Start.Par, 0, 0, 0};
    doc.Selection->Reset();
    doc.Selection->SetSingle(r.Start.Par, 0, r.Start.Par, 0);
    UpdateFormatState(doc, doc.Caret, true);
    InsertField(doc, uint8_t(ftPage), "");
    TParFormat format;
    // Attributes left at NotSet are not changed, so just the alignment is applied.
    for (int i = 0; i < ParAttributeCount; ++i) format[i] = NotSet;
    format[paAlignment] = alignment;
    // Looked up again because the inserted field has moved the end mark.
    RangeOf(doc, hf, r);
    FormatParagraphs(doc, nullptr, &r, format);
}

// Whether the paragraphs hold a field whose result update computes; most
// headers hold none, and every page asks.
bool HoldsUpdatedFields(const TDoc& doc, const TFragment& r) {
    // Looks up fields by the values of the marks in the text, not by the table's ranges, so it
    // gives the right answer before the table has been rebuilt.
    const TFieldTypeSet types = AutoUpdatedFieldTypes();
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
        const TPar* par = doc.Par(p);
        if (!par) break;
        bool found = false;
        field_detail::ForEachTag(*par, [&](uint8_t kind, int32_t value, int32_t) {
            // The tag walk cannot be stopped from in here, so once a match is found the remaining
            // tags are just passed over.
            if (kind != tkFieldStart || found) return;
            const TField* f = FieldOfMark(doc, value);
            found = f && f->Kind == fkField && FieldTypeIn(types, f->Type);
        });
        if (found) return true;
    }
    return false;
}

void UpdatePageFields(TDoc& doc, TField& hf) {
    TFragment r;
    if (!FindFieldRange(doc, hf, r) || !HoldsUpdatedFields(doc, r)) return;
    // A table that was current stays current: only the header's own
    // paragraphs changed, so only they are scanned again, not the whole
    // text once a page.
    RebuildFieldTable(doc);
    // The page is passed counting from 0: FieldPageNumber 3 gives 2. It must stay set while
    // UpdateFields runs and is put back to -1 right afterwards.
    SetPageBeingLaidOut(doc, doc.FieldPageNumber - 1);
    UpdateFields(doc, nullptr, &r, AutoUpdatedFieldTypes());
    SetPageBeingLaidOut(doc, -1);
    if (doc.Flag(dfFieldTableDirty)) {
        SetFieldDirtyRange(doc, r.Start.Par, r.End.Par);
        RebuildFieldTable(doc);
        ResetFieldDirtyRange(doc);
    }
}

// A copy of hf's text as a new header/footer at the start of the story,
// as steps of the open operation; nullptr when hf has no text.
TField* CopyHeaderFooterText(TDoc& doc, TField& hf) {
    TFragment r;
    if (!FindFieldRange(doc, hf, r)) return nullptr;
    auto copy = CopyRangeToHiddenDoc(doc, r, true);
    // Thrown, not returned as nullptr, because nullptr tells the callers that there was no text to
    // copy.
    if (!copy) throw std::runtime_error("The header or footer could not be copied.");
    std::vector<TField*> adopted;
    TMemory body;
    int32_t breaks = 0;
    // Runs before the new header/footer field is pushed, so fields nested in the text take the
    // earlier slots. The result can be ignored: an empty body still yields one paragraph from the
    // tags added below.
    InsertDocument(doc, *copy, false, body, breaks, adopted);
    auto* f = new TField;
    f->Kind = uint8_t(fkHeaderFooter);
    doc.FieldTable.push_back(TOwned<TField>(f, [](TField* p) { delete p; }));
    adopted.push_back(f);
    const int32_t mark = int32_t(doc.FieldTable.size());
    TMemory content;
    AppendParagraphTag(content, tkFieldStart, mark);
    content.AppendMemory(body);
    // The body's last paragraph comes without its paragraph end, so that is added here, in front
    // of the end mark.
    AppendParagraphTag(content, tkSpecialChar, scParagraphEnd);
    AppendParagraphTag(content, tkFieldEnd, mark);
    content.AppendByte(ContentParSeparator);
    // The last paragraph's format is taken from the original's last paragraph and follows the
    // separator added for it.
    TParFormat format = doc.Par(r.End.Par)->Format;
    content.AppendByte(ContentParFormat);
    content.Append(&format, int32_t(sizeof(TParFormat)));
    doc.PushFlag(dfTypeBeforeFieldStarts);
    // A body of three paragraphs has 2 breaks; the separator appended above makes it 3.
    InsertAtStoryStart(doc, content, stHeadersFooters, breaks + 1);
    doc.PopFlag();
    // Covers the nested fields and the new header/footer together, so undo leaves none of them in
    // the table.
    AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, adopted));
    return f;
}

// hf's paragraphs and marks go with its text, as steps of the open operation.
void RemoveHeaderFooterText(TDoc& doc, TField& hf) {
    TFragment r;
    if (!FindFieldRange(doc, hf, r)) return;
    doc.PushFlag(dfFieldsGoWithText);
    TDocPos end = r.End;
    // Reaching to the start of the next paragraph removes the last paragraph's break too. When
    // that paragraph belongs to another story, or there is none, the range stops at the end mark
    // so the deletion stays within this story.
    if (end.Par + 1 < doc.ParCount() && doc.StoryOf(end.Par + 1) == stHeadersFooters) end = TDocPos{end.Par + 1, 0, 0, 0};
    DeleteRange(doc, TDocPos{r.Start.Par, 0, 0, 0}, end, ifKeepOrphans);
    doc.PopFlag();
}

}  // namespace

// Replaces the six slot references at once, so a caller copies the current ones and changes those
// it means to. The text of a dropped header or footer stays in the story until it is removed
// separately.
void SetSectionHeaders(TDoc& doc, TSection& section, TField* const (&slots)[6]) {
    auto step = std::make_unique<TChangeSectHeadersOperation>(doc, section, slots);
    step->Redo();
    AddSubOperation(doc, std::move(step));
}

void CreateMissingHeaderFooters(TDoc& doc) {
    doc.UpdateSections();
    if (doc.Sections.empty()) return;
    // Filling the first section is enough, since later sections with empty slots show what an
    // earlier one has.
    TSection& first = *doc.SortedSections.front();
    bool missing = false;
    for (TField* f : first.HeaderFooter) missing |= f == nullptr;
    // Returns before an operation is opened, so a document that has its six slots filled gets no
    // undo entry.
    if (!missing) return;
    const TDocPos caret = doc.Caret;
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    TOwnOperation op(doc, kHeaderFooterKind);
    EnsureHeaderFooterStyles(doc);
    TField* slots[6];
    for (int32_t k = 0; k < 6; ++k) slots[k] = first.HeaderFooter[k];
    // Each new one goes to the start of the story, so running from 5 down to 0 leaves them there
    // in rising slot order.
    for (int32_t k = 5; k >= 0; --k)
        if (!slots[k]) slots[k] = MakeEmptyHeaderFooter(doc, k);
    SetSectionHeaders(doc, first, slots);
    doc.Caret = caret;
    doc.Selection->Assign(selection);
    doc.PostActions->Caret = caret;
    doc.PostActions->Selection->Assign(selection);
    MergePostActions(doc);
    op.Finish();
}

// Works in stages that undo treats as linked: entering header/footer editing if needed, changing
// the page settings, then replacing the text with page numbers. Returns false, with nothing
// changed, when a slot of the chosen kind holds other text.
bool InsertAutoPageNumbers(TDoc& doc, const TPageNumOptions& options) {
    const bool footers = options.PageNumPos != 0;
    const int32_t align = options.PageNumAlign;
    doc.UpdateSections();
    // Checked for the whole document before the first change. The comparison picks slots of the
    // chosen kind: with footers wanted, IsHeaderKind is false for a footer slot and so differs
    // from `footers`.
    for (TSection* s : doc.SortedSections)
        for (int32_t k = 0; k < 6; ++k)
            if (s->HeaderFooter[k] && IsHeaderKind(k) != footers && !HoldsOnlyPageNumbers(doc, *s->HeaderFooter[k])) {
                ShowInfo("This document contains one or more nonempty headers or footers. Page numbers cannot be "
                         "inserted automatically in the existing headers/footers because this might affect the "
                         "current contents of these headers or footers badly.\r\rTo insert a page number, please\r\r"
                         " a) activate the \"View | Header and Footer\" mode,\r b) place the caret within the target "
                         "header or footer,\r c) use the \"Insert Page Number\" button from the \"Header/Footer\" "
                         "toolbar.");
                return false;
            }
    const int32_t lastId = LastOperationId(doc);
    if (!doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, 0, nullptr);
    // Entering the editing mode may or may not have committed an operation. Comparing ids tells
    // which, so the link below is not made to an unrelated earlier operation.
    const bool modeCommitted = LastOperationId(doc) != lastId;
    if (modeCommitted) doc.UndoList.back()->Kind = kPageNumbersKind;
    doc.BeginChange();
    const TDocPos caret = doc.Caret;
    {
        TOwnOperation op(doc, kPageNumbersKind);
        if (modeCommitted) op.Operation().LinkedToPrevious = 1;
        doc.UpdateSections();
        TSection& first = *doc.SortedSections.front();
        TPageParams params = first.PageParams;
        // Alignments 3 and 4 alternate between odd and even pages, which needs separate slots for
        // the two.
        if (align == 3 || align == 4) params.DifferentOddEven = 1;
        // Without a number on the first page, that page gets its own header and footer; its slot
        // of the chosen kind is emptied below and receives no number.
        params.DifferentFirstPage = options.FirstPage ? 0 : 1;
        TFragment range;
        MakeFragment(first.FirstPar, 0, first.FirstPar, 0, range);
        ChangePageParams(doc, params, range);
        doc.PostActions->Caret = caret;
        MergePostActions(doc);
        op.Finish();
    }
    // The header or footer being edited is one of the chosen kind.
    if (TField* edited = doc.EditedHeaderFooter) {
        const int32_t kind = HeaderFooterKindOf(doc, *edited);
        // True when the edited one is of the kind not chosen; editing then moves to its
        // counterpart on the same page.
        if (kind >= 0 && IsHeaderKind(kind) == footers) {
            const int32_t page = doc.EditedHeaderFooterPage;
            if (page >= 0 && page < int32_t(doc.Pages.size())) {
                TField* other = footers ? doc.Pages[size_t(page)]->Footer : doc.Pages[size_t(page)]->Header;
                if (other) SelectHeaderFooter(doc, other, page);
            }
        }
    }
    {
        TOwnOperation op(doc, kPageNumbersKind);
        op.Operation().LinkedToPrevious = 1;
        doc.UpdateSections();
        const int32_t odd = footers ? hfFooter : hfHeader;
        const int32_t even = footers ? hfEvenFooter : hfEvenHeader;
        const int32_t firstPage = footers ? hfFirstFooter : hfFirstHeader;
        for (size_t i = doc.SortedSections.size(); i-- > 0;) {
            TSection& s = *doc.SortedSections[i];
            for (int32_t k : {odd, even, firstPage}) {
                TFragment r;
                // A section without its own header or footer here is skipped and goes on showing
                // the earlier one, with its number.
                if (!RangeOf(doc, s.HeaderFooter[k], r)) continue;
                // Goes from the last paragraph up and deletes text but no paragraph ends: a
                // Text.Size of 6 removes offsets 0 to 5. The paragraph count stays the same, so
                // the range remains usable through the loop.
                for (int32_t p = r.End.Par; p >= r.Start.Par; --p)
                    if (doc.Par(p) && doc.Par(p)->Text.Size > 1)
                        DeleteRange(doc, TDocPos{p, 0, 0, 0}, TDocPos{p, doc.Par(p)->Text.Size - 1, 0, 0}, 0);
            }
            if (align == 3) {
                InsertPageNumber(doc, s.HeaderFooter[odd], 0);
                InsertPageNumber(doc, s.HeaderFooter[even], 2);
            } else if (align == 4) {
                InsertPageNumber(doc, s.HeaderFooter[odd], 2);
                InsertPageNumber(doc, s.HeaderFooter[even], 0);
            } else {
                InsertPageNumber(doc, s.HeaderFooter[odd], align);
                InsertPageNumber(doc, s.HeaderFooter[even], align);
                if (options.FirstPage) InsertPageNumber(doc, s.HeaderFooter[firstPage], align);
            }
        }
        // While a header or footer is being edited the caret goes to its start, as its former text
        // is gone; otherwise it returns to where it was.
        TDocPos back = caret;
        if (doc.EditedHeaderFooter) {
            TFragment r;
            if (RangeOf(doc, doc.EditedHeaderFooter, r)) back = r.Start;
        }
        doc.Caret = back;
        doc.PostActions->Selection->Reset();
        doc.PostActions->Selection->SetSingle(back.Par, back.Offset, back.Par, back.Offset);
        doc.PostActions->Caret = back;
        MergePostActions(doc);
        op.Finish();
    }
    doc.EndChange();
    return true;
}

// Returns the slot, 0 to 5, in which the edited header or footer is shown, or -1. `owner` receives
// the section of the page that shows it, which need not be the one whose slot holds the field.
int32_t EditedHeaderFooterSlot(TDoc& doc, TSection** owner) {
    if (owner) *owner = nullptr;
    TField* hf = doc.EditedHeaderFooter;
    if (!hf) return -1;
    doc.UpdateSections();
    const int32_t page = doc.EditedHeaderFooterPage;
    // The refresh after an edit lays out only what it must.
    const int32_t laid = int32_t(doc.Pages.size());
    // With 3 pages laid out and page 5 being edited, layout continues from page 3 up to, but not
    // including, 6.
    if (page >= laid) Paginate(doc, laid, page + 1, laid);
    TSection* s = page >= 0 && page < int32_t(doc.Pages.size()) ? doc.Pages[size_t(page)]->FirstSection() : nullptr;
    if (!s) s = doc.SectionOfPage(page);
    if (!s) return -1;
    s = const_cast<TSection*>(doc.PageSectionOfSection(s));
    // Compares with what the section shows, its own or an earlier one's, so a shared header is
    // found too.
    for (int32_t k = 0; k < 6; ++k)
        if (HeaderFooterOfSection(doc, *s, k) == hf) {
            if (owner) *owner = s;
            return k;
        }
    return -1;
}

bool CanSameAsPrevious(TDoc& doc) {
    TSection* s = nullptr;
    // The first section is excluded because it has no previous section to follow.
    return EditedHeaderFooterSlot(doc, &s) >= 0 && s && doc.SortedSections.size() > 1 && s != doc.SortedSections.front();
}

// Toggles the edited slot between the section's own header or footer and the earlier section's.
// Expects an open operation, to which the steps are added.
bool SameAsPrevious(TDoc& doc) {
    TSection* section = nullptr;
    const int32_t slot = EditedHeaderFooterSlot(doc, &section);
    TField* hf = doc.EditedHeaderFooter;
    if (slot < 0 || !section || !hf) return false;
    TField* slots[6];
    for (int32_t k = 0; k < 6; ++k) slots[k] = section->HeaderFooter[k];
    TField* now = nullptr;
    if (section->HeaderFooter[slot] == hf) {
        // The section gives its own up and shows the earlier one again,
        // when there is one to show.
        TField* saved = section->HeaderFooter[slot];
        // Emptied for a moment so that the lookup passes by the section's own field. It is put
        // back before any step is made, so the step finds the section in its true state.
        section->HeaderFooter[slot] = nullptr;
        TField* earlier = HeaderFooterOfSection(doc, *section, slot);
        section->HeaderFooter[slot] = saved;
        // Nothing has been changed at this point, so the section keeps its own.
        if (!earlier) return false;
        slots[slot] = nullptr;
        // The section lets go of the field before its text is removed, so no slot of this section
        // refers to a field that is on its way out.
        SetSectionHeaders(doc, *section, slots);
        RemoveHeaderFooterText(doc, *hf);
        now = earlier;
    } else {
        // A copy of the shown one becomes the section's own.
        TField* f = CopyHeaderFooterText(doc, *hf);
        if (!f) return false;
        slots[slot] = f;
        SetSectionHeaders(doc, *section, slots);
        now = f;
    }
    // The edited field may just have been removed, so the editing state is moved to the one now
    // shown before the caret is placed in it.
    doc.EditedHeaderFooter = now;
    TFragment r;
    TDocPos caret = doc.Caret;
    if (FindFieldRange(doc, *now, r)) caret = TDocPos{r.Start.Par, 0, 0, 0};
    doc.Caret = caret;
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(caret.Par, 0, caret.Par, 0);
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
    return true;
}

bool RunSameAsPrevious(TDoc& doc) {
    if (!CanSameAsPrevious(doc)) return false;
    TSection* section = nullptr;
    const int32_t slot = EditedHeaderFooterSlot(doc, &section);
    // Asks only when the section has its own text to lose; the other direction adds a copy and
    // needs no question. The slot is valid here, as CanSameAsPrevious has just found it.
    if (section && section->HeaderFooter[slot] == doc.EditedHeaderFooter &&
        ShowOptionalMessage("Do you want to remove this header/footer and use that of the previous section instead?",
                            mkConfirmation, kRemoveHeaderQuestion) != mrYes)
        return false;
    ExecuteOperation(doc, okSameAsPrevious);
    return doc.Flag(dfCommitted) != 0;
}

void InstallHeaderFooterEditing() {
    // Starts from the hooks already installed, so those not set here stay in place.
    THeaderFooterHooks hooks = GetHeaderFooterHooks();
    hooks.CreateMissingSlots = CreateMissingHeaderFooters;
    hooks.UpdatePageFields = UpdatePageFields;
    SetHeaderFooterHooks(hooks);
    SetAfterPagination(RefreshEditedHeaderFooter);
    SetOperationWorker(okSameAsPrevious, {[](TDoc& doc, TOperationArgs) { return SameAsPrevious(doc); },
                                          {},
                                          {}});
}

namespace {

// One "format sections" step that keeps the caret and selection as they were.
template <typename Change>
bool SectionSlotOperation(TDoc& doc, Change change) {
    // Saved before `change` runs, as making or removing story text can move both.
    const TDocPos caret = doc.Caret;
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    TOwnOperation op(doc, kFormatSectionsKind);
    change();
    doc.Caret = caret;
    doc.Selection->Assign(selection);
    doc.PostActions->Caret = caret;
    doc.PostActions->Selection->Assign(selection);
    MergePostActions(doc);
    return op.Finish();
}

}  // namespace

// Gives a section its own header or footer, empty or as a copy of the one it shows now. Returns
// nullptr if the slot is invalid or already filled, or if a copy is asked for and nothing is
// shown.
TField* CreateSectionHeaderFooter(TDoc& doc, TSection& section, int32_t slot, bool copyShown) {
    if (slot < 0 || slot > 5 || section.HeaderFooter[slot]) return nullptr;
    TField* shown = copyShown ? HeaderFooterOfSection(doc, section, slot) : nullptr;
    if (copyShown && !shown) return nullptr;
    TField* made = nullptr;
    SectionSlotOperation(doc, [&] {
        // Comes before the slot is made, since MakeEmptyHeaderFooter looks the header and footer
        // styles up by type.
        EnsureHeaderFooterStyles(doc);
        made = shown ? CopyHeaderFooterText(doc, *shown) : MakeEmptyHeaderFooter(doc, slot);
        // With no text to copy, the section's slots are left as they are and the caller gets
        // nullptr.
        if (!made) return;
        TField* slots[6];
        for (int32_t k = 0; k < 6; ++k) slots[k] = section.HeaderFooter[k];
        slots[slot] = made;
        SetSectionHeaders(doc, section, slots);
    });
    return made;
}

bool DeleteSectionHeaderFooter(TDoc& doc, TSection& section, int32_t slot) {
    if (slot < 0 || slot > 5 || !section.HeaderFooter[slot]) return false;
    // Kept in a local because the slot is cleared before the field's text is removed.
    TField* own = section.HeaderFooter[slot];
    return SectionSlotOperation(doc, [&] {
        TField* slots[6];
        for (int32_t k = 0; k < 6; ++k) slots[k] = section.HeaderFooter[k];
        slots[slot] = nullptr;
        SetSectionHeaders(doc, section, slots);
        RemoveHeaderFooterText(doc, *own);
    });
}
