/*
 * Edits a copy of a paragraph format through a form whose fields and record are kept in step by a
 * TDlgFormManager. GetDataFromControls reads the fields into Format and SetDataToControls shows
 * Format again, while the first-line and line-spacing handlers change several linked words at
 * once. Manager->Active is switched off while code writes to the fields, so that the handlers do
 * not take those writes for user input. The left indent is shown as the place where a hanging
 * first line starts, not as the stored value, and the methods that touch either indent convert
 * between the two. The caller's format changes only when the dialog ends with OK.
 */
#include "dialogs/ParFormatDlg.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/UndefinedStateMenu.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/text/Units.h"

using namespace platform::ui;

namespace {

TParFormatShownHook g_shown;
TParFormatServices g_services;

// Positions in the first-line list; they must follow the order of its items.
enum { fiNone = 0, fiIndent = 1, fiOutdent = 2 };
// Positions in the line-spacing list, which also index kPairs in LineSpacingCmbBxChange.
enum { lsSingle = 0, lsOneAndHalf, lsDouble, lsAtLeast, lsExactly, lsMultiple };

// Stored in the space before or after a paragraph to mean automatic spacing. It equals -1 pt, one
// step below zero in the edits.
constexpr int32_t kAutoSpacing = -20;  // twips

Label* AddLabel(Component* owner, Control* parent, int x, int y, const std::string& text) {
    Label* l = Place<Label>(owner, parent, x, y, 90, 16);
    l->SetText(text);
    return l;
}

// Case and spaces do not matter, so " AUTO" counts as well; an empty text does not.
bool IsAutoText(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ') t += char(std::tolower(uint8_t(c)));
    return t == "auto";
}

}  // namespace

// The order matters: the ranges are set before the first values are shown, and Manager->Active is
// turned on last, so that filling the fields is not taken for editing.
TParFormatForm::TParFormatForm(Component* owner, const TParFormat& format, const TPageParams& page, uint8_t flags)
    : TStdDlgForm(owner), Format(format), Page(page), Flags(flags) {
    Name = "ParFormatForm";
    SetText("Paragraph Format");
    SetPosition(poScreenCenter);
    Manager = new TDlgFormManager(this);
    const std::string unit = MeasureUnitSuffix();
    auto upDown = [&](int x, int y, const std::string& tail) {
        auto* e = Place<TUpDownEdit>(this, this, x, y, 80, 21);
        e->PlaceUpDown();
        e->NotifyChanges = true;
        e->SetTailString(tail);
        e->Increment = 10;
        return e;
    };

    Label* l0 = AddLabel(this, this, 8, 11, "&Alignment:");
    AlignCmbBx = PlaceDropDownList(this, this, 100, 8, 120, {"Left", "Centered", "Right", "Justified"});
    l0->SetFocusControl(AlignCmbBx);
    Label* l1 = AddLabel(this, this, 240, 11, "&Outline level:");
    OutlineLvlCmbBx = PlaceDropDownList(this, this, 330, 8, 120, {"Body text"});
    l1->SetFocusControl(OutlineLvlCmbBx);
    // Body text is item 0, so "Level 1" is item 1 while its stored value is 0; reading and showing
    // both shift by one.
    for (int i = 1; i <= 9; ++i) OutlineLvlCmbBx->AddItem("Level " + std::to_string(i));
    OutlineLvlCmbBx->SetDropDownCount(10);

    Label* l2 = AddLabel(this, this, 8, 47, "&Left:");
    LIUpDnEdt = upDown(100, 44, unit);
    l2->SetFocusControl(LIUpDnEdt);
    Label* l3 = AddLabel(this, this, 8, 75, "&Right:");
    RIUpDnEdt = upDown(100, 72, unit);
    l3->SetFocusControl(RIUpDnEdt);
    Label* l4 = AddLabel(this, this, 240, 47, "&First line:");
    FICmbBx = PlaceDropDownList(this, this, 330, 44, 120, {"(none)", "Indent", "Outdent"});
    l4->SetFocusControl(FICmbBx);
    Label* l5 = AddLabel(this, this, 240, 75, "a&t:");
    FIUpDnEdt = upDown(330, 72, unit);
    l5->SetFocusControl(FIUpDnEdt);

    Label* l6 = AddLabel(this, this, 8, 111, "&Before:");
    SpaceBeforeUpDnEdt = upDown(100, 108, " pt");
    l6->SetFocusControl(SpaceBeforeUpDnEdt);
    Label* l7 = AddLabel(this, this, 8, 139, "Aft&er:");
    SpaceAfterUpDnEdt = upDown(100, 136, " pt");
    l7->SetFocusControl(SpaceAfterUpDnEdt);
    Label* l8 = AddLabel(this, this, 240, 111, "Line &spacing:");
    LineSpacingCmbBx =
        PlaceDropDownList(this, this, 330, 108, 120, {"Single", "1.5 lines", "Double", "At least", "Exactly", "Multiple"});
    l8->SetFocusControl(LineSpacingCmbBx);
    Label* l9 = AddLabel(this, this, 240, 139, "a&t:");
    LineSpacingValUpDnEdt = upDown(330, 136, "");
    l9->SetFocusControl(LineSpacingValUpDnEdt);

    // Each check box moves y down by 24, and the buttons and the form's height follow from where
    // it ends.
    int y = 172;
    auto check = [&](const char* text) {
        auto* c = Place<CheckBox>(this, this, 8, y, 300, 20);
        c->SetText(text);
        y += 24;
        return c;
    };
    KeepWithNextChkBx = check("Keep with &next paragraph");
    KeepIntactChkBx = check("Keep &intact");
    PageBreakChkBx = check("Page &break before");
    WidowChkBx = check("&Widow/Orphan control");
    NoHyphenChkBx = check("Do not &hyphenate");

    CopyFrmtBtn = Place<Button>(this, this, 8, y + 8, 74, 22);
    CopyFrmtBtn->SetText("&Copy");
    CopyFrmtBtn->OnClick = [this](Component*) { CopyFrmtBtnClick(); };
    PasteFrmtBtn = Place<Button>(this, this, 88, y + 8, 74, 22);
    PasteFrmtBtn->SetText("&Paste");
    PasteFrmtBtn->OnClick = [this](Component*) { PasteFrmtBtnClick(); };
    DefBtn = Place<Button>(this, this, 168, y + 8, 90, 22);
    DefBtn->SetText("&Default...");
    DefBtn->OnClick = [this](Component*) { DefBtnClick(); };
    DefBtn->SetEnabled(bool(g_services.ApplyToDefaultTemplate));
    SetClientSize(470, y + 70);

    // The spacing edits read "Auto" as automatic spacing.
    for (TUpDownEdit* e : {SpaceBeforeUpDnEdt, SpaceAfterUpDnEdt}) {
        // Returning false leaves the text to the edit's own parsing; "Auto" becomes -100, the
        // hundredths of a point for -20 twips.
        e->OnParseText = [](const std::string& text, int32_t& value) {
            if (!IsAutoText(text)) return false;
            value = TwipsToHundredthPt(kAutoSpacing);
            return true;
        };
        e->OnStep = [this, e](Component* sender) {
            // The number is stored first and only then replaced on screen by the word, with the
            // manager inactive so that the new text does not count as another change.
            ControlChange(sender);
            // Spinning below zero lands on automatic spacing.
            if (HundredthPtToTwips(e->Value()) == kAutoSpacing) {
                const bool active = Manager->Active;
                Manager->Active = false;
                e->SetText("Auto");
                Manager->Active = active;
            }
        };
        // The lowest value is the automatic one, so a step of 100 down from 0 lands exactly on it
        // and goes no further.
        e->Min = TwipsToHundredthPt(kAutoSpacing);
        e->Max = TwipsToHundredthPt(Page.Height);
        e->Increment = 100;
    }
    // Indents may reach one text width in either direction. The first-line amount is never
    // negative, because its direction comes from the list beside it.
    const int32_t width = TwipsToUnits(TextWidth());
    LIUpDnEdt->Min = RIUpDnEdt->Min = -width;
    LIUpDnEdt->Max = RIUpDnEdt->Max = width;
    FIUpDnEdt->Min = 0;
    FIUpDnEdt->Max = width;
    LineSpacingKind = 0;  // makes the next call set the ranges
    SetLineSpacingKind(1);

    auto changed = [this](Component* sender) { ControlChange(sender); };
    AlignCmbBx->OnSelect = changed;
    OutlineLvlCmbBx->OnSelect = changed;
    for (TUpDownEdit* e : {LIUpDnEdt, RIUpDnEdt, SpaceBeforeUpDnEdt, SpaceAfterUpDnEdt, LineSpacingValUpDnEdt}) {
        e->OnValueChanged = changed;
        // The two spacing edits already have a step handler that shows "Auto"; it must not be
        // replaced.
        if (!e->OnStep) e->OnStep = changed;
    }
    // The first-line amount has its own handler because a change to it can also move the stored
    // left indent and the list choice.
    FIUpDnEdt->OnValueChanged = [this](Component*) { FIChanged(); };
    FIUpDnEdt->OnStep = [this](Component*) { FIChanged(); };
    FICmbBx->OnSelect = [this](Component*) { FICmbBxChange(); };
    LineSpacingCmbBx->OnSelect = [this](Component*) { LineSpacingCmbBxChange(); };
    for (CheckBox* c : {KeepWithNextChkBx, KeepIntactChkBx, PageBreakChkBx, WidowChkBx, NoHyphenChkBx}) {
        c->OnClick = changed;
    }

    for (TUpDownEdit* e : {LIUpDnEdt, RIUpDnEdt, FIUpDnEdt, SpaceBeforeUpDnEdt, SpaceAfterUpDnEdt,
                           LineSpacingValUpDnEdt})
        Manager->AddValidationEdit(e);
    Manager->OnGetDataFromControls = [this](Component*) { GetDataFromControls(); };
    Manager->OnSetDataToControls = [this](Component*) { SetDataToControls(); };

    if (Flags & pfdUndefinedAllowed)
        UndefMenu = MakeUndefinedStateMenu(this, {AlignCmbBx, OutlineLvlCmbBx, LIUpDnEdt, RIUpDnEdt, FICmbBx,
                                           FIUpDnEdt, SpaceBeforeUpDnEdt, SpaceAfterUpDnEdt,
                                           LineSpacingCmbBx, LineSpacingValUpDnEdt},
                                           [this](Component* field) { SetUndefValMenuItemClick(field); });

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    SetDataToControls();
    Manager->Active = true;
}

// An explicit text width wins; otherwise it is the page less its side margins, for instance 12240
// - 1800 - 1800 = 8640 twips. Margins wider than the page give 0, which leaves the indents no
// range.
int32_t TParFormatForm::TextWidth() const {
    if (Page.TextWidth > 0) return Page.TextWidth;
    const int32_t w = Page.Width - Page.LeftMargin - Page.RightMargin;
    return w > 0 ? w : 0;
}

// Sets the value edit up for one of two units. Kind 0 is a height in hundredths of a point, up to
// the page height; otherwise it is a multiple in hundredths of a line, from 0.1 to 20 in steps of
// a half. An unchanged kind returns early and leaves the edit as it is.
void TParFormatForm::SetLineSpacingKind(uint8_t kind) {
    if (kind == LineSpacingKind) return;
    LineSpacingKind = kind;
    TUpDownEdit* e = LineSpacingValUpDnEdt;
    if (kind == 0) {
        e->Min = TwipsToHundredthPt(1);
        e->Max = TwipsToHundredthPt(Page.Height);
        e->Increment = 100;
        e->SetTailString(" pt");
    } else {
        e->Min = 10;
        e->Max = 2000;
        e->Increment = 50;
        e->SetTailString("");
    }
}

// Turns the stored left indent into the one on screen: left 720 with first line -360 becomes 360.
// The first indent is left as it was, so a caller must give it a new value afterwards; a second
// call in between would subtract the outdent twice.
void TParFormatForm::HangingToShownLeft() {
    if (Format[paLeftIndent] != NotSet && Format[paFirstIndent] != NotSet && Format[paFirstIndent] < 0)
        Format[paLeftIndent] += Format[paFirstIndent];
}

void TParFormatForm::ControlChange(Component* sender) { Manager->ControlChanged(sender); }

// Reads every field into Format. An edit that Readable rejects leaves its word alone, and so does
// a list without a choice unless undefined values are allowed.
void TParFormatForm::GetDataFromControls() {
    Manager->ProtectInvalidEdits();
    const bool undefOk = Flags & pfdUndefinedAllowed;
    if (AlignCmbBx->ItemIndex() >= 0) Format[paAlignment] = AlignCmbBx->ItemIndex();
    else if (undefOk) Format[paAlignment] = NotSet;
    if (!(Flags & pfdOutlineFixed)) {
        const int i = OutlineLvlCmbBx->ItemIndex();
        // Item 0 is stored as 9 and items 1 to 9 as 0 to 8.
        if (i >= 0) Format[paOutlineLevel] = i == 0 ? 9 : i - 1;
        else if (undefOk) Format[paOutlineLevel] = NotSet;
    }
    // The first indent is read before the left one, which needs its new value.
    if (Readable(*Manager, FIUpDnEdt)) {
        const int32_t v = UnitsToTwips(ValueOf(FIUpDnEdt));
        Format[paFirstIndent] = FICmbBx->ItemIndex() == fiOutdent ? -v : v;
    }
    if (Readable(*Manager, LIUpDnEdt)) {
        const int32_t v = UnitsToTwips(ValueOf(LIUpDnEdt));
        const int32_t first = Format[paFirstIndent];
        // Undoes the shift made for display: 360 on screen with a first line of -360 is stored as
        // 720.
        Format[paLeftIndent] = first == NotSet || first >= 0 ? v : v - first;
    }
    if (Readable(*Manager, RIUpDnEdt)) Format[paRightIndent] = UnitsToTwips(ValueOf(RIUpDnEdt));
    for (auto [edit, word] : {std::pair{SpaceBeforeUpDnEdt, int(paSpaceBefore)}, {SpaceAfterUpDnEdt, int(paSpaceAfter)}}) {
        if (!Readable(*Manager, edit)) continue;
        int32_t t = HundredthPtToTwips(ValueOf(edit));
        // Values between zero and the automatic mark have no meaning of their own, so -0.5 pt,
        // which is -10 twips, becomes automatic.
        if (t >= -19 && t <= -1) t = kAutoSpacing;
        Format[word] = t;
    }
    if (Readable(*Manager, LineSpacingValUpDnEdt)) {
        const int32_t v = ValueOf(LineSpacingValUpDnEdt);
        if (LineSpacingKind == 0) {
            const int32_t t = HundredthPtToTwips(v);
            Format[paLineSpacingMultiple] = 0;
            // The sign carries the kind: 12 pt is stored as 240 for "At least" and as -240 for
            // "Exactly".
            Format[paLineSpacing] = LineSpacingCmbBx->ItemIndex() == lsAtLeast ? t : -t;
        } else {
            Format[paLineSpacingMultiple] = 1;
            // 240 stands for one line, so a typed 1.5, held as 150, is stored as 360.
            Format[paLineSpacing] = MulDiv32(v, 240, 100);
        }
    }
    const std::pair<CheckBox*, int> boxes[] = {{KeepWithNextChkBx, paKeepWithNext}, {KeepIntactChkBx, paKeepLines},
                                               {PageBreakChkBx, paPageBreakBefore}, {WidowChkBx, paWidowControl},
                                               {NoHyphenChkBx, paNoHyphenation}};
    for (auto [box, word] : boxes)
        Format[word] = box->State() == cbChecked ? 1 : box->State() == cbUnchecked ? 0 : NotSet;
    // An emptied edit means "not set" only where that is allowed. The first indent is not in this
    // list, as an empty amount there also stands for no indent.
    if (undefOk) {
        const std::pair<TUpDownEdit*, int> clearable[] = {{LIUpDnEdt, paLeftIndent}, {RIUpDnEdt, paRightIndent},
                                                          {SpaceBeforeUpDnEdt, paSpaceBefore},
                                                          {SpaceAfterUpDnEdt, paSpaceAfter}};
        for (auto [edit, word] : clearable)
            if (!Readable(*Manager, edit) && edit->GetText().empty()) Format[word] = NotSet;
    }
}

// Shows Format in every field. The manager is inactive meanwhile and gets its former state back at
// the end, so the method can be called both from the constructor and from handlers.
void TParFormatForm::SetDataToControls() {
    const bool active = Manager->Active;
    Manager->Active = false;
    const bool undefOk = Flags & pfdUndefinedAllowed;
    // An edit the manager holds back keeps its text, except that a word that is not set may still
    // clear it where undefined values are allowed.
    auto writable = [&](TUpDownEdit* e, int32_t word) {
        return Manager->CanWriteEdit(e) || (undefOk && word == NotSet);
    };
    auto show = [&](TUpDownEdit* e, int32_t word, int32_t value, bool empty) {
        if (!writable(e, word)) return;
        if (empty) e->SetEmpty(true);
        else ShowValue(e, value);
    };

    const int32_t align = Format[paAlignment];
    // A value outside the four alignments, "not set" included, shows as no choice.
    AlignCmbBx->SetItemIndex(align >= 0 && align <= 3 ? align : -1);
    OutlineLvlCmbBx->SetEnabled(!(Flags & pfdOutlineFixed));
    const int32_t level = Format[paOutlineLevel];
    OutlineLvlCmbBx->SetItemIndex(level == 9 ? 0 : level >= 0 && level <= 8 ? level + 1 : -1);

    const int32_t left = Format[paLeftIndent], first = Format[paFirstIndent];
    const bool hanging = first != NotSet && first < 0;
    // With a hanging first line the box shows where that line starts: 720 and -360 appear as 360,
    // with "Outdent" and 360 beside it.
    if (left == NotSet) show(LIUpDnEdt, left, 0, true);
    else show(LIUpDnEdt, left, TwipsToUnits(hanging ? left + first : left), false);
    FICmbBx->SetItemIndex(first == NotSet ? -1 : first < 0 ? fiOutdent : first > 0 ? fiIndent : fiNone);
    // No first-line indent shows as an empty amount, not as a zero.
    show(FIUpDnEdt, first, first == NotSet || first == 0 ? 0 : TwipsToUnits(std::abs(first)),
         first == NotSet || first == 0);
    const int32_t right = Format[paRightIndent];
    show(RIUpDnEdt, right, right == NotSet ? 0 : TwipsToUnits(right), right == NotSet);

    for (auto [edit, word] : {std::pair{SpaceBeforeUpDnEdt, int(paSpaceBefore)}, {SpaceAfterUpDnEdt, int(paSpaceAfter)}}) {
        const int32_t v = Format[word];
        if (!writable(edit, v)) continue;
        if (v == NotSet) edit->SetEmpty(true);
        else if (v == kAutoSpacing) {
            ShowValue(edit, TwipsToHundredthPt(kAutoSpacing));
            // The value is shown first and its text is then overwritten with the word.
            edit->SetText("Auto");
        } else ShowValue(edit, TwipsToHundredthPt(v));
    }

    const int32_t spacing = Format[paLineSpacing], multiple = Format[paLineSpacingMultiple];
    TUpDownEdit* ls = LineSpacingValUpDnEdt;
    if (spacing == NotSet || multiple == NotSet) {
        LineSpacingCmbBx->SetItemIndex(-1);
        SetLineSpacingKind(1);
        if (writable(ls, NotSet)) ls->SetEmpty(true);
    } else if (multiple) {
        SetLineSpacingKind(1);
        // Once "Multiple" is chosen it stays, even when the value equals a named spacing.
        // Otherwise typing 2 would store 480 and make the list jump to "Double".
        if (LineSpacingCmbBx->ItemIndex() != lsMultiple) {
            const int i = spacing == 240 ? lsSingle : spacing == 360 ? lsOneAndHalf : spacing == 480 ? lsDouble
                                                                                      : lsMultiple;
            LineSpacingCmbBx->SetItemIndex(i);
        }
        // Only "Multiple" shows a number, 360 as 150 hundredths; the named spacings leave the edit
        // empty.
        if (LineSpacingCmbBx->ItemIndex() == lsMultiple) show(ls, spacing, MulDiv32(spacing, 100, 240), false);
        else show(ls, spacing, 0, true);
    } else {
        SetLineSpacingKind(0);
        // Zero counts as "Exactly"; the edit shows the amount without its sign.
        LineSpacingCmbBx->SetItemIndex(spacing <= 0 ? lsExactly : lsAtLeast);
        show(ls, spacing, std::abs(TwipsToHundredthPt(spacing)), false);
    }

    const std::pair<CheckBox*, int> boxes[] = {{KeepWithNextChkBx, paKeepWithNext}, {KeepIntactChkBx, paKeepLines},
                                               {PageBreakChkBx, paPageBreakBefore}, {WidowChkBx, paWidowControl},
                                               {NoHyphenChkBx, paNoHyphenation}};
    for (auto [box, word] : boxes) {
        const int32_t v = Format[word];
        // A box accepts the gray state also when its word holds neither 0 nor 1, so that a mixed
        // selection can be shown even where undefined values are not offered.
        box->SetAllowGrayed(undefOk || (v != 0 && v != 1));
        box->SetState(v == 0 ? cbUnchecked : v == 1 ? cbChecked : cbGrayed);
    }
    PasteFrmtBtn->SetEnabled(TParFormatClipboard.Filled);
    Manager->Active = active;
}

// Choosing a kind replaces the old spacing by a starting value: 12 pt for "At least" and
// "Exactly", three lines for "Multiple". Both words are written together because neither can be
// read without the other.
void TParFormatForm::LineSpacingCmbBxChange() {
    if (!Manager->Active) return;
    static const int32_t kPairs[6][2] = {{240, 1}, {360, 1}, {480, 1}, {240, 0}, {-240, 0}, {720, 1}};
    const int i = LineSpacingCmbBx->ItemIndex();
    if (i < 0 || i > 5) return;
    Format[paLineSpacing] = kPairs[i][0];
    Format[paLineSpacingMultiple] = kPairs[i][1];
    // The edit is released ahead of the redisplay, which has to write the new value into it.
    Manager->ReleaseEdit(LineSpacingValUpDnEdt);
    SetDataToControls();
}

void TParFormatForm::FICmbBxChange() {
    if (!Manager->Active) return;
    // This must come before the first indent is overwritten, while the old outdent is still known.
    // The left indent on screen then stays put whatever is chosen.
    HangingToShownLeft();
    const int32_t typed = Readable(*Manager, FIUpDnEdt) ? std::abs(UnitsToTwips(ValueOf(FIUpDnEdt))) : 0;
    // Without a usable amount, or with zero, the indent starts at 720 twips, half an inch.
    const int32_t amount = typed ? typed : 720;
    switch (FICmbBx->ItemIndex()) {
    case fiNone: Format[paFirstIndent] = 0; break;
    case fiIndent: Format[paFirstIndent] = amount; break;
    case fiOutdent:
        Format[paFirstIndent] = -amount;
        // Subtracting the negative indent moves the following lines right: a left indent shown as
        // 360 with an outdent of 720 is stored as 1080.
        if (Format[paLeftIndent] != NotSet) Format[paLeftIndent] -= Format[paFirstIndent];
        break;
    default: return;
    }
    Manager->ReleaseEdit(FIUpDnEdt);
    SetDataToControls();
}

// Follows typing and stepping in the amount, and keeps the list in agreement with it. It does not
// redisplay the whole form. Text that is neither valid nor empty leaves Format unchanged until it
// can be read.
void TParFormatForm::FIChanged() {
    if (!Manager->Active) return;
    Manager->Active = false;
    if (FIUpDnEdt->IsValid()) {
        HangingToShownLeft();
        const int32_t v = UnitsToTwips(ValueOf(FIUpDnEdt));
        if (FICmbBx->ItemIndex() == fiOutdent) {
            Format[paFirstIndent] = -v;
            // The left indent was just brought back to the shown one, so adding the new outdent
            // gives the stored value: 360 shown and 240 typed make 600.
            if (Format[paLeftIndent] != NotSet) Format[paLeftIndent] += v;
        } else {
            Format[paFirstIndent] = v;
        }
        if (Format[paFirstIndent] == 0) FICmbBx->SetItemIndex(fiNone);
        else if (FICmbBx->ItemIndex() <= fiNone) FICmbBx->SetItemIndex(fiIndent);
    } else if (FIUpDnEdt->GetText().empty()) {
        HangingToShownLeft();
        Format[paFirstIndent] = 0;
        FICmbBx->SetItemIndex(fiNone);
        FIUpDnEdt->SetEmpty(true);
    }
    // The check at the top makes sure that the manager was active on entry.
    Manager->Active = true;
}

// Maps the field to its word; the list and the edit of one setting lead to the same word. A fixed
// outline level and a field not listed here change nothing.
void TParFormatForm::SetUndefValMenuItemClick(Component* field) {
    int word = -1;
    if (field == AlignCmbBx) word = paAlignment;
    else if (field == OutlineLvlCmbBx) word = (Flags & pfdOutlineFixed) ? -1 : int(paOutlineLevel);
    else if (field == LIUpDnEdt) word = paLeftIndent;
    else if (field == RIUpDnEdt) word = paRightIndent;
    else if (field == FICmbBx || field == FIUpDnEdt) word = paFirstIndent;
    else if (field == SpaceBeforeUpDnEdt) word = paSpaceBefore;
    else if (field == SpaceAfterUpDnEdt) word = paSpaceAfter;
    else if (field == LineSpacingCmbBx || field == LineSpacingValUpDnEdt) word = paLineSpacingMultiple;
    if (word < 0) return;
    // The following lines keep their place when the first line loses its own.
    if (word == paFirstIndent) HangingToShownLeft();
    // Line spacing is held in two words, and both are cleared so that no half of the old setting
    // remains.
    if (word == paLineSpacingMultiple) Format[paLineSpacing] = NotSet;
    Format[word] = NotSet;
    if (auto* e = dynamic_cast<TUpDownEdit*>(field)) Manager->ReleaseEdit(e);
    SetDataToControls();
}

// Nothing is copied while an edit is invalid. The redisplay brings the Paste button in line with
// the clipboard, and the service is told last, after the clipboard has its new content.
void TParFormatForm::CopyFrmtBtnClick() {
    if (!Manager->ValidateEdits()) return;
    SetParFormatClipboard(Format, std::string());
    SetDataToControls();
    if (g_services.FormatClipboardChanged) g_services.FormatClipboardChanged();
}

void TParFormatForm::DefBtnClick() {
    if (!g_services.ApplyToDefaultTemplate || !Manager->ValidateEdits()) return;
    // The template's paragraphs keep their styles.
    TParFormat format = Format;
    format[paStyle] = NotSet;
    g_services.ApplyToDefaultTemplate(
        "Do you want the current paragraph settings to become the default paragraph settings?",
        [format](TDoc& templ) {
            TParFormat f = format;
            TFragment whole{};
            MainTextRange(templ, whole);
            void* args[] = {nullptr, &whole, &f};
            ExecuteOperation(templ, okFormatParagraphs, args);
        });
}

void TParFormatForm::PasteFrmtBtnClick() {
    if (!TParFormatClipboard.Filled) return;
    TParFormat pasted = TParFormatClipboard.Format;
    // The paragraph's own style, outline level and list stay; the look,
    // tab stops included, comes from the clipboard.
    for (int word : {int(paStyle), int(paOutlineLevel), int(paList), int(paListLevel), int(paInTable)})
        pasted[word] = Format[word];
    // The kept words were copied into the pasted format first; after this assignment the old
    // values are gone.
    Format = pasted;
    const bool active = Manager->Active;
    // The whole form is shown anew, and the manager's active state from before is put back
    // afterwards.
    Manager->RewriteAllControls();
    Manager->Active = active;
}

void TParFormatForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // Only OK demands valid entries; clearing the modal result keeps the dialog open. Cancel
    // passes through even with unreadable text in an edit.
    if (b && b->Kind == dbkOK && !Manager->ValidateEdits()) {
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteParagraphFormatDialog(TParFormat& format, const TPageParams& page, uint8_t flags, int32_t helpContext) {
    TParFormatForm form(nullptr, format, page, flags);
    form.HelpContext = helpContext;
    if (g_shown) g_shown(form);
    // Any result but OK returns before the assignment, so the caller's format stays as it was.
    if (form.ShowModal() != kModalOk) return false;
    format = form.Format;
    return true;
}

void SetParFormatServices(TParFormatServices services) { g_services = std::move(services); }

// The former hook is returned so that it can be restored; an empty one means nothing is called
// before the dialog shows.
TParFormatShownHook SetParFormatShownHook(TParFormatShownHook hook) {
    TParFormatShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
