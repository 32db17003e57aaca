// The spelling dialog and the check through a document: what the dialog
// shows for a word, what each button leaves in the engine, and a run whose
// corrections are typed over the words and undone together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/SpellingCommands.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/proofing/SpellcheckDlg.h"
#include "dialogs/proofing/WordListEditor.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "document/undo/Operation.h"
#include "editing/operations/InteractiveSpellcheck.h"
#include "editing/operations/SpellingSetup.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Simulate.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "proofing/UserDictionaries.h"
#include "support/TestSupport.h"

namespace {

// Drives the spelling dialog and whole check runs against a nine-word English engine built in a
// temporary folder. Tests of the dialog make a question with Word(), pass Ask() an action to run
// inside the modal loop, then compare the verdict, the question's Replacement and what the engine
// says of the word. Tests of a run load RTF with Open(), put a SetSpellcheckAsk callback in place
// of the dialog, and compare the words asked, the text and the messages. The manager and the hooks
// are global, so SetUp points the manager at the temporary folder and TearDown puts its folder
// back and clears hooks.
class SpellcheckDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // These nine words are the whole vocabulary, so a test can misspell a word simply by using
        // one that is not listed here.
        testing_support::WriteFileBytes(
            dir_ / "en.zlx",
            BuildCompiledLexicon({"the", "cat", "sat", "on", "mat", "and", "receive", "a", "dog"}, 1033));
        testing_support::WriteFileBytes(
            dir_ / "en.vsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        // The manager outlives the test, so its folder is kept for TearDown before it is
        // overwritten.
        savedFolder_ = m->Folder;
        m->Folder = dir_.str();
        // The search has to follow the change of Folder, and the lookup by language has to follow
        // the search; otherwise the engine would not be the one written above.
        m->FindEngines();
        engine_ = m->SpellcheckerForLanguage(1033, true);
        // A fatal failure here keeps the test body from running with a null engine_; TearDown
        // still runs.
        ASSERT_NE(engine_, nullptr);
        InstallSpellcheckDialog();
    }
    void TearDown() override {
        // The hooks hold lambdas that refer to locals of the test body, which are gone by now.
        // Clearing them keeps a later test from calling into them.
        SetSpellcheckShownHook({});
        SetSpellcheckAsk({});
        SetStrLstShownHook({});
        FreeSpellcheckDialog();
        TSpellcheckManager* m = GetSpellcheckManager();
        // Engines found in the temporary folder are dropped before the old folder returns, so that
        // a later test does not meet them. engine_ must not be used after this.
        m->Engines.clear();
        m->Folder = savedFolder_;
        // Some tests end with the whole-document bit still set, and a later test would otherwise
        // start with it.
        m->Flags = 0;
        DialogTest::TearDown();
    }
    // Asks about one word with `act` inside the dialog's modal loop.
    int32_t Ask(TSpellcheckQuestion& q, std::function<void(TSpellcheckForm&)> act) {
        q.Engine = engine_;
        // The hook stays installed after Ask returns, so it keeps its own copy of act. The form is
        // taken by reference because it is there as long as its modal loop runs. act has to finish
        // with something that closes the dialog, since the verdict comes back only when that loop
        // ends.
        SetSpellcheckShownHook([act](TSpellcheckForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        return ShowSpellcheckDialog(q);
    }
    // Builds a question with the first suggestion already set as the replacement: "recieve" with
    // {"receive", "relieve"} starts with "receive", and a word without suggestions starts with an
    // empty string.
    TSpellcheckQuestion Word(const std::string& word, std::vector<std::string> suggestions) {
        TSpellcheckQuestion q;
        q.Word = word;
        q.Suggestions = std::move(suggestions);
        // This reads q.Suggestions and not the parameter, which was moved from on the line before.
        q.Replacement = q.Suggestions.empty() ? std::string() : q.Suggestions.front();
        return q;
    }
    testing_support::TempDir dir_;
    std::string savedFolder_;
    // Obtained from the manager and not deleted here; Ask() writes it into the question it shows.
    TSpellchecker* engine_ = nullptr;
};

TEST_F(SpellcheckDlgTest, TheDialogShowsTheWordAndChangeTakesTheTypedReplacement) {
    TSpellcheckQuestion q = Word("recieve", {"receive", "relieve"});
    std::string caption, label, listed;
    // Neither the expected 0 nor the usual -1 for no selection, so the check below also fails if
    // the action never ran.
    int selected = -2;
    EXPECT_EQ(Ask(q,
                  [&](TSpellcheckForm& f) {
                      caption = f.GetText();
                      label = f.MisspeltWordLbl->GetText();
                      listed = f.SuggestLstBx->Item(0) + "," + f.SuggestLstBx->Item(1);
                      selected = f.SuggestLstBx->ItemIndex();
                      EXPECT_EQ(f.RplcWithEdt->GetText(), "receive");
                      EXPECT_FALSE(f.LexCmbBx->Enabled());  // no user dictionary yet
                      EXPECT_FALSE(f.EditLexBtn->Enabled());
                      f.SuggestLstBx->SetItemIndex(1);
                      // The selection is moved in code, so the click handler is called by hand;
                      // after it the edit box holds the second suggestion.
                      f.SuggestLstBx->OnClick(f.SuggestLstBx);
                      EXPECT_EQ(f.RplcWithEdt->GetText(), "relieve");
                      f.ChangeBtn->Click();
                  }),
              svChange);
    // rfind with position 0 is a test for a prefix: the rest of the caption is left open, and a
    // failure prints it.
    EXPECT_EQ(caption.rfind("Spellcheck - ", 0), 0u) << caption;
    EXPECT_EQ(label, "&Missing from the dictionary:");
    EXPECT_EQ(listed, "receive,relieve");
    EXPECT_EQ(selected, 0);
    // Change writes the edit box back into the question, so the caller gets "relieve" and not the
    // "receive" it passed in.
    EXPECT_EQ(q.Replacement, "relieve");

    // Without suggestions the list is grey, and Change takes whatever is typed.
    TSpellcheckQuestion none = Word("zqx", {});
    bool listEnabled = true;
    std::string only;
    EXPECT_EQ(Ask(none,
                  [&](TSpellcheckForm& f) {
                      listEnabled = f.SuggestLstBx->Enabled();
                      // The notice is an ordinary list item, so there is an item 0 to read even
                      // when there are no suggestions. The greyed list keeps it from being picked
                      // as a replacement.
                      only = f.SuggestLstBx->Item(0);
                      f.RplcWithEdt->SetText("zax");
                      f.ChangeBtn->Click();
                  }),
              svChange);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(only, "(no suggestions)");
    EXPECT_EQ(none.Replacement, "zax");

    // A doubled pair, then Cancel.
    TSpellcheckQuestion pair = Word("the the", {"the"});
    // The pair travels as one word, "the the"; the flag is what selects the other label.
    pair.Doubled = true;
    EXPECT_EQ(Ask(pair,
                  [&](TSpellcheckForm& f) {
                      label = f.MisspeltWordLbl->GetText();
                      f.CancelBtn->Click();
                  }),
              svCancel);
    EXPECT_EQ(label, "&Doubled words:");
}

TEST_F(SpellcheckDlgTest, ButtonsLeaveTheirEffectInTheEngine) {
    // The verdict alone does not tell Ignore from Ignore All, as both return svIgnore. The
    // difference is in the engine: after Ignore the word is still wrong, after Ignore All it is
    // correct, and after Change All the engine reports crChangeAll.
    struct Case {
        TSpellcheckForm::TAction action;
        int32_t verdict;
        int32_t checkAfter;  // what the engine says of the word afterwards
    } cases[] = {
        {TSpellcheckForm::saIgnore, svIgnore, crWrong},
        {TSpellcheckForm::saChangeAll, svChange, crChangeAll},
        {TSpellcheckForm::saIgnoreAll, svIgnore, crCorrect},
    };
    // A fresh word for each case, because Change All and Ignore All leave entries in the shared
    // engine that would change the result of the next case. There must be at least as many words
    // as cases.
    const char* words[] = {"zorp", "blix", "quoddle"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        TSpellcheckQuestion q = Word(words[i], {"zap"});
        EXPECT_EQ(Ask(q, [&](TSpellcheckForm& f) { f.Act(cases[i].action); }), cases[i].verdict) << words[i];
        std::vector<std::string> s;
        EXPECT_EQ(engine_->CheckWord(words[i], false, &s, 1033), cases[i].checkAfter) << words[i];
        // For a Change All word the replacement comes back through the suggestions list: "blix"
        // yields just "zap".
        if (cases[i].checkAfter == crChangeAll) EXPECT_EQ(s, (std::vector<std::string>{"zap"}));
    }

    // Adding needs a user dictionary: No makes none and keeps the dialog open.
    uint16_t answer = mrNo;
    // answer is captured by reference, so the action below can change the reply between two
    // attempts inside one open dialog. Messages without a Yes button get OK.
    SetMessagePresenter([&](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return (r.Buttons & mbYes) ? answer : uint16_t(mrOk);
    });
    TSpellcheckQuestion add = Word("velmo", {"vellum"});
    bool stayed = false;
    // The first attempt is answered No, which creates nothing and leaves the modal result at none.
    // The second is answered Yes, which creates the dictionary, adds the word and closes the
    // dialog. The verdict is svIgnore because the text itself needs no change.
    EXPECT_EQ(Ask(add,
                  [&](TSpellcheckForm& f) {
                      f.Act(TSpellcheckForm::saAddWord);
                      stayed = f.GetModalResult() == platform::ui::kModalNone;
                      answer = mrYes;
                      f.Act(TSpellcheckForm::saAddWord);
                  }),
              svIgnore);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(engine_->EditableLexiconPaths.size(), 1u);
    // The new file goes into the manager's folder under a numbered name, which the next step sees
    // in the combo box without its extension.
    EXPECT_EQ(engine_->EditableLexiconPaths[0].Path, (dir_ / "My Dictionary 1.tlx").string());
    EXPECT_EQ(engine_->CheckWord("velmo", false, nullptr, 1033), crCorrect);
    // The question is put once for each attempt, so No and then Yes give at least two messages.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("No custom dictionary is currently available for this language (", 0), 0u);

    // An empty replacement is refused with a message; a typed one is added and changes the word.
    messages.clear();
    TSpellcheckQuestion repl = Word("flurb", {});
    std::string dictionary;
    EXPECT_EQ(Ask(repl,
                  [&](TSpellcheckForm& f) {
                      // The dictionary made for "velmo" still belongs to the engine, so the combo
                      // box has an entry this time.
                      dictionary = f.LexCmbBx->Item(0);
                      // There are no suggestions, so the replacement box is still empty and this
                      // attempt has to be refused without closing the dialog.
                      f.Act(TSpellcheckForm::saAddReplacement);
                      EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
                      f.RplcWithEdt->SetText("flurbix");
                      f.Act(TSpellcheckForm::saAddReplacement);
                  }),
              svChange);
    EXPECT_EQ(dictionary, "My Dictionary 1");
    // Exactly one message: the refusal. With a dictionary present, the question about creating one
    // does not come up again.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please specify the word you want added to the dictionary.");
    EXPECT_EQ(repl.Replacement, "flurbix");
    EXPECT_EQ(engine_->CheckWord("flurbix", false, nullptr, 1033), crCorrect);

    // Edit... opens the dictionary at the word and leaves the dialog open.
    std::string initial;
    // The word list editor opens on top of the spelling dialog and runs its own loop. Its Cancel
    // button is clicked from inside that loop, or saEditDictionary would not return to the action
    // below.
    SetStrLstShownHook([&](TStrLstEditForm& e) {
        initial = e.StrEdt->GetText();
        forms_testing::AfterShow(e, [&e] { e.Buttons->ButtonsByKind[dbkCancel]->Click(); });
    });
    InstallWordListEditor();
    TSpellcheckQuestion edit = Word("grumf", {});
    EXPECT_EQ(Ask(edit,
                  [&](TSpellcheckForm& f) {
                      f.Act(TSpellcheckForm::saEditDictionary);
                      EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
                      // Editing leaves the spelling dialog open, so the action has to close it
                      // with another button.
                      f.Act(TSpellcheckForm::saIgnore);
                  }),
              svIgnore);
    EXPECT_EQ(initial, "grumf");
    // TearDown does not take the word list editor out again, so the test does it here.
    SetEditWordList(nullptr);
}

TEST_F(SpellcheckDlgTest, SingleWordModeOffersTheWholeDocumentForChangeAll) {
    TSpellcheckQuestion q = Word("teh", {"the"});
    // The mode used for one word from the context menu. There is no next word to go on to, and
    // Ignore is greyed.
    q.SingleWord = true;
    bool ignoreEnabled = true;
    EXPECT_EQ(Ask(q,
                  [&](TSpellcheckForm& f) {
                      ignoreEnabled = f.IgnoreBtn->Enabled();
                      f.Act(TSpellcheckForm::saChangeAll);  // Yes (the default answer)
                  }),
              svCancel);
    EXPECT_FALSE(ignoreEnabled);
    // svCancel alone would look like giving up. The flag on the manager carries the wish for a
    // whole run to the caller, which starts it after the dialog has closed.
    EXPECT_TRUE(GetSpellcheckManager()->Flags & kSpellcheckWholeDocument);
    EXPECT_EQ(engine_->CheckWord("teh", false, nullptr, 1033), crWrong);  // not in the Change All list
}

TEST_F(SpellcheckDlgTest, ARunAsksEachMisspellingAndOneUndoTakesBackItsChanges) {
    // "b)" numbers a list by hand and "2nd" is an ordinal: neither is asked about.
    const std::string original = "teh cat sat on teh mat and recieve a dgo.";
    // The language is set in both paragraphs because \pard starts the second one afresh, and the
    // run finds its engine by the language of the text.
    Open(("\\pard\\lang1033 " + original + "\\par\\pard\\lang1033 b) the 2nd\\par").c_str(), 0, 0, 0, 0);
    std::vector<std::string> asked;
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word);
        if (q.Word == "teh") {
            // Change All, as the dialog's button leaves it.
            q.Engine->ChangeAllLexicon->Replacements.push_back("the");
            q.Engine->ChangeAllLexicon->Words.Add("teh", 0);
            q.Replacement = "the";
            return int32_t(svChange);
        }
        if (q.Word == "recieve") return int32_t(svChange);  // the first suggestion
        return int32_t(svIgnore);
    });
    const TSpellcheckRunResult r = SpellcheckInteractively(*doc);
    // "teh" occurs twice but is asked about once: the second one meets the Change All entry and is
    // replaced without a question.
    EXPECT_EQ(asked, (std::vector<std::string>{"teh", "recieve", "dgo"}));
    // Two for "teh" and one for "recieve"; the ignored "dgo" does not count.
    EXPECT_EQ(r.Changes, 3);
    EXPECT_EQ(Plain(0), "the cat sat on the mat and receive a dgo.");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Spellchecking complete.\r3 change(s) made.");
    // Change All held for that run only.
    EXPECT_EQ(engine_->CheckWord("teh", false, nullptr, 1033), crWrong);
    // A single Undo has to take back the three replacements together, including the one made
    // without a question.
    UndoOperations(*doc, true);
    EXPECT_EQ(Plain(0), original);

    // Starting in the middle, the words before the caret come last; Cancel ends the run silently.
    asked.clear();
    messages.clear();
    PlaceCaret(0, 19);  // in "mat"
    // The word is recorded before the size is compared, so the first two questions are ignored and
    // the third cancels. From offset 19 the run meets "recieve" and "dgo", then wraps round to the
    // "teh" at offset 0 and ends there; the second "teh", at 15, is not reached.
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word);
        return int32_t(asked.size() < 3 ? svIgnore : svCancel);
    });
    EXPECT_TRUE(SpellcheckInteractively(*doc).Cancelled);
    EXPECT_EQ(asked, (std::vector<std::string>{"recieve", "dgo", "teh"}));
    EXPECT_TRUE(messages.empty());

    // Change with the replacement box emptied deletes the word.
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        // Where the caret was left does not matter here, because the misspellings other than "dgo"
        // are ignored wherever the run starts.
        if (q.Word != "dgo") return int32_t(svIgnore);
        q.Replacement.clear();
        return int32_t(svChange);
    });
    EXPECT_EQ(SpellcheckInteractively(*doc).Changes, 1);
    // Only the word goes. The space before it stays, which leaves "a ." at the end.
    EXPECT_EQ(Plain(0), "teh cat sat on teh mat and recieve a .");
}

TEST_F(SpellcheckDlgTest, ADoubledWordAndASelectionThenTheRestOfTheDocument) {
    Options.Flags2 |= 0x40;  // report doubled words
    Open("\\pard\\lang1033 the the cat sat on teh mat.\\par", 0, 0, 0, 0);
    std::vector<std::string> asked;
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word + (q.Doubled ? " (doubled)" : ""));
        // Change on a doubled pair keeps the replacement the run proposes, one copy of the word,
        // so "the the cat" becomes "the cat".
        return int32_t(q.Doubled ? svChange : svIgnore);
    });
    SpellcheckInteractively(*doc);
    EXPECT_EQ(asked, (std::vector<std::string>{"the the (doubled)", "teh"}));
    EXPECT_EQ(Plain(0), "the cat sat on teh mat.");

    // A selection of part of one word is checked whole, then the rest is offered.
    asked.clear();
    messages.clear();
    // "teh" covers offsets 15 to 17, so this selects only its "e". The run has to widen the
    // selection to the whole word before it checks.
    SelectRange(0, 16, 0, 17);  // inside "teh"
    SpellcheckInteractively(*doc);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Velmoria has finished checking the current selection.", 0), 0u) << messages[0];
    // The offer to go on is accepted, yet "teh" is listed once: the word already checked in the
    // selection is not asked about again.
    EXPECT_EQ(asked, (std::vector<std::string>{"teh"}));  // the rest has no other misspelling
}

TEST_F(SpellcheckDlgTest, TheContextMenuDialogChecksOneWordAndOnChangeAllTheWholeDocument) {
    Open("\\pard\\lang1033 the cat teh dgo mat.\\par", 0, 0, 0, 0);
    // The command takes its word from this shared record, which is filled by hand here. It is a
    // reference, so the assignments below change what the command sees.
    TCaretWordCheck& w = LastCaretWord();
    w = TCaretWordCheck{};
    w.WordEngine = engine_;
    w.WordText = "dgo";
    w.WordLanguage = 1033;
    w.WordMisspelled = true;
    // The span starts as a copy of the caret's position with length 3, and then only its offset is
    // moved. In "the cat teh dgo mat." the word "dgo" begins at 12.
    w.WordSpan = TDocSpan{doc->Caret, 3};
    w.WordSpan.Pos.Offset = 12;
    std::vector<std::string> asked;
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word + (q.SingleWord ? " (one)" : ""));
        // The callback does what the dialog does for Change All answered with Yes: it sets the
        // flag and returns svCancel. The questions of the run that follows are not in single-word
        // mode, so the flag is not set again.
        if (q.SingleWord) GetSpellcheckManager()->Flags |= kSpellcheckWholeDocument;  // Change All, Yes
        return int32_t(q.SingleWord ? svCancel : svIgnore);
    });
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellDialogForWord));
    // The whole document then, from the word on and round to the start.
    EXPECT_EQ(asked, (std::vector<std::string>{"dgo (one)", "dgo", "teh"}));
    // The command clears the flag once it has acted on it; left set, it would turn the next
    // single-word check into a whole run.
    EXPECT_FALSE(GetSpellcheckManager()->Flags & kSpellcheckWholeDocument);
    ASSERT_EQ(messages.size(), 1u);  // only the whole run reports
    EXPECT_EQ(messages[0], "Spellchecking complete.\r0 change(s) made.");

    // Ignored in the dialog for one word: nothing else is checked or reported.
    asked.clear();
    messages.clear();
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word);
        return int32_t(svIgnore);
    });
    // The record still describes "dgo" and the text is unchanged, as the words were ignored, so
    // the command can be given again. Without the flag it stops after one question.
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellDialogForWord));
    EXPECT_EQ(asked, (std::vector<std::string>{"dgo"}));
    EXPECT_TRUE(messages.empty());
    // The record points at an engine that TearDown is about to drop, so it is emptied first.
    w = TCaretWordCheck{};
}

TEST_F(SpellcheckDlgTest, TextWithoutALanguageIsOfferedOneAndCheckedAgain) {
    Open("\\pard\\lang1024 teh cat.\\par", 0, 0, 0, 0);
    std::vector<std::string> asked;
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word);
        return int32_t(svIgnore);
    });
    int offered = 0;
    int32_t chosen = 0;
    // Plays the language chooser: 0 stands for declining, and another value is handed back as the
    // chosen language. Both variables are captured by reference, so the second run can answer
    // differently.
    SetSpellcheckChooseLanguage([&](int32_t& lcid) {
        ++offered;
        lcid = chosen;
        return chosen != 0;
    });
    SpellcheckInteractively(*doc);  // declined: nothing checked, no report
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("No specific language coding could be found", 0), 0u);

    messages.clear();
    chosen = 1033;
    SpellcheckInteractively(*doc);
    // Declining is not remembered; the next run offers the choice again.
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"teh"}));
    // The chosen language is written into the text itself, so the words now have an engine to be
    // checked with.
    EXPECT_EQ(doc->Par(0)->LanguageAt(1), 1033);
    // The question about the language comes first again, then the report of the finished run.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Spellchecking complete.\r0 change(s) made.");
    // TearDown leaves this hook alone, and its lambda refers to locals of this test.
    SetSpellcheckChooseLanguage({});
}

TEST_F(SpellcheckDlgTest, AfterTheBodyTheHeadersAndFootersAreOfferedAndCheckedOnceEach) {
    // Two sections with headers of their own; the second shows the first's footer.
    Open("\\sectd{\\header\\pard\\lang1033 the hedder\\par}{\\footer\\pard\\lang1033 a futer\\par}"
         "\\pard\\lang1033 the cat teh\\sect\\sectd{\\header\\pard\\lang1033 a dgo\\par}"
         "\\pard\\lang1033 a mat\\par",
         0, 0, 0, 0);
    // Headers are reached through the laid-out pages, so the text has to be paginated before
    // doc->Pages can be used. The section break gives the second page.
    Paginate();
    ASSERT_GE(doc->Pages.size(), 2u);
    SetSpellcheckRunCommand([](int32_t id) { GetCommandManager().Execute(id); });
    std::vector<std::string> asked;
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word);
        // An added "x" gives a result that no suggestion would produce, and the changed words are
        // still misspelt, so later runs in this test can find "tehx" and "hedderx".
        q.Replacement = q.Word + "x";
        return int32_t(q.Word == "teh" || q.Word == "hedder" ? svChange : svIgnore);
    });
    TField* firstHeader = doc->Pages[0]->Header;
    ASSERT_NE(firstHeader, nullptr);
    const TSpellcheckRunResult r = SpellcheckInteractively(*doc);
    // The body comes first, then the two headers, then the footer. "futer" shows on both pages but
    // is asked about once, because the second section shares the first one's footer.
    EXPECT_EQ(asked, (std::vector<std::string>{"teh", "hedder", "dgo", "futer"}));
    EXPECT_EQ(r.Changes, 2);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Velmoria has finished checking the body of this document. Would you like to "
                           "spellcheck its headers and footers now?");
    EXPECT_EQ(messages.back(), "Spellchecking complete.\r2 change(s) made.");
    // Header and footer editing is left again, the caret where the run began.
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_EQ(Plain(0), "the cat tehx");
    // The header's text is made of paragraphs of the same document, so its index is looked up
    // before Plain() can read it.
    const int32_t headerPar = FirstParOfHeaderFooter(*doc, *firstHeader);
    EXPECT_EQ(Plain(headerPar), "the hedderx");
    // The changes in the body and in the header go with one Undo.
    UndoOperations(*doc, true);
    EXPECT_EQ(Plain(0), "the cat teh");
    EXPECT_EQ(Plain(FirstParOfHeaderFooter(*doc, *firstHeader)), "the hedder");
    RedoOperations(*doc);
    EXPECT_EQ(Plain(0), "the cat tehx");
    // Undo and Redo changed the text, so the pages are laid out again before the second page's
    // header is taken from them.
    Paginate();
    ASSERT_GE(doc->Pages.size(), 2u);

    // From a header: the others are offered, that one is not asked again,
    // and its editing goes on where the caret was.
    asked.clear();
    messages.clear();
    SetSpellcheckAsk([&](TSpellcheckQuestion& q) {
        asked.push_back(q.Word);
        return int32_t(svIgnore);
    });
    TField* secondHeader = doc->Pages[1]->Header;
    ASSERT_NE(secondHeader, nullptr);
    EditHeaderFooter(*doc, secondHeader, 1, nullptr);
    ASSERT_EQ(doc->EditedHeaderFooter, secondHeader);
    SpellcheckInteractively(*doc);
    // The active header comes first, then the other header with its redone "hedderx", then the
    // footer. The body's "tehx" is not asked about, since only headers and footers are offered
    // from here.
    EXPECT_EQ(asked, (std::vector<std::string>{"dgo", "hedderx", "futer"}));
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Velmoria has finished checking the active header/footer. Would you like to "
                           "spellcheck the other headers/footers of this document now?");
    EXPECT_EQ(doc->EditedHeaderFooter, secondHeader);

    // Declined: only the body is checked.
    EditHeaderFooter(*doc, nullptr, 0, nullptr);
    asked.clear();
    // Answers No wherever that button exists, which declines the offer after the body; plain
    // messages still get OK.
    SetMessagePresenter([&](const TMessageRequest& m) {
        messages.push_back(m.Text);
        return uint16_t((m.Buttons & mbNo) ? mrNo : mrOk);
    });
    SpellcheckInteractively(*doc);
    EXPECT_EQ(asked, (std::vector<std::string>{"tehx"}));
    SetSpellcheckRunCommand({});
}

// Pictures of the dialog for a person to look at (scripts/screenshot-dialogs).
TEST_F(SpellcheckDlgTest, DialogPictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    // Skipped in ordinary runs, as it only writes an image and compares nothing with it.
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TSpellcheckQuestion q = Word("recieve", {"receive", "relieve", "reprieve"});
    Ask(q, [dir](TSpellcheckForm& f) {
        // Events are pumped first so that the dialog has been painted when its image is saved.
        platform::ui::PumpEvents(150);
        EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/spellcheck-dialog.png"));
        f.CancelBtn->Click();
    });
}

}  // namespace
