#pragma once
// The two halves of a path (UTF-8, "/" between folders), as every dialog,
// list and file command shows or joins them.
#include <string>

// What follows the last "/"; the whole path when it has none.
std::string FileNameOf(const std::string& path);
// Up to and with the last "/"; empty when the path has none.
std::string FolderOf(const std::string& path);
