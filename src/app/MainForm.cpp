/*
 * Creates the main window, fills its menus, answers requests from later starts of the program, and
 * carries it through closing, session end and errors that escaped a handler. Menu items run
 * commands through the command manager, while open documents are reached through the dispatcher.
 * The window is published through a global pointer that the constructor sets and the destructor
 * clears, and the handlers it installs capture the form, so teardown has to remove them. Closing
 * asks the documents first and the window itself last.
 */
#include "app/MainForm.h"

#include "app/AppDocHost.h"
#include "app/ClipboardManager.h"
#include "app/Command.h"
#include "app/DocDispatcher.h"
#include "app/ProgramMain.h"
#include "app/find/FindReplaceDlg.h"
#include "app/save/SaveCommands.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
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

// The main menu for now: what a session needs to open, edit, save and
// switch documents. Captions come from the command texts.
struct TMenuEntry {
    int32_t Command;  // 0: a separator
    // Shown when the command manager has no caption for the command.
    const char* Fallback;
};
const TMenuEntry kFileMenu[] = {
    {cmFileNew, "&New"},     {cmFileOpen, "&Open..."}, {cmFileSave, "&Save"}, {cmFileSaveAs, "Save &As..."},
    {cmFileClose, "&Close"}, {0, "-"},                 {cmFileExit, "E&xit"},
};
// Paste is not listed because it is a submenu: BuildMainMenu inserts it at index 3, so adding or
// removing an entry among the first three here means changing that index too.
const TMenuEntry kEditMenu[] = {{cmEditUndo, "&Undo"},      {cmEditRedo, "&Redo"},         {0, "-"},
                                {cmEditSelectAll, "Select &All"}, {0, "-"},
                                {cmEditFind, "&Find..."},     {cmEditReplace, "R&eplace..."}};

std::string MenuCaption(int32_t command, const char* fallback) {
    if (command == 0) return "-";
    std::string caption = GetCommandManager().GetMenuCaption(command);
    return caption.empty() ? fallback : caption;
}

// The new item is created with parent as its owner. Command 0 gets no click handler, which suits
// separators and placeholders; the clipboard history items also pass 0 and then set their own
// handler.
pu::MenuItem* AddCommandItem(pu::MenuItem* parent, int32_t command, const std::string& caption) {
    auto* item = new pu::MenuItem(parent);
    item->SetCaption(caption);
    item->Command = command;
    if (command != 0) item->OnClick = [command](pu::Component*) { GetCommandManager().Execute(command); };
    parent->Add(item);
    return item;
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
    // A std::string can hold a zero byte, but system calls stop at it, so the file checked would
    // not be the path as given: "/tmp/a", a zero byte and "b" would be looked up as "/tmp/a".
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
    return platform::FileExists(path);
}

} // namespace

TMainForm* GetMainForm() { return gMainForm; }

// The previous form is returned and not destroyed, so a caller can put it back later.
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
    StatusBar->AddPanel({"", 160, pu::taLeftJustify, true});
    StatusBar->AddPanel({"", 80, pu::taLeftJustify, true});
    Clock.Now = [] { return pu::TickCountMs(); };
    Clock.InputIdleMs = [] {
        // Input to any window, or a command run by any road, counts as activity.
        const int64_t sinceCommand = ActivityClockNow() - LastActivityTime();
        return std::min(pu::MillisecondsSinceInput(), std::max<int64_t>(0, sinceCommand));
    };
    // Starts from the present tick instead of 0, so the time before this window existed does not
    // count towards the first Safe Copy round.
    LastSafeCopyTick = Now();
    OnShow = [this](pu::Component*) {
        // The window can be shown more than once, and the timers must be started only if they are
        // not running yet.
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
    // The receiver's callback captures this form, so it goes before the members that a request
    // would use.
    receiver_.reset();
    pu::SetIdleHandler({});
    platform::SetEventExceptionHandler({});
    // Another form may have been installed through SetMainForm in the meantime; its registration
    // must survive the end of this one.
    if (gMainForm == this) gMainForm = nullptr;
    if (pu::MainForm() == this) pu::SetMainForm(nullptr);
}

// Builds the menu once; later calls return at the first line. The Paste and Window submenus keep
// pointers in the form because their contents are rebuilt as the clipboard history and the
// documents change.
void TMainForm::BuildMainMenu() {
    if (MainMenu) return;
    MainMenu = new pu::MainMenu(this);
    pu::MenuItem* root = MainMenu->Items();
    auto addTitle = [root](const char* caption) {
        auto* title = new pu::MenuItem(root);
        title->SetCaption(caption);
        root->Add(title);
        return title;
    };
    pu::MenuItem* file = addTitle("&File");
    for (const TMenuEntry& e : kFileMenu) AddCommandItem(file, e.Command, MenuCaption(e.Command, e.Fallback));
    pu::MenuItem* edit = addTitle("&Edit");
    for (const TMenuEntry& e : kEditMenu) AddCommandItem(edit, e.Command, MenuCaption(e.Command, e.Fallback));
    PasteMenu = new pu::MenuItem(edit);
    PasteMenu->SetCaption(MenuCaption(cmEditPaste, "&Paste"));
    edit->Insert(3, PasteMenu);  // after Undo, Redo and their separator
    RebuildPasteMenu();
    WindowMenu = addTitle("&Window");
    SetMenu(MainMenu);
    RebuildWindowMenu();
}

// Empties and refills the submenu: the Paste command, then one item for each history entry, then
// the command that clears the history. With no clipboard manager or an empty history only the
// Paste command remains.
void TMainForm::RebuildPasteMenu() {
    if (!PasteMenu) return;
    PasteMenu->Clear();
    AddCommandItem(PasteMenu, cmEditPaste, MenuCaption(cmEditPaste, "&Paste"));
    TClipboardManager* clipboard = ClipboardManager();
    // Records which state of the history the items stand for, so that a later change of
    // HistoryVersion can be told from it; 0 stands for no manager.
    PasteMenuVersion = clipboard ? clipboard->HistoryVersion : 0;
    if (!clipboard || clipboard->History().empty()) return;
    AddCommandItem(PasteMenu, 0, "-");
    for (size_t i = 0; i < clipboard->History().size(); ++i) {
        const std::u16string& text = clipboard->History()[i]->DisplayText;
        pu::MenuItem* item = AddCommandItem(PasteMenu, 0, EscapeMenuCaption(WideToUtf8(text)));
        // The handler keeps the position and not the entry, and looks up the manager and the
        // active document at the click, since either may have changed or gone after the menu was
        // built. The position is only right for the history the menu was built from.
        const int32_t index = int32_t(i);
        item->OnClick = [index](pu::Component*) {
            TClipboardManager* manager = ClipboardManager();
            TDoc* doc = GetDocDispatcher().ActiveDoc;
            if (manager && doc) manager->PasteFromHistory(*doc, index);
        };
    }
    AddCommandItem(PasteMenu, 0, "-");
    AddCommandItem(PasteMenu, cmClearClipboardHistory, "&Clear Clipboard History");
}

void TMainForm::RebuildWindowMenu() {
    if (!WindowMenu) return;
    WindowMenu->Clear();
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    // Each item's command is the first activation command plus the document's index, so the list
    // has to stop where those commands end; documents beyond that get no item.
    const int count = std::min<int>(int(dispatcher.Docs.size()), cmWindowActivate9 - cmWindowActivate1 + 1);
    for (int i = 0; i < count; ++i) {
        const TDoc* doc = dispatcher.Docs[size_t(i)];
        std::string name = doc->FileName;
        const size_t slash = name.find_last_of('/');
        // Without the full-path option "/home/docs/letter.rtf" is listed as "letter.rtf"; a name
        // with no slash is kept whole.
        if (slash != std::string::npos && !Options.General.FullPaths) name = name.substr(slash + 1);
        pu::MenuItem* item =
            AddCommandItem(WindowMenu, cmWindowActivate1 + i, "&" + std::to_string(i + 1) + " " + EscapeMenuCaption(name));
        item->SetChecked(doc == dispatcher.ActiveDoc);
        item->RadioItem = true;
    }
    // Leaves a greyed line so that the menu does not open empty.
    if (count == 0) {
        pu::MenuItem* none = AddCommandItem(WindowMenu, 0, "(No documents)");
        none->SetEnabled(false);
    }
}

// A stored size of 0 means nothing usable was kept, and the constructor's size stays. A window
// stored as minimised (State 1) comes back normal, so the program does not start out of sight.
void TMainForm::ApplyStoredPlacement() {
    const TMainWndPlacement& p = OptionsHolder().Settings.MainWnd;
    if (p.cx > 0 && p.cy > 0) SetBounds(p.x, p.y, p.cx, p.cy);
    SetWindowState(p.State == 2 ? pu::wsMaximized : pu::wsNormal);
}

void TMainForm::StorePlacement() {
    TMainWndPlacement& p = OptionsHolder().Settings.MainWnd;
    // The normal bounds are taken even while the window is maximised or minimised, so the size to
    // restore to is what gets stored. Bounds below the minimum in either direction leave the
    // earlier position and size in the settings untouched.
    const platform::Rect r = NormalBoundsRect();
    if (r.Width() >= kMinMainFormSize && r.Height() >= kMinMainFormSize) {
        p.x = r.left;
        p.y = r.top;
        p.cx = r.Width();
        p.cy = r.Height();
    }
    const pu::WindowState state = GetWindowState();
    p.State = state == pu::wsMaximized ? 2 : state == pu::wsMinimized ? 1 : 0;
}

// Does nothing when a receiver exists already. It is attached to the event loop only when there is
// an application to supply one.
void TMainForm::StartInstanceReceiver() {
    if (receiver_) return;
    receiver_ = std::make_unique<TInstanceReceiver>(
        [this](uint8_t code, int64_t, const std::string& path) { return WMInstanceRequest(code, path); });
    if (platform::ApplicationExists()) receiver_->AttachToEventLoop();
}

// Answers 1 for yes or done and 0 for no, refused or unknown; restoring and minimising answer 0 as
// well, so 0 alone does not mean failure.
int64_t TMainForm::WMInstanceRequest(uint8_t code, const std::string& path) {
    if (RefusesRequests(*this)) return 0;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The top bit of the code is ignored: a code with 0x80 added takes the same case as the one
    // without it.
    switch (code & 0x7F) {
    case irRestore:
        if (GetWindowState() == pu::wsMinimized) SetWindowState(pu::wsNormal);
        BringToFront();
        return 0;
    // Answers 1 only if the window takes input, there is room for one more document and the active
    // document is not in the middle of a mouse drag.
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
        // Only a file that this request opened is printed and closed again. When OpenFile reports
        // false, a document the user already has open is left alone.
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
        // Both switches are needed for a 1: a copy that skips loading but still saves settings
        // answers 0.
        return HasSwitch(clsDontLoadSettings) && HasSwitch(clsDontSaveSettings) ? 1 : 0;
    default:
        return 0;
    }
}

bool TMainForm::AcceptsInput() const { return Enabled() && !pu::ModalWindowOpen(); }

// Runs once the start-up documents are dealt with. With the shut-down switch the window closes at
// once and the tips and new-command steps are skipped.
void TMainForm::WMLateStartup() {
    StartingUp = false;
    if (HasSwitch(clsShutDown)) {
        Close();
        return;
    }
    // The tips wait until the user knows the program a little: a RunCount of 5 does not ask for
    // them, 6 does, and a start with documents on the command line leaves them out. Only the
    // request is noted here.
    if (Options.Internal.AdviseAtStartUp && CommandLineDocuments().empty() && Options.Internal.RunCount > 5)
        ShowTipsRequested = true;
    // The notice of commands that came since the last run's version.
    GetCommandManager().CollectNewCommands(LastRunVersion);
    RequestUpdateUI();
}

// The order matters: a refusal must come before anything is saved or closed, the placement has to
// be in the settings before they are written, and the documents go last, their questions having
// been answered already.
bool TMainForm::WMQueryEndSession() {
    if (!CloseQuery()) return false;
    FreeFindReplaceForm();
    StorePlacement();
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
        // A document closed by an earlier question is a dangling pointer in the copy, so it is
        // looked up before it is touched.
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

// Works on the caller's flag and can only turn it to false. CloseApproved is cleared first so that
// the approval of an earlier attempt does not carry over, and it stays false when the shut-down
// switch skips the question.
void TMainForm::FormCloseQuery(bool& canClose) {
    CloseApproved = false;
    if (HasSwitch(clsShutDown)) return;
    // The Rarevi Vize and document projects will save themselves here; with
    // neither in the program yet, the clipboard's guard of text copied from
    // an encrypted document is all that is asked besides the documents.
    InCloseQuery = true;
    if (canClose && ClipboardManager() && !ClipboardManager()->CanClose()) canClose = false;
    if (canClose) CloseApproved = true;
    InCloseQuery = false;
}

void TMainForm::SetBounds(int left, int top, int width, int height) {
    // Each direction is raised on its own: a request for 300 by 900 gives 370 by 900.
    TCommandForm::SetBounds(left, top, std::max(width, kMinMainFormSize), std::max(height, kMinMainFormSize));
}

// The messages handled here end here; the rest go on to the base class.
void TMainForm::WndProc(pu::Message& m) {
    switch (m.Msg) {
    case pu::WM_TIMER:
        WMTimer(m.WParam);
        return;
    case WM_LATE_STARTUP:
        WMLateStartup();
        return;
    case WM_PROGRAM_QUIT:
        // Set before quitting so that requests of other starts arriving in the meantime are
        // refused.
        Terminating = true;
        platform::QuitApplication(0);
        return;
    case WM_INSTANCE_REQUEST:
        // Requests from code of this copy (the path travels as a string pointer).
        m.Result = intptr_t(WMInstanceRequest(uint8_t(m.WParam),
                                              m.LParam ? *reinterpret_cast<const std::string*>(m.LParam) : std::string()));
        return;
    default:
        break;
    }
    TCommandForm::WndProc(m);
}

void TMainForm::AppException(const std::string& message) {
    // An error raised while an earlier one is being handled is dropped, otherwise the message
    // boxes and the closing below could start over inside themselves.
    if (HandlingException) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The document counts as damaged only if a change was under way and the dispatcher still knows
    // it. Otherwise the error is just reported and the change state is reset, so that the next
    // change starts from nesting 0.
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
    // Copied because the document may be gone by the time the name is last used.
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
            // A dot counts as the start of an extension only after the last slash: "/a/report.rtf"
            // becomes "/a/report_Emergency saving.rtf", while "/a.b/notes" becomes
            // "/a.b/notes_Emergency saving".
            const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
            const std::string proposal = hasExt ? name.substr(0, dot) + "_Emergency saving" + name.substr(dot)
                                                : name + "_Emergency saving";
            try {
                // A failed save must not stop the clean-up: the document still has to be closed
                // and the change state reset.
                DocSaveAs(*doc, proposal, true);
            } catch (const std::exception&) {
            }
        }
    }
    try {
        dispatcher.CloseDocument(doc, true);
    } catch (const std::exception&) {
        // If closing fails too, the dispatcher at least drops the document, so it is not offered
        // to the rest of the program again.
        dispatcher.ForgetDoc(doc);
    }
    dispatcher.ChangeNesting = 0;
    dispatcher.ChangingDoc = nullptr;
    HandlingException = false;
    SetWindowState(state);
}

// Clears what is keyed by the document's address. Left behind, DocToActivate would point to a
// freed document, and a new document allocated at the same address would inherit the old backup
// time and spell state. It also works when there is no main window.
void MainFormForgetDoc(const TDoc* doc) {
    ForgetDocSpellState(doc);
    if (TMainForm* main = GetMainForm()) {
        if (main->DocToActivate == doc) main->DocToActivate = nullptr;
        main->LastBackupTry.erase(doc);
    }
}
