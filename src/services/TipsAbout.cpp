/*
 * Builds and runs two modal dialogs, the tips and the about box. ShowTipsDialog plays a sound,
 * makes the tip manager if there is none, runs a TTipForm on it and stores the start-up choice
 * afterwards. The form asks the manager for the next or previous tip, and ShowTip brings the text
 * and buttons into line with the answer. The manager outlives the form, so a later dialog works on
 * the same one until FreeTipManager is called. Each dialog can be handed to a hook after it is
 * built and before it is shown.
 */
#include "services/TipsAbout.h"

#include <utility>

#include "foundation/storage/Options.h"
#include "foundation/ui/RichViewer.h"
#include "foundation/ui/UiServices.h"
#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "services/Help.h"

using namespace platform::ui;

namespace {

TTipFormShownHook g_tipShown;
TAboutFormShownHook g_aboutShown;
// Made by the first ShowTipsDialog. Forms hold a plain reference to it.
std::unique_ptr<TTipManager> g_tips;

constexpr int32_t kTipsSound = 8500;
constexpr int kHeaderHeight = 50;
// Used for the drawing and for the indent of the header text, so the text moves along if the bulb
// is made wider.
constexpr int kBulbWidth = 26;

// A light bulb: a yellow glass over a grey screw base.
void DrawBulb(platform::DeviceContext& dc, int x, int y) {
    // Saving and restoring the context keeps the pens and brushes chosen here from leaking into
    // what the caller paints next.
    dc.SaveDC();
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, 0x2090A0});
    // Colours are written blue, green, red: 0x40E0FF has red at FF and blue at 40, which is the
    // yellow of the glass.
    dc.SelectBrush(platform::SolidBrush(0x40E0FF));
    dc.Ellipse(x + 2, y, x + kBulbWidth - 2, y + 22);
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, 0x505050});
    dc.SelectBrush(platform::SolidBrush(0xA0A0A0));
    // The base starts one pixel above the bottom of the glass so that no gap shows. It ends at y +
    // 30, the height the header painter uses to centre the bulb.
    dc.Rectangle(x + 8, y + 21, x + kBulbWidth - 8, y + 30);
    dc.MoveTo(x + 8, y + 24);
    dc.LineTo(x + kBulbWidth - 8, y + 24);
    dc.MoveTo(x + 8, y + 27);
    dc.LineTo(x + kBulbWidth - 8, y + 27);
    dc.RestoreDC();
}

}  // namespace

TTipForm::TTipForm(Component* owner, TTipManager& tips) : TFormEx(owner), tips_(tips) {
    Name = "TipForm";
    SetText("Velmoria Tips");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);

    // The bevel reaches 2 pixels beyond the viewer on each side: 354 by 221 at 10 against 350 by
    // 217 at 12.
    Place<Bevel>(this, this, 10, 10, 354, 221);
    // Taken by reference, so these assignments change the settings themselves, and they are in
    // place before the viewer is created.
    TRichViewerSettings& settings = RichViewerSettings();
    settings.HeaderHeight = kHeaderHeight;
    settings.Margin = 5;
    settings.FontSize = 9;
    settings.Background = clWindow;
    RichViewer = Place<TRichViewer>(this, this, 12, 12, 350, 217);
    RichViewer->OnPaintHeader = [this](platform::DeviceContext& dc, const platform::Rect& r) {
        // Centres the 30-pixel bulb: in a header 50 high it starts 10 below the top.
        DrawBulb(dc, r.left + 5, r.top + (r.Height() - 30) / 2);
        FontDesc font;
        font.Name = "Arial";
        font.Size = 12;
        font.Bold = true;
        dc.SaveDC();
        dc.SelectFont(MakeFontHandle(font));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(clWindowText));
        // The text begins 41 pixels in: 5 before the bulb, 26 for the bulb and a gap of 10.
        dc.TextOut(r.left + kBulbWidth + 5 + 10, r.top + 15, "Did you know that ...");
        dc.RestoreDC();
    };

    NextBtn = Place<Button>(this, this, 374, 10, 106, 25);
    NextBtn->SetText("&Next Tip");
    // Enter gives the next tip, so a user can page through the tips from the keyboard; Escape goes
    // to the Close button.
    NextBtn->SetDefault(true);
    NextBtn->OnClick = [this](Component*) { NextBtnClick(); };
    PrevBtn = Place<Button>(this, this, 374, 42, 106, 25);
    PrevBtn->SetText("&Previous Tip");
    PrevBtn->OnClick = [this](Component*) { PrevBtnClick(); };
    DetailsBtn = Place<Button>(this, this, 374, 74, 106, 25);
    DetailsBtn->SetText("&More...");
    DetailsBtn->OnClick = [this](Component*) { DetailsBtnClick(); };
    CloseBtn = Place<Button>(this, this, 374, 206, 106, 25);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    // The modal result closes the dialog, so this button needs no click handler.
    CloseBtn->SetModalResult(kModalCancel);
    StartUpChkBx = Place<CheckBox>(this, this, 10, 237, 250, 19);
    StartUpChkBx->SetText("Show tips at &startup");
    // Only the starting state is read here. ShowTipsDialog writes the box back when the dialog
    // ends.
    StartUpChkBx->SetChecked(Options.Internal.AdviseAtStartUp);
    SetClientSize(490, 260);
    // Positions and sizes above are unscaled design values, so scaling comes after the last
    // control is placed.
    ScaleToDpi();
    // Fills the form through the same path as the button, so opening the dialog already moves on
    // one tip. It must come last, because ShowTip uses the viewer and both buttons.
    NextBtnClick();
}

void TTipForm::ShowTip(const TTip& tip) {
    // Keeps the tip for DetailsBtnClick, which needs its topic after this call is over.
    Shown = tip;
    RichViewer->SetText(tip.Text);
    // The manager has already moved when this runs, as the tip is fetched to make the argument.
    // The button therefore reflects the new position, and a negative one turns it off.
    PrevBtn->SetEnabled(tips_.Position >= 0);
    DetailsBtn->SetEnabled(tip.Topic != 0);
}

void TTipForm::NextBtnClick() { ShowTip(tips_.NextTip()); }
void TTipForm::PrevBtnClick() { ShowTip(tips_.PreviousTip()); }
void TTipForm::DetailsBtnClick() {
    // Topic 0 means the tip has no help page; the check holds even if the click handler is called
    // directly.
    if (Shown.Topic != 0) GetHelpManager().ShowHelpTopic(Shown.Topic);
}

std::string AboutText() {
    // The neighbouring literals join into one string, so lines break only at the newline marks,
    // and the label wraps the rest to its width.
    return "Velmoria Word Processor (version " + platform::BuildVersion() +
           ")\nCipher strength: 256-bit\n\n"
           "Made by the Velmoria developers.\n\n"
           "Password-protected documents are encrypted with the PC1 stream cipher.\n\n"
           "This program uses the Independent JPEG Group's JPEG library (libjpeg-turbo), "
           "the zlib compression library by Jean-loup Gailly and Mark Adler, "
           "the Qt toolkit, ICU, FreeType, Fontconfig, libgsf, libcurl and the PulseAudio client library.";
}

TAboutForm::TAboutForm(Component* owner) : TFormEx(owner) {
    Name = "AboutForm";
    SetText("About Velmoria");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetColor(clWindow);
    // The picture: a page with the program's initial, framed as a photo is.
    auto* picture = Place<PaintBox>(this, this, 9, 9, 133, 233);
    picture->OnPaint = [picture](Component*, platform::DeviceContext& dc) {
        const int w = picture->Width(), h = picture->Height();
        // Leaves a border one pixel wide for the frame, which is drawn last.
        dc.FillRect({1, 1, w - 1, h - 1}, platform::SolidBrush(0x7A4A1E));
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, 0xFFFFFF});
        dc.SelectBrush(platform::SolidBrush(0xFFFFFF));
        // Five points instead of four: the step from (92, 40) to (110, 58) cuts off the top right
        // corner like a folded page.
        const platform::Point page[] = {{24, 40}, {92, 40}, {110, 58}, {110, 196}, {24, 196}};
        dc.Polygon(page, std::size(page));
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 2, 0x7A4A1E});
        // Six text lines, at 120, 132 and so on to 180, in the background colour and below the
        // letter.
        for (int y = 120; y < 186; y += 12) {
            dc.MoveTo(36, y);
            dc.LineTo(98, y);
        }
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 7, 0x7A4A1E});
        // Two thick strokes meeting at (67, 104) form the V.
        dc.MoveTo(42, 62);
        dc.LineTo(67, 104);
        dc.LineTo(92, 62);
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, 0xC0C0C0});
        dc.MoveTo(0, h - 1);
        dc.LineTo(0, 0);
        dc.LineTo(w - 1, 0);
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, 0x404040});
        // Goes on from the top right corner where the light edge ended, so changing the pen is
        // enough and no MoveTo is needed. Light left and top edges with dark right and bottom ones
        // give the framed look.
        dc.LineTo(w - 1, h - 1);
        dc.LineTo(0, h - 1);
    };
    Lbl = Place<Label>(this, this, 151, 10, 263, 230);
    // Works on a copy of the label's font, so everything but the typeface name stays as it was.
    FontDesc font = Lbl->Font();
    font.Name = "Arial";
    Lbl->SetFont(font);
    Lbl->SetWordWrap(true);
    Lbl->SetText(AboutText());
    OkBtn = Place<Button>(this, this, 334, 284, 80, 25);
    OkBtn->SetText("OK");
    OkBtn->SetDefault(true);
    // The only button answers both Enter and Escape.
    OkBtn->SetCancel(true);
    OkBtn->SetModalResult(kModalOk);
    SetClientSize(424, 319);
    ScaleToDpi();
}

void ShowTipsDialog() {
    PlayEvent(kTipsSound);
    if (!g_tips) g_tips = std::make_unique<TTipManager>();
    TTipForm form(nullptr, *g_tips);
    // The form already shows its first tip here, and a hook can still change it before the modal
    // loop starts.
    if (g_tipShown) g_tipShown(form);
    form.ShowModal();
    // Stored whichever way the dialog was closed, since the modal result is not looked at; closing
    // does not undo a change to the box.
    Options.Internal.AdviseAtStartUp = form.StartUpChkBx->Checked();
}

void ShowAboutBox() {
    TAboutForm form(nullptr);
    if (g_aboutShown) g_aboutShown(form);
    form.ShowModal();
}

// Must not be called while a tip form is open, because the form keeps a reference to the manager.
// The next ShowTipsDialog makes a new one.
void FreeTipManager() { g_tips.reset(); }

// Returns the hook that was set before, so a caller can put it back when done. An empty hook turns
// the call off.
TTipFormShownHook SetTipFormShownHook(TTipFormShownHook hook) { return std::exchange(g_tipShown, std::move(hook)); }
TAboutFormShownHook SetAboutFormShownHook(TAboutFormShownHook hook) {
    return std::exchange(g_aboutShown, std::move(hook));
}
