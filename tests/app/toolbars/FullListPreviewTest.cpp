// The full-preview button of cramped list previews: where it rests, the
// window it opens, and where that window goes on the screen.
#include <memory>
#include <string>

#include "app/toolbars/FullListPreview.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/lists/ListManager.h"
#include "document/model/AutoList.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/storage/SettingsStorage.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace pu = platform::ui;

namespace {

class FullListPreviewTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        FreeListGallery();
        SetListGalleryStore([this] { return &store_; });
        Open("\\pard one\\par", 0, 0, 0, 0);
    }
    void TearDown() override {
        FreeListPreviewButton();
        SetListGalleryStore({});
        FreeListGallery();
        DialogTest::TearDown();
    }
    TSettingsStorage store_;
};

TEST_F(FullListPreviewTest, PreviewStaysInsideTheWorkArea) {
    const platform::Rect work{0, 0, 800, 600};
    struct TCase {
        const char* Name;
        platform::Point Origin;
        int32_t TopOffset;
        platform::Size Size;
        platform::Rect Placed;
    } cases[] = {
        {"room enough", {100, 100}, 20, {200, 300}, {99, 79, 299, 379}},
        {"past the right edge: moved left", {700, 100}, 0, {200, 300}, {600, 99, 800, 399}},
        {"wider than the area: at its left", {700, 100}, 0, {900, 300}, {0, 99, 900, 399}},
        {"past the bottom: moved up", {100, 500}, 0, {200, 300}, {99, 300, 299, 600}},
        {"above the top by the offset: moved down", {100, 10}, 40, {200, 300}, {99, 0, 299, 300}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const platform::Rect r = PlaceFullPreview(c.Origin, c.TopOffset, c.Size, work);
        EXPECT_EQ(r.left, c.Placed.left);
        EXPECT_EQ(r.top, c.Placed.top);
        EXPECT_EQ(r.right, c.Placed.right);
        EXPECT_EQ(r.bottom, c.Placed.bottom);
    }
}

// The list page offers an outline list it shows cramped: the button rests at
// the item's lower right while the pointer is on the item or the button, and
// opens the whole preview, which a key sends away.
TEST_F(FullListPreviewTest, ButtonOverACrampedListOpensItsFullPreview) {
    LoadListGallery(false);
    auto outline = std::make_unique<TAutoList>();
    outline->Assign(*ListGallery().Kinds[lkOutline][1]);
    AddDocList(*doc, std::move(outline));
    Options.View.LstMan_ShowLists = 3;
    auto form = std::make_unique<pu::Form>(nullptr);
    form->SetBounds(40, 40, 200, 260);
    auto* page = new TListManager(form.get());
    page->SetParent(form.get());
    page->Arrange(180, 240);
    page->Refresh(doc.get());
    form->Show();
    pu::PumpEvents();
    pu::CaptureControl(*page->ListBox);  // drawn: the items know their full sizes
    ASSERT_EQ(page->Infos.size(), 1u);
    ASSERT_TRUE(page->Infos[0].FullPreviewOffered);

    const platform::Rect item = page->ListBox->ItemRect(0);
    const platform::Point on = page->ListBox->ClientToScreen({item.left + 20, item.top + 40});
    const platform::Point corner = page->ListBox->ClientToScreen({item.right - 30, item.bottom - 30});
    UpdateListPreviewButton(on, page->ListBox);
    TFullListPreviewButtonForm* button = ListPreviewButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Left(), corner.x);
    EXPECT_EQ(button->Top(), corner.y);
    UpdateListPreviewButton(corner, button->Button);  // on the button it stays
    EXPECT_TRUE(button->Visible());
    UpdateListPreviewButton(on, form.get());  // elsewhere it goes
    EXPECT_FALSE(button->Visible());
    UpdateListPreviewButton(on, page->ListBox);
    ASSERT_TRUE(button->Visible());

    button->Button->Click();
    TFullListPreviewForm* preview = FullListPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(preview->Width(), page->Infos[0].FullBounds.Width() + 2);
    EXPECT_EQ(preview->Height(), page->Infos[0].FullBounds.Height() + 2);
    pu::PumpEvents(50);
    if (!testing_support::ShotDir().empty())
        EXPECT_TRUE(pu::SaveControlImage(*preview, testing_support::ShotDir() + "/list-full-preview.png"));
    // While it is open the button stays away.
    UpdateListPreviewButton(on, page->ListBox);
    EXPECT_FALSE(button->Visible());
    preview->Perform(pu::WM_KEYDOWN, pu::VK_ESCAPE, 0);
    pu::PumpEvents(20);
    EXPECT_EQ(FullListPreview(), nullptr);

    // The page going takes the button's host with it.
    UpdateListPreviewButton(on, page->ListBox);
    form.reset();
    EXPECT_EQ(ListPreviewButton()->Host, nullptr);
    EXPECT_FALSE(ListPreviewButton()->Visible());
}

}  // namespace
