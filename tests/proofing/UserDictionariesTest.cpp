// User dictionaries: the capitalisation a word is stored in, new dictionary
// names, and words added and removed that survive a restart of the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SpellTestSupport.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/UserDictionaries.h"

namespace {

TEST(UserDictionaries, TheCaseAWordIsStoredIn) {
    // The capitalised form raises the first letter of each part after a hyphen or apostrophe and
    // lowers the rest, so "McDonald" becomes "Mcdonald". The user is asked about "NASA",
    // "Jean-luc" and "O'neil", but not about words in small letters or with a mixed form such as
    // "iPod".
    struct Case {
        const char* word;
        int32_t lcid;
        bool ask;
        const char* capitalized;
        int32_t preselected;
    } cases[] = {
        {"hello", 1033, false, "Hello", 2},
        {"NASA", 1033, true, "Nasa", 3},
        {"Jean-luc", 1036, true, "Jean-Luc", 2},
        {"o'neil", 1033, false, "O'Neil", 2},
        {"O'neil", 1033, true, "O'Neil", 2},
        {"iPod", 1033, false, "Ipod", 2},
        {"McDonald", 1033, false, "Mcdonald", 2},
        {"A", 1033, false, "A", 2},
        {"", 1033, false, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const TWordCaseChoice choice = WordCaseChoiceFor(c.word, c.lcid);
        EXPECT_EQ(choice.Ask, c.ask);
        EXPECT_EQ(choice.Capitalized, c.capitalized);
        // The preselected answer matters only when a question is asked; in the other rows the 2 is
        // a filler and is not compared.
        if (c.ask) EXPECT_EQ(choice.Preselected, c.preselected);
    }
    // The answer decides the form; cancelling adds nothing.
    for (int32_t answer : {0, 1, 2, 3}) {
        // The answers are 0 for cancel, 1 for small letters, 2 for the capitalised form and 3 for
        // capitals. After 0 the word is left as it was and AdjustWordCase returns false, which
        // tells the caller to stop.
        SetAskWordCase([&](const TWordCaseChoice&) { return answer; });
        std::string w = "Paris";
        const bool go = AdjustWordCase(w, 1033);
        EXPECT_EQ(go, answer != 0);
        EXPECT_EQ(w, answer == 1 ? "paris" : answer == 3 ? "PARIS" : "Paris");
    }
    // The last callback refers to the loop variable, which no longer exists, so it has to be
    // removed before anything can call it.
    SetAskWordCase(nullptr);
}

TEST(UserDictionaries, NewNamesTakeTheFirstFreeNumber) {
    testing_support::TempDir dir;
    EXPECT_EQ(NewUserDictionaryName(dir.str()), (dir / "My Dictionary 1.tlx").string());
    testing_support::WriteFileBytes(dir / "My Dictionary 1.tlx", "");
    // A folder given with a trailing slash must lead to the same path, without a doubled
    // separator.
    EXPECT_EQ(NewUserDictionaryName(dir.str() + "/"), (dir / "My Dictionary 2.tlx").string());
}

TEST(UserDictionaries, AddedAndRemovedWordsSurviveARestart) {
    spell_test::TEngineFolder folder;
    folder.WriteLexicon("en.zlx", {"the", "cat"});
    folder.WriteText("user.tlx", "");
    TSpellchecker& engine = folder.Start(1033, {"en.zlx"}, {"user.tlx"});
    // Copied because the engine that owns the path is destroyed at the first restart.
    const std::string vsc = engine.DescriptionPath;
    const auto restarted = [&] {
        // The old engine must be gone before the new one is built. With the assignment alone, the
        // new engine would be constructed first and the old one would save only afterwards. After
        // each call, earlier references and pointers to the engine are invalid.
        folder.engine.reset();  // saves the modified dictionary
        folder.engine = std::make_unique<TSpellchecker>(vsc);
        folder.engine->Start();
        return folder.engine.get();
    };
    EXPECT_EQ(engine.CheckWord("zorblat", false, nullptr, 1033), crWrong);
    // The word is normalised before it is stored: "zorblat's" loses its ending, which is why plain
    // "zorblat" is accepted below. The last argument is the position of the dictionary in the
    // editable list.
    EXPECT_TRUE(AddWordToUserDictionary(engine, "zorblat's", 0));
    EXPECT_TRUE(AddWordToUserDictionary(engine, "quoddle", 0));
    EXPECT_EQ(engine.CheckWord("zorblat", false, nullptr, 1033), crCorrect);

    TSpellchecker* again = restarted();
    EXPECT_EQ(again->CheckWord("zorblat", false, nullptr, 1033), crCorrect);
    EXPECT_EQ(again->CheckWord("quoddle", false, nullptr, 1033), crCorrect);
    EXPECT_TRUE(RemoveWordFromUserDictionaries(*again, "quoddle"));
    // Removing a word that no user dictionary holds is reported as false, not treated as done.
    EXPECT_FALSE(RemoveWordFromUserDictionaries(*again, "never-added"));

    again = restarted();
    EXPECT_EQ(again->CheckWord("zorblat", false, nullptr, 1033), crCorrect);
    EXPECT_EQ(again->CheckWord("quoddle", false, nullptr, 1033), crWrong);

    // No dictionary asked for: a new one is made, listed first and kept.
    EXPECT_TRUE(AddWordToUserDictionary(*again, "blorft", -1));
    ASSERT_FALSE(again->EditableLexiconPaths.empty());
    EXPECT_EQ(again->EditableLexiconPaths[0].Path, (folder.dir / "My Dictionary 1.tlx").string());
    again = restarted();
    EXPECT_EQ(again->CheckWord("blorft", false, nullptr, 1033), crCorrect);
    // "zorblat" lives in user.tlx, so this shows that the new dictionary was added beside the old
    // one and did not replace it.
    EXPECT_EQ(again->CheckWord("zorblat", false, nullptr, 1033), crCorrect);

    // A word that normalises to nothing, or a list that is not a dictionary, adds nothing.
    EXPECT_FALSE(AddWordToUserDictionary(*again, "", 0));
    EXPECT_FALSE(AddWordToUserDictionary(*again, "word", 7));
}

TEST(UserDictionaries, EditedWordsReplaceTheDictionaryAndSurviveARestart) {
    spell_test::TEngineFolder folder;
    folder.WriteLexicon("en.zlx", {"the", "cat"});
    folder.WriteText("user.tlx", "zorblat\r\nquoddle\r\n");
    TSpellchecker& engine = folder.Start(1033, {"en.zlx"}, {"user.tlx"});
    const std::string vsc = engine.DescriptionPath;
    // Without an editor nothing can be edited.
    EXPECT_FALSE(EditUserDictionary(engine, 0));

    std::vector<std::string> shown;
    std::string caption;
    bool accept = false;
    // Stands in for the dialog. It changes the words even when it returns false, so the Cancel
    // case proves that the edited list is thrown away and not merely left untouched.
    SetEditWordList([&](std::vector<std::string>& words, const std::string& c, const std::string& label, int32_t lcid) {
        shown = words;
        caption = c;
        EXPECT_EQ(label, "&Words:");
        EXPECT_EQ(lcid, 1033);
        words = {"blorft", "new york", "zorblat"};
        return accept;
    });
    EXPECT_FALSE(EditUserDictionary(engine, 0));  // Cancel: unchanged
    // The file lists "zorblat" first; the editor gets the words sorted.
    EXPECT_EQ(shown, (std::vector<std::string>{"quoddle", "zorblat"}));
    EXPECT_EQ(caption, "Dictionary \"user.tlx\"");
    EXPECT_EQ(engine.CheckWord("quoddle", false, nullptr, 1033), crCorrect);
    EXPECT_EQ(engine.CheckWord("blorft", false, nullptr, 1033), crWrong);

    accept = true;
    const int32_t generation = GetSpellcheckManager()->DictionaryGeneration;
    EXPECT_TRUE(EditUserDictionary(engine, 0));
    // The generation has to grow with an accepted edit, so that code holding results from the old
    // words can notice the change.
    EXPECT_GT(GetSpellcheckManager()->DictionaryGeneration, generation);
    EXPECT_EQ(engine.CheckWord("blorft", false, nullptr, 1033), crCorrect);
    // The edited list replaces the dictionary as a whole: "quoddle" was not in it and is therefore
    // no longer accepted.
    EXPECT_EQ(engine.CheckWord("quoddle", false, nullptr, 1033), crWrong);
    folder.engine.reset();  // saves the modified dictionary
    folder.engine = std::make_unique<TSpellchecker>(vsc);
    folder.engine->Start();
    EXPECT_EQ(folder.engine->CheckWord("blorft", false, nullptr, 1033), crCorrect);
    EXPECT_EQ(folder.engine->CheckWord("quoddle", false, nullptr, 1033), crWrong);
    EXPECT_FALSE(EditUserDictionary(*folder.engine, 7));  // no such dictionary
    // The callback refers to local variables of this test, so it must not outlive them.
    SetEditWordList(nullptr);
}

} // namespace
