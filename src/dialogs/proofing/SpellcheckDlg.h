#pragma once
// The spelling dialog of the check through a document: one misspelt or
// doubled word with a replacement and the suggestions; the user changes
// this occurrence or all of the run, ignores it once or for the program
// run, adds the word or the replacement to a user dictionary, or edits a
// dictionary. One form serves every check of the program run.
#include <cstdint>
#include <functional>
#include <string>

#include "editing/operations/InteractiveSpellcheck.h"
#include "foundation/ui/FormEx.h"
#include "platform/ui/StdCtrls.h"

class TSpellchecker;

class TSpellcheckForm : public TFormEx {
public:
    explicit TSpellcheckForm(platform::ui::Component* owner);

    enum TAction : int32_t {
        saChange = 0, saChangeAll = 1, saIgnore = 2, saIgnoreAll = 3, saAddWord = 4, saAddReplacement = 5,
        saEditDictionary = 6, saCancel = 7,
    };

    platform::ui::Label* MisspeltWordLbl = nullptr;
    platform::ui::Edit* MisspeltWordEdt = nullptr;
    platform::ui::Edit* RplcWithEdt = nullptr;
    platform::ui::ListBox* SuggestLstBx = nullptr;
    platform::ui::Button* ChangeBtn = nullptr;
    platform::ui::Button* ChangeAllBtn = nullptr;
    platform::ui::Button* IgnoreBtn = nullptr;
    platform::ui::Button* IgnoreAllBtn = nullptr;
    platform::ui::Button* AddToLexBtn = nullptr;
    platform::ui::Button* AddReplacementToLexBtn = nullptr;
    platform::ui::ComboBox* LexCmbBx = nullptr;
    platform::ui::Button* EditLexBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

    TSpellchecker* Engine = nullptr;
    bool SingleWord = false;
    int32_t Verdict = svIgnore;

    // Fills the controls for the question.
    void Fill(const TSpellcheckQuestion& question);
    // Runs the action of a button (its tag).
    void Act(int32_t action);
    // Makes sure the engine has a user dictionary, offering to make one.
    bool EnsureUserDictionary();
    void UpdateHints();
    // The edits' texts in the engine's code page.
    std::string WordText() const;
    std::string ReplacementText() const;

private:
    void FillDictionaries();
    void Finish(int32_t verdict);
};

// Asks about one word: svIgnore, svChange (Replacement set) or svCancel.
int32_t ShowSpellcheckDialog(TSpellcheckQuestion& question);
// Makes the dialog the question of the spelling check.
void InstallSpellcheckDialog();
// Frees the one form (program end, tests).
void FreeSpellcheckDialog();

// Called with the form each time it is about to show (tests drive it from here).
using TSpellcheckShownHook = std::function<void(TSpellcheckForm& form)>;
TSpellcheckShownHook SetSpellcheckShownHook(TSpellcheckShownHook hook);
