// The drop-down menus of the toolbar buttons, built as they open, and the
// colour palette of the highlight and font-colour buttons.
#include <gtest/gtest.h>

#include <memory>

#include "app/CommandTestSupport.h"
#include "support/TestSupport.h"
#include "app/toolbars/ToolbarManager.h"
#include "foundation/ui/UiServices.h"
#include "foundation/storage/Options.h"
#include "foundation/text/DateFormats.h"
#include "foundation/ui/ColorPalForm.h"
#include "platform/ui/Forms.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/ToolBar.h"

namespace {

namespace pu = platform::ui;

// Builds the menus behind toolbar buttons on a real manager and form, then inspects, clicks and
// paints their items. Open finds a button, names it as the menu's PopupComponent and has
// BuildDropDownMenu fill the menu; Commands flattens the top level to ids for comparison. The
// manager is also installed as the global one, and options, sound sink, date formatter and command
// spy are global too, so tests put them back after use.
class ToolbarDropDownsTest : public command_test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        host = std::make_unique<pu::Form>(nullptr);
        host->SetClientSize(1600, 500);
        manager = std::make_unique<TToolbarManager>();
        manager->Settings.SetDefaults();
        manager->SetHost(host.get(), nullptr);
        manager->CreatePopupMenus();
        manager->RebuildToolbars();
        // The manager that was global before is kept, so that TearDown can hand it back.
        previous_ = SetToolbarManager(manager.get());
    }
    void TearDown() override {
        // The global pointer is changed back before the manager dies, so it does not dangle. The
        // manager then goes before the form, which it holds by plain pointer.
        SetToolbarManager(previous_);
        manager.reset();
        host.reset();
        CommandTest::TearDown();
    }
    // Builds the drop-down of a command as its button opens it.
    pu::MenuItem* Open(int32_t id, pu::PopupMenu* menu = nullptr) {
        // The cast gives null both for an id without a control and for a control of another kind.
        // EXPECT_NE does not stop the test, hence the null check two lines down.
        auto* button = dynamic_cast<pu::ToolButton*>(manager->FindCommandControl(id));
        EXPECT_NE(button, nullptr) << id;
        // A button without a menu of its own uses the one menu shared through the manager, so a
        // later Open may refill the menu an earlier root came from.
        if (!menu) menu = button ? button->DropdownMenu : manager->DropDownMenu;
        // BuildDropDownMenu receives only the menu, so the button has to be attached before the
        // call.
        menu->PopupComponent = button;
        manager->BuildDropDownMenu(*menu);
        return menu->Items();
    }
    static std::vector<int32_t> Commands(const pu::MenuItem* root) {
        std::vector<int32_t> ids;
        // Separators become -1 and submenus are not entered; to check a submenu, pass its own item
        // as the root.
        for (int i = 0; i < root->Count(); ++i)
            ids.push_back(root->Items(i)->IsSeparator() ? -1 : root->Items(i)->Command);
        return ids;
    }

    std::unique_ptr<pu::Form> host;
    std::unique_ptr<TToolbarManager> manager;
    TToolbarManager* previous_ = nullptr;
};

TEST_F(ToolbarDropDownsTest, MenusFromTheirResources) {
    // Saved because the option outlives the test. The checks up to the restore are EXPECTs, so a
    // failure among them still reaches it.
    const int32_t savedFormat = Options.General.DefDocTemplates.DefDocFmt;
    Options.General.DefDocTemplates.DefDocFmt = 2;
    pu::MenuItem* root = Open(100);
    EXPECT_EQ(Commands(root), (std::vector<int32_t>{1000, 1001, 1002, 1004, 1006, -1, 105, -1, 643}));
    // The default item follows the option: with DefDocFmt at 2 it is 1002, not 1000.
    EXPECT_TRUE(root->FindByCommand(1002)->Default());
    EXPECT_FALSE(root->FindByCommand(1000)->Default());
    Options.General.DefDocTemplates.DefDocFmt = savedFormat;

    root = Open(4020);
    EXPECT_EQ(Commands(root), (std::vector<int32_t>{3980, 4000, 4020, -1, 4025, 4030}));
    EXPECT_TRUE(root->FindByCommand(4020)->Default());

    // Opening again builds the menu afresh, never adding to the last one.
    root = Open(3580);
    const int count = root->Count();
    root = Open(3580);
    EXPECT_EQ(root->Count(), count);
    // Taken from the latest build, since items fetched before the second Open belong to a menu
    // that has been rebuilt.
    pu::MenuItem* sectionBreak = root->Items(4);
    EXPECT_EQ(Commands(sectionBreak), (std::vector<int32_t>{3080, 3081, 3082, 3083}));
    ASSERT_NE(root->FindByCommand(3006), nullptr);
    // The escapes are the UTF-8 bytes of the trademark sign, so the test does not depend on the
    // source file's encoding.
    EXPECT_EQ(root->FindByCommand(3006)->Caption(), "Trademark (\xE2\x84\xA2)");
}

// A toolbar button's menu sounds as it drops; the same menu opened from
// elsewhere is silent.
TEST_F(ToolbarDropDownsTest, AButtonsMenuSoundsAsItDrops) {
    std::vector<int32_t> sounds;
    // The sink captures a local vector by reference, so it must be replaced before the test
    // returns.
    TPlayEventSink savedSink = SetPlayEventSink([&](int32_t id) { sounds.push_back(id); });
    Open(100);
    EXPECT_EQ(sounds, std::vector<int32_t>{400});
    sounds.clear();
    // With no PopupComponent the builder sees no button, which is what makes this second build
    // silent.
    manager->DropDownMenu->PopupComponent = nullptr;
    manager->BuildDropDownMenu(*manager->DropDownMenu);
    SetPlayEventSink(std::move(savedSink));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ToolbarDropDownsTest, DateFormatsOfTheCaretsLanguage) {
    SetDateTimeFormatter([](const std::string& picture, uint32_t, const TDateTimeParts&) { return "<" + picture + ">"; });
    pu::MenuItem* root = Open(3540);
    // Can be reset already here, as the captions were made during Open.
    SetDateTimeFormatter({});
    ASSERT_GT(root->Count(), 1);
    int defaults = 0;
    for (int i = 0; i < root->Count(); ++i) {
        const pu::MenuItem* item = root->Items(i);
        EXPECT_GE(item->Command, 4260);
        EXPECT_LE(item->Command, 4300);
        EXPECT_EQ(item->Caption().front(), '<');
        // The bool adds 0 or 1, so the sum is the number of default items.
        defaults += item->Default();
    }
    EXPECT_EQ(defaults, 1);
    // Drawn by the program, the second half in a column of its own.
    for (int i = 0; i < root->Count(); ++i) {
        EXPECT_TRUE(root->Items(i)->OwnerDrawn()) << i;
        // Just one item starts a new column: with 9 items it is index 4, leaving 4 in the first
        // column and 5 in the second.
        EXPECT_EQ(root->Items(i)->Break, i == root->Count() / 2) << i;
    }
    root->Items(0)->Click();
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.back().Id, root->Items(0)->Command);
}

TEST_F(ToolbarDropDownsTest, NothingToOfferShowsEmpty) {
    // No clipboard content and no history here.
    pu::MenuItem* root = Open(3360);
    // An empty list still gets one disabled line; the assert keeps Items(0) from being read when
    // there is none.
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Items(0)->Caption(), "(Empty)");
    EXPECT_FALSE(root->Items(0)->Enabled());
}

TEST_F(ToolbarDropDownsTest, UnderlineKinds) {
    pu::MenuItem* root = Open(12160);
    ASSERT_EQ(root->Count(), 18);
    // The kinds in menu order, which is not numeric: row 3 holds kind 3, but row 4 holds kind 6.
    // The Tag carries the kind.
    const int32_t kinds[] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(root->Items(i)->Tag, kinds[i]) << i;
    // The document's text has no underline.
    EXPECT_TRUE(root->Items(0)->Checked());
    // No kind is -1, so the final check fails if the spy is never reached.
    int32_t chosen = -1;
    TCommandSpy saved = SetCommandSpy([&](TCommandGroup, int32_t id, const void* param) {
        // The parameter is read as an int32_t only for this id, as other commands may pass
        // something else or nothing.
        if (id == cmParamUnderlineStyle) chosen = *static_cast<const int32_t*>(param);
        return true;
    });
    root->Items(3)->Click();
    SetCommandSpy(std::move(saved));
    EXPECT_EQ(chosen, 3);

    // Each kind is drawn as its sample line; the current one is sunken.
    auto paint = [](pu::MenuItem* item, int& width, int& height) {
        platform::Bitmap bmp(100, 24, 32);
        bmp.Fill(0xFFFFFF);
        {
            // The inner block ends the device context before the bitmap is returned and read.
            platform::DeviceContext dc(bmp);
            width = height = 0;
            item->OnMeasureItem(item, dc, width, height);
            // Pure black on the white fill lets the line be found by counting pixels equal to 0.
            dc.SetTextColor(0x000000);
            item->OnDrawItem(item, dc, platform::Rect{0, 0, 100, 24}, false);
        }
        return bmp;
    };
    int width = 0, height = 0;
    const platform::Bitmap single = paint(root->Items(2), width, height);  // kind 1, not current
    EXPECT_EQ(width, 100);
    EXPECT_GE(height, 20);
    int dark = 0;
    // All 2400 pixels are scanned, so the test does not depend on the line's height; a one-pixel
    // line over the full width would give 100.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 24; ++y) dark += single.Pixel(x, y) == 0x000000;
    EXPECT_GT(dark, 50) << "a line across the row";
    EXPECT_EQ(single.Pixel(0, 0), 0xFFFFFFu) << "no frame round a kind that is not current";
    const platform::Bitmap none = paint(root->Items(0), width, height);  // the current kind
    EXPECT_NE(none.Pixel(0, 0), 0xFFFFFFu) << "the current kind's sunken frame";
}

// Pictures of the open underline and date menus (scripts/screenshot-dialogs).
TEST_F(ToolbarDropDownsTest, Screenshots) {
    if (testing_support::ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    host->Show();
    pu::PumpEvents(50);
    for (const auto& [id, name] : {std::pair{12160, "underline-menu.png"}, std::pair{3540, "date-menu.png"}}) {
        auto* button = dynamic_cast<pu::ToolButton*>(manager->FindCommandControl(id));
        ASSERT_NE(button, nullptr) << id;
        pu::PopupMenu* menu = button->DropdownMenu ? button->DropdownMenu : manager->DropDownMenu;
        menu->PopupComponent = button;
        // The timer is started before Popup, as the picture has to be taken while the menu is
        // open. Its handler closes the menu again, and the timer lives only for this round of the
        // loop.
        pu::Timer t(host.get());
        t.SetInterval(100);
        t.OnTimer = [&, shot = std::string(name)](pu::Component*) {
            // Switched off first, or pumping events below could fire the timer again inside its
            // own handler.
            t.SetEnabled(false);
            pu::PumpEvents(100);
            EXPECT_TRUE(pu::SaveScreenImage(testing_support::ShotDir() + "/" + shot, 700, 700));
            menu->CloseMenu();
        };
        menu->Popup(40, 40);
    }
}

TEST_F(ToolbarDropDownsTest, HighlightArrowOpensThePalette) {
    host->Show();
    const int32_t savedHilite = Options.Internal.HiliteCol;
    pu::MenuItem* root = Open(704);
    // The highlight button has no menu items; building its menu shows the palette form instead.
    EXPECT_EQ(root->Count(), 0);
    ASSERT_NE(manager->ColorPaletteForm, nullptr);
    EXPECT_TRUE(manager->ColorPaletteForm->Visible());
    // One choice does three things: it hides the palette, stores the colour in the options and
    // runs command 704.
    manager->PaletteColorChosen(0x0000FF00);  // green
    EXPECT_FALSE(manager->ColorPaletteForm->Visible());
    EXPECT_EQ(Options.Internal.HiliteCol, 0x0000FF00);
    // Not highlighting yet: the highlight tool is switched on.
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.back().Id, 704);
    Options.Internal.HiliteCol = savedHilite;
}

} // namespace
