// Line breaking measured with the real test fonts: the expected breaks and
// positions are worked out here from the fonts' widths.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "LineBreakTestSupport.h"
#include "document/layout/Page.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"
#include "platform/gdi/GdiTypes.h"
#include "proofing/Hyphenation.h"

using namespace layout_test;

namespace {

class LineBreakerTest : public LayoutFixture {};

std::vector<int32_t> LineStarts(TPar& par) {
    std::vector<int32_t> starts;
    for (auto& l : *par.Lines) starts.push_back(l->Start);
    return starts;
}

// Bytes, characters and lines stay consistent: lines tile the paragraph.
void ExpectLinesTile(TPar& par) {
    int32_t bytes = 0, chars = 0;
    for (size_t i = 0; i < par.Lines->size(); ++i) {
        const TLine& l = *(*par.Lines)[i];
        EXPECT_EQ(l.StartByte, bytes) << "line " << i;
        EXPECT_EQ(l.Start, chars) << "line " << i;
        EXPECT_EQ(l.Index, int32_t(i));
        EXPECT_GT(l.Count, 0) << "line " << i;
        bytes += l.ByteCount;
        chars += l.Count;
    }
    EXPECT_EQ(bytes, par.Content.Size);
    EXPECT_EQ(chars, par.Text.Size);
}

TEST_F(LineBreakerTest, ProseBreaksWhereTheFontWidthsSayInBothFaces) {
    for (int32_t font : {serif_, sans_}) {
        for (int32_t width : {2880, 4320, 7200}) {
            ParBuilder* b;
            TPar& par = NewPar(b, font, 24);
            b->Text(kProse);
            b->End();
            Break(par, width);
            const auto w = Widths(font, 24);
            SCOPED_TRACE(testing::Message() << "font " << font << " width " << width);
            EXPECT_EQ(LineStarts(par), ModelBreaks(kProse, w, Avail(width)));
            ExpectLinesTile(par);
            for (auto& l : *par.Lines) {
                // positions follow the widths exactly, from the left margin
                EXPECT_EQ(l->Positions[0], 0);
                for (int32_t k = 0; k < l->Count - 1 || (k < l->Count && !l->IsLastLine()); ++k)
                    EXPECT_EQ(l->Positions[k + 1] - l->Positions[k], w[l->CharAt(k)]);
                // text up to the last visible character stays inside the line
                int32_t visible = l->Count;
                while (visible > 0 && (l->CharAt(visible - 1) == ' ' || l->CharAt(visible - 1) == scParagraphEnd))
                    --visible;
                EXPECT_LE(l->Positions[visible], l->AvailWidth);
            }
        }
    }
}

TEST_F(LineBreakerTest, BreakingAgainGivesTheSameLines) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 22);
    b->Text("Alpha ").Attr(caBold, 1).Text("beta gamma ").Attr(caBold, 0).Text(kProse);
    b->End();
    Break(par, 3000);
    std::vector<std::vector<int32_t>> first;
    for (auto& l : *par.Lines) first.emplace_back(l->Positions, l->Positions + l->Count + 1);
    const auto starts = LineStarts(par);
    Break(par, 3000);
    ASSERT_EQ(LineStarts(par), starts);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::vector<int32_t>(Line(par, i).Positions, Line(par, i).Positions + Line(par, i).Count + 1),
                  first[i]);
    // a re-break from line 2 on leaves the earlier lines and finds the same rest
    BreakParagraphIntoLines(par, 2, 3000);
    EXPECT_EQ(LineStarts(par), starts);
    ExpectLinesTile(par);
}

TEST_F(LineBreakerTest, FormatChangesInsideAWordAreUndoneWhenTheLineRewinds) {
    // "aaa bb" + bold "ccc": the bold run starts inside the word that does
    // not fit, so the next line must start bold-free and bold again at ccc
    const auto plain = Widths(serif_, 24);
    const auto big = Widths(serif_, 48);
    // room for "bb" and the large "ccc", not for "aaa " before them
    const int32_t avail = plain['b'] * 2 + big['c'] * 3 + 16;
    ASSERT_GT(plain['a'] * 3 + plain[' '] + plain['b'] * 2 + big['c'] * 3, avail);
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("aaa bb").Attr(caSize, 48).Text("ccc");
    b->End();
    par.Lines.reset();
    // width in twips for `avail` measure units (round down to stay inside)
    const int32_t twips = doc().BasePixelsToTwips(avail / 8);
    Break(par, twips);
    ASSERT_EQ(Line(par, 0).AvailWidth / 8, avail / 8);
    ASSERT_EQ(par.LineCount(), 2);
    EXPECT_EQ(Line(par, 1).Start, 4);
    TCharFormat start;
    FormatTableRecord(Line(par, 1).StartFormat, start);
    EXPECT_EQ(start[caSize], 24);  // the format at "bb", not the larger size after it
    EXPECT_EQ(Line(par, 1).Positions[3] - Line(par, 1).Positions[2], big['c']);
    EXPECT_EQ(Line(par, 1).Positions[1] - Line(par, 1).Positions[0], plain['b']);
}

TEST_F(LineBreakerTest, AlignmentsPlaceTheFreeSpace) {
    const auto w = Widths(serif_, 24);
    const int32_t width = 4320;
    const int32_t avail = Avail(width);
    // the line's visible end (without trailing blanks and the mark)
    auto visibleEnd = [](const TLine& l) {
        int32_t i = l.Count;
        if (i > 0 && l.CharAt(i - 1) <= scPageBreak) --i;
        while (i > 0 && l.CharAt(i - 1) == ' ') --i;
        return i;
    };
    for (int32_t alignment : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "alignment " << alignment);
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        par.Format[paAlignment] = alignment;
        b->Text(kProse);
        b->End();
        Break(par, width);
        ASSERT_GE(par.LineCount(), 3);
        // alignment moves text, never the breaks
        EXPECT_EQ(LineStarts(par), ModelBreaks(kProse, w, avail));
        for (auto& l : *par.Lines) {
            const int32_t end = visibleEnd(*l);
            std::string text;
            for (int32_t k = 0; k < end; ++k) text += char(l->CharAt(k));
            const int32_t natural = TextWidth(w, text);
            const int32_t free = avail - natural;
            switch (alignment) {
            case 0: EXPECT_EQ(l->Positions[0], 0); break;
            case 1: EXPECT_EQ(l->Positions[0], free / 2); break;
            case 2: EXPECT_EQ(l->Positions[end], avail); break;
            case 3:
                if (l->IsLastLine()) {
                    EXPECT_EQ(l->Positions[end], natural);  // the last line is not stretched
                } else {
                    EXPECT_EQ(l->Positions[0], 0);
                    EXPECT_EQ(l->Positions[end], avail);
                    // the last visible character keeps its width
                    EXPECT_EQ(l->Positions[end] - l->Positions[end - 1], w[l->CharAt(end - 1)]);
                }
                break;
            }
        }
    }
}

TEST_F(LineBreakerTest, JustificationSpreadsTheSpaceEvenlyOverTheSpaces) {
    const auto w = Widths(serif_, 24);
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    par.Format[paAlignment] = 3;
    b->Text("aa bb cc dd ").Text(std::string(60, 'x'));
    b->End();
    const int32_t twips = 2880;
    Break(par, twips);
    ASSERT_GE(par.LineCount(), 2);
    const TLine& l = Line(par, 0);
    ASSERT_EQ(l.Count, 12);  // "aa bb cc dd " ; the long word goes on
    const int32_t natural = TextWidth(w, "aa bb cc dd");
    const int32_t free = Avail(twips) - natural;
    // spaces at 2, 5, 8 stretch; the trailing one is not counted
    const int32_t spaceIdx[] = {2, 5, 8};
    for (int t = 1; t <= 3; ++t) {
        const int32_t k = spaceIdx[t - 1];
        const double exact = double(t) * free / 3;
        const int32_t expectShift = int32_t(std::nearbyint(exact));
        EXPECT_EQ(l.Positions[k + 1], TextWidth(w, std::string("aa bb cc dd").substr(0, size_t(k + 1))) + expectShift);
    }
    // a line without spaces after its last tab is not stretched
    ParBuilder* b2;
    TPar& tabbed = NewPar(b2, serif_, 24);
    tabbed.Format[paAlignment] = 3;
    b2->Text("one two").Tab().Text("three").Special(scLineBreak).Text("x");
    b2->End();
    Break(tabbed, 7200);
    const TLine& t = Line(tabbed, 0);
    EXPECT_EQ(t.Positions[t.Count - 1] - t.Positions[8], TextWidth(w, "three"));
    EXPECT_EQ(t.Positions[7], TextWidth(w, "one two"));
}

TEST_F(LineBreakerTest, TabsOfEveryTypeAlignTheirText) {
    const auto w = Widths(sans_, 20);
    const int32_t stopTwips = 2880;
    const int32_t stop = ToMeasureScale(doc().TwipsToBasePixels(stopTwips));
    const std::string after = "12.5";
    const int32_t s = TextWidth(w, after);
    const int32_t lead = TextWidth(w, "ab");
    struct Case {
        uint8_t type;
        uint8_t leader;
        int32_t expectedTabWidth;
    } cases[] = {
        {ttLeft, tlNone, stop - lead},
        {ttLeft, tlDots, stop - lead},
        {ttCenter, tlHyphens, ((2 * (stop - lead) - s) >> 1)},
        {ttRight, tlLine, stop - lead - s},
        {ttDecimal, tlDots, stop - lead - TextWidth(w, "12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " leader " << int(c.leader));
        TTabTable table;
        table.Add(PackTabStop(stopTwips, c.type, c.leader));
        ParBuilder* b;
        TPar& par = NewPar(b, sans_, 20);
        TTabManager tabs;
        par.Format[paTabTable] = 0;
        b->Text("ab").Tab().Text(after);
        b->End();
        // the breaker takes tables from the program's tab manager
        TTabManager* savedManager = TabManager;
        TabManager = &tabs;
        par.Format[paTabTable] = tabs.InternTable(table);
        Break(par, 9000);
        TabManager = savedManager;
        const TLine& l = Line(par, 0);
        EXPECT_EQ(l.Positions[3] - l.Positions[2], c.expectedTabWidth);
        // the text after the tab keeps its own widths
        EXPECT_EQ(l.Positions[7] - l.Positions[3], s);
        // painting finds the stop's type and leader in the tab's tag
        const int32_t tabTag = 2;  // bytes: 16 of font/size tags, "ab", then the tab tag
        EXPECT_EQ(par.Content.Data[16 + tabTag + 2], uint8_t(c.type + 16 * c.leader));
    }
}

TEST_F(LineBreakerTest, TabEdgeCases) {
    const auto w = Widths(serif_, 24);
    auto withTable = [&](TPar& par, std::initializer_list<int32_t> stops, TTabManager& tabs) {
        TTabTable table;
        for (int32_t p : stops) table.Add(p);
        par.Format[paTabTable] = tabs.InternTable(table);
    };
    TTabManager tabs;
    TTabManager* savedManager = TabManager;
    TabManager = &tabs;

    // a right tab whose text is wider than its budget gets no width; so does
    // a decimal tab, and without a separator a decimal tab aligns right
    const std::string wide = "wwwwwwwwwwww";
    for (uint8_t type : {ttRight, ttDecimal}) {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        withTable(par, {PackTabStop(400, type, 0)}, tabs);
        b->Text("a").Tab().Text(wide);
        b->End();
        Break(par, 9000);
        EXPECT_EQ(Line(par, 0).Positions[2] - Line(par, 0).Positions[1], 0) << int(type);
    }
    {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        withTable(par, {PackTabStop(2880, ttDecimal, 0)}, tabs);
        b->Text("a").Tab().Text("125");
        b->End();
        Break(par, 9000);
        EXPECT_EQ(Line(par, 0).Positions[5], ToMeasureScale(doc().TwipsToBasePixels(2880)));
    }
    // without stops, tabs go to the document's default interval
    {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Text("a").Tab().Tab().Text("b");
        b->End();
        Break(par, 9000);
        const int32_t step = ToMeasureScale(doc().TwipsToBasePixels(doc().DefaultTabWidth));
        EXPECT_EQ(Line(par, 0).Positions[2], step);
        EXPECT_EQ(Line(par, 0).Positions[3], 2 * step);
    }
    // hanging paragraph: the first tab goes to the left indent, unless an
    // explicit stop lies before it
    for (bool explicitStop : {false, true}) {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        par.Format[paLeftIndent] = 1440;
        par.Format[paFirstIndent] = -1440;
        if (explicitStop)
            withTable(par, {PackTabStop(720, ttLeft, 0)}, tabs);
        else
            par.Format[paTabTable] = -1;
        b->Text("1.").Tab().Text("Item");
        b->End();
        Break(par, 9000);
        const int32_t expected = ToMeasureScale(doc().TwipsToBasePixels(explicitStop ? 720 : 1440));
        EXPECT_EQ(Line(par, 0).Positions[3], expected) << explicitStop;
        EXPECT_EQ(Line(par, 0).Positions[0], ToMeasureScale(doc().TwipsToBasePixels(0)));
    }
    TabManager = savedManager;
    (void)w;
}

TEST_F(LineBreakerTest, WordsWiderThanTheLineAreCutAndBlanksHang) {
    const auto w = Widths(serif_, 24);
    // a long word is cut at the first character that does not fit
    const std::string word(80, 'm');
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text(word);
    b->End();
    const int32_t avail = Avail(2880);
    Break(par, 2880);
    const int32_t perLine = avail / w['m'];
    ASSERT_GT(perLine, 0);
    EXPECT_EQ(Line(par, 0).Count, perLine);
    EXPECT_EQ(LineStarts(par), ModelBreaks(word, w, avail));
    ExpectLinesTile(par);

    // a line never stays empty: one character wider than the line stays on it
    ParBuilder* b2;
    TPar& narrow = NewPar(b2, serif_, 72);
    b2->Text("WW");
    b2->End();
    Break(narrow, 60);
    ASSERT_EQ(narrow.LineCount(), 2);
    EXPECT_EQ(Line(narrow, 0).Count, 1);
    EXPECT_EQ(Line(narrow, 1).Count, 2);  // the second W and the mark

    // spaces at the end of a full line stay on it, past the margin
    ParBuilder* b3;
    TPar& spaced = NewPar(b3, serif_, 24);
    const std::string first = "aaaa";
    const int32_t twips = doc().BasePixelsToTwips((TextWidth(w, first) + w[' ']) / 8) ;
    b3->Text(first + "          next");
    b3->End();
    Break(spaced, twips);
    ASSERT_GE(spaced.LineCount(), 2);
    EXPECT_EQ(Line(spaced, 0).Count, 14);
    EXPECT_GT(Line(spaced, 0).Positions[14], Line(spaced, 0).AvailWidth);
    EXPECT_EQ(Line(spaced, 1).CharAt(0), 'n');
}

TEST_F(LineBreakerTest, ABlankParagraphTakesItsHeightFromTheLastBlank) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("   ").Attr(caSize, 48).Text("  ");
    b->End();
    Break(par, 9000);
    ASSERT_EQ(par.LineCount(), 1);
    const TLine& l = Line(par, 0);
    // the mark shares the larger font: its metrics are the fallback
    TCharFormat f = DefaultCharFormat;
    f[caFont] = serif_;
    f[caSize] = 48 * 8;
    fonts_->SelectFont(f, doc().FontHeightForSize(48 * 8), nullptr);
    const int32_t ascent = FromMeasureScale(CurrentFont->Metrics.Ascent);
    const int32_t descent = FromMeasureScale(CurrentFont->Metrics.Descent);
    EXPECT_EQ(l.Ascent, ascent);
    EXPECT_EQ(l.Descent, descent);
    EXPECT_EQ(l.Height, ascent + descent);  // single spacing, no space before or after
    // only spaces: the line is the spaces and the mark
    EXPECT_EQ(l.Count, 6);
}

TEST_F(LineBreakerTest, LineHeightsFollowTheTallestTextAndTheParagraphSpacing) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    par.Format[paSpaceBefore] = 240;
    par.Format[paSpaceAfter] = 120;
    b->Text("small ").Attr(caSize, 40).Text("big ").Attr(caSize, 24).Text(kProse);
    b->End();
    Break(par, 4320);
    ASSERT_GE(par.LineCount(), 3);
    TCharFormat f = DefaultCharFormat;
    f[caFont] = serif_;
    auto metrics = [&](int32_t hp) {
        f[caSize] = hp * 8;
        fonts_->SelectFont(f, doc().FontHeightForSize(hp * 8), nullptr);
        return std::pair{CurrentFont->Metrics.Ascent, CurrentFont->Metrics.Descent};
    };
    const auto [bigA, bigD] = metrics(40);
    const auto [smallA, smallD] = metrics(24);
    const TLine& first = Line(par, 0);
    EXPECT_EQ(first.AscentMeasured, bigA);
    EXPECT_EQ(first.Ascent, FromMeasureScale(bigA));
    EXPECT_EQ(first.Descent, FromMeasureScale(bigD));
    EXPECT_EQ(first.SpaceAbove(), doc().TwipsToBasePixels(240));
    EXPECT_EQ(first.Height, first.Ascent + first.Descent + doc().TwipsToBasePixels(240));
    const TLine& middle = Line(par, 1);
    EXPECT_EQ(middle.Ascent, FromMeasureScale(smallA));
    EXPECT_EQ(middle.Height, FromMeasureScale(smallA) + FromMeasureScale(smallD));
    const TLine& last = *par.Lines->back();
    EXPECT_EQ(last.Height, last.Ascent + last.Descent + doc().TwipsToBasePixels(120));
    EXPECT_TRUE(last.Overhangs);  // space after: the next line's painting may be reached

    // exact spacing: every line is exactly that high
    par.Format[paLineSpacing] = -300;
    par.Format[paLineSpacingMultiple] = 0;
    par.Format[paSpaceBefore] = par.Format[paSpaceAfter] = 0;
    Break(par, 4320);
    for (auto& l : *par.Lines) EXPECT_EQ(l->Height, doc().TwipsToBasePixels(300));
}

// A line whose painting may reach beyond its rectangle makes its
// neighbours paint it too; plain text, its underline colour left
// automatic, stays inside.
TEST_F(LineBreakerTest, OnlyFormatsThatPaintBeyondTheLineMarkItOverhanging) {
    struct {
        const char* what;
        int attribute;  // -1: none
        int32_t value;
        bool overhangs;
    } cases[] = {
        {"plain text", -1, 0, false},
        {"an automatic underline colour", caUnderlineColor, int32_t(platform::kAutoColor), false},
        {"an underline", caUnderline, 1, true},
        {"a red underline colour", caUnderlineColor, 0x0000FF, true},
        {"a shadow", caShadow, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        if (c.attribute >= 0) b->Attr(c.attribute, c.value);
        b->Text("Words on one line");
        b->End();
        Break(par, 9000);
        ASSERT_EQ(par.LineCount(), 1);
        EXPECT_EQ(Line(par, 0).Overhangs != 0, c.overhangs);
    }
}

TEST_F(LineBreakerTest, BreakCharactersEndTheirLine) {
    // in Print Layout a page break ends the line it is on; in Draft view it
    // gets a line of its own when it is not at the line start
    for (uint8_t view : {vmPrintLayout, vmDraft}) {
        doc().ViewMode = view;
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Text("before").Special(scPageBreak).Text("after");
        b->End();
        Break(par, 9000);
        ExpectLinesTile(par);
        if (view == vmPrintLayout) {
            ASSERT_EQ(par.LineCount(), 2);
            EXPECT_EQ(Line(par, 0).Count, 7);
            EXPECT_TRUE(Line(par, 0).EndsWithPageOrColumnBreak());
            EXPECT_FALSE(Line(par, 0).IsBreakOnly());
        } else {
            ASSERT_EQ(par.LineCount(), 3);
            EXPECT_EQ(Line(par, 0).Count, 6);
            EXPECT_TRUE(Line(par, 1).IsBreakOnly());
            EXPECT_EQ(Line(par, 2).Start, 7);
        }
    }
    doc().ViewMode = vmPrintLayout;
    // a line break is 11 pixels wide and always ends the line
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("a").Special(scLineBreak).Text("b");
    b->End();
    Break(par, 9000);
    ASSERT_EQ(par.LineCount(), 2);
    EXPECT_EQ(Line(par, 0).Positions[2] - Line(par, 0).Positions[1], ToMeasureScale(11));
    EXPECT_TRUE(Line(par, 0).EndsWithBreak());
    // the position at the soft start of line 1 belongs to line 1 after a hard break
    EXPECT_EQ(par.LineAtOffset(2, 0, false), 1);
}

TEST_F(LineBreakerTest, SpecialCharactersMeasureAsTheirStandIns) {
    const auto w = Widths(serif_, 24);
    TCharFormat f = DefaultCharFormat;
    f[caFont] = serif_;
    f[caSize] = 24 * 8;
    fonts_->SelectFont(f, doc().FontHeightForSize(24 * 8), nullptr);
    const int32_t em = CurrentFont->Metrics.Ascent + CurrentFont->Metrics.Descent;
    struct Case {
        uint8_t code;
        int32_t width;
    } cases[] = {
        {scNonBreakingSpace, w[' ']}, {scNonBreakingHyphen, w['-']}, {scEmDash, w[151]},
        {scEnDash, w[150]},           {scEnSpace, (em * 50 + 50) / 100}, {scEmSpace, em},
        {scQuarterEmSpace, (em * 25 + 50) / 100}, {scOptionalHyphen, 0},
    };
    for (const Case& c : cases) {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Text("a").Special(c.code).Text("b");
        b->End();
        Break(par, 9000);
        EXPECT_EQ(Line(par, 0).Positions[2] - Line(par, 0).Positions[1], c.width) << int(c.code);
    }
    // a non-breaking space joins words: the two go to the next line together
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("aaaa bbbb").Special(scNonBreakingSpace).Text("cccc");
    b->End();
    const int32_t twips = doc().BasePixelsToTwips((TextWidth(w, "aaaa bbbb cc")) / 8);
    Break(par, twips);
    ASSERT_EQ(par.LineCount(), 2);
    EXPECT_EQ(Line(par, 1).Start, 5);
}

TEST_F(LineBreakerTest, HyphenationDividesOnlyWhereTheDataAllows) {
    const auto w = Widths(serif_, 24);
    const std::string text = "aaaa hyphenation";
    // room for "aaaa hyphen-" but not the whole word
    const int32_t room = TextWidth(w, "aaaa hyphen-") + w['a'] / 2;
    const int32_t twips = doc().BasePixelsToTwips(room / 8) + 1;
    auto build = [&] {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Text(text);
        b->End();
        Break(par, twips);
        return &par;
    };
    const int32_t language = DefaultCharFormat[caLanguage];
    TLangHyphData& data = GetHyphManager()->LangData(language);
    data.SetUserWords({});

    doc().AutoHyphenate = 1;
    doc().HyphenationZone = 0;
    // no hyphenation data: the word moves to the next line whole
    TPar* par = build();
    ASSERT_EQ(par->LineCount(), 2);
    EXPECT_EQ(Line(*par, 1).Start, 5);
    EXPECT_FALSE(Line(*par, 0).EndsHyphenated);

    // with a division after "hyphen" the line ends there, with a hyphen's width
    data.SetUserWords({"hy-phen-ation"});
    par = build();
    ASSERT_EQ(par->LineCount(), 2);
    EXPECT_TRUE(Line(*par, 0).EndsHyphenated);
    EXPECT_EQ(Line(*par, 1).Start, 11);
    EXPECT_EQ(Line(*par, 0).Positions[11], TextWidth(w, "aaaa hyphen-"));

    // automatic hyphenation off, or a paragraph that forbids it
    doc().AutoHyphenate = 0;
    par = build();
    EXPECT_EQ(Line(*par, 1).Start, 5);
    doc().AutoHyphenate = 1;
    {
        ParBuilder* b;
        TPar& p = NewPar(b, serif_, 24);
        p.Format[paNoHyphenation] = 1;
        b->Text(text);
        b->End();
        Break(p, twips);
        EXPECT_EQ(Line(p, 1).Start, 5);
    }
    // words in capitals only when asked
    data.SetUserWords({"hyphen-ation"});
    doc().HyphenateCaps = 0;
    {
        ParBuilder* b;
        TPar& p = NewPar(b, serif_, 24);
        b->Text("aaaa HYPHENATION");
        b->End();
        Break(p, doc().BasePixelsToTwips((TextWidth(Widths(serif_, 24), "aaaa HYPHEN-") + 8) / 8) + 1);
        EXPECT_FALSE(Line(p, 0).EndsHyphenated);
    }
    doc().HyphenateCaps = 1;
    data.SetUserWords({});
}

TEST_F(LineBreakerTest, ConsecutiveHyphenatedLinesStopAtTheLimit) {
    const auto w = Widths(serif_, 24);
    const int32_t language = DefaultCharFormat[caLanguage];
    TLangHyphData& data = GetHyphManager()->LangData(language);
    // "abcabcabc..." may be divided after every third letter
    const std::string word = "abcabcabcabcabcabcabcabcabcabcabcabc";  // 36 letters
    std::string divided;
    for (size_t i = 0; i < word.size(); i += 3) divided += (i ? "-" : "") + word.substr(i, 3);
    data.SetUserWords({divided});
    doc().AutoHyphenate = 1;
    doc().HyphenationZone = 0;
    const int32_t twips = doc().BasePixelsToTwips((TextWidth(w, "x abcabc-") + 4) / 8) + 1;
    for (int32_t limit : {0, 2}) {
        doc().ConsecutiveHyphenLimit = limit;
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Text("x " + word + " x " + word);
        b->End();
        Break(par, twips);
        ExpectLinesTile(par);
        int32_t run = 0, longest = 0, hyphenated = 0;
        for (auto& l : *par.Lines) {
            run = l->EndsHyphenated ? run + 1 : 0;
            hyphenated += l->EndsHyphenated;
            longest = std::max(longest, run);
        }
        EXPECT_GT(hyphenated, 0);
        if (limit > 0) EXPECT_LE(longest, limit);
        else EXPECT_GT(longest, 2);
    }
    // a word longer than 48 characters is never divided
    const std::string longWord = word + word;  // 72
    data.SetUserWords({divided + "-" + divided});
    doc().ConsecutiveHyphenLimit = 0;
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("x " + longWord);
    b->End();
    Break(par, twips);
    for (auto& l : *par.Lines) EXPECT_FALSE(l->EndsHyphenated);
    data.SetUserWords({});
}

TEST_F(LineBreakerTest, EnglishPossessivesAreNotPassedToHyphenation) {
    const int32_t language = 0x0409;
    TLangHyphData& data = GetHyphManager()->LangData(language);
    data.SetUserWords({});
    data.SetUserWords({"hyphen-ation"});  // only the word without "'s" is known
    doc().AutoHyphenate = 1;
    doc().HyphenationZone = 0;
    const auto w = Widths(serif_, 24);
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Attr(caLanguage, language).Text("aaaa hyphenation's");
    b->End();
    Break(par, doc().BasePixelsToTwips((TextWidth(w, "aaaa hyphen-") + 4) / 8) + 1);
    ASSERT_GE(par.LineCount(), 2);
    EXPECT_TRUE(Line(par, 0).EndsHyphenated);
    data.SetUserWords({});
}

TEST_F(LineBreakerTest, DisplayWidthsAtZoom100AreTheLayoutWidthsInPixels) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 21);  // an odd size: widths with remainders
    par.Format[paAlignment] = 3;
    b->Text(kProse);
    b->End();
    Break(par, 5000);
    for (auto& lp : *par.Lines) {
        TLine& l = *lp;
        l.CalcCharPositions();
        ASSERT_EQ(l.CharWidths.Size, l.Count * 4);
        const auto* cw = reinterpret_cast<const int32_t*>(l.CharWidths.Data);
        int64_t returned = 0;
        for (int32_t k = 0; k < l.Count; ++k) {
            const int32_t layout = l.Positions[k + 1] - l.Positions[k];
            const int32_t d = cw[k] - layout / 8;
            // a character either keeps its truncated width, gives one pixel
            // back to the natural width, or receives one rounding pixel
            EXPECT_GE(d, -1);
            EXPECT_LE(d, 1);
            returned += d;
        }
        // the truncated remainders come back as whole pixels: the line's
        // display width stays within a pixel of its layout width
        const int64_t sum = std::accumulate(cw, cw + l.Count, int64_t(0));
        const double exact = double(l.Positions[l.Count] - l.Positions[0]) / 8;
        EXPECT_NEAR(double(sum), exact, 1.0) << "line " << l.Index;
        EXPECT_EQ(l.StartX, l.Positions[0] / 8);
        // boundaries and hit testing agree
        for (int32_t n = 0; n < l.Count; ++n) {
            EXPECT_EQ(l.CharIndexAtX(l.CharX(n)), n);
        }
        const int32_t key = l.WidthsKey;
        l.CalcCharPositions();  // cached for the zoom
        EXPECT_EQ(l.WidthsKey, key);
    }
}

TEST_F(LineBreakerTest, DisplayWidthsFollowTheZoom) {
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 24);
    b->Text(kProse);
    b->End();
    Break(par, 5000);
    TLine& l = Line(par, 0);
    l.CalcCharPositions();
    const int32_t at100 = l.CharX(l.Count);
    doc().Zoom = doc().ZoomX = 200;
    doc().PixelsPerInchX = doc().PixelsPerInchY = 192;
    l.CalcCharPositions();
    EXPECT_EQ(l.WidthsKey, (200 << 16) | 200);
    const auto* cw = reinterpret_cast<const int32_t*>(l.CharWidths.Data);
    const int64_t sum = std::accumulate(cw, cw + l.Count, int64_t(0));
    EXPECT_NEAR(double(sum), double(l.Positions[l.Count] - l.Positions[0]) * 200 / 800, 1.0);
    // base-pixel boundaries do not depend on the zoom beyond rounding
    EXPECT_NEAR(l.CharX(l.Count), at100, 1);
    // the layout itself is untouched by the display pass
    EXPECT_EQ(l.Count, Line(par, 0).Count);
    int32_t first = -1, last = -1;
    l.CharRangeOfXRange(doc().ApplyZoom(l.CharX(2)) + 1, doc().ApplyZoom(l.CharX(5)) - 1, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    l.CharRangeOfXRange(40, 40, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

TEST_F(LineBreakerTest, ParagraphsLayOutThroughTheInstalledBreaker) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text(kProse);
    b->End();
    par.Invalidate(true, 4320 + par.Format[paRightIndent]);
    EXPECT_TRUE(par.Flags & pfLaidOut);
    EXPECT_EQ(LineStarts(par), ModelBreaks(kProse, Widths(serif_, 24), Avail(4320)));
    // the caret never goes behind the paragraph mark
    TLine& last = *par.Lines->back();
    EXPECT_EQ(last.CharIndexAtX(100000), last.Count - 1);
    // an indented paragraph breaks within its indents
    ParBuilder* b2;
    TPar& indented = NewPar(b2, serif_, 24);
    indented.Format[paLeftIndent] = 720;
    indented.Format[paFirstIndent] = 360;
    b2->Text(kProse);
    b2->End();
    Break(indented, 5040);
    const auto w = Widths(serif_, 24);
    const int32_t firstX = ToMeasureScale(doc().TwipsToBasePixels(1080));
    const int32_t otherX = ToMeasureScale(doc().TwipsToBasePixels(720));
    EXPECT_EQ(Line(indented, 0).Positions[0], firstX);
    EXPECT_EQ(Line(indented, 1).Positions[0], otherX);
    // the first line's break follows the model from its indent
    EXPECT_EQ(Line(indented, 1).Start, ModelBreaks(kProse, w, Avail(5040), firstX)[1]);
}

TEST_F(LineBreakerTest, KerningAndUnicodeCharactersAreMeasuredWithTheFont) {
    TKerningManager kerning;
    KerningManager = &kerning;
    const auto w = Widths(serif_, 24);
    const int32_t kern = CurrentFont->Handle->KernAmount(U'A', U'V');
    ASSERT_LT(kern, 0);
    const int32_t omega = CurrentFont->Handle->CharWidth(U'\u03A9');
    for (int32_t threshold : {0, 1, 30}) {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Attr(caKerning, threshold).Text("AV");
        AppendParagraphTag(par.Content, tkUnicodeChar, 0x03A9);
        b->End();
        Break(par, 9000);
        const TLine& l = Line(par, 0);
        // kerning from the threshold size on: 12 points kern at 0.5, not at 15
        const int32_t expected = threshold >= 1 && threshold <= 24 ? kern : 0;
        EXPECT_EQ(l.Positions[1], w['A'] + expected) << threshold;
        EXPECT_EQ(l.Positions[2] - l.Positions[1], w['V']);
        EXPECT_EQ(l.Positions[3] - l.Positions[2], omega);
        EXPECT_EQ(l.CharAt(2), scUnicodeChar);
    }
    KerningManager = nullptr;
    CurrentKerningPairs = nullptr;
}

TEST_F(LineBreakerTest, ObjectsTakeTheirScaledSizeAndFittedOnesALineOfTheirOwn) {
    TDocObject picture(&doc());
    picture.Width = 1440;
    picture.Height = 2880;
    picture.ScaleX = 50;
    picture.ScaleY = 25;
    static TDocObject* current = nullptr;
    current = &picture;
    TLineLayoutLinks links;
    links.ObjectOfTag = [](const TPar&, uint8_t, int32_t) { return current; };
    SetLineLayoutLinks(links);
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("a");
    AppendParagraphTag(par.Content, tkPicture, 1);
    b->Text("b");
    b->End();
    Break(par, 9000);
    ASSERT_EQ(par.LineCount(), 1);
    const TLine& l = Line(par, 0);
    const int32_t width = doc().ScaledTwipsToBasePixels(ToMeasureScale(1440), 50);
    const int32_t height = doc().ScaledTwipsToBasePixels(ToMeasureScale(2880), 25);
    EXPECT_EQ(l.Positions[2] - l.Positions[1], width);
    EXPECT_EQ(l.AscentMeasured, height);  // the object is taller than the text
    EXPECT_FALSE(l.HasFittedObject);

    // an object zoomed to fit the page stands on a line of its own
    picture.Fitted = 1;
    Break(par, 9000);
    ASSERT_EQ(par.LineCount(), 3);
    EXPECT_EQ(Line(par, 1).Count, 1);
    EXPECT_TRUE(Line(par, 1).HasFittedObject);
    EXPECT_EQ(Line(par, 2).CharAt(0), 'b');
    SetLineLayoutLinks(TLineLayoutLinks{});
}

TEST_F(LineBreakerTest, DamagedContentStillTilesTheParagraph) {
    // character tags with arbitrary values, text, and a truncated tag at the
    // end: lines must still cover every byte once, and the walk must end
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 20; ++round) {
        ParBuilder* b;
        TPar& par = NewPar(b, round % 2 ? serif_ : sans_, 20);
        for (int i = 0; i < 300; ++i) {
            if (next() % 4 == 0) {
                const uint8_t kind = uint8_t(23 + next() % 9);
                AppendParagraphTag(par.Content, kind, int32_t(next() * 65536u + next()));
            } else {
                const char c = char(32 + next() % 95);
                par.Content.Append(&c, 1);
            }
        }
        par.Content.Append("\0\x17\x09", 3);  // a tag cut short
        BuildPlainText(par.Content, par.Text);
        Break(par, 1000 + int32_t(next() % 6000));
        int32_t bytes = 0;
        for (auto& l : *par.Lines) {
            EXPECT_EQ(l->StartByte, bytes);
            bytes += l->ByteCount;
        }
        EXPECT_EQ(bytes, par.Content.Size) << "round " << round;
        for (auto& l : *par.Lines) l->CalcCharPositions();
    }
}

TEST_F(LineBreakerTest, ASymbolFieldSetsOnlyItsCharacterInItsFont) {
    TLineLayoutLinks links;
    links.SymbolFieldFont = [](const TPar&, int32_t value, std::string& face) {
        if (value != 7) return false;
        face = "Liberation Sans";
        return true;
    };
    SetLineLayoutLinks(links);
    const auto serif = Widths(serif_, 24);
    const auto sans = Widths(sans_, 24);
    ASSERT_NE(serif['e'], sans['e']);
    auto build = [&] {
        ParBuilder* b;
        TPar& par = NewPar(b, serif_, 24);
        b->Text("aaaa");
        AppendParagraphTag(par.Content, tkFieldStart, 7);
        b->Text("e");
        AppendParagraphTag(par.Content, tkFieldEnd, 7);
        b->Text("e");
        b->End();
        return &par;
    };
    TPar* par = build();
    Break(*par, 9000);
    const TLine& l = Line(*par, 0);
    EXPECT_EQ(l.Positions[5] - l.Positions[4], sans['e']);
    EXPECT_EQ(l.Positions[6] - l.Positions[5], serif['e']);
    // cut just before the symbol: the next line walks the field start again
    par = build();
    Break(*par, doc().BasePixelsToTwips((TextWidth(serif, "aaaa") + sans['e'] / 2) / 8));
    ASSERT_GE(par->LineCount(), 2);
    EXPECT_EQ(Line(*par, 1).Start, 4);
    EXPECT_EQ(Line(*par, 1).StartByte, 16 + 4);
    EXPECT_EQ(Line(*par, 1).Positions[1] - Line(*par, 1).Positions[0], sans['e']);
    SetLineLayoutLinks(TLineLayoutLinks{});
}

TEST_F(LineBreakerTest, AListLabelMovesTheFirstLineStart) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    par.Format[paLeftIndent] = 720;
    par.Format[paFirstIndent] = -360;
    b->Text(kProse);
    b->End();
    par.LabelPar = std::make_unique<TPar>(&doc());
    TPar& label = *par.LabelPar;
    label.Flags |= pfLabel;
    label.Owner = &par;
    ParBuilder lb(label);
    lb.Attr(caFont, serif_).Attr(caSize, 24).Text("12.");
    lb.End();
    Break(label, 9000);
    par.LabelOffset = 40;
    Break(par, 6000);
    const auto w = Widths(serif_, 24);
    const int32_t labelWidth = TextWidth(w, "12.") + w[182];  // the text and the mark's stand-in
    const TLine& labelLine = Line(label, 0);
    EXPECT_EQ(labelLine.Positions[labelLine.Count] - labelLine.Positions[0], labelWidth);
    EXPECT_EQ(Line(par, 0).Positions[0], ToMeasureScale(doc().TwipsToBasePixels(360)) + labelWidth - 40);
    EXPECT_EQ(Line(par, 1).Positions[0], ToMeasureScale(doc().TwipsToBasePixels(720)));
    EXPECT_TRUE(Line(par, 0).ShowsListLabel());
    EXPECT_FALSE(Line(par, 1).ShowsListLabel());
}

TEST_F(LineBreakerTest, AFreedLineLeavesNoPointerOnItsPage) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text(kProse);
    b->End();
    Break(par, 4320);
    auto page = std::make_unique<TPage>(&doc(), 0);
    for (auto& l : *par.Lines) {
        l->Page = page.get();
        l->PageLineIndex = int32_t(page->Lines.size());
        page->Lines.push_back(l.get());
    }
    const size_t count = page->Lines.size();
    BreakParagraphIntoLines(par, 1, 4320);  // frees every line after the first
    ASSERT_EQ(page->Lines.size(), count);  // the list keeps its length
    EXPECT_EQ(page->Lines[0], Line(par, 0).Page ? &Line(par, 0) : nullptr);
    for (size_t i = 1; i < count; ++i) EXPECT_EQ(page->Lines[i], nullptr);
    page.reset();  // the page lets go of the line it still holds
    EXPECT_EQ(Line(par, 0).Page, nullptr);
}

TEST_F(LineBreakerTest, ColumnOffsetsAndTheSelectedObject) {
    ParBuilder* b;
    TPar& par = NewPar(b, serif_, 24);
    b->Text("ab");
    AppendParagraphTag(par.Content, tkPicture, 1);
    b->Text("cd");
    b->End();
    Break(par, 9000);
    TLine& l = Line(par, 0);
    TSection* section = doc().SectionOf(par.Index);
    ASSERT_NE(section, nullptr);
    section->Format.ColumnCount = 2;
    section->Format.EqualColumns = 1;
    section->Format.ColumnSpacing = 720;
    section->PageParams.MirrorMargins = 0;
    EXPECT_EQ(l.ColumnOffsetX(), 0);  // no column: 0
    for (int32_t column : {0, 1}) {
        l.Column = column;
        TColumnRect r{};
        section->ColumnGeometry(column, r);
        const int32_t margin = column > 0 ? doc().TwipsToPixelsX(section->PageParams.LeftMargin) : 0;
        EXPECT_EQ(l.ColumnOffsetX(), doc().TwipsToPixelsX(r.X) + margin) << column;
    }
    EXPECT_FALSE(l.HoldsSelectedObject());
    TFragment& f = *doc().Selection->First;
    f.Start = TDocPos{par.Index, 2, 0, 0};
    f.End = TDocPos{par.Index, 3, 0, 0};
    EXPECT_TRUE(l.HoldsSelectedObject());
    f.Start.Offset = 0;  // more than the object
    EXPECT_FALSE(l.HoldsSelectedObject());
}

TEST(LineHelpers, TextRunsAndWidths) {
    const uint8_t bytes[] = {'a', 'b', 0, 1, 'c'};
    EXPECT_EQ(TextRunLength(bytes, 5), 2);
    EXPECT_EQ(TextRunLength(bytes, 1), 1);
    EXPECT_EQ(TextRunLength(bytes + 2, 3), 0);
    EXPECT_EQ(TextRunLength(nullptr, 3), 0);
    const int32_t positions[] = {10, 15, 15, 40};
    int32_t widths[3];
    PositionsToWidths(positions, widths, 3);
    EXPECT_EQ(widths[0], 5);
    EXPECT_EQ(widths[1], 0);
    EXPECT_EQ(widths[2], 25);
}

}  // namespace
