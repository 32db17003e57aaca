// Forms and the controls on them, driven by real input events on the
// headless platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// Runs `step` from the event loop once the loop that follows is running.
void Later(pu::Form& owner, int ms, std::function<void()> step) {
    auto* t = new pu::Timer(&owner);
    t->SetInterval(static_cast<uint32_t>(ms));
    t->OnTimer = [t, step](platform::ui::Component*) {
        t->SetEnabled(false);
        step();
    };
}

struct Dialog {
    pu::Form form{nullptr};
    pu::Edit* edit = new pu::Edit(&form);
    pu::Button* ok = new pu::Button(&form);
    pu::Button* cancel = new pu::Button(&form);
    int okClicks = 0, cancelClicks = 0;
    Dialog() {
        form.SetBorderStyle(pu::bsDialog);
        form.SetClientSize(300, 120);
        edit->SetParent(&form);
        edit->SetBounds(8, 8, 200, 21);
        ok->SetParent(&form);
        ok->SetText("OK");
        ok->SetBounds(130, 80, 75, 25);
        ok->SetDefault(true);
        ok->SetModalResult(pu::kModalOk);
        ok->OnClick = [this](pu::Component*) { ++okClicks; };
        cancel->SetParent(&form);
        cancel->SetText("Cancel");
        cancel->SetBounds(215, 80, 75, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(pu::kModalCancel);
        cancel->OnClick = [this](pu::Component*) { ++cancelClicks; };
    }
};

} // namespace

TEST(UiForms, DefaultButtonClickEndsShowModalWithItsResult) {
    Dialog d;
    Later(d.form, 20, [&] { pu::SimulateClick(*d.ok); });
    EXPECT_EQ(d.form.ShowModal(), pu::kModalOk);
    EXPECT_EQ(d.okClicks, 1);
    EXPECT_FALSE(d.form.Showing());
}

TEST(UiForms, EnterAndEscapeRunTheDefaultAndCancelButtonsOnce) {
    struct Case { uint16_t key; pu::ModalResult result; int ok, cancel; };
    for (const Case& c : {Case{pu::VK_RETURN, pu::kModalOk, 1, 0}, Case{pu::VK_ESCAPE, pu::kModalCancel, 0, 1}}) {
        Dialog d;
        Later(d.form, 20, [&] {
            d.edit->SetFocus();
            pu::PumpEvents();
            pu::SimulateKey(c.key);
        });
        EXPECT_EQ(d.form.ShowModal(), c.result) << c.key;
        EXPECT_EQ(d.okClicks, c.ok) << c.key;
        EXPECT_EQ(d.cancelClicks, c.cancel) << c.key;
    }
}

TEST(UiForms, HandlerThatClearsTheModalResultKeepsTheDialogOpen) {
    Dialog d;
    int refusals = 0;
    d.cancel->OnClick = [&](pu::Component*) {
        ++d.cancelClicks;
        if (refusals++ == 0) d.form.SetModalResult(pu::kModalNone);
    };
    Later(d.form, 20, [&] {
        pu::SimulateClick(*d.cancel);          // refused: stays open
        EXPECT_TRUE(d.form.Showing());
        Later(d.form, 20, [&] { pu::SimulateClick(*d.cancel); });
    });
    EXPECT_EQ(d.form.ShowModal(), pu::kModalCancel);
    EXPECT_EQ(d.cancelClicks, 2);
}

TEST(UiForms, CloseQueryCanRefuseAndTheCloseBoxGivesCancel) {
    Dialog d;
    bool allow = false;
    int queries = 0;
    d.form.OnCloseQuery = [&](pu::Component*, bool& can) { ++queries; can = allow; };
    Later(d.form, 20, [&] {
        d.form.Close(); // the close box of a modal form: refused
        Later(d.form, 20, [&] {
            EXPECT_TRUE(d.form.Showing());
            allow = true;
            d.form.Close();
        });
    });
    EXPECT_EQ(d.form.ShowModal(), pu::kModalCancel);
    EXPECT_EQ(queries, 2);
}

TEST(UiForms, TypingFiresOnChangeAndTabFollowsTheTabOrder) {
    pu::Form form(nullptr);
    form.SetClientSize(300, 200);
    auto* a = new pu::Edit(&form);
    auto* b = new pu::Edit(&form);
    auto* c = new pu::Edit(&form);
    for (auto* e : {a, b, c}) e->SetParent(&form);
    a->SetBounds(8, 8, 100, 21);
    b->SetBounds(8, 40, 100, 21);
    c->SetBounds(8, 72, 100, 21);
    c->SetTabOrder(1); // a, c, b
    std::vector<std::string> changes;
    a->OnChange = [&](pu::Component*) { changes.push_back(a->GetText()); };
    form.Show();
    pu::PumpEvents(20);
    a->SetFocus();
    pu::PumpEvents();
    ASSERT_TRUE(a->Focused());
    pu::SimulateTyping("Hi");
    EXPECT_EQ(a->GetText(), "Hi");
    EXPECT_EQ(changes, (std::vector<std::string>{"H", "Hi"}));
    EXPECT_TRUE(a->Modified);

    pu::SimulateKey(pu::VK_TAB);
    EXPECT_TRUE(c->Focused());
    pu::SimulateKey(pu::VK_TAB);
    EXPECT_TRUE(b->Focused());
    pu::SimulateKey(pu::VK_TAB, pu::ssShift);
    EXPECT_TRUE(c->Focused());
}

TEST(UiForms, KeyPressHandlerCanSwallowOrReplaceCharacters) {
    pu::Form form(nullptr);
    auto* e = new pu::Edit(&form);
    e->SetParent(&form);
    e->OnKeyPress = [](pu::Component*, char16_t& ch) {
        if (ch == u'x') ch = 0;           // swallowed
        else if (ch == u'a') ch = u'b';   // replaced
    };
    form.Show();
    pu::PumpEvents(20);
    e->SetFocus();
    pu::PumpEvents();
    pu::SimulateTyping("axc");
    EXPECT_EQ(e->GetText(), "bc");
}

TEST(UiForms, PostedUserMessageArrivesFromTheEventLoopAndSentOneAtOnce) {
    pu::Form form(nullptr);
    std::vector<std::pair<uintptr_t, intptr_t>> seen;
    form.SetMessageHandler(pu::WM_USER + 5, [&](pu::Message& m) {
        seen.emplace_back(m.WParam, m.LParam);
        m.Result = 42;
        return true;
    });
    ASSERT_TRUE(pu::PostMessage(&form, pu::WM_USER + 5, 7, -3));
    EXPECT_TRUE(seen.empty()); // queued, not yet delivered
    pu::PumpEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<uintptr_t, intptr_t>{7, -3}));
    EXPECT_EQ(pu::SendMessage(&form, pu::WM_USER + 5, 1, 2), 42);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(UiForms, MessageForAFreedControlIsDropped) {
    int calls = 0;
    {
        auto* form = new pu::Form(nullptr);
        form->SetMessageHandler(pu::WM_USER + 1, [&](pu::Message&) { ++calls; return true; });
        pu::PostMessage(form, pu::WM_USER + 1);
        delete form;
    }
    pu::PumpEvents();
    EXPECT_EQ(calls, 0);
}

TEST(UiForms, F1SendsHelpWithTheFocusedControlsContext) {
    pu::Form form(nullptr);
    form.HelpContext = 100;
    auto* e = new pu::Edit(&form);
    e->SetParent(&form);
    auto* plain = new pu::Edit(&form);
    plain->SetParent(&form);
    plain->SetTop(30);
    e->HelpContext = 37600;
    std::vector<int32_t> topics;
    form.SetMessageHandler(pu::WM_HELP, [&](pu::Message& m) {
        topics.push_back(reinterpret_cast<pu::HelpInfo*>(m.LParam)->HelpContext);
        return true;
    });
    form.Show();
    pu::PumpEvents(20);
    e->SetFocus();
    pu::PumpEvents();
    pu::SimulateKey(pu::VK_F1);
    plain->SetFocus();
    pu::PumpEvents();
    pu::SimulateKey(pu::VK_F1); // no context of its own: the form's
    EXPECT_EQ(topics, (std::vector<int32_t>{37600, 100}));
}

TEST(UiForms, KeyPreviewSeesKeysBeforeTheControl) {
    pu::Form form(nullptr);
    form.KeyPreview = true;
    auto* e = new pu::Edit(&form);
    e->SetParent(&form);
    std::vector<std::string> order;
    form.OnKeyDown = [&](pu::Component*, uint16_t& key, pu::ShiftState) {
        order.push_back("form");
        if (key == 'Q') key = 0;
    };
    e->OnKeyDown = [&](pu::Component*, uint16_t&, pu::ShiftState) { order.push_back("edit"); };
    form.Show();
    pu::PumpEvents(20);
    e->SetFocus();
    pu::PumpEvents();
    pu::SimulateTyping("aq");
    EXPECT_EQ(order, (std::vector<std::string>{"form", "edit", "form"}));
    EXPECT_EQ(e->GetText(), "a");
}

TEST(UiForms, AccessKeysRunButtonsCheckBoxesAndLabelsFocusControls) {
    Dialog d;
    d.ok->SetText("&Apply");
    auto* check = new pu::CheckBox(&d.form);
    check->SetParent(&d.form);
    check->SetText("&Wrap");
    check->SetBounds(8, 40, 100, 17);
    auto* name = new pu::Label(&d.form);
    name->SetParent(&d.form);
    name->SetText("&Name:");
    auto* other = new pu::Edit(&d.form);
    other->SetParent(&d.form);
    other->SetTop(60);
    name->SetFocusControl(other);
    int checkClicks = 0;
    check->OnClick = [&](pu::Component*) { ++checkClicks; };
    Later(d.form, 20, [&] {
        d.edit->SetFocus();
        pu::PumpEvents();
        pu::SimulateKey('W', pu::ssAlt);
        pu::PumpEvents(250); // a button's access key presses it for a moment
        EXPECT_TRUE(check->Checked());
        EXPECT_EQ(checkClicks, 1);
        pu::SimulateKey('N', pu::ssAlt);
        EXPECT_TRUE(other->Focused());
        d.cancel->SetFocus(); // a button takes no letters: plain W is the access key
        pu::PumpEvents();
        pu::SimulateTyping("w");
        EXPECT_FALSE(check->Checked());
        EXPECT_EQ(checkClicks, 2);
        pu::SimulateKey('A', pu::ssAlt);   // the button: closes with its result
    });
    EXPECT_EQ(d.form.ShowModal(), pu::kModalOk);
    EXPECT_EQ(d.okClicks, 1);
    EXPECT_EQ(pu::AccelChar("Save &&As"), 0);
    EXPECT_EQ(pu::AccelChar("Fish && &chips"), u'C');
}

TEST(UiForms, ScreenCentredAndOwnerCentredPlacement) {
    const platform::Rect area = pu::ScreenWorkArea();
    pu::Form owner(nullptr);
    owner.SetBounds(area.left + 10, area.top + 10, 400, 300);
    owner.Show();
    pu::PumpEvents(10);
    pu::Form centred(&owner);
    centred.SetBounds(0, 0, 200, 100);
    centred.SetPosition(pu::poScreenCenter);
    centred.Show();
    EXPECT_EQ(centred.Left(), area.left + (area.Width() - 200) / 2);
    EXPECT_EQ(centred.Top(), area.top + (area.Height() - 100) / 2);
    pu::Form over(&owner);
    over.SetBounds(0, 0, 200, 100);
    over.SetPosition(pu::poOwnerFormCenter);
    over.Show();
    EXPECT_EQ(over.Left(), owner.Left() + 100);
    EXPECT_EQ(over.Top(), owner.Top() + 100);
}

TEST(UiForms, TitleBarHelpButtonReachesTheActiveFormAsSysCommand) {
    pu::Form form(nullptr);
    form.SetHelpButton(true);
    std::vector<uintptr_t> commands;
    form.SetMessageHandler(pu::WM_SYSCOMMAND, [&](pu::Message& m) {
        commands.push_back(m.WParam);
        return true; // answered here: no pointer help mode
    });
    form.Show();
    pu::PumpEvents(20);
    ASSERT_EQ(pu::ActiveForm(), &form);
    pu::SimulateContextHelpButton();
    EXPECT_EQ(commands, (std::vector<uintptr_t>{pu::SC_CONTEXTHELP}));
}
