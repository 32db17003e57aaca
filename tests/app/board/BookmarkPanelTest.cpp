// The bookmarks page: the name rules of a rename, type-ahead, and the
// page's rename and delete commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/BookmarkPanel.h"
#include "app/board/ControlBoard.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "editing/structure/Bookmarks.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

// Three paragraphs with one bookmark each: Alpha on "one", Beta_one on "four" and Gamma on "six".
// Their order by name is also their order in the text, so rows 0, 1 and 2 are Alpha, Beta_one and
// Gamma under either ordering. The tests call Refresh on a page themselves after each change, and
// the row numbers they use count from the last refresh.
class BookmarkPanelTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        Load("\\pard one two three\\par\\pard four five\\par\\pard six\\par");
        Mark("Alpha", 0, 0, 3);
        Mark("Beta_one", 1, 0, 4);
        Mark("Gamma", 2, 0, 3);
        // The table is rebuilt once, after all three bookmarks are in.
        RebuildFieldTable(*doc);
    }
    void TearDown() override {
        ForgetBoardState(doc.get());
        StructureTest::TearDown();
    }
    void Mark(const char* name, int32_t par, int32_t from, int32_t to) {
        // The operation gets no position among its arguments; it marks whatever is selected, so
        // the selection comes first. It also stays on the marked text afterwards.
        doc->Selection->SetSingle(par, from, par, to);
        std::string n = name;
        TField* made = nullptr;
        // The arguments are untyped pointers, so the compiler cannot check them: their order and
        // types must be exactly what the operation expects, here the name and then the place for
        // the new field.
        void* args[] = {&n, &made};
        ExecuteOperation(*doc, okInsertBookmark, args);
    }
    std::vector<std::string> Rows(const TBookmarkPanel& panel) const {
        std::vector<std::string> rows;
        for (int i = 0; i < panel.ItemCount(); ++i) rows.push_back(panel.Item(i));
        return rows;
    }
};

} // namespace

TEST_F(BookmarkPanelTest, RenameNamesAreChecked) {
    TField* alpha = FindBookmark(*doc, "Alpha");
    ASSERT_NE(alpha, nullptr);
    // Names are compared after cleaning and without regard to case. "beta one" becomes "beta_one"
    // and clashes with Beta_one, and the message quotes the cleaned form of what was typed. The
    // reserved name is caught in small letters too, but quoted in its own spelling.
    struct Case {
        const char* name;
        bool accepted;
        const char* says;  // part of the refusal
    } cases[] = {
        {"", false, "Please specify a name"},
        {"_picturebullets", false, "\"_PictureBullets\" is a reserved bookmark name"},
        {"1st", false, "must begin with a letter"},
        {"beta one", false, "\"beta_one\" already exists"},
        {"Beta-one", false, "\"Beta_one\" already exists"},
        {"ALPHA", true, ""},  // its own name in other letters
        {"new mark", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case, so that exactly one message can be asked for.
        testing_support::MessageCatcher catcher;
        // Alpha is passed as the bookmark being renamed, which is why "ALPHA" does not count as
        // taken.
        EXPECT_EQ(CheckBookmarkName(*doc, c.name, alpha), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(catcher.messages.empty());
        } else {
            ASSERT_EQ(catcher.messages.size(), 1u);
            EXPECT_NE(catcher.messages[0].Text.find(c.says), std::string::npos) << catcher.messages[0].Text;
        }
    }
    struct Clean {
        // Unfit characters are replaced one for one, not merged: the space and the quote in the
        // third name give two underscores in a row, and the closing quote gives one more.
        const char* name;
        const char* clean;
    } cleans[] = {{"new mark", "new_mark"}, {"a.b,c", "a_b_c"}, {"say \"hi\"", "say__hi_"}, {"keep_this9", "keep_this9"}};
    for (const Clean& c : cleans) EXPECT_EQ(CleanBookmarkName(c.name), c.clean) << c.name;
}

TEST_F(BookmarkPanelTest, TypeAheadFindsAndRestarts) {
    TBookmarkPanel panel(nullptr);
    panel.Refresh(*doc);
    ASSERT_EQ(Rows(panel).size(), 3u);
    // The typed text grows as long as some name begins with it. After "ga", a "b" would make
    // "gab", which fits nothing, so the search starts again with "b" and finds Beta_one. A "z"
    // after "be" fits neither way: the text becomes "z" and the highlight stays put.
    struct Step {
        char16_t typed;
        const char* text;
        const char* row;
    } steps[] = {{u'g', "g", "Gamma"}, {u'a', "ga", "Gamma"}, {u'b', "b", "Beta_one"}, {u'e', "be", "Beta_one"},
                 {u'z', "z", "Beta_one"}};
    for (const Step& s : steps) {
        panel.TypeAheadChar(s.typed);
        EXPECT_EQ(panel.TypeAhead, s.text);
        EXPECT_EQ(panel.Item(panel.ItemIndex()), s.row) << s.text;
    }
}

TEST_F(BookmarkPanelTest, RenameAndDeleteActOnTheHighlightedRow) {
    TBookmarkPanel panel(nullptr);
    panel.Refresh(*doc);
    panel.SetItemIndex(0);
    // Rename "Alpha": spaces become "_", one undo step.
    TStrEditShownHook old = SetStrEditShownHook([](TStrEditForm& f) {
        // RenameHighlighted returns only when its dialog has closed, so the text and the OK click
        // are queued from the hook.
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("First mark");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    const int32_t undo = doc->UndoIndex;
    panel.RenameHighlighted();
    SetStrEditShownHook(std::move(old));
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    panel.Refresh(*doc);
    EXPECT_NE(FindBookmark(*doc, "First_mark"), nullptr);
    EXPECT_EQ(FindBookmark(*doc, "Alpha"), nullptr);

    // Deleting the last row highlights the one before it; the only row, none.
    panel.SetItemIndex(panel.ItemCount() - 1);
    // Noted before the deletion, because afterwards the row count, and with it this index, is
    // different. With three rows it is row 1.
    const std::string before = panel.Item(panel.ItemCount() - 2);
    panel.DeleteHighlighted();
    panel.Refresh(*doc);
    EXPECT_EQ(panel.ItemCount(), 2);
    EXPECT_EQ(panel.Item(panel.ItemIndex()), before);
    // Two rows are left, so this deletion and the next empty the page.
    panel.DeleteHighlighted();
    panel.Refresh(*doc);
    panel.DeleteHighlighted();
    panel.Refresh(*doc);
    // An empty page still has one row, the placeholder text. It stands for no bookmark, so the
    // page is disabled and the highlighted bookmark is null even though the item count is 1.
    EXPECT_EQ(Rows(panel), (std::vector<std::string>{kNoBookmarkText}));
    EXPECT_FALSE(panel.Enabled());
    EXPECT_EQ(panel.HighlightedBookmark(), nullptr);
}

TEST_F(BookmarkPanelTest, RenameOffersToMendTheLinksToTheOldName) {
    // A link to "Alpha" in the last paragraph.
    doc->Selection->SetSingle(2, 0, 2, 3);
    // The link has a location inside the document, the bookmark's name, besides its tooltip. It is
    // laid over the selected "six".
    std::string link = BuildHyperlinkField({}, "Alpha", "tip"), text;
    void* args[] = {&link, &text};
    ExecuteOperation(*doc, okMakeHyperlink, args);
    RebuildFieldTable(*doc);
    auto linkTarget = [this] {
        // Entries of the field table can be null, hence the test of f. The first hyperlink found
        // is the answer, which is enough as the test makes just one.
        for (const auto& f : doc->FieldTable)
            if (f && f->Kind == fkField && f->Type == ftHyperlink) {
                std::string target, location, tooltip;
                ParseHyperlinkField(f->Instruction, target, location, tooltip);
                // The tooltip is part of the result so that mending the location is seen to leave
                // it alone.
                return location + "|" + tooltip;
            }
        return std::string("none");
    };
    ASSERT_EQ(linkTarget(), "Alpha|tip");
    // The order matters: answering No leaves the bookmark as "Kept" and the link still naming
    // "Alpha", and the second round starts from that state.
    struct Case {
        uint16_t answer;
        const char* newName;
        const char* target;
    } cases[] = {{mrNo, "Kept", "Alpha|tip"}, {mrYes, "Mended", "Mended|tip"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        if (c.answer == mrYes) {
            // The name the link still names comes back first.
            TField* kept = FindBookmark(*doc, "Kept");
            ASSERT_NE(kept, nullptr);
            std::string back = "Alpha";
            void* edit[] = {kept, &back};
            // The name is put back by the operation itself and not by the page, so no question
            // about links comes in between.
            ExecuteOperation(*doc, okEditField, edit);
            RebuildFieldTable(*doc);
        }
        TBookmarkPanel panel(nullptr);
        panel.Refresh(*doc);
        panel.SetItemIndex(0);
        ASSERT_EQ(panel.Item(0), "Alpha");
        const std::string name = c.newName;
        TStrEditShownHook old = SetStrEditShownHook([name](TStrEditForm& f) {
            forms_testing::AfterShow(f, [&f, name] {
                f.StrEdt->SetText(name);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        // Answers the question about the links with No or Yes. It must be in place before the
        // rename, which asks while it runs.
        testing_support::MessageCatcher catcher(c.answer);
        panel.RenameHighlighted();
        SetStrEditShownHook(std::move(old));
        EXPECT_EQ(linkTarget(), c.target);
        EXPECT_FALSE(catcher.messages.empty());
    }
}

// While type-ahead has found a name, its typed beginning is drawn in red;
// other rows and a list without type-ahead draw no red.
TEST_F(BookmarkPanelTest, TypedAheadBeginningShowsInRed) {
    TBookmarkPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 120);
    panel.Refresh(*doc);
    auto redPixels = [&](int row) {
        // Draws one row into a bitmap by calling the page's draw handler, then counts its red
        // pixels.
        platform::Bitmap b(200, 18, 24);
        {
            // The inner block ends the device context before the pixels are read.
            platform::DeviceContext dc(b);
            panel.OnDrawItem(&panel, row, dc, platform::Rect{0, 0, 200, 18}, 0);
        }
        int red = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 200; ++x) {
                const uint32_t p = b.Pixel(x, y) & 0xFFFFFF;
                // Red is the low byte here: 0x0000FF counts and 0xFF0000 does not. Grey edges of
                // black letters never count, since equal channels cannot be above 0xA0 and below
                // 0x60 at once.
                red += (p & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60;
            }
        return red;
    };
    EXPECT_EQ(redPixels(2), 0);
    panel.TypeAheadChar(u'g');
    panel.TypeAheadChar(u'a');
    ASSERT_EQ(panel.Item(panel.ItemIndex()), "Gamma");
    // A lower bound and not an exact number, because the count depends on the font's shapes.
    EXPECT_GT(redPixels(2), 10) << "\"Ga\" of Gamma";
    EXPECT_EQ(redPixels(0), 0) << "Alpha does not begin with \"ga\"";
}

// A name the page cuts shows whole in a hint lying over its row; a name
// that fits gets none.
TEST_F(BookmarkPanelTest, CutNameShowsWholeInAHintOverItsRow) {
    Mark("A_bookmark_with_a_name_far_longer_than_the_page", 0, 4, 7);
    platform::ui::Form form(nullptr);
    form.SetBounds(0, 0, 140, 200);
    auto* panel = new TBookmarkPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 120, 180);
    panel->Refresh(*doc);
    form.Show();
    platform::ui::PumpEvents();
    int longRow = -1, shortRow = -1;
    for (int i = 0; i < panel->ItemCount(); ++i) {
        // The length picks out the long name alone; the longest of the others, "Beta_one", has 8
        // characters.
        if (panel->Item(i).size() > 20) longRow = i;
        if (panel->Item(i) == "Gamma") shortRow = i;
    }
    ASSERT_GE(longRow, 0);
    ASSERT_GE(shortRow, 0);
    const int h = panel->ItemHeight();
    // Rests in the middle of the row: with rows 16 high, row 1 is met at 16 + 8 = 24. The
    // toolkit's own hint must stay empty, or two hints would show at once.
    EXPECT_EQ(platform::ui::SimulateHintRest(*panel, 20, longRow * h + h / 2), "") << "no toolkit hint";
    TRowHintWindow* hint = panel->Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(hint->Text, u"A_bookmark_with_a_name_far_longer_than_the_page");
    const platform::Point origin = panel->ClientToScreen({0, 0});
    EXPECT_EQ(hint->Left(), origin.x - 2);
    // The hint starts one pixel above the row and is two pixels higher than it, so it stands out
    // by one pixel at the top and one at the bottom.
    EXPECT_EQ(hint->Top(), origin.y + longRow * h - 1);
    EXPECT_EQ(hint->Height(), h + 2);
    EXPECT_GT(hint->Width(), panel->Width());
    // Resting on a name that fits must also hide the hint still showing from the long row.
    platform::ui::SimulateHintRest(*panel, 20, shortRow * h + h / 2);
    EXPECT_FALSE(hint->Visible());
}
