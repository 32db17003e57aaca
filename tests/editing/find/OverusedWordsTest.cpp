// The Overused Words searches: words and phrases repeated too soon, and
// sentences with too many words, on small English texts.
#include <algorithm>

#include <gtest/gtest.h>

#include <string>

#include "editing/find/OverusedWords.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/OverusedWordsData.h"

namespace {

class OverusedWordsTest : public structure_test::StructureTest {
protected:
    std::string Text(const TFragment& f) const {
        return Plain(f.Start.Par).substr(size_t(f.Start.Offset), size_t(f.End.Offset - f.Start.Offset));
    }
};

TEST_F(OverusedWordsTest, RepetitionsWithinTheDistanceGrowIntoPhrases) {
    struct Case {
        const char* what;
        const char* text;
        int32_t distance;
        bool inflected;
        const char* first;   // "" when nothing is reported
        int32_t firstAt, secondAt;
    };
    const Case cases[] = {
        {"two words between at distance 3", "cat saw a cat", 3, true, "cat", 0, 10},
        {"two words between at distance 2", "cat saw a cat", 2, true, "", 0, 0},
        {"pairs to ignore are not reported", "the dog and the owl", 15, true, "", 0, 0},
        {"a repeated phrase is reported whole", "in the middle of the night we woke in the middle of the night", 15,
         true, "in the middle of the night", 0, 35},
        {"a number at the phrase's edge is left out", "42 apples 42 apples", 15, true, "apples", 3, 13},
        {"inflected forms of the user's group", "walk then walked", 15, true, "walk", 0, 10},
        {"inflected forms only when asked", "walk then walked", 15, false, "", 0, 0},
    };
    TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(9);
    const auto savedGroups = data.UserInflectionGroups;
    data.UserInflectionGroups = {"walk,walked,walks"};
    RebuildInflectionIndex(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(std::string("\\pard\\lang1033 ") + c.text + "\\par");
        TOverusedWordsOptions options;
        options.MinDistance = c.distance;
        options.ReportInflected = c.inflected;
        TRepetition found;
        const bool any = FindWordRepetition(*doc, TDocPos{0, 0, 0, 0}, true, options, found);
        ASSERT_EQ(any, std::string(c.first) != "");
        if (!any) continue;
        EXPECT_EQ(Text(found.First), c.first);
        EXPECT_EQ(found.First.Start.Offset, c.firstAt);
        EXPECT_EQ(found.Second.Start.Offset, c.secondAt);
    }
    data.UserInflectionGroups = savedGroups;
    RebuildInflectionIndex(data);
}

TEST_F(OverusedWordsTest, SearchesGoBothWaysFromTheCaret) {
    Load("\\pard\\lang1033 cat saw a cat and a dog met a dog\\par");
    TOverusedWordsOptions options;
    options.MinDistance = 3;
    TRepetition found;
    // forward from inside "saw": "a" ... "a" is a pair to ignore, so "dog"
    // ... "dog" is the first, and it does not grow over the "a" before it
    ASSERT_TRUE(FindWordRepetition(*doc, RepetitionSearchStart(*doc, TDocPos{0, 5, 0, 0}, true), true, options, found));
    EXPECT_EQ(Text(found.First), "dog");
    EXPECT_EQ(found.First.Start.Offset, 20);
    EXPECT_EQ(found.Second.Start.Offset, 30);
    EXPECT_FALSE(found.Extended);
    // backward from the last word finds the same pair
    const TDocPos last{0, 30, 0, 0};
    ASSERT_TRUE(FindWordRepetition(*doc, RepetitionSearchStart(*doc, last, false), false, options, found));
    EXPECT_EQ(found.First.Start.Offset, 20);
    // backward from the first "dog": only "cat" ... "cat" is before it
    ASSERT_TRUE(FindWordRepetition(*doc, RepetitionSearchStart(*doc, TDocPos{0, 20, 0, 0}, false), false, options, found));
    EXPECT_EQ(Text(found.First), "cat");
}

TEST_F(OverusedWordsTest, OverlongSentencesHaveAtLeastTheSizeInWords) {
    Load("\\pard\\lang1033 One two three. Four five six seven.\\par");
    struct Case {
        int32_t size;
        bool forward;
        int32_t from;
        int32_t startAt;  // -1: none
        int32_t words;
    };
    const Case cases[] = {
        {4, true, 0, 15, 4},   // exactly the size is overlong
        {5, true, 0, -1, 0},   // one word fewer is not
        {3, true, 0, 0, 3},    // the caret's own sentence from its start
        {3, true, 4, 15, 4},   // from inside the first: past it
        {3, false, 20, 0, 3},  // backwards from inside the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " from " << c.from);
        TFragment found{};
        int32_t words = 0;
        const bool any = FindOverlongSentence(*doc, TDocPos{0, c.from, 0, 0}, c.forward, c.size, found, words);
        ASSERT_EQ(any, c.startAt >= 0);
        if (!any) continue;
        EXPECT_EQ(found.Start.Offset, c.startAt);
        EXPECT_EQ(words, c.words);
    }
}

}  // namespace

namespace {

TEST_F(OverusedWordsTest, TheFrequencyListGroupsInflectedFormsAndLeavesOutNumbers) {
    TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(9);
    const auto savedGroups = data.UserInflectionGroups;
    data.UserInflectionGroups = {"walked,walk,walks"};
    RebuildInflectionIndex(data);
    Load("\\pard\\lang1033 I walk. You walks 12. We walked 12 miles. I walk home.\\par");
    struct Case {
        const char* what;
        bool group, numerals;
        std::vector<std::pair<std::string, size_t>> top;  // the first items and their counts
    };
    const Case cases[] = {
        {"grouped", true, false, {{"walked / walk / walks", 4}, {"I", 2}}},
        {"not grouped", false, false, {{"I", 2}, {"walk", 2}}},
        {"with numbers", false, true, {{"12", 2}, {"I", 2}, {"walk", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOverusedWordsOptions options;
        options.GroupInflected = c.group;
        options.ReportNumerals = c.numerals;
        options.ReportPhrases = false;
        std::vector<TFrequencyItem> items;
        ASSERT_TRUE(BuildFrequencyList(*doc, options, items));
        ASSERT_GE(items.size(), c.top.size());
        // A group names its forms in the order its inflection data lists them
        // (the shipped English data or the user's group): compared as a set.
        auto forms = [](const std::string& text) {
            std::vector<std::string> v;
            for (size_t start = 0;;) {
                const size_t end = text.find(" / ", start);
                v.push_back(text.substr(start, end - start));
                if (end == std::string::npos) break;
                start = end + 3;
            }
            std::sort(v.begin(), v.end());
            return v;
        };
        for (size_t i = 0; i < c.top.size(); ++i) {
            EXPECT_EQ(forms(items[i].Text), forms(c.top[i].first)) << i;
            EXPECT_EQ(items[i].Occurrences.size(), c.top[i].second) << i;
        }
        for (const auto& item : items)
            if (!c.numerals) EXPECT_NE(item.Text, "12");
    }
    data.UserInflectionGroups = savedGroups;
    RebuildInflectionIndex(data);
}

}  // namespace
