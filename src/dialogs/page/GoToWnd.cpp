/*
 * Runs a single modeless window that turns a kind of item and a typed number or chosen bookmark
 * into a caret move. Refresh is the hub: it rebuilds the kind list, collects the item positions,
 * finds the one holding the caret and sets the buttons, and the click handlers then work from that
 * cached state. Numbers are 1-based on screen and 0-based in the code. The caret mark is tracked
 * separately from the active document, so it can be taken off the old document before switching. A
 * closing document has to be forgotten before it is freed, because the window keeps a plain
 * pointer to it even while hidden.
 */
#include "dialogs/page/GoToWnd.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "dialogs/sections/SectionDlgSupport.h"
#include "docwindow/DocForm.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "editing/fields/FieldTable.h"
#include "editing/structure/Bookmarks.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"

using namespace platform::ui;
using section_dlg::Place;

namespace {

// Null until ShowGoToWindow first runs and again after FreeGoToWindow, so the free functions below
// test it before use.
std::unique_ptr<TGoToForm> g_window;

// Does nothing when the document's form is not a TDocForm.
void PaintMarkOnWindow(TDoc& doc, bool shown) {
    if (auto* window = dynamic_cast<TDocForm*>(doc.Form)) window->ShowCaretMark(shown);
}
TCaretMarkPainter g_markPainter = PaintMarkOnWindow;

struct TKindRow {
    int32_t Kind;
    const char* Item;
    const char* Label;
};
// The rows must stay in the order of the TGoToKind values: Refresh takes the label by using the
// kind as an index here.
constexpr TKindRow kKinds[] = {
    {gkPage, "Page", "&Enter page number:"},
    {gkSection, "Section", "&Enter section number:"},
    {gkParagraph, "Paragraph", "&Enter paragraph number:"},
    {gkLine, "Line", "&Enter line number:"},
    {gkBookmark, "Bookmark", "&Choose bookmark:"},
    {gkFootnote, "Footnote", "&Enter footnote number"},
    {gkEndnote, "Endnote", "&Enter endnote number"},
};

TDocPos At(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

int32_t TextSize(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? p->Text.Size : 0;
}

// Every laid-out body line in page order.
template <typename F>
void ForEachLine(TDoc& doc, F f) {
    // Null pages, null lines and lines without a paragraph are skipped, so callers may use
    // line.Par unchecked.
    for (const auto& page : doc.Pages) {
        if (!page) continue;
        for (TLine* line : page->BodyLines)
            if (line && line->Par) f(*line);
    }
}

// A text size of 0 or 1 counts as no text; a paragraph that can't be found gives 0 and is left out
// as well.
bool Counted(const TDoc& doc, int32_t par) { return TextSize(doc, par) > 1; }

}  // namespace

// The index in the result is the number the user types minus one, so the order matters and no item
// may be dropped silently. Bookmarks and unknown kinds give an empty list.
std::vector<TDocPos> GoToItems(TDoc& doc, int32_t kind) {
    std::vector<TDocPos> items;
    switch (kind) {
    case gkPage:
        RepaginateAll(doc);
        for (const auto& page : doc.Pages) {
            TLine* first = page ? page->FirstBodyLine() : nullptr;
            // A page without lines still gets an entry, with Par -1; leaving it out would shift
            // the numbers of all the pages after it.
            items.push_back(first && first->Par ? At(first->Par->Index, first->Start) : At(-1, 0));
        }
        break;
    case gkSection:
        doc.UpdateSections();
        for (const TSection* s : doc.SortedSections) items.push_back(At(s->FirstPar, 0));
        break;
    case gkParagraph: {
        TFragment range{};
        TextAndNotesRange(doc, range);
        // Both ends are clamped to the existing paragraphs, so a range starting below 0 or ending
        // past the last paragraph is harmless.
        for (int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < doc.ParCount(); ++p)
            if (Counted(doc, p)) items.push_back(At(p, 0));
        break;
    }
    case gkLine:
        RepaginateAll(doc);
        ForEachLine(doc, [&](const TLine& line) { items.push_back(At(line.Par->Index, line.Start)); });
        break;
    case gkFootnote:
    case gkEndnote:
        for (const TField* f : ListNoteTexts(doc, kind == gkFootnote ? stFootnotes : stEndnotes))
            items.push_back(At(f->Range.Start.Par, 0));
        break;
    default: break;
    }
    return items;
}

// `items` must come from GoToItems for the same kind and an unchanged document. The page and note
// cases ask the document directly and don't read it.
int32_t GoToCurrentItem(TDoc& doc, int32_t kind, const std::vector<TDocPos>& items) {
    const TDocPos caret = doc.Caret;
    switch (kind) {
    case gkPage: return PageOfPosition(doc, caret);
    case gkSection: {
        const TSection* s = doc.SectionOf(caret.Par);
        for (size_t i = 0; s && i < items.size(); ++i)
            if (items[i].Par == s->FirstPar) return int32_t(i);
        return -1;
    }
    case gkParagraph: {
        // The counted paragraphs before the caret's.
        int32_t before = 0;
        // With items at paragraphs 2, 5 and 9, a caret in 5 gives index 1. A caret in 7, which
        // isn't counted, gives 2, the next counted one. A caret in 12 would give 3 and is held to
        // 2.
        for (const TDocPos& p : items)
            if (p.Par < caret.Par) ++before;
        return items.empty() ? -1 : std::min(before, int32_t(items.size()) - 1);
    }
    case gkLine:
        for (size_t i = 0; i < items.size(); ++i) {
            // The last line of a paragraph has no upper bound, so it also takes a caret at the
            // paragraph's end. With lines starting at 0, 40 and 80, offset 40 belongs to the
            // second line and any offset from 80 on to the third.
            const bool last = i + 1 == items.size() || items[i + 1].Par != items[i].Par;
            if (items[i].Par == caret.Par && caret.Offset >= items[i].Offset &&
                (last || caret.Offset < items[i + 1].Offset))
                return int32_t(i);
        }
        return -1;
    case gkFootnote:
    case gkEndnote: {
        int32_t current = -1;
        const auto notes = ListNoteTexts(doc, kind == gkFootnote ? stFootnotes : stEndnotes);
        for (size_t i = 0; i < notes.size(); ++i)
            if (DocPosInFragment(caret, notes[i]->Range)) current = int32_t(i);
        return current;
    }
    default: return -1;
    }
}

// With current 4 and count 10, empty gives 5, "+2" gives 6, "-2" gives 2 and "7" gives 6. Success
// doesn't promise a target that exists: empty on the last item gives `count`, and "+1" with no
// items gives -1, so the caller checks the range. `target` is left alone on failure.
bool GoToTargetIndex(const std::string& text, int32_t current, int32_t count, int32_t& target, std::string& message) {
    message.clear();
    std::string t = text;
    // For a text of spaces alone the search returns npos and the erase empties the string, which
    // then counts as empty input.
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    if (t.empty()) {
        target = current + 1;
        return true;
    }
    const char sign = t[0] == '-' || t[0] == '+' ? t[0] : 0;
    if (sign) t.erase(0, 1);
    int64_t v = 0;
    // At most nine digits, leading zeros included, keep the value below 1,000,000,000, so it fits
    // an int32_t. A sign on its own leaves nothing and is invalid.
    bool digits = !t.empty() && t.size() <= 9;
    for (size_t i = 0; digits && i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) digits = false;
        else v = v * 10 + (t[i] - '0');
    }
    if (!digits) {
        message = "The specified number is invalid.";
        return false;
    }
    // "+n" and "-n" stop at the last and the first item however far they
    // reach; a plain number must name an item.
    if (v < 1 || (!sign && v > count)) {
        message = "The number must be between 1 and " + std::to_string(count) + ".";
        return false;
    }
    // A step of count + 1 already reaches past either end, so capping there changes no result and
    // keeps the sums below small. With count 10 and current 9, "-999999999" becomes n = 11, and
    // the lower bound then makes the target 0.
    const int32_t n = int32_t(std::min<int64_t>(v, count + int64_t(1)));
    if (sign == '-') target = std::max(1, current - n + 1) - 1;
    else if (sign == '+') target = std::min(count, current + n + 1) - 1;
    else target = n - 1;
    return true;
}

int32_t GoToPageWithLines(const std::vector<TDocPos>& pages, int32_t from, int32_t step) {
    // A step of 0 would never leave a page without lines, so it is refused before the loop.
    if (step == 0) return -1;
    for (int32_t i = from; i >= 0 && i < int32_t(pages.size()); i += step)
        if (pages[size_t(i)].Par >= 0) return i;
    return -1;
}

TGoToForm::TGoToForm(Component* owner) : TFormEx(owner, fsStayOnTop) {
    Name = "GoToForm";
    SetText("Go To");
    SetHelpContext(6100);
    auto* listLabel = Place<Label>(this, this, 8, 8, 120, 16);
    listLabel->SetText("G&o to:");
    GoToLstBx = Place<ListBox>(this, this, 8, 26, 130, 116);
    listLabel->SetFocusControl(GoToLstBx);
    NumLabel = Place<Label>(this, this, 150, 8, 220, 16);
    NumUpDnEdt = Place<TValidationEdit>(this, this, 150, 26, 220, 21);
    NumUpDnEdt->NrOfDigitsAfterSeparator = 0;
    NumUpDnEdt->CheckRange = false;
    NumUpDnEdt->SetText(std::string());  // empty: the next item
    // Shares its place with the number box; Refresh shows one of the two according to the kind.
    NameCmbBx = new ComboBox(this, csDropDownList);
    NameCmbBx->SetParent(this);
    NameCmbBx->SetBounds(150, 26, 220, 21);
    SortLabel = Place<Label>(this, this, 150, 58, 220, 16);
    SortLabel->SetText("&Sort bookmarks by:");
    SortByNameRadBtn = Place<RadioButton>(this, this, 150, 78, 100, 20);
    SortByNameRadBtn->SetText("Na&me");
    SortByLocatRadBtn = Place<RadioButton>(this, this, 260, 78, 100, 20);
    SortByLocatRadBtn->SetText("&Location");
    PrevBtn = Place<Button>(this, this, 134, 152, 76, 23);
    PrevBtn->SetText("&Previous");
    GoToBtn = Place<Button>(this, this, 216, 152, 76, 23);
    GoToBtn->SetText("&Next");
    GoToBtn->SetDefault(true);
    CloseBtn = Place<Button>(this, this, 298, 152, 76, 23);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    SetClientSize(382, 184);
    ScaleToDpi();

    // Choosing another kind drops the typed number, since it referred to the old kind's items. The
    // updating_ test keeps Refresh's own changes to the controls from starting another Refresh.
    GoToLstBx->OnClick = [this](Component*) {
        if (updating_) return;
        NumUpDnEdt->SetText(std::string());
        Refresh();
    };
    NumUpDnEdt->OnChange = [this](Component*) {
        if (!updating_) Refresh();
    };
    SortByNameRadBtn->OnClick = [this](Component*) { SortClick(); };
    SortByLocatRadBtn->OnClick = [this](Component*) { SortClick(); };
    PrevBtn->OnClick = [this](Component*) { PrevClick(); };
    GoToBtn->OnClick = [this](Component*) { GoToClick(); };
    CloseBtn->OnClick = [this](Component*) { CloseClick(); };
    // The caret or the text may have changed while another window was active, so the state is read
    // again before the mark is shown.
    OnActivate = [this](Component*) {
        Refresh();
        ShowCaretMark();
    };
    OnDeactivate = [this](Component*) { HideCaretMark(); };
    OnHide = [this](Component*) { HideCaretMark(); };
}

// Falls back to gkSection when no row is selected. The kind comes from the row's stored value, not
// its index, because the rows shift by one when "Page" is not listed.
int32_t TGoToForm::Kind() const {
    const int i = GoToLstBx->ItemIndex();
    return i >= 0 && i < GoToLstBx->ItemCount() ? int32_t(GoToLstBx->ItemObject(i)) : gkSection;
}

// A kind that isn't listed selects the first row: asking for gkPage in a draft view ends up on
// "Section".
void TGoToForm::SelectKind(int32_t kind) {
    Refresh();  // the list follows the view first
    int found = 0;
    for (int i = 0; i < GoToLstBx->ItemCount(); ++i)
        if (GoToLstBx->ItemObject(i) == kind) found = i;
    GoToLstBx->SetItemIndex(found);
    Refresh();
}

void TGoToForm::RefreshFrom(TDoc* doc) {
    // The mark has to leave the old document's window before Doc is replaced.
    if (doc != Doc) HideCaretMark();
    Doc = doc;
    Refresh();
}

TCaretMarkPainter SetCaretMarkPainter(TCaretMarkPainter painter) {
    TCaretMarkPainter previous = std::move(g_markPainter);
    // An empty painter restores the default, so g_markPainter can be called without a test.
    g_markPainter = painter ? std::move(painter) : TCaretMarkPainter(PaintMarkOnWindow);
    return previous;
}

void TGoToForm::ShowCaretMark() {
    // At most one document carries the mark, so a mark on another document is removed first, even
    // when there is no active document now.
    if (marked_ && marked_ != Doc) HideCaretMark();
    if (!Doc) return;
    g_markPainter(*Doc, true);
    marked_ = Doc;
}

void TGoToForm::HideCaretMark() {
    if (marked_) g_markPainter(*marked_, false);
    marked_ = nullptr;
}

// Called with a document about to be freed. Its mark is dropped without calling the painter, and
// the refresh then runs with no document, which turns the move buttons off.
void TGoToForm::ForgetDocument(const TDoc* doc) {
    if (!doc) return;
    if (marked_ == doc) marked_ = nullptr;  // its window goes with it, mark and all
    if (Doc == doc) {
        Doc = nullptr;
        Refresh();
    }
}

void TGoToForm::CloseClick() {
    HideCaretMark();
    SetVisible(false);
}

// Reads everything anew from the document and the controls. For pages and lines this also
// repaginates, through GoToItems. updating_ is set throughout, so control events raised on the way
// are ignored.
void TGoToForm::Refresh() {
    updating_ = true;
    // "Page" only in Print Layout; the selection follows the kind.
    const int32_t kind = GoToLstBx->ItemCount() ? Kind() : (Doc && Doc->ViewMode == vmDraft ? gkSection : gkPage);
    // No document counts as having pages, so "Page" is listed then too.
    const bool pages = !Doc || Doc->ViewMode != vmDraft;
    // "Page" can only be the first row, so looking at that row tells whether the list matches the
    // view. The list is rebuilt only on a mismatch.
    const bool listed = GoToLstBx->ItemCount() > 0 && GoToLstBx->ItemObject(0) == gkPage;
    if (GoToLstBx->ItemCount() == 0 || pages != listed) {
        GoToLstBx->ClearItems();
        for (const TKindRow& row : kKinds)
            if (row.Kind != gkPage || pages) GoToLstBx->AddItem(row.Item, row.Kind);
    }
    // Stays 0 if the old kind has left the list: with "Page" selected, a switch to draft view
    // moves the selection to "Section". That is why the kind is read again below.
    int index = 0;
    for (int i = 0; i < GoToLstBx->ItemCount(); ++i)
        if (GoToLstBx->ItemObject(i) == kind) index = i;
    GoToLstBx->SetItemIndex(index);
    const int32_t k = Kind();
    NumLabel->SetText(kKinds[k].Label);

    items_.clear();
    Current = -1;
    Count = 0;
    if (Doc && k == gkBookmark) {
        std::vector<std::string> names;
        for (const TField* f : BookmarkNameList(*Doc)) names.push_back(f->Instruction);
        // The combo box is refilled only when the names or their order differ; otherwise each
        // refresh would throw the user's choice back to the first bookmark.
        if (names != names_) {
            names_ = names;
            NameCmbBx->SetItems(names_);
            NameCmbBx->SetItemIndex(names_.empty() ? -1 : 0);
        }
        Count = int32_t(names_.size());
        // For bookmarks this is the chosen row, not the place of the caret.
        Current = NameCmbBx->ItemIndex();
    } else if (Doc) {
        items_ = GoToItems(*Doc, k);
        Count = int32_t(items_.size());
        Current = GoToCurrentItem(*Doc, k, items_);
    }

    const bool bookmarks = k == gkBookmark;
    NumLabel->SetFocusControl(bookmarks ? static_cast<Control*>(NameCmbBx) : NumUpDnEdt);
    NameCmbBx->SetVisible(bookmarks);
    SortLabel->SetVisible(bookmarks);
    SortByNameRadBtn->SetVisible(bookmarks);
    SortByLocatRadBtn->SetVisible(bookmarks);
    NumUpDnEdt->SetVisible(!bookmarks);
    if (bookmarks) {
        PrevBtn->SetEnabled(false);
        GoToBtn->SetText("&Go");
        GoToBtn->SetEnabled(Count > 0);
    } else {
        NumUpDnEdt->Min = 1;
        NumUpDnEdt->Max = Count;
        const bool empty = NumUpDnEdt->GetText().empty();
        // Stepping works only with an empty box. Current 0 has no previous item, and -1 means the
        // caret is in none.
        PrevBtn->SetEnabled(Doc && empty && Current >= 1);
        if (empty) {
            GoToBtn->SetText("&Next");
            // With the caret in no item, Current is -1, so "Next" is on as soon as there is one
            // item and leads to the first.
            GoToBtn->SetEnabled(Doc && Current < Count - 1);
        } else {
            // With no notes of the kind, a typed number has nothing to reach, so the button goes
            // back to "Next" and is turned off.
            const bool notes = k == gkFootnote || k == gkEndnote;
            GoToBtn->SetText(notes && Count == 0 ? "&Next" : "&Go");
            GoToBtn->SetEnabled(Doc && !(notes && Count == 0));
        }
    }
    SortByLocatRadBtn->SetChecked(Options.Internal.BkmkSort == 1);
    SortByNameRadBtn->SetChecked(Options.Internal.BkmkSort != 1);
    // Cleared outright, not restored to its earlier value: a caller that holds updating_ itself
    // must set it again after a Refresh.
    updating_ = false;
}

// `pos` may refer into items_, which Refresh empties and refills, so it must not be read after
// that call. A negative Par, the entry of a page without lines, is ignored.
void TGoToForm::MoveTo(const TDocPos& pos) {
    if (!Doc || pos.Par < 0) return;
    HideCaretMark();
    // The flag covers only GoTo and must be popped on the way out; the scroll is then done once,
    // explicitly.
    Doc->PushFlag(dfNoCaretScroll);
    GoTo(*Doc, pos.Par, pos.Offset, 0, 0x7FFFFFFF);
    Doc->PopFlags(1);
    ScrollCaretIntoView(*Doc, 1);
    ShowCaretMark();
    Refresh();
    if (NumUpDnEdt->Visible()) NumUpDnEdt->SetFocus();
}

// The position is worked out from the Current and Count of the last Refresh, while a bookmark is
// looked up by its name.
void TGoToForm::GoToClick() {
    if (!Doc) return;
    const int32_t k = Kind();
    if (k == gkBookmark) {
        const int i = NameCmbBx->ItemIndex();
        if (i < 0) return;
        HideCaretMark();
        GoToBookmark(*Doc, NameCmbBx->Item(i), true, nullptr);
        ShowCaretMark();
        Refresh();
        NameCmbBx->SetFocus();
        return;
    }
    int32_t t = 0;
    std::string message;
    const std::string typed = NumUpDnEdt->GetText();
    if (!GoToTargetIndex(typed, Current, Count, t, message)) {
        ShowMessageBox(message, mkWarning, mbOK);
        return;
    }
    // Catches the targets GoToTargetIndex lets through, such as an empty box on the last item,
    // where t equals Count.
    if (t < 0 || t >= Count) return;
    // A page without lines cannot hold the caret: the next one that can.
    if (k == gkPage && (t = GoToPageWithLines(items_, t, 1)) < 0) return;
    updating_ = true;
    MoveTo(items_[size_t(t)]);
    // The Refresh inside MoveTo has cleared the flag, so it is set again; otherwise setting the
    // text could start a refresh through OnChange.
    updating_ = true;
    NumUpDnEdt->SetText(typed);  // the box keeps what was typed
    updating_ = false;
    Refresh();
}

// Steps back from the caret's item whatever the box holds. For pages, if Current is 4 and page
// index 3 has no lines, the search goes on to index 2, and nothing happens if no earlier page has
// any.
void TGoToForm::PrevClick() {
    if (!Doc || Kind() == gkBookmark || Current < 1 || Current > Count) return;
    int32_t t = Current - 1;
    if (Kind() == gkPage) t = GoToPageWithLines(items_, t, -1);
    if (t < 0) return;
    MoveTo(items_[size_t(t)]);
}

void TGoToForm::SortClick() {
    if (updating_) return;
    // 1 sorts by location and 0 by name. Refresh sets the radio buttons from this same option, so
    // it must be stored first.
    Options.Internal.BkmkSort = SortByLocatRadBtn->Checked() ? 1 : 0;
    // The cleared cache differs from any non-empty list, so the combo box is refilled and its
    // first name selected.
    names_.clear();  // read the list anew in the new order
    Refresh();
}

// A negative `kind` keeps the kind already selected. Placement happens only on creation, so
// showing the window again doesn't move it.
void ShowGoToWindow(TDoc* doc, int32_t kind) {
    if (!g_window) {
        g_window = std::make_unique<TGoToForm>(nullptr);
        PlaceFormAtBottom(*g_window, true);
    }
    g_window->RefreshFrom(doc);
    if (kind >= 0) g_window->SelectKind(kind);
    g_window->SetVisible(true);
    g_window->BringToFront();
    if (g_window->NumUpDnEdt->Visible()) {
        g_window->NumUpDnEdt->SetFocus();
        // Typing a number replaces the one shown.
        g_window->NumUpDnEdt->SelectAll();
    }
}

void HideGoToWindow() {
    if (!g_window) return;
    // Removes the mark directly; if OnHide fires afterwards, it finds marked_ null and does
    // nothing.
    g_window->HideCaretMark();
    g_window->SetVisible(false);
}

void RefreshGoToWindow(TDoc* active) {
    // A hidden window is left as it is, which spares the repagination a refresh can cost;
    // ShowGoToWindow refreshes it before it appears again.
    if (!g_window || !g_window->Visible()) return;
    if (!active) HideGoToWindow();
    else g_window->RefreshFrom(active);
}

void ForgetGoToDocument(const TDoc* doc) {
    // Visibility isn't tested here, since a hidden window still holds its document pointer.
    if (g_window) g_window->ForgetDocument(doc);
}

// Null before the first use. The window stays owned here, so the pointer is valid only until
// FreeGoToWindow.
TGoToForm* GoToWindow() { return g_window.get(); }

void FreeGoToWindow() { g_window.reset(); }
