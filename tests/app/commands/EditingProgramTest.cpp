// Edits that make structure out of text, run in the started program: a
// section break typed through its command makes a section of its kind, and
// undo in a footer finds the text it changed although the footer's page
// number shows another page by then.
#include <string>

#include "app/MainTestSupport.h"
#include "app/ProgramStart.h"
#include "app/core/CommandIds.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/model/DocSelection.h"
#include "document/model/Section.h"
#include "document/undo/Operation.h"
#include "docwindow/DocForm.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

class EditingProgramTest : public main_test::ProgramTest {
protected:
    TDoc& Start(const std::string& rtf) { return main_test::StartProgramOn(dir / "edited.rtf", rtf); }
    void Key(uint16_t vk, pu::ShiftState shift = 0) {
        ASSERT_TRUE(pu::SimulateKey(vk, shift));
        pu::PumpEvents();
        pu::RunIdleHandler();
    }
    // Enter as its hot key runs it.
    void Enter() {
        GetCommandManager().Execute(cmEditInsertParagraphEnd);
        pu::PumpEvents();
        pu::RunIdleHandler();
    }
    static std::string Text(const TDoc& doc, int32_t par) {
        const TPar* p = doc.Par(par);
        return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
    }
};

TEST_F(EditingProgramTest, SectionBreakCommandsMakeASectionOfTheirKind) {
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24"
        "{\\header\\pard Running head\\par}"
        "\\pard alpha\\par\\pard beta\\par\\pard gamma\\par}";
    TDoc& doc = Start(rtf);
    ASSERT_EQ(doc.Sections.size(), 1u);
    TSection* original = doc.SortedSections.at(0);
    TField* header = original->HeaderFooter[hfHeader];
    ASSERT_NE(header, nullptr);
    const struct {
        int32_t id;
        int32_t kind;
    } cases[] = {{3080, sbContinuous}, {3081, sbNextPage}, {3082, sbEvenPage}, {3083, sbOddPage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The caret inside "beta", after "be".
        Key(pu::VK_HOME, pu::ssCtrl);
        Key(pu::VK_DOWN);
        Key(pu::VK_RIGHT);
        Key(pu::VK_RIGHT);
        ASSERT_EQ(doc.Caret.Par, 1);
        ASSERT_EQ(doc.Caret.Offset, 2);
        GetCommandManager().Execute(c.id);
        pu::PumpEvents();
        doc.UpdateSections();
        ASSERT_EQ(doc.Sections.size(), 2u);
        EXPECT_EQ(Text(doc, 1), "be");
        EXPECT_EQ(Text(doc, 2), "ta");
        // The new section ends at the break, with the break's kind and the
        // headers the text before it showed; the section after it shows the
        // same ones without its own.
        TSection* before = doc.SectionOf(1);
        TSection* after = doc.SectionOf(2);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        ASSERT_NE(before, after);
        EXPECT_EQ(before->LastPar, 1);
        EXPECT_EQ(before->Format.BreakKind, c.kind);
        EXPECT_EQ(before->HeaderFooter[hfHeader], header);
        EXPECT_EQ(after, original);
        EXPECT_EQ(after->HeaderFooter[hfHeader], nullptr);
        EXPECT_EQ(doc.Caret.Par, 2);
        EXPECT_EQ(doc.Caret.Offset, 0);
        // One undo takes the section back out and gives the header back.
        GetCommandManager().Execute(cmEditUndo);
        pu::PumpEvents();
        doc.UpdateSections();
        ASSERT_EQ(doc.Sections.size(), 1u);
        EXPECT_EQ(Text(doc, 1), "beta");
        EXPECT_EQ(doc.SortedSections.at(0)->HeaderFooter[hfHeader], header);
    }
}

TEST_F(EditingProgramTest, UndoInAFooterFindsItsTextWhereThePageNumberChangedLength) {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24"
        "{\\footer\\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";
    for (int page = 1; page <= 12; ++page) rtf += "\\pard Text of page " + std::to_string(page) + "\\par\\page ";
    rtf += "}";
    TDoc& doc = Start(rtf);
    RepaginateAll(doc);
    ASSERT_GE(doc.Pages.size(), 10u);
    TField* footer = doc.Pages[8]->Footer;
    ASSERT_NE(footer, nullptr);
    auto footerText = [&] {
        TFragment range;
        return HeaderFooterRange(doc, range) ? Text(doc, range.Start.Par) : std::string("<not edited>");
    };
    // Typed behind the page number of the ninth page's footer...
    EditHeaderFooter(doc, footer, 8, nullptr);
    pu::PumpEvents();
    Key(pu::VK_END);
    ASSERT_TRUE(pu::SimulateTyping("x"));
    pu::PumpEvents();
    ASSERT_EQ(footerText(), "Page 9x");
    // ...then the same footer edited on the tenth page shows a longer number.
    SelectHeaderFooter(doc, footer, 9);
    pu::PumpEvents();
    ASSERT_EQ(footerText(), "Page 10x");
    // Undo takes the typed letter out, not a digit of the number.
    Key('Z', pu::ssCtrl);
    const std::string undone = footerText();
    EXPECT_TRUE(undone == "Page 9" || undone == "Page 10") << undone;
    Key('Y', pu::ssCtrl);
    const std::string redone = footerText();
    EXPECT_TRUE(redone == "Page 9x" || redone == "Page 10x") << redone;
}

TEST_F(EditingProgramTest, EnterAtAParagraphsEndGivesItsStylesNextStyleAndEndsAnEmptyListItem) {
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
        "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\b\\fs32\\sbasedon0\\snext0 heading 1;}"
        "{\\s2\\i\\sbasedon0\\snext2 Quote;}}"
        "\\pard\\s1\\b\\fs32 Title\\par\\pard\\s2\\i Quoted\\par\\pard\\s0 Body\\par}";
    TDoc& doc = Start(rtf);
    auto styleOf = [&](int32_t par) { return doc.Par(par)->Format[paStyle]; };
    ASSERT_EQ(styleOf(0), 1);
    // After the heading comes body text, and the heading stays a heading.
    Key(pu::VK_HOME, pu::ssCtrl);
    Key(pu::VK_END);
    Enter();
    ASSERT_EQ(doc.Caret.Par, 1) << Text(doc, 0) << "|" << Text(doc, 1) << "|" << doc.Caret.Offset;
    EXPECT_EQ(styleOf(0), 1);
    EXPECT_EQ(styleOf(1), 0);
    // A style that names itself next goes on; Enter inside a paragraph
    // keeps the style for both halves.
    Key(pu::VK_DOWN);
    Key(pu::VK_END);
    Enter();
    EXPECT_EQ(styleOf(3), 2);
    Key(pu::VK_UP);
    Key(pu::VK_UP);
    Key(pu::VK_HOME, pu::ssCtrl);
    Key(pu::VK_RIGHT);
    Enter();
    EXPECT_EQ(styleOf(0), 1);
    EXPECT_EQ(styleOf(1), 1);
    // One undo takes the style change back with the paragraph.
    GetCommandManager().Execute(cmEditUndo);
    pu::PumpEvents();
    EXPECT_EQ(Text(doc, 0), "Title");

    // Enter on an empty bulleted item ends the list there.
    Key(pu::VK_END, pu::ssCtrl);
    ASSERT_TRUE(pu::SimulateTyping("item"));
    pu::PumpEvents();
    GetCommandManager().Execute(9320);  // bullets
    pu::PumpEvents();
    const int32_t item = doc.Caret.Par;
    ASSERT_NE(doc.Par(item)->Format[paList], 0);
    Enter();
    ASSERT_NE(doc.Par(item + 1)->Format[paList], 0);
    Enter();
    EXPECT_NE(doc.Par(item)->Format[paList], 0);
    EXPECT_EQ(doc.Par(item + 1)->Format[paList], 0);
    EXPECT_EQ(doc.Par(item + 2)->Format[paList], 0);
}

}  // namespace
