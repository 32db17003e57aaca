#include "platform/desktop/DesktopIntegration.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kDefaultSection = "[Default Applications]";

// One argument of an Exec line: quoted when it holds anything but plain
// characters, with the characters the quoting reserves escaped, and '%'
// doubled so it is no field code.
std::string QuoteExecArgument(const std::string& arg) {
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") return arg;
    bool plain = !arg.empty();
    for (unsigned char c : arg)
        if (!(std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '+' || c == ',' || c >= 0x80))
            plain = false;
    if (plain) return arg;
    std::string q = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
        if (c == '%') q += '%';
        q += c;
    }
    q += '"';
    return q;
}

// The general escapes of a desktop-entry string value.
std::string EscapeValue(const std::string& v) {
    std::string r;
    for (char c : v) {
        switch (c) {
        case '\\': r += "\\\\"; break;
        case '\n': r += "\\n"; break;
        case '\t': r += "\\t"; break;
        case '\r': r += "\\r"; break;
        default: r += c;
        }
    }
    return r;
}

std::string UnescapeValue(const std::string& v) {
    std::string r;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            r += v[i];
            continue;
        }
        switch (v[++i]) {
        case 's': r += ' '; break;
        case 'n': r += '\n'; break;
        case 't': r += '\t'; break;
        case 'r': r += '\r'; break;
        case '\\': r += '\\'; break;
        default: r += '\\'; r += v[i];
        }
    }
    return r;
}

std::string ExecLine(const std::vector<std::string>& exec) {
    std::string line;
    for (const std::string& a : exec) {
        if (!line.empty()) line += ' ';
        line += QuoteExecArgument(a);
    }
    return EscapeValue(line);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string r;
    for (const std::string& i : items) r += EscapeValue(i) + ";";
    return r;
}

std::string XmlEscape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&apos;"; break;
        default: r += c;
        }
    }
    return r;
}

// A file id or package name becomes part of a path: one plain name only.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20) return false;
    return true;
}

void RunTool(const char* tool, const std::string& argument) {
    std::vector<char*> argv = {const_cast<char*>(tool), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, tool, nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {}
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    const AtomicWriteResult r = WriteFileAtomically(path, text, 0644, 0755);
    if (!r.Ok && error) *error = r.Error;
    return r.Ok;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Index range of the default-applications section's lines: [first, end).
bool FindDefaultSection(const std::vector<std::string>& lines, size_t& first, size_t& end) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trim(lines[i]) != kDefaultSection) continue;
        first = i + 1;
        end = first;
        while (end < lines.size() && !(Trim(lines[end]).size() && Trim(lines[end])[0] == '[')) ++end;
        return true;
    }
    return false;
}

bool IsKeyLine(const std::string& line, const std::string& key) {
    const size_t eq = line.find('=');
    return eq != std::string::npos && Trim(line.substr(0, eq)) == key;
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
    DesktopFolders f;
    f.DataHome = platform::DataHome();
    f.ConfigHome = platform::ConfigHome();
    f.RefreshDatabases = true;
    return f;
}

std::string FormatDesktopEntry(const DesktopEntry& e) {
    std::string t = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    t += "Name=" + EscapeValue(e.Name) + "\n";
    if (!e.Comment.empty()) t += "Comment=" + EscapeValue(e.Comment) + "\n";
    if (!e.Icon.empty()) t += "Icon=" + EscapeValue(e.Icon) + "\n";
    t += "Exec=" + ExecLine(e.Exec) + "\n";
    if (!e.MimeTypes.empty()) t += "MimeType=" + Joined(e.MimeTypes) + "\n";
    if (!e.Categories.empty()) t += "Categories=" + Joined(e.Categories) + "\n";
    std::vector<std::string> ids;
    for (const DesktopAction& a : e.Actions) ids.push_back(a.Id);
    if (!ids.empty()) t += "Actions=" + Joined(ids) + "\n";
    for (const DesktopAction& a : e.Actions) {
        t += "\n[Desktop Action " + a.Id + "]\n";
        t += "Name=" + EscapeValue(a.Name) + "\n";
        t += "Exec=" + ExecLine(a.Exec) + "\n";
    }
    return t;
}

std::string DesktopEntryPath(const DesktopFolders& folders, const std::string& fileId) {
    return folders.ApplicationsFolder() + "/" + fileId;
}

bool WriteDesktopEntry(const DesktopFolders& folders, const DesktopEntry& entry, std::string* error) {
    if (!IsPlainName(entry.FileId)) {
        if (error) *error = "invalid file name";
        return false;
    }
    if (!WriteText(DesktopEntryPath(folders, entry.FileId), FormatDesktopEntry(entry), error)) return false;
    if (folders.RefreshDatabases) RunTool("update-desktop-database", folders.ApplicationsFolder());
    return true;
}

bool RemoveDesktopEntry(const DesktopFolders& folders, const std::string& fileId) {
    if (!IsPlainName(fileId)) return false;
    const std::string path = DesktopEntryPath(folders, fileId);
    if (!PathExistsNoFollow(path)) return true;
    const bool ok = RemoveFileNoFollow(path);
    if (ok && folders.RefreshDatabases) RunTool("update-desktop-database", folders.ApplicationsFolder());
    return ok;
}

std::string FormatMimePackage(const std::vector<MimeTypeDef>& types) {
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const MimeTypeDef& m : types) {
        t += "  <mime-type type=\"" + XmlEscape(m.Type) + "\">\n";
        if (!m.Comment.empty()) t += "    <comment>" + XmlEscape(m.Comment) + "</comment>\n";
        if (!m.Icon.empty()) t += "    <icon name=\"" + XmlEscape(m.Icon) + "\"/>\n";
        for (const std::string& g : m.Globs) t += "    <glob pattern=\"" + XmlEscape(g) + "\"/>\n";
        t += "  </mime-type>\n";
    }
    t += "</mime-info>\n";
    return t;
}

std::string MimePackagePath(const DesktopFolders& folders, const std::string& packageName) {
    return folders.MimePackagesFolder() + "/" + packageName + ".xml";
}

bool WriteMimePackage(const DesktopFolders& folders, const std::string& packageName,
                      const std::vector<MimeTypeDef>& types, std::string* error) {
    if (!IsPlainName(packageName)) {
        if (error) *error = "invalid file name";
        return false;
    }
    if (!WriteText(MimePackagePath(folders, packageName), FormatMimePackage(types), error)) return false;
    if (folders.RefreshDatabases) RunTool("update-mime-database", folders.DataHome + "/mime");
    return true;
}

bool RemoveMimePackage(const DesktopFolders& folders, const std::string& packageName) {
    if (!IsPlainName(packageName)) return false;
    const std::string path = MimePackagePath(folders, packageName);
    if (!PathExistsNoFollow(path)) return true;
    const bool ok = RemoveFileNoFollow(path);
    if (ok && folders.RefreshDatabases) RunTool("update-mime-database", folders.DataHome + "/mime");
    return ok;
}

std::string FormatDesktopLink(const DesktopLink& link) {
    std::string t = "[Desktop Entry]\nType=Link\nVersion=1.0\n";
    t += "Name=" + EscapeValue(link.Name) + "\n";
    if (!link.Comment.empty()) t += "Comment=" + EscapeValue(link.Comment) + "\n";
    t += "URL=" + EscapeValue(link.Url) + "\n";
    for (const auto& [key, value] : link.Extra) t += key + "=" + EscapeValue(value) + "\n";
    return t;
}

bool WriteDesktopLink(const std::string& path, const DesktopLink& link, std::string* error) {
    for (const auto& [key, value] : link.Extra)
        if (key.rfind("X-", 0) != 0 || key.find_first_of("=[]\n\r ") != std::string::npos) {
            if (error) *error = "invalid key";
            return false;
        }
    return WriteText(path, FormatDesktopLink(link), error);
}

bool ReadDesktopLink(const std::string& path, DesktopLink& link) {
    std::string text;
    if (!ReadRegularFile(path, text, 64 * 1024)) return false;
    link = {};
    bool inEntry = false, isLink = false;
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inEntry || eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = UnescapeValue(Trim(line.substr(eq + 1)));
        if (key == "Type") isLink = value == "Link";
        else if (key == "Name") link.Name = value;
        else if (key == "Comment") link.Comment = value;
        else if (key == "URL") link.Url = value;
        else if (key.rfind("X-", 0) == 0) link.Extra.emplace_back(key, value);
    }
    return isLink;
}

std::string FileUrlOfPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string MimeTypeForFileName(const std::string& fileName) {
    QMimeDatabase db;
    const QMimeType t = db.mimeTypeForFile(QString::fromUtf8(fileName.c_str()), QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault()) return {};
    return t.name().toStdString();
}

std::string DefaultApplicationFor(const DesktopFolders& folders, const std::string& mimeType) {
    std::string text;
    if (!ReadWholeFile(folders.MimeAppsListPath(), text)) return {};
    const std::vector<std::string> lines = SplitLines(text);
    size_t first = 0, end = 0;
    if (!FindDefaultSection(lines, first, end)) return {};
    for (size_t i = first; i < end; ++i)
        if (IsKeyLine(lines[i], mimeType)) return Trim(lines[i].substr(lines[i].find('=') + 1));
    return {};
}

bool SetDefaultApplication(const DesktopFolders& folders, const std::string& mimeType, const std::string& value,
                           std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (mimeType.empty() || mimeType.find_first_of("=\n\r[]") != std::string::npos ||
        value.find_first_of("\n\r") != std::string::npos)
        return fail("invalid entry");
    std::string text, readError;
    const std::string path = folders.MimeAppsListPath();
    // Never replace a file we cannot read.
    if (PathExists(path) && !ReadWholeFile(path, text, &readError)) return fail(readError);
    // The lines as they are (a line ending in "\r" keeps it), so every line
    // we do not change is written back byte for byte.
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        const size_t nl = text.find('\n', pos);
        lines.push_back(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    const bool endsWithNewline = text.empty() || text.back() == '\n';
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r" : "";
    size_t first = 0, end = 0;
    bool added = false;
    if (!FindDefaultSection(lines, first, end)) {
        if (value.empty()) return true;
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back(eol);
        lines.push_back(kDefaultSection + eol);
        first = end = lines.size();
        added = true;
    }
    bool found = false;
    for (size_t i = first; i < end; ++i) {
        if (!IsKeyLine(lines[i], mimeType)) continue;
        found = true;
        if (value.empty()) {
            lines.erase(lines.begin() + static_cast<long>(i));
            --end;
        } else {
            // The key and the blanks around "=" stay as the line had them.
            const size_t eq = lines[i].find('=');
            size_t valueAt = eq + 1;
            while (valueAt < lines[i].size() && (lines[i][valueAt] == ' ' || lines[i][valueAt] == '\t')) ++valueAt;
            const bool cr = !lines[i].empty() && lines[i].back() == '\r';
            lines[i] = lines[i].substr(0, valueAt) + value + (cr ? "\r" : "");
        }
        break;
    }
    if (!found && !value.empty()) {
        // After the section's last entry, before any blank lines that end it.
        size_t at = end;
        while (at > first && Trim(lines[at - 1]).empty()) --at;
        lines.insert(lines.begin() + static_cast<long>(at), mimeType + "=" + value + eol);
    }
    if (!added && value.empty() && found) {
        // A section left without entries was ours: it goes with the blank
        // line we put before it.
        bool empty = true;
        for (size_t i = first; i < end; ++i)
            if (!Trim(lines[i]).empty()) empty = false;
        if (empty && end == lines.size()) {
            lines.erase(lines.begin() + static_cast<long>(first - 1), lines.end());
            if (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
        }
    }
    if (lines.empty()) {
        // Nothing but our section was in the file: it goes too.
        if (!PathExists(path) || RemoveFileNoFollow(path)) return true;
        return fail("cannot remove " + path);
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || endsWithNewline) out += "\n";
    }
    const AtomicWriteResult r = WriteFileAtomically(path, out, 0644, 0700);
    return r.Ok ? true : fail(r.Error);
}

} // namespace platform
