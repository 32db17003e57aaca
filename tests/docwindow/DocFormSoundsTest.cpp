// Keystroke sounds as the user types: a key's own sound when the scheme has
// one, any keystroke's otherwise, none when typing sounds are off; a driver
// that keeps blocking is noticed and the user is offered to quiet it.
#include <gtest/gtest.h>

#include "DocWindowFixture.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "services/SoundFixtures.h"

using namespace docwindow_test;
using namespace sound_fixtures;

namespace {

class DocFormSoundsTest : public DocWindowFixture {
protected:
    // Type-A (12100) has its own sound; every other key falls back to 12000.
    Rig rig{Cat({Sound("TYPE_DEFAULTKEY", Wave8(10)), Sound("TYPE_KEY_A", Wave8(20))})};
    TPlayEventSink previousSink;

    void SetUp() override {
        DocWindowFixture::SetUp();
        SetSoundManager(&rig.manager);
        previousSink = SetPlayEventSink([this](int32_t id) { rig.manager.PlayEvent(id); });
        Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\par}");
    }
    void TearDown() override {
        SetPlayEventSink(std::move(previousSink));
        SetSoundManager(nullptr);
        DocWindowFixture::TearDown();
    }
    std::vector<uint8_t> FirstBytes() {
        std::vector<uint8_t> v;
        for (const auto& s : rig.rec.started) v.push_back(s.firstByte);
        return v;
    }
};

TEST_F(DocFormSoundsTest, KeysSoundTheirOwnSoundOrAnyKeystrokes) {
    ASSERT_TRUE(form().CNChar(u'a'));
    ASSERT_TRUE(form().CNChar(u'A'));  // both cases share the letter's sound
    ASSERT_TRUE(form().CNChar(u'b'));
    ASSERT_TRUE(form().CNChar(u'1'));
    EXPECT_EQ(FirstBytes(), (std::vector<uint8_t>{20, 20, 10, 10}));

    rig.manager.Settings.DisabledEvents = {12000};
    ASSERT_TRUE(form().CNChar(u'a'));
    EXPECT_EQ(rig.rec.started.size(), 4u) << "typing sounds are off";
}

TEST_F(DocFormSoundsTest, ABlockingDriverIsNoticedAtTheFifthSlowSound) {
    rig.rec.slow = true;
    testing_support::MessageCatcher catcher(mrYes);
    for (char16_t c : std::u16string(u"abcd")) ASSERT_TRUE(form().CNChar(c));
    EXPECT_TRUE(catcher.messages.empty());
    ASSERT_TRUE(form().CNChar(u'e'));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("asynchronous mode"), std::string::npos);
    EXPECT_TRUE(rig.manager.Settings.IsDisabled(12000));
    EXPECT_TRUE(rig.manager.Settings.IsDisabled(2300));
    EXPECT_FALSE(rig.manager.Settings.IsDisabled(2200));
    // Asked once per window.
    rig.manager.Settings.DisabledEvents.clear();
    for (char16_t c : std::u16string(u"fghij")) ASSERT_TRUE(form().CNChar(c));
    EXPECT_EQ(catcher.messages.size(), 1u);
}

TEST_F(DocFormSoundsTest, YesToAllQuietsEveryConfigurableSound) {
    rig.rec.slow = true;
    testing_support::MessageCatcher catcher(mrYesToAll);
    for (char16_t c : std::u16string(u"abcde")) ASSERT_TRUE(form().CNChar(c));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_TRUE(rig.manager.Settings.IsDisabled(2200));
    EXPECT_TRUE(rig.manager.Settings.IsDisabled(12500));
    EXPECT_TRUE(rig.manager.Settings.IsDisabled(1000));
}

}  // namespace
