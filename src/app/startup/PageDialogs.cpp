#include "app/startup/PageDialogs.h"

#include <functional>
#include <string>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/documents/DocDispatcher.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/page/PageSettingsDlg.h"
#include "dialogs/proofing/OverusedWordsForm.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"

namespace {

void (*g_otherToolWindows)() = nullptr;  // the other tool windows the hook closed before

// Header and footer editing puts the tool windows that work on the main
// text out of the way; Overused Words comes back when the editing ends.
void CloseToolWindows() {
    HideGoToWindow();
    HideOverusedWordsWindowForHeaderFooter();
    if (g_otherToolWindows) g_otherToolWindows();
}

void ShowGoTo(int32_t kind) {
    TDoc* doc = GetCommandManager().TargetDoc();
    // The window moves through the main text and notes: header and footer
    // editing ends first.
    TFragment edited{};
    if (doc && HeaderFooterRange(*doc, edited)) GetCommandManager().Execute(7200);
    ShowGoToWindow(doc, kind);
}

}  // namespace

void InstallPageDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecutePageSettingsDialog = [](TDoc& doc) { return RunPageSettingsCommand(doc); };
    SetPageDefaultTemplateHook([](const std::string& question, const std::function<void(TDoc&)>& change) {
        return GetDocDispatcher().ApplyToDefaultTemplate(question, change);
    });
    d.ShowGoToWindow = [] { ShowGoTo(-1); };
    d.ShowGoToWindowOfKind = [](int32_t kind) { ShowGoTo(kind); };
    THeaderFooterHooks hooks = GetHeaderFooterHooks();
    if (hooks.CloseToolWindows != &CloseToolWindows) {
        g_otherToolWindows = hooks.CloseToolWindows;
        hooks.CloseToolWindows = &CloseToolWindows;
        SetHeaderFooterHooks(hooks);
    }
}
