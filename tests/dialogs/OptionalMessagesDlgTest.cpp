// The Optional Messages and Document Formats & Templates dialogs: keys and
// clicks on the list, the answer kept for a switched-off question, the
// template chooser, OK and Cancel.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/options/DocFormatsDlg.h"
#include "dialogs/options/OptionalMessagesDlg.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/ui/OptionalMessages.h"
#include "support/TestSupport.h"

namespace {

using namespace platform::ui;

// Both dialogs are driven from inside: a hook installed beforehand gets the form, works its
// controls and closes it while the Execute call is still running. The hooks capture variables of
// the test by reference, so TearDown removes them before another test can open a dialog.
class OptionalMessagesDlgTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        SetOptionalMsgShownHook({});
        SetDocFmtShownHook({});
        SetDocFormatsServices({});
        DialogTest::TearDown();
    }
    // The list has an order of its own, so a question's id is not its row. Ids holds the id of
    // each row, and the position found there is the row, or -1 for an id that is not listed.
    static int ItemOf(const TOptionalMsgForm& f, uint8_t id) {
        auto it = std::find(f.Ids.begin(), f.Ids.end(), id);
        return it == f.Ids.end() ? -1 : int(it - f.Ids.begin());
    }
    // Moves the list's selection to the item with the keyboard and toggles
    // its check box with the space bar, as the user does.
    static void ToggleByKeys(TOptionalMsgForm& f, uint8_t id) {
        forms_testing::FocusOn(*f.ChkLstBx);
        SimulateKey(VK_HOME);
        // Home puts the selection on row 0, so the row number equals the number of Down presses.
        // An id outside the list gives -1 and no presses, and the space bar would then toggle the
        // first row, so callers must pass a listed id.
        for (int i = 0; i < ItemOf(f, id); ++i) SimulateKey(VK_DOWN);
        SimulateKey(VK_SPACE);
    }
    static std::vector<std::string> AnswerItems(const TOptionalMsgForm& f) {
        std::vector<std::string> items;
        for (int i = 0; i < f.AnswerCmbBx->ItemCount(); ++i) items.push_back(f.AnswerCmbBx->Item(i));
        return items;
    }
};

TEST_F(OptionalMessagesDlgTest, UncheckingRemembersAnOfferedButton) {
    struct TCase {
        // The high bit says that the question is switched off and its answer remembered; the low
        // seven bits are the index of the button that stands as the answer. With Yes, No and
        // Cancel offered, 0x01 names No, which is offered, and becomes 0x81. An index that is not
        // offered gives way to the first button other than Cancel.
        uint8_t Byte;
        uint16_t Buttons;
        uint8_t Result;
    };
    const TCase cases[] = {
        {0x00, mbYes | mbNo, 0x80},                 // Yes offered: remembered as Yes
        {0x01, mbYes | mbNo | mbCancel, 0x81},      // No kept
        {0x06, mbYes | mbNo, 0x80},                 // Ignore is not offered: the first button
        {0x00, mbOK, 0x82},                         // only OK
        {0x03, mbYes | mbNo | mbCancel, 0x80},      // Cancel never stands as the answer
        {0x00, mbCancel | mbNo | mbIgnore, 0x81},   // the first button other than Cancel
        {0x7F, mbNo | mbIgnore, 0x81},              // a damaged index
        {0x05, 0, 0x85},                            // nothing offered: the old index stays
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Byte));
        EXPECT_EQ(c.Result, UncheckedOptionalAnswer(c.Byte, c.Buttons));
    }
    // Placeholders become ### for text and # for a number, and a line break becomes a space
    // because a list row has one line. With the second argument true the break stays, which is the
    // form used for hints.
    EXPECT_EQ("Save ### as # pages? Now", OptionalMessageListText("Save %s as %d pages?\rNow"));
    EXPECT_EQ("a ###\rb", OptionalMessageListText("a %s\rb", true));
}

TEST_F(OptionalMessagesDlgTest, ListsEveryQuestionAndEditsACopy) {
    std::vector<uint8_t> answers(kOptionalMessageIds, 0);
    answers[3] = 0x81;   // switched off, answered No
    answers[0] = 0x06;   // shown; a stored index (Ignore) the question does not offer
    struct TStep {
        uint8_t Id;
        uint8_t After;   // the byte after the space bar
        std::vector<std::string> Answers;   // the answer box then; empty: hidden
    };
    // The steps run in this order on one form, and each starts from what the earlier ones left.
    // Question 3 is checked first, which clears its byte, so switching it off again gives 0x80 and
    // not the 0x81 it began with.
    const TStep steps[] = {
        {3, 0x00, {}},                   // checked again: asked again
        {3, 0x80, {"Yes", "No"}},        // off again: Yes, as checking forgot No; no Cancel
        {0, 0x80, {"Yes", "No"}},        // the stored Ignore gives way to Yes
        {8, 0x81, {"No", "Ignore"}},     // Yes is not offered: No, the first one
        {26, 0x82, {"OK"}},
    };
    // The hook captures this by reference, so the same hook ends the first run with Cancel and the
    // second with OK.
    bool ok = true;
    SetOptionalMsgShownHook([&](TOptionalMsgForm& f) {
        forms_testing::AfterShow(f, [&] {
            ASSERT_EQ(OptionalMessageListOrder().size(), 46u);
            EXPECT_EQ(f.Ids, OptionalMessageListOrder());
            EXPECT_EQ(f.ChkLstBx->ItemCount(), 46);
            // A checked row means the question is still asked, hence the negation: the box is
            // checked exactly when the remembered bit is clear.
            for (int i = 0; i < 46; ++i)
                EXPECT_EQ(f.ChkLstBx->ItemChecked(i), !(answers[f.Ids[i]] & kAnswerRemembered)) << i;
            EXPECT_FALSE(f.AnswerCmbBx->Visible()) << "the first question is shown";
            for (const TStep& s : steps) {
                SCOPED_TRACE(int(s.Id));
                ToggleByKeys(f, s.Id);
                EXPECT_EQ(s.After, f.Answers[s.Id]);
                EXPECT_EQ(!s.Answers.empty(), f.AnswerCmbBx->Visible());
                if (!s.Answers.empty()) EXPECT_EQ(s.Answers, AnswerItems(f));
            }
            // Id 8 (No, Ignore): the user picks Ignore as the answer.
            ToggleByKeys(f, 8);
            // The steps left question 8 switched off at 0x81. The first toggle switches it on,
            // this one switches it off again, so the answer box is visible and back at No before
            // the second answer is picked.
            ToggleByKeys(f, 8);
            dialog_test::Choose(*f.AnswerCmbBx, 1);
            // Ignore has button index 6, so with the remembered bit the byte is 0x80 + 6 = 0x86.
            EXPECT_EQ(0x86, f.Answers[8]);
            EXPECT_EQ(answers[3], 0x81) << "the caller's block waits for OK";
            f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click();
        });
    });
    const std::vector<uint8_t> before = answers;
    ok = false;
    // Cancel must return false and leave every byte of the caller's block alone, although the hook
    // went through all steps on the form's copy.
    EXPECT_FALSE(ExecuteOptionalMessagesDialog(answers));
    EXPECT_EQ(before, answers);
    ok = true;
    EXPECT_TRUE(ExecuteOptionalMessagesDialog(answers));
    EXPECT_EQ(0x80, answers[3]);
    EXPECT_EQ(0x86, answers[8]);
    EXPECT_EQ(0x82, answers[26]);
    // This question started as 0x06, an Ignore it does not offer. Switching it off replaced that
    // index with Yes.
    EXPECT_EQ(0x80, answers[0]);
    // A short block grows rather than being read past its end.
    std::vector<uint8_t> shortBlock(3, 0x80);
    ok = true;
    // A new hook replaces the old one because the checks there compare the form with the other
    // block. This one only confirms.
    SetOptionalMsgShownHook([](TOptionalMsgForm& f) {
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    });
    EXPECT_TRUE(ExecuteOptionalMessagesDialog(shortBlock));
    EXPECT_EQ(shortBlock.size(), size_t(kOptionalMessageIds));
}

TEST_F(OptionalMessagesDlgTest, OnlyShortenedTextsGetTheWholeTextAsHint) {
    const std::vector<uint8_t> answers(kOptionalMessageIds, 0);
    // Width 0 stands for the list as the dialog makes it; 260 makes it narrow enough to force
    // shortening.
    for (int width : {0, 260}) {
        SCOPED_TRACE(width);
        TOptionalMsgForm f(nullptr, answers);
        if (width) {
            f.ChkLstBx->SetWidth(width);
            // Texts are shortened while the list is filled, so a changed width takes effect only
            // after filling it again.
            f.FillList();
        }
        int whole = 0;
        for (int i = 0; i < f.ChkLstBx->ItemCount(); ++i) {
            SCOPED_TRACE(i);
            const char* text = OptionalMessageEntry(f.Ids[i])->Text;
            const std::string full = OptionalMessageListText(text);
            const bool shortened = std::count(f.Shortened.begin(), f.Shortened.end(), i) > 0;
            const platform::Rect r = f.ChkLstBx->ItemRect(i);
            // The mouse handler sets the hint for the row under the pointer. It is called directly
            // with a point 30 pixels into the row, at half its height, so the form need not be
            // shown.
            f.ChkLstBxMouseMove(r.left + 30, (r.top + r.bottom) / 2);
            if (shortened) {
                const std::string shown = f.ChkLstBx->Item(i);
                ASSERT_GT(shown.size(), 3u);
                EXPECT_EQ(shown.substr(shown.size() - 3), "...");
                // Without its three dots the row must be the exact beginning of the full text, so
                // shortening may cut the end but alter nothing before it.
                EXPECT_EQ(full.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
                EXPECT_EQ(f.ChkLstBx->Hint(), OptionalMessageListText(text, true));
            } else {
                ++whole;
                EXPECT_EQ(f.ChkLstBx->Item(i), full);
                // Rows visited earlier may have set a hint, so an empty one here also shows that
                // the handler clears it for a text that fits.
                EXPECT_EQ(f.ChkLstBx->Hint(), "");
            }
        }
        EXPECT_EQ(f.ChkLstBx->ItemCount(), 46);
        EXPECT_GT(whole, 0);
        if (width) EXPECT_GT(f.Shortened.size(), 5u) << "a narrow list shortens the long questions";
        else EXPECT_TRUE(f.Shortened.empty()) << "the dialog's list fits every question";
    }
}

// This adds a real templates folder with three files and a chooser that answers from the test. A
// name that was not written there, such as Gone.rtf, is a missing template for the dialog.
class DocFormatsDlgTest : public OptionalMessagesDlgTest {
protected:
    void SetUp() override {
        OptionalMessagesDlgTest::SetUp();
        // The trailing slash is needed because file names are appended to the folder directly.
        folder_ = tmp_.str() + "/";
        for (const char* name : {"Normal.rtf", "Plain.rtf", "Letters/Letter.rtf"}) {
            // One template lies in a subfolder, which has to exist before the stream can create
            // the file.
            std::filesystem::create_directories(std::filesystem::path(folder_ + name).parent_path());
            std::ofstream(folder_ + name) << "{\\rtf1 x\\par}";
        }
        TDocFormatsServices s;
        s.TemplatesFolder = [this] { return folder_; };
        s.ChooseTemplateFile = [this](std::string& name, const std::string& title) {
            // Title and proposed name are recorded before the answer, so a cancelled chooser
            // counts as asked too. With an empty choice the name is left as it came.
            asked.push_back(title + ":" + name);
            if (choice.empty()) return false;
            name = choice;
            return true;
        };
        SetDocFormatsServices(s);
    }
    testing_support::TempDir tmp_;
    std::string folder_;
    std::vector<std::string> asked;
    std::string choice;
};

TEST_F(DocFormatsDlgTest, TemplatesAndDefaultFormatByCommand) {
    // The command reaches the dialog through this table, so the test puts the real dialog there
    // and then goes the whole way from command 643.
    CommandDialogs().ExecuteDocFormatsDialog = [] { return ExecuteDocFormatsDialog(Options); };
    Options.General.DefDocTemplates = TDefDocTemplates{};
    Options.General.DefDocTemplates.Template_DOCX = "Gone.rtf";
    struct TCase {
        const char* Name;
        bool Ok;
        const char* Choice;      // what the chooser answers; "" cancels it
    };
    const TCase cases[] = {{"cancelled", false, "Letters/Letter.rtf"}, {"chooser cancelled", true, ""},
                           {"confirmed", true, "Letters/Letter.rtf"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The options as they stand before this case. The hook compares the form with them, and
        // after Cancel they are what must still be in place.
        const TDefDocTemplates before = Options.General.DefDocTemplates;
        messages.clear();
        asked.clear();
        choice = c.Choice;
        SetDocFmtShownHook([&](TDocFmtAssocForm& f) {
            forms_testing::AfterShow(f, [&] {
                EXPECT_EQ(f.TemplateEdt->GetText(), before.Template_RTF);
                EXPECT_TRUE(messages.empty()) << "the RTF template exists";
                // The DOCX entry names a deleted file: reported, the name kept.
                forms_testing::FocusOn(*f.DocFmtLstBx);
                // The list opens on the RTF format; two steps down reach DOCX.
                SimulateKey(VK_DOWN);
                SimulateKey(VK_DOWN);
                EXPECT_EQ(f.SelectedFormat(), dfmtDocx);
                EXPECT_EQ(f.TemplateEdt->GetText(), "Gone.rtf");
                // The missing file is reported exactly once, when its format is selected. The name
                // stays in the edit and is what the chooser then proposes.
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0], "Cannot open file \"" + folder_ + "Gone.rtf\".");
                SimulateClick(*f.ChangeTemplateBtn);
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_EQ(asked[0], "Choose Document Template:Gone.rtf");
                EXPECT_EQ(f.TemplateEdt->GetText(), *c.Choice ? c.Choice : "Gone.rtf");
                dialog_test::Choose(*f.DocFmtCmbBx, 4);
                f.Buttons->ButtonsByKind[c.Ok ? dbkOK : dbkCancel]->Click();
            });
        });
        GetCommandManager().Execute(643);
        const TDefDocTemplates& after = Options.General.DefDocTemplates;
        // The last used template is Gone.rtf in all three cases, whatever the chooser returned and
        // even after Cancel, so it is not among the values that wait for OK.
        EXPECT_EQ(Options.Internal.LastUsedDocTemplate, "Gone.rtf");
        if (!c.Ok) {
            EXPECT_EQ(after.DefDocFmt, before.DefDocFmt);
            EXPECT_EQ(after.Template_DOCX, before.Template_DOCX);
            continue;
        }
        EXPECT_EQ(after.DefDocFmt, dfmtText);
        EXPECT_EQ(after.Template_DOCX, *c.Choice ? c.Choice : "Gone.rtf");
        EXPECT_EQ(after.Template_RTF, "Normal.rtf");
        EXPECT_EQ(after.Template_TXT, "Plain.rtf");
        // A confirmed choice has replaced the missing name. It is put back so that the table's
        // cases do not depend on their order.
        Options.General.DefDocTemplates.Template_DOCX = "Gone.rtf";
    }
}

}  // namespace
