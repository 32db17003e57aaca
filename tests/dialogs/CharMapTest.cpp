// The character map: rows and scroll bar for a number of codes, the cell
// a point picks, the keys, favourites of one code in two fonts, and the
// subsets the owner's box lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/symbols/CharMap.h"
#include "platform/ui/Messages.h"

namespace {

using platform::ui::VK_DOWN;
using platform::ui::VK_NEXT;

class TFakeOwner : public TCharMapOwner {
public:
    int32_t CodeBoxNumber() const override { return number; }
    bool HexCodes() const override { return hex; }
    void ShowCode(const std::string& text) override {
        code = text;
        number = text.empty() ? kNoCode : int32_t(std::stol(text, nullptr, hex ? 16 : 10));
    }
    void FillSubsets(const std::vector<std::pair<std::string, int32_t>>& items) override { subsets = items; }
    void SelectSubset(int32_t range) override { subset = range; }
    TCharMap* ActiveMap() const override { return active; }
    void SetActiveMap(TCharMap* map) override { active = map; }
    void SelectionChanged() override {}

    int32_t number = kNoCode;
    bool hex = false;
    std::string code;
    std::vector<std::pair<std::string, int32_t>> subsets;
    int32_t subset = kNoCode;
    TCharMap* active = nullptr;
};

std::vector<uint16_t> CodeRun(uint16_t first, int n) {
    std::vector<uint16_t> codes;
    for (int i = 0; i < n; ++i) codes.push_back(uint16_t(first + i));
    return codes;
}

TEST(CharMapTest, RowsScrollBarAndPickedCells) {
    struct TCase {
        int Codes;
        int32_t TotalRows;
        bool BarEnabled;
        int32_t BarMax, Page, Large;
    };
    const TCase cases[] = {{0, 5, false, 0, 0, 0}, {70, 5, false, 0, 0, 0}, {100, 7, true, 6, 5, 4}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Codes);
        TFakeOwner owner;
        TCharMap map(nullptr, owner, 5);
        map.SetCodes(CodeRun(32, c.Codes));
        EXPECT_EQ(c.TotalRows, map.TotalRows());
        EXPECT_EQ(c.BarEnabled, map.ScrollBar()->Enabled());
        if (c.BarEnabled) {
            EXPECT_EQ(c.BarMax, map.ScrollBar()->Max());
            EXPECT_EQ(c.Page, map.ScrollBar()->PageSize());
            EXPECT_EQ(c.Large, map.ScrollBar()->LargeChange);
        }
    }
    // 70 codes: the fifth row holds 6. Past its end the nearest cell wins
    // (the one above, not the row's last); far outside the map the point is
    // clamped first.
    TFakeOwner owner;
    TCharMap map(nullptr, owner, 5);
    map.SetCodes(CodeRun(32, 70));
    const int w = map.CellWidth(), h = map.CellHeight();
    EXPECT_EQ(kNoCode, map.CellAt(10 * w + 2, 4 * h + 2, false));
    EXPECT_EQ(58, map.CellAt(10 * w + 2, 4 * h + 2, true));
    EXPECT_EQ(54, map.CellAt(6 * w + 2, 4 * h + 2, true));  // a tie: the upper row wins
    EXPECT_EQ(64, map.CellAt(-500, 4 * h + 2, true));
    EXPECT_EQ(15, map.CellAt(100000, -100000, true));
}

TEST(CharMapTest, KeysMoveTheSelectionWithinTheCodes) {
    TFakeOwner owner;
    TCharMap map(nullptr, owner, 5);
    map.SetCodes(CodeRun(32, 100));  // 7 rows, the last holds 4
    // Down from the sixth row into the shorter last one picks the last code.
    map.SelectCode(32 + 90, "", kNoCode, false);
    EXPECT_TRUE(map.HandleKey(VK_DOWN));
    EXPECT_EQ(99, map.SelectedIndex());
    EXPECT_EQ(2, map.TopRow());
    EXPECT_EQ("131", owner.code);
    // Page Down on the last page changes nothing.
    EXPECT_TRUE(map.HandleKey(VK_NEXT));
    EXPECT_EQ(99, map.SelectedIndex());
    EXPECT_EQ(2, map.TopRow());
    // Hexadecimal codes show in lower case.
    owner.hex = true;
    map.SelectCode(32 + 10, "", kNoCode, false);
    EXPECT_EQ("2a", owner.code);
    // A map without codes takes the keys and does nothing.
    TCharMap empty(nullptr, owner, 5);
    EXPECT_TRUE(empty.HandleKey(VK_DOWN));
    EXPECT_EQ(kNoCode, empty.CellAt(3, 3, false));
    EXPECT_EQ("", empty.HintAt(3, 3));
}

TEST(CharMapTest, FavouritesOfOneCodeInTwoFontsAreTwoCells) {
    TFakeOwner owner;
    TCharMap strip(nullptr, owner, 1);
    strip.EntryFonts = {"DejaVu Sans", "Liberation Serif"};
    strip.SetCodes({169, 169});
    strip.SelectCode(169, "Liberation Serif", kNoCode, false);
    EXPECT_EQ(1, strip.SelectedIndex());
    strip.SelectCode(169, "DejaVu Sans", kNoCode, false);
    EXPECT_EQ(0, strip.SelectedIndex());
    EXPECT_EQ("Liberation Serif (169)", strip.HintAt(strip.CellWidth() + 2, 2));
}

TEST(CharMapTest, SubsetsFollowTheUnicodeBlocks) {
    using Items = std::vector<std::pair<std::string, int32_t>>;
    struct TCase {
        std::vector<uint16_t> Codes;
        Items Expected;
    };
    const TCase cases[] = {
        {CodeRun(32, 95), {{"Basic Latin", 0}}},
        {{65, 169, 0x3A9}, {{"Basic Latin", 0}, {"Latin-1", 1}, {"Greek and Coptic", 7}}},
        {{65, 0xFFFD}, {{"Basic Latin", 0}, {"Specials", kNoCode}}},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Expected, TCharMap::SubsetsOf(c.Codes));
}

}  // namespace
