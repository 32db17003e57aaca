// The document map pane: heading list, layout, painting, clicks, drags and
// the map's commands.
#include "app/board/DocMap.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/core/Command.h"
#include "app/board/ControlBoard.h"
#include "app/core/Shell.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/ParagraphSubOperations.h"
#include "document/undo/SubOperation.h"
#include "editing/operations/Typing.h"
#include "editing/structure/OwnOperation.h"
#include "editing/structure/Sections.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

// Stands in for the rows wherever there are none: it is painted, measured for the content width,
// offered as a hint and returned by OutlineText.
const char16_t kNoHeadingText[] = u"<No heading in document>";
// Used when nothing is left of a heading after trimming. Clicks are tested against the width of
// the text, so an empty row would leave nothing to hit.
const char16_t kTextlessHeading[] = u"_textless heading_";

namespace {

// Operation kinds passed to TOwnOperation. Conversion to body text and ShiftLevel use the first,
// MoveSelectedTo and ShiftSelectedBy the second.
constexpr uint8_t kKindFormatParagraph = 5;
constexpr uint8_t kKindDragDrop = 21;
constexpr uintptr_t kAutoScrollTimer = 7;
constexpr int32_t kCopySoundEvent = 2320;
// Pointer shapes of the program (platform cursor ids).
constexpr int32_t kCursorArrow = 1, kCursorDragText = 8, kCursorFinger = 20, kCursorShiftHor = 45;

// Not owned here. It is null until SetDocMap is called and again once the registered map is
// destroyed, so the command functions test it before use.
TDocMap* g_docMap = nullptr;

// Levels count from 0, so 0 shows only the outermost headings and 8 shows all nine levels. The
// clamp keeps a stray option value out of the comparisons with item levels.
int32_t ShownLevels() { return std::clamp<int32_t>(Options.View.DocMap_Lvls, 0, 8); }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Joins a surrogate pair into one code point. For D83D DE00 this gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600, which is then written as the four bytes F0 9F 98 80. The
            // extra step of i keeps the second half from being encoded again.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)),
                out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

// ---- The heading list --------------------------------------------------------------------

int32_t TDocMapItems::FindItemForParagraph(int32_t par, int32_t maxLevel) const {
    int32_t found = -1;
    // A paragraph above the first heading still gets that heading, provided its level is shown.
    // The result is -1 only when no suitable item exists up to the paragraph.
    if (!Items.empty() && Items[0].Level <= maxLevel) found = 0;
    for (int32_t i = 1; i < Count(); ++i) {
        // The items stand in paragraph order, so the search can stop here. With headings at
        // paragraphs 4, 10 and 20, paragraph 12 gives item 1 and paragraph 2 gives item 0.
        if (Items[size_t(i)].ParIndex > par) break;
        if (Items[size_t(i)].Level <= maxLevel) found = i;
    }
    return found;
}

// Compares addresses only and never reads through them. The search runs from the end, so the last
// item wins if a paragraph occurs twice; -1 means it has no item.
int32_t TDocMapItems::IndexOfPar(const TPar* par) const {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items[size_t(i)].Par == par) return i;
    return -1;
}

int32_t TDocMapItems::SelectedCount() const {
    return int32_t(std::count_if(Items.begin(), Items.end(), [](const TDocMapItem& i) { return i.Selected != 0; }));
}

void TDocMapItems::ClearSelection() {
    for (TDocMapItem& i : Items) i.Selected = 0;
}

// Control characters become spaces first, so that the trim can remove them at both ends: a tab,
// "Intro" and a paragraph mark come out as "Intro". The result is never empty.
std::u16string HeadingText(const TDoc& doc, int32_t par) {
    std::u16string text = GetParagraphWideText(doc, par);
    // Marks, tabs and breaks show as spaces in a row of the map.
    for (char16_t& c : text)
        if (c < 32) c = u' ';
    // The cut comes before the trim, so blanks at the start use up part of the limit and the
    // result can be shorter than it.
    if (text.size() > size_t(kDocMapMaxText - 1)) text.resize(size_t(kDocMapMaxText));
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    text = text.substr(b, e - b);
    return text.empty() ? std::u16string(kTextlessHeading) : text;
}

namespace {

// Hashes the paragraph's content bytes, each format attribute and its list label. MakeHeadingItems
// compares the result to decide whether a row text worked out earlier still holds, so anything
// else that comes to affect the text must be mixed in here too.
uint64_t HeadingSignature(const TPar& p) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(p.Content.Data, size_t(std::max(0, p.Content.Size)));
    for (int a = 0; a < ParAttributeCount; ++a) {
        const int32_t v = p.Format[a];
        mix(&v, sizeof v);
    }
    // The label is mixed in separately, so a heading whose number changes gets a new signature
    // even when its content and format are the same.
    const std::u16string label = p.GetListLabelText();
    mix(label.data(), label.size() * sizeof(char16_t));
    return h;
}

} // namespace

// Makes a new list from the main story and only reads the old one, to reuse texts and widths.
// Collapse and selection states are not carried over here; BuildHeadingList does that after
// comparing the two lists. The caller owns the result.
std::unique_ptr<TDocMapItems> MakeHeadingItems(const TDoc& doc, const TDocMapItems* old) {
    auto items = std::make_unique<TDocMapItems>();
    std::unordered_map<const TPar*, int32_t> before;
    if (old)
        for (int32_t k = 0; k < old->Count(); ++k) before[(*old)[k].Par] = k;
    // The loop is held by the end of the main story as well as by the document's paragraph count,
    // so notes and other stories give no items.
    const int32_t first = doc.StoryStart(stMain), end = first + doc.StoryParCount[stMain];
    for (int32_t i = first; i < end && i < doc.ParCount(); ++i) {
        const TPar* p = doc.Par(i);
        const int32_t level = p->Format[paOutlineLevel];
        // Only the heading levels: a stray value is body text, never a wild indent.
        if (level < 0 || level > 8) continue;
        TDocMapItem item;
        item.ParIndex = i;
        item.Par = p;
        item.Level = level;
        item.PlainText.assign(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size)));
        item.Signature = HeadingSignature(*p);
        const auto it = before.find(p);
        // The signature is only a hash, so the plain text must match as well. A reused item brings
        // its measured width along, which spares LayoutItems from measuring it again.
        if (it != before.end() && (*old)[it->second].Signature == item.Signature &&
            (*old)[it->second].PlainText == item.PlainText) {
            item.Text = (*old)[it->second].Text;
            item.TextWidth = (*old)[it->second].TextWidth;
        } else
            item.Text = HeadingText(doc, i);
        items->Items.push_back(std::move(item));
    }
    // The widths taken over were measured at this font size. Without it LayoutItems would see a
    // different size and throw all of them away.
    if (old) items->MeasuredSize = old->MeasuredSize;
    return items;
}

// ---- The pane ------------------------------------------------------------------------------

TDocMap::TDocMap(pu::Component* owner) : pu::Control(owner) {
    SetColor(pu::clWindow);
    // Both bars start hidden. UpdateScrollBars alone decides when they are shown and where they
    // lie.
    vert_ = new pu::ScrollBar(this, pu::sbVertical);
    vert_->SetParent(this);
    vert_->SetVisible(false);
    horz_ = new pu::ScrollBar(this, pu::sbHorizontal);
    horz_->SetParent(this);
    horz_->SetVisible(false);
    vert_->OnChange = [this](pu::Component*) { ScrollBarChange(vert_); };
    horz_->OnChange = [this](pu::Component*) { ScrollBarChange(horz_); };
    pu::SetMouseTracking(*this, true);
    SetClickFocus(true);
    SetTabStop(true);
}

TDocMap::~TDocMap() {
    // Another map may have been registered in the meantime, and that entry must stay.
    if (g_docMap == this) g_docMap = nullptr;
}

TDocMap* DocMap() { return g_docMap; }
void SetDocMap(TDocMap* map) { g_docMap = map; }

// ---- Hints ---------------------------------------------------------------------------------

TDocMapHintWindow::TDocMapHintWindow(const TDocMap& map)
    : TRowHintWindow([&map] { return map.Font(); }, platform::Point{2, 0}) {}

// The text hint comes and goes with the pointer, while the level hint has to last through a level
// drag. Only CancelMode passes true and so ends both.
void TDocMap::HideHints(bool level) {
    if (textHint_ && textHint_->Visible()) textHint_->Hide();
    if (level && levelHint_ && levelHint_->Visible()) levelHint_->Hide();
}

void TDocMap::UpdateTextHint(int x, int y) {
    const int bar = pu::ScrollBarExtent();
    const int w = Width(), h = Height();
    // Not at the pane's edges or on its scroll bars.
    bool show = x >= 2 && x < w - 2 && y >= 5 && y < h - 2 && !(vertShown_ && x >= w - bar - 2) &&
                !(horzShown_ && y >= h - bar - 2);
    std::u16string text;
    int32_t row = -1, tx = 0;
    // The notice for an empty list is treated as a single row 0, so it gets a hint under the same
    // conditions as a heading.
    if (show && rows_.empty()) {
        if (y >= kDocMapTop && y < kDocMapTop + rowHeight_) {
            row = 0;
            text = kNoHeadingText;
            tx = kDocMapTextLeft - (horzShown_ ? items_->HorzScroll : 0);
        }
    } else if (show && (row = RowAt(y)) >= 0) {
        const TDocMapItem& it = (*items_)[rows_[size_t(row)]];
        text = it.Text;
        tx = TextX(it, false);
    }
    if (row < 0) show = false;
    int32_t tw = 0;
    if (show) {
        tw = TextWidth(text);
        // Only a text the pane does not show whole, and only over the text.
        const int32_t listRight = w - (vertShown_ ? bar : 0) - 2;
        // A text counts as cut when it runs past the right edge, when it is scrolled off the left
        // and the pane starts more than 10 pixels into the screen, or when its row reaches below
        // the list. With listRight 198, a text starting at 40 and 160 wide needs 202, so its hint
        // is shown.
        const bool cut = listRight < tx + tw + 2 || (tx < 2 && ClientToScreen({0, 0}).x > 10) ||
                         rowHeight_ / 3 + listHeight_ < (row - items_->TopRow + 1) * rowHeight_;
        show = cut && x >= tx + 2 && x < tx + tw + 2;
    }
    if (!show) {
        HideHints(false);
        return;
    }
    if (!textHint_) textHint_ = std::make_unique<TDocMapHintWindow>(*this);
    const platform::Point at = ClientToScreen({tx, (row - items_->TopRow) * rowHeight_ + 4});
    textHint_->ActivateHint({at.x, at.y, at.x + tw + 6, at.y + rowHeight_ + 2}, text);
}

// The pane does not own a list passed in, so the caller must keep it alive or set another. Null
// falls back to own_, which means items_ always points to a list. For a new list rows_ still holds
// the former indexes until LayoutItems runs, so that call has to follow before rows are painted or
// clicked.
void TDocMap::SetItems(TDoc* doc, TDocMapItems* items) {
    doc_ = items ? doc : nullptr;
    items_ = items ? items : &own_;
    if (!items) {
        own_.Items.clear();
        rows_.clear();
        Filled = false;
    }
}

platform::FontHandle TDocMap::Font() const {
    // The handle is kept until the chosen size changes. fontSize_ is brought up to date here too,
    // and LayoutItems relies on that to notice widths measured at another size.
    const int32_t size = DocMapFontSizes[std::clamp<int>(Options.View.DocMap_FntSize, 0, 4)];
    if (!font_ || fontSize_ != size) {
        pu::FontDesc desc;
        desc.Name = "Liberation Sans";
        desc.Size = size;
        font_ = pu::MakeFontHandle(desc);
        fontSize_ = size;
    }
    return font_;
}

int32_t TDocMap::TextWidth(const std::u16string& text) const {
    // A one-pixel bitmap is enough to get a device context for measuring, so this also works
    // outside painting.
    platform::Bitmap bitmap(1, 1);
    platform::DeviceContext dc(bitmap);
    dc.SelectFont(Font());
    return dc.TextExtentW(text).cx;
}

// The new level counts only during a level drag, which lets PaintControl show the headings where
// they would land. Hit tests pass false and keep to the actual level, so the clickable area does
// not move under the pointer.
int32_t TDocMap::TextX(const TDocMapItem& item, bool newLevel) const {
    const int32_t level = newLevel && dragging_ && dragMode_ == 1 ? item.NewLevel : item.Level;
    return level * kDocMapIndent + kDocMapTextLeft - (horzShown_ ? items_->HorzScroll : 0);
}

// Works out again everything that depends on the list, the options or the pane's size. The order
// matters: the rows need the current collapse states, the bars need the row widths, and the top
// row needs the list height that the bars leave. Pass -1 when no item is current.
void TDocMap::LayoutItems(int32_t item) {
    TDocMapItems& items = *items_;
    {
        platform::Bitmap bitmap(1, 1);
        platform::DeviceContext dc(bitmap);
        dc.SelectFont(Font());
        // A lower limit of 11 keeps the height from being zero and leaves room for the 9-pixel
        // expand box.
        rowHeight_ = std::max(11, dc.GetTextMetrics().Height);
    }
    const int32_t maxLevel = ShownLevels();
    int32_t current = std::min(item, items.Count() - 1);
    if (current >= 0) {
        // A heading inside a collapsed branch hands the focus to the branch.
        int32_t level = items[current].Level, outer = -1;
        // Walks back through the ancestors by looking for ever smaller levels, and the outermost
        // collapsed one wins. For levels 0, 1, 2 with the first two collapsed, item 2 finds item
        // 1, then item 0, and item 0 becomes current.
        for (int32_t j = current - 1; j >= 0 && level > 0; --j) {
            if (items[j].Level >= level) continue;
            level = items[j].Level;
            if (items[j].Collapsed) outer = j;
        }
        if (outer >= 0) current = outer;
    }
    items.CurrentItem = current;

    rows_.clear();
    for (int32_t i = 0; i < items.Count(); ++i) {
        if (items[i].Level > maxLevel) continue;
        rows_.push_back(i);
        // Skips the whole branch of a collapsed heading. Levels 0 (collapsed), 1, 2, 0 give rows
        // for items 0 and 3. From here on a row number and an item index are different things, and
        // rows_ translates the first into the second.
        if (items[i].Collapsed) {
            const int32_t level = items[i].Level;
            while (i + 1 < items.Count() && items[i + 1].Level > level) ++i;
        }
    }
    std::vector<int32_t> widths(rows_.size());
    platform::Bitmap bitmap(1, 1);
    platform::DeviceContext dc(bitmap);
    dc.SelectFont(Font());
    // Font() has already run above, so fontSize_ is the size in use. Widths from another size are
    // marked with -1 and measured again as their rows are shown.
    if (items.MeasuredSize != fontSize_) {
        for (TDocMapItem& it : items.Items) it.TextWidth = -1;
        items.MeasuredSize = fontSize_;
    }
    for (size_t n = 0; n < rows_.size(); ++n) {
        TDocMapItem& it = items[rows_[n]];
        // Only new or changed headings are measured: a key changes one.
        if (it.TextWidth < 0) it.TextWidth = dc.TextExtentW(it.Text).cx;
        widths[n] = it.TextWidth;
        // The rectangle is in list coordinates, without scrolling. It is four pixels wider than
        // the text, which is painted two pixels in; painting and hit tests take only its width.
        it.TextRect = {it.Level * kDocMapIndent + kDocMapTextLeft, int32_t(n) * rowHeight_ + kDocMapTop,
                       it.Level * kDocMapIndent + kDocMapTextLeft + widths[n] + 4,
                       int32_t(n) * rowHeight_ + kDocMapTop + rowHeight_};
    }
    // Sets listHeight_, which the choice of the top row below depends on.
    UpdateScrollBars(Width(), Height());

    if (current >= 0) {
        const int32_t rows = RowCount();
        // Moves the top row no further than needed to bring the current item into view. With 20
        // rows, 5 of them whole, top row 3 and the current item in row 10, it stops at 6, so that
        // row 10 is the last whole row. The clamp covers a list that has become shorter.
        int32_t top = std::clamp(items.TopRow, 0, std::max(0, rows - 1));
        while (top > 0 && current < rows_[size_t(top)]) --top;
        const int32_t whole = std::max(1, listHeight_ / std::max(1, rowHeight_));
        while (top < rows - whole && rows_[size_t(std::min(rows - 1, top + whole - 1))] < current) ++top;
        items.TopRow = top;
        const int32_t selected = items.SelectedCount();
        // A single selection moves along with the caret during a refresh, while a selection of
        // several headings is left as it is. If nothing is selected the current item is, so a
        // layout with a current item always ends with a selection. ClickItem counts on this after
        // clearing.
        if (selected == 1 && FollowCaret) items.ClearSelection();
        if (selected == 0 || (selected == 1 && FollowCaret)) items[current].Selected = 1;
    }
    updatingBars_ = true;
    if (horzShown_) horz_->SetPosition(items.HorzScroll);
    updatingBars_ = false;
    SetTopRow(items.TopRow);
    Invalidate();
}

void TDocMap::UpdateScrollBars(int width, int height) {
    // A pane without an area keeps its former bar state and list height.
    if (width < 1 || height < 1) return;
    const TDocMapItems& items = *items_;
    int32_t content = 0;
    for (int32_t item : rows_) {
        const TDocMapItem& it = items[item];
        content = std::max(content, it.TextRect.Width() - 4 + it.Level * kDocMapIndent + 15);
    }
    if (rows_.empty()) content = TextWidth(kNoHeadingText) + 4;
    contentWidth_ = content + 9;
    const int bar = pu::ScrollBarExtent();
    const bool wasHorz = horzShown_;
    // Each bar takes room from the other direction, so the horizontal one is checked twice. With
    // height 200, bars of 16 and 13 rows of 15, the list height is 190 and the vertical bar is
    // needed. A content width of 140 fits a width of 150 but not the remaining 134, so the
    // horizontal bar appears too and the height drops to 174.
    horzShown_ = width < contentWidth_;
    listHeight_ = height - (horzShown_ ? bar : 0) - 10;
    vertShown_ = listHeight_ < RowCount() * rowHeight_;
    if (vertShown_ && !horzShown_ && width - bar < contentWidth_) {
        horzShown_ = true;
        listHeight_ -= bar;
    }
    updatingBars_ = true;
    if (horzShown_) {
        const int page = width - (vertShown_ ? bar : 0);
        horz_->SetBounds(2, height - bar - 2, std::max(0, width - (vertShown_ ? bar : 0) - 4), bar);
        horz_->SetParams(std::min(horz_->Position(), contentWidth_), 0, contentWidth_);
        horz_->SetPageSize(page);
        horz_->SmallChange = 22;
        horz_->LargeChange = std::max(1, page * 9 / 10);
        if (!wasHorz) horz_->SetPosition(0);
    }
    horz_->SetVisible(horzShown_);
    // With the whole width in view there is nothing to scroll, and an old offset must not return
    // when the bar does.
    if (!horzShown_) items_->HorzScroll = 0;
    if (vertShown_) {
        const int page = std::max(1, listHeight_ / std::max(1, rowHeight_));
        vert_->SetBounds(width - bar - 2, 2, bar, std::max(0, height - (horzShown_ ? bar : 0) - 4));
        vert_->SetParams(std::min(vert_->Position(), RowCount()), 0, RowCount());
        vert_->SetPageSize(page);
        vert_->SmallChange = 1;
        vert_->LargeChange = std::max(1, page * 9 / 10);
    }
    vert_->SetVisible(vertShown_);
    updatingBars_ = false;
}

// Keeps the last page filled: with 30 rows and a page of 10, asking for row 25 gives 20. If the
// rows fit, the difference is zero or negative and the result is 0. It does not repaint, so
// callers invalidate the pane themselves.
void TDocMap::SetTopRow(int32_t row) {
    const int32_t page = std::max(1, listHeight_ / std::max(1, rowHeight_));
    items_->TopRow = std::max(0, std::min(RowCount() - page, row));
    updatingBars_ = true;
    if (vertShown_) vert_->SetPosition(items_->TopRow);
    updatingBars_ = false;
}

void TDocMap::ScrollBarChange(pu::ScrollBar* bar) {
    // The flag is set while the code itself positions a bar, so that a change notice raised by
    // this does not come back as scrolling by the user.
    if (updatingBars_) return;
    if (bar == vert_) {
        SetTopRow(vert_->Position());
    } else {
        const int32_t page = horz_->PageSize();
        // The last offset is the one that shows the right end of the content: 300 pixels of
        // content with a page of 200 can scroll by at most 100.
        items_->HorzScroll = std::clamp(horz_->Position(), 0, std::max(0, contentWidth_ - page));
    }
    Invalidate();
}

// Gives a row number, not an item index, so callers must go through rows_. The result is -1 above
// the first row and below the last; the horizontal position is left to the caller.
int32_t TDocMap::RowAt(int y) const {
    if (y < kDocMapTop || rowHeight_ <= 0) return -1;
    const int32_t row = (y - kDocMapTop) / rowHeight_ + items_->TopRow;
    return row < RowCount() ? row : -1;
}

// The branch ends at the first item that is not deeper. Collapse states are not looked at, so a
// collapsed heading still has children here and can be opened again.
bool TDocMap::HasShownChildren(int32_t item) const {
    const TDocMapItems& items = *items_;
    const int32_t maxLevel = ShownLevels();
    for (int32_t j = item + 1; j < items.Count() && items[j].Level > items[item].Level; ++j)
        if (items[j].Level <= maxLevel) return true;
    return false;
}

// ---- Painting ------------------------------------------------------------------------------

void TDocMap::PaintControl(platform::DeviceContext& dc) {
    if (paintingSuppressed_) return;
    const int bar = pu::ScrollBarExtent();
    const int w = Width(), h = Height();
    const platform::Rect list{2, 2, w - 2 - (vertShown_ ? bar : 0), h - 2 - (horzShown_ ? bar : 0)};
    dc.FillRect(list, platform::SolidBrush(pu::ResolveColor(pu::clWindow)));
    // The clip keeps long texts and half-visible rows off the scroll bars. It is lifted before the
    // corner and the frame are drawn, since these lie outside the list.
    dc.SaveDC();
    dc.IntersectClipRect(list);
    dc.SelectFont(Font());
    dc.SetBkMode(platform::BkMode::Opaque);
    const TDocMapItems& items = *items_;
    const int32_t hscroll = horzShown_ ? items.HorzScroll : 0;
    if (rows_.empty()) {
        dc.SetTextColor(pu::ResolveColor(pu::clGrayText));
        dc.SetBkColor(pu::ResolveColor(pu::clWindow));
        dc.TextOutW(7 - hscroll, kDocMapTop, kNoHeadingText);
    } else {
        // Rounds up so that a partly visible last row is painted as well: with height 100, no
        // horizontal bar and rows of 15 this is (93 + 14) / 15 = 7.
        const int32_t visible = (h - (horzShown_ ? bar : 0) - 7 + rowHeight_ - 1) / std::max(1, rowHeight_);
        const bool noneSelected = items.SelectedCount() == 0;
        const int32_t maxLevel = ShownLevels();
        for (int32_t row = items.TopRow; row < RowCount() && row < items.TopRow + visible; ++row) {
            const int32_t index = rows_[size_t(row)];
            const TDocMapItem& it = items[index];
            const int32_t x = TextX(it, true);
            const int32_t y = (row - items.TopRow) * rowHeight_ + kDocMapTop;
            bool box = false;
            for (int32_t j = index + 1; j < items.Count() && items[j].Level > it.Level; ++j)
                if (items[j].Level <= maxLevel) {
                    box = true;
                    break;
                }
            if (box) {
                // The box covers the nine pixels from x - 11 to x - 2, the same strip that
                // ClickItem tests for a click on it. Change the two together.
                const int32_t bx = x - 11, by = y + (rowHeight_ - 9) / 2;
                dc.FillRect({bx, by, bx + 9, by + 9}, platform::SolidBrush(pu::ResolveColor(pu::clWindowText)));
                dc.FillRect({bx + 1, by + 1, bx + 8, by + 8}, platform::SolidBrush(pu::clWhite));
                dc.FillRect({bx + 2, by + 4, bx + 7, by + 5}, platform::SolidBrush(pu::ResolveColor(pu::clWindowText)));
                // The upright stroke turns the minus into a plus for a branch that can be opened.
                if (it.Collapsed)
                    dc.FillRect({bx + 4, by + 2, bx + 5, by + 7},
                                platform::SolidBrush(pu::ResolveColor(pu::clWindowText)));
            }
            // With nothing selected the current item is shown as if it were, so the pane always
            // marks the place of a visible current item.
            const bool highlighted = it.Selected || (noneSelected && index == items.CurrentItem);
            dc.SetTextColor(pu::ResolveColor(highlighted ? pu::clHighlightText : pu::clBtnText));
            dc.SetBkColor(pu::ResolveColor(highlighted ? pu::clHighlight : pu::clWindow));
            const platform::Rect text{x, y, x + it.TextRect.Width(), y + rowHeight_};
            dc.ExtTextOutW(x + 2, y, platform::kTextOpaque, &text, it.Text);
            if (index == items.CurrentItem) dc.DrawFocusRect(text);
        }
        if (dragging_ && dragMode_ == 0 && dropRow_ != INT32_MIN) {
            // The line straddles the upper edge of the target row. The target can equal the row
            // count, which puts the line below the last row. INT32_MIN means that the drag has no
            // target yet.
            const int32_t y = (dropRow_ - items.TopRow) * rowHeight_ + kDocMapTop - 1;
            dc.InvertRect({list.left, y, list.right, y + 2});
        }
    }
    dc.RestoreDC();
    if (horzShown_ && vertShown_)
        dc.FillRect({w - 2 - bar, h - 2 - bar, w - 2, h - 2}, platform::SolidBrush(pu::ResolveColor(pu::clBtnFace)));
    pu::DrawFrame3D(dc, {0, 0, w, h}, false);
}

// ---- Clicks --------------------------------------------------------------------------------

void TDocMap::GoToHeading(const TDocMapItem& item) {
    TDoc* doc = doc_;
    if (!doc) return;
    // The heading list covers the main text only, so the editing of a header or footer is dealt
    // with before the caret goes there. The paragraph is looked up after this command rather than
    // before it.
    if (doc->EditedHeaderFooter) GetCommandManager().Execute(7200);
    if (!doc->Par(item.ParIndex)) return;
    // The flag covers only the caret's move and is taken off again before the explicit scroll that
    // follows.
    doc->PushFlag(dfNoCaretScroll);
    GoTo(*doc, item.ParIndex, 0, 4, 0);
    doc->PopFlag();
    ScrollCaretIntoView(*doc, 2);
}

void TDocMap::ClickItem(int x, int y, bool doubleClick, uintptr_t keys) {
    Shell().UpdatePendingUI();
    const int bar = pu::ScrollBarExtent();
    if ((vertShown_ && x >= Width() - bar - 2) || (horzShown_ && y >= Height() - bar - 2)) return;
    const int32_t row = RowAt(y);
    if (row < 0) return;
    TDocMapItems& items = *items_;
    const int32_t index = rows_[size_t(row)];
    TDocMapItem& it = items[index];
    const int32_t tx = TextX(it, false);
    if (x >= tx && x < tx + it.TextRect.Width()) {
        // A double click on the text opens or closes the branch and leaves the caret and the
        // selection's choice alone.
        if (doubleClick) {
            it.Collapsed = !it.Collapsed;
            LayoutItems(items.CurrentItem);
            return;
        }
        if (keys & pu::MK_CONTROL) {
            it.Selected = !it.Selected;
        } else if (keys & pu::MK_SHIFT) {
            // Adds the rows from the current item to the clicked one without clearing others: with
            // the current item in row 2, a click on row 5 selects rows 2 to 5. If the current item
            // has no row, only the clicked one is added.
            int32_t from = row;
            for (int32_t r = 0; r < RowCount(); ++r)
                if (rows_[size_t(r)] == items.CurrentItem) from = r;
            for (int32_t r = std::min(from, row); r <= std::max(from, row); ++r) items[rows_[size_t(r)]].Selected = 1;
        } else {
            // Clearing is enough for a plain click, because LayoutItems finds nothing selected and
            // selects the clicked item.
            items.ClearSelection();
        }
        LayoutItems(index);
        GoToHeading(items[index]);
        return;
    }
    if (!doubleClick && x >= tx - 11 && x < tx - 2 && index + 1 < items.Count() && items[index + 1].Level > it.Level) {
        it.Collapsed = !it.Collapsed;
        LayoutItems(items.CurrentItem);
        // Closing a branch may hide the only selected heading. With levels 0 and 1 and the second
        // selected, closing the first makes it current and leaves rows_ without the second. The
        // selection is then cleared, and the next layout puts it on the current item.
        bool keptSingle = false;
        if (it.Collapsed && items.SelectedCount() == 1) {
            int32_t selected = -1;
            for (int32_t i = 0; i < items.Count(); ++i)
                if (items[i].Selected) selected = i;
            keptSingle = std::find(rows_.begin(), rows_.end(), selected) != rows_.end();
            if (!keptSingle) {
                items.ClearSelection();
                LayoutItems(items.CurrentItem);
            }
        }
        if (!keptSingle)
            Shell().RequestUpdateUI();
    }
}

// The argument gives the new state: true closes all branches, false opens them. Closing also drops
// the selection, so hidden headings do not stay selected; LayoutItems then selects the outermost
// heading above the current one.
void TDocMap::ExpandAll(bool collapse) {
    for (TDocMapItem& it : items_->Items) {
        it.Collapsed = collapse;
        if (collapse) it.Selected = 0;
    }
    LayoutItems(items_->CurrentItem);
}

// ---- Selections and their commands ----------------------------------------------------------

std::vector<int32_t> TDocMap::SelectedItems() const {
    // The indexes come out ascending and without repeats. DeleteHeadings takes the first and last
    // fragment as its limits, and MoveSelectedTo compares each block with the one before it, so
    // this order must be kept.
    std::vector<int32_t> out;
    const TDocMapItems& items = *items_;
    for (int32_t i = 0; i < items.Count(); ++i) {
        if (!items[i].Selected) continue;
        out.push_back(i);
        // A collapsed heading stands for its whole branch. If item 3 is collapsed at level 1 and
        // items 4 and 5 are at level 2, selecting item 3 yields 3, 4 and 5, so commands reach
        // headings that have no row of their own.
        if (items[i].Collapsed) {
            const int32_t level = items[i].Level;
            while (i + 1 < items.Count() && items[i + 1].Level > level) out.push_back(++i);
        }
    }
    return out;
}

// Tells whether a paragraph ends the block of the heading above it; a missing paragraph does too.
// Moves pass true, so that a heading style of any level ends a block. Ranges pass false, and
// headings below the shown levels then count as body text. BuiltInType is one more than the level:
// type 3 is compared as level 2.
bool TDocMap::IsBlockBoundary(int32_t par, bool anyHeadingStyle) const {
    const TDoc& doc = *doc_;
    const TPar* p = doc.Par(par);
    if (!p) return true;
    const int32_t maxLevel = ShownLevels();
    if (doc.Styles)
        if (const TStyle* s = doc.Styles->Style(p->Format[paStyle]); s && s->IsHeading())
            if (anyHeadingStyle || s->BuiltInType - 1 <= maxLevel) return true;
    // A heading the map shows as a row ends the block above it.
    const int32_t level = p->Format[paOutlineLevel];
    return level >= 0 && level <= maxLevel;
}

std::unique_ptr<TCompoundFragment> TDocMap::SelectedRange(bool withBody) const {
    auto range = std::make_unique<TCompoundFragment>();
    if (!doc_) return range;
    const TDoc& doc = *doc_;
    const int32_t mainEnd = doc.StoryStart(stMain) + doc.StoryParCount[stMain];
    const std::vector<int32_t> selected = SelectedItems();
    range->SetCount(0);
    for (int32_t index : selected) {
        const int32_t par = (*items_)[index].ParIndex;
        // The list can lag behind the document until the next refresh, so items whose paragraph is
        // gone or lies outside the main text are passed over.
        if (!doc.Par(par) || par >= mainEnd) continue;
        int32_t last = par;
        // The body runs up to the next boundary, not to the end of the branch: with a heading in
        // paragraph 10 and the next boundary at 14, the fragment covers 10 to 13. A subheading
        // that is shown but not selected is therefore left out.
        if (withBody)
            while (last + 1 < mainEnd && !IsBlockBoundary(last + 1, false)) ++last;
        TFragment f{};
        MakeFragment(par, 0, last, ParLength(doc, last), f);
        range->Insert(range->Count(), f);
    }
    if (range->Count() == 0) range->Reset();
    return range;
}

void TDocMap::DeleteHeadings(bool withBody) {
    if (!doc_ || SelectedItems().empty()) return;
    std::unique_ptr<TCompoundFragment> range = SelectedRange(withBody);
    TDocPos start = range->Items(0).Start, end = range->Items(range->Count() - 1).End;
    uint16_t flags = 128;
    // The array holds addresses of the range and of these locals, so all of them must live until
    // ExecuteOperation returns, and their order is part of the call.
    void* args[] = {range.get(), &start, &end, &flags};
    ExecuteOperation(*doc_, okDeleteText, args);
}

void TDocMap::ConvertToBodyText() {
    if (!doc_) return;
    const std::vector<int32_t> selected = SelectedItems();
    if (selected.empty()) return;
    TOwnOperation op(*doc_, kKindFormatParagraph);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int32_t par = (*items_)[*it].ParIndex;
        // Level 9 lies outside the 0 to 8 that MakeHeadingItems accepts, so the paragraph drops
        // out of the map when the list is next built.
        if (doc_->Par(par)) SetOutlineLevel(*doc_, par, par, 9);
    }
    op.Finish();
}

void TDocMap::SelectInDocument(bool withBody) {
    if (!doc_ || SelectedItems().empty()) return;
    TDoc& doc = *doc_;
    std::unique_ptr<TCompoundFragment> range = SelectedRange(withBody);
    doc.Selection->Assign(*range);
    UpdateSelectionFormat(doc);
    Shell().RequestUpdateUI();
    doc.Repaint();
    CaretToSelectionStart(doc);
}

// Besides testing, this writes the new levels that ShiftLevel applies, so it must be called with
// the wanted delta right before ShiftLevel. One heading that cannot move refuses the whole shift:
// for levels 0 and 2 a delta of -1 fails at the first. After a refusal some items may already hold
// a new level.
bool TDocMap::CanShiftLevel(int32_t delta) {
    const int32_t maxLevel = ShownLevels();
    const std::vector<int32_t> selected = SelectedItems();
    if (selected.empty()) return false;
    for (int32_t index : selected) {
        TDocMapItem& it = (*items_)[index];
        it.NewLevel = it.Level + delta;
        if (it.NewLevel < 0 || it.NewLevel > maxLevel) return false;
    }
    return true;
}

namespace {

// The caret and selection stay where they are after a level change.
void KeepCaretAndSelection(TDoc& doc) {
    TPostActions& actions = *doc.PostActions;
    actions.Caret = doc.Caret;
    actions.Selection->Assign(*doc.Selection);
    doc.SetFlag(dfKeepCaret, true);
    MergePostActions(doc);
}

} // namespace

// Applies the levels that CanShiftLevel has left in the items. It works out none of its own, and
// items whose new level equals the present one are not touched.
void TDocMap::ShiftLevel() {
    if (!doc_) return;
    TDoc& doc = *doc_;
    const std::vector<int32_t> selected = SelectedItems();
    if (selected.empty()) return;
    TOwnOperation op(doc, kKindFormatParagraph);
    for (int32_t index : selected) {
        const TDocMapItem& it = (*items_)[index];
        if (doc.Par(it.ParIndex) && it.NewLevel != it.Level)
            SetOutlineLevel(doc, it.ParIndex, it.ParIndex, std::clamp(it.NewLevel, 0, 9));
    }
    // Needed only if a level was really changed, and done while the operation is still open.
    if (!op.Operation().IsEmpty()) KeepCaretAndSelection(doc);
    op.Finish();
}

bool TDocMap::ShiftSelectedBy(int32_t levels) {
    if (!doc_ || levels == 0) return false;
    TDoc& doc = *doc_;
    const std::vector<int32_t> selected = SelectedItems();
    if (selected.empty()) return false;
    // As a drag does: no selected heading leaves level 0 or the shown levels.
    int32_t least = 8, room = 8;
    // The selection shifts as a whole, so the tightest heading sets the limit. For levels 1 and 3
    // with shown levels up to 4, least and room are both 1, and a request for -2 or +2 becomes -1
    // or +1. Headings deeper than the shown levels, reached through a collapsed branch, are
    // limited by 8 instead.
    for (int32_t index : selected) {
        const int32_t level = (*items_)[index].Level;
        least = std::min(least, level);
        room = std::min(room, level > ShownLevels() ? 8 - level : ShownLevels() - level);
    }
    levels = std::clamp(levels, -least, std::max(0, room));
    // Resets all items first, since CanShiftLevel or an earlier drag may have left other values
    // behind.
    for (TDocMapItem& it : items_->Items) it.NewLevel = it.Level;
    for (int32_t index : selected) (*items_)[index].NewLevel = (*items_)[index].Level + levels;
    const int32_t current = items_->CurrentItem >= 0 ? items_->CurrentItem : selected.front();
    if ((*items_)[current].NewLevel == (*items_)[current].Level) return false;
    TOwnOperation op(doc, kKindDragDrop);
    for (int32_t index : selected) {
        const TDocMapItem& it = (*items_)[index];
        if (doc.Par(it.ParIndex) && it.NewLevel != it.Level) SetOutlineLevel(doc, it.ParIndex, it.ParIndex, it.NewLevel);
    }
    if (!op.Operation().IsEmpty()) KeepCaretAndSelection(doc);
    return op.Finish();
}

// dropRow is a boundary between rows, from 0 up to the row count, which means the end of the main
// text. Selected headings move together with their body text and end up next to each other in
// their old order. The result tells MouseUp whether it still has to repaint.
bool TDocMap::MoveSelectedTo(int32_t dropRow) {
    if (!doc_ || dropRow < 0 || dropRow > RowCount()) return false;
    TDoc& doc = *doc_;
    const int32_t mainCount = doc.StoryParCount[stMain];
    std::vector<int32_t> selected = SelectedItems();
    if (selected.empty()) return false;
    struct TBlock {
        int32_t Start, Count;
    };
    std::vector<TBlock> blocks;
    for (int32_t index : selected) {
        const int32_t start = (*items_)[index].ParIndex;
        if (start < 0 || start >= mainCount) return false;  // the list is stale: move nothing
        int32_t count = 1;
        while (start + count < mainCount && !IsBlockBoundary(start + count, true)) ++count;
        // A selected heading inside an earlier block moves with that block.
        if (!blocks.empty() && start < blocks.back().Start + blocks.back().Count) continue;
        blocks.push_back({start, count});
    }
    int32_t target = dropRow < RowCount() ? (*items_)[rows_[size_t(dropRow)]].ParIndex : mainCount;
    TOwnOperation op(doc, kKindDragDrop);
    int32_t firstMoved = -1;
    for (size_t b = 0; b < blocks.size(); ++b) {
        TBlock& block = blocks[b];
        // Dropping a block on itself or at either of its edges leaves it in place. The target
        // moves to its end, so that the next selected block lines up behind it.
        if (target >= block.Start && target <= block.Start + block.Count) {
            target = block.Start + block.Count;
            continue;
        }
        // The destination counts the paragraphs as they stand once the block is out.
        const int32_t destination = target > block.Start ? target - block.Count : target;
        auto step = std::make_unique<TMoveParsOperation>(doc, block.Start, block.Count, destination);
        // Redo carries out the move, and the finished step is then added to the open operation.
        // The starts of later blocks are corrected only after this.
        step->Redo();
        AddSubOperation(doc, std::move(step));
        if (firstMoved < 0) firstMoved = destination;
        // Later blocks must follow the paragraphs as they now stand. Moving 3 paragraphs from 2 to
        // target 10 gives destination 7, and a block that began at 6 now begins at 3. The new
        // target is 7 + 3 = 10, so that block, if 2 long, goes to 8, right behind the first.
        for (size_t k = b + 1; k < blocks.size(); ++k) {
            if (blocks[k].Start > block.Start) blocks[k].Start -= block.Count;
            if (blocks[k].Start >= destination) blocks[k].Start += block.Count;
        }
        target = destination + block.Count;
    }
    if (op.Operation().IsEmpty()) {
        op.Finish();
        Invalidate();
        return false;
    }
    // The main text keeps a last paragraph that is not closed by a section break.
    const int32_t last = doc.StoryStart(stMain) + doc.StoryParCount[stMain] - 1;
    if (const TPar* p = doc.Par(last); p && p->Text.Size > 0 && p->Text.Data[p->Text.Size - 1] == scSectionBreak) {
        // A paragraph mark inserted at the start of the last paragraph puts an empty paragraph in
        // front of it. Moving the section break paragraph up by one then leaves the empty one
        // last. Both steps belong to the same operation as the move.
        TMemory mark;
        mark.AppendByte(13);
        doc.PushFlag(dfInsertingCommand);
        InsertText(doc, mark, TDocPos{last, 0, 0, 0}, 0);
        doc.PopFlag();
        auto step = std::make_unique<TMoveParsOperation>(doc, last + 1, 1, last);
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
    doc.SetFlag(dfFieldTableDirty, true);
    doc.SetFlag(dfSectionsDirty, true);
    TPostActions& actions = *doc.PostActions;
    const int32_t caretPar = std::max(0, firstMoved);
    actions.Caret = TDocPos{caretPar, 0, 0, 0};
    actions.Selection->SetSingle(caretPar, 0, caretPar, 0);
    doc.Selection->SetSingle(caretPar, 0, caretPar, 0);
    MergePostActions(doc);
    return op.Finish();
}

// Gives the rows as they are shown, so headings in collapsed branches are left out. Each level
// adds one tab: "Intro" at level 0 and "Scope" at level 1 become two lines, the second starting
// with a tab. There is no line break after the last row.
std::u16string TDocMap::OutlineText() const {
    if (rows_.empty()) return kNoHeadingText;
    std::u16string text;
    for (int32_t index : rows_) {
        const TDocMapItem& it = (*items_)[index];
        if (!text.empty() || index != rows_.front()) text += u"\r\n";
        text.append(size_t(it.Level), u'\t');
        text += it.Text;
    }
    return text;
}

void TDocMap::CopyOutline() {
    platform::PutClipboardText(Utf8(OutlineText()));
    PlayEvent(kCopySoundEvent);
}

// ---- Mouse -------------------------------------------------------------------------------

void TDocMap::CancelMode() {
    // Read before the state is reset, because it decides whether a drop line or a level preview
    // has to be painted away.
    const bool hadTarget = dragging_ && (dropRow_ != INT32_MIN || levelOffset_ != INT32_MIN);
    if (dragging_ && dragMode_ == 1)
        for (TDocMapItem& it : items_->Items) it.NewLevel = it.Level;
    dragging_ = false;
    pressed_ = false;
    dropRow_ = INT32_MIN;
    levelOffset_ = INT32_MIN;
    if (timerRunning_) KillTimer(kAutoScrollTimer);
    timerRunning_ = false;
    hint_.clear();
    SetHint({});
    HideHints(true);
    // Makes MouseUp ignore the release that still belongs to the cancelled press. MouseDown clears
    // it again, as do MouseUp itself and a right press, which also call this method.
    pressCancelled_ = true;
    if (hadTarget) Invalidate();
}

// Only records the press; selecting and jumping wait for MouseUp, so that a drag can begin in
// between. A press beside the text leaves pressed_ false and cannot start a drag.
void TDocMap::MouseDown(int x, int y) {
    pressCancelled_ = false;
    pressed_ = false;
    const int32_t row = RowAt(y);
    if (row < 0) return;
    const TDocMapItem& it = (*items_)[rows_[size_t(row)]];
    const int32_t tx = TextX(it, false);
    if (x >= tx && x < tx + it.TextRect.Width()) {
        pressed_ = true;
        pressX_ = x;
        pressY_ = y;
    }
}

void TDocMap::MouseMove(int x, int y, uintptr_t keys) {
    TDocMapItems& items = *items_;
    if (!dragging_) {
        const int32_t row = RowAt(y);
        bool onText = false;
        if (row >= 0) {
            const TDocMapItem& it = items[rows_[size_t(row)]];
            const int32_t tx = TextX(it, false);
            onText = x >= tx && x < tx + it.TextRect.Width();
        }
        pu::SetControlCursor(*this, onText ? kCursorFinger : kCursorArrow);
        if (!(keys & pu::MK_LBUTTON)) UpdateTextHint(x, y);
        else HideHints(false);
        if (!pressed_ || !(keys & pu::MK_LBUTTON)) return;
        const int dx = x - pressX_, dy = y - pressY_;
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return;
        const int32_t pressRow = RowAt(pressY_);
        if (pressRow < 0) return;
        // A heading that was not selected is clicked first, so the drag takes the heading under
        // the pointer. One that is selected already keeps the rest of the selection for the drag.
        // This happens from 2 pixels on, while the drag itself needs 5.
        if (!items[rows_[size_t(pressRow)]].Selected) ClickItem(x, pressY_, false, 0);
        // The upright direction is tested first, so a slanted movement of 5 pixels both ways
        // becomes a move. Once chosen, the mode stays until the drag ends.
        if (std::abs(dy) >= 5 && RowCount() >= 2) {
            dragging_ = true;
            dragMode_ = 0;
            dropRow_ = INT32_MIN;
            pu::SetControlCursor(*this, kCursorDragText);
        } else if (std::abs(dx) >= 5 && ShownLevels() > 0) {
            dragging_ = true;
            dragMode_ = 1;
            levelOffset_ = INT32_MIN;
            int32_t least = 8, room = 8;
            int32_t firstLevel = -1;
            // The level hint names one level, so it is shown only if all selected headings that
            // have a row share theirs.
            singleLevel_ = true;
            for (int32_t index : SelectedItems()) {
                const TDocMapItem& it = items[index];
                least = std::min(least, it.Level);
                room = std::min(room, it.Level > ShownLevels() ? 8 - it.Level : ShownLevels() - it.Level);
                if (std::find(rows_.begin(), rows_.end(), index) != rows_.end()) {
                    if (firstLevel < 0) firstLevel = it.Level;
                    else if (firstLevel != it.Level) singleLevel_ = false;
                }
            }
            // The pointer cannot be held to a strip here, so the offset is held instead.
            levelMin_ = -least * kDocMapIndent;
            // For selected levels 1 and 2 with shown levels up to 3, the drag may go one indent to
            // the left and one to the right.
            levelMax_ = std::max(0, room) * kDocMapIndent;
            pu::SetControlCursor(*this, kCursorShiftHor);
        }
        if (!dragging_) return;
    }
    if (dragMode_ == 0) {
        const int bar = horzShown_ ? pu::ScrollBarExtent() : 0;
        if (y >= 0 && y <= Height() - bar) {
            if (timerRunning_) KillTimer(kAutoScrollTimer), timerRunning_ = false;
            // Rounds to the nearest edge between rows: 25 pixels down in rows of 16 is 1.56, which
            // gives the edge below the second visible row. The top row is then added, and the
            // result may equal the row count.
            const double exact = double(y - kDocMapTop) / std::max(1, rowHeight_);
            const int32_t row = std::clamp(int32_t(std::nearbyint(exact)) + items.TopRow, 0, RowCount());
            if (row != dropRow_) {
                dropRow_ = row;
                Invalidate();
            }
        } else if (vertShown_) {
            // Outside the pane the timer scrolls the list, even while the pointer rests. It is
            // stopped as soon as the pointer is back inside.
            timerDirection_ = y < 0 ? -1 : 1;
            if (!timerRunning_) timerRunning_ = SetTimer(kAutoScrollTimer, 200);
        }
        return;
    }
    const int dx = std::clamp(x - pressX_, levelMin_, levelMax_);
    int steps = std::abs(dx) / kDocMapIndent;
    // A remainder of 11 pixels counts as a further step and one of 10 does not. The distance is
    // rounded without its sign, so both directions behave alike.
    if (std::abs(dx) % kDocMapIndent > 10) ++steps;
    const int32_t offset = std::clamp((dx < 0 ? -steps : steps) * kDocMapIndent, levelMin_, levelMax_);
    // The pane is repainted only when the drag reaches another step, not at each movement of the
    // pointer.
    if (offset == levelOffset_) return;
    levelOffset_ = offset;
    for (TDocMapItem& it : items.Items) it.NewLevel = it.Level;
    const std::vector<int32_t> selected = SelectedItems();
    for (int32_t index : selected) items[index].NewLevel = items[index].Level + offset / kDocMapIndent;
    if (singleLevel_ && !selected.empty()) {
        // Levels count from 0 inside the program and from 1 in the hint, so new level 0 reads
        // "Level 1".
        hint_ = "Level " + std::to_string(items[selected.front()].NewLevel + 1);
        // Below the pressed row, where its text now starts.
        const int32_t pressRow = RowAt(pressY_);
        if (pressRow >= 0) {
            const TDocMapItem& pressed = items[rows_[size_t(pressRow)]];
            const std::u16string text = Utf8ToWide(hint_);
            const int32_t rowBottom = (pressRow - items.TopRow + 1) * rowHeight_ + kDocMapTop;
            platform::Point at = ClientToScreen({TextX(pressed, true), rowBottom + 3});
            at.x = std::max(0, at.x);
            if (!levelHint_) levelHint_ = std::make_unique<TDocMapHintWindow>(*this);
            levelHint_->ActivateHint({at.x, at.y, at.x + TextWidth(text) + 5 + 4, at.y + rowHeight_ + 2}, text);
        }
    }
    Invalidate();
}

void TDocMap::MouseUp(int x, int y, uintptr_t keys) {
    if (pressCancelled_) return;
    // CancelMode resets the drag state, so all that the release needs is copied before it is
    // called.
    const bool move = dragging_ && dragMode_ == 0 && dropRow_ != INT32_MIN;
    const bool level = dragging_ && dragMode_ == 1 && levelOffset_ != INT32_MIN;
    const int32_t dropRow = dropRow_, levels = level ? levelOffset_ / kDocMapIndent : 0;
    const bool wasPressed = pressed_;
    // Painting is held back while CancelMode takes the preview away, so the old arrangement does
    // not flash up before the change is carried out. If nothing is committed, the repaint at the
    // end of this method removes the preview.
    paintingSuppressed_ = true;
    CancelMode();
    paintingSuppressed_ = false;
    pressCancelled_ = false;
    bool committed = false;
    if (move) committed = MoveSelectedTo(dropRow);
    else if (level) committed = ShiftSelectedBy(levels);
    else if (wasPressed || RowAt(y) >= 0) ClickItem(x, y, false, keys);
    if ((move || level) && !committed) Invalidate();
}

void TDocMap::Wheel(int delta, uintptr_t keys) {
    if (!vertShown_ || delta == 0) return;
    // Rounds up, so that even a fraction of a notch scrolls: a delta of 30 counts as one step, 240
    // as two. At three rows per step, 240 moves the list up by six rows.
    const int steps = (std::abs(delta) + pu::WHEEL_DELTA - 1) / pu::WHEEL_DELTA;
    // Shift without Ctrl scrolls by pages. In a very low pane three rows would be as much as a
    // page or more, and then the page size is used as well.
    const bool page = (keys & pu::MK_SHIFT) && !(keys & pu::MK_CONTROL);
    const int lines = 3;
    int32_t move = page || vert_->SmallChange * lines >= vert_->LargeChange ? vert_->LargeChange
                                                                            : vert_->SmallChange * lines;
    move *= steps;
    SetTopRow(items_->TopRow + (delta > 0 ? -move : move));
    Invalidate();
}

void TDocMap::Timer() {
    if (!vertShown_) return;
    SetTopRow(items_->TopRow + timerDirection_);
    Invalidate();
}

// Cases that return have handled the message completely, and those that break go on to the base
// class at the end. For the left button and pointer movement the pane acts first and passes the
// message on itself.
void TDocMap::WndProc(pu::Message& m) {
    using namespace platform::ui;
    switch (m.Msg) {
    case WM_SIZE:
        Control::WndProc(m);
        // Before the first refresh has filled the pane there is nothing to lay out.
        if (Filled) LayoutItems(items_->CurrentItem);
        return;
    case WM_LBUTTONDOWN:
        MouseDown(ParamX(m.LParam), ParamY(m.LParam));
        Control::WndProc(m);
        return;
    case WM_MOUSEMOVE:
        MouseMove(ParamX(m.LParam), ParamY(m.LParam), m.WParam);
        Control::WndProc(m);
        return;
    case WM_LBUTTONUP:
        MouseUp(ParamX(m.LParam), ParamY(m.LParam), m.WParam);
        Control::WndProc(m);
        return;
    case WM_LBUTTONDBLCLK:
        ClickItem(ParamX(m.LParam), ParamY(m.LParam), true, m.WParam);
        return;
    case WM_RBUTTONDOWN:
        CancelMode();
        // CancelMode has just set this to ignore the next release; a right press is not meant to
        // have that effect.
        pressCancelled_ = false;
        return;
    case WM_RBUTTONUP:
        if (Popup) {
            const platform::Point p = ClientToScreen({ParamX(m.LParam), ParamY(m.LParam)});
            Popup->Popup(p.x, p.y);
        }
        return;
    case WM_MOUSEWHEEL:
        Wheel(WheelDelta(m.WParam), WheelKeys(m.WParam));
        return;
    case WM_TIMER:
        // Timers with another number belong to the base class.
        if (m.WParam == kAutoScrollTimer) {
            Timer();
            return;
        }
        break;
    case WM_CANCELMODE:
        CancelMode();
        return;
    case CM_HINTSHOW:
        // The pane's own hint windows show its hints, not the toolkit's; asked
        // again soon, the text hint follows the pointer from row to row.
        if (auto* info = reinterpret_cast<HintInfo*>(m.LParam)) {
            info->Text.clear();
            if (!dragging_ && items_) UpdateTextHint(info->X, info->Y);
            info->ReshowTimeout = 100;
            m.Result = 0;
            return;
        }
        break;
    case CM_MOUSELEAVE:
        HideHints(false);
        break;
    default: break;
    }
    Control::WndProc(m);
}

// ---- Commands ------------------------------------------------------------------------------

bool IsDocMapCommand(int32_t id) {
    // Numbers 6520 to 6528, which RunDocMapCommand also accepts, are not counted here.
    return id == 6550 || id == 6551 || id == 6570 || id == 6571 || id == 6575 || (id >= 6580 && id <= 6583) ||
           id == 6585;
}

bool DocMapCommandEnabled(int32_t id, const TDoc* doc) {
    TDocMap* map = DocMap();
    // A map without a document or with an empty list disables everything except 6585, which can
    // still copy the notice that there are no headings.
    const bool hasItems = map && map->Document() && map->Items().Count() > 0;
    switch (id) {
    case 6550: case 6551: return doc && hasItems && ShownLevels() > 0;
    // This call also writes new levels into the selected items. It does no harm to a later
    // command, because RunDocMapCommand works them out again before it shifts anything.
    case 6582: return hasItems && map->CanShiftLevel(-1);
    case 6583: return hasItems && map->CanShiftLevel(+1);
    case 6585: return map != nullptr;
    default: return hasItems;
    }
}

void RunDocMapCommand(int32_t id) {
    TDocMap* map = DocMap();
    // These commands concern all open documents, so they are handled before the test for a map and
    // work without one. The option that sets the shown levels is not changed here.
    if (id >= 6520 && id <= 6528) {
        // The list of every open document is laid out again at the next refresh.
        for (TDoc* doc : Shell().Docs())
            if (TBoardDocState* state = FindBoardState(*doc); state && state->HeadingList)
                state->HeadingList->ClearSelection();
        if (map) {
            map->Items().ClearSelection();
            map->ForgetDocument();
        }
        return;
    }
    if (!map) return;
    switch (id) {
    case 6550: map->ExpandAll(false); break;
    case 6551: map->ExpandAll(true); break;
    case 6570: map->DeleteHeadings(false); break;
    case 6571: map->DeleteHeadings(true); break;
    case 6575: map->ConvertToBodyText(); break;
    case 6580: map->SelectInDocument(false); break;
    case 6581: map->SelectInDocument(true); break;
    // The test has to stay directly in front of ShiftLevel, since it is what prepares the levels
    // to be applied.
    case 6582: if (map->CanShiftLevel(-1)) map->ShiftLevel(); break;
    case 6583: if (map->CanShiftLevel(+1)) map->ShiftLevel(); break;
    case 6585: map->CopyOutline(); break;
    default: break;
    }
}

// ---- The Control Board's headings page ------------------------------------------------------

// The board's state of a document holds its heading list, which only the map knows.
TBoardDocState::TBoardDocState() = default;
TBoardDocState::~TBoardDocState() = default;

namespace {

// The paragraph the map follows: the caret's, the first of its page while a
// header or footer is edited, the reference's for a note.
int32_t FollowedParagraph(TDoc& doc) {
    int32_t par = doc.Caret.Par;
    if (doc.EditedHeaderFooter) {
        const int32_t page = doc.EditedHeaderFooterPage;
        // Paragraph 0 is the answer if the page does not exist or has no body line.
        par = 0;
        if (page >= 0 && page < int32_t(doc.Pages.size()) && doc.Pages[size_t(page)])
            if (const TLine* line = doc.Pages[size_t(page)]->FirstBodyLine(); line && line->Par)
                par = line->Par->Index.Value();
        return par;
    }
    const int32_t story = doc.StoryOf(par);
    if (story == stFootnotes || story == stEndnotes) {
        // The lookup may not be set, and it may find no reference. In both cases the note's own
        // paragraph is returned.
        if (const auto lookup = GetDocFieldLookups().NoteReferencePar) {
            const int32_t ref = lookup(doc, par);
            if (ref >= 0) return ref;
        }
    }
    return par;
}

} // namespace

// Returns true only if the document got a new list object, which tells RefreshHeadingsPage to lay
// out the pane again. Without the changed flag an existing list is taken as current, so whatever
// alters headings has to set that flag.
bool BuildHeadingList(TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    if (state.HeadingList && !doc.Flag(dfHeadingsChanged)) return false;
    TDocMapItems* old = state.HeadingList.get();
    std::unique_ptr<TDocMapItems> fresh = MakeHeadingItems(doc, old);
    doc.SetFlag(dfHeadingsChanged, false);
    // If paragraphs, levels and texts all agree, the old list stays, and with it the collapse
    // states, the selection, the scroll position and any pointer the pane holds to it.
    if (old && old->Count() == fresh->Count()) {
        bool same = true;
        for (int32_t i = 0; i < fresh->Count() && same; ++i)
            same = (*old)[i].Par == (*fresh)[i].Par && (*old)[i].Level == (*fresh)[i].Level &&
                   (*old)[i].Text == (*fresh)[i].Text;
        if (same) {
            // A paragraph added or removed above a heading moves it: the
            // kept list takes the new places, or a click would go astray.
            for (int32_t i = 0; i < fresh->Count(); ++i) {
                (*old)[i].ParIndex = (*fresh)[i].ParIndex;
                (*old)[i].PlainText = (*fresh)[i].PlainText;
            }
            return false;
        }
    }
    if (old) {
        // The last old item of each paragraph, as IndexOfPar finds it, without a search per heading.
        std::unordered_map<const TPar*, int32_t> oldIndex;
        for (int32_t k = 0; k < old->Count(); ++k) oldIndex[(*old)[k].Par] = k;
        for (TDocMapItem& item : fresh->Items) {
            const auto found = oldIndex.find(item.Par);
            const int32_t k = found == oldIndex.end() ? -1 : found->second;
            // Collapse and selection are kept only for the same paragraph with the same text. An
            // edited heading takes the values of a new item.
            if (k >= 0 && (*old)[k].PlainText == item.PlainText) {
                item.Collapsed = (*old)[k].Collapsed;
                item.Selected = (*old)[k].Selected;
            }
        }
        // These values may not fit the new list. LayoutItems brings the top row into range and
        // replaces the current item, so it has to run before they are used.
        fresh->HorzScroll = old->HorzScroll;
        fresh->TopRow = old->TopRow;
        fresh->CurrentItem = old->CurrentItem;
    }
    TDocMap* map = DocMap();
    // Asked before the assignment below, which frees the old list; afterwards the pane's pointer
    // could no longer be compared with a living one.
    const bool shown = map && map->ShowsList(old);
    state.HeadingList = std::move(fresh);
    // The pane never keeps a freed list.
    if (shown) map->SetItems(&doc, state.HeadingList.get());
    return true;
}

void RefreshHeadingsPage(TDocMap& map, TDoc& doc) {
    map.Filled = true;
    // Holds only during this refresh, so that a single selection follows the caret here but stays
    // where it is in layouts caused by clicks or a change of size.
    map.FollowCaret = true;
    const int32_t par = FollowedParagraph(doc);
    const bool changed = BuildHeadingList(doc);
    TDocMapItems* list = BoardStateOf(doc).HeadingList.get();
    const int32_t item = list->FindItemForParagraph(par, std::clamp<int32_t>(Options.View.DocMap_Lvls, 0, 8));
    // The layout is skipped if the same list of the same document is already shown and the current
    // item has not changed, so typing within one section costs little.
    if (changed || !map.ShowsList(list) || map.Document() != &doc) {
        map.SetItems(&doc, list);
        map.LayoutItems(item);
    } else if (item != list->CurrentItem) {
        map.LayoutItems(item);
    }
    map.FollowCaret = false;
}
