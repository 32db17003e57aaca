/*
 * Connects two abstract interfaces, one for the document layer and one for the rest of the
 * program, to the live main window and document dispatcher. Both adapters hold no data: each call
 * looks up the window or dispatcher afresh, so both interfaces see the same document list and
 * flags. Window calls allow for a null main window, while dispatcher calls go straight through.
 * InstallAppDocHost registers the two objects and has to run before code relies on either
 * interface reaching the real window and dispatcher.
 */
#include "app/frame/AppDocHost.h"

#include <utility>

#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/model/DocHost.h"
#include "platform/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Messages.h"

namespace {

class TAppDocHost final : public TDocHost {
public:
    void RequestUpdateUI() override {
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    }
    // The end call carries no document, so begin and end belong together by order alone: each
    // BeginDocChange needs its own EndDocChange, on early exits too.
    void BeginDocChange(TDoc* doc) override { GetDocDispatcher().BeginDocChange(doc); }
    void EndDocChange() override { GetDocDispatcher().EndDocChange(); }
    void ForgetDoc(const TDoc* doc) override { GetDocDispatcher().ForgetDoc(doc); }
    // Hands out a reference to the dispatcher's own list, not a snapshot. A loop that opens or
    // closes documents while walking it should copy the list first, since a change can invalidate
    // its iterators.
    const std::vector<TDoc*>& OpenDocs() const override { return GetDocDispatcher().Docs; }
    bool HasDoc(const TDoc* doc) const override { return GetDocDispatcher().HasDoc(doc); }
    bool IsInTemplatesFolder(const std::string& path) const override {
        return GetDocDispatcher().IsInTemplatesFolder(path);
    }
    TDoc* SyncPartnerOf(const TDoc* doc) const override { return GetDocDispatcher().SyncPartnerOf(doc); }
    bool Switching() const override { return GetDocDispatcher().Switching; }
    // A plain flag without nesting count: after two calls with true, a single false already ends
    // the switching state.
    void SetSwitching(bool on) override { GetDocDispatcher().Switching = on; }
};

// The main window may not exist yet (or any more): what needs it then
// does nothing, as the do-nothing shell would.
class TAppShell final : public TShell {
public:
    void RequestUpdateUI() override {
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    }
    void UpdateUI() override {
        if (TMainForm* main = GetMainForm()) main->UpdateUI();
    }
    // Refreshes at once, but only if the window is marked stale; UpdateUI above refreshes
    // regardless of that mark.
    void UpdatePendingUI() override {
        if (TMainForm* main = GetMainForm(); main && main->UIStale) main->UpdateUI();
    }
    void SetStatusText(const std::string& text) override {
        if (TMainForm* main = GetMainForm()) main->SetStatusText(text);
    }
    void PushStatus() override {
        if (TMainForm* main = GetMainForm()) main->PushStatus();
    }
    void PopStatus() override {
        if (TMainForm* main = GetMainForm()) main->PopStatus();
    }
    void ShowSimpleStatus(const std::string& text) override {
        // The status bar is checked separately from the window, because either pointer may be
        // null.
        if (TMainForm* main = GetMainForm(); main && main->StatusBar) {
            main->StatusBar->SetSimplePanel(true);
            main->StatusBar->SetSimpleText(text);
        }
    }
    // Only leaves simple mode; the text given to ShowSimpleStatus is not cleared here.
    void EndSimpleStatus() override {
        if (TMainForm* main = GetMainForm(); main && main->StatusBar) main->StatusBar->SetSimplePanel(false);
    }
    void UpdateMainCaption() override {
        if (TMainForm* main = GetMainForm()) main->UpdateMainCaption();
    }
    void UpdateDocCaptions() override {
        if (TMainForm* main = GetMainForm()) main->UpdateDocCaptions();
    }
    void RebuildMainMenu() override {
        if (TMainForm* main = GetMainForm()) main->RebuildMainMenu();
    }
    void WireAllMenus() override {
        if (TMainForm* main = GetMainForm()) main->WireAllMenus();
    }
    platform::ui::PopupMenu* PopupMenuFromResource(const std::string& name) override {
        TMainForm* main = GetMainForm();
        // Callers must be ready for nullptr, which is the answer while there is no main window.
        return main ? main->CreatePopupFromResource(name) : nullptr;
    }
    void RequestRelayout() override {
        if (TMainForm* main = GetMainForm()) {
            // The flag goes up before the update is requested, so whichever update answers the
            // request already finds it set.
            main->RelayoutRequested = true;
            main->RequestUpdateUI();
        }
    }
    void SwitchFullScreen() override {
        if (TMainForm* main = GetMainForm()) main->SwitchFullScreen();
    }
    // Without a main window the answer is false, so false does not prove that a window exists and
    // is staying open. Terminating below behaves the same way.
    bool CloseApproved() const override {
        const TMainForm* main = GetMainForm();
        return main && main->CloseApproved;
    }
    bool Terminating() const override {
        const TMainForm* main = GetMainForm();
        return main && main->Terminating;
    }
    void SetTimerCallback(std::function<void()> callback) override {
        // Assigning replaces the callback set before, so there is one at a time. With no main
        // window the callback is dropped, not kept for later.
        if (TMainForm* main = GetMainForm()) main->Timer12Callback = std::move(callback);
    }
    void SetStatusMode(uint8_t mode) override {
        if (TMainForm* main = GetMainForm()) main->SetStatusMode(mode);
    }
    platform::Size DocumentArea() const override {
        const TMainForm* main = GetMainForm();
        // The fixed 600 by 400 gives layout code a usable, non-zero area before the window exists.
        return main ? main->DocumentArea() : platform::Size{600, 400};
    }
    void ShowRareviVizeWhenIdle() override {
        if (TMainForm* main = GetMainForm()) main->ShowRareviVizeRequested = true;
    }
    void QuitWhenIdle() override {
        // Posting instead of calling lets the current handler return before the quit message is
        // processed. With no window to receive it, the application is told to quit directly, with
        // exit code 0.
        if (TMainForm* main = GetMainForm()) platform::ui::PostMessage(main, WM_PROGRAM_QUIT);
        else platform::QuitApplication(0);
    }
    void CancelStartupTips() override {
        if (TMainForm* main = GetMainForm()) main->ShowTipsRequested = false;
    }
    TDoc* ActiveDoc() const override { return GetDocDispatcher().ActiveDoc; }
    const std::vector<TDoc*>& Docs() const override { return GetDocDispatcher().Docs; }
    bool HasDoc(const TDoc* doc) const override { return GetDocDispatcher().HasDoc(doc); }
    TDoc* FindDocByFileName(const std::string& fileName) const override {
        return GetDocDispatcher().FindDocByFileName(fileName);
    }
    TDoc* FindDocByFileName(const std::string& fileName, bool expand) const override {
        return GetDocDispatcher().FindDocByFileName(fileName, expand);
    }
    void ActivateDocument(TDoc* doc) override { GetDocDispatcher().ActivateDocument(doc); }
    // Writes the dispatcher's field and nothing more; ActivateDocument is the route that runs the
    // dispatcher's activation code.
    void SetActiveDoc(TDoc* doc) override { GetDocDispatcher().ActiveDoc = doc; }
    bool OpenFile(const std::string& name) override { return GetDocDispatcher().OpenFile(name); }
    bool OpenDocument(const std::string& name, int32_t format, uint8_t flags) override {
        return GetDocDispatcher().OpenDocument(name, format, flags);
    }
    void CloseDocument(TDoc* doc, bool noQuestions) override { GetDocDispatcher().CloseDocument(doc, noQuestions); }
    // Unlike the document host's ForgetDoc, which goes to the dispatcher, this one goes through
    // the main form's function.
    void ForgetDoc(const TDoc* doc) override { MainFormForgetDoc(doc); }
    bool CanOpenMore() const override { return GetDocDispatcher().CanOpenMore(); }
    bool NewDocument(const std::string& templateName, int32_t format, bool templateGiven) override {
        return GetDocDispatcher().NewDocument(templateName, format, templateGiven);
    }
    bool QueryCloseDocument(TDoc& doc) override { return GetDocDispatcher().QueryCloseDocument(doc); }
    bool SaveDocumentsAsZip(const std::vector<int32_t>& indices, const std::string& zipName) override {
        return GetDocDispatcher().SaveDocumentsAsZip(indices, zipName);
    }
    bool SaveAllAsZip(const std::string& zipName) override { return GetDocDispatcher().SaveAllAsZip(zipName); }
    // The leading :: is essential: without it the name would resolve to this member, which would
    // call itself endlessly.
    bool ConfirmCloseDocument(TDoc& doc) override { return ::ConfirmCloseDocument(doc); }
    void HandleDroppedFiles(const std::vector<std::string>& files, int32_t mode, TDoc* target) override {
        GetDocDispatcher().HandleDroppedFiles(files, mode, target);
    }
    bool InsertPictureFile(TDoc& doc, const std::string& path) override {
        const TDocDispatcher& dispatcher = GetDocDispatcher();
        // The dispatcher's member is a callable that may be unset. The test before the call turns
        // that case into false, the same result as a failed insertion.
        return dispatcher.InsertPictureFile && dispatcher.InsertPictureFile(doc, path);
    }
    bool InsertFileContent(TDoc& doc, const std::string& path) override {
        const TDocDispatcher& dispatcher = GetDocDispatcher();
        return dispatcher.InsertFileContent && dispatcher.InsertFileContent(doc, path);
    }
    void RelayoutAll() override { GetDocDispatcher().RelayoutAll(); }
    bool SideBySideOn() const override { return GetDocDispatcher().SideBySideOn(); }
    void SideBySide(TDoc* first, TDoc* second) override { GetDocDispatcher().SideBySide(first, second); }
    TDoc* SideBySideDoc(int which) const override {
        // The pair has slots 0 and 1; another index, such as 2 or -1, gives nullptr instead of
        // reading outside it.
        return which == 0 || which == 1 ? GetDocDispatcher().SyncPair[which] : nullptr;
    }
    void SetSyncScrolling(bool on) override { GetDocDispatcher().SyncScrolling = on; }
    void SuspendSideBySide(bool suspended) override {
        uint16_t& flags = GetDocDispatcher().Flags;
        // The sense is inverted: true clears the side-by-side bit and false sets it, whatever it
        // was before. The other bits survive; the cast is needed because the bit operations widen
        // to int.
        flags = suspended ? uint16_t(flags & ~ddfSideBySide) : uint16_t(flags | ddfSideBySide);
    }
    void ScrollPartnerInStep(TDoc& doc) override { GetDocDispatcher().ScrollPartnerInStep(doc); }
    std::string TemplatesFolder() const override { return GetDocDispatcher().TemplatesFolder(); }
    bool IsInTemplatesFolder(const std::string& path) const override {
        return GetDocDispatcher().IsInTemplatesFolder(path);
    }
    TDoc* GetTemplateDoc(const std::string& name) override { return GetDocDispatcher().GetTemplateDoc(name); }
    bool ApplyToDefaultTemplate(const std::string& question, const std::function<void(TDoc&)>& change) override {
        return GetDocDispatcher().ApplyToDefaultTemplate(question, change);
    }
    void ExecuteCommand(int32_t id) override { GetCommandManager().Execute(id); }
    platform::ui::Form* MainWindow() const override { return GetMainForm(); }
};

// Static storage keeps both objects alive until program exit, so the addresses handed over below
// stay valid without anyone owning or deleting them.
TAppDocHost gAppHost;
TAppShell gAppShell;

}  // namespace

void InstallAppDocHost() {
    SetDocHost(&gAppHost);
    SetShell(&gAppShell);
}
