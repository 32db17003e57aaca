// The open and save dialogs with preview and folder history, driven
// offscreen from inside their own event loop.
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/files/ExtDialogs.h"
#include "dialogs/files/FilePreview.h"
#include "dialogs/files/FolderHistory.h"
#include "foundation/storage/FileList.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

namespace pu = platform::ui;
using dialog_test::DialogTest;

// The panel has two widths with the step at 1024: 1023 still gives 159, 1024 gives 279, and a
// wider screen gives no more. Without preview the width is 0.
TEST(ExFileDialogSizes, PanelWidthFollowsTheScreen) {
    struct Case { int screen; bool preview; int width; };
    const Case cases[] = {
        {1024, true, 279}, {1023, true, 159}, {1920, true, 279}, {800, true, 159}, {1024, false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewPanelWidth(c.screen, c.preview), c.width) << c.screen;
}

TEST(ExFileDialogSizes, SizeOptionInPercentOfTheScreen) {
    const platform::Size screen{1000, 800};
    struct Case { int32_t option; platform::Size size; };
    // The option packs two percentages: the upper 16 bits are the width, the lower 16 the height.
    // 0x0050003C holds 80 and 60, so 1000 × 800 gives 800 × 480. Each half is limited to 95 by
    // itself: 0x0100 is 256 and becomes 95, or 760 pixels. In -1 both halves are 0xFFFF, which
    // must be read as large numbers and not as negative ones.
    const Case cases[] = {
        {0x004B004B, {750, 600}},  // the default: 75 % × 75 %
        {0x0050003C, {800, 480}},  // 80 % × 60 %
        {0x005E0100, {940, 760}},  // a height past the limit is kept to 95 %
        {0x7FFF0032, {950, 400}},
        {0x00000050, {0, 0}},      // no width: the toolkit's own size
        {-1, {950, 760}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogSizeFromOption(c.option, screen), c.size) << std::hex << c.option;
    }
    // Closing at 80 % × 60 % opens the next one at that size.
    const int32_t stored = DialogSizeOption({800, 480}, screen);
    // The way back: 800 of 1000 is 80, or 0x50, and 480 of 800 is 60, or 0x3C.
    EXPECT_EQ(stored, 0x0050003C);
    EXPECT_EQ(DialogSizeFromOption(stored, screen), (platform::Size{800, 480}));
    // The 95 percent limit holds when storing too: 0x5F is 95 in both halves.
    EXPECT_EQ(DialogSizeOption({5000, 5000}, screen), 0x005F005F);
    // A screen of no size must give 0 and not a division by zero.
    EXPECT_EQ(DialogSizeOption({10, 10}, {0, 0}), 0);
}

// Sets up two folders with one file each under different names, so a test can tell which folder
// the dialog is in by what it can open.
class ExFileDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The size option is global and the tests change it, so the value found here is put back
        // in TearDown.
        savedSize_ = Options.Internal.OpenDlgSize;
        std::filesystem::create_directory(dir / "letters");
        std::filesystem::create_directory(dir / "other");
        testing_support::WriteFileBytes(dir / "letters" / "note.txt", "Dear Ann,\r\nthank you.\r\n");
        testing_support::WriteFileBytes(dir / "other" / "plan.txt", "A plan.\r\n");
    }
    void TearDown() override {
        // The driver would otherwise stay set and act on dialogs of later tests, among them the
        // one that expects no driver at all.
        SetExFileDialogDriver({});
        Options.Internal.OpenDlgSize = savedSize_;
        DialogTest::TearDown();
    }
    // Ends in a slash because history entries and the session's folder are written that way, and
    // the tests compare the strings directly.
    std::string Folder(const char* name) const { return (dir / name).string() + "/"; }
    // Runs the dialog with the driver; the driver's last word closes it
    // (Cancel when it did not choose).
    bool Run(TExOpenDialog& dialog, std::function<void(TExOpenDialog&, pu::FileDialogSession&)> drive) {
        // The driver keeps its own copy of the callback, as it stays set after Run returns.
        SetExFileDialogDriver([drive](TExOpenDialog& d, pu::FileDialogSession& s) {
            pu::PumpEvents(20);
            drive(d, s);
            // Reached even when an ASSERT in the callback fails, since that only leaves the
            // callback; without it the dialog would stay open and Execute would not return. After
            // an Accept it does not take the answer back.
            s.Reject();
        });
        return dialog.Execute();
    }
    testing_support::TempDir dir;
    int32_t savedSize_ = 0;
};

TEST_F(ExFileDialogTest, HistoryJumpsKeepTheTypedNameAndOkRemembersTheFolder) {
    TFileList history(TFileList::flkFiles);
    // One folder, so the box has five items: the folder at 0, the separator at 1 and three
    // commands.
    history.Items = {Folder("other")};
    TExOpenDialog dialog;
    dialog.Title = "Open Document";
    dialog.Filter = "Text files (*.txt)|*.txt|All files|*";
    dialog.InitialDir = Folder("letters");
    dialog.History = &history;
    std::vector<std::string> seen;
    const bool ok = Run(dialog, [&](TExOpenDialog& d, pu::FileDialogSession& s) {
        ASSERT_NE(d.HistoryBox(), nullptr);
        for (int i = 0; i < d.HistoryBox()->ItemCount(); ++i) seen.push_back(d.HistoryBox()->Item(i));
        EXPECT_FALSE(d.ReadOnlyBox()->Visible());  // not asked for
        EXPECT_EQ(d.HistoryBox()->ItemIndex(), -1);  // "letters" is not in the list
        // "plan.txt" exists only in "other", while the dialog starts in "letters". The name has to
        // survive the jump for Accept to find the file.
        s.SetFileNameText("plan.txt");
        d.HistorySelected(0);
        EXPECT_EQ(s.Folder(), Folder("other"));
        EXPECT_EQ(s.FileNameText(), "plan.txt");
        EXPECT_EQ(d.HistoryBox()->ItemIndex(), 0);
        d.HistorySelected(1);  // the separator selects nothing
        EXPECT_EQ(d.HistoryBox()->ItemIndex(), -1);
        s.Accept();
    });
    ASSERT_TRUE(ok);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back(), kEditHistoryItem);
    EXPECT_EQ(dialog.FileName, Folder("other") + "plan.txt");
    EXPECT_FALSE(dialog.ReadOnlyRequest);
    // The accepted folder was in the list already and must not appear twice.
    EXPECT_EQ(history.Items, std::vector<std::string>{Folder("other")});

    // Remove All leaves the edit command alone; a locked list gains nothing.
    history.Items = {Folder("other"), "/nowhere/at/all/"};
    history.Locked = true;
    TExOpenDialog again;
    again.InitialDir = Folder("letters");
    again.History = &history;
    // The request works both ways: true going in shows the box, which still starts unticked, and
    // on return it holds whether the box was ticked.
    again.ReadOnlyRequest = true;
    ASSERT_TRUE(Run(again, [&](TExOpenDialog& d, pu::FileDialogSession& s) {
        EXPECT_TRUE(d.ReadOnlyBox()->Visible());
        EXPECT_FALSE(d.ReadOnlyBox()->Checked());
        d.HistorySelected(d.HistoryBox()->ItemCount() - 3);  // Remove Obsolete
        EXPECT_EQ(history.Items, std::vector<std::string>{Folder("other")});
        // The count is read again because the box has shrunk from six items to five: Remove All
        // was at index 4 and is now at 3.
        d.HistorySelected(d.HistoryBox()->ItemCount() - 2);  // Remove All
        EXPECT_EQ(d.HistoryBox()->ItemCount(), 1);
        d.ReadOnlyBox()->SetChecked(true);
        s.SetFileNameText("note.txt");
        s.Accept();
    }));
    EXPECT_TRUE(again.ReadOnlyRequest);
    // The dialog was accepted in "letters", which an unlocked list would have remembered.
    EXPECT_TRUE(history.Items.empty());
}

TEST_F(ExFileDialogTest, CancelGivesNothingAndTheSizeIsKept) {
    Options.Internal.OpenDlgSize = 0x0050003C;  // 80 % × 60 %
    const platform::Size screen = pu::ScreenSize();
    TExOpenDialog dialog;
    dialog.InitialDir = Folder("letters");
    dialog.ReadOnlyRequest = true;
    platform::Size shown;
    // The callback only looks; the Reject in Run then cancels the dialog.
    EXPECT_FALSE(Run(dialog, [&](TExOpenDialog&, pu::FileDialogSession& s) { shown = s.DialogSize(); }));
    EXPECT_FALSE(dialog.ReadOnlyRequest);  // the box was not ticked
    // Two pixels of slack allow for rounding when percentages become whole pixels.
    EXPECT_NEAR(shown.cx, screen.cx * 80 / 100, 2);
    EXPECT_NEAR(shown.cy, screen.cy * 60 / 100, 2);
    EXPECT_EQ(Options.Internal.OpenDlgSize, 0x0050003C);

    // Without preview there is no panel.
    TExSaveDialog save;
    save.PreviewWanted = false;
    save.InitialDir = Folder("letters");
    // Starts as true so that the test fails if the driver never ran.
    bool hadPanel = true;
    EXPECT_FALSE(Run(save, [&](TExOpenDialog& d, pu::FileDialogSession&) { hadPanel = d.Preview() != nullptr; }));
    EXPECT_FALSE(hadPanel);
}

TEST_F(ExFileDialogTest, TheSelectedFileIsPreviewedAndReadAgainForAnotherType) {
    TExOpenDialog dialog;
    dialog.InitialDir = Folder("letters");
    dialog.Filter = "Text (*.txt)|*.txt|Any|*";
    std::vector<int> formats;
    // The answer is the same on each call, so the number of calls is what shows that the file was
    // read again.
    dialog.PreviewFormat = [&formats](int index) {
        formats.push_back(index);
        return int32_t(7);
    };
    bool shown = false, again = false, cleared = false;
    Run(dialog, [&](TExOpenDialog& d, pu::FileDialogSession& s) {
        ASSERT_NE(d.Preview(), nullptr);
        s.SelectFile(Folder("letters") + "note.txt");
        shown = d.Preview()->PreviewValid() && d.Preview()->ShownFile() == Folder("letters") + "note.txt";
        // Counted just before the type changes, so that reads caused by selecting the file do not
        // pass for the new one.
        const size_t reads = formats.size();
        // Filters count from 1, so this is the second type, "Any".
        s.SelectFilter(2);
        again = d.Preview()->PreviewValid() && formats.size() > reads;
        // A name with a wildcard is a pattern and not a file, so the preview has to let go of the
        // file it showed.
        d.SelectionChanged(Folder("letters") + "*.txt");
        cleared = !d.Preview()->PreviewValid();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(again);
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(messages.empty());
}

// With no driver nobody could close the dialog, so Execute has to come back by itself with the
// answer for Cancel.
TEST_F(ExFileDialogTest, WithoutADriverTheHeadlessDialogAnswersCancelled) {
    TExOpenDialog dialog;
    dialog.InitialDir = Folder("letters");
    EXPECT_FALSE(dialog.Execute());
}

// Each type names its patterns once, however the caption was written, and
// the details view shows size, type and date whole.
TEST_F(ExFileDialogTest, TypesNameTheirPatternsOnceAndColumnsShowWhole) {
    // The long name and the five-digit size compete for room with the other columns. The content
    // is only filler, as the file is listed and not opened.
    testing_support::WriteFileBytes(dir / "letters" / "a rather long file name for the list.rtf", std::string(25000, 'x'));
    TExOpenDialog dialog;
    // The four captions are the cases: patterns already named, none named, only one of two named,
    // and a bare star. The second gains "(*.txt)" and the third becomes "(*.doc *.dot)".
    dialog.Filter = "Rich Text Format (*.rtf)|*.rtf|Text files|*.txt|Word (*.doc)|*.doc;*.dot|All files (*)|*";
    dialog.InitialDir = Folder("letters");
    std::vector<std::string> captions;
    int listed = 0, cut = -1;
    Run(dialog, [&](TExOpenDialog&, pu::FileDialogSession& s) {
        captions = s.TypeCaptions();
        // The fourth type is all files, so both the .txt and the .rtf file get listed.
        s.SelectFilter(4);
        // The listing arrives from the toolkit's own thread.
        for (int i = 0; i < 500 && s.ListedFiles() < 2; ++i) pu::PumpEvents(10);
        listed = s.ListedFiles();
        cut = s.CutColumns();
    });
    EXPECT_EQ(captions, (std::vector<std::string>{"Rich Text Format (*.rtf)", "Text files (*.txt)",
                                                  "Word (*.doc *.dot)", "All files (*)"}));
    // Comes before the check for cut columns, because an incomplete listing could pass that one
    // without showing anything.
    ASSERT_GE(listed, 2);
    EXPECT_EQ(cut, 0);
}

}  // namespace
