// Refreshing the interface on request, and the idle pass that does it.
#include "app/clipboard/ClipboardManager.h"
#include "app/core/CommandIds.h"
#include "app/core/Command.h"
#include "app/board/ControlBoard.h"
#include "app/documents/DocDispatcher.h"
#include "app/documents/DocProject.h"
#include "app/toolbars/FloatingToolbar.h"
#include "app/toolbars/FullListPreview.h"
#include "app/frame/MainForm.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarManager.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/proofing/OverusedWordsForm.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "foundation/UtilsStartup.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Cursor.h"
#include "docwindow/DocForm.h"
#include "platform/ui/Busy.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

constexpr int32_t cmHelpTips = 101100;
// How long input must have paused before a new clipboard content is looked at.
constexpr int64_t kClipboardIdleMs = 50;

pu::Form* WindowOf(const TDoc& doc) { return dynamic_cast<pu::Form*>(doc.Form); }

std::string ShownName(const TDoc& doc) {
    if (Options.General.FullPaths) return doc.FileName;
    const size_t slash = doc.FileName.find_last_of('/');
    return slash == std::string::npos ? doc.FileName : doc.FileName.substr(slash + 1);
}

} // namespace

void TMainForm::AppIdle() {
    if (Terminating || StartingUp || HandlingException || GetMainForm() != this) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();

    if (UIStale) UpdateUI();

    if (MouseCursorRefreshRequested) {
        MouseCursorRefreshRequested = false;
        pu::EndBusyCursor();
        RefreshMouseCursor();
    }

    if (ShowTipsRequested) {
        ShowTipsRequested = false;
        GetCommandManager().Execute(cmHelpTips);
    }

    // Messages raised in the middle of an operation wait for a quiet
    // moment, and come one at a time.
    if (!QueuedMessageShowing) {
        QueuedMessageShowing = true;
        ShowNextQueuedMessage();
        QueuedMessageShowing = false;
    }

    if (RelayoutRequested) {
        RelayoutRequested = false;
        dispatcher.RelayoutAll();
    }

    if (ShowRareviVizeRequested) {
        ShowRareviVizeRequested = false;
        GetCommandManager().Execute(cmViewRareviVize);
        // Showing the bank activates it; the document meant to be active stays so.
        if (TDoc* doc = dispatcher.FindDocByFileName(dispatcher.DocToActivate, true)) {
            TPlayEventSink sounds = SetPlayEventSink({});
            dispatcher.ActivateDocument(doc);
            SetPlayEventSink(std::move(sounds));
        }
    }

    if (TDoc* doc = DocToActivate) {
        DocToActivate = nullptr;
        if (dispatcher.HasDoc(doc)) dispatcher.ActivateDocument(doc);
        // Undo that reached into the other document of a synchronously
        // scrolled pair may have moved one of them; the pair lines up again
        // on the active one, the partner keeping its own horizontal place.
        if (dispatcher.SideBySideOn())
            if (TDoc* active = dispatcher.ActiveDoc; active && dispatcher.HasDoc(active))
                dispatcher.ScrollPartnerInStep(*active);
    }

    if (TClipboardManager* clipboard = ClipboardManager()) {
        // A new content is looked at once input has paused a moment, so a
        // burst of copies does not interrupt typing.
        if ((Options.Edit.ClprdHstr || clipboard->RareviVizeCollects) && InputIdleMs() >= kClipboardIdleMs)
            clipboard->WatchClipboard(Options.Edit.ClprdHstr ? Options.General.DocsToKeep : 0, Enabled());
        if (clipboard->HistoryVersion != PasteMenuVersion) RebuildPasteMenu();
    }
    // A drop-down opened in this pass may close with the next command again.
    if (TToolbarManager* toolbars = ToolbarManager()) toolbars->Flags &= uint8_t(~tfDropDownOpened);

    // The full-preview button follows the pointer over cramped list previews.
    if (!pu::MouseCaptured()) {
        const platform::Point pointer = platform::CursorScreenPos();
        UpdateListPreviewButton(pointer, pu::ControlAtScreen(pointer));
    }
}

void TMainForm::SetBusyCursor() {
    pu::ShowBusyCursor();
    MouseCursorRefreshRequested = true;
}

void TMainForm::RefreshMouseCursor() {
    const platform::Point pointer = platform::CursorScreenPos();
    for (pu::Control* c = pu::ControlAtScreen(pointer); c; c = c->Parent())
        if (auto* window = dynamic_cast<TDocForm*>(c)) {
            window->RequestPointerRefresh();
            return;
        }
}

void TMainForm::UpdateUI() {
    if (Terminating || HandlingException || UIUpdatesSuppressed) return;
    UIStale = false;
    // The commands act on the active document unless a caller named another
    // for one call (TCommandManager::TargetDoc falls back to it), so the
    // menu states follow the active document.
    if (MainMenu) {
        RefreshMenuLists();
        UpdateMenu(MainMenu->Items(), false);
    }
    if (TToolbarManager* toolbars = ToolbarManager(); toolbars && toolbars->Host() == this) {
        // The toolbars that should show now, and Back and Forward once they can be used.
        uint8_t wanted = 0;
        for (int i = 0; i < kToolbarCount; ++i)
            if (toolbars->IsToolbarShown(i)) wanted |= uint8_t(1u << i);
        TCommandManager& commands = GetCommandManager();
        if (wanted != toolbars->ShownToolbars ||
            (!(toolbars->Flags & tfBackForwardShown) && (commands.IsEnabled(4546) || commands.IsEnabled(4547))))
            toolbars->RebuildToolbars();
        toolbars->UpdateButtons();
        UpdateFloatingToolbars();
    }
    TDoc* active = GetDocDispatcher().ActiveDoc;
    if (active && active->Form) active->Form->RefreshRulers();
    RefreshGoToWindow(active);
    RefreshOverusedWordsWindow(active);
    UpdateMainCaption();
    UpdateControlBoard(*this, InFullScreen);
    UpdateStatusBar();
    UpdateDocBar();
}

void TMainForm::UpdateMainCaption() {
    std::string caption = BaseCaption.empty() ? GetText() : BaseCaption;
    if (BaseCaption.empty()) BaseCaption = caption;
    if (const TDocProject* project = DocProject()) {
        std::string name = project->FileName.substr(project->FileName.find_last_of('/') + 1);
        if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
        caption += " - [Project \"" + name + "\"]";
    }
    // A maximised document fills the frame, so the frame names it.
    if (TDoc* active = GetDocDispatcher().ActiveDoc)
        if (pu::Form* window = WindowOf(*active))
            if (window->GetWindowState() == pu::wsMaximized) caption += " - [" + window->GetText() + "]";
    if (GetText() != caption) SetText(caption);
}

void TMainForm::UpdateDocCaptions() {
    for (TDoc* doc : GetDocDispatcher().Docs) {
        std::string caption = ShownName(*doc);
        if (doc->Flag(dfOpenedFromCopy)) caption += " (copy)";
        else if (doc->Flag(dfOpenedReadOnly)) caption += " (read-only)";
        else if (doc->Flag(dfRestoredSafeCopy)) caption += " (restored)";
        pu::Form* window = WindowOf(*doc);
        if (!window) continue;
        // The window shows the picture of its file's type, as the desktop's
        // file manager does; a document without a name is a rich text one.
        if (window->GetText() != caption || window->IconName().empty())
            window->SetFileTypeIcon(doc->FileName.empty() ? std::string("Document.rtf") : doc->FileName);
        if (window->GetText() != caption) window->SetText(caption);
    }
    GetCommandManager().Flags |= cfWindowListStale | cfRecentStale;
    RequestUpdateUI();
}

platform::Size TMainForm::DocumentArea() const {
    int height = ClientHeight();
    if (StatusBar && StatusBar->Visible()) height -= StatusBar->Height();
    if (const TToolbarManager* toolbars = ToolbarManager(); toolbars && toolbars->Host() == this)
        height -= toolbars->ToolbarsHeight();
    return platform::Size{ClientWidth(), std::max(0, height)};
}
