// Header and footer editing per section: entering the mode makes the
// missing slots once, page numbers go into every section's footers and
// show each page's number, and Same as Previous gives a section its own
// copy or gives it up again.
#include <gtest/gtest.h>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "support/TestSupport.h"

using namespace structure_test;

namespace {

// Two sections of two pages each; the first has a header of its own.
constexpr const char* kTwoSections =
    "\\sectd{\\header\\pard Top\\par}\\pard one\\par\\pard\\page two\\par\\sect"
    "\\sectd\\pard three\\par\\pard\\page four\\par";

class HeaderFooterTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        Options.PageNum = TPageNumOptions{};
    }
    std::string TextOf(TField* hf) {
        TFragment r;
        if (!hf || !FindFieldRange(*doc, *hf, r)) return "<none>";
        return Plain(r.Start.Par);
    }
    int32_t AlignmentOf(TField* hf) {
        TFragment r;
        return hf && FindFieldRange(*doc, *hf, r) ? doc->Par(r.Start.Par)->Format[paAlignment] : -1;
    }
    TSection& Section(int32_t i) {
        doc->UpdateSections();
        return *doc->SortedSections[size_t(i)];
    }
};

TEST_F(HeaderFooterTest, EnteringTheModeMakesTheMissingSlotsOnce) {
    Load(kTwoSections);
    Paginate();
    const std::string before = Written();
    const int32_t ops = LastOperationId(*doc);
    EditHeaderFooter(*doc, nullptr, 0, nullptr);
    ASSERT_NE(ops, LastOperationId(*doc));
    EXPECT_EQ(53, doc->UndoList.back()->Kind);
    for (TField* f : Section(0).HeaderFooter) EXPECT_NE(nullptr, f);
    EXPECT_EQ("Top", TextOf(Section(0).HeaderFooter[hfHeader]));
    EXPECT_EQ("", TextOf(Section(0).HeaderFooter[hfFooter]));
    // The new footers take the Footer style.
    TFragment r;
    ASSERT_TRUE(FindFieldRange(*doc, *Section(0).HeaderFooter[hfFooter], r));
    EXPECT_EQ(doc->Styles->FindByType(32), doc->Par(r.Start.Par)->Format[paStyle]);
    // Styles made here carry a centre tab mid-text and a right tab at its end.
    const TStyle& footerStyle = (*doc->Styles)[doc->Styles->FindByType(32)];
    const TTabTable* tabs = TabManager->Table(footerStyle.ParFormat[paTabTable]);
    ASSERT_NE(nullptr, tabs);
    const int32_t width = Section(0).PageParams.Width - Section(0).PageParams.LeftMargin - Section(0).PageParams.RightMargin;
    EXPECT_EQ((std::vector<int32_t>{PackTabStop(width / 2, ttCenter, tlNone), PackTabStop(width, ttRight, tlNone)}),
              tabs->Stops());
    // The caret is in the edited header, the text around it dimmed.
    EXPECT_EQ(Section(0).HeaderFooter[hfHeader], doc->EditedHeaderFooter);
    EXPECT_EQ(stHeadersFooters, doc->StoryOf(doc->Caret.Par));

    // Leaving with a caret given puts it there, not where it was on entry.
    const TDocPos there = Pos(1, 2);
    EditHeaderFooter(*doc, nullptr, 0, &there);
    EXPECT_EQ(nullptr, doc->EditedHeaderFooter);
    EXPECT_EQ(1, doc->Caret.Par);
    EXPECT_EQ(2, doc->Caret.Offset);

    // Every slot exists now: entering again records nothing.
    const int32_t made = LastOperationId(*doc);
    EditHeaderFooter(*doc, nullptr, 0, nullptr);
    EXPECT_EQ(made, LastOperationId(*doc));
    EditHeaderFooter(*doc, nullptr, 0, nullptr);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
}

TEST_F(HeaderFooterTest, TheModeShowsPrintLayoutWithItsWhiteSpace) {
    Load(kTwoSections);
    Paginate();
    const TViewOptions saved = Options.View;
    Options.View.HideWhiteSpace = true;
    doc->ViewMode = vmDraft;
    EditHeaderFooter(*doc, doc->Pages[0]->Header, 0, nullptr);
    EXPECT_EQ(vmPrintLayout, doc->ViewMode);
    EXPECT_FALSE(Options.View.HideWhiteSpace);
    Options.View = saved;
}

TEST_F(HeaderFooterTest, TheModeEndsWhenItsPageGoesAway) {
    Load(kTwoSections);
    Paginate();
    ASSERT_EQ(4u, doc->Pages.size());
    EditHeaderFooter(*doc, doc->Pages[3]->Header, 3, nullptr);
    ASSERT_NE(nullptr, doc->EditedHeaderFooter);
    // Still on its page after another layout...
    Paginate();
    EXPECT_NE(nullptr, doc->EditedHeaderFooter);
    // ...but not once the page is gone.
    TDocPos s = Pos(4, 0), e = Pos(4, 1);  // the page break before "four"
    void* args[] = {nullptr, &s, &e};
    ExecuteOperation(*doc, okDeleteText, args);
    Paginate();
    EXPECT_EQ(3u, doc->Pages.size());
    EXPECT_EQ(nullptr, doc->EditedHeaderFooter);
}

TEST_F(HeaderFooterTest, PageNumbersShowEachPagesNumberInEverySection) {
    Load(kTwoSections);
    Paginate();
    ASSERT_EQ(4u, doc->Pages.size());
    const std::string before = Written();
    TPageNumOptions o;
    o.PageNumPos = 1;
    o.PageNumAlign = 2;
    o.FirstPage = true;
    ASSERT_TRUE(InsertAutoPageNumbers(*doc, o));
    for (int32_t s : {0, 1}) {
        TField* footer = HeaderFooterOfSection(*doc, Section(s), hfFooter);
        ASSERT_NE(nullptr, footer);
        EXPECT_EQ(2, AlignmentOf(footer));
    }
    Paginate();
    ASSERT_EQ(4u, doc->Pages.size());
    for (int32_t page = 0; page < 4; ++page) {
        TField* footer = doc->Pages[size_t(page)]->Footer;
        ASSERT_NE(nullptr, footer) << page;
        SelectHeaderFooter(*doc, footer, page);
        EXPECT_EQ(std::to_string(page + 1), TextOf(footer)) << page;
    }
    // The headers keep their text; the whole command undoes at once.
    EXPECT_EQ("Top", TextOf(Section(0).HeaderFooter[hfHeader]));
    EditHeaderFooter(*doc, nullptr, 0, nullptr);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
}

TEST_F(HeaderFooterTest, InsideNumbersAlternateAndTheFirstPageCanGoWithout) {
    Load(kTwoSections);
    Paginate();
    TPageNumOptions o;
    o.PageNumPos = 1;
    o.PageNumAlign = 3;  // inside
    o.FirstPage = false;
    ASSERT_TRUE(InsertAutoPageNumbers(*doc, o));
    TSection& first = Section(0);
    EXPECT_EQ(1, first.PageParams.DifferentOddEven);
    EXPECT_EQ(1, first.PageParams.DifferentFirstPage);
    EXPECT_EQ(0, AlignmentOf(first.HeaderFooter[hfFooter]));
    EXPECT_EQ(2, AlignmentOf(first.HeaderFooter[hfEvenFooter]));
    EXPECT_EQ("", TextOf(first.HeaderFooter[hfFirstFooter]));
}

TEST_F(HeaderFooterTest, AHeaderWithTextBlocksPageNumbersButAPageNumberDoesNot) {
    Load(kTwoSections);
    Paginate();
    testing_support::MessageCatcher catcher;
    TPageNumOptions header;
    header.PageNumPos = 0;
    const std::string before = Written();
    EXPECT_FALSE(InsertAutoPageNumbers(*doc, header));
    ASSERT_EQ(1u, catcher.messages.size());
    EXPECT_NE(std::string::npos, catcher.messages[0].Text.find("nonempty headers or footers"));
    EXPECT_EQ(before, Written());
    // Footers holding only page numbers take new ones.
    TPageNumOptions footer;
    ASSERT_TRUE(InsertAutoPageNumbers(*doc, footer));
    EXPECT_TRUE(InsertAutoPageNumbers(*doc, footer));
    EXPECT_EQ(1u, catcher.messages.size());
}

TEST_F(HeaderFooterTest, SameAsPreviousGivesASectionItsOwnCopyAndTakesItBack) {
    Load(kTwoSections);
    Paginate();
    // On the third page (second section) the first section's header shows.
    EditHeaderFooter(*doc, doc->Pages[2]->Header, 2, nullptr);
    ASSERT_EQ(Section(0).HeaderFooter[hfHeader], doc->EditedHeaderFooter);
    ASSERT_TRUE(CanSameAsPrevious(*doc));
    const std::string before = Written();
    ASSERT_TRUE(RunSameAsPrevious(*doc));
    TField* own = Section(1).HeaderFooter[hfHeader];
    ASSERT_NE(nullptr, own);
    EXPECT_NE(Section(0).HeaderFooter[hfHeader], own);
    EXPECT_EQ(own, doc->EditedHeaderFooter);
    EXPECT_EQ("Top", TextOf(own));
    EXPECT_EQ("Top", TextOf(Section(0).HeaderFooter[hfHeader]));
    const std::string withCopy = Written();
    // Again: the question, and on Yes the copy goes.
    {
        testing_support::MessageCatcher no(mrNo);
        EXPECT_FALSE(RunSameAsPrevious(*doc));
        EXPECT_EQ(1u, no.messages.size());
    }
    testing_support::MessageCatcher yes(mrYes);
    ASSERT_TRUE(RunSameAsPrevious(*doc));
    EXPECT_EQ(nullptr, Section(1).HeaderFooter[hfHeader]);
    EXPECT_EQ(Section(0).HeaderFooter[hfHeader], doc->EditedHeaderFooter);
    UndoOperations(*doc, false);
    EXPECT_EQ(withCopy, Written());
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
}

TEST_F(HeaderFooterTest, GivingUpAnOwnHeaderShowsTheOneTheModeMadeForTheFirstSection) {
    // Only the second section has a header of its own.
    Load("\\sectd\\pard one\\par\\pard\\page two\\sect\\sectd{\\header\\pard Own\\par}\\pard three\\par");
    Paginate();
    ASSERT_GE(doc->Pages.size(), 3u);
    TField* own = Section(1).HeaderFooter[hfHeader];
    ASSERT_NE(nullptr, own);
    EditHeaderFooter(*doc, own, 2, nullptr);
    // Entering made the first section's slots: its empty header is there
    // to show instead.
    testing_support::MessageCatcher yes(mrYes);
    const std::string before = Written();
    EXPECT_TRUE(RunSameAsPrevious(*doc));
    EXPECT_EQ(nullptr, Section(1).HeaderFooter[hfHeader]);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
    EXPECT_EQ("Own", TextOf(Section(1).HeaderFooter[hfHeader]));
}

TEST_F(HeaderFooterTest, SameAsPreviousIsNotThereInTheFirstSection) {
    Load(kTwoSections);
    Paginate();
    EXPECT_FALSE(CanSameAsPrevious(*doc));
    EditHeaderFooter(*doc, doc->Pages[0]->Header, 0, nullptr);
    EXPECT_FALSE(CanSameAsPrevious(*doc));
}

}  // namespace
