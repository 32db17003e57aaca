// Hyperlinks: made over text or with typed display text in the link look,
// removed with their text looking like its surroundings again, their text
// turned into the address, and followed without trusting the target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editing/structure/Bookmarks.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Hyperlinks.h"
#include "editing/structure/StructureTestSupport.h"
#include "platform/system/Shell.h"
#include "support/TestSupport.h"

using namespace structure_test;

namespace {

// Puts a recorder in place of the platform launcher, so following a link adds its argument list to
// launched instead of starting a program. The helpers run link operations and read back formats
// and field ranges for the tests to compare.
class HyperlinksTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Returning true makes each launch look successful to the code under test. The lambda
        // captures this, so it must not stay installed after the fixture is gone.
        previous_ = platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        platform::SetLauncher(previous_);
        StructureTest::TearDown();
    }
    // Operations take untyped pointers to their arguments, so the strings are copied into locals
    // that can be modified and that live until ExecuteOperation returns. An empty display text
    // leaves the link to cover the selection.
    void Make(const std::string& instruction, const std::string& display = "") {
        std::string i = instruction, d = display;
        void* args[] = {&i, &d};
        ExecuteOperation(*doc, okMakeHyperlink, args);
    }
    TCharFormat FormatAt(int32_t par, int32_t k) {
        TCharFormat f{};
        FormatOfChar(*doc->Par(par), k, f);
        return f;
    }
    // A null or unplaced field gives back the initial fragment rather than a failure, so tests
    // assert that the link exists before they compare its offsets.
    TFragment RangeOf(TField* f) {
        TFragment r{};
        if (f) FindFieldRange(*doc, *f, r);
        return r;
    }
    std::vector<std::vector<std::string>> launched;
    platform::Launcher previous_;
};

TEST_F(HyperlinksTest, ALinkOverTheSelectionTakesTheLinkLook) {
    Load("\\pard see the page now\\par");
    // Offsets 4 to 12 cover "the page"; the end is exclusive.
    SelectRange(0, 4, 0, 12);
    const std::string before = Written();
    Make("HYPERLINK \"http://example.com\"");
    auto links = Fields(fkField);
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ(ftHyperlink, links[0]->Type);
    EXPECT_EQ(4, RangeOf(links[0]).Start.Offset);
    EXPECT_EQ(12, RangeOf(links[0]).End.Offset);
    EXPECT_EQ(ulSingle, FormatAt(0, 4)[caUnderline]);
    EXPECT_EQ(Options.Edit.HLinkColor, FormatAt(0, 11)[caColor]);
    // Offset 11 is the last linked letter and 12 the space after it, so this pair of checks
    // catches a link look that spills past the end.
    EXPECT_NE(Options.Edit.HLinkColor, FormatAt(0, 12)[caColor]);
    ExpectExactUndoRedo(before);
}

TEST_F(HyperlinksTest, DisplayTextIsTypedAtTheCaret) {
    Load("\\pard go  now\\par");
    // The caret stands between the two spaces, so the five letters of "there" should fill offsets
    // 3 to 8.
    PlaceCaret(0, 3);
    Make("HYPERLINK \"http://example.com\"", "there");
    EXPECT_EQ("go there now", Plain(0));
    TField* link = HyperlinkAt(*doc, Pos(0, 5));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(3, RangeOf(link).Start.Offset);
    EXPECT_EQ(8, RangeOf(link).End.Offset);
}

TEST_F(HyperlinksTest, ARemovedLinkLooksLikeTheTextAfterIt) {
    Load("\\pard{\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt{\\ul\\cf1 Start}}} {\\i rest}\\par");
    const std::string before = Written();
    PlaceCaret(0, 2);
    ExecuteOperation(*doc, okRemoveHyperlink);
    EXPECT_TRUE(Fields(fkField).empty());
    EXPECT_EQ("Start rest", Plain(0));
    // Offset 6 is the "r" of "rest", the text whose look the former link should share. Underline
    // and colour are compared, the two attributes the link's result text set for itself.
    EXPECT_EQ(FormatAt(0, 6)[caUnderline], FormatAt(0, 0)[caUnderline]);
    EXPECT_EQ(FormatAt(0, 6)[caColor], FormatAt(0, 0)[caColor]);
    ExpectExactUndoRedo(before);
}

TEST_F(HyperlinksTest, DeactivatingTakesEverySelectedLinkAndKeepsTheSelection) {
    Load("\\pard {\\field{\\*\\fldinst HYPERLINK \"http://a.org\"}{\\fldrslt one}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"http://b.org\"}{\\fldrslt two}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"http://c.org\"}{\\fldrslt three}}\\par");
    // The range starts inside "one" and ends inside "two", so links that are only partly selected
    // must go too, while "three" lies outside.
    SelectRange(0, 1, 0, 10);
    const std::string before = Written();
    ExecuteOperation(*doc, okDeactivateHyperlinks);
    auto left = Fields(fkField);
    ASSERT_EQ(1u, left.size());
    EXPECT_NE(std::string::npos, left[0]->Instruction.find("c.org"));
    // Taking a link away leaves its text in place, so the selection's offsets should still be the
    // same.
    EXPECT_EQ(1, doc->Selection->Items(0).Start.Offset);
    EXPECT_EQ(10, doc->Selection->Items(0).End.Offset);
    ExpectExactUndoRedo(before);
}

TEST_F(HyperlinksTest, ALinksTextBecomesItsAddressAndTheLinkStays) {
    // The first link has an address and a location, which should be joined with "#". The second
    // already shows its address and must come through unchanged.
    Load("\\pard a {\\field{\\*\\fldinst HYPERLINK \"http://x.org/\" \\\\l \"part\"}{\\fldrslt click}} b"
         " {\\field{\\*\\fldinst HYPERLINK \"http://y.org\"}{\\fldrslt http://y.org}}\\par");
    SelectRange(0, 0, 0, 23);
    const std::string before = Written();
    ExecuteOperation(*doc, okHyperlinksToUrl);
    EXPECT_EQ("a http://x.org/#part b http://y.org", Plain(0));
    auto links = Fields(fkField);
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(2, RangeOf(links[0]).Start.Offset);
    EXPECT_EQ(20, RangeOf(links[0]).End.Offset);
    ExpectExactUndoRedo(before);
    // Nothing to do when every text already is its address.
    SelectRange(0, 21, 0, 35);
    ExecuteOperation(*doc, okHyperlinksToUrl);
    // The range, counted in the lengthened text, holds just the second link. With nothing to
    // change, the operation must not commit.
    EXPECT_FALSE(doc->Flag(dfCommitted));
}

// Each block answers questions through its own MessageCatcher, and the result, the messages and
// the recorded launches are checked together.
TEST_F(HyperlinksTest, FollowingResolvesRelativeFilesAndNeverRunsAnythingUnasked) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    testing_support::WriteFileBytes(dir / "sub" / "notes.xyz", "notes");
    testing_support::WriteFileBytes(dir / "run.sh", "#!/bin/sh\necho hi\n");
    // Execute permission makes the script a file that the system really could run.
    std::filesystem::permissions(dir / "run.sh", std::filesystem::perms::owner_all);
    Load("\\pard x\\par");
    // The document's file name gives the folder that relative targets start from; the document
    // itself need not exist on disk.
    doc->FileName = (dir / "letter.rtf").string();
    // A field built by hand is enough here: FollowHyperlink is given the field directly, and it
    // does not have to be in the document's table.
    TField link;
    link.Kind = fkField;
    link.Type = ftHyperlink;
    {
        // A relative file is the one beside the document.
        testing_support::MessageCatcher yes(mrYes);
        link.Instruction = "HYPERLINK \"sub/notes.xyz\"";
        EXPECT_EQ(otrOpened, FollowHyperlink(*doc, link));
        ASSERT_EQ(1u, launched.size());
        // The resolved path is an argument of its own after the program name.
        EXPECT_EQ((std::vector<std::string>{"xdg-open", (dir / "sub" / "notes.xyz").string()}), launched[0]);
    }
    // Drops the first launch, so that the later checks for an empty list, and for exactly one
    // launch, count just what follows.
    launched.clear();
    {
        // A script is asked about; No opens nothing.
        testing_support::MessageCatcher no(mrNo);
        link.Instruction = "HYPERLINK \"run.sh\"";
        EXPECT_EQ(otrCancelled, FollowHyperlink(*doc, link));
        EXPECT_EQ(1u, no.messages.size());
        EXPECT_TRUE(launched.empty());
    }
    {
        // Even a kind thought harmless (a web page on disk) is asked about:
        // the document chose it, not the user.
        testing_support::WriteFileBytes(dir / "page.html", "<p>hi</p>");
        testing_support::MessageCatcher no(mrNo);
        link.Instruction = "HYPERLINK \"page.html\"";
        EXPECT_EQ(otrCancelled, FollowHyperlink(*doc, link));
        EXPECT_EQ(1u, no.messages.size());
        EXPECT_TRUE(launched.empty());
    }
    {
        // A target that could pass for an option is refused outright.
        testing_support::MessageCatcher yes(mrYes);
        link.Instruction = "HYPERLINK \"-x\"";
        // The catcher would answer Yes, so a failure here shows that consent cannot let this
        // target through. The single message must be an error.
        EXPECT_EQ(otrFailed, FollowHyperlink(*doc, link));
        ASSERT_EQ(1u, yes.messages.size());
        EXPECT_EQ(mkError, yes.messages[0].Kind);
        EXPECT_TRUE(launched.empty());
    }
    {
        // A web address goes to the handler with its location.
        testing_support::MessageCatcher none;
        link.Instruction = "HYPERLINK \"http://example.com/page\" \\l \"part\"";
        // This instruction does not pass through the RTF reader, so its backslash is not doubled
        // as in the loaded texts. No message may appear for a web address.
        EXPECT_EQ(otrOpened, FollowHyperlink(*doc, link));
        ASSERT_EQ(1u, launched.size());
        EXPECT_EQ("http://example.com/page#part", launched[0][1]);
        EXPECT_TRUE(none.messages.empty());
    }
}

TEST_F(HyperlinksTest, ALocationAloneGoesToTheBookmarkAndBackThroughTheHistory) {
    Load("\\pard {\\field{\\*\\fldinst HYPERLINK \\\\l \"end\"}{\\fldrslt jump}}\\par\\pard \\par\\pard the end\\par");
    // Selects "end" in the third paragraph, which becomes the bookmark's range; its start is where
    // the caret must land.
    SelectRange(2, 4, 2, 7);
    std::string name = "end";
    TField* made = nullptr;
    void* args[] = {&name, &made};
    ExecuteOperation(*doc, okInsertBookmark, args);
    // The caret starts in the link's paragraph because that is where going back must return to.
    PlaceCaret(0, 1);
    TField* link = HyperlinkAt(*doc, Pos(0, 1));
    ASSERT_NE(nullptr, link);
    FollowHyperlink(*doc, *link);
    EXPECT_EQ(2, doc->Caret.Par);
    EXPECT_EQ(4, doc->Caret.Offset);
    EXPECT_TRUE(launched.empty());
    LinkHistoryBack(*doc);
    EXPECT_EQ(0, doc->Caret.Par);
    LinkHistoryForward(*doc);
    EXPECT_EQ(2, doc->Caret.Par);
}

TEST_F(HyperlinksTest, LinksToMissingBookmarksCanBeSelected) {
    Load("\\pard {\\field{\\*\\fldinst HYPERLINK \\\\l \"gone\"}{\\fldrslt lost}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt fine}}\\par");
    {
        testing_support::MessageCatcher no(mrNo);
        // The same search runs twice: answering No must report false, answering Yes must select.
        EXPECT_FALSE(SelectDeadHyperlinks(*doc));
        ASSERT_EQ(1u, no.messages.size());
        EXPECT_EQ(38, no.messages[0].OptionalId);
    }
    testing_support::MessageCatcher yes(mrYes);
    EXPECT_TRUE(SelectDeadHyperlinks(*doc));
    // Just "lost", offsets 0 to 4, is selected. The link with a web address has no bookmark to
    // miss, so it stays out.
    ASSERT_EQ(1, doc->Selection->Count());
    EXPECT_EQ(0, doc->Selection->Items(0).Start.Offset);
    EXPECT_EQ(4, doc->Selection->Items(0).End.Offset);
}

}  // namespace
