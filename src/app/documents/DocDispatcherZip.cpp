// Documents written into one ZIP archive.
#include <string>
#include <vector>

#include "app/documents/DocDispatcher.h"
#include "app/save/SaveCommands.h"
#include "document/model/Doc.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/zip/Zip.h"
#include "platform/files/Files.h"

namespace {

// The document's name inside the archive: the last component of its file
// name (or its title), never a folder, ".." or an absolute path, so that
// unpacking it cannot reach outside the folder it is unpacked in.
std::string EntryNameOf(const TDoc& doc) {
    std::string name = doc.FileName.empty() ? WideToUtf8(doc.DocProps.Title) : doc.FileName;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    for (char& c : name)
        if (c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name == "." || name == "..") name.clear();
    if (doc.FileName.empty() || name.empty())
        name = (name.empty() ? std::string("Document") : name) + "." + DefaultExtensionOfFormat(doc.Format);
    return name;
}

bool NeedsTemporaryCopy(const TDoc& doc) {
    return doc.FileName.empty() || doc.NeedsSaving() || doc.Flag(dfOpenedFromCopy) ||
           !platform::FileExists(doc.FileName);
}

}  // namespace

bool TDocDispatcher::SaveDocumentsAsZip(const std::vector<int32_t>& indices, const std::string& zipName) {
    if (zipName.empty()) return false;
    std::vector<TDoc*> docs;
    for (int32_t index : indices) {
        if (index < 0 || index >= int32_t(Docs.size()) || !Docs[index]) return false;
        docs.push_back(Docs[index]);
    }
    if (docs.empty()) return false;
    TZipFile zip;
    if (!zip.Open(zipName)) return false;
    std::string folder;
    std::vector<std::string> temporary;
    bool ok = true;
    for (TDoc* doc : docs) {
        const std::string entry = EntryNameOf(*doc);
        std::string source = doc->FileName;
        if (NeedsTemporaryCopy(*doc)) {
            if (folder.empty()) folder = MakeTempSubfolder();
            if (folder.empty()) {
                ok = false;
                break;
            }
            source = folder + std::to_string(temporary.size()) + "-" + entry;
            temporary.push_back(source);
            if (DocSaveToFileName(*doc, source, 0) != scSaved) {
                ok = false;
                break;
            }
        }
        if (!zip.AddFile(source, entry)) {
            ok = false;
            break;
        }
    }
    for (const std::string& path : temporary) platform::WipeFileNoFollow(path);
    if (!folder.empty()) platform::RemoveEmptyFolder(folder);
    // Close writes a temporary file renamed over the target, so a failure
    // leaves an older archive of that name untouched.
    return ok && zip.Close();
}

bool TDocDispatcher::SaveAllAsZip(const std::string& zipName) {
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < int32_t(Docs.size()); ++i)
        if (Docs[i]) indices.push_back(i);
    return SaveDocumentsAsZip(indices, zipName);
}
