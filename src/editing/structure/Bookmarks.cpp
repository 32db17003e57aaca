/*
 * Makes, removes, names and visits bookmarks, which are fields of kind fkBookmark in the
 * document's field table. Where a bookmark lies is looked up through FindFieldRange each time it
 * is needed, so no position is stored here that an edit could make stale. Inserting and removing
 * run as operation workers: they change the field marks, then pass the caret and selection to the
 * post actions. Navigation moves the caret and selection directly and leaves the bookmark it
 * reached in LastVisitedBookmark.
 */
#include "editing/structure/Bookmarks.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/Sentences.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "editing/fields/FieldTable.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CharTables.h"
#include "platform/text/Unicode.h"

namespace {

// A bookmark whose range cannot be found is left out, so the result may hold fewer entries than
// the table has bookmarks. The field pointers stay owned by the table.
std::vector<std::pair<TField*, TFragment>> BookmarkRanges(const TDoc& doc) {
    std::vector<std::pair<TField*, TFragment>> out;
    for (const auto& f : doc.FieldTable) {
        if (!f || f->Kind != fkBookmark) continue;
        TFragment r;
        if (FindFieldRange(doc, *f, r)) out.emplace_back(f.get(), r);
    }
    return out;
}

bool RangeOf(const TDoc& doc, const TField& field, TFragment& range) { return FindFieldRange(doc, field, range); }

// Fills the post actions with the caret and selection as they stand now, so it is called after the
// marks have been put in or taken out.
void KeepCaretAndSelection(TDoc& doc) {
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    MergePostActions(doc);
}

}  // namespace

std::vector<TField*> BookmarksByLocation(TDoc& doc) {
    auto ranges = BookmarkRanges(doc);
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) {
        int c = CompareDocPos(a.second.Start, b.second.Start);
        return c != 0 ? c < 0 : CompareDocPos(a.second.End, b.second.End) < 0;
    });
    std::vector<TField*> out;
    for (auto& r : ranges) out.push_back(r.first);
    return out;
}

void InsertBookmark(TDoc& doc, const std::string& name, TField*& made) {
    made = nullptr;
    std::vector<TFragment> ranges;
    if (HasSelection(doc)) {
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) ranges.push_back(doc.Selection->Items(i));
    } else {
        ranges.push_back(TFragment{doc.Caret, doc.Caret});
    }
    for (size_t i = 0; i < ranges.size(); ++i) {
        std::string n = name;
        // The first range skips this loop and takes the name as given. Later ones count from 2
        // each time: with Intro just made and Intro_2 already in the document, the second range
        // tries Intro, then Intro_2, and settles on Intro_3.
        for (int32_t k = 2; i > 0 && FindBookmark(doc, n); ++k) n = name + "_" + std::to_string(k);
        if (i == 0 && FindBookmark(doc, n)) {
            // The name moves: the old bookmark of that name goes first.
            if (TField* old = FindBookmark(doc, n)) RemoveFieldMarks(doc, *old);
        }
        auto field = std::make_unique<TField>();
        field->Kind = fkBookmark;
        field->Instruction = n;
        // A bookmark encloses the fields that begin and end with it.
        made = InsertFieldAround(doc, std::move(field), ranges[i], mpFirst, mpLast);
    }
    KeepCaretAndSelection(doc);
}

bool RemoveBookmark(TDoc& doc, const std::string& name) {
    TField* b = FindBookmark(doc, name);
    if (!b || !RemoveFieldMarks(doc, *b)) return false;
    // Without this the document would go on pointing at a removed bookmark; b is only compared
    // here, not read.
    if (doc.LastVisitedBookmark == b) doc.LastVisitedBookmark = nullptr;
    KeepCaretAndSelection(doc);
    return true;
}

std::string ProposeBookmarkName(TDoc& doc, const TFragment& given) {
    TFragment range = given;
    if (FragmentIsEmpty(range)) {
        range = SentenceAt(doc, doc.Caret);
        // Text before the caret stays out of the name: the proposal runs from the caret to the end
        // of its sentence.
        if (CompareDocPos(range.Start, doc.Caret) < 0) range.Start = doc.Caret;
    }
    std::string text = GetRangeText(doc, range);
    if (text.empty() && doc.Par(range.Start.Par)) {
        std::u16string label = doc.Par(range.Start.Par)->GetListLabelText();
        for (char16_t c : label) text += c < 256 ? char(c) : '_';
    }
    if (text.size() > 40) text.resize(40);
    static const uint8_t kQuotes[] = {34, 39, 96, 132, 145, 146, 147, 148, 171, 187};
    for (char& ch : text) {
        // Plain char may be signed, and a byte above 127 would then index the table with a
        // negative number.
        uint8_t c = uint8_t(ch);
        if (CharClassTables[ccWordSeparators][c] || std::find(std::begin(kQuotes), std::end(kQuotes), c) != std::end(kQuotes))
            ch = '_';
    }
    // This comes after the replacement and before the trimming: a 7 followed by a separator
    // becomes 7_, then _7_, and ends as _7. Text made of separators alone is trimmed to nothing
    // and gets a numbered name below.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') text.insert(text.begin(), '_');
    while (!text.empty() && text.back() == '_') text.pop_back();
    if (text.empty()) {
        for (int32_t n = 1;; ++n) {
            std::string candidate = "Bookmark_" + std::to_string(n);
            if (!FindBookmark(doc, candidate)) return candidate;
        }
    }
    if (!FindBookmark(doc, text)) return text;
    for (int32_t n = 1;; ++n) {
        std::string candidate = text + "_" + std::to_string(n);
        if (!FindBookmark(doc, candidate)) return candidate;
    }
}

bool GoToBookmark(TDoc& doc, const std::string& name, bool select, TField* hyperlink) {
    TField* b = FindBookmark(doc, name);
    TFragment range;
    if (!b || !RangeOf(doc, *b, range)) return false;
    if (doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, 0, nullptr);
    // The end and then the start are brought into view.
    doc.PushFlag(dfNoCaretScroll);
    SetCaret(doc, range.End, scfCollapse);
    if (select && !FragmentIsEmpty(range))
        Select(doc, range.Start.Par, range.Start.Offset, sfNoUIRefresh, range.End.Offset, range.End.Par);
    doc.PopFlag();
    ScrollCaretIntoView(doc, 0);
    // Assigned directly rather than through SetCaret, so the selection made above is not
    // collapsed.
    doc.Caret = range.Start;
    if (!select) {
        doc.Selection->Reset();
        doc.Selection->SetSingle(range.Start.Par, range.Start.Offset, range.Start.Par, range.Start.Offset);
    }
    ScrollCaretIntoView(doc, 0);
    if (hyperlink) AddToLinkHistory(doc, *hyperlink);
    doc.LastVisitedBookmark = b;
    return true;
}

// Steps to the bookmark before (after) the first fragment or the caret,
// wrapping round at the ends of the document.
void StepToBookmark(TDoc& doc, bool forward) {
    auto list = BookmarksByLocation(doc);
    if (list.empty()) return;
    TFragment bounds{doc.Caret, doc.Caret};
    if (HasSelection(doc)) bounds = doc.Selection->Items(0);
    TField* target = nullptr;
    for (TField* b : list) {
        TFragment r;
        if (!RangeOf(doc, *b, r)) continue;
        // The list runs by start, so without a break the last match wins. Both tests are strict
        // and pass over a bookmark at the caret: with bookmarks at 5-10, 20-25 and 40-45 in one
        // paragraph and the caret at 20, stepping back gives the first and stepping forward the
        // third.
        if (!forward && CompareDocPos(r.End, bounds.Start) < 0) target = b;
        if (forward && CompareDocPos(r.Start, bounds.End) > 0) {
            target = b;
            break;
        }
    }
    if (!target) target = forward ? list.front() : list.back();
    GoToBookmark(doc, target->Instruction, false, nullptr);
}

void GoToPreviousBookmark(TDoc& doc) { StepToBookmark(doc, false); }
void GoToNextBookmark(TDoc& doc) { StepToBookmark(doc, true); }

void InstallBookmarkWorkers() {
    // The arguments arrive as untyped pointers and the casts check nothing, so the caller must
    // pass exactly the types listed in the header. A missing or null name is refused before
    // anything changes.
    SetOperationWorker(okInsertBookmark, {[](TDoc& doc, TOperationArgs a) {
                                              if (a.empty() || !a[0]) return false;
                                              TField* made = nullptr;
                                              InsertBookmark(doc, *static_cast<const std::string*>(a[0]), made);
                                              if (a.size() > 1 && a[1]) *static_cast<TField**>(a[1]) = made;
                                              return made != nullptr;
                                          },
                                          {},
                                          {}});
    SetOperationWorker(okRemoveBookmark, {[](TDoc& doc, TOperationArgs a) {
                                              if (a.empty() || !a[0]) return false;
                                              return RemoveBookmark(doc, *static_cast<const std::string*>(a[0]));
                                          },
                                          {},
                                          {}});
}
