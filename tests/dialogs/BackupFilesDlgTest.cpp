// The Backup Files dialog: the options it edits, trimming the backups kept
// when a limit is lowered, moving the backup folder, and Delete Backup
// Files. Backups live in a temporary folder next to files that are no
// backups (and a link), which must survive everything the dialogs do.
#include <stdlib.h>
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/options/BackupFilesDlg.h"
#include "formats/write/Backups.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Simulate.h"

namespace fs = std::filesystem;

namespace {

// Runs the backup dialogs against real files in a temporary folder and checks both the options
// they return and what is left on disk. A test lays out backups, registers through the On...
// helpers what to do once a dialog shows, and then opens it; the registered action has to press OK
// or Cancel so that the call returns. Questions and refusals are collected in the inherited
// messages list, and ChooseFolders stands in for the folder chooser. The backup folder is a
// process-wide setting, so SetUp saves it and TearDown puts it back.
class BackupFilesDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // mkdtemp replaces the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vel-backups-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The trailing slash matters: paths are built by plain concatenation, and
        // GetBackupFolder() is compared with this exact form.
        folder_ = root_ + "/backups/";
        fs::create_directories(folder_);
        savedFolder_ = OptionsHolder().Settings.BackupFolder;
        OptionsHolder().Settings.BackupFolder = folder_;
        Options.LoadSave = TLoadSaveOptions{};
        Options.LoadSave.Backup_MaxFiles = 5;  // 10 backups a document
        Options.LoadSave.Backup_SepFolders = true;
    }
    // The hooks go first, since their lambdas refer to locals of the finished test. The folder
    // setting is restored before the temporary tree is removed, and remove_all gets an error code
    // so that a failed removal does not throw out of TearDown.
    void TearDown() override {
        SetBackupDialogHooks({});
        platform::ui::SetDialogHook({});
        OptionsHolder().Settings.BackupFolder = savedFolder_;
        std::error_code ec;
        fs::remove_all(root_, ec);
        DialogTest::TearDown();
    }

    static void Write(const std::string& path, const std::string& text) {
        // Creates the sub-folders on the way, so callers can name a path several levels deep. An
        // existing file is overwritten.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // `count` backups of the document in its own sub-folder, oldest first
    // by their stamps (minutes 00, 01, ...).
    void MakeBackups(const std::string& folder, const std::string& doc, const std::string& ext, int count) {
        for (int i = 0; i < count; ++i) {
            char stamp[32];
            // For "Report", ".rtf" and i = 2 this gives Report.rtf/Report 24-05-17 0902.rtf. The
            // two-digit minute makes the order of the names the order in time, which the checks
            // for the newest backup rely on.
            std::snprintf(stamp, sizeof stamp, " 24-05-17 09%02d", i);
            Write(folder + doc + ext + "/" + doc + stamp + ext, doc + std::to_string(i));
        }
    }
    // Files kept in the folder that are not backups.
    void MakeOthers() {
        Write(folder_ + "notes.txt", "keep me");
        Write(root_ + "/target.txt", "link target");
        // The link carries a stamp like a real backup, so its name alone does not tell it apart.
        // create_symlink throws if the link already exists, so a test that calls this twice must
        // empty the folder in between.
        fs::create_symlink(root_ + "/target.txt", folder_ + "link 24-05-17 0930.txt");
    }
    void ExpectOthersKept() {
        EXPECT_TRUE(fs::exists(folder_ + "notes.txt"));
        // is_symlink looks at the link itself, whereas exists would follow it. The target is
        // checked separately, to notice a deletion that went through the link.
        EXPECT_TRUE(fs::is_symlink(folder_ + "link 24-05-17 0930.txt"));
        EXPECT_TRUE(fs::exists(root_ + "/target.txt"));
    }
    // The document name includes its extension, as in "Report.rtf". The result is empty when the
    // document has no backups left; otherwise the names keep the order of the list, in which the
    // newest is expected last.
    std::vector<std::string> Kept(const std::string& doc) {
        std::vector<std::string> names;
        for (const TBackupDocument& d : ListBackupDocuments(folder_))
            if (d.Name == doc)
                for (const std::string& f : d.Files) names.push_back(fs::path(f).filename().string());
        return names;
    }
    void OnBackupFiles(std::function<void(TBackupFilesForm&)> act) {
        // Setting the hooks hands back the ones that were in place. Taking them out, changing one
        // member and putting them back lets a test combine several On... helpers without one
        // wiping out another.
        TBackupDialogHooks hooks = SetBackupDialogHooks({});
        hooks.BackupFilesShown = [act](TBackupFilesForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); };
        SetBackupDialogHooks(std::move(hooks));
    }
    void OnChangeSysFolder(std::function<void(TChangeSysFolderFrm&)> act) {
        TBackupDialogHooks hooks = SetBackupDialogHooks({});
        // The action is captured by value because this helper returns before the dialog is opened.
        hooks.ChangeSysFolderShown = [act](TChangeSysFolderFrm& f) {
            forms_testing::AfterShow(f, [&f, act] { act(f); });
        };
        SetBackupDialogHooks(std::move(hooks));
    }
    void OnDelete(std::function<void(TDelBackupFilesForm&)> act) {
        TBackupDialogHooks hooks = SetBackupDialogHooks({});
        hooks.DelBackupFilesShown = [act](TDelBackupFilesForm& f) {
            forms_testing::AfterShow(f, [&f, act] { act(f); });
        };
        SetBackupDialogHooks(std::move(hooks));
    }
    // The folder chooser answers the given folders one after another, then
    // Cancel.
    void ChooseFolders(std::vector<std::string> folders) {
        // The queue is shared so that it outlives this function and copies of the hook all take
        // from the same list.
        auto queue = std::make_shared<std::vector<std::string>>(std::move(folders));
        platform::ui::SetDialogHook([queue](platform::ui::DialogRequest& r) {
            if (r.Kind != platform::ui::DialogKind::Folder || queue->empty()) return false;
            r.FileName = queue->front();
            queue->erase(queue->begin());
            return true;
        });
    }
    // Replaces the presenter for the rest of the test: every message gets the same answer, and its
    // text is still recorded.
    void AnswerMessages(uint16_t answer) {
        SetMessagePresenter([this, answer](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return answer;
        });
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }

    std::string root_, folder_, savedFolder_;
};

TEST_F(BackupFilesDlgTest, CommandEditsTheLiveOptionsOnOkOnly) {
    struct Case {
        bool ok;
        bool backupAfter;
    } cases[] = {{true, false}, {false, true}};
    // The options are set again for each case, because the OK case has already changed the live
    // ones.
    for (const Case& c : cases) {
        Options.LoadSave.CreateBackup = true;
        Options.LoadSave.Backup_MinDiff = 2;
        Options.LoadSave.Backup_MaxAmount = 100;
        OnBackupFiles([&](TBackupFilesForm& f) {
            EXPECT_EQ(f.FolderEdt->GetText(), folder_);
            EXPECT_EQ(f.TimeDiffCmbBx->Item(f.TimeDiffCmbBx->ItemIndex()), "5 minutes");
            EXPECT_EQ(f.BackupFileNumLimitCmbBx->Item(9), "Max");
            EXPECT_FALSE(f.DelBtn->Enabled());  // nothing kept yet
            f.DoBackupChkBx->SetChecked(false);
            EXPECT_FALSE(f.TimeDiffCmbBx->Enabled());
            // The unit may be typed along with the number: "7 MB" is stored as 7.
            f.MaxAmountUpDnEdt->SetText("7 MB");
            c.ok ? Ok(f) : Cancel(f);
        });
        // The command works on the global Options, whereas the other tests pass a copy to
        // ExecuteBackupFilesDialog and look at that.
        GetCommandManager().Execute(123);
        EXPECT_EQ(Options.LoadSave.CreateBackup, c.backupAfter);
        EXPECT_EQ(Options.LoadSave.Backup_MaxAmount, c.ok ? 7 : 100);
    }
}

TEST_F(BackupFilesDlgTest, OkIsRefusedWhileTheSpaceLimitIsNoNumber) {
    bool stayed = false;
    OnBackupFiles([&](TBackupFilesForm& f) {
        f.MaxAmountUpDnEdt->SetText("lots");
        Ok(f);
        // A refused OK leaves the modal result at none. The Cancel after it is needed to end the
        // dialog, and is why the call returns false.
        stayed = f.GetModalResult() == platform::ui::kModalNone;
        Cancel(f);
    });
    TLoadSaveOptions o = Options.LoadSave;
    EXPECT_FALSE(ExecuteBackupFilesDialog(o));
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(messages.empty());
}

// Going from 10 backups to 3 concerns Report, which has 5, and Letter, which has 4. Yes leaves 3
// of each and the new choice at index 2; Cancel leaves the files alone and puts the box back to
// index 5.
TEST_F(BackupFilesDlgTest, LoweringTheCountTrimsEachDocumentToItsNewestOnYesOnly) {
    struct Case {
        uint16_t answer;
        size_t kept;
        int32_t index;
    } cases[] = {{mrYes, 3, 2}, {mrCancel, 5, 5}};
    for (const Case& c : cases) {
        // Clears what the previous case left, including the link, which could not be created a
        // second time otherwise.
        fs::remove_all(folder_);
        MakeBackups(folder_, "Report", ".rtf", 5);
        MakeBackups(folder_, "Letter", ".txt", 4);
        MakeOthers();
        AnswerMessages(c.answer);
        messages.clear();
        TLoadSaveOptions o = Options.LoadSave;
        OnBackupFiles([&](TBackupFilesForm& f) {
            EXPECT_TRUE(f.DelBtn->Enabled());
            dialog_test::Choose(*f.BackupFileNumLimitCmbBx, 2);  // 3 backups a document
            // The question comes up as soon as the count is chosen, so the box already shows the
            // outcome before OK. The single message counted below shows that OK does not ask
            // again.
            EXPECT_EQ(f.BackupFileNumLimitCmbBx->ItemIndex(), c.index);
            Ok(f);
        });
        EXPECT_TRUE(ExecuteBackupFilesDialog(o));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("remove excess backup files"), std::string::npos);
        EXPECT_EQ(o.Backup_MaxFiles, c.index);
        const std::vector<std::string> report = Kept("Report.rtf");
        ASSERT_EQ(report.size(), c.kept);
        // Stamp 0904 is the last of the five written, so it survives in both cases; trimming takes
        // the oldest.
        EXPECT_EQ(report.back(), "Report 24-05-17 0904.rtf");
        // Letter never had more than 4 files: min(3, 4) = 3 after Yes, min(5, 4) = 4 after Cancel.
        EXPECT_EQ(Kept("Letter.txt").size(), std::min<size_t>(c.kept, 4));
        ExpectOthersKept();
    }
}

TEST_F(BackupFilesDlgTest, RaisingTheCountNeverAsksNorDeletes) {
    MakeBackups(folder_, "Report", ".rtf", 5);
    // Index 2 allows 3 backups while 5 exist, so there is already an excess. Raising the limit
    // must still leave them alone.
    Options.LoadSave.Backup_MaxFiles = 2;
    TLoadSaveOptions o = Options.LoadSave;
    OnBackupFiles([&](TBackupFilesForm& f) {
        dialog_test::Choose(*f.BackupFileNumLimitCmbBx, 9);
        Ok(f);
    });
    EXPECT_TRUE(ExecuteBackupFilesDialog(o));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(o.Backup_MaxFiles, 9);
    EXPECT_EQ(Kept("Report.rtf").size(), 5u);
}

TEST_F(BackupFilesDlgTest, OneBackupWithSubFoldersRemovesEveryBackupButNothingElse) {
    MakeBackups(folder_, "Report", ".rtf", 3);
    MakeOthers();
    TLoadSaveOptions o = Options.LoadSave;
    OnBackupFiles([&](TBackupFilesForm& f) {
        // Index 0 keeps a single backup, for which separate sub-folders make no sense: the box is
        // unchecked and disabled, and the existing backups are removed after one question.
        dialog_test::Choose(*f.BackupFileNumLimitCmbBx, 0);
        EXPECT_FALSE(f.SepFldrChkBx->Checked());
        EXPECT_FALSE(f.SepFldrChkBx->Enabled());
        Ok(f);
    });
    EXPECT_TRUE(ExecuteBackupFilesDialog(o));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("remove all current backup files"), std::string::npos);
    EXPECT_EQ(o.Backup_MaxFiles, 0);
    EXPECT_TRUE(Kept("Report.rtf").empty());
    EXPECT_FALSE(fs::exists(folder_ + "Report.rtf"));  // the emptied sub-folder goes too
    ExpectOthersKept();
}

TEST_F(BackupFilesDlgTest, ChoosingADriveRootIsRefusedAndAsksAgain) {
    // The first answer is refused with a message and the chooser opens again, which takes the
    // second answer from the queue. One click therefore uses both.
    ChooseFolders({"/", root_ + "/elsewhere"});
    OnBackupFiles([&](TBackupFilesForm& f) {
        f.ChooseFldrBtn->Click();
        Ok(f);
    });
    TLoadSaveOptions o = Options.LoadSave;
    EXPECT_TRUE(ExecuteBackupFilesDialog(o));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Backups cannot be saved to a drive root. Please select another folder.");
    EXPECT_EQ(GetBackupFolder(), root_ + "/elsewhere/");  // an empty folder moves without a question
}

// The move takes effect while the dialog is still open and cannot be cancelled any more. From then
// on the button reads Close, the dialog returns true even when left by it, and the edit made
// before the move is kept.
TEST_F(BackupFilesDlgTest, MovingTheFolderKeepsEditsAndTurnsCancelIntoClose) {
    MakeBackups(folder_, "Report", ".rtf", 2);
    const std::string target = root_ + "/moved";
    ChooseFolders({target});
    OnChangeSysFolder([](TChangeSysFolderFrm& f) {
        EXPECT_TRUE(f.IgnoreRadBtn->Checked());
        EXPECT_FALSE(f.OverwriteChkBx->Enabled());
        f.MoveRadBtn->SetChecked(true);
        f.MoveRadBtn->Click();
        EXPECT_TRUE(f.OverwriteChkBx->Enabled());
        Ok(f);
    });
    std::string cancelText;
    OnBackupFiles([&](TBackupFilesForm& f) {
        f.DoBackupChkBx->SetChecked(false);
        f.ChooseFldrBtn->Click();
        cancelText = f.Buttons->ButtonsByKind[dbkCancel]->GetText();
        Cancel(f);
    });
    TLoadSaveOptions o = Options.LoadSave;
    EXPECT_TRUE(ExecuteBackupFilesDialog(o));
    EXPECT_EQ(cancelText, "Close");
    EXPECT_FALSE(o.CreateBackup);
    EXPECT_EQ(GetBackupFolder(), target + "/");
    EXPECT_TRUE(fs::exists(target + "/Report.rtf/Report 24-05-17 0901.rtf"));
    EXPECT_FALSE(fs::exists(folder_ + "Report.rtf/Report 24-05-17 0901.rtf"));
}

// One of the two backups is blocked by a file of the same name. The move then fails as a whole:
// both backups stay at the source, the setting keeps the old folder, the button still reads Cancel
// and the dialog returns false.
TEST_F(BackupFilesDlgTest, AMoveThatCannotCopyEveryFileKeepsEveryBackupAndTheFolder) {
    MakeBackups(folder_, "Report", ".rtf", 2);
    const std::string target = root_ + "/moved";
    // A different file of the same name is in the way and is not overwritten.
    Write(target + "/Report.rtf/Report 24-05-17 0900.rtf", "someone else's");
    ChooseFolders({target});
    OnChangeSysFolder([](TChangeSysFolderFrm& f) {
        f.MoveRadBtn->SetChecked(true);
        Ok(f);
    });
    OnBackupFiles([&](TBackupFilesForm& f) {
        f.ChooseFldrBtn->Click();
        EXPECT_EQ(f.Buttons->ButtonsByKind[dbkCancel]->GetText(), "Cancel");
        Cancel(f);
    });
    TLoadSaveOptions o = Options.LoadSave;
    EXPECT_FALSE(ExecuteBackupFilesDialog(o));
    EXPECT_EQ(GetBackupFolder(), folder_);
    EXPECT_EQ(Kept("Report.rtf").size(), 2u);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("could not copy"), std::string::npos);
}

TEST_F(BackupFilesDlgTest, DeleteBackupFilesRemovesTheCheckedDocumentsOnly) {
    MakeBackups(folder_, "Report", ".rtf", 3);
    MakeBackups(folder_, "Letter", ".txt", 2);
    MakeOthers();
    OnDelete([&](TDelBackupFilesForm& f) {
        ASSERT_EQ(f.DocLstBx->ItemCount(), 2);
        Ok(f);  // nothing checked: told, and the dialog stays
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        // The row is looked up by name, so the test does not depend on the order of the list.
        for (int i = 0; i < f.DocLstBx->ItemCount(); ++i)
            if (f.DocLstBx->Item(i) == "Report.rtf") f.DocLstBx->SetItemChecked(i, true);
        Ok(f);
    });
    EXPECT_TRUE(ExecuteDeleteBackupFilesDialog(folder_));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Please specify documents whose backup files you want to delete.");
    EXPECT_TRUE(Kept("Report.rtf").empty());
    EXPECT_EQ(Kept("Letter.txt").size(), 2u);

    // The second round runs on what the first one left, the two Letter backups, and empties the
    // list through Select All.
    OnDelete([](TDelBackupFilesForm& f) {
        f.SelectAllBtn->Click();
        Ok(f);
    });
    EXPECT_TRUE(ExecuteDeleteBackupFilesDialog(folder_));
    EXPECT_TRUE(ListBackupDocuments(folder_).empty());
    ExpectOthersKept();
}

// Pictures for a person to look at (scripts/screenshot-dialogs); skipped
// unless VEL_SCREENSHOT_DIR names the folder they go to.
TEST_F(BackupFilesDlgTest, DialogPictures) {
    if (testing_support::ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    MakeBackups(folder_, "Report", ".rtf", 3);
    MakeBackups(folder_, "Letter", ".txt", 2);
    TBackupDialogHooks hooks;
    hooks.BackupFilesShown = [](TBackupFilesForm& f) { dialog_test::SnapAndCancel(f, "backup-files.png"); };
    hooks.ChangeSysFolderShown = [](TChangeSysFolderFrm& f) {
        dialog_test::SnapAndCancel(f, "backup-system-folders.png");
    };
    hooks.DelBackupFilesShown = [](TDelBackupFilesForm& f) {
        f.DocLstBx->SetItemChecked(0, true);
        dialog_test::SnapAndCancel(f, "backup-delete-files.png");
    };
    SetBackupDialogHooks(hooks);
    TLoadSaveOptions o = Options.LoadSave;
    ExecuteBackupFilesDialog(o);
    uint8_t action = 0;
    bool overwrite = false;
    // Called directly, because the backup dialog above is cancelled after its picture and never
    // gets as far as asking about the folder.
    AskSystemFolderChange(action, overwrite);
    ExecuteDeleteBackupFilesDialog(folder_);
}

}  // namespace
