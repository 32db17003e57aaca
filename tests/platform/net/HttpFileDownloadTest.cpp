// File downloads from a misbehaving server on 127.0.0.1: cuts are resumed
// by range, a file that changed size starts again, a stall, a redirect
// loop, a body over the cap or shorter than announced fail, and nothing
// that did not arrive whole stays on disk. TLS is verified: a self-signed
// server is refused unless its certificate is the one trusted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpDownload.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ScriptedHttpServer;

// Directory iteration comes in no fixed order, so the names are sorted before they can be compared
// with a literal list. Everything directly in the folder is listed, so a leftover partial file
// under whatever name shows up as an extra entry.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the cases one after another against a single server and a single target path, so from the
// second case on a finished download also has to replace the file of the case before it.
TEST(HttpFileDownload, ResumesAndRestartsUntilTheFileIsWhole) {
    testing_support::TempDir dir, out;
    ScriptedHttpServer server((dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    // Here questions counts calls of Ask, and requests holds the expected log lines: the path,
    // then the range asked for, or "-" for none. In the /grow case half of 5000 bytes arrives, the
    // resume from 2500 finds another size, and the file is fetched again from the start as 5100
    // letters: three requests, one restart, yet one question, since the restart itself is not
    // asked about.
    const struct {
        const char* path;
        std::string body;
        int questions;
        std::vector<std::string> requests;
        int restarts;
    } cases[] = {
        {"/file/5000", ScriptedHttpServer::Letters(5000), 0, {"/file/5000 -"}, 0},
        {"/cut/5000", ScriptedHttpServer::Letters(5000), 1, {"/cut/5000 -", "/cut/5000 bytes=2500-"}, 0},
        {"/norange/5000", ScriptedHttpServer::Letters(5000), 1, {"/norange/5000 -", "/norange/5000 bytes=2500-"}, 0},
        {"/grow/5000", ScriptedHttpServer::Letters(5100, 7), 1,
         {"/grow/5000 -", "/grow/5000 bytes=2500-", "/grow/5000 -"}, 1},
        {"/to/file/300", ScriptedHttpServer::Letters(300), 0, {"/to/file/300 -", "/file/300 -"}, 0},
    };
    for (const auto& c : cases) {
        // The log keeps growing over all cases; the lines past this count are the ones the current
        // case caused.
        const size_t before = server.Requests().size();
        int questions = 0;
        uint64_t lastReceived = 0, lastTotal = 0;
        int reports = 0;
        platform::HttpFileDownloadOptions options;
        // Says yes to the first four questions and no to the fifth, so a download that never
        // completes ends as a failed case instead of retrying forever.
        options.Ask = [&](const std::string& question) {
            EXPECT_NE(question.find("127.0.0.1"), std::string::npos) << question;
            return ++questions < 5;
        };
        // The received count may not exceed the final body even after a resume or a restart; bytes
        // counted twice would show here. The last report must state the full size in both numbers.
        options.Progress = [&](uint64_t received, uint64_t total) {
            EXPECT_LE(received, c.body.size()) << c.path;
            lastReceived = received;
            lastTotal = total;
            ++reports;
        };
        const std::filesystem::path target = out / "setup.bin";
        const platform::HttpDownloadResult r = platform::HttpDownloadToFile(server.Url(c.path), target.string(), options);
        EXPECT_TRUE(r.Ok) << c.path << ": " << r.Error;
        EXPECT_EQ(testing_support::ReadFileBytes(target), c.body) << c.path;
        EXPECT_EQ(r.Bytes, c.body.size()) << c.path;
        EXPECT_EQ(questions, c.questions) << c.path;
        EXPECT_EQ(r.Restarts, c.restarts) << c.path;
        EXPECT_EQ(lastReceived, c.body.size()) << c.path;
        EXPECT_EQ(lastTotal, c.body.size()) << c.path;
        EXPECT_GE(reports, 2) << c.path;
        const std::vector<std::string> all = server.Requests();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.requests) << c.path;
        EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"setup.bin"}) << c.path;
    }
}

// Each case starts with "old" in the target and must end with it: a failed download neither
// touches the existing file nor leaves a second one beside it.
TEST(HttpFileDownload, FailuresLeaveNoPartialFile) {
    testing_support::TempDir dir, out;
    ScriptedHttpServer server((dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    platform::HttpDownloadLimits capped;
    // Below the 5000 bytes served. With /file/5000 the announced length is enough to refuse, while
    // /nolength/5000 is caught by counting what arrives.
    capped.MaxBytes = 4000;
    platform::HttpDownloadLimits impatient;
    // Keeps the stall case down to about a second of waiting.
    impatient.StallSeconds = 1;
    const struct {
        const char* name;
        std::string path;
        platform::HttpDownloadLimits limits;
        bool answer;  // to a retry question
        // -1 installs no Ask at all and skips the count; 0 installs one that must not be called,
        // because a missing file or a wrong scheme is not worth a retry.
        int questions;
    } cases[] = {
        {"cut, no one asked", "/cut/5000", {}, false, -1},
        {"cut, retry refused", "/cut/6000", {}, false, 1},
        {"stalls", "/stall/5000", impatient, false, -1},
        {"redirects in a loop", "/loop/", {}, false, -1},
        {"announces more than the cap", "/file/5000", capped, false, -1},
        {"sends more than the cap", "/nolength/5000", capped, false, -1},
        {"sends less than it announced", "/lie/5000", {}, false, -1},
        {"keeps lying on retry", "/lie/4000", {}, true, 4},
        {"missing", "/missing", {}, true, 0},
        {"not a web address", "file:///etc/passwd", {}, true, 0},
    };
    const std::filesystem::path target = out / "setup.bin";
    for (const auto& c : cases) {
        testing_support::WriteFileBytes(target, "old");
        int questions = 0;
        platform::HttpFileDownloadOptions options;
        options.Limits = c.limits;
        // The fourth question is refused whatever the case answers. "keeps lying on retry"
        // therefore gets yes three times, then no, and ends with a count of 4; "retry refused"
        // ends at 1.
        if (c.questions >= 0)
            options.Ask = [&](const std::string&) { return ++questions < 4 ? c.answer : false; };
        // A path that starts with "file:" is already a whole address and is passed as it stands;
        // the others get the server's address in front.
        const std::string url = c.path.rfind("file:", 0) == 0 ? c.path : server.Url(c.path);
        const platform::HttpDownloadResult r = platform::HttpDownloadToFile(url, target.string(), options);
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_FALSE(r.Error.empty()) << c.name;
        // Bytes is zero even where part of the body had arrived.
        EXPECT_EQ(r.Bytes, 0u) << c.name;
        if (c.questions >= 0) {
            EXPECT_EQ(questions, c.questions) << c.name;
        }
        EXPECT_EQ(testing_support::ReadFileBytes(target), "old") << c.name;
        EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"setup.bin"}) << c.name;
    }
}

// Runs the same server over TLS with a certificate made for the test: first with the default
// trust, then with that certificate named in CaFile.
TEST(HttpFileDownload, VerifiesTheServersCertificate) {
    testing_support::TempDir certs, dir, out;
    if (!testing_support::MakeTestCertificate(certs.path())) GTEST_SKIP() << "openssl is not installed";
    ScriptedHttpServer server((dir / "requests.log").string(), "", certs.str());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    const std::filesystem::path target = out / "f.bin";

    // Filled beforehand, so the empty check shows that a refused connection clears the caller's
    // string.
    std::string body = "old";
    platform::HttpDownloadResult r = platform::HttpDownload(server.Url("/file/100"), body);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(body.empty());
    r = platform::HttpDownloadToFile(server.Url("/file/100"), target.string());
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(std::filesystem::exists(target));

    platform::HttpDownloadLimits trusted;
    trusted.CaFile = (certs / "cert.pem").string();
    r = platform::HttpDownload(server.Url("/file/100"), body, trusted);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(body, ScriptedHttpServer::Letters(100));
    // A secure address never leads to an insecure one.
    r = platform::HttpDownload(server.Url("/plain/file/100"), body, trusted);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("insecure"), std::string::npos) << r.Error;
    EXPECT_TRUE(body.empty());
    // The log still ends with the first address, so the refusal came before this server saw a
    // further request.
    EXPECT_EQ(server.Requests().back(), "/plain/file/100 -");
    platform::HttpFileDownloadOptions options;
    options.Limits = trusted;
    r = platform::HttpDownloadToFile(server.Url("/cut/3000"), target.string(), options);
    EXPECT_FALSE(r.Ok);  // a cut with no one to ask
    // The same options with an Ask added: the resumed connection has to be verified with the same
    // CaFile for the file to become whole.
    options.Ask = [](const std::string&) { return true; };
    r = platform::HttpDownloadToFile(server.Url("/cut/3000"), target.string(), options);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(testing_support::ReadFileBytes(target), ScriptedHttpServer::Letters(3000));
}

// The question of a worker's download reaches the user-interface side
// through the status record; stopping while it waits cancels the download.
TEST(HttpFileDownload, WorkerAsksThroughTheStatusRecord) {
    testing_support::TempDir dir, out;
    ScriptedHttpServer server((dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";
    for (const bool retry : {true, false}) {
        // The worker holds references to status, options, target and r, so all of them are
        // declared before the thread and outlive its join.
        platform::TDownloadStatus status;
        platform::HttpFileDownloadOptions options;
        options.Status = &status;
        const std::filesystem::path target = out / (retry ? "a.bin" : "b.bin");
        platform::HttpDownloadResult r;
        std::thread worker([&] { r = platform::HttpDownloadToFile(server.Url(retry ? "/cut/8000" : "/cut/9000"), target.string(), options); });
        std::string question;
        // Polls as a user interface would. The check for Failed ends the loop when the download
        // gives up without asking; question then fails the check below.
        while (!status.TakeQuestion(question) && status.State() != platform::TDownloadState::Failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NE(question.find("127.0.0.1"), std::string::npos) << retry;
        if (retry)
            status.Answer(true);
        else
            status.RequestStop();
        status.WaitForEnd();
        // WaitForEnd alone is not enough to read r: the worker assigns it after HttpDownloadToFile
        // has returned, and join waits for that too.
        worker.join();
        EXPECT_EQ(r.Ok, retry) << r.Error;
        EXPECT_EQ(r.Cancelled, !retry);
        // A stop has no state of its own in the record: it ends as Failed, and Cancelled in the
        // result tells it from other failures.
        EXPECT_EQ(status.State(), retry ? platform::TDownloadState::Finished : platform::TDownloadState::Failed);
        EXPECT_EQ(std::filesystem::exists(target), retry);
        if (retry) {
            EXPECT_EQ(testing_support::ReadFileBytes(target), ScriptedHttpServer::Letters(8000));
        }
    }
    EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"a.bin"});
}

}  // namespace
