// AutoCorrect as the user types: each delimiter runs the rules over the
// text before it, as one undoable operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/undo/Refresh.h"
#include "editing/operations/AutoCorrectRange.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "platform/text/CodePages.h"
#include "support/TestSupport.h"
#include "editing/operations/EditingTestSupport.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/TextTools.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "foundation/storage/SettingsStorage.h"
#include "platform/keyboard/CapsLock.h"
#include "proofing/AutoCorrect.h"

using namespace editing_test;
using undo_test::Plain;

namespace {

// The apostrophe is taken out of the 32 to 47 range and then let in by its own test, so '&' is the
// one character of that range that does not count. Letters and digits give false: in "1/2 " the
// slash and the space start AutoCorrect, the digits do not.
bool Delimiter(uint8_t c) {
    // What the document window starts AutoCorrect after.
    return (c >= 2 && c <= 15) || c == 17 || (c >= 19 && c <= 21) || (c >= 32 && c <= 47 && c != '&' && c != '\'') ||
           c == '\'' || c == '`' || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) || (c >= 123 && c <= 126) ||
           c == 128 || c == 130 || c == 132 || c == 133 || (c >= 145 && c <= 148) || c == 153 || c == 169 ||
           c == 171 || c == 174 || c == 187;
}

// Types into a one-paragraph document and reads the text and formatting back. The options, the
// manager and the Caps Lock probe live outside the fixture, so SetUp saves or resets them and
// TearDown puts them back; otherwise one test's settings would reach the next.
class AutoCorrectTypingTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        InstallFormattingWorkers();
        InstallTextToolWorkers();
        InstallListWorkers();
        InstallAutoCorrect();
        InstallRefresh();  // the caret follows the operations
        savedAc_ = Options.Autocorrect;
        ResetAutocorrectManager();
        // The manager keeps the address of a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        AutocorrectManager().Store = &store_;
        // The first lambda reports the simulated key and the second clears it, so switching Caps
        // Lock off shows up as capsLock_ turning false. Both capture this, which is why the former
        // probe is kept for TearDown.
        previousProbe_ = platform::SetCapsLockProbe({[this] { return capsLock_; }, [this] { capsLock_ = false; }});
        Rebuild({""});
        PlaceCaret(0, 0);
    }
    // Undoes SetUp while the members that the probe and the manager point to are still alive; the
    // base class goes last because it was set up first.
    void TearDown() override {
        platform::SetCapsLockProbe(previousProbe_);
        ResetAutocorrectManager();
        AutocorrectManager().Store = nullptr;
        Options.Autocorrect = savedAc_;
        // An empty worker for each operation code takes out what the Install calls in SetUp
        // registered.
        for (uint8_t code = 0; code < OperationCodeCount; ++code) SetOperationWorker(code, {});
        EditingTest::TearDown();
    }

    // Types text as the document window does: each character its own step,
    // AutoCorrect after each delimiter.
    void TypeText(std::string_view text) {
        // Goes byte by byte, so a character above 127 has to be given as its single code page
        // byte, not as UTF-8.
        for (char ch : text) {
            Type(std::string(1, ch));
            if (!Delimiter(uint8_t(ch))) continue;
            // The operation gets untyped pointers, so the order and types here must match what its
            // worker reads: first the typed delimiter, then the position. The position is a copy
            // of the caret taken after the character went in, and both locals live until the call
            // returns.
            TMemory typed;
            typed.AppendByte(uint8_t(ch));
            TDocPos at = doc.Caret;
            void* args[] = {&typed, &at};
            ExecuteOperation(doc, okAutoCorrectTyped, args);
        }
    }

    // Replaces the whole content of paragraph 0 with a language tag and a paragraph end, so it
    // must run before any text is typed. The plain text is rebuilt from the new content, and the
    // callers place the caret afterwards.
    void SetLanguage(int32_t language) {
        TPar& p = *doc.Par(0);
        p.Content.Clear();
        AppendParagraphTag(p.Content, caLanguage, language);
        AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
        BuildPlainText(p.Content, p.Text);
        p.Invalidate();
        // The empty paragraph has no characters to carry the language, so the typing format is
        // given it too before the selection format is brought up to date.
        doc.TypingFormat[caLanguage] = language;
        UpdateSelectionFormat(doc);
    }

    // The format is asked for at offset + 1, the position just after the character, so that the
    // answer belongs to the character at offset itself. An attribute that is not set counts as 0,
    // the same as plain text.
    int32_t Attribute(int32_t offset, int32_t attribute) {
        TCharFormat f;
        ParCharFormatAt(doc, 0, offset + 1, f);
        return f[attribute] == NotSet ? 0 : f[attribute];
    }
    // One letter per character: "^" superscript, "_" subscript, "." normal.
    std::string VertPositions() {
        std::string s;
        // The value picks a letter from a three-letter string, and the clamp keeps the index
        // within 0 to 2. For "1/2 " the result is "^._.": 1 raised, slash normal, 2 lowered, space
        // normal.
        for (int32_t k = 0; k < int32_t(Plain(doc, 0).size()); ++k) s += ".^_"[std::clamp(Attribute(k, caVertPos), 0, 2)];
        return s;
    }

    TSettingsStorage store_;
    TAutocorrectOptions savedAc_;
    platform::CapsLockProbe previousProbe_;
    // Stands in for the state of the key; the probe's lambdas read and clear it.
    bool capsLock_ = false;
};

// The correction is an operation of its own after the typing, so one undo gives back "teh" with
// its space still there instead of removing typed text. The replacement has the same length, so
// the caret stays at 10, the end of the text.
TEST_F(AutoCorrectTypingTest, MisspeltWordIsReplacedAndOneUndoTakesItBack) {
    TypeText("I saw teh ");
    EXPECT_EQ(Plain(doc, 0), "I saw the ");
    EXPECT_EQ(doc.Caret.Offset, 10);
    UndoOperations(doc, false);
    EXPECT_EQ(Plain(doc, 0), "I saw teh ");
    RedoOperations(doc);
    EXPECT_EQ(Plain(doc, 0), "I saw the ");
}

TEST_F(AutoCorrectTypingTest, EnglishRules) {
    struct Case { const char* typed; const char* result; };
    // Each text starts an empty paragraph, so its first word is also a sentence start, hence "A"
    // for "a". Some results are split into two literals because a hex escape takes in every hex
    // digit after it: "\x92" followed directly by 98 would be read as one number.
    const Case cases[] = {
        {"(c)", "\xA9"},                       // as soon as the parenthesis is typed
        {"a (tm) b", "A \x99 b"},
        {"THe ", "The "},                      // two initial capitals
        {"THE ", "THE "},
        {"MHz ", "MHz "},                      // an exception word
        {"Teh ", "The "},                      // the case of the typed word carries over
        {"TEH ", "THE "},
        {"hello. world ", "Hello. World "},    // sentence starts
        {"about approx. three ", "About approx. three "},
        {"I said \"yes\" ", "I said \x93yes\x94 "},
        {"don't ", "Don\x92t "},
        {"in '98 ", "In \x92" "98 "},
        {"a 'b 'c", "A \x91" "b \x92" "c"},               // a single quote still open is closed
        {"wait... ", "Wait\x85 "},
        {"a -- b ", "A \x0F b "},                // the en dash is the document's own code
    };
    for (const Case& c : cases) {
        // An empty paragraph for each case keeps the sentence starts and open quotes of the case
        // before out of this one.
        Rebuild({""});
        PlaceCaret(0, 0);
        TypeText(c.typed);
        EXPECT_EQ(Plain(doc, 0), c.result) << c.typed;
    }
}

TEST_F(AutoCorrectTypingTest, FormattingRules) {
    // positions has one letter per character of the result, as VertPositions gives them; italicAt
    // is the index of the one italic character, or -1 for none. In "1/2 " that is the slash at 1.
    // The plain rows are near misses: a zero numerator, a second slash, and "11st", whose ending
    // does not fit the number.
    struct Case { const char* typed; const char* result; const char* positions; int32_t italicAt; };
    const Case cases[] = {
        {"1/2 ", "1/2 ", "^._.", 1},
        {"0/2 ", "0/2 ", "....", -1},
        {"11/2/3 ", "11/2/3 ", ".......", -1},
        {"21st ", "21st ", "..^^.", -1},
        {"111th ", "111th ", "...^^.", -1},
        {"11st ", "11st ", ".....", -1},
        {"a cm3 ", "A cm3 ", "....^.", -1},
    };
    for (const Case& c : cases) {
        Rebuild({""});
        PlaceCaret(0, 0);
        TypeText(c.typed);
        EXPECT_EQ(Plain(doc, 0), c.result) << c.typed;
        EXPECT_EQ(VertPositions(), c.positions) << c.typed;
        // Goes over all characters, so italics that spread beyond the slash fail as well as
        // missing ones.
        for (int32_t k = 0; k < int32_t(Plain(doc, 0).size()); ++k)
            EXPECT_EQ(Attribute(k, caItalic) != 0, k == c.italicAt) << c.typed << " at " << k;
    }
}

TEST_F(AutoCorrectTypingTest, OptionsSwitchRulesOff) {
    // Both rules have to be off for the text to stay as typed: replacement alone would give "the",
    // and the sentence rule alone would give a capital.
    Options.Autocorrect.ReplTxt = false;
    Options.Autocorrect.CapSent = false;
    TypeText("teh ");
    EXPECT_EQ(Plain(doc, 0), "teh ");
}

// The same keys are typed twice. In the first round the flag is set, so the case is turned round
// and the key released; in the second the flag is already false and the word stays, even at a
// sentence start.
TEST_F(AutoCorrectTypingTest, CapsLockAccidentIsCorrectedAndTheKeySwitchedOff) {
    capsLock_ = true;
    TypeText("hELLO ");
    EXPECT_EQ(Plain(doc, 0), "Hello ");
    EXPECT_FALSE(capsLock_);
    Rebuild({""});
    PlaceCaret(0, 0);
    TypeText("hELLO ");  // Caps Lock is off: the word may be meant so
    EXPECT_EQ(Plain(doc, 0), "hELLO ");
}

// Straight quotes become guillemets with a nonbreaking space on the inner side, so each typed
// quote ends up as two characters.
TEST_F(AutoCorrectTypingTest, FrenchQuotesTakeNonbreakingSpaces) {
    SetLanguage(0x40C);
    PlaceCaret(0, 0);
    TypeText("un \"mot\" ");
    // The nonbreaking space is the document's code 12.
    EXPECT_EQ(Plain(doc, 0), "Un \xAB\x0Cmot\x0C\xBB ");
}

// The first row joins "oe" into one character, code 0x9C; the other two show that "oe" and "ae"
// are not joined wherever they occur.
TEST_F(AutoCorrectTypingTest, FrenchLanguageRules) {
    struct Case { const char* typed; const char* result; };
    const Case cases[] = {
        {"le coeur ", "Le c\x9Cur "},
        {"le coefficient ", "Le coefficient "},
        {"le maestro ", "Le maestro "},
    };
    for (const Case& c : cases) {
        Rebuild({""});
        // Comes after Rebuild, which makes the paragraph anew, and before the caret is placed,
        // because the content is replaced here once more.
        SetLanguage(0x40C);
        PlaceCaret(0, 0);
        TypeText(c.typed);
        EXPECT_EQ(Plain(doc, 0), c.result) << c.typed;
    }
}

// The letter o after the digit turns into the ordinal sign, code 0xBA, once the space is typed.
TEST_F(AutoCorrectTypingTest, SpanishOrdinals) {
    SetLanguage(0x0C0A);
    PlaceCaret(0, 0);
    TypeText("el 1o ");
    EXPECT_EQ(Plain(doc, 0), "El 1\xBA ");
}

TEST_F(AutoCorrectTypingTest, DecisionRejectSkipsThePair) {
    // The decision is stored under the misspelt word. 9 is the primary language id of English, the
    // low ten bits of 0x409.
    AutocorrectManager().GetLangOptions(9).SetDecision("teh", 2);
    TypeText("I saw teh ");
    EXPECT_EQ(Plain(doc, 0), "I saw teh ");
}

}  // namespace

namespace {

// Adds a way to run a single range rule over finished text, apart from the rules that run while
// typing.
class AutoCorrectSpacingTest : public AutoCorrectTypingTest {
protected:
    // Runs one rule at each offset from the end back to 1, as a range run walks.
    void RunRuleEverywhere(int32_t rule) {
        // Walks backwards so that a change at one offset does not shift the offsets still to be
        // visited.
        for (int32_t k = int32_t(Plain(doc, 0).size()); k >= 1; --k) {
            // The length is read again at each step, because a rule that removes characters can
            // leave the text shorter than k.
            if (k > int32_t(Plain(doc, 0).size())) continue;
            TDocPos at{0, k, 0, 0};
            // The argument list needs the address of a writable int32_t, so the rule goes in as a
            // local copy, after the position.
            int32_t r = rule;
            void* args[] = {&at, &r};
            ExecuteOperation(doc, okAutoCorrectRange, args);
        }
    }
    // Uses Type and not TypeText, so no typing rule touches the text first: "a  b" or "word ,"
    // reaches the rule under test exactly as written.
    void Text(int32_t language, std::string_view text) {
        Rebuild({""});
        SetLanguage(language);
        PlaceCaret(0, 0);
        Type(std::string(text));
    }
};

TEST_F(AutoCorrectSpacingTest, SpacingRulesOverText) {
    // twoSpaces is the language's setting for the gap after a sentence. With it "End.   Next"
    // shrinks to two spaces, without it to one, while "a  b" goes down to one space even when it
    // is on.
    struct Case { int32_t language; int32_t rule; bool twoSpaces; const char* text; const char* result; };
    const Case cases[] = {
        {0x409, acrRemoveSpaces, true, "End.  Next", "End.  Next"},
        {0x409, acrRemoveSpaces, true, "End.   Next", "End.  Next"},
        {0x409, acrRemoveSpaces, false, "End.  Next", "End. Next"},
        {0x409, acrRemoveSpaces, true, "a  b", "a b"},
        {0x409, acrRemoveSpaces, true, "( a )", "(a)"},
        {0x409, acrRemoveSpaces, true, "word ,", "word,"},
        {0x409, acrInsertSpaces, true, "a,b", "a, b"},
        {0x409, acrInsertSpaces, true, "pi is 3.14", "pi is 3.14"},
        {0x409, acrInsertSpaces, true, "book(s)", "book(s)"},
        {0x40C, acrInsertSpaces, true, "mot:suite", "mot\x0C: suite"},
        {0x40C, acrInsertSpaces, true, "J/(kg.K)", "J/(kg.K)"},
        {0x40C, acrNonbreakingSpaces, true, "mot ?", "mot\x0C?"},
        {0x40C, acrNonbreakingSpaces, true, "\xAB mot \xBB", "\xAB\x0Cmot\x0C\xBB"},
        {0x409, acrNonbreakingSpaces, true, "word ?", "word ?"},
    };
    for (const Case& c : cases) {
        Text(c.language, c.text);
        // Set in each case, because the manager holds the value and would carry it over from the
        // case before.
        AutocorrectManager().GetLangOptions(c.language).TwoSentSpcs = c.twoSpaces;
        RunRuleEverywhere(c.rule);
        EXPECT_EQ(Plain(doc, 0), c.result) << c.text << " rule " << c.rule;
    }
}

// Typing the marker does not make the list; Enter does. The paragraph is split first and
// AutoCorrect then runs with byte 13, so the caret it is given is the one after the split.
TEST_F(AutoCorrectSpacingTest, TypedBulletThenEnterMakesAList) {
    TypeText("* first");
    Type("\r");
    TMemory typed;
    typed.AppendByte(13);
    TDocPos at = doc.Caret;
    void* args[] = {&typed, &at};
    ExecuteOperation(doc, okAutoCorrectTyped, args);
    // Stops here on failure, since paragraph 1 is read further down.
    ASSERT_EQ(doc.ParCount(), 2);
    EXPECT_EQ(Plain(doc, 0), "first");  // a paragraph split keeps its words as typed
    TAutoList* list = ListOfPar(doc, *doc.Par(0));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->LevelIsBullet(0));
    EXPECT_EQ(list->Levels[0].LevelText, u"\u2022");
    EXPECT_EQ(ListOfPar(doc, *doc.Par(1)), list);  // the new paragraph goes on with it
    // One undo takes off the list and brings the typed marker back together.
    UndoOperations(doc, false);
    EXPECT_EQ(Plain(doc, 0), "* first");
    EXPECT_EQ(ListOfPar(doc, *doc.Par(0)), nullptr);
}

// Follows the same path as the bullet: the split comes first, then the run for byte 13. The marker
// "1. " leaves the text, and level 0 becomes a number that starts at 1.
TEST_F(AutoCorrectSpacingTest, TypedNumberThenEnterMakesANumberedList) {
    TypeText("1. first");
    Type("\r");
    TMemory typed;
    typed.AppendByte(13);
    TDocPos at = doc.Caret;
    void* args[] = {&typed, &at};
    ExecuteOperation(doc, okAutoCorrectTyped, args);
    EXPECT_EQ(Plain(doc, 0), "first");  // a paragraph split keeps its words as typed
    TAutoList* list = ListOfPar(doc, *doc.Par(0));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->LevelIsNumbered(0));
    EXPECT_EQ(list->Levels[0].StartAt, 1);
}

}  // namespace

namespace {

// AutoCorrect over a range with a scripted prompt.
class AutoCorrectRangeTest : public AutoCorrectTypingTest {
protected:
    void SetUp() override {
        AutoCorrectTypingTest::SetUp();
        // Replaces the prompt with a script. A request with Waiting set is answered with aaNone
        // and not recorded, so asked holds real questions alone.
        SetAutocorrectPrompt([this](TDoc&, const TAutocorrectPromptRequest& r) -> int32_t {
            if (r.Waiting) return aaNone;
            asked.push_back(platform::Utf16ToUtf8(r.Description));
            // The question has just been added, so asked.size() is its number counted from 1. When
            // the answers run out the last one repeats: with two answers, question 3 takes index
            // min(3, 2) - 1 = 1. With no answers at all everything is accepted.
            return answers.empty() ? aaAccept : answers[std::min(asked.size(), answers.size()) - 1];
        });
    }
    void TearDown() override {
        // The prompt captures this, so it has to go before the fixture does.
        SetAutocorrectPrompt({});
        AutoCorrectTypingTest::TearDown();
    }
    // The catcher exists before the run starts, so the completion message is counted in messages.
    // That count is for the latest run, whereas asked keeps growing until a test clears it.
    TAutocorrectRunResult Run() {
        testing_support::MessageCatcher catcher;
        TAutocorrectRunResult r = RunAutoCorrect(doc);
        messages = catcher.messages.size();
        return r;
    }
    std::vector<int32_t> answers;
    std::vector<std::string> asked;
    size_t messages = 0;
};

TEST_F(AutoCorrectRangeTest, PromptAnswersKeepUndoOrStop) {
    // asked is the number of questions expected and changes the number of corrections kept. The
    // first "teh" can count twice, once for the spelling and once for its capital, which makes
    // four in all. Cancelling at the second question keeps the first correction: one change, two
    // questions.
    struct Case { std::vector<int32_t> answers; const char* result; int32_t changes; bool cancelled; size_t asked; };
    const Case cases[] = {
        // Asked in turn: the first "teh", the sentence start, the second "teh", "(c)".
        {{aaAccept}, "The the \xA9 end", 4, false, 4},
        {{aaReject}, "teh teh (c) end", 0, false, 4},
        {{aaRejectAll, aaAccept}, "Teh teh \xA9 end", 2, false, 3},  // the second "teh" is not asked
        {{aaAutoCorrectAll}, "The the \xA9 end", 4, false, 1},
        {{aaAccept, aaCancel}, "the teh (c) end", 1, true, 2},
    };
    for (const Case& c : cases) {
        Rebuild({"teh teh (c) end"});
        PlaceCaret(0, 0);
        answers = c.answers;
        // Must be emptied for each case, because its size also picks the next answer from the
        // script.
        asked.clear();
        const TAutocorrectRunResult r = Run();
        EXPECT_EQ(Plain(doc, 0), c.result) << c.answers.size();
        EXPECT_EQ(r.Changes, c.changes) << c.result;
        EXPECT_EQ(r.Cancelled, c.cancelled) << c.result;
        EXPECT_EQ(asked.size(), c.asked) << c.result;
        EXPECT_EQ(messages, c.cancelled ? 0u : 1u) << c.result;  // the completion message
    }
}

// A run that finds nothing still ends with its completion message, but asks no question.
TEST_F(AutoCorrectRangeTest, NothingToCorrectShowsZeroChangesAndNoPrompt) {
    Rebuild({"Nothing here."});
    const TAutocorrectRunResult r = Run();
    EXPECT_EQ(r.Changes, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(messages, 1u);
}

// The run makes four corrections, all accepted because answers is empty, and a single undo reverts
// them together.
TEST_F(AutoCorrectRangeTest, OneUndoTakesTheWholeRunBack) {
    Rebuild({"teh teh (c) end"});
    Run();
    EXPECT_EQ(Plain(doc, 0), "The the \xA9 end");
    UndoOperations(doc, false);
    EXPECT_EQ(Plain(doc, 0), "teh teh (c) end");
}

// The progress and the run hooks (the other windows disabled) bracket the
// run however it ends: finished, cancelled, or stopped by an exception.
TEST_F(AutoCorrectRangeTest, ProgressAndRunHooksBracketEveryEnd) {
    // Static, so the hook lambdas can use it without a capture. It outlives each case and is
    // therefore cleared in the loop.
    static std::vector<std::string> events;
    TOperationHooks saved = GetOperationHooks();
    // Starts from a copy of the current hooks, so that just the three progress hooks differ during
    // the test.
    TOperationHooks hooks = saved;
    hooks.ProgressStart = [](int32_t count, const std::string& text) {
        events.push_back("start " + std::to_string(count) + " " + text);
    };
    hooks.ProgressStep = [] { events.push_back("step"); };
    hooks.ProgressEnd = [] { events.push_back("end"); };
    SetOperationHooks(hooks);
    AutocorrectManager().OnBeginRun = [] { events.push_back("disable"); };
    AutocorrectManager().OnEndRun = [] { events.push_back("enable"); };
    // The count of 2 is for the two paragraphs. A full run makes two steps; one broken off at its
    // first question, by an answer or by an exception, has made one. In all three rows "enable"
    // and "end" still follow, in the reverse order of their partners.
    struct Case { int32_t answer; bool throws; std::vector<std::string> events; };
    const Case cases[] = {
        {aaAccept, false, {"start 2 Performing AutoCorrect ...", "disable", "step", "step", "enable", "end"}},
        {aaCancel, false, {"start 2 Performing AutoCorrect ...", "disable", "step", "enable", "end"}},
        {aaAccept, true, {"start 2 Performing AutoCorrect ...", "disable", "step", "enable", "end"}},
    };
    for (const Case& c : cases) {
        Rebuild({"teh end", "more"});
        PlaceCaret(0, 0);
        events.clear();
        // Copied into locals and captured by value, because the prompt stays installed after this
        // pass of the loop. It takes the place of the fixture's script, so answers and asked play
        // no part here.
        const bool throws = c.throws;
        const int32_t answer = c.answer;
        SetAutocorrectPrompt([throws, answer](TDoc&, const TAutocorrectPromptRequest& r) -> int32_t {
            if (r.Waiting) return aaNone;
            if (throws) throw std::runtime_error("prompt failed");
            return answer;
        });
        testing_support::MessageCatcher catcher;
        // The exception from the prompt has to reach the caller, after the closing hooks have run.
        if (c.throws) EXPECT_THROW(RunAutoCorrect(doc), std::runtime_error);
        else RunAutoCorrect(doc);
        EXPECT_EQ(events, c.events) << c.answer << c.throws;
        // Answers that hold for a whole rule must not carry over into the next run, however this
        // one ended.
        for (uint8_t d : AutocorrectRunState().RuleDecisions) EXPECT_EQ(d, 0);
    }
    AutocorrectManager().OnBeginRun = {};
    AutocorrectManager().OnEndRun = {};
    // The checks above are all EXPECT, so the hooks are put back even after one of them has
    // failed.
    SetOperationHooks(saved);
}

TEST_F(AutoCorrectRangeTest, DescriptionsNameWhatChanged) {
    Rebuild({"I saw teh."});
    answers = {aaAccept};
    Run();
    ASSERT_FALSE(asked.empty());
    // The parts of the description are separated by carriage returns, and the two words stand in
    // quotes.
    EXPECT_EQ(asked[0], "Replace\r\"teh\" with\r\"the\"");
}

}  // namespace

namespace {

// The gallery answers for kind 0 alone and gives null otherwise. The asterisk takes the gallery's
// square, while the dash and the arrow get bullets of their own.
TEST_F(AutoCorrectSpacingTest, TypedBulletsTakeTheGallerysDefaultEntry) {
    TAutoList gallery;
    for (auto& level : gallery.Levels) {
        level.NumberFormat = 23;
        level.LevelText = u"\u25AA";
    }
    SetAutocorrectListGallery([&gallery](int32_t kind) -> const TAutoList* { return kind == 0 ? &gallery : nullptr; });
    struct Case { const char* typed; const char16_t* bullet; };
    // "- " becomes an en dash and a space as it is typed.
    const Case cases[] = {{"* item", u"\u25AA"}, {"- item", u"\u2013"}, {"> item", u"\u25BA"}};
    for (const Case& c : cases) {
        Rebuild({""});
        // The case before has put a paragraph into a list, so the format is set back to the
        // default before typing starts.
        doc.Par(0)->Format = DefaultParFormat;
        PlaceCaret(0, 0);
        // For "- item" the hyphen is already an en dash when Enter comes, so the list is made from
        // the dash and takes U+2013 as its bullet.
        TypeText(c.typed);
        Type("\r");
        TMemory typed;
        typed.AppendByte(13);
        TDocPos at = doc.Caret;
        void* args[] = {&typed, &at};
        ExecuteOperation(doc, okAutoCorrectTyped, args);
        TAutoList* list = ListOfPar(doc, *doc.Par(0));
        ASSERT_NE(list, nullptr) << c.typed;
        EXPECT_EQ(list->Levels[0].LevelText, c.bullet) << c.typed;
        EXPECT_EQ(Plain(doc, 0), "item") << c.typed;
    }
    // The callback holds a reference to the local gallery, so it is taken out before that goes
    // away.
    SetAutocorrectListGallery({});
}

// A small picture or a private-use symbol typed before the text, then
// Enter: the list takes it as its bullet; a large picture stays text.
TEST_F(AutoCorrectSpacingTest, PictureAndSymbolBulletsThenEnterMakeLists) {
    // size is the picture's width and has no use for the symbol. The height is 240 in all rows, so
    // the width alone decides: 1440 still becomes a bullet, 2000 does not.
    struct Case { const char* what; uint8_t kind; int32_t size; bool list; };
    const Case cases[] = {
        {"small picture", tkPicture, 240, true},
        {"inch-wide picture", tkPicture, 1440, true},
        {"large picture", tkPicture, 2000, false},
        {"private-use symbol", tkUnicodeChar, 0, true},
    };
    for (const Case& c : cases) {
        Rebuild({"\titem"});
        doc.Par(0)->Format = DefaultParFormat;
        // Emptied so that the picture added below is again the first object, the one that tag
        // value 1 refers to.
        doc.Objects.clear();
        int32_t value = 0xF0B7;
        if (c.kind == tkPicture) {
            auto picture = std::make_unique<TDocPicture>(&doc);
            picture->Width = c.size;
            picture->Height = 240;
            AddObject(doc, std::move(picture));
            value = 1;  // the first object of the document
        }
        TPar& p = *doc.Par(0);
        // The tag goes straight into the content, in front of the tab, so the plain text has to be
        // rebuilt before the caret is placed. The bullet counts as one character: 1 + the tab + 4
        // letters puts the end at 6.
        InsertParagraphTag(p.Content, 0, c.kind, value);
        BuildPlainText(p.Content, p.Text);
        PlaceCaret(0, 6);
        Type("\r");
        TMemory typed;
        typed.AppendByte(13);
        TDocPos at = doc.Caret;
        void* args[] = {&typed, &at};
        ExecuteOperation(doc, okAutoCorrectTyped, args);
        TAutoList* list = ListOfPar(doc, *doc.Par(0));
        // For the large picture the right outcome is no list, and there is then nothing more to
        // check in that case.
        ASSERT_EQ(list != nullptr, c.list) << c.what;
        if (!list) continue;
        EXPECT_EQ(Plain(doc, 0), "item") << c.what;
        EXPECT_EQ(ListOfPar(doc, *doc.Par(1)), list) << c.what;
        if (c.kind == tkPicture) {
            // The list's own copy, not the picture the label took with it.
            ASSERT_NE(list->Levels[0].PictureBullet, nullptr) << c.what;
            EXPECT_NE(list->Levels[0].PictureBullet, doc.Objects[0].get()) << c.what;
            EXPECT_EQ(list->Levels[0].PictureBullet->Width, c.size) << c.what;
        } else {
            EXPECT_EQ(list->Levels[0].LevelText, u"\uF0B7") << c.what;
        }
    }
}

}  // namespace
