// The tips of the day and the about box.
#include "services/TipsAbout.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/RichViewer.h"
#include "platform/Application.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"

namespace {

class TipsAboutTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetTipFormShownHook({});
        SetAboutFormShownHook({});
        FreeTipManager();
        Options.Internal.AdviseAtStartUp = saved_;
    }
    bool saved_ = Options.Internal.AdviseAtStartUp;
};

TEST_F(TipsAboutTest, TipsStepForwardAndBackAndKeepTheStartUpChoice) {
    Options.Internal.AdviseAtStartUp = true;
    SetTipFormShownHook([](TTipForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_FALSE(f.PrevBtn->Enabled()) << "nothing before the first tip";
            const std::string first = f.RichViewer->GetText();
            EXPECT_FALSE(first.empty());
            f.NextBtn->Click();
            EXPECT_NE(f.RichViewer->GetText(), first) << "no tip twice in a round";
            EXPECT_TRUE(f.PrevBtn->Enabled());
            f.PrevBtn->Click();
            EXPECT_EQ(f.RichViewer->GetText(), first);
            EXPECT_FALSE(f.PrevBtn->Enabled());
            // More follows the tip's number; the one tip without one has no More.
            for (int i = 0; i < 20; ++i) {
                EXPECT_EQ(f.DetailsBtn->Enabled(), f.Shown.Topic != 0);
                f.NextBtn->Click();
            }
            f.StartUpChkBx->SetChecked(false);
            f.CloseBtn->Click();
        });
    });
    ShowTipsDialog();
    EXPECT_FALSE(Options.Internal.AdviseAtStartUp);
}

TEST_F(TipsAboutTest, TheAboutBoxNamesTheVersion) {
    const std::string text = AboutText();
    EXPECT_EQ(text.rfind("Velmoria Word Processor (version " + platform::BuildVersion() + ")\nCipher strength: 256-bit", 0),
              0u);
    bool shown = false;
    SetAboutFormShownHook([&shown](TAboutForm& f) {
        forms_testing::AfterShow(f, [&f, &shown] {
            shown = true;
            EXPECT_EQ(f.Lbl->GetText(), AboutText());
            f.OkBtn->Click();
        });
    });
    ShowAboutBox();
    EXPECT_TRUE(shown);
}

// Pictures for a person to look at (scripts/screenshot dialogs).
TEST_F(TipsAboutTest, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    SetTipFormShownHook([dir](TTipForm& f) {
        forms_testing::AfterShow(f, [&f, dir] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/tips.png"));
            f.CloseBtn->Click();
        }, 50);
    });
    ShowTipsDialog();
    SetAboutFormShownHook([dir](TAboutForm& f) {
        forms_testing::AfterShow(f, [&f, dir] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/about.png"));
            f.OkBtn->Click();
        }, 50);
    });
    ShowAboutBox();
}

}  // namespace
