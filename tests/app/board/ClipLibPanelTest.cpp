// The Clip Library page: its layout, the folder tree and clip list filled
// from the library, a clip inserted by double click, dragged as a copy or
// deleted by key, and the options command.
#include "app/board/ClipLibPanel.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditFields.h"
#include "app/documents/DocDispatcher.h"
#include "app/startup/ProgramMain.h"
#include "dialogs/OrganizeClipLibFrm.h"
#include "document/model/Doc.h"
#include "formats/write/DocSave.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "formats/read/DocLoad.h"
#include "platform/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "services/ClipDrag.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform::ui;

// The layout is a plain function of width, height and state, so the table runs without a window.
// By the row names, the state fields are in order: folder has clips, is Images, is Symbols,
// thumbnails wanted, preview open. The closed preview still takes 26 pixels from the list (405 -
// 26 = 379), while a preview that isn't offered takes none. In the smallest panel 20 less the tree
// and 39 would be negative, and the list height stops at 0.
TEST(ClipPanelLayout, PreviewListAndColumnsFollowTheSizeAndFolder) {
    struct Row {
        const char* what;
        int32_t w, h;
        TClipPanelState s;
        bool preview;
        int32_t listHeight, columns, itemHeight;
    } rows[] = {
        // 600 high: tree 156, list 600 - 156 - 39 = 405, less the preview and its gap.
        {"ordinary folder", 200, 600, {true, false, false, true, true, 80}, true, 405 - 122, 1, 17},
        {"preview closed", 200, 600, {true, false, false, true, false, 80}, true, 405 - 26, 1, 17},
        {"no clips, no preview", 200, 600, {false, false, false, true, true, 80}, false, 405, 1, 17},
        // 300 high: list 300 - 78 - 39 = 183 < 190.
        {"too short for a preview", 200, 300, {true, false, false, true, true, 80}, false, 183, 1, 17},
        {"Images with thumbnails", 204, 600, {true, true, false, true, true, 80}, true, 405 - 122, 4, 42},
        {"Symbols with thumbnails", 204, 600, {true, false, true, true, true, 80}, false, 405, 6, 34},
        {"Symbols without thumbnails", 204, 600, {true, false, true, false, true, 80}, true, 405 - 122, 1, 17},
        {"a very small panel", 10, 20, {true, false, false, true, true, 80}, false, 0, 1, 17},
    };
    // Images with thumbnails gives 4 columns of 42 pixel items and keeps the preview; Symbols
    // gives 6 columns of 34 and drops the preview though it is marked open. With thumbnails off,
    // Symbols behaves like an ordinary folder again.
    for (const Row& r : rows) {
        const TClipPanelLayout l = ComputeClipPanelLayout(r.w, r.h, r.s);
        EXPECT_EQ(l.PreviewVisible, r.preview) << r.what;
        EXPECT_EQ(l.List.Height(), r.listHeight) << r.what;
        EXPECT_EQ(l.Columns, r.columns) << r.what;
        EXPECT_EQ(l.ItemHeight, r.itemHeight) << r.what;
        // The 20 pixel strip between tree and list must survive in the 10 by 20 panel as well,
        // where the list itself has no height.
        EXPECT_EQ(l.List.top, l.Tree.bottom + 20) << r.what;
        EXPECT_EQ(l.Thumbnails.right, r.w - 2) << r.what;
        // The preview's place is checked just when it is visible; the 3 pixels are the gap between
        // it and the list.
        if (l.PreviewVisible) EXPECT_EQ(l.Preview.top, l.List.bottom + 3) << r.what;
    }
}

// The index is twice the folder's kind plus one when open: ordinary folders give 0 and 1, Images 2
// and 3, Symbols 4 and 5.
TEST(ClipPanelLayout, FolderPicturesFollowTheBuiltInFoldersAndTheirState) {
    TClipLibFolder root;
    root.Name = "Clip Library";
    // The reference is to the folder the unique_ptr owns, not to the vector's slot, so it stays
    // valid when the next emplace_back makes the vector grow.
    auto& images = *root.Subfolders.emplace_back(std::make_unique<TClipLibFolder>(&root));
    images.Name = "Images";
    auto& symbols = *root.Subfolders.emplace_back(std::make_unique<TClipLibFolder>(&root));
    // Written in lower case and still expected to give 4, so the name is matched without regard to
    // case.
    symbols.Name = "symbols";
    auto& deep = *symbols.Subfolders.emplace_back(std::make_unique<TClipLibFolder>(&symbols));
    // This name is not a built-in one. The folder gets the Symbols picture (2 * 2 + 1 = 5 when
    // open) because it lies below Symbols.
    deep.Name = "Arrows";
    struct Row {
        const TClipLibFolder* folder;
        bool open;
        int index;
    } rows[] = {{&root, false, 0}, {&root, true, 1}, {&images, false, 2}, {&images, true, 3},
                {&symbols, false, 4}, {&deep, true, 5}};
    for (const Row& r : rows) EXPECT_EQ(ClipFolderPictureIndex(r.folder, r.open), r.index) << r.folder->Name;
    for (int i = 0; i < 6; ++i) {
        const platform::Bitmap b = ClipFolderPicture(i);
        EXPECT_EQ(b.Width(), 16);
        EXPECT_TRUE(b.Transparent());
        // This colour marks the see-through pixels, so a picture that used it for visible parts
        // would show holes.
        EXPECT_EQ(b.TransparentColor(), platform::MakeColor(128, 128, 0));
        // An odd index is the open state, compared here with its closed partner one below.
        if (i % 2) EXPECT_FALSE(b.SamePixels(ClipFolderPicture(i - 1))) << "open and closed differ";
        // Two below is the same state of the previous kind: 2 against 0, 3 against 1, 4 against 2
        // and 5 against 3.
        if (i >= 2) EXPECT_FALSE(b.SamePixels(ClipFolderPicture(i - 2))) << "the built-in folders have their own";
    }
}

// The result is the box around the ink, widened by 5 pixels on each side and cut off at the page's
// edges. Ink at 50,100 to 70,120 gives 45,95 to 75,125; ink in the top left corner has no room to
// grow left or up, so its box starts at 0,0. A blank page yields its bottom right 10 by 10 corner
// rather than an empty box.
TEST(ClipPanelLayout, ARenderedPageIsTrimmedToItsContentWithAMargin) {
    struct Row {
        platform::Rect ink;
        platform::Rect trimmed;
    } rows[] = {
        {{50, 100, 70, 120}, {45, 95, 75, 125}},
        {{0, 0, 10, 10}, {0, 0, 15, 15}},
        {{}, {190, 290, 200, 300}},  // a blank page keeps 10 pixels
    };
    for (const Row& r : rows) {
        platform::Bitmap page(200, 300, 24);
        page.Fill(0xFFFFFF);
        // Right and bottom are exclusive, so the empty rectangle of the last row draws nothing and
        // leaves the page blank.
        for (int32_t y = r.ink.top; y < r.ink.bottom; ++y)
            for (int32_t x = r.ink.left; x < r.ink.right; ++x) page.SetPixel(x, y, 0);
        const platform::Rect t = TrimRenderedPage(page, 0xFFFFFF);
        EXPECT_EQ(t, r.trimmed) << r.ink.left << "," << r.ink.top;
        // A caller can rely on at least 10 pixels each way, and so never has to deal with an empty
        // picture.
        EXPECT_GE(t.Width(), 10);
        EXPECT_GE(t.Height(), 10);
    }
}

namespace {

// Gives each test a library of its own in a temporary folder. The options, the library, the
// preview cache and the command workers are global, so what SetUp and the tests change there has
// to be undone in TearDown.
class ClipLibPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::EnsureApplication();
        saved_ = Options.ClipLib;
        // The closing slash lets tests append a relative name, and makes the results comparable
        // with folder paths, which end in a slash too.
        root_ = (dir_.path() / "Clip Library").string() + "/";
        UseClipLibraryAt(root_);
        InlinePreviewCache().Clear();
        // The workers just note their command number in ran_, so no clip is really inserted or
        // deleted. 5200 and 5205 alone get one here; the menu test relies on the other clip
        // commands having none.
        SetEditCommandService(5200, [this](TDoc*) { ran_.push_back(5200); });
        SetEditCommandService(5205, [this](TDoc*) { ran_.push_back(5205); });
        InstallCommandManager();
    }
    void TearDown() override {
        // A test's drag loop refers to that test's local variables, so it must not outlive the
        // test.
        SetDragLoop({});
        // The library installs the other clip commands too.
        for (int32_t id : {5200, 5205, 5210, 5212, 5213}) SetEditCommandService(id, {});
        FreeClipLibrary();
        InlinePreviewCache().Clear();
        Options.ClipLib = saved_;
    }
    // Creates the parent folders on the way, so one call is enough to add both a folder and a
    // clip. The rel path is relative to the library root.
    void File(const std::string& rel, const std::string& bytes = "x") {
        const fs::path p = fs::path(root_) / rel;
        fs::create_directories(p.parent_path());
        testing_support::WriteFileBytes(p, bytes);
    }
    // Returns the lines as shown, which includes the notice an empty folder puts in place of
    // clips.
    std::vector<std::string> ListTexts(const TClipLibPanel& panel) {
        std::vector<std::string> out;
        for (const auto& item : panel.ClipList->Items) out.push_back(item.Text);
        return out;
    }
    testing_support::TempDir dir_;
    std::string root_;
    TClipLibraryOptions saved_;
    // Command numbers in the order they ran, so a test can check the order and that nothing else
    // ran.
    std::vector<int32_t> ran_;
};

} // namespace

TEST_F(ClipLibPanelTest, TheTreeAndListFollowTheLibraryAndTheRecentClip) {
    File("Letters/Dear sir.rtf");
    File("Letters/Closing.txt");
    // Makes the folder exist on disk. The file itself does not count as a clip, as the end of this
    // test shows.
    File("Empty/.keep");
    // Set before the first refresh, because the refresh takes its starting folder and clip from
    // here.
    Options.ClipLib.RecentClip = root_ + "Letters/Dear sir.rtf";
    Form form(nullptr);
    form.SetBounds(0, 0, 240, 640);
    TClipLibPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(0, 0, 220, 600);
    panel.Refresh();
    EXPECT_EQ(ClipLibPanel(), &panel);
    ASSERT_EQ(panel.FolderTree->TopCount(), 1);
    TreeNode* rootNode = panel.FolderTree->TopItem(0);
    // Two folders come from the disk; Images was not created by the test, yet appears, placed
    // after the others instead of in alphabetical order.
    ASSERT_EQ(rootNode->Count(), 3);
    EXPECT_EQ(rootNode->Item(0)->Text(), "Empty");
    EXPECT_EQ(rootNode->Item(1)->Text(), "Letters");
    EXPECT_EQ(rootNode->Item(2)->Text(), "Images");
    ASSERT_NE(panel.SelectedFolder(), nullptr);
    EXPECT_EQ(panel.SelectedFolder()->Path, root_ + "Letters/") << "the recent clip's folder is selected";
    // The clips are sorted by name, not listed in the order they were written.
    EXPECT_EQ(ListTexts(panel), (std::vector<std::string>{"Closing.txt", "Dear sir.rtf"}));
    EXPECT_EQ(panel.SelectedClip(), root_ + "Letters/Dear sir.rtf");
    EXPECT_FALSE(panel.ThumbnailsChkBx->Visible()) << "no thumbnails outside Images and Symbols";

    // A clip added outside the program shows at the next refresh, the
    // folder objects stay and the selection with them.
    TClipLibFolder* letters = panel.SelectedFolder();
    File("Letters/Address.txt");
    panel.Refresh();
    EXPECT_EQ(panel.SelectedFolder(), letters);
    EXPECT_EQ(ListTexts(panel), (std::vector<std::string>{"Address.txt", "Closing.txt", "Dear sir.rtf"}));
    // The selection follows the clip's path, not its row: the new clip pushes it from row 1 to row
    // 2.
    EXPECT_EQ(panel.SelectedClip(), root_ + "Letters/Dear sir.rtf");

    // A rescan elsewhere (the pop-up's) that replaces the folders leaves
    // the page holding none of the old ones until its next refresh.
    File("Letters/New folder/clip.txt");
    EXPECT_EQ(ClipLibrary().Rescan(), ccFoldersChanged);
    EXPECT_EQ(panel.SelectedFolder(), nullptr);
    EXPECT_EQ(panel.SelectedClip(), "");
    form.Show();
    // Laying out and painting must both cope with having no selected folder.
    panel.LayOut();
    CaptureControl(panel);  // paints without the old folders
    panel.Refresh();
    ASSERT_NE(panel.SelectedFolder(), nullptr);
    EXPECT_EQ(panel.SelectedFolder()->Path, root_ + "Letters/");
    EXPECT_EQ(panel.SelectedFolder()->Subfolders.size(), 1u);
    // Read again, since the node fetched earlier belongs to the tree as it was before the folders
    // were replaced.
    rootNode = panel.FolderTree->TopItem(0);

    // Choosing another folder fills the list; an empty one says so.
    panel.FolderTree->SetSelected(rootNode->Item(0));
    // The test calls the handler itself, as it is what fills the list for the new folder.
    panel.FolderTree->OnChange(panel.FolderTree);
    EXPECT_EQ(ListTexts(panel), (std::vector<std::string>{"(No clips in this folder)"}));
    // The notice is an ordinary list line, so the list is disabled and reports no clip; otherwise
    // the notice could be taken for a file name.
    EXPECT_FALSE(panel.ClipList->Enabled());
    EXPECT_EQ(panel.SelectedClip(), "");
    // Moving to an empty folder also forgets the recent clip, so the old one cannot be inserted
    // from a page that no longer shows it.
    EXPECT_EQ(Options.ClipLib.RecentClip, "");
    EXPECT_FALSE(panel.Layout().PreviewVisible);
}

TEST_F(ClipLibPanelTest, DoubleClickInsertsDeleteKeyDeletesAndADragOnlyCopies) {
    File("Images/red.png", EncodePng([] {
             platform::Bitmap b(20, 10, 24);
             b.Fill(platform::MakeColor(255, 0, 0));
             return b;
         }()));
    // The extension makes it a clip of the Images folder, but the bytes cannot be decoded.
    File("Images/blue.png", "not a picture");
    Options.ClipLib.RecentClip = root_ + "Images/red.png";
    Options.ClipLib.Thumbnails = true;
    Options.Edit.DragDrop = true;
    Form form(nullptr);
    form.SetBounds(0, 0, 240, 640);
    TClipLibPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(0, 0, 220, 600);
    TDoc doc(true);
    GetCommandManager().FTargetDoc = &doc;
    struct Restore {
        // Declared after the document and so destroyed before it: the command manager lets go of
        // the pointer while the document still exists, even when an ASSERT leaves the test early.
        ~Restore() { GetCommandManager().FTargetDoc = nullptr; }
    } restore;
    form.Show();
    panel.Refresh();
    // Lets the shown window handle its pending events before the preview is checked.
    PumpEvents(20);
    ASSERT_EQ(panel.SelectedClip(), root_ + "Images/red.png");
    EXPECT_TRUE(panel.ClipList->ThumbnailMode);
    EXPECT_TRUE(panel.ThumbnailsChkBx->Visible());
    EXPECT_EQ(panel.ClipList->ItemHeight, 42);
    EXPECT_TRUE(panel.PreviewDrawn()) << "the picture is previewed";
    EXPECT_EQ(panel.PreviewedClip(), root_ + "Images/red.png");

    TClipListBox& list = *panel.ClipList;
    const platform::Rect first = list.ItemRect(0);
    SimulateClick(list, first.left + 5, first.top + 5);
    EXPECT_EQ(panel.SelectedClip(), root_ + "Images/blue.png") << "blue sorts first";
    EXPECT_FALSE(panel.PreviewDrawn()) << "a damaged picture has no preview";
    SimulateDoubleClick(list, first.left + 5, first.top + 5);
    // The simulated key goes to the control with the focus, so the list must have it first.
    list.SetFocus();
    PumpEvents(10);
    // 0x2E is the virtual key code of Delete.
    SimulateKey(0x2E);
    // The single click added nothing; the double click ran 5200 and the key 5205.
    EXPECT_EQ(ran_, (std::vector<int32_t>{5200, 5205}));

    std::vector<platform::ClipboardItem> dragged;
    uint32_t allowed = 0;
    // Stands in for the system's drag loop, which would wait for a real mouse. It records what was
    // offered and answers as if the target had taken a copy.
    SetDragLoop([&](Control&, const std::vector<platform::ClipboardItem>& items, uint32_t a) {
        dragged = items;
        allowed = a;
        return uint32_t(deCopy);
    });
    // Moved far first: no drag; a small move with the button held starts one.
    SimulateMouseDown(list, first.left + 5, first.top + 5);
    // A first move of 20 pixels starts no drag; after a fresh press, 2 across and 1 down does.
    SimulateMouseMove(list, first.left + 25, first.top + 5, ssLeft);
    EXPECT_TRUE(dragged.empty());
    // The release ends the first press, so the second attempt is judged from its own starting
    // point.
    SimulateMouseUp(list, first.left + 25, first.top + 5);
    SimulateMouseDown(list, first.left + 5, first.top + 5);
    SimulateMouseMove(list, first.left + 7, first.top + 6, ssLeft);
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_TRUE(IsOwnClipDrag(dragged[0].Data));
    // Copy is the one effect offered, so no drop target can ask for a move that would take the
    // clip out of the library.
    EXPECT_EQ(allowed, uint32_t(deCopy));
}

TEST_F(ClipLibPanelTest, ARightClickSelectsTheClipAndItsMenuRunsTheClipCommands) {
    File("Letters/a.txt");
    File("Letters/b.txt");
    Options.ClipLib.RecentClip = root_ + "Letters/a.txt";
    Form form(nullptr);
    form.SetBounds(0, 0, 240, 640);
    TClipLibPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(0, 0, 220, 600);
    TDoc doc(true);
    GetCommandManager().FTargetDoc = &doc;
    struct Restore {
        ~Restore() { GetCommandManager().FTargetDoc = nullptr; }
    } restore;
    form.Show();
    panel.Refresh();
    PumpEvents(10);
    TClipListBox& list = *panel.ClipList;
    const platform::Rect second = list.ItemRect(1);

    // Commands with a worker are offered; the others are greyed, never hidden.
    struct Row {
        int32_t command;
        bool enabled;
    } rows[] = {{5200, true}, {5210, false}, {5212, false}, {5205, true}, {5213, false}};
    std::vector<std::string> greyed;
    // The menu holds up the call that opens it, so the checks have to run from a timer that is set
    // before the right click and fires while the menu is open.
    Timer pick(&form);
    pick.SetInterval(30);
    pick.OnTimer = [&](Component*) {
        // Switched off first so that the checks run once, even if they take longer than the 30 ms
        // interval.
        pick.SetEnabled(false);
        PopupMenu* menu = panel.ClipMenu();
        ASSERT_TRUE(menu->IsShown());
        for (const Row& r : rows) {
            MenuItem* item = menu->Items()->FindByCommand(r.command);
            ASSERT_NE(item, nullptr) << r.command;
            EXPECT_TRUE(item->Visible()) << r.command;
            EXPECT_EQ(item->Enabled(), r.enabled) << r.command;
        }
        ASSERT_NE(menu->Items()->FindByCommand(5215), nullptr);
        EXPECT_EQ(panel.SelectedClip(), root_ + "Letters/b.txt") << "the clicked clip is the one acted on";
        // Choosing an item also closes the menu, which lets the waiting button release below
        // return.
        SimulateMenuChoice(*menu->Items()->FindByCommand(5205));
    };
    // The press alone already selects the clip, before the release opens the menu, so the menu's
    // commands act on the clip under the mouse.
    SimulateButton(list, mbRight, true, second.left + 5, second.top + 5);
    EXPECT_EQ(Options.ClipLib.RecentClip, root_ + "Letters/b.txt");
    SimulateButton(list, mbRight, false, second.left + 5, second.top + 5);  // returns when the menu closes
    EXPECT_EQ(ran_, (std::vector<int32_t>{5205}));
}

TEST_F(ClipLibPanelTest, InsertingAClipAndTheOptionsCommand) {
    File("Texts/hello.rtf", "{\\rtf1 Hello\\par}");
    std::vector<std::pair<std::string, uint16_t>> inserted;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The dispatcher is shared by the whole program. Its handlers are saved here and put back
    // below, because the replacements refer to this test's local list.
    auto savedContent = dispatcher.InsertFileContent;
    auto savedPicture = dispatcher.InsertPictureFile;
    dispatcher.InsertFileContent = [&](TDoc&, const std::string& file) {
        // Setting the flags returns the previous ones, so they are read by setting 0 and then put
        // back at once.
        const uint16_t flags = SetDocOpenFlags(0);
        SetDocOpenFlags(flags);
        inserted.push_back({file, flags});
        return true;
    };
    dispatcher.InsertPictureFile = [&](TDoc&, const std::string& file) {
        inserted.push_back({file, 0xFFFF});
        return true;
    };
    TDoc doc(true);
    {
        // Catches the message about the missing file, which can then be counted instead of waiting
        // for an answer.
        testing_support::MessageCatcher messages;
        EXPECT_TRUE(InsertClip(doc, root_ + "Texts/hello.rtf"));
        EXPECT_FALSE(InsertClip(doc, root_ + "Texts/gone.rtf"));
        EXPECT_EQ(messages.messages.size(), 1u) << "a clip that went away is reported";
    }
    // The missing clip never reached the dispatcher; the size is asserted because the next lines
    // use the first entry.
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].first, root_ + "Texts/hello.rtf");
    EXPECT_TRUE(inserted[0].second & dofInsertClip) << "a text clip joins the paragraph it goes into";
    EXPECT_EQ(SetDocOpenFlags(0) & dofInsertClip, 0) << "the flag is put back";
    dispatcher.InsertFileContent = savedContent;
    dispatcher.InsertPictureFile = savedPicture;

    // The options command leaves the page to rescan at its next refresh.
    InstallClipLibrary();
    // Cleared first, so that finding it set afterwards proves the command did it.
    ClipLibraryFlags().Changed = false;
    // The dialog would wait for a user, so the hook presses Cancel once it is shown. The rescan is
    // therefore asked for even when the dialog is cancelled.
    SetOrganizeClipLibShownHook([](TOrganizeClipLibForm& f) {
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkCancel]->Click(); });
    });
    ASSERT_TRUE(CommandDialogs().ExecuteClipLibraryOptionsDialog);
    CommandDialogs().ExecuteClipLibraryOptionsDialog();
    SetOrganizeClipLibShownHook({});
    EXPECT_TRUE(ClipLibraryFlags().Changed);
    ASSERT_TRUE(SaveServices().ClipLibraryFolder);
    EXPECT_EQ(SaveServices().ClipLibraryFolder(), ClipLibraryRootPath());
}
