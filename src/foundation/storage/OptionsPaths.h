#pragma once
// The folders the options need from the running program, and the stored
// path form of the paths kept in settings, in one place for the options
// holder and its blobs.
#include <string>

struct TStoredPathFolders {
    bool Portable = false;
    std::string ProgramFolder;           // the executable's folder, ending with "/"
    std::string ProgramDocumentsFolder;  // ending with "/"; the program folder in a portable copy
};

// Worked out once from the running process.
const TStoredPathFolders& StoredPathFoldersOfProcess();

// Paths to and from their stored form ("%" inside the program documents
// folder, "%%" on a portable copy's drive).
std::string EncodeStoredPath(const std::string& path);
std::string DecodeStoredPath(const std::string& text);

// Whether two paths live on the same drive (mount).
bool SameDrive(const std::string& a, const std::string& b);
