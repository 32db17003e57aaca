#pragma once
// The Spellcheckers & Dictionaries dialog: the installed spellchecker
// engines with their main dictionaries, uninstalling an engine, and adding,
// creating, removing and editing its user dictionaries. The changes touch
// files at once, so the dialog runs inside a backup of every engine file
// that Cancel (here or in the options editor) puts back.
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"

class TSpellchecker;

class TSpellcheckEditForm : public TStdDlgForm {
public:
    explicit TSpellcheckEditForm(platform::ui::Component* owner);

    platform::ui::ListBox* SystemLstBx = nullptr;
    platform::ui::Button* UninstallBtn = nullptr;
    platform::ui::ListBox* UsrLexLstBx = nullptr;
    platform::ui::Button* AddUsrLexBtn = nullptr;
    platform::ui::Button* RmvUsrLexBtn = nullptr;
    platform::ui::Button* NewUsrLexBtn = nullptr;
    platform::ui::Button* EdtLexBtn = nullptr;
    platform::ui::ListBox* MainLexLstBx = nullptr;

    int SelectedEngine = 0;
    int SelectedUserDictionary = 0;

    // Fills the lists from the engines (after every change).
    void FillDialog();
    void SystemLstBxClick();
    void UsrLexLstBxClick();
    void UninstallBtnClick();
    void AddUsrLexBtnClick();
    void NewUsrLexBtnClick();
    void RmvUsrLexBtnClick();
    void EdtLexBtnClick();

private:
    TSpellchecker* Engine() const;
    // Asks for a file until one in the spellcheck folder is chosen; empty
    // when the user cancels.
    std::string ChooseInSpellcheckFolder(bool create);
    bool filling_ = false;
};

// What the dialog asks outside itself; each may be replaced (tests) and the
// editor stays empty until one is installed.
struct TSpellcheckersDialogHooks {
    // A file to add ("Add...", create false) or to create ("New...", true),
    // starting in `folder` with `fileName`; false when cancelled.
    std::function<bool(bool create, const std::string& folder, std::string& fileName)> ChooseFile;
};
TSpellcheckersDialogHooks& SpellcheckersDialogHooks();

// Runs the dialog inside its own backup; anything but OK restores the
// files. Opened again while an earlier backup is active, only this run's
// changes are undone by its Cancel. Returns true on OK.
bool ExecuteSpellcheckersDialog();

// The options editor's side: Cancel restores, and every close ends the backup.
void CancelSpellcheckersChanges();
void EndSpellcheckersChanges();

using TSpellcheckersShownHook = std::function<void(TSpellcheckEditForm& form)>;
TSpellcheckersShownHook SetSpellcheckersShownHook(TSpellcheckersShownHook hook);
