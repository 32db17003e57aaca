#include "foundation/text/SystemFolders.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"

namespace fs = std::filesystem;

namespace {

// Deep enough for any real tree; a deeper one (or a loop through bind
// mounts) is cut here instead of exhausting the stack.
constexpr int kMaxFolderDepth = 128;

std::array<std::optional<std::string>, 8>& FolderCache() {
    static std::array<std::optional<std::string>, 8> cache;
    return cache;
}

std::string WithSlash(std::string path) {
    IncludeTrailingBackslash(path);
    return path;
}

std::string ComputeProgramFolder(TProgramFolderKind kind) {
    const bool portable = platform::IsPortableCopy();
    switch (kind) {
    case pfkSharedData:
        return portable ? GetProgramPath() : WithSlash(platform::DataHome()) + "velmoria/";
    case pfkHidden: return GetProgramFolder(pfkSharedData) + "Hidden/";
    case pfkPublic: return GetProgramFolder(pfkSharedData) + "Public/";
    case pfkUserSettings:
        return portable ? GetProgramPath() : WithSlash(platform::ConfigHome()) + "velmoria/";
    case pfkDocuments:
        return portable ? GetProgramPath() : WithSlash(platform::DocumentsFolder()) + "Velmoria/";
    case pfkSpellcheck: return GetProgramFolder(pfkDocuments) + "Spellcheck/";
    case pfkCache: return WithSlash(platform::CacheHome()) + "velmoria/";
    case pfkRuntime: return WithSlash(platform::RuntimeDir()) + "velmoria/";
    }
    return GetProgramPath();
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "*" and "?" over the whole name, letter case ignored; iterative, so no
// mask makes it slow beyond name length × mask length.
bool MatchesMask(const std::string& name, const std::string& mask) {
    if (mask.empty() || mask == "*" || mask == "*.*") return true;
    size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

bool IsRealFolder(const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_directory(ec) && !e.is_symlink(ec);
}

bool FindIn(const fs::path& folder, const std::string& mask, std::vector<std::string>& list, bool addEmpty,
            int depth) {
    if (depth > kMaxFolderDepth) return false;
    size_t before = list.size();
    std::vector<fs::directory_entry> entries = SortedEntries(folder);
    for (const auto& e : entries) {
        if (!IsRealFolder(e)) continue;
        if (!FindIn(e.path(), mask, list, addEmpty, depth + 1) && addEmpty) list.push_back(e.path().string() + "/");
    }
    std::error_code ec;
    for (const auto& e : entries)
        if (e.is_regular_file(ec) && !e.is_symlink(ec) && MatchesMask(e.path().filename().string(), mask))
            list.push_back(e.path().string());
    return list.size() > before;
}

bool WipeTree(const fs::path& folder, int depth) {
    if (depth > kMaxFolderDepth) return false;
    bool ok = true;
    std::error_code ec;
    for (const auto& e : SortedEntries(folder)) {
        if (e.is_symlink(ec)) ok = fs::remove(e.path(), ec) && ok;  // the link only
        else if (e.is_directory(ec)) ok = WipeTree(e.path(), depth + 1) && ok;
        else ok = WipeAndDeleteFile(e.path().string()) && ok;
    }
    return fs::remove(folder, ec) && ok;
}

bool CopyTree(const fs::path& source, const fs::path& dest, bool overwrite, const std::set<fs::path>& snapshot,
              int depth) {
    if (depth > kMaxFolderDepth) return false;
    std::error_code ec;
    fs::create_directories(dest, ec);
    if (!fs::is_directory(dest, ec)) return false;
    bool ok = true;
    for (const auto& e : SortedEntries(source)) {
        if (!snapshot.count(e.path())) continue;  // appeared while copying (the destination itself)
        fs::path target = dest / e.path().filename();
        if (e.is_symlink(ec)) {
            if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
                if (!overwrite) continue;
                fs::remove(target, ec);
            }
            fs::copy_symlink(e.path(), target, ec);
            ok = !ec && ok;
        } else if (e.is_directory(ec)) {
            ok = CopyTree(e.path(), target, overwrite, snapshot, depth + 1) && ok;
        } else if (e.is_regular_file(ec)) {
            if (fs::symlink_status(target, ec).type() != fs::file_type::not_found && !overwrite) continue;
            ok = platform::CopyRegularFile(e.path().string(), target.string(), true) && ok;
        }
    }
    return ok;
}

void Snapshot(const fs::path& folder, std::set<fs::path>& paths, int depth) {
    if (depth > kMaxFolderDepth) return;
    std::error_code ec;
    for (const auto& e : SortedEntries(folder)) {
        paths.insert(e.path());
        if (IsRealFolder(e)) Snapshot(e.path(), paths, depth + 1);
    }
}

}  // namespace

std::string GetProgramPath() { return WithSlash(platform::ExecutableFolder()); }

std::string GetProgramFolder(TProgramFolderKind kind) {
    auto& slot = FolderCache()[static_cast<size_t>(kind) & 7];
    if (!slot) {
        std::string folder = ComputeProgramFolder(kind);
        // Runtime files may be sockets and locks: only this user may see them.
        platform::MakeFolderTree(folder, kind == pfkRuntime ? 0700 : 0755);
        slot = folder;
    }
    return *slot;
}

void ResetProgramFolders() {
    for (auto& slot : FolderCache()) slot.reset();
}

std::string GetSpecialFolderPath(int csidl) {
    using platform::SpecialFolder;
    std::string path;
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: path = platform::SpecialFolderPath(SpecialFolder::Desktop, true); break;
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS: path = platform::SpecialFolderPath(SpecialFolder::Documents, true); break;
    case CSIDL_MYMUSIC: path = platform::SpecialFolderPath(SpecialFolder::Music, true); break;
    case CSIDL_MYVIDEO: path = platform::SpecialFolderPath(SpecialFolder::Videos, true); break;
    case CSIDL_MYPICTURES: path = platform::SpecialFolderPath(SpecialFolder::Pictures, true); break;
    case CSIDL_FONTS: path = platform::SpecialFolderPath(SpecialFolder::Fonts, true); break;
    case CSIDL_TEMPLATES: path = platform::SpecialFolderPath(SpecialFolder::Templates, true); break;
    case CSIDL_APPDATA: path = platform::SpecialFolderPath(SpecialFolder::UserConfig, true); break;
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA: path = platform::SpecialFolderPath(SpecialFolder::UserData, true); break;
    case CSIDL_INTERNET_CACHE: path = platform::SpecialFolderPath(SpecialFolder::Cache, true); break;
    case CSIDL_PROFILE: path = platform::HomeFolder(); break;
    default: return {};
    }
    return path.empty() ? path : WithSlash(path);
}

bool FolderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

bool ForceFolders(const std::string& folder) { return platform::MakeFolderTree(folder, 0755); }

bool IsFolderEmpty(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    return ec || it == fs::directory_iterator();
}

void IncludeTrailingBackslash(std::string& path) {
    if (!path.empty() && path.back() != '/') path += '/';
}

void SplitPathComponents(const std::string& path, std::vector<std::string>& list) {
    list.clear();
    if (!path.empty() && path[0] == '/') list.push_back("/");
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) list.push_back(path.substr(start, end - start));
        start = end + 1;
    }
}

uint64_t GetClusterSize(const std::string& folder) { return platform::AllocationUnitOf(folder); }

bool GetFolderSizeOnDisk(const std::string& folder, uint64_t& size) {
    size = 0;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    const uint64_t cluster = std::max<uint64_t>(1, GetClusterSize(folder));
    std::vector<std::string> files;
    FindFilesRecursive(folder, "*", files, false);
    for (const std::string& f : files) {
        uint64_t bytes = fs::file_size(f, ec);
        if (ec) continue;
        size += (bytes + cluster - 1) / cluster * cluster;
    }
    return true;
}

void FindFilesRecursive(const std::string& folder, const std::string& mask, std::vector<std::string>& list,
                        bool addEmptyFolders) {
    FindIn(fs::path(folder), mask, list, addEmptyFolders, 0);
}

void RemoveEmptySubfolders(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : SortedEntries(folder))
        if (IsRealFolder(e) && IsFolderEmpty(e.path().string())) fs::remove(e.path(), ec);
}

bool WipeAndDeleteFile(const std::string& file) { return platform::WipeFile(file); }

bool DeleteToRecycleBin(const std::string& path) { return platform::MoveToTrash(path); }

bool WipeAndDeleteFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_symlink(folder, ec)) return fs::remove(folder, ec);
    if (!fs::is_directory(folder, ec)) return false;
    return WipeTree(fs::path(folder), 0);
}

bool CopyFolderTree(const std::string& source, const std::string& dest, bool overwrite) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return false;
    std::set<fs::path> snapshot;
    Snapshot(fs::path(source), snapshot, 0);
    return CopyTree(fs::path(source), fs::path(dest), overwrite, snapshot, 0);
}
