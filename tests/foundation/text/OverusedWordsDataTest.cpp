#include <gtest/gtest.h>

#include <zlib.h>

#include "foundation/storage/IniFile.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/OverusedWordsData.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;

TEST(OverusedWords, UserGroupsSharingAFormMergeIntoTheEarlierOne) {
    TOverusedWords_LangData data(7);
    data.UserInflectionGroups = {"go,went", "run,ran", "gone,Went", "be,is"};
    data.UserHomophoneGroups = {"their,there", "to,too"};
    RebuildInflectionIndex(data);
    ASSERT_EQ(data.UserInflectionGroups.size(), 3u);
    EXPECT_EQ(data.UserInflectionGroups[0], "go,went,gone,Went");
    EXPECT_EQ(data.UserInflectionGroups[2], "be,is");
    const auto& idx = data.UserInflectionIndex;
    EXPECT_TRUE(AreInflectedForms(data, "GONE", "go", idx));
    EXPECT_TRUE(AreInflectedForms(data, "be", "is", idx));
    EXPECT_FALSE(AreInflectedForms(data, "go", "run", idx));
    EXPECT_FALSE(AreInflectedForms(data, "fly", "fly", idx));
    EXPECT_TRUE(AreInflectedForms(data, "too", "to", data.UserHomophoneIndex));
    std::vector<std::pair<std::string, int32_t>> forms;
    ExpandInflectedForms(data, "ran", 5, forms, idx, data.UserInflectionGroups);
    EXPECT_EQ(forms, (std::vector<std::pair<std::string, int32_t>>{{"run", 5}, {"ran", 5}}));
    ExpandInflectedForms(data, "unknown", 5, forms, idx, data.UserInflectionGroups);
    EXPECT_EQ(forms.size(), 2u);
}

TEST(OverusedWords, FrontCodedWordListExpandsAgainstThePreviousLine) {
    TInflectionIndex index;
    std::string list = "walk,walks\r\n\x11" "ed,walking\n\n\x1F" "x\n";
    auto groups = BuildInflectedForms(index, list);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1], "walked,walking");
    EXPECT_EQ(groups[2], "walked,walking" "x");  // 18 characters asked, 14 there
    TOverusedWords_LangData data(9);
    EXPECT_TRUE(AreInflectedForms(data, "walks", "walk", index));
    EXPECT_FALSE(AreInflectedForms(data, "walks", "walked", index));
}

TEST(OverusedWords, BlobKeepsOnlyLanguagesWithUserData) {
    std::vector<std::unique_ptr<TOverusedWords_LangData>> langs;
    langs.push_back(std::make_unique<TOverusedWords_LangData>(9));   // English defaults only
    langs.push_back(std::make_unique<TOverusedWords_LangData>(7));
    langs.back()->UnwantedWords = {"Zeug", "eigentlich"};
    langs.back()->UserInflectionGroups = {"gehen,ging"};
    langs.push_back(std::make_unique<TOverusedWords_LangData>(12));
    langs.back()->IgnoredPairs = {"le,la"};
    auto blob = PackOverusedWordsData(langs);
    auto back = UnpackOverusedWordsData(blob);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->Lang, 7u);
    EXPECT_EQ(back[0]->UnwantedWords, (std::vector<std::string>{"Zeug", "eigentlich"}));  // case-sensitive order
    EXPECT_TRUE(AreInflectedForms(*back[0], "ging", "Gehen", back[0]->UserInflectionIndex));
    EXPECT_EQ(back[1]->IgnoredPairs, (std::vector<std::string>{"le,la"}));
    // Nothing to keep: an empty value. Damage: nothing read.
    langs.erase(langs.begin() + 1, langs.end());
    EXPECT_TRUE(PackOverusedWordsData(langs).empty());
    blob.resize(blob.size() - 3);
    EXPECT_TRUE(UnpackOverusedWordsData(blob).empty());
    EXPECT_TRUE(UnpackOverusedWordsData({1, 2, 3, 4, 5}).empty());
}

// Cache files: a good one is used as it is, a damaged or tiny one ignored.
TEST(OverusedWords, CacheFilesAreReadWithCare) {
    TempDir tmp;
    SetInflectionCacheFolder(tmp.str());
    auto pack = [](const std::string& raw) {
        uLongf n = compressBound(uLong(raw.size()));
        std::string out(n, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 6);
        out.resize(n);
        return out;
    };
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string good = u32(0) + u32(1) + std::string("\x08\x00", 2) + "cat,cats" + u32(2) +
                             "\x03" "cat" + u32(0) + "\x04" "cats" + u32(0);
    struct Case {
        const char* what;
        std::string file;
        size_t groups;
    };
    const Case cases[] = {
        {"good", pack(good), 1},
        {"four bytes", pack(u32(0)), 0},
        {"group number out of range", pack(u32(0) + u32(1) + std::string("\x01\x00", 2) + "a" + u32(1) + "\x01" "a" + u32(5)), 0},
        {"counts beyond the data", pack(u32(0) + u32(0x7FFFFFFF)), 0},
        {"not packed", "garbage", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFileBytes(tmp.path() / "infl.tmp", c.file);
        TInflectionIndex index;
        auto groups = LoadInflectedForms(index, "INFLECTEDFORMS_none", "infl.tmp");
        EXPECT_EQ(groups.size(), c.groups);
        EXPECT_EQ(index.size(), c.groups ? 2u : 0u);
    }
    SetInflectionCacheFolder("");
}

// The holder hands out one data object per primary language and writes the
// user's changes; a blob never unpacked is written back as it was.
TEST(OverusedWords, HolderKeepsUserDataAcrossASave) {
    TempDir tmp;
    const std::string file = (tmp.path() / "ow.ini").string();
    TOptionsStartup s;
    s.ProgramDocumentsFolder = tmp.str() + "/";
    auto run = [&](auto&& body) {
        TOptionsHolder holder;
        holder.SetStartup(s);
        {
            TIniFile r(file, false);
            holder.LoadOptionsFrom(r);
        }
        body(holder);
        ASSERT_TRUE(holder.SaveOptionsToIniFile(Options, file));
    };
    run([](TOptionsHolder& h) {
        TOverusedWords_LangData& en = h.GetOverusedWordsLangData(1033);
        EXPECT_EQ(&h.GetOverusedWordsLangData(2057), &en);  // both English
        EXPECT_EQ(en.Lang, 9u);
        EXPECT_EQ(en.IgnoredPairs.size(), 7u);
        en.UnwantedWords = {"very"};
    });
    run([](TOptionsHolder&) {});  // never asked for: written back unchanged
    run([](TOptionsHolder& h) {
        EXPECT_EQ(h.GetOverusedWordsLangData(9).UnwantedWords, (std::vector<std::string>{"very"}));
    });
    Options = TOptions{};
}

} // namespace
