// The Batch Conversion dialog: OK needs a type and files of it, and then
// the documents of the folder are converted and counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/save/BatchConvForm.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "formats/write/rtf/RtfWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// All three presses of OK happen within one showing of the dialog. The first two are refused with
// a message and leave it open, and the third converts and adds the summary, so the messages can be
// checked in the order of the presses.
TEST(BatConvForm, AsksForTypesAndFilesThenConverts) {
    testing_support::EnsureManagers();
    RegisterRtfWriter();
    testing_support::TempDir src, dest;
    testing_support::WriteFileBytes(src / "a.rtf", "{\\rtf1\\ansi Hello\\par}");
    fs::create_directory(src / "sub");
    testing_support::WriteFileBytes(src / "sub" / "b.rtf", "{\\rtf1\\ansi World\\par}");
    const TOptions saved = Options;
    testing_support::MessageCatcher catcher;
    SetBatConvShownHook([&](TBatConvForm& f) {
        forms_testing::AfterShow(f, [&] {
            f.SrcPathEdt->SetText(src.str());
            f.DestPathEdt->SetText(dest.str());
            f.Buttons->ButtonsByKind[dbkOK]->Click();  // no type chosen: stays open
            f.TypeChkBx[5]->SetChecked(true);           // TXT: none in the folder
            f.Buttons->ButtonsByKind[dbkOK]->Click();
            f.TypeChkBx[5]->SetChecked(false);
            f.TypeChkBx[0]->SetChecked(true);
            // Without subfolders only a.rtf would be found. With them b.rtf counts too, giving 2
            // of 2, and its result keeps the "sub" folder below the destination.
            f.SubFoldChkBx->SetChecked(true);
            f.DestFmtCmbBx->SetItemIndex(4);            // HTML
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    BatchConvert();
    // The hook refers to src, dest and other locals of this test, so it must not outlive them.
    SetBatConvShownHook({});
    // Both values are read before Options is restored, because the restore overwrites what the
    // dialog stored.
    const bool subfolders = Options.LoadSave.BatConv_InclSubFldrs;
    const std::string format = Options.LoadSave.BatConv_DestFmt;
    Options = saved;
    ASSERT_EQ(catcher.messages.size(), 3u);
    EXPECT_EQ(catcher.messages[0].Text, "Please choose at least one document type to convert.");
    EXPECT_NE(catcher.messages[1].Text.find("does not contain document files"), std::string::npos);
    EXPECT_EQ(catcher.messages[2].Text, "Converted 2 of 2 documents.");
    EXPECT_TRUE(fs::exists(dest / "a.htm"));
    EXPECT_TRUE(fs::exists(dest / "sub" / "b.htm"));
    EXPECT_TRUE(subfolders);
    EXPECT_EQ(format, "HTML");
}

}  // namespace
