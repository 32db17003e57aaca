#include "foundation/text/FileUtils.h"

#include "foundation/text/SystemFolders.h"
#include "platform/files/Files.h"
#include "platform/system/Folders.h"
#include "platform/text/Locale.h"

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr uint32_t kMaxTempNumber = 1000000;   // a full folder ends the search

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Groups of three digits separated by a blank, as the size texts show them.
std::string GroupDigits(uint64_t v) {
    std::string digits = std::to_string(v);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        if ((n - 1 - i) % 3 == 0 && i + 1 < n) out += ' ';
    }
    return out;
}

} // namespace

// --- Sizes and times --------------------------------------------------------

std::string ShellNormalizePath(const std::string& text) {
    std::error_code ec;
    const std::filesystem::path p(text);
    if (text.empty() || !std::filesystem::exists(p, ec)) return text;
    std::filesystem::path full = std::filesystem::absolute(p, ec);
    if (ec) return text;
    std::string out = full.lexically_normal().string();
    // Keep a folder's trailing "/" only when it was given.
    if (out.size() > 1 && out.back() == '/' && text.back() != '/') out.pop_back();
    return out;
}

uint64_t GetFileSizeByName(const std::string& fileName) {
    const uint64_t size = platform::FileSize(fileName);
    return size == platform::kInvalidFileSize ? kInvalidFileSizeValue : size;
}

uint64_t GetFileSizeOnDisk(const std::string& fileName) {
    const uint64_t size = GetFileSizeByName(fileName);
    if (size == kInvalidFileSizeValue || size == 0) return size;
    const uint64_t unit = platform::AllocationUnitSize(fileName);
    return (size + unit - 1) / unit * unit;
}

std::string FormatByteSizeWith(uint64_t n, const std::string& decimalSeparator) {
    char buf[64];
    if (n < 65535) return GroupDigits(n) + " bytes";
    if (n >= 16777215) {
        // Two decimals, rounded half away from zero on the hundredths.
        const uint64_t hundredths = (n * 100 + 524288) / 1048576;
        std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(hundredths % 100));
        return GroupDigits(hundredths / 100) + decimalSeparator + buf + " MB";
    }
    if (n % 1048576 == 0) return GroupDigits(n / 1048576) + " MB";
    return GroupDigits((n + 512) / 1024) + " KB";
}

std::string FormatByteSize(uint64_t size) {
    return FormatByteSizeWith(size, platform::LocaleDecimalSeparator(0));
}

std::string FormatFileSize(const std::string& fileName) {
    return FormatByteSize(GetFileSizeByName(fileName));
}

std::string FormatFolderSize(const std::string& folder) {
    uint64_t size = 0;
    if (!GetFolderSizeOnDisk(folder, size)) size = 0;
    return FormatByteSize(size);
}

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr int64_t kDaysFrom1899To1970 = 25569;
constexpr int64_t kDaysFromYearOneTo1899 = 693594;   // the calendar's start to the date-time's zero

double FromLocal(const platform::TLocalTime& t) {
    return EncodeDateTimeValue(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

double FileTimeValue(const std::string& fileName, bool created) {
    platform::TFileTimes times;
    if (!platform::GetFileTimes(fileName, times)) return NowDateTimeValue();
    platform::TLocalTime t = platform::ToLocalTime(created ? times.created : times.modified);
    t.second -= t.second % 2;   // the DOS form keeps two-second steps
    t.millisecond = 0;
    return FromLocal(t);
}

} // namespace

double EncodeDateTimeValue(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                         kDaysFrom1899To1970;
    const double fraction = ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
    // Before the zero day the fraction still counts forward in the day.
    return days >= 0 ? days + fraction : days - fraction;
}

double NowDateTimeValue() { return FromLocal(platform::CurrentLocalTime()); }

double GetFileCreatedTime(const std::string& fileName) { return FileTimeValue(fileName, true); }
double GetFileModifiedTime(const std::string& fileName) { return FileTimeValue(fileName, false); }

int64_t DateTimeToSeconds(double dateTime) {
    const double days = std::trunc(dateTime);
    const int64_t msOfDay = std::llround(std::fabs(dateTime - days) * 86400000.0);
    return (static_cast<int64_t>(days) + kDaysFromYearOneTo1899) * 86400 + msOfDay / 1000;
}

bool SaveTextToFile(const std::string& fileName, std::string_view text) {
    return platform::WriteWholeFile(fileName, text);
}

// --- Captions and hints -----------------------------------------------------

std::string EscapeMenuCaption(const std::string& caption) {
    if (caption == "-") return "- ";
    std::string out;
    out.reserve(caption.size() + 4);
    for (char c : caption) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

std::string MenuCaptionToHint(const std::string& caption) {
    std::string out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            // "&&" stands for one "&": keep the second, skip past it.
            if (caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    const size_t tab = out.find('\t');
    if (tab != std::string::npos) out = out.substr(0, tab) + " (" + out.substr(tab + 1) + ")";
    return out;
}

// --- Temporary files and folders --------------------------------------------

namespace {

std::mutex gTempLock;
std::string gTempFolder;       // with a trailing "/"; empty until worked out
TOtherInstanceCheck gOtherInstance = nullptr;

std::string WorkOutTempFolder() {
    // A portable copy keeps its temporary files with it; a file system that
    // cannot be made private (a FAT stick) falls back to the system's.
    if (platform::IsPortableCopy()) {
        const std::string own = GetProgramFolder(pfkUserSettings) + "Temp";
        if (platform::EnsurePrivateFolder(own)) return WithSlash(own);
    }
    // A folder of our own below the system's temporary folder: nobody else
    // can create, replace or redirect names in it.
    std::string folder = platform::PrivateTempFolder(ShellNormalizePath(platform::SystemTempFolder()));
    if (folder.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime && runtime[0] == '/') folder = platform::PrivateTempFolder(runtime);
    }
    return folder.empty() ? std::string() : WithSlash(folder);
}

std::string TempName(const std::string& prefix, uint32_t n, const std::string& extension) {
    return prefix + std::to_string(n) + extension;
}

} // namespace

std::string GetTempFolder() {
    std::lock_guard<std::mutex> guard(gTempLock);
    if (gTempFolder.empty()) gTempFolder = WorkOutTempFolder();
    return gTempFolder;
}

bool SetTempFolderBase(const std::string& baseFolder) {
    std::string reason;
    if (!platform::EnsurePrivateFolder(baseFolder, &reason)) return false;
    std::lock_guard<std::mutex> guard(gTempLock);
    gTempFolder = WithSlash(baseFolder);
    return true;
}

void ResetTempFolder() {
    std::lock_guard<std::mutex> guard(gTempLock);
    gTempFolder.clear();
}

namespace {

std::string FirstFreeName(const std::string& prefix, const std::string& extension) {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return {};
    for (uint32_t n = 0; n < kMaxTempNumber; ++n) {
        const std::string path = folder + TempName(prefix, n, extension);
        // A dangling link still takes the name.
        if (!platform::PathExistsNoFollow(path)) return path;
    }
    return {};
}

const char* KindExtension(TTempFileKind kind) {
    switch (kind) {
    case tfkVad: return ".vad";
    case tfkRtf: return ".rtf";
    case tfkBmp: return ".bmp";
    case tfkTmp:
    default: return ".tmp";
    }
}

} // namespace

std::string MakeTempFileName(const std::string& extension) { return FirstFreeName("~Vel", extension); }
std::string MakeTempFileNameBare(const std::string& extension) { return FirstFreeName("Vel", extension); }
std::string MakeTempFileNameOfKind(TTempFileKind kind) { return MakeTempFileName(KindExtension(kind)); }

std::string CreateTempFileExclusive(const std::string& extension) {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return {};
    for (uint32_t n = 0; n < kMaxTempNumber; ++n) {
        const std::string path = folder + TempName("~Vel", n, extension);
        if (platform::CreateNewFileExclusive(path)) return path;
        if (!platform::PathExistsNoFollow(path)) return {};   // not a taken name: the folder fails
    }
    return {};
}

std::string MakeTempSubfolder() {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return {};
    for (uint32_t n = 0; n < kMaxTempNumber; ++n) {
        const std::string path = folder + TempName("~Vel", n, "");
        if (platform::CreateNewFolder(path)) return path + "/";
        if (!platform::PathExistsNoFollow(path)) return {};
    }
    return {};
}

bool IsValidTempFileName(const std::string& fileName) {
    if (fileName.empty()) return false;
    const std::string path = fileName[0] == '/' ? fileName : GetTempFolder() + fileName;
    if (platform::IsSymbolicLink(path)) return false;   // never write through a planted link
    if (platform::FileExists(path)) return true;
    if (!platform::CreateNewFileExclusive(path)) return false;
    platform::RemoveFileNoFollow(path);
    return true;
}

void SetOtherInstanceCheck(TOtherInstanceCheck check) { gOtherInstance = check; }

void RemoveLeftoverTempFiles() {
    if (gOtherInstance && gOtherInstance()) return;
    const std::string folder = GetTempFolder();
    if (folder.empty()) return;
    for (const auto& e : platform::ListFolder(folder)) {
        if (!StartsWith(e.name, "~Vel")) continue;
        const std::string path = folder + e.name;
        if (e.isFolder)
            platform::WipeFolderNoFollow(path);
        else
            platform::WipeFileNoFollow(path);   // a link is removed, its target left alone
    }
    const std::string setup = folder + "Velmoria Word Processor Setup.exe";
    if (platform::PathExistsNoFollow(setup)) platform::WipeFileNoFollow(setup);
}

// --- Drives and the portable copy -------------------------------------------

namespace {
std::mutex gDriveLock;
std::map<std::string, bool> gRemovableCache;
} // namespace

bool IsRemovableDrive(const std::string& path) {
    const std::string drive = platform::DriveOf(path);
    {
        std::lock_guard<std::mutex> guard(gDriveLock);
        auto it = gRemovableCache.find(drive);
        if (it != gRemovableCache.end()) return it->second;
    }
    const bool removable = platform::IsOnRemovableDrive(path);
    std::lock_guard<std::mutex> guard(gDriveLock);
    gRemovableCache[drive] = removable;
    return removable;
}

void ClearRemovableDriveCache() {
    std::lock_guard<std::mutex> guard(gDriveLock);
    gRemovableCache.clear();
}

uint32_t GetDriveTypeOf(const std::string& path) {
    return static_cast<uint32_t>(platform::DriveTypeOf(path));
}

// --- Stored path form -------------------------------------------------------

namespace {
bool gPathVarFoldersSet = false;
TPathVarFolders gPathVarFolders;
constexpr std::string_view kOldDeviceVar = "%U3_DEVICE_PATH%";

bool OnDrive(std::string_view path, std::string_view drive) {
    if (drive.empty() || !StartsWith(path, drive)) return false;
    return path.size() == drive.size() || path[drive.size()] == '/' || drive.back() == '/';
}
} // namespace

TPathVarFolders MakePathVarFolders(const std::string& documentsFolder, bool portable,
                                   const std::string& programFolder) {
    TPathVarFolders f;
    f.documentsFolder = WithSlash(documentsFolder);
    f.portable = portable;
    if (portable) {
        f.portableDrive = platform::DriveOf(programFolder);
        if (f.portableDrive == "/") f.portableDrive.clear();   // "%%" must not stand for the root
    }
    return f;
}

void SetPathVarFolders(const TPathVarFolders& folders) {
    gPathVarFolders = folders;
    gPathVarFoldersSet = true;
}

const TPathVarFolders& PathVarFolders() {
    if (!gPathVarFoldersSet) {
        // The documents program folder: the program's own folder in a
        // portable copy, else "Velmoria" in the user's documents folder.
        const bool portable = platform::IsPortableCopy();
        const std::string program = WithSlash(platform::ExecutableFolder());
        const std::string docs = portable ? program : WithSlash(platform::DocumentsFolder()) + "Velmoria/";
        gPathVarFolders = MakePathVarFolders(docs, portable, program);
        gPathVarFoldersSet = true;
    }
    return gPathVarFolders;
}

std::string EncodePathVars(const std::string& path, const TPathVarFolders& folders) {
    // File names on Linux are case-sensitive: a folder that differs only in
    // case is another folder and must not be folded into "%".
    const std::string docs = WithSlash(folders.documentsFolder);
    if (!folders.documentsFolder.empty() && StartsWith(path, docs)) return "%" + path.substr(docs.size());
    if (folders.portable && !folders.suppressDriveForm && OnDrive(path, folders.portableDrive))
        return "%%" + path.substr(folders.portableDrive.size());
    return path;
}

std::string DecodePathVars(const std::string& text, const TPathVarFolders& folders) {
    if (StartsWith(text, kOldDeviceVar)) return folders.portableDrive + text.substr(kOldDeviceVar.size());
    if (StartsWith(text, "%%")) return folders.portableDrive + text.substr(2);
    if (StartsWith(text, "%")) return WithSlash(folders.documentsFolder) + text.substr(1);
    return text;
}

std::string EncodePathVars(const std::string& path) { return EncodePathVars(path, PathVarFolders()); }
std::string DecodePathVars(const std::string& text) { return DecodePathVars(text, PathVarFolders()); }

void AdjustPortableDriveLetter(std::string& path, const TPathVarFolders& folders) {
    if (!folders.portable || path.empty() || folders.portableDrive.empty()) return;
    if (OnDrive(path, folders.portableDrive) || platform::PathExists(path)) return;
    // The media folder the drive is mounted in ("/media/user"); a path on a
    // sibling mount there is the same stick mounted under another name.
    const std::string& drive = folders.portableDrive;
    const size_t slash = drive.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    const std::string mediaFolder = drive.substr(0, slash + 1);
    if (!StartsWith(path, mediaFolder)) return;
    const size_t end = path.find('/', mediaFolder.size());
    if (end == std::string::npos || end == mediaFolder.size()) return;
    const std::string candidate = drive + path.substr(end);
    if (platform::PathExists(candidate)) path = candidate;
}

void AdjustPortableDriveLetter(std::string& path) { AdjustPortableDriveLetter(path, PathVarFolders()); }

// --- Process and identity ---------------------------------------------------

std::string NewGuidText() {
    std::string guid = platform::NewGuidString();
    if (!guid.empty()) return guid;
    const platform::TLocalTime t = platform::CurrentLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::string GetWindowsUserName() { return platform::UserAccountName(); }
bool IsProcessElevated() { return platform::IsProcessPrivileged(); }

namespace {
std::string gPendingPath, gPendingParameters;
} // namespace

void QueuePendingProgram(const std::string& path, const std::string& parameters) {
    gPendingPath = path;
    gPendingParameters = parameters;
}

bool PendingProgram(std::string& path, std::string& parameters) {
    path = gPendingPath;
    parameters = gPendingParameters;
    return !gPendingPath.empty();
}

void RunPendingProgram() {
    // Nothing is started: a downloaded installer is not run unchecked, and
    // the Linux build installs updates through the system's packages. The
    // queued name is dropped.
    gPendingPath.clear();
    gPendingParameters.clear();
}
