// Keys as the window system reports them reach the controls as virtual keys;
// AltGr and NumLock are followed from the key events; application-wide keys
// are taken before any window sees them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard/AppHotKeys.h"
#include "platform/keyboard/KeyState.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace pu = platform::ui;

namespace {

struct Seen {
    uint32_t msg;
    uint16_t vk;
    pu::ShiftState shift;
    bool operator==(const Seen&) const = default;
};

class KeyInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLayouts_ = platform::KeyboardLayoutList();
        savedActive_ = platform::ActiveKeyboardLayout();
        platform::SetKeyboardLayoutList({0x04090409}, 0x04090409);
        platform::ResetKeyStates();
        form.SetClientSize(200, 100);
        for (uint32_t msg : {pu::WM_KEYDOWN, pu::WM_SYSKEYDOWN, pu::WM_SYSCHAR})
            form.SetMessageHandler(msg, [this](pu::Message& m) {
                if (m.Msg == pu::WM_SYSCHAR) chars.push_back(char16_t(m.WParam));
                else seen.push_back({m.Msg, uint16_t(m.WParam), pu::ShiftState(m.LParam & 7)});
                return false;
            });
        form.Show();
        pu::PumpEvents(20);
        form.SetFocus();
        pu::PumpEvents();
    }
    void TearDown() override {
        platform::SetKeyboardLayoutList(savedLayouts_, savedActive_);
        platform::ResetKeyStates();
    }

    pu::Form form{nullptr};
    std::vector<Seen> seen;
    std::u16string chars;

private:
    std::vector<platform::KeyboardLayoutHandle> savedLayouts_;
    platform::KeyboardLayoutHandle savedActive_ = 0;
};

} // namespace

// Punctuation comes as the key that types it (Shift+8 is reported as '*'),
// the keypad by its own codes, Alt keys as system keys.
TEST_F(KeyInputTest, KeysArriveAsTheirVirtualKeys) {
    struct Case {
        uint16_t vk;
        pu::ShiftState shift;
        uint32_t msg;
    } cases[] = {
        {'8', pu::ssCtrl | pu::ssShift, pu::WM_KEYDOWN}, {'0', pu::ssShift | pu::ssAlt, pu::WM_SYSKEYDOWN},
        {pu::VK_OEM_MINUS, pu::ssCtrl, pu::WM_KEYDOWN},  {pu::VK_OEM_MINUS, pu::ssCtrl | pu::ssShift, pu::WM_KEYDOWN},
        {pu::VK_OEM_PLUS, pu::ssAlt, pu::WM_SYSKEYDOWN}, {pu::VK_OEM_COMMA, pu::ssCtrl | pu::ssShift, pu::WM_KEYDOWN},
        {0xDB, pu::ssCtrl, pu::WM_KEYDOWN},              {0xDD, pu::ssCtrl, pu::WM_KEYDOWN},
        {pu::VK_NUMPAD0 + 5, pu::ssCtrl, pu::WM_KEYDOWN}, {pu::VK_CLEAR, pu::ssAlt, pu::WM_SYSKEYDOWN},
        {pu::VK_MULTIPLY, pu::ssCtrl, pu::WM_KEYDOWN},   {pu::VK_ADD, pu::ssCtrl, pu::WM_KEYDOWN},
        {pu::VK_SUBTRACT, pu::ssCtrl, pu::WM_KEYDOWN},   {pu::VK_DIVIDE, pu::ssCtrl, pu::WM_KEYDOWN},
        {pu::VK_F13, 0, pu::WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.vk << "/" << int(c.shift));
        seen.clear();
        ASSERT_TRUE(pu::SimulateKey(c.vk, c.shift));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), (Seen{c.msg, c.vk, c.shift}));
    }
    // What Alt with a key types follows an Alt key that nothing took.
    chars.clear();
    pu::SimulateKey(pu::VK_OEM_PLUS, pu::ssAlt);
    EXPECT_EQ(chars, u"=");
}

TEST_F(KeyInputTest, AltGrAndNumLockFollowTheKeys) {
    EXPECT_FALSE(platform::AltGrHeld());
    pu::SimulateAltGr(true);
    EXPECT_TRUE(platform::AltGrHeld());
    pu::SimulateAltGr(false);
    EXPECT_FALSE(platform::AltGrHeld());

    EXPECT_TRUE(platform::NumLockOn());
    pu::SimulateKey(pu::VK_CLEAR);  // keypad 5 without NumLock
    EXPECT_FALSE(platform::NumLockOn());
    pu::SimulateKey(pu::VK_HOME);   // the Home key of the keyboard tells nothing
    EXPECT_FALSE(platform::NumLockOn());
    pu::SimulateKey(pu::VK_NUMPAD0 + 7);
    EXPECT_TRUE(platform::NumLockOn());
}

TEST_F(KeyInputTest, ApplicationKeysAreTakenBeforeTheWindows) {
    std::vector<int32_t> ran;
    platform::AppHotKeyHandler old = platform::SetAppHotKeyHandler([&](int32_t id) { ran.push_back(id); });
    ASSERT_TRUE(platform::RegisterAppHotKey(845, 4 | 1, 'M'));
    EXPECT_FALSE(platform::RegisterAppHotKey(846, 4 | 1, 'M'));  // one owner a key
    ASSERT_TRUE(platform::RegisterAppHotKey(50, 0, pu::VK_ESCAPE));
    pu::SimulateKey('M', pu::ssCtrl | pu::ssShift);
    pu::SimulateKey(pu::VK_ESCAPE);
    pu::SimulateKey('M', pu::ssCtrl);
    EXPECT_EQ(ran, (std::vector<int32_t>{845, 50}));
    EXPECT_EQ(seen, (std::vector<Seen>{{pu::WM_KEYDOWN, 'M', pu::ssCtrl}}));
    platform::UnregisterAppHotKey(845);
    platform::UnregisterAppHotKey(50);
    EXPECT_FALSE(platform::AppHotKeyRegistered(845));
    seen.clear();
    pu::SimulateKey(pu::VK_ESCAPE);
    EXPECT_EQ(seen, (std::vector<Seen>{{pu::WM_KEYDOWN, pu::VK_ESCAPE, 0}}));
    EXPECT_EQ(ran.size(), 2u);
    platform::SetAppHotKeyHandler(std::move(old));
}
