/*
 * Checks how inflected forms are generated for a word, how two words are judged to be forms of one
 * word, and how user inflection groups feed the related-word list. The fixture puts a small
 * English lexicon behind the process-wide spellcheck manager, because the calls under test take no
 * engine argument. The manager and the same-word cache outlive a single test, so both are reset
 * around each one.
 */
#include <gtest/gtest.h>

#include "SpellTestSupport.h"
#include "foundation/text/OverusedWordsData.h"
#include "proofing/InflectedForms.h"
#include "proofing/SpellcheckManager.h"

namespace {

std::vector<std::string> Forms(const std::string& word, int32_t lcid) {
    TTaggedForms list;
    // The tag 7 is arbitrary; the loop below expects it back on each generated form.
    GenerateInflectedForms(word, lcid, 7, list);
    std::vector<std::string> out;
    for (auto& [f, tag] : list) {
        EXPECT_EQ(tag, 7);
        out.push_back(f);
    }
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// An English engine in the process's manager for the test's life.
class InflectedFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::WriteFileBytes(dir_ / "en.zlx", BuildCompiledLexicon({"Paris", "pari", "run", "running"}, 1033));
        testing_support::WriteFileBytes(dir_ / "en.vsc", spell_test::Description(1033, {"en.zlx"}));
        TSpellcheckManager* m = GetSpellcheckManager();
        saved_ = m->Folder;
        m->Folder = dir_.str();
        m->FindEngines();
        // Answers cached under another test's lexicon would otherwise be reused here.
        ClearFormsOfSameWordCache();
    }
    void TearDown() override {
        TSpellcheckManager* m = GetSpellcheckManager();
        // The engines go first, while dir_ and the lexicon files in it still exist; dir_ is
        // deleted only with the fixture.
        m->Engines.clear();
        m->Folder = saved_;
        ClearFormsOfSameWordCache();
    }
    testing_support::TempDir dir_;
    std::string saved_;
};

} // namespace

TEST_F(InflectedFormsTest, GeneratedStemsAndForms) {
    struct Case {
        const char* word;
        int32_t lcid;
        const char* form;
        bool present;
    };
    // Words are single-byte text, so \xE4 is one letter. The firemen and women rows show that the
    // -men rule is not applied to every such word.
    const Case cases[] = {
        {"happiness", 1033, "happy", true},   {"babies", 1033, "baby", true},     {"knives", 1033, "knife", true},
        {"firemen", 1033, "fireman", true}, {"women", 1033, "woman", false},       {"arachnophobia", 1033, "arachnophobe", true},
        {"telephones", 1033, "telefones", true}, {"unhappiness", 1033, "happiness", true},
        {"Stopping", 1033, "stopping", true}, {"stopping", 1033, "stop", true},
        {"runs", 1033, "run", false},         // never shorter than 4
        {"maisons", 1036, "maison", true},    {"H\xE4user", 1031, "h\xE4user", true},
        {"", 1033, "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Has(Forms(c.word, c.lcid), c.form), c.present) << c.word << " -> " << c.form;
    for (const auto& f : Forms("antidisestablishmentarianisms", 1033)) EXPECT_GE(f.size(), 4u) << f;
}

TEST_F(InflectedFormsTest, FormsOfTheSameWord) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"running", "run", true},  {"Paris", "pari", false},  {"babies", "baby", true},
        {"happily", "happy", true}, {"table", "chair", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreFormsOfSameWord(c.a, c.b, 1033), c.same) << c.a << " / " << c.b;
        // The repeated question must give the same answer once the first result may have been
        // cached.
        EXPECT_EQ(AreFormsOfSameWord(c.a, c.b, 1033), c.same) << "cached " << c.a << " / " << c.b;
    }
    // The classes are 0 for all lower case, 1 for a leading capital, 2 for mixed case and 3 for
    // all capitals.
    EXPECT_EQ(CaseClass("word", 1033), 0);
    EXPECT_EQ(CaseClass("Word", 1033), 1);
    EXPECT_EQ(CaseClass("iPod", 1033), 2);
    EXPECT_EQ(CaseClass("NASA", 1033), 3);
}

TEST_F(InflectedFormsTest, InflectionGroupsComeFirst) {
    TOverusedWords_LangData data(9);
    data.UserInflectionGroups = {"go,went,gone"};
    RebuildInflectionIndex(data);
    std::vector<std::string> list;
    CollectRelatedForms("went", list, 1033, &data);
    EXPECT_TRUE(Has(list, "gone"));
    EXPECT_TRUE(Has(list, "go"));
    // The word asked about closes the list, after the other members of its group.
    EXPECT_EQ(list.back(), "went");
}
