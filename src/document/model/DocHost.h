#pragma once
// What a document needs of the program around it: the list of open
// documents, the interface refresh, the change bracket, the templates
// folder and synchronous scrolling. The document engine runs without a
// window (tools, tests, templates), so it reaches the program only through
// this interface; the program installs its host at start-up.
//
// Until one is installed the default host stands in: it keeps no
// documents and does nothing, and GetDocHost never returns nullptr.
#include <string>
#include <vector>

class TDoc;

class TDocHost {
public:
    virtual ~TDocHost() = default;

    // The interface (menus, toolbars, status bar) is stale and is
    // refreshed at the next idle pass.
    virtual void RequestUpdateUI() = 0;

    // A change of the document starts and ends; changes nest.
    virtual void BeginDocChange(TDoc* doc) = 0;
    virtual void EndDocChange() = 0;

    // The document is being freed: every reference to it goes.
    virtual void ForgetDoc(const TDoc* doc) = 0;

    // The open documents in opening order.
    virtual const std::vector<TDoc*>& OpenDocs() const = 0;
    virtual bool HasDoc(const TDoc* doc) const = 0;

    // True when the file lies inside the templates folder.
    virtual bool IsInTemplatesFolder(const std::string& path) const = 0;

    // The other document of a synchronously scrolled pair, or nullptr.
    virtual TDoc* SyncPartnerOf(const TDoc* doc) const = 0;

    // Set while a document enters or leaves Print Preview.
    virtual bool Switching() const = 0;
    virtual void SetSwitching(bool on) = 0;
};

// The installed host, or the default one.
TDocHost& GetDocHost();
// Installs the host (nullptr: the default one); returns the previous one
// (nullptr when it was the default).
TDocHost* SetDocHost(TDocHost* host);
