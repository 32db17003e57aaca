// The Find / Replace window in the started program: Find Next brings what
// it found into view, and Replace All from the end of the document asks
// once whether to go on from the top, after which the spelling marks of the
// changed text come back.
#include <string>

#include "app/MainTestSupport.h"
#include "app/ProgramStart.h"
#include "app/core/CommandIds.h"
#include "app/find/FindReplaceDlg.h"
#include "document/layout/Caret.h"
#include "document/layout/PagePainter.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/undo/SubOperation.h"
#include "docwindow/DocForm.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/OptionalMessages.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"
#include "support/OwnSpellchecker.h"

namespace {

namespace pu = platform::ui;
using testing_support::MessageCatcher;

class FindInProgramTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (uint8_t id : {OptMsgRelaunchSearch, OptMsgSearchRemainder}) ForgetOptionalAnswer(id);
    }
    TDoc& Start(const std::string& body) {
        return main_test::StartProgramOn(
            dir / "searched.rtf",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\lang1033\\fs24 " + body + "}");
    }
    // The Find window's page (0 Find, 1 Replace) with its boxes filled.
    TFindReplaceForm& Window(int32_t command, const std::u16string& find, const std::u16string& replace = {}) {
        GetCommandManager().Execute(command);
        pu::PumpEvents();
        TFindReplaceForm& form = FindReplaceForm();
        form.FindCmbBx->SetTextW(find);
        if (command == cmEditReplace) form.ReplaceCmbBx->SetTextW(replace);
        return form;
    }
    static std::string Text(const TDoc& doc, int32_t par) {
        const TPar* p = doc.Par(par);
        return std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1)));
    }
};

TEST_F(FindInProgramTest, FindNextBringsWhatItFoundIntoView) {
    std::string body;
    for (int i = 1; i <= 6; ++i) body += "Filler paragraph " + std::to_string(i) + "\\par ";
    body += "\\page ";
    for (int i = 1; i <= 30; ++i) body += "Second page line " + std::to_string(i) + "\\par ";
    body += "The needle sits here.\\par ";
    TDoc& doc = Start(body);
    ASSERT_EQ(doc.ScrollOrigin[1], 0);
    TFindReplaceForm& form = Window(cmEditFind, u"needle");
    pu::SimulateClick(*form.FindNextBtn);
    pu::PumpEvents();
    ASSERT_TRUE(HasSelection(doc));
    const TFragment found = doc.Selection->Items(0);
    EXPECT_EQ(Text(doc, found.Start.Par).substr(size_t(found.Start.Offset), 6), "needle");
    // The caret stands at the end of the match, where the layout puts it,
    // and the view shows it.
    const platform::Rect placed = CaretRect(doc);
    ComputeCaretXY(doc);
    EXPECT_EQ(placed, CaretRect(doc));
    EXPECT_GT(doc.ScrollOrigin[1], 0);
    const platform::Rect view = VisibleViewRect(doc, doc.Form->TextArea());
    EXPECT_GE(placed.top, view.top);
    EXPECT_LE(placed.bottom, view.bottom);
}

TEST_F(FindInProgramTest, ReplaceAllFromTheEndAsksOnceAndTheSpellingMarksComeBack) {
    const testing_support::OwnSpellchecker speller({"the", "cat", "dog", "sat", "on", "a", "mat"});
    Options.Flags2 |= 0x80 | 0x100;  // as you type, underlined
    TDoc& doc = Start("the cat sat on a mat\\par a cat sat on teh mat\\par the dog sat\\par ");
    auto settle = [&] {
        for (int i = 0; i < 1000 && DocSpellState(doc).State == ssChecking; ++i) GetMainForm()->BackgroundSpellcheck();
        pu::PumpEvents();
    };
    RestartSpellcheckNow(doc);
    settle();
    ASSERT_EQ(doc.Par(1)->SpellProblemCount, 1);
    // The caret at the end of the text: nothing follows it.
    pu::SimulateKey(pu::VK_END, pu::ssCtrl);
    pu::PumpEvents();
    TFindReplaceForm& form = Window(cmEditReplace, u"cat", u"dog");
    // Each message is answered Yes; while it shows, the windows paint, as
    // they do behind a real message box.
    std::vector<TMessageRequest> shown;
    TMessagePresenter previous = SetMessagePresenter([&](const TMessageRequest& r) {
        shown.push_back(r);
        pu::PumpEvents();
        return uint16_t(mrYes);
    });
    pu::SimulateClick(*form.RplcAllBtn);
    pu::PumpEvents();
    SetMessagePresenter(std::move(previous));
    int asked = 0;
    for (const TMessageRequest& m : shown) asked += m.OptionalId == OptMsgRelaunchSearch;
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().Text, "Search complete. Replaced 2 occurrence(s).");
    EXPECT_EQ(Text(doc, 0), "the dog sat on a mat");
    EXPECT_EQ(Text(doc, 1), "a dog sat on teh mat");
    // The changed text is checked again, and the window shows its marks:
    // what it shows is what it paints afresh.
    pu::RunIdleHandler();
    settle();
    ASSERT_EQ(doc.Par(1)->SpellProblemCount, 1);
    EXPECT_EQ(doc.Par(1)->Problem(0).Start, 13);
    TDocForm& window = *DocFormOf(doc);
    window.HideCaret();
    pu::PumpEvents();
    EXPECT_TRUE(pu::CaptureShown(window).SamePixels(pu::CaptureControl(window)));
}

}  // namespace
