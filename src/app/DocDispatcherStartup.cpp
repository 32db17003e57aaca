// The documents a start shows first, and the templates new documents come from.
#include <memory>

#include "app/Command.h"
#include "app/DocDispatcher.h"
#include "app/MainForm.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/SafeCopies.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "platform/Application.h"
#include "platform/Resources.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/ui/Messages.h"

namespace {

std::string BareFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The resource of a built-in template by its file name; empty when the
// name is none of them.
std::string_view BuiltinTemplateData(const std::string& name) {
    const std::string bare = BareFileName(name);
    if (bare == NormalTemplateName) return platform::ResourceData("templates/Normal.rtf");
    if (bare == PlainTemplateName) return platform::ResourceData("templates/Plain.rtf");
    return {};
}

} // namespace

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

TDoc* TDocDispatcher::GetTemplateDoc(const std::string& templateName) {
    const std::string name = templateName.empty() ? std::string(NormalTemplateName) : templateName;
    const std::string folder = TemplatesFolder();
    const std::string path = name.front() == '/' || folder.empty() ? name : folder + name;
    if (TDoc* open = FindDocByFileName(name)) return open;
    if (TDoc* open = FindDocByFileName(path)) return open;
    Flags |= ddfLoadingTemplate;
    std::unique_ptr<TDoc> doc;
    if (platform::FileExists(path)) {
        doc = std::make_unique<TDoc>(true);
        TDocOpeningOptions options;
        options.FileName = path;
        const uint16_t oldFlags = SetDocOpenFlags(dofTemplate);
        if (!LoadDocument(*doc, options)) doc.reset();
        SetDocOpenFlags(oldFlags);
    } else if (BuiltinTemplateData(name).empty()) {
        ShowError("Cannot open file \"" + path + "\".");
    }
    if (!doc) {
        // A missing or broken template must not keep the user from a new
        // document: the built-in one of that name, else "Normal.rtf".
        doc = std::make_unique<TDoc>(true);
        const std::string builtin = BuiltinTemplateData(name).empty() ? std::string(NormalTemplateName) : BareFileName(name);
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
    for (const auto& [name, data] : files)
        if (!data.empty() && !platform::PathExistsNoFollow(folder + name))
            platform::WriteFileAtomically(folder + name, std::string(data));
}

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

void TDocDispatcher::ReopenLastRunDocuments() {
    Flags |= ddfReopening;
    while (!DocsToReopen.empty()) {
        const size_t semi = DocsToReopen.find(';');
        std::string entry = DocsToReopen.substr(0, semi);
        DocsToReopen = semi == std::string::npos ? std::string() : DocsToReopen.substr(semi + 1);
        if (!entry.empty()) OpenFile(ResolveCommandLinePath(entry));
    }
    if (TDoc* doc = FindDocByFileName(DocToActivate, true)) ActivateDocument(doc);
    else DocToActivate.clear();
    Flags &= uint16_t(~ddfReopening);
}

void TDocDispatcher::StartUp() {
    Flags |= ddfStartingUp;
    if (!HasSwitch(clsDontSaveSettings)) WriteBuiltinTemplates();

    if (CollectSafeCopies()) {
        if (TMainForm* main = GetMainForm()) main->UpdateUI();
        const std::string text =
            "Velmoria has found Safe Copies (" + std::to_string(SafeCopies.size()) + "). Restore documents?";
        if (ShowOptionalMessage(text, mkConfirmation, 4) == mrYes) {
            for (const std::string& path : SafeCopies) OpenDocument(path, kDetectDocFormat, odfRestoringSafeCopy);
        } else {
            for (const std::string& path : SafeCopies) WipeAndDeleteFile(path);
        }
        SafeCopies.clear();
    }

    const uint8_t mode = CommandLineMode();
    if (mode != cmPrintDocuments) ReopenLastRunDocuments();
    if (mode == cmOpenDocuments || mode == cmPrintDocuments) {
        const std::vector<std::string> documents =
            StartupDocuments ? *StartupDocuments : CommandLineDocuments();
        for (const std::string& arg : documents) {
            const std::string path = ResolveCommandLinePath(arg);
            if (!OpenFile(path)) break;
            DocToActivate = path;
        }
    }
    if (mode == cmPrintDocuments) {
        const std::vector<TDoc*> printing = Docs;
        for (TDoc* doc : printing) {
            if (!HasDoc(doc)) continue;
            ActivateDocument(doc);
            GetCommandManager().Execute(cmFilePrint);
        }
        // The session ends once the loop has run what printing left queued.
        if (TMainForm* main = GetMainForm()) platform::ui::PostMessage(main, WM_PROGRAM_QUIT);
        else platform::QuitApplication(0);
    }
    if (Docs.empty() && mode != cmPrintDocuments && Options.General.NewDocAtStartUp && !HasSwitch(clsDontCreateNewDoc))
        NewDocument({}, Options.General.DefDocTemplates.DefDocFmt, false);
    Flags &= uint16_t(~ddfStartingUp);
}
