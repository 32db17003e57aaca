// Pictures of the file dialogs and the preview windows for a person to look
// at (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names
// the folder the pictures go to.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/files/ExtDialogs.h"
#include "dialogs/files/FilePreview.h"
#include "dialogs/files/EdtFldrHistoryLst.h"
#include "dialogs/files/PreviewWindows.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/FileList.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

namespace pu = platform::ui;

using testing_support::ShotDir;

// Pumps events first so that pending layout and painting are done before the control is saved. A
// failed save is reported under the picture's name and the run goes on to the next one.
void Snap(pu::Form& f, const std::string& name) {
    pu::PumpEvents(150);
    EXPECT_TRUE(pu::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

class FileDialogPictures : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        // The driver set in the test refers to locals of the test body, which are gone by now, so
        // it must not stay installed.
        SetExFileDialogDriver({});
        SetFolderHistoryShownHook({});
        SetPreviewWindowsShown({});
        SetPreviewWindowHooks({});
        Options.Internal.OpenDlgPreview = savedMode_;
        dialog_test::DialogTest::TearDown();
    }
    // Read when the fixture is built, before the test body puts its own modes into the global
    // option.
    uint8_t savedMode_ = Options.Internal.OpenDlgPreview;
};

TEST_F(FileDialogPictures, Pictures) {
    // Without a folder the test ends here, before any file is written or window opened.
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    testing_support::TempDir dir;
    // The info group gives the properties picture a title, an author and a creation time to show.
    // The paper size is A4 in twips, which the page layout picture needs, and the font sizes are
    // in half points, so the heading is 18 points and the text 12.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}{\\info{\\title Harbour report}"
                      "{\\author Ann Lee}{\\creatim\\yr2025\\mo4\\dy2\\hr9\\min30}}\\paperw11906\\paperh16838 "
                      "\\f0\\fs36\\b The harbour in spring\\b0\\fs24\\par ";
    for (int i = 0; i < 12; ++i)
        rtf += "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
               "to see the second buoy, and most of the passengers stayed below with their coffee.\\par ";
    // Closes the group opened by the first brace; the document is not complete without it.
    rtf += "}";
    testing_support::WriteFileBytes(dir / "Harbour report.rtf", rtf);
    testing_support::WriteFileBytes(dir / "Notes.txt", "Buy rope.\nCall the pilot.\n");
    platform::Bitmap picture(320, 200, 32);
    // Draws a gradient that changes in both directions. x is scaled because it runs to 319 and
    // would wrap around in a byte; scaled, the last column gives 254. y stops at 199 and fits as
    // it is.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.SetPixel(x, y, platform::MakeColor(uint8_t(x * 255 / 320), 120, uint8_t(y)));
    testing_support::WriteFileBytes(dir / "Sky.png", EncodePng(picture));
    std::filesystem::create_directory(dir / "Letters");

    TFileList history(TFileList::flkFiles);
    // The first two folders exist, the third is only a long entry for the box.
    history.Items = {dir.str() + "/", dir.str() + "/Letters/", "/home/ann/Documents/Customers/Northwind/"};
    // The pictures flag chooses the filter, the title and the dialog's picture mode together; save
    // chooses the dialog class, and mode is the preview mode stored in the options.
    struct Shot { const char* name; bool pictures; uint8_t mode; const char* file; bool save; };
    const Shot shots[] = {
        {"open-readable.png", false, pvmReadable, "Harbour report.rtf", false},
        {"open-page-layout.png", false, pvmPageLayout, "Harbour report.rtf", false},
        {"open-properties.png", false, pvmProperties, "Harbour report.rtf", false},
        {"save-as.png", false, pvmReadable, "Notes.txt", true},
        {"open-picture.png", true, pvmReadable, "Sky.png", false},
    };
    for (const Shot& shot : shots) {
        // Set before the dialog is created, so that it opens in this shot's mode.
        Options.Internal.OpenDlgPreview = shot.mode;
        std::unique_ptr<TExOpenDialog> dialog =
            shot.save ? std::make_unique<TExSaveDialog>() : std::make_unique<TExOpenDialog>();
        dialog->Title = shot.save ? "Save As" : shot.pictures ? "Insert Picture" : "Open Document";
        dialog->Filter = shot.pictures ? "All pictures|*.png;*.jpg;*.bmp" : "All documents|*.rtf;*.txt;*.docx";
        dialog->InitialDir = dir.str() + "/";
        dialog->History = &history;
        dialog->PictureMode = shot.pictures;
        dialog->ReadOnlyRequest = !shot.save;
        // Set anew for each shot, as it refers to the current one. It runs inside Execute below,
        // while the shot and the folder still exist.
        SetExFileDialogDriver([&](TExOpenDialog& d, pu::FileDialogSession& s) {
            pu::PumpEvents(200);
            s.SelectFile(dir.str() + "/" + shot.file);
            s.SetFileNameText(shot.file);
            pu::PumpEvents(300);
            // Tells the dialog about the file directly, so the preview is asked for it whether or
            // not the list has reported the selection. The pumping before and after gives the
            // listing and the preview time to catch up.
            d.SelectionChanged(dir.str() + "/" + shot.file);
            pu::PumpEvents(200);
            EXPECT_TRUE(s.SaveImage(ShotDir() + "/" + shot.name)) << shot.name;
            // Closes the dialog so that Execute returns and the loop can go on; its answer is not
            // needed.
            s.Reject();
        });
        dialog->Execute();
    }

    SetFolderHistoryShownHook([](TEdtFldrHistoryLstFrm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "folder-history.png");
            // Cancel leaves the history as it was; the picture is all that is wanted.
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    EditFolderHistory(history);

    TPreviewWindowsShown shown;
    // One hook serves both picture windows and takes the file name from the form's own state, so
    // the zoomable window and the full screen one are saved separately.
    shown.Image = [](TImagePreviewForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, f.Zoomable() ? "picture-preview.png" : "picture-full-screen.png");
            // Escape closes the window once its picture is saved, so that the test can move on.
            f.HandleKey(pu::VK_ESCAPE);
        }, 50);
    };
    shown.Document = [](TDocPreviewForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "document-preview.png");
            f.HandleKey(pu::VK_ESCAPE);
        }, 50);
    };
    // Both hooks go in together and have to be in place before the first window is shown.
    SetPreviewWindowsShown(shown);
    ShowImagePreview(picture, "Sky.png", true);
    ShowImagePreview(picture, "Sky.png", false);
    std::unique_ptr<TDoc> doc;
    // An ASSERT, because the next line dereferences the document that the load fills in.
    ASSERT_EQ(LoadPreviewDocument((dir / "Harbour report.rtf").string(), 7, doc), TPreviewLoad::Loaded);
    ShowDocumentPreview(*doc);
}

}  // namespace
