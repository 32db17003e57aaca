/*
 * Checks the life of a lexicon from bytes to shared object: decoding the compiled format, refusing
 * damaged data, reading and saving plain text lists, and loading and releasing them through
 * engines. The format tests build files by hand with RawLexicon so that header and body can
 * disagree, while BuildCompiledLexicon supplies well-formed ones. Engine tests go through Start
 * and Stop, which take and release lexicons held in a table keyed by path. A changed user
 * dictionary is written on release, so the order of edit, Stop and file check matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

#include "SpellTestSupport.h"
#include "proofing/SpellcheckLexicon.h"

using spell_test::TEngineFolder;

namespace {

// Writes the lowest byte first whatever the host's byte order: 1033 (0x0409) becomes 09 04 00 00.
void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A compiled lexicon with the raw (inflated) body given byte for byte, and
// header values that may lie about it.
std::string RawLexicon(const std::string& raw, int32_t words, int32_t blockSize, int32_t rawSize = -1,
                       bool tails = false) {
    // compressBound gives a worst-case size; compress2 then overwrites cap with the real one, and
    // the resize below cuts off the unused zero bytes.
    uLongf cap = compressBound(static_cast<uLong>(raw.size()));
    std::string z(cap, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &cap, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    z.resize(cap);
    std::string out;
    // The header is five 32-bit numbers, the tails flag and three zero bytes, 24 bytes in all,
    // followed directly by the compressed body.
    PutLe32(out, kLexiconMagic);
    PutLe32(out, static_cast<uint32_t>(words));
    // A negative rawSize stands for the true size of the body, so a negative size cannot be put in
    // the header through this helper.
    PutLe32(out, static_cast<uint32_t>(rawSize < 0 ? static_cast<int32_t>(raw.size()) : rawSize));
    PutLe32(out, static_cast<uint32_t>(blockSize));
    PutLe32(out, 1033);
    out += char(tails ? 1 : 0);
    out.append(3, '\0');
    return out + z;
}

std::vector<std::string> AllWords(const TSpellcheckLexicon& lex) {
    // The texts are copied into strings in stored order, so the result does not depend on the
    // lexicon afterwards.
    std::vector<std::string> out;
    for (int32_t i = 0; i < lex.WordCount; ++i) out.emplace_back(lex.WordText(i));
    return out;
}

} // namespace

TEST(SpellcheckLexicon, DecodesFrontCodedEntries) {
    struct Case {
        const char* name;
        std::string raw;
        int32_t words, block;
        std::vector<std::string> expect;
    };
    // Each entry ends with 0x7F. From the second on, a leading count says how many bytes to keep
    // from the previous word: after "apple", 0x04 and "y" keep "appl" and give "apply". A letter
    // in that place means nothing is kept. The block size is the decoded length plus one per word,
    // here 5 + 5 + 2 = 12. Literals holding a NUL need an explicit length, and some are split so
    // that a hex escape does not swallow the next character.
    const Case cases[] = {
        // A capitalised variant: the whole previous word, then 0x00.
        {"case toggle", std::string("apple\x7F\x05\x00\x7F", 9), 2, 12, {"apple", "Apple"}},
        {"shared prefix", "apple\x7F\x04y\x7F", 2, 12, {"apple", "apply"}},
        // A word starting with a digit always carries its prefix byte.
        {"digit first", std::string("1st\x7F\x00" "2nd\x7F", 9), 2, 8, {"1st", "2nd"}},
        {"no prefix byte", "ant\x7F" "bee\x7F", 2, 8, {"ant", "bee"}},
        // The suffix's first byte is taken even when it is the end mark.
        {"end mark first", "a\x7F\x01\x7F" "b\x7F", 2, 6, {"a", "a\x7F" "b"}},
    };
    for (const Case& c : cases) {
        TSpellcheckLexicon lex;
        std::string why;
        ASSERT_TRUE(DecodeCompiledLexicon(RawLexicon(c.raw, c.words, c.block), lex, &why)) << c.name << ": " << why;
        EXPECT_EQ(AllWords(lex), c.expect) << c.name;
    }
}

TEST(SpellcheckLexicon, DamagedFilesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The correct header for this body is 2 words, a block of 12 and a raw size of 9; the rows
    // that reuse it each falsify one of these.
    const std::string good = "apple\x7F\x04y\x7F";
    std::string truncatedZ = RawLexicon(good, 2, 12);
    // Cuts the end of the compressed stream while the header still promises all 9 bytes.
    truncatedZ.resize(truncatedZ.size() - 3);
    // Claims 200,000,000 inflated bytes for a body of 9; the decoder must refuse instead of
    // relying on the number.
    std::string hugeRaw = RawLexicon(good, 2, 12, 200000000);
    const Case cases[] = {
        {"word count too high", RawLexicon(good, 3, 12)},
        {"word count too low", RawLexicon(good, 1, 12)},
        {"negative word count", RawLexicon(good, -1, 12)},
        {"block size too small", RawLexicon(good, 2, 8)},
        {"block size too big", RawLexicon(good, 2, 40)},
        {"raw size longer than the stream", RawLexicon(good, 2, 12, 20)},
        {"raw size shorter than the stream", RawLexicon(good, 2, 12, 6)},
        {"raw size far beyond the file", hugeRaw},
        {"truncated stream", truncatedZ},
        {"prefix longer than the previous word", RawLexicon("ab\x7F\x09z\x7F", 2, 7)},
        {"no end mark", RawLexicon("apple\x7F\x04y", 2, 12)},
        {"empty toggled word", RawLexicon(std::string("a\x7F\x00\x00\x7F", 5), 2, 4)},
        {"NUL inside a word", RawLexicon(std::string("a\x00" "b\x7F", 4), 1, 4)},
        {"not deflate", std::string("\x02\x4C\xE5\xBF\x01\x00\x00\x00\x04\x00\x00\x00\x04\x00\x00\x00\x09\x04\x00\x00"
                                    "\x00\x00\x00\x00garbage!", 32)},
    };
    for (const Case& c : cases) {
        TSpellcheckLexicon lex;
        std::string why;
        EXPECT_FALSE(DecodeCompiledLexicon(c.bytes, lex, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        // A refused lexicon is left empty, and asking it for a word out of range yields empty
        // text.
        EXPECT_EQ(lex.WordCount, 0) << c.name;
        EXPECT_TRUE(lex.WordText(0).empty()) << c.name;
    }
}

TEST(SpellcheckLexicon, HostileFixturesAreRefused) {
    // These come from stored fixture files, and only the refusal and a given reason are checked.
    for (const char* name : {"huge-sizes.zlx", "long-prefix.zlx", "tab-word.zlx"}) {
        TSpellcheckLexicon lex;
        std::string why;
        EXPECT_FALSE(DecodeCompiledLexicon(testing_support::ReadFileBytes(testing_support::FixturePath(std::string("spellcheck/") + name)), lex, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

TEST(SpellcheckLexicon, BuiltLexiconsRoundTripAndMergeLetterCases) {
    // The words are deliberately unsorted. The last two share 77 characters and differ only by the
    // final X, which exercises a very long common prefix.
    std::vector<std::string> words = {"zebra", "apple", "Apple", "Zurich", "1st", "o'clock", "well-known",
                                      "\xE9t\xE9", "antidisestablishmentarianism-and-a-great-deal-more-than-sixty-four-characters",
                                      "antidisestablishmentarianism-and-a-great-deal-more-than-sixty-four-charactersX"};
    TSpellcheckLexicon lex;
    std::string why;
    ASSERT_TRUE(DecodeCompiledLexicon(BuildCompiledLexicon(words, 1033), lex, &why)) << why;
    // Apple and apple stay separate entries; merging letter cases concerns the search, not the
    // stored words.
    EXPECT_EQ(lex.WordCount, static_cast<int32_t>(words.size()));
    for (const auto& w : words) {
        // The range is half open and ignores case, so it can hold both apple and Apple; the loop
        // looks for the exact spelling within it.
        auto [a, b] = lex.FindCompiled(w);
        bool found = false;
        for (int32_t i = a; i < b; ++i) found = found || lex.WordText(i) == w;
        EXPECT_TRUE(found) << w;
    }
    // Upper- and lower-case first letters share one range.
    auto zebra = lex.FindCompiled("ZEBRA");
    ASSERT_EQ(zebra.second - zebra.first, 1);
    EXPECT_EQ(lex.WordText(zebra.first), "zebra");
    // Zurich and zebra begin with different bytes, yet both letters must lead to the same start of
    // the index.
    EXPECT_EQ(lex.FirstIndex['Z'], lex.FirstIndex['z']);
    EXPECT_NE(lex.Alphabet.find('\xE9'), std::string::npos);
    // A missing word gives an empty range, with both ends equal.
    EXPECT_EQ(lex.FindCompiled("pear").second - lex.FindCompiled("pear").first, 0);
}

TEST(SpellcheckLexicon, TailsAreKnownMisspellingsWithCorrections) {
    TSpellcheckLexicon lex;
    // Tabs separate the misspelling from its corrections, which must come back in the order given.
    ASSERT_TRUE(DecodeCompiledLexicon(BuildCompiledLexicon({"acheive\tachieve\tarchive", "achieve"}, 1033), lex));
    auto [a, b] = lex.FindCompiled("acheive");
    // The search matches the word alone; its corrections are not part of the key.
    ASSERT_EQ(b - a, 1);
    EXPECT_TRUE(lex.HasTail(a));
    EXPECT_EQ(lex.TailCorrections(a), (std::vector<std::string>{"achieve", "archive"}));
    auto good = lex.FindCompiled("achieve");
    ASSERT_EQ(good.second - good.first, 1);
    EXPECT_FALSE(lex.HasTail(good.first));
}

TEST(SpellcheckLexicon, PlainTextLexiconsDropCommentsAndSaveThemAway) {
    TSpellcheckLexicon lex;
    lex.Words = TWordList(TWordOrder(1033));
    // The result counts spaces inside kept words: two in "in vitro fertilisation". The one in "#
    // note" goes with its comment.
    int32_t spaces = ReadTextLexicon("pear\r\n# note\r\n\r\n;old\r\nin vitro fertilisation\r\napple\n", lex);
    EXPECT_EQ(spaces, 2);
    // Reading alone marks the list as changed here, so a later save writes it without the dropped
    // lines.
    EXPECT_TRUE(lex.Modified);
    ASSERT_EQ(lex.Words.size(), 3u);
    // Words are saved in sorted order with CRLF endings, even though "apple" arrived last and with
    // a bare line feed.
    EXPECT_EQ(TextLexiconBytes(lex), "apple\r\nin vitro fertilisation\r\npear\r\n");

    // A header of 23 bytes is too short for a compiled lexicon.
    std::string shortFile = std::string("\x02\x4C\xE5\xBF", 4) + std::string(19, 'x');
    // The leading bytes are the right ones, so the length alone must cause the refusal.
    EXPECT_FALSE(IsCompiledLexicon(shortFile));
}

TEST(SpellcheckLexicon, FailedSaveKeepsTheWordsAndTriesAgain) {
    testing_support::TempDir dir;
    TSpellcheckLexicon lex;
    // The parent folder does not exist, which makes the first save fail.
    lex.Path = (dir / "missing-folder/user.tlx").string();
    lex.Words = TWordList(TWordOrder(1033));
    lex.Words.Add("qwerty");
    lex.Modified = 1;
    std::string why;
    EXPECT_FALSE(SaveTextLexicon(lex, &why));
    EXPECT_FALSE(why.empty());
    // The flag has to survive a failure, otherwise the next save would have no sign that words are
    // still unwritten.
    EXPECT_TRUE(lex.Modified);
    EXPECT_EQ(lex.Words.size(), 1u);
    lex.Path = (dir / "user.tlx").string();
    EXPECT_TRUE(SaveTextLexicon(lex, &why)) << why;
    EXPECT_FALSE(lex.Modified);
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "user.tlx"), "qwerty\r\n");
}

TEST(SpellcheckLexicon, EnginesShareOneLoadedLexicon) {
    TEngineFolder f;
    f.WriteLexicon("shared.zlx", {"apple"});
    f.WriteText("a.vsc", spell_test::Description(1033, {"shared.zlx"}));
    f.WriteText("b.vsc", spell_test::Description(1033, {"shared.zlx"}));
    auto a = std::make_unique<TSpellchecker>((f.dir / "a.vsc").string());
    auto b = std::make_unique<TSpellchecker>((f.dir / "b.vsc").string());
    ASSERT_TRUE(a->Start());
    ASSERT_TRUE(b->Start());
    TSpellcheckLexicon* lex = a->FixedLexiconPaths[0].Lexicon;
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(lex, b->FixedLexiconPaths[0].Lexicon);
    // Each started engine holds one reference to the single loaded copy.
    EXPECT_EQ(lex->RefCount, 2);
    a->Stop();
    // The first Stop gives up only its own reference, so the other engine can go on checking
    // words.
    EXPECT_EQ(SharedLexicons().count(lex->Path), 1u);
    EXPECT_EQ(b->CheckWord("apple", false, nullptr, 1033), crCorrect);
    // The path is copied before the last release, because the lexicon holding it may be gone
    // afterwards.
    std::string path = lex->Path;
    b->Stop();
    EXPECT_EQ(SharedLexicons().count(path), 0u);
}

TEST(SpellcheckLexicon, DamagedLexiconAsksAndNoDropsIt) {
    for (uint16_t answer : {uint16_t(mrYes), uint16_t(mrNo)}) {
        TEngineFolder f;
        std::string bad = BuildCompiledLexicon({"apple", "pear"}, 1033);
        // Byte 4 is the low byte of the word count, directly after the four-byte magic, so the
        // count goes from 2 to 9.
        bad[4] = 9;  // more words than the body holds
        f.WriteText("bad.zlx", bad);
        f.WriteLexicon("good.zlx", {"pear"});
        // The catcher must exist before Start, since the question is asked while the engine loads
        // its lexicons.
        testing_support::MessageCatcher catcher(answer);
        TSpellchecker& e = f.Start(1033, {"good.zlx", "bad.zlx"});
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("bad.zlx"), std::string::npos);
        // Yes keeps the damaged file in the list, No removes it and marks the settings as changed.
        EXPECT_EQ(e.FixedLexiconPaths.size(), answer == mrYes ? 2u : 1u);
        EXPECT_EQ(e.SettingsModified, answer == mrNo ? 1 : 0);
        EXPECT_EQ(e.CheckWord("pear", false, nullptr, 1033), crCorrect);
        // "apple" exists only in the damaged file, so even after Yes none of its words are used.
        EXPECT_EQ(e.CheckWord("apple", false, nullptr, 1033), crWrong);
        e.SettingsModified = 0;
    }
}

TEST(SpellcheckLexicon, UserDictionaryWritesBackWhenReleasedAndKeepsWordsWhenItCannot) {
    TEngineFolder f;
    f.WriteLexicon("main.zlx", {"apple"});
    f.WriteText("user.tlx", "#comment\r\nzorblat\r\n");
    TSpellchecker& e = f.Start(1033, {"main.zlx"}, {"user.tlx"});
    EXPECT_EQ(e.CheckWord("zorblat", false, nullptr, 1033), crCorrect);
    TSpellcheckLexicon* user = e.EditableLexiconPaths[0].Lexicon;
    ASSERT_NE(user, nullptr);
    user->Words.Add("frobnitz");
    user->Modified = 1;
    e.Stop();
    // The comment line is lost and the new word is sorted in, as with any save of a text lexicon.
    EXPECT_EQ(testing_support::ReadFileBytes(f.dir / "user.tlx"), "frobnitz\r\nzorblat\r\n");

    // When the file cannot be written the words stay loaded and the next
    // release writes them.
    ASSERT_TRUE(e.Start());
    // The pointer is fetched again because Stop may have released the earlier object.
    user = e.EditableLexiconPaths[0].Lexicon;
    user->Words.Add("quux");
    user->Modified = 1;
    std::filesystem::path aside = f.dir.path().string() + "-aside";
    // Moving the whole folder away leaves the dictionary's path without a parent, so the write in
    // Stop must fail.
    std::filesystem::rename(f.dir.path(), aside);
    {
        testing_support::MessageCatcher catcher(mrOk);
        e.Stop();
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("Error writing file"), std::string::npos);
    }
    // The folder has to be back before the restart, which needs the description and the main
    // lexicon.
    std::filesystem::rename(aside, f.dir.path());
    ASSERT_TRUE(e.Start());
    // The same object is picked up again instead of the file, which at this point still lacks
    // "quux".
    EXPECT_EQ(e.EditableLexiconPaths[0].Lexicon, user);
    EXPECT_EQ(e.CheckWord("quux", false, nullptr, 1033), crCorrect);
    e.Stop();
    EXPECT_EQ(testing_support::ReadFileBytes(f.dir / "user.tlx"), "frobnitz\r\nquux\r\nzorblat\r\n");

    // A user dictionary listed but absent is made empty.
    TEngineFolder g;
    g.WriteLexicon("main.zlx", {"apple"});
    TSpellchecker& e2 = g.Start(1033, {"main.zlx"}, {"new.tlx"});
    EXPECT_TRUE(std::filesystem::exists(g.dir / "new.tlx"));
    EXPECT_NE(e2.EditableLexiconPaths[0].Lexicon, nullptr);
}
