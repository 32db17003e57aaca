// Formatting marks, backgrounds and break labels of painted lines, read
// back from the pixels of an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LineBreakTestSupport.h"
#include "document/layout/LineMarks.h"
#include "document/layout/LinePainter.h"
#include "document/model/Field.h"
#include "document/model/ParObjectLink.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/styles/TabStops.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "CanvasTestSupport.h"

using namespace layout_test;
using namespace canvas_test;

namespace {

constexpr int32_t kTextLeft = 10;
constexpr int32_t kTop = 10;

class LineMarksTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        doc().Zoom = doc().ZoomX = 200;
        doc().PixelsPerInchX = doc().PixelsPerInchY = 192;
    }
    TPar& Par(const std::function<void(ParBuilder&)>& build, int32_t alignment = 0) {
        ParBuilder* b;
        TPar& par = NewPar(b, sans_, 24);
        par.Format[paAlignment] = alignment;
        build(*b);
        b->End();
        Break(par, 9000);
        return par;
    }
    static TLinePaintView View(bool marks, uint8_t types = 255, uint8_t shading = 0) {
        TLinePaintView v;
        v.ShowMarks = marks;
        v.MarkTypes = types;
        v.FieldShading = shading;
        v.MarkMisspellings = false;
        return v;
    }
    // Canvas x of boundary k, from the line's display widths.
    static int32_t X(TLine& l, int32_t k) { return kTextLeft + LineDisplayX(l, k); }
    void Paint(TLine& l, Canvas& c, const TLinePaintView& v) {
        PaintLine(l, c.dc, 0, kTop, TLineBand{kTextLeft, 880}, v);
    }
};

TEST_F(LineMarksTest, EachMarkShowsOnlyWithMarksOnAndItsKindChosen) {
    struct Case {
        const char* name;
        uint8_t bit;   // 0: shown with formatting marks whatever the kinds
        int32_t cell;  // the mark's character on line 0 (-1: the last)
    } cases[] = {
        {"space dot", lmSpaces, 2},
        {"tab arrow", lmTabs, 5},
        {"paragraph mark", lmParagraphMarks, -1},
        {"line break arrow", 0, 8},
    };
    TPar& par = Par([](ParBuilder& b) { b.Text("ab cd").Tab().Text("ef").Special(scLineBreak).Text("gh"); });
    TPar& last = Par([](ParBuilder& b) { b.Text("ab cd").Tab().Text("ef"); });
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        TLine& l = cs.cell < 0 ? Line(last, 0) : Line(par, 0);
        const int32_t k = cs.cell < 0 ? l.Count - 1 : cs.cell;
        const int32_t x1 = X(l, k), x2 = X(l, k + 1);
        ASSERT_GT(x2 - x1, 2);
        const int32_t bottom = kTop + LinePaintHeight(l);
        auto inkWith = [&](const TLinePaintView& v) {
            Canvas c(900, 120);
            Paint(l, c, v);
            return c.InkIn(x1, x2, kTop, bottom);
        };
        EXPECT_FALSE(inkWith(View(false)));
        EXPECT_TRUE(inkWith(View(true, cs.bit ? cs.bit : 0)));
        if (cs.bit) {
            EXPECT_FALSE(inkWith(View(true, uint8_t(255 & ~cs.bit))));
        }
    }
}

TEST_F(LineMarksTest, AnOptionalHyphenInsideALineIsInvisibleUnlessItsMarkIsShown) {
    TPar& par = Par([](ParBuilder& b) { b.Text("abc").Special(scOptionalHyphen).Text("def"); });
    TLine& l = Line(par, 0);
    ASSERT_EQ(X(l, 3), X(l, 4));  // no width inside the line
    Canvas off(900, 120), otherMarks(900, 120), shown(900, 120);
    Paint(l, off, View(false));
    Paint(l, otherMarks, View(true, uint8_t(255 & ~(lmOptionalHyphens | lmParagraphMarks | lmSpaces))));
    Paint(l, shown, View(true, lmOptionalHyphens));
    EXPECT_TRUE(off.SameAs(otherMarks));
    EXPECT_FALSE(off.SameAs(shown));
}

TEST_F(LineMarksTest, APageBreakMarkIsAtLeastItsLabelWideOnANarrowBreak) {
    // in a centred paragraph the break character is narrow
    TPar& par = Par([](ParBuilder& b) { b.Text("ab").Special(scPageBreak); }, 1);
    TLine& l = Line(par, 0);
    const int32_t k = l.Count - 1;
    const int32_t bottom = kTop + LinePaintHeight(l);
    Canvas off(900, 120), on(900, 120);
    Paint(l, off, View(false));
    Paint(l, on, View(true));
    EXPECT_FALSE(off.InkIn(X(l, k), 900, kTop, bottom));
    // the label runs on past the break's own narrow cell
    EXPECT_TRUE(on.InkIn(X(l, k + 1) + 4, 900, kTop, bottom));
}

TEST_F(LineMarksTest, FieldShadingFollowsTheShadingOptionAndSkipsSymbolsAndHyperlinks) {
    struct Case {
        uint8_t shading;
        bool marks;
        uint8_t type;
        bool shaded;
    } cases[] = {
        {2, false, 33, true}, {1, false, 33, false}, {1, true, 33, true},
        {0, true, 33, false}, {2, false, 88, false}, {2, false, 57, false},
    };
    TPar& par = Par([](ParBuilder& b) { b.Text("abcdefghij"); });
    TLine& l = Line(par, 0);
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << "shading " << int(cs.shading) << " marks " << cs.marks << " type "
                                        << int(cs.type));
        doc().FieldTable.clear();
        auto* field = new TField;
        field->Kind = fkField;
        field->Type = cs.type;
        MakeFragment(par.Index, 2, par.Index, 6, field->Range);
        doc().FieldTable.push_back(MakeOwned(field));
        Canvas c(900, 120);
        Paint(l, c, View(cs.marks, 0, cs.shading));
        EXPECT_EQ(c.At((X(l, 2) + X(l, 6)) / 2, kTop) == 0xC0C0C0u, cs.shaded);
        EXPECT_EQ(c.At(X(l, 8), kTop), 0xFFFFFFu);
        EXPECT_EQ(c.At(X(l, 1), kTop), 0xFFFFFFu);
    }
    doc().FieldTable.clear();
}

TEST_F(LineMarksTest, HighlightCoversItsCharactersButNeverTheParagraphMark) {
    constexpr int32_t yellow = 0x00FFFF;
    TPar& par = Par([](ParBuilder& b) {
        b.Text("ab").Attr(caHighlight, yellow).Text("cdef").Attr(caHighlight, int32_t(platform::kAutoColor)).Text("gh");
        b.Attr(caHighlight, yellow).Text("ij");
    });
    TLine& l = Line(par, 0);
    Canvas c(900, 120);
    Paint(l, c, View(true, lmParagraphMarks));
    auto yellowAt = [&](int32_t k) { return c.At((X(l, k) + X(l, k + 1)) / 2, kTop) == platform::ColorRef(yellow); };
    EXPECT_FALSE(yellowAt(1));
    EXPECT_TRUE(yellowAt(2));
    EXPECT_TRUE(yellowAt(5));
    EXPECT_FALSE(yellowAt(6));
    EXPECT_TRUE(yellowAt(9));
    EXPECT_FALSE(yellowAt(l.Count - 1));  // the paragraph mark
}

TEST(LineMarkTables, ALeaderCodeOutsideTheTableDrawsBlanks) {
    // byte 2 of a tab tag comes from the file; codes past the table must not read past it
    for (int32_t leader : {7, 15, -1}) EXPECT_EQ(LeaderChar(leader), ' ');
    EXPECT_EQ(LeaderChar(6), '_');
    EXPECT_STREQ(BreakLabel(99), "Page Break");
}

TEST_F(LineMarksTest, BarTabsInvertABandAtTheirStop) {
    TTabManager tabs;
    TTabManager* saved = TabManager;
    TabManager = &tabs;
    TTabTable table;
    table.Add(PackTabStop(1440, ttBar, tlNone));
    ParBuilder* b;
    TPar& par = NewPar(b, sans_, 24);
    par.Format[paTabTable] = tabs.InternTable(table);
    b->Text("ab");
    b->End();
    Break(par, 9000);
    TLine& l = Line(par, 0);
    Canvas c(900, 120);
    Paint(l, c, View(false));
    const int32_t x = kTextLeft + 192;  // one inch at 200 %
    const int32_t bottom = kTop + LinePaintHeight(l);
    for (int32_t y : {kTop, bottom - 1}) {
        EXPECT_EQ(c.At(x, y), 0u);
        EXPECT_EQ(c.At(x + 2, y), 0u);  // 20 twips are 3 pixels here
        EXPECT_EQ(c.At(x + 3, y), 0xFFFFFFu);
        EXPECT_EQ(c.At(x - 1, y), 0xFFFFFFu);
    }
    TabManager = saved;
}

TEST_F(LineMarksTest, AParagraphMarkTakesTheFirstStylesFontWhenTheRunsFontLacksIt) {
    TPar& par = Par([](ParBuilder& b) { b.Text("abc"); });
    TLine& l = Line(par, 0);
    const int32_t k = l.Count - 1;
    auto markCell = [&]() {
        Canvas c(900, 120);
        Paint(l, c, View(true, lmParagraphMarks));
        std::vector<platform::ColorRef> cell;
        for (int32_t y = kTop; y < kTop + LinePaintHeight(l); ++y)
            for (int32_t x = X(l, k) - 2; x < X(l, k + 1) + 8; ++x) cell.push_back(c.At(x, y));
        return cell;
    };
    const auto own = markCell();
    // the face now says it has no pilcrow
    auto& covered = fonts_->FontTable[size_t(sans_)]->CoveredChars;
    covered = std::make_unique<std::vector<uint16_t>>(std::vector<uint16_t>{'a', 'b', 'c'});
    const auto fallback = markCell();
    covered.reset();
    EXPECT_NE(own, fallback);
    EXPECT_TRUE(std::any_of(fallback.begin(), fallback.end(), IsInk));
}

TEST_F(LineMarksTest, ANoteMarkShowsItsTextAndItsFrameOnlyWhenFramesAreChosen) {
    TPar& par = Par([](ParBuilder& b) { b.Text("ab").Special(scNoteMark).Text("cd"); });
    TLine& l = Line(par, 0);
    const int32_t x1 = X(l, 2), x2 = X(l, 3);
    ASSERT_GT(x2 - x1, 2);
    const int32_t bottom = kTop + LinePaintHeight(l);
    Canvas plain(900, 120), framed(900, 120);
    Paint(l, plain, View(true, uint8_t(255 & ~lmNoteFrames)));
    Paint(l, framed, View(true, lmNoteFrames));
    // without a note to name it, the mark reads "?"
    EXPECT_TRUE(plain.InkIn(x1, x2, kTop, bottom));
    // the frame's left edge runs down the cell's first column
    int frameInk = 0;
    for (int32_t y = kTop; y < bottom; ++y) frameInk += IsInk(framed.At(x1, y)) && !IsInk(plain.At(x1, y));
    EXPECT_GT(frameInk, 3);
}

// Field marks whose value is 7 are bookmarks; any other is a plain field.
class BookmarkSeven : public TParObjectView {
public:
    bool FieldFacts(const TPar&, int32_t value, TTagFieldFacts& facts) const override {
        facts.Kind = value == 7 ? fkBookmark : fkField;
        return true;
    }
    TSection* SectionOf(const TPar&, int32_t) const override { return nullptr; }
};

TEST_F(LineMarksTest, BookmarkBracketsStandOutsideTheBookmarkedText) {
    BookmarkSeven view;
    const TParObjectView* saved = SetParObjectView(&view);
    TPar& par = Par([](ParBuilder& b) {
        b.Text("aaaa").Attr(tkFieldStart, 7).Text("bb").Attr(tkFieldEnd, 7).Text("cccc");
        b.Attr(tkFieldStart, 3).Text("dd").Attr(tkFieldEnd, 3);
    });
    TLine& l = Line(par, 0);
    const int32_t bottom = kTop + LinePaintHeight(l);
    Canvas off(900, 120), on(900, 120);
    Paint(l, off, View(true, uint8_t(255 & ~lmBookmarkBrackets)));
    Paint(l, on, View(true, lmBookmarkBrackets));
    auto added = [&](int32_t x1, int32_t x2) {
        int n = 0;
        for (int32_t y = kTop; y < bottom; ++y)
            for (int32_t x = x1; x < x2; ++x) n += IsInk(on.At(x, y)) && !IsInk(off.At(x, y));
        return n;
    };
    EXPECT_GT(added(X(l, 4) - 5, X(l, 4)), 4);   // "[" before the start
    EXPECT_GT(added(X(l, 6), X(l, 6) + 5), 4);   // "]" after the end
    EXPECT_EQ(added(X(l, 10) - 5, X(l, 12) + 5), 0);  // the plain field has none
    SetParObjectView(saved);
}

TEST_F(LineMarksTest, MarksTakeTheSchemesSpecialSymbolColourExceptInDimmedParagraphs) {
    const bool made = GetColorManager() == nullptr;
    if (made) CreateColorManager();
    TColorManager& colors = *GetColorManager();
    const std::string savedText = OptionsHolder().ColorSchemeText;
    TColorScheme scheme;
    scheme.Colors[csSpecialSymbol] = 0x0000FF;
    OptionsHolder().ColorSchemeText = scheme.SaveToHex();
    colors.ApplyScheme(scheme);
    colors.UseSchemeColors();

    auto redIn = [&](TPar& par) {
        TLine& l = Line(par, 0);
        Canvas c(900, 120);
        Paint(l, c, View(true));
        int red = 0;
        for (int32_t k : {2, l.Count - 1})  // the tab arrow and the paragraph mark
            for (int32_t y = kTop; y < kTop + LinePaintHeight(l); ++y)
                for (int32_t x = X(l, k); x < X(l, k + 1); ++x) red += c.At(x, y) == 0x0000FFu;
        return red;
    };
    TPar& body = Par([](ParBuilder& b) { b.Text("ab").Tab().Text("cd"); });
    EXPECT_GT(redIn(body), 4);
    TPar& header = doc().AppendParagraph(stHeadersFooters);  // dimmed while the body is edited
    ParBuilder hb(header);
    hb.Attr(caFont, sans_).Attr(caSize, 24).Text("ab").Tab().Text("cd");
    hb.End();
    Break(header, 9000);
    EXPECT_EQ(redIn(header), 0);

    OptionsHolder().ColorSchemeText = savedText;
    colors.ApplyScheme(TColorScheme());
    if (made) FreeColorManager();
}

}  // namespace
