// The help: every topic the program names has a built-in page (and its
// anchor), links between pages lead somewhere, the help window shows the
// page asked for and keeps its place, and pages it lacks go to the web
// help at most once every few seconds.
#include "services/Help.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/graphics/InterfaceResources.h"
#include "foundation/storage/IniFile.h"
#include "platform/Resources.h"
#include "platform/system/Shell.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

// Checks the help data and the help window from both ends: the resources are read directly to see
// that pages and anchors exist, and the manager is then driven to see which page or web address it
// picks. A page name may carry an anchor after '#', so the helpers here split it, and ExpectPage
// combines them for one topic. The plain tests need no window. Those on HelpWindowTest swap the
// process launcher for a recorder, so a browser call becomes an entry in a list.
std::string PageFile(const std::string& page) { return page.substr(0, page.find('#')); }

// A name without '#' passes, as there is no anchor to find. For "lists_2.htm#_2_3" the text of
// lists_2.htm must contain id="_2_3" or name="_2_3", in double quotes exactly as written here. The
// page's existence is a separate check, which callers make themselves.
bool PageHasAnchor(const std::string& page) {
    const size_t hash = page.find('#');
    if (hash == std::string::npos) return true;
    const std::string anchor = page.substr(hash + 1);
    const std::string_view html = platform::ResourceData("help/" + PageFile(page));
    return html.find("id=\"" + anchor + "\"") != std::string_view::npos ||
           html.find("name=\"" + anchor + "\"") != std::string_view::npos;
}

// ASSERT_FALSE leaves this helper only, not the calling test, so a topic without a page is
// reported and the caller's loop goes on to the next one. It also keeps the two resource checks
// from running on an empty name.
void ExpectPage(const THelpManager& help, int32_t topic, const std::string& why) {
    const std::string page = help.PageOfTopic(topic);
    ASSERT_FALSE(page.empty()) << why << " " << topic << " has no topic";
    EXPECT_TRUE(platform::ResourceExists("help/" + PageFile(page))) << why << " " << topic << ": " << page;
    EXPECT_TRUE(PageHasAnchor(page)) << why << " " << topic << ": " << page;
}

TEST(Help, TheTopicTableAsShipped) {
    THelpManager help;
    EXPECT_EQ(help.Topics().size(), 114u);
    // Several topics may share a page, as 4000 to 4002 do, and a page may come with its anchor.
    // The last row pins the answer for an unknown topic: an empty string, which ExpectPage relies
    // on.
    const std::pair<int32_t, const char*> rows[] = {
        {24800, "_loadsave_settings.htm#SuperCmpctSave"},
        {4000, "_page_settings.htm"},
        {4001, "_page_settings.htm"},
        {4002, "_page_settings.htm"},
        {15010, "lists_2.htm#_2_3"},
        {300000, "hotkeys_cursor.htm"},
        {23000, "_sound_settings.htm"},
        {12345, ""},
    };
    for (const auto& [topic, page] : rows) EXPECT_EQ(help.PageOfTopic(topic), page) << topic;
}

TEST(Help, BrokenTableLinesAreSkipped) {
    // One line survives of six. Topic 10 is good and must lose its '\r', or the page would not
    // compare equal to "ok.htm". The others fail in turn: a comment, a topic that is not a number,
    // a space instead of a tab, a page that climbs out with "..", and no page at all.
    THelpManager help(std::string_view("# comment\n10\tok.htm\r\nx1\tbad.htm\n20 nopage\n30\t../escape.htm\n40\t\n"));
    EXPECT_EQ(help.Topics().size(), 1u);
    EXPECT_EQ(help.PageOfTopic(10), "ok.htm");
}

// Every topic the program can ask for: the table's, the tips', the help
// commands of the menus and the help contexts written in the sources.
TEST(Help, EveryTopicTheProgramNamesHasItsPage) {
    THelpManager help;
    for (const auto& [topic, page] : help.Topics()) ExpectPage(help, topic, "table");

    TTipManager tips;
    // Topic 0 means the tip has no help page, so it is passed over.
    for (int32_t line = 0; line < tips.LineCount(); ++line)
        if (int32_t topic = tips.GetTip(line).Topic) ExpectPage(help, topic, "tip");

    const std::string menus(platform::ResourceData("menus/Menus.txt"));
    // Matches six-digit numbers from 100000 to 101999 that follow a tab. That is wider than the
    // help commands, so the range test below narrows it: 101500 matches here but is not looked up.
    std::regex command(R"(\t(10[01]\d\d\d)\b)");
    for (auto it = std::sregex_iterator(menus.begin(), menus.end(), command); it != std::sregex_iterator(); ++it) {
        const int32_t id = std::stoi((*it)[1]);
        if (id >= 100060 && id <= 101000) ExpectPage(help, id, "help command");
    }

    // Finds contexts written as literal numbers, either assigned or passed to SetHelpContext. A
    // context given through a named constant does not match and is not checked here.
    std::regex context(R"((?:HelpContext = |SetHelpContext\()(\d+))");
    // A set, so a context used in many sources is checked and reported once. Zero is left out when
    // inserting.
    std::set<int32_t> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VEL_SOURCE_DIR) + "/src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), context); it != std::sregex_iterator(); ++it)
            if (int32_t id = std::stoi((*it)[1])) named.insert(id);
    }
    // Without this, a wrong source folder or a changed way of writing contexts would leave the set
    // empty and the loop below would pass having checked nothing.
    EXPECT_FALSE(named.empty());
    for (int32_t id : named) ExpectPage(help, id, "help context");
}

TEST(Help, LinksBetweenPagesLeadSomewhere) {
    std::regex link(R"(href="([^"]+)\")");
    const std::vector<std::string> pages = platform::ListResources("help/");
    // Guards against an empty or shortened listing, with which the loop would pass without looking
    // at many links.
    ASSERT_GT(pages.size(), 90u);
    for (const std::string& name : pages) {
        // The length test must come first: for a name under four characters size() - 4 would wrap
        // round and substr would throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".htm") continue;
        // Listed names already carry the "help/" prefix, so they are used as they are, while link
        // targets need it added.
        const std::string html(platform::ResourceData(name));
        for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            // Web links are not followed. Any other target is taken as a page name relative to
            // "help/", with an optional anchor.
            if (target.rfind("https://", 0) == 0) continue;
            SCOPED_TRACE(name + " -> " + target);
            EXPECT_TRUE(platform::ResourceExists("help/" + PageFile(target)));
            EXPECT_TRUE(PageHasAnchor(target));
        }
    }
}

// Stands in for the system's launcher during a test. Tests read launched to learn whether a
// browser would have been started, and with what arguments.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reports success without starting anything. The lambda holds this, so it must not stay
        // installed after the fixture is gone; TearDown puts the previous launcher back.
        previous_ = platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        platform::ui::CloseHelpWindow();
        platform::SetLauncher(std::move(previous_));
    }
    std::vector<std::vector<std::string>> launched;
    platform::Launcher previous_;
};

TEST_F(HelpWindowTest, TopicsOpenTheirPageAndTheWindowKeepsItsPlace) {
    THelpManager help;
    // Position, size and two flags. The size differs from the one set further down, so the test
    // can tell which placement the window took.
    help.Placement = {40, 30, 700, 500, false, true};
    help.ShowHelpTopic(24800);
    platform::ui::PumpEvents(20);
    ASSERT_TRUE(platform::ui::HelpWindowOpen());
    EXPECT_EQ(platform::ui::HelpWindowPage(), "_loadsave_settings.htm#SuperCmpctSave");
    platform::ui::HelpPlacement shown = platform::ui::HelpWindowPlacement();
    EXPECT_EQ(shown.width, 700);
    EXPECT_EQ(shown.height, 500);

    // Another topic in the open window leaves it where it is.
    help.Placement = {0, 0, 300, 300, false, true};
    // The placement was just changed to 300 by 300, yet the width stays 700: a placement counts
    // when the window opens, not when an open window changes page.
    help.ShowHelpTopic(23000);
    EXPECT_EQ(platform::ui::HelpWindowPage(), "_sound_settings.htm");
    EXPECT_EQ(platform::ui::HelpWindowPlacement().width, 700);
    // Copies the window's actual placement back into the manager, replacing the 300 set above with
    // 700.
    help.RememberWindowPlacement();
    EXPECT_EQ(help.Placement.width, 700);

    // Links lead to other pages; a link to a page that is not there stays put.
    platform::ui::FollowHelpLink("sounds.htm");
    EXPECT_EQ(platform::ui::HelpWindowPage(), "sounds.htm");
    platform::ui::FollowHelpLink("no_such_page.htm");
    EXPECT_EQ(platform::ui::HelpWindowPage(), "sounds.htm");
    help.ShowHelpContents();
    EXPECT_EQ(platform::ui::HelpWindowPage(), "index.htm");
    EXPECT_TRUE(launched.empty()) << "built-in pages need no browser";

    help.ShowHelpTopic(12345);  // unknown: nothing happens
    EXPECT_EQ(platform::ui::HelpWindowPage(), "index.htm");
}

TEST_F(HelpWindowTest, PagesNotBuiltInGoToTheWebHelpOnceInThreeSeconds) {
    THelpManager help(std::string_view("10\tmissing.htm#part\n"));
    help.ShowHelpTopic(10);
    help.ShowHelpTopic(10);  // F1 pressed twice quickly
    // An ASSERT, since launched[0] is read next. Two requests gave one launch, so the second was
    // dropped, not queued.
    ASSERT_EQ(launched.size(), 1u);
    // The address is the last launcher argument, and the anchor is carried over to the web page.
    EXPECT_EQ(launched[0].back(), "https://www.velmoria.org/en/help/missing.htm#part");
    EXPECT_FALSE(platform::ui::HelpWindowOpen());

    // A host setting that is not a plain host name never reaches the browser.
    THelpManager other(std::string_view("10\tmissing.htm\n"));
    other.HelpHost = "evil.example/x?";
    other.ShowHelpTopic(10);
    EXPECT_EQ(launched.size(), 1u);
}

TEST(Help, PlacementAndHostSurviveTheSettings) {
    testing_support::TempDir dir;
    THelpManager help(std::string_view(""));
    // A negative x is a legal position, for instance on a screen to the left, so the sign has to
    // survive the round trip.
    help.Placement = {-5, 12, 800, 640, true, true};
    help.HelpHost = "help.example.org";
    const std::string path = (dir / "v.ini").string();
    {
        TIniFile out(path, true);
        help.Save(out);
        // Save only hands the values to the ini object; this call writes the file. The block then
        // ends, so the writer is gone before the file is opened again for reading.
        ASSERT_TRUE(out.UpdateFile());
    }
    TIniFile in(path, false);
    THelpManager again(std::string_view(""));
    again.Load(in);
    EXPECT_TRUE(again.Placement.valid);
    EXPECT_EQ(again.Placement.x, -5);
    EXPECT_EQ(again.Placement.width, 800);
    EXPECT_TRUE(again.Placement.maximized);
    EXPECT_EQ(again.HelpHost, "help.example.org");
}

}  // namespace

namespace {

// A picture of the help window for a person to look at (scripts/screenshot dialogs).
TEST_F(HelpWindowTest, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    // Skipped in ordinary runs, as the test needs a folder to put the picture in.
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    THelpManager help;
    help.Placement = {20, 20, 640, 480, false, true};
    help.ShowHelpTopic(214000);
    // Lets the window handle its events, painting included, before the image is taken.
    platform::ui::PumpEvents(300);
    EXPECT_TRUE(platform::ui::SaveHelpWindowImage(std::string(dir) + "/help-window.png"));
}

}  // namespace
