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
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TOverusedWordsForm;

// Shows an item of the frequency list that does not fit into the list:
// over the item, on top, never taking the activation.
class TOverusedWordsLstBxHintWindow : public platform::ui::Form {
public:
    explicit TOverusedWordsLstBxHintWindow(TOverusedWordsForm* owner);
    TOverusedWordsForm& Owner;
    int ItemIndex = -1;
    std::u16string Text;
    std::u16string Number;
    bool Unwanted = false;
    platform::ui::FontDesc ListFont;
    platform::Rect ItemScreenRect{};
    platform::ui::Timer* WatchTimer = nullptr;  // hides the hint once the pointer leaves the item
    void Paint(platform::DeviceContext& dc, int width, int height);
};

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
    platform::ui::Button* InflectBtn = nullptr;    // the user's inflection groups
    platform::ui::CheckBox* HomophoneChkBx = nullptr;
    platform::ui::Button* HomophoneBtn = nullptr;  // the user's homophone groups
    TUpDownEdit* MinDistUpDnEdt = nullptr;
    platform::ui::Button* PrevBtn = nullptr;
    platform::ui::Button* NextBtn = nullptr;
    platform::ui::Button* IgnoreBtn = nullptr;
    platform::ui::Button* IgnoredBtn = nullptr;    // the words to ignore
    // Frequencies
    platform::ui::SpeedButton* SortAZBtn = nullptr;
    platform::ui::SpeedButton* Sort90Btn = nullptr;
    platform::ui::SpeedButton* UnwantedToTopBtn = nullptr;
    platform::ui::SpeedButton* InflectedBtn = nullptr;
    platform::ui::SpeedButton* NumeralsBtn = nullptr;
    platform::ui::SpeedButton* PhrasesBtn = nullptr;
    platform::ui::ListBox* WordLstBx = nullptr;
    platform::ui::PopupMenu* WordLstMenu = nullptr;  // "Send to Clipboard"
    platform::ui::Button* PrevOccurBtn = nullptr;
    platform::ui::Button* NextOccurBtn = nullptr;
    platform::ui::Button* SelAllBtn = nullptr;
    // Stands in the list's place after the count was cancelled.
    platform::ui::Panel* AbortedPanel = nullptr;
    platform::ui::Button* ResumeBtn = nullptr;
    platform::ui::Button* UnwantedBtn = nullptr;         // the unwanted words and phrases
    platform::ui::Button* AddToUnwantedBtn = nullptr;    // "+"
    platform::ui::Button* RmvFromUnwantedBtn = nullptr;  // the en dash
    // Overlong sentences
    TUpDownEdit* SentSizeEdt = nullptr;
    platform::ui::Button* SentPrevBtn = nullptr;
    platform::ui::Button* SentNextBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    // The shown repetition (while the document's selection is it).
    bool RepetitionShown = false;
    TRepetition Shown;
    std::vector<TFrequencyItem> Items;
    // The last count was cancelled: the list waits for "Resume".
    bool Aborted = false;
    // The language whose unwanted list the Frequencies page shows.
    int32_t ListLanguage = 1033;
    // Words of the sentence found last (the status bar shows it).
    int32_t SentenceWords = 0;
    // The searches stay silent when they find nothing (browse commands).
    bool Quiet = false;
    // Hidden while a header or footer is edited, to come back after.
    bool HiddenForHeaderFooter = false;

    void FindWordBtnClick(bool forward);
    void FindSentBtnClick(bool forward);
    void IgnoreBtnClick();
    // Edits the analysis language's list in the word list editor: 0 the
    // words to ignore, 1 the inflection groups, 2 the homophone groups.
    void CustomListBtnClick(int32_t which);
    // Rebuilds the list (or only re-sorts it) while the Frequencies page shows.
    void RefreshFrequencies(bool resortOnly);
    void FindOccurrence(bool forward);
    void SelectAllOccurrences();
    // Edits the list language's unwanted words; every kept count is redone.
    void UnwantedBtnClick();
    // Adds every form of the selected item to the unwanted list (or
    // removes them) and marks the same texts in every kept count.
    void ChangeUnwanted(bool add);
    // Whether a form of the selected item is on the unwanted list; false
    // with no item selected.
    bool SelectedItemUnwanted() const;
    // The list as text, a line per item: its text, a tab and its number,
    // lines separated by CR LF.
    std::string ListText() const;
    // Replaces the clipboard's content with the list as text.
    void SendToClipboard();
    // Counts again after a cancelled count.
    void ResumeBtnClick();
    void UpdateControls();
    std::string ItemLine(int index) const;
    // Keeps the window's place in the options (saved at exit).
    void RememberPosition();
    // The hint of the item at a point of the list when the item does not
    // fit; hidden otherwise.
    TOverusedWordsLstBxHintWindow* ItemHint = nullptr;
    void UpdateItemHint(int x, int y);
    void HideItemHint();

private:
    // An item's texts and widths in the list's fonts.
    struct TItemMeasure {
        std::u16string Text, Number;
        int TextWidth = 0;
        platform::Size NumberSize{};
        int Right = 0;  // where the number ends, 4 pixels from it
        int Room = 0;   // for the text, 15 pixels spared before the number
        bool Fits() const { return TextWidth <= Room; }
    };
    TItemMeasure MeasureItem(platform::DeviceContext& dc, int index, const platform::Rect& rect) const;
    TDoc* Document() const;
    void DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& rect, bool selected);
    void ToggleClick(platform::ui::SpeedButton* button);
    bool events_ = true;
};

// What the custom lists accept: words joined by commas, none empty, at
// least two (exactly two when `pair`).
bool IsCustomWordGroup(const std::string& text, bool pair);
// A line tidied as the lists keep it: spaces around the words gone, empty
// words dropped; empty when fewer than two words are left.
std::string TidyCustomWordGroup(const std::string& text);

// The document the window works on (the program installs the active document's source).
using TOverusedWordsDocSource = std::function<TDoc*()>;
void SetOverusedWordsDocSource(TOverusedWordsDocSource source);
// Makes the one window if there is none and shows it floating.
TOverusedWordsForm* ShowOverusedWordsWindow();
TOverusedWordsForm* OverusedWordsWindowIfExists();
void FreeOverusedWordsWindow();
// Editing a header or footer hides the shown window; it shows again at the
// interface refresh that finds the active document (or none) editing none.
void HideOverusedWordsWindowForHeaderFooter();
void RefreshOverusedWordsWindow(const TDoc* active);
