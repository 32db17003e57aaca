#pragma once
// The one road for every message the program shows the user: a text, a kind
// (caption, icon, event sound 1000 + kind), a set of buttons; the result is
// the modal result of the button pressed (1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No, 8 All, 9 No to All, 10 Yes to All).
//
// Optional messages (identifiers 0..48, OptionalMessages.h) take their
// buttons from the built-in table and offer "Do not ask again"; a remembered
// answer is returned at once, with no sound and no window.
//
// The message is shown by a presenter when one is installed (tests install
// one to see and answer messages), else by the program's message dialog
// (MessageDlg.h) when there is a display someone can answer, else it is
// written to standard error and answered with the default button.
#include <cstdint>
#include <functional>
#include <string>

enum TMessageKind : uint8_t { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3, mkCustom = 4 };

// Button set bits.
enum : uint16_t {
    mbYes = 1 << 0, mbNo = 1 << 1, mbOK = 1 << 2, mbCancel = 1 << 3, mbAbort = 1 << 4,
    mbRetry = 1 << 5, mbIgnore = 1 << 6, mbAll = 1 << 7, mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9, mbHelp = 1 << 10,
};
using TMessageButtons = uint16_t;

enum : uint16_t {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

struct TMessageRequest {
    std::string Text;           // UTF-8, as the caller wrote it ("\r" or "\n" break lines)
    TMessageKind Kind = mkInformation;
    TMessageButtons Buttons = mbOK;
    uint8_t OptionalId = 255;   // 255: not an optional message
    std::string Caption;        // empty: the kind's caption
    uint8_t DefaultButton = 255; // button bit; 255: chosen from the set
    uint8_t LastButton = 255;    // button bit placed after the others; 255: none
};

// A presenter shows the request and returns the modal result.
using TMessagePresenter = std::function<uint16_t(const TMessageRequest&)>;
// Installs a presenter; returns the previous one. An empty function restores
// the default.
TMessagePresenter SetMessagePresenter(TMessagePresenter presenter);

uint16_t ShowMessageBox(const std::string& text, TMessageKind kind, TMessageButtons buttons);
uint16_t ShowOptionalMessage(const std::string& text, TMessageKind kind, uint8_t optionalId);
void QueueMessageBox(const std::string& text, TMessageKind kind, TMessageButtons buttons, uint8_t optionalId = 255);
// Shows the oldest queued message, if any (the main window calls it once per
// idle pass); returns whether one was shown.
bool ShowNextQueuedMessage();
uint16_t ShowInfo(const std::string& text);
uint16_t ShowWarning(const std::string& text);
uint16_t ShowError(const std::string& text);

// The next message only: a caption in place of the kind's (custom messages
// name their own), and the default and last button (bit numbers). Cleared by
// the next message shown.
void SetNextMessageCaption(const std::string& caption);
void SetNextMessageDefaultButton(uint8_t buttonBit);
void SetNextMessageLastButton(uint8_t buttonBit);

// While messages are suppressed every call returns Cancel (2) and shows nothing.
void SetMessagesSuppressed(bool suppressed);
bool MessagesSuppressed();

// The default modal result for a request nobody answers: the first of
// OK, Yes, Retry, Cancel, No that the set has.
uint16_t DefaultMessageResult(TMessageButtons buttons);
// A box closed without a button (Cancel) whose set has no Cancel answers No
// when it has No, else OK.
uint16_t ClosedMessageResult(uint16_t result, TMessageButtons buttons);

// The kind's caption ("Warning", "Error", "Information", "Confirm"; empty for
// custom) and its event sound (1000 + kind; 0 for custom).
std::string MessageKindCaption(TMessageKind kind);
int32_t MessageKindSound(TMessageKind kind);

// What the box asks of the windows above it; each hook may stay empty.
struct TMessageBoxHooks {
    // After every message: the main window clears status panel 6, requests a
    // user-interface update and marks an operation in progress as having
    // shown a message.
    std::function<void()> AfterMessage;
    // The spellcheck manager's "message box shown" bit (value 4).
    std::function<void(bool on)> SpellcheckMessageBit;
    // True once the application has terminated: the plain box is used then.
    std::function<bool()> ApplicationTerminated;
};
TMessageBoxHooks SetMessageBoxHooks(TMessageBoxHooks hooks);

// Whether the program's dialog is used when no presenter is installed:
// automatically (only on a display someone can answer), always (the
// dialog's own tests drive it headless), or never.
enum TMessageDialogMode : uint8_t { mdmAuto, mdmAlways, mdmNever };
TMessageDialogMode SetMessageDialogMode(TMessageDialogMode mode);
