#include "foundation/text/ShellOpen.h"

#include <algorithm>
#include <filesystem>

#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/UrlUtils.h"
#include "foundation/ui/MessageBox.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FolderDialog.h"
#include "platform/system/Shell.h"
#include "foundation/Seams.h"

namespace {

TShellOpenServices& Services() {
    static TShellOpenServices services;
    return services;
}

constexpr const char* kShortcutPathKey = "X-Velmoria-Path";
constexpr uint8_t kOpenFileWarning = 15;  // the optional message asking before a file opens

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

std::string ReplaceFirst(std::string text, const std::string& mark, const std::string& by) {
    size_t pos = text.find(mark);
    if (pos != std::string::npos) text.replace(pos, mark.size(), by);
    return text;
}

std::string LowerExtension(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
}

bool IsPicture(const std::string& ext) {
    if (Services().IsPictureExtension) return Services().IsPictureExtension(ext);
    static const char* const kPictures[] = {"bmp", "dib", "jpg", "jpeg", "jpe", "gif", "png", "tif",
                                            "tiff", "pcd", "pcx", "tga", "wmf", "emf"};
    return std::any_of(std::begin(kPictures), std::end(kPictures), [&](const char* e) { return ext == e; });
}

bool IsDocumentExtension(const std::string& ext) {
    static const char* const kDocs[] = {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"};
    return std::any_of(std::begin(kDocs), std::end(kDocs), [&](const char* e) { return ext == e; });
}

// Web pages and media: opened without asking.
bool IsHarmlessExtension(const std::string& ext) {
    static const char* const kHarmless[] = {"htm", "html", "shtml", "xml", "cgi", "pl",   "php", "asp",
                                            "wav", "midi", "wmv",   "avi", "mp3", "mpg",  "mpeg"};
    return std::any_of(std::begin(kHarmless), std::end(kHarmless), [&](const char* e) { return ext == e; });
}

// A URL the handler can take as it is: a known scheme, no control
// characters; spaces are sent in their percent form.
bool MakeWellFormedUrl(const std::string& text, std::string& url) {
    url.clear();
    bool known = std::any_of(KnownUrlSchemes().begin(), KnownUrlSchemes().end(),
                             [&](const std::string& s) { return StartsWithNoCase(text, s + ":"); });
    if (!known) return false;
    for (unsigned char c : text) {
        if (c == ' ') url += "%20";
        else if (c < 0x20 || c == 0x7f) return false;
        else url += static_cast<char>(c);
    }
    return true;
}

TOpenTargetResult OpenWebAddress(const std::string& text) {
    std::string address = AddHttpScheme(text);
    // "www..." counts as having a scheme for recognition, but the desktop's
    // handler needs one to take it for a web address and not a file name.
    if (StartsWithNoCase(address, "www")) address = "http://" + address;
    std::string url;
    if (MakeWellFormedUrl(address, url) && platform::OpenWithDesktop(url)) return otrOpened;
    if (Services().CopyTextToClipboard) Services().CopyTextToClipboard(address);
    ShowMessageBox(ReplaceFirst("Error launching Web browser.\rYou might wish to visit this URL manually:\r\r%s\r\r"
                                "Velmoria has placed this URL onto the clipboard.",
                                "%s", address),
                   mkError, mbOK);
    return otrFailed;
}

TOpenTargetResult OpenMailAddress(const std::string& text) {
    // Schemes ignore case; the lower-case form is the one every handler
    // is registered under.
    std::string address = StartsWithNoCase(text, "mailto:") ? "mailto:" + text.substr(7) : "mailto:" + text;
    std::string url;
    if (MakeWellFormedUrl(address, url) && platform::OpenWithDesktop(url)) return otrOpened;
    ShowMessageBox("Error launching Mail client.", mkError, mbOK);
    return otrFailed;
}

TOpenTargetResult FailToOpenFile(const std::string& file) {
    ShowMessageBox(ReplaceFirst("Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.", "%s",
                                file),
                   mkError, mbOK);
    return otrFailed;
}

TOpenTargetResult OpenFile(const std::string& file, bool askForEveryFile) {
    if (Services().ActivateOpenDocument && Services().ActivateOpenDocument(file)) return otrActivated;
    std::string ext = LowerExtension(file);
    if (Options.LoadSave.OpenHLinksInPlace && (IsDocumentExtension(ext) || IsPicture(ext)) && Services().OpenDocument)
        return Services().OpenDocument(file) ? otrOpenedHere : otrFailed;

    // Only an absolute path of something that exists goes to the handler:
    // anything else would be guessed at by it.
    std::error_code ec;
    if (file.empty() || file[0] != '/' || !std::filesystem::exists(file, ec)) return FailToOpenFile(file);

    const std::string question = ReplaceFirst(
        "Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\r"
        "It is important to be certain that this file is from a trustworthy source.\r\r"
        "Would you like to open this file?",
        "%s", file);
    if (platform::IsRunnableFile(file)) {
        // Opening it may run it: ask every time, whatever was answered to
        // the optional question before.
        if (ShowMessageBox(question, mkConfirmation, mbYes | mbNo) != mrYes) return otrCancelled;
    } else if (askForEveryFile || (!IsPicture(ext) && !IsHarmlessExtension(ext))) {
        if (ShowOptionalMessage(question, mkConfirmation, kOpenFileWarning) != mrYes) return otrCancelled;
    }
    if (!platform::OpenWithDesktop(file)) return FailToOpenFile(file);
    return otrOpened;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void SetShellOpenServices(TShellOpenServices services) { Services() = std::move(services); }

std::string FileUrlToPath(const std::string& url) {
    if (!StartsWithNoCase(url, "file:")) return {};
    std::string rest = url.substr(5);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (rest.compare(0, 2, "//") == 0) {
        size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return {};
        std::string host = Lower(rest.substr(2, slash - 2));
        if (!host.empty() && host != "localhost") return {};
        rest = rest.substr(slash);
    }
    // A query or fragment is no part of a local path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return {};
    return path;
}

TOpenTargetResult OpenUrlOrFile(const std::string& target, bool askForEveryFile) {
    std::string text = Trim(target);
    if (LooksLikeUrl(text)) {
        if (text.find('@') == std::string::npos || text.find("//") != std::string::npos) {
            // A file URL names a local file: it takes the checks of files.
            if (StartsWithNoCase(text, "file:")) {
                std::string path = FileUrlToPath(text);
                return path.empty() ? FailToOpenFile(text) : OpenFile(path, askForEveryFile);
            }
            return OpenWebAddress(text);
        }
        return OpenMailAddress(text);
    }
    return OpenFile(text, askForEveryFile);
}

bool IsShortcutFile(const std::string& name) {
    const std::string ext = LowerExtension(name);
    return ext == "lnk" || ext == "desktop";
}

bool ResolveShortcut(const std::string& lnkFile, std::string& target) {
    target = lnkFile;
    platform::DesktopLink link;
    if (!platform::ReadDesktopLink(lnkFile, link)) return false;
    // The program's own path form wins: it follows the documents folder
    // (and a portable copy's drive) when they move.
    for (const auto& [key, value] : link.Extra)
        if (key == kShortcutPathKey && !value.empty()) {
            const std::string path = DecodePathVars(value);
            if (!path.empty() && path[0] == '/') {
                target = path;
                return true;
            }
        }
    const std::string path = FileUrlToPath(link.Url);
    if (path.empty()) return false;
    target = path;
    return true;
}

bool CreateShortcut(const std::string& linkFile, const std::string& target, const std::string& arguments,
                    const std::string& description, std::string* error) {
    platform::DesktopLink link;
    link.Name = std::filesystem::path(target).filename().string();
    link.Comment = description;
    link.Url = platform::FileUrlOfPath(target);
    if (!arguments.empty()) link.Extra.emplace_back(kShortcutPathKey, arguments);
    return platform::WriteDesktopLink(linkFile, link, error);
}

bool BrowseForFolder(const std::string& title, std::string& folder) {
    std::string chosen = folder;
    if (!platform::ChooseFolder(title, chosen)) return false;
    if (!chosen.empty() && chosen.back() != '/') chosen += '/';
    folder = chosen;
    return true;
}

bool ReadUrlFromShortcut(const std::string& fileName, const std::string* content, std::string& url) {
    std::string bytes;
    if (content) bytes = *content;
    else if (!platform::ReadWholeFile(fileName, bytes)) return false;
    size_t pos = 0;
    while (pos <= bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 4, "URL=") == 0) {
            url = line.substr(4);
            return true;
        }
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return false;
}

// What the program's start fills here.
DECLARE_SEAM("TShellOpenServices.ActivateOpenDocument", Services().ActivateOpenDocument);
DECLARE_SEAM("TShellOpenServices.OpenDocument", Services().OpenDocument);
DECLARE_SEAM("TShellOpenServices.IsPictureExtension", Services().IsPictureExtension);
DECLARE_SEAM("TShellOpenServices.CopyTextToClipboard", Services().CopyTextToClipboard);
