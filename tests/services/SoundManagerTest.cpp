/*
 * Plays events by number through a manager and checks the starts, stops and beeps that reach the
 * recording output. Most tests build a Rig with a small scheme, change settings or the recorded
 * playing list, and play again to see what is let through. One test checks the global sink and
 * manager pointer across the manager's lifetime. The last two send settings through an ini file
 * and back without any manager.
 */
#include "services/SoundManager.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/UiServices.h"
#include "services/SoundEvents.h"
#include "support/TestSupport.h"

using namespace sound_fixtures;
using testing_support::MessageCatcher;
using testing_support::TempDir;

namespace {


// Two suspensions need two resumes, so the event after the first resume is still silent. Events
// played meanwhile are dropped and not queued: the final count is one, not three.
TEST(SoundManager, SuspensionsNest) {
    Rig rig(Sound("BOLD", Wave8(1)));
    rig.manager.SuspendSounds();
    rig.manager.SuspendSounds();
    rig.manager.PlayEvent(4200);
    rig.manager.ResumeSounds();
    rig.manager.PlayEvent(4200);
    EXPECT_TRUE(rig.rec.started.empty());
    rig.manager.ResumeSounds();
    rig.manager.PlayEvent(4200);
    ASSERT_EQ(rig.rec.started.size(), 1u);
    EXPECT_EQ(rig.rec.started[0].firstByte, 1);
    EXPECT_FALSE(rig.rec.started[0].wait);
}

TEST(SoundManager, OverridesFollowTheEventGroups) {
    Rig rig(Sound("TYPE_CAPS_NUM_LOCK_WARNING", Wave8(50)));
    // An override is stored under its group's id. 12105, 12300 and 12400 fall to 12000 and use
    // key.wav, and 13100 falls to 13000 and uses click.wav. 12470 is a group of its own, so it
    // gets the scheme's sound with first byte 50.
    rig.manager.Settings.Overrides = {{rig.Wav("key.wav", 10), 12000}, {rig.Wav("click.wav", 20), 13000}};
    const std::pair<int32_t, uint8_t> cases[] = {
        {12105, 10}, {12300, 10}, {12400, 10}, {12470, 50}, {13100, 20}, {13000, 20},
    };
    for (auto [id, first] : cases) {
        SCOPED_TRACE(id);
        size_t before = rig.rec.started.size();
        rig.manager.PlayEvent(id);
        ASSERT_EQ(rig.rec.started.size(), before + 1);
        EXPECT_EQ(rig.rec.started.back().firstByte, first);
        // Without this, six sounds would be playing after the loop, and the silence checked below
        // could come from the limit on simultaneous sounds rather than from the absent file.
        rig.rec.playing.clear();  // played out
    }
    // A missing override file plays nothing, not the scheme's sound.
    rig.manager.Settings.Overrides = {{(rig.dir / "gone.wav").string(), 12470}};
    rig.manager.PlayEvent(12470);
    EXPECT_EQ(rig.rec.started.size(), std::size(cases));
}

TEST(SoundManager, DisabledEventsAndMessageFallBack) {
    Rig rig;
    rig.manager.Settings.DisabledEvents = {12000, 1001};
    // Switching off the keystroke group 12000 is what turns typing sounds off as a whole.
    EXPECT_FALSE(rig.manager.TypingSoundsEnabled());
    rig.manager.Settings.Overrides = {{rig.Wav("key.wav", 10), 12000}};
    rig.manager.PlayEvent(12000);  // disabled as passed
    // PlayEvent compares just the exact id with the disabled list. 12105 therefore sounds although
    // its group 12000 is disabled; callers ask TypingSoundsEnabled first.
    rig.manager.PlayEvent(12105);  // the group is the caller's test
    EXPECT_EQ(rig.rec.started.size(), 1u);
    rig.manager.PlayEvent(1003);
    rig.manager.PlayEvent(1001);
    rig.manager.PlayEvent(1000);
    rig.manager.PlayEvent(2000);
    // A message event without a sound beeps with its id less 1000, so 1003 gives 3 and 1000 gives
    // 0. 1001 is disabled and 2000 is no message event, so neither beeps.
    EXPECT_EQ(rig.rec.beeps, (std::vector<int>{3, 0}));
}

TEST(SoundManager, SixSoundsAtATimeSaveTheEventsThatMustBeHeard) {
    Rig rig(Cat({Sound("BOLD", Wave8(1)), Sound("AUTOCORRECT", Wave8(2))}));
    for (int i = 0; i < 6; ++i) rig.manager.PlayEvent(4200);
    EXPECT_EQ(rig.manager.PlayingCount(), 6u);
    rig.manager.PlayEvent(4200);
    EXPECT_EQ(rig.rec.started.size(), 6u);
    // AUTOCORRECT is let through as a seventh sound where BOLD was refused.
    rig.manager.PlayEvent(2200);
    ASSERT_EQ(rig.rec.started.size(), 7u);
    EXPECT_EQ(rig.rec.started.back().firstByte, 2);
    // A sound that played out makes room.
    rig.rec.playing.erase(rig.rec.playing.begin(), rig.rec.playing.begin() + 2);
    rig.manager.PlayEvent(4200);
    EXPECT_EQ(rig.rec.started.size(), 8u);
}

TEST(SoundManager, AnAutoSaveSoundDoesNotStartOverItself) {
    Rig rig(Cat({Sound("AUTOSAVE", Wave8(1)), Sound("BOLD", Wave8(2))}));
    rig.manager.PlayEvent(kEventAutoSave);
    // Dropped because the first auto-save sound is still in the playing list; clearing that list
    // further down lets the event sound again.
    rig.manager.PlayEvent(kEventAutoSave);
    EXPECT_EQ(rig.rec.started.size(), 1u);
    EXPECT_EQ(rig.manager.ExclusiveEvent, 0);
    rig.manager.PlayEvent(4200);  // other events are not held back
    EXPECT_EQ(rig.rec.started.size(), 2u);
    rig.rec.playing.clear();
    rig.manager.PlayEvent(kEventAutoSave);
    EXPECT_EQ(rig.rec.started.size(), 3u);
}

TEST(SoundManager, AHeldKeyDoesNotRestartItsSound) {
    Rig rig(Sound("DELETE", Wave8(1)));
    int held = 0;
    // The callback reads held by reference, so the test changes the count between presses without
    // installing it again. Counts of 0 must sound and 3 must not.
    rig.manager.HeldKeyCount = [&] { return held; };
    rig.manager.PlayEvent(2300);
    rig.manager.PlayEvent(2300);  // two presses: both sound
    held = 3;
    rig.manager.PlayEvent(2300);
    EXPECT_EQ(rig.rec.started.size(), 2u);
}

TEST(SoundManager, WithoutADeviceItStaysQuiet) {
    Rig rig(Sound("BOLD", Wave8(1)));
    rig.rec.device = false;
    MessageCatcher catcher;
    rig.manager.PlayEvent(4200);
    // A failed start shows only in the return value here. No message may appear, as events arrive
    // while the user works.
    EXPECT_FALSE(rig.manager.PlaySample(rig.Wav("a.wav", 1), nullptr, 0));
    EXPECT_EQ(rig.manager.PlayingCount(), 0u);
    EXPECT_TRUE(catcher.messages.empty());
}

TEST(SoundManager, UnloadingASchemeStopsItsSoundsFirst) {
    Rig rig(Sound("BOLD", Wave8(1)));
    rig.manager.PlayEvent(4200);
    EXPECT_TRUE(rig.manager.PlaySample(rig.Wav("a.wav", 9), nullptr, 0));
    rig.manager.UnloadScheme();
    // The event's sound has handle 1 and the file's has handle 2. Only the first takes its wave
    // from the scheme, so only that one must end with it.
    EXPECT_EQ(rig.rec.stopped, (std::vector<uint32_t>{1}));
    EXPECT_EQ(rig.manager.PlayingCount(), 1u);  // the file's sound plays on
}

TEST(SoundManager, AnInvalidSchemeAsksAndMayBeForgotten) {
    for (uint16_t answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        Rig rig;
        // Replaces the good scheme written by Rig. This works because the manager first opens the
        // file when an event is played.
        WriteFile(rig.manager.Settings.SchemeFile, Str("garbage"));
        std::string name = rig.manager.Settings.SchemeFile;
        MessageCatcher catcher(answer);
        rig.manager.PlayEvent(1003);
        ASSERT_EQ(catcher.messages.size(), 2u);
        EXPECT_NE(catcher.messages[1].Text.find("is corrupted, or is not a valid data plugin"), std::string::npos);
        // Answering No clears the scheme's name, so it is not tried again later; Yes keeps it.
        EXPECT_EQ(rig.manager.Settings.SchemeFile, answer == mrNo ? std::string() : name);
        // True after either answer: it says that loading was attempted, not that the file was
        // usable.
        EXPECT_TRUE(rig.manager.SchemeLoaded());
        EXPECT_EQ(rig.rec.beeps, (std::vector<int>{3}));  // message events still beep
    }
}

TEST(SoundManager, ExitSoundWaits) {
    Rig rig(Sound("EXIT", Wave8(1)));
    // With Async off the output is told to wait, so the sound can finish before the program ends.
    // By default wait is false, as the suspension test checks.
    rig.manager.Async = false;
    rig.manager.PlayEvent(220);
    ASSERT_EQ(rig.rec.started.size(), 1u);
    EXPECT_TRUE(rig.rec.started[0].wait);
}

// Only the middle of three identical events may beep. The sink asks for the current manager at
// each call, so the last event depends on SoundManager() returning null once the manager is
// destroyed.
TEST(SoundManager, EventsReachTheManagerOnlyWhileItLives) {
    // Declared outside the block so that it outlives the manager and can be checked afterwards.
    Recording rec;
    auto previous = SetPlayEventSink([](int32_t id) {
        if (TSoundManager* m = SoundManager()) m->PlayEvent(id);
    });
    PlayEvent(1002);  // no manager yet
    {
        TSoundManager manager(std::make_unique<RecordingOutput>(rec));
        SetSoundManager(&manager);
        PlayEvent(1002);
    }
    PlayEvent(1002);
    // The sink is global and would otherwise stay in place for later tests.
    SetPlayEventSink(std::move(previous));
    EXPECT_EQ(rec.beeps, (std::vector<int>{2}));
}

TEST(SoundSettings, SurviveTheStore) {
    TempDir dir;
    TSoundSettings s;
    s.SchemeFile = "/x/y.vsn";
    s.DisabledEvents = {12000, 4200};
    s.Overrides = {{"/a.wav", 13000}, {"/b.wav", 2065}};
    std::string path = (dir / "v.ini").string();
    {
        TIniFile out(path, true);
        out.RootPath = "\\Other\\";
        s.Save(out);
        // Save works under its own root path and must put the caller's back, or the caller's next
        // writes would land among the sound settings.
        EXPECT_EQ(out.RootPath, "\\Other\\");
        ASSERT_TRUE(out.UpdateFile());
    }
    TIniFile in(path, false);
    TSoundSettings back;
    back.Load(in);
    EXPECT_EQ(back.SchemeFile, s.SchemeFile);
    EXPECT_EQ(back.DisabledEvents, s.DisabledEvents);
    EXPECT_EQ(back.Overrides, s.Overrides);
    // The lookup goes through the group: 13100 belongs to 13000 and finds /a.wav, while 12000 has
    // no entry and gives an empty string.
    EXPECT_EQ(s.GetOverride(13100), "/a.wav");
    EXPECT_EQ(s.GetOverride(12000), "");
}

TEST(SoundSettings, AbsurdCountsStopAtTheLastEntry) {
    TempDir dir;
    std::string path = (dir / "v.ini").string();
    {
        TIniFile out(path, true);
        TSoundSettings s;
        s.DisabledEvents = {4200};
        s.Overrides = {{"/a.wav", 13000}};
        s.Save(out);
        // Save restored the old root path, so the path to the sound settings is set again to reach
        // the two counts.
        out.RootPath = std::string(kSettingsRootPath) + "Sounds\\";
        out.OpenKey("Disabled Events");
        // The list holds one entry but now claims 2147483647. Load must stop at the first absent
        // entry instead of trusting the count for its loop or for reserving memory.
        out.WriteInteger("Count", 0x7FFFFFFF);
        out.OpenKey("Overrides");
        out.WriteInteger("Count", 0x7FFFFFFF);
        ASSERT_TRUE(out.UpdateFile());
    }
    TIniFile in(path, false);
    TSoundSettings back;
    back.Load(in);
    EXPECT_EQ(back.DisabledEvents, (std::vector<int32_t>{4200}));
    EXPECT_EQ(back.Overrides.size(), 1u);
}

} // namespace
