// Pictures of the formatting dialogs for a person to look at
// (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/BookmarkDlg.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/ParFormatDlg.h"
#include "dialogs/TabsDlg.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListGallery.h"
#include "foundation/storage/SettingsStorage.h"
#include "dialogs/print/PrintDlg.h"
#include "dialogs/print/TwoSidePrnOptDlg.h"
#include "foundation/Managers.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

// Opens the formatting dialogs one after another, saves an image of each into the screenshot
// folder and cancels it. Each shot goes the same way: a shown hook queues an action, the call that
// opens the dialog blocks while the action takes the picture and presses Cancel, and the hook is
// then cleared. The tests check only that the images could be written, not what they show. The
// list test also swaps in a temporary gallery store, which has to be detached before it goes out
// of scope.
void Snap(platform::ui::Form& f, const std::string& name) {
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

class DialogPictures : public dialog_test::DialogTest {};

TEST_F(DialogPictures, Pictures) {
    // Leaves before anything is loaded, so an ordinary run neither opens dialogs nor writes files.
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // The paragraph carries formatting so that the dialogs have values to show: \li1440 with
    // \fi-720 is a 1 inch indent with the first line hanging half an inch, and the second tab, at
    // 2 inches, is right-aligned with dots.
    Open("\\pard\\li1440\\fi-720\\sbauto1\\sl360\\slmult1\\tx720\\tqr\\tldot\\tx2880 {\\b\\fs24 Quarterly report}\\par",
         0, 0, 0, 8);
    // Set before Execute, which does not return until the action has cancelled the dialog.
    SetParFormatShownHook([](TParFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "paragraph.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(9000);
    SetParFormatShownHook({});
    SetFontFormatShownHook([](TFontFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "font.png");
            // The highlight box opens its colour palette.
            platform::ui::SimulateClick(*f.HiliteCmbBx);
            platform::ui::PumpEvents(150);
            // The open palette is a popup of its own, so the whole screen is saved here instead of
            // the form alone.
            EXPECT_TRUE(platform::ui::SaveScreenImage(ShotDir() + "/font-highlight-open.png"));
            // The palette is closed before Cancel, so it is not left open over a form that is
            // going away; the test for null covers a click that opened nothing.
            if (f.HiliteCmbBx->Popup()) f.HiliteCmbBx->Popup()->HidePopup();
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(12000);
    SetFontFormatShownHook({});
    SetEditTabsShownHook([](TEditTabsForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "tabs.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(9280);
    SetEditTabsShownHook({});
    SetTabPositionShownHook([](TEditTabStopForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "tab-position.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    // 2160 twips is 1.5 inches. The dialog is called directly here, not through a command, so it
    // needs a packed position to start from.
    int32_t position = PackTabStop(2160, 0, 0);
    ExecuteTabPositionDialog(position);
    SetTabPositionShownHook({});
    // Gives the bookmark dialog some names to list.
    for (const char* name : {"Introduction", "Summary", "Appendix_A"}) {
        std::string n = name;
        TField* made = nullptr;
        // The operation takes untyped pointers, so the order and types must match what it expects:
        // the name first, then the place for the field.
        void* args[] = {&n, &made};
        ExecuteOperation(*doc, okInsertBookmark, args);
    }
    SetBookmarkDlgShownHook([](TBookmarkForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "bookmarks.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    std::string chosen;
    ExecuteBookmarkDialog(*doc, chosen);
    SetBookmarkDlgShownHook({});
    SetPrintDialogShownHook([](TPrintForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "print.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    RunPrintDialog(*doc, 1);
    SetPrintDialogShownHook({});
    SetTwoSidePrnOptShownHook([](TTwoSidePrnOptForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "two-sided-options.png");
            // Moves the same form on to its next page, so one run gives two pictures.
            f.NextClick();
            Snap(f, "two-sided-options-tray.png");
            // This form is cancelled through a button of its own, not through the Buttons set the
            // other forms use.
            f.CancelBtn->Click();
        }, 50);
    });
    TDuplexCode code{};
    ExecuteTwoSidePrnOptions(code, "Office");
    SetTwoSidePrnOptShownHook({});
}

TEST_F(DialogPictures, PicturesOfLists) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TSettingsStorage store;
    // Drops any gallery already loaded, so that the one the dialog uses next comes from the
    // temporary store and not from earlier state.
    FreeListGallery();
    SetListGalleryStore([&store] { return &store; });
    // Paragraph 0 is a list item numbered in the form "1." and paragraph 1 is plain, which gives
    // the loop one place inside a list and one outside.
    Open("{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
         "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
         "\\pard\\ls1\\fi-360\\li720 one\\par\\pard plain\\par",
         0, 1, 0, 1);
    const char* names[] = {"list-numbered.png", "list-bulleted.png", "list-outline.png", "list-none.png"};
    for (int shot = 0; shot < 4; ++shot) {
        // The last shot needs a paragraph without a list, so the caret moves to the plain one.
        if (shot == 3) PlaceCaret(1, 1);
        SetListFormShownHook([shot, &names](TListForm& f) {
            forms_testing::AfterShow(f, [&f, shot, &names] {
                // Shots 0 and 3 keep the page the dialog opens on; shot 1 turns to page 0 and shot
                // 2 to page 2.
                if (shot == 1 || shot == 2) {
                    f.KindTabs->SetActivePageIndex(shot == 1 ? 0 : 2);
                    // Called by hand after the page is set in code, so that the form handles the
                    // change as it would a user's.
                    f.ControlChange(f.KindTabs);
                }
                if (shot == 2) {
                    // Index 2 counts from zero, so this is the third level.
                    f.LevelLstBx->SetItemIndex(2);
                    f.ControlChange(f.LevelLstBx);
                }
                Snap(f, names[shot]);
                f.Buttons->ButtonsByKind[dbkCancel]->Click();
            }, 50);
        });
        GetCommandManager().Execute(9315);
    }
    SetListFormShownHook({});
    // The store is a local captured by reference, so it is detached and the gallery freed before
    // the function ends.
    SetListGalleryStore({});
    FreeListGallery();
}

}  // namespace
