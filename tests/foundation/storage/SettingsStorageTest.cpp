#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/storage/IniFile.h"
#include "foundation/storage/RegistryEx.h"
#include "platform/system/Registry.h"
#include "support/TestSupport.h"

namespace {

// Writes through one store of a kind, then reads through a fresh one over
// the same file, as the program does across two runs.
class StoreKind {
public:
    virtual ~StoreKind() = default;
    virtual std::string Name() const = 0;
    virtual void Write(const std::function<void(TSettingsStorage&)>& writer) = 0;
    virtual std::unique_ptr<TSettingsStorage> Reader() = 0;
};

class RegistryKind : public StoreKind {
public:
    std::string Name() const override { return "registry"; }
    void Write(const std::function<void(TSettingsStorage&)>& writer) override {
        platform::RegistryStore store(File());
        {
            TRegistryEx reg(store);
            reg.RootPath = "\\Software\\Vel\\";
            writer(reg);
            ASSERT_TRUE(reg.Flush());
        }
    }
    std::unique_ptr<TSettingsStorage> Reader() override {
        readStore_ = std::make_unique<platform::RegistryStore>(File());
        auto reg = std::make_unique<TRegistryEx>(*readStore_);
        reg->RootPath = "\\Software\\Vel\\";
        return reg;
    }
    platform::RegistryStore& ReadStore() { return *readStore_; }

private:
    std::string File() const { return (dir_ / "registry").string(); }
    testing_support::TempDir dir_;
    std::unique_ptr<platform::RegistryStore> readStore_;
};

class IniKind : public StoreKind {
public:
    std::string Name() const override { return "ini"; }
    void Write(const std::function<void(TSettingsStorage&)>& writer) override {
        TIniFile ini(File(), true);
        ini.RootPath = "\\Software\\Vel\\";
        writer(ini);
        ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    }
    std::unique_ptr<TSettingsStorage> Reader() override {
        auto ini = std::make_unique<TIniFile>(File(), false);
        ini->RootPath = "\\Software\\Vel\\";
        return ini;
    }
    std::string File() const { return (dir_ / "Velmoria.ini").string(); }

private:
    testing_support::TempDir dir_;
};

std::unique_ptr<StoreKind> MakeKind(const std::string& name) {
    if (name == "registry") return std::make_unique<RegistryKind>();
    return std::make_unique<IniKind>();
}

class EveryStore : public ::testing::TestWithParam<std::string> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(SettingsStorage, EveryStore, ::testing::Values("registry", "ini"),
                         [](const auto& info) { return info.param; });

TEST_P(EveryStore, EveryValueTypeRoundTrips) {
    auto kind = MakeKind(GetParam());
    const std::string longText = std::string(700, 'x') + "  tail \x01 " + std::string(600, 'y');
    const std::vector<uint8_t> blob = {0x00, 0xab, 0xff, 0x10, 0x7f};
    kind->Write([&](TSettingsStorage& s) {
        s.OpenKey("General");
        s.WriteBool("On", true);
        s.WriteBool("Off", false);
        s.WriteInteger("Min", INT32_MIN);
        s.WriteInteger("Max", INT32_MAX);
        s.WriteInteger("Neg", -5);
        s.WriteString("Text", "a=b [c] caf\xc3\xa9");
        s.WriteString("Empty", "");
        s.OpenKey("Internal\\TOC");
        s.WriteInteger("Levels", 3);
        s.WriteLongString("Long", longText);
        s.WriteBinary("Blob", blob.data(), blob.size());
        s.WriteLongString("NoText", "");
    });
    auto r = kind->Reader();
    EXPECT_TRUE(r->KeyExists("General"));
    EXPECT_TRUE(r->KeyExists("internal\\toc"));
    EXPECT_FALSE(r->KeyExists("Missing"));
    r->OpenKey("General");
    EXPECT_TRUE(r->ReadBool("On", false));
    EXPECT_FALSE(r->ReadBool("Off", true));
    EXPECT_EQ(r->ReadInteger("Min", INT32_MIN, INT32_MAX, 0), INT32_MIN);
    EXPECT_EQ(r->ReadInteger("Max", INT32_MIN, INT32_MAX, 0), INT32_MAX);
    EXPECT_EQ(r->ReadInteger("neg", -10, 10, 0), -5);  // names ignore case
    EXPECT_EQ(r->ReadString("Text", "?"), "a=b [c] caf\xc3\xa9");
    EXPECT_EQ(r->ReadString("Empty", "?"), "");
    r->OpenKey("Internal\\TOC");
    EXPECT_EQ(r->ReadInteger("Levels", 1, 9, 0), 3);
    EXPECT_EQ(r->ReadLongString("Long", "?"), longText);
    r->OpenKey("Internal\\TOC");
    EXPECT_EQ(r->ReadBinary("Blob"), blob);
    r->OpenKey("Internal\\TOC");
    // An empty long text is stored (Count 0) and is not the default.
    EXPECT_EQ(r->ReadLongString("NoText", "default"), "");
    r->OpenKey("Internal\\TOC");
    EXPECT_EQ(r->ReadLongString("Absent", "default"), "default");
    EXPECT_TRUE(r->ReadBinary("AbsentBlob").empty());
}

TEST(SettingsStorage, LongStringChunksNeverCutBesideSpaceOrControl) {
    const std::string a511(511, 'a'), a512(512, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::vector<size_t> sizes;
    } cases[] = {
        {"empty", "", {}},
        {"exactly 512", a512, {512}},
        {"513", a512 + "b", {512, 1}},
        {"space as 512th", a511 + " b" + "cd", {513, 2}},
        {"controls as 513th and 514th", a512 + "\t\tz" + "y", {515, 1}},
        {"space and control on both sides", a511 + " \x01" + "z" + "yy", {514, 2}},
        {"seam characters to the end", a512 + "  \r\n", {516}},
        {"second chunk grows too", a512 + std::string(511, 'b') + "\x1f" + "cc", {512, 513, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> chunks = TSettingsStorage::SplitLongString(c.text);
        std::vector<size_t> sizes;
        std::string joined;
        for (const auto& chunk : chunks) {
            sizes.push_back(chunk.size());
            joined += chunk;
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(joined, c.text);
        for (size_t i = 0; i + 1 < chunks.size(); ++i) {
            EXPECT_GT(static_cast<unsigned char>(chunks[i].back()), 32u);
            EXPECT_GT(static_cast<unsigned char>(chunks[i + 1].front()), 32u);
        }
    }
}

TEST(SettingsStorage, LongStringIsCountAndChunksInItsOwnKey) {
    IniKind kind;
    kind.Write([](TSettingsStorage& s) { s.WriteLongString("Addr", std::string(512, 'a') + " b"); });
    // The ini store's section layout shows exactly what was written.
    EXPECT_EQ(testing_support::ReadFileBytes(kind.File()),
              "[\\Software\\Vel\\Addr]\r\nCount=1\r\n0=" + std::string(512, 'a') + " b\r\n");
}

TEST(SettingsStorage, BinaryIsLowerHexAndDecodesUntilFirstBadPair) {
    IniKind kind;
    const uint8_t bytes[] = {0x00, 0xab};
    kind.Write([&](TSettingsStorage& s) {
        s.WriteBinary("Bin", bytes, 2);
        s.WriteLongString("Upper", "00AB");
        s.WriteLongString("BadPair", "0a1bZZ10");
        s.WriteLongString("BadSecond", "0a1z10");
        s.WriteLongString("Odd", "0a1");
    });
    auto r = kind.Reader();
    r->OpenKey("Bin");
    EXPECT_EQ(r->ReadString("0", ""), "00ab");
    struct Case {
        const char* name;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"Bin", {0x00, 0xab}}, {"Upper", {0x00, 0xab}}, {"BadPair", {0x0a, 0x1b}},
        {"BadSecond", {0x0a}}, {"Odd", {0x0a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r->ReadBinary(c.name), c.expected);
    }
}

// The two stores differ in what an absent, unreadable or out-of-range
// number gives; callers rely on each.
TEST(SettingsStorage, AbsentAndOutOfRangeNumbersPerStore) {
    RegistryKind reg;
    reg.Write([](TSettingsStorage& s) {
        s.OpenKey("K");
        s.WriteInteger("Low", -50);
        s.WriteInteger("High", 50);
        s.WriteInteger("AtDefault", 99);
        s.WriteString("Text", "12");
        s.WriteInteger("Flag", 5);
    });
    auto r = reg.Reader();
    r->OpenKey("K");
    EXPECT_EQ(r->ReadInteger("Low", 0, 10, 5), 0);
    EXPECT_EQ(r->ReadInteger("High", 0, 10, 5), 10);
    EXPECT_EQ(r->ReadInteger("Absent", 0, 10, 99), 99);     // default even outside the range
    EXPECT_EQ(r->ReadInteger("AtDefault", 0, 10, 99), 10);  // stored: clamped
    EXPECT_EQ(r->ReadInteger("Text", 0, 100, 7), 7);        // a text is not a number here
    EXPECT_TRUE(r->ReadBool("Flag", false));                // any non-zero number
    EXPECT_EQ(r->ReadString("Flag", "d"), "d");
    // A key that cannot exist leaves no current key: defaults, writes dropped.
    r->OpenKey("Bad\\\\Key");
    EXPECT_EQ(r->ReadInteger("Low", 0, 10, 5), 5);
    r->WriteInteger("Low", 1);
    EXPECT_FALSE(reg.ReadStore().Dirty());

    IniKind ini;
    testing_support::WriteFileBytes(ini.File(),
                                    "[\\Software\\Vel\\K]\r\nLow=-50\r\nHigh=50\r\nAtDefault=99\r\nText=12abc\r\n"
                                    "Huge=99999999999\r\nFlagTrue=true\r\nFlagOne=1\r\nFlagTwo=2\r\n");
    auto i = ini.Reader();
    i->OpenKey("K");
    EXPECT_EQ(i->ReadInteger("Low", 0, 10, 5), 0);
    EXPECT_EQ(i->ReadInteger("High", 0, 10, 5), 10);
    EXPECT_EQ(i->ReadInteger("Absent", 0, 10, 99), 99);
    EXPECT_EQ(i->ReadInteger("AtDefault", 0, 10, 99), 99);  // equals the default: unclamped
    EXPECT_EQ(i->ReadInteger("Text", 0, 10, -1), -1);       // unreadable: the default, unclamped
    EXPECT_EQ(i->ReadInteger("Huge", 0, 10, 4), 4);
    EXPECT_FALSE(i->ReadBool("FlagTrue", true));  // only "1" is true
    EXPECT_TRUE(i->ReadBool("FlagOne", false));
    EXPECT_FALSE(i->ReadBool("FlagTwo", true));
    EXPECT_TRUE(i->ReadBool("Absent", true));
    i->OpenKey("NoSuchSection");
    EXPECT_EQ(i->ReadString("Low", "d"), "d");

    TSettingsStorage null;
    null.WriteInteger("Low", 3);
    EXPECT_EQ(null.ReadInteger("Low", 0, 10, 42), 42);
    EXPECT_FALSE(null.KeyExists("K"));
    EXPECT_EQ(null.ReadLongString("L", "d"), "d");
}

TEST(SettingsStorage, DamagedRegistryFileGivesDefaultsAndOneMessage) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "registry", "VELMORIA-REGISTRY 1\nK 0 :Software\nD :x 1\n");
    testing_support::MessageCatcher catcher;
    platform::RegistryStore store((dir / "registry").string());
    TRegistryEx first(store);
    first.RootPath = "\\Software\\";
    EXPECT_FALSE(first.KeyExists(""));
    TRegistryEx second(store);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("set aside"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "registry.damaged-1"));
}

TEST(SettingsStorage, RegistryThatCannotBeSavedSaysSo) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "ro", "");
    testing_support::MessageCatcher catcher;
    platform::RegistryStore store((dir / "ro" / "registry").string());
    {
        TRegistryEx reg(store);
        reg.OpenKey("K");
        reg.WriteInteger("v", 1);
        EXPECT_FALSE(reg.Flush());
    }  // told once: the destructor does not say it again
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Kind, mkError);
    EXPECT_NE(catcher.messages[0].Text.find("Cannot save the settings"), std::string::npos);

    // A store nobody flushed flushes itself when freed, and says when that failed.
    {
        TRegistryEx reg(store);
        reg.OpenKey("K");
        reg.WriteInteger("w", 2);
    }
    EXPECT_EQ(catcher.messages.size(), 2u);
}
