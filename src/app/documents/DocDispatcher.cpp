/*
 * Keeps the list of open documents and answers which of them is active, has a given name or
 * scrolls together with another. Everything works on the one dispatcher that GetDocDispatcher
 * builds on first use, whose constructor also installs the program as host for the documents.
 * Before a listed document is freed, its pointers must leave this shared state, which ForgetDoc
 * does in one go. The free functions at the end sort file names by extension and convert between
 * document formats and the positions of the save dialog's filter list.
 */
#include "app/documents/DocDispatcher.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/frame/AppDocHost.h"
#include "app/core/Command.h"
#include "dialogs/page/GoToWnd.h"
#include "document/model/Doc.h"
#include "formats/DocFormatTable.h"
#include "foundation/Seams.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/text/Unicode.h"

TDocDispatcher::TDocDispatcher() { InstallAppDocHost(); }

void TDocDispatcher::BeginDocChange(TDoc* doc) {
    ChangingDoc = doc;
    ++ChangeNesting;
}

void TDocDispatcher::EndDocChange() {
    // Unbalanced ends must not drive the nesting negative: the exception
    // handler reads a positive count as "a sensitive change is running".
    if (ChangeNesting > 0) --ChangeNesting;
    // Only the outermost end lets go of the document: two begins and one end leave a nesting of 1
    // and ChangingDoc still set.
    if (ChangeNesting == 0) ChangingDoc = nullptr;
}

TDoc* TDocDispatcher::SyncPartnerOf(const TDoc* doc) const {
    // The null test matters because an emptied slot of the pair holds nullptr too: a null doc
    // would match it and bring back the other document as its partner.
    if (!SyncScrolling || !doc) return nullptr;
    if (SyncPair[0] == doc) return SyncPair[1];
    if (SyncPair[1] == doc) return SyncPair[0];
    return nullptr;
}

void TDocDispatcher::AddDoc(TDoc* doc) {
    if (doc && !HasDoc(doc)) Docs.push_back(doc);
}

bool TDocDispatcher::HasDoc(const TDoc* doc) const {
    return std::find(Docs.begin(), Docs.end(), doc) != Docs.end();
}

// Frees nothing itself. ChangeNesting stays as it is, so a change bracket still running can end
// normally.
void TDocDispatcher::ForgetDoc(const TDoc* doc) {
    ForgetGoToDocument(doc);
    std::erase(Docs, doc);
    owned_.erase(doc);
    if (ActiveDoc == doc) ActiveDoc = nullptr;
    if (ChangingDoc == doc) ChangingDoc = nullptr;
    for (TDoc*& d : SyncPair)
        if (d == doc) d = nullptr;
    for (TDoc*& d : LastSideBySidePair)
        if (d == doc) d = nullptr;
    Shell().ForgetDoc(doc);
    GetCommandManager().ForgetDoc(doc);
}

TDoc* TDocDispatcher::FindDocByFileName(const std::string& fileName) const {
    // An empty name finds nothing, even if a listed document has an empty FileName.
    if (fileName.empty()) return nullptr;
    for (TDoc* d : Docs)
        if (platform::SameTextNoCaseUtf8(d->FileName, fileName)) return d;
    return nullptr;
}

TDoc* TDocDispatcher::FindDocByFileName(const std::string& fileName, bool expand) const {
    if (fileName.empty()) return nullptr;
    std::string name = fileName;
    if (expand) name = ResolveCommandLinePath(fileName);
    // Searches from the newest document back, so the one opened last wins if two have the same
    // name; the overload above returns the oldest.
    for (auto it = Docs.rbegin(); it != Docs.rend(); ++it)
        if (platform::SameTextNoCaseUtf8((*it)->FileName, name)) return *it;
    return nullptr;
}

std::string TDocDispatcher::TemplatesFolder() const {
    const TOptionsStartup& s = OptionsHolder().Startup;
    if (!s.TemplatesFolder.empty()) return s.TemplatesFolder;
    if (s.ProgramDocumentsFolder.empty()) return {};
    std::string folder = s.ProgramDocumentsFolder;
    // "/docs" and "/docs/" both give "/docs/Templates/".
    if (folder.back() != '/') folder += '/';
    return folder + "Templates/";
}

bool TDocDispatcher::IsInTemplatesFolder(const std::string& path) const {
    std::string folder = TemplatesFolder();
    // Files in subfolders count, the folder itself does not, and letter case matters here, unlike
    // in IsBuiltinTemplateName.
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

bool TDocDispatcher::IsBuiltinTemplateName(const std::string& path) const {
    const std::string folder = TemplatesFolder();
    if (folder.empty()) return false;
    return platform::SameTextNoCaseUtf8(path, folder + NormalTemplateName) ||
           platform::SameTextNoCaseUtf8(path, folder + PlainTemplateName);
}

TDocDispatcher& GetDocDispatcher() {
    static TDocDispatcher dispatcher;
    return dispatcher;
}

TDoc* GetActiveDoc() { return GetDocDispatcher().ActiveDoc; }

// The clipboard manager keeps the bank; the program's start tells the
// dispatcher where it is.
DECLARE_SEAM("TDocDispatcher.RareviVizeDoc", GetDocDispatcher().RareviVizeDoc);

std::string ResolveCommandLinePath(const std::string& argument) {
    // Relative names count from the folder the user started the program
    // in, never from the program's own folder: "velmoria notes.rtf" opens
    // the notes of the folder the user is in.
    if (argument.empty()) return argument;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(argument), ec);
    if (ec) return argument;
    // Normalizing works on the text alone, so the file need not exist: "/home/u/a/../notes.rtf"
    // becomes "/home/u/notes.rtf". Open documents are found by comparing names, which needs one
    // spelling for each path.
    return p.lexically_normal().string();
}

// --- File names -----------------------------------------------------------------------------

namespace {

const char* const kDocumentExtensions[] = {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"};

// The extension without the dot, in lower case; empty when the name has none.
std::string LowerExtension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/notes" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::ToLowerUtf8(name.substr(dot + 1));
}

bool OneOf(const std::string& ext, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
}

} // namespace

bool IsDocumentExtension(const std::string& ext) {
    for (const char* e : kDocumentExtensions)
        if (platform::SameTextNoCaseUtf8(ext, e)) return true;
    return false;
}

bool IsDocumentFileName(const std::string& name) {
    const std::string ext = LowerExtension(name);
    return !ext.empty() && std::any_of(std::begin(kDocumentExtensions), std::end(kDocumentExtensions),
                                       [&](const char* e) { return ext == e; });
}

bool IsDocProjectFile(const std::string& name) { return LowerExtension(name) == "vdpr"; }

uint8_t PictureTypeOfFile(const std::string& name) {
    static const std::pair<const char*, uint8_t> kTypes[] = {
        {"bmp", 0}, {"emf", 1}, {"wmf", 2}, {"jpg", 3}, {"jpeg", 3}, {"gif", 4}, {"png", 5},
        {"tif", 6}, {"tiff", 6}, {"pcd", 7}, {"pcx", 8}, {"tga", 9},
    };
    const std::string ext = LowerExtension(name);
    for (const auto& [e, type] : kTypes)
        if (ext == e) return type;
    return 255;
}

bool IsWebOrMediaFile(const std::string& name) {
    return OneOf(LowerExtension(name), {"htm", "html", "shtml", "xml", "cgi", "pl", "php", "asp", "wav", "midi",
                                        "wmv", "avi", "mp3", "mpg", "mpeg"});
}

int32_t FormatIdOfName(const std::string& shortName) {
    for (const TDocFormatRow& row : DocFormatRows())
        if (shortName == row.ShortName) return row.Number;
    return int32_t(0x80000000u);
}

bool IsSaveableFormat(int32_t format) {
    const TDocFormatRow* row = FindDocFormat(format);
    // A number without a row in the table counts as saveable, so it keeps its place in the filter
    // numbering below.
    return !row || row->Saveable;
}

// Filter positions count from 1 and leave out unsaveable formats. If only format 1 cannot be
// saved, format 0 gets 1 and format 2 gets 2 + 1 - 1 = 2.
int32_t SaveFilterIndexOfFormat(int32_t format) {
    int32_t unsaveableBelow = 0;
    for (int32_t f = 0; f < format; ++f)
        if (!IsSaveableFormat(f)) ++unsaveableBelow;
    return format + 1 - unsaveableBelow;
}

int32_t FormatOfSaveFilterIndex(int32_t index) {
    // The saveable test is needed as well: in that example the unsaveable format 1 also works out
    // to position 2 and would be found before format 2. A position that matches nothing gives RTF.
    for (int32_t f = 0; f <= dfmtText; ++f)
        if (IsSaveableFormat(f) && SaveFilterIndexOfFormat(f) == index) return f;
    return dfmtRtf;
}
