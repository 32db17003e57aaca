#include "foundation/text/PathUtils.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/storage/Options.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"

namespace {

constexpr char kSep = '/';

std::vector<std::string>& DirStack() {
    static std::vector<std::string> stack;
    return stack;
}

bool IsUtf8Continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsUtf8Continuation(c)) ++n;
    return n;
}

// Drops the first character, with all the bytes that make it.
void DropFirstChar(std::string& s) {
    std::size_t i = s.empty() ? 0 : 1;
    while (i < s.size() && IsUtf8Continuation(s[i])) ++i;
    s.erase(0, i);
}

std::string Join(const std::string& root, const std::vector<std::string>& parts) {
    std::string s = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) s += kSep;
        s += parts[i];
    }
    return s;
}

} // namespace

std::string RemoveFileExt(std::string_view fileName) {
    const std::size_t nameStart = fileName.find_last_of(kSep) == std::string_view::npos
                                      ? 0 : fileName.find_last_of(kSep) + 1;
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || dot <= nameStart) return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string GetCurrentFolder() {
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    if (ec) return std::string();
    if (folder.empty() || folder.back() != kSep) folder += kSep;
    return folder;
}

void PushCurrentDir() {
    std::error_code ec;
    const auto current = std::filesystem::current_path(ec);
    if (!ec) DirStack().push_back(current.string());
}

void PopCurrentDir() {
    auto& stack = DirStack();
    if (stack.empty()) return;
    std::error_code ec;   // a folder that has gone meanwhile leaves the current one
    std::filesystem::current_path(stack.back(), ec);
    stack.pop_back();
}

std::string ShortenPathToWidth(const std::string& path, const TTextMeasure& measure, int32_t width,
                               bool fullPaths) {
    const std::size_t lastSep = path.find_last_of(kSep);
    const bool namesFolder = !path.empty() && lastSep == path.size() - 1;
    std::string text = fullPaths || namesFolder || lastSep == std::string::npos
                           ? path : path.substr(lastSep + 1);
    if (measure(text) <= width) return text;

    // The root is everything up to the first run of separators ("/" or
    // "//server/"), when something follows it.
    std::string root, rest = text;
    const std::size_t firstSep = text.find(kSep);
    if (firstSep != std::string::npos) {
        const std::size_t runEnd = text.find_first_not_of(kSep, firstSep);
        if (runEnd != std::string::npos) {
            root = text.substr(0, runEnd);
            rest = text.substr(runEnd);
        }
    }
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = rest.find(kSep, from);
        parts.push_back(rest.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }

    // Inner folders give way first; the first folder is kept until only it
    // and the name remain.
    if (parts.size() >= 2) {
        const std::string ellipsisPart = std::string("...") + kSep;
        const int32_t ellipsisWidth = measure(ellipsisPart);
        bool dropped = false;
        std::size_t droppedAt = 0;
        while (parts.size() >= 2) {
            if (measure(Join(root, parts)) + (dropped ? ellipsisWidth : 0) <= width) break;
            droppedAt = parts.size() > 2 ? 1 : 0;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(droppedAt));
            dropped = true;
        }
        if (dropped) parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(droppedAt), "...");
    }

    // Then the name loses leading characters, keeping at least ten.
    const int32_t dotsWidth = measure("...");
    bool shortened = false;
    while (Utf8Length(parts.back()) > 10 && measure(Join(root, parts)) + (shortened ? dotsWidth : 0) > width) {
        DropFirstChar(parts.back());
        shortened = true;
    }
    if (shortened) parts.back() = "..." + parts.back();
    return Join(root, parts);
}

std::string ShortenPathToWidth(const std::string& path, const platform::DeviceContext& canvas,
                               int32_t width, bool fullPaths) {
    return ShortenPathToWidth(
        path,
        [&canvas](std::string_view text) { return canvas.TextExtentW(platform::Utf8ToUtf16(text)).cx; },
        width, fullPaths);
}

std::string ShortenPathToWidth(const std::string& path, const platform::DeviceContext& canvas,
                               int32_t width) {
    return ShortenPathToWidth(path, canvas, width, Options.General.FullPaths);
}
