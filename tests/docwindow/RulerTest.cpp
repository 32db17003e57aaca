// The rulers: what they take from a laid-out document, when they repaint,
// and the pixels they paint.
#include <algorithm>
#include <functional>
#include <string>

#include "DocWindowFixture.h"
#include "docwindow/Ruler.h"
#include "document/headerfooter/HeaderFooter.h"
#include "foundation/graphics/Colors.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Simulate.h"

using namespace platform;
using namespace docwindow_test;

namespace {

// NewTabType is a global that several tests here overwrite. TearDown also runs after a failed
// ASSERT has ended a test early, so the next test starts with a left tab whichever way this one
// ended.
class RulerTest : public DocWindowFixture {
protected:
    void TearDown() override {
        NewTabType = ttLeft;
        DocWindowFixture::TearDown();
    }
};

// Tab stops of every kind at 1, 2, 3, 4 and 5 inches, indents, two columns
// half an inch apart.
std::string IndentsTabsColumns() {
    // Lengths are in twips, 1440 to the inch. \tqc, \tqr and \tqdec each set the kind of the next
    // \tx only, so the stop at 1440 stays a left one, and \tb places the bar tab itself.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\sectd\\cols2\\colsx720 "
                      "\\pard\\li720\\fi-360\\ri1080\\tx1440\\tqc\\tx2880\\tqr\\tx4320\\tqdec\\tx5760\\tb7200 ";
    // \par without \pard carries the paragraph format on, so all six paragraphs have the same
    // indents and tabs and a test may put the caret in any of them.
    for (int i = 0; i < 6; ++i) rtf += "Alpha\\tbeta\\tgamma: the ferry left the harbour a little after seven.\\par ";
    return rtf + "}";
}

// Each row pins the pair chosen for one unit and resolution. Points at 96 pixels an inch: a number
// every 36 points is 48 pixels, and 6 subdivisions put the ticks 8 pixels apart. At 24 pixels an
// inch the step doubles to 72 points, 24 pixels, with ticks every 12.
TEST(RulerScaleTest, TheScaleKeepsNumbersAndTicksApart) {
    struct Case {
        uint8_t unit;
        int32_t ppi;
        // labelStep counts hundredths of the unit, so 3600 in points means a number every 36
        // points. One subdivision means no ticks between the numbers.
        int32_t labelStep, subdivisions;
    } cases[] = {
        {muCentimetres, 96, 100, 4}, {muCentimetres, 24, 200, 1},  // 25 %: every 2 cm, no ticks
        {muInches, 96, 100, 8},      {muInches, 24, 100, 4},
        {muPoints, 96, 3600, 6},     {muPoints, 24, 7200, 2},
        {muPicas, 96, 600, 6},       {muMillimetres, 96, 2000, 10},
        {muMillimetres, 48, 2000, 5}, {muCentimetres, 1, 6400, 1},
        {200, 96, 100, 4},  // an unknown unit counts as centimetres
    };
    for (const Case& c : cases) {
        const TRulerScale s = TRuler::ScaleSteps(c.unit, c.ppi);
        // The cast makes the failure message print the unit as a number; a uint8_t would be
        // streamed as a character.
        EXPECT_EQ(s.LabelStep, c.labelStep) << int(c.unit) << " at " << c.ppi;
        EXPECT_EQ(s.Subdivisions, c.subdivisions) << int(c.unit) << " at " << c.ppi;
    }
}

TEST_F(RulerTest, TheSnapshotHoldsTheCaretParagraphsIndentsTabsAndColumns) {
    TDocForm& f = Open(IndentsTabsColumns(), 900, 500);
    // The second paragraph, so the values must come from the paragraph that inherited its format
    // from the one before it.
    Caret(1, 2);
    f.RefreshRulers();
    const TRulerSnapshot& s = f.Ruler->Shown();
    EXPECT_EQ(s.SelFormat[paLeftIndent], 720);
    EXPECT_EQ(s.SelFormat[paFirstIndent], -360);
    EXPECT_EQ(s.SelFormat[paRightIndent], 1080);
    // SelFormat holds an index into TabManager's tables, not the stops themselves. A negative
    // index means there is no table, so it has to be ruled out before the lookup.
    ASSERT_GE(s.SelFormat[paTabTable], 0);
    const TTabTable* table = TabManager->Table(s.SelFormat[paTabTable]);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        // The stops were written in the order of the tab type values, so the loop index is the
        // expected type as well: stop 2 is a right tab (type 2) at 3 * 1440 = 4320.
        EXPECT_EQ(TabType((*table)[i]), i);
        EXPECT_EQ(TabPosition((*table)[i]), 1440 * (i + 1));
    }
    EXPECT_EQ(s.Section.ColumnCount, 2);
    EXPECT_EQ(s.Column, 0);
    EXPECT_EQ(s.PixelsPerInch, doc().PixelsPerInchY);

    // Kept as a plain number because Bands() gives other values once the zoom has changed.
    const int32_t width100 = f.Ruler->Bands().TextBand.Width();
    doc().SetZoom(200);
    platform::ui::PumpEvents();
    f.RefreshRulers();
    EXPECT_EQ(f.Ruler->Shown().Zoom, 200);
    // Band edges are whole pixels. A width that is one pixel off at 100 % is two off when doubled,
    // and the width at 200 % has its own rounding, hence the tolerance.
    EXPECT_NEAR(f.Ruler->Bands().TextBand.Width(), 2 * width100, 4);
}

TEST_F(RulerTest, ARulerRepaintsOnlyWhenWhatItShowsChanged) {
    TDocForm& f = Open(IndentsTabsColumns(), 900, 500);
    f.RefreshRulers();
    // A copy, not a reference: the refreshes further down change what Shown() returns, while the
    // cases need a fixed starting point.
    const TRulerSnapshot base = f.Ruler->Shown();
    const int32_t painted = f.Ruler->PaintCount();
    f.RefreshRulers();
    // Nothing changed between the two refreshes, so the second one must find an equal snapshot and
    // leave the ruler alone.
    EXPECT_EQ(f.Ruler->PaintCount(), painted);

    // Each row changes one thing and says for each ruler whether the snapshot still counts as the
    // same. Horizontal matters such as indents, tabs and columns must not repaint the vertical
    // ruler, and vertical ones such as the top margin must not repaint the horizontal. The page
    // footer row uses the snapshot's own address as a pointer that differs from the base; no
    // TField lies there, so the comparison must not read through it.
    struct Case {
        const char* what;
        std::function<void(TRulerSnapshot&)> change;
        bool sameHorizontal, sameVertical;
    } cases[] = {
        {"left indent", [](TRulerSnapshot& s) { s.SelFormat[paLeftIndent] += 20; }, false, true},
        {"caret paragraph", [](TRulerSnapshot& s) { s.CaretFormat[paRightIndent] = NotSet; }, false, true},
        {"tab table", [](TRulerSnapshot& s) { s.SelFormat[paTabTable] = -1; }, false, true},
        {"scroll x", [](TRulerSnapshot& s) { s.ScrollX += 5; }, false, true},
        {"scroll y", [](TRulerSnapshot& s) { s.ScrollY += 5; }, true, false},
        {"top margin", [](TRulerSnapshot& s) { s.Page.TopMargin += 20; }, true, false},
        {"left margin", [](TRulerSnapshot& s) { s.Page.LeftMargin += 20; }, false, true},
        {"unit", [](TRulerSnapshot& s) { s.Unit = muInches + 1 - s.Unit % 2; }, false, true},
        {"default tab", [](TRulerSnapshot& s) { s.DefaultTab += 10; }, false, true},
        {"column", [](TRulerSnapshot& s) { s.Column = 1; }, false, true},
        {"column spacing", [](TRulerSnapshot& s) { s.Section.ColumnSpacing += 20; }, false, true},
        {"page footer", [](TRulerSnapshot& s) { s.PageFooter = reinterpret_cast<const TField*>(&s); }, true, false},
        {"hide white space", [](TRulerSnapshot& s) { s.HideWhiteSpace = !s.HideWhiteSpace; }, true, false},
        {"header or footer height", [](TRulerSnapshot& s) { s.HeaderFooterHeight += 20; }, true, false},
        {"zoom", [](TRulerSnapshot& s) { s.Zoom = 150; }, false, false},
        {"page", [](TRulerSnapshot& s) { s.CaretPage += 1; }, false, false},
        {"print preview", [](TRulerSnapshot& s) { s.PrintPreview = !s.PrintPreview; }, false, false},
        {"caret offset only", [](TRulerSnapshot&) {}, true, true},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy, so that changes don't add up and hide which field
        // made the difference.
        TRulerSnapshot changed = base;
        c.change(changed);
        // The last argument selects the ruler: false compares what the horizontal one shows, true
        // what the vertical one shows.
        EXPECT_EQ(TRuler::SameSnapshot(changed, base, false), c.sameHorizontal) << c.what;
        EXPECT_EQ(TRuler::SameSnapshot(changed, base, true), c.sameVertical) << c.what;
    }

    // A change of the selection's format is painted once.
    doc().Par(doc().Caret.Par)->Format[paLeftIndent] = 1440;
    // The paragraph's format was written directly, from 720 to 1440, so it is this refresh that
    // must notice the difference and paint.
    f.RefreshRulers();
    EXPECT_EQ(f.Ruler->PaintCount(), painted + 1);
    EXPECT_EQ(f.Ruler->Shown().SelFormat[paLeftIndent], 1440);
    // The snapshot taken by the previous refresh is now the one to compare with, so the count must
    // stay at one more than before.
    f.RefreshRulers();
    EXPECT_EQ(f.Ruler->PaintCount(), painted + 1);
}

// A letter page at 96 pixels an inch with inch margins, its left edge 100
// view pixels in and the text area 30 pixels from the window's left: the
// page band runs from 130 to 946, the text band from 226 to 850.
TRulerSnapshot LetterPage() {
    // At 96 pixels an inch a pixel is 15 twips: the width of 12240 is 816 pixels and the height of
    // 15840 is 1056, which PageRect has to match. The left margin of 1440 is 96 pixels, so the
    // text starts at 130 + 96 = 226, and its 9360 twips, 624 pixels, end at 850. The pixel
    // positions in the tests below all rest on these numbers.
    TRulerSnapshot s;
    s.Page.Width = 12240;
    s.Page.Height = 15840;
    s.Page.LeftMargin = s.Page.RightMargin = s.Page.TopMargin = s.Page.BottomMargin = 1440;
    s.Page.TextWidth = 9360;
    s.PageRect = Rect{100, 10, 916, 1066};
    // The text area's corner is added to PageRect to get ruler positions: 30 + 100 = 130 across
    // and 24 + 10 = 34 down.
    s.TextArea = Rect{30, 24, 1000, 700};
    s.PixelsPerInch = 96;
    s.Unit = muInches;
    s.DefaultTab = 720;
    // Fills in the whole section format, so it must come before any single field of it is set.
    SetDefaultSectFormat(s.Section);
    s.Section.ColumnCount = 1;
    s.SelFormat[paLeftIndent] = 720;
    s.SelFormat[paFirstIndent] = -360;
    s.SelFormat[paRightIndent] = 1080;
    TTabTable tabs;
    // One stop of each type, at 96, 192, 288, 384 and 480 pixels from the text's left edge: the
    // left tab lands at 226 + 96 = 322, the bar tab at 226 + 480 = 706.
    for (int type = 0; type < 5; ++type) tabs.Add(PackTabStop(1440 * (type + 1), type, 0));
    s.SelFormat[paTabTable] = TabManager->InternTable(tabs);
    // Copied last, when the selection's format is complete. The two agree here, as with a
    // selection of one format; a test of mixed formats makes them differ itself.
    s.CaretFormat = s.SelFormat;
    return s;
}

// The document is opened only to get a form with rulers. What is painted comes from the made-up
// snapshot handed to Draw, so the positions don't depend on layout or fonts.
TEST_F(RulerTest, ThePaintedRulerShowsMarginsIndentsTabsAndColumns) {
    TDocForm& f = Open(ThreeParagraphs(), 1000, 500);
    TRuler& ruler = *f.Ruler;
    ASSERT_EQ(ruler.Left(), 0);
    ruler.SetBounds(0, 0, 1000, 24);
    TColorPalette& palette = GetColorManager()->CurrentPalette();
    // The mask leaves the three colour bytes. GetPixel's result is masked the same way, so the top
    // byte can't spoil the comparison.
    auto color = [&](int slot) { return palette[slot].Color & 0xFFFFFF; };
    const ColorRef bg = color(csRulerBackground), margin = color(csRulerMargin), core = color(csRulerCore),
                   text = color(csRulerText), tab = color(csRulerTab), black = 0x000000, grey = 0x909090;

    // NotSet stands for a selection whose paragraphs disagree. The marker then goes grey to the
    // caret paragraph's value: 1440 twips is 96 pixels, so its edge is at 226 + 96 - 4 = 318, and
    // nothing may be left at 270, where the 720 of the plain page would put it.
    auto mixedLeft = [](TRulerSnapshot& s) {
        s.SelFormat[paLeftIndent] = NotSet;
        s.CaretFormat[paLeftIndent] = 1440;
    };
    // Two equal columns half an inch apart, the caret in the second: the gap
    // runs from 514 to 562 and the second column's indents count from 562.
    auto twoColumns = [](TRulerSnapshot& s) {
        // The gap of 720 twips is 48 pixels, which leaves (624 - 48) / 2 = 288 for each column:
        // the first runs from 226 to 514, the second from 562 to 850.
        s.Section.ColumnCount = 2;
        s.Section.EqualColumns = 1;
        s.Section.ColumnSpacing = 720;
        s.Column = 1;
        s.SelFormat[paTabTable] = -1;
    };
    // The selector reads the global NewTabType, not the snapshot, so this case leaves its argument
    // untouched.
    auto centreSelector = [](TRulerSnapshot&) { NewTabType = ttCenter; };
    auto none = [](TRulerSnapshot&) {};
    // Positions follow from the text edges 226 and 850. The first line starts at 720 - 360 = 360
    // twips, 24 pixels, so at 250. The left indent is at 226 + 48 = 274 with its marker's edge 4
    // pixels before it, and the right indent at 850 - 72 = 778 with its edge at 774. Default stops
    // come every 48 pixels but only past the last tab: 754 has one, 466 has none.
    struct Case {
        const char* what;
        std::function<void(TRulerSnapshot&)> change;
        int32_t x, y;
        ColorRef expected;
    } cases[] = {
        {"outside the page", none, 120, 10, bg},
        {"left margin band", none, 180, 10, margin},
        {"grip at the left margin", none, 224, 10, bg},
        {"text band", none, 300, 8, core},
        {"right margin band", none, 900, 10, margin},
        {"grip at the right margin", none, 851, 10, bg},
        {"below the band", none, 300, 21, bg},
        {"first-line marker at a quarter inch", none, 250, 2, black},
        {"first-line marker's transparent corner", none, 246, 8, core},
        {"left marker's edge at half an inch", none, 270, 14, black},
        {"left marker's transparent corner", none, 270, 10, core},
        {"box under the left marker", none, 272, 20, 0xFFFFFF},
        {"box frame", none, 270, 23, black},
        {"right marker at three quarters of an inch in", none, 774, 14, black},
        {"left tab stem", none, 322, 12, tab},
        {"left tab foot", none, 326, 17, tab},
        {"centre tab stem", none, 418, 12, tab},
        {"centre tab foot", none, 415, 17, tab},
        {"right tab stem", none, 515, 12, tab},
        {"right tab foot ends before its stem", none, 513, 17, tab},
        {"decimal tab dot", none, 613, 13, tab},
        {"bar tab", none, 707, 12, tab},
        {"default stop after the last tab", none, 754, 19, text},
        {"no default stop before the last tab", none, 466, 19, bg},
        {"mixed indent greyed at the caret's value", mixedLeft, 318, 14, grey},
        {"no marker at the mixed value", mixedLeft, 270, 14, core},
        {"selector frame", none, 3, 3, margin},
        {"selector inner line", none, 5, 4, core},
        {"selector shows a left tab", none, 9, 9, tab},
        {"selector shows a centre tab", centreSelector, 11, 9, tab},
        {"selector without the left stem", centreSelector, 9, 9, bg},
        {"column gap", twoColumns, 530, 10, margin},
        {"column gap's edge", twoColumns, 515, 10, bg},
        {"text band after the gap", twoColumns, 600, 8, core},
        {"second column's left marker", twoColumns, 562 + 48 - 4, 14, black},
        {"second column's right marker", twoColumns, 850 - 72 - 4, 14, black},
    };
    for (const Case& c : cases) {
        TRulerSnapshot s = LetterPage();
        // Reset before the change is applied: a case that sets the centre tab would otherwise leak
        // into the ones after it, and the reverse order would undo the case's own setting.
        NewTabType = ttLeft;
        c.change(s);
        // A new bitmap for each case, so no pixel of an earlier drawing can pass for a result.
        Bitmap bmp(ruler.Width(), ruler.Height());
        DeviceContext dc(bmp);
        ruler.Draw(dc, s, 0, 0);
        EXPECT_EQ(dc.GetPixel(c.x, c.y) & 0xFFFFFF, c.expected) << c.what << " at " << c.x << "," << c.y;
    }

    // The stop a click would add, in the new-tab colour: a right stop at
    // five and a half inches has its stem at 754.
    NewTabType = ttRight;
    ruler.NewTabPreview = true;
    // 7920 twips is 528 pixels, and 226 + 528 = 754. A default stop is painted at the same x, but
    // further down at 19, so the pixel read at 12 belongs to the preview's stem.
    ruler.NewTabPreviewPos = 7920;
    Bitmap bmp(ruler.Width(), ruler.Height());
    DeviceContext dc(bmp);
    ruler.Draw(dc, LetterPage(), 0, 0);
    EXPECT_EQ(dc.GetPixel(754, 12) & 0xFFFFFF, color(csRulerNewTab));
    // The preview is state of the ruler, not of the snapshot, and would show in every later
    // drawing.
    ruler.NewTabPreview = false;
}

// The same page on the vertical ruler (page band from 34 to 1090, text band
// from 130 to 994) and in Draft view on the horizontal one.
TEST_F(RulerTest, TheVerticalRulerAndDraftViewShowTheirOwnBands) {
    TDocForm& f = Open(ThreeParagraphs(), 1000, 500);
    TColorPalette& palette = GetColorManager()->CurrentPalette();
    auto color = [&](int slot) { return palette[slot].Color & 0xFFFFFF; };
    const ColorRef bg = color(csRulerBackground), margin = color(csRulerMargin), core = color(csRulerCore);
    auto hide = [](TRulerSnapshot& s) { s.HideWhiteSpace = true; };
    // Two columns are set so that the missing gap proves something: x = 530 lies between 514 and
    // 562, where page view paints a margin.
    auto draft = [](TRulerSnapshot& s) {
        s.Draft = true;
        s.Section.ColumnCount = 2;
        s.Section.EqualColumns = 1;
        s.Section.ColumnSpacing = 720;
    };
    // A quarter-inch footer half an inch above the page's bottom: the body
    // band ends at 994, the footer's own band runs to 1042.
    auto footer = [](TRulerSnapshot& s) {
        // Only marks that a header or footer is being edited; the address is the snapshot's own,
        // so drawing must not read a TField through it.
        s.EditedHeaderFooter = reinterpret_cast<const TField*>(&s);
        s.EditingHeader = false;
        s.HeaderFooterHeight = 360;
        s.Page.FooterDistance = 720;
    };
    // The same header below the top: its band runs from 82 to 106.
    auto header = [&footer](TRulerSnapshot& s) {
        // Takes over the edited field and the height, then turns the footer into a header. The
        // band starts 720 twips, 48 pixels, below the page's top at 34 + 48 = 82, and its 360
        // twips add 24.
        footer(s);
        s.EditingHeader = true;
        s.Page.HeaderDistance = 720;
    };
    auto none = [](TRulerSnapshot&) {};
    struct Case {
        const char* what;
        bool vertical;
        std::function<void(TRulerSnapshot&)> change;
        int32_t x, y;
        ColorRef expected;
    } cases[] = {
        {"above the page", true, none, 7, 20, bg},
        {"top margin band", true, none, 7, 80, margin},
        {"grip at the top margin", true, none, 7, 128, bg},
        {"text band", true, none, 7, 500, core},
        {"bottom margin band", true, none, 7, 1050, margin},
        {"below the page", true, none, 7, 1100, bg},
        {"no top margin band without white space", true, hide, 7, 80, core},
        {"the page starts lower without white space", true, hide, 7, 36, bg},
        {"footer: the body above it is a margin", true, footer, 7, 500, margin},
        {"footer: its own text band", true, footer, 7, 1020, core},
        {"footer: its distance from the bottom", true, footer, 7, 1060, margin},
        {"header: its distance from the top", true, header, 7, 60, margin},
        {"header: its own text band", true, header, 7, 95, core},
        {"header: the body below it is a margin", true, header, 7, 500, margin},
        {"draft: no left margin band", false, draft, 180, 10, bg},
        {"draft: text band", false, draft, 300, 8, core},
        {"draft: no column gap", false, draft, 530, 8, core},
        {"draft: no right margin band", false, draft, 900, 10, bg},
    };
    for (const Case& c : cases) {
        TRuler& ruler = c.vertical ? *f.VerRuler : *f.Ruler;
        TRulerSnapshot s = LetterPage();
        c.change(s);
        // Set for each case because the two rulers take turns. The vertical one needs 1200 pixels
        // to reach past the page's end at 1090, where the case at 1100 looks.
        ruler.SetBounds(0, 0, c.vertical ? 24 : 1000, c.vertical ? 1200 : 24);
        Bitmap bmp(ruler.Width(), ruler.Height());
        DeviceContext dc(bmp);
        ruler.Draw(dc, s, 0, 0);
        EXPECT_EQ(dc.GetPixel(c.x, c.y) & 0xFFFFFF, c.expected) << c.what << " at " << c.x << "," << c.y;
    }
}

// The vertical ruler's numbers stand on end, read from the bottom up: a
// three-digit number runs further along the ruler than across it.
TEST_F(RulerTest, TheVerticalRulersNumbersRunAlongIt) {
    TDocForm& f = Open(IndentsTabsColumns(), 1000, 500);
    // The picture is saved only when a directory for it is given; the checks below don't depend on
    // it.
    if (const std::string dir = testing_support::ShotDir(); !dir.empty()) {
        platform::ui::PumpEvents(10);
        EXPECT_TRUE(platform::ui::SaveControlImage(f, dir + "/docwindow-rulers.png"));
    }
    TColorPalette& palette = GetColorManager()->CurrentPalette();
    const ColorRef core = palette[csRulerCore].Color & 0xFFFFFF;
    TRulerSnapshot s = LetterPage();
    s.Unit = muPoints;  // a number every 36 points (48 pixels), ticks 8 pixels apart
    TRuler& ruler = *f.VerRuler;
    ruler.SetBounds(0, 0, 24, 1200);
    Bitmap bmp(ruler.Width(), ruler.Height());
    DeviceContext dc(bmp);
    ruler.Draw(dc, s, 0, 0);
    // "108" is centred 3 steps below the top margin's end (34 + 96); the
    // ticks either side of it lie 8 pixels off.
    const int32_t at = 130 + 3 * 48;
    // The bounds start out inverted, so if no pixel differs from the band's colour, right stays
    // below left and the ASSERT reports a missing number instead of measuring nothing.
    int32_t left = 24, right = -1, top = at + 8, bottom = at - 8;
    // Seven pixels either way stops just short of the ticks at 266 and 282, which would otherwise
    // be measured as part of the number centred at 274.
    for (int32_t y = at - 7; y <= at + 7; ++y)
        for (int32_t x = 5; x < 19; ++x)
            if ((dc.GetPixel(x, y) & 0xFFFFFF) != core) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the number is drawn";
    EXPECT_GT(bottom - top, right - left) << "along " << bottom - top + 1 << ", across " << right - left + 1;
    EXPECT_GE(bottom - top + 1, 9) << "three digits run along the ruler";
}

// The scale runs over the whole page; a ruler much shorter than the page
// shows the same pixels as a long one over the part they share, the
// numbers and ticks cut by its end included, wherever that end falls.
TEST_F(RulerTest, AShortRulerShowsTheSamePixelsAsALongOneWhereTheyMeet) {
    TDocForm& f = Open(ThreeParagraphs(), 1000, 500);
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        TRuler& ruler = vertical ? *f.VerRuler : *f.Ruler;
        TRulerSnapshot s = LetterPage();
        // the page starts well before the ruler and ends well after it
        s.PageRect = Rect{-300, -400, 516, 656};
        // Draws the ruler at the given length and returns its pixels, step by step along the ruler
        // with the 24 pixels across it together. In that order a short ruler's pixels are the
        // first part of a long one's, in both directions, and can be compared as a prefix.
        auto draw = [&](int32_t length) {
            ruler.SetBounds(0, 0, vertical ? 24 : length, vertical ? length : 24);
            Bitmap bmp(ruler.Width(), ruler.Height());
            DeviceContext dc(bmp);
            ruler.Draw(dc, s, 0, 0);
            std::vector<ColorRef> pixels;
            for (int32_t a = 0; a < length; ++a)
                for (int32_t b = 0; b < 24; ++b) pixels.push_back(vertical ? dc.GetPixel(b, a) : dc.GetPixel(a, b));
            return pixels;
        };
        const std::vector<ColorRef> whole = draw(1400);
        // Steps of 3 from 200 to 299 move the cut through numbers, ticks and the spaces between
        // them, while the page's end stays beyond the ruler.
        for (int32_t length = 200; length < 300; length += 3) {
            const std::vector<ColorRef> part = draw(length);
            ASSERT_TRUE(std::equal(part.begin(), part.end(), whole.begin())) << "a ruler of " << length;
        }
    }
}

// Scrolling the view moves the vertical ruler's pixels with the page
// instead of painting it again; what it shows is what painting it afresh shows.
TEST_F(RulerTest, TheVerticalRulerMovesWithTheViewAndShowsWhatAFreshPaintShows) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    // Enough lines to make the document taller than the window, so that the view can scroll.
    for (int i = 0; i < 80; ++i) rtf += "The ferry left the harbour a little after seven.\\par ";
    TDocForm& f = Open(rtf + "}", 900, 500);
    TRuler& ruler = *f.VerRuler;
    platform::ui::PumpEvents(10);
    // Two empty captures would compare as equal, so the loop below means something only if there
    // is a picture.
    ASSERT_FALSE(CaptureShown(ruler).IsEmpty()) << "the screen shows the vertical ruler";
    const int32_t paints = ruler.PaintCount();
    // Small and large steps, one of them backwards, so that pixels are moved both ways and strips
    // of different heights have to be filled in.
    for (int32_t step : {7, 18, 40, -25, 3, 90}) {
        SCOPED_TRACE(step);
        const int32_t before = doc().ScrollOrigin[1];
        doc().ScrollTo(Point{doc().ScrollOrigin[0], before + step});
        platform::ui::PumpEvents(10);
        // A scroll cut short at the document's end would leave little or nothing to move and the
        // comparison would pass for the wrong reason.
        ASSERT_EQ(doc().ScrollOrigin[1], before + step);
        // Taken before Invalidate, while the ruler still shows the moved pixels; afterwards the
        // fresh paint has replaced them.
        Bitmap shown = CaptureShown(ruler);
        ruler.Invalidate();
        platform::ui::PumpEvents(10);
        Bitmap fresh = CaptureShown(ruler);
        ASSERT_EQ(shown.Height(), fresh.Height());
        DeviceContext a(shown), b(fresh);
        int differ = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) differ += a.GetPixel(x, y) != b.GetPixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels that differ from a fresh paint";
    }
    // The count is compared after all six rounds, so neither the scrolling nor the Invalidate
    // calls in the loop may raise it.
    EXPECT_EQ(ruler.PaintCount(), paints) << "the ruler was painted again as a whole";
}

TEST_F(RulerTest, TheTabSelectorOfEveryHorizontalRulerShowsTheNewTabType) {
    TDocForm& f = Open(ThreeParagraphs(), 900, 500);
    const ColorRef tab = GetColorManager()->CurrentPalette()[csRulerTab].Color & 0xFFFFFF;
    // Captures the ruler anew on each call, so the same position can be read before and after the
    // type changes.
    auto selector = [&](int32_t x, int32_t y) {
        Bitmap shown = CaptureControl(*f.Ruler);
        DeviceContext dc(shown);
        return dc.GetPixel(x, y) & 0xFFFFFF;
    };
    EXPECT_EQ(selector(9, 9), tab);  // the left tab's stem
    NewTabType = ttRight;
    // Assigning the global tells no ruler anything, so they have to be asked to repaint, and the
    // events pumped, before the new selector can be read.
    TRuler::RepaintAll();
    platform::ui::PumpEvents();
    EXPECT_NE(selector(9, 9), tab);
    EXPECT_EQ(selector(9 + 4, 9), tab);  // the right tab's stem
}

TEST_F(RulerTest, EditingAFooterShowsItsBandAboveTheFooterDistance) {
    TDocForm& f = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\footery720"
                       "{\\footer Footer line.\\par}Body.\\par}",
                       900, 700);
    ASSERT_FALSE(doc().Sections.empty());
    TField* footer = doc().Sections.front()->HeaderFooter[hfFooter];
    ASSERT_NE(footer, nullptr);
    EditHeaderFooter(doc(), footer, 0, nullptr);
    platform::ui::PumpEvents();
    f.RefreshRulers();
    const TRulerSnapshot& s = f.VerRuler->Shown();
    ASSERT_EQ(s.EditedHeaderFooter, footer);
    EXPECT_FALSE(s.EditingHeader);
    EXPECT_GT(s.HeaderFooterHeight, 0);
    const TRulerBands b = f.VerRuler->Bands();
    // A footer sits on its distance from the page's bottom edge: 720 twips, as set by \footery720,
    // converted to pixels by the snapshot's own Z.
    EXPECT_EQ(b.TextBand.bottom, b.PageBand.bottom - s.Z(720));
    // The band begins at the bottom margin or, if footer and distance together need more room,
    // higher up. With a bottom margin of 1440, a footer of 360 gives max(1080, 1440) = 1440, while
    // one of 900 gives 1620 and pushes the top up by 180 twips.
    EXPECT_EQ(b.TextBand.top,
              b.PageBand.top + s.Z(s.Page.Height - std::max(s.HeaderFooterHeight + 720, s.Page.BottomMargin)));
    // While the footer is edited the caret is in none of the body's columns.
    EXPECT_EQ(f.Ruler->Shown().Column, -1);
}

TEST_F(RulerTest, MirrorMarginsPutTheOutsideMarginLeftOnTheSecondPage) {
    // \margmirror swaps the left and right margins on every second page, and \pagebb starts the
    // second paragraph on a new page. The margins are far apart so that a missing swap can't go
    // unnoticed.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\margmirror"
                      "\\margl1000\\margr3000 One.\\par\\pagebb Two.\\par}";
    TDocForm& f = Open(rtf, 900, 500);
    Caret(0, 0);
    f.RefreshRulers();
    // Copied, because the refresh after the caret has moved replaces what Shown() returns and both
    // pages are compared at the end.
    const TRulerSnapshot first = f.Ruler->Shown();
    EXPECT_EQ(first.CaretPage, 0);
    EXPECT_EQ(first.Page.LeftMargin, 1000);
    EXPECT_EQ(first.Page.RightMargin, 3000);
    Caret(doc().ParCount() - 1, 0);
    f.RefreshRulers();
    const TRulerSnapshot second = f.Ruler->Shown();
    // Pages count from 0. If the paragraph had stayed on the first page, the margin checks below
    // would be looking at the wrong page.
    ASSERT_EQ(second.CaretPage, 1);
    EXPECT_EQ(second.Page.LeftMargin, 3000);
    EXPECT_EQ(second.Page.RightMargin, 1000);
    EXPECT_FALSE(TRuler::SameSnapshot(first, second, false));
}

}  // namespace
