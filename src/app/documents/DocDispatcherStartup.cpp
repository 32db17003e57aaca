// The documents a start shows first, and the templates new documents come from.
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/core/Shell.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "formats/DocFormatTable.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/SafeCopies.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/Associations.h"
#include "foundation/UtilsStartup.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/Application.h"
#include "platform/Resources.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/ui/Messages.h"

namespace {

// Sound events of the start-up.
enum : int32_t { seFoundSafeCopies = 2070, seRestoredSafeCopies = 2075 };

// No event sounds while it lives (the questions of the start-up ring once).
class TSoundsSuspended {
public:
    // The empty sink goes in and the previous one comes back to be held here. Nested objects work
    // too: the inner one puts back the empty sink, the outer one the real one.
    TSoundsSuspended() : sink_(SetPlayEventSink({})) {}
    ~TSoundsSuspended() { SetPlayEventSink(std::move(sink_)); }
    // A copy would put the sink back a second time, at the wrong moment.
    TSoundsSuspended(const TSoundsSuspended&) = delete;
    TSoundsSuspended& operator=(const TSoundsSuspended&) = delete;

private:
    TPlayEventSink sink_;
};

// A dot before the last slash belongs to a folder: "/a.b/readme" has no extension, "/a/x.tar.gz"
// has "gz". The result carries no dot and keeps its case.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

// A double click in a file manager that reached us as two words: the
// document's name split at a blank, neither part a file.
void OfferReassociation(const std::vector<std::string>& arguments) {
    // The name "/docs/My Letter.rtf" arrives as "/docs/My" and "Letter.rtf": two words, the
    // extension in the second. Any other number of words is not this case.
    if (arguments.size() != 2 || IsPortableCopyRunning()) return;
    for (const std::string& a : arguments)
        if (platform::FileExists(ResolveCommandLinePath(a))) return;
    // An extension on the first word speaks for two separate documents, as in "a.rtf b.rtf", and
    // not for one name cut in half.
    if (!ExtensionOf(arguments[0]).empty()) return;
    const std::string ext = ExtensionOf(arguments[1]);
    if (ext.empty() || ext.size() > 259 || !IsDocumentExtension(ext)) return;
    const std::string dotted = "." + ext;
    const std::string text = "Velmoria was not able to open documents from the command-line.\r\rIf you double-clicked "
                             "a document in Windows Explorer or on the Desktop, it is probably that \"" + dotted +
                             "\" documents were not properly associated with Velmoria.\r\rVelmoria can fix this "
                             "problem.\r\rPress \"Yes\" to reassociate Velmoria with \"" + dotted +
                             "\" documents. Press \"No\" to make no changes.";
    // The association is attempted only after Yes, and the error box appears only when that
    // attempt fails.
    if (ShowMessageBox(text, mkConfirmation, mbYes | mbNo) == mrYes && !AssociateFileExtension(dotted, true))
        ShowMessageBox("Velmoria could not be associated with \"" + dotted + "\" documents.\r\r" + AssociationProblem(),
                       mkError, mbOK);
}

// The resource of a built-in template by its file name; empty when the
// name is none of them.
std::string_view BuiltinTemplateData(const std::string& name) {
    // Only the last component is compared, so a full path into the templates folder finds the
    // resource as well as the bare name does.
    const std::string bare = FileNameOf(name);
    if (bare == NormalTemplateName) return platform::ResourceData("templates/Normal.rtf");
    if (bare == PlainTemplateName) return platform::ResourceData("templates/Plain.rtf");
    return {};
}

} // namespace

// RTF and every format without a case of its own share the RTF template.
std::string DefaultTemplateName(int32_t format) {
    const TDefDocTemplates& t = Options.General.DefDocTemplates;
    switch (format) {
    case dfmtDoc: return t.Template_DOC;
    case dfmtDocx: return t.Template_DOCX;
    case dfmtEncrypted: return t.Template_COD;
    case dfmtText: return t.Template_TXT;
    default: return t.Template_RTF;
    }
}

// Reads the template from the program's resources, always as RTF. The document gets its name only
// after a successful load; the name may hold a folder, since the lookup ignores it.
bool LoadBuiltinTemplate(const std::string& name, TDoc& doc) {
    const std::string_view data = BuiltinTemplateData(name);
    if (data.empty()) return false;
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = data.data();
    options.Length = int32_t(data.size());
    const bool ok = LoadDocument(doc, options);
    if (ok) doc.FileName = name;
    return ok;
}

// Ownership depends on the result: a template already open stays with the dispatcher, while a
// freshly loaded one belongs to the caller. HasDoc tells them apart, as ApplyToDefaultTemplate
// does. Null is returned when even the built-in template fails to load.
TDoc* TDocDispatcher::GetTemplateDoc(const std::string& templateName) {
    const std::string name = templateName.empty() ? std::string(NormalTemplateName) : templateName;
    const std::string folder = TemplatesFolder();
    // An empty name was replaced above, so front() has a character to look at. Absolute paths are
    // kept as they are.
    const std::string path = name.front() == '/' || folder.empty() ? name : folder + name;
    // An open document may carry the name as given or the full path, so both are tried before the
    // disk is read.
    if (TDoc* open = FindDocByFileName(name)) return open;
    if (TDoc* open = FindDocByFileName(path)) return open;
    Flags |= ddfLoadingTemplate;
    std::unique_ptr<TDoc> doc;
    if (platform::FileExists(path)) {
        doc = std::make_unique<TDoc>(true);
        TDocOpeningOptions options;
        options.FileName = path;
        // The template flag is meant for this one load. The old flags go back whether it succeeds
        // or not, or later documents would be opened as templates.
        const uint16_t oldFlags = SetDocOpenFlags(dofTemplate);
        if (!LoadDocument(*doc, options)) doc.reset();
        SetDocOpenFlags(oldFlags);
    } else if (BuiltinTemplateData(name).empty()) {
        // A missing file is reported only when no built-in template has that name; a missing
        // "Normal.rtf" is replaced silently.
        ShowError("Cannot open file \"" + path + "\".");
    }
    if (!doc) {
        // A missing or broken template must not keep the user from a new
        // document: the built-in one of that name, else "Normal.rtf".
        doc = std::make_unique<TDoc>(true);
        // "Letters/Plain.rtf" falls back to "Plain.rtf", while a name such as "Offer.rtf" falls
        // back to the normal template.
        const std::string builtin = BuiltinTemplateData(name).empty() ? std::string(NormalTemplateName) : FileNameOf(name);
        // The name includes the templates folder, so a later save of this document lands there.
        if (!LoadBuiltinTemplate(folder.empty() ? builtin : folder + builtin, *doc)) doc.reset();
    }
    Flags &= uint16_t(~ddfLoadingTemplate);
    return doc.release();
}

void TDocDispatcher::WriteBuiltinTemplates() {
    const std::string folder = TemplatesFolder();
    if (folder.empty() || !platform::CreateFolders(folder)) return;
    const std::pair<std::string, std::string_view> files[] = {
        {NormalTemplateName, platform::ResourceData("templates/Normal.rtf")},
        {PlainTemplateName, platform::ResourceData("templates/Plain.rtf")},
        {"Rarevi Vize.rtf", platform::ResourceData("templates/Normal.rtf")},
    };
    // Whatever already exists under a name is left alone, so a template the user has changed
    // survives the next start.
    for (const auto& [name, data] : files)
        if (!data.empty() && !platform::PathExistsNoFollow(folder + name))
            platform::WriteFileAtomically(folder + name, std::string(data));
}

// Rebuilds the list from scratch. An empty copy has nothing to restore, so it is deleted and
// neither counted nor offered in the question StartUp asks.
bool TDocDispatcher::CollectSafeCopies() {
    SafeCopies.clear();
    for (const std::string& path : FindRestorableSafeCopies()) {
        if (platform::FileSize(path) == 0) {
            WipeAndDeleteFile(path);
            continue;
        }
        SafeCopies.push_back(path);
    }
    return !SafeCopies.empty();
}

// Uses up DocsToReopen from the front. Each entry is taken off the list before it is opened, so
// one that fails to open cannot keep the loop going.
void TDocDispatcher::ReopenLastRunDocuments() {
    Flags |= ddfReopening;
    while (!DocsToReopen.empty()) {
        const size_t semi = DocsToReopen.find(';');
        // Without a semicolon the position is npos and substr gives the whole rest. For
        // "a.rtf;;b.rtf" the entries are "a.rtf", an empty one that is skipped, and "b.rtf".
        std::string entry = DocsToReopen.substr(0, semi);
        DocsToReopen = semi == std::string::npos ? std::string() : DocsToReopen.substr(semi + 1);
        // The list keeps paths in their short forms ("%" the documents folder).
        if (!entry.empty()) OpenFile(ResolveCommandLinePath(DecodePathVars(entry)));
    }
    if (TDoc* doc = FindDocByFileName(DocToActivate, true)) {
        TSoundsSuspended quiet;
        ActivateDocument(doc);
    } else {
        // Clearing the name keeps StartUp from looking for a document that did not come back; a
        // document from the command line may set it again.
        DocToActivate.clear();
    }
    Shell().SetStatusMode(0);
    Flags &= uint16_t(~ddfReopening);
}

// The order matters: templates are written before anything can ask for one, rescued copies come
// before the last run's documents, the command line follows, and an empty new document is made
// only when all of these left nothing open.
void TDocDispatcher::StartUp() {
    Flags |= ddfStartingUp;
    if (!HasSwitch(clsDontSaveSettings)) WriteBuiltinTemplates();

    if (CollectSafeCopies()) {
        PlayEvent(seFoundSafeCopies);
        uint16_t answer = mrNo;
        {
            // The silence covers only the question. It ends with this block, so the sound for
            // restored copies can still be heard.
            TSoundsSuspended quiet;
            Shell().UpdateUI();
            const std::string text =
                "Velmoria has found Safe Copies (" + std::to_string(SafeCopies.size()) + "). Restore documents?";
            answer = ShowOptionalMessage(text, mkConfirmation, 4);
        }
        if (answer == mrYes) {
            bool lastOpened = false;
            for (const std::string& path : SafeCopies)
                lastOpened = OpenDocument(path, kDetectDocFormat, odfRestoringSafeCopy);
            if (lastOpened) PlayEvent(seRestoredSafeCopies);
        } else {
            // Every answer but mrYes ends here, and the copies are gone from the disk afterwards.
            for (const std::string& path : SafeCopies) WipeAndDeleteFile(path);
        }
        SafeCopies.clear();
    }

    const uint8_t mode = CommandLineMode();
    // The last run's documents stay closed in print mode, because the loop below prints whatever
    // is open.
    if (mode != cmPrintDocuments) ReopenLastRunDocuments();
    if (mode == cmOpenDocuments || mode == cmPrintDocuments) {
        const std::vector<std::string> documents =
            StartupDocuments ? *StartupDocuments : CommandLineDocuments();
        for (const std::string& arg : documents) {
            const std::string path = ResolveCommandLinePath(arg);
            // The first document that fails to open ends the list; those after it are not tried.
            // DocToActivate then still names the last one that opened.
            if (!OpenFile(path)) break;
            // A project names the document to activate itself.
            if (!IsDocProjectFile(path)) DocToActivate = path;
        }
        // Activation waits until all documents are open, so only the final choice comes to the
        // front. A project has put its choice into DocToActivate through LoadProject.
        if (TDoc* doc = DocToActivate.empty() ? nullptr : FindDocByFileName(DocToActivate, true)) ActivateDocument(doc);
        OfferReassociation(documents);
    }
    if (mode == cmPrintDocuments) {
        // Printing runs commands that may close or add documents, so the loop walks a copy and
        // asks HasDoc before using each pointer.
        const std::vector<TDoc*> printing = Docs;
        for (TDoc* doc : printing) {
            if (!HasDoc(doc)) continue;
            ActivateDocument(doc);
            GetCommandManager().Execute(cmFilePrint);
        }
        // The session ends once the loop has run what printing left queued.
        Shell().QuitWhenIdle();
    }
    // The new document is only for a start that would otherwise show nothing; the option or the
    // switch can turn it off, and print mode never makes one.
    if (Docs.empty() && mode != cmPrintDocuments && Options.General.NewDocAtStartUp && !HasSwitch(clsDontCreateNewDoc))
        CreateStartupDocument();
    Flags &= uint16_t(~ddfStartingUp);
    // The Rarevi Vize was open when the program last ended: it comes back
    // once the window is idle, after the documents.
    if (Options.View.RareviVize)
        Shell().ShowRareviVizeWhenIdle();
}

// Makes the document through the ordinary New command, without its sounds, and returns the last
// one in Docs, or null when there is none.
TDoc* CreateStartupDocument() {
    TSoundsSuspended quiet;
    // This is a reference to the user's option itself, so it has to be put back after the command
    // or the setting would stay changed.
    bool& always = Options.General.AlwaysShowTemplWnd;
    const bool saved = always;
    always = false;
    GetCommandManager().Execute(cmFileNew);
    always = saved;
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    return dispatcher.Docs.empty() ? nullptr : dispatcher.Docs.back();
}

int32_t DefaultDocumentFormat() {
    // A number no format has is no format, whatever else takes it as text.
    const int32_t format = Options.General.DefDocTemplates.DefDocFmt;
    // Both an unknown number and a format that can only be read fall back to RTF, so callers get a
    // format that can be written.
    const TDocFormatRow* row = FindDocFormat(format);
    return row && row->Saveable ? format : dfmtRtf;
}

// Creates the folder if needed and then checks that it is really there; false also when no
// templates folder is known.
bool TDocDispatcher::EnterTemplatesFolder() const {
    const std::string folder = TemplatesFolder();
    return !folder.empty() && platform::CreateFolders(folder) && platform::FolderExists(folder);
}

// Gives full paths. The built-in templates are listed even when their files are absent, since
// GetTemplateDoc can load them from the resources. Without a templates folder the list is empty.
std::vector<std::string> TDocDispatcher::ListTemplates() const {
    std::vector<std::string> list;
    const std::string folder = TemplatesFolder();
    if (folder.empty()) return list;
    std::vector<std::string> found;
    if (platform::FolderExists(folder)) FindFilesRecursive(folder, "*", found, false);
    for (const std::string& path : found) {
        std::string ext = ExtensionOf(path);
        // The cast matters: tolower is undefined for the negative values a plain char can hold in
        // a non-ASCII name.
        for (char& c : ext) c = char(std::tolower(uint8_t(c)));
        if (ext == "rtf" || ext == "doc" || ext == "docx" || ext == "cod" || ext == "wri" || ext == "txt")
            list.push_back(path);
    }
    for (const char* builtin : {NormalTemplateName, PlainTemplateName})
        if (std::find(list.begin(), list.end(), folder + builtin) == list.end()) list.push_back(folder + builtin);
    return list;
}

// Open documents follow the templates, and a template that is itself open appears once.
std::vector<std::string> TDocDispatcher::ListTemplatesAndDocuments() const {
    std::vector<std::string> list = ListTemplates();
    for (const TDoc* doc : Docs)
        if (std::find(list.begin(), list.end(), doc->FileName) == list.end()) list.push_back(doc->FileName);
    return list;
}

// Runs the change on the template behind new documents. False means the user declined, no template
// could be had, or saving failed.
bool TDocDispatcher::ApplyToDefaultTemplate(const std::string& question, const std::function<void(TDoc&)>& change) {
    const std::string name = DefaultTemplateName(DefaultDocumentFormat());
    const std::string text = question + "\r\rThis change will affect all new documents created from the \"" +
                             FileNameOf(name) + "\" template.";
    if (ShowMessageBox(text, mkConfirmation, mbYes | mbNo) != mrYes) return false;
    TDoc* templ = GetTemplateDoc(name);
    if (!templ) return false;
    change(*templ);
    // An open template belongs to the dispatcher: it keeps the change as an unsaved edit and must
    // be neither saved nor deleted here.
    if (HasDoc(templ)) return true;
    // A template from the folder (or made from the built-in one) is saved
    // into the templates folder and let go.
    std::unique_ptr<TDoc> owned(templ);
    const std::string folder = TemplatesFolder();
    // rfind with position 0 only tests whether the name starts with a slash. A relative name is
    // placed in the templates folder, since saving it as it is would depend on the current folder.
    if (!folder.empty() && owned->FileName.rfind('/', 0) != 0) owned->FileName = folder + owned->FileName;
    TDocSavingOptions options;
    TFragment whole{};
    MainTextRange(*owned, whole);
    options.Range = whole;
    // A template whose format can be read but not written is saved as RTF.
    options.Format = IsSaveableFormat(owned->Format) ? owned->Format : dfmtRtf;
    options.OrigName = owned->FileName;
    return SaveDocToFile(*owned, options) == srSaved;
}

// Takes and returns the name relative to the templates folder. The name is changed only on
// success; cancelling, a missing dialog or a folder that cannot be created leaves it alone.
bool ChooseTemplateFile(std::string& name, const std::string& title) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::string folder = dispatcher.TemplatesFolder();
    if (!dispatcher.EnterTemplatesFolder()) {
        ShowError("Cannot create folder \"" + folder + "\".");
        return false;
    }
    const auto& dialog = dispatcher.TemplateDialog;
    if (!dialog) return false;
    std::string start = folder;
    std::string chosen;
    const std::string given = name.empty() || name.front() == '/' ? name : folder + name;
    if (!given.empty()) {
        const size_t slash = given.find_last_of('/');
        // The dialog starts in the subfolder of the current template, but only if that lies under
        // the templates folder; the file is preselected only if it also exists.
        if (slash != std::string::npos && dispatcher.IsInTemplatesFolder(given)) start = given.substr(0, slash + 1);
        if (platform::FileExists(given) && dispatcher.IsInTemplatesFolder(given)) chosen = given;
    }
    // Asks again until a file inside the folder is chosen or the dialog is cancelled.
    for (;;) {
        if (!dialog(title, start, chosen)) return false;
        if (dispatcher.IsInTemplatesFolder(chosen)) {
            // With the folder "/t/", the choice "/t/Letters/Offer.rtf" is returned as
            // "Letters/Offer.rtf".
            name = chosen.substr(folder.size());
            return true;
        }
        ShowInfo("Document templates should be stored under this folder (or any of its subfolders):\r\r" + folder);
        chosen.clear();
    }
}
