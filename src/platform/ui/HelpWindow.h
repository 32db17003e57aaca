#pragma once
// The help window: the program's built-in help pages (resources under
// "help/") in a browser of its own, one window for the run. Links between
// pages stay in the window; web links open in the desktop's browser.
#include <functional>
#include <string>

namespace platform::ui {

struct HelpPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    bool valid = false;  // false: the window's own first place
};

// Shows `page` ("name.htm" or "name.htm#anchor") of the built-in help;
// false, and nothing shown, when there is no such page. A window already
// open keeps its place; a new one takes `placement` when it is valid.
bool ShowHelpPage(const std::string& page, const std::string& title, const HelpPlacement& placement);
bool HelpWindowOpen();
// The open window's place (not valid when none is open).
HelpPlacement HelpWindowPlacement();
// The page and anchor shown ("name.htm#anchor"), empty when closed.
std::string HelpWindowPage();
// Follows a link of the shown page as a click would (tests).
void FollowHelpLink(const std::string& href);
void CloseHelpWindow();
// Saves a picture of the open window (screenshots); false when none is open.
bool SaveHelpWindowImage(const std::string& fileName);

}  // namespace platform::ui
