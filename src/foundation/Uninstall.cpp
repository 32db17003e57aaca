#include "foundation/Uninstall.h"

#include <filesystem>
#include <system_error>

#include "foundation/Associations.h"
#include "foundation/UtilsStartup.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "platform/system/Registry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileCopy = "File Copy: ";
constexpr const char* kMadeDir = "Made Dir: ";

// The absolute, symlink-resolved form of a folder; empty when it is not absolute.
fs::path ResolvedFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return {};
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) return {};
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

// Whether `inner` (resolved) equals `outer` or lies inside it, by whole components.
bool WithinOrEqual(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin(), o = outer.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

std::string Resolve(const std::string& entry, const std::string& programFolder) {
    if (!entry.empty() && entry[0] == '/') return entry;
    return (fs::path(programFolder) / entry).string();
}

bool SamePath(const std::string& a, const std::string& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

} // namespace

bool PathLiesInside(const std::string& path, const std::string& folder) {
    if (path.empty() || path[0] != '/') return false;
    const fs::path base = ResolvedFolder(folder);
    if (base.empty()) return false;
    std::string s = path;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    const fs::path p(s);
    const fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..") return false;
    const fs::path parent = ResolvedFolder(p.parent_path().string());
    if (parent.empty()) return false;
    // The parent is resolved and the name is one plain component, so the
    // path lies inside exactly when its parent is the folder or below it.
    for (const auto& part : p.parent_path())
        if (part == "..") return false;
    return WithinOrEqual(parent, base);
}

TUninstallContext DefaultUninstallContext() {
    TUninstallContext c;
    c.ProgramPath = ProgramPath();
    c.ProgramFolder = ProgramFolder();
    c.CommonDataFolder = GetProgramFolder(pfkSharedData);
    c.DocumentsFolder = GetProgramFolder(pfkDocuments);
    // Fixed XDG places named after the program, whatever a setting says.
    c.OwnFolders = {platform::DataHome() + "/velmoria", platform::ConfigHome() + "/velmoria",
                    platform::CacheHome() + "/velmoria"};
    c.OtherInstanceRunning = [] { return !FindRunningInstance(rmAny).empty(); };
    return c;
}

TUninstallResult Uninstall(const TUninstallContext& ctx) {
    TUninstallResult result;
    if (ctx.OtherInstanceRunning && ctx.OtherInstanceRunning()) {
        ShowInfo("There are running instances of Velmoria Word Processor on your computer.\rPlease close them first.");
        return result;
    }
    if (ShowMessageBox("Are you sure that you want to completely remove Velmoria Word Processor from your computer?",
                       mkConfirmation, mbYes | mbNo) != mrYes)
        return result;

    const fs::path installFolder = ResolvedFolder(ctx.ProgramFolder);
    const std::string logPath = (fs::path(ctx.ProgramFolder) / "Install.log").string();
    std::string log;
    // An install folder that is the root would put every path "inside" it.
    if (installFolder.empty() || installFolder == "/" || !platform::ReadWholeFile(logPath, log)) {
        ShowError("Cannot open install log file (\"" + logPath + "\").\rUnable to uninstall.");
        return result;
    }

    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= log.size()) {
        size_t end = log.find_first_of("\r\n", start);
        if (end == std::string::npos) end = log.size();
        if (end > start) lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }

    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string& line = *it;
        const bool isFile = line.rfind(kFileCopy, 0) == 0;
        const bool isDir = line.rfind(kMadeDir, 0) == 0;
        if (!isFile && !isDir) continue;  // the installer's other lines
        const std::string entry = line.substr(isFile ? 11 : 10);
        const std::string path = Resolve(entry, ctx.ProgramFolder);
        // The install folder itself goes last, once it is empty.
        if (isDir && ResolvedFolder(path) == installFolder) continue;
        if (!PathLiesInside(path, ctx.ProgramFolder)) {
            result.Refused.push_back(entry);
            continue;
        }
        if (isFile) {
            if (SamePath(path, ctx.ProgramPath)) {
                // The running executable: unlinking it is allowed on Linux
                // (the program keeps running from the open inode); wiping
                // its bytes is not.
                if (platform::RemoveFileNoFollow(path)) result.Removed.push_back(path);
            } else if (platform::PathExistsNoFollow(path) && platform::WipeFileNoFollow(path)) {
                result.Removed.push_back(path);
            }
        } else if (platform::FolderExists(path) && !platform::IsSymbolicLink(path) &&
                   platform::RemoveEmptyFolder(path)) {
            result.Removed.push_back(path);
        }
    }
    if (platform::WipeFileNoFollow(logPath)) result.Removed.push_back(logPath);

    // The common data folder goes only when it is one of the program's own
    // folders (or below one), and never when it holds the install folder,
    // whose unlisted files (a portable copy's documents) must stay.
    const fs::path common = ResolvedFolder(ctx.CommonDataFolder);
    if (!common.empty() && !WithinOrEqual(installFolder, common)) {
        bool own = false;
        for (const std::string& f : ctx.OwnFolders) {
            const fs::path o = ResolvedFolder(f);
            own = own || (!o.empty() && o != "/" && WithinOrEqual(common, o));
        }
        if (own && platform::FolderExists(common.string()) && platform::WipeFolderNoFollow(common.string()))
            result.Removed.push_back(common.string());
    }

    RemoveFileAssociations();
    RemoveAssociationFiles();
    platform::RegistryStore& reg = ctx.Registry ? *ctx.Registry : platform::RegistryStore::User();
    reg.DeleteKey(platform::RegistryRoot::CurrentUser, "Software\\Velmoria Word Processor");
    reg.DeleteKey(platform::RegistryRoot::CurrentUser, "Software\\Tamberlow, Inc.\\Velmoria.1_x");
    reg.DeleteKey(platform::RegistryRoot::LocalMachine,
                  "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmoria Word Processor");
    reg.Save();

    // The folder itself, when nothing else is left in it.
    if (platform::FolderExists(installFolder.string()) && platform::RemoveEmptyFolder(installFolder.string()))
        result.Removed.push_back(installFolder.string());

    if (!result.Refused.empty()) {
        std::string text = "These entries of the install log lie outside the program's folder and were left alone:\r";
        for (const std::string& r : result.Refused) text += "\r" + r;
        ShowWarning(text);
    }
    ShowInfo("Uninstallation complete.\rYou might need to remove the following folder manually:\r\r" +
             ctx.DocumentsFolder);
    result.Completed = true;
    return result;
}

void Uninstall() { Uninstall(DefaultUninstallContext()); }
