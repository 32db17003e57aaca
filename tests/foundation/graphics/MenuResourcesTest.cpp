// Menus from menu resources.
#include <gtest/gtest.h>

#include <map>

#include "foundation/graphics/MenuResources.h"
#include "platform/Resources.h"

namespace {

std::string Item(const std::string& caption, int32_t id) {
    std::string s(1, char(caption.size()));
    s += caption;
    for (int i = 0; i < 4; ++i) s.push_back(char(uint32_t(id) >> (8 * i)));
    return s;
}
const std::string Open(1, char(254)), Close(1, char(255));

class MenuResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMenuLoadServices sv;
        sv.FindMenuResource = [this](std::string_view name) -> std::string_view {
            auto it = resources.find(std::string(name));
            return it == resources.end() ? std::string_view() : std::string_view(it->second);
        };
        sv.CustomizingMenus = [this] { return customizing; };
        sv.IsPlaceholderCommand = [](int32_t id) { return id == 1500; };
        sv.CommandHint = [](int32_t id) { return "Hint " + std::to_string(id); };
        SetMenuLoadServices(sv);
    }
    void TearDown() override { SetMenuLoadServices({}); }
    bool Load(TMenuResource& m, const std::string& data) {
        return LoadMenuFromData(m, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    std::map<std::string, std::string> resources;
    bool customizing = false;
};

TEST_F(MenuResourcesTest, ItemsAndNestedSubmenus) {
    TMenuResource m;
    EXPECT_FALSE(Load(m, Item("&File", 0) + Open + Item("&Open", 101) + Item("-", 0) + Close + Item("&Edit", 3000)));
    ASSERT_EQ(m.Items.size(), 2u);
    EXPECT_EQ(m.Items[0].Caption, "&File");
    ASSERT_EQ(m.Items[0].Items.size(), 2u);
    EXPECT_EQ(m.Items[0].Items[0].Tag, 101);
    EXPECT_EQ(m.Items[0].Items[1].Caption, "-");
    EXPECT_EQ(m.Items[1].Tag, 3000);
    // deeper levels, a negative id, and a cut-off item ending the data
    TMenuResource deep;
    const std::string data = Item("A", 0) + Open + Item("B", 0) + Open + Item("C", -5) + Close + Close + Item("D", 7);
    Load(deep, data + Item("E", 8).substr(0, 4));
    ASSERT_EQ(deep.Items.size(), 2u);
    EXPECT_EQ(deep.Items[0].Items[0].Items[0].Tag, -5);
    // a submenu with no item before it belongs to nothing
    TMenuResource orphan;
    Load(orphan, Open + Item("X", 1) + Close + Item("Y", 2));
    ASSERT_EQ(orphan.Items.size(), 1u);
    EXPECT_EQ(orphan.Items[0].Tag, 2);
    // endless nesting stops without harm
    TMenuResource nested;
    std::string many;
    for (int i = 0; i < 10000; ++i) many += Item("n", i) + Open;
    Load(nested, many);
    EXPECT_EQ(nested.Items.size(), 1u);
}

TEST_F(MenuResourcesTest, FixedSubmenusAndPlaceholders) {
    resources["DOCPROJECT"] = Item("Project &Open", 1311) + Item("Project &Save", 1312);
    resources["TLBAR"] = Item("Standard", 6031);
    TMenuResource m;
    const std::string data = Item("&File", 0) + Open + Item("x", cmDocumentProject) + Open + Item("stale", 1399) +
                             Close + Item("(list)", cmEmptyListPlaceholder) + Item("Recent", 1500) + Close +
                             Item("t", cmToolbars);
    EXPECT_TRUE(Load(m, data)); // the stale item under Document Project went
    const auto& file = m.Items[0].Items;
    ASSERT_EQ(file.size(), 2u);   // the placeholder is dropped
    EXPECT_EQ(file[0].Caption, "Document Project");
    ASSERT_EQ(file[0].Items.size(), 2u);
    EXPECT_EQ(file[0].Items[1].Tag, 1312);
    EXPECT_EQ(file[1].Caption, "Recent");
    EXPECT_EQ(m.Items[1].Caption, "Toolbars");
    ASSERT_EQ(m.Items[1].Items.size(), 1u);
    EXPECT_EQ(m.Items[1].Items[0].Tag, 6031);

    // while menus are customised, placeholders show what they stand for
    customizing = true;
    TMenuResource c;
    EXPECT_FALSE(Load(c, data));
    const auto& cf = c.Items[0].Items;
    ASSERT_EQ(cf.size(), 3u);
    EXPECT_EQ(cf[0].Items.size(), 1u);   // not rebuilt from its resource
    EXPECT_EQ(cf[1].Caption, "(Empty)");
    EXPECT_FALSE(cf[1].Enabled);
    EXPECT_EQ(cf[2].Caption, "Hint 1500");
}

TEST_F(MenuResourcesTest, ResourcesThatNameThemselvesStop) {
    resources["DOCPROJECT"] = Item("again", cmDocumentProject) + Item("Open", 1311);
    TMenuResource m;
    LoadMenuResource(m, "DOCPROJECT", false);
    EXPECT_FALSE(m.Images);
    ASSERT_EQ(m.Items.size(), 2u);
    EXPECT_EQ(m.Items[0].Caption, "Document Project");
}

TEST_F(MenuResourcesTest, FindByTagSearchesSubmenusFirstFromTheLast) {
    TMenuResource m;
    Load(m, Item("A", 5) + Open + Item("A1", 5) + Item("A2", 5) + Close + Item("B", 9));
    EXPECT_EQ(FindMenuItemByTag(m.Items, 5), &m.Items[0].Items[1]);
    EXPECT_EQ(FindMenuItemByTag(m.Items, 9), &m.Items[1]);
    EXPECT_EQ(FindMenuItemByTag(m.Items, 77), nullptr);
    TMenuResourceItem parent;
    parent.Items.push_back({"old", 1, true, {}});
    resources["TLBAR"] = Item("new", 2);
    AppendMenuResourceItems(parent, "TLBAR");
    ASSERT_EQ(parent.Items.size(), 2u);
    EXPECT_EQ(parent.Items[0].Tag, 2);
}

// The writer gives back the form the reader reads: the built-in menus byte
// for byte, key texts and generated items left out, over-long captions cut.
TEST_F(MenuResourcesTest, WritingAMenuGivesBackItsBytes) {
    SetMenuLoadServices({});  // the built-in resources
    auto placeholder = [](int32_t id) { return id == 1300 || id == 1310 || id == 6030 || id == 660 || id == 90300 ||
                                               id == 90400 || id == 1250; };
    for (const char* name : {"MAIN", "DOCPROJECT", "TLBAR", "STATBAR", "DOCBAR"}) {
        SCOPED_TRACE(name);
        TMenuResource m;
        LoadMenuResource(m, name, true);
        ASSERT_FALSE(m.Items.empty());
        const std::string_view bytes = platform::ResourceData(std::string("menus/") + name);
        const std::vector<uint8_t> written = SaveMenuToMemory(m.Items, placeholder);
        EXPECT_EQ(std::string(written.begin(), written.end()), std::string(bytes));
    }
    struct Case {
        const char* what;
        std::vector<TMenuResourceItem> items;
        std::string bytes;
    } cases[] = {
        {"a menu with an item and a separator",
         {{"&File", 0, true, {{"&Open...", 120, true, {}}, {"-", 0, true, {}}}}},
         Item("&File", 0) + Open + Item("&Open...", 120) + Item("-", 0) + Close},
        {"a key text after a tab", {{"&Copy\tCtrl+C", 3340, true, {}}}, Item("&Copy", 3340)},
        {"a submenu of only the empty marker",
         {{"&Sub", 0, true, {{"(Empty)", cmEmptyListPlaceholder, false, {}}}}},
         Item("&Sub", 0) + Open + Item("?", cmEmptyListPlaceholder) + Close},
        {"a placeholder and the items made for it", {{"Recent", 1500, true, {{"a.rtf", -1, true, {}}}}},
         Item("?", 1500)},
        {"a caption too long for its length byte", {{std::string(300, 'x'), 7, true, {}}},
         Item(std::string(253, 'x'), 7)},
        {"a negative id", {{"x", -2, true, {}}}, Item("x", -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> written = SaveMenuToMemory(c.items, [](int32_t id) { return id == 1500; });
        EXPECT_EQ(std::string(written.begin(), written.end()), c.bytes);
    }
}

} // namespace
