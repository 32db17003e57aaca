#pragma once
// The Overused Words tool window: a floating window beside the document
// with three pages: Repetitions (words and phrases repeated too soon),
// Frequencies (the document's words and phrases by frequency, every
// occurrence reachable) and Overlong Sentences.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editing/find/OverusedWords.h"
#include "foundation/ui/FormEx.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TOverusedWordsForm : public TFloatingNonModalForm {
public:
    explicit TOverusedWordsForm(platform::ui::Component* owner);
    ~TOverusedWordsForm() override;

    platform::ui::PageControl* PgCtrl = nullptr;
    platform::ui::TabSheet* TooCloseTabSheet = nullptr;
    platform::ui::TabSheet* StatsTabSheet = nullptr;
    platform::ui::TabSheet* SentTabSheet = nullptr;
    // Repetitions
    platform::ui::CheckBox* InflectChkBx = nullptr;
    platform::ui::CheckBox* HomophoneChkBx = nullptr;
    TUpDownEdit* MinDistUpDnEdt = nullptr;
    platform::ui::Button* PrevBtn = nullptr;
    platform::ui::Button* NextBtn = nullptr;
    platform::ui::Button* IgnoreBtn = nullptr;
    // Frequencies
    platform::ui::SpeedButton* SortAZBtn = nullptr;
    platform::ui::SpeedButton* Sort90Btn = nullptr;
    platform::ui::SpeedButton* UnwantedToTopBtn = nullptr;
    platform::ui::SpeedButton* InflectedBtn = nullptr;
    platform::ui::SpeedButton* NumeralsBtn = nullptr;
    platform::ui::SpeedButton* PhrasesBtn = nullptr;
    platform::ui::ListBox* WordLstBx = nullptr;
    platform::ui::Button* PrevOccurBtn = nullptr;
    platform::ui::Button* NextOccurBtn = nullptr;
    platform::ui::Button* SelAllBtn = nullptr;
    // Overlong sentences
    TUpDownEdit* SentSizeEdt = nullptr;
    platform::ui::Button* SentPrevBtn = nullptr;
    platform::ui::Button* SentNextBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    // The shown repetition (while the document's selection is it).
    bool RepetitionShown = false;
    TRepetition Shown;
    std::vector<TFrequencyItem> Items;
    // Words of the sentence found last (the status bar shows it).
    int32_t SentenceWords = 0;
    // The searches stay silent when they find nothing (browse commands).
    bool Quiet = false;

    void FindWordBtnClick(bool forward);
    void FindSentBtnClick(bool forward);
    void IgnoreBtnClick();
    // Rebuilds the list (or only re-sorts it) while the Frequencies page shows.
    void RefreshFrequencies(bool resortOnly);
    void FindOccurrence(bool forward);
    void SelectAllOccurrences();
    void UpdateControls();
    std::string ItemLine(int index) const;
    // Keeps the window's place in the options (saved at exit).
    void RememberPosition();

private:
    TDoc* Document() const;
    void DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& rect, bool selected);
    void ToggleClick(platform::ui::SpeedButton* button);
    bool events_ = true;
};

// The document the window works on (the program installs the active document's source).
using TOverusedWordsDocSource = std::function<TDoc*()>;
void SetOverusedWordsDocSource(TOverusedWordsDocSource source);
// Makes the one window if there is none and shows it floating.
TOverusedWordsForm* ShowOverusedWordsWindow();
TOverusedWordsForm* OverusedWordsWindowIfExists();
void FreeOverusedWordsWindow();
