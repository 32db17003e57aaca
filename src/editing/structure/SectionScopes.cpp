#include "editing/structure/SectionScopes.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/undo/Operation.h"
#include "document/undo/SectionSubOperations.h"
#include "document/undo/SubOperation.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/Typing.h"
#include "editing/structure/OwnOperation.h"
#include "editing/structure/Sections.h"

namespace {

constexpr uint8_t kChangePageSettingsKind = 1;
constexpr uint8_t kFormatSectionsKind = 44;
constexpr uint8_t kNotesKind = 62;

bool EndsWithBreak(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p && p->Text.Size > 0 && p->Text.Data[p->Text.Size - 1] == scSectionBreak;
}

// A new section in front of `later`, ending at a paragraph whose mark
// becomes its (continuous) break. The text before the break keeps what it
// looked like: the new section takes the later one's formatting, headers,
// footers and page-number start, and the later one shows the same headers
// and continues the numbering. The step holds the section while it is out
// of the document.
class TSplitSectionOperation : public TSubOperation {
public:
    TSplitSectionOperation(TDoc& doc, int32_t par, TSection& later) : TSubOperation(doc), par_(par), later_(&later) {
        TSection& made = doc.AddSection();
        TSectionFormatting f;
        GetSectionFormatting(later, f);
        f.Format.BreakKind = sbContinuous;
        SetSectionFormatting(made, f);
        made_ = &made;
        // Made at the end of the list; the first Redo puts it in its place.
        held_ = TakeOut();
    }

    void Undo() override {
        TDoc& doc = *Doc;
        TPar* p = doc.Par(par_);
        if (!p) return;
        if (held_) {
            // The list keeps the document's order: the new section goes
            // right in front of the one it was cut from.
            auto it = std::find_if(doc.Sections.begin(), doc.Sections.end(),
                                   [&](const std::unique_ptr<TSection>& s) { return s.get() == later_; });
            doc.Sections.insert(it, std::move(held_));
            doc.SetSectionBreak(par_, *made_);
        } else {
            doc.ClearSectionBreak(par_);
            held_ = TakeOut();
        }
        for (int i = 0; i < 6; ++i) std::swap(later_->HeaderFooter[i], laterSlots_[i]);
        std::swap(later_->PageNumberStart, laterStart_);
        doc.SetFlag(dfSectionsDirty, true);
        doc.SetFlag(dfSectionColumnsDirty, true);
        doc.UpdateSections();
        MarkRewrapFrom(doc, std::max(0, std::min(par_, made_->FirstPar)));
        RewrapParagraph(doc, par_);
        doc.PostActions->FullRefresh = 1;
        RequestSectionPageRefreshNow(doc);
        MergePostActions(doc);
    }

private:
    std::unique_ptr<TSection> TakeOut() { return TakeSectionOut(*Doc, made_); }

    int32_t par_;
    TSection* later_;
    TSection* made_ = nullptr;
    std::unique_ptr<TSection> held_;
    // What the later section had before it was cut (exchanged on each step).
    TField* laterSlots_[6] = {};
    int32_t laterStart_ = -1;
};

bool InMain(const TDoc& doc, int32_t par) { return doc.Par(par) && doc.StoryOf(par) == stMain; }

// Where the sections of a selection fragment go: "Selected text" cuts the
// fragment out first. Returns the fragment's paragraphs afterwards; `added`
// counts the paragraphs the cuts made.
TFragment CutOut(TDoc& doc, TFragment f, int32_t& added) {
    added = 0;
    const int32_t mainEnd = doc.StoryEnd(stMain);
    int32_t first = f.Start.Par;
    int32_t last = f.End.Offset == 0 && f.End.Par > f.Start.Par ? f.End.Par - 1 : f.End.Par;
    last = std::min(last, mainEnd);
    bool split = false;
    // The end first: cutting there leaves the start's indices alone.
    if (!IsSectionEdge(doc, f.End)) {
        const int32_t k = InsertContinuousBreak(doc, f.End, split);
        if (k >= 0) last = k;
        if (split) ++added;
    }
    if (!IsSectionEdge(doc, f.Start)) {
        const int32_t k = InsertContinuousBreak(doc, f.Start, split);
        if (k >= 0) {
            first = k + 1;
            if (split) ++last, ++added;
        }
    } else if (f.Start.Offset > 0 && f.Start.Offset >= ParLength(doc, f.Start.Par) - 1 && f.Start.Par < last) {
        first = f.Start.Par + 1;  // starts on the break that ends the section before
    }
    last = std::max(last, first);
    return TFragment{TDocPos{first, 0, 0, 0}, TDocPos{last, 0, 0, 0}};
}

void ApplyToTarget(TDoc& doc, const TFragment& target, const TSectionFormatChange& change) {
    switch (change.What) {
    case awColumns: FormatSections(doc, nullptr, &target, *change.Format); break;
    case awNoteOptions: {
        const TNoteFormatChange& n = *change.Notes;
        FormatNotes(doc, target, n.Footnotes, n.Endnotes, n.FootnoteRef, n.EndnoteRef);
        break;
    }
    case awPageSettings: {
        ChangePageParams(doc, *change.Page, target);
        // Different page settings must start on a new page: the section
        // before the target and the target's last one lose a continuous
        // break.
        std::vector<TSection*> sections = doc.SectionsOfRange(target);
        if (sections.empty()) break;
        doc.UpdateSections();
        auto it = std::find(doc.SortedSections.begin(), doc.SortedSections.end(), sections.front());
        std::vector<TSection*> ends;
        if (it != doc.SortedSections.end() && it != doc.SortedSections.begin()) ends.push_back(*(it - 1));
        ends.push_back(sections.back());
        for (TSection* s : ends)
            if (s->Format.BreakKind == sbContinuous && EndsWithBreak(doc, s->LastPar))
                ChangeSectionBreak(doc, s->LastPar, sbNextPage);
        break;
    }
    default: break;
    }
}

}  // namespace

bool IsSectionEdge(TDoc& doc, const TDocPos& pos) {
    if (!InMain(doc, pos.Par)) return false;
    const int32_t len = ParLength(doc, pos.Par);
    if (pos.Offset <= 0 && (pos.Par == doc.StoryStart(stMain) || EndsWithBreak(doc, pos.Par - 1))) return true;
    return pos.Offset >= len - 1 && (EndsWithBreak(doc, pos.Par) || pos.Par == doc.StoryEnd(stMain));
}

int32_t InsertContinuousBreak(TDoc& doc, const TDocPos& at, bool& split) {
    split = false;
    TDocPos pos = at;
    const int32_t mainEnd = doc.StoryEnd(stMain);
    if (!InMain(doc, pos.Par)) return -1;
    const int32_t len = ParLength(doc, pos.Par);
    pos.Offset = std::clamp(pos.Offset, 0, len);
    if (pos.Offset >= len && pos.Par < mainEnd) pos = TDocPos{pos.Par + 1, 0, 0, 0};
    if (IsSectionEdge(doc, pos)) return -1;
    int32_t k;
    if (pos.Offset == 0) {
        k = pos.Par - 1;  // the mark before the paragraph becomes the break
    } else if (pos.Offset >= ParLength(doc, pos.Par) - 1 && pos.Par < mainEnd) {
        k = pos.Par;  // the paragraph's own mark becomes the break
    } else {
        TMemory cr;
        cr.AppendByte('\r');
        UpdateFormatState(doc, pos, true);
        doc.PushFlag(dfKeyboardLanguageOff);
        InsertText(doc, cr, pos, 0);
        doc.PopFlag();
        k = pos.Par;
        split = true;
    }
    TSection* later = doc.SectionOf(k);
    if (!later || EndsWithBreak(doc, k)) return -1;
    auto step = std::make_unique<TSplitSectionOperation>(doc, k, *later);
    step->Redo();
    AddSubOperation(doc, std::move(step));
    return k;
}

bool ApplySectionFormat(TDoc& doc, int32_t scope, const TFragment* range, const TSectionFormatChange& change) {
    const bool hasData = (change.What == awPageSettings && change.Page) ||
                         (change.What == awColumns && change.Format) || (change.What == awNoteOptions && change.Notes);
    if (!hasData || (!range && (scope < atWholeDocument || scope > atSelectedSections))) return false;
    if (doc.Sections.empty()) return false;
    const uint8_t kind = change.What == awPageSettings ? kChangePageSettingsKind
                         : change.What == awNoteOptions ? kNotesKind
                                                        : kFormatSectionsKind;
    TOwnOperation op(doc, kind);
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    TDocPos caret = doc.Caret;
    bool keepSelection = true;

    std::vector<TFragment> targets;
    if (range) {
        targets.push_back(*range);
    } else {
        switch (scope) {
        case atWholeDocument: {
            TFragment main;
            MainTextRange(doc, main);
            targets.push_back(main);
            break;
        }
        case atThisPointForward: {
            TFragment main;
            MainTextRange(doc, main);
            TDocPos from = doc.Caret;
            if (InMain(doc, from.Par) && !IsSectionEdge(doc, from)) {
                bool split = false;
                const int32_t k = InsertContinuousBreak(doc, from, split);
                if (k >= 0) {
                    from = TDocPos{k + 1, 0, 0, 0};
                    MainTextRange(doc, main);
                    caret = from;
                    keepSelection = false;
                }
            } else if (!InMain(doc, from.Par)) {
                from = main.Start;
            }
            targets.push_back(TFragment{TDocPos{from.Par, 0, 0, 0}, main.End});
            break;
        }
        case atSelectedText: {
            std::vector<TFragment> fragments;
            for (int32_t i = 0; i < selection.Count(); ++i) fragments.push_back(selection.Items(i));
            doc.Selection->Reset();
            doc.Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
            keepSelection = false;
            std::sort(fragments.begin(), fragments.end(), [](const TFragment& a, const TFragment& b) {
                return a.Start.Par != b.Start.Par ? a.Start.Par < b.Start.Par : a.Start.Offset < b.Start.Offset;
            });
            for (size_t i = fragments.size(); i-- > 0;) {
                TFragment f = fragments[i];
                if (!InMain(doc, f.Start.Par) || !InMain(doc, f.End.Par)) continue;
                // Offsets past a paragraph's end (damaged input) count as its end;
                // a fragment that holds no text then cuts nothing out.
                f.Start.Offset = std::clamp(f.Start.Offset, 0, ParLength(doc, f.Start.Par));
                f.End.Offset = std::clamp(f.End.Offset, 0, ParLength(doc, f.End.Par));
                if (f.End.Par < f.Start.Par || (f.End.Par == f.Start.Par && f.End.Offset <= f.Start.Offset)) continue;
                int32_t added = 0;
                const TFragment cut = CutOut(doc, f, added);
                // The fragments after this one moved down by the paragraphs its cuts made.
                for (TFragment& later : targets) later.Start.Par += added, later.End.Par += added;
                targets.push_back(cut);
                caret = cut.Start;
            }
            break;
        }
        case atThisSection: {
            TSection* s = doc.SectionOf(doc.Caret.Par);
            if (s) targets.push_back(TFragment{TDocPos{s->FirstPar, 0, 0, 0}, TDocPos{s->FirstPar, 0, 0, 0}});
            break;
        }
        case atSelectedSections:
            for (int32_t i = selection.Count(); i-- > 0;) targets.push_back(selection.Items(i));
            break;
        }
    }
    for (const TFragment& t : targets) ApplyToTarget(doc, t, change);

    doc.Caret = caret;
    doc.PostActions->Caret = caret;
    if (keepSelection) {
        doc.PostActions->Selection->Assign(selection);
    } else {
        doc.PostActions->Selection->Reset();
        doc.PostActions->Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
        doc.Selection->Reset();
        doc.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    }
    MergePostActions(doc);
    // A hidden document records nothing, but its sections did change.
    const bool changed = !op.Operation().IsEmpty();
    doc.SetFlag(dfCommitted, op.Finish());
    return changed;
}
