// The right button's popup in the document window, driven by real toolkit
// mouse events: the caret or selection goes to the place clicked, and the
// popup is composed of the parts that fit the place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocWindowFixture.h"
#include "support/OwnSpellchecker.h"
#include "app/commands/CommandEditFields.h"
#include "docwindow/DocFormPopup.h"
#include "docwindow/HitTest.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"

using namespace docwindow_test;
using namespace platform::ui;
using platform::Point;

namespace {

// Right clicks are sent to a real document form as button events, and a popup shower installed for
// the test records the items instead of putting up a menu. Each test opens a small RTF text, turns
// a paragraph offset into a client point, clicks there, and then compares the caret or selection,
// the form's PopupParts and the recorded items. ComposePopupItems is also called directly, to test
// the grouping without a window. The later tests use the same fixture for the hints over links and
// notes, and for the link commands of a selection.
class DocFormPopupTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        // The lambda holds this, so the shower that stood before is kept and must be put back
        // before the test object goes.
        previous_ = SetPopupShower([this](const std::vector<TMenuResourceItem>& items, Point) {
            ++shown_;
            shownItems_ = items;
        });
    }
    void TearDown() override {
        SetPopupShower(previous_);
        DocWindowFixture::TearDown();
    }
    // A press and its release at the same point make one click. The popup is expected once per
    // pair, whichever of the two events brings it up.
    void RightClick(Point p) {
        SimulateButton(form(), mbRight, true, p.x, p.y);
        SimulateButton(form(), mbRight, false, p.x, p.y);
    }
    // The popup's top-level captions ("-" for separators).
    std::vector<std::string> Captions() const {
        std::vector<std::string> c;
        for (const TMenuResourceItem& item : shownItems_) c.push_back(item.Caption);
        return c;
    }
    TPopupShower previous_;
    int shown_ = 0;
    std::vector<TMenuResourceItem> shownItems_;
};

// Counts the top level only; separators inside submenus are not looked at.
size_t Separators(const std::vector<TMenuResourceItem>& items) {
    size_t n = 0;
    for (const TMenuResourceItem& item : items) n += item.Caption == "-";
    return n;
}

TEST(PopupParts, SeparatorsGoBetweenPartsButNotInsideAFieldsPlace) {
    struct Case {
        uint32_t parts;
        // Field, hyperlink and table-of-contents commands count as one group: clipboard with all
        // three has a single separator, before the group. Text format and list are groups of their
        // own, so clipboard with both has two.
        size_t separators;  // between the parts (the parts' own come on top)
    } cases[] = {
        {ppClipboard, 0},
        {ppClipboard | ppTextFormat, 1},
        {ppClipboard | ppField, 1},
        {ppClipboard | ppField | ppHyperlink, 1},
        {ppClipboard | ppField | ppHyperlink | ppToc, 1},
        {ppClipboard | ppHyperlink | ppToc, 1},
        {ppClipboard | ppHyperlink, 1},
        {ppClipboard | ppTextFormat | ppList, 2},
    };
    const size_t own = Separators(ComposePopupItems(ppClipboard)) + 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        size_t parts = 0;
        // Each part is composed alone to learn the separators it brings itself. For clipboard with
        // text format that is 1 + 1, and the one between them makes 3 in the joined popup. The
        // loop ends at ppList, so a case with a higher bit would have that part's own separators
        // left out of the sum.
        for (uint32_t bit = 1; bit <= ppList; bit <<= 1)
            if (c.parts & bit) parts += Separators(ComposePopupItems(bit));
        EXPECT_EQ(Separators(ComposePopupItems(c.parts)), parts + c.separators);
    }
    EXPECT_EQ(own, 1u);
    // The clipboard part's items, in order, with their commands.
    const std::vector<TMenuResourceItem> clip = ComposePopupItems(ppClipboard);
    ASSERT_EQ(clip.size(), 9u);
    EXPECT_EQ(clip[0].Caption, "C&ut");
    EXPECT_EQ(clip[0].Tag, 3420);
    EXPECT_EQ(clip[8].Tag, 3680);
    const std::vector<TMenuResourceItem> obj = ComposePopupItems(ppObject);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // items.
    ASSERT_EQ(obj.size(), 1u);
    ASSERT_EQ(obj[0].Items.size(), 3u);
    EXPECT_EQ(obj[0].Items[2].Items.size(), 8u);  // 256 colours down to 2
}

std::string Mixed() {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Some plain words here. "
           "Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} and "
           "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt a link}} end.\\par}";
}

TEST_F(DocFormPopupTest, TheClickedPlaceChoosesTheCaretAndTheParts) {
    // Every word is spelt right: the spelling menu has no part in this.
    const testing_support::OwnSpellchecker speller({"some", "plain", "words", "here", "page", "and", "a", "link", "end"});
    Open(Mixed());
    const std::vector<std::string> clipAndText = {"C&ut", "&Copy", "&Paste", "Paste As &Environment", "&Delete", "-",
                                                  "Append to Rarevi &Vize", "&Add to Clip Library...",
                                                  "&Save Selection As...", "-", "Sect&ion Break", "-", "&Font...",
                                                  "Para&graph...", "&List..."};
    // On plain text: the caret goes there, clipboard and text commands.
    RightClick(PointAt(0, 7));
    EXPECT_EQ(shown_, 1);
    EXPECT_FALSE(HasSelection(doc()));
    // Offset 7 lies inside "plain", between its l and its a.
    EXPECT_EQ(doc().Caret.Offset, 7);
    EXPECT_EQ(Captions(), clipAndText);
    EXPECT_EQ(form().PopupParts, ppClipboard | ppTextFormat);
    // Inside a selection: it stays.
    const Point inside = PointAt(0, 8);
    // Offsets 5 to 16 cover "plain words", so the point at offset 8 falls within the selection.
    Select(doc(), 0, 5, 0, 16, 0);
    RightClick(inside);
    ASSERT_TRUE(HasSelection(doc()));
    EXPECT_EQ(doc().Selection->Items(0).Start.Offset, 5);
    EXPECT_EQ(doc().Selection->Items(0).End.Offset, 16);
    EXPECT_EQ(form().PopupParts, ppClipboard | ppTextFormat);
    // On a link: its commands join the text's.
    const std::string text(reinterpret_cast<const char*>(doc().Par(0)->Text.Data), size_t(doc().Par(0)->Text.Size));
    // The offset is searched for, not counted, so the test does not depend on how many characters
    // the PAGE field before the link takes up in the paragraph's text.
    const size_t link = text.find("a link");
    ASSERT_NE(link, std::string::npos);
    RightClick(PointAt(0, int32_t(link) + 2));
    // Only these two bits are compared; other parts may be present as well.
    EXPECT_EQ(form().PopupParts & (ppClipboard | ppHyperlink), ppClipboard | ppHyperlink);
}

TEST_F(DocFormPopupTest, AFieldClickedWithASelectionElsewhereTakesTheCaretAndShowsItsCommands) {
    Open(Mixed());
    const std::string text(reinterpret_cast<const char*>(doc().Par(0)->Text.Data), size_t(doc().Par(0)->Text.Size));
    const size_t page = text.find("Page ");
    ASSERT_NE(page, std::string::npos);
    TDocHitInfo hit;
    Point onField{};
    // The field's result follows "Page ".
    for (int32_t off = int32_t(page) + 5; off < int32_t(page) + 8 && hit.Fields.empty(); ++off) {
        const Point a = PointAt(0, off), b = PointAt(0, off + 1);
        // Halfway between two caret places the point falls on a character's body, not on the
        // border between two. The loop stops at the first point that hits a field, so onField and
        // hit still belong together afterwards.
        onField = Point{(a.x + b.x) / 2, a.y};
        form().HitTest(onField, hit);
    }
    ASSERT_FALSE(hit.Fields.empty());
    Select(doc(), 0, 0, 0, 4, 0);  // "Some"
    RightClick(onField);
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Par, hit.CellPos.Par);
    EXPECT_EQ(form().PopupParts, ppClipboard | ppField);
    // The clipboard part has one separator of its own; the second stands before the field's
    // commands, which bring none themselves.
    EXPECT_EQ(Separators(shownItems_), Separators(ComposePopupItems(ppClipboard)) + 1);
}

TEST_F(DocFormPopupTest, APictureClickedIsSelectedAndOffersItsCommands) {
    Open(TextWithAPicture());
    // The picture takes up one character, from offset 3 to 4. The click goes to its middle, and
    // the selection must be just that character.
    const Point a = PointAt(0, 3), b = PointAt(0, 4);
    RightClick(Point{(a.x + b.x) / 2, a.y});
    ASSERT_TRUE(HasSelection(doc()));
    EXPECT_EQ(doc().Selection->Items(0).Start.Offset, 3);
    EXPECT_EQ(doc().Selection->Items(0).End.Offset, 4);
    EXPECT_EQ(form().PopupParts, ppClipboard | ppObject);
    // Outside the text area nothing shows.
    const int before = shown_;
    // The point is two pixels from the left edge and two above the bottom. The count is compared
    // with the one before the click, since the click on the picture has already raised it.
    RightClick(Point{2, form().ClientHeight() - 2});
    EXPECT_EQ(shown_, before);
}

} // namespace

namespace {

std::string HintFixture() {
    std::string note;
    for (int i = 0; i < 300; ++i) note += "note text ";  // 3000 characters
    // One paragraph holds the link kinds: a web address with a tip, a bookmark that exists, a
    // bookmark that does not, and a plain address. The bookmark in the second paragraph spans two
    // sentences, of which the hint is to show only the first.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
           "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\" \\\\o \"Tip text\"}{\\fldrslt tipped}} "
           "{\\field{\\*\\fldinst HYPERLINK \\\\l \"place\"}{\\fldrslt inside}} "
           "{\\field{\\*\\fldinst HYPERLINK \\\\l \"nowhere\"}{\\fldrslt missing}} "
           "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt plain}} "
           "Noted{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} " + note + "} end.\\par "
           "{\\*\\bkmkstart place}Where the link leads \\'e0 Paris. And more.{\\*\\bkmkend place}\\par}";
}

TEST_F(DocFormPopupTest, HintsTellWhereALinkLeadsAndWhatANoteSays) {
    Open(HintFixture());
    const std::string text(reinterpret_cast<const char*>(doc().Par(0)->Text.Data), size_t(doc().Par(0)->Text.Size));
    // The default of 2 puts the point inside the word, clear of its borders with its neighbours.
    auto hintAt = [&](const char* word, int extra = 2) {
        const size_t at = text.find(word);
        EXPECT_NE(at, std::string::npos) << word;
        return form().HintTextAt(PointAt(0, int32_t(at) + extra));
    };
    const std::string follow = "\r\rUse Ctrl+Click to follow hyperlink";
    struct Case {
        const char* word;
        int extra;
        std::string hint;
    } cases[] = {
        {"tipped", 2, "Tip text" + follow},
        {"inside", 2, "Where the link leads \u00e0 Paris." + follow},
        {"missing", 2, "#nowhere" + follow},
        {"plain", 2, "http://example.org/" + follow},
        {"Noted", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(hintAt(c.word, c.extra), c.hint);
    }
    // The note reference after "Noted": its text, cut to 1024 characters.
    const std::string note = hintAt("Noted", 6);
    // The cut leaves 1024 characters and three dots, 1027 in all; the text is plain ASCII, so
    // bytes and characters agree. This has to be an assertion, as substr(1024) throws on a string
    // shorter than that.
    ASSERT_EQ(note.size(), 1027u) << note.substr(0, 40);
    EXPECT_EQ(note.substr(0, 10), "note text ");
    EXPECT_EQ(note.substr(1024), "...");
    // With text selected, following a link is not offered, so no hint.
    Select(doc(), 1, 0, 0, 5, 1);
    EXPECT_EQ(hintAt("plain"), "");
}

} // namespace

// Inside a selection over three links the popup's link commands take all
// three, the one clicked first; once the caret moves they are those at the
// caret again.
TEST_F(DocFormPopupTest, TheLinkCommandsOfASelectionTakeEveryLinkInIt) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Go "
         "{\\field{\\*\\fldinst HYPERLINK \"http://one.org/\"}{\\fldrslt first}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"http://two.org/\"}{\\fldrslt second}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"http://three.org/\"}{\\fldrslt third}} end.\\par}");
    const std::string text = Text(0);
    const size_t second = text.find("second");
    ASSERT_NE(second, std::string::npos);
    // The click lands in the middle link, so that a list kept in text order would fail the check
    // of its first entry.
    const Point click = PointAt(0, int32_t(second) + 2);
    Select(doc(), 0, 0, 0, int32_t(text.size()), 0);
    RightClick(click);
    ASSERT_TRUE(HasSelection(doc()));
    EXPECT_TRUE(form().PopupParts & ppHyperlink);
    const TPointerFields lists = PointerFields(doc());
    ASSERT_EQ(lists.Hyperlinks.size(), 3u);
    EXPECT_NE(lists.Hyperlinks[0]->Instruction.find("two.org"), std::string::npos);
    // Run while the selection still stands, the command turns the one range over the whole text
    // into three, one for each link.
    ASSERT_TRUE(ExecuteFieldListCommand(doc(), 4550));  // Select
    EXPECT_EQ(doc().Selection->Count(), 3);

    // Offset 0 is in "Go ", outside the links, so a list left over from the popup would show up
    // here as not empty.
    SetCaret(doc(), TDocPos{0, 0, NotSet, 0}, scfCollapse);
    EXPECT_TRUE(PointerFields(doc()).Hyperlinks.empty());
}
