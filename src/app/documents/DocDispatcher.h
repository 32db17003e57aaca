#pragma once
// The document dispatcher: the one owner of the open documents. It opens
// whatever file the user names, creates new documents from the templates,
// closes documents, decides which documents a start shows first, and tells
// the rest of the program which document is active. The document model
// reaches it through its host (app/frame/AppDocHost.h): the change bracket,
// the list of open documents, the templates folder, synchronous scrolling;
// panes, commands and the document window through the shell
// (app/core/Shell.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/core/Shell.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;

// No more than this many documents are open together (restored Safe
// Copies are exempt).
inline constexpr int32_t MaxOpenDocuments = 100;

// Flags of the dispatcher.
enum : uint16_t {
    ddfStartingUp = 0x0001,
    ddfLoading = 0x0002,
    ddfReopening = 0x0004,
    ddfLoadingTemplate = 0x0020,
    ddfLoadingProject = 0x0400,
    ddfSideBySide = 0x0800,
};


class TDocDispatcher {
public:
    // Installs the program as its documents' host.
    TDocDispatcher();
    TDocDispatcher(const TDocDispatcher&) = delete;
    TDocDispatcher& operator=(const TDocDispatcher&) = delete;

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
    // The other document of that pair goes to doc's vertical position
    // (plus the pair's kept offset), keeping its own horizontal one.
    void ScrollPartnerInStep(TDoc& doc);

    // Open documents in opening order, and the active one. Documents that
    // OpenDocument or NewDocument made are owned here and freed by
    // CloseDocument; AddDoc only lists a document its caller keeps.
    std::vector<TDoc*> Docs;
    TDoc* ActiveDoc = nullptr;
    void AddDoc(TDoc* doc);
    bool HasDoc(const TDoc* doc) const;
    // Drops every reference to a document that is being freed.
    void ForgetDoc(const TDoc* doc);
    // The open document with that file name (case-insensitive), or nullptr.
    TDoc* FindDocByFileName(const std::string& fileName) const;
    // The same with the name made a full path first (from the last to the first).
    TDoc* FindDocByFileName(const std::string& fileName, bool expand) const;
    bool IsDocumentOpen(const std::string& fileName) const { return FindDocByFileName(fileName, true) != nullptr; }

    // The program documents folder + "Templates/"; empty when unknown.
    std::string TemplatesFolder() const;
    bool IsInTemplatesFolder(const std::string& path) const;
    bool IsBuiltinTemplateName(const std::string& path) const;

    // --- Opening, creating, closing (DocDispatcherOpen.cpp) --------------------------------
    // True while fewer than MaxOpenDocuments are open; else says why not.
    bool CanOpenMore() const;
    // Opens anything by name: a document, a document project, or a picture
    // as a new document.
    bool OpenFile(const std::string& name);
    // Opens a document project (DocProject.cpp): the open documents close
    // (each may refuse first), the open project is written back, and the
    // listed documents open. False when nothing changed.
    bool LoadProject(const std::string& name);
    // format 7 detects it; flags odf*. False also when the document was
    // open already and only activated. RareviVizeOpenName() shows the
    // Rarevi Vize's document in its window.
    bool OpenDocument(const std::string& name, int32_t format, uint8_t flags);
    // The Rarevi Vize's document, made on first use; the clipboard manager
    // keeps it, so closing its window only hides it. Installed with the bank.
    std::function<TDoc*()> RareviVizeDoc;
    // A new document from the format's default template (or the given one).
    bool NewDocument(const std::string& templateName, int32_t format, bool templateGiven);
    // Takes the document off the list and frees it with its window (one
    // that AddDoc listed stays its caller's); the question about saving
    // comes first from QueryCloseDocument.
    void CloseDocument(TDoc* doc, bool noQuestions);
    // Asks to save a modified document, then closes it: false when the
    // user kept it open (Cancel, or a save that failed).
    bool QueryCloseDocument(TDoc& doc);
    // Makes the document the active one and brings its window to the front.
    void ActivateDocument(TDoc* doc);
    // The open document of that file comes to the front; nullptr when none is open.
    TDoc* ActivateIfOpen(const std::string& fileName);
    // Closes every open document without questions, last first (the
    // program's end).
    void CloseAll();
    // Lays out every open document again and refreshes the interface.
    void RelayoutAll();
    // Every open document's text is laid out anew (its lines and pages
    // rebuilt), as after a change of the installed fonts.
    void ReformatAll();

    // --- ZIP copies (DocDispatcherZip.cpp) ----------------------------------------------------
    // The documents at the indices of Docs (or all of them) written into one
    // ZIP archive at zipName, each under its file name without folder. A
    // document without a file of its own, modified or opened as a copy goes
    // in as it is now, through a temporary copy removed afterwards. False,
    // leaving any old archive as it was, when a document or the archive
    // fails.
    bool SaveDocumentsAsZip(const std::vector<int32_t>& indices, const std::string& zipName);
    bool SaveAllAsZip(const std::string& zipName);

    // --- Dropped and pasted files (DocDispatcherDrop.cpp) -------------------------------------
    // Files dropped on the main window (mode 0: opened), or into a
    // document: as content (1) or as links to them (2), into `target` (else
    // the command target or the active document; a new one when none is
    // open). Shortcuts count as what they point at.
    void HandleDroppedFiles(const std::vector<std::string>& files, int32_t mode, TDoc* target = nullptr);
    // Inserting a file's content and a picture file into a document, each
    // as an operation of its own; the insert commands install them. Unset,
    // such a drop says so and changes nothing.
    std::function<bool(TDoc& doc, const std::string& file)> InsertFileContent;
    std::function<bool(TDoc& doc, const std::string& file)> InsertPictureFile;

    // --- Side by side (DocDispatcherSideBySide.cpp) -----------------------------------------
    // Shows two documents beside each other (second nullptr: back to how
    // they were). The placements, window states and zooms from before the
    // first entry come back on leaving, however often the pair changed.
    void SideBySide(TDoc* first, TDoc* second);
    bool SideBySideOn() const { return (Flags & ddfSideBySide) != 0; }
    struct TSideBySideMemory {
        bool Filled = false;
        uint8_t States[2] = {0, 0};
        platform::Rect Bounds[2];
        int32_t Zooms[2] = {100, 100};
        uint8_t ZoomKinds[2] = {0, 0};
    };
    TSideBySideMemory SideBySideMemory;
    TDoc* LastSideBySidePair[2] = {nullptr, nullptr};

    // --- Start-up (DocDispatcherStartup.cpp) --------------------------------------------------
    // Finds the Safe Copies a crashed run left; true when there are some.
    bool CollectSafeCopies();
    // The documents a start shows first: restored Safe Copies, the last
    // run's documents, the command line's, or a new document.
    void StartUp();
    // A template as a document: an open one, the templates folder's file,
    // or the built-in one of that name (hidden, owned by the caller when it
    // is not an open document).
    TDoc* GetTemplateDoc(const std::string& name);
    // Writes the built-in templates missing from the templates folder.
    void WriteBuiltinTemplates();
    // Creates the templates folder when missing; false when it cannot be made.
    bool EnterTemplatesFolder() const;
    // The templates folder's documents (subfolders too) with the built-in
    // ones that are missing; then also every open document.
    std::vector<std::string> ListTemplates() const;
    std::vector<std::string> ListTemplatesAndDocuments() const;
    // A change that must reach every future document: after the user
    // agrees, it runs on the default template, which is saved unless it is
    // an open document. False when declined or when the template failed.
    bool ApplyToDefaultTemplate(const std::string& question, const std::function<void(TDoc& templ)>& change);
    // The open dialog of ChooseTemplateFile (title, folder to start in, the
    // file: preselected in, chosen out); false when cancelled. Empty: no dialog.
    std::function<bool(const std::string& title, const std::string& folder, std::string& file)> TemplateDialog;

    uint16_t Flags = 0;
    // The last run's documents to open again (";"-separated) and the name
    // of the document to activate after them.
    std::string DocsToReopen;
    std::string DocToActivate;
    // The command-line documents StartUp opens; unset: the whole command
    // line's (a start that handed some to a running copy keeps the rest).
    std::optional<std::vector<std::string>> StartupDocuments;
    // Safe Copies found by CollectSafeCopies.
    std::vector<std::string> SafeCopies;
    // Documents opened or created since start.
    int32_t OpenedCount = 0;

private:
    // The documents made here, which CloseDocument frees.
    std::unordered_set<const TDoc*> owned_;
    // Adds a freshly loaded or created document to the list with its window.
    void AttachNewDocument(TDoc* doc, TDoc* previouslyActive);
    // Lists a document, shows its window in front and activates it.
    void ListDocument(TDoc* doc, TDoc* previouslyActive);
    bool OpenRareviVize();
    void ReopenLastRunDocuments();
};

TDocDispatcher& GetDocDispatcher();
TDoc* GetActiveDoc();

// The question before a modified document closes ("Save changes?"): true
// when the document may close (saved, or the user said No).
bool ConfirmCloseDocument(TDoc& doc);

// The template new documents of a format come from ("Normal.rtf"...).
std::string DefaultTemplateName(int32_t format);
// The format new documents take: the setting when it names a format that
// can be saved, else RTF.
int32_t DefaultDocumentFormat();
// A new document as File New makes it, without the templates window and
// without sounds; the last open document (nullptr when none).
TDoc* CreateStartupDocument();
// Lets the user pick a template inside the templates folder; the name
// becomes its path relative to that folder. False when cancelled or when
// the folder cannot be made.
bool ChooseTemplateFile(std::string& name, const std::string& title);
// Loads the built-in template whose file name the name ends in; the
// document takes the name. False when the name is no built-in template.
bool LoadBuiltinTemplate(const std::string& name, TDoc& doc);

// The file goes to the top of Recent Documents and its folder to the top
// of the open dialog's folders; the menu is rebuilt when it next opens.
void AddToRecentLists(const std::string& name);

// A document on the command line as a full path: a relative name counts
// from the folder the program was started in (the caller's working folder).
std::string ResolveCommandLinePath(const std::string& argument);

// --- File names ---------------------------------------------------------------------------
bool IsDocumentExtension(const std::string& ext);    // without the dot
bool IsDocumentFileName(const std::string& name);
bool IsDocProjectFile(const std::string& name);
// 0 bmp … 9 tga; 255 when the name is no picture.
uint8_t PictureTypeOfFile(const std::string& name);
bool IsWebOrMediaFile(const std::string& name);
// The format of a short name ("RTF" … "TXT", case counts); 0x80000000 when none.
int32_t FormatIdOfName(const std::string& shortName);
bool IsSaveableFormat(int32_t format);
int32_t SaveFilterIndexOfFormat(int32_t format);
int32_t FormatOfSaveFilterIndex(int32_t index);
