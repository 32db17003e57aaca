/*
 * Runs the update dialog in two steps: Continue fetches the update description on the
 * user-interface thread, and Update downloads the setup on a worker thread. The two threads meet
 * in status_, two atomic counters and Downloaded, which PollDownload reads only after joining the
 * worker. A joinable worker_ is what counts as downloading, so each path that ends a download
 * joins it. The entry points for the dialog and for copying user files after an update come last.
 */
#include "services/net/CheckUpdateDlg.h"

#include <filesystem>
#include <utility>

#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TCheckUpdateShownHook g_shown;

Button* MakeButton(Component* owner, Control* parent, const char* text, int x, int y, int w) {
    auto* b = Place<Button>(owner, parent, x, y, w, 25);
    b->SetText(text);
    return b;
}

std::string VersionText(int64_t number) {
    return std::to_string(number / 10000000) + "." + std::to_string(number / 100000 % 100) + "." +
           std::to_string(number / 1000 % 100) + "." + std::to_string(number % 1000);
}

}  // namespace

TCheckUpdateForm::TCheckUpdateForm(Component* owner) : TFormEx(owner), RunningVersion(kProgramVersionNumber) {
    Name = "CheckUpdateForm";
    SetText("Check for Updates");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(470, 330);
    SetupFolder = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    OpenLink = [](const std::string& url) { OpenUrlOrFile(url); };

    IntroLbl = Place<Label>(this, this, 12, 12, 446, 60);
    IntroLbl->SetWordWrap(true);
    IntroLbl->SetText("Velmoria can look on its web site whether a newer version is available. "
                      "Only the version information is fetched; nothing is installed.\n\nClick Continue to look now.");
    AutoCheckChkBx = Place<CheckBox>(this, this, 12, 84, 446, 20);
    AutoCheckChkBx->SetText("&Remind me to check for updates on a monthly basis");
    AutoCheckChkBx->SetChecked(Options.Internal.ChkForUpdts);

    // The second page lies over the first at the same coordinates, so its controls start hidden
    // and ContinueBtnClick swaps the two sets.
    NewVerFoundLbl = Place<Label>(this, this, 12, 12, 446, 44);
    NewVerFoundLbl->SetWordWrap(true);
    DetailsMemo = Place<Memo>(this, this, 12, 60, 446, 180);
    DetailsMemo->SetReadOnly(true);
    DetailsMemo->SetScrollBars(ssVertical);
    DetailsMemo->SetWordWrap(true);
    UpdtPromptLbl = Place<Label>(this, this, 12, 248, 446, 20);
    UpdtPromptLbl->SetText("Click Update to download the setup to your desktop.");
    PreparingLbl = Place<Label>(this, this, 12, 248, 446, 20);
    PreparingLbl->SetText("Downloading the Velmoria setup. Please wait...");
    ProgressBar = Place<platform::ui::ProgressBar>(this, this, 12, 270, 446, 16);
    for (Control* c : std::initializer_list<Control*>{NewVerFoundLbl, DetailsMemo, UpdtPromptLbl, PreparingLbl, ProgressBar})
        c->SetVisible(false);

    MoreDetailsBtn = MakeButton(this, this, "More Details...", 12, 296, 110);
    MoreDetailsBtn->OnClick = [this](Component*) { MoreDetailsBtnClick(); };
    MoreDetailsBtn->SetVisible(false);
    ContinueBtn = MakeButton(this, this, "Continue >", 222, 296, 110);
    ContinueBtn->SetDefault(true);
    ContinueBtn->OnClick = [this](Component*) { ContinueBtnClick(); };
    UpdtBtn = MakeButton(this, this, "Update >", 222, 296, 110);
    UpdtBtn->OnClick = [this](Component*) { UpdtBtnClick(); };
    UpdtBtn->SetVisible(false);
    CloseBtn = MakeButton(this, this, "Close", 348, 296, 110);
    CloseBtn->SetCancel(true);
    CloseBtn->SetModalResult(kModalCancel);

    PollTimer = new Timer(this);
    PollTimer->SetInterval(100);
    PollTimer->OnTimer = [this](Component*) { PollDownload(); };
    PollTimer->SetEnabled(false);
}

// The worker holds this form's address and writes to its members, so it must have ended before
// they go. The reminder option is stored here, so it is kept however the dialog was closed.
TCheckUpdateForm::~TCheckUpdateForm() {
    StopWorker();
    Options.Internal.ChkForUpdts = AutoCheckChkBx->Checked();
}

// Asks the download to stop and waits for it; does nothing when there is no worker, so it may be
// called twice. Without the request first, join would wait for the whole download.
void TCheckUpdateForm::StopWorker() {
    if (!worker_.joinable()) return;
    status_.RequestStop();
    worker_.join();
}

void TCheckUpdateForm::ContinueBtnClick() {
    CloseBtn->SetText("Cancel");
    const TUpdateCheckResult check = CheckForUpdate(UpdateBase, RunningVersion, Limits);
    if (!check.Ok) {
        ShowError(check.Error);
        SetModalResult(kModalCancel);
        return;
    }
    Report = check.Report;
    if (Report.Newer) {
        IntroLbl->SetVisible(false);
        AutoCheckChkBx->SetVisible(false);
        ContinueBtn->SetVisible(false);
        NewVerFoundLbl->SetText(NewerVersionText(Report));
        DetailsMemo->SetText(Report.Details);
        for (Control* c : std::initializer_list<Control*>{NewVerFoundLbl, DetailsMemo, UpdtPromptLbl, MoreDetailsBtn, UpdtBtn})
            c->SetVisible(true);
        UpdtBtn->SetDefault(true);
        // DownloadVerifiedSetup refuses a report without an address or checksum, so the button is
        // disabled then and the prompt points to the web site instead.
        UpdtBtn->SetEnabled(!Report.SetupUrl.empty() && !Report.SetupSha256.empty());
        if (!UpdtBtn->Enabled())
            UpdtPromptLbl->SetText("Download the new version from the Velmoria web site.");
        PlayEvent(1002);
        return;
    }
    if (Report.BetaVersion.empty()) {
        ShowInfo("You are using the latest version of Velmoria.\r\rPlease try checking at a later date.");
    } else if (Report.BetaUrl.empty()) {
        ShowInfo("You are using the latest public version of Velmoria.\r\rA new beta version of Velmoria - " +
                 Report.BetaVersion + " - is available from the Velmoria web site.");
    } else if (ShowMessageBox("You are using the latest public version of Velmoria.\r\rBut a new beta version of "
                              "Velmoria - " + Report.BetaVersion +
                                  " - is available for download from our site.\r\rWould you like to visit the "
                                  "Betatesting page of the Velmoria site for information on this new beta version?",
                              mkConfirmation, mbYes | mbNo) == mrYes) {
        if (OpenLink) OpenLink(Report.BetaUrl);
    }
    SetModalResult(kModalOk);
}

void TCheckUpdateForm::MoreDetailsBtnClick() {
    std::string base = UpdateBase;
    if (base.empty() || base.back() != '/') base += '/';
    if (OpenLink) OpenLink(base + "en/news/release_notes.php?v=" + VersionText(RunningVersion));
}

void TCheckUpdateForm::UpdtBtnClick() {
    // Assigning to a worker_ that is still joinable would end the program, so a second click
    // during a download is ignored.
    if (Downloading() || SetupFolder.empty()) return;
    if (ShowMessageBox("Download the setup of Velmoria " + Report.NewestVersion + " to \"" + SetupFolder +
                           "\"?\r\rIt is checked against the checksum the Velmoria site publishes. Velmoria does not "
                           "run it: close Velmoria, then run the setup to update.",
                       mkConfirmation, mbYes | mbNo) != mrYes)
        return;
    DetailsMemo->SetVisible(false);
    UpdtPromptLbl->SetVisible(false);
    UpdtBtn->SetEnabled(false);
    PreparingLbl->SetVisible(true);
    ProgressBar->SetVisible(true);
    ProgressBar->SetRange(0, 1000);
    ProgressBar->SetPosition(0);
    received_ = 0;
    total_ = 0;
    status_.Reset();
    platform::HttpFileDownloadOptions options;
    options.Limits = Limits;
    options.Limits.MaxBytes = uint64_t(512) << 20;
    options.Limits.TimeoutSeconds = 3600;
    options.Status = &status_;
    // Called while the download runs on the worker, so it only stores into atomics and leaves the
    // progress bar to PollDownload.
    options.Progress = [this](uint64_t received, uint64_t total) {
        received_ = received;
        total_ = total;
    };
    // The thread gets its own copies of the report and folder and does not read the members the
    // dialog may change; options still points to status_ and this form.
    const TUpdateReport report = Report;
    const std::string folder = SetupFolder;
    worker_ = std::thread([this, report, folder, options] { Downloaded = DownloadVerifiedSetup(report, folder, options); });
    PollTimer->SetEnabled(true);
}

// One timer tick: first progress, then a waiting question, then the end of the download.
// Downloaded is read only after join, which makes the worker's write to it visible here.
void TCheckUpdateForm::PollDownload() {
    if (!worker_.joinable()) return;
    const uint64_t total = total_, received = received_;
    // With a total of 0 there is nothing to divide by, so the bar stays as it is. The counters are
    // read one after the other and may not belong together, so min keeps the result at 1000 or
    // less; 300 of 1200 bytes gives 250.
    if (total > 0) ProgressBar->SetPosition(int(std::min<uint64_t>(received, total) * 1000 / total));
    std::string question;
    if (status_.TakeQuestion(question)) {
        // Retry answers true, any other way out of the box false. The return leaves the state to
        // the next tick.
        status_.Answer(ShowMessageBox(question, mkError, mbAbort | mbRetry) == mrRetry);
        return;
    }
    const platform::TDownloadState state = status_.State();
    if (state != platform::TDownloadState::Finished && state != platform::TDownloadState::Failed) return;
    worker_.join();  // the worker has ended its download; only the checksum may still run
    PollTimer->SetEnabled(false);
    if (Downloaded.Ok) {
        ShowInfo("The setup of Velmoria " + Report.NewestVersion + " was saved as \"" + Downloaded.FileName +
                 "\".\r\rClose Velmoria, then run it to update.");
        SetModalResult(kModalOk);
    } else {
        if (!status_.StopRequested()) ShowError(Downloaded.Error);
        SetModalResult(kModalCancel);
    }
}

bool TCheckUpdateForm::CloseQuery() {
    if (!Downloading()) return TFormEx::CloseQuery();
    // The download is paused while the question is open; a No lets it go on and keeps the dialog,
    // a Yes joins the worker before the form may close.
    status_.Pause();
    if (ShowMessageBox("Do you really want to abort updating Velmoria?", mkConfirmation, mbYes | mbNo) != mrYes) {
        status_.Resume();
        return false;
    }
    StopWorker();
    PollTimer->SetEnabled(false);
    return TFormEx::CloseQuery();
}

void RunUpdateCheck() {
    {
        // The inner block destroys the form, and so saves the reminder option, before the day is
        // stored. The day is stored after a failed or cancelled check too.
        TCheckUpdateForm form(nullptr);
        if (g_shown) g_shown(form);
        form.ShowModal();
    }
    Options.Internal.LastChkForUpd = TodayUpdateDayNumber();
}

TCopyUpdatedResult CopyUpdatedUserFilesAtStartUp() {
    TUpdateFolders folders;
    folders.SharedHidden = GetProgramFolder(pfkHidden);
    folders.UserAppData = GetProgramFolder(pfkUserSettings);
    folders.CommonAppData = GetProgramFolder(pfkSharedData);
    folders.SharedPublic = GetProgramFolder(pfkPublic);
    folders.UserDocuments = GetProgramFolder(pfkDocuments);
    // An empty name would turn the joined paths into ones relative to the current folder, so
    // nothing is copied when one of these four is empty.
    for (const std::string& f : {folders.SharedHidden, folders.UserAppData, folders.SharedPublic, folders.UserDocuments})
        if (f.empty()) return {};
    return CopyUpdatedUserFiles(folders);
}

TCheckUpdateShownHook SetCheckUpdateShownHook(TCheckUpdateShownHook hook) { return std::exchange(g_shown, std::move(hook)); }
