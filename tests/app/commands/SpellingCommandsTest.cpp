/*
 * Runs the spelling commands against an engine loaded from a one-word lexicon in a temporary
 * folder. Each test writes the word under the caret straight into the record LastCaretWord()
 * returns, so no document is needed, then runs a command by its id and reads the effect back
 * through the engine's CheckWord. The record, the spellcheck manager and the message and word list
 * hooks are shared by the whole process, so whatever a test changes there has to be put back
 * before the next one runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/Command.h"
#include "app/commands/SpellingCommands.h"
#include "dialogs/proofing/WordListEditor.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/Locale.h"
#include "proofing/UserDictionaries.h"
#include "editing/operations/SpellingSetup.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "support/TestSupport.h"

namespace {

class SpellingCommandsTest : public ::testing::Test {
protected:
    // The files must be on disk and Folder must point at them before FindEngines runs. The
    // language 1033 has to agree in the lexicon, the .vsc file and the lookup. Since the lexicon
    // holds only "word", made-up words such as "zorblat" start out wrong.
    void SetUp() override {
        testing_support::WriteFileBytes(dir_ / "en.zlx", BuildCompiledLexicon({"word"}, 1033));
        testing_support::WriteFileBytes(
            dir_ / "en.vsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        saved_ = m->Folder;
        m->Folder = dir_.str();
        m->FindEngines();
        engine_ = m->SpellcheckerForLanguage(1033, true);
        // A fatal failure here skips the test body but not TearDown, which can still restore
        // Folder because saved_ was filled before the scan.
        ASSERT_NE(engine_, nullptr);
    }
    void TearDown() override {
        // The caret record goes first, as its WordEngine may still point at an engine that the
        // clear below drops from the manager.
        LastCaretWord() = TCaretWordCheck{};
        TSpellcheckManager* m = GetSpellcheckManager();
        m->Engines.clear();
        m->Folder = saved_;
    }
    testing_support::TempDir dir_;
    std::string saved_;
    TSpellchecker* engine_ = nullptr;
};

} // namespace

TEST_F(SpellingCommandsTest, IgnoreAllAndClearIgnoredWords) {
    // A reference, not a copy: the fields set here are the ones the commands look at.
    TCaretWordCheck& w = LastCaretWord();
    w.WordEngine = engine_;
    w.WordText = "zorblat's";
    w.WordLanguage = 1033;
    EXPECT_EQ(engine_->CheckWord("zorblat", true, nullptr, 1033), crWrong);
    // Read before the command so that the check below sees a rise; the size of the step doesn't
    // matter.
    const int32_t generation = GetSpellcheckManager()->DictionaryGeneration;
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellIgnoreAll));
    EXPECT_GT(GetSpellcheckManager()->DictionaryGeneration, generation);
    // Ignored without its ending, for every form of the word.
    EXPECT_EQ(engine_->CheckWord("zorblat", true, nullptr, 1033), crCorrect);
    EXPECT_EQ(engine_->CheckWord("zorblat's", true, nullptr, 1033), crCorrect);
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellClearIgnored));
    EXPECT_EQ(engine_->CheckWord("zorblat", true, nullptr, 1033), crWrong);

    // A word whose engine went with a rescan, or no word at all, changes nothing.
    w.WordEngine = reinterpret_cast<TSpellchecker*>(&w);
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellIgnoreAll));
    w = TCaretWordCheck{};
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellDeleteDoubled));
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellNoSuggestions));
    // The result tells whether the id is a spelling command, not whether anything changed: the
    // calls above return true even with an empty record, while 100 is turned down.
    EXPECT_FALSE(ExecuteSpellingCommand(GetCommandManager(), 100));
}

// Without a user dictionary the user is asked before one is made; No
// leaves the word flagged and makes nothing.
TEST_F(SpellingCommandsTest, AddToDictionaryOffersANewUserDictionaryAndKeepsTheWordThere) {
    TCaretWordCheck& w = LastCaretWord();
    w.WordEngine = engine_;
    w.WordText = "zorblat";
    w.WordLanguage = 1033;
    w.WordMisspelled = true;
    // The question is only asked while this list is empty, so the test depends on starting without
    // a user dictionary.
    ASSERT_TRUE(engine_->EditableLexiconPaths.empty());
    testing_support::MessageCatcher asked(mrNo);
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellAddToDictionary));
    ASSERT_EQ(asked.messages.size(), 1u);
    EXPECT_EQ(asked.messages[0].Text, "No custom dictionary is currently available for this language (" +
                                          platform::LocaleLanguageDisplayName(1033) +
                                          "). Would you like to create one?");
    EXPECT_EQ(asked.messages[0].Buttons, mbYes | mbNo);
    EXPECT_TRUE(engine_->EditableLexiconPaths.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "My Dictionary 1.tlx"));
    EXPECT_EQ(engine_->CheckWord("zorblat", true, nullptr, 1033), crWrong);
    EXPECT_TRUE(w.WordMisspelled);

    // The same catcher goes on counting: one message from No, a second from Yes, and still two
    // after "quoddle".
    asked.answer = mrYes;
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellAddToDictionary));
    EXPECT_EQ(asked.messages.size(), 2u);
    EXPECT_EQ(engine_->CheckWord("zorblat", true, nullptr, 1033), crCorrect);
    EXPECT_FALSE(w.WordMisspelled);
    ASSERT_EQ(engine_->EditableLexiconPaths.size(), 1u);
    EXPECT_EQ(engine_->EditableLexiconPaths[0].Path, (dir_ / "My Dictionary 1.tlx").string());
    // The next word goes to the same dictionary without a question.
    w.WordText = "quoddle";
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellAddToDictionary));
    EXPECT_EQ(asked.messages.size(), 2u);
    EXPECT_EQ(engine_->EditableLexiconPaths.size(), 1u);
    EXPECT_EQ(engine_->CheckWord("quoddle", true, nullptr, 1033), crCorrect);
}

TEST_F(SpellingCommandsTest, EditDictionaryOffersANewDictionaryAndStartsAtTheWord) {
    TCaretWordCheck& w = LastCaretWord();
    w.WordEngine = engine_;
    w.WordText = "zorblat";
    w.WordLanguage = 1033;
    w.WordMisspelled = true;
    uint16_t answer = mrNo;
    std::vector<std::string> asked;
    // The presenter reads answer by reference, so setting it to mrYes later changes the reply
    // without installing another hook.
    TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest& r) {
        asked.push_back(r.Text);
        return answer;
    });
    int edits = 0;
    // Takes the editor's place: it adds the word offered as the initial entry and returns true to
    // accept the list, which is how "zorblat" becomes correct further down.
    SetEditWordList([&](std::vector<std::string>& words, const std::string&, const std::string&, int32_t) {
        ++edits;
        EXPECT_EQ(StrLstInitialEntry(), "zorblat");
        words.push_back(StrLstInitialEntry());
        return true;
    });
    // No dictionary and No to the offer: nothing is made or opened.
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellEditDictionary));
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 yields 0 only if the text starts with this prefix, which stops before
    // the language's display name.
    EXPECT_EQ(asked[0].rfind("No custom dictionary is currently available for this language (", 0), 0u) << asked[0];
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(engine_->EditableLexiconPaths.empty());

    answer = mrYes;
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellEditDictionary));
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(engine_->EditableLexiconPaths.size(), 1u);
    EXPECT_EQ(engine_->EditableLexiconPaths[0].Path, (dir_ / "My Dictionary 1.tlx").string());
    EXPECT_EQ(engine_->CheckWord("zorblat", true, nullptr, 1033), crCorrect);
    EXPECT_FALSE(w.WordMisspelled);
    // With a dictionary the editor opens at once.
    EXPECT_TRUE(ExecuteSpellingCommand(GetCommandManager(), cmSpellEditDictionary));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(asked.size(), 2u);
    // Both hooks capture locals of this test by reference, so neither may stay installed after it
    // returns.
    SetEditWordList(nullptr);
    SetStrLstInitialEntry({});
    SetMessagePresenter(std::move(saved));
}
