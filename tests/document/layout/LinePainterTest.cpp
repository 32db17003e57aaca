// Painting laid-out lines into an image and reading the pixels back: the
// expected places come from the line's own measured positions.
#include <gtest/gtest.h>

#include <set>

#include "LineBreakTestSupport.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Positions.h"
#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "CanvasTestSupport.h"

using namespace layout_test;
using namespace canvas_test;

namespace {

class LinePainterTest : public LayoutFixture {
protected:
    void SetZoom(int32_t z) {
        doc().Zoom = doc().ZoomX = z;
        doc().PixelsPerInchX = doc().PixelsPerInchY = 96 * z / 100;
    }
    // x on the canvas of boundary k, from the layout's own positions.
    static int32_t ExpectedX(const TLine& l, int32_t k, int32_t origin, int32_t zoom) {
        return origin + int32_t((int64_t(l.Positions[k]) * zoom + 400) / 800);
    }
    static int32_t ExpectedBaseline(const TLine& l, int32_t top, int32_t zoom) {
        return top + int32_t((int64_t(l.AscentMeasured) * zoom + 400) / 800);
    }
    TPar& Par(std::string_view text, std::initializer_list<std::pair<int, int32_t>> attrs = {}) {
        ParBuilder* b;
        TPar& par = NewPar(b, sans_, 24);
        for (auto [kind, value] : attrs) b->Attr(kind, value);
        b->Text(text);
        b->End();
        Break(par, 9000);
        return par;
    }
    TLinePaintView Plain() {
        TLinePaintView v;
        v.ShowMarks = false;
        v.FieldShading = 0;
        v.MarkMisspellings = false;
        return v;
    }
    static constexpr int32_t kTextLeft = 12;
};

TEST_F(LinePainterTest, TextLandsWhereTheMeasuredPositionsSayAtEveryZoom) {
    const std::string text = "HH  HHH  H  HHHH";
    for (int32_t zoom : {50, 100, 200}) {
        for (int32_t x0 : {8, -14}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " x " << x0);
            SetZoom(zoom);
            TPar& par = Par(text);
            TLine& l = Line(par, 0);
            Canvas c(700, 120);
            const int32_t y0 = 20;
            PaintLine(l, c.dc, x0, y0, TLineBand{kTextLeft, 600}, Plain());
            const int32_t origin = x0 + kTextLeft;
            const int32_t base = ExpectedBaseline(l, y0, zoom);
            const int32_t bottom = y0 + LinePaintHeight(l);
            for (int32_t k = 0; k < int32_t(text.size()); ++k) {
                const int32_t a = ExpectedX(l, k, origin, zoom), b = ExpectedX(l, k + 1, origin, zoom);
                if (text[size_t(k)] == 'H') {
                    // the glyph is inked inside its own cell and sits on the baseline
                    EXPECT_TRUE(c.InkIn(a + (b - a) / 2 - 1, a + (b - a) / 2 + 2, y0, base)) << "char " << k;
                    EXPECT_TRUE(c.InkIn(a, b, base - 2, base)) << "char " << k;
                    EXPECT_FALSE(c.InkIn(a, b, base + 1, bottom)) << "char " << k;
                } else {
                    EXPECT_FALSE(c.InkIn(a + 1, b - 1, y0, bottom)) << "space " << k;
                }
            }
            // nothing left of the text nor above the band
            EXPECT_FALSE(c.InkIn(0, std::max(0, ExpectedX(l, 0, origin, zoom) - 1), 0, 120));
            EXPECT_FALSE(c.InkIn(0, 700, 0, y0));
        }
    }
}

TEST_F(LinePainterTest, SelectionInvertsTheSelectedCharactersWithSlantedItalicEdges) {
    SetZoom(200);
    for (bool italic : {false, true}) {
        SCOPED_TRACE(italic ? "italic" : "upright");
        TPar& par = Par("abcdefghij klmnop", {{caItalic, italic ? 1 : 0}});
        TLine& l = Line(par, 0);
        doc().Selection->SetSingle(par.Index, 2, par.Index, 6);
        Canvas c(800, 120);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        const int32_t x2 = ExpectedX(l, 2, kTextLeft, 200), x6 = ExpectedX(l, 6, kTextLeft, 200);
        const int32_t top = 10, bottom = 10 + LinePaintHeight(l);
        // the background above the letters is inverted inside the selection only
        EXPECT_EQ(c.At((x2 + x6) / 2, top), 0u);
        EXPECT_EQ(c.At(x2 - 4, top), 0xFFFFFFu);
        EXPECT_EQ(c.At(x6 + 24, top), 0xFFFFFFu);
        // the letters stay visible: inverted ink is white
        bool white = false;
        for (int32_t x = x2 + 2; x < x6 - 2 && !white; ++x)
            for (int32_t y = top + 2; y < bottom - 2 && !white; ++y) white = c.At(x, y) == 0xFFFFFFu;
        EXPECT_TRUE(white);
        // italic edges lean right at the top
        EXPECT_EQ(c.At(x2 + 1, top) == 0u, !italic);
        EXPECT_EQ(c.At(x6 + 1, top) == 0u, italic);
        doc().Selection->Reset();
    }
    // a selected picture draws its own frame; the line inverts nothing
    {
        static TDocPicture* picture = nullptr;
        TDocPicture object(&doc());
        object.Width = object.Height = 360;
        picture = &object;
        const TLineLayoutLinks savedLinks = GetLineLayoutLinks();
        TLineLayoutLinks links = savedLinks;
        links.ObjectOfTag = [](const TPar&, uint8_t, int32_t) -> TDocObject* { return picture; };
        SetLineLayoutLinks(links);
        ParBuilder* pb;
        TPar& withPicture = NewPar(pb, sans_, 24);
        pb->Text("ab").Attr(tkPicture, 0).Text("cd");
        pb->End();
        Break(withPicture, 9000);
        TLine& l = Line(withPicture, 0);
        ASSERT_GT(ExpectedX(l, 3, kTextLeft, 200), ExpectedX(l, 2, kTextLeft, 200));
        Canvas c(800, 120);
        doc().Selection->SetSingle(withPicture.Index, 0, withPicture.Index, 4);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        EXPECT_EQ(c.At(ExpectedX(l, 1, kTextLeft, 200), 10), 0u);  // a text selection still inverts
        Canvas unselected(800, 120), d(800, 120);
        doc().Selection->Reset();
        PaintLine(l, unselected.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        doc().Selection->SetSingle(withPicture.Index, 2, withPicture.Index, 3);
        PaintLine(l, d.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        // at most the object's own frame and handles change, not its whole cell
        const int32_t x2 = ExpectedX(l, 2, kTextLeft, 200), x3 = ExpectedX(l, 3, kTextLeft, 200);
        int differ = 0;
        for (int32_t y = 10; y < 10 + LinePaintHeight(l); ++y)
            for (int32_t x = x2; x < x3; ++x) differ += d.At(x, y) != unselected.At(x, y);
        EXPECT_LT(differ, (x3 - x2) * LinePaintHeight(l) / 2);
        doc().Selection->Reset();
        SetLineLayoutLinks(savedLinks);
    }
    // no selection, nothing inverted
    TPar& par = Par("abcdefghij");
    Canvas c(800, 120);
    PaintLine(Line(par, 0), c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
    EXPECT_EQ(c.At(ExpectedX(Line(par, 0), 4, kTextLeft, 200), 10), 0xFFFFFFu);
}

TEST_F(LinePainterTest, UnderlineStylesHaveTheirShapesBelowTheBaseline) {
    SetZoom(200);
    struct Case {
        int32_t style;
        int minSolid, maxSolid;  // fully inked rows
        bool twoBands;      // the solid rows fall in two groups
        double minShare;    // of the most inked row
        double maxShare;
        bool wavy;          // ink spread over several rows that vary along x
    } cases[] = {
        {ulSingle, 1, 2, false, 1.0, 1.0, false},  {ulThick, 3, 4, false, 1.0, 1.0, false},
        {ulDouble, 2, 4, true, 1.0, 1.0, false},   {ulDotted, 0, 0, false, 0.3, 0.7, false},
        {ulDash, 0, 0, false, 0.6, 0.95, false},   {ulWave, 0, 0, false, 0.1, 0.9, true},
        {ulWords, 1, 2, false, 1.0, 1.0, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << "style " << cs.style);
        TPar& par = Par("mmmmmmmmmm", {{caUnderline, cs.style}});
        TLine& l = Line(par, 0);
        Canvas c(800, 140);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        const int32_t x1 = ExpectedX(l, 0, kTextLeft, 200) + 1, x2 = ExpectedX(l, 10, kTextLeft, 200) - 1;
        const int32_t base = ExpectedBaseline(l, 10, 200), bottom = 10 + LinePaintHeight(l);
        std::vector<int32_t> solid;
        std::set<int32_t> inkRows;
        double best = 0;
        for (int32_t y = base; y < bottom; ++y) {
            const double share = c.RowInk(y, x1, x2);
            if (share > 0) inkRows.insert(y);
            best = std::max(best, share);
            if (share >= 0.999) solid.push_back(y);
        }
        ASSERT_FALSE(inkRows.empty());
        EXPECT_GT(*inkRows.begin(), base);  // below the baseline, not through the letters
        EXPECT_GE(int(solid.size()), cs.minSolid);
        EXPECT_LE(int(solid.size()), cs.maxSolid);
        if (cs.twoBands) {
            ASSERT_GE(solid.size(), 2u);
            EXPECT_GT(solid.back() - solid.front() + 1, int32_t(solid.size()));
        }
        EXPECT_GE(best, cs.minShare);
        EXPECT_LE(best, cs.maxShare);
        if (cs.wavy) {
            EXPECT_GE(inkRows.size(), 3u);
            std::set<int32_t> topRows;
            for (int32_t x = x1; x < x2; ++x)
                for (int32_t y = base; y < bottom; ++y)
                    if (IsInk(c.At(x, y))) {
                        topRows.insert(y);
                        break;
                    }
            EXPECT_GE(topRows.size(), 2u);
        }
    }
    // thick is heavier than single; an underline colour is used as given
    auto solidCount = [&](int32_t style, platform::ColorRef colour) {
        TPar& par = Par("mmmmmmmmmm", {{caUnderline, style}, {caUnderlineColor, int32_t(colour)}});
        TLine& l = Line(par, 0);
        Canvas c(800, 140);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        const int32_t x = (ExpectedX(l, 0, kTextLeft, 200) + ExpectedX(l, 10, kTextLeft, 200)) / 2;
        int n = 0;
        for (int32_t y = ExpectedBaseline(l, 10, 200) + 1; y < 10 + LinePaintHeight(l); ++y) n += c.At(x, y) == colour;
        return n;
    };
    EXPECT_GT(solidCount(ulThick, 0xFF0000), solidCount(ulSingle, 0xFF0000));
    EXPECT_GE(solidCount(ulSingle, 0x0000FF), 1);
}

TEST_F(LinePainterTest, WordsOnlyUnderlineSkipsTheSpaces) {
    SetZoom(200);
    TPar& par = Par("mmm   mmm", {{caUnderline, ulWords}});
    TLine& l = Line(par, 0);
    Canvas c(800, 140);
    PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
    const int32_t base = ExpectedBaseline(l, 10, 200), bottom = 10 + LinePaintHeight(l);
    EXPECT_TRUE(c.InkIn(ExpectedX(l, 0, kTextLeft, 200), ExpectedX(l, 3, kTextLeft, 200), base + 1, bottom));
    EXPECT_FALSE(c.InkIn(ExpectedX(l, 3, kTextLeft, 200) + 1, ExpectedX(l, 6, kTextLeft, 200) - 1, base + 1, bottom));
}

TEST_F(LinePainterTest, TheSpacesALineWrapsAfterAreNotUnderlined) {
    SetZoom(200);
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 24);
    b->Attr(caUnderline, 1);
    b->Text("mmmm mmmm   ");
    b->End();
    Break(par, 1500);
    ASSERT_EQ(par.LineCount(), 2);
    // Each line: its last letter's cell, then the space after it.
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TLine& l = Line(par, size_t(i));
        Canvas c(800, 140);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        const int32_t base = ExpectedBaseline(l, 10, 200), bottom = 10 + LinePaintHeight(l);
        EXPECT_TRUE(c.InkIn(ExpectedX(l, 3, kTextLeft, 200), ExpectedX(l, 4, kTextLeft, 200), base + 1, bottom));
        const bool wrapped = i == 0;
        EXPECT_EQ(c.InkIn(ExpectedX(l, 4, kTextLeft, 200) + 2, ExpectedX(l, 5, kTextLeft, 200) - 1, base + 1, bottom),
                  !wrapped);
    }
}

TEST_F(LinePainterTest, MisspellingsGetARedZigzagUnderTheirWordOnly) {
    SetZoom(200);
    auto paint = [&](bool marked, bool current, Canvas& c, TLine*& line) {
        TPar& par = Par("good bda word");
        par.AddProblem(5, 8, SpellKindMisspelled);
        par.SpellDictionaries = current ? GetSpellcheckManager()->Dictionaries() : 0;
        TLinePaintView v = Plain();
        v.MarkMisspellings = marked;
        line = &Line(par, 0);
        PaintLine(*line, c.dc, 0, 10, TLineBand{kTextLeft, 500}, v);
    };
    auto red = [](platform::ColorRef p) {
        return platform::ColorRed(p) > 200 && platform::ColorGreen(p) < 60 && platform::ColorBlue(p) < 60;
    };
    Canvas c(600, 120);
    TLine* l = nullptr;
    paint(true, true, c, l);
    const int32_t base = ExpectedBaseline(*l, 10, 200);
    std::set<int32_t> rows;
    bool outside = false;
    for (int32_t y = 10; y < 10 + LinePaintHeight(*l); ++y)
        for (int32_t x = 0; x < 600; ++x) {
            if (!red(c.At(x, y))) continue;
            if (x >= ExpectedX(*l, 5, kTextLeft, 200) - 1 && x <= ExpectedX(*l, 8, kTextLeft, 200) + 1)
                rows.insert(y);
            else
                outside = true;
        }
    EXPECT_FALSE(outside);
    // the zigzag's three rows lie around two pixels below the baseline
    EXPECT_EQ(rows, (std::set<int32_t>{base + 1, base + 2, base + 3}));

    for (auto [marked, current] : {std::pair{false, true}, std::pair{true, false}}) {
        Canvas d(600, 120);
        paint(marked, current, d, l);
        bool any = false;
        for (int32_t y = 0; y < 120 && !any; ++y)
            for (int32_t x = 0; x < 600 && !any; ++x) any = red(d.At(x, y));
        EXPECT_FALSE(any) << "marked " << marked << " current " << current;
    }
}

TEST_F(LinePainterTest, TabLeadersFillTheTabWithTheirCharacter) {
    SetZoom(200);
    TTabManager tabs;
    TTabManager* saved = TabManager;
    TabManager = &tabs;
    struct Case {
        uint8_t type, leader;
        int minClusters;   // separate inked stretches on the leader's densest row
        double minShare;
    } cases[] = {
        {ttLeft, tlNone, 0, 0.0},  {ttLeft, tlDots, 4, 0.1}, {ttLeft, tlHyphens, 3, 0.2},
        {ttLeft, tlLine, 1, 0.9},  {ttCenter, tlDots, 4, 0.1},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(cs.type) << " leader " << int(cs.leader));
        ParBuilder* b;
        TPar& par = NewPar(b, sans_, 24);
        TTabTable table;
        table.Add(PackTabStop(4320, cs.type, cs.leader));
        par.Format[paTabTable] = tabs.InternTable(table);
        b->Text("ab").Tab().Text("cd");
        b->End();
        Break(par, 9000);
        TLine& l = Line(par, 0);
        Canvas c(900, 140);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 800}, Plain());
        const int32_t x1 = ExpectedX(l, 2, kTextLeft, 200) + 2, x2 = ExpectedX(l, 3, kTextLeft, 200) - 2;
        ASSERT_GT(x2 - x1, 40);
        int bestClusters = 0;
        double bestShare = 0;
        for (int32_t y = 10; y < 10 + LinePaintHeight(l); ++y) {
            int clusters = 0;
            bool in = false;
            for (int32_t x = x1; x < x2; ++x) {
                const bool ink = IsInk(c.At(x, y));
                clusters += ink && !in;
                in = ink;
            }
            bestClusters = std::max(bestClusters, clusters);
            bestShare = std::max(bestShare, c.RowInk(y, x1, x2));
        }
        if (cs.leader == tlNone)
            EXPECT_EQ(bestClusters, 0);
        else
            EXPECT_GE(bestClusters, cs.minClusters);
        EXPECT_GE(bestShare, cs.minShare);
    }
    TabManager = saved;
}

TEST_F(LinePainterTest, UnderlinedTextFollowedByATabUnderlinesTheTab) {
    SetZoom(200);
    TTabManager tabs;
    TTabManager* saved = TabManager;
    TabManager = &tabs;
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 24);
    TTabTable table;
    table.Add(PackTabStop(4320, ttLeft, tlNone));
    par.Format[paTabTable] = tabs.InternTable(table);
    b->Attr(caUnderline, ulSingle).Text("ab").Tab().Text("cd");
    b->End();
    Break(par, 9000);
    TLine& l = Line(par, 0);
    Canvas c(900, 140);
    PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 800}, Plain());
    const int32_t x1 = ExpectedX(l, 2, kTextLeft, 200) + 1, x2 = ExpectedX(l, 3, kTextLeft, 200) - 1;
    double best = 0;
    for (int32_t y = ExpectedBaseline(l, 10, 200) + 1; y < 10 + LinePaintHeight(l); ++y)
        best = std::max(best, c.RowInk(y, x1, x2));
    EXPECT_DOUBLE_EQ(best, 1.0);
    TabManager = saved;
}

TEST_F(LinePainterTest, AHyphenatedLineShowsItsHyphenAtTheEnd) {
    SetZoom(200);
    TPar& par = Par("mmmm mmmm");
    TLine& l = Line(par, 0);
    Canvas plain(800, 140), hyphenated(800, 140);
    PaintLine(l, plain.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
    l.EndsHyphenated = 1;
    PaintLine(l, hyphenated.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
    l.EndsHyphenated = 0;
    // the hyphen is drawn just left of the line's end, over the reserved width
    const int32_t end = ExpectedX(l, l.Count, kTextLeft, 200);
    const int32_t base = ExpectedBaseline(l, 10, 200);
    int differ = 0;
    for (int32_t y = 10; y < base; ++y)
        for (int32_t x = end - 40; x < end + 2; ++x) differ += plain.At(x, y) != hyphenated.At(x, y);
    EXPECT_GT(differ, 0);
}

TEST_F(LinePainterTest, EmbossedWhiteTextIsStruckThroughInTheAutomaticColour) {
    SetZoom(200);
    for (bool emboss : {true, false}) {
        SCOPED_TRACE(emboss ? "embossed" : "plain");
        TPar& par = Par("mmmmmm", {{caColor, 0xFFFFFF}, {caEmboss, emboss ? 1 : 0}, {caStrike, 1}});
        TLine& l = Line(par, 0);
        Canvas c(800, 140);
        PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
        const int32_t x1 = ExpectedX(l, 0, kTextLeft, 200) + 1, x2 = ExpectedX(l, 6, kTextLeft, 200) - 1;
        bool blackBar = false;
        for (int32_t y = 10; y < 10 + LinePaintHeight(l) && !blackBar; ++y) {
            bool all = true;
            for (int32_t x = x1; x < x2 && all; ++x) all = c.At(x, y) == 0u;
            blackBar = all;
        }
        // white on its grey copy keeps a visible bar; plain white text keeps its own colour
        EXPECT_EQ(blackBar, emboss);
    }
}

TEST_F(LinePainterTest, ADimmedParagraphIsDrawnInSilver) {
    SetZoom(200);
    TPar& par = doc().AppendParagraph(stHeadersFooters);  // dimmed while the body is edited
    ParBuilder b(par);
    b.Attr(caFont, sans_).Attr(caSize, 24).Text("Header text");
    b.End();
    Break(par, 9000);
    ASSERT_TRUE(doc().IsDimmedParagraph(par.Index));
    Canvas c(800, 140);
    PaintLine(Line(par, 0), c.dc, 0, 10, TLineBand{kTextLeft, 700}, Plain());
    int silver = 0, darker = 0;
    for (int32_t y = 0; y < 140; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const platform::ColorRef p = c.At(x, y);
            silver += p == 0xC0C0C0u;
            darker += platform::ColorRed(p) < 0xB0;
        }
    EXPECT_GT(silver, 20);
    EXPECT_EQ(darker, 0);
}

TEST_F(LinePainterTest, TheZigzagBelowALineSurvivesThePaintingOfTheNextLine) {
    // at 100 % the zigzag's lowest row lies in the next line's band
    SetZoom(100);
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 24);
    b->Text("bda good words that wrap onto a second line of text here");
    b->End();
    Break(par, 2000);
    ASSERT_GE(par.LineCount(), 2);
    par.AddProblem(0, 3, SpellKindMisspelled);
    par.SpellDictionaries = GetSpellcheckManager()->Dictionaries();
    TLine& l0 = Line(par, 0);
    TLine& l1 = Line(par, 1);
    TPage page(&doc(), 0);
    page.Lines = {&l0, &l1};
    l0.Page = l1.Page = &page;
    l0.PageLineIndex = 0;
    l1.PageLineIndex = 1;
    l0.Top = 0;
    l1.Top = l0.Height;
    TLinePaintView v = Plain();
    v.MarkMisspellings = true;
    Canvas c(600, 120);
    PaintLine(l0, c.dc, 0, 10, TLineBand{kTextLeft, 500}, v);
    PaintLine(l1, c.dc, 0, 10 + LinePaintHeight(l0), TLineBand{kTextLeft, 500}, v);
    const int32_t base = ExpectedBaseline(l0, 10, 100);
    ASSERT_GE(base + 3, 10 + LinePaintHeight(l0));  // the fixture shows the case
    std::set<int32_t> rows;
    for (int32_t y = base; y < base + 5; ++y)
        for (int32_t x = ExpectedX(l0, 0, kTextLeft, 100); x < ExpectedX(l0, 3, kTextLeft, 100); ++x) {
            const platform::ColorRef p = c.At(x, y);
            if (platform::ColorRed(p) > 200 && platform::ColorGreen(p) < 60) rows.insert(y);
        }
    EXPECT_EQ(rows, (std::set<int32_t>{base + 1, base + 2, base + 3}));
    page.Lines.clear();
    l0.Page = l1.Page = nullptr;
}

// Exactly spaced lines closer than their letters are tall: the capitals of
// the second line reach up into the first line's band, and painting the
// first line again (its band filled afresh) keeps them.
TEST_F(LinePainterTest, TallLettersOfAnExactlySpacedLineSurviveThePaintingOfTheLineAbove) {
    SetZoom(100);
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 48);
    par.Format[paLineSpacing] = -300;  // 15 points for 24-point letters
    par.Format[paLineSpacingMultiple] = 0;
    b->Text(".").Special(scLineBreak).Text("HHHHHHHHHH");
    b->End();
    Break(par, 9000);
    ASSERT_EQ(par.LineCount(), 2);
    TLine& l0 = Line(par, 0);
    TLine& l1 = Line(par, 1);
    TPage page(&doc(), 0);
    l0.Page = l1.Page = &page;
    l0.PageLineIndex = 0;
    l1.PageLineIndex = 1;
    l0.Top = 0;
    l1.Top = l0.Height;
    const TLinePaintView v = Plain();
    const int32_t top0 = 10, top1 = 10 + LinePaintHeight(l0);
    const int32_t x1 = ExpectedX(l1, 2, kTextLeft, 100), x2 = ExpectedX(l1, 10, kTextLeft, 100);
    for (bool below : {false, true}) {
        SCOPED_TRACE(below);
        page.Lines = below ? std::vector<TLine*>{&l0, &l1} : std::vector<TLine*>{&l0};
        Canvas c(600, 160);
        if (below) PaintLine(l1, c.dc, 0, top1, TLineBand{kTextLeft, 500}, v);
        PaintLine(l0, c.dc, 0, top0, TLineBand{kTextLeft, 500}, v);
        // alone, the first line leaves the rows just above the second band free
        EXPECT_EQ(c.InkIn(x1, x2, top1 - 3, top1), below);
    }
    page.Lines.clear();
    l0.Page = l1.Page = nullptr;
}

TEST_F(LinePainterTest, AListLabelEndsWhereTheLinesTextStarts) {
    SetZoom(200);
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 24);
    par.Format[paLeftIndent] = 720;
    auto label = std::make_unique<TPar>(&doc());
    label->Flags |= pfLabel;
    label->Owner = &par;
    ParBuilder lb(*label);
    lb.Attr(caFont, sans_).Attr(caSize, 24).Text("H.");
    BuildPlainText(label->Content, label->Text);
    label->Invalidate();
    BreakParagraphIntoLines(*label, 0, 9000);
    par.LabelPar = std::move(label);
    b->Text("Item");
    b->End();
    Break(par, 9000);
    TLine& l = Line(par, 0);
    ASSERT_TRUE(l.ShowsListLabel());
    TLine& labelLine = *(*par.LabelPar->Lines)[0];
    Canvas c(900, 140);
    PaintLine(l, c.dc, 0, 10, TLineBand{kTextLeft, 800}, Plain());
    const int32_t textStart = kTextLeft + LineDisplayX(l, 0);
    const int32_t labelWidth = LineDisplayX(labelLine, labelLine.Count) - LineDisplayX(labelLine, 0);
    ASSERT_GT(labelWidth, 10);
    const int32_t base = ExpectedBaseline(l, 10, 200);
    // the label's "H" sits on the line's baseline, right before the text
    EXPECT_TRUE(c.InkIn(textStart - labelWidth, textStart, base - 3, base));
    EXPECT_FALSE(c.InkIn(textStart - labelWidth, textStart, base + 1, 10 + LinePaintHeight(l)));
    EXPECT_FALSE(c.InkIn(0, textStart - labelWidth - 1, 0, 140));
    // without its label the paragraph shows nothing there
    par.LabelPar.reset();
    Canvas d(900, 140);
    PaintLine(l, d.dc, 0, 10, TLineBand{kTextLeft, 800}, Plain());
    EXPECT_FALSE(d.InkIn(textStart - labelWidth, textStart, 0, 140));
}

}  // namespace

namespace {

TEST_F(LinePainterTest, ANoteMarkShowsItsNotesNumberInTheTextAndInTheNote) {
    SetZoom(200);
    // a numbered footnote: its reference in the main text, its text in the
    // footnote story opening with the same mark
    auto* noteText = new TField;
    noteText->Kind = fkNoteText;
    auto* ref = new TField;
    ref->Kind = fkNoteReference;
    ref->AutoNumber = 1;
    ref->NoteText = noteText;
    ref->NumberText = "12";
    noteText->Reference = ref;
    doc().FieldTable.push_back(MakeOwned(ref));       // field mark 1
    doc().FieldTable.push_back(MakeOwned(noteText));  // field mark 2

    ParBuilder* b;
    TPar& withMark = NewPar(b, sans_, 24);
    b->Text("x").Attr(tkFieldStart, 1).Special(scNoteMark).Attr(tkFieldEnd, 1).Text("x");
    b->End();
    TPar& typed = NewPar(b, sans_, 24);
    b->Text("x12x");
    b->End();
    TPar& note = doc().AppendParagraph(stFootnotes);
    ParBuilder nb(note);
    nb.Attr(caFont, sans_).Attr(caSize, 24).Attr(tkFieldStart, 2).Special(scNoteMark).Text("x");
    nb.End();
    MakeFragment(note.Index, 0, note.Index, note.Text.Size, noteText->Range);
    MakeFragment(withMark.Index, 1, withMark.Index, 2, ref->Range);
    for (TPar* p : {&withMark, &typed, &note}) Break(*p, 9000);

    Canvas shownAsText(400, 120);
    PaintLine(Line(typed, 0), shownAsText.dc, 0, 10, TLineBand{kTextLeft, 380}, Plain());
    Canvas reference(400, 120);
    PaintLine(Line(withMark, 0), reference.dc, 0, 10, TLineBand{kTextLeft, 380}, Plain());
    // the reference measures and paints as its number text, not as "?"
    EXPECT_EQ(Line(withMark, 0).Positions[2], Line(typed, 0).Positions[3]);
    EXPECT_TRUE(reference.SameAs(shownAsText));
    // the note's own mark takes the reference's number
    Canvas inNote(400, 120), typedInNote(400, 120);
    PaintLine(Line(note, 0), inNote.dc, 0, 10, TLineBand{kTextLeft, 380}, Plain());
    TPar& typedNote = NewPar(b, sans_, 24);
    b->Text("12x");
    b->End();
    Break(typedNote, 9000);
    PaintLine(Line(typedNote, 0), typedInNote.dc, 0, 10, TLineBand{kTextLeft, 380}, Plain());
    EXPECT_TRUE(inNote.SameAs(typedInNote));
}

}  // namespace

namespace {

TEST_F(LinePainterTest, TheFirstNoteLineOfAPageHasTheSeparatorAboveIt) {
    SetZoom(100);
    TPar& note = doc().AppendParagraph(stFootnotes);
    ParBuilder nb(note);
    nb.Attr(caFont, sans_).Attr(caSize, 20).Text("begins").Special(scLineBreak).Text("continued");
    nb.End();
    Break(note, 9000);
    ASSERT_EQ(note.LineCount(), 2);
    const TPageParams& params = doc().Sections.front()->PageParams;
    ASSERT_GT(params.TextWidth, 2880);
    struct Case {
        int line;
        int32_t extraTop1;
        int32_t widthTwips;  // 0: no separator
    } cases[] = {
        {0, 18, 2880},               // a note's start: a short line
        {1, 18, params.TextWidth},   // a note continued from the page before: across the text
        {0, 0, 0},                   // other note lines: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " extra " << c.extraTop1);
        TLine& l = Line(note, size_t(c.line));
        l.ExtraTop1 = c.extraTop1;
        l.Height += c.extraTop1;
        Canvas canvas(1100, 80);
        PaintLine(l, canvas.dc, 0, 10, TLineBand{kTextLeft, 1080}, Plain());
        l.Height -= c.extraTop1;
        l.ExtraTop1 = 0;
        // the share of painted (not white) pixels of row y between x1 and x2
        auto painted = [&](int32_t y, int32_t x1, int32_t x2) {
            int32_t n = 0;
            for (int32_t x = x1; x < x2; ++x) n += (canvas.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
            return double(n) / std::max(1, x2 - x1);
        };
        const int32_t shortEnd = kTextLeft + doc().TwipsToPixelsX(2880);
        if (c.widthTwips == 0) {
            for (int32_t y = 0; y < 80; ++y) EXPECT_LT(painted(y, kTextLeft, shortEnd), 0.9) << y;
            continue;
        }
        const int32_t y = 10 + c.extraTop1 - 9;
        const int32_t end = kTextLeft + doc().TwipsToPixelsX(c.widthTwips);
        EXPECT_GT(painted(y, kTextLeft, end), 0.99);
        EXPECT_EQ(painted(y, end + 1, 1100), 0.0);
        EXPECT_EQ(painted(y, 0, kTextLeft), 0.0);
        // the note's text stays below it
        for (int32_t row = y + 1; row < 10 + c.extraTop1; ++row) EXPECT_EQ(painted(row, 0, 1100), 0.0) << row;
    }
}

}  // namespace

namespace {

TEST_F(LinePainterTest, ANoteMarkInTheTextOfACustomMarkedNoteShowsThatMark) {
    SetZoom(200);
    auto* noteText = new TField;
    noteText->Kind = fkNoteText;
    auto* ref = new TField;
    ref->Kind = fkNoteReference;
    ref->AutoNumber = 0;  // the reference holds its own mark, "+"
    ref->NoteText = noteText;
    noteText->Reference = ref;
    doc().FieldTable.push_back(MakeOwned(ref));
    doc().FieldTable.push_back(MakeOwned(noteText));
    ParBuilder* b;
    TPar& text = NewPar(b, sans_, 24);
    b->Text("x").Attr(tkFieldStart, 1).Text("+").Attr(tkFieldEnd, 1).Text("x");
    b->End();
    TPar& typed = NewPar(b, sans_, 24);
    b->Text("+x");
    b->End();
    TPar& note = doc().AppendParagraph(stFootnotes);
    ParBuilder nb(note);
    nb.Attr(caFont, sans_).Attr(caSize, 24).Attr(tkFieldStart, 2).Special(scNoteMark).Text("x");
    nb.End();
    MakeFragment(note.Index, 0, note.Index, note.Text.Size, noteText->Range);
    MakeFragment(text.Index, 1, text.Index, 2, ref->Range);
    for (TPar* p : {&text, &typed, &note}) Break(*p, 9000);
    Canvas inNote(400, 120), asText(400, 120);
    PaintLine(Line(note, 0), inNote.dc, 0, 10, TLineBand{kTextLeft, 380}, Plain());
    PaintLine(Line(typed, 0), asText.dc, 0, 10, TLineBand{kTextLeft, 380}, Plain());
    EXPECT_EQ(Line(note, 0).Positions[1], Line(typed, 0).Positions[1]);
    EXPECT_TRUE(inNote.SameAs(asText));
}

}  // namespace
