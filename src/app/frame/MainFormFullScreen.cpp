// Full-screen mode of the main window: the window takes the whole screen
// without its frame, hides the parts the FS_GUI option does not keep, and
// gives every document window back its placement on leaving.
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/model/Doc.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace pu = platform::ui;

namespace {

constexpr int32_t seFullScreen = 3020;

pu::Form* WindowOf(const TDoc* doc) { return doc ? dynamic_cast<pu::Form*>(doc->Form) : nullptr; }

} // namespace

bool TMainForm::HiddenInFullScreen(uint8_t part) const {
    return InFullScreen && (Options.View.FS_GUI & part) == 0;
}

void TMainForm::SwitchFullScreen() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    PlayEvent(seFullScreen);
    InFullScreen = !InFullScreen;
    const bool entering = InFullScreen;
    TDoc* active = dispatcher.ActiveDoc;

    if (entering) {
        // Side by side ends for the switch and comes back after it.
        FullScreenSideBySide[0] = FullScreenSideBySide[1] = nullptr;
        if (dispatcher.SideBySideOn()) {
            FullScreenSideBySide[0] = dispatcher.SyncPair[0];
            FullScreenSideBySide[1] = dispatcher.SyncPair[1];
            dispatcher.SideBySide(nullptr, nullptr);
        }
        FullScreenPlacements.clear();
        for (TDoc* doc : dispatcher.Docs)
            if (pu::Form* w = WindowOf(doc))
                FullScreenPlacements.push_back({doc, uint8_t(w->GetWindowState()), w->NormalBoundsRect()});
        SetFullScreen(true);
    } else {
        SetFullScreen(false);
    }
    SetMenuBarVisible(!HiddenInFullScreen(0x01));
    if (StatusBar) StatusBar->SetVisible(!HiddenInFullScreen(0x40) && OptionsHolder().Settings.EditViewFlags.StatusBar);

    if (entering) {
        if (FullScreenSideBySide[0] && FullScreenSideBySide[1]) {
            dispatcher.SideBySide(FullScreenSideBySide[0], FullScreenSideBySide[1]);
        } else if (pu::Form* w = WindowOf(active)) {
            w->SetWindowState(pu::wsMaximized);
        }
    } else {
        // Each window that still exists gets its place and state back; a
        // minimised one its normal place under the icon too.
        for (const TSavedPlacement& p : FullScreenPlacements) {
            pu::Form* w = dispatcher.HasDoc(p.Doc) ? WindowOf(p.Doc) : nullptr;
            if (!w) continue;
            if (w->GetWindowState() != pu::wsNormal) w->SetWindowState(pu::wsNormal);
            const platform::Rect& r = p.Bounds;
            if (!r.IsEmpty()) w->SetBounds(r.left, r.top, r.Width(), r.Height());
            if (p.State != pu::wsNormal) w->SetWindowState(pu::WindowState(p.State));
        }
        FullScreenPlacements.clear();
        if (FullScreenSideBySide[0] && FullScreenSideBySide[1] && dispatcher.HasDoc(FullScreenSideBySide[0]) &&
            dispatcher.HasDoc(FullScreenSideBySide[1]))
            dispatcher.SideBySide(FullScreenSideBySide[0], FullScreenSideBySide[1]);
        else if (active && dispatcher.HasDoc(active))
            dispatcher.ActivateDocument(active);
        FullScreenSideBySide[0] = FullScreenSideBySide[1] = nullptr;
    }
    if (const auto& rebuild = CommandDialogs().RebuildToolbars) rebuild();
    // Rulers and scroll bars follow the mode.
    dispatcher.RelayoutAll();
    UpdateUI();
    if (entering && HiddenInFullScreen(0x10) && FormatBrush().Tool == ptFormatPicker)
        GetCommandManager().Execute(700);
}
