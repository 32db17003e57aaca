#pragma once
// Installing a copy of the running program in the other direction: an
// installed copy makes a portable one on a removable drive, a portable copy
// makes an installed one on this computer. The files are copied by a worker
// thread that talks to the dialog through one status record; each file is
// written under a temporary name and renamed, so no half-written file is
// left under its real name.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"

class TDriveComboBox;
class TDirectoryListBox;

// What the copy starts from.
struct TInstallSetup {
    bool MakingPortable = false;       // run installed: the copy goes to a removable drive
    std::string ProgramFolder;         // the running copy's folder, with "/"
    std::string ProgramFile;           // its executable
    std::string DocumentsFolder;       // its documents data folder, with "/"
    std::string PcDocumentsFolder;     // an installed copy's documents folder, with "/"
    std::string DesktopFolder;         // where the desktop shortcut goes, with "/"
    // The running options as a settings file (the dialog writes one when
    // it copies); a portable copy takes it as its "Velmoria.ini".
    std::function<bool(const std::string& fileName)> WriteSettings;
    // Starts the new copy once to hand it the settings.
    std::function<bool(const std::vector<std::string>& argv)> Launch;
    // The setup of the running program.
    static TInstallSetup Current();
};

// Sources and destinations of equal length; a destination ending with "/"
// is a folder to make.
struct TInstallJob {
    std::vector<std::string> Sources;
    std::vector<std::string> Dests;
};
TInstallJob BuildInstallJob(const TInstallSetup& setup, const std::string& installFolder, const std::string& settingsFile);

enum TInstallState : uint8_t {
    isNotStarted = 0, isCopying = 1, isPaused = 2, isFinished = 3, isFailed = 4, isAsking = 5, isAnswered = 6,
};

// Shared by the dialog and the worker: every field but State is written by
// one side before it sets the state that hands over; the worker sleeps on
// the condition while paused or asking.
struct TInstallThreadStatus {
    std::mutex Lock;
    std::condition_variable Changed;
    uint8_t State = isNotStarted;
    int32_t Copied = 0;
    std::string Question;
    uint8_t Kind = 0;
    uint16_t Buttons = 0;
    uint16_t Answer = 0;
    std::vector<std::string> Skipped;  // files left out after an error the user ignored
    std::thread::id UiThread = std::this_thread::get_id();  // made by the dialog

    uint8_t GetState();
    void SetState(uint8_t state);
};

// The message box from either thread: shown at once on the user-interface
// thread; from the worker, published for the dialog's timer, which answers.
uint16_t AskFromInstallThread(TInstallThreadStatus& status, const std::string& text, uint8_t kind, uint16_t buttons);

// Copies the job entry by entry (the worker's body).
void RunInstallJob(const TInstallJob& job, TInstallThreadStatus& status);

// Writes "File Copy: " lines for the files (each once) into Install.log in
// the folder, keeping what the log held.
bool AppendInstallLog(const std::string& installFolder, const std::vector<std::string>& files);

class TInstallToForm : public TStdDlgForm {
public:
    TInstallToForm(platform::ui::Component* owner, TInstallSetup setup);
    ~TInstallToForm() override;

    platform::ui::PaintBox* PicturePnl = nullptr;
    platform::ui::Label* IntroLbl = nullptr;
    platform::ui::Label* DestLbl = nullptr;
    TDriveComboBox* DestDirCmbBx = nullptr;
    TDirectoryListBox* DestDirLstBx = nullptr;
    platform::ui::Edit* DestDirEdt = nullptr;
    platform::ui::Label* PSLbl = nullptr;
    platform::ui::Label* ProgressLbl = nullptr;
    platform::ui::ProgressBar* ProgressBar = nullptr;
    platform::ui::Button* NextBtn = nullptr;

    TInstallSetup Setup;
    TInstallThreadStatus Status;
    TInstallJob Job;
    std::string InstallFolder;  // with "/"

    void NextBtnClick();
    void DestDirLstBxChange();
    // The folder in the edit, tidied: on the drive box's drive when it
    // names another kind of drive, a further "Velmoria" below a drive root
    // or the program folder.
    std::string NormalizedFolder();
    // Refills the drive box when drives came or went (every second).
    void WatchDrives();
    void InstallBtnClick();
    void PollThread();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void RefreshDestinationPage();
    void Finish();
    platform::ui::Timer* watch_ = nullptr;
    platform::ui::Timer* poll_ = nullptr;
    std::thread worker_;
    std::string settingsFile_;
};

// Runs the dialog for the running program (command 660).
void ShowInstallToDialog();
// Called with the dialog before it shows (tests drive it from here).
using TInstallToShownHook = std::function<void(TInstallToForm&)>;
TInstallToShownHook SetInstallToShownHook(TInstallToShownHook hook);
