/*
 * Writes small containers into a temporary folder, opens them through TDataPlugin and checks what
 * is accepted, how elements are looked up, what the user is told and where a missing path is
 * searched for. A MessageCatcher answers the messages with a fixed button, so a test can count
 * them. An open has to succeed before Elements() is used. The last test also changes an
 * environment variable and the program folders, and puts both back.
 */
#include "services/DataPlugin.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "foundation/text/SystemFolders.h"
#include "support/TestSupport.h"

using namespace sound_fixtures;
using testing_support::MessageCatcher;
using testing_support::TempDir;

namespace {

constexpr uint32_t kSig = 0xAFE54C04u;

struct OpenCase {
    const char* what;
    Bytes file;
    bool valid;
    size_t elements;
};

TEST(DataPlugin, OpensOnlyWellFormedContainers) {
    Bytes one = Element("A", Str("xy"));
    // Element's third argument shifts the stored size away from the true one. For "A" with "xy"
    // the true size is 5: a reserved byte, the name length, one name byte and two data bytes.
    // Adding 0xFFFFFFFF - 5 therefore stores the largest 32-bit size, where start plus size could
    // wrap around. For "ABC" without data, 5 - 2 = 3 no longer covers the name.
    const OpenCase cases[] = {
        {"signature only", Container(kSig, {}), true, 0},
        {"two elements", Container(kSig, Cat({one, Element("B", {})})), true, 2},
        {"wrong signature", Container(0x12345678u, one), false, 0},
        {"short signature", Bytes{0x04, 0x4C}, false, 0},
        {"empty file", Bytes{}, false, 0},
        {"element one byte too long", Container(kSig, Element("A", Str("xy"), 1)), false, 0},
        {"element size smaller than its name", Container(kSig, Element("ABC", {}, -2)), false, 0},
        {"size 0xFFFFFFFF", Container(kSig, Element("A", Str("xy"), 0xFFFFFFFFll - 5)), false, 0},
        {"header cut after the size", Cat({Container(kSig, one), Bytes{9, 0, 0, 0}}), false, 0},
        {"name cut short", Cat({Container(kSig, {}), Bytes{9, 0, 0, 0, 0, 7, 'A'}}), false, 0},
    };
    TempDir dir;
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = (dir / "c.vsn").string();
        WriteFile(path, c.file);
        MessageCatcher catcher(mrOk);
        TDataPlugin p;
        EXPECT_EQ(p.Open(path, kSig), c.valid);
        if (c.valid) {
            // ASSERT, because the next line dereferences the pointer.
            ASSERT_NE(p.Elements(), nullptr);
            EXPECT_EQ(p.Elements()->Elements().size(), c.elements);
            EXPECT_TRUE(catcher.messages.empty());
        } else {
            EXPECT_EQ(p.Elements(), nullptr);
            ASSERT_EQ(catcher.messages.size(), 1u);
            EXPECT_EQ(catcher.messages[0].Text, "File \"" + path + "\" is not a valid data plugin");
        }
        // The bytes of the file read the same way.
        TDataPlugin fromBytes;
        EXPECT_EQ(fromBytes.OpenBytes(c.file, kSig, path), c.valid);
        if (c.valid) EXPECT_EQ(fromBytes.Elements()->Elements().size(), c.elements);
    }
}

TEST(DataPlugin, FindsElementsByExactNameAndReadsTheirData) {
    TempDir dir;
    std::string path = (dir / "c.vsn").string();
    // Two elements share the name "Name" and one differs in case alone, so the lookups show that
    // the first match wins and that case counts.
    WriteFile(path, Container(kSig, Cat({Element("Name", Str("first"), 0, 7), Element("name", Str("lower")),
                                         Element("Name", Str("second")),
                                         Element("Tree", Cat({Element("Leaf", Str("in"))}))})));
    TDataPlugin p;
    ASSERT_TRUE(p.Open(path, kSig));
    const TDPElementList& top = *p.Elements();
    EXPECT_EQ(top.ReadString("Name", "-"), "first");
    EXPECT_EQ(top.FindElement("Name")->Reserved, 7);
    EXPECT_EQ(top.ReadString("name", "-"), "lower");
    EXPECT_EQ(top.ReadString("NAME", "default"), "default");
    const TDPElement* tree = top.FindElement("Tree");
    ASSERT_NE(tree, nullptr);
    TDPElementList inner(tree->DataStart, tree->DataEnd, p);
    EXPECT_EQ(inner.ReadString("Leaf", ""), "in");
    // A nested sequence that runs past its element is an error for its user.
    const TDPElement* name = top.FindElement("Name");
    // "Name" holds plain text, so its first four bytes "firs" are taken for an element size, far
    // more than the one byte left.
    EXPECT_THROW(TDPElementList(name->DataStart, name->DataEnd, p), EDataPluginError);
}

TEST(DataPlugin, MissingFileIsReportedAndRetriedOnlyWhileAsked) {
    TempDir dir;
    std::string path = (dir / "absent.vsn").string();
    {
        MessageCatcher cancel(mrCancel);
        TDataPlugin p;
        EXPECT_FALSE(p.Open(path, kSig));
        ASSERT_EQ(cancel.messages.size(), 1u);
        EXPECT_EQ(cancel.messages[0].Text, "Cannot open file \"" + path + "\".");
        EXPECT_EQ(cancel.messages[0].Buttons, mbRetry | mbCancel);
    }
    {
        // An answer that always retries still ends.
        MessageCatcher retry(mrRetry);
        TDataPlugin p;
        EXPECT_FALSE(p.Open(path, kSig));
        // The limit counts the messages shown, not the further tries after the first.
        EXPECT_EQ(retry.messages.size(), size_t(kDataPluginOpenRetries));
    }
}

TEST(DataPlugin, ResolvesAMovedFileIntoTheDocumentsFolder) {
    TempDir dir;
    std::string here = (dir / "here.vsn").string();
    WriteFile(here, Container(kSig, {}));
    EXPECT_EQ(ResolveDataPluginPath(here), here);

    // Kept as an optional so that an unset variable is unset again at the end instead of becoming
    // an empty one.
    std::optional<std::string> savedConfig;
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) savedConfig = v;
    std::filesystem::create_directories(dir / "config");
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before the folders are looked up.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (dir / "docs").string() << "\"\n";
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ResetProgramFolders();
    std::filesystem::create_directories(GetProgramFolder(pfkDocuments));
    // The name is appended without a separator, so the folder is expected to end in a slash.
    std::string moved = GetProgramFolder(pfkDocuments) + "moved.vsn";
    WriteFile(moved, Container(kSig, {}));
    const std::pair<std::string, std::string> cases[] = {
        {"/no/such/folder/moved.vsn", moved},
        {"/no/such/folder/other.vsn", "/no/such/folder/other.vsn"},
        {"", ""},
    };
    for (const auto& [asked, found] : cases) EXPECT_EQ(ResolveDataPluginPath(asked), found) << asked;
    // The checks above are EXPECTs, which do not return early, so a failed case still gets here.
    if (savedConfig) setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    ResetProgramFolders();
}

} // namespace
