/*
 * Runs the Insert Symbol window: a form with a main character map, a strip of favourites and a
 * page of special characters, which inserts a character into the active document, exports it, or
 * serves as a modal picker. Both maps report to the form, and the code box together with the
 * active map decides which font and code are current; CurrentSymbol and TypedSymbol resolve that
 * before anything is inserted or exported. Changes made by code are bracketed by updating_, so
 * that the controls' change handlers return at once. One form instance is shared by
 * ShowInsertSymbolWindow and ChooseSymbol, so the picker has to undo its changes before it
 * returns. Documents, commands, hot keys and stored favourites are reached through the services,
 * which must be set before the form is built.
 */
#include "dialogs/symbols/InsertSymbolDlg.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/SpecialContent.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/graphics/UnicodeRanges.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/TextUtils.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

// Char is used for the text of the list row; inserting goes by Command, so several rows can share
// a plain hyphen or space. The list box is filled in table order and its item index is used
// directly as an index here, so sorting or filtering the list would run the wrong commands.
const TSpecSymbol SpecSymbols[SpecSymbolCount] = {
    {u'\u2014', "Long Dash", 3011},          {u'\u2013', "Short Dash", 3012},
    {u'-', "Nonbreaking Hyphen", 3008},      {u'-', "Optional Hyphen", 3009},
    {u' ', "Nonbreaking Space", 3007},       {u' ', "Em Space", 3025},
    {u' ', "En Space", 3026},                {u' ', "1/4 Em Space", 3027},
    {u'\u00A9', "Copyright", 3004},          {u'\u00AE', "Registered", 3005},
    {u'\u2122', "Trademark", 3006},          {u'\u00A7', "Section", 3023},
    {u'\u00B6', "Paragraph", 3024},          {u'\u2026', "Dots", 3010},
    {u'\u2018', "Left Quote", 3014},         {u'\u2019', "Right Quote", 3015},
    {u'\u201C', "Left Double Quote", 3016},  {u'\u201D', "Right Double Quote", 3017},
    {u'\u00AB', "Left French Quote", 3018},  {u'\u00BB', "Right French Quote", 3019},
    {u'\u201E', "Left German Quote", 3020},  {u'\u201C', "Right German Quote", 3021},
};

namespace {

// A member may be left empty, so each one is tested before it is called; a new call needs the same
// test.
TInsertSymbolServices g_services;
TInsertSymbolShownHook g_shown;
std::unique_ptr<TInsertSymbolForm> g_form;

constexpr const char* kDefaultFont = "Symbol";

// Replaces path separators and control characters with underscores, then a leading dot, so "a/b"
// becomes "a_b" and ".x" becomes "_x". The cast to unsigned char matters: where char is signed,
// the bytes of a non-ASCII UTF-8 name are negative and would otherwise count as control
// characters.
std::string SafeFileName(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\' || (unsigned char)c < 32 || c == 127) c = '_';
    if (!name.empty() && name[0] == '.') name[0] = '_';
    return name;
}

// Folds ASCII letters alone and leaves other bytes as they are, so font names that differ in the
// case of an accented letter still compare as different.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

// The form's constructor reads the favourites and the special characters' hot keys from here, so
// services set after the form exists do not refresh those.
void SetInsertSymbolServices(TInsertSymbolServices services) { g_services = std::move(services); }

// The code is padded to five digits: font "Symbol" with code 169 gives "Symbol (#00169).rtf".
std::string SymbolClipFileName(const std::string& fontName, int32_t code) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", code);
    return SafeFileName(fontName + " (#" + digits + ").rtf");
}

std::string SpecialClipFileName(const std::string& rowName) { return SafeFileName(rowName + ".rtf"); }

// Reads one favourite per line as font, tab, decimal code, the form FavSymbolLines writes.
// Malformed lines are skipped and the rest keep their order.
std::vector<TFavSymbol> ParseFavSymbols(const std::vector<std::string>& lines) {
    std::vector<TFavSymbol> out;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        const std::string digits = line.substr(tab + 1);
        // The digit check and the limit of five digits keep std::stoi from throwing. A value such
        // as 99999 still passes here and is dropped by the range test below, before the cast to 16
        // bits could wrap it.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const int32_t code = std::stoi(digits);
        if (code < 32 || code > 65535) continue;
        out.push_back({line.substr(0, tab), uint16_t(code)});
    }
    return out;
}

std::vector<std::string> FavSymbolLines(const std::vector<TFavSymbol>& favourites) {
    std::vector<std::string> out;
    for (const TFavSymbol& f : favourites) out.push_back(f.Font + "\t" + std::to_string(f.Code));
    return out;
}

// --- Window ---------------------------------------------------------------------------------

TInsertSymbolForm::TInsertSymbolForm(Component* owner) : TFormEx(owner, fsStayOnTop) {
    Name = "InsertSymbolForm";
    SetText("Symbols & Characters");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetHelpContext(7000);
    // Held while the controls are built and filled, because the handlers for the font, subset,
    // code and radio controls would otherwise act on a half-built form.
    updating_ = true;

    Pages = Place<PageControl>(this, this, 8, 8, 540, 368);
    MapSheet = new TabSheet(this);
    MapSheet->SetPageControl(Pages);
    MapSheet->SetText("Character Map");
    SpecSymbTabSheet = new TabSheet(this);
    SpecSymbTabSheet->SetPageControl(Pages);
    SpecSymbTabSheet->SetText("Special Characters");

    FontLbl = Place<Label>(this, MapSheet, 8, 12, 40, 16);
    FontLbl->SetText("&Font:");
    FontCmbBx = Place<ComboBox>(this, MapSheet, 50, 8, 200, 22);
    FontCmbBx->SetDropDownCount(20);
    FontCmbBx->OnSelect = [this](Component*) { FontCmbBxChange(); };
    SubsetLbl = Place<Label>(this, MapSheet, 262, 12, 52, 16);
    SubsetLbl->SetText("&Subset:");
    SubsetCmbBx = Place<ComboBox>(this, MapSheet, 316, 8, 200, 22);
    SubsetCmbBx->OnSelect = [this](Component*) { SubsetCmbBxChange(); };

    CharMap = new TCharMap(this, *this, 5);
    CharMap->SetParent(MapSheet);
    CharMap->SetBounds(8, 38, CharMap->Width(), CharMap->Height());
    CharMap->OnDblClick = [this](Component*) { CharMapDblClick(CharMap); };

    // The rows below are placed from the real height of the map above them, so changing a map's
    // row count moves them along. The page control's own height is a fixed number and has to be
    // adjusted separately.
    const int favTop = 38 + CharMap->Height() + 8;
    FavLbl = Place<Label>(this, MapSheet, 8, favTop, 150, 16);
    FavLbl->SetText("Fa&vorite symbols:");
    AddToFavBtn = Place<Button>(this, MapSheet, 440, favTop - 2, 24, 20);
    AddToFavBtn->SetText("+");
    AddToFavBtn->SetHint("Add to Favorite symbols");
    AddToFavBtn->OnClick = [this](Component*) { AddToFavBtnClick(); };
    DelFavBtn = Place<Button>(this, MapSheet, 468, favTop - 2, 24, 20);
    DelFavBtn->SetText("\xC3\x97");  // the multiplication sign
    DelFavBtn->SetHint("Delete Favorite symbol");
    DelFavBtn->OnClick = [this](Component*) { DelFavBtnClick(); };
    FavCharMap = new TCharMap(this, *this, 1);
    FavCharMap->SetParent(MapSheet);
    FavCharMap->SetBounds(8, favTop + 20, FavCharMap->Width(), FavCharMap->Height());
    FavCharMap->OnDblClick = [this](Component*) { CharMapDblClick(FavCharMap); };

    const int codeTop = favTop + 20 + FavCharMap->Height() + 10;
    CodeLbl = Place<Label>(this, MapSheet, 8, codeTop + 3, 90, 16);
    CodeLbl->SetText("Symbol &code:");
    CodeEdt = Place<Edit>(this, MapSheet, 100, codeTop, 70, 21);
    CodeEdt->OnChange = [this](Component*) { CodeEdtChange(); };
    DecRadBtn = Place<RadioButton>(this, MapSheet, 180, codeTop + 1, 80, 20);
    DecRadBtn->SetText("&decimal");
    DecRadBtn->OnClick = [this](Component*) { RadBtnClick(false); };
    HexRadBtn = Place<RadioButton>(this, MapSheet, 262, codeTop + 1, 110, 20);
    HexRadBtn->SetText("&hexadecimal");
    HexRadBtn->OnClick = [this](Component*) { RadBtnClick(true); };
    HotKeyLbl = Place<Label>(this, MapSheet, 8, codeTop + 31, 90, 16);
    HotKeyLbl->SetText("Hot key:");
    HotKeyEdt = Place<Edit>(this, MapSheet, 100, codeTop + 28, 180, 21);
    HotKeyEdt->SetReadOnly(true);
    HotKeyEdt->SetColor(clBtnFace);
    HotKeyBtn = Place<Button>(this, MapSheet, 290, codeTop + 27, 90, 24);
    HotKeyBtn->SetText("Cha&nge...");
    // The hot key is offered for a symbol CurrentSymbol confirms; UpdateButtons then reads the key
    // text again, since the service may have changed it.
    HotKeyBtn->OnClick = [this](Component*) {
        std::string font;
        int32_t code = 0;
        if (g_services.ChangeSymbolHotKey && CurrentSymbol(font, code)) g_services.ChangeSymbolHotKey(font, code);
        UpdateButtons();
    };

    SpecSymbLstBx = Place<ListBox>(this, SpecSymbTabSheet, 8, 8, 516, 280);
    for (const TSpecSymbol& s : SpecSymbols) {
        std::u16string row(1, s.Char);
        std::string text = WideToUtf8(row) + "    " + s.Name;
        const std::string key = g_services.CommandHotKeyText ? g_services.CommandHotKeyText(s.Command) : std::string();
        if (!key.empty()) text += "    " + key;
        SpecSymbLstBx->AddItem(text);
    }
    SpecSymbLstBx->SetItemIndex(0);
    SpecSymbLstBx->OnDblClick = [this](Component*) { SpecSymbLstBxDblClick(); };

    ClipBtn = Place<Button>(this, this, 8, 384, 150, 26);
    ClipBtn->SetText("Add to Clip Li&brary");
    ClipBtn->OnClick = [this](Component*) { ExportBtnClick(true); };
    CopyBtn = Place<Button>(this, this, 164, 384, 140, 26);
    CopyBtn->SetText("S&end to Clipboard");
    CopyBtn->OnClick = [this](Component*) { ExportBtnClick(false); };
    InsertBtn = Place<Button>(this, this, 372, 384, 84, 26);
    InsertBtn->SetText("Insert");
    InsertBtn->SetDefault(true);
    InsertBtn->OnClick = [this](Component*) { InsertBtnClick(); };
    CloseBtn = Place<Button>(this, this, 464, 384, 84, 26);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    CloseBtn->OnClick = [this](Component*) { CloseBtnClick(); };
    SetClientSize(556, 420);

    // Hex decides how CodeBoxNumber reads the code box, so it is set before the first symbol is
    // shown.
    Hex = Options.Internal.InsSymbol.Hex;
    (Hex ? HexRadBtn : DecRadBtn)->SetChecked(true);
    // Comes before ShowSymbol, whose UpdateButtons call looks at the favourites.
    SetFavourites(ParseFavSymbols(g_services.LoadFavourites ? g_services.LoadFavourites() : std::vector<std::string>()));
    RefreshFontList();
    // The stored font may have been removed since the last run. Names are compared without regard
    // to ASCII case, and the fallback is a name RefreshFontList guarantees to be in the box.
    std::string font = Options.Internal.InsSymbol.Font;
    bool installed = false;
    for (int i = 0; i < FontCmbBx->ItemCount(); ++i) installed |= Lower(FontCmbBx->Item(i)) == Lower(font);
    if (!installed) font = kDefaultFont;
    updating_ = false;
    // The stored code is clamped to the range the maps can hold, so a stored 0 opens on 32.
    ShowSymbol(font, std::clamp(Options.Internal.InsSymbol.Symbol, 32, 65535));
    // The coordinates above are unscaled, so scaling waits until the controls and the client size
    // are in place.
    ScaleToDpi();
}

// Settings and favourites are written back here and not when the window is closed, since closing
// just hides it. The main map must still exist at this point because its font and selection are
// read.
TInsertSymbolForm::~TInsertSymbolForm() {
    // The window's last font and code are what it opens on next time.
    Options.Internal.InsSymbol.Font = CharMap->FontName;
    Options.Internal.InsSymbol.Symbol = CharMap->SelectedCode() == kNoCode ? 32 : CharMap->SelectedCode();
    Options.Internal.InsSymbol.Hex = Hex;
    if (g_services.SaveFavourites) g_services.SaveFavourites(FavSymbolLines(favourites_));
}

// Rebuilds the box and then selects the map's font again, since clearing the items loses the
// selection. It also drops a font name ChooseSymbol added for one call.
void TInsertSymbolForm::RefreshFontList() {
    // The old value is saved and restored rather than set to false, because these calls nest:
    // inside ShowSymbol the flag is already true and must still be true when an inner call such as
    // FillSubsets returns.
    const bool saved = updating_;
    updating_ = true;
    FontCmbBx->ClearItems();
    std::vector<std::pair<std::string, int32_t>> fonts;
    if (FontManager) FontManager->FillFontList(fonts);
    bool hasDefault = false;
    for (const auto& f : fonts) {
        FontCmbBx->AddItem(f.first);
        hasDefault |= Lower(f.first) == Lower(kDefaultFont);
    }
    // "Symbol" stands for the installed symbol font even when not listed.
    if (!hasDefault) FontCmbBx->AddItem(kDefaultFont);
    updating_ = saved;
    SelectFontItem();
}

// Makes the font box follow the main map, never the other way round. An exact match is left alone;
// otherwise the first match without regard to case wins, then the default font's item.
void TInsertSymbolForm::SelectFontItem() {
    const bool saved = updating_;
    updating_ = true;
    const int current = FontCmbBx->ItemIndex();
    if (!(current >= 0 && FontCmbBx->Item(current) == CharMap->FontName)) {
        int found = -1, fallback = -1;
        for (int i = 0; i < FontCmbBx->ItemCount(); ++i) {
            if (found < 0 && Lower(FontCmbBx->Item(i)) == Lower(CharMap->FontName)) found = i;
            if (fallback < 0 && FontCmbBx->Item(i) == kDefaultFont) fallback = i;
        }
        FontCmbBx->SetItemIndex(found >= 0 ? found : fallback);
    }
    // In picker mode 2 the caller has fixed the font, so the box and its label disappear. They
    // come back the next time this runs after PickerMode is reset.
    FontCmbBx->SetVisible(PickerMode != 2);
    FontLbl->SetVisible(PickerMode != 2);
    updating_ = saved;
}

// Loads the font before selecting, because the code has to be looked up among the new font's
// codes. It also switches to the map page, so a caller that wants another page must set it
// afterwards.
void TInsertSymbolForm::ShowSymbol(const std::string& fontName, int32_t code) {
    const bool saved = updating_;
    updating_ = true;
    CharMap->FontName = fontName;
    CharMap->RecreateFonts();
    CharMap->SelectCode(code, std::string(), kNoCode, false);
    updating_ = saved;
    SelectFontItem();
    Pages->SetActivePageIndex(0);
    UpdateButtons();
}

void TInsertSymbolForm::FontCmbBxChange() {
    if (updating_ || FontCmbBx->ItemIndex() < 0) return;
    CharMap->FontName = FontCmbBx->Item(FontCmbBx->ItemIndex());
    CharMap->RecreateFonts();
    FavCharMap->Invalidate();
    UpdateButtons();
}

void TInsertSymbolForm::FillSubsets(const std::vector<std::pair<std::string, int32_t>>& items) {
    // Kept in the same order as the box's items, so that SelectSubset can turn a range into an
    // item index.
    subsets_ = items;
    const bool saved = updating_;
    updating_ = true;
    SubsetCmbBx->ClearItems();
    for (const auto& item : items) SubsetCmbBx->AddItem(item.first, item.second);
    // A choice of subset makes sense with at least two of them and codes read from the font
    // itself; a caller's fixed list hides the box.
    const bool shown = items.size() > 1 && CharMap->FromCmap() && !CharMap->UseFixedCodes;
    SubsetCmbBx->SetVisible(shown);
    SubsetLbl->SetVisible(shown);
    updating_ = saved;
}

void TInsertSymbolForm::SelectSubset(int32_t range) {
    const bool saved = updating_;
    updating_ = true;
    for (int i = 0; i < int(subsets_.size()); ++i)
        if (subsets_[i].second == range) SubsetCmbBx->SetItemIndex(i);
    updating_ = saved;
}

// Jumps to the first character of the chosen subset. If its codes sit at indices 95 to 222, the
// code at 95 is selected and 222 is passed along for scrolling.
void TInsertSymbolForm::SubsetCmbBxChange() {
    if (updating_ || SubsetCmbBx->ItemIndex() < 0) return;
    const int32_t range = int32_t(SubsetCmbBx->ItemObject(SubsetCmbBx->ItemIndex()));
    const std::vector<uint16_t>& codes = CharMap->Codes();
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < int32_t(codes.size()); ++i)
        if (FindUnicodeRange(codes[i]) == range) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return;
    // The subset's end as scroll row shows as much of it as fits.
    CharMap->SelectCode(codes[first], std::string(), last, false);
    FavCharMap->Invalidate();
}

// Returns kNoCode for an empty box and for decimal text with anything but digits. "a9" is 169 in
// hexadecimal mode and no number in decimal mode. The result is not limited to 65535, so callers
// check the range before narrowing it.
int32_t TInsertSymbolForm::CodeBoxNumber() const {
    std::string text = CodeEdt->GetText();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return kNoCode;
    if (Hex) return HexToInt(text);
    // Nine digits at most keep the value within int32_t: 999999999 fits, while ten digits could
    // make std::stoi throw.
    if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return kNoCode;
    return std::stoi(text);
}

void TInsertSymbolForm::ShowCode(const std::string& text) {
    const bool saved = updating_;
    updating_ = true;
    CodeEdt->SetText(text);
    updating_ = saved;
}

void TInsertSymbolForm::CodeEdtChange() {
    if (updating_) return;
    // A typed code refers to the main map. Without this, a selected favourite with the same code
    // would still count as the current symbol, with the favourite's font.
    active_ = CharMap;
    const int32_t n = CodeBoxNumber();
    const std::vector<uint16_t>& codes = CharMap->Codes();
    // The comparison is made at int width, so 65705 does not match a cell holding 169 as it would
    // after a cast to 16 bits. A code the map lacks leaves the selection where it was.
    if (n != kNoCode && std::find(codes.begin(), codes.end(), n) != codes.end()) {
        updating_ = true;  // the box keeps what the user typed
        CharMap->SelectCode(n, std::string(), kNoCode, false);
        updating_ = false;
    }
    UpdateButtons();
    CharMap->Invalidate();
    FavCharMap->Invalidate();
}

void TInsertSymbolForm::RadBtnClick(bool hex) {
    if (updating_ || hex == Hex) return;
    // Read before Hex changes, since the text is still in the old notation. With "169" in decimal
    // the box becomes "a9"; read after the switch, the same text would mean 361.
    const int32_t n = CodeBoxNumber();
    Hex = hex;
    // Text that is no usable character code stays as typed. ShowCode suppresses the change
    // handler, so switching notation does not make the main map active.
    if (n >= 32 && n <= 65535) {
        char buf[16];
        std::snprintf(buf, sizeof buf, Hex ? "%x" : "%d", n);
        ShowCode(buf);
    }
    UpdateButtons();
}

// Answers for the favourites strip if it is active and its selection still matches the code box,
// else for the main map. Font and code are filled in even when the result is false, and code may
// then be kNoCode, so check the result before using them.
bool TInsertSymbolForm::CurrentSymbol(std::string& font, int32_t& code) const {
    const int32_t n = CodeBoxNumber();
    if (active_ == FavCharMap && !FavCharMap->Codes().empty() && FavCharMap->SelectedCode() == n) {
        font = FavCharMap->SelectedFont();
        code = n;
        return true;
    }
    font = CharMap->FontName;
    code = n;
    const std::vector<uint16_t>& codes = CharMap->Codes();
    return n != kNoCode && std::find(codes.begin(), codes.end(), n) != codes.end();
}

// Called after changes to the selection, the code box or the favourites, as it works everything
// out afresh from the current state.
void TInsertSymbolForm::UpdateButtons() {
    AddToFavBtn->SetEnabled(!CharMap->Codes().empty());
    DelFavBtn->SetEnabled(!favourites_.empty());
    std::string font;
    int32_t code = 0;
    const bool known = CurrentSymbol(font, code);
    // An empty box means there is no current symbol, while "(None)" means the symbol exists but
    // has no hot key.
    std::string key;
    if (known) {
        key = g_services.SymbolHotKeyText ? g_services.SymbolHotKeyText(font, code) : std::string();
        if (key.empty()) key = "(None)";
    }
    HotKeyEdt->SetText(key);
    HotKeyBtn->SetEnabled(known && bool(g_services.ChangeSymbolHotKey));
    CopyBtn->SetEnabled(bool(g_services.RunCommandOn));
    ClipBtn->SetEnabled(g_services.RunCommandOn && g_services.AddToClipLibrary);
}

std::vector<TFavSymbol> TInsertSymbolForm::Favourites() const { return favourites_; }

void TInsertSymbolForm::SetFavourites(const std::vector<TFavSymbol>& favourites) {
    favourites_ = favourites;
    ReloadFavourites();
}

// Fills the strip's fonts and codes in one pass, so that entry i of both describes the same
// favourite. The fonts go in before SetCodes, which expects them to be parallel to the codes.
void TInsertSymbolForm::ReloadFavourites() {
    std::vector<uint16_t> codes;
    FavCharMap->EntryFonts.clear();
    for (const TFavSymbol& f : favourites_) {
        codes.push_back(f.Code);
        FavCharMap->EntryFonts.push_back(f.Font);
    }
    FavCharMap->SetCodes(std::move(codes));
}

void TInsertSymbolForm::AddToFavBtnClick() {
    if (CharMap->Codes().empty()) return;
    const TFavSymbol f{CharMap->FontName, uint16_t(CharMap->SelectedCode())};
    // Adding a symbol that is already a favourite does not duplicate it; the existing entry is
    // selected below. The font goes along with the code because several favourites may share a
    // code in different fonts.
    if (std::find(favourites_.begin(), favourites_.end(), f) == favourites_.end()) favourites_.push_back(f);
    ReloadFavourites();
    FavCharMap->SelectCode(f.Code, f.Font, kNoCode, false);
    UpdateButtons();
}

void TInsertSymbolForm::DelFavBtnClick() {
    if (favourites_.empty()) return;
    // The index is clamped so that the erase stays inside the list even if the strip's selection
    // does not point at an entry.
    const int32_t at = std::clamp(FavCharMap->SelectedIndex(), 0, int32_t(favourites_.size()) - 1);
    favourites_.erase(favourites_.begin() + at);
    ReloadFavourites();
    if (favourites_.empty()) {
        active_ = FavCharMap;
        if (CharMap->CanFocus()) CharMap->SetFocus();
    } else {
        // Selects the entry that moved into the gap, or the new last one. Deleting index 2 of
        // three leaves two entries, and min(2, 1) selects index 1.
        const TFavSymbol& next = favourites_[std::min<size_t>(at, favourites_.size() - 1)];
        FavCharMap->SelectCode(next.Code, next.Font, kNoCode, false);
    }
    CharMap->Invalidate();
    UpdateButtons();
}

// Tells the user the font lacks the code and, if they agree, looks for a font that has it. Returns
// true when the main map has been switched to such a font, false when the user declines or nothing
// is found.
bool TInsertSymbolForm::OfferSearch(int32_t code, const std::string& codeText) {
    const std::string missing = "Sorry but the selected font has no character with code " + codeText + ".";
    // With the font fixed by the caller there is nothing to switch to, so no search is offered.
    if (PickerMode == 2) {
        ShowInfo(missing);
        return false;
    }
    if (ShowMessageBox(missing + "\rWould you like Velmoria to search for a character with same code in your installed "
                                 "fonts?",
                       mkConfirmation, mbYes | mbNo) != mrYes)
        return false;
    TDoc* doc = g_services.ActiveDoc ? g_services.ActiveDoc() : nullptr;
    std::string font;
    // The range test comes before the cast to char16_t, which would otherwise turn 65705 into 169
    // and search for the wrong character.
    if (doc && code >= 0 && code <= 0xFFFF) {
        // The format is brought up to date first, because the font search starts from the
        // selection's character format.
        UpdateSelectionFormat(*doc);
        font = FindFontForChar(*doc, char16_t(code), SelectionStateOf(*doc).SelCharFormat);
    }
    int item = -1;
    for (int i = 0; !font.empty() && i < FontCmbBx->ItemCount(); ++i)
        if (Lower(FontCmbBx->Item(i)) == Lower(font)) item = i;
    if (item < 0) {
        ShowInfo("Sorry but no font on your system has a character with code " + codeText + ".");
        return false;
    }
    FontCmbBx->SetItemIndex(item);
    // Called directly so that the map has loaded the new font before the code is selected in it.
    FontCmbBxChange();
    CharMap->SelectCode(code, std::string(), kNoCode, false);
    return true;
}

// Settles which map an insert or export should use, and returns null when there is nothing to act
// on. Font and code are filled in by CurrentSymbol before the checks, so they mean something only
// with a non-null result.
TCharMap* TInsertSymbolForm::TypedSymbol(TCharMap* clicked, std::string& font, int32_t& code) {
    const int32_t n = CodeBoxNumber();
    CurrentSymbol(font, code);
    TCharMap* map = active_ == FavCharMap && !FavCharMap->Codes().empty() && FavCharMap->SelectedCode() == n
                        ? FavCharMap
                        : CharMap;
    if (map->Codes().empty() || (clicked && clicked->Codes().empty())) return nullptr;
    // Typing a code the main map contains has already selected it through CodeEdtChange, so a
    // mismatch here points to an invalid number or a character the font lacks.
    if (map->SelectedCode() == n) return map;
    if (n == kNoCode) {
        ShowInfo("The specified number is invalid.");
        if (CodeEdt->CanFocus()) CodeEdt->SetFocus();
        return nullptr;
    }
    // The result stays null even when the search finds a font: the character is then just
    // selected, and this click inserts nothing.
    OfferSearch(n, CodeEdt->GetText());
    return nullptr;
}

void TInsertSymbolForm::Insert(TCharMap* clicked) {
    std::string font;
    int32_t code = 0;
    TCharMap* map = TypedSymbol(clicked, font, code);
    if (!map) return;
    if (PickerMode) {
        // ChooseSymbol asks for the active map once the modal loop ends, so the map that was used
        // is recorded before the result closes the window.
        active_ = map;
        SetModalResult(kModalOk);
        return;
    }
    TDoc* doc = g_services.ActiveDoc ? g_services.ActiveDoc() : nullptr;
    if (!doc) return;
    char16_t c = char16_t(code);
    uint8_t mode = 0;
    // The pointers carry no types, so their order and exact types are a contract with the
    // operation; that is why the 32-bit code is first copied into a char16_t. ExportBtnClick
    // builds the same array.
    void* args[] = {&c, &font, &mode};
    ExecuteOperation(*doc, okInsertSymbol, args);
}

// Builds a temporary document holding just the chosen symbol, then hands it to the clip library or
// copies it to the clipboard. The document is destroyed on return, so a service must not keep a
// reference to it.
void TInsertSymbolForm::ExportBtnClick(bool toClipLibrary) {
    if (!g_services.RunCommandOn || (toClipLibrary && !g_services.AddToClipLibrary)) return;
    auto clip = std::make_unique<TDoc>(true);
    clip->FinishInit();
    std::string fileName;
    if (Pages->ActivePageIndex() == 1) {
        const int i = SpecSymbLstBx->ItemIndex();
        if (i < 0 || i >= SpecSymbolCount) return;
        // Special characters are produced by running their command on the temporary document, so
        // they come out as the command makes them and not as the character shown in the list.
        g_services.RunCommandOn(*clip, SpecSymbols[i].Command);
        fileName = SpecialClipFileName(SpecSymbols[i].Name);
    } else {
        std::string font;
        int32_t code = 0;
        if (!TypedSymbol(nullptr, font, code)) return;
        char16_t c = char16_t(code);
        uint8_t mode = 0;
        void* args[] = {&c, &font, &mode};
        ExecuteOperation(*clip, okInsertSymbol, args);
        fileName = SymbolClipFileName(font, code);
    }
    if (toClipLibrary) {
        g_services.AddToClipLibrary(*clip, fileName);
        return;
    }
    // The Copy command is given no range, so the selection has to be set before it runs.
    Select(*clip, 0, 0, 0, 1, 0);
    g_services.RunCommandOn(*clip, 3340);  // Copy
}

void TInsertSymbolForm::CharMapDblClick(TCharMap* map) { Insert(map); }

void TInsertSymbolForm::SpecSymbLstBxDblClick() {
    const int i = SpecSymbLstBx->ItemIndex();
    if (i < 0 || i >= SpecSymbolCount || !g_services.RunCommand) return;
    g_services.RunCommand(SpecSymbols[i].Command);
}

void TInsertSymbolForm::InsertBtnClick() {
    if (Pages->ActivePageIndex() == 1) SpecSymbLstBxDblClick();
    else Insert(nullptr);
}

void TInsertSymbolForm::CloseBtnClick() {
    // As a picker the window has to end its modal loop with Cancel. Otherwise it is hidden and
    // keeps its font, selection and favourites for the next time.
    if (IsModal()) SetModalResult(kModalCancel);
    else Hide();
}

// --- Entry points -----------------------------------------------------------------------------

void ShowInsertSymbolWindow() {
    // Created on first use and then reused; ChooseSymbol may have created it already.
    if (!g_form) g_form = std::make_unique<TInsertSymbolForm>(nullptr);
    if (g_form->Visible()) g_form->BringToFront();
    else g_form->Show();
}

// Null until the window is first shown or used as a picker, and again after
// FreeInsertSymbolWindow.
TInsertSymbolForm* InsertSymbolFormIfExists() { return g_form.get(); }

// Destroying the form is what saves its settings and favourites. A later call to show it builds a
// new one from the stored values.
void FreeInsertSymbolWindow() { g_form.reset(); }

// Borrows the shared window as a modal picker and returns the chosen code, or 0 when cancelled.
// fontName is an input too: empty means the window's current font, and it is overwritten on OK
// alone. Non-empty codes replace the font's own characters, and mode becomes PickerMode for the
// duration of the call.
int32_t ChooseSymbol(std::string& fontName, int32_t initialCode, const std::vector<uint16_t>& codes, uint8_t mode) {
    if (!g_form) g_form = std::make_unique<TInsertSymbolForm>(nullptr);
    TInsertSymbolForm& f = *g_form;
    const bool wasVisible = f.Visible();
    f.Hide();
    // Everything changed below is put back afterwards.
    const platform::Rect bounds = f.BoundsRect();
    const std::string savedFont = f.CharMap->FontName;
    const int32_t savedCode = f.CharMap->SelectedCode();
    const int32_t savedTop = f.CharMap->TopRow();
    TCharMap* savedActive = f.ActiveMap();
    const int32_t savedPage = f.Pages->ActivePageIndex();

    f.PickerMode = mode;
    // Set before ShowSymbol, because RecreateFonts decides there whether to load the fixed codes
    // or the font's own.
    f.CharMap->FixedCodes = codes;
    f.CharMap->UseFixedCodes = !codes.empty();
    f.InsertBtn->SetText("OK");
    f.CloseBtn->SetText("Cancel");
    bool appended = false;
    // A font the caller names may not be installed; without an item of its own the box would fall
    // back to the default font while the map shows another name.
    if (mode == 1) {
        bool listed = false;
        for (int i = 0; i < f.FontCmbBx->ItemCount(); ++i) listed |= f.FontCmbBx->Item(i) == fontName;
        if (!listed && !fontName.empty()) {
            f.FontCmbBx->AddItem(fontName);
            appended = true;
        }
    }
    // Zero or a negative initialCode keeps the code that was selected.
    f.ShowSymbol(fontName.empty() ? savedFont : fontName, initialCode > 0 ? initialCode : savedCode);
    f.SetActiveMap(f.CharMap);
    Control* hidden[] = {f.SpecSymbTabSheet, f.FavLbl, f.AddToFavBtn, f.DelFavBtn, f.FavCharMap,
                         f.HotKeyLbl,        f.HotKeyEdt, f.HotKeyBtn, f.ClipBtn,   f.CopyBtn};
    for (Control* c : hidden) c->SetVisible(false);
    f.SpecSymbTabSheet->SetTabVisible(false);
    // Computed once and reused when the layout is put back, so the controls return to exactly the
    // positions they had.
    const int shift = ScaleToDpi(mode == 2 && !codes.empty() ? 70 : 55);
    Control* moved[] = {f.CodeLbl, f.CodeEdt, f.DecRadBtn, f.HexRadBtn, f.InsertBtn, f.CloseBtn};
    for (Control* c : moved) c->SetTop(c->Top() - shift);
    f.Pages->SetHeight(f.Pages->Height() - shift);
    f.SetClientSize(f.ClientWidth(), f.ClientHeight() - shift);

    // Runs when the picker is fully arranged but before ShowModal blocks.
    if (g_shown) g_shown(f);
    int32_t result = 0;
    if (f.ShowModal() == kModalOk) {
        // The choice has to be read here, since restoring the window below replaces the selection
        // and the active map. A favourite carries its own font, so the font comes from the map
        // that was used.
        TCharMap* map = f.ActiveMap() ? f.ActiveMap() : f.CharMap;
        result = map->SelectedCode();
        fontName = map == f.FavCharMap ? map->SelectedFont() : map->FontName;
    }

    f.SetClientSize(f.ClientWidth(), f.ClientHeight() + shift);
    f.Pages->SetHeight(f.Pages->Height() + shift);
    for (Control* c : moved) c->SetTop(c->Top() + shift);
    for (Control* c : hidden) c->SetVisible(true);
    f.SpecSymbTabSheet->SetTabVisible(true);
    f.InsertBtn->SetText("Insert");
    f.CloseBtn->SetText("Close");
    if (appended) {
        f.RefreshFontList();
    }
    // The picker mode and the fixed codes are cleared before ShowSymbol, so that the font box
    // reappears and the map reloads the font's own characters.
    f.PickerMode = 0;
    f.CharMap->FixedCodes.clear();
    f.CharMap->UseFixedCodes = false;
    f.ShowSymbol(savedFont, savedCode);
    // ShowSymbol restores the selection but not the scroll position. The saved top row is passed
    // as the index of its first cell: row 3 of 16 columns gives 48.
    f.CharMap->SelectCode(savedCode, std::string(), savedTop * TCharMap::kColumns, false);
    // The active map and the page go back after ShowSymbol, which always switches to the map page.
    f.SetActiveMap(savedActive);
    f.Pages->SetActivePageIndex(savedPage);
    f.SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (wasVisible) f.Show();
    // Needed again because the buttons were last updated before the active map was restored, and
    // the current symbol depends on it.
    f.UpdateButtons();
    return result;
}

// Returns the previous hook so that a caller can install its own for a while and then put the old
// one back. An empty hook turns the call off.
TInsertSymbolShownHook SetInsertSymbolShownHook(TInsertSymbolShownHook hook) {
    TInsertSymbolShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
