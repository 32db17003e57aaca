#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "DocTestSupport.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "foundation/text/FileUtils.h"

using namespace doc_test;

TEST(PageParams, ValidateClampsSizesAndMargins) {
    struct Case {
        const char* what;
        std::function<void(TPageParams&)> change;
        std::function<void(const TPageParams&)> check;
    } cases[] = {
        {"narrow page", [](TPageParams& p) { p.Width = 1000; }, [](const TPageParams& p) { EXPECT_EQ(p.Width, 1440); }},
        {"tall page", [](TPageParams& p) { p.Height = 40000; }, [](const TPageParams& p) { EXPECT_EQ(p.Height, 31680); }},
        {"margins wider than the page",
         [](TPageParams& p) { p.Width = 1440; p.LeftMargin = 1400; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.LeftMargin, 1260);
             EXPECT_EQ(p.RightMargin, 0);
             EXPECT_EQ(p.TextWidth, 180);
         }},
        {"header distance over 40 %", [](TPageParams& p) { p.HeaderDistance = 10000; },
         [](const TPageParams& p) { EXPECT_EQ(p.HeaderDistance, 6336); }},
        {"negative values",
         [](TPageParams& p) { p.TopMargin = -5; p.FooterDistance = -1; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.TopMargin, 0);
             EXPECT_EQ(p.FooterDistance, 0);
         }},
        {"bottom margin after a large top margin",
         [](TPageParams& p) { p.Height = 2000; p.TopMargin = 1500; p.BottomMargin = 1440; },
         [](const TPageParams& p) { EXPECT_EQ(p.BottomMargin, 320); }},
        {"defaults stay", [](TPageParams&) {},
         [](const TPageParams& p) {
             EXPECT_EQ(p.Width, 12240);
             EXPECT_EQ(p.LeftMargin, 1800);
             EXPECT_EQ(p.TextWidth, 8640);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPageParams p;
        SetDefaultPageParams(p);
        c.change(p);
        ValidatePageParams(p);
        c.check(p);
    }
}

TEST(Columns, GeometryOfEqualUnequalAndSingleColumns) {
    TPageParams params;
    SetDefaultPageParams(params);
    TSectFormat equal2;
    SetDefaultSectFormat(equal2);
    equal2.ColumnCount = 2;
    TSectFormat equal10 = equal2;
    equal10.ColumnCount = 10;
    TSectFormat single;
    SetDefaultSectFormat(single);
    TSectFormat unequal = equal2;
    unequal.EqualColumns = 0;
    unequal.ColumnCount = 3;
    unequal.Columns[0] = TColumnRect{0, 2000, 500, 0, 0};
    unequal.Columns[1] = TColumnRect{0, 3000, 700, 0, 0};
    unequal.Columns[2] = TColumnRect{0, 1000, 0, 0, 0};
    TSectFormat damaged = equal2;
    damaged.ColumnCount = 200;

    struct Case { const TSectFormat* f; int32_t textWidth; int32_t n; TColumnRect expected; } cases[] = {
        {&equal2, 8640, 0, {0, 3960, 720, 0, 4320}},
        {&equal2, 8640, 1, {4680, 3960, 720, 4320, 8640}},
        {&equal10, 1000, 9, {963, 30, 77, 925, 993}},  // spacing limited to 1000 * 7 / 10 / 9
        {&single, 8640, 0, {0, 8640, 0, 0, 8640}},
        {&unequal, 8640, 1, {2500, 3000, 700, 2250, 5850}},
        {&unequal, 8640, 2, {6200, 1000, 0, 5850, 7200}},
        {&damaged, 8640, 150, {}},  // clamped into the table: only must not read outside it
    };
    for (const Case& c : cases) {
        params.TextWidth = c.textWidth;
        TColumnRect r{};
        ColumnGeometry(*c.f, params, c.n, r);
        if (c.f == &damaged) continue;
        SCOPED_TRACE(testing::Message() << "columns " << c.f->ColumnCount << " n " << c.n);
        EXPECT_EQ(r.X, c.expected.X);
        EXPECT_EQ(r.Width, c.expected.Width);
        EXPECT_EQ(r.Spacing, c.expected.Spacing);
        EXPECT_EQ(r.Left, c.expected.Left);
        EXPECT_EQ(r.Right, c.expected.Right);
    }
}

TEST(Columns, FitWidthsScalesOnlyUnequalColumnsThatDoNotFit) {
    TPageParams params;
    SetDefaultPageParams(params);
    TSectFormat f;
    SetDefaultSectFormat(f);
    f.EqualColumns = 0;
    f.ColumnCount = 3;
    f.Columns[0] = TColumnRect{0, 2000, 500, 0, 0};
    f.Columns[1] = TColumnRect{0, 3000, 700, 0, 0};
    f.Columns[2] = TColumnRect{0, 1000, 0, 0, 0};

    TSectFormat fitting = f;
    params.TextWidth = 7200;  // 6000 of widths + 1200 of spacings
    FitColumnWidths(fitting, params);
    EXPECT_EQ(fitting.Columns[1].Width, 3000);

    params.TextWidth = 8640;
    FitColumnWidths(f, params);
    EXPECT_EQ(f.Columns[0].Width, 2480);
    EXPECT_EQ(f.Columns[1].Width, 3720);
    EXPECT_EQ(f.Columns[2].Width, 1240);
    EXPECT_EQ(f.Columns[0].Spacing, 500);

    // Columns of no width give nothing to scale by.
    TSectFormat empty = f;
    for (TColumnRect& c : empty.Columns) c.Width = 0;
    FitColumnWidths(empty, params);
    EXPECT_EQ(empty.Columns[0].Width, 0);
}

TEST(SectionRecord, DefaultsAndAssign) {
    TDoc doc;
    TSection a(&doc);
    EXPECT_EQ(a.SectionPageCount, 1);
    EXPECT_EQ(a.Format.ColumnCount, 0);
    a.SetDefaults();
    EXPECT_EQ(a.PageNumberStart, -1);
    EXPECT_EQ(a.FootnoteOptions.Position, 1);
    EXPECT_EQ(a.FootnoteOptions.StartAt, 1);
    EXPECT_EQ(a.EndnoteOptions.Position, 3);
    EXPECT_EQ(a.EndnoteOptions.NumberFormat, 2);
    EXPECT_EQ(a.Format.ColumnSpacing, 720);
    a.PageParams.Width = 15840;
    a.Index = 4;
    a.LastPar = 9;
    TSection b(&doc);
    b.Assign(a);
    EXPECT_EQ(b.PageParams.Width, 15840);
    EXPECT_EQ(b.EndnoteOptions.Position, 3);
    EXPECT_EQ(b.Index, 0);
    EXPECT_EQ(b.LastPar, 0);
}

TEST(WordHelpers, PackedDateTimes) {
    double date = EncodeDateTimeValue(2000, 1, 1, 10, 30, 0);
    uint32_t packed = PackDateTime(date);
    EXPECT_EQ(packed, (100u << 20) + (1u << 16) + (1u << 11) + (10u << 6) + 30u);
    EXPECT_NEAR(UnpackDateTime(packed), date, 1e-6);
    EXPECT_NEAR(UnpackDateTime(packed | 0xE0000000u), date, 1e-6);  // weekday bits ignored
    EXPECT_EQ(PackDateTime(0), 0u);
    EXPECT_EQ(UnpackDateTime(0), 0);
    // Seconds round to the minute they fall in, not past midnight.
    EXPECT_EQ(PackDateTime(EncodeDateTimeValue(1999, 12, 31, 23, 59, 59)) & 0x3F, 59u);

    double now = NowDateTimeValue();
    for (uint32_t bad : {(100u << 20) | (13u << 16) | (1u << 11),   // month 13
                         (100u << 20) | (2u << 16) | (30u << 11),   // 30 February
                         (100u << 20) | (1u << 16) | (1u << 11) | (24u << 6),
                         (100u << 20) | (1u << 16) | (1u << 11) | 60u})
        EXPECT_NEAR(UnpackDateTime(bad), now, 1.0) << bad;
}

TEST(WordHelpers, PageNumberStyleCodes) {
    const int32_t toWord[] = {0, 4, 3, 2, 1, 0, 0};
    for (int32_t style = 0; style < 7; ++style) {
        EXPECT_EQ(PageNumberStyleToWord(style), toWord[style]) << style;
        if (style <= 4) {
            EXPECT_EQ(WordToPageNumberStyle(PageNumberStyleToWord(style)), style);
        }
    }
    EXPECT_EQ(WordToPageNumberStyle(-7), 0);
}

namespace {

// n main paragraphs "abc"; with breaks, a section ends after each listed paragraph.
void BuildSections(TDoc& doc, int32_t paragraphs, std::vector<int32_t> breaks) {
    SetParText(*doc.Par(0), "abc");
    for (int32_t i = 1; i < paragraphs; ++i) SetParText(doc.AppendParagraph(stMain), "abc");
    std::vector<TSection*> sections{doc.Sections[0].get()};
    for (size_t i = 0; i < breaks.size(); ++i) {
        TSection& s = doc.AddSection();
        s.SetDefaults();
        sections.push_back(&s);
    }
    for (size_t i = 0; i < breaks.size(); ++i) doc.SetSectionBreak(breaks[i], *sections[i]);
}

}  // namespace

TEST(ApplyTo, ScopesFollowSelectionAndSections) {
    TField header;
    header.Kind = fkHeaderFooter;
    struct Case {
        const char* what;
        std::vector<int32_t> breaks;
        std::function<void(TDoc&)> setup;
        int32_t kind;
        std::vector<int32_t> expected;
        int32_t expectedChoice;
    } cases[] = {
        {"caret at the start", {}, [](TDoc& d) { d.Caret = TDocPos{0, 0, 0, 0}; }, awPageSettings, {0}, 0},
        {"caret inside", {}, [](TDoc& d) { d.Caret = TDocPos{1, 1, 0, 0}; }, awPageSettings, {0, 1}, 0},
        {"caret at the last character", {}, [](TDoc& d) { d.Caret = TDocPos{2, 3, 0, 0}; }, awColumns, {0}, 0},
        {"part of the text", {}, [](TDoc& d) { d.Selection->SetSingle(0, 0, 1, 2); }, awPageSettings, {2, 0}, 2},
        {"the whole text", {}, [](TDoc& d) { d.Selection->SetSingle(0, 0, 2, 4); }, awPageSettings, {0}, 0},
        {"caret, two sections", {1}, [](TDoc& d) { d.Caret = TDocPos{0, 1, 0, 0}; }, awNoteOptions, {3, 0, 1}, 3},
        {"inside one of two sections", {1}, [](TDoc& d) { d.Selection->SetSingle(0, 0, 0, 2); }, awColumns,
         {2, 3, 0}, 2},
        {"across sections", {1}, [](TDoc& d) { d.Selection->SetSingle(0, 1, 2, 1); }, awPageSettings, {4, 2, 0}, 4},
        {"two fragments, columns", {1},
         [](TDoc& d) {
             d.Selection->SetCount(2);
             MakeFragment(0, 0, 0, 1, d.Selection->Items(0));
             MakeFragment(2, 0, 2, 1, d.Selection->Items(1));
             d.Selection->Normalize();
         },
         awColumns, {4, 2, 0}, 4},
        {"two fragments, page settings", {1},
         [](TDoc& d) {
             d.Selection->SetCount(2);
             MakeFragment(0, 0, 0, 1, d.Selection->Items(0));
             MakeFragment(2, 0, 2, 1, d.Selection->Items(1));
             d.Selection->Normalize();
         },
         awPageSettings, {0}, 0},
        {"in a footnote", {1},
         [](TDoc& d) {
             SetParText(d.AppendParagraph(stFootnotes), "note");
             d.Selection->SetSingle(3, 0, 3, 2);
         },
         awColumns, {3, 0}, 3},
        {"editing a header", {1},
         [&header](TDoc& d) {
             d.EditedHeaderFooter = &header;
             d.Selection->SetSingle(0, 0, 0, 2);
         },
         awPageSettings, {3, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDoc doc;
        BuildSections(doc, 3, c.breaks);
        c.setup(doc);
        std::vector<int32_t> items;
        int32_t choice = 0;
        FillApplyToList(doc, c.kind, items, choice);
        EXPECT_EQ(items, c.expected);
        EXPECT_EQ(choice, c.expectedChoice);
        doc.EditedHeaderFooter = nullptr;
    }
    EXPECT_STREQ(ApplyToScopes[atThisPointForward], "This point forward");
}

TEST(ApplyTo, RangesWidenToWholePageRuns) {
    TDoc doc;
    BuildSections(doc, 4, {0, 1});
    TSection& s0 = *doc.Sections[0];
    s0.Format.BreakKind = sbContinuous;  // s1 shares s0's page
    TFragment range, out;

    MakeFragment(1, 1, 1, 2, range);
    ExtendToPageSections(doc, range, out);
    EXPECT_EQ(out.Start.Par, 0);
    EXPECT_EQ(out.Start.Offset, 0);
    EXPECT_EQ(out.End.Par, 1);
    EXPECT_EQ(out.End.Offset, doc.Par(1)->Text.Size);

    MakeFragment(0, 1, 0, 2, range);
    ExtendToPageSections(doc, range, out);
    EXPECT_EQ(out.End.Par, 1);  // on through the continuous break

    MakeFragment(2, 0, 3, 1, range);
    ExtendToPageSections(doc, range, out);
    EXPECT_EQ(out.Start.Par, 2);
    EXPECT_EQ(out.End.Par, 3);
}

TEST(SectionPages, PageLookUpAndPageCountFromTheLines) {
    TDoc doc;
    BuildSections(doc, 4, {1});
    // The look-ups only compare page addresses, so stand-in addresses serve
    // as the pages; their deleter does nothing. They are zeroed and of a
    // page's size: a freed line clears itself from its page's (empty) lists.
    alignas(TPage) static unsigned char slots[4][sizeof(TPage)];
    for (auto& slot : slots) doc.Pages.push_back(TOwned<TPage>(reinterpret_cast<TPage*>(slot), [](TPage*) {}));
    auto page = [&](int i) { return doc.Pages[size_t(i)].get(); };
    auto addLine = [&](int32_t par, int pageIndex) {
        TPar& p = *doc.Par(par);
        if (!p.Lines) p.Lines = std::make_unique<TLineList>();
        auto line = std::make_unique<TLine>(&p);
        line->Page = page(pageIndex);
        p.Lines->push_back(std::move(line));
    };
    addLine(0, 0);
    addLine(1, 0);
    addLine(1, 1);
    addLine(2, 2);
    addLine(3, 2);  // page 3 holds no lines

    TSection* s0 = doc.Sections[0].get();
    TSection* s1 = doc.Sections[1].get();
    EXPECT_EQ(doc.SectionOfPage(0), s0);
    EXPECT_EQ(doc.SectionOfPage(1), s0);
    EXPECT_EQ(doc.SectionOfPage(2), s1);
    EXPECT_EQ(doc.SectionOfPage(3), s1);  // back to the last page with lines
    EXPECT_EQ(doc.SectionOfPage(99), s1);
    EXPECT_EQ(s0->PageCount(), 2);
    EXPECT_EQ(s1->PageCount(), 2);

    // A header being edited on a page belongs to that page's section.
    SetParText(doc.AppendParagraph(stHeadersFooters), "Header");
    TField header;
    header.Kind = fkHeaderFooter;
    MakeFragment(4, 0, 4, 6, header.Range);
    EXPECT_EQ(doc.SectionOf(4), s1);  // not edited: the last section
    doc.EditedHeaderFooter = &header;
    doc.EditedHeaderFooterPage = 0;
    EXPECT_EQ(doc.SectionOf(4), s0);
    doc.EditedHeaderFooterPage = 7;  // no such page
    EXPECT_EQ(doc.SectionOf(4), s1);
    doc.EditedHeaderFooter = nullptr;

    doc.Par(2)->Lines.reset();
    EXPECT_EQ(s1->PageCount(), 1);  // its first paragraph is on no page
}
