// Linked pictures and where they may come from: local files only inside
// the document's folder (links and ".." resolved); web pictures never
// while a file opens, each address once after the user agrees, none with
// the setting off; content pasted from a web page brings its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "formats/read/PostLoad.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The bitmap is never drawn on, because the tests only count pictures and never look at their
// pixels.
std::string Png(int w, int h) { return EncodePng(platform::Bitmap(w, h)); }

// The stored result is the plain letter x, so a picture found after loading can only have come
// from the address. The address goes in unescaped: a quote, brace or backslash in it would be read
// as part of the RTF.
std::string Field(const std::string& address) {
    return "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + address + "\"}{\\fldrslt x}}\\par ";
}

// Counts picture tags in the content of the paragraphs, so a linked picture that was not read adds
// nothing.
int PicturesShown(const TDoc& doc) {
    int n = 0;
    for (const auto& par : doc.Paragraphs) {
        const TMemory& c = par->Content;
        // The bound keeps a whole tag inside the content; content shorter than one tag is skipped.
        // The offset moves by single bytes, as a tag may follow text of any length.
        for (int32_t off = 0; off + ParTagSize <= c.Size; ++off)
            if (IsTagAt(c, off) && TagKindAt(c.Data + off) == tkPicture) ++n;
    }
    return n;
}

// Writes the text to disk before opening it, since relative picture addresses are resolved from
// the folder of FileName. An existing file is replaced, which lets the loops below reuse one name.
bool LoadFile(TDoc& doc, const fs::path& file, const std::string& rtf) {
    testing_support::WriteFileBytes(file, rtf);
    rtf_test::EnsureManagers();
    TDocOpeningOptions o;
    o.FileName = file.string();
    o.Format = dfmtRtf;
    return LoadDocument(doc, o);
}

TEST(LinkedPictures, LocalFilesOnlyFromTheDocumentsFolder) {
    testing_support::TempDir dir;
    fs::create_directory(dir / "docs");
    testing_support::WriteFileBytes(dir / "docs" / "inside.png", Png(4, 2));
    testing_support::WriteFileBytes(dir / "outside.png", Png(4, 2));
    // By its name the link lies in the document's folder, but its target does not, so comparing
    // the written path alone would let it through.
    fs::create_symlink(dir / "outside.png", dir / "docs" / "link.png");
    // "../docs/inside.png" leaves the folder and comes back, so it resolves to docs/inside.png and
    // is read. The last row names that same file by its full path, and the host alone makes it
    // refused.
    const struct {
        std::string address;
        bool read;
    } cases[] = {
        {"inside.png", true},
        {"../docs/inside.png", true},
        {"../outside.png", false},
        {(dir / "outside.png").string(), false},
        {"file://" + (dir / "outside.png").string(), false},
        {"link.png", false},
        {"file://otherhost" + (dir / "docs" / "inside.png").string(), false},
    };
    for (const auto& c : cases) {
        TDoc doc;
        testing_support::MessageCatcher catcher(mrCancel);
        // A refused picture must not make the opening fail: the load has to succeed in every row.
        ASSERT_TRUE(LoadFile(doc, dir / "docs" / "doc.rtf", "{\\rtf1 " + Field(c.address) + "}"));
        EXPECT_EQ(PicturesShown(doc), c.read ? 1 : 0) << c.address;
    }
}

TEST(LinkedPictures, WebPicturesWaitForConsentAndComeOnce) {
    testing_support::TempDir dir, site;
    testing_support::WriteFileBytes(site / "pic.png", Png(5, 5));
    testing_support::WriteFileBytes(site / "b.png", Png(3, 3));
    testing_support::LocalHttpServer server(site.str(), (dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    // Four fields but three addresses: pic.png stands twice, and none.png is not on the site.
    const std::string rtf = "{\\rtf1 " + Field(server.Url("/pic.png")) + Field(server.Url("/pic.png")) +
                            Field(server.Url("/b.png")) + Field(server.Url("/none.png")) + "}";
    const bool setting = Options.LoadSave.DnldImgsFromWeb;
    testing_support::MessageCatcher catcher(mrCancel);

    Options.LoadSave.DnldImgsFromWeb = false;
    TDoc off;
    ASSERT_TRUE(LoadFile(off, dir / "off.rtf", rtf));
    // With the setting off the count is 0 although the file links four pictures, so there is
    // nothing to offer the user.
    EXPECT_EQ(CountWebLinkedPictures(off), 0);
    EXPECT_EQ(FetchWebLinkedPictures(off), 0);

    Options.LoadSave.DnldImgsFromWeb = true;
    TDoc doc;
    ASSERT_TRUE(LoadFile(doc, dir / "doc.rtf", rtf));
    // The log covers both documents so far, so it also shows that the fetch with the setting off
    // sent nothing.
    EXPECT_TRUE(server.Requests().empty()) << "opening a file fetched a picture";
    EXPECT_EQ(PicturesShown(doc), 0);
    EXPECT_EQ(CountWebLinkedPictures(doc), 4);
    // The result counts places filled, not addresses: two for pic.png and one for b.png, while
    // none.png fails.
    EXPECT_EQ(FetchWebLinkedPictures(doc), 3);
    Options.LoadSave.DnldImgsFromWeb = setting;
    EXPECT_EQ(PicturesShown(doc), 3);
    std::vector<std::string> asked = server.Requests();
    // Sorted so that the order of the requests does not matter. A second request for pic.png would
    // show as a fourth entry.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/b.png", "/none.png", "/pic.png"}));
    // A picture that could not be fetched stays linked and is still counted: 4 - 3 = 1.
    EXPECT_EQ(CountWebLinkedPictures(doc), 1);  // the missing one
}

// The question comes once: its answer is kept in the setting, and the
// documents opened after it are fetched, or not, without asking again.
TEST(LinkedPictures, ConsentIsAskedOnceAndKept) {
    testing_support::TempDir dir, site;
    testing_support::WriteFileBytes(site / "pic.png", Png(5, 5));
    testing_support::LocalHttpServer server(site.str(), (dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    const std::string rtf = "{\\rtf1 " + Field(server.Url("/pic.png")) + "}";
    const TLoadSaveOptions saved = Options.LoadSave;
    testing_support::MessageCatcher catcher(mrCancel);
    // In the "kept" rows the answer is the opposite of the setting, so a question asked by mistake
    // would also change the outcome. In "first answer yes" the first document asks and fetches,
    // and the second only fetches: one question, two requests.
    const struct {
        const char* name;
        bool asked, setting, answer;
        int questions;     // over two documents opened one after the other
        size_t requests;   // one per document that fetches
        bool settingAfter;
    } cases[] = {
        {"first answer yes", false, true, true, 1, 2, true},
        {"first answer no", false, true, false, 1, 0, false},
        {"yes kept", true, true, false, 0, 2, true},
        {"no kept", true, false, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        Options.LoadSave.DnldImgsFromWeb_Asked = c.asked;
        Options.LoadSave.DnldImgsFromWeb = c.setting;
        // The server's log grows over all the rows, so each row is measured from where it began.
        const size_t before = server.Requests().size();
        int questions = 0;
        for (int n = 0; n < 2; ++n) {
            TDoc doc;
            ASSERT_TRUE(LoadFile(doc, dir / "doc.rtf", rtf));
            const int32_t placed = FetchWebLinkedPicturesWithConsent(doc, [&](int32_t pictures) {
                ++questions;
                EXPECT_EQ(pictures, 1) << c.name;
                return c.answer;
            });
            // One linked picture per document, so both sides are 1 after a fetch and 0 without
            // one.
            EXPECT_EQ(PicturesShown(doc), placed) << c.name;
        }
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_EQ(server.Requests().size() - before, c.requests) << c.name;
        EXPECT_EQ(Options.LoadSave.DnldImgsFromWeb, c.settingAfter) << c.name;
        EXPECT_TRUE(Options.LoadSave.DnldImgsFromWeb_Asked) << c.name;
    }
    // With no one to ask, nothing is fetched and nothing is decided.
    Options.LoadSave.DnldImgsFromWeb_Asked = false;
    // The setting is on, so the missing callback is the only thing that holds the fetch back.
    Options.LoadSave.DnldImgsFromWeb = true;
    TDoc doc;
    ASSERT_TRUE(LoadFile(doc, dir / "doc.rtf", rtf));
    const size_t before = server.Requests().size();
    EXPECT_EQ(FetchWebLinkedPicturesWithConsent(doc, nullptr), 0);
    EXPECT_EQ(server.Requests().size(), before);
    EXPECT_FALSE(Options.LoadSave.DnldImgsFromWeb_Asked);
    Options.LoadSave = saved;
}

TEST(LinkedPictures, PastedFromAWebPageBringsItsPictures) {
    testing_support::TempDir dir, site;
    testing_support::WriteFileBytes(site / "pic.png", Png(5, 5));
    testing_support::LocalHttpServer server(site.str(), (dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    rtf_test::EnsureManagers();
    testing_support::MessageCatcher catcher(mrCancel);
    TDoc doc;
    {
        // The base address counts only while this object lives, so the block has to be loaded
        // inside its scope.
        TLinkedPictureBase base(server.Url("/articles/page.html"));
        ASSERT_TRUE(rtf_test::LoadBlock(
            doc, "{\\rtf1 " + Field("../pic.png") + "{\\field{\\*\\fldinst HYPERLINK \"other.html\"}{\\fldrslt l}}}", 0));
    }
    EXPECT_EQ(PicturesShown(doc), 1);
    // No fetch is called here, so the request was made during the load itself; the hyperlink's
    // target is not requested.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/pic.png"});
    std::vector<std::string> instructions;
    // Entries of the field table may be null, and other kinds of field are passed over.
    for (const auto& f : doc.FieldTable)
        if (f && f->Kind == fkField) instructions.push_back(f->Instruction);
    std::sort(instructions.begin(), instructions.end());
    ASSERT_EQ(instructions.size(), 2u);
    // Sorting puts HYPERLINK before INCLUDEPICTURE. Both addresses are stored in full, resolved
    // from /articles/page.html: "other.html" stays under /articles, and "../pic.png" climbs to the
    // root.
    EXPECT_EQ(instructions[0], "HYPERLINK \"" + server.Url("/articles/other.html") + "\"");
    EXPECT_EQ(instructions[1], "INCLUDEPICTURE \"" + server.Url("/pic.png") + "\"");
}

}  // namespace
