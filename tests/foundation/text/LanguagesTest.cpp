#include <gtest/gtest.h>

#include <algorithm>

#include "document/model/Formats.h"
#include "foundation/storage/RegistryEx.h"
#include "foundation/text/Languages.h"
#include "platform/system/Registry.h"
#include "platform/text/Unicode.h"
#include "support/TestSupport.h"

namespace {

TEST(Languages, NamesAndSortedList) {
    TLangManager m;
    m.Load(nullptr);
    const auto& langs = m.Languages();
    ASSERT_GT(langs.size(), 50u);
    auto has = [&](int32_t id) {
        return std::any_of(langs.begin(), langs.end(), [&](const auto& e) { return e.second == id; });
    };
    EXPECT_TRUE(has(0x409));
    EXPECT_TRUE(has(0x407));
    EXPECT_TRUE(has(0x419));
    EXPECT_TRUE(has(0x809));  // a second sublanguage of English
    EXPECT_EQ(m.LanguageName(NotSet), "<none>");
    EXPECT_EQ(m.LanguageName(1024), "<none>");
    EXPECT_NE(m.LanguageName(0x407).find("German"), std::string::npos);
    EXPECT_EQ(m.LanguageName(0x3FF), "<Another language (ID: 1023)>");
    for (size_t i = 1; i < langs.size(); ++i) {
        EXPECT_FALSE(langs[i].first.empty());
        EXPECT_LE(platform::CompareTextUtf8(langs[i - 1].first, langs[i].first, true), 0) << langs[i].first;
    }
}

TEST(Languages, RecentListKeepsOrderAndLimit) {
    testing_support::TempDir dir;
    platform::RegistryStore store((dir / "registry").string());
    TRegistryEx reg(store);
    TLangManager m;
    m.LoadHistory(nullptr);
    ASSERT_EQ(m.History().size(), 1u);  // seeded with the user's default language
    for (int32_t id : {0x407, 0x40C, 0x419, 0x408, 0x410, 0x411, 0x412, 0x413, 0x414}) m.AddToHistory(id);
    m.AddToHistory(0x419);  // already there: moves to the front
    const std::vector<int32_t> expected = {0x419, 0x414, 0x413, 0x412, 0x411, 0x410, 0x408, 0x40C};
    EXPECT_EQ(m.History(), expected);
    m.SaveHistory(reg);

    TLangManager loaded;
    loaded.LoadHistory(&reg);
    EXPECT_EQ(loaded.History(), expected);

    reg.OpenKey("LangHistory");
    reg.WriteInteger("Count", 12);
    reg.WriteInteger("I", 0x415);
    TLangManager capped;
    capped.LoadHistory(&reg);
    EXPECT_EQ(capped.History(), expected);
}

TEST(Languages, IndexOfLanguageEntry) {
    const std::vector<std::pair<int32_t, int32_t>> table = {{0x409, 0}, {0x407, 3}, {0x409, 2}, {0x419, 5}};
    EXPECT_EQ(TLangManager::IndexOfLanguageEntry(table, 3, 0x409), 2);
    EXPECT_EQ(TLangManager::IndexOfLanguageEntry(table, 2, 0x419), -1);
    EXPECT_EQ(TLangManager::IndexOfLanguageEntry(table, 99, 0x419), 3);
}

} // namespace
