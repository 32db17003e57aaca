/*
 * Finds repeated words, counts word frequencies and finds overlong sentences in the active
 * document, from one floating window with three pages. Settings live in Options.OverusedWords:
 * handlers write them there, and UpdateControls copies them back to the controls with events
 * switched off. The frequency list is held in Items, which the list box mirrors row by row;
 * RefreshFrequencies rebuilds or re-sorts it. Results of the searches are shown by selecting text
 * in the document. The window is a single instance that is hidden on closing and reused, and a
 * separate hint window shows rows too long for the list.
 */
#include "dialogs/proofing/OverusedWordsForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/proofing/WordListEditor.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/WordFrequencies.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/OverusedWordsData.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Cursor.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Clipboard.h"
#include "platform/text/Locale.h"

using namespace platform;
using namespace platform::ui;

namespace {

// Until a source is set, Document() returns null and the searches do nothing.
TOverusedWordsDocSource g_docSource;
TOverusedWordsForm* g_window = nullptr;  // owned by the main window when there is one

// The value is clamped before it is shown, so a stored setting outside the limits starts at the
// nearest one: 0 with a minimum of 1 shows 1.
TUpDownEdit* NumberEdit(Component* owner, Control* parent, int x, int y, int32_t min, int32_t max, int32_t value) {
    auto* e = Place<TUpDownEdit>(owner, parent, x, y, 50, 21);
    e->PlaceUpDown();
    e->NrOfDigitsAfterSeparator = 0;
    e->Min = min;
    e->Max = max;
    e->Increment = 1;
    e->SetValue(std::clamp(value, min, max));
    return e;
}

// Thousands grouped by spaces: 1234 gives "1 234".
std::string GroupedNumber(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the digits still to come are a multiple of three: in 1234567 at
        // i = 1 and i = 4. Testing i > 0 keeps 123 from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Start and end share the record's paragraph, so a word record never spans two paragraphs here.
TFragment FragmentOf(const TWordRecord& r) {
    TFragment f{};
    f.Start = TDocPos{r.Par, r.Start, 0, 0};
    f.End = TDocPos{r.Par, r.End, 0, 0};
    return f;
}

void SelectFragments(TDoc& doc, const std::vector<TFragment>& fragments) {
    // The first fragment replaces the old selection and the later ones are added to it. An empty
    // list leaves the selection and the caret alone.
    for (size_t i = 0; i < fragments.size(); ++i) {
        const TFragment& f = fragments[i];
        Select(doc, f.Start.Par, f.Start.Offset, i == 0 ? 0 : sfAddFragment, f.End.Offset, f.End.Par);
    }
    if (fragments.empty()) return;
    // The caret goes to the start of the first fragment. FindOccurrence relies on this: it looks
    // strictly before or after the caret and so moves on from the occurrence just shown.
    SetCaret(doc, fragments.front().Start, 0);
    ScrollCaretIntoView(doc, 0);
}

}  // namespace

TOverusedWordsForm::TOverusedWordsForm(Component* owner) : TFloatingNonModalForm(owner, fsStayOnTop) {
    Name = "OverusedWordsForm";
    SetText("Overused Words");
    SetHelpContext(20020);
    const TOverusedWordsOptions& o = Options.OverusedWords;
    SavedLeft = o.x;
    SavedTop = o.y;
    // It reports in the status bar while it works: it must not cover it.
    PlaceAboveStatusBar = true;

    PgCtrl = Place<PageControl>(this, this, 6, 6, 517, 140);
    auto sheet = [this](const char* caption) {
        auto* s = new TabSheet(this);
        s->SetPageControl(PgCtrl);
        s->SetText(caption);
        return s;
    };
    TooCloseTabSheet = sheet(" Repetitions ");
    StatsTabSheet = sheet(" Frequencies ");
    SentTabSheet = sheet("Overlong Sentences");
    // Safe to call for any page: RefreshFrequencies returns at once unless the frequencies page is
    // the active one, so counting waits until its page is opened.
    PgCtrl->OnChange = [this](Component*) { RefreshFrequencies(false); };

    // Repetitions
    InflectChkBx = Place<CheckBox>(this, TooCloseTabSheet, 8, 8, 200, 20);
    InflectChkBx->SetText("Report in&flected forms");
    InflectChkBx->OnClick = [this](Component*) {
        // UpdateControls sets the check boxes itself with events_ off; without this test that
        // would write the settings and call UpdateControls again from inside itself.
        if (!events_) return;
        Options.OverusedWords.ReportInflected = InflectChkBx->Checked();
        UpdateControls();
    };
    InflectBtn = Place<Button>(this, TooCloseTabSheet, 210, 6, 80, 24);
    InflectBtn->SetText("&Custom...");
    InflectBtn->Tag = 1;
    InflectBtn->OnClick = [this](Component*) { CustomListBtnClick(1); };
    HomophoneChkBx = Place<CheckBox>(this, TooCloseTabSheet, 8, 32, 200, 20);
    HomophoneChkBx->SetText("Report &homophones");
    HomophoneChkBx->OnClick = [this](Component*) {
        if (!events_) return;
        Options.OverusedWords.ReportHomophones = HomophoneChkBx->Checked();
        UpdateControls();
    };
    HomophoneBtn = Place<Button>(this, TooCloseTabSheet, 210, 30, 80, 24);
    HomophoneBtn->SetText("C&ustom...");
    HomophoneBtn->Tag = 2;
    HomophoneBtn->OnClick = [this](Component*) { CustomListBtnClick(2); };
    auto* dist = Place<Label>(this, TooCloseTabSheet, 8, 60, 150, 32);
    dist->SetAutoSize(false);
    dist->SetWordWrap(true);
    dist->SetText("Ign&ore repetitions\rseparated by at least");
    MinDistUpDnEdt = NumberEdit(this, TooCloseTabSheet, 160, 64, 1, 500, o.MinDistance);
    Place<Label>(this, TooCloseTabSheet, 232, 67, 50, 16)->SetText("words");
    PrevBtn = Place<Button>(this, TooCloseTabSheet, 300, 8, 95, 24);
    PrevBtn->SetText("&Previous");
    PrevBtn->OnClick = [this](Component*) { FindWordBtnClick(false); };
    NextBtn = Place<Button>(this, TooCloseTabSheet, 405, 8, 95, 24);
    NextBtn->SetText("&Next");
    NextBtn->SetDefault(true);
    NextBtn->OnClick = [this](Component*) { FindWordBtnClick(true); };
    IgnoreBtn = Place<Button>(this, TooCloseTabSheet, 300, 40, 200, 24);
    IgnoreBtn->SetText("Always &Ignore");
    IgnoreBtn->OnClick = [this](Component*) { IgnoreBtnClick(); };
    IgnoredBtn = Place<Button>(this, TooCloseTabSheet, 300, 70, 200, 24);
    IgnoredBtn->SetText("Words to I&gnore...");
    IgnoredBtn->OnClick = [this](Component*) { CustomListBtnClick(0); };

    // Frequencies
    Place<Label>(this, StatsTabSheet, 8, 4, 110, 16)->SetText("&Words && phrases:");
    // Each toggle shows the toolbar picture of the command its tag names;
    // without the pictures it keeps a short caption.
    struct TToggle {
        SpeedButton** Button;
        int32_t Command;
        const char* Caption;
        const char* Hint;
        int Group;
    };
    // Each entry holds the address of the form's own button pointer, so the loop below can both
    // create the button and store it. ToggleClick later tells the buttons apart by these pointers.
    const TToggle toggles[] = {
        {&SortAZBtn, 3930, "A-Z", "Sort in alphabetical order", 1},
        {&Sort90Btn, 150340, "9-0", "Sort by frequency", 1},
        {&UnwantedToTopBtn, 895, "!", "Bring unwanted words to top", 0},
        {&InflectedBtn, 896, "/", "Group inflected forms", 0},
        {&NumeralsBtn, 897, "#", "Report numerals", 0},
        {&PhrasesBtn, 898, "..", "Report phrases", 0},
    };
    int x = 116;
    for (const TToggle& t : toggles) {
        SpeedButton* b = Place<SpeedButton>(this, StatsTabSheet, x, 2, 26, 22);
        b->Tag = t.Command;
        Bitmap picture;
        if (DrawCommandPicture(t.Command, picture)) b->SetGlyph(picture);
        else b->SetText(t.Caption);
        b->SetHint(t.Hint);
        // The two sort buttons share a group in which one stays down. The others stand alone, and
        // their state is set from the settings by UpdateControls.
        b->GroupIndex = t.Group ? 1 : 0;
        b->AllowAllUp = t.Group == 0;
        b->OnClick = [this, b](Component*) { ToggleClick(b); };
        *t.Button = b;
        x += 28;
    }
    WordLstBx = new ListBox(this, lbOwnerDrawFixed);
    WordLstBx->SetParent(StatsTabSheet);
    WordLstBx->SetBounds(8, 26, 246, 84);
    {
        FontDesc f = WordLstBx->Font();
        f.Name = "Arial";
        WordLstBx->SetFont(f);
    }
    // Rows are painted from Items by index, not from the list box's own strings, so both must keep
    // the same order and length.
    WordLstBx->OnDrawItem = [this](Control*, int index, DeviceContext& dc, const Rect& rect, uint8_t state) {
        DrawItem(index, dc, rect, (state & odSelected) != 0);
    };
    WordLstBx->OnClick = [this](Component*) { UpdateControls(); };
    // An item too long for the list shows whole in a hint over it.
    WordLstBx->OnMouseMove = [this](Component*, ShiftState, int x, int y) { UpdateItemHint(x, y); };
    WordLstBx->OnDblClick = [this](Component*) { SelectAllOccurrences(); };
    WordLstMenu = new PopupMenu(this);
    {
        auto* item = new MenuItem(WordLstMenu);
        item->SetCaption("Send to &Clipboard");
        item->OnClick = [this](Component*) { SendToClipboard(); };
        WordLstMenu->Items()->Add(item);
    }
    WordLstBx->OnMouseUp = [this](Component*, MouseButton button, ShiftState, int x, int y) {
        if (button != mbRight) return;
        WordLstMenu->PopupComponent = WordLstBx;
        const auto at = WordLstBx->ClientToScreen({x, y});
        WordLstMenu->Popup(at.x, at.y);
    };
    // Has the same bounds as the list box and takes its place after a cancelled count;
    // UpdateControls shows one of the two and hides the other.
    AbortedPanel = Place<Panel>(this, StatsTabSheet, 8, 26, 246, 84);
    AbortedPanel->SetBevelOuter(bvLowered);
    {
        auto* note = Place<Label>(this, AbortedPanel, 8, 18, 230, 16);
        note->SetAlignment(taCenter);
        note->SetAutoSize(false);
        FontDesc f = note->Font();
        f.Bold = true;
        note->SetFont(f);
        note->SetText("Operation aborted by user.");
    }
    ResumeBtn = Place<Button>(this, AbortedPanel, 83, 44, 80, 24);
    ResumeBtn->SetText("Resume");
    ResumeBtn->OnClick = [this](Component*) { ResumeBtnClick(); };
    AbortedPanel->SetVisible(false);
    // "+" and the en dash beside the list, in a face whose dash is wide
    auto markBtn = [this](int y, const char* caption, const char* hint) {
        auto* b = Place<Button>(this, StatsTabSheet, 260, y, 28, 24);
        b->SetText(caption);
        b->SetHint(hint);
        FontDesc f = b->Font();
        f.Name = "Times New Roman";
        f.Bold = true;
        b->SetFont(f);
        return b;
    };
    AddToUnwantedBtn = markBtn(26, "+", "Add highlighted item to Unwanted Words & Phrases");
    AddToUnwantedBtn->OnClick = [this](Component*) { ChangeUnwanted(true); };
    RmvFromUnwantedBtn = markBtn(54, "\xE2\x80\x93", "Remove highlighted item from Unwanted Words & Phrases");
    RmvFromUnwantedBtn->OnClick = [this](Component*) { ChangeUnwanted(false); };
    PrevOccurBtn = Place<Button>(this, StatsTabSheet, 300, 2, 200, 24);
    PrevOccurBtn->SetText("&Previous Occurence");
    PrevOccurBtn->OnClick = [this](Component*) { FindOccurrence(false); };
    NextOccurBtn = Place<Button>(this, StatsTabSheet, 300, 28, 200, 24);
    NextOccurBtn->SetText("&Next Occurence");
    NextOccurBtn->OnClick = [this](Component*) { FindOccurrence(true); };
    SelAllBtn = Place<Button>(this, StatsTabSheet, 300, 54, 200, 24);
    SelAllBtn->SetText("Select &All Occurences");
    SelAllBtn->OnClick = [this](Component*) { SelectAllOccurrences(); };
    UnwantedBtn = Place<Button>(this, StatsTabSheet, 300, 80, 200, 24);
    UnwantedBtn->SetText("&Unwanted Words && Phrases...");
    UnwantedBtn->OnClick = [this](Component*) { UnwantedBtnClick(); };

    // Overlong sentences
    Place<Label>(this, SentTabSheet, 8, 12, 140, 16)->SetText("&Sentences of at least");
    SentSizeEdt = NumberEdit(this, SentTabSheet, 150, 9, 2, 500, o.SentSize);
    Place<Label>(this, SentTabSheet, 222, 12, 140, 16)->SetText("words are overlong");
    SentPrevBtn = Place<Button>(this, SentTabSheet, 300, 8, 95, 24);
    SentPrevBtn->SetText("&Previous");
    SentPrevBtn->OnClick = [this](Component*) { FindSentBtnClick(false); };
    SentNextBtn = Place<Button>(this, SentTabSheet, 405, 8, 95, 24);
    SentNextBtn->SetText("&Next");
    SentNextBtn->OnClick = [this](Component*) { FindSentBtnClick(true); };

    CloseBtn = Place<Button>(this, this, 443, 150, 80, 24);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    CloseBtn->OnClick = [this](Component*) { Close(); };

    // Closing hides the window; where it was is saved with the settings.
    OnClose = [this](Component*, CloseAction& action) {
        // The hint is a window of its own and has to be hidden separately, or it would stay on the
        // screen after this one closes. Hiding instead of freeing keeps the list and g_window for
        // the next time.
        HideItemHint();
        RememberPosition();
        action = caHide;
    };

    SetClientSize(529, 180);
    ScaleToDpi();
    // Comes last because it touches controls of more than one page, which must all exist by then.
    UpdateControls();
}

// Only copies the place into the settings. The close handler, the destructor and the header and
// footer code call it, each before the window goes away.
void TOverusedWordsForm::RememberPosition() {
    const Point p = PositionToSave();
    Options.OverusedWords.x = p.x;
    Options.OverusedWords.y = p.y;
}

// The document is asked for anew at each use, since the active one may change while this window
// stays open. Callers must expect null.
TDoc* TOverusedWordsForm::Document() const { return g_docSource ? g_docSource() : nullptr; }

// Brings every button and check box in line with the settings, the list and the selected row. Call
// it after changing any of these; it does not count or sort anything. events_ stays false for the
// whole run so that setting a control is not taken for a user's click.
void TOverusedWordsForm::UpdateControls() {
    events_ = false;
    const TOverusedWordsOptions& o = Options.OverusedWords;
    InflectChkBx->SetChecked(o.ReportInflected);
    HomophoneChkBx->SetChecked(o.ReportHomophones);
    InflectBtn->SetEnabled(o.ReportInflected);
    HomophoneBtn->SetEnabled(o.ReportHomophones);
    IgnoreBtn->SetEnabled(RepetitionShown);
    SortAZBtn->SetDown(o.AlphaSort);
    Sort90Btn->SetDown(!o.AlphaSort);
    UnwantedToTopBtn->SetDown(o.BringUnwantedToTop);
    InflectedBtn->SetDown(o.GroupInflected);
    NumeralsBtn->SetDown(o.ReportNumerals);
    PhrasesBtn->SetDown(o.ReportPhrases);
    // after a cancelled count the panel stands in the list's place
    AbortedPanel->SetVisible(Aborted);
    WordLstBx->SetVisible(!Aborted);
    // After a cancelled count old rows may still be in the hidden list, so Aborted is tested as
    // well as the row count.
    const bool any = !Aborted && WordLstBx->ItemCount() > 0;
    PrevOccurBtn->SetEnabled(any);
    NextOccurBtn->SetEnabled(any);
    SelAllBtn->SetEnabled(any);
    UnwantedBtn->SetEnabled(!Aborted);
    const int sel = WordLstBx->ItemIndex();
    // The row is checked against Items too, because the list box and Items can differ for a
    // moment: ChangeUnwanted removes an item before the list box is filled again.
    const bool item = any && sel >= 0 && size_t(sel) < Items.size();
    const bool unwanted = item && SelectedItemUnwanted();
    AddToUnwantedBtn->SetEnabled(item && !unwanted);
    RmvFromUnwantedBtn->SetEnabled(item && unwanted);
    events_ = true;
}

void TOverusedWordsForm::ToggleClick(SpeedButton* button) {
    if (!events_) return;
    TOverusedWordsOptions& o = Options.OverusedWords;
    // Changing the order needs only a sort of the present items, and clicking the order already in
    // use needs nothing. The other toggles rebuild the list.
    if (button == SortAZBtn || button == Sort90Btn) {
        const bool alpha = button == SortAZBtn;
        const bool changed = o.AlphaSort != alpha;
        o.AlphaSort = alpha;
        if (changed) RefreshFrequencies(true);
    } else {
        // A reference to the setting that belongs to the button, so one line can flip any of the
        // four. The last branch takes every button not named before it, which is the phrases
        // toggle.
        bool& flag = button == UnwantedToTopBtn ? o.BringUnwantedToTop
                     : button == InflectedBtn   ? o.GroupInflected
                     : button == NumeralsBtn    ? o.ReportNumerals
                                                : o.ReportPhrases;
        flag = !flag;
        RefreshFrequencies(false);
    }
    UpdateControls();
}

// Gives the text, a tab and the grouped count, as in "word", tab, "1 234". The same line fills the
// list box and goes to the clipboard. The item text is in code page 1252 and leaves here as UTF-8.
std::string TOverusedWordsForm::ItemLine(int index) const {
    if (index < 0 || size_t(index) >= Items.size()) return {};
    const TFrequencyItem& item = Items[size_t(index)];
    return WideToUtf8(CodePageToWide(item.Text, 1252)) + "\t" + GroupedNumber(item.Occurrences.size());
}

// Works out one row's layout for both DrawItem and UpdateItemHint. Sharing it means the hint
// appears for the same rows that are drawn shortened. The number is measured in bold and the text
// in the normal face, as they are drawn; an invalid index gives a default measure.
TOverusedWordsForm::TItemMeasure TOverusedWordsForm::MeasureItem(DeviceContext& dc, int index, const Rect& rect) const {
    TItemMeasure m;
    if (index < 0 || size_t(index) >= Items.size()) return m;
    const TFrequencyItem& item = Items[size_t(index)];
    FontDesc f = WordLstBx->Font();
    const FontHandle normal = MakeFontHandle(f);
    f.Bold = true;
    const FontHandle bold = MakeFontHandle(f);
    const FontHandle old = dc.SelectFont(bold);
    m.Number = Utf8ToWide(GroupedNumber(item.Occurrences.size()));
    m.NumberSize = dc.TextExtentW(m.Number);
    dc.SelectFont(normal);
    m.Text = CodePageToWide(item.Text, 1252);
    m.TextWidth = dc.TextExtentW(m.Text).cx;
    // the item reaches under the scroll bar when the list has one
    const bool scrolls = WordLstBx->ItemCount() * WordLstBx->ItemHeight() > WordLstBx->ClientHeight();
    // Without this the number at the right edge would be drawn under the scroll bar. Whether there
    // is one is worked out from the total height of the rows.
    m.Right = rect.right - (scrolls ? ScrollBarExtent() : 0);
    // What is left for the text after a margin of 4, the number and a gap of 15. A row from 0 to
    // 240 with a number 20 wide leaves 201 pixels.
    m.Room = m.Right - rect.left - 4 - m.NumberSize.cx - 15;
    // DrawItem calls this in the middle of painting on the same context, so the font is handed
    // back as it was found.
    dc.SelectFont(old);
    return m;
}

void TOverusedWordsForm::DrawItem(int index, DeviceContext& dc, const Rect& rect, bool selected) {
    // The background is filled before the index is checked, so a row without an item is still
    // painted blank.
    dc.FillRect(rect, SolidBrush(ResolveColor(selected ? clHighlight : clWindow)));
    if (index < 0 || size_t(index) >= Items.size()) return;
    const TFrequencyItem& item = Items[size_t(index)];
    TItemMeasure m = MeasureItem(dc, index, rect);
    dc.SetBkMode(BkMode::Transparent);
    // unwanted items in red; the number bold at the right
    dc.SetTextColor(item.Unwanted ? clRed : ResolveColor(selected ? clHighlightText : clWindowText));
    FontDesc f = WordLstBx->Font();
    const FontHandle normal = MakeFontHandle(f);
    f.Bold = true;
    const FontHandle bold = MakeFontHandle(f);
    const FontHandle old = dc.SelectFont(bold);
    // Centred by the height of the bold number; the text uses the same y so that both stand on one
    // level.
    const int y = rect.top + (rect.bottom - rect.top - m.NumberSize.cy) / 2;
    dc.TextOutW(m.Right - 4 - m.NumberSize.cx, y, m.Number);
    dc.SelectFont(normal);
    std::u16string text = m.Text;
    // Letters are dropped from the end until the rest fits together with the dots. In a very
    // narrow row nothing of the text is left and only the dots are drawn.
    if (!m.Fits()) {
        while (!text.empty() && dc.TextExtentW(text + u"...").cx > m.Room) text.pop_back();
        text += u"...";
    }
    dc.TextOutW(rect.left + 4, y, text);
    dc.SelectFont(old);
}

// Runs on each mouse move over the list. It hides the hint when the pointer is on no item, when
// the list itself is hidden, or when the row fits; otherwise it fills the hint window from the row
// and puts it over the item.
void TOverusedWordsForm::UpdateItemHint(int x, int y) {
    const int index = Aborted || !WordLstBx->Visible() ? -1 : WordLstBx->ItemAtPos({x, y});
    if (index < 0 || size_t(index) >= Items.size()) {
        HideItemHint();
        return;
    }
    const Rect rect = WordLstBx->ItemRect(index);
    DeviceContext dc;
    const TItemMeasure m = MeasureItem(dc, index, rect);
    if (m.Fits()) {
        HideItemHint();
        return;
    }
    if (!ItemHint) ItemHint = new TOverusedWordsLstBxHintWindow(this);
    TOverusedWordsLstBxHintWindow& hint = *ItemHint;
    // Moves within the same item end here, so the hint is not placed and painted again for every
    // pixel.
    if (hint.Visible() && hint.ItemIndex == index) return;
    hint.ItemIndex = index;
    hint.Text = m.Text;
    hint.Number = m.Number;
    hint.Unwanted = Items[size_t(index)].Unwanted;
    hint.ListFont = WordLstBx->Font();
    // Wide enough for the whole text and the number, over the item.
    const Point at = WordLstBx->ClientToScreen({rect.left, rect.top - 1});
    // The sum matches what Paint does with it. Text 300 wide and a number 20 wide give a width of
    // 345: the text ends at 305, the number runs from 320 to 340, leaving a gap of 15 and a margin
    // of 5.
    hint.SetBounds(at.x, at.y, m.TextWidth + 10 + m.NumberSize.cx + 15, rect.bottom - rect.top + 2);
    // This is the row itself in screen coordinates, not the wider hint; adding 1 takes back the
    // pixel by which the hint starts higher. The timer uses it to see when the pointer has left
    // the row.
    hint.ItemScreenRect = {at.x, at.y + 1, at.x + (rect.right - rect.left), at.y + 1 + (rect.bottom - rect.top)};
    hint.Show();
    hint.Invalidate();
    // The painting is done by a child control, which needs to be repainted too when the hint moves
    // on to another item.
    for (int i = 0; i < hint.ControlCount(); ++i) hint.Controls(i)->Invalidate();
    hint.WatchTimer->SetEnabled(true);
}

// Stops the timer and clears the index as well as hiding the window. With the index at -1 the next
// move over the same row fills the hint anew. Does nothing before the first hint has been made.
void TOverusedWordsForm::HideItemHint() {
    if (!ItemHint) return;
    ItemHint->WatchTimer->SetEnabled(false);
    ItemHint->ItemIndex = -1;
    if (ItemHint->Visible()) ItemHint->Hide();
}

// A borderless reader for one row that keeps its own copies of the text, number and font. It acts
// on the list only through Owner, by ItemIndex, so Items must not change while it shows;
// RefreshFrequencies hides it first for that reason.
TOverusedWordsLstBxHintWindow::TOverusedWordsLstBxHintWindow(TOverusedWordsForm* owner)
    : Form(owner, fsStayOnTop, fkHint), Owner(*owner) {
    Name = "OverusedWordsHint";
    auto* surface = new PaintBox(this);
    surface->SetParent(this);
    surface->SetAlign(alClient);
    surface->OnPaint = [this](Control* sender, DeviceContext& dc) { Paint(dc, sender->Width(), sender->Height()); };
    // The hint stands over the item: a click on it is a click on the item.
    surface->OnMouseDown = [this](Component*, MouseButton button, ShiftState, int, int) {
        if (button != mbLeft || ItemIndex < 0) return;
        // Does by hand what a click on the list does: selects the row, then updates the buttons
        // that depend on it.
        Owner.WordLstBx->SetItemIndex(ItemIndex);
        Owner.UpdateControls();
    };
    surface->OnDblClick = [this](Component*) { Owner.SelectAllOccurrences(); };
    // Gone once the pointer leaves the item.
    WatchTimer = new Timer(this);
    WatchTimer->SetEnabled(false);
    WatchTimer->SetInterval(100);
    // The hint covers the row, so the list gets no mouse moves there that could hide it; the
    // pointer is polled instead, ten times a second.
    WatchTimer->OnTimer = [this](Component*) {
        if (!ItemScreenRect.Contains(CursorScreenPos())) Owner.HideItemHint();
    };
}

// Text starts 5 pixels from the left and the number ends 5 pixels from the right. Each is centred
// by its own height, and an unwanted item keeps its red colour as in the list.
void TOverusedWordsLstBxHintWindow::Paint(DeviceContext& dc, int width, int height) {
    dc.FillRect({0, 0, width, height}, SolidBrush(ResolveColor(clInfoBk)));
    dc.FrameRect({0, 0, width, height}, SolidBrush(ResolveColor(clInfoText)));
    dc.SetBkMode(BkMode::Transparent);
    FontDesc f = ListFont;
    const FontHandle normal = MakeFontHandle(f);
    f.Bold = true;
    const FontHandle bold = MakeFontHandle(f);
    const FontHandle old = dc.SelectFont(normal);
    dc.SetTextColor(Unwanted ? clRed : ResolveColor(clInfoText));
    const Size textSize = dc.TextExtentW(Text);
    dc.TextOutW(5, (height - textSize.cy) / 2, Text);
    dc.SelectFont(bold);
    const Size numberSize = dc.TextExtentW(Number);
    dc.TextOutW(width - 5 - numberSize.cx, (height - numberSize.cy) / 2, Number);
    dc.SelectFont(old);
}

// With resortOnly the present items are only put in a new order; otherwise the document is counted
// again, which the user can cancel. Then the list box is refilled and the selection restored. It
// returns early when another page is active or there is no document, leaving the list untouched,
// so callers that need the buttons updated call UpdateControls themselves.
void TOverusedWordsForm::RefreshFrequencies(bool resortOnly) {
    if (PgCtrl->ActivePage() != StatsTabSheet) return;
    HideItemHint();
    TDoc* doc = Document();
    if (!doc) return;
    // Remembers the selected item by its first form, as its index will not survive the rebuild.
    // From "go / goes" it keeps "go", which is found again whether it then stands alone, leads a
    // group or comes later in one.
    const int selected = WordLstBx->ItemIndex();
    const std::string keep = selected >= 0 && size_t(selected) < Items.size()
                                 ? Items[size_t(selected)].Text.substr(0, Items[size_t(selected)].Text.find(" / "))
                                 : std::string();
    if (resortOnly) SortFrequencyList(Items, Options.OverusedWords);
    else {
        // A false result means the count was cancelled; UpdateControls below then shows the panel
        // with Resume in place of the list.
        Aborted = !BuildFrequencyList(*doc, Options.OverusedWords, Items);
        const int32_t lang = WordFrequencyStateOf(*doc).MainLanguage;
        // Decides which language's unwanted words the buttons of this page read and change. It is
        // set only by a count, so it stays with the list shown; 1033 is used when the count names
        // no language.
        ListLanguage = lang ? lang : 1033;
    }
    std::vector<std::string> lines;
    // When the remembered item is gone the first row is selected, and an empty list has no
    // selection.
    int again = Items.empty() ? -1 : 0;
    for (size_t i = 0; i < Items.size(); ++i) {
        lines.push_back(ItemLine(int(i)));
        if (!keep.empty() && (Items[i].Text == keep || Items[i].Text.rfind(keep + " / ", 0) == 0 ||
                              Items[i].Text.find(" / " + keep) != std::string::npos))
            again = int(i);
    }
    WordLstBx->SetItems(lines);
    WordLstBx->SetItemIndex(again);
    UpdateControls();
}

// Takes the settings from the controls, searches from the caret or from the repetition shown, and
// selects both words of what it finds. A search that finds nothing leaves the last repetition in
// place, and Quiet suppresses the message.
void TOverusedWordsForm::FindWordBtnClick(bool forward) {
    TDoc* doc = Document();
    if (!doc) return;
    if (!MinDistUpDnEdt->IsValid()) {
        // The search can be started while the window is hidden; it must be visible for the faulty
        // number to be pointed out in it.
        if (!Visible()) ShowFloating();
        MinDistUpDnEdt->ReportInvalid();
        return;
    }
    MinDistUpDnEdt->UpdateValueFromText();
    Options.OverusedWords.MinDistance = MinDistUpDnEdt->Value();
    Options.OverusedWords.ReportInflected = InflectChkBx->Checked();
    // Going back from a repetition starts at its first word, so that the same pair is not met
    // again from its second. In the other cases the start is worked out from the caret.
    const TDocPos start = !forward && RepetitionShown ? Shown.First.Start
                                                       : RepetitionSearchStart(*doc, doc->Caret, forward);
    TRepetition found;
    if (!FindWordRepetition(*doc, start, forward, Options.OverusedWords, found)) {
        if (!Quiet) ShowInfo("No word repetitions.");
        return;
    }
    // Kept because Always Ignore works on this pair later; RepetitionShown, set below, tells that
    // it is valid and enables that button.
    Shown = found;
    SelectFragments(*doc, {found.First, found.Second});
    RepetitionShown = true;
    UpdateControls();
}

// Stores the two words just shown as a pair to skip, in document order and joined by a comma, as
// in "problem,problematic". The form matches what the list editor for these pairs accepts.
void TOverusedWordsForm::IgnoreBtnClick() {
    TDoc* doc = Document();
    if (!doc || !RepetitionShown) return;
    // A span is a start and a length: offsets 12 and 17 give 5. This holds because both ends of a
    // found word lie in one paragraph.
    TDocSpan a{Shown.First.Start, Shown.First.End.Offset - Shown.First.Start.Offset};
    TDocSpan b{Shown.Second.Start, Shown.Second.End.Offset - Shown.Second.Start.Offset};
    const std::string pair = OverusedWordText(*doc, a) + "," + OverusedWordText(*doc, b);
    const TPar* par = doc->Par(Shown.First.Start.Par);
    // The language at the first word picks the list, not the language at the caret or of the whole
    // document.
    TOverusedWords_LangData& data =
        OptionsHolder().GetOverusedWordsLangData(uint32_t(par ? par->LanguageAt(Shown.First.Start.Offset) : 1033));
    auto& list = data.IgnoredPairs;
    // Inserting at the upper bound keeps a sorted list sorted without sorting it again.
    list.insert(std::upper_bound(list.begin(), list.end(), pair), pair);
    Deselect(*doc, 0);
    // Disables the button through UpdateControls, so one find can add its pair only once.
    RepetitionShown = false;
    UpdateControls();
}

namespace {

// Cuts at each comma and trims spaces, keeping empty parts so that callers can notice them: "a,
// b,,c" gives "a", "b", an empty part and "c". Empty text gives one empty part, so the result
// never has zero entries.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of(' ') - first + 1);
        parts.push_back(part);
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

// The editor's test for an entry as typed. "bad,worse,worst" is a group but not a pair; "bad," is
// neither because of its empty part, and a single word is too short for both.
bool IsCustomWordGroup(const std::string& text, bool pair) {
    const std::vector<std::string> parts = SplitAtCommas(text);
    if (std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); })) return false;
    return pair ? parts.size() == 2 : parts.size() >= 2;
}

// More lenient than IsCustomWordGroup: it drops empty parts instead of refusing the entry. "bad,
// ,worse" becomes "bad,worse", while "bad" alone has fewer than two words and gives an empty
// string, which the caller leaves out.
std::string TidyCustomWordGroup(const std::string& text) {
    std::string line;
    int32_t words = 0;
    for (const std::string& part : SplitAtCommas(text)) {
        if (part.empty()) continue;
        if (words++) line += ',';
        line += part;
    }
    return words >= 2 ? line : std::string();
}

// Edits one of three word lists for the language at the caret: 0 the ignored pairs, 1 the
// inflected forms, 2 the homophones. The number is the index into the table below, so the order
// there must match the buttons' handlers. Without a document the language falls back to 1033.
void TOverusedWordsForm::CustomListBtnClick(int32_t which) {
    TDoc* doc = Document();
    const TPar* par = doc ? doc->Par(doc->Caret.Par) : nullptr;
    const int32_t lcid = par ? par->LanguageAt(doc->Caret.Offset) : 1033;
    TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(uint32_t(lcid));
    struct TList {
        std::vector<std::string>* Items;
        const char* Caption;
        const char* Label;
        const char* Explanation;
    };
    const TList lists[3] = {
        {&data.IgnoredPairs, "Words to ignore: ", "Word to &ignore:",
         "Enter word pairs.\rSeparate words with a comma.\r\rExample: problem,problematic"},
        {&data.UserInflectionGroups, "Inflected forms: ", "&Inflected forms:",
         "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rclose,closing\rbad,worse,worst"},
        {&data.UserHomophoneGroups, "Homophones: ", "&Homophones:",
         "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rI,eye\rallusion,elusion,illusion"},
    };
    const TList& l = lists[std::clamp(which, 0, 2)];
    const bool pair = which == 0;
    // A copy, so that cancelling the editor changes nothing in the stored data.
    std::vector<std::string> items = *l.Items;
    std::string explanation = l.Explanation;
    std::replace(explanation.begin(), explanation.end(), '\r', '\n');
    // The explanation goes under the list; the editor grows by its height.
    auto init = [explanation](TStrLstEditForm& f) {
        auto* note = Place<Label>(&f, &f, 8, 188, 290, 16);
        note->SetText(explanation);
        // The label's height is read after its text is set, so the form grows by the lines really
        // needed plus 6. The buttons are then placed again to follow the new lower edge.
        const int grow = note->Height() + 6;
        f.SetClientSize(f.ClientWidth(), f.ClientHeight() + grow);
        f.Buttons->PlaceButtons();
    };
    if (!EditStringList(items, nullptr, l.Caption + platform::LocaleLanguageDisplayName(uint16_t(lcid)), l.Label, lcid,
                        0, true, [pair](const std::string& text) { return IsCustomWordGroup(text, pair); }, {}, init))
        return;
    // Entries are tidied once more before they are stored, so spaces around commas do not become
    // part of a word.
    std::vector<std::string> kept;
    for (const std::string& item : items)
        if (std::string line = TidyCustomWordGroup(item); !line.empty()) kept.push_back(std::move(line));
    // IgnoreBtnClick inserts by binary search and needs sorted pairs. The two kinds of groups keep
    // the order in which the user left them.
    if (pair) std::sort(kept.begin(), kept.end());
    *l.Items = std::move(kept);
    // The index is derived from the word groups, so it has to be rebuilt once they have been
    // replaced.
    RebuildInflectionIndex(data);
    UpdateControls();
}

// Works like the repetition search: check the number, store it, search from the caret and select
// the result. Nothing is stored or searched while the number is invalid.
void TOverusedWordsForm::FindSentBtnClick(bool forward) {
    TDoc* doc = Document();
    if (!doc) return;
    if (!SentSizeEdt->IsValid()) {
        if (!Visible()) ShowFloating();
        SentSizeEdt->ReportInvalid();
        return;
    }
    SentSizeEdt->UpdateValueFromText();
    Options.OverusedWords.SentSize = SentSizeEdt->Value();
    TFragment found{};
    int32_t words = 0;
    if (!FindOverlongSentence(*doc, doc->Caret, forward, Options.OverusedWords.SentSize, found, words)) {
        if (!Quiet) ShowInfo("No overlong sentences.");
        return;
    }
    // The length of the sentence found is kept in the form; a search that finds nothing leaves the
    // earlier value.
    SentenceWords = words;
    SelectFragments(*doc, {found});
}

// Steps through the selected item's occurrences relative to the caret, which relies on their being
// in document order. With occurrences at 10, 40 and 90 and the caret at 40, Next picks 90 and
// Previous picks 10.
void TOverusedWordsForm::FindOccurrence(bool forward) {
    TDoc* doc = Document();
    const int sel = WordLstBx->ItemIndex();
    if (!doc || sel < 0 || size_t(sel) >= Items.size()) return;
    const auto& occ = Items[size_t(sel)].Occurrences;
    if (occ.empty()) return;
    const TDocPos caret = doc->Caret;
    const TWordRecord* pick = nullptr;
    for (const TWordRecord& r : occ) {
        const TDocPos p{r.Par, r.Start, 0, 0};
        if (forward && CompareDocPos(p, caret) > 0) {
            pick = &r;
            break;
        }
        // No break here: each later match replaces the former, so the one nearest before the caret
        // remains.
        if (!forward && CompareDocPos(p, caret) < 0) pick = &r;
    }
    // Wraps around: past the last occurrence Next goes to the first, and before the first Previous
    // goes to the last.
    if (!pick) pick = forward ? &occ.front() : &occ.back();
    SelectFragments(*doc, {FragmentOf(*pick)});
}

// Selects every occurrence as one multiple selection, with the caret at the first. Double clicks
// on the list and on its hint come here as well as the button.
void TOverusedWordsForm::SelectAllOccurrences() {
    TDoc* doc = Document();
    const int sel = WordLstBx->ItemIndex();
    if (!doc || sel < 0 || size_t(sel) >= Items.size()) return;
    std::vector<TFragment> all;
    for (const TWordRecord& r : Items[size_t(sel)].Occurrences) all.push_back(FragmentOf(r));
    SelectFragments(*doc, all);
}

namespace {

// The forms of a list item: a group's text is its forms joined by " / ".
std::vector<std::string> ItemForms(const std::string& text) {
    // "go / goes / went" gives three forms, and text without a separator gives itself as the only
    // one. The step of 3 below is the separator's length.
    std::vector<std::string> forms;
    size_t start = 0;
    while (true) {
        const size_t sep = text.find(" / ", start);
        forms.push_back(text.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) return forms;
        start = sep + 3;
    }
}

}  // namespace

// One listed form is enough to make a whole group unwanted. The binary search needs a sorted list,
// which ChangeUnwanted and UnwantedBtnClick both maintain.
bool TOverusedWordsForm::SelectedItemUnwanted() const {
    const int sel = WordLstBx->ItemIndex();
    if (sel < 0 || size_t(sel) >= Items.size()) return false;
    const auto& list = OptionsHolder().GetOverusedWordsLangData(uint32_t(ListLanguage)).UnwantedWords;
    for (const std::string& form : ItemForms(Items[size_t(sel)].Text))
        if (std::binary_search(list.begin(), list.end(), form)) return true;
    return false;
}

// Adds or removes all forms of the selected item in the language's unwanted list. The counted
// words are marked along with it, so the list needs only a new sort afterwards and the document is
// not counted again.
void TOverusedWordsForm::ChangeUnwanted(bool add) {
    const int sel = WordLstBx->ItemIndex();
    if (sel < 0 || size_t(sel) >= Items.size()) return;
    auto& list = OptionsHolder().GetOverusedWordsLangData(uint32_t(ListLanguage)).UnwantedWords;
    TFrequencyItem& item = Items[size_t(sel)];
    for (const std::string& form : ItemForms(item.Text)) {
        // The lower bound serves for both lookup and insertion: the form is either at this place
        // or belongs there. This keeps the list sorted and free of duplicates.
        auto at = std::lower_bound(list.begin(), list.end(), form);
        const bool listed = at != list.end() && *at == form;
        if (add && !listed) list.insert(at, form);
        if (!add && listed) list.erase(at);
        SetWordFrequencyUnwanted(form, add);
    }
    // The reference points into Items and must not be used after the erase below or the sort in
    // RefreshFrequencies.
    item.Unwanted = add;
    // A phrase said once is listed only while it is unwanted.
    if (!add && item.Phrase && item.Occurrences.size() == 1) {
        Items.erase(Items.begin() + sel);
        // After the removal the old index would point to the next item, and RefreshFrequencies
        // would take that for the selected one.
        WordLstBx->SetItemIndex(-1);
    }
    RefreshFrequencies(true);
    UpdateControls();
}

// Aborted is cleared first so that the list comes back, then the count starts again; cancelling
// that one sets the flag anew.
void TOverusedWordsForm::ResumeBtnClick() {
    Aborted = false;
    RefreshFrequencies(false);
    UpdateControls();
}

// Joins the rows in the order shown, with line breaks between them and none at the end.
std::string TOverusedWordsForm::ListText() const {
    std::string text;
    for (size_t i = 0; i < Items.size(); ++i) text += (i ? "\r\n" : "") + ItemLine(int(i));
    return text;
}

void TOverusedWordsForm::SendToClipboard() { platform::PutClipboardText(ListText()); }

// Lets the user edit the whole unwanted list of the language that was counted. The editor gets a
// copy, and a cancel returns before anything is stored or counted again.
void TOverusedWordsForm::UnwantedBtnClick() {
    auto& data = OptionsHolder().GetOverusedWordsLangData(uint32_t(ListLanguage));
    std::vector<std::string> items = data.UnwantedWords;
    if (!EditStringList(items, nullptr, "Unwanted words: " + platform::LocaleLanguageDisplayName(uint16_t(ListLanguage)),
                        "&Unwanted words && phrases:", ListLanguage, 0, true))
        return;
    // Sorting has to come before the removal of duplicates, which finds only equal neighbours, and
    // the binary searches elsewhere need the order too.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    data.UnwantedWords = std::move(items);
    // The counts mark unwanted words as they count: each is counted again.
    MarkWordFrequenciesStale();
    RefreshFrequencies(false);
    UpdateControls();
}

void SetOverusedWordsDocSource(TOverusedWordsDocSource source) { g_docSource = std::move(source); }

TOverusedWordsForm::~TOverusedWordsForm() {
    // A window that was never shown has no place of its own, and saving it would overwrite the
    // stored one.
    if (ShowCount > 0) RememberPosition();
    // The main window may destroy this one as its owner. Clearing the pointer keeps the functions
    // below from using a freed window and lets the next call to show it make a new one.
    if (g_window == this) g_window = nullptr;
}

TOverusedWordsForm* OverusedWordsWindowIfExists() { return g_window; }

// Makes the window on first use and afterwards shows the same one again, with the settings copied
// to its controls each time.
TOverusedWordsForm* ShowOverusedWordsWindow() {
    if (!g_window) g_window = new TOverusedWordsForm(MainForm());
    // An explicit request to show the window ends its temporary hiding, so
    // RefreshOverusedWordsWindow has nothing left to restore.
    g_window->HiddenForHeaderFooter = false;
    g_window->UpdateControls();
    g_window->ShowFloating();
    g_window->BringToFront();
    return g_window;
}

// Deleting null does nothing, and the destructor clears g_window, so calling this twice does no
// harm.
void FreeOverusedWordsWindow() { delete g_window; }

// Hides the window for a while without closing it. The close handler is not relied on here, so the
// hint and the position are dealt with first. The flag marks that the window should return; one
// that was already hidden is not marked and stays hidden.
void HideOverusedWordsWindowForHeaderFooter() {
    if (!g_window || !g_window->Visible()) return;
    g_window->HideItemHint();
    g_window->RememberPosition();
    g_window->HiddenForHeaderFooter = true;
    g_window->Hide();
}

void RefreshOverusedWordsWindow(const TDoc* active) {
    if (!g_window || !g_window->HiddenForHeaderFooter) return;
    // Still editing a header or footer: the window waits for a later call. With no active document
    // it is shown again.
    if (active && active->EditedHeaderFooter) return;
    g_window->HiddenForHeaderFooter = false;
    g_window->ShowFloating();
}
