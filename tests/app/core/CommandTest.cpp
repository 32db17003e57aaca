#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/CommandTestSupport.h"
#include "app/save/SaveCommands.h"
#include "app/startup/ProgramMain.h"
#include "document/model/Doc.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/operations/Calculator.h"
#include "editing/operations/Typing.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/FormEx.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Messages.h"
#include "support/TestSupport.h"

using command_test::CommandTest;
using command_test::TReached;

namespace {

// Waits out the clock's current millisecond, so a mark made after this
// call is later than every mark made before it.
int64_t FreshActivityClock() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return ActivityClockNow();
}

} // namespace

// Every id reaches the group its range names, and only the right entry
// runs it: plain ids through Execute, parameter ids through ExecuteWithParam.
TEST_F(CommandTest, EveryRangeEdgeReachesItsGroup) {
    struct Case {
        int32_t id;
        TCommandGroup group;
    } cases[] = {
        {99, cgNone},              {100, cgFile},             {2999, cgFile},           {3000, cgEdit},
        {5999, cgEdit},            {6000, cgView},            {8999, cgView},           {9000, cgParagraph},
        {11999, cgParagraph},      {12000, cgFont},           {14999, cgFont},          {15001, cgObject},
        {17999, cgObject},         {18000, cgNone},           {89999, cgNone},          {90000, cgWindow},
        {92999, cgWindow},         {93000, cgNone},           {99999, cgNone},          {100000, cgHelp},
        {102999, cgHelp},          {103000, cgNone},          {199999, cgNone},         {200000, cgParamFavorites},
        {202999, cgParamFavorites}, {203000, cgParamPaste},   {205999, cgParamPaste},   {206000, cgParamZoom},
        {208999, cgParamZoom},     {209000, cgParamStyle},    {211999, cgParamStyle},   {212000, cgParamFont},
        {214999, cgParamFont},     {215000, cgNone},          {-5, cgNone},
    };
    // 15000 itself (Format Picture) waits for a selected picture.
    EXPECT_EQ(CommandGroupOf(15000), cgObject);
    const int32_t value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CommandGroupOf(c.id), c.group);
        const bool param = c.id >= cmFirstParam;

        reached.clear();
        GetCommandManager().Execute(c.id);
        std::vector<TReached> expected;
        if (!param && c.group != cgNone) expected.push_back({c.group, c.id, nullptr});
        EXPECT_EQ(reached, expected) << "Execute";

        reached.clear();
        GetCommandManager().ExecuteWithParam(c.id, &value);
        expected.clear();
        if (param && c.group != cgNone) expected.push_back({c.group, c.id, &value});
        EXPECT_EQ(reached, expected) << "ExecuteWithParam";
    }
}

// A refused command runs nothing, yet the frame around it still closes the
// caret pop-ups and the drop-downs and notes the activity; so do ids that
// belong to no group.
TEST_F(CommandTest, RefusedAndUnknownCommandsOnlyMarkActivity) {
    int popups = 0, dropDowns = 0;
    TCommandHooks hooks;
    hooks.HideCaretPopups = [&] { ++popups; };
    hooks.CloseDropDowns = [&] { ++dropDowns; };
    SetCommandHooks(hooks);

    struct Case {
        const char* what;
        bool withDoc;
        int32_t id;
        bool param;
    } cases[] = {
        {"undo with nothing to undo", true, cmEditUndo, false},
        {"redo with nothing to redo", true, cmEditRedo, false},
        {"save of an unmodified saved document", true, cmFileSave, false},
        {"close without a document", false, cmFileClose, false},
        {"select all without a document", false, cmEditSelectAll, false},
        {"zoom without a document", false, cmParamZoom, true},
        {"no group", true, 50, false},
        {"between the ranges", true, 150000, false},
        {"a parameter id through Execute", true, cmParamFontSize, false},
    };
    doc.FileName = "/nonexistent/saved.rtf";
    doc.SetFlag(dfUntitled, false);
    doc.Modified = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetCommandManager().FTargetDoc = c.withDoc ? &doc : nullptr;
        reached.clear();
        popups = dropDowns = 0;
        const int64_t before = FreshActivityClock();
        const int32_t value = 0;
        if (c.param)
            GetCommandManager().ExecuteWithParam(c.id, &value);
        else
            GetCommandManager().Execute(c.id);
        EXPECT_TRUE(reached.empty());
        EXPECT_GE(LastActivityTime(), before);
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(dropDowns, 1);
    }
}

// Editing and formatting commands end a pending Click and Type before they
// run; view, file and zoom commands leave it, and so does a refused command.
TEST_F(CommandTest, EditingCommandsClearTheClickAndTypeFlag) {
    struct Case {
        int32_t id;
        bool param;
        bool clears;
    } cases[] = {
        {3000, false, true},    {5999, false, true},     {9080, false, true},     {12120, false, true},
        {17999, false, true},   {6000, false, false},    {cmFileNew, false, false}, {90000, false, false},
        {100000, false, false}, {cmEditUndo, false, false},  // refused: nothing to undo
        {200000, true, false},  {cmParamPasteFormat, true, true}, {cmParamZoom, true, false},
        {cmParamStyle, true, true}, {cmParamFontSize, true, true}, {216000, true, false},  // no group runs it
        {218000, true, false},  {cmParamFontSize, false, false},  // a parameter id through Execute
    };
    const int32_t value = 0;
    // Pasting in a chosen format needs something to paste.
    TClipboardManager clipboard;
    TClipboardManager* savedManager = ClipboardManager();
    SetClipboardManager(&clipboard);
    ASSERT_TRUE(platform::PutClipboardText("x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.param ? " with param" : ""));
        doc.SetFlag(dfClickAndType, true);
        if (c.param)
            GetCommandManager().ExecuteWithParam(c.id, &value);
        else
            GetCommandManager().Execute(c.id);
        EXPECT_EQ(doc.Flag(dfClickAndType) == 0, c.clears);
    }
    SetClipboardManager(savedManager);
    platform::ClearClipboard();
}

// The target is the set document, else the active one; a document that
// goes stops being the target.
TEST_F(CommandTest, TargetDocIsTheSetDocumentElseTheActiveOne) {
    TDoc active;
    GetDocDispatcher().ActiveDoc = &active;
    EXPECT_EQ(GetCommandManager().TargetDoc(), &doc);
    GetCommandManager().ForgetDoc(&active);
    EXPECT_EQ(GetCommandManager().TargetDoc(), &doc);
    GetCommandManager().ForgetDoc(&doc);
    EXPECT_EQ(GetCommandManager().FTargetDoc, nullptr);
    EXPECT_EQ(GetCommandManager().TargetDoc(), &active);
    GetDocDispatcher().ActiveDoc = nullptr;
    EXPECT_EQ(GetCommandManager().TargetDoc(), nullptr);

    // A freed document (a closed one, a temporary clip document) cannot
    // stay behind as the target.
    auto temporary = std::make_unique<TDoc>();
    GetCommandManager().FTargetDoc = temporary.get();
    temporary.reset();
    EXPECT_EQ(GetCommandManager().FTargetDoc, nullptr);
    GetCommandManager().Execute(cmEditSelectAll);
    EXPECT_TRUE(reached.empty());
}

TEST(CommandManager, StartsWithTheListsStaleAndTheClipboardToExamine) {
    TCommandManager manager;
    EXPECT_EQ(manager.Flags, 0xE1u);
    EXPECT_EQ(manager.Flags, cfClipboardStale | cfFavoritesStale | cfRecentStale | cfWindowListStale);
    EXPECT_EQ(manager.FTargetDoc, nullptr);
    EXPECT_TRUE(manager.NewCommands.empty());
    EXPECT_FALSE(manager.HintTable);
}

// Cut, copy, paste and clear messages of a command window become their
// commands with the result 1; other messages go on to the window.
TEST_F(CommandTest, ClipboardMessagesOfCommandFormsRunTheirCommands) {
    TClipboardMessageSink previous = SetClipboardMessageSink({});
    InstallCommandManager();
    // Cut and Copy need a selection, Paste something to paste.
    TClipboardManager clipboard;
    TClipboardManager* savedManager = ClipboardManager();
    SetClipboardManager(&clipboard);
    ASSERT_TRUE(platform::PutClipboardText("x"));
    doc.Selection->SetSingle(0, 0, 0, 1);
    {
        TCommandForm form(nullptr);
        struct Case {
            uint32_t msg;
            int32_t id;
        } cases[] = {{platform::ui::WM_PASTE, cmEditPaste},
                     {platform::ui::WM_CUT, cmEditCut},
                     {platform::ui::WM_COPY, cmEditCopy},
                     {platform::ui::WM_CLEAR, cmEditDelete}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.msg);
            reached.clear();
            EXPECT_EQ(form.Perform(c.msg), 1);
            EXPECT_EQ(reached, (std::vector<TReached>{{cgEdit, c.id, nullptr}}));
        }
        reached.clear();
        platform::ui::Message other{platform::ui::WM_SIZE, 0, 0, 0};
        EXPECT_FALSE(GetCommandManager().HandleClipboardMessage(other));
        EXPECT_EQ(other.Result, 0);
        EXPECT_TRUE(reached.empty());
    }
    SetClipboardManager(savedManager);
    platform::ClearClipboard();
    SetClipboardMessageSink(std::move(previous));
}

// Undo and Redo through Execute change the target document and follow the
// undo list: once everything is undone Undo is refused and changes nothing.
TEST_F(CommandTest, UndoAndRedoThroughExecuteChangeTheDocument) {
    runGroups = true;
    InstallTypingWorkers();
    undo_test::Fill(doc, {"Dear Sir"});
    doc.Caret = TDocPos{0, 4, 0, 0};
    doc.Selection->SetSingle(0, 4, 0, 4);
    TMemory typed;
    typed.Append(" and Madam", 10);
    uint16_t flags = 0;
    void* args[] = {&typed, &flags};
    ExecuteOperation(doc, okInsertChar, args);
    ASSERT_EQ(undo_test::Plain(doc, 0), "Dear and Madam Sir");

    EXPECT_TRUE(GetCommandManager().IsEnabled(cmEditUndo));
    EXPECT_FALSE(GetCommandManager().IsEnabled(cmEditRedo));
    GetCommandManager().Execute(cmEditUndo);
    EXPECT_EQ(undo_test::Plain(doc, 0), "Dear Sir");
    EXPECT_FALSE(GetCommandManager().IsEnabled(cmEditUndo));
    GetCommandManager().Execute(cmEditUndo);
    EXPECT_EQ(undo_test::Plain(doc, 0), "Dear Sir");

    GetCommandManager().Execute(cmEditRedo);
    EXPECT_EQ(undo_test::Plain(doc, 0), "Dear and Madam Sir");
    EXPECT_FALSE(GetCommandManager().IsEnabled(cmEditRedo));

    GetCommandManager().Execute(cmEditSelectAll);
    ASSERT_EQ(doc.Selection->Count(), 1);
    EXPECT_EQ(doc.Selection->Items(0).Start.Offset, 0);
    EXPECT_EQ(doc.Selection->Items(0).End.Par, 0);
    EXPECT_EQ(doc.Selection->Items(0).End.Offset, doc.Par(0)->Text.Size) << "the whole story, mark and all";
    for (uint8_t code : {okInsertString, okInsertChar, okDeleteText, okReplaceText}) SetOperationWorker(code, {});
}

// Calculate puts the selection's result on the clipboard and leaves the
// document and its undo list alone.
TEST_F(CommandTest, CalculateThroughExecuteFillsTheClipboard) {
    runGroups = true;
    undo_test::Fill(doc, {"12 and 30"});
    doc.Selection->SetCount(2);
    doc.Selection->Items(0) = TFragment{{0, 0, 0, 0}, {0, 2, 0, 0}};
    doc.Selection->Items(1) = TFragment{{0, 7, 0, 0}, {0, 9, 0, 0}};
    const std::string before = undo_test::Snapshot(doc);
    ASSERT_TRUE(platform::PutClipboardText("before"));
    ASSERT_TRUE(GetCommandManager().IsEnabled(cmEditCalculate));
    GetCommandManager().Execute(cmEditCalculate);
    EXPECT_EQ(platform::ClipboardText(), "42");
    EXPECT_EQ(undo_test::Snapshot(doc), before);
    EXPECT_TRUE(doc.UndoList.empty());
}

// Open runs the main window's dialog and opens every chosen file through
// the dispatcher; Cancel opens nothing; Close takes the document off
// again and New adds one. "Open as read-only" is offered and, ticked,
// opens that choice read-only.
TEST_F(CommandTest, OpenAndCloseThroughExecute) {
    runGroups = true;
    GetCommandManager().FTargetDoc = nullptr;
    testing_support::TempDir dir;
    const std::string first = (dir / "first.txt").string(), second = (dir / "second.txt").string();
    testing_support::WriteFileBytes(first, "first file");
    testing_support::WriteFileBytes(second, "second file");
    std::vector<std::string> chosen;
    int dialogs = 0;
    bool tickReadOnly = false, offered = false;
    TCommandHooks hooks;
    hooks.OpenDocumentDialog = [&](std::vector<std::string>& files, int32_t& format, bool* readOnly) {
        ++dialogs;
        offered = readOnly != nullptr;
        if (readOnly) *readOnly = tickReadOnly;
        files = chosen;
        format = 7;
        return !chosen.empty();
    };
    SetCommandHooks(hooks);
    testing_support::MessageCatcher catcher;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const size_t before = dispatcher.Docs.size();
    const int32_t openedCount = dispatcher.OpenedCount;
    const uint16_t dispatcherFlags = dispatcher.Flags;
    const TOptions savedOptions = Options;

    GetCommandManager().Execute(cmFileOpen);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dispatcher.Docs.size(), before) << "cancelled";

    chosen = {first, second};
    GetCommandManager().Execute(cmFileOpen);
    ASSERT_EQ(dispatcher.Docs.size(), before + 2);
    TDoc* opened = dispatcher.FindDocByFileName(second, true);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(dispatcher.FindDocByFileName(first, true), nullptr);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(opened->Flag(dfOpenedReadOnly));

    const std::string third = (dir / "third.txt").string(), fourth = (dir / "fourth.txt").string();
    testing_support::WriteFileBytes(third, "third file");
    testing_support::WriteFileBytes(fourth, "fourth file");
    for (const auto& [file, readOnly] : {std::pair{third, true}, std::pair{fourth, false}}) {
        chosen = {file};
        tickReadOnly = readOnly;
        GetCommandManager().Execute(cmFileOpen);
        TDoc* doc = dispatcher.FindDocByFileName(file, true);
        ASSERT_NE(doc, nullptr) << file;
        EXPECT_EQ(doc->Flag(dfOpenedReadOnly), readOnly) << file;
        EXPECT_EQ(SetDocOpenFlags(0), 0) << "the request ends with its open";
        dispatcher.CloseDocument(doc, true);
    }

    dispatcher.ActiveDoc = opened;
    GetCommandManager().Execute(cmFileClose);
    EXPECT_EQ(dispatcher.FindDocByFileName(second, true), nullptr);
    EXPECT_EQ(dispatcher.Docs.size(), before + 1);

    GetCommandManager().Execute(cmFileNew);
    EXPECT_EQ(dispatcher.Docs.size(), before + 2) << "a new document";
    while (dispatcher.Docs.size() > before) dispatcher.CloseDocument(dispatcher.Docs.back(), true);
    dispatcher.OpenedCount = openedCount;
    dispatcher.Flags = dispatcherFlags;
    Options = savedOptions;
}

// Save through Execute writes the modified document over its file and
// leaves it unmodified, so a second Save is refused.
TEST_F(CommandTest, SaveThroughExecuteWritesTheDocument) {
    runGroups = true;
    testing_support::TempDir dir;
    const TLoadSaveOptions savedLoadSave = Options.LoadSave;
    std::optional<std::string> savedCache;
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) savedCache = cache;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    ASSERT_TRUE(SetTempFolderBase((dir / "private").string()));
    Options.LoadSave.CreateBackup = false;
    Options.LoadSave.OfferDocProp = false;
    RegisterRtfWriter();
    {
        testing_support::MessageCatcher catcher;
        const std::string file = (dir / "letter.rtf").string();
        testing_support::WriteFileBytes(file, "old contents");
        undo_test::Fill(doc, {"Quarterly letter"});
        doc.FileName = file;
        doc.Format = dfmtRtf;
        doc.SetFlag(dfUntitled, false);
        doc.Modified = 1;

        ASSERT_TRUE(GetCommandManager().IsEnabled(cmFileSave));
        GetCommandManager().Execute(cmFileSave);
        const std::string written = testing_support::ReadFileBytes(file);
        EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u) << written;
        EXPECT_NE(written.find("Quarterly letter"), std::string::npos);
        EXPECT_EQ(doc.Modified, 0);
        EXPECT_FALSE(GetCommandManager().IsEnabled(cmFileSave));
        EXPECT_TRUE(catcher.messages.empty());
    }
    ResetTempFolder();
    if (savedCache)
        setenv("XDG_CACHE_HOME", savedCache->c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    Options.LoadSave = savedLoadSave;
}
