// The calculator: expressions and their result texts, errors and the part
// of the text they select, the command over selections (which must leave
// the document and its undo list exactly as they were) and detection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/operations/Calculator.h"
#include "platform/system/Clipboard.h"
#include "platform/text/Locale.h"
#include "support/TestSupport.h"

namespace {

// A failure comes back as text as well, so a row that unexpectedly fails shows its message beside
// the expected result. The separator defaults to "." to keep the tables independent of the user's
// locale.
std::string Result(const std::string& text, const std::string& separator = ".") {
    TCalcState state;
    long double value = 0;
    if (!EvaluateText(text, value, state)) return "error: " + state.Message;
    // The evaluation leaves more in the state than the value: 5 + 2.50 is just 7.5 as a number,
    // and the "$" and the second decimal of "$7.50" can only come from the state.
    return CalcResultText(value, state, separator);
}

// The text is 2 * levels characters longer than the inner one: Nested(100000, "1") has 200001
// characters. The error rows below calculate their lengths from this.
std::string Nested(int levels, const std::string& inner) {
    return std::string(size_t(levels), '(') + inner + std::string(size_t(levels), ')');
}

// Plain text and a mark ("*" and "/" are text here, not format toggles).
void SetPlainText(TPar& par, std::string_view text) {
    par.Content.Clear();
    // The mark has to follow the text, and the plain text is built from the content, so it comes
    // after both.
    par.Content.Append(text.data(), int32_t(text.size()));
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// The user's separator in place of every "." of an expected result.
std::string Localized(std::string text) {
    const std::string sep = platform::LocaleDecimalSeparator(0);
    // The search goes on behind the inserted separator. Starting again at the same place would
    // never end where the separator is itself ".".
    for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + sep.size()))
        text.replace(at, 1, sep);
    return text;
}

}  // namespace

TEST(Calculator, ExpressionsGiveTheirResultTexts) {
    struct Row {
        std::string text;
        std::string result;
    };
    // The currency signs of the inputs are single bytes, those of the results are written as
    // characters. A literal is split after a hex escape because a digit following it would be read
    // as part of the escape. A percentage behind "+" or "-" is taken of the left operand: 200+10%
    // is 200+20, while 200*10% is 200*0.1. Values too small for the shown decimals become "0",
    // without a sign even for -1e-7.
    const Row rows[] = {
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"2(3+4)", "14"},
        {"(2)(3)", "6"},
        {"10:4", "2.5"},
        {"3\xB7" "4", "12"},
        {"12/4/3", "1"},
        {"/4", "0.25"},
        {"2* ", "2"},             // a factor without a number counts as 1
        {"6/ $", "$6"},
        {"1/3", "0.333333"},
        {"200+10%", "220"},
        {"200-10%", "180"},
        {"1.5e3+1", "1501"},
        {"1E-2", "0.01"},
        {"2e-3*1000", "2"},
        {"1,5*2", "3"},
        {"0.1+0.2", "0.3"},
        {"  -(2+3) ", "-5"},
        {"--5", "5"},
        {"5--3", "8"},
        {"2*-3", "-6"},           // a sign after an operator belongs to its factor
        {"200*10%", "20"},        // a percentage in a product counts as its hundredth part
        {"$5 + 2.50", "$7.50"},   // two decimals kept because 2.50 has two
        {"2.50", "2.50"},
        {"7.5", "7.5"},
        {"10 euros * 3", "30 \u20AC"},
        {"5 dollars", "$5"},
        {"USD 5", "USD5"},        // a leading currency word does not zero the product
        {"7 EUR", "7 EUR"},
        {"\x80" "3", "3 \u20AC"},
        {"\xA3" "3", "\u00A3" "3"},
        {"100\xA5", "100\u00A5"},
        {"$", "$0"},
        {std::string(100000, '$'), "$0"},
        {"1234567", "1234567"},
        {"1e12", "1.00000E+012"},
        {"-1e12", "-1.00000E+012"},
        {"9999999999", "9999999999"},
        {"1e-7", "0"},
        {"-1e-7", "0"},
        {"1e-6000", "0"},
        {Nested(MaxExpressionDepth / 2, "1+1"), "2"},
    };
    for (const Row& r : rows) EXPECT_EQ(Result(r.text), r.result) << r.text;

    // The user's separator goes into both notations.
    EXPECT_EQ(Result("$5 + 2.50", ","), "$7,50");
    // Here the separator belongs to the mantissa; the exponent keeps its sign and three digits.
    EXPECT_EQ(Result("1e12", ","), "1,00000E+012");
}

// Each error names what is wrong and where, so the command can select it.
TEST(Calculator, ErrorsNameTheirPartOfTheText) {
    struct Row {
        std::string text;
        std::string message;
        int32_t pos, length;
    };
    // Long enough to be cut in the message: it quotes the 7, two separators and 61 more digits,
    // then "...". The error part is not cut and covers all 1 + 2 + 70 = 73 characters.
    const std::string longNumber(70, '7');
    // A division by zero points at its operator: in "1+5:(2-2)" that is the ":" at 3. A missing
    // operand or bracket has length 0 at the place where it was expected. The overflow rows name
    // what is still unread at the limit: brackets come off both ends, so 2 * (MaxExpressionDepth +
    // 1) characters are gone, signs come off the front only, and percent signs off the back, which
    // leaves the position at 0.
    const Row rows[] = {
        {"5/0", "division by zero", 1, 1},
        {"/0", "division by zero", 0, 1},
        {"1+5:(2-2)", "division by zero", 3, 1},
        {"   ", "expression expected", 3, 0},
        {"5+", "expression expected", 2, 0},
        {"()", "expression expected", 1, 0},
        {"(2+3", "closing bracket \")\" expected", 4, 0},
        {"2+abc", "invalid number \"abc\"", 2, 3},
        {"12x34", "invalid number \"x34\"", 2, 3},
        {"7.." + longNumber, "invalid number \"7" + Localized(".") + Localized(".") + longNumber.substr(0, 61) + "...\"",
         0, 73},
        {"1e5000", "overflow", 0, 6},
        {"1e4000*1e4000", "overflow", 6, 1},
        // Nesting beyond the limit is refused before it can exhaust the stack.
        {Nested(100000, "1"), "overflow", MaxExpressionDepth + 1, 100000 * 2 + 1 - 2 * (MaxExpressionDepth + 1)},
        {std::string(100000, '('), "closing bracket \")\" expected", 100000, 0},
        {std::string(100000, '-') + "5", "overflow", MaxExpressionDepth + 1, 100000 - MaxExpressionDepth},
        {"5" + std::string(100000, '%'), "overflow", 0, 100001 - (MaxExpressionDepth + 1)},
    };
    for (const Row& r : rows) {
        TCalcState state;
        long double value = 0;
        // The state is worth comparing only after a failure, so a row that evaluates ends the test
        // here. Only 40 characters are printed, as some rows are 100000 long or more.
        ASSERT_FALSE(EvaluateText(r.text, value, state)) << r.text.substr(0, 40);
        EXPECT_EQ(state.Message, r.message) << r.text.substr(0, 40);
        EXPECT_EQ(state.ErrorPos, r.pos) << r.text.substr(0, 40);
        EXPECT_EQ(state.ErrorLength, r.length) << r.text.substr(0, 40);
    }
}

TEST(Calculator, SplitsFindTheFirstOperatorBetweenOperands) {
    struct Row {
        std::string text;
        bool additive;
        bool found;
        char op;
        int32_t pos;
    };
    // A minus that is a sign or part of an exponent does not split: "-5-3" splits at 2, and
    // "1.5e-3+1" at the plus at 6. Factors standing together without an operator give op 0 and the
    // start of the second factor, so "(2*3)4" gives 5 and "5 dollars" gives 2. Two numbers with
    // only a space between them are no product.
    const Row rows[] = {
        {"-5-3", true, true, '-', 2},
        {"(1+2)+3", true, true, '+', 5},
        {"1.5e-3+1", true, true, '+', 6},
        {"2*-3", true, false, 0, 0},
        {"-5", true, false, 0, 0},
        {"2*3/4", false, true, '*', 1},
        {"(2*3)4", false, true, 0, 5},
        {"1e3x", false, true, 0, 3},
        {"2E+3", false, false, 0, 0},
        {"5 dollars", false, true, 0, 2},
        {"dollars 5", false, true, 0, 8},
        {"dollars(5)", false, true, 0, 7},
        {"2 3", false, false, 0, 0},
    };
    for (const Row& r : rows) {
        // No row expects these starting values, so a split that reports success without setting
        // both results fails.
        char op = 1;
        int32_t pos = -1;
        const bool found = r.additive ? SplitAdditive(r.text, op, pos) : SplitMultiplicative(r.text, op, pos);
        ASSERT_EQ(found, r.found) << r.text;
        // Without a split the operator and position have no meaning; the zeros in those rows are
        // not compared.
        if (!found) continue;
        EXPECT_EQ(op, r.op) << r.text;
        EXPECT_EQ(pos, r.pos) << r.text;
    }
}

namespace {

// One document serves all rows of a test, so each row has to bring the text, selection, caret and
// undo list into its own starting state.
class CalculatorCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ClearUndo(doc); }

    static TFragment Range(int32_t par, int32_t from, int32_t endPar, int32_t to) {
        TFragment f{};
        MakeFragment(par, from, endPar, to, f);
        return f;
    }

    TDoc doc;
};

}  // namespace

// The command adds up every selected stretch and hands the result out; it
// never touches the document, and a failure leaves the clipboard alone.
TEST_F(CalculatorCommandTest, SelectionsAddUpOrSelectTheirError) {
    struct Row {
        const char* name;
        std::vector<std::string> pars;
        std::vector<TFragment> selection;
        std::string clipboard;  // expected result, "." for the user's separator; empty: an error
        // Also decides which half of the checks a row gets: an empty message means success, and
        // the selected part is then not looked at.
        std::string message;
        TFragment selected;     // the error's part of the text
    };
    const std::string deep = Nested(100000, "1");
    // Fragments are evaluated one by one and then added: "2" and "3*4" give 2 + 12 = 14. Error
    // positions are moved from the expression to the paragraph: in "x 5/0 y" the operator is at 1
    // of the selected text, which starts at 2, so offset 3 is selected. In the second paragraph
    // the position counts from that paragraph's own start.
    const Row rows[] = {
        {"three paragraphs", {"1", "2", "3"}, {Range(0, 0, 2, 1)}, "6", "", {}},
        {"marks left out", {"1", "2"}, {Range(0, 0, 1, 2)}, "3", "", {}},
        {"currency and decimals", {"Pay $5 + 2.50 now"}, {Range(0, 4, 0, 13)}, "$7.50", "", {}},
        {"two fragments", {"2 and 3*4"}, {Range(0, 0, 0, 1), Range(0, 6, 0, 9)}, "14", "", {}},
        {"euros", {"10 euros * 3"}, {Range(0, 0, 0, 12)}, "30 \u20AC", "", {}},
        {"division by zero", {"x 5/0 y"}, {Range(0, 2, 0, 5)}, "", "Calculation error: division by zero.",
         Range(0, 3, 0, 4)},
        {"second paragraph fails", {"1", "2+"}, {Range(0, 0, 1, 2)}, "", "Calculation error: expression expected.",
         Range(1, 2, 1, 2)},
        {"deep nesting", {deep}, {Range(0, 0, 0, int32_t(deep.size()))}, "", "Calculation error: overflow.",
         Range(0, MaxExpressionDepth + 1, 0, int32_t(deep.size()) - MaxExpressionDepth - 1)},
        {"open brackets", {std::string(100000, '(')}, {Range(0, 0, 0, 100000)}, "",
         "Calculation error: closing bracket \")\" expected.", Range(0, 100000, 0, 100000)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClearUndo(doc);
        // Goes back to the single paragraph that the first text of the row reuses. The paragraphs
        // are removed directly from the list, so the story's count has to be lowered along with
        // it.
        while (doc.ParCount() > 1) {
            doc.Paragraphs.pop_back();
            --doc.StoryParCount[stMain];
        }
        for (size_t i = 0; i < r.pars.size(); ++i) {
            TPar& p = i == 0 ? *doc.Par(0) : doc.AppendParagraph(stMain);
            SetPlainText(p, r.pars[i]);
        }
        doc.UpdateSections();
        doc.SetFlag(dfNoWindow, false);
        doc.Selection->SetCount(int32_t(r.selection.size()));
        for (size_t i = 0; i < r.selection.size(); ++i) doc.Selection->Items(int32_t(i)) = r.selection[i];
        // The caret starts at the selection's beginning, so the error rows can show that it moved
        // to the error, from 2 to 3 in the first of them.
        doc.Caret = r.selection.front().Start;

        // A known text tells an untouched clipboard from one that received a result.
        ASSERT_TRUE(platform::PutClipboardText("before"));
        // Taken after the row's setup, so only what the command itself does can make a difference.
        const std::string before = undo_test::Snapshot(doc);
        const size_t undoCount = doc.UndoList.size();
        testing_support::MessageCatcher messages;
        Calculate(doc);

        // Checked for results and errors alike; the selection and caret, which an error does move,
        // are compared separately below.
        EXPECT_EQ(undo_test::Snapshot(doc), before);
        EXPECT_EQ(doc.UndoList.size(), undoCount);
        if (r.message.empty()) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_EQ(platform::ClipboardText(), Localized(r.clipboard));
            EXPECT_TRUE(platform::ClipboardHasFormat(platform::kNonWholeWordsFormat));
        } else {
            // Ends the test on a wrong count, since the next line reads the first message.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].Text, r.message);
            EXPECT_EQ(platform::ClipboardText(), "before");
            ASSERT_EQ(doc.Selection->Count(), 1);
            // An empty error part leaves a bare caret at it.
            if (FragmentIsEmpty(r.selected))
                EXPECT_FALSE(HasSelection(doc));
            else
                EXPECT_TRUE(SameFragment(doc.Selection->Items(0), r.selected));
            EXPECT_EQ(doc.Caret.Par, r.selected.Start.Par);
            EXPECT_EQ(doc.Caret.Offset, r.selected.Start.Offset);
        }
    }
}

// Without a selection the command offers to find an expression around the
// caret; detection picks the longest stretch that evaluates.
TEST_F(CalculatorCommandTest, WithoutSelectionItOffersDetection) {
    struct Row {
        std::string text;
        int32_t caret;
        uint16_t answer;
        std::string message;  // the second message; empty: none
        int32_t from, to;     // the selection afterwards (equal: none)
    };
    // The caret may stand right behind the expression, as in "x 2*3" at 5, or outside it: from 1
    // in "w/2+1 z" the stretch 2 to 5 is found, without the slash before it. Refusing the offer
    // leaves the caret where it was and brings the second message.
    const Row rows[] = {
        {"Total: 12+30 apples", 9, mrYes, "", 7, 12},
        {"x 2*3", 5, mrYes, "", 2, 5},
        {"w/2+1 z", 1, mrYes, "", 2, 5},
        {"abc", 1, mrYes, "Velmoria could not detect any calculable expression in this document.\rPlease, select the "
                          "desired expression manually and try again.", 1, 1},
        {"x 2*3", 5, mrNo, "The \"calculate expression\" operation can only be applied to a selection of text.\rMake "
                           "a selection and try again.", 5, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ClearUndo(doc);
        SetPlainText(*doc.Par(0), r.text);
        doc.Selection->Reset();
        // Equal ends make a bare caret, which counts as no selection.
        doc.Selection->SetSingle(0, r.caret, 0, r.caret);
        doc.Caret = TDocPos{0, r.caret, 0, 0};
        const std::string before = undo_test::Snapshot(doc);
        ASSERT_TRUE(platform::PutClipboardText("before"));
        testing_support::MessageCatcher messages(r.answer);
        Calculate(doc);

        EXPECT_EQ(undo_test::Snapshot(doc), before);
        EXPECT_TRUE(doc.UndoList.empty());
        // Detection only selects the expression; no result is copied until the command is run
        // again on that selection.
        EXPECT_EQ(platform::ClipboardText(), "before");
        ASSERT_GE(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].OptionalId, 34);
        if (r.message.empty()) {
            EXPECT_EQ(messages.messages.size(), 1u);
        } else {
            ASSERT_EQ(messages.messages.size(), 2u);
            EXPECT_EQ(messages.messages[1].Text, r.message);
        }
        // A bare caret is still item 0, with both offsets equal, so the rows without a find are
        // checked the same way.
        const TFragment& sel = doc.Selection->Items(0);
        EXPECT_EQ(sel.Start.Offset, r.from);
        EXPECT_EQ(sel.End.Offset, r.to);
    }
}
