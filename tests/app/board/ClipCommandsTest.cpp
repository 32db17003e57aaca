// The clip library's commands on the current clip: delete to the trash,
// rename within its folder, copy to the clipboard, and the Clipart Gallery
// opening the picture dialog in the library's pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/board/ClipCommands.h"
#include "app/board/ClipLibPanel.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/Doc.h"
#include "editing/structure/InsertPicture.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/Application.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "services/ClipLib.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A 1 x 1 PNG.
std::string Png() {
    const char* hex =
        "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100"
        "c9fe92ef0000000049454e44ae426082";
    std::string bytes;
    // Takes two hex digits at a time, so "4e" gives the byte 0x4E. Testing both p[0] and p[1]
    // stops the loop at the end of the string, even if a single digit were left over.
    for (const char* p = hex; p[0] && p[1]; p += 2) bytes += char(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
}

// Gives each test a clip library, a clipboard manager and a data folder of its own, the first and
// last below a temporary folder. The library options, the installed manager and the system
// clipboard are shared with other tests, so they are set here and restored or emptied in TearDown.
// Options.ClipLib.RecentClip is the current clip that the commands move along.
class ClipCommandsTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        platform::EnsureApplication();
        saved_ = Options.ClipLib;
        // The closing slash is needed: the tests append relative paths such as "Letters/b.rtf"
        // directly.
        root_ = (dir_ / "Clip Library").string() + "/";
        UseClipLibraryAt(root_);
        previousManager_ = ClipboardManager();
        SetClipboardManager(&manager_);
        platform::ClearClipboard();
    }
    void TearDown() override {
        // manager_ is a member of the fixture, so it must stop being the installed one before the
        // fixture is destroyed.
        SetClipboardManager(previousManager_);
        platform::ClearClipboard();
        FreeClipLibrary();
        // Comes after the library is freed, so that nothing done to the options up to then
        // outlasts the test.
        Options.ClipLib = saved_;
        StructureTest::TearDown();
    }
    // Writes a clip under the library's folder, making the folders on its path, and returns the
    // full path. An existing file of that name gets the new bytes.
    std::string File(const std::string& rel, const std::string& bytes = "{\\rtf1 x\\par}") {
        const fs::path p = fs::path(root_) / rel;
        fs::create_directories(p.parent_path());
        testing_support::WriteFileBytes(p, bytes);
        return p.string();
    }
    // Runs EditString's dialog with the text; a refused text is followed
    // by Cancel.
    static TStrEditShownHook Answer(const std::string& text) {
        // The text is captured by value, because the hook runs long after this function has
        // returned. The return value is the earlier hook, for the caller to put back.
        return SetStrEditShownHook([text](TStrEditForm& f) {
            forms_testing::AfterShow(f, [&f, text] {
                f.StrEdt->SetText(text);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
                // When OK refuses the text the dialog stays open with no modal result, and would
                // wait for good; Cancel then ends it.
                if (f.GetModalResult() == platform::ui::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        });
    }

    testing_support::TempDir dir_;
    // Must stay below dir_, which its initializer uses, as members are initialized in the order of
    // their declaration. The trash lies under this data folder, so deleted clips do not land in
    // the user's own trash.
    testing_support::ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").string()};
    std::string root_;
    TClipLibraryOptions saved_;
    TClipboardManager manager_;
    TClipboardManager* previousManager_ = nullptr;
};

}  // namespace

TEST_F(ClipCommandsTest, DeletingAClipTrashesItAndItsNeighbourBecomesCurrent) {
    // The clip after the deleted one becomes current, or the one before it when the last was
    // deleted. If nothing is deleted, because the user declined or the file is open, the current
    // clip stays the same.
    struct Case {
        const char* name;
        const char* clip;
        uint16_t answer;
        bool openAsDocument;
        bool deleted;
        const char* current;  // relative to the folder
    } cases[] = {
        {"a clip in the middle", "b.rtf", mrYes, false, true, "c.rtf"},
        {"the last clip", "c.rtf", mrYes, false, true, "b.rtf"},
        {"declined", "b.rtf", mrNo, false, false, "b.rtf"},
        {"open as a document", "b.rtf", mrYes, true, false, "b.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"a.rtf", "b.rtf", "c.rtf"}) File(std::string("Letters/") + name);
        const std::string clip = root_ + "Letters/" + c.clip;
        Options.ClipLib.RecentClip = clip;
        // Only the file name matters for the lock, so the document is never loaded.
        TDoc open(true);
        open.FileName = clip;
        // The dispatcher holds a pointer to a local document here, so it is taken out again right
        // after the command, before any check can leave the function.
        if (c.openAsDocument) GetDocDispatcher().Docs.push_back(&open);
        std::vector<TMessageRequest> shown;
        {
            // The messages are copied out before the catcher goes at the end of the block, and are
            // examined afterwards.
            testing_support::MessageCatcher catcher(c.answer);
            DeleteClipCommand(clip);
            shown = catcher.messages;
        }
        if (c.openAsDocument) GetDocDispatcher().Docs.pop_back();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown[0].Text.find("delete the \"" + ClipDisplayName(c.clip) + "\" clip?"), std::string::npos);
        // The refusal comes after the question, hence the last message and not the first.
        if (c.openAsDocument) EXPECT_NE(shown.back().Text.find("It is locked by Velmoria"), std::string::npos);
        EXPECT_EQ(fs::exists(clip), !c.deleted);
        EXPECT_EQ(fs::exists(dir_ / "data" / "Trash" / "files" / c.clip), c.deleted) << "deleted means trashed";
        EXPECT_EQ(Options.ClipLib.RecentClip, root_ + "Letters/" + c.current);
        EXPECT_TRUE(ClipLibraryFlags().Changed);
        // Both folders are emptied between rounds. "b.rtf" from the first round would otherwise
        // still lie in the trash and fail the later cases that expect it not to be there.
        fs::remove_all(dir_ / "data");
        fs::remove_all(root_ + "Letters");
    }
}

TEST_F(ClipCommandsTest, RenamingKeepsTheExtensionAndRefusesAnotherClipsName) {
    // Names are typed without an extension, and ".rtf" is kept. Comparison ignores case, so
    // "closing" clashes with Closing.rtf, while "dear sir" is only the clip's own name respelled.
    // A slash is refused, as it would make the name a path into another folder.
    struct Case {
        const char* name;
        const char* typed;
        const char* result;  // the clip's file afterwards
        bool refused;
    } cases[] = {
        {"a new name", "Dear madam", "Dear madam.rtf", false},
        {"its own name in other letters", "dear sir", "dear sir.rtf", false},
        {"another clip's name", "closing", "Dear sir.rtf", true},
        {"a name with a slash", "a/b", "Dear sir.rtf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = File("Letters/Dear sir.rtf");
        File("Letters/Closing.rtf");
        Options.ClipLib.RecentClip = clip;
        // A refused name brings up a message and then the Cancel click, so the clip must still
        // have its old name.
        TStrEditShownHook old = Answer(c.typed);
        std::vector<TMessageRequest> shown;
        {
            testing_support::MessageCatcher catcher(mrOk);
            RenameClipCommand(clip);
            shown = catcher.messages;
        }
        SetStrEditShownHook(std::move(old));
        EXPECT_EQ(shown.empty(), !c.refused);
        const std::string now = root_ + "Letters/" + c.result;
        EXPECT_TRUE(fs::exists(now));
        EXPECT_TRUE(fs::exists(root_ + "Letters/Closing.rtf"));
        // The current clip has to follow the file to its new name, or it would point at a path
        // that is gone.
        EXPECT_EQ(Options.ClipLib.RecentClip, now);
        fs::remove_all(root_ + "Letters");
    }
}

TEST_F(ClipCommandsTest, CopyingAClipOffersRtfOnlyForAFormattedDocument) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    auto savedPicture = dispatcher.InsertPictureFile;
    // Installs a picture loader that reports failure by its result and shows no message, so the
    // file that is no picture fails quietly. The earlier function is put back at the end.
    dispatcher.InsertPictureFile = [](TDoc& doc, const std::string& file) {
        return LoadPicture(doc, file, pftDetect, lpInsertAtCaret | lpNoMessages) != nullptr;
    };
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool rtf;
        const char* text;  // nullptr: no text offered
        bool picture;
    } cases[] = {
        {"a formatted document", "Texts/hello.rtf", "{\\rtf1 Hello {\\b there}\\par}", true, "Hello there\r\n", false},
        {"plain text", "Texts/note.txt", "Just text", false, "Just text", false},
        {"a picture", "Images/dot.png", Png(), false, nullptr, true},
        {"a picture that is none", "Images/fake.png", "not a picture", false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known text put there first tells the outcomes apart: it survives when the clip cannot
        // be read and is gone when something was copied.
        platform::PutClipboardText("before");
        CopyClipCommand(File(c.file, c.bytes));
        if (!c.rtf && !c.text && !c.picture) {
            EXPECT_EQ(platform::ClipboardText(), "before") << "nothing readable leaves the clipboard alone";
            continue;
        }
        EXPECT_EQ(platform::ClipboardHasFormat("text/rtf"), c.rtf);
        EXPECT_EQ(platform::ClipboardHasFormat("image/png"), c.picture);
        // A picture offers no text, so an empty string is expected and not the earlier "before".
        // For the formatted document the end of the paragraph comes out as a line break.
        EXPECT_EQ(platform::ClipboardText(), c.text ? c.text : "");
    }
    EXPECT_EQ(GetCommandManager().Flags & cfCopyWithoutRtf, 0u) << "the flag is put back";
    EXPECT_EQ(GetCommandManager().FTargetDoc, nullptr);
    dispatcher.InsertPictureFile = savedPicture;
}

TEST_F(ClipCommandsTest, ClipartGalleryOpensThePictureDialogInTheLibrarysImages) {
    TDoc target(true);
    target.FinishInit();
    TCommandManager& commands = GetCommandManager();
    commands.FTargetDoc = &target;
    auto saved = CommandDialogs().ExecuteOpenPictureDialog;
    std::string opened;
    // Stands in for the dialog: it notes the folder it was given and returns false, as if
    // cancelled, so no picture is inserted.
    CommandDialogs().ExecuteOpenPictureDialog = [&](std::string& folder, std::string&, std::vector<std::string>&,
                                                     int32_t&) {
        opened = folder;
        return false;
    };
    // With the whole library folder gone, the command has to create "Images" itself before it
    // opens the dialog there.
    fs::remove_all(root_);
    commands.Execute(3605);
    EXPECT_EQ(opened, root_ + "Images/");
    EXPECT_TRUE(fs::is_directory(root_ + "Images"));
    CommandDialogs().ExecuteOpenPictureDialog = saved;
    // target is a local too; the manager must not keep pointing at it.
    commands.FTargetDoc = nullptr;
}
