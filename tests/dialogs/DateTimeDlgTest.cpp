// The Date & Time dialog opened by Insert Date and Time, and the Edit
// Date/Time Format dialog it rewrites pictures with: what is inserted (a
// field or the text of now, one undo step), the copy of the format data
// that only OK keeps, the languages' pictures, and the case conversions.
#include <algorithm>
#include <functional>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/DateTimeDlg.h"
#include "document/model/FieldTypes.h"
#include "foundation/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/ui/Simulate.h"
#include "proofing/AutoCorrect.h"

namespace {

using forms_testing::FocusOn;

using dialog_test::Choose;
using platform::ui::SimulateTyping;

// Drives the dialog from inside its own modal loop: Run installs an action that picks, clicks and
// closes the form, and the test checks the document and the format data once the command has
// returned. The fixture points Options.DateTimeFormats at its own member, so a test can read there
// what OK stored or Cancel left alone. Hooks have to be in place before the click or command that
// opens their dialog, because that call does not return until the dialog closes. The last test
// opens no dialog and checks the text functions directly.
class DateTimeDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedFormats_ = Options.DateTimeFormats;
        // Points at a member of this fixture, so TearDown has to put the old pointer back before
        // the fixture is destroyed.
        Options.DateTimeFormats = &formats;
        // Fixes the user's language, so which languages list the desktop formats does not depend
        // on the machine running the tests.
        SetDateFormatsUserLang(1033);
    }
    void TearDown() override {
        // The hooks outlive a test; one left set would act on the next dialog that some other test
        // opens.
        SetDateTimeShownHook({});
        SetEditDateFmtShownHook({});
        SetDateFormatsUserLang(0);
        Options.DateTimeFormats = savedFormats_;
        DialogTest::TearDown();
    }
    void Run(std::function<void(TDateTimeForm&)> act) {
        // The action is deferred until the form is showing, and Execute returns only after the
        // form closes, so each action has to end with Ok or Cancel.
        SetDateTimeShownHook([act](TDateTimeForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(3520);
    }
    // The next Edit Date/Time Format dialog gets this text, then OK (and
    // Cancel when OK was refused).
    void AnswerEdit(const std::string& text) {
        // The text is captured by value because the hook runs after AnswerEdit has returned, when
        // an Edit button is clicked.
        SetEditDateFmtShownHook([text](TEditDateFmtForm& f) {
            forms_testing::AfterShow(f, [&f, text] {
                FocusOn(*f.FormatEdt);
                f.FormatEdt->SelectAll();
                // Typing an empty string would send no key and leave the selected text in place,
                // so an empty answer is made with Backspace.
                if (text.empty()) platform::ui::SimulateKey(platform::ui::VK_BACK);
                else SimulateTyping(text);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
                // A refused OK leaves the modal result at none. Without this Cancel the nested
                // dialog would stay open and the Edit click that opened it would not return.
                if (f.GetModalResult() == platform::ui::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        });
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Moves to the list item of a picture index with the arrow keys;
    // false when it is not listed.
    static bool Pick(TDateTimeForm& f, int pictureIndex) {
        // A row number need not equal a picture index, since some languages leave pictures out;
        // the row's object carries the index.
        for (int i = 0; i < f.FormatsLstBx->ItemCount(); ++i)
            if (f.FormatsLstBx->ItemObject(i) == pictureIndex) {
                FocusOn(*f.FormatsLstBx);
                // Home gives a known start, so row i takes exactly i presses of Down; row 3 is
                // Home and three Downs.
                platform::ui::SimulateKey(platform::ui::VK_HOME);
                for (int k = 0; k < i; ++k) platform::ui::SimulateKey(platform::ui::VK_DOWN);
                // Confirms that the form itself followed the keys, not merely that the row exists.
                return f.SelectedIndex() == pictureIndex;
            }
        return false;
    }
    static bool Listed(TDateTimeForm& f, int pictureIndex) {
        for (int i = 0; i < f.FormatsLstBx->ItemCount(); ++i)
            if (f.FormatsLstBx->ItemObject(i) == pictureIndex) return true;
        return false;
    }

    TDateTimeFormatInfo formats;

private:
    TDateTimeFormatInfo* savedFormats_ = nullptr;
};

// The space after \lang1033 only ends the control word, so the paragraph text is "one" with no
// leading space.
constexpr char kEnglish[] = "\\pard\\plain\\lang1033 one\\par";

// US English pictures: 5 "yyyy-MM-dd", 2 "MMMM dd, yyyy", 18 "HH:mm".
struct TInsertCase {
    const char* Name;
    int Picture;
    // Index in the case box, which is also the value expected in LastUsedDateTimeCaseFormat after
    // OK; 1 is upper case.
    int Case;
    bool Field;
    uint8_t Type;             // of the field
    std::string Instruction;  // of the field
};

TEST_F(DateTimeDlgTest, OkInsertsTheChosenPictureAndOneUndoRestores) {
    // The short date's instruction is built from the locale at run time, so the row holds whatever
    // pattern the platform reports. The text row leaves type and instruction blank because they
    // are checked only for fields.
    const TInsertCase cases[] = {
        {"a date field", 5, 0, true, ftDate, "DATE \\@ \"yyyy-MM-dd\""},
        {"a time field in upper case", 18, 1, true, ftTime, "TIME \\@ \"HH:mm\" \\* Upper"},
        {"the short date of the locale written out", 0, 0, true, ftDate,
         "DATE \\@ \"" + EscapeFieldArgument(platform::LocaleShortDateFormat(1033)) + "\""},
        {"text of now in upper case", 2, 1, false, 0, ""},
    };
    for (const TInsertCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loads a fresh document for each case, while the format data is shared by all rounds and
        // keeps what the previous OK stored.
        Open(kEnglish, 0, 0, 0, 0);
        const std::string before = Written();
        Run([&](TDateTimeForm& f) {
            EXPECT_EQ(f.Lang(), 1033u);
            EXPECT_TRUE(Pick(f, c.Picture));
            Choose(*f.CaseCmbBx, c.Case);
            // A click toggles the box, so it is sent only when the present state differs from the
            // wanted one.
            if (f.UpdateChkBx->Checked() != c.Field) platform::ui::SimulateClick(*f.UpdateChkBx);
            Ok(f);
        });
        EXPECT_EQ(formats.LangInfo(1033).LastDateFmt, c.Picture);
        EXPECT_EQ(formats.LastUsedDateTimeCaseFormat, c.Case);
        EXPECT_EQ(formats.UpdDtTm, c.Field);
        if (c.Field) {
            const std::vector<TField*> fields = Fields(0);
            // Stops the test here when the count is wrong, since fields[0] below needs an element.
            ASSERT_EQ(fields.size(), 1u);
            EXPECT_EQ(fields[0]->Type, c.Type);
            EXPECT_EQ(fields[0]->Instruction, c.Instruction);
        } else {
            // The expected text is computed after the insertion. The picture has no time in it, so
            // the two agree unless midnight passes in between.
            std::string now = WideToUtf8(ApplyDateTimeCase(
                Utf8ToWide(FormatDateTimePicture("MMMM dd, yyyy", 1033, CurrentDateTimeParts())), 1));
            // Where the language asks for them, the date's spaces are
            // nonbreaking (a special character, code 12, in the text).
            if (AutocorrectManager().GetLangOptions(1033).NonbrSpcs) std::replace(now.begin(), now.end(), ' ', '\x0C');
            EXPECT_EQ(Plain(0), now + " one");  // smart spaces
        }
        // One call has to take back the whole insertion, including the space added before "one".
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(DateTimeDlgTest, CancelKeepsTheFormatDataAndTheDocument) {
    Open(kEnglish, 0, 0, 0, 0);
    const std::string before = Written();
    const int32_t lastBefore = formats.LangInfo(1033).LastDateFmt;
    // Armed before Run, but it takes effect only when the Edit button is clicked inside the
    // dialog.
    AnswerEdit("dd MMM");
    Run([&](TDateTimeForm& f) {
        EXPECT_TRUE(Pick(f, 5));
        f.DefDateBtn->Click();
        f.EditBtn->Click();
        // The form's copy already holds the new picture here; the checks after Cancel show that
        // the shared data never got it.
        EXPECT_EQ(f.LangInfo().Overrides[5], "dd MMM");
        EXPECT_TRUE(f.RestoreBtn->Enabled());
        Cancel(f);
    });
    EXPECT_EQ(Written(), before);
    const TLangDateTimeFormatInfo& info = formats.LangInfo(1033);
    EXPECT_EQ(info.Picture(5), "yyyy-MM-dd");
    EXPECT_EQ(info.LastDateFmt, lastBefore);
    // Picture 5 was made the default inside the dialog, so any other value here shows that the
    // choice was dropped.
    EXPECT_NE(info.DefDateFmt, 5);
}

TEST_F(DateTimeDlgTest, EditingRestoringAndTheDefaultsOfALanguage) {
    Open(kEnglish, 0, 0, 0, 0);
    Run([&](TDateTimeForm& f) {
        EXPECT_FALSE(f.RestoreBtn->Enabled());
        EXPECT_TRUE(Pick(f, 1));
        EXPECT_FALSE(f.EditBtn->Enabled()) << "the desktop's own formats are not edited";
        // Picture 1 is a date, so it can become the default date but not the default time; picture
        // 19 below is used for the time.
        EXPECT_TRUE(f.DefDateBtn->Enabled());
        EXPECT_FALSE(f.DefTimeBtn->Enabled());
        EXPECT_TRUE(Pick(f, 19));
        f.DefTimeBtn->Click();
        EXPECT_TRUE(Pick(f, 3));
        AnswerEdit("");  // refused: the dialog stays open, nothing changes
        f.EditBtn->Click();
        EXPECT_EQ(messages, std::vector<std::string>{"Please specify a non-blank format."});
        EXPECT_TRUE(f.LangInfo().Overrides[3].empty());
        AnswerEdit("'on' d MMMM");
        f.EditBtn->Click();
        // Rows show the picture applied to the form's own Moment, so the expected text must use
        // that moment and not the current time.
        EXPECT_EQ(f.FormatsLstBx->Item(f.FormatsLstBx->ItemIndex()),
                  FormatDateTimePicture("'on' d MMMM", 1033, f.Moment));
        EXPECT_TRUE(f.RestoreBtn->Enabled());
        f.RestoreBtn->Click();  // confirmed with Yes
        // The refused blank format was the first message and the restore question is the second.
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_FALSE(f.RestoreBtn->Enabled());
        EXPECT_EQ(f.FormatsLstBx->Item(f.FormatsLstBx->ItemIndex()),
                  FormatDateTimePicture("dd MMMM yyyy", 1033, f.Moment));
        // Edits once more after the restore, so that OK has an override to store.
        AnswerEdit("'on' d MMMM");
        f.EditBtn->Click();
        Ok(f);
    });
    const TLangDateTimeFormatInfo& info = formats.LangInfo(1033);
    EXPECT_EQ(info.DefTimeFmt, 19);
    EXPECT_EQ(info.Picture(3), "'on' d MMMM");
    EXPECT_TRUE(info.Stored);
}

TEST_F(DateTimeDlgTest, OnlyTheUsersOwnLanguageListsTheDesktopFormats) {
    // The text is German while the user's language stays 1033, so pictures 0 and 1, the desktop's
    // own, must be missing.
    Open("\\pard\\plain\\lang1031 eins\\par", 0, 0, 0, 0);
    Run([&](TDateTimeForm& f) {
        EXPECT_EQ(f.Lang(), 1031u);
        EXPECT_FALSE(Listed(f, 0));
        EXPECT_FALSE(Listed(f, 1));
        EXPECT_TRUE(Listed(f, 2));
        EXPECT_EQ(f.HintAt(18, 0), "");
        Cancel(f);
    });
    Open(kEnglish, 0, 0, 0, 0);
    Run([&](TDateTimeForm& f) {
        EXPECT_TRUE(Listed(f, 0));
        EXPECT_TRUE(Listed(f, 1));
        // The same call gave an empty hint for 1031, where the desktop formats are not listed.
        EXPECT_EQ(f.HintAt(18, 0), "\"Short Date\" format from the regional settings of the desktop");
        EXPECT_EQ(f.HintAt(18, 1), "\"Long Date\" format from the regional settings of the desktop");
        EXPECT_EQ(f.HintAt(5, f.LangInfo().DefDateFmt), "Default date format for the selected language");
        Cancel(f);
    });
}

TEST(DateTimeTextTest, CaseConversionsAndFieldArguments) {
    // Case 0 leaves the text alone, 1 raises it, 2 lowers it, 3 raises only the first letter and 4
    // the first letter of each word. Case 4 also lowers the rest, so "MONDAY" becomes "Monday".
    const struct {
        const char16_t* In;
        uint8_t Case;
        const char16_t* Out;
    } cases[] = {
        {u"monday, 3 march", 4, u"Monday, 3 March"},
        {u"MONDAY, 3 MARCH", 4, u"Monday, 3 March"},
        {u"monday, 3 march", 3, u"Monday, 3 march"},
        {u"\u00e9t\u00e9 mardi", 1, u"\u00c9T\u00c9 MARDI"},
        {u"Mardi 3 Mars", 2, u"mardi 3 mars"},
        {u"Mardi", 0, u"Mardi"},
        {u"", 4, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplyDateTimeCase(c.In, c.Case), c.Out);
    // Quotes and backslashes inside the picture each gain a backslash, so they cannot end the
    // quoted argument early. Case 0 adds no switch, while case 1 below appends \* Upper.
    EXPECT_EQ(DateTimeFieldArgument("dd'\"'MM \\", 1033, 0), "\\@ \"dd'\\\"'MM \\\\\"");
    EXPECT_EQ(DateTimeFieldArgument("dddd, MMMM dd, yyyy", 1033, 1), "\\@ \"dddd, MMMM dd, yyyy\" \\* Upper");
}

}  // namespace
