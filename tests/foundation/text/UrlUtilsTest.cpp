#include <gtest/gtest.h>

#include "foundation/text/UrlUtils.h"

TEST(UrlUtils, RecognitionOfAddressesInText) {
    struct Case {
        const char* text;
        bool scheme, domainDot, topLevel, looksLikeUrl;
    } cases[] = {
        {"www.example.com", true, true, true, true},
        {"HTTP://x.org/page", true, true, false, true},
        {"example.com", false, true, true, true},
        {"report.rtf", false, true, false, false},           // an extension, not a domain
        {"the end.Com", false, true, false, false},          // a capitalised word starts a sentence
        {"SHOUTING.COM", false, true, true, true},
        {"me@host.de", false, true, true, true},
        {"me@host.xyz", false, true, false, true},           // "@" is enough
        {"version 1.5", false, true, false, false},
        {"a.b", false, false, false, false},                 // one letter after the dot
        {"mailto:nobody", true, false, false, false},
        {"dir.\\file", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HasUrlScheme(c.text), c.scheme);
        EXPECT_EQ(HasDomainDot(c.text), c.domainDot);
        EXPECT_EQ(EndsWithTopLevelDomain(c.text), c.topLevel);
        EXPECT_EQ(LooksLikeUrl(c.text), c.looksLikeUrl);
    }
    EXPECT_EQ(AddHttpScheme("example.com"), "http://example.com");
    EXPECT_EQ(AddHttpScheme("ftp://x.org"), "ftp://x.org");
}

TEST(UrlUtils, SplitUrlFillsEveryPart) {
    TURLComponents c;
    SplitUrl("  http://host.com/dir/file.htm;p=1?q=2#frag ", c);
    EXPECT_EQ(c.Scheme, "http");
    EXPECT_EQ(c.NetLoc, "host.com");
    EXPECT_EQ(c.Path, "dir/file.htm");
    EXPECT_EQ(c.Params, "p=1");
    EXPECT_EQ(c.Query, "q=2");
    EXPECT_EQ(c.Fragment, "frag");
    EXPECT_TRUE(c.AbsolutePath);
    EXPECT_FALSE(c.IsFileScheme);

    SplitUrl("C:\\Docs\\a.rtf", c);
    EXPECT_EQ(c.Scheme, "C");
    EXPECT_EQ(c.Path, "\\Docs\\a.rtf");
    EXPECT_FALSE(c.AbsolutePath);

    SplitUrl("FILE:///C:\\x\\y.htm", c);
    EXPECT_EQ(c.Scheme, "FILE");
    EXPECT_TRUE(c.IsFileScheme);
    EXPECT_EQ(c.NetLoc, "C:");
    EXPECT_EQ(c.Path, "x/y.htm");
}

// The examples of RFC 1808, with leading "../" that climb above the root
// dropped.
TEST(UrlUtils, ResolveRelativeReferences) {
    const std::string base = "http://a/b/c/d;p?q#f";
    struct Case {
        const char* relative;
        const char* expected;
    } cases[] = {
        {"g", "http://a/b/c/g"},          {"./g", "http://a/b/c/g"},       {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},             {"//g", "http://g"},             {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},      {"#s", "http://a/b/c/d;p?q#s"},  {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/d;x"},       {".", "http://a/b/c/"},          {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},            {"../", "http://a/b/"},          {"../g", "http://a/b/g"},
        {"../..", "http://a/"},           {"../../", "http://a/"},         {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},     {"g.", "http://a/b/c/g."},       {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},       {"g/./h", "http://a/b/c/g/h"},   {"g/../h", "http://a/b/c/h"},
        {"gopher:h", "gopher:h"},         {"", "http://a/b/c/d;p?q#f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        TURLComponents parts;
        std::string url;
        ResolveRelativeUrl(base, c.relative, parts, url);
        EXPECT_EQ(url, c.expected);
    }
    TURLComponents parts;
    std::string url;
    ResolveRelativeUrl("", " x/y.htm ", parts, url);
    EXPECT_EQ(url, "x/y.htm");
    ResolveRelativeUrl("http://h/one/two/page.htm", "../pic.gif", parts, url);
    EXPECT_EQ(url, "http://h/one/pic.gif");
    EXPECT_EQ(parts.Path, "one/pic.gif");
}
