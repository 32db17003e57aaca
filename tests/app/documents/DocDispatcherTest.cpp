// The document dispatcher: opening, creating, switching and closing
// documents, the limit on open documents, the questions before a modified
// document goes, and the file-name helpers.
#include <filesystem>
#include <unistd.h>

#include "app/MainTestSupport.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/CommandIds.h"
#include "platform/fonts/Font.h"
#include "foundation/graphics/Fonts.h"
#include "document/model/Par.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "app/core/CommandDialogs.h"
#include "app/startup/FormattingDialogs.h"
#include "app/save/SaveCommands.h"
#include "document/model/DocStatistics.h"
#include "document/model/Field.h"
#include "document/undo/Operation.h"
#include "editing/operations/Paste.h"
#include "formats/read/DocLoad.h"
#include "platform/ui/Menus.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "support/LocalHttpServer.h"

namespace {

using main_test::MainTest;
using testing_support::MessageCatcher;

class DocDispatcherTest : public MainTest {
protected:
    TDocDispatcher& dispatcher = GetDocDispatcher();
};

TEST_F(DocDispatcherTest, OpensTwoDocumentsAndSwitchesBetweenThem) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    ASSERT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    ASSERT_TRUE(dispatcher.OpenDocument(b, 7, odfNormalOpen));
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, b);
    EXPECT_EQ(dispatcher.Docs[0]->Par(0)->Text.Size, int32_t(std::string("Paragraph 1").size()) + 1);
    EXPECT_EQ(dispatcher.Docs[0]->Flag(dfUntitled), 0);

    dispatcher.ActivateDocument(dispatcher.Docs[0]);
    EXPECT_EQ(GetActiveDoc()->FileName, a);
    // The Window menu lists both, the active one checked, and switches by command.
    main->UpdateUI();
    platform::ui::MenuItem* first = main->WindowMenu->FindByCommand(cmWindowActivate1);
    platform::ui::MenuItem* second = main->WindowMenu->FindByCommand(cmWindowActivate1 + 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(main->WindowMenu->FindByCommand(cmWindowActivate1 + 2), nullptr);
    EXPECT_TRUE(first->Checked());
    EXPECT_NE(second->Caption().find("b.rtf"), std::string::npos);
    second->Click();
    EXPECT_EQ(GetActiveDoc()->FileName, b);
    EXPECT_EQ(OptionsHolder().RecentDocs.Items.front(), b);
}

// Fonts installed while documents are open: each open document is laid out
// again with the face it now gets, as one opened afterwards is, and the
// font's removal lays it out with the stand-in once more.
TEST_F(DocDispatcherTest, AFontInstalledOrRemovedLaysTheOpenDocumentsOutAgain) {
    const std::string face = "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf";
    if (!std::filesystem::exists(face)) GTEST_SKIP() << face << " is missing (Debian package fonts-urw-base35)";
    // The program's own listener, taken back with the dialogs at the end.
    struct TRestore {
        TCommandDialogs Dialogs = SetCommandDialogs({});
        ~TRestore() {
            SetCommandDialogs(std::move(Dialogs));
            SetFontRefreshListener({});
        }
    } restore;
    InstallFormattingDialogs();
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Nimbus Sans Narrow;}}\\f0\\fs24 ";
    for (int i = 0; i < 40; ++i) rtf += "wide words ";
    rtf += "\\par }";
    const std::string a = (dir / "a.rtf").string(), b = (dir / "b.rtf").string(), c = (dir / "c.rtf").string();
    for (const std::string& path : {a, b, c}) testing_support::WriteFileBytes(path, rtf);
    // The first line's characters; a document without a window is laid out
    // here as its window would, to the caret's line only.
    auto firstLine = [](TDoc& doc, bool layOut = true) {
        if (layOut) {
            TDocPos caret = doc.Caret;
            EnsureLaidOut(doc, caret, false);
        }
        TPar* par = doc.Par(0);
        return par && par->Lines && !par->Lines->empty() ? par->Lines->front()->Count : -1;
    };
    ASSERT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    TDoc& open = *dispatcher.ActiveDoc;
    const int32_t standIn = firstLine(open);
    ASSERT_GT(standIn, 0);

    ASSERT_TRUE(platform::AddPrivateFontFile(face));
    FontManager->Refresh();
    ASSERT_TRUE(dispatcher.OpenDocument(b, 7, odfNormalOpen));
    const int32_t installed = firstLine(*dispatcher.ActiveDoc);
    EXPECT_NE(installed, standIn);
    EXPECT_EQ(firstLine(open, false), installed);
    EXPECT_EQ(open.Caret.Par, 0);

    ASSERT_TRUE(platform::RemovePrivateFontFile(face));
    FontManager->Refresh();
    ASSERT_TRUE(dispatcher.OpenDocument(c, 7, odfNormalOpen));
    EXPECT_EQ(firstLine(*dispatcher.ActiveDoc), standIn);
    EXPECT_EQ(firstLine(open, false), standIn);
}

// A document's web pictures come only after the user says yes; the
// question names the file, and declining sends no request.
TEST_F(DocDispatcherTest, WebPicturesOfAnOpenedFileWaitForTheUser) {
    testing_support::TempDir site;
    testing_support::WriteFileBytes(site / "pic.png", EncodePng(platform::Bitmap(4, 4)));
    testing_support::LocalHttpServer server(site.str(), (dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    const std::string rtf = "{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"" + server.Url("/pic.png") +
                            "\"}{\\fldrslt x}}\\par }";
    const std::string path = (dir / "web.rtf").string();
    testing_support::WriteFileBytes(path, rtf);
    const TLoadSaveOptions savedOptions = Options.LoadSave;
    Options.LoadSave.DnldImgsFromWeb_Asked = false;
    Options.LoadSave.DnldImgsFromWeb = true;
    // The answer is asked for once and kept: "no" holds for the next file too.
    for (int open = 0; open < 2; ++open) {
        MessageCatcher catcher(mrNo);
        ASSERT_TRUE(dispatcher.OpenDocument(path, 7, odfNormalOpen));
        ASSERT_EQ(catcher.messages.size(), open == 0 ? 1u : 0u) << open;
        if (open == 0) EXPECT_NE(catcher.messages[0].Text.find("web.rtf\" shows 1 picture from the web"), std::string::npos);
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_TRUE(dispatcher.ActiveDoc->Objects.empty());
        dispatcher.CloseDocument(dispatcher.ActiveDoc, true);
    }
    EXPECT_FALSE(Options.LoadSave.DnldImgsFromWeb);
    // Asked afresh, "yes" fetches, and the next file fetches without asking.
    Options.LoadSave.DnldImgsFromWeb_Asked = false;
    Options.LoadSave.DnldImgsFromWeb = true;
    for (int open = 0; open < 2; ++open) {
        MessageCatcher catcher(mrYes);
        ASSERT_TRUE(dispatcher.OpenDocument(path, 7, odfNormalOpen));
        EXPECT_EQ(catcher.messages.size(), open == 0 ? 1u : 0u) << open;
        EXPECT_EQ(server.Requests().size(), size_t(open + 1));
        EXPECT_EQ(dispatcher.ActiveDoc->Objects.size(), 1u);
        dispatcher.CloseDocument(dispatcher.ActiveDoc, true);
    }
    Options.LoadSave = savedOptions;
}

// The Edit menu's Paste lists the clipboard history: an entry pastes its
// snapshot, the last item clears the list.
TEST_F(DocDispatcherTest, PasteMenuListsAndPastesTheClipboardHistory) {
    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    // The clipboard is looked at once the user's input has paused.
    main->Clock.InputIdleMs = [] { return int64_t(1000); };
    TClipboardManager clipboard;
    TClipboardManager* savedManager = ClipboardManager();
    SetClipboardManager(&clipboard);
    TPasteSource* savedSource = SetPasteSource(&clipboard);
    ASSERT_TRUE(platform::PutClipboardItems({{"text/plain", "Snap"}}));
    main->AppIdle();
    ASSERT_EQ(main->PasteMenu->Count(), 5);
    EXPECT_EQ(main->PasteMenu->Items(2)->Caption(), "\"Snap\"");
    EXPECT_EQ(main->PasteMenu->Items(4)->Command, cmClearClipboardHistory);
    ASSERT_TRUE(platform::PutClipboardItems({{"text/plain", "Other"}}));
    main->AppIdle();
    ASSERT_EQ(main->PasteMenu->Count(), 6);
    main->PasteMenu->Items(3)->Click();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dispatcher.ActiveDoc->Par(0)->Text.Data), 4), "Snap");
    EXPECT_EQ(clipboard.History()[0]->DisplayText, u"\"Snap\"");
    main->PasteMenu->Items(5)->Click();
    EXPECT_TRUE(clipboard.History().empty());
    main->AppIdle();
    EXPECT_EQ(main->PasteMenu->Count(), 1);
    platform::ClearClipboard();
    SetPasteSource(savedSource);
    SetClipboardManager(savedManager);
}

TEST_F(DocDispatcherTest, AReopenedDocumentCarriesOnItsWritingStatistics) {
    const std::string a = WriteDoc("a.rtf");
    ASSERT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    TEditStatistics& stats = EditStatisticsOf(*dispatcher.Docs[0]);
    stats.EditingTime = 90000;
    stats.TypedCharCount = 321;
    StoreEditStatistics(*dispatcher.Docs[0]);
    dispatcher.CloseAll();
    ASSERT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    EXPECT_EQ(EditStatisticsOf(*dispatcher.Docs[0]).TypedCharCount, 321);
    EXPECT_EQ(EditStatisticsOf(*dispatcher.Docs[0]).EditingTime, 90000);
    OptionsHolder().WritingData.erase(a);
}

TEST_F(DocDispatcherTest, OpeningAnOpenDocumentActivatesItOrRevertsWhenAsked) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    dispatcher.OpenDocument(a, 7, odfNormalOpen);
    dispatcher.OpenDocument(b, 7, odfNormalOpen);
    TDoc* first = dispatcher.Docs[0];
    {
        MessageCatcher catcher(mrYes);
        EXPECT_FALSE(dispatcher.OpenDocument(a, 7, odfNormalOpen));  // unmodified: only activated
        EXPECT_TRUE(catcher.messages.empty());
    }
    EXPECT_EQ(GetActiveDoc(), first);
    first->SetModified(true);
    {
        MessageCatcher catcher(mrNo);
        EXPECT_FALSE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("already being edited"), std::string::npos);
        EXPECT_TRUE(dispatcher.HasDoc(first));
    }
    {
        MessageCatcher catcher(mrYes);
        EXPECT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    }
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    EXPECT_EQ(dispatcher.Docs.back()->FileName, a);  // the copy from disk, opened last
    EXPECT_FALSE(dispatcher.Docs.back()->Modified);

    // When the file cannot be read any more, the copy being edited stays.
    dispatcher.Docs.back()->SetModified(true);
    std::filesystem::remove(a);
    {
        MessageCatcher catcher(mrYes);  // revert: yes; the unreadable file: not retried
        EXPECT_FALSE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
        EXPECT_EQ(catcher.messages.size(), 2u);
    }
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    EXPECT_TRUE(dispatcher.Docs.back()->Modified);
}

TEST_F(DocDispatcherTest, NewDocumentsComeFromTheTemplateAndTheFirstRealOneReplacesTheEmptyOne) {
    ASSERT_TRUE(dispatcher.NewDocument({}, dfmtRtf, false));
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    TDoc& made = *dispatcher.Docs[0];
    EXPECT_EQ(made.Flag(dfUntitled), 1);
    EXPECT_FALSE(made.Modified);
    EXPECT_EQ(std::filesystem::path(made.FileName).extension(), ".rtf");
    EXPECT_GE(made.Styles->Count(), 4);  // Normal and the three headings of "Normal.rtf"

    ASSERT_TRUE(dispatcher.OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(dispatcher.Docs[0]->FileName).filename(), "a.rtf");
}

TEST_F(DocDispatcherTest, AFailedOpenLeavesNothingBehind) {
    MessageCatcher catcher(mrCancel);
    EXPECT_FALSE(dispatcher.OpenDocument((dir / "missing.rtf").string(), 7, odfNormalOpen));
    EXPECT_TRUE(dispatcher.Docs.empty());
    EXPECT_FALSE(catcher.messages.empty());
}

TEST_F(DocDispatcherTest, TheHundredthDocumentOpensAndTheNextIsRefusedButSafeCopiesMayExceed) {
    std::vector<std::unique_ptr<TDoc>> others;
    for (int i = 0; i < MaxOpenDocuments - 1; ++i) {
        others.push_back(std::make_unique<TDoc>(true));
        dispatcher.AddDoc(others.back().get());
    }
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    EXPECT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    {
        MessageCatcher catcher;
        EXPECT_FALSE(dispatcher.OpenFile(b));
        EXPECT_FALSE(dispatcher.NewDocument({}, dfmtRtf, false));
        ASSERT_EQ(catcher.messages.size(), 2u);
        EXPECT_NE(catcher.messages[0].Text.find("no more than 100 documents"), std::string::npos);
    }
    EXPECT_TRUE(dispatcher.OpenDocument(b, 7, odfRestoringSafeCopy));
    EXPECT_EQ(int32_t(dispatcher.Docs.size()), MaxOpenDocuments + 1);
    dispatcher.CloseAll();  // the listed documents stay their owner's
    EXPECT_TRUE(dispatcher.Docs.empty());
}

TEST_F(DocDispatcherTest, ClosingAModifiedDocumentAsksWhetherToSave) {
    const std::string a = WriteDoc("a.rtf");
    struct Case {
        uint16_t answer;
        bool closes;
        bool saved;
    } cases[] = {{mrCancel, false, false}, {mrNo, true, false}, {mrYes, true, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
        TDoc* doc = dispatcher.Docs.back();
        doc->SetModified(true);
        MessageCatcher catcher(c.answer);
        EXPECT_EQ(dispatcher.QueryCloseDocument(*doc), c.closes) << c.answer;
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Document \"a.rtf\" has been modified. Save changes?");
        EXPECT_EQ(dispatcher.HasDoc(doc), !c.closes);
        // The program writes its own RTF, so a save shows in the file.
        EXPECT_EQ(testing_support::ReadFileBytes(a) != main_test::SampleRtf(3), c.saved) << c.answer;
        if (!c.closes) dispatcher.CloseDocument(doc, true);
    }
    // An unmodified document closes without a question.
    ASSERT_TRUE(dispatcher.OpenDocument(a, 7, odfNormalOpen));
    MessageCatcher catcher;
    EXPECT_TRUE(dispatcher.QueryCloseDocument(*dispatcher.Docs.back()));
    EXPECT_TRUE(catcher.messages.empty());
    EXPECT_EQ(GetActiveDoc(), nullptr);
}

TEST_F(DocDispatcherTest, StartUpOpensTheCommandLineDocumentsUntilOneFails) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    MessageCatcher catcher(mrCancel);
    dispatcher.StartupDocuments = std::vector<std::string>{a, (dir / "gone.rtf").string(), b};
    ParseCommandLine(std::vector<std::string>{"-dss", a});
    dispatcher.StartUp();
    dispatcher.StartupDocuments.reset();
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    EXPECT_EQ(dispatcher.Docs[0]->FileName, a);
    EXPECT_EQ(dispatcher.DocToActivate, a);

    // Nothing to open: a new document, unless the switch says not to.
    dispatcher.CloseAll();
    ParseCommandLine(std::vector<std::string>{"-dss"});
    dispatcher.StartUp();
    EXPECT_EQ(dispatcher.Docs.size(), 1u);
    dispatcher.CloseAll();
    ParseCommandLine(std::vector<std::string>{"-dss", "-n"});
    dispatcher.StartUp();
    EXPECT_TRUE(dispatcher.Docs.empty());
}

TEST_F(DocDispatcherTest, SafeCopiesOfACrashedRunAreRestoredOrDestroyedAfterOneQuestion) {
    auto plant = [&](const std::string& name) {
        const std::string path = GetTempFolder() + name;
        testing_support::WriteFileBytes(path, main_test::SampleRtf(2, name));
        return path;
    };
    ParseCommandLine(std::vector<std::string>{"-dss", "-n"});
    plant("~Vel1.vad");
    plant("~Vel2.vad");
    plant("~Vel3.vad.bak");  // not a Safe Copy
    testing_support::WriteFileBytes(GetTempFolder() + "~Vel4.vad", "");  // empty: wiped unasked
    {
        MessageCatcher catcher(mrYes);
        dispatcher.StartUp();
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Velmoria has found Safe Copies (2). Restore documents?");
    }
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    for (TDoc* doc : dispatcher.Docs) {
        EXPECT_EQ(doc->Flag(dfRestoredSafeCopy), 1);
        EXPECT_TRUE(doc->Modified);
    }
    EXPECT_FALSE(std::filesystem::exists(GetTempFolder() + "~Vel4.vad"));

    dispatcher.CloseAll();  // a closed restored document takes its Safe Copy along
    plant("~Vel5.vad");
    MessageCatcher catcher(mrNo);
    dispatcher.StartUp();
    EXPECT_TRUE(dispatcher.Docs.empty());
    EXPECT_FALSE(std::filesystem::exists(GetTempFolder() + "~Vel5.vad"));
    EXPECT_TRUE(std::filesystem::exists(GetTempFolder() + "~Vel3.vad.bak"));
}

TEST_F(DocDispatcherTest, ARelativeCommandLineNameCountsFromTheWorkingFolder) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(ResolveCommandLinePath("notes.rtf"), (dir / "notes.rtf").string());
    EXPECT_EQ(ResolveCommandLinePath("sub/../notes.rtf"), (dir / "notes.rtf").string());
    EXPECT_EQ(ResolveCommandLinePath("/elsewhere/x.rtf"), "/elsewhere/x.rtf");
    std::filesystem::current_path(old);
}

// Plain text of a paragraph without its mark.
std::string ParText(TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    std::string s(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
    if (!s.empty()) s.pop_back();
    return s;
}

TEST_F(DocDispatcherTest, DroppedFilesOpenOrGoInAsLinksOrContentUndoneTogether) {
    // On the main window: each file opens; empty names are skipped.
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    dispatcher.HandleDroppedFiles({a, "", b}, 0);
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    TDoc& doc = *dispatcher.ActiveDoc;
    doc.SetFlag(dfNoWindow, false);  // its operations are kept as a window's are
    const std::string before = ParText(doc, 0);
    const size_t steps = doc.UndoList.size();

    // As links: a paragraph end between them, one undo takes all back.
    dispatcher.HandleDroppedFiles({"/x/one.txt", "/x/two.txt"}, 2, &doc);
    EXPECT_EQ(ParText(doc, 0), "/x/one.txt");
    EXPECT_EQ(ParText(doc, 1), "/x/two.txt" + before);
    int32_t links = 0;
    for (const auto& f : doc.FieldTable)
        if (f && f->Instruction.find("HYPERLINK") != std::string::npos) ++links;
    EXPECT_EQ(links, 2);
    ASSERT_GT(doc.UndoList.size(), steps);
    UndoOperations(doc, false);
    EXPECT_EQ(ParText(doc, 0), before);
    EXPECT_EQ(size_t(doc.UndoIndex + 1), steps);

    // As content: without an insert operation the drop says so and changes nothing
    // (a start of the program earlier in the run installed them).
    dispatcher.InsertFileContent = nullptr;
    dispatcher.InsertPictureFile = nullptr;
    {
        MessageCatcher catcher;
        dispatcher.HandleDroppedFiles({"/x/one.txt"}, 1, &doc);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("one.txt"), std::string::npos);
        EXPECT_EQ(ParText(doc, 0), before);
    }
    // An Internet shortcut goes in as its address alone.
    const std::string url = (dir / "site.url").string();
    testing_support::WriteFileBytes(url, "[InternetShortcut]\r\nURL=http://example.com/\r\nIconIndex=0\r\n");
    std::vector<std::string> inserted, names;
    dispatcher.InsertFileContent = [&](TDoc&, const std::string& file) {
        inserted.push_back(testing_support::ReadFileBytes(file));
        names.push_back(file);
        return true;
    };
    // However many drops went before (the address files never pile up).
    for (int drop = 0; drop < 3; ++drop) dispatcher.HandleDroppedFiles({url}, 1, &doc);
    dispatcher.InsertFileContent = nullptr;
    EXPECT_EQ(inserted, std::vector<std::string>(3, "http://example.com/"));
    for (const std::string& name : names) EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST(DocFileNames, FormatsExtensionsAndFilterIndexes) {
    EXPECT_EQ(FormatIdOfName("DOCX"), 2);
    EXPECT_EQ(FormatIdOfName("docx"), int32_t(0x80000000u));  // the case matters
    struct {
        int32_t format, index;
    } filters[] = {{0, 1}, {2, 3}, {4, 4}, {6, 5}};
    for (auto f : filters) {
        EXPECT_EQ(SaveFilterIndexOfFormat(f.format), f.index) << f.format;
        EXPECT_EQ(FormatOfSaveFilterIndex(f.index), f.format) << f.index;
    }
    EXPECT_FALSE(IsSaveableFormat(dfmtOdt));
    EXPECT_FALSE(IsSaveableFormat(dfmtWrite));
    EXPECT_TRUE(IsDocumentFileName("/x/Letter.RTF"));
    EXPECT_FALSE(IsDocumentFileName("/x.rtf/letter"));
    EXPECT_TRUE(IsDocumentExtension("Docx"));
    EXPECT_TRUE(IsDocProjectFile("/x/p.VDPR"));
    EXPECT_EQ(PictureTypeOfFile("a.JPEG"), 3);
    EXPECT_EQ(PictureTypeOfFile("a.tiff"), 6);
    EXPECT_EQ(PictureTypeOfFile("jpeg"), 255);
    EXPECT_TRUE(IsWebOrMediaFile("song.mp3"));
    EXPECT_FALSE(IsWebOrMediaFile("song.rtf"));
}

} // namespace

namespace {

// A Rarevi Vize open at the last exit comes back once, at the first idle
// pass after the start-up; without the option nothing is asked for.
TEST_F(DocDispatcherTest, TheRareviVizeOpenAtTheLastExitShowsAfterTheStartUp) {
    const std::string a = WriteDoc("a.rtf");
    std::vector<int32_t> ran;
    TCommandSpy savedSpy = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        ran.clear();
        Options.View.RareviVize = open;
        MessageCatcher catcher(mrCancel);
        dispatcher.StartupDocuments = std::vector<std::string>{a};
        ParseCommandLine(std::vector<std::string>{"-dss", a});
        dispatcher.StartUp();
        dispatcher.StartupDocuments.reset();
        EXPECT_EQ(main->ShowRareviVizeRequested, open);
        main->AppIdle();
        main->AppIdle();
        EXPECT_EQ(std::count(ran.begin(), ran.end(), cmViewRareviVize), open ? 1 : 0);
        EXPECT_FALSE(main->ShowRareviVizeRequested);
        EXPECT_EQ(GetActiveDoc()->FileName, a);
        dispatcher.CloseAll();
    }
    SetCommandSpy(std::move(savedSpy));
}

} // namespace
