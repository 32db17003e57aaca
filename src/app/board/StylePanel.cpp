// The Styles page: its list and tree, applying a style, and re-basing one.
#include "app/board/StylePanel.h"

#include <algorithm>
#include <cctype>

#include "app/board/ControlBoard.h"
#include "app/board/FormatSample.h"
#include "app/core/Shell.h"
#include "app/menus/HotKeys.h"
#include "dialogs/styles/StyleDlgSupport.h"
#include "dialogs/styles/StyleListDlg.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// The one page that StylePanel() hands out. The constructor fills it only when it is empty and the
// destructor clears it only when it points at the dying page, so a second page never displaces the
// first.
TStylePanel* g_stylePanel = nullptr;

std::string ShownName(const TStyle& s) { return s.DisplayName.empty() ? s.Name : s.DisplayName; }

// Compares byte by byte without regard to case; when one name is a prefix of the other the shorter
// comes first. Names equal but for case fall back to the style index, so "Body" at 3 sorts before
// "body" at 7 and the order never depends on the sort algorithm.
bool NameLess(const std::pair<std::string, int32_t>& a, const std::pair<std::string, int32_t>& b) {
    const size_t n = std::min(a.first.size(), b.first.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(uint8_t(a.first[i])), y = std::tolower(uint8_t(b.first[i]));
        if (x != y) return x < y;
    }
    return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.second < b.second;
}

void AddStyleChildren(pu::TreeView& tree, pu::TreeNode* parent, int32_t base,
                      std::vector<std::pair<std::string, int32_t>>& left, const TStyleList& styles, int depth) {
    // Based-on chains are repaired on reading, so they end; the depth cap keeps a broken one finite.
    if (depth > styles.Count()) return;
    // The children are moved out of `left` before any recursion: the deeper calls erase from the
    // same vector, which would invalidate an iterator still walking it. Taking a style out also
    // means it can appear only once in the tree, and the name order of `left` carries over to the
    // siblings.
    std::vector<std::pair<std::string, int32_t>> mine;
    for (auto it = left.begin(); it != left.end();) {
        if (styles[it->second].BasedOn == base) {
            mine.push_back(*it);
            it = left.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [name, index] : mine) {
        pu::TreeNode* node = tree.AddChild(parent, name, index);
        AddStyleChildren(tree, node, index, left, styles, depth + 1);
    }
}

// Depth-first search by the style index kept in the node's Data; the first match wins, and a null
// node gives null.
pu::TreeNode* FindNode(pu::TreeNode* node, int32_t style) {
    if (!node) return nullptr;
    if (node->Data == style) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (pu::TreeNode* found = FindNode(node->Item(i), style)) return found;
    return nullptr;
}

} // namespace

// Pairs each shown name with its style index, because sorting loses the position. The list and the
// tree are both built from this, so they agree on order.
std::vector<std::pair<std::string, int32_t>> SortedStyleNames(const TStyleList& styles) {
    std::vector<std::pair<std::string, int32_t>> names;
    for (int32_t i = 0; i < styles.Count(); ++i) names.emplace_back(ShownName(styles[i]), i);
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

void BuildStyleTree(pu::TreeView& tree, const TStyleList& styles) {
    tree.Clear();
    // Holds the styles that still have no node. The roots are taken out first, then each
    // AddStyleChildren call takes the direct children of one style.
    std::vector<std::pair<std::string, int32_t>> left = SortedStyleNames(styles);
    // Styles based on none (or on a style outside the list) are the roots.
    std::vector<std::pair<std::string, int32_t>> roots;
    for (auto it = left.begin(); it != left.end();) {
        const int32_t base = styles[it->second].BasedOn;
        if (base < 0 || base >= styles.Count()) {
            roots.push_back(*it);
            it = left.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [name, index] : roots) {
        pu::TreeNode* node = tree.AddChild(nullptr, name, index);
        AddStyleChildren(tree, node, index, left, styles, 1);
    }
}

// Tells whether `dragged` may be based on `target`. It is asked while dragging, and again by
// RebaseStyle before anything changes.
bool CanRebaseStyle(const TStyleList& styles, int32_t dragged, int32_t target) {
    if (!styles.Style(dragged) || !styles.Style(target)) return false;
    // Dropping a style on itself is meaningless, and dropping it on its present base would change
    // nothing.
    if (target == dragged || target == styles[dragged].BasedOn) return false;
    std::vector<int32_t> descendants;
    styles.GetDescendants(dragged, descendants, true);
    // A descendant may not become the base: with B based on A and C on B, basing A on C would
    // close the loop A, C, B, A.
    return std::find(descendants.begin(), descendants.end(), target) == descendants.end();
}

// Makes the change on a copy of the style list and hands that copy to an operation, so the
// document's own list is not written here. Returns true only if the operation moved the undo
// index.
bool RebaseStyle(TDoc& doc, int32_t dragged, int32_t target) {
    if (!doc.Styles || !CanRebaseStyle(*doc.Styles, dragged, target)) return false;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Styles = std::make_unique<TStyleList>(&doc);
    info->Styles->Assign(*doc.Styles);
    (*info->Styles)[dragged].BasedOn = target;
    std::vector<int32_t> changed{dragged};
    // A style's descendants inherit from it, so they are reported as changed along with the
    // dragged style itself.
    doc.Styles->GetDescendants(dragged, changed, true);
    info->Changed = changed;
    info->Current = dragged;
    const int32_t before = doc.UndoIndex;
    doc.PushFlag(dfNoCaretScroll);
    // release() gives up ownership of the info here, so `info` is empty afterwards and must not be
    // used again.
    void* args[] = {info.release()};
    ExecuteOperation(doc, okFormatStyleList, args);
    // The flag is popped before the early return below, which keeps push and pop paired on both
    // outcomes.
    doc.PopFlag();
    if (doc.UndoIndex == before) return false;
    BoardStateOf(doc).CurrentStyle = dragged;
    return true;
}

// Returns true only when the operation moved the undo index. The arguments are passed as addresses
// of locals, which live until the call has returned.
bool ApplyStyleToSelection(TDoc& doc, int32_t style) {
    if (!doc.Styles || !doc.Styles->Style(style)) return false;
    int32_t index = style;
    uint8_t reset = 0;
    void* args[] = {&index, &reset};
    const int32_t before = doc.UndoIndex;
    ExecuteOperation(doc, okApplyStyle, args);
    return doc.UndoIndex != before;
}

// ---- The page -----------------------------------------------------------------------------

TStylePanel::TStylePanel(pu::Component* owner) : pu::Control(owner) {
    if (!g_stylePanel) g_stylePanel = this;
    pu::FontDesc bold;
    bold.Name = "Liberation Sans";
    bold.Bold = true;
    label_ = new pu::Label(this);
    label_->SetParent(this);
    label_->SetParentFont(false);
    label_->SetFont(bold);
    label_->SetText("Styles:");
    TreeBtn = new pu::RadioButton(this);
    TreeBtn->SetParent(this);
    TreeBtn->SetText("tree");
    ListBtn = new pu::RadioButton(this);
    ListBtn->SetParent(this);
    ListBtn->SetText("list");
    List = new pu::ListBox(this, pu::lbOwnerDrawFixed);
    List->SetParent(this);
    List->SetItemHeight(34);
    List->OnDrawItem = [this](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& r,
                              uint8_t state) { DrawItem(index, dc, r, (state & pu::odSelected) != 0); };
    List->Tag = 9615;
    Tree = new pu::TreeView(this);
    Tree->SetParent(this);
    Tree->Tag = 9615;
    Descriptions = new pu::CheckBox(this);
    Descriptions->SetParent(this);
    Descriptions->SetText("Popup descriptions");
    // The stored settings go into the check box and the radio buttons before their OnClick
    // handlers are attached further down, so setting them here cannot run those handlers.
    Descriptions->SetChecked(Options.Internal.StlPal_ShowDesc);
    (Options.Internal.StyleManViewKind == 1 ? ListBtn : TreeBtn)->SetChecked(true);
    // Stores the chosen view, then lays the page out again; ArrangeControls is what shows one
    // control and hides the other.
    auto view = [this](bool list) {
        Options.Internal.StyleManViewKind = list ? 1 : 0;
        ArrangeControls(Width());
    };
    TreeBtn->OnClick = [view](pu::Component*) { view(false); };
    ListBtn->OnClick = [view](pu::Component*) { view(true); };
    Descriptions->OnClick = [this](pu::Component*) { Options.Internal.StlPal_ShowDesc = Descriptions->Checked(); };
    List->OnClick = [this](pu::Component*) {
        // Only a click of the user's own counts as a choice. While Refresh moves the highlight,
        // `updating_` keeps this from recording it in CurrentStyle.
        if (doc_ && !updating_) BoardStateOf(*doc_).CurrentStyle = HighlightedStyle();
        Shell().RequestUpdateUI();
    };
    List->OnDblClick = [this](pu::Component*) { ApplyHighlighted(); };
    Tree->OnChange = [this](pu::Component*) {
        if (updating_ || !doc_) return;
        pu::TreeNode* node = Tree->Selected();
        BoardStateOf(*doc_).CurrentStyle = node ? int32_t(node->Data) : -1;
        Shell().RequestUpdateUI();
    };
    Tree->OnDblClick = [this](pu::Component*) { ApplyHighlighted(); };
    // With popup descriptions on, the style under the pointer describes itself.
    auto describe = [this](pu::Message& m, bool tree) {
        auto* info = reinterpret_cast<pu::HintInfo*>(m.LParam);
        if (!info) return false;
        info->Text.clear();
        if (Options.Internal.StlPal_ShowDesc && doc_ && doc_->Styles) {
            // Pending updates run first so that the rows hit-tested below are current. The
            // document is tested again afterwards rather than relying on the check made before
            // this call.
            Shell().UpdatePendingUI();
            int32_t style = -1;
            if (tree) {
                if (pu::TreeNode* node = Tree->NodeAt(info->X, info->Y)) style = int32_t(node->Data);
            } else if (const int row = List->ItemAtPos({info->X, info->Y}); row >= 0) {
                style = int32_t(List->ItemObject(row));
            }
            if (doc_ && doc_->Styles)
                if (const TStyle* s = doc_->Styles->Style(style)) info->Text = ShownName(*s) + "\r" + s->Describe(true);
            // The hint may be half as wide again as the control: 300 for a width of 200.
            info->MaxWidth = (tree ? Tree->Width() : List->Width()) * 3 / 2;
            info->ReshowTimeout = 300;
        }
        m.Result = 0;
        return true;
    };
    List->SetMessageHandler(pu::CM_HINTSHOW, [describe](pu::Message& m) { return describe(m, false); });
    Tree->SetMessageHandler(pu::CM_HINTSHOW, [describe](pu::Message& m) { return describe(m, true); });
    // Dragging a style onto another bases it on that one.
    Tree->OnDragAccept = [this](pu::TreeNode* dragged, pu::TreeNode* target) {
        return doc_ && doc_->Styles && CanRebaseStyle(*doc_->Styles, int32_t(dragged->Data), int32_t(target->Data));
    };
    Tree->OnNodeDrop = [this](pu::TreeNode* dragged, pu::TreeNode* target) {
        if (!doc_ || !RebaseStyle(*doc_, int32_t(dragged->Data), int32_t(target->Data))) return;
        // This rebuilds the tree and so drops its nodes; `dragged` and `target` must not be used
        // after it.
        Refresh(*doc_, true);
        Shell().RequestUpdateUI();
    };
}

TStylePanel::~TStylePanel() {
    if (g_stylePanel == this) g_stylePanel = nullptr;
}

TStylePanel* StylePanel() { return g_stylePanel; }

// Reads whichever control the view setting names and returns a style index, or -1 when nothing is
// selected. The index comes from the data stored with the row or node, never from the row number,
// since rows are sorted by name.
int32_t TStylePanel::HighlightedStyle() const {
    if (Options.Internal.StyleManViewKind == 0) {
        pu::TreeNode* node = Tree->Selected();
        return node ? int32_t(node->Data) : -1;
    }
    const int row = List->ItemIndex();
    return row >= 0 ? int32_t(List->ItemObject(row)) : -1;
}

// Used by a double click in either view. Focus goes back to the document's window whether or not
// applying the style changed anything, so the user can go on typing.
void TStylePanel::ApplyHighlighted() {
    const int32_t style = HighlightedStyle();
    if (!doc_ || style < 0) return;
    ApplyStyleToSelection(*doc_, style);
    if (auto* window = dynamic_cast<pu::Control*>(doc_->Form)) window->SetFocus();
}

// Maps a command to a style edit: 9600 is new, 9601 modify, 9610 delete, and any other value is
// taken as import. Returns true only when the edit went through.
bool TStylePanel::EditStyles(int32_t command) {
    if (!doc_) return false;
    int32_t style = HighlightedStyle();
    const TStyleListEdit edit = command == 9600   ? sleNew
                                : command == 9601 ? sleModify
                                : command == 9610 ? sleDelete
                                                  : sleImport;
    // Modify and delete need a highlighted style; new and import may go on with -1.
    if ((edit == sleModify || edit == sleDelete) && style < 0) return false;
    if (!EditDocumentStyles(*doc_, edit, style)) return false;
    // Set before Refresh, which reads CurrentStyle to place the highlight and resets it to -1 if
    // it lies past the end of the list.
    BoardStateOf(*doc_).CurrentStyle = style;
    Refresh(*doc_, true);
    Shell().RequestUpdateUI();
    return true;
}

void TStylePanel::UpdateHighlightedFromSelection() {
    int32_t style = HighlightedStyle();
    if (!doc_ || style < 0) return;
    void* args[] = {&style};
    ExecuteOperation(*doc_, okUpdateStyle, args);
    // Recording the style as the chosen one makes the next Refresh keep it highlighted instead of
    // following the caret.
    BoardStateOf(*doc_).CurrentStyle = style;
}

void TStylePanel::SelectStyleParagraphs() {
    const int32_t style = HighlightedStyle();
    if (!doc_ || style < 0 || !doc_->Styles || !doc_->Styles->Style(style)) return;
    TDoc& doc = *doc_;
    // By default the search covers the paragraphs before the headers and footers. While a header
    // or footer is being edited, it covers that one's range instead.
    int32_t first = 0, last = doc.StoryStart(stHeadersFooters) - 1;
    TFragment edited{};
    if (doc.EditedHeaderFooter && HeaderFooterRange(doc, edited)) first = edited.Start.Par, last = edited.End.Par;
    std::vector<std::pair<int32_t, int32_t>> runs;  // first and last paragraph of each run
    for (int32_t p = first; p <= last && p < doc.ParCount(); ++p) {
        if (doc.Par(p)->Format[paStyle] != style) continue;
        // A paragraph directly after the last run extends it, otherwise it starts a new one:
        // matches at 2, 3 and 7 give the runs (2, 3) and (7, 7).
        if (!runs.empty() && runs.back().second == p - 1) runs.back().second = p;
        else runs.emplace_back(p, p);
    }
    if (runs.empty()) {
        ShowInfo("Sorry but no paragraphs are formatted with the \"" + style_dlg::NameOf((*doc.Styles)[style]) +
                 "\" style, or such paragraphs are part of currently unavailable portions of this document.");
        return;
    }
    // The first run is selected without sfAddFragment and the later ones with it, so they join the
    // first. Each reaches from the start of its first paragraph to the end of its last.
    for (size_t i = 0; i < runs.size(); ++i)
        Select(doc, runs[i].first, 0, i == 0 ? 0 : sfAddFragment, ParLength(doc, runs[i].second), runs[i].second);
    UpdateSelectionFormat(doc);
    SetCaret(doc, TDocPos{runs.front().first, 0, 0, 0}, 0);
    ScrollCaretIntoView(doc, 1);
    if (auto* window = dynamic_cast<pu::Control*>(doc.Form)) window->SetFocus();
}

// Paints one row as a sample of its style. The row's data is looked up in the document on each
// paint, and a row whose style is not found is left unpainted.
void TStylePanel::DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& r, bool selected) {
    if (!doc_ || !doc_->Styles || index < 0 || index >= List->ItemCount()) return;
    TStyle* style = doc_->Styles->Style(int32_t(List->ItemObject(index)));
    if (!style) return;
    TFormatSampleLine sample;
    sample.Text = ShownName(*style);
    if (style->HotKey) sample.Text += " (" + THotKeyManager::HotKeyToText(THotKey(style->HotKey)) + ")";
    // The formats start from the defaults, and EffectiveStyleFormat is given them to work out what
    // the style amounts to in this document.
    TCharFormat chars = DefaultCharFormat;
    TParFormat pars = DefaultParFormat;
    EffectiveStyleFormat(*doc_, *style, &chars, &pars, esfListIndents);
    sample.Chars = SampleCharFormat(chars);
    // An indent the style leaves at NotSet is drawn as 0; the marker value itself must not reach
    // the painter as a distance.
    sample.FirstIndent = pars[paFirstIndent] == NotSet ? 0 : pars[paFirstIndent];
    sample.LeftIndent = pars[paLeftIndent] == NotSet ? 0 : pars[paLeftIndent];
    SampleListOf(sample, *doc_, pars);
    PaintFormatSample(&dc, r, sample);
    TColorManager* colors = GetColorManager();
    // A palette entry with anything in its top byte is not used as a plain colour and yields the
    // fallback. Without a colour manager the value is 0xFF000000, which takes the same path.
    auto colour = [colors](int slot, platform::ColorRef fallback) {
        const TColor c = colors ? colors->CurrentPalette()[slot].Color : 0xFF000000u;
        return (c & 0xFF000000u) ? fallback : platform::ColorRef(c);
    };
    dc.FrameRect(r, platform::SolidBrush(colour(csPageBackground, 0xFFFFFF)));
    const platform::Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc.FrameRect(inner, platform::SolidBrush(selected ? platform::ColorRef(0xFF0000) : colour(csRulerBackground, 0xC0C0C0)));
    TBoardDocState& state = BoardStateOf(*doc_);
    // Painting a row notes how far the list is scrolled; Refresh puts that position back when it
    // rebuilds the list.
    state.StyleListTop = List->TopIndex();
}

// Does nothing for a document the page is not showing. `doc_` is cleared before the controls are
// emptied, so a handler run by the clearing finds no document, and a count of -1 matches no real
// list.
void TStylePanel::ForgetDocument(const TDoc* doc) {
    if (!doc || doc != doc_) return;
    doc_ = nullptr;
    styleCount_ = -1;
    List->ClearItems();
    Tree->Clear();
}

void TStylePanel::ArrangeControls(int width) {
    if (width <= 0) return;
    label_->SetBounds(2, 0, 60, 15);
    TreeBtn->SetBounds(width - pu::ScaleFrom96(75), 0, pu::ScaleFrom96(40), 17);
    ListBtn->SetBounds(width - pu::ScaleFrom96(35), 0, pu::ScaleFrom96(35), 17);
    const int box = 17;
    // With a height of 300 this is 279: the list takes 18 to 279 and the check box starts at 281.
    // On a very low page it stays at 18, giving the list a height of 0 rather than a negative one.
    const int bottom = std::max(18, Height() - box - 4);
    List->SetBounds(2, 18, std::max(0, width - 4), bottom - 18);
    // The tree has the same rectangle as the list; only one of them is visible at a time.
    Tree->SetBounds(2, 18, std::max(0, width - 4), bottom - 18);
    const bool list = Options.Internal.StyleManViewKind == 1;
    List->SetVisible(list);
    Tree->SetVisible(!list);
    Descriptions->SetBounds(2, bottom + 2, std::max(0, width - 4), box);
}

void TStylePanel::WndProc(pu::Message& m) {
    if (m.Msg == pu::WM_SIZE) {
        pu::Control::WndProc(m);
        ArrangeControls(Width());
        return;
    }
    pu::Control::WndProc(m);
}

// Brings the page in line with the document, rebuilding rows and nodes only when needed and
// otherwise just moving the highlight. A document without a style list leaves the page as it was.
void TStylePanel::Refresh(TDoc& doc, bool stylesChanged) {
    if (!doc.Styles) return;
    const TStyleList& styles = *doc.Styles;
    // A rename or a new base leaves the count unchanged and is not noticed here, so the caller has
    // to pass `stylesChanged` for it.
    const bool rebuild = stylesChanged || doc_ != &doc || styleCount_ != styles.Count() ||
                         List->ItemCount() != styles.Count();
    doc_ = &doc;
    styleCount_ = styles.Count();
    TBoardDocState& state = BoardStateOf(doc);
    if (state.CurrentStyle >= styles.Count()) state.CurrentStyle = -1;
    int32_t current = state.CurrentStyle;
    // True when the user picked a style on the page. Otherwise the highlight follows the text, and
    // the style found is not written back to CurrentStyle.
    const bool chosen = current >= 0;
    if (!chosen) {
        // The style of what the user works on: the selection's common one
        // (none over paragraphs of several styles), else the caret's.
        if (HasSelection(doc)) current = SelectionStateOf(doc).SelParFormat[paStyle];
        else if (doc.Par(doc.Caret.Par)) current = doc.Par(doc.Caret.Par)->Format[paStyle];
        if (current == NotSet || current >= styles.Count()) current = -1;
    }
    // Without this guard, highlighting the caret's style 4 could store 4 as the user's choice, and
    // the highlight would stop following the caret.
    updating_ = true;
    if (rebuild) {
        List->ClearItems();
        for (const auto& [name, index] : SortedStyleNames(styles)) List->AddItem(name, index);
        BuildStyleTree(*Tree, styles);
        Tree->FullExpand();
    }
    // The stored position may come from a longer list: 40 with 12 rows left becomes 11, and an
    // empty list gives 0.
    if (rebuild) List->SetTopIndex(std::clamp(state.StyleListTop, 0, std::max(0, List->ItemCount() - 1)));
    int currentRow = -1;
    for (int row = 0; row < List->ItemCount() && currentRow < 0; ++row)
        if (List->ItemObject(row) == current) currentRow = row;
    if (List->ItemIndex() != currentRow) List->SetItemIndex(currentRow);
    if (!chosen && currentRow >= 0) {
        // A style found from the text is scrolled into view.
        const int rows = std::max(1, List->ClientHeight() / std::max(1, List->ItemHeight()));
        // Moves the list no further than needed. With 7 rows showing from 0, row 10 gives a top of
        // 10 - 7 + 1 = 4, so rows 4 to 10 show.
        int top = List->TopIndex();
        if (currentRow < top) top = currentRow;
        else if (currentRow >= top + rows) top = currentRow - rows + 1;
        if (top != List->TopIndex()) List->SetTopIndex(top);
        state.StyleListTop = List->TopIndex();
    }
    pu::TreeNode* node = nullptr;
    // With no current style the search is skipped and the null node below clears the tree's
    // selection.
    for (int i = 0; i < Tree->TopCount() && !node && current >= 0; ++i) node = FindNode(Tree->TopItem(i), current);
    if (Tree->Selected() != node) Tree->SetSelected(node);
    updating_ = false;
    // The setting may have changed elsewhere, so the buttons, the visible control and the check
    // box are compared with it and touched only where they differ.
    if (ListBtn->Checked() != (Options.Internal.StyleManViewKind == 1))
        (Options.Internal.StyleManViewKind == 1 ? ListBtn : TreeBtn)->SetChecked(true);
    if (List->Visible() != (Options.Internal.StyleManViewKind == 1)) ArrangeControls(Width());
    if (Descriptions->Checked() != Options.Internal.StlPal_ShowDesc) Descriptions->SetChecked(Options.Internal.StlPal_ShowDesc);
}
