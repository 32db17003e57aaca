// The Sections page: the property box's line breaking and links, and the
// list and links acting on the highlighted section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/ControlBoard.h"
#include "app/board/SectionDescription.h"
#include "app/board/SectionPanel.h"
#include "editing/structure/StructureTestSupport.h"
#include "dialogs/page/PageSettingsDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "app/core/Command.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/undo/Operation.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Every letter and space 5 pixels wide, bold ones 6.
int32_t FiveEach(uint8_t, bool bold, void*) { return bold ? 6 : 5; }

std::vector<std::string> LineTexts(const std::string& text, int32_t width) {
    std::vector<std::string> out;
    for (const TSectPropLine& l : BreakSectPropLines(text, width, FiveEach, nullptr))
        out.push_back(text.substr(size_t(l.Start), size_t(l.Length)));
    return out;
}

} // namespace

TEST(SectPropLines, BreakAfterSpacesAndAlwaysAdvance) {
    const std::string link = SectionLink(42, "Section 1");
    struct Case {
        const char* what;
        std::string text;
        int32_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", 100, {""}},
        {"fits", "one two", 100, {"one two"}},
        {"breaks after the space", "one two three", 40, {"one two ", "three"}},
        {"a long word is cut where it stops fitting", "abcdefgh", 20, {"abcd", "efgh"}},
        {"narrower than a letter: a byte a line", "abc", 1, {"a", "b", "c"}},
        {"zero width still ends", "ab", 0, {"a", "b"}},
        {"a line end ends the line", "ab\rcd", 100, {"ab\r", "cd"}},
        {"the hidden number stays whole", link, 10, {"\x01\x02" "42\x03Se", "ct", "io", "n ", "1\x01"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LineTexts(c.text, c.width), c.lines) << c.what;
    // Bold begun on one line holds at the start of the next.
    const std::vector<TSectPropLine> lines = BreakSectPropLines("\tbold words here\t", 40, FiveEach, nullptr);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_FALSE(lines[0].Bold);
    EXPECT_TRUE(lines[1].Bold);
}

TEST(SectPropLines, LinksKnowTheirNumbersAndKinds) {
    std::string text;
    AppendCategoryHeading(text, 2);
    text += "\r" + SectionLink(8, "Change...");
    const std::vector<TSectPropHLink> links = FindSectPropLinks(text);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_FALSE(links[0].TitleLink);
    EXPECT_EQ(links[0].LinkId, 2);
    EXPECT_TRUE(links[1].TitleLink);
    EXPECT_EQ(links[1].LinkId, 2);
    EXPECT_FALSE(links[2].TitleLink);
    EXPECT_EQ(links[2].LinkId, 8);
    EXPECT_EQ(text[size_t(links[2].EndPos - 1)], '\x01');
}

namespace {

class SectionPanelTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        saved_ = Options;
        Options.Internal.SectMan_PropCategories = 255;
        Load("\\sectd \\pard one\\par\\sect\\sectd \\pard two\\par\\sect\\sectd \\pard three\\par");
        doc->UpdateSections();
    }
    void TearDown() override {
        ForgetBoardState(doc.get());
        Options = saved_;
        StructureTest::TearDown();
    }
    TOptions saved_;
};

} // namespace

// Each action link says what a click on it does; the category boxes and
// the check boxes say nothing.
TEST(SectPropLines, LinkHints) {
    struct TCase {
        int32_t Link;
        const char* Hint;
    } cases[] = {{2, ""},
                 {6, "Click to change break type"},
                 {9, "Click to change paper format of highlighted section"},
                 {11, ""},
                 {14, "Click to create header for highlighted section"},
                 {19, "Click to view header"},
                 {24, "Click to create own footer for highlighted section"},
                 {33, "Click to delete header"},
                 {37, "Click to delete footer"},
                 {39, ""},
                 {41, "Click to change the footnote/endnote options"},
                 {42, "Click to highlight Section 1"},
                 {44, "Click to highlight Section 3"}};
    for (const TCase& c : cases) EXPECT_EQ(SectPropLinkHint(c.Link), c.Hint) << c.Link;
}

TEST_F(SectionPanelTest, ListAndLinksActOnTheHighlightedSection) {
    TSectionPanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 500);
    panel.ArrangeControls(220, 500);
    PlaceCaret(doc->Sections[1]->FirstPar, 0);
    panel.Refresh(*doc);
    ASSERT_EQ(panel.List->ItemCount(), 3);
    EXPECT_EQ(panel.List->Item(2), "Section 3");
    // Nothing chosen yet: the caret's section.
    EXPECT_EQ(BoardStateOf(*doc).HighlightedSection, 1);
    EXPECT_EQ(panel.Box->PropText(), DescribeSection(*doc, 1));
    EXPECT_FALSE(panel.Box->Lines().empty());

    // A section link highlights it; a category box folds the category.
    panel.ExecuteLink(42);
    EXPECT_EQ(BoardStateOf(*doc).HighlightedSection, 0);
    EXPECT_EQ(panel.List->ItemIndex(), 0);
    panel.ExecuteLink(2);
    EXPECT_EQ(Options.Internal.SectMan_PropCategories, 255 & ~(1 << 2));

    // A page flag flips as one undo step.
    const uint8_t mirror = doc->Sections[0]->PageParams.MirrorMargins;
    const int32_t undo = doc->UndoIndex;
    panel.ExecuteLink(11);
    EXPECT_NE(doc->Sections[0]->PageParams.MirrorMargins, mirror);
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->Sections[0]->PageParams.MirrorMargins, mirror);
}

// With nothing chosen the page highlights the one section the user works
// in: a selection inside one section names it, one over several names none.
TEST_F(SectionPanelTest, NothingChosenHighlightsTheSelectionsOneSection) {
    TSectionPanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 500);
    panel.ArrangeControls(220, 500);
    struct TCase {
        int From, To, Shown;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {0, 1, -1}, {1, 2, -1}};
    for (const TCase& c : cases) {
        BoardStateOf(*doc).HighlightedSection = -1;
        // The caret ends in the last section touched.
        SelectRange(doc->Sections[size_t(c.From)]->FirstPar, 1, doc->Sections[size_t(c.To)]->FirstPar, 2);
        panel.Refresh(*doc);
        EXPECT_EQ(BoardStateOf(*doc).HighlightedSection, c.Shown) << c.From << "-" << c.To;
        EXPECT_EQ(panel.Box->PropText(), c.Shown < 0 ? "<No section selected>" : DescribeSection(*doc, c.Shown))
            << c.From << "-" << c.To;
    }
}

// A pointer resting on a link of the box shows the link's hint.
TEST_F(SectionPanelTest, RestingOnALinkShowsItsHint) {
    platform::ui::Form form(nullptr);
    form.SetBounds(0, 0, 240, 520);
    auto* panel = new TSectionPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 220, 500);
    PlaceCaret(doc->Sections[0]->FirstPar, 0);
    panel->Refresh(*doc);
    form.Show();
    platform::ui::PumpEvents();
    panel->ArrangeControls(220, 500);
    platform::Point on{-1, -1};
    for (int y = 0; y < panel->Box->Height() && on.x < 0; y += 2)
        for (int x = 0; x < panel->Box->Width() && on.x < 0; x += 2)
            if (const TSectPropHLink* link = panel->Box->LinkAt(x, y); link && link->LinkId == 9 && !link->TitleLink)
                on = {x, y};
    ASSERT_GE(on.x, 0);
    EXPECT_EQ(platform::ui::SimulateHintRest(*panel->Box, on.x, on.y), SectPropLinkHint(9));
}

TEST_F(SectionPanelTest, DialogLinksEditTheHighlightedSectionOnly) {
    TSectionPanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 500);
    panel.ArrangeControls(220, 500);
    PlaceCaret(0, 0);
    panel.Refresh(*doc);
    panel.ExecuteLink(43);  // the second section
    ASSERT_EQ(BoardStateOf(*doc).HighlightedSection, 1);

    // Paper and margins open on their own tabs, offering only this section.
    struct Case {
        int32_t link, tab;
    } cases[] = {{9, 1}, {10, 0}};
    for (const Case& c : cases) {
        int shownTab = -1;
        size_t scopes = 0;
        SetPageSettingsShownHook([&](TPageFormatForm& f) {
            forms_testing::AfterShow(f, [&] {
                shownTab = f.Pages->ActivePageIndex();
                scopes = f.Scopes.size();
                f.LandscapeRadBtn->SetChecked(true);
                f.LandscapeRadBtn->Click();
                f.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        const int32_t undo = doc->UndoIndex;
        panel.ExecuteLink(c.link);
        SetPageSettingsShownHook({});
        EXPECT_EQ(shownTab, c.tab) << c.link;
        EXPECT_EQ(scopes, 1u);
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        EXPECT_EQ(doc->Sections[1]->PageParams.Orientation, 1);
        EXPECT_EQ(doc->Sections[0]->PageParams.Orientation, 0);
        EXPECT_EQ(doc->Sections[2]->PageParams.Orientation, 0);
        UndoOperations(*doc, true);
        EXPECT_EQ(doc->Sections[1]->PageParams.Orientation, 0);
    }

    // The note links open the note options in section mode.
    int shown = 0;
    SetFootnoteShownHook([&](TFootnoteFrm& f) {
        forms_testing::AfterShow(f, [&] {
            ++shown;
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    });
    panel.ExecuteLink(40);
    panel.ExecuteLink(41);
    SetFootnoteShownHook({});
    EXPECT_EQ(shown, 2);

    // A break link puts the caret on the break the menu then changes.
    panel.ExecuteLink(7);
    EXPECT_EQ(doc->Caret.Par, doc->Sections[1]->LastPar);
    EXPECT_EQ(doc->Caret.Offset, ParLength(*doc, doc->Sections[1]->LastPar) - 1);
    panel.ExecuteLink(6);
    EXPECT_EQ(doc->Caret.Par, doc->Sections[0]->LastPar);
}

TEST_F(SectionPanelTest, HeaderFooterLinksCreateViewAndDelete) {
    std::vector<std::string> messages;
    uint16_t answer = mrYes;
    TMessagePresenter presenter = SetMessagePresenter([&](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return r.Buttons & mbYes ? answer : uint16_t(mrOk);
    });
    TDoc* target = GetCommandManager().FTargetDoc;
    GetCommandManager().FTargetDoc = doc.get();
    TSectionPanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 500);
    panel.ArrangeControls(220, 500);
    PlaceCaret(0, 0);
    panel.Refresh(*doc);
    constexpr int32_t kOddHeader = 14 + 4 * hfHeader, kEvenHeader = 14 + 4 * hfEvenHeader;
    constexpr int32_t kFirstFooter = 14 + 4 * hfFirstFooter;

    // Create opens the new header for editing on the section's page.
    panel.ExecuteLink(43);
    TSection& second = *doc->Sections[1];
    panel.ExecuteLink(kOddHeader);
    ASSERT_NE(second.HeaderFooter[hfHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, second.HeaderFooter[hfHeader]);
    // Delete leaves the editing and takes the section's own header away.
    panel.ExecuteLink(kOddHeader + 3);
    EXPECT_EQ(second.HeaderFooter[hfHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);

    // A first-page footer needs its page flag: No leaves all as it was.
    answer = mrNo;
    messages.clear();
    panel.ExecuteLink(kFirstFooter);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Different header and footer on the first page of Section 2"), std::string::npos);
    EXPECT_FALSE(second.PageParams.DifferentFirstPage);
    EXPECT_EQ(second.HeaderFooter[hfFirstFooter], nullptr);

    // An even-page header for a section without an even page is taken back.
    answer = mrYes;
    messages.clear();
    panel.ExecuteLink(44);
    TSection& third = *doc->Sections[2];
    panel.ExecuteLink(kEvenHeader);
    EXPECT_TRUE(third.PageParams.DifferentOddEven || doc->Sections[0]->PageParams.DifferentOddEven);
    EXPECT_EQ(third.HeaderFooter[hfEvenHeader], nullptr);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "This header cannot be created because currently no page of the required type belongs to "
                           "Section 3.\rPlease create the required page type for Section 3, and try again.");
    EXPECT_EQ(BoardStateOf(*doc).HighlightedSection, 2);

    if (doc->EditedHeaderFooter) EditHeaderFooter(*doc, nullptr, -1, nullptr);
    GetCommandManager().FTargetDoc = target;
    SetMessagePresenter(std::move(presenter));
}
