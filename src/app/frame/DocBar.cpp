// The document bar.
#include "app/frame/DocBar.h"

#include <cmath>

#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarManager.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"
#include "platform/desktop/FileTypeIcon.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageList.h"
#include "platform/Resources.h"
#include "platform/text/CodePages.h"
#include "platform/ui/Menus.h"

using namespace platform::ui;
using platform::Point;
using platform::Rect;

namespace {

// A left press turns into a drag once the pointer is more than this many pixels from the press
// point on either axis. A move of exactly 4 still counts as a click.
constexpr int kDragThreshold = 4;
constexpr int kCloseMargin = 10;  // a drop this far outside the bar changes nothing
// CloseRect adds 2 to this for a square of 12 pixels, and PaintControl draws the glyph one pixel
// inside it.
constexpr int kCloseGlyph = 10;
// Pointer shapes (platform cursor ids): the rows' edge, a drag a release
// would not change anything by, a drop that moves the button, and one far
// enough away to close its document.
constexpr int32_t kCursorArrow = 1, kCursorSizeRows = 3, kCursorNoDrop = 7, kCursorDrag = 8, kCursorDragRemove = 44;

// Space above the first row. Every side but the bottom has two edge lines painted at y 0 and 1,
// hence the 2 extra pixels. With rows of 23, two rows make a bar of 46 + 5 + 3 = 54 pixels at the
// top and 52 at the bottom.
int TopOffset(uint8_t align) { return align == dbaBottom ? 3 : 5; }

// Expects a bare file name, since a dot in a folder name would be taken for the extension. Only
// the last extension goes ("a.tar.gz" gives "a.tar"), and a name whose only dot comes first stays
// whole.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The toolbar picture of Append to Rarevi Vize at 16 pixels (empty when
// there is no toolbar manager or no such picture).
platform::Bitmap RareviVizeIcon() {
    TToolbarManager* manager = ToolbarManager();
    if (!manager) return {};
    const TToolbarButtonImages& images = manager->GetButtonImages();
    const int index = images.GetCommandImageIndex(cmRareviVizeAppend);
    if (index < 0 || !images.Normal16.HasPicture(index)) return {};
    // Flattened onto the button face colour because PaintControl fills the bar with the same
    // colour.
    return images.Normal16.ToBitmap(index, false, platform::SystemColor(platform::kColorBtnFace));
}

// Gives the extension with its dot, or an empty string, so files without an extension share one
// entry in the icon cache. The folder is cut off first, so that a dot in its name does not count.
std::string ExtensionOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

} // namespace

// --- Layout ------------------------------------------------------------------------------------

TDocBarLayout LayoutDocBar(const TDocBarLayoutRequest& r) {
    TDocBarLayout out;
    const int n = std::max(0, r.Count);
    const int h = std::max(1, r.RowHeight);
    const int a = TopOffset(r.Align);
    // One rectangle for each document, in document order. Those scrolled out of view stay empty,
    // and LayoutButtons tests for that.
    out.Buttons.assign(size_t(n), Rect{});
    out.FirstVisible = std::max(0, r.FirstVisible);
    // Moves the visible range by the least that brings the active button in. With 5 shown from 0
    // and button 7 active, the range starts at 3 and ends at 7. It runs after FirstVisible is
    // clamped and cannot push it past n - shown, because Active is below n.
    auto ensure = [&](int shown) {
        if (!r.EnsureVisible || r.Active < 0 || r.Active >= n) return;
        if (r.Active < out.FirstVisible) out.FirstVisible = r.Active;
        else if (r.Active >= out.FirstVisible + shown) out.FirstVisible = r.Active - shown + 1;
    };
    if (r.Align == dbaTop || r.Align == dbaBottom) {
        const int rows = std::clamp(r.Rows, 1, 5);
        out.BarHeight = rows * h + a + 3;
        const int width = r.Width;
        // The count rounded up to whole rows, and never less than one slot a row, so slots / rows
        // is at least 1. Seven documents in two rows take 8 slots, that is 4 columns.
        const int slots = std::max(rows, (n + rows - 1) / rows * rows);
        int w = 0;
        // All buttons fit when each column can have more than 80 pixels. At width 806 and one row,
        // 9 documents fit (800 > 720) at 88 pixels each, while 10 do not (800 > 800 fails) and
        // bring the scroll arrows.
        if (rows * (width - 6) > slots * 80) {
            w = std::min(160, (width - 6) / std::max(1, slots / rows));
            out.PerRow = std::max(1, std::min(n, (width - 6) / std::max(1, w)));
            // When more than one row is needed, the buttons are stretched to fill the width, even
            // past 160. Seven documents in two rows at width 706 first get 160 pixels, so 4 a row,
            // and then 700 / 4 = 175.
            if (out.PerRow < n) w = (width - 6) / out.PerRow;
            out.FirstVisible = 0;
        } else {
            // The 34 pixels are a margin of 3 and an arrow of 14 at each end. If buttons of 80
            // pixels would cover three bar widths or more, they may shrink to 60: at width 800 and
            // one row, 30 documents give 2406 / 800 = 3, so 766 / 60 = 12 a row instead of 9.
            int perRow = (width - 34) / 80;
            if (((slots / rows) * 80 + 6) / std::max(1, width) >= 3) perRow = (width - 34) / 60;
            perRow = std::max(1, perRow);
            const int shown = std::min(n, rows * perRow);
            out.PerRow = std::max(1, shown / rows);
            w = (width - 34) / out.PerRow;
            // Stops at the last full page, so that closing documents or widening the bar leaves no
            // gap at the end. With 30 buttons and 12 shown, the first is at most 18.
            out.FirstVisible = std::max(0, std::min(out.FirstVisible, n - shown));
            ensure(shown);
            out.ScrollShown = true;
            out.ScrollBack = {3, a, 3 + 14, a + rows * h};
            out.ScrollForward = {width - 17, a, width - 3, a + rows * h};
            out.BackEnabled = out.FirstVisible > 0;
            out.ForwardEnabled = out.FirstVisible + shown < n;
        }
        out.ButtonWidth = w;
        // Rows that stay unused are left at the top, and the buttons fill the lower ones. Three
        // documents that fit in one row of a two-row bar give (6 - 3) / 3 = 1 empty row.
        // FindDropIndex has to subtract the same number.
        out.EmptyRows = std::max(0, rows * out.PerRow - n) / out.PerRow;
        const int offset = out.ScrollShown ? out.ScrollBack.Width() : 0;
        for (int i = out.FirstVisible; i < std::min(n, out.FirstVisible + rows * out.PerRow); ++i) {
            const int k = i - out.FirstVisible;
            const int left = offset + (k % out.PerRow) * w + 3;
            const int top = (k / out.PerRow + out.EmptyRows) * h + a;
            out.Buttons[size_t(i)] = {left, top, left + w, top + h};
        }
        return out;
    }
    // One column at the left or right.
    int visible = 0;
    // Stays 0 when the whole column fits, as there are then no arrows to make room for.
    int upHeight = 0;
    if (n * h + a + 3 < r.Height) {
        visible = std::max(1, (r.Height - a - 3) / h);
        out.FirstVisible = 0;
    } else {
        // The 31 pixels are two arrows of at least 14 each and the margin of 3 at the end.
        visible = std::max(1, (r.Height - a - 31) / h);
        out.FirstVisible = std::max(0, std::min(out.FirstVisible, n - visible));
        ensure(visible);
        out.ScrollShown = true;
        // The pixels left over after whole buttons are shared between the two arrows. At height
        // 300 with offset 5 and rows of 23, 264 pixels hold 11 buttons and leave 11, so the upper
        // arrow gets 5 + 14 = 19 and the lower one the remaining 20.
        upHeight = ((r.Height - a - 31) % h) / 2 + 14;
        out.ScrollBack = {3, a, r.Width - 3, a + upHeight};
        out.ScrollForward = {3, out.ScrollBack.bottom + visible * h, r.Width - 3, r.Height - 3};
        out.BackEnabled = out.FirstVisible > 0;
        out.ForwardEnabled = out.FirstVisible + visible < n;
    }
    // In a column this is the number of buttons visible at once, which ScrollClick takes as its
    // page.
    out.PerRow = visible;
    out.ButtonWidth = r.Width - 6;
    for (int i = out.FirstVisible; i < std::min(n, out.FirstVisible + visible); ++i) {
        const int k = i - out.FirstVisible;
        const int top = upHeight + k * h + 3;
        out.Buttons[size_t(i)] = {3, top, r.Width - 3, top + h};
    }
    return out;
}

// Returns the caption whole if it leaves 35 pixels free, which equals the 21 before the text
// beside a 16-pixel icon plus the 14 that CloseRect takes at the right. Otherwise characters are
// dropped from the end until 45 are free, the 10 more being for the dots. On a button of 80
// pixels, a text up to 45 wide stays and a longer one is cut to 35 or less. A very narrow button
// ends up with the dots alone.
std::string FitDocBarCaption(const std::string& full, int width,
                             const std::function<int(const std::string&)>& textWidth) {
    if (textWidth(full) <= width - 35) return full;
    std::u16string text = platform::Utf8ToUtf16(full);
    while (!text.empty() && textWidth(platform::Utf16ToUtf8(text)) > width - 45) text.pop_back();
    return platform::Utf16ToUtf8(text) + "...";
}

platform::Bitmap DocBarCloseGlyph(int size) {
    // The clamp also bounds the cache below, which keeps one list for each size until the program
    // ends.
    size = std::clamp(size, 4, 64);
    const platform::ColorRef face = platform::SystemColor(platform::kColorBtnFace);
    // The close picture through an image list of the glyph's size, read once
    // a size; a picture that cannot be read falls back to two drawn strokes.
    static std::map<int, std::unique_ptr<platform::ImageList>> lists;
    std::unique_ptr<platform::ImageList>& list = lists[size];
    if (!list) {
        list = std::make_unique<platform::ImageList>(size);
        list->AddSvg(platform::ResourceData(kDocBarClosePicture));
    }
    // A list whose picture could not be read stays in the cache, so the reading is not tried again
    // and later calls go straight to the strokes.
    if (list->HasPicture(0)) return list->ToBitmap(0, false, face);
    platform::Bitmap glyph(size, size, 24);
    platform::DeviceContext dc(glyph);
    dc.FillRect({0, 0, size, size}, platform::SolidBrush(face));
    const platform::Brush ink = platform::SolidBrush(platform::SystemColor(platform::kColorBtnText));
    // Two strokes two pixels thick, corner to corner.
    for (int i = 1; i < size - 1; ++i) {
        // Each step paints one pixel row of both strokes. At size 10 the first step covers x 1 to
        // 3 and 7 to 9, the last one x 8 to 10 and 0 to 2.
        dc.FillRect({i, i, i + 2, i + 1}, ink);
        dc.FillRect({size - 2 - i, i, size - i, i + 1}, ink);
    }
    return glyph;
}

// --- The bar -----------------------------------------------------------------------------------

TDocBar::TDocBar(Component* owner) : Panel(owner) {
    Name = "DocBar";
    // The same number as the command that a double click on the row edge executes in MouseDown.
    Tag = 6100;
    SetBevelOuter(bvNone);
    SetColor(clBtnFace);
    RowHeight = 23;
    HoverTimer = new Timer(this);
    HoverTimer->SetInterval(1000);
    HoverTimer->SetEnabled(false);
    HoverTimer->OnTimer = [this](Component*) {
        // Switched off first, so that one rest over a button activates once. The document may have
        // been closed since the timer started, so it is looked up among the buttons before it is
        // used.
        HoverTimer->SetEnabled(false);
        if (HoverDoc && IndexOfDocument(HoverDoc) != -1) GetDocDispatcher().ActivateDocument(HoverDoc);
    };
    OnMouseDown = [this](Component*, MouseButton b, ShiftState s, int x, int y) { MouseDown(b, s, x, y); };
    OnMouseMove = [this](Component*, ShiftState s, int x, int y) { MouseMove(s, x, y); };
    OnMouseUp = [this](Component*, MouseButton b, ShiftState, int x, int y) { MouseUp(b, x, y); };
    OnResize = [this](Component*) { LayoutButtons(false); };
    SetDropTarget(*this, this);
    // The close button follows the pointer without a button held.
    SetMouseTracking(*this, true);
}

// Takes back the registration made in the constructor, so that no drag reaches a destroyed bar.
TDocBar::~TDocBar() { SetDropTarget(*this, nullptr); }

// The stored option is forced into the four known sides. Several methods test Side() <= dbaBottom
// for a horizontal bar, which relies on top and bottom having the two lowest values.
uint8_t TDocBar::Side() const { return uint8_t(std::clamp<int>(Options.View.DocBarAlign, 1, 4)); }

// Compares pointers without following them, so it may be asked about a document that no longer
// exists. Returns -1 if there is no button for it.
int TDocBar::IndexOfDocument(const TDoc* doc) const {
    for (int i = int(Buttons.size()) - 1; i >= 0; --i)
        if (Buttons[size_t(i)].Doc == doc) return i;
    return -1;
}

// Rebuilds the buttons in the order of the dispatcher's list, so that button i stands for Docs[i].
// MoveButton depends on this when it uses button positions as positions in that list.
void TDocBar::UpdateDocBar() {
    const std::vector<TDoc*>& docs = GetDocDispatcher().Docs;
    std::vector<TButton> next;
    next.reserve(docs.size());
    for (TDoc* doc : docs) {
        TButton b;
        const int old = IndexOfDocument(doc);
        // Starting from the old button keeps its fitted Caption. That matters when nothing has
        // changed, because LayoutButtons, which fits the captions, is then not called.
        if (old != -1) b = Buttons[size_t(old)];
        b.Doc = doc;
        b.Path = doc->FileName;
        const std::string name = FileNameOf(doc->FileName);
        b.FullCaption = Options.View.DocBarFileExts ? name : WithoutExtension(name);
        if (doc->Flag(dfRareviVize)) {
            // The Rarevi Vize shows the picture of its Append command.
            b.Icon = RareviVizeIcon();
            next.push_back(std::move(b));
            continue;
        }
        const std::string ext = ExtensionOf(doc->FileName);
        // One icon is fetched for each extension and shared by all files that have it, so repeated
        // refreshes do not ask the desktop again.
        auto icon = iconCache_.find(ext);
        if (icon == iconCache_.end()) icon = iconCache_.emplace(ext, platform::FileTypeIcon(doc->FileName, 16)).first;
        b.Icon = icon->second;
        next.push_back(std::move(b));
    }
    // Documents whose names differ only in their extension keep it, so that
    // their buttons can be told apart.
    if (!Options.View.DocBarFileExts) {
        // Twins are marked in a first pass and renamed in a second. Renaming at once would hide
        // the match from the other twin: "letter.rtf" and "letter.txt" both read "letter" and must
        // both get their extension back.
        std::vector<bool> twin(next.size());
        for (size_t i = 0; i < next.size(); ++i)
            for (size_t j = 0; j < next.size(); ++j)
                if (i != j && next[i].FullCaption == next[j].FullCaption) twin[i] = true;
        for (size_t i = 0; i < next.size(); ++i)
            if (twin[i] && !next[i].Doc->Flag(dfRareviVize)) next[i].FullCaption = FileNameOf(next[i].Path);
    }
    // The sizes are compared first because std::equal reads as many buttons from the old list as
    // the new one has.
    const bool changed = next.size() != Buttons.size() ||
                         !std::equal(next.begin(), next.end(), Buttons.begin(), [](const TButton& a, const TButton& b) {
                             return a.Doc == b.Doc && a.FullCaption == b.FullCaption;
                         });
    Buttons = std::move(next);
    const int active = IndexOfDocument(GetDocDispatcher().ActiveDoc);
    const bool activeChanged = active != ActiveIndex;
    ActiveIndex = active;
    // CloseRect and CloseDocumentOf use this as an index, so it must not point past a list that
    // has become shorter.
    if (HotIndex >= int(Buttons.size())) HotIndex = -1;
    // The active button is scrolled into view only when the active position has changed. An
    // ordinary refresh therefore leaves the place the user scrolled to.
    if (changed || activeChanged) LayoutButtons(activeChanged);
}

void TDocBar::LayoutButtons(bool ensureVisible) {
    TDocBarLayoutRequest r;
    r.Align = Side();
    r.Rows = Options.View.DocBarRows;
    r.Width = Width();
    r.Height = Height();
    r.Count = int(Buttons.size());
    r.Active = ActiveIndex;
    // The scroll position lives only in the last layout and is handed on from one layout to the
    // next.
    r.FirstVisible = Layout.FirstVisible;
    r.EnsureVisible = ensureVisible;
    r.RowHeight = RowHeight;
    Layout = LayoutDocBar(r);
    // BarHeight follows from the rows, the row height and the side, not from the present height,
    // so the layout run by the resize finds it equal and the recursion ends there. The lines below
    // then work with the layout that the inner call left in Layout.
    if ((r.Align == dbaTop || r.Align == dbaBottom) && Layout.BarHeight != Height() && GetAlign() != alNone)
        SetHeight(Layout.BarHeight);  // the rows decide the height; the resize lays out again
    platform::DeviceContext measure;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        // Buttons out of view have no rectangle, so their captions are fitted to the common width.
        const int w = Layout.Buttons[i].IsEmpty() ? Layout.ButtonWidth : Layout.Buttons[i].Width();
        Buttons[i].Caption = FitDocBarCaption(Buttons[i].FullCaption, w, [&measure](const std::string& s) {
            return measure.TextExtentW(platform::Utf8ToUtf16(s)).cx;
        });
    }
    Invalidate();
}

void TDocBar::ScrollClick(int direction) {
    // PerRow counts one row of a horizontal bar but the whole visible part of a column, so only
    // the former is multiplied by the rows.
    const int page = Side() <= dbaBottom ? std::clamp(Options.View.DocBarRows, 1, 5) * Layout.PerRow : Layout.PerRow;
    const int n = int(Buttons.size());
    // Moves by one button less than a page, so that one stays in view for orientation: with 9
    // shown, a click goes from 0 to 8. The next line catches the negative value that arises when
    // there are fewer buttons than a page.
    Layout.FirstVisible = std::min(n - page, std::max(0, Layout.FirstVisible + direction * std::max(1, page - 1)));
    Layout.FirstVisible = std::max(0, Layout.FirstVisible);
    LayoutButtons(false);
}

// The close button exists only on the button under the pointer, as a 12-pixel square 2 pixels from
// its top and right edges. It is empty when no visible button is hot, and PaintControl then draws
// none.
Rect TDocBar::CloseRect() const {
    if (!Layout.Shown(HotIndex)) return {};
    const Rect b = Layout.Buttons[size_t(HotIndex)];
    const int size = kCloseGlyph + 2;
    return {b.right - size - 2, b.top + 2, b.right - 2, b.top + 2 + size};
}

// Callers use the result as an index into Buttons as well. That holds because UpdateDocBar lays
// out again whenever the number of buttons changes.
int TDocBar::ButtonAt(Point p) const {
    for (int i = int(Layout.Buttons.size()) - 1; i >= 0; --i)
        if (Layout.Shown(i) && Layout.Buttons[size_t(i)].Contains(p)) return i;
    return -1;
}

// Returns the position before which a dropped button would go, from 0 to n, and sets marker to
// where the insertion mark belongs. Returns -1, with marker untouched, when the point is outside
// the bar or there is no button to drop beside.
int TDocBar::FindDropIndex(Point p, Point& marker) const {
    if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height()) return -1;
    const int n = int(Buttons.size());
    if (n == 0) return -1;
    if (Side() <= dbaBottom) {
        const int rows = std::clamp(Options.View.DocBarRows, 1, 5);
        int row = std::min(rows - 1, std::max(0, int(std::lround(double(p.y - 3) / RowHeight))));
        row = std::max(0, row - Layout.EmptyRows);
        const int first = Layout.FirstVisible + row * Layout.PerRow;
        const int last = std::min(n, first + Layout.PerRow) - 1;
        if (first > last) return -1;
        for (int i = first; i <= last; ++i) {
            const Rect b = Layout.Buttons[size_t(i)];
            // The first button whose middle lies beyond the pointer takes the drop before it. With
            // buttons at 3 to 103 and 103 to 203, a pointer at x 60 is past the middle at 53, so
            // the drop goes before the second one.
            if ((b.left + b.right) / 2 > p.x) {
                marker = {b.left, b.top};
                return i;
            }
        }
        marker = {Layout.Buttons[size_t(last)].right, Layout.Buttons[size_t(last)].top};
        // May equal n, which MoveButton accepts as the end of the list.
        return last + 1;
    }
    // In a column the same rule runs downwards, over the visible buttons only.
    int last = -1;
    for (int i = 0; i < n; ++i) {
        if (!Layout.Shown(i)) continue;
        const Rect b = Layout.Buttons[size_t(i)];
        if ((b.top + b.bottom) / 2 > p.y) {
            marker = {b.left, b.top};
            return i;
        }
        last = i;
    }
    if (last == -1) return -1;
    marker = {Layout.Buttons[size_t(last)].left, Layout.Buttons[size_t(last)].bottom};
    return last + 1;
}

void TDocBar::CloseDocumentOf(int index) {
    if (index < 0 || size_t(index) >= Buttons.size()) return;
    TDoc* doc = Buttons[size_t(index)].Doc;
    // The positions shift once the document is gone, so the old hot index would name another
    // button.
    HotIndex = -1;
    // Activated first, so that a question names the document it asks about.
    GetDocDispatcher().ActivateDocument(doc);
    // The command closes the active document, which is why the activation above decides the one
    // that goes. The pointer in doc must not be used from here on.
    GetCommandManager().Execute(cmFileClose);
    if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    UpdateDocBar();
}

void TDocBar::MoveButton(int from, int to) {
    std::vector<TDoc*>& docs = GetDocDispatcher().Docs;
    if (from < 0 || size_t(from) >= docs.size() || to < 0 || size_t(to) > docs.size()) return;
    // The target is counted with the moved button still in its place, so it drops by one once that
    // button is taken out before it. Moving A in A B C D to position 3 inserts at 2 and gives B C
    // A D.
    if (to > from) --to;
    if (to == from) return;
    TDoc* doc = docs[size_t(from)];
    docs.erase(docs.begin() + from);
    docs.insert(docs.begin() + to, doc);
    // The Window menu lists the documents in this order.
    GetCommandManager().Flags |= cfWindowListStale;
    UpdateDocBar();
    if (TMainForm* main = GetMainForm()) main->UpdateUI();
}

void TDocBar::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    if (button == mbRight) {
        resizingRows_ = false;
        if (dragging_) {
            dragging_ = false;
            // The left button is still held at this point. This flag makes MouseMove and MouseUp
            // ignore the rest of that press, until the next left press on a button clears it.
            dragCancelled_ = true;
            dropIndex_ = -1;
            SetControlCursor(*this, kCursorArrow);
            Invalidate();
            return;
        }
        if (Popup) {
            const Point screen = ClientToScreen({x, y});
            Popup->PopupComponent = this;
            Popup->Popup(screen.x, screen.y);
        }
        return;
    }
    if (button != mbLeft) return;
    const Point p{x, y};
    // Tested before the buttons, but takes nothing from them: the edge is 2 pixels deep and lies
    // within the 3-pixel margin beside the rows.
    if (InRowEdge(p)) {
        // A double click on the edge hides the bar; a press starts changing the rows.
        if (shift & ssDouble) GetCommandManager().Execute(6100);
        else resizingRows_ = true;
        return;
    }
    if (Layout.ScrollShown && Layout.ScrollBack.Contains(p)) {
        if (Layout.BackEnabled) ScrollClick(-1);
        return;
    }
    if (Layout.ScrollShown && Layout.ScrollForward.Contains(p)) {
        if (Layout.ForwardEnabled) ScrollClick(1);
        return;
    }
    // The close button lies inside a document button, so it has to be tested before ButtonAt.
    // Otherwise the press would activate the document or start a drag.
    if (HotIndex != -1 && CloseRect().Contains(p)) {
        pressed_ = -2;  // the close button, run on release
        return;
    }
    pressed_ = ButtonAt(p);
    down_ = p;
    dragging_ = false;
    dragCancelled_ = false;
    (void)shift;
}

// Leaves a band around the bar where a release does nothing, so that a slightly missed drop does
// not close a document. On a bar 54 pixels high, y 63 is still near and 64 is far.
bool TDocBar::FarFromBar(Point p) const {
    return p.x < -kCloseMargin || p.y < -kCloseMargin || p.x >= Width() + kCloseMargin ||
           p.y >= Height() + kCloseMargin;
}

// The edge that faces the documents. A bar at the left or right has no rows to change and
// therefore no such edge.
bool TDocBar::InRowEdge(Point p) const {
    if (p.x < 0 || p.x >= Width()) return false;
    if (Side() == dbaTop) return p.y >= Height() - 2 && p.y < Height();
    if (Side() == dbaBottom) return p.y >= 0 && p.y < 2;
    return false;
}

void TDocBar::MouseMove(ShiftState shift, int x, int y) {
    const Point p{x, y};
    if (resizingRows_) {
        // The left button is already up, so the release went unseen and the resizing ends here.
        if (!(shift & ssLeft)) {
            resizingRows_ = false;
            return;
        }
        // The pointer's distance from the outer edge gives the rows.
        const int d = Side() == dbaTop ? y : Height() - y;
        // Rounds to the nearest row count. With rows of 23 in a bar at the top, y 70 gives 64 / 23
        // = 2.8 and so 3 rows. LayoutButtons then sets the bar's height to match.
        const int rows = std::clamp(int(std::lround(double(d - 6) / RowHeight)), 1, 5);
        if (rows != Options.View.DocBarRows) {
            Options.View.DocBarRows = rows;
            LayoutButtons(true);
        }
        return;
    }
    if (!(shift & ssLeft)) {
        SetControlCursor(*this, InRowEdge(p) ? kCursorSizeRows : kCursorArrow);
        // Hovering: the button under the pointer shows the close button.
        const int hot = ButtonAt(p);
        if (hot != HotIndex) {
            HotIndex = hot;
            Invalidate();
        }
        return;
    }
    // Covers a press on no button (-1) and on the close button (-2), neither of which can be
    // dragged. HotIndex stays as it was, so MouseUp still knows whose close button was pressed.
    if (pressed_ < 0 || dragCancelled_) return;
    HotIndex = -1;
    // Once a drag has begun it goes on, even if the pointer comes back to where it started.
    if (!dragging_ && (std::abs(x - down_.x) > kDragThreshold || std::abs(y - down_.y) > kDragThreshold))
        dragging_ = true;
    if (!dragging_) return;
    Point marker{};
    int index = FindDropIndex(p, marker);
    const bool outside = index == -1;
    // Dropping a button before itself or right behind itself changes nothing; for button 2 these
    // are the positions 2 and 3. Whether the pointer is outside is noted beforehand, because -1
    // stands for both cases from here on.
    if (index == pressed_ || index == pressed_ + 1) index = -1;
    SetControlCursor(*this, index != -1              ? kCursorDrag
                            : outside && FarFromBar(p) ? kCursorDragRemove
                                                       : kCursorNoDrop);
    if (index != dropIndex_ || marker.x != dropMark_.x || marker.y != dropMark_.y) {
        dropIndex_ = index;
        dropMark_ = marker;
        Invalidate();
    }
}

void TDocBar::MouseUp(MouseButton button, int x, int y) {
    if (button != mbLeft) return;
    if (std::exchange(resizingRows_, false)) return;
    // The press and the drag are cleared before anything is run, so that the calls below meet a
    // bar with no drag pending.
    const int pressed = std::exchange(pressed_, -1);
    const bool dragged = std::exchange(dragging_, false);
    dropIndex_ = -1;
    if (dragged) SetControlCursor(*this, kCursorArrow);
    Invalidate();
    const Point p{x, y};
    if (pressed == -2) {
        // Acts only if the release is still on the close button, so moving off it before letting
        // go calls the closing off.
        if (CloseRect().Contains(p)) CloseDocumentOf(HotIndex);
        return;
    }
    if (pressed < 0 || dragCancelled_) return;
    if (!dragged) {
        if (ButtonAt(p) == pressed) GetDocDispatcher().ActivateDocument(Buttons[size_t(pressed)].Doc);
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
        UpdateDocBar();
        return;
    }
    Point marker{};
    // Worked out anew, because the stored drop index also held -1 for drops that change nothing,
    // and only a drop outside the bar may close the document.
    const int index = FindDropIndex(p, marker);
    if (index == -1) {
        if (FarFromBar(p)) CloseDocumentOf(pressed);
        return;
    }
    if (index != pressed && index != pressed + 1) MoveButton(pressed, index);
}

void TDocBar::PaintControl(platform::DeviceContext& dc) {
    dc.FillRect({0, 0, Width(), Height()}, platform::SolidBrush(platform::SystemColor(platform::kColorBtnFace)));
    const platform::Brush shadow = platform::SolidBrush(platform::SystemColor(platform::kColorBtnShadow));
    const platform::Brush light = platform::SolidBrush(platform::SystemColor(platform::kColorBtnHighlight));
    if (Side() != dbaBottom) {
        dc.FillRect({0, 0, Width(), 1}, shadow);
        dc.FillRect({0, 1, Width(), 2}, light);
    }
    dc.SetBkMode(platform::BkMode::Transparent);
    for (size_t i = 0; i < Buttons.size(); ++i) {
        if (!Layout.Shown(int(i))) continue;
        const Rect b = Layout.Buttons[i];
        const bool down = int(i) == ActiveIndex;
        // In the flat style only the active button and the one under the pointer have a frame.
        if (down || int(i) == HotIndex || !Options.View.FlatDocBar) {
            // Raised, or pressed in for the active document.
            const platform::Brush& topLeft = down ? shadow : light;
            const platform::Brush& bottomRight = down ? light : shadow;
            dc.FillRect({b.left, b.top, b.right, b.top + 1}, topLeft);
            dc.FillRect({b.left, b.top, b.left + 1, b.bottom}, topLeft);
            dc.FillRect({b.left, b.bottom - 1, b.right, b.bottom}, bottomRight);
            dc.FillRect({b.right - 1, b.top, b.right, b.bottom}, bottomRight);
        }
        int textLeft = b.left + 4;
        if (!Buttons[i].Icon.IsEmpty()) {
            dc.DrawBitmap(b.left + 2, b.top + (b.Height() - Buttons[i].Icon.Height()) / 2, Buttons[i].Icon);
            // The text begins 21 pixels in beside a 16-pixel icon; FitDocBarCaption counts on that
            // room.
            textLeft = b.left + 2 + Buttons[i].Icon.Width() + 3;
        }
        dc.SetTextColor(platform::SystemColor(platform::kColorBtnText));
        dc.TextOutW(textLeft, b.top + 4, platform::Utf8ToUtf16(Buttons[i].Caption));
    }
    if (Layout.ScrollShown) {
        const bool horizontal = Side() <= dbaBottom;
        // Our own arrows: a triangle 4 pixels deep pointing back or forward.
        auto arrow = [&](const Rect& r, bool enabled, bool forward) {
            dc.FrameRect(r, shadow);
            const platform::Brush ink = platform::SolidBrush(
                platform::SystemColor(enabled ? platform::kColorBtnText : platform::kColorGrayText));
            const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            for (int k = 0; k < 4; ++k) {
                // Each step paints one line of the triangle, 7 - 2d pixels long. An arrow pointing
                // back starts with d = 3, a tip of 1 pixel, and widens to 7; one pointing forward
                // runs the other way.
                const int d = forward ? k : 3 - k;  // the tip at the pointing side
                if (horizontal)
                    dc.FillRect({cx - 2 + k, cy - 3 + d, cx - 1 + k, cy + 4 - d}, ink);
                else
                    dc.FillRect({cx - 3 + d, cy - 2 + k, cx + 4 - d, cy - 1 + k}, ink);
            }
        };
        arrow(Layout.ScrollBack, Layout.BackEnabled, false);
        arrow(Layout.ScrollForward, Layout.ForwardEnabled, true);
    }
    if (const Rect c = CloseRect(); !c.IsEmpty()) {
        const platform::Bitmap glyph = DocBarCloseGlyph(kCloseGlyph);
        dc.DrawBitmap(c.left + 1, c.top + 1, glyph);
    }
    // Painted last so that it lies over the buttons. In rows it is an upright stroke with a cap at
    // each end, in a column a line across the button width.
    if (dragging_ && dropIndex_ != -1) {
        const platform::Brush mark = platform::SolidBrush(platform::SystemColor(platform::kColorWindowText));
        if (Side() <= dbaBottom) {
            dc.FillRect({dropMark_.x - 1, dropMark_.y, dropMark_.x + 1, dropMark_.y + RowHeight}, mark);
            dc.FillRect({dropMark_.x - 3, dropMark_.y, dropMark_.x + 3, dropMark_.y + 2}, mark);
            dc.FillRect({dropMark_.x - 3, dropMark_.y + RowHeight - 2, dropMark_.x + 3, dropMark_.y + RowHeight}, mark);
        } else {
            dc.FillRect({dropMark_.x, dropMark_.y - 1, dropMark_.x + Layout.ButtonWidth, dropMark_.y + 1}, mark);
        }
    }
}

// --- Drags from elsewhere ----------------------------------------------------------------------

uint32_t TDocBar::EffectFor(const DragInfo& info) const {
    // This only chooses the pointer feedback, as Drop takes nothing. Moving is preferred when the
    // source allows it, unless Ctrl is the only modifier held; Ctrl with Shift still moves.
    if (!Options.Edit.DragDrop || !(allowed_ & (deCopy | deMove))) return deNone;
    const bool ctrlAlone = (info.Shift & (ssCtrl | ssShift | ssAlt)) == ssCtrl;
    return (allowed_ & deMove) && !ctrlAlone ? deMove : deCopy;
}

uint32_t TDocBar::DragEnter(const DragInfo& info) {
    allowed_ = info.Allowed;
    // Forgetting the last document makes DragOver treat the first button as new. Otherwise a drag
    // that left and came back to the same button would not start the timer again.
    HoverDoc = nullptr;
    return DragOver(info);
}

uint32_t TDocBar::DragOver(const DragInfo& info) {
    if (!Options.Edit.DragDrop) return deNone;
    const int index = ButtonAt(info.Client);
    TDoc* doc = index == -1 ? nullptr : Buttons[size_t(index)].Doc;
    if (doc != HoverDoc) {
        // The timer restarts only when the pointer reaches another button; moves within one button
        // let the second run on.
        HoverTimer->SetEnabled(false);
        HoverDoc = doc;
        // Resting over another document's button for a second activates it.
        if (doc && doc != GetDocDispatcher().ActiveDoc) HoverTimer->SetEnabled(true);
    }
    return doc ? EffectFor(info) : deNone;
}

// Without this, a document would still be activated after the drag had left its button.
void TDocBar::DragLeave() { HoverTimer->SetEnabled(false); }

uint32_t TDocBar::Drop(const DragInfo& info) {
    HoverTimer->SetEnabled(false);
    bool files = false;
    // A list of files brings up no message, but like everything else dropped here it is not taken.
    if (info.Items)
        for (const auto& item : *info.Items) files |= item.Format == "text/uri-list";
    // Queued rather than shown at once, so that the drop can return to its source first. The main
    // window shows queued messages from its idle pass.
    if (!files)
        QueueMessageBox("Sorry, but you cannot drop an item onto a document button.\r\rBut if you drag the item over "
                        "a document button without releasing the mouse button for about a second, the "
                        "corresponding document window will be activated and you can then drag the item into the "
                        "document window.",
                        mkInformation, mbOK);
    // Tells the source that nothing was taken, so that it does not treat its content as moved.
    return deNone;
}
