// The main window's timers, its idle pass and its close query, run with a
// clock the tests move by hand.
#include <filesystem>
#include <stdexcept>

#include "app/MainTestSupport.h"
#include "document/model/Par.h"
#include "formats/write/DocSave.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"
#include "proofing/SpellcheckManager.h"

namespace {

using main_test::FakeClock;
using main_test::MainTest;
using testing_support::MessageCatcher;

// Calls the main window's timer and idle methods directly and sets the clock between calls, so
// limits can be tested to the millisecond without waiting. Documents are opened through the
// dispatcher from files written for the test, and results are read from the documents, the status
// bar, the backup folder or the caught messages. Options, StartingUp and the backup folder are
// shared by the whole program, so tests that change them put back what could disturb others.
class MainFormTest : public MainTest {
protected:
    void SetUp() override {
        // The base comes first: it creates the main window that the clock is installed on.
        MainTest::SetUp();
        clock.Install(*main);
    }
    TDoc& Open(const std::string& name, int paragraphs = 3) {
        // The last entry of Docs is taken as the new document, so this relies on new documents
        // being added at the end.
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc(name, paragraphs), 7, odfNormalOpen));
        return *GetDocDispatcher().Docs.back();
    }
    // now is the current time, idle is how long the user has been quiet, and step sets how much
    // time the work seems to take.
    FakeClock clock;
};

TEST_F(MainFormTest, BackgroundPaginationWaitsForAQuietUserAndWorksInSlices) {
    TDoc& doc = Open("long.rtf", 1500);
    ASSERT_EQ(GetActiveDoc(), &doc);
    clock.idle = 299;
    main->WMTimer(tmPaginate);
    EXPECT_TRUE(doc.Pages.empty());  // the user is still typing

    clock.idle = 300;
    clock.step = 100;  // one slice already uses up the time of a tick
    main->WMTimer(tmPaginate);
    const size_t first = doc.Pages.size();
    // The size of a slice is measured on a second tick, apart from the one that starts the
    // pagination.
    main->WMTimer(tmPaginate);
    const size_t slice = doc.Pages.size() - first;
    // A slice of 0 pages would let the comparison with 3 * slice pass without any work done.
    ASSERT_GT(slice, 0u);
    // After two slices 40 ms are gone, still under 50, so a third one starts; at 60 the tick ends.
    clock.step = 20;   // three slices fit into 50 ms
    const size_t before = doc.Pages.size();
    main->WMTimer(tmPaginate);
    const size_t afterThree = doc.Pages.size();
    EXPECT_EQ(afterThree - before, 3 * slice);
    // The status bar follows the pages as they come, with no other reason to refresh.
    const auto shownPages = [&] {
        // The idle pass is what writes the panel, so it has to run before the text is read.
        main->AppIdle();
        return main->StatusBar->Panel(main->PanelIndexOfKind(0)).Text;
    };
    const auto pagesText = [](size_t count) { return " Page 1/" + std::to_string(count) + "   Sec 1/1"; };
    EXPECT_EQ(shownPages(), pagesText(afterThree));
    main->WMTimer(tmPaginate);
    EXPECT_EQ(shownPages(), pagesText(doc.Pages.size()));
    const size_t afterFour = doc.Pages.size();

    // Nothing runs until start-up is over.
    StartingUp = true;
    main->WMTimer(tmPaginate);
    EXPECT_EQ(doc.Pages.size(), afterFour);
    StartingUp = false;
    clock.step = 0;
    // The limit of 1000 ticks makes the test fail instead of hanging if the pagination never
    // finishes.
    for (int i = 0; i < 1000 && !doc.Flag(dfPaginated); ++i) main->WMTimer(tmPaginate);
    EXPECT_EQ(doc.Flag(dfPaginated), 1);
    EXPECT_EQ(shownPages(), pagesText(doc.Pages.size()));
}

TEST_F(MainFormTest, TimedBackupsComeAnIntervalAfterOpeningAndOnlyForChanges) {
    OptionsHolder().Settings.BackupFolder = (dir / "backups").string();
    Options.LoadSave.CreateBackup = true;
    Options.LoadSave.Backup_MinDiff = 0;  // one minute
    TDoc& changed = Open("changed.rtf");
    Open("same.rtf");
    changed.SetModified(true);
    auto backups = [&] {
        size_t n = 0;
        // The folder may not exist before the first backup, and the directory iterator would throw
        // on a missing one.
        if (std::filesystem::exists(dir / "backups"))
            for (auto& e : std::filesystem::recursive_directory_iterator(dir / "backups")) n += e.is_regular_file();
        return n;
    };
    main->TimedBackups();  // the documents are seen for the first time
    clock.now += 60000;
    main->TimedBackups();
    // Exactly 60000 ms after the first sight is still too early; the interval has to be exceeded,
    // which the next millisecond does.
    EXPECT_EQ(backups(), 0u);
    clock.now += 1;
    main->TimedBackups();
    EXPECT_EQ(backups(), 1u);
    // The backup remembers the undo position it was made at. While both are equal the document
    // counts as unchanged, even though it is still modified.
    EXPECT_EQ(changed.BackupUndoIndex, changed.UndoIndex);
    clock.now += 120000;  // nothing changed since
    main->TimedBackups();
    EXPECT_EQ(backups(), 1u);
    Options.LoadSave.CreateBackup = false;
    // Makes the document look as if it was never backed up, so that only the switched-off option
    // can hold the backup back.
    changed.BackupUndoIndex = NotSet;
    clock.now += 120000;
    main->TimedBackups();
    EXPECT_EQ(backups(), 1u);
    OptionsHolder().Settings.BackupFolder.clear();
}

TEST_F(MainFormTest, AFailedTimedBackupEndsTheRoundAndWaitsAnInterval) {
    OptionsHolder().Settings.BackupFolder = (dir / "backups").string();
    Options.LoadSave.CreateBackup = true;
    Options.LoadSave.Backup_MinDiff = 0;
    TDoc& first = Open("first.rtf");
    TDoc& second = Open("second.rtf");
    first.SetModified(true);
    second.SetModified(true);
    auto backupsOf = [&](const std::string& stem) {
        size_t n = 0;
        if (std::filesystem::exists(dir / "backups"))
            for (auto& e : std::filesystem::recursive_directory_iterator(dir / "backups"))
                n += e.is_regular_file() && e.path().filename().string().rfind(stem, 0) == 0;
        return n;
    };
    main->TimedBackups();
    clock.now += 60001;
    // The temporary folder is gone: the first document's save fails.
    const std::filesystem::path gone = dir / "gone";
    std::filesystem::create_directories(gone);
    SetTempFolderBase(gone.string());
    // The base keeps pointing at the folder after it is removed, so the temporary file can't be
    // created there.
    std::filesystem::remove(gone);
    {
        // Answers whatever the failed save reports, and only for this round.
        MessageCatcher catcher(mrCancel);
        main->TimedBackups();
    }
    EXPECT_EQ(backupsOf("first"), 0u);
    EXPECT_EQ(backupsOf("second"), 0u);  // the round ended with the failure
    SetTempFolderBase((dir / "tmp").string());
    clock.now += 1;
    main->TimedBackups();
    EXPECT_EQ(backupsOf("first"), 0u);  // its next try is an interval away
    // The second document was never tried in the failed round, so it is still overdue and gets its
    // backup at once.
    EXPECT_EQ(backupsOf("second"), 1u);
    // Together with the 1 ms above this is 60001 ms since the failure, just over the interval, so
    // the first document is tried again.
    clock.now += 60000;
    main->TimedBackups();
    EXPECT_EQ(backupsOf("first"), 1u);
    OptionsHolder().Settings.BackupFolder.clear();
}

TEST_F(MainFormTest, SafeCopiesFollowTheAutoSaveMinutes) {
    TDoc& doc = Open("a.rtf");
    doc.SetModified(true);
    // Modified and changed since the last safe copy: from here on only the minutes decide whether
    // a copy is made.
    doc.SetFlag(dfChangedSinceSafeCopy, true);
    Options.LoadSave.AutoSave = 0;
    clock.now += 100 * 60000;
    // Zero minutes turn safe copies off, however much time has passed.
    main->SafeCopyRound();
    EXPECT_TRUE(doc.SafeCopyFileName.empty());

    Options.LoadSave.AutoSave = 3;
    main->LastSafeCopyTick = clock.now;
    clock.now += 179999;
    main->SafeCopyRound();
    EXPECT_TRUE(doc.SafeCopyFileName.empty());
    // Three minutes are 180000 ms, and here reaching the interval is enough, whereas a timed
    // backup has to exceed it.
    clock.now += 1;
    main->SafeCopyRound();
    ASSERT_FALSE(doc.SafeCopyFileName.empty());
    EXPECT_TRUE(std::filesystem::exists(doc.SafeCopyFileName));
    EXPECT_EQ(main->LastSafeCopyTick, clock.now);
}

TEST_F(MainFormTest, TheSmallTimersCallBackAnimateAndRestDuringStartUp) {
    int calls = 0;
    main->Timer12Callback = [&] { ++calls; };
    StartingUp = true;
    main->WMTimer(tmCallback);
    EXPECT_EQ(calls, 0);
    StartingUp = false;
    main->WMTimer(tmCallback);
    EXPECT_EQ(calls, 1);

    TDoc& doc = Open("a.rtf");
    DocSpellState(doc).State = ssChecking;
    main->SpellAnimationFrame = 4;
    // Cleared first, so that the timer alone can be the one that sets it.
    main->UIStale = false;
    main->WMTimer(tmSpellAnimation);
    EXPECT_EQ(main->SpellAnimationFrame, 5);
    EXPECT_TRUE(main->UIStale);  // the spelling icon moves on
    main->WMTimer(tmSpellAnimation);
    // The frames run from 0 to 5 and then start again.
    EXPECT_EQ(main->SpellAnimationFrame, 0);
}

TEST_F(MainFormTest, BackgroundSpellingPassesOverCheckedParagraphsThenSettles) {
    TDoc& doc = Open("a.rtf", 1500);
    const uint16_t oldFlags = Options.Flags2;
    Options.Flags2 |= 0x80;
    // Makes paragraphs look checked: the current dictionaries, and a checked range covering the
    // whole text. from is included, to is not.
    auto markChecked = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            TPar& par = *doc.Par(i);
            par.SpellDictionaries = GetSpellcheckManager()->Dictionaries();
            par.SpellCheckedFrom = 0;
            par.SpellCheckedTo = par.Text.Size;
        }
    };
    // Covers the stories up to the end of the endnotes, not just the main text.
    const int32_t count = doc.StoryEnd(stEndnotes) + 1;
    markChecked(0, count);
    // The one misspelling lies beyond paragraph 1024, where the first pass stops, so only the
    // second pass can find it.
    doc.Par(1400)->HasMisspellings = 1;
    TDocSpellState& state = DocSpellState(doc);
    state.State = ssChecking;
    main->BackgroundSpellcheck();
    EXPECT_EQ(state.CheckPar, 1024);
    EXPECT_EQ(state.State, ssChecking);
    main->BackgroundSpellcheck();
    EXPECT_EQ(state.CheckPar, count);
    EXPECT_EQ(state.State, ssMisspelled);

    // An unchecked paragraph goes to the spelling engine.
    std::vector<int32_t> asked;
    // The hook takes the place of the spelling engine: it notes the paragraph asked for and moves
    // CheckPar on. It refers to the local vector, so the old hooks have to be back before the test
    // ends.
    TBackgroundSpellcheckHooks old = SetBackgroundSpellcheckHooks(
        {[&](TDoc& d) { asked.push_back(DocSpellState(d).CheckPar++); }, nullptr});
    doc.Par(10)->SpellCheckedTo = 0;
    // state is a reference, so this restarts the document's own check from the beginning.
    state = TDocSpellState{ssChecking};
    main->BackgroundSpellcheck();
    // The first pass only skips ahead to the unchecked paragraph. Had it called the hook too,
    // CheckPar would be 11.
    EXPECT_EQ(state.CheckPar, 10);
    main->BackgroundSpellcheck();
    EXPECT_EQ(asked, std::vector<int32_t>{10});
    SetBackgroundSpellcheckHooks(std::move(old));
    Options.Flags2 = oldFlags;
}

TEST_F(MainFormTest, TheIdlePassRefreshesOnRequestAndShowsQueuedMessagesOneByOne) {
    MessageCatcher catcher;
    QueueMessageBox("first", mkInformation, mbOK);
    QueueMessageBox("second", mkInformation, mbOK);
    main->RequestUpdateUI();
    main->AppIdle();
    EXPECT_FALSE(main->UIStale);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "first");
    // Each idle pass shows one queued message, so the second needs a pass of its own.
    main->AppIdle();
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[1].Text, "second");

    // The status bar follows the active document.
    TDoc& doc = Open("a.rtf");
    doc.SetModified(true);
    main->AppIdle();
    EXPECT_EQ(main->StatusBar->Panel(main->PanelIndexOfKind(2)).Text, " Modified");

    // A document that undo wants active becomes so at the next pass.
    Open("b.rtf");
    // Opening b.rtf made it the active document, so the pass really has to switch back. It also
    // clears the request, or later passes would keep switching.
    main->DocToActivate = &doc;
    main->AppIdle();
    EXPECT_EQ(GetActiveDoc(), &doc);
    EXPECT_EQ(main->DocToActivate, nullptr);
}

TEST_F(MainFormTest, ClosingTheProgramAsksAboutEachModifiedDocument) {
    Open("a.rtf");
    TDoc& b = Open("b.rtf");
    b.SetModified(true);
    {
        MessageCatcher catcher(mrCancel);
        EXPECT_FALSE(main->CloseQuery());
        // Only b.rtf is modified, so a.rtf brings up no question.
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Document \"b.rtf\" has been modified. Save changes?");
        // Cancel leaves no approval behind, so the next attempt has to ask again.
        EXPECT_FALSE(main->CloseApproved);
    }
    MessageCatcher catcher(mrNo);
    EXPECT_TRUE(main->CloseQuery());
    EXPECT_TRUE(main->CloseApproved);
}

TEST_F(MainFormTest, TheWindowIsNeverSmallerThan370By370) {
    main->SetBounds(10, 10, 100, 500);
    // Width and height are limited separately: 100 becomes 370 while 500 is kept.
    EXPECT_EQ(main->Width(), 370);
    EXPECT_EQ(main->Height(), 500);
    main->SetBounds(10, 10, 800, 20);
    EXPECT_EQ(main->Width(), 800);
    EXPECT_EQ(main->Height(), 370);
}

TEST_F(MainFormTest, TheLateStartUpStepEndsStartUpAndTheShutDownSwitchCloses) {
    StartingUp = true;
    bool closed = false;
    // Records the attempt to close, which is all the test needs to see.
    main->OnClose = [&](platform::ui::Component*, platform::ui::CloseAction&) { closed = true; };
    main->WMLateStartup();
    EXPECT_FALSE(StartingUp);
    EXPECT_FALSE(closed);
    ParseCommandLine(std::vector<std::string>{"-sd", "x"});
    main->WMLateStartup();
    EXPECT_TRUE(closed);
}

} // namespace

namespace {

using main_test::MainTest;
using testing_support::MessageCatcher;

class MainFormExceptionTest : public MainTest {};

TEST_F(MainFormExceptionTest, AnErrorInAHandlerIsReportedAndTheProgramGoesOn) {
    main->SetMessageHandler(platform::ui::WM_USER + 5, [](platform::ui::Message&) -> bool {
        throw std::runtime_error("boom");
    });
    MessageCatcher catcher;
    // Posting only queues the message; the handler throws while PumpEvents dispatches it. The
    // exception must be caught on the way, or it would end the test here.
    platform::ui::PostMessage(main.get(), platform::ui::WM_USER + 5);
    platform::ui::PumpEvents();
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Exception:\rboom");
}

TEST_F(MainFormExceptionTest, AnErrorInTheMiddleOfAChangeClosesThatDocumentOnly) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("keep.rtf"), 7, odfNormalOpen));
    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("broken.rtf"), 7, odfNormalOpen));
    TDoc* broken = dispatcher.Docs.back();
    broken->SetModified(true);
    // No matching end follows, which leaves the document in the middle of a change when the error
    // arrives.
    broken->BeginChange();
    MessageCatcher catcher(mrNo);
    // The document is closed in here, so broken must not be used after this call.
    main->AppException("bad index");
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_NE(catcher.messages[0].Text.find("raised while executing sensitive operation"), std::string::npos);
    EXPECT_NE(catcher.messages[1].Text.find("save it under a different name"), std::string::npos);
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(dispatcher.Docs[0]->FileName).filename(), "keep.rtf");
    EXPECT_FALSE(dispatcher.IsDocChanging());
    // The mark that an exception is being handled has to be cleared, and the open change must not
    // outlive its document.
    EXPECT_FALSE(main->HandlingException);
}

TEST_F(MainFormExceptionTest, TheEndOfTheSessionClosesEverythingWhenTheQueryAgrees) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    dispatcher.Docs[0]->SetModified(true);
    {
        MessageCatcher catcher(mrCancel);
        // Cancel refuses the end of the session, and the document stays open.
        EXPECT_FALSE(main->WMQueryEndSession());
        EXPECT_EQ(dispatcher.Docs.size(), 1u);
    }
    ParseCommandLine(std::vector<std::string>{"-dss"});
    // The start-up options are built from the process's command line, so they are taken again
    // after it has been parsed.
    OptionsHolder().SetStartup(TOptionsStartup::FromProcess());
    MessageCatcher catcher(mrNo);
    EXPECT_TRUE(main->WMQueryEndSession());
    EXPECT_TRUE(dispatcher.Docs.empty());
}

} // namespace

namespace {

// Save to Backups files the document as it is in memory, even with
// automatic backups off; its file, name and modified state stay, and no
// temporary copy is left behind.
TEST_F(MainFormTest, SaveToBackupsFilesTheDocumentAsItIsNow) {
    OptionsHolder().Settings.BackupFolder = (dir / "backups").string();
    Options.LoadSave.CreateBackup = false;
    TDoc& doc = Open("report.rtf");
    const std::string file = doc.FileName;
    // The file changes behind the document's back: the backup is of the document.
    testing_support::WriteFileBytes(file, main_test::SampleRtf(1, "Elsewhere"));
    // Read after the overwrite, so comparing with it later shows whether the command wrote to the
    // document's own file.
    const std::string before = testing_support::ReadFileBytes(file);
    doc.SetModified(true);
    GetCommandManager().Execute(235);
    std::vector<std::filesystem::path> backups;
    if (std::filesystem::exists(dir / "backups"))
        for (auto& e : std::filesystem::recursive_directory_iterator(dir / "backups"))
            if (e.is_regular_file()) backups.push_back(e.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].filename().string().rfind("report ", 0), 0u) << backups[0];
    EXPECT_EQ(backups[0].extension(), ".rtf");
    const std::string copy = testing_support::ReadFileBytes(backups[0].string());
    // The document in memory has three paragraphs and the file on disk now only one, so this text
    // can come only from memory.
    EXPECT_NE(copy.find("Paragraph 3"), std::string::npos);
    EXPECT_EQ(copy.find("Elsewhere"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFileBytes(file), before);
    EXPECT_EQ(doc.FileName, file);
    // A backup is not a save: the document still has to be saved to its own file.
    EXPECT_TRUE(doc.NeedsSaving());
    EXPECT_FALSE(doc.Flag(dfWritingBackup) || doc.Flag(dfExplicitBackup));
    // Empty folders may remain under the temporary folder; only files count as left behind.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir / "tmp"))
        EXPECT_FALSE(e.is_regular_file()) << "left behind: " << e.path();
    OptionsHolder().Settings.BackupFolder.clear();
}

} // namespace
