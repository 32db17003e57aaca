/*
 * Checks how the manager finds engines in a folder, chooses one for a language, sets broken ones
 * aside and tells its surroundings about dictionary changes. TManagerFolder writes descriptions
 * with Add and then has Scan point the manager at the folder, so files must be added before
 * scanning. Engines start on demand when a language is requested with the second argument true.
 * The last test covers the step before all this, filling an empty folder with descriptions to
 * find.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SpellTestSupport.h"
#include "proofing/SpellcheckManager.h"

using spell_test::Description;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// A manager over a folder of description files, each given as name ->
// language; every engine has one small lexicon.
struct TManagerFolder {
    // Members are destroyed in reverse order, so the manager lets go of its engines before the
    // folder is deleted.
    TempDir dir;
    TSpellcheckManager manager;

    void Add(const std::string& name, int lcid, const std::string& engine = {}) {
        // A name such as "more/fr" needs its subfolder first.
        std::filesystem::create_directories((dir / name).parent_path());
        WriteFileBytes(dir / (name + ".zlx"), BuildCompiledLexicon({"word"}, lcid));
        // Only the file name goes into the description, so "more/fr" lists "fr.zlx", which lies
        // beside it.
        std::string lex = std::filesystem::path(name).filename().string() + ".zlx";
        // Naming an engine lists the lexicon twice, and the broken-engine test relies on that to
        // get one that cannot start.
        std::vector<std::string> fixed = engine.empty() ? std::vector<std::string>{lex}
                                                        : std::vector<std::string>{lex, lex};
        WriteFileBytes(dir / (name + ".vsc"), Description(lcid, fixed, {}, engine));
    }
    void Scan() {
        manager.Folder = dir.str();
        manager.FindEngines();
    }
    int LcidFor(int lcid) {
        // True lets the manager start engines while searching; 0 stands for none found.
        TSpellchecker* e = manager.SpellcheckerForLanguage(lcid, true);
        return e ? e->Lcid : 0;
    }
};

} // namespace

TEST(SpellcheckManager, EngineForLanguage) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> engines;
        int lcid, expected;
    };
    // The low ten bits of a language number are its primary language: 1033 and 2057 both give 9,
    // so either can stand in for the other. 1050, 2074, 3098 and 7194 all give 26, so there the
    // primary language alone cannot choose between the Croatian and the Serbian engine.
    const Case cases[] = {
        {"Australia takes the UK engine", {{"uk", 2057}}, 3081, 2057},
        {"US with only UK takes it by primary", {{"uk", 2057}}, 1033, 2057},
        {"Philippines prefers US", {{"uk", 2057}, {"us", 1033}}, 13321, 1033},
        {"exact match", {{"us", 1033}, {"uk", 2057}}, 2057, 2057},
        {"Serbian Latin uses Croatian", {{"hr", 1050}, {"sr", 3098}}, 2074, 1050},
        {"Bosnian Cyrillic uses Serbian", {{"hr", 1050}, {"sr", 3098}}, 7194, 3098},
        {"no engine", {{"de", 1031}}, 1036, 0},
        {"found in a subfolder", {{"more/fr", 1036}}, 1036, 1036},
        {"language 0 is no engine", {{"none", 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        TManagerFolder f;
        for (const auto& [name, lcid] : c.engines) f.Add(name, lcid);
        f.Scan();
        EXPECT_EQ(f.LcidFor(c.lcid), c.expected) << c.name;
    }
}

TEST(SpellcheckManager, SerboCroatianAndDuplicateLanguages) {
    TManagerFolder f;
    f.Add("hr", 1050);
    f.Scan();
    EXPECT_TRUE(f.manager.HasSpellchecker(2074));
    // A Croatian engine serves 2074 but not 3098, although all three share a primary language.
    EXPECT_FALSE(f.manager.HasSpellchecker(3098));

    TManagerFolder two;
    two.Add("a", 2057);
    two.Add("b", 2057);
    two.Scan();
    // Both engines are kept despite the equal language, and the indexes used below depend on there
    // being two.
    ASSERT_EQ(two.manager.Engines.size(), 2u);
    // Without starting, only descriptions already read take part.
    EXPECT_EQ(two.manager.SpellcheckerForLanguage(2057, false), nullptr);
    EXPECT_TRUE(two.manager.HasSpellchecker(2057));
    // The exact search takes the one found last, the same-language walk the first.
    EXPECT_EQ(two.manager.SpellcheckerForLanguage(2057, true), two.manager.Engines[1].get());
    // No engine has 1033 itself, so this request reaches the same-language walk.
    EXPECT_EQ(two.manager.SpellcheckerForLanguage(1033, true), two.manager.Engines[0].get());
}

TEST(SpellcheckManager, BrokenEngineIsReportedOnceAndSetAside) {
    TManagerFolder f;
    f.Add("broken", 1033, "hunspell");  // two fixed lexicons: it never starts
    f.Scan();
    std::vector<std::string> errors;
    // The hook collects messages; the language is requested twice below, yet only one report may
    // arrive.
    f.manager.Hooks.ReportError = [&](const std::string& t) { errors.push_back(t); };
    EXPECT_EQ(f.manager.SpellcheckerForLanguage(1033, true), nullptr);
    EXPECT_EQ(f.manager.SpellcheckerForLanguage(1033, true), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.vsc"), std::string::npos);
    // The description gets another extension, so the scan that follows no longer picks it up and
    // the fault is not met again.
    EXPECT_TRUE(std::filesystem::exists(f.dir / "broken._sc"));
    f.Scan();
    EXPECT_TRUE(f.manager.Engines.empty());
}

TEST(SpellcheckManager, GenerationAndCachesFollowDictionaryChanges) {
    TManagerFolder f;
    f.Add("us", 1033);
    f.Scan();
    TSpellchecker* e = f.manager.SpellcheckerForLanguage(1033, true);
    ASSERT_NE(e, nullptr);
    // With true as the second argument a correct word is remembered, in a cache indexed by its
    // first letter.
    EXPECT_EQ(e->CheckWord("word", true, nullptr, 1033), crCorrect);
    EXPECT_FALSE(e->CorrectWordCache['w'].empty());
    int restarts = 0;
    f.manager.Hooks.RestartDocumentChecks = [&] { ++restarts; };
    int32_t before = f.manager.DictionaryGeneration;
    // One call raises the generation by one, asks for a single restart of document checks and
    // empties the engines' word caches.
    f.manager.InvalidateSpelling();
    EXPECT_EQ(f.manager.DictionaryGeneration, before + 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(e->CorrectWordCache['w'].empty());
    f.manager.RestartEngines();
    // The pointer obtained earlier still serves, because the engine object is restarted and not
    // replaced.
    EXPECT_TRUE(e->Started);
    EXPECT_EQ(restarts, 2);
}

TEST(SpellcheckManager, EmptyFolderGetsTheShippedDataAndHunspellDescriptions) {
    TempDir source, hunspell, target;
    WriteFileBytes(source / "English.vsc", Description(1033, {"english.zlx"}));
    WriteFileBytes(source / "english.zlx", BuildCompiledLexicon({"word"}, 1033));
    for (const char* base : {"en_US", "nl_NL"}) {
        // The first line of a .dic file is its word count.
        WriteFileBytes(hunspell / (std::string(base) + ".dic"), "1\nword\n");
        WriteFileBytes(hunspell / (std::string(base) + ".aff"), "SET UTF-8\n");
    }
    WriteFileBytes(hunspell / "xx_YY.dic", "1\nword\n");  // no affix file
    std::string folder = (target / "Spellcheck/").string();
    // The missing source folder is passed over for the next. The result 3 fits English.vsc,
    // english.zlx and one generated Hunspell description; en_US gets none, as the shipped data
    // already covers 1033, and xx_YY lacks its affix file.
    EXPECT_EQ(InstallSpellcheckData(folder, {(source / "missing").string(), source.str()}, hunspell.str()), 3);
    EXPECT_TRUE(std::filesystem::exists(target / "Spellcheck/English.vsc"));
    EXPECT_TRUE(std::filesystem::exists(target / "Spellcheck/nl_NL (Hunspell).vsc"));
    EXPECT_FALSE(std::filesystem::exists(target / "Spellcheck/en_US (Hunspell).vsc"));
    // A folder that has description files is left alone.
    EXPECT_EQ(InstallSpellcheckData(folder, {source.str()}, hunspell.str()), 0);

    TSpellcheckManager m;
    m.Folder = folder;
    m.FindEngines();
    EXPECT_EQ(m.Engines.size(), 2u);
    // 1043 is Dutch, so the generated nl_NL description must carry a language the manager can
    // read.
    EXPECT_TRUE(m.HasSpellchecker(1043));
}
