/*
 * Turns numeric topic ids into help pages and shows them in the built-in window or, when that
 * fails, in the browser. The constructor parses the topic table once; topic and contents requests
 * then meet in ShowPage, which falls back to ShowOnlineHelp. The web path limits how often it
 * opens a page and checks host and page before joining them into an address. Load has to run
 * before a stored host or window place takes effect.
 */
#include "services/Help.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <sstream>

#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/ui/UiServices.h"
#include "platform/Resources.h"

namespace {

constexpr int32_t kHelpSound = 8300;
constexpr auto kOnlineInterval = std::chrono::milliseconds(3000);
constexpr char kWindowTitle[] = "Velmoria Help";

std::unique_ptr<THelpManager> g_help;

// A host name as typed in the settings: letters, digits, dots, hyphens and
// a port; anything else could turn the address into another one.
bool IsPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':')) return false;
    return host.front() != '.' && host.front() != '-';
}

// A page name of the table: a file name with an optional anchor.
bool IsPlainPage(const std::string& page) {
    // An empty name passes and leads to the web help's front page; the table parser rules out
    // empty names itself.
    for (char c : page)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '#'))
            return false;
    return true;
}

}  // namespace

THelpManager::THelpManager() : THelpManager(platform::ResourceData("help/HELPINDEX.txt")) {}

// Malformed lines are skipped one by one, so a bad line costs only its own topic. When an id
// occurs twice, the later line wins.
THelpManager::THelpManager(std::string_view index) {
    size_t start = 0;
    while (start < index.size()) {
        size_t end = index.find('\n', start);
        if (end == std::string_view::npos) end = index.size();
        std::string_view line = index.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        int32_t id = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
        // The whole field before the tab must be a number: for "12x" parsing stops at the x, short
        // of the tab, and the line is dropped.
        if (ec != std::errc() || ptr != line.data() + tab) continue;
        // Trailing carriage returns and spaces go before the check, which would refuse "index.htm"
        // with a carriage return behind it.
        std::string page(line.substr(tab + 1));
        while (!page.empty() && (page.back() == '\r' || page.back() == ' ')) page.pop_back();
        if (!page.empty() && IsPlainPage(page)) Topics_[id] = page;
    }
}

std::string THelpManager::PageOfTopic(int32_t topic) const {
    auto it = Topics_.find(topic);
    return it == Topics_.end() ? std::string() : it->second;
}

void THelpManager::ShowPage(const std::string& page) {
    if (platform::ui::ShowHelpPage(page, kWindowTitle, Placement)) {
        PlayEvent(kHelpSound);
        return;
    }
    ShowOnlineHelp(page);
}

void THelpManager::ShowHelpTopic(int32_t topic) {
    const std::string page = PageOfTopic(topic);
    // An unknown topic does nothing; it does not open the contents page.
    if (!page.empty()) ShowPage(page);
}

void THelpManager::ShowHelpContents() { ShowPage(kHelpContentsPage); }

void THelpManager::ShowOnlineHelp(const std::string& page) {
    const auto now = std::chrono::steady_clock::now();
    // OnlineOpened_ lets the first request through whatever the clock reads. After that a request
    // 2999 ms later is dropped and one at 3000 ms opens. Refused requests leave LastOnline_ alone,
    // so they do not prolong the wait.
    if (OnlineOpened_ && now - LastOnline_ < kOnlineInterval) return;
    if (!IsPlainHost(HelpHost) || !IsPlainPage(page)) return;
    OpenUrlOrFile("https://" + HelpHost + "/en/help/" + page);
    PlayEvent(kHelpSound);
    LastOnline_ = now;
    OnlineOpened_ = true;
}

void THelpManager::RememberWindowPlacement() {
    platform::ui::HelpPlacement p = platform::ui::HelpWindowPlacement();
    // Without a valid answer from the window, the last known place is kept.
    if (p.valid) Placement = p;
}

void THelpManager::Load(TSettingsStorage& store) {
    const std::string previous = store.RootPath;
    store.OpenKey("Help");
    HelpHost = store.ReadString("HelpHost", kDefaultHelpHost);
    std::istringstream in(store.ReadString("HelpWindowPlacement", ""));
    char c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int x = 0, y = 0, w = 0, h = 0, max = 0;
    // "10,20,640,480,1" gives a maximized window of 640 by 480 at 10,20. Text that fails a check
    // leaves Placement as it was; x and y may be negative.
    if (in >> x >> c1 >> y >> c2 >> w >> c3 >> h >> c4 >> max && c1 == ',' && c2 == ',' && c3 == ',' &&
        c4 == ',' && w > 0 && h > 0 && w < 100000 && h < 100000)
        Placement = {x, y, w, h, max != 0, true};
    store.RootPath = previous;
}

void THelpManager::Save(TSettingsStorage& store) const {
    const std::string previous = store.RootPath;
    store.OpenKey("Help");
    if (HelpHost != kDefaultHelpHost) store.WriteString("HelpHost", HelpHost);
    if (Placement.valid) {
        store.WriteString("HelpWindowPlacement", std::to_string(Placement.x) + "," + std::to_string(Placement.y) +
                                                     "," + std::to_string(Placement.width) + "," +
                                                     std::to_string(Placement.height) + "," +
                                                     (Placement.maximized ? "1" : "0"));
    }
    store.RootPath = previous;
}

THelpManager& GetHelpManager() {
    // A call after FreeHelpManager makes a fresh manager, with default settings until Load runs
    // again.
    if (!g_help) g_help = std::make_unique<THelpManager>();
    return *g_help;
}

bool HelpManagerExists() { return g_help != nullptr; }

void FreeHelpManager() {
    platform::ui::CloseHelpWindow();
    g_help.reset();
}
