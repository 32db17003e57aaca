#pragma once
// The document dispatcher as the document model sees it: which document is
// being changed, the Print Preview switch in progress, synchronous scrolling
// of two side-by-side documents and the list of open documents. The main
// window's dispatcher grows around these members.
#include <cstdint>
#include <string>
#include <vector>

class TDoc;

class TDocDispatcher {
public:
    // The document being changed and the change nesting.
    TDoc* ChangingDoc = nullptr;
    int32_t ChangeNesting = 0;
    void BeginDocChange(TDoc* doc);
    void EndDocChange();
    bool IsDocChanging() const { return ChangeNesting > 0; }

    // Set while a document enters or leaves Print Preview.
    bool Switching = false;

    // Two documents shown side by side scroll together while this is on.
    bool SyncScrolling = false;
    TDoc* SyncPair[2] = {nullptr, nullptr};
    // The other document of the synchronously scrolled pair, or nullptr.
    TDoc* SyncPartnerOf(const TDoc* doc) const;

    // Open documents (not owned here) and the active one.
    std::vector<TDoc*> Docs;
    TDoc* ActiveDoc = nullptr;
    void AddDoc(TDoc* doc);
    bool HasDoc(const TDoc* doc) const;
    // Drops every reference to a document that is being freed.
    void ForgetDoc(const TDoc* doc);
    // The open document with that file name (case-insensitive), or nullptr.
    TDoc* FindDocByFileName(const std::string& fileName) const;

    // The program documents folder + "Templates/"; empty when unknown.
    std::string TemplatesFolder() const;
    bool IsInTemplatesFolder(const std::string& path) const;
};

TDocDispatcher& GetDocDispatcher();
TDoc* GetActiveDoc();
