#pragma once
// Document projects: a small text file (".vdpr") naming documents that open
// together, one of them the active one. Opening a project closes the open
// documents and opens the listed ones; while it is open the main caption
// names it, and closing the program (or opening another project) writes
// the documents then open back into it.
//
// The file: one path per line, CR LF between lines and none after the
// last; "*" before the active document's path; paths in the path-variable
// form ("%" the documents folder, "%%" a portable copy's drive) as UTF-8.
// Files that are not UTF-8 are read as Windows-1252; a path without a
// folder lies beside the project file. Only the first 100 lines count,
// and a file holding a control character other than CR and LF is no project.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDoc;

inline constexpr int32_t kMaxProjectEntries = 100;

class TDocProject {
public:
    // The project's file name; empty for a project not yet read or named.
    std::string FileName;
    // Reads the whole file (Retry and Cancel on errors); on success the
    // project takes the file name.
    bool LoadFromFile(const std::string& fileName, std::string& text);
    // Writes the open documents into the file when that changes its
    // contents. The file is replaced whole or not at all: a failed write
    // leaves the old one. False when the user gave up after an error.
    bool SaveToFile(const std::string& fileName);
};

// The open project, or nullptr.
TDocProject* DocProject();
// Makes a project the open one (nullptr closes it without saving);
// returns the one it replaces.
std::unique_ptr<TDocProject> SetDocProject(std::unique_ptr<TDocProject> project);

// One entry as the loader reads it: a full path, and whether it is the active one.
struct TProjectEntry {
    std::string Path;
    bool Active = false;
};
// Whether the bytes may be a project: none of 0x00-0x09, 0x0B, 0x0C, 0x0E-0x1F.
bool IsProjectText(std::string_view bytes);
// The entries of a project file's text (at most the first 100 lines, empty
// lines skipped), as UTF-8 full paths.
std::vector<TProjectEntry> ProjectEntries(std::string_view text, const std::string& projectFileName);
// The text a project of these documents is written as (the active one marked).
std::string ProjectText(const std::vector<TDoc*>& docs, const TDoc* active);

// The mount ("drive") a path lies on; the loader asks it to follow a project
// that moved to another drive with its documents. Tests give their own.
using TDriveOfPath = std::function<std::string(const std::string& path)>;
TDriveOfPath SetProjectDriveOf(TDriveOfPath driveOf);
