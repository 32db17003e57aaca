#pragma once
// File helpers: sizes and times as texts, menu captions and hints, the
// program's temporary folder and temporary names, the stored path form,
// the portable-copy test and clean-up at exit. Paths are UTF-8; folders
// returned here end with "/".
#include <cstdint>
#include <string>
#include <string_view>

// --- Sizes and times --------------------------------------------------------
// The full, tidy path of something that exists ("~" is not expanded: the
// shell did that before we saw it); the text unchanged otherwise.
std::string ShellNormalizePath(const std::string& text);

constexpr uint64_t kInvalidFileSizeValue = UINT64_MAX;

uint64_t GetFileSizeByName(const std::string& fileName);   // kInvalidFileSizeValue when unreadable
uint64_t GetFileSizeOnDisk(const std::string& fileName);   // rounded up to whole allocation units
std::string FormatByteSize(uint64_t size);   // with the user locale's decimal separator
std::string FormatByteSizeWith(uint64_t size, const std::string& decimalSeparator);
std::string FormatFileSize(const std::string& fileName);
std::string FormatFolderSize(const std::string& folder);

// Date-times are days since 1899-12-30 with the time as the fraction.
double EncodeDateTimeValue(int year, int month, int day, int hour, int minute, int second,
                           int millisecond = 0);
double NowDateTimeValue();
// Local time of the file's creation / last change at 2-second resolution;
// now when the file is not found.
double GetFileCreatedTime(const std::string& fileName);
double GetFileModifiedTime(const std::string& fileName);
int64_t DateTimeToSeconds(double dateTime);

// Writes the bytes to the file (created or truncated); false when that fails.
bool SaveTextToFile(const std::string& fileName, std::string_view text);

// --- Captions and hints -----------------------------------------------------
std::string EscapeMenuCaption(const std::string& caption);
std::string MenuCaptionToHint(const std::string& caption);

// --- Temporary files and folders --------------------------------------------
// The program's private temporary folder (mode 0700, owned by the user),
// worked out once: "Temp" in the settings folder of a portable copy, else
// "velmoria-<uid>" in the system's temporary folder; empty when no private
// folder can be had. Tests set their own with SetTempFolderBase.
std::string GetTempFolder();
// Replaces the folder GetTempFolder returns; the folder is made private
// (0700) here. False, keeping the old folder, when it cannot be.
bool SetTempFolderBase(const std::string& baseFolder);
void ResetTempFolder();    // work it out again on the next call

// Temporary-file kinds: 0 "tmp", 1 "vad", 2 "rtf", 3 "bmp".
enum TTempFileKind : uint8_t { tfkTmp = 0, tfkVad = 1, tfkRtf = 2, tfkBmp = 3 };

// "~Vel<n><ext>" (ext with its dot), the first that does not exist. The file
// is not created, so two calls give the same name; create it with
// CreateTempFileExclusive, which refuses a name someone planted meanwhile.
std::string MakeTempFileName(const std::string& extension);
std::string MakeTempFileNameBare(const std::string& extension);   // "Vel<n><ext>"
std::string MakeTempFileNameOfKind(TTempFileKind kind);
// Makes a fresh temporary file (O_EXCL, no links followed) and returns its
// path; empty when none can be made.
std::string CreateTempFileExclusive(const std::string& extension);
// Creates and returns the first "~Vel<n>/" folder that did not exist; empty on failure.
std::string MakeTempSubfolder();
// True when fileName (in the temporary folder) exists or can be created anew.
bool IsValidTempFileName(const std::string& fileName);
// Exit action: wipes every "~Vel..." entry of the temporary folder unless
// another copy of the program runs (links are removed, never followed).
void RemoveLeftoverTempFiles();
// Whether another running copy exists; the running-instance service sets
// this (until then none is assumed).
using TOtherInstanceCheck = bool (*)();
void SetOtherInstanceCheck(TOtherInstanceCheck check);

// --- Drives and the portable copy -------------------------------------------
// Removable-drive test, cached per drive (mount point).
bool IsRemovableDrive(const std::string& path);
void ClearRemovableDriveCache();
uint32_t GetDriveTypeOf(const std::string& path);   // the drive-type numbers: 2 removable, 3 fixed ...

// --- Stored path form -------------------------------------------------------
// Paths kept in settings: "%" + rest inside the documents program folder,
// "%%" + rest on the drive of a portable copy.
struct TPathVarFolders {
    std::string documentsFolder;   // the documents program folder, ending with "/"
    bool portable = false;         // the program runs as a portable copy
    std::string portableDrive;     // mount point of the portable copy's drive, no trailing "/"
    bool suppressDriveForm = false; // set while a new portable copy's settings are written
};
// The folders of a program whose documents program folder and own folder
// are given: a portable copy's drive is the mount its own folder lives on.
TPathVarFolders MakePathVarFolders(const std::string& documentsFolder, bool portable,
                                   const std::string& programFolder);
// The folders the program's start-up records; used by the calls without one.
// Until it is called they are worked out from the desktop's documents folder
// and the portable-copy test, without creating anything.
void SetPathVarFolders(const TPathVarFolders& folders);
const TPathVarFolders& PathVarFolders();

std::string EncodePathVars(const std::string& path, const TPathVarFolders& folders);
std::string DecodePathVars(const std::string& text, const TPathVarFolders& folders);
std::string EncodePathVars(const std::string& path);
std::string DecodePathVars(const std::string& text);
// A portable copy whose drive is mounted under another name than when the
// path was stored: a missing path on another mount of the same media folder
// is moved onto the portable drive when it exists there.
void AdjustPortableDriveLetter(std::string& path, const TPathVarFolders& folders);
void AdjustPortableDriveLetter(std::string& path);

// --- Process and identity ---------------------------------------------------
std::string NewGuidText();
std::string GetWindowsUserName();   // the user's account name; empty on failure
bool IsProcessElevated();

// A program to start at exit (the update download queues its installer).
// The queue is only recorded; RunPendingProgram runs nothing by itself.
void QueuePendingProgram(const std::string& path, const std::string& parameters);
bool PendingProgram(std::string& path, std::string& parameters);
void RunPendingProgram();
