// The list page: its layout by width, the lists it shows, selecting a
// list's paragraphs, and its commands on the highlighted list as one undo
// step each.
#include <map>
#include <memory>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/lists/ListManager.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/ui/FormEx.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// List 100 is numbered and used by paragraphs 0 and 2; list 200 is bulleted and used by none. The
// paragraphs' indents (-720, 1440) differ on purpose from the level's own (-360, 720), because the
// preview test needs to tell them apart.
constexpr char kTwoLists[] =
    "{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}"
    "{\\list\\listsimple1{\\listlevel\\levelnfc23{\\leveltext\\'01-;}{\\levelnumbers;}\\fi-360\\li720}\\listid200}}"
    "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid200\\listoverridecount0\\ls2}}"
    "\\pard\\ls1\\fi-720\\li1440 one\\par\\pard plain\\par\\pard\\ls1\\fi-720\\li1440 two\\par";

class ListManagerTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        FreeListGallery();
        // The store is a member of the fixture, so its address holds until TearDown has taken the
        // hook away.
        SetListGalleryStore([this] { return &store_; });
        form_ = std::make_unique<TFormEx>(nullptr);
        // The form owns the page and destroys it, so page_ must not be deleted here.
        page_ = new TListManager(form_.get());
        page_->SetParent(form_.get());
        Options.View.LstMan_ShowLists = 3;
    }
    void TearDown() override {
        // The form goes first, and the page with it, while the store hook and the gallery are
        // still in place.
        form_.reset();
        SetListGalleryStore({});
        FreeListGallery();
        DialogTest::TearDown();
    }
    TSettingsStorage store_;
    std::unique_ptr<TFormEx> form_;
    TListManager* page_ = nullptr;
};

TEST_F(ListManagerTest, ColumnsByWidth) {
    Open(kTwoLists, 0, 0, 0, 0);
    page_->Refresh(doc.get());
    struct TCase {
        // Width alone sets the columns and height the rows: 250 gives one column and 300 two, 400
        // gives two rows and 200 one. Even 10 x 10 keeps one of each, so the counts never reach
        // zero.
        int32_t Width, Height, Columns, Rows;
    } cases[] = {{250, 400, 1, 2}, {300, 400, 2, 2}, {600, 200, 4, 1}, {10, 10, 1, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Width);
        page_->Arrange(c.Width, c.Height);
        EXPECT_EQ(page_->ListBox->Columns, c.Columns);
        EXPECT_EQ(page_->ListBox->Rows, c.Rows);
        EXPECT_EQ(page_->FilterCmbBx->ItemCount(), 4);
    }
}

TEST_F(ListManagerTest, ShownListsAndPreviewIndents) {
    Open(kTwoLists, 0, 0, 0, 0);
    page_->Arrange(300, 400);
    page_->Refresh(doc.get());
    EXPECT_EQ(page_->Lists.size(), 2u);
    // With 3 both lists are shown, with 0 only the first.
    Options.View.LstMan_ShowLists = 0;
    page_->Refresh(doc.get());
    ASSERT_EQ(page_->Lists.size(), 1u);
    EXPECT_EQ(page_->Lists[0]->Kind(), 0);
    Options.View.LstMan_ShowLists = 3;
    page_->Refresh(doc.get());
    // Drawing shows the paragraphs' shared indents and leaves the list as it was.
    TAutoList* numbered = page_->Lists[0];
    platform::Bitmap b(140, 150, 24);
    platform::DeviceContext dc(b);
    page_->ListBox->OnDrawItem(dc, 0, platform::Rect{0, 0, 140, 150});
    // The paragraphs have -720 and 1440, so finding the level's own -360 and 720 after drawing
    // means that the preview's indents did not stay in the document's list.
    EXPECT_EQ(numbered->Levels[0].ParFormat[paFirstIndent], -360);
    EXPECT_EQ(numbered->Levels[0].ParFormat[paLeftIndent], 720);
    // Drawing an item also records its bounds in Infos.
    EXPECT_TRUE(page_->Infos[0].FullBounds.right > 0);
    // Without lists the page says so and its box is disabled.
    Open("\\pard plain\\par", 0, 0, 0, 0);
    page_->Refresh(doc.get());
    EXPECT_TRUE(page_->Lists.empty());
    EXPECT_FALSE(page_->ListBox->Enabled());
    // Item 0 is drawn although Lists is empty, so the handler has to check the index before using
    // it.
    page_->ListBox->OnDrawItem(dc, 0, platform::Rect{0, 0, 140, 150});
}

// Each document brings back the list it had highlighted on the page and
// the column the page showed for it.
TEST_F(ListManagerTest, EachDocumentKeepsItsHighlightAndScrollPlace) {
    struct TMemory {
        // -1 means that no list has been highlighted yet.
        int32_t List = -1, Top = 0;
    };
    std::map<TDoc*, TMemory> memory;
    // The page receives pointers into the map. Entries of a std::map stay where they are when
    // others are added, so the pointers for one document survive the arrival of the next.
    page_->MemoryOf = [&](TDoc& d) {
        TMemory& m = memory[&d];
        return TListPageMemory{&m.List, &m.Top};
    };
    Open(kTwoLists, 0, 0, 0, 0);
    page_->Arrange(140, 200);  // one list per column
    page_->Refresh(doc.get());
    ASSERT_EQ(page_->ListBox->Columns, 1);
    page_->ListBox->ScrollBar->SetPosition(1);
    // The handler is called by hand so that the list box takes up the new position.
    page_->ListBox->ScrollBar->OnChange(page_->ListBox->ScrollBar);
    // After scrolling by one column, the leftmost column shows the second list, so a click at its
    // corner selects item 1.
    page_->ListBox->OnMouseDown(page_->ListBox, platform::ui::mbLeft, 0, 10, 10);
    ASSERT_EQ(page_->ListBox->ItemIndex, 1);
    // The first document is kept alive because its address is its key in the map and the page
    // returns to it below.
    std::unique_ptr<TDoc> first = std::move(doc);
    Open(kTwoLists, 0, 0, 0, 0);
    struct TCase {
        const char* Name;
        TDoc* Doc;
        int32_t Item, Column;
    } cases[] = {
        {"a document new to the page", doc.get(), 0, 0},
        {"back to the first", first.get(), 1, 1},
        {"and to the second again", doc.get(), 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Switching documents must save one place and load the other. The new document starts at
        // item 0, and the first one returns to item 1 and column 1.
        page_->Refresh(c.Doc);
        EXPECT_EQ(page_->ListBox->ItemIndex, c.Item);
        EXPECT_EQ(page_->ListBox->FirstColumn, c.Column);
    }
    EXPECT_EQ(memory[first.get()].List, 1);
    EXPECT_EQ(memory[first.get()].Top, 1);
}

TEST_F(ListManagerTest, SelectTheListsParagraphs) {
    Open(kTwoLists, 1, 1, 1, 1);
    page_->Refresh(doc.get());
    page_->ListBox->ItemIndex = 0;
    page_->RunCommand(9330);
    // The plain paragraph between the two splits the selection into two ranges.
    ASSERT_EQ(doc->Selection->Count(), 2);
    EXPECT_EQ(doc->Selection->Items(0).Start.Par, 0);
    EXPECT_EQ(doc->Selection->Items(1).Start.Par, 2);
    // A list no paragraph uses selects nothing and says so.
    page_->ListBox->ItemIndex = 1;
    page_->RunCommand(9330);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 matches only at the start, so the rest of the message may vary.
    EXPECT_EQ(messages[0].rfind("Sorry but this list actually includes no paragraphs", 0), 0u);
}

TEST_F(ListManagerTest, CommandsOnTheHighlightedListUndoAsOneStep) {
    struct TCase {
        int32_t Id;
        int32_t Item;
    } cases[] = {{9331, 0}, {9333, 1}, {9335, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Open(kTwoLists, 1, 1, 1, 1);
        // The text before the command serves twice: it must differ after the command, which rules
        // out one that does nothing, and match again after the undo.
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        page_->Refresh(doc.get());
        page_->ListBox->ItemIndex = c.Item;
        page_->RunCommand(c.Id);
        EXPECT_NE(Written(), before);
        // However many changes the command makes, the undo index may rise by one only, so that a
        // single undo takes them all back.
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
    }
}

}  // namespace

namespace {

// The page is found while it exists, and forgotten with it.
TEST_F(ListManagerTest, ThePageIsFoundWhileItLives) {
    Open(kTwoLists, 0, 0, 0, 0);
    auto owner = std::make_unique<TFormEx>(nullptr);
    auto* page = new TListManager(owner.get());
    page->Refresh(doc.get());
    // The fixture's own page exists too, and the one made later is the one found.
    ASSERT_EQ(ListPageIfExists(), page);
    EXPECT_EQ(ListPageIfExists()->Lists.size(), 2u);
    // Destroying the owner destroys the page, which must clear the global pointer as it goes or
    // the next call would return a dead object.
    owner.reset();
    EXPECT_FALSE(ListPageIfExists());
}

}  // namespace
