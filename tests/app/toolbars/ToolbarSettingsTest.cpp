// The toolbar lists and options: defaults, the stored list text, and a
// save and load through a real store, including damaged lists.
#include <gtest/gtest.h>

#include "app/core/CommandIds.h"
#include "app/toolbars/ToolbarSettings.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "support/TestSupport.h"

namespace {

// Checks the toolbar settings at three levels: the built-in rows, the text form of one command
// list, and whole settings written to an ini file and read back. The first two work on values in
// memory. The last two tests go through TIniFile in a temporary folder, where saving reaches the
// toolbars through OptionsHolder and loading points the reader at the toolbars key. Comparing
// whole settings objects means that a field lost on the way fails the test.
TEST(ToolbarSettings, DefaultsAreTheBuiltInRows) {
    TToolbarSettings s;
    s.SetDefaults();
    const size_t sizes[kToolbarCount] = {32, 21, 32, 19, 17};
    const size_t altSizes[kToolbarCount] = {37, 35, 27, 19, 17};
    for (int i = 0; i < kToolbarCount; ++i) {
        EXPECT_EQ(s.Toolbars[i].Commands.size(), sizes[i]) << i;
        EXPECT_EQ(s.Toolbars[i].AlternativeCommands.size(), altSizes[i]) << i;
        EXPECT_TRUE(s.Toolbars[i].Visible);
    }
    EXPECT_EQ(s.Toolbars[0].Commands.back(), cmViewSwitchToolbars);
    EXPECT_EQ(s.Toolbars[1].Commands.back(), ToolbarSeparatorId);
    EXPECT_EQ(s.Toolbars[3].AlternativeCommands, s.Toolbars[3].Commands);
    EXPECT_FALSE(s.LargeButtons);
    EXPECT_TRUE(s.DropDownMenus && s.ComboBoxHints && s.ShowHotKeys && s.DblCtrl);

    // The callback captures the flag by reference and ActiveCommands asks it on each call.
    // Flipping the flag therefore switches the first command from 100 to 220 with no second
    // SetDefaults.
    bool alternative = false;
    TToolbarSettings shown([&] { return alternative; });
    shown.SetDefaults();
    EXPECT_EQ(shown.Toolbars[0].ActiveCommands().front(), 100);
    alternative = true;
    EXPECT_EQ(shown.Toolbars[0].ActiveCommands().front(), 220);
}

TEST(ToolbarSettings, ListText) {
    struct Case {
        const char* text;
        TCommandList ids;
    } cases[] = {
        {"", {}},
        {"00000064", {100}},
        {"0000006400000078", {100, 120}},
        {"7FFFFFFF", {ToolbarSeparatorId}},
        {"0000006a", {106}},
        {"0000006A", {106}},
        {"00000064000000781", {100, 120}},          // the incomplete tail is ignored
        {"00000064zz0000780000007800", {100, 120}},  // a damaged group is skipped, not the rest
        {"0000", {}},
    };
    // Each command takes eight hex digits, so 00000064 is 100. In the damaged case the groups are
    // 00000064, zz000078, 00000078 and a tail of 00, which leaves 100 and 120.
    for (const Case& c : cases) EXPECT_EQ(DecodeCommandList(c.text), c.ids) << c.text;
    EXPECT_EQ(EncodeCommandList({100, 120, ToolbarSeparatorId, 212200}), "00000064000000787FFFFFFF00033CE8");
    EXPECT_EQ(EncodeCommandList({}), "");
}

// The options holder's save writes the toolbars through its hook; a later
// start reads them back from the same file.
TEST(ToolbarSettings, SurvivesARestart) {
    testing_support::TempDir dir;
    const std::string file = (dir / "Velmoria.ini").string();
    TToolbarSettings saved;
    saved.SetDefaults();
    saved.LargeButtons = true;
    saved.DblCtrl = false;
    saved.Toolbars[1].Visible = false;
    saved.Toolbars[0].Commands = {120, ToolbarSeparatorId, ToolbarSeparatorId, 212100};
    saved.Toolbars[2].AlternativeCommands.clear();
    saved.Toolbars[3].Commands = {100};  // never stored: comes back built in
    // The save reads the toolbars through this pointer, so it must be set before WriteOptions and
    // cleared before the local object goes away.
    SetSavedToolbarSettings(&saved);
    {
        TIniFile out(file, true);
        OptionsHolder().WriteOptions(Options, out);
        ASSERT_TRUE(out.UpdateFile());
    }
    SetSavedToolbarSettings(nullptr);

    TIniFile in(file, false);
    in.RootPath = std::string(kSettingsRootPath) + kToolbarsKey;
    TToolbarSettings loaded;
    ASSERT_TRUE(LoadToolbarSettings(loaded, in));
    // Expect the built-in row here, because the edit to this list is not stored; every other field
    // must match as saved.
    saved.Toolbars[3].Commands = DefaultToolbarCommands(3);
    EXPECT_TRUE(loaded == saved);
    // A list saved empty has to stay empty and not fall back to its 27 built-in alternatives.
    EXPECT_TRUE(loaded.Toolbars[2].AlternativeCommands.empty());
}

TEST(ToolbarSettings, AStoreWithoutToolbarsGivesTheDefaults) {
    testing_support::TempDir dir;
    const std::string file = (dir / "empty.ini").string();
    { TIniFile out(file, true); ASSERT_TRUE(out.UpdateFile()); }
    TIniFile in(file, false);
    in.RootPath = std::string(kSettingsRootPath) + kToolbarsKey;
    TToolbarSettings loaded;
    EXPECT_FALSE(LoadToolbarSettings(loaded, in));
    TToolbarSettings defaults;
    defaults.SetDefaults();
    // The load only reports false; the test itself fills in the defaults afterwards.
    loaded.SetDefaults();
    EXPECT_TRUE(loaded == defaults);
}

} // namespace
