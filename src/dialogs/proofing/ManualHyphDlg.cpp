/*
 * Asks where one word is to be divided and reports the answer as a count of characters before the
 * hyphen. ManualHyphenateWord builds the form, runs the hook and the modal loop, and remembers
 * where the dialog stood. The word box turns clicks into positions through the edge table
 * CharRight, which painting uses as well, so a click and the drawn letters agree. Each selection
 * in the box calls back into the form to set the buttons, and Customize replaces the suggestions
 * in place and lays the form out again.
 */
#include "dialogs/proofing/ManualHyphDlg.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "dialogs/proofing/HyphOptionsDlg.h"
#include "foundation/text/CodePages.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "proofing/Hyphenation.h"

using namespace platform;
using namespace platform::ui;

namespace {

TManualHyphShownHook g_shown;
// Where the dialog was last, for the rest of the run.
bool g_placed = false;
// The bottom edge is kept, not the top: the dialog's height depends on whether there are
// suggestions, and a taller one then grows upward from the same place.
int g_left = 0, g_bottom = 0;

// PaintControl adds this to each letter's place and PositionAt takes it off the click; both must
// use the same value or clicks land beside the letters.
constexpr int kTextLeft = 4;  // the letters start inside the frame
constexpr ColorRef kLightGrey = 0xE0E0E0, kGrey = 0x808080, kDarkGrey = 0x404040, kSilver = 0xC0C0C0;

std::string LanguageCaption(int32_t language) {
    // Keeps the low ten bits and sets the next one, so 0x0807 and 0x0C07 both become 0x0407 and
    // the variants of a language share one caption. Without a name the caption shows the low bits
    // as a number, here 7.
    std::string name = LocaleLanguageName(uint16_t((language & 0x3FF) | 0x400));
    return name.empty() ? std::to_string(language & 0x3FF) : name;
}

}  // namespace

// --- The word box -------------------------------------------------------------------------

THyphenationBox::THyphenationBox(Component* owner) : Control(owner) {
    SetFont(BoxFont());
    SetControlCursor(*this, 9);
    OnMouseDown = [this](Component*, MouseButton button, ShiftState, int x, int) {
        if (button == mbLeft) Select(PositionAt(x));
    };
}

FontDesc THyphenationBox::BoxFont() {
    FontDesc f;
    f.Name = "Arial";
    f.Size = 12;
    f.Bold = true;
    return f;
}

void THyphenationBox::SetWord(const std::string& word) {
    Word = word;
    // Entry 0 is the left edge of the word, so the table has one entry more than there are
    // letters. Letters 10, 6 and 8 pixels wide give 0, 11, 18, 27, with the extra pixel after
    // each.
    CharRight.assign(1, 0);
    Bitmap bitmap(1, 1);
    DeviceContext dc(bitmap);
    const FontHandle font = MakeFontHandle(BoxFont());
    dc.SelectFont(font);
    // Code page 1252 has one byte for each character, so an index into the wide text is also an
    // index into Word, and positions can be compared with Word.size().
    const std::u16string text = CodePageToWide(word, 1252);
    int32_t x = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        x += dc.TextExtentW(text.substr(k, 1)).cx + 1;
        CharRight.push_back(x);
    }
}

// With ten characters, MinLeft 2 and MinRight 3, the range is 3 to 7: a request for 1 becomes 3
// and one for 9 becomes 7. The buttons are set even when the position stays the same, and Dialog
// may still be null for a box without its form.
void THyphenationBox::Select(int32_t position) {
    const int32_t n = int32_t(Word.size());
    if (position != -1) {
        position = std::max(position, MinLeft + 1);
        position = std::min(position, n - MinRight);
        if (position <= 0 || position >= n) position = -1;  // no room at all
    }
    if (position != Selected) {
        Selected = position;
        Invalidate();
    }
    if (Dialog) Dialog->UpdateButtons();
}

// Finds the letter under the click, then the closer of its edges. With edges 0, 11, 18, 27 a click
// at x 20 is 16 into the text, inside the second letter; 18 is nearer than 11, so the answer is 2.
// A click left of the text gives 0 and one right of it gives the full length; Select brings both
// into range.
int32_t THyphenationBox::PositionAt(int32_t x) const {
    const int32_t n = int32_t(CharRight.size()) - 1;
    if (n <= 0) return -1;
    const int32_t rel = x - kTextLeft;
    int32_t k = 0;
    while (k < n && CharRight[size_t(k) + 1] <= rel) ++k;
    if (k >= n) return n;
    // the nearer of the two edges around the click
    return rel - CharRight[size_t(k)] <= CharRight[size_t(k) + 1] - rel ? k : k + 1;
}

void THyphenationBox::SelectSuitableSuggestions() {
    const int32_t n = int32_t(Word.size());
    // Suggestions outside the range are skipped, not moved into it. The loop goes on after a
    // match, so the last suitable suggestion ends up selected; with none, the earlier selection
    // stays.
    for (int32_t p : Suggestions)
        if (p >= MinLeft + 1 && p <= n - MinRight) Select(p);
}

void THyphenationBox::PaintControl(DeviceContext& dc) {
    const int w = Width(), h = Height();
    dc.FillRect(Rect{0, 0, w, h}, SolidBrush(ResolveColor(clBtnFace)));
    const int32_t n = int32_t(Word.size());
    // Clamping lets MinLeft or MinRight exceed the word's length without reading outside
    // CharRight. SetWord must have filled the table for the present Word.
    const auto xAt = [&](int32_t k) { return kTextLeft + CharRight[size_t(std::clamp(k, 0, n))]; };
    // protected characters on light grey, the rest on white
    dc.FillRect(Rect{2, 2, w - 2, h - 2}, SolidBrush(clWhite));
    if (MinLeft > 0) dc.FillRect(Rect{2, 2, xAt(MinLeft), h - 2}, SolidBrush(kLightGrey));
    if (MinRight > 0) dc.FillRect(Rect{xAt(n - MinRight), 2, w - 2, h - 2}, SolidBrush(kLightGrey));
    // the double sunken frame
    auto frame = [&](int inset, ColorRef topLeft, ColorRef bottomRight) {
        const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
        dc.SelectPen(Pen{PenStyle::Solid, 1, topLeft});
        dc.MoveTo(l, b);
        dc.LineTo(l, t);
        dc.LineTo(r, t);
        dc.SelectPen(Pen{PenStyle::Solid, 1, bottomRight});
        dc.LineTo(r, b);
        // A line leaves out its end pixel, so the bottom edge is drawn to l - 1 in order to
        // include the corner at l.
        dc.LineTo(l - 1, b);
    };
    frame(0, kGrey, clWhite);
    frame(1, kDarkGrey, kSilver);
    // the suggestions
    dc.SelectPen(Pen{PenStyle::Solid, 1, clRed});
    for (int32_t p : Suggestions) {
        if (p <= 0 || p >= n) continue;
        dc.MoveTo(xAt(p), 3);
        dc.LineTo(xAt(p), h - 3);
    }
    // the letters
    const FontHandle font = MakeFontHandle(BoxFont());
    const FontHandle old = dc.SelectFont(font);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(clBlack);
    const std::u16string text = CodePageToWide(Word, 1252);
    const int th = dc.TextExtentW(u"Ag").cy;
    // Letters are drawn one by one at their measured edges. Drawn as one string they would lack
    // the extra pixel after each and drift away from the division lines and from what PositionAt
    // computes.
    for (int32_t k = 0; k < int32_t(text.size()); ++k) dc.TextOutW(xAt(k), (h - th) / 2, text.substr(size_t(k), 1));
    dc.SelectFont(old);
    // the marker: bars of 1, 3, 5, 7 and 9 pixels at the top and the bottom
    if (Selected > 0 && Selected < n) {
        const int x = xAt(Selected);
        dc.SelectPen(Pen{PenStyle::Solid, 1, clBlue});
        // Bar i runs from x - i up to but not including x + i + 1, which is 2i + 1 pixels centred
        // on x; the row moves inward with i, so the bars form two triangles.
        for (int i = 0; i < 5; ++i) {
            dc.MoveTo(x - i, 2 + i);
            dc.LineTo(x + i + 1, 2 + i);
            dc.MoveTo(x - i, h - 3 - i);
            dc.LineTo(x + i + 1, h - 3 - i);
        }
        // On a suggested division the marker's stem stays red, so that the suggestion under it can
        // still be told apart; the triangles are blue either way.
        const bool suggested = std::find(Suggestions.begin(), Suggestions.end(), Selected) != Suggestions.end();
        dc.SelectPen(Pen{PenStyle::Solid, 1, suggested ? clRed : clBlue});
        dc.MoveTo(x, 7);
        dc.LineTo(x, h - 7);
    }
}

// --- The dialog ---------------------------------------------------------------------------

TManualHyphForm::TManualHyphForm(Component* owner, const std::string& word, int32_t language,
                                 const std::vector<int32_t>& suggestions, int32_t keepEnd, int32_t keepStart)
    : TFormEx(owner), Language(language) {
    Name = "ManualHyphForm";
    SetText("Manual Hyphenation: " + LanguageCaption(language));
    SetHelpContext(37520);
    SetBorderStyle(bsDialog);

    Lbl1 = Place<Label>(this, this, 10, 10, 260, 16);
    Lbl1->SetText("Click where you want to insert a hyphen:");
    Box = Place<THyphenationBox>(this, this, 10, 32, 100, 30);
    Box->Dialog = this;
    // The limits must be in place before SelectSuitableSuggestions runs, because they decide which
    // suggestions qualify. The constructor takes the end limit before the start limit; negative
    // values count as zero.
    Box->MinLeft = std::max(0, keepStart);
    Box->MinRight = std::max(0, keepEnd);
    Box->SetWord(word);
    Box->Suggestions = suggestions;
    Lbl2 = Place<Label>(this, this, 10, 70, 320, 16);
    Lbl2->SetText("The red lines show hyphenation suggested by Velmoria.");

    YesBtn = Place<Button>(this, this, 0, 0, 90, 24);
    YesBtn->SetText("&Hyphenate");
    YesBtn->SetModalResult(kModalYes);
    NoBtn = Place<Button>(this, this, 0, 0, 110, 24);
    NoBtn->SetText("Do&n't Hyphenate");
    NoBtn->SetModalResult(kModalNo);
    CustomizeBtn = Place<Button>(this, this, 0, 0, 90, 24);
    CustomizeBtn->SetText("C&ustomize...");
    CustomizeBtn->OnClick = [this](Component*) { CustomizeBtnClick(); };
    CancelBtn = Place<Button>(this, this, 0, 0, 80, 24);
    CancelBtn->SetText("Cancel");
    CancelBtn->SetModalResult(kModalCancel);
    CancelBtn->SetCancel(true);

    // Comes after the buttons are made: Select calls UpdateButtons, which uses YesBtn and NoBtn.
    Box->SelectSuitableSuggestions();
    UpdateButtons();
    Arrange();

    platform::ui::Form* main = MainForm();
    // Placement follows Arrange because it needs the final width and height.
    if (g_placed) {
        SetPosition(poDesigned);
        SetBounds(g_left, g_bottom - Height(), Width(), Height());
    } else if (main && main != this) {
        SetPosition(poDesigned);
        const Rect r = main->BoundsRect();
        const int left = r.left + (r.right - r.left - Width()) / 2;
        // Puts the dialog's lower edge 15 percent of the main window's client height above that
        // window's bottom: bottom 900 and client height 800 give 780.
        const int bottom = r.bottom - main->ClientHeight() * 15 / 100;
        SetBounds(left, bottom - Height(), Width(), Height());
    } else {
        SetPosition(poScreenCenter);
    }
}

void TManualHyphForm::Arrange() {
    const int32_t n = int32_t(Box->CharRight.size()) - 1;
    const int textWidth = n > 0 ? Box->CharRight.back() : 0;
    Bitmap bitmap(1, 1);
    DeviceContext dc(bitmap);
    const FontHandle font = MakeFontHandle(THyphenationBox::BoxFont());
    dc.SelectFont(font);
    const int boxW = textWidth + 8, boxH = dc.TextExtentW(u"Ag").cy + 8;
    const int rowW = YesBtn->Width() + NoBtn->Width() + CustomizeBtn->Width() + CancelBtn->Width() + 3 * 6;
    // The widest of the first label, the word box, the button row and the second label decides the
    // width, with a margin of 10 on each side. The second label counts even while it is hidden.
    const int clientW = std::max({Lbl1->Left() + Lbl1->Width() + 10, boxW + 20, rowW + 20, Lbl2->Width() + 20});
    // centred under the first label, never left of it
    const int boxLeft = std::max(Lbl1->Left(), Lbl1->Left() + (Lbl1->Width() - boxW) / 2);
    Box->SetBounds(boxLeft, Lbl1->Top() + Lbl1->Height() + 8, boxW, boxH);
    const bool any = !Box->Suggestions.empty();
    Lbl2->SetVisible(any);
    Lbl2->SetTop(Box->Top() + boxH + 8);
    // Without suggestions the note about red lines is hidden and the buttons move up into its
    // place.
    const int buttonsTop = (any ? Lbl2->Top() + Lbl2->Height() : Box->Top() + boxH) + 10;
    int x = clientW - 10 - CancelBtn->Width();
    CancelBtn->SetBounds(x, buttonsTop, CancelBtn->Width(), CancelBtn->Height());
    // Placed from right to left starting at Cancel, so the row reads Hyphenate, Don't Hyphenate,
    // Customize, Cancel.
    for (Button* b : {CustomizeBtn, NoBtn, YesBtn}) {
        x -= 6 + b->Width();
        b->SetBounds(x, buttonsTop, b->Width(), b->Height());
    }
    SetClientSize(clientW, buttonsTop + CancelBtn->Height() + 10);
}

void TManualHyphForm::UpdateButtons() {
    const bool chosen = Box->Selected > 0;
    YesBtn->SetEnabled(chosen);
    // Enter hyphenates once a division is chosen and otherwise answers Don't Hyphenate; just one
    // of the two is the default at a time.
    YesBtn->SetDefault(chosen);
    NoBtn->SetDefault(!chosen);
}

void TManualHyphForm::CustomizeBtnClick() {
    TLangHyphData& data = *GetLangHyphData(Language);
    // the word in lower case with its suggestions as hyphens
    std::string initial;
    const std::string lower = HyphLower(Box->Word);
    for (size_t k = 0; k < lower.size(); ++k) {
        // A suggestion at k puts the hyphen before character k: "Table" with a suggestion at 2
        // becomes "ta-ble". Position 0 is left out, so the text never starts with an added hyphen.
        if (std::find(Box->Suggestions.begin(), Box->Suggestions.end(), int32_t(k)) != Box->Suggestions.end() && k > 0)
            initial += '-';
        initial += lower[k];
    }
    // The editor works on copies, so cancelling it leaves the language's data as it was.
    std::vector<std::string> words = data.UserWords, hyphenated = data.UserWordsHyphenated;
    if (!RunCustomizeHyphenation(words, hyphenated, Language, initial)) return;
    data.SetUserWords(hyphenated);
    data.Modified = 1;
    // The word is divided again with the changed list, and the result replaces the suggestions
    // that the dialog opened with.
    HyphenateWord(data, Box->Word, Box->Suggestions);
    Box->SelectSuitableSuggestions();
    Box->Invalidate();
    // The suggestions may have appeared or gone, which shows or hides the second label and changes
    // the height.
    Arrange();
}

bool ManualHyphenateWord(const std::string& word, int32_t language, const std::vector<int32_t>& suggestions,
                         int32_t& position, int32_t keepEnd, int32_t keepStart) {
    TManualHyphForm form(nullptr, word, language, suggestions, keepEnd, keepStart);
    if (g_shown) g_shown(form);
    const ModalResult r = form.ShowModal();
    // The place is remembered after every answer, Cancel included, and is used by the next
    // dialog's constructor.
    const Rect b = form.BoundsRect();
    g_placed = true;
    g_left = b.left;
    g_bottom = b.bottom;
    if (r == kModalYes && form.Box->Selected > 0) {
        position = form.Box->Selected;
        return true;
    }
    if (r == kModalNo) {
        position = -1;
        return true;
    }
    // On Cancel the caller's position is left untouched.
    return false;
}

TManualHyphShownHook SetManualHyphShownHook(TManualHyphShownHook hook) {
    TManualHyphShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
