/*
 * Edits a line of tokens in which codes below 32 show the text that OnDisplay supplies and other
 * characters show as themselves. Typing, deleting, pasting and InsertToken alter Tokens and Caret
 * and then go through Changed, which calls Rebuild and afterwards OnTokensChanged; mere caret
 * moves call Rebuild alone. VisibleCount, ClickAt and Paint depend on the Widths that Rebuild
 * measures, so whoever calls SetText or writes Tokens directly must call Rebuild next.
 */
#include "dialogs/lists/LevelTextEdit.h"

#include <algorithm>

#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/text/SystemUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Clipboard.h"
#include "platform/text/CodePages.h"

using namespace platform::ui;

namespace {

// Shared by Rebuild, which measures, and Paint, which draws; with two different fonts the widths
// would not fit the glyphs. The negative height asks for character height instead of cell height.
platform::FontHandle EditFont() {
    platform::LogicalFont lf;
    lf.FaceName = "Arial";
    lf.Height = -13;
    return platform::Font::Create(lf);
}

}  // namespace

TLevelTextEdit::TLevelTextEdit(Component* owner) : Control(owner) {
    SetTabStop(true);
    OnPaint = [this](Control*, platform::DeviceContext& dc) { Paint(dc); };
    OnKeyDown = [this](Component*, uint16_t& key, ShiftState shift) {
        // Other keys go on to become the characters typed.
        if (!WantsKey(key, shift) && !(key == 'V' && (shift & ssCtrl))) return;
        KeyDown(key, shift);
        key = 0;
    };
    OnKeyPress = [this](Component*, char16_t& ch) {
        KeyPress(ch);
        ch = 0;
    };
    OnMouseDown = [this](Component*, MouseButton, ShiftState, int x, int) {
        ClickAt(x);
        SetFocus();
    };
}

bool TLevelTextEdit::WantsKey(uint16_t key, ShiftState) const {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END || key == VK_BACK ||
           key == VK_DELETE || key == VK_INSERT;
}

void TLevelTextEdit::SetText(const std::u16string& text) {
    Tokens.assign(text.begin(), text.begin() + std::ptrdiff_t(std::min<size_t>(text.size(), MaxTokens)));
    Caret = std::clamp(Caret, 0, int32_t(Tokens.size()));
}

std::u16string TLevelTextEdit::DisplayOf(char16_t token, uint32_t& color) const {
    // This value means "no colour" to Paint, which then leaves out the coloured background; it
    // cannot collide with a 0x00BBGGRR colour.
    color = 0xFFFFFFFF;
    if (token >= 32) return std::u16string(1, token);
    std::u16string text;
    uint32_t c = 0xC0C0C0;
    if (OnDisplay) OnDisplay(token, text, c);
    color = c;
    return text;
}

void TLevelTextEdit::Rebuild(int32_t firstVisible) {
    platform::DeviceContext dc;
    dc.SelectFont(EditFont());
    Widths.assign(Tokens.size(), 0);
    for (size_t i = 0; i < Tokens.size(); ++i) {
        uint32_t color = 0;
        const std::u16string t = DisplayOf(Tokens[i], color);
        Widths[i] = t.empty() ? 0 : dc.TextExtentW(t).cx;
    }
    const int32_t count = int32_t(Tokens.size());
    Caret = std::clamp(Caret, 0, count);
    // Three loops settle the scroll position: back while there is unused room at the end, back to
    // a caret left of the view, forward to a caret right of it. With five tokens of 10 pixels,
    // room for 30 and the caret at 5, FirstVisible goes from 0 to 2, where 2 + 3 reaches the
    // caret.
    FirstVisible = std::clamp(firstVisible, 0, std::max(0, count));
    while (FirstVisible > 0 && FirstVisible + VisibleCount() > count) --FirstVisible;
    while (FirstVisible > 0 && Caret < FirstVisible) --FirstVisible;
    while (FirstVisible < count && FirstVisible + VisibleCount() < Caret) ++FirstVisible;
    Invalidate();
}

int32_t TLevelTextEdit::VisibleCount() const {
    const int32_t count = int32_t(Tokens.size());
    if (count == 0) return 0;
    // Three pixels are kept free on either side, as in Paint.
    const int32_t room = Width() - 6;
    int32_t n = 0, sum = 0;
    for (int32_t i = FirstVisible; i < count && i < int32_t(Widths.size()); ++i) {
        sum += Widths[size_t(i)];
        if (sum > room) break;
        ++n;
    }
    // At least one token counts as visible, even if it is wider than the room.
    return std::max(1, n);
}

void TLevelTextEdit::Changed() {
    Rebuild(FirstVisible);
    if (OnTokensChanged) OnTokensChanged();
}

void TLevelTextEdit::Refuse() {
    ++Beeps;
    BeepIfSystemSoundSet(0);
}

bool TLevelTextEdit::InsertToken(char16_t token) {
    if (int32_t(Tokens.size()) >= MaxTokens) {
        Refuse();
        return false;
    }
    Tokens.insert(Tokens.begin() + Caret, token);
    ++Caret;
    Changed();
    return true;
}

void TLevelTextEdit::KeyDown(uint16_t key, ShiftState shift) {
    const int32_t count = int32_t(Tokens.size());
    switch (key) {
    case VK_BACK:
        if (count > 0 && Caret > 0) {
            Tokens.erase(Tokens.begin() + (Caret - 1));
            --Caret;
            Changed();
        } else {
            Refuse();
        }
        break;
    case VK_DELETE:
        // Shift+Delete does nothing here, not even beep.
        if (shift & ssShift) break;
        if (count > 0 && Caret < count) {
            Tokens.erase(Tokens.begin() + Caret);
            Changed();
        } else {
            Refuse();
        }
        break;
    case VK_LEFT: Caret = std::max(0, Caret - 1); Rebuild(FirstVisible); break;
    case VK_RIGHT: Caret = std::min(count, Caret + 1); Rebuild(FirstVisible); break;
    case VK_HOME: Caret = 0; Rebuild(FirstVisible); break;
    case VK_END: Caret = count; Rebuild(FirstVisible); break;
    case VK_INSERT:
        if (shift & ssShift) Paste(platform::Utf8ToUtf16(platform::ClipboardText()));
        break;
    case 'V':
        if (shift & ssCtrl) Paste(platform::Utf8ToUtf16(platform::ClipboardText()));
        break;
    default: break;
    }
}

void TLevelTextEdit::KeyPress(char16_t ch) {
    // Codes below 32 are placeholders in Tokens: a Backspace character (8) let through would
    // insert the number of level 9.
    if (ch < 32) return;
    InsertToken(ch);
}

void TLevelTextEdit::Paste(const std::u16string& text) {
    if (text.empty()) return;
    bool changed = false;
    // Pasting "ab", a line end and "c" inserts "ab" and stops. Changed runs once for the whole
    // paste, and reaching the limit does not beep.
    for (char16_t c : text.substr(0, MaxTokens)) {
        if (c < 32 || int32_t(Tokens.size()) >= MaxTokens) break;
        Tokens.insert(Tokens.begin() + Caret, c);
        ++Caret;
        changed = true;
    }
    if (changed) Changed();
}

void TLevelTextEdit::ClickAt(int32_t x) {
    int32_t left = 3;
    const int32_t end = FirstVisible + VisibleCount();
    for (int32_t i = FirstVisible; i < end && i < int32_t(Widths.size()); ++i) {
        // The middle of a token decides. For a token 10 wide at 3, x = 7 puts the caret before it
        // and x = 8 moves on to the next.
        if (left + Widths[size_t(i)] / 2 > x) {
            Caret = i;
            Rebuild(FirstVisible);
            return;
        }
        left += Widths[size_t(i)];
    }
    Caret = std::min(end, int32_t(Tokens.size()));
    Rebuild(FirstVisible);
}

void TLevelTextEdit::Paint(platform::DeviceContext& dc) {
    const int32_t w = Width(), h = Height();
    const uint32_t window = ResolveColor(clWindow);
    // Everything is drawn off screen and copied in one go, which avoids flicker; the bitmap is at
    // least 1 by 1 even for an empty control.
    platform::Bitmap bitmap(std::max(1, w), std::max(1, h), 24);
    platform::DeviceContext bdc(bitmap);
    bdc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(window));
    // A sunken frame: grey and window colour outside, dark grey and silver inside.
    auto line = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        bdc.FillRect(platform::Rect{x0, y0, x1, y1}, platform::SolidBrush(c));
    };
    line(0, 0, w, 1, 0x808080);
    line(0, 0, 1, h, 0x808080);
    line(0, h - 1, w, h, window);
    line(w - 1, 0, w, h, window);
    line(1, 1, w - 1, 2, 0x404040);
    line(1, 1, 2, h - 1, 0x404040);
    line(1, h - 2, w - 1, h - 1, 0xC0C0C0);
    line(w - 2, 1, w - 1, h - 1, 0xC0C0C0);
    bdc.SelectFont(EditFont());
    bdc.SetBkMode(platform::BkMode::Transparent);
    bdc.SetTextColor(ResolveColor(clWindowText));
    const int32_t th = bdc.TextExtentW(u"A").cy;
    const int32_t y = (h - th) / 2;
    int32_t x = 3, caretX = 3;
    for (int32_t i = FirstVisible; i < int32_t(Tokens.size()) && i < int32_t(Widths.size()); ++i) {
        if (i == Caret) caretX = x;
        const int32_t tw = Widths[size_t(i)];
        if (x + tw > w - 3) break;
        uint32_t color = 0;
        const std::u16string t = DisplayOf(Tokens[size_t(i)], color);
        if (color != 0xFFFFFFFF)
            bdc.FillRect(platform::Rect{x, y, x + tw, y + th},
                         platform::SolidBrush(AdaptColorToBackground(color, window)));
        bdc.TextOutW(x, y, t);
        x += tw;
        // Needed for a caret behind the last token, since no further turn of the loop would place
        // it.
        if (i + 1 == Caret) caretX = x;
    }
    if (Focused()) bdc.FillRect(platform::Rect{caretX, y, caretX + 1, y + th}, platform::SolidBrush(0));
    dc.DrawBitmap(0, 0, bitmap);
}
