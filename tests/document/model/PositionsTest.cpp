#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"

namespace {

TDocPos P(int32_t par, int32_t offset, int32_t page = 0, int32_t line = 0) { return {par, offset, page, line}; }
TFragment F(int32_t sp, int32_t so, int32_t ep, int32_t eo) { return {P(sp, so), P(ep, eo)}; }
TFragment F(int32_t so, int32_t eo) { return F(0, so, 0, eo); }

std::string Str(const TFragment& f) {
    return std::to_string(f.Start.Par) + ":" + std::to_string(f.Start.Offset) + "-" +
           std::to_string(f.End.Par) + ":" + std::to_string(f.End.Offset);
}

std::string Str(const TCompoundFragment& c) {
    std::string s;
    for (int32_t i = 0; i < c.Count(); ++i) s += (i ? " " : "") + Str(c.Items(i));
    return s;
}

void SetFragments(TCompoundFragment& c, const std::vector<TFragment>& fragments) {
    c.SetCount(int32_t(fragments.size()));
    for (size_t i = 0; i < fragments.size(); ++i) c.Items(int32_t(i)) = fragments[i];
}

} // namespace

TEST(Positions, CompareAndContainIgnorePageAndLine) {
    EXPECT_EQ(CompareDocPos(P(1, 5, 3, 2), P(1, 5, 9, 7)), 0);
    EXPECT_EQ(CompareDocPos(P(1, 9), P(2, 0)), -1);
    EXPECT_EQ(CompareDocPos(P(2, 1), P(2, 0)), 1);
    TFragment f{P(1, 2, 4, 4), P(1, 2, 5, 5)};
    EXPECT_TRUE(FragmentIsEmpty(f));
    EXPECT_FALSE(DocPosInFragment(P(1, 2), f));  // an empty fragment contains nothing
    EXPECT_TRUE(DocPosInFragment(P(0, 3), F(3, 8)));
    EXPECT_FALSE(DocPosInFragment(P(0, 8), F(3, 8)));  // the end is exclusive
    EXPECT_TRUE(SameFragment(F(0, 1, 2, 3), {P(0, 1, 7, 7), P(2, 3, 8, 8)}));

    TDocPos pos = P(9, 9, 4, 3);
    MakeDocPos(1, 2, pos);
    EXPECT_EQ(pos.Page, 4);  // page and line are carried along
    EXPECT_EQ(pos.Line, 3);

    TCompoundFragment sel;
    SetFragments(sel, {F(0, 2), F(5, 7)});
    EXPECT_TRUE(DocPosInSelection(P(0, 6), sel));
    EXPECT_FALSE(DocPosInSelection(P(0, 3), sel));

    TDocSpan span{P(2, 4), 3};
    TFragment fromSpan;
    SpanToFragment(span, fromSpan);
    EXPECT_EQ(Str(fromSpan), "2:4-2:7");
    EXPECT_TRUE(ContainsBreakChar("ab\x07", 3));
    EXPECT_FALSE(ContainsBreakChar("ab\x09", 3));
    EXPECT_TRUE(ContainsTabChar("ab\x09", 3));
}

TEST(Positions, IntersectWritesOutEvenWhenEmpty) {
    TFragment out{};
    EXPECT_FALSE(IntersectFragments(&out, F(0, 5), F(5, 9)));  // touching
    EXPECT_EQ(Str(out), "0:5-0:5");
    EXPECT_TRUE(IntersectFragments(&out, F(0, 6), F(4, 9)));
    EXPECT_EQ(Str(out), "0:4-0:6");
    EXPECT_TRUE(IntersectFragments(nullptr, F(0, 0, 3, 0), F(1, 0, 1, 4)));
    // Ties take the start of a and the end of b, all four fields.
    TFragment a{P(0, 1, 11, 12), P(0, 9, 13, 14)};
    TFragment b{P(0, 1, 21, 22), P(0, 9, 23, 24)};
    IntersectFragments(&out, a, b);
    EXPECT_EQ(out.Start.Page, 11);
    EXPECT_EQ(out.End.Page, 23);
}

TEST(Positions, FragmentDifferenceCases) {
    struct Case { TFragment a, b; int result; std::string out1, out2; };
    const Case cases[] = {
        {F(0, 10), F(0, 10), 0, "", ""},
        {F(3, 3), F(4, 4), 0, "", ""},
        {F(3, 3), F(4, 8), 1, "0:4-0:8", ""},
        {F(4, 8), F(3, 3), 1, "0:4-0:8", ""},
        {F(0, 10), F(5, 15), 2, "0:0-0:5", "0:10-0:15"},
        {F(0, 10), F(3, 6), 2, "0:0-0:3", "0:6-0:10"},
        {F(0, 10), F(10, 20), 2, "0:0-0:10", "0:10-0:20"},
        {F(0, 4), F(6, 9), 2, "0:0-0:4", "0:6-0:9"},    // disjoint: both unchanged
        {F(0, 10), F(0, 4), 1, "0:4-0:10", ""},          // equal starts
        {F(0, 4), F(0, 10), 1, "0:4-0:10", ""},
        {F(0, 10), F(6, 10), 1, "0:0-0:6", ""},          // equal ends
        {F(0, 5, 2, 0), F(1, 0, 3, 0), 2, "0:5-1:0", "2:0-3:0"},
    };
    for (const Case& c : cases) {
        TFragment out1{}, out2{};
        int r = FragmentDifference(out1, out2, c.a, c.b);
        EXPECT_EQ(r, c.result) << Str(c.a) << " / " << Str(c.b);
        if (r >= 1) {
            EXPECT_EQ(Str(out1), c.out1) << Str(c.a) << " / " << Str(c.b);
        }
        if (r == 2) {
            EXPECT_EQ(Str(out2), c.out2) << Str(c.a) << " / " << Str(c.b);
        }
    }
}

TEST(CompoundFragment, ListBasicsKeepFirstAndLastCurrent) {
    TCompoundFragment c;
    EXPECT_EQ(c.Count(), 1);
    EXPECT_TRUE(c.IsCaret());
    EXPECT_EQ(c.First, c.Last);
    c.Insert(1, F(5, 9));
    c.Insert(0, F(0, 2));  // grows, so the block may move
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.First, &c.Items(0));
    EXPECT_EQ(c.Last, &c.Items(2));
    EXPECT_FALSE(c.IsCaret());
    TFragment bounds;
    c.Bounds(bounds);
    EXPECT_EQ(Str(bounds), "0:0-0:9");
    c.Delete(0);
    EXPECT_EQ(Str(c), "0:0-0:0 0:5-0:9");
    EXPECT_EQ(c.Last, &c.Items(1));

    TCompoundFragment copy;
    c.Block = 1;
    copy.Assign(c);
    EXPECT_TRUE(copy.Equals(c));
    EXPECT_EQ(copy.Block, 1);
    EXPECT_EQ(copy.Last, &copy.Items(1));
    copy.SetSingle(1, 2, 3, 4);
    EXPECT_EQ(Str(copy), "1:2-3:4");
    EXPECT_EQ(copy.Block, 0);
    EXPECT_FALSE(copy.Equals(c));
    c.Reset();
    EXPECT_TRUE(c.IsCaret());
    EXPECT_EQ(c.Block, 0);
}

TEST(CompoundFragment, Normalize) {
    struct Case { std::vector<TFragment> in; std::string out; };
    const Case cases[] = {
        {{F(0, 5), F(5, 8)}, "0:0-0:8"},
        {{F(0, 5), F(3, 8), F(12, 14)}, "0:0-0:8 0:12-0:14"},
        {{F(1, 1), F(4, 4), F(7, 7)}, "0:1-0:1"},          // three carets keep exactly one
        {{F(2, 2), F(4, 6)}, "0:4-0:6"},
        // A fragment inside the one before must not cut that one short.
        {{F(0, 10), F(3, 5)}, "0:0-0:10"},
    };
    for (const Case& c : cases) {
        TCompoundFragment sel;
        SetFragments(sel, c.in);
        sel.Normalize();
        EXPECT_EQ(Str(sel), c.out);
        EXPECT_EQ(sel.Last, &sel.Items(sel.Count() - 1));
    }
}

TEST(CompoundFragment, ShiftForReplace) {
    TCompoundFragment sel;
    SetFragments(sel, {F(10, 12), F(20, 22), F(1, 0, 1, 30)});
    sel.ShiftForReplace(P(0, 10), 5, 5);  // equal lengths: nothing moves
    EXPECT_EQ(Str(sel), "0:10-0:12 0:20-0:22 1:0-1:30");
    sel.ShiftForReplace(P(0, 10), 5, 2);  // an end at 10 stays, 12 -> 11, 20 -> 17, other paragraphs alone
    EXPECT_EQ(Str(sel), "0:10-0:11 0:17-0:19 1:0-1:30");
    SetFragments(sel, {F(2, 4), F(6, 9)});
    sel.ShiftForReplace(P(0, 3), 1, 4);
    EXPECT_EQ(Str(sel), "0:2-0:7 0:9-0:12");
}

TEST(CompoundFragment, ShiftForEdit) {
    struct Case { std::vector<TFragment> in; TFragment deleted, inserted; std::string out; };
    const Case cases[] = {
        // Typing at a caret: the caret becomes a fragment over the new text.
        {{F(5, 5)}, F(5, 5), F(5, 8), "0:5-0:8"},
        // Text inserted at a fragment's start joins it; later text moves on.
        {{F(5, 9)}, F(5, 5), F(5, 7), "0:5-0:11"},
        {{F(2, 4)}, F(5, 5), F(5, 7), "0:2-0:4"},
        // A deletion pulls ends inside it to its start and moves the rest
        // back; the fragments then touch and merge.
        {{F(1, 6), F(8, 12)}, F(4, 9), F(4, 4), "0:1-0:7"},
        {{F(1, 3), F(8, 12), F(15, 16)}, F(4, 9), F(4, 4), "0:1-0:3 0:4-0:7 0:10-0:11"},
        // Deleting across paragraphs joins the tail of the last one to the first.
        {{F(3, 7, 3, 9), F(5, 0, 5, 2)}, F(1, 5, 3, 2), F(1, 5, 1, 5), "1:10-1:12 3:0-3:2"},
        // Inserting a paragraph break moves the rest of the paragraph to the new one.
        {{F(0, 8, 0, 10), F(2, 1, 2, 3)}, F(0, 5, 0, 5), F(0, 5, 1, 0), "1:3-1:5 3:1-3:3"},
        // Equal ranges change nothing.
        {{F(5, 5)}, F(5, 8), F(5, 8), "0:5-0:5"},
    };
    for (const Case& c : cases) {
        TCompoundFragment sel;
        SetFragments(sel, c.in);
        sel.ShiftForEdit(c.deleted, c.inserted);
        EXPECT_EQ(Str(sel), c.out) << Str(c.deleted) << " -> " << Str(c.inserted);
    }
}

TEST(PostActions, CreateResetAndAssign) {
    TPostActions a;
    EXPECT_EQ(a.FullRefresh, 0);
    EXPECT_EQ(a.FirstChangedPar, NotSet);
    EXPECT_EQ(a.FirstChangedPage, NotSet);
    EXPECT_TRUE(a.Selection->IsCaret());
    a.FullRefresh = 1;
    a.FirstChangedPar = 4;
    a.Caret = P(4, 2);
    a.Selection->SetSingle(4, 0, 4, 2);
    TPostActions b;
    b.Assign(a);
    EXPECT_EQ(b.FirstChangedPar, 4);
    EXPECT_EQ(b.Caret.Offset, 2);
    EXPECT_TRUE(b.Selection->Equals(*a.Selection));
    EXPECT_NE(b.Selection.get(), a.Selection.get());
    a.Reset();
    EXPECT_EQ(a.FirstChangedPar, NotSet);
    EXPECT_EQ(a.Caret.Offset, 2);  // the caret is left as it was
    EXPECT_TRUE(a.Selection->IsCaret());
}
