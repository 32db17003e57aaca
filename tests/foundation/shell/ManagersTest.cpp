#include <gtest/gtest.h>

#include "foundation/Managers.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/InterfaceResources.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/text/Languages.h"

namespace {

TEST(Managers, CreatedTogetherAndFreedTogether) {
    ASSERT_FALSE(ManagersCreated());
    CreateManagers();
    ASSERT_TRUE(ManagersCreated());
    ASSERT_NE(FontManager, nullptr);
    ASSERT_NE(StyleManager, nullptr);
    EXPECT_NE(TabManager, nullptr);
    EXPECT_NE(LayoutManager, nullptr);
    EXPECT_NE(KerningManager, nullptr);
    EXPECT_NE(GetColorManager(), nullptr);
    EXPECT_NE(CaretBitmap, nullptr);
    EXPECT_NE(ServiceBitmap, nullptr);
    ASSERT_NE(FontSubstitutes, nullptr);
    EXPECT_EQ(FontSubstitutes->Names.size(), 71u);
    EXPECT_EQ(FontSubstitutes->Find("tms rmn"), "Times Roman");
    // "Normal" of the default style list names the font manager's Arial.
    EXPECT_EQ(StyleManager->DefaultList()[0].CharFormat[caFont], std::max(FontManager->Arial, 0));
    LayoutManager->Refresh();
    EXPECT_GE(LayoutManager->Count(), 1);
    EXPECT_FALSE(LangManager().History().empty());

    CreateManagers();  // a second call makes nothing twice
    FreeManagers();
    EXPECT_FALSE(ManagersCreated());
    EXPECT_EQ(FontManager, nullptr);
    EXPECT_EQ(StyleManager, nullptr);
    EXPECT_EQ(TabManager, nullptr);
    EXPECT_EQ(LayoutManager, nullptr);
    EXPECT_EQ(KerningManager, nullptr);
    EXPECT_EQ(GetColorManager(), nullptr);
    EXPECT_EQ(CaretBitmap, nullptr);
    EXPECT_EQ(ServiceBitmap, nullptr);
    EXPECT_EQ(FontSubstitutes, nullptr);
    FreeManagers();  // and freeing twice is harmless
}

TEST(UtilsStartup, RecordsTheRunningProgram) {
    const TProgramLocation saved = ProgramLocation();
    const bool savedFlag = StartingUp;
    InitUtils("ignored-when-the-executable-is-known");
    SetLangManagerSettingsSource(nullptr);  // tests keep away from the user's settings
    EXPECT_TRUE(StartingUp);
    EXPECT_EQ(ProgramPath().substr(ProgramPath().rfind('/') + 1), "test_foundation");
    EXPECT_EQ(ProgramFolder().back(), '/');
    EXPECT_EQ(ProgramPath().rfind(ProgramFolder(), 0), 0u);
    EXPECT_FALSE(ProgramLocation().Drive.empty());
    SetProgramLocation(saved);
    StartingUp = savedFlag;

    EXPECT_EQ(StreamableControlClasses().size(), 48u);
    EXPECT_TRUE(IsStreamableControlClass("TScrollBar95"));
    EXPECT_FALSE(IsStreamableControlClass("TWebBrowser"));
}

} // namespace
