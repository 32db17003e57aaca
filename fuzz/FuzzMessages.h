#pragma once
// The container readers tell the user what is wrong: every message of a
// fuzz run is answered at once.
#include "foundation/ui/MessageBox.h"

inline void AnswerMessagesAtOnce() {
    static const bool installed = [] {
        SetMessagePresenter([](const TMessageRequest&) -> uint16_t { return mrCancel; });
        return true;
    }();
    (void)installed;
}
