#include <gtest/gtest.h>

#include <vector>

#include "foundation/ui/ProgramControls.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Simulate.h"

using namespace platform::ui;

TEST(UnicodeControls, TextsAndItemsKeepEveryCharacter) {
    Form form(nullptr);
    TEditW edit(&form);
    edit.SetParent(&form);
    const std::u16string chinese = u"\u4E2D\u6587\u6587\u6863";
    edit.SetTextW(u"ab");
    edit.SetSelStart(1);
    edit.SetSelLength(0);
    edit.SetSelTextW(chinese);  // as a paste does
    EXPECT_EQ(edit.GetTextW(), u"a" + chinese + u"b");

    TWideStringList list;
    list.Add(chinese, 7);
    list.Add(u"\u00C5ngstr\u00F6m", 9);
    TComboBoxW combo(&form);
    combo.SetParent(&form);
    SetComboItemsW(combo, list);
    const TWideStringList back = combo.GetItemsW();
    EXPECT_EQ(back.Strings, list.Strings);
    EXPECT_EQ(back.Objects, list.Objects);
    TListBoxW box(&form);
    box.SetParent(&form);
    box.SetItemsW(list);
    EXPECT_EQ(box.GetItemsW().Strings, list.Strings);
    EXPECT_EQ(box.GetItemsW().Objects, list.Objects);
}

TEST(ScrollBar95, ScrollsByItsStepsOverThirtyTwoBitsAndReportsDrags) {
    Form form(nullptr);
    TScrollBar95 bar(&form, sbVertical);
    bar.SetParent(&form);
    EXPECT_EQ(bar.PageSize(), 18);
    bar.SetParams(100, 0, 5000000);
    bar.SmallChange = 10;
    bar.LargeChange = 1000;
    struct Case {
        ScrollCode code;
        int32_t track, expected;
    };
    const Case cases[] = {{scLineDown, 0, 110}, {scLineUp, 0, 90}, {scPageDown, 0, 1100}, {scPageUp, 0, 0},
                          {scTrack, 4000000, 4000000}, {scTop, 0, 0}, {scBottom, 0, 5000000},
                          {scPosition, -5, 0}};
    for (const Case& c : cases) EXPECT_EQ(bar.ScrollTarget(c.code, c.track), c.expected) << int(c.code);
    std::vector<int32_t> drags;
    bar.OnTrackBarDragEvent = [&](Component*, int32_t p) { drags.push_back(p); };
    bar.Scroll(scTrack, 3000000);
    EXPECT_EQ(drags, std::vector<int32_t>{3000000});
    int cancels = 0;
    bar.OnCancelMode = [&](Component*) { ++cancels; };
    bar.Perform(WM_CANCELMODE);
    EXPECT_EQ(cancels, 1);
}

TEST(AdvComboBox, ArrowKeysOpenTheListWithItsSound) {
    Form form(nullptr);
    form.SetClientSize(200, 100);
    TAdvComboBox combo(&form, csDropDownList);
    combo.SetParent(&form);
    combo.SetItems({"one", "two", "three"});
    combo.SetItemIndex(0);
    form.Show();
    PumpEvents();
    std::vector<int32_t> sounds;
    TPlayEventSink old = SetPlayEventSink([&](int32_t id) { sounds.push_back(id); });
    combo.SelectionCancelled = true;
    combo.Perform(WM_KEYDOWN, VK_DOWN);
    PumpEvents();
    EXPECT_TRUE(combo.DroppedDown());
    EXPECT_EQ(combo.ItemIndex(), 0);  // opened, not stepped
    EXPECT_FALSE(combo.SelectionCancelled);
    combo.SetDroppedDown(false);
    SetPlayEventSink(std::move(old));
    EXPECT_EQ(sounds, std::vector<int32_t>{kComboListDropEvent});
}
