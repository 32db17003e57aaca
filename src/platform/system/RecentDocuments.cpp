#include "platform/system/RecentDocuments.h"

#include <algorithm>

#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "platform/system/PercentCodec.h"

namespace platform {

namespace {

constexpr const char* kHeader = "VELMORIA-RECENT 1";

// One path a line: line breaks, other control characters and "%" are
// written as "%XX".
std::string Escape(const std::string& path) { return PercentEscape(path, 0x20); }

bool Unescape(const std::string& line, std::string& path) {
    if (!PercentUnescape(line, path)) return false;
    return !path.empty() && path[0] == '/' && path.find('\0') == std::string::npos;
}

}  // namespace

std::string RecentDocumentsFile() { return DataHome() + "/velmoria/recent-documents"; }

std::vector<std::string> RecentDocuments(const std::string& listFile) {
    std::vector<std::string> list;
    std::string bytes;
    if (!ReadWholeFile(listFile, bytes)) return list;
    size_t pos = 0;
    bool first = true;
    while (pos < bytes.size() && list.size() < kMaxRecentDocuments) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kHeader) return {};
            first = false;
            continue;
        }
        std::string path;
        if (Unescape(line, path) && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
    }
    return list;
}

bool AddToRecentDocuments(const std::string& path, const std::string& listFile) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
    std::vector<std::string> list = RecentDocuments(listFile);
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > kMaxRecentDocuments) list.resize(kMaxRecentDocuments);
    std::string bytes = std::string(kHeader) + "\n";
    for (const std::string& p : list) bytes += Escape(p) + "\n";
    return WriteFileAtomically(listFile, bytes, 0600, 0700).Ok;
}

}  // namespace platform
