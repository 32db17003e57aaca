// The view commands' settings and the zoom command, through the command
// manager on hidden documents.
#include <gtest/gtest.h>

#include <string>

#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/CommandTestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/Doc.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"

using command_test::CommandTest;

namespace {

// The tests run real commands that change program-wide view options, internal options and holder
// settings, then read those records and the fixture's document back. To keep one test from
// affecting the next, the three records are copied after the base set-up and put back before the
// base tear-down. Anything else a test changes, such as the dispatcher's pair, it has to restore
// itself.
class ViewCommandTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        runGroups = true;
        savedView_ = Options.View;
        savedInternal_ = Options.Internal;
        savedSettings_ = OptionsHolder().Settings;
    }
    void TearDown() override {
        Options.View = savedView_;
        Options.Internal = savedInternal_;
        OptionsHolder().Settings = savedSettings_;
        CommandTest::TearDown();
    }
    TViewOptions savedView_;
    TInternalOptions savedInternal_;
    TOptionsHolderSettings savedSettings_;
};

}  // namespace

TEST_F(ViewCommandTest, ScrollBarsAndRulersChangeTheRecordOfTheDocumentsMode) {
    TOptionsHolderSettings& s = OptionsHolder().Settings;
    struct TStep {
        const char* Name;
        int32_t Id;
        bool Preview;
        uint8_t EditBars, PreviewBars;
        bool EditRuler, PreviewRuler;
    };
    // Both records start from known values because the commands switch a bar or ruler over instead
    // of setting it. In ScrollBars, 1 is the horizontal bar and 2 the vertical one: the editing
    // record goes 3, 2, 0, 2 over the first three steps, and the preview's goes from 2 to 3 when
    // its horizontal bar comes on.
    s.EditViewFlags = TViewFlags{};
    s.PreviewViewFlags = TViewFlags{true, true, 2, true, 3};
    const TStep steps[] = {
        {"horizontal bar off keeps the vertical one", 6080, false, 2, 2, true, true},
        {"then the vertical one goes", 6081, false, 0, 2, true, true},
        {"vertical back on alone", 6081, false, 2, 2, true, true},
        {"the ruler in Print Preview is the preview's", 6060, true, 2, 2, true, false},
        {"the preview's horizontal bar comes on", 6080, true, 2, 3, true, false},
        {"the editing ruler is its own", 6060, false, 2, 3, false, false},
    };
    // The steps build on each other: a row gives the state after all the rows above it, so
    // reordering them changes the expected numbers. Checking both records each time shows that the
    // other mode's was left alone.
    for (const TStep& st : steps) {
        SCOPED_TRACE(st.Name);
        doc.PrintPreview = st.Preview ? 1 : 0;
        GetCommandManager().Execute(st.Id);
        EXPECT_EQ(s.EditViewFlags.ScrollBars, st.EditBars);
        EXPECT_EQ(s.PreviewViewFlags.ScrollBars, st.PreviewBars);
        EXPECT_EQ(s.EditViewFlags.Ruler, st.EditRuler);
        EXPECT_EQ(s.PreviewViewFlags.Ruler, st.PreviewRuler);
    }
    doc.PrintPreview = 0;
}

TEST_F(ViewCommandTest, SettingsCommandsSetTheirValues) {
    // The starting values differ from the expected ones, so a command that did nothing would fail
    // its check.
    Options.View.DocBarAlign = 2;
    Options.View.SpecSymbols = false;
    GetCommandManager().Execute(6000);
    EXPECT_TRUE(Options.View.SpecSymbols);
    GetCommandManager().Execute(6123);
    EXPECT_EQ(Options.View.DocBarAlign, 3);
    GetCommandManager().Execute(6125);  // no place for the bar: the stored value stays in its range
    EXPECT_EQ(Options.View.DocBarAlign, 3);
    GetCommandManager().Execute(6523);
    EXPECT_EQ(Options.View.DocMap_Lvls, 3);
    GetCommandManager().Execute(6564);
    EXPECT_EQ(Options.View.DocMap_FntSize, 4);
    GetCommandManager().Execute(8100);  // the active document: none here
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
}

TEST_F(ViewCommandTest, ZoomIsClampedAndKeptForPrintPreview) {
    struct TZoomCase {
        const char* Name;
        TZoomParam Param;
        bool Preview;
        int32_t Zoom;
        uint8_t Kind;
    };
    // The rows share one document and run in order. The fourth asks for 100 with kind 9 and must
    // leave the 150 of the row before; the last passes 0 percent with page width, which changes
    // the kind alone, so the 0 is neither stored nor raised to MinZoom.
    const TZoomCase cases[] = {
        {"below the least", {3, 0}, false, MinZoom, zmFixed},
        {"above the most", {800, 0}, false, MaxZoom, zmFixed},
        {"a preset percentage", {150, 0}, false, 150, zmFixed},
        {"a kind the zoom does not know changes nothing", {100, 9}, false, 150, zmFixed},
        {"page width in Print Preview", {0, 1}, true, 150, zmPageWidth},
    };
    for (const TZoomCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.PrintPreview = c.Preview ? 1 : 0;
        GetCommandManager().ExecuteWithParam(cmParamZoom, &c.Param);
        EXPECT_EQ(doc.Zoom, c.Zoom);
        EXPECT_EQ(doc.ZoomMode, c.Kind);
    }
    const TPreviewZoom& stored = OptionsHolder().Settings.PreviewZoom;
    EXPECT_EQ(stored.ZoomKind, zmPageWidth);
    EXPECT_EQ(stored.ZoomFactor, 150);
    doc.PrintPreview = 0;
    GetCommandManager().ExecuteWithParam(cmParamZoom, nullptr);  // no value: nothing happens
    GetCommandManager().Execute(6174);
    EXPECT_EQ(doc.Zoom, 100);
}

TEST_F(ViewCommandTest, ASynchronisedPartnerZoomsOnceToTheSameValue) {
    TDoc partner;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The dispatcher outlives the test and the fixture does not save it. The partner is a local,
    // so its address must leave the pair before the body ends. The checks in between are EXPECTs,
    // so a failing one still reaches the restore.
    TDoc* savedPair[2] = {dispatcher.SyncPair[0], dispatcher.SyncPair[1]};
    const uint16_t savedFlags = dispatcher.Flags;
    dispatcher.SyncPair[0] = &doc;
    dispatcher.SyncPair[1] = &partner;
    dispatcher.Flags |= ddfSideBySide;
    Options.Internal.SideBySide_SyncScroll = true;
    const TZoomParam zoom{180, 0};
    GetCommandManager().ExecuteWithParam(cmParamZoom, &zoom);
    EXPECT_EQ(doc.Zoom, 180);
    EXPECT_EQ(partner.Zoom, 180);
    EXPECT_EQ(Options.Internal.SideBySide_Zoom, 180);
    EXPECT_TRUE(dispatcher.SideBySideOn());
    EXPECT_EQ(GetCommandManager().FTargetDoc, &doc);
    dispatcher.SyncPair[0] = savedPair[0];
    dispatcher.SyncPair[1] = savedPair[1];
    dispatcher.Flags = savedFlags;
}
