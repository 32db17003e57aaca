// The Sounds dialog edits the live settings and puts them back on Cancel;
// its list pictures and Play follow what would sound.
#include "services/SoundSettingsDlg.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "services/Help.h"
#include "services/SoundEvents.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Messages.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

using namespace sound_fixtures;
using testing_support::MessageCatcher;

namespace {

constexpr int32_t kBold = 4200;       // has a scheme sound
constexpr int32_t kKeystroke = 12000;  // none

// Runs the real dialog on a Rig's manager. File choosers are answered by a hook, and Run plays the
// user between opening and closing.
class SoundSettingsDlgTest : public ::testing::Test {
protected:
    Rig rig{Sound("BOLD", Wave8(1))};
    // Uses rig, so it must be declared after it. First byte 40 sets this file apart from the
    // scheme's BOLD, which starts with 1.
    std::string wav = rig.Wav("own.wav", 40);
    platform::ui::DialogHook previousDialogs;

    void SetUp() override {
        ASSERT_EQ(FindSoundEventId("BOLD"), kBold);
        // Answers file dialogs in place of a user. The title tells the sound chooser, which gets
        // own.wav, from any other, which gets other.vsn. The lambda holds this, so TearDown has to
        // remove it before the fixture goes away.
        previousDialogs = platform::ui::SetDialogHook([this](platform::ui::DialogRequest& r) {
            r.FileName = r.Title == "Choose Sound File" ? wav : rig.Wav("other.vsn", 1);
            return true;
        });
    }
    void TearDown() override {
        platform::ui::SetDialogHook(std::move(previousDialogs));
        SetSoundSettingsShownHook({});
    }
    // Opens the dialog, runs act once it is shown, then clicks OK or Cancel; the result is the
    // dialog's own. The hook must be set first, because ExecuteSoundSettingsDialog returns only
    // after closing. A failed ASSERT inside act leaves just act, so the button is still clicked
    // and the test does not hang.
    bool Run(std::function<void(TSoundSettingsForm&)> act, bool ok) {
        SetSoundSettingsShownHook([act, ok](TSoundSettingsForm& f) {
            forms_testing::AfterShow(f, [&f, act, ok] {
                act(f);
                f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click();
            });
        });
        return ExecuteSoundSettingsDialog(rig.manager);
    }
    static void Select(TSoundSettingsForm& f, int32_t event) {
        for (int i = 0; i < f.EventLstBx->ItemCount(); ++i)
            if (f.EventLstBx->ItemObject(i) == event) f.EventLstBx->SetItemIndex(i);
        // Called directly so that the form updates its controls for the new selection. An event
        // that is not in the list leaves the old selection.
        f.EventLstBxClick();
    }
};

TEST_F(SoundSettingsDlgTest, PicturesAndPlayFollowTheSettings) {
    Run([this](TSoundSettingsForm& f) {
        EXPECT_EQ(f.SchemeEdt->GetText(), "s.vsn");
        EXPECT_TRUE(f.RmvBtn->Enabled());
        Select(f, kKeystroke);
        EXPECT_FALSE(f.PlayBtn->Enabled()) << "no scheme sound, no own file";
        // The picture numbers checked here: -1 for an enabled event without a sound, 0 when it is
        // disabled, 4 when it is disabled but has its own file, and 1 for an enabled event with a
        // scheme sound.
        EXPECT_EQ(f.ImageOfEvent(kKeystroke), -1);
        f.EnableChkBx->SetChecked(false);
        EXPECT_EQ(f.ImageOfEvent(kKeystroke), 0);
        f.CustSndBrowseBtn->Click();
        EXPECT_EQ(f.CustSndEdt->GetText(), wav);
        // Play depends on there being a sound, not on the event being enabled: the keystroke event
        // is still switched off here.
        EXPECT_TRUE(f.PlayBtn->Enabled());
        EXPECT_EQ(f.ImageOfEvent(kKeystroke), 4);
        // A second own sound replaces the first.
        f.CustSndBrowseBtn->Click();
        EXPECT_EQ(rig.manager.Settings.Overrides.size(), 1u);
        Select(f, kBold);
        EXPECT_TRUE(f.PlayBtn->Enabled());
        EXPECT_EQ(f.ImageOfEvent(kBold), 1);
        size_t before = rig.rec.started.size();
        f.PlayBtn->Click();
        ASSERT_EQ(rig.rec.started.size(), before + 1);
        // 1 is the scheme's BOLD; 40 would mean that the keystroke file was played instead.
        EXPECT_EQ(rig.rec.started.back().firstByte, 1);
    }, true);
    EXPECT_TRUE(rig.manager.Settings.IsDisabled(kKeystroke));
    // The file was stored for 12000, and 12105 reaches it through its group.
    EXPECT_EQ(rig.manager.Settings.GetOverride(12105), wav) << "the keystroke file serves every key";
}

TEST_F(SoundSettingsDlgTest, CancelPutsBackSettingsAndScheme) {
    rig.manager.Settings.DisabledEvents = {13000};
    // A copy, because the dialog changes the manager's settings while it is open.
    const TSoundSettings before = rig.manager.Settings;
    EXPECT_FALSE(Run([](TSoundSettingsForm& f) {
        f.DisableAllBtn->Click();
        // Saved is the state that Cancel restores. Disabling all events fills the live list, but
        // the copy must still hold its single entry.
        EXPECT_EQ(f.Saved.DisabledEvents.size(), 1u);
        EXPECT_GT(f.EventLstBx->ItemCount(), 60);
        f.EnableAllBtn->Click();
        EXPECT_TRUE(f.Saved.IsDisabled(13000));
        // Removing the scheme also takes away BOLD's only sound, so Play is disabled until an own
        // file is chosen. That file is one more change for Cancel to undo.
        f.RmvBtn->Click();
        EXPECT_EQ(f.SchemeEdt->GetText(), "(None)");
        EXPECT_FALSE(f.RmvBtn->Enabled());
        Select(f, kBold);
        EXPECT_FALSE(f.PlayBtn->Enabled());
        f.CustSndBrowseBtn->Click();
    }, false));
    EXPECT_EQ(rig.manager.Settings.SchemeFile, before.SchemeFile);
    EXPECT_EQ(rig.manager.Settings.DisabledEvents, before.DisabledEvents);
    EXPECT_TRUE(rig.manager.Settings.Overrides.empty());
    // Restoring the file name is not enough. The scheme was removed while the dialog was open, so
    // Cancel must load it again.
    ASSERT_NE(rig.manager.Scheme(), nullptr);
    EXPECT_TRUE(rig.manager.Scheme()->HasEvent(kBold)) << "the old scheme is loaded again";
}

TEST_F(SoundSettingsDlgTest, EnableAllClearsEvenEventsSwitchedOffElsewhere) {
    // Both ids are set before the dialog opens. Enable All has to empty the whole list, not just
    // take out what Disable All put in.
    rig.manager.Settings.DisabledEvents = {12300, 2500};
    Run([](TSoundSettingsForm& f) {
        f.DisableAllBtn->Click();
        f.EnableAllBtn->Click();
    }, true);
    EXPECT_TRUE(rig.manager.Settings.DisabledEvents.empty());
}

TEST_F(SoundSettingsDlgTest, ASoundThatCannotPlaySaysSo) {
    // BOLD has a scheme sound, so Play stays enabled and the click gets as far as the output,
    // which refuses it. Here the user asked for a sound, so the failure is reported, unlike for
    // ordinary events.
    rig.rec.device = false;
    MessageCatcher catcher;
    Run([](TSoundSettingsForm& f) {
        Select(f, kBold);
        f.PlayBtn->Click();
    }, true);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Unable to play sound.");
}

}  // namespace

namespace {

// A picture for a person to look at (scripts/screenshot dialogs); skipped
// unless VEL_SCREENSHOT_DIR names the folder it goes to.
TEST_F(SoundSettingsDlgTest, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    rig.manager.Settings.Overrides = {{wav, 12000}};
    // 12000 is disabled with an own file and 2065 is disabled without any sound, so the image
    // shows both kinds of disabled mark.
    rig.manager.Settings.DisabledEvents = {2065, 12000};
    Run([dir](TSoundSettingsForm& f) {
        // Gives the form time to paint before its image is saved.
        platform::ui::PumpEvents(150);
        EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/sounds.png"));
    }, false);
}

}  // namespace

namespace {

// F1 in the dialog opens its page in the help window.
TEST_F(SoundSettingsDlgTest, F1OpensTheDialogsHelpPage) {
    THelpManager help;
    // The sink refers to the local help manager, so the previous one must be back before this test
    // returns.
    THelpTopicSink previous = SetHelpTopicSink([&help](int32_t topic) { help.ShowHelpTopic(topic); });
    Run([](TSoundSettingsForm& f) {
        f.EventLstBx->SetFocus();
        // Where a key press cannot be simulated, the help message is sent to the form directly, so
        // the page is tested either way.
        if (!platform::ui::SimulateKey(platform::ui::VK_F1)) f.Perform(platform::ui::WM_HELP);
        // Run clicks Cancel as soon as this lambda returns, so a queued key must be handled first.
        platform::ui::PumpEvents(20);
    }, false);
    SetHelpTopicSink(std::move(previous));
    EXPECT_EQ(platform::ui::HelpWindowPage(), "_sound_settings.htm");
    // The help window outlives the dialog and would otherwise stay open for later tests.
    platform::ui::CloseHelpWindow();
}

}  // namespace
