#include "foundation/ui/MessageBox.h"

#include <cstdio>
#include <deque>

namespace {
bool g_suppressed = false;
TMessagePresenter g_presenter;
std::deque<TMessageRequest> g_queue;

const char* KindCaption(TMessageKind kind) {
    switch (kind) {
    case mkWarning: return "Warning";
    case mkError: return "Error";
    case mkInformation: return "Information";
    case mkConfirmation: return "Confirm";
    default: return "Velmoria";
    }
}

uint16_t Present(const TMessageRequest& request) {
    if (g_presenter) return g_presenter(request);
    std::fprintf(stderr, "%s: %s\n", KindCaption(request.Kind), request.Text.c_str());
    return DefaultMessageResult(request.Buttons);
}
} // namespace

uint16_t DefaultMessageResult(TMessageButtons buttons) {
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    if (buttons & mbRetry) return mrRetry;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrOk;
}

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter) {
    TMessagePresenter old = std::move(g_presenter);
    g_presenter = std::move(presenter);
    return old;
}

void SetMessagesSuppressed(bool suppressed) { g_suppressed = suppressed; }
bool MessagesSuppressed() { return g_suppressed; }

uint16_t ShowMessageBox(const std::string& text, TMessageKind kind, TMessageButtons buttons) {
    if (g_suppressed) return mrCancel;
    return Present({text, kind, buttons, 255});
}

uint16_t ShowOptionalMessage(const std::string& text, TMessageKind kind, uint8_t optionalId) {
    if (g_suppressed) return mrCancel;
    // The optional-message table with its button sets and remembered answers
    // arrives with the message dialog; until then an optional message asks
    // Yes/No.
    return Present({text, kind, static_cast<TMessageButtons>(mbYes | mbNo), optionalId});
}

void QueueMessageBox(const std::string& text, TMessageKind kind, TMessageButtons buttons, uint8_t optionalId) {
    if (g_suppressed) return;
    g_queue.push_back({text, kind, buttons, optionalId});
}

bool ShowNextQueuedMessage() {
    if (g_queue.empty()) return false;
    TMessageRequest r = std::move(g_queue.front());
    g_queue.pop_front();
    if (r.OptionalId != 255) ShowOptionalMessage(r.Text, r.Kind, r.OptionalId);
    else ShowMessageBox(r.Text, r.Kind, r.Buttons);
    return true;
}

uint16_t ShowInfo(const std::string& text) { return ShowMessageBox(text, mkInformation, mbOK); }
uint16_t ShowWarning(const std::string& text) { return ShowMessageBox(text, mkWarning, mbOK); }
uint16_t ShowError(const std::string& text) { return ShowMessageBox(text, mkError, mbOK); }
