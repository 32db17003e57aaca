// The Format Palette: the built-in items, the setting an unchanged palette
// leaves empty, and an item applied to a selection (one undo step) or
// loaded into the Format Brush.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/board/FormatPalette.h"
#include "app/board/FormatSample.h"
#include "app/startup/ProgramMain.h"
#include "document/model/AutoList.h"
#include "document/model/DocSelection.h"
#include "editing/lists/ListNumbering.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

class FormatPaletteTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        InstallCommandManager();
        Load("\\pard one two three\\par\\pard four\\par");
        GetCommandManager().FTargetDoc = doc.get();
        FreeFormatPalette();
        FormatBrush() = TFormatBrushState{};
    }
    void TearDown() override {
        GetCommandManager().FTargetDoc = nullptr;
        FormatBrush() = TFormatBrushState{};
        TParFormatClipboard = TParFormatClipboardRecord{};
        FreeFormatPalette();
        StructureTest::TearDown();
    }
    int32_t ItemNamed(const char* name) {
        for (int32_t i = 1; i <= FormatPalette().Count(); ++i)
            if (FormatPalette().Item(i)->Name == name) return i;
        return -1;
    }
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
    // Items whose attribute equals the document default still carry it, so
    // they format text of another size or face; a saved palette keeps them.
    auto carried = [&] {
        EXPECT_EQ(palette.Item(ItemNamed("Font Size 12pt"))->CharFormat[caSize], 24);
        EXPECT_NE(palette.Item(ItemNamed("Times New Roman"))->CharFormat[caFont], NotSet);
    };
    carried();
    // Unchanged defaults leave the setting empty; a changed palette writes itself whole.
    EXPECT_EQ(palette.SettingText(), "");
    palette.Modified = true;
    const std::string text = palette.SettingText();
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(palette.LoadFromText(text));
    EXPECT_EQ(palette.Count(), 21);
    EXPECT_EQ(palette.Item(ItemNamed("Bold Red"))->CharFormat[caBold], 1);
    carried();
    // Text that is no palette loads as whatever it holds, and items past the end are none.
    palette.LoadFromText("not a palette");
    EXPECT_EQ(palette.Item(palette.Count() + 1), nullptr);
    EXPECT_EQ(palette.Item(0), nullptr);
}

// Items named like built-in styles stay plain formats: no built-in type, the
// name as typed, no outline level that would make the text a heading; saved
// and read back the same. Documents read afterwards still know their
// built-in styles.
TEST_F(FormatPaletteTest, ItemsNamedLikeBuiltInStylesStayPlain) {
    // The program's style manager, which matches names to built-in styles.
    struct TOwnManager {
        TStyleManager manager;
        TStyleManager* saved = std::exchange(StyleManager, &manager);
        ~TOwnManager() { StyleManager = saved; }
    } own;
    const char* const names[] = {"heading 1", "Heading 3", "Strong", "title", "Hyperlink"};
    std::string sheet = "{\\s0 Normal;}";
    for (int i = 0; i < 5; ++i) sheet += "{\\s" + std::to_string(i + 1) + "\\b " + names[i] + ";}";
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}{\\stylesheet" + sheet + "}\\pard\\plain x\\par}";
    TFormatPalette& palette = FormatPalette();
    ASSERT_TRUE(palette.LoadFromText(rtf));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "read back" : "read");
        ASSERT_EQ(palette.Count(), 5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(names[i]);
            const TStyle* item = palette.Item(i + 1);
            EXPECT_EQ(item->Name, names[i]);
            EXPECT_EQ(item->BuiltInType, -1);
            EXPECT_FALSE(item->IsHeading());
            EXPECT_EQ(item->ParFormat[paOutlineLevel], NotSet);
            EXPECT_EQ(item->CharFormat[caBold], 1);
        }
        EXPECT_FALSE(StyleManager->BuiltInTypesFrozen) << "the matching is back on";
        palette.Modified = true;
        ASSERT_TRUE(palette.LoadFromText(palette.SettingText()));
    }
    // The same style sheet in a document: there the names mean the built-in styles.
    TDoc other(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(other, rtf));
    ASSERT_GE(other.Styles->FindByName("Heading 1"), 0);
    EXPECT_TRUE((*other.Styles)[other.Styles->FindByName("Heading 1")].IsHeading());
}

TEST_F(FormatPaletteTest, BoldRedFormatsTheSelectionAsOneUndoStep) {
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
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->UndoIndex, undo);
    EXPECT_NE(FormatOf(0, 4, 7)[caBold], 1);
}

TEST_F(FormatPaletteTest, WithoutASelectionTheBrushTakesTheItem) {
    const int32_t item = ItemNamed("Bold Red");
    PlaceCaret(0, 2);
    const int32_t undo = doc->UndoIndex;
    ApplyFormatPaletteItem(item);
    EXPECT_EQ(doc->UndoIndex, undo);
    EXPECT_TRUE(FormatPalette().IsLoadedInBrush(item));
    EXPECT_EQ(FormatPalette().FindBrushItem(), item);
}

TEST_F(FormatPaletteTest, PageCommandsAddDeleteAndRestore) {
    InstallFormatPaletteSettings();
    TFormatPalManager page(nullptr);
    FormatPalette().LoadDefaults();
    page.RefreshList();
    ASSERT_EQ(page.List->ItemCount(), 21);
    TCommandManager& commands = GetCommandManager();
    // New formats take the smallest free "Format %d".
    commands.Execute(15800);
    commands.Execute(15800);
    EXPECT_EQ(page.List->ItemCount(), 23);
    EXPECT_EQ(page.List->Item(22), "Format 2");
    EXPECT_EQ(page.List->ItemIndex(), 22);
    EXPECT_FALSE(FormatPalette().SettingText().empty());
    {
        testing_support::MessageCatcher yes(mrYes);
        commands.Execute(15820);  // the last row goes; the highlight moves up
    }
    EXPECT_EQ(page.List->ItemCount(), 22);
    EXPECT_EQ(page.List->ItemIndex(), 21);
    EXPECT_EQ(page.List->Item(21), "Format 1");
    {
        testing_support::MessageCatcher no(mrNo);
        commands.Execute(15825);
    }
    EXPECT_EQ(page.List->ItemCount(), 22);
    {
        testing_support::MessageCatcher yes(mrYes);
        commands.Execute(15825);
    }
    EXPECT_EQ(page.List->ItemCount(), 21);
    EXPECT_EQ(FormatPalette().SettingText(), "");
    // Later tests run without a palette.
    CommandDialogs().FormatPaletteStyleCount = {};
    CommandDialogs().FormatPaletteModified = {};
    CommandDialogs().RepaintFormatPalette = {};
}

namespace {

// The highlighted item's font, paragraph, name and hot key through their
// dialogs: OK changes the item and marks the palette changed, Cancel leaves
// it; a name another item has (in any letter case) is refused.
TEST_F(FormatPaletteTest, EditHighlightedChangesTheItemOnOk) {
    TFormatPalManager page(nullptr);
    FormatPalette().LoadDefaults();
    page.RefreshList();
    page.List->SetItemIndex(ItemNamed("Italic") - 1);
    TCommandDialogs& dialogs = CommandDialogs();
    const TCommandDialogs saved = dialogs;
    bool answer = true;
    dialogs.ExecuteFontFormatDialog = [&](TCharFormat& f, uint32_t, int32_t help) {
        EXPECT_EQ(help, 9100);
        f[caUnderline] = 1;
        return answer;
    };
    dialogs.ExecuteParagraphFormatDialog = [&](TDoc&, TParFormat& f, uint32_t, int32_t help) {
        EXPECT_EQ(help, 10100);
        f[paLeftIndent] = 720;
        return answer;
    };
    struct TCase {
        int32_t Command;
        bool Ok;
        std::function<bool(const TStyle&)> Changed;
    } cases[] = {
        {15811, false, [](const TStyle& s) { return s.CharFormat[caUnderline] == 1; }},
        {15811, true, [](const TStyle& s) { return s.CharFormat[caUnderline] == 1; }},
        {15812, true, [](const TStyle& s) { return s.ParFormat[paLeftIndent] == 720; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        FormatPalette().Modified = false;
        answer = c.Ok;
        EXPECT_EQ(page.EditHighlighted(c.Command), c.Ok);
        const TStyle* italic = FormatPalette().Item(ItemNamed("Italic"));
        ASSERT_NE(italic, nullptr);
        EXPECT_EQ(c.Changed(*italic), c.Ok);
        EXPECT_EQ(FormatPalette().Modified, c.Ok);
    }
    dialogs = saved;

    struct TName {
        const char* Name;
        bool Taken;
    } names[] = {
        {"", false}, {"bold red", false}, {"BOLD", false}, {"Italic", true}, {"Slanted", true},
    };
    for (const TName& n : names) {
        SCOPED_TRACE(n.Name);
        testing_support::MessageCatcher catcher(mrOk);
        EXPECT_EQ(page.CheckFormatName(n.Name), n.Taken);
        EXPECT_EQ(catcher.messages.size(), n.Taken ? 0u : 1u);
    }
    testing_support::MessageCatcher catcher(mrOk);
    EXPECT_FALSE(page.CheckFormatName(std::string(256, 'x')));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Format name cannot be longer than 255 characters.");
    EXPECT_TRUE(page.CheckFormatName(std::string(255, 'x')));

    // The name through the text dialog, as typed there.
    SetStrEditShownHook([](TStrEditForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("Slanted");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    EXPECT_TRUE(page.EditHighlighted(15813));
    SetStrEditShownHook({});
    EXPECT_EQ(page.List->Item(page.List->ItemIndex()), "Slanted");
}

// Up and down exchange the highlighted item with its neighbour; the ends stay.
TEST_F(FormatPaletteTest, MoveHighlightedStopsAtTheEnds) {
    TFormatPalManager page(nullptr);
    FormatPalette().LoadDefaults();
    page.RefreshList();
    const int32_t last = FormatPalette().Count() - 1;
    struct TCase {
        const char* Name;
        int Row, Step;
        int After;          // the highlighted row afterwards
        const char* Moved;  // the item now at that row
    } cases[] = {
        {"the first up", 0, -1, 0, "Bold"},
        {"the last down", last, 1, last, "Engraved"},
        {"the first down", 0, 1, 1, "Bold"},
        {"and back up", 1, -1, 0, "Bold"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        page.List->SetItemIndex(c.Row);
        FormatPalette().Modified = false;
        page.MoveHighlighted(c.Step);
        EXPECT_EQ(page.List->ItemIndex(), c.After);
        EXPECT_EQ(FormatPalette().Item(c.After + 1)->Name, c.Moved);
        EXPECT_EQ(FormatPalette().Modified, c.After != c.Row);
    }
    EXPECT_EQ(FormatPalette().Item(2)->Name, "Italic");
    // The arrows run the same.
    page.List->SetItemIndex(1);
    page.UpBtn->Click();
    EXPECT_EQ(FormatPalette().Item(1)->Name, "Italic");
}

// The arrows are enabled only where the highlighted item can move, and the
// descriptions box follows its setting at each refresh.
TEST_F(FormatPaletteTest, ArrowsFollowTheHighlightedRow) {
    TFormatPalManager page(nullptr);
    FormatPalette().LoadDefaults();
    const int last = FormatPalette().Count() - 1;
    struct TCase {
        int Row;
        bool Up, Down;
    } cases[] = {{0, false, true}, {1, true, true}, {last, true, false}};
    for (const TCase& c : cases) {
        page.Highlighted = c.Row;
        page.RefreshList();
        EXPECT_EQ(page.UpBtn->Enabled(), c.Up) << c.Row;
        EXPECT_EQ(page.DownBtn->Enabled(), c.Down) << c.Row;
    }
    const bool shown = Options.Internal.FmtPal_ShowDesc;
    Options.Internal.FmtPal_ShowDesc = !shown;
    page.RefreshList();
    EXPECT_EQ(page.Descriptions->Checked(), !shown);
    EXPECT_EQ(Options.Internal.FmtPal_ShowDesc, !shown);
    Options.Internal.FmtPal_ShowDesc = shown;
}

// Samples read at every size: a symbol face shows in the default font, the
// size stays within 4..14 points, and the drawing marks the brush's item.
TEST_F(FormatPaletteTest, SamplesDrawInTheirFormatsWithinLimits) {
    TCharFormat format;
    for (int a = 0; a < CharAttributeCount; ++a) format[a] = NotSet;
    struct TCase {
        int32_t Size, Shown;
    } cases[] = {{144, 28}, {4, 8}, {24, 24}, {NotSet, 22}};
    for (const TCase& c : cases) {
        format[caSize] = c.Size;
        EXPECT_EQ(SampleCharFormat(format)[caSize], c.Shown) << c.Size;
    }
    format[caBold] = 1;
    EXPECT_EQ(SampleCharFormat(format)[caBold], 1);

    TFormatPalette& palette = FormatPalette();
    palette.LoadDefaults();
    const platform::Rect row{0, 0, 200, 23};
    platform::Bitmap plain(200, 23, 24), marked(200, 23, 24);
    {
        platform::DeviceContext dc(plain);
        const int32_t width = palette.DrawItem(ItemNamed("Bold"), &dc, 1, false, false, false, row);
        EXPECT_GT(width, 20);
        EXPECT_EQ(palette.DrawItem(ItemNamed("Bold"), nullptr, 1, false, false, false, row), width);
        // A longer name needs more room.
        EXPECT_GT(palette.DrawItem(ItemNamed("Times New Roman"), nullptr, 1, false, false, false, row), width);
    }
    {
        platform::DeviceContext dc(marked);
        palette.DrawItem(ItemNamed("Bold"), &dc, 1, false, true, false, row);
    }
    int dark = 0, red = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t p = plain.Pixel(x, y) & 0xFFFFFF;
            dark += (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60;
            red += (marked.Pixel(x, y) & 0xFFFFFF) == 0x0000FF || (marked.Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        }
    EXPECT_GT(dark, 20) << "the name is drawn";
    EXPECT_GT(red, 3 * 400) << "three red frames";
}

}  // namespace

// An item with a list draws its label before its name, where the list's
// level puts it; the palette's own list is numbered in a copy only.
TEST_F(FormatPaletteTest, AListItemShowsItsLabel) {
    TFormatPalette& palette = FormatPalette();
    ASSERT_TRUE(palette.LoadFromText(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\ilvl0 List A;}{\\s2 List B;}}\\pard\\plain x\\par}"));
    ASSERT_EQ(palette.Count(), 2);
    const TAutoList* list = ListOfHandle(*palette.Doc, palette.Item(1)->ParFormat[paList]);
    ASSERT_NE(list, nullptr);
    const size_t historyBefore = list->ParHistoryCount;
    struct TInk {
        int Left = 200, Right = -1;
    };
    auto ink = [&](int32_t item) {
        platform::Bitmap b(200, 23, 24);
        {
            platform::DeviceContext dc(b);
            palette.DrawItem(item, &dc, 1, false, false, false, platform::Rect{0, 0, 200, 23});
        }
        TInk found;
        for (int x = 3; x < 197; ++x)
            for (int y = 3; y < 20; ++y)
                if ((b.Pixel(x, y) & 0xFF) < 0x80) {
                    found.Left = std::min(found.Left, x);
                    found.Right = std::max(found.Right, x);
                }
        return found;
    };
    const TInk listed = ink(1), plain = ink(2);
    ASSERT_GE(plain.Right, 0);
    const int shift = listed.Right - plain.Right;  // the name moved to the level's text position
    EXPECT_GT(shift, 30);
    EXPECT_LT(listed.Left, plain.Left + shift - 10) << "ink before the name: the label";
    // Measured, the item takes the room from its label to the end of its name.
    EXPECT_GE(palette.DrawItem(1, nullptr, 1, false, false, false, platform::Rect{0, 0, 200, 23}),
              listed.Right - listed.Left);
    EXPECT_EQ(size_t(list->ParHistoryCount), historyBefore);
}
