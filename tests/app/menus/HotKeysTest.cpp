#include <gtest/gtest.h>

#include <cstring>

#include "app/core/CommandDialogs.h"
#include "app/CommandTestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "app/menus/HotKeys.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/ui/Messages.h"
#include "support/TestSupport.h"

using command_test::CommandTest;
using command_test::TReached;
using namespace platform::ui;

namespace {

class HotKeysTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        THotKeyManager& m = GetHotKeyManager();
        m.PendingKey = 0;
        saved_.Overrides = m.Overrides;
        for (int i = 0; i < HotKeyParamListCount; ++i) saved_.ParamHotKeys[i] = m.ParamHotKeys[i];
        saved_.SymbolHotKeys = m.SymbolHotKeys;
        saved_.FavSymbols = m.FavSymbols;
    }
    void TearDown() override {
        THotKeyManager& m = GetHotKeyManager();
        m.PendingKey = 0;
        m.Overrides = saved_.Overrides;
        for (int i = 0; i < HotKeyParamListCount; ++i) m.ParamHotKeys[i] = saved_.ParamHotKeys[i];
        m.SymbolHotKeys = saved_.SymbolHotKeys;
        m.FavSymbols = saved_.FavSymbols;
        CommandTest::TearDown();
    }

private:
    struct {
        std::vector<uint8_t> Overrides;
        std::vector<std::string> ParamHotKeys[HotKeyParamListCount];
        std::vector<std::string> SymbolHotKeys, FavSymbols;
    } saved_;
};

std::vector<uint8_t> Blob(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
    return out;
}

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
        {0x5305, 9060},    {0x594B04, 3280},  {0x4204, 12120},  {0x3D02, 4120},   {0xC02, 4220},
        {0x5300, -1},      {0x514B04, -1},    {0x5302, -1},     {0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(m.FindCommandForKey(c.key), c.command) << std::hex << c.key;
    EXPECT_EQ(m.GetKeysForCommand(180), (std::vector<THotKey>{0x5304, 0x7100}));
    EXPECT_EQ(m.GetKeysForCommand(3860), (std::vector<THotKey>{0x5904, 0x5A05, 0x803}));
    EXPECT_EQ(m.GetKeysForCommand(4120), (std::vector<THotKey>{0x3D02, 0xBB02}));
    EXPECT_TRUE(m.GetKeysForCommand(845).empty());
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
        {12, ssAlt, true, 4220},                // Alt+Clear stays Clear
        {'S', ssCtrl | ssShift, true, 9060},
        {'S', ssAlt, false, 0},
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

// The built-in table: 167 rows in command order, the chord prefixes first,
// no key twice.
TEST(HotKeys, TheBuiltInTableHoldsEveryDefaultKeyOnce) {
    const auto table = DefaultHotKeyTable();
    ASSERT_EQ(table.size(), 167u);
    std::vector<THotKey> keys;
    for (size_t i = 0; i < table.size(); ++i) {
        if (i) EXPECT_LE(table[i - 1].Command, table[i].Command) << i;
        EXPECT_EQ(table[i].Command == 0, i < 3) << i;
        keys.push_back(table[i].Key);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

// Overrides replace a command's keys; moving a key leaves a record for both
// commands, newest first, the terminator last.
TEST_F(HotKeysTest, OverridesReplaceTheDefaultKeys) {
    THotKeyManager& m = GetHotKeyManager();
    m.ClearOverrides();
    EXPECT_EQ(m.Overrides, Blob({0}));

    m.SetKeysForCommand(180, {});
    EXPECT_EQ(m.Overrides, Blob({180, 0, 0}));
    EXPECT_EQ(m.FindCommandForKey(0x5304), -1);
    EXPECT_EQ(m.FindCommandForKey(0x7100), -1);
    EXPECT_TRUE(m.GetKeysForCommand(180).empty());
    EXPECT_EQ(m.GetDefaultKeysForCommand(180), (std::vector<THotKey>{0x5304, 0x7100}));

    // F2 moves from Save to Save As, as the Hot Keys dialog does it.
    m.ClearOverrides();
    m.RemoveKey(180, 0x7100);
    m.AddKey(200, 0x7100);
    EXPECT_EQ(m.Overrides, Blob({200, 2, 0x7B00, 0x7100, 180, 1, 0x5304, 0}));
    EXPECT_EQ(m.FindCommandForKey(0x7100), 200);
    EXPECT_EQ(m.FindCommandForKey(0x5304), 180);
    EXPECT_EQ(m.GetKeysForCommand(200), (std::vector<THotKey>{0x7B00, 0x7100}));

    // Removing a key that is not there still records the command's keys.
    m.RemoveKey(3840, 0x1234);
    EXPECT_EQ(m.GetKeysForCommand(3840), (std::vector<THotKey>{0x5A04, 0x802}));
    m.DeleteOverride(200);
    m.DeleteOverride(3840);
    EXPECT_EQ(m.Overrides, Blob({180, 1, 0x5304, 0}));
    EXPECT_EQ(m.FindCommandForKey(0x7100), -1) << "F2 stays taken from Save";
}

// A damaged blob is read up to the first record that does not fit and never
// past its end; the records before it still count.
TEST_F(HotKeysTest, ADamagedOverrideBlobEndsWhereItStopsFitting) {
    THotKeyManager& m = GetHotKeyManager();
    const std::vector<uint8_t> good = Blob({200, 1, 0x7100});
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
    } cases[] = {
        {"count past the end", Blob({180, 1000, 0x5304})},
        {"huge count", Blob({180, 0xFFFFFFFFu, 0x5304, 0})},
        {"record cut in its header", {0xB4, 0, 0, 0, 1, 0}},
        {"keys cut short", Blob({180, 2, 0x5304})},
        {"no terminator", {}},
        {"three stray bytes", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.Overrides = good;
        m.Overrides.insert(m.Overrides.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(m.FindCommandForKey(0x7100), 200);
        EXPECT_EQ(m.FindCommandForKey(0x5304), 180) << "the damaged record does not count";
        EXPECT_EQ(m.GetKeysForCommand(180), (std::vector<THotKey>{0x5304, 0x7100}));
        m.AddKey(3000, 0x4B02);  // editing a damaged blob works on the part that reads
        EXPECT_EQ(m.FindCommandForKey(0x4B02), 3000);
    }
    for (size_t size : {size_t(0), size_t(3)}) {
        m.Overrides.assign(size, 0xFF);
        EXPECT_EQ(m.FindCommandForKey(0x5304), 180);
    }
}

// The blob and the lists go through the settings and come back the same; a
// missing setting gives the empty blob.
TEST_F(HotKeysTest, HotKeySettingsSurviveARestart) {
    testing_support::TempDir dir;
    const std::string file = (dir / "hk.ini").string();
    THotKeyManager& m = GetHotKeyManager();
    m.ClearOverrides();
    m.Overrides.resize(2);  // what an old run may have left
    {
        TIniFile empty(file, false);
        m.LoadSettings(empty);
    }
    EXPECT_EQ(m.Overrides, Blob({0}));

    m.AddKey(200, 0x7100);
    m.SetKeysForCommand(12120, {});
    m.ParamHotKeys[hplFontNames] = {"Liberation Serif\t20996", "Odd | name\t1"};
    m.ParamHotKeys[hplFontColors] = {"-16777216\t13572"};
    m.SymbolHotKeys = {"Symbol\t945\t16902"};
    m.FavSymbols = {"Alpha\t945", "Beta\t946"};
    const std::vector<uint8_t> blob = m.Overrides;
    {
        TIniFile store(file, true);
        m.SaveSettings(store);
        ASSERT_TRUE(store.UpdateFile());
    }
    m.ClearOverrides();
    for (auto& list : m.ParamHotKeys) list.clear();
    m.SymbolHotKeys.clear();
    m.FavSymbols.clear();
    {
        TIniFile store(file, false);
        m.LoadSettings(store);
    }
    EXPECT_EQ(m.Overrides, blob);
    EXPECT_EQ(m.FindCommandForKey(0x4204), -1);
    EXPECT_EQ(m.ParamHotKeys[hplFontNames], (std::vector<std::string>{"Liberation Serif\t20996", "Odd | name\t1"}));
    EXPECT_EQ(m.ParamHotKeys[hplFontColors], (std::vector<std::string>{"-16777216\t13572"}));
    EXPECT_TRUE(m.ParamHotKeys[hplFontSizes].empty());
    EXPECT_EQ(m.SymbolHotKeys, (std::vector<std::string>{"Symbol\t945\t16902"}));
    EXPECT_EQ(m.FavSymbols, (std::vector<std::string>{"Alpha\t945", "Beta\t946"}));
}

// Parameter and symbol lines: found by value and by key, the last line
// first; unreadable numbers never match.
TEST_F(HotKeysTest, ParameterAndSymbolKeysAreFoundBothWays) {
    THotKeyManager& m = GetHotKeyManager();
    m.ParamHotKeys[hplFontNames] = {"Arial\t100", "Liberation Sans\t200"};
    m.ParamHotKeys[hplFontSizes] = {"24\t300", "x\t400", "24\t500"};
    int line = 0, list = 0;
    EXPECT_EQ(m.FindParamHotKey(hplFontNames, {"Liberation Sans", 0}, line), 200u);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(m.FindParamHotKey(hplFontNames, {"arial", 0}, line), 0u) << "names compare exactly";
    EXPECT_EQ(line, -1);
    EXPECT_EQ(m.FindParamHotKey(hplFontSizes, {"", 24}, line), 500u);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(m.FindParamHotKey(hplFontSizes, {"", int32_t(0x80000000u)}, line), 0u);
    TVarCommand_Param p;
    EXPECT_EQ(m.FindParamForKey(300, list, p), 0);
    EXPECT_EQ(list, hplFontSizes);
    EXPECT_EQ(p.Value, 24);
    EXPECT_EQ(m.FindParamForKey(200, list, p), 1);
    EXPECT_EQ(p.Text, "Liberation Sans");
    EXPECT_EQ(m.FindParamForKey(999, list, p), -1);
    m.AddParamHotKey(hplHighlightColors, {"", int32_t(0xFF000000u)}, 0x4D06);
    EXPECT_EQ(m.ParamHotKeys[hplHighlightColors].back(), "-16777216\t19718");

    m.SymbolHotKeys = {"Symbol\t945\t600", "bad line", "Symbol\t946\t700"};
    int32_t code = 0;
    std::string font;
    EXPECT_EQ(m.FindSymbolHotKey(945, "Symbol", line), 600u);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(m.FindSymbolForKey(700, code, font), 2);
    EXPECT_EQ(code, 946);
    EXPECT_EQ(font, "Symbol");
    EXPECT_EQ(m.FindSymbolForKey(800, code, font), -1);
}

// An unassigned key with a document open clears the symbol lines that do not
// read as symbols; keys of parameter values run their commands.
TEST_F(HotKeysTest, UnassignedKeysReachSymbolsAndParameterValues) {
    THotKeyManager& m = GetHotKeyManager();
    GetDocDispatcher().ActiveDoc = &doc;
    m.SymbolHotKeys = {"Symbol\t31\t600", "\t945\t601", "Symbol\t945\tx", "Symbol\t945\t1", "only\ttwo"};
    m.ParamHotKeys[hplFontNames] = {"Liberation Serif\t" + std::to_string(0x5106)};  // Ctrl+Alt+Q
    reached.clear();
    EXPECT_FALSE(m.ExecuteHotKey(0x5A06));  // Ctrl+Alt+Z: nothing has it
    EXPECT_EQ(m.SymbolHotKeys, (std::vector<std::string>{"Symbol\t945\t1"}));
    EXPECT_TRUE(reached.empty());
    std::string font;
    TCommandSpy saved = SetCommandSpy([&](TCommandGroup, int32_t id, const void* param) {
        if (id == 212100 && param) font = static_cast<const TVarCommand_Param*>(param)->Text;
        return true;
    });
    EXPECT_TRUE(m.ProcessKey('Q', ssCtrl | ssAlt));
    SetCommandSpy(std::move(saved));
    EXPECT_EQ(font, "Liberation Serif");
    GetDocDispatcher().ActiveDoc = nullptr;
}

// Unused keys in their fixed order; a key given to a parameter value is no
// longer free; chords only when asked for.
TEST_F(HotKeysTest, FreeKeysAreListedInTheirOrder) {
    THotKeyManager& m = GetHotKeyManager();
    m.ClearOverrides();
    std::vector<THotKey> free;
    m.ListFreeHotKeys(free, false);
    ASSERT_GE(free.size(), 5u);
    EXPECT_EQ(std::vector<THotKey>(free.begin(), free.begin() + 5),
              (std::vector<THotKey>{0x7300, 0x7900, 0x7A00, 0x3304, 0x3404}));  // F4 F10 F11 Ctrl+3 Ctrl+4
    auto has = [&](THotKey k) { return std::find(free.begin(), free.end(), k) != free.end(); };
    EXPECT_FALSE(has(0x5304));
    EXPECT_FALSE(has(0x4100)) << "a plain letter types";
    EXPECT_FALSE(has(0x4106)) << "Ctrl+Alt letters are AltGr's";
    EXPECT_TRUE(std::none_of(free.begin(), free.end(), [](THotKey k) { return (k >> 16) != 0; }));

    m.AddParamHotKey(hplFontSizes, {"", 24}, 0x7300);
    free.clear();
    m.ListFreeHotKeys(free, true);
    EXPECT_FALSE(has(0x7300));
    EXPECT_TRUE(has(0x514B04)) << "Ctrl+K, Q";
    EXPECT_FALSE(has(0x594B04)) << "Ctrl+K, Y deletes the line";
    EXPECT_TRUE(has(0x314B04)) << "digits as second strokes";
}

// Esc leaves full screen whether or not it has a command; keys of the
// application-wide commands are registered and taken out again.
TEST_F(HotKeysTest, EscLeavesFullScreenAndGlobalKeysAreRegistered) {
    THotKeyManager& m = GetHotKeyManager();
    TCommandDialogs dialogs = CommandDialogs();
    dialogs.FullScreenOn = [] { return true; };
    TCommandDialogs saved = SetCommandDialogs(dialogs);
    reached.clear();
    EXPECT_TRUE(m.CNKeyDown(VK_ESCAPE, 0));
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].Id, 7000);
    SetCommandDialogs(std::move(saved));

    m.RegisterGlobalHotKeys(GlobalHotKeyCommands);
    EXPECT_TRUE(m.RegisteredHotKeys().empty()) << "845 has no key by default";
    m.AddKey(845, 0x4D05);
    m.RegisterGlobalHotKeys(GlobalHotKeyCommands);
    EXPECT_EQ(m.RegisteredHotKeys(), std::vector<int32_t>{845});
    m.UnregisterGlobalHotKeys();
    EXPECT_TRUE(m.RegisteredHotKeys().empty());
    m.RegisterEscapeHotKey();
    m.RegisterEscapeHotKey();
    EXPECT_TRUE(m.EscapeRegistered());
    m.UnregisterEscapeHotKey();
    EXPECT_FALSE(m.EscapeRegistered());
}

// The user's keys are written with the options at exit and read at the
// next start.
TEST_F(HotKeysTest, TheOptionsSaveWritesTheUserKeys) {
    testing_support::TempDir dir;
    const std::string file = (dir / "options.ini").string();
    THotKeyManager& m = GetHotKeyManager();
    InstallHotKeySettings();
    InstallHotKeySettings();  // once is enough
    m.ClearOverrides();
    m.AddKey(200, 0x7100);
    const std::vector<uint8_t> blob = m.Overrides;
    {
        TIniFile store(file, true);
        OptionsHolder().WriteOptions(Options, store);
        ASSERT_TRUE(store.UpdateFile());
    }
    m.ClearOverrides();
    TIniFile store(file, false);
    store.RootPath = kSettingsRootPath;  // as the start hands the store out
    m.LoadSettings(store);
    EXPECT_EQ(m.Overrides, blob);
    EXPECT_EQ(m.FindCommandForKey(0x7100), 200);
}
