#include "app/core/Shell.h"

namespace {

// The shell of a program without its main window or dispatcher (tools,
// tests of one pane): no documents, nothing to refresh or to run.
class TNoShell final : public TShell {
public:
    void RequestUpdateUI() override {}
    void UpdateUI() override {}
    void UpdatePendingUI() override {}
    void SetStatusText(const std::string&) override {}
    void PushStatus() override {}
    void PopStatus() override {}
    void ShowSimpleStatus(const std::string&) override {}
    void EndSimpleStatus() override {}
    void UpdateMainCaption() override {}
    void UpdateDocCaptions() override {}
    void RebuildMainMenu() override {}
    void WireAllMenus() override {}
    platform::ui::PopupMenu* PopupMenuFromResource(const std::string&) override { return nullptr; }
    void RequestRelayout() override {}
    void SwitchFullScreen() override {}
    bool CloseApproved() const override { return false; }
    bool Terminating() const override { return false; }
    // The callback is dropped at once and never runs.
    void SetTimerCallback(std::function<void()>) override {}
    void CancelStartupTips() override {}
    void SetStatusMode(uint8_t) override {}
    platform::Size DocumentArea() const override { return {600, 400}; }
    void ShowRareviVizeWhenIdle() override {}
    void QuitWhenIdle() override {}
    TDoc* ActiveDoc() const override { return nullptr; }
    // Returned by reference, so the empty list has to be a member: a temporary would be gone
    // before the caller read it.
    const std::vector<TDoc*>& Docs() const override { return docs_; }
    bool HasDoc(const TDoc*) const override { return false; }
    TDoc* FindDocByFileName(const std::string&) const override { return nullptr; }
    TDoc* FindDocByFileName(const std::string&, bool) const override { return nullptr; }
    void ActivateDocument(TDoc*) override {}
    void SetActiveDoc(TDoc*) override {}
    bool OpenFile(const std::string&) override { return false; }
    bool OpenDocument(const std::string&, int32_t, uint8_t) override { return false; }
    void CloseDocument(TDoc*, bool) override {}
    void ForgetDoc(const TDoc*) override {}
    bool CanOpenMore() const override { return false; }
    bool NewDocument(const std::string&, int32_t, bool) override { return false; }
    bool QueryCloseDocument(TDoc&) override { return false; }
    bool SaveDocumentsAsZip(const std::vector<int32_t>&, const std::string&) override { return false; }
    bool SaveAllAsZip(const std::string&) override { return false; }
    // True where QueryCloseDocument gives false: nothing is asked here, so nothing holds the close
    // back.
    bool ConfirmCloseDocument(TDoc&) override { return true; }
    void HandleDroppedFiles(const std::vector<std::string>&, int32_t, TDoc*) override {}
    bool InsertPictureFile(TDoc&, const std::string&) override { return false; }
    bool InsertFileContent(TDoc&, const std::string&) override { return false; }
    void RelayoutAll() override {}
    bool SideBySideOn() const override { return false; }
    void SideBySide(TDoc*, TDoc*) override {}
    TDoc* SideBySideDoc(int) const override { return nullptr; }
    void SetSyncScrolling(bool) override {}
    void SuspendSideBySide(bool) override {}
    void ScrollPartnerInStep(TDoc&) override {}
    std::string TemplatesFolder() const override { return {}; }
    bool IsInTemplatesFolder(const std::string&) const override { return false; }
    TDoc* GetTemplateDoc(const std::string&) override { return nullptr; }
    // False without calling the change, so a caller can't count on its side effects.
    bool ApplyToDefaultTemplate(const std::string&, const std::function<void(TDoc&)>&) override { return false; }
    void ExecuteCommand(int32_t) override {}
    platform::ui::Form* MainWindow() const override { return nullptr; }

private:
    const std::vector<TDoc*> docs_{};
};

TNoShell gNoShell;
// Not owned: whoever installs a shell keeps it alive until another one, or nullptr, takes its
// place.
TShell* gShell = nullptr;

}  // namespace

// Don't keep the reference across a SetShell call; it would go on naming the earlier shell.
TShell& Shell() { return gShell ? *gShell : gNoShell; }

TShell* SetShell(TShell* shell) {
    TShell* previous = gShell;
    gShell = shell;
    return previous;
}

// Built in two parts because a literal starting with the zero would be read as an empty C string.
// The result is 11 characters long; compare it as a std::string, since c_str() seems empty to C
// functions.
std::string RareviVizeOpenName() { return std::string(1, '\0') + "rarevivize"; }
