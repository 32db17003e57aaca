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

#include "platform/gdi/GdiTypes.h"

// Flags of OpenDocument.
enum : uint8_t {
    odfNormalOpen = 0x01,
    odfRestoringSafeCopy = 0x02,
    odfNotRecent = 0x04,  // not added to the recent lists
    odfReadOnly = 0x08,   // the user asked for it: saving goes through Save As
};

// The templates every installation has, written from the built-in resources.
inline constexpr const char* NormalTemplateName = "Normal.rtf";
inline constexpr const char* PlainTemplateName = "Plain.rtf";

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
    // 0: the status bar's panels; 1: one text with the progress bar; 2: one text only.
    virtual void SetStatusMode(uint8_t mode) = 0;
    // The client area documents share, in pixels (600 x 400 without a main window).
    virtual platform::Size DocumentArea() const = 0;
    // The Rarevi Vize opens once the main window is idle.
    virtual void ShowRareviVizeWhenIdle() = 0;
    // The program ends once the message loop has run what is queued.
    virtual void QuitWhenIdle() = 0;
    // Run by the main window's callback timer (150 ms); empty: none.
    virtual void SetTimerCallback(std::function<void()> callback) = 0;
    // The tips the main window was to show at its next idle pass stay away.
    virtual void CancelStartupTips() = 0;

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
    // A document goes: the main window and its panes let go of it.
    virtual void ForgetDoc(const TDoc* doc) = 0;
    // Room for one more open document (else the user was told why not).
    virtual bool CanOpenMore() const = 0;
    // A new document from the format's default template (or the given one).
    virtual bool NewDocument(const std::string& templateName, int32_t format, bool templateGiven) = 0;
    // Asks to save a modified document, then closes it: false when the
    // user kept it open.
    virtual bool QueryCloseDocument(TDoc& doc) = 0;
    // Open documents (by their place in Docs()) into one zip file; true when written.
    virtual bool SaveDocumentsAsZip(const std::vector<int32_t>& indices, const std::string& zipName) = 0;
    virtual bool SaveAllAsZip(const std::string& zipName) = 0;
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
    // Two documents beside each other (second nullptr: back to how they were).
    virtual void SideBySide(TDoc* first, TDoc* second) = 0;
    // The pair shown side by side, 0 or 1 (nullptr: none).
    virtual TDoc* SideBySideDoc(int which) const = 0;
    virtual void SetSyncScrolling(bool on) = 0;
    // While a zoom passes from one of the pair to the other, side by side
    // is off, so the other does not pass it back.
    virtual void SuspendSideBySide(bool suspended) = 0;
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
