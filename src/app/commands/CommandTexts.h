#pragma once
// The command text tables: the hint of every command and the menu caption
// of those that appear in menus, two built-in id-to-text resources
// (resources/commands/, made by scripts/gen-command-texts from the readable
// CommandTexts.txt beside them). The texts are read through the command
// manager (GetCommandHint, GetMenuCaption in Command.h).
#include <string>
#include <string_view>

inline constexpr std::string_view CommandHintsResource = "commands/COMMANDHINTS";
inline constexpr std::string_view MenuCaptionsResource = "commands/MENUCOMMANDS";

// Removes the accelerator marks of a caption: "&F" gives "F", "&&" gives "&".
std::string RemoveMenuAccelerators(std::string_view caption);
