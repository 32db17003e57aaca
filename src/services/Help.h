#pragma once
// Help: the page of a topic id (a dialog's help context or a help
// command) in the built-in help window; a page the program does not carry
// opens on the web help site instead. The window's place is kept between
// runs.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/ui/HelpWindow.h"

class TSettingsStorage;

// The web help host when the settings name none.
inline constexpr char kDefaultHelpHost[] = "www.velmoria.org";

class THelpManager {
public:
    THelpManager();
    // The same over a given topic table ("id<TAB>page" lines; tests).
    explicit THelpManager(std::string_view index);

    // The page of a topic ("name.htm" or "name.htm#anchor"), empty when
    // the table has none.
    std::string PageOfTopic(int32_t topic) const;
    const std::map<int32_t, std::string>& Topics() const { return Topics_; }

    void ShowHelpTopic(int32_t topic);
    void ShowHelpContents();
    // The web help page (an empty page: the help's front page); at most one
    // browser page every three seconds, however often it is asked for.
    void ShowOnlineHelp(const std::string& page);
    // Keeps the open window's place for the next run.
    void RememberWindowPlacement();

    platform::ui::HelpPlacement Placement;
    std::string HelpHost = kDefaultHelpHost;

    void Load(TSettingsStorage& store);
    void Save(TSettingsStorage& store) const;

private:
    void ShowPage(const std::string& page);
    std::map<int32_t, std::string> Topics_;
    std::chrono::steady_clock::time_point LastOnline_{};
    bool OnlineOpened_ = false;
};

// The one help manager, made on first use.
THelpManager& GetHelpManager();
bool HelpManagerExists();
void FreeHelpManager();

// The contents page of the built-in help.
inline constexpr char kHelpContentsPage[] = "index.htm";
