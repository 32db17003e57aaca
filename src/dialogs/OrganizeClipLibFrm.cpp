/*
 * Builds and runs a small options dialog around a folder path and one stored switch.
 * ExecuteClipLibraryOptionsDialog creates the form, lets the shown hook see it and runs it
 * modally; the result is not looked at, since the click handlers do their work at once. Opening
 * the folder goes through OpenFolder, where a function installed by SetOpenClipFolder takes the
 * place of the desktop call.
 */
#include "dialogs/OrganizeClipLibFrm.h"

#include <algorithm>
#include <utility>

#include "foundation/storage/Options.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "platform/fonts/Font.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Shell.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TOrganizeClipLibShownHook g_shown;
TOpenClipFolder g_open;

bool OpenFolder(const std::string& folder, std::string& error) {
    if (g_open) return g_open(folder, error);
    return platform::OpenWithDesktop(folder, &error);
}

// The width of the text in the control's font, in pixels.
int32_t TextWidthIn(const Control& control, const std::string& text) {
    const FontDesc font = control.Font();
    platform::LogicalFont lf;
    lf.FaceName = font.Name;
    // Without an explicit height the point size is converted at 96 pixels per inch, the 36
    // rounding to the nearest pixel: size 8 gives 804 / 72, so -11. A negative height means
    // character height, not cell height.
    lf.Height = font.Height ? font.Height : -(font.Size * 96 + 36) / 72;
    lf.Weight = font.Bold ? 700 : 400;
    // Measuring needs a device context but draws nothing, so one pixel is enough.
    platform::Bitmap scratch(1, 1);
    platform::DeviceContext dc(scratch);
    dc.SelectFont(platform::Font::Create(lf));
    return dc.TextExtent(text).cx;
}

} // namespace

TOrganizeClipLibForm::TOrganizeClipLibForm(Component* owner, const std::string& libraryPath)
    : TStdDlgForm(owner), path_(libraryPath) {
    Name = "OrganizeClipLibForm";
    SetText("Clip Library Options");
    SetPosition(poScreenCenter);
    SetHelpContext(37200);
    LocatLbl = Place<Label>(this, this, 8, 12, 88, 15);
    LocatLbl->SetText("Clip Library &Folder:");
    // The box starts after its label in whatever font the desktop gives it.
    const int32_t labelRight = 8 + TextWidthIn(*LocatLbl, "Clip Library Folder:") + 6;
    // The box starts at 99 or further right, and its right edge stays at 305 because the width
    // shrinks by the same amount: a label text 100 pixels wide gives a start of 114 and a width of
    // 191.
    const int32_t editLeft = std::max<int32_t>(99, labelRight);
    LocatLbl->SetWidth(editLeft - 8);
    LocatEdt = Place<Edit>(this, this, editLeft, 9, 305 - editLeft, 21);
    LocatEdt->SetReadOnly(true);
    LocatEdt->SetColor(platform::SystemColor(platform::kColorBtnFace));
    LocatEdt->SetText(path_);
    // The whole path as a hint when the box cuts it off.
    LocatEdt->SetHint(TextWidthIn(*LocatEdt, path_) > LocatEdt->ClientWidth() - 4 ? path_ : std::string());
    LocatLbl->SetFocusControl(LocatEdt);
    ViewFldrBtn = Place<Button>(this, this, 311, 8, 59, 23);
    ViewFldrBtn->SetText("&View...");
    ViewFldrBtn->OnClick = [this](Component*) { ViewFldrBtnClick(); };
    RplcChkBx = Place<CheckBox>(this, this, 8, 40, 362, 17);
    RplcChkBx->SetText("&Replace clip names As-You-Type");
    // Set before OnClick is attached, so showing the stored value cannot run the handler.
    RplcChkBx->SetChecked(Options.ClipLib.ReplaceAsYouType);
    RplcChkBx->OnClick = [this](Component*) { RplcChkBxClick(); };
    SetClientSize(378, 96);
    ScaleToDpi();
    Buttons->ButtonIndexes = " 0";
    Buttons->CreateButtons();
    // The button exists only after CreateButtons, and its caption is set before PlaceButtons
    // arranges the row.
    Buttons->ButtonsByKind[dbkCancel]->SetText("Close");
    Buttons->PlaceButtons();
}

void TOrganizeClipLibForm::ViewFldrBtnClick() {
    // An empty path is reported like a failed creation, and ForceFolders is not called for it.
    if (path_.empty() || !ForceFolders(path_)) {
        ShowError("The clip library folder \"" + path_ + "\" could not be created.");
        return;
    }
    std::string error;
    if (!OpenFolder(path_, error))
        ShowError("The clip library folder \"" + path_ + "\" could not be opened" +
                  (error.empty() ? std::string(".") : ":\n" + error));
}

void TOrganizeClipLibForm::RplcChkBxClick() { Options.ClipLib.ReplaceAsYouType = RplcChkBx->Checked(); }

// Hands back the previous function so that a caller can put it back later.
TOpenClipFolder SetOpenClipFolder(TOpenClipFolder open) { return std::exchange(g_open, std::move(open)); }

void ExecuteClipLibraryOptionsDialog(const std::string& libraryPath) {
    TOrganizeClipLibForm form(nullptr, libraryPath);
    if (g_shown) g_shown(form);
    form.ShowModal();
}

TOrganizeClipLibShownHook SetOrganizeClipLibShownHook(TOrganizeClipLibShownHook hook) {
    return std::exchange(g_shown, std::move(hook));
}
