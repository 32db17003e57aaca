/*
 * Builds a small modal dialog that either starts a second copy of the program with default
 * settings or reports a confirmed switch to them. The launch button first tries to raise a test
 * copy that already runs and starts one only when none is found. The switch button changes no
 * settings itself: it ends the dialog with kModalYes and leaves the work to the caller. The
 * program path and the search for other copies come from g_services, with a built-in answer where
 * a member is empty.
 */
#include "dialogs/options/FactorySettingsDlg.h"

#include <utility>

#include "foundation/UtilsStartup.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/system/Shell.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TFactorySettingsServices g_services;
TFactSettingsShownHook g_shown;

std::string OwnProgram() { return g_services.ProgramPath ? g_services.ProgramPath() : ProgramPath(); }

// True means a copy was found and asked to restore itself, which Btn1Click takes as its reason to
// launch nothing. A supplied RaiseTestCopy replaces the window search completely, even when it
// answers false.
bool RaiseRunningTestCopy() {
    if (g_services.RaiseTestCopy) return g_services.RaiseTestCopy();
    const TInstanceWindow copy = FindRunningInstance(rmWithoutSettings);
    if (copy.empty()) return false;
    SendInstanceRequest(copy, irRestore, 0);
    return true;
}

bool AnotherCopyRuns() { return g_services.OtherCopyRuns ? g_services.OtherCopyRuns() : OtherInstanceRuns(); }

Button* BoldButton(Form* form, int x, int y, int w, int h, const std::string& text) {
    auto* b = Place<Button>(form, form, x, y, w, h);
    FontDesc font = b->Font();
    font.Bold = true;
    b->SetFont(font);
    b->SetText(text);
    return b;
}

}  // namespace

void SetFactorySettingsServices(TFactorySettingsServices services) { g_services = std::move(services); }

// With the switches as separate elements, a path with blanks such as "C:/My Apps/v.exe" remains
// one argument.
std::vector<std::string> TestCopyArguments(const std::string& program) { return {program, "-dls", "-dss"}; }

TFactSettingsForm::TFactSettingsForm(Component* owner) : TFormEx(owner) {
    Name = "FactSettingsForm";
    SetText("Factory Settings");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetHelpContext(233000);
    auto* text1 = Place<Label>(this, this, 12, 12, 420, 80);
    text1->SetAutoSize(false);
    text1->SetWordWrap(true);
    text1->SetText(
        "If Velmoria is malfunctioning on your system,\nit might be linked to your current Velmoria settings.\n\n"
        "To check up on this, you can launch a test copy of Velmoria with its default factory settings.");
    Btn1 = BoldButton(this, 92, 96, 260, 44, "Launch a test copy of Velmoria\nwith factory settings");
    Btn1->OnClick = [this](Component*) { Btn1Click(); };
    auto* text2 = Place<Label>(this, this, 12, 156, 420, 36);
    text2->SetAutoSize(false);
    text2->SetWordWrap(true);
    text2->SetText("If Velmoria works correctly under its default factory settings, you might want to restore them.");
    Btn2 = BoldButton(this, 92, 196, 260, 32, "Switch to factory settings");
    Btn2->OnClick = [this](Component*) { Btn2Click(); };
    CloseBtn = Place<Button>(this, this, 358, 246, 74, 24);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    CloseBtn->SetModalResult(kModalCancel);
    SetClientSize(444, 282);
    ScaleToDpi();
}

void TFactSettingsForm::Btn1Click() {
    // A test copy already running comes to the front rather than a second one.
    if (RaiseRunningTestCopy()) return;
    const std::string program = OwnProgram();
    std::string error;
    // An empty path stops before Launch is tried, so error stays empty and the message has no
    // detail part.
    if (program.empty() || !platform::Launch(TestCopyArguments(program), &error))
        ShowError("Cannot start a test copy of Velmoria." + (error.empty() ? std::string() : "\r\r" + error));
}

void TFactSettingsForm::Btn2Click() {
    // Checked before the question, so the user never confirms a switch that is then refused. The
    // dialog stays open.
    if (AnotherCopyRuns()) {
        ShowInfo("Please close other running instances of Velmoria.");
        return;
    }
    if (ShowMessageBox("Are you sure that you want to switch to factory settings of Velmoria?", mkConfirmation,
                       mbYes | mbNo) == mrYes)
        SetModalResult(kModalYes);
}

int32_t ExecuteFactorySettingsDialog() {
    TFactSettingsForm form(nullptr);
    if (g_shown) g_shown(form);
    return form.ShowModal();
}

TFactSettingsShownHook SetFactSettingsShownHook(TFactSettingsShownHook hook) {
    TFactSettingsShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
