// List operations: applying, removing, promoting and demoting, changing
// definitions and label sizes, deleting list formats, turning numbers into
// text and continuing neighbouring lists; each undone exactly.
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "document/model/DocObjectList.h"
#include "support/TestSupport.h"

namespace {

using list_test::Label;
using list_test::ListFixture;
using list_test::NoPars;

// Operations run through ExecuteOperation, which takes its arguments as untyped pointers: their
// order and types must fit the operation kind, as the compiler cannot check them. Most tests take
// a snapshot first and then compare undo and redo with it.
class ListOperationsTest : public ListFixture {
protected:
    // Works on the selection or caret set beforehand, so SelectPars or Caret has to come first.
    void Apply(TAutoList& list) {
        void* args[] = {&list};
        ExecuteOperation(doc(), okApplyList, args);
    }
    // The variant says whether the level goes up or down. Both values are passed by address, so
    // they live in this function until the operation is done.
    void StepLevel(uint8_t variant) {
        int32_t step = 0;
        void* args[] = {nullptr, nullptr, &variant, &step};
        ExecuteOperation(doc(), okStepParagraphFormat, args);
    }
    // Writes the format directly and not as an operation, so undo does not take it back. Call it
    // before the snapshot that undo is compared with.
    void SetIndents(int32_t par, int32_t first, int32_t left) {
        doc().Par(par)->Format[paFirstIndent] = first;
        doc().Par(par)->Format[paLeftIndent] = left;
    }
    // The snapshot without the list table: operations that make a new
    // definition leave it in the table when undone (nothing names it).
    std::string ParagraphSnapshot() {
        std::string s = Snapshot(), out;
        size_t at = 0;
        while (at < s.size()) {
            size_t end = s.find('\n', at);
            // A last line without a line break runs to the end of the text; the next start then
            // lies past the end and stops the loop.
            if (end == std::string::npos) end = s.size();
            if (s[at] != 'L') out += s.substr(at, end - at) + "\n";
            at = end + 1;
        }
        return out;
    }
};

TEST_F(ListOperationsTest, ApplyingAListNumbersTheSelectionAndUndoes) {
    Fill({"one", "two", "three"});
    TAutoList& list = NewList();
    const std::string before = Snapshot();
    SelectPars(0, 2);
    Apply(list);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(doc().Par(i)->Format[paList], list.Handle);
        // Besides the list the paragraphs take the indents of its level 0, here -360 and 720.
        EXPECT_EQ(doc().Par(i)->Format[paFirstIndent], -360);
        EXPECT_EQ(doc().Par(i)->Format[paLeftIndent], 720);
    }
    EXPECT_EQ(Label(doc(), 2), u"3.\t");
    // Undo must give back the snapshot exactly. The document is left with the operation done
    // again, which later steps in other tests build on.
    ExpectExactUndoRedo(before);
}

// Three paragraphs with left indents 1080, 720 and 360 get the levels 2, 1 and 0. Nine different
// indents are more than are told apart, so all nine paragraphs stay at level 0.
TEST_F(ListOperationsTest, LevelsComeFromTwoToEightDistinctIndents) {
    struct Case {
        int32_t paragraphs;
        bool levelsGiven;
    };
    for (const Case c : {Case{3, true}, Case{9, false}}) {
        SCOPED_TRACE(c.paragraphs);
        doc_ = std::make_unique<TDoc>(true);
        FillItems(c.paragraphs);
        // Indents in decreasing order: the smallest sum becomes level 0.
        for (int32_t i = 0; i < c.paragraphs; ++i) SetIndents(i, 0, 360 * (c.paragraphs - i));
        TAutoList& list = NewList();
        SelectPars(0, c.paragraphs - 1);
        Apply(list);
        for (int32_t i = 0; i < c.paragraphs; ++i)
            EXPECT_EQ(doc().Par(i)->Format[paListLevel], c.levelsGiven ? c.paragraphs - 1 - i : 0) << i;
    }
    // Indents a file gave at the edge of the range still order.
    doc_ = std::make_unique<TDoc>(true);
    FillItems(2);
    // The two indents add up to more than 32 bits hold. If the sum wrapped it would be negative
    // and this paragraph would come out as the smaller one, at level 0.
    SetIndents(0, INT32_MAX, INT32_MAX);
    SetIndents(1, 0, 0);
    TAutoList& list = NewList();
    SelectPars(0, 1);
    Apply(list);
    EXPECT_EQ(doc().Par(0)->Format[paListLevel], 1);
    EXPECT_EQ(doc().Par(1)->Format[paListLevel], 0);
}

TEST_F(ListOperationsTest, TypedNumbersAndBulletsAtTheStartGo) {
    struct Case {
        const char* text;
        const char* after;
    };
    // A number needs a mark after it to count as typed numbering, so "12 apples" stays whole. One
    // marker goes at most: "- 2 dashes" loses the dash and keeps its 2. Thirteen letters before a
    // full stop are taken as text.
    const Case cases[] = {
        {"1.\tFirst", "First"},
        {"iv) Fourth", "Fourth"},
        {"> Quoted", "Quoted"},
        {"- 2 dashes", "2 dashes"},
        {"abcdefghijklm. too far", "abcdefghijklm. too far"},
        {"12 apples", "12 apples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc_ = std::make_unique<TDoc>(true);
        Fill({c.text});
        TAutoList& list = NewList();
        // A caret without a selection is enough: the operation takes the paragraph it stands in.
        Caret(0, 4);
        Apply(list);
        EXPECT_EQ(undo_test::Plain(doc(), 0), c.after);
        EXPECT_EQ(doc().Par(0)->Format[paList], list.Handle);
    }
}

TEST_F(ListOperationsTest, EmptyParagraphsJoinWhenAllAreEmptyOtherwiseOnlyTextCounts) {
    Fill({"", "", "text", ""});
    TAutoList& list = NewList();
    // Both selected paragraphs are empty, so both join; otherwise the operation would have nothing
    // to number.
    SelectPars(0, 1);
    Apply(list);
    EXPECT_EQ(doc().Par(0)->Format[paList], list.Handle);
    EXPECT_EQ(doc().Par(1)->Format[paList], list.Handle);
    // With text in the selection the empty paragraph beside it is passed over and stays without a
    // list.
    SelectPars(2, 3);
    Apply(list);
    EXPECT_EQ(doc().Par(2)->Format[paList], list.Handle);
    EXPECT_EQ(doc().Par(3)->Format[paList], 0);
}

TEST_F(ListOperationsTest, RemovingAListTakesTheIndentsOfThePlainParagraphBefore) {
    Fill({"before", "a", "b", "after"});
    SetIndents(0, 200, 400);
    SetIndents(3, 0, 1000);  // selected too, but in no list: its indents stay
    TAutoList& list = NewList();
    Put(1, &list, 0);
    Put(2, &list, 1);
    // The indents are set by hand, since Put gives the list and level while the removal below has
    // to replace indents.
    SetIndents(1, -360, 720);
    SetIndents(2, -360, 1440);
    RenumberLists(doc());
    const std::string before = Snapshot();
    // The selection reaches past the list to a plain paragraph, which the operation must leave as
    // it is.
    SelectPars(1, 3);
    ExecuteOperation(doc(), okRemoveListFormatting);
    EXPECT_EQ(doc().Par(3)->Format[paLeftIndent], 1000);
    for (int32_t i : {1, 2}) {
        EXPECT_EQ(doc().Par(i)->Format[paList], 0);
        EXPECT_EQ(doc().Par(i)->Format[paListLevel], 0);
        // Both items take 200 and 400 from paragraph 0, the nearest plain paragraph before them,
        // whatever level they had.
        EXPECT_EQ(doc().Par(i)->Format[paFirstIndent], 200);
        EXPECT_EQ(doc().Par(i)->Format[paLeftIndent], 400);
        EXPECT_EQ(Label(doc(), i), u"");
    }
    ExpectExactUndoRedo(before);
}

TEST_F(ListOperationsTest, DemoteAndPromoteChangeLevelsIndentsAndLabels) {
    Fill({"a", "b", "c"});
    TAutoList& list = NewList();
    for (int32_t i = 0; i < 3; ++i) {
        Put(i, &list, 0);
        SetIndents(i, -360, 720);
    }
    RenumberLists(doc());
    const std::string before = Snapshot();
    SelectPars(1, 2);
    // Both selected items go to level 1 together. They start a count of their own there, so "2."
    // and "3." become "1." and "2.".
    StepLevel(spListLevelDown);
    EXPECT_EQ(doc().Par(1)->Format[paListLevel], 1);
    EXPECT_EQ(doc().Par(1)->Format[paLeftIndent], 1440);
    EXPECT_EQ(Label(doc(), 1), u"1.\t");
    EXPECT_EQ(Label(doc(), 2), u"2.\t");
    EXPECT_EQ(doc().Par(2)->ListNumber, 2);
    ExpectExactUndoRedo(before);

    // The check above leaves the items demoted, so this snapshot is the state that undoing the
    // promotion must return to.
    const std::string demoted = Snapshot();
    SelectPars(2, 2);
    StepLevel(spListLevelUp);
    EXPECT_EQ(doc().Par(2)->Format[paListLevel], 0);
    // Back at level 0 the item takes the indents its level-0 neighbours share.
    EXPECT_EQ(doc().Par(2)->Format[paLeftIndent], 720);
    // Only "a" is left before it at level 0, so the item is number 2 again.
    EXPECT_EQ(Label(doc(), 2), u"2.\t");
    ExpectExactUndoRedo(demoted);

    // Nothing above level 0.
    SelectPars(0, 0);
    // The item is at the top already. The operation changes nothing and must not be committed, or
    // undo would get an empty step.
    StepLevel(spListLevelUp);
    EXPECT_FALSE(doc().Flag(dfCommitted));
}

TEST_F(ListOperationsTest, StyleControlledLevelsStepToTheStyleOfTheNextLevel) {
    Fill({"item"});
    TAutoList& list = NewList();
    // Styles are named by their position: 0 is "Normal", 1 carries level 0 of the list and 2
    // carries level 1.
    doc().Styles = std::make_unique<TStyleList>(&doc());
    doc().Styles->Add().Name = "Normal";
    for (int32_t level : {0, 1}) {
        TStyle& s = doc().Styles->Add();
        s.Name = "List " + std::to_string(level + 1);
        s.BasedOn = 0;
        s.ParFormat[paList] = list.Handle;
        s.ParFormat[paListLevel] = level;
    }
    // The paragraph has the style as well as the list, so its level belongs to the style. A step
    // then has to change the style, or the two would disagree.
    doc().Par(0)->Format[paStyle] = 1;
    Put(0, &list, 0);
    RenumberLists(doc());
    const std::string before = Snapshot();
    SelectPars(0, 0);
    StepLevel(spListLevelDown);
    EXPECT_EQ(doc().Par(0)->Format[paStyle], 2);
    EXPECT_EQ(doc().Par(0)->Format[paListLevel], 1);
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 1440);  // the level's indents through the style
    ExpectExactUndoRedo(before);
    // No style for the level beyond: nothing happens.
    StepLevel(spListLevelDown);
    EXPECT_EQ(doc().Par(0)->Format[paStyle], 2);
    EXPECT_FALSE(doc().Flag(dfCommitted));
}

TEST_F(ListOperationsTest, ChangingTheDefinitionRelabelsAndReindents) {
    Fill({"a", "b"});
    TAutoList& list = NewList();
    SelectPars(0, 1);
    Apply(list);
    const std::string before = Snapshot();
    // The edit is made on a copy. The operation gets the list in use and the new definition, and
    // changes the first to match the second.
    TAutoList definition;
    definition.Assign(list);
    definition.Levels[0].NumberFormat = lnfUpperLetter;
    definition.Levels[0].LevelText = std::u16string{u'(', char16_t(0), u')'};
    definition.Levels[0].ParFormat[paLeftIndent] = 1080;
    void* args[] = {&list, &definition};
    ExecuteOperation(doc(), okListFormat, args);
    EXPECT_EQ(Label(doc(), 1), u"(B)\t");
    // The paragraphs had 720 from the list when it was applied; the new definition moves them to
    // 1080.
    EXPECT_EQ(doc().Par(1)->Format[paLeftIndent], 1080);
    ExpectExactUndoRedo(before);
    // The check before this ends with the change done again, so one more undo is needed to see
    // that the definition itself returns, and not just the paragraphs.
    UndoOperations(doc(), false);
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfDecimal);
}

// Sizes are in half points, so two points are 4. For 8, 15 percent is about 1 and the step becomes
// 4, giving 12; for 40 it is 6, giving 46 or 34. Results stay between 2 and 2000: 4 less 4 gives
// 2, and 5000 made smaller is still cut to 2000. The largest integer must not overflow on the way
// up.
TEST_F(ListOperationsTest, LabelSizeStepsBy15PercentAtLeastTwoPoints) {
    struct Case {
        int32_t size;
        // 1 makes the label larger, 0 smaller.
        uint8_t direction;
        int32_t want;
    };
    // The last two come from files that name sizes beyond the limits.
    const Case cases[] = {{8, 1, 12}, {40, 1, 46}, {40, 0, 34}, {4, 0, 2}, {1990, 1, 2000}, {5000, 0, 2000},
                          {INT32_MAX, 1, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        doc_ = std::make_unique<TDoc>(true);
        Fill({"a"});
        TAutoList& list = NewList();
        list.Levels[0].CharFormat[caSize] = c.size;
        Put(0, &list, 0);
        RenumberLists(doc());
        const std::string before = Snapshot();
        Caret(0, 0);
        // The operation takes pointers to values it may write, so the constant case is copied. It
        // reports through changed whether a size was altered.
        uint8_t direction = c.direction, changed = 0;
        void* args[] = {&direction, &changed};
        ExecuteOperation(doc(), okListLevelsFormat, args);
        EXPECT_EQ(list.Levels[0].CharFormat[caSize], c.want);
        EXPECT_EQ(changed, 1);
        // The new size has to reach the label in the document as well as the definition.
        EXPECT_EQ(list_test::LabelStartFormat(doc(), 0)[caSize], c.want);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(ListOperationsTest, DeletingAListFormatFreesStylesAndParagraphs) {
    Fill({"a", "b", "c"});
    TAutoList& list = NewList();
    doc().Styles = std::make_unique<TStyleList>(&doc());
    TStyle& normal = doc().Styles->Add();
    normal.Name = "Normal";
    TStyle& listed = doc().Styles->Add();
    listed.Name = "List Item";
    listed.BasedOn = 0;
    listed.ParFormat[paList] = list.Handle;
    listed.ParFormat[paListLevel] = 0;
    // The paragraphs use "Normal", not the style with the list. Their list is their own, so the
    // operation has to clear paragraphs and styles separately.
    for (int32_t i = 0; i < 3; ++i) doc().Par(i)->Format[paStyle] = 0;
    Put(0, &list, 0);
    Put(2, &list, 0);
    RenumberLists(doc());
    const std::string before = Snapshot();
    void* args[] = {&list};
    ExecuteOperation(doc(), okDeleteListFormat, args);
    // The style stays in the table and loses just its list.
    EXPECT_FALSE((*doc().Styles)[1].HasList());
    EXPECT_EQ(doc().Par(0)->Format[paList], 0);
    EXPECT_EQ(doc().Par(2)->Format[paList], 0);
    EXPECT_EQ(Label(doc(), 2), u"");
    ExpectExactUndoRedo(before);
    // The operation has been done again by the check, so this undo shows that the style gets its
    // list back too.
    UndoOperations(doc(), false);
    EXPECT_TRUE((*doc().Styles)[1].HasList());
}

TEST_F(ListOperationsTest, NumbersTurnIntoTextAndKeepTheirIndents) {
    Fill({"first", "second"});
    TAutoList& list = NewList();
    SelectPars(0, 1);
    Apply(list);
    Caret(1, 2);
    const std::string before = Snapshot();
    void* args[] = {&list};
    ExecuteOperation(doc(), okConvertToManualList, args);
    // Number, full stop and tab become three characters in front of the text.
    EXPECT_EQ(undo_test::Plain(doc(), 0), "\x12\x12\tfirst");
    EXPECT_EQ(undo_test::Plain(doc(), 1), "\x12\x12\tsecond");
    EXPECT_EQ(doc().Par(1)->Format[paList], 0);
    // The list is gone but its indent stays, so the text does not move.
    EXPECT_EQ(doc().Par(1)->Format[paLeftIndent], 720);
    EXPECT_EQ(Label(doc(), 1), u"");
    EXPECT_EQ(doc().Caret.Par, 1);
    // The caret was at offset 2 and moves on by the three inserted characters, which keeps it at
    // the same letter.
    EXPECT_EQ(doc().Caret.Offset, 5);
    ExpectExactUndoRedo(before);
}

TEST_F(ListOperationsTest, ANewListFromATemplateIsItsOwnList) {
    Fill({"a", "b"});
    TAutoList& original = NewList();
    Put(0, &original, 0);
    RenumberLists(doc());
    // The list table is left out of the comparison, because the new definition stays there after
    // undo.
    const std::string before = ParagraphSnapshot();
    SelectPars(1, 1);
    void* args[] = {&original};
    ExecuteOperation(doc(), okNewListFromTemplate, args);
    ASSERT_EQ(doc().Lists.size(), 2u);
    const TAutoList& made = *doc().Lists[1];
    // The two definitions are equal in content but are separate lists, each with a handle of its
    // own.
    EXPECT_TRUE(SameAutoList(made, original, false));
    EXPECT_EQ(doc().Par(1)->Format[paList], made.Handle);
    EXPECT_EQ(Label(doc(), 1), u"1.\t");  // numbered apart from the original
    UndoOperations(doc(), false);
    EXPECT_EQ(ParagraphSnapshot(), before);
}

// A candidate equal to the list in paragraph 0 is looked up from a place 3 or 12 paragraphs
// further on. The nearer place finds the list, the other is too far away.
TEST_F(ListOperationsTest, AnEqualListNearbyIsContinued) {
    struct Case {
        int32_t gap;
        bool continued;
    };
    for (const Case c : {Case{3, true}, Case{12, false}}) {
        SCOPED_TRACE(c.gap);
        doc_ = std::make_unique<TDoc>(true);
        FillItems(c.gap + 1);
        TAutoList& existing = NewList();
        Put(0, &existing, 0);
        // The candidate is a copy outside the document's lists, so a match has to come from
        // comparing definitions and not from the pointer.
        TAutoList candidate;
        candidate.Assign(existing);
        TCompoundFragment at;
        // An empty range at the start of the last paragraph serves as the place to search from.
        at.SetSingle(c.gap, 0, c.gap, 0);
        EXPECT_EQ(FindMatchingList(doc(), candidate, &at), c.continued ? &existing : nullptr);
        // A definition that differs is never continued.
        candidate.Levels[0].StartAt = 4;
        EXPECT_EQ(FindMatchingList(doc(), candidate, &at), nullptr);
    }
}

TEST_F(ListOperationsTest, BroughtInListsMergeWithTheirNeighbours) {
    Fill({"a", "b", "pasted"});
    TAutoList& existing = NewList();
    TAutoList& brought = NewList();
    Put(0, &existing, 0);
    Put(1, &existing, 0);
    Put(2, &brought, 0);
    // Names the list as one that came with inserted text; the merge looks at these lists.
    doc().BroughtInLists.push_back(&brought);
    RenumberLists(doc());
    // Before the merge the pasted item counts by itself, although its definition equals that of
    // its neighbours.
    EXPECT_EQ(Label(doc(), 2), u"1.\t");
    MergeInsertedLists(doc(), nullptr);
    RenumberLists(doc());
    // The paragraph is moved to the list before it and so becomes its third item. The record of
    // brought-in lists is emptied, so the same list is not merged twice.
    EXPECT_EQ(doc().Par(2)->Format[paList], existing.Handle);
    EXPECT_EQ(Label(doc(), 2), u"3.\t");
    EXPECT_TRUE(doc().BroughtInLists.empty());
}

TEST_F(ListOperationsTest, StyleControlledListsAreGuarded) {
    Fill({"a"});
    TAutoList& list = NewList();
    doc().Styles = std::make_unique<TStyleList>(&doc());
    doc().Styles->Add().Name = "Normal";
    // No style has a list yet, so the check passes without asking.
    EXPECT_TRUE(CheckListNotStyleControlled(doc()));
    TStyle& listed = doc().Styles->Add();
    listed.Name = "Numbered";
    listed.ParFormat[paList] = list.Handle;
    doc().Par(0)->Format[paStyle] = 1;
    // Answers the question with No, and the check then returns false. The catcher is set up after
    // the first check, so the one message it holds belongs to the second.
    testing_support::MessageCatcher catcher(mrNo);
    EXPECT_FALSE(CheckListNotStyleControlled(doc()));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("associated \"Numbered\" style"), std::string::npos);
    EXPECT_EQ(catcher.messages[0].Kind, mkConfirmation);
    EXPECT_TRUE(IsStyleList(doc(), list));
}

// The style's list format dialog edits the definitions in place: OK makes
// the edit one undoable operation, Cancel leaves the list as it was.
TEST_F(ListOperationsTest, StyleListFormatEditsCommitOnOkOnly) {
    Fill({"a"});
    TAutoList& list = NewList();
    doc().Styles = std::make_unique<TStyleList>(&doc());
    doc().Styles->Add().Name = "Normal";
    TStyle& listed = doc().Styles->Add();
    listed.Name = "Numbered";
    listed.ParFormat[paList] = list.Handle;
    listed.ParFormat[paListLevel] = 0;
    doc().Par(0)->Format[paStyle] = 1;
    Put(0, &list, 0);
    RenumberLists(doc());
    // The lambda below captures nothing; it can still reach these two because they are static.
    static bool answer = false;
    static std::string caption;
    TListDialogHooks hooks;
    // Stands in for the dialog. It changes the list in place whatever the answer is, so the caller
    // has to take the edit back on Cancel.
    hooks.ExecuteListFormatDialog = [](TAutoList& l, int32_t& level, TDoc&, const std::string& text, int32_t,
                                       int32_t, TAutoList**) {
        caption = text;
        l.Levels[level].NumberFormat = lnfUpperRoman;
        return answer;
    };
    SetListDialogHooks(hooks);
    const std::string before = Snapshot();
    answer = false;
    // The dialog has already written upper roman into the list. On Cancel the decimal format must
    // return and no undo step may remain.
    EditStyleListFormat(doc(), 1);
    EXPECT_EQ(caption, "\"Numbered\" Style - List Format");
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfDecimal);
    EXPECT_FALSE(CanUndo(doc()));
    answer = true;
    EditStyleListFormat(doc(), 1);
    // The hooks are removed before the next ASSERT, which leaves the test at once when it fails
    // and would keep them in place for the tests after it.
    SetListDialogHooks({});
    ASSERT_TRUE(CanUndo(doc()));
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfUpperRoman);
    EXPECT_EQ(Label(doc(), 0), u"I.\t");
    UndoOperations(doc(), false);
    EXPECT_EQ(list.Levels[0].NumberFormat, lnfDecimal);
    // One undo takes back the whole edit, definition and labels together.
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace

namespace {

using list_test::ListFixture;

class PictureBulletTest : public ListFixture {};

// A picture bullet as tall as the label's font is drawn at 85 percent, and
// turning the list into text leaves a copy of the picture at that scale.
TEST_F(PictureBulletTest, PictureBulletsScaleToTheFontAndBecomePictures) {
    Fill({"item"});
    TAutoList& list = NewList(true);
    // Width and height are 240 for 16 pixels, 15 units to a pixel. The size of 24 half points set
    // below is 12 points, so picture and font are equally tall.
    auto picture = std::make_unique<TDocPicture>(&doc());
    picture->Width = 240;
    picture->Height = 240;  // 16 pixels: the height of a 12-point font
    // The document takes over the picture, and the pointer moved from is empty afterwards. The
    // returned reference is used from here on; the cast below is valid because the object is that
    // same picture.
    TDocObject& bullet = AddObject(doc(), std::move(picture));
    list.Levels[0].PictureBullet = static_cast<TDocPicture*>(&bullet);
    list.Levels[0].NumberFormat = 23;
    list.Levels[0].CharFormat[caSize] = 24;
    Put(0, &list, 0);
    RenumberLists(doc());
    // The picture shows as "#" in the label text, followed by the usual tab.
    EXPECT_EQ(list_test::Label(doc(), 0), u"#\t");
    EXPECT_EQ(doc().Par(0)->LabelPar->BulletScaleX, 85);
    Caret(0, 0);
    void* args[] = {&list};
    ExecuteOperation(doc(), okConvertToManualList, args);
    // The bullet's picture remains in the document and the text gets a second object, so the scale
    // of 85 is set on the copy.
    ASSERT_EQ(doc().Objects.size(), 2u);
    EXPECT_EQ(doc().Objects[1]->ScaleX, 85);
    // The picture takes one character in the text, with the label's tab after it.
    EXPECT_EQ(undo_test::Plain(doc(), 0), "\x0a\titem");
    EXPECT_EQ(doc().Par(0)->Format[paList], 0);
}

}  // namespace
