#include <gtest/gtest.h>

#include "FormattingTestSupport.h"
#include "document/model/DocSelection.h"
#include "document/model/TextAccess.h"
#include "editing/operations/SpellWordRange.h"
#include "editing/operations/SpellingSetup.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "support/TestSupport.h"

using formatting_test::NoChars;

namespace {

// English and French engines over small word lists, installed in the
// process's manager for the test's life.
class SpellWordRangeTest : public formatting_test::FormattingFixture {
protected:
    void SetUp() override {
        FormattingFixture::SetUp();
        savedFlags_ = Options.Flags2;
        const std::vector<std::string> english = {"well", "known", "fact", "child", "like", "end", "etc.", "next",
                                                  "friend", "wait", "the", "it", "is", "a", "word", "o'clock",
                                                  "well-being", "cat", "1", "in", "vitro", "in vitro", "boxes", "friends"};
        testing_support::WriteFileBytes(dir_ / "en.zlx", BuildCompiledLexicon(english, 1033));
        testing_support::WriteFileBytes(dir_ / "fr.zlx", BuildCompiledLexicon({"l", "homme", "est", "ici"}, 1036));
        testing_support::WriteFileBytes(
            dir_ / "en.vsc", "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        testing_support::WriteFileBytes(
            dir_ / "fr.vsc", "[General]\r\nLanguage=1036\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=fr.zlx\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        savedFolder_ = m->Folder;
        m->Folder = dir_.str();
        m->FindEngines();
    }
    void TearDown() override {
        TSpellcheckManager* m = GetSpellcheckManager();
        m->Engines.clear();
        m->Folder = savedFolder_;
        Options.Flags2 = savedFlags_;
        FormattingFixture::TearDown();
    }
    void Text(const std::string& text, int32_t lcid) {
        Fill({text});
        SelectRange(0, 0, 0, static_cast<int32_t>(text.size()));
        TCharFormat f = NoChars();
        f[caLanguage] = lcid;
        Font(f);
    }
    std::string WordAtOffset(int32_t offset) {
        TSpellWordRange r = WordRangeAt(doc(), TDocPos{0, offset, 0, 0});
        return r.Span.Length > 0 ? GetSpanText(doc(), r.Span) : std::string();
    }
    testing_support::TempDir dir_;
    std::string savedFolder_;
    uint16_t savedFlags_ = 0;
};

} // namespace

TEST_F(SpellWordRangeTest, WordBoundaries) {
    struct Case {
        const char* text;
        int32_t lcid;
        int32_t offset;
        const char* word;
    };
    const Case cases[] = {
        // Both parts known and nothing but the joined form suggested: split.
        {"well-known fact", 1033, 7, "known"},
        {"well-known fact", 1033, 2, "well"},
        {"well-being", 1033, 7, "well-being"},
        // Two unknown parts stay one misspelling.
        {"zorp-blig it", 1033, 2, "zorp-blig"},
        {"child-like", 1033, 2, "child"},
        // A sentence period is not part of the word; an abbreviation keeps it.
        {"the end. next", 1033, 5, "end"},
        {"etc. next", 1033, 1, "etc."},
        {"U.S.A. is", 1033, 1, "U.S.A."},
        {"wait... next", 1033, 2, "wait"},
        // A missing space after punctuation makes one word.
        {"the end,Next word", 1033, 5, "end,Next"},
        {"a friend(s) is", 1033, 4, "friend"},
        {"it is o'clock", 1033, 8, "o'clock"},
        {"'word' is", 1033, 2, "word"},
        {"l'homme est ici", 1036, 4, "homme"},
        {"l'homme est ici", 1036, 0, "l"},
        // A language without an engine: the plain word rule.
        {"well-known fact", 1031, 7, "known"},
        {"", 1033, 0, ""},
        {"  ", 1033, 1, ""},
    };
    for (const Case& c : cases) {
        Text(c.text, c.lcid);
        EXPECT_EQ(WordAtOffset(c.offset), c.word) << c.text << " @" << c.offset;
        TSpellWordRange r = WordRangeAt(doc(), TDocPos{0, c.offset, 0, 0});
        EXPECT_EQ(r.Lcid, c.lcid) << c.text;
        EXPECT_FALSE(r.IsAddress);
    }
    // Positions outside the paragraph find nothing and never read past it.
    Text("word", 1033);
    EXPECT_EQ(WordRangeAt(doc(), TDocPos{0, 99, 0, 0}).Span.Length, 0);
    EXPECT_EQ(WordRangeAt(doc(), TDocPos{5, 0, 0, 0}).Span.Length, 0);
}

TEST_F(SpellWordRangeTest, AddressesAreOneWordOnlyWithTheOption) {
    const std::string text = "see http://example.com/a-b.html now";
    Options.Flags2 = savedFlags_ | sfIgnoreAddresses;
    Text(text, 1033);
    TSpellWordRange r = WordRangeAt(doc(), TDocPos{0, 12, 0, 0});
    EXPECT_TRUE(r.IsAddress);
    // The whole stretch between the spaces.
    const int32_t stored = doc().Par(0)->Text.Size - 1;
    EXPECT_EQ(r.Span.Pos.Offset, 4);
    EXPECT_EQ(r.Span.Length, stored - 8);
    Options.Flags2 = savedFlags_ & ~sfIgnoreAddresses;
    r = WordRangeAt(doc(), TDocPos{0, 12, 0, 0});
    EXPECT_FALSE(r.IsAddress);
}

TEST_F(SpellWordRangeTest, CaretFormatCoversTheSpellingWord) {
    Options.Edit.FmtWithoutSel = true;
    Text("the well-being is", 1033);
    Caret(0, 6);
    TCharFormat f = NoChars();
    f[caBold] = 1;
    Font(f);
    for (int k = 4; k < 14; ++k) EXPECT_EQ(At(0, k, caBold), 1) << k;
    EXPECT_EQ(At(0, 3, caBold), 0);
    EXPECT_EQ(At(0, 14, caBold), 0);
}

TEST_F(SpellWordRangeTest, WordAtTheCaret) {
    struct Case {
        const char* text;
        int32_t caret;
        bool reportDoubled;
        const char* word;
        bool misspelled, doubled;
        const char* pair;
    };
    const Case cases[] = {
        {"the end, ", 9, false, "end", false, false, ""},
        {"teh cat", 1, false, "teh", true, false, ""},
        {"the the cat", 5, true, "the", true, true, "the the"},
        {"the  the cat", 6, true, "the", true, true, "the  the"},
        {"the The cat", 5, true, "The", true, true, "the The"},
        {"the the cat", 5, false, "the", false, false, ""},
        {"1 1 cat", 2, true, "1", false, false, ""},
        {"cat", 0, true, "cat", false, false, ""},
        {"   ", 2, true, "", false, false, ""},
        // Known only as a phrase of a user's list.
        {"it is in vivo", 11, false, "vivo", true, false, ""},
        {"made in vitro", 11, false, "vitro", false, false, ""},
        {"a friend(s) cat", 9, false, "s", false, false, ""},
        {"a box(s) cat", 6, false, "s", true, false, ""},
    };
    for (const Case& c : cases) {
        Options.Flags2 = c.reportDoubled ? (savedFlags_ | 0x40) : (savedFlags_ & ~0x40);
        Text(c.text, 1033);
        Caret(0, c.caret);
        CheckWordAtCaret(doc());
        const TCaretWordCheck& w = LastCaretWord();
        EXPECT_EQ(w.WordText, c.word) << c.text;
        EXPECT_EQ(w.WordMisspelled, c.misspelled) << c.text;
        EXPECT_EQ(w.WordDoubled, c.doubled) << c.text;
        EXPECT_EQ(w.DoubledText, c.pair) << c.text;
        if (c.word[0]) {
            EXPECT_FALSE(w.WordNoEngine) << c.text;
        }
    }
    Text("teh cat", 1033);
    Caret(0, 1);
    CheckWordAtCaret(doc());
    EXPECT_NE(std::find(LastCaretWord().Suggestions.begin(), LastCaretWord().Suggestions.end(), "the"),
              LastCaretWord().Suggestions.end());
    // The bracketed ending's other form is the one suggestion.
    Text("a box(s) cat", 1033);
    Caret(0, 6);
    CheckWordAtCaret(doc());
    EXPECT_EQ(LastCaretWord().Suggestions, std::vector<std::string>{"es"});
    // A language without an engine is told.
    Text("teh cat", 1031);
    Caret(0, 1);
    CheckWordAtCaret(doc());
    EXPECT_TRUE(LastCaretWord().WordNoEngine);
    EXPECT_FALSE(LastCaretWord().WordMisspelled);

    EXPECT_EQ(DictionaryFormOfWord("CAT", 1033), "cat");
    EXPECT_EQ(DictionaryFormOfWord("Zxq", 1031), "Zxq");
    EXPECT_EQ(DictionaryFormOfWord("", 1033), "");
}
