// The toolbar rows: building them from the settings, the overflow windows,
// button states, clicks, the two sets and double Ctrl.
#include "app/toolbars/ToolbarManager.h"
#include "foundation/Managers.h"
#include "foundation/text/Languages.h"

#include <algorithm>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/core/Shell.h"
#include "app/core/DocWindowLink.h"
#include "app/menus/HotKeys.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarCustomizeDlg.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/UiServices.h"
#include "platform/Resources.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"

namespace pu = platform::ui;

namespace {

// Not owned here. The hooks at the end of the file ask for it at each call, so they follow a
// change of manager.
TToolbarManager* gManager = nullptr;

constexpr int32_t seSwitchToolbars = 300;  // the sound of the other set of toolbars coming in

// Commands with a drop-down arrow while Settings.DropDownMenus is on. 702, 704 and 705 keep theirs
// even when it is off, see HasDropDown.
constexpr int32_t kDropDownCommands[] = {100, 120, 200, 300, 1260, 3360, 3485, 4020, 3960, 3540, 3560, 3580,
                                         3600, 3620, 702, 704, 705, 12440, 12445, 15600, 9320, 9321, 9322, 12160};
// While the Format Brush is the tool, these buttons get a coloured frame and these boxes a
// coloured background. The manager copies the list, and the BrushAware hook answers from that
// copy.
constexpr int32_t kFormatBrushCommands[] = {
    702, 209050, 9000, 9080, 9081, 9082, 9083, 9180, 9200, 9220, 9270, 9271, 9272, 9273, 209150, 12000,
    704, 705, 12120, 12140, 12160, 12161, 12162, 12163, 12164, 12165, 12166, 12167, 12168, 12170, 12171, 12180,
    12200, 12210, 12215, 12520, 212100, 212200, 212400, 12285};
// FillRow makes a combo box for these. UpdateToolbar looks for boxes only among tags from 200000
// to 300000, so a new id must lie in that range to be refreshed.
constexpr int32_t kComboIds[] = {206100, 209050, 209150, 212100, 212200, 212400};
// ButtonClick presses these down at once when the click finds them up.
constexpr int32_t kRadioCommands[] = {9080, 9082, 9081, 9083, 9180, 9200, 9220};

constexpr uint16_t kVkControl = 17;
constexpr uint32_t kAqua = 0x00FFFF00, kRed = 0x000000FF, kBlue = 0x00FF0000;

template <class C>
bool Holds(const C& list, int32_t id) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

bool IsCombo(int32_t id) { return Holds(kComboIds, id); }

TDoc* ActiveDoc() { return Shell().ActiveDoc(); }

void FocusActiveDocument() {
    if (TDoc* doc = ActiveDoc())
        if (TDocWindowLink* form = DocWindowOf(*doc)) form->FocusWindow();
}

// Bit 0x2 of FS_GUI keeps the toolbars in full screen. A FullScreenOn hook that isn't set counts
// as not being in full screen.
bool FullScreenHidesToolbars() {
    const TCommandDialogs& dialogs = CommandDialogs();
    return dialogs.FullScreenOn && dialogs.FullScreenOn() && (Options.View.FS_GUI & 0x2) == 0;
}

int32_t TagOf(const pu::Component* c) { return c ? int32_t(c->Tag) : 0; }

} // namespace

// The pop-up window that holds a toolbar's overflow rows, a line and the
// Customize Toolbars button.
class TOverflowWindow : public pu::Form {
public:
    // The manager holds the window in overflow_, so the manager reference lives as long as the
    // window does.
    TOverflowWindow(TToolbarManager& manager, int index)
        : pu::Form(nullptr, pu::fsNormal, pu::fkPopup), manager_(manager), index_(index) {
        Name = "AdditionalCommands";
        SetBorderStyle(pu::bsNone);
        Bevel = new pu::Bevel(this);
        Bevel->SetParent(this);
        Bevel->SetShape(pu::bsTopLine);
        Customize = new pu::SpeedButton(this);
        Customize->SetParent(this);
        Customize->SetFlat(true);
        Customize->SetText(GetCommandManager().GetCommandHint(6220, false, true));
        Customize->Tag = index;
        Customize->OnClick = [this](pu::Component*) {
            // Set before command 6220 runs, so that the command can tell which toolbar's window it
            // was started from.
            LastCustomizedToolbar = uint8_t(index_);
            // Forgotten before the command runs: a rebuild deletes the overflow button, and the
            // pointer would then dangle.
            Button = nullptr;
            Hide();
            GetCommandManager().Execute(6220);
            if (pu::Form* host = manager_.Host()) host->SetFocus();
        };
        OnClose = [this](pu::Component*, pu::CloseAction& action) {
            // The form is only hidden, because overflow_ still owns it and the next opening uses
            // it again.
            action = pu::caHide;
            ReleaseButton();
        };
        SetMessageHandler(pu::WM_KEYDOWN, [this](pu::Message& m) {
            // 27 is Escape, which closes the window and lets the overflow button up. Another key
            // counts as handled only when the hot keys take it.
            if (m.WParam != 27) {
                if (!GetHotKeyManager().CNKeyDown(uint16_t(m.WParam), pu::ShiftState(m.LParam))) return false;
                m.Result = 1;
                return true;
            }
            Hide();
            ReleaseButton();
            return true;
        });
        // Every other key is the hot keys', as in the main window.
        SetMessageHandler(pu::WM_SYSKEYDOWN, [](pu::Message& m) {
            if (!GetHotKeyManager().WMSysKeyDown(uint16_t(m.WParam), pu::ShiftState(m.LParam))) return false;
            m.Result = 1;
            return true;
        });
        SetMessageHandler(pu::WM_SYSCHAR, [](pu::Message& m) {
            if (!GetHotKeyManager().WMSysChar(char16_t(m.WParam), pu::ShiftState(m.LParam))) return false;
            m.Result = 1;
            return true;
        });
        for (const uint32_t up : {pu::WM_KEYUP, pu::WM_SYSKEYUP})
            SetMessageHandler(up, [](pu::Message& m) {
                // CNKeyUp is told of each release, but WMSysKeyUp alone decides whether the
                // message counts as handled.
                GetHotKeyManager().CNKeyUp(uint16_t(m.WParam), pu::ShiftState(m.LParam));
                return GetHotKeyManager().WMSysKeyUp(uint16_t(m.WParam));
            });
    }
    // May run twice for one closing, since the pointer is cleared the first time.
    void ReleaseButton() {
        if (Button) Button->SetDown(false);
        Button = nullptr;
    }
    TToolbarManager& manager_;
    int index_;
    pu::Bevel* Bevel = nullptr;
    pu::SpeedButton* Customize = nullptr;
    pu::SpeedButton* Button = nullptr;  // the overflow button that opened the window
};

// What the filling of one row shares with AddToolbarButton and RemoveLastRowControl. Position
// refers to the index that RebuildToolbars carries from row to row, so a command taken back here
// becomes the first one of the next row. X is the right edge reached so far.
struct TToolbarManager::TRowFill {
    int Index;
    pu::ToolBar& Row;
    int RowWidth;
    bool OverflowRow;
    const TCommandList& Commands;
    size_t& Position;
    int X = 1;
};

TToolbarManager* ToolbarManager() { return gManager; }

// Hands back the previous manager so that a caller can restore it; neither one is deleted here.
TToolbarManager* SetToolbarManager(TToolbarManager* manager) {
    TToolbarManager* old = gManager;
    gManager = manager;
    return old;
}

// Settings gets a callback instead of a value, so a flip of AlternativeSet takes effect without
// telling Settings. The settings are loaded before their address is given out.
TToolbarManager::TToolbarManager()
    : DropDownCommands(std::begin(kDropDownCommands), std::end(kDropDownCommands)),
      FormatBrushCommands(std::begin(kFormatBrushCommands), std::end(kFormatBrushCommands)),
      Settings([this] { return AlternativeSet; }) {
    LoadToolbarSettingsAtStartup(Settings);
    SetSavedToolbarSettings(&Settings);
}

// The address of Settings is withdrawn first, as Settings goes away with this object. The rows are
// then deleted while their overflow windows still exist. gManager is cleared only if no other
// manager has taken its place.
TToolbarManager::~TToolbarManager() {
    SetSavedToolbarSettings(nullptr);
    for (int i = 0; i < kToolbarCount; ++i) FreeRows(i, 0);
    if (gManager == this) gManager = nullptr;
}

// Has to come before CreatePopupMenus and RebuildToolbars, which do nothing without a host.
// rowMenu reaches only rows made afterwards.
void TToolbarManager::SetHost(pu::Form* host, pu::PopupMenu* rowMenu) {
    host_ = host;
    rowMenu_ = rowMenu;
}

// A second call does nothing. AddToolbarButton copies these pointers into the buttons, so buttons
// made before the menus exist have no menu until the next rebuild.
void TToolbarManager::CreatePopupMenus() {
    if (!host_ || DropDownMenu) return;
    for (pu::PopupMenu** menu : {&DropDownMenu, &FormatPaletteMenu, &ColumnsMenu, &LanguageMenu, &UnderlineMenu}) {
        pu::PopupMenu* popup = *menu = new pu::PopupMenu(host_);
        // popup is captured by value, so each menu hands itself to the shared builder.
        popup->OnPopup = [this, popup](pu::Component*) { BuildDropDownMenu(*popup); };
    }
}

// The pictures are loaded at the first request, which may come from a menu before any toolbar is
// built. FirstGenericImage is -1 when the map lacks that id, and AddToolbarButton then hands out
// no generic pictures.
TToolbarButtonImages& TToolbarManager::GetButtonImages() {
    if (!Images) {
        Images = std::make_unique<TToolbarButtonImages>();
        Images->LoadImages(Settings);
        FirstGenericImage = Images->GetCommandImageIndex(kFirstGenericPictureId);
    }
    return *Images;
}

// Toolbar 3 belongs to print preview and toolbar 4 to header and footer editing; both ignore the
// Visible setting. The others need Visible, a non-empty active list and no print preview. Full
// screen can hide them all.
bool TToolbarManager::IsToolbarShown(int index) const {
    if (index < 0 || index >= kToolbarCount || FullScreenHidesToolbars()) return false;
    const TDoc* doc = ActiveDoc();
    if (index == 3) return doc && doc->PrintPreview != 0;
    if (index == 4) return doc && doc->EditedHeaderFooter != nullptr;
    const TSingleToolbarSettings& bar = Settings.Toolbars[size_t(index)];
    return bar.Visible && !bar.ActiveCommands().empty() && !(doc && doc->PrintPreview != 0);
}

// Counts only each toolbar's first row, because the further rows lie in the pop-up window and take
// no height from the host.
int TToolbarManager::ToolbarsHeight() const {
    int height = 0;
    for (const auto& rows : Rows)
        if (!rows.empty() && rows.front()->Visible()) height += rows.front()->Height();
    return height;
}

int TToolbarManager::ScaledButtonWidth() const { return pu::ScaleFrom96(Settings.LargeButtons ? 46 : 23); }

// Clock, when set, stands in for the system's tick count. TrackKeyUp only compares two of these
// values, so the starting point doesn't matter.
int64_t TToolbarManager::Now() const { return Clock ? Clock() : pu::TickCountMs(); }

// Deletes from the back until from rows are left: 0 removes the toolbar, 1 keeps the row in the
// main window. In both cases no overflow row remains, so the window is hidden, though its object
// is kept.
void TToolbarManager::FreeRows(int index, size_t from) {
    auto& rows = Rows[size_t(index)];
    while (rows.size() > from) {
        delete rows.back();
        rows.pop_back();
    }
    if (from <= 1 && overflow_[size_t(index)]) overflow_[size_t(index)]->Hide();
}

TOverflowWindow& TToolbarManager::EnsureOverflowWindow(int index, int rowWidth) {
    auto& window = overflow_[size_t(index)];
    if (!window) window = std::make_unique<TOverflowWindow>(*this, index);
    // A row starts at 2 and is rowWidth + 2 wide, so the extra 6 leave 2 pixels at the right. The
    // height is set by RebuildToolbars once the number of rows is known.
    window->SetClientSize(rowWidth + 6, window->ClientHeight());
    return *window;
}

pu::Form* TToolbarManager::OverflowWindow(int index) const {
    return index >= 0 && index < kToolbarCount ? overflow_[size_t(index)].get() : nullptr;
}

bool TToolbarManager::OverflowWindowShown(int index) const {
    const pu::Form* window = OverflowWindow(index);
    return window && window->Visible();
}

// Rows after the first need their overflow window as parent, so EnsureOverflowWindow must run
// before this. The Tag carries the toolbar index, which ShowOverflowWindow reads back.
pu::ToolBar* TToolbarManager::MakeRow(int index, int row) {
    pu::ToolBar* bar;
    if (row == 0) {
        bar = new pu::ToolBar(host_);
        bar->SetParent(host_);
        bar->SetAlign(pu::alTop);
    } else {
        bar = new pu::ToolBar(overflow_[size_t(index)].get());
        bar->SetParent(overflow_[size_t(index)].get());
    }
    bar->Tag = index;
    bar->ContextMenu = rowMenu_;
    return bar;
}

// Row objects are used again where they exist; only the controls on them are deleted and made
// anew. Pointers to buttons or boxes therefore don't outlive a rebuild, and the new buttons show
// their states only after UpdateButtons.
void TToolbarManager::RebuildToolbars() {
    if ((Flags & tfRebuilding) || !host_) return;
    // Turns away a second call that arrives while the rows are being changed, for instance through
    // HostResized.
    Flags |= tfRebuilding;
    // Collected afresh, one bit per toolbar; UpdateButtons and RepaintToolbars visit only the
    // toolbars whose bit is set.
    ShownToolbars = 0;
    TToolbarButtonImages& images = GetButtonImages();
    // GetButtonImages loads only when it creates the object. Large buttons may have been chosen
    // since, and then the 32-pixel list must be filled here.
    images.LoadImages(Settings);
    // Starting over at each rebuild gives the same commands the same generic pictures again.
    NextGenericImage = FirstGenericImage;
    const platform::ImageList& list = Settings.LargeButtons ? images.Normal32 : images.Normal16;
    const int buttonWidth = Settings.LargeButtons ? 46 : 23;
    const int buttonHeight = Settings.LargeButtons ? 44 : 22;
    int runningTop = 0;
    for (int i = 0; i < kToolbarCount; ++i) {
        if (!IsToolbarShown(i)) {
            FreeRows(i, 0);
            continue;
        }
        ShownToolbars |= uint8_t(1u << i);
        auto& rows = Rows[size_t(i)];
        // Runs on through all rows of the toolbar: where one row stops, the next one starts.
        size_t position = 0;
        size_t r = 0;
        for (;; ++r) {
            // The first row follows the host's width; the overflow rows have a fixed width.
            const int rowWidth = r == 0 ? host_->ClientWidth() - 6 : pu::ScaleFrom96(150);
            if (r >= 1) EnsureOverflowWindow(i, rowWidth);
            pu::ToolBar* row;
            if (r < rows.size()) {
                row = rows[r];
                while (row->ControlCount() > 0) delete row->Controls(row->ControlCount() - 1);
            } else {
                row = MakeRow(i, int(r));
                rows.push_back(row);
            }
            row->SetImages(&list);
            row->SetButtonSize(pu::ScaleFrom96(buttonWidth), pu::ScaleFrom96(buttonHeight));
            if (r == 0) {
                // Each first row goes below the earlier ones, which keeps the top-aligned bars in
                // toolbar order.
                row->SetTop(runningTop);
                runningTop += row->Height();
            } else {
                row->SetBounds(2, r == 1 ? 2 : rows[r - 1]->Top() + rows[r - 1]->Height(), rowWidth + 2,
                               row->Height());
            }
            // The first row is exempt from the check below: in a narrow window it may keep no
            // command at all, and the commands then go on to the overflow rows.
            const size_t before = position;
            const bool done = FillRow(i, *row, rowWidth, position, r > 0);
            // A row that took nothing would be followed by another like it.
            if (done || (r > 0 && position == before)) break;
        }
        // r is the last row filled, so r + 1 rows stay. Rows left from a wider list or a narrower
        // window go.
        FreeRows(i, r + 1);
        if (rows.size() > 1) {
            TOverflowWindow& window = *overflow_[size_t(i)];
            // The 25 extra pixels hold the line and the Customize button. Two overflow rows of 24
            // give a height of 73, with the line at 51 and the button from 54 to 71.
            const int height = int(rows.size() - 1) * rows[1]->Height() + 25;
            window.SetClientSize(window.ClientWidth(), height);
            window.Bevel->SetBounds(2, height - 22, window.ClientWidth() - 4, 2);
            window.Customize->SetBounds(2, height - 19, window.ClientWidth() - 4, 17);
        }
    }
    // The width this layout was made for; HostResized compares against it.
    builtWidth_ = host_->ClientWidth();
    host_->Realign();
    Flags &= uint8_t(~tfRebuilding);
}

// Only the width decides which commands fit, so a change of height alone rebuilds nothing. A
// negative builtWidth_ holds the rebuild back.
void TToolbarManager::HostResized() {
    if (host_ && builtWidth_ >= 0 && host_->ClientWidth() != builtWidth_) RebuildToolbars();
}

// Places commands from position on and returns true once none is left. Otherwise position names
// the first command for the next row.
bool TToolbarManager::FillRow(int index, pu::ToolBar& row, int rowWidth, size_t& position, bool overflowRow) {
    while (row.ControlCount() > 0) delete row.Controls(row.ControlCount() - 1);
    // A copy, so that Back and Forward can be inserted without changing the settings.
    TCommandList commands = Settings.Toolbars[size_t(index)].ActiveCommands();
    // Back and Forward join the last visible user toolbar once hyperlink
    // navigation has been possible, and stay for the rest of the run.
    int lastVisible = -1;
    for (int i = 0; i < kStoredToolbarCount; ++i)
        if (Settings.Toolbars[size_t(i)].Visible) lastVisible = i;
    TCommandManager& commandManager = GetCommandManager();
    if (index == lastVisible &&
        ((Flags & tfBackForwardShown) || commandManager.IsEnabled(4546) || commandManager.IsEnabled(4547))) {
        // The pair goes before a closing cmViewSwitchToolbars, which has to stay last to be drawn
        // at the right end. 100, 120, cmViewSwitchToolbars becomes 100, 120, separator, 4546,
        // 4547, cmViewSwitchToolbars. No separator is added at the start or after another one.
        auto at = commands.end();
        if (!commands.empty() && commands.back() == cmViewSwitchToolbars) --at;
        std::vector<int32_t> added;
        if (at != commands.begin() && *(at - 1) != ToolbarSeparatorId) added.push_back(ToolbarSeparatorId);
        added.push_back(4546);
        added.push_back(4547);
        commands.insert(at, added.begin(), added.end());
        // Also keeps the list the same for the toolbar's further rows, whose position counts the
        // inserted entries too.
        Flags |= tfBackForwardShown;
    }
    TRowFill fill{index, row, rowWidth, overflowRow, commands, position};
    const size_t start = position;
    while (position < commands.size()) {
        const int32_t id = commands[position];
        const bool fits = IsCombo(id) ? AddToolbarCombo(id, row, fill.X, rowWidth)
                                      : AddToolbarButton(fill, id, int(position));
        if (!fits) break;
        fill.X = row.RightEdge();
        ++position;
    }
    // Something is left over from a row that began with the first command, so it needs the
    // overflow button, and controls are taken back until that fits. With rowWidth 300, small
    // buttons and X at 290, 290 + 12 is too much and the last control goes.
    if (position < commands.size() && start == 0) {
        const bool large = Settings.LargeButtons;
        while (fill.X > 1 && row.ControlCount() > 0 && rowWidth < fill.X + (large ? 24 : 12))
            RemoveLastRowControl(fill);
        // The switch command must stay within reach, so if it fell among the leftovers it gets a
        // button in this row. That needs 35 or 70 pixels: its own 23 or 46 and the overflow
        // button's 12 or 24.
        if (std::find(commands.begin() + std::ptrdiff_t(position), commands.end(), cmViewSwitchToolbars) !=
            commands.end()) {
            while (fill.X > 1 && row.ControlCount() > 0 && rowWidth < fill.X + (large ? 70 : 35))
                RemoveLastRowControl(fill);
            // Position -1 marks a control added out of turn, which doesn't move the running
            // position.
            AddToolbarButton(fill, cmViewSwitchToolbars, -1);
        }
        AddToolbarButton(fill, MoreButtonsId, -1);
    }
    return position >= commands.size();
}

// Returns false, with nothing changed, when the button doesn't fit. True means that the command is
// dealt with, which in an overflow row can also mean that it was passed over without a control.
bool TToolbarManager::AddToolbarButton(TRowFill& fill, int32_t id, int position) {
    TToolbarButtonImages& images = GetButtonImages();
    int picture = images.GetCommandImageIndex(id);
    bool generic = false;
    // A command without a picture borrows one of the generic ones, provided it has a hint to tell
    // it by.
    if (picture < 0 && id != ToolbarSeparatorId && id != MoreButtonsId &&
        !GetCommandManager().GetCommandHint(id, false, true).empty() && FirstGenericImage >= 0) {
        picture = NextGenericImage;
        generic = true;
    }
    const bool large = Settings.LargeButtons;
    // These aren't measured: the overflow button has had its room cleared by FillRow, and in an
    // overflow row the switch command makes no control.
    bool fits = id == ToolbarSeparatorId || id == MoreButtonsId || (id == cmViewSwitchToolbars && fill.OverflowRow);
    if (!fits) {
        int w = ScaledButtonWidth();
        // The arrow adds half a button: 23 + 11 = 34 pixels for a small one at 96 dpi.
        if (HasDropDown(id)) w += w / 2;
        fits = fill.X + w <= fill.RowWidth;
    }
    if (!fits) return false;
    // Moves on only after the fit is certain, so a command refused here gets the same picture in
    // the next row. After the last generic picture the first one comes again.
    if (generic) {
        ++NextGenericImage;
        if (NextGenericImage >= FirstGenericImage + kGenericPictureCount) NextGenericImage = FirstGenericImage;
    }
    // Returning true lets FillRow step past them; false would end the row at this command.
    if (fill.OverflowRow && (id == ToolbarSeparatorId || id == cmViewSwitchToolbars)) return true;
    const std::string hint = GetCommandManager().GetCommandHint(id, Settings.ShowHotKeys);
    // The switch button closes the row when it is the last command or was added out of turn.
    // Elsewhere in the list it becomes an ordinary button.
    const bool closing6263 = id == cmViewSwitchToolbars &&
                             (position == -1 || size_t(position) + 1 == fill.Commands.size());
    if (closing6263 || id == MoreButtonsId) {
        auto* panel = new pu::Panel(&fill.Row);
        panel->SetBevelOuter(pu::bvNone);
        panel->SetBevelInner(pu::bvNone);
        panel->Tag = id;
        const int left = fill.Row.RightEdge();
        // The panel takes up the rest of the row, and the button sits at its right end. For a
        // switch button added out of turn it leaves room for the overflow button. At 96 dpi with
        // small buttons, a row of 300 filled to 200 gives a panel of 88 with its button from 65 to
        // 88.
        int width = std::max(0, fill.RowWidth - left);
        if (id == cmViewSwitchToolbars && position == -1) width = std::max(0, width - (large ? 24 : 12));
        const int buttonWidth = pu::ScaleFrom96(id == MoreButtonsId ? (large ? 24 : 12) : (large ? 46 : 23));
        // Keeps the panel at least as wide as its button when the row has no room left.
        width = std::max(width, buttonWidth);
        panel->SetBounds(0, 0, width, fill.Row.ButtonHeight());
        fill.Row.Append(panel);
        auto* button = new pu::SpeedButton(panel);
        button->SetParent(panel);
        button->SetFlat(true);
        button->SetBounds(width - buttonWidth, 0, buttonWidth, fill.Row.ButtonHeight());
        button->SetAlign(pu::alRight);
        button->Tag = id;
        button->SetHint(hint);
        if (id == MoreButtonsId) {
            // One list for all overflow buttons, filled at the first use and kept for the rest of
            // the run.
            static platform::ImageList more(16);
            if (more.Empty()) more.AddSvg(platform::ResourceData(kMoreCommandsPicture));
            button->SetGlyph(more, 0);
            button->OnClick = [this](pu::Component* sender) { ShowOverflowWindow(sender); };
        } else {
            if (const platform::ImageList* list = fill.Row.Images())
                button->SetGlyph(*list, std::max(0, picture));
            button->OnClick = [this](pu::Component* sender) { ButtonClick(sender); };
        }
        fill.X = fill.Row.RightEdge();
        return true;
    }
    auto* button = new pu::ToolButton(&fill.Row);
    button->Tag = id;
    if (id == ToolbarSeparatorId) {
        button->SetStyle(pu::tbsSeparator);
    } else if (HasDropDown(id)) {
        button->SetStyle(pu::tbsDropDown);
        // A few commands have a menu of their own; the others share DropDownMenu.
        switch (id) {
        case 702: button->DropdownMenu = FormatPaletteMenu; break;
        case 12160: button->DropdownMenu = UnderlineMenu; break;
        case 12440: case 12445: button->DropdownMenu = LanguageMenu; break;
        case 15600: button->DropdownMenu = ColumnsMenu; break;
        default: button->DropdownMenu = DropDownMenu; break;
        }
        button->OnDropDown = [this](pu::Component* sender) {
            // The shared menu can't tell which button opened it, so the command is noted here.
            // While tfDropDownOpened is set, CloseDropDowns and HideOverflowWindow leave the
            // overflow windows open.
            DropDownCommand = TagOf(sender);
            Flags |= tfDropDownOpened;
        };
    } else {
        button->SetStyle(pu::tbsButton);
        // Its click opens the colour palette.
        if (id == 12150) button->DropdownMenu = DropDownMenu;
    }
    if (id != ToolbarSeparatorId) {
        button->OnPaint = [this](pu::Control* sender, platform::DeviceContext& dc) { ButtonAfterPaint(sender, dc); };
        button->SetImageIndex(std::max(0, picture));
        button->SetHint(hint);
        button->OnClick = [this](pu::Component* sender) { ButtonClick(sender); };
    }
    fill.Row.Append(button);
    fill.X = fill.Row.RightEdge();
    return true;
}

// Takes back the last step of a first row: the control is deleted, its command goes back to the
// leftovers and a generic picture is returned. One control is one command there, because a first
// row passes over none.
void TToolbarManager::RemoveLastRowControl(TRowFill& fill) {
    if (fill.Row.ControlCount() == 0) return;
    pu::Control* last = fill.Row.Controls(fill.Row.ControlCount() - 1);
    fill.X -= last->Width();
    if (auto* button = dynamic_cast<pu::ToolButton*>(last)) {
        const int image = button->ImageIndex();
        // An image number in the generic range isn't enough, as the command may own that picture
        // in the map. Only a command without a map picture has drawn on the counter.
        if (FirstGenericImage >= 0 && image >= FirstGenericImage && image < FirstGenericImage + kGenericPictureCount &&
            GetButtonImages().GetCommandImageIndex(TagOf(button)) < 0) {
            --NextGenericImage;
            // Undoes the wrap in AddToolbarButton: stepping back from the first generic picture
            // leads to the last.
            if (NextGenericImage < FirstGenericImage) NextGenericImage = FirstGenericImage + kGenericPictureCount - 1;
        }
    }
    delete last;
    if (fill.Position > 0) --fill.Position;
    // Read again from the row, which has the true edge once the control is gone.
    fill.X = fill.Row.RightEdge();
}

// The three colour and format commands have their arrow whatever the option says; the others need
// the option and a place in DropDownCommands.
bool TToolbarManager::HasDropDown(int32_t id) const {
    if (id == 702 || id == 704 || id == 705) return true;
    return Settings.DropDownMenus && Holds(DropDownCommands, id);
}

void TToolbarManager::UpdateButtons() {
    // Setting a button down must not act as a click, so ButtonClick ignores calls until the update
    // is over.
    HandlersEnabled = false;
    for (int i = 0; i < kToolbarCount; ++i)
        if (ShownToolbars & (1u << i)) UpdateToolbar(i);
    // Cleared only after all toolbars, so that a style box on any of them sees the change.
    StylesChanged = false;
    HandlersEnabled = true;
}

// Brings the controls in line with the command states. While customizing, commands show as enabled
// and neither pressed nor mixed.
void TToolbarManager::UpdateToolbar(int index) {
    if (index < 0 || index >= kToolbarCount) return;
    TCommandManager& commands = GetCommandManager();
    const bool customizing = (Flags & tfCustomizing) != 0;
    const bool brush = FormatBrush().Tool == ptFormatBrush;
    for (pu::ToolBar* row : Rows[size_t(index)]) {
        for (int c = 0; c < row->ControlCount(); ++c) {
            pu::Control* control = row->Controls(c);
            const int32_t tag = TagOf(control);
            if (tag <= 0 || tag == cmViewSwitchToolbars || tag == ToolbarSeparatorId || tag == MoreButtonsId)
                continue;
            auto* button = dynamic_cast<pu::ToolButton*>(control);
            // Tags from 200000 on are the boxes' and have no check state. A button whose drop-down
            // is open keeps its pressed look.
            if (tag <= 199999 && button && !button->DropDownShown()) {
                // State 0 shows as pressed and 2 as mixed; other values leave the button up.
                const int32_t state = commands.GetCheckState(tag);
                const bool down = state == 0 && !customizing;
                if (button->Down() != down) button->SetDown(down);
                button->SetMixed(!down && state == 2 && !customizing);
            }
            pu::ComboBox* box = nullptr;
            if (tag >= 200000 && tag <= 300000 && control->ControlCount() > 0)
                box = dynamic_cast<pu::ComboBox*>(control->Controls(0));
            if (box) {
                // A box that has the focus is left alone, or a refresh would overwrite what is
                // being typed. An open list is left alone too, except that of 209050 after a
                // change of styles.
                if (!box->Focused() && (!box->DroppedDown() || (tag == 209050 && StylesChanged)))
                    RefreshCombo(*box, tag);
                platform::ColorRef back = pu::clWindow, text = pu::clWindowText;
                // With the brush as the tool, a box with text is red with white letters and an
                // empty one is aqua.
                if (brush && Holds(FormatBrushCommands, tag)) {
                    if (!box->GetText().empty()) back = kRed, text = pu::clWhite;
                    else back = kAqua;
                }
                if (box->Color() != back) box->SetColor(back);
                pu::FontDesc font = box->Font();
                if (font.Color != text) {
                    font.Color = text;
                    box->SetFont(font);
                }
            }
            const bool enabled = customizing || commands.IsEnabled(tag);
            if (enabled != control->Enabled()) {
                control->SetEnabled(enabled);
                // The combo box is a child of the row's control and has to be switched together
                // with it.
                if (!button && control->ControlCount() > 0) control->Controls(0)->SetEnabled(enabled);
            }
            if (tag == 3840 || tag == 3860) {
                // The hint names the operation the menu's Undo or Redo would take back.
                std::string hint = commands.GetCommandHint(tag, Settings.ShowHotKeys);
                // The menu's caption replaces the command's own hint if the host has a menu with
                // that command; otherwise the hint stays as it is.
                if (auto* main = dynamic_cast<pu::Form*>(host_))
                    if (pu::MainMenu* menu = main->Menu())
                        if (pu::MenuItem* item = menu->Items()->FindByCommand(tag))
                            hint = MenuCaptionToHint(item->Caption());
                if (control->Hint() != hint) control->SetHint(hint);
            }
        }
    }
}

void TToolbarManager::RepaintToolbars() {
    for (int i = 0; i < kToolbarCount; ++i) {
        if (!(ShownToolbars & (1u << i))) continue;
        for (pu::ToolBar* row : Rows[size_t(i)]) {
            row->Invalidate();
            for (int c = 0; c < row->ControlCount(); ++c) {
                row->Controls(c)->Invalidate();
                // The box or button inside a holder is a control of its own and is invalidated as
                // well.
                if (row->Controls(c)->ControlCount() > 0) row->Controls(c)->Controls(0)->Invalidate();
            }
        }
    }
}

void TToolbarManager::CloseDropDowns() {
    if (Flags & tfDropDownOpened) return;
    for (int i = 0; i < kToolbarCount; ++i) HideOverflowWindow(i);
}

// The overflow button is let up even if the window is already hidden.
void TToolbarManager::HideOverflowWindow(int index) {
    if (Flags & tfDropDownOpened) return;
    TOverflowWindow* window = overflow_[size_t(index)].get();
    if (!window) return;
    if (window->Visible()) window->Hide();
    window->ReleaseButton();
}

bool TToolbarManager::OptionOn(int32_t id) const {
    switch (id) {
    // The ids follow the toolbar order, so 6041 stands for toolbar 1.
    case 6040: case 6041: case 6042: return Settings.Toolbars[size_t(id - 6040)].Visible;
    case 6250: return Settings.LargeButtons;
    case 6270: return Settings.DropDownMenus;
    case 6280: return Settings.ComboBoxHints;
    default: return false;
    }
}

// An id not listed changes nothing and causes no rebuild.
void TToolbarManager::ToggleOption(int32_t id) {
    switch (id) {
    case 6040: case 6041: case 6042: {
        bool& visible = Settings.Toolbars[size_t(id - 6040)].Visible;
        visible = !visible;
        break;
    }
    case 6250:
        Settings.LargeButtons = !Settings.LargeButtons;
        GetButtonImages().LoadImages(Settings);
        break;
    case 6270: Settings.DropDownMenus = !Settings.DropDownMenus; break;
    // Read when a box's list opens.
    case 6280: Settings.ComboBoxHints = !Settings.ComboBoxHints; return;
    default: return;
    }
    // The rebuild makes new controls, so their states must be set afterwards.
    RebuildToolbars();
    UpdateButtons();
}

void TToolbarManager::SwitchToolbars() {
    // Flipped before the rebuild, which takes its lists through Settings and so through this flag.
    AlternativeSet = !AlternativeSet;
    // Ends a double Ctrl in progress, so that a half-counted press can't switch the sets back.
    CtrlKeyState = 0;
    PlayEvent(seSwitchToolbars);
    RebuildToolbars();
    UpdateButtons();
    Shell().RequestUpdateUI();
}

// Runs a toolbar button's command, except while an update has the handlers switched off.
void TToolbarManager::ButtonClick(pu::Component* sender) {
    if (!HandlersEnabled) return;
    const int32_t id = TagOf(sender);
    if (auto* button = dynamic_cast<pu::ToolButton*>(sender); button && Holds(kRadioCommands, id) && !button->Down()) {
        // Handlers are off around SetDown so that it can't lead to a second run of the command.
        HandlersEnabled = false;
        button->SetDown(true);
        HandlersEnabled = true;
    }
    // The focus goes back to the document before the command runs, so that the command doesn't
    // find it on the toolbar.
    FocusActiveDocument();
    // 12150 opens its palette instead of running. Without a menu it falls through to Execute.
    if (id == 12150)
        if (auto* button = dynamic_cast<pu::ToolButton*>(sender); button && button->DropdownMenu) {
            button->ShowDropDown();
            return;
        }
    GetCommandManager().Execute(id);
}

void TToolbarManager::ButtonAfterPaint(pu::Control* sender, platform::DeviceContext& dc) {
    auto* button = dynamic_cast<pu::ToolButton*>(sender);
    if (!button) return;
    const int32_t id = TagOf(button);
    platform::Rect rect = button->ClientRect();
    // The colour bar moves one pixel to the right with a pressed button.
    if (button->Down()) {
        rect.left += 1;
        rect.right += 1;
    }
    DrawColorBar(dc, rect, id);
    if (FormatBrush().Tool != ptFormatBrush || !Holds(FormatBrushCommands, id)) return;
    // Aqua: the brush leaves the attribute alone; red: switches it on; blue: off.
    uint32_t color;
    const TCharFormat& format = FormatBrush().CharFormat;
    if (id == 702) {
        color = kAqua;
    } else if (id == 704 || id == 705) {
        color = format[id == 704 ? caHighlight : caColor] == NotSet ? kAqua : kRed;
    } else if (id == 12160) {
        const int32_t underline = format[caUnderline];
        color = underline == NotSet ? kAqua : (underline != 0 ? kRed : kBlue);
    } else {
        // Mixed means that the brush has no value for the attribute. 9000 and 12000 stay aqua
        // whatever their state.
        color = button->Mixed() || id == 9000 || id == 12000 ? kAqua : (button->Down() ? kRed : kBlue);
    }
    const platform::Rect client = button->ClientRect();
    dc.FrameRect(client, platform::SolidBrush(color));
    // A second frame one pixel further in makes the border two pixels thick.
    dc.FrameRect({client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, platform::SolidBrush(color));
}

// The toolbar is found through the nesting that AddToolbarButton builds: button, panel, row, whose
// Tag is the toolbar index. A change to that nesting must be made here too.
void TToolbarManager::ShowOverflowWindow(pu::Component* sender) {
    auto* button = dynamic_cast<pu::SpeedButton*>(sender);
    if (!button || !button->Parent() || !button->Parent()->Parent()) return;
    const int index = int(button->Parent()->Parent()->Tag);
    if (index < 0 || index >= kToolbarCount) return;
    TOverflowWindow* window = overflow_[size_t(index)].get();
    if (!window) return;
    button->SetDown(true);
    window->Button = button;
    // The window hangs from the button's lower right corner and extends to the left. With the
    // corner at x 800 and a width of 156 its left edge is at 644, and its top lies 2 pixels below
    // the button.
    const platform::Point corner = button->ClientToScreen({button->Width(), button->Height()});
    window->SetBounds(corner.x - window->Width(), corner.y + 2, window->Width(), window->Height());
    // Set before Show, so that a CloseDropDowns call caused by the showing doesn't hide the window
    // at once.
    Flags |= tfDropDownOpened;
    window->Show();
}

// Returns the first match by toolbar, then row. If there is none, row is -1 but toolbar keeps the
// caller's value.
pu::Control* TToolbarManager::FindCommandControl(int32_t id, int* toolbar, int* row) const {
    if (row) *row = -1;
    for (int i = 0; i < kToolbarCount; ++i)
        for (size_t r = 0; r < Rows[size_t(i)].size(); ++r) {
            pu::ToolBar* bar = Rows[size_t(i)][r];
            for (int c = 0; c < bar->ControlCount(); ++c)
                if (TagOf(bar->Controls(c)) == id) {
                    if (toolbar) *toolbar = i;
                    if (row) *row = int(r);
                    return bar->Controls(c);
                }
        }
    return nullptr;
}

// Opens the drop-down or the box of a command as the mouse would. The first pass searches the
// active set, the second the other one, and both go from the last toolbar to the first. The first
// shown toolbar that lists the command decides the result, even if that is false.
bool TToolbarManager::ActivateCommandControl(int32_t id) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = kToolbarCount - 1; i >= 0; --i) {
            if (!IsToolbarShown(i)) continue;
            const TSingleToolbarSettings& bar = Settings.Toolbars[size_t(i)];
            const TCommandList& list =
                pass == 0 ? bar.ActiveCommands() : (AlternativeSet ? bar.Commands : bar.AlternativeCommands);
            if (!Holds(list, id)) continue;
            // The rows still hold the old set's controls, so the switch must come before the
            // search through them.
            if (pass == 1) SwitchToolbars();
            for (size_t r = 0; r < Rows[size_t(i)].size(); ++r) {
                pu::ToolBar* row = Rows[size_t(i)][r];
                for (int c = 0; c < row->ControlCount(); ++c) {
                    pu::Control* control = row->Controls(c);
                    if (TagOf(control) != id) continue;
                    auto openOverflow = [&] {
                        // Row 0 is in the main window. A control in a later row sits in the
                        // pop-up, which must be open before a list can drop from it.
                        if (r == 0 || OverflowWindowShown(i)) return;
                        // As a click on the overflow button of the toolbar's first row.
                        pu::ToolBar* first = Rows[size_t(i)][0];
                        for (int k = 0; k < first->ControlCount(); ++k)
                            if (TagOf(first->Controls(k)) == MoreButtonsId && first->Controls(k)->ControlCount() > 0)
                                ShowOverflowWindow(first->Controls(k)->Controls(0));
                    };
                    if (auto* button = dynamic_cast<pu::ToolButton*>(control)) {
                        // A plain button has nothing to open, and its command isn't run instead.
                        if (!(HasDropDown(id) || (Settings.DropDownMenus && button->DropdownMenu))) return false;
                        openOverflow();
                        button->ShowDropDown();
                        return true;
                    }
                    if (control->ControlCount() > 0)
                        if (auto* box = dynamic_cast<pu::ComboBox*>(control->Controls(0))) {
                            openOverflow();
                            // The box gets the focus before its list drops, which also keeps
                            // UpdateToolbar from refreshing it meanwhile.
                            box->SetFocus();
                            box->SetDroppedDown(true);
                            return true;
                        }
                    return false;
                }
            }
            return false;
        }
    }
    return false;
}

// CtrlKeyState counts through a double Ctrl: 0 idle, 1 first press, 2 first release, 3 second
// press. Repeats from a held key find 1 or 3 and change nothing. Another key or modifier sets it
// back to 0, so Ctrl+C followed by Ctrl isn't taken for a double press.
void TToolbarManager::TrackKeyDown(uint16_t key, pu::ShiftState shift) {
    if (FullScreenHidesToolbars()) return;
    const uint8_t held = shift & (pu::ssShift | pu::ssAlt | pu::ssCtrl);
    if (Settings.DblCtrl && key == kVkControl && held == pu::ssCtrl) {
        if (CtrlKeyState == 0) CtrlKeyState = 1;
        else if (CtrlKeyState == 2) CtrlKeyState = 3;
        return;
    }
    CtrlKeyState = 0;
}

// Completes what TrackKeyDown started. The time is measured from release to release.
void TToolbarManager::TrackKeyUp(uint16_t key, pu::ShiftState shift) {
    if (key != kVkControl || (shift & (pu::ssShift | pu::ssAlt)) != 0) {
        CtrlKeyState = 0;
        return;
    }
    const int64_t now = Now();
    if (CtrlKeyState == 1) {
        CtrlKeyState = 2;
        CtrlReleaseTime = now;
    } else if (CtrlKeyState == 3) {
        const int64_t limit = DoubleClickTime ? DoubleClickTime() : pu::DoubleClickTimeMs();
        // Too slow for a pair, so this release counts as the first of a new one. With a limit of
        // 500, releases at 1000 and 1400 switch the sets; releases at 1000 and 1700 don't, but
        // another at 2100 does.
        if (now - CtrlReleaseTime > limit) {
            CtrlKeyState = 2;
            CtrlReleaseTime = now;
        } else {
            GetCommandManager().Execute(cmViewSwitchToolbars);
            CtrlKeyState = 0;
        }
    }
}

// Connects menus, command windows, dialogs and the key observer to the toolbars. Each hook asks
// for the manager when it is called, so this may run before one exists; without a manager the
// hooks do nothing or report that there is no picture, no menu or an option that is off.
void InstallToolbarHooks() {
    SetMenuImageSource([](int32_t id, int& index) -> const platform::ImageList* {
        TToolbarManager* toolbars = ToolbarManager();
        if (!toolbars) return nullptr;
        TToolbarButtonImages& images = toolbars->GetButtonImages();
        index = images.GetCommandImageIndex(id);
        // Menus take the 16-pixel pictures even when the toolbars have large buttons.
        return index >= 0 ? &images.Normal16 : nullptr;
    });
    // Windows that show a command's picture take the toolbar's.
    SetCommandPictureSink([](int32_t id, platform::Bitmap& picture) {
        TToolbarManager* toolbars = ToolbarManager();
        if (!toolbars) return false;
        TToolbarButtonImages& images = toolbars->GetButtonImages();
        // Asked first because DrawCommandImage would replace the caller's bitmap even for a
        // command without a picture.
        if (images.GetCommandImageIndex(id) < 0) return false;
        images.DrawCommandImage(id, picture);
        // The olive the picture is drawn on shows the control through it.
        picture.SetTransparentColor(0x00008080);
        picture.SetTransparent(true);
        return true;
    });
    // Starts from the hooks in force, so that those set elsewhere survive when the whole set is
    // written back.
    TCommandHooks hooks = CommandHooks();
    hooks.CloseDropDowns = [] {
        if (TToolbarManager* m = ToolbarManager()) m->CloseDropDowns();
    };
    hooks.DoubleCtrlSwitchesToolbars = [] {
        TToolbarManager* m = ToolbarManager();
        return m && m->Settings.DblCtrl;
    };
    SetCommandHooks(std::move(hooks));
    TCommandDialogs& dialogs = CommandDialogs();
    dialogs.ShowToolbarsDialog = [] { ExecuteToolbarsDialog(); };
    dialogs.RebuildToolbars = [] {
        if (TToolbarManager* m = ToolbarManager()) m->RebuildToolbars();
    };
    dialogs.RepaintToolbars = [] {
        if (TToolbarManager* m = ToolbarManager()) m->RepaintToolbars();
    };
    dialogs.SwitchToolbars = [] {
        if (TToolbarManager* m = ToolbarManager()) m->SwitchToolbars();
    };
    dialogs.ActivateCommandControl = [](int32_t id) {
        if (TToolbarManager* m = ToolbarManager()) m->ActivateCommandControl(id);
    };
    // The language panel of the status bar offers the toolbars' language
    // menu once languages are listed.
    dialogs.LanguageMenu = []() -> pu::PopupMenu* {
        TToolbarManager* m = ToolbarManager();
        return m && !LangManager().Languages().empty() ? m->LanguageMenu : nullptr;
    };
    dialogs.ToggleToolbarOption = [](int32_t id) {
        if (TToolbarManager* m = ToolbarManager()) m->ToggleOption(id);
    };
    dialogs.ToolbarOptionState = [](int32_t id) {
        TToolbarManager* m = ToolbarManager();
        // 0 means on and 1 off, in keeping with the check states that UpdateToolbar reads.
        return m && m->OptionOn(id) ? 0 : 1;
    };
    // Ctrl pressed twice anywhere in the program switches the sets.
    pu::SetKeyObserver([](bool down, uint16_t key, pu::ShiftState shift) {
        TToolbarManager* m = ToolbarManager();
        if (!m) return;
        if (down) m->TrackKeyDown(key, shift);
        else m->TrackKeyUp(key, shift);
    });
    // Ids whose buttons edit the Format Brush while it is the pointer tool.
    FormatBrush().BrushAware = [](int32_t id) {
        TToolbarManager* m = ToolbarManager();
        return m && Holds(m->FormatBrushCommands, id);
    };
}
