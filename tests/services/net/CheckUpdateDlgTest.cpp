// The Check for Updates dialog against an https server on 127.0.0.1: a
// newer version shows its changes and its setup reaches the chosen folder
// only checked; no newer version and a beta end with their messages.
#include "services/net/CheckUpdateDlg.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "services/net/Sha256.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Description(const std::string& version, const std::string& general) {
    return "[General]\nUpdate_Count=1\n" + general + "[Update_1]\nVersion=" + version +
           "\nRelease_Date=20261201\nDetails=Faster||Safer\n";
}

void WaitForDownload(TCheckUpdateForm& form) {
    while (form.Downloading()) {
        form.PollDownload();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(CheckUpdateDialog, AgainstAnHttpsServer) {
    testing_support::TempDir certs, site, logs, desktop;
    if (!testing_support::MakeTestCertificate(certs.path())) GTEST_SKIP() << "openssl is not installed";
    testing_support::ScriptedHttpServer server((logs / "requests.log").string(), site.str(), certs.str());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    const std::string setup(200000, 'z');
    testing_support::WriteFileBytes(site / "setup.run", setup);
    const bool savedReminder = Options.Internal.ChkForUpdts;

    const struct {
        const char* name;
        std::string description;
        uint16_t answer;         // to every question
        bool newer;
        bool setupKept;
        std::vector<std::string> messages;  // the start of each message shown
        std::vector<std::string> links;
    } cases[] = {
        {"newer, setup checks out", Description("1.7.0.0", "Update_URL=setup.run\nUpdate_SHA256=" + Sha256Hex(setup) + "\n"),
         mrYes, true, true, {"Download the setup", "The setup of Velmoria 1.7.0.0 was saved"}, {}},
        {"newer, wrong hash", Description("1.7.0.0", "Update_URL=setup.run\nUpdate_SHA256=" + Sha256Hex("other") + "\n"),
         mrYes, true, false, {"Download the setup", "The downloaded setup does not match"}, {}},
        {"newer, not downloaded", Description("1.7.0.0", "Update_URL=setup.run\nUpdate_SHA256=" + Sha256Hex(setup) + "\n"),
         mrNo, true, false, {"Download the setup"}, {}},
        {"none", Description("1.6.6.1", ""), mrOk, false, false, {"You are using the latest version"}, {}},
        {"beta, visited", Description("1.6.6.1", "Beta_Version=1.6.7.0\nBeta_URL=beta.htm\n"), mrYes, false, false,
         {"You are using the latest public version"}, {server.Url("/static/beta.htm")}},
        {"beta elsewhere, no link", Description("1.6.6.1", "Beta_Version=1.6.7.0\nBeta_URL=https://elsewhere.test/\n"), mrYes,
         false, false, {"You are using the latest public version"}, {}},
    };
    for (const auto& c : cases) {
        testing_support::WriteFileBytes(site / "update_velmoria_en.txt", c.description);
        testing_support::MessageCatcher catcher(c.answer);
        std::vector<std::string> links;
        {
            TCheckUpdateForm form(nullptr);
            form.UpdateBase = server.Url("/static/");
            form.Limits.CaFile = (certs / "cert.pem").string();
            form.SetupFolder = desktop.str();
            form.OpenLink = [&](const std::string& url) { links.push_back(url); };
            form.AutoCheckChkBx->SetChecked(false);
            form.ContinueBtnClick();
            EXPECT_EQ(form.NewVerFoundLbl->Visible(), c.newer) << c.name;
            if (c.newer) {
                EXPECT_NE(form.NewVerFoundLbl->GetText().find("Version 1.7.0.0 of Velmoria"), std::string::npos);
                EXPECT_NE(form.DetailsMemo->GetText().find("Faster"), std::string::npos);
                EXPECT_TRUE(form.UpdtBtn->Enabled()) << c.name;
                form.UpdtBtnClick();
                WaitForDownload(form);
                EXPECT_EQ(form.Downloaded.Ok, c.setupKept) << c.name << ": " << form.Downloaded.Error;
            }
        }
        EXPECT_FALSE(Options.Internal.ChkForUpdts) << c.name;  // the box's value is kept
        ASSERT_EQ(catcher.messages.size(), c.messages.size()) << c.name;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(catcher.messages[i].Text.rfind(c.messages[i], 0), 0u) << c.name << ": " << catcher.messages[i].Text;
        EXPECT_EQ(links, c.links) << c.name;
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(desktop.path())) files.push_back(e.path().filename().string());
        EXPECT_EQ(files, c.setupKept ? std::vector<std::string>{"setup.run"} : std::vector<std::string>{}) << c.name;
        if (c.setupKept) {
            EXPECT_EQ(testing_support::ReadFileBytes(desktop / "setup.run"), setup);
            fs::remove(desktop / "setup.run");
        }
    }
    Options.Internal.ChkForUpdts = savedReminder;
}

// Closing while the setup downloads asks first: No goes on, Yes stops the
// download and leaves nothing on the desktop.
TEST(CheckUpdateDialog, ClosingDuringTheDownloadAsksAndCleansUp) {
    testing_support::TempDir certs, site, logs, desktop;
    if (!testing_support::MakeTestCertificate(certs.path())) GTEST_SKIP() << "openssl is not installed";
    testing_support::ScriptedHttpServer server((logs / "requests.log").string(), site.str(), certs.str());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    testing_support::WriteFileBytes(site / "update_velmoria_en.txt",
                                    Description("1.7.0.0", "Update_URL=/stall/100000\nUpdate_SHA256=" + Sha256Hex("x") + "\n"));
    TCheckUpdateForm form(nullptr);
    form.UpdateBase = server.Url("/static/");
    form.Limits.CaFile = (certs / "cert.pem").string();
    form.SetupFolder = desktop.str();
    testing_support::MessageCatcher yes(mrYes);
    form.ContinueBtnClick();
    form.UpdtBtnClick();
    ASSERT_TRUE(form.Downloading());
    {
        testing_support::MessageCatcher no(mrNo);
        EXPECT_FALSE(form.CloseQuery());
        EXPECT_EQ(no.messages.size(), 1u);
        EXPECT_TRUE(form.Downloading());
    }
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_FALSE(form.Downloading());
    EXPECT_FALSE(form.Downloaded.Ok);
    EXPECT_TRUE(fs::is_empty(desktop.path()));
}

// A host that cannot be reached (nothing listens) ends with an error
// message, and an address other than https is never asked.
TEST(CheckUpdateDialog, UnreachableOrInsecureHost) {
    for (const std::string base : {"https://127.0.0.1:1/", "http://127.0.0.1:1/"}) {
        testing_support::MessageCatcher catcher(mrOk);
        TCheckUpdateForm form(nullptr);
        form.UpdateBase = base;
        form.ContinueBtnClick();
        ASSERT_EQ(catcher.messages.size(), 1u) << base;
        EXPECT_EQ(catcher.messages[0].Kind, mkError) << base;
        EXPECT_FALSE(form.NewVerFoundLbl->Visible());
        EXPECT_EQ(form.GetModalResult(), platform::ui::kModalCancel);
    }
}

TEST(CheckUpdateDialog, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    testing_support::TempDir certs, site, logs;
    if (!testing_support::MakeTestCertificate(certs.path())) GTEST_SKIP() << "openssl is not installed";
    testing_support::ScriptedHttpServer server((logs / "requests.log").string(), site.str(), certs.str());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    testing_support::WriteFileBytes(site / "update_velmoria_en.txt",
                                    Description("1.7.0.0", "Update_URL=setup.run\nUpdate_SHA256=" + Sha256Hex("x") + "\n"));
    TCheckUpdateForm form(nullptr);
    form.UpdateBase = server.Url("/static/");
    form.Limits.CaFile = (certs / "cert.pem").string();
    form.Show();
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(form, std::string(dir) + "/check_update.png"));
    form.ContinueBtnClick();
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(form, std::string(dir) + "/check_update_newer.png"));
    form.Hide();
}

}  // namespace
