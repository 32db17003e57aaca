// The data a clip drag carries: one private format holding this run's
// token, and nothing but a copy allowed.
#include "services/ClipDrag.h"

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ExtCtrls.h"

using namespace platform::ui;

// Checks the drag data directly, then a whole drag with the system's loop replaced by a function
// that notes what StartClipDrag passes on. ClipDragToken() ties the two sides together: it is the
// data offered, and IsOwnClipDrag accepts that exact text and refuses an empty, foreign or
// lengthened one.
TEST(ClipDrag, OffersOnlyThePrivateFormatWithThisRunsToken) {
    const std::vector<platform::ClipboardItem> items = ClipDragItems();
    ASSERT_EQ(items.size(), 1u) << "no text or other standard format travels";
    EXPECT_EQ(items[0].Format, kClipLibraryMime);
    EXPECT_EQ(items[0].Data, ClipDragToken());
    EXPECT_GE(ClipDragToken().size(), 32u);
    EXPECT_EQ(ClipDragToken(), ClipDragToken()) << "one token for the whole run";
    struct Row {
        std::string data;
        bool own;
    } rows[] = {{ClipDragToken(), true}, {"", false}, {"clip:0000", false}, {ClipDragToken() + "x", false}};
    for (const Row& r : rows) EXPECT_EQ(IsOwnClipDrag(r.data), r.own) << r.data;
}

TEST(ClipDrag, StartsADragThatAllowsOnlyACopy) {
    platform::EnsureApplication();
    Panel source(nullptr);
    uint32_t allowed = 0;
    std::vector<platform::ClipboardItem> offered;
    SetDragLoop([&](Control&, const std::vector<platform::ClipboardItem>& items, uint32_t a) {
        allowed = a;
        offered = items;
        return deCopy;
    });
    EXPECT_EQ(StartClipDrag(source), deCopy);
    // The loop refers to this test's locals, so it is taken out before they go.
    SetDragLoop({});
    EXPECT_EQ(allowed, deCopy);
    EXPECT_EQ(offered.size(), 1u);
}
