#pragma once
// The Sounds dialog: the scheme, an own sound file per configurable event,
// events switched on and off, and a Play button. It edits the sound
// manager's live settings, so the list and Play always show what would
// sound; Cancel puts back the copy taken when it opened.
#include <cstdint>
#include <functional>

#include "foundation/ui/DlgButtons.h"
#include "services/SoundManager.h"

namespace platform::ui {
class Button;
class CheckBox;
class Edit;
class ListBox;
}  // namespace platform::ui

class TSoundSettingsForm : public TStdDlgForm {
public:
    TSoundSettingsForm(platform::ui::Component* owner, TSoundManager& sounds);

    platform::ui::Edit* SchemeEdt = nullptr;
    platform::ui::Button* BrowseBtn = nullptr;
    platform::ui::Button* RmvBtn = nullptr;
    platform::ui::ListBox* EventLstBx = nullptr;
    platform::ui::Edit* CustSndEdt = nullptr;
    platform::ui::Button* CustSndBrowseBtn = nullptr;
    platform::ui::Button* CustSndClearBtn = nullptr;
    platform::ui::Button* PlayBtn = nullptr;
    platform::ui::CheckBox* EnableChkBx = nullptr;
    platform::ui::Button* EnableAllBtn = nullptr;
    platform::ui::Button* DisableAllBtn = nullptr;

    // The settings as they were when the dialog opened.
    TSoundSettings Saved;

    // The event of the selected line; 0 when none.
    int32_t SelectedEvent() const;
    // The picture a line shows: 0 no sound and off, 1/2 the scheme's sound
    // on/off, 3/4 an own file on/off; -1 text only.
    int ImageOfEvent(int32_t eventId) const;

    void BrowseBtnClick();
    void RmvBtnClick();
    void EventLstBxClick();
    void CustSndBrowseBtnClick();
    void CustSndClearBtnClick();
    void PlayBtnClick();
    void EnableControlClick(platform::ui::Component* sender);
    // Cancel: the settings and the scheme as they were.
    void RestoreSettings();

private:
    void ShowScheme();
    void UpdateControls();
    void Changed();
    TSoundManager& sounds_;
    bool updating_ = false;
};

// Command 641; false when cancelled.
bool ExecuteSoundSettingsDialog(TSoundManager& sounds);

// Called with the dialog before it shows (tests drive it from here).
using TSoundSettingsShownHook = std::function<void(TSoundSettingsForm& form)>;
TSoundSettingsShownHook SetSoundSettingsShownHook(TSoundSettingsShownHook hook);
