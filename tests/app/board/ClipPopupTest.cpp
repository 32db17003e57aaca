// The clip pop-up in a running program: "*name" typed into a document
// offers clips, Enter puts the chosen clip in place of the typed text,
// Esc takes the typed text away, "**name" offers folders that Enter opens.
#include "app/MainTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/board/ClipLibPanel.h"
#include "app/commands/CommandEditFields.h"
#include "app/board/ReplaceClipFileNameFrm.h"
#include "docwindow/DocForm.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "services/ClipLib.h"

namespace {

namespace pu = platform::ui;

// Runs the whole program on a small library of four clips. Typing and keys go to the document
// window, and the pop-up is judged by its list, the remaining text and the clips handed to the
// insert command.
class ClipPopupTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        // The base class goes first here and last in TearDown, as the library lies in its
        // directory.
        ProgramTest::SetUp();
        savedClips_ = Options.ClipLib;
        root_ = (dir / "clips" / "Clip Library").string() + "/";
        // Three names begin with "abc", spread over two folders, and one does not, so a search
        // shows both its filter and its reach.
        for (const char* rel : {"Letters/abc one.txt", "Letters/abcd two.txt", "Letters/other.txt", "Notes/abc three.txt"}) {
            std::filesystem::create_directories(std::filesystem::path(root_ + rel).parent_path());
            testing_support::WriteFileBytes(root_ + rel, "clip");
        }
        UseClipLibraryAt(root_);
    }
    void TearDown() override {
        // The pop-up lists clips of the library, so it is closed before the library is freed.
        HideClipPopup();
        // The program's start installed the clip commands.
        for (int32_t id : {5200, 5205, 5210, 5212, 5213}) SetEditCommandService(id, {});
        FreeClipLibrary();
        Options.ClipLib = savedClips_;
        ProgramTest::TearDown();
    }
    // Opens a one-paragraph document in the started program and leaves the caret at the end of its
    // text. The option and the recording worker are set after the start, because the start
    // installs clip commands of its own that would replace the worker.
    TDoc& Start() {
        const std::string path = (dir / "letter.rtf").string();
        testing_support::WriteFileBytes(path, main_test::SampleRtf(1, "Text"));
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        pu::PumpEvents(20);
        Options.ClipLib.ReplaceAsYouType = true;
        // The clip command as the page runs it, seen here with the clip it was given.
        SetEditCommandService(5200, [this](TDoc*) { inserted_.push_back(Options.ClipLib.RecentClip); });
        TDoc* doc = GetDocDispatcher().ActiveDoc;
        EXPECT_NE(doc, nullptr);
        // One less than the paragraph's length, which puts the caret before the closing character
        // that Text also leaves out.
        GoTo(*doc, 0, ParLength(*doc, 0) - 1, 0, 0);
        return *doc;
    }
    // Sends one character message per byte straight to the document window, so the text must be
    // plain ASCII and the effects are there when the call returns.
    void Type(TDoc& doc, const std::string& text) {
        for (char c : text) DocFormOf(doc)->Perform(pu::WM_CHAR, uintptr_t(uint8_t(c)));
    }
    // Enter and Esc go to the document window too, not to the pop-up; the document has to pass
    // them on while the pop-up shows.
    void Key(TDoc& doc, uint16_t key) { DocFormOf(doc)->Perform(pu::WM_KEYDOWN, key, 0); }
    static std::string Text(TDoc& doc) {
        const TPar* p = doc.Par(0);
        // Drops the paragraph's closing character; max keeps an empty paragraph from giving a
        // negative length.
        return std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1)));
    }
    // Paths are cut to their part below the root, so a folder reads "Letters/". The result is also
    // empty when there is no pop-up.
    std::vector<std::string> Items() const {
        std::vector<std::string> out;
        if (TReplaceClipFileNameForm* f = ClipPopupForm())
            for (const TClipMatch& m : f->Items) out.push_back(m.Path.substr(root_.size()));
        return out;
    }
    std::string root_;
    TClipLibraryOptions savedClips_;
    std::vector<std::string> inserted_;
};

} // namespace

TEST_F(ClipPopupTest, TypedNamesOfferClipsThatEnterInsertsAndEscTakesAway) {
    TDoc& doc = Start();
    const std::string before = Text(doc);
    // The space separates the request from the word before it. It is not part of the request,
    // which is why it stays behind after Esc and Enter.
    Type(doc, " *ab");
    EXPECT_FALSE(ClipPopupShown()) << "two letters are not enough";
    Type(doc, "c");
    EXPECT_EQ(Text(doc), before + " *abc");
    ASSERT_TRUE(ClipPopupShown());
    EXPECT_EQ(Items(), (std::vector<std::string>{"Letters/abc one.txt", "Letters/abcd two.txt", "Notes/abc three.txt"}));
    EXPECT_EQ(ClipPopupForm()->MainLbl->GetText(), "Press Enter to insert highlighted clip:");
    // Further typing narrows the open list: "abcd" leaves one of the three clips.
    Type(doc, "d");
    EXPECT_EQ(Items(), (std::vector<std::string>{"Letters/abcd two.txt"}));

    // Esc: the typed request goes, the pop-up with it.
    Key(doc, pu::VK_ESCAPE);
    EXPECT_FALSE(ClipPopupShown());
    EXPECT_EQ(Text(doc), before + " ");
    EXPECT_TRUE(inserted_.empty());

    // Enter: the typed request goes and the highlighted clip is inserted.
    Options.ClipLib.RecentClip = "kept";
    Type(doc, "*abc");
    ASSERT_TRUE(ClipPopupShown());
    // Row 2 is the third match, the one in Notes, so inserting the first row by default would be
    // noticed.
    ClipPopupForm()->LstBx->SetItemIndex(2);
    Key(doc, pu::VK_RETURN);
    EXPECT_FALSE(ClipPopupShown());
    // The worker noted the recent clip at the moment it ran, which is how the chosen clip reaches
    // the command.
    EXPECT_EQ(inserted_, std::vector<std::string>{root_ + "Notes/abc three.txt"});
    EXPECT_EQ(Text(doc), before + " ");
    EXPECT_EQ(Options.ClipLib.RecentClip, "kept") << "the page's own clip is put back";

    // A caret moved away from the request (without the pop-up hearing of
    // it) leaves the text alone.
    Type(doc, "*abc");
    ASSERT_TRUE(ClipPopupShown());
    // With the caret at the start, the characters before it are no longer "*abc", so Esc has
    // nothing it may delete.
    GoTo(doc, 0, 0, 0, 0);
    Key(doc, pu::VK_ESCAPE);
    EXPECT_EQ(Text(doc), before + " *abc");

    // Without the option nothing shows.
    Options.ClipLib.ReplaceAsYouType = false;
    Type(doc, "*abc");
    EXPECT_FALSE(ClipPopupShown());
}

TEST_F(ClipPopupTest, FoldersOpenIntoTheirClipsAndEmptyFoldersSaySo) {
    TDoc& doc = Start();
    // Two stars search folder names; "let" finds "Letters" without regard to case.
    Type(doc, " **let");
    ASSERT_TRUE(ClipPopupShown());
    EXPECT_EQ(Items(), std::vector<std::string>{"Letters/"});
    EXPECT_EQ(ClipPopupForm()->MainLbl->GetText(), "Press Enter to open highlighted folder:");
    EXPECT_FALSE(ClipPopupForm()->PreviewBtn->Visible());
    // Enter on a folder keeps the pop-up and replaces its list instead of inserting something.
    Key(doc, pu::VK_RETURN);
    ASSERT_TRUE(ClipPopupShown());
    // The folder shows its full content: "let" chose the folder and no longer filters, so
    // "other.txt" is listed too.
    EXPECT_EQ(Items(), (std::vector<std::string>{"Letters/abc one.txt", "Letters/abcd two.txt", "Letters/other.txt"}));
    Key(doc, pu::VK_RETURN);
    EXPECT_EQ(inserted_, std::vector<std::string>{root_ + "Letters/abc one.txt"});

    // "***" lists the clips of the folder of the clip chosen last.
    Options.ClipLib.RecentClip = root_ + "Notes/abc three.txt";
    Type(doc, "***");
    ASSERT_TRUE(ClipPopupShown());
    EXPECT_EQ(Items(), std::vector<std::string>{"Notes/abc three.txt"});
    Key(doc, pu::VK_ESCAPE);

    std::filesystem::create_directories(root_ + "Empty");
    testing_support::MessageCatcher messages;
    // The folder was made after the library was read, so a rescan is needed before FindByPath can
    // return it.
    ClipLibrary().Rescan();
    // Called directly, as Enter on a folder would need it to be found by typing first. With
    // nothing to list, it gives a message and shows no pop-up.
    ShowClipPopup(ClipLibrary().Root()->FindByPath(root_ + "Empty/"));
    EXPECT_FALSE(ClipPopupShown());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].Text, "Sorry but this folder is empty.");
}

TEST_F(ClipPopupTest, ThePreviewKeepsThePopupOpenWhileItShows) {
    TDoc& doc = Start();
    platform::Bitmap red(30, 20, 24);
    red.Fill(platform::MakeColor(255, 0, 0));
    // Written after the start and without a rescan by the test, so the typed search itself has to
    // notice the new file.
    testing_support::WriteFileBytes(root_ + "Notes/abc picture.png", EncodePng(red));
    std::vector<std::pair<std::string, bool>> shown;
    // The hook runs while the preview button's click is still being handled, which is the one
    // moment the lock can be observed.
    ClipPanelHooks().ShowImagePreview = [&](const platform::Bitmap& picture, const std::string& clip, bool zoomable) {
        EXPECT_EQ(picture.Width(), 30);
        HideClipPopup();  // the document window loses the focus to the preview
        EXPECT_TRUE(ClipPopupShown()) << "locked while the preview shows";
        shown.push_back({clip, zoomable});
    };
    // A request may contain spaces: "abc p" goes on matching past the space and leaves just the
    // picture.
    Type(doc, " *abc p");
    ASSERT_TRUE(ClipPopupShown());
    ASSERT_EQ(Items(), std::vector<std::string>{"Notes/abc picture.png"});
    ClipPopupForm()->PreviewBtn->Click();
    // Removed before the test ends, since it refers to the local list.
    ClipPanelHooks().ShowImagePreview = {};
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{root_ + "Notes/abc picture.png", true}}));
    // The same call that was ignored inside the hook now closes the pop-up, so a lock left behind
    // would show here.
    HideClipPopup();
    EXPECT_FALSE(ClipPopupShown()) << "the lock goes with the preview";
}

// A picture of the pop-up for a person to look at (scripts/screenshot-dialogs);
// skipped unless VEL_SCREENSHOT_DIR is set.
TEST_F(ClipPopupTest, Screenshots) {
    const char* dirName = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dirName) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TDoc& doc = Start();
    for (const std::string name : {"clip-popup-clips.png", "clip-popup-folders.png"}) {
        Type(doc, name == "clip-popup-clips.png" ? " *abc" : " **let");
        ASSERT_TRUE(ClipPopupShown());
        // Gives the pop-up time to paint before its picture is taken.
        pu::PumpEvents(150);
        EXPECT_TRUE(pu::SaveControlImage(*ClipPopupForm(), std::string(dirName) + "/" + name)) << name;
        // Esc removes the typed request, so the second round starts without the first one's text
        // or list.
        Key(doc, pu::VK_ESCAPE);
    }
}
