#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ui/MessageBox.h"
#include "foundation/zip/Zip.h"
#include "platform/system/AtomicFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    std::string bytes;
    platform::ReadWholeFile(std::string(VEL_FIXTURES_DIR) + "/zip/" + name, bytes);
    return bytes;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ",") + n;
    return s;
}

bool HaveUnzip() { return std::system("command -v unzip >/dev/null 2>&1") == 0; }

} // namespace

TEST(Zip, CrcOfKnownData) {
    EXPECT_EQ(UpdateCRC32(0, "", 0), 0u);
    EXPECT_EQ(UpdateCRC32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(UpdateCRC32(UpdateCRC32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(Zip, WrittenArchivesReadBack) {
    TZipFile zip;
    ASSERT_TRUE(zip.Open("unused"));
    const std::string big(100000, 'a');
    EXPECT_TRUE(zip.AddData("word/document.xml", "<w:document/>"));
    EXPECT_TRUE(zip.AddData("Word/Document.xml", "second"));
    EXPECT_TRUE(zip.AddData("word/document.xml", "third"));
    EXPECT_TRUE(zip.AddData("README", "x"));
    EXPECT_TRUE(zip.AddData("readme", "y"));
    EXPECT_TRUE(zip.AddData("m\xC3\xA9" "dia/\xE2\x82\xAC.txt", big));
    zip.StoreFlag = true;
    EXPECT_TRUE(zip.AddData("empty", ""));
    EXPECT_EQ(Joined(zip.Names), "word/document.xml,Word/Document (2).xml,word/document (3).xml,README,readme (2),"
                                 "m\xC3\xA9" "dia/\xE2\x82\xAC.txt,empty");
    const std::string bytes = zip.Bytes();
    EXPECT_EQ(bytes, zip.Bytes());
    TUnpackedZip in(bytes);
    EXPECT_EQ(in.State(), TZipState::Ok);
    std::string out;
    EXPECT_TRUE(in.Read("/WORD/document.xml", out));
    EXPECT_EQ(out, "<w:document/>");
    EXPECT_TRUE(in.Read("m\xC3\xA9" "dia/\xE2\x82\xAC.txt", out));
    EXPECT_EQ(out, big);
    EXPECT_TRUE(in.Read("empty", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(in.Read("nothing", out));
}

TEST(Zip, HostileArchivesFailCleanly) {
    struct Case {
        const char* file;
        TZipState state;
        const char* names;      // what the index holds
        const char* unreadable; // an indexed entry that must not read
    };
    const Case cases[] = {
        {"dotdot.zip", TZipState::Ok, "word/document.xml,ok.txt", ""},
        {"absolute.zip", TZipState::Ok, "word/document.xml,ok.txt", ""},
        {"backslash.zip", TZipState::Ok, "word/document.xml,ok.txt,sub/in.txt", ""},
        {"offsets.zip", TZipState::Damaged, "", ""},
        {"size4g.zip", TZipState::Damaged, "", ""},
        {"bomb.zip", TZipState::Ok, "word/document.xml", "word/document.xml"},
        {"truncated.zip", TZipState::NotZip, "", ""},
        {"encrypted.zip", TZipState::Encrypted, "", ""},
        {"comment.zip", TZipState::Ok, "word/document.xml,ok.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = Fixture(c.file);
        ASSERT_FALSE(bytes.empty());
        TUnpackedZip zip(bytes);
        EXPECT_EQ(zip.State(), c.state);
        EXPECT_EQ(Joined(zip.Names()), c.names);
        std::string out;
        if (*c.unreadable) {
            EXPECT_FALSE(zip.Read(c.unreadable, out));
        }
        // Extracting everything stays inside the folder.
        testing_support::TempDir dir;
        const fs::path inner = dir / "inner";
        fs::create_directory(inner);
        for (const auto& n : zip.Names()) zip.ExtractEntry(inner.string(), n);
        zip.ExtractEntry(inner.string(), "../evil.txt");
        size_t outside = 0;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path() != inner) ++outside;
        EXPECT_EQ(outside, 0u);
    }
    // Every prefix of a good archive is refused or read without harm.
    const std::string good = Fixture("comment.zip");
    for (size_t n = 0; n < good.size(); ++n) {
        TUnpackedZip cut(good.substr(0, n));
        std::string out;
        for (const auto& name : cut.Names()) cut.Read(name, out);
    }
}

TEST(Zip, LimitsMakeTheArchiveDamaged) {
    TZipFile zip;
    zip.Open("unused");
    zip.StoreFlag = true;
    for (int i = 0; i < 60000; ++i) zip.AddData(std::to_string(i), "x");
    EXPECT_EQ(TUnpackedZip(zip.Bytes()).State(), TZipState::Damaged);

    TZipFile two;
    two.Open("unused");
    two.AddData("a", std::string(3000, 'a'));
    two.AddData("b", std::string(3000, 'b'));
    EXPECT_EQ(TUnpackedZip(two.Bytes(), {10, 2000, 1u << 20}).State(), TZipState::Damaged);
    TUnpackedZip total(two.Bytes(), {10, 4000, 5000});
    std::string out;
    EXPECT_TRUE(total.Read("a", out));
    EXPECT_FALSE(total.Read("b", out));  // the load's total is spent
}

TEST(Zip, PartNamesResolveInsideThePackage) {
    struct Case {
        const char* source;
        const char* target;
        const char* part;
    };
    const Case cases[] = {
        {"word/document.xml", "media/image1.png", "word/media/image1.png"},
        {"/word/document.xml", "/customXml/item1.xml", "customXml/item1.xml"},
        {"word/document.xml", "../docProps/core.xml", "docProps/core.xml"},
        {"word/document.xml", "./a/./b/../c.xml", "word/a/c.xml"},
        {"word/document.xml", "media/my%20image.png", "word/media/my image.png"},
        {"word/document.xml", "../../etc/passwd", ""},
        {"word/document.xml", "media/%2e%2e/%2e%2e/%2e%2e/x", ""},
        {"word/document.xml", "http://example.com/a.png", ""},
        {"word/document.xml", "file:///etc/passwd", ""},
        {"word/document.xml", "C:/x.png", ""},
        {"word/document.xml", "..\\x.png", ""},
        {"word/document.xml", "a%00b", ""},
        {"word/document.xml", "", ""},
        {"", "word/document.xml", "word/document.xml"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePartName(c.source, c.target), c.part) << c.source << " " << c.target;
}

TEST(Zip, FoldersPackAndPassUnzip) {
    testing_support::TempDir dir;
    const fs::path src = dir / "src";
    fs::create_directories(src / "b" / "c");
    std::ofstream(src / "b" / "c" / "deep.txt") << "deep";
    std::ofstream(src / "a.txt") << "a";
    std::ofstream(src / "\xC3\xA9t\xC3\xA9.txt") << "summer";
    std::error_code ec;
    fs::create_symlink("/etc", src / "link", ec);
    const std::string archive = (dir / "out.epub").string();
    ASSERT_TRUE(ZipFolder(src.string(), archive, "application/epub+zip"));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(archive, bytes));
    TUnpackedZip in(bytes);
    EXPECT_EQ(Joined(in.Names()), "mimetype,a.txt,b/c/deep.txt,\xC3\xA9t\xC3\xA9.txt");
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes[8], 0);  // stored
    // The UTF-8 flag only on the name that needs it.
    const size_t at = bytes.rfind("PK\x01\x02");
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 9]) & 0x08, 0x08);

    // A folder that cannot be read leaves nothing behind.
    const std::string none = (dir / "none.zip").string();
    EXPECT_FALSE(ZipFolder((dir / "missing").string(), none));
    EXPECT_FALSE(fs::exists(none));

    if (!HaveUnzip()) GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(std::system(("unzip -tq '" + archive + "' >/dev/null").c_str()), 0);
}

TEST(Zip, MissingSourceIsReported) {
    testing_support::MessageCatcher catcher;
    TZipFile zip;
    zip.Open("unused");
    EXPECT_FALSE(zip.AddFile("/nonexistent/file.txt", "file.txt"));
    EXPECT_TRUE(zip.Failed);
    EXPECT_FALSE(zip.Close());
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Cannot open file \"/nonexistent/file.txt\".");
}

namespace {

// Adding a file shows "Zipping file "%s" ..." with the file's size, steps
// to its end and ends; with ZipShowProgress off nothing is shown.
TEST(Zip, AddingAFileShowsItsProgress) {
    testing_support::TempDir dir;
    const std::string file = (dir / "letter.rtf").string();
    testing_support::WriteFileBytes(file, std::string(40000, 'x'));
    std::vector<std::string> shown;
    const TZipProgress saved = SetZipProgress(
        {[&](int32_t max, const std::string& text) { shown.push_back(text + " " + std::to_string(max)); },
         [&](int32_t at) { shown.push_back("at " + std::to_string(at)); },
         [&](bool fill) { shown.push_back(fill ? "end" : "end unfilled"); }, {}});
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        shown.clear();
        ZipShowProgress = on;
        TZipFile zip;
        ASSERT_TRUE(zip.Open((dir / "out.zip").string()));
        EXPECT_TRUE(zip.AddFile(file, "letter.rtf"));
        const std::vector<std::string> expected =
            on ? std::vector<std::string>{"Zipping file \"" + file + "\" ... 40000", "at 40000", "end"}
               : std::vector<std::string>{};
        EXPECT_EQ(shown, expected);
    }
    ZipShowProgress = true;
    SetZipProgress(saved);
}

}  // namespace
