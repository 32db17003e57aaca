#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "document/model/WordFrequencies.h"

using namespace text_test;

namespace {

constexpr int32_t English = 0x0409;

void Text(TPar& par, const std::string& text) { Build(par, {Tag(caLanguage, English), T(text)}); }

std::vector<std::string> Texts(const TDoc& doc) {
    std::vector<std::string> out;
    const TWordFrequencyState& s = WordFrequencyStateOf(doc);
    if (s.Frequencies)
        for (const TFrequencyEntry& e : *s.Frequencies) out.push_back(e.Text);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> Where(const TDoc& doc, const std::string& text) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const TWordFrequencyState& s = WordFrequencyStateOf(doc);
    for (const TFrequencyEntry& e : *s.Frequencies) {
        if (e.Text != text) continue;
        int32_t n = 0;
        const TOccurrence* o = OccurrencesOf(s, e, n);
        for (int32_t i = 0; i < n; ++i) out.emplace_back(o[i].Record.Par, o[i].Record.Start);
    }
    return out;
}

int& ProgressStarts() {
    static int n = 0;
    return n;
}

class HooksScope {
public:
    explicit HooksScope(const TWordFrequencyHooks& hooks) : previous_(SetWordFrequencyHooks(hooks)) {}
    ~HooksScope() { SetWordFrequencyHooks(previous_); }

private:
    TWordFrequencyHooks previous_;
};

}  // namespace

TEST(WordFrequencies, WordsAndRepeatedPhrasesWithTheirOccurrences) {
    TDoc doc;
    Text(*doc.Par(0), "The big dog ran. The big dog sat.");
    Text(doc.AppendParagraph(stMain), "A big dog barked. Big cats.");
    CountWordFrequencies(doc);
    // Phrases seen once and phrases starting with "the" or "a" are gone.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"A", "barked", "big", "big dog", "cats", "dog", "ran", "sat", "The"}));
    EXPECT_EQ(Where(doc, "dog"), (std::vector<std::pair<int32_t, int32_t>>{{0, 8}, {0, 25}, {1, 6}}));
    EXPECT_EQ(Where(doc, "big").size(), 4u);  // letter case ignored
    EXPECT_EQ(Where(doc, "big dog"), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, 21}, {1, 2}}));
    ForgetWordFrequencyState(doc);
}

TEST(WordFrequencies, APhraseOnlyEverInsideALongerOneIsLeftOut) {
    TDoc doc;
    Text(*doc.Par(0), "We saw new york city. We left new york city.");
    CountWordFrequencies(doc);
    std::vector<std::string> texts = Texts(doc);
    auto has = [&](const char* t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("new york city"));
    EXPECT_FALSE(has("new york"));
    EXPECT_FALSE(has("york city"));

    // Once "new york" also stands on its own it counts.
    Text(*doc.Par(0), "We saw new york city. We left new york city. Go, new york.");
    doc.UndoIndex += 1;  // an operation was done
    CountWordFrequencies(doc);
    texts = Texts(doc);
    EXPECT_TRUE(has("new york"));
    EXPECT_FALSE(has("york city"));
    ForgetWordFrequencyState(doc);
}

TEST(WordFrequencies, RebuiltOnlyAfterAnOperationAndNothingKeptWhenCancelled) {
    TDoc doc;
    Text(*doc.Par(0), "one two one two");
    TWordFrequencyHooks hooks;
    hooks.ProgressStart = [](int32_t, const std::string&) { ++ProgressStarts(); };
    HooksScope scope(hooks);
    ProgressStarts() = 0;
    CountWordFrequencies(doc);
    CountWordFrequencies(doc);
    EXPECT_EQ(ProgressStarts(), 1);
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"one", "one two", "two"}));
    doc.UndoIndex += 1;
    CountWordFrequencies(doc);
    EXPECT_EQ(ProgressStarts(), 2);

    TWordFrequencyHooks cancelling = hooks;
    cancelling.ProcessMessagesCancelled = [] { return true; };
    SetWordFrequencyHooks(cancelling);
    doc.UndoIndex += 1;
    CountWordFrequencies(doc);
    EXPECT_EQ(WordFrequencyStateOf(doc).Frequencies, nullptr);
    SetWordFrequencyHooks(hooks);
    CountWordFrequencies(doc);  // starts from scratch although nothing changed since
    EXPECT_EQ(Texts(doc).size(), 3u);
    ForgetWordFrequencyState(doc);
}

TEST(WordFrequencies, EnglishPhrasesWithSmallWords) {
    TDoc doc;
    Text(*doc.Par(0), "We like to go home. They want to go home.");
    CountWordFrequencies(doc);
    std::vector<std::string> phrases;
    const TWordFrequencyState& s = WordFrequencyStateOf(doc);
    for (const TFrequencyEntry& e : *s.Frequencies) {
        int32_t n = 0;
        if (OccurrencesOf(s, e, n)->Record.Phrase) phrases.push_back(e.Text);
    }
    // "to go" starts with a small word; "to go home" is judged by "home";
    // "go home" only ever stands inside "to go home".
    EXPECT_EQ(phrases, (std::vector<std::string>{"to go home"}));
    ForgetWordFrequencyState(doc);
}
