#pragma once
// The Check for Updates dialog. Continue reads the update description over
// https; a newer version shows its changes, and Update downloads its setup
// (checked against the published SHA-256) to the desktop once the user
// agrees. The program never runs it: the user does, after closing Velmoria.
// The download runs on a worker; the dialog's timer serves its questions
// and its end through the shared status record.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/ui/FormEx.h"
#include "platform/net/HttpDownload.h"
#include "services/net/UpdateCheck.h"

namespace platform::ui {
class Button;
class CheckBox;
class Label;
class Memo;
class ProgressBar;
class Timer;
}  // namespace platform::ui

class TCheckUpdateForm : public TFormEx {
public:
    explicit TCheckUpdateForm(platform::ui::Component* owner);
    ~TCheckUpdateForm() override;

    platform::ui::Label* IntroLbl = nullptr;
    platform::ui::CheckBox* AutoCheckChkBx = nullptr;
    platform::ui::Label* NewVerFoundLbl = nullptr;
    platform::ui::Memo* DetailsMemo = nullptr;
    platform::ui::Label* UpdtPromptLbl = nullptr;
    platform::ui::Label* PreparingLbl = nullptr;
    platform::ui::ProgressBar* ProgressBar = nullptr;
    platform::ui::Button* ContinueBtn = nullptr;
    platform::ui::Button* MoreDetailsBtn = nullptr;
    platform::ui::Button* UpdtBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;
    platform::ui::Timer* PollTimer = nullptr;

    // Where the description and the setup come from, how they are fetched,
    // and where a setup goes (the settings and the desktop; tests set them).
    std::string UpdateBase = kDefaultUpdateBase;
    platform::HttpDownloadLimits Limits;
    std::string SetupFolder;
    int64_t RunningVersion = 0;
    // Opens a web page (the hyperlink routine; tests record instead).
    std::function<void(const std::string& url)> OpenLink;

    TUpdateReport Report;             // after Continue
    TSetupDownloadResult Downloaded;  // after the download ended

    void ContinueBtnClick();
    void MoreDetailsBtnClick();
    void UpdtBtnClick();
    // The timer's work: a question from the worker, progress, the end.
    void PollDownload();
    bool Downloading() const { return worker_.joinable(); }
    bool CloseQuery() override;

private:
    void StopWorker();
    platform::TDownloadStatus status_;
    std::thread worker_;
    std::atomic<uint64_t> received_{0}, total_{0};
};

// The Help command and the monthly reminder: shows the dialog, then stores
// today's day number as the last check.
void RunUpdateCheck();

// The post-update copy over the program's own folders, at start-up.
TCopyUpdatedResult CopyUpdatedUserFilesAtStartUp();

// Called with the dialog before it shows (tests drive it from here).
using TCheckUpdateShownHook = std::function<void(TCheckUpdateForm& form)>;
TCheckUpdateShownHook SetCheckUpdateShownHook(TCheckUpdateShownHook hook);
