#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/styles/Formats.h"
#include "foundation/storage/RegistryEx.h"
#include "foundation/text/Languages.h"
#include "platform/gdi/DeviceContext.h"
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
        // A sublanguage the system lacks is no language of its own, so a name
        // comes at most twice (an old and a new id of one region).
        if (i >= 2) EXPECT_FALSE(langs[i - 2].first == langs[i].first) << langs[i].first;
    }
    EXPECT_FALSE(has(0x836));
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

TEST(Languages, DrawLanguageItemMarksSpellcheckedLanguagesAndTheSeparator) {
    TLangManager m;
    m.Load(nullptr);
    platform::Bitmap bitmap(200, 20);
    platform::DeviceContext dc(bitmap);
    dc.SelectBrush(platform::SolidBrush(0xFFFFFF));
    dc.SetTextColor(0x0000FF);
    const platform::Rect item{0, 0, 200, 20};

    std::vector<std::pair<int32_t, int32_t>> drawn;  // command, x
    bool quietWhileAsked = false;
    SetSpellcheckerQuery([&](int32_t id) {
        quietWhileAsked = MessagesSuppressed();
        return id == 0x407;
    });
    SetCommandImageDrawer([&](int32_t command, platform::DeviceContext&, int32_t x, const platform::Rect&) {
        drawn.emplace_back(command, x);
        return 16;
    });
    m.DrawLanguageItem(0x407, dc, true, item);
    m.DrawLanguageItem(0x409, dc, false, item);
    SetSpellcheckerQuery({});
    SetCommandImageDrawer({});

    EXPECT_TRUE(quietWhileAsked);
    EXPECT_FALSE(MessagesSuppressed());
    EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, int32_t>>{{800, 3}}));
    // The last item drawn had no separator; draw one and look at its lines.
    m.DrawLanguageItem(0x409, dc, true, item);
    EXPECT_EQ(dc.GetPixel(199, 17), 0x0000FFu);
    EXPECT_EQ(dc.GetPixel(199, 18), 0xFFFFFFu);
    EXPECT_EQ(dc.GetPixel(199, 19), 0x0000FFu);
    bool textPainted = false;
    for (int x = 3; x < 120 && !textPainted; ++x)
        for (int y = 2; y < 16 && !textPainted; ++y) textPainted = dc.GetPixel(x, y) != 0xFFFFFFu;
    EXPECT_TRUE(textPainted);
}

} // namespace
