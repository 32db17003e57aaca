// Pictures of the Insert Symbol window (with its magnified cell) and the
// Picture dialog for a person to look at (scripts/screenshot-dialogs).
// Skipped unless VEL_SCREENSHOT_DIR names the folder the pictures go to.
#include <cstdlib>
#include <string>

#include "app/clipboard/ClipboardManager.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/PictureFormatDlg.h"
#include "dialogs/SmallChoiceDlgs.h"
#include "foundation/text/Languages.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

// Drives each dialog once, by its command or its own function, and saves a picture of it under
// ShotDir. The Insert Symbol window is handled directly after its command returns. The other
// dialogs are reached through shown hooks, which are set before the dialog opens and which picture
// it and then cancel it. TearDown frees the symbol window and empties the hooks, since both live
// outside the fixture.
class DialogPicturesSymbols : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        FreeInsertSymbolWindow();
        SetPictureFormatShownHook({});
        SetScaleFontShownHook({});
        SetFontSizesShownHook({});
        SetChooseLangShownHook({});
        SetPasteSpecialShownHook({});
        SetDefLangShownHook({});
        SetStyleNameShownHook({});
        DialogTest::TearDown();
    }
};

TEST_F(DialogPicturesSymbols, Screenshots) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // The picture's goal size is 1440 by 720 twips, so one inch by half an inch; command 15000
    // below opens the Picture dialog while this document is the active one.
    Open("\\pard {\\pict\\wmetafile8\\picwgoal1440\\pichgoal720 0100}\\par", 0, 0, 0, 1);
    GetDocDispatcher().ActiveDoc = doc.get();

    GetCommandManager().Execute(3580);
    // The command has to have created the window by now, because the pointer is dereferenced at
    // once.
    TInsertSymbolForm& f = *InsertSymbolFormIfExists();
    f.SetFavourites({{"DejaVu Sans", 0x263A}, {"Liberation Serif", 169}});
    f.ShowSymbol("DejaVu Sans", 0x3A9);
    // Waiting events are handled first, so that the form has drawn the symbol just chosen before
    // it is saved.
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/insert-symbol.png"));
    // A cell picked with the mouse shows its magnified copy over the map.
    f.CharMap->SetFocus();
    // Three whole cells plus 4 pixels lands in the fourth column, and one cell plus 4 in the
    // second row: with cells 20 wide, x is 64.
    const int x = f.CharMap->CellWidth() * 3 + 4, y = f.CharMap->CellHeight() + 4;
    platform::ui::SimulateMouseDown(*f.CharMap, x, y);
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(f.CharMap->Preview()->Visible());
    // The mouse button is still down here; it is released only after the picture, which takes the
    // screen instead of the form alone.
    EXPECT_TRUE(platform::ui::SaveScreenImage(ShotDir() + "/insert-symbol-magnifier.png"));
    platform::ui::SimulateMouseUp(*f.CharMap, x, y);
    f.SpecSymbTabSheet->GetPageControl()->SetActivePageIndex(1);
    platform::ui::PumpEvents(100);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/insert-symbol-special.png"));
    f.CloseBtn->Click();

    // Set before the command, because the hook is what closes the dialog again with Cancel.
    SetPictureFormatShownHook([](TObjectFormatForm& p) {
        forms_testing::AfterShow(p, [&p] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(p, ShotDir() + "/picture-format.png"));
            p.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(15000);

    // The name is captured by value: the inner callback runs after the hook has returned, when a
    // reference to the parameter would no longer hold.
    auto snap = [](TStdDlgForm& p, const std::string& name) {
        forms_testing::AfterShow(p, [&p, name] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(p, ShotDir() + "/" + name));
            p.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    };
    SetScaleFontShownHook([&](TScaleFontForm& p) { snap(p, "font-scaling.png"); });
    int32_t percent = 0;
    ExecuteScaleFontDialog(percent);
    SetFontSizesShownHook([&](TFontSizesForm& p) { snap(p, "font-sizes.png"); });
    ExecuteFontSizesDialog();
    SetChooseLangShownHook([&](TChooseLangForm& p) { snap(p, "language.png"); });
    GetCommandManager().Execute(12440);

    TClipboardManager clipboard;
    TClipboardManager* const previous = ClipboardManager();
    // The manager is a local object, so the previous one is put back before the test ends;
    // otherwise the global pointer would outlive it.
    SetClipboardManager(&clipboard);
    platform::PutClipboardItems({{"text/rtf", "{\\rtf1 x}"}, {"text/plain", "x"}});
    SetPasteSpecialShownHook([](TPasteSpecialForm& p) { dialog_test::SnapAndCancel(p, "paste-special.png"); });
    uint32_t format = 0;
    CommandDialogs().ExecutePasteSpecialDialog(*doc, format);
    SetClipboardManager(previous);
    platform::ClearClipboard();
    // The open list too: the recent languages above their closing line.
    LangManager().AddToHistory(0x040C);
    LangManager().AddToHistory(0x0407);
    SetDefLangShownHook([](TDefLangForm& p) {
        forms_testing::AfterShow(p, [&p] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(p, ShotDir() + "/default-language.png"));
            // The list is opened for a second picture, taken of the whole screen, and closed again
            // before Cancel.
            p.LangCmbBx->SetDroppedDown(true);
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveScreenImage(ShotDir() + "/default-language-open.png"));
            p.LangCmbBx->SetDroppedDown(false);
            p.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(12445);
    SetStyleNameShownHook([](TStyleNameForm& p) { dialog_test::SnapAndCancel(p, "style-name.png"); });
    // The style sheet defines Quote, so the name handed to ChooseStyleName below is a style this
    // document has.
    Open("{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\i Quote;}}\\pard one\\par", 0, 0, 0, 0);
    std::string style = "Quote";
    ChooseStyleName(doc.get(), style);
}

}  // namespace
