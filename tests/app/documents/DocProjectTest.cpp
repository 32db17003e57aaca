// Document projects: what a project file lists, how opening one replaces
// the open documents, and how writing it back keeps the old file when
// nothing changed or the write fails.
#include <filesystem>

#include "app/MainTestSupport.h"
#include "app/commands/CommandFile.h"
#include "app/documents/DocProject.h"
#include "platform/system/AtomicFile.h"

namespace {

using main_test::MainTest;
using testing_support::MessageCatcher;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Feeds small project files to the one global dispatcher and judges the outcome by the names of
// the open documents, the active document and the exact bytes on disk. The helpers write files
// into the test's own folder and open them, and the tests then go through OpenFile, SaveToFile,
// the command line or the commands. The dispatcher's documents, the open project, the path
// folders, the drive lookup and the simulated full disk outlive a single test. SetUp therefore
// keeps the folders, and TearDown puts the state back before the base class clears up.
class DocProjectTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        savedFolders_ = PathVarFolders();
    }
    void TearDown() override {
        SetPathVarFolders(savedFolders_);
        // These three are set by single tests and would otherwise carry over into the next one.
        // They are reset before the base tear-down, the reverse of the set-up order.
        SetDocProject(nullptr);
        SetProjectDriveOf({});
        platform::SimulateDiskFullAfter(-1);
        MainTest::TearDown();
    }
    TDoc& Open(const std::string& path) {
        // A failed open is only recorded, and the function still goes on to read the last
        // document. The result is the right one only when the open succeeded and put its document
        // at the end of Docs.
        EXPECT_TRUE(dispatcher.OpenDocument(path, 7, odfNormalOpen));
        return *dispatcher.Docs.back();
    }
    std::vector<std::string> OpenNames() const {
        std::vector<std::string> names;
        // Only the file name is kept, so expectations need not spell out the temporary folder. The
        // order is that of Docs, which lets a test check that documents open in the order the
        // project lists them.
        for (const TDoc* doc : dispatcher.Docs) names.push_back(std::filesystem::path(doc->FileName).filename());
        return names;
    }
    std::string Project(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        // The bytes go out exactly as given, with no line end added, so each test controls line
        // ends, stray bytes and the lack of a final line break.
        WriteFileBytes(path, bytes);
        return path;
    }
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TPathVarFolders savedFolders_;
};

TEST_F(DocProjectTest, OpeningAProjectReplacesTheDocumentsAndActivatesTheMarkedOne) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf"), c = WriteDoc("c.rtf");
    Open(c);
    // A bare name lies beside the project; "%" is the documents folder.
    TPathVarFolders folders;
    folders.documentsFolder = (dir / "documents").string() + "/";
    SetPathVarFolders(folders);
    std::filesystem::create_directories(dir / "documents");
    const std::string inDocs = (dir / "documents" / "d.rtf").string();
    WriteFileBytes(inDocs, main_test::SampleRtf(1));
    // Four lines: a full path, a starred bare name, an empty line and a "%" name with no line end
    // after it. The empty line opens nothing, so three documents are expected, and c.rtf, open
    // until now, must be gone.
    const std::string project = Project("work.vdpr", a + "\r\n*b.rtf\r\n\r\n%d.rtf");
    ASSERT_TRUE(dispatcher.OpenFile(project));
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"a.rtf", "b.rtf", "d.rtf"}));
    ASSERT_NE(DocProject(), nullptr);
    EXPECT_EQ(DocProject()->FileName, project);
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, b);
    main->UpdateMainCaption();
    EXPECT_EQ(main->GetText(), "Velmoria Word Processor - [Project \"work\"]");
    // The same project again changes nothing.
    EXPECT_FALSE(dispatcher.OpenFile(project));
    EXPECT_EQ(dispatcher.Docs.size(), 3u);
    // Written back, the document inside the documents folder keeps its short form.
    ASSERT_TRUE(DocProject()->SaveToFile(project));
    // The bare "b.rtf" comes back as a full path and the empty line is dropped. The star stays
    // with b, the active document, and no line break follows the last entry.
    EXPECT_EQ(ReadFileBytes(project), a + "\r\n*" + b + "\r\n%d.rtf");
}

TEST_F(DocProjectTest, FilesThatAreNoProjectOrTooLongAreReadWithCare) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf"), c = WriteDoc("c.rtf");
    std::string lines(99, '\n');  // a on line 1, b on line 100, c on line 101
    const struct {
        const char* Name;
        std::string Bytes;
        bool Opens;
        std::vector<std::string> Open;
    } cases[] = {
        {"tab.vdpr", a + "\t\r\n" + b, false, {"c.rtf"}},
        {"nul.vdpr", a + std::string(1, '\0'), false, {"c.rtf"}},
        {"long.vdpr", "a.rtf" + lines.substr(1) + "\nb.rtf\nc.rtf\n" + std::string(49, '\n'), true, {"a.rtf", "b.rtf"}},
        {"lf.vdpr", a + "\n" + b, true, {"a.rtf", "b.rtf"}},
    };
    for (const auto& k : cases) {
        // Each case starts with c.rtf alone and no project, so a refused file shows by c still
        // being open, and no project from the case before is there to be written back.
        dispatcher.CloseAll();
        SetDocProject(nullptr);
        Open(c);
        // Made after c is open and anew for each case, so it counts only the messages of opening
        // this project.
        MessageCatcher catcher(mrCancel);
        EXPECT_EQ(dispatcher.OpenFile(Project(k.Name, k.Bytes)), k.Opens) << k.Name;
        EXPECT_EQ(OpenNames(), k.Open) << k.Name;
        // What is no project says so and closes nothing.
        EXPECT_EQ(catcher.messages.size(), k.Opens ? 0u : 1u) << k.Name;
    }
}

TEST_F(DocProjectTest, UnreadableEntriesAndNonUtf8NamesAreHandled) {
    // Not UTF-8: the bytes are Windows-1252 ("caf\xE9" is "café").
    const std::string cafe = WriteDoc("caf\xC3\xA9.rtf");
    MessageCatcher catcher(mrCancel);
    // A byte E9 in UTF-8 must be followed by continuation bytes, and here a dot follows, so the
    // text cannot be UTF-8. Read as Windows-1252 it gives the é that the file on disk has as C3
    // A9. The missing second entry does not make the open fail.
    ASSERT_TRUE(dispatcher.OpenFile(Project("old.vdpr", "caf\xE9.rtf\r\nmissing.rtf")));
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"caf\xC3\xA9.rtf"}));
    ASSERT_EQ(catcher.messages.size(), 1u);  // the missing one, from the document load
}

TEST_F(DocProjectTest, AProjectMovedToAnotherDriveOpensItsDocumentsThere) {
    const std::string m1 = (dir / "m1").string(), m2 = (dir / "m2").string();
    std::filesystem::create_directories(dir / "m2" / "docs");
    // Two folders play the drives: a path that begins with m2 belongs to m2, any other to m1. The
    // lambda holds both strings by reference, so it may be called only while this body runs.
    SetProjectDriveOf([&](const std::string& path) { return path.rfind(m2, 0) == 0 ? m2 : m1; });
    WriteFileBytes(dir / "m2" / "docs" / "x.rtf", main_test::SampleRtf(1));
    WriteFileBytes(dir / "m2" / "docs" / "y.rtf", main_test::SampleRtf(2));
    const std::string project = (dir / "m2" / "p.vdpr").string();
    // Both entries point into m1, where no such files exist. The project itself lies in m2, so
    // m1/docs/x.rtf has to be looked for as m2/docs/x.rtf.
    WriteFileBytes(project, m1 + "/docs/x.rtf\r\n*" + m1 + "/docs/y.rtf");
    ASSERT_TRUE(dispatcher.OpenFile(project));
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    EXPECT_EQ(dispatcher.Docs[0]->FileName, m2 + "/docs/x.rtf");
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, m2 + "/docs/y.rtf");
}

TEST_F(DocProjectTest, SavingListsTheSavedDocumentsAndKeepsAnUnchangedFile) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf"), gone = WriteDoc("gone.rtf");
    Open(a);
    ASSERT_TRUE(dispatcher.NewDocument({}, dfmtRtf, false));          // untitled: never listed
    Open(WriteDoc("vize.rtf")).SetFlag(dfRareviVize, true);           // the Rarevi Vize: never listed
    dispatcher.OpenDocument(gone, 7, odfRestoringSafeCopy);           // restored, its file then gone
    std::filesystem::remove(gone);
    Open(b);
    // The star must follow the active document, not the one opened last, which is b.
    dispatcher.ActivateDocument(dispatcher.Docs[0]);
    const std::string path = (dir / "p.vdpr").string();
    // This object is never made the open project; SaveToFile takes its list from the dispatcher's
    // documents.
    TDocProject project;
    ASSERT_TRUE(project.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path), "*" + a + "\r\n" + b);

    // Unchanged: not written again, so the file keeps its time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old);
    ASSERT_TRUE(project.SaveToFile(path));
    EXPECT_EQ(std::filesystem::last_write_time(path), old);

    // A write that fails keeps the old file whole; Cancel gives up.
    dispatcher.ActivateDocument(dispatcher.Docs.back());
    platform::SimulateDiskFullAfter(0);
    MessageCatcher cancel(mrCancel);
    EXPECT_FALSE(project.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path), "*" + a + "\r\n" + b);
    ASSERT_EQ(cancel.messages.size(), 1u);
    EXPECT_EQ(cancel.messages[0].Text, "Error writing file \"" + path + "\".");
    platform::SimulateDiskFullAfter(-1);
    ASSERT_TRUE(project.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path), a + "\r\n*" + b);
}

TEST_F(DocProjectTest, AProjectOnTheCommandLineOpensAtStartUpWithItsActiveDocument) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    const std::string project = Project("start.vdpr", "*" + a + "\r\n" + b);
    // StartUp takes no arguments and goes by what was parsed last, so the parse comes first. The
    // empty parse afterwards keeps these arguments from reaching a later start.
    ParseCommandLine(std::vector<std::string>{"-dss", project});
    dispatcher.StartUp();
    ParseCommandLine(std::vector<std::string>{});
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"a.rtf", "b.rtf"}));
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, a);
    ASSERT_NE(DocProject(), nullptr);
    // A project whose documents all fail to open is no project.
    dispatcher.CloseAll();
    SetDocProject(nullptr);
    const std::string empty = Project("gone.vdpr", (dir / "gone.rtf").string());
    ParseCommandLine(std::vector<std::string>{"-dss", "-n", empty});
    MessageCatcher cancel(mrCancel);
    dispatcher.StartUp();
    ParseCommandLine(std::vector<std::string>{});
    EXPECT_TRUE(dispatcher.Docs.empty());
    EXPECT_EQ(DocProject(), nullptr);
}

TEST_F(DocProjectTest, TheProjectCommandsSaveAndCloseTheOpenProject) {
    InstallProjectHooks();
    // Its destructor puts the hooks back however the body ends, including the early return of a
    // failed ASSERT.
    struct TGone {
        ~TGone() { ProjectHooks() = TProjectHooks{}; }
    } gone;
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    TCommandManager& commands = GetCommandManager();
    EXPECT_FALSE(commands.IsEnabled(1313));  // no project: nothing to save or close
    const std::string project = Project("cmd.vdpr", "*" + a);
    ASSERT_TRUE(dispatcher.OpenFile(project));
    for (int32_t id : {1313, 1314, 1315}) EXPECT_TRUE(commands.IsEnabled(id)) << id;
    Open(b);
    commands.Execute(1313);
    EXPECT_EQ(ReadFileBytes(project), a + "\r\n*" + b);
    dispatcher.ActivateDocument(dispatcher.Docs.front());
    // The star has just moved to a, and the file shows it there, so closing saves first. Once the
    // documents are closed there would be nothing left to list.
    commands.Execute(1315);
    EXPECT_EQ(ReadFileBytes(project), "*" + a + "\r\n" + b);
    EXPECT_EQ(DocProject(), nullptr);
    EXPECT_TRUE(dispatcher.Docs.empty());
    EXPECT_FALSE(commands.IsEnabled(1315));
}

TEST_F(DocProjectTest, AnOpenProjectIsWrittenBackBeforeTheNextOneOpens) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf");
    const std::string first = Project("first.vdpr", "*" + a);
    const std::string second = Project("second.vdpr", "*" + b);
    ASSERT_TRUE(dispatcher.OpenFile(first));
    Open(b);
    ASSERT_TRUE(dispatcher.OpenFile(second));
    // The first project held only a; b was opened by hand afterwards and so is listed, with the
    // star as the active document.
    EXPECT_EQ(ReadFileBytes(first), a + "\r\n*" + b);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"b.rtf"}));

    // A document that may not close keeps everything as it was.
    dispatcher.ActiveDoc->SetModified(true);
    // Cancel is the answer to the question about the modified document, which stops the switch
    // before the project or its documents change.
    MessageCatcher cancel(mrCancel);
    EXPECT_FALSE(dispatcher.OpenFile(first));
    EXPECT_EQ(DocProject()->FileName, second);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"b.rtf"}));
}

} // namespace
