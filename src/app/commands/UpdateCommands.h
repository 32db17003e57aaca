#pragma once
// The update check in the running program: the Help command, the monthly
// reminder while the main window closes, and the copy of updated user
// files at start-up.
namespace platform::ui {
class Form;
}

void InstallUpdateCheck(platform::ui::Form& main);
