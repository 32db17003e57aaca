#include "foundation/Favorites.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/text/FileUtils.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/text/SystemFolders.h"

namespace fs = std::filesystem;

namespace {

std::string g_folder;  // set by tests; empty: the program's

void AddSubfolders(const fs::path& root, const std::string& relative, std::vector<std::string>& out) {
    out.push_back(relative);
    std::error_code ec;
    const fs::path here = relative.empty() ? root : root / relative;
    for (fs::directory_iterator it(here, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ignored;
        if (it->is_symlink(ignored) || !it->is_directory(ignored)) continue;
        const std::string name = it->path().filename().string();
        AddSubfolders(root, relative.empty() ? name : relative + "/" + name, out);
    }
}

}  // namespace

std::string FavoritesFolder() {
    if (!g_folder.empty()) return g_folder;
    return GetProgramFolder(pfkDocuments) + "Favorites";
}

void SetFavoritesFolderPath(const std::string& folder) { g_folder = folder; }

std::vector<std::string> FavoriteFolders(const std::string& root) {
    std::vector<std::string> out;
    AddSubfolders(root, "", out);
    return out;
}

std::vector<std::string> FavoriteLinks(const std::string& root) {
    std::vector<std::string> links;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return links;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && IsShortcutFile(it->path().string())) links.push_back(it->path().string());
    }
    std::sort(links.begin(), links.end());
    return links;
}

bool IsFavoriteSubfolder(const std::string& subfolder) {
    if (subfolder.empty()) return true;
    if (subfolder.front() == '/' || subfolder.back() == '/') return false;
    size_t start = 0;
    while (start <= subfolder.size()) {
        const size_t slash = std::min(subfolder.find('/', start), subfolder.size());
        const std::string part = subfolder.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (unsigned char c : part)
            if (c < 0x20) return false;
        start = slash + 1;
    }
    return true;
}

std::string FavoriteLinkName(const std::string& document) {
    return fs::path(document).filename().string() + ".desktop";
}

bool AddFavorite(const std::string& root, const std::string& document, const std::string& subfolder,
                 std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (document.empty() || document[0] != '/' || fs::path(document).filename().empty())
        return fail("\"" + document + "\" is not a document's path.");
    if (!IsFavoriteSubfolder(subfolder)) return fail("\"" + subfolder + "\" is not a folder of the favorites.");
    const fs::path folder = subfolder.empty() ? fs::path(root) : fs::path(root) / subfolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return fail("Cannot create the folder \"" + folder.string() + "\".");
    const std::string link = (folder / FavoriteLinkName(document)).string();
    std::string why;
    if (!CreateShortcut(link, document, EncodePathVars(document), "", &why))
        return fail("Cannot write \"" + link + "\"" + (why.empty() ? "." : ": " + why + "."));
    return true;
}

int RemoveObsoleteFavorites(const std::vector<std::string>& links) {
    int removed = 0;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        std::string target;
        if (!ResolveShortcut(*it, target)) continue;
        std::error_code ec;
        if (fs::exists(target, ec) || ec) continue;
        if (fs::remove(*it, ec)) ++removed;
    }
    return removed;
}
