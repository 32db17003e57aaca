// The keyboard-layout pair of the conversion: the two sides never match.
#include "dialogs/proofing/KeyLayoutDlg.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "foundation/text/KeyboardLayouts.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Runs the modal dialog for a pair of keyboard layouts with a scripted user and checks the pair
// that ChooseKeyboardLayouts hands back. A test installs a layout list with Layouts, registers an
// action, then makes the blocking call; the action runs once the dialog is shown and ends it with
// OK or Cancel. The platform's layout list and the shown hook outlive a test, so SetUp saves the
// list and TearDown clears the hook and restores the list.
class KeyLayoutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedList_ = platform::KeyboardLayoutList();
        savedActive_ = platform::ActiveKeyboardLayout();
    }
    void TearDown() override {
        SetChooseKeyLayoutShownHook({});
        platform::SetKeyboardLayoutList(savedList_, savedActive_);
    }
    TLayoutManager& Layouts(std::vector<platform::KeyboardLayoutHandle> list) {
        // The first handle becomes the active layout, so the list must not be empty. Refresh has
        // to follow, so that the manager reads the new list.
        platform::SetKeyboardLayoutList(list, list[0]);
        manager_.Refresh();
        return manager_;
    }
    void Choose(std::function<void(TChooseKeyLayoutForm&)> act, bool ok) {
        // Captured by value, because the hook runs later, inside ChooseKeyboardLayouts, when this
        // call has already returned.
        SetChooseKeyLayoutShownHook([act, ok](TChooseKeyLayoutForm& f) {
            forms_testing::AfterShow(f, [&f, act, ok] {
                act(f);
                f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click();
            });
        });
    }
    std::vector<platform::KeyboardLayoutHandle> savedList_;
    platform::KeyboardLayoutHandle savedActive_ = 0;
    TLayoutManager manager_;
};

constexpr platform::KeyboardLayoutHandle kUs = 0x04090409u, kRu = 0x04190419u, kDe = 0x04070407u;

TEST_F(KeyLayoutDlgTest, ChoosingOneSideMovesTheOtherOffIt) {
    TLayoutManager& layouts = Layouts({kUs, kRu, kDe});
    ASSERT_EQ(layouts.Count(), 3);
    int32_t from = 1, to = 0;
    Choose([](TChooseKeyLayoutForm& f) {
        EXPECT_EQ(f.SrcLayoutLstBx->ItemIndex(), 1);
        EXPECT_EQ(f.DestLayoutLstBx->ItemIndex(), 0);
        f.DestLayoutLstBx->SetItemIndex(1);  // the source's own layout
        // The pair starts as source 1, destination 0. Destination 1 collides with the source,
        // which moves to 0, the first index other than 1.
        f.LayoutClick(false);
        EXPECT_EQ(f.Destination, 1);
        EXPECT_EQ(f.Source, 0) << "the first layout that differs";
        EXPECT_EQ(f.SrcLayoutLstBx->ItemIndex(), 0);
        f.SrcLayoutLstBx->SetItemIndex(2);
        // Source 2 differs from destination 1, so nothing else moves and OK returns 2 and 1.
        f.LayoutClick(true);
    }, true);
    ASSERT_TRUE(ChooseKeyboardLayouts(layouts, from, to));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 1);

    // Cancel leaves the pair as it was.
    Choose([](TChooseKeyLayoutForm& f) {
        f.SrcLayoutLstBx->SetItemIndex(1);
        f.LayoutClick(true);
    }, false);
    EXPECT_FALSE(ChooseKeyboardLayouts(layouts, from, to));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 1);
}

TEST_F(KeyLayoutDlgTest, WithTwoLayoutsEachSideTakesTheOther) {
    TLayoutManager& layouts = Layouts({kUs, kRu});
    int32_t from = 0, to = 1;
    Choose([](TChooseKeyLayoutForm& f) {
        f.SrcLayoutLstBx->SetItemIndex(1);
        // From 0 and 1, source 1 pushes the destination to 0; destination 1 then pushes the source
        // back to 0, so the pair ends as it began.
        f.LayoutClick(true);
        EXPECT_EQ(f.Destination, 0);
        f.DestLayoutLstBx->SetItemIndex(1);
        f.LayoutClick(false);
        EXPECT_EQ(f.Source, 0);
    }, true);
    ASSERT_TRUE(ChooseKeyboardLayouts(layouts, from, to));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
}

}  // namespace

namespace {

// A picture for a person to look at (scripts/screenshot dialogs).
class KeyLayoutDialogPictures : public KeyLayoutDlgTest {};

TEST_F(KeyLayoutDialogPictures, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TLayoutManager& layouts = Layouts({kUs, kRu, kDe});
    int32_t from = 1, to = 0;
    SetChooseKeyLayoutShownHook([dir](TChooseKeyLayoutForm& f) {
        forms_testing::AfterShow(f, [&f, dir] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/keyboard-layouts.png"));
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    ChooseKeyboardLayouts(layouts, from, to);
}

}  // namespace
