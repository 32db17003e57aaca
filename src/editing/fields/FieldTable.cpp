#include "editing/fields/FieldTable.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/FieldSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TagEdit.h"
#include "editing/fields/FieldState.h"
#include "editing/operations/Typing.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/storage/Options.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

namespace {

constexpr int32_t kWholeDocument = int32_t(0x80000000);
constexpr int32_t kToLastPar = 0x7FFFFFFF;

TFieldTableHooks gHooks;

using field_detail::Pos;

bool IsMarkOrAttribute(const TMemory& c, int32_t off) {
    if (!IsTagAt(c, off)) return false;
    const uint8_t kind = TagKindAt(c.Data + off);
    return IsAttributeKind(kind) || IsFieldMarkKind(kind);
}

// The run of attribute tags and field marks in front of character `offset`
// (behind character offset - 1): its first byte and its tag count.
int32_t TagRunAt(const TPar& par, int32_t offset, int32_t& count) {
    const int32_t first = undo_tags::ByteAfterChar(par, offset - 1);
    count = 0;
    for (int32_t off = first; IsMarkOrAttribute(par.Content, off); off += ParTagSize) ++count;
    return first;
}

// Place in the run in front of the first field mark there (the run's end when it holds none).
int32_t PlaceBeforeMarks(const TPar& par, int32_t offset) {
    int32_t count = 0;
    const int32_t first = TagRunAt(par, offset, count);
    for (int32_t n = 0; n < count; ++n)
        if (IsFieldMarkKind(TagKindAt(par.Content.Data + first + n * ParTagSize))) return n;
    return count;
}

// Place in the run behind the last field mark there (0 when it holds none).
int32_t PlaceAfterMarks(const TPar& par, int32_t offset) {
    int32_t count = 0;
    const int32_t first = TagRunAt(par, offset, count);
    int32_t place = 0;
    for (int32_t n = 0; n < count; ++n)
        if (IsFieldMarkKind(TagKindAt(par.Content.Data + first + n * ParTagSize))) place = n + 1;
    return place;
}

std::u16string NameKey(std::string_view name) { return platform::BytesToUtf16(name, 1252); }

int CompareNames(std::string_view a, std::string_view b) {
    return platform::CompareText(NameKey(a), NameKey(b), true, platform::UserDefaultLangId());
}

bool InvalidateOrder(TDoc& doc) {
    FieldStateOf(doc).SortedValid = false;
    return true;
}

// Calls mark(kind, value, characterOffset) for each field mark of a paragraph.
template <class F>
void WalkMarks(TPar& par, F&& mark) {
    field_detail::ForEachTag(par, [&](uint8_t kind, int32_t value, int32_t chars) {
        if (IsFieldMarkKind(kind)) mark(kind, value, chars);
    });
}

void SortBookmarkNames(TFieldState& st) {
    if (Options.Internal.BkmkSort != 0) return;
    std::stable_sort(st.BookmarkNames.begin(), st.BookmarkNames.end(),
                     [](const TField* a, const TField* b) { return CompareNames(a->Instruction, b->Instruction) < 0; });
}

void BuildSortedOrder(TDoc& doc) {
    TFieldState& st = FieldStateOf(doc);
    if (st.SortedValid) return;
    st.Sorted.clear();
    for (const auto& owned : doc.FieldTable)
        if (owned && st.Present.count(owned.get())) st.Sorted.push_back(owned.get());
    std::stable_sort(st.Sorted.begin(), st.Sorted.end(),
                     [](const TField* a, const TField* b) { return CompareDocPos(a->Range.Start, b->Range.Start) < 0; });
    st.MaxEndBefore.resize(st.Sorted.size());
    for (size_t i = 0; i < st.Sorted.size(); ++i) {
        const TDocPos& end = st.Sorted[i]->Range.End;
        st.MaxEndBefore[i] = i > 0 && CompareDocPos(st.MaxEndBefore[i - 1], end) > 0 ? st.MaxEndBefore[i - 1] : end;
    }
    st.SortedValid = true;
    doc.SetFlag(dfFieldTableNeedsSort, false);
}

// Kinds a look-up with kind 255 accepts.
bool KindMatches(uint8_t fieldKind, uint8_t kind) {
    if (kind == AnyFieldKind) return fieldKind == fkField || fieldKind == fkNoteReference || fieldKind == fkNoteNumberMark;
    return fieldKind == kind;
}

void KeepCaretAndSelection(TDoc& doc) {
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    MergePostActions(doc);
}

// Inserts both marks of a field already in the table at slot `mark`.
void AddBothMarks(TDoc& doc, TField& field, int32_t mark, const TDocPos& start, const TDocPos& end, bool innermost) {
    TPar* sp = doc.Par(start.Par);
    TPar* ep = doc.Par(end.Par);
    auto step = std::make_unique<TInsDelFieldOperation>(doc, false, field, mark);
    step->StartPar = start.Par;
    step->StartOffset = start.Offset;
    step->EndPar = end.Par;
    step->EndOffset = end.Offset;
    step->StartTagIndex = innermost ? PlaceAfterMarks(*sp, start.Offset) : PlaceBeforeMarks(*sp, start.Offset);
    const bool samePlace = CompareDocPos(start, end) == 0;
    // The start mark is in by the time the end mark goes in; at the same
    // place the end mark comes right behind it.
    if (samePlace) step->EndTagIndex = step->StartTagIndex + 1;
    else step->EndTagIndex = innermost ? PlaceBeforeMarks(*ep, end.Offset) : PlaceAfterMarks(*ep, end.Offset);
    step->Redo();
    AddSubOperation(doc, std::move(step));
    field.Range = TFragment{start, end};
    FieldStateOf(doc).Present.insert(&field);
    InvalidateOrder(doc);
}

TField& TakeIntoTable(TDoc& doc, TField* field, int32_t& mark) {
    doc.FieldTable.emplace_back(field, [](TField* f) { delete f; });
    if (field->Kind == fkBookmark) doc.Bookmarks.push_back(field);
    mark = int32_t(doc.FieldTable.size());
    return *field;
}

// One step takes both marks (standing at `range`) and the field out of the table.
void TakeFieldOut(TDoc& doc, TField& field, const TFragment& range) {
    auto step = std::make_unique<TInsDelFieldOperation>(doc, true, field, FieldMarkValue(doc, &field));
    step->StartPar = range.Start.Par;
    step->StartOffset = range.Start.Offset;
    step->EndPar = range.End.Par;
    step->EndOffset = range.End.Offset;
    step->Redo();
    AddSubOperation(doc, std::move(step));
    FieldStateOf(doc).Present.erase(&field);
    InvalidateOrder(doc);
}

TDocPos ClampToDoc(const TDoc& doc, TDocPos p) {
    if (doc.ParCount() == 0) return Pos(0, 0);
    p.Par = std::clamp(p.Par, 0, doc.ParCount() - 1);
    p.Offset = std::clamp(p.Offset, 0, ParLength(doc, p.Par));
    return p;
}

}  // namespace

TFieldState& FieldStateOf(TDoc& doc) {
    if (!doc.FieldState) doc.FieldState = std::make_shared<TFieldState>();
    return *static_cast<TFieldState*>(doc.FieldState.get());
}

int32_t FieldMarkValue(TDoc& doc, const TField* field) {
    if (!field) return 0;
    auto& slots = FieldStateOf(doc).Slots;
    auto it = slots.find(field);
    if (it != slots.end() && it->second < doc.FieldTable.size() && doc.FieldTable[it->second].get() == field)
        return int32_t(it->second + 1);
    const int32_t mark = MarkOfField(doc, field);
    if (mark) slots[field] = size_t(mark - 1);
    else if (it != slots.end()) slots.erase(it);
    return mark;
}

TFieldTypeSet FieldTypes(std::initializer_list<int32_t> types) {
    TFieldTypeSet set;
    for (int32_t t : types)
        if (t >= 0 && t < 96) set.set(size_t(t));
    return set;
}

void SetFieldTableHooks(const TFieldTableHooks& hooks) { gHooks = hooks; }

// --- The table ---------------------------------------------------------------------

void RebuildFieldTable(TDoc& doc) {
    TFieldState& st = FieldStateOf(doc);
    if (st.ScannedTableSize != int64_t(doc.FieldTable.size())) {
        ResetFieldDirtyRange(doc);
        doc.SetFlag(dfFieldTableDirty, true);
    }
    if (!doc.Flag(dfFieldTableDirty)) return;
    const bool whole = st.DirtyFirst == kWholeDocument;
    const int32_t last = doc.ParCount() - 1;
    const int32_t from = whole ? 0 : std::clamp(st.DirtyFirst, 0, std::max(last, 0));
    const int32_t to = whole || st.DirtyLast == kToLastPar ? last : std::min(st.DirtyLast, last);
    if (whole) {
        st.BookmarkNames.clear();
        st.Present.clear();
    }
    // A rescan of a few paragraphs that moves no field (a header's page
    // number rewritten in place, once a page) keeps the order by position.
    bool moved = whole;
    auto place = [&](TDocPos& at, int32_t p, int32_t chars) {
        if (at.Par != p || at.Offset != chars) moved = true;
        at = Pos(p, chars);
    };
    if (!doc.FieldTable.empty()) {
        std::unordered_set<const TField*> started;
        int32_t depth = 0;
        for (int32_t p = from; p <= to; ++p) {
            TPar* par = doc.Par(p);
            par->NormalizeTags();
            WalkMarks(*par, [&](uint8_t kind, int32_t value, int32_t chars) {
                TField* f = FieldOfMark(doc, value);
                if (!f) return;
                if (kind == tkFieldStart) {
                    place(f->Range.Start, p, chars);
                    if (!whole) return;
                    f->StartNested = depth > 0;
                    ++depth;
                    started.insert(f);
                    if (f->Kind == fkBookmark) st.BookmarkNames.push_back(f);
                } else {
                    place(f->Range.End, p, chars);
                    if (!whole) return;
                    if (depth > 0) --depth;
                    f->EndNested = depth > 0;
                    if (started.count(f)) st.Present.insert(f);
                }
            });
        }
        if (whole) SortBookmarkNames(st);
    }
    if (moved) {
        st.SortedValid = false;
        doc.SetFlag(dfFieldTableNeedsSort, true);
    }
    st.ScannedTableSize = int64_t(doc.FieldTable.size());
    doc.SetFlag(dfFieldTableDirty, false);
}

void SetFieldDirtyRange(TDoc& doc, int32_t first, int32_t last) {
    TFieldState& st = FieldStateOf(doc);
    st.DirtyFirst = first;
    st.DirtyLast = last;
    doc.SetFlag(dfFieldTableDirty, true);
}

void ResetFieldDirtyRange(TDoc& doc) {
    TFieldState& st = FieldStateOf(doc);
    st.DirtyFirst = kWholeDocument;
    st.DirtyLast = kToLastPar;
}

bool GetFieldRange(TDoc& doc, const TField& field, TFragment& range) {
    RebuildFieldTable(doc);
    if (!FieldStateOf(doc).Present.count(&field) || !FieldMarkValue(doc, &field)) return false;
    range = field.Range;
    return true;
}

const std::vector<TField*>& FieldsByPosition(TDoc& doc) {
    RebuildFieldTable(doc);
    BuildSortedOrder(doc);
    return FieldStateOf(doc).Sorted;
}

void FindFieldCandidates(TDoc& doc, const TFragment& range, int32_t& first, int32_t& last) {
    first = last = -1;
    if (doc.FieldTable.empty()) return;
    const std::vector<TField*>& sorted = FieldsByPosition(doc);
    const TFieldState& st = FieldStateOf(doc);
    if (sorted.empty()) return;
    // The last field starting at or before the range's end...
    auto hiIt = std::upper_bound(sorted.begin(), sorted.end(), range.End,
                                 [](const TDocPos& p, const TField* f) { return CompareDocPos(p, f->Range.Start) < 0; });
    int32_t hi = int32_t(hiIt - sorted.begin()) - 1;
    if (hi < 0) return;
    // ...and the first one from which some field reaches the range's start.
    auto loIt = std::lower_bound(st.MaxEndBefore.begin(), st.MaxEndBefore.begin() + hi + 1, range.Start,
                                 [](const TDocPos& e, const TDocPos& p) { return CompareDocPos(e, p) < 0; });
    int32_t lo = int32_t(loIt - st.MaxEndBefore.begin());
    if (lo > hi) return;
    first = lo;
    last = hi;
}

TField* FieldAt(TDoc& doc, const TDocPos& pos, TFragment* range, const TFieldTypeSet& excluded, uint8_t type,
                uint8_t kind) {
    int32_t first, last;
    FindFieldCandidates(doc, TFragment{pos, pos}, first, last);
    if (first < 0) return nullptr;
    const std::vector<TField*>& sorted = FieldStateOf(doc).Sorted;
    TField* chosen = nullptr;
    for (int32_t i = first; i <= last; ++i) {
        TField* f = sorted[size_t(i)];
        if (!KindMatches(f->Kind, kind)) continue;
        if (type != AnyFieldType && f->Type != type) continue;
        if (FieldTypeIn(excluded, f->Type) && f->Kind == fkField) continue;
        const TFragment& r = f->Range;
        if (CompareDocPos(r.Start, pos) > 0 || CompareDocPos(pos, r.End) >= 0) continue;
        if (chosen && (CompareDocPos(r.Start, chosen->Range.Start) < 0 || CompareDocPos(r.End, chosen->Range.End) > 0))
            continue;
        chosen = f;
    }
    if (chosen && range) *range = chosen->Range;
    return chosen;
}

TField* FieldAtCaret(TDoc& doc, TFragment* range, uint8_t type) {
    TDocPos pos = doc.Caret;
    if (HasSelection(doc) && !InSelection(doc, doc.Caret)) pos = doc.Selection->Items(0).Start;
    return FieldAt(doc, pos, range, TFieldTypeSet{}, type, fkField);
}

void FieldsInFragment(TDoc& doc, const TCompoundFragment& fragment, uint8_t kind, std::vector<TField*>& list,
                      uint8_t type) {
    std::unordered_set<const TField*> seen(list.begin(), list.end());
    for (int32_t i = 0; i < fragment.Count(); ++i) {
        const TFragment& r = fragment.Items(i);
        int32_t first, last;
        FindFieldCandidates(doc, r, first, last);
        if (first < 0) continue;
        const std::vector<TField*>& sorted = FieldStateOf(doc).Sorted;
        for (int32_t k = first; k <= last; ++k) {
            TField* f = sorted[size_t(k)];
            if (!KindMatches(f->Kind, kind) || (type != AnyFieldType && f->Type != type)) continue;
            if (!IntersectFragments(nullptr, f->Range, r) || seen.count(f)) continue;
            seen.insert(f);
            list.push_back(f);
        }
    }
}

bool RangeHoldsNotes(TDoc& doc, const TFragment& range, uint8_t noteKind) {
    for (TField* f : FieldsByPosition(doc)) {
        if (f->Kind != fkNoteReference) continue;
        if (CompareDocPos(f->Range.Start, range.Start) < 0 || CompareDocPos(f->Range.Start, range.End) >= 0) continue;
        if (noteKind == 255 || (f->NoteText && f->NoteText->NoteKind == noteKind)) return true;
    }
    return false;
}

bool HeaderFooterHasFields(TDoc& doc, const TFieldTypeSet& types) {
    if (doc.StoryParCount[stHeadersFooters] == 0) return false;
    const int32_t first = doc.StoryStart(stHeadersFooters);
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkField && FieldTypeIn(types, f->Type) && f->Range.Start.Par >= first &&
            doc.StoryOf(f->Range.End.Par) == stHeadersFooters)
            return true;
    return false;
}

const std::vector<TField*>& BookmarkNameList(TDoc& doc) {
    RebuildFieldTable(doc);
    return FieldStateOf(doc).BookmarkNames;
}

std::vector<TField*> ShownBookmarks(TDoc& doc) {
    std::vector<TField*> shown;
    for (TField* f : BookmarkNameList(doc))
        if (f && (f->Instruction.empty() || f->Instruction[0] != '_')) shown.push_back(f);
    return shown;
}

TField* FindBookmark(TDoc& doc, std::string_view name) {
    RebuildFieldTable(doc);
    const TFieldState& st = FieldStateOf(doc);
    for (TField* b : doc.Bookmarks)
        if (b && st.Present.count(b) && CompareNames(b->Instruction, name) == 0) return b;
    return nullptr;
}

bool BookmarkExists(TDoc& doc, std::string_view name, const std::vector<TField*>* extra) {
    if (FindBookmark(doc, name)) return true;
    if (extra)
        for (const TField* f : *extra)
            if (f && f->Kind == fkBookmark && CompareNames(f->Instruction, name) == 0) return true;
    return false;
}

// --- Marks -------------------------------------------------------------------------

void AddFieldMarkOperation(TDoc& doc, TField& field, int32_t par, int32_t offset, int32_t place, bool inText,
                           int32_t which) {
    const int32_t mark = FieldMarkValue(doc, &field);
    TPar* p = doc.Par(par);
    if (!mark || !p) return;
    auto step = std::make_unique<TInsDelFieldOperation>(doc, inText, field, mark);
    step->Marks = which == fmwStart ? fmStart : fmEnd;
    int32_t count = 0;
    TagRunAt(*p, offset, count);
    const int32_t at = place < 0 || place > count ? count : place;
    step->StartPar = step->EndPar = par;
    step->StartOffset = step->EndOffset = offset;
    step->StartTagIndex = step->EndTagIndex = at;
    step->Redo();
    AddSubOperation(doc, std::move(step));
    InvalidateOrder(doc);
}

TField& InsertFieldMarks(TDoc& doc, TField* field, const TDocPos& start, const TDocPos& end) {
    int32_t mark = 0;
    TField& f = TakeIntoTable(doc, field, mark);
    AddBothMarks(doc, f, mark, ClampToDoc(doc, start), ClampToDoc(doc, end), false);
    return f;
}

void RemoveField(TDoc& doc, TField& field) {
    TFragment range;
    if (!FieldMarkValue(doc, &field) || !GetFieldRange(doc, field, range)) return;
    TakeFieldOut(doc, field, range);
    KeepCaretAndSelection(doc);
}

void FieldsToText(TDoc& doc, const std::vector<TField*>& fields) {
    for (size_t i = fields.size(); i-- > 0;)
        if (fields[i]) RemoveField(doc, *fields[i]);
}

int32_t FieldMarkNesting(const TDoc& doc) {
    if (!doc.FieldState) return 0;
    return int32_t(static_cast<const TFieldState*>(doc.FieldState.get())->Pending.size());
}

void DetachFieldMarks(TDoc& doc, const TDocPos& start, const TDocPos& endIn, bool startsOnly) {
    TFieldState& st = FieldStateOf(doc);
    st.Pending.emplace_back();
    if (doc.FieldTable.empty() || doc.ParCount() == 0) return;
    // The marks are read from the text itself: no rebuild of the table,
    // which a run of replacements (a field update) would pay once each.
    TDocPos end = endIn;
    const int32_t storyEnd = doc.StoryEnd(doc.StoryOf(start.Par));
    if (end.Par < doc.ParCount() - 1 && end.Offset >= ParLength(doc, end.Par)) end = Pos(end.Par + 1, 0);

    // The marks from start to end, both ends included.
    std::vector<TPendingFieldMark> found;
    std::unordered_set<const TField*> startsFound;
    for (int32_t p = start.Par; p <= end.Par && p < doc.ParCount(); ++p) {
        TPar* par = doc.Par(p);
        par->NormalizeTags();
        WalkMarks(*par, [&](uint8_t kind, int32_t value, int32_t chars) {
            const TDocPos at = Pos(p, chars);
            if (CompareDocPos(at, start) < 0 || CompareDocPos(at, end) > 0) return;
            TField* f = FieldOfMark(doc, value);
            if (!f) return;
            const bool isEnd = kind == tkFieldEnd;
            // Text inserted at a point goes in front of the marks there; marks
            // the text must not go in front of are put back where they were.
            bool stay = false;
            if (startsOnly) {
                bool after = false;
                if (!isEnd) {
                    switch (f->Kind) {
                    case fkField:
                    case fkNoteReference:
                    case fkNoteNumberMark: after = true; break;
                    case fkBookmark: after = doc.Flag(dfTypeBeforeBookmarks) != 0; break;
                    default: after = doc.Flag(dfTypeBeforeFieldStarts) != 0; break;
                    }
                } else {
                    // The end of a note text or a header/footer holds what is typed before it.
                    if (f->Kind == fkNoteText || f->Kind == fkHeaderFooter) return;
                    after = f->Kind == fkBookmark && startsFound.count(f);
                }
                stay = !after;
            }
            if (!isEnd && !stay) startsFound.insert(f);
            found.push_back({f, uint8_t(isEnd ? 1 : 0), p, chars, uint8_t(stay ? 1 : 0)});
        });
    }

    // Pairing: fields with both marks in the range go with the text or are
    // removed; the others' marks stay pending.
    std::vector<uint8_t> drop(found.size(), 0);
    const bool pastStoryEnd = end.Offset == 0 && end.Par == storyEnd + 1;
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].End || drop[i]) continue;
        size_t j = i + 1;
        while (j < found.size() && !(found[j].End && found[j].Field == found[i].Field)) ++j;
        if (j == found.size()) continue;
        const TPendingFieldMark& s = found[i];
        const TPendingFieldMark& e = found[j];
        const TDocPos sp = Pos(s.Par, s.Offset), ep = Pos(e.Par, e.Offset);
        if (CompareDocPos(sp, end) == 0) continue;
        if (doc.Flag(dfFieldsGoWithText) || s.Field->Kind == fkNoteReference) {
            drop[i] = drop[j] = 1;
            continue;
        }
        if (doc.Flag(dfKeepSpanningField) && CompareDocPos(sp, start) == 0 && CompareDocPos(ep, end) == 0) continue;
        if (CompareDocPos(ep, start) == 0 && !doc.Flag(dfDeleteEmptyFieldsAtStart) && !pastStoryEnd) continue;
        drop[i] = drop[j] = 1;
        TakeFieldOut(doc, *s.Field, TFragment{Pos(s.Par, s.Offset), Pos(e.Par, e.Offset)});
    }
    std::vector<TPendingFieldMark>& pending = st.Pending.back();
    for (size_t i = 0; i < found.size(); ++i)
        if (!drop[i]) pending.push_back(found[i]);
    for (size_t i = pending.size(); i-- > 0;) {
        const TPendingFieldMark& m = pending[i];
        AddFieldMarkOperation(doc, *m.Field, m.Par, m.Offset, -1, true, m.End ? fmwEnd : fmwStart);
    }
    InvalidateOrder(doc);
}

void ReattachFieldMarks(TDoc& doc, const TDocPos& a, const TDocPos& b) {
    TFieldState& st = FieldStateOf(doc);
    if (st.Pending.empty()) return;
    std::vector<TPendingFieldMark> pending = std::move(st.Pending.back());
    st.Pending.pop_back();
    const int32_t firstPar = 0;
    for (const TPendingFieldMark& m : pending) {
        TDocPos target = m.Stay ? Pos(m.Par, m.Offset) : (m.Par == a.Par && m.Offset == a.Offset) ? a : b;
        target = ClampToDoc(doc, target);
        if (m.End && !m.Stay && target.Offset == 0 && target.Par > firstPar) {
            bool keep = false;
            if (m.Field->Kind == fkBookmark) {
                // A bookmark whose start opens that paragraph keeps its end there.
                const TPar& par = *doc.Par(target.Par);
                const int32_t mark = FieldMarkValue(doc, m.Field);
                for (int32_t off = 0; IsMarkOrAttribute(par.Content, off) && !keep; off += ParTagSize)
                    keep = TagKindAt(par.Content.Data + off) == tkFieldStart && TagValueAt(par.Content.Data + off) == mark;
            }
            if (!keep) target = Pos(target.Par - 1, std::max(ParLength(doc, target.Par - 1) - 1, 0));
        }
        TPar* par = doc.Par(target.Par);
        if (!par) continue;
        AddFieldMarkOperation(doc, *m.Field, target.Par, target.Offset, PlaceAfterMarks(*par, target.Offset), false,
                              m.End ? fmwEnd : fmwStart);
    }
    MergePostActions(doc);
    if (!pending.empty() && gHooks.ReorderNoteTexts) gHooks.ReorderNoteTexts(doc);
    doc.SetFlag(dfFieldTableDirty, true);
}

// --- Field operations ------------------------------------------------------------

void SetFieldText(TDoc& doc, TField& field, std::string text) {
    auto step = std::make_unique<TEditFieldOperation>(doc, field, std::move(text));
    step->Redo();
    AddSubOperation(doc, std::move(step));
    if (field.Kind == fkBookmark) SortBookmarkNames(FieldStateOf(doc));
    KeepCaretAndSelection(doc);
}

TField* InsertField(TDoc& doc, uint8_t type, std::string_view argument) {
    TMemory placeholder;
    placeholder.AppendByte(type == ftNumWords ? 'a' : '?');
    TypeText(doc, placeholder, 0);
    // The caret after the placeholder is the post-action caret.
    TDocPos end = doc.PostActions->Caret;
    TDocPos start = end;
    start.Offset = std::max(start.Offset - 1, 0);
    doc.Selection->Reset();
    doc.PostActions->Selection->Reset();

    auto* field = new TField;
    field->Kind = fkField;
    field->Type = type;
    field->Instruction = std::string(FieldTypeNameOf(type));
    if (!argument.empty()) field->Instruction += " " + std::string(argument);
    int32_t mark = 0;
    TField& f = TakeIntoTable(doc, field, mark);
    AddBothMarks(doc, f, mark, start, end, true);
    doc.Caret = end;
    doc.PostActions->Caret = end;
    MergePostActions(doc);
    return &f;
}

// --- Installation ----------------------------------------------------------------

namespace {
int32_t NoteReferencePar(const TDoc& cdoc, int32_t notePar) {
    TDoc& doc = const_cast<TDoc&>(cdoc);
    TDocPos pos = Pos(notePar, 0);
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkNoteText && DocPosInFragment(pos, f->Range) && f->Reference)
            return FieldStateOf(doc).Present.count(f->Reference) ? f->Reference->Range.Start.Par : -1;
    return -1;
}

// The layout and the writers ask for ranges through the document; a table
// left dirty by an edit or a load is brought up to date first.
bool CurrentFieldRange(const TDoc& cdoc, const TField& field, TFragment& range) {
    return GetFieldRange(const_cast<TDoc&>(cdoc), field, range);
}
}  // namespace

void InstallFieldTable() {
    SetFieldTableUpdater([](TDoc& doc) { RebuildFieldTable(doc); });
    TDocFieldLookups lookups = GetDocFieldLookups();
    // The notes unit may have put in its own.
    if (!lookups.NoteReferencePar) lookups.NoteReferencePar = NoteReferencePar;
    lookups.FieldRange = CurrentFieldRange;
    SetDocFieldLookups(lookups);
}
