#pragma once
// AutoCorrect over the selection, or over the whole text when nothing is
// selected: every rule runs word by word, each change its own undoable
// operation, and the user answers for each change in the suggestion
// prompt (keep, keep all of its kind, keep everything, undo, undo all of
// its kind, stop).
#include <cstdint>
#include <functional>
#include <string>

class TDoc;

enum TAutocorrectAnswer : int32_t {
    aaNone = 0, aaAccept = 1, aaAcceptAll = 2, aaAutoCorrectAll = 3, aaReject = 4, aaRejectAll = 5, aaCancel = 6,
};

struct TAutocorrectPromptRequest {
    std::u16string Description;  // what the rule did, in words
    std::u16string Corrected;    // the text the rule changed
    int32_t Language = 0;
    bool Waiting = false;        // only shows that the run goes on: answers Cancel or nothing
};
// The prompt the windows install; it answers 1..6 (0 in waiting mode when
// nothing was pressed). Without one every change is kept.
using TAutocorrectPrompt = std::function<int32_t(TDoc& doc, const TAutocorrectPromptRequest& request)>;
void SetAutocorrectPrompt(TAutocorrectPrompt prompt);

// The prompt's text for a rule, after the rule changed something (its
// details come from the run state).
std::u16string AutocorrectRuleDescription(int32_t rule, int32_t language);

struct TAutocorrectRunResult {
    int32_t Changes = 0;
    bool Cancelled = false;
};
// Runs AutoCorrect over the selection or the whole text. The completion
// message is shown unless the run was cancelled.
TAutocorrectRunResult RunAutoCorrect(TDoc& doc);
