// The Menus dialog: editing the main menu's tree, writing it in the stored
// form, and the menu the next start builds from it.
#include "app/MainTestSupport.h"
#include "app/core/CommandIds.h"
#include "app/menus/MenuCustomize.h"
#include "app/toolbars/NewCommandsDialog.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/Resources.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;
using testing_support::MessageCatcher;

class MenuCustomizeTest : public main_test::MainTest {
protected:
    void TearDown() override {
        SetMenusDialogShownHook({});
        SetStrEditShownHook({});
        Options.Internal.MainMenuData.clear();
        MainTest::TearDown();
    }
    static std::vector<std::string> Captions(const std::vector<TMenuResourceItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.Caption);
        return out;
    }
    // Runs the dialog; `steps` drive it from inside its loop.
    static void RunMenusDialog(std::function<void(TCustomizeMenuFrm&)> steps) {
        SetMenusDialogShownHook([steps](TCustomizeMenuFrm& form) {
            auto* t = new pu::Timer(&form);
            t->SetInterval(5);
            t->OnTimer = [t, &form, steps, ticks = 0](pu::Component*) mutable {
                // The steps send keys to the dialog: on a busy machine it
                // becomes the active window some ticks after it shows.
                if (!form.Active() && ++ticks < 400) return;
                t->SetEnabled(false);
                steps(form);
                // Steps that stopped at a failed assertion leave the dialog
                // open: it ends here, so that the test fails instead of hanging.
                if (form.IsModal() && form.GetModalResult() == pu::kModalNone) form.SetModalResult(pu::kModalAbort);
            };
            t->SetEnabled(true);
        });
        ExecuteMenusDialog();
        SetMenusDialogShownHook({});
    }
};

// One item of the stored form.
std::string Record(const std::string& caption, int32_t id) {
    std::string out(1, char(caption.size()));
    out += caption;
    for (int i = 0; i < 4; ++i) out += char(uint32_t(id) >> (8 * i));
    return out;
}

TEST_F(MenuCustomizeTest, CommandsAreDraggedIntoThePicture) {
    RunMenusDialog([](TCustomizeMenuFrm& f) {
        auto box = [&f](const TMenuPath& p) {
            for (const auto& b : f.Boxes)
                if (b.Path == p) return b.Box;
            return platform::Rect{};
        };
        pu::SimulateClick(*f.PaintBx, box({0}).left + 3, box({0}).top + 3);
        // The list lies right of the picture: its pointer there has negative
        // x, which the held mouse reports and the input helpers cannot send.
        auto listPoint = [&f](platform::Point picture) {
            return f.CmdLstBx->ScreenToClient(
                f.ClientToScreen({f.PaintBx->Left() + picture.x, f.PaintBx->Top() + picture.y}));
        };
        struct Case {
            const char* what;
            int row;  // of the command list; 0 is the line
            TMenuPath onto;
            bool lowerHalf;
            TMenuPath expect;  // empty: refused
        };
        const Case cases[] = {
            {"a line above the second item", 0, {0, 1}, false, {0, 1}},
            {"a command below the second item", 1, {0, 1}, true, {0, 2}},
            {"onto a title of the bar: refused", 1, {1}, false, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            pu::SimulateClick(*f.PaintBx, box({0}).left + 3, box({0}).top + 3);
            const size_t count = f.Editor.Items[0].Items.size();
            const int32_t id = int32_t(f.CmdLstBx->ItemObject(c.row));
            const platform::Rect r = f.CmdLstBx->ItemRect(c.row);
            const platform::Rect target = box(c.onto);
            ASSERT_LT(target.left, target.right);
            const platform::Point at =
                listPoint({target.left + 10, c.lowerHalf ? target.bottom - 2 : target.top + 2});
            pu::SimulateMouseDown(*f.CmdLstBx, r.left + 20, r.top + 5);
            pu::SimulateMouseMove(*f.CmdLstBx, r.left + 20, r.top + 14);
            f.CommandMouseMove(at.x, at.y);
            // The insertion mark stands where the drop would go, drawn at the item's top edge;
            // the pointer tells a drop from a refusal.
            EXPECT_EQ(f.DropMark, c.expect);
            EXPECT_EQ(pu::ControlCursor(*f.CmdLstBx), c.expect.empty() ? 7 : 8);
            if (!c.expect.empty()) {
                const platform::Bitmap shown = pu::CaptureControl(*f.PaintBx);
                const platform::Rect edge = c.lowerHalf ? box({0, 2}) : box({0, 1});
                EXPECT_EQ(shown.Pixel(edge.left + 10, edge.top) & 0xFFFFFF,
                          platform::SystemColor(platform::kColorWindowText) & 0xFFFFFF);
            }
            f.CommandMouseUp(at.x, at.y);
            EXPECT_TRUE(f.DropMark.empty());
            EXPECT_EQ(pu::ControlCursor(*f.CmdLstBx), 1);
            if (c.expect.empty()) {
                EXPECT_EQ(f.Editor.Items[0].Items.size(), count);
                continue;
            }
            ASSERT_EQ(f.Editor.Items[0].Items.size(), count + 1);
            const TMenuResourceItem& added = f.Editor.Items[0].Items[c.expect.back()];
            if (id == ToolbarSeparatorId) EXPECT_EQ(added.Caption, "-");
            else EXPECT_EQ(added.Tag, id);
            EXPECT_EQ(f.Editor.Current, c.expect);
        }
        // Let go over the list itself: nothing is added.
        const size_t count = f.Editor.Items[0].Items.size();
        pu::SimulateMouseDown(*f.CmdLstBx, 20, 5);
        pu::SimulateMouseMove(*f.CmdLstBx, 20, 40);
        pu::SimulateMouseUp(*f.CmdLstBx, 20, 40);
        EXPECT_EQ(f.Editor.Items[0].Items.size(), count);
        pu::SimulateClick(*f.CancelBtn);
    });
}

} // namespace

// The built-in menu, loaded for editing and written back unchanged, gives
// the stored form byte for byte.
TEST_F(MenuCustomizeTest, TheBuiltInMenuWritesBackByteForByte) {
    TMenuEditor editor;
    editor.LoadDefault();
    const std::vector<uint8_t> written = editor.Save();
    EXPECT_EQ(std::string(written.begin(), written.end()), std::string(platform::ResourceData("menus/MAIN")));
    EXPECT_EQ(editor.Current, (TMenuPath{0, 0}));
    EXPECT_FALSE(editor.Modified);
}

// Removing, moving and adding items; a submenu left empty keeps its marker,
// stored as "?" with the marker's id, and shown empty by the next build.
TEST_F(MenuCustomizeTest, EditsKeepEverySubmenuSelectable) {
    TMenuEditor editor;
    editor.Items = {{"&One", 0, true, {{"&Copy", cmEditCopy, true, {}}}}, {"&Two", 0, true, {{"&Paste", cmEditPaste, true, {}}}}};
    editor.Select({0});
    EXPECT_FALSE(editor.CanMoveUp());
    EXPECT_FALSE(editor.CanMoveDown());
    editor.Delete();
    ASSERT_EQ(editor.Items[0].Items.size(), 1u);
    EXPECT_EQ(editor.Items[0].Items[0].Tag, cmEmptyListPlaceholder);
    EXPECT_FALSE(editor.CanDelete()) << "the marker stays";
    EXPECT_FALSE(editor.CanRename());
    const std::vector<uint8_t> saved = editor.Save();
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 17), Record("&One", 0) + "\xFE" + Record("?", cmEmptyListPlaceholder) + "\xFF");

    editor.AddCommand(cmEditCut);  // replaces the marker
    EXPECT_EQ(editor.Items[0].Items.size(), 1u);
    EXPECT_EQ(editor.Items[0].Items[0].Tag, cmEditCut);
    editor.AddCommand(ToolbarSeparatorId);
    editor.AddCommand(cmEditCopy);
    EXPECT_EQ(Captions(editor.Items[0].Items), (std::vector<std::string>{"C&ut\tCtrl+X", "-", "&Copy\tCtrl+C"}));
    editor.Move(-1);
    editor.Move(-1);
    EXPECT_EQ(editor.Current, (TMenuPath{0, 0}));
    EXPECT_EQ(editor.Items[0].Items[0].Tag, cmEditCopy);
    EXPECT_TRUE(editor.Modified);

    TMenuResource rebuilt;
    const std::vector<uint8_t> data = editor.Save();
    LoadMenuFromData(rebuilt, data.data(), data.size());
    EXPECT_EQ(Captions(rebuilt.Items[0].Items), (std::vector<std::string>{"&Copy", "C&ut", "-"}));
}

// A new item whose letter a sibling uses takes the first free letter of its
// caption; none free: no accelerator.
TEST_F(MenuCustomizeTest, AcceleratorsAreMadeUnique) {
    struct Case {
        std::vector<std::string> siblings;
        std::string caption, expected;
    } cases[] = {
        {{"&Copy", "&Paste"}, "&Cut", "C&ut"},
        {{"&Copy"}, "&New", "&New"},
        {{"&Copy", "C&ut"}, "&Cup", "Cu&p"},
        {{"&A", "&B"}, "&Ab && B", "Ab && B"},
        {{"&Save"}, "&Sort\tCtrl+S", "S&ort\tCtrl+S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::vector<TMenuResourceItem> items;
        for (const auto& s : c.siblings) items.push_back({s, 1, true, {}});
        items.push_back({c.caption, 2, true, {}});
        TMenuEditor::AssignUniqueAccelerator(items, items.size() - 1);
        EXPECT_EQ(items.back().Caption, c.expected);
    }
}

// Empty and over-long captions are refused; 253 bytes fit.
TEST_F(MenuCustomizeTest, CaptionsThatCannotBeStoredAreRefused) {
    TMenuEditor editor;
    editor.Items = {{"&One", 0, true, {{"&Copy", cmEditCopy, true, {}}}}};
    editor.Select({0});
    EXPECT_EQ(editor.Rename(""), "Please specify a nonempty menu item caption.");
    EXPECT_FALSE(editor.Rename(std::string(254, 'x')).empty());
    EXPECT_FALSE(editor.NewSubmenu(std::string(127, '\xC3') + std::string(1, '\xA9') + std::string(127, 'y')).empty())
        << "254 bytes once stored";
    EXPECT_EQ(editor.Items[0].Items[0].Caption, "&Copy");
    EXPECT_EQ(editor.Rename(std::string(253, 'x')), "");
    EXPECT_EQ(editor.Items[0].Items[0].Caption.size(), 253u);
    EXPECT_EQ(editor.NewSubmenu("&Sub"), "");
    EXPECT_EQ(editor.Current, (TMenuPath{0, 1, 0}));
    EXPECT_EQ(editor.Items[0].Items[1].Items[0].Tag, cmEmptyListPlaceholder);
}

// A command added twice to one submenu is named once in the message.
TEST_F(MenuCustomizeTest, DuplicateCommandsAreReported) {
    TMenuEditor editor;
    editor.Items = {{"&One", 0, true, {{"&Copy", cmEditCopy, true, {}}, {"-", 0, true, {}}}}};
    editor.Select({0, 1});
    editor.AddCommand(cmEditCopy);
    editor.AddCommand(cmEditCopy);
    const std::string message = editor.CheckDuplicates();
    EXPECT_EQ(message, "The current menu contains the following duplicate command(s):\r\rCopy\r\rYou might wish to "
                       "remove duplicate entries.");
    EXPECT_FALSE(editor.Duplicates.empty());
}

// The dialog driven by its buttons: a command added and a menu renamed, OK;
// the next start's menu has them. Restore Default then Cancel leaves the
// built-in menu.
TEST_F(MenuCustomizeTest, ACustomisedMenuSurvivesARestart) {
    MessageCatcher answers(mrYes);
    SetStrEditShownHook([](TStrEditForm& f) {
        auto* t = new pu::Timer(&f);
        t->SetInterval(5);
        t->OnTimer = [t, &f](pu::Component*) {
            t->SetEnabled(false);
            f.StrEdt->SetText("&Mine");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        };
        t->SetEnabled(true);
    });
    RunMenusDialog([](TCustomizeMenuFrm& f) {
        // Click the File title, then its first item, as the user does.
        ASSERT_FALSE(f.Boxes.empty());
        const platform::Rect title = f.Boxes[0].Box;
        pu::SimulateClick(*f.PaintBx, title.left + 3, title.top + 3);
        EXPECT_EQ(f.Editor.Current, (TMenuPath{0, 0}));
        f.CmdCmbBx->SetItemIndex(1);  // Edit
        f.CmdCmbBxChange();
        for (int i = 0; i < f.CmdLstBx->ItemCount(); ++i)
            if (f.CmdLstBx->ItemObject(i) == cmEditCut) f.CmdLstBx->SetItemIndex(i);
        pu::SimulateClick(*f.AddBtn);
        EXPECT_EQ(f.Editor.Current, (TMenuPath{0, 1}));
        pu::SimulateClick(*f.RenBtn);
        pu::SimulateClick(*f.OKBtn);
    });
    ASSERT_FALSE(Options.Internal.MainMenuData.empty());
    main = std::make_unique<TMainForm>(nullptr);  // the next start
    main->BuildMainMenu();
    pu::MenuItem* file = main->MainMenu->Items()->Items(0);
    ASSERT_GE(file->Count(), 2);
    EXPECT_EQ(file->Items(1)->Command, cmEditCut);
    EXPECT_EQ(file->Items(1)->Caption(), "M&ine\tCtrl+X") << "the File menu's M is taken";

    RunMenusDialog([](TCustomizeMenuFrm& f) {
        pu::SimulateClick(*f.RestoreBtn);
        EXPECT_FALSE(f.Editor.Modified);
        pu::SimulateClick(*f.CancelBtn);
    });
    EXPECT_TRUE(Options.Internal.MainMenuData.empty());
    EXPECT_FALSE(MenuEditorOpen);
}

// The commands new in this version are listed newest first; with none the
// dialog does not appear.
TEST_F(MenuCustomizeTest, NewCommandsAreListedNewestFirst) {
    TCommandManager& commands = GetCommandManager();
    const std::vector<int32_t> saved = commands.NewCommands;
    std::vector<std::string> rows;
    int shown = 0;
    SetNewCommandsShownHook([&](TNewCmdFrm& f) {
        ++shown;
        for (int i = 0; i < f.LstBx->ItemCount(); ++i) rows.push_back(f.LstBx->Item(i));
        EXPECT_EQ(f.LstBx->ItemIndex(), 0);
        auto* t = new pu::Timer(&f);
        t->SetInterval(5);
        t->OnTimer = [t, &f](pu::Component*) {
            t->SetEnabled(false);
            pu::SimulateClick(*f.CloseBtn);
        };
        t->SetEnabled(true);
    });
    commands.NewCommands.clear();
    ExecuteNewCommandsDialog();
    EXPECT_EQ(shown, 0);
    commands.NewCommands = {cmEditCopy, cmEditCut};
    ExecuteNewCommandsDialog();
    SetNewCommandsShownHook({});
    commands.NewCommands = saved;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Cut (Category: Edit)", "Copy (Category: Edit)"}));
}

// Where a dragged item may go: not onto a bar title, itself, its own
// submenus or its own place; a move between submenus leaves the old one
// its marker when it empties.
TEST_F(MenuCustomizeTest, DraggedItemsGoWhereTheDropPoints) {
    TMenuEditor editor;
    auto fresh = [&] {
        editor.Items = {{"&One", 0, true, {{"&Copy", cmEditCopy, true, {}}, {"&Sub", 0, true, {{"&Paste", cmEditPaste, true, {}}}}}},
                        {"&Two", 0, true, {{"Cu&t", cmEditCut, true, {}}}}};
        editor.Select({0});
    };
    struct Case {
        const char* what;
        TMenuPath dragged, target;
        bool below, allowed;
    } cases[] = {
        {"onto a title", {0, 0}, {1}, false, false},
        {"onto itself", {0, 0}, {0, 0}, false, false},
        {"just below itself", {0, 0}, {0, 0}, true, false},
        {"into its own submenu", {0, 1}, {0, 1, 0}, false, false},
        {"below the next item", {0, 0}, {0, 1}, true, true},
        {"into another menu", {0, 0}, {1, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        TMenuPath parent;
        size_t index = 0;
        EXPECT_EQ(editor.DropPlace(c.dragged, c.target, c.below, parent, index), c.allowed);
    }
    fresh();
    TMenuPath parent;
    size_t index = 0;
    ASSERT_TRUE(editor.DropPlace({1, 0}, {0, 1, 0}, true, parent, index));
    editor.MoveItem({1, 0}, parent, index);
    EXPECT_EQ(Captions(editor.Items[0].Items[1].Items), (std::vector<std::string>{"&Paste", "Cu&t"}));
    EXPECT_EQ(editor.Items[1].Items[0].Tag, cmEmptyListPlaceholder);
    EXPECT_EQ(editor.Current, (TMenuPath{0, 1, 1}));
    // Moving down inside one submenu: the item lands after the one it was dropped below.
    fresh();
    ASSERT_TRUE(editor.DropPlace({0, 0}, {0, 1}, true, parent, index));
    editor.MoveItem({0, 0}, parent, index);
    EXPECT_EQ(Captions(editor.Items[0].Items), (std::vector<std::string>{"&Sub", "&Copy"}));
}

// In the dialog: an item dragged below its neighbour moves there; one
// dragged off the picture is removed; Esc ends a drag with nothing changed.
// The pointer shows what a release would do.
TEST_F(MenuCustomizeTest, ItemsAreDraggedInThePicture) {
    RunMenusDialog([](TCustomizeMenuFrm& f) {
        auto box = [&f](const TMenuPath& p) {
            for (const auto& b : f.Boxes)
                if (b.Path == p) return b.Box;
            return platform::Rect{};
        };
        pu::SimulateClick(*f.PaintBx, box({0}).left + 3, box({0}).top + 3);
        const int32_t first = f.Editor.Items[0].Items[0].Tag;
        const int32_t second = f.Editor.Items[0].Items[1].Tag;
        const platform::Rect a = box({0, 0}), b = box({0, 1});
        pu::SimulateMouseDown(*f.PaintBx, a.left + 10, a.top + 3);
        struct Over {
            const char* what;
            platform::Point at;
            int32_t cursor;
            TMenuPath mark;
        };
        const Over overs[] = {
            {"its own place", {a.left + 10, a.top + 12}, 7, {}},
            {"a title of the bar", {box({1}).left + 3, box({1}).top + 3}, 7, {}},
            {"off the picture: removal", {f.PaintBx->Width() + 40, a.top + 3}, 44, {}},
            {"below its neighbour", {b.left + 10, b.bottom - 2}, 8, {0, 2}},
        };
        for (const Over& o : overs) {
            SCOPED_TRACE(o.what);
            pu::SimulateMouseMove(*f.PaintBx, o.at.x, o.at.y);
            EXPECT_EQ(pu::ControlCursor(*f.PaintBx), o.cursor);
            EXPECT_EQ(f.DropMark, o.mark);
        }
        pu::SimulateMouseUp(*f.PaintBx, b.left + 10, b.bottom - 2);
        EXPECT_EQ(pu::ControlCursor(*f.PaintBx), 1);
        EXPECT_TRUE(f.DropMark.empty());
        EXPECT_EQ(f.Editor.Items[0].Items[0].Tag, second);
        EXPECT_EQ(f.Editor.Items[0].Items[1].Tag, first);
        const size_t count = f.Editor.Items[0].Items.size();
        const platform::Rect c = box({0, 1});
        pu::SimulateMouseDown(*f.PaintBx, c.left + 10, c.top + 3);
        pu::SimulateMouseMove(*f.PaintBx, c.left + 10, c.top + 12);
        pu::SimulateMouseUp(*f.PaintBx, f.PaintBx->Width() + 40, c.top + 3);
        EXPECT_EQ(f.Editor.Items[0].Items.size(), count - 1);
        // Esc while dragging off the picture: the drag ends, the item stays.
        pu::SimulateMouseDown(*f.PaintBx, c.left + 10, c.top + 3);
        pu::SimulateMouseMove(*f.PaintBx, f.PaintBx->Width() + 40, c.top + 3);
        ASSERT_TRUE(f.Dragging());
        ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
        EXPECT_FALSE(f.Dragging());
        EXPECT_EQ(pu::ControlCursor(*f.PaintBx), 1);
        pu::SimulateMouseUp(*f.PaintBx, f.PaintBx->Width() + 40, c.top + 3);
        EXPECT_EQ(f.Editor.Items[0].Items.size(), count - 1);
        EXPECT_TRUE(f.Visible()) << "Esc ended the drag, not the dialog";
        pu::SimulateClick(*f.CancelBtn);
    });
    EXPECT_TRUE(Options.Internal.MainMenuData.empty()) << "Cancel keeps the menu";
}
