#include "foundation/storage/OptionsPaths.h"

#include "foundation/text/FileUtils.h"
#include "platform/files/Files.h"
#include "platform/system/Folders.h"

namespace {

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

} // namespace

const TStoredPathFolders& StoredPathFoldersOfProcess() {
    static const TStoredPathFolders folders = [] {
        TStoredPathFolders f;
        f.Portable = platform::IsPortableCopy();
        f.ProgramFolder = WithSlash(platform::ExecutableFolder());
        f.ProgramDocumentsFolder =
            f.Portable ? f.ProgramFolder : WithSlash(platform::DocumentsFolder()) + "Velmoria/";
        return f;
    }();
    return folders;
}

std::string EncodeStoredPath(const std::string& path) { return EncodePathVars(path); }
std::string DecodeStoredPath(const std::string& text) { return DecodePathVars(text); }

bool SameDrive(const std::string& a, const std::string& b) {
    std::string da = platform::DriveOf(a), db = platform::DriveOf(b);
    return !da.empty() && da == db;
}
