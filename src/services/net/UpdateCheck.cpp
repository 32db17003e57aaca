/*
 * Reads the published update description, fetches a setup that matches its checksum, and after an
 * update brings the user's files up to date. CheckForUpdate downloads the text and
 * ReadUpdateDescription turns it into a report, in which an address off the update host or a
 * malformed checksum is left empty; DownloadVerifiedSetup then refuses such a report.
 * CopyUpdatedUserFiles is separate from that path and works on local folders: install stamps
 * decide whether it runs, and a log decides which public files go to the documents folder. Files
 * are written under a temporary name and renamed once complete.
 */
#include "services/net/UpdateCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "foundation/storage/Options.h"
#include "services/net/Sha256.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(uint8_t(s[a]))) ++a;
    while (b > a && std::isspace(uint8_t(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Sections and names without regard to case; the first value of a name wins.
using TIniText = std::map<std::string, std::map<std::string, std::string>>;

// Lines without "=" are ignored, and names before the first heading go into a section with an
// empty name. Trim also takes off the "\r" of Windows line ends.
TIniText ParseIni(const std::string& text) {
    TIniText ini;
    std::string section;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // Only the first "=" divides, so a value may hold more of them, as an address with a query
        // does.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        ini[section].emplace(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
    }
    return ini;
}

std::string Value(const TIniText& ini, const std::string& section, const std::string& name, const std::string& def = {}) {
    auto s = ini.find(Lower(section));
    if (s == ini.end()) return def;
    auto v = s->second.find(Lower(name));
    return v == s->second.end() ? def : v->second;
}

// The scheme and host part of an address, lower case: "https://host:port".
std::string Origin(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return {};
    const size_t end = url.find_first_of("/?#", start + 3);
    return Lower(url.substr(0, end));
}

// An https address on the update host, or empty.
std::string OnUpdateHost(const std::string& address, const std::string& updateBase) {
    if (address.empty()) return {};
    std::string url = address;
    if (url.find("://") == std::string::npos) {
        // A path below the host.
        if (url.find_first_of("\\\r\n ") != std::string::npos) return {};
        std::string base = updateBase;
        if (base.empty() || base.back() != '/') base += '/';
        // An address starting with "/" is joined to the scheme and host only, another one to the
        // whole base: with a base ending in "/en/", "/a" loses "en" and "a" keeps it.
        url = (url[0] == '/' ? Origin(updateBase) : base) + url;
    }
    const std::string origin = Origin(url);
    if (origin.rfind("https://", 0) != 0 || origin != Origin(updateBase) || origin.size() <= 8) return {};
    // An "@" before the first "/" after the scheme would make the text in front of it a user name.
    // Without an "@", find gives npos, which is never below the other result, so the address
    // passes.
    if (url.find_first_of("\r\n \\") != std::string::npos || url.find('@') < url.find('/', 8)) return {};
    return url;
}

// Takes the date apart by its decimal digits: 20240315 gives "2024-03-15". Zero, which stands for
// a missing or unreadable date, gives "?".
std::string ReleaseDateText(int32_t yyyymmdd) {
    if (yyyymmdd <= 0) return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(yyyymmdd / 10000), int(yyyymmdd / 100 % 100),
                  int(yyyymmdd % 100));
    return text;
}

bool IsSha256Hex(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // Goes on behind the inserted text, so a replacement holding the searched text is not replaced
    // again. The searched text must not be empty, or the loop would not end.
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
    return s;
}

}  // namespace

int64_t UpdateVersionNumber(const std::string& version) {
    int64_t parts[4] = {};
    const int64_t limits[4] = {99999, 99, 99, 999};
    size_t pos = 0;
    const std::string v = Trim(version);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= v.size() || v[pos] != '.') return -1;
            ++pos;
        }
        // At most six digits are read, which is enough to exceed any of the limits and cannot
        // overflow; a seventh digit fails the check for the dot or the end.
        const size_t start = pos;
        while (pos < v.size() && std::isdigit(uint8_t(v[pos])) && pos - start < 6) parts[i] = parts[i] * 10 + (v[pos++] - '0');
        if (pos == start || parts[i] > limits[i]) return -1;
    }
    if (pos != v.size()) return -1;
    return parts[0] * 10000000 + parts[1] * 100000 + parts[2] * 1000 + parts[3];
}

// Not a calendar count: each month is taken as 31 days, so only the rough distance between two
// numbers is of use.
int32_t UpdateDayNumber(int32_t year, int32_t month, int32_t day) { return year * 365 + month * 31 + day; }

int32_t TodayUpdateDayNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return UpdateDayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Due from a distance of 30 on: 15 January adds 46 to the year's part and 14 February adds 76, so
// the second is just due.
bool IsUpdateCheckDue(const TOptions& options, int32_t today) {
    return options.Internal.ChkForUpdts && today - options.Internal.LastChkForUpd >= 30;
}

TUpdateReport ReadUpdateDescription(const std::string& text, int64_t runningVersion, const std::string& updateBase) {
    const TIniText ini = ParseIni(text);
    TUpdateReport report;
    struct TSection {
        int64_t Number;
        std::string Text;
        std::string Version;
    };
    std::vector<TSection> newer;
    int count = 0;
    try {
        // stoi throws on text that is no number or too large, which counts as no sections. The
        // clamp bounds the loop below whatever the text says.
        count = std::clamp(std::stoi(Value(ini, "General", "Update_Count", "0")), 0, 1000);
    } catch (...) {
        count = 0;
    }
    for (int n = 1; n <= count; ++n) {
        const std::string section = "Update_" + std::to_string(n);
        const std::string version = Value(ini, section, "Version");
        // A malformed or missing version gives -1, which the test below skips like an old one.
        const int64_t number = UpdateVersionNumber(version);
        // Only versions above the running one: an older section says nothing
        // of what an update would bring.
        if (number <= runningVersion) continue;
        int32_t date = 0;
        try {
            date = std::stoi(Value(ini, section, "Release_Date", "0"));
        } catch (...) {
            date = 0;
        }
        const std::string details = ReplaceAll(Value(ini, section, "Details"), "||", "\r\n");
        newer.push_back({number, "Version " + version + " (released on " + ReleaseDateText(date) + ")\r\n-------\r\n" +
                                     details + "\r\n\r\n",
                         version});
    }
    // Newest first, whatever the order in the text, so front() below is the newest version;
    // sections of equal number keep their order.
    std::stable_sort(newer.begin(), newer.end(), [](const TSection& a, const TSection& b) { return a.Number > b.Number; });
    for (const TSection& s : newer) report.Details += s.Text;
    if (!newer.empty()) {
        report.Newer = true;
        report.NewestVersion = newer.front().Version;
    }
    const std::string beta = Value(ini, "General", "Beta_Version");
    if (UpdateVersionNumber(beta) > runningVersion) {
        report.BetaVersion = beta;
        report.BetaUrl = OnUpdateHost(Value(ini, "General", "Beta_URL"), updateBase);
    }
    report.SetupUrl = OnUpdateHost(Value(ini, "General", "Update_URL"), updateBase);
    const std::string sha = Lower(Value(ini, "General", "Update_SHA256"));
    // sha is lower case already, as Sha256HexOfFile writes it, so the two can be compared as
    // strings. A malformed value leaves the field empty and blocks the download.
    if (IsSha256Hex(sha)) report.SetupSha256 = sha;
    return report;
}

std::string NewerVersionText(const TUpdateReport& report) {
    return "Version " + report.NewestVersion +
           " of Velmoria is available.\rCompared to your current version of Velmoria, this latest version of "
           "Velmoria contains the following changes:";
}

TUpdateCheckResult CheckForUpdate(const std::string& updateBase, int64_t runningVersion,
                                  const platform::HttpDownloadLimits& limits) {
    TUpdateCheckResult result;
    if (Lower(updateBase).rfind("https://", 0) != 0) {
        result.Error = "updates are only looked for over https";
        return result;
    }
    std::string base = updateBase;
    if (base.back() != '/') base += '/';
    platform::HttpDownloadLimits small = limits;
    small.MaxBytes = std::min<uint64_t>(small.MaxBytes, 1 << 20);
    std::string text;
    const platform::HttpDownloadResult r = platform::HttpDownload(base + kUpdateDescriptionFile, text, small);
    if (!r.Ok) {
        result.Error = "Cannot read the update information from " + Origin(base) + ": " + r.Error;
        return result;
    }
    result.Ok = true;
    result.Report = ReadUpdateDescription(text, runningVersion, base);
    return result;
}

TSetupDownloadResult DownloadVerifiedSetup(const TUpdateReport& report, const std::string& folder,
                                           const platform::HttpFileDownloadOptions& options) {
    TSetupDownloadResult result;
    if (report.SetupUrl.empty() || report.SetupSha256.empty()) {
        result.Error = "The update information names no secure setup with a checksum; nothing was downloaded.";
        return result;
    }
    // The file name is what follows the last "/", without query or fragment: "Setup.exe?x=1" gives
    // "Setup.exe". Names that would mean the folder itself or its parent are replaced by a fixed
    // one.
    std::string name = report.SetupUrl.substr(report.SetupUrl.rfind('/') + 1);
    name = name.substr(0, name.find_first_of("?#"));
    if (name.empty() || name == "." || name == "..") name = "Velmoria Setup";
    const fs::path target = fs::path(folder) / name;
    // The download gets its real name only after the checksum has matched; until then the suffix
    // marks it.
    const std::string unchecked = target.string() + ".unverified";
    const platform::HttpDownloadResult r = platform::HttpDownloadToFile(report.SetupUrl, unchecked, options);
    std::error_code ec;
    if (!r.Ok) {
        result.Error = "The setup could not be downloaded: " + r.Error;
        fs::remove(unchecked, ec);
        return result;
    }
    // An unreadable file gives an empty digest, which cannot equal the 64 digits of the report, so
    // it is deleted as well.
    if (Sha256HexOfFile(unchecked) != report.SetupSha256) {
        fs::remove(unchecked, ec);
        result.Error = "The downloaded setup does not match its published checksum and was deleted.";
        return result;
    }
    fs::rename(unchecked, target, ec);
    if (ec) {
        fs::remove(unchecked, ec);
        result.Error = "\"" + target.string() + "\" could not be written.";
        return result;
    }
    result.Ok = true;
    result.FileName = target.string();
    return result;
}

// --- After an update -------------------------------------------------------------------------

namespace {

// The 8 bytes of an install stamp as a date-time number; false when absent.
bool ReadStamp(const fs::path& file, double& stamp) {
    std::error_code ec;
    // Looks at the entry itself; a stamp that is a link counts as absent.
    if (fs::is_symlink(fs::symlink_status(file, ec))) return false;
    std::ifstream in(file, std::ios::binary);
    char bytes[8];
    if (!in.read(bytes, 8)) return false;
    std::memcpy(&stamp, bytes, 8);
    return stamp == stamp;  // not a NaN
}

bool ParseBlockStamp(const std::string& line, double& stamp) {
    // A "*" and 16 hexadecimal digits, two for each of the 8 bytes in memory order, as ReadStamp
    // finds them in its file.
    if (line.size() != 17 || line[0] != '*') return false;
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        const std::string pair = line.substr(size_t(1 + 2 * i), 2);
        // Tested first because stoi would throw on some other characters and accept a sign or a
        // space.
        if (!std::isxdigit(uint8_t(pair[0])) || !std::isxdigit(uint8_t(pair[1]))) return false;
        bytes[i] = static_cast<unsigned char>(std::stoi(pair, nullptr, 16));
    }
    std::memcpy(&stamp, bytes, 8);
    return stamp == stamp;
}

// No part of `relative` below `root` is a link. The roots are the
// program's own folders and may be reached through links of the user's.
bool NoLinkBelow(const fs::path& root, const fs::path& relative) {
    std::error_code ec;
    fs::path at = root;
    for (const fs::path& part : relative) {
        at /= part;
        const fs::file_status st = fs::symlink_status(at, ec);
        if (fs::is_symlink(st)) return false;
        if (!fs::exists(st)) return true;  // what follows does not exist yet
    }
    return true;
}

// Copies under a temporary name and renames, so a reader never sees half.
bool CopyFileAtomically(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path temporary = to.string() + ".updating";
    // A link left under this name would make copy_file write to where it points, so the name is
    // freed first.
    fs::remove(temporary, ec);
    if (!fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec)) return false;
    fs::rename(temporary, to, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// The rest of a log line as a path below the destination, or empty when
// it is absolute or climbs out.
fs::path SafeRest(std::string rest) {
    // Lines may use either separator: "\Docs\a.txt" becomes "Docs/a.txt".
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);  // the separator after the prefix
    if (rest.empty()) return {};
    const fs::path p(rest);
    if (p.is_absolute() || p.has_root_name()) return {};
    for (const fs::path& part : p)
        if (part == ".." || part == ".") return {};
    return p.lexically_normal();
}

}  // namespace

TCopyUpdatedResult CopyUpdatedUserFiles(const TUpdateFolders& folders) {
    TCopyUpdatedResult result;
    double shared = 0, user = 0;
    if (!ReadStamp(fs::path(folders.SharedHidden) / "install_stamp", shared)) return result;
    const bool userHas = ReadStamp(fs::path(folders.UserAppData) / "install_stamp", user);
    // Goes on only when the shared stamp is newer than the user's, or the user has none. The
    // second half copies install_stamp to the user too, and once that is done the stamps are equal
    // and the next start returns here.
    if (userHas && !(shared > user)) return result;
    result.Ran = true;
    std::error_code ec;

    std::string prefix = folders.SharedPublic;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    const std::string lowerPrefix = Lower(prefix);
    const fs::path documents(folders.UserDocuments);
    std::ifstream log(fs::path(folders.CommonAppData) / "Update.log", std::ios::binary);
    bool inNewBlock = false;
    for (std::string line; std::getline(log, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '*') {
            double stamp = 0;
            // Lines before the first stamp line, and those under a malformed or not newer one, are
            // passed over. A user without a stamp takes every block with a readable one.
            inNewBlock = ParseBlockStamp(line, stamp) && (!userHas || stamp > user);
            continue;
        }
        if (!inNewBlock || prefix.empty() || Lower(line).rfind(lowerPrefix, 0) != 0) continue;
        bool keepExisting = false;
        std::string source = line;
        if (source.size() >= 2 && source.back() == '!') {
            keepExisting = true;
            // Removes the mark and the character before it: "a.txt !" becomes "a.txt".
            source.resize(source.size() - 2);
        }
        const std::string restText = source.substr(prefix.size());
        if (!restText.empty() && restText[0] != '/' && restText[0] != '\\') continue;  // another folder of that name
        const fs::path rest = SafeRest(restText);
        if (rest.empty()) {
            result.Refused.push_back(line + ": not a file below the folder");
            continue;
        }
        const fs::path from = fs::path(prefix) / rest;
        if (!NoLinkBelow(fs::path(prefix), rest) || !fs::is_regular_file(fs::symlink_status(from, ec))) {
            result.Refused.push_back(line + ": not a plain file");
            continue;
        }
        if (!NoLinkBelow(documents, rest)) {
            result.Refused.push_back(line + ": the destination is a link");
            continue;
        }
        const fs::path to = documents / rest;
        // A marked line gives the user a file that is missing but does not replace one already
        // there.
        if (keepExisting && fs::exists(fs::symlink_status(to, ec))) continue;
        fs::create_directories(to.parent_path(), ec);
        if (CopyFileAtomically(from, to))
            result.Copied.push_back(to.string());
        else
            result.Refused.push_back(line + ": could not be copied");
    }

    // The setup's copy of the user data replaces the user's, stamp included.
    const fs::path hidden(folders.SharedHidden), appData(folders.UserAppData);
    fs::recursive_directory_iterator it(hidden, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        const fs::path relative = it->path().lexically_relative(hidden);
        if (fs::is_symlink(st)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!NoLinkBelow(appData, relative)) {
            result.Refused.push_back((appData / relative).string() + ": the destination is a link");
            it.disable_recursion_pending();
            continue;
        }
        if (fs::is_directory(st)) {
            fs::create_directories(appData / relative, ec);
            // The loop stops on a set ec, so a folder that could not be made must not leave its
            // error behind and end the walk.
            ec.clear();
        } else if (fs::is_regular_file(st)) {
            fs::create_directories((appData / relative).parent_path(), ec);
            ec.clear();
            if (CopyFileAtomically(it->path(), appData / relative))
                result.Copied.push_back((appData / relative).string());
        }
    }
    return result;
}
