#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "foundation/text/ListNumberText.h"
#include "foundation/graphics/DrawingHelpers.h"

namespace {

// A picture bullet holding the given bytes as its packed picture.
std::unique_ptr<TDocPicture> Picture(const std::string& bytes) {
    auto picture = std::make_unique<TDocPicture>(nullptr);
    picture->Image->SetPackedPng(bytes);
    return picture;
}

} // namespace

TEST(ListNumberText, EveryFormatFamilyAtItsEdges) {
    const uint16_t english = 9;
    struct Case {
        int32_t n, code;
        const char* text;
    } cases[] = {
        {1, 0, "1"}, {0, 0, "0"}, {-5, 0, "-5"}, {INT_MAX, 0, "2147483647"},
        {4, 1, "IV"}, {1994, 1, "MCMXCIV"}, {0, 1, ""}, {-4, 1, ""}, {4, 2, "iv"},
        {1, 3, "A"}, {26, 3, "Z"}, {27, 3, "AA"}, {53, 3, "AAA"}, {28, 4, "bb"}, {0, 4, ""},
        {1, 5, "1st"}, {11, 5, "11th"}, {-2, 5, "2nd"},  // the magnitude
        {21, 6, "Twenty-one"}, {-3, 6, "Three"}, {0, 6, "Zero"}, {21, 7, "Twenty-first"},
        {0, 22, "00"}, {5, 22, "05"}, {9, 22, "09"}, {10, 22, "10"}, {-1, 22, "-1"},
        {1, 23, ""}, {7, 254, ""}, {1, 255, ""},  // bullets and none
        {1, 8, ""}, {1, 21, ""}, {1, -1, ""}, {1, 256, ""},  // codes without a number text
        // Huge values: letters and numerals would run to megabytes; the
        // longest kept are 64 characters, beyond that the digits stand.
        {64 * 26, 3, nullptr}, {64 * 26 + 1, 3, "1665"}, {INT_MAX, 4, "2147483647"},
        {52999, 1, nullptr}, {53000, 1, "53000"}, {INT_MAX, 2, "2147483647"},
    };
    for (const Case& c : cases) {
        std::string text = ListNumberText(c.n, c.code, english);
        if (c.text) EXPECT_EQ(text, c.text) << c.n << " in " << c.code;
        else EXPECT_EQ(text.size(), c.code == 3 ? 64u : 58u) << c.n << " in " << c.code;  // at the cap
    }
    EXPECT_EQ(ListNumberText(64 * 26, 3, english), std::string(64, 'Z'));
    EXPECT_EQ(ListNumberText(2, 5, 1036), ListNumberText(2, 5, 12));  // full language ids reduce

    // Every code and the extreme values give a bounded text and never fail.
    for (int32_t code = 0; code <= 255; ++code)
        for (int32_t n : {INT_MIN, -1, 0, 1, 9, 10, 3999, 100000, INT_MAX}) {
            std::string text = ListNumberText(n, code, english);
            EXPECT_LE(text.size(), 200u) << n << " in " << code;
            if (ListFormatIsBullet(code) || code == 255) {
                EXPECT_EQ(text, "");
            }
        }
}

TEST(ListNumberText, ProgramStylesAndNoteSymbols) {
    struct Style {
        int32_t n, style;
        const char* text;
    } styles[] = {
        {28, nsLowerLetters, "bb"}, {28, nsUpperLetters, "BB"}, {4, nsLowerRoman, "iv"},
        {4, nsUpperRoman, "IV"},    {4, 99, "IV"},              {12, nsDecimal, "12"},
    };
    for (const Style& s : styles) EXPECT_EQ(NumberToText(s.n, s.style), s.text) << s.n << " " << s.style;

    struct Note {
        int32_t n, code;
        const char* text;
    } notes[] = {
        {4, 0, "4"},        {4, 1, "IV"},         {4, 2, "iv"},        {4, 3, "D"},
        {4, 4, "d"},        {1, 23, "*"},         {5, 23, "**"},       {6, 23, "\x86\x86"},
        {3, 22, "\x87"},    {8, 255, "\xA7\xA7"}, {0, 23, ""},         {-7, 23, ""},
        {256, 5, nullptr},  {257, 5, "257"},      {INT_MAX, 7, "2147483647"},
    };
    for (const Note& n : notes) {
        if (n.text) EXPECT_EQ(NumberFormatText(n.n, n.code), n.text) << n.n << " in " << n.code;
        else EXPECT_EQ(NumberFormatText(n.n, n.code), std::string(64, '\xA7'));
    }
}

TEST(AutoList, CreationDefaultsAndLevelsOutOfRange) {
    TAutoList list;
    EXPECT_EQ(list.SingleLevel, 0);
    EXPECT_EQ(list.Kind(), 2);
    for (const TListLevel& level : list.Levels) {
        EXPECT_EQ(level.StartAt, 1);
        EXPECT_EQ(level.NumberFormat, 0);
        EXPECT_EQ(level.CharFormat[caBold], NotSet);
        EXPECT_EQ(level.ParFormat[paLeftIndent], NotSet);
        EXPECT_EQ(level.PictureBullet, nullptr);
        EXPECT_EQ(level.Follow, lfTab);
    }

    // A file may name any level: it is brought into 0..8.
    list.Levels[0].NumberFormat = 23;
    list.Levels[8].NumberFormat = 23;
    struct Case {
        int32_t level, used;
    } cases[] = {{0, 0}, {4, 4}, {8, 8}, {9, 8}, {INT_MAX, 8}, {-1, 0}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.UsedLevel(c.level), c.used) << c.level;
        EXPECT_EQ(list.LevelIsBullet(c.level), c.used == 0 || c.used == 8) << c.level;
        EXPECT_EQ(list.LevelIsNumbered(c.level), !list.LevelIsBullet(c.level));
    }
    EXPECT_FALSE(list.AllLevelsBulleted());

    list.SingleLevel = 1;  // only level 0 counts, whatever level is asked for
    EXPECT_EQ(list.UsedLevel(5), 0);
    EXPECT_TRUE(list.LevelIsBullet(5));
    EXPECT_TRUE(list.AllLevelsBulleted());
    EXPECT_EQ(list.Kind(), 0);
    list.Levels[0].NumberFormat = 255;  // "none" counts as a numbering format
    EXPECT_EQ(list.Kind(), 1);
    EXPECT_FALSE(list.AllLevelsBulleted());

    EXPECT_FALSE(ListFormatIsBullet(22));
    EXPECT_TRUE(ListFormatIsBullet(23));
    EXPECT_TRUE(ListFormatIsBullet(254));
    EXPECT_FALSE(ListFormatIsBullet(255));
    EXPECT_TRUE(ListFormatIsNumber(-1));
}

TEST(AutoList, SameAutoListComparesTheUsedLevels) {
    TAutoList a, b;
    EXPECT_TRUE(SameAutoList(a, b, false));
    b.Levels[3].StartAt = 5;  // differ only in a start value
    EXPECT_FALSE(SameAutoList(a, b, false));
    EXPECT_TRUE(SameAutoList(a, b, true));
    b.Levels[3].LevelText = u"\x03.";
    EXPECT_FALSE(SameAutoList(a, b, true));
    b.Levels[3] = TListLevel();
    b.Levels[8].CharFormat[caColor] = 0xFF;
    EXPECT_FALSE(SameAutoList(a, b, false));

    a.SingleLevel = b.SingleLevel = 1;  // single-level lists compare level 0 only
    EXPECT_TRUE(SameAutoList(a, b, false));
    b.SingleLevel = 0;
    EXPECT_FALSE(SameAutoList(a, b, false));
    b.SingleLevel = 1;

    auto p1 = Picture("picture one"), p1Copy = Picture("picture one"), p2 = Picture("picture two");
    auto shorter = Picture("picture on");
    a.Levels[0].PictureBullet = p1.get();
    EXPECT_FALSE(SameAutoList(a, b, false));  // one picture, one none
    struct Case {
        TDocPicture* other;
        bool same;
    } cases[] = {{p1.get(), true}, {p1Copy.get(), true}, {p2.get(), false}, {shorter.get(), false}};
    for (const Case& c : cases) {
        b.Levels[0].PictureBullet = c.other;
        EXPECT_EQ(SameAutoList(a, b, false), c.same);
    }
    // A picture without bytes to compare (an empty live metafile) equals only itself.
    auto live = std::make_unique<TDocPicture>(nullptr);
    auto live2 = std::make_unique<TDocPicture>(nullptr);
    a.Levels[0].PictureBullet = live.get();
    b.Levels[0].PictureBullet = live2.get();
    EXPECT_FALSE(SameAutoList(a, b, false));
    b.Levels[0].PictureBullet = live.get();
    EXPECT_TRUE(SameAutoList(a, b, false));
}

TEST(AutoList, AssignCopiesLevelsAndPictureBulletsMoveToTheTargetDocument) {
    TAutoList source;
    source.ListId = 7;
    source.SingleLevel = 1;
    source.OverrideNumbers = {1, 2};
    source.Levels[0].LevelText = u"\x00)";
    source.Levels[0].WordCharProps = "raw";
    source.Levels[5].StartAt = 9;
    auto picture = Picture("bullet");
    source.Levels[0].PictureBullet = picture.get();
    source.Levels[5].PictureBullet = picture.get();  // unused in a single-level list

    TAutoList copy;
    copy.Assign(source);
    EXPECT_EQ(copy.ListId, 0);
    EXPECT_TRUE(copy.OverrideNumbers.empty());
    EXPECT_TRUE(SameAutoList(copy, source, false));
    EXPECT_EQ(copy.Levels[5].StartAt, 9);
    EXPECT_EQ(copy.Levels[0].WordCharProps, "raw");

    TDoc doc;
    TAutoList other;
    other.AssignToDoc(source, doc);  // nothing can copy the picture yet: the copy has none
    EXPECT_EQ(other.Levels[0].PictureBullet, nullptr);
    EXPECT_EQ(other.Levels[0].LevelText, source.Levels[0].LevelText);

    auto clone = Picture("bullet");
    static TDocPicture* cloned = nullptr;
    static TDoc* target = nullptr;
    cloned = clone.get();
    SetListPictureHooks({[](TDoc& d, const TDocPicture&) {
        target = &d;
        return cloned;
    }});
    other.AssignToDoc(source, doc);
    SetListPictureHooks({});
    EXPECT_EQ(target, &doc);
    EXPECT_EQ(other.Levels[0].PictureBullet, cloned);
    EXPECT_EQ(other.Levels[5].PictureBullet, picture.get());  // unused level left as copied
}

TEST(AutoList, LevelNumberPositions) {
    struct Case {
        std::u16string text;
        std::string positions;
    } cases[] = {
        {std::u16string(u"\x00.\x01.", 4), "\x01\x03"},
        {std::u16string(u"\x01-\x00-\x01", 5), "\x03\x01"},  // level order, first occurrence
        {u"Bullet", ""},
        {u"", ""},
        {std::u16string(300, u'x') + u'\x02' + u'\x00', ""},  // past a byte: left out
        {std::u16string(254, u'x') + u'\x08', "\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildLevelNumbers(c.text), c.positions);
}

TEST(AutoList, TypedListNumbers) {
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* text;
        bool found;
        Pairs candidates;
        std::u16string templ;
    } cases[] = {
        {"1.", true, {{0, 1}}, std::u16string(u"\x00.", 2)},
        {"01)", true, {{22, 1}}, std::u16string(u"\x00)", 2)},
        {"10.", true, {{0, 10}, {22, 10}}, std::u16string(u"\x00.", 2)},
        {"001.", true, {{0, 1}, {22, 1}}, std::u16string(u"\x00.", 2)},
        {"iv.", true, {{2, 4}}, std::u16string(u"\x00.", 2)},
        {"IV)", true, {{1, 4}}, std::u16string(u"\x00)", 2)},
        {"(ii)", true, {{2, 2}, {4, 35}}, std::u16string(u"(\x00)", 3)},
        {"(iv)", true, {{2, 4}}, std::u16string(u"(\x00)", 3)},
        {"c.", true, {{2, 100}, {4, 3}}, std::u16string(u"\x00.", 2)},
        {"BB.", true, {{3, 28}}, std::u16string(u"\x00.", 2)},
        {"ab.", false, {}, u""},
        {"1", false, {}, u""},
        {")", false, {}, u""},
        {"().", false, {}, u""},
        {"(1.", false, {}, u""},
        {"()", false, {}, u""},
        {"", false, {}, u""},
        {"\xE9.", false, {}, u""},
        {"99999999999.", false, {}, u""},  // beyond 32 bits
        {"2147483647.", true, {{0, INT_MAX}, {22, INT_MAX}}, std::u16string(u"\x00.", 2)},
    };
    for (const Case& c : cases) {
        TTypedListNumber r;
        EXPECT_EQ(DetectTypedListNumber(c.text, r), c.found) << c.text;
        Pairs got;
        ASSERT_EQ(r.Formats.size(), r.Values.size());
        for (size_t i = 0; i < r.Formats.size(); ++i) got.emplace_back(r.Formats[i], r.Values[i]);
        EXPECT_EQ(got, c.candidates) << c.text;
        EXPECT_EQ(r.Template, c.templ) << c.text;
    }
    // A long run of one letter does not overflow its value.
    TTypedListNumber r;
    std::string many(100000, 'z');
    EXPECT_TRUE(DetectTypedListNumber(many + ".", r));
    ASSERT_EQ(r.Values.size(), 1u);
    EXPECT_EQ(r.Values[0], 26 + 99999 * 26);
}

TEST(AutoList, SmartColors) {
    EXPECT_EQ(ApplySmartColor(0x123456), 0x123456u);
    SetSmartColorState(true, 0x000000);
    EXPECT_EQ(ApplySmartColor(0x101010), AdaptColorToBackground(0x101010, 0x000000));
    SetSmartColorState(false, 0);
    EXPECT_EQ(ApplySmartColor(0x101010), 0x101010u);
}
