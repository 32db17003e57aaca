// The Font dialog opened by its command on documents read from RTF: the
// size conversion, the effects' rules, mixed selections left alone, OK as
// one undo step, and Cancel and refused entries changing nothing.
#include <functional>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/FontPreview.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Memory.h"
#include "document/model/DocSelection.h"
#include "foundation/graphics/Fonts.h"
#include "platform/ui/Simulate.h"

using dialog_test::Choose;

namespace {

// Drives the real Font dialog from its command to its effect on the document. A test opens an RTF
// body with a selection, installs a callback that runs once the form is shown, and lets that
// callback work the controls and close the form. Afterwards it compares the written document, the
// undo index and the collected messages with what they were before. Tests that need the bare
// format record skip the command and call ExecuteFontFormatDialog themselves. The shown hook is
// state outside the fixture, so it has to be cleared after each test.
class FontFormatDlgTest : public dialog_test::DialogTest {
protected:
    // The hook goes first, before the base class takes its own state down. Many callbacks capture
    // a test's locals by reference, so one left installed would reach dead variables when a later
    // test shows the dialog.
    void TearDown() override {
        SetFontFormatShownHook({});
        DialogTest::TearDown();
    }
    // The action has to be installed before the command runs, because control comes back here only
    // when the dialog has closed. It must therefore end by pressing OK or Cancel itself. The
    // lambdas keep their own copies of act, while the form is captured by reference and is valid
    // only while it is shown.
    void Run(std::function<void(TFontFormatForm&)> act) {
        SetFontFormatShownHook([act](TFontFormatForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(12000);
    }
    static void Ok(TFontFormatForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TFontFormatForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // The common format of the first paragraph's text.
    TCharFormat TextFormat() {
        // Replaces the current selection with the whole paragraph, so call it only when the
        // earlier selection is no longer needed. It adds no undo step: the tests compare UndoIndex
        // after calling it.
        SelectRange(0, 0, 0, int32_t(Plain(0).size()));
        return SelectionStateOf(*doc).SelCharFormat;
    }
};

// A click on the palette button of a colour (or a special) of the box.
void PickFromPalette(TColorPalComboBox& box, uint32_t color) {
    // The popup exists only after the box has been clicked. A failed ASSERT leaves just this
    // helper, not the test that called it.
    platform::ui::SimulateClick(box);
    TColorPalForm* popup = box.Popup();
    ASSERT_TRUE(popup && popup->Visible());
    // Special entries such as "(None)" and plain colours sit in separate arrays but both carry
    // their value in Tag, so one list serves for the search. Empty slots are skipped below.
    std::vector<platform::ui::SpeedButton*> buttons(popup->SpecialButtons.begin(), popup->SpecialButtons.end());
    buttons.insert(buttons.end(), popup->ColorButtons.begin(), popup->ColorButtons.end());
    // Tag is cast to unsigned so that 0xFF000000, which is negative as a 32-bit signed number,
    // still compares equal to the wanted colour.
    for (platform::ui::SpeedButton* b : buttons)
        if (b && uint32_t(b->Tag) == color) return platform::ui::SimulateClick(*b);
    ADD_FAILURE() << "no button for " << std::hex << color;
}

// Act only sets controls; the loop presses OK. Words pairs an index into the character format with
// the value expected there, and words that are not listed go unchecked.
struct TFontCase {
    const char* Name;
    const char* Body;
    std::function<void(TFontFormatForm&)> Act;
    std::vector<std::pair<int, int32_t>> Words;  // of the text after OK
};

TEST_F(FontFormatDlgTest, OkWritesTheChoiceAsOneUndoStep) {
    // Sizes are kept in half-points and rounded to the nearest: 10.3 points give 20.6 and so 21,
    // 10.2 give 20.4 and so 20.
    const TFontCase cases[] = {
        {"10.3 points are 21 half-points", "\\pard one\\par", [](TFontFormatForm& f) { f.FontSizeEdt->SetText("10.3"); },
         {{caSize, 21}}},
        {"10.2 points are 20 half-points", "\\pard one\\par", [](TFontFormatForm& f) { f.FontSizeEdt->SetText("10.2"); },
         {{caSize, 20}}},
        {"a size from the list", "\\pard one\\par",
         [](TFontFormatForm& f) {
             // Looks the entry up by its text, so the case does not depend on where 14 stands in
             // the list.
             for (int i = 0; i < f.FontSizeLstBx->ItemCount(); ++i)
                 if (f.FontSizeLstBx->Item(i) == "14") f.FontSizeLstBx->SetItemIndex(i);
             // The change handler is called directly after the index is set from code. It carries
             // the choice into the edit, and OK then stores 14 points as 28.
             f.ControlChange(f.FontSizeLstBx);
             EXPECT_EQ(f.FontSizeEdt->GetText(), "14");
         },
         {{caSize, 28}}},
        {"effects, underline and scale", "\\pard one\\par",
         [](TFontFormatForm& f) {
             // Four different kinds of control are changed before a single OK. The loop still
             // expects the undo index to rise by one, so the dialog must apply them together.
             f.BoldChkBx->SetChecked(true);
             f.SmallCapsChkBx->SetChecked(true);
             Choose(*f.UStyleCmbBx, 3);
             f.CharScaleUpDnEdt->SetText("150");
         },
         {{caBold, 1}, {caSmallCaps, 1}, {caUnderline, ulDouble}, {caCharScale, 150}}},
        {"expanded from no spacing is one point, compressed its negative", "\\pard one\\par",
         [](TFontFormatForm& f) {
             // Spacing is stored in twentieths of a point, so one point is 20. The intermediate
             // value is checked here because the second choice overwrites it: changing from
             // expanded to compressed keeps the amount and turns the sign, 20 to -20.
             Choose(*f.IntervalTypeCmbBx, 1);
             EXPECT_EQ(f.Format[caSpacing], 20);
             Choose(*f.IntervalTypeCmbBx, 2);
         },
         {{caSpacing, -20}}},
        {"raised by a typed amount", "\\pard one\\par",
         [](TFontFormatForm& f) {
             // The typed 5 is stored as 5. Position is not doubled the way a typed font size or
             // the kerning limit is.
             Choose(*f.LocatTypeCmbBx, 1);
             f.LocatValUpDnEdt->SetText("5");
         },
         {{caPosition, 5}}},
        {"kerning starts at the font size", "\\pard\\fs24 one\\par",
         [](TFontFormatForm& f) {
             // \fs24 is 12 points, and ticking the box offers that size as the limit. The edit
             // shows points while the word holds half-points, hence 12 on screen and 24 in the
             // format.
             f.KerningChkBx->SetChecked(true);
             EXPECT_EQ(f.KerningUpDnEdt->GetText(), "12");
         },
         {{caKerning, 24}}},
        {"a colour from the palette", "\\pard one\\par",
         [](TFontFormatForm& f) {
             // Colours keep red in the lowest byte, so 0x0000FF is red. The highlight cases agree:
             // red 255 with green 255 and blue 0 reads as 0x00FFFF.
             f.ColorCmbBx->SetSelectedColor(0x0000FF);
             f.ControlChange(f.ColorCmbBx);
             EXPECT_EQ(f.UColorCmbBx->FirstSpecialColor, 0x0000FFu);  // the automatic underline follows
         },
         {{caColor, 0x0000FF}}},
        {"a highlight from its palette", "\\pard one\\par",
         [](TFontFormatForm& f) {
             PickFromPalette(*f.HiliteCmbBx, 0x00FFFF);
             EXPECT_EQ(f.HiliteCmbBx->SelectedColor(), 0x00FFFFu);
         },
         {{caHighlight, 0x00FFFF}}},
        {"no highlight", "{\\colortbl;\\red255\\green255\\blue0;}\\pard\\highlight1 one\\par",
         [](TFontFormatForm& f) {
             // The first entry of the colour table is empty, so \highlight1 means the yellow one
             // after it. Checking it first proves that there is a highlight to take away.
             EXPECT_EQ(f.HiliteCmbBx->SelectedColor(), 0x00FFFFu);
             PickFromPalette(*f.HiliteCmbBx, 0xFF000000u);
             EXPECT_EQ(f.HiliteCmbBx->GetText(), "(None)");
         },
         {{caHighlight, int32_t(0xFF000000u)}}},
        {"double strikeout clears strikeout", "\\pard\\strike one\\par",
         [](TFontFormatForm& f) { f.DblStrikeChkBx->SetChecked(true); }, {{caStrike, 0}, {caDoubleStrike, 1}}},
    };
    // Each pass opens a fresh document, so no case sees the format or the undo list of the one
    // before.
    for (const TFontCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Selects characters 0 to 3 of the first paragraph, the word "one" in each body of the
        // table.
        Open(c.Body, 0, 0, 0, 3);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TFontFormatForm& f) {
            c.Act(f);
            Ok(f);
        });
        // The format has to be read before the undo below takes it away again.
        const TCharFormat after = TextFormat();
        for (auto [word, value] : c.Words) EXPECT_EQ(after[word], value) << "word " << word;
        // Together with the comparison after the undo, this shows that one step holds the whole
        // change, however many words it touched.
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(FontFormatDlgTest, EmbossShadowAndTheAutomaticColour) {
    Open("\\pard one\\par", 0, 0, 0, 3);
    Run([](TFontFormatForm& f) {
        // Embossing turns automatic text white, and clearing it brings back 0xFF000000, the
        // automatic colour. The box is ticked a second time so that Shadow has something to clear:
        // the two exclude each other, and dropping emboss this way must restore the colour as
        // well.
        f.EmbossChkBx->SetChecked(true);
        EXPECT_EQ(f.Format[caColor], 0xFFFFFF);
        f.EmbossChkBx->SetChecked(false);
        EXPECT_EQ(f.Format[caColor], int32_t(0xFF000000u));
        f.EmbossChkBx->SetChecked(true);
        f.ShadowChkBx->SetChecked(true);
        EXPECT_EQ(f.Format[caEmboss], 0);
        EXPECT_FALSE(f.EmbossChkBx->Checked());
        EXPECT_EQ(f.Format[caColor], int32_t(0xFF000000u));
        Cancel(f);
    });
}

TEST_F(FontFormatDlgTest, AMixedSelectionKeepsTheWordsLeftAlone) {
    // "one " covers characters 0 to 4 at 10 points and "two" covers 4 to 7 at 12. With both
    // selected there is no common size, so the edit opens empty.
    Open("\\pard {\\fs20 one }{\\fs24 two}\\par", 0, 0, 0, 7);
    Run([](TFontFormatForm& f) {
        EXPECT_EQ(f.FontSizeEdt->GetText(), "");
        // Only italic is touched. The empty size edit must pass OK without an error and without
        // writing a size, or both runs would end up with the same one.
        f.ItalicChkBx->SetChecked(true);
        Ok(f);
    });
    // The runs are read one at a time, since a selection over both would have no single size to
    // compare.
    SelectRange(0, 0, 0, 3);
    EXPECT_EQ(SelectionStateOf(*doc).SelCharFormat[caSize], 20);
    SelectRange(0, 4, 0, 7);
    EXPECT_EQ(SelectionStateOf(*doc).SelCharFormat[caSize], 24);
    EXPECT_EQ(SelectionStateOf(*doc).SelCharFormat[caItalic], 1);
}

TEST_F(FontFormatDlgTest, TheRecordComesBackWithoutLanguageAndWithItsStyle) {
    // The record mixes words the dialog has no value for, bold and size, with words it must handle
    // specially: language, style and the "any" highlight.
    TCharFormat format = DefaultCharFormat;
    format[caLanguage] = 1033;
    format[caCharStyle] = 5;
    format[caSize] = NotSet;
    format[caHighlight] = kAnyHighlight;
    format[caBold] = NotSet;
    // The hook is set directly because Run goes through the command and the document, while this
    // test passes its own record.
    SetFontFormatShownHook([](TFontFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_EQ(f.BoldChkBx->State(), platform::ui::cbGrayed);
            EXPECT_EQ(f.HiliteCmbBx->GetText(), "(Any)");
            Ok(f);
        });
    });
    // The flags let words stay unset and admit "(Any)" as a highlight. The record is changed in
    // place, and the true result stands for OK.
    ASSERT_TRUE(ExecuteFontFormatDialog(format, ffdUndefinedAllowed | ffdAnyHighlight, 9000));
    // The language comes back unset although 1033 went in, so applying the record cannot set a
    // language. The style number passes through unchanged.
    EXPECT_EQ(format[caLanguage], NotSet);
    EXPECT_EQ(format[caCharStyle], 5);
    EXPECT_EQ(format[caSize], NotSet);
    EXPECT_EQ(format[caHighlight], kAnyHighlight);
    EXPECT_EQ(format[caBold], NotSet);
}

struct TRefusedCase {
    const char* Name;
    std::function<void(TFontFormatForm&)> Act;
    const char* Message;
};

// A refused entry must produce one message, leave the form open and leave the document as it was.
// The limits in the messages are those of the edits: 2000 points is above 1000, and 700% is above
// 600%.
TEST_F(FontFormatDlgTest, ABadEntryIsReportedAndTheDialogStaysOpen) {
    const TRefusedCase cases[] = {
        {"a size that is no number", [](TFontFormatForm& f) { f.FontSizeEdt->SetText("big"); },
         "The specified number is invalid."},
        {"a size out of range", [](TFontFormatForm& f) { f.FontSizeEdt->SetText("2000"); },
         "The number must be between 1 and 1000."},
        {"an empty font name", [](TFontFormatForm& f) { f.FontNameEdt->SetText(""); }, "Font name cannot be blank."},
        {"a scale out of range", [](TFontFormatForm& f) { f.CharScaleUpDnEdt->SetText("700"); },
         "The number must be between 1% and 600%."},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Messages pile up over the cases, and the check below counts exactly one.
        messages.clear();
        Open("\\pard one\\par", 0, 0, 0, 3);
        const std::string before = Written();
        bool stayedOpen = false;
        Run([&](TFontFormatForm& f) {
            c.Act(f);
            Ok(f);
            // Has to be read between the two clicks: Cancel sets a modal result of its own, and
            // the form is gone once Run returns.
            stayedOpen = f.GetModalResult() == platform::ui::kModalNone;
            Cancel(f);
        });
        EXPECT_TRUE(stayedOpen);
        // Stops the test unless there is exactly one message, which also guards the index on the
        // next line.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.Message);
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(FontFormatDlgTest, TheFaceComesFromTheInstalledFonts) {
    Open("\\pard one\\par", 0, 0, 0, 3);
    // The format word holds a number, not a name. FontManager turns it into the face, both here
    // and after OK.
    const std::string face = FontManager->FaceNameOf(TextFormat()[caFont]);
    ASSERT_FALSE(face.empty());
    std::string picked;
    Run([&](TFontFormatForm& f) {
        ASSERT_GT(f.FontNameLstBx->ItemCount(), 0);
        EXPECT_EQ(f.FontNameEdt->GetText(), face);
        const int last = f.FontNameLstBx->ItemCount() - 1;
        f.FontNameLstBx->SetItemIndex(last);
        f.ControlChange(f.FontNameLstBx);
        // Copied into a local of the test because the list belongs to the form and cannot be read
        // after Run.
        picked = f.FontNameLstBx->Item(last);
        EXPECT_EQ(f.FontNameEdt->GetText(), picked);
        Ok(f);
    });
    EXPECT_EQ(FontManager->FaceNameOf(TextFormat()[caFont]), picked);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FontFormatDlgTest, OkWithoutChangeAndCancelChangeNothing) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Open("\\pard {\\f1\\fs22\\b one}\\par", 0, 0, 0, 3);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TFontFormatForm& f) {
            // OK is pressed with nothing touched, which must not add an undo step. The Cancel pass
            // does change a box first, otherwise it would prove nothing about discarding.
            if (ok) {
                Ok(f);
                return;
            }
            f.ItalicChkBx->SetChecked(true);
            Cancel(f);
        });
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(doc->UndoIndex, undo);
        EXPECT_TRUE(messages.empty());
    }
}

}  // namespace

#include "app/find/FindReplaceDlg.h"
#include "dialogs/ParFormatDlg.h"

namespace {

// The Find window's format buttons open the dialogs on its find format:
// every word starts unset and only what the user sets is searched for.
TEST_F(FontFormatDlgTest, TheFindWindowsFormatButtonsEditItsFindFormat) {
    Open("\\pard one\\par", 0, 0, 0, 0);
    // The source is a static setting that captures this fixture, so it is reset below, before the
    // fixture goes away.
    TFindReplaceForm::SetDocumentSource([this] { return doc.get(); });
    TFindReplaceForm& find = FindReplaceForm();
    // The window is expanded and laid out and the format box ticked before the bar is used; the
    // ASSERT stops the test if the bar is still missing.
    find.Expanded = 1;
    find.UpdateLayout(true);
    find.FindFmtChkBx->SetChecked(true);
    ASSERT_NE(find.FormatBars[0], nullptr);
    SetFontFormatShownHook([](TFontFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_EQ(f.ItalicChkBx->State(), platform::ui::cbGrayed);
            EXPECT_EQ(f.FontSizeEdt->GetText(), "");
            f.BoldChkBx->SetChecked(true);
            Ok(f);
        });
    });
    // The first control of the bar opens the Font dialog and the third opens the Paragraph dialog.
    // Each hook must be in place before its click.
    find.FormatBars[0]->Controls(0)->Click();
    SetParFormatShownHook([](TParFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_EQ(f.LIUpDnEdt->GetText(), "");
            Choose(*f.AlignCmbBx, 1);
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    find.FormatBars[0]->Controls(2)->Click();
    // The fixture's TearDown clears only the Font dialog's hook, so this one has to be cleared
    // here.
    SetParFormatShownHook({});
    // Taken as a copy before the window is freed; the reference find must not be used after that.
    const TSearchFormat format = find.FindFormat;
    FreeFindReplaceForm();
    TFindReplaceForm::SetDocumentSource({});
    // Goes through the whole format, so a word that a dialog filled in on its own would show up.
    // Only bold and the alignment, each set to 1, may differ from unset.
    for (int w = 0; w < CharAttributeCount; ++w)
        EXPECT_EQ(format.CharFormat[w], w == caBold ? 1 : NotSet) << "character word " << w;
    for (int w = 0; w < ParAttributeCount; ++w)
        EXPECT_EQ(format.ParFormat[w], w == paAlignment ? 1 : NotSet) << "paragraph word " << w;
    EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

// The list keys pressed in the name and size edits move the lists.
TEST_F(FontFormatDlgTest, ListKeysInTheEditsMoveTheLists) {
    Open("\\pard\\fs24 one\\par", 0, 0, 0, 3);
    Run([](TFontFormatForm& f) {
        forms_testing::FocusOn(*f.FontNameEdt);
        // Ctrl+Home gives the test a known starting point, whichever face the document uses; Down
        // then has to land on item 1.
        platform::ui::SimulateKey(platform::ui::VK_HOME, platform::ui::ssCtrl);
        EXPECT_EQ(f.FontNameLstBx->ItemIndex(), 0);
        platform::ui::SimulateKey(platform::ui::VK_DOWN);
        ASSERT_EQ(f.FontNameLstBx->ItemIndex(), 1);
        EXPECT_EQ(f.FontNameEdt->GetText(), f.FontNameLstBx->Item(1));
        forms_testing::FocusOn(*f.FontSizeEdt);
        // The text is 12 points, and the next entry of the size list is 14.
        platform::ui::SimulateKey(platform::ui::VK_DOWN);
        EXPECT_EQ(f.FontSizeEdt->GetText(), "14");
        platform::ui::SimulateKey(platform::ui::VK_END, platform::ui::ssCtrl);
        EXPECT_EQ(f.FontSizeLstBx->ItemIndex(), f.FontSizeLstBx->ItemCount() - 1);
        Cancel(f);
    });
}

}  // namespace

namespace {

TEST_F(FontFormatDlgTest, SetUndefinedStateClearsTheFieldsWord) {
    TCharFormat format = DefaultCharFormat;
    format[caSize] = 24;
    format[caSpacing] = 40;
    SetFontFormatShownHook([](TFontFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            ASSERT_NE(f.UndefMenu, nullptr);
            for (platform::ui::Control* field :
                 std::initializer_list<platform::ui::Control*>{f.FontSizeEdt, f.IntervalTypeCmbBx, f.FontNameEdt}) {
                // The menu acts on the control it was opened over. Nothing is really right-clicked
                // here, so that control is set by hand before the first item is clicked.
                f.UndefMenu->PopupComponent = field;
                f.UndefMenu->Items()->Items(0)->Click();
            }
            EXPECT_EQ(f.FontSizeEdt->GetText(), "");
            // Clearing the spacing type empties its amount too, because both controls describe the
            // single word caSpacing.
            EXPECT_EQ(f.IntervalValUpDnEdt->GetText(), "");
            EXPECT_EQ(f.FontNameEdt->GetText(), "");
            Ok(f);
        });
    });
    ASSERT_TRUE(ExecuteFontFormatDialog(format, ffdUndefinedAllowed, 9100));
    EXPECT_EQ(format[caSize], NotSet);
    EXPECT_EQ(format[caSpacing], NotSet);
    EXPECT_EQ(format[caFont], NotSet);
    // Bold was not among the cleared fields and keeps its value, so the menu affects only the
    // field it was opened on.
    EXPECT_EQ(format[caBold], DefaultCharFormat[caBold]);
    EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

// Copy puts the dialog's format on the font commands' clipboard, Paste
// takes it into another dialog, and Default hands it, language unset, to
// the default template after the question; none of them closes the dialog.
TEST_F(FontFormatDlgTest, CopyPasteAndDefaultShareTheFormat) {
    Open("\\pard\\b\\fs28 one\\par", 0, 0, 0, 3);
    const std::string before = Written();
    Run([](TFontFormatForm& f) {
        // Relies on the shared format clipboard holding no character format yet. Copy fills it and
        // must enable Paste in the same dialog at once.
        EXPECT_FALSE(f.PasteFrmtBtn->Enabled());
        f.CopyFrmtBtn->Click();
        EXPECT_TRUE(f.PasteFrmtBtn->Enabled());
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        Cancel(f);
    });
    // Copy followed by Cancel leaves the document alone, yet the clipboard keeps the format after
    // the form has closed. The second dialog depends on that.
    EXPECT_EQ(Written(), before);
    ASSERT_TRUE(FormatBrush().CharFilled);
    EXPECT_EQ(FormatBrush().CharFormat[caBold], 1);
    EXPECT_EQ(FormatBrush().CharFormat[caSize], 28);

    Open("\\pard two\\par", 0, 0, 0, 3);
    Run([](TFontFormatForm& f) {
        EXPECT_FALSE(f.BoldChkBx->Checked());
        f.FontSizeEdt->SetText("bad");  // overwritten by Paste
        f.PasteFrmtBtn->Click();
        EXPECT_TRUE(f.BoldChkBx->Checked());
        // 28 half-points shown as 14 points. Paste also replaces the unreadable entry, and so the
        // OK that follows is accepted.
        EXPECT_EQ(f.FontSizeEdt->GetText(), "14");
        Ok(f);
    });
    EXPECT_EQ(TextFormat()[caBold], 1);
    EXPECT_EQ(TextFormat()[caSize], 28);

    // Default: the question, then the change on the template's text.
    TFontFormatServices services;
    // Owns the template document and the recorded question. The references below point into it, so
    // it has to outlive their use.
    dialog_test::ScratchTemplate scratch;
    TDoc& templ = scratch.Doc;
    const std::string& asked = scratch.Asked;
    services.ApplyToDefaultTemplate = scratch.Apply();
    SetFontFormatServices(services);
    // French and italic are both in the text, but only italic may reach the template, as the
    // language is unset on the way.
    Open("\\pard\\lang1036\\i three\\par", 0, 0, 0, 5);
    const std::string third = Written();
    Run([](TFontFormatForm& f) {
        ASSERT_TRUE(f.DefBtn->Enabled());
        f.DefBtn->Click();
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        Cancel(f);
    });
    EXPECT_EQ(asked, "Do you want the current font settings to become the default font settings?");
    EXPECT_EQ(Written(), third);
    Select(templ, 0, 0, 0, 1, 0);
    // Brings the template's selection format up to date after the selection was made, before it is
    // read.
    UpdateSelectionFormat(templ);
    EXPECT_EQ(SelectionStateOf(templ).SelCharFormat[caItalic], 1);
    EXPECT_NE(SelectionStateOf(templ).SelCharFormat[caLanguage], 1036);
    // The services set above are shared by later dialogs and were built from scratch, a local of
    // this test, so the dialogs are installed again before it ends.
    InstallFormattingDialogs();
}

// The preview paints the sample between its frames: the format changes the
// picture, the "(Any)" highlight of find formats paints as none.
TEST_F(FontFormatDlgTest, ThePreviewPaintsTheFormattedSample) {
    // Spaces become no-break spaces, and the text gets three more of them and seven underscores on
    // either side: "a b" grows from 3 characters to 23.
    EXPECT_EQ(FontPreviewLine(u"a b"), u"_______\u00A0\u00A0\u00A0a\u00A0b\u00A0\u00A0\u00A0_______");
    // Sizes are compared first, so the pixel loops never read outside the second bitmap.
    auto same = [](const platform::Bitmap& a, const platform::Bitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t x = 0; x < a.Width(); ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
        return true;
    };
    TCharFormat plain = DefaultCharFormat;
    TCharFormat big = plain;
    big[caSize] = 48;
    TCharFormat any = plain;
    any[caHighlight] = kAnyHighlight;
    TCharFormat none = plain;
    none[caHighlight] = int32_t(0xFF000000u);
    const platform::Bitmap small = RenderFontPreview(plain, u"Sample", 300, 60);
    EXPECT_FALSE(same(small, RenderFontPreview(big, u"Sample", 300, 60)));
    EXPECT_TRUE(same(RenderFontPreview(any, u"Sample", 300, 60), RenderFontPreview(none, u"Sample", 300, 60)));
    // Something is painted inside the frame.
    bool inked = false;
    // A point near the top edge serves as the paper colour. The scan along the middle row leaves
    // out the outermost columns and stops at the first pixel that differs.
    const uint32_t paper = small.Pixel(150, 2);
    for (int32_t x = 1; x < 299 && !inked; ++x) inked = small.Pixel(x, 30) != paper;
    EXPECT_TRUE(inked);
}

}  // namespace
