// Joining, splitting and sorting paragraphs and formatting pictures through
// the operation table: each is one undo step that gives back exactly the
// document before, and refusals change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layout/LayoutState.h"
#include "editing/structure/ParagraphTools.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Bitmap.h"

using namespace structure_test;

namespace {

// Fixture for the operation tests. It swaps the message presenter for one that stores the text and
// replies at once with answer_, so a refusal or a question can be checked by counting messages_.
class ParagraphToolsTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        // The lambda captures this and the old presenter is kept, because TearDown must put it
        // back before the fixture goes away; otherwise a later message would reach a destroyed
        // object.
        previous_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages_.push_back(r.Text);
            return answer_;
        });
    }
    void TearDown() override {
        SetMessagePresenter(previous_);
        StructureTest::TearDown();
    }

    // Operations take their arguments as an array of untyped pointers, so the types here have to
    // match what the operation reads: two int32_t and a uint8_t. The parameters are by value, and
    // their addresses stay valid until ExecuteOperation returns.
    void Run(uint8_t code, int32_t first, int32_t last, uint8_t order = 0) {
        void* args[] = {&first, &last, &order};
        ExecuteOperation(*doc, code, args);
    }
    // Reads the main story alone, so header or note paragraphs do not show up in the expected
    // lists.
    std::vector<std::string> Plains() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < doc->StoryParCount[stMain]; ++i) out.push_back(Plain(i));
        return out;
    }
    // Builds one RTF paragraph per entry: {"b", "a"} gives "\pard b\par \pard a\par ". An empty
    // last entry makes a blank closing paragraph, which many cases use as a neighbour outside the
    // range that must stay where it is.
    static std::string Body(const std::vector<std::string>& pars) {
        std::string body;
        for (const std::string& p : pars) body += "\\pard " + p + "\\par ";
        return body;
    }

    TMessagePresenter previous_;
    std::vector<std::string> messages_;
    // Declining is the default, so sorting texts with duplicates leaves the selection alone unless
    // a test sets mrYes.
    uint16_t answer_ = mrNo;
};

using Pars = std::vector<std::string>;

// A 32x32 picture: one colour, or a gradient of 1,024 colours.
std::string PictureRtf(int32_t widthTwips, bool photo = false) {
    platform::Bitmap bitmap(32, 32, 24);
    // In the gradient x and y each own a colour byte, so no two pixels share a colour. For x = 1,
    // y = 2 the value is 8 | 16 << 8 | 12 << 16, or 0x0C1008. The largest byte is 31 * 8 = 248, so
    // nothing spills into the next channel.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            bitmap.SetPixel(x, y, photo ? platform::ColorRef(x * 8 | (y * 8) << 8 | ((x + y) * 4) << 16) : 0x336699);
    std::string png = EncodePng(bitmap);
    std::string hex;
    // The loop variable has to be unsigned: with a signed char, a byte from 0x80 up would be
    // negative and c >> 4 would index before the digit string. Byte 0x89 becomes "89".
    for (unsigned char c : png) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    // The goal width is in twips and comes back as the object's Width, which the picture format
    // test relies on; the goal height is fixed at 300.
    return "{\\pict\\pngblip\\picwgoal" + std::to_string(widthTwips) + "\\pichgoal300 " + hex + "}";
}

TEST_F(ParagraphToolsTest, SortingOrdersGroupsAndUndoesExactly) {
    struct Case {
        const char* what;
        Pars input;
        int32_t first, last;
        uint8_t order;
        Pars expected;
    };
    // The range is inclusive and may be given in either order. An end past the story is cut back
    // to its last paragraph: 1 to 99 over c, b, a sorts b and a and leaves c in front. Case
    // decides only between words with the same letters, lower case first, so "alpha" precedes
    // "Alpha" and both precede "beta".
    const Case cases[] = {
        {"ascending", {"beta", "alpha", "gamma", ""}, 0, 2, 0, {"alpha", "beta", "gamma", ""}},
        {"descending", {"beta", "alpha", "gamma", ""}, 0, 2, 1, {"gamma", "beta", "alpha", ""}},
        {"letters before case", {"beta", "Alpha", "alpha", "Beta", ""}, 0, 3, 0, {"alpha", "Alpha", "beta", "Beta", ""}},
        {"a prefix first", {"abc", "ab", "abcd", ""}, 0, 2, 0, {"ab", "abc", "abcd", ""}},
        {"only the range", {"zeta", "delta", "beta", "alpha"}, 1, 2, 0, {"zeta", "beta", "delta", "alpha"}},
        {"reversed arguments", {"c", "b", "a", ""}, 2, 0, 0, {"a", "b", "c", ""}},
        {"up to the story's last paragraph", {"c", "b", "a"}, 0, 2, 0, {"a", "b", "c"}},
        {"past the story's end", {"c", "b", "a"}, 1, 99, 0, {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Body(c.input));
        // Taken after loading and before the operation, since ExpectExactUndoRedo compares the
        // undone document with this text.
        const std::string before = Written();
        Run(okSortParagraphs, c.first, c.last, c.order);
        EXPECT_EQ(c.expected, Plains());
        ExpectExactUndoRedo(before);
    }
}

TEST_F(ParagraphToolsTest, SortingInATableCellKeepsTheCellsEndLast) {
    // A cell of three paragraphs ("c", "b", "a" ending the cell), then text.
    Load(Body({"c", "b", "a", "z", "y", ""}));
    // The cell is built by hand on the loaded paragraphs: the first three get the table flag, then
    // the third gets the tag that closes the cell.
    for (int32_t i = 0; i < 3; ++i) doc->Par(i)->Format[paInTable] = 1;
    TPar& cellEnd = *doc->Par(2);
    undo_test::SetText(cellEnd, "a", false);
    AppendParagraphTag(cellEnd.Content, tkSpecialChar, 4);
    // Text is derived from Content, so it must be rebuilt once the tag is appended, and the
    // paragraph invalidated after that. The tag shows up in the plain text as the character \x04.
    BuildPlainText(cellEnd.Content, cellEnd.Text);
    cellEnd.Invalidate();
    const std::string before = undo_test::Snapshot(*doc);
    // The range covers the cell and two paragraphs behind it, which are sorted as separate groups:
    // c, b become b, c in front of the cell end, and z, y become y, z. By its text "a" would come
    // first, but moving it would put the end of the cell before its other paragraphs.
    Run(okSortParagraphs, 0, 4);
    EXPECT_EQ((Pars{"b", "c", "a\x04", "y", "z", ""}), Plains());
    // Compares addresses, not texts: the cell end must be the same paragraph object in the same
    // place, not a copy with equal content.
    EXPECT_EQ(&cellEnd, doc->Par(2));
    const std::string after = undo_test::Snapshot(*doc);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, undo_test::Snapshot(*doc));
    RedoOperations(*doc);
    EXPECT_EQ(after, undo_test::Snapshot(*doc));
}

TEST_F(ParagraphToolsTest, SortingRefusesWhatItWouldTearApart) {
    struct Case {
        const char* what;
        std::string body;
        int32_t first, last;
        const char* message;
    };
    const Case cases[] = {
        {"one paragraph", Body({"b", "a"}), 0, 0, "multiple selection of paragraphs"},
        {"bookmark over two paragraphs",
         "\\pard b{\\*\\bkmkstart m}x\\par\\pard a{\\*\\bkmkend m}\\par\\pard c\\par", 0, 1, "complex bookmarks"},
        {"page break", "\\pard b\\page a\\par\\pard c\\par", 0, 1, "page, column or section breaks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.body);
        const std::string before = Written();
        // Cleared per case, because the count below has to show that this refusal gave exactly one
        // message.
        messages_.clear();
        Run(okSortParagraphs, c.first, c.last);
        EXPECT_FALSE(doc->Flag(dfCommitted));
        EXPECT_EQ(before, Written());
        // An ASSERT, as the next line indexes messages_[0] and would read past an empty vector.
        ASSERT_EQ(1u, messages_.size());
        EXPECT_NE(std::string::npos, messages_[0].find(c.message)) << messages_[0];
    }
}

TEST_F(ParagraphToolsTest, SortingOffersToSelectTheDuplicates) {
    // The question comes up with either answer and the sorted text is the same; the answer decides
    // just whether the duplicates get selected.
    for (uint16_t answer : {mrNo, mrYes}) {
        Load(Body({"pear", "apple", "pear", "apple", "fig", ""}));
        answer_ = answer;
        messages_.clear();
        Run(okSortParagraphs, 0, 4);
        EXPECT_EQ((Pars{"apple", "apple", "fig", "pear", "pear", ""}), Plains());
        ASSERT_EQ(1u, messages_.size());
        if (answer == mrYes) {
            // The first copy of a text is left out and the later one selected. Sorted, the
            // paragraphs are apple, apple, fig, pear, pear, so the two fragments lie on paragraphs
            // 1 and 4, and the first ends at offset 5, the length of "apple".
            ASSERT_EQ(2, doc->Selection->Count());
            EXPECT_EQ(1, doc->Selection->Items(0).Start.Par);
            EXPECT_EQ(5, doc->Selection->Items(0).End.Offset);
            EXPECT_EQ(4, doc->Selection->Items(1).Start.Par);
        } else {
            EXPECT_EQ(1, doc->Selection->Count());
        }
    }
}

TEST_F(ParagraphToolsTest, TheComparisonIsATotalOrder) {
    // Equal texts fall back on their places; a collation tie on different
    // bytes falls back on length and bytes, never on "equal".
    Load(Body({"same", "same", "a-b", "ab", "a\\'adb", ""}));
    // Compares the five texts in both directions, 25 pairs in total. The result may be zero just
    // for a paragraph against itself, and swapping the arguments must turn the sign, or a sort
    // could give an order that depends on its starting point.
    for (int32_t a = 0; a < 5; ++a)
        for (int32_t b = 0; b < 5; ++b) {
            const int ab = CompareParagraphTexts(*doc, a, b);
            EXPECT_EQ(a == b, ab == 0) << a << " " << b;
            EXPECT_EQ(ab < 0, CompareParagraphTexts(*doc, b, a) > 0) << a << " " << b;
        }
    // Two equal texts: the earlier paragraph counts as smaller, which keeps duplicates in their
    // document order.
    EXPECT_LT(CompareParagraphTexts(*doc, 0, 1), 0);
}

TEST_F(ParagraphToolsTest, JoiningKeepsBlankParagraphsAsSeparators) {
    struct Case {
        const char* what;
        Pars input;
        int32_t first, last;
        Pars expected;
    };
    // Joined paragraphs get one space between them, and a blank paragraph is merged with neither
    // neighbour. In the first case the blank third entry therefore splits the range 0 to 4 into
    // two joins, "one two" and "three four".
    const Case cases[] = {
        {"five with a blank third", {"one", "two", " ", "three", "four", "end"}, 0, 4,
         {"one two", " ", "three four", "end"}},
        {"three plain", {"a", "b", "c", "end"}, 0, 2, {"a b c", "end"}},
        {"only the range", {"a", "b", "c", "d"}, 1, 2, {"a", "b c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Body(c.input));
        // A caret rather than a selection, because a selection inside a single paragraph makes the
        // same operation work on that paragraph's lines.
        PlaceCaret(c.first, 0);
        const std::string before = Written();
        Run(okJoinParagraphs, c.first, c.last);
        EXPECT_EQ(c.expected, Plains());
        ExpectExactUndoRedo(before);
    }
}

// What the operation hooks were told of progress.
struct TProgressLog {
    std::vector<std::string> Texts;
    int32_t Maximum = 0;
    int32_t Steps = 0;
    int32_t Ends = 0;
};
TProgressLog gProgress;

TEST_F(ParagraphToolsTest, LongJoinsShowTheirProgress) {
    const TOperationHooks saved = GetOperationHooks();
    TOperationHooks hooks = saved;
    hooks.ProgressStart = [](int32_t maximum, const std::string& text) {
        gProgress.Texts.push_back(text);
        gProgress.Maximum = maximum;
    };
    hooks.ProgressStep = [] { ++gProgress.Steps; };
    hooks.ProgressEnd = [] { ++gProgress.Ends; };
    SetOperationHooks(hooks);
    const struct {
        int32_t Paragraphs;
        // Joining n paragraphs takes n - 1 steps. 51 paragraphs mean 50 steps and no progress
        // display, 52 mean 51 steps and are the first to show one.
        bool Shown;
    } cases[] = {{51, false}, {52, true}, {120, true}};
    for (const auto& c : cases) {
        gProgress = {};
        Pars pars;
        for (int32_t i = 0; i < c.Paragraphs; ++i) pars.push_back("p" + std::to_string(i));
        // This paragraph lies outside the range, so a complete join leaves two: the joined text
        // and "end".
        pars.push_back("end");
        Load(Body(pars));
        PlaceCaret(0, 0);
        Run(okJoinParagraphs, 0, c.Paragraphs - 1);
        EXPECT_EQ(int32_t(Plains().size()), 2) << c.Paragraphs;
        if (!c.Shown) {
            EXPECT_TRUE(gProgress.Texts.empty()) << c.Paragraphs;
            continue;
        }
        EXPECT_EQ(gProgress.Texts, (std::vector<std::string>{"Performing join paragraphs ..."}));
        EXPECT_EQ(gProgress.Maximum, c.Paragraphs - 1);
        EXPECT_GT(gProgress.Steps, 0);
        // The steps reported may be fewer than the maximum but not more, or the display would run
        // past its end.
        EXPECT_LE(gProgress.Steps, gProgress.Maximum);
        EXPECT_EQ(gProgress.Ends, 1);
    }
    // The hooks are shared by the whole program and would otherwise carry over into later tests.
    // The checks above are EXPECTs, which go on after a failure, so this line is still reached.
    SetOperationHooks(saved);
}

TEST_F(ParagraphToolsTest, JoiningOnlyBlankBoundariesOrOneParagraphChangesNothing) {
    // Two ways to have nothing to join. In 0 to 2 both boundaries touch the blank paragraph, which
    // passes silently; 1 to 1 is a single paragraph without a selection in it, which is answered
    // with one message.
    for (auto [first, last] : {std::pair{0, 2}, std::pair{1, 1}}) {
        Load(Body({"a", "", "b", "end"}));
        PlaceCaret(0, 0);
        const std::string before = Written();
        messages_.clear();
        Run(okJoinParagraphs, first, last);
        EXPECT_FALSE(doc->Flag(dfCommitted));
        EXPECT_EQ(before, Written());
        EXPECT_EQ(first == last ? 1u : 0u, messages_.size());
    }
}

TEST_F(ParagraphToolsTest, JoiningASelectionInOneParagraphWorksOnItsLines) {
    struct Case {
        const char* what;
        std::string body;
        int32_t start, end;
        bool wise;
        Pars expected;
    };
    // Offsets count a line break as one character. In "one\line two\line three" the word "two"
    // spans 4 to 7, with breaks at 3 and 7. In the last case 5 to 10 starts inside "two" and ends
    // inside "three", and both lines are taken whole. The space that ends the control word \line
    // is not text, whereas a space in front of it is.
    const Case cases[] = {
        {"single breaks become spaces, a double one stays", "\\pard one\\line two\\line\\line three\\par", 0, 12, false,
         {"one two\x07\x07three", "end"}},
        {"the selected line is cut out", "\\pard one\\line two\\line three\\par", 4, 7, false,
         {"one", "two", "three", "end"}},
        {"with smart spacing the spaces before the breaks go", "\\pard one \\line two \\line three\\par", 5, 8, true,
         {"one", "two", "three", "end"}},
        {"two selected lines are cut out and joined", "\\pard one\\line two\\line three\\line four\\par", 5, 10, false,
         {"one", "two three", "four", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options.Edit.WiseCutPaste = c.wise;
        Load(c.body + "\\pard end\\par");
        SelectRange(0, c.start, 0, c.end);
        const std::string before = Written();
        // Both arguments name the paragraph that holds the selection, which is what leads to the
        // joining of lines.
        Run(okJoinParagraphs, 0, 0);
        EXPECT_EQ(c.expected, Plains());
        ExpectExactUndoRedo(before);
    }
}

TEST_F(ParagraphToolsTest, SplittingBreaksAtTheLaidOutLines) {
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";
    for (bool wise : {false, true}) {
        SCOPED_TRACE(wise);
        Options.Edit.WiseCutPaste = wise;
        // The page is 3000 twips wide less two margins of 300, which leaves 2400 for the text,
        // narrow enough to wrap the words over several lines.
        Load("\\paperw3000\\margl300\\margr300\\pard " + words + "\\par\\pard end\\par");
        // The split follows the laid out lines, so the layout has to exist before LineCount is
        // read and before the operation runs.
        Paginate();
        const int32_t lines = doc->Par(0)->LineCount();
        ASSERT_GE(lines, 3);
        const std::string before = Written();
        Run(okSplitParagraphs, 0, 0);
        // One paragraph per former line, plus the untouched "end".
        ASSERT_EQ(lines + 1, doc->StoryParCount[stMain]);
        std::string joined;
        for (int32_t i = 0; i < lines; ++i) {
            const std::string p = Plain(i);
            EXPECT_FALSE(p.empty());
            if (wise) {
                EXPECT_NE(' ', p.back()) << i;
            }
            joined += p;
            // With smart spacing the space at the end of a line is dropped, so it is put back
            // between the pieces before comparing. Without it the pieces must add up to the
            // original text unaided.
            if (wise && i + 1 < lines) joined += ' ';
        }
        EXPECT_EQ(words, joined);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(ParagraphToolsTest, ParagraphsMoveAsABlockAndStopAtStoryEndsAndSectionBreaks) {
    struct Case {
        const char* what;
        std::string body;
        TFragment selection;  // a caret when both ends are equal
        int32_t direction;
        Pars expected;  // empty: refused
    };
    const std::string four = Body({"a", "b", "c", "d"});
    // The expected list is the whole story after the move. A selection from (0, 0) to (2, 0)
    // touches the third paragraph at offset 0 without covering any of its text, so a and b move
    // below c and c is not part of the block.
    const Case cases[] = {
        {"first paragraph up", four, {Pos(0, 1), Pos(0, 1)}, -1, {}},
        {"story's last paragraph down", four, {Pos(3, 0), Pos(3, 0)}, 1, {}},
        {"two selected up", four, {Pos(1, 0), Pos(2, 1)}, -1, {"b", "c", "a", "d"}},
        {"selection ending at a paragraph start leaves it", four, {Pos(0, 0), Pos(2, 0)}, 1, {"c", "a", "b", "d"}},
        {"below a section break at the story's end", "\\pard a\\sect\\pard b\\par", {Pos(1, 0), Pos(1, 0)}, -1, {}},
        {"a section break onto the story's last", "\\pard a\\par\\pard b\\sect\\pard c\\par", {Pos(1, 0), Pos(1, 0)}, 1, {}},
        {"past a section break inside the story", "\\pard a\\par\\pard b\\sect\\pard c\\par", {Pos(0, 0), Pos(0, 0)}, 1,
         {"b", "a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.body);
        SelectRange(c.selection.Start.Par, c.selection.Start.Offset, c.selection.End.Par, c.selection.End.Offset);
        if (CompareDocPos(c.selection.Start, c.selection.End) == 0) PlaceCaret(c.selection.Start.Par, c.selection.Start.Offset);
        const std::string before = Written();
        // The case is const while the argument array needs plain void pointers, hence the local
        // copy.
        int32_t direction = c.direction;
        void* args[] = {&direction};
        ExecuteOperation(*doc, okMoveParagraphs, args);
        if (c.expected.empty()) {
            EXPECT_FALSE(doc->Flag(dfCommitted));
            EXPECT_EQ(before, Written());
            continue;
        }
        EXPECT_EQ(c.expected, Plains());
        // The selection travels with the block.
        TFragment moved;
        doc->Selection->Bounds(moved);
        // Moving by one place shifts the start of the selection by the direction: a block starting
        // at paragraph 1 and moved up must start at 0.
        EXPECT_EQ(c.selection.Start.Par + c.direction, moved.Start.Par);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(ParagraphToolsTest, PictureFormatsApplyOnlyWhereTheyDiffer) {
    Load("\\pard a" + PictureRtf(600) + " b" + PictureRtf(900) + "\\par\\pard end\\par");
    ASSERT_EQ(2u, doc->Objects.size());
    std::vector<TSelectedObject> objects{{doc->Objects[0].get(), 0}, {doc->Objects[1].get(), 0}};
    std::vector<TObjectFormat> formats{objects[0].Object->GetFormat(), objects[1].Object->GetFormat()};
    // Only the second picture's format is altered. The first is passed with the format it already
    // has, so the undo step must hold a single sub-operation even though two pictures were given.
    formats[1].Width = 1500;
    formats[1].ScaleX = 50;
    const std::string before = Written();
    void* args[] = {&formats, &objects};
    ExecuteOperation(*doc, okFormatPictures, args);
    EXPECT_EQ(600, objects[0].Object->GetFormat().Width);
    EXPECT_EQ(formats[1], objects[1].Object->GetFormat());
    EXPECT_EQ(1u, doc->UndoList.back()->SubOperations.size());
    ExpectExactUndoRedo(before);

    // The same formats again, or too few for the pictures: nothing changes.
    const std::string now = Written();
    // args holds the address of the vector itself, so resizing formats keeps it valid. The first
    // pass repeats the two formats now in force, the second leaves one format for two pictures.
    for (size_t count : {size_t(2), size_t(1)}) {
        formats.resize(count);
        ExecuteOperation(*doc, okFormatPictures, args);
        EXPECT_FALSE(doc->Flag(dfCommitted));
        EXPECT_EQ(now, Written());
    }
}

TEST_F(ParagraphToolsTest, PictureColoursAreReducedOnlyAboveTheLimit) {
    struct Case {
        const char* what;
        bool photo;
        // In the rows that reduce, the colour limit is 2 to the power of depth + 1: depth 7 gives
        // 256 and depth 0 gives 2. Depth 9 is refused.
        int32_t depth;
        int32_t most;  // 0: left alone
    };
    const Case cases[] = {
        {"photo to 256", true, 7, 256},
        {"photo to two", true, 0, 2},
        {"one colour already within", false, 0, 0},
        {"a depth out of range", true, 9, 0},
    };
    // Picture tags name their objects by their place in the list, from 1.
    static TDoc* current = nullptr;
    // Puts the links back on leaving the test, also when an ASSERT returns early, and clears the
    // document pointer the lambda below reads.
    struct Restore {
        TLineLayoutLinks saved = GetLineLayoutLinks();
        ~Restore() {
            current = nullptr;
            SetLineLayoutLinks(saved);
        }
    } restore;
    TLineLayoutLinks links = restore.saved;
    links.ObjectOfTag = [](const TPar&, uint8_t kind, int32_t value) -> TDocObject* {
        // The value is tested against 1 before the conversion to size_t, because zero or a
        // negative number must not turn into a huge index. Value 1 stands for Objects[0].
        if (!current || kind != tkPicture || value < 1 || size_t(value) > current->Objects.size()) return nullptr;
        return current->Objects[size_t(value - 1)].get();
    };
    SetLineLayoutLinks(links);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("\\pard a" + PictureRtf(600, c.photo) + "b\\par\\pard end\\par");
        // Set again on each pass once Load is done, so that picture tags resolve to the objects of
        // the document just loaded.
        current = doc.get();
        ASSERT_EQ(1u, doc->Objects.size());
        // The picture takes up one position after the "a", so 1 to 2 selects it alone.
        SelectRange(0, 1, 0, 2);
        const std::string before = Written();
        int32_t depth = c.depth;
        void* args[] = {&depth};
        gProgress = {};
        const TOperationHooks saved = GetOperationHooks();
        TOperationHooks hooks = saved;
        hooks.ProgressStart = [](int32_t maximum, const std::string& text) {
            gProgress.Texts.push_back(text);
            gProgress.Maximum = maximum;
        };
        hooks.ProgressEnd = [] { ++gProgress.Ends; };
        SetOperationHooks(hooks);
        ExecuteOperation(*doc, okProcessImages, args);
        // The hooks are in place for this one call and restored before the checks, so a failing
        // check cannot leave them behind.
        SetOperationHooks(saved);
        if (c.most == 0) {
            EXPECT_FALSE(doc->Flag(dfCommitted));
            EXPECT_EQ(before, Written());
            EXPECT_TRUE(gProgress.Texts.empty());
            continue;
        }
        // The status bar names the picture; the reduction passes its rows twice.
        EXPECT_EQ(gProgress.Texts, (std::vector<std::string>{"Processing image ..."}));
        // The picture has 32 rows, and two passes over them make 64.
        EXPECT_EQ(gProgress.Maximum, 64);
        EXPECT_EQ(gProgress.Ends, 1);
        TDocObjectImage& image = *doc->Objects[0]->Image;
        EXPECT_EQ(TDocObjectImage::ikBitmap, image.Kind);
        image.FColorCount = 0;  // counted again from the pixels
        EXPECT_LE(image.ColorCount(), c.most);
        // The lower bound rules out a picture flattened to a single colour, which would meet the
        // upper limit as well.
        EXPECT_GE(image.ColorCount(), 2);
        ExpectExactUndoRedo(before);
    }
}

}  // namespace
