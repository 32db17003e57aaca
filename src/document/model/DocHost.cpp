#include "document/model/DocHost.h"

namespace {

// The host of a document without a program around it: no open
// documents, no interface to refresh, nothing to remember.
class TNoDocHost final : public TDocHost {
public:
    void RequestUpdateUI() override {}
    void BeginDocChange(TDoc*) override {}
    void EndDocChange() override {}
    void ForgetDoc(const TDoc*) override {}
    const std::vector<TDoc*>& OpenDocs() const override { return none_; }
    bool HasDoc(const TDoc*) const override { return false; }
    bool IsInTemplatesFolder(const std::string&) const override { return false; }
    TDoc* SyncPartnerOf(const TDoc*) const override { return nullptr; }
    bool Switching() const override { return false; }
    void SetSwitching(bool) override {}

private:
    std::vector<TDoc*> none_;
};

TNoDocHost gNoHost;
TDocHost* gHost = nullptr;

}  // namespace

TDocHost& GetDocHost() { return gHost ? *gHost : gNoHost; }

TDocHost* SetDocHost(TDocHost* host) {
    TDocHost* old = gHost;
    gHost = host;
    return old;
}
