#include <gtest/gtest.h>

#include "foundation/storage/RegistryEx.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/system/Registry.h"
#include "support/TestSupport.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/text/CodePages.h"

namespace {

constexpr uint32_t kUs = 0x04090409, kDe = 0x04070407, kFr = 0x040C040C, kRu = 0x04190419, kGr = 0x04080408;

// Restores the platform's layout list after a test changed it.
class LayoutListGuard {
public:
    LayoutListGuard() : list_(platform::KeyboardLayoutList()), active_(platform::ActiveKeyboardLayout()) {}
    ~LayoutListGuard() { platform::SetKeyboardLayoutList(list_, active_); }
private:
    std::vector<uint32_t> list_;
    uint32_t active_;
};

std::string Bytes(const std::u16string& text, uint32_t codePage) { return platform::Utf16ToBytes(text, codePage); }

TEST(KeyboardLayouts, ConvertsSampleTextBothWays) {
    LayoutListGuard guard;
    platform::SetKeyboardLayoutList({kUs, kRu, kDe, kFr, kGr}, kUs);
    TLayoutManager m;
    m.Refresh();
    ASSERT_EQ(m.Count(), 5);
    const int us = m.IndexOfLanguage(0x409), ru = m.IndexOfLanguage(0x419), de = m.IndexOfLanguage(0x407),
              fr = m.IndexOfLanguage(0x40C), gr = m.IndexOfLanguage(0x408);
    EXPECT_EQ(m.ActiveIndex(), us);

    const struct { int from, to; std::string in, out; } cases[] = {
        // Text typed on the wrong layout, and back.
        {us, ru, "Ghbdtn? vbh!", Bytes(u"Привет, мир!", 1251)},
        {ru, us, Bytes(u"Привет, мир!", 1251), "Ghbdtn? vbh!"},
        {ru, us, Bytes(u"й", 1251), "q"},
        {us, ru, "[]';.,`~", Bytes(u"хъэжюбёЁ", 1251)},
        {de, us, Bytes(u"Größe: 5€", 1252), "Gr`[e> 5e"},  // keys match by virtual key, not place
        {us, de, "Hallo Welt y/z", "Hallo Welt y#z"},
        {us, fr, "azerty 1", Bytes(u"azerty &", 1252)},
        {fr, us, Bytes(u"été", 1252), "2t2"},
        {us, gr, "Kalhm'ra", Bytes(u"Καλημ'ρα", 1253)},
        {gr, us, Bytes(u"Καλημέρα", 1253), Bytes(u"Kalhmέra", 1253)},
    };
    for (const auto& c : cases) EXPECT_EQ(m.ConvertText(c.in, c.from, c.to), c.out) << c.in;

    // A byte no key gives stays; a key that gives a control character gives a space.
    EXPECT_EQ(m.ConvertChar(0xA9, us, ru), 0xA9);   // © has no key on the US layout
    EXPECT_EQ(m.ConvertChar('\r', us, ru), ' ');
    EXPECT_EQ(m.ConvertChar('a', us, 17), 'a');      // unknown layout index
}

TEST(KeyboardLayouts, PlatformTablesAndSetting) {
    LayoutListGuard guard;
    EXPECT_EQ(platform::KeyScanForByte('Q', kUs), platform::ksShift | 'Q');
    EXPECT_EQ(platform::KeyScanForByte('@', kDe), platform::ksCtrl | platform::ksAlt | 'Q');
    EXPECT_EQ(platform::KeyScanForByte('a', 0x12345678), platform::kNoKey);
    uint8_t b = 0;
    EXPECT_TRUE(platform::KeyToByte('Z', 0, kDe, b));
    EXPECT_EQ(b, 'z');
    EXPECT_FALSE(platform::KeyToByte(0xDE, platform::ksShift, kFr, b));  // ² has no shifted character

    platform::SetKeyboardLayoutList({0x99999999, kRu, kRu, kGr}, kGr);
    EXPECT_EQ(platform::KeyboardLayoutList(), (std::vector<uint32_t>{kRu, kGr}));
    EXPECT_EQ(platform::ActiveKeyboardLayout(), kGr);
    platform::SetKeyboardLayoutList({}, kGr);
    EXPECT_EQ(platform::KeyboardLayoutList(), (std::vector<uint32_t>{kUs}));
    EXPECT_EQ(platform::KeyboardLayoutFromShortName("RU"), kRu);
    EXPECT_EQ(platform::KeyboardLayoutShortName(kGr), "gr");
}

TEST(KeyboardLayouts, LayoutListComesFromTheSetting) {
    LayoutListGuard guard;
    testing_support::TempDir dir;
    platform::RegistryStore store((dir / "registry").string());
    TRegistryEx reg(store);
    TLayoutManager::SaveLayoutSetting(reg, "ru, xx gr", "gr");
    TLayoutManager m;
    m.LoadLayoutSetting(reg);
    ASSERT_EQ(m.Count(), 2);  // the unknown name is skipped
    EXPECT_EQ(m.Layouts()[0]->Handle, kRu);
    EXPECT_EQ(m.Layouts()[0]->Charset, 204);  // Cyrillic
    EXPECT_EQ(m.ActiveIndex(), 1);
    EXPECT_EQ(m.IndexOfLanguage(0x409), 1);   // none: the active one
    EXPECT_EQ(TLayoutManager::ActiveLayout(), kGr);
}

} // namespace
