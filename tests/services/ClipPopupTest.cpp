// What the clip pop-up makes of the typed text, how many rows it shows and
// where it opens.
#include "services/ClipPopup.h"

#include <string>

#include <gtest/gtest.h>

#include "services/ClipLib.h"

TEST(ClipPopup, AsterisksBeforeTheCaretPickTheModeAndPrefix) {
    const std::u16string far = u"*abc" + std::u16string(kClipPopupLookBack - 3, u'x');
    struct Row {
        std::u16string text;
        int mode;
        std::u16string prefix;
        int32_t start;
    } rows[] = {
        {u"see *ab", 0, u"", 0},                           // two letters are not enough
        {u"see *abc", cmClipsAnywhere, u"abc", 4},
        {u"**ima", cmFolders, u"ima", 0},
        {u"**im", 0, u"", 0},
        {u"***", cmClipsOfCurrentFolder, u"", 0},
        {u"go ***a", cmClipsOfCurrentFolder, u"a", 3},
        {u"****abc", 0, u"", 0},                           // four asterisks are no request
        {u"*one two *abc", cmClipsAnywhere, u"abc", 9},    // only the last run counts
        {u"*abc def", cmClipsAnywhere, u"abc def", 0},
        {u"no asterisk", 0, u"", 0},
        {u"", 0, u"", 0},
        {far, 0, u"", 0},                                  // the asterisk lies too far back
        {u"y" + far.substr(1), 0, u"", 0},
        {u"*" + far.substr(1, kClipPopupLookBack - 1), cmClipsAnywhere, far.substr(1, kClipPopupLookBack - 1), 0},
    };
    for (const Row& r : rows) {
        const TClipPopupRequest q = ParseClipPopupRequest(r.text, int32_t(r.text.size()));
        EXPECT_EQ(q.Mode, r.mode) << std::string(r.text.begin(), r.text.end());
        if (!r.mode) continue;
        EXPECT_EQ(q.Prefix, r.prefix);
        EXPECT_EQ(q.Start, r.start);
    }
    // Text after the caret is not looked at.
    const TClipPopupRequest q = ParseClipPopupRequest(u"*abcdef and more", 4);
    EXPECT_EQ(q.Mode, cmClipsAnywhere);
    EXPECT_EQ(q.Prefix, u"abc");
    EXPECT_EQ(ParseClipPopupRequest(u"*abc", 99).Prefix, u"abc") << "a caret past the end is clamped";
}

TEST(ClipPopup, RowsAndPlace) {
    struct Rows {
        int32_t screen, item, count, rows;
    } rows[] = {{768, 16, 30, 19}, {768, 40, 30, 7}, {768, 16, 3, 3}, {768, 0, 3, 0}};
    for (const Rows& r : rows) EXPECT_EQ(ClipPopupRows(r.screen, r.item, r.count), r.rows);

    const platform::Rect work{0, 0, 1024, 740};
    struct Place {
        int32_t x, top, bottom;
        bool wasHidden;
        platform::Point at;
    } places[] = {
        {100, 200, 216, true, {100, 216}},
        {1000, 200, 216, true, {824, 216}},    // kept inside the work area
        {1000, 200, 216, false, {1000, 216}},  // an open pop-up follows the caret
        {100, 600, 616, true, {100, 300}},     // no room below: above the line
    };
    for (const Place& p : places)
        EXPECT_EQ(ClipPopupPlace(p.x, p.top, p.bottom, {200, 300}, work, p.wasHidden), p.at) << p.x << "," << p.top;
}
