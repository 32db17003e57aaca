// Browsing a document by a chosen kind of object: the previous and next
// buttons below the vertical scroll bar step to the nearest object of the
// kind before or after the caret, the middle button chooses the kind.
#include "app/commands/CommandBrowse.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/core/Shell.h"
#include "app/find/FindReplaceDlg.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Par.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParObjectLink.h"
#include "editing/fields/FieldTable.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "platform/ui/Menus.h"

namespace {

// The kinds' hints, by kind.
constexpr const char* KindHints[BrowseKindCount] = {
    "Find",  "Graphic",   "Heading",  "Section",  "Page",       "Field",
    "Hyperlink", "Bookmark", "Footnote", "Endnote", "Repetition", "Overlong sentence",
};

// Orders by paragraph, then by offset inside it; the remaining members of the position play no
// part, so two positions with different page values can still rank as equal.
bool Less(const TDocPos& a, const TDocPos& b) { return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset); }
bool Same(const TDocPos& a, const TDocPos& b) { return a.Par == b.Par && a.Offset == b.Offset; }
TDocPos At(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// One place that browsing can stop at. A range hit gets selected, while a caret-only hit has its
// start alone used by GoAndSelect and by the comparison in BrowseObject; headings, sections and
// note texts are caret-only too.
struct THit {
    TFragment Range{};
    bool CaretOnly = false;  // a bookmark: only the caret goes there
};

// The current selection (or the caret as an empty range).
TFragment Current(const TDoc& doc) {
    // A selection of several fragments is reduced to its outer bounds, so stepping starts from its
    // two ends and not from the gaps between the fragments.
    if (HasSelection(doc)) {
        TFragment f{};
        doc.Selection->Bounds(f);
        return f;
    }
    return TFragment{doc.Caret, doc.Caret};
}

// Every object of the kind in the main text and notes, in text order.
std::vector<THit> Candidates(TDoc& doc, int32_t kind) {
    std::vector<THit> hits;
    TFragment scope{};
    TextAndNotesRange(doc, scope);
    if (kind == bkGraphic) {
        // Pictures and objects stand in the plain text as bytes 10 and 11.
        for (int32_t p = scope.Start.Par; p <= scope.End.Par; ++p) {
            const TPar* par = doc.Par(p);
            if (!par) continue;
            for (int32_t k = 0; k < par->Text.Size; ++k) {
                const uint8_t c = uint8_t(par->Text.Data[k]);
                // The hit covers exactly the one byte that stands for the object: a picture at
                // offset 4 becomes the range 4 to 5, which BrowseObject later recognises when it
                // is the selection.
                if (c == 10 || c == 11) hits.push_back({TFragment{At(p, k), At(p, k + 1)}, false});
            }
        }
        return hits;
    }
    if (kind == bkHeading) {
        for (int32_t p = scope.Start.Par; p <= scope.End.Par; ++p) {
            const TPar* par = doc.Par(p);
            // A missing paragraph or a document without styles gives a null style, and the
            // paragraph is then passed over.
            const TStyle* style = par && doc.Styles ? doc.Styles->Style(par->Format[paStyle]) : nullptr;
            if (style && style->IsHeading()) hits.push_back({TFragment{At(p, 0), At(p, 0)}, true});
        }
        return hits;
    }
    if (kind == bkSection) {
        for (const auto& s : doc.Sections)
            if (s && s->FirstPar <= doc.StoryEnd(stMain)) hits.push_back({TFragment{At(s->FirstPar, 0), At(s->FirstPar, 0)}, true});
        // BrowseObject stops at the first hit that fits, so hits have to be in text order whatever
        // order the sections are stored in.
        std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return Less(a.Range.Start, b.Range.Start); });
        return hits;
    }
    for (const auto& owned : doc.FieldTable) {
        TField* f = owned.get();
        if (!f) continue;
        bool wanted = false;
        bool caretOnly = false;
        switch (kind) {
        // Hyperlinks are left out because they have a kind of their own; symbols belong to no kind
        // here.
        case bkField: wanted = f->Kind == fkField && f->Type != ftSymbol && f->Type != ftHyperlink; break;
        case bkHyperlink: wanted = f->Kind == fkField && f->Type == ftHyperlink; break;
        case bkBookmark: wanted = f->Kind == fkBookmark; caretOnly = true; break;
        case bkFootnote:
        case bkEndnote:
            // The hit is the reference mark, but whether it is a footnote or an endnote is read
            // from the story its note text lies in. A reference without a text, or whose text has
            // no range, is dropped.
            if (f->Kind == fkNoteReference && f->NoteText) {
                TFragment text{};
                if (GetFieldRange(doc, *f->NoteText, text))
                    wanted = doc.StoryOf(text.Start.Par) == (kind == bkFootnote ? stFootnotes : stEndnotes);
            }
            break;
        default: break;
        }
        TFragment range{};
        if (wanted && GetFieldRange(doc, *f, range)) hits.push_back({range, caretOnly});
    }
    // The field table's order may follow another sort setting, so the hits are put in text order
    // for the scans in BrowseObject.
    std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return Less(a.Range.Start, b.Range.Start); });
    return hits;
}

// Inside a note story the note texts are stepped through instead.
std::vector<THit> NoteTexts(TDoc& doc, int32_t story) {
    std::vector<THit> hits;
    // Hits keep the order ListNoteTexts delivers and are empty ranges at the start of the notes,
    // so stepping places the caret there without selecting a note.
    for (TField* t : ListNoteTexts(doc, story)) {
        TFragment range{};
        if (t && GetFieldRange(doc, *t, range)) hits.push_back({TFragment{range.Start, range.Start}, true});
    }
    return hits;
}

// Makes the hit the selection and moves the caret with it, because the next BrowseObject call
// works out its starting point from these two. The two pushed flags are in force while selection
// and caret are changed one after the other.
void GoAndSelect(TDoc& doc, const THit& hit, bool forward) {
    doc.PushFlag(dfNoViewUpdate);
    doc.PushFlag(dfNoSelectionRepaint);
    doc.Selection->Reset();
    // An empty range is handled like a caret-only hit, even when CaretOnly is not set.
    if (hit.CaretOnly || Same(hit.Range.Start, hit.Range.End)) {
        doc.Caret = hit.Range.Start;
        doc.Selection->SetSingle(hit.Range.Start.Par, hit.Range.Start.Offset, hit.Range.Start.Par,
                                 hit.Range.Start.Offset);
    } else {
        doc.Selection->SetSingle(hit.Range.Start.Par, hit.Range.Start.Offset, hit.Range.End.Par, hit.Range.End.Offset);
        doc.Caret = hit.Range.End;
    }
    UpdateSelectionFormat(doc);
    ScrollCaretIntoView(doc, forward ? 6 : 5);
    // The count has to match the pushes above; both flags are gone again before the repaint.
    doc.PopFlags(2);
    doc.Repaint();
}

void BrowseFind(bool forward) {
    TFindReplaceForm& form = FindReplaceForm();
    // With no find form control or no text to look for there is nothing to repeat, so the Find
    // command runs instead.
    if (!form.FindCmbBx || form.FindCmbBx->GetText().empty()) {
        GetCommandManager().Execute(cmEditFind);
        return;
    }
    // The parameter has the opposite sense to ours, hence the negation: forward passes false.
    form.FindNextInDirection(!forward);
    if (TDoc* doc = GetCommandManager().TargetDoc()) doc->ClearSearchOrigin();
}

std::function<platform::Point()>& ChooserAnchor() {
    static std::function<platform::Point()> anchor;
    return anchor;
}

std::unique_ptr<platform::ui::PopupMenu>& Chooser() {
    static std::unique_ptr<platform::ui::PopupMenu> chooser;
    return chooser;
}

} // namespace

// Releasing the menu is not final: ShowChooser tests for null and builds a new one when it is next
// asked for.
void FreeBrowseChooser() { Chooser().reset(); }

namespace {

void ShowChooser() {
    auto& chooser = Chooser();
    // The items are created once, in kind order, so that an item's index equals its kind; the loop
    // below and the command ids both count on it.
    if (!chooser) {
        chooser = std::make_unique<platform::ui::PopupMenu>(nullptr);
        for (int32_t k = 0; k < BrowseKindCount; ++k) {
            auto* item = new platform::ui::MenuItem(chooser.get());
            item->SetCaption(KindHints[k]);
            item->Command = cmBrowseKindFirst + k;
            // The kind is captured by value because the loop variable is gone by the time the item
            // is clicked.
            item->OnClick = [k](platform::ui::Component*) { GetCommandManager().Execute(cmBrowseKindFirst + k); };
            chooser->Items()->Add(item);
        }
    }
    // Refreshed at every opening, since the current kind and the installed Overused Words browse
    // can change while the menu is kept.
    for (int32_t k = 0; k < BrowseKindCount; ++k) {
        platform::ui::MenuItem* item = chooser->Items()->Items(k);
        item->SetEnabled(BrowseKindAvailable(k));
        item->SetChecked(Options.Internal.NavObjType == k);
    }
    // The installed anchor comes first, then the main window's corner; with neither, the menu
    // opens at 0, 0.
    platform::Point at{0, 0};
    if (ChooserAnchor()) at = ChooserAnchor()();
    else if (platform::ui::Form* form = Shell().MainWindow()) at = form->ClientToScreen(platform::Point{0, 0});
    chooser->Popup(at.x, at.y);
}

// The page a position shows on, after full pagination; -1 without pages.
int32_t PageOfPosition(TDoc& doc, TDocPos pos) {
    ::Paginate(doc, 0, PaginateToEnd, 0);
    if (doc.Pages.empty()) return -1;
    // The page is read from pos only after this call. pos is a by-value copy, so the caller's
    // position keeps its own page value.
    EnsureLaidOut(doc, pos, false);
    // Keeps the result a valid index into Pages: with three pages, -1 becomes 0 and 7 becomes 2.
    return std::clamp(pos.Page, 0, int32_t(doc.Pages.size()) - 1);
}

// Previous/next page: the caret goes to the start of its first line (a page
// without lines is skipped), the view shows the page's top.
bool BrowsePage(TDoc& doc, bool forward) {
    if (doc.ViewMode != vmPrintLayout) return false;
    const int32_t current = PageOfPosition(doc, doc.Caret);
    if (current < 0) return false;
    const int32_t last = int32_t(doc.Pages.size()) - 1;
    // At either end the clamp gives the current page again: on index 4 of five pages, forward
    // yields 5, clamped to 4. The view and caret still go to that page's top, but the result is
    // false.
    int32_t page = std::clamp(current + (forward ? 1 : -1), 0, last);
    if (doc.Pages[size_t(page)]->BodyLines.empty()) page = std::clamp(page + (forward ? 1 : -1), 0, last);
    const TPage& target = *doc.Pages[size_t(page)];
    if (doc.Form) doc.ScrollTo(platform::Point{doc.ScrollOrigin[0], target.Rect.top - 10});
    // While a header or footer is edited, or when the page has no body line, only the view moves
    // and the caret stays where it is.
    if (!target.FirstBodyLine() || doc.EditedHeaderFooter) return page != current;
    const TLine& first = *target.FirstBodyLine();
    GoTo(doc, first.Par->Index, first.Start, scfCollapse, 0);
    return page != current;
}

}  // namespace

bool SelectCurrentPage(TDoc& doc) {
    // A single selection counts by its start; with several fragments, or none, the caret decides
    // the page.
    const TDocPos pos = HasSingleSelection(doc) ? doc.Selection->Items(0).Start : doc.Caret;
    const int32_t page = PageOfPosition(doc, pos);
    if (page < 0 || !doc.Pages[size_t(page)]->FirstBodyLine()) return false;
    const TPage& p = *doc.Pages[size_t(page)];
    const TLine& first = *p.FirstBodyLine();
    const TLine& lastLine = *p.LastBodyLine();
    doc.Selection->Reset();
    // The end lies behind the last line's final character: a line starting at offset 40 with 12
    // characters ends the selection at 52.
    doc.Selection->SetSingle(first.Par->Index, first.Start, lastLine.Par->Index, lastLine.Start + lastLine.Count);
    doc.Caret = At(lastLine.Par->Index, lastLine.Start + lastLine.Count);
    CaretToSelectionStart(doc);
    UpdateSelectionFormat(doc);
    doc.Repaint();
    return true;
}

void SetBrowseChooserAnchor(std::function<platform::Point()> anchor) { ChooserAnchor() = std::move(anchor); }

namespace {
TOverusedWordsBrowse& OverusedWordsBrowse() {
    static TOverusedWordsBrowse browse;
    return browse;
}
}  // namespace

TOverusedWordsBrowse SetOverusedWordsBrowse(TOverusedWordsBrowse browse) {
    return std::exchange(OverusedWordsBrowse(), std::move(browse));
}

// The kinds below bkRepetition (0 to 9) need no installed window. Negative values and values past
// the last kind are refused, which matters because the stored setting is passed in unchecked.
bool BrowseKindAvailable(int32_t kind) {
    if (kind == bkRepetition || kind == bkOverlongSentence) return bool(OverusedWordsBrowse());
    return kind >= 0 && kind < bkRepetition;
}

bool BrowseObject(TDoc& doc, bool forward) {
    const int32_t kind = Options.Internal.NavObjType;
    if (kind == bkFind) {
        BrowseFind(forward);
        return true;
    }
    // This also guards the call of OverusedWordsBrowse below, which would throw if the function
    // were empty.
    if (!BrowseKindAvailable(kind)) return false;
    if (kind == bkPage) return BrowsePage(doc, forward);
    if (kind == bkRepetition || kind == bkOverlongSentence) {
        OverusedWordsBrowse()(kind, forward);
        return true;
    }
    if (doc.EditedHeaderFooter) GetCommandManager().Execute(cmViewHeaderFooter);
    // Candidates reads the field table and takes ranges from it, so it is rebuilt before any hit
    // is collected.
    RebuildFieldTable(doc);
    const int32_t story = doc.StoryOf(doc.Caret.Par);
    std::vector<THit> hits;
    if ((kind == bkFootnote && story == stFootnotes) || (kind == bkEndnote && story == stEndnotes))
        hits = NoteTexts(doc, story);
    else
        hits = Candidates(doc, kind);
    const TFragment current = Current(doc);
    const TDocPos caret = doc.Caret;
    const THit* found = nullptr;
    bool foundAgain = false;
    // A range hit is current only if both ends match the selection; for a caret-only hit it is
    // enough that its start equals the selection's start or the caret.
    auto isCurrent = [&](const THit& h) {
        if (h.CaretOnly) return Same(h.Range.Start, current.Start) || Same(h.Range.Start, caret);
        return Same(h.Range.Start, current.Start) && Same(h.Range.End, current.End);
    };
    if (forward) {
        for (const THit& h : hits) {
            // A range hit starting right at the caret is taken, so a caret at 5 before a picture
            // selects 5 to 6, and the next step recognises that range and goes on. Caret-only hits
            // at or before the caret are passed over, or a caret at a selection's end would jump
            // back.
            if (Less(h.Range.Start, current.Start) || (h.CaretOnly && !Less(caret, h.Range.Start) && !isCurrent(h))) continue;
            if (isCurrent(h)) {
                foundAgain = true;
                continue;
            }
            found = &h;
            break;
        }
    } else {
        for (size_t i = hits.size(); i-- > 0;) {
            const THit& h = hits[i];
            // Going back, a hit must start before the selection does: with the caret at 4 inside a
            // field covering 2 to 9, that field is selected, whereas going forward passes it.
            if (!Less(h.Range.Start, current.End) && !isCurrent(h)) continue;
            if (isCurrent(h)) {
                foundAgain = true;
                continue;
            }
            if (!Less(h.Range.Start, current.Start)) continue;
            found = &h;
            break;
        }
    }
    if (found) {
        GoAndSelect(doc, *found, forward);
        return true;
    }
    // Only the current object: it is shown again if it is out of view.
    if (foundAgain) ScrollCaretIntoView(doc, 2);
    return false;
}

bool ExecuteBrowseCommand(TDoc* doc, int32_t id) {
    if (id >= cmBrowseKindFirst && id < cmBrowseKindFirst + BrowseKindCount) {
        const int32_t kind = id - cmBrowseKindFirst;
        // Choosing an unavailable kind leaves the setting alone, yet the command still counts as
        // handled.
        if (BrowseKindAvailable(kind)) {
            Options.Internal.NavObjType = uint8_t(kind);
            Shell().RequestUpdateUI();
        }
        return true;
    }
    switch (id) {
    case cmEditPreviousBrowseObject:
    case cmEditNextBrowseObject: {
        if (!doc) return true;
        TCommandManager& manager = GetCommandManager();
        // Raised just for this one step, which may run the Find command through BrowseFind, and
        // lowered again afterwards.
        manager.Flags |= cfBrowseRepeatsFind;
        BrowseObject(*doc, id == cmEditNextBrowseObject);
        manager.Flags &= ~uint32_t(cfBrowseRepeatsFind);
        return true;
    }
    case cmEditSelectPage:
        if (doc) SelectCurrentPage(*doc);
        return true;
    case cmEditSelectBrowseObject:
        ShowChooser();
        return true;
    default:
        return false;
    }
}
