// Downloads from a server on 127.0.0.1: a file arrives whole; a missing
// one, a body over the size cap, too many redirects and schemes other than
// http and https fail with an empty body.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/HttpDownload.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

namespace {

TEST(HttpDownload, FetchesWithinItsLimits) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "pic.png", std::string(5000, 'x'));
    testing_support::LocalHttpServer server(dir.str(), (dir / "requests.log").string());
    if (!server.Port()) GTEST_SKIP() << "python3 is not installed";

    std::string body = "old";
    platform::HttpDownloadResult r = platform::HttpDownload(server.Url("/pic.png"), body);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(body, std::string(5000, 'x'));

    r = platform::HttpDownload(server.Url("/redirect/3"), body);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Redirects, 4);
    EXPECT_EQ(body.size(), 5000u);

    const struct {
        const char* name;
        std::string url;
        platform::HttpDownloadLimits limits;
    } failures[] = {
        {"missing", server.Url("/none.png"), {}},
        {"too large", server.Url("/pic.png"), {4999, 60, 15, 5}},
        {"too many redirects", server.Url("/redirect/5"), {}},
        {"file scheme", "file://" + (dir / "pic.png").string(), {}},
        {"ftp scheme", "ftp://127.0.0.1/pic.png", {}},
        {"no scheme", "127.0.0.1/pic.png", {}},
    };
    for (const auto& f : failures) {
        body = "old";
        r = platform::HttpDownload(f.url, body, f.limits);
        EXPECT_FALSE(r.Ok) << f.name;
        EXPECT_FALSE(r.Error.empty()) << f.name;
        EXPECT_TRUE(body.empty()) << f.name;
    }
}

}  // namespace
