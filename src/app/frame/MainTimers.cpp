// The main window's timers and the background work they drive.
#include <algorithm>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "services/Help.h"
#include "app/save/SaveCommands.h"
#include "dialogs/print/PrintDlg.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "formats/write/Backups.h"
#include "formats/write/DocSave.h"
#include "formats/write/SafeCopies.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemFolders.h"
#include "platform/fonts/Font.h"
#include "services/print/PrintDocument.h"

namespace {

constexpr int64_t kPaginateIdleMs = 300;   // the user has stopped typing for this long
constexpr int64_t kPaginateSliceMs = 50;   // work per tick, so typing stays fluid
constexpr int64_t kStatisticsIdleMs = 5000;
constexpr int32_t kSkipCheckedPars = 1024; // paragraphs passed over in one spelling tick

TBackgroundSpellcheckHooks& SpellHooks() {
    static TBackgroundSpellcheckHooks hooks;
    return hooks;
}

std::unordered_map<const TDoc*, TDocSpellState>& SpellStates() {
    static std::unordered_map<const TDoc*, TDocSpellState> states;
    return states;
}

bool CheckingAsYouType() {
    const TBackgroundSpellcheckHooks& hooks = SpellHooks();
    return hooks.CheckAsYouType ? hooks.CheckAsYouType() : (Options.Flags2 & 0x80) != 0;
}

// The name a timed backup goes under: formats that cannot be written back
// keep their backups as RTF.
std::string BackupNameOf(const TDoc& doc) {
    if (doc.Format != dfmtOdt && doc.Format != dfmtWrite) return doc.FileName;
    const size_t slash = doc.FileName.find_last_of('/');
    const size_t dot = doc.FileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return doc.FileName + ".rtf";
    return doc.FileName.substr(0, dot) + ".rtf";
}

} // namespace

TBackgroundSpellcheckHooks SetBackgroundSpellcheckHooks(TBackgroundSpellcheckHooks hooks) {
    TBackgroundSpellcheckHooks old = std::move(SpellHooks());
    SpellHooks() = std::move(hooks);
    return old;
}

TDocSpellState& DocSpellState(const TDoc& doc) { return SpellStates()[&doc]; }
void ForgetDocSpellState(const TDoc* doc) {
    SpellStates().erase(doc);
    ForgetPendingWord(doc);
}

int64_t TMainForm::Now() const { return Clock.Now ? Clock.Now() : 0; }
int64_t TMainForm::InputIdleMs() const { return Clock.InputIdleMs ? Clock.InputIdleMs() : 0; }

void TMainForm::StartTimers() {
    TimersRunning = true;
    SetTimer(tmPaginate, 100);
    SetTimer(tmFontCache, 15000);
    SetTimer(tmSpellcheck, 10);
    SetTimer(tmSpellAnimation, 300);
    SetTimer(tmCallback, 150);
    SetTimer(tmService, 100);
}

void TMainForm::StopTimers() {
    if (!TimersRunning) return;
    TimersRunning = false;
    for (uintptr_t id : {tmPaginate, tmFontCache, tmSpellcheck, tmSpellAnimation, tmCallback, tmService}) KillTimer(id);
}

void TMainForm::WMTimer(uintptr_t id) {
    // Background work waits for a quiet, fully started program.
    if (Terminating || HandlingException || StartingUp || (GetCommandManager().Flags & cfLongScan)) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* active = dispatcher.ActiveDoc;
    switch (id) {
    case tmPaginate:
        // a printing document has the printer's zoom: it is not laid out meanwhile
        if (IsPrinting()) break;
        if (StatusBarCountsStale() && InputIdleMs() >= 500) RequestUpdateUI();
        if (active) BackgroundPaginate(*active);
        for (TDoc* doc : dispatcher.SyncPair)
            if (doc && doc != active && dispatcher.SyncScrolling && dispatcher.HasDoc(doc)) BackgroundPaginate(*doc);
        break;
    case tmFontCache:
        if (FontManager) {
            // Fonts installed or removed meanwhile: the font lists fill again.
            if (platform::BringInstalledFontsUpToDate()) {
                FontManager->Refresh();
                if (const auto& rebuild = CommandDialogs().RebuildToolbars) rebuild();
            }
            FontManager->SortSharedFonts();
        }
        break;
    case tmSpellcheck:
        BackgroundSpellcheck();
        break;
    case tmSpellAnimation:
        if (active) {
            SpellAnimationFrame = SpellAnimationFrame >= 5 ? 0 : uint8_t(SpellAnimationFrame + 1);
            if (DocSpellState(*active).State == ssChecking) RequestUpdateUI();
        }
        break;
    case tmCallback:
        if (Timer12Callback) {
            // The callback may clear itself; run a copy.
            std::function<void()> callback = Timer12Callback;
            callback();
        }
        break;
    case tmService:
        TimedBackups();
        SafeCopyRound();
        if (HelpManagerExists()) GetHelpManager().RememberWindowPlacement();
        SyncPrintDialogCollate();
        break;
    default:
        break;
    }
}

void TMainForm::BackgroundPaginate(TDoc& doc) {
    if (doc.MouseTracking()) return;
    const int64_t idle = InputIdleMs();
    // Page counts and the like in fields catch up once the user pauses.
    if (idle >= kStatisticsIdleMs) UpdateStatisticsFields(doc);
    if (doc.Flag(dfPaginated) || idle < kPaginateIdleMs) return;
    const int64_t start = Now();
    const size_t pagesBefore = doc.Pages.size();
    while (!doc.Flag(dfPaginated)) {
        const size_t pages = doc.Pages.size();
        ContinuePagination(doc);
        if (doc.Pages.size() <= pages && !doc.Flag(dfPaginated)) break;  // no progress: try again next tick
        if (Now() - start >= kPaginateSliceMs) break;
    }
    // The status bar counts the pages made so far.
    if (doc.Pages.size() != pagesBefore || doc.Flag(dfPaginated)) RequestUpdateUI();
}

void TMainForm::BackgroundSpellcheck() {
    TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (!doc || !CheckingAsYouType() || !AcceptsInput() || doc->PrintPreview) return;
    TDocSpellState& state = DocSpellState(*doc);
    if (state.State != ssChecking) return;
    KillTimer(tmSpellcheck);
    // The word being typed is checked once the caret has left it.
    CheckPendingWordIfDue(*doc);

    // The header or footer being edited, else the main text and both note stories.
    const int32_t end = BackgroundSpellStory(*doc).Last + 1;
    if (state.CheckPar < end) {
        int32_t skipped = 0;
        if (!doc->EditedHeaderFooter) {
            while (skipped < kSkipCheckedPars && state.CheckPar < end) {
                const TPar* par = doc->Par(state.CheckPar);
                if (!par || !par->IsSpellChecked(0, par->Text.Size)) break;
                if (par->HasMisspellings) state.FoundMisspellings = true;
                ++state.CheckPar;
                state.CheckOffset = 0;
                ++skipped;
            }
        }
        if (skipped == 0) {
            if (SpellHooks().CheckNextPart) SpellHooks().CheckNextPart(*doc);
            else ++state.CheckPar;  // no spelling engine: nothing to find here
        }
    }
    if (state.CheckPar >= end && !PendingWordStart(*doc)) {
        state.State = state.FoundMisspellings ? ssMisspelled : state.FoundDoubtful ? ssDoubtful : ssClean;
        RequestUpdateUI();
    }
    if (doc->Flag(dfSpellMarksStale)) {
        doc->SetFlag(dfSpellMarksStale, false);
        if (doc->Form) doc->Form->InvalidateView();
    }
    if (TimersRunning) SetTimer(tmSpellcheck, 10);
}

void TMainForm::TimedBackups() {
    if (!Options.LoadSave.CreateBackup || BackupRunning) return;
    BackupRunning = true;
    SaveProgress();
    const int64_t now = Now();
    const int64_t interval =
        int64_t(BackupMinDiffMinutes(std::clamp(Options.LoadSave.Backup_MinDiff, 0, BackupMinDiffCount - 1))) * 60000;
    const std::vector<TDoc*> docs = GetDocDispatcher().Docs;
    for (TDoc* doc : docs) {
        if (!GetDocDispatcher().HasDoc(doc)) continue;
        auto [it, first] = LastBackupTry.try_emplace(doc, now);
        // A document's first backup comes one interval after it was opened.
        if (first || now - it->second <= interval) continue;
        if (!doc->Modified || doc->BackupUndoIndex == doc->UndoIndex || doc->Flag(dfRareviVize)) continue;
        const std::string temp = MakeTempFileNameOfKind(tfkTmp);
        doc->PushFlag(dfWritingBackup);
        const uint8_t saved = temp.empty() ? uint8_t(scFailed) : DocSaveToFileName(*doc, temp, 0);
        doc->PopFlag();
        it->second = now;
        if (saved != scSaved) {
            // Try this document again an interval later; the others wait for the next tick.
            if (!temp.empty()) WipeAndDeleteFile(temp);
            break;
        }
        DocBackup(*doc, BackupNameOf(*doc), temp);
        WipeAndDeleteFile(temp);
    }
    RestoreProgress();
    BackupRunning = false;
}

void TMainForm::SafeCopyRound() {
    const int32_t minutes = Options.LoadSave.AutoSave;
    if (minutes <= 0 || SafeCopyRunning) return;
    if (Now() - LastSafeCopyTick < int64_t(minutes) * 60000) return;
    SafeCopyRunning = true;
    // A progress the round interrupts comes back afterwards.
    SaveProgress();
    const std::vector<TDoc*> docs = GetDocDispatcher().Docs;
    for (TDoc* doc : docs)
        if (GetDocDispatcher().HasDoc(doc)) SaveDocSafeCopy(*doc);
    RestoreProgress();
    LastSafeCopyTick = Now();
    SafeCopyRunning = false;
}
