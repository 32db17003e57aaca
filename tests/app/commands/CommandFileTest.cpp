// The file group's Close All, project question, file lists, e-mail,
// writing statistics, pointer tools and the factory-settings restart,
// through the command manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFile.h"
#include "app/commands/CommandFormat.h"
#include "app/core/CommandIds.h"
#include "app/CommandTestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "app/menus/HotKeys.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/undo/UndoTestSupport.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/zip/Zip.h"
#include "formats/write/SaveTestSupport.h"
#include "foundation/ui/MessageBox.h"
#include "platform/keyboard/KeyState.h"
#include "platform/system/Shell.h"
#include "support/TestSupport.h"

using command_test::CommandTest;

namespace {

class FileCommandTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        runGroups = true;
        GetCommandManager().FTargetDoc = nullptr;
        savedDocs_ = GetDocDispatcher().Docs;
        GetDocDispatcher().Docs.clear();
        // A nonzero answer plays the button the user presses; zero gives the default result for
        // the buttons asked for. No box opens, and the text is kept for the test.
        savedPresenter_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return answer ? answer : DefaultMessageResult(r.Buttons);
        });
        // Reports success without starting anything; the arguments are kept as a list, so a test
        // can see where each one begins and ends.
        savedLauncher_ = platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
        // Reads the field at the time of the call, so a test can press or release Ctrl between two
        // commands.
        savedProbe_ = platform::SetModifierKeysProbe([this] { return keys; });
    }
    // Runs while the docs members still exist, so the pointers being forgotten are valid. The
    // hooks, dialogs, brush, paragraph clipboard, restart arguments and running command are
    // program-wide and go back to empty, so that no lambda that captured a test's locals stays
    // behind.
    void TearDown() override {
        for (TDoc* d : GetDocDispatcher().Docs) GetDocDispatcher().ForgetDoc(d);
        GetDocDispatcher().Docs = savedDocs_;
        SetMessagePresenter(std::move(savedPresenter_));
        platform::SetLauncher(std::move(savedLauncher_));
        platform::SetModifierKeysProbe(std::move(savedProbe_));
        ProjectHooks() = TProjectHooks{};
        CommandDialogs() = TCommandDialogs{};
        FormatBrush() = TFormatBrushState{};
        TParFormatClipboard = TParFormatClipboardRecord{};
        ProgramToStartAtExit().clear();
        GetHotKeyManager().RunningCommand = 0;
        CommandTest::TearDown();
    }

    // Three listed documents (owned here); the second is active.
    void OpenThree() {
        // A second call destroys the three documents of the first, so these must be off the
        // dispatcher's list by then.
        for (auto& d : docs) {
            d = std::make_unique<TDoc>(true);
            GetDocDispatcher().AddDoc(d.get());
        }
        GetDocDispatcher().ActiveDoc = docs[1].get();
    }

    std::unique_ptr<TDoc> docs[3];
    std::vector<std::string> messages;
    std::vector<std::vector<std::string>> launched;
    // Zero means no answer chosen: the presenter then returns the default.
    uint16_t answer = 0;
    uint8_t keys = 0;

private:
    std::vector<TDoc*> savedDocs_;
    TMessagePresenter savedPresenter_;
    platform::Launcher savedLauncher_;
    platform::ModifierKeysProbe savedProbe_;
};

}  // namespace

TEST_F(FileCommandTest, CloseAllKeepsTheActiveDocumentOnlyForCtrlOnAClick) {
    struct TCase {
        const char* Name;
        uint8_t Keys;
        bool FromHotKey;
        size_t Left;
    };
    const TCase cases[] = {
        {"a click closes all", 0, false, 0},
        {"Ctrl on a click keeps the active document", platform::mkCtrlHeld, false, 1},
        {"Ctrl+hot key closes all", platform::mkCtrlHeld, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenThree();
        keys = c.Keys;
        // The running command tells a hot key from a click. With a hot key Ctrl may be held just
        // as part of the combination, so it must not count as the wish to keep the active
        // document.
        GetHotKeyManager().RunningCommand = c.FromHotKey ? cmFileCloseAll : 0;
        GetCommandManager().Execute(cmFileCloseAll);
        // Stops here on a wrong count, as the next line reads the first entry.
        ASSERT_EQ(GetDocDispatcher().Docs.size(), c.Left);
        if (c.Left == 1) EXPECT_EQ(GetDocDispatcher().Docs[0], docs[1].get());
        // Loops over a copy, so the loop stays valid even if forgetting a document alters the
        // list. The list has to be empty before OpenThree replaces the documents in the next
        // round.
        for (TDoc* d : std::vector<TDoc*>(GetDocDispatcher().Docs)) GetDocDispatcher().ForgetDoc(d);
        GetDocDispatcher().Docs.clear();
    }
}

TEST_F(FileCommandTest, OneRefusalKeepsEveryDocumentOpen) {
    OpenThree();
    // Only the last document has changes, so the two before it would already be gone if closing
    // went along with the asking. All three must still be listed.
    docs[2]->SetModified(true);
    answer = mrCancel;
    GetCommandManager().Execute(cmFileCloseAll);
    EXPECT_EQ(GetDocDispatcher().Docs.size(), 3u);
}

TEST_F(FileCommandTest, ClosingTheLastDocumentOffersToCloseTheProject) {
    int closed = 0;
    // The question names the project by its file name without folder and extension:
    // "/home/u/Work/My book.vdpr" becomes "My book".
    ProjectHooks().OpenProjectFile = [] { return std::string("/home/u/Work/My book.vdpr"); };
    ProjectHooks().Close = [&] {
        ++closed;
        return true;
    };
    OpenThree();
    answer = mrYes;
    GetCommandManager().Execute(cmFileCloseAll);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Would you like to close the active document project \"My book\"?");
    EXPECT_EQ(closed, 1);
    // With documents left open nothing is asked.
    OpenThree();
    // Ctrl keeps the active one of the three, so the list does not run empty and the message count
    // stays at 1.
    keys = platform::mkCtrlHeld;
    GetCommandManager().Execute(cmFileCloseAll);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FileCommandTest, FileListsLoseMissingOrAllItems) {
    testing_support::TempDir dir;
    const std::string kept = dir.str() + "/kept.rtf";
    // Only this file is created; "gone.rtf" exists just as a name in the list.
    std::ofstream(kept) << "{\\rtf1}";
    TOptionsHolder& holder = OptionsHolder();
    // The holder is shared by the whole program, so both lists are copied here and put back at the
    // end.
    const TFileList savedRecent = holder.RecentDocs, savedPictures = holder.InsertPictureFiles;
    holder.RecentDocs.Items = {kept, dir.str() + "/gone.rtf"};
    holder.InsertPictureFiles.Items = {kept};
    docs[0] = std::make_unique<TDoc>(true);
    GetDocDispatcher().AddDoc(docs[0].get());
    GetDocDispatcher().ActiveDoc = docs[0].get();
    // This command drops only entries whose file is missing, so one of two stays. The next, 350,
    // empties its list although the file in it exists.
    GetCommandManager().Execute(340);
    EXPECT_EQ(holder.RecentDocs.Items, std::vector<std::string>{kept});
    GetCommandManager().Execute(350);
    EXPECT_TRUE(holder.InsertPictureFiles.Items.empty());
    holder.RecentDocs = savedRecent;
    holder.InsertPictureFiles = savedPictures;
}

TEST_F(FileCommandTest, EmailHandsEachFileAsOneArgument) {
    OpenThree();
    // Quotes, spaces and a part that looks like an option would break up in a command line made of
    // one string; here the name must arrive unchanged as a single list element.
    docs[1]->FileName = "/tmp/a \"quoted\" --name.rtf";
    GetCommandManager().Execute(300);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-email", "--attach", docs[1]->FileName}));
}

TEST_F(FileCommandTest, WritingStatisticsResetForOneOrAllDocuments) {
    OpenThree();
    docs[1]->FileName = "/tmp/one.rtf";
    auto& data = OptionsHolder().WritingData;
    const auto saved = data;
    data["/tmp/one.rtf"] = TWritingRecord{};
    data["/tmp/two.rtf"] = TWritingRecord{};
    // Every document starts with counts that are not zero, so a zero later on can only come from
    // the command.
    for (auto& d : docs) {
        EditStatisticsOf(*d).TypedCharCount = 5;
        EditStatisticsOf(*d).EditingTime = 1000;
    }
    // Resets the second document alone: its counters and the record stored under its file name.
    // The first document's 5 typed characters and the record of "/tmp/two.rtf" stay.
    GetCommandManager().Execute(1400);
    EXPECT_EQ(EditStatisticsOf(*docs[1]).TypedCharCount, 0);
    EXPECT_EQ(EditStatisticsOf(*docs[0]).TypedCharCount, 5);
    EXPECT_EQ(data.count("/tmp/one.rtf"), 0u);
    EXPECT_EQ(data.count("/tmp/two.rtf"), 1u);
    // Resets all open documents and empties the stored records, also that of "/tmp/two.rtf", which
    // no open document bears as its name.
    GetCommandManager().Execute(1401);
    EXPECT_EQ(EditStatisticsOf(*docs[0]).TypedCharCount, 0);
    EXPECT_TRUE(data.empty());
    data = saved;
}

TEST_F(FileCommandTest, PointerToolsSwitchAndTheBrushKeepsItsTool) {
    OpenThree();
    struct TStep {
        int32_t Id;
        uint8_t Tool;
    };
    // The steps build on one another, so their order matters: 702 takes the brush and, run again,
    // lays it down; 750 goes from the magnifying glass to the hand and back; 700 returns to the
    // normal pointer from any tool.
    const TStep steps[] = {
        {702, ptFormatBrush}, {702, ptNormal}, {703, ptMagnifyingGlass}, {750, ptEasyHand},
        {750, ptMagnifyingGlass}, {700, ptNormal}, {702, ptFormatBrush},
        {704, ptFormatBrush},  // the highlighter only clears the brush's highlight
    };
    // Set beforehand so that there is a highlight for 704 to clear; the check after the loop
    // expects NotSet.
    FormatBrush().CharFormat[caHighlight] = 0xFFFF;
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Id);
        // The Magnifying Glass / Easy Hand switch belongs to Print Preview.
        docs[1]->PrintPreview = s.Id == 750 ? 1 : 0;
        GetCommandManager().Execute(s.Id);
        EXPECT_EQ(FormatBrush().Tool, s.Tool);
    }
    docs[1]->PrintPreview = 0;
    EXPECT_EQ(FormatBrush().CharFormat[caHighlight], NotSet);
    EXPECT_TRUE(TParFormatClipboard.Filled) << "a brush never filled starts with every word unset";
}

TEST_F(FileCommandTest, FactorySettingsRestartPassesTheSettingsFileAsItsOwnArgument) {
    struct TCase {
        bool Ini;
        std::string File;
        std::vector<std::string> Args;
    };
    // Without a settings file only "-dls" is passed. With one, an empty name becomes
    // "Velmoria.ini", and a name containing quotes and "-dls" still stays one element and adds no
    // option.
    const TCase cases[] = {
        {false, "x.ini", {"-dls"}},
        {true, "", {"-dls", "-ssi", "-sfn", "Velmoria.ini"}},
        {true, "a\" -dls \"b.ini", {"-dls", "-ssi", "-sfn", "a\" -dls \"b.ini"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(FactoryRestartArguments(c.Ini, c.File), c.Args);

    OpenThree();
    // Captured by reference, so the same hook refuses the first close and accepts the second.
    bool closeAccepted = false;
    CommandDialogs().ExecuteFactorySettingsDialog = [] { return int32_t(mrYes); };
    CommandDialogs().CloseMainWindow = [&] { return closeAccepted; };
    GetCommandManager().Execute(647);
    EXPECT_TRUE(ProgramToStartAtExit().empty()) << "a refused close queues nothing";
    closeAccepted = true;
    GetCommandManager().Execute(647);
    // The restart needs the program's own path; where that is not known the queue is not checked.
    // Otherwise it holds two entries, the second being the option.
    if (!ProgramPath().empty()) {
        ASSERT_EQ(ProgramToStartAtExit().size(), 2u);
        EXPECT_EQ(ProgramToStartAtExit()[1], "-dls");
    }
}

TEST_F(FileCommandTest, DialogCommandsReachTheirMembersAndDoNothingWithoutThem) {
    OpenThree();
    // The dialogs table is still empty here, so each id must return without doing anything. That
    // no message came up shows in the count at the end.
    for (int32_t id : {123, 240, 635, 641, 642, 643, 644, 1200, 1270}) GetCommandManager().Execute(id);
    std::vector<int32_t> reached;
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteBackupFilesDialog = [&] { reached.push_back(123); return true; };
    // The members that return a result report an accepted dialog; the others only note that they
    // were reached.
    d.ExecuteDocPropertiesDialog = [&](TDoc&) { reached.push_back(240); return true; };
    d.ShowMenusDialog = [&] { reached.push_back(635); };
    d.ShowSoundSettingsDialog = [&] { reached.push_back(641); };
    d.ShowHotKeysDialog = [&] { reached.push_back(642); };
    d.ExecuteDocFormatsDialog = [&] { reached.push_back(643); return true; };
    d.ShowStatusBarDialog = [&] { reached.push_back(644); };
    d.ExecuteEnvelopesDialog = [&] { reached.push_back(1200); };
    d.ExecuteOrganizeFavoritesDialog = [&] { reached.push_back(1270); };
    const std::vector<int32_t> ids{123, 240, 635, 641, 642, 643, 644, 1200, 1270};
    for (int32_t id : ids) GetCommandManager().Execute(id);
    // Comparing the whole list shows that each id reached its own member, once and in order.
    EXPECT_EQ(reached, ids);
    // The statistics come through the message presenter. A count of 1 also means that none of the
    // runs before it put up a message.
    GetCommandManager().Execute(600);
    EXPECT_EQ(messages.size(), 1u) << "the statistics";
}

TEST_F(FileCommandTest, ClosingTheProjectAsksEveryDocumentAndKeepsThemWhenItsFileFails) {
    struct TCase {
        const char* Name;
        bool Modified;      // the second document has changes and the user cancels
        bool WriteWorks;
        // How often the project's Close hook is called; it plays the writing of the project file.
        int Writes;
        size_t Left;
    };
    const TCase cases[] = {
        {"a refusal writes nothing and closes nothing", true, true, 0, 3},
        {"a failed write keeps the documents", false, false, 1, 3},
        {"written: every document closes", false, true, 1, 0},
    };
    // A project is open (its commands wait for one).
    auto savedOpen = std::exchange(ProjectHooks().OpenProjectFile, [] { return std::string("/tmp/work.vdpr"); });
    // The rows show the order the command keeps: ask about every document, then write the project,
    // and close the documents only after that worked. A refusal therefore gives 0 writes, and a
    // failed write gives 1 with all three documents left.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int writes = 0;
        ProjectHooks().OpenProjectFile = [] { return std::string("/home/u/Book.vdpr"); };
        ProjectHooks().Close = [&] {
            ++writes;
            return c.WriteWorks;
        };
        OpenThree();
        docs[1]->SetModified(c.Modified);
        // Counts only where a document is modified; in the other two rows there is nothing to ask,
        // so Cancel holds nothing back.
        answer = mrCancel;
        GetCommandManager().Execute(1315);
        EXPECT_EQ(writes, c.Writes);
        EXPECT_EQ(GetDocDispatcher().Docs.size(), c.Left);
        // The first two rows leave three documents listed; they are taken off before OpenThree
        // destroys them.
        for (TDoc* d : std::vector<TDoc*>(GetDocDispatcher().Docs)) GetDocDispatcher().ForgetDoc(d);
        GetDocDispatcher().Docs.clear();
    }
    ProjectHooks().OpenProjectFile = std::move(savedOpen);
}

namespace {

// The word-completion commands reach their list through the dialogs table:
// greyed and doing nothing while it is empty; Add needs a selection of one
// language.
TEST_F(FileCommandTest, WordCompletionCommandsRunThroughTheirHooks) {
    OpenThree();
    TDoc& doc = *docs[1];
    int shown = 0;
    std::vector<TDoc*> added;
    TCommandManager& m = GetCommandManager();
    CommandDialogs().ShowZorizIzidWords = {};
    CommandDialogs().AddToZorizIzid = {};
    // With an empty member the command is greyed, and executing it all the same must do nothing.
    EXPECT_FALSE(m.IsEnabled(863));
    m.Execute(863);
    CommandDialogs().ShowZorizIzidWords = [&] { ++shown; };
    CommandDialogs().AddToZorizIzid = [&](TDoc& d) { added.push_back(&d); };
    m.Execute(863);
    EXPECT_EQ(shown, 1);
    // The hook is there now but nothing is selected, so the document must not be handed over.
    m.Execute(864);
    EXPECT_TRUE(added.empty()) << "nothing selected";
    undo_test::Fill(doc, {"some words"});
    doc.Selection->SetSingle(0, 0, 0, 4);
    // The selection's language is written straight into its state; NotSet further down plays a
    // selection of mixed languages, which must add nothing more.
    SelectionStateOf(doc).SelCharFormat[caLanguage] = 1033;
    m.Execute(864);
    EXPECT_EQ(added, std::vector<TDoc*>{&doc});
    SelectionStateOf(doc).SelCharFormat[caLanguage] = NotSet;
    m.Execute(864);
    EXPECT_EQ(added.size(), 1u) << "two languages";
}

} // namespace

// Save As Zip: 202 takes the target alone, 225 every document; each goes in
// under its own name without folder, so no name can climb out of the folder
// it is unpacked in; a failed write leaves the old archive as it was.
TEST_F(FileCommandTest, SaveAsZipPacksTheTargetOrAllUnderNamesThatStayInside) {
    testing_support::TempDir dir;
    save_test::RtfSlotScope rtf("{\\rtf1 saved}");
    // Temporary files go into the test's own folder, so the scan after the loop can see whether a
    // copy was left behind.
    ASSERT_TRUE(SetTempFolderBase(dir.str() + "/"));
    OpenThree();
    // One plain path, one document without a file name, whose title serves instead, and one path
    // with a step upwards in it. They must come out as "one.rtf", "up.rtf" and "two.rtf".
    const std::string names[3] = {dir.str() + "/one.rtf", "", dir.str() + "/sub/../two.rtf"};
    docs[0]->FileName = names[0];
    docs[1]->DocProps.Title = u"../../up";
    docs[2]->FileName = names[2];
    GetCommandManager().FTargetDoc = docs[1].get();
    std::string proposed, target;
    // Keeps the name the command proposed, then gives back the path the row wants, as a user would
    // who picks another place.
    CommandDialogs().ExecuteSaveAsZipDialog = [&](std::string& name) {
        proposed = name;
        name = target;
        return true;
    };
    // One document proposes its own name, so the title "../../up" gives "up.zip"; several propose
    // their number, here 3. The entries are expected in the order of the documents.
    struct {
        const char* name;
        int32_t id;
        const char* proposed;
        std::vector<std::string> entries;
    } rows[] = {
        {"the target alone", 202, "up.zip", {"up.rtf"}},
        {"every document", 225, "3_Documents.zip", {"one.rtf", "up.rtf", "two.rtf"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        target = dir.str() + "/" + std::to_string(r.id) + ".zip";
        GetCommandManager().Execute(r.id);
        EXPECT_EQ(r.proposed, proposed);
        TUnpackedZip zip(testing_support::ReadFileBytes(target));
        ASSERT_EQ(TZipState::Ok, zip.State());
        EXPECT_EQ(r.entries, zip.Names());
        std::string bytes;
        // The untitled file's entry is read because it is in both rows.
        EXPECT_TRUE(zip.Read("up.rtf", bytes));
        EXPECT_EQ(0u, bytes.rfind("{\\rtf", 0)) << "the document's own bytes";
    }
    EXPECT_TRUE(messages.empty());
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(0u, entry.path().filename().string().rfind("~Vel", 0)) << "temporary copies are gone";
    // A folder that does not exist: an error, and the old archive stays.
    const std::string old = testing_support::ReadFileBytes(dir.str() + "/225.zip");
    target = dir.str() + "/missing/225.zip";
    GetCommandManager().Execute(225);
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ(old, testing_support::ReadFileBytes(dir.str() + "/225.zip"));
    ResetTempFolder();
}

// Sending zipped: 305 packs the target, 325 every document; the archive
// goes to the mail program under the proposed name, in a folder of its own
// so that a file of that name already in the temporary folder is neither
// written over nor takes the name; it waits there for the exit sweep.
TEST_F(FileCommandTest, SendingZippedAttachesAnArchiveUnderTheProposedName) {
    testing_support::TempDir dir;
    save_test::RtfSlotScope rtf("{\\rtf1 saved}");
    ASSERT_TRUE(SetTempFolderBase(dir.str() + "/"));
    OpenThree();
    docs[0]->FileName = dir.str() + "/one.rtf";
    docs[1]->FileName = dir.str() + "/two.rtf";
    docs[2]->DocProps.Title = u"three";
    GetCommandManager().FTargetDoc = docs[1].get();
    // Takes the very name that 305 will propose, directly in the temporary folder, so a plain
    // write there would change these bytes.
    testing_support::WriteFileBytes(dir.str() + "/two.zip", "planted");
    struct {
        const char* name;
        int32_t id;
        const char* attached;
        std::vector<std::string> entries;
    } rows[] = {
        {"the target alone, its name taken", 305, "two.zip", {"two.rtf"}},
        {"every document", 325, "3_docs.zip", {"one.rtf", "two.rtf", "three.rtf"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Emptied in each round, so the first entry is this row's launch.
        launched.clear();
        GetCommandManager().Execute(r.id);
        ASSERT_EQ(1u, launched.size());
        // The program, the option and the archive's path: the path has to be one element of its
        // own.
        ASSERT_EQ(3u, launched[0].size());
        EXPECT_EQ("--attach", launched[0][1]);
        const std::filesystem::path attached = launched[0][2];
        EXPECT_EQ(r.attached, attached.filename().string());
        // The archive keeps its plain name; it is the folder around it that bears the prefix of
        // temporary files.
        EXPECT_EQ(0u, attached.parent_path().filename().string().rfind("~Vel", 0)) << "swept at exit";
        TUnpackedZip zip(testing_support::ReadFileBytes(attached.string()));
        ASSERT_EQ(TZipState::Ok, zip.State());
        EXPECT_EQ(r.entries, zip.Names());
    }
    EXPECT_EQ("planted", testing_support::ReadFileBytes(dir.str() + "/two.zip"));
    EXPECT_TRUE(messages.empty());
    // No mail program: a message, and the archive does not wait for one.
    platform::SetLauncher([](const std::vector<std::string>&, std::string& error) {
        error = "not found";
        return false;
    });
    GetCommandManager().Execute(305);
    EXPECT_EQ(1u, messages.size());
    // Counts archives in subfolders too. The planted one and the two handed over make 3; one left
    // from the failed launch would make 4.
    size_t left = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        left += entry.path().extension() == ".zip";
    EXPECT_EQ(3u, left) << "the planted file and the two sent";
    // The failing launcher records nothing, so launched still holds the path from the last row,
    // and that archive must now be gone.
    RemoveLeftoverTempFiles();
    EXPECT_FALSE(std::filesystem::exists(launched[0][2]));
    ResetTempFolder();
}

// Insert Picture with a folder opens the dialog there with no name; without
// one the dialog keeps its last folder once it had a name. A chosen file
// that is no picture gives a message and changes nothing.
TEST_F(FileCommandTest, InsertPictureOpensTheGivenFolderAndReportsAFileThatIsNoPicture) {
    OpenThree();
    GetCommandManager().FTargetDoc = docs[1].get();
    std::vector<std::pair<std::string, std::string>> shown;
    // Notes the folder and name it was opened with before writing its own choice into them; the
    // chosen file does not exist, so loading it has to fail.
    CommandDialogs().ExecuteOpenPictureDialog = [&](std::string& folder, std::string& name,
                                                    std::vector<std::string>& files, int32_t& filter) {
        shown.emplace_back(folder, name);
        name = "missing.png";
        files = {"/nonexistent/missing.png"};
        filter = 6;
        return true;
    };
    // Compared at the end: a picture that fails to load must leave no undo step.
    const int32_t undoIndex = docs[1]->UndoIndex;
    struct {
        const char* given;
        const char* folder;
        // The second row depends on the first: with no folder given, the dialog opens in
        // "/pictures/here/" again and shows "missing.png", the name chosen the time before.
        const char* name;
    } rows[] = {{"/pictures/here/", "/pictures/here/", ""}, {"", "/pictures/here/", "missing.png"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.given);
        const std::string given = r.given;
        // This id takes its folder as a string parameter, passed by address, so the string has to
        // live through the call.
        GetCommandManager().ExecuteWithParam(204500, &given);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(r.folder, shown.back().first);
        EXPECT_EQ(r.name, shown.back().second);
    }
    // The menu item runs the same with no folder.
    GetCommandManager().Execute(3600);
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("/pictures/here/", shown.back().first);
    // One message for each of the three runs, all of which chose the missing file.
    EXPECT_EQ(3u, messages.size());
    EXPECT_EQ(undoIndex, docs[1]->UndoIndex);
}
