/*
 * Runs the spelling commands, both for the word last checked at the caret and for the whole
 * document. LastCaretWord is the state they share: it holds the word's span, text, flags and
 * engine, and commands that settle the word clear its flags. CheckedWordEngine turns the stored
 * engine into a live one or null. InstallSpellingCommands fills the hooks, so it must run before
 * the spellcheck dialog can be opened from here.
 */
#include "app/commands/SpellingCommands.h"
#include "app/core/Shell.h"
#include "app/frame/MainForm.h"
#include "dialogs/options/OptionsDlg.h"
#include "dialogs/proofing/AdjustWordCaseDlg.h"
#include "dialogs/proofing/AutoCorrectOptionsDlg.h"
#include "dialogs/proofing/SpellcheckDlg.h"
#include "dialogs/proofing/WordListEditor.h"
#include "editing/operations/InteractiveSpellcheck.h"

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/CommandIds.h"
#include "app/core/DocWindowLink.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "editing/operations/SpellingSetup.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "proofing/UserDictionaries.h"

#include <algorithm>

#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/text/Languages.h"

namespace {
// Bits of Options.Flags2, each flipped by its own command.
constexpr uint16_t kSpellAsYouTypeBit = 0x80, kUnderlineMisspellingsBit = 0x100;

void RepaintActiveDocument() {
    if (TSpellcheckManager* spelling = GetSpellcheckManager(); spelling->Hooks.RepaintActiveDocument)
        spelling->Hooks.RepaintActiveDocument();
}
} // namespace

TSpellchecker* CheckedWordEngine() {
    // The engine of the last word may have gone with a rescan: only a live one is used.
    const TSpellchecker* checked = LastCaretWord().WordEngine;
    // The remembered pointer is only compared, not followed, until it matches an engine the
    // manager still holds.
    for (auto& e : GetSpellcheckManager()->Engines)
        if (e.get() == checked) return e.get();
    return nullptr;
}

void AddCheckedWordToDictionary(int32_t index) {
    TCaretWordCheck& w = LastCaretWord();
    TSpellchecker* e = CheckedWordEngine();
    // An index of -1 passes this test. With no dictionaries, 0 is already too large, so only a
    // negative index leads to the offer of a new one.
    if (!e || index >= int32_t(e->EditableLexiconPaths.size())) return;
    // A new dictionary is made only when the user agrees to it.
    if (e->EditableLexiconPaths.empty() && !ConfirmNewUserDictionary(e->Lcid)) return;
    if (AddWordToUserDictionary(*e, w.WordDoubled ? w.DoubledText : w.WordText, std::max(index, -1))) {
        // The flags are cleared only when the word was really added; after a failure it stays
        // flagged.
        w.WordMisspelled = w.WordDoubled = false;
        RepaintActiveDocument();
    }
}

void EditDictionaryOfCheckedWord(int32_t index) {
    TCaretWordCheck& w = LastCaretWord();
    TSpellchecker* e = CheckedWordEngine();
    if (!e) return;
    // Stricter than adding a word: when dictionaries exist, a negative index is refused. When
    // there are none, the index is ignored and becomes -1 once the user agrees to a new one.
    if (!e->EditableLexiconPaths.empty() && (index < 0 || index >= int32_t(e->EditableLexiconPaths.size()))) return;
    if (e->EditableLexiconPaths.empty()) {
        if (!ConfirmNewUserDictionary(e->Lcid)) return;
        index = -1;
    }
    // EditUserDictionary is not given the word, so the list editor is told beforehand which entry
    // to start with.
    SetStrLstInitialEntry(w.WordText);
    if (EditUserDictionary(*e, std::max(index, -1))) {
        w.WordMisspelled = w.WordDoubled = false;
        RepaintActiveDocument();
    }
}

// True means that the id belongs to this group, even when there was no word, engine or document to
// act on; only a foreign id gives false.
bool ExecuteSpellingCommand(TCommandManager& manager, int32_t id) {
    TCaretWordCheck& w = LastCaretWord();
    TSpellcheckManager* spelling = GetSpellcheckManager();
    auto repaint = [] { RepaintActiveDocument(); };
    auto engine = [] { return CheckedWordEngine(); };
    switch (id) {
    case cmSpellNoSuggestions:
        // The item only informs; taking the id here keeps it from being passed on.
        return true;
    case cmSpellIgnoreAll:
        if (TSpellchecker* e = engine()) {
            e->IgnoreAll(w.WordDoubled ? w.DoubledText : w.WordText);
            repaint();
        }
        return true;
    case cmSpellClearIgnored:
        if (TSpellchecker* e = engine()) {
            e->IgnoreAllLexicon->Words.clear();
            // Words that passed only because they were ignored must be checked again, so the old
            // results are dropped before the repaint.
            spelling->InvalidateSpelling();
            repaint();
        }
        return true;
    case cmSpellAddToDictionary:
        if (TSpellchecker* e = CheckedWordEngine()) {
            // The dictionary used last; with none, a new one is offered.
            const int32_t count = int32_t(e->EditableLexiconPaths.size());
            // Clamped because the number last used may no longer fit the list: with 3
            // dictionaries, 5 becomes 2 and -1 becomes 0.
            AddCheckedWordToDictionary(count == 0 ? -1 : std::clamp(e->LastUserDictionary, 0, count - 1));
        }
        return true;
    case cmSpellEditDictionary:
        if (TSpellchecker* e = CheckedWordEngine()) {
            const int32_t count = int32_t(e->EditableLexiconPaths.size());
            EditDictionaryOfCheckedWord(count == 0 ? -1 : std::clamp(e->LastUserDictionary, 0, count - 1));
        }
        return true;
    case cmSpellAutoCorrectMore:
        // The AutoCorrect options of the word's language, the word as the text to replace.
        if (w.WordSpan.Length > 0) RunAutoCorrectOptions(w.WordLanguage, w.WordText);
        return true;
    case cmSpellDialogForWord: {
        // The dialog for the flagged word alone; Change All there asks for
        // the whole document, which is then checked from the word on.
        TDoc* doc = manager.TargetDoc();
        // The word was checked earlier, so its paragraph may be gone by now.
        if (!doc || w.WordSpan.Length <= 0 || !doc->Par(w.WordSpan.Pos.Par)) return true;
        // A copy, because w refers to the shared state, which the check below can change while the
        // span is still needed.
        const TDocSpan span = w.WordSpan;
        // A word at offset 10 with length 5 is selected from 10 to 15.
        Select(*doc, span.Pos.Par, span.Pos.Offset, 0, span.Pos.Offset + span.Length, span.Pos.Par);
        // Cleared before the run, so that finding it set afterwards means the user asked for the
        // whole document in this dialog.
        spelling->Flags &= uint8_t(~kSpellcheckWholeDocument);
        SpellcheckInteractively(*doc, true);
        TDocPos start{};
        MakeDocPos(span.Pos.Par, span.Pos.Offset, start);
        // The caret returns to the start of the word, which is where a check of the whole document
        // then begins.
        SetCaret(*doc, start, scfCollapse);
        if (spelling->Flags & kSpellcheckWholeDocument) {
            spelling->Flags &= uint8_t(~kSpellcheckWholeDocument);
            SpellcheckInteractively(*doc);
        }
        repaint();
        return true;
    }
    case cmSpellDeleteDoubled: {
        TDoc* doc = manager.TargetDoc();
        if (!doc || !w.WordDoubled || w.WordSpan.Length <= 0 || !doc->Par(w.WordSpan.Pos.Par)) return true;
        Select(*doc, w.WordSpan.Pos.Par, w.WordSpan.Pos.Offset, 0, w.WordSpan.Pos.Offset + w.WordSpan.Length,
               w.WordSpan.Pos.Par);
        // Select has just marked the doubled word, so the ordinary delete command removes exactly
        // that.
        manager.ExecuteEditCommand(cmEditDelete);
        w.WordDoubled = false;
        // A length of 0 marks the span as used up; the other commands that act on it test for a
        // positive length first.
        w.WordSpan.Length = 0;
        return true;
    }
    case cmSpellcheckDocument:
        if (const auto& dialog = CommandDialogs().ShowSpellcheckDialog) dialog();
        return true;
    case cmSpellAsYouType:
        // The question comes only when switching off, and a refusal leaves the option as it was.
        if ((Options.Flags2 & kSpellAsYouTypeBit) && !ConfirmSpellAsYouTypeOff(Options.Edit)) return true;
        Options.Flags2 ^= kSpellAsYouTypeBit;
        spelling->InvalidateSpelling();
        Shell().RelayoutAll();
        // The bit has been flipped by now, so this is reached only when checking was just switched
        // on.
        if ((Options.Flags2 & kSpellAsYouTypeBit) && Options.Edit.ZorizIzid_AutoDisabled)
            OfferZorizIzidWithSpelling(Options.Edit);
        return true;
    case cmUnderlineMisspellings:
        Options.Flags2 ^= kUnderlineMisspellingsBit;
        // Only the display changes, so the spelling results are kept.
        Shell().RelayoutAll();
        return true;
    case cmToolsNextMisspelling:
        if (TDoc* doc = manager.TargetDoc()) ShowNextMisspelling(*doc);
        return true;
    default:
        return false;
    }
}

bool ShowNextMisspelling(TDoc& doc) {
    // The word still being typed is checked first, so that the state read next takes it into
    // account.
    CheckPendingWord(doc);
    const TDocSpellState& state = DocSpellState(doc);
    bool unchecked = false;
    // While a check is still running, one misspelling found so far is enough to go to.
    if (state.State == ssMisspelled || (state.State == ssChecking && state.FoundMisspellings)) {
        unchecked = false;
    } else if (state.State == ssDoubtful) {
        // A doubtful document is searched for words that have no engine instead of misspelled
        // ones.
        unchecked = true;
    } else {
        // Not checked yet: the check starts and finds them first.
        if (state.State == ssNotChecked) RestartDocumentSpellcheck(doc);
        return false;
    }
    if (!GoToNextSpellingProblem(doc, unchecked)) return false;
    // The caret has moved, so the shared word is checked again there: the test below must see the
    // new word, not the last one.
    CheckWordAtCaret(doc);
    const TCaretWordCheck& w = LastCaretWord();
    if (w.WordSpan.Length <= 0 || !(unchecked ? w.WordNoEngine : w.WordMisspelled)) return false;
    TDocWindowLink* form = DocWindowOf(doc);
    // Without a window there is no popup and the result is false, though the caret has already
    // moved.
    if (!form) return false;
    form->PopupAtCaret();
    return true;
}

void InstallSpellingCommands() {
    InstallSpelling();
    InstallBackgroundSpelling();
    InstallAdjustWordCaseDialog();
    InstallWordListEditor();
    InstallSpellcheckDialog();
    // The check walks the headers and footers with the window's own commands.
    SetSpellcheckRunCommand([](int32_t id) { GetCommandManager().Execute(id); });
    CommandDialogs().ShowSpellcheckDialog = [] {
        TDoc* doc = GetCommandManager().TargetDoc();
        if (!doc) return;
        // The word being typed is checked first, so the dialog starts from
        // what the document shows.
        CheckPendingWord(*doc);
        SpellcheckInteractively(*doc);
        if (TSpellcheckManager* spelling = GetSpellcheckManager(); spelling->Hooks.RepaintActiveDocument)
            spelling->Hooks.RepaintActiveDocument();
    };
    // The language the spelling popup's "no spellchecker" item names.
    CommandDialogs().SpellcheckLanguageName = [] {
        const TCaretWordCheck& w = LastCaretWord();
        return LangManager().LanguageName(w.WordEngine ? w.WordEngine->Lcid : w.WordLanguage);
    };
    // "Clear Ignored Words" shows while the checked word's engine ignores some.
    CommandDialogs().HasIgnoredWords = [] {
        const TSpellchecker* e = CheckedWordEngine();
        return e && e->IgnoreAllLexicon && !e->IgnoreAllLexicon->Words.empty();
    };
    CommandDialogs().WordAtCaretMisspelled = [](TDoc& doc) {
        // Asking runs a new check, which replaces the word the other spelling commands act on.
        CheckWordAtCaret(doc);
        return LastCaretWord().WordMisspelled;
    };
}
