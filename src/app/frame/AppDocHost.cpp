#include "app/frame/AppDocHost.h"

#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/model/DocHost.h"

namespace {

class TAppDocHost final : public TDocHost {
public:
    void RequestUpdateUI() override {
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    }
    void BeginDocChange(TDoc* doc) override { GetDocDispatcher().BeginDocChange(doc); }
    void EndDocChange() override { GetDocDispatcher().EndDocChange(); }
    void ForgetDoc(const TDoc* doc) override { GetDocDispatcher().ForgetDoc(doc); }
    const std::vector<TDoc*>& OpenDocs() const override { return GetDocDispatcher().Docs; }
    bool HasDoc(const TDoc* doc) const override { return GetDocDispatcher().HasDoc(doc); }
    bool IsInTemplatesFolder(const std::string& path) const override {
        return GetDocDispatcher().IsInTemplatesFolder(path);
    }
    TDoc* SyncPartnerOf(const TDoc* doc) const override { return GetDocDispatcher().SyncPartnerOf(doc); }
    bool Switching() const override { return GetDocDispatcher().Switching; }
    void SetSwitching(bool on) override { GetDocDispatcher().Switching = on; }
};

TAppDocHost gAppHost;

}  // namespace

void InstallAppDocHost() { SetDocHost(&gAppHost); }
