#include "app/frame/MainForm.h"

#include <algorithm>

#include "app/frame/AppDocHost.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/board/ControlBoard.h"
#include "app/frame/DocBar.h"
#include "app/documents/DocProject.h"
#include "app/menus/HotKeys.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarManager.h"
#include "app/find/FindReplaceDlg.h"
#include "app/save/SaveCommands.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "foundation/graphics/MenuResources.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/UtilsStartup.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/Application.h"
#include "platform/files/Files.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

TMainForm* gMainForm = nullptr;

pu::MenuItem* AddCommandItem(pu::MenuItem* parent, int32_t command, const std::string& caption) {
    auto* item = new pu::MenuItem(parent);
    item->SetCaption(caption);
    item->Command = command;
    parent->Add(item);
    return item;
}

// The menu-bar title whose menu holds the command, or nullptr.
pu::MenuItem* TitleHolding(pu::MainMenu& menu, int32_t command) {
    pu::MenuItem* root = menu.Items();
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->FindByCommand(command)) return root->Items(i);
    return nullptr;
}

// While this copy prints the documents of its own command line, or is
// ending, it takes no requests of other starts.
bool RefusesRequests(const TMainForm& form) {
    return form.Terminating || form.HandlingException || CommandLineMode() == cmPrintDocuments;
}

// A path another start may ask us to open: absolute, and naming an
// existing regular file. Anything else is ignored, so another program
// cannot make this one open devices, folders or made-up names.
bool AcceptablePath(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
    return platform::FileExists(path);
}

} // namespace

int32_t LastRunVersion = 0;

TMainForm* GetMainForm() { return gMainForm; }

TMainForm* SetMainForm(TMainForm* form) {
    TMainForm* old = gMainForm;
    gMainForm = form;
    return old;
}

TMainForm::TMainForm(pu::Component* owner) : TCommandForm(owner, pu::fsMDIForm) {
    Name = "MainForm";
    SetText("Velmoria Word Processor");
    SetMinimumSize(kMinMainFormSize, kMinMainFormSize);
    SetClientSize(592, 434);
    StatusBar = new pu::StatusBar(this);
    StatusBar->SetParent(this);
    StatusBar->SetAlign(pu::alBottom);
    // The panels come with the first refresh, from the chosen set.
    StatusBar->OnMouseDown = [this](pu::Component*, pu::MouseButton button, pu::ShiftState shift, int x, int y) {
        if (button == pu::mbLeft && (shift & pu::ssDouble)) StatusBarDblClick(x, y);
    };
    StatusBar->OnMouseUp = [this](pu::Component*, pu::MouseButton button, pu::ShiftState, int x, int y) {
        if (button == pu::mbRight) ShowStatusBarPopup(x, y);
    };
    StatusBar->OnPanelHint = [this](int, int x, int y) { return StatusBarHint(x, y); };
    StatusBar->OnDrawPanel = [this](platform::DeviceContext& dc, int index, const platform::Rect& rect) {
        StatusBarDrawPanel(dc, index, rect);
    };
    InstallStatusBarSinks();
    InstallPrimarySelection();
    DocBar = new TDocBar(this);
    DocBar->SetParent(this);
    DocBar->SetVisible(false);
    Clock.Now = [] { return pu::TickCountMs(); };
    Clock.InputIdleMs = [] {
        // Input to any window, or a command run by any road, counts as activity.
        const int64_t sinceCommand = ActivityClockNow() - LastActivityTime();
        return std::min(pu::MillisecondsSinceInput(), std::max<int64_t>(0, sinceCommand));
    };
    LastSafeCopyTick = Now();
    OnShow = [this](pu::Component*) {
        if (!TimersRunning) StartTimers();
    };
    pu::SetIdleHandler([this] { AppIdle(); });
    platform::SetEventExceptionHandler([this](const std::string& message) { AppException(message); });
    gMainForm = this;
    InstallAppDocHost();
    pu::SetMainForm(this);
    // Files dropped beside the document windows open as documents.
    InstallMainFormDropTarget(*this);
}

TMainForm::~TMainForm() {
    RemoveMainFormDropTarget(*this);
    StopTimers();
    receiver_.reset();
    pu::SetIdleHandler({});
    platform::SetEventExceptionHandler({});
    if (gMainForm == this) gMainForm = nullptr;
    if (pu::MainForm() == this) pu::SetMainForm(nullptr);
}

void TMainForm::BuildMainMenu() {
    if (MainMenu) return;
    MainMenu = new pu::MainMenu(this);
    // Only the first build of a run meets a menu of an older version.
    FillMainMenu(StartingUp);
    SetMenu(MainMenu);
}

void TMainForm::RebuildMainMenu() {
    if (!MainMenu) return;
    // A maximised document window gives the frame its menu bar's height
    // back while the bar is rebuilt.
    TDoc* active = GetDocDispatcher().ActiveDoc;
    auto* window = active ? dynamic_cast<pu::Form*>(active->Form) : nullptr;
    const bool maximised = window && window->GetWindowState() == pu::wsMaximized;
    if (maximised) window->SetWindowState(pu::wsNormal);
    PasteMenu = nullptr;
    WindowMenu = nullptr;
    MainMenu->Items()->Clear();
    FillMainMenu(false);
    if (maximised) window->SetWindowState(pu::wsMaximized);
}

void TMainForm::WireAllMenus() {
    if (MainMenu) WireMenu(MainMenu->Items());
    for (auto& [name, popup] : PopupMenus)
        if (popup) WireMenu(popup->Items());
}

void TMainForm::FillMainMenu(bool upgrade) {
    TMenuResource menu;
    std::vector<uint8_t>& blob = Options.Internal.MainMenuData;
    if (!blob.empty()) {
        bool changed = LoadMenuFromData(menu, blob.data(), blob.size());
        if (upgrade) changed |= UpgradeMainMenuData(menu.Items, LastRunVersion);
        if (changed && !menu.Items.empty()) blob = SaveMenuToMemory(menu.Items, IsPlaceholderCommand);
    }
    // Data that gave no menu at all is damaged: the built-in menu serves,
    // and the data stays as it was.
    if (menu.Items.empty()) LoadMenuResource(menu, "MAIN", true);
    BuildMenuItems(MainMenu->Items(), menu.Items);
    // The Edit menu's Paste opens the clipboard history; its first item pastes.
    PasteMenu = MainMenu->Items()->FindByCommand(cmEditPaste);
    if (PasteMenu) PasteMenu->Command = 0;
    RebuildPasteMenu();
    WindowMenu = TitleHolding(*MainMenu, cmWindowList);
    WireMenu(MainMenu->Items());
    // Each menu is brought up to date as it opens: its lists made again
    // when stale, its items' states read now.
    for (int i = 0; i < MainMenu->Items()->Count(); ++i)
        MainMenu->Items()->Items(i)->OnPopup = [this](pu::Component* sender) {
            RefreshMenuLists();
            if (auto* title = dynamic_cast<pu::MenuItem*>(sender)) UpdateMenu(title, false);
        };
    GetCommandManager().Flags |= cfFavoritesStale | cfRecentStale | cfWindowListStale;
    RefreshMenuLists();
}

void TMainForm::RefreshMenuLists() {
    if (!MainMenu) return;
    RefreshFavoritesMenu(MainMenu->Items());
    RefreshRecentMenu(MainMenu->Items());
    RefreshWindowMenu(MainMenu->Items());
}

void TMainForm::UpdateDocBar() {
    if (!DocBar) return;
    const bool shown = Options.View.DocBar && !InFullScreen;
    if (shown) {
        if (!DocBar->Popup) DocBar->Popup = CreatePopupFromResource("DOCBAR");
        static const pu::Align kAligns[] = {pu::alTop, pu::alBottom, pu::alLeft, pu::alRight};
        const pu::Align align = kAligns[std::clamp<int>(Options.View.DocBarAlign, 1, 4) - 1];
        if (DocBar->GetAlign() != align) DocBar->SetAlign(align);
        if (align == pu::alLeft || align == pu::alRight) {
            if (DocBar->Width() != Options.View.DocBarWidth) DocBar->SetWidth(Options.View.DocBarWidth);
        }
    }
    if (DocBar->Visible() != shown) DocBar->SetVisible(shown);
    if (shown) DocBar->UpdateDocBar();
}

pu::PopupMenu* TMainForm::CreatePopupFromResource(const std::string& name) {
    pu::PopupMenu*& slot = PopupMenus[name];
    if (!slot) slot = ::CreatePopupFromResource(this, name);
    return slot;
}

void TMainForm::RebuildPasteMenu() {
    if (!PasteMenu) return;
    PasteMenu->Clear();
    AddCommandItem(PasteMenu, cmEditPaste, GetCommandManager().GetMenuCaption(cmEditPaste));
    TClipboardManager* clipboard = ClipboardManager();
    PasteMenuVersion = clipboard ? clipboard->HistoryVersion : 0;
    if (!clipboard || clipboard->History().empty()) return;
    AddCommandItem(PasteMenu, 0, "-");
    for (size_t i = 0; i < clipboard->History().size(); ++i) {
        const std::u16string& text = clipboard->History()[i]->DisplayText;
        pu::MenuItem* item = AddCommandItem(PasteMenu, 0, EscapeMenuCaption(WideToUtf8(text)));
        const int32_t index = int32_t(i);
        item->OnClick = [index](pu::Component*) {
            TClipboardManager* manager = ClipboardManager();
            TDoc* doc = GetDocDispatcher().ActiveDoc;
            if (manager && doc) manager->PasteFromHistory(*doc, index);
        };
    }
    AddCommandItem(PasteMenu, 0, "-");
    AddCommandItem(PasteMenu, cmClearClipboardHistory, "&Clear Clipboard History");
    WireMenu(PasteMenu);
}

void TMainForm::ApplyStoredPlacement() {
    const TMainWndPlacement& p = OptionsHolder().Settings.MainWnd;
    if (p.cx > 0 && p.cy > 0) SetBounds(p.x, p.y, p.cx, p.cy);
    SetWindowState(p.State == 2 ? pu::wsMaximized : pu::wsNormal);
}

void TMainForm::StoreWindowStates() {
    TMainWndPlacement& p = OptionsHolder().Settings.MainWnd;
    const platform::Rect r = NormalBoundsRect();
    if (r.Width() >= kMinMainFormSize && r.Height() >= kMinMainFormSize) {
        p.x = r.left;
        p.y = r.top;
        p.cx = r.Width();
        p.cy = r.Height();
    }
    const pu::WindowState state = GetWindowState();
    p.State = state == pu::wsMaximized ? 2 : state == pu::wsMinimized ? 1 : 0;
    // The bank's window shown at the end of a run shows again at the next start.
    Options.View.RareviVize = GetCommandManager().IsChecked(cmViewRareviVize);
}

void TMainForm::StartInstanceReceiver() {
    if (receiver_) return;
    receiver_ = std::make_unique<TInstanceReceiver>(
        [this](uint8_t code, int64_t, const std::string& path) { return WMInstanceRequest(code, path); });
    if (platform::ApplicationExists()) receiver_->AttachToEventLoop();
}

int64_t TMainForm::WMInstanceRequest(uint8_t code, const std::string& path) {
    if (RefusesRequests(*this)) return 0;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    switch (code & 0x7F) {
    case irRestore:
        if (GetWindowState() == pu::wsMinimized) SetWindowState(pu::wsNormal);
        BringToFront();
        return 0;
    case irCanOpen: {
        const TDoc* active = dispatcher.ActiveDoc;
        return AcceptsInput() && int32_t(dispatcher.Docs.size()) < MaxOpenDocuments &&
                       !(active && active->MouseTracking())
                   ? 1
                   : 0;
    }
    case irOpenFile:
    case irPrintFile: {
        // A dialog that is open keeps its place: the other start opens the file itself.
        if (!AcceptablePath(path) || pu::ModalWindowOpen()) return 0;
        const bool opened = dispatcher.OpenFile(path);
        BringToFront();
        if (opened && (code & 0x7F) == irPrintFile) {
            GetCommandManager().Execute(cmFilePrint);
            GetCommandManager().Execute(cmFileClose);
        }
        // A document open here already has been brought to the front: it
        // is taken too, so the other start does not open a second copy.
        return opened || dispatcher.IsDocumentOpen(path) ? 1 : 0;
    }
    case irIsMinimized:
        return GetWindowState() == pu::wsMinimized ? 1 : 0;
    case irMinimize:
        SetWindowState(pu::wsMinimized);
        return 0;
    case irWithoutSettings:
        return HasSwitch(clsDontLoadSettings) && HasSwitch(clsDontSaveSettings) ? 1 : 0;
    default:
        return 0;
    }
}

bool TMainForm::AcceptsInput() const { return Enabled() && !pu::ModalWindowOpen(); }

void TMainForm::WMLateStartup() {
    StartingUp = false;
    if (HasSwitch(clsShutDown)) {
        Close();
        return;
    }
    if (Options.Internal.AdviseAtStartUp && CommandLineDocuments().empty() && Options.Internal.RunCount > 5)
        ShowTipsRequested = true;
    // The notice of commands that came since the last run's version.
    GetCommandManager().CollectNewCommands(LastRunVersion);
    RequestUpdateUI();
}

bool TMainForm::WMQueryEndSession() {
    if (!CloseQuery()) return false;
    FreeFindReplaceForm();
    StoreWindowStates();
    OptionsHolder().SaveOptions();
    OptionsSaved = true;
    GetDocDispatcher().CloseAll();
    return true;
}

bool TMainForm::CloseQuery() {
    // Each document offers to save first, in window order; one that stays
    // open keeps the program running.
    const std::vector<TDoc*> docs = GetDocDispatcher().Docs;
    for (TDoc* doc : docs) {
        if (!GetDocDispatcher().HasDoc(doc)) continue;
        if (auto* window = dynamic_cast<pu::Form*>(doc->Form)) {
            if (!window->CloseQuery()) return false;
        } else if (!ConfirmCloseDocument(*doc)) {
            return false;
        }
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose && OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TMainForm::FormCloseQuery(bool& canClose) {
    CloseApproved = false;
    if (HasSwitch(clsShutDown)) return;
    // The Rarevi Vize and document projects will save themselves here; with
    // neither in the program yet, the clipboard's guard of text copied from
    // an encrypted document is all that is asked besides the documents.
    InCloseQuery = true;
    if (canClose && ClipboardManager() && !ClipboardManager()->CanClose()) canClose = false;
    // The open project lists the documents open now; a save the user
    // gives up keeps the program open.
    if (canClose && DocProject() && !DocProject()->SaveToFile(DocProject()->FileName)) canClose = false;
    if (canClose) CloseApproved = true;
    InCloseQuery = false;
}

void TMainForm::SetBounds(int left, int top, int width, int height) {
    TCommandForm::SetBounds(left, top, std::max(width, kMinMainFormSize), std::max(height, kMinMainFormSize));
}

void TMainForm::WndProc(pu::Message& m) {
    switch (m.Msg) {
    case pu::WM_TIMER:
        WMTimer(m.WParam);
        return;
    case WM_LATE_STARTUP:
        WMLateStartup();
        return;
    case WM_PROGRAM_QUIT:
        Terminating = true;
        platform::QuitApplication(0);
        return;
    // Keys no window of a document took (none is open, or the main
    // window has the focus) go to the hot keys.
    case pu::WM_KEYDOWN:
        if (GetHotKeyManager().CNKeyDown(uint16_t(m.WParam), pu::ShiftState(m.LParam))) {
            m.Result = 1;
            return;
        }
        break;
    case pu::WM_SYSKEYDOWN:
        if (GetHotKeyManager().WMSysKeyDown(uint16_t(m.WParam), pu::ShiftState(m.LParam))) {
            m.Result = 1;
            return;
        }
        break;
    case pu::WM_SYSCHAR:
        if (GetHotKeyManager().WMSysChar(char16_t(m.WParam), pu::ShiftState(m.LParam))) {
            m.Result = 1;
            return;
        }
        break;
    case pu::WM_KEYUP:
    case pu::WM_SYSKEYUP:
        GetHotKeyManager().CNKeyUp(uint16_t(m.WParam), pu::ShiftState(m.LParam));
        if (GetHotKeyManager().WMSysKeyUp(uint16_t(m.WParam))) {
            m.Result = 1;
            return;
        }
        break;
    case WM_INSTANCE_REQUEST:
        // Requests from code of this copy (the path travels as a string pointer).
        m.Result = intptr_t(WMInstanceRequest(uint8_t(m.WParam),
                                              m.LParam ? *reinterpret_cast<const std::string*>(m.LParam) : std::string()));
        return;
    case pu::WM_SIZE:
        TCommandForm::WndProc(m);
        if (TToolbarManager* toolbars = ToolbarManager(); toolbars && toolbars->Host() == this) toolbars->HostResized();
        return;
    default:
        break;
    }
    TCommandForm::WndProc(m);
}

void TMainForm::AppException(const std::string& message) {
    if (HandlingException) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* doc = dispatcher.IsDocChanging() ? dispatcher.ChangingDoc : nullptr;
    if (!doc || !dispatcher.HasDoc(doc)) {
        ShowError("Exception:\r" + message);
        dispatcher.ChangeNesting = 0;
        dispatcher.ChangingDoc = nullptr;
        return;
    }
    HandlingException = true;
    // Whatever the half-done change left, the layout is not to be trusted.
    try {
        ClearLayout(*doc);
    } catch (const std::exception&) {
    }
    const pu::WindowState state = GetWindowState();
    SetWindowState(pu::wsMinimized);
    const std::string name = doc->FileName;
    ShowError("Exception with message\r\"" + message + "\"\rraised while executing sensitive operation. Document \"" +
              name + "\" will be closed.");
    if (doc->Modified && !doc->Flag(dfRareviVize)) {
        const std::string question = "Document \"" + name +
                                     "\" was modified. Velmoria could try to save it under a different name. Would "
                                     "you like to save this document under a different name?";
        if (ShowMessageBox(question, mkError, mbYes | mbNo) == mrYes) {
            const size_t slash = name.find_last_of('/');
            const size_t dot = name.find_last_of('.');
            const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
            const std::string proposal = hasExt ? name.substr(0, dot) + "_Emergency saving" + name.substr(dot)
                                                : name + "_Emergency saving";
            try {
                DocSaveAs(*doc, proposal, true);
            } catch (const std::exception&) {
            }
        }
    }
    try {
        dispatcher.CloseDocument(doc, true);
    } catch (const std::exception&) {
        dispatcher.ForgetDoc(doc);
    }
    dispatcher.ChangeNesting = 0;
    dispatcher.ChangingDoc = nullptr;
    HandlingException = false;
    SetWindowState(state);
}

void MainFormForgetDoc(const TDoc* doc) {
    ForgetDocSpellState(doc);
    ForgetBoardState(doc);
    ForgetStatusBarDoc(doc);
    if (TMainForm* main = GetMainForm()) {
        if (main->DocToActivate == doc) main->DocToActivate = nullptr;
        main->LastBackupTry.erase(doc);
    }
}
