// The options through both stores: every key of the table round-trips,
// absent, out-of-range and unreadable values give the table's default or
// clamped value, the store is chosen by the switches, and the options with
// rules of their own (lists, folders, colours, blobs) keep them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "foundation/storage/IniFile.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/RegistryEx.h"
#include "foundation/text/CommandLine.h"
#include "platform/system/Registry.h"
#include "support/TestSupport.h"

using testing_support::MessageCatcher;
using testing_support::TempDir;

namespace {

// Sets an environment variable for a scope and restores it.
using testing_support::ScopedEnv;

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

TOptionsEnvironment TestEnv() {
    TOptionsEnvironment e;
    e.ScreenWidth = 1280;
    e.ScreenHeight = 1024;
    e.MetricLocale = false;
    e.UserName = "tester";
    e.TodayDayNumber = 2026 * 365 + 12 * 31 + 18;
    return e;
}

// A fresh options record and holder for every test, with settings in a
// private folder.
class OptionsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Options = TOptions{};
        holder = std::make_unique<TOptionsHolder>();
        docs = (tmp.path() / "docs").string() + "/";
        std::filesystem::create_directories(docs);
        startup.ProgramDocumentsFolder = docs;
        holder->SetStartup(startup);
        holder->SetEnvironment(TestEnv());
        registryFile = (tmp.path() / "registry").string();
        registry = std::make_unique<platform::RegistryStore>(registryFile);
        holder->SetRegistryFactory([this] { return std::make_unique<TRegistryEx>(*registry); });
    }
    void TearDown() override {
        holder.reset();
        Options = TOptions{};
    }

    void Restart(const TOptionsStartup& s) {
        holder = std::make_unique<TOptionsHolder>();
        holder->SetStartup(s);
        holder->SetEnvironment(TestEnv());
        holder->SetRegistryFactory([this] { return std::make_unique<TRegistryEx>(*registry); });
    }

    // Writes the current options to the kind of store and reads them back
    // into a fresh record through a store that only sees the saved file.
    void RoundTrip(bool ini) {
        std::string iniFile = (tmp.path() / "round.ini").string();
        if (ini) {
            ASSERT_TRUE(holder->SaveOptionsToIniFile(Options, iniFile));
        } else {
            ASSERT_TRUE(holder->SaveOptionsToRegistry(Options));
        }
        TOptionsHolderSettings savedSettings = holder->Settings;
        (void)savedSettings;
        Options = TOptions{};
        Restart(startup);
        if (ini) {
            TIniFile reader(iniFile, false);
            holder->LoadOptionsFrom(reader);
        } else {
            registry = std::make_unique<platform::RegistryStore>(registryFile);
            TRegistryEx reader(*registry);
            holder->LoadOptionsFrom(reader);
        }
    }

    TempDir tmp;
    std::string docs;
    TOptionsStartup startup;
    std::string registryFile;
    std::unique_ptr<platform::RegistryStore> registry;
    std::unique_ptr<TOptionsHolder> holder;
};

bool Plain(const TOptionKey& k) { return !(k.Flags & (okfCustom | okfWriteOnly)); }

std::string RowName(const TOptionKey& k) { return std::string(k.Section) + "\\" + k.Name; }

// A valid value other than the default, for every plain row.
int32_t OtherValue(const TOptionKey& k, const TOptionsEnvironment& env) {
    int32_t def = OptionDefault(k, env), lo = OptionMin(k, env), hi = OptionMax(k, env);
    // Switching this off restarts the untitled-document numbers at 1 on
    // loading, which would hide whether those numbers round-trip.
    if (std::string(k.Name) == "NewDocsContNum") return def;
    if (k.Type == oktBool) return def ? 0 : 1;
    int64_t v = int64_t(def) + 1;
    if (v > hi || v < lo) v = int64_t(def) - 1;
    if (v > hi || v < lo) v = lo;
    return int32_t(v);
}

std::string OtherText(const TOptionKey& k) {
    if (k.Flags & okfStoredPath) return "/nowhere/velmoria-test/" + std::string(k.Name);
    return std::string("value of ") + k.Name + " with spaces";
}

class OptionsStoreTest : public OptionsFixture, public ::testing::WithParamInterface<bool> {};

// Every plain option of the table survives a save and a load, in both stores.
TEST_P(OptionsStoreTest, EveryTableOptionRoundTrips) {
    const bool ini = GetParam();
    const TOptionsEnvironment env = TestEnv();
    for (const TOptionKey& k : OptionKeyTable()) {
        if (!Plain(k)) continue;
        TOptionFieldRef ref = k.Field(Options, holder->Settings);
        if (auto s = std::get_if<std::string*>(&ref)) **s = OtherText(k);
        else SetOptionField(ref, OtherValue(k, env));
    }
    RoundTrip(ini);
    int checked = 0;
    for (const TOptionKey& k : OptionKeyTable()) {
        if (!Plain(k)) continue;
        TOptionFieldRef ref = k.Field(Options, holder->Settings);
        if (auto s = std::get_if<std::string*>(&ref))
            EXPECT_EQ(**s, OtherText(k)) << RowName(k);
        else
            EXPECT_EQ(GetOptionField(ref), OtherValue(k, env)) << RowName(k);
        ++checked;
    }
    EXPECT_GT(checked, 220);
}

// Values written straight into the store: out of range ones are clamped,
// unreadable ones give the default, absent ones give the default.
TEST_P(OptionsStoreTest, OutOfRangeAndUnreadableValuesGiveClampOrDefault) {
    const bool ini = GetParam();
    const TOptionsEnvironment env = TestEnv();
    std::string iniFile = (tmp.path() / "raw.ini").string();
    auto write = [&](TSettingsStorage& store, bool high) {
        store.RootPath = kSettingsRootPath;
        for (const TOptionKey& k : OptionKeyTable()) {
            if (!Plain(k) || k.Type != oktInteger) continue;
            store.OpenKey(k.Section);
            int32_t lo = OptionMin(k, env), hi = OptionMax(k, env);
            if (high && hi < kIntMax) store.WriteInteger(k.Name, hi + 1);
            else if (!high && lo > kIntMin) store.WriteInteger(k.Name, lo - 1);
            else store.WriteString(k.Name, "twelve");  // no number at all
        }
    };
    for (bool high : {true, false}) {
        SCOPED_TRACE(high ? "above" : "below");
        Options = TOptions{};
        if (ini) {
            {
                TIniFile w(iniFile, true);
                write(w, high);
                ASSERT_TRUE(w.UpdateFile());
            }
            TIniFile r(iniFile, false);
            holder->LoadOptionsFrom(r);
        } else {
            registry = std::make_unique<platform::RegistryStore>((tmp.path() / (high ? "hi" : "lo")).string());
            TRegistryEx w(*registry);
            write(w, high);
            holder->LoadOptionsFrom(w);
        }
        for (const TOptionKey& k : OptionKeyTable()) {
            if (!Plain(k) || k.Type != oktInteger) continue;
            int32_t lo = OptionMin(k, env), hi = OptionMax(k, env), def = OptionDefault(k, env);
            int32_t expected = high ? (hi < kIntMax ? hi : def) : (lo > kIntMin ? lo : def);
            EXPECT_EQ(GetOptionField(k.Field(Options, holder->Settings)), expected) << RowName(k);
        }
    }
}

TEST_P(OptionsStoreTest, EmptyStoreGivesEveryDefault) {
    const bool ini = GetParam();
    const TOptionsEnvironment env = TestEnv();
    // A record full of other values shows which fields were really read.
    for (const TOptionKey& k : OptionKeyTable()) {
        if (!Plain(k)) continue;
        TOptionFieldRef ref = k.Field(Options, holder->Settings);
        if (auto s = std::get_if<std::string*>(&ref)) **s = OtherText(k);
        else SetOptionField(ref, OtherValue(k, env));
    }
    if (ini) {
        TIniFile r((tmp.path() / "absent.ini").string(), false);
        holder->LoadOptionsFrom(r);
    } else {
        TRegistryEx r(*registry);
        holder->LoadOptionsFrom(r);
    }
    for (const TOptionKey& k : OptionKeyTable()) {
        if (!Plain(k)) continue;
        TOptionFieldRef ref = k.Field(Options, holder->Settings);
        if (auto s = std::get_if<std::string*>(&ref))
            EXPECT_EQ(**s, OptionDefaultText(k, env)) << RowName(k);
        else
            EXPECT_EQ(GetOptionField(ref), OptionDefault(k, env)) << RowName(k);
    }
    // Defaults that follow the desktop and the account.
    EXPECT_EQ(Options.General.Measurements, 1);  // not a metric locale
    EXPECT_EQ(Options.General.UsrName, "tester");
    EXPECT_EQ(Options.SaveAsWeb.Author, "tester");
    EXPECT_EQ(Options.View.SBarPanels, 0x1A7F);
    EXPECT_EQ(holder->Settings.MainWnd.cx, 1280 * 4 / 6);
    EXPECT_EQ(Options.Flags2, 0x01F0 | 0x20);
    EXPECT_EQ(holder->FontSizes.size(), 16u);
    EXPECT_EQ(holder->FileExts.size(), 62u);
    EXPECT_EQ(holder->ColorPalette.size(), 41u);
    EXPECT_EQ(holder->FontHistory, (std::vector<std::string>{"Arial", "Times New Roman", "Verdana"}));
    EXPECT_EQ(Options.LoadSave.DocFolder, docs + "Documents/");
    EXPECT_EQ(holder->Settings.BackupFolder, docs + "Backup");
}

// The options with rules of their own keep their values through both stores.
TEST_P(OptionsStoreTest, CustomOptionsRoundTrip) {
    const bool ini = GetParam();
    std::string docFolder = (tmp.path() / "mydocs").string() + "/";
    std::filesystem::create_directories(docFolder);
    Options.Internal.RunCount = 41;
    Options.Internal.NoteKind = 2;
    Options.Internal.SaveSelAs_DefDocFmt = 4;
    Options.General.DefDocTemplates.DefDocFmt = 2;
    Options.LoadSave.DocFolder = docFolder;
    Options.LoadSave.DocsToReload = ";/a/one.rtf;/a/two.rtf";
    Options.LoadSave.ReloadDoc_ToActivate = "/a/two.rtf";
    Options.Print.BookletSize = 16;
    Options.Flags2 = 0x01F0;
    holder->Settings.BackupFolder = (tmp.path() / "bak").string();
    holder->Settings.MainWnd.State = 0;
    holder->Settings.FloatTlbrPos1 = 100 + 200 * 65536;
    holder->Settings.FindWnd.FindHistory = {u"first", u"\u00e9t\u00e9", u"third"};
    holder->Settings.FindWnd.ReplaceHistory = {u"r1"};
    holder->OptionalMessageAnswers[0] = 6;
    holder->OptionalMessageAnswers[48] = 7;
    holder->FontSizes = {4, 10, 2000};
    holder->FileExts = {"abc", "rtf", "zzz"};
    holder->FontHistory = {"Courier New", "Liberation Sans"};
    holder->FavSymbols = "Euro\t8364";
    holder->ColorSchemeText = "00ff00ff";
    holder->ColorPalette = {0xFF000000u, 0x123456, 0xABCDEF};
    holder->CustomColors.fill(0x010203);
    holder->UserColorSchemes = {{"Zeta", "01"}, {"Alpha", "02"}, {"Mid", "03"}};
    holder->RecentDocs.Items = {"/a/recent1.rtf", "/a/recent2.rtf"};
    holder->InsertPictureFolders.Items = {"/pics/"};
    holder->InsertPictureFolders.Locked = true;
    TLangDateTimeFormatInfo& fr = holder->DateTimeFormats->LangInfo(1036);
    fr.Stored = true;
    fr.LastDateFmt = 7;
    fr.Overrides[3] = "yyyy";
    holder->DateTimeFormats->UpdDtTm = true;
    RoundTrip(ini);

    EXPECT_EQ(Options.Internal.RunCount, 42);  // one more run
    EXPECT_EQ(Options.Internal.NoteKind, 2);
    EXPECT_EQ(Options.Internal.SaveSelAs_DefDocFmt, 4);
    EXPECT_EQ(Options.General.DefDocTemplates.DefDocFmt, 2);
    EXPECT_EQ(Options.LoadSave.DocFolder, docFolder);
    EXPECT_EQ(Options.LoadSave.DocsToReload, ";/a/one.rtf;/a/two.rtf");
    EXPECT_EQ(Options.LoadSave.ReloadDoc_ToActivate, "/a/two.rtf");
    EXPECT_EQ(Options.Print.BookletSize, 16);
    EXPECT_EQ(holder->Settings.BackupFolder, (tmp.path() / "bak").string());
    EXPECT_EQ(holder->Settings.MainWnd.State, 0);
    EXPECT_EQ(holder->Settings.FloatTlbrPos1, 100 + 200 * 65536);
    EXPECT_EQ(holder->Settings.FindWnd.FindHistory, (std::vector<std::u16string>{u"first", u"\u00e9t\u00e9", u"third"}));
    EXPECT_EQ(holder->Settings.FindWnd.ReplaceHistory, (std::vector<std::u16string>{u"r1"}));
    EXPECT_EQ(holder->OptionalMessageAnswers.size(), 49u);
    EXPECT_EQ(holder->OptionalMessageAnswers[0], 6);
    EXPECT_EQ(holder->OptionalMessageAnswers[48], 7);
    EXPECT_EQ(holder->FontSizes, (std::vector<int32_t>{4, 10, 2000}));
    EXPECT_EQ(holder->FileExts, (std::vector<std::string>{"abc", "rtf", "zzz"}));
    EXPECT_EQ(holder->FontHistory, (std::vector<std::string>{"Courier New", "Liberation Sans"}));
    EXPECT_EQ(holder->FavSymbols, "Euro\t8364");
    EXPECT_EQ(holder->ColorSchemeText, "00ff00ff");
    EXPECT_EQ(holder->ColorPalette, (std::vector<uint32_t>{0xFF000000u, 0x123456, 0xABCDEF}));
    EXPECT_EQ(holder->CustomColors[15], 0x010203u);
    EXPECT_EQ(holder->UserColorSchemes,
              (std::vector<TUserColorScheme>{{"Zeta", "01"}, {"Alpha", "02"}, {"Mid", "03"}}));
    EXPECT_EQ(holder->RecentDocs.Items, (std::vector<std::string>{"/a/recent1.rtf", "/a/recent2.rtf"}));
    EXPECT_TRUE(holder->InsertPictureFolders.Locked);
    ASSERT_EQ(holder->DateTimeFormats->Items.size(), 1u);
    EXPECT_EQ(holder->DateTimeFormats->Items[0]->Lang, 1036u);
    EXPECT_EQ(holder->DateTimeFormats->Items[0]->LastDateFmt, 7);
    EXPECT_EQ(holder->DateTimeFormats->Items[0]->Picture(3), "yyyy");
    EXPECT_TRUE(holder->DateTimeFormats->UpdDtTm);
}

// The user's colour schemes keep their order however often the program
// restarts (reading them backwards must not turn the list round).
TEST_P(OptionsStoreTest, UserColorSchemesKeepTheirOrderAcrossRuns) {
    const bool ini = GetParam();
    const std::vector<TUserColorScheme> schemes = {{"One", "a1"}, {"Two", "b2"}, {"", "dropped"}, {"Three", "c3"}};
    holder->UserColorSchemes = schemes;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        RoundTrip(ini);
        EXPECT_EQ(holder->UserColorSchemes,
                  (std::vector<TUserColorScheme>{{"One", "a1"}, {"Two", "b2"}, {"Three", "c3"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, OptionsStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ini" : "Registry"; });

// Values that loading corrects by rules of their own.
TEST_F(OptionsFixture, LoadingAppliesTheOptionRules) {
    struct Case {
        const char* section;
        const char* name;
        const char* text;  // stored as an ini value
    };
    std::string iniFile = (tmp.path() / "rules.ini").string();
    {
        TIniFile w(iniFile, true);
        w.RootPath = kSettingsRootPath;
        w.OpenKey("Print");
        w.WriteInteger("BookletSize", 10);
        w.OpenKey("General");
        w.WriteBool("NewDocsContNum", false);
        w.WriteInteger("NewDoc_Index", 57);
        w.WriteString("FontSizes", "01000000ffff0000");  // 1 and 65535: both out of range
        w.OpenKey("Internal");
        w.WriteInteger("SavePict_Index", 12);
        w.WriteInteger("SavePict_Digits", 20);
        w.OpenKey("Spellcheck");
        w.WriteInteger("Flags2", 0x0100);  // word completion not allowed
        w.OpenKey("Edit");
        w.WriteBool("ZorizIzid", true);
        w.OpenKey("ColorScheme");
        w.WriteString("ColPal", "?");
        w.OpenKey("LoadSave");
        w.WriteBool("ReloadDocs", false);
        w.WriteString("DocsToReload", ";/x.rtf");
        w.WriteString("DocFolder", "/no/such/folder");
        w.OpenKey("DefDocTemplates");
        w.WriteString("DefDocFmt", "ODT");  // cannot be saved
        w.WriteString("Template_RTF", "Brouillon.rtf");
        w.OpenKey("Internal\\MainWnd");
        w.WriteInteger("State", 1);
        // A damaged scheme count: the schemes that are there still load, at once.
        w.OpenKey("ColorScheme\\UsrSchemes");
        w.WriteInteger("Count", 2147483647);
        w.WriteString("Name0", "First");
        w.WriteString("Name1", "Second");
        ASSERT_TRUE(w.UpdateFile());
    }
    TIniFile r(iniFile, false);
    holder->LoadOptionsFrom(r);
    EXPECT_EQ(Options.Print.BookletSize, 8);
    EXPECT_EQ(Options.NewDoc_Index, 1);
    EXPECT_EQ(Options.Internal.SavePict_Index, 1);
    EXPECT_EQ(Options.Internal.SavePict_Digits, 10);
    EXPECT_EQ(holder->FontSizes.size(), 16u);
    EXPECT_EQ(Options.Flags2, 0x0120);
    EXPECT_FALSE(Options.Edit.ZorizIzid);
    EXPECT_TRUE(Options.Edit.ZorizIzid_AutoDisabled);
    EXPECT_EQ(holder->ColorPalette.size(), 41u);
    EXPECT_EQ(holder->ColorPalette[0], 0xFF000000u);
    EXPECT_EQ(Options.LoadSave.DocsToReload, "");
    EXPECT_EQ(Options.LoadSave.DocFolder, docs + "Documents/");
    EXPECT_EQ(Options.General.DefDocTemplates.DefDocFmt, 0);
    EXPECT_EQ(Options.General.DefDocTemplates.Template_RTF, "Plain.rtf");
    EXPECT_EQ(holder->Settings.MainWnd.State, 0);
    EXPECT_EQ(holder->UserColorSchemes, (std::vector<TUserColorScheme>{{"First", ""}, {"Second", ""}}));

    // Booklets: multiples of 4 up to 64; "all pages" stays.
    for (auto [stored, loaded] : {std::pair{100, 64}, std::pair{2147483647, 2147483647}, std::pair{3, 4}}) {
        TIniFile w(iniFile, true);
        w.RootPath = kSettingsRootPath;
        w.OpenKey("Print");
        w.WriteInteger("BookletSize", stored);
        ASSERT_TRUE(w.UpdateFile());
        TIniFile rr(iniFile, false);
        holder->LoadOptionsFrom(rr);
        EXPECT_EQ(Options.Print.BookletSize, loaded) << stored;
    }
}

TEST_F(OptionsFixture, NothingLoadedStillForcesSpellcheckBit) {
    startup.DontLoadSettings = true;
    Restart(startup);
    Options.Flags2 = 0;
    holder->LoadOptions();
    EXPECT_EQ(Options.Flags2, 0x01F0 | 0x20);
    EXPECT_EQ(Options.Print.BookletSize, 2147483647);
}

// --- Choice of the store -------------------------------------------------------------

enum class Kind { Null, Ini, Registry };

Kind KindOf(TSettingsStorage& s) {
    if (dynamic_cast<TIniFile*>(&s)) return Kind::Ini;
    if (dynamic_cast<TRegistryEx*>(&s)) return Kind::Registry;
    return Kind::Null;
}

TEST_F(OptionsFixture, StoreIsChosenBySwitchesAndPortableCopy) {
    std::filesystem::create_directories(tmp.path() / "abs");
    const std::string absIni = (tmp.path() / "abs" / "elsewhere.ini").string();
    testing_support::WriteFileBytes(absIni, "[x]\r\n");
    testing_support::WriteFileBytes(docs + "Velmoria.ini", "[x]\r\n");
    testing_support::WriteFileBytes(docs + "mine.ini", "[x]\r\n");
    struct Case {
        const char* what;
        bool dontLoad, fromIni, fromReg, portable;
        std::string fileName;
        Kind kind;
        std::string iniPath;   // expected ini file
        bool message;
    };
    const std::vector<Case> cases = {
        {"no switches", false, false, false, false, "", Kind::Registry, "", false},
        {"DontLoadSettings wins", true, true, true, true, "", Kind::Null, "", false},
        {"ini, default name", false, true, false, false, "", Kind::Ini, docs + "Velmoria.ini", false},
        {"ini, relative name", false, true, false, false, "mine.ini", Kind::Ini, docs + "mine.ini", false},
        {"ini, absolute name", false, true, false, false, absIni, Kind::Ini, absIni, false},
        {"ini missing", false, true, false, false, "gone.ini", Kind::Null, "", true},
        {"registry switch beats portable", false, false, true, true, "", Kind::Registry, "", false},
        {"portable with ini", false, false, false, true, "", Kind::Ini, docs + "Velmoria.ini", false},
        {"portable without ini", false, false, false, true, "gone.ini", Kind::Registry, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOptionsStartup s = startup;
        s.DontLoadSettings = c.dontLoad;
        s.LoadSettingsFromIni = c.fromIni;
        s.LoadSettingsFromReg = c.fromReg;
        s.Portable = c.portable;
        s.SettingsFileName = c.fileName;
        Restart(s);
        MessageCatcher catcher;
        TSettingsStorage& store = holder->GetSettingsStorage();
        EXPECT_EQ(KindOf(store), c.kind);
        EXPECT_EQ(store.RootPath, kSettingsRootPath);
        if (c.kind == Kind::Ini) {
            EXPECT_EQ(dynamic_cast<TIniFile&>(store).FileName, c.iniPath);
        }
        ASSERT_EQ(catcher.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(catcher.messages[0].Text, "Cannot open file \"" + docs + "gone.ini\".");
        }
        // The same store comes back, its root reset.
        store.RootPath += "Extra\\";
        EXPECT_EQ(&holder->GetSettingsStorage(), &store);
        EXPECT_EQ(store.RootPath, kSettingsRootPath);
    }
}

TEST_F(OptionsFixture, SaveGoesWhereTheSwitchesSay) {
    struct Case {
        const char* what;
        bool dontSave, toIni, toReg, portable;
        bool expectIni, expectRegistry;
    };
    const std::vector<Case> cases = {
        {"default: registry", false, false, false, false, false, true},
        {"DontSaveSettings", true, true, true, true, false, false},
        {"SaveSettingsToIni", false, true, false, false, true, false},
        {"SaveSettingsToReg beats portable", false, false, true, true, false, true},
        {"portable: ini", false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(docs + "out.ini");
        std::filesystem::remove(registryFile);
        registry = std::make_unique<platform::RegistryStore>(registryFile);
        TOptionsStartup s = startup;
        s.DontSaveSettings = c.dontSave;
        s.SaveSettingsToIni = c.toIni;
        s.SaveSettingsToReg = c.toReg;
        s.Portable = c.portable;
        s.SettingsFileName = "out.ini";
        Restart(s);
        Options.Edit.HLinkULine = 3;
        EXPECT_TRUE(holder->SaveOptions());
        EXPECT_EQ(std::filesystem::exists(docs + "out.ini"), c.expectIni);
        EXPECT_EQ(std::filesystem::exists(registryFile), c.expectRegistry);
        if (c.expectIni) {
            EXPECT_NE(testing_support::ReadFileBytes(docs + "out.ini").find("HLinkULine=3\r\n"), std::string::npos);
        }
    }
}

// A portable copy without its ini file reads the registry and writes the ini.
TEST_F(OptionsFixture, PortableCopyMovesItsSettingsIntoTheIniFile) {
    {
        TRegistryEx w(*registry);
        w.RootPath = kSettingsRootPath;
        w.OpenKey("Edit");
        w.WriteInteger("HLinkULine", 5);
    }
    startup.Portable = true;
    Restart(startup);
    holder->LoadOptions();
    EXPECT_EQ(Options.Edit.HLinkULine, 5);
    ASSERT_TRUE(holder->SaveOptions());
    TIniFile r(docs + "Velmoria.ini", false);
    r.RootPath = kSettingsRootPath;
    r.OpenKey("Edit");
    EXPECT_EQ(r.ReadInteger("HLinkULine", 0, 100, 0), 5);
}

TEST_F(OptionsFixture, StartupReadsTheSwitchesAndTheRawSettingsFileName) {
    // The program folders are worked out from the environment: keep them in
    // the test's own folder.
    ScopedEnv home("HOME", tmp.str());
    ScopedEnv config("XDG_CONFIG_HOME", tmp.str() + "/config");
    ParseCommandLine(std::vector<std::string>{"-lsi", "/SSR", "-sfn", "sub/rel.ini", "-dss"});
    TOptionsStartup s = TOptionsStartup::FromProcess();
    EXPECT_TRUE(s.LoadSettingsFromIni);
    EXPECT_TRUE(s.SaveSettingsToReg);
    EXPECT_TRUE(s.DontSaveSettings);
    EXPECT_FALSE(s.DontLoadSettings);
    EXPECT_EQ(s.SettingsFileName, "sub/rel.ini");
    ParseCommandLine(std::vector<std::string>{"-SettingsFileName"});  // no value follows
    EXPECT_EQ(TOptionsStartup::FromProcess().SettingsFileName, "");
    ParseCommandLine(std::vector<std::string>{});
}

TEST_F(OptionsFixture, IniFileThatCannotBeWrittenIsReported) {
    MessageCatcher catcher;
    EXPECT_FALSE(holder->SaveOptionsToIniFile(Options, (tmp.path() / "no" / "such" / "x.ini").string()));
    EXPECT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(holder->Flags & TOptionsHolder::hfWritingIni, 0);
}

TEST_F(OptionsFixture, WriteHooksSeeWhetherAnIniFileIsWritten) {
    std::vector<bool> seen;
    holder->AddWriteHook([&](TSettingsStorage& store, bool iniFile) {
        seen.push_back(iniFile);
        EXPECT_EQ(store.RootPath, kSettingsRootPath);
    });
    ASSERT_TRUE(holder->SaveOptionsToIniFile(Options, (tmp.path() / "h.ini").string()));
    ASSERT_TRUE(holder->SaveOptionsToRegistry(Options));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(OptionsFixture, ApplyOptionsTrimsListsAndHistories) {
    holder->RecentDocs.Items = {"/1", "/2", "/3"};
    holder->Settings.FindWnd.FindHistory = {u"a", u"b", u"c"};
    Options.General.DocsToKeep = 0;
    int applied = 0;
    holder->AddApplyHook([&] { ++applied; });
    holder->ApplyOptions();
    EXPECT_TRUE(holder->RecentDocs.Items.empty());
    EXPECT_TRUE(holder->Settings.FindWnd.FindHistory.empty());
    EXPECT_EQ(applied, 1);
}

// --- Per-document blobs -----------------------------------------------------------------

TWritingRecord RecordOfDay(int32_t day, uint8_t tag) {
    TWritingRecord r{};
    r[0] = tag;
    for (int i = 0; i < 4; ++i) r[size_t(8 + i)] = uint8_t(uint32_t(day) >> (8 * i));
    return r;
}

TEST_F(OptionsFixture, DocumentBlobsRoundTripWithFrontCodedPaths) {
    std::map<std::string, TWritingRecord> w = {
        {"/home/u/Documents/letters/a.rtf", RecordOfDay(5, 1)},
        {"/home/u/Documents/letters/b.rtf", RecordOfDay(6, 2)},
        {"/other.rtf", RecordOfDay(7, 3)},
    };
    EXPECT_EQ(UnpackWritingData(PackWritingData(w)), w);
    std::map<std::string, std::vector<uint8_t>> e = {
        {"/home/u/book.rtf", {1, 2, 3}}, {"/home/u/book2.rtf", {}}, {"/z", std::vector<uint8_t>(300, 9)}};
    EXPECT_EQ(UnpackEbookMeta(PackEbookMeta(e)), e);
    EXPECT_TRUE(PackWritingData({}).empty());
    // Damaged blobs leave the tables empty.
    std::vector<uint8_t> packed = PackEbookMeta(e);
    packed.resize(packed.size() / 2);
    EXPECT_TRUE(UnpackEbookMeta(packed).empty());
    EXPECT_TRUE(UnpackWritingData({0x78, 0x9c, 1, 2, 3}).empty());
}

TEST_F(OptionsFixture, WritingDataDropsGoneAndStaleDocuments) {
    startup.Portable = true;
    Restart(startup);
    const int32_t today = TestEnv().TodayDayNumber;
    std::string kept = (tmp.path() / "kept.rtf").string();
    std::string stale = (tmp.path() / "stale.rtf").string();
    testing_support::WriteFileBytes(kept, "x");
    testing_support::WriteFileBytes(stale, "x");
    holder->WritingData = {{kept, RecordOfDay(today - 180, 1)},
                           {stale, RecordOfDay(today - 181, 2)},
                           {(tmp.path() / "gone.rtf").string(), RecordOfDay(today, 3)}};
    RoundTrip(true);
    ASSERT_EQ(holder->WritingData.size(), 1u);
    EXPECT_EQ(holder->WritingData.begin()->first, kept);
}

} // namespace
