/*
 * Checks which corrections the spelling engines offer, in what order and how many. Words go
 * through Suggest, which runs CheckWord with a list to fill, and the tests look at the first
 * entry, at the presence or absence of a form, and at the limit of six. Two engines are started
 * once and shared between tests: one over the built word lists, one over Hunspell. Tests that
 * depend on exact lexicon contents start their own engine in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SpellTestSupport.h"

using spell_test::TEngineFolder;

namespace {

// The engine over the word lists the build made from the system's lists.
TSpellchecker& BuiltInEnglish(int lcid = 1033) {
    // One engine per language is kept for the whole run, so the large lists load once. operator[]
    // inserts an empty pointer for a new language, which is what triggers the start below.
    static std::map<int, std::unique_ptr<TSpellchecker>> engines;
    auto& e = engines[lcid];
    if (!e) {
        // Only 2057 selects the United Kingdom list; other language numbers get the United States
        // one under their own key.
        const char* name = lcid == 2057 ? "English (United Kingdom).vsc" : "English (United States).vsc";
        e = std::make_unique<TSpellchecker>(std::string(VEL_SPELLCHECK_DATA_DIR) + "/" + name);
        e->Start();
    }
    return *e;
}

TSpellchecker& HunspellEnglish() {
    // Being static, the folder outlives the test that first asks for it, and so does the engine
    // that reads its description.
    static TEngineFolder f;
    if (!f.engine) f.Start(1033, {"en_US.dic"}, {}, "hunspell");
    return *f.engine;
}

std::vector<std::string> Suggest(TSpellchecker& e, const std::string& word) {
    std::vector<std::string> list;
    // The verdict is dropped; only the suggestions matter here, and the list stays empty when none
    // are offered.
    e.CheckWord(word, false, &list, e.Lcid);
    return list;
}

bool Has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Used in failure messages: {"the", "ten"} becomes "the | ten | ".
std::string Join(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& x : list) s += x + " | ";
    return s;
}

} // namespace

TEST(SpellSuggestions, IntendedWordComesFirstFromBothEngines) {
    // Teh and teh are both listed because the capital of the typed word has to carry over to the
    // suggestion.
    const std::pair<const char*, const char*> cases[] = {
        {"teh", "the"},           {"Teh", "The"},         {"recieve", "receive"}, {"seperate", "separate"},
        {"occured", "occurred"},  {"definately", "definitely"}, {"inpossible", "impossible"},
        {"basicly", "basically"},
    };
    TSpellchecker& own = BuiltInEnglish();
    ASSERT_TRUE(own.Started);
    ASSERT_GE(own.FixedLexiconPaths.size(), 2u);
    for (const auto& [typo, intended] : cases) {
        auto list = Suggest(own, typo);
        // An empty list must end the test here, since list[0] is read next.
        ASSERT_FALSE(list.empty()) << typo;
        EXPECT_EQ(list[0], intended) << typo << ": " << Join(list);
        EXPECT_LE(list.size(), 6u);
    }
    TSpellchecker& hun = HunspellEnglish();
    ASSERT_TRUE(hun.Started);
    for (const auto& [typo, intended] : cases) {
        auto list = Suggest(hun, typo);
        ASSERT_FALSE(list.empty()) << typo;
        EXPECT_EQ(list[0], intended) << typo << ": " << Join(list);
        EXPECT_LE(list.size(), 6u);
    }
}

TEST(SpellSuggestions, EditRulesOfferTheseForms) {
    struct Case {
        int lcid;
        const char* word;
        const char* offered;  // nullptr: `absent` must not be offered
        const char* absent;
    };
    // selfcontrol appears twice because the hyphenated and the spaced form must both be in its
    // list. After a question mark the next word also gains a capital, while after a comma it stays
    // lower case.
    const Case cases[] = {
        {1033, "citys", "cities", nullptr},
        {1033, "selfcontrol", "self-control", nullptr},
        {1033, "selfcontrol", "self control", nullptr},
        {1033, "antiinflammatory", "anti-inflammatory", nullptr},
        {1033, "end.The", "end. The", nullptr},
        {1033, "yes,no", "yes, no", nullptr},
        {1033, "why?because", "why? Because", nullptr},
        {1033, "TEH", "THE", nullptr},
    };
    for (const Case& c : cases) {
        auto list = Suggest(BuiltInEnglish(c.lcid), c.word);
        // The null check comes first because Has takes a std::string, which cannot be built from a
        // null pointer.
        if (c.offered) {
            EXPECT_TRUE(Has(list, c.offered)) << c.word << ": " << Join(list);
        }
        if (c.absent) {
            EXPECT_FALSE(Has(list, c.absent)) << c.word << ": " << Join(list);
        }
        EXPECT_LE(list.size(), 6u) << c.word;
    }
}

TEST(SpellSuggestions, PrefixHyphensFollowTheLanguage) {
    struct Case {
        int lcid;
        const char* word;
        const char* offered;
        const char* absent;
    };
    // The two reenter rows use the same words and differ only in language, so the language alone
    // decides about "re-enter". The anti- row shows that 1033 still hyphenates other prefixes.
    const Case cases[] = {
        {1033, "reenter", nullptr, "re-enter"},
        {2057, "reenter", "re-enter", nullptr},
        {1033, "antiinflammatory", "anti-inflammatory", nullptr},
        {1033, "xiv", "XIV", nullptr},
    };
    for (const Case& c : cases) {
        TEngineFolder f;
        // The prefixes are stored as words of their own, and "xiv" is in no form in the list, so
        // XIV cannot come from a lexicon entry.
        f.WriteLexicon("main.zlx", {"enter", "inflammatory", "re", "anti"}, c.lcid);
        TSpellchecker& e = f.Start(c.lcid, {"main.zlx"});
        auto list = Suggest(e, c.word);
        if (c.offered) {
            EXPECT_TRUE(Has(list, c.offered)) << c.lcid << " " << c.word << ": " << Join(list);
        }
        if (c.absent) {
            EXPECT_FALSE(Has(list, c.absent)) << c.lcid << " " << c.word << ": " << Join(list);
        }
    }
}

TEST(SpellSuggestions, LongAndOddWordsStayBounded) {
    TSpellchecker& e = BuiltInEnglish();
    // Very long runs, control bytes and lone punctuation only have to return with at most six
    // suggestions; an empty list is fine.
    const std::string cases[] = {
        std::string(70, 'q'),
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
        std::string("\x01\x7F\xFF-'.", 6),
        "'",
        "-",
        "a",
        std::string(100000, '\''),
        "dog" + std::string(50000, '\'') + "s",
    };
    for (const auto& w : cases) {
        auto list = Suggest(e, w);
        EXPECT_LE(list.size(), 6u);
    }
}

TEST(SpellSuggestions, KnownMisspellingsAndStoredCaseComeFirst) {
    TEngineFolder f;
    // The tab makes "acheive" a known misspelling with its correction, while "archive" and "pairs"
    // are nearby words that must not come first.
    f.WriteLexicon("main.zlx", {"acheive\tachieve", "achieve", "archive", "Paris", "pairs"});
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    auto list = Suggest(e, "acheive");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], "achieve");
    // Being listed in the lexicon does not make a word correct when its entry carries a
    // correction.
    EXPECT_EQ(e.CheckWord("acheive", false, nullptr, 1033), crWrong);
    list = Suggest(e, "paris");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], "Paris");
    // NormalForm returns the spelling as stored, whatever the case of the input, and gives an
    // unknown word back unchanged.
    EXPECT_EQ(e.NormalForm("PARIS"), "Paris");
    EXPECT_EQ(e.NormalForm("ACHIEVE"), "achieve");
    EXPECT_EQ(e.NormalForm("Zzyzx"), "Zzyzx");
}
