/*
 * Creates a uniquely named folder tree for the process, points the environment variables at it and
 * deletes it at exit. Root() holds the path and doubles as the flag that the setup has run.
 */
#include "support/PrivateFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace testing_support {
namespace {

std::string& Root() {
    // Allocated and never freed, so no static destructor can destroy it before RemoveRoot runs.
    static std::string* root = new std::string;  // read by the exit handler
    return *root;
}

void RemoveRoot() {
    if (Root().empty()) return;
    std::error_code ec;
    // Read-only folders a test left behind are made removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(Root(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Root(), ec);
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "cannot make the test's private folders: %s\n", what.c_str());
    std::exit(2);
}

// The chmod sets the exact mode whatever the umask. It covers only the last folder of the path;
// parents made on the way, such as .local, keep the default mode.
std::string Make(const std::string& path, mode_t mode) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || ::chmod(path.c_str(), mode) != 0) Fail(path);
    return path;
}

} // namespace

void UsePrivateFolders() {
    // A second call keeps the folders of the first.
    if (!Root().empty()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("FONTCONFIG_FILE", VEL_SOURCE_DIR "/tests/fontconfig/fonts.conf", 1);

    const std::string base = VEL_TEST_PRIVATE_DIR;
    Make(base, 0755);
    // Short names: a local socket's path in the runtime folder has little room.
    std::string pattern = base + "/XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) Fail(pattern);
    Root() = pattern;
    Make(Root(), 0755);  // passable, as the system's temporary folder is
    // Registered before the subfolders are made, so a Fail from here on still removes the root.
    std::atexit(RemoveRoot);

    const std::string home = Make(Root() + "/home", 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Make(home + "/.config", 0700).c_str(), 1);
    ::setenv("XDG_DATA_HOME", Make(home + "/.local/share", 0700).c_str(), 1);
    ::setenv("XDG_CACHE_HOME", Make(home + "/.cache", 0700).c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", Make(Root() + "/run", 0700).c_str(), 1);
    ::setenv("TMPDIR", Make(Root() + "/tmp", 0755).c_str(), 1);
}

} // namespace testing_support
