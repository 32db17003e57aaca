#pragma once
// Following a hyperlink or an address found in a document: web and mail
// addresses go to the desktop's handlers, files are activated when open,
// opened in place when the options ask, and otherwise handed to the
// desktop after the user agreed. Targets come from documents, so only
// absolute paths of existing files and well-formed URLs reach the handler,
// always as one argument (never through a shell), and a file that could
// run something when opened is always asked about.
#include <functional>
#include <string>

// What the dispatcher and the picture classes of the program provide; each
// may be left empty (then: no document is open, nothing opens in place,
// no picture extensions beyond the built-in list, no clipboard).
struct TShellOpenServices {
    // Activates the document when it is open; true when it was.
    std::function<bool(const std::string& fileName)> ActivateOpenDocument;
    // Opens the file as a document of the program.
    std::function<bool(const std::string& fileName)> OpenDocument;
    // The extension (lower case, without ".") names a picture format.
    std::function<bool(const std::string& extension)> IsPictureExtension;
    std::function<void(const std::string& text)> CopyTextToClipboard;
};
void SetShellOpenServices(TShellOpenServices services);

enum TOpenTargetResult {
    otrOpened,       // handed to the desktop
    otrActivated,    // an open document was activated
    otrOpenedHere,   // opened as a document of the program
    otrCancelled,    // the user said no
    otrFailed,       // could not be opened (the user was told)
};
// askForEveryFile: a file handed to the desktop is asked about even when
// its kind is thought harmless (links of documents, whose targets the
// user has not chosen).
TOpenTargetResult OpenUrlOrFile(const std::string& target, bool askForEveryFile = false);

// A local path from a "file:" URL (percent forms decoded; the host empty or
// "localhost"); empty when it names no local absolute path.
std::string FileUrlToPath(const std::string& url);

// Shortcuts: link entries of this desktop (".desktop") and shortcuts of
// the other desktop (".lnk"), case ignored.
bool IsShortcutFile(const std::string& name);
// The file a link entry points at: the program's path form it holds
// (X-Velmoria-Path, decoded) when it has one, else its file URL. Anything
// else (an application entry, a ".lnk" of the other desktop, whose paths
// mean nothing here) leaves the shortcut file itself as the target and
// gives false.
bool ResolveShortcut(const std::string& lnkFile, std::string& target);
// Writes a link entry to `target`; `arguments`, when not empty, is the
// target in the program's path form (EncodePathVars), kept beside the URL.
// Replaces an existing file; false with the reason in `error` when given.
bool CreateShortcut(const std::string& linkFile, const std::string& target, const std::string& arguments,
                    const std::string& description, std::string* error = nullptr);

// The desktop's folder chooser, the current folder preselected; true with
// `folder` set (ending with "/") when one was chosen.
bool BrowseForFolder(const std::string& title, std::string& folder);
// The text after "URL=" of the first line that begins with it (an Internet
// shortcut); `content`, when given, is searched instead of the file.
bool ReadUrlFromShortcut(const std::string& fileName, const std::string* content, std::string& url);
