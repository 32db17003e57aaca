#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/AtomicFile.h"
#include "platform/system/Registry.h"
#include "support/TestSupport.h"

using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryValue;
namespace fs = std::filesystem;

namespace {

// A store with something of every kind in it, including names and texts
// that the file format has to escape.
void Fill(RegistryStore& s) {
    ASSERT_TRUE(s.SetValue(RegistryRoot::CurrentUser, "\\Software\\Vel\\General", "Count", RegistryValue::FromDWord(0xffffffffu)));
    ASSERT_TRUE(s.SetValue(RegistryRoot::CurrentUser, "\\Software\\Vel\\General", "Name with spaces",
                           RegistryValue::FromString("line1\r\nline2 %41 \t\x01 caf\xc3\xa9")));
    ASSERT_TRUE(s.SetValue(RegistryRoot::CurrentUser, "\\Software\\Vel\\General", "", RegistryValue::FromString("")));
    ASSERT_TRUE(s.SetValue(RegistryRoot::CurrentUser, "\\Software\\Vel\\Blob", "Data",
                           RegistryValue::FromBinary(std::string("\0\xff\x10", 3))));
    ASSERT_TRUE(s.CreateKey(RegistryRoot::CurrentUser, "\\Software\\Vel\\Empty Key"));
    ASSERT_TRUE(s.SetValue(RegistryRoot::LocalMachine, "\\Software\\Vel", "InstallDir", RegistryValue::FromString("/opt/vel")));
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(RegistryStore, KeysAndValuesRoundTripThroughTheFile) {
    testing_support::TempDir dir;
    std::string file = (dir / "cfg" / "registry").string();
    {
        RegistryStore s(file);
        Fill(s);
        ASSERT_TRUE(s.Save()) << s.LastError();
    }
    RegistryStore r(file);
    EXPECT_EQ(r.TakeLoadProblem(), "");
    EXPECT_EQ(r.GetValue(RegistryRoot::CurrentUser, "Software\\Vel\\General", "count"),
              RegistryValue::FromDWord(0xffffffffu));
    EXPECT_EQ(r.GetValue(RegistryRoot::CurrentUser, "\\SOFTWARE\\vel\\general", "Name with spaces"),
              RegistryValue::FromString("line1\r\nline2 %41 \t\x01 caf\xc3\xa9"));
    EXPECT_EQ(r.GetValue(RegistryRoot::CurrentUser, "\\Software\\Vel\\General", ""), RegistryValue::FromString(""));
    EXPECT_EQ(r.GetValue(RegistryRoot::CurrentUser, "\\Software\\Vel\\Blob", "Data"),
              RegistryValue::FromBinary(std::string("\0\xff\x10", 3)));
    EXPECT_TRUE(r.KeyExists(RegistryRoot::CurrentUser, "\\Software\\Vel\\Empty Key"));
    // The machine-wide keys are a root of their own.
    EXPECT_FALSE(r.GetValue(RegistryRoot::CurrentUser, "\\Software\\Vel", "InstallDir"));
    EXPECT_EQ(r.GetValue(RegistryRoot::LocalMachine, "\\Software\\Vel", "InstallDir"),
              RegistryValue::FromString("/opt/vel"));
    // Enumeration keeps the names' own case.
    EXPECT_EQ(r.SubKeyNames(RegistryRoot::CurrentUser, "\\Software\\Vel"),
              (std::vector<std::string>{"Blob", "Empty Key", "General"}));
    EXPECT_EQ(r.ValueNames(RegistryRoot::CurrentUser, "\\Software\\Vel\\General").size(), 3u);
    EXPECT_FALSE(r.Dirty());

    // Private file in a private folder.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir / "cfg").permissions() & fs::perms::all, fs::perms::owner_all);

    EXPECT_TRUE(r.DeleteKey(RegistryRoot::CurrentUser, "\\software\\vel"));
    EXPECT_FALSE(r.KeyExists(RegistryRoot::CurrentUser, "\\Software\\Vel\\General"));
    EXPECT_TRUE(r.KeyExists(RegistryRoot::LocalMachine, "\\Software\\Vel"));
}

TEST(RegistryStore, InvalidKeyPathsAreRefused) {
    testing_support::TempDir dir;
    RegistryStore s((dir / "registry").string());
    for (const char* bad : {"A\\\\B", "A\\B\x01", "\\\\"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.CreateKey(RegistryRoot::CurrentUser, bad));
        EXPECT_FALSE(s.SetValue(RegistryRoot::CurrentUser, bad, "v", RegistryValue::FromDWord(1)));
    }
    EXPECT_TRUE(s.CreateKey(RegistryRoot::CurrentUser, "\\A\\B\\"));  // a closing "\" is fine
}

TEST(RegistryStore, ParserRejectsEveryDamagedFile) {
    testing_support::TempDir dir;
    RegistryStore s((dir / "registry").string());
    Fill(s);
    const std::string good = s.Serialize();
    ASSERT_TRUE(s.Parse(good));

    // Every truncation, wherever the file was cut.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        RegistryStore t((dir / "t").string());
        ASSERT_FALSE(t.Parse(good.substr(0, cut))) << "cut at " << cut;
        EXPECT_TRUE(t.SubKeyNames(RegistryRoot::CurrentUser, "").empty());
    }
    std::string flipped = good;
    flipped[good.find("InstallDir")] = 'i';
    std::string trailing = good + "K 0 :X\n";
    std::string wrongHeader = good;
    wrongHeader[18] = '2';
    for (const std::string& bad : {flipped, trailing, wrongHeader}) {
        RegistryStore t((dir / "t").string());
        EXPECT_FALSE(t.Parse(bad));
    }
}

TEST(RegistryStore, DamagedFileIsSetAsideAndStoreStartsEmpty) {
    testing_support::TempDir dir;
    fs::path file = dir / "registry";
    std::string good;
    {
        RegistryStore s(file.string());
        Fill(s);
        good = s.Serialize();
    }
    const std::string damaged = good.substr(0, good.size() / 2);
    testing_support::WriteFileBytes(file, damaged);

    RegistryStore s(file.string());
    EXPECT_FALSE(s.KeyExists(RegistryRoot::CurrentUser, "\\Software\\Vel"));
    std::string problem = s.TakeLoadProblem();
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    EXPECT_NE(problem.find("registry.damaged-1"), std::string::npos) << problem;
    EXPECT_EQ(s.TakeLoadProblem(), "");  // told once
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "registry.damaged-1"), damaged);

    // The next save writes a fresh file and keeps the damaged one.
    s.SetValue(RegistryRoot::CurrentUser, "\\K", "v", RegistryValue::FromDWord(7));
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"registry", "registry.damaged-1"}));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "registry.damaged-1"), damaged);

    // A second damaged file does not replace the first one set aside.
    testing_support::WriteFileBytes(file, "garbage");
    RegistryStore again(file.string());
    EXPECT_NE(again.TakeLoadProblem().find("registry.damaged-2"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "registry.damaged-1"), damaged);
}

TEST(RegistryStore, FailedSaveLeavesTheOldFileWhole) {
    testing_support::TempDir dir;
    fs::path file = dir / "registry";
    {
        RegistryStore s(file.string());
        Fill(s);
        ASSERT_TRUE(s.Save());
    }
    const std::string before = testing_support::ReadFileBytes(file);

    RegistryStore s(file.string());
    s.SetValue(RegistryRoot::CurrentUser, "\\New", "v", RegistryValue::FromString(std::string(5000, 'x')));
    platform::SimulateDiskFullAfter(100);
    bool saved = s.Save();
    platform::SimulateDiskFullAfter(-1);
    EXPECT_FALSE(saved);
    EXPECT_NE(s.LastError(), "");
    EXPECT_TRUE(s.Dirty());  // still to be saved
    EXPECT_EQ(testing_support::ReadFileBytes(file), before);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"registry"});  // no temporary left

    // A config "folder" that is not one (as good as read-only, also for root).
    testing_support::WriteFileBytes(dir / "notafolder", "x");
    RegistryStore blocked((dir / "notafolder" / "registry").string());
    blocked.SetValue(RegistryRoot::CurrentUser, "\\K", "v", RegistryValue::FromDWord(1));
    EXPECT_FALSE(blocked.Save());
    EXPECT_NE(blocked.LastError(), "");
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "notafolder"), "x");
}

// What the loader would refuse is never written, and the loader reads only
// a regular file no bigger than it accepts.
TEST(RegistryStore, NeverWritesOrReadsPastTheSizeCap) {
    testing_support::TempDir dir;
    fs::path file = dir / "registry";
    {
        RegistryStore s(file.string());
        Fill(s);
        ASSERT_TRUE(s.Save());
    }
    const std::string before = testing_support::ReadFileBytes(file);
    RegistryStore s(file.string());
    // Escaping makes a value of spaces three times its size in the file.
    s.SetValue(RegistryRoot::CurrentUser, "\\Big", "v", RegistryValue::FromString(std::string(23u << 20, ' ')));
    EXPECT_FALSE(s.Save());
    EXPECT_NE(s.LastError().find("too large"), std::string::npos) << s.LastError();
    EXPECT_EQ(testing_support::ReadFileBytes(file), before);

    // A FIFO (which would block an open) and an endless device in the
    // file's place: refused at once, with defaults and a message.
    fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path endless = dir / "endless";
    fs::create_symlink("/dev/zero", endless);
    for (const fs::path& odd : {fifo, endless}) {
        RegistryStore o(odd.string());
        EXPECT_FALSE(o.KeyExists(RegistryRoot::CurrentUser, "\\Software"));
        EXPECT_NE(o.TakeLoadProblem().find("not a regular file"), std::string::npos) << odd;
    }
}

TEST(AtomicFile, ASaveRemovesStaleTemporariesButNotThoseOfARunningSave) {
    testing_support::TempDir dir;
    const fs::path target = dir / "doc.rtf";
    testing_support::WriteFileBytes(dir / ".doc.rtf.tmp-AAAAAA", "killed save");
    testing_support::WriteFileBytes(dir / ".other.rtf.tmp-BBBBBB", "another target's");
    // A save still writing holds its lock.
    testing_support::WriteFileBytes(dir / ".doc.rtf.tmp-CCCCCC", "running save");
    int running = ::open((dir / ".doc.rtf.tmp-CCCCCC").c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    ASSERT_TRUE(platform::WriteFileAtomically(target.string(), "new").Ok);
    ::close(running);
    EXPECT_EQ(FolderNames(dir.path()),
              (std::vector<std::string>{".doc.rtf.tmp-CCCCCC", ".other.rtf.tmp-BBBBBB", "doc.rtf"}));
}
