#include "foundation/ui/MessageBox.h"

#include <cstdio>
#include <deque>
#include <exception>

#include "foundation/storage/Options.h"
#include "foundation/ui/MessageDlg.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/UiServices.h"
#include "platform/dialogs/MessageSupport.h"
#include "platform/ui/Forms.h"
#include "foundation/Seams.h"

namespace {

bool g_suppressed = false;
TMessagePresenter g_presenter;
TMessageBoxHooks g_hooks;
TMessageDialogMode g_dialogMode = mdmAuto;
std::deque<TMessageRequest> g_queue;

// What the next message takes over from its caller's set-up.
std::string g_nextCaption;
uint8_t g_nextDefault = 255;
uint8_t g_nextLast = 255;
// The identifier ShowOptionalMessage is showing; 255 outside it.
uint8_t g_currentOptionalId = kNotOptional;

// The spellchecker must not treat the box's focus change as the user leaving
// the document, so its "check on focus" bit is parked in the spellcheck
// manager while a box is shown, and put back afterwards however the box ends.
class SpellcheckFlagsGuard {
public:
    SpellcheckFlagsGuard() : saved_(Options.Flags2) {
        if (g_hooks.SpellcheckMessageBit) g_hooks.SpellcheckMessageBit((saved_ & 0x80) != 0);
        Options.Flags2 = static_cast<uint16_t>(saved_ & ~0x80);
    }
    ~SpellcheckFlagsGuard() {
        Options.Flags2 = saved_;
        if (g_hooks.SpellcheckMessageBit) g_hooks.SpellcheckMessageBit(false);
    }
    SpellcheckFlagsGuard(const SpellcheckFlagsGuard&) = delete;
    SpellcheckFlagsGuard& operator=(const SpellcheckFlagsGuard&) = delete;
private:
    uint16_t saved_;
};

bool DialogUsable() {
    switch (g_dialogMode) {
    case mdmAlways: return true;
    case mdmNever: return false;
    default: return !platform::DisplayIsHeadless();
    }
}

std::string PlainCaption(const TMessageRequest& r) {
    if (!r.Caption.empty()) return r.Caption;
    const std::string k = MessageKindCaption(r.Kind);
    return k.empty() ? "Velmoria" : k;
}

// The plain box only tells; it answers no question, so the caller gets
// Cancel, the answer that changes nothing.
uint16_t PlainBox(const TMessageRequest& r) {
    platform::ShowPlainMessage("Velmoria", r.Text);
    return mrCancel;
}

uint16_t Present(const TMessageRequest& r) {
    if (g_presenter) return ClosedMessageResult(g_presenter(r), r.Buttons);
    if (DialogUsable()) {
        try {
            return static_cast<uint16_t>(RunMessageDialog(r));
        } catch (const std::exception&) {
            return PlainBox(r);
        }
    }
    std::fprintf(stderr, "%s: %s\n", PlainCaption(r).c_str(), r.Text.c_str());
    // Nobody can answer: take the answer of a box closed without a button.
    // Retry would loop for ever on a lasting failure, and Yes could consent
    // to losing something.
    return ClosedMessageResult(mrCancel, r.Buttons);
}

uint16_t Show(TMessageRequest r) {
    // The set-up of the next message belongs to this one, whatever happens.
    r.Caption = std::move(g_nextCaption);
    r.DefaultButton = g_nextDefault;
    r.LastButton = g_nextLast;
    g_nextCaption.clear();
    g_nextDefault = g_nextLast = 255;
    if (g_suppressed) return mrCancel;

    uint16_t result = mrCancel;
    {
        SpellcheckFlagsGuard guard;
        const uint16_t remembered =
            r.OptionalId != kNotOptional ? RememberedOptionalResult(r.OptionalId, r.Buttons) : uint16_t{mrNone};
        const bool terminated = g_hooks.ApplicationTerminated && g_hooks.ApplicationTerminated();
        if (remembered == mrNone) {
            if (!terminated)
                if (platform::ui::Form* f = platform::ui::ActiveForm()) f->BringToFront();
            if (const int32_t sound = MessageKindSound(r.Kind)) PlayEvent(sound);
        }
        if (terminated) result = PlainBox(r);
        else if (remembered != mrNone) result = remembered;
        else result = Present(r);
    }
    if (g_hooks.AfterMessage) g_hooks.AfterMessage();
    return result;
}

} // namespace

std::string MessageKindCaption(TMessageKind kind) {
    switch (kind) {
    case mkWarning: return "Warning";
    case mkError: return "Error";
    case mkInformation: return "Information";
    case mkConfirmation: return "Confirm";
    default: return "";
    }
}

int32_t MessageKindSound(TMessageKind kind) { return kind <= mkConfirmation ? 1000 + static_cast<int32_t>(kind) : 0; }

uint16_t DefaultMessageResult(TMessageButtons buttons) {
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    if (buttons & mbRetry) return mrRetry;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrOk;
}

uint16_t ClosedMessageResult(uint16_t result, TMessageButtons buttons) {
    if (result != mrCancel || (buttons & mbCancel)) return result;
    return (buttons & mbNo) ? mrNo : mrOk;
}

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter) {
    TMessagePresenter old = std::move(g_presenter);
    g_presenter = std::move(presenter);
    return old;
}

TMessageBoxHooks SetMessageBoxHooks(TMessageBoxHooks hooks) {
    TMessageBoxHooks old = std::move(g_hooks);
    g_hooks = std::move(hooks);
    return old;
}

TMessageDialogMode SetMessageDialogMode(TMessageDialogMode mode) {
    const TMessageDialogMode old = g_dialogMode;
    g_dialogMode = mode;
    return old;
}

void SetNextMessageCaption(const std::string& caption) { g_nextCaption = caption; }
void SetNextMessageDefaultButton(uint8_t buttonBit) { g_nextDefault = buttonBit; }
void SetNextMessageLastButton(uint8_t buttonBit) { g_nextLast = buttonBit; }

void SetMessagesSuppressed(bool suppressed) { g_suppressed = suppressed; }
bool MessagesSuppressed() { return g_suppressed; }

uint16_t ShowMessageBox(const std::string& text, TMessageKind kind, TMessageButtons buttons) {
    TMessageRequest r;
    r.Text = text;
    r.Kind = kind;
    r.Buttons = buttons;
    r.OptionalId = g_currentOptionalId;
    return Show(std::move(r));
}

uint16_t ShowOptionalMessage(const std::string& text, TMessageKind kind, uint8_t optionalId) {
    const TOptionalMessage* entry = OptionalMessageEntry(optionalId);
    // An identifier past the table has no buttons and no place for an
    // answer: it is asked as a plain Yes/No question.
    const TMessageButtons buttons = entry ? entry->Buttons : static_cast<TMessageButtons>(mbYes | mbNo);
    const uint8_t saved = g_currentOptionalId;
    g_currentOptionalId = entry ? optionalId : kNotOptional;
    struct Restore {
        uint8_t v;
        ~Restore() { g_currentOptionalId = v; }
    } restore{saved};
    return ShowMessageBox(text, kind, buttons);
}

void QueueMessageBox(const std::string& text, TMessageKind kind, TMessageButtons buttons, uint8_t optionalId) {
    if (g_suppressed) return;
    TMessageRequest r;
    r.Text = text;
    r.Kind = kind;
    r.Buttons = buttons;
    r.OptionalId = optionalId;
    g_queue.push_back(std::move(r));
}

bool ShowNextQueuedMessage() {
    if (g_queue.empty()) return false;
    TMessageRequest r = std::move(g_queue.front());
    g_queue.pop_front();
    if (r.OptionalId != kNotOptional) ShowOptionalMessage(r.Text, r.Kind, r.OptionalId);
    else ShowMessageBox(r.Text, r.Kind, r.Buttons);
    return true;
}

uint16_t ShowInfo(const std::string& text) { return ShowMessageBox(text, mkInformation, mbOK); }
uint16_t ShowWarning(const std::string& text) { return ShowMessageBox(text, mkWarning, mbOK); }
uint16_t ShowError(const std::string& text) { return ShowMessageBox(text, mkError, mbOK); }

// What the program's start fills here.
DECLARE_SEAM("TMessageBoxHooks.SpellcheckMessageBit", g_hooks.SpellcheckMessageBit);
