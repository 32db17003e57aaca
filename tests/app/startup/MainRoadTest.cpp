// A session as the user has it: the program starts with a file, the user
// types, deletes, undoes, moves the caret and saves; and a second start
// with a file hands it to the copy that runs.
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "app/MainTestSupport.h"
#include "document/undo/Operation.h"
#include "editing/structure/DocCopy.h"
#include "app/core/CommandDialogs.h"
#include "app/menus/HotKeys.h"
#include "app/startup/InstanceHandOver.h"
#include "app/startup/ProgramMain.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/layout/Caret.h"
#include "foundation/ui/RunningInstance.h"
#include "platform/ipc/InstanceChannel.h"
#include "platform/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"
#include "services/SoundManager.h"

namespace {

namespace pu = platform::ui;
using testing_support::MessageCatcher;

class MainRoadTest : public main_test::ProgramTest {
protected:
    std::string Text(const TDoc& doc, int32_t par) const {
        const TPar* p = doc.Par(par);
        return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
    }
    void Key(uint16_t vk, pu::ShiftState shift = 0) {
        ASSERT_TRUE(pu::SimulateKey(vk, shift));
        pu::PumpEvents();
        pu::RunIdleHandler();
    }
};

TEST_F(MainRoadTest, StartWithAFileTypeUndoMoveAndSave) {
    const std::string path = WriteDoc("letter.rtf", 120);
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    TMainForm* mainForm = GetMainForm();
    ASSERT_NE(mainForm, nullptr);
    EXPECT_TRUE(mainForm->Visible());
    pu::PumpEvents(20);  // the late start-up message
    EXPECT_FALSE(StartingUp);

    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    TDoc& doc = *dispatcher.Docs[0];
    EXPECT_EQ(GetActiveDoc(), &doc);
    TDocForm* window = DocFormOf(doc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Style(), pu::fsMDIChild);
    EXPECT_EQ(mainForm->MDIChildCount(), 1);
    EXPECT_EQ(window->GetText(), "letter.rtf");
    window->SetFocus();
    pu::PumpEvents(20);

    ASSERT_TRUE(pu::SimulateTyping("Hello"));
    pu::PumpEvents();
    EXPECT_EQ(Text(doc, 0), "HelloParagraph 1");
    // Backspace deletes through its command; undo takes back the deletion
    // alone, not the typing before it.
    Key(pu::VK_BACK);
    EXPECT_EQ(Text(doc, 0), "HellParagraph 1");
    Key('Z', pu::ssCtrl);
    EXPECT_EQ(Text(doc, 0), "HelloParagraph 1");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(mainForm->StatusBar->Panel(mainForm->PanelIndexOfKind(2)).Text, " Modified");

    Key(pu::VK_HOME);
    EXPECT_EQ(doc.Caret.Offset, 0);
    Key(pu::VK_END);
    EXPECT_EQ(doc.Caret.Offset, int32_t(Text(doc, 0).size()));
    Key(pu::VK_RIGHT);
    EXPECT_EQ(doc.Caret.Par, 1);
    Key(pu::VK_LEFT);
    EXPECT_EQ(doc.Caret.Par, 0);
    Key(pu::VK_NEXT);
    EXPECT_GT(doc.Caret.Par, 1);

    GetCommandManager().Execute(cmFileSave);
    EXPECT_FALSE(doc.Modified);
    const std::string saved = testing_support::ReadFileBytes(path);
    EXPECT_NE(saved.find("HelloParagraph 1"), std::string::npos);
    EXPECT_NE(saved.find("Paragraph 120"), std::string::npos);

    // Save As through the main window's dialog: a new name, and the window follows it.
    const std::string copy = (dir / "copy.rtf").string();
    pu::DialogHook oldDialog = pu::SetDialogHook([&](pu::DialogRequest& request) {
        EXPECT_EQ(request.Kind, pu::DialogKind::Save);
        request.FileName = copy;
        request.FilterIndex = 1;
        return true;
    });
    GetCommandManager().Execute(cmFileSaveAs);
    pu::SetDialogHook(std::move(oldDialog));
    EXPECT_EQ(doc.FileName, copy);
    EXPECT_NE(testing_support::ReadFileBytes(copy).find("HelloParagraph 1"), std::string::npos);
    EXPECT_EQ(window->GetText(), "copy.rtf");
}

TEST_F(MainRoadTest, ASecondStartHandsItsFileToTheRunningCopyAndEnds) {
    const std::string path = WriteDoc("handed.rtf");
    // The running copy: a main window answering on the private channel.
    auto running = std::make_unique<TMainForm>(nullptr);
    platform::InstanceListener listener(
        [&](const platform::InstanceRequest& r) { return running->WMInstanceRequest(r.Code, r.Text); }, dir.str());
    ASSERT_TRUE(listener.Listening());

    std::atomic<bool> done{false};
    bool normalRun = true;
    std::thread second([&] {
        normalRun = ProgramStartUp({"-dls", "-dss", path});
        done = true;
    });
    while (!done) listener.Serve(20);
    second.join();
    EXPECT_FALSE(normalRun);            // this start showed nothing and ends
    EXPECT_EQ(GetMainForm(), running.get());
    ASSERT_EQ(GetDocDispatcher().Docs.size(), 1u);
    EXPECT_EQ(GetDocDispatcher().Docs[0]->FileName, path);
    GetDocDispatcher().CloseAll();
}

} // namespace

namespace {

class MainRoadExitTest : public MainRoadTest {};

TEST_F(MainRoadExitTest, ExitAsksAboutTheModifiedDocumentAndEndsTheSession) {
    const std::string path = WriteDoc("letter.rtf");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    TMainForm* mainForm = GetMainForm();
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    doc.SetModified(true);
    MessageCatcher catcher(mrNo);
    // The user picks File, Exit once the session runs.
    mainForm->SetMessageHandler(pu::WM_USER + 7, [](pu::Message&) {
        GetCommandManager().Execute(cmFileExit);
        return true;
    });
    pu::PostMessage(mainForm, pu::WM_USER + 7);
    EXPECT_EQ(platform::RunEventLoop(), 0);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Document \"letter.rtf\" has been modified. Save changes?");
    EXPECT_TRUE(mainForm->Terminating);
    ProgramShutDown();
    EXPECT_EQ(GetMainForm(), nullptr);
    EXPECT_TRUE(GetDocDispatcher().Docs.empty());
}

// Every command that runs through an installed worker has it once the
// program has started, or its menu item would stay greyed for good; so
// do the checks the menus ask before showing an item.
TEST_F(MainRoadExitTest, EveryCommandHasItsWorkerOnceTheProgramHasStarted) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    EXPECT_EQ(CommandsWithoutWorker(), std::vector<int32_t>{});
    EXPECT_TRUE(bool(CommandDialogs().HasIgnoredWords));
    EXPECT_TRUE(bool(CommandDialogs().SpellcheckLanguageName));
    ProgramShutDown();
}

TEST_F(MainRoadExitTest, EventSoundsHaveTheirManagerFromStartToExit) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    TSoundManager* sounds = SoundManager();
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->SchemeLoaded());  // the start sound asked for the scheme
    ProgramShutDown();
    EXPECT_TRUE(sounds->Async);  // the exit sound waited, and later sounds do not
}

} // namespace

namespace {

TEST_F(MainRoadExitTest, APrintStartPrintsItsDocumentsAndEnds) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    std::vector<int32_t> commands;
    TCommandSpy old = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        commands.push_back(id);
        return true;
    });
    std::function<bool(TDoc&)> savedPrint = std::exchange(CommandDialogs().PrintDocument, [](TDoc&) { return true; });
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", "-p", a, b}));
    SetCommandSpy(std::move(old));
    CommandDialogs().PrintDocument = std::move(savedPrint);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), cmFilePrint), 2);
    EXPECT_EQ(GetMainForm()->WMInstanceRequest(irCanOpen, {}), 0);  // busy printing
    EXPECT_EQ(platform::RunEventLoop(), 0);                          // and then it ends
}

} // namespace

namespace {

TEST_F(MainRoadExitTest, AStartAfterACrashOffersTheSafeCopiesAndMarksThemRestored) {
    testing_support::WriteFileBytes(GetTempFolder() + "~Vel1.vad", main_test::SampleRtf(2, "Rescued"));
    MessageCatcher catcher(mrYes);
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Velmoria has found Safe Copies (1). Restore documents?");
    ASSERT_EQ(GetDocDispatcher().Docs.size(), 1u);  // the rescued one, and no new empty document
    TDoc& doc = *GetDocDispatcher().Docs[0];
    EXPECT_TRUE(doc.Modified);
    const std::string caption = DocFormOf(doc)->GetText();
    EXPECT_EQ(caption.substr(caption.size() - 11), " (restored)") << caption;
}

} // namespace

namespace {

TEST_F(MainRoadExitTest, SideBySideSharesTheAreaAndLeavingPutsEverythingBack) {
    const std::string a = WriteDoc("a.rtf", 40), b = WriteDoc("b.rtf", 40);
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", a, b}));
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    TDoc& first = *dispatcher.Docs[0];
    TDoc& second = *dispatcher.Docs[1];
    pu::Form* one = DocFormOf(first);
    pu::Form* two = DocFormOf(second);
    for (pu::Form* w : {one, two}) w->SetWindowState(pu::wsNormal);
    one->SetBounds(10, 10, 300, 200);
    two->SetBounds(30, 30, 320, 220);
    first.SetZoomState(150, zmFixed);
    first.SetZoom(150);
    Options.Internal.SideBySide_Orientation = true;
    Options.Internal.SideBySide_Zoom = 80;
    Options.Internal.SideBySide_ZoomKind = zmFixed;

    dispatcher.SideBySide(&first, &second);
    EXPECT_TRUE(dispatcher.SideBySideOn());
    EXPECT_EQ(dispatcher.SyncPartnerOf(&first), &second);
    const platform::Size area = GetMainForm()->DocumentArea();
    EXPECT_EQ(one->Left(), 0);
    EXPECT_EQ(one->Width(), (area.cx - 4) / 2);
    EXPECT_EQ(two->Left(), (area.cx - 4) / 2);
    EXPECT_EQ(two->Height(), area.cy - 4);
    EXPECT_EQ(first.Zoom, 80);
    EXPECT_EQ(second.Zoom, 80);
    EXPECT_EQ(GetActiveDoc(), &first);

    dispatcher.SideBySide(&first, nullptr);
    EXPECT_FALSE(dispatcher.SideBySideOn());
    EXPECT_EQ(dispatcher.SyncPartnerOf(&first), nullptr);
    EXPECT_EQ(one->BoundsRect(), (platform::Rect{10, 10, 310, 210}));
    EXPECT_EQ(two->BoundsRect(), (platform::Rect{30, 30, 350, 250}));
    EXPECT_EQ(first.Zoom, 150);
    EXPECT_EQ(second.Zoom, 100);

    // Closing one of a pair leaves the view first.
    dispatcher.SideBySide(&first, &second);
    dispatcher.CloseDocument(&second, true);
    EXPECT_FALSE(dispatcher.SideBySideOn());
    EXPECT_EQ(one->BoundsRect(), (platform::Rect{10, 10, 310, 210}));
}

} // namespace

namespace {

// Files dropped into a document window go in: a document as its text, a
// picture as a picture, each one undo step.
TEST_F(MainRoadTest, DroppedFilesGoInAsContentAndPictures) {
    const std::string path = WriteDoc("letter.rtf", 3);
    const std::string insert = (dir / "insert.rtf").string();
    testing_support::WriteFileBytes(insert, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dropped\\par}");
    InstallEditingCopyHooks();  // as the program's main does
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    pu::PumpEvents(20);
    TDoc& doc = *GetDocDispatcher().Docs[0];
    const std::string before = Text(doc, 0);
    {
        MessageCatcher catcher;
        GetDocDispatcher().HandleDroppedFiles({insert}, 1, &doc);
        for (auto& m : catcher.messages) ADD_FAILURE() << m.Text;
    }
    EXPECT_EQ(Text(doc, 0).rfind("Dropped", 0), 0u) << Text(doc, 0);
    UndoOperations(doc, false);
    EXPECT_EQ(Text(doc, 0), before);

    const std::string picture = std::string(VEL_FIXTURES_DIR) + "/pictures/flat-red-16x8.jpg";
    const size_t objects = doc.Objects.size();
    GetDocDispatcher().HandleDroppedFiles({picture}, 1, &doc);
    EXPECT_EQ(doc.Objects.size(), objects + 1);
}

TEST_F(MainRoadTest, DoubleBytePairsAreDeletedAndClickedAsOneCharacter) {
    // "a", Shift-JIS 日本 (two bytes each; the trail byte of the second is
    // in the ASCII range), "b"
    const std::string path = (dir / "japanese.rtf").string();
    testing_support::WriteFileBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1\\fcharset128 MS Mincho;}}"
                                          "\\f0\\fs48 a\\f1 \\'93\\'fa\\'96\\'7b\\f0 b\\par}");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    pu::PumpEvents(20);
    TDoc& doc = *GetDocDispatcher().Docs[0];
    TDocForm& window = *DocFormOf(doc);
    window.SetFocus();
    pu::PumpEvents(20);
    const std::string text = "a\x93\xfa\x96\x7b" "b";
    ASSERT_EQ(Text(doc, 0), text);

    // A click puts the caret before or after a double-byte character,
    // never between its bytes.
    auto clientAt = [&](int32_t offset) {
        GoTo(doc, 0, offset, 0, 0);
        ComputeCaretXY(doc);
        const platform::Rect r = CaretRect(doc);
        return window.DocToClient(platform::Point{r.left, (r.top + r.bottom) / 2});
    };
    const platform::Point before = clientAt(1), after = clientAt(3);
    ASSERT_GT(after.x - before.x, 8);
    std::set<int32_t> landed;
    // Every few pixels from before "a" to after "b": wherever the window
    // puts the text, the clicks cover all of it.
    for (int x = before.x - 60; x <= after.x + 100; x += 3) {
        pu::SimulateMouseDown(window, x, before.y);
        pu::SimulateMouseUp(window, x, before.y);
        pu::PumpEvents();
        landed.insert(doc.Caret.Offset);
    }
    EXPECT_EQ(landed, (std::set<int32_t>{0, 1, 3, 5, 6}));

    // Delete and Backspace take both bytes; undo brings them back whole.
    const struct {
        int32_t caret;
        uint16_t key;
        std::string left;
    } cases[] = {
        {1, pu::VK_DELETE, "a\x96\x7b" "b"},
        {3, pu::VK_BACK, "a\x96\x7b" "b"},
        {3, pu::VK_DELETE, "a\x93\xfa" "b"},
        {5, pu::VK_BACK, "a\x93\xfa" "b"},
    };
    for (const auto& c : cases) {
        GoTo(doc, 0, c.caret, 0, 0);
        Key(c.key);
        EXPECT_EQ(Text(doc, 0), c.left) << c.caret << " " << c.key;
        Key('Z', pu::ssCtrl);
        EXPECT_EQ(Text(doc, 0), text);
    }
}

}  // namespace
