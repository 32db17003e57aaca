// The left button in the document window, driven by real toolkit mouse
// events: a click places the caret, a double click takes the word, a third
// click the paragraph, Shift extends, Ctrl takes the sentence, a drag
// selects by the unit the press chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DocWindowFixture.h"
#include "docwindow/HitTest.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Par.h"
#include "document/layout/Caret.h"
#include "document/model/Positions.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/toolbars/FloatingToolbar.h"
#include "docwindow/ViewLines.h"
#include "document/layout/LinePainter.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "foundation/storage/Options.h"
#include "platform/system/Shell.h"
#include "platform/ui/StdCtrls.h"

using namespace docwindow_test;
using namespace platform::ui;
using platform::Point;

namespace {

// Start paragraph and offset, then end paragraph and offset. The comparison takes in all four, so
// an empty range at the right place differs from one elsewhere.
struct Range {
    int32_t sp, so, ep, eo;
    bool operator==(const Range&) const = default;
};

// Tests find their points with PointAt before the first press, because finding one moves the
// caret, and then play a gesture through these helpers. The link tests build on this class and add
// a launcher of their own.
class DocFormMouseTest : public DocWindowFixture {
protected:
    // The client point of a caret position, halfway up its line.
    // The selection's single range, or the caret as an empty one.
    Range Selected() {
        const TCompoundFragment& sel = *doc().Selection;
        // With nothing selected the caret comes back as a range of no length, so a click and a
        // drag can be checked with the same comparison. With several ranges this gives the first;
        // tests of those read the selection itself.
        if (!HasSelection(doc())) return {doc().Caret.Par, doc().Caret.Offset, doc().Caret.Par, doc().Caret.Offset};
        const TFragment& f = sel.Items(0);
        return {f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset};
    }
    void Down(Point p, ShiftState s = 0) { SimulateMouseDown(form(), p.x, p.y, s); }
    void Move(Point p, ShiftState s = 0) { SimulateMouseMove(form(), p.x, p.y, s); }
    void Up(Point p, ShiftState s = 0) { SimulateMouseUp(form(), p.x, p.y, s); }
    // Sends what the toolkit sends for a double click: a whole ordinary click, then a press marked
    // as double and its release. The first click acts too, so it has already placed the caret when
    // the second press comes. A Down at the same point right afterwards counts as the third click.
    void DoubleClick(Point p, ShiftState s = 0) {
        Down(p, s);
        Up(p, s);
        SimulateMouseDoubleDown(form(), p.x, p.y, s);
        Up(p, s);
    }
};

TEST_F(DocFormMouseTest, ClickDoubleClickAndThirdClickSelectCaretWordParagraph) {
    Open(TwoShortParagraphs());
    const Point inBeta = PointAt(0, 8);  // "be|ta"
    Down(inBeta);
    Up(inBeta);
    EXPECT_EQ(Selected(), (Range{0, 8, 0, 8}));
    DoubleClick(inBeta);
    const Range word = Selected();
    EXPECT_EQ(word.so, 6);
    EXPECT_GE(word.eo, 10);  // "beta", with the space after it or not
    EXPECT_LE(word.eo, 11);
    EXPECT_EQ(doc().Caret.Offset, 6);  // the caret sits at the word's start
    // The same point, with no move since the double click, so this ordinary press is taken as the
    // third click and selects the paragraph.
    Down(inBeta);
    Up(inBeta);
    const Range para = Selected();
    EXPECT_EQ(para.sp, 0);
    EXPECT_EQ(para.so, 0);
    // The end may be given either as a place in the next paragraph or as the end of this one; both
    // mean that the whole paragraph is taken.
    EXPECT_TRUE(para.ep == 1 || para.eo >= 32) << para.ep << " " << para.eo;
}

TEST_F(DocFormMouseTest, MovesAfterADoubleClickMakeTheNextPressAnOrdinaryClick) {
    Open(TwoShortParagraphs());
    const Point inBeta = PointAt(0, 8);
    DoubleClick(inBeta);
    // Moves of a few pixels with no button held. The press that follows is back at the very point
    // of the double click, so these moves alone make the difference between a caret at 8 and the
    // whole paragraph.
    for (int i = 0; i < 3; ++i) SimulateMouseMove(form(), inBeta.x + 1 + i, inBeta.y, 0);
    Down(inBeta);
    Up(inBeta);
    EXPECT_EQ(Selected(), (Range{0, 8, 0, 8}));
}

TEST_F(DocFormMouseTest, ShiftClickExtendsAndCtrlClickTakesTheSentence) {
    Open(TwoShortParagraphs());
    // Points first: finding one moves the caret.
    const Point inAlpha = PointAt(0, 1), inGamma = PointAt(0, 13), inDelta = PointAt(0, 20), second = PointAt(1, 0);
    // Shift: from the caret to the click (whole words, the option's default).
    Down(inAlpha);
    Up(inAlpha);
    Down(inGamma, ssShift);
    Up(inGamma, ssShift);
    Range r = Selected();
    // The caret was at 1 and the click at 13. By whole words the range grows at both ends: back to
    // 0, the start of "Alpha", and on to 16, the end of "gamma".
    EXPECT_EQ(r.so, 0);
    EXPECT_GE(r.eo, 16);  // to the end of "gamma"
    // Ctrl: the sentence under the pointer, from its start.
    Down(second);
    Up(second);
    // The click in the second paragraph has dropped the Shift selection. With a selection still
    // there, Ctrl would start a further range instead of taking the sentence.
    Down(inDelta, ssCtrl);
    Up(inDelta, ssCtrl);
    r = Selected();
    EXPECT_EQ(r.sp, 0);
    // "Alpha beta gamma. " has 18 characters, so the second sentence starts at offset 18.
    EXPECT_EQ(r.so, 18);
    EXPECT_GE(r.eo, 31);
}

TEST_F(DocFormMouseTest, DraggingSelectsAndAClickInsideTheSelectionCollapsesIt) {
    Open(TwoShortParagraphs());
    struct Case {
        const char* what;
        bool wholeWords;
        int32_t from, to;
        Range expected;
    };
    // With whole words on, a drag that stays inside one word still selects by characters, 1 to 3.
    // One from "Alpha" into "beta" widens to both words, 0 to 10, in either direction; with the
    // option off it keeps the exact offsets, 1 to 8.
    const Case cases[] = {
        {"inside one word, characters", true, 1, 3, {0, 1, 0, 3}},
        {"across words, whole words", true, 1, 8, {0, 0, 0, 10}},
        {"across words, option off", false, 1, 8, {0, 1, 0, 8}},
        {"backwards, whole words", true, 8, 1, {0, 0, 0, 10}},
        {"back to the start, nothing", true, 3, 3, {0, 3, 0, 3}},
    };
    struct Restore {
        // Runs however the test ends, as the option is global and the last case may have left it
        // either way.
        ~Restore() { Options.Edit.SelWholeWords = true; }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options.Edit.SelWholeWords = c.wholeWords;
        const Point from = PointAt(0, c.from), to = PointAt(0, c.to), second = PointAt(1, 0);
        // A click in the other paragraph drops what the case before selected, so the press at the
        // start of the drag does not land in a selection.
        Down(second);
        Up(second);
        Down(from);
        // A detour to the right first, so that the drag is really under way. The last case needs
        // it: its end is its start, and without the detour the pointer would never have moved.
        Move(Point{from.x + 30, from.y});
        Move(to);
        Up(to);
        Range r = Selected();
        if (c.expected.eo == 10 && r.eo == 11) r.eo = 10;  // the word may take its space
        EXPECT_EQ(r, c.expected) << r.so << ".." << r.eo;
    }
    // A click inside the selection, released where it went down, collapses it there.
    const Point inBeta = PointAt(0, 8), inWord = PointAt(0, 7);
    DoubleClick(inBeta);
    // Three moves without a button, so that the next press is an ordinary click and not the third
    // of a series.
    SimulateMouseMove(form(), inBeta.x + 50, inBeta.y + 50, 0);
    SimulateMouseMove(form(), inBeta.x + 60, inBeta.y + 50, 0);
    SimulateMouseMove(form(), inBeta.x + 70, inBeta.y + 50, 0);
    ASSERT_TRUE(HasSelection(doc()));
    // A press inside a selection may be the start of dragging it, so the selection stands until
    // the release shows that it was a click.
    Down(inWord);
    Up(inWord);
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 7);
}

} // namespace

namespace {

// An address written as text, and a link field.
std::string LinkFixture() {
    // In the first paragraph "See " takes offsets 0 to 3, the address 4 to 18 and "today" starts
    // at 20. So the tests use 8 and 12 for places in the address and 22 for one in the word after
    // it.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
           "See www.example.com today.\\par Or {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}"
           "{\\fldrslt this link}} here.\\par}";
}

// Takes over the launcher, so following a link leaves an entry in launched_ and opens nothing.
// TearDown puts the real one back and also resets the Ctrl option that one of the tests changes.
class DocFormLinkTest : public DocFormMouseTest {
protected:
    void SetUp() override {
        DocFormMouseTest::SetUp();
        // The launcher refers to this fixture object, so it must not stay installed after the
        // object is gone.
        previous_ = platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            // The address is the last argument. An empty command line is noted as "", so that
            // every launch still counts as one entry.
            launched_.push_back(argv.empty() ? "" : argv.back());
            return true;
        });
    }
    void TearDown() override {
        platform::SetLauncher(previous_);
        Options.Edit.CtrlClkToFollowHLink = true;
        DocFormMouseTest::TearDown();
    }
    platform::Launcher previous_;
    std::vector<std::string> launched_;
};

TEST_F(DocFormLinkTest, CtrlClickOpensAPlainAddressAndStartsARangeWithASelection) {
    Open(LinkFixture());
    const Point onAddress = PointAt(0, 8), further = PointAt(0, 12), inToday = PointAt(0, 22);
    Down(onAddress, ssCtrl);
    Up(onAddress, ssCtrl);
    // Stops the test when nothing was launched, since the next line reads the first entry.
    ASSERT_EQ(launched_.size(), 1u);
    EXPECT_NE(launched_[0].find("www.example.com"), std::string::npos) << launched_[0];
    EXPECT_FALSE(HasSelection(doc()));
    // With a selection the same press starts a further range instead.
    DoubleClick(inToday);
    ASSERT_TRUE(HasSelection(doc()));
    Down(onAddress, ssCtrl);
    Move(further, ssCtrl);
    Up(further, ssCtrl);
    EXPECT_EQ(launched_.size(), 1u);
    // The word "today" from the double click and the stretch of the address just dragged over. The
    // launch count stays at the 1 from before, so the press did not follow the address this time.
    EXPECT_EQ(doc().Selection->Count(), 2);
}

TEST_F(DocFormLinkTest, ALinkFieldIsFollowedAtTheReleaseOnlyWhenThePointerStayedAndCtrlAsksForIt) {
    Open(LinkFixture());
    const Point onLink = PointAt(1, 6);
    struct Case {
        const char* what;
        bool ctrlToFollow;
        ShiftState shift;
        // The third case releases three pixels to the side, probably still over the link. It is
        // the movement that keeps the link from being followed, not where the pointer ends.
        int dx;  // where the release is, from the press
        size_t followed;
    };
    const Case cases[] = {
        {"plain click, Ctrl wanted", true, 0, 0, 0},
        {"Ctrl+click", true, ssCtrl, 0, 1},
        {"Ctrl, moved before the release", true, ssCtrl, 3, 0},
        {"plain click, Ctrl not wanted", false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Launches are counted for each case by itself, so what an earlier case opened does not
        // count here.
        launched_.clear();
        Options.Edit.CtrlClkToFollowHLink = c.ctrlToFollow;
        Down(onLink, c.shift);
        Up(Point{onLink.x + c.dx, onLink.y}, c.shift);
        EXPECT_EQ(launched_.size(), c.followed);
        if (c.followed == 1) EXPECT_NE(launched_[0].find("example.org"), std::string::npos);
    }
}

} // namespace

namespace {

// Each row: a gesture in the selection bar left of a line (or in the
// text), and the range it leaves selected.
TEST_F(DocFormMouseTest, TheSelectionBarTakesLinesParagraphsAndTheStory) {
    Open(ThreeParagraphs());
    const Point line0 = PointAt(0, 0), long0 = PointAt(1, 0), last = PointAt(2, 0);
    // Twenty pixels left of the start of a line lies in the selection bar, which the hit test
    // below confirms for the long paragraph.
    const auto bar = [&](Point p) { return Point{p.x - 20, p.y}; };
    TDocHitInfo hit;
    form().HitTest(bar(long0), hit);
    ASSERT_EQ(hit.Zone, hzLeftOfLine);
    ASSERT_NE(hit.Line, nullptr);
    // Where the first line breaks depends on the font and the width, so its end is taken from the
    // layout and not written as a number.
    const int32_t firstLineEnd = hit.Line->Start + hit.Line->Count;
    const int32_t storyEnd = doc().Par(2)->Text.Size;
    struct Case {
        const char* what;
        // The gestures run later, inside the loop, and capture the points by reference; the
        // expected ranges are worked out at once, when the table is built.
        std::function<void()> gesture;
        Range expected;
    };
    const Case cases[] = {
        {"click: the line", [&] { Down(bar(long0)); Up(bar(long0)); }, {1, 0, 1, firstLineEnd}},
        {"double click: the paragraph", [&] { DoubleClick(bar(long0)); }, {1, 0, 1, doc().Par(1)->Text.Size}},
        {"drag: line to line", [&] { Down(bar(line0)); Move(bar(long0)); Up(bar(long0)); }, {0, 0, 1, firstLineEnd}},
        {"Ctrl+click without a selection: the story",
         [&] { Down(last); Up(last); Down(bar(long0), ssCtrl); Up(bar(long0), ssCtrl); }, {0, 0, 2, storyEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click in the last paragraph before every gesture: it drops the previous selection and
        // keeps the first press of the gesture from continuing the clicks of the case before.
        Down(last);
        Up(last);
        c.gesture();
        Range r = Selected();
        // The last paragraph's mark may or may not belong to the story's range.
        if (c.expected.ep == 2 && r.ep == 2 && r.eo == storyEnd - 1) r.eo = storyEnd;
        EXPECT_EQ(r, c.expected) << r.sp << ":" << r.so << ".." << r.ep << ":" << r.eo;
    }
}

TEST_F(DocFormMouseTest, WithDragAndDropOffAClickInASelectionPlacesTheCaretAtOnce) {
    Open(TwoShortParagraphs());
    struct Restore {
        ~Restore() { Options.Edit.DragDrop = true; }
    } restore;
    Options.Edit.DragDrop = false;
    const Point inBeta = PointAt(0, 8), inWord = PointAt(0, 7);
    DoubleClick(inBeta);
    // Moves away without a button, so that the press below is a first click. As a third click it
    // would take the paragraph, and the selection would still be there.
    for (int i = 0; i < 3; ++i) Move(Point{inBeta.x + 40 + i, inBeta.y + 40});
    ASSERT_TRUE(HasSelection(doc()));
    Down(inWord);
    // Checked between press and release on purpose: with dragging switched on, the selection would
    // stand until the button comes up.
    EXPECT_FALSE(HasSelection(doc()));  // before the release
    EXPECT_EQ(doc().Caret.Offset, 7);
    Up(inWord);
}

TEST_F(DocFormMouseTest, ADoubleClickOnTheHeaderBandEditsItAndOnTheTextLeavesIt) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\sectd{\\header\\pard Top\\par}"
         "\\pard\\f0\\fs24 Alpha beta gamma.\\par}");
    TField* header = doc().Pages[0]->Header;
    ASSERT_NE(header, nullptr);
    const Point text = PointAt(0, 3);
    // The band lies above the first line of the body.
    Point band = text;
    TDocHitInfo hit;
    // Climbs from the text one pixel at a time until the hit test reports the header, so the test
    // needs no knowledge of the margins. If the top is reached without finding it, the assertion
    // below stops the test.
    for (; band.y > 0; --band.y) {
        form().HitTest(band, hit);
        if (hit.Zone == hzHeader) break;
    }
    ASSERT_EQ(hit.Zone, hzHeader);
    DoubleClick(band);
    EXPECT_EQ(doc().EditedHeaderFooter, header);
    // The double click has to end the editing of the header as well as reach the body, where the
    // caret then stands in paragraph 0.
    DoubleClick(text);
    EXPECT_EQ(doc().EditedHeaderFooter, nullptr);
    EXPECT_EQ(doc().Caret.Par, 0);
}

} // namespace

namespace {

// The pointer's shape over what lies under it, no button held.
TEST_F(DocFormLinkTest, ThePointerShowsWhatAClickThereWouldDo) {
    Open(LinkFixture());
    const Point onText = PointAt(0, 1), onAddress = PointAt(0, 8), onLink = PointAt(1, 6), inToday = PointAt(0, 22);
    const Point bar{onText.x - 20, onText.y};
    struct Case {
        const char* what;
        Point at;
        ShiftState shift;
        int32_t cursor;
    };
    // The link gives one cursor without Ctrl and another with it, because with the default option
    // a click follows it only with Ctrl. An address written as text shows the same cursor as a
    // link field.
    const Case cases[] = {
        {"text", onText, 0, 9},
        {"selection bar", bar, 0, 11},
        {"link, no Ctrl", onLink, 0, 9},
        {"link, Ctrl", onLink, ssCtrl, 20},
        {"address, Ctrl", onAddress, ssCtrl, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulateMouseHover(form(), c.at.x, c.at.y, c.shift);
        EXPECT_EQ(ControlCursor(form()), c.cursor);
    }
    // Over a selection: the arrow, for dragging it.
    DoubleClick(inToday);
    // One pixel beside the double click, so the pointer is still over the word that was just
    // selected.
    for (int i = 0; i < 3; ++i) SimulateMouseHover(form(), inToday.x + 1, inToday.y, 0);
    EXPECT_EQ(ControlCursor(form()), 1);
}

} // namespace

namespace {

TEST_F(DocFormMouseTest, AltDragSelectsAColumnBlockAndShortLinesGiveNoRange) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
         "Alpha beta gamma\\par Hi\\par Alpha beta gamma\\par}");
    // Offsets 6 and 10 enclose "beta". The drag runs from its start in the first paragraph to its
    // end in the third, across the short line "Hi".
    const Point from = PointAt(0, 6), to = PointAt(2, 10);
    Down(from, ssAlt);
    Move(Point{from.x + 5, from.y + 5}, ssAlt);
    Move(to, ssAlt);
    Up(to, ssAlt);
    const TCompoundFragment& sel = *doc().Selection;
    // The block covers three lines, but "Hi" ends left of its columns and gives no range, so there
    // are two and not three.
    ASSERT_EQ(sel.Count(), 2);
    EXPECT_TRUE(sel.Block);
    // The same text in both lines: the same columns.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The ranges lie in paragraphs 0 and 2, hence twice the index; paragraph 1 is the short
        // one.
        EXPECT_EQ(sel.Items(i).Start.Par, 2 * i);
        EXPECT_EQ(sel.Items(i).Start.Offset, 6);
        EXPECT_EQ(sel.Items(i).End.Offset, 10);
    }
}

} // namespace

namespace {

TEST_F(DocFormMouseTest, ClickAndTypeFormatsOnADoubleClickAndAnUntypedOneGoesAtTheNextClick) {
    struct Restore {
        ~Restore() { Options.Edit.ClickType = false; }
    } restore;
    Options.Edit.ClickType = true;
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Text.\\par\\par}");
    // The text ends with an empty paragraph, and that is the one to be formatted by the double
    // click.
    const int32_t last = doc().ParCount() - 1;
    const Point lineStart = PointAt(last, 0), text = PointAt(0, 2);
    // Along the empty line, the point where the proposal centres the text.
    Point centre = lineStart;
    TDocHitInfo hit;
    // Goes along the line in steps of four pixels until the hit test proposes centring, so the
    // test does not depend on the width of the page.
    for (; centre.x < form().TextArea().right; centre.x += 4) {
        form().HitTest(centre, hit);
        if (hit.ClickAndType.Active && hit.ClickAndType.Cursor == 31) break;
    }
    ASSERT_TRUE(hit.ClickAndType.Active);
    // Kept to show that the format is really given back: the double click centres the paragraph,
    // and the click elsewhere has to restore this very value.
    const int32_t before = doc().Par(last)->Format[paAlignment];
    DoubleClick(centre);
    EXPECT_EQ(doc().Par(last)->Format[paAlignment], 1);
    EXPECT_TRUE(doc().Flag(dfClickAndType));
    // Nothing was typed after the double click, so a click somewhere else withdraws the formatting
    // and clears the flag.
    Down(text);
    Up(text);
    EXPECT_EQ(doc().Par(last)->Format[paAlignment], before);
    EXPECT_FALSE(doc().Flag(dfClickAndType));
}

} // namespace

namespace {

TEST_F(DocFormMouseTest, AClickOnAPictureSelectsItAndADoubleClickOpensItsFormat) {
    Open(TextWithAPicture());
    const Point a = PointAt(0, 3), b = PointAt(0, 4), text = PointAt(0, 1);
    const Point onPicture{(a.x + b.x) / 2, a.y};
    TDocHitInfo hit;
    form().HitTest(onPicture, hit);
    ASSERT_TRUE(hit.OnObject);
    Down(onPicture);
    Up(onPicture);
    // The picture is the single character at offset 3, so selecting it gives the range 3 to 4.
    EXPECT_EQ(Selected(), (Range{0, 3, 0, 4}));
    std::vector<int32_t> ran;
    // Notes the id of each command that reaches it. It refers to the local vector, so the previous
    // spy is put back before the test ends.
    const TCommandSpy previous = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    // The picture dialog is there (Format Picture waits for it).
    auto savedDialog = std::exchange(CommandDialogs().ExecutePictureFormatDialog, [](TDoc&) { return false; });
    // A click in the text lets go of the picture first, so that the double click starts from an
    // unselected picture.
    Down(text);
    Up(text);
    DoubleClick(onPicture);
    CommandDialogs().ExecutePictureFormatDialog = std::move(savedDialog);
    SetCommandSpy(previous);
    EXPECT_EQ(Selected(), (Range{0, 3, 0, 4}));
    // Looked for in the list, since the clicks may run other commands too.
    EXPECT_NE(std::find(ran.begin(), ran.end(), 15000), ran.end());
}

} // namespace

namespace {

// A link to a page (PAGEREF with \h) and one to a note (NOTEREF with \h),
// the bookmark of the first in the second paragraph, that of the second
// around the note's reference.
std::string ReferenceLinkFixture() {
    // Four backslashes in the source are two in the RTF, which stand for one in the field code:
    // the switch is read as \h. In the second paragraph "Far " takes four characters, so the
    // bookmark "target" starts at offset 4, where the page link has to lead.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
           "See {\\field{\\*\\fldinst PAGEREF target \\\\h}{\\fldrslt page one}} and "
           "{\\field{\\*\\fldinst NOTEREF fn \\\\h}{\\fldrslt note one}} now.\\par "
           "Far {\\*\\bkmkstart target}away{\\*\\bkmkend target} text"
           "{\\*\\bkmkstart fn}{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} The note.\\par}{\\*\\bkmkend fn}."
           "\\par}";
}

TEST_F(DocFormLinkTest, ALinkToAPageOrANoteGoesThereAtTheRelease) {
    Open(ReferenceLinkFixture());
    TField *pageRef = nullptr, *noteRef = nullptr;
    for (const auto& f : doc().FieldTable)
        if (f && f->Kind == fkField) {
            if (f->Type == ftPageRef) pageRef = f.get();
            if (f->Type == ftNoteRef) noteRef = f.get();
        }
    ASSERT_NE(pageRef, nullptr);
    ASSERT_NE(noteRef, nullptr);
    // The notes are a story of their own within the document's paragraphs; its first paragraph
    // holds the text of the one note.
    const int32_t notePar = doc().StoryStart(stFootnotes);
    struct Case {
        const char* what;
        const TField* link;
        ShiftState shift;
        int32_t par, offset;  // where the caret ends; offset -1: anywhere in that paragraph
    } cases[] = {
        {"a page link with Ctrl goes to its bookmark", pageRef, ssCtrl, 1, 4},
        {"a note link with Ctrl goes to the note", noteRef, ssCtrl, notePar, -1},
        {"without Ctrl the caret stays in the link", pageRef, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The field's range begins before the words it shows, so the point is taken three
        // characters in to land on the link.
        const Point on = PointAt(0, c.link->Range.Start.Offset + 3);
        Down(on, c.shift);
        Up(on, c.shift);
        // The case without Ctrl comes last, when the caret is still in the note. Finding it in
        // paragraph 0 therefore shows that the click was a plain one and followed nothing.
        EXPECT_EQ(doc().Caret.Par, c.par);
        if (c.offset >= 0) EXPECT_EQ(doc().Caret.Offset, c.offset);
        EXPECT_TRUE(launched_.empty()) << "nothing is opened for a link inside the document";
    }
}

// A plain paragraph, a list whose items 1, 3 and 4 are on its first level
// and item 2 on its second, and a plain paragraph.
std::string ListFixture() {
    // The paragraphs are numbered 0 "Plain.", 1 "one", 2 "sub", 3 "two", 4 "three" and 5 "Tail.".
    // \ls1 ties an item to the list with id 7 through the override, and \ilvl1 puts "sub" on the
    // second level.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
           "{\\*\\listtable{\\list\\listtemplateid1"
           "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
           "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440}"
           "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
           "\\pard\\f0\\fs24 Plain.\\par\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 sub\\par"
           "\\pard\\ls1 two\\par\\pard\\ls1 three\\par\\pard Tail.\\par}";
}

TEST_F(DocFormMouseTest, ListLabelsPickWholeItemsAndBringTheBulletsBar) {
    Open(ListFixture());
    // The label is drawn left of the line's own rectangle, so the point lies 8 pixels before its
    // left edge and halfway up. The check inside makes a wrong paragraph number show itself.
    auto label = [&](int32_t par) {
        TLine& line = *(*doc().Par(par)->Lines)[0];
        EXPECT_TRUE(line.ShowsListLabel());
        const platform::Rect r = LineViewRect(doc(), line);
        return form().DocToClient(Point{r.left - 8, (r.top + r.bottom) / 2});
    };
    auto picked = [&] {
        // Sorted in a copy, so that the comparison does not depend on the order in which the items
        // were picked.
        std::vector<int32_t> items = doc().SelectedListItems;
        std::sort(items.begin(), items.end());
        return items;
    };
    auto barShown = [] {
        // The bar may not exist at all, in which case the pointer is null and it counts as not
        // shown.
        TFloatingToolbar* bar = FloatingToolbar(ftkBullets, false);
        return bar && bar->Visible();
    };
    // The steps build on each other and have to run in this order. From {1}, Ctrl adds 3 and then
    // drops 1, leaving {3}; the double click on 1 takes its level, {1, 3, 4}, without item 2 on
    // the level below; the press after it counts as the third click and takes all four.
    struct Step {
        const char* what;
        std::function<void()> gesture;
        std::vector<int32_t> items;
        bool focusStays;  // a label click in list-label mode leaves the focus where it was
    } steps[] = {
        {"a click on a label", [&] { Down(label(1)); Up(label(1)); }, {1}, false},
        {"Ctrl+click adds one", [&] { Down(label(3), ssCtrl); Up(label(3), ssCtrl); }, {1, 3}, true},
        {"Ctrl+click on a picked one drops it", [&] { Down(label(1), ssCtrl); Up(label(1), ssCtrl); }, {3}, true},
        {"a double click takes the level", [&] { DoubleClick(label(1)); }, {1, 3, 4}, true},
        {"a third click the whole list", [&] { Down(label(1)); Up(label(1)); }, {1, 2, 3, 4}, true},
        {"a click in the text lets go", [&] { Down(PointAt(5, 2)); Up(PointAt(5, 2)); }, {}, false},
    };
    // Where the focus is before each click: the bullets bar takes none here,
    // so a control of its own stands for it.
    auto* elsewhere = Place<Edit>(&form(), &form(), 0, 0, 4, 4);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        elsewhere->SetFocus();
        ASSERT_TRUE(elsewhere->Focused());
        s.gesture();
        EXPECT_EQ(s.focusStays, elsewhere->Focused());
        EXPECT_EQ(!s.focusStays, form().Focused());
        EXPECT_EQ(picked(), s.items);
        EXPECT_EQ(bool(doc().Flag(dfListItemsSelected)), !s.items.empty());
        EXPECT_EQ(barShown(), !s.items.empty());
        if (!s.items.empty()) {
            // One whole paragraph selected per picked item.
            ASSERT_EQ(doc().Selection->Count(), int32_t(s.items.size()));
            for (int32_t i = 0; i < doc().Selection->Count(); ++i) {
                const TFragment& f = doc().Selection->Items(i);
                EXPECT_EQ(f.Start.Offset, 0);
                EXPECT_EQ(f.End.Par, f.Start.Par);
                // The end is the full size of the text, so the paragraph's mark belongs to the
                // selection.
                EXPECT_EQ(f.End.Offset, doc().Par(f.End.Par)->Text.Size);
            }
        } else {
            EXPECT_FALSE(HasSelection(doc()));
        }
    }
    // The steps brought up the bullets bar, so the bars are freed here and do not carry over into
    // the next test.
    FreeFloatingToolbars();
}

TEST_F(DocFormMouseTest, ADoubleClickOnTheNoteSeparatorGoesToTheNotesAndOpensTheirDialog) {
    // A small page, its foot in the window.
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw7000\\paperh5200\\margl720\\margr720"
         "\\margt720\\margb720\\f0\\fs24 Alpha beta{\\super\\chftn}"
         "{\\footnote\\pard {\\super\\chftn} note text\\par} gamma.\\par}");
    const int32_t notePar = doc().StoryStart(stFootnotes);
    TLine& note = *(*doc().Par(notePar)->Lines)[0];
    TNoteSeparatorSpan span;
    ASSERT_TRUE(NoteSeparatorSpan(doc(), note, span));
    // Across, the point is three characters into the first line of the note. Down, the rule's
    // distance from the top of the line is not zoomed yet, unlike the line's rectangle, so the
    // zoom is applied to it before the two are added.
    const Point onRule = form().DocToClient(
        Point{LineViewX(doc(), note, 3), LineViewRect(doc(), note).top + doc().ApplyZoom(span.Rule)});
    TDocHitInfo hit;
    form().HitTest(onRule, hit);
    ASSERT_TRUE(hit.OnNoteSeparator);
    // Puts the caret into the body, so that finding it in the note afterwards is the work of the
    // double click.
    Caret(0, 2);
    std::vector<int32_t> ran;
    const TCommandSpy previous = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    auto savedDialog = std::exchange(CommandDialogs().ExecuteFootnoteDialog, [](TDoc&) { return false; });
    DoubleClick(onRule);
    CommandDialogs().ExecuteFootnoteDialog = std::move(savedDialog);
    SetCommandSpy(previous);
    // Exactly one: the double click holds two presses, and the dialog's command must not run for
    // each of them.
    EXPECT_EQ(std::count(ran.begin(), ran.end(), 5050), 1);
    EXPECT_EQ(doc().Caret.Par, notePar);
    EXPECT_EQ(doc().Caret.Offset, note.Start);
}

TEST_F(DocFormMouseTest, ADoubleClickOnANoteReferenceGoesToTheNotesText) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Alpha beta{\\super\\chftn}"
         "{\\footnote\\pard {\\super\\chftn} note text\\par} gamma.\\par}");
    const int32_t notePar = doc().StoryStart(stFootnotes);
    const TField* reference = nullptr;
    // The document has a single note, so the one field of this kind is its reference in the text.
    for (const auto& f : doc().FieldTable)
        if (f && f->Kind == fkNoteReference) reference = f.get();
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(reference->NoteText, nullptr);
    const TDocPos at = reference->Range.Start;
    // Halfway between the caret places before and after the reference mark, so the point is on the
    // narrow raised character itself and not at its edge.
    const Point onReference{(PointAt(0, at.Offset).x + PointAt(0, at.Offset + 1).x) / 2, PointAt(0, at.Offset).y};
    DoubleClick(onReference);
    EXPECT_EQ(doc().Caret.Par, notePar);
    // A double click on ordinary text selects a word; here it has to leave nothing but the caret
    // in the note.
    EXPECT_FALSE(HasSelection(doc()));
}

} // namespace
