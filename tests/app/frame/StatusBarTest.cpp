// The status bar as the user sees it: panels that follow the caret and the
// document, double clicks that run their commands, tooltips, the progress
// bar of long loads and saves, and status texts that nest.
#include <algorithm>
#include <vector>

#include "app/MainTestSupport.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditSelect.h"
#include "dialogs/StringListPopup.h"
#include "docwindow/DocForm.h"
#include "document/layout/Caret.h"
#include "document/layout/Pagination.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "editing/structure/Bookmarks.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

// Checks the status bar through what it shows: panel texts, widths, icons, hints, menus and the
// progress bar. Panels are addressed by kind, which PanelIndexOfKind turns into a position in the
// set now shown, negative when that kind is absent. StatusMode runs through the tests: 0 shows the
// panels, 1 a progress with its text, 2 a single text. StatusBarWindowTest starts the whole
// program and sends real keys and clicks, while StatusBarTest calls the fixture's main window
// directly and refreshes it with UpdateUI. Hooks, spies and options are swapped in to watch or
// force a state.
std::string PanelText(TMainForm& main, int32_t kind) {
    const int index = main.PanelIndexOfKind(kind);
    return index < 0 ? std::string("<none>") : main.StatusBar->Panel(index).Text;
}

// A point inside the panel of a kind.
platform::Point PanelPoint(TMainForm& main, int32_t kind, bool leftHalf = true) {
    // The point lies 2 pixels in from the chosen edge, at half the bar's height. The kind has to
    // be among the panels shown, since a negative index is not caught here as it is in PanelText.
    const platform::Rect r = main.StatusBar->PanelRect(main.PanelIndexOfKind(kind));
    return {leftHalf ? r.left + 2 : r.right - 2, main.StatusBar->Height() / 2};
}

// For tests that need the program as a start makes it, with an active document and keyboard focus.
class StatusBarWindowTest : public main_test::ProgramTest {
protected:
    // A test that stops between its two presses of Insert leaves overwrite mode on. The toggle has
    // to run before the base class tears down, while there is still an active document for the
    // command.
    void TearDown() override {
        if (OverwriteMode() && GetActiveDoc()) GetCommandManager().Execute(cmEditToggleOverwrite);
        ProgramTest::TearDown();
    }
    // The panels are brought up to date by events and idle work after the key, so both run here
    // and a test can compare texts straight after the call.
    void Key(uint16_t vk, pu::ShiftState shift = 0) {
        ASSERT_TRUE(pu::SimulateKey(vk, shift));
        pu::PumpEvents();
        pu::RunIdleHandler();
    }
};

TEST_F(StatusBarWindowTest, CaretKeysAndInsertChangeThePanels) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("three.rtf", 120)}));
    pu::PumpEvents(20);
    TMainForm& main = *GetMainForm();
    TDoc& doc = *GetActiveDoc();
    DocFormOf(doc)->SetFocus();
    // ContinuePagination returns true once it is done. The limit of 200 calls turns a pagination
    // that never ends into a failed page count below instead of a hang.
    for (int i = 0; i < 200 && !ContinuePagination(doc); ++i) {
    }
    main.RequestUpdateUI();
    pu::PumpEvents(20);
    pu::RunIdleHandler();
    ASSERT_EQ(doc.Pages.size(), 3u);
    EXPECT_EQ(PanelText(main, 0), " Page 1/3   Sec 1/1");
    EXPECT_EQ(PanelText(main, 1), " At 1\"  Line 1  Col 1");
    EXPECT_EQ(PanelText(main, 3), " Ins");
    EXPECT_EQ(PanelText(main, 2), "");

    // Columns count from 1, so two steps to the right from Col 1 give Col 3.
    Key(pu::VK_RIGHT);
    Key(pu::VK_RIGHT);
    EXPECT_EQ(PanelText(main, 1), " At 1\"  Line 1  Col 3");
    Key(pu::VK_DOWN);
    EXPECT_EQ(PanelText(main, 1).substr(0, 4), " At ");
    // The height after "At" depends on the line spacing, so the text is compared around it and not
    // as a whole.
    EXPECT_NE(PanelText(main, 1).find("Line 2  Col 3"), std::string::npos) << PanelText(main, 1);
    Key(pu::VK_NEXT);
    Key(pu::VK_NEXT);
    EXPECT_EQ(PanelText(main, 0).substr(0, 10), " Page 2/3 ") << PanelText(main, 0);

    Key(pu::VK_INSERT);
    EXPECT_EQ(PanelText(main, 3), " Ovr");
    // Overwrite types over the next character.
    Key(pu::VK_HOME);
    ASSERT_TRUE(pu::SimulateTyping("X"));
    pu::PumpEvents();
    pu::RunIdleHandler();
    // This panel was empty at the start, and typing one character is what fills it.
    EXPECT_EQ(PanelText(main, 2), " Modified");
    Key(pu::VK_INSERT);
    EXPECT_EQ(PanelText(main, 3), " Ins");

    // Draft view counts lines over all pages and shows no page.
    doc.SetViewMode(vmDraft);
    main.UpdateUI();
    EXPECT_EQ(PanelText(main, 0), " Sec 1/1");
    EXPECT_EQ(PanelText(main, 1).substr(0, 6), " Line ") << PanelText(main, 1);
    // The X typed at the start of the line left the caret at column 2. One step left gives 1, and
    // two steps right give 3.
    Key(pu::VK_LEFT);
    Key(pu::VK_RIGHT);
    Key(pu::VK_RIGHT);
    EXPECT_NE(PanelText(main, 1).find("   Col 3"), std::string::npos) << PanelText(main, 1);

    // The tooltip follows the panel under the mouse.
    for (int32_t kind : {0, 2, 3}) {
        const platform::Point p = PanelPoint(main, kind);
        pu::SimulateMouseHover(*main.StatusBar, p.x, p.y);
        EXPECT_EQ(main.StatusBar->Hint(), kind == 3   ? "Insert/Overwrite mode (double click to toggle)"
                                          : kind == 2 ? "Modified/Unmodified"
                                                      : "Caret position");
    }
}

TEST_F(StatusBarWindowTest, TheProgramsPaginationShowsItsPagesInTheSingleText) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("long.rtf", 1200)}));
    pu::PumpEvents(20);
    TMainForm& main = *GetMainForm();
    TDoc& doc = *GetActiveDoc();
    const std::string pagePanel = PanelText(main, 0);
    Paginate(doc, 0, PaginateToEnd, 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with these words. The page numbers after them are not compared.
    EXPECT_EQ(main.GetStatusText().rfind("Creating pages: ", 0), 0u);
    EXPECT_EQ(PanelText(main, 0), pagePanel);  // the page panel is left alone
    main.UpdateUI();
    EXPECT_EQ(main.StatusMode, 0);
}

TEST_F(StatusBarWindowTest, DoubleClicksOnPanelsRunTheirCommands) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("a.rtf", 3)}));
    pu::PumpEvents(20);
    TMainForm& main = *GetMainForm();
    TDoc& doc = *GetActiveDoc();
    // Bit n of the set shows the panel of kind n, so the thirteen bits of 0x1FFF stand for kinds 0
    // to 12.
    Options.View.SBarPanels = 0x1FFF;  // every panel
    main.UpdateUI();
    struct TRan {
        int32_t Id;
        int32_t Value;
    };
    std::vector<TRan> ran;
    SetCommandSpy([&](TCommandGroup, int32_t id, const void* param) {
        // The value -1 marks a command sent without a parameter, which keeps it apart from a real
        // Value of 0, as the page panel sends.
        ran.push_back({id, param ? static_cast<const TVarCommand_Param*>(param)->Value : -1});
        return true;
    });
    // Removes the spy however the test ends, also when an ASSERT returns early. It is declared
    // after ran, so it is destroyed first and the spy never outlives the vector it writes to.
    struct TSpyGone {
        ~TSpyGone() { SetCommandSpy({}); }
    } spyGone;
    // The modified panel runs Save just for a document with changes. The opposite case comes at
    // the end of the test.
    doc.SetModified(true);
    // These always run with a document.
    for (int32_t id : {203600, int32_t(cmFileSave), int32_t(cmEditToggleOverwrite)})
        EXPECT_TRUE(GetCommandManager().IsEnabled(id)) << id;
    // Page and line share the command 203600 and differ in the Value, 0 for the page and 3 for the
    // line. Kind 6 is left out here, as its double click has a test of its own further down.
    const struct {
        int32_t Kind;
        bool LeftHalf;
        TRan Expected;  // id 0: nothing runs
    } cases[] = {
        {0, true, {203600, 0}},  // go to page
        {0, false, {203600, 0}}, // one section: still the page
        {1, true, {203600, 3}},  // go to line
        {2, true, {cmFileSave, -1}},
        {3, true, {cmEditToggleOverwrite, -1}},
        {4, true, {0, 0}},
        {5, true, {12440, -1}},
        {7, true, {600, -1}},
        {8, true, {600, -1}},
        {9, true, {600, -1}},
        {10, true, {600, -1}},
        {11, true, {0, 0}},
        {12, true, {0, 0}},
    };
    for (const auto& c : cases) {
        ran.clear();
        const platform::Point p = PanelPoint(main, c.Kind, c.LeftHalf);
        pu::SimulateDoubleClick(*main.StatusBar, p.x, p.y);
        pu::PumpEvents();
        // A command that is greyed now (its dialog missing) does not run.
        if (c.Expected.Id == 0 || !GetCommandManager().IsEnabled(c.Expected.Id)) {
            // Clearing ran before each click matters here: a command left over from the case
            // before would look like one that ran now.
            EXPECT_TRUE(ran.empty()) << "kind " << c.Kind;
            continue;
        }
        ASSERT_EQ(ran.size(), 1u) << "kind " << c.Kind;
        EXPECT_EQ(ran[0].Id, c.Expected.Id) << "kind " << c.Kind;
        EXPECT_EQ(ran[0].Value, c.Expected.Value) << "kind " << c.Kind;
    }
    // An unmodified document has nothing to save.
    doc.SetModified(false);
    ran.clear();
    const platform::Point p = PanelPoint(main, 2);
    pu::SimulateDoubleClick(*main.StatusBar, p.x, p.y);
    EXPECT_TRUE(ran.empty());
}

// For tests that call the main window's own methods without starting the program. Nothing
// refreshes the bar behind their back, so they call UpdateUI at the points where they expect a
// change.
class StatusBarTest : public main_test::MainTest {
protected:
    // The base class makes the window first. The refresh after sizing lays out the panels, so that
    // a test begins with a bar that is already filled in.
    void SetUp() override {
        MainTest::SetUp();
        main->SetClientSize(800, 500);
        main->UpdateUI();
    }
};

TEST_F(StatusBarTest, ProgressMovesOnlyForwardInTwentyFiveSteps) {
    main->ProgressStart(1000, "Working ...");
    ASSERT_NE(main->ProgressBar, nullptr);
    EXPECT_EQ(main->StatusMode, 1);
    EXPECT_TRUE(main->StatusBar->SimplePanel());
    EXPECT_EQ(main->GetStatusText(), "Working ...");
    EXPECT_EQ(main->ProgressBar->Max(), 24);
    // The shown values fit 25 * position / maximum, rounded half up and capped at 24. Of 1000,
    // position 20 gives 0.5 and shows 1, and 500 gives 12.5 and shows 13. Position 100 would give
    // 3, but the bar stays at 13, and -5 does not move it back either.
    const struct {
        int32_t Position;
        int32_t Shown;
    } steps[] = {{10, 0}, {20, 1}, {500, 13}, {100, 13}, {959, 24}, {2000, 24}, {-5, 24}};
    for (const auto& s : steps) {
        main->ProgressStep(s.Position);
        EXPECT_EQ(main->ProgressBar->Position(), s.Shown) << s.Position;
    }
    main->ProgressEnd(false);
    EXPECT_EQ(main->StatusMode, 0);
    EXPECT_FALSE(main->StatusBar->SimplePanel());
    EXPECT_FALSE(main->ProgressBar->Visible());

    // A zero maximum never divides.
    main->ProgressStart(0, "Nothing");
    main->ProgressStep(5);
    EXPECT_EQ(main->ProgressBar->Position(), 0);
    // Ending with true fills the bar to its last step, 24, though no step has moved it from 0.
    main->ProgressEnd(true);
    EXPECT_EQ(main->ProgressBar->Position(), 24);

    // With the status bar off, progress shows nothing.
    OptionsHolder().Settings.EditViewFlags.StatusBar = false;
    // The option counts at once, before UpdateUI has hidden the bar: the mode stays 0 and the text
    // is not taken over.
    main->ProgressStart(10, "Hidden");
    EXPECT_EQ(main->StatusMode, 0);
    EXPECT_NE(main->GetStatusText(), "Hidden");
    main->UpdateUI();  // the bar itself goes
    EXPECT_FALSE(main->StatusBar->Visible());
    OptionsHolder().Settings.EditViewFlags.StatusBar = true;
    main->UpdateUI();
    EXPECT_TRUE(main->StatusBar->Visible());
}

TEST_F(StatusBarTest, NestedStatusesRestoreTheOuterOne) {
    main->ProgressStart(10, "Outer");
    // This first push keeps the text "Outer" and mode 1. The second push only deepens the nesting,
    // so the first pop leaves "Innermost" standing and the second one brings the kept status back.
    main->PushStatus();
    main->SetStatusMode(2);
    main->SetStatusText("Inner");
    main->PushStatus();
    main->SetStatusText("Innermost");
    main->PopStatus();
    EXPECT_EQ(main->GetStatusText(), "Innermost");  // not yet the outermost pop
    main->PopStatus();
    EXPECT_EQ(main->GetStatusText(), "Outer");
    EXPECT_EQ(main->StatusMode, 1);
    main->PopStatus();  // one too many changes nothing
    EXPECT_EQ(main->StatusMode, 1);
    main->ProgressEnd(true);

    // From the panels: the pop goes back to them.
    main->PushStatus();
    main->SetStatusMode(2);
    main->SetStatusText("Counting");
    main->PopStatus();
    EXPECT_EQ(main->StatusMode, 0);

    // A progress kept aside comes back with its text and position.
    main->ProgressStart(100, "Saving");
    main->ProgressStep(50);
    main->SaveProgress();
    main->ProgressStart(10, "Safe Copy");
    main->ProgressEnd(true);
    // The inner progress ended with the bar full at 24. Restoring puts it back to 13, the step for
    // 50 of 100, so the rule that a bar moves only forward holds within one progress and not
    // across a restore.
    main->RestoreProgress();
    EXPECT_EQ(main->GetStatusText(), "Saving");
    EXPECT_EQ(main->ProgressBar->Position(), 13);
    EXPECT_EQ(main->StatusMode, 1);
    main->ProgressEnd(false);
}

TEST_F(StatusBarTest, ASafeCopyRoundGivesBackTheProgressItInterrupted) {
    main_test::FakeClock clock;
    clock.Install(*main);
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf", 200), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    doc.SetModified(true);
    doc.SetFlag(dfChangedSinceSafeCopy, true);
    Options.LoadSave.AutoSave = 1;
    // Puts the last round 60000 ticks into the fake clock's past, so that the round is due now and
    // the test need not wait.
    main->LastSafeCopyTick = clock.now - 60000;
    main->ProgressStart(100, "Counting");
    main->ProgressStep(50);
    main->SafeCopyRound();
    // Shows that the round really wrote a copy. Without this the checks below would also pass for
    // a round that did nothing.
    ASSERT_FALSE(doc.SafeCopyFileName.empty());
    EXPECT_EQ(main->GetStatusText(), "Counting");
    EXPECT_EQ(main->StatusMode, 1);
    EXPECT_EQ(main->ProgressBar->Position(), 13);
    main->ProgressEnd(true);
    // Without a progress running, the round leaves the panels.
    doc.SetFlag(dfChangedSinceSafeCopy, true);
    // The second round needs the same conditions as the first, so the changed flag and the old
    // tick are both set up again.
    main->LastSafeCopyTick = clock.now - 60000;
    main->SafeCopyRound();
    EXPECT_EQ(main->StatusMode, 0);
}

TEST_F(StatusBarTest, PaginationNamesItsPagesUntilTheNextRefresh) {
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("long.rtf", 1200), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    Paginate(doc, 0, PaginateToEnd, 0);
    ASSERT_GT(doc.Pages.size(), 14u);
    EXPECT_EQ(main->StatusMode, 2);
    EXPECT_EQ(main->GetStatusText().rfind("Creating pages: ", 0), 0u);
    // No status is pushed here, so the refresh may drop the page text and return to the panels.
    main->UpdateUI();
    EXPECT_EQ(main->StatusMode, 0);

    // Inside a nested status the outer text comes back with the pop.
    main->PushStatus();
    main->SetStatusMode(2);
    main->SetStatusText("Sorting ...");
    main->PushStatus();
    Paginate(doc, 0, PaginateToEnd, 0);
    // Two pushes are open, so this pop ends just the inner one. The refresh after it must leave
    // mode 2 alone, because the sorting status still has its own pop to come.
    main->PopStatus();
    main->UpdateUI();
    EXPECT_EQ(main->StatusMode, 2);  // the outer status still holds the bar
    main->PopStatus();
    EXPECT_EQ(main->StatusMode, 0);

    // A running progress keeps its own text.
    main->ProgressStart(10, "Loading ...");
    Paginate(doc, 0, PaginateToEnd, 0);
    EXPECT_EQ(main->GetStatusText(), "Loading ...");
    main->ProgressEnd(true);
}

TEST_F(StatusBarTest, TheCountsOfALongDocumentWaitForAPauseInTheTyping) {
    main_test::FakeClock clock;
    clock.Install(*main);
    Options.View.SBarPanels = 0x1FFF;
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("long.rtf", 2500), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    main->UpdateUI();
    const std::string before = PanelText(*main, 7);
    // The caret goes to the very start, so that the delete takes exactly one character and the
    // count has to differ afterwards.
    doc.Caret = TDocPos{0, 0, 0, 0};
    GetCommandManager().Execute(cmEditDelete);  // "P" of "Paragraph 1" goes
    main->UpdateUI();
    EXPECT_EQ(PanelText(*main, 7), before);  // still typing: the count waits
    EXPECT_TRUE(StatusBarCountsStale());
    // Cleared by hand, so that what follows shows the timer's own doing. Without a pause the timer
    // leaves the flag alone. With an idle time of 600 it raises it, and the next UpdateUI counts
    // again.
    main->UIStale = false;
    main->WMTimer(tmPaginate);
    EXPECT_FALSE(main->UIStale);
    clock.idle = 600;  // the user paused
    main->WMTimer(tmPaginate);
    EXPECT_TRUE(main->UIStale);
    main->UpdateUI();
    EXPECT_NE(PanelText(*main, 7), before);
    EXPECT_FALSE(StatusBarCountsStale());
}

TEST_F(StatusBarTest, PanelsFollowTheChosenSetAndOnlyWiden) {
    // The count is the number of bits in the set plus one filler: 0x027F has eight bits and gives
    // 9, 0x1FFF has thirteen and gives 14. An empty set has no filler either and gives 0.
    const struct {
        uint16_t Set;
        int Panels;  // with the filler
    } sets[] = {{0x027F, 9}, {0x0001, 2}, {0x1FFF, 14}, {0x0000, 0}};
    for (const auto& s : sets) {
        Options.View.SBarPanels = s.Set;
        main->UpdateUI();
        EXPECT_EQ(main->StatusBar->PanelCount(), s.Panels) << s.Set;
    }
    Options.View.SBarPanels = 0x1FFF;
    // The open is checked with EXPECT because an ASSERT cannot be used in a function that returns
    // a value, and this lambda returns the document.
    TDoc& doc = *[&] {
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
        return GetDocDispatcher().Docs.back();
    }();
    main->UpdateUI();
    const int narrow = main->StatusBar->Panel(main->PanelIndexOfKind(5)).Width;
    // The long text is put in by hand to force the panel wider. The refreshes after it bring back
    // the real text, which is how the test sees that the width does not shrink with it.
    main->SetPanelText(5, "A language with a very long name indeed");
    main->UpdateUI();
    const int wide = main->StatusBar->Panel(main->PanelIndexOfKind(5)).Width;
    EXPECT_GT(wide, narrow);
    main->UpdateUI();  // the short text again: the width stays
    EXPECT_EQ(main->StatusBar->Panel(main->PanelIndexOfKind(5)).Width, wide);

    // The caret panels' widths belong to the view mode.
    main->SetPanelText(0, "A very long page and section text for the panel");
    main->UpdateUI();
    const int widePage = main->StatusBar->Panel(main->PanelIndexOfKind(0)).Width;
    doc.SetViewMode(vmDraft);
    main->UpdateUI();
    EXPECT_LT(main->StatusBar->Panel(main->PanelIndexOfKind(0)).Width, widePage);
    EXPECT_EQ(main->StatusBar->Panel(main->PanelIndexOfKind(5)).Width, wide);

    // Writing time and speed: no speed during the first 15 seconds.
    TEditStatistics& writing = EditStatisticsOf(doc);
    // Time is cut to whole seconds, so 14999 ms shows 14. At 15000 ms, 100 characters make 100 *
    // 60000 / 15000 = 400 a minute. 3723000 ms is 3600 + 120 + 3 seconds, and with nothing typed
    // there is no speed.
    const struct {
        double Ms;
        int32_t Typed;
        const char* Time;
        const char* Speed;
    } writings[] = {
        {14999, 100, " 00:00:14", ""},
        {15000, 100, " 00:00:15", " 400 chars/min"},
        {3723000, 0, " 01:02:03", ""},
    };
    for (const auto& w : writings) {
        writing.EditingTime = w.Ms;
        writing.TypedCharCount = w.Typed;
        main->UpdateUI();
        EXPECT_EQ(PanelText(*main, 11), w.Time);
        EXPECT_EQ(PanelText(*main, 12), w.Speed);
    }
    EXPECT_EQ(PanelText(*main, 9), " Words: 6");
    // A selection is counted on its own, and the count follows it.
    Select(doc, 0, 0, 0, 11, 0);
    main->UpdateUI();
    // Offsets 0 to 11 cover "Paragraph 1", which is two of the six words.
    EXPECT_EQ(PanelText(*main, 9), " Words: 2");
    EXPECT_EQ(PanelText(*main, 1), "");  // no caret position with a selection
    Deselect(doc, 0);
    main->UpdateUI();
    EXPECT_EQ(PanelText(*main, 9), " Words: 6");
    // One digit for each of the three icon slots, here with every icon off.
    EXPECT_EQ(PanelText(*main, 4), "000");

    // Without a document every panel is empty.
    GetDocDispatcher().CloseAll();
    main->UpdateUI();
    for (int i = 0; i < main->StatusBar->PanelCount(); ++i) EXPECT_EQ(main->StatusBar->Panel(i).Text, "");
}

TEST_F(StatusBarTest, TheIconPanelShowsEachIconThatIsOn) {
    Options.View.SBarPanels = 0x0010;  // the icons alone
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    // Whether anything but the bar's own colour is painted in an icon's slot.
    auto painted = [&](int icon) {
        // The refresh is part of the check, so each call sees the flags as they were set just
        // before it.
        main->UpdateUI();
        const platform::Bitmap shot = pu::CaptureControl(*main->StatusBar);
        const platform::Rect r = main->StatusBar->PanelRect(main->PanelIndexOfKind(4));
        // An icon slot is 15 pixels wide, so three of them end at 45. The pixel at 46 lies past
        // the last one and gives the bar's plain colour.
        const platform::ColorRef background = shot.Pixel(r.left + 46, r.top + 3);
        // Two pixels are left out at the edges of the slot, so that a border is not taken for an
        // icon. For icon 1 the columns run from 17 to 27.
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 15 * icon + 2; x < r.left + 15 * icon + 13; ++x)
                if (shot.Pixel(x, y) != background) return true;
        return false;
    };
    const struct {
        bool Restored, Encrypted;
    } states[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& st : states) {
        doc.SetFlag(dfRestoredSafeCopy, st.Restored);
        doc.Format = st.Encrypted ? dfmtEncrypted : dfmtRtf;
        // Slot 0 is not switched on by either state, so it has to stay blank in all four rounds.
        EXPECT_FALSE(painted(0));
        EXPECT_EQ(painted(1), st.Restored);
        EXPECT_EQ(painted(2), st.Encrypted);
        // The text has a digit for each slot in order, so an encrypted document that was not
        // restored gives "001".
        EXPECT_EQ(PanelText(*main, 4), std::string("0") + (st.Restored ? "1" : "0") + (st.Encrypted ? "1" : "0"));
    }
    // The hint names the icon under the mouse, when it is on.
    const platform::Rect r = main->StatusBar->PanelRect(main->PanelIndexOfKind(4));
    // The last round left both icons on. With slots of 15 pixels, 20 falls in slot 1, 5 in slot 0,
    // which is off and has no hint, and 40 in slot 2.
    EXPECT_EQ(main->StatusBarHint(r.left + 20, 5), "Restored from Safe Copy");
    EXPECT_EQ(main->StatusBarHint(r.left + 5, 5), "");
    EXPECT_EQ(main->StatusBarHint(r.left + 40, 5), "Encrypted");
    doc.Format = dfmtRtf;
    doc.SetFlag(dfRestoredSafeCopy, false);
}

TEST_F(StatusBarTest, ARightClickChoosesTheMenuOfThePanel) {
    Options.View.SBarPanels = 0x1FFF;
    main->UpdateUI();
    auto menuAt = [&](int32_t kind) {
        const platform::Rect r = main->StatusBar->PanelRect(main->PanelIndexOfKind(kind));
        // A few pixels in from the left edge are enough to hit the panel. The name comes back
        // empty when no menu is to open.
        return main->StatusBarPopupMenuName(r.left + 3, 5);
    };
    EXPECT_EQ(menuAt(0), "");  // no document, no menu
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    main->UpdateUI();
    const struct {
        int32_t Kind;
        const char* Menu;
    } kinds[] = {{0, "STATBAR"}, {1, "STATBAR"}, {2, "STATBAR"}, {5, "STATBAR"},
                 {6, "STATBAR_SPLCHCK"}, {9, "STATBAR"}, {11, "STATBAR_WRITINGDATA"}, {12, "STATBAR_WRITINGDATA"}};
    for (const auto& k : kinds) EXPECT_EQ(menuAt(k.Kind), k.Menu) << k.Kind;
    // With bookmarks the caret panels list them instead.
    TField* made = nullptr;
    InsertBookmark(doc, "here", made);
    ASSERT_FALSE(doc.Bookmarks.empty());
    EXPECT_EQ(menuAt(0), "BOOKMARKS");
    EXPECT_EQ(menuAt(1), "BOOKMARKS");
    EXPECT_EQ(menuAt(2), "STATBAR");
    // Print Preview takes the menu away from the spelling panel, which had one in the table above.
    doc.PrintPreview = 1;
    EXPECT_EQ(menuAt(6), "");
    doc.PrintPreview = 0;
}

TEST_F(StatusBarTest, TheCaretPanelsListTheBookmarksToGoToOne) {
    Options.View.SBarPanels = 0x1FFF;
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    main->UpdateUI();
    TField* made = nullptr;
    InsertBookmark(doc, "start", made);
    SetCaret(doc, {2, 3, 0, 0}, scfCollapse);
    InsertBookmark(doc, "later", made);
    // Moves the caret away from both bookmarks, so that ending in paragraph 2 can only come from
    // the jump.
    SetCaret(doc, {1, 0, 0, 0}, scfCollapse);
    ASSERT_EQ(doc.Caret.Par, 1);
    const platform::Point at = PanelPoint(*main, 1);
    main->ShowStatusBarPopup(at.x, at.y);
    TBrowseStrListForm* popup = StringListPopup();
    ASSERT_NE(popup, nullptr);
    // The names are not in alphabetical order, which would put "later" first.
    EXPECT_EQ(popup->Items, (std::vector<std::string>{"start", "later"}));
    // Simulated typing goes to the control that has the focus, so the list area needs it first.
    // The letters "la" fit just one of the two names, and Return then goes to it and closes the
    // list.
    forms_testing::FocusOn(*popup->Area);
    pu::SimulateTyping("la");
    pu::SimulateKey(pu::VK_RETURN);
    pu::PumpEvents(0);
    EXPECT_EQ(StringListPopup(), nullptr);
    EXPECT_EQ(doc.Caret.Par, 2);
    EXPECT_EQ(doc.Caret.Offset, 3);
    EXPECT_FALSE(HasSelection(doc)) << "the bookmark is gone to, not selected";
}

// What the progress bar showed after each step of a load or a save.
struct TProgressTrace {
    std::vector<int> Positions;
    // Starts true and is combined with each step, so a single step with the bar hidden makes it
    // false for good. It would also stay true with no steps at all, which is why the number of
    // positions is checked first.
    bool ShownWhileRunning = true;
    std::string Text;
};

TEST_F(StatusBarTest, LoadingAndSavingALongDocumentShowTheBarOnlyMovingForward) {
    const std::string path = WriteDoc("long.rtf", 40000);  // about a thousand pages
    TProgressTrace loading;
    // The installed hooks are fetched by setting empty ones. The copy keeps whatever is not
    // replaced, and the replaced hooks call the originals before they look, so they record the bar
    // as it is after the real step.
    TLoadProgress previous = SetLoadProgress({});
    TLoadProgress traced = previous;
    traced.Start = [&](int32_t maximum, const std::string& text) {
        previous.Start(maximum, text);
        loading.Text = main->GetStatusText();
    };
    traced.Step = [&](int32_t position) {
        previous.Step(position);
        loading.Positions.push_back(main->ProgressBar->Position());
        loading.ShownWhileRunning &= main->ProgressBar->Visible() && main->StatusMode == 1;
    };
    SetLoadProgress(traced);
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
    SetLoadProgress(previous);
    EXPECT_EQ(loading.Text, "Loading document \"long.rtf\" ...");
    ASSERT_GE(loading.Positions.size(), 20u);
    EXPECT_TRUE(loading.ShownWhileRunning);
    // Equal neighbours count as sorted. Many steps of a long load fall on the same position of the
    // bar, and just a step backwards fails.
    EXPECT_TRUE(std::is_sorted(loading.Positions.begin(), loading.Positions.end()));
    EXPECT_GE(loading.Positions.back(), 20);
    EXPECT_EQ(main->StatusMode, 0);
    EXPECT_FALSE(main->ProgressBar->Visible());

    TProgressTrace saving;
    // The same exchange as for loading. The copy matters more here, since the save goes on using
    // the other services in it while the two progress hooks are traced.
    TSaveServices before = SetSaveServices({});
    TSaveServices tracedSave = before;
    tracedSave.ProgressStart = [&](int32_t maximum, const std::string& text) {
        before.ProgressStart(maximum, text);
        saving.Text = main->GetStatusText();
    };
    tracedSave.ProgressStep = [&](int32_t position) {
        before.ProgressStep(position);
        saving.Positions.push_back(main->ProgressBar->Position());
        saving.ShownWhileRunning &= main->ProgressBar->Visible() && main->StatusMode == 1;
    };
    SetSaveServices(tracedSave);
    TDoc& doc = *GetDocDispatcher().Docs.back();
    doc.SetModified(true);
    EXPECT_EQ(DocSave(doc), scSaved);
    SetSaveServices(before);
    EXPECT_EQ(saving.Text, "Saving document \"long.rtf\" ...");
    ASSERT_GE(saving.Positions.size(), 20u);
    EXPECT_TRUE(saving.ShownWhileRunning);
    EXPECT_TRUE(std::is_sorted(saving.Positions.begin(), saving.Positions.end()));
    EXPECT_EQ(main->StatusMode, 0);
    EXPECT_FALSE(main->ProgressBar->Visible());

    // A DOCX package's load moves the bar forward through its body too.
    const std::string docx = (dir / "long.docx").string();
    {
        TDocSavingOptions options;
        WholeRange(doc, options.Range);
        options.Format = dfmtDocx;
        // The saving options carry no file name, so SaveDocToFile writes to the one in the
        // document. The name is changed for this one save and then put back, which leaves the open
        // document tied to its RTF file.
        const std::string rtfName = doc.FileName;
        doc.FileName = docx;
        ASSERT_EQ(SaveDocToFile(doc, options), srSaved);
        doc.FileName = rtfName;
    }
    TProgressTrace package;
    // Both hooks are replaced again before traced is installed a second time, as the old ones
    // still write to the trace of the first load.
    traced.Start = [&](int32_t maximum, const std::string& text) {
        previous.Start(maximum, text);
        package.Text = main->GetStatusText();
    };
    traced.Step = [&](int32_t position) {
        previous.Step(position);
        package.Positions.push_back(main->ProgressBar->Position());
    };
    SetLoadProgress(traced);
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(docx, 7, odfNormalOpen));
    SetLoadProgress(previous);
    EXPECT_EQ(package.Text, "Loading document \"long.docx\" ...");
    ASSERT_GE(package.Positions.size(), 20u);
    EXPECT_TRUE(std::is_sorted(package.Positions.begin(), package.Positions.end()));
    EXPECT_GE(package.Positions.back(), 20);
    EXPECT_FALSE(main->ProgressBar->Visible());

    // A file that cannot be read ends its progress too.
    testing_support::MessageCatcher cancel(mrCancel);
    ASSERT_FALSE(GetDocDispatcher().OpenDocument((dir / "missing.rtf").string(), 7, odfNormalOpen));
    EXPECT_EQ(main->StatusMode, 0);
}

} // namespace

namespace {

// The panels' menus come from the menu resources and show their states as
// they open; the language panel offers the toolbars' language menu when
// there are languages; a double click on the spelling book moves on to the
// next misspelling, except in Print Preview.
TEST_F(StatusBarTest, ThePanelMenusShowTheirStatesAndTheSpellingBookMovesOn) {
    Options.View.SBarPanels = 0x1FFF;
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    TDoc& doc = *GetDocDispatcher().Docs.back();
    main->UpdateUI();
    auto xOf = [&](int32_t kind) { return main->StatusBar->PanelRect(main->PanelIndexOfKind(kind)).left + 3; };
    // Opens no menu on screen. It calls the handler that would run as the menu opens, because that
    // is where the items get their checked and enabled states.
    auto opened = [&](int32_t kind) {
        platform::ui::PopupMenu* menu = main->StatusBarPopup(xOf(kind), 5);
        if (menu && menu->OnPopup) menu->OnPopup(menu);
        return menu;
    };
    // Sets one bit and clears another, so that the two items checked below must differ. The cast
    // takes the int that the bit arithmetic yields back to 16 bits.
    Options.Flags2 = uint16_t((Options.Flags2 | 0x80) & ~0x100);
    platform::ui::PopupMenu* spelling = opened(6);
    ASSERT_NE(spelling, nullptr);
    EXPECT_EQ(spelling->PopupComponent, main->StatusBar);
    ASSERT_NE(spelling->Items()->FindByCommand(825), nullptr);
    EXPECT_TRUE(spelling->Items()->FindByCommand(825)->Checked());
    EXPECT_FALSE(spelling->Items()->FindByCommand(828)->Checked());
    EXPECT_TRUE(spelling->Items()->FindByCommand(828)->Enabled());
    platform::ui::PopupMenu* writing = opened(11);
    ASSERT_NE(writing, nullptr);
    EXPECT_FALSE(writing->Items()->FindByCommand(1400)->Enabled()) << "no writing time yet";
    ASSERT_NE(opened(2), nullptr);
    EXPECT_NE(opened(2)->Items()->FindByCommand(6140), nullptr);

    // The language panel: the bar's menu until the toolbars list languages.
    EXPECT_NE(opened(5)->Items()->FindByCommand(6140), nullptr);
    platform::ui::PopupMenu languages(nullptr);
    platform::ui::PopupMenu* listed = nullptr;
    // The hook reads listed by reference, so setting that variable later changes its answer
    // without a new hook. While it gives null, the panel falls back to the bar's own menu.
    CommandDialogs().LanguageMenu = [&] { return listed; };
    EXPECT_NE(opened(5)->Items()->FindByCommand(6140), nullptr) << "no languages listed";
    listed = &languages;
    EXPECT_EQ(main->StatusBarPopupMenuName(xOf(5), 5), "LANGUAGES");
    EXPECT_EQ(main->StatusBarPopup(xOf(5), 5), &languages);
    EXPECT_EQ(languages.PopupComponent, main->StatusBar);
    // The tag holds the same command id that a double click on this panel runs.
    EXPECT_EQ(main->StatusBar->Tag, 12440);
    // The hook refers to locals of this test, so it is taken out before they go.
    CommandDialogs().LanguageMenu = {};

    std::vector<int32_t> ran;
    TCommandSpy saved = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    main->StatusBarDblClick(xOf(6), 5);
    // The second double click must add nothing in Print Preview, so the list at the end holds the
    // command once and not twice.
    doc.PrintPreview = 1;
    main->StatusBarDblClick(xOf(6), 5);
    doc.PrintPreview = 0;
    SetCommandSpy(std::move(saved));
    EXPECT_EQ(ran, std::vector<int32_t>{cmToolsNextMisspelling});
}

} // namespace
