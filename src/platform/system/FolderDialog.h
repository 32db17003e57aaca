#pragma once
// The desktop's folder chooser.
#include <string>

namespace platform {

// Shows the chooser with `folder` preselected (file-system folders only);
// true with `folder` set when the user chose one. Without a display it
// returns false at once.
bool ChooseFolder(const std::string& title, std::string& folder);

}  // namespace platform
