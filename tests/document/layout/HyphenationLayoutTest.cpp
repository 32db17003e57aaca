// Automatic hyphenation with the data file the build makes: words divide at
// their real points, addresses and file names never divide, and a missing or
// damaged file only leaves the words whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "LineBreakTestSupport.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/MessageBox.h"
#include "proofing/Hyphenation.h"

using namespace layout_test;

namespace {

void UseHyphFile(const std::string& path) {
    THyphModuleSetup setup;
    setup.Path = path;
    setup.ReadUserWords = false;
    ResetHyphManager(setup);
}

class HyphenationLayoutTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        SetMessagesSuppressed(true);
        doc().AutoHyphenate = 1;
        doc().HyphenationZone = 0;
        doc().HyphenateCaps = 1;
    }
    void TearDown() override {
        UseHyphFile(std::filesystem::temp_directory_path() / "vel-no-hyphenation.dat");
        SetMessagesSuppressed(false);
        LayoutFixture::TearDown();
    }
    // "aaaa " + word in US English, on a line with room for `room` and a
    // little more; returns the paragraph broken into lines.
    TPar& Layout(const std::string& text, const std::string& room) {
        const auto w = Widths(serif_, 24);
        const int32_t twips = doc().BasePixelsToTwips((TextWidth(w, room) + w['a'] / 2) / 8) + 1;
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Attr(caLanguage, 0x0409).Text(text);
        b->End();
        par.NormalizeTags();
        Break(par, twips);
        return par;
    }
};

TEST_F(HyphenationLayoutTest, USEnglishDividesHyphenationAtItsRealPoints) {
    if (!std::filesystem::exists(VEL_HYPHENATION_FILE)) GTEST_SKIP() << "no " << VEL_HYPHENATION_FILE;
    UseHyphFile(VEL_HYPHENATION_FILE);
    const auto w = Widths(serif_, 24);
    struct Case {
        const char* room;      // what fits on the first line
        int32_t secondLine;    // where the second line starts
        const char* lineEnd;   // the first line's text as shown
    };
    const Case cases[] = {
        {"aaaa hy-", 7, "aaaa hy-"},
        {"aaaa hyphen-", 11, "aaaa hyphen-"},
        {"aaaa hyphena", 11, "aaaa hyphen-"},  // "hyphena-" is no division
        {"aaaa h", 5, "aaaa "},                // too little room for "hy-"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        TPar& par = Layout("aaaa hyphenation", c.room);
        ASSERT_GE(par.LineCount(), 2);
        EXPECT_EQ(Line(par, 1).Start, c.secondLine);
        const bool divided = c.secondLine > 5;
        EXPECT_EQ(bool(Line(par, 0).EndsHyphenated), divided);
        if (divided) EXPECT_EQ(Line(par, 0).Positions[c.secondLine], TextWidth(w, c.lineEnd));
    }
}

TEST_F(HyphenationLayoutTest, AddressesAndFileNamesAreNeverDivided) {
    if (!std::filesystem::exists(VEL_HYPHENATION_FILE)) GTEST_SKIP() << "no " << VEL_HYPHENATION_FILE;
    UseHyphFile(VEL_HYPHENATION_FILE);
    auto& exts = OptionsHolder().FileExts;
    const auto savedExts = exts;
    exts = {"txt"};
    struct Case {
        const char* text;
        const char* room;
        bool divided;
    };
    const Case cases[] = {
        {"aaaa hyphenation", "aaaa hyphen-", true},
        {"aaaa http://hyphenation.org", "aaaa http://hyphen-", false},
        {"aaaa hyphenation@example.org", "aaaa hyphen-", false},
        {"aaaa hyphenation.txt", "aaaa hyphen-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPar& par = Layout(c.text, c.room);
        ASSERT_GE(par.LineCount(), 2);
        EXPECT_EQ(bool(Line(par, 0).EndsHyphenated), c.divided);
    }
    exts = savedExts;
}

TEST_F(HyphenationLayoutTest, AMissingOrDamagedDataFileLeavesWordsWhole) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vel-hyph-layout-" + std::to_string(::getpid()) + ".dat")).string();
    std::string damaged;
    if (std::filesystem::exists(VEL_HYPHENATION_FILE)) {
        std::ifstream in(VEL_HYPHENATION_FILE, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
        for (size_t i = 64; i < damaged.size() / 2; i += 97) damaged[i] = char(~damaged[i]);  // the first blocks
    }
    const std::vector<std::pair<const char*, std::string>> files = {
        {"missing", ""},
        {"not a data file", "plain text"},
        {"damaged blocks", damaged},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        std::remove(path.c_str());
        if (!bytes.empty()) std::ofstream(path, std::ios::binary) << bytes;
        UseHyphFile(path);
        TPar& par = Layout("aaaa hyphenation aaaa hyphenation", "aaaa hyphen-");
        ASSERT_GE(par.LineCount(), 2);
        EXPECT_EQ(Line(par, 1).Start, 5);
        // the user's own words still divide
        GetLangHyphData(0x0409)->SetUserWords({"hyphen-ation"});
        TPar& again = Layout("aaaa hyphenation", "aaaa hyphen-");
        EXPECT_EQ(Line(again, 1).Start, 11);
    }
    std::remove(path.c_str());
}

}  // namespace
