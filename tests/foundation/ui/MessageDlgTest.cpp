#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/ui/MessageDlg.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/RichViewer.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Simulate.h"
#include "foundation/ui/DialogDriver.h"

using namespace platform::ui;

namespace {

// Shows every message in the real dialog (headless) and runs `act` on it
// from inside its modal loop.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetAllOptionalAnswers();
        oldMode_ = SetMessageDialogMode(mdmAlways);
        oldHook_ = SetMessageDialogShownHook([this](TMessageDlgForm& f) {
            ++shown;
            if (inspect) inspect(f);
            if (act) forms_testing::AfterShow(f, [this, &f] { act(f); });
        });
    }
    void TearDown() override {
        SetMessageDialogShownHook(std::move(oldHook_));
        SetMessageDialogMode(oldMode_);
        ForgetAllOptionalAnswers();
    }
    static void Esc(TMessageDlgForm& f) {
        f.Buttons.front()->SetFocus();
        PumpEvents();
        if (!SimulateKey(VK_ESCAPE)) f.Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
    }
    std::function<void(TMessageDlgForm&)> act, inspect;
    int shown = 0;

private:
    TMessageDialogMode oldMode_{};
    TMessageDlgShownHook oldHook_;
};

} // namespace

TEST_F(DialogTest, EscAndCloseBoxAnswerByTheSet) {
    act = Esc;
    EXPECT_EQ(ShowMessageBox("Save?", mkConfirmation, mbYes | mbNo | mbCancel), mrCancel);
    EXPECT_EQ(ShowMessageBox("Done.", mkInformation, mbOK), mrOk);
    act = [](TMessageDlgForm& f) { f.Close(); };  // the close box
    EXPECT_EQ(ShowMessageBox("Go on?", mkConfirmation, mbYes | mbNo), mrNo);
    act = [](TMessageDlgForm& f) { f.ButtonOfBit(0)->Click(); };
    EXPECT_EQ(ShowMessageBox("Go on?", mkConfirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(shown, 4);
}

TEST_F(DialogTest, KindsGiveCaptionIconAndButtons) {
    struct Case {
        TMessageKind kind;
        const char* caption;
        bool icon;
    };
    const Case cases[] = {{mkWarning, "Warning", true}, {mkError, "Error", true}, {mkInformation, "Information", true},
                          {mkConfirmation, "Confirm", true}, {mkCustom, "Velmoria", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::string caption;
        bool icon = false;
        inspect = [&](TMessageDlgForm& f) {
            caption = f.GetText();
            icon = f.IconImage != nullptr;
        };
        act = [](TMessageDlgForm& f) { f.ButtonOfBit(2)->Click(); };
        EXPECT_EQ(ShowMessageBox("Text & more", c.kind, mbOK), mrOk);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(icon, c.icon);
    }
    // The row: every button of the set in table order, the last button
    // after the others, default OK, Esc on Cancel; the text keeps its "&".
    std::vector<std::string> captions;
    inspect = [&](TMessageDlgForm& f) {
        for (Button* b : f.Buttons) captions.push_back(b->GetText());
        EXPECT_TRUE(f.ButtonOfBit(2)->Default());
        EXPECT_TRUE(f.ButtonOfBit(3)->Cancel());
        EXPECT_EQ(f.TextLabel->GetText(), "A && B");
        const Button* first = f.Buttons.front();
        EXPECT_EQ(f.Buttons[1]->Left() - first->Left(), f.ButtonWidth + f.ButtonGap);
        EXPECT_EQ(first->Top(), f.TextLabel->Top() + f.TextLabel->Height() + f.VerMargin);
    };
    act = Esc;
    SetNextMessageLastButton(0);
    EXPECT_EQ(ShowMessageBox("A & B", mkWarning, mbYes | mbOK | mbCancel | mbHelp), mrCancel);
    EXPECT_EQ(captions, (std::vector<std::string>{"OK", "Cancel", "&Help", "&Yes"}));
}

TEST_F(DialogTest, DoNotAskAgainRemembersTheAnswer) {
    // Ticked and answered No: stored; the next request returns No at once.
    act = [](TMessageDlgForm& f) {
        ASSERT_NE(f.DontAskBox, nullptr);
        EXPECT_EQ(f.DontAskBox->GetText(), "Do not a&sk again");
        f.DontAskBox->SetChecked(true);
        f.ButtonOfBit(1)->Click();
    };
    EXPECT_EQ(ShowOptionalMessage("Save the changes?", mkConfirmation, 6), mrNo);
    EXPECT_EQ(OptionalMessageAnswer(6), 0x80 | 1);
    std::vector<int32_t> sounds;
    TPlayEventSink old = SetPlayEventSink([&](int32_t id) { sounds.push_back(id); });
    EXPECT_EQ(ShowOptionalMessage("Save the changes?", mkConfirmation, 6), mrNo);
    SetPlayEventSink(std::move(old));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(sounds.empty());

    // Cancel, and whatever Esc presses, is never remembered.
    act = [](TMessageDlgForm& f) {
        f.DontAskBox->SetChecked(true);
        f.ButtonOfBit(3)->Click();
    };
    EXPECT_EQ(ShowOptionalMessage("Keep it?", mkConfirmation, 3), mrCancel);
    act = [](TMessageDlgForm& f) {
        f.DontAskBox->SetChecked(true);
        Esc(f);
    };
    EXPECT_EQ(ShowOptionalMessage("Select them?", mkConfirmation, 38), mrNo);
    EXPECT_EQ(OptionalMessageAnswer(3), 0);
    EXPECT_EQ(OptionalMessageAnswer(38), 0);

    // A Yes/No question whose No the user clicks is remembered, as the
    // explanation promises.
    act = [](TMessageDlgForm& f) {
        f.DontAskBox->SetChecked(true);
        f.ButtonOfBit(1)->Click();
    };
    EXPECT_EQ(ShowOptionalMessage("Select them?", mkConfirmation, 38), mrNo);
    EXPECT_EQ(OptionalMessageAnswer(38), 0x80 | 1);
    // So is the OK of an OK-only message, OK being its Esc button too.
    act = [](TMessageDlgForm& f) {
        f.DontAskBox->SetChecked(true);
        f.ButtonOfBit(2)->Click();
    };
    EXPECT_EQ(ShowOptionalMessage("Spellchecking is complete.", mkInformation, 48), mrOk);
    const int before = shown;
    EXPECT_EQ(ShowOptionalMessage("Spellchecking is complete.", mkInformation, 48), mrOk);
    EXPECT_EQ(shown, before);
}

TEST_F(DialogTest, TickingUnfoldsTheExplanation) {
    act = [](TMessageDlgForm& f) {
        ASSERT_NE(f.Explanation, nullptr);
        const int folded = f.ClientHeight();
        EXPECT_EQ(folded, f.Explanation->Top());
        f.DontAskBox->SetChecked(true);
        EXPECT_TRUE(f.Explanation->Visible());
        EXPECT_EQ(f.ClientHeight(), f.Explanation->Top() + f.Explanation->Height() + 8);
        EXPECT_GT(f.Explanation->Lines.size(), 3u);
        EXPECT_NE(f.Explanation->Text.find("(^bYes^d, ^bNo^d, or ^bYes to All^d)"), std::string::npos);
        f.DontAskBox->SetChecked(false);
        EXPECT_EQ(f.ClientHeight(), folded);
        f.ButtonOfBit(0)->Click();
    };
    EXPECT_EQ(ShowOptionalMessage("Cannot play asynchronously.", mkWarning, 46), mrYes);
    // An OK-only optional message has the longer caption and no explanation.
    act = [](TMessageDlgForm& f) {
        EXPECT_EQ(f.DontAskBox->GetText(), "Do not &show this message again");
        EXPECT_EQ(f.Explanation, nullptr);
        f.ButtonOfBit(2)->Click();
    };
    EXPECT_EQ(ShowOptionalMessage("Spellchecking is complete.", mkInformation, 48), mrOk);
}

TEST(MessageDlgText, ButtonListsJoinForAnyCount) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"OK"}, "^bOK^d"},
        {{"Yes", "No"}, "^bYes^d or ^bNo^d"},
        {{"Yes", "No", "All"}, "^bYes^d, ^bNo^d, or ^bAll^d"},
        {{"A", "B", "C", "D", "E", "F", "G"}, "^bA^d, ^bB^d, ^bC^d, ^bD^d, ^bE^d, ^bF^d, or ^bG^d"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(JoinButtonCaptions(in), out);
}

namespace {

// A viewer whose characters are each one pixel wide, `width` pixels of text.
struct FixedViewer {
    explicit FixedViewer(int width) : form(nullptr), viewer(&form) {
        RichViewerSettings() = TRichViewerSettings{0, 4, clInfoBk, 8};
        viewer.SetParent(&form);
        viewer.SetMeasure([](const TRichTextState&, const std::string& s) { return static_cast<int>(s.size()); });
        viewer.SetBounds(0, 0, width + 8, 50);
    }
    std::vector<std::string> Lines(const std::string& text) {
        viewer.SetText(text);
        std::vector<std::string> out;
        for (size_t i = 0; i < viewer.Lines.size(); ++i) out.push_back(viewer.LineText(i));
        return out;
    }
    Form form;
    TRichViewer viewer;
};

} // namespace

TEST(RichViewer, BreaksLinesAtSpacesAndKeepsLongWordsWhole) {
    FixedViewer v(7);
    using L = std::vector<std::string>;
    const std::pair<std::string, L> cases[] = {
        {"aaa bbb ccc", {"aaa bbb ", "ccc"}},               // the space hangs past the edge
        {"abcdefghijklmnop", {"abcdefghijklmnop"}},         // no space: one line however long
        {"aaa bbb, ccc", {"aaa bbb, ", "ccc"}},             // punctuation stays with its word
        {"ab^pcd^p^pe", {"ab", "cd", "", "e"}},             // paragraph ends
        {"a^xb^bc^d", {"abc"}},                              // unknown codes show nothing
        {"abc^", {"abc"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(v.Lines(text), lines) << text;
}

TEST(RichViewer, LinesCarryTheFormatTheyBeginWith) {
    FixedViewer v(7);
    v.Lines("^bbold ^Rred^p^istill");
    ASSERT_EQ(v.viewer.Lines.size(), 3u);
    EXPECT_EQ(v.viewer.Lines[0]->State, TRichTextState{});
    TRichTextState boldRed;
    boldRed.Bold = 1;
    boldRed.Color = 6;
    EXPECT_EQ(v.viewer.Lines[1]->State, boldRed);
    boldRed.Italic = 0;
    EXPECT_EQ(v.viewer.Lines[2]->State, boldRed);
}
