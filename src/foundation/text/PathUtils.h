#pragma once
// Helpers on file paths (UTF-8, "/" between folders): a name without its
// extension, the current folder and a stack of current folders, and a path
// shortened to fit a width in menus and lists.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform { class DeviceContext; }

// The name without its extension (the part from the last "." of the last
// path element). A leading dot marks a hidden file here, not an extension,
// so ".profile" stays whole.
std::string RemoveFileExt(std::string_view fileName);

// The current folder, ending with "/".
std::string GetCurrentFolder();
// Saves the current folder on a process-wide stack; PopCurrentDir makes the
// newest saved folder current again and removes it (nothing when empty).
void PushCurrentDir();
void PopCurrentDir();

// Width of a UTF-8 text in the units the caller fits to (pixels).
using TTextMeasure = std::function<int32_t(std::string_view)>;

// The path as it fits `width`: the file name alone unless full paths are
// shown (or the path names a folder); then inner folders give way to "..."
// one by one, keeping the first folder as long as possible; then the last
// element loses leading characters behind "..." while it is longer than
// 10 characters.
std::string ShortenPathToWidth(const std::string& path, const TTextMeasure& measure, int32_t width,
                               bool fullPaths);
// The same, measured with the font selected into the context.
std::string ShortenPathToWidth(const std::string& path, const platform::DeviceContext& canvas,
                               int32_t width, bool fullPaths);
// ... with full paths as the user's "show full paths" option says.
std::string ShortenPathToWidth(const std::string& path, const platform::DeviceContext& canvas,
                               int32_t width);
