/*
 * Tests how backups are named, when one is made and which old ones are pruned, on real files in a
 * temporary folder. The names are checked on their own; the other tests call DocBackup through a
 * fixture that points the global backup options at that folder and restores them afterwards. File
 * names and file times derive from one fixed source time, so the path of a new backup can be
 * computed beforehand. A table drives the limits: each row sets options, plants older copies,
 * answers a possible question and checks what is left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "formats/write/Backups.h"
#include "formats/write/DocSave.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/Files.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSourceTime = 1709647620;  // 2024-03-05 14:07 UTC

// The stamp uses local time, so the expected names follow the time zone of the machine running the
// test. Seconds are dropped.
std::string StampAt(int64_t utc) {
    const platform::TLocalTime t = platform::ToLocalTime(utc);
    return BackupStamp(t.year, t.month, t.day, t.hour, t.minute);
}

// Options and the backup folder for one test, restored afterwards.
class BackupFixture : public testing::Test {
protected:
    void SetUp() override {
        savedOptions_ = Options.LoadSave;
        savedFolder_ = OptionsHolder().Settings.BackupFolder;
        // The trailing slash is needed because the paths below are plain concatenations of folder_
        // and a name.
        folder_ = (dir_ / "Backups").string() + "/";
        OptionsHolder().Settings.BackupFolder = folder_;
        source_ = (dir_ / "Report.rtf").string();
        // The source is 100 bytes of 'r' and planted backups are 'b', so the content shows which
        // file was copied.
        testing_support::WriteFileBytes(source_, std::string(100, 'r'));
        platform::SetFileModifiedTime(source_, kSourceTime);
        Options.LoadSave.CreateBackup = true;
        Options.LoadSave.Backup_SepFolders = false;
        Options.LoadSave.Backup_MaxAmount = 100;
    }
    void TearDown() override {
        Options.LoadSave = savedOptions_;
        OptionsHolder().Settings.BackupFolder = savedFolder_;
    }
    // A backup of `docName` whose copied file was written `age` seconds before the source.
    std::string AddBackup(const std::string& docName, int64_t age, size_t size = 10) {
        fs::create_directories(folder_);
        // The stamp and the file time come from the same moment. Two backups of one document
        // within the same minute would get the same path and overwrite each other, so ages in a
        // row must differ by more.
        const std::string path = folder_ + BackupFileName(docName, StampAt(kSourceTime - age));
        testing_support::WriteFileBytes(path, std::string(size, 'b'));
        platform::SetFileModifiedTime(path, kSourceTime - age);
        return path;
    }
    std::string NewBackupPath(bool sepFolder) const {
        // The new backup is named after the source's modification time, not the time of the run. A
        // separate subfolder bears the whole document name, extension included.
        return folder_ + (sepFolder ? "Report.rtf/" : "") + BackupFileName("Report.rtf", StampAt(kSourceTime));
    }

    testing_support::TempDir dir_;
    std::string folder_, source_;
    TLoadSaveOptions savedOptions_;
    std::string savedFolder_;
};

}  // namespace

TEST(BackupNames, StampRoundTrip) {
    // Month, day and minute are padded to two digits and the year is cut to two.
    EXPECT_EQ(BackupFileName("Report.rtf", BackupStamp(2024, 3, 5, 14, 7)), "Report 24-03-05 1407.rtf");
    struct Case {
        const char* name;
        const char* doc;
    } cases[] = {
        {"Report 24-03-05 1407.rtf", "Report.rtf"},
        {"a.b 99-12-31 2359.txt", "a.b.txt"},
        {"NoExt 01-02-03 0405", "NoExt"},
        {"Report.rtf", ""},
        {"Report 24-3-05 1407.rtf", ""},
        {"notes.txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DocNameOfBackup(c.name), c.doc) << c.name;
}

TEST_F(BackupFixture, CountAgeAndSizeLimits) {
    struct Existing {
        const char* doc;
        int64_t age;
        size_t size;
        bool survives;
    };
    // In the first row maxFiles is 2, yet three copies per document remain: Report.rtf keeps two
    // old ones plus the new one, Other.rtf three of its four. In the last three rows 1,500,000
    // bytes exceed a maxAmount of 1; answering No raises it to 2.
    struct Case {
        const char* what;
        int32_t maxFiles, minDiff;
        bool sepFolders, explicitBackup;
        int32_t maxAmount;
        uint16_t answer;
        std::vector<Existing> existing;
        bool result, newBackup;
        int32_t maxAmountAfter;
    } cases[] = {
        {"the oldest copies go: 3 of this document, 3 of another", 2, 0, false, false, 100, mrCancel,
         {{"Report.rtf", 3 * 3600, 10, false}, {"Report.rtf", 2 * 3600, 10, true}, {"Report.rtf", 3600, 10, true},
          {"Other.rtf", 4 * 3600, 10, false}, {"Other.rtf", 3 * 3600, 10, true}, {"Other.rtf", 2 * 3600, 10, true},
          {"Other.rtf", 3600, 10, true}},
         true, true, 100},
        {"a copy younger than the minimum age: no backup, the save goes on", 2, 2, false, false, 100, mrCancel,
         {{"Report.rtf", 120, 10, true}}, true, false, 100},
        {"old enough, into the document's own subfolder", 9, 2, true, false, 100, mrCancel,
         {{"Report.rtf", 600, 10, true}}, true, true, 100},
        {"backing up on request ignores the age", 9, 16, false, true, 100, mrCancel,
         {{"Report.rtf", 60, 10, true}}, true, true, 100},
        {"folder full, Yes: the oldest backups go", 9, 0, false, false, 1, mrYes,
         {{"Other.rtf", 7200, 1500000, false}, {"Report.rtf", 3600, 10, true}}, true, true, 1},
        {"folder full, No: the limit grows", 9, 0, false, false, 1, mrNo,
         {{"Other.rtf", 7200, 1500000, true}}, true, true, 2},
        {"folder full, Cancel: the backup options and no save", 9, 0, false, false, 1, mrCancel,
         {{"Other.rtf", 7200, 1500000, true}}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        Options.LoadSave.Backup_MaxFiles = c.maxFiles;
        Options.LoadSave.Backup_MinDiff = c.minDiff;
        Options.LoadSave.Backup_SepFolders = c.sepFolders;
        Options.LoadSave.Backup_MaxAmount = c.maxAmount;
        std::vector<std::string> paths;
        for (const Existing& e : c.existing) paths.push_back(AddBackup(e.doc, e.age, e.size));
        const std::string foreign = folder_ + "notes.txt";
        testing_support::WriteFileBytes(foreign, "kept");
        int optionsShown = 0;
        // The callback refers to this round's optionsShown, so the previous services must be back
        // before the round ends.
        TBackupServices previous = SetBackupServices({[&] { ++optionsShown; }});
        testing_support::MessageCatcher catcher(c.answer);

        TDoc doc;
        doc.FileName = source_;
        doc.UndoIndex = 4;
        doc.SetFlag(dfExplicitBackup, c.explicitBackup);
        EXPECT_EQ(DocBackup(doc, source_, source_), c.result);
        SetBackupServices(previous);

        for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(fs::exists(paths[i]), c.existing[i].survives) << paths[i];
        EXPECT_TRUE(fs::exists(foreign)) << "files that are no backups are never pruned";
        const std::string made = NewBackupPath(c.sepFolders);
        EXPECT_EQ(fs::exists(made), c.newBackup) << made;
        if (c.newBackup) {
            EXPECT_EQ(testing_support::ReadFileBytes(made), std::string(100, 'r'));
            platform::TFileTimes times;
            ASSERT_TRUE(platform::GetFileTimes(made, times));
            EXPECT_EQ(times.modified, kSourceTime) << "the copy keeps the copied file's time";
            EXPECT_EQ(doc.BackupUndoIndex, 4);
        }
        EXPECT_EQ(Options.LoadSave.Backup_MaxAmount, c.maxAmountAfter);
        // mrCancel is also the answer in rows where no question is due, so the limit of 1 picks
        // out the row that really cancels.
        EXPECT_EQ(optionsShown, c.answer == mrCancel && c.maxAmount == 1 ? 1 : 0);
    }
}

TEST_F(BackupFixture, OffOrTooLongName) {
    testing_support::MessageCatcher catcher(mrCancel);
    TDoc doc;
    Options.LoadSave.CreateBackup = false;
    // True means that the save may go on, not that a backup exists.
    EXPECT_TRUE(DocBackup(doc, source_, source_));
    EXPECT_FALSE(fs::exists(folder_)) << "backups off: nothing is made";

    Options.LoadSave.CreateBackup = true;
    // The name has 244 characters and a stamp adds 14, which makes 258. Only this first argument
    // is too long; the file to copy is the ordinary source.
    const std::string longName = std::string(240, 'n') + ".rtf";
    EXPECT_FALSE(DocBackup(doc, longName, source_));
    // The catcher spans both calls, so a count of one also shows that the first call reported
    // nothing.
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("because this filename is too long"), std::string::npos);
    EXPECT_EQ(catcher.messages[0].Kind, mkInformation);
}
