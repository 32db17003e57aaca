// The Control Board: its pages, their tool bars, the refresh of the current
// page, and the per-document state the pages keep.
#include "app/board/ControlBoard.h"

#include <algorithm>
#include <unordered_map>

#include "app/board/BookmarkPanel.h"
#include "app/core/Command.h"
#include "app/commands/CommandFormat.h"
#include "app/board/DocMap.h"
#include "app/board/FormatPalette.h"
#include "app/core/Shell.h"
#include "app/menus/HotKeys.h"
#include "app/frame/MainForm.h"
#include "app/board/SectionPanel.h"
#include "app/board/StylePanel.h"
#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarManager.h"
#include "app/toolbars/ToolbarSettings.h"
#include "dialogs/lists/ListManager.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "foundation/storage/Options.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBar.h"

namespace pu = platform::ui;

namespace {

TControlBoard* g_board = nullptr;

std::unordered_map<const TDoc*, std::unique_ptr<TBoardDocState>>& BoardStates() {
    static std::unordered_map<const TDoc*, std::unique_ptr<TBoardDocState>> states;
    return states;
}

struct TPageInfo {
    const char* Hint;
    const char* Caption;  // shown while the picture is missing
    int32_t Picture;
    int32_t Commands[7];
};

constexpr TPageInfo kPages[kControlBoardPages] = {
    {"Headings", "H", 150230, {6582, 6583, 6570, 6571, 6575, 6580, 6581}},
    {"Bookmarks", "B", 150231, {4531, 4532, 4533, 4536, 4534, 4535, 4530}},
    {"Sections", "S", 150235, {15670, 15664, 15662, 15663, 15661, 0, 0}},
    {"Styles", "St", 9300, {9600, 9601, 9610, 9609, 9625, 9615, 9620}},
    {"Lists", "L", 9315, {9332, 9333, 9334, 9335, 9331, 9330, 0}},
    {"Format Palette", "F", 150250, {15800, 706, 15810, 15820, 15825, kToolbarSeparator, 15830}},
    {"Clip Library", "C", 150240, {5200, 5210, 5212, 5205, 5213, 5250, 5215}},
};

pu::Control* (*g_pageFactories[kControlBoardPages])(TControlBoard&, pu::Control*) = {};
void (*g_pageRefreshers[kControlBoardPages])(pu::Control*) = {};

// The pictures of the tool buttons: the toolbars' own once they exist,
// else a set of the board's.
TToolbarButtonImages& ButtonImages() {
    if (TToolbarManager* toolbars = ToolbarManager()) return toolbars->GetButtonImages();
    static TToolbarSettings settings;
    static TToolbarButtonImages images;
    static bool loaded = false;
    if (!loaded) {
        images.LoadImages(settings);
        loaded = true;
    }
    return images;
}

// The paragraph the map follows: the caret's, the first of its page while a
// header or footer is edited, the reference's for a note.
int32_t FollowedParagraph(TDoc& doc) {
    int32_t par = doc.Caret.Par;
    if (doc.EditedHeaderFooter) {
        const int32_t page = doc.EditedHeaderFooterPage;
        par = 0;
        if (page >= 0 && page < int32_t(doc.Pages.size()) && doc.Pages[size_t(page)])
            if (const TLine* line = doc.Pages[size_t(page)]->FirstBodyLine(); line && line->Par)
                par = line->Par->Index.Value();
        return par;
    }
    const int32_t story = doc.StoryOf(par);
    if (story == stFootnotes || story == stEndnotes) {
        if (const auto lookup = GetDocFieldLookups().NoteReferencePar) {
            const int32_t ref = lookup(doc, par);
            if (ref >= 0) return ref;
        }
    }
    return par;
}

} // namespace

// ---- Per-document state ------------------------------------------------------------------

TBoardDocState::TBoardDocState() = default;
TBoardDocState::~TBoardDocState() = default;

TBoardDocState& BoardStateOf(const TDoc& doc) {
    auto& slot = BoardStates()[&doc];
    if (!slot) slot = std::make_unique<TBoardDocState>();
    return *slot;
}

TBoardDocState* FindBoardState(const TDoc& doc) {
    auto it = BoardStates().find(&doc);
    return it == BoardStates().end() ? nullptr : it->second.get();
}

void ForgetBoardState(const TDoc* doc) {
    if (TDocMap* map = DocMap(); map && doc && map->Document() == doc) map->ForgetDocument();
    // The pages keep no pointer into a document that goes.
    if (TBookmarkPanel* bookmarks = BookmarkPanel()) bookmarks->ForgetDocument(doc);
    if (TSectionPanel* sections = SectionPanel()) sections->ForgetDocument(doc);
    if (TStylePanel* styles = StylePanel()) styles->ForgetDocument(doc);
    BoardStates().erase(doc);
}

bool BuildHeadingList(TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    if (state.HeadingList && !doc.Flag(dfHeadingsChanged)) return false;
    TDocMapItems* old = state.HeadingList.get();
    std::unique_ptr<TDocMapItems> fresh = MakeHeadingItems(doc, old);
    doc.SetFlag(dfHeadingsChanged, false);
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
            if (k >= 0 && (*old)[k].PlainText == item.PlainText) {
                item.Collapsed = (*old)[k].Collapsed;
                item.Selected = (*old)[k].Selected;
            }
        }
        fresh->HorzScroll = old->HorzScroll;
        fresh->TopRow = old->TopRow;
        fresh->CurrentItem = old->CurrentItem;
    }
    TDocMap* map = DocMap();
    const bool shown = map && map->ShowsList(old);
    state.HeadingList = std::move(fresh);
    // The pane never keeps a freed list.
    if (shown) map->SetItems(&doc, state.HeadingList.get());
    return true;
}

// ---- The board ---------------------------------------------------------------------------

TControlBoard* ControlBoard() { return g_board; }

const int32_t* ControlBoardToolbarCommands(int page) {
    return page >= 0 && page < kControlBoardPages ? kPages[page].Commands : nullptr;
}

void TControlBoard::SetPageRefresh(int page, void (*refresh)(pu::Control*)) {
    if (page >= 0 && page < kControlBoardPages) g_pageRefreshers[page] = refresh;
}

void TControlBoard::SetPageFactory(int page, pu::Control* (*make)(TControlBoard&, pu::Control*)) {
    if (page >= 0 && page < kControlBoardPages) g_pageFactories[page] = make;
}

TControlBoard::TControlBoard(pu::Component* owner) : pu::DockPanel(owner) {
    if (!g_board) g_board = this;
    Tag = 6500;
    SetText("Control Board");
    SetColor(pu::clBtnFace);
    const int screen = pu::ScreenSize().cx;
    SetWidthLimits(kControlBoardMinWidth, std::max(kControlBoardMinWidth, screen / 2));
    buttonRow_ = new pu::Panel(this);
    buttonRow_->SetBevelOuter(pu::bvNone);
    buttonRow_->SetParent(this);
    buttonRow_->SetHeight(27);
    buttonRow_->SetAlign(pu::alTop);
    TToolbarButtonImages& images = ButtonImages();
    for (int i = 0; i < kControlBoardPages; ++i) {
        auto* b = new pu::SpeedButton(this);
        b->SetParent(buttonRow_);
        b->Tag = i;
        b->SetFlat(true);
        b->SetHint(kPages[i].Hint);
        b->SetBounds(4 + 22 * i + (i >= 5 ? 12 : 0), 4, 22, 22);
        const int picture = images.GetCommandImageIndex(kPages[i].Picture);
        if (picture >= 0) b->SetGlyph(images.Normal16, picture);
        else b->SetText(kPages[i].Caption);
        b->OnClick = [this, i](pu::Component*) { PageButtonClick(i); };
        buttons_[i] = b;
    }
    pages_ = new pu::StackedPages(this);
    pages_->SetParent(this);
    pages_->SetAlign(pu::alClient);
    for (int i = 0; i < kControlBoardPages; ++i) {
        auto* sheet = new pu::Panel(this);
        sheet->SetBevelOuter(pu::bvNone);
        sheet->SetText({});
        pages_->AddPage(sheet);
        sheets_[i] = sheet;
    }
    OnCloseRequest = [](pu::Component*) { GetCommandManager().Execute(6500); };
    OnResize = [this](pu::Component*) { Sized(); };
}

TControlBoard::~TControlBoard() {
    if (TDocMap* map = DocMap(); map && map == panels_[cbHeadings]) SetDocMap(nullptr);
    if (g_board == this) g_board = nullptr;
}

pu::Control* TControlBoard::PagePanel(int page) const {
    return page >= 0 && page < kControlBoardPages ? panels_[page] : nullptr;
}
pu::ToolBar* TControlBoard::PageToolBar(int page) const {
    return page >= 0 && page < kControlBoardPages ? toolBars_[page] : nullptr;
}
pu::SpeedButton* TControlBoard::PageButton(int page) const {
    return page >= 0 && page < kControlBoardPages ? buttons_[page] : nullptr;
}

void TControlBoard::Sized() {
    if (Width() <= 0 || Height() <= 0) return;
    if (!initialised_) {
        initialised_ = true;
        ShowPage(std::clamp<int>(Options.View.ControlBoardTab, 0, kControlBoardPages - 1));
    }
    Options.View.ControlBoardWidth = Width();
}

void TControlBoard::ShowPage(int page) {
    if (page < 0 || page >= kControlBoardPages) return;
    // Leaving the Format Palette ends its pick-a-format pointer.
    if (page != cbFormatPalette && FormatBrush().Tool == ptFormatPicker) GetCommandManager().Execute(700);
    current_ = page;
    CreatePage(page);
    Options.View.ControlBoardTab = uint8_t(page);
    pages_->SetCurrentIndex(page);
    RefreshPage();
}

void TControlBoard::PageButtonClick(int page) {
    ShowPage(page);
    if (TDoc* doc = Shell().ActiveDoc())
        if (auto* window = dynamic_cast<pu::Control*>(doc->Form)) window->SetFocus();
}

void TControlBoard::CreatePage(int page) {
    if (page < 0 || page >= kControlBoardPages || panels_[page]) return;
    pu::Panel* sheet = sheets_[page];
    pu::Control* panel = nullptr;
    if (g_pageFactories[page]) {
        panel = g_pageFactories[page](*this, sheet);
    } else if (page == cbHeadings) {
        auto* map = new TDocMap(this);
        map->SetParent(sheet);
        map->SetAlign(pu::alClient);
        map->Popup = Shell().PopupMenuFromResource("DOCMAP");
        SetDocMap(map);
        panel = map;
    } else if (page == cbSections) {
        auto* sections = new TSectionPanel(this);
        sections->SetParent(sheet);
        sections->SetAlign(pu::alClient);
        panel = sections;
    } else if (page == cbStyles) {
        auto* styles = new TStylePanel(this);
        styles->SetParent(sheet);
        styles->SetAlign(pu::alClient);
        panel = styles;
    } else if (page == cbFormatPalette) {
        auto* palette = new TFormatPalManager(this);
        palette->SetParent(sheet);
        palette->SetAlign(pu::alClient);
        panel = palette;
    } else if (page == cbBookmarks) {
        auto* list = new TBookmarkPanel(this);
        list->SetParent(sheet);
        list->SetAlign(pu::alClient);
        panel = list;
    } else {
        // A page whose panel comes with a later feature shows empty.
        auto* empty = new pu::Panel(this);
        empty->SetBevelOuter(pu::bvNone);
        empty->SetText({});
        empty->SetParent(sheet);
        empty->SetAlign(pu::alClient);
        panel = empty;
    }
    panels_[page] = panel;
    if (panel) EnableHotKeysFor(*panel);
    CreatePageToolBar(page);
}

void TControlBoard::CreatePageToolBar(int page) {
    if (toolBars_[page] || kPages[page].Commands[0] == 0) return;
    TToolbarButtonImages& images = ButtonImages();
    auto* bar = new pu::ToolBar(this);
    bar->SetParent(sheets_[page]);
    bar->SetImages(&images.Normal16);
    bar->SetButtonSize(23, 22);
    bar->SetAlign(pu::alBottom);
    TCommandManager& commands = GetCommandManager();
    for (int32_t id : kPages[page].Commands) {
        if (id == 0) break;
        auto* button = new pu::ToolButton(this);
        button->Tag = id;
        if (id == kToolbarSeparator) {
            button->SetStyle(pu::tbsSeparator);
        } else {
            button->SetImageIndex(std::max(0, images.GetCommandImageIndex(id)));
            button->SetHint(commands.GetCommandHint(id, true, true));
            button->OnClick = [id](pu::Component*) { GetCommandManager().Execute(id); };
        }
        bar->Append(button);
    }
    toolBars_[page] = bar;
}

void TControlBoard::UpdateButtonHints() {
    TCommandManager& commands = GetCommandManager();
    for (pu::ToolBar* bar : toolBars_) {
        if (!bar) continue;
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (auto* b = dynamic_cast<pu::ToolButton*>(bar->Controls(i)); b && b->Style() != pu::tbsSeparator)
                b->SetHint(commands.GetCommandHint(int32_t(b->Tag), true, true));
    }
}

void TControlBoard::RefreshHeadingsPage(TDoc& doc) {
    auto* map = dynamic_cast<TDocMap*>(panels_[cbHeadings]);
    if (!map) return;
    map->Filled = true;
    map->FollowCaret = true;
    const int32_t par = FollowedParagraph(doc);
    const bool changed = BuildHeadingList(doc);
    TDocMapItems* list = BoardStateOf(doc).HeadingList.get();
    const int32_t item = list->FindItemForParagraph(par, std::clamp<int32_t>(Options.View.DocMap_Lvls, 0, 8));
    if (changed || !map->ShowsList(list) || map->Document() != &doc) {
        map->SetItems(&doc, list);
        map->LayoutItems(item);
    } else if (item != list->CurrentItem) {
        map->LayoutItems(item);
    }
    map->FollowCaret = false;
}

void TControlBoard::RefreshPage() {
    for (int i = 0; i < kControlBoardPages; ++i)
        if (buttons_[i]) buttons_[i]->SetDown(i == current_);
    if (current_ < 0) return;
    CreatePage(current_);
    TDoc* doc = Shell().ActiveDoc();
    if (!doc) return;
    if (current_ == cbHeadings) RefreshHeadingsPage(*doc);
    if (current_ == cbSections)
        if (auto* sections = dynamic_cast<TSectionPanel*>(panels_[cbSections])) sections->Refresh(*doc);
    if (current_ == cbStyles)
        if (auto* styles = dynamic_cast<TStylePanel*>(panels_[cbStyles])) styles->Refresh(*doc);
    if (current_ == cbFormatPalette)
        if (auto* palette = dynamic_cast<TFormatPalManager*>(panels_[cbFormatPalette])) palette->RefreshList();
    if (current_ == cbBookmarks)
        if (auto* list = dynamic_cast<TBookmarkPanel*>(panels_[cbBookmarks])) list->Refresh(*doc);
    if (current_ == cbLists)
        if (auto* lists = dynamic_cast<TListManager*>(panels_[cbLists])) lists->Refresh(doc);
    if (g_pageRefreshers[current_] && panels_[current_]) g_pageRefreshers[current_](panels_[current_]);
    pu::ToolBar* bar = toolBars_[current_];
    if (!bar) return;
    TCommandManager& commands = GetCommandManager();
    for (int i = bar->ControlCount() - 1; i >= 0; --i) {
        auto* b = dynamic_cast<pu::ToolButton*>(bar->Controls(i));
        if (!b || b->Style() == pu::tbsSeparator) continue;
        const int32_t id = int32_t(b->Tag);
        const int32_t state = commands.GetCheckState(id);
        b->SetDown(state == 0);
        b->SetMixed(state == 2);
        const bool enabled = commands.IsEnabled(id);
        if (b->Enabled() != enabled) b->SetEnabled(enabled);
    }
}

void TControlBoard::WndProc(pu::Message& m) {
    // A Delete released that nothing took sends the focus back to the document.
    if (m.Msg == pu::WM_KEYUP && m.WParam == pu::VK_DELETE) {
        if (TDoc* doc = Shell().ActiveDoc())
            if (auto* window = dynamic_cast<pu::Control*>(doc->Form)) {
                window->SetFocus();
                return;
            }
    }
    pu::DockPanel::WndProc(m);
}

// ---- Free functions ------------------------------------------------------------------------

void EnableHotKeysFor(pu::Control& control) {
    auto pass = [](pu::Message& m) {
        const auto shift = pu::ShiftState(m.LParam);
        const auto key = uint16_t(m.WParam);
        // Keys a list uses itself (arrows, letters, Delete) stay with it.
        const bool command = (shift & (pu::ssCtrl | pu::ssAlt)) || (key >= pu::VK_F1 && key <= pu::VK_F24);
        return command && GetHotKeyManager().CNKeyDown(key, shift);
    };
    control.SetMessageHandler(pu::WM_KEYDOWN, pass);
    for (int i = 0; i < control.ControlCount(); ++i)
        if (pu::Control* child = control.Controls(i); child && child->IsWindowed())
            child->SetMessageHandler(pu::WM_KEYDOWN, pass);
}

void RefreshControlBoardPage() {
    TControlBoard* board = ControlBoard();
    if (!board || !Options.View.ControlBoard) return;
    if (pu::Control* panel = board->PagePanel(board->CurrentPage())) panel->Invalidate();
}

void UpdateControlBoard(TMainForm& form) {
    TDoc* doc = Shell().ActiveDoc();
    const bool wanted = Options.View.ControlBoard && doc && !doc->PrintPreview &&
                        (!form.InFullScreen || (Options.View.FS_GUI & 0x10));
    TControlBoard* board = ControlBoard();
    if (wanted) {
        if (!board) {
            board = new TControlBoard(&form);
            board->SetVisible(false);
            board->SetParent(&form);
            board->SetWidth(std::max(kControlBoardMinWidth, Options.View.ControlBoardWidth));
            board->SetAlign(pu::alLeft);
        }
        if (!board->Visible()) board->Show();
        board->RefreshPage();
        board->UpdateButtonHints();
    } else if (board) {
        if (TDocMap* map = DocMap()) map->ForgetDocument();
        if (board->Visible()) board->Hide();
    }
}
