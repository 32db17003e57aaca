#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/storage/IniFile.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/MessageBox.h"
#include "proofing/Hyphenation.h"

namespace {

using Positions = std::vector<int32_t>;

// The messages queued so far, taken off the queue.
std::vector<std::string> DrainMessages() {
    std::vector<std::string> texts;
    TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest& r) {
        texts.push_back(r.Text);
        return uint16_t(mrOk);
    });
    while (ShowNextQueuedMessage()) {
    }
    SetMessagePresenter(saved);
    return texts;
}

bool Mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const auto& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vel-hyph-" + std::to_string(::getpid()) + "-" + name)).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A manager over a file of these bytes, without the settings store.
void UseFile(const std::string& path) {
    THyphModuleSetup setup;
    setup.Path = path;
    setup.ReadUserWords = false;
    ResetHyphManager(setup);
}

class HyphenationTest : public ::testing::Test {
protected:
    void SetUp() override { DrainMessages(); }
    void TearDown() override {
        for (const auto& p : files_) std::remove(p.c_str());
        UseFile(TempPath("none"));
        DrainMessages();
    }
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string p = TempPath(name);
        WriteFile(p, bytes);
        files_.push_back(p);
        return p;
    }
    std::vector<std::string> files_;
};

// A small English block: one pattern, two exceptions.
std::string SmallFile() {
    THyphExceptions ex;
    ex.Add("abcdefgh", 1u << 3);           // 8 letters: one mask byte
    ex.Add("abcdefghi", 1u << 3 | 1u << 8);  // 9 letters: two
    const std::string raw = EncodeHyphBlock({"a1b"}, ex);
    return BuildHyphFile({{9, DeflateHyphBlock(raw)}});
}

TEST(HyphenationRules, SyllableRulesDivideByVowelsAndEnglishPrefixes) {
    struct Case {
        const char* word;
        bool english;
        const char* divided;
    };
    const Case cases[] = {
        {"water", true, "wa-ter"},
        {"water", false, "wa-ter"},
        {"tantra", false, "tan-tra"},
        {"cat", true, "cat"},              // three letters: no division
        {"underline", true, "un-der-line"},  // "under" row; "line" keeps too few letters after
        {"outside", true, "out-side"},       // the first "out" row
        {"psychology", true, "psy-cho-logy"},
        {"strength", true, "strength"},      // no vowel before a division: it goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(SyllableHyphenation(c.word, c.english), c.divided);
    }
}

TEST(HyphenationRules, APatternCountsOnlyAtItsFirstOccurrenceInTheCombinedMethod) {
    THyphPatternSet set;
    set.Build({"a1b", "x?3y", "not a pattern", "1", "2a2b"});
    EXPECT_EQ(set.Count(), 3u);
    std::vector<int8_t> gaps;
    set.Apply(".abab.", gaps, true);
    EXPECT_EQ(gaps, (std::vector<int8_t>{-1, 2, 2, -1, -1, -1}));  // "2a2b" beats "a1b" at the first "ab"
    set.Apply(".abab.", gaps, false);
    EXPECT_EQ(gaps, (std::vector<int8_t>{-1, 2, 2, 2, 2, -1}));
    set.Apply(".xzy.x.y", gaps, false);  // "?" never stands for the boundary
    EXPECT_EQ(gaps, (std::vector<int8_t>{-1, -1, -1, 3, -1, -1, -1, -1}));
}

TEST(HyphenationRules, PlainPatternMethodKeepsTheMinimumLengths) {
    THyphPatternSet set;
    set.Build({"1b", "1c", "1d", "1e"});
    Positions list;
    LiangHyphenation(set, "abcde", 1, 1, list);
    EXPECT_EQ(list, (Positions{1, 2, 3, 4}));
    LiangHyphenation(set, "abcde", 2, 3, list);
    EXPECT_EQ(list, (Positions{2}));
}

TEST_F(HyphenationTest, UserWordsComeFirstAndWorkWithoutTheDataFile) {
    UseFile(File("small.dat", SmallFile()));
    TLangHyphData& data = *GetLangHyphData(0x0409);
    ASSERT_TRUE(data.HasModuleData);
    Positions list;
    HyphenateWord(data, "abcdefgh", list);
    EXPECT_EQ(list, (Positions{3}));
    HyphenateWord(data, "ABCDEFGHI", list);  // looked up in lower case
    EXPECT_EQ(list, (Positions{3, 8}));
    data.SetUserWords({"ab-cdefgh", "c-at"});
    HyphenateWord(data, "abcdefgh", list);  // the exception is not consulted
    EXPECT_EQ(list, (Positions{2}));
    HyphenateWord(data, "Cat", list);  // three letters still divide as the user says
    EXPECT_EQ(list, (Positions{1}));

    UseFile(TempPath("missing.dat"));
    TLangHyphData& bare = *GetLangHyphData(9);
    EXPECT_FALSE(bare.HasModuleData);
    bare.SetUserWords({"hy-phen-ation"});
    HyphenateWord(bare, "hyphenation", list);
    EXPECT_EQ(list, (Positions{2, 6}));
    HyphenateWord(bare, "water", list);
    EXPECT_TRUE(list.empty());
    const auto messages = DrainMessages();
    EXPECT_TRUE(Mentions(messages, "not installed"));
    EXPECT_FALSE(Mentions(messages, "does not support"));
}

TEST_F(HyphenationTest, MasksTakeOneToFourBytesByTheWordsLength) {
    struct Case {
        size_t length, bytes;
    };
    for (const Case c : {Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 3}, Case{24, 3}, Case{25, 4}, Case{40, 4}})
        EXPECT_EQ(HyphMaskSize(c.length), c.bytes) << c.length;
    THyphExceptions ex;
    ex.Add("abcdefgh", 0x80);
    ex.Add("abcdefghi", 0x100);
    ex.Add("abcdefghijklmnopqrstuvwxyzabcdef", 0x80000002u);
    const std::string raw = EncodeHyphBlock({"a1b"}, ex);
    // front-coded: the second word is "8i", the third "9jkl..."
    EXPECT_NE(raw.find("abcdefgh\r\n8i\r\n9jklmnopqrstuvwxyzabcdef\r\n"), std::string::npos);
    EXPECT_EQ(raw.substr(raw.size() - 7), std::string("\x80\x00\x01\x02\x00\x00\x80", 7));
    THyphBlock block;
    ASSERT_TRUE(DecodeHyphBlock(raw, block));
    ASSERT_EQ(block.Exceptions.Size(), 3u);
    uint32_t mask = 0;
    ASSERT_TRUE(block.Exceptions.Find("abcdefghijklmnopqrstuvwxyzabcdef", mask));
    EXPECT_EQ(mask, 0x80000002u);
    EXPECT_EQ(block.Patterns, (std::vector<std::string>{"a1b"}));
}

TEST_F(HyphenationTest, ADamagedFileIsNoDataAndNothingBreaks) {
    const std::string good = SmallFile();
    THyphExceptions ex;
    ex.Add("abcdefgh", 1u << 3);
    const std::string raw = EncodeHyphBlock({"a1b"}, ex);
    auto withBlock = [](const std::string& rawBlock) { return BuildHyphFile({{9, DeflateHyphBlock(rawBlock)}}); };
    std::string longPattern = raw;
    longPattern[0] = '\x7F';  // the pattern text claims more than the block holds
    std::string badPrefix = EncodeHyphBlock({}, ex);
    badPrefix[8] = 'Y';  // "take 41 characters of the previous word" with none before
    std::string shortMasks = raw.substr(0, raw.size() - 1);
    std::string offsetOut = good;
    offsetOut[offsetOut.size() - 4 - 12 + 4] = '\x7F';  // the block's offset past the directory
    std::string dirSize = good;
    dirSize[dirSize.size() - 4] = 13;  // not a whole number of entries
    std::string badStream = good;
    badStream[6] ^= 0x55;
    std::string truncatedStream = withBlock(raw);
    {
        const std::string packed = DeflateHyphBlock(raw);
        truncatedStream = BuildHyphFile({{9, packed.substr(0, packed.size() / 2)}});
    }
    struct Case {
        const char* what;
        std::string bytes;
        bool moduleLoaded;
    };
    const Case cases[] = {
        {"empty file", "", false},
        {"wrong magic", "\x01\x02\x03\x04" + good.substr(4), false},
        {"only the magic", good.substr(0, 4), false},
        {"directory size not in entries", dirSize, false},
        {"directory larger than the file", good.substr(0, good.size() - 4) + std::string("\xFF\xFF\x00\x00", 4), false},
        {"block offset outside", offsetOut, true},
        {"damaged stream", badStream, true},
        {"stream cut short", truncatedStream, true},
        {"pattern length too large", withBlock(longPattern), true},
        {"prefix longer than the previous word", withBlock(badPrefix), true},
        {"masks missing", withBlock(shortMasks), true},
        {"empty block", BuildHyphFile({{9, ""}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFile(File("bad.dat", c.bytes));
        EXPECT_EQ(GetHyphManager()->ModuleLoaded, c.moduleLoaded);
        TLangHyphData& data = *GetLangHyphData(9);
        EXPECT_FALSE(data.HasModuleData);
        EXPECT_EQ(data.Exceptions.Size(), 0u);
        Positions list;
        HyphenateWord(data, "abcdefgh", list);
        EXPECT_TRUE(list.empty());
        data.SetUserWords({"abc-defgh"});
        HyphenateWord(data, "abcdefgh", list);
        EXPECT_EQ(list, (Positions{3}));
        DrainMessages();
    }
}

TEST_F(HyphenationTest, LanguagesMissingFromTheFileAreReportedOncePerRun) {
    UseFile(File("small.dat", SmallFile()));
    DrainMessages();
    GetLangHyphData(0x0407);
    GetLangHyphData(0x0807);  // the same primary language
    EXPECT_EQ(GetLangHyphData(0x0407), GetLangHyphData(7));
    const auto messages = DrainMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(Mentions(messages, "does not support"));
    EXPECT_FALSE(GetLangHyphData(7)->HasModuleData);
}

TEST_F(HyphenationTest, UserWordsAreStoredJoinedPerLanguage) {
    UseFile(TempPath("missing.dat"));
    TLangHyphData& data = *GetLangHyphData(9);
    data.LoadUserWords("velmo-ria||hy-phen-ation||||Ab-c");
    EXPECT_EQ(data.UserWords, (std::vector<std::string>{"Abc", "hyphenation", "velmoria"}));
    EXPECT_EQ(data.StoredUserWords(), "Ab-c||hy-phen-ation||velmo-ria");
    data.Modified = 1;
    GetLangHyphData(12)->SetUserWords({"ne-ver"});  // not modified: not written
    const std::string ini = TempPath("words.ini");
    files_.push_back(ini);
    {
        TIniFile store(ini, true);
        store.RootPath = kSettingsRootPath;
        SaveUserHyphWords(store, false);
    }
    {
        TIniFile store(ini, false);
        store.RootPath = std::string(kSettingsRootPath) + "Hyphenation\\";
        EXPECT_EQ(store.ReadLongString("9", "?"), "Ab-c||hy-phen-ation||velmo-ria");
        EXPECT_EQ(store.ReadLongString("12", "?"), "?");
    }
}

#ifdef VEL_HYPHENATION_FILE
// The data file the build makes from the hyphen packages and word lists.
TEST_F(HyphenationTest, TheBuiltDataDividesRealWords) {
    if (!std::filesystem::exists(VEL_HYPHENATION_FILE)) GTEST_SKIP() << "no " << VEL_HYPHENATION_FILE;
    UseFile(VEL_HYPHENATION_FILE);
    struct Case {
        int32_t language;
        const char* word;
        Positions divisions;
    };
    const Case cases[] = {
        {0x0409, "hyphenation", {2, 6}},
        {0x0409, "Hyphenation", {2, 6}},
        {0x0409, "water", {2}},
        {0x0409, "cat", {}},
        {0x0407, "Silbentrennung", {3, 6, 10}},
        {0x040C, "dictionnaire", {3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TLangHyphData& data = *GetLangHyphData(c.language);
        ASSERT_TRUE(data.HasModuleData);
        Positions list;
        HyphenateWord(data, c.word, list);
        EXPECT_EQ(list, c.divisions);
    }
}
#endif

}  // namespace
