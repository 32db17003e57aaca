#pragma once
// The word-completion pop-up: a borderless list under the caret line that
// never takes the focus from the document; the document window moves its
// choice with the arrow keys, takes it with Enter and drops it with Esc.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDocForm;

bool CompletionPopupShown();
// Shows the current offer's candidates under the caret of `form`'s
// document (above it when there is no room below).
// A double click on a row chooses it through `choose` (as Enter would).
void ShowCompletionPopup(TDocForm& form, std::function<void()> choose);
void HideCompletionPopup();
// Frees the pop-up window while the toolkit is still there (at the end of
// the run): a window left to the end of the process outlives the toolkit.
void FreeCompletionPopup();
// The chosen candidate's index, -1 when hidden.
int CompletionPopupChoice();
// Moves the choice by `delta` rows (kept inside the list).
void MoveCompletionChoice(int delta);
namespace platform::ui { class Form; }
// The pop-up window, nullptr before it first shows (pictures).
platform::ui::Form* CompletionPopupWindow();
// The candidates shown, top row first (tests and pictures).
std::vector<std::string> CompletionPopupRows();

// After a typed character: offers the completions of the text before the
// caret, or hides the pop-up when there are none.
void OfferCompletionAfterTyping(TDocForm& form);
// Replaces the typed fragment by the chosen candidate; false when nothing
// was chosen or the offer no longer fits the document.
bool AcceptChosenCompletion(TDocForm& form);
// A key while the pop-up shows: Up, Down, Page Up and Page Down move the
// choice, Enter takes it, Esc drops the pop-up (all handled: true); any
// other key that is no modifier hides it and goes on (false).
bool CompletionPopupKey(TDocForm& form, uint16_t key);

// A quote or a word delimiter: typing it starts AutoCorrect's look at the
// word before it (the typing code's character classes).
bool EndsWordForAutoCorrect(uint8_t c);
