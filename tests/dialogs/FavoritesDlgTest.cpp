// Add to Favorites and Organize Favorites opened by their commands in a
// private favourites folder: the folder question and when it is skipped,
// the remembered folder, Remove Obsolete, View, and the refusals.
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/shell/FavoritesDlg.h"
#include "foundation/Favorites.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ShellOpen.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace pu = platform::ui;

// Runs the two favourites dialogs through their real commands, 1270 for the organiser and 1260 for
// adding the active document, with everything outside the dialogs replaced. SetUp moves the
// favourites folder into a temporary directory, lets a hook answer the open dialog from chosen and
// records folders to be opened in opened. Tests prepare files and links on disk, drive the
// organiser through Organize, then compare the links left on disk, the messages and the remembered
// sub-folder. Hooks must be set before the command runs.
class FavoritesDlgTest : public dialog_test::DialogTest {
protected:
    testing_support::TempDir dir;
    // Built from dir, so dir has to stay declared above it. Only the path is made here, not the
    // folder.
    std::string root = (dir / "Favorites").string();
    // Left empty, it makes the open dialog hook return false, as if the user had cancelled.
    std::vector<std::string> chosen;   // what the open dialog answers
    std::vector<std::string> opened;   // folders handed to the desktop
    TFavoritesServices saved;

    void SetUp() override {
        DialogTest::SetUp();
        SetFavoritesFolderPath(root);
        TCommandHooks hooks;
        hooks.OpenDocumentDialog = [this](std::vector<std::string>& files, int32_t&, bool*) {
            files = chosen;
            return !chosen.empty();
        };
        SetCommandHooks(hooks);
        // The value handed back here is both kept for TearDown and used as the base of the
        // replacement, so only OpenFolder differs.
        TFavoritesServices s = SetFavoritesServices({});
        saved = s;
        s.OpenFolder = [this](const std::string& folder, std::string*) {
            opened.push_back(folder);
            return true;
        };
        SetFavoritesServices(s);
    }
    // The shown hooks and OpenFolder capture the fixture or locals of a test, so they are dropped
    // before those objects are gone.
    void TearDown() override {
        SetFavoritesServices(saved);
        SetAddToFavShownHook({});
        SetOrgFavShownHook({});
        SetFavoritesFolderPath("");
        DialogTest::TearDown();
    }
    // Writes the same few bytes whatever the extension, beside the favourites folder and not in
    // it, so the file itself never counts as a link.
    std::string File(const std::string& name) {
        const std::string p = (dir / name).string();
        testing_support::WriteFileBytes(p, "{\\rtf1 x}");
        return p;
    }
    // Paths are relative to root, so a link in a sub-folder keeps its folder name, as in
    // "Old/gone.rtf.desktop".
    std::vector<std::string> Links() {
        std::vector<std::string> r;
        for (const std::string& l : FavoriteLinks(root)) r.push_back(fs::path(l).lexically_relative(root).string());
        return r;
    }
    // Runs the organiser with `drive` inside it, then closes it with Esc.
    void Organize(std::function<void(TOrgFavForm&)> drive) {
        SetOrgFavShownHook([&](TOrgFavForm& f) {
            forms_testing::AfterShow(f, [&f, &drive] {
                drive(f);
                pu::SimulateKey(pu::VK_ESCAPE);
                // If Esc did not end the dialog, the Close button does, so a missed key cannot
                // leave the test waiting.
                if (f.GetModalResult() == pu::kModalNone) f.CloseBtn->Click();
            });
        });
        GetCommandManager().Execute(1270);
        SetOrgFavShownHook({});
    }
};

TEST_F(FavoritesDlgTest, AddDocumentsAsksForAFolderOnlyWhenThereAreSome) {
    const std::string a = File("a.rtf"), b = File("b b.txt");
    chosen = {a, b};
    int asked = 0;
    SetAddToFavShownHook([&](TAddToFavFrm&) { ++asked; });
    Organize([&](TOrgFavForm& f) {
        EXPECT_EQ(f.FolderEdt->GetText(), root);
        f.AddBtn->Click();
    });
    EXPECT_EQ(asked, 0);
    // A link is named after the whole file name with its extension, plus ".desktop".
    EXPECT_EQ(Links(), (std::vector<std::string>{"a.rtf.desktop", "b b.txt.desktop"}));

    // With sub-folders the question comes; Down and Enter pick the second line.
    fs::create_directories(fs::path(root) / "Work" / "Old");
    chosen = {a};
    std::vector<std::string> lines;
    SetAddToFavShownHook([&](TAddToFavFrm& f) {
        forms_testing::AfterShow(f, [&] {
            for (int i = 0; i < f.FolderLstBx->ItemCount(); ++i) lines.push_back(f.FolderLstBx->Item(i));
            // The simulated keys go to the focused control, so the list needs the focus first. It
            // opens on row 0, and one Down therefore reaches "Work".
            forms_testing::FocusOn(*f.FolderLstBx);
            pu::SimulateKey(pu::VK_DOWN);
            pu::SimulateKey(pu::VK_RETURN);
        });
    });
    Organize([&](TOrgFavForm& f) { f.AddBtn->Click(); });
    // Row 0 is the favourites folder itself, and each level below it is indented by five more
    // spaces: "Work" by 5, "Old" by 10.
    EXPECT_EQ(lines, (std::vector<std::string>{"Favorites", "     Work", "          Old"}));
    EXPECT_EQ(Options.Internal.LastFavSubfolder, "Work");
    std::string target;
    ASSERT_TRUE(ResolveShortcut(root + "/Work/a.rtf.desktop", target));
    EXPECT_EQ(target, a);

    // Cancelling the question adds nothing.
    chosen = {b};
    SetAddToFavShownHook([](TAddToFavFrm& f) {
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkCancel]->Click(); });
    });
    Organize([&](TOrgFavForm& f) { f.AddBtn->Click(); });
    // "Work" is the folder remembered from the previous step and so the one preselected here. The
    // root already holds a link to b from the first step, so looking there would prove nothing.
    EXPECT_FALSE(fs::exists(root + "/Work/b b.txt.desktop"));
}

TEST_F(FavoritesDlgTest, TheRememberedFolderIsSelectedWhileItExists) {
    fs::create_directories(fs::path(root) / "Work" / "Old");
    // Row 0 is the root, followed by the sorted folders "Work" (1) and "Work/Old" (2). A
    // remembered folder that is not in the list falls back to row 0.
    const struct { const char* remembered; int selected; } cases[] = {
        {"Work/Old", 2}, {"Work", 1}, {"", 0}, {"Deleted", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        Options.Internal.LastFavSubfolder = c.remembered;
        // Neither a row nor the usual -1 for no selection, so a dialog that was never shown fails
        // the comparison.
        int selected = -2;
        SetAddToFavShownHook([&](TAddToFavFrm& f) {
            selected = f.FolderLstBx->ItemIndex();
            forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkCancel]->Click(); });
        });
        std::vector<std::string> folders = FavoriteFolders(root);
        // Sorting puts a parent before its children and makes the expected row numbers independent
        // of the order in which the folders were found.
        std::sort(folders.begin(), folders.end());
        EXPECT_FALSE(AskFavoriteFolder(folders));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(Options.Internal.LastFavSubfolder, c.remembered);
    }
}

TEST_F(FavoritesDlgTest, RemoveObsoleteAndView) {
    const std::string kept = File("kept.rtf"), gone = File("gone.rtf");
    ASSERT_TRUE(AddFavorite(root, kept, ""));
    ASSERT_TRUE(AddFavorite(root, gone, "Old"));
    fs::remove(gone);
    // Cleared first, so that finding it set afterwards shows that removing a link marks the
    // favourites as stale.
    GetCommandManager().Flags &= ~uint32_t(cfFavoritesStale);
    Organize([&](TOrgFavForm& f) {
        f.RmvBtn->Click();
        // With the only dangling link removed there is nothing obsolete left, and the button
        // greys.
        EXPECT_FALSE(f.RmvBtn->Enabled());
        f.ViewFldrBtn->Click();
    });
    EXPECT_EQ(Links(), std::vector<std::string>{"kept.rtf.desktop"});
    EXPECT_TRUE(GetCommandManager().Flags & cfFavoritesStale);
    EXPECT_EQ(opened, std::vector<std::string>{root});
    EXPECT_TRUE(messages.empty());

    // A folder that cannot be made is reported, and nothing opens.
    testing_support::WriteFileBytes(dir / "file", "x");
    // "file" is an ordinary file, so no folder can be created beneath it.
    SetFavoritesFolderPath((dir / "file" / "Favorites").string());
    opened.clear();
    Organize([&](TOrgFavForm& f) { f.ViewFldrBtn->Click(); });
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Cannot create the folder", 0), 0u) << messages[0];
}

TEST_F(FavoritesDlgTest, AddToFavoritesTakesTheActiveDocument) {
    Open("\\pard one\\par", 0, 0, 0, 0);
    GetDocDispatcher().ActiveDoc = doc.get();
    const struct { const char* name; const char* fileName; bool rarevi; const char* message; bool added; } cases[] = {
        {"saved", "report.rtf", false, "", true},
        {"untitled", "", false, "Please save the document first", false},
        {"Rarevi Vize", "notes.rtf", true, "Sorry, but the Rarevi Vize cannot be added to Favorites.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Each case starts without links, so the count below belongs to that case alone. It also
        // leaves no sub-folders, so the folder question does not come up.
        fs::remove_all(root);
        doc->FileName = *c.fileName ? File(c.fileName) : "";
        doc->SetFlag(dfRareviVize, c.rarevi);
        GetCommandManager().Execute(1260);
        doc->SetFlag(dfRareviVize, false);
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(Links().size(), c.added ? 1u : 0u);
    }
    doc->FileName.clear();
}

}  // namespace
