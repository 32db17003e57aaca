#pragma once
// The suggestion prompt of AutoCorrect over a range: a small window above
// the status bar that shows what the last rule changed while the change
// blinks in the document, and takes the user's answer (keep, keep all of
// its kind, keep everything, undo, undo all of its kind, stop).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editing/operations/AutoCorrectRange.h"
#include "foundation/ui/FormEx.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

class TAutocorrectForm : public TFormEx {
public:
    explicit TAutocorrectForm(platform::ui::Component* owner);

    platform::ui::Label* PromptLbl = nullptr;       // "Suggested correction:"
    platform::ui::Label* DescriptionLbl = nullptr;  // the rule's description
    platform::ui::Button* AddExceptSpdBtn = nullptr;
    platform::ui::Button* OptSpdBtn = nullptr;
    platform::ui::Button* AnswerBtns[6] = {};       // tags 1..6
    platform::ui::Timer* BlinkTimer = nullptr;

    int32_t LangId = 0;
    std::u16string Corrected;
    bool Waiting = false;
    int32_t Answer = aaNone;
    int32_t BlinkCounter = 0;
    bool BlinkUndone = false;  // the blink has the change undone right now
    TDoc* Doc = nullptr;

    // Fills the window for one request and shows it.
    void Prepare(TDoc& doc, const TAutocorrectPromptRequest& request);
    void BtnClick(platform::ui::Component* sender);
    void AddExceptSpdBtnClick();
    void OptionsSpdBtnClick();
    void BlinkTick();
};

// Shows the prompt (made on first use) and waits for the answer; in waiting
// mode it only processes pending events once and answers 0 or Cancel.
int32_t ShowAutoCorrectPrompt(TDoc& doc, const TAutocorrectPromptRequest& request);
TAutocorrectForm& AutoCorrectPrompt();
TAutocorrectForm* AutoCorrectPromptIfExists();
void FreeAutoCorrectPrompt();
// What the options button opens (the options dialog, for a language).
void SetAutoCorrectPromptOptions(std::function<void(int32_t language)> open);
// Installs the prompt into the range run and the manager's run hooks.
void InstallAutoCorrectPrompt();
