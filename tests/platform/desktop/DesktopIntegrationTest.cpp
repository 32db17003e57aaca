#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/DesktopIntegration.h"
#include "support/TestSupport.h"

namespace {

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

platform::DesktopFolders Folders(const testing_support::TempDir& dir) {
    platform::DesktopFolders f;
    f.DataHome = (dir / "data").string();
    f.ConfigHome = (dir / "config").string();
    return f;
}

TEST(DesktopIntegration, ExecArgumentsStayOneArgumentEach) {
    platform::DesktopEntry e;
    e.FileId = "x.desktop";
    e.Name = "X";
    e.Exec = {"/opt/My App/run", "%f"};
    e.Actions.push_back({"Print", "Print", {"/opt/a\"b$c`d\\e%f", "/p", "%f"}});
    const std::string text = platform::FormatDesktopEntry(e);
    EXPECT_NE(text.find("\nExec=\"/opt/My App/run\" %f\n"), std::string::npos) << text;
    // Quoting escapes " ` $ \ with a backslash and doubles %; the value's own
    // escaping then doubles every backslash.
    EXPECT_NE(text.find("\nExec=\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f\" /p %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Actions=Print;\n"), std::string::npos);
    EXPECT_NE(text.find("[Desktop Action Print]\n"), std::string::npos);

    testing_support::TempDir dir;
    EXPECT_FALSE(platform::WriteDesktopEntry(Folders(dir), {"../escape.desktop", "X", {}, {}, {"x"}, {}, {}, {}}));
    EXPECT_TRUE(platform::WriteDesktopEntry(Folders(dir), e));
    EXPECT_EQ(testing_support::ReadFileBytes(platform::DesktopEntryPath(Folders(dir), "x.desktop")), text);
    EXPECT_TRUE(platform::RemoveDesktopEntry(Folders(dir), "x.desktop"));
}

TEST(DesktopIntegration, MimePackageEscapesItsTexts) {
    const std::string xml = platform::FormatMimePackage({{"application/x-a", "A & <B>", "", {"*.a"}}});
    EXPECT_NE(xml.find("<comment>A &amp; &lt;B&gt;</comment>"), std::string::npos);
    EXPECT_NE(xml.find("<glob pattern=\"*.a\"/>"), std::string::npos);
    testing_support::TempDir dir;
    DataHomeGuard dataHome(dir.str());
    EXPECT_EQ(platform::MimeTypeForFileName("notes.txt"), "text/plain");
    EXPECT_EQ(platform::MimeTypeForFileName("x.zzqqvel"), "");
}

TEST(DesktopIntegration, DefaultApplicationsKeepTheRestOfTheFile) {
    testing_support::TempDir dir;
    const auto f = Folders(dir);
    std::filesystem::create_directories(f.ConfigHome);
    const std::string original =
        "[Added Associations]\ntext/plain=other.desktop;\n\n[Default Applications]\n"
        "text/plain=gedit.desktop;\nimage/png=eog.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n";
    testing_support::WriteFileBytes(f.MimeAppsListPath(), original);
    EXPECT_EQ(platform::DefaultApplicationFor(f, "text/plain"), "gedit.desktop;");
    EXPECT_EQ(platform::DefaultApplicationFor(f, "x/y"), "");  // another section

    ASSERT_TRUE(platform::SetDefaultApplication(f, "text/plain", "velmoria.desktop"));
    ASSERT_TRUE(platform::SetDefaultApplication(f, "application/rtf", "velmoria.desktop"));
    EXPECT_EQ(platform::DefaultApplicationFor(f, "text/plain"), "velmoria.desktop");
    EXPECT_EQ(platform::DefaultApplicationFor(f, "application/rtf"), "velmoria.desktop");
    ASSERT_TRUE(platform::SetDefaultApplication(f, "text/plain", "gedit.desktop;"));
    ASSERT_TRUE(platform::SetDefaultApplication(f, "application/rtf", ""));
    EXPECT_EQ(testing_support::ReadFileBytes(f.MimeAppsListPath()), original);

    EXPECT_FALSE(platform::SetDefaultApplication(f, "text/plain\n[Evil]", "x"));
    EXPECT_FALSE(platform::SetDefaultApplication(f, "text/plain", "x\ny=z"));

    testing_support::TempDir fresh;
    ASSERT_TRUE(platform::SetDefaultApplication(Folders(fresh), "a/b", "v.desktop"));
    EXPECT_EQ(testing_support::ReadFileBytes(Folders(fresh).MimeAppsListPath()), "[Default Applications]\na/b=v.desktop\n");
}

} // namespace
