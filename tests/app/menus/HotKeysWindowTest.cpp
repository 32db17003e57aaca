// Hot keys typed as the user types them, into a document window of the
// running program: every built-in key reaches its command, AltGr runs
// nothing, Alt codes type their character, application-wide keys work
// wherever the focus is.
#include "app/MainTestSupport.h"
#include "app/core/Command.h"
#include "app/menus/HotKeys.h"
#include "docwindow/DocForm.h"
#include "document/model/Par.h"
#include "document/model/WordFrequencies.h"
#include "platform/keyboard/AppHotKeys.h"
#include "platform/keyboard/KeyState.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

class HotKeysWindowTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        savedLayouts_ = platform::KeyboardLayoutList();
        savedActive_ = platform::ActiveKeyboardLayout();
        platform::SetKeyboardLayoutList({0x04090409}, 0x04090409);
        platform::ResetKeyStates();
        GetHotKeyManager().PendingKey = 0;
    }
    void TearDown() override {
        SetCommandObserver(std::move(savedObserver_));
        SetCommandSpy(std::move(savedSpy_));
        GetHotKeyManager().ClearOverrides();
        platform::ResetKeyStates();
        platform::SetKeyboardLayoutList(savedLayouts_, savedActive_);
        ProgramTest::TearDown();
    }
    static void Settle() {
        pu::PumpEvents(20);
        pu::RunIdleHandler();
    }
    // A started program with one document, its window holding the keyboard.
    TDoc& StartWithDocument() {
        const std::string a = WriteDoc("a.rtf");
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", a}));
        Settle();
        TDoc& doc = *GetActiveDoc();
        DocFormOf(doc)->SetFocus();
        Settle();
        return doc;
    }
    // Commands are seen, not run.
    void Watch() {
        savedObserver_ = SetCommandObserver([this](int32_t id) { asked.push_back(id); });
        savedSpy_ = SetCommandSpy([](TCommandGroup, int32_t, const void*) { return true; });
    }
    // One stroke of a packed key as key events.
    static void Stroke(uint8_t modifiers, uint8_t vk) {
        pu::ShiftState shift = 0;
        if (modifiers & hkShift) shift |= pu::ssShift;
        if (modifiers & hkAlt) shift |= pu::ssAlt;
        if (modifiers & hkCtrl) shift |= pu::ssCtrl;
        // The equals sign is the key that types it.
        if (vk == '=') vk = pu::VK_OEM_PLUS;
        ASSERT_TRUE(pu::SimulateKey(vk, shift)) << std::hex << int(vk);
    }
    static void Press(THotKey key) {
        Stroke(uint8_t(key), uint8_t(key >> 8));
        if (const uint8_t second = uint8_t(key >> 16)) Stroke(0, second);
    }

    std::vector<int32_t> asked;

private:
    TCommandObserver savedObserver_;
    TCommandSpy savedSpy_;
    std::vector<platform::KeyboardLayoutHandle> savedLayouts_;
    platform::KeyboardLayoutHandle savedActive_ = 0;
};

std::string Text(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
}

} // namespace

// Each default key, typed into the document window, asks for its command;
// a chord prefix asks for nothing and waits for its second stroke.
TEST_F(HotKeysWindowTest, EveryDefaultKeyReachesItsCommand) {
    TDoc& doc = StartWithDocument();
    Watch();
    for (const THotKeyRow& row : DefaultHotKeyTable()) {
        SCOPED_TRACE(testing::Message() << THotKeyManager::HotKeyToText(row.Key) << " 0x" << std::hex << row.Key);
        asked.clear();
        Press(row.Key);
        if (row.Command == 0) {
            EXPECT_TRUE(asked.empty() || asked == std::vector<int32_t>{0});
            EXPECT_EQ(GetHotKeyManager().PendingKey, row.Key);
            Stroke(0, 'Q');  // an unassigned second stroke is taken all the same
            EXPECT_EQ(GetHotKeyManager().PendingKey, 0u);
        } else {
            std::erase(asked, 0);  // the chord prefix's own "nothing"
            EXPECT_EQ(asked, std::vector<int32_t>{row.Command});
        }
        ASSERT_EQ(GetActiveDoc(), &doc);
    }
    EXPECT_EQ(Text(doc, 0), "Paragraph 1") << "no key typed into the text";
}

// AltGr types characters: with it held, Ctrl+Alt keys run nothing.
TEST_F(HotKeysWindowTest, AltGrCharactersAreNotCommands) {
    StartWithDocument();
    Watch();
    pu::SimulateAltGr(true);
    Press(0x4606);  // Ctrl+Alt+F, a footnote without AltGr
    Press(0x2D06);
    EXPECT_TRUE(asked.empty());
    pu::SimulateAltGr(false);
    Press(0x4606);
    EXPECT_EQ(asked, std::vector<int32_t>{5051});
}

// Alt held, keypad digits (or X and hexadecimal digits), Alt released: the
// character of that code is typed.
TEST_F(HotKeysWindowTest, AltCodesTypeTheirCharacter) {
    TDoc& doc = StartWithDocument();
    struct Case {
        std::vector<uint16_t> keys;
        std::string typed;
    } cases[] = {
        {{pu::VK_NUMPAD0, pu::VK_NUMPAD0 + 2, pu::VK_NUMPAD0 + 3, pu::VK_NUMPAD0 + 3}, "\xE9"},
        {{'X', pu::VK_NUMPAD0 + 4, pu::VK_NUMPAD0 + 1}, "A"},
        {{'X', pu::VK_NUMPAD0 + 4, 'B'}, "K"},
    };
    std::string typed;
    for (const Case& c : cases) {
        for (uint16_t vk : c.keys) ASSERT_TRUE(pu::SimulateKey(vk, pu::ssAlt));
        EXPECT_TRUE(GetHotKeyManager().CollectingAltCode);
        ASSERT_TRUE(pu::SimulateKeyUp(pu::VK_MENU, pu::ssAlt));
        Settle();
        EXPECT_FALSE(GetHotKeyManager().CollectingAltCode);
        typed += c.typed;
        EXPECT_EQ(Text(doc, 0), typed + "Paragraph 1");
    }
}

// A key reaches its command through the character Alt types with it when
// the key itself has none (Alt+= when only the character is assigned).
TEST_F(HotKeysWindowTest, AltKeysAreAlsoLookedUpByTheirCharacter) {
    StartWithDocument();
    Watch();
    GetHotKeyManager().SetKeysForCommand(4120, {0x3D02});
    ASSERT_TRUE(pu::SimulateKey(pu::VK_OEM_PLUS, pu::ssAlt));
    EXPECT_EQ(asked, std::vector<int32_t>{4120});
}

// The key of command 845 works from any window of the program while it is
// registered; the Esc key of a captured mouse reaches its handler.
TEST_F(HotKeysWindowTest, ApplicationWideKeysWorkWhereverTheFocusIs) {
    StartWithDocument();
    Watch();
    THotKeyManager& m = GetHotKeyManager();
    m.AddKey(845, 0x4D05);  // Ctrl+Shift+M
    m.RegisterGlobalHotKeys(GlobalHotKeyCommands);
    GetMainForm()->SetFocus();
    Settle();
    ASSERT_TRUE(pu::SimulateKey('M', pu::ssCtrl | pu::ssShift));
    EXPECT_EQ(asked, std::vector<int32_t>{845});
    int escapes = 0;
    HotKeyHooks().EscapePressed = [&] { ++escapes; };
    m.RegisterEscapeHotKey();
    ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
    m.UnregisterEscapeHotKey();
    ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
    EXPECT_EQ(escapes, 1);
    // The taken Esc is given back at once: the next one is the window's own.
    m.RegisterEscapeHotKey();
    ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
    EXPECT_FALSE(platform::AppHotKeyRegistered(EscapeHotKeyId));
    EXPECT_EQ(escapes, 2);
    // While a long scan runs, Esc interrupts it and nothing else.
    ASSERT_TRUE(pu::ApplicationActive());
    TCommandManager& commands = GetCommandManager();
    commands.Flags |= cfLongScan;
    m.RegisterEscapeHotKey();
    ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
    EXPECT_TRUE(commands.Flags & cfLongScanInterrupted);
    EXPECT_FALSE(platform::AppHotKeyRegistered(EscapeHotKeyId));
    EXPECT_EQ(escapes, 2);
    commands.Flags &= ~uint32_t(cfLongScan | cfLongScanInterrupted);
    HotKeyHooks().EscapePressed = {};
    m.UnregisterGlobalHotKeys();
    EXPECT_FALSE(platform::AppHotKeyRegistered(845));
}

namespace {

void (*gCountStart)(int32_t, const std::string&) = nullptr;
bool gMainEnabledDuringCount = true;

} // namespace

// Esc pressed while the word frequencies are counted cancels the count and
// leaves nothing counted; the key is the program's and the windows are
// disabled only while a count runs, and a count without Esc finishes.
TEST_F(HotKeysWindowTest, EscDuringTheWordCountCancelsIt) {
    TDoc& doc = StartWithDocument();
    THotKeyManager& m = GetHotKeyManager();
    m.RegisterGlobalHotKeys(GlobalHotKeyCommands);
    const TWordFrequencyHooks program = SetWordFrequencyHooks({});
    TWordFrequencyHooks pressing = program;
    gCountStart = program.ProgressStart;
    pressing.ProgressStart = [](int32_t maximum, const std::string& text) {
        if (gCountStart) gCountStart(maximum, text);
        gMainEnabledDuringCount = GetMainForm()->Enabled();
        pu::SimulateKey(pu::VK_ESCAPE);
    };
    SetWordFrequencyHooks(pressing);
    CountWordFrequencies(doc);
    EXPECT_EQ(WordFrequencyStateOf(doc).Frequencies, nullptr);
    EXPECT_FALSE(gMainEnabledDuringCount);  // nothing but Esc is heard meanwhile
    EXPECT_TRUE(GetMainForm()->Enabled());
    EXPECT_FALSE(m.EscapeRegistered());
    EXPECT_EQ(GetCommandManager().Flags & (cfLongScan | cfLongScanInterrupted), 0u);
    SetWordFrequencyHooks(program);
    CountWordFrequencies(doc);
    EXPECT_NE(WordFrequencyStateOf(doc).Frequencies, nullptr);
    m.UnregisterGlobalHotKeys();
}
