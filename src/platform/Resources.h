#pragma once
// Built-in resources (menus, command texts, hot-key table, images, word lists,
// templates). Every file under resources/ is compiled into the program and is
// found here by its path relative to resources/ ("menus/main.txt").
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The bytes of a built-in resource; empty view and false when absent.
bool FindResource(std::string_view name, std::string_view& data);
std::string_view ResourceData(std::string_view name); // empty when absent
bool ResourceExists(std::string_view name);
// Names of all resources whose path begins with prefix, sorted.
std::vector<std::string> ListResources(std::string_view prefix = {});

} // namespace platform
