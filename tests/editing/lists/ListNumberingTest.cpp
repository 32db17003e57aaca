// List numbers and labels: multi-level numbering, restarts, continuation,
// start values, legal numbering, bullets and the label's format.
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "ListTestSupport.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/model/ParLayoutLink.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"

using namespace std::string_literals;

namespace {

using list_test::Label;
using list_test::LabelStartFormat;
using list_test::ListFixture;

// The tests build a document through the fixture, put its paragraphs into lists and read the
// labels after RenumberLists. A list or level changed after that call shows in the labels once it
// has run again.
class ListNumberingTest : public ListFixture {};

// Each case edits a new definition, gives every paragraph a level and compares every label. Levels
// and labels run in parallel, so both have one entry per paragraph, with an empty label for a
// paragraph outside the list.
TEST_F(ListNumberingTest, LevelsRestartContinueAndStartAsTheDefinitionSays) {
    struct Case {
        const char* name;
        std::function<void(TAutoList&)> define;
        std::vector<int32_t> levels;  // -1: a paragraph outside the list
        std::vector<std::u16string> labels;
    };
    // Labels include the character that follows the number, a tab unless the level says otherwise.
    // With levels 1, 1, 0, 0 the first level-0 item is "2.", because the deeper items before it
    // already count as number 1 of level 0.
    const Case cases[] = {
        {"levels restart after a higher level, plain paragraphs do not break the list",
         [](TAutoList& l) {
             // A character in a level text whose code is a level index stands for that level's
             // number, so \x01 is the number of level 1 and the bracket is plain text.
             l.Levels[1].NumberFormat = lnfLowerLetter;
             l.Levels[1].LevelText = u"\x01)";
         },
         {0, 1, 1, 0, 1, -1, 1, 0},
         {u"1.\t", u"a)\t", u"b)\t", u"2.\t", u"a)\t", u"", u"b)\t", u"3.\t"}},
        {"no-restart level goes on across a higher level",
         [](TAutoList& l) {
             // Level 1 reaches 2 under item "1." and goes on with 3 under item "2."; with a
             // restart the last label would be "1)".
             l.Levels[1].NoRestart = 1;
             l.Levels[1].LevelText = u"\x01)";
         },
         {0, 1, 1, 0, 1},
         {u"1.\t", u"1)\t", u"2)\t", u"2.\t", u"3)\t"}},
        {"start-at values",
         [](TAutoList& l) {
             l.Levels[0].StartAt = 5;
             l.Levels[1].StartAt = 3;
         },
         {0, 0, 1, 1},
         {u"5.\t", u"6.\t", u"3.\t", u"4.\t"}},
        {"deeper items first: the first item of the higher level counts them as its own",
         [](TAutoList&) {}, {1, 1, 0, 0}, {u"1.\t", u"2.\t", u"2.\t", u"3.\t"}},
        {"a level text with the numbers of the levels above",
         [](TAutoList& l) {
             // The s suffix keeps the whole literal: the placeholder of level 0 is the character
             // with code 0, and a string made from a plain literal would end there and come out
             // empty.
             l.Levels[1].LevelText = u"\x00.\x01"s;
             l.Levels[2].LevelText = u"\x00.\x01.\x02"s;
             l.Levels[2].NumberFormat = lnfLowerRoman;
         },
         {0, 1, 2, 2, 1, 0, 1},
         {u"1.\t", u"1.1\t", u"1.1.i\t", u"1.1.ii\t", u"1.2\t", u"2.\t", u"2.1\t"}},
        {"legal numbering shows the levels above in decimals",
         [](TAutoList& l) {
             l.Levels[0].NumberFormat = lnfUpperRoman;
             l.Levels[1].LevelText = u"\x00.\x01"s;
             l.Levels[1].NumberFormat = lnfUpperLetter;
             // Legal turns the level's own number to decimals as well: the second label is "1.1"
             // although level 0 counts in upper roman and level 1 in upper letters.
             l.Levels[1].Legal = 1;
         },
         {0, 1, 0, 1},
         {u"I.\t", u"1.1\t", u"II.\t", u"2.1\t"}},
        {"decimal with a leading zero below ten",
         [](TAutoList& l) {
             // Starting at 8 crosses the change of width: 8 and 9 get the zero, 10 stays as it is.
             l.Levels[0].NumberFormat = lnfDecimalZero;
             l.Levels[0].StartAt = 8;
         },
         {0, 0, 0}, {u"08.\t", u"09.\t", u"10.\t"}},
        {"follow characters: space and nothing",
         [](TAutoList& l) {
             l.Levels[0].Follow = lfSpace;
             l.Levels[1].Follow = lfNothing;
         },
         {0, 1}, {u"1. ", u"1."}},
        {"bullets",
         [](TAutoList& l) {
             // The bullet's text holds no placeholder, so both items show the same label. Level 1
             // is left as NewList made it and still counts.
             l.Levels[0].NumberFormat = 23;
             l.Levels[0].LevelText = u"\u2022";
         },
         {0, 0, 1}, {u"\u2022\t", u"\u2022\t", u"1.\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps the lists and numbers of the case before out of the
        // count.
        doc_ = std::make_unique<TDoc>(true);
        FillItems(int32_t(c.levels.size()));
        TAutoList& list = NewList();
        // The definition is complete before any paragraph joins and before the numbers are worked
        // out.
        c.define(list);
        // A level of -1 leaves the paragraph outside, even though the list is passed along.
        for (size_t i = 0; i < c.levels.size(); ++i) Put(int32_t(i), &list, c.levels[i]);
        RenumberLists(doc());
        for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(Label(doc(), int32_t(i)), c.labels[i]) << "paragraph " << i;
    }
}

// A file may start a list at the largest number: counting on stays there.
TEST_F(ListNumberingTest, TheLargestStartValueDoesNotOverflow) {
    Fill({"a", "b", "c"});
    TAutoList& list = NewList();
    list.Levels[0].StartAt = INT32_MAX;
    // Both levels start at the limit, so neither has room for one more step.
    list.Levels[1].StartAt = INT32_MAX;
    Put(0, &list, 1);
    Put(1, &list, 0);  // counts the deeper item before it
    Put(2, &list, 0);
    RenumberLists(doc());
    // The deeper item before it stands for the first number of level 0, so this item would be one
    // past INT32_MAX. The count stays at the limit instead of wrapping to a negative number, and
    // the next item repeats it.
    EXPECT_EQ(Label(doc(), 1), u"2147483647.\t");
    EXPECT_EQ(Label(doc(), 2), u"2147483647.\t");
    TAutoList& single = NewList(true);
    single.Levels[0].StartAt = INT32_MAX;
    // For a single-level list the level passed in is added to the start value, as if it were the
    // item's place in the list. Adding 8 here would overflow, so the result stays at the limit.
    EXPECT_EQ(ExpandListLevelText(doc(), single, 8), u"2147483647.");
}

// Items of two lists alternate. Each list keeps its own count, so the paragraphs between do not
// break it: the first list gives 1 and 2, the second a and b.
TEST_F(ListNumberingTest, ListsCountApartAndSingleLevelListsUseLevelZero) {
    Fill({"a", "b", "c", "d"});
    TAutoList& first = NewList();
    TAutoList& second = NewList(true);
    second.Levels[0].NumberFormat = lnfLowerLetter;
    Put(0, &first, 0);
    Put(1, &second, 4);  // a single-level list ignores the level named
    Put(2, &first, 0);
    Put(3, &second, 0);
    RenumberLists(doc());
    EXPECT_EQ(Label(doc(), 0), u"1.\t");
    EXPECT_EQ(Label(doc(), 1), u"a.\t");
    EXPECT_EQ(Label(doc(), 2), u"2.\t");
    EXPECT_EQ(Label(doc(), 3), u"b.\t");
    // The paragraph keeps the level really used, 0, and not the 4 it was given.
    EXPECT_EQ(doc().Par(1)->ListLevel, 0);
    EXPECT_EQ(doc().Par(2)->ListNumber, 2);
}

TEST_F(ListNumberingTest, LeavingTheListEmptiesTheLabelAndRenumbersTheRest) {
    Fill({"a", "b", "c"});
    TAutoList& list = NewList();
    for (int32_t i = 0; i < 3; ++i) Put(i, &list, 0);
    RenumberLists(doc());
    EXPECT_EQ(Label(doc(), 2), u"3.\t");
    // A null list with level -1 takes the paragraph out of its list.
    Put(1, nullptr, -1);
    RenumberLists(doc());
    EXPECT_EQ(Label(doc(), 1), u"");
    // The label paragraph itself is still there after leaving the list; it is its text that has
    // become empty.
    EXPECT_EQ(doc().Par(1)->LabelPar->Text.Size, 0);
    EXPECT_EQ(Label(doc(), 2), u"2.\t");
}

// FirstChangedPar tells later work where to begin, so a renumbering that changes no label has to
// leave it unset.
TEST_F(ListNumberingTest, UnchangedLabelsAreLeftAlone) {
    Fill({"a", "b"});
    TAutoList& list = NewList();
    Put(0, &list, 0);
    Put(1, &list, 0);
    RenumberLists(doc());
    // The first renumbering has recorded changes of its own. They are dealt with and cleared here,
    // so that whatever FirstChangedPar holds below comes from the second one.
    MergePostActions(doc());
    doc().PendingActions->Reset();
    doc().PendingActions->FirstChangedPar = NotSet;
    RenumberLists(doc());
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, NotSet);
    // The first item leaving the list changes both labels.
    Put(0, nullptr, -1);
    RenumberLists(doc());
    // Paragraph 0 loses "1." and paragraph 1 goes from "2." to "1."; the first of the two is
    // recorded.
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, 0);
}

// Two lists differ in kind only where it matters: one shows a number, the other a bullet, and both
// paragraphs have the same mark. The label's format starts from the mark and the level's own
// format is laid over it.
TEST_F(ListNumberingTest, TheLabelTakesTheMarkFormatWithoutUnderlineAndBulletsLoseEmphasis) {
    Fill({"numbered", "bulleted"});
    for (int32_t par : {0, 1}) {
        TPar& p = *doc().Par(par);
        // The paragraph mark is bold and underlined.
        p.Content.SetSize(p.Content.Size - ParTagSize);
        AppendParagraphTag(p.Content, caBold, 1);
        AppendParagraphTag(p.Content, caUnderline, ulSingle);
        AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
        p.Invalidate();
    }
    TAutoList& numbered = NewList(true);
    numbered.Levels[0].CharFormat[caColor] = 0x0000FF;
    TAutoList& bulleted = NewList(true);
    bulleted.Levels[0].NumberFormat = 23;
    bulleted.Levels[0].LevelText = u"o";
    Put(0, &numbered, 0);
    Put(1, &bulleted, 0);
    RenumberLists(doc());
    const TCharFormat n = LabelStartFormat(doc(), 0);
    // Bold comes from the mark and the colour from the level; the mark's underline is dropped.
    EXPECT_EQ(n[caBold], 1);
    EXPECT_EQ(n[caUnderline], 0);
    EXPECT_EQ(n[caColor], 0x0000FF);
    const TCharFormat b = LabelStartFormat(doc(), 1);
    // A bullet drops the mark's bold too, which the number above keeps.
    EXPECT_EQ(b[caBold], 0);
    EXPECT_EQ(b[caUnderline], 0);
}

TEST_F(ListNumberingTest, RightAndCentredLabelsMoveLeftByTheirWidth) {
    // Measuring needs the fonts and the line breaker.
    auto fonts = std::make_unique<TFontManager>();
    // The global pointer refers to a manager owned by this test, so it has to be cleared before
    // the test returns.
    FontManager = fonts.get();
    const int32_t sans = fonts->FontIndex("Liberation Sans", 0, false);
    // Setting a null breaker hands back the one in place, which is kept to be restored at the end.
    const TParLineBreaker previous = SetParLineBreaker(nullptr);
    InstallLineBreaker();
    Fill({"right", "centred", "left"});
    TAutoList& list = NewList();
    for (int32_t v : {0, 1, 2}) {
        // The level names its font and size, so the label can be measured with a font known to the
        // manager.
        list.Levels[v].CharFormat[caFont] = sans;
        list.Levels[v].CharFormat[caSize] = 24;
        list.Levels[v].Follow = lfSpace;
        // The text is built from single characters because it begins with code 0. All three levels
        // show the number of level 0 and a full stop.
        list.Levels[v].LevelText = std::u16string{char16_t(0), u'.'};
    }
    list.Levels[0].Justification = ljRight;
    list.Levels[1].Justification = ljCentred;
    for (int32_t v : {0, 1, 2}) Put(v, &list, v);
    RenumberLists(doc());
    // Positions holds one more entry than the line has characters: the last is the right edge, so
    // the difference is the width of the whole label, its space included.
    auto width = [&](int32_t par) {
        const TLine& line = *(*doc().Par(par)->LabelPar->Lines)[0];
        return line.Positions[line.Count] - line.Positions[0];
    };
    // The width is read through Lines, so they must exist first.
    ASSERT_TRUE(doc().Par(0)->LabelPar->Lines);
    EXPECT_GT(doc().Par(0)->LabelOffset, 0);
    // A right-aligned label moves by its whole width, a centred one by half of it in whole units,
    // a left-aligned one not at all.
    EXPECT_EQ(doc().Par(0)->LabelOffset, width(0));
    EXPECT_EQ(doc().Par(1)->LabelOffset, width(1) / 2);
    EXPECT_EQ(doc().Par(2)->LabelOffset, 0);
    // The document goes first, while the fonts and the line breaker it was laid out with still
    // exist. Then the earlier breaker returns and the global font pointers are cleared, before the
    // manager is destroyed at the end of the test.
    doc_.reset();
    SetParLineBreaker(previous);
    CurrentFont = nullptr;
    CurrentKerningPairs = nullptr;
    FontManager = nullptr;
}

TEST_F(ListNumberingTest, LevelTextPreviewShowsStartNumbers) {
    Fill({"a"});
    TAutoList& list = NewList();
    list.Levels[0].StartAt = 3;
    list.Levels[0].NumberFormat = 23;  // a bullet level named in another level's text shows a number
    list.Levels[1].LevelText = std::u16string{char16_t(0), u'.', char16_t(1), u')'};
    list.Levels[1].NumberFormat = lnfLowerLetter;
    list.Levels[1].StartAt = 2;
    TLevelTextParts parts;
    // Level 0 starts at 3 and shows as "3"; level 1 starts at 2, which is "b" in lower letters. No
    // paragraph is needed in the list for this.
    EXPECT_EQ(ExpandListLevelText(doc(), list, 1, &parts), u"3.b)");
    ASSERT_EQ(parts.size(), 2u);
    // One part is given for each number in the text. The level's own number comes first in the
    // parts, although it is the second in the text.
    EXPECT_EQ(parts[0], std::make_pair(std::u16string(u"b"), 1));
    TAutoList& single = NewList(true);
    single.Levels[0].NumberFormat = lnfUpperRoman;
    // For a single-level list the level counts as steps from the start value: 1 and 3 more give 4,
    // "IV".
    EXPECT_EQ(ExpandListLevelText(doc(), single, 3), u"IV.");
}

}  // namespace

namespace {

TEST_F(ListNumberingTest, ALoadedDocumentHasItsNumbers) {
    // Number kind 4 is lower letters and the start is 2, so the first label is "b". The level text
    // is two characters long, the placeholder of level 0 and a bracket. Paragraphs reach the list
    // through \ls1, which names the override of list 7.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc4\\leveljc0\\levelfollow0\\levelstartat2"
        "{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1 one\\par\\pard\\ls1 two\\par\\pard three\\par}";
    ASSERT_TRUE(testing_support::LoadFromMemory(doc(), rtf));
    // Loading alone gives the labels; the test does not call RenumberLists.
    EXPECT_EQ(Label(doc(), 0), u"b)\t");
    EXPECT_EQ(Label(doc(), 1), u"c)\t");
    EXPECT_EQ(Label(doc(), 2), u"");

    // Written with its labels and read again, it numbers the same.
    TFragment whole;
    WholeRange(doc(), whole);
    std::string written;
    ASSERT_TRUE(WriteRtfToString(doc(), whole, written));
    EXPECT_NE(written.find("\\listtext"), std::string::npos);
    EXPECT_NE(written.find("\\u99?\\u41?\\tab"), std::string::npos);  // "c)" and its tab
    // A second document makes sure the numbers come from the written text and not from what the
    // first one holds.
    TDoc again(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(again, written));
    EXPECT_EQ(Label(again, 0), u"b)\t");
    EXPECT_EQ(Label(again, 1), u"c)\t");
}

}  // namespace

namespace {

TEST_F(ListNumberingTest, OldStyleNumberingShowsItsNumberKind) {
    struct Case { const char* numbering; std::u16string label; };
    // \pntxtb gives the text before the number and \pntxta the text after it: start 2 in upper
    // letters with both brackets makes "(B)".
    const Case cases[] = {
        {"\\pnlvlbody\\pnstart3\\pndec{\\pntxta .}", u"3.\t"},
        {"\\pnlvlbody\\pnstart4\\pnucrm{\\pntxta .}", u"IV.\t"},
        {"\\pnlvlbody\\pnstart4\\pnlcrm{\\pntxta .}", u"iv.\t"},
        {"\\pnlvlbody\\pnstart2\\pnucltr{\\pntxtb (}{\\pntxta )}", u"(B)\t"},
        {"\\pnlvlbody\\pnstart2\\pnlcltr{\\pntxta )}", u"b)\t"},
        {"\\pnlvlbody{\\pntxtb No. }", u"No. 1\t"},            // no kind: decimal
        {"\\pnlvlblt\\pnucrm{\\pntxtb \\'b7}", u"\u00b7\t"},   // a bullet shows no number
    };
    for (const Case& c : cases) {
        TDoc doc(true);
        // The s suffix makes the first piece a std::string, which the + with a plain character
        // pointer needs. Each numbering begins with a backslash, which ends the \pn before it.
        const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard{\\*\\pn"s + c.numbering + "}one\\par}";
        ASSERT_TRUE(testing_support::LoadFromMemory(doc, rtf)) << c.numbering;
        EXPECT_EQ(Label(doc, 0), c.label) << c.numbering;
    }
}

TEST_F(ListNumberingTest, OldStyleOutlineNumbersEachLevelInItsKind) {
    const std::string rtf =
        testing_support::ReadFileBytes(testing_support::FixturePath("rtf/old-numbering.rtf"));
    ASSERT_TRUE(testing_support::LoadFromMemory(doc(), rtf));
    // "Steps" numbered 1 to 3, then the outline "Part one", "Section a",
    // "Part two", then "End." outside every list.
    const std::pair<int32_t, std::u16string> labels[] = {
        {1, u"1.\t"}, {3, u"3.\t"}, {10, u"I.\t"}, {11, u"(a)\t"}, {12, u"II.\t"}, {13, u""},
    };
    // Paragraph 12 is "II." although "Section a" stands between: the deeper level does not disturb
    // the count of the outline's top level.
    for (const auto& [par, label] : labels) EXPECT_EQ(Label(doc(), par), label) << par;
}

}  // namespace
