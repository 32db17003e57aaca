#include "app/frame/LongScan.h"

#include <memory>

#include "app/core/Command.h"
#include "app/menus/HotKeys.h"
#include "platform/Application.h"
#include "platform/ui/Forms.h"

namespace {

int gDepth = 0;
// The windows stay disabled while the scan lets messages run: no click or
// key may change the document or start another scan meanwhile.
std::unique_ptr<platform::ui::OtherFormsDisabled> gDisabled;
bool gEscapeWasRegistered = false;  // someone else holds the key: it stays theirs
std::function<void()> gPreviousEscape;

}  // namespace

void BeginLongScan() {
    if (gDepth++ > 0) return;
    TCommandManager& commands = GetCommandManager();
    commands.Flags = (commands.Flags | cfLongScan) & ~uint32_t(cfLongScanInterrupted);
    THotKeyManager& keys = GetHotKeyManager();
    gEscapeWasRegistered = keys.EscapeRegistered();
    gPreviousEscape = HotKeyHooks().EscapePressed;
    HotKeyHooks().EscapePressed = [] {
        TCommandManager& commands = GetCommandManager();
        if (commands.Flags & cfLongScan) commands.Flags |= cfLongScanInterrupted;
        else if (gPreviousEscape) gPreviousEscape();
    };
    keys.RegisterEscapeHotKey();
    gDisabled = std::make_unique<platform::ui::OtherFormsDisabled>(nullptr);
}

void EndLongScan() {
    if (gDepth == 0 || --gDepth > 0) return;
    gDisabled.reset();
    TCommandManager& commands = GetCommandManager();
    commands.Flags &= ~uint32_t(cfLongScan | cfLongScanInterrupted);
    HotKeyHooks().EscapePressed = std::move(gPreviousEscape);
    gPreviousEscape = nullptr;
    if (!gEscapeWasRegistered) GetHotKeyManager().UnregisterEscapeHotKey();
}

bool LongScanInterrupted() {
    if (platform::ApplicationExists()) platform::ProcessPendingEvents();
    return (GetCommandManager().Flags & cfLongScanInterrupted) != 0;
}
