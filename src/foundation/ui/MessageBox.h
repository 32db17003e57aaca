#pragma once
// The one road for every message the program shows the user: a text, a kind
// (caption, icon, event sound), a set of buttons; the result is the modal
// result of the button pressed (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
// 6 Yes, 7 No, 8 All, 9 No to All, 10 Yes to All).
//
// Until the program's own message dialog is in place, the message is handed
// to a presenter that can be replaced (tests install one to see and answer
// messages); the default presenter writes the text to standard error and
// answers with the default button.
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
    std::string Text;           // UTF-8
    TMessageKind Kind = mkInformation;
    TMessageButtons Buttons = mbOK;
    uint8_t OptionalId = 255;   // 255: not an optional message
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

// While messages are suppressed every call returns Cancel (2) and shows nothing.
void SetMessagesSuppressed(bool suppressed);
bool MessagesSuppressed();

// The default modal result for a request nobody answers: the first of
// OK, Yes, Retry, Cancel, No that the set has.
uint16_t DefaultMessageResult(TMessageButtons buttons);
