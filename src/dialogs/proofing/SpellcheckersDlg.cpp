/*
 * Shows the spellcheck manager's engines in a modal dialog and writes each change to disk as it is
 * made. FillDialog is the one path from the engines to the controls; most handlers change an
 * engine or a selection and then call it, and a changed dictionary list goes through SaveNow
 * first. ExecuteSpellcheckersDialog starts a file backup before the form exists and restores from
 * it on anything but OK. After OK in a run that is not nested, the backup is left open, so that
 * CancelSpellcheckersChanges can still undo the run until EndSpellcheckersChanges closes it.
 */
#include "dialogs/proofing/SpellcheckersDlg.h"

#include <algorithm>
#include <utility>

#include "foundation/text/CodePages.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "proofing/SpellcheckFilesBackup.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "proofing/UserDictionaries.h"

using namespace platform::ui;

namespace {

TSpellcheckersShownHook g_shown;

constexpr const char* kFilter = "Dictionaries (*.tlx;*.dic;*.txt)|*.tlx;*.dic;*.txt|All Files (*.*)|*.*";

// Expects a bare file name, since a dot in a folder name would be cut at too. "english.tlx" gives
// "english" and "a.b.tlx" gives "a.b"; ".tlx" stays whole, so the list never gets an empty line
// from it.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Has a side effect that FillDialog relies on: it tries to load the settings of an engine that has
// none yet. The line is the language name where there is one, else the name of the description
// file.
std::string EngineLine(TSpellchecker& e) {
    if (!e.SettingsLoaded) e.LoadSettings();
    // The range is tested before the cast to 16 bits: 0x10409 would otherwise be cut to 0x0409 and
    // show the name of another language.
    if (e.SettingsLoaded && e.Lcid > 0 && e.Lcid <= 0xFFFF) {
        const std::string name = LocaleLanguageName(uint16_t(e.Lcid));
        if (!name.empty()) return name;
    }
    return WithoutExtension(FileNameOf(e.DescriptionPath));
}

// On entry fileName is the suggested name, used only when creating; on cancel it is left as it
// was. The folder is just where the dialog starts, so the caller still has to check where the
// chosen file lies.
bool DefaultChooseFile(bool create, const std::string& folder, std::string& fileName) {
    if (create) {
        SaveDialog dialog(nullptr);
        dialog.Title = "Create New User Dictionary";
        dialog.InitialDir = folder;
        dialog.FileName = fileName;
        dialog.Filter = kFilter;
        dialog.DefaultExt = "tlx";
        dialog.Options |= ofOverwritePrompt;
        if (!dialog.Execute()) return false;
        fileName = dialog.FileName;
        return true;
    }
    OpenDialog dialog(nullptr);
    dialog.Title = "Add Dictionary";
    dialog.InitialDir = folder;
    dialog.Filter = kFilter;
    dialog.Options |= ofPathMustExist | ofFileMustExist;
    if (!dialog.Execute()) return false;
    fileName = dialog.FileName;
    return true;
}

// The dialog's changes reach the files at once (Cancel restores them).
void SaveNow(TSpellchecker& e) {
    e.SettingsModified = 1;
    // A failed write is only reported. The engine in memory keeps the change and the caller
    // carries on.
    if (!e.SaveSettings())
        ShowMessageBox("Error writing file \"" + e.DescriptionPath + "\".", mkError, mbOK);
}

// The list's lines are replaced only when they changed (keeps the user's place).
void SetLines(ListBox& list, const std::vector<std::string>& lines) {
    // The counts are compared first: when they differ the loop never starts, which keeps lines[i]
    // in range.
    bool same = list.ItemCount() == int(lines.size());
    for (int i = 0; same && i < list.ItemCount(); ++i) same = list.Item(i) == lines[size_t(i)];
    if (!same) list.SetItems(lines);
}

}  // namespace

TSpellcheckersDialogHooks& SpellcheckersDialogHooks() {
    static TSpellcheckersDialogHooks hooks;
    return hooks;
}

// After the swap the parameter holds the earlier hook, so the caller gets it back and can
// reinstall it later.
TSpellcheckersShownHook SetSpellcheckersShownHook(TSpellcheckersShownHook hook) {
    std::swap(g_shown, hook);
    return hook;
}

TSpellcheckEditForm::TSpellcheckEditForm(Component* owner) : TStdDlgForm(owner) {
    Name = "SpellcheckEditForm";
    SetText("Spellcheckers & Dictionaries");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    HelpContext = 30000;

    auto* systemLabel = Place<Label>(this, this, 12, 8, 200, 16);
    systemLabel->SetText("&Spellcheckers:");
    SystemLstBx = Place<ListBox>(this, this, 12, 26, 200, 78);
    systemLabel->SetFocusControl(SystemLstBx);
    SystemLstBx->OnClick = [this](Component*) { SystemLstBxClick(); };
    UninstallBtn = Place<Button>(this, this, 12, 108, 96, 24);
    UninstallBtn->SetText("Uninstall");
    UninstallBtn->OnClick = [this](Component*) { UninstallBtnClick(); };

    auto* mainLabel = Place<Label>(this, this, 12, 138, 200, 16);
    mainLabel->SetText("&Main dictionaries:");
    MainLexLstBx = Place<ListBox>(this, this, 12, 156, 200, 44);
    mainLabel->SetFocusControl(MainLexLstBx);
    // For display only: the list has no click handler and FillDialog never enables it.
    MainLexLstBx->SetEnabled(false);

    auto* userLabel = Place<Label>(this, this, 228, 8, 200, 16);
    userLabel->SetText("&User dictionaries:");
    UsrLexLstBx = Place<ListBox>(this, this, 228, 26, 200, 108);
    userLabel->SetFocusControl(UsrLexLstBx);
    UsrLexLstBx->OnClick = [this](Component*) { UsrLexLstBxClick(); };
    AddUsrLexBtn = Place<Button>(this, this, 228, 140, 96, 24);
    AddUsrLexBtn->SetText("Add...");
    AddUsrLexBtn->OnClick = [this](Component*) { AddUsrLexBtnClick(); };
    RmvUsrLexBtn = Place<Button>(this, this, 332, 140, 96, 24);
    RmvUsrLexBtn->SetText("Remove");
    RmvUsrLexBtn->OnClick = [this](Component*) { RmvUsrLexBtnClick(); };
    NewUsrLexBtn = Place<Button>(this, this, 228, 170, 96, 24);
    NewUsrLexBtn->SetText("New...");
    NewUsrLexBtn->OnClick = [this](Component*) { NewUsrLexBtnClick(); };
    EdtLexBtn = Place<Button>(this, this, 332, 170, 96, 24);
    EdtLexBtn->SetText("Edit...");
    EdtLexBtn->OnClick = [this](Component*) { EdtLexBtnClick(); };

    SetClientSize(440, 240);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Comes last because it uses the lists and buttons placed above, which are null until then.
    FillDialog();
}

// The manager owns the engine. The result is null when the index is out of range, as with no
// engines at all, where SelectedEngine is 0 and the size is 0 too; each handler that needs an
// engine tests for that.
TSpellchecker* TSpellcheckEditForm::Engine() const {
    auto& engines = GetSpellcheckManager()->Engines;
    if (SelectedEngine < 0 || SelectedEngine >= int(engines.size())) return nullptr;
    return engines[size_t(SelectedEngine)].get();
}

void TSpellcheckEditForm::FillDialog() {
    // While this is set the two list click handlers return at once, so filling the lists cannot
    // change the selection or start a second fill.
    filling_ = true;
    auto& engines = GetSpellcheckManager()->Engines;
    std::vector<std::string> lines;
    for (auto& e : engines) lines.push_back(EngineLine(*e));
    SetLines(*SystemLstBx, lines);
    // A selection of 3 with two engines left becomes 1. The empty list is handled apart because
    // std::clamp needs a low bound not above the high one, which would be -1 here.
    SelectedEngine = engines.empty() ? 0 : std::clamp(SelectedEngine, 0, int(engines.size()) - 1);
    TSpellchecker* e = Engine();
    // Starting comes before the lists and the button states below, which read the engine's paths
    // and its Started flag.
    if (e && e->SettingsLoaded && !e->Started) e->Start();
    SystemLstBx->SetItemIndex(e ? SelectedEngine : -1);
    UninstallBtn->SetEnabled(e != nullptr);

    std::vector<std::string> fixed, editable;
    if (e && e->SettingsLoaded) {
        // Both lists keep the engine's order, so a line's index in the user list is also its index
        // in EditableLexiconPaths. Remove and Edit depend on that.
        for (const auto& l : e->FixedLexiconPaths) fixed.push_back(FileNameOf(l.Path));
        for (const auto& l : e->EditableLexiconPaths) editable.push_back(FileNameOf(l.Path));
    }
    SetLines(*MainLexLstBx, fixed);
    SetLines(*UsrLexLstBx, editable);
    SelectedUserDictionary = editable.empty() ? 0 : std::clamp(SelectedUserDictionary, 0, int(editable.size()) - 1);
    UsrLexLstBx->SetItemIndex(editable.empty() ? -1 : SelectedUserDictionary);
    UsrLexLstBx->SetEnabled(!engines.empty());
    const bool started = e && e->Started;
    AddUsrLexBtn->SetEnabled(started);
    NewUsrLexBtn->SetEnabled(started);
    RmvUsrLexBtn->SetEnabled(started && !editable.empty());
    EdtLexBtn->SetEnabled(started && !editable.empty() && CanEditWordLists());
    filling_ = false;
}

void TSpellcheckEditForm::SystemLstBxClick() {
    if (filling_) return;
    // No selected line gives -1, which becomes 0. The dictionary index goes back to 0 as well,
    // since it belonged to the engine selected before.
    SelectedEngine = std::max(0, SystemLstBx->ItemIndex());
    SelectedUserDictionary = 0;
    FillDialog();
}

void TSpellcheckEditForm::UsrLexLstBxClick() {
    if (filling_) return;
    SelectedUserDictionary = std::max(0, UsrLexLstBx->ItemIndex());
}

void TSpellcheckEditForm::UninstallBtnClick() {
    TSpellcheckManager* manager = GetSpellcheckManager();
    if (!Engine()) return;
    const std::string name = EngineLine(*Engine());
    if (!SpellcheckBackupComplete()) {
        // Without whole copies, Cancel could not bring the engine back.
        ShowMessageBox("The files of the spellcheckers could not all be backed up, so \"" + name +
                           "\" cannot be uninstalled now: cancelling would not restore it.",
                       mkError, mbOK);
        return;
    }
    if (ShowMessageBox("Are you sure that you want to remove the " + name + " spellchecker from Velmoria completely?",
                       mkConfirmation, mbYes | mbNo) != mrYes)
        return;
    std::vector<std::string> failed;
    // Needs the complete backup checked above, as Cancel brings the deleted files back from it.
    // Files that could not be deleted are collected in failed and listed for the user.
    const TUninstallResult r = UninstallSpellchecker(*manager, size_t(SelectedEngine), &failed);
    if (r == urSomeFilesRemain && !failed.empty()) {
        std::string list;
        for (const auto& f : failed) list += "\r" + f;
        ShowMessageBox("These files of the spellchecker could not be deleted:" + list, mkError, mbOK);
    }
    SelectedEngine = 0;
    SelectedUserDictionary = 0;
    FillDialog();
}

std::string TSpellcheckEditForm::ChooseInSpellcheckFolder(bool create) {
    const std::string folder = SpellcheckFolderOf(*GetSpellcheckManager());
    // The conditional yields a temporary copy of the hook, kept alive by the reference, so the
    // loop calls the same chooser throughout even if the hook is replaced meanwhile.
    const auto& choose = SpellcheckersDialogHooks().ChooseFile ? SpellcheckersDialogHooks().ChooseFile
                                                                : std::function(DefaultChooseFile);
    std::string fileName = create ? NewUserDictionaryName(folder) : std::string();
    // The limit ends the loop for a chooser that keeps answering with a file outside the folder;
    // the result is then empty, as on cancel.
    for (int tries = 0; tries < 100; ++tries) {
        if (!choose(create, folder, fileName)) return {};
        // The folder is compared as text, so a path that leads back through "/../" is refused
        // along with files from other folders.
        if (!fileName.empty() && FolderOf(fileName) == folder && fileName.find("/../") == std::string::npos)
            return fileName;
        ShowMessageBox("Spellchecker files should be stored under this folder:\r\r" + folder, mkInformation, mbOK);
        // The chooser has overwritten the suggestion with the refused path, so a new one is made
        // for the next round.
        if (create) fileName = NewUserDictionaryName(folder);
    }
    return {};
}

void TSpellcheckEditForm::AddUsrLexBtnClick() {
    TSpellchecker* e = Engine();
    if (!e || !e->Started) return;
    const std::string path = ChooseInSpellcheckFolder(false);
    if (path.empty()) return;
    // Settings are saved only when the dictionary was added. The last entry is then selected: with
    // three dictionaries, index 2.
    if (AddLexicon(*e, path, 1)) {
        SaveNow(*e);
        SelectedUserDictionary = int(e->EditableLexiconPaths.size()) - 1;
        AdvanceDictionaryGeneration();
    }
    FillDialog();
}

void TSpellcheckEditForm::NewUsrLexBtnClick() {
    TSpellchecker* e = Engine();
    if (!e || !e->Started) return;
    const std::string path = ChooseInSpellcheckFolder(true);
    if (path.empty()) return;
    if (AddLexicon(*e, path, 2)) {
        SaveNow(*e);
        SelectedUserDictionary = int(e->EditableLexiconPaths.size()) - 1;
    } else {
        ShowMessageBox("The dictionary \"" + path + "\" could not be created.", mkError, mbOK);
    }
    FillDialog();
}

void TSpellcheckEditForm::RmvUsrLexBtnClick() {
    TSpellchecker* e = Engine();
    if (!e || SelectedUserDictionary < 0 || SelectedUserDictionary >= int(e->EditableLexiconPaths.size())) return;
    // The dictionary leaves the engine; its file stays.
    TSpellcheckLexicon* lex = e->EditableLexiconPaths[size_t(SelectedUserDictionary)].Lexicon;
    // The lexicon pointer was read before this because erasing destroys the entry that holds it.
    // It may be null, in which case there is nothing to release.
    e->EditableLexiconPaths.erase(e->EditableLexiconPaths.begin() + SelectedUserDictionary);
    if (lex) e->ReleaseLexicon(lex);
    SaveNow(*e);
    // Cached answers for words may rest on the dictionary just removed.
    e->ClearWordCaches();
    AdvanceDictionaryGeneration();
    SelectedUserDictionary = 0;
    FillDialog();
}

void TSpellcheckEditForm::EdtLexBtnClick() {
    TSpellchecker* e = Engine();
    if (!e || SelectedUserDictionary < 0 || SelectedUserDictionary >= int(e->EditableLexiconPaths.size())) return;
    if (EditUserDictionary(*e, SelectedUserDictionary)) e->ClearWordCaches();
}

bool ExecuteSpellcheckersDialog() {
    const bool nested = SpellcheckBackupActive();
    // An earlier backup is put aside rather than replaced, so Cancel here undoes only this run and
    // the outer Cancel can still undo everything before it.
    if (nested) SetSpellcheckBackupAside();
    BeginSpellcheckFilesBackup();
    bool ok = false;
    {
        // The inner block destroys the form before any files are restored.
        TSpellcheckEditForm form(nullptr);
        if (g_shown) g_shown(form);
        ok = form.ShowModal() == kModalOk;
    }
    if (!ok) {
        const std::vector<std::string> failed = RestoreSpellcheckFiles();
        if (!failed.empty()) {
            std::string list;
            for (const auto& f : failed) list += "\r" + f;
            ShowMessageBox("These spellchecker files could not be restored:" + list, mkError, mbOK);
        }
    }
    if (nested) RestoreAsideSpellcheckBackup();
    return ok;
}

// Does nothing without an active backup, so it has to run before EndSpellcheckersChanges.
void CancelSpellcheckersChanges() {
    if (!SpellcheckBackupActive()) return;
    const std::vector<std::string> failed = RestoreSpellcheckFiles();
    if (!failed.empty()) {
        std::string list;
        for (const auto& f : failed) list += "\r" + f;
        ShowMessageBox("These spellchecker files could not be restored:" + list, mkError, mbOK);
    }
}

void EndSpellcheckersChanges() { EndSpellcheckFilesBackup(); }
