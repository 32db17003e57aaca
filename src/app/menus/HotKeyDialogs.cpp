// The hot-key dialogs on top of the hot-key manager.
#include "app/menus/HotKeyDialogs.h"

#include <algorithm>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/toolbars/ToolbarCustomizeDlg.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/text/Ellipsize.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/keyboard/KeyTables.h"

using namespace platform::ui;

namespace {

// Shared by the dialogs here and empty until SetHotKeyDialogShownHook sets it. The entry points
// call it through Shown just before ShowModal, so it receives a fully set up form that is not yet
// running.
THotKeyDialogShown g_shown;

void Shown(Form& form) {
    if (g_shown) g_shown(form);
}

// Relies on Shift, Control and Menu having consecutive codes, 0x10 to 0x12. The separate left and
// right codes lie outside this range.
bool IsModifierKey(uint16_t vk) { return vk >= VK_SHIFT && vk <= VK_MENU; }

// Drops mouse button and other state bits. The result is tested against hkShift, hkAlt and hkCtrl,
// so the ss and hk flags must keep equal bit values.
uint8_t ModifiersOf(ShiftState shift) { return uint8_t(shift & (ssShift | ssAlt | ssCtrl)); }

// The order is fixed and the plus sign trails, so Ctrl and Shift give "Ctrl+Shift+" whichever was
// pressed first.
std::string ModifierPrefix(uint8_t mods) {
    std::string text;
    if (mods & hkCtrl) text += "Ctrl+";
    if (mods & hkShift) text += "Shift+";
    if (mods & hkAlt) text += "Alt+";
    return text;
}

// Whether the key, with these modifiers, types a printable character.
bool TypesCharacter(uint16_t vk, uint8_t mods) {
    // Any combination with Alt counts as a hot key, Ctrl+Alt included, whatever character the
    // layout might give it.
    if (mods & hkAlt) return false;
    // Only plain Ctrl frees the space bar. Shift+Space and Ctrl+Shift+Space still count as typing,
    // so KeyDown refuses them.
    if (vk == VK_SPACE) return mods != hkCtrl;
    if (mods & hkCtrl) return false;
    if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) return true;  // the keypad types
    // Asks the active keyboard layout, so the answer can differ between layouts. Codes below 32
    // are control characters such as Tab (9) or Enter (13), and keys that yield them stay
    // available as hot keys.
    uint8_t c = 0;
    return platform::KeyToByte(uint8_t(vk), (mods & hkShift) ? platform::ksShift : 0, platform::ActiveKeyboardLayout(),
                               c) &&
           c >= 32;
}

Button* MakeButton(Form* form, const std::string& text, int x, int y, int w, int h = 23) {
    auto* b = new Button(form);
    b->SetParent(form);
    b->SetText(text);
    b->SetBounds(x, y, w, h);
    return b;
}

// The box is a fixed 200 by 15 pixels, so it suits one short line of text. The longer hint in
// THotKeyForm builds its own label for that reason.
Label* MakeLabel(Form* form, const std::string& text, int x, int y) {
    auto* l = new Label(form);
    l->SetParent(form);
    l->SetText(text);
    l->SetBounds(x, y, 200, 15);
    return l;
}

ListBox* MakeList(Form* form, int x, int y, int w, int h, ListBoxStyle style = lbStandard) {
    auto* l = new ListBox(form, style);
    l->SetParent(form);
    l->SetBounds(x, y, w, h);
    return l;
}

// Sizes are in half points: 16 is shown as 8 pt and 144 as 72 pt. The half-point number is what
// gets stored with the row and looked up in the manager.
constexpr int32_t kFontSizes[] = {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
// Marks "Auto" and "(None)" in the colour lists. It has bits above the low 24, so it cannot
// collide with an entry of kColors.
constexpr int32_t kAutomaticColor = int32_t(0xFF000000u);
constexpr int32_t kColors[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                               0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The order is part of the logic. Indexes 0 to 6 are bit numbers in the command category mask, 7
// selects all of them, and from 8 on the index minus 8 is the number of a parameter list. The last
// four names must therefore stay in the order of the hpl constants.
const char* const kCategories[] = {"File", "Edit", "View", "Insert", "Format", "Tools", "Window and Help",
                                   "All Commands", "Fonts", "Font Sizes", "Font Colors", "Highlight Colors"};
constexpr int kCommandCategoryCount = 8;

std::string KeyText(THotKey key) { return THotKeyManager::HotKeyToText(key); }

std::string ParamText(int list, const TVarCommand_Param& param) {
    return GetCommandManager().GetParamCommandText(list, param);
}

} // namespace

// --- The hot-key box ---------------------------------------------------------------------------

THotKeyBox::THotKeyBox(Component* owner) : Edit(owner) {
    // The edit control never takes typed text itself. What it displays is written by ShowText in
    // answer to the key messages handled below.
    SetReadOnly(true);
    ShowText(EmptyText);
    auto keyDown = [this](Message& m) {
        KeyDown(uint16_t(m.WParam), ShiftState(m.LParam));
        return true;
    };
    auto keyUp = [this](Message& m) {
        KeyUp(uint16_t(m.WParam), ShiftState(m.LParam));
        return true;
    };
    SetMessageHandler(WM_KEYDOWN, keyDown);
    // Windows sends keys pressed with Alt, and F10, as system key messages, so both kinds go to
    // the same handler. Without this line Alt combinations could not be entered.
    SetMessageHandler(WM_SYSKEYDOWN, keyDown);
    SetMessageHandler(WM_KEYUP, keyUp);
    SetMessageHandler(WM_SYSKEYUP, keyUp);
    // Swallows the character messages that follow a key press. An unhandled WM_SYSCHAR would
    // otherwise make Windows look for a menu mnemonic when Alt and a letter are pressed.
    SetMessageHandler(WM_SYSCHAR, [](Message&) { return true; });
    SetMessageHandler(WM_CHAR, [](Message&) { return true; });
    SetMessageHandler(WM_KILLFOCUS, [this](Message& m) {
        // A chord whose second stroke never came is discarded rather than left as a bare prefix.
        // The default handler still runs, so the edit control does its own focus work.
        if (waiting_) SetValue(0);
        DefaultHandler(m);
        return true;
    });
}

// Claims every key with any modifiers, including ones a dialog could use for navigation, such as
// Tab, since these can be hot keys too.
bool THotKeyBox::WantsKey(uint16_t, ShiftState) const { return true; }

// Changes the display only, not value_. That lets the box show "Ctrl+" while its value is 0, or a
// prefix with a trailing comma during a chord.
void THotKeyBox::ShowText(const std::string& text) {
    Edit::SetText(text);
    SetSelStart(int(text.size()));
}

// A key packs its modifiers into the low byte, the virtual key of the first stroke into bits 8 to
// 15 and that of a second stroke into the bits from 16 up. K (0x4B) thus contributes 0x4B00. Zero
// means no key.
void THotKeyBox::SetValue(THotKey key) {
    const uint8_t vk = uint8_t(key >> 8);
    // Caps Lock, Escape, Num Lock and Scroll Lock as first stroke empty the box, with or without
    // modifiers. Pressing Escape in the box is therefore a way to clear it.
    if (vk == VK_CAPITAL || vk == VK_ESCAPE || vk == VK_NUMLOCK || vk == VK_SCROLL) key = 0;
    // Compared before value_ is overwritten, so listeners hear of real changes only. The text and
    // the waiting state are refreshed even when the key is the same, and both are settled before
    // the event, since listeners read them back.
    const bool changed = key != value_;
    value_ = key;
    waiting_ = false;
    ShowText(key ? KeyText(key) : EmptyText);
    if (changed && OnValueChange) OnValueChange(this);
}

void THotKeyBox::KeyDown(uint16_t vk, ShiftState shift) {
    const uint8_t mods = ModifiersOf(shift);
    // The keypad 5 sends VK_CLEAR when Num Lock is off. Mapping it to VK_NUMPAD5 (0x65) makes Ctrl
    // with that key the same hot key in both Num Lock states. With Alt alone the code is left as
    // it is.
    if (vk == VK_CLEAR && mods != hkAlt) vk = VK_NUMPAD0 + 5;
    if (waiting_) {
        // Adds the second stroke to the prefix already in value_: S (0x53) contributes 0x530000.
        // Modifiers held during the second stroke are not recorded, so S and Ctrl+S complete the
        // same chord.
        const THotKey chord = value_ | THotKey(uint8_t(vk)) << 16;
        if (IsModifierKey(vk)) return;  // the second stroke is a key of its own
        waiting_ = false;
        SetValue(chord);
        return;
    }
    // A modifier alone starts a new entry. The old value goes at once and the prefix is shown
    // until a real key follows or KeyUp takes it away. SetValue is not used, because it would show
    // EmptyText instead of the prefix.
    if (IsModifierKey(vk)) {
        const bool changed = value_ != 0;
        value_ = 0;
        ShowText(ModifierPrefix(mods));
        if (changed && OnValueChange) OnValueChange(this);
        return;
    }
    // Ignored keys leave the previous value and text in place. A plain A is refused because it
    // types a letter, while Ctrl+A passes. Codes above 0xFF would not fit the single byte a key
    // has for them.
    if (vk == 0 || vk > 0xFF || TypesCharacter(vk, mods)) return;
    const THotKey key = MakeHotKey(mods, uint8_t(vk));
    // A key that begins chords is not complete by itself. A box that does not support chords is
    // emptied, and one that does keeps the prefix as its value and waits for the second stroke.
    if (GetHotKeyManager().IsChordPrefix(key)) {
        if (!SupportsComplexHotKeys) {
            SetValue(0);
            return;
        }
        SetValue(key);
        // Must follow SetValue, which resets the flag and writes the text without the trailing
        // comma.
        waiting_ = true;
        ShowText(KeyText(key) + ", ");
        return;
    }
    SetValue(key);
}

void THotKeyBox::KeyUp(uint16_t vk, ShiftState shift) {
    // Only a bare modifier prefix on display needs updating. Without this test, letting go of Ctrl
    // after Ctrl+F5 would wipe the key just entered.
    if (!IsModifierKey(vk) || waiting_ || value_ != 0) return;
    // The modifiers still held after this one went up.
    uint8_t mods = ModifiersOf(shift);
    // The released modifier is removed explicitly, so the result is right even if the message
    // state still contains it. With Ctrl and Shift down, releasing Shift leaves "Ctrl+"; releasing
    // the last one brings back EmptyText.
    if (vk == VK_SHIFT) mods &= uint8_t(~hkShift);
    if (vk == VK_CONTROL) mods &= uint8_t(~hkCtrl);
    if (vk == VK_MENU) mods &= uint8_t(~hkAlt);
    ShowText(mods ? ModifierPrefix(mods) : EmptyText);
}

// --- Owners of keys ----------------------------------------------------------------------------

bool IsReservedHotKey(THotKey key) {
    // Alt lifts the reservation. Without it Escape and the codes 0x21 to 0x28, which are Page Up,
    // Page Down, End, Home and the arrows, are reserved even with Ctrl or Shift. Only the first
    // stroke of a chord is looked at.
    if (key & hkAlt) return false;
    const uint8_t vk = uint8_t(key >> 8);
    return vk == VK_ESCAPE || (vk >= VK_PRIOR && vk <= VK_DOWN);
}

// Searches commands, parameter lists, the format palette and symbols in that order, and the first
// hit is the owner. Line is a position in the manager's list and holds only until that list
// changes, so use the result before altering any keys.
TKeyOwner FindKeyOwner(THotKey key) {
    THotKeyManager& m = GetHotKeyManager();
    TKeyOwner owner;
    if (key == 0) return owner;
    if (const int32_t command = m.FindCommandForKey(key); command != -1) {
        owner.What = TKeyOwner::CommandKey;
        owner.Command = command;
        owner.Name = GetCommandManager().GetCommandHint(command, false, true);
        return owner;
    }
    TVarCommand_Param param;
    int list = 0;
    if (const int line = m.FindParamForKey(key, list, param); line != -1) {
        owner.What = TKeyOwner::ParamKey;
        owner.ParamList = list;
        owner.Line = line;
        owner.Name = ParamText(list, param);
        return owner;
    }
    // The palette is reached through an optional hook; when none is set, the search goes on to the
    // symbols. No position is recorded, because the palette clears by key.
    if (const auto& palette = HotKeyHooks().FormatPaletteHasKey; palette && palette(key)) {
        owner.What = TKeyOwner::PaletteItemKey;
        owner.Name = "Format Palette item";
        return owner;
    }
    int32_t code = 0;
    std::string font;
    if (const int line = m.FindSymbolForKey(key, code, font); line != -1) {
        owner.What = TKeyOwner::SymbolKey;
        owner.Line = line;
        // For a font named Symbol and code 183 this reads 'Symbol' symbol #183, the same form that
        // the list of assigned keys uses.
        owner.Name = "'" + font + "' symbol #" + std::to_string(code);
    }
    return owner;
}

// For a command only the given key is removed and its other keys stay. For parameters and symbols
// the whole line goes, as a line holds one key.
void TakeKeyFromOwner(const TKeyOwner& owner, THotKey key) {
    THotKeyManager& m = GetHotKeyManager();
    switch (owner.What) {
    case TKeyOwner::CommandKey: m.RemoveKey(owner.Command, key); break;
    case TKeyOwner::ParamKey: {
        auto& lines = m.ParamHotKeys[owner.ParamList];
        // The bounds test keeps an outdated position from erasing past the end of the list.
        if (owner.Line >= 0 && size_t(owner.Line) < lines.size()) lines.erase(lines.begin() + owner.Line);
        break;
    }
    case TKeyOwner::PaletteItemKey:
        if (const auto& clear = HotKeyHooks().ClearFormatPaletteKey) clear(key);
        break;
    case TKeyOwner::SymbolKey:
        if (owner.Line >= 0 && size_t(owner.Line) < m.SymbolHotKeys.size())
            m.SymbolHotKeys.erase(m.SymbolHotKeys.begin() + owner.Line);
        break;
    case TKeyOwner::None: break;
    }
}

namespace {

// The reassignment question; true when the key may be taken (nobody has
// it, or the user said Yes and it was taken from its owner).
bool MayTakeKey(THotKey key, const std::string& keyText, const std::string& targetName) {
    // The key is removed from its owner in here, before the caller stores it for the new one. A
    // caller that gets true should therefore go on to use the key.
    const TKeyOwner owner = FindKeyOwner(key);
    if (owner.What == TKeyOwner::None) return true;
    const std::string question = "The \"" + keyText + "\" hot key is already assigned to the \"" + owner.Name +
                                 "\" command.\rWould you like to reassign this hot key to the \"" + targetName +
                                 "\" command?";
    // Any answer other than Yes, including closing the box, leaves the owner's key untouched.
    if (ShowMessageBox(question, mkConfirmation, mbYes | mbNo) != mrYes) return false;
    TakeKeyFromOwner(owner, key);
    return true;
}

} // namespace

// --- The Hot Keys dialog -----------------------------------------------------------------------

THotKeysFrm::THotKeysFrm(Component* owner) : TStdDlgForm(owner) {
    Name = "HotKeysFrm";
    SetText("Hot Keys");
    SetPosition(poScreenCenter);
    SetHelpContext(21900);
    MakeLabel(this, "Categories:", 8, 8);
    CategoryLstBx = MakeList(this, 8, 24, 130, 270, lbOwnerDrawVariable);
    // The parameter lists start at Fonts, set off by a bar above it.
    CategoryLstBx->OnMeasureItem = [](ListBox*, int index, int& height) { height = index == kCommandCategoryCount ? 25 : 13; };
    CategoryLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                       uint8_t) {
        if (index == kCommandCategoryCount)
            dc.FillRect({rect.left + 3, rect.top + 6, rect.right - 3, rect.top + 8}, platform::SolidBrush(0xC0C0C0));
        dc.SelectFont(MakeFontHandle(CategoryLstBx->Font()));
        const std::u16string text = CategoryLstBx->ItemW(index);
        // Text sits in the bottom 13 pixels of the row. In the 25-pixel Fonts row that leaves 12
        // pixels above for the bar; in the other rows it is the whole height.
        const int lower = rect.bottom - 13;
        dc.TextOutW(rect.left + 5, lower + (13 - dc.TextExtentW(text).cy) / 2, text);
    };
    MakeLabel(this, "Commands:", 146, 8);
    CmdLstBx = new ListBox(this, lbOwnerDrawFixed);
    CmdLstBx->SetParent(this);
    CmdLstBx->SetBounds(146, 24, 190, 270);
    CmdLstBx->SetItemHeight(24);
    CmdLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                  uint8_t state) { DrawCommandRow(index, dc, rect, (state & odSelected) != 0); };
    MakeLabel(this, "Assigned hot keys:", 344, 8);
    AssignedLstBx = MakeList(this, 344, 24, 153, 60);
    RmvBtn = MakeButton(this, "Remove", 422, 88, 75);
    MakeLabel(this, "New hot key:", 344, 116);
    HotKey = new THotKeyBox(this);
    HotKey->SetParent(this);
    HotKey->SetBounds(344, 132, 125, 21);
    ChooseBtn = MakeButton(this, "...", 472, 131, 25);
    ChooseBtn->SetHint("Choose from the list of unused hot keys");
    AssignBtn = MakeButton(this, "Assign", 422, 158, 75);
    MakeLabel(this, "Original hot keys:", 344, 188);
    OriginalLstBx = MakeList(this, 344, 204, 153, 50);
    // The original keys are for reading only, hence disabled and grey.
    OriginalLstBx->SetEnabled(false);
    OriginalLstBx->SetColor(clBtnFace);
    RestoreBtn = MakeButton(this, "Restore Original Hot Keys", 344, 258, 153);
    RestoreAllBtn = MakeButton(this, "Restore All...", 8, 302, 100);
    HotKeyListBtn = MakeButton(this, "Show All Assigned Hot Keys...", 114, 302, 180);
    SetClientSize(505, 355);

    // The box wrote its default empty text when it was constructed. Clearing EmptyText alone would
    // leave that on screen, so SetValue(0) follows to redraw it blank.
    HotKey->EmptyText.clear();
    HotKey->SetValue(0);
    HotKey->OnValueChange = [this](Component*) { UpdateAssignButton(); };
    for (const char* c : kCategories) CategoryLstBx->AddItem(c);
    CategoryLstBx->OnClick = [this](Component*) { CategoryClick(); };
    CmdLstBx->OnClick = [this](Component*) { CmdLstBxClick(); };
    RmvBtn->OnClick = [this](Component*) { RmvBtnClick(); };
    ChooseBtn->OnClick = [this](Component*) {
        THotKey key = 0;
        if (ExecuteChooseHotKeyDialog(key, true)) HotKey->SetValue(key);
    };
    AssignBtn->OnClick = [this](Component*) { AssignBtnClick(); };
    RestoreBtn->OnClick = [this](Component*) { RestoreBtnClick(); };
    RestoreAllBtn->OnClick = [this](Component*) { RestoreAllBtnClick(); };
    HotKeyListBtn->OnClick = [](Component*) { ShowAssignedHotKeysDialog(); };
    // CategoryClick ends in CmdLstBxClick, which touches both key lists, the hot key box and most
    // buttons. This first fill therefore has to come after all of them exist.
    CategoryLstBx->SetItemIndex(0);
    CategoryClick();
    Buttons->PlaceButtons();
}

void THotKeysFrm::DrawCommandRow(int index, platform::DeviceContext& dc, const platform::Rect& rect, bool selected) {
    if (!ParamCategory()) {
        DrawCommandListItem(*CmdLstBx, index, dc, rect, selected);
        return;
    }
    // Parameter values are no commands: their text alone, and a colour's swatch.
    dc.FillRect(rect, platform::SolidBrush(ResolveColor(selected ? clHighlight : clWindow)));
    // The background is already painted, so an empty list still gets a clean row. Returning before
    // SaveDC keeps the save and restore calls paired.
    if (index < 0 || index >= CmdLstBx->ItemCount()) return;
    dc.SaveDC();
    dc.IntersectClipRect(rect);
    dc.SelectFont(MakeFontHandle(CmdLstBx->Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(ResolveColor(selected ? clHighlightText : clWindowText));
    const int list = ParamList();
    // Whatever is neither font names nor font sizes is one of the two colour lists, which share
    // the swatch drawing.
    const bool colors = list != hplFontNames && list != hplFontSizes;
    if (colors) {
        // A square two pixels lower than the row. In a 24-pixel row it is 22 by 22 and ends 25
        // pixels from the left, clear of the name that starts at 30.
        const platform::Rect swatch{rect.left + 3, rect.top + 1, rect.left + 3 + rect.Height() - 2, rect.bottom - 1};
        dc.FrameRect(swatch, platform::SolidBrush(0x00C0C0C0));
        uint32_t c = uint32_t(CmdLstBx->ItemObject(index));
        // "Auto" and "(None)" show what the colour scheme puts there: its
        // text colour, respectively its page.
        TColorManager* colors = GetColorManager();
        if (c == uint32_t(kAutomaticColor) && colors)
            c = colors->CurrentPalette()[list == hplFontColors ? csAutoText : csPageBackground].Color;
        // If the colour is still the automatic marker, for instance because there is no colour
        // manager, only the frame is drawn.
        if (c != uint32_t(kAutomaticColor))
            dc.FillRect({swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1},
                        platform::SolidBrush(platform::ColorRef(c & 0xFFFFFF)));
    }
    const int textHeight = dc.TextExtent("Ag").cy;
    const std::string name = CmdLstBx->Item(index);
    dc.TextOut(rect.left + (colors ? 30 : 5), rect.top + (rect.Height() - textHeight) / 2, name);
    if (list == hplFontNames) {
        // The name once more in its own face, right-aligned, cut with "..."
        // where it would run into the plain name.
        const int room = rect.Width() - 5 - dc.TextExtent(name).cx - 50;
        FontDesc face = CmdLstBx->Font();
        face.Name = name;
        face.Height = 18;
        dc.SelectFont(MakeFontHandle(face));
        // Widths are measured in the sample's face, which has just been selected. With no room
        // left the sample is empty and nothing more is drawn.
        const std::string sample =
            room > 0 ? EllipsizeToWidth(name, room, [&dc](const std::string& t) { return dc.TextExtent(t).cx; })
                     : std::string();
        if (!sample.empty()) {
            const platform::Size size = dc.TextExtent(sample);
            dc.TextOut(rect.right - 5 - size.cx, rect.top + (rect.Height() - size.cy) / 2, sample);
        }
    }
    dc.RestoreDC(-1);
}

// With no category selected the index is -1, which counts as a command category.
bool THotKeysFrm::ParamCategory() const { return CategoryLstBx->ItemIndex() >= kCommandCategoryCount; }
// Meaningful only while ParamCategory is true; for a command category the result is negative and
// must not be used as an index into ParamHotKeys.
int THotKeysFrm::ParamList() const { return CategoryLstBx->ItemIndex() - kCommandCategoryCount; }

// Setting the index and then calling CategoryClick refills the commands just as a user's click
// does.
void THotKeysFrm::SelectCategory(int index) {
    CategoryLstBx->SetItemIndex(index);
    CategoryClick();
}

// Looks only through the category now shown, so select a fitting category first. If the command is
// not listed, the selection stays as it was.
void THotKeysFrm::SelectCommand(int32_t command) {
    for (int i = 0; i < CmdLstBx->ItemCount(); ++i)
        if (CmdLstBx->ItemObject(i) == command) {
            CmdLstBx->SetItemIndex(i);
            CmdLstBxClick();
            return;
        }
}

void THotKeysFrm::CategoryClick() {
    CmdLstBx->ClearItems();
    // No selection is treated as the first category, File.
    const int category = std::max(0, CategoryLstBx->ItemIndex());
    if (category >= kCommandCategoryCount) {
        switch (category - kCommandCategoryCount) {
        case hplFontNames: {
            std::vector<std::pair<std::string, int32_t>> fonts;
            // Without a font manager the list stays empty and is disabled further down.
            if (FontManager) FontManager->FillFontList(fonts);
            // Fonts carry no number with the row; the name itself is the value that SelectedParam
            // reads.
            for (const auto& f : fonts) CmdLstBx->AddItem(f.first);
            break;
        }
        case hplFontSizes:
            for (int32_t halfPoints : kFontSizes)
                CmdLstBx->AddItem(std::to_string(halfPoints / 2) + (halfPoints % 2 ? ".5" : "") + " pt", halfPoints);
            break;
        default: {
            // Both colour lists offer the same colours and the same marker value; only the caption
            // of the first row differs.
            const bool font = category - kCommandCategoryCount == hplFontColors;
            CmdLstBx->AddItem(font ? "Auto" : "(None)", kAutomaticColor);
            for (int32_t c : kColors) CmdLstBx->AddItem(TColorManager::ColorName(TColor(c)), c);
            break;
        }
        }
    } else {
        // Each command category has one bit: View, index 2, gives 1 << 2 = 4. All Commands uses
        // 0x7F, the seven bits together.
        const uint16_t mask = category == 7 ? uint16_t(0x7F) : uint16_t(1u << category);
        std::vector<std::pair<std::string, int32_t>> commands;
        GetCommandManager().FillCommandsByCategory(commands, mask);
        // The toolbar switch and the generated commands have no keys of their own.
        std::erase_if(commands, [](const auto& c) { return c.second == 6263 || c.second >= 200000; });
        // Only the combined list is sorted, by name and then by number. A single category keeps
        // the order the command manager delivers.
        if (category == 7) std::sort(commands.begin(), commands.end());
        for (const auto& c : commands) CmdLstBx->AddItem(c.first, c.second);
    }
    const bool any = CmdLstBx->ItemCount() > 0;
    // An empty category gets index -1, and the explicit CmdLstBxClick then clears the key lists
    // and disables the buttons.
    CmdLstBx->SetItemIndex(any ? 0 : -1);
    CmdLstBx->SetEnabled(any);
    CmdLstBxClick();
}

// Valid only in a parameter category. Font names travel in Text and all other parameters in Value.
// With no row selected the result is false and param is not touched.
bool THotKeysFrm::SelectedParam(TVarCommand_Param& param) const {
    const int i = CmdLstBx->ItemIndex();
    if (i < 0) return false;
    param = {};
    if (ParamList() == hplFontNames) param.Text = CmdLstBx->Item(i);
    else param.Value = int32_t(CmdLstBx->ItemObject(i));
    return true;
}

std::vector<THotKey> THotKeysFrm::AssignedKeys() const {
    THotKeyManager& m = GetHotKeyManager();
    const int i = CmdLstBx->ItemIndex();
    if (i < 0) return {};
    if (ParamCategory()) {
        TVarCommand_Param param;
        SelectedParam(param);
        int line = -1;
        const THotKey key = m.FindParamHotKey(ParamList(), param, line);
        // A parameter value has at most one key here, with 0 for none, so the vector has one
        // element or is empty. Commands can return several.
        return key ? std::vector<THotKey>{key} : std::vector<THotKey>{};
    }
    return m.GetKeysForCommand(int32_t(CmdLstBx->ItemObject(i)));
}

// Brings the right side of the dialog in line with the selected row. The handlers that change keys
// call it as well, so it rereads everything from the manager instead of relying on what is
// displayed.
void THotKeysFrm::CmdLstBxClick() {
    THotKeyManager& m = GetHotKeyManager();
    const bool item = CmdLstBx->ItemIndex() >= 0;
    const std::vector<THotKey> assigned = AssignedKeys();
    // Parameter values have no default keys. Their original list stays empty, and Restore is
    // enabled as soon as one has a key.
    const std::vector<THotKey> original =
        item && !ParamCategory() ? m.GetDefaultKeysForCommand(int32_t(CmdLstBx->ItemObject(CmdLstBx->ItemIndex())))
                                 : std::vector<THotKey>{};
    auto show = [](ListBox* list, const std::vector<THotKey>& keys) {
        std::vector<std::string> texts;
        for (THotKey k : keys) texts.push_back(KeyText(k));
        if (texts.empty()) texts.push_back("(None)");
        // The rows are replaced only when a text differs, which leaves the user's selection alone
        // on a refresh without changes. The "(None)" row gets no key attached, as the last loop
        // runs over the keys, not the rows.
        bool same = list->ItemCount() == int(texts.size());
        for (int i = 0; same && i < list->ItemCount(); ++i) same = list->Item(i) == texts[size_t(i)];
        if (!same) list->SetItems(texts);
        for (size_t i = 0; i < keys.size(); ++i) list->SetItemObject(int(i), intptr_t(keys[i]));
    };
    show(AssignedLstBx, assigned);
    show(OriginalLstBx, original);
    const bool anyAssigned = !assigned.empty();
    AssignedLstBx->SetEnabled(anyAssigned);
    AssignedLstBx->SetColor(anyAssigned ? clWindow : clBtnFace);
    // Gives the Remove button a row to act on when none is selected yet.
    if (anyAssigned && AssignedLstBx->ItemIndex() < 0) AssignedLstBx->SetItemIndex(0);
    RmvBtn->SetEnabled(anyAssigned);
    HotKey->SetEnabled(item);
    ChooseBtn->SetEnabled(item);
    RestoreBtn->SetEnabled(item && assigned != original);
    HotKey->SetValue(0);
    // SetValue raises its event only if the key changed, so the button is updated explicitly for
    // the case where the box was already empty.
    UpdateAssignButton();
}

void THotKeysFrm::UpdateAssignButton() {
    const THotKey key = HotKey->Value();
    // Read afresh from the manager. A key that the selected item already has cannot be assigned
    // again, and neither can an unfinished chord.
    const std::vector<THotKey> keys = AssignedKeys();
    AssignBtn->SetEnabled(key != 0 && !HotKey->Waiting() && CmdLstBx->ItemIndex() >= 0 &&
                          std::find(keys.begin(), keys.end(), key) == keys.end());
}

std::string THotKeysFrm::TargetName() const {
    const int i = CmdLstBx->ItemIndex();
    if (i < 0) return {};
    if (ParamCategory()) {
        TVarCommand_Param param;
        SelectedParam(param);
        return ParamText(ParamList(), param);
    }
    return GetCommandManager().GetCommandHint(int32_t(CmdLstBx->ItemObject(i)), false, true);
}

void THotKeysFrm::AssignBtnClick() {
    THotKeyManager& m = GetHotKeyManager();
    const THotKey key = HotKey->Value();
    if (key == 0 || CmdLstBx->ItemIndex() < 0) return;
    const std::string target = TargetName();
    // From here on -1 means that the target is a parameter value and not a command.
    const int32_t command = ParamCategory() ? -1 : int32_t(CmdLstBx->ItemObject(CmdLstBx->ItemIndex()));
    // The program-wide key registers only a first stroke: no chords for it.
    if ((key >> 16) != 0 && command != -1 &&
        std::find(std::begin(GlobalHotKeyCommands), std::end(GlobalHotKeyCommands), command) !=
            std::end(GlobalHotKeyCommands)) {
        // Builds one line for each of the first three default table entries, so the message
        // depends on that table's order and on it having at least three.
        std::string prefixes;
        for (size_t i = 0; i < 3; ++i) prefixes += (i ? "\r" : "") + KeyText(DefaultHotKeyTable()[i].Key);
        ShowMessageBox("The \"" + target + "\" operation cannot be associated with\ra hot key containing any of the "
                                           "following components:\r\r" + prefixes,
                       mkInformation, mbOK);
        HotKey->SetFocus();
        return;
    }
    if (IsReservedHotKey(key)) {
        ShowMessageBox("The \"" + HotKey->GetText() + "\" hot key is reserved. Please choose another hot key.",
                       mkInformation, mbOK);
        // Empties the box, so the reserved key has to be replaced before Assign is enabled again.
        CmdLstBxClick();
        HotKey->SetFocus();
        return;
    }
    // On a No the box keeps its key, and the user can still press Assign again.
    if (!MayTakeKey(key, HotKey->GetText(), target)) return;
    if (command != -1) {
        m.AddKey(command, key);
    } else {
        TVarCommand_Param param;
        SelectedParam(param);
        int line = -1;
        // The line must be looked up after MayTakeKey. Taking the key may have erased another line
        // of this same list, which shifts the positions behind it.
        m.FindParamHotKey(ParamList(), param, line);
        auto& lines = m.ParamHotKeys[ParamList()];
        // The old line goes before the new one is added, so a value never ends up with two keys.
        if (line >= 0) lines.erase(lines.begin() + line);
        m.AddParamHotKey(ParamList(), param, key);
    }
    CmdLstBxClick();
    HotKey->SetFocus();
}

void THotKeysFrm::RmvBtnClick() {
    // A parameter value has a single key and no default, so removing its key and restoring it are
    // the same thing.
    if (ParamCategory()) {
        RestoreBtnClick();
        return;
    }
    const int i = AssignedLstBx->ItemIndex();
    if (i < 0 || CmdLstBx->ItemIndex() < 0) return;
    const std::vector<THotKey> keys = AssignedKeys();
    // The rows follow the order of the keys, so the row index selects the key. The "(None)" row
    // has index 0 but no key behind it and stops here.
    if (size_t(i) >= keys.size()) return;
    GetHotKeyManager().RemoveKey(int32_t(CmdLstBx->ItemObject(CmdLstBx->ItemIndex())), keys[size_t(i)]);
    CmdLstBxClick();
}

void THotKeysFrm::RestoreBtnClick() {
    THotKeyManager& m = GetHotKeyManager();
    if (CmdLstBx->ItemIndex() < 0) return;
    if (ParamCategory()) {
        TVarCommand_Param param;
        SelectedParam(param);
        int line = -1;
        m.FindParamHotKey(ParamList(), param, line);
        auto& lines = m.ParamHotKeys[ParamList()];
        if (line >= 0) lines.erase(lines.begin() + line);
    } else {
        const int32_t command = int32_t(CmdLstBx->ItemObject(CmdLstBx->ItemIndex()));
        const std::vector<THotKey> original = m.GetDefaultKeysForCommand(command);
        for (auto it = original.rbegin(); it != original.rend(); ++it) {
            // Default keys that were given to other commands are taken back first. Once the
            // override is gone this command holds those keys again, and the lookup could return it
            // instead of the other holder.
            const int32_t holder = m.FindCommandForKey(*it);
            if (holder != -1 && holder != command) m.RemoveKey(holder, *it);
        }
        // Dropping the command's override is what makes its default keys apply again.
        m.DeleteOverride(command);
    }
    CmdLstBxClick();
}

void THotKeysFrm::RestoreAllBtnClick() {
    if (ShowMessageBox("Do you want to restore the original hot keys of Velmoria?", mkConfirmation, mbYes | mbNo) !=
        mrYes)
        return;
    THotKeyManager& m = GetHotKeyManager();
    m.ClearOverrides();
    // Parameter keys have no defaults, so restoring them means emptying each list. Cancelling the
    // dialog still undoes this, because ExecuteHotKeysDialog keeps copies.
    for (auto& list : m.ParamHotKeys) list.clear();
    CmdLstBxClick();
}

void THotKeysFrm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // An enabled Assign button means a finished key is in the box that the selected item does not
    // have yet. Only OK asks about it; the other buttons go straight to the base class.
    if (b && b->Kind == dbkOK && AssignBtn->Enabled() && CmdLstBx->ItemIndex() >= 0) {
        const std::string question = "Are you sure that you want to close this dialog without assigning the \"" +
                                     HotKey->GetText() + "\" hot key to the \"" +
                                     CmdLstBx->Item(CmdLstBx->ItemIndex()) + "\" command?";
        if (ShowMessageBox(question, mkConfirmation, mbYes | mbNo) != mrYes) {
            // Clearing the modal result and skipping the base handler keeps the dialog open, with
            // the entered key still in the box.
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// --- The Hot Key dialog ------------------------------------------------------------------------

THotKeyForm::THotKeyForm(Component* owner) : TStdDlgForm(owner) {
    Name = "HotKeyForm";
    SetText("Hot Key");
    SetPosition(poScreenCenter);
    MakeLabel(this, "Hot key:", 8, 11);
    HotKey = new THotKeyBox(this);
    HotKey->SetParent(this);
    HotKey->SetBounds(60, 8, 120, 21);
    ChooseBtn = MakeButton(this, "...", 183, 7, 25);
    ChooseBtn->SetHint("Choose from the list of unused hot keys");
    ClearBtn = MakeButton(this, "Clear", 8, 36, 60);
    auto* text = new Label(this);
    text->SetParent(this);
    text->SetText("Click the \"Hot key\" box above, and press\nthe required hot key on your keyboard.\nOr click the "
                  "three dots button in this dialog,\nto choose from the list of unused hot keys.");
    text->SetBounds(8, 64, 233, 60);
    ChooseBtn->OnClick = [this](Component*) {
        THotKey key = 0;
        // The chord setting is read at the moment of the click, because ExecuteHotKeyDialog sets
        // it only after this constructor has run.
        if (ExecuteChooseHotKeyDialog(key, HotKey->SupportsComplexHotKeys)) HotKey->SetValue(key);
    };
    ClearBtn->OnClick = [this](Component*) { HotKey->SetValue(0); };
    SetClientSize(249, 160);
    Buttons->PlaceButtons();
    SetActiveControl(HotKey);
}

void THotKeyForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    const THotKey key = HotKey->Value();
    // An empty key and the unchanged original are accepted without questions. The original
    // normally belongs to the very item being edited, so asking to reassign it would make no
    // sense. OriginalKey and ItemText must be set before the dialog is shown.
    if (b && b->Kind == dbkOK && key != 0 && key != OriginalKey) {
        if (IsReservedHotKey(key)) {
            ShowMessageBox("The \"" + HotKey->GetText() + "\" hot key is reserved. Please choose another hot key.",
                           mkInformation, mbOK);
            SetModalResult(kModalNone);
            return;
        }
        // On a Yes the key is taken from its former owner right here; storing it for the new item
        // is left to whoever opened the dialog.
        if (!MayTakeKey(key, HotKey->GetText(), ItemText)) {
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// --- Choose Hot Key ----------------------------------------------------------------------------

TChooseHotKeyFrm::TChooseHotKeyFrm(Component* owner, bool withChords) : TStdDlgForm(owner) {
    Name = "ChooseHotKeyFrm";
    SetText("Choose Hot Key");
    SetPosition(poScreenCenter);
    LstBx = MakeList(this, 8, 8, 179, 215);
    GetHotKeyManager().ListFreeHotKeys(Keys, withChords);
    // Each row carries its key, so the caller reads the choice from the row and need not parse the
    // text.
    for (THotKey k : Keys) LstBx->AddItem(KeyText(k), intptr_t(k));
    if (!Keys.empty()) LstBx->SetItemIndex(0);
    LstBx->OnDblClick = [this](Component*) {
        // A double-click works like OK, but not when no row is selected, as in an empty list.
        if (LstBx->ItemIndex() >= 0) SetModalResult(kModalOk);
    };
    SetClientSize(195, 267);
    Buttons->PlaceButtons();
}

// --- Assigned Hot Keys -------------------------------------------------------------------------

TAssignedHotKeysForm::TAssignedHotKeysForm(Component* owner) : TFormEx(owner) {
    Name = "AssignedHotKeysForm";
    SetText("Assigned Hot Keys");
    SetPosition(poScreenCenter);
    MakeLabel(this, "Hot keys:", 8, 8);
    MakeLabel(this, "Commands:", 160, 8);
    LstBx = MakeList(this, 8, 24, 512, 300);
    CopyBtn = MakeButton(this, "&Copy To Clipboard", 8, 332, 130);
    CloseBtn = MakeButton(this, "Close", 445, 332, 75);
    // Close answers both Escape and Enter, and always ends the dialog with the cancel result, as
    // there is nothing to accept.
    CloseBtn->SetCancel(true);
    CloseBtn->SetDefault(true);
    CloseBtn->SetModalResult(kModalCancel);
    CopyBtn->OnClick = [this](Component*) {
        std::string text;
        // Line breaks go between the lines only, with none after the last. A tab separates key and
        // name in each line.
        for (size_t i = 0; i < Lines.size(); ++i) text += (i ? "\r\n" : "") + Lines[i];
        if (TClipboardManager* clipboard = ClipboardManager()) clipboard->PutText(text);
    };
    SetClientSize(528, 362);
}

// Collects commands, parameter values and symbols into rows of text with a custom flag, sorts them
// and only then fills the list. It does not update itself, so it must be called before the form is
// shown.
void TAssignedHotKeysForm::Fill() {
    THotKeyManager& m = GetHotKeyManager();
    TCommandManager& commands = GetCommandManager();
    std::vector<std::pair<std::string, bool>> rows;
    auto add = [&](THotKey key, const std::string& name, bool custom) {
        const std::string text = KeyText(key);
        // Keys without a readable text are left out, such as a 0 read from a line whose number
        // cannot be parsed.
        if (text.empty()) return;
        const std::string line = text + "\t" + name;
        // Identical lines appear once, and the first one decides the custom flag. Every new row is
        // compared with all earlier ones.
        for (const auto& r : rows)
            if (r.first == line) return;
        rows.push_back({line, custom});
    };
    std::vector<std::pair<std::string, int32_t>> list;
    commands.FillCommandsByCategory(list, 0x7F);
    for (const auto& [hint, id] : list) {
        const std::vector<THotKey> keys = m.GetKeysForCommand(id);
        const std::vector<THotKey> defaults = m.GetDefaultKeysForCommand(id);
        // A key counts as custom when it is not among the command's defaults. Parameter and symbol
        // keys further down are always custom.
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            add(*it, commands.GetCommandHint(id, false, true),
                std::find(defaults.begin(), defaults.end(), *it) == defaults.end());
    }
    for (int l = 0; l < HotKeyParamListCount; ++l)
        for (auto it = m.ParamHotKeys[l].rbegin(); it != m.ParamHotKeys[l].rend(); ++it) {
            // A line holds the value, a tab and the key as a decimal number. Splitting at the last
            // tab turns "Arial", tab, "12345" into the name Arial and the key 12345. Lines without
            // a tab are skipped.
            const size_t tab = it->rfind('\t');
            if (tab == std::string::npos) continue;
            TVarCommand_Param param;
            const std::string value = it->substr(0, tab);
            if (l == hplFontNames) param.Text = value;
            else param.Value = std::atoi(value.c_str());
            add(THotKey(std::atoi(it->c_str() + tab + 1)), ParamText(l, param), true);
        }
    for (auto it = m.SymbolHotKeys.rbegin(); it != m.SymbolHotKeys.rend(); ++it) {
        // Symbol lines have three parts: font, code and key. The first and last tab delimit the
        // code, and if both are the same tab the line is incomplete and skipped.
        const size_t a = it->find('\t'), b = it->rfind('\t');
        if (a == std::string::npos || a == b) continue;
        add(THotKey(std::atoi(it->c_str() + b + 1)),
            "'" + it->substr(0, a) + "' symbol #" + it->substr(a + 1, b - a - 1), true);
    }
    std::sort(rows.begin(), rows.end());
    // Lines, Custom and the list rows run in parallel, so all three are emptied and refilled
    // together. Calling Fill again is therefore possible.
    Lines.clear();
    Custom.clear();
    LstBx->ClearItems();
    for (const auto& [line, custom] : rows) {
        Lines.push_back(line);
        Custom.push_back(custom);
        LstBx->AddItem(line, custom ? 1 : 0);
    }
}

// --- Entry points ------------------------------------------------------------------------------

void ExecuteHotKeysDialog() {
    THotKeyManager& m = GetHotKeyManager();
    // The program-wide keys are off while the dialog is open. They are registered again at the end
    // on both paths, so that they follow the keys in force by then.
    m.UnregisterGlobalHotKeys();
    // The form changes the manager directly with every click. These copies of the overrides and
    // parameter lists are what Cancel puts back.
    const std::vector<uint8_t> overrides = m.Overrides;
    std::vector<std::string> params[HotKeyParamListCount];
    for (int i = 0; i < HotKeyParamListCount; ++i) params[i] = m.ParamHotKeys[i];
    bool ok = false;
    {
        // The inner block destroys the form before menus and toolbars are rebuilt or the copies
        // are restored.
        THotKeysFrm form(nullptr);
        Shown(form);
        ok = form.ShowModal() == kModalOk;
    }
    if (ok) {
        // Menus and the toolbar buttons' hints show the new keys.
        Shell().WireAllMenus();
        // The rebuild entry is optional and skipped when nobody has set it.
        if (const auto& rebuild = CommandDialogs().RebuildToolbars) rebuild();
    } else {
        m.Overrides = overrides;
        for (int i = 0; i < HotKeyParamListCount; ++i) m.ParamHotKeys[i] = std::move(params[i]);
    }
    m.RegisterGlobalHotKeys(GlobalHotKeyCommands);
}

// Edits the caller's key in place and leaves it unchanged on Cancel. After OK it may be 0, which
// means the key was cleared. The caller has to store the result.
bool ExecuteHotKeyDialog(THotKey& key, const std::string& itemText, bool allowChords) {
    THotKeyForm form(nullptr);
    form.HotKey->SupportsComplexHotKeys = allowChords;
    form.HotKey->SetValue(key);
    // The starting key is remembered so that confirming it unchanged does not raise the
    // reassignment question.
    form.OriginalKey = key;
    form.ItemText = itemText;
    Shown(form);
    if (form.ShowModal() != kModalOk) return false;
    key = form.HotKey->Value();
    return true;
}

bool ExecuteChooseHotKeyDialog(THotKey& key, bool withChords) {
    TChooseHotKeyFrm form(nullptr, withChords);
    Shown(form);
    // OK with an empty list also counts as no choice, so key is written only when a row was
    // selected.
    if (form.ShowModal() != kModalOk || form.LstBx->ItemIndex() < 0) return false;
    key = THotKey(form.LstBx->ItemObject(form.LstBx->ItemIndex()));
    return true;
}

void ShowAssignedHotKeysDialog() {
    TAssignedHotKeysForm form(nullptr);
    // Filled before the hook runs, so the hook sees the finished list.
    form.Fill();
    Shown(form);
    form.ShowModal();
}

// Hands back the previous hook so that a caller can put it back later. An empty hook turns the
// notification off.
THotKeyDialogShown SetHotKeyDialogShownHook(THotKeyDialogShown hook) {
    THotKeyDialogShown old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

void InstallHotKeyDialogs() {
    CommandDialogs().ShowHotKeysDialog = [] { ExecuteHotKeysDialog(); };
}
