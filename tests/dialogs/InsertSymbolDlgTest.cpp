// The Insert Symbol window opened by its command: codes typed in decimal and
// hexadecimal, insertion as one undo step, a code the font lacks, the
// favourites, the picker putting the window back as it was, and the clip
// file names made from font names.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/menus/HotKeys.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/system/Clipboard.h"
#include "services/ClipLib.h"

namespace {

constexpr const char* kFont = "DejaVu Sans";

class InsertSymbolDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Open("\\pard one\\par", 0, 3, 0, 3);
        GetDocDispatcher().ActiveDoc = doc.get();
    }
    void TearDown() override {
        FreeInsertSymbolWindow();
        SetInsertSymbolShownHook({});
        DialogTest::TearDown();
    }
    TInsertSymbolForm& OpenWindow() {
        GetCommandManager().Execute(3580);
        TInsertSymbolForm* f = InsertSymbolFormIfExists();
        EXPECT_NE(nullptr, f);
        f->ShowSymbol(kFont, 65);
        return *f;
    }
};

TEST_F(InsertSymbolDlgTest, TypedCodesSelectAndInsertAsOneUndoStep) {
    TInsertSymbolForm& f = OpenWindow();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(kFont, f.CharMap->FontName);
    // Hexadecimal a9 is 169; decimal rewrites it, a code below 32 stays.
    f.HexRadBtn->SetChecked(true);
    f.CodeEdt->SetText("a9");
    EXPECT_EQ(169, f.CharMap->SelectedCode());
    f.DecRadBtn->SetChecked(true);
    EXPECT_EQ("169", f.CodeEdt->GetText());
    f.HexRadBtn->SetChecked(true);
    f.CodeEdt->SetText("14");
    f.DecRadBtn->SetChecked(true);
    EXPECT_EQ("14", f.CodeEdt->GetText());  // 20 is no character code: left as typed

    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    f.CodeEdt->SetText("169");
    f.InsertBtn->Click();
    EXPECT_EQ(std::string("one\xA9"), Plain(0).substr(0, 4));  // the code page byte of the copyright sign
    EXPECT_EQ(undo + 1, doc->UndoIndex);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());

    // Close hides the window and leaves the document alone.
    f.CloseBtn->Click();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(before, Written());
    EXPECT_TRUE(messages.empty());
}

TEST_F(InsertSymbolDlgTest, BadOrMissingCodesAreReportedAndChangeNothing) {
    struct TCase {
        const char* Typed;
        std::vector<std::string> Messages;  // the start of each
    };
    const TCase cases[] = {
        {"abc", {"The specified number is invalid."}},
        {"", {"The specified number is invalid."}},
        // A private-use code no test font has: the search is offered, taken,
        // and finds nothing.
        {"59000",
         {"Sorry but the selected font has no character with code 59000.\rWould you like",
          "Sorry but no font on your system has a character with code 59000."}},
    };
    TInsertSymbolForm& f = OpenWindow();
    const std::string before = Written();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        messages.clear();
        f.CodeEdt->SetText(c.Typed);
        f.InsertBtn->Click();
        ASSERT_EQ(c.Messages.size(), messages.size());
        for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(0u, messages[i].find(c.Messages[i]));
        EXPECT_EQ(before, Written());
    }
}

TEST_F(InsertSymbolDlgTest, FavouritesKeepOneEntryPerFontAndCode) {
    TInsertSymbolForm& f = OpenWindow();
    f.SetFavourites({});
    f.CodeEdt->SetText("169");
    f.AddToFavBtn->Click();
    f.AddToFavBtn->Click();
    f.ShowSymbol("Liberation Serif", 169);
    f.AddToFavBtn->Click();
    const std::vector<TFavSymbol> expected{{kFont, 169}, {"Liberation Serif", 169}};
    EXPECT_EQ(expected, f.Favourites());
    EXPECT_EQ(2u, f.FavCharMap->Codes().size());
    // Deleting selects the neighbour; deleting the last turns Delete off.
    f.DelFavBtn->Click();
    f.DelFavBtn->Click();
    EXPECT_TRUE(f.Favourites().empty());
    EXPECT_FALSE(f.DelFavBtn->Enabled());
}

TEST_F(InsertSymbolDlgTest, ASymbolsHotKeyBelongsToItsFont) {
    std::vector<std::string>& lines = GetHotKeyManager().SymbolHotKeys;
    const std::vector<std::string> saved = lines;
    const THotKey key = GetHotKeyManager().GetKeysForCommand(3004).empty() ? 0x0251
                                                                             : GetHotKeyManager().GetKeysForCommand(3004)[0];
    lines = {std::string(kFont) + "\t169\t" + std::to_string(int32_t(key))};
    TInsertSymbolForm& f = OpenWindow();
    f.ShowSymbol(kFont, 169);
    EXPECT_EQ(THotKeyManager::HotKeyToText(key), f.HotKeyEdt->GetText());
    f.ShowSymbol("Liberation Serif", 169);
    EXPECT_EQ("(None)", f.HotKeyEdt->GetText());
    f.CodeEdt->SetText("abc");  // no symbol: no key, nothing to change
    EXPECT_EQ("", f.HotKeyEdt->GetText());
    EXPECT_FALSE(f.HotKeyBtn->Enabled());
    lines = saved;
}

TEST_F(InsertSymbolDlgTest, ThePickerReturnsTheChoiceAndPutsTheWindowBack) {
    TInsertSymbolForm& f = OpenWindow();
    f.CharMap->SelectCode(66, "", kNoCode, false);
    const int clientHeight = f.ClientHeight();
    struct TCase {
        bool Ok;
        int32_t Expected;
    };
    for (const TCase& c : {TCase{false, 0}, TCase{true, 0x3A9}}) {
        SCOPED_TRACE(c.Ok);
        SetInsertSymbolShownHook([&](TInsertSymbolForm& p) {
            forms_testing::AfterShow(p, [&p, &c] {
                EXPECT_EQ("OK", p.InsertBtn->GetText());
                EXPECT_FALSE(p.FavCharMap->Visible());
                p.CodeEdt->SetText("937");
                (c.Ok ? p.InsertBtn : p.CloseBtn)->Click();
            });
        });
        std::string font = "Liberation Serif";
        EXPECT_EQ(c.Expected, ChooseSymbol(font, 65, {}, 1));
        if (c.Ok) EXPECT_EQ("Liberation Serif", font);
        EXPECT_EQ(kFont, f.CharMap->FontName);
        EXPECT_EQ(66, f.CharMap->SelectedCode());
        EXPECT_EQ(clientHeight, f.ClientHeight());
        EXPECT_EQ("Insert", f.InsertBtn->GetText());
        EXPECT_TRUE(f.FavCharMap->Visible());
        EXPECT_TRUE(f.Visible());
    }
}

// Both export buttons on both pages: the clip library gets a file in its
// "Symbols" folder that becomes the latest clip, the clipboard the symbol;
// a code the font lacks exports nothing.
TEST_F(InsertSymbolDlgTest, ExportsGoToTheClipLibraryAndTheClipboard) {
    testing_support::TempDir dir;
    const std::string root = dir.str() + "/Clip Library/";
    UseClipLibraryAt(root);
    TClipboardManager manager;
    TClipboardManager* const previousManager = ClipboardManager();
    SetClipboardManager(&manager);
    platform::ClearClipboard();

    TInsertSymbolForm& f = OpenWindow();
    const std::string before = Written();
    struct TCase {
        int Page;
        const char* Code;  // the map page's code box
        int Row;           // the special page's row
        const char* File;  // "" nothing exported
        const char* Text;  // what the clipboard's text then is
    };
    const TCase cases[] = {
        {0, "65", 0, "DejaVu Sans (#00065).rtf", "A"},
        {1, "", 7, "1_4 Em Space.rtf", "\xE2\x80\x85"},  // the quarter em space
        {0, "59000", 0, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        messages.clear();
        f.Pages->SetActivePageIndex(c.Page);
        if (c.Page == 0) f.CodeEdt->SetText(c.Code);
        else f.SpecSymbLstBx->SetItemIndex(c.Row);
        Options.ClipLib.RecentClip.clear();
        platform::ClearClipboard();
        f.ClipBtn->Click();
        f.CopyBtn->Click();
        if (*c.File) {
            const std::string path = root + "Symbols/" + c.File;
            EXPECT_TRUE(std::filesystem::exists(path));
            EXPECT_EQ(path, Options.ClipLib.RecentClip);
            EXPECT_EQ(c.Text, platform::ClipboardText());
            EXPECT_TRUE(messages.empty());
        } else {
            // The search offered for the missing code finds nothing, twice.
            EXPECT_EQ(4u, messages.size());
            EXPECT_EQ("", Options.ClipLib.RecentClip);
            EXPECT_EQ("", platform::ClipboardText());
        }
        EXPECT_EQ(before, Written());
    }
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(root + "Symbols"),
                               std::filesystem::directory_iterator()));

    // A library without a folder: the user is told why nothing was added.
    UseClipLibraryAt("");
    messages.clear();
    f.Pages->SetActivePageIndex(0);
    f.CodeEdt->SetText("65");
    f.ClipBtn->Click();
    EXPECT_EQ(messages, (std::vector<std::string>{NoClipLibraryFolderText}));
    EXPECT_EQ("", Options.ClipLib.RecentClip);
    SetClipboardManager(previousManager);
    platform::ClearClipboard();
    FreeClipLibrary();
}

// Fonts installed or removed meanwhile reach the window's font list.
TEST_F(InsertSymbolDlgTest, AFontRefreshFillsTheFontListAgain) {
    TInsertSymbolForm& f = OpenWindow();
    const int count = f.FontCmbBx->ItemCount();
    ASSERT_GT(count, 1);
    f.FontCmbBx->ClearItems();  // the list as it was before the fonts changed
    FontManager->Refresh();
    EXPECT_EQ(count, f.FontCmbBx->ItemCount());
    ASSERT_GE(f.FontCmbBx->ItemIndex(), 0);
    EXPECT_EQ(kFont, f.FontCmbBx->Item(f.FontCmbBx->ItemIndex()));
}

TEST(InsertSymbolNamesTest, ClipFileNamesStayInTheSymbolsFolder) {
    struct TCase {
        const char* Font;
        int32_t Code;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Symbol", 169, "Symbol (#00169).rtf"},
        {"DejaVu Sans", 65535, "DejaVu Sans (#65535).rtf"},
        {"../../etc/x", 65, "_._.._etc_x (#00065).rtf"},
        {".hidden", 65, "_hidden (#00065).rtf"},
        {"Tab\tFont", 65, "Tab_Font (#00065).rtf"},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Expected, SymbolClipFileName(c.Font, c.Code));
    EXPECT_EQ("1_4 Em Space.rtf", SpecialClipFileName("1/4 Em Space"));
}

TEST(InsertSymbolNamesTest, FavouriteLinesKeepOnlyUsableEntries) {
    const std::vector<std::string> lines{"Symbol\t169", "\t65", "Arial\t31", "Arial\t65536", "Arial\tx",
                                         "no tab",      "DejaVu Sans\t937"};
    const std::vector<TFavSymbol> expected{{"Symbol", 169}, {"DejaVu Sans", 937}};
    EXPECT_EQ(expected, ParseFavSymbols(lines));
    EXPECT_EQ((std::vector<std::string>{"Symbol\t169", "DejaVu Sans\t937"}), FavSymbolLines(expected));
}

}  // namespace
