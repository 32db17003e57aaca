#include <gtest/gtest.h>

#include "app/CommandTestSupport.h"
#include "app/DocDispatcher.h"
#include "app/HotKeys.h"
#include "platform/ui/Messages.h"

using command_test::CommandTest;
using command_test::TReached;
using namespace platform::ui;

namespace {

class HotKeysTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        GetHotKeyManager().PendingKey = 0;
    }
    void TearDown() override {
        GetHotKeyManager().PendingKey = 0;
        CommandTest::TearDown();
    }
};

} // namespace

// The built-in keys in their packed form (modifiers, key, second stroke).
TEST(HotKeys, DefaultKeysFindTheirCommands) {
    const THotKeyManager& m = GetHotKeyManager();
    struct Case {
        THotKey key;
        int32_t command;
    } cases[] = {
        {0x4B04, 0},       {0x4B05, 0},       {0x4B03, 0},      // chord prefixes run nothing
        {0x4E04, 100},     {0x4F04, 120},     {0x5704, 140},    {0x5304, 180},    {0x7100, 180},
        {0x7B00, 200},     {0x4104, 3740},    {0x6504, 3740},   {0x5A04, 3840},   {0x802, 3840},
        {0x5904, 3860},    {0x5A05, 3860},    {0x803, 3860},    {0x3102, 90105},  {0x3902, 90113},
        {0x5300, -1},      {0x5305, -1},      {0x594B04, -1},   {0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(m.FindCommandForKey(c.key), c.command) << std::hex << c.key;
    EXPECT_EQ(m.GetKeysForCommand(180), (std::vector<THotKey>{0x5304, 0x7100}));
    EXPECT_EQ(m.GetKeysForCommand(3860), (std::vector<THotKey>{0x5904, 0x5A05, 0x803}));
    EXPECT_TRUE(m.GetKeysForCommand(12120).empty());
    EXPECT_TRUE(m.IsChordPrefix(0x4B04));
    EXPECT_FALSE(m.IsChordPrefix(0));
    EXPECT_FALSE(m.IsChordPrefix(0x5304));
}

TEST(HotKeys, KeyTexts) {
    struct Case {
        THotKey key;
        const char* text;
    } cases[] = {
        {0x5304, "Ctrl+S"},       {0x7B00, "F12"},          {0x594B04, "Ctrl+K, Y"},   {0x4B03, "Shift+Alt+K"},
        {0x7407, "Ctrl+Shift+Alt+F5"}, {0x6A04, "Ctrl+* (NumPad)"}, {0x6504, "Ctrl+5 (NumPad)"},
        {0x802, "Alt+BkSp"},      {0x2104, "Ctrl+PgUp"},    {0xC02, "Alt+5 (NumPad)"}, {0x2E4B04, "Ctrl+K, Del"},
        {0xD01, "Shift+Enter"},   {0x2005, "Ctrl+Shift+Space"}, {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(THotKeyManager::HotKeyToText(c.key), c.text) << std::hex << c.key;
}

// A key with a command runs it through the manager and is consumed; a key
// without one is left to the window; modifiers alone are never consumed.
TEST_F(HotKeysTest, KeysRunTheirCommandsThroughTheManager) {
    THotKeyManager& m = GetHotKeyManager();
    struct Case {
        uint16_t vk;
        ShiftState shift;
        bool consumed;
        int32_t command;  // 0: none reaches a group
    } cases[] = {
        {'A', ssCtrl, true, 3740},
        {'A', ssCtrl | ssLeft, true, 3740},     // mouse-button bits do not count
        {12, ssCtrl, true, 3740},               // keypad 5 with NumLock off
        {12, ssAlt, false, 0},                  // Alt+Clear stays Clear (no command yet)
        {'S', ssCtrl | ssShift, false, 0},
        {'A', 0, false, 0},
        {VK_CONTROL, ssCtrl, false, 0},
        {VK_F12, 0, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vk << "/" << int(c.shift));
        reached.clear();
        EXPECT_EQ(m.ProcessKey(c.vk, c.shift), c.consumed);
        std::vector<TReached> expected;
        if (c.command) expected.push_back({CommandGroupOf(c.command), c.command, nullptr});
        EXPECT_EQ(reached, expected);
        EXPECT_EQ(m.PendingKey, 0u);
    }
}

// A chord prefix waits for its second stroke across modifier keys; the
// second stroke is taken even when the chord has no command, but only while
// a document is open, and the key after it is an ordinary key again.
TEST_F(HotKeysTest, ChordPrefixesWaitForTheSecondStroke) {
    THotKeyManager& m = GetHotKeyManager();
    for (bool withDoc : {true, false}) {
        SCOPED_TRACE(withDoc);
        GetDocDispatcher().ActiveDoc = withDoc ? &doc : nullptr;
        reached.clear();
        EXPECT_TRUE(m.ProcessKey('K', ssCtrl));
        EXPECT_EQ(m.PendingKey, 0x4B04u);
        EXPECT_FALSE(m.ProcessKey(VK_SHIFT, ssShift | ssCtrl));
        EXPECT_EQ(m.PendingKey, 0x4B04u);
        EXPECT_EQ(m.ProcessKey('Q', ssShift), withDoc);
        EXPECT_EQ(m.PendingKey, 0u);
        EXPECT_FALSE(m.ProcessKey('Q', 0));
        EXPECT_TRUE(reached.empty());
    }
}
