/*
 * Asks how a word containing capitals is to be capitalised before it enters a user dictionary. The
 * constructor stacks three radio buttons with bold samples of the forms each one allows, and
 * RunAdjustWordCase shows the form modally and reduces the outcome to a number.
 * InstallAdjustWordCaseDialog hands that runner to SetAskWordCase, so the question reaches the
 * dialog through a function and not through the form's type.
 */
#include "dialogs/proofing/AdjustWordCaseDlg.h"

#include <string>
#include <utility>

#include "foundation/text/CodePages.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TAdjustWordCaseShownHook g_shown;

// The samples are the engine's code page 1252 bytes; the dialog shows UTF-8.
std::string Shown(const std::string& ansi) { return WideToUtf8(CodePageToWide(ansi, 1252)); }

}  // namespace

// Preselected 1 or 3 checks that option; every other value checks the second one.
TAdjustWordCaseFrm::TAdjustWordCaseFrm(Component* owner, const TWordCaseChoice& choice) : TStdDlgForm(owner) {
    Name = "AdjustWordCaseFrm";
    SetText("Add Word To Dictionary");
    Explanation = Place<Label>(this, this, 12, 10, 420, 64);
    Explanation->SetWordWrap(true);
    Explanation->SetText(
        "You are about to add a word containing capital letters to the current user dictionary. It is important to "
        "add this word with proper capitalization. Otherwise, Velmoria might not be able to detect wrongly "
        "capitalized forms of this word nor suggest proper replacements in the future. Please select one of the "
        "following options, then click OK:");
    FontDesc bold;
    bold.Name = "Arial";
    bold.Bold = true;
    int y = 80;
    // Each call places its controls at y and moves y on by 40 plus 16 per sample line: from 80 to
    // 168, 240 and 296 for three, two and one lines, which makes the client height 340.
    auto option = [&](RadioButton*& button, Label*& sample, const std::string& caption, const std::string& text,
                      int lines) {
        button = Place<RadioButton>(this, this, 12, y, 420, 32);
        button->SetText(caption);
        sample = Place<Label>(this, this, 32, y + 34, 400, 16 * lines);
        sample->SetFont(bold);
        sample->SetText(text);
        RadioButton* b = button;
        // A click on the sample counts as a click on its radio button.
        sample->OnClick = [b](Component*) {
            b->SetChecked(true);
            b->SetFocus();
        };
        sample->OnDblClick = [this, b](Component*) {
            b->SetChecked(true);
            SetModalResult(kModalOk);
        };
        y += 40 + 16 * lines;
    };
    option(RadBtn1, L1,
           "This word can be written entirely in &lower case, and three capitalization patterns are possible for "
           "this word:",
           Shown(choice.Lower) + "\n" + Shown(choice.Capitalized) + "\n" + Shown(choice.Upper), 3);
    option(RadBtn2, L2,
           "The &first letter of this word is always in upper case, and only two capitalization patterns are "
           "possible for this word:",
           Shown(choice.Capitalized) + "\n" + Shown(choice.Upper), 2);
    option(RadBtn3, L3, "This word is always written entirely in &upper case:", Shown(choice.Upper), 1);
    RadBtn1->OnDblClick = [this](Component*) { SetModalResult(kModalOk); };
    (choice.Preselected == 3 ? RadBtn3 : choice.Preselected == 1 ? RadBtn1 : RadBtn2)->SetChecked(true);
    SetClientSize(444, y + 44);
}

// Gives 2 whenever neither the first nor the third button is checked.
int32_t TAdjustWordCaseFrm::Choice() const { return RadBtn1->Checked() ? 1 : RadBtn3->Checked() ? 3 : 2; }

int32_t RunAdjustWordCase(const TWordCaseChoice& choice) {
    TAdjustWordCaseFrm form(nullptr, choice);
    if (g_shown) g_shown(form);
    return form.ShowModal() == kModalOk ? form.Choice() : 0;
}

void InstallAdjustWordCaseDialog() { SetAskWordCase(RunAdjustWordCase); }

// Hands back the hook it replaces, so that a caller can put it back later.
TAdjustWordCaseShownHook SetAdjustWordCaseShownHook(TAdjustWordCaseShownHook hook) {
    TAdjustWordCaseShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
