#include "app/board/ClipLibPanel.h"
#include "app/commands/CommandBrowse.h"
#include "app/commands/HyphenationCommands.h"
#include "app/commands/OverusedWordsCommand.h"
#include "app/startup/BoardPages.h"
#include "app/startup/CommandLineHelp.h"
#include "app/startup/ProgramMain.h"
#include "app/commands/SpellingCommands.h"
#include "app/commands/WordCompletionCommands.h"
#include "docwindow/CompletionPopup.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/commands/AutoCorrectCommands.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/board/BookmarkPanel.h"
#include "app/core/Command.h"
#include "app/board/FormatPalette.h"
#include "app/core/CommandDialogs.h"
#include "app/startup/FormattingDialogs.h"
#include "app/commands/CommandFile.h"
#include "app/commands/CommandFormat.h"
#include "app/documents/DocDispatcher.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/proofing/SpellcheckDlg.h"
#include "docwindow/DocForm.h"
#include "document/model/DocStatistics.h"
#include "formats/write/SafeCopies.h"
#include "app/menus/HotKeyDialogs.h"
#include "app/menus/HotKeys.h"
#include "app/menus/MenuCustomize.h"
#include "app/toolbars/NewCommandsDialog.h"
#include "app/documents/DocProject.h"
#include "app/toolbars/FloatingToolbar.h"
#include "app/toolbars/FullListPreview.h"
#include "app/startup/InstanceHandOver.h"
#include "app/frame/MainForm.h"
#include "app/menus/MenuWiring.h"
#include "foundation/Favorites.h"
#include "app/startup/PasswordDialogs.h"
#include "app/clipboard/RareviVize.h"
#include "app/toolbars/ToolbarManager.h"
#include "app/core/CommandIds.h"
#include "app/commands/UpdateCommands.h"
#include "app/find/FindReplaceDlg.h"
#include "app/save/SaveCommands.h"
#include "app/commands/CommandEditFields.h"
#include "app/save/SaveAsWeb.h"
#include "dialogs/files/ExtDialogs.h"
#include "dialogs/files/PreviewWindows.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/proofing/AutoCorrectPrompt.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "document/Engine.h"
#include "editing/Editing.h"
#include "editing/structure/DocCopy.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "app/startup/PrintInstall.h"
#include "docwindow/DocWindow.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "foundation/graphics/GraphicsServices.h"
#include "editing/operations/Paste.h"
#include "editing/structure/InsertFile.h"
#include "editing/structure/InsertPicture.h"
#include "editing/structure/StyleTypes.h"
#include "formats/read/DocLoad.h"
#include "formats/read/Encryption.h"
#include "formats/write/Backups.h"
#include "editing/lists/ListNumbering.h"
#include "services/SoundEvents.h"
#include "foundation/Associations.h"
#include "foundation/UtilsStartup.h"
#include "foundation/Uninstall.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/RunningInstance.h"
#include "foundation/ui/UiServices.h"
#include "platform/Application.h"
#include "platform/files/Files.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "services/DesktopSoundOutput.h"
#include "services/Help.h"
#include "services/envelopes/AddressBookDialogs.h"
#include "services/TipsAbout.h"
#include "services/SoundSettingsDlg.h"
#include "services/SoundManager.h"

namespace {

const char* const kOpenDocumentFilter =
    "Rich Text Format (*.rtf)|*.rtf|MS Word DOC (*.doc)|*.doc|MS Word DOCX (*.docx)|*.docx|OpenDocument ODF "
    "(*.odt)|*.odt|Encrypted Documents (*.cod)|*.cod|Windows Write (*.wri)|*.wri|Text Files (*.txt)|*.txt|All "
    "Document Types|*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt|All Files (*.*)|*.*";

// The formats Save As offers, in the order of their filter indexes.
const char* const kSaveAsFilter =
    "Rich Text Format (*.rtf)|*.rtf|MS Word DOC (*.doc)|*.doc|MS Word DOCX (*.docx)|*.docx|Encrypted Documents "
    "(*.cod)|*.cod|Text Files (*.txt)|*.txt|Web Page (*.htm; *.html)|*.htm;*.html";

const char* const kProjectFilter = "Document Projects (*.vdpr)|*.vdpr";

std::unique_ptr<TMainForm> gMain;
std::unique_ptr<TToolbarManager> gToolbars;
// Made before the main window, freed after the documents are gone.
std::unique_ptr<TClipboardManager> gClipboard;
TMessageBoxHooks gPreviousBoxHooks;
int gArgc = 0;
char** gArgv = nullptr;
// Made as soon as the settings store is chosen, so every later message can
// sound; freed among the last.
std::unique_ptr<TSoundManager> gSounds;
TPlayEventSink gPreviousPlayEventSink;
void (*gPreviousStatisticsSound)(int32_t) = nullptr;
TSafeCopyServices gPreviousSafeCopyServices;
THelpTopicSink gPreviousHelpSink;
// The default template a built-in style was last looked up in, when it is
// not an open document: kept until the next look-up or the program's end.
std::unique_ptr<TDoc> gLookedUpTemplate;

void StartSoundManager() {
    if (gSounds) return;
    gSounds = std::make_unique<TSoundManager>(std::make_unique<TDesktopSoundOutput>());
    gSounds->ShutDownRun = HasSwitch(clsShutDown);
    if (!HasSwitch(clsDontLoadSettings)) {
        gSounds->Settings.Load(OptionsHolder().GetSettingsStorage());
        GetHelpManager().Load(OptionsHolder().GetSettingsStorage());
    }
    gPreviousHelpSink = SetHelpTopicSink([](int32_t topic) { GetHelpManager().ShowHelpTopic(topic); });
    SetSoundManager(gSounds.get());
    gPreviousPlayEventSink = SetPlayEventSink([](int32_t eventId) {
        if (TSoundManager* sounds = SoundManager()) sounds->PlayEvent(eventId);
    });
    // Key presses the active window has counted since the last release: a
    // held Delete or Enter repeats its sound without restarting it.
    gSounds->HeldKeyCount = [] {
        TDoc* doc = GetActiveDoc();
        TDocForm* form = doc ? DocFormOf(*doc) : nullptr;
        return form ? form->KeyRepeatCount : 0;
    };
    TStatisticsHooks statistics = SetStatisticsHooks({});
    gPreviousStatisticsSound = statistics.PlayEvent;
    statistics.PlayEvent = [](int32_t eventId) { PlayEvent(eventId); };
    SetStatisticsHooks(statistics);
    TSafeCopyServices safeCopies = SetSafeCopyServices({});
    gPreviousSafeCopyServices = safeCopies;
    safeCopies.PlayEvent = [](int32_t eventId) { PlayEvent(eventId); };
    safeCopies.KeepSoundPlaying = [] {
        if (TSoundManager* sounds = SoundManager()) sounds->DontInterrupt = true;
    };
    SetSafeCopyServices(safeCopies);
    static bool writeHookAdded = false;
    if (!writeHookAdded) {
        writeHookAdded = true;
        OptionsHolder().AddWriteHook([](TSettingsStorage& store, bool) {
            if (TSoundManager* sounds = SoundManager()) sounds->Settings.Save(store);
            if (HelpManagerExists()) GetHelpManager().Save(store);
        });
    }
}

void StopSoundManager() {
    if (!gSounds) return;
    SetPlayEventSink(std::move(gPreviousPlayEventSink));
    TStatisticsHooks statistics = SetStatisticsHooks({});
    statistics.PlayEvent = gPreviousStatisticsSound;
    SetStatisticsHooks(statistics);
    SetSafeCopyServices(std::move(gPreviousSafeCopyServices));
    SetHelpTopicSink(std::move(gPreviousHelpSink));
    FreeHelpManager();
    FreeTipManager();
    SetSoundManager(nullptr);
    gSounds.reset();
}

// The settings a first run of an installed copy takes from the shared
// "Velmoria.ini" of the installation, when the installer left one.
void SeedFirstRunSettings() {
    if (IsPortableCopyRunning() || LastRunVersion != 0) return;
    if (platform::PathExists(GetProgramFolder(pfkUserSettings) + "install_stamp")) return;
    const std::string shared = GetProgramFolder(pfkSharedData) + kDefaultSettingsFileName;
    if (!platform::FileExists(shared)) return;
    TOptionsHolder& holder = OptionsHolder();
    holder.SetRegistryFactory([shared] { return std::make_unique<TIniFile>(shared, false); });
    holder.ResetSettingsStorage();
}

void ReadLastRunVersion() {
    TSettingsStorage& store = OptionsHolder().GetSettingsStorage();
    store.OpenKey("Internal");
    LastRunVersion = store.ReadInteger("LastRunVer", INT32_MIN, INT32_MAX, 0);
}

// An auxiliary run does its one job and ends.
bool RunAuxiliary() {
    if (IsPortableCopyRunning()) return false;
    bool ran = false;
    if (HasSwitch(clsAssociate)) {
        if (!AssociateFileExtensions(SwitchValue(clsAssociate, {})))
            ShowError("The file associations could not be completed.\r\r" + AssociationProblem());
        ran = true;
    }
    if (HasSwitch(clsUninstall)) {
        Uninstall();
        ran = true;
    }
    return ran;
}

// The open dialogs list the formats in their numbers' order; the entries
// past them detect the format, and so does the preview.
int32_t OpenDialogPreviewFormat(int filterIndex) {
    return filterIndex >= 1 && filterIndex <= 7 ? filterIndex - 1 : kDetectDocFormat;
}

void InstallMainFormHooks(TMainForm& main) {
    InstallHotKeyDialogs();
    InstallMenusDialog();
    InstallFormattingDialogs();
    // Text and Write files open as new documents of their format's template.
    SetLoadTemplateProvider([](int32_t format, const std::string& file, bool& owned) -> TDoc* {
        TDocDispatcher& d = GetDocDispatcher();
        if (d.IsInTemplatesFolder(file)) return nullptr;
        TDoc* templ = d.GetTemplateDoc(DefaultTemplateName(format));
        owned = templ && std::find(d.Docs.begin(), d.Docs.end(), templ) == d.Docs.end();
        return templ;
    });
    // A built-in style a document lacks comes from the default template of
    // its format; a template takes none from itself.
    SetTemplateStyles([](TDoc& doc) -> const TStyleList* {
        TDocDispatcher& d = GetDocDispatcher();
        if ((d.Flags & ddfLoadingTemplate) || (!doc.FileName.empty() && d.IsInTemplatesFolder(doc.FileName)))
            return nullptr;
        gLookedUpTemplate.reset();
        TDoc* templ = d.GetTemplateDoc(DefaultTemplateName(doc.Format));
        if (templ && std::find(d.Docs.begin(), d.Docs.end(), templ) == d.Docs.end()) gLookedUpTemplate.reset(templ);
        return templ ? templ->Styles.get() : nullptr;
    });
    SetFavoritesFolder(FavoritesFolder());
    // The file dialogs' Preview button wears the print preview picture.
    InstallPreviewWindows([](platform::ui::SpeedButton& button) {
        TToolbarManager* toolbars = ToolbarManager();
        const int picture = toolbars ? toolbars->GetButtonImages().GetCommandImageIndex(cmFilePrintPreview) : -1;
        if (picture < 0) return;
        button.SetGlyph(toolbars->GetButtonImages().Normal16, picture);
        button.SetText("");
    });
    InstallControlBoardPages();
    InstallClipLibrary();
    CommandDialogs().ShowHelpContents = [] { GetHelpManager().ShowHelpContents(); };
    CommandDialogs().ShowTips = [] { ShowTipsDialog(); };
    CommandDialogs().ShowAddressBooksDialog = [] { ShowAddressBooksDialog(); };
    CommandDialogs().ShowAboutWindow = [] { ShowAboutBox(); };
    CommandDialogs().ShowSoundSettingsDialog = [] {
        if (TSoundManager* sounds = SoundManager()) ExecuteSoundSettingsDialog(*sounds);
    };
    InstallHyphenationDialogs();
    InstallUpdateCheck(main);
    InstallOverusedWordsWindow();
    InstallBookmarkPanelCommands();
    InstallFormatPaletteSettings();
    InstallPrinting();
    InstallAutoCorrectCommands();
    InstallWordCompletion();
    CommandDialogs().FullScreenOn = [] {
        TMainForm* m = GetMainForm();
        return m && m->InFullScreen;
    };
    InstallPointerModes();
    // Changed list labels refresh the interface; pasting sounds.
    SetListInterfaceRefresh([](TDoc&) {
        if (TMainForm* m = GetMainForm()) m->RequestUpdateUI();
    });
    TPasteHooks pasteSound = GetPasteHooks();
    pasteSound.PlayEvent = [](const char* event) { PlayEvent(FindSoundEventId(event)); };
    SetPasteHooks(std::move(pasteSound));
    // Mouse moves and keys feed the keys of encrypted documents.
    SetEntropySink([](uint8_t value) { EncryptionManager().AddEntropy(value); });
    // Section and style changes, done or undone, refresh the Control Board
    // and the toolbars' style box at the next idle pass.
    TUndoServiceHooks undo = GetUndoServiceHooks();
    undo.RequestSectionPageRefresh = [](TDoc&) {
        if (TMainForm* m = GetMainForm()) m->RequestUpdateUI();
    };
    undo.RequestStyleListRefresh = [](TDoc&) {
        if (TToolbarManager* toolbars = ToolbarManager()) toolbars->StylesChanged = true;
        if (TMainForm* m = GetMainForm()) m->RequestUpdateUI();
    };
    SetUndoServiceHooks(undo);
    // A colour scheme taken by OK or Apply lays every document out again.
    graphics_services::SetRelayoutAllHandler([] { GetDocDispatcher().RelayoutAll(); });
    TCommandHooks hooks = CommandHooks();
    hooks.PointerTool = [] { return int32_t(FormatBrush().Tool); };
    hooks.ShowNewCommands = [] { ExecuteNewCommandsDialog(); };
    hooks.MainFormEnabled = [] {
        TMainForm* m = GetMainForm();
        return !m || m->AcceptsInput();
    };
    hooks.CloseMainForm = [] {
        if (TMainForm* m = GetMainForm()) m->Close();
    };
    hooks.OpenDocumentDialog = [](std::vector<std::string>& files, int32_t& format, bool* readOnly) {
        TExOpenDialog dialog;
        dialog.History = &OptionsHolder().OpenDocFiles;
        dialog.PreviewFormat = OpenDialogPreviewFormat;
        dialog.Title = "Open Document";
        dialog.DefaultExt = "rtf";
        dialog.Filter = kOpenDocumentFilter;
        dialog.FilterIndex = 8;
        dialog.Options |= platform::ui::ofAllowMultiSelect | platform::ui::ofPathMustExist | platform::ui::ofFileMustExist;
        dialog.ReadOnlyRequest = readOnly != nullptr;
        if (!dialog.Execute()) return false;
        if (readOnly) *readOnly = dialog.ReadOnlyRequest;
        files = dialog.Files.empty() ? std::vector<std::string>{dialog.FileName} : dialog.Files;
        // The first seven entries name one format each; the others detect it.
        format = dialog.FilterIndex >= 1 && dialog.FilterIndex <= 7 ? dialog.FilterIndex - 1 : 7;
        return true;
    };
    SetCommandHooks(std::move(hooks));
    SetEditCommandService(3680, [](TDoc* doc) {
        if (doc) DocSaveSelectionAs(*doc);
    });
    SetEditCommandService(3700, [](TDoc* doc) {
        if (doc) DocSavePictures(*doc);
    });

    // The main window's save dialog, and the captions that follow a new name.
    TSaveCommandHooks save = SetSaveCommandHooks({});
    save.SaveDialog = [](TSaveDialogRequest& request) {
        TExSaveDialog dialog;
        dialog.History = &OptionsHolder().SaveDocAsFiles;
        dialog.PreviewFormat = [](int index) {
            return index == kWebPageSaveFilterIndex ? kDetectDocFormat : FormatOfSaveFilterIndex(index);
        };
        dialog.Title = request.Title.empty() ? std::string("Save As") : request.Title;
        dialog.InitialDir = request.Folder;
        dialog.FileName = request.FileName;
        dialog.DefaultExt = "rtf";
        dialog.Filter = kSaveAsFilter;
        dialog.FilterIndex = SaveFilterIndexOfFormat(request.Format);
        dialog.Options |= platform::ui::ofPathMustExist;
        dialog.TypeChanged = SaveAsDlgTypeChange;
        if (!dialog.Execute()) return false;
        request.FileName = dialog.FileName;
        request.Format = dialog.FilterIndex == kWebPageSaveFilterIndex ? kWebPageSaveType
                                                                       : FormatOfSaveFilterIndex(dialog.FilterIndex);
        return true;
    };
    CommandDialogs().ExecuteOpenPictureDialog = [](std::string& folder, std::string& fileName,
                                                   std::vector<std::string>& files, int32_t& filterIndex) {
        TExOpenDialog dialog;
        dialog.History = &OptionsHolder().InsertPictureFolders;
        dialog.PictureMode = true;
        dialog.Title = "Insert Picture";
        dialog.InitialDir = folder;
        dialog.FileName = fileName;
        dialog.Filter = "BMP (*.bmp)|*.bmp|EMF (*.emf)|*.emf|WMF (*.wmf)|*.wmf|JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|"
                        "GIF (*.gif)|*.gif|PNG (*.png)|*.png|TIFF (*.tif; *.tiff)|*.tif;*.tiff|"
                        "Photo CD (*.pcd)|*.pcd|PCX (*.pcx)|*.pcx|Targa (*.tga)|*.tga|"
                        "All pictures|*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff;*.pcd;*.pcx;*.tga";
        dialog.FilterIndex = 11;
        dialog.Options |= platform::ui::ofAllowMultiSelect | platform::ui::ofFileMustExist;
        if (!dialog.Execute()) return false;
        files = dialog.Files.empty() ? std::vector<std::string>{dialog.FileName} : dialog.Files;
        fileName = dialog.FileName;
        if (const size_t slash = fileName.find_last_of('/'); slash != std::string::npos)
            folder = fileName.substr(0, slash + 1);
        filterIndex = dialog.FilterIndex;
        return true;
    };
    CommandDialogs().ExecuteSaveAsZipDialog = [](std::string& fileName) {
        return ChooseSaveFile(fileName, "Save As ZIP", "zip", "ZIP archives (*.zip)|*.zip");
    };
    save.PictureSaveDialog = [](TSaveDialogRequest& request) {
        TExSaveDialog dialog;
        dialog.History = &OptionsHolder().InsertPictureFolders;
        dialog.PictureMode = true;
        dialog.Title = request.Title;
        dialog.InitialDir = request.Folder;
        dialog.FileName = request.FileName;
        dialog.DefaultExt = "png";
        dialog.Filter = "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|JPEG "
                        "(*.jpg)|*.jpg|GIF (*.gif)|*.gif|PNG (*.png)|*.png|TIFF (*.tif)|*.tif";
        dialog.FilterIndex = request.Format + 1;
        dialog.Options |= platform::ui::ofPathMustExist;
        if (!dialog.Execute()) return false;
        request.FileName = dialog.FileName;
        request.Format = dialog.FilterIndex - 1;
        return true;
    };
    save.DocRenamed = [](TDoc&) { GetCommandManager().Flags |= cfWindowListStale | cfRecentStale; };
    save.UpdateDocCaptions = [] {
        if (TMainForm* m = GetMainForm()) m->UpdateDocCaptions();
    };
    SetSaveCommandHooks(std::move(save));
    InstallPasswordDialogs();
    // Closing a document window closes its document (the window asked first).
    SetDocWindowCloser([](TDoc& doc) { GetDocDispatcher().CloseDocument(&doc, false); });
    // File lists pasted into a document go in as the dispatcher inserts dropped files.
    TPasteHooks paste = GetPasteHooks();
    paste.HandleDroppedFiles = [](TDoc& doc, const std::vector<std::string>& files, int32_t mode) {
        GetDocDispatcher().HandleDroppedFiles(files, mode, &doc);
    };
    // What a drop pastes ends up selected.
    paste.SelectPasted = [] { return (GetCommandManager().Flags & cfPasteFromDrop) != 0; };
    SetPasteHooks(std::move(paste));
    // Document projects: their file through the project unit, their names
    // through the project dialogs.
    InstallProjectHooks();
    ProjectHooks().Open = [] {
        TExOpenDialog dialog;
        dialog.History = &OptionsHolder().OpenDocFiles;
        dialog.PreviewWanted = false;
        dialog.Title = "Open Document Project";
        dialog.DefaultExt = "vdpr";
        dialog.Filter = kProjectFilter;
        dialog.Options |= platform::ui::ofPathMustExist | platform::ui::ofFileMustExist;
        if (dialog.Execute()) GetDocDispatcher().OpenFile(dialog.FileName);
    };
    auto askProjectName = [](std::string& name) {
        return ChooseSaveFile(name, "Save Document Project As...", "vdpr", kProjectFilter);
    };
    ProjectHooks().New = [askProjectName] {
        std::string name = GetDefaultDocFolder() + "New project";
        if (!askProjectName(name)) return;
        // The open project closes first (its documents asked); when it stays, so does everything.
        if (DocProject()) GetCommandManager().Execute(1315);
        if (DocProject()) return;
        auto project = std::make_unique<TDocProject>();
        project->FileName = name;
        SetDocProject(std::move(project));
        if (TMainForm* m = GetMainForm()) m->UpdateMainCaption();
    };
    ProjectHooks().SaveAs = [askProjectName] {
        TDocProject* project = DocProject();
        if (!project) return;
        std::string name = project->FileName;
        if (!askProjectName(name)) return;
        const std::string old = project->FileName;
        project->FileName = name;
        if (!project->SaveToFile(name)) project->FileName = old;
        if (TMainForm* m = GetMainForm()) m->UpdateMainCaption();
    };
    // Templates are chosen in the open dialog, inside the templates folder.
    GetDocDispatcher().TemplateDialog = [](const std::string& title, const std::string& folder, std::string& file) {
        TExOpenDialog dialog;
        dialog.PreviewModeSetting = &Options.Internal.TemplateDlgPreview;
        dialog.PreviewFormat = OpenDialogPreviewFormat;
        dialog.Title = title;
        dialog.InitialDir = folder;
        dialog.FileName = file;
        dialog.Filter = kOpenDocumentFilter;
        dialog.FilterIndex = 8;
        dialog.Options |= platform::ui::ofPathMustExist | platform::ui::ofFileMustExist;
        if (!dialog.Execute()) return false;
        file = dialog.FileName;
        return true;
    };
    // Dropped or pasted files go in as content, pictures as pictures.
    GetDocDispatcher().InsertFileContent = [](TDoc& doc, const std::string& file) {
        return InsertFile(doc, file, kDetectDocFormat);
    };
    GetDocDispatcher().InsertPictureFile = [](TDoc& doc, const std::string& file) {
        return LoadPicture(doc, file, PictureTypeOfFile(file), lpInsertAtCaret) != nullptr;
    };
    // What the insertions ask of the program: whether a clip goes in, with
    // the clip options, and the lists of inserted files and pictures.
    TInsertFileHooks inserts;
    inserts.InsertingClip = [] { return ClipLibraryFlags().Inserting; };
    inserts.KeepClipFont = [] { return ClipLibraryFlags().KeepFont; };
    inserts.KeepClipFormats = [] { return ClipLibraryFlags().KeepFormats; };
    inserts.FileInserted = [](const std::string& fileName) {
        OptionsHolder().InsertDocFiles.Add(fileName, Options.General.DocsToKeep);
        GetCommandManager().Flags |= cfRecentStale;
    };
    inserts.PictureInserted = [](const std::string& fileName) {
        OptionsHolder().InsertPictureFiles.Add(fileName, Options.General.DocsToKeep);
        GetCommandManager().Flags |= cfRecentStale;
    };
    SetInsertFileHooks(inserts);
    // Undo and redo of another document's operation activate it once the
    // program is idle again.
    TOperationHooks operations = GetOperationHooks();
    operations.ActivateLater = [](TDoc* doc) {
        if (TMainForm* m = GetMainForm()) m->DocToActivate = doc;
    };
    operations.UpdateUI = [](TDoc&) {
        if (TMainForm* m = GetMainForm()) m->RequestUpdateUI();
    };
    SetOperationHooks(operations);
    // Every message leaves the interface to be refreshed; once the session
    // is over, messages take the plain box.
    TMessageBoxHooks boxes = SetMessageBoxHooks({});
    gPreviousBoxHooks = boxes;
    boxes.AfterMessage = [] {
        if (TMainForm* m = GetMainForm()) m->RequestUpdateUI();
    };
    boxes.ApplicationTerminated = [] {
        TMainForm* m = GetMainForm();
        return m && m->Terminating;
    };
    SetMessageBoxHooks(std::move(boxes));
    // Long paginations show how far they came in the status bar, which
    // installed its own display with the other progress sinks.
    // At the end of the desktop session the same questions run, then the
    // settings are saved and every document closes.
    platform::SetSessionEndHandler([] {
        TMainForm* m = GetMainForm();
        if (!m || !m->WMQueryEndSession()) return false;
        m->Terminating = true;
        platform::QuitApplication(0);
        return true;
    });
    // The event loop ends with the main window.
    main.OnClose = [](platform::ui::Component*, platform::ui::CloseAction&) {
        if (TMainForm* m = GetMainForm()) m->Terminating = true;
        platform::QuitApplication(0);
    };
}

} // namespace

void InstallProgramServices() {
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    RegisterRtfWriter();
    InstallEditingCopyHooks();
    InstallCommandManager();
    InstallDocWindow();
}

bool ProgramStartUp(const std::vector<std::string>& arguments) {
    InstallProgramServices();
    // The Windows-version check and the elevated restart of an uninstall
    // have no counterpart here: any system that runs this build will do,
    // and the uninstall removes only this user's files.
    // The switches decide where the settings come from, so they are read first.
    ParseCommandLine(arguments);
    TOptionsHolder& holder = OptionsHolder();
    holder.SetStartup(TOptionsStartup::FromProcess());
    holder.ResetSettingsStorage();
    ReadLastRunVersion();
    SeedFirstRunSettings();
    if (LastRunVersion == 0) LastRunVersion = kProgramVersionNumber;
    StartSoundManager();
    InstallOtherInstanceCheck();

    if (RunAuxiliary()) return false;
    const THandOverResult handOver = HandOverToRunningInstance();
    if (handOver.Found && handOver.NotTaken.empty()) return false;
    if (handOver.Found) GetDocDispatcher().StartupDocuments = handOver.NotTaken;
    PlayEvent(200);

    platform::EnsureApplication(gArgc, gArgv);
    if (!gClipboard) {
        gClipboard = std::make_unique<TClipboardManager>();
        SetClipboardManager(gClipboard.get());
        SetPasteSource(gClipboard.get());
        // An address the desktop could not open goes to the clipboard for
        // the user to paste elsewhere.
        TShellOpenServices shell;
        shell.CopyTextToClipboard = [](const std::string& text) {
            if (TClipboardManager* clipboard = ClipboardManager()) clipboard->PutText(text);
        };
        // Links to documents: an open one comes to the front; with "open
        // hyperlinks in place", documents and pictures open here.
        shell.ActivateOpenDocument = [](const std::string& fileName) {
            return GetDocDispatcher().ActivateIfOpen(fileName) != nullptr;
        };
        shell.OpenDocument = [](const std::string& fileName) { return GetDocDispatcher().OpenFile(fileName); };
        shell.IsPictureExtension = [](const std::string& extension) {
            return PictureTypeOfFile("picture." + extension) != 255;
        };
        SetShellOpenServices(std::move(shell));
        InstallRareviVize();
        GetDocDispatcher().RareviVizeDoc = []() -> TDoc* {
            TClipboardManager* clipboard = ClipboardManager();
            return clipboard ? clipboard->GetRareviVize()->Doc.get() : nullptr;
        };
        // Applied options shorten the history, or drop it when it is off.
        OptionsHolder().AddApplyHook([] {
            if (TClipboardManager* clipboard = ClipboardManager()) {
                if (!Options.Edit.ClprdHstr) clipboard->ClearHistory();
                else clipboard->TrimHistory(Options.General.DocsToKeep);
            }
        });
    }
    // The user's hot keys, before any window shows a key text.
    GetHotKeyManager().LoadSettings(holder.GetSettingsStorage());
    InstallHotKeySettings();
    gMain = std::make_unique<TMainForm>(nullptr);
    TMainForm& main = *gMain;
    InstallMainFormHooks(main);
    main.BuildMainMenu();
    gToolbars = std::make_unique<TToolbarManager>();
    SetToolbarManager(gToolbars.get());
    InstallToolbarHooks();
    gToolbars->SetHost(&main, main.CreatePopupFromResource("TLBAR"));
    gToolbars->CreatePopupMenus();
    main.StartInstanceReceiver();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    holder.LoadOptions();
    InstallSpellingCommands();
    main.ApplyStoredPlacement();
    main.BaseCaption = main.GetText();
    gToolbars->RebuildToolbars();

    // The window shows before the start-up documents when there is
    // something to look at meanwhile; a start that only makes a new
    // document shows it once, already filled.
    const uint8_t mode = CommandLineMode();
    bool postponed = false;
    if (HasSwitch(clsPrintTo)) {
        main.SetWindowState(platform::ui::wsMinimized);
    } else if (dispatcher.CollectSafeCopies() || !dispatcher.DocsToReopen.empty() || mode == cmOpenDocuments ||
               mode == cmPrintDocuments) {
        main.UpdateUI();
        main.Show();
        main.BringToFront();
    } else {
        postponed = true;
    }
    if (HasSwitch(clsFullScreen)) GetCommandManager().Execute(cmViewFullScreen);

    GetHotKeyManager().RegisterGlobalHotKeys(GlobalHotKeyCommands);
    dispatcher.StartUp();
    platform::ui::PostMessage(&main, WM_LATE_STARTUP);
    main.UpdateUI();
    if (postponed) {
        main.Show();
        main.UpdateUI();
    }
    return true;
}

void ProgramShutDown() {
    platform::SetSessionEndHandler({});
    if (!gMain) return;
    gMain->Terminating = true;
    gMain->StopTimers();
    // The list of documents to reopen is taken from the open documents.
    // The Find window keeps its place and choices in the options.
    FreeFindReplaceForm();
    // Windows kept for the whole run go while the toolkit is still there:
    // their owners are statics, which the process ends only after it.
    FreeSpellcheckDialog();
    FreeInsertSymbolWindow();
    FreeGoToWindow();
    FreeAutoCorrectPrompt();
    FreeBrowseChooser();
    if (!gMain->OptionsSaved) {
        gMain->StoreWindowStates();
        OptionsHolder().SaveOptions();
    }
    GetHotKeyManager().UnregisterGlobalHotKeys();
    GetHotKeyManager().UnregisterEscapeHotKey();
    GetDocDispatcher().CloseAll();
    gLookedUpTemplate.reset();
    FreeCompletionPopup();
    // The Rarevi Vize (saved by the close check) goes with its window while
    // the toolkit is still there.
    if (gClipboard) gClipboard->ForgetRareviVize();
    // The rows and the floating bars go before the window they sit on.
    FreeFloatingToolbars();
    FreeListPreviewButton();
    SetToolbarManager(nullptr);
    gToolbars.reset();
    gMain.reset();
    FreeFormatPalette();
    // The list gallery is a document: it goes while the program that hosts
    // documents is still there (it was written with the settings).
    FreeListGallery();
    SetMessageBoxHooks(std::move(gPreviousBoxHooks));
    // The exit sound is waited for, or the run would end over it.
    if (TSoundManager* sounds = SoundManager()) {
        sounds->Async = false;
        PlayEvent(220);
        sounds->Async = true;
    }
}

void ProgramExitActions() {
    StopSoundManager();
    if (!OtherInstanceRuns()) RemoveLeftoverTempFiles();
    StartProgramQueuedAtExit();
}

int ProgramMain(int argc, char** argv) {
    gArgc = argc;
    gArgv = argv;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    // Asked for the usage or the version: print it and end, no window.
    if (std::string text; AnswerInformationRequest(arguments, text)) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    int rc = 0;
    try {
        if (ProgramStartUp(arguments)) {
            rc = platform::RunEventLoop();
            ProgramShutDown();
        }
    } catch (const std::exception& e) {
        ShowError(std::string("Exception:\r") + e.what());
        rc = 1;
    }
    ProgramExitActions();
    return rc;
}
