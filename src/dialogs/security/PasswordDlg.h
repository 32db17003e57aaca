#pragma once
// The two "Specify Password" dialogs of encrypted documents: one asks for
// the password a document is saved under (typed twice, at least eight
// characters), the other for the password of a document being opened.
// Passwords stay out of settings, logs and files: the boxes show "*", every
// clear copy is wiped after use, and what is remembered for the run is kept
// scrambled by the encryption manager. Only a password that passed the
// checks is ever suggested again.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/DlgButtons.h"
#include "platform/ui/StdCtrls.h"

inline constexpr int kPasswordMaxLength = 64;
inline constexpr int kSavingPasswordMinLength = 8;

// What both forms share: the note, the remember box, the random-pool
// feeding from key strokes and mouse moves.
class TEncPswdForm : public TStdDlgForm {
public:
    explicit TEncPswdForm(platform::ui::Component* owner);
    ~TEncPswdForm() override;

    platform::ui::CheckBox* MemChkBx = nullptr;
    // The settings bit of `ReuseEncPass` the remember box stands for.
    uint8_t ReuseBit = 0;

    void MemChkBxClick();

protected:
    platform::ui::Edit* AddPasswordEdit(int x, int y, int w);
    platform::ui::Label* AddNote(int y);
    void MouseMoved(int x, int y);

    bool ready_ = false;  // the remember box's event is muted while the form is built

private:
    void KeyStroke();
    int64_t lastTick_ = 0;
};

class TEncPswdForSavingForm : public TEncPswdForm {
public:
    explicit TEncPswdForSavingForm(platform::ui::Component* owner);
    platform::ui::Edit* PasswordEdit = nullptr;
    platform::ui::Edit* ReenterEdit = nullptr;
    void DlgButtonClick(platform::ui::Component* sender) override;
};

class TEncPswdForOpeningForm : public TEncPswdForm {
public:
    explicit TEncPswdForOpeningForm(platform::ui::Component* owner);
    platform::ui::Edit* PasswordEdit = nullptr;
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// The saving dialog: true on OK with the key bytes of the typed password
// scrambled by the encryption manager (what a document keeps).
bool AskPasswordForSaving(std::string& scrambledPassword);
// The opening dialog: true on OK with the typed password (UTF-8); the
// caller wipes it.
bool AskPasswordForOpening(std::string& password);

// Forgets the passwords remembered for this run (as a restart would).
void ForgetRememberedPasswords();

// Called with each dialog before it shows (tests drive it from here).
using TPasswordShownHook = std::function<void(TEncPswdForm& form)>;
TPasswordShownHook SetPasswordShownHook(TPasswordShownHook hook);
