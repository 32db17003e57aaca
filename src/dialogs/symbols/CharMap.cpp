/*
 * Draws a scrolling grid of character codes, lets mouse, wheel and keyboard pick one, and floats a
 * magnified copy of the picked cell above it. Codes come from a font, a fixed list or SetCodes; a
 * non-empty EntryFonts gives each entry its own font and marks the map as the favourites kind.
 * Mouse and key input go through SelectIndex to SelectCode, which stores the selection, scrolls it
 * into view, tells the owner window and refreshes the preview. The owner also tracks which map is
 * active, so two maps can share one code box.
 */
#include "dialogs/symbols/CharMap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/graphics/FontFiles.h"
#include "foundation/graphics/UnicodeRanges.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Messages.h"

using namespace platform;
using namespace platform::ui;

namespace {

constexpr uintptr_t kAutoScrollTimer = 12;
constexpr int32_t kCellHalfPoints = 32;
constexpr int32_t kPreviewHalfPoints = 54;

}  // namespace

// --- Magnified preview ------------------------------------------------------------------

TSymbolLargePreviewForm::TSymbolLargePreviewForm(Component* owner, TCharMap& map)
    : Form(owner, fsStayOnTop, fkHint), map_(map) {
    SetBorderStyle(bsNone);
    SetColor(clHighlight);
    // Code is one UTF-16 unit, so the text is a single character, centred by its measured size.
    // Without a font just the framed box is drawn.
    OnPaint = [this](Control*, DeviceContext& dc) {
        const Rect r = ClientRect();
        dc.FillRect(r, SolidBrush(ResolveColor(clHighlight)));
        dc.FrameRect(r, SolidBrush(clBlack));
        if (!PreviewFont) return;
        dc.SelectFont(PreviewFont);
        dc.SetTextColor(ResolveColor(clHighlightText));
        dc.SetBkMode(BkMode::Transparent);
        const std::u16string text(1, Code);
        const Size s = dc.TextExtentW(text);
        dc.TextOutW((r.right - s.cx) / 2, (r.bottom - s.cy) / 2, text);
    };
    // Its clicks belong to the map below: a click on the magnified cell
    // picks it as a click on the cell would.
    OnMouseDown = [this](Component*, MouseButton b, ShiftState shift, int x, int y) {
        // The preview is a window of its own with its own origin, so the point travels through
        // screen coordinates to become one the map's CellAt understands.
        const Point p = map_.ScreenToClient(ClientToScreen({x, y}));
        if (map_.OnMouseDown) map_.OnMouseDown(&map_, b, shift, p.x, p.y);
    };
    OnMouseUp = [this](Component*, MouseButton b, ShiftState shift, int x, int y) {
        const Point p = map_.ScreenToClient(ClientToScreen({x, y}));
        if (map_.OnMouseUp) map_.OnMouseUp(&map_, b, shift, p.x, p.y);
    };
    OnDblClick = [this](Component*) {
        if (map_.OnDblClick) map_.OnDblClick(&map_);
    };
}

// --- Map ----------------------------------------------------------------------------------

TCharMap::TCharMap(Component* owner, TCharMapOwner& window, int32_t visibleRows)
    : Control(owner), window_(window), visibleRows_(std::max(1, visibleRows)) {
    cellWidth_ = ScaleToDpi(30);
    cellHeight_ = ScaleToDpi(32);
    totalRows_ = visibleRows_;
    SetTabStop(true);
    SetClickFocus(true);
    SetColor(clWindow);
    scrollBar_ = new platform::ui::ScrollBar(this, sbVertical);
    scrollBar_->SetParent(this);
    scrollBar_->OnChange = [this](Component*) {
        // Position changes made by UpdateRowCount and SetTopRow also set this flag, so they don't
        // run the code below, which would take the preview down.
        if (settingScroll_) return;
        SetTopRow(scrollBar_->Position());
        // Scrolling leaves the selection where it is, so a preview left up would float over a cell
        // that has moved away.
        previewShown_ = false;
        ShowPreview();
        Invalidate();
    };
    preview_ = new TSymbolLargePreviewForm(this, *this);
    // Five thirds of a cell each way; ShowPreview shifts it by one third of a cell to centre it.
    // At 30 by 32 pixels this gives 50 by 53.
    preview_->SetBounds(0, 0, cellWidth_ + cellWidth_ * 2 / 3, cellHeight_ + cellHeight_ * 2 / 3);

    OnPaint = [this](Control*, DeviceContext& dc) { Paint(dc); };
    OnMouseDown = [this](Component*, MouseButton b, ShiftState, int x, int y) {
        if (b != mbLeft) return;
        // Focus comes before the empty check, so even a map without codes can be focused by a
        // click.
        if (!Focused() && CanFocus()) SetFocus();
        if (codes_.empty()) return;
        window_.SetActiveMap(this);
        tracking_ = true;
        // Kept for the timer, which needs the last pointer height when the mouse is held still and
        // sends no moves.
        lastY_ = y;
        MouseSelect(x, y);
        SetTimer(kAutoScrollTimer, 150);
    };
    OnMouseMove = [this](Component*, ShiftState, int x, int y) {
        lastY_ = y;
        if (tracking_) MouseSelect(x, y);
    };
    OnMouseUp = [this](Component*, MouseButton b, ShiftState, int, int) {
        if (b == mbLeft) EndTracking();
    };
    OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
        if (HandleKey(key)) key = 0;
    };
    // Losing focus ends a drag in progress, timer included, and hides the preview, which would
    // otherwise stay on top of other windows.
    OnExit = [this](Component*) {
        EndTracking();
        previewShown_ = false;
        ShowPreview();
        Invalidate();
    };
    // The other map may have written its own code to the shared code box, so on focus this map
    // becomes active and publishes its selection again.
    OnEnter = [this](Component*) {
        if (codes_.empty()) return;
        window_.SetActiveMap(this);
        window_.ShowCode(CodeText(selectedCode_));
        window_.SelectionChanged();
        Invalidate();
    };
    SetMessageHandler(WM_MOUSEWHEEL, [this](Message& m) {
        HandleWheel(WheelDelta(m.WParam), (WheelKeys(m.WParam) & MK_SHIFT) != 0);
        return true;
    });
    // Ticks of other timers are left unhandled. A tick arriving after tracking has ended just
    // kills the timer.
    SetMessageHandler(WM_TIMER, [this](Message& m) {
        if (m.WParam != kAutoScrollTimer) return false;
        if (!tracking_) {
            KillTimer(kAutoScrollTimer);
            return true;
        }
        // Held above or below the map: the selection walks a row at a time.
        if (lastY_ < 0 && topRow_ > 0) SelectIndex(std::max(0, selectedIndex_ - kColumns), true);
        else if (lastY_ >= Height() && topRow_ + visibleRows_ < totalRows_)
            SelectIndex(std::min(int32_t(codes_.size()) - 1, selectedIndex_ + kColumns), true);
        return true;
    });
    AdjustSize();
}

TCharMap::~TCharMap() = default;

// Half-points are 1/144 inch, hence the divisor: 32 half-points at 96 pixels per inch give 21
// pixels, 54 give 36. The negative sign asks for character height instead of cell height.
FontHandle TCharMap::FontFor(const std::string& name, int32_t halfPoints) const {
    LogicalFont request;
    request.Height = -MulDiv32(halfPoints, ScreenPixelsPerInch(), 144);
    request.FaceName = name;
    return Font::Create(request);
}

// Code 233 reads "e9" or "233", depending on the window's setting; an empty map gives an empty
// string.
std::string TCharMap::CodeText(int32_t code) const {
    if (codes_.empty()) return std::string();
    char buf[16];
    std::snprintf(buf, sizeof buf, window_.HexCodes() ? "%x" : "%d", code);
    return buf;
}

// Merges just neighbouring codes of the same range, so it relies on codes being grouped by range:
// ranges 0, 0, 7 give two items, but 0, 7, 0 would give three. Codes outside every range share one
// last item.
std::vector<std::pair<std::string, int32_t>> TCharMap::SubsetsOf(const std::vector<uint16_t>& codes) {
    std::vector<std::pair<std::string, int32_t>> items;
    bool specials = false;
    for (uint16_t c : codes) {
        const int32_t range = FindUnicodeRange(c);
        if (range == kNoCode) {
            specials = true;
            continue;
        }
        if (items.empty() || items.back().second != range) items.emplace_back(UnicodeRanges[range].Name, range);
    }
    if (specials) items.emplace_back("Specials", kNoCode);
    return items;
}

void TCharMap::RecreateFonts() {
    cellFont_ = FontFor(FontName, kCellHalfPoints);
    previewFont_ = FontFor(FontName, kPreviewHalfPoints);
    preview_->PreviewFont = previewFont_;
    std::vector<uint16_t> codes;
    if (UseFixedCodes) {
        codes = FixedCodes;
        fromCmap_ = false;
    } else {
        DeviceContext dc;
        dc.SelectFont(cellFont_);
        fromCmap_ = GetFontCharCodes(&dc, codes);
    }
    const int32_t previous = selectedCode_;
    codes_ = std::move(codes);
    UpdateRowCount();
    // The subset list is filled before SelectCode, which picks an entry in it.
    window_.FillSubsets(SubsetsOf(codes_));
    selectedCode_ = kNoCode;  // the code box follows even when the code stays
    SelectCode(previous, std::string(), kNoCode, false);
    Invalidate();
}

void TCharMap::SetCodes(std::vector<uint16_t> codes) {
    codes_ = std::move(codes);
    // Keeps one font per code, since both lists are read with the same index. The selection is not
    // touched here.
    EntryFonts.resize(codes_.size());
    UpdateRowCount();
    Invalidate();
}

void TCharMap::UpdateRowCount() {
    const int32_t n = int32_t(codes_.size());
    // Rounds up so a partly filled last row counts, and never goes below the visible rows, which
    // keeps the scroll limit totalRows_ - visibleRows_ from being negative.
    totalRows_ = std::max(visibleRows_, (n + kColumns - 1) / kColumns);
    settingScroll_ = true;
    if (totalRows_ > visibleRows_) {
        scrollBar_->SetParams(std::min(topRow_, totalRows_ - visibleRows_), 0, totalRows_ - 1);
        scrollBar_->SetPageSize(visibleRows_);
        scrollBar_->LargeChange = std::max(1, visibleRows_ - 1);
        scrollBar_->SetEnabled(true);
    } else {
        scrollBar_->SetParams(0, 0, 0);
        scrollBar_->SetEnabled(false);
    }
    settingScroll_ = false;
    topRow_ = std::clamp(topRow_, 0, totalRows_ - visibleRows_);
}

void TCharMap::AdjustSize() {
    const int32_t bar = ScaleToDpi(16);
    const int32_t w = kColumns * cellWidth_ + bar + 3;
    const int32_t h = visibleRows_ * cellHeight_ + 1;
    SetBounds(Left(), Top(), w, h);
    scrollBar_->SetBounds(w - bar - 1, 0, bar, h);
}

// Clamps any row, so callers may pass values past either end. It doesn't repaint.
void TCharMap::SetTopRow(int32_t row) {
    topRow_ = std::clamp(row, 0, std::max(0, totalRows_ - visibleRows_));
    settingScroll_ = true;
    if (scrollBar_->Enabled()) scrollBar_->SetPosition(topRow_);
    settingScroll_ = false;
}

int32_t TCharMap::CellAt(int x, int y, bool nearest) const {
    // The pointer may leave the map while a cell is picked: clamp.
    x = std::clamp(x, 0, std::max(0, Width() - 2));
    // The map is one pixel taller than its rows, so Height() - 2 is the last pixel of the bottom
    // row: 5 rows of 32 make 161, y stops at 159, and 159 / 32 is row 4.
    y = std::clamp(y, 0, std::max(0, Height() - 2));
    // Points over the scroll bar count as the last column.
    const int32_t column = std::min(x / cellWidth_, kColumns - 1);
    const int32_t row = y / cellHeight_ + topRow_;
    const int32_t index = column + kColumns * row;
    if (index < int32_t(codes_.size())) return index;
    if (!nearest) return kNoCode;
    // Past the last code, takes the visible cell with the fewest column plus row steps to the
    // point; on a tie the first in reading order wins.
    int32_t best = 0, bestDistance = -1;
    for (int32_t r = topRow_; r < topRow_ + visibleRows_; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const int32_t i = c + kColumns * r;
            if (i >= int32_t(codes_.size())) continue;
            const int32_t d = std::abs(c - column) + std::abs(r - row);
            if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        }
    return best;
}

void TCharMap::SelectCode(int32_t code, const std::string& entryFont, int32_t scrollRow, bool showPreview) {
    std::string font = entryFont;
    // A code the map lacks is replaced by the first entry and its font. With no codes at all, the
    // code is kept as given.
    if (!codes_.empty() && std::find(codes_.begin(), codes_.end(), code) == codes_.end()) {
        code = codes_.front();
        font = EntryFonts.empty() ? std::string() : EntryFonts.front();
    }
    if (code == selectedCode_ && font == selectedFont_ && showPreview == previewShown_ && scrollRow == kNoCode) return;
    const bool changed = code != selectedCode_ || font != selectedFont_;
    const int32_t oldTop = topRow_;

    int32_t index = 0;
    if (!EntryFonts.empty()) {
        // Searches from the end, so of equal code and font pairs the last is selected; if no pair
        // matches, index stays 0.
        for (int32_t i = int32_t(codes_.size()); i-- > 0;)
            if (codes_[i] == code && EntryFonts[i] == font) {
                index = i;
                break;
            }
    } else {
        auto it = std::find(codes_.begin(), codes_.end(), code);
        index = it == codes_.end() ? 0 : int32_t(it - codes_.begin());
    }
    selectedCode_ = code;
    selectedFont_ = font;
    selectedIndex_ = index;

    int32_t top = topRow_;
    if (scrollRow != kNoCode) {
        // Despite its name, scrollRow is a cell index. A row out of view is brought to the bottom,
        // but the checks below let the selected row override that: with 5 rows visible from 0,
        // selecting row 7 gives top 3.
        const int32_t row = scrollRow / kColumns;
        if (row < topRow_ || row >= topRow_ + visibleRows_) top = row - visibleRows_ + 1;
    }
    const int32_t selRow = index / kColumns;
    if (selRow < top) top = selRow;
    if (selRow >= top + visibleRows_) top = selRow - visibleRows_ + 1;
    SetTopRow(top);

    previewShown_ = showPreview;
    if (changed) {
        window_.ShowCode(CodeText(code));
        if (EntryFonts.empty() && !codes_.empty()) window_.SelectSubset(FindUnicodeRange(uint32_t(code)));
    }
    window_.SelectionChanged();
    (void)oldTop;
    Invalidate();
    ShowPreview();
}

void TCharMap::SelectIndex(int32_t index, bool preview) {
    if (codes_.empty()) return;
    index = std::clamp(index, 0, int32_t(codes_.size()) - 1);
    // Activated first, so the window's callbacks in SelectCode already find this map as the active
    // one.
    window_.SetActiveMap(this);
    SelectCode(codes_[index], EntryFonts.empty() ? std::string() : EntryFonts[index], kNoCode, preview);
}

void TCharMap::MouseSelect(int x, int y) { SelectIndex(CellAt(x, y, true), true); }

void TCharMap::EndTracking() {
    if (!tracking_) return;
    tracking_ = false;
    KillTimer(kAutoScrollTimer);
}

bool TCharMap::WantsKey(uint16_t key, ShiftState) const {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END ||
           key == VK_PRIOR || key == VK_NEXT;
}

bool TCharMap::HandleKey(uint16_t key) {
    if (!WantsKey(key, 0)) return false;
    // Navigation keys are still consumed when there is nothing to move through.
    if (codes_.empty()) return true;
    const int32_t n = int32_t(codes_.size());
    const int32_t i = selectedIndex_;
    const int32_t lastRow = (n - 1) / kColumns;
    switch (key) {
    case VK_LEFT: SelectIndex(i - 1, true); break;
    case VK_RIGHT: SelectIndex(i + 1, true); break;
    case VK_UP:
        if (i >= kColumns) SelectIndex(i - kColumns, true);
        break;
    case VK_DOWN:
        // Moving down into a short last row lands on the last code when the column has none there;
        // on the last row the key does nothing.
        if (i / kColumns < lastRow) SelectIndex(std::min(n - 1, i + kColumns), true);
        break;
    case VK_HOME: SelectIndex(0, true); break;
    case VK_END: SelectIndex(n - 1, true); break;
    case VK_PRIOR: {
        // Pages keep one row in common, and the first cell of the new top row is selected.
        const int32_t top = std::max(0, topRow_ - std::max(1, visibleRows_ - 1));
        SetTopRow(top);
        SelectIndex(top * kColumns, true);
        break;
    }
    case VK_NEXT: {
        if (topRow_ + visibleRows_ >= totalRows_) break;
        const int32_t top = std::min(topRow_ + std::max(1, visibleRows_ - 1), totalRows_ - visibleRows_);
        // Must precede SelectIndex: with 5 rows visible from 0, the new top is row 4, which is
        // already in view, so SelectCode alone wouldn't scroll.
        SetTopRow(top);
        SelectIndex(top * kColumns, true);
        break;
    }
    }
    return true;
}

void TCharMap::HandleWheel(int delta, bool shift) {
    if (!scrollBar_->Enabled() || delta == 0) return;
    // Rounds up, so a fine wheel's small delta still scrolls: 30 counts as one step, 180 as two.
    // Negative delta moves down the list.
    const int steps = (std::abs(delta) + WHEEL_DELTA - 1) / WHEEL_DELTA;
    const int32_t lines = shift ? std::max(1, visibleRows_ - 1) : std::min(3, std::max(1, visibleRows_ - 1));
    SetTopRow(topRow_ + (delta < 0 ? 1 : -1) * steps * lines);
    previewShown_ = false;
    ShowPreview();
    Invalidate();
}

// Decides which map paints its selection as current; the other shows it in the shadow colour. The
// code box must match the selected code first.
bool TCharMap::HoldsCurrentSymbol() const {
    if (codes_.empty() || selectedCode_ != window_.CodeBoxNumber()) return false;
    TCharMap* active = window_.ActiveMap();
    if (!EntryFonts.empty()) return active == this;
    // The main map holds it unless the favourites strip does.
    return !(active && active != this && !active->EntryFonts.empty() && !active->Codes().empty() &&
             active->SelectedCode() == window_.CodeBoxNumber());
}

std::string TCharMap::HintAt(int x, int y) const {
    if (EntryFonts.empty() || codes_.empty()) return std::string();
    const int32_t i = CellAt(x, y, false);
    if (i == kNoCode) return std::string();
    return EntryFonts[i] + " (" + CodeText(codes_[i]) + ")";
}

void TCharMap::PaintCell(DeviceContext& dc, int32_t index, const Rect& r, bool current) {
    const bool selected = !codes_.empty() && index == selectedIndex_;
    ColorRef back = clWindow, text = clWindowText;
    if (selected) {
        back = current ? clHighlight : clBtnShadow;
        text = current ? clHighlightText : clHighlightText;
    }
    dc.FillRect(r, SolidBrush(ResolveColor(back)));
    dc.FrameRect(r, SolidBrush(clBlack));
    const bool real = index < int32_t(codes_.size());
    FontHandle font = cellFont_;
    // Entries each name their own font, so one is created per cell painted.
    if (real && !EntryFonts.empty()) font = FontFor(EntryFonts[index], kCellHalfPoints);
    if (real && font) {
        dc.SelectFont(font);
        dc.SetTextColor(ResolveColor(text));
        dc.SetBkMode(BkMode::Transparent);
        const std::u16string ch(1, char16_t(codes_[index]));
        const Size s = dc.TextExtentW(ch);
        // Clipping inside the frame keeps oversized glyphs from painting over the border and
        // neighbouring cells.
        const Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        dc.ExtTextOutW(r.left + (r.right - r.left - s.cx) / 2, r.top + (r.bottom - r.top - s.cy) / 2, kTextClipped,
                       &inner, ch, nullptr);
    }
    if (selected && !previewShown_ && Focused() && !tracking_)
        dc.DrawFocusRect({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
}

void TCharMap::Paint(DeviceContext& dc) {
    const bool current = HoldsCurrentSymbol();
    for (int32_t row = 0; row < visibleRows_; ++row)
        for (int32_t c = 0; c < kColumns; ++c) {
            const int32_t index = c + kColumns * (row + topRow_);
            // Each cell extends one pixel into the next, so adjoining frames share a single line.
            const Rect r{c * cellWidth_, row * cellHeight_, (c + 1) * cellWidth_ + 1, (row + 1) * cellHeight_ + 1};
            PaintCell(dc, index, r, current);
        }
    if (!codes_.empty()) preview_->Code = char16_t(selectedCode_);
}

void TCharMap::ShowPreview() {
    // Brings the window in line with previewShown_, so callers set that flag first and then call
    // this.
    if (!previewShown_ || codes_.empty() || !Showing()) {
        if (preview_->Visible()) preview_->Hide();
        return;
    }
    preview_->Code = char16_t(selectedCode_);
    preview_->PreviewFont = EntryFonts.empty() ? previewFont_ : FontFor(selectedFont_, kPreviewHalfPoints);
    const Point origin = ClientToScreen({0, 0});
    // The preview is placed in screen coordinates, a third of a cell up and left: 50 pixels wide
    // over a 30 pixel cell leaves 10 on either side.
    const int32_t x = origin.x + (selectedIndex_ % kColumns) * cellWidth_ - cellWidth_ / 3;
    const int32_t y = origin.y + (selectedIndex_ / kColumns - topRow_) * cellHeight_ - cellHeight_ / 3;
    preview_->SetBounds(x, y, preview_->Width(), preview_->Height());
    preview_->Show();
    preview_->Invalidate();
}
