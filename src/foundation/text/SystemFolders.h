#pragma once
// The program's folders and the folder and file helpers of the file
// services. Paths are UTF-8 with "/" between folders; folders handed out
// here end with "/".
#include <cstdint>
#include <string>
#include <vector>

// Kinds of GetProgramFolder.
enum TProgramFolderKind : uint8_t {
    pfkSharedData = 0,   // the program's data folder (XDG data home + "velmoria/")
    pfkHidden = 1,       // kind 0 + "Hidden/"
    pfkPublic = 2,       // kind 0 + "Public/"
    pfkUserSettings = 3, // XDG config home + "velmoria/"
    pfkDocuments = 4,    // the user's documents folder + "Velmoria/" (the program documents folder)
    pfkSpellcheck = 5,   // kind 4 + "Spellcheck/"
    pfkCache = 6,        // XDG cache home + "velmoria/"
    pfkRuntime = 7,      // XDG runtime folder + "velmoria/" (private, 0700)
};
// Worked out once, created on first use. In a portable copy kinds 0, 3 and
// 4 are the program's own folder (that of the executable) and the kinds
// built on them follow.
std::string GetProgramFolder(TProgramFolderKind kind);
// Forgets the folders worked out (tests change the XDG variables).
void ResetProgramFolders();
// The folder of the executable, with "/".
std::string GetProgramPath();

// Special folders by the shell's folder numbers, mapped onto this
// desktop's folders.
enum : int {
    CSIDL_DESKTOP = 0x00, CSIDL_PERSONAL = 0x05, CSIDL_MYMUSIC = 0x0d, CSIDL_MYVIDEO = 0x0e,
    CSIDL_DESKTOPDIRECTORY = 0x10, CSIDL_FONTS = 0x14, CSIDL_TEMPLATES = 0x15, CSIDL_APPDATA = 0x1a,
    CSIDL_LOCAL_APPDATA = 0x1c, CSIDL_INTERNET_CACHE = 0x20, CSIDL_COMMON_APPDATA = 0x23,
    CSIDL_MYPICTURES = 0x27, CSIDL_PROFILE = 0x28, CSIDL_COMMON_DOCUMENTS = 0x2e,
};
// The folder (with "/"), created when missing; empty for a number this
// desktop has no folder for, or when it cannot be made.
std::string GetSpecialFolderPath(int csidl);

bool FolderExists(const std::string& folder);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceFolders(const std::string& folder);
// No entry in it (also true for a folder that does not exist).
bool IsFolderEmpty(const std::string& folder);
// Appends the path separator "/" to a non-empty path not ending with one.
void IncludeTrailingBackslash(std::string& path);
// The names of the path's folders, root first ("/" for an absolute path).
void SplitPathComponents(const std::string& path, std::vector<std::string>& list);

uint64_t GetClusterSize(const std::string& folder);
// All files of the tree, each rounded up to whole clusters; links are not
// followed. False when the folder cannot be read.
bool GetFolderSizeOnDisk(const std::string& folder, uint64_t& size);
// Full paths of the files matching `mask` ("*" and "?", letter case
// ignored) in the folder and its subfolders, subfolders first. With
// `addEmptyFolders` every subfolder in which nothing was found or added is
// itself added (with "/"). Links are not followed.
void FindFilesRecursive(const std::string& folder, const std::string& mask, std::vector<std::string>& list,
                        bool addEmptyFolders);
// Removes each immediate subfolder that is empty.
void RemoveEmptySubfolders(const std::string& folder);

// Overwrites the file with zeros and deletes it. False (the file left in
// place when it could not be opened for writing) when any step failed, so
// the caller can tell the user.
bool WipeAndDeleteFile(const std::string& file);
// Moves the file or folder to the desktop's trash.
bool DeleteToRecycleBin(const std::string& path);
// Wipes every file of the tree, removes the emptied folders, then the
// folder. Links are removed, never followed. False when anything remained.
bool WipeAndDeleteFolder(const std::string& folder);
// Copies the tree below `source` into `dest` (created as needed); existing
// files are replaced only when `overwrite`. The source is listed first, so
// a destination inside the source is not copied into itself. False when a
// folder or file could not be copied.
bool CopyFolderTree(const std::string& source, const std::string& dest, bool overwrite);
