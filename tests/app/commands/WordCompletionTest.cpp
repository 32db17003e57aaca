// Word completion while typing: finished words are collected, the letters
// before the caret offer them, and a chosen candidate replaces the typed
// fragment in one undo step.
#include <cstdlib>
#include "app/MainTestSupport.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/WordCompletionCommands.h"
#include "docwindow/CompletionPopup.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "editing/operations/TypedCompletion.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Simulate.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

// Gives the tests a small English lexicon in a temporary folder, a document opened from RTF, and
// typing that goes through the same insert operation and spelling note for each character. The
// engine, the options, the command hooks and the dialogs are shared by the whole program, so SetUp
// keeps their old values and TearDown puts them back in reverse order.
class WordCompletionTest : public main_test::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        InstallDocWindow();
        // Copied after InstallDocWindow and before InstallWordCompletion: restoring the copies in
        // TearDown takes back changes made from here on, and UninstallDocWindow then meets the
        // state its own installer left.
        savedHooks_ = CommandHooks();
        savedDialogs_ = CommandDialogs();
        InstallWordCompletion();
        // "go" and "to" are in the lexicon on purpose, so when they are not collected it is their
        // length that decides and not an unknown spelling. "Paris" is stored with its capital,
        // which the test of added selections relies on.
        testing_support::WriteFileBytes(
            spellDir_ / "en.zlx",
            BuildCompiledLexicon({"the", "these", "theme", "there", "thesis", "water", "waterfall", "go", "to", "Paris"},
                                 1033));
        // The language here has to match the 1033 that Engine() asks for and the \lang1033 of the
        // opened text. Both files must exist before FindEngines looks through the folder.
        testing_support::WriteFileBytes(spellDir_ / "en.vsc",
                                        "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        savedFolder_ = m->Folder;
        m->Folder = spellDir_.str();
        m->FindEngines();
        savedFlags2_ = Options.Flags2;
        savedEdit_ = Options.Edit;
        Options.Flags2 |= 0x80;  // spelling as you type
        Options.Edit.ZorizIzid = true;
    }
    void TearDown() override {
        HideCompletionPopup();
        ForgetCompletion();
        Options.Flags2 = savedFlags2_;
        Options.Edit = savedEdit_;
        TSpellcheckManager* m = GetSpellcheckManager();
        // Drops the engines that were read from the temporary folder, and the words collected in
        // them, so that a later test does not find them.
        m->Engines.clear();
        m->Folder = savedFolder_;
        GetDocDispatcher().CloseAll();
        SetCommandHooks(savedHooks_);
        SetCommandDialogs(savedDialogs_);
        UninstallDocWindow();
        MainTest::TearDown();
    }
    // The text is raw RTF placed in the body, so "\\par " opens a document whose first paragraph
    // is empty. The new document is taken from the end of the dispatcher's list, and the reference
    // holds until that document is closed.
    TDoc& Open(const std::string& text) {
        const std::string path = (dir / "complete.rtf").string();
        testing_support::WriteFileBytes(
            path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\lang1033\\fs24 " + text + "}");
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
        return *GetDocDispatcher().Docs.back();
    }
    TSpellchecker& Engine() { return *GetSpellcheckManager()->SpellcheckerForLanguage(1033, true); }
    // Types at the end of the first paragraph, character by character.
    static void Type(TDoc& doc, const std::string& chars) {
        for (char c : chars) {
            // The caret is sent to the paragraph's end before the insertion, so the character is
            // appended wherever the last step left the caret, and again afterwards, so that the
            // spelling note sees it behind the new character.
            GoTo(doc, 0, doc.Par(0)->Text.Size, 0, 0);
            TMemory text;
            text.AppendByte(uint8_t(c));
            uint16_t flags = 0;
            void* args[] = {&text, &flags};
            ExecuteOperation(doc, okInsertChar, args);
            GoTo(doc, 0, doc.Par(0)->Text.Size, 0, 0);
            // A blank or a comma reports the word as finished. "wat" without a blank after it
            // therefore stays a fragment that can be completed.
            NoteTypedForSpelling(doc, c == ' ' || c == ',');
        }
    }
    static std::string Text(const TDoc& doc) {
        const TPar& p = *doc.Par(0);
        std::string s(reinterpret_cast<const char*>(p.Text.Data), size_t(p.Text.Size));
        if (!s.empty() && s.back() == '\x2') s.pop_back();  // the paragraph's end
        return s;
    }
    // As a member it is destroyed after TearDown has run, so the lexicon files outlast the engines
    // that use them.
    testing_support::TempDir spellDir_;
    std::string savedFolder_;
    uint32_t savedFlags2_ = 0;
    decltype(Options.Edit) savedEdit_;
    TCommandHooks savedHooks_;
    TCommandDialogs savedDialogs_;
};

} // namespace

TEST_F(WordCompletionTest, TypedWordsAreOfferedInTheCaseOfTheFragment) {
    TDoc& doc = Open("\\par ");
    Type(doc, "go to these theme there waterfall ");
    TSpellchecker& e = Engine();
    // Short words and words the lexicon does not know are not collected.
    EXPECT_LT(e.CollectedWords.IndexOfExact("go"), 0);
    for (const char* w : {"these", "theme", "there", "waterfall"}) EXPECT_GE(e.CollectedWords.IndexOfExact(w), 0) << w;
    EXPECT_GE(e.TypedPhrases.IndexOfExact("these theme"), 0);

    struct Case {
        const char* typed;
        std::vector<std::string> offered;
    };
    // The cases share one document and build on each other: the last word grows from "Th" to
    // "The", then " wat" starts a new one that "erfall" completes. Two letters offer nothing
    // although three collected words begin with them; the third letter brings the offer.
    const Case cases[] = {
        {"Th", {}},
        {"e", {"These", "Theme", "There"}},  // "The": capitalised
        {" wat", {"waterfall"}},
        {"erfall", {}},  // nothing left to add
    };
    for (const Case& c : cases) {
        Type(doc, c.typed);
        CompleteWord(doc);
        std::vector<std::string> got = CurrentCompletion().Candidates;
        // Both lists are sorted because the order of the candidates is not what is tested here.
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = c.offered;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << Text(doc);
    }
}

TEST_F(WordCompletionTest, AChosenCandidateReplacesTheFragmentInOneUndoStep) {
    TDoc& doc = Open("\\par ");
    Type(doc, "waterfall ");
    Type(doc, "wat");
    ASSERT_TRUE(CompleteWord(doc));
    const std::string before = Text(doc);
    const int32_t undo = doc.UndoIndex;
    ASSERT_TRUE(AcceptCompletion(doc, 0));
    // The fragment "wat" starts at offset 10, behind "waterfall ". Its three letters give way to
    // nine, which puts the caret at 10 + 9 = 19.
    EXPECT_EQ(Text(doc), "waterfall waterfall");
    EXPECT_EQ(doc.Caret.Offset, 19);
    EXPECT_EQ(doc.UndoIndex, undo + 1);
    // The number kept with a collected word is its count; one typing and one accepted offer bring
    // it to 3.
    EXPECT_EQ(Engine().CollectedWords.Object(size_t(Engine().CollectedWords.IndexOfExact("waterfall"))), 3);
    GetCommandManager().Execute(cmEditUndo);
    EXPECT_EQ(Text(doc), before);
    // An offer made before the text changed is refused.
    ASSERT_TRUE(CompleteWord(doc));
    Type(doc, "x");
    EXPECT_FALSE(AcceptCompletion(doc, 0));
    EXPECT_EQ(Text(doc), before + "x");
}

// Adding a selection keeps capitals only where the language wants them; a
// text already collected counts once more and keeps its fewest capitals.
TEST_F(WordCompletionTest, AddingTheSelectionKeepsCapitalsOnlyWhereTheLexiconWantsThem) {
    testing_support::MessageCatcher catcher;
    TSpellchecker& e = Engine();
    e.CollectedWords.clear();
    // Stored in capitals with a count of 4, so the later steps can show the count rising and the
    // spelling losing capitals.
    e.CollectedWords.Add("WATER", 4);
    struct Step {
        const char* selected;
        const char* collected;  // word:count, in list order
    };
    // Each expected string is the whole list after that step, since the list carries over. Its
    // order ignores case: "waterfall" stands before "XYZQW". Blanks alone add nothing and raise no
    // message; the last text has 6 * 11 + 3 = 69 characters, above the limit of 63, and causes the
    // single message checked at the end.
    const Step steps[] = {
        {"  PARIS", "Paris:1 WATER:4"},                      // the lexicon's spelling, leading blanks gone
        {"WATERFALL", "Paris:1 WATER:4 waterfall:1"},        // the lower-case form is a word
        {"XYZQW", "Paris:1 WATER:4 waterfall:1 XYZQW:1"},    // unknown: as typed
        {"Water", "Paris:1 Water:5 waterfall:1 XYZQW:1"},    // fewer capitals replace the stored text
        {"WATER", "Paris:1 Water:6 waterfall:1 XYZQW:1"},    // more capitals only count
        {"   ", "Paris:1 Water:6 waterfall:1 XYZQW:1"},
        {"abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij abc",
         "Paris:1 Water:6 waterfall:1 XYZQW:1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.selected);
        TDoc& doc = Open(std::string(step.selected) + "\\par ");
        // One less than the size leaves the paragraph's end mark out of the selection.
        Select(doc, 0, 0, 0, doc.Par(0)->Text.Size - 1, 0);
        UpdateSelectionFormat(doc);
        GetCommandManager().Execute(864);
        std::string collected;
        for (size_t i = 0; i < e.CollectedWords.size(); ++i)
            collected += (i ? " " : "") + e.CollectedWords[i] + ":" + std::to_string(e.CollectedWords.Object(i));
        EXPECT_EQ(collected, step.collected);
        GetDocDispatcher().CloseDocument(&doc, true);
    }
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text,
              "The string that you want to add to Zoriz Izid is overlong. The maximum allowed is 63 characters.");
}

TEST_F(WordCompletionTest, EncryptedDocumentsTeachNothingUnlessAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // The list belongs to the engine and outlives the documents, so it is emptied for each
        // pass.
        Engine().CollectedWords.clear();
        Options.Edit.ZorizIzid_DontCollectEncDoc = !allowed;
        TDoc& doc = Open("\\par ");
        // A password that is not empty is what makes the document count as encrypted; it must be
        // set before the typing.
        doc.Password = "scrambled";
        Type(doc, "these waterfall ");
        EXPECT_EQ(Engine().CollectedWords.empty(), !allowed);
        doc.Password.clear();
        GetDocDispatcher().CloseDocument(&doc, true);
    }
    // A fresh TOptions is asked, because the loop has changed the global one.
    EXPECT_TRUE(TOptions().Edit.ZorizIzid_DontCollectEncDoc);  // the default
}

TEST_F(WordCompletionTest, ThePopupTakesItsChoiceFromTheKeys) {
    TDoc& doc = Open("\\par ");
    Type(doc, "these theme ");
    Type(doc, "the");
    TDocForm* form = DocFormOf(doc);
    ASSERT_NE(form, nullptr);
    OfferCompletionAfterTyping(*form);
    ASSERT_TRUE(CompletionPopupShown());
    const std::vector<std::string> rows = CompletionPopupRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(CompletionPopupKey(*form, platform::ui::VK_DOWN));
    const int choice = CompletionPopupChoice();
    ASSERT_GE(choice, 0);
    // Copied before Return is pressed, as accepting the candidate may end the current offer. Two
    // rows were shown, for "these" and "theme".
    const std::string chosen = CurrentCompletion().Candidates[size_t(choice)];
    EXPECT_TRUE(CompletionPopupKey(*form, platform::ui::VK_RETURN));
    EXPECT_FALSE(CompletionPopupShown());
    EXPECT_EQ(Text(doc), "these theme " + chosen);
    // Esc drops the pop-up and changes nothing; a caret key hides it too.
    Type(doc, " the");
    OfferCompletionAfterTyping(*form);
    ASSERT_TRUE(CompletionPopupShown());
    EXPECT_TRUE(CompletionPopupKey(*form, platform::ui::VK_ESCAPE));
    EXPECT_FALSE(CompletionPopupShown());
    OfferCompletionAfterTyping(*form);
    // False means the key was not used up: the pop-up closes, and the caller can still move the
    // caret with it. Down, Return and Esc above return true.
    EXPECT_FALSE(CompletionPopupKey(*form, platform::ui::VK_LEFT));
    EXPECT_FALSE(CompletionPopupShown());
    EXPECT_EQ(Text(doc), "these theme " + chosen + " the");
    // The window goes with the document windows, while the toolkit is
    // there: left to the end of the process it would outlive the toolkit.
    ASSERT_NE(CompletionPopupWindow(), nullptr);
    GetDocDispatcher().CloseAll();
    UninstallDocWindow();
    EXPECT_EQ(CompletionPopupWindow(), nullptr);
    // Installed again so that the uninstall in TearDown has its counterpart.
    InstallDocWindow();
}

TEST_F(WordCompletionTest, PopupPicture) {
    const char* shots = std::getenv("VEL_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TDoc& doc = Open("\\par ");
    Type(doc, "these theme there thesis ");
    Type(doc, "The");
    TDocForm* form = DocFormOf(doc);
    ASSERT_NE(form, nullptr);
    OfferCompletionAfterTyping(*form);
    ASSERT_TRUE(CompletionPopupShown());
    // Lets the toolkit handle its pending events, so the pop-up is painted before its picture is
    // saved.
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(*CompletionPopupWindow(), std::string(shots) + "/completion-popup.png"));
}

TEST_F(WordCompletionTest, ATakenPhraseLetsAutoCorrectSeeItsFirstWord) {
    // Asked before the worker is replaced, because the end of the test needs to know whether there
    // was one to bring back.
    const bool installed = HasOperationWorker(okAutoCorrectTyped);
    std::vector<std::pair<char, int32_t>> calls;
    SetOperationWorker(okAutoCorrectTyped, {[&](TDoc&, TOperationArgs a) {
                                                const auto* text = static_cast<const TMemory*>(a[0]);
                                                const auto* at = static_cast<const TDocPos*>(a[1]);
                                                calls.emplace_back(char(text->Data[0]), at->Offset);
                                                return false;
                                            },
                                            {},
                                            {}});
    Options.Autocorrect.AsYouType = true;
    TDoc& doc = Open("\\par ");
    Type(doc, "go the");
    Engine().CollectedWords.clear();
    // With the list emptied first, this phrase is the one candidate, and Return takes it without a
    // Down key.
    Engine().CollectedWords.Add("theme park", 1);
    TDocForm* form = DocFormOf(doc);
    ASSERT_NE(form, nullptr);
    OfferCompletionAfterTyping(*form);
    ASSERT_TRUE(CompletionPopupShown());
    EXPECT_TRUE(CompletionPopupKey(*form, platform::ui::VK_RETURN));
    EXPECT_EQ(Text(doc), "go theme park");
    // In "go theme park" the blank inside the phrase is at offset 8, so the worker is called once
    // with the position just behind it, 9. The caret still ends behind the whole phrase, at 13.
    EXPECT_EQ(calls, (std::vector<std::pair<char, int32_t>>{{' ', 9}}));
    EXPECT_EQ(doc.Caret.Offset, 13);
    if (installed)
        InstallAutoCorrect();
    else
        SetOperationWorker(okAutoCorrectTyped, {});
}
