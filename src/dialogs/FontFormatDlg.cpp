/*
 * Edits one character format in a modal dialog, with Format as the data and the controls as a view
 * of it. A user's change goes through ControlChange to the manager; GetDataFromControls reads the
 * controls into Format and settles options that exclude each other, and SetDataToControls writes
 * the result back and redraws the preview. NotSet marks an undefined attribute, shown as a blank
 * or grayed control. The face is held twice, as FontName and as a font index in Format, and
 * CheckEntries reconciles them before OK, Copy and Default.
 */
#include "dialogs/FontFormatDlg.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogs/DialogValues.h"
#include "dialogs/FontPreview.h"
#include "dialogs/UndefinedStateMenu.h"
#include "dialogs/files/FilePreview.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/FormatCharacter.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/Units.h"

using namespace platform::ui;

// When not empty, this text takes precedence over the selection as the preview's sample; see
// PreviewSample.
std::u16string FontPreviewText;

namespace {

TFontFormatShownHook g_shown;
// Any of these callbacks may be empty, so each is tested before it is called.
TFontFormatServices g_services;

// Format words are signed 32-bit values, hence the cast of a constant that does not fit a positive
// int32_t.
constexpr int32_t kAutoColor = int32_t(0xFF000000u);
constexpr int32_t kWhite = 0xFFFFFF;

// The underline kinds in the order the list offers them.
struct TUnderlineRow {
    int32_t Code;
    const char* Name;
};
// The row is not the code: row 1 holds code 2. Code therefore travels as the combo item's object
// and is searched for when showing a format. The row count 18 is repeated in the drop-down count
// and in SetDataToControls, and has to change with the table.
constexpr TUnderlineRow kUnderlines[18] = {
    {0, "(none)"}, {2, "Words only"}, {1, "Single"}, {3, "Double"}, {6, "Thick"}, {4, "Dotted"},
    {20, "Dotted heavy"}, {7, "Dash"}, {23, "Dash heavy"}, {39, "Long dash"}, {55, "Long dash heavy"},
    {9, "Dot-dash"}, {25, "Dot-dash heavy"}, {10, "Dot-dot-dash"}, {26, "Dot-dot-dash heavy"}, {11, "Wave"},
    {27, "Wave heavy"}, {43, "Double wave"},
};

void AddLabel(Component* owner, Control* parent, int x, int y, const std::string& text) {
    Place<Label>(owner, parent, x, y, 100, 16)->SetText(text);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Reads into a throwaway format just to learn whether there is something to paste.
bool ReadFormatClipboardFilled() {
    TCharFormat unused{};
    return g_services.ReadFormatClipboard && g_services.ReadFormatClipboard(unused);
}

// Rounds to the nearest half point: 105 tenths (10.5 pt) give 21, and 107 give 21.4, so also 21.
int32_t TenthsToHalfPoints(int32_t tenths) { return int32_t(std::lround(tenths * 0.2)); }

// A grayed box yields NotSet, so a mixed attribute stays undefined when the controls are read
// back. `on` is the value a checked box stands for, 2 for subscript for instance.
int32_t BoxValue(const CheckBox* box, int32_t on = 1) {
    return box->State() == cbChecked ? on : box->State() == cbUnchecked ? 0 : NotSet;
}

// The type combos: 0 normal, 1 more (expanded, raised), 2 less.
int TypeIndex(int32_t v) { return v == NotSet ? -1 : v > 0 ? 1 : v < 0 ? 2 : 0; }

}  // namespace

// Builds the controls first, then attaches the handlers, then fills the controls from Format, and
// only then activates the manager.
TFontFormatForm::TFontFormatForm(Component* owner, const TCharFormat& format, uint8_t flags)
    : TStdDlgForm(owner), Format(format), Flags(flags) {
    Name = "FontFormatForm";
    SetText("Font Format");
    SetPosition(poScreenCenter);
    Manager = new TDlgFormManager(this);
    if (Format[caFont] != NotSet && FontManager) FontName = FontManager->FaceNameOf(Format[caFont]);
    // Kept so that CheckEntries can tell an untouched name from an edited one.
    openedName_ = FontName;

    AddLabel(this, this, 8, 8, "&Name:");
    FontNameEdt = Place<Edit>(this, this, 8, 26, 200, 21);
    FontNameLstBx = Place<ListBox>(this, this, 8, 50, 200, 110);
    if (FontManager) {
        std::vector<std::pair<std::string, int32_t>> fonts;
        FontManager->FillFontList(fonts);
        for (const auto& f : fonts) FontNameLstBx->AddItem(f.first, f.second);
    }
    AddLabel(this, this, 220, 8, "Si&ze:");
    FontSizeEdt = Place<TValidationEdit>(this, this, 220, 26, 70, 21);
    FontSizeEdt->NrOfDigitsAfterSeparator = 1;
    // The edit counts in units of its last shown digit, here tenths of a point, so the range is
    // 1.0 to 1000.0 pt.
    FontSizeEdt->Min = 10;
    FontSizeEdt->Max = 10000;
    FontSizeEdt->NotifyChanges = true;
    FontSizeLstBx = Place<ListBox>(this, this, 220, 50, 70, 110);
    // Half points times 5 are tenths of a point: 21 gives 105, shown as 10.5. The item's object
    // keeps the half points, which are compared directly with Format.
    for (int32_t half : PredefinedFontSizes())
        FontSizeLstBx->AddItem(FontSizeEdt->FormatValue(half * 5), half);

    AddLabel(this, this, 300, 8, "&Underline style:");
    // The underline kinds show as samples of themselves.
    UStyleCmbBx = new ComboBox(this, csOwnerDrawFixed);
    UStyleCmbBx->SetParent(this);
    UStyleCmbBx->SetBounds(300, 26, 160, 22);
    UStyleCmbBx->SetDropDownCount(18);
    for (const TUnderlineRow& u : kUnderlines) UStyleCmbBx->AddItem(u.Name, u.Code);
    UStyleCmbBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                     uint8_t state) {
        // The closed part of the combo keeps the normal window colours even when the control
        // reports it as selected.
        const bool selected = (state & odSelected) && !(state & odComboBoxEdit);
        // An index outside the list, such as -1 for no selection, is drawn as kind 0.
        const int kind = index >= 0 && index < UStyleCmbBx->ItemCount() ? int(UStyleCmbBx->ItemObject(index)) : 0;
        DrawUnderlineComboItem(dc, rect, index, kind, ResolveColor(selected ? clHighlight : clWindow),
                               ResolveColor(selected ? clHighlightText : clWindowText), ScreenPixelsPerInch());
    };
    AddLabel(this, this, 470, 8, "&Font color:");
    ColorCmbBx = Place<TColorPalComboBox>(this, this, 470, 26, 150, 22);
    ColorCmbBx->FirstSpecial = kAutomaticColor;
    ColorCmbBx->FirstSpecialColor = SchemeColor(csAutoText);
    ColorCmbBx->FirstCaption = "Auto";
    AddLabel(this, this, 470, 56, "Underline &color:");
    UColorCmbBx = Place<TColorPalComboBox>(this, this, 470, 74, 150, 22);
    UColorCmbBx->FirstSpecial = kAutomaticColor;
    UColorCmbBx->FirstCaption = "Auto";
    AddLabel(this, this, 300, 56, "&Highlight:");
    HiliteCmbBx = Place<TColorPalComboBox>(this, this, 300, 74, 160, 22);
    HiliteCmbBx->FirstSpecial = kAutomaticColor;
    HiliteCmbBx->FirstSpecialColor = SchemeColor(csPageBackground);
    HiliteCmbBx->FirstCaption = "(None)";
    if (Flags & ffdAnyHighlight) {
        HiliteCmbBx->HasSecondSpecial = true;
        HiliteCmbBx->SecondSpecial = uint32_t(kAnyHighlight);
        HiliteCmbBx->SecondSpecialColor = kNoSwatch;
        HiliteCmbBx->SecondCaption = "(Any)";
    }
    HiliteCmbBx->SetEnabled(!(Flags & ffdNoHighlight));

    int y = 170;
    int column = 0;
    // Lays the boxes out three to a row. The twelve calls below fill four rows exactly and leave y
    // at 170 + 4 * 24 = 266; a count not divisible by three would leave y on a half-filled row,
    // and the controls placed next would overlap it.
    auto check = [&](const char* text) {
        auto* c = Place<CheckBox>(this, this, 8 + column * 150, y, 140, 20);
        c->SetText(text);
        if (++column == 3) {
            column = 0;
            y += 24;
        }
        return c;
    };
    BoldChkBx = check("&Bold");
    ItalicChkBx = check("&Italic");
    StrikeChkBx = check("St&rikeout");
    DblStrikeChkBx = check("Db&l. strikeout");
    SuperChkBx = check("Su&perscript");
    SubChkBx = check("Subscrip&t");
    SmallCapsChkBx = check("&Small caps");
    AllCapsChkBx = check("&All caps");
    ShadowChkBx = check("Shado&w");
    OutlineChkBx = check("&Outline");
    EmbossChkBx = check("&Emboss");
    EngraveChkBx = check("En&grave");
    y += 8;

    // Min, max and step are in units of the last shown digit: with two digits a step of 10 is 0.10
    // pt, with one digit it is 1.0 pt.
    auto upDown = [&](int x, int yy, int digits, const std::string& tail, int32_t min, int32_t max,
                      int32_t step) {
        auto* e = Place<TUpDownEdit>(this, this, x, yy, 80, 21);
        e->PlaceUpDown();
        e->NrOfDigitsAfterSeparator = digits;
        e->SetTailString(tail);
        e->Min = min;
        e->Max = max;
        e->Increment = step;
        e->NotifyChanges = true;
        return e;
    };
    AddLabel(this, this, 8, y + 3, "S&cale:");
    CharScaleUpDnEdt = upDown(100, y, 0, "%", 1, 600, 10);
    y += 28;
    AddLabel(this, this, 8, y + 3, "&Spacing:");
    IntervalTypeCmbBx = PlaceDropDownList(this, this, 100, y, 110);
    for (const char* s : {"Normal", "Expanded", "Compressed"}) IntervalTypeCmbBx->AddItem(s);
    AddLabel(this, this, 220, y + 3, "&by");
    IntervalValUpDnEdt = upDown(250, y, 2, " pt", -100000, 100000, 10);
    y += 28;
    AddLabel(this, this, 8, y + 3, "&Location:");
    LocatTypeCmbBx = PlaceDropDownList(this, this, 100, y, 110);
    for (const char* s : {"Normal", "Upper", "Lower"}) LocatTypeCmbBx->AddItem(s);
    AddLabel(this, this, 220, y + 3, "b&y");
    LocatValUpDnEdt = upDown(250, y, 0, " pt", -1000, 1000, 1);
    y += 28;
    KerningChkBx = Place<CheckBox>(this, this, 8, y, 90, 20);
    KerningChkBx->SetText("&Kerning:");
    KerningUpDnEdt = upDown(100, y, 1, "", 10, 10000, 10);
    AddLabel(this, this, 200, y + 3, "&points and greater");
    y += 32;
    PreviewImg = Place<Image>(this, this, 8, y, 612, 64);
    y += 72;
    CopyFrmtBtn = Place<Button>(this, this, 8, y, 80, 24);
    CopyFrmtBtn->SetText("&Copy");
    CopyFrmtBtn->OnClick = [this](Component*) { CopyFrmtBtnClick(); };
    PasteFrmtBtn = Place<Button>(this, this, 94, y, 80, 24);
    PasteFrmtBtn->SetText("&Paste");
    PasteFrmtBtn->OnClick = [this](Component*) { PasteFrmtBtnClick(); };
    DefBtn = Place<Button>(this, this, 180, y, 90, 24);
    DefBtn->SetText("&Default...");
    DefBtn->OnClick = [this](Component*) { DefBtnClick(); };
    // Copy and Default are enabled from the services present at construction, so the services have
    // to be set before the dialog is created. Paste is refreshed by SetDataToControls instead.
    CopyFrmtBtn->SetEnabled(bool(g_services.WriteFormatClipboard));
    DefBtn->SetEnabled(bool(g_services.ApplyToDefaultTemplate));
    y += 32;
    SetClientSize(628, y + 40);

    auto changed = [this](Component* sender) { ControlChange(sender); };
    FontNameEdt->OnChange = changed;
    FontNameLstBx->OnClick = changed;
    FontSizeEdt->OnValueChanged = changed;
    FontSizeLstBx->OnClick = changed;
    // Looks the OK button up when the double-click happens, because the buttons are created
    // further down, after this lambda.
    auto ok = [this](Component*) {
        if (Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->Click();
    };
    // The name and size edits move their list's selection with the list
    // keys, as a click on the list would.
    for (auto [edit, list] : {std::pair<Edit*, ListBox*>{FontNameEdt, FontNameLstBx}, {FontSizeEdt, FontSizeLstBx}})
        LinkEditToList(edit, list, [this, list = list] { ControlChange(list); });
    FontNameLstBx->OnDblClick = ok;
    FontSizeLstBx->OnDblClick = ok;
    for (ComboBox* c : {UStyleCmbBx, IntervalTypeCmbBx, LocatTypeCmbBx}) c->OnSelect = changed;
    for (TColorPalComboBox* c : {ColorCmbBx, UColorCmbBx, HiliteCmbBx}) c->OnChange = changed;
    for (CheckBox* c : {BoldChkBx, ItalicChkBx, StrikeChkBx, DblStrikeChkBx, SuperChkBx, SubChkBx, SmallCapsChkBx,
                        AllCapsChkBx, ShadowChkBx, OutlineChkBx, EmbossChkBx, EngraveChkBx, KerningChkBx})
        c->OnClick = changed;
    for (TUpDownEdit* e : {CharScaleUpDnEdt, IntervalValUpDnEdt, LocatValUpDnEdt, KerningUpDnEdt}) {
        e->OnValueChanged = changed;
        e->OnStep = changed;
    }
    // Registering an edit here brings it under the manager's ValidateEdits, which CheckEntries
    // relies on. The name edit is absent because CheckEntries resolves the face separately.
    for (TValidationEdit* e : {static_cast<TValidationEdit*>(FontSizeEdt), static_cast<TValidationEdit*>(CharScaleUpDnEdt),
                               static_cast<TValidationEdit*>(IntervalValUpDnEdt),
                               static_cast<TValidationEdit*>(KerningUpDnEdt),
                               static_cast<TValidationEdit*>(LocatValUpDnEdt)})
        Manager->AddValidationEdit(e);
    Manager->OnGetDataFromControls = [this](Component* sender) { GetDataFromControls(sender); };
    Manager->OnSetDataToControls = [this](Component*) { SetDataToControls(); };

    // A control offered here also needs a row in the table of SetUndefValMenuItemClick, or
    // choosing the menu item does nothing for it.
    if (Flags & ffdUndefinedAllowed)
        UndefMenu = MakeUndefinedStateMenu(this, {FontNameEdt, FontNameLstBx, FontSizeEdt, FontSizeLstBx,
                                           UStyleCmbBx, HiliteCmbBx, ColorCmbBx, UColorCmbBx, CharScaleUpDnEdt,
                                           IntervalTypeCmbBx, IntervalValUpDnEdt, LocatTypeCmbBx,
                                           LocatValUpDnEdt, KerningUpDnEdt},
                                           [this](Component* field) { SetUndefValMenuItemClick(field); });

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    // The first fill runs before activation, so writing the opening values is not taken for input
    // by the user.
    SetDataToControls();
    Manager->Active = true;
}

void TFontFormatForm::ControlChange(Component* sender) { Manager->ControlChanged(sender); }

void TFontFormatForm::SetUndefValMenuItemClick(Component* field) {
    // Controls that edit the same attribute map to the same word. Clearing the spacing type, for
    // example, also empties the spacing value.
    const std::pair<Component*, int> fields[] = {
        {FontNameEdt, caFont}, {FontNameLstBx, caFont}, {FontSizeEdt, caSize}, {FontSizeLstBx, caSize},
        {UStyleCmbBx, caUnderline}, {HiliteCmbBx, caHighlight}, {ColorCmbBx, caColor},
        {UColorCmbBx, caUnderlineColor}, {CharScaleUpDnEdt, caCharScale},
        {IntervalTypeCmbBx, caSpacing}, {IntervalValUpDnEdt, caSpacing}, {LocatTypeCmbBx, caPosition},
        {LocatValUpDnEdt, caPosition}, {KerningUpDnEdt, caKerning}};
    for (auto [control, word] : fields) {
        if (control != field) continue;
        Format[word] = NotSet;
        // The face lives in FontName as well as in the font index, so both have to be cleared.
        if (word == caFont) FontName.clear();
        // Releases the edit so that text the user was still typing does not keep the undefined
        // state from being shown.
        for (TEditValidation* e : Manager->Edits)
            if (&e->EditControl() == field) Manager->ReleaseEdit(e);
        SetDataToControls();
        return;
    }
}

// Plain attributes are read on every change, but where several controls share a word or exclude
// each other only the sender is read. The other controls still show their old state at this point
// and would overwrite the new choice.
void TFontFormatForm::GetDataFromControls(Component* sender) {
    Manager->ProtectInvalidEdits();
    const bool undefOk = Flags & ffdUndefinedAllowed;
    TCharFormat& f = Format;

    // The face: the list's pick, else what the edit holds (a typed name
    // becomes a font only on OK).
    if (sender == FontNameEdt) {
        const std::string typed = Lower(FontNameEdt->GetText());
        for (int i = 0; i < FontNameLstBx->ItemCount(); ++i)
            if (!typed.empty() && Lower(FontNameLstBx->Item(i)).rfind(typed, 0) == 0) {
                // Scrolls to the first face that begins with the typed text, ignoring case,
                // without selecting it.
                FontNameLstBx->SetTopIndex(i);
                break;
            }
        FontName = FontNameEdt->GetText();
    } else if (sender == FontNameLstBx && FontNameLstBx->ItemIndex() >= 0) {
        FontName = FontNameLstBx->Item(FontNameLstBx->ItemIndex());
        if (FontManager) {
            // With no font defined, an existing entry of that name is preferred and a negative
            // result leads to FontIndex with charset 0. Otherwise the new face is requested with
            // the charset of the current entry.
            if (f[caFont] == NotSet) {
                f[caFont] = FontManager->FindFontByName(FontName);
                if (f[caFont] < 0) f[caFont] = FontManager->FontIndex(FontName, 0, true);
            } else {
                const TRegFont* e = FontManager->Entry(f[caFont]);
                f[caFont] = FontManager->FontIndex(FontName, e ? e->RequestedCharset : 0, true);
            }
        }
    } else {
        FontName = FontNameEdt->GetText();
        if (undefOk && FontName.empty()) f[caFont] = NotSet;
    }

    // A list pick is handled before the edit is read, since the edit still holds the previous
    // size. Releasing the edit lets SetDataToControls write the picked size into it.
    if (sender == FontSizeLstBx && FontSizeLstBx->ItemIndex() >= 0) {
        f[caSize] = int32_t(FontSizeLstBx->ItemObject(FontSizeLstBx->ItemIndex()));
        Manager->ReleaseEdit(FontSizeEdt);
    } else if (Readable(*Manager, FontSizeEdt)) {
        // If the text cannot be read and is not an allowed blank, Format keeps its last size.
        f[caSize] = TenthsToHalfPoints(ValueOf(FontSizeEdt));
    } else if (undefOk && FontSizeEdt->GetText().empty()) {
        f[caSize] = NotSet;
    }

    // Colours are read before the shadow and emboss rules below, which may replace the text
    // colour. Reading them afterwards would undo that replacement.
    f[caColor] = int32_t(ColorCmbBx->SelectedColor());
    f[caUnderlineColor] = int32_t(UColorCmbBx->SelectedColor());
    if (HiliteCmbBx->SelectedColor() != kNoSelectedColor) f[caHighlight] = int32_t(HiliteCmbBx->SelectedColor());
    else if (undefOk) f[caHighlight] = NotSet;
    if (UStyleCmbBx->ItemIndex() >= 0) f[caUnderline] = int32_t(UStyleCmbBx->ItemObject(UStyleCmbBx->ItemIndex()));
    else if (undefOk) f[caUnderline] = NotSet;

    f[caBold] = BoxValue(BoldChkBx);
    f[caItalic] = BoxValue(ItalicChkBx);
    f[caStrike] = BoxValue(StrikeChkBx);
    f[caDoubleStrike] = BoxValue(DblStrikeChkBx);
    // The box just clicked wins: ticking double strikeout while strikeout is on clears strikeout.
    // A format that opens with both set keeps both until one of these boxes is clicked.
    if (sender == StrikeChkBx && f[caStrike] == 1 && f[caDoubleStrike] == 1) f[caDoubleStrike] = 0;
    if (sender == DblStrikeChkBx && f[caStrike] == 1 && f[caDoubleStrike] == 1) f[caStrike] = 0;

    // Superscript and subscript share one word, 1 and 2, with 0 for neither. Ticking one therefore
    // replaces the other, and clearing the clicked box gives 0.
    if (sender == SuperChkBx) f[caVertPos] = BoxValue(SuperChkBx, 1);
    if (sender == SubChkBx) f[caVertPos] = BoxValue(SubChkBx, 2);

    // Ticking one kind of capitals clears the other. Where undefined values are allowed, clearing
    // or graying one also gives the other the same state; where they are not, clearing one leaves
    // the other alone.
    auto caps = [&](CheckBox* box, int word, int other) {
        if (sender != box) return;
        const int32_t v = BoxValue(box);
        f[word] = v;
        if (v == 1) f[other] = 0;
        else if (undefOk) f[other] = v;
    };
    caps(SmallCapsChkBx, caSmallCaps, caAllCaps);
    caps(AllCapsChkBx, caAllCaps, caSmallCaps);

    // Shadow and outline exclude emboss and engrave; embossed or engraved
    // automatic text is white, and white text that loses them is automatic.
    for (auto [box, word] : {std::pair{ShadowChkBx, int(caShadow)}, {OutlineChkBx, int(caOutline)}}) {
        if (sender != box) continue;
        f[word] = BoxValue(box);
        if (f[word] != NotSet) f[caEmboss] = f[caEngrave] = 0;
        if (f[word] == 1 && f[caColor] == kWhite) f[caColor] = kAutoColor;
    }
    for (auto [box, word, other] :
         {std::tuple{EmbossChkBx, int(caEmboss), int(caEngrave)}, {EngraveChkBx, int(caEngrave), int(caEmboss)}}) {
        if (sender != box) continue;
        f[word] = BoxValue(box);
        // Clearing the box also counts as a defined state, so the three other effects are set to 0
        // then too; a grayed box leaves them as they were.
        if (f[word] != NotSet) f[caShadow] = f[caOutline] = f[other] = 0;
        if (f[word] == 1 && f[caColor] == kAutoColor) f[caColor] = kWhite;
        else if (f[word] != 1 && f[caColor] == kWhite) f[caColor] = kAutoColor;
    }

    if (Readable(*Manager, CharScaleUpDnEdt)) f[caCharScale] = ValueOf(CharScaleUpDnEdt);
    else if (undefOk && CharScaleUpDnEdt->GetText().empty()) f[caCharScale] = NotSet;

    // Changes the sign and keeps the size: spacing of 40 twips switched to Compressed becomes -40.
    // From zero or undefined it starts with `unit`, which is 20 twips (1 pt) for spacing and 3 for
    // location. The edit is released so that it shows the new value.
    auto typeChanged = [&](ComboBox* combo, TUpDownEdit* edit, int word, int32_t unit) {
        const int32_t v = f[word];
        const int32_t mag = v != NotSet && v != 0 ? std::abs(v) : unit;
        switch (combo->ItemIndex()) {
        case 0: f[word] = 0; break;
        case 1: f[word] = mag; break;
        case 2: f[word] = -mag; break;
        default: return;
        }
        Manager->ReleaseEdit(edit);
    };
    if (sender == IntervalTypeCmbBx) typeChanged(IntervalTypeCmbBx, IntervalValUpDnEdt, caSpacing, 20);
    else if (sender == IntervalValUpDnEdt) {
        // Spacing is stored in twips, twenty to a point: 1.50 pt is read as 150 and stored as 30.
        if (Readable(*Manager, IntervalValUpDnEdt)) f[caSpacing] = HundredthPtToTwips(ValueOf(IntervalValUpDnEdt));
        else if (undefOk && IntervalValUpDnEdt->GetText().empty()) f[caSpacing] = NotSet;
    }
    if (sender == LocatTypeCmbBx) typeChanged(LocatTypeCmbBx, LocatValUpDnEdt, caPosition, 3);
    else if (sender == LocatValUpDnEdt && Readable(*Manager, LocatValUpDnEdt)) f[caPosition] = ValueOf(LocatValUpDnEdt);

    if (sender == KerningChkBx) {
        const CheckBoxState s = KerningChkBx->State();
        // Ticking kerning takes the current font size as the threshold, or 20 half points (10 pt)
        // when the size is undefined.
        f[caKerning] = s == cbUnchecked ? 0 : s == cbGrayed ? NotSet : f[caSize] != NotSet ? f[caSize] : 20;
        Manager->ReleaseEdit(KerningUpDnEdt);
    } else if (sender == KerningUpDnEdt) {
        if (Readable(*Manager, KerningUpDnEdt)) f[caKerning] = TenthsToHalfPoints(ValueOf(KerningUpDnEdt));
        else if (undefOk && KerningUpDnEdt->GetText().empty()) f[caKerning] = NotSet;
    }
}

// Writes the whole format to the controls. The manager is inactive meanwhile so that these writes
// do not come back as user changes, and its previous state is restored rather than set to true,
// because the constructor calls this before activation.
void TFontFormatForm::SetDataToControls() {
    const bool active = Manager->Active;
    Manager->Active = false;
    const bool undefOk = Flags & ffdUndefinedAllowed;
    const TCharFormat& f = Format;

    // While the user types a name, neither the edit nor the list's selection is touched, so the
    // typing is not disturbed.
    if (Manager->ChangingControl != FontNameEdt) {
        if (FontNameEdt->GetText() != FontName) FontNameEdt->SetText(FontName);
        const int at = FontNameLstBx->ItemIndex();
        // A selected row that already matches exactly is kept. Otherwise the first row equal
        // without regard to case is picked, or none.
        if (at < 0 || FontNameLstBx->Item(at) != FontName) {
            int pick = -1;
            for (int i = 0; i < FontNameLstBx->ItemCount() && pick < 0; ++i)
                if (Lower(FontNameLstBx->Item(i)) == Lower(FontName)) pick = i;
            FontNameLstBx->SetItemIndex(pick);
        }
    }

    // An edit shows its word unless the user is still typing in it; spacing,
    // location and kerning show nothing for 0.
    auto show = [&](TValidationEdit* e, int32_t word, int32_t shown, bool emptyForZero) {
        // An edit the manager does not let us write is skipped, except that an allowed undefined
        // word still empties it.
        if (!Manager->CanWriteEdit(e) && !(undefOk && word == NotSet)) return;
        if (word == NotSet || (emptyForZero && word == 0)) e->SetEmpty(true);
        else ShowValue(e, shown);
    };
    // Shown values are computed only for set words (NotSet is no number).
    auto set = [](int32_t word, auto shown) { return word == NotSet ? 0 : shown(word); };
    // Turns half points into tenths of a point, 24 into 120 for 12.0 pt. The 64-bit product and
    // the clamp keep a huge stored value from overflowing; it is then shown and left for
    // validation to report.
    auto times5 = [](int32_t w) { return int32_t(std::clamp<int64_t>(int64_t(w) * 5, INT32_MIN + 1, INT32_MAX)); };
    show(FontSizeEdt, f[caSize], set(f[caSize], times5), false);
    show(CharScaleUpDnEdt, f[caCharScale], f[caCharScale], false);
    show(IntervalValUpDnEdt, f[caSpacing], set(f[caSpacing], [](int32_t w) { return TwipsToHundredthPt(w); }), true);
    show(LocatValUpDnEdt, f[caPosition], f[caPosition], true);
    show(KerningUpDnEdt, f[caKerning], set(f[caKerning], times5), true);

    int size = -1;
    for (int i = 0; i < FontSizeLstBx->ItemCount() && size < 0; ++i)
        if (FontSizeLstBx->ItemObject(i) == f[caSize]) size = i;
    FontSizeLstBx->SetItemIndex(size);
    int underline = -1;
    // A code missing from the table selects no row. GetDataFromControls then leaves the word as it
    // is, unless undefined values are allowed.
    for (int i = 0; i < 18 && underline < 0; ++i)
        if (kUnderlines[i].Code == f[caUnderline]) underline = i;
    UStyleCmbBx->SetItemIndex(underline);
    HiliteCmbBx->SetSelectedColor(uint32_t(f[caHighlight]));

    // Graying is offered where undefined values are allowed or while the word is undefined; in the
    // second case a box that gets a definite state cannot return to gray. For a vertical position
    // of 2, superscript shows clear and subscript checked.
    auto box = [&](CheckBox* c, int32_t v, int32_t on = 1) {
        c->SetAllowGrayed(undefOk || v == NotSet);
        c->SetState(v == NotSet ? cbGrayed : v == on ? cbChecked : cbUnchecked);
    };
    box(BoldChkBx, f[caBold]);
    box(ItalicChkBx, f[caItalic]);
    box(StrikeChkBx, f[caStrike]);
    box(DblStrikeChkBx, f[caDoubleStrike]);
    box(SuperChkBx, f[caVertPos], 1);
    box(SubChkBx, f[caVertPos], 2);
    box(SmallCapsChkBx, f[caSmallCaps]);
    box(AllCapsChkBx, f[caAllCaps]);
    box(ShadowChkBx, f[caShadow]);
    box(OutlineChkBx, f[caOutline]);
    box(EmbossChkBx, f[caEmboss]);
    box(EngraveChkBx, f[caEngrave]);
    KerningChkBx->SetAllowGrayed(undefOk || f[caKerning] == NotSet);
    // Any nonzero threshold counts as checked, unlike the boxes above, which look for one
    // particular value.
    KerningChkBx->SetState(f[caKerning] == NotSet ? cbGrayed : f[caKerning] != 0 ? cbChecked : cbUnchecked);
    // The type follows from the word's sign: -30 selects Compressed, and an undefined word selects
    // no row.
    IntervalTypeCmbBx->SetItemIndex(TypeIndex(f[caSpacing]));
    LocatTypeCmbBx->SetItemIndex(TypeIndex(f[caPosition]));
    ColorCmbBx->SetSelectedColor(uint32_t(f[caColor]));
    UColorCmbBx->SetSelectedColor(uint32_t(f[caUnderlineColor]));
    // The automatic underline takes the text's colour.
    const uint32_t text = uint32_t(f[caColor]);
    UColorCmbBx->FirstSpecialColor = f[caColor] == NotSet || text == kAutomaticColor ? SchemeColor(csAutoText) : text;
    // An underline colour has no use without an underline, but stays reachable where undefined
    // values are allowed, and also when the underline itself is undefined.
    UColorCmbBx->SetEnabled(f[caUnderline] != 0 || undefOk);
    // Repaints the combo so that its automatic swatch shows the colour just assigned.
    UColorCmbBx->Invalidate();
    // Asked again at each refresh, because the format clipboard can be filled while the dialog is
    // open.
    PasteFrmtBtn->SetEnabled(ReadFormatClipboardFilled());
    Manager->Active = active;
    UpdatePreview();
}

// Returns false at the first failure: a face that cannot be resolved stops the check before the
// number edits are validated.
bool TFontFormatForm::CheckEntries() {
    // A name left as it opened keeps its table entry: resolving it again
    // could pick another entry of the same face.
    if (FontManager && FontName != openedName_ && !FontManager->ChangeFontName(Format[caFont], FontName)) return false;
    return Manager->ValidateEdits();
}

void TFontFormatForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // Only OK runs the checks, so the dialog can be cancelled with invalid entries. On failure the
    // base class is not reached and the dialog stays open.
    if (b && b->Kind == dbkOK && !CheckEntries()) {
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

void TFontFormatForm::CopyFrmtBtnClick() {
    if (!g_services.WriteFormatClipboard || !CheckEntries()) return;
    g_services.WriteFormatClipboard(Format);
    // The refresh also enables Paste, since the clipboard may now hold a format.
    SetDataToControls();
}

void TFontFormatForm::PasteFrmtBtnClick() {
    TCharFormat pasted{};
    if (!g_services.ReadFormatClipboard || !g_services.ReadFormatClipboard(pasted)) return;
    Format = pasted;
    FontName = Format[caFont] != NotSet && FontManager ? FontManager->FaceNameOf(Format[caFont]) : std::string();
    // The pasted font counts as the opening one, so CheckEntries keeps its table entry instead of
    // resolving the name again.
    openedName_ = FontName;
    // Edits holding text that does not parse are overwritten too.
    const bool active = Manager->Active;
    Manager->RewriteAllControls();
    Manager->Active = active;
}

void TFontFormatForm::DefBtnClick() {
    if (!g_services.ApplyToDefaultTemplate || !CheckEntries()) return;
    SetDataToControls();
    TCharFormat format = Format;
    // The dialog has no control for the language, so it is left undefined in what goes to the
    // template.
    format[caLanguage] = NotSet;
    g_services.ApplyToDefaultTemplate("Do you want the current font settings to become the default font settings?",
                                      [format](TDoc& templ) {
                                          // The captured format is const inside the lambda, while
                                          // the operation takes plain void pointers, so it gets a
                                          // local copy. The argument array is positional and
                                          // points at locals of this call.
                                          TCharFormat f = format;
                                          TFragment whole{};
                                          MainTextRange(templ, whole);
                                          uint8_t flags = 0;
                                          void* args[] = {nullptr, &whole, &f, &flags};
                                          ExecuteOperation(templ, okFormatFont, args);
                                      });
}

// Takes the fixed preview text, else the selection, and trims spaces and no-break spaces at both
// ends. If nothing is left, the face name is used, and then a fixed word. The selection is asked
// for before trimming, so a fixed text of blanks leads straight to the face name.
std::u16string TFontFormatForm::PreviewSample() const {
    std::u16string sample = FontPreviewText;
    if (sample.empty() && g_services.SelectionText) sample = g_services.SelectionText();
    while (!sample.empty() && (sample.front() == u' ' || sample.front() == u'\u00A0')) sample.erase(0, 1);
    while (!sample.empty() && (sample.back() == u' ' || sample.back() == u'\u00A0')) sample.pop_back();
    if (sample.empty()) sample = Utf8ToWide(FontName);
    if (sample.empty()) sample = u"Preview";
    return sample;
}

void TFontFormatForm::UpdatePreview() {
    if (!PreviewImg) return;
    // The bitmap is rendered at the image's current size, so it fits after scaling to the screen's
    // resolution.
    PreviewImg->SetPicture(RenderFontPreview(Format, PreviewSample(), PreviewImg->Width(), PreviewImg->Height()));
}

// The caller's format changes only on OK. Its language word then comes back undefined, whatever it
// held on entry.
bool ExecuteFontFormatDialog(TCharFormat& format, uint8_t flags, int32_t helpContext) {
    TFontFormatForm form(nullptr, format, flags);
    form.HelpContext = helpContext;
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    format = form.Format;
    format[caLanguage] = NotSet;
    return true;
}

// Replaces the whole set at once; a callback left empty in `services` switches the feature behind
// it off.
void SetFontFormatServices(TFontFormatServices services) { g_services = std::move(services); }

// Returns the replaced hook so that the caller can restore it.
TFontFormatShownHook SetFontFormatShownHook(TFontFormatShownHook hook) {
    TFontFormatShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
