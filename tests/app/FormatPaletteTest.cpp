// The Format Palette: the built-in items, the setting an unchanged palette
// leaves empty, and an item applied to a selection (one undo step) or
// loaded into the Format Brush.
#include <gtest/gtest.h>

#include <string>

#include "app/Command.h"
#include "app/CommandDialogs.h"
#include "app/CommandFormat.h"
#include "app/FormatPalette.h"
#include "document/model/DocSelection.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Gives each test a two-paragraph document, a fresh palette and an empty Format Brush. The
// palette, brush, paragraph format clipboard and command target are global, so TearDown resets
// them for the tests that follow.
class FormatPaletteTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        InstallCommandManager();
        Load("\\pard one two three\\par\\pard four\\par");
        // The document must be loaded by now, because the command manager keeps a bare pointer to
        // it.
        GetCommandManager().FTargetDoc = doc.get();
        FreeFormatPalette();
        FormatBrush() = TFormatBrushState{};
    }
    void TearDown() override {
        // Cleared before the base class tears down, so the manager is not left pointing at a
        // document that is gone.
        GetCommandManager().FTargetDoc = nullptr;
        FormatBrush() = TFormatBrushState{};
        TParFormatClipboard = TParFormatClipboardRecord{};
        FreeFormatPalette();
        StructureTest::TearDown();
    }
    // Palette items count from 1, so the loop runs up to and including Count(). The first match
    // wins, and -1 means no item has the name.
    int32_t ItemNamed(const char* name) {
        for (int32_t i = 1; i <= FormatPalette().Count(); ++i)
            if (FormatPalette().Item(i)->Name == name) return i;
        return -1;
    }
    // Reads the character format of one stretch within a single paragraph; in the loaded text, 4
    // to 7 of paragraph 0 is "two".
    TCharFormat FormatOf(int32_t par, int32_t from, int32_t to) {
        TFragment range{};
        MakeFragment(par, from, par, to, range);
        TCharFormat f{};
        RangeCharFormat(*doc, range, f, false);
        return f;
    }
};

} // namespace

TEST_F(FormatPaletteTest, DefaultsAndTheirSetting) {
    TFormatPalette& palette = FormatPalette();
    palette.LoadDefaults();
    ASSERT_EQ(palette.Count(), 21);
    EXPECT_EQ(palette.Item(1)->Name, "Bold");
    EXPECT_EQ(palette.Item(21)->Name, "Engraved");
    const TStyle* boldRed = palette.Item(ItemNamed("Bold Red"));
    ASSERT_NE(boldRed, nullptr);
    EXPECT_EQ(boldRed->CharFormat[caBold], 1);
    EXPECT_EQ(uint32_t(boldRed->CharFormat[caColor]) & 0xFFFFFF, 0x0000FFu);  // red, as 0x00BBGGRR
    // Unchanged defaults leave the setting empty; a changed palette writes itself whole.
    EXPECT_EQ(palette.SettingText(), "");
    // Setting the flag by hand is enough to have the whole palette written, though no item differs
    // from the defaults. The text can then be loaded back and compared with them.
    palette.Modified = true;
    const std::string text = palette.SettingText();
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(palette.LoadFromText(text));
    EXPECT_EQ(palette.Count(), 21);
    EXPECT_EQ(palette.Item(ItemNamed("Bold Red"))->CharFormat[caBold], 1);
    // Text that is no palette loads as whatever it holds, and items past the end are none.
    palette.LoadFromText("not a palette");
    EXPECT_EQ(palette.Item(palette.Count() + 1), nullptr);
    EXPECT_EQ(palette.Item(0), nullptr);
}

TEST_F(FormatPaletteTest, BoldRedFormatsTheSelectionAsOneUndoStep) {
    // LoadDefaults is not called here: the test counts on FormatPalette() coming up with its
    // built-in items after SetUp freed it.
    const int32_t item = ItemNamed("Bold Red");
    ASSERT_GT(item, 0);
    SelectRange(0, 4, 0, 7);
    const int32_t undo = doc->UndoIndex;
    ApplyFormatPaletteItem(item);
    const TCharFormat f = FormatOf(0, 4, 7);
    EXPECT_EQ(f[caBold], 1);
    EXPECT_EQ(uint32_t(f[caColor]) & 0xFFFFFF, 0x0000FFu);
    EXPECT_NE(FormatOf(0, 0, 3)[caBold], 1);  // outside the selection
    EXPECT_GT(doc->UndoIndex, undo);
    // A single undo must bring UndoIndex back to its starting value, which shows that bold and
    // colour were recorded as one step and not two.
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->UndoIndex, undo);
    EXPECT_NE(FormatOf(0, 4, 7)[caBold], 1);
}

TEST_F(FormatPaletteTest, WithoutASelectionTheBrushTakesTheItem) {
    const int32_t item = ItemNamed("Bold Red");
    PlaceCaret(0, 2);
    const int32_t undo = doc->UndoIndex;
    ApplyFormatPaletteItem(item);
    // With only a caret the document stays untouched, so no undo step may appear; the item goes to
    // the brush instead.
    EXPECT_EQ(doc->UndoIndex, undo);
    EXPECT_TRUE(FormatPalette().IsLoadedInBrush(item));
    EXPECT_EQ(FormatPalette().FindBrushItem(), item);
}

TEST_F(FormatPaletteTest, PageCommandsAddDeleteAndRestore) {
    InstallFormatPaletteSettings();
    // The page has to exist before the commands run, as the checks read their effect from its
    // list.
    TFormatPalManager page(nullptr);
    FormatPalette().LoadDefaults();
    page.RefreshList();
    ASSERT_EQ(page.List->ItemCount(), 21);
    TCommandManager& commands = GetCommandManager();
    // New formats take the smallest free "Format %d".
    commands.Execute(15800);
    commands.Execute(15800);
    EXPECT_EQ(page.List->ItemCount(), 23);
    // List rows count from 0 while palette items count from 1: after 21 defaults, "Format 1" is
    // row 21 and "Format 2" is row 22.
    EXPECT_EQ(page.List->Item(22), "Format 2");
    EXPECT_EQ(page.List->ItemIndex(), 22);
    EXPECT_FALSE(FormatPalette().SettingText().empty());
    {
        // The catcher answers the command's question with Yes. Its block ends before the next one
        // starts, so each answer holds for one command only.
        testing_support::MessageCatcher yes(mrYes);
        commands.Execute(15820);  // the last row goes; the highlight moves up
    }
    EXPECT_EQ(page.List->ItemCount(), 22);
    EXPECT_EQ(page.List->ItemIndex(), 21);
    EXPECT_EQ(page.List->Item(21), "Format 1");
    {
        // Answering No must leave the 22 rows alone; the same command answered with Yes below
        // returns to the 21 defaults.
        testing_support::MessageCatcher no(mrNo);
        commands.Execute(15825);
    }
    EXPECT_EQ(page.List->ItemCount(), 22);
    {
        testing_support::MessageCatcher yes(mrYes);
        commands.Execute(15825);
    }
    EXPECT_EQ(page.List->ItemCount(), 21);
    // Restoring also has to drop the modified state, or the setting would still hold a full
    // palette text.
    EXPECT_EQ(FormatPalette().SettingText(), "");
    // Later tests run without a palette.
    CommandDialogs().FormatPaletteStyleCount = {};
    CommandDialogs().FormatPaletteModified = {};
    CommandDialogs().RepaintFormatPalette = {};
}
