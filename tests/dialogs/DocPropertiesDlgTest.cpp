// The Document Properties dialog opened by File | Properties and by a save
// that offers the properties: typed texts reach the document without an
// undo step, Cancel changes nothing, and the 2048-character limit never
// cuts a text the user did not touch.
#include <functional>
#include <string>

#include "app/save/SaveCommands.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/DocPropertiesDlg.h"
#include "foundation/text/CodePages.h"
#include "platform/ui/Simulate.h"

namespace {

using forms_testing::FocusOn;

using platform::ui::SimulateKey;
using platform::ui::SimulateTyping;

// Opens the properties dialog by command or through the save prompt, types into its boxes from
// inside the modal loop, and compares the document's properties or its written form afterwards.
// Run queues the action and then executes the command, which returns once the action has closed
// the form with Ok or Cancel. The last test sets the hook itself, because there the save prompt
// opens the dialog. The save hooks are saved and put back around each test.
class DocPropertiesDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        // Setting new hooks is what returns the old ones, so they are read by swapping in an empty
        // set and then put back at once.
        savedSave_ = SetSaveCommandHooks({});
        SetSaveCommandHooks(savedSave_);
        DialogTest::SetUp();
    }
    void TearDown() override {
        SetDocPropertiesShownHook({});
        SetDocPropertiesDialog(nullptr);
        SetSaveCommandHooks(std::move(savedSave_));
        DialogTest::TearDown();
    }
    void Run(std::function<void(TDocPropertiesForm&)> act) {
        SetDocPropertiesShownHook(
            [act](TDocPropertiesForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(240);
    }
    static void Ok(TDocPropertiesForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TDocPropertiesForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Replaces the box's text by typing, as the user does.
    static void Retype(platform::ui::Edit& e, const std::string& text) {
        FocusOn(e);
        // With everything selected, the first typed character replaces the old text instead of
        // adding to it.
        e.SelectAll();
        SimulateTyping(text);
    }

private:
    TSaveCommandHooks savedSave_;
};

// The comment holds \'0d\'0a, a carriage return and line feed, so it loads as two lines.
constexpr char kInfo[] =
    "{\\info{\\title Old title}{\\subject Old subject}{\\author Ann}{\\keywords a b}"
    "{\\doccomm first\\'0d\\'0asecond}}\\pard one\\par";

TEST_F(DocPropertiesDlgTest, TypedTextsReachTheDocumentWithoutAnUndoStep) {
    Open(kInfo, 0, 0, 0, 0);
    EXPECT_EQ(doc->DocProps.Comments, u"first\r\nsecond");
    // Kept to show that OK adds no undo step, even though the document is marked as modified.
    const int32_t undo = doc->UndoIndex;
    Run([](TDocPropertiesForm& f) {
        EXPECT_EQ(f.TitleEdt->GetText(), "Old title");
        EXPECT_EQ(f.AuthorEdt->GetText(), "Ann");
        // The memo shows a bare line feed where the document stores CR LF; the check after OK
        // shows that the pair is put back.
        EXPECT_EQ(f.CommentsMemo->GetText(), "first\nsecond");
        Retype(*f.TitleEdt, "Report \xC3\xA9t\xC3\xA9");
        Retype(*f.KeywordsEdt, "x y z");
        FocusOn(*f.CommentsMemo);
        // Ctrl+End goes to the end of the last line, so the new line follows "second".
        SimulateKey(platform::ui::VK_END, platform::ui::ssCtrl);
        SimulateKey(platform::ui::VK_RETURN);
        SimulateTyping("third");
        // Return in the memo has to start a new line; had it pressed the default button, the form
        // would already have a result.
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        Ok(f);
    });
    EXPECT_EQ(doc->DocProps.Title, u"Report \u00e9t\u00e9");
    // The subject and author boxes were not touched, and OK must write them back unchanged.
    EXPECT_EQ(doc->DocProps.Subject, u"Old subject");
    EXPECT_EQ(doc->DocProps.Author, u"Ann");
    EXPECT_EQ(doc->DocProps.Keywords, u"x y z");
    EXPECT_EQ(doc->DocProps.Comments, u"first\r\nsecond\r\nthird");
    EXPECT_EQ(doc->UndoIndex, undo);
    EXPECT_TRUE(doc->Modified);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DocPropertiesDlgTest, CancelAfterEditingLeavesTheDocumentAsItWas) {
    Open(kInfo, 0, 0, 0, 0);
    const std::string before = Written();
    Run([](TDocPropertiesForm& f) {
        Retype(*f.TitleEdt, "Changed");
        Retype(*f.SubjectEdt, "");
        Cancel(f);
    });
    EXPECT_EQ(Written(), before);
    // The boxes were edited, yet Cancel must not even mark the document as modified.
    EXPECT_FALSE(doc->Modified);
}

TEST_F(DocPropertiesDlgTest, TheLimitCutsTypingButNotAnUntouchedLongText) {
    const std::string longTitle(3000, 't');
    Open(("{\\info{\\title " + longTitle + "}}\\pard one\\par").c_str(), 0, 0, 0, 0);
    // Loading does not apply the limit, so the document starts with a title longer than the box
    // lets a user type.
    ASSERT_EQ(doc->DocProps.Title.size(), 3000u);
    Run([](TDocPropertiesForm& f) {
        // A box one short of full takes one more typed character.
        f.SubjectEdt->SetText(std::string(kDocPropertyMaxLength - 1, 's'));
        FocusOn(*f.SubjectEdt);
        // Moves the caret behind the filler, so the accepted letter lands at the end, where the
        // check expects it.
        SimulateKey(platform::ui::VK_END);
        SimulateTyping("xyz");
        Ok(f);
    });
    // The dialog was closed with OK, so the long title went through it and still has to keep all
    // 3000 characters.
    EXPECT_EQ(doc->DocProps.Title.size(), 3000u);
    EXPECT_EQ(doc->DocProps.Subject, Utf8ToWide(std::string(kDocPropertyMaxLength - 1, 's') + "x"));
}

TEST_F(DocPropertiesDlgTest, ASaveThatOffersThePropertiesStopsOnCancel) {
    // Changes the global options; the base fixture puts them back in TearDown.
    Options.LoadSave.OfferDocProp = true;
    Open(kInfo, 0, 0, 0, 0);
    const std::string before = Written();
    bool shown = false;
    SetDocPropertiesShownHook([&shown](TDocPropertiesForm& f) {
        // Recorded so that the false result below cannot come from a prompt that never opened the
        // dialog.
        shown = true;
        forms_testing::AfterShow(f, [&f] {
            Retype(*f.AuthorEdt, "Bob");
            Cancel(f);
        });
    });
    // False tells the caller not to go on with the save, and the typed author must not have
    // reached the document.
    EXPECT_FALSE(DocPromptProperties(*doc, true));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Written(), before);
}

}  // namespace
