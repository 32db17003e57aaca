#include <gtest/gtest.h>

#include <set>

#include "foundation/graphics/InterfaceResources.h"

TEST(TipManager, LinesSplitAtCarriageReturnsAndEndInTopics) {
    TTipManager m(std::string_view("Text before#20010\rEnds in 123\r#5\r4567\rNo#\r"));
    ASSERT_EQ(m.LineCount(), 5); // the closing CR opens no empty line
    struct Case {
        int line;
        const char* text;
        int32_t topic;
    };
    const Case cases[] = {
        {0, "Text before", 20010}, {1, "Ends in 123", 0}, {2, "", 5}, {3, "4567", 0}, {4, "No#", 0}, {9, "", 0},
    };
    for (const Case& c : cases) {
        const TTip t = m.GetTip(c.line);
        EXPECT_EQ(t.Text, c.text) << c.line;
        EXPECT_EQ(t.Topic, c.topic) << c.line;
    }
    EXPECT_EQ(TTipManager(std::string_view("only line")).LineCount(), 1);
}

TEST(TipManager, EveryTipOnceACycleAndHistoryNavigation) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        TTipManager m(std::string_view("a\rb\rc"));
        m.Seed(seed);
        std::set<std::string> seen;
        for (int i = 0; i < 3; ++i) seen.insert(m.NextTip().Text);
        EXPECT_EQ(seen.size(), 3u) << seed;
        m.NextTip(); // a new cycle may show any of them
        EXPECT_EQ(m.Shown.size(), 1u);
        EXPECT_EQ(m.History.size(), 4u);
    }

    TTipManager m(std::string_view("a\rb\rc"));
    const TTip first = m.NextTip();
    const TTip second = m.NextTip();
    EXPECT_EQ(m.PreviousTip().Text, first.Text);
    EXPECT_EQ(m.Position, -1);
    EXPECT_EQ(m.PreviousTip().Text, ""); // nothing before the first tip
    EXPECT_EQ(m.NextTip().Text, second.Text);
    EXPECT_EQ(m.Shown.size(), 2u); // taken from the history, not drawn

    TTipManager none(std::string_view(""));
    EXPECT_EQ(none.NextTip().Text, "");

    TTipManager builtIn;
    ASSERT_GT(builtIn.LineCount(), 3);
    for (int i = 0; i < builtIn.LineCount(); ++i) EXPECT_FALSE(builtIn.GetTip(i).Text.empty()) << i;
}

TEST(CaretBitmap, NewBitmapOnlyForANewSize) {
    TCaretBitmap caret;
    EXPECT_EQ(caret.Bitmap(), nullptr);
    EXPECT_EQ(caret.Header().Size, 40u);
    EXPECT_EQ(caret.Header().Colors[1], 0xFFFFFFu);
    caret.SetSize(3, 20);
    platform::Bitmap* first = caret.Bitmap();
    ASSERT_NE(first, nullptr);
    caret.SetSize(3, 20);
    EXPECT_EQ(caret.Bitmap(), first);
    caret.SetSize(4, 20);
    EXPECT_NE(caret.Bitmap(), first);
    EXPECT_EQ(caret.Width(), 4);
    EXPECT_EQ(caret.DC().SelectedBitmap(), caret.Bitmap());
    caret.DC().FillRect({0, 0, 4, 20}, platform::SolidBrush(0xFFFFFF));
    EXPECT_EQ(caret.Bitmap()->Pixel(3, 19), 0xFFFFFFu);
}

TEST(StatusBarIcons, ImagesLoadOnceWithTheirSizes) {
    TStatusBarIcons icons;
    const platform::Bitmap* a = icons.Icon(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(icons.Icon(0), a);
    EXPECT_EQ(icons.LoadCount(), 1);
    struct Case {
        const platform::Bitmap* bmp;
        int w, h;
    };
    for (const Case& c : {Case{icons.Icon(0), 13, 13}, Case{icons.Icon(1), 13, 13}, Case{icons.Icon(2), 11, 13},
                          Case{icons.SpellcheckIcon(), 231, 13}}) {
        ASSERT_NE(c.bmp, nullptr);
        EXPECT_EQ(c.bmp->Width(), c.w);
        EXPECT_EQ(c.bmp->Height(), c.h);
        EXPECT_EQ(c.bmp->BitCount(), 4);
        // The bottom-left pixel is the transparent colour; the picture uses others too.
        bool other = false;
        for (int y = 0; y < c.h && !other; ++y)
            for (int x = 0; x < c.w; ++x) other |= c.bmp->Pixel(x, y) != c.bmp->Pixel(0, c.h - 1);
        EXPECT_TRUE(other);
    }
    EXPECT_EQ(icons.Icon(3), nullptr);
    EXPECT_EQ(icons.LoadCount(), 4);
}

TEST(FrequencyMemList, MostFrequentRecordWinsAndTiesKeepTheEarlier) {
    TFrequencyMemList list(4);
    const char a[4] = {'A', 0, 0, 1}, b[4] = {'B', 0, 0, 1}, c[4] = {'A', 0, 0, 2};
    EXPECT_EQ(list.IndexOf(a), -1);
    list.Add(a, 3);
    EXPECT_EQ(list.MostFrequent, 0);
    EXPECT_EQ(list.Maximum, 3);
    list.Add(b, 5);
    EXPECT_EQ(list.MostFrequent, 1);
    list.Add(a, 2);
    EXPECT_EQ(list.Counts[0], 5);
    EXPECT_EQ(list.MostFrequent, 1);
    list.Add(c, 1); // differs in the last byte only: a record of its own
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf(c), 2);
    list.Add(a, 0x7FFFFFFF);
    EXPECT_EQ(list.Counts[0], 0x7FFFFFFF);
    EXPECT_EQ(list.MostFrequent, 0);
}
