// The Go To window opened by its command: the number box's syntax, pages,
// paragraphs and sections reached by number, the kinds offered in each
// view, notes in a document without any, and the caret mark the window
// keeps on the document while it has the focus.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/page/GoToWnd.h"
#include "document/headerfooter/HeaderFooter.h"
#include "platform/ui/Simulate.h"

namespace {

class GoToWndTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        FreeGoToWindow();
        DialogTest::TearDown();
    }
    TGoToForm& Show() {
        GetCommandManager().Execute(4500);
        TGoToForm* w = GoToWindow();
        EXPECT_NE(nullptr, w);
        EXPECT_TRUE(w->Visible());
        return *w;
    }
    static void ChooseKind(TGoToForm& w, int32_t kind) {
        for (int i = 0; i < w.GoToLstBx->ItemCount(); ++i)
            if (w.GoToLstBx->ItemObject(i) == kind) w.GoToLstBx->SetItemIndex(i);
        w.GoToLstBx->OnClick(w.GoToLstBx);
    }
    static void Type(TGoToForm& w, const std::string& text) {
        forms_testing::FocusOn(*w.NumUpDnEdt);
        platform::ui::PumpEvents(20);
        w.NumUpDnEdt->SelectAll();
        if (text.empty()) w.NumUpDnEdt->SetText("");
        else EXPECT_TRUE(platform::ui::SimulateTyping(text));
    }
};

TEST(GoToTargetIndex, SignsClampAndPlainNumbersMustNameAnItem) {
    struct Case {
        const char* Text;
        int32_t Current, Count;
        bool Ok;
        int32_t Target;
        const char* Message;
    } cases[] = {
        {"", 1, 5, true, 2, ""},
        {"", 4, 5, true, 5, ""},  // past the last: the window moves nowhere
        {"3", 0, 5, true, 2, ""},
        {"-3", 1, 5, true, 0, ""},
        {"-1", 3, 5, true, 2, ""},
        {"+100", 0, 5, true, 4, ""},
        {"+2", 1, 5, true, 3, ""},
        {" 2 ", 0, 5, true, 1, ""},
        {"6", 0, 5, false, 0, "The number must be between 1 and 5."},
        {"0", 0, 5, false, 0, "The number must be between 1 and 5."},
        {"-0", 2, 5, false, 0, "The number must be between 1 and 5."},
        {"abc", 0, 5, false, 0, "The specified number is invalid."},
        {"+", 0, 5, false, 0, "The specified number is invalid."},
        {"99999999999999999999", 0, 5, false, 0, "The specified number is invalid."},
        {"1", 0, 0, false, 0, "The number must be between 1 and 0."},
    };
    for (const Case& c : cases) {
        int32_t target = -7;
        std::string message;
        EXPECT_EQ(c.Ok, GoToTargetIndex(c.Text, c.Current, c.Count, target, message)) << c.Text;
        if (c.Ok) EXPECT_EQ(c.Target, target) << c.Text;
        EXPECT_EQ(c.Message, message) << c.Text;
    }
}

TEST(GoToPageWithLines, PagesWithoutLinesArePassedOver) {
    // Pages 1 and 3 (0-based) hold no lines.
    const std::vector<TDocPos> pages = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {2, 0, 0, 0}, {-1, 0, 0, 0}};
    struct Case {
        int32_t From, Step, Expected;
    } cases[] = {
        {0, 1, 0}, {1, 1, 2}, {3, 1, -1}, {3, -1, 2}, {1, -1, 0}, {-1, -1, -1}, {9, 1, -1}, {2, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, GoToPageWithLines(pages, c.From, c.Step)) << c.From << " " << c.Step;
}

// Five pages, one paragraph each.
constexpr char kFivePages[] =
    "\\sectd\\pard one\\par\\pard\\pagebb two\\par\\pard\\pagebb three\\par\\pard\\pagebb four\\par"
    "\\pard\\pagebb five\\par";

TEST_F(GoToWndTest, PagesByNumberAndSign) {
    struct Case {
        int32_t FromPar;
        const char* Text;
        int32_t ToPar;
    } cases[] = {
        {1, "-3", 0},     // never before the first page
        {0, "+100", 4},   // never past the last
        {0, "4", 3},
        {2, "", 3},       // the next page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Open(kFivePages, c.FromPar, 0, c.FromPar, 0);
        Paginate();
        TGoToForm& w = Show();
        ChooseKind(w, gkPage);
        EXPECT_EQ(5, w.Count);
        EXPECT_EQ(c.FromPar, w.Current);
        Type(w, c.Text);
        w.GoToBtn->Click();
        EXPECT_EQ(c.ToPar, doc->Caret.Par);
        EXPECT_EQ(c.ToPar, w.Current);
        EXPECT_EQ(c.Text, w.NumUpDnEdt->GetText());  // the box shows what was typed
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(GoToWndTest, ParagraphsSectionsAndTheNextButton) {
    // Empty paragraphs do not count.
    Open("\\sectd\\pard one\\par\\pard\\par\\pard two\\sect\\sectd\\pard three\\par", 0, 0, 0, 0);
    TGoToForm& w = Show();
    EXPECT_EQ("", w.NumUpDnEdt->GetText());
    ChooseKind(w, gkParagraph);
    EXPECT_EQ(3, w.Count);
    EXPECT_EQ("&Next", w.GoToBtn->GetText());
    EXPECT_FALSE(w.PrevBtn->Enabled());
    w.GoToBtn->Click();
    EXPECT_EQ(2, doc->Caret.Par);
    EXPECT_TRUE(w.PrevBtn->Enabled());
    w.GoToBtn->Click();
    EXPECT_EQ(3, doc->Caret.Par);
    EXPECT_FALSE(w.GoToBtn->Enabled());  // on the last one
    w.PrevBtn->Click();
    EXPECT_EQ(2, doc->Caret.Par);

    ChooseKind(w, gkSection);
    EXPECT_EQ(2, w.Count);
    Type(w, "1");
    EXPECT_EQ("&Go", w.GoToBtn->GetText());
    w.GoToBtn->Click();
    EXPECT_EQ(0, doc->Caret.Par);
    Type(w, "7");
    w.GoToBtn->Click();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The number must be between 1 and 2.", messages[0]);
    EXPECT_EQ(0, doc->Caret.Par);  // nothing moved
}

TEST_F(GoToWndTest, KindsFollowTheViewAndNotesMayBeAbsent) {
    Open("\\sectd\\pard one\\par", 0, 0, 0, 0);
    doc->SetViewMode(vmDraft);
    TGoToForm& w = Show();
    ChooseKind(w, gkLine);
    EXPECT_EQ("Section", w.GoToLstBx->Item(0));
    doc->SetViewMode(vmPrintLayout);
    w.RefreshFrom(doc.get());
    EXPECT_EQ("Page", w.GoToLstBx->Item(0));
    EXPECT_EQ(gkLine, w.Kind());

    ChooseKind(w, gkFootnote);
    EXPECT_EQ(0, w.Count);
    EXPECT_EQ("&Next", w.GoToBtn->GetText());
    EXPECT_FALSE(w.GoToBtn->Enabled());
    Type(w, "1");
    EXPECT_EQ("&Next", w.GoToBtn->GetText());
    EXPECT_FALSE(w.GoToBtn->Enabled());

    // Header and footer editing closes the window.
    GetHeaderFooterHooks().CloseToolWindows();
    EXPECT_FALSE(w.Visible());
}

TEST_F(GoToWndTest, TheCaretMarkFollowsTheFocusAndEachMove) {
    // The mark as the document's window would draw it: "+" shown, "-" taken away.
    struct {
        std::string Log;
    } window;
    const TCaretMarkPainter saved = SetCaretMarkPainter([&](TDoc& marked, bool shown) {
        EXPECT_EQ(doc.get(), &marked);
        window.Log += shown ? '+' : '-';
    });
    Open(kFivePages, 0, 0, 0, 0);
    TGoToForm& w = Show();
    ChooseKind(w, gkPage);
    struct Step {
        const char* What;
        std::function<void()> Do;
        const char* Log;
    } steps[] = {
        {"focus", [&] { w.OnActivate(&w); }, "+"},
        {"go", [&] { w.GoToBtn->Click(); }, "+-+"},      // erased before the move, drawn after
        {"previous", [&] { w.PrevBtn->Click(); }, "+-+-+"},
        {"focus lost", [&] { w.OnDeactivate(&w); }, "+-+-+-"},
        {"focus lost again", [&] { w.OnDeactivate(&w); }, "+-+-+-"},  // nothing left to erase
        {"focus back", [&] { w.OnActivate(&w); }, "+-+-+-+"},
        {"close", [&] { w.CloseBtn->Click(); }, "+-+-+-+-"},
    };
    for (const Step& s : steps) {
        s.Do();
        EXPECT_EQ(s.Log, window.Log) << s.What;
    }
    EXPECT_FALSE(w.Visible());

    // A closing document is let go of: hiding the window afterwards touches
    // nothing of it, and the interface refresh without a document hides it.
    ShowGoToWindow(doc.get());
    w.OnActivate(&w);
    EXPECT_EQ("+-+-+-+-+", window.Log);
    ForgetGoToDocument(doc.get());
    EXPECT_EQ(nullptr, w.Doc);
    RefreshGoToWindow(nullptr);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ("+-+-+-+-+", window.Log);
    SetCaretMarkPainter(saved);
}

}  // namespace
