/*
 * Runs the modeless window that finds and replaces text or formatting, and keeps its one instance.
 * Buttons and repeat commands lead to FindNext, ReplaceOne or FindAll, which compile the patterns
 * they need, let PrepareScope choose the range and call FindFrom until a pass ends. Each document
 * carries a search state (selection, remainder, whole text) that AskToContinue advances.
 * SearchFlags holds the options: OptionControlChange writes it from the controls and UpdateLayout
 * sets the controls from it, with LayoutDone keeping one from triggering the other. Replacements
 * run inside a TOperation, so they can be undone, or rolled back when one throws.
 */
#include "app/find/FindReplaceDlg.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FormatDescription.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

using namespace platform::ui;

namespace {

// While this is empty, SearchedDocument falls back to the active document.
std::function<TDoc*()> gDocumentSource;
// Runs a format bar button's command. While it is empty, a click only refreshes the layout and the
// hints.
std::function<void(int32_t)> gFormatCommandRunner;
// Created on first use by FindReplaceForm. The destructor clears it too, so it does not dangle
// when the form is deleted by another route than FreeFindReplaceForm.
TFindReplaceForm* gForm = nullptr;

const char* const kNotFound = "No (other) instance of the search item could be found.";
// A wildcard pattern that backtracked too long: nothing can be said about
// the rest of the text, so the user is told rather than told "not found".
const char* const kTooComplex = "The search pattern is too complex.";

// The format bars' commands: font, language, paragraph, style; the
// replacement bar's ids are one higher.
constexpr int32_t kFormatCommands[4] = {12001, 12441, 9001, 9301};

// Positions are given for 96 dpi. The constructor scales the whole form once after BuildControls,
// so a control made later, like a format bar, has not been through that ScaleToDpi call.
template <class T>
T* Make(Component* owner, Control* parent, int left, int top, int width, int height) {
    T* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// The find box is a single line in which a tab is written as a code: "a", tab, "b" becomes "a^tb".
std::u16string WithTabsAsCodes(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\t')
            out += u"^t";
        else
            out += c;
    }
    return out;
}

// A saved view of the document: the selection, the caret and the scroll position.
struct TSavedView {
    TCompoundFragment Selection;
    TDocPos Caret{};
    int32_t Scroll[2] = {0, 0};
    bool BySearch = false;
    // Take the snapshot before PrepareScope or PlaceCaret runs, since both may replace the
    // selection and the caret.
    void Save(const TDoc& doc) {
        Selection.Assign(*doc.Selection);
        Caret = doc.Caret;
        Scroll[0] = doc.ScrollOrigin[0];
        Scroll[1] = doc.ScrollOrigin[1];
        BySearch = SelectionBySearch(doc);
    }
    // The selection goes back first and the format display is worked out from it. Scrolling needs
    // a window, so it is left out for a document without a form. The "by search" mark is set last,
    // once the selection it describes is in place.
    void Restore(TDoc& doc) const {
        doc.PushFlag(dfSearchInSelection);
        doc.Selection->Assign(Selection);
        doc.Caret = Caret;
        UpdateSelectionFormat(doc);
        doc.PopFlag();
        if (doc.Form) doc.ScrollTo({Scroll[0], Scroll[1]});
        SetSelectionBySearch(doc, BySearch);
    }
};

TDocPos Pos(int32_t par, int32_t off) { return TDocPos{par, off, 0, 0}; }
// A paragraph that does not exist counts as length 0, which lets callers clamp offsets without
// testing for null first.
int32_t Len(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? p->Text.Size : 0;
}

// The last character of a range: its end mark's place for a whole story.
TDocPos LastCharOf(const TDoc& doc, const TFragment& range) {
    // The end of a range is exclusive, so this steps back by one. An end at paragraph 4, offset 12
    // gives offset 11; an end at paragraph 5, offset 0 gives the last character of paragraph 4,
    // provided the range starts before paragraph 5.
    TDocPos p = range.End;
    if (p.Offset > 0) {
        --p.Offset;
    } else if (p.Par > range.Start.Par) {
        --p.Par;
        p.Offset = std::max(Len(doc, p.Par) - 1, 0);
    }
    // Covers an end that lies beyond the paragraph's text, and gives offset 0 for an empty
    // paragraph.
    p.Offset = std::min(p.Offset, std::max(Len(doc, p.Par) - 1, 0));
    return p;
}

// Selects an empty range, which leaves just a caret, and then stores the position as given. It
// does not scroll; callers that want the place in view call ScrollToCaret afterwards.
void PlaceCaret(TDoc& doc, const TDocPos& pos) {
    doc.PushFlag(dfSearchInSelection);
    Select(doc, pos.Par, pos.Offset, sfNoUIRefresh, pos.Offset, pos.Par);
    doc.Caret = pos;
    doc.PopFlag();
}

void ScrollToCaret(TDoc& doc, bool dialogVisible) {
    if (!doc.Form) return;
    // The search set the caret by position alone: its line and its place in
    // the view come from the layout before the view can go there.
    EnsureLaidOut(doc, doc.Caret, false);
    ComputeCaretXY(doc);
    ScrollCaretIntoView(doc, dialogVisible ? 1 : 4);
    doc.Form->UpdateCaret();
}

// Looks at the first paragraph of the range only, so the caller must rule out longer ranges, as
// DetermineScope does. A word is counted where a non-delimiter follows a delimiter or the start:
// with the space as delimiter, "one two" gives 2. A range that starts inside a word counts that
// part as a word.
int32_t CountWords(const TDoc& doc, const TFragment& range) {
    const TPar* p = doc.Par(range.Start.Par);
    if (!p) return 0;
    int32_t words = 0;
    bool inWord = false;
    for (int32_t k = range.Start.Offset; k < std::min(range.End.Offset, p->Text.Size); ++k) {
        bool delimiter = p->IsWordDelimiter(p->Text.Data[k], k);
        if (!delimiter && !inWord) ++words;
        inWord = !delimiter;
    }
    return words;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------

TFindReplaceForm::TFindReplaceForm(Component* owner) : TFloatingNonModalForm(owner, fsStayOnTop) {
    Name = "FindReplaceForm";
    SetText("Find / Replace");
    SetBorderStyle(bsDialog);
    SetHelpContext(6000);
    // Over a maximised main window its bottom would sit on the screen's edge.
    PlaceAboveStatusBar = true;
    // The order matters: LoadSettings fills the combo boxes, so they must exist, and UpdateLayout
    // reads the Expanded and SearchFlags values that LoadSettings has just set. Scaling comes
    // before UpdateLayout because that sets its own positions through ScaleFrom96.
    BuildControls();
    SetClientSize(453, 229);
    ScaleToDpi();
    LoadSettings();
    UpdateLayout(true);
}

TFindReplaceForm::~TFindReplaceForm() {
    // Another instance may be the shared one, so the pointer is cleared only when it names this
    // object.
    if (gForm == this) gForm = nullptr;
}

void TFindReplaceForm::BuildControls() {
    PageControl = Make<platform::ui::PageControl>(this, this, 8, 8, 438, 212);
    PageControl->Name = "PageControl";
    FindPage = new TabSheet(this);
    FindPage->SetPageControl(PageControl);
    FindPage->SetText("Find");
    ReplacePage = new TabSheet(this);
    ReplacePage->SetPageControl(PageControl);
    ReplacePage->SetText("Replace");
    PageControl->OnChange = [this](Component*) {
        // With no active page the index is negative; it is then taken as the Find page. Page must
        // be set before UpdateLayout, which reads it to choose the controls to show.
        Page = uint8_t(std::max(PageControl->ActivePageIndex(), 0));
        UpdateLayout(false);
    };

    // The panel's parent is the form, not a tab sheet, so one set of controls serves both pages.
    // Switching pages only shows or hides the replace controls in UpdateLayout, and the search
    // text and options carry over.
    Panel = Make<platform::ui::Panel>(this, this, 10, 34, 432, 178);
    Panel->SetBevelOuter(bvNone);
    FindLbl = Make<Label>(this, Panel, 7, 4, 160, 13);
    FindLbl->SetText("&Find what:");
    FindCmbBx = Make<TComboBoxW>(this, Panel, 7, 19, 166, 21);
    FindCmbBx->Name = "FindCmbBx";
    FindLbl->SetFocusControl(FindCmbBx);
    AddSymbToFindSpdBtn = Make<SpeedButton>(this, Panel, 176, 19, 21, 21);
    AddSymbToFindSpdBtn->SetHint("Add special symbol");
    AddSymbToFindSpdBtn->SetText("^");
    FindFmtChkBx = Make<CheckBox>(this, Panel, 7, 46, 62, 17);
    FindFmtChkBx->SetText("For&mat");
    FindFmtPanel = Make<platform::ui::Panel>(this, Panel, 72, 44, 100, 28);
    FindFmtPanel->SetBevelOuter(bvNone);

    ReplaceLbl = Make<Label>(this, Panel, 7, 79, 160, 13);
    ReplaceLbl->SetText("&Replace with:");
    ReplaceCmbBx = Make<TComboBoxW>(this, Panel, 7, 96, 166, 21);
    ReplaceCmbBx->Name = "ReplaceCmbBx";
    ReplaceLbl->SetFocusControl(ReplaceCmbBx);
    AddSymbToRplcSpdBtn = Make<SpeedButton>(this, Panel, 176, 88, 21, 21);
    AddSymbToRplcSpdBtn->SetHint("Add special symbol");
    AddSymbToRplcSpdBtn->SetText("^");
    RplcFmtChkBx = Make<CheckBox>(this, Panel, 7, 123, 62, 17);
    RplcFmtChkBx->SetText("Forma&t");
    RplcFmtPanel = Make<platform::ui::Panel>(this, Panel, 72, 121, 100, 28);
    RplcFmtPanel->SetBevelOuter(bvNone);

    FindNextBtn = Make<Button>(this, Panel, 214, 19, 104, 21);
    FindNextBtn->SetText("Find &Next");
    FindNextBtn->SetDefault(true);
    FindAllBtn = Make<Button>(this, Panel, 322, 19, 104, 21);
    FindAllBtn->SetText("Find && &Select All");
    RplcBtn = Make<Button>(this, Panel, 214, 44, 104, 21);
    RplcBtn->SetText("Re&place");
    RplcAllBtn = Make<Button>(this, Panel, 322, 44, 104, 21);
    RplcAllBtn->SetText("Replace &All");
    MoreLessSpdBtn = Make<SpeedButton>(this, Panel, 214, 69, 104, 21);
    CloseBtn = Make<Button>(this, Panel, 322, 69, 104, 21);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);

    OptPanel = Make<platform::ui::Panel>(this, Panel, 214, 95, 213, 77);
    OptPanel->SetText("");
    OptPanel->SetBevelOuter(bvLowered);
    WholeWordsChkBx = Make<CheckBox>(this, OptPanel, 6, 4, 200, 17);
    WholeWordsChkBx->SetText("&Whole words");
    MatchChkBx = Make<CheckBox>(this, OptPanel, 6, 21, 200, 17);
    MatchChkBx->SetText("&Exact match");
    WildcardChkBx = Make<CheckBox>(this, OptPanel, 6, 38, 200, 17);
    WildcardChkBx->SetText("&Use wildcards");
    DirectionLbl = Make<Label>(this, OptPanel, 6, 57, 100, 13);
    DirectionLbl->SetText("Search &direction:");
    DirectionCmbBx = new ComboBox(this, csDropDownList);
    DirectionCmbBx->SetParent(OptPanel);
    DirectionCmbBx->SetBounds(110, 54, 96, 21);
    DirectionCmbBx->SetItems({"Backward", "Forward"});
    DirectionLbl->SetFocusControl(DirectionCmbBx);

    // The scope label and the radio buttons are children of the form and share the strip at the
    // top of the window, beside the tabs. UpdateScopeDisplay shows either the label's text or the
    // radio buttons.
    SearchScopeLbl = Make<Label>(this, this, 136, 6, 310, 18);
    SearchScopeLbl->SetAutoSize(false);
    SearchScopeLbl->SetAlignment(taRightJustify);
    FontDesc bold = SearchScopeLbl->Font();
    bold.Name = "Arial";
    bold.Bold = true;
    SearchScopeLbl->SetFont(bold);
    SearchScopeLbl2 = Make<Label>(this, this, 196, 8, 50, 16);
    SearchScopeLbl2->SetText("Search:");
    SearchScopeLbl2->SetFont(bold);
    SelRadBtn = Make<RadioButton>(this, this, 250, 6, 80, 17);
    SelRadBtn->SetText("se&lection");
    WholeDocRadBtn = Make<RadioButton>(this, this, 334, 6, 110, 17);
    WholeDocRadBtn->SetText("w&hole document");
    for (Control* c : {static_cast<Control*>(SearchScopeLbl2), static_cast<Control*>(SelRadBtn),
                       static_cast<Control*>(WholeDocRadBtn)})
        c->Hide();

    SymbolMenu = new PopupMenu(this);

    // Events.
    auto option = [this](Component* sender) { OptionControlChange(sender); };
    for (CheckBox* box : {FindFmtChkBx, RplcFmtChkBx, WholeWordsChkBx, MatchChkBx, WildcardChkBx}) box->OnClick = option;
    // Both events lead to the same handler. It derives the flag from the selected item instead of
    // toggling it, so being called twice for one choice does no harm.
    DirectionCmbBx->OnChange = option;
    DirectionCmbBx->OnSelect = option;
    FindNextBtn->OnClick = [this](Component*) { FindNext(); };
    FindAllBtn->OnClick = [this](Component*) { FindAll(false); };
    RplcBtn->OnClick = [this](Component*) { ReplaceOne(); };
    RplcAllBtn->OnClick = [this](Component*) { FindAll(true); };
    CloseBtn->OnClick = [this](Component*) { Close(); };
    MoreLessSpdBtn->OnClick = [this](Component*) {
        Expanded = Expanded ? 0 : 1;
        if (!Expanded) {
            // With LayoutDone false, OptionControlChange ignores the two boxes being unchecked.
            // Otherwise it would clear FindFormat and ReplaceFormat. The formats are therefore
            // kept when the window is collapsed, but they take no part in a search, because
            // SearchOptions goes by the check boxes.
            LayoutDone = false;
            FindFmtChkBx->SetChecked(false);
            RplcFmtChkBx->SetChecked(false);
            LayoutDone = true;
        }
        UpdateLayout(true);
    };
    auto symbols = [this](Component* sender) {
        bool find = sender == AddSymbToFindSpdBtn;
        // The menu is shared by both buttons and rebuilt on each click, since the two boxes accept
        // different symbols and each item inserts into its own box.
        BuildSymbolMenu(find);
        SpeedButton* b = find ? AddSymbToFindSpdBtn : AddSymbToRplcSpdBtn;
        platform::Point at = b->ClientToScreen({b->Width(), 0});
        SymbolMenu->Popup(at.x, at.y);
    };
    AddSymbToFindSpdBtn->OnClick = symbols;
    AddSymbToRplcSpdBtn->OnClick = symbols;
    FindCmbBx->OnChange = [this](Component*) { FindTextChanged(*FindCmbBx); };
    ReplaceCmbBx->OnChange = [this](Component*) { FindTextChanged(*ReplaceCmbBx); };

    OnClose = [](Component*, CloseAction& action) {
        // Closing only hides the window, so the texts and formats are still there when it opens
        // again. The remembered starting points are dropped for the open documents.
        action = caHide;
        for (TDoc* doc : Shell().Docs())
            if (doc) doc->ClearSearchOrigin();
        // A document supplied by the document source need not be in the shell's list, so it is
        // cleared separately.
        if (TDoc* doc = SearchedDocument()) doc->ClearSearchOrigin();
    };
    auto enableScope = [this](bool on) {
        for (Control* c : {static_cast<Control*>(SearchScopeLbl), static_cast<Control*>(SelRadBtn),
                           static_cast<Control*>(WholeDocRadBtn)})
            c->SetEnabled(on);
    };
    OnActivate = [this, enableScope](Component*) {
        enableScope(true);
        // The selection may have changed while the user worked in the document, so the scope on
        // offer is worked out again whenever the window becomes active.
        UpdateScopeDisplay();
    };
    OnDeactivate = [enableScope](Component*) { enableScope(false); };
}

// Text pasted into either box has its tabs written as "^t".
void TFindReplaceForm::FindTextChanged(TComboBoxW& box) {
    // If setting the text raises OnChange again, the second call finds no tab and returns, so this
    // cannot loop.
    std::u16string text = box.GetTextW();
    if (text.find(u'\t') == std::u16string::npos) return;
    box.SetTextW(WithTabsAsCodes(text));
}

// --- Settings ---------------------------------------------------------------------------

void TFindReplaceForm::LoadSettings() {
    const TFindWndState& s = OptionsHolder().Settings.FindWnd;
    SavedLeft = s.x;
    SavedTop = s.y;
    // Any stored size other than zero means expanded, which keeps Expanded at 0 or 1.
    Expanded = s.Size ? 1 : 0;
    SearchFlags = s.FindTextFlags;
    RefreshHistories();
}

// Stores the position, size and flags. The histories are not written here because AddToHistory
// already edits the lists in the settings directly.
void TFindReplaceForm::SaveSettings() {
    TFindWndState& s = OptionsHolder().Settings.FindWnd;
    platform::Point at = PositionToSave();
    s.x = at.x;
    s.y = at.y;
    s.Size = Expanded;
    s.FindTextFlags = SearchFlags;
}

void TFindReplaceForm::RefreshHistories() {
    const TFindWndState& s = OptionsHolder().Settings.FindWnd;
    for (auto [combo, list] : {std::pair{FindCmbBx, &s.FindHistory}, std::pair{ReplaceCmbBx, &s.ReplaceHistory}}) {
        // The text in the box is read before the list is replaced and set again afterwards, so
        // what the user has typed survives a refresh.
        std::u16string text = combo->GetTextW();
        TWideStringList items;
        for (const auto& t : *list) items.Add(t);
        SetComboItemsW(*combo, items);
        combo->SetTextW(text);
    }
}

// Moves the text to the top of the box's history. Unless "Exact match" is on, entries that differ
// only in case count as the same, so searching for "Foo" after "foo" leaves one entry, spelled
// "Foo". Empty text, as in a search for formatting alone, is not recorded.
void TFindReplaceForm::AddToHistory(TComboBoxW& combo, const std::u16string& text) {
    if (text.empty()) return;
    TFindWndState& s = OptionsHolder().Settings.FindWnd;
    auto& list = &combo == FindCmbBx ? s.FindHistory : s.ReplaceHistory;
    const bool exact = SearchFlags & sfExactMatch;
    auto same = [&](const std::u16string& t) { return exact ? t == text : platform::SameTextNoCase(t, text); };
    auto it = std::find_if(list.begin(), list.end(), same);
    if (it != list.end()) {
        list.erase(it);
    } else {
        // Trims to leave room for the new entry: with 5 items to keep, the list is cut to 4 and
        // grows back to 5 below. The lower bound of 1 means that at least one older entry stays.
        // An entry that was found and erased has already made its own room.
        size_t keep = size_t(std::max(Options.General.DocsToKeep - 1, 1));
        if (list.size() > keep) list.resize(keep);
    }
    list.insert(list.begin(), text);
    RefreshHistories();
    combo.SetTextW(text);
}

// Gathers the options afresh for each compile and search. The formats are passed along even when
// their boxes are unchecked; the two Use... members say whether they count.
TSearchOptions TFindReplaceForm::SearchOptions() const {
    TSearchOptions o = TSearchOptions::FromFlags(SearchFlags);
    o.FindFormat = FindFormat;
    o.UseFindFormat = FindFmtChkBx->Checked();
    o.ReplaceFormat = ReplaceFormat;
    o.UseReplaceFormat = RplcFmtChkBx->Checked();
    return o;
}

// --- Document ------------------------------------------------------------------------------

void TFindReplaceForm::SetDocumentSource(std::function<TDoc*()> source) { gDocumentSource = std::move(source); }
// May return nullptr; the search methods then stop without a message.
TDoc* TFindReplaceForm::SearchedDocument() { return gDocumentSource ? gDocumentSource() : GetActiveDoc(); }
void TFindReplaceForm::SetFormatCommandRunner(std::function<void(int32_t)> runner) {
    gFormatCommandRunner = std::move(runner);
}

void TFindReplaceForm::TextRange(TDoc& doc, TFragment& range) { TextAndNotesRange(doc, range); }

bool TFindReplaceForm::QuestionsSuppressed() const { return MessagesSuppressed(); }

// --- Layout --------------------------------------------------------------------------------

void TFindReplaceForm::UpdateLayout(bool resize) {
    // Brings the controls in line with Page, Expanded and SearchFlags. LayoutDone stays false
    // throughout, because the SetChecked calls below could otherwise reach OptionControlChange and
    // write half-updated states back into SearchFlags.
    LayoutDone = false;
    const bool more = Expanded != 0, replace = Page == 1;
    PageControl->SetActivePageIndex(Page);
    FindFmtChkBx->SetVisible(more);
    RplcFmtChkBx->SetVisible(more && replace);
    FindFmtPanel->SetVisible(more && FindFmtChkBx->Checked());
    RplcFmtPanel->SetVisible(more && replace && RplcFmtChkBx->Checked());
    ReplaceLbl->SetVisible(replace);
    ReplaceCmbBx->SetVisible(replace);
    AddSymbToRplcSpdBtn->SetVisible(replace);
    // When collapsed, the replace row moves up by 27 units (79 to 52, 96 to 69) into the space of
    // the hidden format row.
    ReplaceLbl->SetTop(ScaleFrom96(more ? 79 : 52));
    ReplaceCmbBx->SetTop(ScaleFrom96(more ? 96 : 69));
    AddSymbToRplcSpdBtn->SetTop(ScaleFrom96(more ? 96 : 69));
    RplcFmtChkBx->SetTop(ScaleFrom96(123));
    OptPanel->SetVisible(more);
    const bool wildcards = SearchFlags & sfWildcards;
    // Whole words is shown unchecked and disabled while wildcards are on, but its bit in
    // SearchFlags stays set. The user's earlier choice comes back when wildcards are switched off.
    WholeWordsChkBx->SetChecked((SearchFlags & sfWholeWords) && !wildcards);
    WholeWordsChkBx->SetEnabled(!wildcards);
    MatchChkBx->SetChecked(SearchFlags & sfExactMatch);
    WildcardChkBx->SetChecked(wildcards);
    DirectionCmbBx->SetItemIndex((SearchFlags & sfBackward) ? 0 : 1);
    // The caption names the state the button switches to; the triangles
    // point the way the window will grow or shrink.
    MoreLessSpdBtn->SetText(more ? "\xe2\x96\xb2 Less" : "\xe2\x96\xbc More");
    RplcBtn->SetVisible(replace);
    RplcAllBtn->SetVisible(replace);
    if (resize) {
        // Must be read before the height changes; it tells below whether the window was standing
        // at the main window's bottom edge.
        const int oldBottom = Top() + Height();
        Panel->SetHeight(ScaleFrom96(more ? 167 : 97));
        PageControl->SetHeight(ScaleFrom96(more ? 200 : 130));
        const int height = ScaleFrom96(more ? 242 : 172);
        const int grow = height - Height();
        SetHeight(height);
        if (Form* main = MainForm(); main && Visible()) {
            const int mainBottom = main->Top() + main->Height();
            // Keeps the grown window above the main window's bottom. At 96 dpi, with that bottom
            // at 800 and this window at top 600, growing from 172 to 242 would end at 842, so the
            // top becomes 558.
            if (grow > 0 && Top() + Height() > mainBottom) SetTop(std::max(mainBottom - Height(), 0));
            // The reverse step: 70 is the difference between the two heights (242 - 172), so a
            // window standing at the bottom edge moves from top 558 to 628 and still ends at 800.
            if (grow < 0 && oldBottom >= mainBottom) SetTop(Top() + ScaleFrom96(70));
        }
    }
    UpdateFormatHints();
    LayoutDone = true;
}

void TFindReplaceForm::OptionControlChange(Component* sender) {
    // Changes made by the program itself, in UpdateLayout or while collapsing, are not choices of
    // the user and must not alter the options.
    if (!LayoutDone) return;
    if (sender == FindFmtChkBx || sender == RplcFmtChkBx) {
        const bool find = sender == FindFmtChkBx;
        CheckBox* box = find ? FindFmtChkBx : RplcFmtChkBx;
        // Unchecking the box discards its format, so checking it again starts with an empty one.
        if (!box->Checked()) (find ? FindFormat : ReplaceFormat).Clear();
        // The bar is made the first time its box changes and then kept. UpdateLayout follows
        // because it shows the bar's panel and fills in the hints. The return is early because
        // formats are not part of SearchFlags.
        if (!FormatBars[find ? 0 : 1]) CreateFormatBar(find ? 0 : 1);
        UpdateLayout(false);
        return;
    }
    // Changes the bit only when its own box sent the event. This matters for whole words: with
    // wildcards on, its box is unchecked although its bit may be set, and reading every box here
    // would lose that bit.
    auto flag = [&](CheckBox* box, uint8_t bit) {
        if (sender != box) return;
        SearchFlags = uint8_t(box->Checked() ? SearchFlags | bit : SearchFlags & ~bit);
    };
    flag(WholeWordsChkBx, sfWholeWords);
    flag(MatchChkBx, sfExactMatch);
    flag(WildcardChkBx, sfWildcards);
    // Whole words has to be enabled or disabled to match.
    if (sender == WildcardChkBx) UpdateLayout(false);
    if (sender == DirectionCmbBx) {
        bool backward = DirectionCmbBx->ItemIndex() == 0;
        SearchFlags = uint8_t(backward ? SearchFlags | sfBackward : SearchFlags & ~sfBackward);
    }
    // Written at once, so the settings hold the current options even before SaveSettings runs.
    OptionsHolder().Settings.FindWnd.FindTextFlags = SearchFlags;
}

// Index 0 is the find bar and 1 the replacement bar. The same numbering is used for FormatBars and
// for the offset added to the command ids.
void TFindReplaceForm::CreateFormatBar(int index) {
    if (FormatBars[index]) return;
    platform::ui::Panel* host = index == 0 ? FindFmtPanel : RplcFmtPanel;
    auto* bar = Make<platform::ui::Panel>(this, host, 0, 0, 4 * 23 + 4, 24);
    bar->SetBevelOuter(bvNone);
    static const char* const kCaptions[4] = {"F", "L", "P", "S"};
    for (int i = 0; i < 4; ++i) {
        auto* b = Make<SpeedButton>(this, bar, i * 23, 1, 23, 22);
        b->SetFlat(true);
        b->SetText(kCaptions[i]);
        // The third button, for example, runs 9001 on the find bar and 9002 on the replacement
        // bar.
        b->Tag = kFormatCommands[i] + index;
        b->OnClick = [this, b](Component*) {
            if (gFormatCommandRunner) gFormatCommandRunner(int32_t(b->Tag));
            // The command may have changed the format, so the hints are written again.
            UpdateLayout(false);
        };
    }
    FormatBars[index] = bar;
}

void TFindReplaceForm::UpdateFormatHints() {
    if (!Expanded) return;
    for (int index = 0; index < 2; ++index) {
        if (!FormatBars[index] || (index == 1 && Page != 1)) continue;
        const TSearchFormat& f = index == 0 ? FindFormat : ReplaceFormat;
        const bool find = index == 0;
        TCharFormat font = f.CharFormat;
        // The language has a button and a hint of its own, so it is taken out of the font
        // description.
        font[caLanguage] = NotSet;
        TParFormat par = f.ParFormat;
        // These values are left out of the paragraph hint. The style is described by the fourth
        // hint, from StyleName.
        for (int w : {paStyle, paTabTable, paList, paListLevel, paInTable}) par[w] = NotSet;
        bool anyFont = false, anyPar = false;
        for (int32_t v : font.Values) anyFont |= v != NotSet;
        for (int32_t v : par.Values) anyPar |= v != NotSet;
        TFormatDescriptionContext context;
        std::string hints[4];
        if (anyFont) {
            std::string d = DescribeFormat(font, UnsetParFormat(), ", ", false, context);
            hints[0] = (find ? "Search for " : "Format found text with ") + d;
        } else {
            hints[0] = find ? "No font format specified to search for" : "No font format specified to format found text with";
        }
        if (f.CharFormat[caLanguage] != NotSet) {
            std::string name = platform::LocaleLanguageDisplayName(uint16_t(f.CharFormat[caLanguage]));
            hints[1] = find ? "Search for text marked with the \"" + name + "\" language"
                            : "Mark found text with the \"" + name + "\" language";
        } else {
            hints[1] = find ? "No language specified to search for" : "No language specified to mark found text with";
        }
        if (anyPar) {
            std::string d = DescribeFormat(UnsetCharFormat(), par, ", ", false, context);
            hints[2] = (find ? "Search for " : "Format found text with ") + d;
        } else {
            hints[2] = find ? "No paragraph format specified to search for"
                            : "No paragraph format specified to format found text with";
        }
        if (!f.StyleName.empty()) {
            hints[3] = find ? "Search for \"" + f.StyleName + "\" style" : "Apply \"" + f.StyleName + "\" style to found text";
        } else {
            hints[3] = find ? "No style specified to search for" : "No style specified to apply to found text";
        }
        // Relies on the order in which CreateFormatBar made the buttons: font, language,
        // paragraph, style. Reordering them there means reordering the hints here.
        for (int i = 0; i < FormatBars[index]->ControlCount() && i < 4; ++i) FormatBars[index]->Controls(i)->SetHint(hints[i]);
    }
}

void TFindReplaceForm::BuildSymbolMenu(bool forFind) {
    SymbolMenu->Items()->Clear();
    TComboBoxW* box = forFind ? FindCmbBx : ReplaceCmbBx;
    for (const TSpecialSymbol& s : SpecialSymbolTable) {
        // ValidIn tells where a symbol may be used: 1 for the find box, 2 for the replacement box,
        // 3 for both.
        bool valid = s.ValidIn == 3 || (forFind ? s.ValidIn == 1 : s.ValidIn == 2);
        if (!valid) continue;
        auto* item = new MenuItem(SymbolMenu);
        item->SetCaption(s.Caption);
        // The letter is copied so that the menu handler holds a value of its own instead of a
        // reference to the loop variable.
        char16_t letter = s.Letter;
        item->OnClick = [this, box, letter](Component*) { InsertSymbol(*box, letter); };
        SymbolMenu->Items()->Add(item);
    }
}

void TFindReplaceForm::InsertSymbol(TComboBoxW& box, char16_t letter) {
    std::u16string text = box.GetTextW();
    // The insertion point is clamped into the text, so a negative or too large value from the box
    // is harmless. With "ab" and the caret at 1, the letter "t" gives "a^tb" and the caret moves
    // to 3, behind the code.
    const size_t at = std::min(size_t(std::max(box.SelStart(), 0)), text.size());
    text.insert(at, std::u16string{u'^', letter});
    box.SetTextW(text);
    box.SetSelStart(int(at + 2));
    box.SetFocus();
}

// --- Entry points -------------------------------------------------------------------------

void TFindReplaceForm::ShowPage(uint8_t page) {
    // An unknown page number opens the Find page.
    Page = page > 1 ? 0 : page;
    TDoc* doc = SearchedDocument();
    if (doc && Options.Edit.FindWordAtCursor) {
        doc->PushFlag(dfTextForSearch);
        std::u16string text;
        bool take = false;
        // Picks up text to search for from the document: a selection within one paragraph, if it
        // has at most 64 characters, or with no selection the word at the caret. With a longer or
        // multi-paragraph selection the box keeps its text, as such a selection is more likely a
        // range to search in.
        if (HasSingleSelection(*doc) && doc->Selection->Items(0).Start.Par == doc->Selection->Items(0).End.Par) {
            text = GetRangeWideText(*doc, doc->Selection->Items(0), true);
            take = text.size() <= 64;
        } else if (!HasSelection(*doc)) {
            TDocSpan word = WordAt(*doc, doc->Caret);
            if (word.Length > 0) {
                text = GetSpanWideText(*doc, word, true);
                take = true;
            }
        }
        doc->PopFlag();
        if (take && !text.empty()) FindCmbBx->SetTextW(text);
    }
    // The window's height is set only while ShowCount is zero. Later calls leave its size and
    // place as the user has them.
    UpdateLayout(ShowCount == 0);
    PageControl->SetActivePageIndex(Page);
    ShowFloating();
    FindCmbBx->SetFocus();
    // Typing replaces what the box shows, as in any search box.
    FindCmbBx->SelectAll();
}

// Kinds 0, 1 and 3 repeat find, replace and replace all, and open the window instead if that kind
// of action has not been run yet. Kind 2 repeats whichever action came last, with Find Next as the
// default; an empty find box is then dealt with by CompileFind.
void TFindReplaceForm::RepeatFind(uint8_t kind) {
    switch (kind) {
    case 0:
        if (HasFound) FindNext();
        else ShowPage(0);
        break;
    case 1:
        if (HasReplaced) ReplaceOne();
        else ShowPage(1);
        break;
    case 3:
        if (HasReplaced) FindAll(true);
        else ShowPage(1);
        break;
    case 2:
        switch (LastAction) {
        case faReplace: ReplaceOne(); break;
        case faReplaceAll: FindAll(true); break;
        default: FindNext(); break;
        }
        break;
    default: break;
    }
}

// Has to succeed before a search, since it prepares the pattern for FindFrom. On failure it brings
// up the window with the find box focused; silent leaves out only the message. Empty text is
// accepted when a format is checked and not empty, which searches by formatting alone.
bool TFindReplaceForm::CompileFind(bool silent) {
    const std::u16string text = FindCmbBx->GetTextW();
    const bool formatInUse = FindFmtChkBx->Checked() && !FindFormat.IsEmpty();
    auto showAndFocus = [this](Control* box) {
        UpdateLayout(false);
        ShowFloating();
        box->SetFocus();
    };
    if (text.empty() && !formatInUse) {
        showAndFocus(FindCmbBx);
        if (!silent) {
            if (!Expanded)
                ShowInfo("Please specify text to find.");
            else if (!FindFmtChkBx->Checked())
                ShowInfo("Please either specify text to find, or check \"Format\" below the \"Find\" box and specify a "
                         "format pattern to search for.");
            else
                ShowInfo("Please either specify text to find, or use the buttons below the \"Find\" box to specify a "
                         "format pattern to search for.");
        }
        return false;
    }
    if (!CompileFindPattern(text, SearchOptions())) {
        showAndFocus(FindCmbBx);
        if (!silent) {
            std::string message = "The \"Find what\" pattern is invalid.";
            if (!PatternError.empty()) message += "\r\r" + PatternError;
            ShowInfo(message);
        }
        return false;
    }
    return true;
}

// Has no test for empty text, unlike CompileFind. An empty box goes to the pattern compiler like
// any other text, and ReplaceOne and FindAll treat it as a change of formatting only when a
// replacement format is in use.
bool TFindReplaceForm::CompileReplace() {
    if (!CompileReplacePattern(ReplaceCmbBx->GetTextW(), SearchOptions())) {
        UpdateLayout(false);
        ShowFloating();
        ReplaceCmbBx->SetFocus();
        std::string message = "The \"Replace with\" pattern is invalid.";
        if (!PatternError.empty()) message += "\r\r" + PatternError;
        ShowInfo(message);
        return false;
    }
    return true;
}

// --- Scope -----------------------------------------------------------------------------------

uint8_t TFindReplaceForm::DetermineScope(TDoc& doc) {
    // Guesses what the user means to search. A search already under way in a selection or
    // remainder keeps its state. Otherwise no selection, a selection left by a search, or one that
    // covers the whole text means the whole document.
    uint8_t state = SearchStateOf(doc);
    if (state != ssWholeText) return state;
    if (!HasSelection(doc) || SelectionBySearch(doc)) return ssWholeText;
    TFragment text{};
    TextRange(doc, text);
    const TCompoundFragment& sel = *doc.Selection;
    if (sel.Count() == 1 && SameFragment(sel.Items(0), text)) return ssWholeText;
    // Several selected pieces, or one that runs over more than one paragraph, are taken as a range
    // to search in.
    if (sel.Count() >= 2) return ssSelection;
    const TFragment& r = sel.Items(0);
    if (r.Start.Par != r.End.Par) return ssSelection;
    // A short selection is more likely the thing looked for than the place to look: up to 127
    // characters with at most 5 words means the whole document. Both limits must hold, so six
    // short words already count as a range.
    if (r.End.Offset - r.Start.Offset < 128 && CountWords(doc, r) < 6) return ssWholeText;
    // A longer selection equal to the find text was probably its source, so it does not limit the
    // search either.
    return GetRangeWideText(doc, r, true) == FindCmbBx->GetTextW() ? ssWholeText : ssSelection;
}

// A selection the user made (not a search) that could be searched: the
// window then offers the choice between it and the whole document.
bool TFindReplaceForm::ScopeChoiceApplies(TDoc& doc) {
    if (!HasSelection(doc) || SelectionBySearch(doc)) return false;
    const TCompoundFragment& sel = *doc.Selection;
    for (int32_t i = 0; i < sel.Count(); ++i) {
        const TFragment& r = sel.Items(i);
        // A piece that spans paragraphs is large enough to be a scope and needs no further test.
        if (r.Start.Par != r.End.Par) continue;
        int32_t length = r.End.Offset - r.Start.Offset;
        // One piece that is too small rules out the choice for the whole selection.
        if (length <= 1) return false;
        if (length < 128) {
            // Part of a single word, smaller than the word, is no scope.
            TDocSpan word = WordAt(doc, r.Start);
            // For a word of 6 characters at offset 10, selecting 12 to 14 offers no choice, while
            // selecting 10 to 16 does, because the length is then not less than the word's.
            if (word.Pos.Par == r.Start.Par && word.Pos.Offset <= r.Start.Offset &&
                r.End.Offset <= word.Pos.Offset + word.Length && length < word.Length)
                return false;
        }
    }
    return true;
}

void TFindReplaceForm::UpdateScopeDisplay() {
    TDoc* doc = SearchedDocument();
    const bool choice = doc && ScopeChoiceApplies(*doc);
    SearchScopeLbl2->SetVisible(choice);
    SelRadBtn->SetVisible(choice);
    WholeDocRadBtn->SetVisible(choice);
    if (choice) {
        // The label and the radio buttons share the same strip, so the text is cleared while the
        // buttons show. The button preselected is the scope DetermineScope would pick.
        SearchScopeLbl->SetText("");
        bool selection = DetermineScope(*doc) == ssSelection;
        SelRadBtn->SetChecked(selection);
        WholeDocRadBtn->SetChecked(!selection);
        return;
    }
    // With no document, or when the whole text is searched, the label stays empty.
    uint8_t state = doc ? SearchStateOf(*doc) : 0;
    SearchScopeLbl->SetText(state == ssSelection   ? "Searching selection"
                            : state == ssRemainder ? "Searching document remainder"
                                                   : "");
}

void TFindReplaceForm::PrepareScope(TDoc& doc) {
    const uint8_t before = SearchStateOf(doc);
    // The user's choice counts while it is on show and still applies (the
    // selection may have changed since the window last looked).
    const bool choice = SelRadBtn->Visible() && ScopeChoiceApplies(doc);
    // The visible radio buttons take precedence over the guess made by DetermineScope.
    uint8_t state = choice ? uint8_t(WholeDocRadBtn->Checked() ? ssWholeText : ssSelection) : DetermineScope(doc);
    // Keeps a search that has moved on to the remainder in that state. Without this line the
    // checked "selection" button would set it back to the selection on each Find Next.
    if (before != ssWholeText && choice && !WholeDocRadBtn->Checked()) state = before;
    TDocSearchState& s = DocSearchStateOf(doc);
    const bool backward = SearchFlags & sfBackward;
    if (state == ssSelection && before != ssSelection) {
        // The selection is copied because the matches found will replace it in the document. This
        // happens only on entering the state; on later calls SearchRange must keep the original
        // area. The caret goes to the edge from which the search direction starts.
        s.SearchRange.Assign(*doc.Selection);
        s.SearchRange.Normalize();
        TFragment bounds{};
        s.SearchRange.Bounds(bounds);
        SetSearchState(doc, ssSelection);
        PlaceCaret(doc, backward ? bounds.End : bounds.Start);
    } else if (state == ssWholeText) {
        TFragment text{};
        TextRange(doc, text);
        s.SearchRange.SetSingle(text.Start.Par, text.Start.Offset, text.End.Par, text.End.Offset);
        // FindNext goes on from the end of a selection, so with everything selected a forward
        // search would have nothing left. A caret at the start of the text avoids that.
        if (doc.Selection->Count() == 1 && SameFragment(doc.Selection->Items(0), text))
            PlaceCaret(doc, Pos(text.Start.Par, 0));
        SetSearchState(doc, ssWholeText);
    } else {
        // The search continues in its selection or remainder, so SearchRange and the caret are
        // left alone.
        SetSearchState(doc, state);
    }
    UpdateScopeDisplay();
}

// Called when a pass has run out of matches. On yes, it moves the search state on, places the
// caret for the next pass and returns true: selection goes to remainder, remainder to whole text,
// and whole text starts over. On no, the view is as it was before the call.
bool TFindReplaceForm::AskToContinue(TDoc& doc) {
    // WrapCount rises only when the whole text is started over, so one command can do that at most
    // 16 times. This bounds a Replace All whose replacements keep producing new matches.
    if (WrapCount > 15 || QuestionsSuppressed()) return false;
    TSavedView saved;
    saved.Save(doc);
    const bool backward = SearchFlags & sfBackward;
    const uint8_t state = SearchStateOf(doc);
    TDocSearchState& s = DocSearchStateOf(doc);
    TFragment text{};
    TextRange(doc, text);
    TFragment searched{};
    s.SearchRange.Bounds(searched);
    // The caret stands at the end that was reached while the question is on screen; saved puts it
    // back if the answer is no.
    PlaceCaret(doc, backward ? searched.Start : searched.End);
    const bool headerFooter = doc.EditedHeaderFooter != nullptr;
    // A text of one or two paragraphs whose first holds no more than one character is not worth a
    // question; the answer then stays at no.
    bool ask = text.End.Par - text.Start.Par + 1 > 2 || Len(doc, text.Start.Par) > 1;
    uint16_t answer = mrNo;
    if (ask) {
        if (state == ssSelection) {
            answer = ShowOptionalMessage(
                headerFooter ? "Velmoria has finished searching the selection.\rWould you like to search the remainder "
                               "of the Header/Footer?"
                             : "Velmoria has finished searching the selection.\rWould you like to search the remainder "
                               "of this document?",
                mkConfirmation, OptMsgSearchRemainder);
        } else {
            answer = ShowOptionalMessage(
                headerFooter ? "Velmoria has reached one end of the Header/Footer.\rWould you like to relaunch "
                               "searching from the other end of the Header/Footer?"
                             : "Velmoria has reached one end of the document.\rWould you like to relaunch searching "
                               "from the other end of this document?",
                mkConfirmation, OptMsgRelaunchSearch);
        }
    }
    if (answer != mrYes) {
        saved.Restore(doc);
        UpdateScopeDisplay();
        return false;
    }
    if (state == ssSelection) {
        PlaceCaret(doc, backward ? LastCharOf(doc, text) : text.Start);
        // The remainder is what the text has outside the searched area. With text in paragraphs 0
        // to 9 and a search in 3 and 4, the gaps are 0 to 2 and 5 to 9. The state changes only
        // after the new range is in place.
        TCompoundFragment gaps;
        gaps.Assign(s.SearchRange);
        ComplementFragments(doc, gaps, text);
        s.SearchRange.Assign(gaps);
        SetSearchState(doc, ssRemainder);
    } else if (state == ssRemainder) {
        PlaceCaret(doc, backward ? LastCharOf(doc, text) : text.Start);
        // Selection and remainder are both done, so the next pass covers the whole text, without
        // gaps.
        s.SearchRange.SetSingle(text.Start.Par, text.Start.Offset, text.End.Par, text.End.Offset);
        SetSearchState(doc, ssWholeText);
    } else {
        PlaceCaret(doc, backward ? LastCharOf(doc, text) : text.Start);
        ++WrapCount;
    }
    return true;
}

// Takes the caret back to where the command began. Replacements may have changed the text since,
// so the old position is first brought inside the text being searched.
void TFindReplaceForm::ReturnToOrigin(TDoc& doc) {
    if (!doc.HasSearchOrigin()) return;
    TFragment text{};
    TextRange(doc, text);
    TDocPos p = doc.SearchOrigin->Items(0).Start;
    if (CompareDocPos(p, text.Start) < 0) p = text.Start;
    if (CompareDocPos(text.End, p) < 0) p = LastCharOf(doc, text);
    // If the origin was at offset 40 and its paragraph now has 25 characters, the caret goes to
    // offset 24.
    p.Offset = std::clamp(p.Offset, 0, std::max(Len(doc, p.Par) - 1, 0));
    PlaceCaret(doc, p);
    ScrollToCaret(doc, Visible());
}

// --- Find Next ---------------------------------------------------------------------------------

void TFindReplaceForm::FinishFound(TDoc& doc, const TFindResult& r) {
    // Selects the match and leaves the caret at its end. The "by search" mark is set after
    // selecting; DetermineScope relies on it so that the next Find Next does not take this match
    // for a range chosen by the user.
    doc.PushFlag(dfSearchInSelection);
    Select(doc, r.StartPar, r.StartOffset, sfNoUIRefresh, r.EndOffset, r.EndPar);
    doc.Caret = Pos(r.EndPar, r.EndOffset);
    SetSelectionBySearch(doc, true);
    doc.PopFlag();
    ScrollToCaret(doc, Visible());
    PlayEvent(TextFoundEvent);
}

bool TFindReplaceForm::FindNext() {
    if (!CompileFind(false)) return false;
    TDoc* docp = SearchedDocument();
    if (!docp) return false;
    TDoc& doc = *docp;
    doc.SetSearchOrigin();
    TSavedView saved;
    // Saved before PrepareScope, which may collapse the user's selection to a caret.
    saved.Save(doc);
    WrapCount = 0;
    AddToHistory(*FindCmbBx, FindCmbBx->GetTextW());
    PrepareScope(doc);
    const TSearchOptions options = SearchOptions();
    const bool backward = options.Backward;
    const TCompoundFragment& sel = *doc.Selection;
    // A forward search goes on behind the current selection, so the match already selected is not
    // found again. This is read after PrepareScope because that may have changed the selection.
    TDocPos start = sel.IsCaret() ? doc.Caret : sel.Items(sel.Count() - 1).End;
    TDocPos limit = sel.IsCaret() ? doc.Caret : sel.Items(0).Start;
    if (backward) {
        start = sel.IsCaret() ? doc.Caret : sel.Items(0).Start;
        // Going backward, the first character to try is the one before the caret or selection.
        --start.Offset;
    }
    TFragment range{};
    DocSearchStateOf(doc).SearchRange.Bounds(range);
    // A pass that starts at the edge of the range sees all of it. If it fails on the whole text,
    // starting over would find nothing new, so the user is not asked.
    bool fullPass = backward ? CompareDocPos(start, LastCharOf(doc, range)) == 0 : CompareDocPos(start, range.Start) == 0;
    TFindResult r;
    bool found = false;
    for (;;) {
        // Each pass hands FindFrom a copy, so start keeps its value.
        TDocPos pos = start;
        FindFrom(doc, options, pos, limit, r);
        if (r.Found) {
            FinishFound(doc, r);
            found = true;
            break;
        }
        if (r.TooComplex) {
            // Only a selection the user made is brought back, and only if it was changed. An
            // earlier match or a plain caret is not restored.
            if (!saved.BySearch && !saved.Selection.IsCaret() && !saved.Selection.Equals(*doc.Selection))
                saved.Restore(doc);
            ShowInfo(kTooComplex);
            break;
        }
        // Asks when part of the text is still unsearched: the pass began in the middle, or it
        // covered only a selection or its remainder.
        if ((!fullPass || SearchStateOf(doc) != ssWholeText) && AskToContinue(doc)) {
            TFragment text{};
            TextRange(doc, text);
            if (backward) {
                start = LastCharOf(doc, text);
                limit = text.End;
            } else {
                start = Pos(text.Start.Par, 0);
            }
            // The next pass starts from the end of the text. Once the state is whole text, a
            // further failure ends the loop instead of asking again.
            fullPass = true;
            continue;
        }
        const bool differs = !saved.Selection.Equals(*doc.Selection);
        if (!saved.BySearch && !saved.Selection.IsCaret() && differs) saved.Restore(doc);
        // With messages suppressed, the caret is not taken back to the origin and nothing is
        // reported; the caller has only the return value.
        if (!QuestionsSuppressed()) {
            ReturnToOrigin(doc);
            ShowInfo(kNotFound);
        }
        break;
    }
    // Set even when nothing was found: RepeatFind wants to know whether a search was run, not
    // whether it succeeded.
    HasFound = true;
    LastAction = faFindNext;
    UpdateScopeDisplay();
    return found;
}

bool TFindReplaceForm::FindNextInDirection(bool backward) {
    const uint8_t saved = SearchFlags;
    // The direction is changed for this one call only. It is neither written to the settings nor
    // kept, as the saved flags come back below.
    SearchFlags = uint8_t(backward ? SearchFlags | sfBackward : SearchFlags & ~sfBackward);
    bool found = false;
    if (!CompileFind(true))
        ShowPage(0);
    else
        found = FindNext();
    SearchFlags = saved;
    return found;
}

// --- Replacing ---------------------------------------------------------------------------------

bool TFindReplaceForm::ReachesProtectedMark(TDoc& doc, const TFragment& range, bool formatOnly, bool* noteEnd) {
    // A change of formatting removes no text, so no paragraph mark is at risk.
    if (formatOnly) return false;
    if (RangeCoversNoteEnd(doc, range)) {
        if (noteEnd) *noteEnd = true;
        return true;
    }
    const int32_t storyLast = doc.StoryEnd(doc.StoryOf(range.Start.Par));
    // The last paragraph's mark must stay. If that paragraph has length 20, its mark is at offset
    // 19: a range ending at 19 is allowed, one ending at 20 would take the mark.
    return range.End.Par > storyLast || (range.End.Par == storyLast && range.End.Offset >= Len(doc, storyLast));
}

namespace {

// Closes a replacement operation: committed when it holds steps and the
// document has a window, else dropped. True when it was committed.
bool CloseReplaceOperation(TDoc& doc, std::unique_ptr<TOperation> op) {
    op->SaveFieldResultsAfter();
    EndOperationScope(doc);
    // When this returns false, op goes out of scope here and its steps are not put on record.
    if (op->IsEmpty() || doc.Flag(dfNoWindow)) return false;
    RefreshAfterChangeNow(doc);
    CommitOperation(doc, std::move(op));
    doc.SetFlag(dfPristine, false);
    doc.SetFlag(dfFieldTableDirty, true);
    return true;
}

// A replacement that throws leaves the document as it was before it.
void AbandonReplaceOperation(TDoc& doc, std::unique_ptr<TOperation> op, size_t openDepth, const char* what) {
    while (doc.OpenOperations.size() > openDepth) doc.OpenOperations.pop_back();
    // The rollback runs in a scope opened with no operation, after the loop above has closed those
    // opened for the replacement. The refresh waits until the old text is back.
    BeginOperation(doc, nullptr);
    op->Rollback();
    EndOperationScope(doc);
    MergePostActions(doc);
    RefreshAfterChangeNow(doc);
    ShowError(std::string("The operation could not be completed:\r") + what + "\rThe document has not been changed.");
}

}  // namespace

// Makes one replacement as one undoable step. It does not check the match, so the caller must have
// ruled out protected marks beforehand.
bool TFindReplaceForm::ReplaceOperation(TDoc& doc, const TFindResult& r, const TSearchOptions& options) {
    doc.BeginChange();
    doc.PushFlag(dfSearchInSelection);
    auto op = std::make_unique<TOperation>(doc, FindReplaceOperationKind);
    // Taken before BeginOperation, so that abandoning returns to the operations that were open
    // before this one.
    const size_t depth = doc.OpenOperations.size();
    BeginOperation(doc, op.get());
    bool committed = false;
    try {
        ReplaceMatch(doc, options, r);
        committed = CloseReplaceOperation(doc, std::move(op));
    } catch (const std::exception& e) {
        AbandonReplaceOperation(doc, std::move(op), depth, e.what());
    }
    // Reached after success and after a caught exception alike, which keeps PushFlag and
    // BeginChange balanced.
    doc.PopFlag();
    doc.EndChange();
    return committed;
}

void TFindReplaceForm::ReplaceOne() {
    if (!CompileFind(false) || !CompileReplace()) return;
    TDoc* docp = SearchedDocument();
    if (!docp) return;
    TDoc& doc = *docp;
    doc.SetSearchOrigin();
    WrapCount = 0;
    AddToHistory(*FindCmbBx, FindCmbBx->GetTextW());
    AddToHistory(*ReplaceCmbBx, ReplaceCmbBx->GetTextW());
    const TSearchOptions options = SearchOptions();
    if (HasSingleSelection(doc)) {
        // Replaces only when the selection is itself a match; otherwise the command just finds the
        // next one. After a search the remembered match is checked, otherwise the user's
        // selection.
        TFragment check = SelectionBySearch(doc) ? DocSearchStateOf(doc).LastMatch : doc.Selection->Items(0);
        const bool formatOnly = ReplaceCmbBx->GetTextW().empty() && options.ReplaceFormatInUse();
        TDocPos pos = check.Start;
        TFindResult r;
        TSearchOptions forward = options;
        // The check runs from the start of the range, whatever the direction of the search.
        forward.Backward = false;
        FindFrom(doc, forward, pos, check.End, r);
        // The match must be exactly what is selected. With "cats" selected and "cat" searched for,
        // nothing is replaced.
        if (r.Found && SameFragment(r.Range(), doc.Selection->Items(0))) {
            bool noteEnd = false;
            if (!formatOnly && SelectionCoversNoteEnd(doc)) {
                ShowInfo("Sorry, but this action is not possible when the selection includes the last paragraph mark "
                         "of a footnote/endnote.");
            } else if (ReachesProtectedMark(doc, r.Range(), formatOnly, &noteEnd)) {
                ShowInfo("Sorry but the paragraph end marks contained by the selection cannot be replaced.");
            } else {
                ReplaceOperation(doc, r, options);
            }
        }
    }
    // Runs even when the replacement was refused or there was nothing to replace, so repeated
    // clicks step through the matches.
    FindNext();
    HasReplaced = true;
    LastAction = faReplace;
}

// Selects all matches, or replaces them when replace is true. Selecting makes a single pass and
// asks nothing. Replacing may go on through several passes with AskToContinue between them, each
// pass being one operation.
void TFindReplaceForm::FindAll(bool replace) {
    if (!CompileFind(false) || (replace && !CompileReplace())) return;
    TDoc* docp = SearchedDocument();
    if (!docp) return;
    TDoc& doc = *docp;
    doc.SetSearchOrigin();
    TSavedView saved;
    saved.Save(doc);
    PrepareScope(doc);
    const bool wasVisible = Visible();
    Hide();
    AddToHistory(*FindCmbBx, FindCmbBx->GetTextW());
    // Keeps the view from following each single match. The four flags are taken off together by
    // PopFlags(4) at the end, so adding one here means changing that number.
    for (int32_t f : {int32_t(dfSearchInSelection), int32_t(dfNoViewUpdate), int32_t(dfNoSelectionRepaint),
                      int32_t(dfNoCaretScroll)})
        doc.PushFlag(f);

    const TSearchOptions options = SearchOptions();
    const bool backward = options.Backward;
    const bool formatOnly = ReplaceCmbBx->GetTextW().empty() && options.ReplaceFormatInUse();
    TDocSearchState& s = DocSearchStateOf(doc);
    TFragment range{};
    s.SearchRange.Bounds(range);
    TDocPos caret;
    if (!replace || doc.Selection->IsCaret())
        caret = replace ? doc.Caret : (backward ? range.End : range.Start);
    else
        caret = backward ? doc.Selection->Items(doc.Selection->Count() - 1).End : doc.Selection->Items(0).Start;
    if (!replace) {
        // The found ranges are added to the selection one by one, so it must first be reduced to a
        // caret.
        doc.Selection->Reset();
        doc.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    }
    doc.Caret = caret;
    bool fullPass = CompareDocPos(caret, backward ? range.End : range.Start) == 0;

    std::unique_ptr<TOperation> op;
    size_t depth = doc.OpenOperations.size();
    bool linkNext = false;  // the previous pass committed an operation to undo together
    auto openOperation = [&] {
        op = std::make_unique<TOperation>(doc, FindReplaceOperationKind);
        // Links the operations of one Replace All, so that the passes are undone together.
        op->LinkedToPrevious = linkNext ? 1 : 0;
        depth = doc.OpenOperations.size();
        BeginOperation(doc, op.get());
    };
    if (replace) {
        AddToHistory(*ReplaceCmbBx, ReplaceCmbBx->GetTextW());
        doc.BeginChange();
        openOperation();
    }
    WrapCount = 0;
    int32_t total = 0, pass = 0;
    TDocPos limit = caret;
    const auto& hooks = GetSearchHooks();
    auto startProgress = [&] {
        TFragment r{};
        s.SearchRange.Bounds(r);
        // Progress is shown only for a range whose last paragraph lies more than 100 after its
        // first.
        if (r.End.Par - r.Start.Par > 100 && hooks.ProgressStart) hooks.ProgressStart(r.End.Par - r.Start.Par + 1, "Searching...");
    };
    auto endProgress = [&] {
        if (hooks.ProgressEnd) hooks.ProgressEnd();
    };
    startProgress();
    bool tooMany = false, tooComplex = false;
    try {
        for (;;) {
            TDocPos pos = caret;
            if (backward) {
                // Backward, limit is the start of the previous match, and the search resumes at
                // the character before it.
                pos = limit;
                --pos.Offset;
            }
            TFindResult r;
            FindFrom(doc, options, pos, limit, r);
            // When selecting, a match found after MaxFoundRanges ranges are already selected falls
            // through to the end of the pass, where r.Found being true sets tooMany.
            if (r.Found && !(!replace && doc.Selection->Count() > MaxFoundRanges - 1)) {
                TFragment found = r.Range();
                limit = found.Start;
                if (replace && ReachesProtectedMark(doc, found, formatOnly)) {
                    if (backward) {
                        caret = found.Start;
                    } else {
                        caret = found.End;
                        // At the end of a paragraph the search moves to the start of the next one.
                        // This match is stepped over and not counted.
                        if (caret.Offset >= Len(doc, caret.Par) && doc.Par(caret.Par + 1)) caret = Pos(caret.Par + 1, 0);
                    }
                    continue;
                }
                if (replace) {
                    // The length of the text may have changed, so the search goes on from the
                    // position ReplaceMatch returns, not from the old end of the match.
                    caret = ReplaceMatch(doc, options, r);
                } else {
                    // Added as found: in order, nothing merged, no format work per range.
                    int32_t flags = sfNoUIRefresh | sfAddFragment | sfRaw | (backward ? sfAddFirst : 0);
                    Select(doc, found.Start.Par, found.Start.Offset, flags, found.End.Offset, found.End.Par);
                    SetSelectionBySearch(doc, true);
                    caret = found.End;
                }
                doc.Caret = caret;
                ++total;
                ++pass;
                continue;
            }
            if (!replace) {
                tooMany = r.Found;
                tooComplex = r.TooComplex;
                break;
            }
            // The pass is closed before the question is asked, so no operation is open while the
            // message shows. Once a pass has been committed, linkNext stays true for all later
            // ones.
            linkNext = CloseReplaceOperation(doc, std::move(op)) || linkNext;
            endProgress();
            if (r.TooComplex) {
                // what was replaced before stays, as one undoable step
                tooComplex = true;
                break;
            }
            // A full pass over the whole text has seen everything: asking to
            // start again from the other end would only search it twice.
            bool ended = (fullPass && SearchStateOf(doc) == ssWholeText) || !AskToContinue(doc);
            if (ended) break;
            TFragment text{};
            TextRange(doc, text);
            caret = backward ? LastCharOf(doc, text) : Pos(text.Start.Par, 0);
            // Makes up for the step back at the top of the loop: a last character at offset 11
            // becomes 12 here and 11 again there.
            if (backward) ++caret.Offset;
            limit = caret;
            doc.Caret = caret;
            openOperation();
            pass = 0;
            fullPass = true;
            startProgress();
        }
    } catch (const std::exception& e) {
        // op is null if the exception came between two passes. Only the current pass is rolled
        // back; those already committed remain.
        if (op) AbandonReplaceOperation(doc, std::move(op), depth, e.what());
    }
    // After a replacing pass the progress may already have been ended above, so the ProgressEnd
    // hook must tolerate a second call.
    endProgress();
    if (replace) doc.EndChange();
    if (tooComplex) ShowInfo(kTooComplex);
    if (total > 0) {
        char text[200];
        if (replace) {
            ReturnToOrigin(doc);
            std::snprintf(text, sizeof text, "Search complete. Replaced %d occurrence(s).", total);
        } else {
            // The ranges were added raw, so the format of the selection is worked out once, for
            // all of them. The explicit repaint below is needed because selection repainting is
            // still suppressed.
            UpdateSelectionFormat(doc);
            doc.Caret = doc.Selection->Items(0).Start;
            ScrollToCaret(doc, false);
            doc.Repaint();
            // Reaching the maximum exactly is reported as too many as well.
            if (tooMany || doc.Selection->Count() >= MaxFoundRanges)
                std::snprintf(text, sizeof text,
                              "Velmoria found too many items. They cannot all be selected together.\rOnly the first "
                              "%d items were actually selected.",
                              MaxFoundRanges);
            else
                std::snprintf(text, sizeof text, "Search complete. Velmoria found and selected %d occurrence(s).", total);
        }
        ShowInfo(text);
    } else {
        // Nothing was changed or selected, so the user's selection, caret and scroll position come
        // back.
        saved.Restore(doc);
        if (!tooComplex) ShowInfo(kNotFound);
    }
    // A search through everything is finished, so the next command chooses its scope afresh
    // instead of continuing in a selection or remainder.
    SetSearchState(doc, ssWholeText);
    doc.PopFlags(4);
    UpdateScopeDisplay();
    if (replace) {
        HasReplaced = true;
        LastAction = faReplaceAll;
        // After a replacement the window returns. After selecting it stays hidden, which leaves
        // the selected matches in view.
        if (wasVisible) ShowFloating();
    }
}

// --- The one instance -----------------------------------------------------------------------------

TFindReplaceForm& FindReplaceForm() {
    // The form has no owner, so it lives until FreeFindReplaceForm deletes it.
    if (!gForm) gForm = new TFindReplaceForm(nullptr);
    return *gForm;
}

// For callers that must not create the window just by asking; may be nullptr.
TFindReplaceForm* FindReplaceFormIfExists() { return gForm; }

void FreeFindReplaceForm() {
    if (!gForm) return;
    // The settings are read from the live form, so they must be saved before it is deleted.
    gForm->SaveSettings();
    delete gForm;
    gForm = nullptr;
}

void ShowFindReplace(uint8_t page) { FindReplaceForm().ShowPage(page); }

void InstallFindWorkers() {
    // A second call would add the apply hook again, so the work is done once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The histories follow the number of items to keep.
    OptionsHolder().AddApplyHook([] {
        if (TFindReplaceForm* form = FindReplaceFormIfExists()) form->RefreshHistories();
    });
    // Long searches report on the status bar through the operation hooks
    // until the main window installs a progress of its own.
    TSearchHooks hooks = GetSearchHooks();
    // Fills only the hooks that are still empty, so a progress display installed earlier is kept.
    if (!hooks.ProgressStart)
        hooks.ProgressStart = [](int32_t maximum, const std::string& text) {
            // The operation hook is looked up on each call, so one installed later is used as
            // well, and having none is allowed.
            if (GetOperationHooks().ProgressStart) GetOperationHooks().ProgressStart(maximum, text);
        };
    if (!hooks.ProgressEnd)
        hooks.ProgressEnd = [] {
            if (GetOperationHooks().ProgressEnd) GetOperationHooks().ProgressEnd();
        };
    SetSearchHooks(std::move(hooks));
}
