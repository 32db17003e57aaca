/*
 * Tests the completion of half-typed words. The engine counts words and phrases as they are typed;
 * a request gives the paragraph and the caret, and the answer holds the candidates and the piece
 * of text they replace. Most tests fill the counted lists by hand, because those lists and not the
 * lexicon alone decide what is offered. The lists are kept between sessions in a compressed cache
 * file, which is tested both as bytes and through a restarted engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SpellTestSupport.h"
#include "proofing/WordCompletion.h"

using spell_test::TEngineFolder;

namespace {

const std::vector<std::string> kEnglish = {"the", "these", "there", "theme", "them", "apple", "apples", "water",
                                           "waterfall", "one", "two", "three", "abcdef", "of"};

// The caret goes behind the last character, as if the text had just been typed. Other fields keep
// their defaults.
TCompletionRequest At(const std::string& text) {
    TCompletionRequest r;
    r.ParText = text;
    r.Caret = int32_t(text.size());
    return r;
}

std::vector<std::string> Complete(TSpellchecker& e, const std::string& text) {
    return CompleteFragment(e, At(text)).Candidates;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(WordCompletion, CacheFileRoundTripsAndRefusesDamage) {
    TWordList words(TWordOrder(1033)), phrases(TWordOrder(1033));
    words.Add("these", 4);
    words.Add("waterfall", 1);
    phrases.Add("of these", 2);
    // This intact file is the base for the damaged ones below, which differ from it in one field
    // or in their length.
    const std::string good = EncodeCompletionCache(words, phrases);
    TCountedWords w, p;
    ASSERT_TRUE(DecodeCompletionCache(good, w, p));
    EXPECT_EQ(w, (TCountedWords{{"these", 4}, {"waterfall", 1}}));
    EXPECT_EQ(p, (TCountedWords{{"of these", 2}}));
    // Nothing to write while either list is empty.
    EXPECT_TRUE(EncodeCompletionCache(words, TWordList()).empty());
    EXPECT_TRUE(EncodeCompletionCache(TWordList(), phrases).empty());

    // Returns a copy of the intact file with four bytes at the given position overwritten, lowest
    // byte first: 15 becomes 0F 00 00 00.
    auto withField = [&](size_t at, uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The sizes follow from the two words. "these" and "waterfall" have 5 and 9 letters and take
    // one byte more each, 16 in all, so 15 is one short. Their two counts take four bytes each, 8
    // in all, so 12 claims a third count and 7 is not a multiple of four.
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 20)},
        {"wrong magic", withField(0, 0xBFE54C02)},
        {"text size too big", withField(4, 0x7FFFFFFF)},
        {"text size one short", withField(4, 15)},
        {"one count too many", withField(8, 12)},
        {"counts not whole", withField(8, 7)},
        {"counts exceed text", withField(16, 400)},
        {"truncated stream", good.substr(0, good.size() - 4)},
        {"garbage stream", good.substr(0, 20) + std::string(40, '\x55')},
    };
    for (const Case& c : cases) {
        // Both lists start with an entry, so a decoder that returns false but leaves old content
        // behind is caught as well.
        TCountedWords cw{{"x", 1}}, cp{{"y", 1}};
        EXPECT_FALSE(DecodeCompletionCache(c.bytes, cw, cp)) << c.what;
        EXPECT_TRUE(cw.empty() && cp.empty()) << c.what;
    }
}

TEST(WordCompletion, CollectedListsSurviveARestartAndADamagedCacheIsIgnored) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", kEnglish);
    {
        TSpellchecker& e = f.Start(1033, {"main.zlx"});
        // Typed at a sentence start, the word counts in its stored form.
        EXPECT_TRUE(CountTypedWord(e, "These"));
        EXPECT_TRUE(CountTypedWord(e, "these"));
        EXPECT_FALSE(CountTypedWord(e, "of"));        // too short to complete
        EXPECT_FALSE(CountTypedWord(e, "thesee"));    // not a word
        // The text before the word yields one phrase for each possible starting word: "one two
        // three" and "two three". A single word is not a phrase, so "three" alone is not listed.
        CountTypedPhrases(e, "one two ", "three");
        EXPECT_EQ(e.CollectedWords.size(), 1u);
        EXPECT_EQ(e.CollectedWords[0], "these");
        // Two sightings, "These" and "these", were counted under one entry.
        EXPECT_EQ(e.CollectedWords.Object(0), 2);
        std::vector<std::string> phrases;
        for (size_t i = 0; i < e.TypedPhrases.size(); ++i) phrases.push_back(e.TypedPhrases[i]);
        EXPECT_EQ(phrases, (std::vector<std::string>{"one two three", "two three"}));
        EXPECT_TRUE(e.SaveSettings());
    }
    const auto cache = f.dir / "test.cache";
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The file holds what the user has typed, so other accounts may not read it.
    EXPECT_EQ(std::filesystem::status(cache).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    {
        // The new engine is built before the assignment destroys the old one. That works here
        // because SaveSettings has already written the cache.
        f.engine = std::make_unique<TSpellchecker>((f.dir / "test.vsc").string());
        ASSERT_TRUE(f.engine->Start());
        // The cache is loaded in the background, so the lists may be read only after this wait.
        f.engine->WaitForCacheLoader();
        ASSERT_EQ(f.engine->CollectedWords.size(), 1u);
        EXPECT_EQ(f.engine->CollectedWords.Object(0), 2);
        EXPECT_EQ(f.engine->TypedPhrases.size(), 2u);
        // Words but no phrases: the cache file keeps what it held.
        f.engine->TypedPhrases.clear();
        // "water" would be a second word in the file. As the phrase list is empty, nothing is
        // encoded and the old file stays, which the single word found below confirms.
        CountTypedWord(*f.engine, "water");
        EXPECT_TRUE(f.engine->SaveSettings());
        f.engine.reset();
    }
    TCountedWords w, p;
    ASSERT_TRUE(DecodeCompletionCache(testing_support::ReadFileBytes(cache), w, p));
    EXPECT_EQ(w.size(), 1u);

    // After the first four bytes everything is 0xFF, so each later header field claims a huge
    // size. The engine must still start, only with empty lists.
    testing_support::WriteFileBytes(cache, std::string("\x04\x4B\xE5\xBF", 4) + std::string(30, '\xFF'));
    f.engine = std::make_unique<TSpellchecker>((f.dir / "test.vsc").string());
    ASSERT_TRUE(f.engine->Start());
    f.engine->WaitForCacheLoader();
    EXPECT_TRUE(f.engine->CollectedWords.empty());
    // The lexicon contains "these", "there" and "theme", yet nothing is offered, because no word
    // has been counted.
    EXPECT_TRUE(Complete(*f.engine, "The").empty());
}

TEST(WordCompletion, CandidatesFollowTheFragment) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", kEnglish);
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    for (const char* w : {"these", "there", "theme", "them", "abcdef", "waterfall"}) e.CollectedWords.Add(w, 1);
    struct Case {
        const char* text;
        std::vector<std::string> expected;  // each must be offered
        std::vector<std::string> absent;    // none of these
    };
    // Two letters are too few to complete, and a candidate must add at least two: "the" leads to
    // "these" but not to "them". The case of the fragment carries over, so "The" gives "These" and
    // "THE" gives "THESE". Letters that follow an abbreviation without a blank, as in "e.g.abc",
    // get nothing.
    const Case cases[] = {
        {"Th", {}, {"These", "these"}},
        {"The", {"These", "There", "Theme"}, {"these", "Them", "them"}},
        {"go the", {"these", "there", "theme"}, {"them", "These"}},
        {"THE", {"THESE", "THERE"}, {"these"}},
        {"e.g.abc", {}, {"abcdef"}},
        {"water ", {}, {"waterfall"}},  // nothing right after a blank
        {"drink wat", {"waterfall"}, {}},
    };
    for (const Case& c : cases) {
        const auto got = Complete(e, c.text);
        for (const auto& x : c.expected) EXPECT_TRUE(Has(got, x)) << c.text << " should offer " << x;
        for (const auto& x : c.absent) EXPECT_FALSE(Has(got, x)) << c.text << " should not offer " << x;
        // A row without expected words demands an empty list, which is stricter than its absent
        // words alone.
        if (c.expected.empty()) {
            EXPECT_TRUE(got.empty()) << c.text;
        }
    }
    // The fragment is what the chosen candidate replaces.
    const TCompletionResult r = CompleteFragment(e, At("go the"));
    EXPECT_EQ(r.FragmentStart, 3);
    EXPECT_EQ(r.FragmentLength, 3);
    // Off, with a selection or in overwrite mode: nothing.
    for (int k = 0; k < 3; ++k) {
        // The condition picks the field to set: round 0 sets Enabled to false, round 1 sets
        // Selection to true and round 2 sets Overwrite to true. Each round starts from a fresh
        // request, so only one reason to refuse applies at a time.
        TCompletionRequest q = At("go the");
        (k == 0 ? q.Enabled : k == 1 ? q.Selection : q.Overwrite) = (k != 0);
        EXPECT_TRUE(CompleteFragment(e, q).Candidates.empty()) << k;
    }
    // A longer setting leaves out the short completions.
    TCompletionRequest q = At("the");
    // "these", "there" and "theme" add two letters to "the", so a minimum of three leaves nothing.
    q.AddedLength = 3;
    EXPECT_TRUE(CompleteFragment(e, q).Candidates.empty());
}

TEST(WordCompletion, NumberAgreementAndContextRanking) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", kEnglish);
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    e.CollectedWords.Add("apple", 1);
    // Only "apple" has been counted. After the plural "these" its plural is offered too, although
    // it was never typed.
    auto got = Complete(e, "these app");
    EXPECT_TRUE(Has(got, "apples"));
    EXPECT_TRUE(Has(got, "apple"));
    e.CollectedWords.clear();
    e.CollectedWords.Add("apples", 1);
    got = Complete(e, "a app");
    // The reverse case: only "apples" has been counted, but "a" asks for a singular, so "apple" is
    // offered and the plural is dropped.
    EXPECT_EQ(got, std::vector<std::string>{"apple"});

    // What was typed after the word before wins over what is typed most.
    e.CollectedWords.clear();
    e.CollectedWords.Add("there", 9);
    e.CollectedWords.Add("theme", 1);
    EXPECT_EQ(Complete(e, "go the").front(), "there");
    // A count of 1 for the phrase is enough to put "theme" ahead of "there" with its 9, because
    // the word before the caret is "the".
    e.TypedPhrases.Add("the theme", 1);
    EXPECT_EQ(Complete(e, "the the").front(), "theme");
    // Words met in the document count too.
    TCompletionRequest r = At("go the");
    // The callback supplies paragraphs 0 to 2 and returns false beyond them, which marks the end
    // of the text. They contain "theme" twelve times against the stored 9 for "there". The word
    // before is "go" here, so the phrase "the theme" does not apply.
    r.Paragraph = [](int32_t index, std::string& text) {
        if (index < 0 || index > 2) return false;
        text = "theme theme theme theme";
        return true;
    };
    EXPECT_EQ(CompleteFragment(e, r).Candidates.front(), "theme");
}

TEST(WordCompletion, FrenchElisionCompletesTheWordAfterTheApostrophe) {
    TEngineFolder f;
    f.WriteLexicon("fr.zlx", {"ordinateur", "le"}, 1036);
    TSpellchecker& e = f.Start(1036, {"fr.zlx"});
    e.CollectedWords.Add("ordinateur", 1);
    const TCompletionResult r = CompleteFragment(e, At("l'ord"));
    EXPECT_EQ(r.Candidates, std::vector<std::string>{"ordinateur"});
    // The fragment starts behind "l'", at position 2, so the elided article stays when the
    // candidate is put in.
    EXPECT_EQ(r.FragmentStart, 2);
}

TEST(WordCompletion, ChoosingACandidateRaisesItAndLowersItsLeadingWord) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", kEnglish);
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    e.CollectedWords.Add("water", 1);
    NoteCompletionChosen(e, "waterfall");
    NoteCompletionChosen(e, "water fall");
    // IndexOfExact is negative for a missing word and would turn into a huge index here, so both
    // words must be in the list. "water" drops from 1 to 0 but is not removed.
    EXPECT_EQ(e.CollectedWords.Object(size_t(e.CollectedWords.IndexOfExact("waterfall"))), 2);
    EXPECT_EQ(e.CollectedWords.Object(size_t(e.CollectedWords.IndexOfExact("water"))), 0);
    EXPECT_TRUE(e.SettingsModified);
}

TEST(WordCompletion, TheOtherEnglishEngineAddsOnlyWhatThisOneAccepts) {
    TEngineFolder us, uk;
    // "harbour" is in this lexicon on purpose and "colour" is not. Both are counted 5 times in the
    // British engine, so only the check against this lexicon can separate them.
    us.WriteLexicon("us.zlx", {"harbor", "harbour", "harbors", "color"});
    uk.WriteLexicon("uk.zlx", {"harbour", "colour", "harbor"});
    TSpellchecker& first = us.Start(1033, {"us.zlx"});
    TSpellchecker& other = uk.Start(2057, {"uk.zlx"});
    first.CollectedWords.Add("harbors", 1);
    first.CollectedWords.Add("color", 1);
    other.CollectedWords.Add("harbour", 5);
    other.CollectedWords.Add("colour", 5);
    TCompletionRequest r = At("the har");
    // The request only points to the second engine, which must therefore live until the call is
    // over.
    r.Other = &other;
    auto got = CompleteFragment(first, r).Candidates;
    EXPECT_TRUE(Has(got, "harbors"));
    EXPECT_TRUE(Has(got, "harbour"));
    r = At("the col");
    r.Other = &other;
    got = CompleteFragment(first, r).Candidates;
    EXPECT_TRUE(Has(got, "color"));
    EXPECT_FALSE(Has(got, "colour"));  // not a word of this engine's language
}

TEST(WordCompletion, OddTextAroundTheCaretNeverBreaksTheLookUp) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", kEnglish);
    TSpellchecker& e = f.Start(1033, {"main.zlx"});
    // The lists hold odd entries as well: a phrase among the words, bare apostrophes and bytes
    // that are not letters.
    for (const char* w : {"these", "the these", "'''", "a-b-c", "\xFF\xFE\xFD"}) e.CollectedWords.Add(w, 1);
    e.TypedPhrases.Add("go the these", 2);
    // The length 4 keeps the zero byte inside the text; without it the string would end after
    // "th".
    const std::string texts[] = {
        std::string(200, 'a'), std::string(100, '\''), "the\x01the", std::string("th\0e", 4), "- - - the",
        "\xFF\xFE\xFD\xFF", "these these these these these these these these these these these the",
        "e.g.the", "..the", "a the", "these the", std::string(70, ' ') + "the",
    };
    for (const std::string& t : texts) {
        // The caret runs from one before the text to one past its end, so both invalid positions
        // are tried along with every valid one.
        for (int32_t caret = -1; caret <= int32_t(t.size()) + 1; ++caret) {
            TCompletionRequest r = At(t);
            r.Caret = caret;
            r.Paragraph = [&t](int32_t i, std::string& text) {
                // Paragraphs before the current one are served too, down to -3, so a search in
                // either direction finds text and then an end.
                if (i < -3 || i > 3) return false;
                text = t;
                return true;
            };
            const TCompletionResult got = CompleteFragment(e, r);
            if (got.Candidates.empty()) continue;
            EXPECT_GE(got.FragmentStart, 0);
            // Whatever the text, the piece to be replaced must end exactly at the caret, or
            // choosing a candidate would overwrite the wrong characters.
            EXPECT_EQ(got.FragmentStart + got.FragmentLength, caret);
        }
        // Counting the odd texts may also change the lists, so later texts are completed from
        // whatever earlier ones left there.
        CountTypedPhrases(e, t, "these");
        CountTypedWord(e, t);
    }
}
