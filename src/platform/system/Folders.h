#pragma once
// Where the program's files live on this desktop: the XDG base folders, the
// user's documents folder, the folder of the running executable and the
// portable-copy test. All paths are UTF-8, without a trailing "/".
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else ~/.config (a relative XDG value is ignored, as the
// base-directory rules ask).
std::string ConfigHome();
// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// $XDG_CACHE_HOME, else ~/.cache.
std::string CacheHome();
// $XDG_RUNTIME_DIR, else a private folder (0700) in the cache folder.
std::string RuntimeDir();
// $HOME, else the password database's home folder, else "/".
std::string HomeFolder();
// XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs ("$HOME/..." forms
// expanded), else ~/Documents.
std::string DocumentsFolder();
// The folder of /proc/self/exe.
std::string ExecutableFolder();
// The running executable itself (empty when it cannot be read).
std::string ExecutableFile();
// A portable copy keeps "Velmoria.ini" beside its executable.
bool IsPortableCopy();
// The login name of the user running the program.
std::string CurrentUserName();

enum class SpecialFolder {
    Desktop, Documents, Pictures, Music, Videos, Downloads, Templates,
    UserConfig,   // per-user application settings
    UserData,     // per-user application data
    Cache,
    Fonts,        // the user's own font folder
};
// The folder, created (with its parents) when `create` and missing; empty
// when it cannot be found or made.
std::string SpecialFolderPath(SpecialFolder kind, bool create);

// Creates the folder and its missing parents with `mode`; true when it
// exists afterwards.
bool MakeFolderTree(const std::string& folder, unsigned mode = 0755);

}  // namespace platform
