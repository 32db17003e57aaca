#include <filesystem>
#include <gtest/gtest.h>

#include "foundation/storage/IniFile.h"
#include "platform/system/AtomicFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(IniFile, BrokenLinesAreSkippedAndSectionsMerge) {
    testing_support::TempDir dir;
    fs::path file = dir / "v.ini";
    testing_support::WriteFileBytes(file,
                                    "orphan=before any section\r\n"
                                    "[\\R\\Sec]\r\n"
                                    "ab=\r\n"            // a name and "=": empty value
                                    "a=\r\n"             // two characters: ignored
                                    "no equals sign\r\n"
                                    "x\r\n"
                                    "\x01\xff\xfe garbage\r\n"
                                    "Name=v=w\r\n"       // the value is everything after the first "="
                                    " spaced = kept \r\n"
                                    "Dup=first\r\n"
                                    "[\\r\\SEC]\n"       // same section in other letter case, LF only
                                    "Dup=second\n"
                                    "Later=merged\n"
                                    "[\\R\\Other]\r\n"
                                    "Last=no line end");
    TIniFile ini(file.string(), false);
    ini.RootPath = "\\R\\";
    EXPECT_EQ(ini.Lines, (std::vector<std::string>{"\\R\\Other", "\\R\\Sec"}));
    EXPECT_TRUE(ini.KeyExists("sec"));
    ini.OpenKey("Sec");
    ASSERT_NE(ini.CurrentGroup, nullptr);
    EXPECT_EQ(ini.ReadString("ab", "d"), "");
    EXPECT_EQ(ini.ReadString("a", "d"), "d");
    EXPECT_EQ(ini.ReadString("no equals sign", "d"), "d");
    EXPECT_EQ(ini.ReadString("orphan", "d"), "d");
    EXPECT_EQ(ini.ReadString("NAME", "d"), "v=w");
    EXPECT_EQ(ini.ReadString(" spaced ", "d"), " kept ");
    EXPECT_EQ(ini.ReadString("Dup", "d"), "first");
    EXPECT_EQ(ini.ReadString("Later", "d"), "merged");
    ini.OpenKey("Other");
    EXPECT_EQ(ini.ReadString("Last", "d"), "no line end");
    // Read mode never writes.
    ini.WriteString("New", "v");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ini.ReadString("New", "d"), "d");

    TIniFile missing((dir / "none.ini").string(), false);
    missing.OpenKey("Sec");
    EXPECT_EQ(missing.ReadInteger("x", 0, 9, 3), 3);
}

TEST(IniFile, WriteModeLayoutAndLineBreaksInValues) {
    testing_support::TempDir dir;
    TIniFile ini((dir / "v.ini").string(), true);
    ini.RootPath = "\\R\\";
    EXPECT_EQ(ini.ReadString("x", "d"), "d");
    ini.OpenKey("A");
    ini.WriteBool("B", true);
    ini.WriteString("Evil", "x\r\n[\\R\\Injected]\nk=v");
    ini.OpenKey("A");  // opened twice: a second header, merged on reading
    ini.WriteInteger("N", -3);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "v.ini"),
              "[\\R\\A]\r\nB=1\r\nEvil=x  [\\R\\Injected] k=v\r\n\r\n[\\R\\A]\r\nN=-3\r\n");
    TIniFile r((dir / "v.ini").string(), false);
    r.RootPath = "\\R\\";
    EXPECT_FALSE(r.KeyExists("Injected"));
    r.OpenKey("A");
    EXPECT_EQ(r.ReadInteger("N", -9, 9, 0), -3);
}

TEST(IniFile, FailedSaveIsReportedAndKeepsTheOldFile) {
    testing_support::TempDir dir;
    fs::path file = dir / "v.ini";
    testing_support::WriteFileBytes(file, "[old]\r\nkeep=me\r\n");
    {
        TIniFile ini(file.string(), true);
        ini.OpenKey("new");
        ini.WriteString("value", std::string(4000, 'n'));
        platform::SimulateDiskFullAfter(64);  // the disk fills up half-way
        bool saved = ini.UpdateFile();
        platform::SimulateDiskFullAfter(-1);
        EXPECT_FALSE(saved);
        EXPECT_NE(ini.LastError().find("v.ini"), std::string::npos);
    }  // tried already: the destructor neither retries nor throws
    EXPECT_EQ(testing_support::ReadFileBytes(file), "[old]\r\nkeep=me\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // A store nobody saved saves itself when freed and says when it failed.
    testing_support::MessageCatcher catcher;
    {
        TIniFile ini((dir / "no such folder" / "v.ini").string(), true);
        ini.OpenKey("k");
    }
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Kind, mkError);
    EXPECT_NE(catcher.messages[0].Text.find("Cannot create file"), std::string::npos);

    // An injected writer sees the whole text.
    std::string seen;
    {
        TIniFile ini((dir / "w.ini").string(), true);
        ini.SetWriter([&](const std::string&, const std::string& bytes) {
            seen = bytes;
            return true;
        });
        ini.OpenKey("k");
    }
    EXPECT_EQ(seen, "[k]\r\n");
}
