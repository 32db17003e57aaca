// The Spellcheckers & Dictionaries dialog: engines and their dictionaries,
// uninstalling, user dictionaries, and the backup that Cancel restores.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/proofing/SpellcheckersDlg.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/system/AtomicFile.h"
#include "platform/ui/Simulate.h"
#include "proofing/SpellcheckFilesBackup.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the dialog that manages spelling engines against real files in a temporary folder, and
// checks both its lists and what is left on disk. SetUp writes three engines: English and German
// share one dictionary, and Dutch names a system one. OnDialog() stores an action that runs once
// the dialog is shown, and ExecuteSpellcheckersDialog() then opens it and tells OK from Cancel.
// Uninstalling deletes files at once, so Cancel depends on the backup taken beforehand. The
// manager, the hooks, the simulated full disk and the backup are global, and TearDown resets them.
class SpellcheckersDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Temporary files get a folder outside dir_, so they do not mix with the engine files the
        // tests look at.
        fs::create_directories(tmp_.path() / "t");
        SetTempFolderBase((tmp_.path() / "t").string());
        // 400 words make this file larger than the 200 bytes that the full-disk test allows, while
        // the small description files stay below that limit.
        Write("en.zlx", BuildCompiledLexicon(Words("apple", 400), 1033));
        Write("shared.zlx", BuildCompiledLexicon({"shared"}, 1033));
        Write("en-user.tlx", "myword\r\n");
        Write("en.vsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=2\r\nLexicon1=en.zlx\r\n"
                        "Lexicon2=shared.zlx\r\n[Editable Lexicons]\r\nCount=1\r\nLexicon1=en-user.tlx\r\n");
        Write("de.vsc", "[General]\r\nLanguage=1031\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=shared.zlx\r\n");
        // A system dictionary is listed by name and never touched.
        Write("nl.vsc", "[General]\r\nLanguage=1043\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                        "Lexicon1=en_US.dic\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        savedFolder_ = m->Folder;
        m->Folder = dir_.str();
        m->FindEngines();
    }
    void TearDown() override {
        SetSpellcheckersShownHook({});
        SpellcheckersDialogHooks() = {};
        // The simulated full disk is lifted before anything else is written or cleaned up; a test
        // that stopped early may have left it on.
        platform::SimulateDiskFullAfter(-1);
        EndSpellcheckFilesBackup();
        TSpellcheckManager* m = GetSpellcheckManager();
        m->Engines.clear();
        m->Folder = savedFolder_;
        ResetTempFolder();
        DialogTest::TearDown();
    }
    static std::vector<std::string> Words(const std::string& stem, int n) {
        std::vector<std::string> w;
        // 100003 is prime, so the numbers do not repeat for the counts used here. They are also
        // out of order: i = 12 gives 95028 and i = 13 gives 102947 - 100003 = 2944.
        for (int i = 0; i < n; ++i) w.push_back(stem + std::to_string(i * 7919 % 100003));
        return w;
    }
    void Write(const std::string& name, const std::string& bytes) { testing_support::WriteFileBytes(dir_ / name, bytes); }
    bool Exists(const std::string& name) const { return fs::exists(dir_.path() / name); }
    std::string Read(const std::string& name) const { return testing_support::ReadFileBytes(dir_ / name); }
    // Finds the first line that contains the text, as a line may hold more than the language name.
    // Returns -1 if there is none.
    static int IndexOf(TSpellcheckEditForm& f, const std::string& line) {
        for (int i = 0; i < f.SystemLstBx->ItemCount(); ++i)
            if (f.SystemLstBx->Item(i).find(line) != std::string::npos) return i;
        return -1;
    }
    // Moving the selection in code is followed by the form's own click handler, so that the
    // dictionary lists and buttons follow the new engine.
    static void Select(TSpellcheckEditForm& f, int index) {
        f.SystemLstBx->SetItemIndex(index);
        f.SystemLstBxClick();
    }
    // Only stores the action; nothing runs until ExecuteSpellcheckersDialog() opens the form. The
    // hook keeps its own copy of act, and the action has to end with Ok() or Cancel() to leave the
    // modal loop.
    void OnDialog(std::function<void(TSpellcheckEditForm&)> act) {
        SetSpellcheckersShownHook([act](TSpellcheckEditForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    std::vector<std::string> Lines(platform::ui::ListBox& l) {
        std::vector<std::string> v;
        for (int i = 0; i < l.ItemCount(); ++i) v.push_back(l.Item(i));
        return v;
    }

    testing_support::TempDir dir_, tmp_;
    std::string savedFolder_;
};

// Looks for a part of a message, so tests need not repeat names and paths that the message also
// contains.
bool Has(const std::vector<std::string>& v, const std::string& s) {
    for (const auto& x : v)
        if (x.find(s) != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(SpellcheckersDlgTest, UninstallLeavesSharedAndSystemFilesAndCancelBringsItBack) {
    // The bytes are kept so that the restored files can be compared in full and not merely found
    // to exist.
    const std::string enVsc = Read("en.vsc"), enZlx = Read("en.zlx"), user = Read("en-user.tlx");
    std::vector<std::string> mainOfEnglish, mainOfDutch, userOfEnglish;
    OnDialog([&](TSpellcheckEditForm& f) {
        ASSERT_EQ(f.SystemLstBx->ItemCount(), 3);
        const int en = IndexOf(f, "English");
        ASSERT_GE(en, 0);
        Select(f, IndexOf(f, "Dutch"));
        mainOfDutch = Lines(*f.MainLexLstBx);
        Select(f, en);
        mainOfEnglish = Lines(*f.MainLexLstBx);
        userOfEnglish = Lines(*f.UsrLexLstBx);
        EXPECT_TRUE(f.AddUsrLexBtn->Enabled());
        EXPECT_TRUE(f.RmvUsrLexBtn->Enabled());
        // The files are gone while the dialog is still open, not only after OK. That is why the
        // checks on disk can stand inside the action.
        f.UninstallBtn->Click();
        EXPECT_EQ(f.SystemLstBx->ItemCount(), 2);
        EXPECT_FALSE(Exists("en.vsc"));
        EXPECT_FALSE(Exists("en.zlx"));
        EXPECT_FALSE(Exists("en-user.tlx"));
        EXPECT_TRUE(Exists("shared.zlx"));  // German lists it too
        Cancel(f);
    });
    EXPECT_FALSE(ExecuteSpellcheckersDialog());
    EXPECT_EQ(mainOfEnglish, (std::vector<std::string>{"en.zlx", "shared.zlx"}));
    EXPECT_EQ(mainOfDutch, std::vector<std::string>{"en_US.dic"});
    EXPECT_EQ(userOfEnglish, std::vector<std::string>{"en-user.tlx"});
    EXPECT_TRUE(Has(messages, "Are you sure that you want to remove the English"));
    EXPECT_EQ(Read("en.vsc"), enVsc);
    EXPECT_EQ(Read("en.zlx"), enZlx);
    EXPECT_EQ(Read("en-user.tlx"), user);
    // Cancel restores the manager's list as well as the files: three engines again after two.
    EXPECT_EQ(GetSpellcheckManager()->Engines.size(), 3u);

    // The system's dictionary never counts among what uninstalling deletes.
    TSpellcheckManager& m = *GetSpellcheckManager();
    // Each path to be removed has to begin with the spelling folder, which rules out a file of the
    // system.
    for (size_t i = 0; i < m.Engines.size(); ++i)
        for (const auto& f : EngineFilesToRemove(m, i)) EXPECT_EQ(f.rfind(dir_.str(), 0), 0u) << f;
}

TEST_F(SpellcheckersDlgTest, AnIncompleteBackupRefusesUninstallAndAFailedRestoreIsReported) {
    // A copy of the biggest file fails, as on a full disk.
    platform::SimulateDiskFullAfter(200);
    // Makes sure the limit really bites: a smaller dictionary would be copied whole and the test
    // would prove nothing.
    ASSERT_GT(Read("en.zlx").size(), 200u);
    OnDialog([&](TSpellcheckEditForm& f) {
        Select(f, IndexOf(f, "English"));
        f.UninstallBtn->Click();
        // Without a whole backup Cancel could not bring the engine back, so the uninstall is
        // refused before the user is asked to confirm it.
        EXPECT_EQ(f.SystemLstBx->ItemCount(), 3);
        Cancel(f);
    });
    ExecuteSpellcheckersDialog();
    platform::SimulateDiskFullAfter(-1);
    EXPECT_TRUE(Has(messages, "cannot be uninstalled"));
    EXPECT_FALSE(Has(messages, "Are you sure"));
    EXPECT_TRUE(Exists("en.vsc") && Exists("en.zlx") && Exists("en-user.tlx"));

    // Whole copies, but putting one back fails: the user is told which.
    messages.clear();
    const std::string enZlx = Read("en.zlx");
    OnDialog([&](TSpellcheckEditForm& f) {
        Select(f, IndexOf(f, "English"));
        f.UninstallBtn->Click();
        // The limit is set only after the uninstall, so the backup is whole and it is the restore
        // that fails.
        platform::SimulateDiskFullAfter(200);
        Cancel(f);
    });
    ExecuteSpellcheckersDialog();
    platform::SimulateDiskFullAfter(-1);
    EXPECT_TRUE(Has(messages, "could not be restored"));
    EXPECT_TRUE(Has(messages, "en.zlx"));
    // One file that cannot be put back does not stop the others: the small description is there
    // again.
    EXPECT_TRUE(Exists("en.vsc"));
}

TEST_F(SpellcheckersDlgTest, UserDictionariesComeOnlyFromTheSpellcheckFolder) {
    Write("extra.tlx", "extra\r\n");
    // The first file lies outside the spelling folder and the second inside it.
    std::vector<std::string> offered = {"/tmp/elsewhere.tlx", (dir_ / "extra.tlx").string()};
    // Plays the file chooser. For a new dictionary it accepts the proposed name; for an existing
    // one it hands out the offered files in order, and declines when they run out.
    SpellcheckersDialogHooks().ChooseFile = [&](bool create, const std::string& folder, std::string& name) {
        if (create) {
            EXPECT_EQ(name, folder + "My Dictionary 1.tlx");
            return true;
        }
        if (offered.empty()) return false;
        name = offered.front();
        offered.erase(offered.begin());
        return true;
    };
    std::vector<std::string> afterAdd, afterNew, afterRemove;
    OnDialog([&](TSpellcheckEditForm& f) {
        Select(f, IndexOf(f, "English"));
        // One click uses up both offers: the outside file is refused with a message, the chooser
        // comes up again, and the second file is taken.
        f.AddUsrLexBtn->Click();
        afterAdd = Lines(*f.UsrLexLstBx);
        f.NewUsrLexBtn->Click();
        afterNew = Lines(*f.UsrLexLstBx);
        // Index 0 is "en-user.tlx", the dictionary the engine began with.
        f.UsrLexLstBx->SetItemIndex(0);
        f.UsrLexLstBxClick();
        f.RmvUsrLexBtn->Click();
        afterRemove = Lines(*f.UsrLexLstBx);
        Ok(f);
    });
    EXPECT_TRUE(ExecuteSpellcheckersDialog());
    EXPECT_TRUE(Has(messages, "Spellchecker files should be stored under this folder"));
    EXPECT_EQ(afterAdd, (std::vector<std::string>{"en-user.tlx", "extra.tlx"}));
    EXPECT_EQ(afterNew, (std::vector<std::string>{"en-user.tlx", "extra.tlx", "My Dictionary 1.tlx"}));
    EXPECT_EQ(afterRemove, (std::vector<std::string>{"extra.tlx", "My Dictionary 1.tlx"}));
    EXPECT_TRUE(Exists("en-user.tlx"));  // removed from the engine, not deleted
    EXPECT_TRUE(Exists("My Dictionary 1.tlx"));
    // OK does not end the backup, since an enclosing options editor could still be cancelled; that
    // is done here.
    EndSpellcheckersChanges();
}

TEST_F(SpellcheckersDlgTest, CancellingASecondOpeningUndoesOnlyItsOwnChanges) {
    // First opening inside the options editor: a user dictionary goes; OK.
    OnDialog([&](TSpellcheckEditForm& f) {
        Select(f, IndexOf(f, "English"));
        // No dictionary is picked first: the engine's only one is already selected when the engine
        // is.
        f.RmvUsrLexBtn->Click();
        Ok(f);
    });
    ASSERT_TRUE(ExecuteSpellcheckersDialog());
    // This is the state the second opening has to return to, not the one SetUp wrote.
    const std::string afterFirst = Read("en.vsc");
    EXPECT_EQ(afterFirst.find("en-user.tlx"), std::string::npos);
    // Second opening: German is uninstalled, then cancelled.
    OnDialog([&](TSpellcheckEditForm& f) {
        Select(f, IndexOf(f, "German"));
        f.UninstallBtn->Click();
        EXPECT_FALSE(Exists("de.vsc"));
        Cancel(f);
    });
    EXPECT_FALSE(ExecuteSpellcheckersDialog());
    EXPECT_TRUE(Exists("de.vsc"));
    // Cancel goes back only to the start of the second opening, so the dictionary removed in the
    // first stays removed.
    EXPECT_EQ(Read("en.vsc"), afterFirst);
    // Cancelling the options editor takes the first opening back too.
    CancelSpellcheckersChanges();
    // The changes are taken back before the backup is ended, as the copies are needed for that.
    EndSpellcheckersChanges();
    EXPECT_NE(Read("en.vsc").find("en-user.tlx"), std::string::npos);
    EXPECT_FALSE(SpellcheckBackupActive());
}

TEST_F(SpellcheckersDlgTest, Pictures) {
    const char* shots = std::getenv("VEL_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    OnDialog([&](TSpellcheckEditForm& f) {
        Select(f, IndexOf(f, "English"));
        // Lets the dialog paint before its image is saved.
        platform::ui::PumpEvents(150);
        EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(shots) + "/spellcheckers.png"));
        Cancel(f);
    });
    ExecuteSpellcheckersDialog();
}

TEST_F(SpellcheckersDlgTest, AnEngineWhoseDescriptionCannotBeReadIsListedByItsFileName) {
    // Found with its language, then its description became unreadable.
    fs::remove(dir_.path() / "de.vsc");
    // A directory of the same name exists but cannot be read as a file. SetUp had already found
    // the engine, so it is still in the manager's list.
    fs::create_directory(dir_.path() / "de.vsc");
    std::vector<std::string> lines;
    bool canAdd = true, canNew = true;
    OnDialog([&](TSpellcheckEditForm& f) {
        lines = Lines(*f.SystemLstBx);
        Select(f, IndexOf(f, "de"));
        canAdd = f.AddUsrLexBtn->Enabled();
        canNew = f.NewUsrLexBtn->Enabled();
        EXPECT_EQ(f.UsrLexLstBx->ItemCount(), 0);
        Cancel(f);
    });
    ExecuteSpellcheckersDialog();
    // Compares whole lines: the entry is the bare file name without its extension, not a line that
    // merely contains "de".
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "de") != lines.end());
    // User dictionaries are recorded in the description, so with none to read neither adding nor
    // creating one is offered.
    EXPECT_FALSE(canAdd);
    EXPECT_FALSE(canNew);
}
