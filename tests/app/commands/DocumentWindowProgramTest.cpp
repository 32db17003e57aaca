// The document window in the started program: its popup menus offer only
// what this system can do, the toolbar's style box follows the caret
// however it moves, and the words of a link are checked for spelling.
#include <string>
#include <vector>

#include "app/MainTestSupport.h"
#include "app/ProgramStart.h"
#include "app/core/CommandIds.h"
#include "app/toolbars/ToolbarManager.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/DocSelection.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocFormPopup.h"
#include "document/undo/SubOperation.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "support/OwnSpellchecker.h"

namespace {

namespace pu = platform::ui;

class DocumentWindowProgramTest : public main_test::ProgramTest {
protected:
    TDoc& Start(const std::string& body, const std::string& styles = "") {
        TDoc& doc = main_test::StartProgramOn(dir / "shown.rtf",
                                              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}" +
                                                  styles + "\\f0\\lang1033\\fs24 " + body + "}");
        window = DocFormOf(doc);
        return doc;
    }
    // The client point in the middle of the character at (par, offset),
    // from the layout alone: the caret stays where it is.
    platform::Point PointOf(TDoc& doc, int32_t par, int32_t offset) {
        TDocPos pos{par, offset, 0, 0};
        EnsureLaidOut(doc, pos, false);
        TLine& line = *(*doc.Par(par)->Lines)[size_t(pos.Line)];
        const TPage& page = *line.Page;
        const int32_t x = page.Rect.left + LineTextLeftOnPage(doc, page, line) +
                          LineDisplayX(line, offset - line.Start) + 2;
        const int32_t y = page.Rect.top + doc.ApplyZoom(line.Top + line.SpaceAbove() + line.Ascent / 2);
        return window->DocToClient(platform::Point{x, y});
    }
    void Refresh() {
        pu::PumpEvents();
        GetMainForm()->UpdateUI();
    }
    TDocForm* window = nullptr;
};

// Every item of a menu, depth first.
void Flatten(const std::vector<TMenuResourceItem>& items, std::vector<const TMenuResourceItem*>& out) {
    for (const TMenuResourceItem& item : items) {
        out.push_back(&item);
        Flatten(item.Items, out);
    }
}

// Without an outside thesaurus its command is left out of the popups, with
// its separator, rather than offered greyed.
TEST_F(DocumentWindowProgramTest, PopupsLeaveOutTheThesaurusThisSystemLacks) {
    const testing_support::OwnSpellchecker speller({"some", "words", "here"});
    Options.Flags2 |= 0x80 | 0x100;  // as you type, underlined
    TDoc& doc = Start("Some wordz here\\par ");
    ASSERT_FALSE(GetCommandManager().IsEnabled(880));
    std::vector<std::vector<TMenuResourceItem>> shown;
    TPopupShower previous =
        SetPopupShower([&](const std::vector<TMenuResourceItem>& items, platform::Point) { shown.push_back(items); });
    // On a word spelt right: the text's popup; on the misspelt one: the spelling popup.
    for (const int32_t offset : {2, 7}) {
        const platform::Point p = PointOf(doc, 0, offset);
        pu::SimulateButton(*window, pu::mbRight, true, p.x, p.y);
        pu::SimulateButton(*window, pu::mbRight, false, p.x, p.y);
        pu::PumpEvents();
    }
    SetPopupShower(std::move(previous));
    ASSERT_EQ(shown.size(), 2u);
    bool spelling = false;
    for (const auto& items : shown) {
        std::vector<const TMenuResourceItem*> all;
        Flatten(items, all);
        for (const TMenuResourceItem* item : all) {
            EXPECT_NE(item->Tag, 880) << item->Caption;
            spelling = spelling || item->Tag == 813;  // Ignore All
        }
        // No separator left standing at the end.
        ASSERT_FALSE(items.empty());
        EXPECT_NE(items.back().Caption, "-");
    }
    EXPECT_TRUE(spelling) << "the misspelt word had its spelling popup";
}

// The style box names the style of the paragraph the caret went to, by a
// click or by a key.
TEST_F(DocumentWindowProgramTest, TheStyleBoxFollowsTheCaret) {
    const std::string styles =
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}{\\s2\\sbasedon0\\snext0 toc 1;}"
        "{\\s3\\sbasedon0\\snext3\\f0\\fs20 Source Code;}}";
    TDoc& doc = Start("\\pard\\plain\\s2 Heading one\\tab 1\\par "
                      "\\pard\\plain\\s0 Some introduction\\par "
                      "\\pard\\plain\\s1\\b\\fs32 Heading one\\par "
                      "\\pard\\plain\\s0 Body text\\par "
                      "\\pard\\plain\\s3\\fs20 int main() {}\\par ",
                      styles);
    pu::ComboBox& box =
        *dynamic_cast<pu::ComboBox*>(ToolbarManager()->FindCommandControl(cmParamStyle)->Controls(0));
    auto expected = [&] {
        const int32_t style = doc.Par(doc.Caret.Par)->Format[paStyle];
        for (int i = 0; i < box.ItemCount(); ++i)
            if (box.ItemObject(i) == style) return box.Item(i);
        return std::string("<no item>");
    };
    // Where the heading shows: the caret goes there for the layout to say,
    // then back to the start by its key.
    GoTo(doc, 2, 3, 0, 0);
    ComputeCaretXY(doc);
    const platform::Rect r = CaretRect(doc);
    const platform::Point p = window->DocToClient(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    pu::SimulateKey(pu::VK_HOME, pu::ssCtrl);
    Refresh();
    ASSERT_EQ(doc.Caret.Par, 0);
    ASSERT_EQ(box.GetText(), expected());
    const std::string toc = box.GetText();
    // A click into the heading.
    pu::SimulateMouseDown(*window, p.x, p.y);
    pu::SimulateMouseUp(*window, p.x, p.y);
    Refresh();
    ASSERT_EQ(doc.Caret.Par, 2);
    EXPECT_EQ(box.GetText(), expected());
    EXPECT_NE(box.GetText(), toc);
    // Ctrl+End onto the code paragraph.
    pu::SimulateKey(pu::VK_END, pu::ssCtrl);
    Refresh();
    ASSERT_EQ(doc.Caret.Par, 4);
    EXPECT_EQ(box.GetText(), expected());
    EXPECT_EQ(box.GetText(), "Source Code");
}

// A link's text is checked as the text around it is: a misspelt word in it
// is marked, and a word made of two links is checked whole. A page number
// is the program's own text and stays unchecked.
TEST_F(DocumentWindowProgramTest, TheWordsOfALinkAreCheckedForSpelling) {
    const testing_support::OwnSpellchecker speller({"some", "words", "here", "misspelt", "page", "end"});
    Options.Flags2 |= 0x80 | 0x100;  // as you type, underlined
    auto link = [](const std::string& text) {
        return "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt " + text + "}}";
    };
    TDoc& doc = Start("Some wordz " + link("herre words") + " " + link("mis") + link("spelt") +
                      " page {\\field{\\*\\fldinst PAGE \\\\* roman}{\\fldrslt iix}} end\\par ");
    RestartSpellcheckNow(doc);
    for (int i = 0; i < 1000 && DocSpellState(doc).State == ssChecking; ++i) GetMainForm()->BackgroundSpellcheck();
    const TPar& par = *doc.Par(0);
    std::vector<std::string> flagged;
    for (int32_t i = 0; i < par.SpellProblemCount; ++i)
        flagged.emplace_back(reinterpret_cast<const char*>(par.Text.Data) + par.Problem(i).Start,
                             size_t(par.Problem(i).End - par.Problem(i).Start));
    EXPECT_EQ(flagged, (std::vector<std::string>{"wordz", "herre"}));
}

}  // namespace
