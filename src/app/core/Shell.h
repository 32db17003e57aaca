#pragma once
// What the rest of the program asks of the main window and the document
// dispatcher: the interface refresh, the status text and captions, the
// open documents and the active one, and running a command. Panes,
// commands, dialogs and the document window reach the frame only through
// this interface, so they build and run without it.
//
// Until the main window or the dispatcher comes into being a do-nothing
// shell stands in: it keeps no documents and refreshes nothing, and
// Shell() never fails.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDoc;
namespace platform::ui {
class Form;
class PopupMenu;
}

class TShell {
public:
    virtual ~TShell() = default;

    // --- The interface refresh (menus, toolbars, status bar, panes) ---
    // At the next idle pass.
    virtual void RequestUpdateUI() = 0;
    // Now.
    virtual void UpdateUI() = 0;
    // Now, when a refresh is pending.
    virtual void UpdatePendingUI() = 0;

    // --- Status text and captions ---
    virtual void SetStatusText(const std::string& text) = 0;
    // The status text kept aside and brought back; pushes nest.
    virtual void PushStatus() = 0;
    virtual void PopStatus() = 0;
    // The status bar as one panel with that text (a drag's hint), and back.
    virtual void ShowSimpleStatus(const std::string& text) = 0;
    virtual void EndSimpleStatus() = 0;
    virtual void UpdateMainCaption() = 0;
    // The captions of the documents' windows.
    virtual void UpdateDocCaptions() = 0;

    // --- Menus and the main window ---
    virtual void RebuildMainMenu() = 0;
    // Hot keys and captions put on every menu item again.
    virtual void WireAllMenus() = 0;
    // A pop-up menu of the menu resources, kept by the main window; nullptr without one.
    virtual platform::ui::PopupMenu* PopupMenuFromResource(const std::string& name) = 0;
    // Every document laid out again at the next refresh.
    virtual void RequestRelayout() = 0;
    virtual void SwitchFullScreen() = 0;
    // Exit was confirmed; the program is closing.
    virtual bool CloseApproved() const = 0;
    virtual bool Terminating() const = 0;
    // Run by the main window's callback timer (150 ms); empty: none.
    virtual void SetTimerCallback(std::function<void()> callback) = 0;

    // --- The documents ---
    virtual TDoc* ActiveDoc() const = 0;
    // The open documents in opening order.
    virtual const std::vector<TDoc*>& Docs() const = 0;
    virtual bool HasDoc(const TDoc* doc) const = 0;
    // The open document with that file name (case-insensitive), or nullptr.
    virtual TDoc* FindDocByFileName(const std::string& fileName) const = 0;
    // The same with the name made a full path first (from the last to the first).
    virtual TDoc* FindDocByFileName(const std::string& fileName, bool expand) const = 0;
    virtual void ActivateDocument(TDoc* doc) = 0;
    // The active document as a window's activation finds it, without activating it.
    virtual void SetActiveDoc(TDoc* doc) = 0;
    virtual bool OpenFile(const std::string& name) = 0;
    virtual bool OpenDocument(const std::string& name, int32_t format, uint8_t flags) = 0;
    virtual void CloseDocument(TDoc* doc, bool noQuestions) = 0;
    // The question before a modified document closes ("Save changes?"):
    // true when the document may close (saved, or the user said No).
    virtual bool ConfirmCloseDocument(TDoc& doc) = 0;
    // Files dropped: opened (mode 0), or into `target` as content (1) or as links (2).
    virtual void HandleDroppedFiles(const std::vector<std::string>& files, int32_t mode, TDoc* target) = 0;
    // A picture file or a document's content at the selection; false when not done.
    virtual bool InsertPictureFile(TDoc& doc, const std::string& path) = 0;
    virtual bool InsertFileContent(TDoc& doc, const std::string& path) = 0;
    virtual void RelayoutAll() = 0;
    virtual bool SideBySideOn() const = 0;
    // The other document of a side-by-side pair follows where this one went.
    virtual void ScrollPartnerInStep(TDoc& doc) = 0;

    // --- Templates ---
    // The program documents folder + "Templates/"; empty when unknown.
    virtual std::string TemplatesFolder() const = 0;
    virtual bool IsInTemplatesFolder(const std::string& path) const = 0;
    // A template as a document: an open one, the templates folder's file or
    // the built-in one of that name (hidden, owned by the caller when it is
    // not an open document).
    virtual TDoc* GetTemplateDoc(const std::string& name) = 0;
    // Asks, then changes the default template and saves it; true when done.
    virtual bool ApplyToDefaultTemplate(const std::string& question, const std::function<void(TDoc& templ)>& change) = 0;

    // --- Commands ---
    virtual void ExecuteCommand(int32_t id) = 0;

    // The main window, owner of pop-up menus and dialogs; nullptr without one.
    virtual platform::ui::Form* MainWindow() const = 0;
};

// The name OpenDocument knows as the Rarevi Vize's: a zero character
// before "rarevivize", which no file name can hold.
std::string RareviVizeOpenName();

// The installed shell, or the do-nothing one.
TShell& Shell();
// Installs the shell (nullptr: the do-nothing one); returns the previous
// one (nullptr when it was the do-nothing one).
TShell* SetShell(TShell* shell);
