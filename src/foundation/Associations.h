#pragma once
// The program's document types on the desktop and the association of file
// extensions with the program, and undoing it.
//
// On this desktop a type is a MIME type: the program's own types are
// described in a shared-mime-info package, the program's desktop entry says
// which types it opens and how it is started for a file, and taking over an
// extension makes the program the user's default application for the
// extension's type (mimeapps.list). Before taking over, the previous default
// is kept so dissociating can put it back; that record, and the list of
// extensions the user associated, live in the settings registry:
//   "Software\Classes\<ext>": "Velmoria_Save" (the previous default, saved
//     once), "Velmoria_Last" (what we set), "Velmoria_Mime" (the type), and
//     "Velmoria_Glob" (1 when the extension was unknown and our package
//     names it);
//   "Software\Velmoria Word Processor\Internal" "FileAssoc": the extensions
//     the user associated, each followed by a space.
#include <string>
#include <vector>

#include "platform/desktop/DesktopIntegration.h"

namespace platform { class RegistryStore; }

struct TOwnDocumentType {
    const char* Extension;
    const char* ProgId;
    const char* Description;
    int IconIndex;
    bool HasShellCommands;     // open and print
    const char* ProgIdMimeType; // the type our package describes for the ProgID
    const char* ExtMimeType;    // the type files with the extension have
};
inline constexpr int OwnDocumentTypeCount = 5;
const TOwnDocumentType& OwnDocumentType(int index);

// Where the association files and records go. Tests inject their own.
struct TShellIntegration {
    std::string ProgramPath;
    platform::DesktopFolders Desktop;
    platform::RegistryStore* Registry = nullptr;  // nullptr: the user's store
};
// Unset fields of the default take the running program's path, the XDG
// folders of the environment and the user's registry.
void SetShellIntegration(const TShellIntegration& integration);
void ResetShellIntegration();
const TShellIntegration& ShellIntegration();

inline constexpr const char* DesktopFileId = "velmoria.desktop";
inline constexpr const char* MimePackageName = "velmoria";

// Lower case with a leading "."; empty when the text cannot be an extension
// (path separators, spaces, control characters).
std::string NormalizeExtension(const std::string& ext);

// Each returns false when something could not be written or the extension
// is not one; AssociationProblem() then says what, for the user (empty
// after a success). A failed association does not make the program the
// default; a failed dissociation keeps its record, so it can be repeated.
bool RegisterProgIds();
bool AssociateFileExtension(const std::string& ext, bool remember);
// Extensions separated by "_"; an empty list associates the own types.
bool AssociateFileExtensions(const std::string& list);
bool DissociateFileExtension(const std::string& ext);
bool RemoveFileAssociations();
// Removes the desktop entry and the MIME package we wrote (uninstall).
bool RemoveAssociationFiles();
std::string AssociationProblem();

// The extensions remembered in "FileAssoc".
std::vector<std::string> AssociatedExtensions();
// The extension has our record and our desktop entry is still the default
// application of its type (nobody took it since).
bool ExtensionIsOurs(const std::string& ext);
