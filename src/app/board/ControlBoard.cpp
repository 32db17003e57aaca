// The Control Board: its pages, their tool bars, the refresh of the current
// page, and the per-document state the pages keep.
#include "app/board/ControlBoard.h"

#include <algorithm>
#include <unordered_map>

#include "app/core/Command.h"
#include "app/core/FormatBrush.h"
#include "app/core/Shell.h"
#include "app/menus/HotKeys.h"
#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarManager.h"
#include "app/toolbars/ToolbarSettings.h"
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

// The first board constructed registers itself here and its destructor clears the pointer, so the
// free functions below must expect nullptr before and after its life.
TControlBoard* g_board = nullptr;

// Keyed by the document's address, so an entry must be erased when its document goes, or a later
// document at the same address would inherit it. The static is built on first call.
std::unordered_map<const TDoc*, std::unique_ptr<TBoardDocState>>& BoardStates() {
    static std::unordered_map<const TDoc*, std::unique_ptr<TBoardDocState>> states;
    return states;
}

// Commands fills the tool bar from left to right. A 0 ends a short row, but a row that uses all
// seven places has no closing 0, so a reader must also stop after seven.
struct TPageInfo {
    const char* Hint;
    const char* Caption;  // shown while the picture is missing
    int32_t Picture;
    int32_t Commands[7];
};

// The index is the page number, so the rows must keep the order of the cbHeadings to cbClipLibrary
// constants.
constexpr TPageInfo kPages[kControlBoardPages] = {
    {"Headings", "H", 150230, {6582, 6583, 6570, 6571, 6575, 6580, 6581}},
    {"Bookmarks", "B", 150231, {4531, 4532, 4533, 4536, 4534, 4535, 4530}},
    {"Sections", "S", 150235, {15670, 15664, 15662, 15663, 15661, 0, 0}},
    {"Styles", "St", 9300, {9600, 9601, 9610, 9609, 9625, 9615, 9620}},
    {"Lists", "L", 9315, {9332, 9333, 9334, 9335, 9331, 9330, 0}},
    {"Format Palette", "F", 150250, {15800, 706, 15810, 15820, 15825, kToolbarSeparator, 15830}},
    {"Clip Library", "C", 150240, {5200, 5210, 5212, 5205, 5213, 5250, 5215}},
};

// These three tables are shared by the whole program and indexed by page. An empty slot is
// allowed, and every caller tests for it before calling.
pu::Control* (*g_pageFactories[kControlBoardPages])(TControlBoard&, pu::Control*) = {};
void (*g_pageRefreshers[kControlBoardPages])(pu::Control*, TDoc&) = {};
void (*g_pageForgetters[kControlBoardPages])(const TDoc*) = {};

// The pictures of the tool buttons: the toolbars' own once they exist,
// else a set of the board's.
TToolbarButtonImages& ButtonImages() {
    // Asked anew on each call, so buttons made before the toolbar manager exists take the board's
    // own set and later ones take the manager's.
    if (TToolbarManager* toolbars = ToolbarManager()) return toolbars->GetButtonImages();
    // Static because tool bars are handed a pointer to the Normal16 list in here; the set must
    // outlive them.
    static TToolbarSettings settings;
    static TToolbarButtonImages images;
    static bool loaded = false;
    if (!loaded) {
        images.LoadImages(settings);
        loaded = true;
    }
    return images;
}

} // namespace

// ---- Per-document state ------------------------------------------------------------------


TBoardDocState& BoardStateOf(const TDoc& doc) {
    // The subscript makes an empty slot for a new document and the next line fills it. The state
    // sits on the heap, so the returned reference survives a rehash of the map and ends only with
    // ForgetBoardState.
    auto& slot = BoardStates()[&doc];
    if (!slot) slot = std::make_unique<TBoardDocState>();
    return *slot;
}

// Unlike BoardStateOf this creates nothing; nullptr means no state has been made for the document
// yet.
TBoardDocState* FindBoardState(const TDoc& doc) {
    auto it = BoardStates().find(&doc);
    return it == BoardStates().end() ? nullptr : it->second.get();
}

// The pages' forget functions run before the erase, so they can still look up the document's
// state. A null document skips them, and the erase then finds nothing.
void ForgetBoardState(const TDoc* doc) {
    // The pages keep no pointer into a document that goes.
    if (doc)
        for (auto* forget : g_pageForgetters)
            if (forget) forget(doc);
    BoardStates().erase(doc);
}

// ---- The board ---------------------------------------------------------------------------

TControlBoard* ControlBoard() { return g_board; }

// The returned row is static and stays valid for the whole run; a page outside 0 to 6 gives
// nullptr.
const int32_t* ControlBoardToolbarCommands(int page) {
    return page >= 0 && page < kControlBoardPages ? kPages[page].Commands : nullptr;
}

void TControlBoard::SetPageRefresh(int page, void (*refresh)(pu::Control*, TDoc&)) {
    if (page >= 0 && page < kControlBoardPages) g_pageRefreshers[page] = refresh;
}

void TControlBoard::SetPageForget(int page, void (*forget)(const TDoc*)) {
    if (page >= 0 && page < kControlBoardPages) g_pageForgetters[page] = forget;
}

// Takes effect only if set before the page is first made, because CreatePage keeps the panel it
// already has.
void TControlBoard::SetPageFactory(int page, pu::Control* (*make)(TControlBoard&, pu::Control*)) {
    if (page >= 0 && page < kControlBoardPages) g_pageFactories[page] = make;
}

TControlBoard::TControlBoard(pu::Component* owner) : pu::DockPanel(owner) {
    if (!g_board) g_board = this;
    Tag = 6500;
    SetText("Control Board");
    SetColor(pu::clBtnFace);
    const int screen = pu::ScreenSize().cx;
    // The upper limit is half the screen but not below the minimum: 1920 pixels give 960, while
    // 300 would give 150 and is raised to 172.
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
        // Buttons stand 22 pixels apart, with a 12-pixel gap before the sixth: the fifth starts at
        // 92, the sixth at 126. The last ends at 170, just inside the minimum width of 172.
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
    // Sheets are added in page order, so a page number is also its index in pages_. They stay
    // empty until CreatePage fills them.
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
    // Only the registered board clears the pointer; destroying another one leaves it alone.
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
    // An empty size neither opens the first page nor overwrites the remembered width.
    if (Width() <= 0 || Height() <= 0) return;
    if (!initialised_) {
        // Set before ShowPage, so a resize caused by building the page does not open the
        // remembered page again. A stored tab of 9 is clamped to 6.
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
    // The panel and tool bar are built before the sheet is brought to the front, and RefreshPage
    // then fills them from the active document.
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
    // An existing panel makes this return at once, so RefreshPage can call it every time.
    if (page < 0 || page >= kControlBoardPages || panels_[page]) return;
    pu::Panel* sheet = sheets_[page];
    pu::Control* panel = nullptr;
    if (g_pageFactories[page]) {
        panel = g_pageFactories[page](*this, sheet);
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
    // Runs after the factory, since it reaches just the children that exist at that moment.
    if (panel) EnableHotKeysFor(*panel);
    CreatePageToolBar(page);
}

void TControlBoard::CreatePageToolBar(int page) {
    // Has its own guard because a factory that returns nullptr leaves the panel slot empty, and
    // CreatePage then comes here again on the next refresh.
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
            // A command without a picture has a negative index and shows the list's first picture
            // instead.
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
        // The Tag set in CreatePageToolBar is the command number; separators carry
        // kToolbarSeparator there and are skipped by style.
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (auto* b = dynamic_cast<pu::ToolButton*>(bar->Controls(i)); b && b->Style() != pu::tbsSeparator)
                b->SetHint(commands.GetCommandHint(int32_t(b->Tag), true, true));
    }
}

void TControlBoard::RefreshPage() {
    for (int i = 0; i < kControlBoardPages; ++i)
        if (buttons_[i]) buttons_[i]->SetDown(i == current_);
    // The page buttons are updated even without a page or document; everything below needs both.
    if (current_ < 0) return;
    CreatePage(current_);
    TDoc* doc = Shell().ActiveDoc();
    if (!doc) return;
    // The page is refreshed before the command states are read, so the buttons reflect any
    // selection the refresher changed.
    if (g_pageRefreshers[current_] && panels_[current_]) g_pageRefreshers[current_](panels_[current_], *doc);
    pu::ToolBar* bar = toolBars_[current_];
    if (!bar) return;
    TCommandManager& commands = GetCommandManager();
    for (int i = bar->ControlCount() - 1; i >= 0; --i) {
        auto* b = dynamic_cast<pu::ToolButton*>(bar->Controls(i));
        if (!b || b->Style() == pu::tbsSeparator) continue;
        const int32_t id = int32_t(b->Tag);
        const int32_t state = commands.GetCheckState(id);
        // State 0 shows the button pressed and 2 shows it mixed; any other value leaves it up.
        b->SetDown(state == 0);
        b->SetMixed(state == 2);
        const bool enabled = commands.IsEnabled(id);
        if (b->Enabled() != enabled) b->SetEnabled(enabled);
    }
}

void TControlBoard::WndProc(pu::Message& m) {
    // A Delete released that nothing took sends the focus back to the document.
    if (m.Msg == pu::WM_KEYUP && m.WParam == pu::VK_DELETE) {
        // With no document or no window for it, the message falls through to the base class.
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
    // The shift state travels in LParam and the key in WParam. Ctrl+B or F5 is offered to the hot
    // keys, while a plain Down returns false without asking them.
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
    // Only repaints, without running the page's refresher. PagePanel gives nullptr for a current
    // page of -1.
    if (pu::Control* panel = board->PagePanel(board->CurrentPage())) panel->Invalidate();
}

void UpdateControlBoard(pu::Form& form, bool inFullScreen) {
    TDoc* doc = Shell().ActiveDoc();
    // In full screen the board also needs bit 0x10 of FS_GUI; outside it that bit is ignored.
    const bool wanted = Options.View.ControlBoard && doc && !doc->PrintPreview &&
                        (!inFullScreen || (Options.View.FS_GUI & 0x10));
    TControlBoard* board = ControlBoard();
    if (wanted) {
        if (!board) {
            board = new TControlBoard(&form);
            // Kept hidden until parent, width and alignment are set, and shown below.
            board->SetVisible(false);
            board->SetParent(&form);
            board->SetWidth(std::max(kControlBoardMinWidth, Options.View.ControlBoardWidth));
            board->SetAlign(pu::alLeft);
        }
        if (!board->Visible()) board->Show();
        board->RefreshPage();
        board->UpdateButtonHints();
    } else if (board) {
        // Runs at every update while the board is unwanted, even if already hidden, so a forget
        // function must accept nullptr repeatedly. The board itself is kept with its pages.
        for (auto* forget : g_pageForgetters)
            if (forget) forget(nullptr);
        if (board->Visible()) board->Hide();
    }
}
