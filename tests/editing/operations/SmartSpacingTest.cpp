// Smart spacing around inserted and deleted text, and the classification
// of the characters around a position.
#include <gtest/gtest.h>

#include "editing/operations/DeleteText.h"
#include "editing/operations/EditingTestSupport.h"
#include "editing/operations/SmartSpacing.h"

using namespace editing_test;
using undo_test::Fill;
using undo_test::Plain;
using undo_test::Snapshot;

namespace {

bool gTwoSpaces = false;
void TestLookup(int32_t, TSmartSpaceLangOptions& options) { options.TwoSentSpcs = gTwoSpaces; }

class SmartSpacingTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        gTwoSpaces = false;
        SetSmartSpaceOptionsLookup(TestLookup);
    }
    void TearDown() override {
        SetSmartSpaceOptionsLookup(nullptr);
        EditingTest::TearDown();
    }
    // Runs fn inside an operation as a worker would.
    template <class Fn>
    void InOperation(Fn fn) {
        TOperation op(doc, 15);
        BeginOperation(doc, &op);
        fn();
        EndOperationScope(doc);
    }
    void Reset(std::string_view text) { Rebuild({text}); }
};

TEST_F(SmartSpacingTest, InsertedTextGetsItsSpacesRight) {
    struct Case {
        const char* name;
        const char* text;
        int32_t at;
        const char* inserted;
        bool twoSpaces;
        const char* expected;
        int32_t caret;
        int32_t selStart, selEnd;  // with the inserted text selected
    } cases[] = {
        {"a word after a word", "word", 4, "next", false, "word next", 9, 5, 9},
        {"a comma after the space", "word next", 5, ",", false, "word, next", 6, 4, 5},
        {"two spaces after a full stop stay", "End.  ", 6, "Next", true, "End.  Next", 10, 6, 10},
        {"two spaces after a full stop become one", "End.  ", 6, "Next", false, "End. Next", 9, 5, 9},
        {"no space around a time separator", "1230", 2, ":", false, "12:30", 3, 2, 3},
        {"a word at the paragraph start", "  word", 0, "new", false, "new word", 3, 0, 3},
        {"a word after a tab", "\t  x", 1, "y", false, "\ty x", 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t select : {uint16_t(0), uint16_t(ifSelectInserted)}) {
            Reset(c.text);
            gTwoSpaces = c.twoSpaces;
            TMemory text;
            Bytes(c.inserted, text);
            TDocPos caret{};
            InOperation([&] {
                UpdateFormatState(doc, Pos(0, c.at), true);
                caret = InsertText(doc, text, Pos(0, c.at), uint16_t(ifSmartSpaces | select));
            });
            EXPECT_EQ(c.expected, Plain(doc, 0));
            EXPECT_EQ(c.caret, caret.Offset);
            if (select) {
                const TFragment& s = doc.PendingActions->Selection->Items(0);
                EXPECT_EQ(c.selStart, s.Start.Offset);
                EXPECT_EQ(c.selEnd, s.End.Offset);
            }
        }
    }
}

TEST_F(SmartSpacingTest, TypedPunctuationWithItsSpacesUndoesAsOne) {
    Reset("word next");
    PlaceCaret(0, 5);
    std::string before = Snapshot(doc);
    Type(",", ifSmartSpaces);
    EXPECT_EQ("word, next", Plain(doc, 0));
    ASSERT_EQ(1u, doc.UndoList.size());
    ExpectExactUndoRedo(before);
}

TEST_F(SmartSpacingTest, SurplusSpacesGoWhereverThePositionLies) {
    struct Case {
        const char* text;
        int32_t at;
        const char* expected;
    } cases[] = {
        {"a   b", 1, "a b"}, {"a   b", 2, "a b"}, {"a   b", 3, "a b"}, {"a   b", 4, "a b"},
        {"  word", 0, "word"},
        // A no-break space is never trimmed: it is the one space left.
        {"a\x0c  b", 3, "a\x0c" "b"},
        {"one ", 4, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.at));
        Reset(c.text);
        TSmartSpaceResult r;
        InOperation([&] { AdjustSmartSpaces(doc, Pos(0, c.at), r); });
        EXPECT_EQ(c.expected, Plain(doc, 0));
        EXPECT_EQ(0, r.Inserted);
        EXPECT_FALSE(doc.Flag(dfSmartSpacing));
    }
}

TEST_F(SmartSpacingTest, DeletingWordsLeavesOneSpaceAndUndoesExactly) {
    struct Case {
        const char* text;
        int32_t from, to;
        const char* expected;
    } cases[] = {
        {"the quick brown", 4, 10, "the brown"},
        {"the quick brown", 4, 9, "the brown"},
        {"the quick brown", 3, 9, "the brown"},
        // The paragraph mark wants no space before it.
        {"one two", 4, 7, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.from));
        Reset(c.text);
        std::string before = Snapshot(doc);
        TDocPos start = Pos(0, c.from), end = Pos(0, c.to);
        uint16_t flags = ifSmartSpaces;
        void* args[] = {nullptr, &start, &end, &flags};
        ExecuteOperation(doc, okDeleteText, args);
        EXPECT_EQ(c.expected, Plain(doc, 0));
        ExpectExactUndoRedo(before);
    }
}

TEST_F(SmartSpacingTest, WholeWordRangesDecideTheirOwnSpacing) {
    Reset("the quick brown fox");
    TCompoundFragment sel;
    sel.SetCount(2);
    sel.Items(0) = TFragment{Pos(0, 4), Pos(0, 9)};    // "quick": a whole word
    sel.Items(1) = TFragment{Pos(0, 11), Pos(0, 13)};  // "ro": not
    TDocPos none{};
    uint16_t flags = ifSmartSpaces | ifSmartSpacesWholeWords;
    void* args[] = {&sel, &none, &none, &flags};
    ExecuteOperation(doc, okDeleteText, args);
    EXPECT_EQ("the bwn fox", Plain(doc, 0));
}

TEST_F(SmartSpacingTest, QuotesAreReadAsOpeningOrClosing) {
    struct Case {
        const char* name;
        const char* text;
        int32_t at;
        uint8_t quotes;
        uint8_t left, right;
    } cases[] = {
        {"straight quote after a space opens", "say \"hi\"", 5, 0, sscWantsSpaceBefore, sscOrdinary},
        {"straight quote after a letter closes", "say \"hi\"", 8, 0, sscWantsSpaceAfter, sscWantsSpaceAfter},
        {"straight quote before a word", "say \"hi\"", 4, 0, sscSpace, sscWantsSpaceBefore},
        {"curly opening quote", "x \x93y", 3, 0, sscWantsSpaceBefore, sscOrdinary},
        {"German style closes with it", "x \x93y", 3, 2, sscWantsSpaceAfter, sscOrdinary},
        {"time separator", "12:30", 3, 0, sscWantsSpaceBefore, sscOrdinary},
        {"paragraph start and end", "", 0, 0, sscWantsSpaceBefore, sscWantsSpaceAfter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.text);
        TSmartSpaceLangOptions options;
        SmartSpaceOptionsFor(0x409, options);
        options.Quotes = c.quotes;
        uint8_t out[5];
        SmartSpaceContext(doc, 0, c.at, out, &options);
        EXPECT_EQ(c.left, out[0]);
        EXPECT_EQ(c.right, out[1]);
        EXPECT_EQ(out[4], uint8_t(!out[2] && !out[3]));
    }
    // The caller's tables are left as they were.
    TSmartSpaceLangOptions options;
    SmartSpaceOptionsFor(0x409, options);
    options.Quotes = 2;
    uint8_t before147 = options.SepL[147];
    uint8_t out[5];
    SmartSpaceContext(doc, 0, 0, out, &options);
    EXPECT_EQ(before147, options.SepL[147]);
}

}  // namespace
