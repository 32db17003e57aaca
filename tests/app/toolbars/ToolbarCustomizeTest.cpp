// The Toolbars dialog driven as the user drives it: remove, add a
// separator, move, Apply, Cancel after Apply, Restore Default, OK; what OK
// leaves is there again after a restart.
#include "app/MainTestSupport.h"
#include "app/core/CommandIds.h"
#include "app/menus/HotKeyDialogs.h"
#include "app/menus/MenuCustomize.h"
#include "app/toolbars/NewCommandsDialog.h"
#include "app/toolbars/ToolbarCustomizeDlg.h"
#include "app/toolbars/ToolbarImages.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Forms.h"
#include "app/toolbars/ToolbarManager.h"
#include "foundation/storage/RegistryEx.h"
#include "platform/system/Registry.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"

namespace {

namespace pu = platform::ui;

// The registry belongs to the fixture and not to the program, so it outlives ProgramShutDown and a
// second Start in the same test finds what the first run stored.
class ToolbarCustomizeTest : public main_test::ProgramTest {
protected:
    // The base goes first because the registry is put in its dir. Each call of the factory makes a
    // new TRegistryEx, but all of them work on the one store, so a value written through one can
    // be read through the next.
    void SetUp() override {
        ProgramTest::SetUp();
        registry = std::make_unique<platform::RegistryStore>((dir / "registry").string());
        OptionsHolder().SetRegistryFactory([this] { return std::make_unique<TRegistryEx>(*registry); });
    }
    // The base teardown runs while the factory is still in place. The factory captures this, so it
    // has to be taken away before the fixture and its registry are destroyed.
    void TearDown() override {
        ProgramTest::TearDown();
        OptionsHolder().SetRegistryFactory({});
        OptionsHolder().ResetSettingsStorage();
    }
    // Opens the same document each time, so it can be called again after ProgramShutDown to act as
    // a restart.
    void Start() {
        ASSERT_TRUE(ProgramStartUp({path}));
        pu::PumpEvents(20);
        ASSERT_NE(ToolbarManager(), nullptr);
    }
    // Runs the dialog through its command; the steps act on it while it shows.
    void Customize(const std::function<void(TCustomizeToolbarForm&)>& steps) {
        // Without this flag a dialog that never came up would pass, because the checks inside
        // steps would simply not run.
        bool ran = false;
        TCustomizeToolbarsHook saved = SetCustomizeToolbarsHook([&](TCustomizeToolbarForm& form) {
            ran = true;
            // While the dialog is open every button shows enabled and up.
            EXPECT_TRUE(ToolbarManager()->Flags & tfCustomizing);
            pu::PumpEvents();
            steps(form);
        });
        // The steps run inside this call, and each caller ends them with a click on OK or Cancel.
        // The dialog is therefore over when Execute returns, and the customizing flag must be gone
        // by then.
        GetCommandManager().Execute(6220);
        SetCustomizeToolbarsHook(std::move(saved));
        EXPECT_TRUE(ran);
        EXPECT_FALSE(ToolbarManager()->Flags & tfCustomizing);
    }
    // Sets the index and then calls the handler itself, so the form reacts as it would to the
    // user's choice. Pick does the same for a list box and its click.
    static void Choose(pu::ComboBox& box, int index) {
        box.SetItemIndex(index);
        if (box.OnChange) box.OnChange(&box);
    }
    static void Pick(pu::ListBox& list, int index) {
        list.SetItemIndex(index);
        if (list.OnClick) list.OnClick(&list);
    }
    // Reads the command ids from the Tags of the controls really on the toolbar, separators
    // included, so the result compares directly with a command list. It looks at the first row
    // alone, so a toolbar wrapped onto more rows would come out short.
    std::vector<int32_t> LiveRow(int toolbar) {
        std::vector<int32_t> ids;
        pu::ToolBar* row = ToolbarManager()->Rows[size_t(toolbar)].at(0);
        for (int i = 0; i < row->ControlCount(); ++i) ids.push_back(int32_t(row->Controls(i)->Tag));
        return ids;
    }
    std::unique_ptr<platform::RegistryStore> registry;
    std::string path = WriteDoc("doc.rtf");
};

TEST_F(ToolbarCustomizeTest, EditApplyCancelAndOkSurviveARestart) {
    Start();
    const TCommandList formatting = DefaultToolbarCommands(1);
    TCommandList edited;
    Customize([&](TCustomizeToolbarForm& form) {
        // The index in this box is also the index into Settings.Toolbars, so 1 here matches
        // Toolbars[1] and DefaultToolbarCommands(1) in the checks.
        Choose(*form.PanelCmbBx, 1);
        ASSERT_EQ(form.PanelCmdLstBx->ItemCount(), int(formatting.size()));
        // Remove the style box: it is offered again, and selected.
        Pick(*form.PanelCmdLstBx, 0);
        // The row after the removed one moves up to index 0 and takes the selection, so the check
        // below finds the second command there.
        pu::SimulateClick(*form.RmvCmdBtn);
        EXPECT_EQ(form.PanelCmdLstBx->ItemObject(0), 212100);
        Choose(*form.CmdCatCmbBx, 7);  // All Commands
        bool offered = false;
        // The removed command, 209050, must be offered again, while one still on the toolbar must
        // not be, even under All Commands.
        for (int i = 0; i < form.AvailCmdLstBx->ItemCount(); ++i) {
            offered = offered || form.AvailCmdLstBx->ItemObject(i) == 209050;
            EXPECT_NE(form.AvailCmdLstBx->ItemObject(i), 12120);  // Bold is on the toolbar
        }
        EXPECT_TRUE(offered);
        // A separator in front, twice: it stays available.
        Pick(*form.AvailCmdLstBx, 0);
        pu::SimulateClick(*form.AddCmdBtn);
        pu::SimulateClick(*form.AddCmdBtn);
        EXPECT_EQ(form.AvailCmdLstBx->ItemObject(0), ToolbarSeparatorId);
        // Italic before Bold.
        Pick(*form.PanelCmdLstBx, 5);
        EXPECT_EQ(form.PanelCmdLstBx->ItemObject(5), 12140);
        EXPECT_EQ(form.PanelCmdLstBx->ItemIndex(), 5);
        EXPECT_TRUE(form.UpBtn->Enabled());
        pu::SimulateClick(*form.UpBtn);
        pu::SimulateClick(*form.ApplyBtn);
        // Copied between Apply and Cancel, the one moment when the manager holds the edited list;
        // Cancel puts the earlier one back.
        edited = ToolbarManager()->Settings.Toolbars[1].Commands;
        pu::SimulateClick(*form.CancelBtn);
    });
    TCommandList expected = formatting;
    expected.erase(expected.begin());
    expected.insert(expected.begin(), {ToolbarSeparatorId, ToolbarSeparatorId});
    std::swap(expected[4], expected[5]);
    EXPECT_EQ(edited, expected);
    // Cancel after Apply: as it was when the dialog opened.
    EXPECT_EQ(ToolbarManager()->Settings.Toolbars[1].Commands, formatting);
    // The settings and the buttons on the screen are checked apart, since Cancel has to bring back
    // both.
    EXPECT_EQ(LiveRow(1), formatting);

    Customize([&](TCustomizeToolbarForm& form) {
        Choose(*form.PanelCmbBx, 1);
        Pick(*form.PanelCmdLstBx, 0);
        pu::SimulateClick(*form.RmvCmdBtn);
        form.ShowHotKeyChkBx->SetChecked(false);
        pu::SimulateClick(*form.OkBtn);
    });
    expected = formatting;
    expected.erase(expected.begin());
    EXPECT_EQ(LiveRow(1), expected);
    EXPECT_FALSE(ToolbarManager()->Settings.ShowHotKeys);
    EXPECT_EQ(LastCustomizedToolbar, 1);

    // The shutdown ends the first run completely, so the values checked after Start must have come
    // through the fixture's registry.
    ProgramShutDown();
    pu::PumpEvents();
    Start();
    EXPECT_EQ(ToolbarManager()->Settings.Toolbars[1].Commands, expected);
    EXPECT_FALSE(ToolbarManager()->Settings.ShowHotKeys);
    EXPECT_EQ(LiveRow(1), expected);

    // Restore Default brings every list and option back at once.
    Customize([&](TCustomizeToolbarForm& form) {
        // Restore Default reaches the manager without Apply. Cancel then returns to the list the
        // dialog opened with, the one lacking the style box, and not to the default.
        pu::SimulateClick(*form.ResetBtn);
        EXPECT_EQ(ToolbarManager()->Settings.Toolbars[1].Commands, formatting);
        pu::SimulateClick(*form.CancelBtn);
    });
    EXPECT_EQ(ToolbarManager()->Settings.Toolbars[1].Commands, expected);
}

// A drag with the mouse from a row of one list to a client point of
// another (or the same) list; the release drops unless `drop` is false.
void DragRow(pu::ListBox& from, int row, pu::ListBox& onto, platform::Point at, bool drop = true) {
    // The press lands 20 pixels into the row at half its height. A short move of 8 pixels inside
    // the source list comes before the jump, so the drag begins where it was pressed. With drop
    // false the button stays down, and the caller has to release it.
    const platform::Rect r = from.ItemRect(row);
    const platform::Point start{r.left + 20, (r.top + r.bottom) / 2};
    pu::SimulateMouseDown(from, start.x, start.y);
    pu::SimulateMouseMove(from, start.x + 8, start.y + 8);
    pu::SimulateMouseMove(onto, at.x, at.y);
    if (drop) pu::SimulateMouseUp(onto, at.x, at.y);
}

TEST_F(ToolbarCustomizeTest, DragsAddMoveAndRemoveCommands) {
    Start();
    const TCommandList formatting = DefaultToolbarCommands(1);
    // The cases take toolbar rows up to 4 and drop near the top, so a much shorter default list
    // would make them meaningless.
    ASSERT_GT(formatting.size(), 8u);
    // expect receives the toolbar's list as it was before the drag and the id of the dragged
    // command, and returns the list wanted after the drop.
    struct Case {
        const char* what;
        bool fromAvailable;
        int row;
        bool ontoInstalled;
        int y;  // client height in the toolbar's list
        std::function<TCommandList(TCommandList, int32_t)> expect;
    };
    // Rows are 24 pixels high and a drop goes to the nearest row boundary: y = 51 is just below 48
    // and means position 2, y = 68 is just above 72 and means position 3. Positions count with the
    // dragged row still in place, so row 0 dropped at 3 ends at index 2, and row 2 dropped at 2 or
    // 3 does not move.
    const Case cases[] = {
        {"added where dropped", true, 1, true, 2 * 24 + 3,
         [](TCommandList l, int32_t id) { l.insert(l.begin() + 2, id); return l; }},
        {"moved down, counted before it leaves", false, 0, true, 3 * 24 - 4,
         [](TCommandList l, int32_t id) { l.erase(l.begin()); l.insert(l.begin() + 2, id); return l; }},
        {"moved up", false, 4, true, 1 * 24 + 5,
         [](TCommandList l, int32_t id) { l.erase(l.begin() + 4); l.insert(l.begin() + 1, id); return l; }},
        {"onto itself: stays", false, 2, true, 2 * 24 + 2, [](TCommandList l, int32_t) { return l; }},
        {"just below itself: stays", false, 2, true, 3 * 24 + 2, [](TCommandList l, int32_t) { return l; }},
        {"onto the available list: removed", false, 3, false, 0,
         [](TCommandList l, int32_t) { l.erase(l.begin() + 3); return l; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Customize([&](TCustomizeToolbarForm& form) {
            Choose(*form.PanelCmbBx, 1);
            pu::ListBox& from = c.fromAvailable ? *form.AvailCmdLstBx : *form.PanelCmdLstBx;
            pu::ListBox& onto = c.ontoInstalled ? *form.PanelCmdLstBx : *form.AvailCmdLstBx;
            // The id is read before the drag, because the drop changes the lists and another
            // command may then be in that row.
            const int32_t id = int32_t(from.ItemObject(c.row));
            DragRow(from, c.row, onto, {30, c.ontoInstalled ? c.y : 30}, false);
            EXPECT_TRUE(form.Dragging());
            // The marker shows the drop position while over the toolbar's list.
            EXPECT_EQ(form.DragDestImg->Visible(), c.ontoInstalled);
            // The marker sits 3 pixels above the boundary, in the form's coordinates. For y = 51
            // the position is 2, so its top is 48 - 3 = 45 pixels below the top of the list.
            if (c.ontoInstalled)
                EXPECT_EQ(form.DragDestImg->Top(),
                          form.DropPosition(c.y) * 24 + form.PanelCmdLstBx->Top() - 3);
            pu::SimulateMouseUp(onto, 30, c.ontoInstalled ? c.y : 30);
            EXPECT_FALSE(form.Dragging());
            EXPECT_FALSE(form.DragDestImg->Visible());
            // The drop changes the form's Working copy at once. Since Cancel discards it, every
            // case starts from the same default list.
            EXPECT_EQ(TCommandList(form.Working.Toolbars[1].Commands), c.expect(formatting, id));
            pu::SimulateClick(*form.CancelBtn);
        });
        EXPECT_EQ(ToolbarManager()->Settings.Toolbars[1].Commands, formatting);
    }
}

TEST_F(ToolbarCustomizeTest, ADragNearTheToolbarListScrollsIt) {
    Start();
    Customize([&](TCustomizeToolbarForm& form) {
        Choose(*form.PanelCmbBx, 1);
        pu::ListBox& list = *form.PanelCmdLstBx;
        const int h = list.Height();
        // The highest top row that still fills the list: the item count less the whole rows that
        // fit. With 20 items and room for 10 it would be 10. It must be above 0, or there would be
        // nothing to scroll.
        const int last = std::max(0, list.ItemCount() - list.ClientHeight() / 24);
        ASSERT_GT(last, 0);
        // Below by more than 2 pixels: down by the whole rows of the distance, at least one.
        DragRow(list, 0, list, {30, h + 2}, false);
        form.AutoScroll();
        EXPECT_EQ(list.TopIndex(), 0);
        // One pixel further than before passes the 2-pixel margin. The distance is less than a
        // row, so the scroll is the minimum of one.
        pu::SimulateMouseMove(list, 30, h + 3);
        // The main window's 150-ms timer runs the scroll while the dialog is open.
        ASSERT_TRUE(GetMainForm()->Timer12Callback);
        // The callback is called by hand, which spares the wait for the timer and shows that the
        // dialog has hooked itself to it.
        GetMainForm()->Timer12Callback();
        EXPECT_EQ(list.TopIndex(), 1);
        // 2000 pixels are 83 whole rows, far more than the list has, so the limit decides the
        // result.
        pu::SimulateMouseMove(list, 30, h + 2000);
        form.AutoScroll();
        EXPECT_EQ(list.TopIndex(), last);  // never beyond the last page
        // Above the list (points the input helpers cannot reach), as the
        // held mouse reports them; beside the list nothing scrolls.
        form.ListMouseMove(list, list.Width() + 5, -100);
        form.AutoScroll();
        EXPECT_EQ(list.TopIndex(), last);
        // 27 pixels above the list hold one whole row of 24, so the list goes up by one.
        form.ListMouseMove(list, 30, -3 - 24);
        form.AutoScroll();
        EXPECT_EQ(list.TopIndex(), std::max(0, last - 1));
        form.ListMouseMove(list, 30, -500);
        form.AutoScroll();
        EXPECT_EQ(list.TopIndex(), 0);
        pu::SimulateMouseUp(list, 30, 3);
        // After the drag the hook does nothing.
        list.SetTopIndex(1);
        form.AutoScroll();
        EXPECT_EQ(list.TopIndex(), 1);
        pu::SimulateClick(*form.CancelBtn);
    });
    // The callback must go with the dialog, or the timer would keep calling into a form that has
    // closed.
    EXPECT_FALSE(GetMainForm()->Timer12Callback);
}

TEST_F(ToolbarCustomizeTest, TheTabSwitchesTheSetAtOnce) {
    Start();
    Customize([&](TCustomizeToolbarForm& form) {
        form.CmdSetPgCtrl->SetActivePageIndex(1);
        // The page is set from code, so the change handler is called directly, as with the boxes
        // and lists above.
        form.CmdSetPgCtrlChange();
        EXPECT_TRUE(ToolbarManager()->AlternativeSet);
        EXPECT_EQ(form.PanelCmdLstBx->ItemCount(), int(DefaultAlternativeCommands(LastCustomizedToolbar).size()));
        pu::SimulateClick(*form.CancelBtn);
    });
    // Cancel puts back the command lists but not the chosen set: the alternative toolbars stay on.
    EXPECT_TRUE(ToolbarManager()->AlternativeSet);
}

} // namespace

// The command lists of the Hot Keys, Menus and New Commands dialogs draw
// their rows as the Toolbars dialog does: the command's picture at the left.
TEST_F(ToolbarCustomizeTest, OtherDialogsListCommandsWithTheirPictures) {
    Start();
    // A failed ASSERT in here leaves just this lambda, so the timer step that called it still goes
    // on to close the dialog.
    auto checkList = [](pu::ListBox& list) {
        ASSERT_EQ(list.Style(), pu::lbOwnerDrawFixed);
        ASSERT_TRUE(list.OnDrawItem);
        EXPECT_EQ(list.ItemHeight(), 24);
        const TToolbarButtonImages& images = ToolbarManager()->GetButtonImages();
        int row = -1;
        // Some commands may have no picture, so the first row that has one is used.
        for (int i = 0; i < list.ItemCount() && row == -1; ++i)
            if (images.GetCommandImageIndex(int32_t(list.ItemObject(i))) >= 0) row = i;
        ASSERT_NE(row, -1) << "a listed command with a picture";
        // The row is drawn through its handler into a bitmap of its own, so the result does not
        // depend on what the screen shows.
        platform::Bitmap bitmap(160, 24);
        platform::DeviceContext dc(bitmap);
        list.OnDrawItem(&list, row, dc, {0, 0, 160, 24}, 0);
        const platform::ColorRef back = pu::ResolveColor(pu::clWindow);
        // Counts the pixels that differ from the window colour in the 17 by 16 area at the left of
        // the row. More than 20 of the 272 must differ, which an empty cell cannot reach.
        int inked = 0;
        for (int y = 4; y < 20; ++y)
            for (int x = 5; x < 22; ++x) inked += bitmap.Pixel(x, y) != back;
        EXPECT_GT(inked, 20) << "the picture in the cell";
    };
    // The shown hook puts the steps off to a timer, so they run once the dialog is handling
    // events, and the modal result then closes it. The form owns the timer. The steps are copied
    // into the handler because this call returns before they run.
    auto later = [](pu::Form& form, std::function<void()> steps) {
        auto* t = new pu::Timer(&form);
        t->SetInterval(5);
        t->OnTimer = [t, &form, steps](pu::Component*) {
            // Switched off first, so the steps run once even if they take longer than the
            // interval.
            t->SetEnabled(false);
            steps();
            form.SetModalResult(pu::kModalCancel);
        };
        t->SetEnabled(true);
    };
    struct Case {
        const char* what;
        std::function<void(int&)> run;
    } cases[] = {
        {"Hot Keys",
         [&](int& shown) {
             // The hook is handed a plain Form, so the cast makes sure that the steps act on the
             // Hot Keys dialog itself.
             SetHotKeyDialogShownHook([&](pu::Form& form) {
                 if (auto* frm = dynamic_cast<THotKeysFrm*>(&form))
                     later(form, [&, frm] { ++shown, checkList(*frm->CmdLstBx); });
             });
             ExecuteHotKeysDialog();
             SetHotKeyDialogShownHook({});
         }},
        {"Menus",
         [&](int& shown) {
             SetMenusDialogShownHook([&](TCustomizeMenuFrm& form) { later(form, [&] { ++shown, checkList(*form.CmdLstBx); }); });
             ExecuteMenusDialog();
             SetMenusDialogShownHook({});
         }},
        {"New Commands",
         [&](int& shown) {
             TCommandManager& commands = GetCommandManager();
             const std::vector<int32_t> saved = commands.NewCommands;
             // Two known commands give the list rows to draw; the program's own list is kept and
             // put back after the dialog.
             commands.NewCommands = {cmEditCopy, cmEditCut};
             SetNewCommandsShownHook([&](TNewCmdFrm& form) { later(form, [&] { ++shown, checkList(*form.LstBx); }); });
             ExecuteNewCommandsDialog();
             SetNewCommandsShownHook({});
             commands.NewCommands = saved;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int shown = 0;
        c.run(shown);
        // Exactly one: 0 would mean that the dialog or its steps never ran and nothing was
        // checked.
        EXPECT_EQ(shown, 1);
    }
}

// OK in the Hot Keys dialog gives the toolbar buttons' hints the new keys;
// Cancel leaves them as they were.
TEST_F(ToolbarCustomizeTest, HotKeysDialogOkRenewsTheButtonHints) {
    Start();
    ToolbarManager()->Settings.ShowHotKeys = true;
    // The hints take up the key texts when the buttons are built, so the option needs a rebuild
    // before the first hint is read.
    ToolbarManager()->RebuildToolbars();
    pu::Control* button = ToolbarManager()->FindCommandControl(cmEditCopy);
    ASSERT_NE(button, nullptr);
    const std::string before = button->Hint();
    const THotKey key = MakeHotKey(hkCtrl | hkShift, 'J');
    const std::string keyText = THotKeyManager::HotKeyToText(key);
    // The key must not be in the hint already, or finding it later would prove nothing.
    ASSERT_EQ(before.find(keyText), std::string::npos);
    struct Case {
        // Cancel comes first, while the hint is still the old one; after OK the new key would be
        // there already.
        pu::ModalResult result;
        bool renewed;
    } cases[] = {{pu::kModalCancel, false}, {pu::kModalOk, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SetHotKeyDialogShownHook([&](pu::Form& form) {
            if (!dynamic_cast<THotKeysFrm*>(&form)) return;
            auto* t = new pu::Timer(&form);
            t->SetInterval(5);
            t->OnTimer = [t, &form, &c, key](pu::Component*) {
                t->SetEnabled(false);
                // The key goes straight to the manager while the dialog is open, the same for both
                // cases, so the modal result alone makes the difference.
                GetHotKeyManager().SetKeysForCommand(cmEditCopy, {key});
                form.SetModalResult(c.result);
            };
            t->SetEnabled(true);
        });
        ExecuteHotKeysDialog();
        SetHotKeyDialogShownHook({});
        // The button is looked up again because a renewal of the toolbars may have replaced the
        // earlier control.
        pu::Control* now = ToolbarManager()->FindCommandControl(cmEditCopy);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->Hint().find(keyText) != std::string::npos, c.renewed) << now->Hint();
    }
    // The key was given to the program-wide manager, so it is cleared here to keep it out of the
    // tests that follow.
    GetHotKeyManager().ClearOverrides();
}
