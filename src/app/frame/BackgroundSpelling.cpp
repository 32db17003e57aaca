// The document spelling check wired to the main window: the background
// step the spelling timer runs, the check of a line about to be painted and
// the restart that every change of the text asks for.
#include <chrono>

#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/layout/LineMarks.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/undo/SubOperation.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "proofing/SpellcheckManager.h"

namespace {

constexpr int64_t kStepBudgetMs = 9;  // typing stays fluid: one step never takes longer

bool CheckAsYouTypeOn() { return (Options.Flags2 & 0x80) != 0; }

void CheckNextPart(TDoc& doc) {
    TDocSpellState& state = DocSpellState(doc);
    const TSpellStoryPars story = BackgroundSpellStory(doc);
    TPar* par = doc.Par(state.CheckPar);
    if (!par) {
        state.CheckPar = story.Last + 1;
        return;
    }
    // A state checked from the middle of its paragraph is begun again whole.
    if (state.CheckOffset == 0 && par->SpellDictionaries == GetSpellcheckManager()->Dictionaries() &&
        par->SpellCheckedFrom > 0)
        par->ForgetSpellState();
    TDocPos pos{};
    MakeDocPos(state.CheckPar, state.CheckOffset, pos);
    const auto start = std::chrono::steady_clock::now();
    const auto timeUp = [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kStepBudgetMs); };
    const TSpellRangeResult found = SpellcheckStep(doc, pos, story.Last, timeUp, PendingWordStart(doc));
    if (found.FoundMisspelling) state.FoundMisspellings = true;
    if (found.FoundUnchecked) state.FoundDoubtful = true;
    if (pos.Par == state.CheckPar && pos.Offset == state.CheckOffset) {
        ++pos.Par;  // no progress: never stall on a paragraph
        pos.Offset = 0;
    }
    state.CheckPar = pos.Par;
    state.CheckOffset = pos.Offset;
}

void CheckPaintedLine(TDoc& doc, int32_t par, int32_t from, int32_t to) {
    if (doc.Flag(dfInOperation) || DocSpellState(doc).State == ssNotChecked) return;
    if (GetSpellcheckManager()->Flags & smfMessageBoxOpen) {
        // Behind a message box lines paint unchecked, so without their
        // marks: once the box is gone the window is painted again for them.
        doc.SetFlag(dfSpellMarksStale, true);
        return;
    }
    if (!CheckAsYouTypeOn()) return;
    TDocPos a{}, b{};
    MakeDocPos(par, from, a);
    MakeDocPos(par, to, b);
    // Header and footer text differs from page to page: what was checked
    // on another page is no guide to this one.
    if (doc.StoryOf(par) == stHeadersFooters) doc.Par(par)->ForgetSpellState();
    doc.PushFlag(dfSpellPainting);
    CheckSpellingRange(doc, a, b, PendingWordStart(doc));
    doc.PopFlag();
}

void Restart(TDoc& doc) { RestartDocumentSpellcheck(doc); }

} // namespace

void RestartDocumentSpellcheck(TDoc& doc) {
    if (!GetDocDispatcher().HasDoc(&doc)) return;
    TDocSpellState& state = DocSpellState(doc);
    state.FoundMisspellings = state.FoundDoubtful = false;
    // Lines painted before the first check began show no marks: the window
    // is painted again once, as the check starts.
    if (state.State == ssNotChecked) doc.SetFlag(dfSpellMarksStale, true);
    state.State = ssChecking;
    state.CheckPar = BackgroundSpellStory(doc).First;
    state.CheckOffset = 0;
    if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
}

void InstallBackgroundSpelling() {
    TBackgroundSpellcheckHooks hooks;
    hooks.CheckNextPart = CheckNextPart;
    SetBackgroundSpellcheckHooks(hooks);
    TUndoServiceHooks undo = GetUndoServiceHooks();
    undo.RestartSpellcheck = Restart;
    SetUndoServiceHooks(undo);
    SetLineSpellcheck(CheckPaintedLine);
    // While a message box shows (and checking as you type is on), lines
    // painted meanwhile are not checked.
    TMessageBoxHooks boxes = SetMessageBoxHooks({});
    boxes.SpellcheckMessageBit = [](bool on) {
        TSpellcheckManager* spelling = GetSpellcheckManager();
        spelling->Flags = on ? uint8_t(spelling->Flags | smfMessageBoxOpen) : uint8_t(spelling->Flags & ~smfMessageBoxOpen);
    };
    SetMessageBoxHooks(std::move(boxes));
    // A dictionary change: every document whose check was started goes
    // again, and the marks on screen are drawn anew.
    TSpellcheckManagerHooks& manager = GetSpellcheckManager()->Hooks;
    manager.RestartDocumentChecks = [] {
        for (TDoc* doc : GetDocDispatcher().Docs)
            if (doc && DocSpellState(*doc).State != ssNotChecked) RestartDocumentSpellcheck(*doc);
    };
    manager.RepaintActiveDocument = [] {
        if (TDoc* doc = GetDocDispatcher().ActiveDoc; doc && doc->Form) doc->Form->InvalidateView();
    };
}
