// The hyperlink dialog opened by its command: the target's questions ("#"
// in a file name, "%xx", a missing bookmark), the word it picks up, the
// locked text box, editing a link as one undo step, and Deactivate.
#include <deque>
#include <string>
#include <vector>

#include "dialogs/BookmarkDlg.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/HyperlinkDlg.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

namespace pu = platform::ui;

// Opens the hyperlink dialog by command 4540, acts in it and compares what the document holds
// afterwards. SetUp puts a presenter in place of the message boxes, which logs each request in
// `asked` and takes its replies from `answers`. Run hooks the moment the dialog is shown, so a
// test's lambda works in it while the command is still running. A test therefore opens its
// document and queues its answers before Run, and reads Links and Plain after it.
class HyperlinkDlgTest : public dialog_test::DialogTest {
protected:
    // Holds errors as well as questions. Run does not empty it, so a test with several runs clears
    // it before each.
    std::vector<TMessageRequest> asked;
    std::deque<uint16_t> answers;  // to the questions, in turn (then Yes)
    // Whatever was installed before SetUp. It has to go back in TearDown because the fixture's
    // presenter captures `this`.
    TMessagePresenter savedPresenter;

    void SetUp() override {
        DialogTest::SetUp();
        savedPresenter = SetMessagePresenter([this](const TMessageRequest& r) {
            asked.push_back(r);
            // Other kinds get mrOk without using up an answer, so an error message does not shift
            // the queue. The casts give the returns one type, which the lambda's deduced return
            // type needs.
            if (r.Kind != mkConfirmation) return uint16_t(mrOk);
            if (answers.empty()) return uint16_t(mrYes);
            const uint16_t a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override {
        SetHyperlinkShownHook({});
        SetMessagePresenter(std::move(savedPresenter));
        DialogTest::TearDown();
    }
    // The operation takes its arguments as untyped addresses, hence the local copy: a const
    // string's address does not convert to void*.
    void Bookmark(const std::string& name) {
        std::string n = name;
        TField* made = nullptr;
        void* args[] = {&n, &made};
        ExecuteOperation(*doc, okInsertBookmark, args);
    }
    // Returns the raw instructions, so one comparison with BuildHyperlinkField covers target,
    // location and tip, and an empty vector means that no link exists.
    std::vector<std::string> Links() {
        std::vector<std::string> r;
        for (TField* f : Fields(fkField))
            if (f->Type == ftHyperlink) r.push_back(f->Instruction);
        return r;
    }
    // Runs the command; `drive` acts in the dialog, which is cancelled
    // when it is still open afterwards.
    void Run(std::function<void(THyperlinkForm&)> drive) {
        bool shown = false;
        // `shown` and `drive` are captured by reference, so the hook must not outlive this call;
        // it is cleared as soon as the command returns.
        SetHyperlinkShownHook([&](THyperlinkForm& f) {
            shown = true;
            forms_testing::AfterShow(f, [&f, &drive] {
                drive(f);
                // A refused OK leaves kModalNone. Without this click the modal dialog would stay
                // open and Execute would not return.
                if (f.GetModalResult() == pu::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        });
        GetCommandManager().Execute(4540);
        SetHyperlinkShownHook({});
        // Without this check a command that opened nothing would skip the expectations inside
        // `drive` and the test could still pass.
        EXPECT_TRUE(shown);
    }
    // The text arrives as keystrokes, so the box needs the focus first. An empty text types
    // nothing and presses OK on an empty box. The caller learns from GetModalResult whether the
    // target was accepted.
    static void TypeTarget(THyperlinkForm& f, const std::string& text) {
        forms_testing::FocusOn(*f.URLEdt);
        f.URLEdt->SetText("");
        pu::SimulateTyping(text);
        f.Buttons->ButtonsByKind[dbkOK]->Click();
    }
};

TEST_F(HyperlinkDlgTest, TargetQuestions) {
    // "report#1.doc" answered Yes is split at the "#" into target "report" and location "1.doc";
    // answered No, it keeps the dialog open. "manual.rtf#intro" and the Web address raise no
    // question. A "%" counts only with two hexadecimal digits after it: "100%.txt" passes unasked,
    // and in "a%2G%41b.txt" the message names "%41", not "%2G".
    const struct {
        const char* typed;
        std::vector<uint16_t> answers;
        std::vector<std::string> asked;   // the start of each message
        const char* target;               // nullptr: no link, the dialog stayed
        const char* location;
    } cases[] = {
        {"report#1.doc", {mrYes}, {"This hyperlink targets what looks like a filename. The target name contains"}, "report", "1.doc"},
        {"report#1.doc", {mrNo}, {"This hyperlink targets what looks like a filename. The target name contains"}, nullptr, ""},
        {"manual.rtf#intro", {}, {}, "manual.rtf", "intro"},
        {"my%20file.txt", {mrNo}, {"This hyperlink targets what looks like a filename containing characters encoded in a hexadecimal format (\"%20\")"}, nullptr, ""},
        {"my%20file.txt", {mrYes}, {"This hyperlink targets what looks like a filename containing"}, "my%20file.txt", ""},
        {"100%.txt", {}, {}, "100%.txt", ""},
        {"a%2G%41b.txt", {mrYes}, {"This hyperlink targets what looks like a filename containing characters encoded in a hexadecimal format (\"%41\")"}, "a%2G%41b.txt", ""},
        {"http://x.org/a%20b#top", {}, {}, "http://x.org/a%20b", "top"},
        {"#Intro", {}, {}, "", "Intro"},
        {"#Missing", {mrCancel}, {"The \"Missing\" bookmark could not be found in this document."}, nullptr, ""},
        {"#Missing", {mrYes}, {"The \"Missing\" bookmark could not be found in this document."}, "", "Missing"},
        {"", {}, {"Please specify the file or Web page name you want to associate your hyperlink with."}, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Open("\\pard see here now\\par", 0, 4, 0, 8);
        Bookmark("Intro");
        // The selection is made again after the bookmark went in, so that the dialog starts from
        // "here", characters 4 to 8 of "see here now".
        PlaceCaret(0, 4);
        SelectRange(0, 4, 0, 8);
        asked.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        bool stayed = false;
        Run([&](THyperlinkForm& f) {
            EXPECT_EQ(f.TextEdt->GetText(), "here");
            TypeTarget(f, c.typed);
            // Has to be read inside the lambda: once it returns, Run cancels a dialog that is
            // still open and kModalNone is gone.
            stayed = f.GetModalResult() == pu::kModalNone;
        });
        // Fatal on a mismatch, because the loop below indexes c.asked by the size of `asked`.
        ASSERT_EQ(asked.size(), c.asked.size());
        // rfind with position 0 can match at the very start only, which makes this a prefix test;
        // the rows need not repeat whole messages.
        for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].Text.rfind(c.asked[i], 0), 0u) << asked[i].Text;
        EXPECT_EQ(stayed, c.target == nullptr);
        if (c.target) {
            EXPECT_EQ(Links(), std::vector<std::string>{BuildHyperlinkField(c.target, c.location, "")});
            EXPECT_EQ(Plain(0), "see here now");
        } else {
            EXPECT_EQ(Links(), std::vector<std::string>{});
        }
    }
}

TEST_F(HyperlinkDlgTest, TheAddressAtTheCaretIsPickedUpAndCancelDropsTheSelection) {
    Open("\\pard visit www.example.org today\\par", 0, 10, 0, 10);
    Run([&](THyperlinkForm& f) {
        EXPECT_EQ(f.GetText(), "Insert Hyperlink");
        EXPECT_FALSE(f.RmvBtn->Visible());
        EXPECT_EQ(f.URLEdt->GetText(), "www.example.org");
        EXPECT_EQ(f.TextEdt->GetText(), "www.example.org");
        EXPECT_FALSE(f.BookmarkBtn->Enabled());
    });
    // Cancelling leaves the caret at the end of the address, 6 + 15 = 21, with nothing selected.
    EXPECT_FALSE(HasSelection(*doc));
    EXPECT_EQ(doc->Caret.Offset, 21);

    // OK links the address with itself as the text.
    Open("\\pard visit www.example.org today\\par", 0, 10, 0, 10);
    Run([&](THyperlinkForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    EXPECT_EQ(Links(), std::vector<std::string>{BuildHyperlinkField("www.example.org", "", "")});
    EXPECT_EQ(Plain(0), "visit www.example.org today");
}

TEST_F(HyperlinkDlgTest, ASelectionOverTwoParagraphsLocksTheText) {
    Open("\\pard one\\par two\\par", 0, 1, 1, 2);
    Run([&](THyperlinkForm& f) {
        // The selection runs from inside "one" to inside "two", so the box shows a placeholder and
        // is disabled. The checks on Plain below make sure that the placeholder never replaces the
        // real text.
        EXPECT_EQ(f.TextEdt->GetText(), LockedSelectionText);
        EXPECT_FALSE(f.TextEdt->Enabled());
        TypeTarget(f, "http://x.org/");
    });
    // One field spans both paragraphs; the link is not split into one for each.
    EXPECT_EQ(Links(), std::vector<std::string>{BuildHyperlinkField("http://x.org/", "", "")});
    EXPECT_EQ(Plain(0), "one");
    EXPECT_EQ(Plain(1), "two");
}

TEST_F(HyperlinkDlgTest, EditingChangesTargetAndTextAsOneUndoStep) {
    // Two levels of escaping: C++ turns the four backslashes before l into two, and RTF reads
    // those as one, so the field gets its \l switch for the location and \o for the tip.
    Open("\\pard see {\\field{\\*\\fldinst HYPERLINK \"a.rtf\" \\\\l \"top\" \\\\o \"tip\"}{\\fldrslt here}} now\\par",
         0, 5, 0, 5);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    Run([&](THyperlinkForm& f) {
        EXPECT_EQ(f.GetText(), "Edit Hyperlink");
        EXPECT_EQ(f.URLEdt->GetText(), "a.rtf#top");
        EXPECT_EQ(f.TipEdt->GetText(), "tip");
        EXPECT_EQ(f.TextEdt->GetText(), "here");
        f.TextEdt->SetText("there");
        TypeTarget(f, "b.rtf");
    });
    // The new target was typed without "#", so the old location "top" is gone, while the untouched
    // tip is kept.
    EXPECT_EQ(Links(), std::vector<std::string>{BuildHyperlinkField("b.rtf", "", "tip")});
    EXPECT_EQ(Plain(0), "see there now");
    // The edit moves the undo index by two, yet the single undo call below must bring back the
    // whole document as written before.
    EXPECT_EQ(doc->UndoIndex, undo + 2);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);

    // Deactivate keeps the text and drops the link.
    PlaceCaret(0, 5);
    Run([&](THyperlinkForm& f) {
        EXPECT_TRUE(f.RmvBtn->Visible());
        f.RmvBtn->Click();
    });
    EXPECT_EQ(Links(), std::vector<std::string>{});
    EXPECT_EQ(Plain(0), "see here now");
}

TEST_F(HyperlinkDlgTest, FileTargetsAreRelativeWhileTheOptionIsOn) {
    std::string title;
    // Answers the file dialog as if the user had picked this file, and notes the title it was
    // opened with.
    const pu::DialogHook savedHook = pu::SetDialogHook([&](pu::DialogRequest& r) {
        title = r.Title;
        r.FileName = "/work/docs/sub/a b.rtf";
        return true;
    });
    // The second row has to climb: from /work/other the file is reached through "..", then
    // docs/sub. The space in the name stays as it is.
    const struct { bool relative; const char* docName; const char* shown; } cases[] = {
        {true, "/work/docs/this.rtf", "sub/a b.rtf"},
        {true, "/work/other/this.rtf", "../docs/sub/a b.rtf"},
        {true, "", "/work/docs/sub/a b.rtf"},  // an untitled document has no folder
        {false, "/work/docs/this.rtf", "/work/docs/sub/a b.rtf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Open("\\pard see here\\par", 0, 0, 0, 0);
        doc->FileName = c.docName;
        // Starts from the opposite value, so that switching the check box once inside the dialog
        // ends at c.relative.
        Options.Internal.InsHLink_RelPaths = !c.relative;
        Run([&](THyperlinkForm& f) {
            f.RelPathChkBx->SetChecked(!f.RelPathChkBx->Checked());  // as a click: the option changes at once
            EXPECT_EQ(Options.Internal.InsHLink_RelPaths, c.relative);
            f.FileBtn->Click();
            EXPECT_EQ(f.URLEdt->GetText(), c.shown);
        });
        EXPECT_EQ(title, "Link to File");
    }
    pu::SetDialogHook(savedHook);
    doc->FileName.clear();
}

TEST_F(HyperlinkDlgTest, BookmarkFromAnotherDocument) {
    testing_support::TempDir dir;
    const std::string other = (dir / "other.rtf").string();
    const std::string plain = (dir / "plain.rtf").string();
    testing_support::WriteFileBytes(other, "{\\rtf1 {\\*\\bkmkstart Results}Results{\\*\\bkmkend Results}\\par}");
    testing_support::WriteFileBytes(plain, "{\\rtf1 nothing marked\\par}");
    // The hook below reads this by reference, so each row can choose another file without
    // installing the hooks again.
    std::string chosenFile;
    TCommandHooks hooks;
    hooks.OpenDocumentDialog = [&](std::vector<std::string>& files, int32_t&, bool*) {
        files = {chosenFile};
        return true;
    };
    SetCommandHooks(hooks);
    // Runs inside the hyperlink dialog's button click: picks the first bookmark, or an empty name
    // when the list is empty, and cancels if OK is refused, so that the nested dialog cannot hang
    // the test.
    SetBookmarkDlgShownHook([](TBookmarkForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.NameEdt->SetText(f.NameLstBx->ItemCount() > 0 ? f.NameLstBx->Item(0) : "");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
            if (f.GetModalResult() == pu::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    });
    const struct { const char* file; const char* target; const char* message; } cases[] = {
        {"other.rtf", "other.rtf#Results", ""},
        {"plain.rtf", "", "Sorry but this document contains no bookmarks."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        chosenFile = (dir / c.file).string();
        Open("\\pard see here\\par", 0, 4, 0, 8);
        doc->FileName = (dir / "this.rtf").string();
        // With relative paths on and both documents in one folder, the link is the bare file name
        // followed by "#Results".
        Options.Internal.InsHLink_RelPaths = true;
        asked.clear();
        Run([&](THyperlinkForm& f) {
            // A failed ASSERT leaves just this lambda; Run still cancels the dialog afterwards.
            ASSERT_TRUE(f.Bookmark2Btn->Enabled());
            f.Bookmark2Btn->Click();
            EXPECT_EQ(f.URLEdt->GetText(), c.target);
        });
        if (*c.message) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].Text, c.message);
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
    SetBookmarkDlgShownHook({});
    doc->FileName.clear();
}

}  // namespace
