/*
 * Runs a short wizard that finds out how a printer handles two-sided printing, and shows the
 * prompt that comes before a printing pass. The wizard keeps its answers in Code and its position
 * in Page. A click on a choice rebuilds Code from the radio buttons, Next and Back change Page,
 * and each of them ends in Update, which sets all controls from these two values. The caller's
 * code changes only when the wizard ends with OK. The prompt is a separate form that keeps no
 * answers and only reports whether the user went on.
 */
#include "dialogs/print/TwoSidePrnOptDlg.h"

#include <utility>

#include "dialogs/print/DuplexPictures.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

namespace {

// Belongs to the wizard; the prompt has a hook of its own further down.
TTwoSidePrnOptShownHook g_shown;

// A choice: its radio button and its text beside it; clicking the text
// selects it too.
RadioButton* Choice(TTwoSidePrnOptForm* form, Panel* page, int y, const std::string& text, uint8_t picture = 0) {
    // With a picture, the picture comes first and selects the choice too.
    const int x = picture ? 64 : 8;
    // The text ends at 412 with or without a picture. With one, x is 64, so the label starts at 88
    // and is 324 wide; without one, it starts at 32 and is 380 wide.
    auto* radio = Place<RadioButton>(form, page, x, y, 20, 20);
    auto* label = Place<Label>(page, page, x + 24, y + 3, 412 - x - 24, 52);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetAlignment(taLeftJustify);  // the text starts level with its button
    label->SetBounds(x + 24, y + 3, 412 - x - 24, 52);
    label->SetText(text);
    radio->OnClick = [form](Component*) { form->ChoiceClick(); };
    // Captures the two pointers by value, because the handlers run long after this function has
    // returned. The button is checked before ChoiceClick, which reads the buttons to build the
    // code.
    auto select = [form, radio](Component*) {
        radio->SetChecked(true);
        form->ChoiceClick();
    };
    label->OnClick = select;
    // A code of 0 means no picture, so a picture with no bits set can't be asked for here. The
    // drawing is made at kDuplexPictureSize and stretched down to 56.
    if (picture) {
        auto* image = Place<Image>(page, page, 4, y - 2, 56, 56);
        image->Stretch = true;
        image->SetPicture(ComposeDuplexPicture(picture));
        image->OnClick = select;
    }
    return radio;
}

const char* kHelpText =
    "To determine which way your printer works, you might want to conduct this little printing test:\r\r"
    "1) place a sheet of paper in the input tray of your printer. Pencil a cross or any mark on the upper surface "
    "of that sheet.\r2) create a new document in Velmoria, and type a few words.\r3) call the Velmoria Print "
    "dialog up (File | Print...)\r4) print the document.\r\rNow take a look at the resulting page.\r\ra) Did the "
    "document text get printed on the same side as the pencilled cross or mark? Then this printer prints on the "
    "front side of sheets from the input tray.\r\rb) Did the document text get printed on the blank side of the "
    "sheet (no pencilled cross or mark)? This printer prints on the reverse side of sheets from the input tray.";

}  // namespace

// Code starts as a copy of the caller's, so cancelling leaves the caller's value alone. The
// controls of all four pages are created at once, and going from page to page only shows and hides
// panels.
TTwoSidePrnOptForm::TTwoSidePrnOptForm(Component* owner, const TDuplexCode& code, const std::string& printer)
    : TFormEx(owner), Code(code) {
    Name = "TwoSidePrnOptFrm";
    SetText("Two-sided Printing Options for \"" + printer + "\"");
    SetPosition(poScreenCenter);
    MainLbl = Place<Label>(this, this, 8, 8, 420, 48);
    MainLbl->SetAutoSize(false);
    MainLbl->SetWordWrap(true);
    MainLbl->SetBounds(8, 8, 420, 48);
    FontDesc bold = MainLbl->Font();
    bold.Bold = true;
    MainLbl->SetFont(bold);
    // The reference to the pointer stores each new panel in the Pages array. All four panels take
    // the same rectangle, as one is visible at a time.
    for (Panel*& page : Pages) {
        page = Place<Panel>(this, this, 8, 60, 420, 150);
        page->SetBevelOuter(bvNone);
        page->SetText("");
    }
    // The two buttons of a question have the same panel as parent, which makes them exclude each
    // other without touching the pairs on other pages.
    NonDuplexRadBtn = Choice(this, Pages[pgMain], 8,
                             "This is not a duplex printer, ie it cannot print on both sides of a paper sheet "
                             "automatically.\rOr this is a duplex printer but you want to print in single-sided mode.",
                             dpFrontPrinted);
    DuplexRadBtn = Choice(this, Pages[pgMain], 72,
                          "This is a duplex printer, ie it has full support for automatic double-sided printing "
                          "(please check in your printer's manual).",
                          dpFrontPrinted | dpBackPrinted);
    PrintsToTopRadBtn =
        Choice(this, Pages[pgNonDuplex1], 8, "This printer prints on the front side of sheets from the input tray",
               dpFrontPrinted);
    PrintsToBtmRadBtn =
        Choice(this, Pages[pgNonDuplex1], 64, "This printer prints on the reverse side of sheets from the input tray",
               dpBackPrinted);
    HelpBtn = Place<Button>(this, Pages[pgNonDuplex1], 332, 120, 80, 24);
    HelpBtn->SetText("&Help...");
    HelpBtn->OnClick = [](Component*) { ShowInfo(kHelpText); };
    OutputTopPrintedRadBtn = Choice(this, Pages[pgNonDuplex2], 8,
                                    "This printer sends sheets to the output tray with the printed side facing UP",
                                    dpOutputPrinted | dpOutputSheet);
    OutputTopBlankRadBtn = Choice(this, Pages[pgNonDuplex2], 64,
                                  "This printer sends sheets to the output tray with the printed side facing DOWN",
                                  dpOutputSheet);
    BookRadBtn = Choice(this, Pages[pgDuplex], 8,
                        "Binding or stapling can be done either along the short or long edge of pages. With "
                        "Velmoria, the choice of short or long-edge book binding is actually determined by the page "
                        "orientation.");
    TabletRadBtn = Choice(this, Pages[pgDuplex], 72,
                          "You want to print tablets with the binding along the short edge of the pages. This option "
                          "reverses the back side of the page so that the pages can be read calendar-style.");
    BackBtn = Place<Button>(this, this, 176, 220, 80, 26);
    BackBtn->SetText("< &Back");
    BackBtn->OnClick = [this](Component*) { BackClick(); };
    NextBtn = Place<Button>(this, this, 262, 220, 80, 26);
    NextBtn->SetDefault(true);
    // Next has no modal result of its own, because on the earlier pages it must not close the
    // form; NextClick sets the result on a last page.
    NextBtn->OnClick = [this](Component*) { NextClick(); };
    CancelBtn = Place<Button>(this, this, 348, 220, 80, 26);
    CancelBtn->SetText("Cancel");
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(kModalCancel);
    SetClientSize(436, 256);
    // Needs every button and panel to exist, so it comes at the end.
    Update();
}

// Reads the buttons of all pages, including the hidden ones. That works because Update keeps each
// pair in line with Code, so an answer on one page doesn't disturb the others.
void TTwoSidePrnOptForm::ChoiceClick() {
    // Update checks the pairs one after another. A click reported in between would build Code from
    // a mixture of new and old buttons and lose values not yet shown.
    if (updating_) return;
    Code.Duplex = DuplexRadBtn->Checked() ? 1 : 0;
    // Bit 1 stands for printing on the front side, bit 2 for sheets that come out with the print
    // facing up. Front side and facing down give 1, reverse side and facing up give 2, both
    // together 3.
    Code.TrayFlags = uint8_t((PrintsToTopRadBtn->Checked() ? 1 : 0) | (OutputTopPrintedRadBtn->Checked() ? 2 : 0));
    Code.Binding = TabletRadBtn->Checked() ? 1 : 0;
    Update();
}

// A duplex printer takes two pages, the main one and the binding. Any other takes three: the main
// one, the input tray and the output tray.
void TTwoSidePrnOptForm::NextClick() {
    switch (Page) {
    case pgMain: Page = Code.Duplex ? pgDuplex : pgNonDuplex1; break;
    case pgNonDuplex1: Page = pgNonDuplex2; break;
    // Reached from the binding page and the output tray page, the last of each path. The form is
    // closing, so no Update follows.
    default: SetModalResult(kModalOk); return;
    }
    Update();
}

void TTwoSidePrnOptForm::BackClick() {
    // Only the output tray page goes back to the input tray page; the others lead to the main
    // page. Code isn't touched, so the answers are still there when the user comes forward again.
    Page = Page == pgNonDuplex2 ? pgNonDuplex1 : pgMain;
    Update();
}

// The one place that turns Page and Code into what the form shows. It can be called at any time
// after construction, and it changes neither of the two.
void TTwoSidePrnOptForm::Update() {
    MainLbl->SetText(Page == pgDuplex
                         ? "Duplex printers allow to print double-sided documents in two ways. Please select the "
                           "appropriate radio button below."
                         : "In order to print the document pages in the correct order, Velmoria requires the "
                           "following information about your printer (please click on the appropriate radio button "
                           "below).");
    // The page constants serve as indexes into Pages, so they have to stay within 0 to 3.
    for (int i = 0; i < 4; ++i) Pages[i]->SetVisible(i == Page);
    // the radio buttons show the values (each pair shares its page)
    updating_ = true;
    (Code.Duplex ? DuplexRadBtn : NonDuplexRadBtn)->SetChecked(true);
    ((Code.TrayFlags & 1) ? PrintsToTopRadBtn : PrintsToBtmRadBtn)->SetChecked(true);
    ((Code.TrayFlags & 2) ? OutputTopPrintedRadBtn : OutputTopBlankRadBtn)->SetChecked(true);
    (Code.Binding ? TabletRadBtn : BookRadBtn)->SetChecked(true);
    // Reset only after the last pair is set; from here on clicks count as the user's again.
    updating_ = false;
    BackBtn->SetEnabled(Page != pgMain);
    // "Next" appears on just those pages from which NextClick goes on to another, and "OK" where
    // it ends the wizard. A new page needs a change in both places.
    NextBtn->SetText(Page == pgMain || Page == pgNonDuplex1 ? "&Next >" : "OK");
}

// Writes the code back only on OK, so on false the caller still holds what it passed in.
bool ExecuteTwoSidePrnOptions(TDuplexCode& code, const std::string& printer) {
    TTwoSidePrnOptForm form(nullptr, code, printer);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    code = form.Code;
    return true;
}

TTwoSidePrnOptShownHook SetTwoSidePrnOptShownHook(TTwoSidePrnOptShownHook hook) {
    TTwoSidePrnOptShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

// ---- The prompt before each pass ----------------------------------------------------------

namespace {

TTwoSidePrintShownHook g_promptShown;

constexpr const char* kRotateTip =
    "Depending on your printer's make and model and on the current printing mode (portrait or landscape), you "
    "might also need to rotate the stack of pages through 180 degrees before reinserting it into the input tray. "
    "To find out about your printer's specific behavior, we suggest that you first print short test documents "
    "both in portrait and landscape mode.";

}  // namespace

// The pass counts from 0. It decides on the picture and on the tip button; the text is shown as
// the caller gives it.
TTwoSidePrintForm::TTwoSidePrintForm(Component* owner, const std::string& printer, const std::string& text,
                                     int32_t pass, bool printsFront)
    : TStdDlgForm(owner) {
    Name = "TwoSidePrintFrm";
    SetText("Two-Sided Printing (" + printer + ")");
    SetPosition(poScreenCenter);
    PictureImg = Place<Image>(this, this, 12, 12, kDuplexPictureSize, kDuplexPictureSize);
    // Pass 0 shows the stack alone, code 16. Later passes add the direction of the blank side: up
    // for a printer that prints on the front, 16 + 4 = 20, otherwise down, 16 + 8 = 24. The cast
    // is needed because | on these values yields an int.
    PictureImg->SetPicture(ComposeDuplexPicture(
        pass == 0 ? dpStackInTray : uint8_t(dpStackInTray | (printsFront ? dpArrowUp : dpArrowDown))));
    TextLbl = Place<Label>(this, this, 104, 12, 300, 80);
    TextLbl->SetAutoSize(false);
    TextLbl->SetWordWrap(true);
    FontDesc bold = TextLbl->Font();
    bold.Bold = true;
    TextLbl->SetFont(bold);
    TextLbl->SetText(text);
    // Turning the stack matters only when printed sheets go back into the tray, so pass 0 gets no
    // tip.
    if (pass == 1) {
        TipBtn = Place<Button>(this, this, 104, 96, 120, 24);
        TipBtn->SetText("Important &Tip...");
        TipBtn->OnClick = [](Component*) { ShowInfo(kRotateTip); };
    }
    SetClientSize(416, 164);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

// False means that the user didn't confirm, and the caller has to decide what becomes of the pass.
bool ExecuteTwoSidePrintPrompt(const std::string& printer, const std::string& text, int32_t pass, bool printsFront) {
    TTwoSidePrintForm form(nullptr, printer, text, pass, printsFront);
    if (g_promptShown) g_promptShown(form);
    return form.ShowModal() == kModalOk;
}

// Exchanges the hook and returns the previous one, so that it can be restored.
TTwoSidePrintShownHook SetTwoSidePrintShownHook(TTwoSidePrintShownHook hook) {
    TTwoSidePrintShownHook old = std::move(g_promptShown);
    g_promptShown = std::move(hook);
    return old;
}
