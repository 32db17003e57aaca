// The Page Settings dialog opened by its command: paper sizes, orientation,
// margins and flags typed and picked, OK as one undo step, refused margins,
// the printable-area question and the continuous-sections question.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/page/PageSettingsDlg.h"
#include "services/print/PrinterPaper.h"
#include "platform/ui/Simulate.h"

namespace {

using dialog_test::Choose;

// Most tests open a document from RTF, let Run execute the command with an action waiting in the
// shown hook, and then compare the page parameters, the written text and the undo index. Type
// enters values as a user would, in the current measurement unit, while the document holds twips,
// 1440 to the inch and 20 to the point. Pages turns all sections into one string, so a single
// comparison covers every parameter. Hooks and the dialog's remembered state outlive a single
// dialog, so SetUp and TearDown clear them around each test.
class PageSettingsDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ResetPageSettingsState();
    }
    void TearDown() override {
        SetPageSettingsShownHook({});
        SetPrinterMinMarginsHook({});
        ResetPageSettingsState();
        DialogTest::TearDown();
    }
    // Execute returns only after the dialog has closed, so callers can check the document on the
    // next line. An action whose OK may be refused must therefore look at the modal result and
    // cancel if the dialog stayed open.
    void Run(std::function<void(TPageFormatForm&)> act) {
        SetPageSettingsShownHook([act](TPageFormatForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(260);
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Selecting everything first makes the typed text replace the old value instead of joining it.
    // The keys go to the focused control, so focus has to be set before typing.
    static void Type(TUpDownEdit* e, const std::string& text) {
        forms_testing::FocusOn(*e);
        e->SelectAll();
        EXPECT_TRUE(platform::ui::SimulateTyping(text));
    }

    // Per section: size, orientation, margins left/right/top/bottom,
    // header/footer distances and the four flags (mirror, odd/even, first
    // page, suppressed endnotes).
    std::string Pages() {
        // The sorted list is refreshed first so that sections changed by the dialog or by undo are
        // the ones described. Sections are joined by " / " in document order; a portrait Letter
        // page with the mirror flag set reads "12240x15840 P 1800,1800,2160,1440 720,720 M--S".
        doc->UpdateSections();
        std::string out;
        for (const TSection* s : doc->SortedSections) {
            const TPageParams& p = s->PageParams;
            if (!out.empty()) out += " / ";
            out += std::to_string(p.Width) + "x" + std::to_string(p.Height) + (p.Orientation ? " L " : " P ") +
                   std::to_string(p.LeftMargin) + "," + std::to_string(p.RightMargin) + "," +
                   std::to_string(p.TopMargin) + "," + std::to_string(p.BottomMargin) + " " +
                   std::to_string(p.HeaderDistance) + "," + std::to_string(p.FooterDistance) + " " +
                   (p.MirrorMargins ? "M" : "-") + (p.DifferentOddEven ? "O" : "-") +
                   (p.DifferentFirstPage ? "F" : "-") + (p.SuppressEndnotes ? "S" : "-");
        }
        return out;
    }
};

// Letter paper in twips: 12240 is 8.5 inches and 15840 is 11. The side margins are 1.25 inches,
// top and bottom 1 inch, and the header and footer distances half an inch.
constexpr char kLetter[] =
    "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440\\sectd\\headery720\\footery720"
    "\\pard one\\par\\pard two\\par";
// Two sections sharing their page through a continuous break, then one
// that starts on a new page.
constexpr char kContinuousRun[] =
    "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440\\sectd\\headery720\\footery720"
    "\\pard one\\sect\\sectd\\sbknone\\headery720\\footery720\\pard two\\sect\\sectd\\sbkpage\\headery720"
    "\\footery720\\pard three\\par";

TEST_F(PageSettingsDlgTest, OkAppliesThePageAsOneUndoStep) {
    struct Case {
        const char* Name;
        std::function<void(TPageFormatForm&)> Act;
        const char* Expected;
    } cases[] = {
        {"typed top margin and mirror",
         [](TPageFormatForm& f) {
             // In inches, 1.5 * 1440 gives the 2160 expected as the top margin. Mirrored margins
             // also rename the two side labels, as left and right no longer fit both pages.
             Type(f.TopMarginUpDnEdt, "1.5");
             f.MirrorMarginChkBx->SetChecked(true);
             EXPECT_EQ("I&nside:", f.LeftLabel->GetText());
             EXPECT_EQ("&Outside:", f.RightLabel->GetText());
         },
         "12240x15840 P 1800,1800,2160,1440 720,720 M--S"},
        {"A4 picked in landscape",
         [](TPageFormatForm& f) {
             f.LandscapeRadBtn->SetChecked(true);
             // Turning the page swaps its sides, so the width box now begins with 11 instead of
             // 8.5. The size picked next must respect that orientation and put its longer side,
             // 16838, across.
             EXPECT_EQ("11", f.PageWidthUpDnEdt->GetText().substr(0, 2));
             Choose(*f.PredefPageInfoCmbBx, 9);
         },
         "16838x11905 L 1800,1800,1440,1440 720,720 ---S"},
        {"custom size keeps the typed size",
         [](TPageFormatForm& f) {
             Type(f.PageWidthUpDnEdt, "7");
             EXPECT_TRUE(f.ShowsCustom());
             // The custom entry is the last in the list. Picking it must leave the typed width
             // alone: 7 * 1440 = 10080.
             Choose(*f.PredefPageInfoCmbBx, f.PredefPageInfoCmbBx->ItemCount() - 1);
             EXPECT_EQ(10080, f.Page.Width);
         },
         "10080x15840 P 1800,1800,1440,1440 720,720 ---S"},
        {"layout flags",
         [](TPageFormatForm& f) {
             f.DifferHeadFootChkBx->SetChecked(true);
             f.DifferFirstPageChkBx->SetChecked(true);
             f.SuppressEndnotesChkBx->SetChecked(false);
             Type(f.HeadMargUpDnEdt, "0.25");
         },
         "12240x15840 P 1800,1800,1440,1440 360,720 -OF-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from fresh dialog state and a newly opened document, so the order of
        // the table does not matter.
        ResetPageSettingsState();
        Open(kLetter, 0, 0, 0, 0);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TPageFormatForm& f) {
            c.Act(f);
            Ok(f);
        });
        EXPECT_EQ(c.Expected, Pages());
        // However many controls a case touched, the index moves by exactly one, and one undo gives
        // back the same written text.
        EXPECT_EQ(undo + 1, doc->UndoIndex);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    }
}

TEST_F(PageSettingsDlgTest, CancelChangesNothing) {
    Open(kLetter, 0, 0, 0, 0);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    Run([](TPageFormatForm& f) {
        Type(f.TopMarginUpDnEdt, "2");
        f.LandscapeRadBtn->SetChecked(true);
        Cancel(f);
    });
    EXPECT_EQ(before, Written());
    EXPECT_EQ(undo, doc->UndoIndex);
}

// Margins that leave less than 180 twips of text are refused with their
// message and the dialog stays; the document is untouched.
TEST_F(PageSettingsDlgTest, MarginsThatLeaveNoTextAreRefused) {
    Options.General.Measurements = muPoints;
    struct Case {
        // Pointers to members let the table name edit boxes of a form that does not exist until
        // the command runs.
        TUpDownEdit* TPageFormatForm::*First;
        TUpDownEdit* TPageFormatForm::*Second;
        const char* FirstPt;
        const char* SecondPt;
        const char* Message;  // empty: OK closes
    } cases[] = {
        {&TPageFormatForm::LeftMarginUpDnEdt, &TPageFormatForm::RightMarginUpDnEdt, "300", "305",
         "The left/right margins are too large for the page width."},
        {&TPageFormatForm::LeftMarginUpDnEdt, &TPageFormatForm::RightMarginUpDnEdt, "300", "303", ""},
        {&TPageFormatForm::TopMarginUpDnEdt, &TPageFormatForm::BottomMarginUpDnEdt, "400", "388",
         "The top/bottom margins are too large for the page height."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FirstPt + std::string("+") + c.SecondPt);
        messages.clear();
        Open(kLetter, 0, 0, 0, 0);
        const std::string before = Written();
        bool stayed = false;
        Run([&](TPageFormatForm& f) {
            Type(f.*c.First, c.FirstPt);
            Type(f.*c.Second, c.SecondPt);
            Ok(f);
            // No modal result after the OK click means it was refused. The dialog is then
            // cancelled, otherwise the command would never return.
            stayed = f.GetModalResult() == platform::ui::kModalNone;
            if (stayed) Cancel(f);
        });
        if (*c.Message) {
            EXPECT_TRUE(stayed);
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.Message, messages[0]);
            EXPECT_EQ(before, Written());
        } else {
            EXPECT_FALSE(stayed);
            EXPECT_TRUE(messages.empty());
            // The accepted margins are 300 * 20 = 6000 and 303 * 20 = 6060 twips.
            EXPECT_EQ("12240x15840 P 6000,6060,1440,1440 720,720 ---S", Pages());
        }
    }
}

// As the program starts, the dialog holds the margins against the default
// printer's printable area, measured once per page format.
TEST_F(PageSettingsDlgTest, TheDefaultPrintersPrintableAreaIsAskedFor) {
    std::vector<std::string> measured;
    const TPrinterQueries saved = SetPrinterQueries(
        {[] { return std::string("Office laser"); },
         [&measured](const std::string& printer, int32_t w, int32_t h, int32_t o) {
             measured.push_back(printer + " " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(o));
             return platform::print::Margins{360, 360, 360, 360};
         }});
    // Answering No keeps the typed margins and lets OK close the dialog, so the action needs no
    // Cancel.
    SetMessagePresenter([this](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return uint16_t(mrNo);
    });
    // The reported edge is 360 twips. Half an inch is 720 and passes silently; 0.2 is 288 and 0.1
    // is 144, so both bring the question.
    for (const char* left : {"0.5", "0.2", "0.1"}) {
        SCOPED_TRACE(left);
        messages.clear();
        Open(kLetter, 0, 0, 0, 0);
        Run([&](TPageFormatForm& f) {
            Type(f.LeftMarginUpDnEdt, left);
            Ok(f);
        });
        // a quarter of an inch is the printer's edge
        EXPECT_EQ(messages.size(), std::string(left) == "0.5" ? 0u : 1u);
        if (!messages.empty()) {
            EXPECT_EQ(0u, messages[0].find("One or more margins are set outside the printable area"));
        }
    }
    // Three dialogs leave one entry, since the paper size and orientation were the same each time
    // and the first measurement was reused.
    EXPECT_EQ(measured, std::vector<std::string>{"Office laser 12240x15840 0"});
    SetPrinterQueries(saved);
}

// With a printer that cannot print within half an inch of the edge: Yes
// raises the margins and keeps the dialog open, No keeps them, Cancel
// stays. Without headers or footers their distances are not held to it.
TEST_F(PageSettingsDlgTest, MarginsOutsideThePrintableArea) {
    // The hook supplies the minimum margins directly, 720 twips on each side, and reports that
    // they are known by returning true.
    SetPrinterMinMarginsHook([](const TPageParams&, TPageMinMargins& m) {
        m = TPageMinMargins{720, 720, 720, 720};
        return true;
    });
    struct Case {
        uint16_t Answer;
        bool Stays;
        const char* Expected;
    } cases[] = {
        {mrYes, true, "12240x15840 P 720,1800,1440,1440 360,720 ---S"},
        {mrNo, false, "12240x15840 P 360,1800,1440,1440 360,720 ---S"},
        {mrCancel, true, "12240x15840 P 1800,1800,1440,1440 720,720 ---S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        messages.clear();
        SetMessagePresenter([this, &c](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return c.Answer;
        });
        Open(kLetter, 0, 0, 0, 0);
        bool stayed = false;
        Run([&](TPageFormatForm& f) {
            Type(f.LeftMarginUpDnEdt, "0.25");
            Type(f.HeadMargUpDnEdt, "0.25");
            Ok(f);
            stayed = f.GetModalResult() == platform::ui::kModalNone;
            if (stayed) {
                // The dialog turns to the margins page, so the values in question are in view when
                // it stays open.
                EXPECT_EQ(f.MarginsPage, f.Pages->ActivePage());
                // Yes shows the raised margin; OK now passes.
                if (c.Answer == mrYes) {
                    EXPECT_EQ("0.5\"", f.LeftMarginUpDnEdt->GetText());
                    Ok(f);
                } else {
                    Cancel(f);
                }
            }
        });
        EXPECT_EQ(c.Stays, stayed);
        // The count is left open here; only the first message's opening words are compared.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(0u, messages[0].find("One or more margins are set outside the printable area"));
        EXPECT_EQ(c.Expected, Pages());
    }
}

TEST_F(PageSettingsDlgTest, ContinuousSectionsAskFirst) {
    struct Case {
        uint16_t Answer;
        // Left empty for Cancel, where the written document is compared instead.
        const char* Expected;
    } cases[] = {
        // The whole run of two sections changes.
        {mrYes, "12240x15840 P 1800,1800,2880,1440 720,720 - / 12240x15840 P 1800,1800,2880,1440 720,720 - / "
                "12240x15840 P 1800,1800,1440,1440 720,720 -"},
        // Only the caret's section, now starting on a new page.
        {mrNo, "12240x15840 P 1800,1800,1440,1440 720,720 - / 12240x15840 P 1800,1800,2880,1440 720,720 - / "
               "12240x15840 P 1800,1800,1440,1440 720,720 -"},
        {mrCancel, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        messages.clear();
        SetMessagePresenter([this, &c](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return c.Answer;
        });
        Open(kContinuousRun, 1, 1, 1, 1);
        const std::string before = Written();
        Run([&](TPageFormatForm& f) {
            // Scopes runs parallel to the entries of the combo box, so the position found in it is
            // also the index to choose. The entries on offer can vary, which is why the index is
            // searched for and not fixed.
            const auto at = std::find(f.Scopes.begin(), f.Scopes.end(), int32_t(atThisSection));
            ASSERT_NE(f.Scopes.end(), at);
            Choose(*f.ApplyToCmbBx, int(at - f.Scopes.begin()));
            Type(f.TopMarginUpDnEdt, "2");
            Ok(f);
            // Only the Cancel answer should leave the dialog open; this closes it so that the
            // command can return.
            if (f.GetModalResult() == platform::ui::kModalNone) Cancel(f);
        });
        ASSERT_EQ(1u, messages.size());
        // The run is the first two sections, joined by the continuous break; the third starts on a
        // new page and is not counted.
        EXPECT_NE(std::string::npos, messages[0].find("(2 sections will be affected)"));
        if (c.Answer == mrCancel) {
            EXPECT_EQ(before, Written());
            continue;
        }
        std::string pages = Pages();
        // The flags column is checked elsewhere: keep only the mirror flag.
        for (size_t at = 0; (at = pages.find("---S", at)) != std::string::npos;) pages.replace(at, 4, "-");
        EXPECT_EQ(c.Expected, pages);
        doc->UpdateSections();
        // The break between the first two sections is read from the first of them. Yes leaves it
        // continuous because both now share the new page; No turns it into a page break, as two
        // different page setups cannot share a sheet.
        EXPECT_EQ(c.Answer == mrYes ? sbContinuous : sbNextPage, doc->SortedSections[0]->Format.BreakKind);
    }
}

TEST_F(PageSettingsDlgTest, OrientationAndPasteKeepWhatTheyShould) {
    Open("\\paperw15840\\paperh12240\\sectd\\pard one\\par", 0, 0, 0, 0);
    Run([](TPageFormatForm& f) {
        // Already wider than high: only the orientation changes.
        f.LandscapeRadBtn->SetChecked(true);
        EXPECT_EQ(15840, f.Page.Width);
        EXPECT_EQ(1, f.Page.Orientation);
        f.MirrorMarginChkBx->SetChecked(true);
        f.SuppressEndnotesChkBx->SetChecked(false);
        // What is copied must outlive this dialog: it is cancelled here, another document is
        // opened, and the paste below still has to find it.
        f.CopyBtn->Click();
        EXPECT_TRUE(f.PasteBtn->Enabled());
        Cancel(f);
    });
    Open(kLetter, 0, 0, 0, 0);
    Run([](TPageFormatForm& f) {
        // The paste fills the controls of a portrait Letter page with the copied setup; the checks
        // after OK show that width, orientation and both flags reached the document.
        f.PasteBtn->Click();
        EXPECT_TRUE(f.MirrorMarginChkBx->Checked());
        EXPECT_TRUE(f.LandscapeRadBtn->Checked());
        Ok(f);
    });
    const TPageParams& p = doc->SortedSections.front()->PageParams;
    EXPECT_EQ(15840, p.Width);
    EXPECT_EQ(1, p.Orientation);
    EXPECT_EQ(1, p.MirrorMargins);
    EXPECT_EQ(0, p.SuppressEndnotes);
}

// The picture beside each orientation button: a sheet upright or on its
// side, the page's own drawn as paper and the other greyed, following a
// click on either button.
TEST_F(PageSettingsDlgTest, OrientationPicturesShowThePagesOrientation) {
    // The dark edge's box in a picture: empty when no edge is drawn dark.
    const auto darkSheet = [](const platform::ui::Image& image) {
        const platform::Bitmap& b = image.Picture();
        const platform::ColorRef dark = platform::ui::ResolveColor(platform::ui::clWindowText);
        // The box starts inside out, with left and top at the far edges and right and bottom at 0,
        // so the first dark pixel sets all four sides. If none is found, right stays below left
        // and an empty rectangle is returned. Right and bottom lie one past the last pixel, so
        // differences give the true width and height.
        platform::Rect box{b.Width(), b.Height(), 0, 0};
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Pixel(x, y) == dark) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.right > box.left ? box : platform::Rect{};
    };
    Open(kLetter, 0, 0, 0, 0);
    Run([&](TPageFormatForm& f) {
        struct Case {
            platform::ui::RadioButton* Click;
            // The first case clicks nothing and checks the pictures as the dialog opens on a
            // portrait page; the others switch to landscape and back.
            bool Landscape;
        } cases[] = {{nullptr, false}, {f.LandscapeRadBtn, true}, {f.PortraitRadBtn, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Landscape ? "landscape" : "portrait");
            if (c.Click) c.Click->SetChecked(true);
            const platform::Rect chosen = darkSheet(c.Landscape ? *f.LandscapeImage : *f.PortraitImage);
            const platform::Rect other = darkSheet(c.Landscape ? *f.PortraitImage : *f.LandscapeImage);
            ASSERT_FALSE(chosen.IsEmpty());
            EXPECT_TRUE(other.IsEmpty());  // greyed
            // A box wider than it is high must go with landscape, and any other with portrait.
            EXPECT_EQ(c.Landscape, chosen.right - chosen.left > chosen.bottom - chosen.top);
        }
        // A click on a picture chooses its orientation.
        f.LandscapeImage->OnClick(f.LandscapeImage);
        EXPECT_EQ(1, f.Page.Orientation);
        EXPECT_TRUE(f.LandscapeRadBtn->Checked());
        Cancel(f);
    });
}

// Opened for one section by a caller that applies the result itself: only
// "This section", on the page it asks for, and no question about the run.
TEST_F(PageSettingsDlgTest, OneSectionForACallerThatApplies) {
    Open(kContinuousRun, 1, 1, 1, 1);
    const std::string before = Written();
    // The hook is set by hand because Run would execute the command, and here the dialog function
    // is called with its own arguments.
    SetPageSettingsShownHook([](TPageFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_EQ(1, f.ApplyToCmbBx->ItemCount());
            EXPECT_FALSE(f.ApplyToCmbBx->Enabled());
            EXPECT_EQ(f.FormatPage, f.Pages->ActivePage());
            f.LandscapeRadBtn->SetChecked(true);
            Ok(f);
        });
    });
    // This is a copy of the second section's page, and the dialog writes its result there. The
    // scope and range flag start at values the call must change, so the checks below cannot pass
    // by accident.
    TPageParams page = doc->SortedSections[1]->PageParams;
    int32_t scope = -1;
    TFragment range{};
    bool rangeSet = true;
    TPageSettingsCall call;
    call.SectionOnly = call.CallerApplies = true;
    // Page index 1 is the format page, which the action finds active.
    call.Page = 1;
    ASSERT_TRUE(ExecutePageSettingsDialog(*doc, page, scope, range, rangeSet, call));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(atThisSection, scope);
    EXPECT_FALSE(rangeSet);
    EXPECT_EQ(15840, page.Width);
    EXPECT_EQ(before, Written());  // the caller applies
}

// "Default..." asks, then gives the default template the page.
TEST_F(PageSettingsDlgTest, DefaultGivesTheTemplateThePage) {
    TDoc templ(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(templ, structure_test::Rtf("\\sectd\\pard t\\par")));
    std::string asked;
    // The hook takes the place of asking the user: it keeps the question, applies the change to
    // the local template at once and reports success.
    SetPageDefaultTemplateHook([&](const std::string& question, const std::function<void(TDoc&)>& change) {
        asked = question;
        change(templ);
        return true;
    });
    Open(kLetter, 0, 0, 0, 0);
    const std::string before = Written();
    Run([](TPageFormatForm& f) {
        Choose(*f.PredefPageInfoCmbBx, 9);
        // The template is changed by this click and not by OK, so the Cancel that follows discards
        // the new paper size for the document only.
        f.DefaultBtn->Click();
        Cancel(f);
    });
    // The hook holds references to locals of this test, so it is removed before they go out of
    // scope.
    SetPageDefaultTemplateHook({});
    EXPECT_EQ("Do you want the current page settings to become the default page settings?", asked);
    templ.UpdateSections();
    EXPECT_EQ(11905, templ.SortedSections.front()->PageParams.Width);
    EXPECT_EQ(before, Written());  // the document itself was cancelled
}

}  // namespace
