#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "document/model/WordList.h"

using namespace text_test;

namespace {

constexpr int32_t English = 0x0409;
constexpr int32_t French = 0x040C;
constexpr int32_t German = 0x0407;

struct Entry {
    std::string text;
    int32_t start, end;
    int number, phrase, sentence;
};
bool operator==(const Entry& a, const Entry& b) {
    return a.text == b.text && a.start == b.start && a.end == b.end && a.number == b.number && a.phrase == b.phrase &&
           a.sentence == b.sentence;
}
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << e.text << " " << e.start << "-" << e.end << " n" << e.number << " p" << e.phrase << " s" << e.sentence
        << "}";
}

std::vector<Entry> Entries(TDoc& doc, int32_t par, bool phrases) {
    BuildWordList(doc, par);
    const TPar& p = *doc.Par(par);
    std::vector<Entry> out;
    for (size_t i = 0; i < p.Words.size(); ++i) {
        const TWordRecord& r = WordRecordAt(p, i);
        EXPECT_EQ(r.Par, par);
        if (!phrases && r.Phrase) continue;
        out.push_back({p.Words[i], r.Start, r.End, r.Number, r.Phrase, WordSentenceOf(p, i)});
    }
    return out;
}

void Text(TPar& par, const std::string& text, int32_t language) {
    Build(par, {Tag(caLanguage, language), T(text)});
}

}  // namespace

TEST(WordList, PhrasesNeitherEndNorStartInsideAHyphenatedWord) {
    TDoc doc;
    Text(*doc.Par(0), "very well-known idea.", English);
    EXPECT_EQ(Entries(doc, 0, true), (std::vector<Entry>{
                                         {"very", 0, 4, 0, 0, 0},
                                         {"very well-known", 0, 15, 0, 1, 0},
                                         {"very well-known idea", 0, 20, 0, 1, 0},
                                         {"well", 5, 9, 0, 0, 0},
                                         {"well-known", 5, 15, 0, 1, 0},
                                         {"well-known idea", 5, 20, 0, 1, 0},
                                         {"known", 10, 15, 0, 0, 0},
                                         {"idea", 16, 20, 0, 0, 0},
                                     }));
    // The sorted copy finds each entry again.
    const TPar& p = *doc.Par(0);
    ASSERT_EQ(p.SortedWords.size(), p.Words.size());
    for (size_t i = 0; i < p.SortedWords.size(); ++i) EXPECT_EQ(p.Words[size_t(SortedWordIndexOf(p, i))], p.SortedWords[i]);
    EXPECT_TRUE(std::is_sorted(p.SortedWords.begin(), p.SortedWords.end()));
}

TEST(WordList, NumbersApostrophesLinksAndSentences) {
    TDoc doc;
    struct Case {
        const char* text;
        int32_t language;
        std::vector<Entry> words;
    };
    const Case cases[] = {
        {"Pay 1,000 now, 2 more.", English,
         {{"Pay", 0, 3, 0, 0, 0}, {"1,000", 4, 9, 1, 0, 0}, {"now", 10, 13, 0, 0, 0}, {"2", 15, 16, 1, 0, 0},
          {"more", 17, 21, 0, 0, 0}}},
        {"It is 3.5 or 12:30.", English,
         {{"It", 0, 2, 0, 0, 0}, {"is", 3, 5, 0, 0, 0}, {"3.5", 6, 9, 1, 0, 0}, {"or", 10, 12, 0, 0, 0},
          {"12:30", 13, 18, 1, 0, 0}}},
        {"don't dogs' l'ami", English,
         {{"don't", 0, 5, 0, 0, 0}, {"dogs", 6, 10, 0, 0, 0}, {"l'ami", 12, 17, 0, 0, 0}}},
        {"l'ami", French, {{"l", 0, 1, 0, 0, 0}, {"ami", 2, 5, 0, 0, 0}}},  // elision splits
        {"see www.example.com now", English, // Each part of a link is emptied: it never counts.
         {{"see", 0, 3, 0, 0, 0}, {"", 4, 7, 0, 0, 0}, {"", 8, 15, 0, 0, 0}, {"", 16, 19, 0, 0, 0},
          {"now", 20, 23, 0, 0, 0}}},
        {"One two. Three.", English, {{"One", 0, 3, 0, 0, 0}, {"two", 4, 7, 0, 0, 0}, {"Three", 9, 14, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        Text(*doc.Par(0), c.text, c.language);
        EXPECT_EQ(Entries(doc, 0, false), c.words) << c.text;
    }

    // A quote or a bracket between words ends a phrase.
    Text(*doc.Par(0), "say \"yes\" now", English);
    std::vector<std::string> phrases;
    for (const Entry& e : Entries(doc, 0, true))
        if (e.phrase) phrases.push_back(e.text);
    EXPECT_TRUE(phrases.empty()) << phrases.size();
}

TEST(WordList, BuiltOnceUntilTheParagraphChanges) {
    TDoc doc;
    Text(*doc.Par(0), "one two", English);
    BuildWordList(doc, 0);
    TPar& p = *doc.Par(0);
    size_t count = p.Words.size();
    p.Words.push_back("marker");
    BuildWordList(doc, 0);  // current: left alone
    EXPECT_EQ(p.Words.size(), count + 1);
    Text(p, "one two three", English);  // an edit clears the list's flag
    BuildWordList(doc, 0);
    EXPECT_EQ(p.Words, (std::vector<std::string>{"one", "one two", "one two three", "two", "two three", "three"}));

    // Only a mark: nothing.
    Build(p, {});
    BuildWordList(doc, 0);
    EXPECT_TRUE(p.Words.empty());
}

TEST(WordList, PredominantLanguageTiesGoToTheOneMetLast) {
    TDoc doc;
    Text(*doc.Par(0), "a", English);
    Text(doc.AppendParagraph(stMain), "b", German);
    Text(doc.AppendParagraph(stMain), "c", German);
    Text(doc.AppendParagraph(stFootnotes), "d", English);
    Text(doc.AppendParagraph(stHeadersFooters), "e", French);  // headers do not count
    Text(doc.AppendParagraph(stHeadersFooters), "f", French);
    Text(doc.AppendParagraph(stHeadersFooters), "g", French);
    EXPECT_EQ(PredominantLanguage(doc), German);
    Text(*doc.Par(1), "b", English);
    EXPECT_EQ(PredominantLanguage(doc), English);
}
