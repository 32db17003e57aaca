// The order words of a language compare in: case-insensitive and linguistic,
// for the bytes of the language's code page, short words and long ones alike.
#include <gtest/gtest.h>

#include <string>

#include "proofing/WordOrder.h"

namespace {

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(WordOrder, ComparesCaseInsensitivelyAndLinguisticallyInTheLanguagesCodePage) {
    const std::string longWord(70, 'a');
    struct Case {
        int32_t lcid;
        std::string a, b;
        int expected;
    } cases[] = {
        {1033, "apple", "Banana", -1},
        {1033, "Word", "word", 0},
        {1033, "zebra", "Zebras", -1},
        {1036, "r\xe9sum\xe9", "resume", 1},     // accents weigh after the letters
        {1036, "r\xe9sum\xe9", "resumes", -1},
        {1031, "\xc4pfel", "Apfel", 1},
        {1031, "\xc4pfel", "Apfelbaum", -1},
        {1049, "\xe4\xee\xec", "\xc4\xce\xcc", 0},  // one Cyrillic word in two cases (1251)
        {1049, "\xe0\xe1", "\xe1\xe0", -1},
        {1049, "\xb8\xe6", "\xe5\xe6", 1},   // yo after ye, as an accent
        {1049, "\xb8\xe6", "\xe5\xe7", -1},
        {1033, longWord, longWord + "b", -1},  // longer than the words compared in place
        {1033, longWord + "B", longWord + "a", 1},
    };
    for (const Case& c : cases) {
        const TWordOrder order(c.lcid);
        EXPECT_EQ(Sign(order.Compare(c.a, c.b)), c.expected) << c.lcid << " " << c.a << " / " << c.b;
        EXPECT_EQ(Sign(order.Compare(c.b, c.a)), -c.expected) << c.lcid << " " << c.b << " / " << c.a;
    }
}

}  // namespace
