// The Style dialog opened by its command, with the style editor and the
// Import Styles dialog it opens: what OK commits (one undo step), what
// Cancel leaves (the RTF as it was), and the refusals that keep a style
// list consistent (duplicate names, based-on cycles, taken hot keys).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/menus/HotKeys.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/ParFormatDlg.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListGallery.h"
#include "foundation/storage/SettingsStorage.h"
#include "document/model/AutoList.h"
#include "dialogs/styles/EditStyleDlg.h"
#include "dialogs/styles/ImportStylesDlg.h"
#include "dialogs/styles/StyleListDlg.h"
#include "document/model/Doc.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/styles/Styles.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"

namespace pu = platform::ui;

namespace {

// The result points at the style inside the document's own list, not at a copy, so look it up
// again after an edit or an undo. It is null when no style has the name.
const TStyle* StyleNamed(const TDoc& doc, const std::string& name) {
    const int i = doc.Styles->FindByName(name);
    return i < 0 ? nullptr : &(*doc.Styles)[i];
}

// Normal; Quote based on Normal; Child on Quote; Grandchild on Child.
constexpr char kStyles[] =
    "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext1\\i Quote;}{\\s2\\sbasedon1\\snext2 Child;}"
    "{\\s3\\sbasedon2\\snext3 Grandchild;}{\\s4\\sbasedon0\\snext4\\b Plain;}}"
    "\\pard\\s1 one\\par\\pard\\s2 two\\par";

class StyleDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Messages are recorded instead of shown, which would stop the test. Each one takes the
        // next queued answer; with the queue empty it gets the default result for its buttons. The
        // presenter that was set before is kept for TearDown.
        presenter_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            if (!answers.empty()) {
                const uint16_t a = answers.front();
                answers.pop_front();
                return a;
            }
            return DefaultMessageResult(r.Buttons);
        });
    }
    void TearDown() override {
        // The acts held by these hooks capture the fixture or locals of a test, so they are
        // emptied before either can be used after its end.
        SetStyleListShownHook({});
        SetEditStyleShownHook({});
        SetImportStylesShownHook({});
        SetImportStyleSources({});
        SetMessagePresenter(std::move(presenter_));
        DialogTest::TearDown();
    }
    // Opens the Style dialog by its command; `act` runs inside its loop and
    // ends by closing it.
    void Run(std::function<void(TEditStyleListForm&)> act) {
        // The act is captured by value because it runs later, from the dialog's loop and not from
        // this call. Execute returns when the dialog has closed, so checks on the document can
        // follow Run directly.
        SetStyleListShownHook([act](TEditStyleListForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(9300);
    }
    // The style editor's acts, for the next editor that opens.
    static void OnEditor(std::function<void(TEditStyleForm&)> act) {
        // Set this before the editor is opened. The hook stays in place until another call
        // replaces it or TearDown empties it, so a second editor in the same test runs the same
        // act.
        SetEditStyleShownHook([act](TEditStyleForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    static void Select(TEditStyleListForm& f, const std::string& name) {
        // The name is looked up in the dialog's working list, whose indexes drift away from the
        // document's once styles are deleted in the dialog.
        const int32_t i = f.Work.Info.Styles->FindByName(name);
        ASSERT_GE(i, 0) << name;
        f.Selected = i;
    }
    // Keys go to the focused control: the focus is waited for, as a busy
    // machine activates the dialog late.
    static void Type(pu::Edit& edit, const std::string& text) {
        forms_testing::FocusOn(edit);
        edit.SetText("");
        pu::SimulateTyping(text);
    }
    static void ChooseBase(TEditStyleForm& f, const std::string& name) {
        for (int i = 0; i < f.BasedOnCmbBx->ItemCount(); ++i)
            if (f.BasedOnCmbBx->Item(i) == name) return dialog_test::Choose(*f.BasedOnCmbBx, i);
        ADD_FAILURE() << "no " << name;
    }
    static void PressKey(TEditStyleForm& f, uint16_t vk, pu::ShiftState shift) {
        forms_testing::FocusOn(*f.HotKey);
        pu::SimulateKey(vk, shift);
        pu::SimulateKeyUp(vk, shift);
    }
    int32_t StyleOf(int32_t par) const { return doc->Par(par)->Format[paStyle]; }
    const TStyle* Named(const std::string& name) const { return StyleNamed(*doc, name); }
    void Undo() { UndoOperations(*doc, false); }

    // Answers for the coming messages, taken from the front. Any message uses one up, a plain
    // refusal included.
    std::deque<uint16_t> answers;

private:
    TMessagePresenter presenter_;
};

struct TEditCase {
    const char* Name;
    const char* Style;                           // the style modified
    std::function<void(TEditStyleForm&)> Act;    // ends with OK or Cancel
    std::vector<std::string> Messages;           // the refusals, in order
    // Null means the case must leave the RTF and the undo index as they were.
    std::function<void(const TDoc&)> Check;    // the document after the Style dialog's OK
};

TEST_F(StyleDlgTest, ModifyCommitsOneStepAndRefusalsChangeNothing) {
    const TEditCase cases[] = {
        {"a new name", "Quote",
         [](TEditStyleForm& f) {
             Type(*f.StyleNameEdt, "Citation");
             Ok(f);
         },
         {},
         [](const TDoc& d) {
             EXPECT_EQ(StyleNamed(d, "Quote"), nullptr);
             ASSERT_NE(StyleNamed(d, "Citation"), nullptr);
         }},
        {"a grandchild as base is refused naming the grandchild first", "Quote",
         [](TEditStyleForm& f) {
             // Grandchild rests on Child and Child on Quote, so taking it as Quote's base would
             // close a circle. The refusal has to put back both the stored base, 0 for Normal, and
             // the text in the box.
             ChooseBase(f, "Grandchild");
             EXPECT_EQ(f.Style.BasedOn, 0);
             EXPECT_EQ(f.BasedOnCmbBx->GetText(), "Normal");
             Cancel(f);
         },
         {"Style \"Grandchild\" is derived from style \"Quote\" and cannot be specified as base style for style "
          "\"Quote\"."},
         nullptr},
        {"an unrelated base is taken", "Child",
         [](TEditStyleForm& f) {
             ChooseBase(f, "Plain");
             Ok(f);
         },
         {},
         [](const TDoc& d) { EXPECT_EQ(StyleNamed(d, "Child")->BasedOn, d.Styles->FindByName("Plain")); }},
        {"a name that differs only in case, then a blank one", "Plain",
         [](TEditStyleForm& f) {
             // Names are compared without regard to case, so "quote" collides with the existing
             // Quote. The editor stays open after the refusal, which is what lets the blank name
             // be tried in the same editor.
             Type(*f.StyleNameEdt, "quote");
             Ok(f);
             EXPECT_TRUE(f.Visible());
             Type(*f.StyleNameEdt, "");
             Ok(f);
             Cancel(f);
         },
         {"Style \"quote\" is already present in the style list being edited.", "Style name cannot be blank."},
         nullptr},
        {"a name of 256 characters", "Plain",
         [](TEditStyleForm& f) {
             // One character over the limit of 255.
             f.StyleNameEdt->SetText(std::string(256, 'x'));
             Ok(f);
             Cancel(f);
         },
         {"Style name cannot be longer than 255 characters."},
         nullptr},
        {"Ctrl+Home is reserved, Alt+Home is taken", "Plain",
         [](TEditStyleForm& f) {
             // After the refusal the box goes back to the style's own key, and Plain has none,
             // hence 0. The second key is accepted, so this OK closes the editor and the act needs
             // no Cancel.
             PressKey(f, pu::VK_HOME, pu::ssCtrl);
             Ok(f);
             EXPECT_EQ(f.BoxKey(), 0u);
             PressKey(f, pu::VK_HOME, pu::ssAlt);
             Ok(f);
         },
         {"The \"Ctrl+Home\" hot key is reserved. Please choose another hot key."},
         [](const TDoc& d) { EXPECT_EQ(uint32_t(StyleNamed(d, "Plain")->HotKey), MakeHotKey(hkAlt, pu::VK_HOME)); }},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kStyles, 0, 1, 0, 1);
        messages.clear();
        // The RTF and the undo index are taken before the dialog opens. They are the measure both
        // for the refused cases and for the undo of the accepted ones.
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        OnEditor(c.Act);
        Run([&](TEditStyleListForm& f) {
            Select(f, c.Style);
            f.EditStyleBtnClick();
            // The Style dialog is closed with OK even where the editor was cancelled, so those
            // cases also show that an OK with nothing to commit adds no undo step.
            Ok(f);
        });
        EXPECT_EQ(messages, c.Messages);
        if (!c.Check) {
            EXPECT_EQ(Written(), before);
            EXPECT_EQ(doc->UndoIndex, undo);
            continue;
        }
        c.Check(*doc);
        // However much the editor changed, the OK adds exactly one step, and undoing that step
        // must bring back the same RTF.
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        Undo();
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(StyleDlgTest, AKeyOfACommandIsTakenOnlyOnYes) {
    const THotKey key = MakeHotKey(hkCtrl, 'B');
    const int32_t command = GetHotKeyManager().FindCommandForKey(key);
    // The test needs a command that owns Ctrl+B; without one there would be no question to answer.
    ASSERT_GT(command, 0);
    // The hot key manager is shared by the whole program and the Yes pass takes the key from its
    // command. The overrides are saved here and put back at the end, so later tests find the key
    // assigned as before.
    const std::vector<uint8_t> overrides = GetHotKeyManager().Overrides;
    // No comes first because it leaves the command its key. After Yes the key belongs to no
    // command, and the question would not come up again.
    for (const uint16_t answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        Open(kStyles, 0, 1, 0, 1);
        messages.clear();
        answers = {answer};
        OnEditor([answer](TEditStyleForm& f) {
            PressKey(f, 'B', pu::ssCtrl);
            Ok(f);
            // On No the editor stays open with the old key and has to be cancelled. On Yes the OK
            // goes through and closes it.
            if (answer == mrNo) {
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(f.BoxKey(), 0u);  // the key it had
                Cancel(f);
            }
        });
        Run([](TEditStyleListForm& f) {
            Select(f, "Plain");
            f.EditStyleBtnClick();
            Ok(f);
        });
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("The \"Ctrl+B\" hot key is already assigned to the \""), std::string::npos);
        EXPECT_NE(messages[0].find("Would you like to reassign this hot key to style \"Plain\"?"), std::string::npos);
        // The key moves from the command to the style: after Yes the lookup finds no command and
        // returns -1, after No it still finds the one from the start.
        EXPECT_EQ(GetHotKeyManager().FindCommandForKey(key), answer == mrYes ? -1 : command);
        EXPECT_EQ(uint32_t(Named("Plain")->HotKey), answer == mrYes ? key : 0u);
    }
    GetHotKeyManager().Overrides = overrides;
}

TEST_F(StyleDlgTest, CancelLeavesTheDocumentAsItWas) {
    Open(kStyles, 0, 1, 0, 1);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    // This answers the question asked when Quote is deleted, as Child is based on it. No keeps
    // Child and gives it another base, so the working list is changed in several ways before the
    // Cancel.
    answers = {mrNo};
    OnEditor([](TEditStyleForm& f) {
        EXPECT_EQ(f.GetText(), "New Style");
        // A new style is offered under a free name, so OK can accept it without any typing.
        EXPECT_EQ(f.StyleNameEdt->GetText(), "Style 1");
        Ok(f);
    });
    Run([](TEditStyleListForm& f) {
        f.NewStyleBtnClick();
        Select(f, "Quote");
        f.DelStyleBtnClick();
        Cancel(f);
    });
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(doc->UndoIndex, undo);
}

TEST_F(StyleDlgTest, DeletingKeepsTheMarkAndRebasesOnNo) {
    struct TCase {
        const char* Name;
        const char* Deleted;
        uint16_t Answer;
        int32_t MarkAfter;  // the mark's style by name, -1 none
        const char* Marked;
        std::vector<int32_t> Changed;
    };
    // The caret is in a Quote paragraph: Quote carries the mark.
    const TCase cases[] = {
        {"the marked style with its family", "Quote", mrYes, -1, nullptr, {}},
        {"a style before the marked one keeps the mark", "Normal", mrYes, 1, "Quote", {}},
        {"No re-bases the children on the deleted style's base", "Child", mrNo, 1, "Quote", {3}},
        {"a plain style after the mark", "Plain", mrYes, 1, "Quote", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kStyles, 0, 1, 0, 1);
        messages.clear();
        answers = {c.Answer};
        Run([&](TEditStyleListForm& f) {
            EXPECT_EQ(f.Work.Info.Current, 1);
            EXPECT_NE(f.FindStyleNode(1), nullptr);
            // The tree shows the marked style's name between arrows; the name stored in the list
            // stays bare.
            EXPECT_EQ(f.FindStyleNode(1)->Text(), ">>> Quote <<<");
            Select(f, c.Deleted);
            f.DelStyleBtnClick();
            TStyleList& list = *f.Work.Info.Styles;
            EXPECT_EQ(f.Work.Info.Current, c.MarkAfter);
            if (c.Marked) {
                EXPECT_EQ(list[f.Work.Info.Current].Name, c.Marked);
                // The node is looked up again after the deletion, since both the index and the
                // tree may have changed.
                EXPECT_EQ(f.FindStyleNode(f.Work.Info.Current)->Text(), std::string(">>> ") + c.Marked + " <<<");
            }
            EXPECT_EQ(f.Work.Info.Changed, c.Changed);
            if (c.Answer == mrNo) {
                // Grandchild was based on Child, whose own base was Quote, so that is where it
                // must land. Both are found by name because the deletion has shifted the indexes.
                EXPECT_EQ(list[list.FindByName("Grandchild")].BasedOn, list.FindByName("Quote"));
            }
            Cancel(f);
        });
        if (std::string(c.Deleted) == "Normal") {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Style \"Normal\" is the default style and cannot be deleted.");
        }
    }
}

TEST_F(StyleDlgTest, DeletingTwoStylesBeforeTheMarkKeepsIt) {
    Open("{\\stylesheet{\\s0 Normal;}{\\s1 A;}{\\s2 B;}{\\s3 C;}{\\s4 D;}{\\s5 E;}{\\s6 F;}}\\pard\\s6 one\\par", 0,
         1, 0, 1);
    Run([](TEditStyleListForm& f) {
        ASSERT_EQ(f.Work.Info.Current, 6);
        Select(f, "C");
        f.DelStyleBtnClick();
        Select(f, "E");
        f.DelStyleBtnClick();
        // F starts at 6. Removing C moves it to 5, and removing E moves it to 4.
        EXPECT_EQ(f.Work.Info.Current, 4);
        EXPECT_EQ((*f.Work.Info.Styles)[4].Name, "F");
        // Deleted keeps the indexes from before any deletion: E stood at 4 when it was removed,
        // after C had gone, yet it is noted as 5.
        EXPECT_EQ(f.Work.Info.Deleted, (std::vector<int32_t>{3, 5}));
        Cancel(f);
    });
}

TEST_F(StyleDlgTest, DropRebasesOntoAnUnrelatedStyleOnly) {
    Open(kStyles, 0, 1, 0, 1);
    const std::string before = Written();
    Run([](TEditStyleListForm& f) {
        const TStyleList& list = *f.Work.Info.Styles;
        // The drag must begin first, because the targets below are judged against the style being
        // dragged.
        f.BeginDrag(list.FindByName("Quote"));
        // Quote cannot rest on itself, Normal is its base already, and Child and Grandchild are
        // derived from it, so a drop on either would close a circle.
        for (const char* refused : {"Quote", "Normal", "Child", "Grandchild"}) {
            SCOPED_TRACE(refused);
            EXPECT_FALSE(f.AcceptsDrop(list.FindByName(refused)));
        }
        EXPECT_TRUE(f.DropOn(list.FindByName("Plain")));
        // A node's Data is the index of its style, so this shows that the tree was rearranged by
        // the drop itself, before OK.
        EXPECT_EQ(f.FindStyleNode(list.FindByName("Quote"))->Parent()->Data, list.FindByName("Plain"));
        Ok(f);
    });
    EXPECT_EQ(Named("Quote")->BasedOn, doc->Styles->FindByName("Plain"));
    Undo();
    EXPECT_EQ(Written(), before);
}

TEST_F(StyleDlgTest, OkAndApplyWithoutChanges) {
    Open(kStyles, 0, 1, 0, 1);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    // An OK with nothing changed must not add an empty step that the user would have to undo.
    Run([](TEditStyleListForm& f) { Ok(f); });
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(doc->UndoIndex, undo);

    Run([](TEditStyleListForm& f) {
        Select(f, "Plain");
        // Apply gives the selected style to the paragraph and closes the dialog, so Run returns
        // without an OK. Here that is one undo step.
        f.Buttons->ButtonsByKind[dbkApply]->Click();
    });
    EXPECT_EQ(StyleOf(0), doc->Styles->FindByName("Plain"));
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    Undo();
    EXPECT_EQ(Written(), before);
}

TEST_F(StyleDlgTest, DuplicateNamesCannotBeSaved) {
    Open("{\\stylesheet{\\s0 Normal;}{\\s1 Quote;}{\\s2 Other;}}\\pard one\\par", 0, 1, 0, 1);
    const std::string before = Written();
    bool edited = false;
    // The Style dialog's own OK opens this editor, so that one of the clashing styles can be
    // renamed; the act below never asks for it. The flag shows that it did open.
    OnEditor([&edited](TEditStyleForm& f) {
        edited = true;
        EXPECT_TRUE(f.StyleNameEdt->Enabled());
        Cancel(f);
    });
    Run([](TEditStyleListForm& f) {
        // Two names that differ only in case, as an import may leave them.
        TStyle& other = (*f.Work.Info.Styles)[f.Work.Info.Styles->FindByName("Other")];
        // The name is written straight into the working list, as the editor would refuse it.
        other.Name = other.DisplayName = "quote";
        Ok(f);
        // Cancelling the rename leaves the clash in place, so the Style dialog must not close.
        EXPECT_TRUE(f.Visible());
        Cancel(f);
    });
    EXPECT_TRUE(edited);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0],
              "The style list being edited contains several styles with the same \"quote\" name. Duplicate names are "
              "not allowed. Please rename style(s).");
    EXPECT_EQ(Written(), before);
}

TEST_F(StyleDlgTest, EscCancelsTheStyleDialog) {
    Open(kStyles, 0, 1, 0, 1);
    const std::string before = Written();
    Run([](TEditStyleListForm& f) {
        Select(f, "Plain");
        // The deletion gives Esc a pending change to throw away; without it the RTF would match in
        // any case.
        f.DelStyleBtnClick();
        f.StyleTreeView->SetFocus();
        // Without an active window no control holds the focus: the dialog
        // gets the key directly then.
        if (!pu::SimulateKey(pu::VK_ESCAPE)) f.Perform(pu::CM_DIALOGKEY, pu::VK_ESCAPE, 0);
        EXPECT_EQ(f.GetModalResult(), pu::kModalCancel);
        // If the key did not end the dialog, the test has to close it, or the dialog's loop would
        // go on waiting after the failed check.
        if (f.GetModalResult() == pu::kModalNone) Cancel(f);
    });
    EXPECT_EQ(Written(), before);
}

TEST_F(StyleDlgTest, AHeadingKeepsItsNameAndOutlineLevel) {
    Open("{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0 heading 1;}}\\pard\\s1 one\\par", 0, 1, 0, 1);
    // The checks on the outline level sit in a hook and would be skipped silently if the paragraph
    // dialog never opened. The flag turns that into a failure.
    bool shown = false;
    SetParFormatShownHook([&shown](TParFormatForm& p) {
        forms_testing::AfterShow(p, [&p, &shown] {
            shown = true;
            // Either way of keeping the user from changing the level passes, a disabled box or a
            // hidden one.
            EXPECT_FALSE(p.OutlineLvlCmbBx->Enabled() && p.OutlineLvlCmbBx->Visible());
            Cancel(p);
        });
    });
    OnEditor([](TEditStyleForm& f) {
        // A heading's name is fixed, but its base may still be chosen.
        EXPECT_FALSE(f.StyleNameEdt->Enabled());
        EXPECT_TRUE(f.BasedOnCmbBx->Enabled());
        f.ParFmtBtn->Click();
        Cancel(f);
    });
    Run([](TEditStyleListForm& f) {
        f.Selected = 1;
        f.EditStyleBtnClick();
        Cancel(f);
    });
    // TearDown does not empty this hook, and its act refers to a local of this test.
    SetParFormatShownHook({});
    EXPECT_TRUE(shown);
}

TEST_F(StyleDlgTest, CancelAfterListPutsTheListDefinitionBack) {
    Open("{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
         "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
         "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext1\\ls1 Numbered;}}\\pard\\s1\\ls1 one\\par",
         0, 1, 0, 1);
    ASSERT_FALSE(doc->Lists.empty());
    const std::string before = Written();
    // The level starts at 1 in the RTF. The dialog sets it to 7, so a definition that was not put
    // back cannot go unnoticed.
    const int32_t start = doc->Lists[0]->Levels[0].StartAt;
    // The gallery reads and writes a store of its own here, never the user's.
    TSettingsStorage store;
    // The gallery is freed before the store is swapped, so that it is built again from the empty
    // store and not kept from earlier use.
    FreeListGallery();
    SetListGalleryStore([&store] { return &store; });
    SetListFormShownHook([](TListForm& l) {
        forms_testing::AfterShow(l, [&l] {
            l.StartAtEdt->SetText("7");
            Ok(l);
        });
    });
    OnEditor([this, start](TEditStyleForm& f) {
        f.ListBtn->Click();
        // The list dialog's OK writes into the document's own list while the editor is still open.
        // Cancel therefore has to restore the old definition; leaving out the style change would
        // not be enough.
        EXPECT_NE(doc->Lists[0]->Levels[0].StartAt, start);  // edited in place
        Cancel(f);
    });
    Run([](TEditStyleListForm& f) {
        Select(f, "Numbered");
        f.EditStyleBtnClick();
        Cancel(f);
    });
    SetListFormShownHook({});
    // The store is a local, so the gallery must let go of it before the test returns. Freeing the
    // gallery then drops whatever it had read from that store.
    SetListGalleryStore({});
    FreeListGallery();
    EXPECT_EQ(doc->Lists[0]->Levels[0].StartAt, start);
    EXPECT_EQ(Written(), before);
}

// --- Import Styles --------------------------------------------------------------------------

class ImportStylesTest : public StyleDlgTest {
protected:
    void SetUp() override {
        StyleDlgTest::SetUp();
        TImportStyleSources s;
        s.List = [] {
            return std::vector<std::string>{"/t/Templates/Sub/Letter.rtf", "/home/u/Target.rtf", "/home/u/Other.rtf"};
        };
        s.TemplatesFolder = [] { return std::string("/t/Templates/"); };
        // Called while the dialog runs, so it sees the value sourceBody has by then, and a test
        // may replace the text before it opens the dialog. Each call is recorded with its path.
        // The caller takes ownership of the document, and null reports a failed load.
        s.Load = [this](const std::string& path, bool inTemplates) -> TDoc* {
            loads.push_back(path + (inTemplates ? " (template)" : ""));
            auto d = std::make_unique<TDoc>(true);
            if (!testing_support::LoadFromMemory(*d, structure_test::Rtf(sourceBody))) return nullptr;
            return d.release();
        };
        SetImportStyleSources(std::move(s));
    }
    std::vector<std::string> loads;
    // Chooses the source at `source`, marks its "Fancy" and presses OK.
    static void ImportFancyFrom(TImportStylesForm& f, int source) {
        f.SrcStyleLstLstBx->SetItemIndex(source);
        // The click handler is called directly, since it is what fills the list of styles from the
        // chosen source. The search for "Fancy" has to come after it.
        f.SrcStyleLstLstBxClick();
        for (int i = 0; i < f.StylesToImportLstBx->ItemCount(); ++i)
            if (f.StylesToImportLstBx->Item(i) == "Fancy") f.StylesToImportLstBx->SetSelected(i, true);
        Ok(f);
    }
    // Quote also exists in kStyles, while Fancy is new to the document, so importing Fancy meets
    // no clash of names.
    std::string sourceBody = "{\\stylesheet{\\s0 Normal;}{\\s1\\b Fancy;}{\\s2 Quote;}}\\pard one\\par";
};

TEST_F(ImportStylesTest, ListsSourcesAndImportsTheChosenStyles) {
    Open(kStyles, 0, 1, 0, 1);
    // The path differs from the listed Target.rtf in case alone. The dialog must still see it as
    // the open document and leave it out of its sources.
    doc->FileName = "/home/u/TARGET.rtf";
    const std::string before = Written();
    SetImportStylesShownHook([](TImportStylesForm& f) {
        forms_testing::AfterShow(f, [&f] {
            std::vector<std::string> shown;
            for (int i = 0; i < f.SrcStyleLstLstBx->ItemCount(); ++i) shown.push_back(f.SrcStyleLstLstBx->Item(i));
            // Documents come before templates here, although the source list names the template
            // first. A template is shown by its path below the templates folder:
            // "/t/Templates/Sub/Letter.rtf" becomes "Sub/Letter.rtf".
            EXPECT_EQ(shown, (std::vector<std::string>{"Document \"Other.rtf\"", "Template \"Sub/Letter.rtf\""}));
            Ok(f);  // nothing chosen yet
            EXPECT_TRUE(f.Visible());
            ImportFancyFrom(f, 1);
        });
    });
    Run([](TEditStyleListForm& f) {
        f.ImportStylesBtnClick();
        // The import leaves the new style selected in the Style dialog.
        EXPECT_EQ((*f.Work.Info.Styles)[f.Selected].Name, "Fancy");
        Ok(f);
    });
    EXPECT_EQ(messages, (std::vector<std::string>{"Please select the styles to be imported."}));
    // The first entry is loaded when the dialog opens, before anything is chosen, and the template
    // when it is picked. The loader gets a template's path without the folder, together with the
    // flag.
    EXPECT_EQ(loads, (std::vector<std::string>{"/home/u/Other.rtf", "Sub/Letter.rtf (template)"}));
    ASSERT_NE(Named("Fancy"), nullptr);
    Undo();
    EXPECT_EQ(Written(), before);
}

// A style that brings its list: the copy of the list is part of the step,
// so Undo takes it out of the document and out of what is saved.
TEST_F(ImportStylesTest, UndoTakesOutTheImportedStylesList) {
    // This Fancy is numbered through list 1 of its own document, so importing the style means
    // bringing that list along.
    sourceBody =
        "{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid100}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\fi-360\\li720 Fancy;}}\\pard one\\par";
    Open(kStyles, 0, 1, 0, 1);
    const size_t lists = doc->Lists.size();
    const std::string before = Written();
    SetImportStylesShownHook([](TImportStylesForm& f) {
        // Any source will do, as the loader returns the same text for every path.
        forms_testing::AfterShow(f, [&f] { ImportFancyFrom(f, 0); });
    });
    Run([](TEditStyleListForm& f) {
        f.ImportStylesBtnClick();
        Ok(f);
    });
    ASSERT_NE(Named("Fancy"), nullptr);
    ASSERT_TRUE(Named("Fancy")->HasList());
    // One list is added, the copy that belongs to the imported style.
    EXPECT_EQ(doc->Lists.size(), lists + 1);
    Undo();
    EXPECT_EQ(doc->Lists.size(), lists);
    EXPECT_EQ(Written(), before);
    RedoOperations(*doc);
    ASSERT_NE(Named("Fancy"), nullptr);
    // Redo has to bring back the list as well as the style: the handle stored in the style must
    // lead to a list of this document again.
    EXPECT_NE(ListOfHandle(*doc, Named("Fancy")->ParFormat[paList]), nullptr);
}

TEST_F(ImportStylesTest, CancelImportsNothing) {
    Open(kStyles, 0, 1, 0, 1);
    const std::string before = Written();
    SetImportStylesShownHook([](TImportStylesForm& f) { forms_testing::AfterShow(f, [&f] { Cancel(f); }); });
    Run([](TEditStyleListForm& f) {
        const int count = f.Work.Info.Styles->Count();
        f.ImportStylesBtnClick();
        EXPECT_EQ(f.Work.Info.Styles->Count(), count);
        // The Style dialog ends with OK on purpose, so that a style left behind by the cancelled
        // import would be committed and show in the RTF.
        Ok(f);
    });
    EXPECT_EQ(Written(), before);
}

}  // namespace
