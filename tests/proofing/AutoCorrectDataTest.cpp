#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/storage/RegistryEx.h"
#include "platform/system/Registry.h"
#include "proofing/AutoCorrect.h"
#include "support/TestSupport.h"

namespace {

std::string Bytes(const char* utf8) {
    std::u16string w;
    std::string s(utf8);
    // The tests spell code-page text in UTF-8.
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        char32_t u = c;
        int n = 1;
        if (c >= 0xF0) { u = c & 7; n = 4; }
        else if (c >= 0xE0) { u = c & 15; n = 3; }
        else if (c >= 0xC0) { u = c & 31; n = 2; }
        for (int k = 1; k < n; ++k) u = u << 6 | (uint8_t(s[i + size_t(k)]) & 63);
        i += size_t(n);
        w += char16_t(u);
    }
    std::string out;
    for (char16_t u : w) {
        switch (u) {
            case 0x152: out += char(140); break;
            case 0x153: out += char(156); break;
            default: out += char(uint8_t(u)); break;
        }
    }
    return out;
}

// Two runs of the program over one settings file.
class AutoCorrectStore : public ::testing::Test {
protected:
    std::string File() const { return (dir_.path() / "registry").string(); }
    void Run(const std::function<void(TSettingsStorage&)>& body) {
        platform::RegistryStore store(File());
        TRegistryEx reg(store);
        reg.RootPath = "\\Software\\Vel\\";
        body(reg);
        ASSERT_TRUE(reg.Flush());
    }
    testing_support::TempDir dir_;
};

TEST_F(AutoCorrectStore, RemovedBuiltInPairStaysRemovedAfterRestart) {
    Run([](TSettingsStorage& s) {
        TAutocorrectLangOptions en(0x409, &s);
        const int32_t teh = en.FindReplacePair("teh");
        ASSERT_GE(teh, 0);
        EXPECT_EQ(en.GetReplacePair(teh).ToW, u"the");
        en.DeleteReplacePair(teh);
        en.SetReplacePair("velmo", "Velmoria");
        en.SaveToSettings(s);
    });
    Run([](TSettingsStorage& s) {
        TAutocorrectLangOptions en(9, &s);
        EXPECT_EQ(en.FindReplacePair("teh"), -1);
        EXPECT_GE(en.FindReplacePair("abotu"), 0);  // the other built-in pairs are still there
        const int32_t mine = en.FindReplacePair("velmo");
        ASSERT_GE(mine, 0);
        EXPECT_EQ(en.GetReplacePair(mine).ToW, u"Velmoria");
        // Only the differences are stored.
        const std::string root = s.RootPath;
        s.RootPath = root + "Autocorrect\\9\\";
        EXPECT_EQ(s.ReadLongString("RplcTxt_Rmv", "?"), "teh\t^_#U740068006500");
        s.RootPath = root + "Autocorrect\\9\\";
        EXPECT_EQ(s.ReadLongString("RplcTxt", "?"),
                  "velmo\t^_#U560065006C006D006F00720069006100");
        s.RootPath = root;
    });
}

TEST_F(AutoCorrectStore, LanguageWithoutResourcesSavesItsOrdinalsWhole) {
    Run([](TSettingsStorage& s) {
        TAutocorrectLangOptions it(16, &s);
        EXPECT_TRUE(it.CapSentEx.empty());
        EXPECT_TRUE(it.OtherEx.empty());
        EXPECT_TRUE(it.Ordinals.empty());
        EXPECT_TRUE(it.OrdinalsFromSettings);
        EXPECT_EQ(it.RplcTxt.size(), 8u);  // the default list
        EXPECT_GE(it.FindReplacePair("(c)"), 0);
        it.Ordinals = {"1o", "2o"};
        it.SaveToSettings(s);
    });
    Run([](TSettingsStorage& s) {
        TAutocorrectLangOptions it(16, &s);
        EXPECT_EQ(it.Ordinals, (std::vector<std::string>{"1o", "2o"}));
    });
}

TEST_F(AutoCorrectStore, SettingsAndPunctuationSetsRoundTrip) {
    Run([](TSettingsStorage& s) {
        TAutocorrectLangOptions fr(12, &s);
        EXPECT_EQ(fr.Flags, 0x7FFFFFFD);
        EXPECT_EQ(fr.Quotes, 1);
        EXPECT_EQ(TAutocorrectLangOptions(7, &s).Quotes, 2);
        fr.Quotes = 3;
        fr.SepL['$'] = 1;
        fr.SaveToSettings(s);
        s.OpenKey("Autocorrect\\16");
        s.WriteString("SepL", "");  // present but empty
    });
    Run([](TSettingsStorage& s) {
        TAutocorrectLangOptions fr(12, &s), fresh(12, nullptr);
        EXPECT_EQ(fr.Quotes, 3);
        EXPECT_TRUE(fr.SepL['$']);
        fresh.SepL['$'] = 1;
        EXPECT_EQ(fr.SepL, fresh.SepL);  // the space and the marks below it survive the trip
        EXPECT_EQ(fr.SepR, fresh.SepR);
        TAutocorrectLangOptions it(16, &s), plain(16, nullptr);
        for (int c = 33; c < 256; ++c) EXPECT_FALSE(it.SepL[size_t(c)]) << c;
        for (int c = 0; c < 32; ++c) EXPECT_EQ(it.SepL[size_t(c)], plain.SepL[size_t(c)]) << c;
    });
}

TEST(AutoCorrectData, MarkedFormAndFrontCoding) {
    EXPECT_EQ(ToMarkedLine("x", 1252), "^_#U7800");
    EXPECT_EQ(ToMarkedLine("e\t\xE9", 1252), "e\t^_#UE900");
    EXPECT_EQ(ToMarkedLine("a\t^_#U4100", 1252), "a\t^_#U4100");  // already marked
    EXPECT_EQ(ToMarkedLine("a\t^_#U", 1252), "a\t^_#U5E005F0023005500");  // the bare marker is text
    EXPECT_EQ(DecodeMarked("4100E900zz"), u"A\u00e9");            // damage ends the value

    std::vector<std::string> list = {"approx.", std::string(1, char(15)) + "r.", "Apenines\tApennines",
                                     std::string(1, char(15)) + "penines\t" + std::string(1, char(22))};
    ExpandFrontCodedList(list);
    EXPECT_EQ(list[1], "apr.");
    EXPECT_EQ(list[3], "Appenines\tApennines");
    std::vector<std::string> commas = {"walk,\x11s", "\x11" "ed,\x11ing"};
    ExpandFrontCodedCommaList(commas);
    EXPECT_EQ(commas[0], "walk,walks");
    EXPECT_EQ(commas[1], "walked,walking");
}

TEST(AutoCorrectData, BuiltInListsLoad) {
    TAutocorrectLangOptions en(9, nullptr), fr(12, nullptr), es(10, nullptr);
    EXPECT_TRUE(en.InCapSentEx("approx."));
    EXPECT_TRUE(en.InOtherEx("MHz"));
    EXPECT_TRUE(en.IsTailOfOtherEx("Hz"));
    EXPECT_GE(en.MaxFromLen, 4);
    const int32_t cm3 = en.FindReplacePair("cm3");
    ASSERT_GE(cm3, 0);
    EXPECT_EQ(en.GetReplacePair(cm3).ToW, u"cm^^3");
    const int32_t c = en.FindReplacePair("(c)");
    ASSERT_GE(c, 0);
    EXPECT_EQ(en.GetReplacePair(c).ToW, u"\u00a9");
    const int32_t first = fr.FindReplacePair("1er ");
    ASSERT_GE(first, 0);
    EXPECT_EQ(fr.GetReplacePair(first).ToW, u"1^^er^s^");
    EXPECT_GE(es.FindReplacePair("m3"), 0);
    // The index slices the list by lower-cased first character.
    for (int ch = 0; ch < 256; ++ch) {
        if (en.FirstIndex[size_t(ch)] == kNoIndex) continue;
        EXPECT_LE(en.FirstIndex[size_t(ch)], en.LastIndex[size_t(ch)]);
    }
    const uint8_t t = 't';
    ASSERT_NE(en.FirstIndex[t], kNoIndex);
    EXPECT_GE(en.FindReplacePair("teh"), en.FirstIndex[t]);
    EXPECT_LE(en.FindReplacePair("teh"), en.LastIndex[t]);
}

TEST(AutoCorrectData, MatchOrdinal) {
    struct Case { int32_t lang; const char* word; int32_t ending; };
    const Case cases[] = {
        {9, "21st", 2},  {9, "111th", 2}, {9, "11st", 0}, {9, "1st", 2},  {9, "3rd", 2},
        {9, "2th", 0},   {9, "st", 0},    {9, "21", 0},   {9, "XXIst", 2}, {9, "IIII", 0},
        {12, "XXIe", 1}, {12, "XXXIe", 0}, {12, "1er", 2}, {12, "2e", 1},  {12, "2E", 0},
        {12, "Me", 0},   {12, "CE", 0},    {12, "XIXe", 1}, {7, "1st", 0}, {10, "1o", 0},
    };
    for (const Case& c : cases) {
        TAutocorrectLangOptions o(c.lang, nullptr);
        EXPECT_EQ(o.MatchOrdinal(c.word), c.ending) << c.lang << " " << c.word;
    }
}

TEST(AutoCorrectData, Ligatures) {
    TAutocorrectLangOptions fr(12, nullptr), en(9, nullptr);
    struct Case { const char* in; const char* french; };
    const Case cases[] = {
        {"coefficient", "coefficient"},  // doubled f after the e
        {"loess", "lœss"},               // the doubled-consonant rule is off for it
        {"coeur", "cœur"},
        {"soeur et oeuf", "sœur et œuf"},
        {"maestro", "maestro"},          // an exception
        {"Oedipe", "Œdipe"},
        {"ex aequo", "ex æquo"},
    };
    for (const Case& c : cases) EXPECT_EQ(fr.FormLigatures(Bytes(c.in)), Bytes(c.french)) << c.in;
    EXPECT_EQ(en.FormLigatures("coefficient"), Bytes("cœfficient"));  // the rule is French

    struct Expand { const char* in; const char* out; };
    const Expand expand[] = {{"Œdipe", "Oedipe"}, {"ŒUVRE", "OEUVRE"}, {"cœur", "coeur"}, {"æquo", "aequo"}};
    for (const Expand& e : expand) {
        std::string s = Bytes(e.in);
        EXPECT_TRUE(fr.ExpandLigatures(s));
        EXPECT_EQ(s, e.out);
    }
    std::string plain = "word";
    EXPECT_FALSE(fr.ExpandLigatures(plain));
}

TEST(AutoCorrectData, QuoteMarksFollowTheStyle) {
    TAutocorrectLangOptions o(9, nullptr);
    struct Case { uint8_t style, c; bool opening, closing; };
    const Case cases[] = {
        {0, 147, true, false}, {0, 187, false, true}, {2, 147, false, true}, {2, 171, true, false},
        {3, 187, true, false}, {3, 171, false, true}, {1, '(', true, false}, {1, 148, false, true},
    };
    for (const Case& c : cases) {
        o.Quotes = c.style;
        EXPECT_EQ(o.IsOpeningMark(c.c), c.opening) << int(c.style) << " " << int(c.c);
        EXPECT_EQ(o.IsClosingMark(c.c), c.closing) << int(c.style) << " " << int(c.c);
    }
}

TEST(AutoCorrectData, ManagerKeepsOneObjectPerPrimaryLanguage) {
    ResetAutocorrectManager();
    TAutocorrectManager& m = AutocorrectManager();
    TSettingsStorage nullStore;
    m.Store = &nullStore;
    TAutocorrectLangOptions& a = m.GetLangOptions(0x409);
    TAutocorrectLangOptions& b = m.GetLangOptions(0x809);
    EXPECT_EQ(&a, &b);
    a.SetDecision("teh", 2);
    auto copy = TAutocorrectLangOptions::CreateCopy(a);
    a.DeleteReplacePair(a.FindReplacePair("teh"));
    a.Assign(*copy);  // Cancel of the options dialog
    EXPECT_GE(a.FindReplacePair("teh"), 0);
    m.EndRun();
    EXPECT_EQ(a.DecisionFor("teh"), 0);
    ResetAutocorrectManager();
    m.Store = nullptr;
}

}  // namespace

#include "foundation/text/OverusedWordsData.h"

namespace {

TEST(InflectionData, EnglishFormsAreGroupedByStem) {
    auto data = NewOverusedWordsLangData(9);
    ASSERT_FALSE(data->InflectionGroups.empty());
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"walk", "walks", true}, {"walk", "walked", true}, {"walked", "walking", true},
        {"walk", "talk", false}, {"cat", "cats", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreInflectedForms(*data, c.a, c.b, data->InflectionIndex), c.same) << c.a << " " << c.b;
}

}  // namespace
