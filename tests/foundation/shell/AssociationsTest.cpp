#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/Associations.h"
#include "foundation/Uninstall.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Registry.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;

// Points XDG_DATA_HOME at the test's folder while alive, so the MIME
// database never reads the real user's folders.
class DataHomeGuard {
public:
    explicit DataHomeGuard(const std::string& path) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old, had_ = true;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHomeGuard() {
        if (had_) setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
private:
    std::string old_;
    bool had_ = false;
};

// A private registry, XDG folders and program folder for one test.
class ShellFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    platform::RegistryStore store{(dir / "registry").string()};
    DataHomeGuard dataHome{(dir / "data").string()};
    TShellIntegration shell;

    void SetUp() override {
        shell.ProgramPath = (dir / "app" / "velmoria").string();
        shell.Desktop.DataHome = (dir / "data").string();
        shell.Desktop.ConfigHome = (dir / "config").string();
        shell.Registry = &store;
        SetShellIntegration(shell);
    }
    void TearDown() override { ResetShellIntegration(); }

    std::string Value(const std::string& key, const std::string& name) {
        auto v = store.GetValue(RegistryRoot::CurrentUser, key, name);
        return v ? v->Data : "<absent>";
    }
    std::string DefaultApp(const std::string& mime) { return platform::DefaultApplicationFor(shell.Desktop, mime); }
    std::string DesktopEntry() {
        return testing_support::ReadFileBytes(platform::DesktopEntryPath(shell.Desktop, DesktopFileId));
    }
    std::string MimePackage() {
        return testing_support::ReadFileBytes(platform::MimePackagePath(shell.Desktop, MimePackageName));
    }
};

constexpr const char* kInternal = "Software\\Velmoria Word Processor\\Internal";

TEST_F(ShellFixture, EmptyListAssociatesTheOwnTypes) {
    AssociateFileExtensions("");
    EXPECT_EQ(Value(kInternal, "FileAssoc"), ".rtf .cod .vdpr ");
    EXPECT_EQ(DefaultApp("application/rtf"), "velmoria.desktop");
    EXPECT_EQ(DefaultApp("application/x-velmoria-encrypted-document"), "velmoria.desktop");
    EXPECT_EQ(DefaultApp("application/x-velmoria-sound-scheme"), "");  // described, not opened
    const std::string entry = DesktopEntry();
    EXPECT_NE(entry.find("MimeType=application/rtf;application/x-velmoria-document;"
                         "application/x-velmoria-encrypted-document;application/x-velmoria-document-project;"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("Exec=" + shell.ProgramPath + " %f"), std::string::npos) << entry;
    const std::string xml = MimePackage();
    for (const char* part : {"<comment>Velmoria Document</comment>", "<comment>Velmoria Encrypted Document</comment>",
                             "<comment>Velmoria Document Project</comment>", "<comment>Velmoria Spellchecker</comment>",
                             "<comment>Velmoria Sound Scheme</comment>", "<glob pattern=\"*.cod\"/>",
                             "<glob pattern=\"*.vdpr\"/>", "<glob pattern=\"*.vsc\"/>", "<glob pattern=\"*.vsn\"/>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
}

TEST_F(ShellFixture, AssociateKeepsTheFirstSavedHandlerAndDissociateRestoresIt) {
    ASSERT_TRUE(platform::SetDefaultApplication(shell.Desktop, "text/plain", "gedit.desktop;"));
    AssociateFileExtension(".TXT", true);
    AssociateFileExtension("txt", true);
    EXPECT_EQ(Value(kInternal, "FileAssoc"), ".txt ");
    EXPECT_EQ(Value("Software\\Classes\\.txt", "Velmoria_Save"), "gedit.desktop;");
    EXPECT_EQ(Value("Software\\Classes\\.txt", "Velmoria_Last"), "velmoria.desktop");
    EXPECT_EQ(DefaultApp("text/plain"), "velmoria.desktop");
    EXPECT_NE(DesktopEntry().find("text/plain;"), std::string::npos);

    DissociateFileExtension(".txt");
    EXPECT_EQ(DefaultApp("text/plain"), "gedit.desktop;");
    EXPECT_FALSE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Classes\\.txt"));
    EXPECT_EQ(Value(kInternal, "FileAssoc"), "<absent>");
    EXPECT_EQ(DesktopEntry().find("text/plain;"), std::string::npos);
}

TEST_F(ShellFixture, DissociateLeavesAnotherProgramsNewDefault) {
    AssociateFileExtension(".txt", true);
    ASSERT_TRUE(platform::SetDefaultApplication(shell.Desktop, "text/plain", "kate.desktop;"));
    DissociateFileExtension(".txt");
    EXPECT_EQ(DefaultApp("text/plain"), "kate.desktop;");
    EXPECT_EQ(Value("Software\\Classes\\.txt", "Velmoria_Save"), "<absent>");
}

TEST_F(ShellFixture, ExtensionsAreCheckedAndUnknownOnesBecomeOurDocuments) {
    for (const char* bad : {"../x", "a\\b", "a b", "*", ".", ""}) {
        EXPECT_EQ(NormalizeExtension(bad), "") << bad;
        AssociateFileExtension(bad, true);
    }
    EXPECT_EQ(Value(kInternal, "FileAssoc"), "<absent>");

    AssociateFileExtensions("zzqqvel_TXT");
    EXPECT_EQ(Value(kInternal, "FileAssoc"), ".zzqqvel .txt ");
    EXPECT_NE(MimePackage().find("<glob pattern=\"*.zzqqvel\"/>"), std::string::npos);
    EXPECT_EQ(DefaultApp("application/x-velmoria-document"), "velmoria.desktop");

    RemoveFileAssociations();
    EXPECT_EQ(Value(kInternal, "FileAssoc"), "<absent>");
    EXPECT_EQ(MimePackage().find("zzqqvel"), std::string::npos);
    EXPECT_EQ(DefaultApp("text/plain"), "");
    EXPECT_EQ(DefaultApp("application/x-velmoria-document"), "");
}

TEST_F(ShellFixture, DissociatingGivesMimeAppsListBackExactly) {
    const struct { const char* name; const char* original; } cases[] = {
        {"no file", nullptr},
        {"empty file", ""},
        {"another section only", "[Added Associations]\ntext/plain=other.desktop;\n"},
        {"a default of its own", "[Default Applications]\ntext/plain=gedit.desktop;\nimage/png=eog.desktop;\n"},
        {"blanks around the sign", "# mine\n[Default Applications]\ntext/plain = gedit.desktop;\n\n[X]\na=b\n"},
        {"CR LF lines", "[Default Applications]\r\ntext/plain=gedit.desktop;\r\n\r\n[Added Associations]\r\n"},
        {"no last line end", "[Default Applications]\nimage/png=eog.desktop;"},
    };
    const fs::path list = shell.Desktop.MimeAppsListPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(list);
        if (c.original) {
            fs::create_directories(shell.Desktop.ConfigHome);
            testing_support::WriteFileBytes(list, c.original);
        }
        ASSERT_TRUE(AssociateFileExtension("txt", true)) << AssociationProblem();
        EXPECT_EQ(DefaultApp("text/plain"), "velmoria.desktop");
        EXPECT_TRUE(ExtensionIsOurs(".TXT"));
        ASSERT_TRUE(DissociateFileExtension("txt")) << AssociationProblem();
        EXPECT_FALSE(ExtensionIsOurs("txt"));
        if (c.original) EXPECT_EQ(testing_support::ReadFileBytes(list), c.original);
        else EXPECT_FALSE(fs::exists(list));
    }
}

TEST_F(ShellFixture, FailuresAreReportedAndLeaveNoHalfAssociation) {
    // Each folder in turn lies below a plain file, so nothing can be made in
    // it (not even by root).
    testing_support::WriteFileBytes(dir / "file", "x");
    const std::string blocked = (dir / "file" / "sub").string();
    const struct { const char* name; bool data; const char* named; } cases[] = {
        {"data folder", true, "mime/packages/velmoria.xml"},
        {"configuration folder", false, "mimeapps.list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TShellIntegration s = shell;
        (c.data ? s.Desktop.DataHome : s.Desktop.ConfigHome) = blocked;
        SetShellIntegration(s);
        EXPECT_FALSE(AssociateFileExtension(".txt", true));
        EXPECT_NE(AssociationProblem().find(c.named), std::string::npos) << AssociationProblem();
        EXPECT_FALSE(ExtensionIsOurs(".txt"));
        SetShellIntegration(shell);
        EXPECT_TRUE(DissociateFileExtension(".txt")) << AssociationProblem();
        EXPECT_EQ(AssociationProblem(), "");
    }
    EXPECT_FALSE(AssociateFileExtension("a/b", true));
    EXPECT_EQ(AssociationProblem(), "\"a/b\" is not a file extension.");

    // A dissociation that cannot put the old default back keeps its record
    // and its place in the list, so it can be repeated.
    ASSERT_TRUE(platform::SetDefaultApplication(shell.Desktop, "text/plain", "gedit.desktop;"));
    ASSERT_TRUE(AssociateFileExtension(".txt", true));
    platform::SimulateDiskFullAfter(0);
    EXPECT_FALSE(DissociateFileExtension(".txt"));
    platform::SimulateDiskFullAfter(-1);
    EXPECT_NE(AssociationProblem().find("mimeapps.list"), std::string::npos) << AssociationProblem();
    EXPECT_EQ(Value("Software\\Classes\\.txt", "Velmoria_Save"), "gedit.desktop;");
    EXPECT_EQ(AssociatedExtensions(), std::vector<std::string>{".txt"});
    EXPECT_TRUE(ExtensionIsOurs(".txt"));
    EXPECT_TRUE(DissociateFileExtension(".txt"));
    EXPECT_EQ(DefaultApp("text/plain"), "gedit.desktop;");
}

// An installed copy: the program, a data file and folder, and log entries
// that try to reach outside the install folder.
class UninstallFixture : public ShellFixture {
protected:
    fs::path app, outside;
    TUninstallContext ctx;

    void SetUp() override {
        ShellFixture::SetUp();
        app = dir / "app";
        outside = dir / "outside";
        fs::create_directories(app / "data");
        fs::create_directories(outside);
        testing_support::WriteFileBytes(app / "velmoria", "ELF");
        testing_support::WriteFileBytes(app / "data" / "words.dat", "words");
        testing_support::WriteFileBytes(outside / "keep.txt", "mine");
        fs::create_directory_symlink(outside, app / "link");
        const std::string log = "Made Dir: " + app.string() + "\r\n" +
                                "File Copy: " + (app / "velmoria").string() + "\r\n" +
                                "Made Dir: " + (app / "data").string() + "\r\n" +
                                "File Copy: " + (app / "data" / "words.dat").string() + "\r\n" +
                                "Some other line\r\n" +
                                "File Copy: " + (outside / "keep.txt").string() + "\r\n" +
                                "File Copy: " + (app / ".." / "outside" / "keep.txt").string() + "\r\n" +
                                "File Copy: " + (app / "link" / "keep.txt").string() + "\r\n" +
                                "Made Dir: " + outside.string() + "\r\n";
        testing_support::WriteFileBytes(app / "Install.log", log);
        ctx.ProgramPath = (app / "velmoria").string();
        ctx.ProgramFolder = app.string() + "/";
        ctx.DocumentsFolder = (dir / "docs").string() + "/";
        ctx.OwnFolders = {(dir / "data" / "velmoria").string()};
        ctx.Registry = &store;
        store.SetValue(RegistryRoot::CurrentUser, "Software\\Velmoria Word Processor\\Options", "A",
                       platform::RegistryValue::FromDWord(1));
        store.SetValue(RegistryRoot::LocalMachine,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmoria Word Processor", "X",
                       platform::RegistryValue::FromDWord(1));
        store.SetValue(RegistryRoot::CurrentUser, "Software\\Other", "Keep", platform::RegistryValue::FromDWord(1));
    }
};

TEST_F(UninstallFixture, RemovesWhatTheLogRecordedInsideItsFolderOnly) {
    AssociateFileExtensions("");
    fs::create_directories(dir / "data" / "velmoria" / "common");
    testing_support::WriteFileBytes(dir / "data" / "velmoria" / "common" / "x", "x");
    ctx.CommonDataFolder = (dir / "data" / "velmoria" / "common").string();
    fs::remove(app / "link");  // otherwise the install folder could not end empty

    testing_support::MessageCatcher catcher(mrYes);
    const TUninstallResult r = Uninstall(ctx);
    EXPECT_TRUE(r.Completed);
    EXPECT_FALSE(fs::exists(app));
    EXPECT_EQ(testing_support::ReadFileBytes(outside / "keep.txt"), "mine");
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(r.Refused.size(), 3u);  // outside, through "..", and the outside folder
    EXPECT_FALSE(fs::exists(dir / "data" / "velmoria" / "common"));
    EXPECT_FALSE(fs::exists(platform::DesktopEntryPath(shell.Desktop, DesktopFileId)));
    EXPECT_FALSE(fs::exists(platform::MimePackagePath(shell.Desktop, MimePackageName)));
    EXPECT_EQ(DefaultApp("application/rtf"), "");
    EXPECT_FALSE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Velmoria Word Processor"));
    EXPECT_FALSE(store.KeyExists(RegistryRoot::LocalMachine,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmoria Word Processor"));
    EXPECT_TRUE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Other"));

    ASSERT_EQ(catcher.messages.size(), 3u);
    EXPECT_EQ(catcher.messages[0].Kind, mkConfirmation);
    EXPECT_EQ(catcher.messages[1].Kind, mkWarning);  // the refused entries
    EXPECT_EQ(catcher.messages[2].Text,
              "Uninstallation complete.\rYou might need to remove the following folder manually:\r\r" +
                  ctx.DocumentsFolder);
}

TEST_F(UninstallFixture, SymbolicLinkOutOfTheFolderIsRefused) {
    testing_support::MessageCatcher catcher(mrYes);
    const TUninstallResult r = Uninstall(ctx);
    EXPECT_EQ(r.Refused.size(), 4u);
    EXPECT_EQ(testing_support::ReadFileBytes(outside / "keep.txt"), "mine");
    EXPECT_TRUE(fs::is_symlink(app / "link"));  // unlisted, so it stays, and the folder with it
}

TEST_F(UninstallFixture, CommonDataFolderOutsideItsOwnFoldersStays) {
    for (const fs::path& common : {outside, dir.path(), app}) {
        ctx.CommonDataFolder = common.string();
        testing_support::MessageCatcher catcher(mrYes);
        testing_support::WriteFileBytes(app / "Install.log", "");
        Uninstall(ctx);
        EXPECT_EQ(testing_support::ReadFileBytes(outside / "keep.txt"), "mine") << common;
        EXPECT_TRUE(fs::exists(app / "data" / "words.dat")) << common;
    }
}

TEST_F(UninstallFixture, StopsWithoutConsentLogOrWhileAnotherCopyRuns) {
    {
        testing_support::MessageCatcher catcher(mrNo);
        EXPECT_FALSE(Uninstall(ctx).Completed);
        EXPECT_TRUE(fs::exists(app / "velmoria"));
    }
    {
        TUninstallContext busy = ctx;
        busy.OtherInstanceRunning = [] { return true; };
        testing_support::MessageCatcher catcher(mrYes);
        EXPECT_FALSE(Uninstall(busy).Completed);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text,
                  "There are running instances of Velmoria Word Processor on your computer.\rPlease close them first.");
    }
    {
        fs::remove(app / "Install.log");
        testing_support::MessageCatcher catcher(mrYes);
        EXPECT_FALSE(Uninstall(ctx).Completed);
        ASSERT_EQ(catcher.messages.size(), 2u);
        EXPECT_EQ(catcher.messages[1].Text,
                  "Cannot open install log file (\"" + ctx.ProgramFolder + "Install.log\").\rUnable to uninstall.");
        EXPECT_TRUE(fs::exists(app / "velmoria"));
        EXPECT_TRUE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Velmoria Word Processor"));
    }
}

TEST(PathLiesInside, Cases) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "app" / "sub");
    fs::create_directories(dir / "other");
    fs::create_directory_symlink(dir / "other", dir / "app" / "out");
    const std::string app = (dir / "app").string();
    const struct { std::string path; bool inside; } cases[] = {
        {app + "/file", true},
        {app + "/sub/file", true},
        {app + "/sub", true},
        {app + "/missing/file", true},
        {app, false},
        {app + "/../other/file", false},
        {app + "/sub/../../other/file", false},
        {app + "/out/file", false},   // through a link to elsewhere
        {app + "/out", true},         // the link itself lies inside
        {app + "x/file", false},      // a folder whose name only begins the same
        {"relative/file", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathLiesInside(c.path, app + "/"), c.inside) << c.path;
    EXPECT_FALSE(PathLiesInside("/etc/passwd", "relative"));
}

} // namespace
