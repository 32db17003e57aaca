// The hot-key dialogs driven as the user drives them: keys pressed into the
// hot-key box, Assign and OK clicked, questions answered.
#include <gtest/gtest.h>

#include "app/CommandTestSupport.h"
#include "app/menus/HotKeyDialogs.h"
#include "foundation/ui/MessageBox.h"
#include "platform/keyboard/KeyState.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace pu = platform::ui;
using testing_support::MessageCatcher;

namespace {

class HotKeyDialogsTest : public command_test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        platform::SetKeyboardLayoutList({0x04090409}, 0x04090409);
        GetHotKeyManager().ClearOverrides();
    }
    void TearDown() override {
        SetHotKeyDialogShownHook({});
        GetHotKeyManager().ClearOverrides();
        for (auto& list : GetHotKeyManager().ParamHotKeys) list.clear();
        CommandTest::TearDown();
    }
    // Presses a key into the focused box.
    static void Press(uint16_t vk, pu::ShiftState shift = 0) {
        ASSERT_TRUE(pu::SimulateKey(vk, shift));
        pu::PumpEvents();
    }
    // Runs the Hot Keys dialog; `steps` drive it from inside its loop.
    static void RunHotKeysDialog(std::function<void(THotKeysFrm&)> steps) {
        SetHotKeyDialogShownHook([steps](pu::Form& form) {
            auto* frm = dynamic_cast<THotKeysFrm*>(&form);
            if (!frm) return;
            auto* t = new pu::Timer(frm);
            t->SetInterval(5);
            t->OnTimer = [t, frm, steps](pu::Component*) {
                t->SetEnabled(false);
                // The dialog has the keyboard before the keys come.
                frm->BringToFront();
                frm->SetFocus();
                pu::PumpEvents(20);
                steps(*frm);
            };
            t->SetEnabled(true);
        });
        ExecuteHotKeysDialog();
        SetHotKeyDialogShownHook({});
    }
};

} // namespace

// Keys that type characters cannot become hot keys; chords wait for their
// second stroke; Esc and the lock keys are never taken.
TEST_F(HotKeyDialogsTest, TheBoxTakesKeysThatTypeNothing) {
    pu::Form form(nullptr);
    form.SetClientSize(200, 60);
    auto* box = new THotKeyBox(&form);
    box->SetParent(&form);
    box->SetBounds(8, 8, 150, 21);
    form.Show();
    pu::PumpEvents(20);
    box->SetFocus();
    pu::PumpEvents();
    struct Case {
        uint16_t vk;
        pu::ShiftState shift;
        THotKey value;
        const char* text;
    } cases[] = {
        {'A', 0, 0, "(None)"},
        {'A', pu::ssShift, 0, "(None)"},
        {'A', pu::ssCtrl, 0x4104, "Ctrl+A"},
        {pu::VK_F5, 0, 0x7400, "F5"},
        {pu::VK_SPACE, 0, 0x7400, "F5"},
        {pu::VK_SPACE, pu::ssCtrl, 0x2004, "Ctrl+Space"},
        {pu::VK_ESCAPE, 0, 0, "(None)"},
        {pu::VK_HOME, pu::ssAlt, 0x2402, "Alt+Home"},
        {'K', pu::ssCtrl, 0x4B04, "Ctrl+K, "},
        {'Y', 0, 0x594B04, "Ctrl+K, Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vk << "/" << int(c.shift));
        Press(c.vk, c.shift);
        EXPECT_EQ(box->Value(), c.value);
        EXPECT_EQ(box->GetText(), c.text);
    }
    // Without chords a prefix is no key; leaving the box while it waits clears it.
    box->SupportsComplexHotKeys = false;
    Press('K', pu::ssCtrl);
    EXPECT_EQ(box->Value(), 0u);
    box->SupportsComplexHotKeys = true;
    Press('K', pu::ssCtrl);
    EXPECT_TRUE(box->Waiting());
    box->Perform(pu::WM_KILLFOCUS);
    EXPECT_EQ(box->Value(), 0u);
}

// Assigning a key another command has asks first; Yes moves it, and OK
// keeps the change.
TEST_F(HotKeyDialogsTest, AssigningATakenKeyAsksAndMovesIt) {
    MessageCatcher answers(mrYes);
    RunHotKeysDialog([](THotKeysFrm& f) {
        f.SelectCategory(0);  // File
        f.SelectCommand(200);
        EXPECT_EQ(f.AssignedLstBx->Item(0), "F12");
        f.HotKey->SetFocus();
        Press(pu::VK_F2);
        EXPECT_TRUE(f.AssignBtn->Enabled());
        pu::SimulateClick(*f.AssignBtn);
        EXPECT_EQ(f.AssignedLstBx->ItemCount(), 2);
        EXPECT_TRUE(f.RestoreBtn->Enabled());
        f.Buttons->ButtonsByKind[dbkOK]->Click();
    });
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_NE(answers.messages[0].Text.find("\"F2\" hot key is already assigned to the \"Save document\""),
              std::string::npos);
    THotKeyManager& m = GetHotKeyManager();
    EXPECT_EQ(m.FindCommandForKey(0x7100), 200);
    EXPECT_EQ(m.GetKeysForCommand(180), std::vector<THotKey>{0x5304});
}

// No leaves the key where it was; reserved keys and chords for the
// program-wide command are refused; Cancel puts everything back.
TEST_F(HotKeyDialogsTest, RefusalsAndCancelLeaveTheKeysAsTheyWere) {
    MessageCatcher answers(mrNo);
    GetHotKeyManager().AddKey(3000, 0x7300);  // F4, so that Cancel has something to undo
    const std::vector<uint8_t> before = GetHotKeyManager().Overrides;
    RunHotKeysDialog([](THotKeysFrm& f) {
        f.SelectCategory(0);
        f.SelectCommand(200);
        f.HotKey->SetFocus();
        Press(pu::VK_F2);
        pu::SimulateClick(*f.AssignBtn);  // No
        Press(pu::VK_HOME);
        pu::SimulateClick(*f.AssignBtn);  // reserved
        Press(pu::VK_HOME, pu::ssAlt);
        pu::SimulateClick(*f.AssignBtn);  // free: taken
        f.SelectCategory(7);              // All Commands
        f.SelectCommand(845);
        f.HotKey->SetFocus();
        Press('K', pu::ssCtrl);
        Press('Q');
        pu::SimulateClick(*f.AssignBtn);  // a chord for the program-wide key
        f.Buttons->ButtonsByKind[dbkCancel]->Click();
    });
    ASSERT_EQ(answers.messages.size(), 3u);
    EXPECT_NE(answers.messages[0].Text.find("already assigned"), std::string::npos);
    EXPECT_NE(answers.messages[1].Text.find("\"Home\" hot key is reserved"), std::string::npos);
    EXPECT_NE(answers.messages[2].Text.find("cannot be associated with\ra hot key containing any of the following "
                                            "components:\r\rCtrl+K\rCtrl+Shift+K\rShift+Alt+K"),
              std::string::npos);
    EXPECT_EQ(GetHotKeyManager().Overrides, before);
    EXPECT_EQ(GetHotKeyManager().FindCommandForKey(0x2402), -1);
}

// Closing with a key typed but not assigned asks; No keeps the dialog.
TEST_F(HotKeyDialogsTest, OkWithAnUnassignedKeyAsksFirst) {
    MessageCatcher answers(mrNo);
    RunHotKeysDialog([&answers](THotKeysFrm& f) {
        f.SelectCategory(0);
        f.SelectCommand(200);
        f.HotKey->SetFocus();
        Press(pu::VK_F4);
        f.Buttons->ButtonsByKind[dbkOK]->Click();
        EXPECT_TRUE(f.Visible());
        answers.answer = mrYes;
        f.Buttons->ButtonsByKind[dbkOK]->Click();
    });
    EXPECT_EQ(answers.messages.size(), 2u);
    EXPECT_EQ(GetHotKeyManager().FindCommandForKey(0x7300), -1);
}

// The list of assigned keys names every key once; moved keys are custom.
TEST_F(HotKeyDialogsTest, TheAssignedListShowsEveryKeyOnce) {
    THotKeyManager& m = GetHotKeyManager();
    m.RemoveKey(180, 0x7100);
    m.AddKey(200, 0x7100);
    TAssignedHotKeysForm form(nullptr);
    form.Fill();
    int f2 = 0;
    for (size_t i = 0; i < form.Lines.size(); ++i)
        if (form.Lines[i].rfind("F2\t", 0) == 0) {
            ++f2;
            EXPECT_TRUE(form.Custom[i]);
            EXPECT_NE(form.Lines[i].find("Save document as"), std::string::npos);
        }
    EXPECT_EQ(f2, 1);
    EXPECT_TRUE(std::is_sorted(form.Lines.begin(), form.Lines.end()));
}

// The single-key dialog: a key another command has is taken from it after
// Yes; a reserved key keeps the dialog open; Clear gives no key.
TEST_F(HotKeyDialogsTest, TheSingleKeyDialogTakesKeysFromTheirOwners) {
    MessageCatcher answers(mrYes);
    auto drive = [](std::function<void(THotKeyForm&)> steps) {
        SetHotKeyDialogShownHook([steps](pu::Form& form) {
            auto* f = dynamic_cast<THotKeyForm*>(&form);
            if (!f) return;
            auto* t = new pu::Timer(f);
            t->SetInterval(5);
            t->OnTimer = [t, f, steps](pu::Component*) {
                t->SetEnabled(false);
                f->BringToFront();
                f->HotKey->SetFocus();
                pu::PumpEvents(20);
                steps(*f);
            };
            t->SetEnabled(true);
        });
    };
    THotKey key = 0;
    drive([](THotKeyForm& f) {
        Press(pu::VK_HOME);
        f.Buttons->ButtonsByKind[dbkOK]->Click();
        EXPECT_TRUE(f.Visible()) << "Home is reserved";
        Press('B', pu::ssCtrl);  // Bold's key
        f.Buttons->ButtonsByKind[dbkOK]->Click();
    });
    ASSERT_TRUE(ExecuteHotKeyDialog(key, "Format Palette item (Quote)", true));
    EXPECT_EQ(key, 0x4204u);
    EXPECT_EQ(GetHotKeyManager().FindCommandForKey(0x4204), -1) << "Bold gave its key away";
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_NE(answers.messages[1].Text.find("to the \"Format Palette item (Quote)\" command"), std::string::npos);

    drive([](THotKeyForm& f) {
        pu::SimulateClick(*f.ClearBtn);
        f.Buttons->ButtonsByKind[dbkOK]->Click();
    });
    ASSERT_TRUE(ExecuteHotKeyDialog(key, "'Symbol' symbol #945", false));
    EXPECT_EQ(key, 0u);
    SetHotKeyDialogShownHook({});
}

// The category rows: Fonts, first of the parameter lists, stands taller
// with a bar over its text setting it off from the command categories.
TEST_F(HotKeyDialogsTest, TheFontsCategoryIsSetOffByABar) {
    THotKeysFrm f(nullptr);
    f.Show();
    pu::PumpEvents(20);
    pu::ListBox& list = *f.CategoryLstBx;
    ASSERT_EQ(list.ItemCount(), 12);
    for (int i = 0; i < list.ItemCount(); ++i) {
        const platform::Rect r = list.ItemRect(i);
        EXPECT_EQ(r.bottom - r.top, i == 8 ? 25 : 13) << list.Item(i);
    }
    const platform::Rect fonts = list.ItemRect(8);
    const platform::Bitmap shown = pu::CaptureControl(list);
    const int x = (fonts.left + fonts.right) / 2;
    EXPECT_EQ(shown.Pixel(x, fonts.top + 6) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(shown.Pixel(x, fonts.top + 7) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_NE(shown.Pixel(x, fonts.top + 8) & 0xFFFFFF, 0xC0C0C0u);
}
