// The file dialogs' folder history: the box's items, what a pick means,
// and the edit dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/files/FolderHistory.h"
#include "dialogs/files/EdtFldrHistoryLst.h"
#include "foundation/storage/FileList.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"

namespace {

using Items = std::vector<std::string>;

// Five pixels a character.
int32_t Measure(std::string_view s) { return static_cast<int32_t>(s.size()) * 5; }

// Takes the items in the order given, without sorting them, so a test can hand over a list that is
// out of order.
TFileList Folders(Items items, bool locked = false) {
    TFileList list(TFileList::flkFolders);
    list.Items = std::move(items);
    list.Locked = locked;
    return list;
}

// A null list and an empty one must give the same box: the edit command alone, with no separator
// and no remove commands, since there is nothing to separate or remove.
TEST(FolderHistory, BoxItems) {
    const TFileList empty = Folders({});
    EXPECT_EQ(FolderHistoryItems(nullptr, Measure, 200, 200), Items{kEditHistoryItem});
    EXPECT_EQ(FolderHistoryItems(&empty, Measure, 200, 200), Items{kEditHistoryItem});

    const TFileList two = Folders({"/home/ann/letters/", "/srv/shared/"});
    // The third argument is the room for a folder's text, the fourth the box width the separator
    // has to fill. At five pixels a character the 18 characters of the first folder take 90 of
    // 400, so it stays whole; 20 dashes give 100, short of 103, so 21 are needed.
    const Items items = FolderHistoryItems(&two, Measure, 400, 103);
    // Two folders, the separator and three commands make six. This is an ASSERT because the lines
    // below index into the result.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], "/home/ann/letters/");
    EXPECT_EQ(items[1], "/srv/shared/");
    // The separator is the shortest run of dashes as wide as the box.
    EXPECT_EQ(items[2], std::string(21, '-'));
    EXPECT_EQ(Items(items.begin() + 3, items.end()), (Items{kRemoveObsoleteItem, kRemoveAllItem, kEditHistoryItem}));

    // A long folder is shortened to the room given, the list keeps it whole.
    const TFileList deep = Folders({"/home/ann/projects/customers/northwind/invoices/2026/"});
    // The folder has 53 characters and would take 265 pixels, so at 150 no more than 30 characters
    // fit, the dots included.
    const Items shortened = FolderHistoryItems(&deep, Measure, 150, 150);
    EXPECT_LE(Measure(shortened[0]), 150);
    EXPECT_NE(shortened[0].find("..."), std::string::npos);
    EXPECT_EQ(deep.Items[0], "/home/ann/projects/customers/northwind/invoices/2026/");

    // A measure that gives nothing still ends the separator.
    const Items broken = FolderHistoryItems(&two, [](std::string_view) { return 0; }, 100, 100);
    // With a measure of 0 no number of dashes reaches 100, so the length needs a limit of its own.
    // Index 2 is the separator, after the two folders.
    EXPECT_LE(broken[2].size(), 512u);
}

// The commands sit at the end of the box, so a pick is told by its distance from the count, not by
// its index. With 6 items, 5 is edit, 4 remove all, 3 remove obsolete, 2 the separator, and
// anything lower a folder. With 1 item, index 0 is the last and so means edit. Indexes outside the
// box, such as -1 for no selection, give None.
TEST(FolderHistory, PicksCountFromTheEnd) {
    struct Case { int index, count; THistoryPick pick; };
    const Case cases[] = {
        {0, 1, THistoryPick::EditList},     // an empty list: the edit command alone
        {5, 6, THistoryPick::EditList},       {4, 6, THistoryPick::RemoveAll},
        {3, 6, THistoryPick::RemoveObsolete}, {2, 6, THistoryPick::Separator},
        {1, 6, THistoryPick::Folder},         {0, 6, THistoryPick::Folder},
        {-1, 6, THistoryPick::None},          {6, 6, THistoryPick::None},
        {0, 0, THistoryPick::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyHistoryPick(c.index, c.count), c.pick) << c.index << " of " << c.count;
}

TEST(FolderHistory, EditingKeepsTheListSortedAndSelectsWhatChanged) {
    // The capital Z tells the sort order apart: by plain byte values "/home/Z/" would come before
    // "/home/a/", but the list is expected to ignore case.
    TFileList list = Folders({"/srv/b/", "/home/Z/", "/home/a/"});
    TFolderHistoryEdit edit(list);
    EXPECT_EQ(edit.Items, (Items{"/home/a/", "/home/Z/", "/srv/b/"}));
    EXPECT_EQ(edit.Selected, 0);

    edit.Add("/home/m");  // a trailing slash is added
    EXPECT_EQ(edit.Items, (Items{"/home/a/", "/home/m/", "/home/Z/", "/srv/b/"}));
    // The new entry is selected where sorting put it, between "a" and "Z", not at the end.
    EXPECT_EQ(edit.Selected, 1);
    edit.Add("/srv/b/");  // already there: only selected
    EXPECT_EQ(edit.Items.size(), 4u);
    EXPECT_EQ(edit.Selected, 3);

    edit.Remove();  // the last one: the new last is selected
    // Index 3 was removed from four entries, leaving 0 to 2, so the selection has to step back to
    // stay in range.
    EXPECT_EQ(edit.Selected, 2);
    edit.Selected = 0;
    edit.Remove();  // the next one moves into its place
    EXPECT_EQ(edit.Items, (Items{"/home/m/", "/home/Z/"}));
    EXPECT_EQ(edit.Selected, 0);
    // Two entries are left. The second call empties the list, after which the selection must be -1
    // and the remove command off.
    edit.Remove();
    edit.Remove();
    EXPECT_FALSE(edit.RemoveEnabled());
    EXPECT_EQ(edit.Selected, -1);
    edit.Remove();  // nothing left: nothing happens

    edit.Add("/opt/x/");
    edit.Locked = true;
    // Apply replaces what the list held, so the three folders from the start are gone, and it
    // carries the lock flag over as well.
    edit.Apply(list);
    EXPECT_EQ(list.Items, Items{"/opt/x/"});
    EXPECT_TRUE(list.Locked);
}

class FolderHistoryDialog : public ::testing::Test {
protected:
    // The hook is set through a free function and outlives the test that set it. Clearing it here
    // also covers a test that stopped at a failed ASSERT.
    void TearDown() override { SetFolderHistoryShownHook({}); }
};

TEST_F(FolderHistoryDialog, OkStoresTheEditedListSortedCancelChangesNothing) {
    TFileList list = Folders({"/work/z/", "/work/b/", "/work/m/"});
    // The hook checks the state the dialog opens with: sorted, first folder selected, removal
    // enabled. The clicks are handed to AfterShow, because they need the dialog to be up.
    SetFolderHistoryShownHook([](TEdtFldrHistoryLstFrm& f) {
        EXPECT_EQ(f.LstBx->ItemCount(), 3);
        EXPECT_EQ(f.LstBx->Item(0), "/work/b/");
        EXPECT_EQ(f.LstBx->ItemIndex(), 0);
        EXPECT_TRUE(f.DelBtn->Enabled());
        // Stands in for the folder chooser, so that Add opens no second dialog. The folder comes
        // without its slash to show that the dialog adds it.
        f.ChooseFolder = [](const std::string& title, std::string& folder) {
            EXPECT_EQ(title, "Choose a folder to add to the history list:");
            folder = "/work/c";
            return true;
        };
        forms_testing::AfterShow(f, [&f] {
            f.AddBtn->Click();
            EXPECT_EQ(f.LstBx->Item(f.LstBx->ItemIndex()), "/work/c/");
            // After the add the box holds b, c, m, z, so index 3 is the last one.
            f.LstBx->SetItemIndex(3);  // "/work/z/"
            f.DelBtn->Click();
            f.LockChkBx->SetChecked(true);
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    // The edits reach the list through OK, so it is checked only after the call returns true.
    ASSERT_TRUE(EditFolderHistory(list));
    EXPECT_EQ(list.Items, (Items{"/work/b/", "/work/c/", "/work/m/"}));
    EXPECT_TRUE(list.Locked);

    // Replaces the first hook. It removes a folder and clears the lock before Cancel, so both
    // would show in the list if the dialog wrote to it directly.
    SetFolderHistoryShownHook([](TEdtFldrHistoryLstFrm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.DelBtn->Click();
            f.LockChkBx->SetChecked(false);
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    });
    EXPECT_FALSE(EditFolderHistory(list));
    EXPECT_EQ(list.Items, (Items{"/work/b/", "/work/c/", "/work/m/"}));
    EXPECT_TRUE(list.Locked);

    // An empty list leaves nothing to remove.
    TFileList none = Folders({});
    SetFolderHistoryShownHook([](TEdtFldrHistoryLstFrm& f) {
        EXPECT_FALSE(f.DelBtn->Enabled());
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    });
    // OK on an empty list still counts as accepted, although nothing was changed.
    EXPECT_TRUE(EditFolderHistory(none));
    EXPECT_TRUE(none.Items.empty());
}

}  // namespace
