#include "app/DocDispatcher.h"

#include <algorithm>

#include "document/model/Doc.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/text/Unicode.h"

void TDocDispatcher::BeginDocChange(TDoc* doc) {
    ChangingDoc = doc;
    ++ChangeNesting;
}

void TDocDispatcher::EndDocChange() {
    // Unbalanced ends must not drive the nesting negative: the exception
    // handler reads a positive count as "a sensitive change is running".
    if (ChangeNesting > 0) --ChangeNesting;
    if (ChangeNesting == 0) ChangingDoc = nullptr;
}

TDoc* TDocDispatcher::SyncPartnerOf(const TDoc* doc) const {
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

void TDocDispatcher::ForgetDoc(const TDoc* doc) {
    std::erase(Docs, doc);
    if (ActiveDoc == doc) ActiveDoc = nullptr;
    if (ChangingDoc == doc) ChangingDoc = nullptr;
    for (TDoc*& d : SyncPair)
        if (d == doc) d = nullptr;
}

TDoc* TDocDispatcher::FindDocByFileName(const std::string& fileName) const {
    if (fileName.empty()) return nullptr;
    for (TDoc* d : Docs)
        if (platform::SameTextNoCaseUtf8(d->FileName, fileName)) return d;
    return nullptr;
}

std::string TDocDispatcher::TemplatesFolder() const {
    const TOptionsStartup& s = OptionsHolder().Startup;
    if (!s.TemplatesFolder.empty()) return s.TemplatesFolder;
    if (s.ProgramDocumentsFolder.empty()) return {};
    std::string folder = s.ProgramDocumentsFolder;
    if (folder.back() != '/') folder += '/';
    return folder + "Templates/";
}

bool TDocDispatcher::IsInTemplatesFolder(const std::string& path) const {
    std::string folder = TemplatesFolder();
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

TDocDispatcher& GetDocDispatcher() {
    static TDocDispatcher dispatcher;
    return dispatcher;
}

TDoc* GetActiveDoc() { return GetDocDispatcher().ActiveDoc; }
