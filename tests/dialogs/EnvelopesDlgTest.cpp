// The Envelopes dialog driven as the user does: its three modes and the
// compact layout of the third, the checks before printing or adding, the
// envelope sizes, positions and feed method it keeps in the settings, and
// the envelopes it prints or adds; with pictures for a person to look at
// (scripts/screenshot-dialogs).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/envelopes/EnvelopesDlg.h"
#include "document/layout/PagePainter.h"
#include "platform/print/Printer.h"
#include "platform/ui/Simulate.h"
#include "services/envelopes/Envelopes.h"
#include "services/print/PrintDocument.h"

namespace {

class EnvelopesDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Options.Internal.Envelopes = TEnvelopeOptions{};
        Options.Internal.Envelopes.RetAddr = "Bob Jones||Old Lane";
        savedSetup_ = EnvelopePrintSetup();
        savedHooks_ = EnvelopePrintHooks();
        EnvelopePrintHooks() = TEnvelopePrintHooks{};
        EnvelopePrintHooks().OfferToAddAddress = [this](const std::string& a) { offered.push_back(a); };
        EnvelopePrintSetup() = TEnvelopePrintSetup{};
        EnvelopePrintSetup().PrinterName = platform::print::kPdfPrinterName;
        EnvelopePrintSetup().OutputFile = (dir_ / "envelopes.pdf").string();
    }
    void TearDown() override {
        SetEnvelopeShownHook({});
        EnvelopePrintHooks() = savedHooks_;
        EnvelopePrintSetup() = savedSetup_;
        CurrentFont = nullptr;
        DialogTest::TearDown();
    }
    void Relayout() {
        ClearLayout(*doc);
        RepaginateAll(*doc);
    }
    // Body text and two envelopes after it.
    void OpenWithEnvelopes() {
        Open("\\pard Body text\\par", 0, 9, 0, 9);
        ASSERT_TRUE(BuildEnvelopes(*doc, false, {"Ann Smith", "Ben Jones"}, "Bob"));
        Relayout();
        ASSERT_EQ(doc->Pages.size(), 3u);
    }
    // Runs the dialog; act drives it and closes it.
    void Run(std::function<void(TEnvelopeForm&)> act) {
        SetEnvelopeShownHook([this, act](TEnvelopeForm& f) {
            forms_testing::AfterShow(f, [this, &f, act] {
                act(f);
                // a dialog the step left open fails the test, never hangs it
                if (f.GetModalResult() == platform::ui::kModalNone) {
                    ADD_FAILURE() << "the dialog stayed open" << (messages.empty() ? "" : ": " + messages.back());
                    f.SetModalResult(platform::ui::kModalCancel);
                }
            });
        });
        ShowEnvelopesDialog(doc.get());
    }
    static void Type(platform::ui::Memo& memo, const std::string& text) { memo.SetText(text); }
    static void Select(TEnvelopeForm& f, TEnvelopeMode mode) {
        f.ModeRdBtns[mode]->SetChecked(true);
        f.ModeClick();
    }

    testing_support::TempDir dir_;
    std::vector<std::string> offered;
    TEnvelopeOptions savedEnvelopes_;
    TEnvelopePrintSetup savedSetup_;
    TEnvelopePrintHooks savedHooks_;
};

TEST_F(EnvelopesDlgTest, ChecksKeepTheDialogOpenUntilTheInputIsComplete) {
    Open("\\pard one\\par", 0, 0, 0, 0);
    TEnvelopeForm f(nullptr, doc.get());
    // no envelopes in the document: the third mode is not offered
    EXPECT_TRUE(f.ModeRdBtns[emSingle]->Checked());
    EXPECT_FALSE(f.ModeRdBtns[emSelected]->Enabled());
    EXPECT_FALSE(f.Compact());
    struct Case {
        const char* what;
        TEnvelopeMode mode;
        const char* delivery;
        const char* ret;
        bool omit;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"no delivery address", emSingle, "", "Bob", false, "Please specify delivery address."},
        {"nobody chosen", emMultiple, "", "Bob", false,
         "No addresses are currently selected. Please select addresses and try again."},
        {"no return address", emSingle, "Ann", "", false, "Please specify return address, or check the \"Omit\" box."},
        {"return address omitted", emSingle, "Ann", "", true, ""},
        {"complete", emSingle, "Ann\nLong Road", "Bob", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        f.Action = TEnvelopeForm::eaNone;
        Select(f, c.mode);
        Type(*f.DeliveryMemo, c.delivery);
        Type(*f.ReturnMemo, c.ret);
        f.OmitChkBx->SetChecked(c.omit);
        f.OmitClick();
        f.AddClick();
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.message);
            EXPECT_EQ(f.Action, TEnvelopeForm::eaNone);
        } else {
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_EQ(f.Action, TEnvelopeForm::eaAdd);
        }
    }
    // an invalid number is reported by its box
    messages.clear();
    f.Action = TEnvelopeForm::eaNone;
    f.PosEdts[1]->SetText("95 %");  // the delivery address may go down to 80 %
    f.PrintClick();
    EXPECT_EQ(f.Action, TEnvelopeForm::eaNone);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("between"), std::string::npos) << messages[0];
    EXPECT_EQ(Options.Internal.Envelopes.DA_Top, 5000);
}

TEST_F(EnvelopesDlgTest, SizesPositionsAndFeedGoToTheSettings) {
    Open("\\pard one\\par", 0, 0, 0, 0);
    TEnvelopeForm f(nullptr, doc.get());
    TEnvelopeOptions& o = Options.Internal.Envelopes;
    // the default size is a preset
    EXPECT_EQ(f.SizeCmbBx->Item(f.SizeCmbBx->ItemIndex()), "6 3/4 Envelope, 6 1/2 x 3 5/8 in");
    // "#10 Envelope" sets the larger side as the width
    for (int i = 0; i < f.SizeCmbBx->ItemCount(); ++i)
        if (f.SizeCmbBx->Item(i).rfind("#10 Envelope", 0) == 0) dialog_test::Choose(*f.SizeCmbBx, i);
    EXPECT_EQ(o.Width, 13680);
    EXPECT_EQ(o.Height, 5940);
    EXPECT_EQ(f.WidthEdt->GetText(), "9.5\"");
    // a width that matches no envelope shows "custom", last
    f.WidthEdt->SetText("9\"");
    EXPECT_EQ(o.Width, 12960);
    EXPECT_EQ(f.SizeCmbBx->ItemIndex(), f.SizeCmbBx->ItemCount() - 1);
    EXPECT_EQ(f.SizeCmbBx->Item(f.SizeCmbBx->ItemIndex()), "custom");
    // back to a preset: the "custom" item goes
    dialog_test::Choose(*f.SizeCmbBx, 0);
    EXPECT_EQ(f.SizeCmbBx->ItemCount(), kLastEnvelopePreset - kFirstEnvelopePreset + 1);
    EXPECT_EQ(o.Width, 12780);
    // positions in hundredths of a percent, with the distance they make
    f.PosEdts[0]->SetText("50 %");
    EXPECT_EQ(o.DA_Left, 5000);
    EXPECT_EQ(f.PosOfLbls[0]->GetText(), "of width (4.44\")");
    f.PosEdts[3]->SetText("20 %");
    EXPECT_EQ(o.RA_Top, 2000);
    // the feed pictures and the face
    f.FeedClick(1);
    EXPECT_EQ(o.FeedMethod, 1);
    f.FaceUpRdBtn->SetChecked(true);
    f.FaceClick();
    EXPECT_TRUE(o.FeedFace);
    EXPECT_TRUE(f.FaceUpRdBtn->Checked());
    // Close keeps a changed return address for the next time
    Type(*f.ReturnMemo, "Cy Wu\nNew Street");
    f.CloseClick();
    EXPECT_EQ(o.RetAddr, "Cy Wu||New Street");
    TEnvelopeForm again(nullptr, doc.get());
    EXPECT_EQ(again.ReturnMemo->Lines(), (std::vector<std::string>{"Cy Wu", "New Street"}));
}

TEST_F(EnvelopesDlgTest, EnvelopesInTheDocumentOpenTheCompactThirdMode) {
    OpenWithEnvelopes();
    PlaceCaret(0, 2);  // in the body text
    TEnvelopeForm f(nullptr, doc.get());
    EXPECT_TRUE(f.ModeRdBtns[emSelected]->Checked());
    EXPECT_TRUE(f.ModeRdBtns[emSelected]->Enabled());
    EXPECT_EQ(doc->Caret.Par, doc->StoryEnd(stMain));
    EXPECT_TRUE(f.Compact());
    EXPECT_FALSE(f.AddBtn->Visible());
    EXPECT_FALSE(f.OptionsPnl->Visible());
    EXPECT_FALSE(f.AddrGrp->Visible());
    EXPECT_TRUE(f.FeedPnl->Visible());
    const int compactHeight = f.ClientHeight();
    // the first mode brings the full layout back
    Select(f, emSingle);
    EXPECT_FALSE(f.Compact());
    EXPECT_TRUE(f.AddBtn->Visible());
    EXPECT_TRUE(f.OptionsPnl->Visible());
    EXPECT_GT(f.ClientHeight(), compactHeight);
    // Print in the third mode needs no address
    Select(f, emSelected);
    Type(*f.ReturnMemo, "");
    f.PrintClick();
    EXPECT_EQ(f.Action, TEnvelopeForm::eaPrint);
    EXPECT_TRUE(messages.empty());
}

TEST_F(EnvelopesDlgTest, PrintAndAddRunAfterTheDialogCloses) {
    // Print: the envelope goes to the printer, the address is offered
    Open("\\pard one\\par", 0, 0, 0, 0);
    Run([](TEnvelopeForm& f) {
        Type(*f.DeliveryMemo, "Ann Smith\nLong Road");
        f.PrintBtn->Click();
    });
    EXPECT_TRUE(std::filesystem::exists(EnvelopePrintSetup().OutputFile));
    EXPECT_EQ(offered, std::vector<std::string>{"Ann Smith\r\nLong Road"});
    EXPECT_FALSE(IsPrinting());
    // Add to Document: the envelope follows the text in a section of its own
    offered.clear();
    Run([](TEnvelopeForm& f) {
        Type(*f.DeliveryMemo, "Cy Wu");
        f.AddBtn->Click();
    });
    ASSERT_EQ(doc->Sections.size(), 2u);
    EXPECT_EQ(Plain(0), "one");
    EXPECT_EQ(Plain(doc->StoryEnd(stMain)), "Cy Wu");
    EXPECT_EQ(offered, std::vector<std::string>{"Cy Wu"});
    // Close does neither
    offered.clear();
    std::filesystem::remove(EnvelopePrintSetup().OutputFile);
    Run([](TEnvelopeForm& f) {
        Type(*f.DeliveryMemo, "Di");
        f.CloseBtn->Click();
    });
    EXPECT_FALSE(std::filesystem::exists(EnvelopePrintSetup().OutputFile));
    EXPECT_EQ(doc->Sections.size(), 2u);
    EXPECT_TRUE(offered.empty());
}

TEST(EnvelopeFeedPictures, TheCurrentMethodIsFramed) {
    // two frames in the highlight colour around the current method's picture
    for (bool current : {false, true}) {
        platform::Bitmap bitmap(50, 50);
        platform::DeviceContext dc(bitmap);
        TEnvelopeForm::PaintFeedPicture(dc, 50, 50, 4, true, current);
        const platform::ColorRef highlight = platform::ui::ResolveColor(platform::ui::clHighlight);
        EXPECT_EQ(bitmap.Pixel(1, 20) == highlight, current);
        EXPECT_EQ(bitmap.Pixel(2, 20) == highlight, current);
        EXPECT_EQ(bitmap.Pixel(44, 20) == highlight, current);  // 1 + 50 - 6 - 1
    }
}

using testing_support::ShotDir;

class EnvelopeDialogPictures : public EnvelopesDlgTest {};

TEST_F(EnvelopeDialogPictures, Screenshots) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    OpenWithEnvelopes();
    struct Shot {
        const char* file;
        TEnvelopeMode mode;
    };
    for (const Shot& s : {Shot{"envelopes-single.png", emSingle}, Shot{"envelopes-multiple.png", emMultiple},
                          Shot{"envelopes-selected.png", emSelected}}) {
        Run([s](TEnvelopeForm& f) {
            Select(f, s.mode);
            if (s.mode == emSingle) Type(*f.DeliveryMemo, "Ann Smith\n1 Long Road\nSpringfield");
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + s.file)) << s.file;
            f.CloseBtn->Click();
        });
    }
}

}  // namespace

#include "app/startup/EnvelopeInstall.h"
#include "support/TestSupport.h"

namespace {

TEST_F(EnvelopesDlgTest, PrintingADocumentOffersItsAttachedEnvelopes) {
    const TPrintHooks savedPrint = PrintHooks();
    const TEnvelopeDialogHooks savedDialog = EnvelopeDialogHooks();
    InstallEnvelopes();
    EnvelopePrintHooks().OfferToAddAddress = [this](const std::string& a) { offered.push_back(a); };
    // the envelope pages are not pages of the document
    OpenWithEnvelopes();
    EXPECT_EQ(PrintHooks().CountEnvelopePages(*doc), 2);
    GetDocDispatcher().ActiveDoc = doc.get();
    // the dialog opens on the selected envelopes in the third mode
    PlaceCaret(0, 2);
    bool shown = false;
    SetEnvelopeShownHook([&](TEnvelopeForm& f) {
        forms_testing::AfterShow(f, [&] {
            shown = true;
            EXPECT_TRUE(f.ModeRdBtns[emSelected]->Checked());
            EXPECT_TRUE(f.Compact());
            const TEnvelopePages pages = FindEnvelopesAtCaret(*doc);
            EXPECT_EQ(pages.First, 1);
            EXPECT_EQ(pages.Last, 2);
            f.CloseBtn->Click();
        });
    });
    ASSERT_TRUE(PrintHooks().PrintAttachedEnvelopes);
    PrintHooks().PrintAttachedEnvelopes(*doc);
    EXPECT_TRUE(shown);
    // the caret one character before the end of the main text
    const int32_t last = doc->StoryEnd(stMain);
    EXPECT_EQ(doc->Caret.Par, last);
    EXPECT_EQ(doc->Caret.Offset, std::max(0, ParLength(*doc, last) - 2));
    PrintHooks() = savedPrint;
    EnvelopeDialogHooks() = savedDialog;
}

}  // namespace
