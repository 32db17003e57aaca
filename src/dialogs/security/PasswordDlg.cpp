/*
 * Asks for a document password in two modal dialogs, one for saving with a repeated entry and one
 * for opening. Both share a base form that makes the masked boxes, feeds key and mouse activity to
 * the encryption manager as entropy, and keeps the reuse check box in step with one bit of the
 * options. The Ask functions show the form, take the password on OK and then empty the boxes on
 * either outcome. For saving, the last accepted password also stays in memory in scrambled form,
 * to be suggested next time, until ForgetRememberedPasswords drops it.
 */
#include "dialogs/security/PasswordDlg.h"

#include <string>
#include <utility>

#include "dialogs/sections/SectionDlgSupport.h"
#include "formats/read/EncryptedOpen.h"
#include "formats/read/Encryption.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/Idle.h"

using namespace platform::ui;
using section_dlg::Place;

namespace {

TPasswordShownHook g_shown;

// The saving password of the last OK, scrambled; offered again while bit 1
// of `ReuseEncPass` is set. Never written anywhere.
std::string& RememberedSavingPassword() {
    // A function-local static is built on first use, so it does not depend on the order in which
    // other globals are initialized.
    static std::string scrambled;
    return scrambled;
}

constexpr const char* kNote =
    "For maximum security, this password will be encrypted and stored in RAM for the current Velmoria working "
    "session only. No password will ever be saved to your hard disk.";
constexpr const char* kWarning =
    "Attention! Velmoria uses a very strong type of encryption which cannot be cracked. Safeguard your password "
    "very carefully. If you lose a document password, you will not be able to open that document and access the "
    "information inside. Please be cautious!";

constexpr int kFormWidth = 470;

// The font is copied, changed and set back, so bold text keeps the label's other font properties.
Label* Text(Component* owner, Control* parent, int x, int y, int w, int h, const char* text, bool bold) {
    auto* l = Place<Label>(owner, parent, x, y, w, h);
    l->SetWordWrap(true);
    l->SetText(text);
    if (bold) {
        FontDesc f = l->Font();
        f.Bold = true;
        l->SetFont(f);
    }
    return l;
}

// Empties a box; the text it held is overwritten in our copies first.
void ClearBox(Edit* e) {
    std::string t = e->GetText();
    WipeString(t);
    e->SetText(std::string());
}

// The box's text with its clear copy wiped by the caller.
std::string BoxText(const Edit* e) { return e->GetText(); }

// A sender that is null or no dialog button gives false, so such clicks skip the password checks
// and go to the base class.
bool IsOk(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    return b && b->Kind == dbkOK;
}

}  // namespace

TEncPswdForm::TEncPswdForm(Component* owner) : TStdDlgForm(owner) {
    SetText("Specify Password");
    SetPosition(poScreenCenter);
    // Starts the clock at creation, so that the first key stroke already has an interval to
    // measure.
    lastTick_ = TickCountMs();
    OnMouseMove = [this](Component*, ShiftState, int x, int y) { MouseMoved(x, y); };
}

TEncPswdForm::~TEncPswdForm() = default;

// Boxes made here mask their text, limit its length and report key strokes as entropy; a password
// box placed in another way would lack all three.
Edit* TEncPswdForm::AddPasswordEdit(int x, int y, int w) {
    auto* e = Place<Edit>(this, this, x, y, w, 21);
    e->SetPasswordChar(u'*');
    e->SetMaxLength(kPasswordMaxLength);
    e->OnKeyDown = [this](Component*, uint16_t&, ShiftState) { KeyStroke(); };
    return e;
}

Label* TEncPswdForm::AddNote(int y) { return Text(this, this, 8, y, kFormWidth - 16, 44, kNote, false); }

void TEncPswdForm::KeyStroke() {
    // The pause between key strokes is what the typist cannot repeat.
    const int64_t now = TickCountMs();
    // Only the low byte of the interval is used, the part that varies most: a pause of 300 ms adds
    // 44.
    EncryptionManager().AddEntropy(uint8_t(now - lastTick_));
    lastTick_ = now;
}

void TEncPswdForm::MouseMoved(int x, int y) {
    EncryptionManager().AddEntropy(uint8_t(x));
    EncryptionManager().AddEntropy(uint8_t(y));
}

// Acts only after the constructor has set ready_. Otherwise showing the stored setting would count
// as a click and rename Cancel before the user had done anything.
void TEncPswdForm::MemChkBxClick() {
    if (!ready_) return;
    uint8_t& reuse = Options.LoadSave.ReuseEncPass;
    // Only this form's bit changes, because the two dialogs share the byte. With 1 stored, ticking
    // the saving form's box (bit value 2) gives 3, and clearing it again gives 1.
    if (MemChkBx->Checked()) reuse = uint8_t(reuse | ReuseBit);
    else reuse = uint8_t(reuse & ~ReuseBit);
    // The setting is in force at once: leaving no longer undoes anything.
    // Nothing typed is remembered here, only a password that passed the
    // checks on OK.
    if (TDlgButton* cancel = Buttons->ButtonsByKind[dbkCancel]) cancel->SetText("Close");
}

TEncPswdForSavingForm::TEncPswdForSavingForm(Component* owner) : TEncPswdForm(owner) {
    Name = "EncPswdForSavingForm";
    ReuseBit = 2;
    Text(this, this, 8, 8, kFormWidth - 16, 30,
         "Please specify the password you would like to use to open this document in future (Velmoria passwords "
         "are case sensitive).",
         false);
    auto* enterLabel = Place<Label>(this, this, 8, 50, 140, 16);
    enterLabel->SetText("&Enter password:");
    PasswordEdit = AddPasswordEdit(150, 47, kFormWidth - 158);
    enterLabel->SetFocusControl(PasswordEdit);
    auto* reenterLabel = Place<Label>(this, this, 8, 80, 140, 16);
    reenterLabel->SetText("&Re-enter password:");
    ReenterEdit = AddPasswordEdit(150, 77, kFormWidth - 158);
    reenterLabel->SetFocusControl(ReenterEdit);
    MemChkBx = Place<CheckBox>(this, this, 8, 108, kFormWidth - 16, 20);
    MemChkBx->SetText("&Suggest this password when creating other encrypted documents.");
    FontDesc bold = MemChkBx->Font();
    bold.Bold = true;
    MemChkBx->SetFont(bold);
    MemChkBx->OnClick = [this](Component*) { MemChkBxClick(); };
    AddNote(136);
    Text(this, this, 8, 184, kFormWidth - 16, 60, kWarning, true);
    SetClientSize(kFormWidth, 290);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    const bool suggest = (Options.LoadSave.ReuseEncPass & 2) != 0;
    MemChkBx->SetChecked(suggest);
    // The suggestion fills both boxes, so OK can pass the match test without retyping. The
    // unscrambled copy is wiped as soon as the boxes have it.
    if (suggest && !RememberedSavingPassword().empty()) {
        std::string clear = EncryptionManager().DecryptString(RememberedSavingPassword());
        PasswordEdit->SetText(clear);
        ReenterEdit->SetText(clear);
        WipeString(clear);
    }
    SetActiveControl(PasswordEdit);
    // Set last, after the check box shows the stored setting.
    ready_ = true;
}

// Checks in a fixed order: blank, too short, not repeated, not equal; the first failure decides
// the message. A refusal keeps the dialog open, and anything but OK goes through unchecked.
void TEncPswdForSavingForm::DlgButtonClick(Component* sender) {
    if (!IsOk(sender)) {
        TStdDlgForm::DlgButtonClick(sender);
        return;
    }
    std::string first = BoxText(PasswordEdit), second = BoxText(ReenterEdit);
    // Length is taken from the wide text, not from the byte string, so a character that needs
    // several bytes does not count several times towards the minimum.
    const size_t length = PasswordEdit->GetTextW().size();
    const char* refusal = nullptr;
    TMessageKind kind = mkInformation;
    bool focusSecond = false;
    if (first.empty()) {
        refusal = "Please specify a non-blank password.";
    } else if (length < size_t(kSavingPasswordMinLength)) {
        refusal = "The password cannot be shorter than 8 characters.";
        ClearBox(PasswordEdit);
    } else if (second.empty()) {
        refusal = "Please reenter password.";
        // A missing repeat keeps the first entry and moves to the second box; the other refusals
        // empty the second box and return to the first.
        focusSecond = true;
    } else if (first != second) {
        refusal = "Both password entries must match.";
        kind = mkWarning;
        ClearBox(PasswordEdit);
    }
    // From here on only the first copy is needed; it is wiped on both the refusal and the success
    // path.
    WipeString(second);
    if (refusal) {
        WipeString(first);
        ShowMessageBox(refusal, kind, mbOK);
        if (focusSecond) {
            ReenterEdit->SetFocus();
        } else {
            ClearBox(ReenterEdit);
            PasswordEdit->SetFocus();
        }
        SetModalResult(kModalNone);
        return;
    }
    // The old scrambled bytes are overwritten before the assignment, which may release their
    // buffer. The new password is stored whether or not the box is ticked; the tick decides only
    // whether the constructor suggests it.
    std::string& remembered = RememberedSavingPassword();
    WipeString(remembered);
    remembered = EncryptionManager().EncryptString(first);
    WipeString(first);
    TStdDlgForm::DlgButtonClick(sender);
}

TEncPswdForOpeningForm::TEncPswdForOpeningForm(Component* owner) : TEncPswdForm(owner) {
    Name = "EncPswdForOpeningForm";
    ReuseBit = 1;
    auto* label = Text(this, this, 8, 8, kFormWidth - 16, 16, "This document is password-protected. Specify &password:",
                       false);
    PasswordEdit = AddPasswordEdit(8, 28, kFormWidth - 16);
    label->SetFocusControl(PasswordEdit);
    MemChkBx = Place<CheckBox>(this, this, 8, 60, kFormWidth - 16, 20);
    MemChkBx->SetText("Try opening &all encrypted documents with this password.");
    FontDesc bold = MemChkBx->Font();
    bold.Bold = true;
    MemChkBx->SetFont(bold);
    MemChkBx->OnClick = [this](Component*) { MemChkBxClick(); };
    AddNote(88);
    SetClientSize(kFormWidth, 170);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    MemChkBx->SetChecked((Options.LoadSave.ReuseEncPass & 1) != 0);
    SetActiveControl(PasswordEdit);
    ready_ = true;
}

// Only a blank entry is refused here. There is no minimum length, since the password was chosen
// when the document was made.
void TEncPswdForOpeningForm::DlgButtonClick(Component* sender) {
    if (IsOk(sender) && PasswordEdit->GetText().empty()) {
        ShowMessageBox("Please specify a non-blank password.", mkInformation, mbOK);
        PasswordEdit->SetFocus();
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// On cancel the caller's string is left unchanged.
bool AskPasswordForSaving(std::string& scrambledPassword) {
    TEncPswdForSavingForm form(nullptr);
    if (g_shown) g_shown(form);
    const bool ok = form.ShowModal() == kModalOk;
    if (ok) {
        std::string typed = BoxText(form.PasswordEdit);
        // The caller gets the scrambled key bytes derived from the password, whereas the
        // remembered copy holds the typed text, because that must be shown in the boxes again.
        std::string key = PasswordKeyBytes(typed);
        scrambledPassword = EncryptionManager().EncryptString(key);
        WipeString(key);
        WipeString(typed);
    }
    // Runs after a cancel too, since the boxes may hold a suggested or half-typed password.
    ClearBox(form.PasswordEdit);
    ClearBox(form.ReenterEdit);
    return ok;
}

// Gives the password as clear text, unlike the saving counterpart, so wiping that copy falls to
// the caller. On cancel the string is not touched.
bool AskPasswordForOpening(std::string& password) {
    TEncPswdForOpeningForm form(nullptr);
    if (g_shown) g_shown(form);
    const bool ok = form.ShowModal() == kModalOk;
    if (ok) password = BoxText(form.PasswordEdit);
    ClearBox(form.PasswordEdit);
    return ok;
}

// Each string is overwritten before it is cleared, as clearing alone may leave the characters in
// its buffer. Once empty, the saving password is no longer suggested.
void ForgetRememberedPasswords() {
    WipeString(RememberedSavingPassword());
    RememberedSavingPassword().clear();
    WipeString(RememberedOpeningPassword());
    RememberedOpeningPassword().clear();
}

// One hook serves both dialogs; the previous one is returned so that it can be put back.
TPasswordShownHook SetPasswordShownHook(TPasswordShownHook hook) {
    TPasswordShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
