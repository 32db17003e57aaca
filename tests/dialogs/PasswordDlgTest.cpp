// The "Specify Password" dialogs: what the saving one refuses and keeps
// open, what it suggests again, the length limit, the opening one through
// the encrypted reader on a real file, and the password kept out of the
// settings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/PasswordDialogs.h"
#include "app/save/SaveCommands.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/files/FilePreview.h"
#include "dialogs/security/PasswordDlg.h"
#include "formats/read/DocLoad.h"
#include "formats/read/EncryptedOpen.h"
#include "formats/read/Encryption.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using platform::ui::SimulateTyping;

// Runs the real password dialogs through the same entry points the save commands and the reader
// use. Hooks, prompt, remembered passwords and the reuse option are global, so SetUp brings them
// to a known state and TearDown puts back the hooks and the prompt it found.
class PasswordDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The setter hands back the previous hooks, so they are read by swapping in an empty set
        // and putting the old one back at once.
        savedSave_ = SetSaveCommandHooks({});
        SetSaveCommandHooks(savedSave_);
        // The old prompt has to be taken before the dialogs are installed, or TearDown would have
        // the wrong one to restore.
        savedPrompt_ = SetPasswordPrompt({});
        InstallPasswordDialogs();
        ForgetRememberedPasswords();
        // With 0 neither dialog starts with its reuse box ticked. In these tests a tick in the
        // opening dialog gives 1 and a tick in the saving dialog gives 2.
        Options.LoadSave.ReuseEncPass = 0;
    }
    void TearDown() override {
        SetPasswordShownHook({});
        ForgetRememberedPasswords();
        SetPasswordPrompt(std::move(savedPrompt_));
        SetSaveCommandHooks(std::move(savedSave_));
        DialogTest::TearDown();
    }
    // Each step runs on the shown dialog in turn (one per time it shows).
    void Drive(std::vector<std::function<void(TEncPswdForm&)>> steps) {
        // The hook outlives this call and may be copied. Shared pointers keep the steps alive and
        // make all copies advance the same position. Steps that capture a test's locals by
        // reference must therefore run before that test returns.
        auto queue = std::make_shared<std::vector<std::function<void(TEncPswdForm&)>>>(std::move(steps));
        auto at = std::make_shared<size_t>(0);
        SetPasswordShownHook([queue, at](TEncPswdForm& f) {
            // An unexpected dialog fails the test and is then cancelled, since nobody else would
            // close it and its loop would not end. Too few dialogs go unnoticed here; tests that
            // care check what their steps recorded.
            if (*at >= queue->size()) {
                ADD_FAILURE() << "a password dialog too many";
                forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkCancel]->Click(); });
                return;
            }
            // The position moves on before the step runs, so a second dialog shown later gets the
            // next step.
            auto step = (*queue)[(*at)++];
            forms_testing::AfterShow(f, [&f, step] { step(f); });
        });
    }
    // A cast to a reference throws if the form is of another kind, so showing the opening dialog
    // by mistake cannot pass.
    static TEncPswdForSavingForm& Saving(TEncPswdForm& f) { return dynamic_cast<TEncPswdForSavingForm&>(f); }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Sends keystrokes instead of setting the text, so the boxes treat it as a user's input,
    // length limit included. The keys go to whatever has the focus, hence the focus call first.
    static void Type(platform::ui::Edit* e, const std::string& text) {
        forms_testing::FocusOn(*e);
        EXPECT_TRUE(SimulateTyping(text));
    }
    // The saving dialog through the save commands' hook.
    bool AskSaving(std::string& scrambled) {
        TSaveCommandHooks h = SetSaveCommandHooks({});
        SetSaveCommandHooks(h);
        // Returns false both when the dialog is cancelled and when no hook is installed, so a test
        // that expects false needs another sign that the dialog was shown.
        return h.AskPasswordForSaving && h.AskPasswordForSaving(scrambled);
    }
    // Undoes the scrambling only. What comes out is the key bytes made from the password, which is
    // why the tests compare it with PasswordKeyBytes and not with the typed text.
    std::string Clear(const std::string& scrambled) { return EncryptionManager().DecryptString(scrambled); }

    TSaveCommandHooks savedSave_;
    TPasswordPrompt savedPrompt_;
};

TEST_F(PasswordDlgTest, SavingRefusesWhatFailsTheChecksAndStaysOpen) {
    // FirstAfter and SecondAfter are what the boxes hold after the refusal. "seven77" is one
    // character short and both boxes are emptied; with only the second entry missing the first is
    // kept, so just the repeat has to be typed; "Eight888" differs in case alone and counts as a
    // mismatch, which empties both.
    struct Case {
        const char* First;
        const char* Second;
        const char* Message;
        const char* FirstAfter;
        const char* SecondAfter;
    } cases[] = {
        {"", "", "Please specify a non-blank password.", "", ""},
        {"seven77", "seven77", "The password cannot be shorter than 8 characters.", "", ""},
        {"eight888", "", "Please reenter password.", "eight888", ""},
        {"eight888", "Eight888", "Both password entries must match.", "", ""},
    };
    for (const Case& c : cases) {
        messages.clear();
        std::string first, second;
        Drive({[&](TEncPswdForm& form) {
            auto& f = Saving(form);
            Type(f.PasswordEdit, c.First);
            Type(f.ReenterEdit, c.Second);
            Ok(f);
            EXPECT_EQ(platform::ui::kModalNone, f.GetModalResult()) << c.First;  // still open
            // The texts are copied out while the form is still there, because the checks come
            // after the dialog has closed.
            first = f.PasswordEdit->GetText();
            second = f.ReenterEdit->GetText();
            Cancel(f);
        }});
        std::string scrambled;
        EXPECT_FALSE(AskSaving(scrambled)) << c.First;
        // A cancelled dialog must not hand over anything from the refused entries.
        EXPECT_TRUE(scrambled.empty());
        ASSERT_EQ(1u, messages.size()) << c.First;
        EXPECT_EQ(c.Message, messages[0]);
        EXPECT_EQ(c.FirstAfter, first) << c.First;
        EXPECT_EQ(c.SecondAfter, second) << c.First;
    }
}

TEST_F(PasswordDlgTest, SavingAcceptsEightCharactersAsScrambledKeyBytes) {
    // "eight888" has exactly eight characters, the shortest length that passes.
    Drive({[](TEncPswdForm& form) {
        auto& f = Saving(form);
        Type(f.PasswordEdit, "eight888");
        Type(f.ReenterEdit, "eight888");
        Ok(f);
    }});
    std::string scrambled;
    ASSERT_TRUE(AskSaving(scrambled));
    EXPECT_NE("eight888", scrambled);
    EXPECT_EQ(PasswordKeyBytes("eight888"), Clear(scrambled));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PasswordDlgTest, NoBoxTakesASixtyFifthCharacter) {
    // One character more than a box takes; the last keystroke has to be dropped, leaving 64.
    const std::string long65(65, 'k');
    std::vector<size_t> lengths;
    Drive({[&](TEncPswdForm& form) {
               auto& f = Saving(form);
               Type(f.PasswordEdit, long65);
               Type(f.ReenterEdit, long65);
               lengths = {f.PasswordEdit->GetText().size(), f.ReenterEdit->GetText().size()};
               Cancel(f);
           },
           [&](TEncPswdForm& form) {
               auto& f = dynamic_cast<TEncPswdForOpeningForm&>(form);
               Type(f.PasswordEdit, long65);
               lengths.push_back(f.PasswordEdit->GetText().size());
               Cancel(f);
           }});
    std::string out;
    // The order of the two calls matters: the first step expects the saving dialog and the second
    // the opening one.
    EXPECT_FALSE(AskSaving(out));
    EXPECT_FALSE(AskPasswordForOpening(out));
    // Three entries are needed to match, so this also proves that both dialogs were shown.
    EXPECT_EQ((std::vector<size_t>{64, 64, 64}), lengths);
}

// Ticking "Suggest" and leaving by "Close" keeps the setting but suggests
// nothing that was never checked; a password that passed OK is suggested
// next time, and a new run starts empty.
TEST_F(PasswordDlgTest, OnlyACheckedPasswordIsSuggestedAgain) {
    std::vector<std::string> seen;
    auto look = [&seen](TEncPswdForSavingForm& f) {
        // Joins both boxes into one string; a lone "|" means that both were empty.
        seen.push_back(f.PasswordEdit->GetText() + "|" + f.ReenterEdit->GetText());
    };
    Drive({[&](TEncPswdForm& form) {
               auto& f = Saving(form);
               Type(f.PasswordEdit, "unchecked");
               f.MemChkBx->SetChecked(true);
               EXPECT_EQ("Close", f.Buttons->ButtonsByKind[dbkCancel]->GetText());
               Cancel(f);
           },
           [&](TEncPswdForm& form) {
               auto& f = Saving(form);
               look(f);
               // The tick outlived the cancelled dialog although the password typed there did not.
               EXPECT_TRUE(f.MemChkBx->Checked());
               Type(f.PasswordEdit, "checked1");
               Type(f.ReenterEdit, "checked1");
               Ok(f);
           },
           [&](TEncPswdForm& form) {
               auto& f = Saving(form);
               look(f);
               // Nothing is typed, so OK has only the suggested text in both boxes to accept.
               Ok(f);
           },
           [&](TEncPswdForm& form) {
               look(Saving(form));
               Cancel(form);
           }});
    std::string scrambled;
    // The four calls use up the four steps in order: cancelled, accepted with new text, accepted
    // as suggested, and cancelled after the passwords were forgotten.
    EXPECT_FALSE(AskSaving(scrambled));
    EXPECT_EQ(2, Options.LoadSave.ReuseEncPass);
    EXPECT_TRUE(AskSaving(scrambled));
    EXPECT_TRUE(AskSaving(scrambled));  // OK on the suggestion
    EXPECT_EQ(PasswordKeyBytes("checked1"), Clear(scrambled));
    ForgetRememberedPasswords();        // as a restart
    EXPECT_FALSE(AskSaving(scrambled));
    // Three entries for four dialogs, because the first one does not look.
    EXPECT_EQ((std::vector<std::string>{"|", "checked1|checked1", "|"}), seen);
}

// The reader asks through the opening dialog: a wrong password gets the
// question and loses nothing, the right one opens the file, and with "all
// encrypted documents" ticked the next file opens without a prompt.
TEST_F(PasswordDlgTest, EncryptedFileOpensThroughThePrompt) {
    const std::string path = testing_support::FixturePath("encrypted/hello.cod");
    const std::string before = testing_support::ReadFileBytes(path);
    auto typeAndOk = [](const char* password, bool tick) {
        // Only the pointer to the password is captured, which is fine for the string literals
        // passed below but not for a temporary string's text.
        return [password, tick](TEncPswdForm& form) {
            auto& f = dynamic_cast<TEncPswdForOpeningForm&>(form);
            Type(f.PasswordEdit, password);
            if (tick) f.MemChkBx->SetChecked(true);
            Ok(f);
        };
    };
    auto open = [&path](TDoc& d) {
        TDocOpeningOptions o;
        o.FileName = path;
        o.Format = dfmtEncrypted;
        return LoadDocument(d, o);
    };
    // Wrong, then No to "try another password?".
    SetMessagePresenter([this](const TMessageRequest& r) {
        messages.push_back(r.Text);
        // No ends the attempt. Yes would bring a second prompt, for which Drive has no step.
        return uint16_t(mrNo);
    });
    // Differs from the right password only in the case of its first letter.
    Drive({typeAndOk("velmoria", false)});
    TDoc wrong;
    EXPECT_FALSE(open(wrong));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(kIncorrectPasswordText, messages[0]);
    EXPECT_EQ(before, testing_support::ReadFileBytes(path));
    // A password that failed must not be kept, or the next file would be tried with it silently.
    EXPECT_TRUE(RememberedOpeningPassword().empty());

    Drive({typeAndOk("Velmoria", true)});
    TDoc right;
    ASSERT_TRUE(open(right));
    EXPECT_EQ(1, Options.LoadSave.ReuseEncPass);
    const TPar* p = right.Par(0);
    ASSERT_NE(nullptr, p);
    // The text is built from pointer and size, so it does not rely on a closing zero. A result of
    // 0 means that the paragraph starts with the phrase.
    EXPECT_EQ(0, std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size))
                     .find("Hello, encrypted world."));
    // What is remembered is the scrambled form, so it is unscrambled for the comparison.
    EXPECT_EQ(PasswordKeyBytes("Velmoria"), Clear(RememberedOpeningPassword()));

    // With no steps, a prompt of any kind fails the test; the open can succeed only with the
    // password remembered above.
    Drive({});  // no prompt expected
    TDoc again;
    EXPECT_TRUE(open(again));
    EXPECT_EQ(before, testing_support::ReadFileBytes(path));
}

// The Open dialog's preview of an encrypted file asks nothing and shows
// nothing; opening the file then asks once.
TEST_F(PasswordDlgTest, ThePreviewOfAnEncryptedFileAsksNothing) {
    const std::string path = testing_support::FixturePath("encrypted/hello.cod");
    Drive({});  // a dialog now fails the test
    std::unique_ptr<TDoc> shown;
    // The format is left to detection. An encrypted file has to end as Failed, with no document
    // handed back, instead of asking for its password.
    EXPECT_EQ(LoadPreviewDocument(path, kDetectDocFormat, shown), TPreviewLoad::Failed);
    EXPECT_EQ(shown, nullptr);
    EXPECT_TRUE(messages.empty());

    int asked = 0;
    Drive({[&asked](TEncPswdForm& form) {
        // Counted as well as driven, so that a load without any prompt would fail too.
        ++asked;
        auto& f = dynamic_cast<TEncPswdForOpeningForm&>(form);
        Type(f.PasswordEdit, "Velmoria");
        Ok(f);
    }});
    TDoc opened;
    TDocOpeningOptions o;
    o.FileName = path;
    o.Format = kDetectDocFormat;
    EXPECT_TRUE(LoadDocument(opened, o));
    EXPECT_EQ(asked, 1);
}

// The typed password is in none of the settings written.
TEST_F(PasswordDlgTest, TypedPasswordStaysOutOfTheSettings) {
    Drive({[](TEncPswdForm& form) {
        auto& f = Saving(form);
        // Ticked so that the password is being remembered when the settings are written, the case
        // where it could most easily end up in the file.
        f.MemChkBx->SetChecked(true);
        Type(f.PasswordEdit, "secretpw9");
        Type(f.ReenterEdit, "secretpw9");
        Ok(f);
    }});
    std::string scrambled;
    ASSERT_TRUE(AskSaving(scrambled));
    testing_support::TempDir tmp;
    const std::string file = (tmp.path() / "settings.ini").string();
    ASSERT_TRUE(OptionsHolder().SaveOptionsToIniFile(Options, file));
    const std::string settings = testing_support::ReadFileBytes(file);
    EXPECT_EQ(std::string::npos, settings.find("secretpw9"));
    // Shows that the file really holds these settings; without it an empty file would pass the
    // check above.
    EXPECT_NE(std::string::npos, settings.find("ReuseEncPass=2"));
}

}  // namespace
