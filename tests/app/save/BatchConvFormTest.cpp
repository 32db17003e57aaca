// The Batch Conversion dialog: OK needs a type and files of it, and then
// the documents of the folder are converted and counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/save/BatchConvForm.h"
#include "dialogs/security/PasswordDlg.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Simulate.h"
#include "formats/write/rtf/RtfWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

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
            f.SubFoldChkBx->SetChecked(true);
            f.DestFmtCmbBx->SetItemIndex(6);            // HTML
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    BatchConvert();
    SetBatConvShownHook({});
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

namespace {

// Every target the dialog offers converts, the encrypted one after asking
// its password once; the checked types and both folders come back the
// next time the dialog opens.
TEST(BatConvForm, ConvertsToEveryTargetAndRemembersItsChoices) {
    testing_support::EnsureManagers();
    RegisterRtfWriter();
    testing_support::TempDir src, dest;
    testing_support::WriteFileBytes(src / "a.rtf", "{\\rtf1\\ansi Hello batch\\par}");
    testing_support::WriteFileBytes(src / "b.txt", "Plain batch\r\n");
    const TOptions saved = Options;
    testing_support::MessageCatcher catcher;
    int passwords = 0;
    SetPasswordShownHook([&](TEncPswdForm& f) {
        ++passwords;
        auto* saving = dynamic_cast<TEncPswdForSavingForm*>(&f);
        ASSERT_NE(saving, nullptr);
        forms_testing::AfterShow(f, [saving] {
            for (platform::ui::Edit* box : {saving->PasswordEdit, saving->ReenterEdit}) {
                forms_testing::FocusOn(*box);
                EXPECT_TRUE(platform::ui::SimulateTyping("eight888"));
            }
            saving->Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    const std::vector<std::pair<std::string, std::string>> targets = {
        {"RTF", "rtf"}, {"DOC", "doc"}, {"DOCX", "docx"}, {"COD", "cod"}, {"TXT", "txt"}, {"EPUB", "epub"}, {"HTML", "htm"}};
    for (size_t t = 0; t < targets.size(); ++t) {
        SCOPED_TRACE(targets[t].first);
        const fs::path out = dest / targets[t].first;
        fs::create_directories(out);
        std::vector<bool> checked;
        std::string from, to;
        SetBatConvShownHook([&](TBatConvForm& f) {
            forms_testing::AfterShow(f, [&] {
                for (auto* box : f.TypeChkBx) checked.push_back(box->Checked());
                from = f.SrcPathEdt->GetText();
                to = f.DestPathEdt->GetText();
                if (t == 0) {
                    f.SrcPathEdt->SetText(src.str());
                    f.TypeChkBx[0]->SetChecked(true);
                    f.TypeChkBx[5]->SetChecked(true);
                }
                ASSERT_EQ(f.DestFmtCmbBx->ItemCount(), int(targets.size()));
                f.DestFmtCmbBx->SetItemIndex(int(t));
                f.DestPathEdt->SetText(out.string());
                f.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        BatchConvert();
        if (t > 0) {
            // what the last run chose
            EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false, false, true}));
            EXPECT_EQ(from, src.str());
            EXPECT_EQ((fs::path(to)).filename(), targets[t - 1].first);
        }
        EXPECT_EQ(Options.LoadSave.BatConv_DestFmt, targets[t].first);
        ASSERT_FALSE(catcher.messages.empty());
        EXPECT_EQ(catcher.messages.back().Text, "Converted 2 of 2 documents.");
        for (const char* stem : {"a", "b"}) {
            const fs::path file = out / (std::string(stem) + "." + targets[t].second);
            ASSERT_TRUE(fs::is_regular_file(file)) << file;
            const std::string bytes = testing_support::ReadFileBytes(file);
            // the text is there to read, except in the encrypted files
            if (targets[t].first == "COD") EXPECT_EQ(bytes.find("batch"), std::string::npos);
            if (targets[t].first == "RTF" || targets[t].first == "TXT" || targets[t].first == "HTML")
                EXPECT_NE(bytes.find("batch"), std::string::npos) << file;
        }
    }
    EXPECT_EQ(passwords, 1);
    SetBatConvShownHook({});
    SetPasswordShownHook({});
    Options = saved;
}

}  // namespace
