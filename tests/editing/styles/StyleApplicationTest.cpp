// Style application: applying a style with and without reset, resetting
// to the paragraphs' styles, committing a style list and updating a style
// from the selection; each undone exactly.
#include <string>

#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "editing/lists/ListTestSupport.h"
#include "support/TestSupport.h"

namespace {

using list_test::ListFixture;
using list_test::NoChars;

// Checks how paragraph styles meet formatting set directly on text: applying a style, resetting to
// it, updating it from the selection and committing an edited style list. The fixture builds four
// styles whose indexes the tests use as plain numbers, and each test fills paragraphs, sets style
// indexes and deviations by hand, then runs one or two operations. Results are read as the format
// in force at a character or as paragraph attributes. Where undo is checked, a snapshot taken just
// before the operation is what it must give back.
constexpr int32_t kRed = 0x0000FF;

class StyleApplicationTest : public ListFixture {
protected:
    // The base set-up comes first, since MakeStyles works on the document that doc() returns.
    void SetUp() override {
        ListFixture::SetUp();
        MakeStyles();
    }
    // The order of the Add calls fixes the indexes the tests rely on, so a further style belongs
    // at the end. What a style does not set comes from its base: Quote 2 sets nothing and takes
    // the italics and the indent of 720 from Quote.
    void MakeStyles() {
        doc().Styles = std::make_unique<TStyleList>(&doc());
        TStyle& normal = doc().Styles->Add();  // 0
        normal.Name = "Normal";
        TStyle& heading = doc().Styles->Add();  // 1
        heading.Name = "heading 1";
        heading.BuiltInType = 1;
        heading.BasedOn = 0;
        heading.CharFormat[caBold] = 1;
        heading.CharFormat[caSize] = 32;
        heading.ParFormat[paSpaceBefore] = 240;
        TStyle& quote = doc().Styles->Add();  // 2
        quote.Name = "Quote";
        quote.BasedOn = 0;
        quote.CharFormat[caItalic] = 1;
        quote.ParFormat[paLeftIndent] = 720;
        TStyle& byQuote = doc().Styles->Add();  // 3, based on Quote
        byQuote.Name = "Quote 2";
        byQuote.BasedOn = 2;
    }
    // Paragraph text with a colour tag pair around [from, to) of its characters.
    void Colour(int32_t par, int32_t from, int32_t to, int32_t colour) {
        TFragment range;
        MakeFragment(par, from, par, to, range);
        // Starts from a format with nothing set, so only the colour is applied and the other
        // attributes of the characters stay as they are.
        TCharFormat f = NoChars();
        f[caColor] = colour;
        BeginOperation(doc(), nullptr);
        FormatFont(doc(), nullptr, &range, f, 0);
        EndOperationScope(doc());
    }
    // Gives the value in force at character k, not the presence of a tag, so the checks do not
    // depend on where an operation places its tags.
    int32_t At(int32_t par, int32_t k, int attribute) {
        TCharFormat f;
        FormatOfChar(*doc().Par(par), k, f);
        return f[attribute];
    }
    // With reset 0 the paragraph only gets the style's index; with 1 the style's look replaces
    // uniform formatting as well.
    void ApplyStyleOp(int32_t style, uint8_t reset) {
        void* args[] = {&style, &reset};
        ExecuteOperation(doc(), okApplyStyle, args);
    }
};

TEST_F(StyleApplicationTest, WithoutResetOnlyTheStyleIndexChanges) {
    Fill({"text"});
    Colour(0, 0, 4, kRed);
    const std::string before = Snapshot();
    SelectPars(0, 0);
    ApplyStyleOp(2, 0);
    EXPECT_EQ(doc().Par(0)->Format[paStyle], 2);
    // Quote sets 720, but without a reset the paragraph keeps its own indent.
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 0);
    EXPECT_EQ(At(0, 1, caColor), kRed);
    ExpectExactUndoRedo(before);
}

TEST_F(StyleApplicationTest, ResetReplacesUniformFormattingAndKeepsWhatVaries) {
    struct Case {
        const char* name;
        int32_t from, to;    // the red characters of "one red word"
        int32_t redAfter;    // colour of character 5 after the reset
        int32_t plainAfter;  // colour of character 0
    };
    // The text has twelve characters. The range 0 to 12 leaves no variation, so the red counts as
    // the paragraph's look and goes; 4 to 7 colours one word, which counts as emphasis and stays.
    // Character 5 lies inside that word, character 0 outside it.
    const Case cases[] = {
        {"uniformly red text loses the colour", 0, 12, int32_t(DefaultCharFormat[caColor]),
         int32_t(DefaultCharFormat[caColor])},
        {"one red word stays red", 4, 7, kRed, int32_t(DefaultCharFormat[caColor])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a new document, so neither tags nor undo steps of the previous case
        // remain. The new document has none of the test styles, so they are made again.
        doc_ = std::make_unique<TDoc>(true);
        MakeStyles();
        Fill({"one red word"});
        Colour(0, c.from, c.to, kRed);
        const std::string before = Snapshot();
        // There is a caret and no selected range, yet characters 0 and 11 both change below: the
        // style takes in the whole paragraph.
        Caret(0, 2);
        ApplyStyleOp(1, 1);
        EXPECT_EQ(doc().Par(0)->Format[paStyle], 1);
        EXPECT_EQ(doc().Par(0)->Format[paSpaceBefore], 240);
        EXPECT_EQ(At(0, 5, caColor), c.redAfter);
        EXPECT_EQ(At(0, 0, caColor), c.plainAfter);
        EXPECT_EQ(At(0, 0, caBold), 1);
        EXPECT_EQ(At(0, 11, caSize), 32);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(StyleApplicationTest, HyperlinksKeepTheirLookAndNoteReferencesTheirSuperscript) {
    Fill({"see link here"});
    (*doc().Styles)[1].CharFormat[caVertPos] = 0;  // the style speaks of the position too
    // A hyperlink field around "link": its marks and its look.
    TPar& p = *doc().Par(0);
    // The content is built tag by tag. A format tag holds until another tag of its kind, so the
    // colour and underline set at the start run through to the paragraph end.
    p.Content.Clear();
    // The whole paragraph is red and underlined, the link inside it too.
    AppendParagraphTag(p.Content, caColor, kRed);
    AppendParagraphTag(p.Content, caUnderline, ulSingle);
    p.Content.Append("see ", 4);
    // The values 7 and 8 are the field numbers that Links answers for below. Tags take no place in
    // the plain text: "link" is characters 4 to 7, " here" 8 to 12 and the "1" character 13.
    AppendParagraphTag(p.Content, tkFieldStart, 7);
    p.Content.Append("link", 4);
    AppendParagraphTag(p.Content, tkFieldEnd, 7);
    p.Content.Append(" here", 5);
    AppendParagraphTag(p.Content, tkFieldStart, 8);
    AppendParagraphTag(p.Content, caVertPos, 1);
    p.Content.Append("1", 1);
    AppendParagraphTag(p.Content, caVertPos, 0);
    AppendParagraphTag(p.Content, tkFieldEnd, 8);
    AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
    // Content was written directly, so the plain text and the paragraph's derived state have to be
    // renewed by hand before anything reads them.
    BuildPlainText(p.Content, p.Text);
    p.Invalidate();
    struct Links : TParObjectView {
        bool FieldFacts(const TPar&, int32_t value, TTagFieldFacts& facts) const override {
            if (value != 7 && value != 8) return false;
            facts.Kind = value == 7 ? fkField : fkNoteReference;
            facts.FieldType = value == 7 ? 88 : -1;
            return true;
        }
        TSection* SectionOf(const TPar&, int32_t) const override { return nullptr; }
    } links;
    // The view is a local object, so the previous one has to be put back before the test returns.
    const TParObjectView* previous = SetParObjectView(&links);
    Caret(0, 0);
    ApplyStyleOp(1, 1);
    SetParObjectView(previous);
    EXPECT_EQ(At(0, 5, caColor), kRed);
    EXPECT_EQ(At(0, 5, caUnderline), ulSingle);
    // What the link keeps is its colour and underline; the bold of the heading style reaches it
    // like the rest of the text.
    EXPECT_EQ(At(0, 5, caBold), 1);
    EXPECT_EQ(At(0, 1, caUnderline), 0);
    EXPECT_EQ(At(0, 1, caColor), int32_t(DefaultCharFormat[caColor]));
    EXPECT_EQ(At(0, 10, caColor), int32_t(DefaultCharFormat[caColor]));
    // The style sets the position to 0, so this 1 survives only because the character lies in a
    // note reference. Character 12, just before the field, shows the ordinary 0.
    EXPECT_EQ(At(0, 13, caVertPos), 1);
    EXPECT_EQ(At(0, 12, caVertPos), 0);
}

TEST_F(StyleApplicationTest, ResetFormatTakesEachRunOfParagraphsToItsStyle) {
    Fill({"first", "second", "third"});
    // Setting the index directly brings none of the style's look, which leaves that to the reset.
    // Two neighbours share Quote and the third has heading 1, so the selection falls into two
    // runs.
    doc().Par(0)->Format[paStyle] = 2;
    doc().Par(1)->Format[paStyle] = 2;
    doc().Par(2)->Format[paStyle] = 1;
    for (int32_t i = 0; i < 3; ++i) {
        Colour(i, 0, doc().Par(i)->Text.Size, kRed);
        doc().Par(i)->Format[paLeftIndent] = 99;
    }
    const std::string before = Snapshot();
    SelectPars(0, 2);
    // Mode 1 resets character formatting and leaves paragraph attributes alone; mode 0, used
    // further down, does the reverse.
    uint8_t mode = 1;
    void* chars[] = {nullptr, nullptr, &mode};
    ExecuteOperation(doc(), okResetFormat, chars);
    EXPECT_EQ(At(0, 1, caItalic), 1);
    EXPECT_EQ(At(1, 1, caItalic), 1);
    EXPECT_EQ(At(2, 1, caItalic), 0);
    EXPECT_EQ(At(2, 1, caBold), 1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(At(i, 1, caColor), int32_t(DefaultCharFormat[caColor]));
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 99);  // characters only
    ExpectExactUndoRedo(before);

    // Taken after the first reset, so undoing the second must stop at this state and not bring the
    // red back.
    const std::string characters = Snapshot();
    mode = 0;
    void* pars[] = {nullptr, nullptr, &mode};
    ExecuteOperation(doc(), okResetFormat, pars);
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 720);
    // Neither heading 1 nor its base Normal sets an indent, so 99 gives way to the default of 0.
    EXPECT_EQ(doc().Par(2)->Format[paLeftIndent], 0);
    EXPECT_EQ(doc().Par(2)->Format[paSpaceBefore], 240);
    ExpectExactUndoRedo(characters);
}

TEST_F(StyleApplicationTest, UpdateStyleRedefinesTheStyleAndItsParagraphsFollow) {
    Fill({"quoted", "plain", "also quoted"});
    doc().Par(0)->Format[paStyle] = 2;
    doc().Par(1)->Format[paStyle] = 0;
    doc().Par(2)->Format[paStyle] = 3;  // based on Quote
    // Written by hand to match what Quote and Quote 2 ask for, which leaves the alignment of
    // paragraph 0 as the paragraph attribute that deviates from its style.
    for (int32_t i : {0, 2}) doc().Par(i)->Format[paLeftIndent] = 720;
    doc().Par(0)->Format[paAlignment] = 1;
    const std::string before = Snapshot();
    SelectPars(0, 0);
    // The update works from the format gathered for the selection, so this has to follow every
    // change of selection.
    UpdateSelectionFormat(doc());
    int32_t fromSelection = -1;
    void* args[] = {&fromSelection};
    ExecuteOperation(doc(), okUpdateStyle, args);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    EXPECT_EQ((*doc().Styles)[2].ParFormat[paAlignment], 1);
    // Paragraphs of the style and of styles based on it take the new look.
    EXPECT_EQ(doc().Par(2)->Format[paAlignment], 1);
    EXPECT_EQ(doc().Par(1)->Format[paAlignment], 0);
    UndoOperations(doc(), false);
    EXPECT_EQ(Snapshot(), before);
    // The attribute has to be unset again, not 0, because a set value would hide whatever the base
    // style says.
    EXPECT_EQ((*doc().Styles)[2].ParFormat[paAlignment], NotSet);
}

TEST_F(StyleApplicationTest, UpdateStyleRefusesMixedStylesAndIgnoresNoChange) {
    Fill({"a", "b"});
    doc().Par(1)->Format[paStyle] = 2;
    SelectPars(0, 1);
    int32_t fromSelection = -1;
    void* args[] = {&fromSelection};
    {
        // Catches the refusal so that it can be compared; the inner block ends the catching before
        // the second half of the test.
        testing_support::MessageCatcher catcher;
        ExecuteOperation(doc(), okUpdateStyle, args);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text,
                  "The \"update style\" operation can only be applied to a selection of paragraphs of the same style.");
    }
    EXPECT_FALSE(doc().Flag(dfCommitted));
    SelectPars(0, 0);
    UpdateSelectionFormat(doc());
    // Paragraph 0 has style Normal and no deviation from it, so there is nothing to take over.
    ExecuteOperation(doc(), okUpdateStyle, args);
    EXPECT_FALSE(doc().Flag(dfCommitted));
}

TEST_F(StyleApplicationTest, UpdateStyleGivesAStyleItsOwnCopyOfASharedList) {
    Fill({"styled", "plain"});
    // Both paragraphs share this list. The reference is read again after the operation has added a
    // second list.
    TAutoList& list = NewList();
    for (int32_t i : {0, 1}) {
        Put(i, &list, 0);
        doc().Par(i)->Format[paFirstIndent] = -360;
        doc().Par(i)->Format[paLeftIndent] = 720;
    }
    doc().Par(0)->Format[paStyle] = 2;
    RenumberLists(doc());
    SelectPars(0, 0);
    UpdateSelectionFormat(doc());
    int32_t style = 2;
    void* args[] = {&style};
    ExecuteOperation(doc(), okUpdateStyle, args);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    const int32_t own = (*doc().Styles)[2].ParFormat[paList];
    // A style and an unrelated paragraph must not share one list, or a later change to the style's
    // list would show in the plain paragraph too. So the copy has a new handle and equal content,
    // paragraph 0 moves to it and paragraph 1 stays.
    EXPECT_NE(own, list.Handle);
    ASSERT_NE(ListOfHandle(doc(), own), nullptr);
    EXPECT_TRUE(SameAutoList(*ListOfHandle(doc(), own), list, false));
    EXPECT_EQ(doc().Par(0)->Format[paList], own);
    EXPECT_EQ(doc().Par(1)->Format[paList], list.Handle);
}

TEST_F(StyleApplicationTest, CommittingAStyleListReappliesChangedAndDeletedStyles) {
    Fill({"quote", "heading", "quote 2"});
    doc().Par(0)->Format[paStyle] = 2;
    doc().Par(1)->Format[paStyle] = 1;
    doc().Par(2)->Format[paStyle] = 3;
    const std::string before = Snapshot();
    auto* info = new TFormatStyleListInfo;
    info->Styles = std::make_unique<TStyleList>(&doc());
    // Works on a copy, so the document's own styles stay as they are until the operation commits
    // the list.
    info->Styles->Assign(*doc().Styles);
    (*info->Styles)[2].ParFormat[paLeftIndent] = 1440;  // Quote changes
    // Comes after the change to Quote: the deletion moves Quote from index 2 to 1, and index 2
    // would then be Quote 2.
    info->Styles->DeleteStyle(1);                        // heading 1 goes
    // Both vectors name styles by their place before the deletion: 2 is Quote, 1 is heading 1.
    info->Changed.push_back(2);
    info->Deleted.push_back(1);
    void* args[] = {info};
    ExecuteOperation(doc(), okFormatStyleList, args);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    ASSERT_EQ(doc().Styles->Count(), 3);
    EXPECT_EQ(doc().Par(0)->Format[paStyle], 1);  // Quote, one place up
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 1440);
    EXPECT_EQ(doc().Par(1)->Format[paStyle], 0);  // the deleted style's base
    // Quote 2 moves from index 3 to 2, so paragraphs whose style was neither changed nor deleted
    // need their index adjusted too.
    EXPECT_EQ(doc().Par(2)->Format[paStyle], 2);
    UndoOperations(doc(), false);
    EXPECT_EQ(Snapshot(), before);
    // The style list itself has to come back as well, with all four styles.
    EXPECT_EQ(doc().Styles->Count(), 4);

    // A commit that changes nothing records nothing.
    auto* same = new TFormatStyleListInfo;
    same->Styles = std::make_unique<TStyleList>(&doc());
    same->Styles->Assign(*doc().Styles);
    void* again[] = {same};
    ExecuteOperation(doc(), okFormatStyleList, again);
    EXPECT_FALSE(doc().Flag(dfCommitted));
}

}  // namespace
