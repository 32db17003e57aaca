// Installing a copy on another drive: the drive and folder pickers over
// drives a test makes up (folders standing for mounts, one of them
// "removable"), the copy job in both directions, the worker's error
// questions, and the dialog driven as the user does.
#include "services/install/InstallTo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "foundation/Uninstall.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/Registry.h"
#include "platform/system/Shell.h"
#include "platform/ui/Simulate.h"
#include "services/install/DrivePickers.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using platform::TDriveEntry;
using platform::TDriveType;

namespace {

using testing_support::ScopedEnv;

// Runs the installer against a made-up machine: three folders under one temporary root act as a
// hard disk, a stick and an optical drive, and a replaced lister reports them to the pickers.
// Setup builds a running copy on one of them, and the tests then work at three levels: the pickers
// alone, the copy job alone, or the whole dialog with clicks queued before ShowModal. HOME and
// XDG_DATA_HOME point inside the root, so files land there and not in the user's own folders.
// Launched commands are recorded in launched instead of being run.
class InstallToTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::string root = dir.str();
    // Drive paths have no trailing slash, while the folders in TInstallSetup have one. The tests
    // join strings directly and depend on this difference.
    std::string fixed = root + "/disk", usb = root + "/usb", cd = root + "/cd";
    std::vector<TDriveEntry> drives;
    // Optional, so that the variables are set in SetUp and stay set for as long as the fixture
    // lives.
    std::optional<ScopedEnv> home, data;
    std::vector<std::vector<std::string>> launched;
    platform::Launcher previousLauncher;

    void SetUp() override {
        for (const std::string& d : {fixed, usb, cd}) fs::create_directories(d);
        drives = {{fixed, "System", TDriveType::Fixed, false},
                  {usb, "STICK", TDriveType::Removable, true},
                  {cd, "Disc", TDriveType::CdRom, false}};
        // Reads drives afresh on each call, so a test plugs in or removes a drive simply by
        // changing the vector.
        SetDriveLister([this] { return drives; });
        home.emplace("HOME", fixed + "/home/user");
        data.emplace("XDG_DATA_HOME", root + "/data");
        previousLauncher = platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
    }
    // The lister and the launcher hold this, so they must be taken out before the fixture is
    // destroyed, or a later test would call into a dead object.
    void TearDown() override {
        SetDriveLister({});
        SetInstallToShownHook({});
        platform::SetLauncher(previousLauncher);
    }

    // Makes missing parent folders first and replaces an existing file. Binary mode keeps the
    // bytes as given, which the exact content comparisons need.
    static void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A running copy: its program folder and documents data folder.
    TInstallSetup Setup(bool makingPortable) {
        TInstallSetup s;
        s.MakingPortable = makingPortable;
        // The copy starts on the side it is leaving: the disk when a portable copy is made, the
        // stick when a PC copy is made. On the stick the documents folder is the program folder
        // itself, so the job has to tell documents and program files apart within one folder.
        s.ProgramFolder = (makingPortable ? fixed + "/home/user/.local/opt/Velmoria/" : usb + "/Velmoria/");
        s.ProgramFile = s.ProgramFolder + "velmoria";
        s.DocumentsFolder = makingPortable ? fixed + "/home/user/Documents/Velmoria/" : s.ProgramFolder;
        s.PcDocumentsFolder = fixed + "/home/user/Documents/Velmoria/";
        s.DesktopFolder = fixed + "/home/user/Desktop/";
        // Writes a final newline, unlike the Velmoria.ini that Setup puts on the stick, so a test
        // can tell freshly written settings from a copied file.
        s.WriteSettings = [](const std::string& file) {
            Write(file, "[Settings]\n");
            return true;
        };
        // Goes to the same list as the fixture's launcher, so a test sees launches made by either
        // way in one place.
        s.Launch = [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        };
        Write(s.ProgramFile, "program");
        Write(s.ProgramFolder + "Hyphenation.dat", "patterns");
        Write(s.ProgramFolder + "License.txt", "license");
        Write(s.DocumentsFolder + "Spellcheck/user.dic", "words");
        Write(s.DocumentsFolder + "letter.rtf", "{\\rtf1 letter}");
        // Two files that a PC copy must leave behind, there to show that the job filters them out.
        if (!makingPortable) {
            Write(s.ProgramFolder + "Velmoria.ini", "[Settings]");
            Write(s.ProgramFolder + "old.tmp", "scratch");
        }
        return s;
    }
    // Makes lists comparable without the temporary root. A path outside base keeps its full text
    // after a "!", so it cannot be mistaken for a relative one and the comparison fails visibly.
    static std::vector<std::string> Relative(const std::vector<std::string>& paths, const std::string& base) {
        std::vector<std::string> out;
        for (const std::string& p : paths) out.push_back(p.rfind(base, 0) == 0 ? p.substr(base.size()) : "!" + p);
        return out;
    }
};

TEST_F(InstallToTest, DriveBoxListsByKindAndNeverOpticalDrives) {
    struct Case {
        TDriveFilter filter;
        // Items show the path, two spaces and the label in lower case: "STICK" becomes "[stick]".
        // The optical drive is missing even under dfAllDrives.
        std::vector<std::string> items;
    } cases[] = {
        {dfAllDrives, {fixed + "  [system]", usb + "  [stick]"}},
        {dfFixedDrives, {fixed + "  [system]"}},
        {dfRemovableDrives, {usb + "  [stick]"}},
    };
    for (const Case& c : cases) {
        TDriveComboBox box(nullptr);
        box.Filter = c.filter;
        box.FillDrives();
        std::vector<std::string> items;
        for (int i = 0; i < box.ItemCount(); ++i) items.push_back(box.Item(i));
        EXPECT_EQ(items, c.items) << int(c.filter);
        EXPECT_EQ(box.SeenDrives.size(), 3u);  // every drive is watched, whatever is shown
    }
}

TEST_F(InstallToTest, FolderListFollowsTheDriveBox) {
    fs::create_directories(fixed + "/work/b");
    fs::create_directories(fixed + "/work/a");
    fs::create_directories(usb + "/work");
    fs::create_directories(fixed + "/home/user/.local/opt/Velmoria");
    // A fourth drive, also a fixed one, that has no "work" folder, used for the fallback to the
    // drive's root.
    drives.push_back({root + "/other", "", TDriveType::Fixed, false});
    fs::create_directories(root + "/other");
    TDriveComboBox box(nullptr);
    TDirectoryListBox list(nullptr);
    box.FillDrives();
    box.SetDirList(&list);
    int changes = 0;
    // Set after the list is linked to the box, so a change caused by the linking itself would not
    // be counted.
    list.OnFolderChange = [&](platform::ui::Component*) { ++changes; };

    box.ChooseDrive(usb);
    EXPECT_EQ(list.Folder, usb);
    // "missing" does not exist, so the list climbs until it meets a folder that does.
    list.OpenFolder(usb + "/work/missing/deeper");  // the nearest existing folder
    EXPECT_EQ(list.Folder, usb + "/work");
    // The same path on the next drive, when it has it; with its sub-folders sorted.
    box.ChooseDrive(fixed);
    // The disk does have a "work" folder, yet the program folder under HOME is chosen: on this
    // drive that default goes before carrying the path over.
    EXPECT_EQ(list.Folder, fixed + "/home/user/.local/opt/Velmoria");  // the program folder's drive
    list.OpenFolder(fixed + "/work");
    // The folders leading to the open one come first, then its sub-folders. "b" was created before
    // "a", so the order shows that they are sorted.
    EXPECT_EQ(list.Paths, (std::vector<std::string>{fixed, fixed + "/work", fixed + "/work/a", fixed + "/work/b"}));
    // Two entries, the drive and "work", form the path. The selected item is the last of them,
    // index 1, which is the open folder.
    EXPECT_EQ(list.PathEntries, 2);
    EXPECT_EQ(list.ItemIndex(), 1);
    box.ChooseDrive(usb);
    EXPECT_EQ(list.Folder, usb + "/work");
    box.ChooseDrive(root + "/other");
    EXPECT_EQ(list.Folder, root + "/other");  // no such path there: the root
    // Opening a folder on another drive moves the drive box along.
    list.OpenFolder(fixed + "/work/a");
    EXPECT_EQ(box.Drive, fixed);
    EXPECT_EQ(box.Item(box.ItemIndex()), fixed + "  [system]");
    // One change for each of the four ChooseDrive and three OpenFolder calls. Moving the drive box
    // along in the last step must not count a second time.
    EXPECT_EQ(changes, 7);
}

TEST_F(InstallToTest, JobsCopyTheRightFilesEachWay) {
    // Ends in a slash because the job's destinations are formed by appending names to it, and
    // Relative strips it again.
    const std::string target = root + "/target/";
    TInstallSetup portable = Setup(true);
    const TInstallJob p = BuildInstallJob(portable, target, root + "/settings.ini");
    // The order matters as well as the names: program files, then documents with a folder entry
    // before its contents, then the settings. A job stopped halfway therefore has no settings file
    // at its destination.
    EXPECT_EQ(Relative(p.Dests, target),
              (std::vector<std::string>{"velmoria", "Hyphenation.dat", "License.txt", "Spellcheck/",
                                        "Spellcheck/user.dic", "letter.rtf", "Velmoria.ini"}));
    EXPECT_EQ(p.Sources.back(), root + "/settings.ini");

    TInstallSetup pc = Setup(false);
    const TInstallJob j = BuildInstallJob(pc, target, "");
    std::vector<std::string> dests;
    // A PC copy has two destinations, so each path is tagged by the one it belongs to. Whatever is
    // not under target is taken to lie in the PC documents folder. License.txt is on the stick but
    // appears under neither tag.
    for (const std::string& d : j.Dests)
        dests.push_back(d.rfind(target, 0) == 0 ? "install:" + d.substr(target.size())
                                                : "docs:" + d.substr(pc.PcDocumentsFolder.size()));
    // The settings file, temporary files and the program's own files stay behind.
    EXPECT_EQ(dests, (std::vector<std::string>{"docs:Spellcheck/", "docs:Spellcheck/user.dic", "docs:letter.rtf",
                                               "install:velmoria", "install:Hyphenation.dat"}));
}

TEST_F(InstallToTest, WriteErrorsAskAbortRetryOrIgnore) {
    struct Case {
        uint16_t answer;
        uint8_t state;
        bool laterFileCopied;
        // The answer given to the error question, then what must follow from it: the final state,
        // whether b.txt is still copied, and how many entries are listed as skipped.
        size_t skipped;
    } cases[] = {{mrIgnore, isFinished, true, 1}, {mrAbort, isFailed, false, 0}};
    for (const Case& c : cases) {
        // Clears the output of the round before; otherwise the b.txt copied under Ignore would
        // still be there when the Abort round checks that it is absent.
        fs::remove_all(root + "/out");
        Write(root + "/in/a.txt", "a");
        Write(root + "/in/b.txt", "b");
        // "blocker" is a plain file, so out/blocker/a.txt cannot be created whatever rights the
        // user running the test has.
        Write(root + "/out/blocker", "a file where a folder must go");
        TInstallJob job;
        // Sources and Dests are matched by index: a good copy, one that cannot be written, one
        // whose source does not exist, and a good one to show whether the job went on.
        job.Sources = {root + "/in/a.txt", root + "/in/a.txt", root + "/in/missing.txt", root + "/in/b.txt"};
        job.Dests = {root + "/out/a.txt", root + "/out/blocker/a.txt", root + "/out/missing.txt",
                     root + "/out/b.txt"};
        testing_support::MessageCatcher catcher(c.answer);
        TInstallThreadStatus status;
        RunInstallJob(job, status);
        EXPECT_EQ(status.State, c.state);
        // With Ignore the job also passes the missing source, and still there is one message: a
        // source that is not there raises no question.
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Error writing file \"" + root + "/out/blocker/a.txt\".");
        EXPECT_TRUE(fs::exists(root + "/out/a.txt"));  // copied before the error: kept
        EXPECT_FALSE(fs::exists(root + "/out/missing.txt"));
        EXPECT_EQ(fs::exists(root + "/out/b.txt"), c.laterFileCopied);
        EXPECT_EQ(status.Skipped.size(), c.skipped);
    }
}

TEST_F(InstallToTest, FoldersAreMovedOntoTheChosenKindOfDrive) {
    TInstallToForm form(nullptr, Setup(true));
    form.NextBtnClick();
    // The stick is the only removable drive listed, so it is chosen without any input. The cases
    // below depend on it.
    ASSERT_EQ(form.DestDirCmbBx->Drive, usb);
    struct Case {
        std::string typed, wanted;
    } cases[] = {
        {"  " + usb + "/Apps  ", usb + "/Apps"},
        {fixed + "/home/user/Apps", usb + "/home/user/Apps"},  // a fixed drive's folder on the stick
        {usb, usb + "/Velmoria"},
        {usb + "/", usb + "/Velmoria"},
        {"Portable", usb + "/Portable"},
    };
    for (const Case& c : cases) {
        form.DestDirEdt->SetText(c.typed);
        EXPECT_EQ(form.NormalizedFolder(), c.wanted) << c.typed;
    }
}

TEST_F(InstallToTest, DestinationWaitsForARemovableDriveAndTakesTheOnePluggedIn) {
    // Index 1 is the stick in the order SetUp lists the drives. Its folder stays on the disk; only
    // the listing loses it.
    drives.erase(drives.begin() + 1);  // no stick yet
    TInstallToForm form(nullptr, Setup(true));
    form.NextBtnClick();
    // With no drive to install to, OK stays disabled and the label asks for one in bold.
    EXPECT_FALSE(form.Buttons->ButtonsByKind[dbkOK]->Enabled());
    EXPECT_EQ(form.DestLbl->GetText(), "\n\nPlease connect a removable drive to your computer.");
    EXPECT_TRUE(form.DestLbl->Font().Bold);
    drives.push_back({usb, "STICK", TDriveType::Removable, true});
    // Called directly so that the test need not wait for the dialog to look again by itself. The
    // new drive is then selected, the folder filled in and OK enabled.
    form.WatchDrives();
    EXPECT_TRUE(form.Buttons->ButtonsByKind[dbkOK]->Enabled());
    EXPECT_EQ(form.DestDirCmbBx->Drive, usb);
    EXPECT_EQ(form.DestDirEdt->GetText(), usb + "/Velmoria");
}

TEST_F(InstallToTest, PortableCopyIsMadeOnTheStick) {
    testing_support::MessageCatcher catcher;
    TInstallToForm form(nullptr, Setup(true));
    // Must come before ShowModal, which does not return until the dialog is closed; the clicks are
    // run once the dialog is up.
    forms_testing::AfterShow(form, [&form] {
        form.NextBtn->Click();
        form.Buttons->ButtonsByKind[dbkOK]->Click();
    });
    EXPECT_EQ(form.ShowModal(), platform::ui::kModalOk);
    const std::string installed = usb + "/Velmoria/";
    for (const char* f : {"velmoria", "Hyphenation.dat", "License.txt", "Spellcheck/user.dic", "letter.rtf"})
        EXPECT_TRUE(fs::exists(installed + f)) << f;
    // The newline shows that this came from WriteSettings.
    EXPECT_EQ(testing_support::ReadFileBytes(installed + "Velmoria.ini"), "[Settings]\n");
    ASSERT_EQ(catcher.messages.size(), 1u);
    // Comparing the position with 0 requires the message to start with this text and leaves what
    // follows it open.
    EXPECT_EQ(catcher.messages[0].Text.find("A portable copy of your Velmoria has been successfully installed to "
                                            "drive \"" + usb + "\"."),
              0u);
    ASSERT_EQ(launched.size(), 1u);
    // After a portable copy the installed folder is opened for the user; the new program is not
    // started.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", installed}));
}

TEST_F(InstallToTest, PcCopyHandsOverTheSettingsAndLogsEachFileOnce) {
    const std::string target = fixed + "/home/user/.local/opt/Velmoria/";
    // Just the parent folder exists before the first run, so the copy creates the program folder.
    // The second run finds a full installation in place and must give the same result.
    fs::create_directories(fixed + "/home/user/.local/opt");
    for (int run = 0; run < 2; ++run) {
        testing_support::MessageCatcher catcher;
        launched.clear();
        TInstallToForm form(nullptr, Setup(false));
        forms_testing::AfterShow(form, [&form] {
            form.NextBtn->Click();
            form.Buttons->ButtonsByKind[dbkOK]->Click();
        });
        EXPECT_EQ(form.ShowModal(), platform::ui::kModalOk);
        ASSERT_EQ(launched.size(), 1u);
        // Checked first, as the ranges below reach up to index 4. The argument at index 3, after
        // "-sfn", belongs to neither compared range, so its value is left open.
        ASSERT_EQ(launched[0].size(), 6u);
        EXPECT_EQ(launched[0][0], target + "velmoria");
        EXPECT_EQ(std::vector<std::string>(launched[0].begin() + 1, launched[0].begin() + 3),
                  (std::vector<std::string>{"-lsi", "-sfn"}));
        EXPECT_EQ(std::vector<std::string>(launched[0].begin() + 4, launched[0].end()),
                  (std::vector<std::string>{"-ssr", "-sd"}));
        ASSERT_FALSE(catcher.messages.empty());
        // The success text must be the last message; earlier ones are allowed.
        EXPECT_EQ(catcher.messages.back().Text.find("A non-portable copy of Velmoria has been successfully installed"),
                  0u);
    }
    EXPECT_TRUE(fs::exists(fixed + "/home/user/Documents/Velmoria/letter.rtf"));
    EXPECT_TRUE(fs::exists(fixed + "/home/user/Desktop/Velmoria Word Processor.desktop"));
    // Lies under root/data because XDG_DATA_HOME points there.
    EXPECT_TRUE(fs::exists(root + "/data/applications/velmoria.desktop"));
    // Two lines after two runs, so installing again does not log a file twice. The documents are
    // not logged, which is what keeps them when the uninstaller goes by this file.
    EXPECT_EQ(testing_support::ReadFileBytes(target + "Install.log"),
              "File Copy: " + target + "velmoria\nFile Copy: " + target + "Hyphenation.dat\n");
}

TEST_F(InstallToTest, AbortingAWriteErrorClosesAsCancelAndKeepsWhatWasCopied) {
    TInstallSetup s = Setup(true);
    // A file where the copy needs a folder makes the documents' copy fail.
    Write(usb + "/Velmoria/Spellcheck", "in the way");
    testing_support::MessageCatcher catcher(mrAbort);
    TInstallToForm form(nullptr, s);
    forms_testing::AfterShow(form, [&form] {
        form.NextBtn->Click();
        form.Buttons->ButtonsByKind[dbkOK]->Click();
    });
    // An aborted copy ends the dialog with the Cancel result even though OK was clicked.
    EXPECT_EQ(form.ShowModal(), platform::ui::kModalCancel);
    ASSERT_FALSE(catcher.messages.empty());
    EXPECT_NE(catcher.messages[0].Text.find("Error writing file"), std::string::npos);
    // Program files are copied before the documents and the settings after them. The failure at
    // Spellcheck therefore leaves the program on the stick and no Velmoria.ini.
    EXPECT_TRUE(fs::exists(usb + "/Velmoria/velmoria"));
    EXPECT_FALSE(fs::exists(usb + "/Velmoria/Velmoria.ini"));
}

TEST_F(InstallToTest, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    for (int page = 0; page < 2; ++page) {
        // A new form for each picture, since each round closes its dialog.
        TInstallToForm form(nullptr, Setup(true));
        forms_testing::AfterShow(form, [&form, page, dir] {
            if (page == 1) form.NextBtn->Click();
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(
                form, std::string(dir) + (page == 0 ? "/install-to-intro.png" : "/install-to-destination.png")));
            // Closes the dialog without installing; without it ShowModal would not return.
            form.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
        form.ShowModal();
    }
}

}  // namespace

namespace {

// The log a PC copy writes is the one its uninstaller goes by: what the copy
// installed goes, the documents it was given stay.
TEST_F(InstallToTest, TheUninstallerRemovesWhatTheInstallLogged) {
    const std::string target = fixed + "/home/user/.local/opt/Velmoria/";
    fs::create_directories(fixed + "/home/user/.local/opt");
    {
        testing_support::MessageCatcher catcher;
        TInstallToForm form(nullptr, Setup(false));
        forms_testing::AfterShow(form, [&form] {
            form.NextBtn->Click();
            form.Buttons->ButtonsByKind[dbkOK]->Click();
        });
        // The rest needs a finished installation, so the test stops here if there is none. The
        // block then ends the form and its message catcher before another catcher is set up for
        // the uninstaller.
        ASSERT_EQ(form.ShowModal(), platform::ui::kModalOk);
    }
    // A registry kept in the temporary folder, so the uninstaller does not work on the user's own.
    platform::RegistryStore store{root + "/registry"};
    TUninstallContext ctx;
    ctx.ProgramPath = target + "velmoria";
    ctx.ProgramFolder = target;
    ctx.DocumentsFolder = fixed + "/home/user/Documents/Velmoria/";
    ctx.Registry = &store;
    // Answers Yes to the uninstaller's questions, so it goes ahead.
    testing_support::MessageCatcher catcher(mrYes);
    const TUninstallResult result = Uninstall(ctx);
    EXPECT_TRUE(result.Completed);
    EXPECT_TRUE(result.Refused.empty());
    EXPECT_FALSE(fs::exists(target + "velmoria"));
    EXPECT_FALSE(fs::exists(target + "Hyphenation.dat"));
    // The log goes too, along with the files it lists.
    EXPECT_FALSE(fs::exists(target + "Install.log"));
    EXPECT_TRUE(fs::exists(fixed + "/home/user/Documents/Velmoria/letter.rtf"));
}

}  // namespace
