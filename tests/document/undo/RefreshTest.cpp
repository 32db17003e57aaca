// The refresh after an edit: how post actions merge, where layout starts
// again, re-breaking a paragraph in place, and that an edit re-breaks only
// the paragraph it changed and repaginates from the page before where text
// can flow back onto it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "document/layout/PaginationTestSupport.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "editing/operations/Formatting.h"

namespace {

using layout_test::PageFixture;
using layout_test::ParBuilder;

std::vector<int32_t> gBroken;  // paragraph indexes, one per break request

void CountingBreaker(TPar& par, int32_t firstLine, int32_t widthTwips) {
    gBroken.push_back(par.Index);
    BreakParagraphIntoLines(par, firstLine, widthTwips);
}

TCharFormat NoChars() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    return f;
}

class RefreshTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        doc().SetFlag(dfNoWindow, false);
        savedOps_ = GetOperationHooks();
        InstallRefresh();
        InstallFormattingWorkers();
        SetParLineBreaker(CountingBreaker);
        gBroken.clear();
    }
    void TearDown() override {
        SetRefreshHooks({});
        SetOperationHooks(savedOps_);
        for (uint8_t code = 0; code <= okStepParagraphFormat; ++code) SetOperationWorker(code, {});
        ForgetRefreshState(doc());
        PageFixture::TearDown();
    }
    // `pages` pages of one-line paragraphs, paginated.
    int32_t FillPages(int pages) {
        const Metrics m = Measure();
        perPage_ = m.Fit(m.TextArea);
        AddFiller(perPage_ * pages);
        PaginateAll();
        gBroken.clear();
        return perPage_;
    }
    void Bold(int32_t par, int32_t from, int32_t to) {
        doc().Selection->SetSingle(par, from, par, to);
        MakeDocPos(par, to, doc().Caret);
        TCharFormat f = NoChars();
        f[caBold] = 1;
        uint8_t flags = 0;
        void* args[] = {nullptr, nullptr, &f, &flags};
        ExecuteOperation(doc(), okFormatFont, args);
    }
    void ContinuePagination() { Paginate(doc(), PageCount(), PaginateToEnd, PageCount()); }
    TOperationHooks savedOps_;
    int32_t perPage_ = 0;
};

// Text flows back onto the page before only from the paragraph that begins
// the page, or a chain of paragraphs kept with the next that does: a change
// further down leaves the page before as it was.
TEST_F(RefreshTest, AnEditRepaginatesFromThePageBeforeWhereTextCanFlowBackOntoIt) {
    FillPages(4);
    ASSERT_GE(PageCount(), 4);
    const int32_t top = perPage_ * 2;  // the first paragraph of page 2
    ASSERT_EQ(PageOf(*doc().Par(top)), 2);
    ASSERT_EQ(PageOf(*doc().Par(top - 1)), 1);
    struct {
        const char* what;
        int32_t par;
        bool kept;  // the first paragraph is kept with the next
        bool flowsBack;
    } cases[] = {
        {"the page's first paragraph", top, false, true},
        {"below it", top + 1, false, false},
        {"below a chain kept with the changed one from the page's top", top + 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t p = top; p < top + 2; ++p) doc().Par(p)->Format[paKeepWithNext] = c.kept ? 1 : 0;
        std::vector<TPage*> before;
        for (auto& p : doc().Pages) before.push_back(p.get());
        Bold(c.par, 0, 4);
        ASSERT_GE(PageCount(), 2);
        EXPECT_EQ(doc().Pages[0].get(), before[0]);
        EXPECT_EQ(doc().Pages[1].get() == before[1], !c.flowsBack) << "the page before";
        ContinuePagination();
        EXPECT_EQ(PageOf(*doc().Par(top)), 2);
        EXPECT_EQ(PageOf(*doc().Par(top - 1)), 1);
    }
}

TEST_F(RefreshTest, AnEditBreaksOnlyItsParagraph) {
    FillPages(4);
    ASSERT_GE(PageCount(), 4);
    const int32_t target = perPage_ * 2 + 1;  // on page 2
    ASSERT_EQ(PageOf(*doc().Par(target)), 2);

    Bold(target, 0, 4);
    ASSERT_TRUE(doc().Flag(dfCommitted));
    ContinuePagination();
    EXPECT_EQ(gBroken, std::vector<int32_t>{target});
    TCharFormat at;
    FormatOfChar(*doc().Par(target), 1, at);
    EXPECT_EQ(at[caBold], 1);
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, NotSet);  // consumed

    // Undo changes the same paragraph back; it alone is broken again.
    gBroken.clear();
    UndoOperations(doc(), true);
    ContinuePagination();
    EXPECT_EQ(gBroken, std::vector<int32_t>{target});
    FormatOfChar(*doc().Par(target), 1, at);
    EXPECT_EQ(at[caBold], 0);
}

TEST_F(RefreshTest, AParagraphThatKeepsItsLinesIsRebrokenInPlaceAndOnlyItsLinesRepainted) {
    FillPages(2);
    const int32_t target = 3;
    TPar& par = *doc().Par(target);
    TPage* page = par.Lines->front()->Page;
    ASSERT_NE(page, nullptr);
    std::vector<TPage*> pages;
    for (auto& p : doc().Pages) pages.push_back(p.get());

    par.Content.Data[par.CharToBufferOffset(0)] = 'M';  // same width class, same height
    BuildPlainText(par.Content, par.Text);
    par.Flags &= uint8_t(~pfNormalized);
    RefreshRewrapParagraph(doc(), target);

    EXPECT_EQ(gBroken, std::vector<int32_t>{target});
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, NotSet);  // the mark is withdrawn
    EXPECT_TRUE(RefreshStateOf(doc()).PostActionStack.empty());
    ASSERT_EQ(RefreshStateOf(doc()).ChangedLines.size(), 1u);
    EXPECT_EQ(RefreshStateOf(doc()).ChangedLines[0], std::make_pair(target, 0));
    TLine* fresh = par.Lines->front().get();
    EXPECT_EQ(fresh->Page, page);
    EXPECT_NE(std::find(page->BodyLines.begin(), page->BodyLines.end(), fresh), page->BodyLines.end());
    EXPECT_NE(std::find(page->Lines.begin(), page->Lines.end(), fresh), page->Lines.end());

    static int painted;
    static int repaintedPages;
    painted = repaintedPages = 0;
    TRefreshHooks hooks;
    hooks.PaintLine = [](TDoc&, TLine&) { ++painted; };
    hooks.PaintPagesFrom = [](TDoc&, int32_t, int32_t) { ++repaintedPages; };
    SetRefreshHooks(hooks);
    gBroken.clear();
    RefreshAfterChange(doc());
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(repaintedPages, 0);
    EXPECT_TRUE(gBroken.empty());
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(doc().Pages[i].get(), pages[i]);  // no repagination
    EXPECT_TRUE(RefreshStateOf(doc()).ChangedLines.empty());
}

// A letter changed or typed deep in a long paragraph breaks it again from
// the line two before the edited one: the lines above stay the same
// objects, the lines below where the breaks fall back onto the old ones are
// taken over, and every line comes out as breaking the whole paragraph
// afresh makes it.
TEST_F(RefreshTest, AnEditInALongParagraphKeepsTheLinesWellAboveIt) {
    struct {
        const char* what;
        int32_t line;  // the edited line
        char letter;   // what its second letter becomes, or the letter typed before it
        bool typed;
        bool lastTaken;  // the paragraph's last line is taken over (else either way)
    } cases[] = {
        {"a wider letter deep in the paragraph", 6, 'W', false, false},
        {"a narrower letter deep in the paragraph", 6, 'i', false, false},
        {"a wider letter in the second line", 1, 'W', false, false},
        {"a letter in the first line", 0, 'M', false, false},
        {"a letter typed deep in the paragraph", 5, 'e', true, true},
        {"a letter typed in the first line", 0, 'e', true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TPar& par = MainPar();
        ParBuilder b(par);
        b.Attr(caFont, serif_).Attr(caSize, 24);
        for (int i = 0; i < 9; ++i) b.Text("The ferry left the harbour a little after seven o'clock. ");
        b.End();
        AddFiller(2);
        PaginateAll();
        ASSERT_GE(par.LineCount(), 8);
        std::vector<const TLine*> before;
        for (const auto& l : *par.Lines) before.push_back(l.get());
        const int32_t offset = (*par.Lines)[size_t(c.line)]->Start + 1;
        const int32_t at = par.CharToBufferOffset(offset);
        if (c.typed)
            par.Content.Insert(&c.letter, at, 1);
        else
            par.Content.Data[at] = uint8_t(c.letter);
        BuildPlainText(par.Content, par.Text);
        par.Flags &= uint8_t(~pfNormalized);
        ASSERT_TRUE(RewrapParagraphInPlace(doc(), par.Index, offset, c.typed ? 0 : 1, 1));
        EXPECT_NE((*par.Lines)[size_t(c.line)].get(), before[size_t(c.line)]);  // broken again
        for (int32_t i = 0; i < c.line - 2; ++i) EXPECT_EQ((*par.Lines)[size_t(i)].get(), before[size_t(i)]) << i;
        if (c.lastTaken) EXPECT_EQ(par.Lines->back().get(), before.back()) << "the last line taken over";
        for (size_t i = 0; i < par.Lines->size(); ++i) EXPECT_EQ((*par.Lines)[i]->Index, int32_t(i));
        const auto look = [&] {
            std::vector<std::array<int32_t, 4>> lines;
            for (const auto& l : *par.Lines)
                lines.push_back({l->Start, l->Count, l->StartByte, l->Height - l->ExtraTop1 - l->ExtraTop2});
            return lines;
        };
        const auto kept = look();
        RelayoutParagraph(par, 2880);
        EXPECT_EQ(kept, look());
    }
}

TEST_F(RefreshTest, AParagraphWhoseLineHeightChangesIsMarkedForRepagination) {
    FillPages(2);
    const int32_t target = perPage_ + 2;  // on page 1
    TPar& par = *doc().Par(target);
    TLine* old = par.Lines->front().get();
    TPage* page = old->Page;
    // A bigger size from the paragraph start makes the line taller.
    InsertParagraphTag(par.Content, 0, caSize, 72);
    BuildPlainText(par.Content, par.Text);
    par.Flags &= uint8_t(~pfNormalized);
    RefreshRewrapParagraph(doc(), target);

    EXPECT_EQ(doc().PendingActions->FirstChangedPar, target);
    EXPECT_EQ(doc().PendingActions->FirstChangedPage, 1);
    EXPECT_TRUE(RefreshStateOf(doc()).ChangedLines.empty());
    EXPECT_TRUE(RefreshStateOf(doc()).PostActionStack.empty());
    for (TLine* l : page->BodyLines) EXPECT_NE(l, old);

    RefreshAfterChange(doc());
    PaginateAll();
    EXPECT_GE(PageOf(par), 1);
}

TEST_F(RefreshTest, LayoutRestartsAtTheFirstParagraphOfAKeepWithNextChain) {
    FillPages(2);
    for (int32_t p : {4, 5}) doc().Par(p)->Format[paKeepWithNext] = 1;
    RefreshMarkRewrapFrom(doc(), 6);
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, 4);
    EXPECT_EQ(doc().PendingActions->FirstChangedPage, 0);
}

TEST_F(RefreshTest, AFootnoteEditRestartsLayoutAtItsReference) {
    FillPages(2);
    const int32_t refPar = perPage_ + 1;
    TField& note = AddFootnote(refPar, 2, 1);
    TDocFieldLookups saved = GetDocFieldLookups();
    TDocFieldLookups lookups = saved;
    static int32_t sRef;
    sRef = refPar;
    lookups.NoteReferencePar = [](const TDoc&, int32_t) { return sRef; };
    SetDocFieldLookups(lookups);
    RefreshMarkRewrapFrom(doc(), note.Range.Start.Par);
    SetDocFieldLookups(saved);
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, refPar);
    EXPECT_EQ(doc().PendingActions->FirstChangedPage, 1);
}

TEST_F(RefreshTest, PostActionsMerge) {
    FillPages(1);
    TPar& note = Lines(doc().AppendParagraph(stFootnotes), 1, "Note");
    struct Case {
        const char* name;
        int32_t pendPar, pendPage, curPar, curPage, curFull;
        int32_t selectFrom;  // selection start paragraph, -1 a caret
        int32_t wantPar, wantPage, wantFull;
    };
    const int32_t n = note.Index;
    const Case cases[] = {
        {"the earlier paragraph wins with its page", 5, 0, 2, 0, 0, -1, 2, 0, 0},
        {"a later paragraph changes nothing", 2, 0, 5, 1, 0, -1, 2, 0, 0},
        {"the first mark is taken as it is", NotSet, NotSet, 3, 0, 0, -1, 3, 0, 0},
        {"two stories refresh everything", 2, 0, n, 0, 0, -1, NotSet, 0, 1},
        {"a full refresh drops the paragraph", 2, 0, NotSet, NotSet, 1, -1, NotSet, 0, 1},
        {"a selection from above the change refreshes everything", 4, 0, NotSet, NotSet, 0, 1, NotSet, 0, 1},
        {"a selection starting at the change does not", 4, 0, NotSet, NotSet, 0, 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPostActions& pend = *doc().PendingActions;
        TPostActions& cur = *doc().PostActions;
        pend.Reset();
        cur.Reset();
        pend.FirstChangedPar = c.pendPar;
        pend.FirstChangedPage = c.pendPage;
        cur.FirstChangedPar = c.curPar;
        cur.FirstChangedPage = c.curPage;
        cur.FullRefresh = c.curFull;
        if (c.selectFrom >= 0) cur.Selection->SetSingle(c.selectFrom, 0, 6, 0);
        else cur.Selection->SetSingle(6, 1, 6, 1);
        MakeDocPos(6, 1, cur.Caret);
        RefreshMergePostActions(doc());
        EXPECT_EQ(pend.FirstChangedPar, c.wantPar);
        if (c.wantPar != NotSet) {
            EXPECT_EQ(pend.FirstChangedPage, c.wantPage);
        }
        EXPECT_EQ(pend.FullRefresh, c.wantFull);
        EXPECT_EQ(pend.Caret.Par, 6);
        EXPECT_TRUE(pend.Selection->Equals(*cur.Selection));
    }

    // A scope that records nothing merges nothing.
    doc().PendingActions->Reset();
    doc().PostActions->FirstChangedPar = 1;
    BeginOperation(doc(), nullptr);
    RefreshMergePostActions(doc());
    EndOperationScope(doc());
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, NotSet);
    doc().PostActions->Reset();
}

TEST_F(RefreshTest, AHeaderEditRepaintsFromTheFirstPageShowingIt) {
    FillPages(3);
    TField& header = AddHeaderFooter(1);
    doc().Pages[1]->Header = &header;
    doc().Pages[2]->Header = &header;
    RefreshMarkRewrapFrom(doc(), header.Range.Start.Par);
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, header.Range.Start.Par);
    EXPECT_EQ(doc().PendingActions->FirstChangedPage, 1);
    EXPECT_EQ(doc().PendingActions->FullRefresh, 1);
    doc().Pages[1]->Header = doc().Pages[2]->Header = nullptr;
    doc().PendingActions->Reset();
    doc().PostActions->Reset();
}

TEST_F(RefreshTest, SavedPostActionsComeBackInPairs) {
    doc().PendingActions->FirstChangedPar = 1;
    doc().PostActions->FirstChangedPar = 2;
    SavePostActions(doc());
    doc().PendingActions->FirstChangedPar = 7;
    doc().PostActions->FullRefresh = 1;
    RestorePostActions(doc());
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, 1);
    EXPECT_EQ(doc().PostActions->FirstChangedPar, 2);
    EXPECT_EQ(doc().PostActions->FullRefresh, 0);
    EXPECT_TRUE(RefreshStateOf(doc()).PostActionStack.empty());
    RestorePostActions(doc());  // an empty stack is left alone
    EXPECT_EQ(doc().PendingActions->FirstChangedPar, 1);
    doc().PendingActions->Reset();
    doc().PostActions->Reset();
}

TEST_F(RefreshTest, AChangeInAContinuousMultiColumnSectionRepaintsTheWholeSection) {
    TSection& section = *doc().Sections.front();
    section.Format.ColumnCount = 2;
    section.Format.ColumnSpacing = 360;
    section.Format.EqualColumns = 1;
    section.Format.BreakKind = sbContinuous;
    FillPages(1);
    static int32_t sFromPar;
    sFromPar = -1;
    TRefreshHooks hooks;
    hooks.PaintPagesFrom = [](TDoc&, int32_t, int32_t fromPar) { sFromPar = fromPar; };
    SetRefreshHooks(hooks);
    doc().PostActions->FirstChangedPar = 5;
    doc().PostActions->FirstChangedPage = 0;
    RefreshMergePostActions(doc());
    RefreshAfterChange(doc());
    EXPECT_EQ(sFromPar, section.FirstPar);
}

}  // namespace
