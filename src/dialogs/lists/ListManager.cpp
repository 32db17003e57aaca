/*
 * Shows a document's lists as previews in sideways-scrolling columns and runs commands on the
 * highlighted one. Refresh is the hub: it filters the document's lists into Lists, sizes Infos to
 * match and sets the list box's count and highlight, so one index means the same list in all of
 * them. Painting an item fills its Infos entry, which the preview host's hit test reads later.
 * Commands that may change the lists end in another Refresh, because Lists holds bare pointers
 * into the document. Remember copies highlight and scroll place into the document's own memory on
 * clicks, scrolling and refreshes.
 */
#include "dialogs/lists/ListManager.h"

#include <algorithm>
#include <string>

#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/lists/ListPreviewHost.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/FormEx.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;
using platform::Rect;

namespace {

TListManager* g_page = nullptr;  // the page the side panel hosts

constexpr int32_t kLabelHeight = 16;  // of "List %d" in bold

// The position in this array is the value kept in LstMan_ShowLists: 0 to 2 equal the TListKind
// numbers and 3 means no filter, so the order must follow that enum.
const char* const kFilterItems[4] = {"simple bulleted lists", "simple numbered lists", "outline lists",
                                     "lists of all types"};

// The negative height asks for the character height rather than the cell height.
platform::FontHandle PageFont(bool bold) {
    platform::LogicalFont lf;
    lf.FaceName = "Arial";
    lf.Height = -12;
    lf.Weight = bold ? 700 : 400;
    return platform::Font::Create(lf);
}

}  // namespace

// --- The list box ---------------------------------------------------------------

TListManagerListBox::TListManagerListBox(Component* owner) : Control(owner) {
    SetTabStop(true);
    ScrollBar = new platform::ui::ScrollBar(owner);
    ScrollBar->OnChange = [this](Component*) {
        FirstColumn = ScrollBar->Position();
        if (OnScrolled) OnScrolled();
        Invalidate();
    };
    OnPaint = [this](Control*, platform::DeviceContext& dc) { Paint(dc); };
}

// Both the width and the divisor are held at 1 or more, since ItemAt divides by the result.
int32_t TListManagerListBox::ItemWidth() const { return std::max(1, ClientWidth() / std::max(1, Columns)); }

// Items run down a column first, then on to the next. With Rows 3, FirstColumn 1 and items 150 by
// 150, index 7 lies in column 7 / 3 - 1 = 1 and row 1, so its rectangle is (150, 150, 300, 300).
// Items scrolled off to the left get negative x values.
Rect TListManagerListBox::ItemRect(int32_t index) const {
    const int32_t column = index / std::max(1, Rows) - FirstColumn;
    const int32_t row = index % std::max(1, Rows);
    const int32_t w = ItemWidth();
    return Rect{column * w, row * ItemHeight, column * w + w, row * ItemHeight + ItemHeight};
}

// The inverse of ItemRect: with the same sizes, point (160, 155) gives column 1 + 1 = 2 and row 1,
// so 2 * 3 + 1 = 7. The row test is needed because a point below the last row would otherwise
// count as an item of the next column.
int32_t TListManagerListBox::ItemAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0) return -1;
    const int32_t column = x / ItemWidth() + FirstColumn;
    const int32_t row = y / std::max(1, ItemHeight);
    if (row >= Rows) return -1;
    const int32_t i = column * Rows + row;
    return i < ItemCount ? i : -1;
}

// Must follow any change to ItemCount, Rows or Columns, as it derives the scroll range from them
// and pulls FirstColumn back into it. Eight items in rows of 3 need (8 + 2) / 3 = 3 columns; with
// 2 visible, FirstColumn may be 0 or 1.
void TListManagerListBox::Changed() {
    const int32_t columns = (ItemCount + Rows - 1) / std::max(1, Rows);
    ScrollBar->SetMin(0);
    ScrollBar->SetMax(std::max(0, columns - Columns));
    FirstColumn = std::clamp(FirstColumn, 0, std::max(0, columns - Columns));
    ScrollBar->SetPosition(FirstColumn);
    ScrollBar->SetVisible(Visible() && columns > Columns);
    Invalidate();
}

void TListManagerListBox::Paint(platform::DeviceContext& dc) {
    dc.FillRect(ClientRect(), platform::SolidBrush(ResolveColor(clWindow)));
    const int32_t count = std::max(ItemCount, 1);  // the "no list" line without lists
    for (int32_t i = FirstColumn * Rows; i < count && i < (FirstColumn + Columns) * Rows; ++i)
        if (OnDrawItem) OnDrawItem(dc, i, ItemRect(i));
}

// --- The page --------------------------------------------------------------------

TListManager::TListManager(Component* owner) : Control(owner) {
    g_page = this;
    ShowLbl = new Label(owner);
    ShowLbl->SetParent(this);
    ShowLbl->SetText("Show");
    ShowLbl->SetBounds(2, 7, 34, kLabelHeight);
    FilterCmbBx = new ComboBox(owner, csDropDownList);
    FilterCmbBx->SetParent(this);
    FilterCmbBx->OnSelect = [this](Component*) {
        // Arrange sets this flag while it fills the box, so that filling neither rewrites the
        // option nor refreshes the page.
        if (filling_) return;
        const int i = FilterCmbBx->ItemIndex();
        if (i >= 0 && i <= 3) Options.View.LstMan_ShowLists = uint8_t(i);
        Refresh(Doc);
        if (!Lists.empty()) ListBox->SetFocus();
    };
    ListBox = new TListManagerListBox(owner);
    ListBox->SetParent(this);
    ListBox->OnDrawItem = [this](platform::DeviceContext& dc, int32_t i, const Rect& r) { DrawItem(dc, i, r); };
    ListBox->OnMouseDown = [this](Component*, MouseButton, ShiftState, int x, int y) {
        // A click beside the items gives -1, which clears the highlight and thereby disables the
        // commands that need a list.
        ListBox->ItemIndex = ListBox->ItemAt(x, y);
        Remember();
        ListBox->Invalidate();
    };
    ListBox->OnScrolled = [this] { Remember(); };
    ListBox->OnDblClick = [this](Component*) { RunCommand(9330); };
    // A cramped list offers its full preview at the item's lower right.
    previewHost_ = std::make_unique<TListPreviewHost>();
    // The host answers from Infos, so an item's offer dates from its last painting; Refresh resets
    // the entries until the items are drawn again.
    previewHost_->Control = ListBox;
    previewHost_->HitTest = [this](platform::Point screen, TListPreviewHit& hit) {
        const platform::Point p = ListBox->ScreenToClient(screen);
        const int32_t i = ListBox->ItemAt(p.x, p.y);
        if (!Doc || i < 0 || size_t(i) >= Infos.size() || size_t(i) >= Lists.size() || !Infos[size_t(i)].FullPreviewOffered)
            return false;
        const Rect r = ListBox->ItemRect(i);
        hit.Button = ListBox->ClientToScreen({r.right - 30, r.bottom - 30});
        // Starts the full preview at the height where DrawItem puts the small one, below the
        // title: 20 pixels down for a title 16 high.
        hit.Origin = ListBox->ClientToScreen({r.left + 2, r.top + titleHeight_ + 4});
        hit.Info = Infos[size_t(i)];
        hit.Info.ItemIndex = i;
        return true;
    };
    previewHost_->Draw = [this](platform::DeviceContext& dc, const Rect& r, int32_t item) {
        // The window showing the full preview can ask after the lists have changed, so the index
        // and the list's presence in the document are checked again here.
        if (!Doc || item < 0 || size_t(item) >= Lists.size() || ListIndexOf(*Doc, Lists[size_t(item)]) < 0) return;
        const TGenerateListPreviewOptions options = PreviewOptions(*Lists[size_t(item)]);
        // No info record is passed, so drawing at full size leaves the item's Infos entry as the
        // small preview set it.
        DrawListPreview(Lists[size_t(item)], NotSet, *Doc, nullptr, &options, 0, NotSet, r, dc);
    };
    AddListPreviewHost(previewHost_.get());
}

TListManager::~TListManager() {
    // The host list keeps bare pointers, so the host has to leave it before previewHost_ is freed.
    RemoveListPreviewHost(previewHost_.get());
    // A page created later may have taken over g_page; its pointer must survive the end of this
    // one.
    if (g_page == this) g_page = nullptr;
}

// Collects the document styles whose paragraph format names this list by handle, each with the
// level it uses. The result points to the list, which must outlive it.
TGenerateListPreviewOptions TListManager::PreviewOptions(const TAutoList& list) const {
    TGenerateListPreviewOptions options;
    options.List = &list;
    if (Doc && Doc->Styles)
        for (int s = 0; s < Doc->Styles->Count(); ++s) {
            const TStyle& style = (*Doc->Styles)[s];
            if (style.ParFormat[paList] != list.Handle) continue;
            // NotSet is tested before the clamp, which would otherwise turn the marker into some
            // valid level. A single-level list uses level 0 whatever the style says.
            const int32_t level = list.SingleLevel || style.ParFormat[paListLevel] == NotSet
                                      ? 0
                                      : std::clamp(style.ParFormat[paListLevel], 0, ListLevelCount - 1);
            options.StyleNames.emplace_back(style.DisplayName.empty() ? style.Name : style.DisplayName, level);
        }
    return options;
}

// Sizes are worked out from the top down: the filter row, then as many rows as fit at 150 pixels
// or more, then the columns. At height 500 with the filter ending at 24, 470 pixels remain, which
// gives 3 rows of 156. Changed comes last because it needs the final rows and columns.
void TListManager::Arrange(int32_t width, int32_t height) {
    SetBounds(Left(), Top(), width, height);
    // The filter is filled on the first call; later calls find items in it and leave the choice
    // alone.
    if (FilterCmbBx->ItemCount() == 0) {
        filling_ = true;
        for (const char* item : kFilterItems) FilterCmbBx->AddItem(item);
        FilterCmbBx->SetItemIndex(std::min<int>(Options.View.LstMan_ShowLists, 3));
        filling_ = false;
    }
    const int32_t labelRight = ShowLbl->Left() + ShowLbl->Width() + 4;
    FilterCmbBx->SetBounds(labelRight, 3, std::max(20, width - 2 - labelRight), 21);
    const int32_t filterBottom = FilterCmbBx->Top() + FilterCmbBx->Height();
    const int32_t available = std::max(1, height - (filterBottom + 6));
    const int32_t rows = std::max(1, available / 150);
    int32_t itemHeight = available / rows;
    ListBox->SetBounds(0, filterBottom + 2, width, rows * itemHeight + 4);
    if (ListBox->ClientWidth() < 280) {
        ListBox->Columns = 1;
    } else {
        // At 280 pixels or wider, columns are at least 140 wide and share the rest: 450 gives 3
        // columns of 150. The item height is worked out again to leave room for the scroll bar
        // along the bottom.
        ListBox->Columns = ListBox->ClientWidth() / 140;
        itemHeight = std::max(1, (available - ScrollBarExtent() - 2) / rows);
    }
    ListBox->Rows = rows;
    ListBox->ItemHeight = itemHeight;
    // The bar is a child of the page rather than of the list box, so its bounds are in page
    // coordinates and it lies over the box's bottom edge.
    ListBox->ScrollBar->SetParent(this);
    ListBox->ScrollBar->SetBounds(0, ListBox->Top() + ListBox->Height() - ScrollBarExtent(), width,
                                  ScrollBarExtent());
    ListBox->Changed();
}

// Stores the highlight as an index into all the document's lists, not into the filtered ones, so
// it still fits after the filter changes. Either pointer of the memory may be null, and that part
// is then skipped.
void TListManager::Remember() {
    if (!Doc || !MemoryOf) return;
    const TListPageMemory memory = MemoryOf(*Doc);
    if (memory.List) *memory.List = Highlighted() ? ListIndexOf(*Doc, Highlighted()) : -1;
    if (memory.Top) *memory.Top = ListBox->FirstColumn;
}

// Reads the new document's memory before anything else changes, because the closing Remember
// writes over it.
void TListManager::Refresh(TDoc* doc) {
    TAutoList* keep = Highlighted();
    const bool switched = doc != Doc;
    if (switched && doc && MemoryOf) {
        // The list this document had highlighted, where the page last showed it.
        const TListPageMemory memory = MemoryOf(*doc);
        const int32_t i = memory.List ? *memory.List : -1;
        // The remembered index may be out of date, so it is checked against the document's present
        // lists.
        keep = i >= 0 && size_t(i) < doc->Lists.size() ? doc->Lists[size_t(i)].get() : nullptr;
        if (memory.Top) ListBox->FirstColumn = std::max(0, *memory.Top);
    }
    Doc = doc;
    Lists.clear();
    const int32_t show = Options.View.LstMan_ShowLists;
    if (doc)
        for (const auto& l : doc->Lists)
            if (l && (show == 3 || l->Kind() == show)) Lists.push_back(l.get());
    // The entries are emptied along with the list pointers, since the old ones describe items that
    // may now stand at other places.
    Infos.assign(Lists.size(), TListPreviewInfo{});
    ListBox->ItemCount = int32_t(Lists.size());
    // The kept pointer is merely compared with the addresses in Lists, so it may belong to a list
    // that is gone or filtered out. In that case the highlight falls to the first item, or to -1
    // when there are none.
    const auto it = std::find(Lists.begin(), Lists.end(), keep);
    ListBox->ItemIndex = it != Lists.end() ? int32_t(it - Lists.begin()) : (Lists.empty() ? -1 : 0);
    ListBox->SetEnabled(!Lists.empty());
    ListBox->Changed();
    Remember();
}

TAutoList* TListManager::Highlighted() const {
    const int32_t i = ListBox->ItemIndex;
    return i >= 0 && i < int32_t(Lists.size()) ? Lists[size_t(i)] : nullptr;
}

// While one kind is shown, the dialog is held to that kind, so that a new or edited list does not
// drop out of the filtered page.
uint32_t TListManager::DialogFlags() const {
    return lfdGallery | (Options.View.LstMan_ShowLists == 3 ? 0 : lfdOwnKindOnly);
}

// Composes the whole item in an off-screen bitmap and copies it over in one go, which avoids
// flicker. The bitmap is at least 1 by 1, even for an empty rectangle.
void TListManager::DrawItem(platform::DeviceContext& dc, int32_t index, const Rect& r) {
    const uint32_t window = ResolveColor(clWindow);
    platform::Bitmap bitmap(std::max(1, r.Width()), std::max(1, r.Height()), 24);
    platform::DeviceContext bdc(bitmap);
    bdc.FillRect(Rect{0, 0, r.Width(), r.Height()}, platform::SolidBrush(window));
    bdc.SetBkMode(platform::BkMode::Transparent);
    bdc.SetTextColor(ResolveColor(clWindowText));
    // Paint asks for item 0 even when there are no lists, and that call ends here.
    if (Lists.empty() || !Doc) {
        bdc.SelectFont(PageFont(false));
        bdc.TextOutW(2, 2, u"<No list in document>");
        dc.DrawBitmap(r.left, r.top, bitmap);
        return;
    }
    if (index >= int32_t(Lists.size())) return;
    // A list that left the document since the last refresh is not drawn.
    TAutoList* list = Lists[size_t(index)];
    if (ListIndexOf(*Doc, list) < 0) return;
    bdc.SelectFont(PageFont(true));
    // The number is the place in the filtered view, so the same list can have another number under
    // another filter.
    const std::string title = "List " + std::to_string(index + 1);
    std::u16string t(title.begin(), title.end());
    bdc.TextOutW(4, 2, t);
    const int32_t titleHeight = bdc.TextExtentW(t).cy;
    titleHeight_ = titleHeight;
    int32_t x = 4 + bdc.TextExtentW(t).cx;
    // The kind is spelled out when all types are mixed, giving for example "List 2 (outline)";
    // under a single kind the filter already says it.
    if (Options.View.LstMan_ShowLists == 3) {
        bdc.SelectFont(PageFont(false));
        const std::string kind = std::string(" (") + ListKindName(list->Kind()) + ")";
        bdc.TextOutW(x, 2, std::u16string(kind.begin(), kind.end()));
    }
    const Rect preview{4, titleHeight + 4, r.Width() - 4, r.Height() - 4};
    const TGenerateListPreviewOptions options = PreviewOptions(*list);
    // The preview shows the indents the list's paragraphs share, on a copy
    // of the levels that is put back afterwards.
    TAutoList saved;
    // From here to the Assign that restores the levels, the document's own list is altered, so no
    // early return may be put between them.
    saved.Assign(*list);
    TParFormat pars[ListLevelCount];
    TCharFormat chars[ListLevelCount];
    GetListLevelFormats(*Doc, *list, pars, chars);
    // A single-level list has just level 0 to adjust. A level takes over both indents or neither,
    // so a first-line indent is not paired with a left indent from another source.
    for (int l = (list->SingleLevel ? 0 : ListLevelCount - 1); l >= 0; --l)
        if (pars[l][paFirstIndent] != NotSet && pars[l][paLeftIndent] != NotSet) {
            list->Levels[l].ParFormat[paFirstIndent] = pars[l][paFirstIndent];
            list->Levels[l].ParFormat[paLeftIndent] = pars[l][paLeftIndent];
        }
    if (size_t(index) >= Infos.size()) Infos.resize(size_t(index) + 1);
    DrawListPreview(list, NotSet, *Doc, &Infos[size_t(index)], &options, 0, NotSet, preview, bdc);
    list->Assign(saved);
    // Set after drawing, since DrawListPreview was handed the same entry to fill.
    Infos[size_t(index)].ItemIndex = index;
    bdc.FrameRect(preview, platform::SolidBrush(ResolveColor(clBtnFace)));
    const bool highlighted = index == ListBox->ItemIndex;
    bdc.FrameRect(Rect{1, 1, r.Width() - 1, r.Height() - 1},
                  platform::SolidBrush(highlighted ? 0xFF0000 : ResolveColor(clBtnFace)));
    dc.DrawBitmap(r.left, r.top, bitmap);
}

// The new-list command 9332 needs just a document; the others act on the highlighted list.
bool TListManager::CommandEnabled(int32_t id) const {
    if (!Doc) return false;
    switch (id) {
    case 9330:
    case 9331:
    case 9333:
    case 9334:
    case 9335: return Highlighted() != nullptr;
    case 9332: return true;
    default: return false;
    }
}

void TListManager::SelectListParagraphs() {
    TAutoList* list = Highlighted();
    if (!Doc || !list) return;
    // The search covers either the headers and footers or the text before them, depending on which
    // is being edited, so the selection stays in the part the user works in.
    auto ranges =
        ListRanges(*Doc, *list, Doc->EditedHeaderFooter ? lsHeadersFooters : lsBeforeHeadersFooters);
    if (!ranges) {
        ShowInfo("Sorry but this list actually includes no paragraphs, or such paragraphs are part of currently "
                 "unavailable portions of this document.");
        return;
    }
    // Neighbouring ranges are merged before they become the selection; the caret then goes to the
    // start of the first one.
    JoinAdjacentFragments(*Doc, *ranges);
    Doc->Selection->Assign(*ranges);
    Doc->Caret = Doc->Selection->First->Start;
    UpdateSelectionFormat(*Doc);
    Doc->Repaint();
}

// Commands that leave by break reach the closing Refresh. Selecting paragraphs, cancelling the
// dialog and an unchanged edit return directly, as the set of lists is the same.
void TListManager::RunCommand(int32_t id) {
    if (!CommandEnabled(id)) return;
    TAutoList* list = Highlighted();
    switch (id) {
    case 9330: SelectListParagraphs(); return;
    case 9331: {
        void* args[] = {list};
        ExecuteOperation(*Doc, okApplyList, args);
        break;
    }
    case 9333: {
        void* args[] = {list};
        ExecuteOperation(*Doc, okNewListFromTemplate, args);
        break;
    }
    case 9335: {
        void* args[] = {list};
        ExecuteOperation(*Doc, okDeleteListFormat, args);
        break;
    }
    case 9332:
    case 9334: {
        const int32_t show = Options.View.LstMan_ShowLists;
        // A new list starts from the gallery's default entry of the kind shown, or from the
        // bulleted one (kind 0) when all types are shown.
        const TAutoList* start = id == 9334 ? list : ListGalleryDefaultEntry(show == 3 ? 0 : show);
        if (!start) return;
        int32_t level = 0;
        TGenerateListPreviewOptions options;
        options.List = id == 9334 ? list : nullptr;
        std::unique_ptr<TAutoList> result;
        if (!ExecuteListFormatDialog(start, level, *Doc, id == 9334 ? "Edit List Format" : "New List Format",
                                     nullptr, &options, DialogFlags(), result) ||
            !result)
            return;
        if (id == 9334) {
            // Confirming the dialog without a change runs no operation.
            if (SameAutoList(*list, *result, false)) return;
            // The operation receives a bare pointer; the result stays owned here and is freed when
            // this case ends.
            void* args[] = {list, result.get()};
            ExecuteOperation(*Doc, okListFormat, args);
        } else {
            // The document takes over the list first, so the pointer handed to the apply operation
            // belongs to the document and not to this function.
            TAutoList& added = AddDocList(*Doc, std::move(result));
            void* args[] = {&added};
            ExecuteOperation(*Doc, okApplyList, args);
        }
        break;
    }
    default: return;
    }
    Refresh(Doc);
}

// --- The tool window -------------------------------------------------------------

TListManager* ListPageIfExists() { return g_page; }
