#pragma once
// The program's place on the Linux desktop: a desktop entry (which files the
// program opens and how it is started for them), a shared-mime-info package
// (the program's own file types), and the user's default applications
// (mimeapps.list). Everything is written below the user's XDG folders; the
// folders are injectable so tests work in a temporary folder.
//
// Strings and paths are UTF-8.
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct DesktopFolders {
    std::string DataHome;    // $XDG_DATA_HOME: applications/, mime/packages/
    std::string ConfigHome;  // $XDG_CONFIG_HOME: mimeapps.list
    // After a change, run update-mime-database and update-desktop-database
    // on the user's folders when they are installed (an argument vector, no
    // shell). Off in tests.
    bool RefreshDatabases = false;

    static DesktopFolders FromEnvironment();
    std::string ApplicationsFolder() const { return DataHome + "/applications"; }
    std::string MimePackagesFolder() const { return DataHome + "/mime/packages"; }
    std::string MimeAppsListPath() const { return ConfigHome + "/mimeapps.list"; }
};

struct DesktopAction {
    std::string Id;                 // letters, digits and '-'
    std::string Name;
    std::vector<std::string> Exec;  // program and arguments; "%f" / "%F" pass as field codes
};

struct DesktopEntry {
    std::string FileId;             // "velmoria.desktop"
    std::string Name;
    std::string Comment;
    std::string Icon;
    std::vector<std::string> Exec;
    std::vector<std::string> MimeTypes;
    std::vector<std::string> Categories;
    std::vector<DesktopAction> Actions;
};

// The file's text (exposed for tests). Arguments are quoted and escaped by
// the desktop-entry rules, so a path with spaces, quotes or '%' in it stays
// one argument and runs nothing else.
std::string FormatDesktopEntry(const DesktopEntry& entry);
// Written atomically; false, with the reason in `error` when given, when
// the folder or file cannot be written.
bool WriteDesktopEntry(const DesktopFolders& folders, const DesktopEntry& entry, std::string* error = nullptr);
std::string DesktopEntryPath(const DesktopFolders& folders, const std::string& fileId);
bool RemoveDesktopEntry(const DesktopFolders& folders, const std::string& fileId);

struct MimeTypeDef {
    std::string Type;                 // "application/x-velmoria-sound-scheme"
    std::string Comment;              // empty: leave the system's description alone
    std::string Icon;
    std::vector<std::string> Globs;   // "*.vsn"
};
std::string FormatMimePackage(const std::vector<MimeTypeDef>& types);
bool WriteMimePackage(const DesktopFolders& folders, const std::string& packageName,
                      const std::vector<MimeTypeDef>& types, std::string* error = nullptr);
std::string MimePackagePath(const DesktopFolders& folders, const std::string& packageName);
bool RemoveMimePackage(const DesktopFolders& folders, const std::string& packageName);

// A link entry (Type=Link): what the desktop's file managers show as a link
// to a file or an address. Extra keys are the program's own ("X-...").
struct DesktopLink {
    std::string Name;
    std::string Comment;
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Extra;
};
std::string FormatDesktopLink(const DesktopLink& link);
// Written atomically; false with the reason in `error` when given.
bool WriteDesktopLink(const std::string& path, const DesktopLink& link, std::string* error = nullptr);
// Reads the [Desktop Entry] group of a regular file of at most 64 KiB;
// false when it is none or not of Type=Link. Extra holds every key that
// begins with "X-".
bool ReadDesktopLink(const std::string& path, DesktopLink& link);
// "file://" and the path with every byte outside the unreserved set and "/"
// percent-encoded.
std::string FileUrlOfPath(const std::string& path);

// The type the system's MIME database gives a file name by its extension;
// empty when it knows none.
std::string MimeTypeForFileName(const std::string& fileName);

// The user's default application entry for a type as mimeapps.list holds
// it ("a.desktop;b.desktop;"), empty when none.
std::string DefaultApplicationFor(const DesktopFolders& folders, const std::string& mimeType);
// Sets the entry (an empty value removes it), keeping every other line of
// the file byte for byte; a section the removal leaves empty at the file's
// end goes, and a file left empty is removed, so setting and removing an
// entry gives the file back as it was. Written atomically; false with the
// reason in `error` when given.
bool SetDefaultApplication(const DesktopFolders& folders, const std::string& mimeType, const std::string& value,
                           std::string* error = nullptr);

} // namespace platform
