#include <gtest/gtest.h>

#include <vector>

#include "TextTestSupport.h"
#include "document/layout/LayoutState.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "foundation/styles/Styles.h"

using namespace text_test;

namespace {

constexpr int32_t Auto = int32_t(0xFF000000u);
constexpr int32_t Yellow = 0x00FFFF;

struct Frag {
    int32_t sp, so, ep, eo;
};

std::vector<Frag> Fragments(const TDoc& doc) {
    std::vector<Frag> out;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        out.push_back({f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset});
    }
    return out;
}

bool operator==(const Frag& a, const Frag& b) { return a.sp == b.sp && a.so == b.so && a.ep == b.ep && a.eo == b.eo; }
void PrintTo(const Frag& f, std::ostream* os) { *os << "(" << f.sp << "," << f.so << ")-(" << f.ep << "," << f.eo << ")"; }

TFragment Range(int32_t sp, int32_t so, int32_t ep, int32_t eo) {
    TFragment f{};
    MakeFragment(sp, so, ep, eo, f);
    return f;
}

void PlaceCaret(TDoc& doc, int32_t par, int32_t offset) {
    doc.Caret = TDocPos{par, offset, 0, 0};
    Select(doc, par, offset, 0, offset, par);
}

std::vector<Frag>& Repainted() {
    static std::vector<Frag> ranges;
    return ranges;
}

// Every test gets a fresh selection state and no hooks.
class DocSelection : public ::testing::Test {
protected:
    void TearDown() override {
        for (TDoc* d : docs_) ForgetSelectionState(*d);
        SetSelectionHooks(TSelectionHooks{});
        Repainted().clear();
    }
    TDoc& Track(TDoc& doc) {
        docs_.push_back(&doc);
        return doc;
    }
    FontScope fonts_;

private:
    std::vector<TDoc*> docs_;
};

// "One", "Two", "Three" in the main story.
void ThreeParagraphs(TDoc& doc) {
    Build(*doc.Par(0), {T("One")});
    Build(doc.AppendParagraph(stMain), {T("Two")});
    Build(doc.AppendParagraph(stMain), {T("Three")});
}

}  // namespace

TEST_F(DocSelection, SelectNormalisesTheEnds) {
    struct Case {
        Frag given;
        Frag expected;
    };
    const Case cases[] = {
        {{0, 4, 1, 2}, {1, 0, 1, 2}},    // a start after a paragraph's mark begins the next paragraph
        {{0, 1, 2, 0}, {0, 1, 1, 4}},    // an end at offset 0 ends the paragraph before
        {{1, 2, 0, 1}, {0, 1, 1, 2}},    // ends in reverse order
        {{0, 99, 2, 99}, {1, 0, 2, 6}},  // offsets beyond the paragraph are limited to it
        {{1, 0, 1, 0}, {1, 0, 1, 0}},    // a caret at a paragraph start stays a caret there
        {{2, 6, 2, 6}, {2, 6, 2, 6}},    // the last paragraph has no next one
        {{9, 0, -3, 0}, {0, 0, 1, 4}},   // paragraph indexes outside the document
    };
    TDoc doc;
    Track(doc);
    ThreeParagraphs(doc);
    for (const Case& c : cases) {
        Select(doc, c.given.sp, c.given.so, 0, c.given.eo, c.given.ep);
        ASSERT_EQ(doc.Selection->Count(), 1);
        const TFragment& f = doc.Selection->Items(0);
        Frag got{f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset};
        if (FragmentIsEmpty(f)) {
            // A caret's fragment is kept all zero.
            EXPECT_EQ(got, (Frag{0, 0, 0, 0}));
            EXPECT_EQ(c.expected.sp * 100 + c.expected.so, c.expected.ep * 100 + c.expected.eo);
        } else {
            EXPECT_EQ(got, c.expected) << c.given.sp << "," << c.given.so << " - " << c.given.ep << "," << c.given.eo;
        }
    }
}

TEST_F(DocSelection, AddedFragmentsStayOrderedAndReplaceWhatTheyOverlap) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("abcdefghij")});
    Select(doc, 0, 1, 0, 3, 0);
    Select(doc, 0, 5, sfAddFragment, 7, 0);
    Select(doc, 0, 8, sfAddFragment, 9, 0);
    Select(doc, 0, 0, sfAddFragment, 1, 0);  // goes first
    EXPECT_EQ(Fragments(doc), (std::vector<Frag>{{0, 0, 0, 1}, {0, 1, 0, 3}, {0, 5, 0, 7}, {0, 8, 0, 9}}));
    EXPECT_FALSE(HasSingleSelection(doc));

    Select(doc, 0, 2, sfAddFragment, 6, 0);  // overlaps two
    EXPECT_EQ(Fragments(doc), (std::vector<Frag>{{0, 0, 0, 1}, {0, 2, 0, 6}, {0, 8, 0, 9}}));

    Select(doc, 0, 8, sfAddFragment, 8, 0);  // a click inside a fragment takes it away
    EXPECT_EQ(Fragments(doc), (std::vector<Frag>{{0, 0, 0, 1}, {0, 2, 0, 6}}));

    TDocPos inside{0, 3, 0, 0}, outside{0, 7, 0, 0};
    EXPECT_TRUE(InSelection(doc, inside));
    EXPECT_FALSE(InSelection(doc, outside));
}

TEST_F(DocSelection, FragmentsBeyondTheLimitAreDropped) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T(std::string(70000, 'a'))});
    for (int32_t have : {MaxSelectionFragments - 1, MaxSelectionFragments}) {
        doc.Selection->SetCount(have);
        for (int32_t i = 0; i < have; ++i) doc.Selection->Items(i) = Range(0, 2 * i, 0, 2 * i + 1);
        Select(doc, 0, 69000, sfAddFragment | sfRaw, 69001, 0);
        EXPECT_EQ(doc.Selection->Count(), MaxSelectionFragments);
    }
    EXPECT_EQ(doc.Selection->Items(MaxSelectionFragments - 1).Start.Offset, 2 * (MaxSelectionFragments - 1));
}

TEST_F(DocSelection, InvertAndComplement) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("One")});
    Build(doc.AppendParagraph(stMain), {T("Two")});
    Build(doc.AppendParagraph(stFootnotes), {T("Note")});

    Select(doc, 0, 0, 0, 4, 1);  // the whole main story
    InvertSelection(doc);
    EXPECT_TRUE(doc.Selection->IsCaret());
    EXPECT_FALSE(HasSelection(doc));

    Select(doc, 0, 1, 0, 4, 0);  // to the end of the first paragraph
    InvertSelection(doc);
    EXPECT_EQ(Fragments(doc), (std::vector<Frag>{{0, 0, 0, 1}, {1, 0, 1, 4}}));
    EXPECT_TRUE(IsContiguousSelection(doc) == false);

    TCompoundFragment joined;
    joined.SetSingle(0, 1, 0, 4);
    joined.Insert(1, Range(1, 0, 1, 2));
    JoinAdjacentFragments(doc, joined);
    EXPECT_EQ(joined.Count(), 1);
    EXPECT_EQ(joined.Items(0).End.Offset, 2);

    // Across stories fragments never join.
    TCompoundFragment stories;
    stories.SetSingle(1, 0, 1, 4);
    stories.Insert(1, Range(2, 0, 2, 2));
    JoinAdjacentFragments(doc, stories);
    EXPECT_EQ(stories.Count(), 2);
}

TEST_F(DocSelection, CommonFormatOfMixedRunsParagraphsAndFragments) {
    TDoc doc;
    Track(doc);
    // Font 1 is font 0 under another character set.
    Build(*doc.Par(0), {Tag(caFont, 1), T("ab"), Tag(caBold, 1), T("cd"), Tag(caBold, 0), Tag(caFont, 0), T("ef")});
    TPar& second = doc.AppendParagraph(stMain);
    Build(second, {Tag(caFont, 2), T("xy")});
    second.Format[paAlignment] = 2;

    struct Case {
        Frag range;
        int32_t bold, font, alignment;
    };
    const Case cases[] = {
        {{0, 0, 0, 2}, 0, 1, 0},
        {{0, 2, 0, 4}, 1, 1, 0},
        {{0, 0, 0, 6}, NotSet, 1, 0},      // one font under two character sets is one font
        {{0, 4, 1, 2}, 0, NotSet, NotSet},  // another font, another alignment
    };
    TSelectionState& state = SelectionStateOf(doc);
    for (const Case& c : cases) {
        Select(doc, c.range.sp, c.range.so, 0, c.range.eo, c.range.ep);
        EXPECT_EQ(state.SelCharFormat[caBold], c.bold) << c.range.so << ".." << c.range.eo;
        EXPECT_EQ(state.SelCharFormat[caFont], c.font) << c.range.so << ".." << c.range.eo;
        EXPECT_EQ(state.SelParFormat[paAlignment], c.alignment);
    }

    // Two fragments merge: plain "a" and bold "c".
    Select(doc, 0, 0, 0, 1, 0);
    Select(doc, 0, 2, sfAddFragment, 3, 0);
    EXPECT_EQ(state.SelCharFormat[caBold], NotSet);
    EXPECT_EQ(state.SelCharFormat[caSize], DefaultCharFormat[caSize]);
}

TEST_F(DocSelection, CommonFormatFollowsAGrowingAndShrinkingSelection) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("ab"), Tag(caBold, 1), T("cd"), Tag(caBold, 0), T("ef")});
    TSelectionState& state = SelectionStateOf(doc);

    Select(doc, 0, 0, 0, 2, 0);
    EXPECT_EQ(state.SelCharFormat[caBold], 0);
    Select(doc, 0, 0, 0, 4, 0);  // the end grows into bold text
    EXPECT_EQ(state.SelCharFormat[caBold], NotSet);
    Select(doc, 0, 0, 0, 2, 0);  // and leaves it again
    EXPECT_EQ(state.SelCharFormat[caBold], 0);

    Select(doc, 0, 0, 0, 4, 0);
    Select(doc, 0, 2, 0, 4, 0);  // the start moves past the plain text
    EXPECT_EQ(state.SelCharFormat[caBold], 1);
    Select(doc, 0, 1, 0, 4, 0);  // and back over part of it
    EXPECT_EQ(state.SelCharFormat[caBold], NotSet);
}

TEST_F(DocSelection, RangeFormatDiffersSeesAParagraphWithoutTags) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {Tag(caBold, 1), T("abc")});
    Build(doc.AppendParagraph(stMain), {T("def")});
    Build(doc.AppendParagraph(stMain), {Tag(caBold, 1), T("ghi")});
    TCharFormat bold = DefaultCharFormat;
    bold[caBold] = 1;
    EXPECT_FALSE(RangeFormatDiffers(doc, Range(0, 0, 0, 3), bold));
    EXPECT_FALSE(RangeFormatDiffers(doc, Range(2, 0, 2, 3), bold));
    EXPECT_TRUE(RangeFormatDiffers(doc, Range(0, 0, 2, 2), bold));  // "def" is not bold
    EXPECT_TRUE(RangeFormatDiffers(doc, Range(1, 1, 1, 2), bold));
}

TEST_F(DocSelection, TypingFormatAtTheCaretAndAroundASelection) {
    TDoc doc;
    Track(doc);
    // "ab" plain, "cd" bold and highlighted, "ef" plain; then a bold paragraph.
    Build(*doc.Par(0), {T("ab"), Tag(caBold, 1), Tag(caHighlight, Yellow), T("cd"), Tag(caBold, 0),
                        Tag(caHighlight, Auto), T("ef")});
    Build(doc.AppendParagraph(stMain), {Tag(caBold, 1), T("xy")});
    TSelectionState& state = SelectionStateOf(doc);

    // After "d": typed text continues the bold, but not the highlight of
    // "d" when the character after the caret has none.
    PlaceCaret(doc, 0, 4);
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(doc.TypingFormat[caBold], 1);
    EXPECT_EQ(doc.TypingFormat[caHighlight], Auto);
    EXPECT_EQ(state.LeftFormat[caBold], 1);

    // Inside the highlighted run the highlight goes on.
    PlaceCaret(doc, 0, 3);
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(doc.TypingFormat[caHighlight], Yellow);

    // Forced at another position: that position's formats.
    UpdateFormatState(doc, TDocPos{0, 2, 0, 0}, true);
    EXPECT_EQ(doc.TypingFormat[caBold], 0);
    EXPECT_EQ(state.LeftFormat[caBold], 0);
    EXPECT_EQ(state.RightFormat[caBold], 0);

    // With a selection the format right of it is the character after it,
    // in the next paragraph for a selection ending at a paragraph end.
    Select(doc, 0, 2, 0, 4, 0);
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(state.RightFormat[caBold], 0);
    EXPECT_EQ(state.LeftFormat[caBold], 0);
    Select(doc, 0, 0, 0, 7, 0);
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(state.RightFormat[caBold], 1);
    EXPECT_EQ(state.LeftFormat, DefaultCharFormat);  // the selection starts the paragraph
    EXPECT_EQ(doc.TypingFormat[caHighlight], Auto);  // mixed highlight: none
}

TEST_F(DocSelection, TextTypedAfterAHyperlinkDoesNotContinueItsLook) {
    TDoc doc;
    Track(doc);
    // "see " [LINK] " more": underlined blue inside the field.
    Build(*doc.Par(0), {T("see "), Tag(tkFieldStart, 1), Tag(caUnderline, 1), Tag(caColor, 0xFF0000), T("LINK"),
                        Tag(tkFieldEnd, 1), Tag(caUnderline, 0), Tag(caColor, Auto), T(" more")});
    auto field = MakeOwned(new TField);
    field->Kind = fkField;
    field->Type = ftHyperlink;
    field->Range = Range(0, 4, 0, 8);
    doc.FieldTable.push_back(std::move(field));

    TCharFormat f{};
    ParCharFormatAt(doc, 0, 8, f);
    EXPECT_EQ(f[caUnderline], 0);
    EXPECT_EQ(f[caColor], Auto);
    ParCharFormatAt(doc, 0, 6, f);  // inside the link
    EXPECT_EQ(f[caUnderline], 1);
    doc.PushFlag(dfPlainCharFormats);
    ParCharFormatAt(doc, 0, 8, f);
    doc.PopFlag();
    EXPECT_EQ(f[caUnderline], 1);

    PlaceCaret(doc, 0, 8);
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(doc.TypingFormat[caUnderline], 0);
    EXPECT_EQ(doc.TypingFormat[caColor], Auto);
    TSelectionState& state = SelectionStateOf(doc);
    EXPECT_EQ(state.LeftFormat[caUnderline], 1);
    EXPECT_EQ(state.RightFormat[caUnderline], 0);

    // A symbol field keeps only its font to itself.
    doc.FieldTable[0]->Type = ftSymbol;
    ParCharFormatAt(doc, 0, 8, f);
    EXPECT_EQ(f[caUnderline], 1);
}

TEST_F(DocSelection, PointerModesShapeTheTypingFormat) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("abc")});
    static TPointerModeState mode;
    TSelectionHooks hooks;
    hooks.PointerMode = [](TPointerModeState& s) {
        s = mode;
        return true;
    };
    SetSelectionHooks(hooks);
    std::fill(std::begin(mode.BrushFormat.Values), std::end(mode.BrushFormat.Values), NotSet);
    mode.BrushFormat[caItalic] = 1;
    mode.Mode = pmFormatBrush;
    PlaceCaret(doc, 0, 1);
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(doc.TypingFormat[caItalic], 1);
    EXPECT_EQ(doc.TypingFormat[caSize], DefaultCharFormat[caSize]);
    mode.Mode = pmHighlight;
    mode.HighlightColor = Yellow;
    UpdateFormatState(doc, doc.Caret, false);
    EXPECT_EQ(doc.TypingFormat[caHighlight], Yellow);
    EXPECT_EQ(doc.TypingFormat[caItalic], 0);
}

TEST_F(DocSelection, ChangedSelectionRepaintsOnlyTheDifference) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("abcdefghij")});
    TSelectionHooks hooks;
    hooks.RepaintRange = [](TDoc&, const TFragment& r) {
        Repainted().push_back({r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset});
    };
    SetSelectionHooks(hooks);
    Select(doc, 0, 1, 0, 3, 0);
    EXPECT_EQ(Repainted(), (std::vector<Frag>{{0, 1, 0, 3}}));
    Repainted().clear();
    Select(doc, 0, 2, 0, 5, 0);
    EXPECT_EQ(Repainted(), (std::vector<Frag>{{0, 1, 0, 2}, {0, 3, 0, 5}}));
    Repainted().clear();
    Deselect(doc, 0);
    EXPECT_EQ(Repainted(), (std::vector<Frag>{{0, 2, 0, 5}}));
    Repainted().clear();
    doc.PushFlag(dfNoSelectionRepaint);
    Select(doc, 0, 1, 0, 3, 0);
    doc.PopFlag();
    EXPECT_TRUE(Repainted().empty());
}

TEST_F(DocSelection, LineHeightRules) {
    TDoc doc;  // 96 pixels an inch: 15 twips a pixel
    struct Case {
        int32_t spacing, multiple, natural, text, expected;
    };
    const Case cases[] = {
        {240, 0, 20, 16, 20},   // at least: the natural height wins
        {480, 0, 20, 16, 32},   // at least: the spacing wins
        {-300, 0, 30, 16, 20},  // exactly
        {0, 0, 20, 16, 20},
        {360, 1, 20, 16, 28},   // one and a half lines
        {120, 1, 20, 50, 1},    // never below one pixel
    };
    for (const Case& c : cases) {
        TParFormat f = DefaultParFormat;
        f[paLineSpacing] = c.spacing;
        f[paLineSpacingMultiple] = c.multiple;
        EXPECT_EQ(LineHeight(doc, c.natural, c.text, f), c.expected) << c.spacing << " " << c.multiple;
    }
}

TEST_F(DocSelection, QueriesOverStoriesObjectsAndFields) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("a"), Tag(tkPicture, 1), T("b\tc")});
    Build(doc.AppendParagraph(stFootnotes), {T("Note")});
    EXPECT_TRUE(IsObjectRange(doc, Range(0, 1, 0, 2)));
    EXPECT_FALSE(IsObjectRange(doc, Range(0, 0, 0, 2)));
    Select(doc, 0, 1, 0, 2, 0);
    EXPECT_TRUE(IsObjectSelected(doc));
    EXPECT_TRUE(RangeContainsControlChar(doc, Range(0, 2, 0, 5)));
    EXPECT_FALSE(RangeContainsControlChar(doc, Range(0, 2, 0, 3)));

    Select(doc, 0, 0, 0, 2, 1);
    EXPECT_EQ(SelectionStory(doc), 255);
    EXPECT_FALSE(InNoteStory(doc));
    Select(doc, 1, 0, 0, 2, 1);
    EXPECT_EQ(SelectionStory(doc), stFootnotes);
    EXPECT_TRUE(InNoteStory(doc));

    TFragment r{};
    TextAndNotesRange(doc, r);
    EXPECT_EQ(r.End.Par, 1);
    EXPECT_EQ(r.End.Offset, 5);
    doc.Caret = TDocPos{0, 0, 0, 0};
    CurrentStoryRange(doc, r);
    EXPECT_EQ(r.End.Par, 0);
    EXPECT_EQ(r.End.Offset, 6);

    auto field = MakeOwned(new TField);
    field->Range = Range(0, 2, 0, 4);
    doc.FieldTable.push_back(std::move(field));
    EXPECT_TRUE(RangeCutsField(doc, Range(0, 3, 0, 5)));
    EXPECT_FALSE(RangeCutsField(doc, Range(0, 1, 0, 5)));
    EXPECT_FALSE(RangeCutsField(doc, Range(0, 0, 0, 2)));
}

TEST_F(DocSelection, NoteEndsAndListStyles) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("Main")});
    Build(doc.AppendParagraph(stFootnotes), {T("First")});
    Build(doc.AppendParagraph(stFootnotes), {T("note")});
    auto note = MakeOwned(new TField);
    note->Kind = fkNoteText;
    note->Range = Range(1, 0, 2, 4);
    TField* noteText = note.get();
    doc.FieldTable.push_back(std::move(note));

    EXPECT_TRUE(RangeCoversNoteEnd(doc, Range(2, 2, 2, 5)));   // takes the note's last mark
    EXPECT_FALSE(RangeCoversNoteEnd(doc, Range(2, 0, 2, 4)));  // stops before it
    EXPECT_FALSE(RangeCoversNoteEnd(doc, Range(1, 0, 1, 6)));  // an inner paragraph's mark
    Select(doc, 2, 0, 0, 5, 2);
    EXPECT_TRUE(SelectionCoversNoteEnd(doc));
    EXPECT_EQ(ListNoteTexts(doc, stFootnotes), std::vector<TField*>{noteText});
    auto reference = MakeOwned(new TField);
    reference->Kind = fkNoteReference;
    reference->Range = Range(0, 2, 0, 3);
    doc.FieldTable.push_back(std::move(reference));
    EXPECT_TRUE(IsNoteReferenceAt(doc, TDocPos{0, 2, 0, 0}));
    EXPECT_FALSE(IsNoteReferenceAt(doc, TDocPos{0, 3, 0, 0}));
    EXPECT_TRUE(ListNoteTexts(doc, stEndnotes).empty());

    TStyle& plain = doc.Styles->Add();
    TStyle& listed = doc.Styles->Add();
    listed.ParFormat[paList] = 3;
    for (int32_t p = 0; p < doc.ParCount(); ++p) doc.Par(p)->Format[paStyle] = plain.ParFormat[paStyle];
    EXPECT_FALSE(SelectionHasListStyle(doc));
    doc.Par(2)->Format[paStyle] = listed.ParFormat[paStyle];
    EXPECT_TRUE(SelectionHasListStyle(doc));
    Deselect(doc, 0);
    doc.Caret = TDocPos{0, 1, 0, 0};
    EXPECT_FALSE(SelectionHasListStyle(doc));
}

TEST_F(DocSelection, ObjectsOfTheSelection) {
    TDoc doc;
    Track(doc);
    static TDocPicture* picture = nullptr;
    auto owned = std::make_unique<TDocPicture>(&doc);
    picture = owned.get();
    TLineLayoutLinks saved = GetLineLayoutLinks();
    TLineLayoutLinks links = saved;
    links.ObjectOfTag = [](const TPar&, uint8_t kind, int32_t value) -> TDocObject* {
        return kind == tkPicture && value == 7 ? picture : nullptr;
    };
    SetLineLayoutLinks(links);
    Build(*doc.Par(0), {T("a"), Tag(tkPicture, 7), T("b"), Tag(tkOleObject, 9)});
    EXPECT_EQ(ObjectAt(doc, TDocPos{0, 1, 0, 0}), picture);
    EXPECT_EQ(ObjectAt(doc, TDocPos{0, 0, 0, 0}), nullptr);
    EXPECT_EQ(ObjectAt(doc, TDocPos{0, 3, 0, 0}), nullptr);  // an object nobody knows

    EXPECT_FALSE(SelectedObjects(doc, nullptr));  // a caret selects nothing
    Select(doc, 0, 0, 0, 2, 0);
    std::vector<TSelectedObject> list;
    EXPECT_TRUE(SelectedObjects(doc, &list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Object, picture);
    EXPECT_EQ(list[0].Par, 0);
    Select(doc, 0, 2, 0, 3, 0);
    EXPECT_FALSE(SelectedObjects(doc, nullptr));
    SetLineLayoutLinks(saved);
}

TEST_F(DocSelection, ANewDocumentStartsWithAFreshState) {
    auto first = std::make_unique<TDoc>();
    const TDoc* address = first.get();
    SelectionStateOf(*first).AnchorPar = 7;
    first.reset();
    // Whether or not the new document lands at the same address, it must
    // not inherit the old one's anchor.
    auto second = std::make_unique<TDoc>();
    Track(*second);
    EXPECT_EQ(SelectionStateOf(*second).AnchorPar, 0) << (second.get() == address);
    ForgetSelectionState(*second);
}

TEST_F(DocSelection, ShowMoreSelectionsGoesToTheNextFragmentBelow) {
    TDoc doc;
    Track(doc);
    Build(*doc.Par(0), {T("one")});
    for (int i = 0; i < 4; ++i) Build(doc.AppendParagraph(stMain), {T("more")});
    static std::vector<Frag> went;
    static int32_t windowTop = 0, windowBottom = 0;  // paragraphs in view
    TSelectionHooks hooks;
    hooks.IsRangeVisible = [](TDoc&, const TFragment& r) { return r.Start.Par >= windowTop && r.End.Par <= windowBottom; };
    hooks.CaretBelowWindow = [](TDoc&, const TDocPos& p) { return p.Par > windowBottom; };
    hooks.GoTo = [](TDoc&, const TDocPos& p, int32_t hint) { went.push_back({p.Par, p.Offset, hint == LineHintFromEnd, 0}); };
    SetSelectionHooks(hooks);
    Select(doc, 0, 0, 0, 2, 0);
    Select(doc, 2, 0, sfAddFragment, 2, 2);
    Select(doc, 4, 1, sfAddFragment, 3, 4);

    windowTop = 1, windowBottom = 2;  // the first is above, the last below
    ShowMoreSelections(doc);
    EXPECT_EQ(went, (std::vector<Frag>{{4, 3, 1, 0}}));  // the end of the one below
    went.clear();
    windowTop = 3, windowBottom = 4;  // only the first two are out of view, both above
    ShowMoreSelections(doc);
    EXPECT_EQ(went, (std::vector<Frag>{{2, 0, 0, 0}}));  // the start of the last one out of view
    went.clear();
    windowTop = 0;
    ShowMoreSelections(doc);
    EXPECT_TRUE(went.empty());
    EXPECT_EQ(doc.Caret.Par, 0);
}
