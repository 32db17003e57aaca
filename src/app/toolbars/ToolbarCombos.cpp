// The toolbar combo boxes: zoom, style, outline level, font, font size and
// underline style. Each shows the value at the caret of the active document
// (or what the Format Brush holds while it is the pointer tool) and runs its
// parameter command with the value chosen or typed.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/commands/CommandFormat.h"
#include "app/core/Shell.h"
#include "app/core/DocWindowLink.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarManager.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/ComboBoxHint.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/ValidationEdit.h"
#include "foundation/text/Ellipsize.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"

namespace pu = platform::ui;

namespace {

// Builds the toolbar's combo boxes and keeps them in step with the document or the Format Brush.
// AddToolbarCombo looks up a command id in the table below, makes the box inside a panel, fills
// its fixed items and wires its events; RefreshCombo then writes the current value into it. A pick
// or Enter goes to ComboClick, which checks the text or item, runs the parameter command and
// returns the focus to the document. Item objects carry the real values, such as half points or
// style indexes, and the texts are for display. HandlersEnabled keeps ComboClick from running
// inside itself.
struct TComboKind {
    int32_t Id;
    pu::ComboStyle Style;
    int Width;
};

// Widths are in pixels at 96 dpi and are scaled when the box is made.
constexpr TComboKind kCombos[] = {
    {cmParamZoom, pu::csDropDown, 55},      {cmParamStyle, pu::csDropDown, 110},
    {cmParamOutlineLevel, pu::csDropDownList, 80}, {cmParamFontName, pu::csDropDown, 120},
    {cmParamFontSize, pu::csDropDown, 48},  {cmParamUnderlineStyle, pu::csOwnerDrawFixed, 85},
};

// ZoomItemCount counts on nine entries here; change both together.
constexpr int32_t kZoomPercents[] = {500, 250, 200, 150, 100, 75, 50, 25, 10};

const TComboKind* KindOf(int32_t id) {
    for (const TComboKind& k : kCombos)
        if (k.Id == id) return &k;
    return nullptr;
}

TDoc* ActiveDoc() { return Shell().ActiveDoc(); }

// The character format the boxes show: the brush's, or the caret's.
const TCharFormat* CurrentCharFormat() {
    if (FormatBrush().Tool == ptFormatBrush) return &FormatBrush().CharFormat;
    TDoc* doc = ActiveDoc();
    // Points into live state, so it should be read at once and not kept. It is null with no
    // document and no active brush.
    return doc ? &SelectionStateOf(*doc).SelCharFormat : nullptr;
}

// An equal text is left alone, so a refresh that brings nothing new does not disturb the box.
void SetTextIfDifferent(pu::ComboBox& box, const std::string& text) {
    if (box.GetText() != text) box.SetText(text);
}

// Selects the item whose object equals the value. With found false or no match the index is -1,
// which leaves nothing selected.
void SelectValue(pu::ComboBox& box, intptr_t value, bool found) {
    int index = -1;
    if (found)
        for (int i = 0; i < box.ItemCount(); ++i)
            if (box.ItemObject(i) == value) index = i;
    if (box.ItemIndex() != index) box.SetItemIndex(index);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
    return text;
}

// A whole number of at most nine digits; false for anything else.
bool ParseWhole(const std::string& text, int32_t& value) {
    // Nine digits reach at most 999999999, which fits 32 bits, so std::stoi below cannot overflow.
    // Signs, blanks and decimal marks are refused by the loop.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

// Must agree with FillZoom: nine percentages plus four page modes make 13, plus "Text Width" alone
// 10. RefreshCombo compares this with the box's count to notice that the view has changed and the
// list must be refilled.
int ZoomItemCount(const TDoc& doc) {
    if (doc.ViewMode == vmPrintLayout) return 13;
    return Options.View.Draft_WrapToWnd ? 9 : 10;
}

void FillZoom(pu::ComboBox& box, const TDoc& doc) {
    box.ClearItems();
    for (int32_t percent : kZoomPercents) box.AddItem(std::to_string(percent) + "%", percent);
    // A mode sits above the low 16 bits and a percentage within them: "Two Pages" is 4 << 16 =
    // 262144, while 150% is plain 150. ComboClick takes the two apart again.
    auto mode = [](int32_t kind) { return intptr_t(kind) << 16; };
    if (doc.ViewMode == vmPrintLayout) {
        box.AddItem("Page Width", mode(1));
        box.AddItem("Text Width", mode(2));
        box.AddItem("Whole Pages", mode(3));
        box.AddItem("Two Pages", mode(4));
    } else if (!Options.View.Draft_WrapToWnd) {
        box.AddItem("Text Width", mode(2));
    }
}

std::vector<std::pair<std::string, int32_t>> StyleNames(const TDoc& doc) {
    std::vector<std::pair<std::string, int32_t>> names;
    if (doc.Styles) doc.Styles->GetDisplayNames(names);
    // Pairs sort by name and then by style index, which gives a steady order that RefreshCombo can
    // compare row by row.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Returns false for an id without a combo box and for a box that does not fit in the row. The
// first control of a row is accepted however wide it is, so a narrow window cannot keep a box from
// being placed. At 96 dpi the font box needs 120 + 10 pixels: at x = 300 it fits a row of 430 but
// not one of 420.
bool TToolbarManager::AddToolbarCombo(int32_t id, pu::ToolBar& row, int x, int rowWidth) {
    const TComboKind* kind = KindOf(id);
    if (!kind) return false;
    const int width = pu::ScaleFrom96(kind->Width);
    if (row.ControlCount() > 0 && x + width + 10 > rowWidth) return false;
    auto* panel = new pu::Panel(&row);
    panel->SetBevelOuter(pu::bvNone);
    panel->SetBevelInner(pu::bvNone);
    panel->Tag = id;
    panel->SetBounds(0, 0, width + 10, row.ButtonHeight());
    row.Append(panel);
    auto* box = new pu::ComboBox(panel, kind->Style);
    box->SetParent(panel);
    // ComboClick reads the command id from this tag.
    box->Tag = id;
    box->SetDropDownCount(25);
    box->SetHint(GetCommandManager().GetCommandHint(id, Settings.ShowHotKeys));
    const int height = std::min(box->Height(), row.ButtonHeight());
    box->SetBounds(pu::ScaleFrom96(5), std::max(0, (row.ButtonHeight() - height) / 2), width, height);
    // A pick from the list runs at once; typed text runs on Enter.
    box->OnSelect = [this, box](pu::Component*) { ComboClick(*box); };
    box->OnKeyPress = [this, box](pu::Component*, char16_t& key) { ComboKeyPress(*box, key); };
    switch (id) {
    case cmParamOutlineLevel:
        // Body text has the value 9 and stands first, while the levels count from zero: "Level 1"
        // holds 0 and "Level 9" holds 8.
        box->AddItem("Body text", 9);
        for (int level = 1; level <= 9; ++level) box->AddItem("Level " + std::to_string(level), level - 1);
        break;
    case cmParamFontName:
        if (FontManager) {
            std::vector<std::pair<std::string, int32_t>> fonts;
            FontManager->FillFontList(fonts);
            for (const auto& [name, family] : fonts) box->AddItem(name, family);
        }
        break;
    case cmParamFontSize:
        // Sizes are kept in half points: 24 shows as "12" and 21 as "10.5".
        for (int32_t halfPoints : OptionsHolder().FontSizes) {
            std::string text = std::to_string(halfPoints / 2);
            if (halfPoints % 2) text += ".5";
            box->AddItem(text, halfPoints);
        }
        break;
    case cmParamUnderlineStyle:
        // The text is a mere blank; the kind in the item object is what the draw handler turns
        // into a line sample.
        for (int32_t kind : kToolbarUnderlineKinds) box->AddItem(" ", kind);
        box->OnDrawItem = [box](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                uint8_t) {
            const int kind = index >= 0 && index < box->ItemCount() ? int(box->ItemObject(index)) : 0;
            DrawUnderlineComboItem(dc, rect, index, kind, pu::ResolveColor(pu::clWindow),
                                   pu::ResolveColor(pu::clWindowText), pu::ScreenPixelsPerInch());
        };
        break;
    default: break;
    }
    // Beside the open list of the style, font and size boxes: what the
    // highlighted item looks like.
    int hintWidth = 0, hintHeight = 0;
    if (id == cmParamStyle) hintWidth = 200, hintHeight = 30;
    else if (id == cmParamFontName) hintWidth = 230, hintHeight = 50;
    else if (id == cmParamFontSize)
        hintWidth = 120, hintHeight = std::min(25, std::max(1, box->ItemCount())) * box->ItemHeight + 4;
    if (hintWidth > 0) {
        auto* hint = new TComboBoxHint(panel, *box, pu::ScaleFrom96(hintWidth), pu::ScaleFrom96(hintHeight));
        // The setting is read at each call, so a change takes effect without rebuilding the
        // toolbars.
        hint->Wanted = [this] { return Settings.ComboBoxHints; };
        hint->OnPaintPreview = [this, id](TComboBoxHint& h, platform::DeviceContext& dc) { PaintComboPreview(h, dc, id); };
    }
    RefreshCombo(*box, id);
    return true;
}

// Draws the highlighted item's text as a sample. A font name appears in its own face with the
// current size, bold, italic, underline and colour; a size appears in the current face; a style
// appears in the face, size, bold and italic it sets itself. Attributes that are not set leave the
// defaults of the font description.
void TToolbarManager::PaintComboPreview(TComboBoxHint& hint, platform::DeviceContext& dc, int32_t id) {
    pu::ComboBox& box = hint.Box;
    if (hint.Highlighted < 0 || hint.Highlighted >= box.ItemCount()) return;
    if (id == cmParamStyle && StylesChanged) return;  // the items are being refilled
    const std::string item = box.Item(hint.Highlighted);
    const TCharFormat* chars = CurrentCharFormat();
    auto at = [chars](int attribute) { return chars ? (*chars)[attribute] : NotSet; };
    pu::FontDesc font;
    font.Color = pu::clWindowText;
    std::string text = item;
    if (id == cmParamFontName) {
        font.Name = item;
        const int32_t size = at(caSize);
        // In half points: 48 gives 24, while anything up to 33, or no single size, gives 16 so
        // that the sample stays readable.
        font.Size = size != NotSet && size > 33 ? size / 2 : 16;
        font.Bold = at(caBold) > 0;
        font.Italic = at(caItalic) > 0;
        font.Underline = at(caUnderline) > 0;
        const int32_t color = at(caColor);
        // The value 0xFF000000 keeps the window's text colour; of other values the low 24 bits are
        // used.
        if (color != NotSet && uint32_t(color) != 0xFF000000u) font.Color = uint32_t(color) & 0x00FFFFFFu;
    } else if (id == cmParamFontSize) {
        const int32_t face = at(caFont);
        if (face != NotSet && FontManager) font.Name = FontManager->FaceNameOf(face);
        const int32_t halfPoints = int32_t(box.ItemObject(hint.Highlighted));
        // Half points to points, held to 72: an item of 400 would be 200 points and is drawn at
        // 72.
        font.Size = std::clamp(halfPoints / 2, 1, 72);
    } else {
        TDoc* doc = ActiveDoc();
        const TStyle* style = nullptr;
        if (doc && doc->Styles) style = doc->Styles->Style(int(box.ItemObject(hint.Highlighted)));
        if (style) {
            const TCharFormat& f = style->CharFormat;
            if (f[caFont] != NotSet && FontManager) font.Name = FontManager->FaceNameOf(f[caFont]);
            if (f[caSize] != NotSet) font.Size = std::clamp(f[caSize] / 2, 1, 72);
            font.Bold = f[caBold] > 0;
            font.Italic = f[caItalic] > 0;
        }
    }
    dc.SelectFont(pu::MakeFontHandle(font));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(pu::ResolveColor(font.Color));
    // Cut with "..." to the screen's width, and the window grown to fit.
    const int screen = pu::ScreenWorkArea().Width() - 20;
    text = EllipsizeToWidth(text, screen, [&dc](const std::string& t) { return dc.TextExtent(t).cx; });
    const platform::Size extent = dc.TextExtent(text);
    // Grow first: the position below is worked out from the client size after growing.
    hint.GrowTo(extent.cx + 20, extent.cy + 20);
    const int x = id == cmParamStyle ? 10 : (hint.ClientWidth() - extent.cx) / 2;
    dc.TextOut(x, (hint.ClientHeight() - extent.cy) / 2, text);
}

// Brings one box up to date with the caret or the brush. It changes just what differs, because it
// is meant to be repeated while the user works.
void TToolbarManager::RefreshCombo(pu::ComboBox& box, int32_t id) {
    TDoc* doc = ActiveDoc();
    const TCharFormat* chars = CurrentCharFormat();
    switch (id) {
    case cmParamZoom:
        if (!doc) {
            SetTextIfDifferent(box, "");
            return;
        }
        // The item count stands for the view mode here, so the list is refilled when the view or
        // the draft wrapping option changes it.
        if (box.ItemCount() != ZoomItemCount(*doc)) FillZoom(box, *doc);
        SetTextIfDifferent(box, std::to_string(doc->Zoom) + "%");
        return;
    case cmParamStyle: {
        if (!doc) {
            if (box.ItemCount() > 0) box.ClearItems();
            SetTextIfDifferent(box, "");
            return;
        }
        const auto names = StyleNames(*doc);
        bool same = int(names.size()) == box.ItemCount();
        for (int i = 0; same && i < box.ItemCount(); ++i)
            same = box.Item(i) == names[size_t(i)].first && box.ItemObject(i) == names[size_t(i)].second;
        if (!same) {
            // An open list is closed before its items are replaced under it.
            if (box.DroppedDown()) box.SetDroppedDown(false);
            box.ClearItems();
            for (const auto& [name, index] : names) box.AddItem(name, index);
        }
        // Stays empty when the selection's style matches none of the names, as with no single
        // style.
        std::string text;
        const int32_t style = SelectionStateOf(*doc).SelParFormat[paStyle];
        for (const auto& [name, index] : names)
            if (index == style) text = name;
        SetTextIfDifferent(box, text);
        return;
    }
    case cmParamOutlineLevel: {
        const int32_t level = doc ? SelectionStateOf(*doc).SelParFormat[paOutlineLevel] : NotSet;
        SelectValue(box, level, doc && level != NotSet);
        return;
    }
    case cmParamFontName: {
        std::string name;
        // Needs an open document even when the brush supplies the font; the size and underline
        // boxes below also work with the brush alone.
        if (doc && chars && (*chars)[caFont] != NotSet && FontManager) name = FontManager->FaceNameOf((*chars)[caFont]);
        SetTextIfDifferent(box, name);
        return;
    }
    case cmParamFontSize: {
        std::string text;
        if (chars && (*chars)[caSize] != NotSet && (doc || FormatBrush().Tool == ptFormatBrush)) {
            const int32_t size = (*chars)[caSize];
            text = std::to_string(size / 2) + (size % 2 ? ".5" : "");
        }
        SetTextIfDifferent(box, text);
        return;
    }
    case cmParamUnderlineStyle: {
        const int32_t kind = chars ? (*chars)[caUnderline] : NotSet;
        SelectValue(box, kind, (doc || FormatBrush().Tool == ptFormatBrush) && kind != NotSet);
        return;
    }
    default: return;
    }
}

// Runs the box's command for a pick or for Enter. Each case leaves by break and not by return,
// because the lines after the switch give the focus back and turn the handlers on again; a return
// inside would leave every combo box dead.
void TToolbarManager::ComboClick(pu::ComboBox& box) {
    if (!HandlersEnabled) return;
    HandlersEnabled = false;
    TCommandManager& commands = GetCommandManager();
    const int32_t id = int32_t(box.Tag);
    const std::string text = box.GetText();
    const int index = box.ItemIndex();
    // The selected item only counts while the text is still its text.
    const bool picked = index >= 0 && box.Item(index) == text;
    switch (id) {
    case cmParamZoom: {
        TZoomParam zoom;
        if (picked) {
            const intptr_t value = box.ItemObject(index);
            // Undoes the packing of FillZoom: 262144 gives percent 0 and kind 4, 150 gives percent
            // 150 and kind 0.
            zoom.Percent = int16_t(value & 0xFFFF);
            zoom.Kind = uint8_t(value >> 16);
            commands.ExecuteWithParam(cmParamZoom, &zoom);
            break;
        }
        std::string number = Trimmed(text);
        // Strips percent signs and blanks from the end in any mix, so "150 %" becomes "150".
        while (!number.empty() && (number.back() == '%' || std::isspace(static_cast<unsigned char>(number.back()))))
            number.pop_back();
        int32_t percent = 0;
        if (!ParseWhole(number, percent)) ShowWarning("The specified number is invalid.");
        else if (percent < MinZoom || percent > MaxZoom)
            ShowWarning("The number must be between " + std::to_string(MinZoom) + "% and " + std::to_string(MaxZoom) +
                        "%.");
        else {
            // The range test above comes before this cast to 16 bits, so a large typed number ends
            // in the warning and does not wrap.
            zoom.Percent = int16_t(percent);
            commands.ExecuteWithParam(cmParamZoom, &zoom);
        }
        break;
    }
    case cmParamStyle:
        // Skipped while the style list is waiting to be refilled, when its items may not match the
        // document.
        if (!StylesChanged) commands.ExecuteWithParam(cmParamStyle, &text);
        break;
    case cmParamOutlineLevel:
        if (index >= 0) {
            int32_t level = int32_t(box.ItemObject(index));
            commands.ExecuteWithParam(cmParamOutlineLevel, &level);
        }
        break;
    case cmParamFontName:
        // The text is passed on whether it was picked or typed, without a check against the list.
        commands.ExecuteWithParam(cmParamFontName, &text);
        break;
    case cmParamFontSize: {
        const std::string typed = Trimmed(text);
        // With the brush active, emptying the box means that the brush is to carry no size, which
        // NotSet tells the command.
        if (FormatBrush().Tool == ptFormatBrush && typed.empty()) {
            int32_t unset = NotSet;
            commands.ExecuteWithParam(cmParamFontSize, &unset);
            break;
        }
        const TCharFormat* chars = CurrentCharFormat();
        // An empty box is how RefreshCombo shows mixed sizes, so Enter on it changes nothing and
        // gives no warning.
        if (typed.empty() && chars && (*chars)[caSize] == NotSet) break;
        const std::string tenthsText = DecimalTextToFixedPoint(typed, 1);
        int32_t tenths = 0;
        bool digitsOnly = !typed.empty();
        for (char c : typed)
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != ',' && c != '.') digitsOnly = false;
        if (!digitsOnly || tenthsText.empty()) {
            ShowWarning("The specified number is invalid.");
            break;
        }
        const bool tooLong = !ParseWhole(tenthsText, tenths);
        // Tenths of a point are rounded to the nearest half point: 105 gives 107 / 5 = 21, that is
        // 10.5, and 102 gives 104 / 5 = 20, that is 10. A number too long to parse becomes
        // INT32_MAX so that it meets the range warning and not the one for invalid text.
        const int32_t halfPoints = tooLong ? INT32_MAX : (tenths + 2) / 5;
        // 2 to 2000 half points are the 1 to 1000 points named in the warning.
        if (halfPoints < 2 || halfPoints > 2000) ShowWarning("The number must be between 1 and 1000.");
        else {
            int32_t value = halfPoints;
            commands.ExecuteWithParam(cmParamFontSize, &value);
        }
        break;
    }
    case cmParamUnderlineStyle: {
        int32_t kind = index >= 0 ? int32_t(box.ItemObject(index)) : -1;
        commands.ExecuteWithParam(cmParamUnderlineStyle, &kind);
        break;
    }
    default: break;
    }
    // Done after warnings too, so typing goes on in the document. The handlers are still off here,
    // so an event caused by the focus change cannot start a second command.
    if (TDoc* doc = ActiveDoc())
        if (TDocWindowLink* form = DocWindowOf(*doc)) form->FocusWindow();
    HandlersEnabled = true;
    Shell().RequestUpdateUI();
}

// Clearing the key keeps the box from handling Enter or Esc itself.
void TToolbarManager::ComboKeyPress(pu::ComboBox& box, char16_t& key) {
    if (key == 13) {
        key = 0;
        ComboClick(box);
    } else if (key == 27) {
        key = 0;
        // While a list is open, Esc belongs to closing it, so the focus stays in the box.
        if (!(Flags & tfDropDownOpened))
            if (TDoc* doc = ActiveDoc())
                if (TDocWindowLink* form = DocWindowOf(*doc)) form->FocusWindow();
    }
}
