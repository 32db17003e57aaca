// The paragraph and font commands and the font and style parameter
// commands, run through the command manager on documents read from RTF:
// each case compares the written document with the RTF of the expected
// one and takes the change back with one undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/core/CommandIds.h"
#include "app/documents/DocDispatcher.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "document/model/AutoList.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"

using structure_test::StructureTest;

namespace {

// One row of a command test. Body and Expected are both RTF and both go through the same load and
// write, so Expected may group its runs differently from the program's output as long as it means
// the same document.
struct TFormatCase {
    const char* Name;
    int32_t Id;
    const char* Body;
    int32_t Par, Start, EndPar, End;  // the selection (Start == End: a caret)
    const char* Expected;             // the body the document should then write like
};

// Fixture that clears the process-wide command state before a test and puts it back afterwards.
// The command manager, the dispatcher and the brush outlive a single test, so anything left set
// here would leak into the next one.
class FormatCommandTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        // The setters hand back what was installed before, so one call both clears the hooks and
        // saves them for TearDown.
        savedHooks_ = SetCommandHooks({});
        savedSpy_ = SetCommandSpy({});
        savedActive_ = GetDocDispatcher().ActiveDoc;
        GetDocDispatcher().ActiveDoc = nullptr;
        // Questions are answered here without showing a box, and their texts are kept for the test
        // to check. The lambda captures the fixture, so it must be taken out again before the
        // fixture goes away.
        savedPresenter_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return answer ? answer : DefaultMessageResult(r.Buttons);
        });
    }
    void TearDown() override {
        // The manager holds a plain pointer to the fixture's document. It is cleared before the
        // base class tears down, so that it doesn't outlast its target.
        GetCommandManager().FTargetDoc = nullptr;
        GetDocDispatcher().ActiveDoc = savedActive_;
        SetCommandSpy(std::move(savedSpy_));
        SetCommandHooks(std::move(savedHooks_));
        SetMessagePresenter(std::move(savedPresenter_));
        // Unlike the hooks, the brush and the paragraph format clipboard are not saved. They go
        // back to their default state.
        FormatBrush() = TFormatBrushState{};
        TParFormatClipboard = TParFormatClipboardRecord{};
        StructureTest::TearDown();
    }

    // Gives the program's own spelling of a body. It loads that body into the fixture, so the
    // document loaded earlier is no longer there to be examined.
    std::string WrittenBody(const char* body) {
        Load(body);
        return Written();
    }

    // Runs every case: the command gives the expected document, one undo
    // gives back the one before.
    void RunCases(std::initializer_list<TFormatCase> cases) {
        // The order inside the loop matters. The expected text is produced first because that uses
        // the fixture's document, and only then is the real body loaded and made the manager's
        // target.
        for (const TFormatCase& c : cases) {
            SCOPED_TRACE(c.Name);
            const std::string expected = WrittenBody(c.Expected);
            Load(c.Body);
            GetCommandManager().FTargetDoc = doc.get();
            // Equal paragraphs and equal offsets mean a caret. A case with Start == End in two
            // different paragraphs is still a range.
            if (c.Start == c.End && c.Par == c.EndPar) PlaceCaret(c.Par, c.Start);
            else SelectRange(c.Par, c.Start, c.EndPar, c.End);
            const std::string before = Written();
            // The undo position is read after loading and placing the selection, so that only the
            // command's own step is counted.
            const int32_t undoBefore = doc->UndoIndex;
            GetCommandManager().Execute(c.Id);
            EXPECT_EQ(Written(), expected);
            // Where the expected text equals the starting text there is no step to take back, and
            // an undo would have nothing of this command to act on.
            if (expected != before) {
                EXPECT_EQ(doc->UndoIndex, undoBefore + 1) << "one undo step";
                UndoOperations(*doc, false);
                EXPECT_EQ(Written(), before);
            }
            // The next round loads other documents, so the target is dropped before the fixture's
            // document changes.
            GetCommandManager().FTargetDoc = nullptr;
        }
    }

    // Grows through the whole test. Later checks therefore read back() or a known index.
    std::vector<std::string> messages;
    uint16_t answer = 0;  // the answer to every question; 0: the default button

private:
    TCommandHooks savedHooks_;
    TCommandSpy savedSpy_;
    TDoc* savedActive_ = nullptr;
    TMessagePresenter savedPresenter_;
};

}  // namespace

// The first case covers the mixed selection: with "one" plain and "two" bold, the command switches
// bold on for both. Bold comes off only when the whole selection has it, as the second case shows.
// Underline, strikeout, script position and capitals behave as groups, where a new kind replaces
// the old one and the same kind again removes it.
TEST_F(FormatCommandTest, FontCommandsFollowTheToggleRules) {
    // In "one two" the offsets 4 to 7 cover "two" and 0 to 7 cover the whole text. RTF gives \fs
    // in half-points, so the grow case takes 10 pt to 11 pt (20 to 22) and 12 pt to 13 pt (24 to
    // 26), each run by itself and not both to one common size.
    RunCases({
        {"bold on half-bold text makes all of it bold", 12120, "\\pard one {\\b two}\\par", 0, 0, 0, 7,
         "\\pard {\\b one two}\\par"},
        {"a second bold removes it", 12120, "\\pard {\\b one two}\\par", 0, 0, 0, 7, "\\pard one two\\par"},
        {"double underline over word underline", 12162, "\\pard one {\\ulw two}\\par", 0, 4, 0, 7,
         "\\pard one {\\uldb two}\\par"},
        {"double underline over double underline removes it", 12162, "\\pard one {\\uldb two}\\par", 0, 4, 0, 7,
         "\\pard one two\\par"},
        {"strikeout over double strikeout", 12170, "\\pard one {\\striked1 two}\\par", 0, 4, 0, 7,
         "\\pard one \\strike two\\par"},
        {"superscript over subscript", 12180, "\\pard one {\\sub two}\\par", 0, 4, 0, 7,
         "\\pard one {\\super two}\\par"},
        {"superscript over superscript is normal", 12180, "\\pard one {\\super two}\\par", 0, 4, 0, 7,
         "\\pard one two\\par"},
        {"small caps clears all caps", 12210, "\\pard one {\\caps two}\\par", 0, 4, 0, 7,
         "\\pard one \\scaps two\\par"},
        {"grow steps each run from its own size", 12240, "\\pard {\\fs20 one }{\\fs24 two}\\par", 0, 0, 0, 7,
         "\\pard {\\fs22 one }\\fs26 two\\par"},
        {"an id of the range without a command changes nothing", 12150, "\\pard one\\par", 0, 0, 0, 3,
         "\\pard one\\par"},
    });
}

// A caret is enough for a paragraph command, and a range that ends inside a paragraph still
// changes that paragraph as a whole. The keep-with-next case ends at offset 2 of "two" and yet
// sets \keepn on it.
TEST_F(FormatCommandTest, ParagraphCommandsSetOnlyWhatChanges) {
    // Distances are in twips, 20 to the point. Space before toggles between 240 (12 pt) and none,
    // and a value of 120 goes up to 240 first. With \slmult1 a single line is 240, so one and a
    // half lines write \sl360. The first-line case replaces \fi-360 by \fi720 but keeps \li720,
    // and the reset drops \qc and \li720 but keeps the style \s0.
    RunCases({
        {"first-line indent on a hanging paragraph", 9170, "\\pard\\fi-360\\li720 one\\par", 0, 1, 0, 1,
         "\\pard\\fi720\\li720 one\\par"},
        {"space before from 120 to 240", 9240, "\\pard\\sb120 one\\par", 0, 1, 0, 1, "\\pard\\sb240 one\\par"},
        {"space before from 240 to none", 9240, "\\pard\\sb240 one\\par", 0, 1, 0, 1, "\\pard one\\par"},
        {"before and after with only before set", 9246, "\\pard\\sb240 one\\par", 0, 1, 0, 1,
         "\\pard\\sb240\\sa240 one\\par"},
        {"keep with next over a mixed selection sets it for all", 9270,
         "\\pard\\keepn one\\par\\pard two\\par", 0, 0, 1, 2, "\\pard\\keepn one\\par\\pard\\keepn two\\par"},
        {"centred", 9081, "\\pard one\\par", 0, 0, 0, 0, "\\pard\\qc one\\par"},
        {"one and a half lines", 9200, "\\pard one\\par", 0, 0, 0, 0, "\\pard\\sl360\\slmult1 one\\par"},
        {"increase the left indent", 9100, "\\pard one\\par", 0, 0, 0, 0, "\\pard\\li360 one\\par"},
        {"reset the paragraph format", 9260, "{\\stylesheet{\\s0\\f0 Normal;}}\\pard\\s0\\qc\\li720 one\\par", 0, 0, 0, 0,
         "{\\stylesheet{\\s0\\f0 Normal;}}\\pard\\s0 one\\par"},
    });
}

// The break that ends the caret's section starts the next one.
TEST_F(FormatCommandTest, ObjectCommandsChangeTheCaretsSectionBreak) {
    // The caret stands at offset 3, the end of "one", which is in the first section. The property
    // that changes belongs to the second \sectd. RTF starts a section on a new page when no \sbk
    // word is given, so the expected text for the next page just loses the second \sbknone, while
    // the first one stays.
    RunCases({
        {"next page", 15651, "\\sectd\\sbknone\\pard one\\sect\\sectd\\sbknone\\pard two\\par", 0, 3, 0, 3,
         "\\sectd\\sbknone\\pard one\\sect\\sectd\\pard two\\par"},
        {"the kind it has already", 15650, "\\sectd\\sbknone\\pard one\\sect\\sectd\\sbknone\\pard two\\par", 0, 3,
         0, 3, "\\sectd\\sbknone\\pard one\\sect\\sectd\\sbknone\\pard two\\par"},
    });
}

// Parameters are passed by address, so a null pointer stands for a missing value and is tested
// next to bad ones.
TEST_F(FormatCommandTest, FontParametersChangeOnlyWhatTheyName) {
    Load("\\pard one {\\ul two}\\par");
    GetCommandManager().FTargetDoc = doc.get();
    SelectRange(0, 0, 0, 7);
    const std::string before = Written();
    // The size is in half-points, like \fs, so 28 is 14 pt.
    const int32_t unset = -1, tooLarge = 100000, size = 28;
    // The selection mixes plain and underlined text. An unset underline must leave "two"
    // underlined and "one" plain.
    GetCommandManager().ExecuteWithParam(cmParamUnderlineStyle, &unset);
    GetCommandManager().ExecuteWithParam(cmParamFontSize, &tooLarge);
    GetCommandManager().ExecuteWithParam(cmParamFontSize, nullptr);
    GetCommandManager().ExecuteWithParam(cmParamStyle, nullptr);
    EXPECT_EQ(Written(), before) << "an unset, out-of-range or missing value changes nothing";
    // The good value comes last, on the same selection, which shows that the refused calls left
    // the command usable. Both runs take the new size, and the underline stays on "two" alone.
    GetCommandManager().ExecuteWithParam(cmParamFontSize, &size);
    EXPECT_EQ(Written(), WrittenBody("\\pard {\\fs28 one }{\\fs28\\ul two}\\par"));
}

// The name is looked up first, and only an unknown one leads to the question. The three parts
// share one document and depend on each undo bringing back the starting text.
TEST_F(FormatCommandTest, StyleByNameFindsTheDisplayNameOrMakesTheUnknownOneOnYes) {
    const char* body =
        "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}\\pard\\s0 one\\par";
    Load(body);
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(0, 1);
    const std::string before = Written();
    const std::string unknown = "No such style", blank;
    answer = mrNo;
    GetCommandManager().ExecuteWithParam(cmParamStyle, &unknown);
    EXPECT_EQ(Written(), before) << "No: nothing added";
    // An assertion that stops the test, because the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"No such style\" is absent"), std::string::npos);
    GetCommandManager().ExecuteWithParam(cmParamStyle, &blank);
    // The earlier question is still at index 0, so the newest message is read from the back.
    EXPECT_EQ(messages.back(), "Style name cannot be blank.");
    // The stylesheet spells it "heading 1" with a small h. The command is given the name as it is
    // displayed and must still find the style at index 1.
    const std::string heading = "Heading 1";
    GetCommandManager().ExecuteWithParam(cmParamStyle, &heading);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], 1);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
    // Yes: the style is made from the text's formats and applied, one undo.
    answer = mrYes;
    // A new style is appended, so its index equals the count before the command. That is why the
    // paragraph's style is compared with count and not with count + 1.
    const int32_t count = doc->Styles->Count();
    GetCommandManager().ExecuteWithParam(cmParamStyle, &unknown);
    // Stops the test if no style was added, since the lines below index the new entry.
    ASSERT_EQ(doc->Styles->Count(), count + 1);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], count);
    EXPECT_EQ((*doc->Styles)[count].BasedOn, 0);
    // Creating the style and applying it must form one step. A single undo has to bring back both
    // the style table and the paragraph.
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
}

// With the brush tool on, a command the brush knows works on the brush's own character format and
// not on the selection, although one is present.
TEST_F(FormatCommandTest, TheFormatBrushCyclesItsOwnBoldAndLeavesTheText) {
    Load("\\pard one\\par");
    GetCommandManager().FTargetDoc = doc.get();
    SelectRange(0, 0, 0, 3);
    const std::string before = Written();
    FormatBrush().Tool = ptFormatBrush;
    FormatBrush().CharFormat = UnsetCharFormat();
    // Decides by id which commands the brush takes over; here it is bold only.
    FormatBrush().BrushAware = [](int32_t id) { return id == 12120; };
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        GetCommandManager().Execute(12120);
        seen.push_back(FormatBrush().CharFormat[caBold]);
    }
    // Starting from unset, three presses give on, off and unset again. Unset means that the brush
    // leaves bold as it finds it, which is different from switching it off.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, NotSet}));
    EXPECT_EQ(Written(), before);
}

// Every dialog entry is emptied first, so the commands find no function to call and must return
// without touching the document.
TEST_F(FormatCommandTest, DialogCommandsWithoutTheirDialogChangeNothing) {
    // An earlier test of the same run may have installed the real dialogs.
    const TCommandDialogs installed = SetCommandDialogs({});
    Load("\\pard one\\par");
    GetCommandManager().FTargetDoc = doc.get();
    SelectRange(0, 0, 0, 3);
    const std::string before = Written();
    for (int32_t id : {9000, 9300, 12000, 12300, 12440}) GetCommandManager().Execute(id);
    EXPECT_EQ(Written(), before);
    // The Font dialog's answer is applied as one operation.
    CommandDialogs().ExecuteFontFormatDialog = [](TCharFormat& f, uint32_t, int32_t) {
        f[caItalic] = 1;
        return true;
    };
    GetCommandManager().Execute(12000);
    CommandDialogs().ExecuteFontFormatDialog = nullptr;
    EXPECT_EQ(Written(), WrittenBody("\\pard {\\i one}\\par"));
    // No document: nothing to act on, nothing breaks.
    GetCommandManager().FTargetDoc = nullptr;
    for (int32_t id : {9080, 12120, 12240}) GetCommandManager().Execute(id);
    // TearDown doesn't cover the dialogs, so the test puts them back itself.
    SetCommandDialogs(installed);
}

namespace {

// A list with one decimal level starting at 1, and four paragraphs that refer to it through \ls1.
// The tests address the paragraphs by index, 0 for "one" to 3 for "four".
constexpr char NumberedList[] =
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard\\ls1 one\\par\\pard\\ls1 two\\par\\pard\\ls1 three\\par\\pard\\ls1 four\\par";

}  // namespace

// With the caret in "three" (index 2), that paragraph and the one after it move to a new list,
// while the first two keep the old one.
TEST_F(FormatCommandTest, StartNewListRestartsFromTheCaretToTheStoryEnd) {
    Load(NumberedList);
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(2, 1);
    const int32_t old = doc->Par(0)->Format[paList];
    // A list value of 0 means no list. If the numbering had not been read, the comparisons below
    // would prove nothing.
    ASSERT_NE(old, 0);
    const std::string before = Written();
    GetCommandManager().Execute(9350);
    const int32_t fresh = doc->Par(2)->Format[paList];
    EXPECT_NE(fresh, old);
    EXPECT_EQ(doc->Par(3)->Format[paList], fresh);
    EXPECT_EQ(doc->Par(0)->Format[paList], old);
    EXPECT_EQ(doc->Par(1)->Format[paList], old);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before) << "one undo";
    // Resume takes the earlier matching list back for the whole story.
    GetCommandManager().Execute(9350);
    // The caret goes to the last paragraph on purpose: resuming must also bring back "three",
    // which lies before it.
    PlaceCaret(3, 1);
    GetCommandManager().Execute(9351);
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(doc->Par(p)->Format[paList], old) << p;
}

// The result is a selection of several ranges, one for each list paragraph, and not one range over
// the whole list.
TEST_F(FormatCommandTest, SelectWholeListSelectsEachListParagraph) {
    Load(NumberedList);
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(1, 1);
    GetCommandManager().Execute(9360);
    // Stops the test unless there are four ranges, since Items(3) is read next.
    ASSERT_EQ(doc->Selection->Count(), 4);
    EXPECT_EQ(doc->Selection->Items(3).Start.Par, 3);
    EXPECT_EQ(doc->Selection->Items(3).End.Offset, ParLength(*doc, 3));
    // Outside a list nothing is selected.
    Load("\\pard plain\\par");
    // The target is set again after each Load, so that the manager works on the document just
    // read.
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(0, 1);
    GetCommandManager().Execute(9360);
    EXPECT_TRUE(doc->Selection->IsCaret());
}

// Both sections have a header of their own, and the footer is defined in the first one. The
// commands move the editing from page to page but stay with the kind being edited, header or
// footer.
TEST_F(FormatCommandTest, HeaderCommandsMoveBetweenSectionsAndToTheFooter) {
    Load("\\sectd{\\header \\pard H1\\par}{\\footer \\pard F1\\par}\\pard one\\sect"
         "\\sectd{\\header \\pard H2\\par}\\pard two\\par");
    GetCommandManager().FTargetDoc = doc.get();
    // The header and footer fields are reached through the pages, so the layout has to run before
    // they can be read.
    Paginate();
    ASSERT_GE(doc->Pages.size(), 2u);
    TField* h1 = doc->Pages[0]->Header;
    TField* h2 = doc->Pages[1]->Header;
    // The two headers must be different fields. Otherwise a move between the sections could not be
    // told from standing still.
    ASSERT_TRUE(h1 && h2 && h1 != h2);
    EditHeaderFooter(*doc, h2, 1, nullptr);
    ASSERT_EQ(doc->EditedHeaderFooter, h2);
    struct TStep {
        int32_t Id;
        TField* Edited;
        int32_t Page;
    };
    // The steps are a sequence, not separate cases: each starts where the one before ended.
    // Editing begins in the second header, goes back to the first, crosses to the footer and then
    // moves forward as a footer.
    const TStep steps[] = {
        {7401, h2, 1},                       // no later page: nothing changes
        {7400, h1, 0},                       // the previous section's header
        {7400, h1, 0},                       // none before the first page
        {7350, doc->Pages[0]->Footer, 0},    // the same page's footer
        {7401, doc->Pages[1]->Footer, 1},    // the next page's footer
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Id);
        GetCommandManager().Execute(s.Id);
        EXPECT_EQ(doc->EditedHeaderFooter, s.Edited);
        EXPECT_EQ(doc->EditedHeaderFooterPage, s.Page);
    }
}

// Four runs of the same command give on, off, on and, with the force flag, still on. Without the
// flag the fourth would take the bullets off as the second did.
TEST_F(FormatCommandTest, BulletsToggleAndTheForceFlagAppliesThemAgain) {
    TAutoList bullets;
    bullets.SingleLevel = 1;
    bullets.Levels[0].NumberFormat = 23;  // a bullet
    bullets.Levels[0].LevelText = u"\x01\x2022";
    // Only kind 0 gets a template, so numbering finds none further down. The lambda hands out the
    // address of a local variable and must be removed before the test returns.
    CommandDialogs().DefaultListTemplate = [&](int32_t kind) { return kind == 0 ? &bullets : nullptr; };
    Load("\\pard one\\par\\pard two\\par");
    GetCommandManager().FTargetDoc = doc.get();
    SelectRange(0, 0, 1, 3);
    GetCommandManager().Execute(9320);
    ASSERT_NE(doc->Par(0)->Format[paList], 0);
    EXPECT_EQ(doc->Par(1)->Format[paList], doc->Par(0)->Format[paList]);
    SelectRange(0, 0, 1, 3);
    GetCommandManager().Execute(9320);
    EXPECT_EQ(doc->Par(0)->Format[paList], 0) << "bullets again take them off";
    SelectRange(0, 0, 1, 3);
    GetCommandManager().Execute(9320);
    SelectRange(0, 0, 1, 3);
    // The flag stays in the manager until it is cleared, so it is set around a single command.
    GetCommandManager().Flags |= cfForceListApply;
    GetCommandManager().Execute(9320);
    GetCommandManager().Flags &= ~uint32_t(cfForceListApply);
    EXPECT_NE(doc->Par(0)->Format[paList], 0) << "forced: applied over bullets";
    // Numbering without a template takes the list off, as one undo step.
    SelectRange(0, 0, 1, 3);
    GetCommandManager().Execute(9321);
    EXPECT_EQ(doc->Par(0)->Format[paList], 0);
    UndoOperations(*doc, false);
    EXPECT_NE(doc->Par(0)->Format[paList], 0);
    CommandDialogs().DefaultListTemplate = nullptr;
}

// Changing the level and turning the label into text each take one undo. The document is back to
// its start before the second command runs.
TEST_F(FormatCommandTest, ListLevelCommandsStepTheLabelsAndConvertToText) {
    Load(NumberedList);
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(1, 1);
    const std::string before = Written();
    GetCommandManager().Execute(9371);
    const std::string larger = Written();
    EXPECT_NE(larger, before);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
    GetCommandManager().Execute(9380);
    // The paragraph leaves the list when its label becomes ordinary text, so its list value is 0.
    EXPECT_EQ(doc->Par(1)->Format[paList], 0) << "the numbers became text";
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
    // Outside a list both do nothing.
    Load("\\pard plain\\par");
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(0, 1);
    const std::string plain = Written();
    for (int32_t id : {9370, 9371, 9380}) GetCommandManager().Execute(id);
    EXPECT_EQ(Written(), plain);
}
