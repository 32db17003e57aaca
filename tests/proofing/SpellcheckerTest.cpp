/*
 * Tests the spelling engine from the outside: small lexicons and word lists are written into a
 * folder, an engine is started on them, and the results of CheckWord are compared with the
 * expected ones. CheckWord returns a verdict code and, when it is given a list, fills it with
 * suggestions. The AutoCorrect hooks and manager are shared by the whole program, so the tests
 * that change them do so before an engine starts and put them back once their engines are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SpellTestSupport.h"
#include "platform/text/OutsideSpeller.h"
#include "proofing/AutoCorrect.h"
#include "proofing/LanguageTools.h"

using spell_test::TEngineFolder;

TEST(Spellchecker, CheckWordCases) {
    TEngineFolder f;
    // The literal is split after \xDF because a hex escape takes in as many hex digits as follow
    // it, and the "e" would be read as part of the number. The same split is used wherever such an
    // escape comes before a letter from a to f.
    f.WriteLexicon("main.zlx", {"McDonald", "Paris", "hello", "John", "teh", "Stra\xDF" "e", "NASA", "o'clock"});
    // The German lexicon holds the spelling with sharp s (0xDF). Swiss German, 2055, writes "ss"
    // in its place, so "Strasse" is accepted there and refused for 1031.
    f.WriteLexicon("de.zlx", {"Stra\xDF" "e"}, 1031);
    // The leading minus forbids a word. "teh" is also in main.zlx, so the verdict crWrong below
    // shows that the ban in the user dictionary outweighs the lexicon entry.
    f.WriteText("user.tlx", "-teh\r\n");
    TSpellchecker& e = f.Start(1033, {"main.zlx"}, {"user.tlx"});
    ASSERT_TRUE(e.Started);
    struct Case {
        const char* word;
        int32_t lcid;
        int32_t result;
    };
    // A stored capital has to be kept, while a word stored in small letters may also be
    // capitalised or written in capitals throughout: "Paris" allows "PARIS" but not "paris", and
    // "hello" allows "Hello" but not "hellO". "McDONALD" passes because it keeps the small "c".
    // Roman numerals need no lexicon entry but must be in capitals and well formed: "MMD" (2500)
    // passes, while "MMMM" and "IIII" repeat a sign four times and fail. The empty word counts as
    // wrong.
    const Case cases[] = {
        {"McDonald", 1033, crCorrect}, {"McDONALD", 1033, crCorrect}, {"MCDONALD", 1033, crWrong},
        {"mcdonald", 1033, crWrong},   {"Paris", 1033, crCorrect},    {"PARIS", 1033, crCorrect},
        {"paris", 1033, crWrong},      {"hello", 1033, crCorrect},    {"Hello", 1033, crCorrect},
        {"HELLO", 1033, crCorrect},    {"hElLo", 1033, crWrong},      {"hellO", 1033, crWrong},
        {"NASA", 1033, crCorrect},     {"Nasa", 1033, crWrong},       {"XIV", 1033, crCorrect},
        {"MMD", 1033, crCorrect},      {"MMMM", 1033, crWrong},       {"xiv", 1033, crWrong},
        {"IIII", 1033, crWrong},       {"&", 1033, crCorrect},        {"12-3.4", 1033, crCorrect},
        {"teh", 1033, crWrong},        {"Strasse", 2055, crCorrect},  {"Strasse", 1031, crWrong},
        {"John's", 1033, crCorrect},   {"JOHN'S", 1033, crCorrect},   {"o'clock", 1033, crCorrect},
        {"John\x92s", 1033, crCorrect}, {"", 1033, crWrong},
    };
    for (const Case& c : cases) EXPECT_EQ(e.CheckWord(c.word, false, nullptr, c.lcid), c.result) << c.word;

    std::vector<std::string> list;
    EXPECT_EQ(e.CheckWord("John'S", false, &list, 1033), crWrong);
    ASSERT_FALSE(list.empty());
    // Only the case of the ending is wrong, so the repaired form has to come first, ahead of words
    // that are merely similar.
    EXPECT_EQ(list[0], "John's");
    EXPECT_EQ(e.CheckWord("xiv", false, &list, 1033), crWrong);
    EXPECT_NE(std::find(list.begin(), list.end(), "XIV"), list.end());
    // The forbidden word is never offered either.
    EXPECT_EQ(e.CheckWord("thh", false, &list, 1033), crWrong);
    // "teh" differs from "thh" in one letter and is in main.zlx, so without the ban it would be a
    // natural suggestion.
    EXPECT_EQ(std::find(list.begin(), list.end(), "teh"), list.end());
}

TEST(Spellchecker, ChangeAllIgnoreAllAndTheCache) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", {"apple"});
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    // The number stored with a Change All word is the position of its replacement: "aple" carries
    // 0 and so leads to Replacements[0], "pear". The two lists have to be filled in step.
    e.ChangeAllLexicon->Replacements.push_back("pear");
    e.ChangeAllLexicon->Words.Add("aple", 0);
    std::vector<std::string> list;
    EXPECT_EQ(e.CheckWord("aple", false, &list, 1033), crChangeAll);
    // The chosen replacement is the whole list; no similar words are added to it.
    EXPECT_EQ(list, std::vector<std::string>{"pear"});
    EXPECT_EQ(e.CheckWord("Aple", false, nullptr, 1033), crWrong);  // Change All is exact

    e.IgnoreAllLexicon->Words.Add("zork");
    EXPECT_EQ(e.CheckWord("zork", true, nullptr, 1033), crCorrect);
    // The cache is split by first letter, so "zork" is looked for in slot 'z'. IndexOfExact gives
    // a negative number when the word is absent.
    EXPECT_GE(e.CorrectWordCache['z'].IndexOfExact("zork"), 0);
    // The ignore list survives a restart, the cache does not.
    ASSERT_TRUE(e.Restart());
    // This has to be checked before the next CheckWord, which may put the word back into the
    // cache.
    EXPECT_LT(e.CorrectWordCache['z'].IndexOfExact("zork"), 0);
    EXPECT_EQ(e.CheckWord("zork", true, nullptr, 1033), crCorrect);
}

TEST(Spellchecker, SkipOptions) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", {"apple"});
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    struct Case {
        uint32_t flag;
        const char* word;
    };
    // None of these words is in the lexicon, and each has the one trait its flag excuses: a
    // leading capital, capitals throughout, a digit, or a capital in the middle.
    const Case cases[] = {{sfIgnoreCapitalized, "Zyx"}, {sfIgnoreUpper, "ZYX"}, {sfIgnoreDigits, "zy4x"},
                          {sfIgnoreIrregular, "zYx"}};
    for (const Case& c : cases) {
        // The flags are set afresh for each half, so one flag is tested at a time. The same engine
        // must then change its verdict on the same word, so an earlier crWrong may not stick once
        // the options change.
        e.Flags2 = sfCaseRule;
        EXPECT_EQ(e.CheckWord(c.word, false, nullptr, 1033), crWrong) << c.word;
        e.Flags2 = sfCaseRule | c.flag;
        EXPECT_EQ(e.CheckWord(c.word, false, nullptr, 1033), crCorrect) << c.word;
    }
}

TEST(Spellchecker, EngineChoice) {
    struct Case {
        const char* name;
        std::vector<std::string> fixed;
        std::string engine;
        bool starts;
    };
    // The outside speller takes exactly one dictionary, and it must exist. A second lexicon next
    // to it stops the start, even though main.zlx is valid for the program's own engine.
    const Case cases[] = {
        {"own lexicon", {"main.zlx"}, "", true},
        {"hunspell, one dictionary", {"en_US.dic"}, "hunspell", true},
        {"hunspell, two dictionaries", {"en_US.dic", "main.zlx"}, "hunspell", false},
        {"hunspell, missing dictionary", {"xx_XX.dic"}, "hunspell", false},
        // Only the name part counts: nothing outside the folders is read.
        {"hunspell, path outside", {"/etc/../usr/share/hunspell/none.dic"}, "hunspell", false},
    };
    for (const Case& c : cases) {
        TEngineFolder f;
        f.WriteLexicon("main.zlx", {"apple"});
        TSpellchecker& e = f.Start(1033, c.fixed, {}, c.engine);
        // A row that names the outside speller can start only where the platform offers it; rows
        // with an empty engine name do not depend on that.
        EXPECT_EQ(e.Started != 0, c.starts && (c.engine.empty() || platform::OutsideSpellerAvailable())) << c.name;
    }
    TEngineFolder f;
    TSpellchecker& e = f.Start(1033, {"en_US.dic"}, {}, "hunspell");
    // From here on the outside speller and its English and French dictionaries are needed. The
    // test writes no .dic file itself.
    ASSERT_TRUE(e.Started);
    EXPECT_EQ(e.CheckWord("hello", false, nullptr, 1033), crCorrect);
    EXPECT_EQ(e.CheckWord("Hello", false, nullptr, 1033), crCorrect);
    EXPECT_EQ(e.CheckWord("helo", false, nullptr, 1033), crWrong);
    // Bytes of the engine's code page reach a UTF-8 dictionary converted.
    TEngineFolder fr;
    TSpellchecker& french = fr.Start(1036, {"fr.dic"}, {}, "hunspell");
    ASSERT_TRUE(french.Started);
    // 0xE9 is e with an acute accent in the Western code page. The next check changes only the
    // last accent, to 0xE8, and must fail, so accents are compared and not dropped.
    EXPECT_EQ(french.CheckWord("\xE9t\xE9", false, nullptr, 1036), crCorrect);
    EXPECT_EQ(french.CheckWord("\xE9t\xE8", false, nullptr, 1036), crWrong);
}

TEST(Spellchecker, HostileDescriptionFiles) {
    // The first text has its length given because it starts with a zero byte, which would
    // otherwise end it at once. It also has an unclosed section name, a language number too large
    // for 32 bits and a negative count. The second promises 1000 lexicons, lists three, and uses
    // paths that lead out of the folder.
    const std::string cases[] = {
        std::string("\x00\xFF[General\r\nLanguage=99999999999\r\n[Fixed Lexicons]\r\nCount=-5\r\n", 60),
        "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1000\r\nLexicon1=../../../../etc/passwd\r\n"
        "Lexicon2=..\r\nLexicon3=\r\n[Editable Lexicons]\r\nCount=1\r\nLexicon1=/\r\n",
        "",
    };
    for (const auto& bytes : cases) {
        TEngineFolder f;
        f.WriteText("hostile.vsc", bytes);
        // Declared before the engine, the catcher is in place during the start and is destroyed
        // after the engine. It answers questions with No.
        testing_support::MessageCatcher catcher(mrNo);
        TSpellchecker e((f.dir / "hostile.vsc").string());
        e.Start();
        // rfind with position 0 matches only at the very start, so this asks whether the path
        // begins with the test folder. A list without lexicons passes as well.
        for (const auto& l : e.FixedLexiconPaths) EXPECT_EQ(l.Path.rfind(f.dir.str(), 0), 0u) << l.Path;
        EXPECT_EQ(e.CheckWord("root", false, nullptr, 1033), crWrong);
        // Clears the mark for unsaved settings before the engine goes out of scope.
        e.SettingsModified = 0;
    }
    TSpellchecker missing("/nonexistent/folder/none.vsc");
    EXPECT_FALSE(missing.Start());
    EXPECT_FALSE(missing.SettingsLoaded);
}

TEST(Spellchecker, AutoCorrectDataComesThroughTheHook) {
    TSpellcheckAutoCorrectHooks hooks;
    // "two words" contains a blank and "^weird" a marker. The checks below expect the engine to
    // leave both out and to use the other entries.
    hooks.LanguageData = [](int32_t, TAutoCorrectSpellData& d) {
        d.Exceptions = {"e.g.", "iPod", "two words"};
        d.Replacements = {{"adn", "and"}, {"(c)", "\xA9"}, {"wierd", "^weird"}};
        return true;
    };
    TSpellcheckAutoCorrectHooks previous = SetSpellcheckAutoCorrectHooks(hooks);
    {
        TEngineFolder f;
        f.WriteLexicon("main.zlx", {"and", "weird"});
        TSpellchecker& e = f.Start(1033, {"main.zlx"});
        EXPECT_EQ(e.CheckWord("iPod", false, nullptr, 1033), crCorrect);
        EXPECT_EQ(e.CheckWord("e.g.", false, nullptr, 1033), crCorrect);
        EXPECT_EQ(e.CheckWord("two words", false, nullptr, 1033), crWrong);
        std::vector<std::string> list;
        EXPECT_EQ(e.CheckWord("Adn", false, &list, 1033), crWrong);
        ASSERT_FALSE(list.empty());
        // The pair is stored as "adn" to "and"; the capital of the typed "Adn" is carried over to
        // the suggestion.
        EXPECT_EQ(list[0], "And");
        EXPECT_EQ(e.AutoCorrectMisspellings->Words.Contains("wierd"), false);
    }
    // The engine lived in the inner block and is gone by now, so it never sees the restored hooks.
    SetSpellcheckAutoCorrectHooks(previous);
}

// The engines as the program sets them up: AutoCorrect's exception words
// are accepted, its replace pairs come first among the suggestions, and
// ligatures are read as the lexicons spell them.
TEST(Spellchecker, AutoCorrectDataOfTheManager) {
    ResetAutocorrectManager();
    TAutocorrectLangOptions& english = AutocorrectManager().GetLangOptions(1033);
    // "qwk" looks nothing like "here", so that suggestion can come only from the replace pair and
    // not from a search for similar words.
    english.SetReplacePairW("qwk", u"here");
    english.SetReplacePairW("nbs", u"a^s^b");     // a marked replacement is no spelling
    english.SetReplacePairW("zzq", u"\u4E2D");   // no place in the engine's code page
    TSpellcheckAutoCorrectHooks previous =
        SetSpellcheckAutoCorrectHooks({AutocorrectSpellData, AutocorrectLanguageTransform});
    {
        TEngineFolder en;
        en.WriteLexicon("en.zlx", {"here", "encyclopaedia"});
        TSpellchecker& e = en.Start(1033, {"en.zlx"});
        EXPECT_EQ(e.CheckWord("eBook", false, nullptr, 1033), crCorrect);  // a built-in exception
        // The lexicon has "encyclopaedia" with separate letters, while the word checked has the
        // single character 0xE6. It is accepted because the language hook turns the ligature into
        // the spelling of the lexicon.
        EXPECT_EQ(e.CheckWord("encyclop\xE6" "dia", false, nullptr, 1033), crCorrect);
        std::vector<std::string> list;
        EXPECT_EQ(e.CheckWord("Qwk", false, &list, 1033), crWrong);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0], "Here");
        EXPECT_EQ(e.CheckWord("encyclop\xE6" "dai", false, &list, 1033), crWrong);
        EXPECT_NE(std::find(list.begin(), list.end(), "encyclop\xE6" "dia"), list.end());
        for (const std::string& to : e.AutoCorrectReplacements) {
            EXPECT_EQ(to.find('^'), std::string::npos) << to;
            // A character without a place in the code page would typically turn into a question
            // mark, so none may appear among the replacements.
            EXPECT_EQ(to.find('?'), std::string::npos) << to;
        }

        TEngineFolder fr;
        fr.WriteLexicon("fr.zlx", {"oeuvre", "coexister"}, 1036);
        TSpellchecker& f = fr.Start(1036, {"fr.zlx"});
        EXPECT_EQ(f.CheckWord("\x9C" "uvre", false, nullptr, 1036), crCorrect);
        EXPECT_EQ(f.CheckWord("oeuvr", false, &list, 1036), crWrong);
        // The typed word has plain "oe", yet the suggestion comes back with the ligature 0x9C.
        EXPECT_NE(std::find(list.begin(), list.end(), "\x9C" "uvre"), list.end());
        EXPECT_EQ(f.CheckWord("coexistr", false, &list, 1036), crWrong);  // its "oe" stays apart
        EXPECT_NE(std::find(list.begin(), list.end(), "coexister"), list.end());
    }
    SetSpellcheckAutoCorrectHooks(previous);
    ResetAutocorrectManager();
}

TEST(Spellchecker, LanguageTools) {
    struct Case {
        uint8_t c;
        int32_t lcid;
        bool apostrophe;
    };
    // Besides the straight apostrophe, 39, the grave and acute accents and both curly single
    // quotes count. Double quotes, straight or curly, do not.
    const Case cases[] = {{39, 1033, true}, {96, 1033, true}, {145, 1033, true}, {146, 1033, true},
                          {180, 1033, true}, {34, 1033, false}, {147, 1033, false}, {'a', 1033, false}};
    for (const Case& c : cases) EXPECT_EQ(IsApostrophe(c.c, c.lcid), c.apostrophe) << int(c.c);
    EXPECT_TRUE(IsElisionLanguage(1036));
    // 3084 is Canadian French. It shares its low byte, 0x0C, with 1036, which marks the same
    // primary language.
    EXPECT_TRUE(IsElisionLanguage(3084));
    EXPECT_TRUE(IsElisionLanguage(1040));
    EXPECT_FALSE(IsElisionLanguage(1033));
    EXPECT_EQ(NormalizeQuotes("\x93x\x94 \x92", 1033), "\"x\" '");
    struct WordCase {
        const char* in;
        int32_t lcid;
        const char* out;
    };
    // English loses "'s", "'ll" and a final apostrophe, with curly quotes and capitals treated
    // alike. Dutch, 1043, loses only "'s" of these two endings, and the French article in
    // "l'homme" stays. A lone "'s" is kept, since cutting it would leave nothing.
    const WordCase words[] = {{"John's", 1033, "John"}, {"we'll", 1033, "we"}, {"dogs'", 1033, "dogs"},
                              {"it\x92S", 1033, "it"},   {"l'homme", 1036, "l'homme"}, {"Jan's", 1043, "Jan"},
                              {"we'll", 1043, "we'll"}, {"a\rb", 1033, "a-b"}, {"'s", 1033, "'s"}};
    for (const WordCase& w : words) {
        std::string s = w.in;
        NormalizeWord(s, w.lcid, true);
        EXPECT_EQ(s, w.out) << w.in;
    }
}

TEST(Spellchecker, DeterminersByLanguage) {
    struct Case {
        int lcid;
        const char* singular;
        const char* plural;
    };
    const Case cases[] = {{1033, "every", "those"}, {1036, "chaque", "plusieurs"}, {1036, "premi\xE8re", "des"}};
    for (const Case& c : cases) {
        TEngineFolder f;
        f.WriteLexicon("main.zlx", {"word"}, c.lcid);
        TSpellchecker& e = f.Start(c.lcid, {"main.zlx"});
        EXPECT_TRUE(e.SingularDeterminers.Contains(c.singular)) << c.singular;
        EXPECT_TRUE(e.PluralDeterminers.Contains(c.plural)) << c.plural;
        // The plural word must be missing from the singular list, or the two lists could not tell
        // the numbers apart.
        EXPECT_FALSE(e.SingularDeterminers.Contains(c.plural)) << c.plural;
    }
    TEngineFolder g;
    g.WriteLexicon("main.zlx", {"Wort"}, 1031);
    // German has no singular list here, so code that uses the lists must cope with an empty one.
    EXPECT_TRUE(g.Start(1031, {"main.zlx"}).SingularDeterminers.empty());
}
