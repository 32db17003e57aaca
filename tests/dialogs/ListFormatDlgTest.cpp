// The Bullets and Numbering dialog opened by its command on a document:
// level edits applied as one undo step, Cancel changing nothing, refused
// entries, number styles and level texts, and the List Gallery's commands,
// whose changes outlive Cancel.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/lists/BulletPictureSizeDlg.h"
#include "dialogs/lists/LevelTextEdit.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListGallery.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "foundation/styles/Styles.h"
#include "foundation/storage/SettingsStorage.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"

using dialog_test::Choose;

namespace {

// A numbered list of two paragraphs, then a plain paragraph.
constexpr char kNumbered[] =
    "{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
    "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
    "\\pard\\ls1\\fi-360\\li720 one\\par\\pard\\ls1\\fi-360\\li720 two\\par\\pard plain\\par";

// Runs the list dialog on small RTF documents and then checks the document, its undo history and
// the List Gallery. Many tests go Open, Run, inspect: Run registers an action, executes the
// dialog's command and gets control back when the action has closed the form. The style tests
// reach the same form through EditStyleListFormat or ExecuteListFormatDialog and set the shown
// hook themselves. Gallery, hooks and Options are shared beyond one dialog, so SetUp gives the
// gallery this fixture's own store and TearDown detaches it.
class ListFormatDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Dropped before the store is replaced, so that no gallery loaded earlier is carried into
        // this test. Google Test builds a new fixture object for each test, so store_ starts fresh
        // too.
        FreeListGallery();
        SetListGalleryStore([this] { return &store_; });
    }
    void TearDown() override {
        SetListFormShownHook({});
        // The store function captures this fixture and returns the address of its member, so it
        // must be gone before the fixture is destroyed.
        SetListGalleryStore({});
        FreeListGallery();
        DialogTest::TearDown();
    }
    // Opens the dialog by its command on the paragraph and runs the act in it.
    void Run(int32_t par, std::function<void(TListForm&)> act) {
        GetCommandManager().FTargetDoc = doc.get();
        PlaceCaret(par, 1);
        // A fatal failure leaves the action early: the dialog is cancelled
        // then, or its modal loop would wait for good.
        SetListFormShownHook([act](TListForm& f) {
            forms_testing::AfterShow(f, [&f, act] {
                act(f);
                if (::testing::Test::HasFatalFailure()) Cancel(f);
            });
        });
        // Does not return until the dialog is closed, so act has to end with OK or Cancel. Because
        // of that wait, act may hold references to the caller's locals.
        GetCommandManager().Execute(9315);
        SetListFormShownHook({});
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // OK that the dialog must refuse: it stays open, then Cancel.
    static void RefusedOk(TStdDlgForm& f) {
        Ok(f);
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        Cancel(f);
    }
    // Compares addresses, not formatting, and gives -1 when the entry is not shown. The box also
    // holds the no-list item, so its indexes are not those of the gallery's own vectors.
    static int GalleryIndexOf(TListForm& f, const TAutoList* entry) {
        for (size_t i = 0; i < f.GalleryBox->Items.size(); ++i)
            if (f.GalleryBox->Items[i] == entry) return int(i);
        return -1;
    }
public:
    // Public because the Check lambdas call it through a ListFormatDlgTest reference: TEST_F
    // bodies belong to a derived class, where protected access through a base reference does not
    // compile. The result is null for a paragraph outside any list.
    const TAutoList* ListOf(int32_t par) const { return ListOfPar(*doc, *doc->Par(par)); }

protected:
    TSettingsStorage store_;
};

// One run of the dialog. Act edits the open form and leaves OK to the loop; Check looks at the
// document after OK and before the loop undoes the step.
struct TOkCase {
    const char* Name;
    int32_t Par;
    std::function<void(TListForm&)> Act;
    std::function<void(ListFormatDlgTest&)> Check;
};

TEST_F(ListFormatDlgTest, OkAppliesTheListAsOneUndoStep) {
    const TOkCase cases[] = {
        {"the text indent of the whole list",
         0,
         [](TListForm& f) {
             EXPECT_TRUE(f.NumberPanel->Visible());
             // The list has \li720 and \fi-360. Text at 720 twips is 0.5 inch; the number sits at
             // 720 - 360 = 360 twips, which is 0.25 inch.
             EXPECT_EQ(f.NumberTextEdt->GetText(), "0.5\"");
             EXPECT_EQ(f.NumberPosEdt->GetText(), "0.25\"");
             Choose(*f.ApplyToCmbBx, 1);
             f.NumberTextEdt->SetText("1");
         },
         [](ListFormatDlgTest& t) {
             const TListLevel& l = t.ListOf(0)->Levels[0];
             // The first-line indent is relative to the text indent. With the text at 1440 twips
             // and the number still at 360, it becomes 360 - 1440 = -1080.
             EXPECT_EQ(l.ParFormat[paLeftIndent], 1440);
             EXPECT_EQ(l.ParFormat[paFirstIndent], -1080);  // the number stays at 0.25"
             // The same pointer for both paragraphs shows that the edit went to their common list
             // and did not split off a copy.
             EXPECT_EQ(t.ListOf(0), t.ListOf(1));
         }},
        {"a number style for the current paragraph only",
         1,
         [](TListForm& f) {
             Choose(*f.ApplyToCmbBx, 0);
             Choose(*f.NumberStyleCmbBx, 5);  // a, b, c, ...
         },
         [](ListFormatDlgTest& t) {
             ASSERT_TRUE(t.ListOf(1));
             // Item 0 of the style box is "(None)", so a number format is one less than its item:
             // item 5 gives format 4. Paragraph 0 keeps format 0, which proves that paragraph 1
             // now has a list of its own.
             EXPECT_EQ(t.ListOf(1)->Levels[0].NumberFormat, 4);
             EXPECT_EQ(t.ListOf(0)->Levels[0].NumberFormat, 0);
         }},
        {"a gallery entry loaded onto a plain paragraph",
         2,
         [](TListForm& f) {
             EXPECT_TRUE(f.NoListPanel->Visible());
             EXPECT_EQ(f.NoListLbl->GetText().rfind("The current specification is \"no list\".", 0), 0u);
             f.KindTabs->SetActivePageIndex(0);
             // The page was set from code, so the form's change handler is called by hand to make
             // it react as it does to the user. The other tests do the same after setting a tab,
             // row or radio button.
             f.ControlChange(f.KindTabs);
             const int i = GalleryIndexOf(f, ListGallery().Kinds[lkBulleted][3]);
             ASSERT_GE(i, 0);
             f.GalleryBox->SetItemIndex(i);
             ASSERT_TRUE(f.CommandEnabled(9501));
             // Command 9501 loads the highlighted gallery item into the dialog. The document gets
             // it later, with OK.
             f.RunCommand(9501);
             EXPECT_TRUE(f.BulletPanel->Visible());
         },
         [](ListFormatDlgTest& t) {
             ASSERT_TRUE(t.ListOf(2));
             EXPECT_EQ(t.ListOf(2)->Levels[0].LevelText, std::u16string(1, char16_t(0xF071)));
         }},
        {"the no-list item takes the paragraph out of its list",
         0,
         [](TListForm& f) {
             // Index 0 in the box is the no-list item. Loading it leaves the dialog without a
             // list, and OK then removes the paragraph from the one it had.
             f.GalleryBox->SetItemIndex(0);
             f.RunCommand(9501);
             EXPECT_TRUE(f.NoListPanel->Visible());
         },
         [](ListFormatDlgTest& t) { EXPECT_FALSE(t.ListOf(0)); }},
    };
    for (const TOkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Opened anew for each case, so that no case sees the list changes or the undo history of
        // the one before.
        Open(kNumbered, 0, 0, 0, 0);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run(c.Par, [&](TListForm& f) {
            c.Act(f);
            Ok(f);
        });
        c.Check(*this);
        // One step, however many properties the case touched. Undoing that single step must bring
        // back exactly the text written before the dialog.
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    }
}

// A preset taken from the gallery with the mouse, as the user takes it: a
// double click on its tile, or a click on it and then on "Load". The
// preview shows it at once and OK puts the paragraph into it.
TEST_F(ListFormatDlgTest, GalleryPresetsLoadByMouse) {
    for (bool twice : {true, false}) {
        SCOPED_TRACE(twice ? "double click" : "click and Load");
        Open(kNumbered, 0, 0, 0, 0);
        std::u16string loadedText;
        Run(2, [&](TListForm& f) {
            ASSERT_EQ(f.Current, nullptr);
            // Taken while the dialog still has no list. Comparing it with a later capture shows
            // that the preview is redrawn on loading, before OK.
            const platform::Bitmap noList = platform::ui::CaptureControl(*f.PreviewBox);
            const TAutoList* entry = ListGallery().Kinds[lkBulleted][3];
            const int i = GalleryIndexOf(f, entry);
            ASSERT_GE(i, 0);
            f.GalleryBox->SetItemIndex(i);  // scrolled into view
            const platform::Rect r = f.GalleryBox->ItemRect(i);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            if (twice) {
                // Clears the highlight set for scrolling, so that the double click has to pick the
                // tile by itself.
                f.GalleryBox->SetItemIndex(-1);
                platform::ui::SimulateDoubleClick(*f.GalleryBox, x, y);
            } else {
                platform::ui::SimulateClick(*f.GalleryBox, x, y);
                EXPECT_EQ(f.GalleryBox->ItemIndex, i);
                // Goes through the button on screen instead of RunCommand, so the link between
                // button and command is tested as well.
                for (auto& [id, b] : f.GalleryButtons)
                    if (id == 9501) platform::ui::SimulateClick(*b);
            }
            ASSERT_NE(f.Current, nullptr);
            EXPECT_TRUE(f.BulletPanel->Visible());
            EXPECT_FALSE(f.NoListPanel->Visible());
            EXPECT_FALSE(platform::ui::CaptureControl(*f.PreviewBox).SamePixels(noList));
            loadedText = entry->Levels[0].LevelText;
            Ok(f);
        });
        ASSERT_TRUE(ListOf(2));
        EXPECT_EQ(ListOf(2)->Levels[0].LevelText, loadedText);
    }
}

// The dialog starts from the indents the text shows: those of the selected
// items, or of the whole list when one item was picked by its number to
// edit its list (Edit List Format); the definition itself stays as it was.
TEST_F(ListFormatDlgTest, StartsFromTheIndentsOfTheInspectedParagraphs) {
    // Both paragraphs override the list's own text indent of 720 twips: the first shows 1440, the
    // second 2160. The dialog can therefore be seen to read either the text or the definition.
    constexpr char kIndented[] =
        "{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\fi-360\\li1440 one\\par\\pard\\ls1\\fi-360\\li2160 two\\par\\pard plain\\par";
    struct TCase {
        const char* Name;
        int32_t Command;
        const char* Shown;  // "Indent paragraph text at:"
    } cases[] = {
        {"the selected item", 9315, "1.5\""},
        {"the picked item's whole list, whose indents differ", 9534, "0.5\""},
    };
    // The selected item alone gives 2160 twips, 1.5 inches. For the whole list, 1440 and 2160
    // disagree, so the box falls back to the definition's 720 twips, 0.5 inch.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kIndented, 1, 0, 1, 3);
        if (c.Command == 9534) {
            // Sets by hand the state of an item picked by its number: the item's index together
            // with the flag that says list items are selected.
            doc->SelectedListItems = {1};
            doc->SetFlag(dfListItemsSelected, true);
        }
        std::string shown;
        // Run is of no use here: it would replace the selection with a caret and always execute
        // 9315.
        SetListFormShownHook([&shown](TListForm& f) {
            forms_testing::AfterShow(f, [&f, &shown] {
                shown = f.NumberTextEdt->GetText();
                Cancel(f);
            });
        });
        GetCommandManager().Execute(c.Command);
        SetListFormShownHook({});
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(ListOf(0)->Levels[0].ParFormat[paLeftIndent], 720);
        // The flag serves a single dialog run and must be clear once the command has returned,
        // whichever of the two commands it was.
        EXPECT_EQ(GetCommandManager().Flags & cfWholeListDialog, 0u);
    }
}

TEST_F(ListFormatDlgTest, CancelAndOkWithoutChangeLeaveTheDocument) {
    Open(kNumbered, 0, 0, 0, 0);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    Run(0, [](TListForm& f) {
        f.NumberTextEdt->SetText("2");
        Choose(*f.NumberStyleCmbBx, 2);
        Cancel(f);
    });
    // OK with nothing edited must not write the list back. If it did, UndoIndex would rise
    // although the text is the same.
    Run(0, [](TListForm& f) { Ok(f); });
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(doc->UndoIndex, undo);
}

// Act spoils one entry of an otherwise valid form. RefusedOk then tries OK and cancels, so the
// document must stay as written.
struct TRefusedCase {
    const char* Name;
    std::function<void(TListForm&)> Act;
    const char* Message;  // the start of the one message shown
};

TEST_F(ListFormatDlgTest, RefusedEntriesKeepTheDialogOpen) {
    const TRefusedCase cases[] = {
        {"an indent past 22 inches", [](TListForm& f) { f.NumberTextEdt->SetText("30"); },
         "The number must be between"},
        {"a position that is no number", [](TListForm& f) { f.NumberPosEdt->SetText("x"); },
         "The specified number is invalid."},
        {"start at 0 for letters",
         [](TListForm& f) {
             // Item 5 counts a, b, c, which has no zero. The same 0 is accepted at the end of this
             // test for 1, 2, 3, so the check depends on the number style.
             Choose(*f.NumberStyleCmbBx, 5);
             f.StartAtEdt->SetText("0");
         },
         "The specified number is invalid."},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kNumbered, 0, 0, 0, 0);
        const std::string before = Written();
        // The list of messages grows over the whole test, so it is emptied to count those of one
        // case.
        messages.clear();
        Run(0, [&](TListForm& f) {
            c.Act(f);
            RefusedOk(f);
        });
        // Exactly one message: OK reports the bad entry once, and the Cancel that follows adds
        // nothing.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(c.Message, 0), 0u) << messages[0];
        EXPECT_EQ(Written(), before);
    }
    // Start at 0 is a number for "1, 2, 3, ...".
    Open(kNumbered, 0, 0, 0, 0);
    messages.clear();
    Run(0, [](TListForm& f) {
        f.StartAtEdt->SetText("0");
        Ok(f);
    });
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(ListOf(0));
    EXPECT_EQ(ListOf(0)->Levels[0].StartAt, 0);
}

// Text is put into the level before StyleItem is chosen; After and Format are what that choice
// must leave behind.
struct TStyleCase {
    const char* Name;
    std::u16string Text;
    int StyleItem;
    std::u16string After;
    int32_t Format;
};

TEST_F(ListFormatDlgTest, NumberStylesAndTheLevelText) {
    const char16_t p = 0;  // the level's own placeholder
    // The texts with a placeholder are brace lists because its value is zero: a string made from a
    // literal would end at the first zero character. Choosing "(None)" on placeholder, dot,
    // placeholder drops the first and keeps the second. Going back to a number puts the
    // placeholder inside the parentheses of "()" but at the end of "Item.".
    const TStyleCase cases[] = {
        {"(None) removes only the first placeholder", {p, u'.', p}, 0, {u'.', p}, 255},
        {"back in parentheses", u"()", 1, {u'(', p, u')'}, 0},
        {"after a word", u"Item.", 1, {u'I', u't', u'e', u'm', u'.', p}, 0},
    };
    Open(kNumbered, 0, 0, 0, 0);
    for (const TStyleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Run(0, [&](TListForm& f) {
            // Written straight into the level, bypassing the editor, so that the style box alone
            // is responsible for the change.
            f.Level()->LevelText = c.Text;
            Choose(*f.NumberStyleCmbBx, c.StyleItem);
            EXPECT_EQ(f.Level()->LevelText, c.After);
            EXPECT_EQ(f.Level()->NumberFormat, c.Format);
            // Format 255 is the state without a number, and then there is nothing to start
            // counting at.
            EXPECT_EQ(f.StartAtEdt->Enabled(), c.Format != 255);
            Cancel(f);
        });
    }
    // Deleting the placeholder in the editor switches the style to (None);
    // a single Backspace takes it whatever its number text.
    Run(0, [](TListForm& f) {
        TLevelTextEdit& e = *f.LevelTextEdt;
        e.Caret = 1;
        e.KeyDown(platform::ui::VK_BACK, 0);
        EXPECT_EQ(f.Level()->LevelText, u".");
        EXPECT_EQ(f.NumberStyleCmbBx->ItemIndex(), 0);
        EXPECT_FALSE(f.StartAtEdt->Enabled());
        Cancel(f);
    });
}

TEST_F(ListFormatDlgTest, OutlineLevelsSwitchTypeAndBack) {
    Open(kNumbered, 0, 0, 0, 0);
    Run(0, [](TListForm& f) {
        // Page 2 is the outline kind, the one where a level can be picked from the list and
        // switched between bullet and number.
        f.KindTabs->SetActivePageIndex(2);
        f.ControlChange(f.KindTabs);
        EXPECT_TRUE(f.LevelLstBx->Visible());
        f.LevelLstBx->SetItemIndex(3);
        f.ControlChange(f.LevelLstBx);
        // Kept for the round trip: switching to a bullet changes the level's format, and switching
        // back must restore both text and format.
        const std::u16string text = f.Level()->LevelText;
        const int32_t format = f.Level()->NumberFormat;
        f.BulletedRadBtn->SetChecked(true);
        f.ControlChange(f.BulletedRadBtn);
        EXPECT_TRUE(f.BulletPanel->Visible());
        EXPECT_EQ(f.Level()->NumberFormat, 23);
        f.NumberedRadBtn->SetChecked(true);
        f.ControlChange(f.NumberedRadBtn);
        EXPECT_EQ(f.Level()->LevelText, text);
        EXPECT_EQ(f.Level()->NumberFormat, format);
        // Inserting level 1's number puts it at the caret once.
        f.LevelTextEdt->Caret = 0;
        // Placeholders are zero-based level numbers, so level 1 is character 0. The level being
        // edited is row 3, so this one is not its own number.
        Choose(*f.InsertLevelCmbBx, 0);
        EXPECT_EQ(f.Level()->LevelText[0], char16_t(0));
        EXPECT_EQ(std::count(f.Level()->LevelText.begin(), f.Level()->LevelText.end(), char16_t(0)), 1);
        Cancel(f);
    });
}

TEST_F(ListFormatDlgTest, GalleryChangesSurviveCancel) {
    Open(kNumbered, 0, 0, 0, 0);
    const std::string before = Written();
    Run(0, [&](TListForm& f) {
        const auto& numbered = ListGallery().Kinds[lkNumbered];
        // The gallery starts with 7 numbered entries, so the box has 8 items and entry n stands at
        // item n + 1.
        ASSERT_EQ(f.GalleryBox->Items.size(), numbered.size() + 1);  // with the no-list item
        // The default entry cannot be deleted.
        f.GalleryBox->SetItemIndex(1);
        // Item 1 is the default entry. Deleting it is refused with a message, and making it the
        // default again (9507) is disabled.
        f.RunCommand(9504);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "The selected list cannot be deleted because it is the default simple numbered "
                               "list in the List Gallery.");
        EXPECT_FALSE(f.CommandEnabled(9507));
        // Another one becomes the default, and moves left.
        f.GalleryBox->SetItemIndex(3);
        // Held as a pointer, because the move changes the entry's index and the test has to follow
        // the entry itself.
        const TAutoList* third = f.GalleryBox->Items[3];
        EXPECT_TRUE(f.CommandEnabled(9507));
        f.RunCommand(9507);
        // Moves the entry one place left, from item 3 to item 2. The highlight goes with it.
        f.RunCommand(9505);
        EXPECT_EQ(f.GalleryBox->Items[2], third);
        EXPECT_EQ(f.GalleryBox->ItemIndex, 2);
        // Adding the current list, which equals no entry.
        f.NumberTextEdt->SetText("1");
        // The changed indent makes the current list differ from the gallery's entries, so it is
        // added at the end without a question and highlighted.
        f.RunCommand(9500);
        EXPECT_EQ(f.GalleryBox->Items.back(), f.HighlightedEntry());
        // Cancel cannot take back what was done to the gallery, so the button now reads "Close".
        EXPECT_EQ(f.Buttons->ButtonsByKind[dbkCancel]->GetText(), "Close");
        EXPECT_TRUE(f.CommandEnabled(9508));
        Cancel(f);
    });
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(ListGallery().Kinds[lkNumbered].size(), 8u);
    // The default is stored as an index into the gallery's vector: item 2 of the box, less the
    // no-list item, is entry 1.
    EXPECT_EQ(Options.Internal.DefNumList, 1);
    EXPECT_TRUE(Options.Internal.LstGal_Modified);
    Run(0, [](TListForm& f) {
        // Command 9508 resets this kind of list: back from 8 entries to 7, with entry 0 as the
        // default. With nothing left to reset, it is disabled.
        f.RunCommand(9508);
        EXPECT_EQ(ListGallery().Kinds[lkNumbered].size(), 7u);
        EXPECT_FALSE(f.CommandEnabled(9508));
        Cancel(f);
    });
    EXPECT_EQ(Options.Internal.DefNumList, 0);
}

TEST_F(ListFormatDlgTest, LevelTextEditorKeys) {
    Open(kNumbered, 0, 0, 0, 0);
    Run(0, [](TListForm& f) {
        TLevelTextEdit& e = *f.LevelTextEdt;
        e.Caret = 0;
        int beeps = e.Beeps;
        e.KeyDown(platform::ui::VK_BACK, 0);  // at the start
        // Counted relative to the value at the start; the increment keeps the expected count in
        // step with one beep for each refused key.
        EXPECT_EQ(e.Beeps, ++beeps);
        e.KeyDown(platform::ui::VK_END, 0);
        e.KeyDown(platform::ui::VK_DELETE, 0);  // at the end
        EXPECT_EQ(e.Beeps, ++beeps);
        e.Paste(u"ab\rcd");
        // Pasting stops at the carriage return: "ab" goes in after the dot and "cd" is dropped,
        // because a level text is a single line.
        EXPECT_EQ(f.Level()->LevelText, (std::u16string{char16_t(0), u'.', u'a', u'b'}));
        while (int32_t(e.Tokens.size()) < TLevelTextEdit::MaxTokens) e.KeyPress(u'x');
        const std::u16string full = f.Level()->LevelText;
        // The editor is full at MaxTokens. One more character must beep and leave the text alone,
        // not push another one out.
        e.KeyPress(u'y');
        EXPECT_EQ(e.Beeps, ++beeps);
        EXPECT_EQ(f.Level()->LevelText, full);
        // A long text scrolls so the caret stays in view.
        e.KeyDown(platform::ui::VK_HOME, 0);
        EXPECT_EQ(e.FirstVisible, 0);
        e.KeyDown(platform::ui::VK_END, 0);
        EXPECT_GT(e.FirstVisible, 0);
        EXPECT_GE(e.FirstVisible + e.VisibleCount(), e.Caret);
        Cancel(f);
    });
}

}  // namespace

namespace {

// A 40 x 40 pixel picture of the document as a bullet of the level.
TDocPicture& AddBulletPicture(TDoc& doc, TListLevel& level) {
    auto picture = std::make_unique<TDocPicture>(&doc);
    picture->Width = picture->Height = doc.BasePixelsToTwips(40);
    // Ownership of the picture moves to the document with this call. The level gets a plain
    // pointer to it, so the document has to outlive that use.
    auto& object = static_cast<TDocPicture&>(AddObject(doc, std::move(picture)));
    level.PictureBullet = &object;
    level.NumberFormat = 23;
    level.LevelText.clear();
    return object;
}

// Size words count half points: 70 is 35 pt, 48 is 24 pt and 4000 is 2000 pt. NotSet marks a
// bullet whose size is variable.
struct TSizeCase {
    const char* Name;
    int32_t SizeWord;  // before
    std::function<void(TBulPicSizeFrm&)> Act;
    bool Ok;
    int32_t After;     // the size word after OK
};

TEST_F(ListFormatDlgTest, BulletPictureSize) {
    const TSizeCase cases[] = {
        {"a variable bullet suggests 35 pt",
         NotSet,
         [](TBulPicSizeFrm& f) {
             EXPECT_TRUE(f.VariableRadBtn->Checked());
             EXPECT_FALSE(f.SizeEdt->Enabled());
             EXPECT_EQ(f.SizeEdt->GetText(), "35 pt");
             f.FixedRadBtn->SetChecked(true);
             EXPECT_TRUE(f.SizeEdt->Enabled());
         },
         true, 70},
        {"fixed to variable", 48, [](TBulPicSizeFrm& f) { f.VariableRadBtn->SetChecked(true); }, true, NotSet},
        {"1 pt is refused", 48, [](TBulPicSizeFrm& f) { f.SizeEdt->SetText("1"); }, false, 48},
        {"2001 pt is refused", 48, [](TBulPicSizeFrm& f) { f.SizeEdt->SetText("2001"); }, false, 48},
        {"2000 pt is taken", 48, [](TBulPicSizeFrm& f) { f.SizeEdt->SetText("2000"); }, true, 4000},
    };
    // The upper limit is tested from both sides: 2000 pt is stored as 4000, while 2001 pt is
    // refused and leaves the word at 48. At the lower end 1 pt is refused too.
    for (const TSizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kNumbered, 0, 0, 0, 0);
        messages.clear();
        // This hook is for the size dialog, which opens on top of the list dialog. Run sets the
        // list dialog's own hook, so both are active together.
        SetBulPicSizeShownHook([&](TBulPicSizeFrm& f) {
            forms_testing::AfterShow(f, [&] {
                c.Act(f);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
                if (!c.Ok) {
                    EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
                    f.Buttons->ButtonsByKind[dbkCancel]->Click();
                }
            });
        });
        int32_t after = 0;
        Run(0, [&](TListForm& f) {
            f.KindTabs->SetActivePageIndex(0);
            f.ControlChange(f.KindTabs);
            AddBulletPicture(*doc, *f.Level());
            f.Level()->CharFormat[caSize] = c.SizeWord;
            // The picture and the size were put into the level without the form's knowledge. Until
            // the controls are updated, the size button does not reflect them.
            f.UpdateControls();
            ASSERT_TRUE(f.PictureSizeBtn->Enabled());
            f.PictureSizeBtn->Click();
            // The click returns after the size dialog has closed, so the level already holds the
            // outcome. It is copied out here because the list dialog is then cancelled.
            after = f.Level()->CharFormat[caSize];
            Cancel(f);
        });
        SetBulPicSizeShownHook({});
        EXPECT_EQ(after, c.After);
        EXPECT_EQ(messages.size(), c.Ok ? 0u : 1u);
    }
    // Asks the function directly for the same 40-pixel picture and must get the 35 that the first
    // case saw in the size box.
    EXPECT_EQ(SuggestedBulletPictureSize(*doc, doc->BasePixelsToTwips(40)), 35);
}

// The style list format command reaches the dialog through the list
// operations' hook: a style without a list gets one, as one undo step.
TEST_F(ListFormatDlgTest, StyleListFormatThroughTheHook) {
    Open("{\\stylesheet{\\s0 Normal;}{\\s1 Item;}}\\pard\\s1 one\\par", 0, 0, 0, 0);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    SetListFormShownHook([](TListForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_TRUE(f.NoListPanel->Visible());
            // The style has no list, so the dialog opens on the no-list panel. Turning to page 1
            // gives it a numbered list, which OK then applies.
            f.KindTabs->SetActivePageIndex(1);
            f.ControlChange(f.KindTabs);
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    EditStyleListFormat(*doc, 1);
    SetListFormShownHook({});
    const TStyle* style = doc->Styles->Style(1);
    ASSERT_TRUE(style);
    // A style stores the handle of its list, not a pointer, so the handle has to be looked up in
    // the document.
    const TAutoList* list = ListOfHandle(*doc, style->ParFormat[paList]);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Kind(), lkNumbered);
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
}

// The style list format command offers the lists of the style's fellow
// styles: associating the style with one makes it use that list (which
// takes the edits); leaving a shared list gives the style its own. Each is
// one undo step that restores the document exactly.
TEST_F(ListFormatDlgTest, StyleListFormatOffersStyleControlledLists) {
    // Styles 1 and 2 both point to override 1 and so share a single list; style 3 has none. Each
    // case starts from one side of that arrangement.
    constexpr char kShared[] =
        "{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 Head A;}{\\s2\\ls1 Head B;}{\\s3 Body;}}"
        "\\pard\\s3 one\\par\\pard\\s1 two\\par";
    struct TCase {
        const char* Name;
        int32_t Style;
        bool Associate;     // associate with the one offered list, else dissociate
        bool UsesShared;    // the style ends on the shared list
    } cases[] = {
        {"a style without a list joins the shared one", 3, true, true},
        {"a style leaves the list it shares", 2, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kShared, 0, 0, 0, 0);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        const TAutoList* shared = ListOfHandle(*doc, doc->Styles->Style(1)->ParFormat[paList]);
        ASSERT_TRUE(shared);
        // Joining the shared list must add no list to the document, while leaving it must add
        // exactly one, the style's own.
        const size_t lists = doc->Lists.size();
        SetListFormShownHook([&](TListForm& f) {
            forms_testing::AfterShow(f, [&] {
                // Two styles use the list, yet it is offered once.
                ASSERT_EQ(f.StyleLists.size(), 1u);
                EXPECT_EQ(f.StyleLists[0], shared);
                if (c.Associate) {
                    f.GalleryTabs->SetActivePageIndex(1);
                    f.UpdateControls();
                    // Page 1 of the gallery tabs shows the lists of other styles. It has no
                    // no-list item in front, so index 0 is already the shared list.
                    f.GalleryBox->SetItemIndex(0);
                    f.RunCommand(9520);
                } else {
                    ASSERT_TRUE(f.CommandEnabled(9521));
                    // From here on the style edits a list of its own, so the choice of i, ii, iii
                    // below must not reach the shared one.
                    f.RunCommand(9521);
                }
                Choose(*f.NumberStyleCmbBx, 3);  // i, ii, iii
                f.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        EditStyleListFormat(*doc, c.Style);
        SetListFormShownHook({});
        const TStyle* style = doc->Styles->Style(c.Style);
        // The handles are compared because the style keeps a handle: equal means it is on the
        // shared list, different means it has left it.
        EXPECT_EQ(style->ParFormat[paList] == shared->Handle, c.UsesShared);
        // The shared list changes only for the style that joined it.
        EXPECT_EQ(shared->Levels[0].NumberFormat, c.UsesShared ? 2 : 0);
        EXPECT_EQ(doc->Lists.size(), lists + (c.UsesShared ? 0 : 1));
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
    }
}

}  // namespace

namespace {

TEST_F(ListFormatDlgTest, ApplyToFollowsTheSelection) {
    struct TCase {
        const char* Name;
        int32_t Par, Start, EndPar, End;
        int Item;
        bool Enabled;
    } cases[] = {
        {"a caret in the list", 0, 1, 0, 1, 0, true},
        {"the whole list selected", 0, 0, 1, 3, 1, false},
    };
    // Sets the remembered choice to item 0, which the caret case must show. Selecting both list
    // paragraphs overrides it with item 1, the whole list, and locks the box.
    Options.Internal.ApplyListDestination = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kNumbered, c.Par, c.Start, c.EndPar, c.End);
        SetListFormShownHook([&](TListForm& f) {
            forms_testing::AfterShow(f, [&] {
                EXPECT_TRUE(f.ApplyToCmbBx->Visible());
                EXPECT_EQ(f.ApplyToCmbBx->ItemIndex(), c.Item);
                EXPECT_EQ(f.ApplyToCmbBx->Enabled(), c.Enabled);
                f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        });
        // The command is executed without Run, whose PlaceCaret would collapse the selection that
        // this test is about.
        GetCommandManager().FTargetDoc = doc.get();
        GetCommandManager().Execute(9315);
        SetListFormShownHook({});
    }
}

TEST_F(ListFormatDlgTest, NestedNewAndEditDialogsChangeTheGallery) {
    Open(kNumbered, 0, 0, 0, 0);
    Run(0, [this](TListForm& f) {
        const size_t before = ListGallery().Kinds[lkNumbered].size();
        // "New List Format" starts from the kind's default entry; its OK adds.
        SetListFormShownHook([](TListForm& nested) {
            forms_testing::AfterShow(nested, [&nested] {
                EXPECT_EQ(nested.GetText(), "New List Format");
                // The new entry belongs to the kind whose gallery page is open, here numbered, so
                // the bulleted sheet is not offered.
                EXPECT_FALSE(nested.KindSheets[0]->TabVisible());
                Choose(*nested.NumberStyleCmbBx, 2);  // I, II, III
                nested.NumberTextEdt->SetText("2");
                nested.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        // The outer form was shown before the hook was replaced, so the hook meets the nested
        // form. The call returns after the nested OK, and the gallery can be checked at once.
        f.RunCommand(9502);
        ASSERT_EQ(ListGallery().Kinds[lkNumbered].size(), before + 1);
        const TAutoList* added = ListGallery().Kinds[lkNumbered].back();
        EXPECT_EQ(added->Levels[0].NumberFormat, 1);
        // Two inches are 2 x 1440 = 2880 twips.
        EXPECT_EQ(added->Levels[0].ParFormat[paLeftIndent], 2880);
        EXPECT_EQ(f.HighlightedEntry(), added);
        // "Edit List Format" changes the highlighted entry in place.
        SetListFormShownHook([](TListForm& nested) {
            forms_testing::AfterShow(nested, [&nested] {
                EXPECT_EQ(nested.GetText(), "Edit List Format");
                Choose(*nested.NumberStyleCmbBx, 4);  // A, B, C
                nested.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        f.RunCommand(9503);
        // Read through the pointer taken after the entry was added: the edit must change that
        // object and not put a new one in its place.
        EXPECT_EQ(added->Levels[0].NumberFormat, 3);
        // Adding a list the gallery holds asks first; No adds nothing.
        SetListFormShownHook({});
        f.GalleryBox->SetItemIndex(0);
        // Answers No to the question instead of the fixture's presenter, which is put back right
        // after the command so that later messages take their usual way.
        auto saved = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return uint16_t(mrNo);
        });
        const size_t count = ListGallery().Kinds[lkNumbered].size();
        f.RunCommand(9500);
        SetMessagePresenter(std::move(saved));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("The List Gallery already contains a list with identical formatting.", 0), 0u);
        EXPECT_EQ(ListGallery().Kinds[lkNumbered].size(), count);
        // The highlight was on the no-list item. Although nothing is added, it moves to the entry
        // that equals the current list, here the first.
        EXPECT_EQ(f.HighlightedEntry(), ListGallery().Kinds[lkNumbered][0]);
        f.Buttons->ButtonsByKind[dbkCancel]->Click();
    });
}

}  // namespace

namespace {

// "&Picture..." loads the chosen file as the level's bullet and remembers
// it; a file that is no picture leaves the level as it was.
TEST_F(ListFormatDlgTest, PictureBulletFromAFile) {
    const std::string good = (std::filesystem::temp_directory_path() / "vel-list-bullet.bmp").string();
    const std::string bad = (std::filesystem::temp_directory_path() / "vel-list-bullet.txt").string();
    {
        std::string b(54 + 8 * 2 * 3 + 2 * 0, '\0');
        // Rows of a BMP are padded to a multiple of 4 bytes. Eight pixels of 3 bytes make 24,
        // which needs no padding, so the file has 54 + 24 x 2 = 102 bytes.
        const int32_t w = 8, h = 2, row = (w * 3 + 3) / 4 * 4;
        b.assign(size_t(54 + row * h), '\0');
        // Writes the n low bytes of v, lowest first, as the little-endian fields of a BMP header
        // require.
        auto put = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
        };
        b[0] = 'B';
        b[1] = 'M';
        // A 14-byte file header and a 40-byte info header put the pixels at offset 54. The fields
        // set are file size, pixel offset, info header size, width, height, one plane and 24 bits
        // per pixel. The rest stays zero, which means no compression and black pixels.
        put(2, uint32_t(b.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, uint32_t(w), 4);
        put(22, uint32_t(h), 4);
        put(26, 1, 2);
        put(28, 24, 2);
        FILE* f = std::fopen(good.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        f = std::fopen(bad.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    for (const std::string& file : {good, bad}) {
        SCOPED_TRACE(file);
        Open(kNumbered, 0, 0, 0, 0);
        // Emptied for each file, so that the check at the end cannot pass on the name remembered
        // from the previous one.
        Options.Internal.LastBulPic.clear();
        // Stands in for the file dialog: it fills in the name and returns true, as if the user had
        // confirmed. The name is captured by value because the chooser is kept after this
        // statement.
        SetBulletPictureChooser([file](std::string&, std::string& name) {
            name = file;
            return true;
        });
        bool hasPicture = false;
        Run(0, [&](TListForm& f) {
            f.KindTabs->SetActivePageIndex(0);
            f.ControlChange(f.KindTabs);
            ASSERT_TRUE(f.PictureBtn->Enabled());
            f.PictureBtn->Click();
            hasPicture = f.Level()->PictureBullet != nullptr;
            EXPECT_EQ(f.PictureSizeBtn->Enabled(), hasPicture);
            Cancel(f);
        });
        EXPECT_EQ(hasPicture, file == good);
        // The name is remembered for both files, including the text file that gave the level no
        // picture.
        EXPECT_EQ(Options.Internal.LastBulPic, file);
    }
    SetBulletPictureChooser({});
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

}  // namespace

namespace {

// Keys pressed at the level text editor as the user presses them.
TEST_F(ListFormatDlgTest, LevelTextEditorTakesRealKeys) {
    Open(kNumbered, 0, 0, 0, 0);
    Run(0, [](TListForm& f) {
        TLevelTextEdit& e = *f.LevelTextEdt;
        // Simulated keys go to the control that has the focus, so it is set here and again
        // whenever the test changes controls.
        forms_testing::FocusOn(e);
        platform::ui::SimulateKey(platform::ui::VK_END);
        platform::ui::SimulateKey('A');
        ASSERT_EQ(f.Level()->LevelText.size(), 3u);
        // Bit 0x20 turns an ASCII capital into its small letter, 0x41 into 0x61, so the check
        // holds whichever case the key produces.
        EXPECT_EQ(f.Level()->LevelText[2] | 0x20, u'a');
        platform::ui::SimulateKey(platform::ui::VK_BACK);
        EXPECT_EQ(f.Level()->LevelText, (std::u16string{char16_t(0), u'.'}));
        platform::ui::SimulateKey(platform::ui::VK_HOME);
        const int32_t beeps = e.Beeps;
        platform::ui::SimulateKey(platform::ui::VK_BACK);
        EXPECT_EQ(e.Beeps, beeps + 1);
        // Arrows in the gallery move its highlight and the commands follow.
        forms_testing::FocusOn(*f.GalleryBox);
        platform::ui::SimulateKey(platform::ui::VK_HOME);
        EXPECT_EQ(f.GalleryBox->ItemIndex, 0);
        platform::ui::SimulateKey(platform::ui::VK_RIGHT);
        EXPECT_EQ(f.GalleryBox->ItemIndex, 1);
        // Item 0 is the no-list item; item 1 is a real entry, so "Edit List Format" has something
        // to work on.
        EXPECT_TRUE(f.CommandEnabled(9503));
        forms_testing::FocusOn(e);
        // If the system clipboard cannot be written, the paste is left out and the test goes on.
        // The caret is still at the start, so "ab" lands before the placeholder, again without the
        // part after the carriage return.
        if (platform::PutClipboardText("ab\rcd")) {
            platform::ui::SimulateKey(platform::ui::VK_INSERT, platform::ui::ssShift);
            EXPECT_EQ(f.Level()->LevelText, (std::u16string{u'a', u'b', char16_t(0), u'.'}));
        }
        Cancel(f);
    });
}

}  // namespace

namespace {

// A style edited in the dialog may take on a list that other styles use.
TEST_F(ListFormatDlgTest, StyleControlledListsAssociateAndDissociate) {
    Open("{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
         "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
         "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
         "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 Head A;}{\\s2\\ls1 Head B;}{\\s3 Body;}}\\pard\\s3 one\\par",
         0, 0, 0, 0);
    TStyle* body = doc->Styles->Style(3);
    ASSERT_TRUE(body);
    ASSERT_FALSE(body->HasList());
    const TAutoList* shared = ListOfHandle(*doc, doc->Styles->Style(1)->ParFormat[paList]);
    ASSERT_TRUE(shared);
    TGenerateListPreviewOptions options;
    // These two fields tell the dialog that it works for a style and which one, so that it can
    // offer the lists of other styles.
    options.Style = body;
    options.StyleIndex = 3;
    SetListFormShownHook([&](TListForm& f) {
        forms_testing::AfterShow(f, [&] {
            ASSERT_EQ(f.StyleLists.size(), 1u);
            EXPECT_EQ(f.NoListLbl->GetText().rfind("This style currently has no list-formatting properties.", 0), 0u);
            EXPECT_FALSE(f.CommandEnabled(9521));
            f.GalleryTabs->SetActivePageIndex(1);
            f.UpdateControls();
            f.GalleryBox->SetItemIndex(0);
            ASSERT_TRUE(f.CommandEnabled(9520));
            f.RunCommand(9520);
            EXPECT_EQ(f.Associated, shared);
            EXPECT_TRUE(f.NumberPanel->Visible());
            // Associating and dissociating exclude each other: once the style is on the shared
            // list, 9520 is off, and 9521 is the command to use.
            EXPECT_FALSE(f.CommandEnabled(9520));
            // Dissociating shows the gallery again; associating once more.
            f.RunCommand(9521);
            EXPECT_FALSE(f.Associated);
            // Dissociating goes back to page 0, so the page and the row must be chosen again
            // before the second association.
            EXPECT_EQ(f.GalleryTabs->ActivePageIndex(), 0);
            f.GalleryTabs->SetActivePageIndex(1);
            f.UpdateControls();
            f.GalleryBox->SetItemIndex(0);
            f.RunCommand(9520);
            Choose(*f.NumberStyleCmbBx, 3);  // i, ii, iii
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    int32_t level = 0;
    std::unique_ptr<TAutoList> result;
    TAutoList* associated = nullptr;
    ASSERT_TRUE(ExecuteListFormatDialog(nullptr, level, *doc, "\"Body\" Style - List Format", nullptr, &options,
                                        lfdGallery | lfdNoListItem, result, &associated));
    SetListFormShownHook({});
    // The caller learns of the association through this output pointer, which names the shared
    // list itself.
    EXPECT_EQ(associated, shared);
    // Item 3 was chosen while associated, so format 2 is written into the shared list, and the two
    // styles already using it change with it.
    EXPECT_EQ(shared->Levels[0].NumberFormat, 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("A word of caution. You have associated the \"Body\" style", 0), 0u);
}

}  // namespace
