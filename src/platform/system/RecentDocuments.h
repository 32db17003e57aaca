#pragma once
// The desktop's list of recently used documents, kept by the program
// itself: one file ("recent-documents" in the program's data folder) of
// absolute paths, most recent first, written atomically. Other programs'
// lists are not touched.
#include <string>
#include <vector>

namespace platform {

constexpr size_t kMaxRecentDocuments = 50;

std::string RecentDocumentsFile();  // $XDG_DATA_HOME/velmoria/recent-documents

// Puts the absolute path at the top (moving it when listed); false for a
// relative path or when the list could not be written.
bool AddToRecentDocuments(const std::string& path, const std::string& listFile = RecentDocumentsFile());
// The list, most recent first; unreadable or foreign lines are skipped.
std::vector<std::string> RecentDocuments(const std::string& listFile = RecentDocumentsFile());

}  // namespace platform
