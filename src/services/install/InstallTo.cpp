/*
 * Copies the running program, with its documents and settings, to a removable drive as a portable
 * copy or to the PC as an installed one. The dialog takes its paths from TInstallSetup, asks for a
 * destination, turns both into a list of copy pairs with BuildInstallJob and runs that list on a
 * worker thread. The worker and the dialog share one TInstallThreadStatus, guarded by its Lock:
 * the worker posts progress and questions there, and PollThread reads them on a timer and shows
 * them. When the state reaches isFinished, Finish joins the worker and does the closing steps.
 */
#include "services/install/InstallTo.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/text/TextUtils.h"
#include "platform/system/AtomicFile.h"
#include "foundation/ui/MessageBox.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/files/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageList.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/Shell.h"
#include "services/install/DrivePickers.h"

using namespace platform;
using namespace platform::ui;

namespace {

TInstallToShownHook g_shown;

// In this and the next text tables, index 0 is the way to the removable drive and index 1 the way
// to the PC; the dialog computes it from MakingPortable.
constexpr const char* kCaption[2] = {"Install to Removable Drive", "Install to PC"};
constexpr const char* kIntro[2] = {
    "Installed on a removable drive (memory flash drive, external hard disk, etc), Velmoria Word Processor becomes "
    "portable and will travel with you.\n\n\nOnce created, such a portable copy of Velmoria can be run on any "
    "computer directly from the removable drive. No further install is required. Simply plug the removable drive "
    "into the host PC, then launch Velmoria from the removable drive itself: Velmoria will automatically use the "
    "settings stored on the removable drive. Any change to these settings will automatically be saved back to the "
    "removable drive. No traces will be left on the host PC.\n\n\nClick \"Next\" to proceed.",
    "This will install a non-portable copy of Velmoria Word Processor on the current host computer.\n\nClick "
    "\"Next\" to proceed."};
constexpr const char* kDestination[2] = {
    "Please choose the removable drive and the folder where you want to install Velmoria:",
    "Please choose the fixed drive and the folder where you want to install Velmoria:"};
constexpr const char* kNote[2] = {
    "All the settings and files of your standard copy of Velmoria will automatically be transferred to that "
    "removable drive.\nIn effect, a portable clone of your current Velmoria copy will be created on the removable "
    "drive.\n\nNote that Velmoria files already present on the removable drive (if any) will be overwritten with "
    "the corresponding Velmoria files from your PC.",
    "All the settings and files of your portable copy of Velmoria will automatically be transferred to your PC. In "
    "effect, a non-portable clone of your portable Velmoria copy will be created on your PC.\n\nNote that Velmoria "
    "files already present on your PC (if any) will be overwritten with the corresponding Velmoria files from the "
    "removable drive."};
constexpr const char* kArrowSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><path d="M6 1h4v8h3l-5 6-5-6h3z" )"
    R"(fill="#3070c0"/></svg>)";

std::string WithSlash(std::string path) {
    IncludeTrailingBackslash(path);
    return path;
}

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Fill(std::string text, const std::string& a, const std::string& b = {}) {
    for (const std::string* v : {&a, &b}) {
        const size_t at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *v);
    }
    return text;
}

// The files and (with "/") folders of the tree, relative to it, folders
// before what they hold.
void ListTree(const std::string& folder, const std::string& rel, std::vector<std::string>& out) {
    std::vector<TFolderEntry> entries = ListFolder(folder + rel);
    // Sorting by name makes the copy order independent of the order in which the folder is read.
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
    for (const TFolderEntry& e : entries) {
        if (e.isLink) continue;  // links are not the program's files
        if (e.isFolder) {
            // The trailing slash is what later marks the entry as a folder, so an empty folder is
            // also created at the destination.
            out.push_back(rel + e.name + "/");
            ListTree(folder, rel + e.name + "/", out);
        } else {
            out.push_back(rel + e.name);
        }
    }
}

// Both folders must end with "/", since the relative names are appended directly. "Styles/a.dat"
// from "/x/" to "/y/" gives the pair "/x/Styles/a.dat" and "/y/Styles/a.dat".
void AddTree(TInstallJob& job, const std::string& from, const std::string& to) {
    std::vector<std::string> items;
    ListTree(from, "", items);
    for (const std::string& rel : items) {
        job.Sources.push_back(from + rel);
        job.Dests.push_back(to + rel);
    }
}

bool HasExtension(const std::string& name, const char* ext) {
    const size_t n = std::string(ext).size();
    // The length is tested first: for a name shorter than the extension the unsigned subtraction
    // would wrap round and substr would throw.
    return name.size() >= n && SameTextLocale(name.substr(name.size() - n), ext);
}

}  // namespace

// --- Setup and job -----------------------------------------------------------------------------

TInstallSetup TInstallSetup::Current() {
    TInstallSetup s;
    // The direction follows from the running copy: an installed one makes a portable copy, a
    // portable one makes an installed copy.
    s.MakingPortable = !OptionsHolder().Startup.Portable;
    s.ProgramFolder = GetProgramPath();
    s.ProgramFile = platform::ExecutableFile();
    s.DocumentsFolder = GetProgramFolder(pfkDocuments);
    s.PcDocumentsFolder = WithSlash(platform::DocumentsFolder()) + "Velmoria/";
    s.DesktopFolder = WithSlash(platform::SpecialFolderPath(platform::SpecialFolder::Desktop, false));
    // Settings and program start go through callables held in the setup; the dialog tests each
    // before using it, so a setup without them skips those steps.
    s.WriteSettings = [](const std::string& file) { return OptionsHolder().SaveOptionsToIniFile(Options, file); };
    s.Launch = [](const std::vector<std::string>& argv) { return platform::Launch(argv); };
    return s;
}

// Only reads folders and lists pairs; nothing is written until RunInstallJob works through them.
// The install folder must end with "/", because file names are appended to it as they are.
TInstallJob BuildInstallJob(const TInstallSetup& setup, const std::string& installFolder,
                            const std::string& settingsFile) {
    TInstallJob job;
    const std::string exe = FileNameOf(setup.ProgramFile);
    // Adds to both lists together, which keeps them the same length; the worker pairs them by
    // index.
    auto add = [&job](const std::string& from, const std::string& to) {
        job.Sources.push_back(from);
        job.Dests.push_back(to);
    };
    if (!setup.MakingPortable) {
        // A portable copy keeps its documents data in its own folder: its
        // sub-folders and loose files become the installed copy's documents.
        for (const TFolderEntry& e : ListFolder(setup.ProgramFolder)) {
            if (!e.isFolder || e.isLink) continue;
            // The folder itself goes in before its contents, because AddTree lists just what lies
            // inside it.
            add(setup.ProgramFolder + e.name + "/", setup.PcDocumentsFolder + e.name + "/");
            AddTree(job, setup.ProgramFolder + e.name + "/", setup.PcDocumentsFolder + e.name + "/");
        }
        for (const TFolderEntry& e : ListFolder(setup.ProgramFolder)) {
            if (e.isFolder || e.isLink) continue;
            // Marks the loose files that are not documents: temporary files and the program's own.
            // Velmoria.ini is among them because the settings reach the installed copy through the
            // file that Finish writes and passes on.
            bool program = HasExtension(e.name, ".tmp");
            for (const std::string& name : {std::string("License.txt"), std::string("Hyphenation.dat"),
                                             std::string("Velmoria.ini"), exe})
                if (SameTextLocale(e.name, name)) program = true;
            if (!program) add(setup.ProgramFolder + e.name, setup.PcDocumentsFolder + e.name);
        }
        for (const std::string& name : {exe, std::string("Hyphenation.dat")})
            add(setup.ProgramFolder + name, installFolder + name);
    } else {
        for (const std::string& name : {exe, std::string("Hyphenation.dat"), std::string("License.txt")})
            add(setup.ProgramFolder + name, installFolder + name);
        // A portable copy has one folder for everything, so the documents tree lands beside the
        // executable.
        AddTree(job, setup.DocumentsFolder, installFolder);
        // Added last on purpose: if the documents tree also holds a Velmoria.ini, the freshly
        // written settings are the ones copied after it.
        if (!settingsFile.empty()) add(settingsFile, installFolder + "Velmoria.ini");
    }
    return job;
}

// --- The worker ------------------------------------------------------------------------------

uint8_t TInstallThreadStatus::GetState() {
    std::lock_guard<std::mutex> lock(Lock);
    return State;
}

// The lock is released before the wake-up, so a woken thread can take it at once. The wake-up is
// needed on each change, since the worker may be waiting for an answer or for the end of a pause.
void TInstallThreadStatus::SetState(uint8_t state) {
    {
        std::lock_guard<std::mutex> lock(Lock);
        State = state;
    }
    Changed.notify_all();
}

uint16_t AskFromInstallThread(TInstallThreadStatus& status, const std::string& text, uint8_t kind, uint16_t buttons) {
    // On the dialog's own thread the box is shown directly; waiting here would block the very
    // thread that has to answer.
    if (std::this_thread::get_id() == status.UiThread)
        return ShowMessageBox(text, TMessageKind(kind), buttons);
    std::unique_lock<std::mutex> lock(status.Lock);
    status.Question = text;
    status.Kind = kind;
    status.Buttons = buttons;
    // Set under the same lock as the text, kind and buttons, so PollThread can't see the state
    // without the complete question.
    status.State = isAsking;
    status.Changed.notify_all();
    // The wait gives up the lock, which lets PollThread take the question. Its isPaused step does
    // not end the wait; just an answer or a failure does.
    status.Changed.wait(lock, [&] { return status.State == isAnswered || status.State == isFailed; });
    // A failure set by the dialog while the question was open counts as Abort, so the caller stops
    // instead of trying again.
    if (status.State == isFailed) return mrAbort;
    status.State = isCopying;
    return status.Answer;
}

// Runs on the worker thread and touches no control; it reaches the user through the status alone.
// Entries are handled in list order, and the run ends in isFinished or isFailed.
void RunInstallJob(const TInstallJob& job, TInstallThreadStatus& status) {
    for (size_t i = 0; i < job.Sources.size() && i < job.Dests.size(); ++i) {
        const std::string& from = job.Sources[i];
        const std::string& to = job.Dests[i];
        if (!to.empty() && to.back() == '/') {
            ForceFolders(to);
        } else if (platform::FileExists(from)) {
            // Creates the parent first: for "/a/b/c.txt" that is "/a/b/". A source that does not
            // exist never gets here; it is passed over without a question.
            ForceFolders(to.substr(0, to.find_last_of('/') + 1));
            // Retry repeats the same copy, Ignore notes the file and goes on, and any other answer
            // ends the whole job.
            while (!platform::CopyRegularFile(from, to, true)) {
                const uint16_t answer = AskFromInstallThread(status, "Error writing file \"" + to + "\".", mkError,
                                                             mbAbort | mbRetry | mbIgnore);
                if (answer == mrRetry) continue;
                if (answer == mrIgnore) {
                    std::lock_guard<std::mutex> lock(status.Lock);
                    // Finish shows this list to the user, so an ignored file is reported at the
                    // end.
                    status.Skipped.push_back(to);
                    break;
                }
                status.SetState(isFailed);
                return;
            }
        }
        std::unique_lock<std::mutex> lock(status.Lock);
        // Counts each entry that was dealt with, including folders, ignored files and missing
        // sources, so that it matches the length of the job.
        ++status.Copied;
        // A pause (the dialog asking whether to abort) holds the next entry.
        status.Changed.wait(lock, [&] { return status.State != isPaused; });
        // An abort takes effect between entries: the file being copied when the user aborts is
        // still completed.
        if (status.State == isFailed) return;
    }
    status.SetState(isFinished);
}

bool AppendInstallLog(const std::string& installFolder, const std::vector<std::string>& files) {
    const std::string path = WithSlash(installFolder) + "Install.log";
    std::string log;
    if (platform::FileExists(path)) platform::ReadWholeFile(path, log);
    for (const std::string& f : files) {
        // Whole lines are compared, so "/a/b" is not taken as present because "/a/bc" is.
        // Installing again to the same folder therefore adds no second line for a file.
        const std::string line = "File Copy: " + f;
        bool present = false;
        size_t start = 0;
        while (start < log.size() && !present) {
            // Either character ends a line; with "\r\n" the scan just meets an extra empty line,
            // which matches nothing.
            size_t end = log.find_first_of("\r\n", start);
            if (end == std::string::npos) end = log.size();
            present = log.compare(start, end - start, line) == 0;
            start = end + 1;
        }
        if (present) continue;
        // Closes a last line that has no line break, so the new entry does not run on from it.
        if (!log.empty() && log.back() != '\n') log += "\n";
        log += line + "\n";
    }
    return platform::WriteFileAtomically(path, log, 0644).Ok;
}

// --- The dialog ----------------------------------------------------------------------------

TInstallToForm::TInstallToForm(Component* owner, TInstallSetup setup) : TStdDlgForm(owner), Setup(std::move(setup)) {
    const int way = Setup.MakingPortable ? 0 : 1;
    Name = "InstallToForm";
    SetText(kCaption[way]);
    SetPosition(poScreenCenter);
    HelpContext = 232000;

    PicturePnl = Place<PaintBox>(this, this, 12, 12, 80, 300);
    // The paint handler keeps its own share of the pictures, so they live as long as the handler
    // does.
    auto pictures = std::make_shared<ImageList>(48);
    pictures->AddSvg(DrivePictureSvg(false), "computer");
    pictures->AddSvg(DrivePictureSvg(true), "drive-removable-media");
    pictures->AddSvg(kArrowSvg, "go-down");
    PicturePnl->OnPaint = [this, pictures, way](Control*, DeviceContext& dc) {
        const Rect r{0, 0, PicturePnl->Width(), PicturePnl->Height()};
        dc.FillRect(r, SolidBrush(clWhite));
        // Centres a 48 pixel picture: at the initial width of 80 that leaves 16 on each side.
        const int x = (r.right - 48) / 2;
        // The source on top, the arrow, the copy below.
        pictures->Draw(dc, x, 50, way == 0 ? 0 : 1);
        pictures->Draw(dc, x, 126, 2);
        pictures->Draw(dc, x, 202, way == 0 ? 1 : 0);
    };
    IntroLbl = Place<Label>(this, this, 104, 12, 380, 220);
    IntroLbl->SetWordWrap(true);
    IntroLbl->SetText(kIntro[way]);

    DestLbl = Place<Label>(this, this, 104, 12, 380, 32);
    DestLbl->SetWordWrap(true);
    DestDirCmbBx = Place<TDriveComboBox>(this, this, 104, 48, 380, 22);
    DestDirLstBx = Place<TDirectoryListBox>(this, this, 104, 76, 380, 100);
    DestDirEdt = Place<Edit>(this, this, 104, 182, 380, 21);
    PSLbl = Place<Label>(this, this, 104, 210, 380, 110);
    PSLbl->SetWordWrap(true);
    ProgressLbl = Place<Label>(this, this, 104, 100, 380, 16);
    ProgressLbl->SetText("Installing. Please wait...");
    ProgressBar = Place<platform::ui::ProgressBar>(this, this, 104, 122, 380, 18);
    // The intro, destination and progress controls share the same area, so all but the intro start
    // hidden and are shown as the steps go on.
    for (Control* c : std::initializer_list<Control*>{DestLbl, DestDirCmbBx, DestDirLstBx, DestDirEdt, PSLbl,
                                                       ProgressLbl, ProgressBar})
        c->SetVisible(false);
    DestDirCmbBx->SetDirList(DestDirLstBx);
    DestDirLstBx->OnFolderChange = [this](Component*) { DestDirLstBxChange(); };

    SetClientSize(496, 362);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    TDlgButton* ok = Buttons->ButtonsByKind[dbkOK];
    ok->SetText("Install");
    ok->SetVisible(false);
    // Takes its place from the Install button, so it has to be made after PlaceButtons; the two
    // then swap on the same spot.
    NextBtn = Place<Button>(this, this, ok->Left(), ok->Top(), ok->Width(), ok->Height());
    NextBtn->SetText("Next >");
    NextBtn->SetDefault(true);
    NextBtn->OnClick = [this](Component*) { NextBtnClick(); };

    watch_ = new Timer(this);
    watch_->SetInterval(1000);
    watch_->OnTimer = [this](Component*) { WatchDrives(); };
    // The worker never touches the controls; this short timer carries its progress and questions
    // over to them.
    poll_ = new Timer(this);
    poll_->SetInterval(50);
    poll_->OnTimer = [this](Component*) { PollThread(); };

    OnCloseQuery = [this](Component*, bool& canClose) {
        if (Status.GetState() != isCopying) return;
        // Pausing before the question keeps the worker from starting further entries while the
        // user decides.
        Status.SetState(isPaused);
        const bool abort = ShowMessageBox("Are you sure that you want to abort the installation?", mkConfirmation,
                                          mbNo | mbAbort) == mrAbort;
        // The worker may have moved on while the box was open, for instance to isFinished, so the
        // state is changed only if it is still the pause set here.
        if (abort && Status.GetState() == isPaused) {
            Status.SetState(isFailed);
        } else if (Status.GetState() == isPaused) {
            // The wake-up inside SetState lets the waiting worker go on, and the dialog stays
            // open.
            Status.SetState(isCopying);
            canClose = false;
        }
    };
}

TInstallToForm::~TInstallToForm() {
    watch_->SetEnabled(false);
    poll_->SetEnabled(false);
    if (worker_.joinable()) {
        {
            // Changes the state under the lock so that the worker, in either of its waits, sees
            // isFailed and returns; isFinished is left alone.
            std::lock_guard<std::mutex> lock(Status.Lock);
            if (Status.State != isFinished) Status.State = isFailed;
        }
        Status.Changed.notify_all();
        // The worker uses Job and Status, which are members here, so it must end before they go.
        // Destroying a joinable thread would also terminate the program.
        worker_.join();
    }
    // Comes after the join, because until then the worker may still be copying this file.
    if (!settingsFile_.empty()) platform::RemoveFileNoFollow(settingsFile_);
}

void TInstallToForm::NextBtnClick() {
    const int way = Setup.MakingPortable ? 0 : 1;
    IntroLbl->SetVisible(false);
    NextBtn->SetVisible(false);
    // The filter must be set before the fill, which applies it.
    DestDirCmbBx->Filter = Setup.MakingPortable ? dfRemovableDrives : dfFixedDrives;
    DestDirCmbBx->FillDrives();
    PSLbl->SetText(kNote[way]);
    RefreshDestinationPage();
    TDlgButton* ok = Buttons->ButtonsByKind[dbkOK];
    ok->SetVisible(true);
    ok->SetDefault(true);
    // Watching for plugged-in drives serves the portable way alone; WatchDrives returns at once in
    // the other.
    if (Setup.MakingPortable) watch_->SetEnabled(true);
}

void TInstallToForm::RefreshDestinationPage() {
    const int way = Setup.MakingPortable ? 0 : 1;
    TDlgButton* ok = Buttons->ButtonsByKind[dbkOK];
    FontDesc font = DestLbl->Font();
    // Without a removable drive the page shrinks to a request to connect one, and Install is
    // disabled. WatchDrives calls this again when the drives change, so the page must work in both
    // directions.
    if (Setup.MakingPortable && DestDirCmbBx->Drives.empty()) {
        font.Bold = true;
        DestLbl->SetFont(font);
        DestLbl->SetText("\n\nPlease connect a removable drive to your computer.");
        DestLbl->SetVisible(true);
        for (Control* c : std::initializer_list<Control*>{DestDirCmbBx, DestDirEdt, DestDirLstBx, PSLbl})
            c->SetVisible(false);
        ok->SetEnabled(false);
        return;
    }
    if (DestDirCmbBx->ItemIndex() < 0 && !DestDirCmbBx->Drives.empty()) {
        std::string drive = DestDirCmbBx->Drives.front().Root;
        if (!Setup.MakingPortable)
            for (const TDriveEntry& d : DestDirCmbBx->Drives)
                if (d.Root == ProgramFilesDrive()) drive = d.Root;
        // Choosing the drive also sets the folder list, whose change event fills in the edit box.
        DestDirCmbBx->ChooseDrive(drive);
    }
    // Undoes the bold type that an earlier call may have set for the request.
    font.Bold = false;
    DestLbl->SetFont(font);
    DestLbl->SetText(kDestination[way]);
    for (Control* c : std::initializer_list<Control*>{DestLbl, DestDirCmbBx, DestDirEdt, DestDirLstBx, PSLbl})
        c->SetVisible(true);
    ok->SetEnabled(true);
}

void TInstallToForm::DestDirLstBxChange() {
    // Both calls are needed: NormalizedFolder reads its input from the edit box, so the raw folder
    // has to be there first.
    DestDirEdt->SetText(DestDirLstBx->Folder);
    DestDirEdt->SetText(NormalizedFolder());
}

std::string TInstallToForm::NormalizedFolder() {
    std::string folder = DestDirEdt->GetText();
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    while (!folder.empty() && folder.front() == ' ') folder.erase(0, 1);
    const std::string drive = DestDirCmbBx->Drive;
    const std::vector<TDriveEntry> drives = CurrentDrives();
    // A name that does not start with "/" is taken as lying on the chosen drive: "Apps" with
    // "/media/a" becomes "/media/a/Apps".
    if (folder.empty() || folder[0] != '/') folder = (drive == "/" ? "" : drive) + "/" + folder;
    folder = WithoutSlash(folder);
    // A folder on the wrong kind of drive moves to the chosen drive.
    const std::string root = DriveRootOf(folder, drives);
    // A folder that no known drive holds counts as wrong too, and then just the chosen drive's
    // root remains of it.
    bool wrongKind = root.empty();
    for (const TDriveEntry& d : drives)
        if (d.Root == root) wrongKind = d.Removable != Setup.MakingPortable;
    if (wrongKind && !drive.empty()) {
        // Keeps the part below the old root: "/home/me/Apps" on a fixed "/" becomes
        // "/media/a/home/me/Apps" when the removable "/media/a" is chosen.
        const std::string rest = root.empty() || folder.size() <= root.size()
                                     ? std::string()
                                     : folder.substr(root == "/" ? 1 : root.size() + 1);
        folder = WithoutSlash((drive == "/" ? "/" : drive + "/") + rest);
    }
    // The program never goes straight into a drive's root or the shared program folder: "/media/a"
    // becomes "/media/a/Velmoria". That result is no bare root any more, so passing it through
    // here again does not add the name twice.
    if (folder == DriveRootOf(folder, drives) || folder == WithoutSlash(ProgramFilesFolder()))
        folder = (folder == "/" ? "" : folder) + "/Velmoria";
    return folder;
}

void TInstallToForm::WatchDrives() {
    if (!Setup.MakingPortable) return;
    std::vector<std::string> now;
    for (const TDriveEntry& d : CurrentDrives()) now.push_back(d.Root);
    // Copied because FillDrives overwrites SeenDrives, and the old list is needed to find out
    // which drive is new.
    const std::vector<std::string> before = DestDirCmbBx->SeenDrives;
    if (now == before) return;
    const std::string selected = DestDirCmbBx->Drive;
    DestDirCmbBx->FillDrives();
    // The order of preference is a newly connected drive that passes the filter, then the one
    // selected before, then the first in the list.
    std::string choose;
    for (const std::string& r : now)
        if (std::find(before.begin(), before.end(), r) == before.end()) {
            for (const TDriveEntry& d : DestDirCmbBx->Drives)
                if (d.Root == r && choose.empty()) choose = r;  // a drive plugged in
        }
    if (choose.empty())
        for (const TDriveEntry& d : DestDirCmbBx->Drives)
            if (d.Root == selected) choose = selected;  // still there
    if (choose.empty() && !DestDirCmbBx->Drives.empty()) choose = DestDirCmbBx->Drives.front().Root;
    // Clears the choice so that ChooseDrive does not return early for an unchanged root. If no
    // drive is left, it stays empty and the page asks for one.
    DestDirCmbBx->Drive.clear();
    DestDirCmbBx->SetItemIndex(-1);
    if (!choose.empty()) DestDirCmbBx->ChooseDrive(choose);
    RefreshDestinationPage();
}

void TInstallToForm::InstallBtnClick() {
    // Stops the watcher so that a drive change can't move the destination during the copy; it
    // starts again if the folder can't be created.
    watch_->SetEnabled(false);
    const std::string folder = NormalizedFolder();
    DestDirEdt->SetText(folder);
    ForceFolders(WithSlash(folder));
    // The folder is looked up after the attempt, so one that was there already is accepted as
    // well.
    if (!::FolderExists(WithSlash(folder))) {
        ShowError(Fill("Cannot create folder \"%s\".", folder));
        if (Setup.MakingPortable) watch_->SetEnabled(true);
        return;
    }
    for (Control* c : std::initializer_list<Control*>{DestLbl, DestDirCmbBx, DestDirEdt, DestDirLstBx, PSLbl})
        c->SetVisible(false);
    ProgressLbl->SetVisible(true);
    ProgressBar->SetVisible(true);
    Buttons->ButtonsByKind[dbkOK]->SetEnabled(false);
    InstallFolder = WithSlash(folder);
    // Favourites keep their documents in the path-variable form already,
    // so they stay right on the other drive without being rewritten.
    if (Setup.MakingPortable && Setup.WriteSettings) {
        // The settings go to a temporary file first, and the job then copies it as Velmoria.ini,
        // with the same error questions as for the other files.
        settingsFile_ = CreateTempFileExclusive(".ini");
        if (settingsFile_.empty() || !Setup.WriteSettings(settingsFile_)) {
            ShowError("Velmoria could not write its settings for the new copy.");
            SetModalResult(kModalCancel);
            return;
        }
    }
    Job = BuildInstallJob(Setup, InstallFolder, settingsFile_);
    // The range is a tenth longer than the job, so the bar does not reach its end before the
    // closing steps: 200 entries give 220. At least 1 keeps the range valid for an empty job.
    ProgressBar->SetRange(0, std::max<int>(1, int(Job.Sources.size() * 110 / 100)));
    // Must come before the thread starts; set afterwards, it could overwrite a state that the
    // worker had already reached.
    Status.SetState(isCopying);
    poll_->SetEnabled(true);
    worker_ = std::thread([this] { RunInstallJob(Job, Status); });
}

void TInstallToForm::PollThread() {
    std::unique_lock<std::mutex> lock(Status.Lock);
    switch (Status.State) {
    case isCopying:
        ProgressBar->SetPosition(Status.Copied);
        break;
    case isAsking: {
        // Marks the question as taken: if the timer fires again while the box is open, it finds
        // isPaused and does nothing.
        Status.State = isPaused;
        const std::string text = Status.Question;
        const uint8_t kind = Status.Kind;
        const uint16_t buttons = Status.Buttons;
        // The lock can't be held while the box is open, since a timer call on this same thread
        // would try to lock it again.
        lock.unlock();
        const uint16_t answer = ShowMessageBox(text, TMessageKind(kind), buttons);
        lock.lock();
        Status.Answer = answer;
        // A state changed to isFailed while the box was open stays, and the worker then stops
        // whatever the answer was.
        if (Status.State == isPaused) Status.State = isAnswered;
        lock.unlock();
        Status.Changed.notify_all();
        break;
    }
    case isFailed:
        // Released before the dialog's own methods run, because those may read the status and take
        // the lock themselves.
        lock.unlock();
        poll_->SetEnabled(false);
        SetModalResult(kModalCancel);
        break;
    case isFinished:
        lock.unlock();
        poll_->SetEnabled(false);
        ProgressBar->SetPosition(ProgressBar->Max());
        Finish();
        SetModalResult(kModalOk);
        break;
    default:
        break;
    }
}

void TInstallToForm::Finish() {
    // Joins first: once the worker has ended, Status.Skipped can be read without the lock.
    if (worker_.joinable()) worker_.join();
    const std::string exe = InstallFolder + FileNameOf(Setup.ProgramFile);
    std::string skipped;
    for (const std::string& s : Status.Skipped) skipped += "\n" + s;
    if (!skipped.empty()) skipped = "\n\nThese files could not be written and were left out:" + skipped;
    if (!Setup.MakingPortable) {
        // A menu entry and a desktop shortcut that start the new copy.
        DesktopEntry entry;
        entry.FileId = "velmoria.desktop";
        entry.Name = "Velmoria Word Processor";
        entry.Comment = "Velmoria word processor";
        entry.Icon = "velmoria";
        entry.Exec = {exe, "%F"};
        entry.Categories = {"Office", "WordProcessor"};
        WriteDesktopEntry(DesktopFolders::FromEnvironment(), entry);
        // The menu entry is written in any case; the desktop shortcut is added when there is a
        // desktop folder and it can be created.
        if (!Setup.DesktopFolder.empty() && ForceFolders(Setup.DesktopFolder))
            platform::WriteFileAtomically(Setup.DesktopFolder + "Velmoria Word Processor.desktop",
                                          FormatDesktopEntry(entry), 0755);
        AppendInstallLog(InstallFolder, {exe, InstallFolder + "Hyphenation.dat"});
        // The new copy takes the settings once and closes again.
        const std::string settings = CreateTempFileExclusive(".ini");
        if (!settings.empty() && Setup.WriteSettings && Setup.WriteSettings(settings) && Setup.Launch)
            Setup.Launch({exe, "-lsi", "-sfn", settings, "-ssr", "-sd"});
        ShowInfo("A non-portable copy of Velmoria has been successfully installed to your PC.\n\nTo launch it, "
                 "double-click the Velmoria shortcut on your Desktop." + skipped);
    } else {
        // The drive is worked out again from the install folder, because the typed path decides
        // where the copy went.
        ShowInfo(Fill("A portable copy of your Velmoria has been successfully installed to drive \"%s\".\n\nTo "
                      "launch it, run the following executable file:\n\n%s",
                      DriveRootOf(InstallFolder, CurrentDrives()), exe) +
                 skipped);
        platform::OpenWithDesktop(InstallFolder);
    }
}

void TInstallToForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // "Install" starts the copy; the dialog closes when the copy ends.
        SetModalResult(kModalNone);
        // Runs after the result is cleared, since it may set kModalCancel itself when the settings
        // can't be written.
        InstallBtnClick();
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

TInstallToShownHook SetInstallToShownHook(TInstallToShownHook hook) {
    TInstallToShownHook previous = std::move(g_shown);
    g_shown = std::move(hook);
    return previous;
}

void ShowInstallToDialog() {
    // The form lives on the stack, so leaving this function runs its destructor, which stops and
    // joins a worker that is still running.
    TInstallToForm form(nullptr, TInstallSetup::Current());
    // The hook must run before ShowModal, which does not return until the dialog is closed.
    if (g_shown) g_shown(form);
    form.ShowModal();
}
