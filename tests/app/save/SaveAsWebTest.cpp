// Save As Web Page: the dialog names and converts the pictures, renames
// them without clashes, refuses names that are no file names, and its
// Save writes the page with its pictures; Cancel leaves the options as
// they were. Save As offers the web page as a copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/save/SaveAsWeb.h"
#include "app/save/SaveCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Shell.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string PictRtf(int w) {
    const std::string png = EncodePng(platform::Bitmap(w, 2));
    std::string hex;
    for (unsigned char c : png) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return "{\\pict\\pngblip\\picwgoal" + std::to_string(w * 15) + "\\pichgoal30 " + hex + "}";
}

class SaveAsWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureManagers();
        RegisterRtfWriter();
        saved_ = Options;
        ASSERT_TRUE(SetTempFolderBase(tmp.str()));
        Options.SaveAsWeb.SepFldr = true;
        Options.SaveAsWeb.DefImgFmt = wifPng;
        doc = std::make_unique<TDoc>(true);
        ASSERT_TRUE(testing_support::LoadFromMemory(
            *doc, "{\\rtf1\\ansi One " + PictRtf(3) + " two " + PictRtf(5) + "\\par}"));
        doc->FileName = (dir / "doc.rtf").string();
        // The file dialog takes the proposed name unless a test says otherwise.
        SetWebPageFileChooser([this](std::string& name) {
            proposed.push_back(name);
            if (chosen.empty()) return false;
            name = chosen;
            return true;
        });
        chosen = (dir / "doc.htm").string();
    }
    void TearDown() override {
        SetWebPageFileChooser({});
        SetSaveAsWebShownHook({});
        Options = saved_;
        ResetTempFolder();
    }
    testing_support::TempDir dir, tmp;
    std::unique_ptr<TDoc> doc;
    std::vector<std::string> proposed;  // what the file dialog was offered, each time
    std::string chosen;                 // what it answers; empty: Cancel

private:
    TOptions saved_;
};

TEST_F(SaveAsWebTest, TheDialogNamesRenamesAndSaves) {
    testing_support::MessageCatcher catcher;
    SetSaveAsWebShownHook([&](TSaveAsWebForm& f) {
        ASSERT_EQ(f.Images.size(), 2u);
        EXPECT_EQ(f.HTMLFileNameEdt->GetText(), (dir / "doc.htm").string());
        EXPECT_EQ(f.ImgLstBx->Item(0), "Img00001.png");
        EXPECT_EQ(f.ImgLstBx->Item(1), "Img00002.png");
        // No folder parts: refused, nothing changes.
        f.ImgLstBx->SetItemIndex(0);
        f.ImgFileNameEdt->SetText("../escape.png");
        f.ImgFileNameEdtExit();
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("could not create file"), std::string::npos);
        EXPECT_EQ(f.ImgLstBx->Item(0), "Img00001.png");
        // The second picture's name: the first moves to a new number.
        f.ImgFileNameEdt->SetText("Img00002");
        f.ImgFileNameEdtExit();
        EXPECT_EQ(f.ImgLstBx->Item(0), "Img00002.png");
        EXPECT_NE(f.ImgLstBx->Item(1), "Img00002.png");
        f.TitleEdt->SetText("Title </title><script>");
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    });
    EXPECT_EQ(SaveDocAsWebPage(*doc), scSaved);
    const std::string page = testing_support::ReadFileBytes(dir / "doc.htm");
    EXPECT_NE(page.find("<title>Title &lt;/title&gt;&lt;script&gt;</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"doc_files/Img00002.png\""), std::string::npos) << page;
    EXPECT_TRUE(fs::exists(dir / "doc_files" / "Img00002.png"));
    EXPECT_EQ(doc->FileName, (dir / "doc.rtf").string());
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(dir / "doc_files")) count += e.is_regular_file();
    EXPECT_EQ(count, 2u);
}

// The background: a colour from the box, a picture that must exist, the
// preview showing both, and the page carrying them.
TEST_F(SaveAsWebTest, BackgroundColourAndPicture) {
    platform::Bitmap red(2, 2);
    red.Fill(0x0000FF);
    testing_support::WriteFileBytes(dir / "red.png", EncodePng(red));
    testing_support::MessageCatcher catcher;
    SetSaveAsWebShownHook([&](TSaveAsWebForm& f) {
        EXPECT_EQ(f.BkColorCmbBx->Item(f.BkColorCmbBx->ItemIndex()), "(None)");
        EXPECT_EQ(f.PictEdit->GetText(), "(None)");
        EXPECT_FALSE(f.ClearPictBtn->Enabled());
        int black = -1;
        for (int i = 0; i < f.BkColorCmbBx->ItemCount(); ++i)
            if (f.BkColorCmbBx->ItemObject(i) == 0) black = i;
        ASSERT_GE(black, 0);
        f.BkColorCmbBx->SetItemIndex(black);
        f.BkColorCmbBxChange();
        EXPECT_EQ(Options.SaveAsWeb.BkClr, 0);
        // Black page: black behind, and the sample text in a colour that shows on it.
        platform::Bitmap look = f.PaintBackgroundPreview(140, 100);
        EXPECT_EQ(look.Pixel(3, 97) & 0xFFFFFF, 0u);
        bool inked = false;
        for (int y = 2; y < 98 && !inked; ++y)
            for (int x = 2; x < 138 && !inked; ++x) inked = (look.Pixel(x, y) & 0xFFFFFF) != 0;
        EXPECT_TRUE(inked);
        // A picture that is not there stops the save with a warning.
        Options.SaveAsWeb.BkImg = (dir / "gone.png").string();
        f.UpdateBackground();
        EXPECT_TRUE(f.ClearPictBtn->Enabled());
        EXPECT_FALSE(f.CommitFields());
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("Cannot open file"), std::string::npos);
        // One that is there is tiled over the preview.
        Options.SaveAsWeb.BkImg = (dir / "red.png").string();
        f.UpdateBackground();
        EXPECT_EQ(f.PictEdit->GetText(), (dir / "red.png").string());
        look = f.PaintBackgroundPreview(140, 100);
        EXPECT_EQ(look.Pixel(3, 97) & 0xFFFFFF, 0x0000FFu);
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    });
    EXPECT_EQ(SaveDocAsWebPage(*doc), scSaved);
    const std::string page = testing_support::ReadFileBytes(dir / "doc.htm");
    EXPECT_NE(page.find("<body bgcolor=black background=\"doc_files/doc_background.png\">"), std::string::npos) << page;
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "doc_files" / "doc_background.png").compare(1, 3, "PNG"), 0);
    // Clearing the picture leaves the colour.
    SetSaveAsWebShownHook([&](TSaveAsWebForm& f) {
        f.ClearPictBtnClick();
        EXPECT_TRUE(Options.SaveAsWeb.BkImg.empty());
        EXPECT_EQ(f.PictEdit->GetText(), "(None)");
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    });
    EXPECT_EQ(SaveDocAsWebPage(*doc), scSaved);
    EXPECT_NE(testing_support::ReadFileBytes(dir / "doc.htm").find("<body bgcolor=black>"), std::string::npos);
}

// The picture preview shows the selected picture as converted, centred and
// never enlarged; with nothing selected it shows "(None)".
TEST_F(SaveAsWebTest, PicturePreviewShowsTheConvertedPicture) {
    TSaveAsWebForm form(nullptr, *doc);
    form.Init((dir / "doc.htm").string());
    ASSERT_EQ(form.Images.size(), 2u);
    platform::Bitmap converted;
    ASSERT_TRUE(DecodePng(testing_support::ReadFileBytes(form.Images[0]->ChosenFile()), converted));
    const platform::Bitmap look = form.PaintImagePreview(210, 80);
    const platform::ColorRef window = platform::ui::ResolveColor(platform::ui::clWindow) & 0xFFFFFF;
    EXPECT_EQ(look.Pixel(0, 0) & 0xFFFFFF, window);
    EXPECT_EQ(look.Pixel(105, 40) & 0xFFFFFF, converted.Pixel(1, 1) & 0xFFFFFF);
    EXPECT_EQ(look.Pixel(110, 40) & 0xFFFFFF, window);  // 3 pixels wide: not enlarged
    form.ImgLstBx->SetItemIndex(-1);
    const platform::Bitmap none = form.PaintImagePreview(210, 80);
    bool inked = false;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 210; ++x) inked = inked || (none.Pixel(x, y) & 0xFFFFFF) != window;
    EXPECT_TRUE(inked);
}

// The page's file is chosen in the file dialog first, and again with
// "..."; cancelling it saves nothing and shows no page dialog.
TEST_F(SaveAsWebTest, TheFileDialogChoosesThePage) {
    bool shown = false;
    SetSaveAsWebShownHook([&](TSaveAsWebForm& f) {
        shown = true;
        EXPECT_TRUE(f.HTMLFileNameEdt->ReadOnly());
        EXPECT_EQ(f.HTMLFileNameEdt->GetText(), (dir / "first.htm").string());
        chosen = (dir / "second.htm").string();
        f.ChangeFileNameBtn->Click();
        EXPECT_EQ(f.HTMLFileNameEdt->GetText(), chosen);
        chosen.clear();
        f.ChangeFileNameBtn->Click();  // cancelled: the name stays
        EXPECT_EQ(f.HTMLFileNameEdt->GetText(), (dir / "second.htm").string());
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
    });
    chosen.clear();
    EXPECT_EQ(SaveDocAsWebPage(*doc), scCancelled);
    EXPECT_FALSE(shown);
    EXPECT_EQ(proposed, std::vector<std::string>{(dir / "doc.htm").string()});

    chosen = (dir / "first.htm").string();
    EXPECT_EQ(SaveDocAsWebPage(*doc), scSaved);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(fs::exists(dir / "second.htm"));
    EXPECT_FALSE(fs::exists(dir / "first.htm"));
    EXPECT_FALSE(fs::exists(dir / "doc.htm"));
    ASSERT_EQ(proposed.size(), 4u);
    EXPECT_EQ(proposed[2], (dir / "first.htm").string()) << "\"...\" starts from the name shown";
}

TEST_F(SaveAsWebTest, CancelKeepsTheOptions) {
    SetSaveAsWebShownHook([](TSaveAsWebForm& f) {
        f.SepFldrChkBx->SetChecked(false);
        f.DefImgFmtCmbBx->SetItemIndex(wifJpeg);
        f.DefImgFmtCmbBxClick();
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkCancel]->Click(); });
    });
    EXPECT_EQ(SaveDocAsWebPage(*doc), scCancelled);
    EXPECT_TRUE(Options.SaveAsWeb.SepFldr);
    EXPECT_EQ(Options.SaveAsWeb.DefImgFmt, wifPng);
    EXPECT_FALSE(fs::exists(dir / "doc.htm"));
}

TEST_F(SaveAsWebTest, SaveAsOffersAWebPageAsACopy) {
    TSaveCommandHooks hooks = SetSaveCommandHooks({});
    TSaveCommandHooks mine = hooks;
    mine.DocPropertiesDialog = [](TDoc&) { return true; };
    mine.SaveDialog = [&](TSaveDialogRequest& r) {
        r.FileName = (dir / "web.htm").string();
        r.Format = kWebPageSaveType;
        return true;
    };
    SetSaveCommandHooks(mine);
    doc->Format = dfmtRtf;
    EXPECT_EQ(DocSaveAs(*doc, doc->FileName, true), scSaved);
    SetSaveCommandHooks(hooks);
    EXPECT_TRUE(fs::exists(dir / "web.htm"));
    EXPECT_TRUE(fs::exists(dir / "web_files" / "Img00001.png"));
    EXPECT_EQ(doc->FileName, (dir / "doc.rtf").string());
    EXPECT_EQ(doc->Format, dfmtRtf);
}

}  // namespace

namespace {
// A picture of the dialog for a person to look at, on a virtual display.
TEST_F(SaveAsWebTest, ScreenshotOfTheDialog) {
    const char* out = std::getenv("VEL_SAVEASWEB_SHOT");
    if (!out) GTEST_SKIP() << "set VEL_SAVEASWEB_SHOT to a PNG path under xvfb-run";
    SetSaveAsWebShownHook([&](TSaveAsWebForm& f) {
        forms_testing::AfterShow(f, [&f, out] {
            f.SetLeft(0);
            f.SetTop(0);
            platform::ui::SaveScreenImage(out, 600, 620);
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 300);
    });
    SaveDocAsWebPage(*doc);
}
}  // namespace

namespace {
// Save Selection As: the selected fragment alone goes into the new file,
// the document keeps its name; separate fragments are refused.
TEST_F(SaveAsWebTest, SaveSelectionAsWritesTheFragment) {
    TSaveCommandHooks hooks = SetSaveCommandHooks({});
    TSaveCommandHooks mine = hooks;
    mine.SaveDialog = [&](TSaveDialogRequest& r) {
        EXPECT_EQ(r.Title, "Save Selection As");
        r.FileName = (dir / "part.rtf").string();
        r.Format = dfmtRtf;
        return true;
    };
    SetSaveCommandHooks(mine);
    doc->FinishInit();
    doc->Selection->SetSingle(0, 0, 0, 3);
    EXPECT_EQ(DocSaveSelectionAs(*doc), scSaved);
    const std::string part = testing_support::ReadFileBytes(dir / "part.rtf");
    EXPECT_NE(part.find("One"), std::string::npos);
    EXPECT_EQ(part.find("two"), std::string::npos);
    EXPECT_EQ(doc->FileName, (dir / "doc.rtf").string());
    testing_support::MessageCatcher catcher;
    doc->Selection->SetSingle(0, 0, 0, 1);
    doc->Selection->Insert(1, TFragment{TDocPos{0, 5, 0, 0}, TDocPos{0, 6, 0, 0}});
    EXPECT_EQ(DocSaveSelectionAs(*doc), scCancelled);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("non-contiguous"), std::string::npos);
    SetSaveCommandHooks(hooks);
}
}  // namespace

namespace {
// Saving three selected pictures after choosing Photo07.jpg writes Photo07,
// then the next numbers, passing over a name that exists.
TEST_F(SaveAsWebTest, SelectedPicturesTakeTheFollowingNumbers) {
    doc = std::make_unique<TDoc>(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(
        *doc, "{\\rtf1\\ansi " + PictRtf(3) + PictRtf(4) + PictRtf(5) + "\\par}"));
    doc->FinishInit();
    doc->Selection->SetSingle(0, 0, 0, 3);
    testing_support::WriteFileBytes(dir / "Photo08.jpg", "taken");
    TSaveCommandHooks hooks = SetSaveCommandHooks({});
    TSaveCommandHooks mine = hooks;
    int asked = 0;
    mine.PictureSaveDialog = [&](TSaveDialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.Title, "Save Picture As");
        r.FileName = (dir / "Photo07.jpg").string();
        r.Format = 3;  // JPEG
        return true;
    };
    SetSaveCommandHooks(mine);
    EXPECT_EQ(DocSavePictures(*doc), scSaved);
    SetSaveCommandHooks(hooks);
    EXPECT_EQ(asked, 1);
    for (const char* name : {"Photo07.jpg", "Photo09.jpg", "Photo10.jpg"})
        EXPECT_EQ(testing_support::ReadFileBytes(dir / name).rfind("\xFF\xD8\xFF", 0), 0u) << name;
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "Photo08.jpg"), "taken");
    EXPECT_EQ(Options.Internal.SavePict_Index, 11);
}
}  // namespace

namespace {
// Preview in Browser: the page and its pictures go into a private temporary
// folder, only the desktop's handler is started on it, the next preview
// replaces the folder, and the document keeps its name and format.
TEST_F(SaveAsWebTest, PreviewInBrowserWritesAPrivateCopyAndOpensIt) {
    std::vector<std::vector<std::string>> started;
    platform::Launcher old = platform::SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
        started.push_back(argv);
        return true;
    });
    std::vector<fs::path> pages;
    {
        TSaveAsWebForm form(nullptr, *doc);
        form.Init((dir / "doc.htm").string());
        for (int run = 0; run < 2; ++run) {
            EXPECT_TRUE(form.PagePreviewBtnClick());
            ASSERT_EQ(started.size(), size_t(run + 1));
            ASSERT_EQ(started.back().size(), 2u);
            EXPECT_EQ(started.back()[0], "xdg-open");
            const fs::path page = started.back()[1];
            pages.push_back(page);
            EXPECT_EQ(page.filename(), "doc.htm");
            EXPECT_NE(page.parent_path(), dir.path());
            EXPECT_TRUE(fs::exists(page));
            EXPECT_TRUE(fs::exists(page.parent_path() / "doc_files" / "Img00001.png"));
            EXPECT_FALSE(fs::exists(page.parent_path() / "left.txt")) << "the earlier preview's folder goes";
            testing_support::WriteFileBytes(page.parent_path() / "left.txt", "x");
        }
        // The list shows each picture with its size.
        platform::Bitmap canvas(200, 17);
        platform::DeviceContext dc(canvas);
        form.ImgLstBxDrawItem(dc, 0, platform::Rect{0, 0, 200, 17});
        form.ImgLstBxDrawItem(dc, 5, platform::Rect{0, 0, 200, 17});  // no such item: nothing drawn but the ground
    }
    platform::SetLauncher(old);
    EXPECT_FALSE(fs::exists(dir / "doc.htm"));
    EXPECT_EQ(doc->FileName, (dir / "doc.rtf").string());
}
}  // namespace

namespace {
// A picture of the dialog with its picture list (scripts/screenshot-dialogs).
TEST_F(SaveAsWebTest, WebDialogPictures) {
    const char* shots = std::getenv("VEL_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    SetSaveAsWebShownHook([&](TSaveAsWebForm& f) {
        forms_testing::AfterShow(f, [&f, shots] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(shots) + "/savewebpage.png"));
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    SaveDocAsWebPage(*doc);
}
}  // namespace
