// The file group's commands beyond opening and saving: new documents of a
// format, Close All, printing and the preview, e-mail, the file lists,
// projects, writing statistics, and the options and tools commands
// (pointer tools, factory settings, file associations, portable copy).
#include "app/commands/CommandFile.h"
#include "app/commands/SpellingCommands.h"

#include <algorithm>
#include <cstring>

#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/commands/FavoritesCommands.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/menus/HotKeys.h"
#include "app/clipboard/RareviVize.h"
#include "app/save/BatchConvForm.h"
#include "app/save/EbookCommand.h"
#include "app/save/SaveAsWeb.h"
#include "app/save/SaveCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Section.h"
#include "editing/structure/SectionScopes.h"
#include "formats/read/DocLoad.h"
#include "formats/write/Backups.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/styles/Styles.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/text/TextUtils.h"
#include "app/commands/HyphenationCommands.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/keyboard/KeyState.h"
#include "platform/files/Files.h"
#include "platform/system/Shell.h"

namespace {

// Sound events.
enum : int32_t {
    seNewDocument = 2000, seOpenDocument = 2020, seCloseDocument = 2040, seSaveDocument = 2060, sePrint = 2080, sePreview = 2100,
    seEmail = 2120,
};

std::string FileNameWithoutFolderAndExt(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The document's file name (or title) without folder, with ".zip".
std::string ZipNameOf(const TDoc& doc) {
    std::string name = FileNameWithoutFolderAndExt(doc.FileName.empty() ? WideToUtf8(doc.DocProps.Title) : doc.FileName);
    if (name.empty()) name = "Document";
    return name + ".zip";
}

// Close All: every document, except the active one when Ctrl is held on a
// click (a hot key with Ctrl closes them all). One refusal keeps them all.
void CloseAllCommand() {
    TShell& shell = Shell();
    const bool keepActive = GetHotKeyManager().RunningCommand != cmFileCloseAll &&
                            (platform::HeldModifierKeys() & platform::mkCtrlHeld) != 0;
    std::vector<TDoc*> closing;
    for (TDoc* doc : shell.Docs())
        if (doc && !(keepActive && doc == shell.ActiveDoc())) closing.push_back(doc);
    for (TDoc* doc : closing)
        if (!Shell().ConfirmCloseDocument(*doc)) return;
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        if (!shell.HasDoc(*it)) continue;
        shell.CloseDocument(*it, true);
        PlayEvent(seCloseDocument);
    }
    Shell().UpdateUI();
}

// Starts the mail program with the files attached, each path one argument.
bool LaunchMailWith(const std::vector<std::string>& files) {
    std::vector<std::string> argv{"xdg-email"};
    for (const std::string& file : files) {
        argv.push_back("--attach");
        argv.push_back(file);
    }
    std::string error;
    if (platform::Launch(argv, &error)) return true;
    ShowMessageBox("The mail program could not be started.\r" + error, mkError, mbOK);
    return false;
}

// The documents' files go to the mail program as attachments. Unsaved
// changes are saved first, since the mail program reads the file.
void SendByEmail(const std::vector<TDoc*>& docs) {
    std::vector<std::string> files;
    for (TDoc* doc : docs) {
        if (!doc) continue;
        if ((doc->FileName.empty() || doc->NeedsSaving()) && DocSave(*doc) != scSaved) return;
        if (doc->FileName.empty()) return;
        files.push_back(doc->FileName);
    }
    if (!files.empty()) LaunchMailWith(files);
}

// The target alone (305, or one document open) or every open document,
// zipped and handed to the mail program. The mail program reads the
// archive after the launch returns, so it stays in a fresh "~Vel" folder of
// the private temporary folder, which the exit sweep wipes; a folder of its
// own keeps the proposed name on the attachment even when a file of that
// name is already there, and never writes over that file.
void SendZippedByEmailCommand(TDoc& doc, bool targetOnly) {
    TShell& shell = Shell();
    const int32_t count = int32_t(shell.Docs().size());
    std::vector<int32_t> indices;
    std::string name;
    if (targetOnly || count <= 1) {
        const auto it = std::find(shell.Docs().begin(), shell.Docs().end(), &doc);
        if (it == shell.Docs().end()) return;
        indices.push_back(int32_t(it - shell.Docs().begin()));
        name = ZipNameOf(doc);
    } else {
        for (int32_t i = 0; i < count; ++i)
            if (shell.Docs()[i]) indices.push_back(i);
        name = std::to_string(count) + "_docs.zip";
    }
    const std::string folder = MakeTempSubfolder();
    if (folder.empty()) {
        ShowMessageBox("No temporary folder could be made for the ZIP file \"" + name + "\".", mkError, mbOK);
        return;
    }
    const std::string path = folder + name;
    if (!shell.SaveDocumentsAsZip(indices, path)) {
        ShowMessageBox("The ZIP file \"" + name + "\" could not be written.", mkError, mbOK);
        platform::RemoveEmptyFolder(folder);
        return;
    }
    if (!LaunchMailWith({path})) {
        platform::WipeFileNoFollow(path);
        platform::RemoveEmptyFolder(folder);
    }
}

void ClearWritingStatistics(const TDoc& doc) {
    EditStatisticsOf(doc) = TEditStatistics{};
}

// Whether the main window closed (the user may refuse).
bool CloseMainWindow() {
    if (const auto& close = CommandDialogs().CloseMainWindow) return close();
    if (CommandHooks().CloseMainForm) CommandHooks().CloseMainForm();
    return Shell().CloseApproved();
}

// The pointer tools 700-706 and the Magnifying Glass / Easy Hand switch.
void PointerToolCommand(TCommandManager& manager, int32_t id) {
    TFormatBrushState& brush = FormatBrush();
    TDoc* doc = manager.TargetDoc();
    // While the brush is on, the highlighter and the pen take their colour
    // out of the brush instead of becoming the tool.
    if (brush.Tool == ptFormatBrush && (id == cmToolsHighlighter || id == cmToolsFontColorPen)) {
        int32_t& word = brush.CharFormat[id == cmToolsHighlighter ? caHighlight : caColor];
        if (word != NotSet) {
            word = NotSet;
            Shell().UpdateUI();
            RepaintToolbarsAndPalette();
            DropBrushStyleName();
        }
        return;
    }
    const uint8_t old = brush.Tool;
    uint8_t tool;
    if (id == cmToolsSwapMagnifierEasyHand) tool = old == ptMagnifyingGlass ? ptEasyHand : ptMagnifyingGlass;
    else tool = old == uint8_t(id - cmToolsNormalPointer) ? ptNormal : uint8_t(id - cmToolsNormalPointer);
    brush.Tool = tool;

    if (tool == ptFormatBrush && old != ptFormatBrush) {
        if (!brush.CharFilled && !TParFormatClipboard.Filled) {
            brush.CharFormat = UnsetCharFormat();
            brush.CharFilled = true;
            TParFormatClipboard = TParFormatClipboardRecord{true, UnsetParFormat(), std::string()};
        } else if (doc && HasSelection(*doc)) {
            manager.Flags |= cfBrushOnSelection;
            manager.Execute(cmObjectApplyFormatBrush);
            manager.Flags &= ~uint32_t(cfBrushOnSelection);
            return;
        }
    }
    if ((tool == ptHighlight || tool == ptFontColor) && doc && HasSelection(*doc)) {
        brush.Tool = ptNormal;
        manager.Execute(tool == ptHighlight ? 12500 : 12520);
        brush.Tool = ptNormal;
        tool = ptNormal;
        RepaintToolbarsAndPalette();
    }
    TOptionsHolderSettings& s = OptionsHolder().Settings;
    if (doc && doc->PrintPreview) s.PreviewViewFlags.MouseMode = tool;
    Shell().RequestUpdateUI();
    if (old == ptFormatBrush || tool == ptFormatBrush)
        RepaintToolbarsAndPalette();
}

} // namespace

// ---- Projects and the program at exit ---------------------------------------------------------

TProjectHooks& ProjectHooks() {
    static TProjectHooks hooks;
    return hooks;
}

void AskToCloseProject(TCommandManager& manager) {
    const auto& open = ProjectHooks().OpenProjectFile;
    if (!Shell().Docs().empty() || !open) return;
    const std::string project = open();
    if (project.empty()) return;
    const uint16_t answer = ShowMessageBox(
        "Would you like to close the active document project \"" + FileNameWithoutFolderAndExt(project) + "\"?",
        mkConfirmation, mbYes | mbNo);
    // The project's Close (1315), straight: with no document open the
    // enabling test of the file commands would stop it.
    if (answer == mrYes && ProjectHooks().Close) ProjectHooks().Close();
    (void)manager;
}

std::vector<std::string>& ProgramToStartAtExit() {
    static std::vector<std::string> argv;
    return argv;
}

void StartProgramQueuedAtExit() {
    std::vector<std::string>& argv = ProgramToStartAtExit();
    if (argv.empty()) return;
    platform::Launch(argv);
    argv.clear();
}

std::vector<std::string> FactoryRestartArguments(bool saveToIni, const std::string& settingsFile) {
    std::vector<std::string> args{"-dls"};
    if (saveToIni) {
        // Each its own argument: a quote in the file name stays part of the name.
        args.push_back("-ssi");
        args.push_back("-sfn");
        args.push_back(settingsFile.empty() ? std::string("Velmoria.ini") : settingsFile);
    }
    return args;
}

namespace {

bool IsRareviVizeDocument(const TDoc& doc) {
    TClipboardManager* manager = ClipboardManager();
    return manager && manager->HasRareviVize() && manager->GetRareviVize()->Doc.get() == &doc;
}

// The document as it is now goes into the backup folder; its own file,
// name and state stay. The copy is written to a fresh temporary file first
// (made exclusively, so nobody can plant one under the name) and is wiped
// after it was filed.
void SaveToBackupsCommand(TDoc& doc) {
    const std::string temp = CreateTempFileExclusive(".tmp");
    if (temp.empty()) {
        ShowError("Cannot create a temporary file for the backup.");
        return;
    }
    doc.PushFlag(dfWritingBackup);
    const uint8_t written = DocSaveToFileName(doc, temp, 0);
    doc.PopFlag();
    if (written == scSaved) {
        // Formats the backup folder would not read back are filed as RTF,
        // which is what the copy holds then.
        std::string name = doc.FileName.substr(doc.FileName.find_last_of('/') + 1);
        if (IsRareviVizeDocument(doc)) {
            name = "Rarevi Vize.rtf";
        } else if (doc.Format == dfmtOdt || doc.Format == dfmtWrite) {
            const size_t dot = name.find_last_of('.');
            name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".rtf";
        }
        doc.PushFlag(dfExplicitBackup);
        DocBackup(doc, name, temp);
        doc.PopFlag();
    }
    WipeAndDeleteFile(temp);
}

} // namespace

// ---- The commands ---------------------------------------------------------------------------------

// Save As Zip: the target alone (202) or every open document; the name
// proposed is the target's own for one document.
void SaveAsZipCommand(TDoc& doc, bool targetOnly) {
    TShell& shell = Shell();
    const auto& dialog = CommandDialogs().ExecuteSaveAsZipDialog;
    if (!dialog) return;
    const int32_t count = int32_t(shell.Docs().size());
    std::string name;
    if (targetOnly || count <= 1) {
        name = ZipNameOf(doc);
    } else {
        name = std::to_string(count) + "_Documents.zip";
    }
    if (!dialog(name) || name.empty()) return;
    bool saved;
    if (targetOnly && count > 1) {
        const auto it = std::find(shell.Docs().begin(), shell.Docs().end(), &doc);
        if (it == shell.Docs().end()) return;
        saved = shell.SaveDocumentsAsZip({int32_t(it - shell.Docs().begin())}, name);
    } else {
        saved = shell.SaveAllAsZip(name);
    }
    if (!saved) ShowMessageBox("The ZIP file \"" + name + "\" could not be written.", mkError, mbOK);
}

// The sections around the caret (or of the selection) turn to the other
// orientation than the caret's page has, as one undo step.
void ChangeOrientationCommand(TDoc& doc) {
    std::vector<int32_t> scopes;
    int32_t choice = 255;
    FillApplyToList(doc, awPageSettings, scopes, choice);
    const auto offered = [&](int32_t scope) { return std::find(scopes.begin(), scopes.end(), scope) != scopes.end(); };
    const int32_t scope = offered(atSelectedSections) ? atSelectedSections
                          : offered(atThisSection)    ? atThisSection
                                                      : atWholeDocument;
    TPageParams caret{};
    doc.GetCaretPageParams(caret);
    TPageParams record;
    std::memset(&record, 0, sizeof record);
    for (int32_t* word : {&record.Width, &record.Height, &record.TextHeightPx, &record.LeftMargin, &record.RightMargin,
                          &record.TopMargin, &record.BottomMargin, &record.HeaderDistance, &record.FooterDistance})
        *word = NotSet;
    record.MirrorMargins = record.DifferentOddEven = record.DifferentFirstPage = record.SuppressEndnotes = 0xFF;
    record.Orientation = caret.Orientation ? 0 : 1;
    TFragment range;
    TFragment* given = nullptr;
    if (scope != atWholeDocument) {
        TFragment around;
        if (scope == atSelectedSections) doc.Selection->Bounds(around);
        else around = TFragment{doc.Caret, doc.Caret};
        ExtendToPageSections(doc, around, range);
        given = &range;
    }
    TSectionFormatChange change;
    change.What = awPageSettings;
    change.Page = &record;
    ApplySectionFormat(doc, scope, given, change);
}

bool ExecuteMoreFileCommand(TCommandManager& manager, int32_t id) {
    TShell& shell = Shell();
    TDoc* doc = manager.TargetDoc();
    TOptionsHolder& holder = OptionsHolder();
    const TCommandDialogs& dialogs = CommandDialogs();
    if (ExecuteSpellingCommand(manager, id)) return true;
    if (id >= 1000 && id <= 1099) {
        if (shell.NewDocument(std::string(), id - 1000, false)) PlayEvent(seNewDocument);
        return true;
    }
    if (id >= 700 && id <= 706) {
        PointerToolCommand(manager, id);
        return true;
    }
    switch (id) {
    case cmFileNewFromTemplate: {
        // The last template used is offered again.
        std::string name = Options.Internal.LastUsedDocTemplate;
        if (!ChooseTemplateFile(name, "Create Document From Template")) return true;
        Options.Internal.LastUsedDocTemplate = name;
        if (shell.NewDocument(name, kDetectDocFormat, true)) PlayEvent(seNewDocument);
        return true;
    }
    case cmFileDocumentTemplates: {
        // A template itself, to be edited; it stays off the recent lists.
        std::string name;
        if (!ChooseTemplateFile(name, "Choose Document Template")) return true;
        if (shell.OpenDocument(shell.TemplatesFolder() + name, kDetectDocFormat, odfNotRecent))
            PlayEvent(seOpenDocument);
        return true;
    }
    case cmFileSaveToBackups:
        if (doc) SaveToBackupsCommand(*doc);
        return true;
    case cmToolsAutoCorrect:
        if (dialogs.ShowAutoCorrectDialog) dialogs.ShowAutoCorrectDialog();
        return true;
    case cmToolsAutoCorrectOptions:
        if (dialogs.ShowAutoCorrectOptions) dialogs.ShowAutoCorrectOptions();
        return true;
    case cmToolsPowerType:
        if (dialogs.ShowZorizIzidWords) dialogs.ShowZorizIzidWords();
        return true;
    case cmToolsAddToWordCompletion:
        if (doc && dialogs.AddToZorizIzid) dialogs.AddToZorizIzid(*doc);
        return true;
    case cmFileCloseAll:
        CloseAllCommand();
        AskToCloseProject(manager);
        return true;
    case cmFilePrint:
        PlayEvent(sePrint);
        if (doc && dialogs.PrintDocument) dialogs.PrintDocument(*doc);
        return true;
    case cmFilePrintPreview:
        if (!doc) return true;
        if (!doc->PrintPreview && doc->EditedHeaderFooter) manager.Execute(cmViewHeaderFooter);
        doc->SetPrintPreview(!doc->PrintPreview);
        PlayEvent(sePreview);
        return true;
    case cmFileSaveAsEbook:
        if (doc) SaveAsEbookCommand(*doc);
        return true;
    case cmFileSendByEmail:
        PlayEvent(seEmail);
        SendByEmail({doc});
        return true;
    case cmFileSendAllByEmail:
        PlayEvent(seEmail);
        SendByEmail(shell.Docs());
        return true;
    case cmFileSendZippedByEmail:
    case cmFileSendAllZippedByEmail:
        PlayEvent(seEmail);
        if (doc) SendZippedByEmailCommand(*doc, id == cmFileSendZippedByEmail);
        return true;
    case cmRecentRemoveObsolete: case cmRecentRemoveAll: case cmInsertFileHistoryRemoveObsolete:
    case cmInsertFileHistoryRemoveAll: case cmInsertPictureHistoryRemoveObsolete: case cmInsertPictureHistoryRemoveAll:
    case cmOpenHistoryRemoveObsolete: case cmOpenHistoryRemoveAll: {
        TFileList& list = id <= 343 ? holder.RecentDocs
                          : id <= 346 ? holder.InsertDocFiles
                          : id <= 350 ? holder.InsertPictureFiles
                                      : holder.OpenDocFiles;
        if (id == cmRecentRemoveObsolete || id == cmInsertFileHistoryRemoveObsolete ||
            id == cmInsertPictureHistoryRemoveObsolete || id == cmOpenHistoryRemoveObsolete)
            list.RemoveMissing();
        else
            list.Trim(0);
        manager.Flags |= cfRecentStale;
        return true;
    }
    case cmFileViewBackups: {
        // The backup folder, made when missing, in the desktop's file manager.
        const std::string folder = GetBackupFolder();
        if (!folder.empty() && platform::CreateFolders(folder)) platform::OpenWithDesktop(folder);
        return true;
    }
    case cmFileBackupOptions:
        if (dialogs.ExecuteBackupFilesDialog) dialogs.ExecuteBackupFilesDialog();
        return true;
    case cmFileSaveAsWebPage:
        if (doc) SaveDocAsWebPage(*doc);
        return true;
    case cmFileBatchConversion:
        BatchConvert();
        return true;
    case cmFileProperties:
        if (doc && dialogs.ExecuteDocPropertiesDialog) dialogs.ExecuteDocPropertiesDialog(*doc);
        return true;
    case cmFileSaveAsZip:
    case cmFileSaveAllAsZip:
        if (doc) SaveAsZipCommand(*doc, id == cmFileSaveAsZip);
        return true;
    case cmFilePageSettings:
        if (doc && dialogs.ExecutePageSettingsDialog) dialogs.ExecutePageSettingsDialog(*doc);
        return true;
    case cmFileChangeOrientation:
        if (doc) ChangeOrientationCommand(*doc);
        return true;
    case cmToolsWordCount:
        if (doc) ShowStatistics(*doc);
        return true;
    case cmToolsMenus:
        if (dialogs.ShowMenusDialog) dialogs.ShowMenusDialog();
        return true;
    case cmToolsOptions:
    case cmSpellMoreOptions:  // the spelling tools open the Spellcheck page
        if (dialogs.ExecuteOptionsDialog) dialogs.ExecuteOptionsDialog(id == cmSpellMoreOptions ? 5 : -1);
        return true;
    case cmToolsSounds:
        if (dialogs.ShowSoundSettingsDialog) dialogs.ShowSoundSettingsDialog();
        return true;
    case cmToolsHotKeys:
        if (dialogs.ShowHotKeysDialog) dialogs.ShowHotKeysDialog();
        return true;
    case cmToolsDocumentFormats:
        if (dialogs.ExecuteDocFormatsDialog) dialogs.ExecuteDocFormatsDialog();
        Shell().UpdateUI();
        return true;
    case cmToolsStatusBar:
        if (dialogs.ShowStatusBarDialog) dialogs.ShowStatusBarDialog();
        return true;
    case cmToolsHyphenation: case cmToolsAutoHyphenate: return ExecuteHyphenationCommand(doc, id);
    case cmToolsOverusedWords:
        if (dialogs.ShowOverusedWordsDialog) dialogs.ShowOverusedWordsDialog();
        return true;
    case cmToolsEnvelopes:
        if (dialogs.ExecuteEnvelopesDialog) dialogs.ExecuteEnvelopesDialog();
        return true;
    case cmFavoritesOrganize:
        if (dialogs.ExecuteOrganizeFavoritesDialog) dialogs.ExecuteOrganizeFavoritesDialog();
        return true;
    case cmFavoritesAdd: AddToFavoritesCommand(doc); return true;
    case cmToolsFactorySettings: {
        if (!dialogs.ExecuteFactorySettingsDialog || dialogs.ExecuteFactorySettingsDialog() != mrYes) return true;
        std::vector<std::string> argv{ProgramPath()};
        if (argv[0].empty()) return true;
        if (!CloseMainWindow()) return true;
        const std::vector<std::string> args =
            FactoryRestartArguments(HasSwitch(clsSaveSettingsToIni), SwitchValue(clsSettingsFileName, "Velmoria.ini"));
        argv.insert(argv.end(), args.begin(), args.end());
        ProgramToStartAtExit() = std::move(argv);
        return true;
    }
    case cmToolsFileAssociations:
        if (IsPortableCopyRunning()) {
            ShowMessageBox("The \"" + manager.GetCommandHint(650) +
                               "\" operation is not possible when Velmoria is used on a removable drive.",
                           mkInformation, mbOK);
            return true;
        }
        // No elevated restart is ever needed here: the dialog writes the
        // user's own associations.
        if (dialogs.ShowAssociateDialog) dialogs.ShowAssociateDialog();
        return true;
    case cmToolsInstallPortable:
        if (dialogs.ShowInstallToDialog) dialogs.ShowInstallToDialog();
        return true;
    case cmToolsSwapMagnifierEasyHand:
        PointerToolCommand(manager, id);
        return true;
    case cmProjectNew:
        if (ProjectHooks().New) ProjectHooks().New();
        return true;
    case cmProjectOpen:
        if (ProjectHooks().Open) ProjectHooks().Open();
        return true;
    case cmFileSaveAll: {
        bool saved = false;
        for (TDoc* open : std::vector<TDoc*>(shell.Docs()))
            if (open && shell.HasDoc(open) && open->NeedsSaving() && DocSave(*open) == scSaved) saved = true;
        if (saved) PlayEvent(seSaveDocument);
        if (ProjectHooks().Save && ProjectHooks().OpenProjectFile && !ProjectHooks().OpenProjectFile().empty())
            ProjectHooks().Save();
        return true;
    }
    case cmProjectSave:
        // The documents first: a project must not name a file that failed to save.
        for (TDoc* open : std::vector<TDoc*>(shell.Docs()))
            if (open && !open->Flag(dfRareviVize) && open->NeedsSaving() && DocSave(*open) != scSaved) return true;
        if (ProjectHooks().Save) ProjectHooks().Save();
        return true;
    case cmProjectSaveAs:
        if (ProjectHooks().SaveAs) ProjectHooks().SaveAs();
        return true;
    case cmProjectClose: {
        // Every document asked first; one refusal keeps the project and all.
        std::vector<TDoc*> closing;
        for (TDoc* open : shell.Docs())
            if (open && !open->Flag(dfRareviVize)) closing.push_back(open);
        for (TDoc* open : closing)
            if (!Shell().ConfirmCloseDocument(*open)) return true;
        if (!ProjectHooks().Close || !ProjectHooks().Close()) return true;
        for (auto it = closing.rbegin(); it != closing.rend(); ++it)
            if (shell.HasDoc(*it)) shell.CloseDocument(*it, true);
        Shell().UpdateMainCaption();
        return true;
    }
    case cmResetWritingData:
        if (doc) {
            ClearWritingStatistics(*doc);
            auto& data = holder.WritingData;
            for (auto it = data.begin(); it != data.end();)
                it = SameTextLocale(it->first, doc->FileName) ? data.erase(it) : std::next(it);
        }
        return true;
    case cmResetAllWritingData:
        for (TDoc* open : shell.Docs())
            if (open) ClearWritingStatistics(*open);
        holder.WritingData.clear();
        return true;
    default:
        return false;
    }
}
