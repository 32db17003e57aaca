#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "foundation/storage/Options.h"
#include "support/TestSupport.h"

namespace {

// A host that records what its documents tell it.
class RecordingHost final : public TDocHost {
public:
    void RequestUpdateUI() override { ++refreshes; }
    void BeginDocChange(TDoc* doc) override { calls.push_back("begin"); changing = doc; }
    void EndDocChange() override { calls.push_back("end"); }
    void ForgetDoc(const TDoc* doc) override { forgotten.push_back(doc); }
    const std::vector<TDoc*>& OpenDocs() const override { return open; }
    bool HasDoc(const TDoc* doc) const override {
        for (const TDoc* d : open)
            if (d == doc) return true;
        return false;
    }
    bool IsInTemplatesFolder(const std::string& path) const override { return path == "/t/Normal.rtf"; }
    TDoc* SyncPartnerOf(const TDoc*) const override { return nullptr; }
    bool Switching() const override { return switching; }
    void SetSwitching(bool on) override { switching = on; calls.push_back(on ? "switch on" : "switch off"); }

    int refreshes = 0;
    std::vector<std::string> calls;
    std::vector<const TDoc*> forgotten;
    std::vector<TDoc*> open;
    TDoc* changing = nullptr;
    bool switching = false;
};

class HostScope {
public:
    explicit HostScope(TDocHost* host) : old_(SetDocHost(host)) {}
    ~HostScope() { SetDocHost(old_); }
private:
    TDocHost* old_;
};

}  // namespace

TEST(DocHost, DocumentsReportToTheInstalledHost) {
    RecordingHost host;
    HostScope scope(&host);
    const TDoc* freed = nullptr;
    {
        TDoc doc;
        freed = &doc;
        doc.SetModified(true);
        doc.SetModified(true);  // unchanged: no second refresh
        EXPECT_EQ(host.refreshes, 1);

        doc.BeginChange();
        doc.EndChange();
        EXPECT_EQ(host.changing, &doc);

        doc.FileName = "/t/Normal.rtf";
        doc.SetModified(false);
        EXPECT_TRUE(doc.NeedsSaving());  // a template is saved under a new name
        doc.FileName = "/home/a/x.rtf";
        EXPECT_FALSE(doc.NeedsSaving());

        doc.SetPrintPreview(true);
        doc.SetPrintPreview(false);
        EXPECT_FALSE(host.switching);
        EXPECT_TRUE(host.forgotten.empty());
    }
    // A freed document leaves the host with no reference to it.
    EXPECT_EQ(host.forgotten, std::vector<const TDoc*>{freed});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin", "end", "switch on", "switch off", "switch on",
                                                    "switch off"}));
}

TEST(DocHost, DefaultNamesSkipTheHostsOpenDocuments) {
    testing_support::TempDir dir;
    const std::string oldFolder = Options.LoadSave.DocFolder;
    const bool oldUse = Options.LoadSave.UseDocFolder;
    const int32_t oldIndex = Options.NewDoc_Index;
    Options.LoadSave.DocFolder = dir.str() + "/";
    Options.LoadSave.UseDocFolder = true;

    RecordingHost host;
    HostScope scope(&host);
    TDoc open;
    open.FileName = dir.str() + "/doc03.rtf";
    host.open.push_back(&open);
    TDoc doc;
    Options.NewDoc_Index = 3;
    std::string name;
    doc.MakeDefaultName(name);
    EXPECT_EQ(name, dir.str() + "/Doc04.rtf");

    Options.LoadSave.DocFolder = oldFolder;
    Options.LoadSave.UseDocFolder = oldUse;
    Options.NewDoc_Index = oldIndex;
}

TEST(DocHost, WithoutAHostDocumentsLiveAlone) {
    HostScope scope(nullptr);
    TDoc doc;
    doc.FileName = "/t/Normal.rtf";
    doc.BeginChange();
    doc.SetModified(true);
    doc.EndChange();
    EXPECT_TRUE(GetDocHost().OpenDocs().empty());
    EXPECT_FALSE(GetDocHost().HasDoc(&doc));
    doc.SetModified(false);
    EXPECT_FALSE(doc.NeedsSaving());
}
