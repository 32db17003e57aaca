// What one key marks for painting again in the document window: the line
// it changed, the lines of a paragraph it broke again, or from the paragraph
// to the end of its page; and that what the window shows after a run of
// keys is what painting it all afresh shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "DocWindowFixture.h"
#include "support/OwnSpellchecker.h"
#include "docwindow/ViewLines.h"
#include "document/layout/Line.h"
#include "document/layout/LineMarks.h"
#include "document/layout/Page.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "proofing/Spellchecker.h"

using namespace docwindow_test;
using namespace platform;
using namespace platform::ui;

namespace {

std::vector<Rect> gMarked;
void Record(TDocForm&, const Rect& client) { gMarked.push_back(client); }

using TLineId = std::pair<int32_t, int32_t>;  // paragraph, line

// Small pages, so that the window shows two of them: the first with room
// below its text, the second starting with a paragraph of its own.
std::string TwoSmallPages() {
    std::string body =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720\\margr720"
        "\\margt720\\margb720\\f0\\fs24 First paragraph.\\par ";
    for (int i = 0; i < 4; ++i) body += "The ferry left the harbour a little after seven. ";
    body += "\\par Third.\\par\\pagebb On the next page.\\par And more.\\par}";
    return body;
}

// Twelve paragraphs of one to three lines on small pages.
std::string TwelveParagraphs() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720"
                      "\\margr720\\margt720\\margb720\\f0\\fs24 ";
    for (int p = 0; p < 12; ++p) {
        for (int i = 0; i < 1 + p % 3; ++i) rtf += "The ferry left the harbour a little after seven. ";
        rtf += "\\par ";
    }
    return rtf + "}";
}

// The words of the texts below, spelt right.
std::vector<std::string> KnownWords() {
    return {"above", "below", "the", "a", "at", "and", "ferry", "ferries", "boat", "boats", "left", "sailed",
            "harbor", "little", "after", "seven", "one", "two", "last", "her", "wonderful", "were", "late",
            "avatar", "wave", "tavern", "lay", "yves", "vat", "away"};
}

class DocFormRepaintTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        previous_ = SetViewRepaintObserver(&Record);
    }
    void TearDown() override {
        SetViewRepaintObserver(previous_);
        gMarked.clear();
        DocWindowFixture::TearDown();
    }

    Rect ClientRectOf(TLine& line) {
        const Rect v = LineViewRect(doc(), line);
        const Point tl = form().DocToClient(Point{v.left, v.top});
        return Rect{tl.x, tl.y, tl.x + v.Width(), tl.y + v.Height()};
    }
    // Whether the marks cover at least half of the rows of a client rectangle.
    static bool Covered(const Rect& r) {
        int rows = 0;
        const int32_t x = (r.left + r.right) / 2;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (const Rect& m : gMarked)
                if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) {
                    ++rows;
                    break;
                }
        return rows > 0 && rows * 2 >= r.Height();
    }
    // The lines on pages that the marks of one key cover.
    std::set<TLineId> RepaintedBy(uint16_t key) {
        PumpEvents(10);
        gMarked.clear();
        Key(key);
        std::set<TLineId> lines;
        for (int32_t p = 0; p < doc().StoryParCount[stMain]; ++p) {
            TPar* par = doc().Par(p);
            if (!par->Lines) continue;
            for (int32_t i = 0; i < int32_t(par->Lines->size()); ++i) {
                TLine& line = *(*par->Lines)[size_t(i)];
                if (line.Page && Covered(ClientRectOf(line))) lines.insert({p, i});
            }
        }
        return lines;
    }
    // The pixels that differ between what the window shows and what it
    // shows once painted afresh, the caret (it blinks on its own) aside.
    int DifferFromFullRepaint() {
        TDocForm& f = form();
        PumpEvents();
        const Rect caret = f.CaretClientRect();
        Bitmap shown = CaptureShown(f);
        f.InvalidateView();
        PumpEvents();
        Bitmap fresh = CaptureShown(f);
        if (shown.Width() != fresh.Width() || shown.Height() != fresh.Height()) return -1;
        DeviceContext a(shown), b(fresh);
        int differ = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                if (x >= caret.left - 1 && x <= caret.right && y >= caret.top - 1 && y <= caret.bottom) continue;
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++differ;
            }
        return differ;
    }
    // What checking in the background finds in a paragraph, shown afresh.
    void CheckParagraph(int32_t p) {
        TFragment all{};
        MakeDocPos(p, 0, all.Start);
        MakeDocPos(p, doc().Par(p)->Text.Size, all.End);
        CheckSpellingRange(doc(), all.Start, all.End);
        form().InvalidateView();
        PumpEvents(10);
    }
    int32_t PageOf(int32_t par, int32_t line) { return doc().PageIndexOf((*doc().Par(par)->Lines)[size_t(line)]->Page); }

    TViewRepaintObserver previous_ = nullptr;
};

TEST_F(DocFormRepaintTest, ALetterRepaintsItsLineAndAReWrapItsParagraphsChangedLines) {
    Open(TwoSmallPages(), 800, 760);
    TPar& par = *doc().Par(1);
    const int32_t lines = int32_t(par.Lines->size());
    ASSERT_GE(lines, 3);

    // A letter in the middle of the last line: that line only.
    const TLine& last = *par.Lines->back();
    Caret(1, last.Start + last.Count / 2);
    EXPECT_EQ(RepaintedBy('X'), (std::set<TLineId>{{1, lines - 1}}));

    // Letters at the start of the first line until a word moves on: the
    // lines that changed repaint, all of them in the paragraph.
    Caret(1, 0);
    std::vector<int32_t> counts;
    for (const auto& l : *par.Lines) counts.push_back(l->Count);
    std::set<TLineId> repainted;
    int k = 0;
    for (; k < 60; ++k) {
        repainted = RepaintedBy('W');
        if (par.Lines->front()->Count != counts.front() + k + 1) break;
    }
    ASSERT_LT(k, 60) << "a word moved on to the next line";
    ASSERT_EQ(int32_t(par.Lines->size()), lines) << "the paragraph kept its line count";
    EXPECT_GE(repainted.size(), 2u);
    for (const TLineId& id : repainted) EXPECT_EQ(id.first, 1) << "line " << id.second << " of paragraph " << id.first;
    EXPECT_TRUE(repainted.count({1, 0}));
    EXPECT_TRUE(repainted.count({1, 1}));
}

// A letter typed into the middle of a line that keeps its start repaints
// the line from the word it goes into on, and the rest of the line, which
// keeps its widths, moves as pixels; a line whose characters before it move
// as well (justified, centred) repaints whole. Proofing marks stay where
// the edit leaves them. Either way the window shows what a full repaint
// shows, also for slanted text and kerned pairs.
TEST_F(DocFormRepaintTest, ALetterInsideALineRepaintsItFromItsWord) {
    struct {
        const char* what;
        const char* format;
        const char* text;
        int fromWord;  // 1: from the word, 0: the whole line, -1: either
        int moved;     // 1: the line's end moves after some key, 0: after none, -1: either
    } cases[] = {
        {"plain text", "", "The ferry left the harbor a little after seven. ", 1, 1},
        {"slanted text", "\\i ", "The ferry left the harbor a little after seven. ", 1, 1},
        {"kerned pairs", "", "AVATAR WAVE TAVERN LAY AT YVES VAT AWAY. ", 1, 1},
        {"justified", "\\qj ", "The ferry left the harbor a little after seven. ", -1, -1},
        {"centred", "\\qc ", "The ferry left the harbor a little after seven. ", 0, 0},
        {"misspellings shown", "", "The ferry lfet the harbuor a little aftre seven. ", 1, -1},
    };
    const testing_support::OwnSpellchecker speller(KnownWords());
    const uint16_t flags = Options.Flags2;
    Options.Flags2 |= 0x80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200"
                          "\\margl720\\margr720\\margt720\\margb720\\f0\\fs24 Above.\\par ";
        rtf += c.format;
        for (int i = 0; i < 4; ++i) rtf += c.text;
        Open(rtf + "\\par Below.\\par}", 800, 760);
        TPar& par = *doc().Par(1);
        ASSERT_GE(par.Lines->size(), 3u);
        TLine* line = (*par.Lines)[1].get();
        // the first blank past the line's middle, before a kerned pair's second letter
        int32_t at = line->Start + line->Count / 2;
        while (at < line->Start + line->Count && par.Text.Data[at] != ' ') ++at;
        Caret(1, at + 2);
        CheckParagraph(1);
        EXPECT_EQ(line->ShowedMarks != 0, std::string(c.text).find("lfet") != std::string::npos) << "marks shown";
        // Letters, a blank and deletions at the same place: after each, the
        // window shows what a full repaint shows.
        bool endMoved = false;
        const uint16_t keys[] = {'A', 'V', VK_BACK, VK_DELETE, 'W', VK_SPACE, 'Q', VK_DELETE, VK_DELETE};
        for (size_t k = 0; k < std::size(keys); ++k) {
            SCOPED_TRACE(k);
            gMarked.clear();
            Key(keys[k]);
            line = (*par.Lines)[1].get();
            const Rect r = ClientRectOf(*line);
            const int32_t y = (r.top + r.bottom) / 2;
            const auto marked = [&](int32_t x) {
                return std::any_of(gMarked.begin(), gMarked.end(), [&](const Rect& m) {
                    return x >= m.left && x < m.right && y >= m.top && y < m.bottom;
                });
            };
            if (k == 0) {
                const Point caret = form().DocToClient(Point{LineViewX(doc(), *line, at + 3 - line->Start), 0});
                EXPECT_TRUE(marked(caret.x)) << "the letter's place";
                if (c.fromWord >= 0) EXPECT_EQ(!marked(r.left + 2), c.fromWord == 1) << "the line's start";
            }
            endMoved |= !marked(r.right - 4);
            EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
        }
        if (c.moved >= 0) EXPECT_EQ(endMoved, c.moved == 1) << "the line's end moved";
    }
    Options.Flags2 = flags;
}

// A letter deleted from "wonderfuls wonderful" makes the next word a
// doubled one: the check of the line gives it a mark, also where the line's
// pixels moved along rather than being painted, and the window shows what a
// full repaint shows. Sentences that differ before the edit round the widths
// after it differently, so that in some the rest of the line moves.
TEST_F(DocFormRepaintTest, AMarkTheLinesCheckGivesBesideWhatIsPaintedShows) {
    const testing_support::OwnSpellchecker speller(KnownWords());
    const uint16_t flags = Options.Flags2;
    Options.Flags2 |= sfCheckAsYouType | sfReportDoubled;
    // A line is checked as the program checks it before painting it.
    SetLineSpellcheck([](TDoc& d, int32_t p, int32_t from, int32_t to) {
        TDocPos a{}, b{};
        MakeDocPos(p, from, a);
        MakeDocPos(p, to, b);
        CheckSpellingRange(d, a, b, PendingWordStart(d));
    });
    bool moved = false;
    for (const char* start : {"The ferry left", "A ferry left", "Ferries left", "The boat left", "One ferry sailed",
                              "Two ferries left", "The last ferry left", "Her ferry left"}) {
        SCOPED_TRACE(start);
        const std::string text = std::string(start) + " at seven and wonderfuls wonderful boats were late. ";
        Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720"
             "\\margr720\\margt720\\margb720\\f0\\fs24 Above.\\par " + text + "\\par Below.\\par}",
             800, 760);
        TPar& par = *doc().Par(1);
        const int32_t then = int32_t(text.find("wonderfuls"));
        CheckParagraph(1);
        const auto flagged = [&] {
            for (int32_t i = 0; i < par.SpellProblemCount; ++i)
                if (par.Problem(i).Start == then + 10) return true;
            return false;
        };
        ASSERT_FALSE(flagged());
        Caret(1, then + 10);
        gMarked.clear();
        Key(VK_BACK);
        PumpEvents(10);
        TLine& line = *par.Lines->front();
        const Rect r = ClientRectOf(line);
        moved |= std::none_of(gMarked.begin(), gMarked.end(), [&](const Rect& m) {
            return r.right - 4 >= m.left && r.right - 4 < m.right && r.top + 2 >= m.top && r.top + 2 < m.bottom;
        });
        EXPECT_TRUE(flagged()) << "the next word is a doubled one";
        EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
    EXPECT_TRUE(moved) << "the end of a line moved";
    SetLineSpellcheck(nullptr);
    Options.Flags2 = flags;
}

// With spelling as you type, the word a blank ends is checked at once: that
// repaints the word's own lines, never the whole view (it happens at every
// word typed).
TEST_F(DocFormRepaintTest, AWordEndedWhileCheckingAsYouTypeRepaintsOnlyItsLine) {
    const uint16_t flags = Options.Flags2;
    Options.Flags2 |= 0x80;
    Open(TwoSmallPages(), 800, 760);
    const TLine& last = *doc().Par(1)->Lines->back();
    Caret(1, last.Start + last.Count);
    for (uint16_t k : {uint16_t(VK_SPACE), uint16_t('T'), uint16_t('E'), uint16_t('H')}) Key(k);
    EXPECT_NE(PendingWordStart(doc()), nullptr);
    const std::set<TLineId> repainted = RepaintedBy(VK_SPACE);
    Options.Flags2 = flags;
    EXPECT_EQ(PendingWordStart(doc()), nullptr);
    for (const Rect& m : gMarked) EXPECT_FALSE(m == form().TextArea()) << "the whole view marked";
    for (const TLineId& id : repainted) EXPECT_EQ(id.first, 1) << "line " << id.second << " of paragraph " << id.first;
    EXPECT_EQ(DifferFromFullRepaint(), 0);
}

TEST_F(DocFormRepaintTest, EnterRepaintsFromItsParagraphToTheEndOfItsPage) {
    Open(TwoSmallPages(), 800, 760);
    ASSERT_EQ(PageOf(3, 0), 1);
    const TLine& first = *doc().Par(1)->Lines->front();
    Caret(1, first.Start + first.Count / 2);
    const int32_t before = doc().StoryParCount[stMain];
    const std::set<TLineId> repainted = RepaintedBy(VK_RETURN);
    ASSERT_EQ(doc().StoryParCount[stMain], before + 1);
    ASSERT_EQ(PageOf(4, 0), 1) << "the first page had room for the new line";
    for (int32_t p = 1; p <= 3; ++p)
        for (int32_t i = 0; i < int32_t(doc().Par(p)->Lines->size()); ++i)
            EXPECT_TRUE(repainted.count({p, i})) << "line " << i << " of paragraph " << p;
    for (const TLineId& id : repainted) EXPECT_EQ(PageOf(id.first, id.second), 0) << "nothing of the next page";
    EXPECT_EQ(DifferFromFullRepaint(), 0);
}

// Enter at a paragraph's start puts an empty paragraph before it: the
// paragraph keeps its lines, which move down as pixels, unpainted, again
// and again, also where the lines are set closer than their text and the
// line above may reach into them, and where marks of capitals reach up
// into the line above.
TEST_F(DocFormRepaintTest, EnterAtAParagraphsStartMovesItsLinesAsPixels) {
    const uint16_t flags = Options.Flags2;
    Options.Flags2 |= sfCheckAsYouType;
    std::string close = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720"
                        "\\margr720\\margt720\\margb720\\f0\\fs24\\sl-220\\slmult0 ";
    for (int p = 0; p < 12; ++p)
        close += p == 1 ? "The wonderfuls left. \\par " : "The ferry left the harbour a little after seven. \\par ";
    // Capitals whose marks stand above the face's ascent, under a line
    // whose descenders go down to its bottom.
    std::string accents = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720"
                          "\\margr720\\margt720\\margb720\\f0\\fs24 ";
    for (int p = 0; p < 12; ++p)
        accents += p == 2 ? "\\'c5\\'c5 \\'c9\\'ca\\'d1 \\'c1\\'c2\\'c3\\'c4 \\'d6\\'dc\\'c8 \\par "
                          : "The jumpy quay plodding gypsy yearly. \\par ";
    struct {
        const char* what;
        std::string rtf;
        bool close;
        bool moves = true;  // the paragraph's lines move unpainted
        bool above = true;  // the line above the new paragraph is painted again
    } cases[] = {
        {"lines apart", TwelveParagraphs(), false, true, false},
        {"lines closer than their text, a zigzag above", close + "}", true},
        {"accented capitals under a line of descenders", accents + "}", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDocForm& f = Open(c.rtf, 700, 420);
        const int32_t p = 2;
        TPar* par = doc().Par(p);
        if (c.close) {
            CheckParagraph(p - 1);
            ASSERT_GT(doc().Par(p - 1)->SpellProblemCount, 0) << "a zigzag under the line above";
            ASSERT_TRUE(doc().Par(p - 1)->Lines->front()->Overhangs);
        }
        Caret(p, 0);
        for (int32_t k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            PumpEvents(10);
            gMarked.clear();
            Key(VK_RETURN);
            ASSERT_EQ(doc().Par(p + k), par) << "the paragraph moved down as it was";
            // Nothing of the old paragraph's first line reached up into the
            // line above the new one, which keeps its pixels.
            if (!c.above) EXPECT_FALSE(Covered(ClientRectOf(*doc().Par(p + k - 2)->Lines->back())));
            for (size_t i = 0; i < par->Lines->size(); ++i) {
                const Rect r = ClientRectOf(*(*par->Lines)[i]);
                ASSERT_TRUE(r.top >= f.TextArea().top && r.bottom <= f.TextArea().bottom);
                if (!c.moves) continue;
                EXPECT_FALSE(Covered(r)) << "line " << i << " painted again";
                // Below the caret's line nothing of it is painted at all.
                if (i > 0)
                    for (const Rect& m : gMarked)
                        EXPECT_TRUE(m.bottom <= r.top || m.top >= r.bottom || m.right <= r.left || m.left >= r.right)
                            << "line " << i << " touched";
            }
            EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
        }
    }
    Options.Flags2 = flags;
}

// The rings and accents of capitals stand above the line's band, in the
// line above: typed, they show there; deleted, they leave it; letters typed
// before them move them along, marks and all.
TEST_F(DocFormRepaintTest, MarksOfCapitalsInTheLineAboveComeAndGoWithTheirLetters) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720"
                      "\\margr720\\margt720\\margb720\\f0\\fs24 ";
    for (int p = 0; p < 12; ++p)
        rtf += p == 3 ? "\\'c5\\'c9 under \\'d1\\'c2 the line \\'ca\\'c5 above. \\par " : "The jumpy quay plodding gypsy yearly. \\par ";
    Open(rtf + "}", 700, 420);
    const auto step = [&](const char* what, auto&& act) {
        SCOPED_TRACE(what);
        act();
        EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    };
    Caret(2, 0);
    for (const char* typed : {"\xc3\x8a", "\xc3\x91", "\xc3\x85"})
        step("a capital typed", [&] { ASSERT_TRUE(SimulateTyping(typed)); });
    for (int k = 0; k < 3; ++k) step("a capital deleted", [&] { Key(VK_BACK); });
    Caret(3, 4);
    for (uint16_t key : {uint16_t('W'), uint16_t('W'), uint16_t(VK_SPACE), uint16_t(VK_BACK), uint16_t(VK_BACK)})
        step("a letter before them", [&] { Key(key); });
    Caret(3, 0);
    step("a capital deleted before others", [&] { Key(VK_DELETE); });
}

// What a paint lets through can be pieces far apart (a strip a pixel move
// uncovered, a caret's old place): each piece shows what a whole repaint
// shows, the glyphs of the text in it too.
TEST_F(DocFormRepaintTest, APaintInPiecesShowsInEachWhatAWholeRepaintShows) {
    TDocForm& f = Open(TwelveParagraphs(), 700, 420);
    Caret(6, 0);
    PumpEvents(10);
    const Rect a = ClientRectOf(*doc().Par(1)->Lines->front());
    const Rect b = ClientRectOf(*doc().Par(2)->Lines->back());
    f.InvalidateRect(Rect{a.left + 20, a.top, a.left + 34, a.bottom});
    f.InvalidateRect(Rect{a.left + 150, a.top + 3, a.left + 157, a.bottom - 2});
    f.InvalidateRect(Rect{b.left + 60, b.top + 1, b.left + 90, b.top + 6});
    f.InvalidateRect(Rect{b.left + 200, b.top, b.right, b.bottom});
    PumpEvents();
    EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
}

// A long paragraph that gains or loses a line at its end: its leading
// lines kept their text and places and are not painted again (the one
// just above the first changed line aside: glyphs reach across), and the
// window shows what a full repaint shows.
TEST_F(DocFormRepaintTest, ALineGainedOrLostLeavesTheParagraphsLeadingLinesUnpainted) {
    struct {
        const char* what;
        uint16_t key;
        int32_t lineChange;
        int32_t firstChanged;  // the first changed line, counted back from the edited one
        bool beginsPage;       // the paragraph begins a page, the one before ending the page before
    } cases[] = {
        {"letters until a line is gained", 'W', +1, 0, false},
        // the line before takes the paragraph's mark
        {"Backspace until a line is lost", VK_BACK, -1, 1, false},
        {"letters until a line is gained, on a page of its own", 'W', +1, 0, true},
        {"Backspace until a line is lost, on a page of its own", VK_BACK, -1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw9000\\paperh9000"
                          "\\margl720\\margr720\\margt720\\margb720\\f0\\fs24 Above.\\par ";
        if (c.beginsPage) rtf += "\\pagebb ";
        for (int i = 0; i < 12; ++i) rtf += "The ferry left the harbour a little after seven. ";
        Open(rtf + "\\par Below.\\par}", 800, 760);
        TPar& par = *doc().Par(1);
        const int32_t lines = int32_t(par.Lines->size());
        ASSERT_GE(lines, 6);
        ASSERT_EQ(PageOf(1, 0), c.beginsPage ? 1 : 0);
        Caret(1, par.Text.Size - 1);
        std::set<TLineId> repainted;
        int32_t edited = 0;
        int k = 0;
        for (; k < 90 && int32_t(par.Lines->size()) == lines; ++k) {
            edited = int32_t(par.Lines->size()) - 1;
            repainted = RepaintedBy(c.key);
        }
        ASSERT_EQ(int32_t(par.Lines->size()), lines + c.lineChange);
        for (int32_t i = 0; i + 1 < edited - c.firstChanged; ++i) EXPECT_FALSE(repainted.count({1, i})) << "line " << i;
        EXPECT_TRUE(std::any_of(repainted.begin(), repainted.end(),
                                [&](const TLineId& id) { return id.first == 1 && id.second >= edited - c.firstChanged; }))
            << "the edited line";
        EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
}

// A paragraph that gains or loses a line moves the lines below it, on its
// page and on the visible pages after it: their pixels move with them and
// are not painted again, and the window shows what a full repaint shows,
// also when a line still waiting to be painted moves.
TEST_F(DocFormRepaintTest, ALineGainedOrLostMovesTheLinesBelowAsPixels) {
    TDocForm& f = Open(TwelveParagraphs(), 700, 760);
    const int32_t p = 1;
    const size_t lines = doc().Par(p)->Lines->size();
    // The lines of later paragraphs the window shows that no mark covers.
    const auto unpaintedBelow = [&] {
        int count = 0;
        for (int32_t q = p + 1; q < doc().StoryParCount[stMain]; ++q)
            for (const auto& line : *doc().Par(q)->Lines) {
                if (!line->Page) continue;
                const Rect r = ClientRectOf(*line);
                if (r.top >= f.TextArea().top && r.bottom <= f.TextArea().bottom && !Covered(r)) ++count;
            }
        return count;
    };
    struct {
        const char* what;
        uint16_t key;
        size_t lines;  // the paragraph's line count the keys go on to
    } cases[] = {
        {"letters until the paragraph gains a line", 'W', lines + 1},
        {"Backspace until it loses it again", VK_BACK, lines},
    };
    Caret(p, doc().Par(p)->Text.Size - 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int k = 0;
        for (; k < 80 && doc().Par(p)->Lines->size() != c.lines; ++k) {
            PumpEvents(10);
            gMarked.clear();
            Key(c.key);
        }
        ASSERT_LT(k, 80);
        EXPECT_GE(unpaintedBelow(), 4) << "lines below moved without being painted";
        EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
    // A change below still waiting to be painted when the lines move.
    TPar& below = *doc().Par(p + 1);
    Caret(p + 1, below.Lines->front()->Count / 2);
    ASSERT_TRUE(SimulateKey('X'));
    Caret(p, doc().Par(p)->Text.Size - 1);
    for (int k = 0; k < 80 && doc().Par(p)->Lines->size() == lines; ++k) ASSERT_TRUE(SimulateKey('W'));
    ASSERT_EQ(doc().Par(p)->Lines->size(), lines + 1);
    EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
}

// A line gained in the first column moves text on into the next: the
// window shows what a full repaint shows, higher up the next column too.
TEST_F(DocFormRepaintTest, ALineGainedInAColumnRepaintsTheTextItPushesIntoTheNextColumn) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw9000\\paperh5200\\margl720"
                      "\\margr720\\margt720\\margb720\\cols2\\f0\\fs24 ";
    for (int p = 0; p < 16; ++p) rtf += "The ferry left the harbour a little after seven. \\par ";
    Open(rtf + "}", 800, 760);
    const int32_t p = 1;
    const size_t lines = doc().Par(p)->Lines->size();
    Caret(p, doc().Par(p)->Text.Size - 1);
    for (int k = 0; k < 80 && doc().Par(p)->Lines->size() == lines; ++k) Key('W');
    ASSERT_EQ(doc().Par(p)->Lines->size(), lines + 1);
    EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
}

TEST_F(DocFormRepaintTest, AfterEachKeyTheWindowShowsWhatAFullRepaintShows) {
    TDocForm& f = Open(TwelveParagraphs(), 700, 420);
    ASSERT_FALSE(CaptureShown(f).IsEmpty()) << "the screen shows the window's pixels";
    Caret(2, 10);
    std::vector<uint16_t> keys = {'A', 'B', VK_SPACE, 'C', VK_BACK, VK_DELETE, VK_RETURN, 'D', VK_BACK, VK_BACK};
    // the caret stepping along its line and leaping to its ends
    keys.insert(keys.end(), {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_END, VK_LEFT, VK_HOME, VK_RIGHT});
    keys.insert(keys.end(), 20, VK_DOWN);
    keys.insert(keys.end(), {'E', VK_RETURN, VK_BACK});
    keys.insert(keys.end(), 24, VK_UP);
    keys.insert(keys.end(), {'F', VK_DELETE});
    const int32_t startY = doc().ScrollOrigin[1];
    bool scrolled = false;
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        Key(keys[k]);
        scrolled |= doc().ScrollOrigin[1] != startY;
        ASSERT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
    EXPECT_TRUE(scrolled) << "the run scrolled the view";
}

// A caret hidden while a change is laid out stays drawn until it shows
// again; where it does not show again, nothing of it is left behind.
TEST_F(DocFormRepaintTest, AHiddenCaretLeavesNothingBehind) {
    struct {
        const char* what;
        std::vector<uint16_t> keys;
        bool blur;
    } cases[] = {
        {"a selection", {VK_RETURN, 'A', VK_RIGHT | 0x8000}, false},
        {"the focus gone", {VK_RETURN, 'A'}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDocForm& f = Open(TwelveParagraphs(), 700, 420);
        Caret(2, 0);
        PumpEvents(10);
        for (uint16_t k : c.keys) {
            if (k & 0x8000) Key(uint16_t(k & 0x7FFF), ssShift);
            else Key(k);
        }
        if (c.blur) f.Perform(WM_KILLFOCUS);
        PumpEvents(10);
        ASSERT_FALSE(f.State & dwsCaretShown);
        ASSERT_TRUE(f.CaretClientRect().IsEmpty());
        EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
}

// A key whose change takes the caret out of the window scrolls the view:
// the window's pixels move, and what the move uncovers and what the change
// touched are painted, never the whole view.
TEST_F(DocFormRepaintTest, AnEditThatScrollsTheViewMovesItsPixels) {
    struct {
        const char* what;
        uint16_t key;
        bool atBottom;  // the caret's line at the window's bottom, else at its top
    } cases[] = {
        {"Enter at the bottom line", VK_RETURN, true},
        {"letters wrapping past the bottom line", 'W', true},
        {"Backspace joining with a paragraph above the window", VK_BACK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDocForm& f = Open(TwelveParagraphs(), 700, 420);
        const int32_t p = 5;
        TPar& par = *doc().Par(p);
        if (c.atBottom) {
            Caret(p, par.Text.Size - 1);
        } else {
            Caret(p, 0);
        }
        TLine& line = c.atBottom ? *par.Lines->back() : *par.Lines->front();
        const Rect v = LineViewRect(doc(), line);
        doc().ScrollTo(Point{doc().ScrollOrigin[0], c.atBottom ? v.bottom - f.TextArea().Height() : v.top});
        PumpEvents(10);
        const int32_t startY = doc().ScrollOrigin[1];
        for (int k = 0; k < 80 && doc().ScrollOrigin[1] == startY; ++k) {
            gMarked.clear();
            Key(c.key);
        }
        ASSERT_NE(doc().ScrollOrigin[1], startY) << "the key scrolled the view";
        for (const Rect& m : gMarked) EXPECT_FALSE(m == f.TextArea()) << "the whole view marked";
        EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
}

// Lines moving down their page move across the whole view where the page
// is alone on its rows; beside another page they move within their own.
TEST_F(DocFormRepaintTest, LinesMovingBesideAnotherPageLeaveThatPageAsItWas) {
    Open(TwelveParagraphs(), 1100, 420);
    ASSERT_GE(doc().Pages.size(), 2u);
    const TPage& right = *doc().Pages[1];
    ASSERT_GT(right.Rect.left, doc().Pages[0]->Rect.right) << "two pages a row";
    // the first paragraph to end on the right-hand page, with more below it
    int32_t p = 0;
    while (p < 10 && doc().Par(p)->Lines->back()->Page != &right) ++p;
    ASSERT_EQ(doc().Par(p)->Lines->back()->Page, &right);
    Caret(p, doc().Par(p)->Text.Size - 1);
    PumpEvents(10);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        Key(VK_RETURN);
        ASSERT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint";
    }
}

// The middle button's mark stands where the button went down while the
// view runs under it, and goes with the release.
TEST_F(DocFormRepaintTest, TheAutoScrollMarkStaysAtItsOriginWhileTheViewRunsAndGoesWithTheRelease) {
    TDocForm& f = Open(TwelveParagraphs(), 700, 420);
    ASSERT_FALSE(CaptureShown(f).IsEmpty()) << "the screen shows the window's pixels";
    const Point origin{300, 150};
    SimulateButton(f, mbMiddle, true, origin.x, origin.y);
    PumpEvents();
    {
        Bitmap shown = CaptureShown(f);
        DeviceContext dc(shown);
        EXPECT_EQ(dc.GetPixel(origin.x + 1, origin.y + 1) & 0xFFFFFF, 0x000000u) << "the dot at the origin";
        EXPECT_EQ(dc.GetPixel(origin.x + 8, origin.y + 8) & 0xFFFFFF, 0xFFFFFFu) << "the disc around it";
    }
    if (const std::string dir = testing_support::ShotDir(); !dir.empty())
        EXPECT_TRUE(SaveControlImage(f, dir + "/docwindow-autoscroll-mark.png"));
    SimulateMouseHover(f, origin.x, origin.y + 100);
    for (int k = 0; k < 3; ++k) f.Perform(WM_TIMER, kWheelAutoScrollTimer);
    ASSERT_GT(doc().ScrollOrigin[1], 0) << "the view ran down";
    // Back at the origin the view stands still while the pictures are taken.
    SimulateMouseHover(f, origin.x, origin.y);
    EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint while it runs";
    SimulateButton(f, mbMiddle, false, origin.x, origin.y + 100);
    EXPECT_EQ(DifferFromFullRepaint(), 0) << "pixels that differ from a full repaint after the release";
}

}  // namespace

