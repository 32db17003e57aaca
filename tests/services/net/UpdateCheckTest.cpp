// The update check: which versions the description file announces, a beta
// only as an https page of the update host, a setup kept only when its
// checksum matches, over https from a server on 127.0.0.1; and the copy of
// updated user files, which never leaves its folders nor follows a link.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/storage/Options.h"
#include "services/net/Sha256.h"
#include "services/net/UpdateCheck.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
constexpr int64_t kRunning = 10606001;  // 1.6.6.1

std::string Description(const std::vector<std::pair<std::string, std::string>>& versions, const std::string& general) {
    std::string text = "[General]\nUpdate_Count=" + std::to_string(versions.size()) + "\n" + general;
    for (size_t i = 0; i < versions.size(); ++i)
        text += "[Update_" + std::to_string(i + 1) + "]\nVersion=" + versions[i].first +
                "\nRelease_Date=20260102\nDetails=" + versions[i].second + "\n";
    return text;
}

TEST(UpdateCheck, Sha256OfKnownTexts) {
    const struct {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.text), c.hex) << c.text.size();
}

TEST(UpdateCheck, ReadsWhichVersionsAreNewer) {
    const std::string base = "https://update.test:8443/files/";
    const struct {
        const char* name;
        std::string text;
        std::string newest;                 // empty: none newer
        std::vector<std::string> inDetails; // in this order
        std::string beta, betaUrl;
    } cases[] = {
        {"older then newer", Description({{"1.6.5.0", "old"}, {"1.7.0.0", "new"}}, ""), "1.7.0.0", {"Version 1.7.0.0", "new"}, "", ""},
        {"newer then older", Description({{"1.7.0.0", "new"}, {"1.6.5.0", "old"}}, ""), "1.7.0.0", {"Version 1.7.0.0"}, "", ""},
        {"two newer, label names the highest", Description({{"1.8.0.0", "b"}, {"1.7.0.0", "a||x"}}, ""), "1.8.0.0",
         {"Version 1.8.0.0", "Version 1.7.0.0", "a\r\nx"}, "", ""},
        {"none", Description({}, ""), "", {}, "", ""},
        {"same version", Description({{"1.6.6.1", "same"}}, ""), "", {}, "", ""},
        {"malformed version", Description({{"1.7", "short"}, {"x.y.z.w", "bad"}}, ""), "", {}, "", ""},
        {"beta on the host", Description({}, "Beta_Version=1.6.7.0\nBeta_URL=https://update.test:8443/beta.htm\n"), "", {}, "1.6.7.0",
         "https://update.test:8443/beta.htm"},
        {"beta page relative", Description({}, "Beta_Version=1.6.7.0\nBeta_URL=beta.htm\n"), "", {}, "1.6.7.0", base + "beta.htm"},
        {"beta page over http", Description({}, "Beta_Version=1.6.7.0\nBeta_URL=http://update.test:8443/beta.htm\n"), "", {}, "1.6.7.0", ""},
        {"beta page elsewhere", Description({}, "Beta_Version=1.6.7.0\nBeta_URL=https://other.test/beta.htm\n"), "", {}, "1.6.7.0", ""},
        {"beta page with a user part", Description({}, "Beta_Version=1.6.7.0\nBeta_URL=https://update.test:8443@evil.test/\n"), "", {}, "1.6.7.0", ""},
        {"beta not newer", Description({}, "Beta_Version=1.6.6.1\nBeta_URL=beta.htm\n"), "", {}, "", ""},
        {"garbage", "\x01\x02[[[=\n=\n[General]\nUpdate_Count=zzz\n", "", {}, "", ""},
    };
    for (const auto& c : cases) {
        const TUpdateReport r = ReadUpdateDescription(c.text, kRunning, base);
        EXPECT_EQ(r.Newer, !c.newest.empty()) << c.name;
        EXPECT_EQ(r.NewestVersion, c.newest) << c.name;
        size_t at = 0;
        for (const std::string& text : c.inDetails) {
            at = r.Details.find(text, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << text;
        }
        if (c.newest.empty()) {
            EXPECT_TRUE(r.Details.empty()) << c.name;
        }
        EXPECT_EQ(r.Details.find("1.6.5.0"), std::string::npos) << c.name;
        EXPECT_EQ(r.BetaVersion, c.beta) << c.name;
        EXPECT_EQ(r.BetaUrl, c.betaUrl) << c.name;
        if (r.Newer) {
            EXPECT_NE(NewerVersionText(r).find("Version " + c.newest + " of Velmoria"), std::string::npos);
        }
    }
}

TEST(UpdateCheck, ReminderIsDueAfterThirtyDays) {
    const int32_t today = UpdateDayNumber(2026, 12, 19);
    const struct {
        bool on;
        int32_t last;
        bool due;
    } cases[] = {{true, today - 30, true}, {true, today - 29, false}, {false, today - 400, false}, {true, today, false}};
    for (const auto& c : cases) {
        TOptions options;
        options.Internal.ChkForUpdts = c.on;
        options.Internal.LastChkForUpd = c.last;
        EXPECT_EQ(IsUpdateCheckDue(options, today), c.due) << c.last;
    }
}

TEST(UpdateCheck, AgainstAnHttpsServer) {
    testing_support::TempDir certs, site, logs, desktop;
    if (!testing_support::MakeTestCertificate(certs.path())) GTEST_SKIP() << "openssl is not installed";
    testing_support::ScriptedHttpServer server((logs / "requests.log").string(), site.str(), certs.str());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    platform::HttpDownloadLimits limits;
    limits.CaFile = (certs / "cert.pem").string();
    const std::string base = server.Url("/static/");
    const std::string setup(70000, 's');
    testing_support::WriteFileBytes(site / "setup.run", setup);

    const struct {
        const char* name;
        std::string description;
        bool newer;
        std::string beta;
    } cases[] = {
        {"newer", Description({{"1.7.0.0", "faster"}}, "Update_URL=setup.run\nUpdate_SHA256=" + Sha256Hex(setup) + "\n"), true, ""},
        {"none", Description({{"1.6.6.1", "this one"}}, ""), false, ""},
        {"beta", Description({}, "Beta_Version=1.6.7.2\nBeta_URL=beta.htm\n"), false, "1.6.7.2"},
    };
    for (const auto& c : cases) {
        testing_support::WriteFileBytes(site / kUpdateDescriptionFile, c.description);
        const TUpdateCheckResult r = CheckForUpdate(base, kRunning, limits);
        ASSERT_TRUE(r.Ok) << c.name << ": " << r.Error;
        EXPECT_EQ(r.Report.Newer, c.newer) << c.name;
        EXPECT_EQ(r.Report.BetaVersion, c.beta) << c.name;
        if (!c.beta.empty()) {
            EXPECT_EQ(r.Report.BetaUrl, base + "beta.htm");
        }
    }

    // Only over https, and only with a certificate that checks out.
    EXPECT_FALSE(CheckForUpdate("http://127.0.0.1:" + std::to_string(server.Port()) + "/static/", kRunning, limits).Ok);
    EXPECT_FALSE(CheckForUpdate(base, kRunning).Ok);

    // The setup is kept when its checksum matches, deleted when it does not.
    platform::HttpFileDownloadOptions options;
    options.Limits = limits;
    const struct {
        const char* name;
        std::string sha;
        bool ok;
    } setups[] = {
        {"matches", Sha256Hex(setup), true},
        {"wrong hash", Sha256Hex(setup + "x"), false},
        {"no hash", "", false},
    };
    for (const auto& s : setups) {
        testing_support::WriteFileBytes(site / kUpdateDescriptionFile,
                                        Description({{"1.7.0.0", "x"}}, "Update_URL=setup.run\nUpdate_SHA256=" + s.sha + "\n"));
        const TUpdateCheckResult check = CheckForUpdate(base, kRunning, limits);
        ASSERT_TRUE(check.Ok) << check.Error;
        const TSetupDownloadResult d = DownloadVerifiedSetup(check.Report, desktop.str(), options);
        EXPECT_EQ(d.Ok, s.ok) << s.name << ": " << d.Error;
        if (s.ok) {
            EXPECT_EQ(testing_support::ReadFileBytes(d.FileName), setup);
            EXPECT_EQ(fs::path(d.FileName).parent_path(), desktop.path());
            fs::remove(d.FileName);
        } else {
            EXPECT_FALSE(d.Error.empty()) << s.name;
        }
        EXPECT_TRUE(fs::is_empty(desktop.path())) << s.name;
    }
}

std::string StampBytes(double value) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

std::string StampLine(double value) {
    const std::string bytes = StampBytes(value);
    std::string line = "*";
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line;
}

TEST(UpdateCheck, CopiesUpdatedUserFilesSafely) {
    testing_support::TempDir root, outside;
    TUpdateFolders f;
    f.SharedHidden = (root / "hidden").string();
    f.UserAppData = (root / "appdata").string();
    f.CommonAppData = (root / "common").string();
    f.SharedPublic = (root / "public").string();
    f.UserDocuments = (root / "docs").string();
    // The documents folder itself may be reached through a link of the user's.
    fs::create_directories(root / "realdocs");
    fs::create_directory_symlink(root / "realdocs", root / "docs");
    for (const std::string& d : {f.SharedHidden, f.UserAppData, f.CommonAppData, f.SharedPublic + "/Sounds",
                                 f.SharedPublic + "/Links", f.UserDocuments + "/Sounds"})
        fs::create_directories(d);
    testing_support::WriteFileBytes(fs::path(f.SharedHidden) / "install_stamp", StampBytes(200.0));
    testing_support::WriteFileBytes(fs::path(f.SharedHidden) / "settings.dat", "new settings");
    testing_support::WriteFileBytes(fs::path(f.UserAppData) / "install_stamp", StampBytes(100.0));
    const std::string pub = f.SharedPublic;
    for (const char* name : {"Sounds/a.vsn", "Sounds/b.vsn", "Sounds/old.vsn", "Sounds/kept.txt", "secret.txt"})
        testing_support::WriteFileBytes(fs::path(pub) / name, std::string("new ") + name);
    testing_support::WriteFileBytes(outside / "target.txt", "outside");
    fs::create_symlink(outside / "target.txt", fs::path(pub) / "Links" / "link.txt");
    testing_support::WriteFileBytes(fs::path(f.UserDocuments) / "Sounds" / "kept.txt", "mine");
    fs::create_symlink(outside.path(), fs::path(f.UserDocuments) / "Escape");
    fs::create_directories(fs::path(pub) / "Escape");
    testing_support::WriteFileBytes(fs::path(pub) / "Escape" / "x.txt", "x");
    const std::string log = StampLine(50.0) + "\r\n" + pub + "/Sounds/old.vsn\r\n" +  // a block the user has
                            StampLine(150.0) + "\r\n" + pub + "/Sounds/a.vsn\r\n" + pub + "/SOUNDS/../secret.txt\r\n" +
                            pub + "/Sounds/kept.txt !\r\n" + pub + "/Links/link.txt\r\n" + pub + "/Escape/x.txt\r\n" +
                            pub + "/Sounds/missing.vsn\r\n" + "/elsewhere/file.txt\r\n" + StampLine(180.0) + "\r\n" +
                            pub + "\\Sounds\\b.vsn\r\n";
    testing_support::WriteFileBytes(fs::path(f.CommonAppData) / "Update.log", log);

    const TCopyUpdatedResult r = CopyUpdatedUserFiles(f);
    EXPECT_TRUE(r.Ran);
    const fs::path docs(f.UserDocuments);
    EXPECT_EQ(testing_support::ReadFileBytes(docs / "Sounds" / "a.vsn"), "new Sounds/a.vsn");
    EXPECT_EQ(testing_support::ReadFileBytes(docs / "Sounds" / "b.vsn"), "new Sounds/b.vsn");
    EXPECT_FALSE(fs::exists(docs / "Sounds" / "old.vsn"));     // in a block older than the user's stamp
    EXPECT_EQ(testing_support::ReadFileBytes(docs / "Sounds" / "kept.txt"), "mine");
    EXPECT_FALSE(fs::exists(docs / "secret.txt"));
    EXPECT_FALSE(fs::exists(docs / "Links"));
    EXPECT_EQ(testing_support::ReadFileBytes(outside / "target.txt"), "outside");
    EXPECT_FALSE(fs::exists(outside / "x.txt"));
    EXPECT_GE(r.Refused.size(), 4u);  // "..", the source link, the destination link, the missing file
    EXPECT_EQ(testing_support::ReadFileBytes(fs::path(f.UserAppData) / "settings.dat"), "new settings");
    EXPECT_EQ(testing_support::ReadFileBytes(fs::path(f.UserAppData) / "install_stamp"), StampBytes(200.0));

    // Now up to date: a second run copies nothing.
    const TCopyUpdatedResult again = CopyUpdatedUserFiles(f);
    EXPECT_FALSE(again.Ran);
    EXPECT_TRUE(again.Copied.empty());
}

}  // namespace
