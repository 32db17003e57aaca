/*
 * Asks about one automatic correction at a time in a modeless window, holding the caller in an
 * event loop until an answer arrives. Prepare loads a request into the single shared form, the
 * handlers merely set Answer, and ShowAutoCorrectPrompt polls that field and returns it. Meanwhile
 * a timer undoes and redoes the change so that it blinks, and the change must be back in place
 * before the caller goes on. The hooks put in by InstallAutoCorrectPrompt keep other forms
 * disabled while a run lasts and hide the prompt at its end.
 */
#include "dialogs/proofing/AutoCorrectPrompt.h"

#include <chrono>
#include <thread>

#include "document/model/Doc.h"
#include "document/undo/Operation.h"
#include "foundation/ui/UiServices.h"
#include "platform/Application.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/ui/Forms.h"
#include "proofing/AutoCorrect.h"

using namespace platform::ui;

namespace {

// The static sits inside a function, so it is constructed at the first call. It owns the form
// until FreeAutoCorrectPrompt resets it.
std::unique_ptr<TAutocorrectForm>& PromptForm() {
    static std::unique_ptr<TAutocorrectForm> form;
    return form;
}

std::unique_ptr<OtherFormsDisabled>& RunDisabledForms() {
    static std::unique_ptr<OtherFormsDisabled> disabled;
    return disabled;
}

std::function<void(int32_t)>& OptionsOpener() {
    static std::function<void(int32_t)> open;
    return open;
}

// The order is part of the contract: text i belongs to the button with Tag i + 1, and BtnClick
// stores that tag as the answer.
constexpr const char* kButtonTexts[6] = {"&Accept", "Accept A&ll", "A&utoCorrect All", "&Reject", "R&eject All",
                                         "Cancel"};

}  // namespace

TAutocorrectForm::TAutocorrectForm(Component* owner) : TFormEx(owner) {
    SetBorderStyle(bsToolWindow);
    SetText("AutoCorrect");
    SetClientSize(500, 128);
    SetHelpContext(20100);
    PromptLbl = new Label(this);
    PromptLbl->SetParent(this);
    PromptLbl->SetBounds(8, 8, 200, 16);
    PromptLbl->SetText("Suggested correction:");
    DescriptionLbl = new Label(this);
    DescriptionLbl->SetParent(this);
    DescriptionLbl->SetBounds(8, 26, 396, 60);
    FontDesc bold;
    bold.Name = "Arial";
    bold.Bold = true;
    DescriptionLbl->SetFont(bold);
    AddExceptSpdBtn = new Button(this);
    AddExceptSpdBtn->SetParent(this);
    AddExceptSpdBtn->SetBounds(412, 26, 80, 24);
    AddExceptSpdBtn->SetText("E&xception");
    AddExceptSpdBtn->OnClick = [this](Component*) { AddExceptSpdBtnClick(); };
    OptSpdBtn = new Button(this);
    OptSpdBtn->SetParent(this);
    OptSpdBtn->SetBounds(412, 56, 80, 24);
    OptSpdBtn->SetText("&Options...");
    OptSpdBtn->SetHint("Options");
    OptSpdBtn->OnClick = [this](Component*) { OptionsSpdBtnClick(); };
    for (int i = 0; i < 6; ++i) {
        Button* b = new Button(this);
        b->SetParent(this);
        // Buttons start 81 apart and are 78 wide, so the last one spans 413 to 491 and fits the
        // client width of 500.
        b->SetBounds(8 + i * 81, 94, 78, 26);
        b->SetText(kButtonTexts[i]);
        b->Tag = i + 1;
        b->OnClick = [this](Component* sender) { BtnClick(sender); };
        AnswerBtns[i] = b;
    }
    AnswerBtns[0]->SetDefault(true);
    BlinkTimer = new Timer(this);
    BlinkTimer->SetEnabled(false);
    BlinkTimer->SetInterval(200);
    BlinkTimer->OnTimer = [this](Component*) { BlinkTick(); };
    // Closing the window is Cancel.
    OnClose = [this](Component*, CloseAction& action) {
        // An answer already given by a button stays; closing counts as Cancel only while none is
        // set. Hiding keeps the form alive for the next request, as PromptForm owns it.
        if (Answer == aaNone) Answer = aaCancel;
        action = caHide;
    };
}

// In waiting mode the language, word and texts of the previous request stay as they are, and just
// the enabled and visible states change.
void TAutocorrectForm::Prepare(TDoc& doc, const TAutocorrectPromptRequest& request) {
    Doc = &doc;
    Waiting = request.Waiting;
    if (!Waiting) {
        LangId = request.Language;
        Corrected = request.Corrected;
        // A bare primary language gets the default sublanguage bit: 0x0C becomes 0x40C. Language 0
        // is shown as 0x409, US English.
        SetText("AutoCorrect: " + platform::LocaleLanguageDisplayName(uint16_t(LangId ? (LangId | 0x400) : 0x409)));
        // The descriptions break their lines with CR; the label breaks at LF.
        std::u16string shown = request.Description;
        for (char16_t& c : shown)
            if (c == u'\r') c = u'\n';
        DescriptionLbl->SetTextW(shown);
        const std::string corrected = platform::Utf16ToUtf8(Corrected);
        AddExceptSpdBtn->SetHint("Add \"" + corrected + "\" to the exceptions");
        AddExceptSpdBtn->SetVisible(!Corrected.empty());
        BlinkCounter = 0;
        BlinkUndone = false;
        BlinkTimer->SetEnabled(true);
    }
    // Index 5 is Cancel, the one answer that makes sense while there is no suggestion to judge.
    for (int i = 0; i < 6; ++i) AnswerBtns[i]->SetEnabled(!Waiting || i == 5);
    AddExceptSpdBtn->SetEnabled(!Waiting);
    OptSpdBtn->SetVisible(!Waiting);
    // An answer left from the last request would end the wait loop at once, so it is cleared on
    // each showing.
    Answer = aaNone;
    Show();
}

void TAutocorrectForm::BtnClick(Component* sender) {
    if (sender) Answer = int32_t(sender->Tag);
}

// Stores the word in the code page of the language's options, then answers aaReject, which ends
// the wait without a further click.
void TAutocorrectForm::AddExceptSpdBtnClick() {
    if (Corrected.empty()) return;
    TAutocorrectLangOptions& o = AutocorrectManager().GetLangOptions(LangId);
    const std::string word = platform::Utf16ToBytes(Corrected, o.CodePage());
    TAutocorrectLangOptions::ListAdd(o.OtherEx, word, o.Locale());
    Answer = aaReject;
}

void TAutocorrectForm::OptionsSpdBtnClick() {
    // Calling an empty std::function throws, so the click does nothing until an opener has been
    // set.
    if (OptionsOpener()) OptionsOpener()(LangId);
}

// At 200 ms a tick, the change shows for 1.2 s (counter 0 to 5) and is undone for 0.2 s (counter
// 6). BlinkUndone pairs each undo with one redo, so the blink never goes further back than one
// undo call.
void TAutocorrectForm::BlinkTick() {
    if (!Doc || Waiting) return;
    BlinkCounter = (BlinkCounter + 1) % 7;
    // One tick in seven shows the text as it was before the change.
    if (BlinkCounter == 6 && !BlinkUndone) {
        UndoOperations(*Doc, true);
        BlinkUndone = true;
    } else if (BlinkCounter == 0 && BlinkUndone) {
        RedoOperations(*Doc);
        BlinkUndone = false;
    }
}

TAutocorrectForm& AutoCorrectPrompt() {
    if (!PromptForm()) {
        PromptForm() = std::make_unique<TAutocorrectForm>(nullptr);
        // Over the main window's bottom, clear of the status bar that reports the run.
        PlaceFormAtBottom(*PromptForm(), true);
    }
    return *PromptForm();
}

TAutocorrectForm* AutoCorrectPromptIfExists() { return PromptForm().get(); }

// References from AutoCorrectPrompt dangle after this, including the one ShowAutoCorrectPrompt
// holds while it waits. The next AutoCorrectPrompt call builds a new form.
void FreeAutoCorrectPrompt() { PromptForm().reset(); }

int32_t ShowAutoCorrectPrompt(TDoc& doc, const TAutocorrectPromptRequest& request) {
    TAutocorrectForm& form = AutoCorrectPrompt();
    form.Prepare(doc, request);
    if (request.Waiting) {
        platform::ProcessPendingEvents();
    } else {
        // A watcher of windows that hold their caller may close it at once.
        if (platform::ui::BlockingWindowDismissed(form)) form.Answer = aaCancel;
        while (form.Answer == aaNone) {
            platform::ProcessPendingEvents();
            // A window hidden without passing through OnClose leaves no answer, and the loop would
            // not end; treat it as Cancel.
            if (!form.Visible() && form.Answer == aaNone) form.Answer = aaCancel;
            // The pause keeps the polling from using a whole processor core. It is skipped once an
            // answer is in.
            if (form.Answer == aaNone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        form.BlinkTimer->SetEnabled(false);
        // The answer may come during the undone phase. The caller must find the change applied,
        // whatever the answer, so it is redone here; the timer is stopped first and no events run
        // in between.
        if (form.BlinkUndone) {
            RedoOperations(doc);
            form.BlinkUndone = false;
        }
    }
    AutocorrectManager().PromptShown = 1;
    // The window stays on screen after the answer, so it does not flicker between suggestions;
    // OnEndRun hides it.
    return form.Answer;
}

void SetAutoCorrectPromptOptions(std::function<void(int32_t language)> open) { OptionsOpener() = std::move(open); }

void InstallAutoCorrectPrompt() {
    SetAutocorrectPrompt(ShowAutoCorrectPrompt);
    // While a range run goes on only its prompt takes input: the document
    // can be changed by the run alone.
    AutocorrectManager().OnBeginRun = [] {
        // The pointer is null when no prompt has been made yet, since starting a run does not
        // create one.
        RunDisabledForms() = std::make_unique<OtherFormsDisabled>(AutoCorrectPromptIfExists());
    };
    AutocorrectManager().OnEndRun = [] {
        if (TAutocorrectForm* form = AutoCorrectPromptIfExists()) {
            form->BlinkTimer->SetEnabled(false);
            form->Hide();
        }
        RunDisabledForms().reset();
    };
}
