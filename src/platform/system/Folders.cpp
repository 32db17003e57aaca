#include "platform/system/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string EnvPath(const char* name) {
    const char* v = std::getenv(name);
    // Relative values are invalid by the base-directory rules and ignored.
    if (v && v[0] == '/') return std::string(v);
    return {};
}

std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The user-dirs.dirs value of `key`, "$HOME" expanded; empty when absent.
std::string UserDir(const std::string& key) {
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.compare(0, 5, "$HOME") == 0) v = HomeFolder() + v.substr(5);
        if (v.empty() || v[0] != '/') return {};
        return StripSlash(v);
    }
    return {};
}

}  // namespace

std::string HomeFolder() {
    std::string h = EnvPath("HOME");
    if (!h.empty()) return StripSlash(h);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return StripSlash(pw->pw_dir);
    return "/";
}

std::string ConfigHome() {
    std::string v = EnvPath("XDG_CONFIG_HOME");
    return v.empty() ? HomeFolder() + "/.config" : StripSlash(v);
}

std::string DataHome() {
    std::string v = EnvPath("XDG_DATA_HOME");
    return v.empty() ? HomeFolder() + "/.local/share" : StripSlash(v);
}

std::string CacheHome() {
    std::string v = EnvPath("XDG_CACHE_HOME");
    return v.empty() ? HomeFolder() + "/.cache" : StripSlash(v);
}

std::string RuntimeDir() {
    std::string v = EnvPath("XDG_RUNTIME_DIR");
    if (!v.empty()) return StripSlash(v);
    std::string folder = CacheHome() + "/velmoria-runtime";
    MakeFolderTree(folder, 0700);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

std::string DocumentsFolder() {
    std::string d = UserDir("XDG_DOCUMENTS_DIR");
    // user-dirs.dirs points a missing entry at $HOME itself; keep that.
    return d.empty() ? HomeFolder() + "/Documents" : d;
}

std::string ExecutableFolder() {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return std::filesystem::current_path().string();
    buffer[n] = 0;
    return std::filesystem::path(buffer).parent_path().string();
}

std::string ExecutableFile() {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return {};
    buffer[n] = 0;
    return buffer;
}

bool IsPortableCopy() {
    struct stat st {};
    return ::stat((ExecutableFolder() + "/Velmoria.ini").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CurrentUserName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return {};
}

bool MakeFolderTree(const std::string& folder, unsigned mode) {
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::path p(folder);
    std::filesystem::path partial;
    for (const auto& part : p) {
        partial /= part;
        if (std::filesystem::is_directory(partial, ec)) continue;
        if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(p, ec);
}

std::string SpecialFolderPath(SpecialFolder kind, bool create) {
    std::string home = HomeFolder();
    auto userDir = [&](const char* key, const char* fallback) {
        std::string d = UserDir(key);
        return d.empty() ? home + "/" + fallback : d;
    };
    std::string path;
    switch (kind) {
    case SpecialFolder::Desktop: path = userDir("XDG_DESKTOP_DIR", "Desktop"); break;
    case SpecialFolder::Documents: path = DocumentsFolder(); break;
    case SpecialFolder::Pictures: path = userDir("XDG_PICTURES_DIR", "Pictures"); break;
    case SpecialFolder::Music: path = userDir("XDG_MUSIC_DIR", "Music"); break;
    case SpecialFolder::Videos: path = userDir("XDG_VIDEOS_DIR", "Videos"); break;
    case SpecialFolder::Downloads: path = userDir("XDG_DOWNLOAD_DIR", "Downloads"); break;
    case SpecialFolder::Templates: path = userDir("XDG_TEMPLATES_DIR", "Templates"); break;
    case SpecialFolder::UserConfig: path = ConfigHome(); break;
    case SpecialFolder::UserData: path = DataHome(); break;
    case SpecialFolder::Cache: path = CacheHome(); break;
    case SpecialFolder::Fonts: path = DataHome() + "/fonts"; break;
    }
    if (create && !MakeFolderTree(path, 0755)) return {};
    return path;
}

}  // namespace platform
